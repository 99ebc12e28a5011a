// CExchangeData: the one container through which album data and file lists move: an ordered list
// of CExchangeItem with a cursor. Album, layout and paper files are read and written through it
// in the text form, clipboard records and undo snapshots in the binary record form.
#pragma once

#include "album/exchangeitem.h"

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

class CExchangeData {
public:
    // A read ends, keeping what it gathered, when it would make more items than this: far more
    // than any album holds, and a bound on what a hostile file or record can make us allocate.
    static constexpr int kMaxReadItems = 100000;
    // The clipboard format number of the shell file list.
    static constexpr WORD kFormatHDrop = 15;

    // 0 stands for file list and page format (0x5).
    explicit CExchangeData(UINT flags = 0);
    CExchangeData(const CExchangeData&) = delete;
    CExchangeData& operator=(const CExchangeData&) = delete;
    virtual ~CExchangeData();

    // The numbers the system's own clipboard formats were registered under (0 until then).
    static void SetRegisteredFormats(WORD exchange, WORD page, WORD image);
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
    void Clear();

    void SetFormat(WORD cf) { format_ = cf; }
    WORD GetFormat() const { return format_; }
    DWORD GetDropEffect() const { return dropEffect_; }
    void SetDropEffect(DWORD effect) { dropEffect_ = effect; }
    void SetReverseOrder(BOOL reverse) { reverse_ = reverse; }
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
    std::vector<std::unique_ptr<CExchangeItem>> items_;
    WORD format_ = kFormatHDrop;
    DWORD dropEffect_ = 1;
    int readCount_ = 0;
    BOOL aborted_ = FALSE;
    std::string targetFolder_;
    BOOL reverse_ = FALSE;
};
