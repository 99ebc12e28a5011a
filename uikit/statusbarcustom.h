// Kovanta's status bar: the framework's status bar painted flat, grey panes with thin light and
// dark separator lines, in its own font.
#pragma once

#include <memory>

#include "platform/ui/statusbar.h"

class CDC;
class CFont;
class CFontCustom;

class CStatusBarCustom : public CStatusBar {
    DECLARE_DYNAMIC(CStatusBarCustom)

public:
    static constexpr COLORREF kBackground = 0xE9E9E9;
    static constexpr COLORREF kDarkLine = 0xB9B9B9;
    static constexpr COLORREF kLightLine = 0xFAFAFA;

    CStatusBarCustom();
    ~CStatusBarCustom() override;

    // Adds the stretch style to the pane whose id is 0.
    void StretchFirstPane();
    // Paints the whole bar into `dc`.
    void DrawBar(CDC* dc);
    // The font of the panes' texts.
    CFont* GetTextFont() const;

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CFontCustom> m_font;
};
