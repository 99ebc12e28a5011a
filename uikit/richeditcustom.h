// CRichEditCustom: the read-only display of formatted hint and information texts. It takes the
// markup of CMarkupText (bold, links, paragraphs), turns its tags into character formats and line
// breaks, reports content, size, scroll and focus changes to its parent as the toolkit's
// notifications, and turns a click on a link into a call of its link callback (the help opener,
// in the programs). It shows no caret and takes no typing. Enter and Escape go to the window
// that holds its parent (the dialog around the pane), Tab stays in it.
//
// The parent forwards the control's EN_LINK notifications to OnLink.
#pragma once

#include "platform/core/cstring.h"
#include "platform/ui/richeditctrl.h"
#include "uikit/base/markuptext.h"
#include "uikit/childreflector.h"

class CRichEditCustom : public CRichEditCtrl, public IMarkupOwner {
    DECLARE_DYNAMIC(CRichEditCustom)

public:
    // The high words of the WM_COMMAND (low word KIT_NOTIFY_ID) sent to the parent.
    static constexpr WORD kNotifyChanged = 2222;
    static constexpr WORD kNotifyScrolled = 3333;
    static constexpr WORD kNotifyFocusLost = 4444;
    static constexpr WORD kNotifyFocusGained = 5555;

    using LinkCallback = void (*)(LPCTSTR target, UINT, DWORD);

    CRichEditCustom();
    ~CRichEditCustom() override;

    using CRichEditCtrl::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A rich edit of a dialog template is set up here, as Create sets up one made in code.
    void PreSubclassWindow() override;

    // Replaces the whole content with `markup`, shown from its first line.
    void SetMarkupText(LPCTSTR markup);
    // No text, no links, the default format at the insertion point, the view at the top.
    void Clear();
    // Appends `text` in the insertion format.
    void AppendText(LPCTSTR text);

    // The insertion format: an effect (CFE_BOLD, CFE_LINK, ...) on or off, the colour, the face
    // (cut to 31 bytes), the size in points.
    void SetCharEffect(DWORD effect, BOOL on);
    void SetTextColor(COLORREF colour);
    void SetFaceName(const CString& face);
    void SetPointSize(int points);
    CHARFORMAT GetCharFormat(DWORD mask);

    // With `byWidth` the lines wrap at `lineWidth` twips (0: at the window's width); without,
    // lineWidth 0 does not wrap and any other wraps there.
    void SetWordWrap(BOOL byWidth, int lineWidth);
    // Replaces the content with plain text.
    void StreamInText(const CString& text);

    void SetLinkCallback(LinkCallback callback) { m_pfnLinkCallback = callback; }
    void SetName(const CString& name) { m_strName = name; }
    // The parent's EN_LINK: a left-button release over a link calls the link callback with its
    // target.
    void OnLink(ENLINK* link);

    // IMarkupOwner
    void OnElement(CMarkupText::CElement* element) override;
    void OnLinkClicked(LPCTSTR target) override;

    BOOL PreTranslateMessage(MSG* msg) override;

    void OnSize(UINT type, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // What attaching the window sets up: the events it reports, the default format, the
    // reflection of its notifications.
    void Attached();
    void Notify(WORD code);
    BOOL OnReflectedCommand(WORD code);

    CMarkupText m_markup;
    LinkCallback m_pfnLinkCallback = nullptr;
    CHARFORMAT m_defaultFormat{};
    CString m_strName;
    CChildReflector m_reflector;
};
