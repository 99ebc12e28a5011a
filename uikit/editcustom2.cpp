#include "uikit/editcustom2.h"

#include <cstdio>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "uikit/advedit.h"

IMPLEMENT_DYNAMIC(CEditCustom2, CEdit)

BEGIN_MESSAGE_MAP(CEditCustom2, CEdit)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_CONTEXTMENU()
ON_WM_CHAR()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_PASTE, OnPaste)
END_MESSAGE_MAP()

namespace {

// Digits a program-set text keeps behind its point under the decimal limit.
constexpr int kDecimals = 3;

// The bytes of `text` up to and including the `count`th character behind `from` (a UTF-8
// character counts once).
std::size_t CharactersEnd(const std::string& text, std::size_t from, int count) {
    std::size_t end = from;
    for (int i = 0; i < count && end < text.size(); ++i) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return end;
}

}  // namespace

CEditCustom2::CEditCustom2()
    : m_reflector([this](UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
          if (message == WM_NOTIFY) return FALSE;
          if (message == WM_COMMAND) {
              // The edit's own change is handled here; its other notifications are the
              // parent's.
              if (HIWORD(wParam) != EN_UPDATE) return FALSE;
              OnUpdate();
              *result = 0;
              return TRUE;
          }
          CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
          *result = reinterpret_cast<LRESULT>(CtlColor(dc, message - WM_CTLCOLORMSGBOX));
          return TRUE;
      }) {}

CEditCustom2::~CEditCustom2() {
    m_reflector.Detach();
}

void CEditCustom2::CreateBrushes() {
    if (!m_bkBrush.GetSafeHandle()) m_bkBrush.CreateSolidBrush(m_bkColor);
    if (!m_borderBrush.GetSafeHandle()) m_borderBrush.CreateSolidBrush(m_borderColor);
}

void CEditCustom2::SetBkColor(COLORREF color) {
    m_bkColor = color;
    m_bkBrush.DeleteObject();
    m_bkBrush.CreateSolidBrush(color);
}

void CEditCustom2::SetBorderColor(COLORREF color) {
    m_borderColor = color;
    m_borderBrush.DeleteObject();
    m_borderBrush.CreateSolidBrush(color);
}

void CEditCustom2::PreSubclassWindow() {
    CreateBrushes();
    CEdit::PreSubclassWindow();
    m_reflector.Attach(this);
}

HBRUSH CEditCustom2::CtlColor(CDC* dc, UINT) {
    CreateBrushes();
    dc->SetBkColor(m_bkColor);
    dc->SetTextColor(m_textColor);
    return static_cast<HBRUSH>(m_bkBrush.GetSafeHandle());
}

void CEditCustom2::OnPaint() {
    Default();
    // The two border lines: each window draws only inside itself, so they lie along the
    // edit's own edge, the border colour outermost, and the text keeps clear of them.
    CreateBrushes();
    CDC* dc = GetDC();
    if (!dc) return;
    RECT r;
    GetClientRect(&r);
    dc->FrameRect(&r, &m_borderBrush);
    ::InflateRect(&r, -1, -1);
    dc->FrameRect(&r, &m_bkBrush);
    ReleaseDC(dc);
}

int CEditCustom2::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    CreateBrushes();
    m_reflector.Attach(this);
    return 0;
}

void CEditCustom2::OnDestroy() {
    m_reflector.Detach();
    m_bkBrush.DeleteObject();
    m_borderBrush.DeleteObject();
    Default();
}

void CEditCustom2::OnContextMenu(CWnd*, POINT) {
    if (Any(kStyleContextMenu)) Default();
}

void CEditCustom2::OnChar(UINT ch, UINT, UINT) {
    if (!Has(kStyleNumbersOnly) || ch < 32 || (ch >= '0' && ch <= '9')) {
        Default();
        return;
    }
    // A sign and a point go in only where they keep the text a number: one point, and one sign
    // in front. Anything else leaves the text as it is.
    int start = 0, end = 0;
    GetSel(start, end);
    std::string rest = GetWindowText();
    rest.erase(std::size_t(start), std::size_t(end - start));
    if (ch == '.' && Any(kStyleDecimalPoint)) {
        if (rest.find('.') == std::string::npos) Default();
        return;
    }
    if (ch == '-' && Any(kStyleMinusSign)) {
        if (start == 0 && (rest.empty() || rest[0] != '-')) Default();
    }
}

LRESULT CEditCustom2::OnPaste(WPARAM, LPARAM) {
    // The clean-up belongs to this paste alone: a paste the edit refuses changes nothing and
    // leaves nothing pending for a later change.
    if (GetStyle() & ES_NUMBER) m_bPastePending = TRUE;
    const LRESULT result = Default();
    m_bPastePending = FALSE;
    return result;
}

void CEditCustom2::OnUpdate() {
    if (!m_bPastePending) return;
    m_bPastePending = FALSE;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u",
                  static_cast<unsigned>(kovanta::ReadLong(GetWindowText())));
    SetWindowText(buffer);
}

LRESULT CEditCustom2::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && lParam && Has(kStyleDecimalLimit)) {
        const std::string text = reinterpret_cast<const char*>(lParam);
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            const std::string cut = text.substr(0, CharactersEnd(text, point, kDecimals + 1));
            return CEdit::DefWindowProc(message, wParam, reinterpret_cast<LPARAM>(cut.c_str()));
        }
    }
    return CEdit::DefWindowProc(message, wParam, lParam);
}
