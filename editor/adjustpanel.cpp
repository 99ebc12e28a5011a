/*
 * Stands between the three adjustment pages and the document. A page's message becomes a preview,
 * commit or tone call on the document, and the other views are then told to update. In the other
 * direction OnUpdate reads the document's values and writes them into all pages, which send
 * nothing back. OnInitialUpdate creates the tab strip and the pages once, and until that has
 * succeeded OnUpdate does nothing. Edits are ignored while no image is loaded.
 */
#include "editor/adjustpanel.h"

#include "data/ids/pictavo.h"
#include "editor/pictavodoc.h"
#include "platform/gdi/dc.h"

IMPLEMENT_DYNCREATE(CAdjustPanel, CView)

BEGIN_MESSAGE_MAP(CAdjustPanel, CView)
ON_WM_ERASEBKGND()
ON_WM_MOUSEACTIVATE()
ON_WM_SIZE()
ON_MESSAGE(WM_ADJUST_PREVIEW, OnPreviewValue)
ON_MESSAGE(WM_ADJUST_COMMIT, OnCommitValue)
ON_MESSAGE(WM_ADJUST_TONE, OnToneMode)
ON_MESSAGE(WM_ADJUST_TAB, OnTabClicked)
ON_COMMAND(ID_ADJUST_LEVEL, OnAdjustLevel)
ON_COMMAND(ID_ADJUST_COLOR, OnAdjustColor)
ON_COMMAND(ID_ADJUST_EFFECT, OnAdjustEffect)
ON_UPDATE_COMMAND_UI(ID_ADJUST_LEVEL, OnUpdateAdjustTab)
ON_UPDATE_COMMAND_UI(ID_ADJUST_COLOR, OnUpdateAdjustTab)
ON_UPDATE_COMMAND_UI(ID_ADJUST_EFFECT, OnUpdateAdjustTab)
END_MESSAGE_MAP()

namespace ed = kovanta::editor;

namespace {

constexpr COLORREF kPanelColour = 0xFFFFFF;
// A page starts at y 28 although the tab strip is 30 high, so the two overlap by two pixels.
constexpr int kPageLeft = 4, kPageTop = 28;

}  // namespace

CAdjustPanel::CAdjustPanel() {
    // The position in this array is the tab number used by ShowPage, SelectTab and the tab strip,
    // so the order must match the strip's.
    m_pages = {std::make_unique<CAdjustPage>(CAdjustPage::kLevel),
               std::make_unique<CAdjustPage>(CAdjustPage::kColor),
               std::make_unique<CAdjustPage>(CAdjustPage::kEffect)};
}

CAdjustPanel::~CAdjustPanel() = default;

// Null when the view has no document or one of another class; Loaded relies on this.
CPictavoDoc* CAdjustPanel::GetDocument() const {
    return dynamic_cast<CPictavoDoc*>(m_pDocument);
}

bool CAdjustPanel::Loaded() const {
    const CPictavoDoc* doc = GetDocument();
    return doc && doc->IsLoaded();
}

void CAdjustPanel::OnInitialUpdate() {
    if (!m_created) {
        if (!m_tabs.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE,
                             RECT{0, 0, CAdjustTabs::kWidth, CAdjustTabs::kHeight}, this, 1001))
            return;
        // The panel is both parent and target of each page, so their messages arrive in its
        // message map.
        for (auto& page : m_pages)
            if (!page->CreatePage(this, this, kPageLeft, kPageTop)) return;
        // Set only after every window exists, so a repeated call skips creation and OnUpdate never
        // works on a half-built panel.
        m_created = true;
        ShowPage(0);
    }
    CView::OnInitialUpdate();
    EnablePanels(Loaded());
}

void CAdjustPanel::OnUpdate(CView*, LPARAM, CObject*) {
    if (!m_created) return;
    if (!Loaded()) {
        EnablePanels(FALSE);
        return;
    }
    // Hidden pages are enabled and filled as well, so switching tabs needs no refresh.
    for (auto& page : m_pages) page->EnablePage(TRUE);
    // Every kind of change (a turn, a new size, an undo, a revert) can leave the document's
    // values other than the pages show, so the pages always follow the document.
    Resync();
}

// Uses the document without a check, so a caller must have tested Loaded first.
void CAdjustPanel::Resync() {
    const CPictavoDoc* doc = GetDocument();
    const ed::PageValues values = ed::PageValuesFor(doc->Image().Values());
    for (auto& page : m_pages) page->ShowValues(values, doc->Image().Tone());
}

void CAdjustPanel::EnablePanels(BOOL enable) {
    // Without a loaded image there may be no document to ask, so the tone falls back to normal.
    const int tone = Loaded() ? GetDocument()->Image().Tone() : ed::kToneNormal;
    for (auto& page : m_pages) {
        page->EnablePage(enable);
        page->ShowValues(ed::PageValues{}, tone);
        // The labels are painted in a colour that depends on the enabled state, so the page has to
        // repaint.
        if (page->m_hWnd) page->Invalidate(FALSE);
    }
}

void CAdjustPanel::ShowPage(int index) {
    for (int i = 0; i < 3; ++i)
        if (m_pages[size_t(i)]->m_hWnd) m_pages[size_t(i)]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
}

// The command route to a tab. SetSelected sends no message, so the page is switched here; a click
// on the strip comes through OnTabClicked instead, with the strip already changed.
void CAdjustPanel::SelectTab(int index) {
    if (index < 0 || index > 2 || index == m_tabs.GetSelected()) return;
    m_tabs.SetSelected(index);
    ShowPage(index);
    if (m_tabs.m_hWnd) m_tabs.SetFocus();
}

void CAdjustPanel::OnUpdateAdjustTab(CCmdUI* ui) {
    ui->Enable(Loaded());
}

LRESULT CAdjustPanel::OnTabClicked(WPARAM tab, LPARAM) {
    ShowPage(int(tab));
    return 0;
}

// Callers must have checked Loaded. By the MFC convention UpdateAllViews skips the view passed as
// sender, so the other views follow while these pages keep what the user just set.
void CAdjustPanel::Changed() {
    CPictavoDoc* doc = GetDocument();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(this, CPictavoDoc::kHintTone);
}

LRESULT CAdjustPanel::OnPreviewValue(WPARAM type, LPARAM value) {
    if (!Loaded()) return 0;
    GetDocument()->PreviewValue(int(type), int(value));
    Changed();
    return 0;
}

LRESULT CAdjustPanel::OnCommitValue(WPARAM type, LPARAM value) {
    if (!Loaded()) return 0;
    // The result tells whether the commit changed anything; only then is the document marked
    // modified here.
    if (GetDocument()->CommitValue(int(type), int(value)))
        Changed();
    else  // released where the drag began: the picture as before its previews
        GetDocument()->UpdateAllViews(this, CPictavoDoc::kHintTone);
    return 0;
}

LRESULT CAdjustPanel::OnToneMode(WPARAM tone, LPARAM) {
    if (!Loaded()) return 0;
    // The combo index is added to the first tone step, so index 2 becomes kStepToneNormal + 2. The
    // tone steps must stay consecutive and in the order of the combo's list.
    if (GetDocument()->SetToneMode(ed::kStepToneNormal + int(tone))) Changed();
    return 0;
}

void CAdjustPanel::OnDraw(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    // Nothing erases the background beforehand, so the whole area is filled.
    dc->FillSolidRect(&client, kPanelColour);
}

void CAdjustPanel::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
}
