// CWinApp: the application object. It keeps the document templates, answers New and Open,
// keeps the recent-file list, runs the message loop with idle processing (documents get their
// idle call too) and asks before closing modified documents. AfxWinMain starts the program:
// the Qt application, InitInstance, Run.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/doctemplate.h"
#include "platform/ui/winthread.h"

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    const char* m_pszAppName = nullptr;

    void AddDocTemplate(CDocTemplate* docTemplate);  // owned by the application
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // The template that fits the path best opens it (an open document is only activated).
    virtual CDocument* OpenDocumentFile(LPCSTR path);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    // Asks for a file name; FALSE when the user cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, LPCSTR title, DWORD flags, BOOL openFileDialog,
                                  CDocTemplate* docTemplate);

    // Recent files, newest first, at most the number LoadStdProfileSettings set (4 by default).
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    virtual void AddToRecentFileList(LPCSTR path);
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }

    BOOL OnIdle(LONG count) override;
    int Run() override;
    int ExitInstance() override;

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

protected:
    std::string m_appName;
    std::vector<CDocTemplate*> m_templates;
    std::vector<std::string> m_recentFiles;
    UINT m_maxRecentFiles = 4;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// Makes the Qt application (screen scale factors rounded to whole numbers), runs the
// application object's InitInstance and, when it succeeds, Run; answers the exit code.
int AfxWinMain(int argc, char** argv);
