/*
 * Runs dialogs built from a template record, or from nothing, and moves values between their
 * controls and variables. DoModal, Create and CreateIndirect all lead to CreateFromTemplate, which
 * makes the font before anything else, because the frame and the controls are laid out with its
 * base units; the window, the controls and WM_INITDIALOG follow in that order. EndDialog only
 * records a result and sets ended_, and DoModal watches that flag, then hides and destroys the
 * window itself. A failed data exchange leaves DoDataExchange by an exception thrown from
 * CDataExchange::Fail.
 */
#include "platform/ui/dialog.h"

#include <algorithm>
#include <vector>

#include "platform/core/strformat.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/dlgkeyboard.h"
#include "platform/ui/dlgtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalscope.h"
#include "platform/ui/winthread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

DWORD StyleOf(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

UINT DialogCode(HWND hwnd) {
    return UINT(::SendMessage(hwnd, WM_GETDLGCODE, 0, 0));
}

}  // namespace

// ---- data exchange --------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id) {
    // The id is noted before the lookup, so Fail refers to the control prepared last. The edit
    // flag is cleared here so that a check box prepared after an edit control is not sent a text
    // selection.
    m_idLastControl = id;
    m_bEditLastControl = FALSE;
    return m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND hwnd = PrepareCtrl(id);
    // This has to follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hwnd;
}

// Focus moves only when saving, since loading has no user input to correct. The throw happens in
// either direction and skips the rest of the exchange, so variables saved by earlier DDX calls
// keep their new values.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_pDlgWnd) {
        if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl)) {
            ::SetFocus(control);
            // The range 0 to -1 selects the whole text, so typing replaces the rejected entry.
            if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
        }
    }
    throw Failure{};
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    else
        ::SetWindowText(control, value.GetString());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        ::SetWindowText(control, kovanta::StrFormat("%d", value).c_str());
        return;
    }
    BOOL whole = FALSE;
    const int parsed = int(dx->m_pDlgWnd->GetDlgItemInt(id, &whole, TRUE));
    // The message comes first because Fail throws and does not return. For the same reason value
    // keeps its old content when the text is refused.
    if (!whole) {
        AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = parsed;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, WPARAM(value), 0);
}

// Walks the dialog's controls from the first button up to the next one that starts a group,
// counting only radio buttons. With buttons A, B and C and B checked, saving gives 1; loading 2
// checks C and clears A and B, and loading -1 clears all three.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    if (!first) return;
    const std::vector<HWND> controls = kovanta::ui::ControlsInOrder(dx->m_pDlgWnd->m_hWnd);
    const auto at = std::find(controls.begin(), controls.end(), first);
    if (at == controls.end()) return;
    // Preset for a group in which no button is checked, since the walk assigns only on a checked
    // one.
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (auto it = at; it != controls.end(); ++it) {
        // The first button may carry WS_GROUP itself, so the test applies only to the controls
        // after it.
        if (it != at && (StyleOf(*it) & WS_GROUP)) break;
        // A label or other control inside the group is passed over without using up an index.
        if (!(DialogCode(*it) & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(*it, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange can run many times during a dialog's life, so a wrapper that already has a
    // window must not subclass it again.
    if (control.m_hWnd) return;
    if (HWND hwnd = dx->PrepareCtrl(id)) control.SubclassWindow(hwnd);
}

// ---- the dialog ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(DM_GETDEFID, OnGetDefID)
    ON_MESSAGE(DM_SETDEFID, OnSetDefID)
    ON_WM_ERASEBKGND()
    {WM_CLOSE, 0, 0, 0, nullptr, KOVANTA_THUNK(self->OnCancel(); return true;)},
END_MESSAGE_MAP()

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // TRUE reports the background as erased, so no further erasing is asked for.
    return TRUE;
}

// The window goes before the font because it and its controls may still be using font_. A derived
// class's part is already destroyed by now, so its overrides no longer take part.
CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
    ReleaseFont();
}

void CDialog::InitModalIndirect(const kovanta::DialogTemplate& dialogTemplate, CWnd* parent) {
    indirect_ = dialogTemplate;
    // A null parent leaves the one given earlier, for example to the constructor, in place.
    if (parent) m_pParentWnd = parent;
}

// A record given directly wins over an id. An empty answer has two meanings that callers tell
// apart by the id: with id 0 it stands for an intended empty dialog, with any other id for a
// template that could not be loaded.
std::optional<kovanta::DialogTemplate> CDialog::ResolveTemplate(UINT templateId) const {
    if (indirect_) return indirect_;
    if (templateId) return kovanta::LoadDialogTemplate(templateId);
    return std::nullopt;
}

// Deletes the font only if this dialog owns it. Both fields are reset, so a second call does
// nothing.
void CDialog::ReleaseFont() {
    if (font_ && ownsFont_) ::DeleteObject(font_);
    font_ = nullptr;
    ownsFont_ = false;
}

void CDialog::SetFont(const kovanta::DialogTemplate* dialogTemplate) {
    ReleaseFont();
    const kovanta::ui::DialogFontInfo info = kovanta::ui::MakeDialogFont(dialogTemplate);
    font_ = info.font;
    ownsFont_ = info.owned;
    baseUnits_ = info.baseUnits;
}

void CDialog::MapDialogRect(RECT* rect) const {
    kovanta::ui::MapDialogUnits(rect, baseUnits_);
}

BOOL CDialog::CreateFromTemplate(const kovanta::DialogTemplate* t, CWnd* owner) {
    kovanta::ui::RegisterControlClasses();
    SetFont(t);
    // The same object can be created again after an earlier run, so what that run left behind is
    // cleared before OnInitDialog can call EndDialog.
    defId_ = 0;
    ended_ = false;
    result_ = -1;
    DWORD style = t ? t->style : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // A modal dialog is never made a child window, whatever its template says, and a window that
    // is not a child becomes a pop-up.
    if (modal_) style &= ~WS_CHILD;
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    // Position and size become edges in dialog units, then pixels. With a base width of 8 pixels,
    // x 10 and cx 100 give edges 10 and 110, mapped to 20 and 220, so the window is 200 pixels
    // wide. Without a template the frame is empty until OnInitDialog sizes it.
    RECT frame{t ? t->x : 0, t ? t->y : 0, t ? t->x + t->cx : 0, t ? t->y + t->cy : 0};
    MapDialogRect(&frame);
    HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    if (ownerHwnd && !(style & WS_CHILD)) {
        // A pop-up's position counts from its owner's client area.
        POINT origin{0, 0};
        ::ClientToScreen(ownerHwnd, &origin);
        ::OffsetRect(&frame, origin.x, origin.y);
    }
    // Created hidden even if the template has WS_VISIBLE, so that the user does not see it before
    // its controls exist and OnInitDialog has run.
    if (!CreateEx(t ? t->exStyle : 0, nullptr, t ? t->caption.c_str() : "",
                  style & ~WS_VISIBLE, frame.left, frame.top, frame.right - frame.left,
                  frame.bottom - frame.top, ownerHwnd, nullptr))
        return FALSE;
    ::SendMessage(m_hWnd, WM_SETFONT, WPARAM(font_), FALSE);
    if (t && !kovanta::ui::CreateDialogControls(m_hWnd, *t, font_, baseUnits_, &defId_)) {
        DestroyWindow();
        return FALSE;
    }
    if (style & DS_CENTER) CenterWindow();
    // OnInitDialog may destroy the window, so the handle is kept in a local to test afterwards
    // without relying on m_hWnd.
    const HWND self = m_hWnd;
    CWnd* first = GetNextDlgTabItem(nullptr);
    const LRESULT focusFirst =
        ::SendMessage(self, WM_INITDIALOG, WPARAM(first ? first->m_hWnd : nullptr), 0);
    if (!::IsWindow(self)) return FALSE;
    if (focusFirst) {
        // The first tab stop is looked up again, because OnInitDialog may have added, disabled or
        // hidden controls since the message was sent.
        if (CWnd* target = GetNextDlgTabItem(nullptr)) keys_.Focus(target->m_hWnd);
    } else {
        // The focus that OnInitDialog placed itself stays when the dialog is shown.
        keys_.Leaving(m_hWnd);
    }
    // Only a modeless dialog is shown here; DoModal shows a modal one after settling its owner. A
    // dialog that ended itself in OnInitDialog stays hidden.
    if (!modal_ && (style & WS_VISIBLE) && !ended_) ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    std::optional<kovanta::DialogTemplate> t = ResolveTemplate(templateId_);
    // An id that gives no template is an error, whereas id 0 goes on with an empty dialog.
    if (templateId_ && !t) return -1;
    CWnd* owner = m_pParentWnd;
    // A dialog without a parent belongs to the innermost window running modally (a question
    // asked from inside another dialog), else to the main window: only its owner's input is
    // held while it runs, so that owner must be the window the user is in.
    QPointer<QWidget> modalWidget;
    if (!owner) {
        const kovanta::ui::ModalOwner active = kovanta::ui::ActiveModalOwner();
        if (active.hwnd) {
            owner = CWnd::FromHandle(active.hwnd);
        } else if (active.widget) {
            modalWidget = active.widget;
        } else {
            owner = CWnd::FromHandle(kovanta::ui::DefaultDialogOwner());
        }
    }
    // The whole top-level window is held, since disabling just a child would leave the rest of
    // that window open to input.
    if (owner && owner->m_hWnd) owner = owner->GetTopLevelParent();
    const HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    // Remembers whether this call does the disabling. An owner that was already disabled, perhaps
    // by another dialog, is not enabled on the way out.
    const bool disabledOwner = ownerHwnd && ::IsWindowEnabled(ownerHwnd);
    if (disabledOwner) ::EnableWindow(ownerHwnd, FALSE);
    auto giveBack = [&] {
        if (disabledOwner && ::IsWindow(ownerHwnd)) {
            ::EnableWindow(ownerHwnd, TRUE);
            ::SetActiveWindow(ownerHwnd);
        }
        if (modalWidget) modalWidget->activateWindow();
    };

    // Set before creation, because CreateFromTemplate chooses the style and the showing by it, and
    // EndDialog may be called from OnInitDialog.
    modal_ = true;
    if (!CreateFromTemplate(t ? &*t : nullptr, owner)) {
        giveBack();
        return -1;
    }
    if (modalWidget) {
        OwnByWidget(modalWidget);
    } else if (ownerHwnd) {
        // The window manager hears that the dialog holds its owner: a click on the owner
        // focuses the dialog instead (the owner is disabled meanwhile in any case).
        if (QWidget* widget = kovanta::ui::WindowWidget(m_hWnd))
            widget->setWindowModality(Qt::WindowModal);
    }
    const HWND hwnd = m_hWnd;
    const kovanta::ui::RunningModal running(hwnd);
    // A message handler may destroy the window or even delete this object, whose destructor
    // destroys the window. The test compares only the handle and the pointer, so it must come
    // before any read of a member such as ended_.
    auto alive = [hwnd, this] { return ::IsWindow(hwnd) && FromHandlePermanent(hwnd) == this; };
    if (!ended_) {
        ShowWindow(SW_SHOWNORMAL);
        // The keyboard goes to the question, not to the Qt dialog it holds.
        if (modalWidget)
            if (QWidget* widget = kovanta::ui::WindowWidget(hwnd)) widget->activateWindow();
        kovanta::ui::MessageLoopScope loop;
        m_bInModalLoop = true;
        MSG msg;
        while (alive() && !ended_) {
            if (!::GetMessage(&msg, nullptr, 0, 0)) {
                // The application is ending: the loop outside must see the quit too.
                ::PostQuitMessage(int(msg.wParam));
                break;
            }
            // Only messages for the dialog and its descendants are offered to the pre-translation
            // walk; those for other windows are pumped directly, so these keep working while the
            // dialog runs.
            const bool ours = msg.hwnd == hwnd || ::IsChild(hwnd, msg.hwnd);
            if (ours && WalkPreTranslateTree(hwnd, &msg)) continue;
            kovanta::ui::PumpOne(&msg);
        }
        // The object may be gone here, so this path uses locals alone and leaves m_bInModalLoop
        // and the other members untouched.
        if (!alive()) {
            giveBack();
            return -1;
        }
        m_bInModalLoop = false;
    }
    // A loop left because the application is quitting has no result of its own and answers -1.
    const int result = ended_ ? result_ : -1;
    // The owner comes back before the dialog goes, so that it takes the activation.
    ShowWindow(SW_HIDE);
    giveBack();
    DestroyWindow();
    modal_ = false;
    return result;
}

void CDialog::OwnByWidget(QWidget* owner) {
    // The Qt dialog holds the input of its whole application while it runs: this window
    // becomes its child and holds the input in turn, Qt's modality standing in for the
    // disabled owner, so the dialog underneath can be neither clicked nor closed meanwhile.
    QWidget* widget = kovanta::ui::WindowWidget(m_hWnd);
    if (!widget) return;
    // A dialog of the Qt dialog, so the window manager keeps it above that one.
    widget->setParent(owner, (widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    widget->setWindowModality(Qt::ApplicationModal);
    // Centres the dialog over the owner's frame: an owner centred at (500, 400) and a dialog of
    // 300 by 200 give the corner (350, 300). The zero size passed below is ignored because of
    // SWP_NOSIZE.
    const QRect over = owner->frameGeometry();
    RECT self;
    GetWindowRect(&self);
    const int width = self.right - self.left, height = self.bottom - self.top;
    SetWindowPos(nullptr, over.center().x() - width / 2, over.center().y() - height / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    templateId_ = templateId;
    m_nIDHelp = templateId;
    if (parent) m_pParentWnd = parent;
    std::optional<kovanta::DialogTemplate> t = ResolveTemplate(templateId);
    if (templateId && !t) return FALSE;
    // Cleared because the object may have run modally before; otherwise the dialog would not be
    // shown here and EndDialog would not hide it.
    modal_ = false;
    return CreateFromTemplate(t ? &*t : nullptr, m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const kovanta::DialogTemplate& dialogTemplate, CWnd* parent) {
    InitModalIndirect(dialogTemplate, parent);
    modal_ = false;
    return CreateFromTemplate(&*indirect_, m_pParentWnd);
}

// Loads the controls from the variables. Answering TRUE lets CreateFromTemplate focus the first
// tab stop; an override that places the focus itself answers FALSE.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed exchange keeps the dialog open so that the entry can be corrected.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Does not destroy the window. Called from OnInitDialog of a modal dialog, it finds no loop to
// end, and ended_ alone makes DoModal skip the loop. A modeless dialog is only hidden and still
// exists afterwards.
void CDialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (modal_) {
        if (m_bInModalLoop) EndModalLoop(result);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

// Nothing to exchange in the base class. One override serves both directions, as the DDX functions
// that carry values pick theirs from m_bSaveAndValidate.
void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    return kovanta::ui::RunDataExchange(this, saveAndValidate,
                                        [this](CDataExchange* dx) { DoDataExchange(dx); });
}

// ---- default button -------------------------------------------------------------------------

DWORD CDialog::GetDefID() const {
    return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT id) {
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

LRESULT CDialog::OnGetDefID(WPARAM, LPARAM) {
    // The id is in the low word and the marker in the high word, so default button 1 answers
    // 0x534B0001. Zero means no default, and callers of GetDefID must take the low word to get the
    // id.
    return defId_ ? MAKELRESULT(WORD(defId_), DC_HASDEFID) : 0;
}

LRESULT CDialog::OnSetDefID(WPARAM wParam, LPARAM) {
    // Only 16 bits are kept, matching the word that OnGetDefID has room for.
    defId_ = UINT(LOWORD(wParam));
    // The new default button shows as such unless a push button has the focus.
    kovanta::ui::DialogKeyboard::ShowDefaultFor(m_hWnd, ::GetFocus());
    return TRUE;
}

// ---- keyboard ----------------------------------------------------------------------------------

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(kovanta::ui::DialogKeyboard::NextTabItem(
        m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

CWnd* CDialog::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
    if (!control) return nullptr;
    return FromHandle(kovanta::ui::DialogKeyboard::NextGroupItem(m_hWnd, control->m_hWnd, previous));
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control && control->m_hWnd) keys_.Focus(control->m_hWnd);
}

void CDialog::NextDlgCtrl() {
    if (CWnd* next = GetNextDlgTabItem(FromHandle(::GetFocus()))) keys_.Focus(next->m_hWnd);
}

void CDialog::PrevDlgCtrl() {
    if (CWnd* prev = GetNextDlgTabItem(FromHandle(::GetFocus()), TRUE)) keys_.Focus(prev->m_hWnd);
}

// TRUE means the message is used up: either the keyboard handling took it or it was dispatched
// here. A caller must not dispatch it a second time. Messages for windows outside the dialog are
// refused untouched.
BOOL CDialog::IsDialogMessage(MSG* msg) {
    if (!m_hWnd || !msg->hwnd || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return FALSE;
    if (keys_.Key(m_hWnd, msg)) return TRUE;
    ::TranslateMessage(msg);
    ::DispatchMessage(msg);
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    return IsDialogMessage(msg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The answer of OnInitDialog travels back through SendMessage to CreateFromTemplate, which
    // decides the initial focus by it.
    if (message == WM_INITDIALOG) return OnInitDialog();
    if (message == kovanta::ui::detail::FocusMovingMessage()) {
        kovanta::ui::DialogKeyboard::ShowDefaultFor(m_hWnd, reinterpret_cast<HWND>(wParam));
        return 0;
    }
    if (message == WM_GETFONT) return LRESULT(font_);
    // Remembered for when the dialog is active again.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) keys_.Leaving(m_hWnd);
    if (message == WM_SETFOCUS) {
        // The dialog passes its focus on to the control that had it last, else the first stop.
        keys_.PassFocus(m_hWnd);
        return 0;
    }
    // Deactivation also ends up here after the focus was noted, so the base class still handles
    // it.
    return CWnd::WindowProc(message, wParam, lParam);
}
