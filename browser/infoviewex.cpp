/*
 * Keeps a help page and an Exif page on one tab strip inside a view. OnCreate makes the strip, and
 * the first OnInitialUpdate makes the pages. ShowFileInfo compares path and file stamp with those
 * last shown before it lets m_info read again, then has the page rebuild its text from that
 * reader.
 */
#include "browser/infoviewex.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "browser/infometadlg.h"
#include "browser/propdlg.h"

IMPLEMENT_DYNCREATE(CInfoViewEx, CView)

BEGIN_MESSAGE_MAP(CInfoViewEx, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CInfoViewEx::CInfoViewEx() = default;

CInfoViewEx::~CInfoViewEx() = default;

int CInfoViewEx::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    RECT client;
    GetClientRect(&client);
    if (!m_tab.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, client, this, kTabId)) return -1;
    m_tab.SetItemSize(kTabItemSize);
    return 0;
}

void CInfoViewEx::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // A new or opened album updates the view again; the pages are built once.
    if (m_pHintPage) return;
    m_pMetaPage = std::make_unique<CInfoMetaDlg>();
    m_pHintPage = std::make_unique<CPropDlg>();
    m_pMetaPage->SetInfo(&m_info);
    m_pHintPage->SetHintMode(TRUE);
    if (!m_pHintPage->CreatePage(&m_tab) || !m_pMetaPage->CreatePage(&m_tab)) return;
    m_tab.AddTab(m_pHintPage.get(), "", 1);
    m_tab.AddTab(m_pMetaPage.get(), "", 0);
    m_tab.SelectTab(0);
    RECT client;
    m_tab.GetClientRect(&client);
    // The strip may have got its size before it had pages, so they are placed here. Taking one
    // header height off undoes what OnSize adds: a strip 521 high with a header of 21 gives 500.
    m_tab.Layout(SIZE_RESTORED, client.right, client.bottom - m_tab.GetHeaderHeight());
}

void CInfoViewEx::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    if (!m_tab.m_hWnd) return;
    // The strip reaches one header height below the view: its pages, which it keeps one
    // header height off its bottom, end at the view's bottom.
    const RECT strip{0, 0, cx, cy + m_tab.GetHeaderHeight()};
    m_tab.MoveWindow(&strip, TRUE);
}

void CInfoViewEx::OnDestroy() {
    CView::OnDestroy();
    if (m_pHintPage && m_pHintPage->m_hWnd) m_pHintPage->DestroyWindow();
    if (m_pMetaPage && m_pMetaPage->m_hWnd) m_pMetaPage->DestroyWindow();
    // m_info is declared after the pages and would be destroyed before them; freeing them here
    // keeps their pointer to it valid. Later calls find null and do nothing.
    m_pHintPage.reset();
    m_pMetaPage.reset();
}

int CInfoViewEx::GetCurrentTab() const {
    return m_tab.m_hWnd ? m_tab.GetCurSel() : 0;
}

void CInfoViewEx::ShowHelpTopic(UINT topic) {
    if (m_pHintPage && m_pHintPage->m_hWnd) m_pHintPage->ShowItem(topic);
}

// The error_code overloads report a missing file without throwing. The stamp is written only when
// both size and time were read.
bool CInfoViewEx::ReadStamp(const std::string& path, FileStamp& stamp) {
    std::error_code error;
    const std::filesystem::path file(path);
    const auto size = std::filesystem::file_size(file, error);
    if (error) return false;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return false;
    stamp.size = size;
    stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         time.time_since_epoch())
                         .count();
    return true;
}

void CInfoViewEx::ShowFileInfo(const std::string& path) {
    if (path.empty()) {
        m_strPath.clear();
        // Forgetting the file makes a later call for the same path read it again and refill the
        // page.
        m_stamp = FileStamp{};
        if (m_pMetaPage) m_pMetaPage->ClearInfo();
        return;
    }
    FileStamp stamp;
    if (!ReadStamp(path, stamp)) return;
    // The same file unchanged on disk is not read again; one the editor saved over is.
    if (path == m_strPath && stamp == m_stamp) return;
    m_info.SetPath(path);
    m_info.ReadJpeg();
    m_strPath = path;
    // This stamp was taken before the read, so a save that changes it in the meantime leads to a
    // new read next time.
    m_stamp = stamp;
    if (m_pMetaPage) m_pMetaPage->ShowInfo();
}
