// The font and colour dialogs. The font dialog offers a text colour beside face, style, size,
// underline and strike-out (CF_EFFECTS), as the system's does; both run modally over their
// parent window (disabled meanwhile) and answer IDOK or IDCANCEL. Face names the system uses
// ("Tahoma") show as the suite's font they map to, and come back unchanged when the user keeps
// that family.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"

class CDC;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_TTONLY = 0x00040000;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    INT iPointSize;  // tenths of a point, set when the dialog closes with OK
    DWORD Flags;
    COLORREF rgbColors;
    INT nSizeMin;  // points, with CF_LIMITSIZE
    INT nSizeMax;
};

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours, read before and written after
    DWORD Flags;
};

class CFontDialog : public CObject {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printer = nullptr, CWnd* parent = nullptr);

    virtual INT_PTR DoModal();

    void GetCurrentFont(LOGFONT* font) const;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return int(m_lf.lfWeight); }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsBold() const { return m_lf.lfWeight >= 700 ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }

    CHOOSEFONT m_cf{};
    LOGFONT m_lf{};

private:
    CWnd* m_pParent;
};

class CColorDialog : public CObject {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    virtual INT_PTR DoModal();

    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF color) { m_cc.rgbResult = color; }
    // The process's 16 custom colours, which every colour dialog starts from by default.
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLOR m_cc{};

private:
    CWnd* m_pParent;
};

namespace kovanta::ui {

// The colours the font dialog offers, in order (those of the system's font dialog);
// 0xFFFFFFFF for an index out of range.
constexpr int kFontDialogColourCount = 16;
COLORREF FontDialogColour(int index);

}  // namespace kovanta::ui
