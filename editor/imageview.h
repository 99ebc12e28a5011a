// The editor's image view: it paints the document's display image at a zoom between 8 % and
// 600 % (fitting into the window may go down to 1 %), scrolls by keyboard and by dragging with
// a hand, and offers a zoom-in and a zoom-out click mode. It lives inside the image container,
// whose skinned bars mirror its scroll state. The editing tools come as a view derived from it.
#pragma once

#include "editor/previewimage.h"
#include "platform/ui/scrollview.h"

class CPictavoDoc;
class CImageContainer;

class CBaseImageView : public CScrollView {
    DECLARE_DYNCREATE(CBaseImageView)

public:
    CBaseImageView();
    ~CBaseImageView() override;

    CPictavoDoc* GetDocument() const;
    double Zoom() const { return m_zoom; }
    BOOL IsFitToWindow() const { return m_bFitToWindow; }
    RECT ImageRect() const { return m_rcImage; }
    BOOL IsZoomInMode() const { return m_bZoomInMode; }
    BOOL IsZoomOutMode() const { return m_bZoomOutMode; }

    // One step of the zoom ladder, leaving fit-to-window; the centre of what shows stays.
    void ZoomIn();
    void ZoomOut();
    // Sets the zoom and scrolls so that bitmap point (x, y) stays in view; -1 in either means
    // the centre of the visible part of the picture.
    virtual void ZoomAtPoint(double zoom, int x, int y);
    // Fit the picture into the window: at once, or at the next update.
    void FitToWindow();
    void SetFitOnNextUpdate() { m_bFitToWindow = TRUE; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;

    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnViewZoomIn();
    void OnViewZoomOut();
    void OnViewFullSize();
    // An open under way has news for the document.
    LRESULT OnOpenProgress(WPARAM, LPARAM);
    void OnUpdateViewZoomIn(CCmdUI* ui);
    void OnUpdateViewZoomOut(CCmdUI* ui);
    void OnUpdateViewFullSize(CCmdUI* ui);

protected:
    // The editing tools darken what a crop drops: when WantsCropShade, DrawCropShade changes a
    // copy of the picture about to be painted, which shows the image pixels `source`.
    virtual bool WantsCropShade() const { return false; }
    virtual void DrawCropShade(kovanta::imaging::Bitmap& /*shown*/, const RECT& /*source*/) {}
    // What is painted: the visible part of the working image at the size it shows.
    kovanta::editor::PreviewImage& Preview() { return m_preview; }
    CImageContainer* Container() const;
    // While an open under way shows its busy cue, the pointer over the view is the wait cursor:
    // true when it set that cursor.
    bool SetBusyCursor() const;

private:
    // The picture's size in pixels (1 x 1 without one).
    SIZE PictureSize() const;
    bool HasPicture() const;
    // Recomputes the zoom (when fitting), the picture's rectangle and the scroll sizes.
    void Relayout();
    // Shows one of the view's cursors: the zoom modes', the hand, the closed hand while it drags.
    enum class ViewCursor { ZoomIn, ZoomOut, Hand, Grab };
    void ShowViewCursor(ViewCursor which) const;

    RECT m_rcImage{0, 0, 0, 0};
    // The cursors of the program's resources, loaded by the initial update.
    HCURSOR m_hZoomInCursor = nullptr;
    HCURSOR m_hZoomOutCursor = nullptr;
    HCURSOR m_hHandCursor = nullptr;
    HCURSOR m_hGrabCursor = nullptr;
    BOOL m_bInitialised = FALSE;
    BOOL m_bZoomInMode = FALSE;
    BOOL m_bZoomOutMode = FALSE;
    BOOL m_bDragging = FALSE;
    POINT m_dragScroll{0, 0};
    POINT m_dragMouse{0, 0};
    double m_zoom = 100.0;
    kovanta::editor::PreviewImage m_preview;
    BOOL m_bFitToWindow = TRUE;
    // Setting the scroll sizes may show a bar, which resizes the view while it lays out.
    bool m_inRelayout = false;

protected:
    DECLARE_MESSAGE_MAP()
};
