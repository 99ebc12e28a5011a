// CxShadeButton: a push button, check box or radio button (its style keeps the kind and the
// behaviour of the standard button) with a shaded face: a background colour roughened by
// noise (shade type SHS_NOISE; the other types shade from light at the top to dark at the
// bottom), lighter while pressed or checked, an icon beside the text (another icon while
// pressed or checked) and its own text colour and alignment.
#pragma once

#include "platform/ui/button.h"

constexpr UINT SHS_NOISE = 0;
constexpr UINT SHS_DIAGSHADE = 1;
constexpr UINT SHS_HSHADE = 2;
constexpr UINT SHS_VSHADE = 3;

class CxShadeButton : public CButton {
public:
    CxShadeButton() = default;
    ~CxShadeButton() override;

    // The face: shade type, noise granularity (how far pixels stray from the colour), the
    // lightening while pressed, and a tint (colouring 0 to 100 percent of `color`).
    void SetShade(UINT shade = SHS_NOISE, BYTE granularity = 8, BYTE highlight = 10,
                  BYTE coloring = 0, COLORREF color = 0);
    // Icons of the current bundle by id: the normal one, placed by BS_LEFT, BS_CENTER or
    // BS_RIGHT, and the one shown while pressed or checked (0: the normal one).
    void SetIcon(UINT icon, UINT align = BS_CENTER, UINT iconDown = 0, UINT iconHighlight = 0);
    void SetIcon(HICON icon, UINT align = BS_CENTER, HICON iconDown = nullptr);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    // BS_LEFT, BS_CENTER or BS_RIGHT.
    void SetTextAlign(UINT align);
    // The button's own font, made from the LOGFONT (the button keeps it).
    void SetFont(const LOGFONT* font);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    UINT shade_ = SHS_NOISE;
    BYTE granularity_ = 8;
    BYTE highlight_ = 10;
    BYTE coloring_ = 0;
    COLORREF tint_ = 0;
    COLORREF background_ = 0xFFFFFFFF;  // the button face colour until set
    COLORREF text_ = 0;
    UINT textAlign_ = BS_CENTER;
    UINT iconAlign_ = BS_CENTER;
    HICON icon_ = nullptr;
    HICON iconDown_ = nullptr;
    HFONT font_ = nullptr;
};
