// CProgressJob: the status-bar progress of one counted job (the thumbnail list's loading). It
// adds up the job's total and the part done, in bytes, and moves its bar in the status bar to
// the share done in percent. Begin shows a fresh bar captioned "Loading...", End hides and
// deletes it. Without a status bar the job still counts. User-interface thread only.
#pragma once

#include <memory>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CStatusProgressCtrl;

class CProgressJob {
public:
    CProgressJob();
    ~CProgressJob();
    CProgressJob(const CProgressJob&) = delete;
    CProgressJob& operator=(const CProgressJob&) = delete;

    // Clears the part done and replaces the bar with a new one; FALSE when it could not be
    // shown (the job still counts).
    BOOL CreateBar(const CString& caption, int widthPercent, int range);
    void DeleteBar();
    // Active from now on, with a new bar: "Loading...", 80 % of the pane, range 100.
    void Begin();
    // With `toTotal` the amount adds to the total; otherwise, while active with a bar, to the
    // part done, and the bar moves to GetPercent.
    void AddWork(double amount, BOOL toTotal);
    // Sets the total or the part done; the bar does not move.
    void SetAmount(double value, BOOL toTotal);
    // The part done in whole percent of the total; 0 for a total of 0.
    int GetPercent() const;
    // Clears the part done, and with `all` the total too.
    void Reset(BOOL all);
    // Only while active: clears the part done, hides and deletes the bar and redraws the
    // status bar, then the job is idle.
    void End();
    BOOL IsActive() const { return m_bActive; }
    void SetActive(BOOL active) { m_bActive = active; }
    double GetTotal() const { return m_dTotal; }
    double GetDone() const { return m_dDone; }
    // The bar while the job shows one.
    CStatusProgressCtrl* GetBar() const { return m_pBar.get(); }

private:
    std::unique_ptr<CStatusProgressCtrl> m_pBar;
    double m_dTotal = 0.0;
    double m_dDone = 0.0;
    BOOL m_bActive = FALSE;
};
