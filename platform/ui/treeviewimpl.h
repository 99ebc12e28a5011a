// Internal to the tree view: its nodes and state, and the helpers that its files share
// (treeview.cpp: nodes, expansion, selection and messages; treeviewlayout.cpp: rows,
// geometry, scrolling and painting; treeviewinput.cpp: keyboard, mouse and label editing).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/ctrlsupport.h"
#include "platform/ui/treectrl.h"

namespace kovanta::ui::detail {

struct TvNode {
    TvNode* parent = nullptr;  // null for the top level
    std::vector<TvNode*> children;
    std::string text;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int childFlag = 0;  // cChildren: 0, 1 or I_CHILDRENCALLBACK
    LPARAM param = 0;
    UINT state = 0;
    int level = 0;
    int row = -1;  // the row that shows it, -1 when a collapsed ancestor hides it
    int labelWidth = -1;  // measured once for a text of its own; -1 to measure again
};

struct TreeState : ControlState {
    std::unordered_map<const TvNode*, std::unique_ptr<TvNode>> nodes;  // every node
    std::vector<std::unique_ptr<TvNode>> deleted;  // freed when the deleting is done
    std::vector<TvNode*> top;                    // the top-level nodes in order
    std::vector<TvNode*> rows;                   // the shown nodes, top to bottom
    bool rowsDirty = true;
    bool rowsPending = false;  // the bars wait for the rows of a run of insertions
    TvNode* selected = nullptr;
    TvNode* dropTarget = nullptr;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    COLORREF background = CLR_NONE;  // CLR_NONE: the window colour
    COLORREF textColour = CLR_NONE;
    int indent = 19;
    int itemHeight = 0;  // 0: from the font and the pictures
    int scrollTop = 0;   // rows
    int scrollX = 0;     // pixels
    bool hasFocus = false;
    bool updatingBars = false;
    std::string typed;
    DWORD typedAt = 0;
    // Mouse.
    TvNode* pressed = nullptr;
    POINT pressPoint{0, 0};
    bool pressOnSelected = false;
    bool clickPending = false;
    // A whole branch being opened (the * key), a few nodes per step: the nodes still to open,
    // each with its depth below the branch's top.
    std::vector<std::pair<HTREEITEM, int>> expandPending;
    // Label editing.
    HWND edit = nullptr;
    TvNode* editNode = nullptr;
    std::unique_ptr<TextMeasure> measure;
    int lineHeight = 1;  // of the font, with the measure
};

TreeState* TreeOf(HWND hwnd);
DWORD TreeStyle(HWND hwnd);
const TextMeasure& Measure(TreeState* s);
TvNode* NodeOf(const TreeState* s, HTREEITEM item);  // null for a handle that is not a node
inline HTREEITEM HandleOf(const TvNode* node) {
    return reinterpret_cast<HTREEITEM>(const_cast<TvNode*>(node));
}

LRESULT NotifyTree(HWND hwnd, UINT code, NMHDR* header);
std::string NodeText(HWND hwnd, TreeState* s, TvNode* node);
int NodeImage(HWND hwnd, TreeState* s, TvNode* node, bool selected);
// Whether the node shows a button: it has children, or says it has (asking by callback).
bool HasChildren(HWND hwnd, TreeState* s, TvNode* node);
// Expands, collapses or toggles (TVE_*); `byUser` always tells the parent, a message does
// only the first time a node is expanded. Answers whether the node changed.
bool Expand(HWND hwnd, TreeState* s, TvNode* node, UINT code, bool byUser);
// Moves the selection (TVN_SELCHANGING may refuse it); `how` is TVC_*.
bool SelectNode(HWND hwnd, TreeState* s, TvNode* node, UINT how);
// Opens the node's ancestors and scrolls it into view.
void EnsureVisible(HWND hwnd, TreeState* s, TvNode* node);

// ---- treeviewlayout.cpp ----------------------------------------------------------------------
struct TreeMetrics {
    int lineHeight;
    int itemHeight;
    int imageCx, imageCy;  // 0 without pictures
    int perPage;           // whole rows in the client area
};
TreeMetrics Metrics(HWND hwnd, TreeState* s);
// Makes the shown rows anew when the nodes or their expansion changed.
void UpdateRows(TreeState* s);
// The rectangle of the node's row (`labelOnly`: its label) in client coordinates; false when it
// is hidden.
bool NodeRect(HWND hwnd, TreeState* s, TvNode* node, bool labelOnly, RECT* rect);
TvNode* HitTest(HWND hwnd, TreeState* s, POINT p, UINT* flags);
void UpdateScrollBars(HWND hwnd, TreeState* s);
bool ScrollBy(HWND hwnd, TreeState* s, int rows, int pixels);
void ScrollToShow(HWND hwnd, TreeState* s, TvNode* node);
// Rows changed: the bars follow and the window is drawn anew.
void RowsChanged(HWND hwnd, TreeState* s);
void InvalidateNode(HWND hwnd, TreeState* s, TvNode* node);
void Paint(HWND hwnd, TreeState* s);
void EraseBackground(HWND hwnd, TreeState* s, HDC dc);
HIMAGELIST CreateDragImage(HWND hwnd, TreeState* s, TvNode* node);

// ---- treeviewinput.cpp -----------------------------------------------------------------------
bool InputMessage(HWND hwnd, TreeState* s, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result);
HWND BeginLabelEdit(HWND hwnd, TreeState* s, TvNode* node);
void EndLabelEdit(HWND hwnd, TreeState* s, bool save);

}  // namespace kovanta::ui::detail
