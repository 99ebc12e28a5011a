#include "editor/pictavoapp.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/ids/pictavo.h"
#include "editor/editorframe.h"
#include "editor/editorsettings.h"
#include "editor/imagecontainer.h"
#include "editor/imageview.h"
#include "editor/pictavodoc.h"
#include "imaging/error.h"
#include "imaging/snapshot.h"
#include "platform/core/settingsstore.h"
#include "platform/core/utf8.h"
#include "platform/res/resdefs.h"
#include "platform/ui/commandids.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "sync/isyncmgr.h"
#include "uikit/base/fontcustom.h"
#include "uikit/base/guards.h"
#include "uikit/base/programkind.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/recoveredcopy.h"
#include "uikit/base/regsettings.h"
#include "uikit/base/resourcemanager.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dialogguard.h"
#include "uikit/fileoperationwindows.h"
#include "uikit/msgboxcustom.h"
#include "uikit/resourcedialogs.h"

BEGIN_MESSAGE_MAP(CPictavoApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_PREVIOUS_IMAGE, OnPreviousImage)
ON_COMMAND(ID_NEXT_IMAGE, OnNextImage)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {

// The application's name: the identifier of the program's profile before the language bundle
// names it.
constexpr char kAppIdentifier[] = "795B784D-C786-49fd-B4D4-821565C03939";
constexpr int kSettingSortKey = 18;
constexpr int kSettingSortAscending = 19;
constexpr int kSettingRecentCount = 46;
constexpr UINT kDefaultRecentCount = 4;
constexpr int kMinDisplayBits = 16;

// The language bundle of the process.
ResourceManager g_resourceManager;

// How many positions of the File menu album mode takes out, and where: Open and its separator,
// Save and Save As, the recent file and its separator.
constexpr UINT kAlbumModeRemovals[] = {0, 0, 2, 2, 6, 6};

}  // namespace

CPictavoApp* PictavoApp() {
    return dynamic_cast<CPictavoApp*>(AfxGetApp());
}

CPictavoApp::CPictavoApp() : CWinApp(kAppIdentifier) {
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

CPictavoApp::~CPictavoApp() = default;

CEditorFrame* CPictavoApp::Frame() const {
    return dynamic_cast<CEditorFrame*>(m_pMainWnd);
}

CPictavoDoc* CPictavoApp::ActiveDocument() const {
    CEditorFrame* frame = Frame();
    return frame ? dynamic_cast<CPictavoDoc*>(frame->GetActiveDocument()) : nullptr;
}

BOOL CPictavoApp::RunGuards() {
    if (!CheckAvailableMemory(0)) return FALSE;
    const CString caption = LoadStr(IDS_ERROR);
    if (!EnoughResources(GetFreeResourcesPercent(GFSR_GDIRESOURCES), ResourceUse::kStartup)) {
        ::MessageBox(nullptr, LoadStr(IDS_LACK_GDI_RES), caption, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < kMinDisplayBits) {
        ::MessageBox(nullptr, LoadStr(IDS_DISPLAY_NOT_SUPPORTED), caption, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

void CPictavoApp::ReadSortSettings(int* key, bool* ascending) const {
    CRegSettings settings;
    int value = 0;
    *key = settings.GetDWORD(kSettingSortKey, &value) ? value : 0;
    value = 0;
    *ascending = settings.GetDWORD(kSettingSortAscending, &value) && value != 0;
}

BOOL CPictavoApp::InitInstance() {
    SetProgramKind(ProgramKind::Pictavo);
    g_resourceManager.Init();
    if (!RunGuards()) return FALSE;
    // Snapshots of editors that ended without removing them take room for nothing. A snapshot
    // folder that cannot be had costs only this clean-up (undo replays from the original).
    try {
        kovanta::imaging::RemoveStaleSnapshots();
    } catch (const kovanta::imaging::ImagingError&) {
    }
    try {
        LoadTextDefaults();
        std::string key = LoadStr(IDS_REG_KEY_NAME).GetString();
        std::replace(key.begin(), key.end(), '/', '\\');
        m_registryKey = key;
        SetRegistryKey(m_registryKey.c_str());
        m_profileName = LoadStr(AFX_IDS_APP_TITLE).GetString();
        m_pszProfileName = m_profileName.c_str();
        g_editorSettings.Load(*this);
        int recent = int(kDefaultRecentCount);
        CRegSettings().GetDWORD(kSettingRecentCount, &recent);
        LoadStdProfileSettings(UINT(std::clamp(recent, 0, 16)));

        auto* docTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CPictavoDoc),
                                                   RUNTIME_CLASS(CEditorFrame),
                                                   RUNTIME_CLASS(CBaseImageView));
        docTemplate->SetDocString(LoadStr(IDR_MAINFRAME));
        AddDocTemplate(docTemplate);

        m_commandLine = kovanta::editor::ParseEditorCommandLine(m_args);
        // The folder list and the album look the image up by its full path.
        if (!m_commandLine.file.empty()) {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(m_commandLine.file, error);
            if (!error) m_commandLine.file = absolute.lexically_normal().string();
        }
        if (!m_loadSkin()) {
            AfxMessageBox(LoadStr(IDS_SKIN_INIT_FAILED), MB_OK);
            return FALSE;
        }
        // From here on every message box of the program is the skinned one.
        m_installMessageBox();
        // A language bundle that was there but not used is told once, in the program's own
        // texts.
        if (const std::string refused = g_resourceManager.BundleRefusalText(); !refused.empty())
            AfxMessageBox(refused.c_str(), MB_OK | MB_ICONEXCLAMATION);
        // So is a machine settings file that was there but not trusted.
        constexpr auto kMachine = kovanta::SettingsScope::Machine;
        if (const std::string why = kovanta::SettingsStore::UntrustedReason(kMachine); !why.empty())
            AfxMessageBox(LoadStrFilled(IDS_MACHINE_SETTINGS_UNTRUSTED,
                                        kovanta::DisplayName(kovanta::SettingsStore::PathOf(kMachine)),
                                        kovanta::DisplayName(why))
                              .c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
        // Where the end of the last session kept a picture's changes.
        kovanta::TellKeptAtSessionEnd();

        int sortKey;
        bool ascending;
        ReadSortSettings(&sortKey, &ascending);
        m_folder.SetSort(sortKey, ascending);

        const kovanta::editor::StartMode mode = m_commandLine.Mode();
        m_bAlbumMode = mode == kovanta::editor::StartMode::kAlbum;
        m_bOpenInImageMode = mode == kovanta::editor::StartMode::kImage;
        // The frame comes with the first document; a file that does not open leaves it empty.
        OnFileNew();
        CEditorFrame* frame = Frame();
        if (!frame) return FALSE;
        // The tool bar shows the empty editor's commands before anything is opened, so that a
        // file that fails to open is told over a window whose commands are off.
        frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        if (!m_commandLine.file.empty()) {
            if (OpenDocumentFile(m_commandLine.file.c_str())) PostFullSize(FALSE);
        }

        if (HMENU menu = frame->BuildMenu()) {
            HMENU received = ::GetMenu(frame->m_hWnd);
            ::SetMenu(frame->m_hWnd, menu);
            if (received && received != menu) ::DestroyMenu(received);
            if (CMenu* file = CMenu::FromHandle(menu)->GetSubMenu(0)) {
                file->DeleteMenu(ID_EDITOR_PRINT_SETUP, MF_BYCOMMAND);
                if (m_bAlbumMode)
                    for (UINT position : kAlbumModeRemovals) file->DeleteMenu(position, MF_BYPOSITION);
            }
        }

        if (m_bAlbumMode) {
            // The tool bar and menu take the new state at the next idle pass: a changed album
            // wakes the user-interface thread for one, also while nobody touches the editor.
            const HWND main = frame->m_hWnd;
            auto wake = [main] { ::PostMessage(main, WM_NULL, 0, 0); };
            if (!m_album.Bind(::GetSyncMgr(),
                              m_currentPath.empty() ? m_commandLine.file : m_currentPath, wake))
                AfxMessageBox(LoadStr(IDS_SYNC_INIT_FAILED), MB_OK);
        }
        m_pSortWatcher = std::make_unique<CTrackRegMgr>(frame->m_hWnd);
        m_pEditorKeyWatcher = std::make_unique<CTrackRegMgr>(frame->m_hWnd);
        m_pSortWatcher->Start(IDS_REG_KEY_THUMBNAIL_DETAIL);
        m_pEditorKeyWatcher->Start(IDS_REG_KEY_EDITOR_OWN);

        // The stored size comes first also for a maximised window: a restore gives it back.
        RECT r;
        frame->GetWindowRect(&r);
        const bool keepPosition = g_editorSettings.x == -1;
        frame->SetWindowPos(nullptr, keepPosition ? r.left : g_editorSettings.x,
                            keepPosition ? r.top : g_editorSettings.y, g_editorSettings.width,
                            g_editorSettings.height,
                            SWP_NOZORDER | (keepPosition ? SWP_NOMOVE : 0));
        frame->ShowWindow(g_editorSettings.state == 1 ? SW_SHOWMAXIMIZED : SW_SHOW);
        frame->UpdateWindow();
        frame->SetForegroundWindow();
        // A skinned box shown during start-up leaves the open flag set.
        g_bDialogCustomOpen = FALSE;
        return TRUE;
    } catch (...) {
        ::MessageBox(nullptr, LoadStr(IDS_LACK_GDI_RES), LoadStr(IDS_ERROR), MB_OK | MB_ICONERROR);
        return FALSE;
    }
}

int CPictavoApp::Run() {
    if (m_bExiting) return CWinApp::Run();
    try {
        return CWinApp::Run();
    } catch (...) {
        // The process ends without ExitInstance: nothing of a state the error may have broken
        // is saved over the user's settings.
        RunNoMemExitDialog();
        m_bExiting = TRUE;
        return CWinApp::Run();
    }
}

void CPictavoApp::RunNoMemExitDialog() {
    CEditorFrame* frame = Frame();
    if (!frame) return;
    // The dialog tells the user why the editor ends, also when there is nothing to save; only
    // changes are saved (an unchanged picture is not written again).
    CPictavoDoc* doc = ActiveDocument();
    const bool changed = doc && doc->IsModified();
    if (doc) doc->SetModifiedFlag(FALSE);
    while (m_runExitDialog() == CNoMemExitDlg::kSaveAndExit && changed) {
        try {
            if (doc->SaveOrSaveAs()) break;
        } catch (...) {
            break;
        }
    }
    frame->PostMessage(WM_CLOSE);
}

void CPictavoApp::KeepUnsavedWork() {
    CPictavoDoc* doc = ActiveDocument();
    if (!doc || !doc->IsModified()) return;
    const std::string copy = doc->SaveRecoveredCopy();
    if (!copy.empty()) kovanta::NoteKeptAtSessionEnd(copy);
    // The picture's own file stays as it was; closing must not ask about the changes.
    doc->SetModifiedFlag(FALSE);
}

int CPictavoApp::ExitInstance() {
    m_album.Stop();
    g_skinMngr.Release();
    g_editorSettings.Save(*this);
    m_pSortWatcher.reset();
    m_pEditorKeyWatcher.reset();
    return CWinApp::ExitInstance();
}

BOOL CPictavoApp::OnIdle(LONG count) {
    if (CPictavoDoc* doc = ActiveDocument()) doc->OnIdle();
    return CWinApp::OnIdle(count);
}

CDocument* CPictavoApp::OpenDocumentFile(LPCSTR path) {
    CDocument* doc = CWinApp::OpenDocumentFile(path);
    if (!doc) return nullptr;
    const BOOL rebuild = m_bOpenInImageMode;
    m_bOpenInImageMode = FALSE;
    m_currentPath = path;
    if (rebuild && !m_bAlbumMode) m_folder.Rebuild(m_currentPath);
    // Previous and Next of the album step from the image shown, also one that came by a drop.
    if (m_bAlbumMode && m_album.IsBound()) m_album.SetCurrent(m_currentPath);
    return doc;
}

CDocument* CPictavoApp::OpenInImageMode(LPCSTR path) {
    m_bOpenInImageMode = TRUE;
    return OpenDocumentFile(path);
}

void CPictavoApp::AddToRecentFileList(LPCSTR path) {
    CWinApp::AddToRecentFileList(path);
    // Written at once, so that every running editor's watcher sees the list change.
    SaveStdProfileSettings();
}

void CPictavoApp::ReloadRecentFileList() {
    int recent = int(kDefaultRecentCount);
    CRegSettings().GetDWORD(kSettingRecentCount, &recent);
    LoadStdProfileSettings(UINT(std::clamp(recent, 0, 16)));
}

void CPictavoApp::PostFullSize(BOOL post) {
    CEditorFrame* frame = Frame();
    CBaseImageView* view = frame ? frame->GetImageView() : nullptr;
    if (!view || !view->m_hWnd) return;
    if (post)
        view->PostMessage(WM_COMMAND, ID_VIEW_FULL_SIZE, 0);
    else
        view->FitToWindow();
}

void CPictavoApp::OnThumbnailSortChanged() {
    int key;
    bool ascending;
    ReadSortSettings(&key, &ascending);
    m_folder.OnSortChanged(key, ascending, m_currentPath);
}

void CPictavoApp::OnFileOpen() {
    std::string filter;
    const struct {
        UINT name;
        const char* pattern;
    } rows[] = {{IDS_JPEG_FILE, "*.jpg;*.jpeg"},
                {IDS_TIFF_FILE, "*.tif;*.tiff"},
                {IDS_BITMAP_FILE, "*.bmp"},
                {IDS_ALL_FILES, "*"}};
    for (const auto& row : rows)
        filter += std::string(LoadStr(row.name).GetString()) + " (" + row.pattern + ")|" +
                  row.pattern + "|";
    filter += "|";
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter.c_str(),
                       m_pMainWnd);
    const CString title = LoadStr(IDS_OPEN);
    dialog.m_ofn.lpstrTitle = title;
    // The dialog starts where the picture shown lies; without one (or once its folder is
    // gone), in the user's pictures folder.
    std::string folder;
    if (!m_currentPath.empty()) {
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::path(m_currentPath).parent_path();
        if (std::filesystem::is_directory(parent, error)) folder = parent.string();
    }
    if (folder.empty()) folder = CProgramSettings::GetMyPicturesFolder().StdString();
    if (const char* home = std::getenv("HOME"); folder.empty() && home) folder = home;
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    if (OpenInImageMode(dialog.GetPathName())) PostFullSize(TRUE);
}

void CPictavoApp::OnOpenRecentFile(UINT id) {
    m_bOpenInImageMode = TRUE;
    const std::string before = m_currentPath;
    CWinApp::OnOpenRecentFile(id);
    if (m_currentPath != before) PostFullSize(TRUE);
    m_bOpenInImageMode = FALSE;
}

void CPictavoApp::Step(int delta) {
    auto open = [this](const std::string& path) {
        m_bOpenInImageMode = FALSE;
        return CWinApp::OpenDocumentFile(path.c_str()) != nullptr &&
               (m_currentPath = path, true);
    };
    const bool opened = m_bAlbumMode ? m_album.Step(delta, open) : m_folder.Step(delta, open);
    if (!opened) return;
    if (CEditorFrame* frame = Frame(); frame && frame->GetContainer())
        frame->GetContainer()->RecalcLayout();
    PostFullSize(TRUE);
}

void CPictavoApp::OnPreviousImage() {
    Step(-1);
}

void CPictavoApp::OnNextImage() {
    Step(+1);
}
