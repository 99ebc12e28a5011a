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

bool IsColorMessage(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

}  // namespace

CAdvEdit::CAdvEdit() = default;

CAdvEdit::~CAdvEdit() {
    m_reflector.HookWindow(nullptr);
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

LRESULT CAdvEdit::ColorReflector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsColorMessage(message) && m_edit->m_hWnd &&
        reinterpret_cast<HWND>(lParam) == m_edit->m_hWnd) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        return reinterpret_cast<LRESULT>(m_edit->CtlColor(dc, message - WM_CTLCOLORMSGBOX));
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

int CAdvEdit::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    m_font = std::make_unique<CFontCustom>();
    m_font->SetHeight(kFontHeight);
    m_font->SetWeight(kFontWeight);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font->GetSafeHandle()), FALSE);
    // The parent's colour messages for the edit come back here. A parent without a window
    // object of its own (none of ours) keeps the plain colours.
    if (CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd)))
        m_reflector.HookWindow(parent);
    return 0;
}

void CAdvEdit::OnDestroy() {
    m_reflector.HookWindow(nullptr);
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

std::string NumberText(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // A 32-bit long saturates where the digits run beyond its range.
    constexpr std::int64_t kLimit = std::int64_t(INT32_MAX) + 1;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(kLimit, value * 10 + (*p - '0'));
    if (negative) value = -value;
    value = std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, value));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", int(value));
    return buffer;
}

}  // namespace kovanta
