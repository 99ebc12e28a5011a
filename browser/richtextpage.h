// CRichTextPage: a child page that shows one read-only rich text: the hint page and the Exif
// page of the information pane and the two pages of the image properties dialog. The text lies
// on a light grey ground; a page with a skinned bar scrolls it with the bar, which stands in the
// text's right strip whenever the text is longer than the page.
#pragma once

#include <memory>

#include "platform/ui/dialog.h"
#include "uikit/richeditcustom.h"

class CScrollBarCustom;

class CRichTextPage : public CDialog {
    DECLARE_DYNAMIC(CRichTextPage)

public:
    static constexpr COLORREF kBackground = 0xF0F0F0;
    static constexpr UINT kScrollBarId = 1102;

    // `textId`: the rich text's control id; `skinnedBar`: the page scrolls with a skinned bar.
    CRichTextPage(UINT textId, bool skinnedBar);
    ~CRichTextPage() override;

    // Creates the page as a hidden child of `parent`.
    BOOL CreatePage(CWnd* parent);
    CRichEditCustom& GetText() { return m_text; }
    CScrollBarCustom* GetScrollBar() const { return m_pScrollBar.get(); }
    // Replaces the text with `markup`, shown from its first line, wrapped at the page's width.
    void ShowMarkup(const char* markup);
    // Lines of the form "label<tab>value": one tab stop right of the widest label, so that the
    // values stand one under the other whatever the widths of the labels' letters.
    void AlignTabbedValues();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // EN_LINK of the text: a click on a link calls the text's link callback.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnDestroy();
    // The text and its bar follow the page's size and the text's scroll state.
    void LayOut();
    void UpdateScrollBar();

    CRichEditCustom m_text;
    std::unique_ptr<CScrollBarCustom> m_pScrollBar;
    UINT m_nTextId;
    bool m_bSkinnedBar;

    DECLARE_MESSAGE_MAP()
};
