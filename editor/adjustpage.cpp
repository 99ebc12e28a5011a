/*
 * Builds one page of adjustment rows and keeps its controls, its own copy of the values and a
 * target window in step. RowsOf fixes the row order, and one row index then reaches the value
 * type, the controls and the label. User input enters through WindowProc, which finds the row and
 * calls a handler; the handler stores the new value in m_values, rewrites the other control of the
 * row and sends the value to the target. ShowValues goes the opposite way, from given values to
 * the controls, and sends the target nothing. CreatePage has to succeed before the row handlers
 * can run, since they index m_rows.
 */
#include "editor/adjustpage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/ids/pictavo.h"
#include "uikit/base/programsettings.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "uikit/base/fontcustom.h"
#include "uikit/buttoncustomexspin.h"
#include "uikit/combobox2custom.h"
#include "uikit/kitnotify.h"
#include "uikit/slidercustom.h"
#include "uikit/spincustom.h"

namespace ed = kovanta::editor;

BEGIN_MESSAGE_MAP(CAdjustPage, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kPageColour = 0xF0F0F0;
constexpr int kRowStep = 45;
constexpr UINT kSliderId = 1001, kSpinId = 1004, kComboId = 1007;
constexpr int kFontHeight = 16;

struct RowText {
    int type;
    UINT label;
};

// The constructor and CreatePage both read this list, so index i means the same row in m_types and
// m_rows. A kind outside the enum gives a page without rows.
std::vector<RowText> RowsOf(CAdjustPage::Kind kind) {
    switch (kind) {
        case CAdjustPage::kLevel:
            return {{ed::kValueBrightness, IDS_ADJUST_BRIGHTNESS},
                    {ed::kValueContrast, IDS_ADJUST_CONTRAST},
                    {ed::kValueGamma, IDS_ADJUST_GAMMA}};
        case CAdjustPage::kColor:
            return {{ed::kValueHue, IDS_ADJUST_HUE},
                    {ed::kValueSaturation, IDS_ADJUST_SATURATION},
                    {ed::kValueLightness, IDS_ADJUST_LIGHTNESS}};
        case CAdjustPage::kEffect:
            return {{ed::kValueBlur, IDS_ADJUST_BLUR}, {ed::kValueSharpen, IDS_ADJUST_SHARPEN}};
    }
    return {};
}

// The longest 32-bit value, "-2147483648", takes 11 characters and the terminator, so 16 bytes
// hold any result.
std::string IntText(int v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", v);
    return buffer;
}

}  // namespace

// m_rows holds these through unique_ptr, so when the vector grows only pointers move and the
// window objects inside keep their addresses.
struct CAdjustPage::Row {
    int type = 0;
    std::string label;
    CSliderCustom slider;
    CSpinCustom spin;
};

// The types are known from construction on, before any window exists, so ValueTypes can be asked
// ahead of CreatePage.
CAdjustPage::CAdjustPage(Kind kind) : m_kind(kind) {
    for (const RowText& r : RowsOf(kind)) m_types.push_back(r.type);
}

// Defined here because the unique_ptr members can only delete Row, the combo and the font where
// those types are complete.
CAdjustPage::~CAdjustPage() = default;

// Null for a row out of range, which before CreatePage means every row.
CSliderCustom* CAdjustPage::Slider(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)]->slider : nullptr;
}

CSpinCustom* CAdjustPage::Spin(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)]->spin : nullptr;
}

// Each row is added to m_rows only once both of its controls exist. WS_VISIBLE is left out for the
// page itself but set on its controls, so showing the page window is enough to show them.
BOOL CAdjustPage::CreatePage(CWnd* parent, CWnd* target, int x, int y) {
    m_pTarget = target;
    if (!CreateEx(0, nullptr, "", WS_CHILD, RECT{x, y, x + kWidth, y + kHeight}, parent, 0))
        return FALSE;
    m_font = std::make_unique<CFontCustom>(LoadStr(IDS_DEFAULT_FACE).GetString());
    m_font->SetHeight(kFontHeight);
    const std::vector<RowText> texts = RowsOf(m_kind);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto row = std::make_unique<Row>();
        row->type = texts[i].type;
        row->label = LoadStr(texts[i].label).GetString();
        // Every row lies 45 pixels below the one before: the spin box of row 1 spans y 80 to 100.
        const int top = int(i) * kRowStep;
        // The result is used unchecked because every type in RowsOf has an entry in the control
        // table. A new row type needs an entry there too, or this pointer is null.
        const ed::AdjustControl* control = ed::FindAdjustControl(row->type);
        // Ids run on by row: sliders from 1001, spins from 1004, the combo at 1007. Three rows
        // fill the gaps exactly; a fourth would make the ids collide. RowOfSpin turns the spin id
        // back into the row.
        if (!row->spin.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                RECT{10, 35 + top, 70, 55 + top}, this, kSpinId + UINT(i)))
            return FALSE;
        CAdvEdit& edit = row->spin.GetEdit();
        edit.m_bNumbersOnly = TRUE;
        // The minimum for gamma, -100, is a slider position and not a gamma value, so it must not
        // let a minus sign in. Blur starts at 0 and takes none either.
        edit.m_bAllowMinus = control->minimum < 0 && row->type != ed::kValueGamma;
        if (row->type == ed::kValueGamma) {
            edit.m_bAllowDecimalPoint = TRUE;
            edit.m_nMaxDecimalDigits = 2;
        } else {
            // Three digits and a sign make four characters, enough for the longest entry, "-180"
            // for hue.
            edit.m_nMaxIntegerDigits = 3;
            edit.LimitText(4);
        }
        if (!row->slider.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE,
                                  RECT{85, 40 + top, 200, 55 + top}, this, kSliderId + UINT(i)) ||
            !row->slider.Create())
            return FALSE;
        row->slider.SetBkColor(kPageColour);
        row->slider.SetRange(control->minimum, control->maximum);
        m_rows.push_back(std::move(row));
    }
    // The order of the strings matters: the list index is itself the tone number that OnTone sends
    // and ShowValues selects.
    if (m_kind == kColor) {
        m_combo = std::make_unique<CComboBox2Custom>();
        if (!m_combo->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                             RECT{85, 150, 200, 169}, this, kComboId))
            return FALSE;
        for (UINT id : {IDS_TONE_NORMAL, IDS_TONE_GREY, IDS_TONE_SEPIA})
            m_combo->GetListBoxCustom()->AddString(LoadStr(id).GetString());
        m_combo->ShowListScrollBar(SB_BOTH, FALSE);
        m_combo->SetCurSel(0, FALSE);
    }
    // Gives the controls neutral contents at once, so they are filled before the first values
    // arrive from outside.
    ShowValues(ed::PageValues{}, ed::kToneNormal);
    return TRUE;
}

double CAdjustPage::RowValue(int row) const {
    switch (m_types[size_t(row)]) {
        case ed::kValueBrightness: return m_values.brightness;
        case ed::kValueContrast: return m_values.contrast;
        case ed::kValueGamma: return m_values.gamma;
        case ed::kValueHue: return m_values.hue;
        case ed::kValueSaturation: return m_values.saturation;
        case ed::kValueLightness: return m_values.lightness;
        case ed::kValueBlur: return m_values.blur;
        case ed::kValueSharpen: return m_values.sharpen;
        default: return 0;
    }
}

// The integer values are rounded to the nearest whole number, while gamma keeps its fraction. The
// handlers already pass whole numbers for the integer types, so rounding only guards the
// conversion from double.
void CAdjustPage::SetRowValue(int row, double v) {
    const int i = int(std::lround(v));
    switch (m_types[size_t(row)]) {
        case ed::kValueBrightness: m_values.brightness = i; break;
        case ed::kValueContrast: m_values.contrast = i; break;
        case ed::kValueGamma: m_values.gamma = v; break;
        case ed::kValueHue: m_values.hue = i; break;
        case ed::kValueSaturation: m_values.saturation = i; break;
        case ed::kValueLightness: m_values.lightness = i; break;
        case ed::kValueBlur: m_values.blur = i; break;
        case ed::kValueSharpen: m_values.sharpen = i; break;
        default: break;
    }
}

int CAdjustPage::Stored(int row) const {
    const int type = m_types[size_t(row)];
    if (type == ed::kValueGamma) return ed::GammaToStored(m_values.gamma);
    return int(RowValue(row)) * ed::FindAdjustControl(type)->storedScale;
}

// The flag makes WindowProc drop change notices that arrive while SetText runs; otherwise the
// page's own write would be handled as typing and could be committed. It covers only notices sent
// before SetText returns.
void CAdjustPage::WriteSpin(int row) {
    const int type = m_types[size_t(row)];
    const std::string text =
        type == ed::kValueGamma ? ed::GammaText(m_values.gamma) : IntText(int(RowValue(row)));
    m_writing = true;
    m_rows[size_t(row)]->spin.SetText(text.c_str());
    m_writing = false;
}

void CAdjustPage::WriteSlider(int row) {
    const int type = m_types[size_t(row)];
    const int position = type == ed::kValueGamma ? ed::GammaToSlider(m_values.gamma) : int(RowValue(row));
    m_rows[size_t(row)]->slider.SetPos(position);
}

// The values are stored first because WriteSpin and WriteSlider read them from m_values. The tone
// must likewise be set before EnableToneRows, which decides by it.
void CAdjustPage::ShowValues(const ed::PageValues& values, int tone) {
    m_values = values;
    m_tone = tone;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        WriteSpin(row);
        WriteSlider(row);
    }
    // The combo exists only on the Color page, and it is left alone when it already shows this
    // tone.
    if (m_combo && m_combo->m_hWnd && m_combo->GetCurSel() != tone) {
        m_writing = true;
        m_combo->SetCurSel(tone, FALSE);
        m_writing = false;
    }
    EnableToneRows();
}

// The combo follows only this switch and not the tone: if it were disabled with the rows, grey or
// sepia could not be left again.
void CAdjustPage::EnablePage(BOOL enable) {
    m_bEnabled = enable;
    if (m_combo && m_combo->m_hWnd) m_combo->EnableWindow(enable);
    EnableToneRows();
}

void CAdjustPage::EnableToneRows() {
    // Hue, saturation and lightness work on the colours: not under grey or sepia.
    const BOOL rows = m_bEnabled && (m_kind != kColor || m_tone == ed::kToneNormal);
    for (auto& row : m_rows) {
        if (!row->spin.m_hWnd) continue;
        // EnableWindow changes the state of a single window, so the spin, its edit and its arrow
        // buttons are each set. The buttons can be null and are checked.
        row->spin.EnableWindow(rows);
        row->spin.GetEdit().EnableWindow(rows);
        if (row->spin.GetUpButton()) row->spin.GetUpButton()->EnableWindow(rows);
        if (row->spin.GetDownButton()) row->spin.GetDownButton()->EnableWindow(rows);
        row->slider.EnableWindow(rows);
    }
}

// WM_HSCROLL carries the handle of the scrolling control and not its id, so the row is found by
// comparing handles.
int CAdjustPage::RowOfSlider(HWND slider) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->slider.m_hWnd == slider) return int(i);
    return -1;
}

// Subtracting as signed integers turns an id below 1004 into a negative row, which is refused. Id
// 1005 gives row 1, and 1007 on the Color page gives 3, which is past the last row.
int CAdjustPage::RowOfSpin(UINT id) const {
    const int row = int(id) - int(kSpinId);
    return row >= 0 && row < int(m_rows.size()) ? row : -1;
}

// SendMessage returns only after the target has handled the value. Without a target the page still
// keeps its new value.
void CAdjustPage::Commit(int row) {
    if (m_pTarget) m_pTarget->SendMessage(WM_ADJUST_COMMIT, WPARAM(m_types[size_t(row)]), Stored(row));
}

// The slider already stands where the user put it, so only the spin is written. The value is
// stored before Stored reads it for the message.
void CAdjustPage::OnSlider(int row, UINT code) {
    const int position = m_rows[size_t(row)]->slider.GetPos();
    const int type = m_types[size_t(row)];
    SetRowValue(row, type == ed::kValueGamma ? ed::SliderToGamma(position) : double(position));
    WriteSpin(row);
    if (!m_pTarget) return;
    // The release commits; the press and the moves preview.
    if (code == SB_ENDSCROLL)
        Commit(row);
    else
        m_pTarget->SendMessage(WM_ADJUST_PREVIEW, WPARAM(type), Stored(row));
}

// Brightness shows the flow: "250" parses as 250, is limited to 100, the text is replaced by
// "100", and 1000 is committed if the value was not 100 before.
void CAdjustPage::OnSpinChanged(int row) {
    CString text;
    m_rows[size_t(row)]->spin.GetText(text);
    const std::string typed = text.StdString();
    const int type = m_types[size_t(row)];
    const double before = RowValue(row);
    // What was typed, and what it becomes within the range; the text shows the latter.
    double parsed, value;
    std::string shown;
    if (type == ed::kValueGamma) {
        parsed = typed.empty() ? 1.0 : std::strtod(typed.c_str(), nullptr);
        value = ed::ReadGammaText(typed);
        shown = ed::GammaText(value);
    } else {
        const ed::AdjustControl* c = ed::FindAdjustControl(type);
        parsed = typed.empty() ? 0.0 : double(std::strtol(typed.c_str(), nullptr, 10));
        value = ed::ReadIntText(typed, c->minimum, c->maximum);
        shown = IntText(int(value));
    }
    // Text that already means the resulting value is left as typed. A lone "-" parses as 0 and
    // stays, so the user can go on to "-5"; rewriting it to "0" would undo the sign. Empty text is
    // always replaced.
    if (typed.empty() || std::abs(parsed - value) > 1e-9) {
        m_writing = true;
        m_rows[size_t(row)]->spin.SetText(shown.c_str());
        m_writing = false;
    }
    // An edit that leaves the value as it was, such as "5" to "05", commits nothing. The tolerance
    // absorbs tiny differences between gamma doubles.
    if (std::abs(value - before) < 1e-9) return;
    SetRowValue(row, value);
    WriteSlider(row);
    Commit(row);
}

// Steps start from the stored value and not from the text in the box. Unlike typing, a step
// commits even if the value did not move: brightness 100 stepped up stays 100 and is still sent.
void CAdjustPage::OnSpinStep(int row, bool up) {
    const int type = m_types[size_t(row)];
    if (type == ed::kValueGamma) {
        SetRowValue(row, ed::StepGamma(m_values.gamma, up));
    } else {
        const ed::AdjustControl* c = ed::FindAdjustControl(type);
        SetRowValue(row, std::clamp(int(RowValue(row)) + (up ? 1 : -1), c->minimum, c->maximum));
    }
    WriteSpin(row);
    WriteSlider(row);
    Commit(row);
}

void CAdjustPage::OnTone() {
    const int selected = m_combo->GetCurSel();
    // No selection, -1, is ignored, so the page keeps its last tone.
    if (selected < 0 || selected > 2) return;
    m_tone = selected;
    EnableToneRows();
    if (m_pTarget) m_pTarget->SendMessage(WM_ADJUST_TONE, WPARAM(selected), 0);
}

LRESULT CAdjustPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL) {
        // Scroll messages end here even when the page is disabled or the slider is not one of its
        // own.
        if (const int row = RowOfSlider(reinterpret_cast<HWND>(lParam)); row >= 0 && m_bEnabled)
            OnSlider(row, LOWORD(wParam));
        return 0;
    }
    if (message == WM_SPIN_CHANGED || message == WM_SPIN_UP || message == WM_SPIN_DOWN) {
        const int row = RowOfSpin(UINT(wParam));
        // Drops notices from unknown ids, from the page's own writes and from a disabled page.
        if (row < 0 || m_writing || !m_bEnabled) return 0;
        if (message == WM_SPIN_CHANGED)
            OnSpinChanged(row);
        else
            OnSpinStep(row, message == WM_SPIN_UP);
        return 0;
    }
    if (message == CustomSelChangeMessage() && m_combo && wParam == kComboId) {
        if (!m_writing && m_bEnabled) OnTone();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CAdjustPage::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // OnEraseBkgnd leaves the background alone, so the whole client area has to be filled here
    // before the labels.
    dc.FillSolidRect(&client, kPageColour);
    CFont* oldFont = dc.SelectObject(m_font.get());
    dc.SetBkMode(TRANSPARENT);
    // Label colour follows only the page switch; grey or sepia disables the row controls but
    // leaves their labels black.
    dc.SetTextColor(m_bEnabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        RECT r{10, 15 + LONG(i) * kRowStep, 200, 35 + LONG(i) * kRowStep};
        dc.DrawText(m_rows[i]->label.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    if (m_combo) {
        RECT r{10, 150, 70, 170};
        const CString mode = LoadStr(IDS_ADJUST_MODE);
        dc.DrawText(mode.GetString(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    // The page's font must be out of the device context before the context goes away.
    dc.SelectObject(oldFont);
}
