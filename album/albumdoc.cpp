#include "album/albumdoc.h"

#include "album/albumcursor.h"
#include "album/albummessage.h"
#include "album/albumpage.h"
#include "album/albumservices.h"
#include "album/albumstrings.h"
#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "album/layoutlist.h"
#include "album/leadexception.h"
#include "album/numbertext.h"
#include "album/papersize.h"
#include "platform/core/atomicfile.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/winreg.h"
#include "platform/ui/commandids.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/view.h"
#include "platform/ui/winapi.h"
#include "sync/isyncmgr.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kPaperKey = "Software\\Kovanta\\Lorimet";
constexpr const char* kPaperValue = "PaperSize";
constexpr DWORD kPaperValueBytes = 260;
// The album files a document reads are small; anything beyond this is no album.
constexpr std::size_t kMaxAlbumBytes = std::size_t(64) << 20;
// File name, folder name, size and last-write changes.
constexpr DWORD kAlbumWatchFilter = FWF_FILE_NAME | FWF_DIR_NAME | FWF_SIZE | FWF_LAST_WRITE;

IAlbumAppServices* g_services = nullptr;
IAlbumDialogs* g_dialogs = nullptr;

std::string ErrorText(int error) {
    return std::strerror(error);
}

}  // namespace

namespace kovanta {
void SetAlbumAppServices(IAlbumAppServices* services) {
    g_services = services;
}
IAlbumAppServices* AlbumAppServices() {
    return g_services;
}
void SetAlbumDialogs(IAlbumDialogs* dialogs) {
    g_dialogs = dialogs;
}
IAlbumDialogs* AlbumDialogs() {
    return g_dialogs;
}
}  // namespace kovanta

// ---- CPageList ------------------------------------------------------------------------------

CAlbumPage* CPageList::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? pages_[std::size_t(i)].get() : nullptr;
}

void CPageList::InsertAt(int i, CAlbumPage* page) {
    i = std::clamp(i, 0, GetCount());
    pages_.insert(pages_.begin() + i, std::unique_ptr<CAlbumPage>(page));
}

CAlbumPage* CPageList::RemoveAt(int i) {
    if (i < 0 || i >= GetCount()) return nullptr;
    CAlbumPage* page = pages_[std::size_t(i)].release();
    pages_.erase(pages_.begin() + i);
    return page;
}

// ---- CAlbumDoc ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CAlbumDoc, CDocument)

BEGIN_MESSAGE_MAP(CAlbumDoc, CDocument)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

CAlbumDoc::CAlbumDoc() {
    undo_.SetDocument(this);
    undo_.SetEmptyTexts(IDS_UNDO_EMPTY, IDS_REDO_EMPTY);
    ReadRememberedPaper();
}

CAlbumDoc::~CAlbumDoc() {
    watcher_.Stop();
    while (GetPageCount() > 0) DeletePageAt(GetPageCount() - 1);
    WriteRememberedPaper();
    CloseHeldFile();
}

void CAlbumDoc::ReadRememberedPaper() {
    std::string name;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPaperKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        BYTE data[kPaperValueBytes] = {};
        DWORD size = sizeof(data);
        DWORD type = 0;
        if (RegQueryValueEx(key, kPaperValue, nullptr, &type, data, &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            name.assign(reinterpret_cast<const char*>(data),
                        strnlen(reinterpret_cast<const char*>(data), size));
        }
        RegCloseKey(key);
    }
    if (name.empty()) {
        try {
            CExchangeData data;
            kovanta::ReadPaperSizeFile(CLayoutList::GetDataFilePath(kovanta::kPaperSizeFileName),
                                       data);
            name = kovanta::DefaultPaperKeyOf(data);
        } catch (const std::exception&) {
            // No paper file: the name stays empty.
        }
    }
    paperName_ = name;
}

void CAlbumDoc::WriteRememberedPaper() const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPaperKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    BYTE data[kPaperValueBytes] = {};
    std::memcpy(data, paperName_.data(),
                std::min<std::size_t>(paperName_.size(), kPaperValueBytes - 1));
    RegSetValueEx(key, kPaperValue, 0, REG_SZ, data, kPaperValueBytes);
    RegCloseKey(key);
}

// ---- page list ----

int CAlbumDoc::InsertPageAt(int i, CAlbumPage* page) {
    i = std::clamp(i, 0, GetPageCount());
    pages_.InsertAt(i, page);
    RefreshPages(9, i);
    return i;
}

void CAlbumDoc::RemovePageAt(int i) {
    if (i < 0 || i >= GetPageCount()) return;
    RefreshPages(9, i);
    pages_.RemoveAt(i);
}

void CAlbumDoc::DeletePageAt(int i) {
    CAlbumPage* page = GetPage(i);
    if (!page) return;
    RemovePageAt(i);
    delete page;
}

void CAlbumDoc::ClearAlbum() {
    while (GetPageCount() > 0) DeletePageAt(0);
}

void CAlbumDoc::RefreshPages(UINT flags, int from) {
    if (flags == 0) flags = 1;
    for (int i = std::max(from, 0); i < GetPageCount(); ++i) {
        CAlbumPage* page = GetPage(i);
        if (!page) continue;
        if (flags & 1) page->SetPageIndex(i);
        if (flags & 2) page->SetPlaceCount(page->GetCellCount());
        if (flags & 4) page->SetFlags(CItem::HT_MASK, 0);
        if (flags & 8) page->SetState(CItem::ST_REFRESH, 1);
    }
}

int CAlbumDoc::GetFirstSelectedPage() const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i) && GetPage(i)->IsSelected()) return i;
    }
    return -1;
}

std::string CAlbumDoc::FormatPageList(DWORD mask) const {
    std::string text = kovanta::StrFormat("[N%d]", GetPageCount());
    const std::string pageText = kovanta::AlbumString(IDS_PAGE_TRACE);
    for (int i = 0; i < GetPageCount(); ++i) {
        CAlbumPage* page = GetPage(i);
        if (page && (mask == 0 || page->TestState(mask)))
            text += kovanta::StrFormat("%s%d,", pageText.c_str(), i);
    }
    return text;
}

// ---- paper ----

void CAlbumDoc::GetPaperSize(double& width, double& height) const {
    width = paperWidth_;
    height = paperHeight_;
}

void CAlbumDoc::SetPaperSize(double width, double height) {
    paperWidth_ = width;
    paperHeight_ = height;
}

// ---- held file ----

void CAlbumDoc::CloseHeldFile() {
    if (heldFd_ >= 0) ::close(heldFd_);
    heldFd_ = -1;
    heldPath_.clear();
}

void CAlbumDoc::HoldFile(const std::string& path) {
    CloseHeldFile();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // A shared lock: our programs read the album but none writes, renames or deletes it.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 || ::fstat(fd, &heldStat_) != 0) {
        ::close(fd);
        return;
    }
    heldFd_ = fd;
    heldPath_ = path;
}

bool CAlbumDoc::IsHeldFileUnchanged(const std::string& path) const {
    if (heldFd_ < 0 || path != heldPath_) return true;
    struct stat now = {};
    if (::stat(path.c_str(), &now) != 0) return true;  // gone: nothing of anybody's is lost
    return now.st_dev == heldStat_.st_dev && now.st_ino == heldStat_.st_ino &&
           now.st_size == heldStat_.st_size && now.st_mtim.tv_sec == heldStat_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == heldStat_.st_mtim.tv_nsec;
}

// ---- lifecycle ----

BOOL CAlbumDoc::IsModified() {
    if (m_strPathName.IsEmpty() && GetPageCount() == 0) return FALSE;
    return CDocument::IsModified();
}

BOOL CAlbumDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    CloseHeldFile();
    undo_.ClearAll();
    StopAlbumWatching();
    while (GetPageCount() > 0) DeletePageAt(GetPageCount() - 1);
    SendHint(nullptr, CAlbumHint::ALBUM_REDRAW, 0, 0);
    paperWidth_ = 8.5;
    paperHeight_ = 11.0;
    StartAlbumWatching();
    undo_.ClearAll();
    return TRUE;
}

void CAlbumDoc::ReportSaveLoadException(const std::string& path, const std::string& cause,
                                        BOOL saving) {
    const std::string what =
        kovanta::AlbumString(saving ? IDS_ALBUM_NOT_SAVED : IDS_ALBUM_NOT_OPENED);
    const std::string text = kovanta::StrFormat("\"%s\" %s \n{%s}", path.c_str(), what.c_str(),
                                                cause.substr(0, 256).c_str());
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void CAlbumDoc::LoadAlbum(const std::string& bytes, CPageList& pages) {
    const std::string_view head = std::string_view(bytes).substr(0, 260);
    const std::string_view text = head.substr(0, head.find('\0'));
    if (text.empty() || text.find("<?xml") == std::string_view::npos)
        throw CLeadException(0, kovanta::AlbumString(IDS_LOAD_ALBUM_ERROR));

    kovanta::PropVocabularyScope vocabulary(true);
    CExchangeData data;
    data.SetFormat(CExchangeData::PageFormat());
    data.ReadText(bytes);
    CAlbumPage* current = nullptr;
    int cell = 0;
    for (int i = 0; i < data.GetCount(); ++i) {
        CExchangeItem& item = data.GetAt(i);
        if (item.IsKind(XPID_ALBUM)) {
            if (const CXProp* size = item.GetProps().Find(XPID_PAGESIZE); size && size->IsSet()) {
                const SIZE micrometres = size->GetSize();
                paperWidth_ = micrometres.cx / 25400.0;
                paperHeight_ = micrometres.cy / 25400.0;
            }
            if (const CXProp* type = item.GetProps().Find(XPID_PAPERTYPE); type && type->IsSet())
                paperName_ = type->GetStr();
        } else if (item.IsKind(XPID_PAGE)) {
            auto page = std::make_unique<CAlbumPage>(this);
            page->LoadFromItem(&item);
            current = page.get();
            pages.InsertAt(pages.GetCount(), page.release());
            cell = 0;
        } else if (item.IsKind(XPID_IMAGE)) {
            if (current) current->SetCellFromItem(&item, cell++);
        }
    }
}

std::string CAlbumDoc::StoreAlbum() const {
    kovanta::PropVocabularyScope vocabulary(true);
    CExchangeData data;
    data.SetFormat(CExchangeData::PageFormat());
    CExchangeItem& album = data.AddItem(XPID_ALBUM);
    album.GetProp(XPID_PAGESIZE)
        .SetSize(LONG(std::trunc(paperWidth_ * 25400.0)), LONG(std::trunc(paperHeight_ * 25400.0)));
    album.GetProp(XPID_PAPERTYPE).SetStr(paperName_);
    for (int i = 0; i < GetPageCount(); ++i) {
        if (CAlbumPage* page = GetPage(i)) page->StoreToExchange(&data);
    }
    return data.WriteText();
}

BOOL CAlbumDoc::OnOpenDocument(LPCSTR pathText) {
    const std::string path = pathText ? pathText : "";
    std::string bytes;
    if (!kovanta::ReadWholeFile(path, bytes, kMaxAlbumBytes)) {
        ReportSaveLoadException(path, ErrorText(errno), FALSE);
        return FALSE;
    }
    if (g_services) g_services->AddToRecentFileList(path);
    if (g_services) g_services->EnableStatusTracking(FALSE);
    StopAlbumWatching();

    // The album is read aside and takes the place of the open one only when it read whole, so a
    // failed open leaves nothing of the file in the document.
    const double oldWidth = paperWidth_, oldHeight = paperHeight_;
    const std::string oldName = paperName_;
    CPageList loaded;
    bool ok = true;
    try {
        LoadAlbum(bytes, loaded);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        paperWidth_ = oldWidth;
        paperHeight_ = oldHeight;
        paperName_ = oldName;
        StartAlbumWatching();
        if (g_services) g_services->EnableStatusTracking(TRUE);
        AfxMessageBox(kovanta::InvalidAlbumFileText().c_str());
        return FALSE;
    }
    ClearAlbum();
    pages_.Swap(loaded);
    RefreshPages(0, 0);
    UpdateAllViews(nullptr, 0);
    StartAlbumWatching();
    if (g_services) g_services->EnableStatusTracking(TRUE);

    CDocument::OnOpenDocument(pathText);
    albumPath_ = path;
    SendHint(nullptr, CAlbumHint::ALBUM_REDRAW, 0, 0);
    UpdateAlbumList();
    undo_.ClearAll();
    HoldFile(path);
    return TRUE;
}

BOOL CAlbumDoc::OnSaveDocument(LPCSTR pathText) {
    const std::string path = pathText ? pathText : "";
    if (g_services) g_services->StopThumbWatching();
    BOOL result = FALSE;
    if (!IsHeldFileUnchanged(path)) {
        const std::string question = kovanta::StrFormat(
            "\"%s\" %s", path.c_str(), kovanta::AlbumString(IDS_ALBUM_REPLACED).c_str());
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            if (g_services) g_services->WatchThumbFolder(g_services->GetCurrentFolderText());
            return FALSE;
        }
    }
    if (g_services) g_services->AddToRecentFileList(path);
    if (g_services) g_services->EnableStatusTracking(FALSE);
    StopAlbumWatching();
    std::string bytes;
    try {
        bytes = StoreAlbum();
    } catch (...) {
        StartAlbumWatching();
        if (g_services) g_services->EnableStatusTracking(TRUE);
        throw;
    }
    StartAlbumWatching();
    if (g_services) g_services->EnableStatusTracking(TRUE);

    // The new version replaces the file by rename; the held file is the old version until then.
    const int error = kovanta::WriteFileAtomically(path, bytes);
    if (error != 0) {
        ReportSaveLoadException(path, ErrorText(error), TRUE);
    } else {
        result = CDocument::OnSaveDocument(pathText);
        HoldFile(path);
    }
    if (g_services) g_services->WatchThumbFolder(g_services->GetCurrentFolderText());
    UpdateAllViews(nullptr, 0);
    return result;
}

void CAlbumDoc::OnCloseDocument() {
    layouts_.reset();
    StopAlbumWatching();
    CDocument::OnCloseDocument();
}

// ---- editing ----

CImageItem* CAlbumDoc::FindCell(int page, int cell) const {
    CAlbumPage* p = GetPage(page);
    return p ? p->GetCell(cell) : nullptr;
}

void CAlbumDoc::SendHint(CView* sender, INT kind, INT first, INT second) {
    const CAlbumHint hint(kind, first, second);
    UpdateAllViews(sender, hint.AsLParam());
}

void CAlbumDoc::InsertPage(CView* sender, int& index, CAlbumPage* page) {
    index = std::clamp(index, 0, GetPageCount());
    index = InsertPageAt(index, page);
    undo_.RecordPage(page, XCHG_PAGE_INS, FALSE);
    undo_.SetUndoText(IDS_UNDO_INSERT_PAGE, index + 1, 0);
    SetModifiedFlag(TRUE);
    if (!sender) SendHint(nullptr, CAlbumHint::PAGE_INSERTED, index, 0);
}

BOOL CAlbumDoc::DoCreatePage(CView* sender, int& index) {
    // Whatever fails here is told to the user at once; nothing reaches the caller.
    try {
        if (!layouts_) layouts_ = std::make_unique<CLayoutList>();
        if (!layouts_->IsLoaded()) {
            try {
                layouts_->LoadLayouts();
            } catch (const std::exception& error) {
                const std::string file = CLayoutList::GetDataFilePath(IDS_LAYOUT_FILE);
                kovanta::AlbumMessageBox(kovanta::StrFormat(
                    "%s \"%s\" \n{%s}", kovanta::AlbumString(IDS_LAYOUTS_MISSING).c_str(),
                    file.c_str(), error.what()));
                return FALSE;
            }
        }
        if (!g_dialogs) return FALSE;
        std::unique_ptr<IPageChooser> chooser = g_dialogs->MakePageChooser();
        if (!chooser) return FALSE;
        chooser->SetLayoutList(layouts_.get());
        const BOOL firstPage = GetPageCount() == 0;
        if (chooser->Run(firstPage, paperName_, sender) != IDOK) return FALSE;
        if (firstPage) {
            chooser->GetLastPaperSize(paperWidth_, paperHeight_);
            paperName_ = chooser->GetChosenPaperKey();
        }
        const CLayout* layout = chooser->GetChosenLayout();
        if (!layout) return FALSE;
        auto page = std::make_unique<CAlbumPage>(this);
        page->BuildFromLayout(layout, chooser->GetChosenOrientation(), this);
        InsertPage(sender, index, page.release());
        return TRUE;
    } catch (const std::exception& error) {
        kovanta::AlbumMessageBox(error.what());
        return FALSE;
    }
}

void CAlbumDoc::DeletePage(CView* sender, int index) {
    CAlbumPage* page = GetPage(index);
    if (!page) return;
    undo_.RecordPage(page, XCHG_PAGE_DEL, FALSE);
    undo_.SetUndoText(IDS_UNDO_DELETE_PAGE, index + 1, 0);
    DeletePageAt(index);
    SetModifiedFlag(TRUE);
    SendHint(sender, CAlbumHint::PAGE_DELETED, index, 0);
    RefreshPages(0, 0);
}

void CAlbumDoc::ChangeCell(CView* sender, int page, int cell, const std::string& path,
                           BOOL setFile) {
    CImageItem* item = FindCell(page, cell);
    if (!item) return;
    undo_.RecordCell(item, XCHG_IMAGE_CHG, FALSE);
    undo_.SetUndoText(IDS_UNDO_CELL_CHANGED, cell + 1, page + 1);
    if (setFile && !item->IsTextPlace()) {
        item->SetFilePath(path);
        item->SetText(path);
    }
    SetModifiedFlag(TRUE);
    if (sender) SendHint(sender, CAlbumHint::CELL_CHANGED, page, cell);
}

void CAlbumDoc::ChangeCell(int page, int cell, const std::string& path, BOOL setFile) {
    ChangeCell(nullptr, page, cell, path, setFile);
}

void CAlbumDoc::EditCellText(CView* sender, int page, int cell) {
    CImageItem* item = FindCell(page, cell);
    if (!item || item->IsImagePlace() || !g_dialogs) return;
    std::unique_ptr<ICellTextEditor> editor = g_dialogs->MakeCellTextEditor();
    if (!editor) return;
    CellTextEdit edit;
    edit.align = item->GetTextHAlign();
    item->GetLogFont(edit.font);
    edit.text = item->GetText();
    edit.color = item->GetTextColor();
    if (!editor->Run(edit, sender)) return;
    undo_.RecordCell(item, XCHG_IMAGE_CHG, FALSE);
    undo_.SetUndoText(IDS_UNDO_CELL_CHANGED, cell + 1, page + 1);
    undo_.Commit();
    item->SetTextHAlign(edit.align);
    item->SetLogFont(edit.font);
    item->SetText(edit.text);
    item->SetTextColor(edit.color);
    SetModifiedFlag(TRUE);
    SendHint(sender, CAlbumHint::CELL_CHANGED, page, cell);
}

void CAlbumDoc::SetCellSizing(CView* sender, int page, int cell, int mode) {
    CImageItem* item = FindCell(page, cell);
    if (!item) return;
    undo_.RecordCell(item, XCHG_IMAGE_CHG, FALSE);
    if (mode == CImageItem::SIZING_PAPER_FULL)
        undo_.SetUndoText(IDS_UNDO_FULL_PAPER, cell + 1, page + 1);
    else if (mode == CImageItem::SIZING_IMAGE_FULL)
        undo_.SetUndoText(IDS_UNDO_FULL_IMAGE, cell + 1, page + 1);
    undo_.Commit();
    item->SetImageSizing(mode);
    SetModifiedFlag(TRUE);
    SendHint(sender, CAlbumHint::CELL_CHANGED, page, cell);
}

void CAlbumDoc::RotateCellImage(CView* sender, int page, int cell) {
    CImageItem* item = FindCell(page, cell);
    if (!item) return;
    undo_.RecordCell(item, XCHG_IMAGE_CHG, FALSE);
    undo_.SetUndoText(IDS_UNDO_ROTATE, cell + 1, page + 1);
    undo_.Commit();
    const int r = item->GetImageRotation();
    item->FreeBitmap();
    item->SetImageRotation(((r + 180) % 360) - 90);
    SetModifiedFlag(TRUE);
    SendHint(sender, CAlbumHint::CELL_CHANGED, page, cell);
}

BOOL CAlbumDoc::UndoRedo(BOOL undo) {
    const int count = GetPageCount();
    if (undo)
        undo_.Undo();
    else
        undo_.Redo();
    const CUndoBuffer& cursor = undo_.GetStepCursor();
    SendHint(nullptr,
             GetPageCount() == count ? CAlbumHint::ALBUM_REDRAW : CAlbumHint::ALBUM_REDRAW_COUNT,
             cursor.GetCursorCell(), cursor.GetCursorPage());
    if (GetPageCount() == 0) SetModifiedFlag(FALSE);
    return TRUE;
}

void CAlbumDoc::SetUndoCursor(const CAlbumCursor& cursor) {
    undo_.GetUndoBuffer().SetStepCursor(cursor.GetImageIndex(), cursor.GetPageIndex());
}

void CAlbumDoc::CommitUndo(UINT labelId, const CAlbumCursor*) {
    undo_.SetUndoText(int(labelId), 0, 0);
    undo_.Commit();
}

void CAlbumDoc::OnUpdateEditUndo(CCmdUI* ui) {
    ui->Enable(!undo_.IsUndoEmpty());
    ui->SetText(undo_.GetUndoMenuText().c_str());
}

void CAlbumDoc::OnUpdateEditRedo(CCmdUI* ui) {
    ui->Enable(!undo_.IsRedoEmpty());
    ui->SetText(undo_.GetRedoMenuText().c_str());
}

// ---- services ----

void CAlbumDoc::UpdateAlbumList() {
    ISyncMgr* mgr = g_services ? g_services->GetSyncMgr() : nullptr;
    if (!mgr) return;
    try {
        mgr->Clear();
        for (int i = 0; i < GetPageCount(); ++i) {
            if (CAlbumPage* page = GetPage(i)) page->AddPathsToSyncMgr(mgr);
        }
        mgr->Publish();
    } catch (...) {
        // The list may be incomplete; publishing is a convenience for the editor.
    }
}

void CAlbumDoc::StartAlbumWatching() {
    watcher_.SetPaused(TRUE);
    for (int p = 0; p < GetPageCount(); ++p) {
        CAlbumPage* page = GetPage(p);
        if (!page) continue;
        for (int c = 0; c < page->GetCellCount(); ++c) {
            CImageItem* cell = page->GetCell(c);
            if (cell && cell->HasImage())
                watcher_.AddWatch(cell->GetFolder(), FALSE, kAlbumWatchFilter);
        }
    }
    const HWND mainWindow = g_services ? g_services->GetMainWindow() : nullptr;
    if (mainWindow) watcher_.Start(mainWindow);
    watcher_.SetPaused(FALSE);
    if (mainWindow) ::SendMessage(mainWindow, CFolderWatcher::LinkChangeMessage(), 0, 0);
}

void CAlbumDoc::StopAlbumWatching() {
    watcher_.Stop();
    watcher_.SetPaused(TRUE);
    watcher_.ReleaseAll();
    watcher_.SetPaused(FALSE);
}

void CAlbumDoc::EditImageInEditor(CImageItem* cell) {
    if (!cell || !cell->HasImage() || !g_services) return;
    const std::string path = cell->GetFilePath();
    // Only an existing image file of a type we read goes to an editor: the path comes from the
    // album file, and the desktop's default program would open anything it is given.
    if (!kovanta::FileExists(path) || !CExchangeItem(path).HasSupportedExtension()) return;
    g_services->EditImage(path, "-a");
}

void CAlbumDoc::SetLayoutList(std::unique_ptr<CLayoutList> list) {
    layouts_ = std::move(list);
}

BOOL CAlbumDoc::PostMessageToViews(UINT message, WPARAM wParam, LPARAM lParam) {
    for (CView* view : m_viewList) {
        if (view && view->m_hWnd) view->PostMessage(message, wParam, lParam);
    }
    return TRUE;
}
