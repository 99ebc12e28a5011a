// CWinApp: the application object. It keeps the document templates, answers New and Open,
// keeps the recent-file list, runs the message loop with idle processing (documents get their
// idle call too) and asks before closing modified documents. AfxWinMain starts the program:
// the Qt application, InitInstance, Run.
#pragma once

#include <string>
#include <vector>

#include "platform/core/appprofile.h"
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
    // The session ends and nobody may be asked: the changes of each modified document are kept
    // where the next start finds them, without touching the document's own file, and the
    // document counts as unmodified. The default keeps nothing.
    virtual void KeepUnsavedWork() {}
    // Asks for a file name; FALSE when the user cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, LPCSTR title, DWORD flags, BOOL openFileDialog,
                                  CDocTemplate* docTemplate);
    // The folder the file dialogs of DoPromptFileName start in when the proposed name has none;
    // empty: the process's current folder.
    virtual std::string GetPromptFolder() const { return std::string(); }

    // The profile lives under "Software\<registry key>\<application name>" of the user's
    // settings; the key replaces any earlier one.
    void SetRegistryKey(LPCSTR key);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value) const;
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr) const;
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) const;

    // Makes the recent-file list with that many slots (0: none) and reads it from the profile;
    // ExitInstance writes it back.
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void SaveStdProfileSettings();
    // Puts the path first on the recent-file list, when there is one.
    virtual void AddToRecentFileList(LPCSTR path);
    // The recent files, newest first.
    std::vector<std::string> RecentFiles() const;
    kovanta::RecentFileList* m_pRecentFileList = nullptr;  // owned; null without a list
    const char* m_pszRegistryKey = nullptr;
    const char* m_pszProfileName = nullptr;

    BOOL OnIdle(LONG count) override;
    int Run() override;
    int ExitInstance() override;

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    // The recent-file commands: opens the entry; one that cannot be opened leaves the list.
    BOOL OnOpenRecentFile(UINT id);
    // The update of the first recent-file item of a menu: the list's entries ("&1 path", ...)
    // replace the items of the recent-file commands there; an empty list leaves the first
    // item with its own text, disabled.
    void OnUpdateRecentFileMenu(CCmdUI* ui);

protected:
    std::string m_appName;
    std::vector<CDocTemplate*> m_templates;
    kovanta::AppProfile Profile() const;

    std::string m_registryKey;
    CString m_mruOriginalText;  // the menu's own text of the first recent-file item

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// Makes the Qt application (screen scale factors rounded to whole numbers) and joins the end of
// the desktop session to the windows (platform/ui/session.h), runs the application object's
// InitInstance and, when it succeeds, Run; answers the exit code.
int AfxWinMain(int argc, char** argv);
