// CView: a child window of a frame that shows a document. It joins its document when it is
// created through a creation context, routes commands to itself and then to its document, and
// becomes the frame's active view when clicked.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/ui/clipformat.h"
#include "platform/ui/document.h"
#include "platform/ui/wnd.h"

class CDC;
class COleDataObject;
class CFrameWnd;

// What a frame needs to make its view and join it to a document.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    // After the document is new or loaded; calls OnUpdate without hints.
    virtual void OnInitialUpdate();
    // The document changed; the default repaints the view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // Focus follows activation.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    // Paints the view; OnPrepareDC sets up the context first (scroll views move the origin).
    virtual void OnDraw(CDC*) {}
    virtual void OnPrepareDC(CDC*, void* printInfo = nullptr) { (void)printInfo; }

    // Drops onto the view, from a COleDropTarget registered on it; the defaults take nothing.
    virtual DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
    virtual DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
    virtual void OnDragLeave() {}
    virtual BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);

protected:
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    CDocument* m_pDocument = nullptr;
    friend class CDocument;

    DECLARE_MESSAGE_MAP()
};
