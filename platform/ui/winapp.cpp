#include "platform/ui/winapp.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <algorithm>

#include "platform/ui/commandids.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWinApp::CWinApp(LPCSTR appName) : m_appName(appName ? appName : "") {
    m_pszAppName = m_appName.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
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

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    m_maxRecentFiles = std::min<UINT>(maxRecentFiles, ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1);
    if (m_recentFiles.size() > m_maxRecentFiles) m_recentFiles.resize(m_maxRecentFiles);
}

void CWinApp::AddToRecentFileList(LPCSTR path) {
    if (!path || !*path || m_maxRecentFiles == 0) return;
    const std::string p = path;
    m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), p),
                        m_recentFiles.end());
    m_recentFiles.insert(m_recentFiles.begin(), p);
    if (m_recentFiles.size() > m_maxRecentFiles) m_recentFiles.resize(m_maxRecentFiles);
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
