// CAlbumContainer: the pane that holds the album view inside a 5-pixel light-grey margin and
// shows two skinned scroll bars in place of the view's own (the horizontal one only while the
// view needs it; the vertical one always, disabled when the view fits). The view keeps its standard bars and
// does all scrolling itself; the container lays its bars over the strips where the standard
// bars are, clips the view's window region so that those never show, and mirrors the view's
// scroll state into its bars, which notify the view directly. Keys and wheel turns that reach
// the container go back to the view through IAlbumContainerClient.
#pragma once

#include <memory>

#include "platform/gdi/crect.h"
#include "platform/ui/view.h"

class CScrollView;
class CScrollBarCustom;

// What the container asks of the view it holds: the wheel and the keys. The album view
// implements it.
class IAlbumContainerClient {
public:
    virtual BOOL DoMouseWheel(UINT flags, short delta, POINT point) = 0;
    virtual void HandleKey(UINT virtualKey) = 0;

protected:
    ~IAlbumContainerClient() = default;
};

namespace kovanta {

// The container's rectangles in its client coordinates: R0 the inner rectangle (the client
// less the margin on every side), R1 R0 with its bottom 16 pixels lower, R2 with its right 16
// pixels further, R3 with both; RH and RV the horizontal and vertical bar strips inside R0.
struct ContainerRects {
    CRect r0, r1, r2, r3, rh, rv;
};
ContainerRects ComputeContainerRects(const RECT& client, int margin);

// One of the four layout cases: which bars are needed decides the view's region (in the view's
// coordinates, cutting off `w` x `h` of its standard bars), the bars' extents and which bars
// are enabled.
struct ContainerCase {
    CRect region;
    CRect rh, rv;
    bool vertEnabled = false;
    bool horzEnabled = false;
};
ContainerCase ComputeContainerCase(const ContainerRects& rects, bool needHorz, bool needVert,
                                   int w, int h);

}  // namespace kovanta

class CAlbumContainer : public CView {
    DECLARE_DYNCREATE(CAlbumContainer)

public:
    static constexpr int kMargin = 5;
    static constexpr int kBarThickness = 16;
    static constexpr UINT kVertBarId = 2;
    static constexpr UINT kHorzBarId = 3;

    CAlbumContainer();
    ~CAlbumContainer() override;

    // The view the container holds; set before CreateScrollBars.
    void SetView(CScrollView* view);
    CScrollView* GetView() const { return m_pView; }
    BOOL CreateScrollBars();
    // Places the view and the bars and copies the view's scroll state into them.
    void RecalcLayout();
    void SyncScrollBars();
    // Copies the view's scroll positions into the bars.
    void UpdateScrollPositions();
    CScrollBarCustom* GetVertBar() const { return m_pVertBar.get(); }
    CScrollBarCustom* GetHorzBar() const { return m_pHorzBar.get(); }
    const kovanta::ContainerRects& GetRects() const { return m_rects; }

    void OnDraw(CDC*) override {}

protected:
    void ComputeRects();
    // Applies a layout case to the view's region and the bars.
    void UpdateRegion(bool needHorz, bool needVert);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

    std::unique_ptr<CScrollBarCustom> m_pVertBar;
    std::unique_ptr<CScrollBarCustom> m_pHorzBar;
    CScrollView* m_pView = nullptr;
    kovanta::ContainerRects m_rects;

    DECLARE_MESSAGE_MAP()
};
