/*
 * Gives an edit its own colours and font and, when m_bNumbersOnly is set, filters what is typed or
 * pasted, by rules that depend on the running program. Handlers pass the current message on with
 * Default; one that returns without it swallows the message. Colour messages sent to the parent
 * come back through m_reflector, attached in OnCreate and detached in OnDestroy, and end in
 * CtlColor. ReadLong and NumberText turn the text into a plain number when a Kovanta number field
 * loses the focus.
 */
#include "uikit/advedit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "platform/gdi/dc.h"
#include "platform/res/resdefs.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programkind.h"
#include "uikit/buttoncustomexspin.h"
#include "uikit/numberfilter.h"
#include "uikit/spincustom.h"

IMPLEMENT_DYNAMIC(CAdvEdit, CEdit)

BEGIN_MESSAGE_MAP(CAdvEdit, CEdit)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

namespace {

// The edit's font: the default face, 16 pixels, semi-bold.
constexpr LONG kFontHeight = 16;
constexpr LONG kFontWeight = 600;

bool IsPictavo() {
    return GetProgramKind() == ProgramKind::Pictavo;
}

// A key-down flag: the key was down already (auto-repeat).
constexpr UINT kKeyRepeatFlag = 0x4000;

}  // namespace

CAdvEdit::CAdvEdit()
    : m_reflector([this](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
          // FALSE leaves commands and notifications to the parent. The rest are taken as colour
          // messages, whose distance from WM_CTLCOLORMSGBOX is the control type: WM_CTLCOLOREDIT
          // gives 1, CTLCOLOR_EDIT.
          if (message == WM_COMMAND || message == WM_NOTIFY) return FALSE;
          CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
          *result = reinterpret_cast<LRESULT>(CtlColor(dc, message - WM_CTLCOLORMSGBOX));
          return TRUE;
      }) {}

CAdvEdit::~CAdvEdit() {
    // The reflector's callback holds this object's pointer, so it is detached before the brush and
    // font go.
    m_reflector.Detach();
    m_bkBrush.DeleteObject();
    m_font.reset();
}

HBRUSH CAdvEdit::CtlColor(CDC* dc, UINT) {
    dc->SetBkColor(m_bkColor);
    dc->SetTextColor(m_textColor);
    // The brush is made anew at each call, so a changed m_bkColor takes effect at the next paint.
    // The edit owns the brush returned, which is valid until the next call.
    m_bkBrush.DeleteObject();
    m_bkBrush.CreateSolidBrush(m_bkColor);
    return static_cast<HBRUSH>(m_bkBrush.GetSafeHandle());
}

int CAdvEdit::OnCreate(LPCREATESTRUCT) {
    // The control itself must be created before it can take a font; -1 makes the creation fail.
    if (Default() == -1) return -1;
    m_font = std::make_unique<CFontCustom>();
    m_font->SetHeight(kFontHeight);
    m_font->SetWeight(kFontWeight);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetSafeHandle()), FALSE);
    // The parent's colour messages for the edit come back here.
    m_reflector.Attach(this);
    return 0;
}

void CAdvEdit::OnDestroy() {
    m_reflector.Detach();
    Default();
}

void CAdvEdit::OnContextMenu(CWnd*, POINT) {
    if (m_bAllowContextMenu) Default();
}

void CAdvEdit::OnChar(UINT ch, UINT, UINT) {
    if (!m_bNumbersOnly) {
        Default();
        return;
    }
    if (IsPictavo())
        FilterPictavoChar(ch);
    else
        FilterKovantaChar(ch);
}

void CAdvEdit::FilterKovantaChar(UINT ch) {
    // Codes below 32 are control characters such as Backspace (8) or Ctrl+V (22), which must pass
    // for editing and pasting to work.
    if (ch < 32 || (ch >= '0' && ch <= '9')) {
        Default();
        return;
    }
    if (ch == '.' && m_bAllowDecimalPoint) {
        if (GetWindowText().find('.') == std::string::npos) Default();
        return;
    }
    // A sign only in front: the caret at the start with nothing selected.
    if (ch == '-' && m_bAllowMinus) {
        // EM_GETSEL packs the start in the low word and the end in the high word, so the result is
        // 0 just when both are 0.
        if (SendMessage(EM_GETSEL) == 0) Default();
        return;
    }
}

void CAdvEdit::FilterPictavoChar(UINT ch) {
    int start = 0, end = 0;
    GetSel(start, end);
    const kovanta::NumberOptions options{m_bAllowMinus != FALSE, m_bAllowDecimalPoint != FALSE,
                                         m_nMaxIntegerDigits, m_nMaxDecimalDigits};
    const kovanta::CharVerdict verdict =
        kovanta::FilterPictavoChar(GetWindowText(), start, end, ch, options);
    // The verdict has three outcomes: refused, which drops the character; accepted without a text,
    // where the edit inserts it itself; and accepted with a text, which replaces the whole content
    // and needs the caret put back.
    if (!verdict.accept) return;
    if (!verdict.text) {
        Default();
        return;
    }
    SetWindowText(verdict.text->c_str());
    SetSel(verdict.caret, verdict.caret);
}

LRESULT CAdvEdit::OnPaste(WPARAM, LPARAM) {
    // Kovanta's number field takes no text that is not a number: what it would hold after the
    // paste must read as one.
    if (m_bNumbersOnly && !IsPictavo()) {
        std::string pasted = QGuiApplication::clipboard()->text().toStdString();
        // Keeps the first line of the clipboard, as the field has a single line.
        pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
        int start = 0, end = 0;
        GetSel(start, end);
        std::string text = GetWindowText();
        // The bounds are clamped to the text so that replace cannot throw. Pasting "7" over
        // positions 1 to 2 of "125" tests "175".
        const std::size_t from = std::min(std::size_t(std::max(start, 0)), text.size());
        const std::size_t to = std::clamp(std::size_t(std::max(end, 0)), from, text.size());
        text.replace(from, to - from, pasted);
        const kovanta::NumberOptions options{m_bAllowMinus != FALSE,
                                             m_bAllowDecimalPoint != FALSE};
        if (!kovanta::IsNumberText(text, options)) return 0;
    }
    return Default();
}

void CAdvEdit::OnLButtonDown(UINT, POINT) {
    if (IsPictavo()) Default();
}

void CAdvEdit::OnRButtonUp(UINT, POINT) {
    if (IsPictavo()) Default();
}

BOOL CAdvEdit::OnSetCursor(CWnd*, UINT, UINT) {
    return IsPictavo() ? BOOL(Default()) : FALSE;
}

// Null means the key is handled as in a plain edit. OnKeyDown and OnKeyUp both ask here, so the
// press and the release reach the same arrow.
CButtonCustomExSpin* CAdvEdit::SpinArrow(UINT vk) const {
    if (!IsPictavo() || (vk != VK_UP && vk != VK_DOWN)) return nullptr;
    auto* spin = dynamic_cast<CSpinCustom*>(GetParent());
    if (!spin) return nullptr;
    return vk == VK_UP ? spin->GetUpButton() : spin->GetDownButton();
}

void CAdvEdit::OnKeyDown(UINT vk, UINT, UINT flags) {
    CButtonCustomExSpin* arrow = SpinArrow(vk);
    if (!arrow) {
        Default();
        return;
    }
    // A held key presses the arrow once; its repeats are swallowed, and the arrow stays down until
    // OnKeyUp releases it.
    if (!(flags & kKeyRepeatFlag)) arrow->Press();
}

void CAdvEdit::OnKeyUp(UINT vk, UINT, UINT) {
    CButtonCustomExSpin* arrow = SpinArrow(vk);
    if (!arrow) {
        Default();
        return;
    }
    arrow->Release();
}

void CAdvEdit::OnKillFocus(CWnd*) {
    Default();
    // "12abc" becomes "12", and an empty field becomes "0".
    if (m_bNumbersOnly && !IsPictavo()) SetWindowText(kovanta::NumberText(GetWindowText()).c_str());
}

namespace kovanta {

std::int32_t ReadLong(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // One more than INT32_MAX, so that "-2147483648" is read exactly, while the same digits
    // without the sign are clamped to 2147483647. Stopping at this limit in each step also keeps
    // the 64-bit value from overflowing, however many digits follow.
    constexpr std::int64_t kLimit = std::int64_t(INT32_MAX) + 1;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(kLimit, value * 10 + (*p - '0'));
    if (negative) value = -value;
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string NumberText(const std::string& text) {
    // The longest result, "-2147483648", takes 11 characters and the terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", int(ReadLong(text)));
    return buffer;
}

}  // namespace kovanta
