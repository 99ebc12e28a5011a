// Internal to the list view: its state and the helpers that its files share (listview.cpp:
// items, columns and messages; listviewlayout.cpp: geometry, scrolling and painting;
// listviewinput.cpp: keyboard, mouse and label editing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/columnorder.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/listctrl.h"

namespace kovanta::ui::detail {

struct LvItem {
    std::string text;
    bool textCallback = false;
    int image = 0;  // I_IMAGECALLBACK: asked of the parent
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
    std::vector<std::string> subItems;  // texts of columns 1, 2, ...
    POINT position{0, 0};               // icon view: where it was put by LVM_SETITEMPOSITION
    bool placed = false;
    unsigned id = 0;  // stays with the item across sorts
};

struct LvColumn {
    std::string text;
    int format = LVCFMT_LEFT;
    int width = 0;
    int subItem = 0;
};

struct ListState : ControlState {
    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    ColumnOrder order;  // the columns' indexes from left to right, as the header shows them
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    COLORREF background;
    COLORREF textColour;
    COLORREF textBackground;
    DWORD exStyle = 0;
    DWORD hoverTime = DWORD(-1);
    unsigned nextId = 1;
    int focus = -1;  // the focused item, -1 for none
    int mark = -1;   // the selection mark: where Shift ranges start
    int selected = 0;
    bool hasFocus = false;
    // Scrolling: pixels in the icon view; rows (y) and pixels (x) in the report view.
    int scrollX = 0;
    int scrollY = 0;
    DWORD scrolledView = 0;  // the view the scroll positions count in
    bool updatingBars = false;
    bool barsPending = false;  // the bars wait for the end of a run of insertions
    bool anyPlaced = false;    // some item may have been put by LVM_SETITEMPOSITION
    // Type-ahead: what was typed and when.
    std::string typed;
    DWORD typedAt = 0;
    // Mouse: the item pressed, where, and whether a drag or a header drag runs.
    int pressed = -1;
    POINT pressPoint{0, 0};
    bool pressOnSelectedFocus = false;
    bool clickPending = false;
    // The header child of the report view (control id 0) and its height; the columns above
    // mirror its items. While the list changes the header's items itself, the header's
    // notifications of those changes are not passed on to the parent.
    HWND header = nullptr;
    int headerHeight = 0;
    bool settingHeader = false;
    // Label editing.
    HWND edit = nullptr;
    int editItem = -1;
    // Font metrics, made on first use and dropped with a new font.
    std::unique_ptr<TextMeasure> measure;
    int lineHeight = 1;  // of the font, with the measure

    ListState();
};

ListState* ListOf(HWND hwnd);
DWORD ListStyle(HWND hwnd);
DWORD ListView(HWND hwnd);  // LVS_ICON, LVS_REPORT, LVS_SMALLICON or LVS_LIST
bool IsIconView(HWND hwnd);
const TextMeasure& Measure(ListState* s);

// Notifications to the parent.
LRESULT NotifyList(HWND hwnd, UINT code, NMHDR* header);
// An item's text and image, asked of the parent when they come by callback.
std::string ItemText(HWND hwnd, ListState* s, int index, int subItem);
int ItemImage(HWND hwnd, ListState* s, int index);

// States: sets the bits of `mask` of item `index` (-1: every item) to those of `state`, telling
// the parent before and after; false when the parent refused or nothing changed.
bool SetState(HWND hwnd, ListState* s, int index, UINT state, UINT mask);
// Selects exactly the items of [first, last] (in either order), keeping the others' states
// otherwise; `keep` leaves the other selected items selected.
void SelectRange(HWND hwnd, ListState* s, int first, int last, bool keep);
void FocusItem(HWND hwnd, ListState* s, int index);

// ---- listviewlayout.cpp ------------------------------------------------------------------
struct ListMetrics {
    int lineHeight;
    // Icon view.
    int iconCx, iconCy;
    int spacingX, spacingY;
    int columns;  // cells per row
    // Report view.
    int headerHeight;
    int rowHeight;
    int smallCx, smallCy;
    int perPage;  // whole rows (report) or whole rows of cells (icon) in the client area
};
ListMetrics Metrics(HWND hwnd, ListState* s);
// The rectangle of an item's part (LVIR_*) in client coordinates; false for no such item.
bool ItemRect(HWND hwnd, ListState* s, int index, int code, RECT* rect);
bool SubItemRect(HWND hwnd, ListState* s, int index, int subItem, RECT* rect);
// The item at client point `p` and what of it lies there (LVHT_*); -1 for none.
int HitTest(HWND hwnd, ListState* s, POINT p, UINT* flags, int* subItem = nullptr);
// Shows the header in the report view (unless LVS_NOCOLUMNHEADER) across the top of the client
// area, moved left by the horizontal scroll position, and hides it in the other views.
void LayoutHeader(HWND hwnd, ListState* s);
// Where an item's cell starts (icon view) or its row (report view), in client coordinates.
POINT ItemPosition(HWND hwnd, ListState* s, int index);
// The whole view's extent (all items) in client coordinates.
RECT ViewRect(HWND hwnd, ListState* s);
// The range, page and position of both bars, set unless LVS_NOSCROLL turns them off.
void UpdateScrollBars(HWND hwnd, ListState* s);
// Scrolls by dx, dy in pixels (rows in the report view take whole rows, rounded away from 0);
// clamps to the view and repaints. Answers whether anything moved.
bool ScrollBy(HWND hwnd, ListState* s, int dx, int dy);
void EnsureVisible(HWND hwnd, ListState* s, int index, bool partialOk);
void InvalidateItem(HWND hwnd, ListState* s, int index);
void Paint(HWND hwnd, ListState* s);
void EraseBackground(HWND hwnd, ListState* s, HDC dc);
int ColumnAutoWidth(HWND hwnd, ListState* s, int column, bool useHeader);

// ---- listviewheader.cpp -------------------------------------------------------------------
// Makes the header child once (at WM_CREATE, or when first asked for).
HWND EnsureHeader(HWND hwnd, ListState* s);
// Mirrors column `index` (inserted, changed or deleted) into the header's items.
void HeaderInsertColumn(HWND hwnd, ListState* s, int index);
void HeaderSetColumn(HWND hwnd, ListState* s, int index);
void HeaderDeleteColumn(HWND hwnd, ListState* s, int index);
// Gives the header the columns' order, and lets it move them by dragging with
// LVS_EX_HEADERDRAGDROP.
void HeaderSetOrder(HWND hwnd, ListState* s);
void HeaderSetDragDrop(HWND hwnd, ListState* s);
// WM_SETFONT: the header takes the list's font and its height follows.
void HeaderSetFont(HWND hwnd, ListState* s, WPARAM font);
// WM_NOTIFY from the header: the parent sees every header notification first (and may refuse
// a change or a drag); then the list follows a width change, turns a click into
// LVN_COLUMNCLICK and fits a column to its contents on a divider's double click.
LRESULT HeaderNotification(HWND hwnd, ListState* s, NMHEADER* nm);

// ---- listviewinput.cpp ---------------------------------------------------------------------
bool InputMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result);
HWND BeginLabelEdit(HWND hwnd, ListState* s, int index);
// Ends the label edit: `save` hands the edited text to the parent, otherwise it is cancelled.
void EndLabelEdit(HWND hwnd, ListState* s, bool save);

}  // namespace kovanta::ui::detail
