// CAlbumDoc: the one album document of the album composer. It owns the open album (the ordered
// pages, the album's paper, the undo manager, the folder watcher and the page layouts), creates,
// opens and saves album files, holds the open album's file with a shared advisory lock that our
// programs honour, and carries every editing operation the views call, each recorded for undo
// and announced to the views with a CAlbumHint.
#pragma once

#include "album/albumfile.h"
#include "album/albumhint.h"
#include "album/folderwatcher.h"
#include "album/pageowner.h"
#include "album/undomanager.h"
#include "platform/core/files.h"
#include "platform/core/wintypes.h"
#include "platform/gdi/printsettings.h"
#include "platform/ui/document.h"


#include <memory>
#include <string>
#include <vector>

class CAlbumPage;
class CImageItem;
class CLayoutList;
class CView;
class CAlbumCursor;
class CDC;
struct PRINTDLG;

// The album's pages in order; owns them.
class CPageList {
public:
    CPageList() = default;
    virtual ~CPageList() = default;
    CPageList(const CPageList&) = delete;
    CPageList& operator=(const CPageList&) = delete;

    int GetCount() const { return int(pages_.size()); }
    // The page at `i`; nullptr out of range.
    CAlbumPage* GetAt(int i) const;
    void InsertAt(int i, CAlbumPage* page);
    // Takes slot i out without deleting its page.
    CAlbumPage* RemoveAt(int i);
    void Swap(CPageList& other) { pages_.swap(other.pages_); }

private:
    std::vector<std::unique_ptr<CAlbumPage>> pages_;
};

class CAlbumDoc : public CDocument, public IPageOwner {
    DECLARE_DYNCREATE(CAlbumDoc)
public:
    CAlbumDoc();
    ~CAlbumDoc() override;

    // ---- page list ----
    int GetPageCount() const { return pages_.GetCount(); }
    CAlbumPage* GetPage(int i) const { return pages_.GetAt(i); }
    int InsertPageAt(int i, CAlbumPage* page);
    void RemovePageAt(int i);
    void DeletePageAt(int i);
    void ClearAlbum();
    // What RefreshPages renews on each page from `from` on; no flags renew the indexes.
    enum RefreshFlags : UINT {
        REFRESH_INDEX = 1,        // the page's index in the album
        REFRESH_PLACE_COUNT = 2,  // its count of places, from its cells
        REFRESH_HIT_FLAGS = 4,    // clears its hit-test flags
        REFRESH_REDRAW = 8,       // marks it to be drawn again
    };
    void RefreshPages(UINT flags, int from);
    int GetFirstSelectedPage() const;
    BOOL HasSelectedPage() const { return GetFirstSelectedPage() != -1; }
    std::string FormatPageList(DWORD mask) const;

    // ---- paper ----
    void GetPaperSize(double& width, double& height) const override;
    std::string GetAlbumTitle() const override { return GetTitle().GetString(); }
    void SetPaperSize(double width, double height);
    const std::string& GetPaperName() const { return paperName_; }
    void SetPaperName(const std::string& name) { paperName_ = name; }
    WORD GetPrinterPaperCode() const { return printerPaperCode_; }
    void SetPrinterPaperCode(WORD code) { printerPaperCode_ = code; }
    const std::string& GetAlbumPath() const { return albumPath_; }

    // ---- printing (albumdocprint.cpp) ----
    // The pages PrintPages prints.
    enum PrintMode : int { PRINT_ALL = 0, PRINT_RANGE = 1, PRINT_SELECTION = 2 };
    // The print dialog on the album's own paper, then the job; afterwards the user is told
    // which images could not be printed.
    void PrintAlbum();
    // Prints one job on the printer DC: every page, the range of the dialog or the pages that
    // are selected or hold a selected cell, once per copy. The paths of the images that could
    // not be printed go to `unprinted` (each once). FALSE when the printer refused the job or a
    // page; the job is then dropped.
    BOOL PrintPages(CDC* dc, PRINTDLG* pd, int mode, std::vector<std::string>* unprinted = nullptr);
    // Print settings on the album's paper: the paper's printer code, or its exact size when it
    // has none; the default printer, upright, one copy. Remembers the code as the album's
    // printer paper code.
    kovanta::PrintSettings AlbumPrintSettings();

    // ---- lifecycle ----
    BOOL IsModified() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR path) override;
    BOOL OnSaveDocument(LPCSTR path) override;
    void OnCloseDocument() override;
    // Tells the user that the album at `path` could not be saved or opened, and why.
    void ReportSaveLoadException(const std::string& path, const std::string& cause, BOOL saving);
    // The album file's bytes of the current album; throws kovanta::AlbumLimitError when the
    // reader would refuse them.
    std::string StoreAlbum() const;
    // The folder of the diagnostic dumps of the undo records, taken from the application when
    // a new album starts.
    const std::string& GetDumpFolder() const { return dumpFolder_; }
    // What a read found besides the pages.
    struct LoadReport {
        // False when the file ends early: what it held up to there was read.
        bool complete = true;
        // Cells whose image file name is not valid UTF-8 (read without it).
        int unusableFileNames = 0;
    };
    // Reads album bytes into `pages` and the paper fields; throws on a file that is no album and
    // kovanta::AlbumLimitError on one with more items than the limits allow.
    LoadReport LoadAlbum(const std::string& bytes, CPageList& pages);
    // The limits of the files this document reads and writes (kovanta::kAlbumFileLimits unless
    // set; tests reach them with small albums).
    void SetFileLimits(const kovanta::AlbumFileLimits& limits) { limits_ = limits; }
    // Whether the file of the open album is held (and locked) now.
    BOOL IsHoldingFile() const { return heldFd_ >= 0; }

    // ---- editing ----
    void InsertPage(CView* sender, int& index, CAlbumPage* page);
    BOOL DoCreatePage(CView* sender, int& index);
    void DeletePage(CView* sender, int index);
    void ChangeCell(CView* sender, int page, int cell, const std::string& path, BOOL setFile);
    void ChangeCell(int page, int cell, const std::string& path, BOOL setFile) override;
    void EditCellText(CView* sender, int page, int cell);
    void SetCellSizing(CView* sender, int page, int cell, int mode);
    void RotateCellImage(CView* sender, int page, int cell);
    BOOL Undo() { return UndoRedo(TRUE); }
    BOOL Redo() { return UndoRedo(FALSE); }
    BOOL UndoRedo(BOOL undo);
    void SetUndoCursor(const CAlbumCursor& cursor);
    void CommitUndo(UINT labelId, const CAlbumCursor* cursor = nullptr);
    CUndoManager& GetUndoManager() { return undo_; }

    // ---- services ----
    void UpdateAlbumList();
    void StartAlbumWatching();
    void StopAlbumWatching();
    CFolderWatcher& GetFolderWatcher() { return watcher_; }
    void EditImageInEditor(CImageItem* cell);
    BOOL PostMessageToViews(UINT message, WPARAM wParam, LPARAM lParam);
    CLayoutList* GetLayoutList() const { return layouts_.get(); }
    // Gives the document a layout list read elsewhere; otherwise the layout file is read when
    // the first page is created.
    void SetLayoutList(std::unique_ptr<CLayoutList> list);

protected:
    void OnEditUndo() { Undo(); }
    void OnEditRedo() { Redo(); }
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditRedo(CCmdUI* ui);
    void OnFilePrint() { PrintAlbum(); }
    DECLARE_MESSAGE_MAP()

private:
    CImageItem* FindCell(int page, int cell) const;
    void SendHint(CView* sender, INT kind, INT first, INT second);
    void CloseHeldFile();
    // Remembers `version`, the identity of the album file as it was read or written, and holds
    // the file open under a shared lock when it is still that version and the lock is had.
    void HoldFile(const std::string& path, const kovanta::FileIdentity& version);
    // Whether `path` still names the file this document last read or wrote; a path it did not
    // read or write is new to it. When the check itself fails the file counts as changed.
    bool IsHeldFileUnchanged(const std::string& path) const;
    void ReadRememberedPaper();
    void WriteRememberedPaper() const;

    // Tells the user what an open that succeeded could not read.
    void ReportLoadGaps(const std::string& path, const LoadReport& report);
    // Asks before a save replaces an album file that was read incomplete; FALSE when it may not.
    BOOL MayReplaceIncompleteFile(const std::string& path);

    kovanta::AlbumFileLimits limits_ = kovanta::kAlbumFileLimits;
    // The album file that was opened incomplete and not yet saved over.
    std::string incompletePath_;
    int heldFd_ = -1;
    kovanta::FileIdentity heldIdentity_;
    std::string heldPath_;
    CPageList pages_;
    double paperWidth_ = 8.5;
    double paperHeight_ = 11.0;
    std::string paperName_ = "Letter";
    WORD printerPaperCode_ = 1;
    CFolderWatcher watcher_;
    std::string albumPath_;
    std::string dumpFolder_;
    CUndoManager undo_;
    std::unique_ptr<CLayoutList> layouts_;
};
