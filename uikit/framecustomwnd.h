// The border painter of a main frame: it paints the background of the frame's client area and
// a skinned border with corner pieces around each registered pane, and joins neighbouring
// panes with bridges, so that two panes side by side look like one framed block with a seam.
// Every piece is an element of the skin atlas.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CDC;

// The neighbours a bound's sides join: left, right, bottom and top, in this order (empty for
// none).
struct SkinBoundParts {
    RECT parts[4];
    SkinBoundParts() { Clear(); }
    void Clear();
};

// One framed pane.
struct SkinBound {
    RECT rc;       // the pane, in the frame's client coordinates; the border lies outside it
    UINT joined;   // the sides joined to a neighbour (kJoin...)
    RECT parts[4];  // as SkinBoundParts
};

class CFrameCustomWnd {
public:
    static constexpr UINT kJoinLeft = 0x1;
    static constexpr UINT kJoinRight = 0x10;
    static constexpr UINT kJoinTop = 0x100;
    static constexpr UINT kJoinBottom = 0x1000;
    static constexpr COLORREF kBackground = 0xDCB196;

    // The border's elements, in the order of their sizes.
    enum Element { kTop, kBottom, kLeft, kRight, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kElementCount };
    static const char* const kElementNames[kElementCount];

    // The element sizes come from the skin; an element it lacks measures 0 x 0.
    CFrameCustomWnd();
    // With the sizes given (in Element order).
    explicit CFrameCustomWnd(const SIZE (&sizes)[kElementCount]);
    virtual ~CFrameCustomWnd();
    CFrameCustomWnd(const CFrameCustomWnd&) = delete;
    CFrameCustomWnd& operator=(const CFrameCustomWnd&) = delete;

    // Appends a bound; answers its index.
    int AddBound(const RECT* rc, UINT joined, const SkinBoundParts* parts);
    // Moves a bound and, when parts are given, its neighbours; its joined sides stay.
    void SetBound(int index, const RECT* rc, const SkinBoundParts* parts);
    int GetBoundCount() const { return int(m_bounds.size()); }
    const SkinBound& GetBound(int index) const { return *m_bounds[size_t(index)]; }

    // Paints the background of rcClient and every bound's border, off screen, then copies the
    // result to (0, 0) of pDC.
    void DrawFrame(const RECT* rcClient, CDC* pDC);
    void FillBackground(CDC* pDC, const RECT* rc);

protected:
    // Draws an element at (x, y), cut to cx x cy (0: its own size).
    virtual void DrawPiece(CDC* pDC, Element element, int x, int y, int cx, int cy);

private:
    struct Tiled {
        int whole, rest;
    };
    void LoadSizes();
    // Tiles an element along a horizontal or vertical run of `length` pixels from (x, y).
    Tiled Tile(CDC* pDC, Element element, bool horizontal, int x, int y, int length);
    void DrawBound(CDC* pDC, const SkinBound& b);
    void LeftJunction(CDC* pDC, const RECT& r, const RECT& p);
    void RightJunction(CDC* pDC, const RECT& r, const RECT& p);

    SIZE m_size[kElementCount];
    int m_dy = 0;  // how far the top-left corner reaches above the top edge piece
    int m_dx = 0;  // how far it reaches left of the left edge piece
    std::vector<std::unique_ptr<SkinBound>> m_bounds;
};
