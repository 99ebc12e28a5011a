/*
 * Keeps track of which COleDataSource of this process has its data on the desktop's clipboard, and
 * offers the Windows calls over Qt's. SetClipboardContent stores the source together with the
 * QMimeData it published; ClipboardOwner compares that pointer with the clipboard's current data
 * to notice that the content has been replaced. A source that has lost its place goes through
 * RetireOwner.
 */
#include "platform/ui/clipboard.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <memory>
#include <vector>

#include "platform/ui/oledataobject.h"
#include "platform/ui/oledatasource.h"

namespace {

struct ClipboardState {
    std::unique_ptr<COleDataSource> owner;
    const QMimeData* ownerData = nullptr;  // what the owner handed to the desktop's clipboard
    std::vector<std::unique_ptr<COleDataSource>> retired;
    bool open = false;
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

QClipboard* DesktopClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

// A data source that loses the clipboard may still be running (a paste target's SetData that
// empties the clipboard calls it): it is deleted from the event loop.
void RetireOwner() {
    ClipboardState& s = State();
    // Forgotten at once, as the clipboard may delete the data; the pointer is compared and not
    // followed.
    s.ownerData = nullptr;
    if (!s.owner) return;
    s.retired.push_back(std::move(s.owner));
    QTimer::singleShot(0, QCoreApplication::instance(), [] { State().retired.clear(); });
}

}  // namespace

namespace kovanta::ui::detail {

// Takes over both pointers: without a GUI application both are deleted here, otherwise the data
// belongs to the clipboard and the source to the state.
void SetClipboardContent(COleDataSource* owner, QMimeData* data) {
    std::unique_ptr<COleDataSource> newOwner(owner);
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard) {
        delete data;
        return;
    }
    RetireOwner();
    ClipboardState& s = State();
    clipboard->setMimeData(data);
    s.owner = std::move(newOwner);
    s.ownerData = data;
}

COleDataSource* ClipboardOwner() {
    ClipboardState& s = State();
    QClipboard* clipboard = DesktopClipboard();
    if (s.owner && (!clipboard || clipboard->mimeData() != s.ownerData)) RetireOwner();
    return s.owner.get();
}

}  // namespace kovanta::ui::detail

BOOL OpenClipboard(HWND) {
    ClipboardState& s = State();
    // The flag is one for the whole process and records no window, so a second open fails even
    // from the same one.
    if (s.open) return FALSE;
    s.open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& s = State();
    if (!s.open) return FALSE;
    s.open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    QClipboard* clipboard = DesktopClipboard();
    if (!State().open || !clipboard) return FALSE;
    RetireOwner();
    clipboard->clear();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    COleDataObject data;
    return data.AttachClipboard() && data.IsDataAvailable(CLIPFORMAT(format));
}
