#include "viewer/kovantaapp.h"

#include <QObject>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdlib>

#include "album/albumdoc.h"
#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "album/ui/fileopswindows.h"
#include "albumview/albumview.h"
#include "albumview/viewswitch.h"
#include "browser/infodlgex.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/settingsstore.h"
#include "uikit/toolbarcustom.h"
#include "platform/shell/freespace.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "sync/isyncmgr.h"
#include "uikit/aboutdlg.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/recoveredcopy.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dialogguard.h"
#include "uikit/fileoperationwindows.h"
#include "uikit/msgboxcustom.h"
#include "uikit/resourcedialogs.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/statuspanes.h"
#include "viewer/viewersettings.h"
#include "viewer/viewertexts.h"

using kovanta::viewer::InstanceRequest;
using kovanta::viewer::StartupRefusal;

namespace {

// The album's Properties: Image Properties for the cell's file.
void ShowCellProperties(CAlbumView& view, CImageItem& cell) {
    kovanta::ShowImageProperties(cell.GetFilePath(), &view);
}

constexpr UINT kMainFrameResource = 128;
constexpr char kDocStrings[] =
    "Kovanta\n\nAlbum\nAlbum Files (*.abm)\n.abm\nKovantaAlbum.Document\nAlbum Document";
// The name of the instance lock and socket in the runtime folder.
constexpr char kInstanceName[] = "kovanta";

bool IsAlbum(const std::string& path) {
    return CExchangeData::IsAlbumFile(path) != FALSE;
}

std::string Absolute(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

// ---- single instance ------------------------------------------------------------------------

CSingleInstanceApp::CSingleInstanceApp(std::string instanceName)
    : m_instanceName(std::move(instanceName)) {}

CSingleInstanceApp::~CSingleInstanceApp() {
    // No later instance is left waiting for a window that goes.
    TurnDownWaitingRequests();
}

void CSingleInstanceApp::Elect(const InstanceRequest& request) {
    m_lock = std::make_unique<kovanta::CInstanceLock>(m_instanceName,
                                                      kovanta::viewer::EncodeRequest(request));
}

// A later instance's request between the listener and the window.
struct CSingleInstanceApp::PendingRequest {
    enum State { kWaiting, kTaken, kTurnedDown };
    explicit PendingRequest(InstanceRequest r) : request(std::move(r)) {}
    const InstanceRequest request;
    std::mutex mu;
    std::condition_variable changed;
    State state = kWaiting;

    // Moves a waiting request to `to`; false when it was decided already.
    bool Decide(State to) {
        std::lock_guard lock(mu);
        if (state != kWaiting) return false;
        state = to;
        changed.notify_all();
        return true;
    }
};

void CSingleInstanceApp::ListenForLaterInstances() {
    if (!m_lock || m_lock->ListenSocket() < 0 || m_listener) return;
    m_requestTarget = std::make_unique<QObject>();
    {
        std::lock_guard lock(m_requestsMu);
        m_bRequestsClosed = false;
    }
    // The later instance hears that it was heard only once the window took its request: a
    // window busy for longer turns it down, so that nothing is answered and then dropped.
    m_listener = std::make_unique<kovanta::CInstanceListener>(
        m_lock->ListenSocket(), kovanta::viewer::kMaxRequestPayload,
        [this](const std::string& payload) {
            std::optional<InstanceRequest> request = kovanta::viewer::DecodeRequest(payload);
            return request && WaitUntilTaken(*request);
        });
}

bool CSingleInstanceApp::WaitUntilTaken(const InstanceRequest& request) {
    auto pending = std::make_shared<PendingRequest>(request);
    {
        std::lock_guard lock(m_requestsMu);
        if (m_bRequestsClosed) return false;
        m_requests.push_back(pending);
    }
    // Wakes the program's loop: a message it takes makes it idle again, and idle takes the
    // request. The worker touches no window: the post is made on the loop's own thread.
    QMetaObject::invokeMethod(
        m_requestTarget.get(), [] { ::PostMessage(nullptr, WM_NULL, 0, 0); }, Qt::QueuedConnection);
    std::unique_lock lock(pending->mu);
    pending->changed.wait_for(lock, m_requestWait,
                              [&] { return pending->state != PendingRequest::kWaiting; });
    if (pending->state == PendingRequest::kWaiting) pending->state = PendingRequest::kTurnedDown;
    return pending->state == PendingRequest::kTaken;
}

BOOL CSingleInstanceApp::OnIdle(LONG count) {
    TakeLaterRequests();
    return CWinApp::OnIdle(count);
}

void CSingleInstanceApp::TakeLaterRequests() {
    std::deque<std::shared_ptr<PendingRequest>> requests;
    {
        std::lock_guard lock(m_requestsMu);
        requests.swap(m_requests);
    }
    for (const auto& pending : requests) {
        if (pending->Decide(PendingRequest::kTaken)) HearLaterInstance(pending->request);
    }
}

void CSingleInstanceApp::TurnDownWaitingRequests() {
    std::deque<std::shared_ptr<PendingRequest>> requests;
    {
        std::lock_guard lock(m_requestsMu);
        m_bRequestsClosed = true;
        requests.swap(m_requests);
    }
    for (const auto& pending : requests) pending->Decide(PendingRequest::kTurnedDown);
}

void CSingleInstanceApp::StopListening() {
    // A request waiting for its answer is turned down first: the listener's worker then ends
    // at once.
    TurnDownWaitingRequests();
    m_listener.reset();
    if (m_lock) m_lock->StopListening();
}

void CSingleInstanceApp::HearLaterInstance(const InstanceRequest& request) {
    OnSecondInstance(0, 0);
    if (request.kind == InstanceRequest::kOpenAlbum) OnOpenRequest(request.path);
}

BOOL CSingleInstanceApp::OnSecondInstance(WPARAM, LPARAM) {
    return TRUE;
}

// ---- Kovanta --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKovantaApp, CSingleInstanceApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CKovantaApp::CKovantaApp()
    : CSingleInstanceApp(kInstanceName), m_probes(kovanta::viewer::SystemProbes()) {
    m_loadSkin = [] { return g_skinMngr.Load(); };
    // The skinned message box, and the file operations' windows built on it.
    m_installMessageBox = [] {
        kovanta::InstallMessageBoxCustom();
        kovanta::InstallFileOperationWindows();
    };
    m_runExitDialog = [] {
        CNoMemExitDlg dialog(nullptr);
        return dialog.DoModal();
    };
}

CKovantaApp::~CKovantaApp() {
    if (&kovanta::AlbumAppServices() == &m_services) kovanta::SetAlbumAppServices(nullptr);
    if (&kovanta::AlbumViewHost() == &m_albumViewHost) kovanta::SetAlbumViewHost(nullptr);
    if (&kovanta::BrowserServices() == &m_browserServices) kovanta::SetBrowserServices(nullptr);
    // The album view's dialogs and view switches.
    if (&kovanta::AlbumDialogs() == &m_albumDialogs) kovanta::SetAlbumDialogs(nullptr);
    if (&kovanta::ViewSwitchHost() == &m_albumViewHost) kovanta::SetViewSwitchHost(nullptr);
    CToolBarCustom::SetViewSwitchFactory(nullptr);
    CAlbumView::SetPropertiesHandler(nullptr);
}

CKovantaApp* KovantaApp() {
    return dynamic_cast<CKovantaApp*>(AfxGetApp());
}

void CKovantaApp::SetArguments(std::vector<std::string> args) {
    m_args = std::move(args);
}

InstanceRequest CKovantaApp::RequestFromArguments() const {
    kovanta::viewer::CommandLine line = kovanta::viewer::ParseCommandLine(m_args, IsAlbum);
    if (line.openInRunningInstance && !line.albumToOpen.empty())
        return InstanceRequest{InstanceRequest::kOpenAlbum, Absolute(line.albumToOpen)};
    return InstanceRequest{};
}

void CKovantaApp::LoadRegistrySettings(BOOL firstLoad) {
    m_registryKeyName = kovanta::viewer::RegistryKeyName();
    SetRegistryKey(m_registryKeyName.c_str());
    // The profile lies under the key name and the application's title.
    m_profileName = kovanta::viewer::ApplicationTitle();
    m_pszProfileName = m_profileName.c_str();
    g_settings.Load(firstLoad);
}

void CKovantaApp::OnAppAbout() {
    CAboutDlg dialog(m_pMainWnd);
    dialog.DoModal();
}

void CKovantaApp::RefreshRecentFileList() {
    SaveStdProfileSettings();
}

void CKovantaApp::OnSettingsChanged() {
    LoadStdProfileSettings(g_settings.GetMRUCount());
    LoadRegistrySettings(FALSE);
}

BOOL CKovantaApp::InitInstance() {
    m_refusal = kovanta::viewer::RunStartupGuards(m_probes, IsFirstInstance());
    if (m_refusal == StartupRefusal::kSecondInstance && !HandedOver()) {
        // The running instance did not take the request (busy or on its way out): nothing
        // else starts, and the user hears why.
        kovanta::viewer::LoadLanguageBundle();
        AfxMessageBox(LoadStr(IDS_FIRST_INSTANCE_BUSY), MB_OK | MB_ICONEXCLAMATION);
    }
    if (m_refusal != StartupRefusal::kNone) return FALSE;

    kovanta::viewer::LoadLanguageBundle();
    // The common controls, OLE, the rich-edit control and three-dimensional controls come with
    // the window system here: nothing to load or initialise for them. The shell's icon lists
    // and volume events are joined to the windows.
    m_platformJoins = std::make_unique<kovanta::PlatformJoins>();
    m_pSyncMgr = ::GetSyncMgr();
    // The album document reaches the shell through its services from its first use on.
    kovanta::SetAlbumAppServices(&m_services);
    kovanta::SetAlbumViewHost(&m_albumViewHost);
    kovanta::SetBrowserServices(&m_browserServices);
    // The album view's dialogs and view switches.
    kovanta::SetAlbumDialogs(&m_albumDialogs);
    kovanta::SetViewSwitchHost(&m_albumViewHost);
    CToolBarCustom::SetViewSwitchFactory(CAlbumViewSwitch::Make);
    CAlbumView::SetPropertiesHandler(ShowCellProperties);
    LoadTextDefaults();
    LoadRegistrySettings(TRUE);
    // Creating the frame overwrites the layout through its size and move handlers: the stored
    // one is applied afterwards.
    CWindowLayout stored = g_settings.m_layout;
    LoadStdProfileSettings(g_settings.GetMRUCount());

    auto* docTemplate =
        new CSingleDocTemplate(kMainFrameResource, RUNTIME_CLASS(CAlbumDoc),
                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CAlbumView));
    docTemplate->SetDocString(kDocStrings);
    AddDocTemplate(docTemplate);
    // The album file type and the desktop entry are registered by the installation.

    m_commandLine = kovanta::viewer::ParseCommandLine(m_args, IsAlbum);
    for (const std::string& invalid : m_commandLine.invalidAlbums)
        AfxMessageBox(kovanta::viewer::InvalidAlbumText(invalid).c_str(), MB_OK);
    if (!m_commandLine.folderToBrowse.empty())
        g_settings.SetWorkPath(Absolute(m_commandLine.folderToBrowse).c_str());

    if (!m_loadSkin()) {
        AfxMessageBox(kovanta::viewer::SkinFailureText().c_str(), MB_OK);
        m_refusal = StartupRefusal::kSkin;
        return FALSE;
    }
    // From here on every message box of the program is the skinned one.
    m_installMessageBox();
    // File operations ask and report through the skinned question and message boxes.
    kovanta::InstallFileOpsWindows();
    if (kovanta::SettingsStore::IsOverSizeLimit(kovanta::SettingsScope::User)) {
        AfxMessageBox(kovanta::viewer::SettingsTooLargeText(
                          kovanta::SettingsStore::PathOf(kovanta::SettingsScope::User),
                          kovanta::SettingsStore::SizeLimit() >> 20)
                          .c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
    }
    for (const auto scope : {kovanta::SettingsScope::Machine, kovanta::SettingsScope::User}) {
        const std::string why = kovanta::SettingsStore::UntrustedReason(scope);
        if (why.empty()) continue;
        AfxMessageBox(kovanta::viewer::SettingsUntrustedText(
                          kovanta::SettingsStore::PathOf(scope), why).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
    }
    if (const std::string refused = kovanta::viewer::LanguageBundleRefusalText(); !refused.empty())
        AfxMessageBox(refused.c_str(), MB_OK | MB_ICONEXCLAMATION);
    // Where the end of the last session kept an album's changes.
    kovanta::TellKeptAtSessionEnd();

    if (m_commandLine.albumToOpen.empty())
        OnFileNew();
    else
        CWinApp::OpenDocumentFile(m_commandLine.albumToOpen.c_str());
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) {
        m_refusal = StartupRefusal::kShellCommand;
        return FALSE;
    }
    // An album from the command line was read before the main window existed, so nothing
    // watched its images yet: watching starts now, as after any later open.
    if (auto* album = dynamic_cast<CAlbumDoc*>(frame->GetActiveDocument());
        album && !m_commandLine.albumToOpen.empty())
        album->StartAlbumWatching();
    // The frame's menu bar draws the main menu itself.
    if (HMENU menu = frame->LoadMainMenu()) {
        HMENU received = ::GetMenu(frame->m_hWnd);
        ::SetMenu(frame->m_hWnd, menu);
        if (received && received != menu) ::DestroyMenu(received);
    }
    frame->SetForegroundWindow();

    // The first-run defaults are written after the first load: the editing program they set
    // is read again, so that the first run edits with it rather than with the program folder.
    InitDefaultSettings();
    g_settings.LoadEditingProgram();

    stored.ApplyTo(frame);
    frame->LayoutPanes(stored.GetPercents());
    if (CAlbumView* view = frame->GetAlbumView()) view->PostMessage(WM_SETFOCUS);
    // A skinned box shown during start-up leaves the open flag set.
    g_bDialogCustomOpen = FALSE;
    // A new free-space measurement of the work folder's volume reaches the status bar at once.
    kovanta::SetDiskFreeListener([] { kovanta::viewer::StatusTracker().UpdateStatusBar(TRUE); });
    ListenForLaterInstances();
    return TRUE;
}

int CKovantaApp::Run() {
    if (m_bExitOnOutOfMemory) return CSingleInstanceApp::Run();
    try {
        return CSingleInstanceApp::Run();
    } catch (...) {
        // The process ends without ExitInstance: nothing of a state the error may have broken
        // is saved.
        ExitOnOutOfMemory();
        return 1;
    }
}

void CKovantaApp::ExitOnOutOfMemory() {
    m_bExitOnOutOfMemory = 1;
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) return;
    CAlbumView* view = frame->GetAlbumView();
    if (CDocument* doc = view ? view->GetDocument() : nullptr) {
        const bool changed = doc->IsModified();
        // Closing must not ask about the changes again.
        doc->SetModifiedFlag(FALSE);
        if (m_runExitDialog() == CNoMemExitDlg::kSaveAndExit && changed) {
            try {
                const std::string copy = SaveRecoveredAlbum(doc);
                if (!copy.empty())
                    AfxMessageBox(kovanta::viewer::AlbumSavedAsText(copy).c_str(),
                                  MB_OK | MB_ICONINFORMATION);
            } catch (...) {
                // Nothing more can be done for the album now.
            }
        }
    }
    frame->PostMessage(WM_CLOSE);
}

std::string CKovantaApp::SaveRecoveredAlbum(CDocument* doc) {
    // The album may be half changed when the error came: it is written beside its file under a
    // name nothing else has, never over the user's album.
    const std::string path = doc->GetPathName().StdString();
    std::string folder, stem;
    if (path.empty()) {
        folder = g_settings.GetCurrentFolderText().StdString();
        stem = doc->GetTitle().StdString();
        std::replace(stem.begin(), stem.end(), '/', '_');
    } else {
        folder = kovanta::PathFolder(path);
        stem = kovanta::PathStem(path);
    }
    const std::string target = kovanta::FindRecoveredCopyPath(folder, stem, ".abm");
    if (target.empty() || !doc->OnSaveDocument(target.c_str())) return std::string();
    return target;
}

void CKovantaApp::KeepUnsavedWork() {
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    CAlbumView* view = frame ? frame->GetAlbumView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !doc->IsModified()) return;
    try {
        const std::string copy = SaveRecoveredAlbum(doc);
        if (!copy.empty()) kovanta::NoteKeptAtSessionEnd(copy);
    } catch (...) {
        // The session ends whatever became of the copy.
    }
    // The album's own file stays as it was; closing must not ask about the changes.
    doc->SetModifiedFlag(FALSE);
}

BOOL CKovantaApp::OnIdle(LONG count) {
    BOOL more = FALSE;
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) more = frame->OnIdleUpdate(count);
    // The status bar, the folder box and the hint page follow the pane the user works in.
    kovanta::viewer::StatusTracker().UpdateStatusBar(FALSE);
    return CSingleInstanceApp::OnIdle(count) || more;
}

int CKovantaApp::ExitInstance() {
    // An instance on its way out takes no request of a later one.
    StopListening();
    kovanta::SetDiskFreeListener(nullptr);
    g_skinMngr.Release();
    g_settings.Save();
    int code = CSingleInstanceApp::ExitInstance();
    // A later instance ends with 0 when the first one heard it, else 1; any other refusal is 1.
    if (m_refusal == StartupRefusal::kSecondInstance) return HandedOver() ? 0 : 1;
    if (m_refusal != StartupRefusal::kNone) return 1;
    return code;
}

CDocument* CKovantaApp::OpenDocumentFile(LPCSTR path) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        CDocument* open = nullptr;
        if (docTemplate->MatchDocType(path, open) == CDocTemplate::yesAlreadyOpen)
            return docTemplate->OpenDocumentFile(path, TRUE);
    }
    return CSingleInstanceApp::OpenDocumentFile(path);
}

std::string CKovantaApp::GetPromptFolder() const {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    const CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
    const std::string path = doc ? doc->GetPathName().StdString() : std::string();
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) return slash == 0 ? std::string("/") : path.substr(0, slash);
    return kovanta::UserFolderPath(kovanta::UserFolder::kPictures);
}

BOOL CKovantaApp::OnSecondInstance(WPARAM, LPARAM) {
    CWnd* main = m_pMainWnd;
    if (!main) return TRUE;
    if (main->IsIconic()) main->ShowWindow(SW_RESTORE);
    main->BringWindowToTop();
    main->SetForegroundWindow();
    return TRUE;
}

void CKovantaApp::OnOpenRequest(const std::string& path) {
    if (IsAlbum(path)) OpenDocumentFile(path.c_str());
}
