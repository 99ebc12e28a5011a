// CExchangeItem: one element of an exchange list (a group element with its properties) together
// with the identity of a file (full path, file name, folder) and the indexes that tie it to a
// page or a cell.
#pragma once

#include "album/xprop.h"
#include "album/xpropset.h"

#include <string>
#include <string_view>

// Undo operations carried by a record's OPID.
enum ExchangeChangeKind : UINT {
    XCHG_NONE = 0,
    XCHG_PAGE_INS = 1,
    XCHG_PAGE_DEL = 2,
    XCHG_PAGE_CHG = 3,
    XCHG_IMAGE_CHG = 4,
    XCHG_IMAGE_INS = 6,
    XCHG_IMAGE_DEL = 7
};

class CExchangeItem {
public:
    CExchangeItem() { Reset(); }
    // An element item: the element `kind` looked up in the active vocabulary; full path and file
    // name are the element's name.
    explicit CExchangeItem(UINT kind);
    // A file item.
    explicit CExchangeItem(std::string_view path);
    CExchangeItem(const CExchangeItem&) = default;
    CExchangeItem& operator=(const CExchangeItem&) = default;
    virtual ~CExchangeItem() = default;

    // Kind 0, no indexes, no unique id, no place flags, no properties, source format 0, no
    // change kind.
    void Reset();

    // Full path = `path`; file name and folder split at its last "/" (no "/": no folder).
    void SetPath(std::string_view path);
    // A non-empty `name` becomes the file name, and the full path the folder with that name.
    void SetName(std::string_view name);
    const std::string& GetPath() const { return path_; }
    const std::string& GetName() const { return name_; }
    const std::string& GetFolder() const { return folder_; }

    UINT GetKind() const { return kind_; }
    void SetKind(UINT kind) { kind_ = kind; }
    BOOL IsKind(UINT kind) const { return kind_ == kind; }
    BOOL IsKindOtherThan(UINT kind) const { return kind_ != kind; }
    int GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }
    int GetPageIndex() const { return pageIndex_; }
    void SetPageIndex(int index) { pageIndex_ = index; }
    UINT GetUniqueId() const { return uniqueId_; }
    void SetUniqueId(UINT id) { uniqueId_ = id; }
    UINT GetPlaceFlags() const { return placeFlags_; }
    void SetPlaceFlags(UINT flags) { placeFlags_ = flags; }
    WORD GetFormat() const { return format_; }
    void SetFormat(WORD cf) { format_ = cf; }
    UINT GetChangeKind() const { return changeKind_; }
    void SetChangeKind(UINT kind) { changeKind_ = kind; }
    // "PAGE_INS", ..., "NONE" for any other value.
    static const char* ChangeKindName(UINT kind);

    // A text place: of the two place bits exactly the text bit (0x800) is set.
    BOOL IsTextPlace() const { return (placeFlags_ & 0xC00) == 0x800; }
    UINT HasTextBit() const { return placeFlags_ & 0x800; }

    CXProp& GetProp(UINT id) { return props_.GetProp(id); }
    CXPropSet& GetProps() { return props_; }
    const CXPropSet& GetProps() const { return props_; }
    CXProp& GetElement() { return element_; }
    const CXProp& GetElement() const { return element_; }

    // The fix-up after a read: unique id and indexes from AUID, place flags from State, the path
    // of an Image from FilePath, the change kind from OPID. A property of the wrong type ends
    // the fix-up of this item silently.
    void LoadFromProps();

    // The file name's extension (after its last ".") is in the supported-extension list.
    BOOL HasSupportedExtension() const;
    // The file system reports a status for the full path (file or folder).
    BOOL Exists() const;
    // The file opens for reading and no other holder of a lock has it open.
    BOOL CanOpenExclusive() const;

private:
    UINT kind_;
    int imageIndex_;
    int pageIndex_;
    UINT uniqueId_;
    std::string path_;
    std::string name_;
    std::string folder_;
    UINT placeFlags_;
    CXPropSet props_;
    CXProp element_;
    WORD format_;
    UINT changeKind_;
};
