// CTreeShellCustom: the view of the folder pane, the upper left pane of the main window. It
// hosts the folder tree (CShellTreeCtrl) between two skinned scroll bars that mirror the tree's
// scrolling, gives the pane its rounded left corners, and passes the frame's Edit commands
// (Copy, Cut, Paste, Delete, Rename) to the tree while it is the active view.
#pragma once

#include "platform/ui/view.h"

#include <memory>

class CScrollBarCustom;
class CShellTreeCtrl;
class CThumbContainer;

class CTreeShellCustom : public CView {
    DECLARE_DYNCREATE(CTreeShellCustom)

public:
    CTreeShellCustom();
    ~CTreeShellCustom() override;

    void OnDraw(CDC*) override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CShellTreeCtrl* GetTree() const { return m_pTree.get(); }
    BOOL IsActiveView() const;
    BOOL CanPaste() const;
    BOOL CanCopy() const;
    // The frame's Refresh: the tree brings its opened levels up to date.
    void RefreshTree();
    // The frame's first idle pass: the tree is brought up to date and shows its folder.
    void Refresh();
    void SetThumbContainer(CThumbContainer* container);
    // The bars follow the tree: ranges, pages and which bars are needed (SyncScrollBars), or
    // only the positions (UpdateScrollBars).
    void SyncScrollBars();
    void UpdateScrollBars();
    void RecalcLayout();

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    void OnRename();
    void OnUpdateRename(CCmdUI* ui);
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnDelete();

private:
    // What the tree's scrolling looks like in one direction.
    struct ScrollState {
        int max = 0;
        int page = 0;
        int pos = 0;
        bool needed = false;
    };
    ScrollState TreeScroll(bool vertical) const;
    void PlaceChildren(bool vertical, bool horizontal);

    std::unique_ptr<CScrollBarCustom> m_pVertBar;
    std::unique_ptr<CScrollBarCustom> m_pHorzBar;
    std::unique_ptr<CShellTreeCtrl> m_pTree;
    bool m_bVertShown = false;
    bool m_bHorzShown = false;

protected:
    DECLARE_MESSAGE_MAP()
};
