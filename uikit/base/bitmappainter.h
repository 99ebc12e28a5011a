// Drawing a bitmap into a device context: tiled, copied, with a key colour left out, or turned
// into the region of its pixels that are not the key colour.
#pragma once

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"

class CBitmapPainter {
public:
    // None of the three is owned; the background, when given, stands behind transparent
    // drawing instead of the target's own pixels.
    CBitmapPainter(CDC* target, CBitmap* source, CBitmap* background = nullptr)
        : m_pDC(target), m_pBitmap(source), m_pBackground(background) {}
    virtual ~CBitmapPainter() = default;

    // Fills rc with the source as a pattern starting at rc's top-left corner.
    void Tile(const CRect* rc);
    // Copies the source, from `src`, into dst.
    void Copy(const CRect* dst, const CPoint* src);
    // Copies the source, from `src`, into dst, leaving the pixels of colour `key` out.
    void DrawTransparent(const CRect* dst, const CPoint* src, COLORREF key);
    // The region of the source's pixels with any of red, green or blue outside key to
    // key + tolerance (each channel capped at 255); null without a source.
    HRGN CreateRegion(COLORREF key, COLORREF tolerance);

private:
    CDC* m_pDC;
    CBitmap* m_pBitmap;
    CBitmap* m_pBackground;
};
