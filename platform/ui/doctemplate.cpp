/*
 * Ties a document class to its frame and view classes and carries out opening. The base class
 * makes the objects from their runtime classes and walks its documents through the virtual
 * GetFirstDocPosition and GetNextDoc, so saving, closing and path matching work for whatever
 * storage a derived template uses. CSingleDocTemplate stores one pointer, m_pOnlyDoc, set in
 * AddDocument and cleared in RemoveDocument. Its OpenDocumentFile settles the document first, then
 * the frame, then the contents, and shows the result last; each failure undoes only what that call
 * created.
 */
#include "platform/ui/doctemplate.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId),
      m_pDocClass(docClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

// Skips `index` line breaks and takes the text up to the next one or the end. With
// "App\nSheet\nNew", docName (1) starts at 4, ends at 9 and yields "Sheet". A missing field and an
// empty one both give FALSE and an empty `out`.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
    const std::string& all = m_strDocStrings.StdString();
    size_t start = 0;
    for (int i = 0; i < int(index); ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos) {
            out.Empty();
            return FALSE;
        }
        ++start;
    }
    const size_t end = all.find('\n', start);
    out = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* doc) {
    doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    // A document that has since moved to another template keeps its link to that one.
    if (doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR path, CDocument*& match) {
    match = nullptr;
    if (!path) return noAttempt;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos);
        // The open path is compared exactly, case included, unlike the extension below.
        if (doc && doc->GetPathName() == CString(path)) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    // An empty extension makes GetDocString return FALSE, which matters because an empty suffix
    // would match every path.
    if (GetDocString(ext, filterExt)) {
        const std::string p = path;
        const std::string e = ext.StdString();
        if (p.size() >= e.size()) {
            const bool same =
                std::equal(e.begin(), e.end(), p.end() - long(e.size()), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                });
            if (same) return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

namespace {
// An object of the class, when the class can be made by name and is a T.
template <class T>
T* MakeOfKind(const CRuntimeClass* runtimeClass) {
    // A null class, or an object of another kind, ends as null; the wrong object is deleted here
    // because no one else holds it. The kind check is what makes the static_cast below valid.
    CObject* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
    if (object && !object->IsKindOf(RUNTIME_CLASS(T))) {
        delete object;
        return nullptr;
    }
    return static_cast<T*>(object);
}
}  // namespace

CDocument* CDocTemplate::CreateNewDocument() {
    auto* doc = MakeOfKind<CDocument>(m_pDocClass);
    if (!doc) return nullptr;
    // The virtual call lets a derived template record the document as well as set its back
    // pointer.
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    // The context is a local, so its address is good only while LoadFrame runs; the window
    // creation must take what it needs from it before returning.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = MakeOfKind<CFrameWnd>(m_pFrameClass);
    if (!frame) return nullptr;
    // A frame whose window fails deletes itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

// Stops at the first document that refuses, for example on Cancel; documents asked before it may
// already have been saved.
BOOL CDocTemplate::SaveAllModified() {
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* doc = GetNextDoc(pos);
        if (doc && !doc->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        // GetNextDoc moves `pos` on before the document is closed, since OnCloseDocument may
        // delete the document.
        CDocument* doc = GetNextDoc(pos);
        if (doc) doc->OnCloseDocument();
    }
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) {
        CDocument* doc = m_pOnlyDoc;
        // Both links are cut before closing: the document's destructor calls RemoveDocument on its
        // template, and this one is already being destroyed.
        m_pOnlyDoc = nullptr;
        doc->m_pDocTemplate = nullptr;
        doc->OnCloseDocument();
    }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The position is only a non-null token for "there is a document" and must not be
    // dereferenced; GetNextDoc sets it to null, so a walk makes at most one step.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(std::uintptr_t(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const {
    CDocument* doc = pos ? m_pOnlyDoc : nullptr;
    pos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
    CDocTemplate::RemoveDocument(doc);
    // ~CDocument gets here too, so the pointer does not outlive the document; the comparison
    // protects a different document stored since.
    if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty()) title = "Untitled";
    doc->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (m_pOnlyDoc) {
        // The one document is reused: it asks about its changes first.
        doc = m_pOnlyDoc;
        // A cancelled question or a failed save leaves document and frame as they were.
        if (!doc->SaveModified()) return nullptr;
        CWinThread* thread = AfxGetThread();
        CWnd* main = thread ? thread->m_pMainWnd : nullptr;
        // If the main window is no frame, `frame` stays null and a new one is made below for the
        // existing document.
        if (main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) frame = static_cast<CFrameWnd*>(main);
    } else {
        doc = CreateNewDocument();
        created = true;
    }
    if (!doc) {
        AfxMessageBox("Failed to create empty document.", MB_ICONSTOP);
        return nullptr;
    }
    if (!frame) {
        const BOOL autoDelete = doc->m_bAutoDelete;
        // Losing its last view makes an auto-deleting document delete itself, and the cleanup
        // below would then touch freed memory.
        doc->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            if (created) {
                // Unlinking first clears m_pOnlyDoc, so the next call starts with a new document.
                RemoveDocument(doc);
                delete doc;
            }
            return nullptr;
        }
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Auto-delete is back on its former setting here, so a document that has it on goes
            // when its last view is removed. A reused frame stays open.
            if (created) frame->DestroyWindow();
            return nullptr;
        }
    } else {
        const BOOL wasModified = doc->IsModified();
        // Cleared before loading so that the flag can serve as a signal: if it is set after a
        // failure, the load is taken to have changed the contents.
        doc->SetModifiedFlag(FALSE);
        if (!doc->OnOpenDocument(path)) {
            if (created) {
                frame->DestroyWindow();
            } else if (!doc->IsModified()) {
                // The old contents are still there.
                doc->SetModifiedFlag(wasModified);
            } else {
                // Partly read: start afresh rather than show half a document.
                SetDefaultTitle(doc);
                doc->OnNewDocument();
            }
            return nullptr;
        }
        // The path is set only after a successful load, so a failed one never puts the new name on
        // the old contents.
        doc->SetPathName(path);
    }
    CWinThread* thread = AfxGetThread();
    // The first frame made becomes the main window, which is where a later call looks for the
    // frame to reuse.
    if (created && thread && !thread->m_pMainWnd) thread->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}
