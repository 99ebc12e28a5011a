// CShellTreeDropTarget: takes files and folders dropped onto a node of the folder tree from the
// thumbnail list or another program, and moves them into the node's folder (copies them with
// Ctrl held). A drop that cannot land (no node, no path, a folder onto itself, its parent or
// inside itself) is refused while dragging and on the drop.
#pragma once

#include "platform/ui/oledroptarget.h"

#include <string>
#include <vector>

class CShellTreeCtrl;

class CShellTreeDropTarget : public COleDropTarget {
public:
    void SetTree(CShellTreeCtrl* tree) { m_pTree = tree; }

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    // Answers the effect performed: FALSE when nothing was moved or copied.
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // The paths of the data's file list, taken whole; false when it offers none.
    static bool DroppedFiles(COleDataObject* data, std::vector<std::string>& paths);

private:
    CShellTreeCtrl* m_pTree = nullptr;
    std::vector<std::string> m_sources;  // the files of the drag in progress
};
