#include "platform/ui/formview.h"

#include <optional>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/dlgtemplate.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_nIDHelp(templateId) {}

CFormView::~CFormView() {
    ReleaseFont();
}

void CFormView::ReleaseFont() {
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
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
    if (!activate && deactiveView == this) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus)) focus_ = focus;
    }
    CScrollView::OnActivateView(activate, activateView, deactiveView);
}

HWND CFormView::FirstTabStop() const {
    // Children in creation order: the window system lists the newest first.
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const auto style = DWORD(::GetWindowLongPtr(*it, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return *it;
    }
    return nullptr;
}

LRESULT CFormView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETFONT) return LRESULT(font_);
    if (message == WM_SETFOCUS) {
        const bool usable = focus_ && ::IsChild(m_hWnd, focus_) && ::IsWindowVisible(focus_) &&
                            ::IsWindowEnabled(focus_);
        if (const HWND target = usable ? focus_ : FirstTabStop()) {
            ::SetFocus(target);
            return 0;
        }
    }
    return CScrollView::WindowProc(message, wParam, lParam);
}

BOOL CFormView::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}
