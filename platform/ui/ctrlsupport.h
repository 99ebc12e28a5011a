// What the standard controls share: registering their window classes, painting through a DC on
// the backing image, the font and colours they draw with, and their notifications to the
// parent. Internal to the controls.
#pragma once

#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"

namespace kovanta::ui {

// Registers the classes of the standard controls (the table in ctrlsupport.cpp: "Button",
// "Static", "Edit", ...) once for the process; every
// control's Create calls it, and so does whoever creates controls by class name (dialog
// templates).
void RegisterControlClasses();

namespace detail {

// The default procedures of the control classes.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Rich edit and progress bar.
LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// List box, header and tab control.
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// State of one control window, kept beside the window and dropped with it at WM_NCDESTROY.
struct ControlState {
    virtual ~ControlState() = default;
    HFONT font = nullptr;  // WM_SETFONT; null draws with the GUI font
};

// The state of `hwnd`, made by `make` on first use; null for no window.
ControlState* StateOf(HWND hwnd, const std::function<std::unique_ptr<ControlState>()>& make);
template <class T>
T* State(HWND hwnd) {
    return static_cast<T*>(StateOf(hwnd, [] { return std::make_unique<T>(); }));
}
void DropState(HWND hwnd);

// The messages every control answers alike (fonts, the end of the window); true when handled.
bool CommonMessage(HWND hwnd, ControlState* state, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT* result);

// WM_PAINT of a control: validates the update region and hands out a DC on the window's backing
// image with the control's font selected, clipped to that region.
class ControlPaint {
public:
    ControlPaint(HWND hwnd, const ControlState* state);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;
    HDC dc() const { return dc_; }
    QImage* image() const { return image_; }
    const RECT& client() const { return client_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    QImage* image_ = nullptr;
    HDC dc_ = nullptr;
    RECT client_{};
};

// Measures text in a screen context with a control's font (the GUI font when it has none).
class TextMeasure {
public:
    explicit TextMeasure(const ControlState* state);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    int Width(const std::string& text) const;
    int Height() const;
    int AverageWidth() const;  // the font's average character width

private:
    HDC dc_;
};

// The message a button sends its parent when the focus comes to it or leaves it, wParam the
// window that gets the focus: a dialog then shows which push button Enter would press.
UINT FocusMovingMessage();
void TellFocusMoving(HWND control, HWND newFocus);

// WM_COMMAND (id, code) with the control's window, sent to its parent.
void NotifyParent(HWND control, UINT code);
// The WM_GETDLGCODE answer of an edit control (plain or rich) for the message in `lParam`: a
// multi-line edit that wants Enter keeps it from the dialog's default button; Tab and Escape
// still move the focus and cancel the dialog.
UINT EditDialogCode(HWND control, LPARAM lParam);
// WM_CTLCOLORxxx to the parent: sets up text and background colours on `dc` and answers the
// brush to fill with (the parent's answer, or the system colour `background`).
HBRUSH ControlColor(HWND control, HDC dc, UINT message, int background);
// Copies `text` into a caller's buffer of `size` bytes, zero-terminated, cut at a character
// boundary where it does not fit so that the copy stays valid UTF-8. Nothing for no room.
void CopyTextOut(const std::string& text, char* buffer, int size);

// WM_DRAWITEM for an owner-drawn item: the parent draws it, and when the parent leaves the
// message unhandled the control's own object of class Ctrl does (Ctrl::DrawItem). The DC's
// state is the same after as before.
template <class Ctrl>
void DrawOwnerItem(HWND control, DRAWITEMSTRUCT* dis) {
    const int saved = ::SaveDC(dis->hDC);
    const HWND parent = ::GetParent(control);
    const LRESULT handled =
        parent ? ::SendMessage(parent, WM_DRAWITEM, dis->CtlID, reinterpret_cast<LPARAM>(dis)) : 0;
    if (!handled) {
        if (auto* object = dynamic_cast<Ctrl*>(CWnd::FromHandlePermanent(control))) object->DrawItem(dis);
    }
    ::RestoreDC(dis->hDC, saved);
}

// Draws `image` scaled to the device-pixel ratio of the target, at (x, y) in device units.
void DrawImage(QImage* target, int x, int y, const QImage& image);
// The same, scaled into `place` (logical pixels).
void DrawImage(QImage* target, const QRect& place, const QImage& image);

}  // namespace detail
}  // namespace kovanta::ui
