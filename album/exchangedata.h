// CExchangeData: the one container through which album data and file lists move: an ordered list
// of CExchangeItem with a cursor. Album, layout and paper files are read and written through it
// in the text form, clipboard records and undo snapshots in the binary record form.
#pragma once

#include "album/albumfile.h"
#include "album/exchangeitem.h"
#include "platform/ui/clipformat.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Format flags.
enum ExchangeFormatFlag : UINT {
    XCHG_FMT_HDROP = 0x1,      // the shell file list
    XCHG_FMT_EXCHANGE = 0x2,   // "CExchangeData~Format"
    XCHG_FMT_PAGE = 0x4,       // "Norvale Lorimet Page"
    XCHG_FMT_IMAGE = 0x8,      // "Norvale Lorimet Image"
    XCHG_FMT_RAW = 0x10,       // raw property file: no item fix-up after a text read
    XCHG_FMT_ANY_EXT = 0x20    // file lists keep files of any extension
};

class COleDataObject;
class COleDataSource;

class CExchangeData {
public:
    // A read ends, keeping what it gathered, when it would make more items than its limit, and
    // WasCutShort() tells so. By default the limit is what one album file may hold, so that the
    // records of anything an album holds read whole, and a hostile file or record cannot make us
    // allocate without bound.
    static constexpr int kMaxReadItems = kovanta::kAlbumFileLimits.maxItems;

    // 0 stands for file list and page format (0x5).
    explicit CExchangeData(UINT flags = 0);
    CExchangeData(const CExchangeData&) = delete;
    CExchangeData& operator=(const CExchangeData&) = delete;
    virtual ~CExchangeData();

    // The numbers the system's own clipboard formats were registered under (0 until then).
    static void SetRegisteredFormats(WORD exchange, WORD page, WORD image);
    // Registers the system's own clipboard formats by name (and "Performed DropEffect" and
    // "Paste Succeeded"), so that every running copy of the programs uses the same numbers.
    static void RegisterFormats();
    static WORD PageFormat();
    static WORD ImageFormat();
    static WORD ExchangeFormat();
    // "CF_HDROP", "CF_NORVALE_PAGE", "CF_NORVALE_IMAGE", "CF_CEXCHNAGEDATA", else empty.
    static std::string FormatTraceName(WORD cf);

    // The process-wide list of extensions (without the dot) that file lists keep.
    static const std::vector<std::string>& SupportedExtensions();
    static void SetSupportedExtensions(std::vector<std::string> extensions);

    UINT GetFlags() const { return flags_; }
    int GetCount() const { return int(items_.size()); }
    int GetReadCount() const { return readCount_; }
    // The number of items after which a read stops (kMaxReadItems until set).
    void SetReadLimit(int maxItems) { readLimit_ = maxItems; }
    // Whether the last read stopped at the read limit with more of the data left.
    BOOL WasCutShort() const { return cutShort_; }
    int GetCursor() const { return cursor_; }

    // Appends a reset item of `kind` (its element looked up; full path and file name the
    // element's name; image index its position) and makes it the current item.
    CExchangeItem& AddItem(UINT kind);
    // Appends a copy of the item's image index, full path, file name and place flags; the new
    // entry's image index becomes its position, which is returned.
    int AppendCopy(const CExchangeItem& item);
    // The item at `index`, or the invalid item.
    CExchangeItem& GetAt(int index);
    CExchangeItem& MoveFirst();
    // Cursor + n, kept within -1 and the count.
    CExchangeItem& MoveBy(int n);
    BOOL IsAtEnd() const { return cursor_ >= GetCount(); }
    // The first item of `kind` (the cursor moves to it), or nullptr (the cursor moves past the
    // end).
    CExchangeItem* FindKind(UINT kind);
    // Every item whose full path equals `path` gets its position as image index; returns the
    // last of them, or nullptr.
    CExchangeItem* FindByPath(std::string_view path);
    BOOL IsInvalid(const CExchangeItem& item) const { return &item == &invalid_; }
    // Removes the item at `index` (nothing outside the list); the cursor stays on its item, or
    // within -1 and the count.
    void RemoveAt(int index);
    void Clear();

    void SetFormat(WORD cf) { format_ = cf; }
    WORD GetFormat() const { return format_; }
    DWORD GetDropEffect() const { return dropEffect_; }
    void SetDropEffect(DWORD effect) { dropEffect_ = effect; }
    void SetReverseOrder(BOOL reverse) { reverse_ = reverse; }
    // Whether the last shell transfer of the list was cut short.
    BOOL GetAborted() const { return aborted_; }
    void SetAborted(BOOL aborted) { aborted_ = aborted; }
    // An existing folder becomes the target folder; returns the target folder.
    const std::string& SetTargetFolder(std::string_view path);
    const std::string& GetTargetFolder() const { return targetFolder_; }

    // The text form: declaration, every item (reverse order when set), closing lines.
    std::string WriteText() const;
    // Clears the list and reads the text form; then fixes the items up unless flag 0x10.
    void ReadText(std::string_view bytes);
    // The binary record form: "{SAF}", every item, two end records, "{EOF}".
    std::string WriteRecords() const;
    // Clears the list and reads the binary record form, then fixes the items up.
    void ReadRecords(std::string_view bytes);

    // Reads a file in the text or binary record form; throws std::system_error when the file
    // cannot be read.
    void LoadFile(const std::string& path, BOOL textForm);
    // Sets the Format property of the first Album item to the current format's trace name, then
    // replaces the file as a whole. False (and nothing written) when it cannot be written.
    bool SaveFile(const std::string& path, BOOL textForm);
    // The binary record form as a memory block of exactly its size, owned by the caller.
    std::string SaveToGlobal() const;
    // Reads the binary record form from a block that stays the caller's.
    void LoadFromGlobal(std::string_view block);

    // ---- Clipboard and drag and drop ------------------------------------------------------
    // Offers on `source` every format whose flag is set: cells, pages, files, marker.
    void CacheFormats(COleDataSource& source);
    // Offers the list in format `cf` (0: the current format) on `source` (null: the container's
    // own data source): cells and pages as records, files as a file list, the marker without
    // data.
    void CacheFormat(COleDataSource* source, WORD cf = 0);
    // Puts the list on the clipboard with `effect` as its preferred drop effect (which becomes
    // the container's). Passes on what the clipboard throws.
    void CopyToClipboard(DWORD effect);
    // Drags the list (copy, move and link allowed); a `point` other than (0, 0) is the screen
    // point the drag must leave by more than 10 pixels before it begins. Answers the effect the
    // drop target chose.
    DROPEFFECT DragItems(POINT point);
    // Reads the list from `dataObject` (null: the clipboard), trying cells, pages, marker and
    // files as the flags allow; answers the format that yielded items, 0 when none did. Reading
    // completes nothing: a cut stays on the clipboard until CompleteCut.
    WORD Paste(COleDataObject* dataObject);
    // Called by a paste target once it has carried out a paste from the clipboard: when the
    // clipboard holds a cut, the cut is complete and leaves the clipboard. A failed paste does
    // not call it, so the user can paste the cut again.
    static void CompleteCut();
    // Clears the list and reads the current format from `dataObject` (null: the clipboard).
    void ReadFormat(COleDataObject* dataObject);
    // The clipboard's preferred drop effect becomes the container's, when there is one;
    // answers the container's drop effect.
    DWORD GetPreferredEffect();
    // The clipboard's preferred drop effect, copy when it holds none.
    static DWORD GetClipboardEffect();
    // The file-list block: a 20-byte header, the path of every Image item whose file exists,
    // each ended by a zero byte, and a closing zero byte. The read count becomes the number of
    // paths and the target folder is cleared.
    std::string WriteHDrop();
    // Clears the list and reads a file-list block (8- or 16-bit names): an existing folder among
    // the names becomes the target folder; names with a supported extension (any name with flag
    // 0x20) become Image items.
    void ReadHDrop(std::string_view block);
    // The file list kept by the container until the next transfer: its paths each ended by a
    // zero byte and the whole by one more, as the shell's file operation takes them; null when
    // the list holds no existing file.
    const char* MakeHDropBlock();
    // The 20-byte header of the last file list read or written.
    const std::string& GetHDropHeader() const { return hdropHeader_; }
    // The container's own data source (made at first use).
    COleDataSource& GetDataSource();

    // Diagnostic listing, one line per item.
    std::string trace(std::string_view label) const;

    // Whether `path` names an album file: ".abm" in the name, and a declaration and "<Album>"
    // within the file's first 83 bytes.
    static BOOL IsAlbumFile(const std::string& path);

protected:
    // A hook for derived containers; does nothing here.
    virtual void OnHook(int) {}

private:
    void BeginRead();
    // False when the item limit ends the read.
    bool AddReadProperty(const CXProp& prop);
    void FixUpItems();

    CExchangeItem invalid_;
    UINT flags_;
    int cursor_ = 0;
    std::string hdropBlock_;
    std::vector<std::unique_ptr<CExchangeItem>> items_;
    std::unique_ptr<COleDataSource> dataSource_;
    WORD format_ = CF_HDROP;
    std::string hdropHeader_;
    DWORD dropEffect_ = 1;
    int readCount_ = 0;
    int readLimit_ = kMaxReadItems;
    BOOL cutShort_ = FALSE;
    BOOL aborted_ = FALSE;
    std::string targetFolder_;
    BOOL reverse_ = FALSE;
};
