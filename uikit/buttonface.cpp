/*
 * Turns a button's state into one of five face indexes and draws that face and the caption. A face
 * comes either straight from a skin element or from a bitmap strip, where it is cut into nine
 * pieces, assembled in a client-sized bitmap and then copied with one colour left out. Faces lie
 * side by side, so index times face width gives the source column. Bitmaps are deselected before
 * they are destroyed, because GDI does not delete a bitmap that is still selected.
 */
#include "uikit/buttonface.h"

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "uikit/base/skinmngr.h"

namespace kovanta {

FaceChoice ChooseButtonFace(BOOL pressedLook, UINT itemState, BOOL hover) {
    FaceChoice c;
    if (pressedLook) {
        c.face = kFacePressed;
        c.shifted = true;
    } else if (itemState & kItemFocus) {
        if (itemState & kItemSelected) {
            c.face = kFacePressed;
            c.shifted = true;
        } else {
            c.face = hover ? kFaceHover : kFaceFocused;
        }
    } else if (itemState & kItemDisabled) {
        // Reached only without focus, so a disabled item that has the focus is not greyed: state
        // 0x0014 without hover or pressed look gives the focused face.
        c.face = kFaceDisabled;
        c.grey = true;
    } else {
        c.face = hover ? kFaceHover : kFaceNormal;
    }
    return c;
}

void DrawButtonCaption(CDC* pDC, CFont* font, COLORREF color, const std::string& text, CRect rect,
                       const FaceChoice& choice) {
    // Only the left edge moves and the text is centred, so the caption shifts by about half the
    // amount: in a rectangle from 0 to 100 the centre goes from 50 to 52.5.
    if (choice.shifted) rect.left += kPressedTextShift;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    const COLORREF oldColor = pDC->SetTextColor(choice.grey ? GetSysColor(COLOR_GRAYTEXT) : color);
    pDC->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(oldColor);
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SetBkMode(oldMode);
}

void DrawSkinFace(CDC* target, const CString& element, int faceWidth, int faceHeight, int face,
                  const CRect& client) {
    if (!target || element.IsEmpty() || face < 0 || face >= kButtonFaceCount) return;
    if (client.IsRectEmpty()) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(target)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(target, client.Width(), client.Height())) return;
    CBitmap* old = mem.SelectObject(&bitmap);
    // The last two arguments pick the face inside the element: face 3 at a width of 40 starts at
    // column 120.
    g_skinMngr.DrawElement(&mem, element, client.left, client.top, faceWidth, faceHeight,
                           face * faceWidth, 0);
    target->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

namespace {

// Clamps a pair of opposite margins into [0, limit] together.
void ClampPair(int& a, int& b, int limit) {
    a = std::max(a, 0);
    b = std::max(b, 0);
    limit = std::max(limit, 0);
    // Summed in 64 bits so that two very large margins cannot overflow.
    const long long sum = static_cast<long long>(a) + b;
    if (sum <= limit) return;
    // The sum is above a limit of at least 0 here, so the division is never by zero. Margins 8 and
    // 17 with a limit of 20 give 20 * 8 / 25 = 6, and the second takes the remaining 14, so
    // rounding never leaves the pair off the limit.
    a = int(static_cast<long long>(limit) * a / sum);
    b = limit - a;
}

}  // namespace

FaceMargins ClampMargins(FaceMargins m, int faceWidth, int faceHeight, int clientWidth,
                         int clientHeight) {
    // Limiting by both face and client keeps the middle piece from going negative in the source as
    // well as in the target.
    ClampPair(m.left, m.right, std::min(faceWidth, clientWidth));
    ClampPair(m.top, m.bottom, std::min(faceHeight, clientHeight));
    return m;
}

std::array<SliceCopy, 9> NineSlice(int index, int fw, int H, int cw, int ch, FaceMargins margins) {
    const FaceMargins m = ClampMargins(margins, fw, H, cw, ch);
    const int L = m.left, T = m.top, R = m.right, B = m.bottom;
    // For index 2, a face 40 wide, a client 100 wide and side margins 8 and 17, the face starts at
    // column 80; its centre takes 15 columns from column 88 and stretches them to 75.
    const int sx = index * fw;
    auto rect = [](int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); };
    return {{
        {rect(0, 0, L, T), rect(sx, 0, L, T), false},
        {rect(0, ch - B, L, B), rect(sx, H - B, L, B), false},
        {rect(cw - R, 0, R, T), rect(sx + fw - R, 0, R, T), false},
        {rect(cw - R, ch - B, R, B), rect(sx + fw - R, H - B, R, B), false},
        {rect(L, T, cw - L - R, ch - T - B), rect(sx + L, T, fw - L - R, H - T - B), true},
        {rect(L, 0, cw - L - R, T), rect(sx + L, 0, fw - L - R, T), true},
        {rect(L, ch - B, cw - L - R, B), rect(sx + L, H - B, fw - L - R, B), true},
        {rect(0, T, L, ch - T - B), rect(sx, T, L, H - T - B), true},
        {rect(cw - R, T, R, ch - T - B), rect(sx + fw - R, T, R, H - T - B), true},
    }};
}

bool CutStripFace(CDC* reference, CDC* strip, int stripWidth, int stripHeight, int faceCount,
                  int index, int cw, int ch, const FaceMargins& margins, CBitmap* face) {
    if (!reference || !strip || !face || faceCount <= 0) return false;
    // Whole division: a strip 203 wide with 5 faces gives 40 each, and the last 3 columns are not
    // used.
    const int fw = stripWidth / faceCount;
    CDC target;
    if (!target.CreateCompatibleDC(reference)) return false;
    // The caller's bitmap must not be selected into a DC at this point, or its old handle could
    // not be deleted.
    face->DeleteObject();
    // Made from the reference DC, because a new memory DC holds a monochrome bitmap and anything
    // compatible with it would be monochrome too. The minimum of 1 still yields a bitmap for an
    // empty client.
    if (!face->CreateCompatibleBitmap(reference, std::max(cw, 1), std::max(ch, 1))) return false;
    CBitmap* old = target.SelectObject(face);
    bool ok = true;
    for (const SliceCopy& c : NineSlice(index, fw, stripHeight, cw, ch, margins)) {
        if (!c.stretch) {
            // An empty corner (a margin of 0) copies nothing and does not fail.
            if (c.dst.IsRectEmpty()) continue;
            if (!target.BitBlt(c.dst.left, c.dst.top, c.dst.Width(), c.dst.Height(), strip,
                               c.src.left, c.src.top, SRCCOPY))
                ok = false;
        } else if (!c.dst.IsRectEmpty() && !c.src.IsRectEmpty()) {
            target.StretchBlt(c.dst.left, c.dst.top, c.dst.Width(), c.dst.Height(), strip,
                              c.src.left, c.src.top, c.src.Width(), c.src.Height(), SRCCOPY);
        }
        if (!ok) break;
    }
    target.SelectObject(old);
    return ok;
}

void DrawKeyedFace(CDC* target, CBitmap* face, int width, int height, COLORREF key) {
    if (!target || !face || width <= 0 || height <= 0) return;
    // Copying a monochrome bitmap to a colour DC turns 0 bits into the text colour and 1 bits into
    // the background colour, so the mask arrives as black and white.
    const COLORREF oldBk = target->SetBkColor(0xFFFFFF);
    const COLORREF oldText = target->SetTextColor(0);
    CDC faceDC, maskDC;
    faceDC.CreateCompatibleDC(target);
    maskDC.CreateCompatibleDC(target);
    CBitmap* oldFace = faceDC.SelectObject(face);
    CBitmap mask;
    mask.CreateBitmap(width, height, 1, 1, nullptr);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    // Key pixels become 1 in the mask, the rest 0.
    faceDC.SetBkColor(key);
    maskDC.BitBlt(0, 0, width, height, &faceDC, 0, 0, SRCCOPY);
    // XOR, AND, XOR must run in this order. With target byte 0x12 and face byte 0x34 the first
    // gives 0x26; a key pixel is kept by the white mask and XORs back to 0x12, while any other
    // pixel is cleared to 0 and becomes 0x34.
    target->BitBlt(0, 0, width, height, &faceDC, 0, 0, SRCINVERT);
    target->BitBlt(0, 0, width, height, &maskDC, 0, 0, SRCAND);
    target->BitBlt(0, 0, width, height, &faceDC, 0, 0, SRCINVERT);
    maskDC.SelectObject(oldMask);
    faceDC.SelectObject(oldFace);
    target->SetTextColor(oldText);
    target->SetBkColor(oldBk);
}

}  // namespace kovanta
