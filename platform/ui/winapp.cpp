/*
 * Runs the application object of a document/view program on top of Qt. AfxWinMain creates the Qt
 * application, hooks display and session events, and drives the object that the CWinApp
 * constructor registered through InitInstance, Run and ExitInstance, so that object must exist
 * before AfxWinMain is called. Menu commands reach OpenDocumentFile through the file dialog or the
 * recent-file list, and there the registered templates compete for the path. Settings and the
 * recent-file list share one profile, built from the current registry key and profile name at each
 * use; the key therefore has to be set before the list is loaded.
 */
#include "platform/ui/winapp.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <algorithm>

#include "platform/gdi/syscolor.h"
#include "platform/ui/commandids.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/recentfilemenu.h"
#include "platform/ui/session.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {
// The object that AfxGetApp answers. A CWinApp constructed later takes the place of an earlier
// one.
CWinApp* g_app = nullptr;

// Tells every top-level window that the display changed: wParam the colour depth, lParam the
// primary screen's width and height.
void AnnounceDisplayChange() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize size = primary ? primary->size() : QSize();
    // Width goes into the low word and height into the high word: a screen of 1920 by 1080 gives
    // 0x04380780.
    const LPARAM where = MAKELPARAM(WORD(size.width()), WORD(size.height()));
    // Posted rather than sent, so the windows handle the change from the message loop and not
    // inside Qt's screen signal.
    for (HWND hwnd : kovanta::ui::TopLevelWindows())
        ::PostMessage(hwnd, WM_DISPLAYCHANGE, WPARAM(kovanta::DisplayDepth()), where);
}

void WatchScreen(QScreen* screen) {
    // The screen is sender and context at once, so the connection ends with the screen and needs
    // no disconnecting when it is unplugged.
    QObject::connect(screen, &QScreen::geometryChanged, screen, [] { AnnounceDisplayChange(); });
}

// A screen's size changing, a screen coming or going, or another primary screen is a display
// change.
void WatchDisplayChanges(QGuiApplication* app) {
    // Screens already present raise no screenAdded signal, so they are hooked here; later ones are
    // hooked by the handler below.
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* screen) {
        WatchScreen(screen);
        AnnounceDisplayChange();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app,
                     [](QScreen*) { AnnounceDisplayChange(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, app,
                     [](QScreen*) { AnnounceDisplayChange(); });
}
}  // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(LPCSTR appName) : m_appName(appName ? appName : "") {
    // Both public pointers refer to the characters of m_appName and hold only while that string
    // stays unchanged.
    m_pszAppName = m_appName.c_str();
    m_pszProfileName = m_appName.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
    delete m_pRecentFileList;
    for (CDocTemplate* t : m_templates) delete t;
    // Another application object may have registered itself since; its registration must survive
    // this destructor.
    if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    // Null is dropped here because the loops over m_templates use each pointer unchecked.
    if (docTemplate) m_templates.push_back(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return kovanta::ui::FirstPosition(m_templates);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return kovanta::ui::NextAt(m_templates, pos);
}

// Asks the templates in the order they were added. A document that is already open ends the search
// at once; otherwise the highest confidence wins, and since only a greater value replaces the best
// so far, the earlier template wins a tie. The answer is null when none rates above noAttempt.
CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    for (CDocTemplate* t : m_templates) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(path, open);
        if (c == CDocTemplate::yesAlreadyOpen) {
            // Already open: its frame comes to the front.
            POSITION pos = open->GetFirstViewPosition();
            // The first view leads to the frame. A document without a view or frame is still
            // answered, only nothing is activated.
            if (CView* view = open->GetNextView(pos)) {
                if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
            }
            return open;
        }
        if (c > bestConfidence) {
            bestConfidence = c;
            best = t;
        }
    }
    return best ? best->OpenDocumentFile(path) : nullptr;
}

// The first template that refuses ends the round, so later templates are not asked at all.
BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : m_templates) {
        if (!t->SaveAllModified()) return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

// Writes fileName only after the dialog was confirmed; a cancelled prompt leaves the caller's name
// as it was.
BOOL CWinApp::DoPromptFileName(CString& fileName, LPCSTR title, DWORD flags, BOOL openFileDialog,
                               CDocTemplate* docTemplate) {
    // The template's files first ("Album Files (*.abm)|*.abm|"), then every file.
    std::string filter, extension;
    CString filterName, filterExt;
    if (docTemplate && docTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
        docTemplate->GetDocString(filterExt, CDocTemplate::filterExt) && !filterExt.IsEmpty()) {
        extension = filterExt.GetString();
        filter = std::string(filterName.GetString()) + "|*" + extension + "|";
    }
    // Added in every case, so the dialog has a filter even without a template; the double bar
    // closes the list.
    filter += "All Files (*.*)|*.*||";
    flags |= OFN_HIDEREADONLY | (openFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT) |
             OFN_PATHMUSTEXIST;
    CFileDialog dialog(openFileDialog, extension.empty() ? nullptr : extension.c_str(),
                       fileName.GetString(), flags, filter.c_str(), m_pMainWnd);
    dialog.m_ofn.lpstrTitle = title;
    // The dialog structure only points at this string, so it has to live until DoModal returns.
    const std::string folder = GetPromptFolder();
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

void CWinApp::SetRegistryKey(LPCSTR key) {
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.empty() ? nullptr : m_registryKey.c_str();
}

kovanta::AppProfile CWinApp::Profile() const {
    // The name comes from m_pszProfileName, not from m_appName, so pointing that field elsewhere
    // moves the settings.
    return kovanta::AppProfile(m_registryKey, m_pszProfileName ? m_pszProfileName : "");
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const {
    return Profile().GetProfileInt(section ? section : "", entry ? entry : "", defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) const {
    return Profile().WriteProfileInt(section ? section : "", entry ? entry : "", value);
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const {
    return CString(Profile().GetProfileString(section ? section : "", entry ? entry : "",
                                              defaultValue ? defaultValue : ""));
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) const {
    // Only the section is replaced when null; a null entry or value is passed on as it is for
    // AppProfile to interpret.
    return Profile().WriteProfileString(section ? section : "", entry, value);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    // Each slot needs a command id of its own. The id range includes both ends, hence the plus
    // one: eight consecutive ids allow eight slots.
    const UINT count = std::min<UINT>(maxRecentFiles, ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1);
    if (count == 0) return;
    m_pRecentFileList = new kovanta::RecentFileList("Recent File List", "File%d", int(count));
    m_pRecentFileList->ReadList(Profile());
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList(Profile());
}

void CWinApp::AddToRecentFileList(LPCSTR path) {
    if (m_pRecentFileList && path && *path) m_pRecentFileList->Add(path);
}

std::vector<std::string> CWinApp::RecentFiles() const {
    std::vector<std::string> files;
    if (m_pRecentFileList) {
        for (const std::string& f : m_pRecentFileList->Files()) {
            if (!f.empty()) files.push_back(f);
        }
    }
    return files;
}

// FALSE means the command was not handled here: no list, an id beyond the slots, or an empty slot.
// Once a path was found the answer is TRUE, even if opening it failed.
BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList) return FALSE;
    const int index = int(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->Size()) return FALSE;
    // A copy, because opening the document can reorder the list and a reference into it would then
    // name another file.
    const std::string path = m_pRecentFileList->Files()[size_t(index)];
    if (path.empty()) return FALSE;
    if (OpenDocumentFile(path.c_str())) return TRUE;
    // A document may put the file it reads first on the list before it knows whether the read
    // works, so the failed entry is found by its path, wherever it is now.
    const std::vector<std::string>& files = m_pRecentFileList->Files();
    const auto failed = std::find(files.begin(), files.end(), path);
    if (failed != files.end()) m_pRecentFileList->Remove(int(failed - files.begin()));
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
    const std::vector<std::string> files = RecentFiles();
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    // Without a live menu there are no items to rebuild, so only the enabled state is set.
    if (!menu || !::IsMenu(menu->m_hMenu)) {
        ui->Enable(!files.empty());
        return;
    }
    // The item's own text stands while the list is empty; it is read before the first rebuild.
    if (m_mruOriginalText.IsEmpty())
        menu->GetMenuString(ui->m_nIndex, m_mruOriginalText, MF_BYPOSITION);
    const UINT last =
        kovanta::ui::UpdateRecentFileMenu(menu->m_hMenu, ui->m_nIndex, files, m_mruOriginalText);
    ui->Enable(!files.empty());
    // The walk over the menu goes on after the entries.
    ui->m_nIndex = last;
    // The rebuild can change the number of items, so the end of the walk is counted again.
    ui->m_nIndexMax = UINT(std::max(0, int(menu->GetMenuItemCount())));
}

BOOL CWinApp::OnIdle(LONG count) {
    const BOOL more = CWinThread::OnIdle(count);
    // Documents get their call in the first round of an idle period only, and they have no say in
    // whether another round follows.
    if (count <= 0) {
        for (CDocTemplate* t : m_templates) {
            POSITION pos = t->GetFirstDocPosition();
            while (pos) {
                if (CDocument* doc = t->GetNextDoc(pos)) doc->OnIdle();
            }
        }
    }
    return more;
}

int CWinApp::Run() {
    // Without a main window nothing can end the loop.
    if (!m_pMainWnd) ::PostQuitMessage(0);
    return CWinThread::Run();
}

int CWinApp::ExitInstance() {
    // AfxWinMain also comes here after a failed InitInstance, so the list is written on that path
    // too.
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, "Open", 0, TRUE,
                          m_templates.empty() ? nullptr : m_templates.front()))
        return;
    OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
    // Exit takes the same way as closing the main window, so that window's close handling decides.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(int argc, char** argv) {
    // Qt accepts this policy only before the application object exists. Rounding turns a factor of
    // 1.25 into 1 and 1.5 into 2.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication qtApp(argc, argv);
    WatchDisplayChanges(&qtApp);
    kovanta::ui::WatchSessionEnd(&qtApp);
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    if (!app->InitInstance()) {
        // A start that failed may have left a main window behind; it goes first, then ExitInstance
        // supplies the exit code.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
