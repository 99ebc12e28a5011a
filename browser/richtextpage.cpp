/*
 * Hosts a read-only rich text that fills a child dialog, optionally with a skinned scroll bar laid
 * over the native one. CreatePage leads to OnInitDialog, which makes the controls, and derived
 * pages then supply text through ShowMarkup. The native bar keeps doing the measuring:
 * UpdateScrollBar copies its range, page and position to the skinned bar after each layout or text
 * change, while plain scrolling passes on the position alone.
 */
#include "browser/richtextpage.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "platform/res/restemplates.h"
#include "platform/ui/winapi.h"
#include "uikit/kitnotify.h"
#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNAMIC(CRichTextPage, CDialog)

BEGIN_MESSAGE_MAP(CRichTextPage, CDialog)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr int kMargin = 5;
constexpr int kBarWidth = 16;
// Between the widest label and the values.
constexpr int kTabGap = 12;
}  // namespace

CRichTextPage::CRichTextPage(UINT textId, bool skinnedBar)
    : m_nTextId(textId), m_bSkinnedBar(skinnedBar) {}

CRichTextPage::~CRichTextPage() = default;

// The template carries only a style and a font; the controls are added in OnInitDialog. Whatever a
// derived page needs there must be set before this call.
BOOL CRichTextPage::CreatePage(CWnd* parent) {
    kovanta::DialogTemplate page;
    page.style = WS_CHILD | DS_SETFONT;
    kovanta::DialogFont font;
    font.pointSize = 8;
    font.face = "MS Sans Serif";
    page.font = font;
    return CreateIndirect(page, parent);
}

BOOL CRichTextPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The text keeps its own vertical bar, which measures it; a page with a skinned bar cuts
    // the native one off and shows the skinned one in its strip.
    const DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL;
    // The 10 by 10 size is a placeholder that LayOut replaces below. The text comes before the
    // skinned bar, which needs its window handle.
    if (!m_text.Create(style, RECT{0, 0, 10, 10}, this, m_nTextId)) return FALSE;
    m_text.SetBackgroundColor(FALSE, kBackground);
    m_text.SetReadOnly(TRUE);
    if (m_bSkinnedBar) {
        m_pScrollBar = std::make_unique<CScrollBarCustom>(TRUE);
        if (!m_pScrollBar->Create(nullptr, "VertScrollBar", WS_CHILD | WS_VISIBLE,
                                  RECT{0, 0, 0, 0}, this, kScrollBarId))
            return FALSE;
        m_pScrollBar->SetNotifyWnd(m_text.m_hWnd);
        m_pScrollBar->SetActive(TRUE);
    }
    LayOut();
    return TRUE;
}

void CRichTextPage::ShowMarkup(const char* markup) {
    if (!m_text.m_hWnd) return;
    m_text.SetWordWrap(TRUE, 0);
    m_text.SetMarkupText(markup);
    UpdateScrollBar();
}

void CRichTextPage::AlignTabbedValues() {
    if (!m_text.m_hWnd) return;
    // The labels are measured in the text's bold face, the wider of its two.
    CHARFORMAT format{};
    m_text.GetDefaultCharFormat(format);
    LOGFONT lf{};
    // yHeight is in twips, 1440 to the inch, so 15 make a pixel at 96 dpi: 8 points are 160 twips
    // and give -10. A negative height asks for character height without internal leading.
    lf.lfHeight = -std::max(1, int(format.yHeight / 15));
    lf.lfWeight = FW_BOLD;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", format.szFaceName);
    CFont font;
    font.CreateFontIndirect(&lf);
    CClientDC dc(&m_text);
    CFont* old = dc.SelectObject(&font);
    const std::string text = m_text.GetWindowText();
    int widest = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::size_t tab = text.find('\t', start);
        // The search for a tab can run on into a later line, so only one before this line's end
        // counts. For "\r\n" the second character makes an empty line, which adds nothing.
        if (tab != std::string::npos && tab < end)
            widest = std::max(widest, int(dc.GetTextExtent(text.substr(start, tab - start)).cx));
        start = end + 1;
    }
    dc.SelectObject(old);
    if (widest == 0) return;
    PARAFORMAT para{};
    para.cbSize = sizeof para;
    para.dwMask = PFM_TABSTOPS;
    para.cTabCount = 1;
    // A widest label of 60 pixels gives (60 + 12) * 15 = 1080 twips, 72 pixels at 96 dpi.
    para.rgxTabs[0] = (widest + kTabGap) * 15;  // twips
    // Paragraph format applies to the selected paragraphs, so the whole text is selected first and
    // the selection dropped afterwards.
    m_text.SetSel(0, -1);
    m_text.SetParaFormat(para);
    m_text.SetSel(0, 0);
}

void CRichTextPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    LayOut();
}

void CRichTextPage::LayOut() {
    // A size message can arrive before OnInitDialog has made the text.
    if (!m_text.m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    RECT text{client.left + kMargin, client.top + kMargin, client.right - kMargin,
              client.bottom - kMargin};
    // Keeps the size from going negative: a client area 6 wide gives left 5 and right 1, which
    // becomes 5, an empty width.
    if (text.right < text.left) text.right = text.left;
    if (text.bottom < text.top) text.bottom = text.top;
    m_text.MoveWindow(&text, FALSE);
    UpdateScrollBar();
}

void CRichTextPage::UpdateScrollBar() {
    if (!m_pScrollBar || !m_pScrollBar->m_hWnd || !m_text.m_hWnd) return;
    RECT text;
    m_text.GetWindowRect(&text);
    ScreenToClient(&text);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    m_text.GetScrollInfo(SB_VERT, &info);
    m_pScrollBar->SetScrollRange(info.nMin, info.nMax, TRUE);
    m_pScrollBar->SetPageSize(int(info.nPage));
    m_pScrollBar->SetScrollPos(info.nPos, FALSE);
    m_pScrollBar->SetLineSize(20);
    // The text shows its own bar exactly while it is longer than the page: then the text is cut
    // off before that bar and the skinned bar stands in its strip.
    const bool needed = (m_text.GetStyle() & WS_VSCROLL) != 0 && info.nPage > 0 &&
                        info.nMax - info.nMin + 1 > int(info.nPage);
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    const int width = text.right - text.left, height = text.bottom - text.top;
    if (needed) {
        // With a text 200 wide and a native bar of 16, the text is cut at 184 and the skinned bar
        // covers 184 to 200. With a native bar of 12 the cut is at 188 and the bar ends at 204,
        // inside the page margin.
        const int narrow = std::max(0, width - std::max(w, kBarWidth) + (kBarWidth - w));
        // The system owns the region once it is set, so it must not be deleted here.
        m_text.SetWindowRgn(::CreateRectRgn(0, 0, narrow, height), TRUE);
    } else {
        m_text.SetWindowRgn(nullptr, TRUE);
    }
    m_pScrollBar->Enable(needed);
    m_pScrollBar->ShowWindow(needed ? SW_SHOW : SW_HIDE);
    RECT bar{text.right - w, text.top, text.right + kBarWidth - w, text.bottom};
    m_pScrollBar->MoveWindow(&bar, FALSE);
    m_pScrollBar->Invalidate();
}

BOOL CRichTextPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Without a skinned bar there is nothing to keep in step, so the message goes to the base
    // class.
    if (LOWORD(wParam) != KIT_NOTIFY_ID || !m_pScrollBar) return CDialog::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
        case CRichEditCustom::kNotifyChanged: UpdateScrollBar(); return TRUE;
        case CRichEditCustom::kNotifyScrolled:
            m_pScrollBar->SetScrollPos(m_text.GetScrollPos(SB_VERT), FALSE);
            m_pScrollBar->Invalidate();
            return TRUE;
        case CRichEditCustom::kNotifyFocusLost: m_pScrollBar->SetActive(FALSE); return TRUE;
        case CRichEditCustom::kNotifyFocusGained: m_pScrollBar->SetActive(TRUE); return TRUE;
        default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CRichTextPage::OnSetFocus(CWnd*) {
    if (!m_text.m_hWnd) return;
    m_text.SetFocus();
    m_text.SetSel(0, 0);
}

BOOL CRichTextPage::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CRichTextPage::OnDestroy() {
    CDialog::OnDestroy();
    // UpdateScrollBar and OnCommand test this pointer, so a notification that comes late finds no
    // bar to touch.
    m_pScrollBar.reset();
}

BOOL CRichTextPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // ENLINK begins with an NMHDR, which is why the header can be cast back once code and control
    // id match.
    if (!header || header->code != EN_LINK || header->idFrom != m_nTextId)
        return CDialog::OnNotify(wParam, lParam, result);
    m_text.OnLink(reinterpret_cast<ENLINK*>(header));
    if (result) *result = 0;
    return TRUE;
}
