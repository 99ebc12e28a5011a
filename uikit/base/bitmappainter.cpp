/*
 * Draws a bitmap into a target device context, or turns it into a region, by way of temporary GDI
 * objects. A missing target, bitmap or argument makes a drawing call do nothing. The methods put
 * the former objects back before the temporaries go, because GDI allows a bitmap in one context at
 * a time and does not delete one that is still selected. DrawTransparent finishes its picture off
 * screen before the target changes; CreateRegion works on a pixel copy and needs no target.
 */
#include "uikit/base/bitmappainter.h"

#include <algorithm>

void CBitmapPainter::Tile(const CRect* rc) {
    if (!m_pDC || !m_pBitmap || !rc) return;
    CBrush pattern;
    if (!pattern.CreatePatternBrush(m_pBitmap)) return;
    // Pattern brushes tile from the context's brush origin, not from the rectangle; moving it to
    // the corner makes the first tile start whole there. It is put back below for later drawing.
    const CPoint oldOrigin = m_pDC->SetBrushOrg(rc->left, rc->top);
    CBrush* oldBrush = m_pDC->SelectObject(&pattern);
    m_pDC->PatBlt(rc->left, rc->top, rc->Width(), rc->Height(), PATCOPY);
    m_pDC->SelectObject(oldBrush);
    m_pDC->SetBrushOrg(oldOrigin);
}

void CBitmapPainter::Copy(const CRect* dst, const CPoint* src) {
    if (!m_pDC || !m_pBitmap || !dst || !src) return;
    CDC source;
    source.CreateCompatibleDC(m_pDC);
    CBitmap* old = source.SelectObject(m_pBitmap);
    m_pDC->BitBlt(dst->left, dst->top, dst->Width(), dst->Height(), &source, src->x, src->y,
                  SRCCOPY);
    source.SelectObject(old);
}

void CBitmapPainter::DrawTransparent(const CRect* dst, const CPoint* src, COLORREF key) {
    if (!m_pDC || !m_pBitmap || !dst || !src || dst->IsRectEmpty()) return;
    const int w = dst->Width(), h = dst->Height();
    CDC source, mask, work;
    source.CreateCompatibleDC(m_pDC);
    mask.CreateCompatibleDC(m_pDC);
    work.CreateCompatibleDC(m_pDC);
    CBitmap maskBitmap, workBitmap;
    // One bit per pixel, so that a blit from colour compares each pixel with the source's
    // background colour.
    maskBitmap.CreateBitmap(w, h, 1, 1, nullptr);
    // Made from the target context: a new memory context holds a 1 x 1 monochrome bitmap, and one
    // compatible with that would lose the colours.
    workBitmap.CreateCompatibleBitmap(m_pDC, w, h);
    CBitmap* oldSource = source.SelectObject(m_pBitmap);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    CBitmap* oldWork = work.SelectObject(&workBitmap);
    // The mask: 1 where the source has the key colour.
    source.SetBkColor(key);
    mask.BitBlt(0, 0, w, h, &source, src->x, src->y, SRCCOPY);
    // What stands behind: the background bitmap, else the target's own pixels.
    if (m_pBackground) {
        CDC background;
        background.CreateCompatibleDC(m_pDC);
        CBitmap* old = background.SelectObject(m_pBackground);
        work.BitBlt(0, 0, w, h, &background, dst->left, dst->top, SRCCOPY);
        background.SelectObject(old);
    } else {
        work.BitBlt(0, 0, w, h, m_pDC, dst->left, dst->top, SRCCOPY);
    }
    // Cut the opaque part out of the background (mask 0 becomes black), black out the key in
    // a copy of the source, and add the two.
    work.SetBkColor(RGB(255, 255, 255));
    work.SetTextColor(RGB(0, 0, 0));
    work.BitBlt(0, 0, w, h, &mask, 0, 0, SRCAND);
    CDC cut;
    cut.CreateCompatibleDC(m_pDC);
    CBitmap cutBitmap;
    cutBitmap.CreateCompatibleBitmap(m_pDC, w, h);
    CBitmap* oldCut = cut.SelectObject(&cutBitmap);
    cut.BitBlt(0, 0, w, h, &source, src->x, src->y, SRCCOPY);
    cut.SetBkColor(RGB(0, 0, 0));
    cut.SetTextColor(RGB(255, 255, 255));
    cut.BitBlt(0, 0, w, h, &mask, 0, 0, SRCAND);  // mask 1 (key) becomes black
    // At each pixel at least one of the two is black, so the exclusive-or just merges them: 0 xor
    // a colour is that colour.
    work.BitBlt(0, 0, w, h, &cut, 0, 0, SRCINVERT);
    m_pDC->BitBlt(dst->left, dst->top, w, h, &work, 0, 0, SRCCOPY);
    cut.SelectObject(oldCut);
    source.SelectObject(oldSource);
    mask.SelectObject(oldMask);
    work.SelectObject(oldWork);
}

HRGN CBitmapPainter::CreateRegion(COLORREF key, COLORREF tolerance) {
    if (!m_pBitmap || !m_pBitmap->m_hObject) return nullptr;
    BITMAP info{};
    if (!m_pBitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    const int w = info.bmWidth, h = info.bmHeight;
    // The pixels as a 32-bit top-down section.
    BITMAPINFO section{};
    section.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    section.bmiHeader.biWidth = w;
    // A negative height puts the top row first, and 32-bit rows need no padding, so row y starts
    // at pixel y * w.
    section.bmiHeader.biHeight = -h;
    section.bmiHeader.biPlanes = 1;
    section.bmiHeader.biBitCount = 32;
    section.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::CreateCompatibleDC(nullptr);
    HBITMAP copy = ::CreateDIBSection(screen, &section, DIB_RGB_COLORS, &bits, nullptr, 0);
    HRGN result = ::CreateRectRgn(0, 0, 0, 0);
    if (copy && bits) {
        HDC target = ::CreateCompatibleDC(nullptr), source = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldTarget = ::SelectObject(target, copy);
        HGDIOBJ oldSource = ::SelectObject(source, m_pBitmap->m_hObject);
        ::BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
        ::SelectObject(source, oldSource);
        ::SelectObject(target, oldTarget);
        ::DeleteDC(source);
        ::DeleteDC(target);
        // Both ends are inclusive and the sum is capped: key red 250 with tolerance 16 covers 250
        // to 255, key green 0 with 16 covers 0 to 16.
        auto low = [&](int shift) { return int((key >> shift) & 0xFF); };
        auto high = [&](int shift) {
            return std::min(255, low(shift) + int((tolerance >> shift) & 0xFF));
        };
        const int lr = low(0), lg = low(8), lb = low(16), hr = high(0), hg = high(8), hb = high(16);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(w);
            for (int x = 0; x < w;) {
                auto opaque = [&](int at) {
                    // Blue is the lowest byte of a section pixel, while in a COLORREF red is.
                    const int b = int(row[at] & 0xFF), g = int((row[at] >> 8) & 0xFF),
                              r = int((row[at] >> 16) & 0xFF);
                    return r < lr || r > hr || g < lg || g > hg || b < lb || b > hb;
                };
                if (!opaque(x)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < w && opaque(x)) ++x;
                // Right and bottom edges are exclusive: opaque pixels 2 to 4 of row 7 give the
                // rectangle 2, 7, 5, 8.
                HRGN run = ::CreateRectRgn(start, y, x, y + 1);
                ::CombineRgn(result, result, run, RGN_OR);
                ::DeleteObject(run);
            }
        }
    }
    if (copy) ::DeleteObject(copy);
    ::DeleteDC(screen);
    // The caller owns the handle. It is an empty region, not null, when no pixel is opaque or the
    // copy could not be made.
    return result;
}
