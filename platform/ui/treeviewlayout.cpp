// The tree view's rows (the shown nodes, made anew only when nodes or their expansion change),
// its geometry and hit tests, scrolling, painting with lines and buttons, and drag images.
#include <QtGui/QImage>

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/treeviewimpl.h"

namespace kovanta::ui::detail {
namespace {

constexpr int kLabelPad = 2;  // text inside the label's rectangle, left and right
constexpr int kImageGap = 3;  // between the picture and the label
constexpr int kButton = 9;    // the expand button's side

RECT ClientRect(HWND hwnd) {
    RECT r{0, 0, 0, 0};
    ::GetClientRect(hwnd, &r);
    return r;
}

// Add numbers only the nodes it lists, so a node hidden since then keeps its old number. Comparing
// the slot with the node catches that; the number alone proves nothing.
bool Visible(const TreeState* s, const TvNode* node) {
    return node->row >= 0 && node->row < int(s->rows.size()) && s->rows[std::size_t(node->row)] == node;
}

// Whether the top level has lines and buttons of its own.
bool RootDecorated(HWND hwnd) {
    const DWORD style = TreeStyle(hwnd);
    return (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
}

// Where the node's picture (or label) starts.
int NodeLeft(HWND hwnd, const TreeState* s, const TvNode* node) {
    // A client x, so it goes below 0 when scrolled. With an indent of 19 and scrollX 10, a node of
    // level 2 starts at 2 - 10 + 3 * 19 = 49, or at 30 when the top level is undecorated and takes
    // no column.
    return 2 - s->scrollX + (node->level + (RootDecorated(hwnd) ? 1 : 0)) * s->indent;
}

// A client y, negative for rows above the view: with scrollTop 5 and rows 18 high, row 7 is at 36
// and row 4 at -18.
int RowTop(const TreeState* s, const TreeMetrics& m, int row) {
    return (row - s->scrollTop) * m.itemHeight;
}

COLORREF Background(const TreeState* s) {
    return s->background == CLR_NONE ? ::GetSysColor(COLOR_WINDOW) : s->background;
}

// The selection of a tree without the focus (TVS_SHOWSELALWAYS): the button face, or, on a
// tree whose background is that face already, a pale highlight, so that it always shows.
COLORREF InactiveSelection(const TreeState* s) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF ground = Background(s);
    if (face != ground) return face;
    const COLORREF mark = ::GetSysColor(COLOR_HIGHLIGHT);
    // One part highlight to three parts background for each channel: 0 over 255 gives 765 / 4 =
    // 191.
    auto mix = [](int a, int b) { return BYTE((a + 3 * b) / 4); };
    return RGB(mix(GetRValue(mark), GetRValue(ground)), mix(GetGValue(mark), GetGValue(ground)),
               mix(GetBValue(mark), GetBValue(ground)));
}

// The right and bottom edges are left out, so a rectangle one pixel wide or high draws a line. The
// borders and the button below are made this way.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// Depth first: a node, then its open branches, then its next sibling. The number is taken before
// the push, so it equals the node's index in rows, which Visible relies on. Children of a closed
// node are passed over, even if they are expanded themselves.
void Add(TreeState* s, TvNode* node) {
    node->row = int(s->rows.size());
    s->rows.push_back(node);
    if (node->state & TVIS_EXPANDED)
        for (TvNode* child : node->children) Add(s, child);
}

int LabelWidth(HWND hwnd, TreeState* s, TvNode* node) {
    // A negative width means not measured yet. A kept width is used until something makes it
    // negative again, so a change of text or font has to do that.
    if (node->labelWidth >= 0) return node->labelWidth;
    const int width = Measure(s).Width(NodeText(hwnd, s, node)) + 2 * kLabelPad;
    // A text the parent gives by callback may change at any time: it is measured each time.
    if (!node->textCallback) node->labelWidth = width;
    return width;
}

// The widest row, for the horizontal bar: of the rows in view and those measured before. Labels
// are measured when they come into view, so opening a folder of thousands does not measure them
// all; the bar grows as wider rows are seen.
int ContentWidth(HWND hwnd, TreeState* s, const TreeMetrics& m) {
    int widest = 0;
    const int firstShown = s->scrollTop;
    // perPage counts whole rows only, so this takes in one more, the row that may be cut off at
    // the bottom edge.
    const int lastShown = s->scrollTop + m.perPage;
    for (int row = 0; row < int(s->rows.size()); ++row) {
        TvNode* node = s->rows[std::size_t(row)];
        const bool shown = row >= firstShown && row <= lastShown;
        if (!shown && node->labelWidth < 0) continue;
        // NodeLeft has taken scrollX off; adding it back makes the width independent of the scroll
        // position. Otherwise the bar's range would shrink while scrolling right.
        widest = std::max(widest, NodeLeft(hwnd, s, node) + s->scrollX +
                                      (m.imageCx ? m.imageCx + kImageGap : 0) + LabelWidth(hwnd, s, node));
    }
    return widest;
}

}  // namespace

TreeMetrics Metrics(HWND hwnd, TreeState* s) {
    TreeMetrics m{};
    Measure(s);
    m.lineHeight = s->lineHeight;
    // Without an image list both sizes stay 0, and the layout code takes imageCx 0 to mean that no
    // room is kept for pictures.
    if (s->normalImages) ImageList_GetIconSize(s->normalImages, &m.imageCx, &m.imageCy);
    // A height set on the tree wins. Otherwise the taller of text and picture decides: a line of
    // 13 and a picture of 16 give max(17, 18) = 18.
    m.itemHeight = s->itemHeight > 0 ? s->itemHeight : std::max(m.lineHeight + 4, m.imageCy + 2);
    // Whole rows only: a client height of 100 with rows of 18 gives 5. It is 0 when not even one
    // row fits, which is why the scrolling code raises it to 1.
    m.perPage = std::max(0, int(ClientRect(hwnd).bottom) / m.itemHeight);
    return m;
}

void UpdateRows(TreeState* s) {
    // Costs nothing while the rows are current, so functions that use row numbers call it first
    // instead of relying on their callers.
    if (!s->rowsDirty) return;
    s->rowsDirty = false;
    // The view stays on the node it shows first: rows that come or go above it (a folder made or
    // removed higher up, a branch above opened or closed) do not move what the user looks at.
    // The old rows may name nodes deleted since; only those still in the tree are looked at.
    TvNode* first = nullptr;
    // This has to come before the clear, as only the old list tells which node was first.
    // scrollTop may lie past the end, for example in an empty tree, and then there is no node to
    // hold on to.
    if (s->scrollTop >= 0 && s->scrollTop < int(s->rows.size()))
        first = NodeOf(s, HandleOf(s->rows[std::size_t(s->scrollTop)]));
    s->rows.clear();
    for (TvNode* node : s->top) Add(s, node);
    // Hidden now (a branch closed over it): the nearest node above it that is still shown.
    while (first && !Visible(s, first)) first = first->parent;
    // If the first node was at row 5 and its parent at row 3 is closed, the walk stops at the
    // parent and scrollTop becomes 3. With no node left, scrollTop keeps its old value until
    // UpdateScrollBars clamps it.
    if (first) s->scrollTop = first->row;
}

bool NodeRect(HWND hwnd, TreeState* s, TvNode* node, bool labelOnly, RECT* rect) {
    UpdateRows(s);
    // False means that the node has no row, and leaves *rect unwritten. True does not mean that it
    // can be seen: the rectangle may lie above or below the client area.
    if (!Visible(s, node)) return false;
    const TreeMetrics m = Metrics(hwnd, s);
    const int top = RowTop(s, m, node->row);
    if (!labelOnly) {
        *rect = RECT{0, top, ClientRect(hwnd).right, top + m.itemHeight};
        return true;
    }
    const int left = NodeLeft(hwnd, s, node) + (m.imageCx ? m.imageCx + kImageGap : 0);
    *rect = RECT{left, top, left + LabelWidth(hwnd, s, node), top + m.itemHeight};
    return true;
}

TvNode* HitTest(HWND hwnd, TreeState* s, POINT p, UINT* flags) {
    UpdateRows(s);
    const RECT client = ClientRect(hwnd);
    UINT f = TVHT_NOWHERE;
    TvNode* found = nullptr;
    // Outside the client area one direction is reported, the vertical one first: a point above and
    // to the left gives TVHT_ABOVE alone. No node is returned for such points.
    if (p.y < 0) f = TVHT_ABOVE;
    else if (p.y >= client.bottom) f = TVHT_BELOW;
    else if (p.x < 0) f = TVHT_TOLEFT;
    else if (p.x >= client.right) f = TVHT_TORIGHT;
    if (f == TVHT_NOWHERE) {
        const TreeMetrics m = Metrics(hwnd, s);
        // With scrollTop 5 and rows 18 high, y 40 is row 5 + 2 = 7. Below the last row nothing is
        // found and the flag stays TVHT_NOWHERE.
        const int row = s->scrollTop + p.y / m.itemHeight;
        if (row >= 0 && row < int(s->rows.size())) {
            found = s->rows[std::size_t(row)];
            const int left = NodeLeft(hwnd, s, found);
            const int imageRight = left + (m.imageCx ? m.imageCx : 0);
            // Without pictures imageRight and labelLeft both equal left, so the two icon cases
            // below cannot occur. With them, the gap before the label counts as the icon.
            const int labelLeft = m.imageCx ? imageRight + kImageGap : left;
            const int labelRight = labelLeft + LabelWidth(hwnd, s, found);
            const bool decorated = found->level > 0 || RootDecorated(hwnd);
            // The button answers over the whole indent column and the full row height, not just
            // its painted box: with left 40 and an indent of 19, x from 21 to 39. The conditions
            // match those for painting it, so a node without a button reports its indent.
            if (p.x >= left - s->indent && p.x < left && decorated &&
                (TreeStyle(hwnd) & TVS_HASBUTTONS) && HasChildren(hwnd, s, found))
                f = TVHT_ONITEMBUTTON;
            else if (p.x < left) f = TVHT_ONITEMINDENT;
            else if (p.x < imageRight) f = TVHT_ONITEMICON;
            else if (p.x < labelLeft) f = TVHT_ONITEMICON;
            else if (p.x < labelRight) f = TVHT_ONITEMLABEL;
            else f = TVHT_ONITEMRIGHT;
        }
    }
    if (flags) *flags = f;
    return found;
}

void UpdateScrollBars(HWND hwnd, TreeState* s) {
    // Showing or hiding a bar changes the client area, which can lead back here. The nested call
    // returns at once, and the loop below picks up the new size itself.
    if (s->updatingBars) return;
    s->updatingBars = true;
    UpdateRows(s);
    // One bar takes room from the other's direction: a vertical bar narrows the rows' space and
    // may call for a horizontal one, which in turn lowers the page. The limit of three keeps bars
    // that never settle from looping forever.
    for (int pass = 0; pass < 3 && ::IsWindow(hwnd); ++pass) {
        const RECT before = ClientRect(hwnd);
        const TreeMetrics m = Metrics(hwnd, s);
        const int rows = int(s->rows.size());
        // 20 rows with 5 to a page allow a scrollTop of 0 to 15. This precedes ContentWidth, which
        // measures the rows in view and so needs a valid scrollTop.
        s->scrollTop = std::clamp(s->scrollTop, 0, std::max(0, rows - std::max(1, m.perPage)));
        const int width = ContentWidth(hwnd, s, m);
        s->scrollX = std::clamp(s->scrollX, 0, std::max(0, width - int(before.right)));
        // Without bars the positions above are still clamped, so scrolling from code keeps its
        // limits.
        if (TreeStyle(hwnd) & TVS_NOSCROLL) {
            if (TreeStyle(hwnd) & (WS_VSCROLL | WS_HSCROLL)) ::ShowScrollBar(hwnd, SB_BOTH, FALSE);
            break;
        }
        // The range includes its end, hence rows - 1. For 20 rows and a page of 5 the bar's last
        // position is 19 - 5 + 1 = 15, the same limit as the clamp above.
        SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1),
                     UINT(std::max(1, m.perPage)), s->scrollTop, 0};
        ::SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
        SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, width - 1),
                     UINT(before.right), s->scrollX, 0};
        ::SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
        const RECT after = ClientRect(hwnd);
        // An unchanged client area means that the page sizes just given to the bars still hold.
        // Otherwise they were worked out for the old size, and another pass is needed.
        if (after.right == before.right && after.bottom == before.bottom) break;
    }
    s->updatingBars = false;
}

bool ScrollBy(HWND hwnd, TreeState* s, int rows, int pixels) {
    const int top = s->scrollTop, x = s->scrollX;
    s->scrollTop += rows;
    s->scrollX += pixels;
    // The new position is set unchecked and clamped in here. At a limit of 15, a step of 3 from 15
    // goes to 18 and back to 15, so the comparison below finds no move and nothing is repainted.
    UpdateScrollBars(hwnd, s);
    if (top == s->scrollTop && x == s->scrollX) return false;
    ::InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

void ScrollToShow(HWND hwnd, TreeState* s, TvNode* node) {
    // This may move scrollTop as well as renumber the rows, so it comes before either is read.
    UpdateRows(s);
    if (!Visible(s, node)) return;
    // Only whole rows count as shown, so a node cut off at the bottom is scrolled fully into view.
    // The move is the smallest that does it: with a page of 5 and top 10, row 17 gives top 13 and
    // row 4 gives top 4.
    const int visible = std::max(1, Metrics(hwnd, s).perPage);
    int top = s->scrollTop;
    if (node->row < top) top = node->row;
    else if (node->row >= top + visible) top = node->row - visible + 1;
    ScrollBy(hwnd, s, top - s->scrollTop, 0);
}

void RowsChanged(HWND hwnd, TreeState* s) {
    // The flag goes first, because UpdateScrollBars makes the rows anew only when it is set. If
    // the bars are being updated already, that call returns early and the flag waits for the next
    // UpdateRows.
    s->rowsDirty = true;
    UpdateScrollBars(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void InvalidateNode(HWND hwnd, TreeState* s, TvNode* node) {
    RECT r;
    // The full row, not only the label, since the button and the picture may change too. A node
    // without a row needs no repaint.
    if (NodeRect(hwnd, s, node, false, &r)) ::InvalidateRect(hwnd, &r, TRUE);
}

void EraseBackground(HWND hwnd, TreeState* s, HDC dc) {
    if (!dc) return;
    const RECT client = ClientRect(hwnd);
    Fill(dc, client, Background(s));
}

namespace {

// Every other pixel: the dotted lines of the tree.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    // Pixels whose x + y is even are set, wherever a line starts: from (5, 10) the first is (5,
    // 11). Pieces drawn row by row thus join without a break in the pattern. The end point is left
    // out.
    if (x0 == x1) {
        for (int y = y0 + ((y0 + x0) & 1); y < y1; y += 2) ::SetPixel(dc, x0, y, colour);
    } else {
        for (int x = x0 + ((x0 + y0) & 1); x < x1; x += 2) ::SetPixel(dc, x, y0, colour);
    }
}

// What one paint shares among its rows. Metrics and client area are taken once, at the start, so
// that all rows are laid out alike.
struct Painter {
    HWND hwnd;
    TreeState* s;
    HDC dc;
    TreeMetrics m;
    RECT client;

    bool IsLast(const TvNode* node) const {
        const std::vector<TvNode*>& siblings = node->parent ? node->parent->children : s->top;
        // back() needs a list that is not empty, which holds because the node is in it.
        return siblings.back() == node;
    }

    void LinesAndButton(TvNode* node, int top) {
        const DWORD style = TreeStyle(hwnd);
        const bool decorated = node->level > 0 || RootDecorated(hwnd);
        if (!decorated) return;
        const int left = NodeLeft(hwnd, s, node);
        // The middle of the indent column that HitTest takes for the button: left 40 and an indent
        // of 19 give 40 - 9 - 1 = 30, halfway between 21 and 39.
        const int cx = left - s->indent / 2 - 1;
        const int cy = top + m.itemHeight / 2;
        const int bottom = top + m.itemHeight;
        const COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
        if (style & TVS_HASLINES) {
            DottedLine(dc, cx, cy, left - 1, cy, line);
            const bool first = !node->parent && s->top.front() == node;
            // The very first node has nothing above it, so its line starts at the middle. A last
            // sibling's line ends there, with + 1 because the end point is left out.
            DottedLine(dc, cx, first ? cy : top, cx, IsLast(node) ? cy + 1 : bottom, line);
            // The lines of the ancestors that go on below this row.
            for (const TvNode* a = node->parent; a; a = a->parent) {
                // An undecorated top level has no column for a line.
                if (a->level == 0 && !RootDecorated(hwnd)) break;
                if (!IsLast(a)) {
                    const int ax = NodeLeft(hwnd, s, a) - s->indent / 2 - 1;
                    DottedLine(dc, ax, top, ax, bottom, line);
                }
            }
        }
        if ((style & TVS_HASBUTTONS) && HasChildren(hwnd, s, node)) {
            // 9 / 2 is 4, so the box runs from cx - 4 to cx + 4 with cx in its exact middle. It is
            // painted after the lines and covers their crossing.
            const RECT box{cx - kButton / 2, cy - kButton / 2, cx - kButton / 2 + kButton,
                           cy - kButton / 2 + kButton};
            Fill(dc, box, ::GetSysColor(COLOR_WINDOW));
            const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
            Fill(dc, RECT{box.left, box.top, box.right, box.top + 1}, edge);
            Fill(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom}, edge);
            Fill(dc, RECT{box.left, box.top, box.left + 1, box.bottom}, edge);
            Fill(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, edge);
            const COLORREF mark = ::GetSysColor(COLOR_WINDOWTEXT);
            Fill(dc, RECT{box.left + 2, cy, box.right - 2, cy + 1}, mark);
            // The second stroke turns the minus into a plus on a closed node.
            if (!(node->state & TVIS_EXPANDED)) Fill(dc, RECT{cx, box.top + 2, cx + 1, box.bottom - 2}, mark);
        }
    }

    void Node(TvNode* node, int top, NMTVCUSTOMDRAW& cd) {
        LinesAndButton(node, top);
        const int left = NodeLeft(hwnd, s, node);
        const bool selected = node->state & TVIS_SELECTED;
        if (s->normalImages) {
            const int image = NodeImage(hwnd, s, node, selected);
            // The window may be gone once the picture has been asked for, so this is checked
            // before the state is used again.
            if (!::IsWindow(hwnd)) return;
            // The overlay's number sits in the same bits of the node state and of the draw style,
            // so it passes over unshifted.
            UINT style = ILD_TRANSPARENT | (node->state & TVIS_OVERLAYMASK);
            const int y = top + (m.itemHeight - m.imageCy) / 2;
            // A negative index draws nothing, but the label keeps its place, so labels of one
            // level stay aligned.
            if (image >= 0) {
                if (node->state & TVIS_CUT)
                    ImageList_DrawEx(s->normalImages, image, dc, left, y, 0, 0, CLR_NONE, Background(s),
                                     style | ILD_BLEND50);
                else
                    ImageList_Draw(s->normalImages, image, dc, left, y, style);
            }
        }
        if (node == s->editNode) return;
        RECT label;
        NodeRect(hwnd, s, node, true, &label);
        // While there is a drop target the selection gives up its highlight, so that the two are
        // not confused.
        const bool highlight = (node->state & TVIS_DROPHILITED) ||
                               (selected && s->hasFocus && !s->dropTarget);
        const bool inactive = selected && !highlight && (TreeStyle(hwnd) & TVS_SHOWSELALWAYS) && !s->hasFocus;
        // The custom draw handler's text colour holds only for a label without a selection or drop
        // highlight; those bring their own.
        COLORREF text = cd.clrText;
        if (highlight) {
            Fill(dc, label, ::GetSysColor(COLOR_HIGHLIGHT));
            text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (inactive) {
            Fill(dc, label, InactiveSelection(s));
            text = ::GetSysColor(COLOR_WINDOWTEXT);
        } else if (cd.clrTextBk != CLR_NONE && cd.clrTextBk != Background(s)) {
            Fill(dc, label, cd.clrTextBk);
        }
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, text);
        const std::string caption = NodeText(hwnd, s, node);
        RECT r{label.left + kLabelPad, label.top, label.right, label.bottom};
        ::DrawText(dc, caption.c_str(), int(caption.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (selected && s->hasFocus) {
            const COLORREF mark = ::GetSysColor(COLOR_WINDOWTEXT);
            for (int x = label.left; x < label.right; x += 2) {
                ::SetPixel(dc, x, label.top, mark);
                ::SetPixel(dc, x, label.bottom - 1, mark);
            }
            for (int y = label.top; y < label.bottom; y += 2) {
                ::SetPixel(dc, label.left, y, mark);
                ::SetPixel(dc, label.right - 1, y, mark);
            }
        }
    }

    // The handler may change the colours in cd, and the caller reads them back from the same
    // structure. The answer holds the CDRF_ flags that steer the rest of the paint.
    LRESULT Tell(NMTVCUSTOMDRAW& cd, DWORD stage, const RECT& rc) {
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = rc;
        return NotifyTree(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    }
};

}  // namespace

void Paint(HWND hwnd, TreeState* s) {
    UpdateRows(s);
    // Read before the paint begins, because beginning it validates the update region.
    RECT area{0, 0, 0, 0};
    ::GetUpdateRect(hwnd, &area, FALSE);
    ControlPaint paint(hwnd, s);
    if (!paint.dc()) return;
    Painter p{hwnd, s, paint.dc(), Metrics(hwnd, s), paint.client()};
    if (::IsRectEmpty(&area)) area = p.client;
    const COLORREF text = s->textColour == CLR_NONE ? ::GetSysColor(COLOR_WINDOWTEXT) : s->textColour;
    NMTVCUSTOMDRAW cd{};
    cd.clrText = text;
    cd.clrTextBk = Background(s);
    // The rows painted are drawn on the background, whether or not the window was erased first:
    // a label drawn again over itself would look bold.
    RECT fill{};
    if (::IntersectRect(&fill, &area, &p.client)) Fill(p.dc, fill, Background(s));
    const LRESULT wants = p.Tell(cd, CDDS_PREPAINT, p.client);
    if (!(wants & CDRF_SKIPDEFAULT)) {
        // With scrollTop 5, rows of 18 and an area from 40 to 90, the rows are 5 + 40 / 18 = 7 to
        // 5 + 89 / 18 = 9. The bottom edge is not part of the area, hence the - 1 below.
        const int first = s->scrollTop + std::max(0, int(area.top)) / p.m.itemHeight;
        const int last = s->scrollTop + std::max(0, int(area.bottom) - 1) / p.m.itemHeight;
        for (int row = first; row <= last && row < int(s->rows.size()); ++row) {
            TvNode* node = s->rows[std::size_t(row)];
            const int top = RowTop(s, p.m, row);
            const RECT bounds{p.client.left, top, p.client.right, top + p.m.itemHeight};
            // A new structure for each row, so that colours a handler sets for one node do not
            // carry over to the next.
            NMTVCUSTOMDRAW one{};
            one.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(HandleOf(node));
            one.nmcd.lItemlParam = node->param;
            one.nmcd.uItemState = ((node->state & TVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                  ((node->state & TVIS_SELECTED) && s->hasFocus ? CDIS_FOCUS : 0);
            one.clrText = text;
            one.clrTextBk = Background(s);
            one.iLevel = node->level;
            LRESULT nodeWants = CDRF_DODEFAULT;
            if (wants & CDRF_NOTIFYITEMDRAW) {
                nodeWants = p.Tell(one, CDDS_ITEMPREPAINT, bounds);
                // The handler may have destroyed the window or left the rows out of date. Neither
                // node nor the row numbers can be relied on then, so the paint ends here, without
                // the border or the closing notice.
                if (!::IsWindow(hwnd) || s->rowsDirty) return;
            }
            if (!(nodeWants & CDRF_SKIPDEFAULT)) p.Node(node, top, one);
            if (nodeWants & CDRF_NOTIFYPOSTPAINT) p.Tell(one, CDDS_ITEMPOSTPAINT, bounds);
            if (!::IsWindow(hwnd) || s->rowsDirty) return;
        }
    }
    // The border lies inside the client area, so it comes after the rows, which would paint over
    // it.
    if (TreeStyle(hwnd) & WS_BORDER) {
        const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
        const RECT& r = p.client;
        Fill(p.dc, RECT{r.left, r.top, r.right, r.top + 1}, edge);
        Fill(p.dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, edge);
        Fill(p.dc, RECT{r.left, r.top, r.left + 1, r.bottom}, edge);
        Fill(p.dc, RECT{r.right - 1, r.top, r.right, r.bottom}, edge);
    }
    if (wants & CDRF_NOTIFYPOSTPAINT) p.Tell(cd, CDDS_POSTPAINT, p.client);
}

// Returns a list holding one picture, which the caller has to destroy, or null on failure.
HIMAGELIST CreateDragImage(HWND hwnd, TreeState* s, TvNode* node) {
    const TreeMetrics m = Metrics(hwnd, s);
    const std::string caption = NodeText(hwnd, s, node);
    const int labelLeft = m.imageCx ? m.imageCx + kImageGap : 0;
    // With a picture 16 wide and a caption of 50 this is 19 + 50 + 4 = 73, the same spacing as in
    // the tree.
    const int width = labelLeft + Measure(s).Width(caption) + 2 * kLabelPad;
    const int height = m.itemHeight;
    // Twice the pixels, so that the image stays sharp on a high-density screen.
    QImage image(width * 2, height * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    const COLORREF back = Background(s);
    image.fill(QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    const HDC dc = CreateImageDC(&image);
    if (!dc) return nullptr;
    if (m.imageCx) {
        const int picture = NodeImage(hwnd, s, node, false);
        if (picture >= 0)
            ImageList_Draw(s->normalImages, picture, dc, 0, (height - m.imageCy) / 2, ILD_TRANSPARENT);
    }
    const HFONT font = s->font ? s->font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    ::SelectObject(dc, font);
    RECT label{labelLeft, 0, width, height};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    label.left += kLabelPad;
    ::DrawText(dc, caption.c_str(), int(caption.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::DeleteDC(dc);
    const HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
    const HBITMAP bitmap = CreateBitmapFromImage(image);
    // The list copies the bitmap, so ours is deleted whether or not the call succeeded.
    const int added = ImageList_Add(list, bitmap, nullptr);
    ::DeleteObject(bitmap);
    if (added < 0) {
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}

}  // namespace kovanta::ui::detail
