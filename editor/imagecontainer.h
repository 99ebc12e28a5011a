// The pane that frames the editor's image view: the view sits inside a 10-pixel light-grey
// margin, and two skinned scroll bars lie over the strips where the view's own bars would show.
// The view keeps its own scroll state and does all scrolling; the container clips the view's
// window region so its own bars never show, mirrors the view's scroll state into the skinned
// bars, and the bars send their scroll notifications straight to the view.
#pragma once

#include <memory>

#include "platform/ui/scrollview.h"
#include "uikit/scrollbarcustom.h"

class CImageContainer : public CView {
    DECLARE_DYNCREATE(CImageContainer)

public:
    static constexpr int kMargin = 10;
    static constexpr int kBar = 16;

    CImageContainer();
    ~CImageContainer() override;

    void SetView(CScrollView* view) { m_pView = view; }
    CScrollView* GetView() const { return m_pView; }
    // Creates both bars; FALSE when a window cannot be made.
    BOOL CreateScrollBars();
    // Places the view and the bars and mirrors the view's scroll state.
    void RecalcLayout();
    void SyncScrollBars();
    // Copies the view's scroll positions into the bars.
    void UpdateScrollPositions();
    CScrollBarCustom* GetScrollBar(BOOL vertical) const {
        return vertical ? m_pVert.get() : m_pHorz.get();
    }
    // The view's place: the client area less the margin on every side.
    RECT InnerRect() const { return m_rcInner; }

    void OnDraw(CDC*) override {}
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);

private:
    void ComputeRects();
    // Which bars show enabled, and the view's region that hides its own bars.
    void UpdateRegion(bool vertical, bool horizontal);

    std::unique_ptr<CScrollBarCustom> m_pVert;
    std::unique_ptr<CScrollBarCustom> m_pHorz;
    CScrollView* m_pView = nullptr;
    RECT m_rcInner{0, 0, 0, 0};
    RECT m_rcHorz{0, 0, 0, 0};
    RECT m_rcVert{0, 0, 0, 0};
    // Moving the view makes it lay itself out, which asks the container again.
    bool m_inLayout = false;

protected:
    DECLARE_MESSAGE_MAP()
};
