// Pieces of the control tests: a parent that records its controls' notifications, and telling
// where a control painted (rendering it is in tests/support/render.h).
#pragma once

#include <QtGui/QImage>

#include <string>
#include <vector>

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"
#include "tests/platform/ui/data/controlids.h"

namespace kovanta::test {

// A visible top-level window that records "id:NOTIFICATION" for each WM_COMMAND from a
// control, draws owner-drawn items when asked to (recording them) and may give statics a
// brush.
class NotifyParent : public CWnd {
public:
    NotifyParent();
    ~NotifyParent() override;

    std::vector<std::string> notes;
    bool drawItems = false;
    std::vector<DRAWITEMSTRUCT> drawn;
    HBRUSH staticBrush = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A parent whose map updates the wide pane's state (enabled, text "updated").
class UpdatingParent : public NotifyParent {
public:
    void OnUpdateWide(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

// Pixels of `rect` that differ between the two images.
int CountDifferent(const QImage& a, const QImage& b, const QRect& rect);
// The bounds of the dark pixels (text, marks).
QRect InkBounds(const QImage& image);

}  // namespace kovanta::test
