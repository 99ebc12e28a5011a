/*
 * Runs a resizable dialog whose caption, frame and close button are drawn by a skin object.
 * Initialisation names the window, sets the minimum size and creates the close button, and skin
 * painting starts only once that button has its bitmap. Each size change moves the button to the
 * place computed from the new window width, and a click on it ends the dialog with IDCANCEL.
 */
#include "uikit/resizabledialogcustom.h"

#include "platform/ui/paintdc.h"

IMPLEMENT_DYNAMIC(CResizableDialogCustom, CDialog)

LONG DisableNcRendering(HWND) {
    return 0;
}

CResizableDialogCustom::CResizableDialogCustom(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}

CResizableDialogCustom::~CResizableDialogCustom() = default;

void CResizableDialogCustom::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
}

void CResizableDialogCustom::SetCaption(const CString& text) {
    m_skin.SetCaption(text);
    NameSkinnedWindow(this, m_skin);
}

BOOL CResizableDialogCustom::OnInitDialog() {
    CDialog::OnInitDialog();
    NameSkinnedWindow(this, m_skin);
    SetMinTrackSize(CSize(kMinTrack, kMinTrack));
    CreateCloseButton();
    return TRUE;
}

CRect CResizableDialogCustom::CloseRect() const {
    RECT window;
    GetWindowRect(&window);
    CRect rect = CDialogSkin::ResizableCloseButtonRect(window.right - window.left,
                                                       m_skin.GetCaptionHeight());
    // The skin answers in window coordinates, but a child is placed in client coordinates, which
    // start kRing further in on both axes.
    rect.OffsetRect(-kRing, -kRing);
    return rect;
}

BOOL CResizableDialogCustom::CreateCloseButton() {
    DisableNcRendering(m_hWnd);
    if (!m_btnClose.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CloseRect(), this,
                           kCloseButtonId)) {
        return FALSE;
    }
    if (!m_btnClose.SetBitmap("IDB_DIALOG_BUTTON_CLOSE")) return FALSE;
    // Reached only when the button and its bitmap are both there; until then WM_PAINT draws
    // nothing.
    m_bPaintEnabled = TRUE;
    return TRUE;
}

void CResizableDialogCustom::PlaceCloseButton() {
    // WM_SIZE can arrive while the window is being created, before the button exists.
    if (!m_btnClose.GetSafeHwnd()) return;
    const CRect rect = CloseRect();
    m_btnClose.MoveWindow(&rect, TRUE);
}

void CResizableDialogCustom::DrawSkin(CDC* pDC) {
    RECT window;
    GetWindowRect(&window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    // Shifts the origin so that the skin can draw in whole-window coordinates on a client-area
    // context. The old origin is put back before the ring is drawn, because DrawFrameRing is given
    // the unshifted context.
    const CPoint origin = pDC->SetViewportOrg(-kRing, -kRing);
    m_skin.DrawResizable(pDC, width, height);
    pDC->SetViewportOrg(origin.x, origin.y);
    CDialogSkin::DrawFrameRing(pDC, width, height);
}

// Only the close button's own kit notification ends the dialog: other children send the same
// pair when their text changes or they are clicked.
BOOL CResizableDialogCustom::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CDialogSkin::IsCloseNotification(wParam, lParam, m_btnClose.GetSafeHwnd())) {
        m_btnClose.DestroyWindow();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // An ordinary click notification with the same id closes the dialog too, here without
    // destroying the button first.
    if (LOWORD(wParam) == kCloseButtonId && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CResizableDialogCustom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Leaves the background unerased, which avoids a flash before WM_PAINT draws the skin.
            return FALSE;
        case WM_NCHITTEST:
            // Zero means the skin claims nothing at that point, and the default hit test decides.
            if (const LRESULT hit = m_skin.HitTestCaption(m_hWnd, lParam)) return hit;
            break;
        case WM_SIZE: {
            // The base handles the new size before the button is moved.
            const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
            PlaceCloseButton();
            return result;
        }
        case WM_PAINT: {
            // Constructed even when painting is off: it validates the update region, without which
            // Windows would keep sending WM_PAINT.
            CPaintDC dc(this);
            if (m_bPaintEnabled) DrawSkin(&dc);
            return 0;
        }
        case WM_GETMINMAXINFO:
            FillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
