/*
 * Paints the frame's background and the skinned borders of its panes into a bitmap, then copies
 * that to the target in one go. DrawFrame visits the bounds in the order they were added;
 * DrawBound decides side by side between a plain edge, a junction and nothing, and Tile and
 * DrawPiece put down the skin elements. The element sizes, and the offsets m_dx and m_dy derived
 * from them, place every piece, so they are set in the constructors before anything is drawn. A
 * junction erases the strip between two panes, so the order of the bounds can affect the result.
 */
#include "uikit/framecustomwnd.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "uikit/base/skinmngr.h"

// Indexed by Element, both to measure the pieces and to draw them, so the order must follow that
// enum.
const char* const CFrameCustomWnd::kElementNames[kElementCount] = {
    "IDB_MAIN_FRAME_TOP",         "IDB_MAIN_FRAME_BOTTOM",      "IDB_MAIN_FRAME_LEFT",
    "IDB_MAIN_FRAME_RIGHT",       "IDB_MAIN_FRAME_TOP_LEFT",    "IDB_MAIN_FRAME_TOP_RIGHT",
    "IDB_MAIN_FRAME_BOTTOM_LEFT", "IDB_MAIN_FRAME_BOTTOM_RIGHT"};

namespace {

// Also how a missing neighbour is told apart: SkinBoundParts starts with all its rectangles at
// zero.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void SkinBoundParts::Clear() {
    for (RECT& r : parts) r = RECT{0, 0, 0, 0};
}

CFrameCustomWnd::CFrameCustomWnd() { LoadSizes(); }

// Reads no sizes from the skin, though DrawPiece still draws from it unless a subclass overrides
// it.
CFrameCustomWnd::CFrameCustomWnd(const SIZE (&sizes)[kElementCount]) {
    std::copy(std::begin(sizes), std::end(sizes), m_size);
    // Lines up the outer rims. With a corner 12 high and a top piece 8 high, m_dy is 4, so the top
    // piece starts at top - 8 - 4, level with the corner at top - 12.
    m_dy = m_size[kTopLeft].cy - m_size[kTop].cy;
    m_dx = m_size[kTopLeft].cx - m_size[kLeft].cx;
}

CFrameCustomWnd::~CFrameCustomWnd() = default;

void CFrameCustomWnd::LoadSizes() {
    for (int i = 0; i < kElementCount; ++i) {
        RECT r;
        if (g_skinMngr.GetElementRect(kElementNames[i], &r))
            m_size[i] = SIZE{std::max(0, int(r.right - r.left)), std::max(0, int(r.bottom - r.top))};
        else
            m_size[i] = SIZE{0, 0};
    }
    m_dy = m_size[kTopLeft].cy - m_size[kTop].cy;
    m_dx = m_size[kTopLeft].cx - m_size[kLeft].cx;
}

// Copies the rectangles, so the caller's may go away. A null `parts` means no neighbours. No
// method of this class removes a bound, so the index stays valid.
int CFrameCustomWnd::AddBound(const RECT* rc, UINT joined, const SkinBoundParts* parts) {
    auto bound = std::make_unique<SkinBound>();
    bound->rc = *rc;
    bound->joined = joined;
    const SkinBoundParts none;
    const SkinBoundParts& given = parts ? *parts : none;
    std::copy(std::begin(given.parts), std::end(given.parts), bound->parts);
    m_bounds.push_back(std::move(bound));
    return int(m_bounds.size()) - 1;
}

// An unknown index is ignored. Other bounds hold their own copies of this pane's rectangle as a
// neighbour, so after a move they need a SetBound of their own.
void CFrameCustomWnd::SetBound(int index, const RECT* rc, const SkinBoundParts* parts) {
    if (index < 0 || index >= int(m_bounds.size())) return;
    SkinBound& b = *m_bounds[size_t(index)];
    b.rc = *rc;
    if (parts) std::copy(std::begin(parts->parts), std::end(parts->parts), b.parts);
}

void CFrameCustomWnd::FillBackground(CDC* pDC, const RECT* rc) {
    if (rc->right > rc->left && rc->bottom > rc->top) pDC->FillSolidRect(rc, kBackground);
}

// Every border piece, corners included, passes through here, so an override sees the complete
// border.
void CFrameCustomWnd::DrawPiece(CDC* pDC, Element element, int x, int y, int cx, int cy) {
    g_skinMngr.DrawElement(pDC, kElementNames[element], x, y, cx, cy);
}

// A run of 25 with a step of 10 draws pieces at 0 and 10 and one cut to 5 at 20, and answers {2,
// 5}.
CFrameCustomWnd::Tiled CFrameCustomWnd::Tile(CDC* pDC, Element element, bool horizontal, int x,
                                              int y, int length) {
    const int step = horizontal ? m_size[element].cx : m_size[element].cy;
    // Keeps an element missing from the skin from causing a division by zero, and skips runs that
    // have no length.
    if (step <= 0 || length <= 0) return Tiled{0, 0};
    const Tiled t{length / step, length % step};
    for (int i = 0; i < t.whole; ++i) {
        if (horizontal)
            DrawPiece(pDC, element, x + i * step, y, 0, 0);
        else
            DrawPiece(pDC, element, x, y + i * step, 0, 0);
    }
    if (t.rest > 0) {
        // The last piece is cut to what is left.
        if (horizontal)
            DrawPiece(pDC, element, x + t.whole * step, y, t.rest, m_size[element].cy);
        else
            DrawPiece(pDC, element, x, y + t.whole * step, m_size[element].cx, t.rest);
    }
    return t;
}

// Only the size of rcClient counts, since the bounds are drawn from (0, 0). If the memory context
// or the bitmap cannot be made, the target is left untouched.
void CFrameCustomWnd::DrawFrame(const RECT* rcClient, CDC* pDC) {
    const int w = rcClient->right - rcClient->left, h = rcClient->bottom - rcClient->top;
    if (w <= 0 || h <= 0) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, w, h)) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    const RECT all{0, 0, w, h};
    FillBackground(&mem, &all);
    for (const auto& b : m_bounds) DrawBound(&mem, *b);
    pDC->BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the context, and GDI cannot delete a bitmap that is still
    // selected.
    mem.SelectObject(old);
}

// Each joined side also drops its two corners: a pane joined on the left keeps its top, right and
// bottom edges and only the two right corners.
void CFrameCustomWnd::DrawBound(CDC* pDC, const SkinBound& b) {
    bool left = true, right = true, top = true, bottom = true;
    bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
    if (b.joined & kJoinLeft) left = topLeft = bottomLeft = false;
    if (b.joined & kJoinTop) top = topLeft = topRight = false;
    if (b.joined & kJoinRight) right = topRight = bottomRight = false;
    if (b.joined & kJoinBottom) bottom = bottomLeft = bottomRight = false;
    const RECT& r = b.rc;
    const SIZE* s = m_size;

    if (left)
        Tile(pDC, kLeft, false, r.left - s[kLeft].cx - m_dx, r.top, r.bottom - r.top);
    else if (!IsEmpty(b.parts[0]))
        LeftJunction(pDC, r, b.parts[0]);
    if (right)
        Tile(pDC, kRight, false, r.right + m_dx, r.top, r.bottom - r.top);
    else if (!IsEmpty(b.parts[1]))
        RightJunction(pDC, r, b.parts[1]);
    // A joined top or bottom runs along the neighbour instead (nothing when there is none).
    if (const RECT& span = top ? r : b.parts[3]; top || !IsEmpty(span))
        Tile(pDC, kTop, true, span.left, span.top - s[kTop].cy - m_dy, span.right - span.left);
    // parts[2] is the bottom neighbour and parts[3] the top one, so a joined bottom is drawn below
    // the neighbour's lower edge, not on the seam.
    if (const RECT& span = bottom ? r : b.parts[2]; bottom || !IsEmpty(span))
        Tile(pDC, kBottom, true, span.left, span.bottom + m_dy, span.right - span.left);

    // Corners lie diagonally outside the pane and the edges span only its own sides, so the two
    // meet without sharing pixels.
    if (topLeft) DrawPiece(pDC, kTopLeft, r.left - s[kTopLeft].cx, r.top - s[kTopLeft].cy, 0, 0);
    if (topRight) DrawPiece(pDC, kTopRight, r.right, r.top - s[kTopRight].cy, 0, 0);
    if (bottomLeft) DrawPiece(pDC, kBottomLeft, r.left - s[kBottomLeft].cx, r.bottom, 0, 0);
    if (bottomRight) DrawPiece(pDC, kBottomRight, r.right, r.bottom, 0, 0);
}

// Bridges the space between the neighbour p on the left and the pane r, continuing the top and
// bottom edges of r up to the border of p.
void CFrameCustomWnd::LeftJunction(CDC* pDC, const RECT& r, const RECT& p) {
    const SIZE* s = m_size;
    const RECT gap{p.right, r.top - s[kBottomLeft].cy - m_dy, r.left,
                   r.bottom + s[kTopLeft].cy + m_dy};
    // Must come first: it wipes what was drawn between the panes, including that part of the
    // neighbour's right border.
    FillBackground(pDC, &gap);
    // With p.right at 100, a right piece 8 wide and m_dx 4, the bridge starts at 112, and joint
    // below is 108, the middle of that border.
    const int from = p.right + s[kRight].cx + m_dx;
    const int topY = r.top - s[kTop].cy - m_dy, bottomY = r.bottom + m_dy;
    Tile(pDC, kTop, true, from, topY, r.left - from);
    Tile(pDC, kBottom, true, from, bottomY, r.left - from);
    const int joint = p.right + m_dx + s[kRight].cx / 2;
    // Equal tops let the edge run straight on across the neighbour's border. Otherwise that border
    // continues upwards and a corner piece turns it into the bridge. The bottom works the same
    // way.
    if (r.top == p.top)
        DrawPiece(pDC, kTop, p.right, topY, 0, 0);
    else
        DrawPiece(pDC, kBottomLeft, joint, r.top - s[kBottomLeft].cy - m_dy, 0, 0);
    if (r.bottom == p.bottom)
        DrawPiece(pDC, kBottom, p.right, bottomY, 0, 0);
    else
        DrawPiece(pDC, kTopLeft, joint, bottomY, 0, 0);
}

// The mirror of LeftJunction: the bridge runs from r to the left border of the neighbour p.
void CFrameCustomWnd::RightJunction(CDC* pDC, const RECT& r, const RECT& p) {
    const SIZE* s = m_size;
    const RECT gap{r.right, r.top - s[kBottomLeft].cy - m_dy, p.left,
                   r.bottom + s[kTopLeft].cy + m_dy};
    FillBackground(pDC, &gap);
    const int to = p.left - m_dx - s[kLeft].cx;
    const int topY = r.top - s[kTop].cy - m_dy, bottomY = r.bottom + m_dy;
    Tile(pDC, kTop, true, r.right, topY, to - r.right);
    // The counts locate the end of the bridge. From 200 to 228 with pieces 10 wide they are 2 and
    // 8, so the closing piece starts at 200 + 20 + 8 = 228.
    const Tiled bridge = Tile(pDC, kBottom, true, r.right, bottomY, to - r.right);
    // Takes off the corner's width as well, because a piece is placed by its left edge and this
    // one has to end in the middle of the neighbour's border.
    const int joint = p.left - m_dx - s[kRight].cx / 2 - s[kBottomRight].cx;
    if (r.top == p.top)
        DrawPiece(pDC, kTop, r.right + bridge.whole * s[kTop].cx + bridge.rest, topY, 0, 0);
    else
        DrawPiece(pDC, kBottomRight, joint, r.top - s[kBottomLeft].cy - m_dy, 0, 0);
    if (r.bottom == p.bottom)
        DrawPiece(pDC, kBottom, r.right + bridge.whole * s[kBottom].cx + bridge.rest, bottomY, 0, 0);
    else
        DrawPiece(pDC, kTopRight, joint, bottomY, 0, 0);
}
