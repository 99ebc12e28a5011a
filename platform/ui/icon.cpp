#include "platform/ui/icon.h"

#include <QtGui/QImage>

#include <map>
#include <mutex>

namespace {
std::mutex g_mutex;
std::map<HICON, QImage> g_icons;
std::uintptr_t g_next = 0x30000;
}  // namespace

namespace kovanta::ui {

HICON CreateIconFromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    std::lock_guard lock(g_mutex);
    const auto icon = reinterpret_cast<HICON>(g_next);
    g_next += 8;
    g_icons.emplace(icon, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return icon;
}

const QImage* IconImage(HICON icon) {
    std::lock_guard lock(g_mutex);
    auto it = g_icons.find(icon);
    return it == g_icons.end() ? nullptr : &it->second;
}

}  // namespace kovanta::ui

BOOL DestroyIcon(HICON icon) {
    std::lock_guard lock(g_mutex);
    return g_icons.erase(icon) ? TRUE : FALSE;
}
