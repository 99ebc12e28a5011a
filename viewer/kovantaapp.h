// Kovanta's application object: the start-up order of guards and set-up steps, the message loop
// under a last-resort handler, the synchronisation manager and the few application commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/winapp.h"
#include "viewer/commandline.h"
#include "viewer/instancelock.h"
#include "viewer/startupguards.h"

class ISyncMgr;
class QSocketNotifier;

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
    // A later instance was started: brings the program to the user. TRUE when it was handled.
    virtual BOOL OnSecondInstance(WPARAM wParam, LPARAM lParam);
    // A later instance asked to open an album.
    virtual void OnOpenRequest(const std::string& /*path*/) {}

private:
    void HearLaterInstance();
    std::string m_instanceName;
    std::unique_ptr<kovanta::viewer::CInstanceLock> m_lock;
    std::unique_ptr<QSocketNotifier> m_notifier;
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

    BOOL InitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCSTR path) override;
    BOOL OnSecondInstance(WPARAM wParam, LPARAM lParam) override;
    void OnOpenRequest(const std::string& path) override;

    ISyncMgr* GetSyncMgr() const { return m_pSyncMgr; }
    // Loads the registry key name and the settings object (first load or reload).
    void LoadRegistrySettings(BOOL firstLoad);
    // Why start-up was refused (kNone when it was not).
    kovanta::viewer::StartupRefusal Refusal() const { return m_refusal; }

    BYTE m_bExitOnOutOfMemory = 0;

private:
    // The last-resort handler: tells the user, saves an album with changes beside its file,
    // and closes the main window.
    void ExitOnOutOfMemory();

    ISyncMgr* m_pSyncMgr = nullptr;
    std::vector<std::string> m_args;
    kovanta::viewer::CommandLine m_commandLine;
    kovanta::viewer::StartupRefusal m_refusal = kovanta::viewer::StartupRefusal::kNone;

protected:
    DECLARE_MESSAGE_MAP()
};

// The application object as Kovanta's (null when the application is not Kovanta's).
CKovantaApp* KovantaApp();
