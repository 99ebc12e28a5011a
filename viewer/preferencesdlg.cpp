/*
 * Builds the dialog's controls from constant tables, moves the settings into them and back, and
 * holds the number edits to their limits. OnInitDialog creates the controls before LoadValues
 * fills them, since the values go straight into the control windows. Typing runs the OnChange
 * handlers, leaving a field runs the OnKillFocus handlers, and slider moves arrive in OnHScroll,
 * which writes the edit. These paths share m_bChangeGuard: while it is FALSE a change handler
 * returns at once. Nothing reaches the settings before OnSave, which writes them, has the
 * application take them and only then closes the dialog.
 */
#include "viewer/preferencesdlg.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/ids/kovanta.h"
#include "platform/core/strformat.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/folderpicker.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/regsettings.h"
#include "viewer/kovantaapp.h"
#include "viewer/viewersettings.h"

IMPLEMENT_DYNAMIC(CPreferencesDlg, CDialogCustom)

BEGIN_MESSAGE_MAP(CPreferencesDlg, CDialogCustom)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_PREF_OPEN_LAST, OnRadioOpenLast)
ON_BN_CLICKED(IDC_PREF_OPEN_IN, OnRadioOpenIn)
ON_BN_CLICKED(IDC_PREF_USE_PROGRAM, OnRadioUseProgram)
ON_BN_CLICKED(IDC_PREF_USE_DEFAULT, OnRadioUseDefault)
ON_EN_CHANGE(IDC_PREF_MRU, OnChangeMru)
ON_EN_CHANGE(IDC_PREF_MAKEUP, OnChangeMakeup)
ON_EN_CHANGE(IDC_PREF_MOSAIC, OnChangeMosaic)
ON_BN_CLICKED(IDC_PREF_BROWSE_FOLDER, OnBrowseFolder)
ON_BN_CLICKED(IDC_PREF_BROWSE_PROGRAM, OnBrowseProgram)
ON_BN_CLICKED(IDC_PREF_RESET, OnReset)
ON_BN_CLICKED(IDC_PREF_SAVE, OnSave)
ON_BN_CLICKED(IDC_PREF_CANCEL, OnCancelButton)
ON_EN_KILLFOCUS(IDC_PREF_MRU, OnKillFocusMru)
ON_EN_KILLFOCUS(IDC_PREF_MAKEUP, OnKillFocusMakeup)
ON_EN_KILLFOCUS(IDC_PREF_MOSAIC, OnKillFocusMosaic)
ON_MESSAGE(WM_HELP, OnHelpInfo)
END_MESSAGE_MAP()

namespace {

// Both limits are inclusive: a count of 10 stays, 11 is pulled back to 10.
constexpr int kMruMin = 1, kMruMax = 10;
constexpr int kMosaicMin = 1, kMosaicMax = 100;
constexpr int kDefaultMru = 4, kDefaultMakeup = 10, kDefaultMosaic = 10;
constexpr DWORD kRadioStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
// A COLORREF holds blue in its high byte and red in its low one, so 0xE35400 is red 0x00, green
// 0x54, blue 0xE3.
constexpr COLORREF kGroupCaption = 0xE35400, kGroupCaptionBk = 0xFFFFFF, kGroupFrame = 0xBFB8BF;
constexpr COLORREF kPanel = 0xFFFFFF;

// Row i describes m_buttons[i]; Button() and CreateControls rely on the shared index, so the rows
// and the array must keep the same order and length. `element` names the bitmap passed to
// SetBitmap.
struct ButtonRow {
    UINT id, text;
    RECT rect;
    const char* element;
    DWORD style;
};
// Browse (folder), Browse (program), Reset, Save, Cancel.
constexpr ButtonRow kButtons[] = {
    {CPreferencesDlg::IDC_PREF_BROWSE_FOLDER, IDS_PREF_BROWSE_FOLDER, {380, 123, 467, 143},
     "IDB_MESSAGE_BOX_BUTTON_WIDE", kButtonStyle},
    {CPreferencesDlg::IDC_PREF_BROWSE_PROGRAM, IDS_PREF_BROWSE_PROGRAM, {380, 346, 467, 366},
     "IDB_MESSAGE_BOX_BUTTON_WIDE", kButtonStyle | WS_GROUP},
    {CPreferencesDlg::IDC_PREF_RESET, IDS_PREF_RESET, {388, 422, 475, 442},
     "IDB_MESSAGE_BOX_BUTTON_WIDE", kButtonStyle},
    {CPreferencesDlg::IDC_PREF_SAVE, IDS_PREF_SAVE, {340, 460, 407, 480}, "IDB_MESSAGE_BOX_BUTTON",
     kButtonStyle},
    {CPreferencesDlg::IDC_PREF_CANCEL, IDS_PREF_CANCEL, {415, 460, 482, 480},
     "IDB_MESSAGE_BOX_BUTTON", kButtonStyle},
};
// Row i describes m_radios[i]. The ids also tell WindowProc which static-colour requests come from
// radios.
struct RadioRow {
    UINT id, text;
    RECT rect;
    DWORD style;
};
constexpr RadioRow kRadios[] = {
    {CPreferencesDlg::IDC_PREF_OPEN_LAST, IDS_PREF_OPEN_LAST, {25, 80, 452, 98},
     kRadioStyle | WS_GROUP},
    {CPreferencesDlg::IDC_PREF_OPEN_IN, IDS_PREF_OPEN_IN, {25, 100, 452, 118}, kRadioStyle},
    {CPreferencesDlg::IDC_PREF_USE_PROGRAM, IDS_PREF_USE_PROGRAM, {25, 320, 452, 338},
     kRadioStyle | WS_GROUP},
    {CPreferencesDlg::IDC_PREF_USE_DEFAULT, IDS_PREF_USE_DEFAULT, {25, 377, 467, 395}, kRadioStyle},
};
// Row i describes m_edits[i]. The accessors in the class use fixed indexes (FolderEdit() is 1,
// ProgramEdit() is 4), so a reordered row would give an edit another one's place and id.
struct EditRow {
    UINT id;
    RECT rect;
    int setting;
};
// The recent-file count, the Open-in folder, the makeup and mosaic sizes, the program.
constexpr EditRow kEdits[] = {
    {CPreferencesDlg::IDC_PREF_MRU, {310, 40, 330, 57}, REG_MRU_MAX},
    {CPreferencesDlg::IDC_PREF_FOLDER, {70, 125, 370, 142}, REG_OPEN_IN},
    {CPreferencesDlg::IDC_PREF_MAKEUP, {250, 220, 290, 237}, REG_DEFAULT_MAKEUP_FINGER},
    {CPreferencesDlg::IDC_PREF_MOSAIC, {250, 245, 290, 262}, REG_DEFAULT_MOSAIC},
    {CPreferencesDlg::IDC_PREF_PROGRAM, {70, 348, 370, 365}, REG_IMAGE_EDITING_PROGRAM},
};
struct GroupRow {
    UINT id, text;
    RECT rect;
};
constexpr GroupRow kGroups[] = {
    {1011, IDS_PREF_VIEWER, {20, 60, 475, 162}},
    {1012, IDS_PREF_EDITOR, {20, 170, 475, 285}},
    {1013, IDS_PREF_EDIT_PROGRAM, {20, 295, 475, 420}},
};
// A `text` of 0 marks the separator: CreateControls gives it an empty string and no font.
struct LabelRow {
    UINT id, text;
    RECT rect;
};
// Four labels, then the separator line.
constexpr LabelRow kLabels[] = {
    {1019, IDS_PREF_MRU, {20, 40, 310, 55}},
    {1020, IDS_PREF_EDITOR_SETTINGS, {35, 190, 452, 208}},
    {1021, IDS_PREF_MAKEUP, {40, 220, 250, 238}},
    {1022, IDS_PREF_MOSAIC, {40, 245, 250, 263}},
    {1026, 0, {20, 160, 475, 161}},
};

// The slider position of a makeup size (1 to 4), 0 for another size.
int MakeupPosition(int size) {
    const auto& sizes = CPreferencesDlg::kMakeupSizes;
    const auto found = std::find(sizes.begin(), sizes.end(), size);
    // The sizes are 5, 7, 10 and 15: 7 is found at index 1 and gives position 2, while 8 is not
    // found and gives 0. Callers use that 0 as "not a valid size".
    return found == sizes.end() ? 0 : int(found - sizes.begin()) + 1;
}

// The program the viewer offers when none is chosen: the editor beside it.
CString DefaultProgram() {
    CProgramSettings settings;
    return CString(std::string(settings.GetProgramFolder()) + "/pictavo");
}

// The open dialog of the program picker: only a file this user may run is taken.
class CProgramFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;

protected:
    // Returning FALSE accepts the name and lets the dialog close; TRUE keeps it open for another
    // choice. access() answers 0 when execution is permitted.
    BOOL OnFileNameOK() override {
        const std::string path = GetPathName().StdString();
        return ::access(path.c_str(), X_OK) == 0 ? FALSE : TRUE;
    }
};

}  // namespace

// Template id 0: no dialog resource supplies controls, so CreateControls has to make them.
CPreferencesDlg::CPreferencesDlg(CWnd* parent) : CDialogCustom(0, parent) {}

CPreferencesDlg::~CPreferencesDlg() = default;

// Finds the control by its row in kRadios. An unknown id yields the first radio, because a
// reference has to be returned, so a mistyped id acts on the wrong control without any error.
CButton& CPreferencesDlg::Radio(UINT id) {
    for (size_t i = 0; i < m_radios.size(); ++i)
        if (kRadios[i].id == id) return m_radios[i];
    return m_radios[0];
}

CBtnCustom& CPreferencesDlg::Button(UINT id) {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (kButtons[i].id == id) return m_buttons[i];
    return m_buttons[0];
}

// A control that cannot be created ends the set-up before LoadValues, which would otherwise write
// into windows that do not exist.
BOOL CPreferencesDlg::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    if (!CreateControls()) return FALSE;
    LoadValues();
    return TRUE;
}

BOOL CPreferencesDlg::CreateControls() {
    // The size is set before centring, because the centred position depends on it.
    SetWindowPos(nullptr, 0, 0, kSize.cx, kSize.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOREDRAW);
    CenterWindow();
    SetCaption(LoadStr(IDS_PREFERENCES));
    CButtonStyle panel;
    panel.mode = 2;
    panel.width = 480;
    panel.height = 425;
    panel.borderWidth = 1;
    panel.fill = 0xFFFFFF;
    panel.border = 0x8C8C8C;
    panel.margin = 8;
    CButtonStyle::Apply(GetSkin(), panel);

    LOGFONT logFont{};
    logFont.lfHeight = 16;
    const std::string face = LoadStr(IDS_CELL_TEXT_FACE).StdString();
    // The structure was zeroed, so copying at most one byte less than the array leaves a
    // terminating null even when the face name is too long.
    std::strncpy(logFont.lfFaceName, face.c_str(), sizeof(logFont.lfFaceName) - 1);
    // The font is made before the controls, which receive its handle by WM_SETFONT. They do not
    // own it, so it is a member and lives as long as the dialog.
    m_font.CreateFontIndirect(&logFont);

    // Created in the order the Tab key moves through them.
    const auto edit = [&](int i) {
        // The folder and program edits carry WS_GROUP because each is created right after a radio
        // button; the flag ends that radio's group, so the arrow keys do not run on into the edit.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL |
                            (i == 1 || i == 4 ? WS_GROUP : 0);
        if (!m_edits[size_t(i)].Create(style, kEdits[i].rect, this, kEdits[i].id)) return false;
        m_edits[size_t(i)].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()));
        return true;
    };
    const auto radio = [&](int i) {
        CButton& button = m_radios[size_t(i)];
        if (!button.Create(LoadStr(kRadios[i].text), kRadios[i].style, kRadios[i].rect, this,
                           kRadios[i].id))
            return false;
        button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()));
        return true;
    };
    const auto button = [&](int i) {
        return m_buttons[size_t(i)].Create(LoadStr(kButtons[i].text), kButtons[i].style,
                                           kButtons[i].rect, this, kButtons[i].id) != FALSE;
    };
    // The calls are chained, so the first failure stops the creation. The numbers are table
    // indexes, not ids: edit(1) is the folder edit, which follows its two radios and precedes its
    // Browse button.
    if (!edit(0) || !radio(0) || !radio(1) || !edit(1) || !button(0) || !edit(2) || !edit(3) ||
        !radio(2) || !edit(4) || !button(1) || !radio(3) || !button(2) || !button(3) ||
        !button(4))
        return FALSE;
    // Groups, labels and sliders have no WS_TABSTOP, so creating them after the other controls
    // leaves the Tab order alone.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        CGroupBoxCustom& group = m_groups[i];
        group.SetCaption(LoadStr(kGroups[i].text));
        if (!group.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, kGroups[i].rect, this,
                            kGroups[i].id))
            return FALSE;
        group.SetHollow(TRUE);
        group.SetCaptionColor(kGroupCaption);
        group.SetCaptionBkColor(kGroupCaptionBk);
        group.SetFrameColor(kGroupFrame);
    }
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const CString text = kLabels[i].text ? LoadStr(kLabels[i].text) : CString();
        if (!m_labels[i].Create(text, WS_CHILD | WS_VISIBLE, kLabels[i].rect, this, kLabels[i].id))
            return FALSE;
        if (kLabels[i].text)
            m_labels[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()));
    }
    // Each slider takes two steps, the window by CreateEx and then its own Create(); the dialog
    // fails if either does.
    if (!m_makeupSlider.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{300, 220, 467, 235},
                                 this, IDC_PREF_MAKEUP_SLIDER) ||
        !m_makeupSlider.Create() ||
        !m_mosaicSlider.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{300, 246, 467, 261},
                                 this, IDC_PREF_MOSAIC_SLIDER) ||
        !m_mosaicSlider.Create())
        return FALSE;
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i].SetBitmap(kButtons[i].element);
    // Makeup positions are 1-based indexes into kMakeupSizes, not sizes, whereas the mosaic
    // slider's position is the size itself. The ranges are set before the positions that must lie
    // in them.
    m_makeupSlider.SetRange(1, int(kMakeupSizes.size()));
    m_makeupSlider.SetPos(1);
    m_mosaicSlider.SetRange(kMosaicMin, kMosaicMax);
    m_mosaicSlider.SetPos(kMosaicMin);
    // A starting state for settings that are missing, since LoadValues leaves their controls
    // untouched. The program edit was created enabled, which already suits the first program
    // radio; the folder edit has to be disabled by OnRadioOpenLast.
    SelectRadios(IDC_PREF_OPEN_LAST, IDC_PREF_OPEN_IN);
    SelectRadios(IDC_PREF_USE_PROGRAM, IDC_PREF_USE_DEFAULT);
    OnRadioOpenLast();
    return TRUE;
}

// Clears the other radio explicitly. The button's automatic clearing works only within one group,
// and the two program radios are separated by controls that start new groups.
void CPreferencesDlg::SelectRadios(UINT on, UINT off) {
    Radio(on).SetCheck(1);
    Radio(off).SetCheck(0);
}

// Disabling the edit keeps its text, and SaveValues still writes it, so the folder is there again
// when the other radio is chosen later.
void CPreferencesDlg::OnRadioOpenLast() {
    SelectRadios(IDC_PREF_OPEN_LAST, IDC_PREF_OPEN_IN);
    FolderEdit().EnableWindow(FALSE);
    Button(IDC_PREF_BROWSE_FOLDER).EnableWindow(FALSE);
}

void CPreferencesDlg::OnRadioOpenIn() {
    SelectRadios(IDC_PREF_OPEN_IN, IDC_PREF_OPEN_LAST);
    FolderEdit().EnableWindow(TRUE);
    Button(IDC_PREF_BROWSE_FOLDER).EnableWindow(TRUE);
}

void CPreferencesDlg::OnRadioUseProgram() {
    SelectRadios(IDC_PREF_USE_PROGRAM, IDC_PREF_USE_DEFAULT);
    ProgramEdit().EnableWindow(TRUE);
    Button(IDC_PREF_BROWSE_PROGRAM).EnableWindow(TRUE);
}

// The chosen program's path stays in the disabled edit and is saved along with the choice.
void CPreferencesDlg::OnRadioUseDefault() {
    SelectRadios(IDC_PREF_USE_DEFAULT, IDC_PREF_USE_PROGRAM);
    ProgramEdit().EnableWindow(FALSE);
    Button(IDC_PREF_BROWSE_PROGRAM).EnableWindow(FALSE);
}

// Leaves the guard as it is: with the guard set, the change this raises is handled like typing.
// CorrectEdit is the variant that suppresses it.
void CPreferencesDlg::SetNumber(CEditCustom2& edit, int value) {
    edit.SetWindowText(kovanta::StrFormat("%d", value).c_str());
}

bool CPreferencesDlg::ReadNumber(CEditCustom2& edit, int* value) {
    // The first ten characters, read as a decimal number (0 when they hold none).
    const std::string text = edit.GetWindowText().substr(0, 10);
    // An empty edit leaves *value untouched. The change handlers then do nothing, while the focus
    // handlers go on with the 0 they preset.
    if (text.empty()) return false;
    *value = std::atoi(text.c_str());
    return true;
}

// Works because the edit reports its change while SetWindowText is still running: the handler sees
// the guard FALSE and returns. Callers must therefore update the slider or m_nLastMakeup
// themselves.
void CPreferencesDlg::CorrectEdit(CEditCustom2& edit, int value) {
    m_bChangeGuard = FALSE;
    SetNumber(edit, value);
    // An edit that raised no change for the same text leaves the guard set again.
    m_bChangeGuard = TRUE;
}

// An empty field is left alone so that the user can clear it and type a new number. Otherwise 0
// becomes 1 and 12 becomes 10 at once.
void CPreferencesDlg::OnChangeMru() {
    if (!m_bChangeGuard) return;
    int value = 0;
    if (!ReadNumber(MruEdit(), &value)) return;
    if (value < kMruMin) CorrectEdit(MruEdit(), kMruMin);
    else if (value > kMruMax) CorrectEdit(MruEdit(), kMruMax);
}

// Other sizes are not corrected here, since they may be half typed: the "1" of "10" or "15" is no
// valid size. OnKillFocusMakeup settles what remains.
void CPreferencesDlg::OnChangeMakeup() {
    if (!m_bChangeGuard) return;
    int value = 0;
    if (!ReadNumber(MakeupEdit(), &value)) return;
    if (const int position = MakeupPosition(value)) {
        m_nLastMakeup = value;
        m_makeupSlider.SetPos(position);
    }
}

void CPreferencesDlg::OnChangeMosaic() {
    if (!m_bChangeGuard) return;
    int value = 0;
    if (!ReadNumber(MosaicEdit(), &value)) return;
    if (value < kMosaicMin) CorrectEdit(MosaicEdit(), kMosaicMin);
    else if (value > kMosaicMax) CorrectEdit(MosaicEdit(), kMosaicMax);
    // `value` still holds the typed number after a correction, so it is clamped again: typing 150
    // puts 100 in the edit and the slider at 100.
    m_mosaicSlider.SetPos(std::clamp(value, kMosaicMin, kMosaicMax));
}

// An emptied field counts as 0 here and becomes 1, so leaving it never keeps it blank.
void CPreferencesDlg::OnKillFocusMru() {
    int value = 0;
    ReadNumber(MruEdit(), &value);
    if (value < kMruMin) CorrectEdit(MruEdit(), kMruMin);
    else if (value > kMruMax) CorrectEdit(MruEdit(), kMruMax);
}

// There is no nearest-size rounding: after a valid 7, leaving the field with 8 or with nothing
// brings back 7.
void CPreferencesDlg::OnKillFocusMakeup() {
    int value = 0;
    ReadNumber(MakeupEdit(), &value);
    if (!MakeupPosition(value)) CorrectEdit(MakeupEdit(), m_nLastMakeup);
}

void CPreferencesDlg::OnKillFocusMosaic() {
    int value = 0;
    ReadNumber(MosaicEdit(), &value);
    const int corrected = std::clamp(value, kMosaicMin, kMosaicMax);
    if (corrected != value) CorrectEdit(MosaicEdit(), corrected);
    m_mosaicSlider.SetPos(corrected);
}

void CPreferencesDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // The framework hands the sending control's window object over as the bar.
    const CWnd* control = reinterpret_cast<const CWnd*>(bar);
    // The sender is recognised by comparing window handles; the null test keeps a missing sender
    // from matching a slider that has no window yet.
    const HWND from = control ? control->m_hWnd : nullptr;
    if (from && from == m_makeupSlider.m_hWnd) {
        const int pos = m_makeupSlider.GetPos();
        if (pos < 1 || pos > int(kMakeupSizes.size())) return;
        const int size = kMakeupSizes[size_t(pos - 1)];
        // The text is written only when it differs, which spares a needless change. The guard
        // stays set, so a write passes through OnChangeMakeup, and that records the size in
        // m_nLastMakeup.
        if (MakeupEdit().GetWindowText() != kovanta::StrFormat("%d", size).c_str())
            SetNumber(MakeupEdit(), size);
        return;
    }
    if (from && from == m_mosaicSlider.m_hWnd) {
        const std::string text = kovanta::StrFormat("%d", m_mosaicSlider.GetPos());
        if (MosaicEdit().GetWindowText() != text.c_str()) MosaicEdit().SetWindowText(text.c_str());
    }
    CDialogCustom::OnHScroll(code, position, bar);
}

void CPreferencesDlg::LoadValues() {
    CRegSettings reg;
    DWORD number = 0;
    CString text;
    // Written with the guard set, so a stored count outside 1 to 10 is corrected by OnChangeMru
    // when the edit reports the change.
    if (reg.GetDWORD(REG_MRU_MAX, &number)) SetNumber(MruEdit(), int(number));
    if (reg.GetString(REG_IMAGE_EDITING_PROGRAM, text)) ProgramEdit().SetWindowText(text);
    // The radio handlers are called rather than the radios set directly, so that the edit and its
    // Browse button are enabled or disabled to match.
    if (reg.GetDWORD(REG_USE_DEFAULT_IMAGE_EDITING_PROGRAM, &number))
        number == 0 ? OnRadioUseProgram() : OnRadioUseDefault();
    // 0 selects IDC_PREF_OPEN_LAST and any other number IDC_PREF_OPEN_IN. SaveValues writes the
    // same coding, so the two must change together.
    if (reg.GetDWORD(REG_OPEN_IN_LAST_FOLDER, &number))
        number == 0 ? OnRadioOpenLast() : OnRadioOpenIn();
    if (reg.GetString(REG_OPEN_IN, text)) FolderEdit().SetWindowText(text);
    if (reg.GetDWORD(REG_DEFAULT_MAKEUP_FINGER, &number)) {
        // Only a size the slider can show moves it and becomes the value to fall back on.
        // CorrectEdit bypasses OnChangeMakeup, hence both are set here.
        if (const int position = MakeupPosition(int(number))) {
            m_makeupSlider.SetPos(position);
            m_nLastMakeup = int(number);
        }
        CorrectEdit(MakeupEdit(), int(number));
    }
    if (reg.GetDWORD(REG_DEFAULT_MOSAIC, &number)) {
        m_mosaicSlider.SetPos(std::clamp(int(number), kMosaicMin, kMosaicMax));
        CorrectEdit(MosaicEdit(), int(number));
    }
}

BOOL CPreferencesDlg::SaveValues() {
    CRegSettings reg;
    // An empty edit is read as 0, because ReadNumber leaves the preset value.
    const auto number = [](CEditCustom2& edit) {
        int value = 0;
        ReadNumber(edit, &value);
        return DWORD(value);
    };
    const DWORD mru = number(MruEdit());
    const DWORD useDefault = Radio(IDC_PREF_USE_DEFAULT).GetCheck() ? 1 : 0;
    const DWORD openIn = Radio(IDC_PREF_OPEN_LAST).GetCheck() ? 0 : 1;
    const DWORD makeup = number(MakeupEdit());
    const DWORD mosaic = number(MosaicEdit());
    // Every row is written, also after a failed one.
    BOOL ok = TRUE;
    // `&=` evaluates its right side even when `ok` is already FALSE; a chain of && would skip the
    // remaining writes.
    ok &= reg.SetDWORD(REG_MRU_MAX, &mru);
    ok &= reg.SetString(REG_IMAGE_EDITING_PROGRAM, CString(ProgramEdit().GetWindowText()));
    ok &= reg.SetDWORD(REG_USE_DEFAULT_IMAGE_EDITING_PROGRAM, &useDefault);
    ok &= reg.SetDWORD(REG_OPEN_IN_LAST_FOLDER, &openIn);
    ok &= reg.SetString(REG_OPEN_IN, CString(FolderEdit().GetWindowText()));
    ok &= reg.SetDWORD(REG_DEFAULT_MAKEUP_FINGER, &makeup);
    ok &= reg.SetDWORD(REG_DEFAULT_MOSAIC, &mosaic);
    return ok;
}

void CPreferencesDlg::LoadDefaults() {
    FolderEdit().SetWindowText(CProgramSettings::GetMyPicturesFolder());
    ProgramEdit().SetWindowText(DefaultProgram());
    // CorrectEdit keeps the change handlers out, so the fallback size and both slider positions
    // are set separately below. The default makeup size 10 gives slider position 3.
    CorrectEdit(MruEdit(), kDefaultMru);
    CorrectEdit(MakeupEdit(), kDefaultMakeup);
    CorrectEdit(MosaicEdit(), kDefaultMosaic);
    m_nLastMakeup = kDefaultMakeup;
    m_makeupSlider.SetPos(MakeupPosition(kDefaultMakeup));
    m_mosaicSlider.SetPos(kDefaultMosaic);
    OnRadioOpenLast();
    OnRadioUseProgram();
}

// The picker starts from the folder now in the edit. Cancelling, or an empty result, leaves that
// text unchanged.
void CPreferencesDlg::OnBrowseFolder() {
    const std::string start = FolderEdit().GetWindowText();
    CFolderPickerDialog picker(start.c_str(), 0, this);
    if (picker.DoModal() != IDOK) return;
    const CString folder = picker.GetPathName();
    if (!folder.IsEmpty()) FolderEdit().SetWindowText(folder);
}

void CPreferencesDlg::OnBrowseProgram() {
    const CString title = LoadStr(IDS_PREF_PROGRAM_TITLE);
    CProgramFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                              LoadStr(IDS_PREF_PROGRAM_FILTER), this);
    // lpstrTitle is only a pointer, so `title` is a named local that outlives DoModal; a temporary
    // string would be gone by then.
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() == IDOK) ProgramEdit().SetWindowText(dialog.GetPathName());
}

void CPreferencesDlg::OnReset() {
    LoadDefaults();
}

void CPreferencesDlg::OnSave() {
    if (!SaveValues()) {
        // Nothing may look saved that is not: the dialog stays open with the user's values.
        AfxMessageBox(LoadStr(IDS_PREF_SAVE_FAILED), MB_ICONHAND);
        return;
    }
    // The settings are written by now, so the application can take the new values. Without an
    // application object the global settings are loaded again directly.
    if (CKovantaApp* app = KovantaApp()) {
        app->RefreshRecentFileList();
        app->OnSettingsChanged();
    } else {
        g_settings.Load(FALSE);
    }
    // Save has an id of its own instead of IDOK, so the dialog closes only through this call.
    OnOK();
}

void CPreferencesDlg::OnCancelButton() {
    OnCancel();
}

LRESULT CPreferencesDlg::OnHelpInfo(WPARAM, LPARAM) {
    OpenHelpTopic(LoadStr(IDS_HELP_PREFERENCES), kHelpShowTopic, 0);
    return TRUE;
}

LRESULT CPreferencesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) {
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // The separator, 1026, lies outside this range and gets the base class's colours.
        const bool label = id >= 1019 && id <= 1023;
        const bool radio = std::any_of(std::begin(kRadios), std::end(kRadios),
                                       [id](const RadioRow& r) { return int(r.id) == id; });
        if (label || radio) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, 0x000000);
            ::SetBkMode(dc, TRANSPARENT);
            // Made at the first request and kept as a member: the caller paints with the returned
            // handle after this function has ended and does not delete it.
            if (!m_panelBrush.GetSafeHandle()) m_panelBrush.CreateSolidBrush(kPanel);
            return reinterpret_cast<LRESULT>(m_panelBrush.GetSafeHandle());
        }
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}

// F1 is caught before it reaches the focused control and sent to the dialog as WM_HELP, which
// OnHelpInfo answers. TRUE stops the key from being dispatched further.
BOOL CPreferencesDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        SendMessage(WM_HELP);
        return TRUE;
    }
    return CDialogCustom::PreTranslateMessage(msg);
}
