#include "platform/ui/winapp.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <algorithm>

#include "platform/core/strformat.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(LPCSTR appName) : m_appName(appName ? appName : "") {
    m_pszAppName = m_appName.c_str();
    m_pszProfileName = m_appName.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
    delete m_pRecentFileList;
    for (CDocTemplate* t : m_templates) delete t;
    if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate) m_templates.push_back(docTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return kovanta::ui::FirstPosition(m_templates);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return kovanta::ui::NextAt(m_templates, pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    for (CDocTemplate* t : m_templates) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(path, open);
        if (c == CDocTemplate::yesAlreadyOpen) {
            // Already open: its frame comes to the front.
            POSITION pos = open->GetFirstViewPosition();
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

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : m_templates) {
        if (!t->SaveAllModified()) return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, LPCSTR title, DWORD, BOOL openFileDialog,
                               CDocTemplate* docTemplate) {
    CString filterName, filterExt;
    QString filter;
    if (docTemplate && docTemplate->GetDocString(filterName, CDocTemplate::filterName)) {
        filter = QString::fromUtf8(filterName.GetString());
    }
    QWidget* parent = m_pMainWnd ? kovanta::ui::WindowWidget(m_pMainWnd->m_hWnd) : nullptr;
    const QString caption = QString::fromUtf8(title ? title : "");
    const QString start = QString::fromUtf8(fileName.GetString());
    const QString chosen = openFileDialog
                               ? QFileDialog::getOpenFileName(parent, caption, start, filter)
                               : QFileDialog::getSaveFileName(parent, caption, start, filter);
    if (chosen.isEmpty()) return FALSE;
    fileName = chosen.toUtf8().toStdString();
    return TRUE;
}

void CWinApp::SetRegistryKey(LPCSTR key) {
    m_registryKey = key ? key : "";
    m_pszRegistryKey = m_registryKey.empty() ? nullptr : m_registryKey.c_str();
}

kovanta::AppProfile CWinApp::Profile() const {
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
    return Profile().WriteProfileString(section ? section : "", entry, value);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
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

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList) return FALSE;
    const int index = int(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->Size()) return FALSE;
    const std::string path = m_pRecentFileList->Files()[size_t(index)];
    if (path.empty()) return FALSE;
    if (!OpenDocumentFile(path.c_str())) m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    if (!m_pRecentFileList || !menu) {
        ui->Enable(FALSE);
        return;
    }
    const HMENU h = menu->m_hMenu;
    if (m_mruOriginalText.empty()) {
        CString text;
        menu->GetMenuString(ui->m_nIndex, text, MF_BYPOSITION);
        m_mruOriginalText = text.StdString();
    }
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id)
        while (::DeleteMenu(h, id, MF_BYCOMMAND)) {
        }
    const std::vector<std::string>& files = m_pRecentFileList->Files();
    UINT inserted = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].empty()) continue;
        std::string shown;  // an "&" of the path is no mnemonic
        for (char c : files[i]) shown += c == '&' ? std::string("&&") : std::string(1, c);
        const std::string text = kovanta::StrFormat("&%u ", inserted + 1) + shown;
        ::InsertMenu(h, ui->m_nIndex + inserted, MF_BYPOSITION | MF_STRING,
                     ID_FILE_MRU_FILE1 + UINT(i), text.c_str());
        ++inserted;
    }
    if (inserted == 0) {
        ::InsertMenu(h, ui->m_nIndex, MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1,
                     m_mruOriginalText.c_str());
        ui->Enable(FALSE);
    } else {
        // The walk over the menu goes on after the entries.
        ui->m_nIndex += inserted - 1;
        ui->m_bEnableChanged = TRUE;
    }
    ui->m_nIndexMax = UINT(std::max(0, ::GetMenuItemCount(h)));
}

BOOL CWinApp::OnIdle(LONG count) {
    const BOOL more = CWinThread::OnIdle(count);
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
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication qtApp(argc, argv);
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
