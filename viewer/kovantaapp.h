// Kovanta's application object: the start-up order of guards and set-up steps, the message loop
// under a last-resort handler, the synchronisation manager and the few application commands.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/winapp.h"
#include "uikit/platformjoins.h"
#include "viewer/commandline.h"
#include "platform/core/instancelistener.h"
#include "platform/core/instancelock.h"
#include "viewer/instancerequest.h"
#include "viewer/albumdialogs.h"
#include "viewer/albumviewhostimpl.h"
#include "viewer/kovantaappservices.h"
#include "viewer/browserappservices.h"
#include "viewer/startupguards.h"

class ISyncMgr;
class QObject;

// The application base that keeps one instance per user: Elect decides, the first instance's
// loop hears later instances and answers them with OnSecondInstance.
class CSingleInstanceApp : public CWinApp {
public:
    explicit CSingleInstanceApp(std::string instanceName);
    ~CSingleInstanceApp() override;

    // Elects; a later instance hands `request` to the first.
    void Elect(const kovanta::viewer::InstanceRequest& request);
    bool IsFirstInstance() const { return !m_lock || m_lock->IsFirstInstance(); }
    // A later instance: whether the first one heard it.
    bool HandedOver() const { return m_lock && m_lock->Delivered(); }
    // Starts hearing later instances (the loop must exist).
    void ListenForLaterInstances();
    // Stops hearing them: a later instance finds nobody to take its request at once, and says so.
    void StopListening();
    // A later instance was started: brings the program to the user. TRUE when it was handled.
    virtual BOOL OnSecondInstance(WPARAM wParam, LPARAM lParam);
    // A later instance asked to open an album.
    virtual void OnOpenRequest(const std::string& /*path*/) {}
    // Idle in the program's own loop (no dialog runs, no handler is under way): the window is
    // free, and the requests of later instances waiting for their answer are taken now.
    BOOL OnIdle(LONG count) override;
    // How long a later instance's request waits for the window to be free; then it is turned
    // down and its sender says that it was not taken. Shorter than the sender's own wait.
    void SetRequestWait(std::chrono::milliseconds wait) { m_requestWait = wait; }

private:
    struct PendingRequest;
    // On the listener's worker: queues the request and waits until the window takes it or the
    // wait is over; answers whether it was taken.
    bool WaitUntilTaken(const kovanta::viewer::InstanceRequest& request);
    void TakeLaterRequests();
    // Every request still waiting is turned down (the program is on its way out).
    void TurnDownWaitingRequests();
    // On the user-interface thread: what a later instance asked for.
    void HearLaterInstance(const kovanta::viewer::InstanceRequest& request);
    std::string m_instanceName;
    std::unique_ptr<kovanta::CInstanceLock> m_lock;
    std::chrono::milliseconds m_requestWait = kovanta::CInstanceLock::kAnswerTimeout * 3 / 4;
    std::mutex m_requestsMu;
    std::deque<std::shared_ptr<PendingRequest>> m_requests;
    bool m_bRequestsClosed = false;
    // Lives on the user-interface thread: the listener's requests are queued to it.
    std::unique_ptr<QObject> m_requestTarget;
    // Declared last: destroyed first, so no request is queued to a target that is gone.
    std::unique_ptr<kovanta::CInstanceListener> m_listener;
};

class CKovantaApp : public CSingleInstanceApp {
public:
    CKovantaApp();
    ~CKovantaApp() override;

    // What the program was started with, before InitInstance (argv without the program).
    void SetArguments(std::vector<std::string> args);
    // The request a later instance sends: open the album the desktop entry named, else raise.
    kovanta::viewer::InstanceRequest RequestFromArguments() const;
    // The guards' view of the system; tests replace it.
    kovanta::viewer::StartupProbes m_probes;
    // Loads the skin (from the program folder); tests load theirs.
    std::function<BOOL()> m_loadSkin;
    // Runs the out-of-memory exit dialog modally and answers how it ended; tests answer it.
    std::function<INT_PTR()> m_runExitDialog;
    // Makes every message box of the program the skinned one; tests keep their own handler.
    std::function<void()> m_installMessageBox;

    BOOL InitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCSTR path) override;
    // The album's folder, or the user's Pictures folder for an album never saved.
    std::string GetPromptFolder() const override;
    BOOL OnSecondInstance(WPARAM wParam, LPARAM lParam) override;
    // The session ends with nobody to ask: a changed album is kept in a recovered copy, which the
    // next start names.
    void KeepUnsavedWork() override;
    void OnOpenRequest(const std::string& path) override;

    ISyncMgr* GetSyncMgr() const { return m_pSyncMgr; }
    // Makes the profile's registry key (the key name of the resources, the application's title
    // below it), then loads the settings object (first load or reload).
    void LoadRegistrySettings(BOOL firstLoad);
    // After the settings were changed and saved: the recent-file list is made again with the
    // saved count, and the settings object reloads.
    void OnSettingsChanged();
    // Writes the recent-file list to the profile (when there is one).
    void RefreshRecentFileList();
    // About: the branded About box.
    void OnAppAbout();
    // The last-resort handler: the out-of-memory exit dialog, then the main window closes.
    // "Save Changes and Exit" saves a changed album beside its file under a new name, or in the
    // user's own folders when the album's folder takes no new file.
    void ExitOnOutOfMemory();
    // Why start-up was refused (kNone when it was not).
    kovanta::viewer::StartupRefusal Refusal() const { return m_refusal; }

    BYTE m_bExitOnOutOfMemory = 0;

private:
    // Saves the album's changes in a new file beside it (else in the user's own folders) and
    // answers where; empty when no copy could be made.
    std::string SaveRecoveredAlbum(CDocument* doc);

    ISyncMgr* m_pSyncMgr = nullptr;
    CKovantaAppServices m_services;
    CKovantaAlbumViewHost m_albumViewHost;
    CKovantaAlbumDialogs m_albumDialogs;
    CBrowserAppServices m_browserServices;
    std::string m_registryKeyName;
    std::string m_profileName;
    std::vector<std::string> m_args;
    kovanta::viewer::CommandLine m_commandLine;
    kovanta::viewer::StartupRefusal m_refusal = kovanta::viewer::StartupRefusal::kNone;
    // The system's icon lists and volume events, from start-up to the end.
    std::unique_ptr<kovanta::PlatformJoins> m_platformJoins;

protected:
    DECLARE_MESSAGE_MAP()
};

// The application object as Kovanta's (null when the application is not Kovanta's).
CKovantaApp* KovantaApp();
