// The "Original Image" panel under the adjustment panel: the image as it was opened (or last
// saved), fitted into a framed box, and the Revert button, which brings the image back to it
// with neutral adjustment pages. The panel has a fixed size.
#pragma once

#include "imaging/bitmap.h"
#include "platform/ui/view.h"

class CPictavoDoc;

class COriginalPanel : public CView {
    DECLARE_DYNCREATE(COriginalPanel)

public:
    static constexpr int kWidth = 208;
    static constexpr int kHeight = 185;
    static constexpr RECT kImageBox{10, 26, 200, 141};
    static constexpr RECT kRevertButton{30, 153, 170, 178};

    COriginalPanel();
    ~COriginalPanel() override;

    CPictavoDoc* GetDocument() const;
    // Ends any tool, reverts the document and resets the adjustment pages.
    void Revert();
    bool RevertEnabled() const;
    // Where the original shows inside the box, and the picture drawn there (for tests).
    RECT PictureRect() const { return m_rcPicture; }
    const kovanta::imaging::Bitmap& Thumbnail() const { return m_thumbnail; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    // A click here leaves the image view the frame's active view, which takes the commands.
    int OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);

private:
    void MakeThumbnail();

    kovanta::imaging::Bitmap m_thumbnail;
    RECT m_rcPicture{0, 0, 0, 0};
    bool m_pressed = false;

protected:
    DECLARE_MESSAGE_MAP()
};
