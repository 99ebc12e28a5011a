// How a cell draws itself: on an album page (its reduced-size bitmap, its text box and a state
// frame), on a printer page (its image at the printed size and its text box) and as an entry of
// the browser's thumbnail list. Every function draws into the device
// context it is given at the scale it is given, so the same code serves the screen at any zoom
// and any other device.
#include "album/imageitem.h"

#include "album/albumstrings.h"
#include "album/cellcodec.h"
#include "album/layout.h"
#include "album/leadexception.h"
#include "album/numbertext.h"
#include "album/thumbnailsource.h"
#include "imaging/error.h"
#include "imaging/paint.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/textdraw.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace imaging = kovanta::imaging;
using kovanta::TruncToInt;

namespace {

constexpr COLORREF kCellBackground = 0xFFFFFF;
constexpr COLORREF kImageBackground = 0xFFF0DF;
constexpr COLORREF kPlaceholderImageBackground = 0xF0F0F0;
constexpr COLORREF kTextBoxBackground = 0xDBDBDB;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kErrorText = 0x0000FF;

void FrameSolid(CDC* dc, const RECT& rect, COLORREF colour) {
    CBrush brush(colour);
    dc->FrameRect(&rect, &brush);
}

// The device rectangle of a layout rectangle on a page whose paper starts at origin.
RECT Scaled(int x, int y, const RECT& layout, double sx, double sy) {
    return CImageItem::ScaleRect(POINT{x, y}, layout, sx, sy);
}

}  // namespace

CImageItem::StateColors CImageItem::GetStateColors(UINT flags) {
    // Indexed by SEL (1), FOC (2) and INACT (4).
    static const StateColors kColors[8] = {
        {0xFFFFFF, 0x000000},  // none
        {0xC56A31, 0x636363},  // SEL
        {0xC56A31, 0x000000},  // FOC
        {0xC56A31, 0xFFFFFF},  // SEL, FOC
        {0xFFFFFF, 0x636363},  // INACT
        {0xFFFFFF, 0x000000},  // SEL, INACT
        {0xD8E9EC, 0x636363},  // FOC, INACT
        {0xC56A31, 0x000000},  // SEL, FOC, INACT
    };
    const int index = ((flags & ST_SEL) ? 1 : 0) | ((flags & ST_FOC) ? 2 : 0) |
                      ((flags & ST_INACT) ? 4 : 0);
    return kColors[index];
}

void CImageItem::DrawOnScreen(CDC* dc, int x, int y, double sx, double sy, UINT flags) {
    DrawCell(dc, x, y, sx, sy, flags, false);
}

void CImageItem::DrawFailedOnScreen(CDC* dc, int x, int y, double sx, double sy, UINT flags) {
    DrawCell(dc, x, y, sx, sy, flags, true);
}

void CImageItem::DrawCell(CDC* dc, int x, int y, double sx, double sy, UINT flags,
                          bool imageFailed) {
    RECT place, image, text;
    COLORREF textColor;
    {
        std::lock_guard<std::mutex> guard(lock_);
        scaleX_ = sx;
        place = place_;
        image = image_;
        text = text_;
        textColor = textColor_;
    }
    const StateColors colors = GetStateColors(flags);
    const RECT device = Scaled(x, y, place, sx, sy);
    SetFrameRect(device.left, device.top, device.right, device.bottom);
    dc->FillSolidRect(&device, kCellBackground);
    if (flags & ST_HASIMG) DrawThumbnailCell(dc, Scaled(x, y, image, sx, sy), imageFailed);
    if (flags & ST_HASTXT) DrawCellText(dc, Scaled(x, y, text, sx, sy), textColor ^ colors.textMask);
    // Two one-pixel frames in the state's colour.
    CRect frame(device);
    FrameSolid(dc, frame, colors.frame);
    frame.DeflateRect(1, 1);
    FrameSolid(dc, frame, colors.frame);
    SetState(ST_REFRESH, 0);
}

void CImageItem::DrawThumbnailCell(CDC* dc, RECT rect, bool imageFailed) {
    InflateRect(&rect, -2, -2);
    dc->FillSolidRect(&rect, TestState(ST_EMPTY) ? kPlaceholderImageBackground : kImageBackground);
    if (GetLoadState() == LS_NO_FILE) {
        DrawStateText(dc, rect, IDS_CELL_NO_FILE);
        return;
    }
    if (!imageFailed) PaintThumbnail(dc, rect);
    FrameSolid(dc, rect, kBlack);
    if (imageFailed || GetResult() != 1) DrawStateText(dc, rect, IDS_CELL_LOAD_ERROR);
}

void CImageItem::PaintThumbnail(CDC* dc, const RECT& rect) {
    if (GetResult() != 1) return;
    // On a high-density screen the bitmap is asked for in the screen's own pixels, so that the
    // picture stays sharp. Loads at once and may throw, or hands the load to a worker and draws
    // what is here.
    const int ratio =
        dc->GetDeviceCaps(TECHNOLOGY) == DT_RASDISPLAY ? kovanta::DisplayPixelRatio() : 1;
    const RECT wanted{0, 0, (rect.right - rect.left) * ratio, (rect.bottom - rect.top) * ratio};
    kovanta::CThumbnailSource::Current().Ensure(*this, wanted);
    RECT fit;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (result_ != 1 || !infoRead_) return;
        fit = FitLocked(rect);
    }
    PaintBitmapClipped(dc, fit, rect);
}

void CImageItem::PaintBitmapClipped(CDC* dc, const RECT& fit, const RECT& clip) {
    // No bitmap yet: its load is on its way, and the cell is drawn again when it arrives.
    const std::shared_ptr<const imaging::Bitmap> bitmap = GetBitmap();
    if (!bitmap) return;
    try {
        imaging::PaintBitmap(*dc, *bitmap, fit, &clip);
    } catch (const imaging::ImagingError& error) {
        // Kept like a failed load, so that the cell shows its error state from now on instead
        // of failing at every paint.
        {
            std::lock_guard<std::mutex> guard(lock_);
            result_ = error.Code();
        }
        throw CLeadException(error.Code());
    }
}

void CImageItem::DrawStateText(CDC* dc, const RECT& rect, UINT id) {
    const std::string text = kovanta::AlbumString(id);
    LOGFONT logFont = {};
    logFont.lfHeight = (rect.bottom - rect.top) / 8;
    logFont.lfWeight = 400;
    logFont.lfCharSet = 1;
    const std::string face = kovanta::AlbumString(IDS_CELL_TEXT_FACE);
    kovanta::CopyFaceName(logFont.lfFaceName, face.empty() ? "Arial" : face.c_str());
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColor = dc->SetTextColor(id == IDS_CELL_LOAD_ERROR ? kErrorText : kBlack);
    DrawTextBox(dc, rect, text, 1, TRUE);
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
}

LOGFONT CImageItem::TextBoxFont() const {
    std::lock_guard<std::mutex> guard(lock_);
    LOGFONT font = font_;
    // The stored height is in pixels of a 96 dpi screen (as the text box dialog sets it): scaled
    // to the page's device pixels per inch, never below 4 pixels. A negative height (a character
    // height) keeps its sign.
    constexpr double kStoredDpi = 96.0;
    const double devicePerInch = scaleX_ * kLayoutUnitsPerInch;
    const int size = TruncToInt(std::abs(double(font.lfHeight)) * devicePerInch / kStoredDpi);
    const int height = size < 4 ? 4 : size;
    font.lfHeight = font.lfHeight < 0 ? -height : height;
    font.lfCharSet = 1;
    return font;
}

void CImageItem::DrawCellText(CDC* dc, RECT rect, COLORREF textColor) {
    InflateRect(&rect, -2, -2);
    dc->FillSolidRect(&rect, kTextBoxBackground);
    FrameSolid(dc, rect, kBlack);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const LOGFONT logFont = TextBoxFont();
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColor = dc->SetTextColor(textColor);
    DrawTextBox(dc, rect, GetDescription(), GetTextHAlign(), FALSE);
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

void CImageItem::DrawTextBox(CDC* dc, RECT rect, const std::string& text, int align, BOOL wrap) {
    InflateRect(&rect, -2, -2);
    if (wrap) {
        const UINT format = UINT(align) | DT_EXPANDTABS | DT_NOPREFIX | DT_WORDBREAK |
                            DT_MODIFYSTRING;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        RECT measured = rect;
        dc->DrawText(buffer.data(), -1, &measured, format | DT_CALCRECT);
        const int needed = measured.bottom - measured.top;
        const int room = rect.bottom - rect.top;
        if (needed < room) OffsetRect(&rect, 0, (room - needed) / 2);
        dc->DrawText(buffer.data(), -1, &rect, format);
        return;
    }
    DrawTextBlockCentred(dc, rect, text.c_str(), align);
}

void CImageItem::PaintThumbnailList(CDC* dc, const RECT& rect) {
    const imaging::FileInfo info = GetFileInfo();
    if (GetResult() != 1) {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        DrawStateText(dc, rect, IDS_CELL_LOAD_ERROR);
        dc->SetBkMode(oldMode);
        return;
    }
    // The browser loads its thumbnails on its own job thread; this finds them loaded.
    const RECT fit = FitImageRect(info.width, info.height, rect);
    EnsureThumbnail(fit.right - fit.left, fit.bottom - fit.top);
    if (GetResult() != 1 || !GetBitmap()) return;
    PaintBitmapClipped(dc, fit, rect);
    dc->Draw3dRect(&fit, kBlack, 0xFFFFFF);
}

void CImageItem::Print(CDC* dc, int x, int y, double sx, double sy) {
    PrintCell(dc, x, y, sx, sy, false);
}

void CImageItem::PrintFailed(CDC* dc, int x, int y, double sx, double sy) {
    PrintCell(dc, x, y, sx, sy, true);
}

void CImageItem::PrintCell(CDC* dc, int x, int y, double sx, double sy, bool imageFailed) {
    RECT image, text;
    COLORREF textColor;
    {
        std::lock_guard<std::mutex> guard(lock_);
        scaleX_ = sx;
        image = image_;
        text = text_;
        textColor = textColor_;
    }
    const RECT imagePart = Scaled(x, y, image, sx, sy);
    if (!imageFailed) {
        DrawFullImage(dc, imagePart);
    } else if (!IsRectEmpty(&imagePart)) {
        dc->FillSolidRect(&imagePart, kCellBackground);
        FrameSolid(dc, imagePart, kBlack);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        DrawStateText(dc, imagePart, IDS_CELL_LOAD_ERROR);
        dc->SetBkMode(oldMode);
    }
    // On paper every cell that has a text rectangle prints its text box.
    const RECT textPart = Scaled(x, y, text, sx, sy);
    if (!IsRectEmpty(&textPart)) DrawCellText(dc, textPart, textColor);
}

void CImageItem::DrawFullImage(CDC* dc, const RECT& rect) {
    std::string path;
    int rotation = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        path = path_;
        rotation = rotation_;
    }
    if (path.empty()) return;
    CCellCodec& codec = CCellCodec::Current();
    imaging::FileInfo info;
    int result = codec.ReadInfo(path, info);
    if (result != 1) throw CLeadException(result);
    const bool quarterTurn = rotation % 180 != 0;
    const RECT fit = quarterTurn ? FitImageRect(info.height, info.width, rect)
                                 : FitImageRect(info.width, info.height, rect);
    // Decoded at the printed size (the decoder reduces while it reads where the format allows),
    // never larger than the file; the bitmap is turned after loading, so a quarter turn asks for
    // the sides swapped.
    int width = fit.right - fit.left, height = fit.bottom - fit.top;
    if (width <= 0 || height <= 0) return;
    if (quarterTurn) std::swap(width, height);
    imaging::Bitmap bitmap;
    result = codec.LoadThumbnail(path, width, height, nullptr, bitmap);
    if (result == 1 && rotation != 0) result = codec.Rotate(bitmap, (rotation % 360) * 100);
    if (result != 1) throw CLeadException(result);
    dc->FillSolidRect(&rect, kCellBackground);
    try {
        imaging::PaintBitmap(*dc, bitmap, fit, &rect);
    } catch (const imaging::ImagingError& error) {
        throw CLeadException(error.Code());
    }
}
