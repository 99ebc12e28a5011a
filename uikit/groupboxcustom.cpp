/*
 * Shapes a window into a frame line plus a caption box and paints those parts. RecalcRegions does
 * the work: it runs on creation, subclassing, resizing and a caption change, measures the caption
 * and leaves its regions in window coordinates. Draw only fills these, so a new size or caption
 * needs a rebuild before it shows, while a new colour needs just a repaint. The geometry helpers
 * depend on nothing but the sizes passed in.
 */
#include "uikit/groupboxcustom.h"

#include <string>

#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"

namespace {

// The caption's font: the default face, 16 pixels, bold.
constexpr LONG kFontHeight = 16;
constexpr LONG kFontWeight = 700;

}  // namespace

namespace kovanta {

namespace {

// The caption's left edge, its margin inside the box and the frame's top line.
constexpr int kCaptionLeft = 15;
constexpr int kCaptionMargin = 10;
constexpr int kFrameTop = 10;

}  // namespace

RECT GroupBoxOuterRect(int w, int h) {
    return RECT{0, kFrameTop, w, h - kFrameTop};
}

RECT GroupBoxInnerRect(int w, int h, int m) {
    // With w = 200, h = 100 and m = 1 the outer rectangle is (0, 10, 200, 90) and this one (1, 11,
    // 199, 89), so their difference is a line one pixel wide.
    return RECT{m, m + kFrameTop, w - m, h - kFrameTop - m};
}

RECT GroupBoxCaptionRect(int w, SIZE extent) {
    const int top = kFrameTop - extent.cy / 2, bottom = extent.cy / 2 + kFrameTop;
    // For w = 200 and a 60 x 16 caption, 60 + 10 < 170 holds and the box is (15, 2, 85, 18); a
    // caption 165 wide fails the test and its box ends at 185.
    if (extent.cx + kCaptionMargin < w - 2 * kCaptionLeft)
        return RECT{kCaptionLeft, top, extent.cx + kCaptionLeft + kCaptionMargin, bottom};
    return RECT{kCaptionLeft, top, w - kCaptionLeft, bottom};
}

}  // namespace kovanta

BEGIN_MESSAGE_MAP(CGroupBoxCustom, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_CREATE()
END_MESSAGE_MAP()

CGroupBoxCustom::CGroupBoxCustom(LPCSTR caption)
    : m_strCaption(caption ? caption : ""),
      m_crInner(GetSysColor(COLOR_BTNFACE)),
      m_crCaptionBk(GetSysColor(COLOR_BTNFACE)) {
    // Placeholders until the first build.
    m_rgnShape.CreateRectRgn(0, 0, 10, 10);
    m_rgnCaption.CreateRectRgn(0, 0, 10, 10);
}

CGroupBoxCustom::~CGroupBoxCustom() {
    DestroyWindow();
}

void CGroupBoxCustom::SetCaption(LPCSTR caption) {
    m_strCaption = caption ? caption : "";
    RecalcRegions();
}

void CGroupBoxCustom::PreSubclassWindow() {
    RecalcRegions();
    CWnd::PreSubclassWindow();
}

void CGroupBoxCustom::RecalcRegions() {
    // Without a window the caption is just stored; creation or subclassing builds the regions
    // later.
    if (!m_hWnd) return;
    CRect rc;
    GetWindowRect(&rc);
    const int w = rc.Width(), h = rc.Height(), m = m_nFrameWidth;
    if (!m_pFont) {
        m_pFont = std::make_unique<CFontCustom>();
        m_pFont->SetHeight(kFontHeight);
        m_pFont->SetWeight(kFontWeight);
    }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()), FALSE);
    m_bInitialised = TRUE;
    CDC* dc = GetDC();
    CFont* oldFont = dc ? dc->SelectObject(m_pFont.get()) : nullptr;

    const RECT outerRect = kovanta::GroupBoxOuterRect(w, h);
    const RECT innerRect = kovanta::GroupBoxInnerRect(w, h, m);
    CRgn outer;
    outer.Attach(::CreateRoundRectRgn(outerRect.left, outerRect.top, outerRect.right,
                                      outerRect.bottom, kCornerSize, kCornerSize));
    // Attach only takes over a handle, so the old region is freed first on each rebuild.
    m_rgnInner.DeleteObject();
    m_rgnInner.Attach(::CreateRoundRectRgn(innerRect.left, innerRect.top, innerRect.right,
                                           innerRect.bottom, kCornerSize, kCornerSize));
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(shape, outer, m_rgnInner, RGN_DIFF);
    // With an empty caption m_rgnCaption keeps its last box, but Draw returns before using it.
    if (!m_strCaption.IsEmpty()) {
        const SIZE extent = dc ? dc->GetTextExtent(std::string(m_strCaption.GetString())) : SIZE{0, 0};
        const RECT box = kovanta::GroupBoxCaptionRect(w, extent);
        HRGN caption = ::CreateRectRgnIndirect(&box);
        ::CombineRgn(shape, shape, caption, RGN_OR);
        m_rgnCaption.DeleteObject();
        m_rgnCaption.Attach(caption);
    }
    m_rgnShape.DeleteObject();
    // SetWindowRgn hands shape to the system, after which it may no longer be used here, so Draw
    // gets its own copy made beforehand.
    m_rgnShape.Attach(::CreateRectRgn(0, 0, 0, 0));
    ::CombineRgn(m_rgnShape, shape, nullptr, RGN_COPY);
    SetWindowRgn(shape, TRUE);  // the window owns it

    if (dc) {
        dc->SelectObject(oldFont);
        ReleaseDC(dc);
    }
}

void CGroupBoxCustom::Draw(CDC* dc) {
    CBrush frame;
    frame.CreateSolidBrush(m_crFrame);
    dc->FillRgn(&m_rgnShape, &frame);
    if (m_strCaption.IsEmpty()) return;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_crCaption);
    CBrush captionBk;
    captionBk.CreateSolidBrush(m_crCaptionBk);
    // The shape region includes the caption box, so the frame fill has already coloured it; the
    // caption's background has to come after that.
    dc->FillRgn(&m_rgnCaption, &captionBk);
    if (!m_bHollow) {
        CBrush inner;
        inner.CreateSolidBrush(m_crInner);
        dc->FillRgn(&m_rgnInner, &inner);
    }
    // The text starts 5 pixels in, half of the 10 by which the box is wider than a caption that
    // fits, which centres it.
    RECT box{};
    ::GetRgnBox(m_rgnCaption, &box);
    ::OffsetRect(&box, 5, 0);
    CFont* oldFont = m_pFont ? dc->SelectObject(m_pFont.get()) : nullptr;
    dc->DrawText(m_strCaption, -1, &box, 0);
    if (m_pFont) dc->SelectObject(oldFont);
}

void CGroupBoxCustom::OnPaint() {
    CPaintDC dc(this);
    if (m_bInitialised) Draw(&dc);
}

void CGroupBoxCustom::OnDestroy() {
    m_pFont.reset();
}

void CGroupBoxCustom::OnSize(UINT, int, int) {
    Default();
    RecalcRegions();
}

int CGroupBoxCustom::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    RecalcRegions();
    return 0;
}
