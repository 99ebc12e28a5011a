// The end of the desktop session, as the program's windows hear it.
//
// The session manager's commit-data request asks every top-level window WM_QUERYENDSESSION (a
// frame offers to save its documents there); when one refuses, the session manager is told to
// cancel the logout and the windows hear WM_ENDSESSION with FALSE; when none refuses, the session
// ends for the program. SIGTERM and SIGHUP (a logout or shutdown without a session manager, a
// terminal that goes) reach the message loop through a pipe and end the session without a
// question; signals after the first change nothing (a logout may send both at once).
//
// Ending the session sends WM_ENDSESSION with TRUE to every top-level window (with
// ENDSESSION_CRITICAL in lParam when nobody could be asked: nothing may wait for the user), then
// the application writes what it keeps at its end (ExitInstance) and the process ends with its
// exit code, as the system ends a program after that message: whatever was under way, a modal
// dialog included, does not resume.
#pragma once

#include "platform/ui/winmsg.h"

class QGuiApplication;

namespace kovanta::ui {

// From here on no message box is shown, for nobody is there to answer it: each box's text goes
// to standard error and the box answers with the choice that changes least (Cancel, else No,
// else Abort, else OK), so that a failure while the work is kept cannot hold the end up.
void AnswerMessageBoxesUnseen();

// Sends WM_QUERYENDSESSION to each top-level window, newest first; false as soon as one answers
// FALSE (the windows after it are not asked).
bool QueryEndSession();

// Sends WM_ENDSESSION (`ending`, `how`) to each top-level window that still exists.
void NotifyEndSession(bool ending, LPARAM how);

// The session ends for the program: WM_ENDSESSION with TRUE (`asked` false adds
// ENDSESSION_CRITICAL, and message boxes are answered unseen from then on), the application's
// ExitInstance, then the end of the process.
[[noreturn]] void EndSession(bool asked);

// Joins the session manager's commit-data request and SIGTERM and SIGHUP to the above. Once per
// process, after the Qt application exists.
void WatchSessionEnd(QGuiApplication* app);

}  // namespace kovanta::ui
