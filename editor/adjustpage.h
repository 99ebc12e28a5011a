// One page of the adjustment panel: a label, a spin box and a slider for each of its values
// (Level: brightness, contrast, gamma; Color: hue, saturation, lightness and the tone combo;
// Effect: blur, sharpen). Moving a slider previews its value; releasing it, a spin step or a
// number typed into the spin box commits it. The page tells its panel with
// WM_ADJUST_PREVIEW / WM_ADJUST_COMMIT (wParam the value type, lParam the value as the document
// stores it) and WM_ADJUST_TONE (wParam the tone); the panel sets the page's values back
// without a word.
#pragma once

#include <memory>
#include <vector>

#include "editor/adjustvalues.h"
#include "platform/ui/wnd.h"

class CSliderCustom;
class CSpinCustom;
class CComboBox2Custom;
class CFontCustom;

constexpr UINT WM_ADJUST_PREVIEW = WM_USER + 100;
constexpr UINT WM_ADJUST_COMMIT = WM_USER + 110;
constexpr UINT WM_ADJUST_TONE = WM_USER + 118;

class CAdjustPage : public CWnd {
public:
    enum Kind { kLevel, kColor, kEffect };
    static constexpr int kWidth = 205;
    static constexpr int kHeight = 180;

    explicit CAdjustPage(Kind kind);
    ~CAdjustPage() override;

    // The page and its controls, hidden, at (x, y) in `parent`; messages go to `target`.
    BOOL CreatePage(CWnd* parent, CWnd* target, int x, int y);
    Kind GetKind() const { return m_kind; }
    // The value types of its rows, top down.
    const std::vector<int>& ValueTypes() const { return m_types; }

    // Shows the values (and the tone, on the Color page) without telling anyone.
    void ShowValues(const kovanta::editor::PageValues& values, int tone);
    const kovanta::editor::PageValues& Values() const { return m_values; }
    // Enables or disables every control (the Color page's rows follow the tone as well).
    void EnablePage(BOOL enable);

    // Controls, for tests and the render tool.
    CSliderCustom* Slider(int row) const;
    CSpinCustom* Spin(int row) const;
    CComboBox2Custom* ToneCombo() const { return m_combo.get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    struct Row;
    int RowOfSlider(HWND slider) const;
    int RowOfSpin(UINT id) const;
    void OnSlider(int row, UINT code);
    void OnSpinChanged(int row);
    void OnSpinStep(int row, bool up);
    void OnTone();
    // The row's value as the page keeps it, and as the document stores it.
    double RowValue(int row) const;
    void SetRowValue(int row, double value);
    int Stored(int row) const;
    void WriteSpin(int row);
    void WriteSlider(int row);
    void Commit(int row);
    void EnableToneRows();

    Kind m_kind;
    std::vector<int> m_types;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::unique_ptr<CComboBox2Custom> m_combo;
    std::unique_ptr<CFontCustom> m_font;
    CWnd* m_pTarget = nullptr;
    kovanta::editor::PageValues m_values;
    int m_tone = 0;
    BOOL m_bEnabled = TRUE;
    // Set while the page writes its own controls, whose notices it then ignores.
    bool m_writing = false;

protected:
    DECLARE_MESSAGE_MAP()
};
