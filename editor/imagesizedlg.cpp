/*
 * Lets the user change a picture's pixel size, document size and resolution, each with its own
 * unit. An ImageSizeModel owns the numbers and their relations; the controls show its values and
 * feed typed text into it. While the user types, OnEditChange passes the number on and refreshes
 * the other fields; when the focus moves on or OK is pressed, Validate checks the range and
 * corrects the text. Three members steer this: m_reacting mutes changes made by the code itself,
 * m_typed marks fields still to be checked, and m_remembered is the field last entered.
 * CreateModel comes before the dialog is shown, GetResult after it.
 */
#include "editor/imagesizedlg.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/ids/pictavo.h"
#include "platform/core/strformat.h"
#include "platform/res/resdefs.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/regsettings.h"
#include "uikit/kitnotify.h"

IMPLEMENT_DYNAMIC(CImageSizeDlg, CDialogCustom)

namespace {

using namespace kovanta::editor;

constexpr UINT kDmGetDefId = 0x0400;  // DM_GETDEFID
constexpr int kTextHeight = 16;
constexpr COLORREF kGroupCaptionColor = 0xE35400;
constexpr COLORREF kGroupFrameColor = 0xBFB8BF;
constexpr COLORREF kGroupCaptionBkColor = 0xFFFFFF;
constexpr COLORREF kCheckTextColor = 0xFFFFFF;
constexpr COLORREF kCheckFaceColor = 0xB07840;
constexpr int kFirstSetting = 50;  // 50 .. 54 the unit texts, 55 the check box

struct ButtonRow {
    UINT id;
    UINT text;
    RECT rect;
};
// The position here is also the index in m_buttons. OK must stay first: OnInitDialog gives entry 0
// the focus, and the search for the default button starts at entry 1.
constexpr ButtonRow kButtons[] = {
    {IDOK, IDS_SIZE_OK, {370, 28, 457, 48}},
    {IDCANCEL, IDS_SIZE_CANCEL, {370, 55, 457, 75}},
    {3, IDS_SIZE_RESET, {370, 82, 457, 102}},
    {CImageSizeDlg::kHelpButton, IDS_SIZE_HELP, {370, 109, 457, 129}},
};

// This table and the label, edit and unit rectangles below are indexed by field number, in the
// order pixel width, pixel height, document width, document height, resolution.
constexpr UINT kLabelTexts[] = {IDS_SIZE_WIDTH, IDS_SIZE_HEIGHT, IDS_SIZE_DOC_WIDTH,
                                IDS_SIZE_DOC_HEIGHT, IDS_SIZE_RESOLUTION};
constexpr RECT kLabelRects[] = {{24, 66, 110, 86}, {24, 96, 110, 116}, {24, 165, 110, 185},
                                {24, 195, 110, 215}, {24, 225, 110, 255}};
constexpr RECT kEditRects[] = {{120, 67, 180, 83}, {120, 97, 180, 113}, {120, 167, 180, 183},
                               {120, 197, 180, 213}, {120, 227, 180, 243}};
constexpr RECT kUnitRects[] = {{200, 65, 330, 80}, {200, 95, 330, 110}, {200, 165, 330, 180},
                               {200, 195, 330, 210}, {200, 225, 330, 240}};
constexpr POINT kLinkAt{320, 174};
// The first two places are for the values and the last two for their units, so field f uses
// entries f and 2 + f. OnUnitChanged relies on this layout.
constexpr RECT kFixedRects[] = {{123, 67, 180, 83}, {123, 97, 180, 113}, {205, 67, 325, 83},
                                {205, 97, 325, 113}};

// The unit travels as the list item's data, so an entry's position in the list need not equal its
// unit value.
struct UnitItem {
    UINT text;
    int unit;
};
// The first entry of each unit table is the one that Reset selects, so reordering a table changes
// the default unit.
constexpr UnitItem kPixelUnits[] = {{IDS_UNIT_PIXELS, kUnitPixels}, {IDS_UNIT_PERCENT, kUnitPercent}};
constexpr UnitItem kDocumentUnits[] = {
    {IDS_UNIT_INCHES, kUnitInches}, {IDS_UNIT_CM, kUnitCm}, {IDS_UNIT_MM, kUnitMm}};
constexpr UnitItem kResolutionUnits[] = {{IDS_UNIT_PIXELS_PER_INCH, kUnitPixelsPerInch},
                                         {IDS_UNIT_PIXELS_PER_CM, kUnitPixelsPerCm}};

// The order in which stored units are applied: the document size and resolution first, so
// the pixel fields show their final values.
constexpr int kSettingsOrder[] = {kFieldDocWidth, kFieldDocHeight, kFieldResolution,
                                  kFieldPixelWidth, kFieldPixelHeight};

// Document sizes differ from the other fields in three ways: they accept free text, offer three
// units instead of two, and have their limits shown with three decimals.
bool IsDocumentField(int field) {
    return field == kFieldDocWidth || field == kFieldDocHeight;
}

}  // namespace

// Gives a check box the look shared by this dialog and the print dialog. The button is handed a
// font description, not a handle, so the font is first read into a LOGFONT.
void StyleCheckButton(CxShadeButton& button, CFontCustom& font) {
    LOGFONT lf{};
    font.GetLogFont(&lf);
    button.SetFont(&lf);
    button.SetShade(SHS_NOISE, 8, 10, 70, kCheckFaceColor);
    button.SetTextColor(kCheckTextColor);
}

CImageSizeDlg::CImageSizeDlg(CWnd* parent) : CDialogCustom(0, parent) {}

CImageSizeDlg::~CImageSizeDlg() = default;

// Negative input becomes 0 before the cast, since -1 would otherwise turn into 4294967295. A
// second call replaces the model and with it the changes made so far.
void CImageSizeDlg::CreateModel(int width, int height, int resolution) {
    m_model = std::make_unique<ImageSizeModel>(unsigned(std::max(width, 0)),
                                               unsigned(std::max(height, 0)),
                                               unsigned(std::max(resolution, 0)));
}

// Without a model the outputs are left untouched, so a caller should set them beforehand. The same
// holds for GetOriginal.
void CImageSizeDlg::GetResult(int* width, int* height, int* resolution) const {
    if (m_model) m_model->GetResult(width, height, resolution);
}

void CImageSizeDlg::GetOriginal(int* width, int* height, int* resolution) const {
    if (m_model) m_model->GetOriginal(width, height, resolution);
}

// Reset runs before LoadSettings so that the dialog is already in a complete state if the stored
// settings are missing or partial. Without a model a 1 by 1 picture stands in, because the methods
// called below use m_model unchecked.
BOOL CImageSizeDlg::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    if (!m_model) CreateModel(1, 1, 0);
    SetCaption(LoadStr(IDS_IMAGE_SIZE));
    SetWindowPos(nullptr, 0, 0, kSize.cx, kSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    m_font = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
    m_font->SetHeight(kTextHeight);
    // A control that cannot be made is left out; the buttons still end the dialog.
    CreateControls();
    FillUnitLists();
    Reset();
    LoadSettings();
    if (m_buttons[0].m_hWnd) m_buttons[0].SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it choose a
    // control itself.
    return FALSE;
}

// Goes on after a failure and reports it through the result, so one missing control does not cost
// the others. The creation order also sets the tab order.
BOOL CImageSizeDlg::CreateControls() {
    BOOL all = TRUE;
    const WPARAM font = WPARAM(HFONT(*m_font));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonRow& b = kButtons[i];
        if (!m_buttons[i].Create(LoadStr(b.text), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                                 b.rect, this, b.id)) {
            all = FALSE;
            continue;
        }
        m_buttons[i].SetBitmap("IDB_MESSAGE_BOX_BUTTON_WIDE");
        m_buttons[i].SetFont(m_font.get());
    }
    const UINT groupTexts[] = {IDS_PIXEL_DIMENSIONS, IDS_DOCUMENT_SIZE};
    const RECT groupRects[] = {{20, 40, 350, 135}, {20, 140, 350, 270}};
    for (int i = 0; i < 2; ++i) {
        CGroupBoxCustom& g = m_groups[i];
        g.SetCaptionColor(kGroupCaptionColor);
        g.SetFrameColor(kGroupFrameColor);
        g.SetCaptionBkColor(kGroupCaptionBkColor);
        if (!g.Create(nullptr, LoadStr(groupTexts[i]), WS_CHILD | WS_VISIBLE, groupRects[i], this,
                      kGroupPixels + UINT(i)))
            all = FALSE;
        else
            g.SetCaption(LoadStr(groupTexts[i]));
    }
    // The link picture takes its bitmap's size at its place, as a picture static does. Made
    // before the unit lists, which lie over its first columns (left out of the bitmap).
    const SIZE link = m_link.GetBitmapSize();
    // The minimum of 1 keeps the rectangle from being empty when the bitmap has no size. The
    // control starts without WS_VISIBLE; UpdateConstrainUI decides when it appears.
    if (!m_link.Create("", WS_CHILD, RECT{kLinkAt.x, kLinkAt.y, kLinkAt.x + std::max<LONG>(link.cx, 1),
                                          kLinkAt.y + std::max<LONG>(link.cy, 1)},
                       this, kLink))
        all = FALSE;
    for (int f = 0; f < kFieldCount; ++f) {
        if (m_labels[f].Create(LoadStr(kLabelTexts[f]), WS_CHILD | WS_VISIBLE | SS_RIGHT,
                               kLabelRects[f], this, kLabelFirst + UINT(f)))
            m_labels[f].SendMessage(WM_SETFONT, font);
        else
            all = FALSE;
        // Pixel sizes and the resolution take digits only; document sizes any text, read as
        // the number they start with.
        if (!IsDocumentField(f))
            m_edits[f].m_dwEditStyle = CEditCustom2::kStyleContextMenu | CEditCustom2::kStyleNumbersOnly;
        // For the number fields the style member is filled in before this call, so that the
        // control has it from its creation on.
        if (m_edits[f].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kEditRects[f],
                              this, kEditFirst + UINT(f)))
            m_edits[f].SendMessage(WM_SETFONT, font);
        else
            all = FALSE;
        // Each unit list follows its edit in the tab order.
        m_units[f].SetDropDownHeight(IsDocumentField(f) ? 54 : 36);
        if (m_units[f].Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, kUnitRects[f],
                              this, kUnitFirst + UINT(f))) {
            m_units[f].SetFont(m_font.get());
            m_units[f].ShowListScrollBar(SB_VERT, FALSE);
        } else {
            all = FALSE;
        }
    }
    // These stand in for the pixel edits and their unit lists while the proportions are
    // constrained. They are created hidden, and UpdateConstrainUI switches between the two sets.
    for (size_t i = 0; i < std::size(m_fixed); ++i) {
        if (m_fixed[i].Create("", WS_CHILD | SS_LEFT, kFixedRects[i], this, kFixedWidth + UINT(i)))
            m_fixed[i].SendMessage(WM_SETFONT, font);
        else
            all = FALSE;
    }
    // BS_NOTIFY is needed for the BN_SETFOCUS notice; without it, moving from an edit to this box
    // would not trigger a check of the typed value.
    if (m_constrain.Create(LoadStr(IDS_SIZE_CONSTRAIN),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY,
                           RECT{20, 270, 190, 291}, this, kConstrain)) {
        StyleCheckButton(m_constrain, *m_font);
    } else {
        all = FALSE;
    }
    return all;
}

// Must run before Reset and LoadSettings, which select entries by position or text. The three
// document units and the two of the other fields match the drop-down heights of 54 and 36 set in
// CreateControls, 18 for each entry.
void CImageSizeDlg::FillUnitLists() {
    for (int f = 0; f < kFieldCount; ++f) {
        CListBoxCustom* list = m_units[f].GetListBoxCustom();
        if (!m_units[f].m_hWnd || !list) continue;
        // Fields below kFieldDocWidth are the pixel sizes, those from there up to kFieldResolution
        // the document sizes, and the rest is the resolution. The count below repeats the same
        // conditions and must be changed with them.
        const UnitItem* items = f < kFieldDocWidth ? kPixelUnits
                                : f < kFieldResolution ? kDocumentUnits
                                                       : kResolutionUnits;
        const size_t count = f < kFieldDocWidth ? std::size(kPixelUnits)
                             : f < kFieldResolution ? std::size(kDocumentUnits)
                                                    : std::size(kResolutionUnits);
        for (size_t i = 0; i < count; ++i) {
            const int index = list->AddString(LoadStr(items[i].text));
            m_units[f].SetItemData(index, DWORD_PTR(items[i].unit));
        }
    }
}

// Falls back to the model's unit when the list does not exist or has no selection, so callers get
// a usable unit either way.
int CImageSizeDlg::SelectedUnit(int field) const {
    const CComboBox2Custom& combo = m_units[field];
    if (!combo.m_hWnd) return m_model->Unit(field);
    const int selected = combo.GetCurSel();
    return selected < 0 ? m_model->Unit(field) : int(combo.GetItemData(selected));
}

bool CImageSizeDlg::IsConstrainChecked() const {
    return m_constrain.m_hWnd ? m_constrain.GetCheck() == BST_CHECKED : m_model->Constrained();
}

// Returns to the picture's starting values, a ticked box and the first unit in each list. Clearing
// the typed marks drops text that was still waiting for a check, so a refused value cannot raise a
// message afterwards.
void CImageSizeDlg::Reset() {
    if (m_constrain.m_hWnd) m_constrain.SetCheck(BST_CHECKED);
    UpdateConstrainUI();
    m_model->Reset();
    std::fill(std::begin(m_typed), std::end(m_typed), false);
    RefreshEdits();
    for (int f = 0; f < kFieldCount; ++f) {
        if (!m_units[f].m_hWnd) continue;
        m_units[f].SetCurSel(0, FALSE);
        // Called directly so that the model, the edit and the fixed text take on the unit that was
        // just selected by code.
        OnUnitChanged(kUnitFirst + UINT(f));
    }
}

// Reads the five unit texts and the tick before applying any of them; if one is missing, the state
// left by Reset stays whole.
void CImageSizeDlg::LoadSettings() {
    CRegSettings settings;
    CString texts[kFieldCount];
    DWORD checked = 0;
    for (int f = 0; f < kFieldCount; ++f)
        if (!settings.GetString(kFirstSetting + f, texts[f])) return;
    if (!settings.GetDWORD(kFirstSetting + kFieldCount, &checked)) return;
    if (m_constrain.m_hWnd) m_constrain.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
    UpdateConstrainUI();
    for (int f : kSettingsOrder) {
        if (!m_units[f].m_hWnd) continue;
        // Units are stored as the text shown in the list. A text that matches no entry, for
        // instance one saved under another interface language, is passed over and the field keeps
        // its unit.
        const int index = m_units[f].FindStringExact(-1, texts[f]);
        if (index < 0) continue;
        m_units[f].SetCurSel(index, FALSE);
        OnUnitChanged(kUnitFirst + UINT(f));
    }
}

// Stores the units and the tick but not the sizes, which belong to the picture. It stops at the
// first failure and leaves the rows already written in place.
BOOL CImageSizeDlg::SaveSettings() {
    CRegSettings settings;
    for (int f = 0; f < kFieldCount; ++f) {
        CString text;
        if (m_units[f].m_hWnd) m_units[f].GetText(text);
        if (!settings.SetString(kFirstSetting + f, text)) return FALSE;
    }
    const DWORD checked = IsConstrainChecked() ? 1 : 0;
    return settings.SetDWORD(kFirstSetting + kFieldCount, &checked);
}

// Brings the controls and the model in line with the check box, and so has to be called after each
// change of the tick made by code.
void CImageSizeDlg::UpdateConstrainUI() {
    const bool constrained = IsConstrainChecked();
    // While constrained the pixel size cannot change: it is shown, not edited.
    for (int f = kFieldPixelWidth; f <= kFieldPixelHeight; ++f) {
        if (m_edits[f].m_hWnd) m_edits[f].ShowWindow(constrained ? SW_HIDE : SW_SHOW);
        if (m_units[f].m_hWnd) m_units[f].ShowWindow(constrained ? SW_HIDE : SW_SHOW);
    }
    for (CStatic& fixed : m_fixed)
        if (fixed.m_hWnd) fixed.ShowWindow(constrained ? SW_SHOW : SW_HIDE);
    if (m_link.m_hWnd) m_link.ShowWindow(constrained ? SW_SHOW : SW_HIDE);
    m_model->SetConstrained(constrained);
    // The two areas where controls replace each other, the pixel values and the link picture, are
    // repainted so that nothing of the hidden control remains.
    const RECT pixelArea{110, 60, 190, 130}, linkArea{320, 174, 350, 250};
    InvalidateRect(&pixelArea);
    InvalidateRect(&linkArea);
}

void CImageSizeDlg::OnConstrainProportions() {
    UpdateConstrainUI();
}

// The size itself stays the same and is merely expressed anew: a document width of 1 inch reads as
// 25.4 once millimetres are chosen.
void CImageSizeDlg::OnUnitChanged(UINT comboId) {
    if (comboId < kUnitFirst || comboId >= kUnitFirst + UINT(kFieldCount)) return;
    const int field = int(comboId - kUnitFirst);
    const int unit = SelectedUnit(field);
    // Setting an edit's text sends EN_CHANGE at once, and OnEditChange would take it for typing.
    // The old flag is saved and put back, not simply set to true, so that a caller that had
    // already muted the changes stays muted.
    const bool reacting = m_reacting;
    m_reacting = false;
    m_model->SetUnit(field, unit);
    const std::string text = m_model->GetText(field, unit);
    if (m_edits[field].m_hWnd) m_edits[field].SetWindowText(text.c_str());
    if (field <= kFieldPixelHeight) {
        if (m_fixed[field].m_hWnd) m_fixed[field].SetWindowText(text.c_str());
        CString unitText;
        m_units[field].GetText(unitText);
        if (m_fixed[2 + field].m_hWnd) m_fixed[2 + field].SetWindowText(unitText);
    }
    // The text is the value itself, now in the new unit.
    m_typed[field] = false;
    m_reacting = reacting;
}

// Skips a field that the model marks as not editable. Callers use that mark to protect the text
// the user is working on from being rewritten.
void CImageSizeDlg::RefreshEdits() {
    const bool reacting = m_reacting;
    m_reacting = false;
    for (int f = 0; f < kFieldCount; ++f)
        if (m_model->IsEditable(f) && m_edits[f].m_hWnd)
            m_edits[f].SetWindowText(m_model->GetText(f).c_str());
    for (int f = kFieldPixelWidth; f <= kFieldPixelHeight; ++f)
        if (m_fixed[f].m_hWnd) m_fixed[f].SetWindowText(m_model->GetText(f).c_str());
    m_reacting = reacting;
}

// Follows each keystroke without a range check, which waits for Validate. A number that is only
// half typed must not be refused or corrected yet.
void CImageSizeDlg::OnEditChange(UINT editId) {
    if (!m_reacting || editId < kEditFirst || editId >= kEditFirst + UINT(kFieldCount)) return;
    const int field = int(editId - kEditFirst);
    CString text;
    m_edits[field].GetWindowText(text);
    const TypedNumber typed = ReadTypedNumber(text.StdString());
    // Set before the early return below, so that an empty text, a 0 or nonsense is still caught
    // when the focus moves on.
    m_typed[field] = true;
    // 0 and text that is no number leave everything as it is until the field is checked.
    if (typed.value == 0 || !typed.finite) return;
    m_model->SetField(false, field, typed.value, SelectedUnit(field));
    // The field is locked for the refresh so that its own text and caret stay put while the
    // dependent fields change. Without this, typing "12." could be rewritten in the middle of the
    // entry.
    m_model->SetEditable(field, false);
    RefreshEdits();
    m_model->SetEditable(field, true);
}

// Checks the field last entered, if it has been typed in since its last check, and returns FALSE
// after a correction. The mark is cleared first, so the same text is not reported twice.
BOOL CImageSizeDlg::Validate() {
    if (m_remembered < 0 || !m_typed[m_remembered]) return TRUE;
    const int field = m_remembered;
    m_typed[field] = false;
    CString text;
    m_edits[field].GetWindowText(text);
    const TypedNumber typed = ReadTypedNumber(text.StdString());
    double low = 0, high = 0;
    const int unit = SelectedUnit(field);
    // A text that is no finite number is refused like one out of range; the field keeps the
    // value it had.
    const double value = typed.finite ? typed.value : m_model->GetValue(field, unit);
    // Passing true asks for the range check, and low and high receive the limits in the selected
    // unit for use in the message.
    const bool inRange = m_model->SetField(true, field, value, unit, &low, &high);
    bool valid = inRange && !typed.twoPoints && typed.finite;
    if (!valid) {
        // The message box moves the focus; that move is not checked again.
        m_validateOnFocus = false;
        std::string shown;
        CString message = LoadStr(IDS_SIZE_RANGE);
        if (IsDocumentField(field)) {
            message.Replace("%1", kovanta::StrFormat("%.3f", low).c_str());
            message.Replace("%2", kovanta::StrFormat("%.3f", high).c_str());
            if (typed.twoPoints || !typed.finite)
                message = LoadStr(IDS_SIZE_NOT_A_NUMBER) + "\n" + message;
            shown = kovanta::StrFormat("%.3f", std::clamp(value, low, high));
        } else {
            message.Replace("%1", kovanta::StrFormat("%ld", long(low)).c_str());
            message.Replace("%2", kovanta::StrFormat("%ld", long(high)).c_str());
            // A value that failed although it is at least low must lie above high. With limits of
            // 1 and 30000, for example, 40000 becomes 30000 and 0 becomes 1.
            shown = kovanta::StrFormat("%u", unsigned(value >= low ? high : low));
        }
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        // The corrected text is the model's value: no check is due for it.
        const bool reacting = m_reacting;
        m_reacting = false;
        m_edits[field].SetWindowText(shown.c_str());
        m_reacting = reacting;
    }
    // The checked field is left out of the refresh and keeps the text it has now; the other fields
    // follow the model.
    m_model->SetEditable(field, false);
    RefreshEdits();
    m_model->SetEditable(field, true);
    return valid;
}

// Entering an edit is the moment at which the one left behind is checked. Returning to the same
// field does not trigger a check.
void CImageSizeDlg::OnEditSetFocus(UINT editId) {
    if (editId < kEditFirst || editId >= kEditFirst + UINT(kFieldCount)) return;
    const int field = int(editId - kEditFirst);
    // Validate clears this flag before its message box. The focus notice that follows when the box
    // closes is swallowed here, and the flag is set again for the next real move.
    if (!m_validateOnFocus) {
        m_validateOnFocus = true;
        return;
    }
    if (field != m_remembered && !Validate()) {
        // The focus goes back to the refused field, and m_remembered still names it, so the notice
        // this call causes does not start another check.
        m_edits[m_remembered].SetFocus();
        return;
    }
    m_remembered = field;
}

// Moving to a button checks nothing, so the last field typed in is checked here. The result stays
// in the model for GetResult, and the dialog closes even if the settings cannot be saved.
void CImageSizeDlg::OnOK() {
    if (!Validate()) {
        if (m_remembered >= 0 && m_edits[m_remembered].m_hWnd) m_edits[m_remembered].SetFocus();
        return;
    }
    SaveSettings();
    EndDialog(IDOK);
}

void CImageSizeDlg::ShowHelp() {
    OpenHelpTopic(LoadStr(IDS_HELP_CHANGING_SIZE), 0, 0);
}

LRESULT CImageSizeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CustomSelChangeMessage()) {
        OnUnitChanged(UINT(wParam));
        return 0;
    }
    switch (message) {
        case kDmGetDefId: {
            // Enter presses Cancel, Reset or Help when it has the focus, else OK.
            CWnd* focus = CWnd::GetFocus();
            // Starts at 1 because entry 0 is OK, which is the answer when no other button has the
            // focus. The id goes in the low word and DC_HASDEFID in the high word, as the dialog
            // manager expects.
            for (size_t i = 1; i < std::size(kButtons); ++i)
                if (focus && m_buttons[i].m_hWnd && focus->m_hWnd == m_buttons[i].m_hWnd)
                    return MAKELONG(kButtons[i].id, DC_HASDEFID);
            return MAKELONG(IDOK, DC_HASDEFID);
        }
        case WM_CTLCOLORSTATIC: {
            const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
            // Relies on the ids from kLabelFirst to kFixedHeightUnit belonging to controls drawn
            // on the dialog's body; a control outside that range gets the base class's colours.
            if (id >= int(kLabelFirst) && id <= int(kFixedHeightUnit)) return BodyStaticColors(wParam);
            break;
        }
        case WM_HELP:
            ShowHelp();
            return TRUE;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam), code = HIWORD(wParam);
            if (id >= kEditFirst && id < kEditFirst + UINT(kFieldCount)) {
                if (code == EN_CHANGE) OnEditChange(id);
                if (code == EN_SETFOCUS) OnEditSetFocus(id);
            } else if (id == kConstrain) {
                if (code == BN_CLICKED) OnConstrainProportions();
                // The check box triggers the same check as an edit and honours the same one-time
                // skip, but it does not send the focus back. The text has already been corrected
                // by then.
                if (code == BN_SETFOCUS) {
                    if (m_validateOnFocus)
                        Validate();
                    else
                        m_validateOnFocus = true;
                }
            } else if (id == 3 && code == BN_CLICKED) {
                // Button 3 is Reset in this dialog, whereas the print dialog uses that id for
                // Help. Edit and check box notices, by contrast, still go on to the base class
                // after they are handled.
                Reset();
                return 0;
            } else if (id == kHelpButton && code == BN_CLICKED) {
                ShowHelp();
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}
