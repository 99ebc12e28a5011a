// Every drawing call takes logical coordinates: drawn under a mapping (window and viewport
// origins, with and without scaling) it must give the same pixels as the unmapped call at the
// mapped coordinates. Only a region selected as the clip stays in device units.
#include "tests/platform/gdi/canvas.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"

namespace {

using kovanta::test::Canvas;

// device = (logical - window origin) x scale + viewport origin
struct Mapping {
    const char* name;
    // Logical point that lands on viewportOrg, since the conversion subtracts it before scaling.
    POINT windowOrg;
    // Added after scaling, so it is in device pixels and never multiplied by scale.
    POINT viewportOrg;
    // One whole-number factor for both axes. At 1 the test leaves the DC in its default mapping
    // mode; any other value makes it set up MM_ANISOTROPIC.
    int scale;
};

// Coordinates as a case writes them: unchanged for the mapped run, mapped by hand for the
// reference run.
struct Coords {
    // The defaults are the identity, so Coords{} hands over the raw logical numbers and leaves the
    // conversion to the DC under test.
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    int scale = 1;
    // Under the scaled mapping, window origin (2, 1), viewport origin (3, 4) and scale 2, X(3) is
    // (3 - 2) * 2 + 3 = 5 and Y(5) is (5 - 1) * 2 + 4 = 12.
    int X(int x) const { return (x - windowOrg.x) * scale + viewportOrg.x; }
    int Y(int y) const { return (y - windowOrg.y) * scale + viewportOrg.y; }
    // Widths, heights and border sizes scale but take no origin; sent through X or Y they would
    // shift as positions do.
    int L(int length) const { return length * scale; }
    // Both corners are mapped as points, so right and bottom stay exclusive: R(3, 5, 17, 12) under
    // the scaled mapping is (5, 12, 33, 26).
    RECT R(int l, int t, int r, int b) const { return RECT{X(l), Y(t), X(r), Y(b)}; }
    POINT P(int x, int y) const { return POINT{X(x), Y(y)}; }
};

// One drawing call, run on a mapped DC with identity Coords and on an unmapped DC with the
// mapping's Coords. A coordinate that bypasses c makes the two runs differ, unless it is meant to
// be in device units.
struct Case {
    const char* name;
    // Whether the call's result under a scaling mapping equals the unmapped call at scaled
    // coordinates (text and unstretched transfers are compared under translation only).
    bool scales;
    // Runs once per canvas. It selects the old object back where it selected a brush, because the
    // brushes are shared by all the cases.
    std::function<void(HDC, const Coords&)> draw;
};

// An L-shaped region of rectangles (it maps exactly under any whole-number scale).
HRGN LRegion(const Coords& c) {
    // A bar 16 wide and 6 high over a leg 6 wide and 12 high; they meet at y = 10 without
    // overlapping.
    HRGN a = CreateRectRgn(c.X(4), c.Y(4), c.X(20), c.Y(10));
    HRGN b = CreateRectRgn(c.X(4), c.Y(10), c.X(10), c.Y(22));
    // The destination may also be a source, so a becomes the union and only b is deleted here. The
    // caller owns the returned region.
    CombineRgn(a, a, b, RGN_OR);
    DeleteObject(b);
    return a;
}

// Lends an L-shaped region to use and deletes it afterwards, so use must neither keep nor delete
// the handle.
void WithRegion(const Coords& c, const std::function<void(HRGN)>& use) {
    HRGN region = LRegion(c);
    use(region);
    DeleteObject(region);
}

// A 4 x 4 picture of four colours, 32 bits per pixel, top-down.
struct Picture {
    BITMAPINFO info{};
    std::vector<DWORD> bits;
    Picture() {
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = 4;
        // The negative height is what makes the rows top-down; a positive one would turn the
        // picture upside down.
        info.bmiHeader.biHeight = -4;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        // Each 2 x 2 quadrant gets its own colour: red and green above, blue and olive below. A
        // flipped, swapped or wrongly stretched transfer therefore changes the pixels.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                bits.push_back(y < 2 ? (x < 2 ? 0xFF0000u : 0x00FF00u)
                                     : (x < 2 ? 0x0000FFu : 0x808000u));
    }
};

// A memory DC holding the picture, for the block transfers.
struct Source {
    CDC dc;
    CBitmap bitmap;
    explicit Source(HDC like) {
        CDC* screen = CDC::FromHandle(like);
        dc.CreateCompatibleDC(screen);
        // Compatible with the DC being drawn on, not with the new memory DC: that one would yield
        // a monochrome bitmap and lose the colours.
        bitmap.CreateCompatibleBitmap(screen, 4, 4);
        // The bitmap has to be selected before the picture is written, as SetDIBitsToDevice draws
        // into whatever the DC holds.
        dc.SelectObject(&bitmap);
        const Picture p;
        SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, p.bits.data(), &p.info, DIB_RGB_COLORS);
    }
};

// The lambdas copy the brush handles, not the brushes, so both must stay undeleted until the last
// case has run.
std::vector<Case> Cases(HBRUSH red, HBRUSH blue) {
    return {
        {"FillRect", true, [=](HDC dc, const Coords& c) {
             const RECT r = c.R(3, 5, 17, 12);
             FillRect(dc, &r, red);
         }},
        {"FrameRect", false, [=](HDC dc, const Coords& c) {
             // Compared under translation only: at scale 2 the unmapped call would still draw a
             // border one pixel wide, while the mapped border is two pixels wide. The next case
             // covers that.
             const RECT r = c.R(3, 5, 17, 12);
             FrameRect(dc, &r, blue);
         }},
        {"FrameRect, a border one logical unit wide", true, [=](HDC dc, const Coords& c) {
             // The same pixels as the region of the rectangle framed one unit wide.
             const RECT r = c.R(3, 5, 17, 12);
             // The mapped run gets scale 1 from Coords{} and so takes this branch under every
             // mapping; only the reference run of a scaling mapping takes the other.
             if (c.scale == 1) {
                 FrameRect(dc, &r, blue);
             } else {
                 HRGN region = CreateRectRgnIndirect(&r);
                 // The border width is a length: L(1) is 2 pixels at scale 2.
                 FrameRgn(dc, region, blue, c.L(1), c.L(1));
                 DeleteObject(region);
             }
         }},
        {"InvertRect", true, [=](HDC dc, const Coords& c) {
             const RECT r = c.R(3, 5, 17, 12);
             InvertRect(dc, &r);
         }},
        {"DrawFocusRect", false, [=](HDC dc, const Coords& c) {
             const RECT r = c.R(3, 5, 17, 12);
             DrawFocusRect(dc, &r);
         }},
        {"DrawEdge", false, [=](HDC dc, const Coords& c) {
             RECT r = c.R(3, 5, 17, 12);
             DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
         }},
        {"FillSolidRect", true, [=](HDC dc, const Coords& c) {
             // This call takes a width and a height rather than a second corner, hence L for the
             // last two numbers.
             CDC::FromHandle(dc)->FillSolidRect(c.X(2), c.Y(10), c.L(9), c.L(4), RGB(0, 120, 0));
         }},
        {"FillRgn", true, [=](HDC dc, const Coords& c) {
             WithRegion(c, [&](HRGN r) { FillRgn(dc, r, red); });
         }},
        {"FrameRgn", true, [=](HDC dc, const Coords& c) {
             // Side width and top height differ, so swapped axes would show; at scale 2 they
             // become 4 and 2.
             WithRegion(c, [&](HRGN r) { FrameRgn(dc, r, blue, c.L(2), c.L(1)); });
         }},
        {"PaintRgn", true, [=](HDC dc, const Coords& c) {
             // PaintRgn takes no brush argument and fills with the one selected in the DC.
             HGDIOBJ old = SelectObject(dc, red);
             WithRegion(c, [&](HRGN r) { PaintRgn(dc, r); });
             SelectObject(dc, old);
         }},
        {"InvertRgn", true, [=](HDC dc, const Coords& c) {
             WithRegion(c, [&](HRGN r) { InvertRgn(dc, r); });
         }},
        {"FillRgn of a round shape", false, [=](HDC dc, const Coords& c) {
             // The corner size 8 is not passed through L, which works only because this case is
             // skipped under a scaling mapping.
             HRGN r = CreateRoundRectRgn(c.X(3), c.Y(3), c.X(21), c.Y(15), 8, 8);
             FillRgn(dc, r, blue);
             DeleteObject(r);
         }},
        {"Rectangle", true, [=](HDC dc, const Coords& c) {
             HGDIOBJ old = SelectObject(dc, red);
             Rectangle(dc, c.X(3), c.Y(4), c.X(15), c.Y(11));
             SelectObject(dc, old);
         }},
        {"RoundRect", true, [=](HDC dc, const Coords& c) {
             // The corner ellipse is given as a width and a height, so it scales without an
             // origin.
             RoundRect(dc, c.X(3), c.Y(4), c.X(19), c.Y(14), c.L(6), c.L(6));
         }},
        {"Ellipse", true, [=](HDC dc, const Coords& c) {
             Ellipse(dc, c.X(3), c.Y(4), c.X(19), c.Y(14));
         }},
        {"Polygon", true, [=](HDC dc, const Coords& c) {
             const POINT p[] = {c.P(3, 3), c.P(18, 6), c.P(8, 16)};
             HGDIOBJ old = SelectObject(dc, blue);
             Polygon(dc, p, 3);
             SelectObject(dc, old);
         }},
        {"Polyline", true, [=](HDC dc, const Coords& c) {
             const POINT p[] = {c.P(2, 2), c.P(18, 9), c.P(5, 15)};
             Polyline(dc, p, 3);
         }},
        {"MoveTo and LineTo", true, [=](HDC dc, const Coords& c) {
             // The current position is a logical point too; LineTo starts from it, so both ends
             // have to go through the mapping.
             MoveToEx(dc, c.X(2), c.Y(14), nullptr);
             LineTo(dc, c.X(16), c.Y(3));
         }},
        {"SetPixel", true, [=](HDC dc, const Coords& c) {
             // One logical pixel is one device pixel at any scale.
             SetPixel(dc, c.X(7), c.Y(9), RGB(0, 0, 0));
         }},
        {"PatBlt", true, [=](HDC dc, const Coords& c) {
             HGDIOBJ old = SelectObject(dc, blue);
             PatBlt(dc, c.X(4), c.Y(2), c.L(8), c.L(6), PATCOPY);
             SelectObject(dc, old);
         }},
        {"BitBlt", false, [=](HDC dc, const Coords& c) {
             Source s(dc);
             // The size stays a plain 4 x 4, since the case runs only where the scale is 1.
             BitBlt(dc, c.X(6), c.Y(5), 4, 4, s.dc, 0, 0, SRCCOPY);
         }},
        {"StretchBlt", true, [=](HDC dc, const Coords& c) {
             Source s(dc);
             // Only the destination is mapped. The source DC has no mapping of its own, so its 4 x
             // 4 rectangle stays raw while the target grows to 16 x 16 at scale 2.
             StretchBlt(dc, c.X(6), c.Y(5), c.L(8), c.L(8), s.dc, 0, 0, 4, 4, SRCCOPY);
         }},
        {"SetDIBitsToDevice", false, [=](HDC dc, const Coords& c) {
             const Picture p;
             SetDIBitsToDevice(dc, c.X(5), c.Y(6), 4, 4, 0, 0, 0, 4, p.bits.data(), &p.info,
                               DIB_RGB_COLORS);
         }},
        {"StretchDIBits", true, [=](HDC dc, const Coords& c) {
             const Picture p;
             // The picture is stretched by 2 across and by 3 down, so mixing up the axes changes
             // the result.
             StretchDIBits(dc, c.X(5), c.Y(6), c.L(8), c.L(12), 0, 0, 4, 4, p.bits.data(),
                           &p.info, DIB_RGB_COLORS, SRCCOPY);
         }},
        {"TextOut", false, [=](HDC dc, const Coords& c) {
             TextOut(dc, c.X(2), c.Y(3), "Hg", 2);
         }},
        {"ExtTextOut", false, [=](HDC dc, const Coords& c) {
             const RECT r = c.R(2, 2, 12, 18);
             // The rectangle is both filled with the background and used to cut off the text, so
             // it must move together with the text position.
             ExtTextOut(dc, c.X(3), c.Y(3), ETO_OPAQUE | ETO_CLIPPED, &r, "Wy", 2, nullptr);
         }},
        {"DrawText", false, [=](HDC dc, const Coords& c) {
             RECT r = c.R(1, 2, 22, 20);
             DrawText(dc, "Ab", -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
         }},
        {"IntersectClipRect", true, [=](HDC dc, const Coords& c) {
             IntersectClipRect(dc, c.X(5), c.Y(5), c.X(12), c.Y(9));
             // Much larger than the clip, so the ink is the clip rectangle itself.
             const RECT all = c.R(-40, -40, 60, 60);
             FillRect(dc, &all, red);
         }},
        {"ExcludeClipRect", true, [=](HDC dc, const Coords& c) {
             ExcludeClipRect(dc, c.X(5), c.Y(5), c.X(12), c.Y(9));
             // Encloses the excluded 7 x 4 rectangle, which remains as a hole in the fill.
             const RECT all = c.R(0, 0, 20, 16);
             FillRect(dc, &all, red);
         }},
        {"A region selected as the clip stays in device units", true,
         [=](HDC dc, const Coords& c) {
             // Not passed through c on purpose: the clip is the same 20 x 8 pixels in both runs,
             // whatever the mapping.
             HRGN clip = CreateRectRgn(10, 12, 30, 20);
             SelectClipRgn(dc, clip);
             // The DC clips with its own copy, so the region can go before the fill.
             DeleteObject(clip);
             // Covers the clip's device rectangle under each mapping in the table; a smaller fill
             // could miss part of it once the origins move.
             const RECT all = c.R(-40, -40, 60, 60);
             FillRect(dc, &all, blue);
         }},
    };
}

// Each origin is tried alone before both together, which narrows down a failure. The last entry
// runs only the cases marked as scaling.
const Mapping kMappings[] = {
    {"viewport origin", {0, 0}, {7, 5}, 1},
    {"window origin", {6, -3}, {0, 0}, 1},
    {"both origins", {-4, 9}, {11, 2}, 1},
    {"scaled, with both origins", {2, 1}, {3, 4}, 2},
};

TEST(Mapping, EveryDrawingCallTakesLogicalCoordinates) {
    const HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    const std::vector<Case> cases = Cases(red, blue);
    for (const Mapping& m : kMappings) {
        for (const Case& c : cases) {
            if (m.scale != 1 && !c.scales) continue;
            SCOPED_TRACE(std::string(m.name) + ": " + c.name);
            // New canvases for every case, so a clip left behind by one draw can't affect the
            // next.
            Canvas mapped(56, 48), reference(56, 48);
            if (m.scale != 1) {
                // The mode has to be set first, because text mode keeps its extents at 1 and
                // ignores attempts to change them.
                mapped.dc().SetMapMode(MM_ANISOTROPIC);
                mapped.dc().SetWindowExt(1, 1);
                // The factor is viewport extent over window extent, here m.scale over 1.
                mapped.dc().SetViewportExt(m.scale, m.scale);
            }
            mapped.dc().SetWindowOrg(m.windowOrg);
            mapped.dc().SetViewportOrg(m.viewportOrg);
            // Here the DC does the conversion; in the next call Coords does it and the DC stays
            // unmapped.
            c.draw(mapped.hdc(), Coords{});
            c.draw(reference.hdc(), Coords{m.windowOrg, m.viewportOrg, m.scale});
            // The call drew something, and the same thing.
            ASSERT_NE(reference.Ink(), (RECT{0, 0, 0, 0}));
            // Compares whole images, as equal ink bounds could hide differences inside them.
            EXPECT_TRUE(mapped.image() == reference.image())
                << "mapped:\n" << mapped.Picture() << "reference:\n" << reference.Picture();
        }
    }
    // No draw runs after this point and the canvases are gone, so no DC still has a brush
    // selected.
    DeleteObject(red);
    DeleteObject(blue);
}

}  // namespace
