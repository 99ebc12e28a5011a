// The caret: one per thread, owned by one window, a solid block drawn inverted over what that
// window shows. The block is never painted into the window's backing image: the widget's paint
// event lays it over the copied image (CaretToDraw), so hiding, moving and blinking only ask
// for the caret's rectangle to be copied to the screen again and what the window drew stays
// untouched.

#include <QtCore/QTimer>

#include <memory>

#include "platform/ui/qtbridge.h"
#include "platform/ui/windowcore.h"
#include "platform/ui/winapi.h"

namespace kovanta::ui::detail {

namespace {

constexpr UINT kDefaultBlinkTime = 530;

struct Caret {
    HWND owner = nullptr;
    QRect rect;           // client coordinates of the owner
    int hidden = 0;       // HideCaret calls not yet undone; shows at 0
    bool blinkOn = true;  // the phase of the blink
    std::unique_ptr<QTimer> blink;
};

thread_local Caret t_caret;
UINT g_blinkTime = kDefaultBlinkTime;

// Copies the caret's rectangle of its owner to the screen again (after it moved, blinked,
// showed or hid).
void Refresh() {
    WindowData* d = Find(t_caret.owner);
    if (!d || t_caret.rect.isEmpty()) return;
    CopyToScreen(d, QRegion(t_caret.rect.translated(ClientOrigin(d))));
}

// A change of state starts the blink afresh with the caret on, as a user expects after typing.
void RestartBlink() {
    t_caret.blinkOn = true;
    if (!t_caret.blink) return;
    if (t_caret.hidden == 0)
        t_caret.blink->start(int(g_blinkTime));
    else
        t_caret.blink->stop();
}

bool OwnsCaret(HWND hwnd) {
    return t_caret.owner && (!hwnd || hwnd == t_caret.owner) && Find(t_caret.owner);
}

}  // namespace

bool CaretToDraw(HWND hwnd, QRect* clientRect) {
    if (!hwnd || hwnd != t_caret.owner || t_caret.hidden != 0 || !t_caret.blinkOn) return false;
    *clientRect = t_caret.rect;
    return !clientRect->isEmpty();
}

void CaretWindowGone(HWND hwnd) {
    if (hwnd && hwnd == t_caret.owner) ::DestroyCaret();
}

}  // namespace kovanta::ui::detail

using namespace kovanta::ui::detail;

// CreateCaret: the thread's caret moves to `hwnd`, hidden, at the client origin.
BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    if (!Find(hwnd)) return FALSE;
    ::DestroyCaret();
    t_caret.owner = hwnd;
    t_caret.rect = QRect(0, 0, width > 0 ? width : 1, height > 0 ? height : 1);
    t_caret.hidden = 1;
    if (!t_caret.blink) {
        t_caret.blink = std::make_unique<QTimer>();
        QObject::connect(t_caret.blink.get(), &QTimer::timeout, [] {
            t_caret.blinkOn = !t_caret.blinkOn;
            Refresh();
        });
    }
    RestartBlink();
    return TRUE;
}

// DestroyCaret: the thread's caret goes from its window's screen.
BOOL DestroyCaret() {
    if (!t_caret.owner) return FALSE;
    Refresh();
    t_caret.owner = nullptr;
    t_caret.rect = QRect();
    t_caret.hidden = 0;
    if (t_caret.blink) t_caret.blink->stop();
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    if (!OwnsCaret(hwnd)) return FALSE;
    if (t_caret.hidden > 0) --t_caret.hidden;
    RestartBlink();
    Refresh();
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    if (!OwnsCaret(hwnd)) return FALSE;
    ++t_caret.hidden;
    RestartBlink();
    Refresh();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!t_caret.owner) return FALSE;
    if (t_caret.rect.topLeft() == QPoint(x, y)) return TRUE;
    Refresh();
    t_caret.rect.moveTo(x, y);
    RestartBlink();
    Refresh();
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!point) return FALSE;
    *point = POINT{t_caret.rect.x(), t_caret.rect.y()};
    return t_caret.owner ? TRUE : FALSE;
}

UINT GetCaretBlinkTime() {
    return g_blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    if (milliseconds == 0) return FALSE;
    g_blinkTime = milliseconds;
    if (t_caret.blink && t_caret.blink->isActive()) t_caret.blink->start(int(g_blinkTime));
    return TRUE;
}
