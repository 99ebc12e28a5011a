/*
 * Turns amounts of work into a percentage and passes it to a status-bar control that exists only
 * between creation and deletion. The total is kept apart from the bar, so it can be gathered
 * before Begin and outlives End.
 */
#include "uikit/progressjob.h"

#include "data/ids/toolkit.h"
#include "uikit/base/programsettings.h"
#include "uikit/statusbarcustom.h"
#include "uikit/statusprogressctrl.h"

namespace {

constexpr int kBarWidthPercent = 80;
// Must stay 100, since AddWork hands the percentage to SetPos unscaled.
constexpr int kBarRange = 100;

}  // namespace

CProgressJob::CProgressJob() = default;

CProgressJob::~CProgressJob() = default;

BOOL CProgressJob::CreateBar(const CString& caption, int widthPercent, int range) {
    m_dDone = 0.0;
    m_pBar = std::make_unique<CStatusProgressCtrl>();
    // The bar object stays even if Create fails, so a non-null pointer does not prove a visible
    // bar; End asks IsCreated as well.
    return m_pBar->Create(caption, widthPercent, range);
}

void CProgressJob::DeleteBar() {
    m_pBar.reset();
}

void CProgressJob::Begin() {
    m_bActive = TRUE;
    CreateBar(LoadStr(IDS_STATUS_LOADING), kBarWidthPercent, kBarRange);
}

void CProgressJob::AddWork(double amount, BOOL toTotal) {
    if (toTotal) {
        m_dTotal += amount;
        return;
    }
    if (!m_bActive || !m_pBar) return;
    m_dDone += amount;
    m_pBar->SetPos(GetPercent());
}

void CProgressJob::SetAmount(double value, BOOL toTotal) {
    (toTotal ? m_dTotal : m_dDone) = value;
}

int CProgressJob::GetPercent() const {
    // The cast cuts fractions off: 1 of 3 gives 33. Nothing caps the result when more is done than
    // the total.
    return m_dTotal == 0.0 ? 0 : int(m_dDone / m_dTotal * 100.0);
}

void CProgressJob::Reset(BOOL all) {
    m_dDone = 0.0;
    if (all) m_dTotal = 0.0;
}

void CProgressJob::End() {
    if (!m_bActive) return;
    Reset(FALSE);
    if (m_pBar && m_pBar->IsCreated()) {
        m_pBar->Hide();
        // Redrawn at once, after the hide, so that the status bar paints over the place the bar
        // occupied.
        if (CStatusBarCustom* bar = CStatusProgressCtrl::GetStatusBar())
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        m_pBar.reset();
    }
    m_bActive = FALSE;
}
