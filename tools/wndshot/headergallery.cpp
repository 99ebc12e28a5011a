/*
 * Builds a frame with two headers holding the same four columns and puts one of them into the
 * requested state with synthetic mouse events. `MakeHeaderGallery` creates the frame and `Build`
 * fills and shows it, then `Hold` presses and perhaps drags through `Mouse`. No release is ever
 * sent, so the pressed or dragged look is still there when the caller grabs the window.
 */
#include "tools/wndshot/headergallery.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "platform/ui/framewnd.h"
#include "platform/ui/header.h"
#include "platform/ui/winapi.h"
#include "uikit/headerctrlcustom.h"

namespace {

// The pointer as a person moves it: real mouse events through the header's widget.
void Mouse(HWND hwnd, QEvent::Type type, int x, Qt::MouseButtons held) {
    QWidget* widget = kovanta::ui::WindowWidget(hwnd);
    if (!widget) return;
    // A y of 10 falls inside both headers, which are 24 and 22 pixels high.
    const QPointF at(x, 10);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses at `from` and, when `to` differs, moves there in steps, keeping the button down.
void Hold(HWND hwnd, int from, int to) {
    // With `from` 40 and `to` 330 the moves land at 112, 185, 257 and 330; with equal positions
    // the press stands alone.
    Mouse(hwnd, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 4 && to != from; ++step)
        Mouse(hwnd, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
}

class HeaderGallery : public CFrameWnd {
public:
    bool Build(const std::string& state) {
        // Checked before the window is created, so an unknown state leaves `m_hWnd` null and the
        // caller deletes the frame directly.
        if (state != "normal" && state != "pressed" && state != "drag" && state != "skin-drag") return false;
        if (!Create(nullptr, "Headers", WS_OVERLAPPEDWINDOW, RECT{0, 0, 440, 110})) return false;
        const DWORD style = WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG;
        if (!plain_.Create(style, RECT{8, 8, 428, 32}, this, 100)) return false;
        if (!skinned_.Create(style, RECT{8, 48, 428, 70}, this, 101)) return false;
        struct Column {
            const char* text;
            int width;
            int format;
        };
        // The widths put the column edges at 140, 220, 310 and 380: x 40 is in "Name", 180 in
        // "Size", and 330 is past the end of "Type".
        const Column columns[] = {{"Name", 140, HDF_LEFT}, {"Size", 80, HDF_RIGHT}, {"Type", 90, HDF_CENTER},
                                  {"Date taken, cut short", 70, HDF_LEFT}};
        for (CHeaderCtrl* header : {static_cast<CHeaderCtrl*>(&plain_), static_cast<CHeaderCtrl*>(&skinned_)}) {
            for (const Column& c : columns) {
                HDITEM item{};
                item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
                item.pszText = const_cast<LPSTR>(c.text);
                item.cxy = c.width;
                item.fmt = c.format | HDF_STRING;
                header->InsertItem(header->GetItemCount(), &item);
            }
        }
        skinned_.SetSortMark(1, TRUE);
        ShowWindow(SW_SHOW);
        UpdateWindow();
        if (state == "pressed") Hold(plain_.m_hWnd, 180, 180);
        if (state == "drag") Hold(plain_.m_hWnd, 40, 330);
        if (state == "skin-drag") Hold(skinned_.m_hWnd, 40, 330);
        return true;
    }

private:
    CHeaderCtrl plain_;
    CHeaderCtrlCustom skinned_;
};

}  // namespace

CFrameWnd* MakeHeaderGallery(const std::string& state) {
    auto* frame = new HeaderGallery;
    if (!frame->Build(state)) {
        // A frame with a window deletes itself as the window goes, so `delete` is only for one
        // that never got a window.
        if (frame->m_hWnd) frame->DestroyWindow();
        else delete frame;
        return nullptr;
    }
    return frame;
}
