// The skinned message box. CMsgBoxCustom is a skinned dialog that lays out an icon, the message
// text and the buttons of the MB_ type itself and ends with the standard button ids; the
// caption's close button and Escape end it with IDCANCEL. MessageBoxCustomA shows it, or the
// plain low-resources warning when graphics resources are nearly gone; InstallMessageBoxCustom
// makes it the box behind the platform's one message-box function, so every message box of the
// program is skinned.
#pragma once

#include <array>
#include <memory>

#include "platform/core/cstring.h"
#include "platform/ui/static.h"
#include "uikit/base/fontcustom.h"
#include "uikit/btncustom.h"
#include "uikit/dialogcustom.h"

class CMsgBoxCustom : public CDialogCustom {
    DECLARE_DYNAMIC(CMsgBoxCustom)

public:
    // The icons' places in the box's icon list.
    enum Icon { kNoIcon = -1, kWarning = 0, kInformation = 1, kQuestion = 2, kError = 3 };
    static constexpr int kButtonWidth = 67;
    static constexpr int kButtonHeight = 20;
    static constexpr int kMinWidth = 245;
    static constexpr int kMaxWidth = 600;
    static constexpr COLORREF kIconMaskColor = 0x646464;

    // A '#' in the caption is dropped together with the character after it (first one only).
    CMsgBoxCustom(const CString& text, const CString& caption, UINT style,
                  CWnd* pParentWnd = nullptr);
    ~CMsgBoxCustom() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CString& GetText() const { return m_strText; }
    const CString& GetCaptionText() const { return m_strCaption; }
    UINT GetStyle() const { return m_nStyle; }
    // The button of a standard id (IDOK ... IDNO), null for another id or before creation.
    CBtnCustom* GetButton(int id) const;
    CStatic* GetTextStatic() const { return m_pText.get(); }
    CStatic* GetIconStatic() const { return m_pIcon.get(); }
    // The icon the layout chose for the style, and whether the box shows it.
    Icon GetIconKind() const { return m_nIcon; }
    CFontCustom& GetTextFont() { return m_textFont; }

    // The icon kind and the sound of a style, in the order the flags are tested.
    static Icon IconOfStyle(UINT style);
    static UINT SoundOfStyle(UINT style);

protected:
    void CreateControls();
    void LayoutControls();
    void DestroyControls();
    LRESULT OnGetDefID();

private:
    // The tallest text the box shows in whole lines of `lineHeight`: a longer one is cut, so
    // that the box with its caption and buttons stays within the work area.
    static int TallestText(int captionHeight, int lineHeight);

    // The buttons in the order Abort, Cancel, Ignore, No, OK, Retry, Yes.
    std::array<std::unique_ptr<CBtnCustom>, 7> m_buttons;
    std::unique_ptr<CStatic> m_pText;
    std::unique_ptr<CStatic> m_pIcon;
    CFontCustom m_textFont;
    CString m_strText;
    CString m_strCaption;
    UINT m_nStyle;
    // Warning, information, question, error; null where the bitmap is missing.
    std::array<HICON, 4> m_icons{};
    Icon m_nIcon = kNoIcon;
};

// Shows `text` in the skinned box and answers the id of the button that ended it; IDCANCEL
// without a box when free graphics resources are below 5 % (the low-resources warning shows
// instead, titled `caption`). The owner argument is not used: the main window owns the box.
int MessageBoxCustomA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

namespace kovanta {

// Routes every message box of the process to MessageBoxCustomA; called once at start-up, after
// the skin is loaded.
void InstallMessageBoxCustom();

}  // namespace kovanta
