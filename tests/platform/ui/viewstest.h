// Pieces of the list and tree view tests: a parent that records the WM_NOTIFY codes of its
// children by name and lets a test answer them, and real keyboard and mouse input through the
// control's widget.
#pragma once

#include <QtCore/QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/wnd.h"

namespace kovanta::test {

class ViewParent : public CWnd {
public:
    ViewParent(int width = 400, int height = 300);
    ~ViewParent() override;

    // Names of the notifications received ("LVN_ITEMCHANGED 3"), custom-draw ones left out
    // unless `logCustomDraw`.
    std::vector<std::string> notes;
    bool logCustomDraw = false;
    // Answers a notification before it is logged; unset or returning false: 0 and logged.
    std::function<bool(NMHDR*, LRESULT*)> answer;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The notes taken so far, emptied.
    std::vector<std::string> Take();
};

// A key press and release with the modifiers (Qt::ShiftModifier, Qt::ControlModifier), the
// text it types for character keys; the queue is run afterwards.
void PressKey(HWND focus, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString());
// Types the characters of `text`.
void TypeText(HWND focus, const QString& text);
// A left (or right) click, or a double click, at client point (x, y) of `hwnd`.
void ClickAt(HWND hwnd, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton);
void DoubleClickAt(HWND hwnd, int x, int y);
// Press at `from`, move to `to`, release there.
void DragFromTo(HWND hwnd, POINT from, POINT to);

// A part of a window to paint again, erased first or not.
struct RepaintedPart {
    RECT rect;
    BOOL erase;
};
// A row's repaints: the whole row without erase (a hot item, a selection), and its left half
// after an erase (the part a closed pop-up uncovers).
void AddRowRepaints(std::vector<RepaintedPart>& parts, const RECT& row);
// Paints each part again three times over, in turn, and answers how many pixels the window
// shows differently from before: 0 when nothing was drawn over itself.
int PixelsChangedByRepainting(HWND hwnd, const std::vector<RepaintedPart>& parts);

}  // namespace kovanta::test
