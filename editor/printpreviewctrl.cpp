/*
 * Draws a sheet of paper to scale with dimension lines and a thumbnail of the picture on it.
 * SetImage keeps the picture's size, resolution and a reduced copy; Update turns the settings and
 * layout into a page and a placement; OnPaint maps those stored results to the client area. The
 * placement is computed from the size SetImage stored, and SetImage neither places nor repaints.
 * After a new picture, Update therefore has to run before the drawing and the clipped flag match
 * it.
 */
#include "editor/printpreviewctrl.h"

#include <QLocale>
#include <algorithm>

#include "data/ids/pictavo.h"
#include "imaging/paint.h"
#include "imaging/resample.h"
#include "platform/core/strformat.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/printjob.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programsettings.h"

BEGIN_MESSAGE_MAP(CPrintPreviewCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr int kThumbnailSide = 400;
constexpr int kArrow = 6;
constexpr int kPageGap = 4;
constexpr COLORREF kLineColor = 0x808080;

// Expects a unit step along one axis: for (1, 0) the base lies 6 pixels left of the tip, 3 above
// and 3 below it. The fill and outline come from the brush and pen the caller has selected.
void Arrow(CDC& dc, POINT tip, int dx, int dy) {
    // A small filled head pointing along (dx, dy).
    const POINT head[3] = {tip, {tip.x - dx * kArrow - dy * kArrow / 2, tip.y - dy * kArrow - dx * kArrow / 2},
                           {tip.x - dx * kArrow + dy * kArrow / 2, tip.y - dy * kArrow + dx * kArrow / 2}};
    dc.Polygon(head, 3);
}

}  // namespace

CPrintPreviewCtrl::CPrintPreviewCtrl() = default;

CPrintPreviewCtrl::~CPrintPreviewCtrl() = default;

bool CPrintPreviewCtrl::UsesInches() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
}

void CPrintPreviewCtrl::SetImage(const kovanta::imaging::Bitmap& picture) {
    m_pictureWidth = picture.Width();
    m_pictureHeight = picture.Height();
    m_pictureXDpi = picture.xDpi;
    m_pictureYDpi = picture.yDpi;
    // Cleared before the test below, so an empty picture leaves no thumbnail of the last one and
    // OnPaint shows bare paper.
    m_thumbnail = kovanta::imaging::Bitmap();
    if (!picture.IsAllocated() || m_pictureWidth <= 0 || m_pictureHeight <= 0) return;
    // The cap at 1 keeps small pictures at their own size. A 1600 x 800 picture gets 0.25 and
    // becomes 400 x 200; for 1600 x 2 the height would truncate to 0, hence the floor of 1 below.
    const double factor = std::min(1.0, double(kThumbnailSide) / std::max(m_pictureWidth, m_pictureHeight));
    m_thumbnail = kovanta::imaging::Resize(picture, std::max(1, int(m_pictureWidth * factor)),
                                           std::max(1, int(m_pictureHeight * factor)),
                                           kovanta::imaging::kResizeSmooth);
}

void CPrintPreviewCtrl::Update(const kovanta::PrintSettings& settings,
                               const kovanta::editor::PrintLayout& layout) {
    m_page = kovanta::PageOf(settings);
    m_paperWidth = settings.paperWidth;
    m_paperHeight = settings.paperHeight;
    // The sides are exchanged for a sheet lying on its side: 2100 x 2970 is drawn and labelled as
    // 2970 x 2100.
    if (settings.orientation == DMORIENT_LANDSCAPE) std::swap(m_paperWidth, m_paperHeight);
    // Uses the full picture's size and resolution, not the thumbnail's, so that the clipped flag
    // holds for the print.
    m_placed = kovanta::editor::PlaceImageOnPage(m_page, m_pictureWidth, m_pictureHeight,
                                                 m_pictureXDpi, m_pictureYDpi, layout);
    // The placement is stored even without a window, so IsClipped can be asked before one exists.
    // No erase is needed because OnPaint fills the whole client area itself.
    if (m_hWnd) Invalidate(FALSE);
}

BOOL CPrintPreviewCtrl::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kBackground);
    return TRUE;
}

// Works from the outside in: the unit line and the labels are measured first, because the page
// gets only the room they leave. Both ways out put the old font back before the local one is
// destroyed.
void CPrintPreviewCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackground);
    CFontCustom font(LoadStr(IDS_DEFAULT_FACE).GetString());
    font.SetHeight(14);
    CFont* oldFont = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int textHeight = std::max<int>(tm.tmHeight, 1);
    dc.SetTextColor(0);
    dc.SetBkColor(kBackground);
    // Opaque text blanks the dimension line behind each label, so the labels must be drawn after
    // the lines.
    dc.SetBkMode(OPAQUE);

    // The unit at the bottom right.
    const bool inches = UsesInches();
    const std::string unit = LoadStrFilled(IDS_UNIT_FORMAT, LoadStr(inches ? IDS_UNIT_INCH : IDS_UNIT_MM_SHORT).StdString());
    const int unitBand = std::min<int>(textHeight * 3 / 2, client.Height());
    CRect unitRect(client.left, client.bottom - unitBand, client.right - 4, client.bottom);
    dc.DrawText(unit.c_str(), -1, &unitRect, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);

    // An inch is 254 tenths of a millimetre: 2100 reads 210.0 in millimetres and 8.3 in inches.
    const auto sizeText = [&](int tenths) {
        return kovanta::StrFormat("%.1f", inches ? tenths / 254.0 : tenths * 0.1);
    };
    const std::string widthText = sizeText(m_paperWidth), heightText = sizeText(m_paperHeight);
    const int heightTextWidth = dc.GetTextExtent(heightText.c_str(), int(heightText.size())).cx;
    // The page: what is left beside and above the dimension lines, less a gap on each side.
    // The height's text stands left of its line, the line left of the page.
    CRect area(client.left + heightTextWidth + 2 * kArrow + 2 * kPageGap, client.top + textHeight + kPageGap,
               client.right - kPageGap, client.bottom - unitBand - kPageGap);
    // Guards the divisions by the paper's sides below: they are 0 until Update has run, and a
    // small window can leave no area.
    if (m_paperWidth <= 0 || m_paperHeight <= 0 || area.Width() <= 0 || area.Height() <= 0) {
        dc.SelectObject(oldFont);
        return;
    }
    // Truncating to a whole percent keeps the page inside the area: 2100 x 2970 in 300 x 400 gives
    // min(14, 13) = 13, a page of 273 x 386 pixels.
    const int percent = std::max(1, std::min(area.Width() * 100 / m_paperWidth, area.Height() * 100 / m_paperHeight));
    const int pageW = std::max(1, m_paperWidth * percent / 100), pageH = std::max(1, m_paperHeight * percent / 100);
    const CRect page(area.left + (area.Width() - pageW) / 2, area.top + (area.Height() - pageH) / 2,
                     area.left + (area.Width() - pageW) / 2 + pageW, area.top + (area.Height() - pageH) / 2 + pageH);

    // Dimension lines with their sizes.
    CPen pen(PS_SOLID, 1, kLineColor);
    CBrush arrowBrush(kLineColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&arrowBrush);
    const int lineY = page.top - textHeight / 2 - 2;
    dc.MoveTo(page.left, lineY);
    dc.LineTo(page.right, lineY);
    Arrow(dc, POINT{page.left, lineY}, -1, 0);
    // The page's right edge is exclusive and LineTo leaves out its end point, so the tip sits on
    // the last pixel drawn.
    Arrow(dc, POINT{page.right - 1, lineY}, 1, 0);
    const int lineX = page.left - kArrow - 2;
    dc.MoveTo(lineX, page.top);
    dc.LineTo(lineX, page.bottom);
    Arrow(dc, POINT{lineX, page.top}, 0, -1);
    Arrow(dc, POINT{lineX, page.bottom - 1}, 0, 1);
    CRect widthRect(page.left, lineY - textHeight / 2, page.right, lineY + textHeight / 2 + 1);
    const CSize widthExtent = dc.GetTextExtent(widthText.c_str(), int(widthText.size()));
    widthRect.left = page.CenterPoint().x - widthExtent.cx / 2 - 2;
    widthRect.right = widthRect.left + widthExtent.cx + 4;
    dc.DrawText(widthText.c_str(), -1, &widthRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    CRect heightRect(lineX - heightTextWidth - kPageGap, page.CenterPoint().y - textHeight / 2, lineX - 1,
                     page.CenterPoint().y + textHeight / 2 + 1);
    dc.DrawText(heightText.c_str(), -1, &heightRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The old brush and pen go back before the local ones are destroyed, since GDI does not delete
    // an object that is still selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    // The paper, and the picture where the printer puts it.
    dc.FillSolidRect(&page, 0xFFFFFF);
    CBrush frame(kLineColor);
    dc.FrameRect(&page, &frame);
    if (m_thumbnail.IsAllocated() && m_page.paperWidth > 0 && m_page.paperHeight > 0) {
        // Placement counts from the printable area's corner, so its offset on the paper is added
        // first. With an offset of 100, a paper width of 5000 and a page drawn 250 wide, x = 900
        // lands 50 pixels in. The wide type holds the product even for a side of 1 << 30.
        const auto mapX = [&](long long x) {
            return LONG(page.left + (x + m_page.printableLeft) * pageW / m_page.paperWidth);
        };
        const auto mapY = [&](long long y) {
            return LONG(page.top + (y + m_page.printableTop) * pageH / m_page.paperHeight);
        };
        const RECT shown{mapX(m_placed.rect.left), mapY(m_placed.rect.top), mapX(m_placed.rect.right),
                         mapY(m_placed.rect.bottom)};
        const RECT inner{page.left + 1, page.top + 1, page.right - 1, page.bottom - 1};
        kovanta::imaging::PaintBitmap(dc, m_thumbnail, shown, &inner);
    }
    dc.SelectObject(oldFont);
}
