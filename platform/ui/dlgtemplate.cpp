/*
 * Turns a dialog template into child windows. The caller takes the font and its base units from
 * MakeDialogFont and passes both to CreateDialogControls, which scales each control's rectangle
 * with MapDialogUnits; measuring and creating with the same font keeps texts and boxes in
 * proportion. RunDataExchange works on the finished controls and turns a failed exchange into a
 * return value.
 */
#include "platform/ui/dlgtemplate.h"

#include <cstdint>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/dialog.h"

namespace kovanta::ui {
namespace {

// a * b / c rounded half away from zero.
int MulDivRound(int a, int b, int c) {
    const long long p = (long long)a * b;
    // Adding half the divisor before the truncating division does the rounding: 8 points at 96 dpi
    // give (768 + 36) / 72 = 11. A negative product subtracts it instead.
    return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

}  // namespace

DialogFontInfo MakeDialogFont(const DialogTemplate* dialogTemplate) {
    DialogFontInfo info;
    HDC screen = CreateScreenDC();
    if (dialogTemplate && dialogTemplate->font) {
        const DialogFont& f = *dialogTemplate->font;
        const int height = -MulDivRound(f.pointSize, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        // The negative height asks for the character height, without the internal leading that a
        // positive cell height would include.
        info.font = ::CreateFont(height, 0, 0, 0, f.weight, f.italic, 0, 0, f.charset, 0, 0, 0, 0,
                                 f.face.c_str());
        info.owned = info.font != nullptr;
    }
    // Also reached when CreateFont fails; `owned` is then still false, so the stock font is not
    // deleted by the caller.
    if (!info.font) info.font = reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // The average width of the Latin letters, rounded, and the font's height.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HGDIOBJ old = ::SelectObject(screen, info.font);
    SIZE extent{0, 0};
    ::GetTextExtentPoint32(screen, kLetters, 52, &extent);
    TEXTMETRIC metrics{};
    ::GetTextMetrics(screen, &metrics);
    ::SelectObject(screen, old);
    ::DeleteDC(screen);
    // The sum of 52 widths is halved in two steps to round: 327 / 26 = 12, and (12 + 1) / 2 = 6.
    info.baseUnits = SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    return info;
}

void MapDialogUnits(RECT* rect, SIZE baseUnits) {
    rect->left = MulDivRound(rect->left, baseUnits.cx, 4);
    rect->right = MulDivRound(rect->right, baseUnits.cx, 4);
    rect->top = MulDivRound(rect->top, baseUnits.cy, 8);
    rect->bottom = MulDivRound(rect->bottom, baseUnits.cy, 8);
}

bool CreateDialogControls(HWND parent, const DialogTemplate& dialogTemplate, HFONT font,
                          SIZE baseUnits, UINT* defaultId) {
    if (defaultId) *defaultId = 0;
    for (const DialogControl& c : dialogTemplate.controls) {
        // Edges are scaled, not sizes, so that controls touching in the template still touch in
        // pixels.
        RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
        MapDialogUnits(&r, baseUnits);
        // A resource number as text ("#123") names a picture static's image.
        const std::string text = c.text.kind == NameOrId::Kind::Text ? c.text.text
                                 : c.text.kind == NameOrId::Kind::Id
                                     ? "#" + std::to_string(c.text.id)
                                     : std::string();
        // WS_POPUP cannot be combined with WS_CHILD, so it is masked out. For a child window the
        // menu argument carries the control id.
        HWND control = ::CreateWindowEx(c.exStyle, c.className.c_str(), text.c_str(),
                                        (c.style & ~WS_POPUP) | WS_CHILD, r.left, r.top,
                                        r.right - r.left, r.bottom - r.top, parent,
                                        reinterpret_cast<HMENU>(std::uintptr_t(c.id)), nullptr,
                                        nullptr);
        if (!control) return false;
        ::SendMessage(control, WM_SETFONT, WPARAM(font), FALSE);
        if (defaultId && !*defaultId &&
            (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            *defaultId = c.id;
    }
    return true;
}

BOOL RunDataExchange(CWnd* window, BOOL saveAndValidate,
                     const std::function<void(CDataExchange*)>& exchange) {
    CDataExchange dx(window, saveAndValidate);
    try {
        exchange(&dx);
    } catch (const CDataExchange::Failure&) {
        // Only this exception type is caught; others pass through to the caller.
        return FALSE;
    }
    return TRUE;
}

}  // namespace kovanta::ui
