/*
 * Fills a pop-up with a list and a scroll bar and keeps the two in step. Create must run before
 * items are added or removed, since those methods use the list directly; each then calls
 * UpdateScrollBar, which recounts the visible items and picks one of two layouts. OnSize
 * recomputes the stored rectangles behind these layouts and runs the same update.
 */
#include "uikit/listboxcustom.h"

#include "platform/gdi/dc.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/memdc.h"
#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNAMIC(CAdvListBox, CDropDownList)

// ---- CListBoxCustom ----

IMPLEMENT_DYNAMIC(CListBoxCustom, CDropDownPopup)

BEGIN_MESSAGE_MAP(CListBoxCustom, CDropDownPopup)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CListBoxCustom::Create() {
    // Needs the pop-up's window and a first call: once a list exists, the answer is FALSE and that
    // list stays.
    if (!m_hWnd || m_pList) return FALSE;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    m_pScrollBar = new CScrollBarCustom(TRUE);
    // For w = 200 the list spans 1 to 183 beside the bar, which starts at 184, and 1 to 199
    // without it. The pixels left free at the sides are for the frame.
    m_rcListWithBar = CRect(1, 0, w - 17, h + 1);
    m_rcListWithoutBar = CRect(1, 0, w - 1, h + 1);
    m_rcScrollBar = CRect(w - kBarWidth, 1, w, h - 1);
    m_pList = new CAdvListBox(m_pScrollBar);
    // Integral height: the list shows whole items only, its frame shows below the last.
    return CreateListAndBar(m_pList, WS_CHILD | WS_VISIBLE, m_rcListWithBar, kListId,
                            m_rcScrollBar, kScrollBarId);
}

int CListBoxCustom::AddString(LPCSTR text) {
    const int index = m_pList->AddString(text);
    UpdateScrollBar();
    return index;
}

int CListBoxCustom::InsertString(int index, LPCSTR text) {
    const int at = m_pList->InsertString(index, text);
    UpdateScrollBar();
    return at;
}

int CListBoxCustom::DeleteString(UINT index) {
    const int left = m_pList->DeleteString(index);
    UpdateScrollBar();
    return left;
}

void CListBoxCustom::ResetContent() {
    m_pList->ResetContent();
    UpdateScrollBar();
}

void CListBoxCustom::UpdateScrollBar() {
    if (!m_pList || !m_pScrollBar || !m_pScrollBar->m_hWnd) return;
    const int n = m_pList->GetCount();
    CRect listClient;
    m_pList->GetClientRect(&listClient);
    const int h = listClient.Height();
    int visible = 0;
    // An item counts only when it fits wholly: with h = 50 and items of 16 the sums 16, 32 and 48
    // pass and 64 stops the loop, so visible is 3. An empty list gives 0.
    for (int sum = 0; visible < n; ++visible) {
        sum += m_pList->GetItemHeight(visible);
        if (sum > h) break;
    }
    m_pScrollBar->SetScrollRange(0, n, TRUE);
    m_pScrollBar->SetPageSize(visible);
    if (visible < n && n != 0) {
        ShowScrollBar(SB_VERT, TRUE);
        CRect window;
        GetWindowRect(&window);
        m_pScrollBar->MoveWindow(window.Width() - kBarWidth, 0, kBarWidth, h - 1, TRUE);
    } else {
        ShowScrollBar(SB_VERT, FALSE);
        // Every item shows: the list ends under the last one, where its frame closes it, so
        // that no empty strip hangs below the items.
        int total = 0;
        for (int i = 0; i < n; ++i) total += m_pList->GetItemHeight(i);
        CRect shown = m_rcListWithoutBar;
        // Three items of 16 pull a bottom of 151 up to 48. An empty list keeps the full rectangle.
        if (n > 0 && shown.top + total < shown.bottom) {
            shown.bottom = shown.top + total;
            m_pList->MoveWindow(&shown, TRUE);
            // The pop-up paints the frame around the list, so it has to repaint when the list's
            // edge moves.
            Invalidate(FALSE);
        }
    }
}

int CListBoxCustom::ItemsHeight() const {
    int total = 0;
    if (m_pList && m_pList->m_hWnd)
        for (int i = 0, n = m_pList->GetCount(); i < n; ++i) total += m_pList->GetItemHeight(i);
    return total;
}

void CListBoxCustom::ShowScrollBar(int nBar, BOOL bShow) {
    if (nBar != SB_VERT || !m_pList || !m_pScrollBar) return;
    if (bShow) {
        m_pList->MoveWindow(&m_rcListWithBar, TRUE);
        m_pScrollBar->MoveWindow(&m_rcScrollBar, TRUE);
        m_pScrollBar->Enable(TRUE);
    } else {
        m_pList->MoveWindow(&m_rcListWithoutBar, TRUE);
        m_pScrollBar->Enable(FALSE);
    }
}

void CListBoxCustom::OnPaint() {
    CPaintDC dc(this);
    if (!m_pList || !m_pList->m_hWnd) return;
    // A one-pixel frame around the list.
    CRect frame;
    m_pList->GetWindowRect(&frame);
    ScreenToClient(&frame);
    frame.InflateRect(1, 1);
    CMemDC mem(&dc, frame);
    mem.FillSolidRect(&frame, kDropDownFrameColor);
}

void CListBoxCustom::OnSize(UINT, int cx, int cy) {
    Default();
    m_rcScrollBar = CRect(cx - kBarWidth, 0, cx, cy - 1);
    if (m_pScrollBar && m_pScrollBar->m_hWnd) m_pScrollBar->MoveWindow(&m_rcScrollBar, TRUE);
    // The list follows the pop-up's size (a drop-down height set after the list was made).
    m_rcListWithBar = CRect(1, 0, cx - 17, cy + 1);
    m_rcListWithoutBar = CRect(1, 0, cx - 1, cy + 1);
    // WM_SIZE can come before Create, hence the test. The list takes its new size first, because
    // UpdateScrollBar measures its client height.
    if (m_pList && m_pList->m_hWnd) {
        m_pList->MoveWindow(&m_rcListWithBar, FALSE);
        UpdateScrollBar();
    }
}
