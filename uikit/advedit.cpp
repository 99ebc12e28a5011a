#include "uikit/advedit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gdi/dc.h"
#include "uikit/base/fontcustom.h"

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
END_MESSAGE_MAP()

namespace {

// The edit's font: the default face, 16 pixels, semi-bold.
constexpr LONG kFontHeight = 16;
constexpr LONG kFontWeight = 600;

}  // namespace

CAdvEdit::CAdvEdit()
    : m_reflector([this](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
          if (message == WM_COMMAND) return FALSE;
          CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
          *result = reinterpret_cast<LRESULT>(CtlColor(dc, message - WM_CTLCOLORMSGBOX));
          return TRUE;
      }) {}

CAdvEdit::~CAdvEdit() {
    m_reflector.Detach();
    m_bkBrush.DeleteObject();
    m_font.reset();
}

HBRUSH CAdvEdit::CtlColor(CDC* dc, UINT) {
    dc->SetBkColor(m_bkColor);
    dc->SetTextColor(m_textColor);
    m_bkBrush.DeleteObject();
    m_bkBrush.CreateSolidBrush(m_bkColor);
    return static_cast<HBRUSH>(m_bkBrush.GetSafeHandle());
}

int CAdvEdit::OnCreate(LPCREATESTRUCT) {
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
    if (!m_bNumbersOnly || ch < 32 || (ch >= '0' && ch <= '9')) {
        Default();
        return;
    }
    if (ch == '.' && m_bAllowDecimalPoint) {
        if (GetWindowText().find('.') == std::string::npos) Default();
        return;
    }
    // A sign only in front: the caret at the start with nothing selected.
    if (ch == '-' && m_bAllowMinus) {
        if (SendMessage(EM_GETSEL) == 0) Default();
        return;
    }
}

void CAdvEdit::OnKillFocus(CWnd*) {
    Default();
    if (m_bNumbersOnly) SetWindowText(kovanta::NumberText(GetWindowText()).c_str());
}

namespace kovanta {

std::int32_t ReadLong(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    constexpr std::int64_t kLimit = std::int64_t(INT32_MAX) + 1;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(kLimit, value * 10 + (*p - '0'));
    if (negative) value = -value;
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string NumberText(const std::string& text) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", int(ReadLong(text)));
    return buffer;
}

}  // namespace kovanta
