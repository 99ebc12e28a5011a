#include "viewer/kovantaapp.h"

#include <QSocketNotifier>
#include <climits>
#include <cstdlib>

#include "album/exchangedata.h"
#include "platform/core/paths.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "sync/isyncmgr.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/skinmngr.h"
#include "uikit/msgboxcustom.h"
#include "album/albumdoc.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/viewersettings.h"
#include "viewer/viewertexts.h"

using kovanta::viewer::InstanceRequest;
using kovanta::viewer::StartupRefusal;

namespace {

constexpr UINT kMainFrameResource = 128;
constexpr char kDocStrings[] =
    "Kovanta\n\nAlbum\nAlbum Files (*.abm)\n.abm\nKovantaAlbum.Document\nAlbum Document";
// The name of the instance lock and socket in the runtime folder.
constexpr char kInstanceName[] = "kovanta";
// How long the first instance waits for a later one's request once it connected.
constexpr auto kRequestTimeout = std::chrono::milliseconds(500);

bool IsAlbum(const std::string& path) { return CExchangeData::IsAlbumFile(path) != FALSE; }

std::string Absolute(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

// ---- single instance ------------------------------------------------------------------------

CSingleInstanceApp::CSingleInstanceApp(std::string instanceName)
    : m_instanceName(std::move(instanceName)) {}

CSingleInstanceApp::~CSingleInstanceApp() = default;

void CSingleInstanceApp::Elect(const InstanceRequest& request) {
    m_lock = std::make_unique<kovanta::viewer::CInstanceLock>(m_instanceName, request);
}

void CSingleInstanceApp::ListenForLaterInstances() {
    if (!m_lock || m_lock->ListenSocket() < 0 || m_notifier) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_lock->ListenSocket(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated,
                     [this] { HearLaterInstance(); });
}

void CSingleInstanceApp::HearLaterInstance() {
    std::optional<InstanceRequest> request = m_lock->Accept(kRequestTimeout);
    if (!request) return;
    OnSecondInstance(0, 0);
    if (request->kind == InstanceRequest::kOpenAlbum) OnOpenRequest(request->path);
}

BOOL CSingleInstanceApp::OnSecondInstance(WPARAM, LPARAM) { return TRUE; }

// ---- Kovanta --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKovantaApp, CSingleInstanceApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

CKovantaApp::CKovantaApp() : CSingleInstanceApp(kInstanceName), m_probes(kovanta::viewer::SystemProbes()) {}

CKovantaApp::~CKovantaApp() = default;

CKovantaApp* KovantaApp() { return dynamic_cast<CKovantaApp*>(AfxGetApp()); }

void CKovantaApp::SetArguments(std::vector<std::string> args) { m_args = std::move(args); }

InstanceRequest CKovantaApp::RequestFromArguments() const {
    kovanta::viewer::CommandLine line = kovanta::viewer::ParseCommandLine(m_args, IsAlbum);
    if (line.openInRunningInstance && !line.albumToOpen.empty())
        return InstanceRequest{InstanceRequest::kOpenAlbum, Absolute(line.albumToOpen)};
    return InstanceRequest{};
}

void CKovantaApp::LoadRegistrySettings(BOOL firstLoad) { g_settings.Load(firstLoad); }

BOOL CKovantaApp::InitInstance() {
    m_refusal = kovanta::viewer::RunStartupGuards(m_probes, IsFirstInstance());
    if (m_refusal != StartupRefusal::kNone) return FALSE;

    kovanta::viewer::LoadLanguageBundle();
    m_pSyncMgr = ::GetSyncMgr();
    LoadTextDefaults();
    LoadRegistrySettings(TRUE);
    // Creating the frame overwrites the layout through its size and move handlers: the stored
    // one is applied afterwards.
    CWindowLayout stored = g_settings.m_layout;
    LoadStdProfileSettings(g_settings.GetMRUCount());

    auto* docTemplate = new CSingleDocTemplate(kMainFrameResource, RUNTIME_CLASS(CAlbumDoc),
                                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CAlbumView));
    docTemplate->SetDocString(kDocStrings);
    AddDocTemplate(docTemplate);

    m_commandLine = kovanta::viewer::ParseCommandLine(m_args, IsAlbum);
    for (const std::string& invalid : m_commandLine.invalidAlbums)
        AfxMessageBox(kovanta::viewer::InvalidAlbumText(invalid).c_str(), MB_OK);
    if (!m_commandLine.folderToBrowse.empty())
        g_settings.SetWorkPath(Absolute(m_commandLine.folderToBrowse).c_str());

    if (!g_skinMngr.Load()) {
        AfxMessageBox(kovanta::viewer::SkinFailureText().c_str(), MB_OK);
        m_refusal = StartupRefusal::kSkin;
        return FALSE;
    }
    // From here on every message box of the program is the skinned one.
    kovanta::InstallMessageBoxCustom();

    if (m_commandLine.albumToOpen.empty())
        OnFileNew();
    else
        CWinApp::OpenDocumentFile(m_commandLine.albumToOpen.c_str());
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) {
        m_refusal = StartupRefusal::kShellCommand;
        return FALSE;
    }
    // The frame's menu bar draws the main menu itself.
    CMenu mainMenu;
    if (mainMenu.LoadMenu(kMainFrameResource)) ::SetMenu(frame->m_hWnd, mainMenu.Detach());
    frame->SetForegroundWindow();

    // The first-run defaults are written now, after the first load: read them again so that
    // what they set (the image editing program among them) is in force.
    InitDefaultSettings();
    LoadRegistrySettings(FALSE);

    stored.ApplyTo(frame);
    frame->LayoutPanes(stored.GetPercents());
    if (CAlbumView* view = frame->GetAlbumView()) view->PostMessage(WM_SETFOCUS);
    ListenForLaterInstances();
    return TRUE;
}

int CKovantaApp::Run() {
    if (m_bExitOnOutOfMemory) return CSingleInstanceApp::Run();
    try {
        return CSingleInstanceApp::Run();
    } catch (...) {
        ExitOnOutOfMemory();
        return 1;
    }
}

void CKovantaApp::ExitOnOutOfMemory() {
    m_bExitOnOutOfMemory = 1;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (!frame) return;
    CDocument* doc = frame->GetActiveDocument();
    if (doc && doc->IsModified()) {
        // The album may be half changed: it is kept beside its file under a new name, never
        // written over the user's album.
        std::string path = doc->GetPathName().GetString();
        std::string folder = path.empty() ? std::string(g_settings.GetCurrentFolderText().GetString())
                                          : std::string(kovanta::PathFolder(path));
        std::string stem = path.empty() ? "Untitled" : std::string(kovanta::PathStem(path));
        std::string rescue = kovanta::JoinPath(folder, stem + " (recovered).abm");
        doc->SetModifiedFlag(FALSE);
        try {
            if (doc->OnSaveDocument(rescue.c_str())) {
                std::string text = "The album was saved as " + rescue;
                AfxMessageBox(text.c_str(), MB_OK);
            }
        } catch (...) {
        }
    }
    frame->PostMessage(WM_CLOSE);
}

BOOL CKovantaApp::OnIdle(LONG count) {
    BOOL more = FALSE;
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) more = frame->OnIdleUpdate(count);
    return CSingleInstanceApp::OnIdle(count) || more;
}

int CKovantaApp::ExitInstance() {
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
