#include "album/albummessage.h"

#include "platform/core/trace.h"

#include <atomic>

namespace kovanta {

namespace {
std::atomic<AlbumMessageHandler> g_handler{nullptr};
}

AlbumMessageHandler SetAlbumMessageHandler(AlbumMessageHandler handler) {
    return g_handler.exchange(handler);
}

void AlbumMessageBox(const std::string& text) {
    if (AlbumMessageHandler handler = g_handler.load()) {
        handler(text);
    } else {
        Trace("AlbumMessageBox [%s]\n", text.c_str());
    }
}

std::string InvalidFileNameText() {
    return "The file name is not valid UTF-8 and cannot be stored in an album.";
}

}  // namespace kovanta
