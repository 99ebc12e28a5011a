/*
 * Records what a parent window hears from its controls and measures what was painted, so that
 * tests can compare plain strings, counts and rectangles. WindowProc gets each message first: a
 * control's WM_COMMAND is noted and still passed on to CWnd, while WM_DRAWITEM and
 * WM_CTLCOLORSTATIC are answered here only once a test has set drawItems or staticBrush.
 * UpdatingParent adds a map entry that answers state updates for one pane. The two image functions
 * work on finished images and need no window.
 */
#include "tests/platform/ui/controlstest.h"

#include "platform/core/strformat.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/static.h"

namespace kovanta::test {

NotifyParent::NotifyParent() {
    CreateEx(0, nullptr, "parent", WS_VISIBLE, RECT{0, 0, 320, 240}, nullptr, 0);
}

NotifyParent::~NotifyParent() {
    // The window goes first, while this class's WindowProc and members are still alive and before
    // the brush it hands to statics is deleted.
    DestroyWindow();
    // The parent owns the brush a test assigns, so the test must not delete it as well.
    if (staticBrush) ::DeleteObject(staticBrush);
}

namespace {
std::string CodeName(HWND from, UINT code) {
    // The control's class has to be known before the code can be named, as the numbers overlap:
    // BN_CLICKED and STN_CLICKED are both 0. Without a matching object the casts give null and the
    // number is returned in hex.
    CWnd* w = CWnd::FromHandlePermanent(from);
    if (dynamic_cast<CButton*>(w)) {
        switch (code) {
            case BN_CLICKED: return "BN_CLICKED";
            case BN_DOUBLECLICKED: return "BN_DOUBLECLICKED";
            case BN_SETFOCUS: return "BN_SETFOCUS";
            case BN_KILLFOCUS: return "BN_KILLFOCUS";
            default: break;
        }
    } else if (dynamic_cast<CStatic*>(w)) {
        if (code == STN_CLICKED) return "STN_CLICKED";
        if (code == STN_DBLCLK) return "STN_DBLCLK";
    } else if (dynamic_cast<CEdit*>(w)) {
        switch (code) {
            case EN_CHANGE: return "EN_CHANGE";
            case EN_UPDATE: return "EN_UPDATE";
            case EN_SETFOCUS: return "EN_SETFOCUS";
            case EN_KILLFOCUS: return "EN_KILLFOCUS";
            case EN_MAXTEXT: return "EN_MAXTEXT";
            case EN_VSCROLL: return "EN_VSCROLL";
            case EN_HSCROLL: return "EN_HSCROLL";
            default: break;
        }
    }
    return StrFormat("0x%X", code);
}
}  // namespace

LRESULT NotifyParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Menu and accelerator commands carry no window handle in lParam and are not noted. A click on
    // button 5 arrives with 5 in the low word and 0 in the high word, giving "5:BN_CLICKED".
    if (message == WM_COMMAND && lParam) {
        notes.push_back(StrFormat("%u:", unsigned(LOWORD(wParam))) +
                        CodeName(reinterpret_cast<HWND>(lParam), HIWORD(wParam)));
    }
    if (message == WM_DRAWITEM && drawItems) {
        // Copied, because the sender's structure need only live as long as the message.
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC && staticBrush) return reinterpret_cast<LRESULT>(staticBrush);
    return CWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(UpdatingParent, NotifyParent)
ON_UPDATE_COMMAND_UI(IDS_PANE_WIDE, OnUpdateWide)
END_MESSAGE_MAP()

void UpdatingParent::OnUpdateWide(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText("updated");
}

int CountDifferent(const QImage& a, const QImage& b, const QRect& rect) {
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The rectangle
    // must lie within both images.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
        }
    }
    return count;
}

QRect InkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must be dark, so pure red is no ink. Uniting with a null
            // rectangle gives the other one, so the first hit starts the bounds; with no hit they
            // stay null.
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

}  // namespace kovanta::test
