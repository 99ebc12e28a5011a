/*
 * Builds a scroll view's content from a dialog template and gives it dialog behaviour. Create
 * loads the template, then the font and base units, then the window, and last the controls, which
 * need all of these. Later the base units serve MapDialogRect, while the keyboard object handles
 * keys and remembers focus across deactivation.
 */
#include "platform/ui/formview.h"

#include <optional>

#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/dlgtemplate.h"
#include "platform/ui/framewnd.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_nIDHelp(templateId) {}

CFormView::~CFormView() {
    ReleaseFont();
}

void CFormView::ReleaseFont() {
    // Only a font made for this view is deleted; a borrowed one is merely forgotten. Clearing both
    // fields makes a second call harmless.
    if (font_ && ownsFont_) ::DeleteObject(font_);
    font_ = nullptr;
    ownsFont_ = false;
}

BOOL CFormView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id, LPVOID context) {
    const std::optional<kovanta::DialogTemplate> t = kovanta::LoadDialogTemplate(m_nIDHelp);
    if (!t) {
        // No window will come to take the view with it.
        PostNcDestroy();
        return FALSE;
    }
    kovanta::ui::RegisterControlClasses();
    ReleaseFont();
    const kovanta::ui::DialogFontInfo info = kovanta::ui::MakeDialogFont(&*t);
    font_ = info.font;
    ownsFont_ = info.owned;
    baseUnits_ = info.baseUnits;
    if (!CScrollView::Create(className, windowName, style, rect, parent, id, context))
        return FALSE;
    if (!kovanta::ui::CreateDialogControls(m_hWnd, *t, font_, baseUnits_, nullptr)) {
        DestroyWindow();  // the view goes with it
        return FALSE;
    }
    // The template's size is in dialog units, so it must be mapped with the font's base units
    // before it can serve as a pixel scroll size.
    RECT extent{0, 0, t->cx, t->cy};
    MapDialogRect(&extent);
    SetScrollSizes(MM_TEXT, SIZE{extent.right, extent.bottom});
    return TRUE;
}

void CFormView::MapDialogRect(RECT* rect) const {
    kovanta::ui::MapDialogUnits(rect, baseUnits_);
}

void CFormView::DoDataExchange(CDataExchange*) {}

BOOL CFormView::UpdateData(BOOL saveAndValidate) {
    return kovanta::ui::RunDataExchange(this, saveAndValidate,
                                        [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CFormView::OnInitialUpdate() {
    // The controls receive the members' values before the base class runs its own initial update.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
    // The focused control is noted only when this view is the one being left, so that PassFocus
    // can return to it later.
    if (!activate && deactiveView == this) keys_.Leaving(m_hWnd);
    CScrollView::OnActivateView(activate, activateView, deactiveView);
}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
    if (CScrollView::PreTranslateMessage(msg)) return TRUE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return FALSE;
    // Keys meant for windows outside this view are left alone.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    // The dialog keys would take the frames' accelerators (a bare letter, Enter): those go
    // first.
    for (CWnd* w = GetParent(); w; w = w->GetParent()) {
        // The walk covers every ancestor, so nested frames each get their turn, the innermost
        // first.
        if (w->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && w->PreTranslateMessage(msg)) return TRUE;
    }
    return keys_.Key(m_hWnd, msg) ? TRUE : FALSE;
}

LRESULT CFormView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETFONT) return LRESULT(font_);
    if (message == kovanta::ui::detail::FocusMovingMessage()) {
        kovanta::ui::DialogKeyboard::ShowDefaultFor(m_hWnd, reinterpret_cast<HWND>(wParam));
        return 0;
    }
    // When the keyboard object passes the focus on, the view itself must not process the message
    // as well.
    if (message == WM_SETFOCUS && keys_.PassFocus(m_hWnd)) return 0;
    return CScrollView::WindowProc(message, wParam, lParam);
}

BOOL CFormView::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}
