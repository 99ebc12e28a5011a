/*
 * Paints the skinned dialogs' frame, caption, body and inner panel from named skin elements, and
 * supplies the geometry for the close button and the caption strip. DrawDialog and DrawResizable
 * compose the picture in a memory bitmap, back to front, and the Composer's destructor copies it
 * to the target in one step. Flat areas take their colour from an element's top-left pixel, edges
 * are tiled and captions are stretched. An element the skin lacks measures 0 x 0, and the helpers
 * then draw nothing for it.
 */
#include "uikit/dialogskin.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winmsg.h"
#include "platform/ui/wnd.h"
#include "uikit/base/skinmngr.h"
#include "uikit/spinrepeat.h"

namespace kovanta {

// Finds a skin element's colour by drawing it into a scratch bitmap and reading the top-left
// pixel. On failure *color is left untouched, so callers must test the result before using it.
bool SkinElementColor(CDC* reference, const char* name, COLORREF* color) {
    RECT r{};
    if (!g_skinMngr.GetElementRect(CString(name), &r)) return false;
    CDC scratch;
    if (!scratch.CreateCompatibleDC(reference)) return false;
    CBitmap bitmap;
    // A bitmap needs at least one pixel each way, so an element with an empty rectangle still gets
    // 1 x 1.
    if (!bitmap.CreateCompatibleBitmap(reference, std::max(1, int(r.right - r.left)),
                                       std::max(1, int(r.bottom - r.top))))
        return false;
    CBitmap* old = scratch.SelectObject(&bitmap);
    g_skinMngr.DrawElement(&scratch, CString(name), 0, 0);
    *color = scratch.GetPixel(0, 0);
    // The bitmap must leave the DC before both are destroyed, since GDI does not delete a selected
    // bitmap.
    scratch.SelectObject(old);
    return true;
}

}  // namespace kovanta

void NameSkinnedWindow(CWnd* window, const CDialogSkin& skin) {
    if (!window || !window->m_hWnd || skin.GetCaption().IsEmpty()) return;
    // Text that already matches is not set again, which spares the window a needless WM_SETTEXT.
    if (window->GetWindowText() != skin.GetCaption().StdString())
        window->SetWindowText(skin.GetCaption().GetString());
}

namespace {

struct Size {
    int w = 0;
    int h = 0;
};

Size ElementSize(const char* name) {
    RECT r{};
    if (!g_skinMngr.GetElementRect(CString(name), &r)) return {};
    return {int(r.right - r.left), int(r.bottom - r.top)};
}

bool Exists(const char* name) {
    return g_skinMngr.FindElement(CString(name)) >= 0;
}

// Copies a whole element stretched onto (x, y, w, h) through a scratch bitmap.
void StretchElement(CDC* pDC, const char* name, int x, int y, int w, int h) {
    const Size size = ElementSize(name);
    if (size.w <= 0 || size.h <= 0) return;
    CDC scratch;
    if (!scratch.CreateCompatibleDC(pDC)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, size.w, size.h)) return;
    CBitmap* old = scratch.SelectObject(&bitmap);
    g_skinMngr.DrawElement(&scratch, CString(name), 0, 0);
    pDC->StretchBlt(x, y, w, h, &scratch, 0, 0, size.w, size.h, SRCCOPY);
    scratch.SelectObject(old);
}

void Fill(CDC* pDC, int l, int t, int r, int b, COLORREF color) {
    const CRect rect(l, t, r, b);
    // A rectangle whose right or bottom does not exceed its left or top counts as empty, so sizes
    // that go negative in a very small window draw nothing.
    if (rect.IsRectEmpty()) return;
    pDC->FillSolidRect(&rect, color);
}

// The body: the rectangle in the colour of the background element's top-left pixel.
void FillBody(CDC* pDC, const CRect& rect) {
    COLORREF body = 0;
    if (kovanta::SkinElementColor(pDC, "IDB_DIALOG_BACKGROUND", &body))
        Fill(pDC, rect.left, rect.top, rect.right, rect.bottom, body);
}

// An edge run along x (horizontal) or y of the element, the last piece cut from its top-left.
void DrawRun(CDC* pDC, const char* name, bool horizontal, int fixed, int start, int length,
             int closingExtra = -1) {
    const Size size = ElementSize(name);
    // The tile length is the element's extent along the run; for a missing element it is 0 and
    // TileRun answers no pieces.
    const int tile = horizontal ? size.w : size.h;
    for (const CDialogSkin::Piece& p : CDialogSkin::TileRun(start, length, tile, closingExtra)) {
        if (horizontal)
            g_skinMngr.DrawElement(pDC, CString(name), p.offset, fixed, p.length, size.h);
        else
            g_skinMngr.DrawElement(pDC, CString(name), fixed, p.offset, size.w, p.length);
    }
}

// A memory bitmap of w x h compatible with the target, copied onto it at (0, 0) at the end.
class Composer {
public:
    // Any failed step leaves ok_ false. The drawing code must then stop, because dc has no usable
    // bitmap, and the destructor copies nothing.
    Composer(CDC* target, int w, int h) : target_(target), w_(w), h_(h) {
        if (w <= 0 || h <= 0 || !dc.CreateCompatibleDC(target)) return;
        if (!bitmap_.CreateCompatibleBitmap(target, w, h)) return;
        old_ = dc.SelectObject(&bitmap_);
        ok_ = true;
    }
    ~Composer() {
        if (!ok_) return;
        target_->BitBlt(0, 0, w_, h_, &dc, 0, 0, SRCCOPY);
        // bitmap_ is declared after dc and so is destroyed before it; it has to be deselected here
        // first.
        dc.SelectObject(old_);
    }
    bool ok() const { return ok_; }
    CDC dc;

private:
    CDC* target_;
    int w_, h_;
    CBitmap bitmap_;
    CBitmap* old_ = nullptr;
    bool ok_ = false;
};

}  // namespace

void CButtonStyle::Apply(CDialogSkin* skin, const CButtonStyle& style) {
    if (skin) skin->GetPanelStyle() = style;
}

CDialogSkin::CDialogSkin(LONG captionFontHeight) {
    m_captionFont.SetHeight(captionFontHeight);
    m_captionFont.SetWeight(700);
}

void CDialogSkin::SetCaptionHeight(int height) {
    m_captionHeight = std::max(height, kMinCaptionHeight);
}

// Centres the button in the caption of a window with the two-pixel frame that DrawDialog leaves.
// With off = 1 and width 300 it is (279, 3, 297, 21): 18 pixels square, with off pixels between it
// and the inner edge of the frame at the top and right.
CRect CDialogSkin::CloseButtonRect(int width, int captionHeight) {
    const int off = (captionHeight - kCloseSize) / 2;
    return CRect(width - off - 20, off + 2, width - off - 2, off + 20);
}

// The same 18-pixel square for a caption that starts at the window's corner, as DrawResizable
// paints it. With off = 1 and width 300 it is (281, 1, 299, 19).
CRect CDialogSkin::ResizableCloseButtonRect(int width, int captionHeight) {
    const int off = (captionHeight - kCloseSize) / 2;
    return CRect(width + 4 - off - 22, off, width + 4 - off - 4, off + 18);
}

LRESULT CDialogSkin::HitTestCaption(HWND dialog, LPARAM lParam) const {
    RECT window;
    ::GetWindowRect(dialog, &window);
    // The message carries screen coordinates, which are negative on a monitor left of or above the
    // primary one; these macros keep the sign, where LOWORD and HIWORD would lose it.
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return InCaptionStrip(window, GetCaptionHeight(), pt) ? HTCAPTION : 0;
}

bool CDialogSkin::InCaptionStrip(const CRect& windowRect, int captionHeight, POINT pt) {
    // The strip starts below the two-pixel frame. For a window top of 100 and a caption height of
    // 24 it holds rows 102 to 125, as PtInRect leaves out the bottom and right edges.
    const CRect strip(windowRect.left, windowRect.top + 2, windowRect.right,
                      windowRect.top + captionHeight + 2);
    return strip.PtInRect(pt) != FALSE;
}

bool CDialogSkin::IsCloseNotification(WPARAM wParam, LPARAM lParam, HWND closeButton) {
    // The null test keeps a notification with a zero lParam from matching a button that has not
    // been created.
    return LOWORD(wParam) == KIT_NOTIFY_ID && HIWORD(wParam) == KIT_NOTIFY_SPIN &&
           closeButton != nullptr && reinterpret_cast<HWND>(lParam) == closeButton;
}

// Splits a run into whole tiles and a shorter closing piece. Start 10, length 25 and tile 10 give
// (10, 10), (20, 10) and (30, 5) as offset and length. A closingExtra of 1 makes the last one (30,
// 6).
std::vector<CDialogSkin::Piece> CDialogSkin::TileRun(int start, int length, int tile,
                                                     int closingExtra) {
    std::vector<Piece> pieces;
    if (length <= 0 || tile <= 0) return pieces;
    const int count = length / tile;
    const int rest = length - count * tile;
    for (int i = 0; i < count; ++i) pieces.push_back({start + i * tile, tile});
    // A closingExtra of 0 or more adds the closing piece even when the tiles fit exactly: length
    // 20 with tile 10 and an extra of 1 ends in a piece one pixel long.
    if (closingExtra >= 0)
        pieces.push_back({start + count * tile, rest + closingExtra});
    else if (rest > 0)
        pieces.push_back({start + count * tile, rest});
    return pieces;
}

void CDialogSkin::DrawCaptionText(CDC* pDC, COLORREF background, const CRect& rect) {
    if (m_caption.IsEmpty()) return;
    // The font, text colour and background colour are put back afterwards, so m_captionFont does
    // not stay selected in the caller's DC.
    CFont* oldFont = pDC->SelectObject(&m_captionFont);
    const COLORREF oldBk = pDC->SetBkColor(background);
    const COLORREF oldText = pDC->SetTextColor(0xFFFFFF);
    CRect r = rect;
    pDC->DrawText(LPCSTR(m_caption), int(m_caption.GetLength()), &r, DT_VCENTER);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBk);
    pDC->SelectObject(oldFont);
}

void CDialogSkin::DrawFramedPanel(CDC* pDC, int W, int H) {
    const int C = m_captionHeight;
    COLORREF top = 0;
    if (kovanta::SkinElementColor(pDC, "IDB_DIALOG_BACKGROUND_TOP", &top))
        Fill(pDC, 10, C + 11, W - 20, H - C - 11, top);

    // The corner sizes set where the edge runs start and stop. A left edge with H 200, C 20 and
    // corners 8 high starts at 39, is 143 long and ends at 182, where the bottom-left corner
    // begins. A missing corner counts as 0, so the run reaches into its place.
    const Size tl = ElementSize("IDB_DIALOG_FRAME_TOP_LEFT");
    const Size bl = ElementSize("IDB_DIALOG_FRAME_BOTTOM_LEFT");
    const Size tr = ElementSize("IDB_DIALOG_FRAME_TOP_RIGHT");
    const Size br = ElementSize("IDB_DIALOG_FRAME_BOTTOM_RIGHT");
    g_skinMngr.DrawElement(pDC, CString("IDB_DIALOG_FRAME_TOP_LEFT"), 10, C + 11);
    g_skinMngr.DrawElement(pDC, CString("IDB_DIALOG_FRAME_BOTTOM_LEFT"), 9, H - bl.h - 10);
    g_skinMngr.DrawElement(pDC, CString("IDB_DIALOG_FRAME_TOP_RIGHT"), W - tr.w - 10, C + 11);
    g_skinMngr.DrawElement(pDC, CString("IDB_DIALOG_FRAME_BOTTOM_RIGHT"), W - br.w - 10,
                           H - br.h - 10);

    if (Exists("IDB_DIALOG_FRAME_LEFT"))
        DrawRun(pDC, "IDB_DIALOG_FRAME_LEFT", false, 10, C + 11 + tl.h, H - C - 21 - tl.h - bl.h);
    if (Exists("IDB_DIALOG_FRAME_RIGHT")) {
        const Size right = ElementSize("IDB_DIALOG_FRAME_RIGHT");
        DrawRun(pDC, "IDB_DIALOG_FRAME_RIGHT", false, W - right.w - 10, C + 11 + tr.h,
                H - C - 21 - tr.h - br.h);
    }
    if (Exists("IDB_DIALOG_FRAME_TOP"))
        DrawRun(pDC, "IDB_DIALOG_FRAME_TOP", true, C + 11, 10 + tl.w, W - 20 - tl.w - tr.w);
    if (Exists("IDB_DIALOG_FRAME_BOTTOM")) {
        const Size bottom = ElementSize("IDB_DIALOG_FRAME_BOTTOM");
        // Starting one pixel further left, the run closes with one pixel more and so ends
        // where the bottom-right corner begins.
        DrawRun(pDC, "IDB_DIALOG_FRAME_BOTTOM", true, H - bottom.h - 10, 9 + bl.w,
                W - 20 - bl.w - br.w, 1);
    }
}

void CDialogSkin::DrawPlainPanel(CDC* pDC) {
    const int C = m_captionHeight;
    const int m = int(m_panel.margin);
    CRect rect(m, C + m, m + int(m_panel.width), C + m + int(m_panel.height));
    // The border is what remains of this first fill around the second. With margin 8, C 20, size
    // 100 x 50 and border width 1, the outer rectangle is (8, 28, 108, 78) and the inner one (9,
    // 29, 107, 77). A border too wide for the panel leaves the inner one empty, and only the
    // border colour shows.
    Fill(pDC, rect.left, rect.top, rect.right, rect.bottom, m_panel.border);
    const int bw = int(m_panel.borderWidth);
    rect.DeflateRect(bw, bw);
    Fill(pDC, rect.left, rect.top, rect.right, rect.bottom, m_panel.fill);
}

void CDialogSkin::DrawDialog(CDC* pDC, int W, int H) {
    if (!pDC) return;
    Composer mem(pDC, W, H);
    if (!mem.ok()) return;
    CDC* dc = &mem.dc;
    const int C = m_captionHeight;
    // The order matters: the frame colour fills everything, and the body then leaves two pixels of
    // it showing at the sides and bottom. The caption and its line go over the top of the body,
    // and the panel comes last.
    Fill(dc, 0, 0, W, H, kFrameColor);
    FillBody(dc, CRect(2, C + 1, W - 2, H - 2));
    COLORREF captionColor = 0;
    // Without the caption element the caption text is left out too, as its background colour comes
    // from that element.
    if (kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION", &captionColor)) {
        StretchElement(dc, "IDB_DIALOG_CAPTION", 2, 2, W - 4, C);
        DrawCaptionText(dc, captionColor, CRect(7, 4, W - 22, C + 2));
    }
    StretchElement(dc, "IDB_DIALOG_CAPTION_LINE", 2, C + 2, W - 4, 1);
    if (m_panel.mode == 1) DrawFramedPanel(dc, W, H);
    if (m_panel.mode == 2) DrawPlainPanel(dc);
}

void CDialogSkin::DrawResizable(CDC* pDC, int W, int H) {
    if (!pDC) return;
    Composer mem(pDC, W, H);
    if (!mem.ok()) return;
    CDC* dc = &mem.dc;
    const int C = m_captionHeight;
    Fill(dc, 2, 2, W + 2, H + 2, kFrameColor);
    // Here the caption takes rows 0 to C - 1, the line row C and the body the rows from C + 1,
    // across the full width. No frame is left around them; DrawFrameRing paints one separately.
    FillBody(dc, CRect(0, C + 1, W, H));
    COLORREF captionColor = 0;
    if (kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION", &captionColor)) {
        StretchElement(dc, "IDB_DIALOG_CAPTION", 0, 0, W, C);
        DrawCaptionText(dc, captionColor, CRect(7, 2, W - 22, C + 2));
    }
    StretchElement(dc, "IDB_DIALOG_CAPTION_LINE", 0, C, W, 1);
}

void CDialogSkin::DrawFrameRing(CDC* pDC, int W, int H) {
    if (!pDC) return;
    CRgn outer, inner;
    outer.CreateRectRgn(0, 0, W, H);
    inner.CreateRectRgn(2, 2, W - 2, H - 2);
    // Subtracting the inner rectangle leaves a ring two pixels wide, so the fill does not touch
    // what is already drawn inside. CombineRgn needs an existing destination region and allows it
    // to be one of the sources.
    outer.CombineRgn(&outer, &inner, RGN_DIFF);
    CBrush brush(kFrameColor);
    pDC->FillRgn(&outer, &brush);
}
