/*
 * Runs a modal dialog that edits the text object m_item directly. OnInitDialog binds the
 * template's controls, replaces the placeholders with the pickers and fills everything from the
 * item while m_bReady is FALSE. After that, each handler copies its control's value into m_item
 * and invalidates the preview, which was given the item's address once. Font changes all pass
 * through UpdateFont, which combines the face, style and size pickers into the item's font.
 */
#include "uikit/textboxdlg.h"

#include "data/ids/toolkit.h"
#include "platform/gdi/crect.h"
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winmsg.h"
#include "uikit/base/programkind.h"
#include "uikit/base/programsettings.h"
#include "uikit/kitnotify.h"
#include "uikit/textboxmodel.h"

IMPLEMENT_DYNAMIC(CTextBoxDlgBase, CDialogCustom)

namespace {

// The pickers' selection-changed message is the program's; the map reads it from here.
UINT g_pickerChangeMessage = 0;

// Inside the outer frame the dialog is white: the labels and the check box stand on it.
constexpr COLORREF kFrameInside = 0xFFFFFF;

// One alignment button: its control id, the bitmap with its faces and its tooltip text.
struct AlignButton {
    int id;
    UINT strip;
    UINT tooltip;
};
// The row number is the alignment value: SetUpButtons binds row i to m_alignButtons[i], and
// SetAlignment picks the button by alignment. Reordering the rows would make a button show one
// alignment and set another.
constexpr AlignButton kAlignButtons[4] = {
    {IDC_TEXTBOX_ALIGN_LEFT, IDB_TEXTBOX_ALIGN_LEFT, IDS_TEXTBOX_ALIGN_LEFT},
    {IDC_TEXTBOX_ALIGN_CENTER, IDB_TEXTBOX_CENTER, IDS_TEXTBOX_CENTER},
    {IDC_TEXTBOX_ALIGN_RIGHT, IDB_TEXTBOX_ALIGN_RIGHT, IDS_TEXTBOX_ALIGN_RIGHT},
    {IDC_TEXTBOX_JUSTIFY, IDB_TEXTBOX_JUSTIFY, IDS_TEXTBOX_JUSTIFY},
};

// The faces of every button: five faces side by side, 15 columns kept left and right, 6 rows
// at the top and 8 at the bottom.
constexpr int kFaceCount = 5, kMarginTop = 6, kMarginBottom = 8, kMarginLeft = 15,
              kMarginRight = 15;

// An item that is absent or cannot be subclassed is skipped, and the button object then stays
// without a window.
void BindButton(CDialog* dialog, CButtonCustom& button, int id, UINT strip) {
    CWnd* item = dialog->GetDlgItem(id);
    if (!item || !button.SubclassWindow(item->m_hWnd)) return;
    button.LoadBitmaps(strip, kFaceCount, kMarginTop, kMarginBottom, kMarginLeft, kMarginRight);
}

// Puts `control` where the template holds a placeholder: its rectangle and its id; the
// placeholder goes.
BOOL ReplacePlaceholder(CDialog* dialog, int id, CWnd& control) {
    CWnd* placeholder = dialog->GetDlgItem(id);
    if (!placeholder) return FALSE;
    CRect rect;
    // The rectangle must be read before the placeholder is destroyed. It comes in screen
    // coordinates, while a child window is created in the dialog's client coordinates.
    placeholder->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    // Destroyed first, so that the id belongs to one window only when the new control takes it
    // over. The new control does not inherit the placeholder's position in the tab order;
    // SetTabOrder arranges that later.
    placeholder->DestroyWindow();
    return control.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, dialog,
                          UINT(id));
}

// Gives the child's rectangle in the dialog's client coordinates, the ones SetWindowPos expects
// for a child.
CRect ChildRect(CWnd* dialog, CWnd* child) {
    CRect rect;
    child->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    return rect;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTextBoxDlgBase, CDialogCustom)
ON_BN_CLICKED(IDC_TEXTBOX_ALIGN_LEFT, OnAlignLeft)
ON_BN_CLICKED(IDC_TEXTBOX_ALIGN_CENTER, OnAlignCenter)
ON_BN_CLICKED(IDC_TEXTBOX_ALIGN_RIGHT, OnAlignRight)
ON_BN_CLICKED(IDC_TEXTBOX_JUSTIFY, OnJustify)
ON_EN_CHANGE(IDC_TEXTBOX_TEXT, OnTextChange)
ON_REGISTERED_MESSAGE(g_pickerChangeMessage, OnPickerChange)
ON_BN_CLICKED(IDC_TEXTBOX_TRANSPARENT, OnTransparent)
ON_BN_CLICKED(IDC_TEXTBOX_HELP, OnHelpButton)
ON_MESSAGE(WM_HELP, OnHelpKey)
ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTextBoxDlgBase::CTextBoxDlgBase(BOOL showBackground, CWnd* parent)
    : CDialogCustom(IDD_TEXTBOX, parent), m_bShowBackground(showBackground) {
    // Filled in before the dialog can have a window. The message map refers to the variable, not
    // to a copy of its value, so the entry matches from here on.
    g_pickerChangeMessage = CustomSelChangeMessage();
}

CTextBoxDlgBase::~CTextBoxDlgBase() = default;

void CTextBoxDlgBase::DoDataExchange(CDataExchange* dx) {
    CDialogCustom::DoDataExchange(dx);
    DDX_Text(dx, IDC_TEXTBOX_TEXT, m_strText);
    // The base OnInitDialog already exchanges data once, before SetUpCheckButton has bound the
    // check box. Without this test that first exchange would work on a control that has no window
    // yet.
    if (m_checkTransparent.GetSafeHwnd()) DDX_Check(dx, IDC_TEXTBOX_TRANSPARENT, m_bTransparent);
}

BOOL CTextBoxDlgBase::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    m_bReady = FALSE;
    m_pDialogFont = std::make_unique<CFontCustom>();
    m_pDialogFont->SetHeight(kDialogFontHeight);
    SetCaption(LoadStr(IDS_TEXTBOX_CAPTION));

    if (CWnd* item = GetDlgItem(IDC_TEXTBOX_TEXT)) m_edit.SubclassWindow(item->m_hWnd);
    if (CWnd* item = GetDlgItem(IDC_TEXTBOX_FRAME)) m_frame.SubclassWindow(item->m_hWnd);
    if (CWnd* item = GetDlgItem(IDC_TEXTBOX_PREVIEW))
        PreviewWindow().SubclassWindow(item->m_hWnd);
    // Without its pickers the dialog closes at once, and the caller sees the same result as for
    // Cancel.
    if (!CreatePickers()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    SetUpButtons();
    SetUpGroups();
    // Copied before the UpdateData(FALSE) below, which sets the check box from this member.
    m_bTransparent = m_item.transparent;
    SetUpCheckButton();
    m_edit.SetBkColor(kEditBackground);

    SelectItemFont();
    SetAlignment(m_item.alignment);
    m_textColor.SetColor(m_item.textColor);
    if (m_bShowBackground) {
        m_backColor.SetColor(m_item.backColor);
        m_backColor.EnableWindow(!m_item.transparent);
    } else {
        HideBackgroundControls();
    }
    // Reads the pickers, so it has to follow SelectItemFont.
    UpdateFont();
    GiveDialogFont();

    m_strText = m_item.text;
    // An empty item takes the default text itself, not just the edit control, so pressing OK
    // without typing returns that text.
    if (m_strText.IsEmpty()) m_item.text = m_strText = LoadStr(IDS_TEXTBOX_DEFAULT_TEXT);
    // Setting the edit's text raises a change notice, which OnTextChange ignores because m_bReady
    // is still FALSE.
    UpdateData(FALSE);
    // The preview gets the item's address; later edits change the item in place and need only a
    // repaint.
    SetPreviewItem(&m_item);
    RepaintPreview();
    CenterWindow();
    SetTabOrder();
    m_bReady = TRUE;
    m_btnOk.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would move the
    // focus to a control of its own choice.
    return FALSE;
}

BOOL CTextBoxDlgBase::CreatePickers() {
    if (!ReplacePlaceholder(this, IDC_TEXTBOX_FACE, m_face) ||
        !ReplacePlaceholder(this, IDC_TEXTBOX_STYLE, m_style) ||
        !ReplacePlaceholder(this, IDC_TEXTBOX_SIZE, m_size) ||
        !ReplacePlaceholder(this, IDC_TEXTBOX_TEXT_COLOR, m_textColor) ||
        !ReplacePlaceholder(this, IDC_TEXTBOX_BACK_COLOR, m_backColor))
        return FALSE;
    m_style.ShowListScrollBar(SB_BOTH, FALSE);
    return TRUE;
}

void CTextBoxDlgBase::SetUpButtons() {
    BindButton(this, m_btnOk, IDOK, IDB_BUTTON_FACES);
    BindButton(this, m_btnCancel, IDCANCEL, IDB_BUTTON_FACES);
    BindButton(this, m_btnHelp, IDC_TEXTBOX_HELP, IDB_BUTTON_FACES);
    for (std::size_t i = 0; i < m_alignButtons.size(); ++i) {
        BindButton(this, m_alignButtons[i], kAlignButtons[i].id, kAlignButtons[i].strip);
        m_alignButtons[i].SetTooltip(LoadStr(kAlignButtons[i].tooltip));
    }
}

void CTextBoxDlgBase::SetUpGroups() {
    struct Group {
        // A reference, so that the rows of the table set up the dialog's own group members and not
        // copies.
        CGroupBoxCustom& box;
        int id;
        UINT caption;
        COLORREF inner;
        BOOL hollow;
    };
    const Group groups[] = {
        {m_colorGroup, IDC_TEXTBOX_COLOR_GROUP, IDS_TEXTBOX_COLOR, 0xFFFFFF, TRUE},
        {m_paragraphGroup, IDC_TEXTBOX_PARAGRAPH_GROUP, IDS_TEXTBOX_PARAGRAPH, 0xFFFFFF, TRUE},
        {m_previewGroup, IDC_TEXTBOX_PREVIEW_GROUP, IDS_TEXTBOX_PREVIEW, CTextItemPreview::kGround,
         FALSE},
    };
    for (const Group& g : groups) {
        CWnd* item = GetDlgItem(g.id);
        if (!item || !g.box.SubclassWindow(item->m_hWnd)) continue;
        g.box.SetCaption(LoadStr(g.caption).GetString());
        g.box.SetCaptionBkColor(0xFFFFFF);
        g.box.SetInnerColor(g.inner);
        g.box.SetHollow(g.hollow);
        g.box.SetFrameColor(kGroupFrame);
        g.box.SetCaptionColor(kGroupCaption);
    }
}

void CTextBoxDlgBase::SetUpCheckButton() {
    CWnd* item = GetDlgItem(IDC_TEXTBOX_TRANSPARENT);
    if (!item || !m_checkTransparent.SubclassWindow(item->m_hWnd)) return;
    m_checkTransparent.SetBkColor(0xFFFFFF);
    m_checkTransparent.SetTextAlign(BS_LEFT);
    m_checkTransparent.SetShade(SHS_NOISE, 8, 10, 0, 0);
    m_checkTransparent.SetIcon(IDI_TEXTBOX_CHECK, BS_LEFT, IDI_TEXTBOX_CHECK_PRESSED);
}

// The pickers show the item's font: its face ("Arial" without one; an unknown face leaves the
// first), its style, and the size its height gives on this screen (none when no size does).
void CTextBoxDlgBase::SelectItemFont() {
    const CString face(m_item.font.lfFaceName);
    m_face.SelectFace(face.IsEmpty() ? CString("Arial") : face);
    m_style.SetCurSel(kovanta::TextStyleIndex(m_item.font), FALSE);
    const int dpi = ScreenDpi();
    const int entry = kovanta::TextSizeIndex(m_item, dpi);
    m_size.SetCurSel(entry, FALSE);
    // The size shown counts when the font has no height yet, or when it gives the font's very
    // height; any other height is kept until the user picks a size.
    const LONG height = m_item.font.lfHeight;
    // A negative entry means that no listed size fits; it is tested before it is used as an index.
    // The result is then FALSE for a font that has a height, and UpdateFont leaves the size out of
    // its choice.
    m_bSizeChosen = height == 0 ||
                    (entry >= 0 &&
                     height == kovanta::TextCharHeight(kovanta::FontPickerSizes()[std::size_t(entry)], dpi));
}

// Kovanta's album cells have no background: the text colour picker moves to the middle of the
// "Color" group and its label keeps its offset to it.
void CTextBoxDlgBase::HideBackgroundControls() {
    for (int id : {IDC_TEXTBOX_BACK_COLOR, IDC_TEXTBOX_TRANSPARENT, IDC_TEXTBOX_BACK_COLOR_LABEL})
        if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    CWnd* group = GetDlgItem(IDC_TEXTBOX_COLOR_GROUP);
    CWnd* label = GetDlgItem(IDC_TEXTBOX_TEXT_COLOR_LABEL);
    if (!group || !label || !m_textColor.GetSafeHwnd()) return;
    // All three rectangles are taken before anything moves, because the label's shift is computed
    // from the picker's old position.
    const CRect box = ChildRect(this, group);
    const CRect picker = ChildRect(this, &m_textColor);
    const CRect text = ChildRect(this, label);
    // For a group at 100 with height 60 and a picker 20 high, top is 100 + (60 - 20) / 2 = 120. If
    // the picker was at 110, its label moves down by the same 10, say from 113 to 123.
    const int top = box.top + (box.Height() - picker.Height()) / 2;
    m_textColor.SetWindowPos(nullptr, picker.left, top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    label->SetWindowPos(nullptr, text.left, text.top + (top - picker.top), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTextBoxDlgBase::GiveDialogFont() {
    CFont* font = m_pDialogFont.get();
    // WM_SETFONT passes only a handle and no ownership, so m_pDialogFont has to live as long as
    // the controls draw with it; OnDestroy releases it.
    const auto handle = reinterpret_cast<WPARAM>(font->GetSafeHandle());
    for (CButtonCustom* button : {&m_btnOk, &m_btnCancel, &m_btnHelp}) button->SetFont(font);
    for (CGroupBoxCustom* group : {&m_colorGroup, &m_paragraphGroup, &m_previewGroup})
        if (group->GetSafeHwnd()) group->SendMessage(WM_SETFONT, handle, TRUE);
    // The check box takes a font description, not a font object, so it gets the record of the same
    // font.
    const LOGFONT logFont = m_pDialogFont->GetLogFontRecord();
    m_checkTransparent.SetFont(&logFont);
    m_face.SetFont(font);
    m_style.SetFont(font);
    m_size.SetFont(font);
    for (CColorComboBox* picker : {&m_textColor, &m_backColor})
        if (picker->GetSafeHwnd()) picker->SendMessage(WM_SETFONT, handle, TRUE);
    for (int id : {IDC_TEXTBOX_TEXT_COLOR_LABEL, IDC_TEXTBOX_BACK_COLOR_LABEL,
                   IDC_TEXTBOX_TEXT_LABEL, IDC_TEXTBOX_FONT_LABEL, IDC_TEXTBOX_STYLE_LABEL,
                   IDC_TEXTBOX_SIZE_LABEL})
        if (CWnd* label = GetDlgItem(id)) label->SendMessage(WM_SETFONT, handle, TRUE);
}

// Tab: text, face, style, size, text colour, background colour.
void CTextBoxDlgBase::SetTabOrder() {
    CWnd* previous = &m_edit;
    for (CWnd* next : {static_cast<CWnd*>(&m_face), static_cast<CWnd*>(&m_style),
                       static_cast<CWnd*>(&m_size), static_cast<CWnd*>(&m_textColor),
                       static_cast<CWnd*>(&m_backColor)}) {
        // A missing control ends the chain here, and the controls after it keep the order they
        // have.
        if (!previous->GetSafeHwnd() || !next->GetSafeHwnd()) return;
        // The tab order follows the z-order, and this places next directly behind previous without
        // moving or resizing it.
        next->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = next;
    }
}

void CTextBoxDlgBase::SetAlignment(int a) {
    const int old = m_item.alignment;
    // Releasing comes before pressing: OnInitDialog passes the alignment the item already has, and
    // the reverse order would leave that button released. A value outside 0 to 3 presses no button
    // but is still stored.
    if (old >= 0 && old < int(m_alignButtons.size())) m_alignButtons[std::size_t(old)].SetPressed(FALSE);
    if (a >= 0 && a < int(m_alignButtons.size())) m_alignButtons[std::size_t(a)].SetPressed(TRUE);
    m_item.alignment = a;
}

void CTextBoxDlgBase::AlignAndRepaint(int a) {
    SetAlignment(a);
    RepaintPreview();
}

int CTextBoxDlgBase::ScreenDpi() {
    CClientDC dc(this);
    return dc.GetDeviceCaps(LOGPIXELSY);
}

void CTextBoxDlgBase::UpdateFont() {
    // Starts as the item's own font, so the edit control has a font to go by even when no face is
    // selected.
    LOGFONT face = m_item.font;
    const BOOL hasFace = m_face.GetCurSel() >= 0 && m_face.GetSelectedFont(&face);
    SetEditFont(face);
    kovanta::TextFontChoice choice;
    // Null says that the face picker has nothing to contribute.
    choice.face = hasFace ? &face : nullptr;
    choice.style = m_style.GetCurSel();
    const int size = m_size.GetCurSel();
    const std::vector<int>& sizes = kovanta::FontPickerSizes();
    // The size goes into the choice only when it counts. Otherwise points keeps its initial value,
    // and a height that matches no listed size survives a change of face or style.
    if (m_bSizeChosen && size >= 0 && size < int(sizes.size())) choice.points = sizes[std::size_t(size)];
    kovanta::ApplyTextFontChoice(m_item, choice, ScreenDpi());
}

void CTextBoxDlgBase::SetEditFont(const LOGFONT& face) {
    // Deleted even when no new font follows, because GetEditFont takes an empty m_editFont as the
    // sign to use the stock GUI font.
    m_editFont.DeleteObject();
    LOGFONT symbols;
    if (kovanta::SymbolEditFont(face, &symbols)) m_editFont.CreateFontIndirect(&symbols);
    if (!m_edit.GetSafeHwnd()) return;
    m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetEditFont()), TRUE);
}

HFONT CTextBoxDlgBase::GetEditFont() const {
    if (m_editFont.GetSafeHandle()) return reinterpret_cast<HFONT>(m_editFont.GetSafeHandle());
    return reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void CTextBoxDlgBase::RepaintPreview() {
    if (PreviewWindow().GetSafeHwnd()) PreviewWindow().Invalidate();
}

void CTextBoxDlgBase::OnTextChange() {
    // Notices that arrive while OnInitDialog fills the controls would otherwise copy
    // half-initialised values back into the item.
    if (!m_bReady) return;
    UpdateData(TRUE);
    m_item.text = m_strText;
    RepaintPreview();
}

// The first parameter is the picker's control id, which ReplacePlaceholder took over from the
// template.
LRESULT CTextBoxDlgBase::OnPickerChange(WPARAM id, LPARAM) {
    if (!m_bReady) return 0;
    UpdateData(TRUE);
    switch (id) {
        case IDC_TEXTBOX_SIZE:
            // Stays set for the rest of the dialog, so later changes of face or style keep the
            // picked size as well.
            m_bSizeChosen = TRUE;
            [[fallthrough]];
        case IDC_TEXTBOX_STYLE:
        case IDC_TEXTBOX_FACE:
            UpdateFont();
            break;
        case IDC_TEXTBOX_TEXT_COLOR:
            m_item.textColor = m_textColor.GetColor();
            break;
        case IDC_TEXTBOX_BACK_COLOR:
            m_item.backColor = m_backColor.GetColor();
            break;
        default:
            // Notices from other controls change nothing in the item, so the preview is not
            // repainted.
            return 0;
    }
    RepaintPreview();
    return 0;
}

void CTextBoxDlgBase::OnTransparent() {
    UpdateData(TRUE);
    m_item.transparent = m_bTransparent;
    // A background colour has no effect on a transparent item, so its picker is enabled only while
    // the box is unchecked, as in OnInitDialog.
    m_backColor.EnableWindow(!m_bTransparent);
    m_checkTransparent.SetIcon(IDI_TEXTBOX_CHECK, BS_LEFT, IDI_TEXTBOX_CHECK_PRESSED);
    RepaintPreview();
}

void CTextBoxDlgBase::OnHelpButton() {
    OpenHelpTopic(GetProgramKind() == ProgramKind::Pictavo ? "$(app)::/editor_text.htm"
                                                           : "$(app)::/viewer_imagedescription.htm",
                  0, 0);
}

LRESULT CTextBoxDlgBase::OnHelpKey(WPARAM, LPARAM) {
    OnHelpButton();
    return TRUE;
}

LRESULT CTextBoxDlgBase::OnCtlColorStatic(WPARAM hdc, LPARAM) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(hdc));
    // Keeps the label's text from being drawn on a box of the device context's background colour.
    dc->SetBkMode(TRANSPARENT);
    // Made on first use and kept as a member, because the system paints with the returned brush
    // after this handler has ended.
    if (!m_insideBrush.GetSafeHandle()) m_insideBrush.CreateSolidBrush(kFrameInside);
    return reinterpret_cast<LRESULT>(m_insideBrush.GetSafeHandle());
}

void CTextBoxDlgBase::OnDestroy() {
    CDialogCustom::OnDestroy();
    // The fonts go with the window, while m_item stays untouched for the caller to read after
    // DoModal. OnInitDialog makes the dialog font anew each time.
    m_pDialogFont.reset();
    m_editFont.DeleteObject();
}
