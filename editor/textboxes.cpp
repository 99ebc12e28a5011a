/*
 * Measures, places and paints text boxes at any scale, and carries them through a resize or a
 * crop. TextBoxRect and DrawTextBox share the same font, measuring and placing steps, so a box is
 * cropped by the same rule that paints it. BurnTextBoxes is that drawing at scale 1. The resize
 * and crop functions return new lists and leave their input as it was.
 */
#include "editor/textboxes.h"

#include <algorithm>
#include <cmath>

#include "editor/zoomsteps.h"
#include "imaging/paint.h"
#include "imaging/process.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "uikit/base/textdraw.h"

namespace kovanta::editor {
namespace {

constexpr int kSepiaHue = 40;
constexpr int kSepiaSaturation = 76;

// The box's size measured in `dc`, which has the box's font selected: the widest line and the
// height of all lines, as the aligned drawing lays them out.
SIZE MeasureBox(CDC& dc, const TextItem& item) {
    const int align = std::clamp(item.alignment, int(kTextAlignLeft), int(kTextAlignJustify));
    RECT calc{0, 0, 0, 0};
    // Justified text is measured as left-aligned. Without DT_WORDBREAK lines end only at breaks in
    // the text, so the longest one sets the width.
    const UINT format = DT_CALCRECT | DT_NOCLIP |
                        (align == kTextAlignCenter ? DT_CENTER
                                                   : align == kTextAlignRight ? DT_RIGHT : DT_LEFT);
    dc.DrawText(item.text.GetString(), -1, &calc, format);
    return SIZE{calc.right - calc.left, calc.bottom - calc.top};
}

RECT PlaceBox(const TextItem& item, SIZE size, double scale, POINT origin) {
    // Only the position is scaled here, as the size was already measured in the scaled font.
    // Truncation goes toward zero: -3 at scale 0.5 gives -1.
    const LONG left = origin.x + LONG(std::trunc(item.position.x * scale));
    const LONG top = origin.y + LONG(std::trunc(item.position.y * scale));
    return RECT{left, top, left + size.cx, top + size.cy};
}

}  // namespace

COLORREF ToneColour(COLORREF colour, int tone) {
    if (tone == 1) {
        // The weights add up to 1, so greys keep their level but for truncation; pure red gives
        // 76.245, hence 76.
        const int level = int(0.587 * GetGValue(colour) + 0.114 * GetBValue(colour) +
                              0.299 * GetRValue(colour)) &
                          0xFF;
        return RGB(level, level, level);
    }
    if (tone == 2) {
        kovanta::imaging::Hsv hsv = kovanta::imaging::RgbToHsv(colour);
        hsv.hue = kSepiaHue;
        hsv.saturation = kSepiaSaturation;
        return kovanta::imaging::HsvToRgb(hsv);
    }
    return colour;
}

void FillToneSwatches(COLORREF grey[11], COLORREF sepia[11]) {
    for (int i = 0; i <= 10; ++i) {
        // The last step would be 256, which does not fit a colour byte, so it is capped at 255.
        const int level = std::min(i * 256 / 10, 255);
        grey[i] = RGB(level, level, level);
        sepia[i] = kovanta::imaging::HsvToRgb({kSepiaHue, kSepiaSaturation, level});
    }
}

LOGFONT TextBoxFont(const TextItem& item, double scale) {
    LOGFONT font = TextItemFont(item, kScreenDpi);
    const int height = RoundHalfAway(font.lfHeight * scale);
    // GDI reads a height of 0 as its default size, so a tiny scale must not reach it: -12 at 0.02
    // rounds to 0 and becomes -1. The sign is kept because negative heights measure the character
    // and positive ones the cell.
    font.lfHeight = height != 0 ? height : (font.lfHeight < 0 ? -1 : 1);
    font.lfWidth = 0;
    return font;
}

RECT TextBoxRect(const TextItem& item, double scale, POINT origin) {
    CDC dc;
    dc.Attach(kovanta::CreateScreenDC());
    const LOGFONT logFont = TextBoxFont(item, scale);
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* old = dc.SelectObject(&font);
    const SIZE size = MeasureBox(dc, item);
    dc.SelectObject(old);
    return PlaceBox(item, size, scale, origin);
}

RECT DrawTextBox(CDC& dc, const TextItem& item, int tone, double scale, POINT origin,
                 const RECT& clip) {
    // Saves the clip region, colours and background mode changed below, so that one box's clip
    // does not cut the next.
    const int saved = dc.SaveDC();
    const LOGFONT logFont = TextBoxFont(item, scale);
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* old = dc.SelectObject(&font);
    const RECT box = PlaceBox(item, MeasureBox(dc, item), scale, origin);
    RECT visible;
    // A box wholly outside the clip draws nothing, but its rectangle is still returned.
    if (IntersectRect(&visible, &box, &clip)) {
        dc.IntersectClipRect(&visible);
        if (!item.transparent) dc.FillSolidRect(&box, ToneColour(item.backColor, tone));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(ToneColour(item.textColor, tone));
        // DrawTextAligned takes no context argument, so the target is set around the call and the
        // former one put back for whoever set it.
        CDC* previous = GetTextDrawDC();
        SetTextDrawDC(&dc);
        DrawTextAligned(item.text.GetString(), &box,
                        std::clamp(item.alignment, int(kTextAlignLeft), int(kTextAlignJustify)));
        SetTextDrawDC(previous);
    }
    dc.SelectObject(old);
    dc.RestoreDC(saved);
    return box;
}

void BurnTextBoxes(kovanta::imaging::Bitmap& bitmap, const std::vector<TextItem>& items, int tone) {
    if (items.empty()) return;
    kovanta::imaging::BitmapDC target(bitmap);
    CDC* dc = target.GetDC();
    const RECT whole{0, 0, bitmap.Width(), bitmap.Height()};
    for (const TextItem& item : items) DrawTextBox(*dc, item, tone, 1.0, POINT{0, 0}, whole);
    target.Release();
}

std::vector<TextItem> ScaleTextBoxes(const std::vector<TextItem>& items, int fromWidth,
                                     int fromHeight, int toWidth, int toHeight) {
    std::vector<TextItem> scaled = items;
    // There is no ratio to an empty old size, so the boxes come back unchanged.
    if (fromWidth <= 0 || fromHeight <= 0) return scaled;
    const double kx = double(toWidth) / fromWidth, ky = double(toHeight) / fromHeight;
    for (TextItem& item : scaled) {
        item.position.x = LONG(std::lround(item.position.x * kx));
        item.position.y = LONG(std::lround(item.position.y * ky));
        // The size follows the height alone: 20 points on a picture reduced from 1000 to 300 rows
        // become 6. The font height is then derived from it to keep both in step.
        item.size = std::max(1, int(std::lround(item.size * ky)));
        item.font.lfHeight = kovanta::TextCharHeight(item.size, kovanta::kScreenDpi);
        item.font.lfWidth = 0;
    }
    return scaled;
}

std::vector<TextItem> CropTextBoxes(const std::vector<TextItem>& items, const RECT& crop) {
    std::vector<TextItem> kept;
    for (const TextItem& item : items) {
        // Scale 1 at origin (0, 0) gives the box in image pixels, the units of the crop. A box
        // that only touches the crop's edge shares no pixel with it and is dropped.
        const RECT box = TextBoxRect(item, 1.0, POINT{0, 0});
        RECT meet;
        if (!IntersectRect(&meet, &box, &crop)) continue;
        TextItem moved = item;
        // May go negative: a box at x = 10 under a crop starting at 30 moves to -20, which keeps
        // its visible part in place.
        moved.position.x -= crop.left;
        moved.position.y -= crop.top;
        kept.push_back(moved);
    }
    return kept;
}

}  // namespace kovanta::editor
