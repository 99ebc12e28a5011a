/*
 * Runs a modal dialog that paints and hit-tests its own caption. On WM_CREATE the window procedure
 * runs the resource guard; OnInitDialog then names the window, makes the close button and raises
 * the open flag. WM_PAINT draws the skin only once that button exists and has its faces. WM_SIZE
 * keeps the button in its corner, and a click on it ends the dialog.
 */
#include "uikit/dialogcustom.h"

#include "platform/gdi/gdidefs.h"
#include "platform/ui/paintdc.h"

IMPLEMENT_DYNAMIC(CDialogCustom, CDialog)

CDialogCustom::CDialogCustom(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {
    // A dialog that makes its controls in code has no template of its own: it gets the empty
    // pop-up its templates would have, without the system caption and border a dialog without
    // a template gets, since the skin paints its caption.
    if (!nIDTemplate) {
        kovanta::DialogTemplate popup;
        popup.style = WS_POPUP;
        InitModalIndirect(popup, pParentWnd);
    }
}

CDialogCustom::~CDialogCustom() = default;

void CDialogCustom::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
}

void CDialogCustom::SetCaption(const CString& text) {
    m_skin.SetCaption(text);
    NameSkinnedWindow(this, m_skin);
}

BOOL CDialogCustom::OnInitDialog() {
    CDialog::OnInitDialog();
    // A caption set before the window existed reached only the skin; this puts it on the window
    // too.
    NameSkinnedWindow(this, m_skin);
    if (!CreateCloseButton()) return FALSE;
    g_bDialogCustomOpen = TRUE;
    return TRUE;
}

BOOL CDialogCustom::DestroyWindow() {
    g_bDialogCustomOpen = FALSE;
    return CDialog::DestroyWindow();
}

BOOL CDialogCustom::CreateCloseButton() {
    RECT window;
    GetWindowRect(&window);
    const CRect rect =
        CDialogSkin::CloseButtonRect(window.right - window.left, m_skin.GetCaptionHeight());
    if (!m_btnClose.Create("", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_OWNERDRAW, rect, this,
                           kCloseButtonId)) {
        return FALSE;
    }
    if (!m_btnClose.SetBitmap("IDB_DIALOG_BUTTON_CLOSE")) return FALSE;
    m_bPaintEnabled = TRUE;
    return TRUE;
}

void CDialogCustom::PlaceCloseButton() {
    // WM_SIZE can arrive before OnInitDialog has made the button.
    if (!m_btnClose.GetSafeHwnd()) return;
    RECT window;
    GetWindowRect(&window);
    const CRect rect =
        CDialogSkin::CloseButtonRect(window.right - window.left, m_skin.GetCaptionHeight());
    m_btnClose.MoveWindow(&rect, TRUE);
}

LRESULT CDialogCustom::BodyStaticColors(WPARAM hdc) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(hdc));
    dc->SetTextColor(0x000000);
    dc->SetBkMode(TRANSPARENT);
    // The brush is made once and kept in the dialog, because the handle returned here is still
    // used after this call ends.
    if (!m_bodyBrush.GetSafeHandle()) {
        COLORREF body = 0;
        if (kovanta::SkinElementColor(dc, "IDB_DIALOG_BACKGROUND", &body))
            m_bodyBrush.CreateSolidBrush(body);
    }
    if (m_bodyBrush.GetSafeHandle()) return reinterpret_cast<LRESULT>(m_bodyBrush.GetSafeHandle());
    return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
}

void CDialogCustom::DrawSkin(CDC* pDC) {
    RECT window;
    GetWindowRect(&window);
    m_skin.DrawDialog(pDC, window.right - window.left, window.bottom - window.top);
}

LRESULT CDialogCustom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT created = CDialog::WindowProc(message, wParam, lParam);
            if (created == -1) return -1;
            // The guard's 0 or -1 becomes the answer to WM_CREATE; on -1 the system destroys the
            // window, so the dialog does not open.
            return kovanta::RunDialogCreationGuard(m_bSkipGuard);
        }
        case WM_ERASEBKGND:
            // DrawSkin covers the whole window from a bitmap, so erasing first would only flicker.
            return FALSE;
        case WM_NCHITTEST:
            // HTCAPTION makes the system drag the window; 0 means the point is outside the strip
            // and the base class decides.
            if (const LRESULT hit = m_skin.HitTestCaption(m_hWnd, lParam)) return hit;
            break;
        case WM_SIZE: {
            const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
            PlaceCloseButton();
            return result;
        }
        case WM_PAINT: {
            // Made even while painting is off: CPaintDC validates the update region, and without
            // that WM_PAINT would keep coming.
            CPaintDC dc(this);
            if (m_bPaintEnabled) DrawSkin(&dc);
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kCloseButtonId && HIWORD(wParam) == BN_CLICKED) {
                EndDialog(IDCANCEL);
                return 0;
            }
            break;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
