/*
 * Builds an edit and two arrows inside one window and turns their events into messages to the
 * parent. The children are made once, by whichever of OnCreate, PreSubclassWindow and OnSize first
 * finds a client area. Arrow notices go straight out through Notify, while typing passes from
 * OnEditChange into m_change and comes out in OnTimer after the delay. SetText disarms m_change
 * before it writes, and the dialog exchange functions at the end use the same SetText and GetText.
 */
#include "uikit/spincustom.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/strformat.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/fontcustom.h"
#include "uikit/buttoncustomexspin.h"

namespace kovanta {

// Only the start of the text has to read as a number: "12abc" and "0x1F" pass, ".5" passes as a
// float, while an empty text or a lone "-" fails.
bool SpinTextIsNumber(const char* text) {
    int integer = 0;
    float real = 0;
    return std::sscanf(text, "%i", &integer) == 1 || std::sscanf(text, "%f", &real) == 1;
}

void SpinChangeDelay::OnTextChanged(const char* text) {
    if (!armed_) {
        // One Disarm swallows one change. A notice already pending from earlier typing keeps its
        // timer and still goes out.
        armed_ = true;
        return;
    }
    if (!SpinTextIsNumber(text)) return;
    // Restarting gives each keystroke the full delay, so "1", "12", "123" typed quickly produce a
    // single notice.
    timer_->Stop();
    timer_->Start(kDelayMs);
    pending_ = true;
}

bool SpinChangeDelay::OnTimer() {
    if (!pending_) return false;
    pending_ = false;
    // A window timer keeps ticking until it is killed, and one notice is wanted.
    timer_->Stop();
    return true;
}

}  // namespace kovanta

namespace {

// The arrows' face elements and the kit's codes for an arrow's WM_COMMAND.
const char kUpElement[] = "IDB_SPIN_UP_BUTTON";
const char kDownElement[] = "IDB_SPIN_DOWN_BUTTON";
// Equal to KIT_NOTIFY_SPIN, so a command from an arrow without an id counts as up.
constexpr WORD kKitUp = 2222;
constexpr WORD kKitDown = 3333;
constexpr DWORD kArrowStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
constexpr int kTextLimit = 199;

}  // namespace

IMPLEMENT_DYNAMIC(CSpinCustom, CWnd)

BEGIN_MESSAGE_MAP(CSpinCustom, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_EN_CHANGE(CSpinCustom::kEditId, OnEditChange)
ON_CONTROL(EN_UPDATE, CSpinCustom::kEditId, OnEditUpdate)
ON_MESSAGE(WM_SPINBTN_CLICK, OnSpinButtonClick)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_TIMER()
END_MESSAGE_MAP()

CSpinCustom::CSpinCustom()
    : m_timer(this, kovanta::SpinChangeDelay::kTimerId), m_change(&m_timer) {}

CSpinCustom::~CSpinCustom() {
    // The window goes first, while the arrows, the edit and the font its children use are still
    // alive.
    DestroyWindow();
    m_pUp.reset();
    m_pDown.reset();
    m_pFont.reset();
}

// In a 60 x 22 client area the up arrow is (43, 2)-(58, 9), the down arrow (43, 13)-(58, 20) and
// the edit (2, 2)-(43, 20). Below a height of 18 the arrows would overlap.
RECT CSpinCustom::UpRect(int w, int) {
    return RECT{w - 17, 2, w - 2, 9};
}

RECT CSpinCustom::DownRect(int w, int h) {
    return RECT{w - 17, h - 9, w - 2, h - 2};
}

RECT CSpinCustom::EditRect(int w, int h) {
    return RECT{2, 2, w - 17, h - 2};
}

BOOL CSpinCustom::CreateControls() {
    if (m_bCreated) return TRUE;
    CRect rc;
    GetClientRect(&rc);
    // No size yet is not a failure: TRUE lets the window's creation go on, and OnSize tries again.
    if (rc.IsRectNull()) return TRUE;
    const int w = rc.Width(), h = rc.Height();
    m_pDown = std::make_unique<CButtonCustomExSpin>(WORD(kDownId));
    m_pUp = std::make_unique<CButtonCustomExSpin>(WORD(kUpId));
    if (!m_pDown->Create("", kArrowStyle, DownRect(w, h), this, kDownId) ||
        !m_pUp->Create("", kArrowStyle, UpRect(w, h), this, kUpId) ||
        !m_edit.Create(kEditStyle, EditRect(w, h), this, kEditId))
        return FALSE;
    m_pFont = std::make_unique<CFontCustom>();
    // The edit keeps only the handle, so m_pFont must live as long as the edit's window.
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()), TRUE);
    m_edit.m_bAllowContextMenu = FALSE;
    m_edit.m_bNumbersOnly = TRUE;
    m_edit.m_bAllowMinus = TRUE;
    if (!m_pDown->SetBitmap(CString(kDownElement)) || !m_pUp->SetBitmap(CString(kUpElement)))
        return FALSE;
    for (CButtonCustomExSpin* arrow : {m_pDown.get(), m_pUp.get()}) {
        arrow->SetAutoRepeat(TRUE);
        arrow->SetMessage(WM_SPINBTN_CLICK);
    }
    // Shown from now on; the frame is painted with the first update.
    ModifyStyle(0, WS_VISIBLE);
    Invalidate();
    // Set last, because SetText, GetText and OnSize take it to mean that all three children exist.
    m_bCreated = TRUE;
    return TRUE;
}

int CSpinCustom::OnCreate(LPCREATESTRUCT) {
    if (Default() == -1) return -1;
    return CreateControls() ? 0 : -1;
}

void CSpinCustom::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    CreateControls();
}

void CSpinCustom::OnDestroy() {
    // Stopped while the window that owns the timer still has its handle.
    m_timer.Stop();
    Default();
}

void CSpinCustom::SetText(LPCSTR text) {
    if (!m_bCreated) return;
    // Must come before SetWindowText, which raises EN_CHANGE before it returns.
    m_change.Disarm();
    m_edit.SetWindowText(text);
    m_edit.Invalidate(TRUE);
}

void CSpinCustom::GetText(CString& text) const {
    if (m_bCreated) m_edit.GetWindowText(text);
}

void CSpinCustom::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, 0xFFFFFF);
    CBrush frame;
    frame.CreateSolidBrush(kFrameColor);
    dc.FrameRect(&rc, &frame);
}

void CSpinCustom::OnSize(UINT, int cx, int cy) {
    Default();
    // A box made without a size gets its children once it has one.
    if (!m_bCreated) {
        CreateControls();
        return;
    }
    const RECT up = UpRect(cx, cy), down = DownRect(cx, cy), edit = EditRect(cx, cy);
    m_pUp->MoveWindow(&up);
    m_pDown->MoveWindow(&down);
    m_edit.MoveWindow(&edit);
}

void CSpinCustom::OnEditChange() {
    const std::string text = m_edit.GetWindowText().substr(0, kTextLimit);
    m_change.OnTextChanged(text.c_str());
}

void CSpinCustom::OnTimer(UINT_PTR id) {
    if (id != kovanta::SpinChangeDelay::kTimerId) {
        Default();
        return;
    }
    if (m_change.OnTimer() && m_hWnd) Notify(WM_SPIN_CHANGED);
}

// Sent, not posted: the parent has handled the notice, and may have rewritten the text, by the
// time this returns.
void CSpinCustom::Notify(UINT message) {
    if (CWnd* parent = GetParent()) parent->SendMessage(message, WPARAM(GetDlgCtrlID()), 0);
}

LRESULT CSpinCustom::OnSpinButtonClick(WPARAM, LPARAM lParam) {
    // The arrows name themselves by object.
    const auto* arrow = reinterpret_cast<const CButtonCustomExSpin*>(lParam);
    if (!arrow || !GetParent()) return 0;
    // The pointer is only compared with the two arrows, not dereferenced, so an unknown one causes
    // no notice.
    if (arrow == m_pDown.get()) Notify(WM_SPIN_DOWN);
    if (arrow == m_pUp.get()) Notify(WM_SPIN_UP);
    return 0;
}

BOOL CSpinCustom::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == KIT_NOTIFY_ID && (HIWORD(wParam) == kKitUp || HIWORD(wParam) == kKitDown)) {
        Notify(HIWORD(wParam) == kKitUp ? WM_SPIN_UP : WM_SPIN_DOWN);
        return TRUE;
    }
    // Other commands, the edit's EN_CHANGE among them, must reach the base class, which routes
    // them to the message map.
    return CWnd::OnCommand(wParam, lParam);
}

void CSpinCustom::OnChar(UINT ch, UINT, UINT) {
    if (ch != '\t') Default();
}

void CSpinCustom::OnSetFocus(CWnd*) {
    Default();
    // The edit has no window until the box has had a size.
    if (m_edit.m_hWnd) m_edit.SetFocus();
}

void DDX_SpinCustom(CDataExchange* dx, int id, int& value) {
    CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
    auto* spin = dynamic_cast<CSpinCustom*>(control);
    if (!spin) return;
    if (dx->m_bSaveAndValidate) {
        CString text;
        spin->GetText(text);
        // Parsing stops at the first character that is not a digit: "12abc" saves 12, an empty
        // text 0, and "0x1F" also 0, although SpinTextIsNumber accepts it.
        value = int(std::strtol(text.GetString(), nullptr, 10));
    } else {
        spin->SetText(kovanta::StrFormat("%d", value).c_str());
    }
}

// Checks the value DDX_SpinCustom has just stored, so it belongs after that call. Both bounds are
// valid: with 1 to 10, 10 passes and 11 fails.
void DDV_SpinMinMax(CDataExchange* dx, int value, int nMin, int nMax) {
    if (!dx->m_bSaveAndValidate || (value >= nMin && value <= nMax)) return;
    AfxMessageBox(kovanta::StrFormat("Please enter an integer between %d and %d.", nMin, nMax).c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}
