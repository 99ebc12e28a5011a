/*
 * Holds an album in memory as an ordered list of pages with cells plus a paper size and key, and
 * moves it between that form and a file. Opening reads the file into a separate page list and
 * swaps it in only on success; saving builds all the bytes first and then replaces the file in one
 * step. The file identity and the incomplete path kept from opening decide whether a save asks the
 * user first. The editing methods share one pattern: record the cell or page for undo, change it,
 * mark the document modified and, depending on the sender, send the views a hint.
 */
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
#include "album/pageunits.h"
#include "album/papersize.h"
#include "platform/core/atomicfile.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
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
// The size of the stored value including its terminator, so at most 259 bytes of a paper name are
// kept.
constexpr DWORD kPaperValueBytes = 260;
// File name, folder name, size and last-write changes.
constexpr DWORD kAlbumWatchFilter = FWF_FILE_NAME | FWF_DIR_NAME | FWF_SIZE | FWF_LAST_WRITE;

// Stops the album's folder watching and the shell's status tracking while an album is read or
// written, and starts both again when that ends, also by an exception.
class AlbumStorePause {
public:
    explicit AlbumStorePause(CAlbumDoc& doc) : doc_(doc) {
        // Tracking goes off before the watching stops, and the destructor undoes the two in
        // reverse order.
        kovanta::AlbumAppServices().EnableStatusTracking(FALSE);
        doc_.StopAlbumWatching();
    }
    ~AlbumStorePause() {
        // The folders are collected anew from the pages the document holds at this moment, so
        // after a successful open the new album is the one watched.
        doc_.StartAlbumWatching();
        kovanta::AlbumAppServices().EnableStatusTracking(TRUE);
    }
    AlbumStorePause(const AlbumStorePause&) = delete;
    AlbumStorePause& operator=(const AlbumStorePause&) = delete;

private:
    CAlbumDoc& doc_;
};

}  // namespace

// ---- CPageList ------------------------------------------------------------------------------

CAlbumPage* CPageList::GetAt(int i) const {
    // Out of range gives nullptr, which the document's loops and editing methods test for instead
    // of checking the index themselves.
    return i >= 0 && i < GetCount() ? pages_[std::size_t(i)].get() : nullptr;
}

// The list takes ownership of the page. A position outside the list is moved to the nearest end,
// so GetCount() appends.
void CPageList::InsertAt(int i, CAlbumPage* page) {
    i = std::clamp(i, 0, GetCount());
    pages_.insert(pages_.begin() + i, std::unique_ptr<CAlbumPage>(page));
}

CAlbumPage* CPageList::RemoveAt(int i) {
    if (i < 0 || i >= GetCount()) return nullptr;
    // Ownership goes back to the caller; release() leaves an empty slot, which erase then closes
    // without deleting the page.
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
    // This only gives a starting name: an album that names its own paper replaces it in LoadAlbum,
    // and so does the page chooser at the first page.
    ReadRememberedPaper();
}

CAlbumDoc::~CAlbumDoc() {
    // Watching ends before the pages go. Clearing the pages leaves paperName_ alone, so the name
    // can still be written afterwards.
    watcher_.Stop();
    ClearAlbum();
    WriteRememberedPaper();
    CloseHeldFile();
}

// The registry comes first and the default of the paper size file second. A failure of both is not
// reported and leaves the name empty.
void CAlbumDoc::ReadRememberedPaper() {
    std::string name;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPaperKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        BYTE data[kPaperValueBytes] = {};
        DWORD size = sizeof(data);
        DWORD type = 0;
        if (RegQueryValueEx(key, kPaperValue, nullptr, &type, data, &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            // strnlen stops at the first zero or at the size read, so the zero padding is dropped
            // and a value stored without a terminator is not read past its end.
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
    // One byte less than the buffer is copied at most, so the zero-filled array always ends in a
    // terminator. The whole array is then stored, padding included.
    std::memcpy(data, paperName_.data(),
                std::min<std::size_t>(paperName_.size(), kPaperValueBytes - 1));
    RegSetValueEx(key, kPaperValue, 0, REG_SZ, data, kPaperValueBytes);
    RegCloseKey(key);
}

// ---- page list ----

int CAlbumDoc::InsertPageAt(int i, CAlbumPage* page) {
    // Clamped here as well as in the list because the refresh and the result need the real
    // position: inserting at 9 into 3 pages gives 3.
    i = std::clamp(i, 0, GetPageCount());
    pages_.InsertAt(i, page);
    // The new page and those behind it have changed places, so numbering starts at i; pages before
    // it keep their numbers.
    RefreshPages(REFRESH_INDEX | REFRESH_REDRAW, i);
    return i;
}

// The page leaves the list without being deleted and its pointer is not returned, so a caller must
// fetch it beforehand, as DeletePageAt does, and then owns it.
void CAlbumDoc::RemovePageAt(int i) {
    if (i < 0 || i >= GetPageCount()) return;
    RefreshPages(REFRESH_INDEX | REFRESH_REDRAW, i);
    pages_.RemoveAt(i);
}

void CAlbumDoc::DeletePageAt(int i) {
    CAlbumPage* page = GetPage(i);
    if (!page) return;
    RemovePageAt(i);
    delete page;
}

void CAlbumDoc::ClearAlbum() {
    // From the end, so that no page is renumbered on its way out (from the front, every page
    // removed would renumber all the pages after it).
    while (GetPageCount() > 0) DeletePageAt(GetPageCount() - 1);
}

void CAlbumDoc::RefreshPages(UINT flags, int from) {
    // Flags 0 means renumbering only, not "do nothing".
    if (flags == 0) flags = REFRESH_INDEX;
    for (int i = std::max(from, 0); i < GetPageCount(); ++i) {
        CAlbumPage* page = GetPage(i);
        if (!page) continue;
        if (flags & REFRESH_INDEX) page->SetPageIndex(i);
        // Sets the place count to the number of cells the page has now.
        if (flags & REFRESH_PLACE_COUNT) page->SetPlaceCount(page->GetCellCount());
        if (flags & REFRESH_HIT_FLAGS) page->SetFlags(CItem::HT_MASK, 0);
        if (flags & REFRESH_REDRAW) page->SetState(CItem::ST_REFRESH, 1);
    }
}

int CAlbumDoc::GetFirstSelectedPage() const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i) && GetPage(i)->IsSelected()) return i;
    }
    return -1;
}

std::string CAlbumDoc::FormatPageList(DWORD mask) const {
    // With 3 pages, of which 0 and 2 match the mask, the text is "[N3]" followed by the page text
    // with "0," and the page text with "2,". Mask 0 lists each page.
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
    // Both sizes are in inches; micrometres appear only in the album file.
    width = paperWidth_;
    height = paperHeight_;
}

// Sets the numbers only: no undo step, no modified flag and no hint to the views.
void CAlbumDoc::SetPaperSize(double width, double height) {
    paperWidth_ = width;
    paperHeight_ = height;
}

// ---- held file ----

void CAlbumDoc::CloseHeldFile() {
    // Closing the descriptor also gives up the shared lock taken in HoldFile.
    if (heldFd_ >= 0) ::close(heldFd_);
    heldFd_ = -1;
    // With an empty path IsHeldFileUnchanged answers true for any file, so nothing is asked at the
    // next save.
    heldPath_.clear();
}

void CAlbumDoc::HoldFile(const std::string& path, const kovanta::FileIdentity& version) {
    // This clears heldPath_, so it has to run before the new path is stored.
    CloseHeldFile();
    // What was read or written is remembered whether or not the file can be held: a lock that
    // another program holds must not switch the check at save off.
    heldPath_ = path;
    heldIdentity_ = version;
    // The path is opened anew and may by now lead to another file than the one read or written.
    // Device and inode are compared so that the lock is kept only on the file that `version`
    // describes. LOCK_NB makes a lock held elsewhere fail at once instead of blocking the program.
    const int fd = kovanta::OpenRegularFile(path);
    if (fd < 0) return;
    kovanta::FileIdentity now;
    // A shared lock: our programs read the album but none writes, renames or deletes it.
    if (!kovanta::GetFileIdentity(fd, now) || now.device != version.device ||
        now.inode != version.inode || ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    heldFd_ = fd;
}

// True means that a save needs no question. That includes a path other than the remembered one,
// compared as plain text. A remembered file that has vanished counts as changed, because its
// identity can no longer be read.
bool CAlbumDoc::IsHeldFileUnchanged(const std::string& path) const {
    if (heldPath_.empty() || path != heldPath_) return true;
    kovanta::FileIdentity now;
    return kovanta::GetFileIdentity(path, now) && now == heldIdentity_;
}

// ---- lifecycle ----

BOOL CAlbumDoc::IsModified() {
    // An untitled album without pages has nothing to lose, so it does not count as modified,
    // whatever the base flag says.
    if (m_strPathName.IsEmpty() && GetPageCount() == 0) return FALSE;
    return CDocument::IsModified();
}

BOOL CAlbumDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    dumpFolder_ = kovanta::AlbumAppServices().GetLogFolder();
    CloseHeldFile();
    undo_.ClearAll();
    // The folder watches were taken from the cells of the old pages, so they are released before
    // those pages are deleted.
    StopAlbumWatching();
    ClearAlbum();
    SendHint(nullptr, CAlbumHint::ALBUM_REDRAW, 0, 0);
    // Inches: the US Letter size. paperName_ is not touched here.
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
    // At most 256 bytes of the cause are shown.
    const std::string text =
        kovanta::StrFormat("\"%s\" %s \n{%s}", kovanta::DisplayName(path).c_str(), what.c_str(),
                           cause.substr(0, 256).c_str());
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Pages go into the caller's list, but the paper name and size are written straight into the
// document. Since this can throw after that, the caller has to save the paper values first and put
// them back on failure, as OnOpenDocument does.
CAlbumDoc::LoadReport CAlbumDoc::LoadAlbum(const std::string& bytes, CPageList& pages) {
    if (bytes.size() > limits_.maxBytes)
        throw kovanta::AlbumLimitError(
            kovanta::AlbumLimitText(kovanta::AlbumLimit::ReadBytes, limits_));
    // Only the first 260 bytes, up to the first zero byte, are searched. The declaration may start
    // later than byte 0, so a byte order mark in front of it does no harm.
    const std::string_view head = std::string_view(bytes).substr(0, 260);
    const std::string_view text = head.substr(0, head.find('\0'));
    if (text.empty() || text.find("<?xml") == std::string_view::npos)
        throw CLeadException(0, kovanta::AlbumString(IDS_LOAD_ALBUM_ERROR));

    kovanta::PropVocabularyScope vocabulary(true);
    CExchangeData data;
    data.SetFormat(CExchangeData::PageFormat());
    data.SetReadLimit(limits_.maxItems);
    data.ReadText(bytes);
    // Opened short, the album would lose the rest at its next save.
    if (data.WasCutShort()) {
        throw kovanta::AlbumLimitError(
            kovanta::AlbumLimitText(kovanta::AlbumLimit::ReadItems, limits_));
    }
    LoadReport report;
    // A missing end does not fail the load: the pages that were read are kept, and the user is
    // told once the album is open.
    report.complete = kovanta::EndsWithAlbumClose(bytes);
    // The items form a flat list in which images follow the page they belong to, so the loop
    // remembers the page being filled and the next cell number in it.
    CAlbumPage* current = nullptr;
    int cell = 0;
    bool hundredths = false;
    // Pages of such an album measured their layouts in hundredths of an inch too: they take
    // micrometres once their cells are read, and the next save writes the album right.
    const auto ToMicrometres = [](CAlbumPage& page) {
        // Tested for each page on its own, so a page whose layout is already in micrometres is not
        // scaled again.
        if (kovanta::IsHundredthsOfInchPageSize(page.GetLayoutSize()))
            page.ScaleLayoutUnits(kovanta::kHundredthsOfInchToMicrometres);
    };
    for (int i = 0; i < data.GetCount(); ++i) {
        CExchangeItem& item = data.GetAt(i);
        if (item.IsKind(XPID_ALBUM)) {
            // The paper key is taken before the size, because the branch for old sizes looks the
            // paper up by this name.
            if (const CXProp* type = item.GetProps().Find(XPID_PAPERTYPE); type && type->IsSet())
                paperName_ = type->GetStr();
            if (const CXProp* size = item.GetProps().Find(XPID_PAGESIZE); size && size->IsSet()) {
                const SIZE micrometres = size->GetSize();
                // A paper without area has no page to lay out or print.
                if (micrometres.cx <= 0 || micrometres.cy <= 0)
                    throw CLeadException(0, kovanta::InvalidAlbumFileText());
                hundredths = kovanta::IsHundredthsOfInchPageSize(micrometres);
                if (hundredths) {
                    // Written by an older build: the paper its key names, else the size read
                    // as the hundredths of an inch its layout gave.
                    const CPaperSize* named = FindStdPaperByKey(paperName_);
                    // Without a known key, a size of 850 by 1100 becomes 8.5 by 11 inches.
                    paperWidth_ = named ? named->GetWidth() : micrometres.cx / 100.0;
                    paperHeight_ = named ? named->GetHeight() : micrometres.cy / 100.0;
                } else {
                    paperWidth_ = kovanta::MicrometresToInches(micrometres.cx);
                    paperHeight_ = kovanta::MicrometresToInches(micrometres.cy);
                }
            }
        } else if (item.IsKind(XPID_PAGE)) {
            // The start of a new page shows that the cells of the one before it are complete, so
            // that page can be converted now.
            if (current && hundredths) ToMicrometres(*current);
            auto page = std::make_unique<CAlbumPage>(this);
            page->LoadFromItem(&item);
            current = page.get();
            // The list owns the page from here on. `current` stays valid while the list grows,
            // because the list stores pointers and the page itself does not move.
            pages.InsertAt(pages.GetCount(), page.release());
            cell = 0;
        } else if (item.IsKind(XPID_IMAGE)) {
            // An image before the first page is ignored. The cell number goes up even when the
            // page does not accept the image, so later images keep their places. Unusable file
            // names are counted only for images that got a cell.
            if (current && current->SetCellFromItem(&item, cell++) &&
                CImageItem::HasUnusableFileName(item))
                ++report.unusableFileNames;
        }
    }
    // No further page item follows the last page, so it is converted here.
    if (current && hundredths) ToMicrometres(*current);
    return report;
}

std::string CAlbumDoc::StoreAlbum() const {
    kovanta::PropVocabularyScope vocabulary(true);
    CExchangeData data;
    data.SetFormat(CExchangeData::PageFormat());
    // The album item goes first: LoadAlbum has to know the unit of the paper size before it
    // reaches the pages.
    CExchangeItem& album = data.AddItem(XPID_ALBUM);
    album.GetProp(XPID_PAGESIZE)
        .SetSize(kovanta::InchesToMicrometres(paperWidth_), kovanta::InchesToMicrometres(paperHeight_));
    album.GetProp(XPID_PAPERTYPE).SetStr(paperName_);
    for (int i = 0; i < GetPageCount(); ++i) {
        if (CAlbumPage* page = GetPage(i)) page->StoreToExchange(&data);
    }
    // Escapes make texts longer than they were read, so the bytes are measured as written.
    std::string bytes;
    // The item count is tested first, so no text is built for an album that is refused anyway.
    // Both limits are the ones LoadAlbum applies when reading.
    if (data.GetCount() <= limits_.maxItems) bytes = data.WriteText();
    if (data.GetCount() > limits_.maxItems || bytes.size() > limits_.maxBytes) {
        throw kovanta::AlbumLimitError(
            kovanta::AlbumLimitText(kovanta::AlbumLimit::Save, limits_));
    }
    return bytes;
}

void CAlbumDoc::ReportLoadGaps(const std::string& path, const LoadReport& report) {
    // The message gives the number of pages in the document, so this may run only after the loaded
    // pages have been swapped in.
    if (!report.complete) {
        kovanta::AlbumMessageBox(kovanta::StrFormat(
            kovanta::AlbumString(IDS_ALBUM_INCOMPLETE).c_str(), kovanta::DisplayName(path).c_str(),
            GetPageCount()));
    }
    if (report.unusableFileNames > 0) {
        kovanta::AlbumMessageBox(
            kovanta::StrFormat(kovanta::AlbumString(IDS_ALBUM_UNUSABLE_FILE_NAMES).c_str(),
                               report.unusableFileNames));
    }
}

BOOL CAlbumDoc::MayReplaceIncompleteFile(const std::string& path) {
    // Only the file that was read incompletely is protected: saving over it would lose for good
    // what could not be read. Saving under another name leaves it as it is and asks nothing.
    if (incompletePath_.empty() || path != incompletePath_) return TRUE;
    const std::string question = kovanta::StrFormat(
        kovanta::AlbumString(IDS_ALBUM_REPLACE_INCOMPLETE).c_str(),
        kovanta::DisplayName(path).c_str());
    return AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

BOOL CAlbumDoc::OnOpenDocument(LPCSTR pathText) {
    const std::string path = pathText ? pathText : "";
    std::string bytes;
    kovanta::FileIdentity version;
    // The identity comes from the same read as the bytes, so HoldFile later remembers exactly the
    // version that was loaded. A failure here leaves the open album untouched.
    if (!kovanta::ReadWholeFile(path, bytes, limits_.maxBytes, &version)) {
        ReportSaveLoadException(path, kovanta::AlbumFileErrorText(errno, limits_), FALSE);
        return FALSE;
    }
    // This happens before the contents are checked, so a file that turns out to be unreadable as
    // an album is listed too.
    kovanta::AlbumAppServices().AddToRecentFileList(path);
    bool ok = true;
    LoadReport report;
    std::string tooLarge;
    {
        const AlbumStorePause pause(*this);
        // The album is read aside and takes the place of the open one only when it read whole,
        // so a failed open leaves nothing of the file in the document. A file of length 0 holds
        // an empty album and is not read at all.
        const double oldWidth = paperWidth_, oldHeight = paperHeight_;
        // LoadAlbum writes the paper values directly into the document, so they need a copy; the
        // pages need none because they are read into `loaded`.
        const std::string oldName = paperName_;
        CPageList loaded;
        try {
            if (!bytes.empty()) report = LoadAlbum(bytes, loaded);
        } catch (const kovanta::AlbumLimitError& error) {
            ok = false;
            tooLarge = error.what();
        } catch (...) {
            ok = false;
        }
        if (!ok) {
            paperWidth_ = oldWidth;
            paperHeight_ = oldHeight;
            paperName_ = oldName;
        } else {
            // The old pages are deleted before the swap, so `loaded` is left empty.
            ClearAlbum();
            pages_.Swap(loaded);
            // The loaded pages went into a bare list, which does not number them, so they get
            // their numbers here.
            RefreshPages(REFRESH_INDEX, 0);
            UpdateAllViews(nullptr, CAlbumHint::NO_HINT);
        }
    }
    // The messages wait until the pause above has ended, so watching and status tracking run again
    // while a box is open.
    if (!ok) {
        if (tooLarge.empty())
            AfxMessageBox(kovanta::InvalidAlbumFileText().c_str());
        else
            ReportSaveLoadException(path, tooLarge, FALSE);
        return FALSE;
    }

    CDocument::OnOpenDocument(pathText);
    albumPath_ = path;
    SendHint(nullptr, CAlbumHint::ALBUM_REDRAW, 0, 0);
    UpdateAlbumList();
    // The recorded steps belong to the former album and must not be applied to this one.
    undo_.ClearAll();
    HoldFile(path, version);
    // Remembered for MayReplaceIncompleteFile; a complete file clears a mark left by an earlier
    // open.
    incompletePath_ = report.complete ? std::string() : path;
    ReportLoadGaps(path, report);
    return TRUE;
}

BOOL CAlbumDoc::OnSaveDocument(LPCSTR pathText) {
    const std::string path = pathText ? pathText : "";
    IAlbumAppServices& services = kovanta::AlbumAppServices();
    services.StopThumbWatching();
    // Thumbnail watching is off from here on, so each return below has to call this first.
    const auto watchThumbFolderAgain = [&services] {
        services.WatchThumbFolder(services.GetCurrentFolderText());
    };
    // The replacing rename would pass over write protection, so it is checked first. A pipe,
    // device or socket is named as every save names it.
    mode_t type = 0;
    if (const int denied = kovanta::CheckAlbumSaveTarget(path, &type)) {
        // The text for a special file type goes first; for other causes it is empty and the error
        // code is put into words instead.
        std::string cause = kovanta::NotAFileToWriteText(type);
        if (cause.empty()) cause = kovanta::AlbumFileErrorText(denied, limits_);
        ReportSaveLoadException(path, cause, TRUE);
        watchThumbFolderAgain();
        return FALSE;
    }
    // Another program may have replaced, changed or removed the file since it was opened or last
    // saved. Any answer but yes gives up the save with the file untouched.
    if (!IsHeldFileUnchanged(path)) {
        const std::string question = kovanta::StrFormat(
            "\"%s\" %s", kovanta::DisplayName(path).c_str(),
            kovanta::AlbumString(IDS_ALBUM_REPLACED).c_str());
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
            watchThumbFolderAgain();
            return FALSE;
        }
    }
    if (!MayReplaceIncompleteFile(path)) {
        watchThumbFolderAgain();
        return FALSE;
    }
    services.AddToRecentFileList(path);
    std::string bytes;
    std::string tooLarge;
    // Only the limit error is caught here, and it is reported after the pause has ended. Other
    // exceptions pass on to the caller.
    try {
        const AlbumStorePause pause(*this);
        bytes = StoreAlbum();
    } catch (const kovanta::AlbumLimitError& error) {
        tooLarge = error.what();
    }

    // The new version replaces the file by rename; the held file is the old version until then.
    BOOL result = FALSE;
    // Declared outside the chain below because its error text, refused link and written identity
    // are needed after the commit.
    kovanta::AtomicFile file;
    // The steps stop at the first failure, and the base class is told of the save only after
    // Commit has succeeded. A failed save therefore returns FALSE and keeps the old held file.
    if (!tooLarge.empty()) {
        ReportSaveLoadException(path, tooLarge, TRUE);
    } else if (!file.Begin(path) || !file.Write(bytes) || !file.Commit()) {
        const std::string cause =
            file.RefusedLink().empty()
                ? file.ErrorText()
                : kovanta::StrFormat(kovanta::AlbumString(IDS_ALBUM_FOREIGN_LINK).c_str(),
                                     kovanta::DisplayName(file.RefusedLink()).c_str());
        ReportSaveLoadException(path, cause, TRUE);
    } else {
        result = CDocument::OnSaveDocument(pathText);
        // The held descriptor still refers to the replaced file; this closes it and remembers the
        // version just written, so the next save does not take our own change for a foreign one.
        HoldFile(path, file.WrittenIdentity());
        // The file now holds the album as it is in memory, so there is no unread rest left to ask
        // about.
        if (path == incompletePath_) incompletePath_.clear();
    }
    watchThumbFolderAgain();
    UpdateAllViews(nullptr, CAlbumHint::NO_HINT);
    return result;
}

void CAlbumDoc::OnCloseDocument() {
    // The layouts are freed with the album; DoCreatePage makes and loads a new list when one is
    // needed.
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
    // The sender is the view that UpdateAllViews leaves out; nullptr reaches all of them.
    const CAlbumHint hint(kind, first, second);
    UpdateAllViews(sender, hint.AsLParam());
}

// The document takes over the page, and `index` returns the place it really got. The undo text
// counts from 1, so page 0 is shown as 1. With a sender no hint goes out to any view, so the
// caller has to see to the display. The undo step is not committed here.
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
        // The list is made at the first use and kept for later pages, so the layout file is not
        // loaded again once that has worked.
        if (!layouts_) layouts_ = std::make_unique<CLayoutList>();
        if (!layouts_->IsLoaded()) {
            try {
                layouts_->LoadLayouts();
            } catch (const std::exception& error) {
                const std::string file = CLayoutList::GetDataFilePath(IDS_LAYOUT_FILE);
                kovanta::AlbumMessageBox(kovanta::StrFormat(
                    "%s \"%s\" \n{%s}", kovanta::AlbumString(IDS_LAYOUTS_MISSING).c_str(),
                    kovanta::DisplayName(file).c_str(), error.what()));
                return FALSE;
            }
        }
        std::unique_ptr<IPageChooser> chooser = kovanta::AlbumDialogs().MakePageChooser();
        if (!chooser) return FALSE;
        chooser->SetLayoutList(layouts_.get());
        const BOOL firstPage = GetPageCount() == 0;
        if (chooser->Run(firstPage, paperName_, sender) != IDOK) return FALSE;
        // The first page settles the paper for the whole album; later pages only pass its name to
        // the chooser. After a cancel the paper is unchanged.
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
    // Recorded while the page still exists: DeletePageAt frees it, and `page` must not be used
    // after that.
    undo_.RecordPage(page, XCHG_PAGE_DEL, FALSE);
    undo_.SetUndoText(IDS_UNDO_DELETE_PAGE, index + 1, 0);
    DeletePageAt(index);
    SetModifiedFlag(TRUE);
    SendHint(sender, CAlbumHint::PAGE_DELETED, index, 0);
    // The pages behind the gap moved down one place and take their new numbers here: after
    // deleting page 2, the old page 3 becomes 2.
    RefreshPages(REFRESH_INDEX, 0);
}

void CAlbumDoc::ChangeCell(CView* sender, int page, int cell, const std::string& path,
                           BOOL setFile) {
    CImageItem* item = FindCell(page, cell);
    if (!item) return;
    undo_.RecordCell(item, XCHG_IMAGE_CHG, FALSE);
    undo_.SetUndoText(IDS_UNDO_CELL_CHANGED, cell + 1, page + 1);
    // A text place keeps its contents, and with setFile FALSE so does an image place. The step is
    // recorded in both cases, which lets a caller record first and make its own change afterwards.
    if (setFile && !item->IsTextPlace()) {
        item->SetFilePath(path);
        item->SetText(path);
    }
    SetModifiedFlag(TRUE);
    // Without a sender the views are not told, so callers of the short overload have to refresh
    // them.
    if (sender) SendHint(sender, CAlbumHint::CELL_CHANGED, page, cell);
}

void CAlbumDoc::ChangeCell(int page, int cell, const std::string& path, BOOL setFile) {
    ChangeCell(nullptr, page, cell, path, setFile);
}

void CAlbumDoc::EditCellText(CView* sender, int page, int cell) {
    CImageItem* item = FindCell(page, cell);
    if (!item || item->IsImagePlace()) return;
    std::unique_ptr<ICellTextEditor> editor = kovanta::AlbumDialogs().MakeCellTextEditor();
    if (!editor) return;
    // The editor works on this copy, so a cancel leaves the cell, the undo list and the modified
    // flag as they were.
    CellTextEdit edit;
    edit.align = item->GetTextHAlign();
    item->GetLogFont(edit.font);
    edit.text = item->GetText();
    edit.color = item->GetTextColor();
    if (!editor->Run(edit, sender)) return;
    // Recorded only after the user has confirmed, but before the setters run, so that the step
    // holds the cell as it was.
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
    // Other modes are recorded and applied in the same way but set no undo text of their own.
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
    // Turns by 90 degrees and keeps the angle between -90 and 180: 0 gives 90, 90 gives 180, 180
    // gives -90 and -90 gives 0 again.
    item->SetImageRotation(((r + 180) % 360) - 90);
    SetModifiedFlag(TRUE);
    SendHint(sender, CAlbumHint::CELL_CHANGED, page, cell);
}

BOOL CAlbumDoc::UndoRedo(BOOL undo) {
    // Taken before the step: if the number of pages differs afterwards, the views get the hint
    // that says so.
    const int count = GetPageCount();
    if (undo)
        undo_.Undo();
    else
        undo_.Redo();
    const CUndoBuffer& cursor = undo_.GetStepCursor();
    // Here the cell goes first and the page second, the reverse of the CELL_CHANGED hints.
    SendHint(nullptr,
             GetPageCount() == count ? CAlbumHint::ALBUM_REDRAW : CAlbumHint::ALBUM_REDRAW_COUNT,
             cursor.GetCursorCell(), cursor.GetCursorPage());
    if (GetPageCount() == 0) SetModifiedFlag(FALSE);
    // The step may have put back or taken away images: an editor stepping through the album
    // must see the album as it now is.
    UpdateAlbumList();
    return TRUE;
}

void CAlbumDoc::SetUndoCursor(const CAlbumCursor& cursor) {
    undo_.GetUndoBuffer().SetStepCursor(cursor.GetImageIndex(), cursor.GetPageIndex());
}

// The cursor argument is not used, and the label gets no cell or page number.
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
    ISyncMgr* mgr = kovanta::AlbumAppServices().GetSyncMgr();
    if (!mgr) return;
    try {
        // The list is built afresh and published last; an exception on the way skips Publish.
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
    const HWND mainWindow = kovanta::AlbumAppServices().GetMainWindow();
    {
        // The watcher is paused while folders are added, and the pause ends with this block,
        // before the message below goes out.
        const CFolderWatcher::Pause pause(watcher_);
        for (int p = 0; p < GetPageCount(); ++p) {
            CAlbumPage* page = GetPage(p);
            if (!page) continue;
            for (int c = 0; c < page->GetCellCount(); ++c) {
                CImageItem* cell = page->GetCell(c);
                if (cell && cell->HasImage())
                    watcher_.AddWatch(cell->GetFolder(), FALSE, kAlbumWatchFilter);
            }
        }
        // Without a main window the folders are registered but nothing is started and no message
        // is sent.
        if (mainWindow) watcher_.Start(mainWindow);
    }
    if (mainWindow) ::SendMessage(mainWindow, CFolderWatcher::LinkChangeMessage(), 0, 0);
}

void CAlbumDoc::StopAlbumWatching() {
    watcher_.Stop();
    // Stopped first, then emptied. StartAlbumWatching collects the folders again, so none of them
    // need remembering here.
    const CFolderWatcher::Pause pause(watcher_);
    watcher_.ReleaseAll();
}

void CAlbumDoc::EditImageInEditor(CImageItem* cell) {
    if (!cell || !cell->HasImage()) return;
    std::string path = cell->GetFilePath();
    // The editor gets an absolute path, which can never be read as one of its options: a
    // relative one is taken from the album's folder (an album never saved has none).
    if (path[0] != '/') {
        if (albumPath_.empty()) return;
        // With the album in /a/b, the path ../c/x.jpg becomes /a/c/x.jpg.
        path = kovanta::NormalizePath(
            kovanta::JoinPath(kovanta::PathFolder(albumPath_), path));
    }
    // Only an existing image file of a type we read goes to an editor: the path comes from the
    // album file, and the desktop's default program would open anything it is given.
    if (!kovanta::FileExists(path) || !CExchangeItem(path).HasSupportedExtension()) return;
    kovanta::AlbumAppServices().EditImage(path, "-a");
}

void CAlbumDoc::SetLayoutList(std::unique_ptr<CLayoutList> list) {
    // The document owns the list and frees the one before it. If it is already loaded,
    // DoCreatePage uses it without reading the layout file.
    layouts_ = std::move(list);
}

BOOL CAlbumDoc::PostMessageToViews(UINT message, WPARAM wParam, LPARAM lParam) {
    for (CView* view : m_viewList) {
        // Posted, not sent: this returns before the views have handled the message, so whatever
        // the parameters refer to must live on until then. Views without a window are skipped.
        if (view && view->m_hWnd) view->PostMessage(message, wParam, lParam);
    }
    return TRUE;
}
