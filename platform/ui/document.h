// CDocument: the data of a document and the views that show it. It keeps the modified flag,
// title and path, tells its views about changes (UpdateAllViews with hints), and carries the
// new, open, save, save-modified and close steps that a document class fills in.
#pragma once

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/position.h"

class CView;
class CDocTemplate;
class CFrameWnd;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Also retitles the frames that show the document.
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the file's name; `addToMRU` puts the path on the recent-file list.
    virtual void SetPathName(LPCSTR path, BOOL addToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    // Every view but the sender gets OnUpdate with the hints.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR path);
    virtual BOOL OnSaveDocument(LPCSTR path);
    // Closes the frames showing the document, empties it and deletes it when it deletes itself.
    virtual void OnCloseDocument();
    // Asks whether to save a modified document: yes saves (FALSE when that fails), no goes on,
    // cancel answers FALSE.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void OnChangedViewList();
    // Saves under `path`, or asks for a name when it is null and the document has none (or
    // `replace` is FALSE: save a copy).
    virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    // Runs with the application's idle processing.
    virtual void OnIdle() {}

    // The document's own map, then its template's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    std::vector<CView*> m_viewList;

protected:
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void UpdateFrameTitles();

    DECLARE_MESSAGE_MAP()
};
