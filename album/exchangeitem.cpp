/*
 * Holds one entry of an exchange list: a path kept in step with its folder and name parts, plus
 * indices and flags that can be filled from the entry's property set. Reading code attaches the
 * properties first and then calls LoadFromProps to carry them into the fields. The remaining
 * methods test the name's extension or ask the file system about the path.
 */
#include "album/exchangeitem.h"

#include "album/exchangedata.h"
#include "platform/core/files.h"
#include "platform/core/utf8.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CExchangeItem::CExchangeItem(UINT kind) {
    // Has to come first, since Reset sets the kind back to 0. It leaves path, folder, name and
    // element alone.
    Reset();
    element_ = CXProp(kind);
    path_ = element_.GetName();
    name_ = element_.GetName();
    kind_ = kind;
    props_.SetKind(kind);
}

CExchangeItem::CExchangeItem(std::string_view path) {
    Reset();
    SetPath(path);
}

void CExchangeItem::Reset() {
    kind_ = 0;
    imageIndex_ = -1;
    pageIndex_ = -1;
    uniqueId_ = 0;
    placeFlags_ = 0;
    props_.RemoveAll();
    props_.SetKind(0);
    format_ = 0;
    changeKind_ = 0;
}

// "/a/b/c.jpg" splits into folder "/a/b/" and name "c.jpg". The folder keeps its slash so that
// SetName can join the two directly; a path ending in a slash gives an empty name.
void CExchangeItem::SetPath(std::string_view path) {
    path_ = path;
    std::size_t slash = path_.rfind('/');
    if (slash == std::string::npos) {
        folder_.clear();
        name_ = path_;
    } else {
        folder_ = path_.substr(0, slash + 1);
        name_ = path_.substr(slash + 1);
    }
}

void CExchangeItem::SetName(std::string_view name) {
    if (name.empty()) return;
    name_ = name;
    path_ = folder_ + name_;
}

const char* CExchangeItem::ChangeKindName(UINT kind) {
    switch (kind) {
        case XCHG_PAGE_INS: return "PAGE_INS";
        case XCHG_PAGE_DEL: return "PAGE_DEL";
        case XCHG_PAGE_CHG: return "PAGE_CHG";
        case XCHG_IMAGE_CHG: return "IMAGE_Chg";
        case XCHG_IMAGE_INS: return "IMAGE_INS";
        case XCHG_IMAGE_DEL: return "IMAGE_DEL";
        default: return "NONE";
    }
}

// Properties that are absent leave their fields unchanged. The triple holds unique id, image index
// and page index in that order, so (12, 3, 0) means id 12, image 3, page 0.
void CExchangeItem::LoadFromProps() {
    try {
        if (const CXProp* auid = props_.Find(XPID_AUID)) {
            INT a, b, c;
            auid->GetTriple(a, b, c);
            uniqueId_ = UINT(a);
            imageIndex_ = b;
            pageIndex_ = c;
        }
        if (const CXProp* state = props_.Find(XPID_STATE)) placeFlags_ = state->GetUInt();
        if (kind_ == XPID_IMAGE) {
            if (const CXProp* path = props_.Find(XPID_FILEPATH)) SetPath(path->GetStr());
        }
        if (const CXProp* opid = props_.Find(XPID_OPID)) changeKind_ = UINT(opid->GetInt());
    } catch (const CXProp::CXPropErr&) {
        // A mistyped property ends this item's fix-up; what was taken so far stays.
    }
}

BOOL CExchangeItem::HasSupportedExtension() const {
    std::size_t dot = name_.rfind('.');
    if (dot == std::string::npos) return FALSE;
    // Takes what follows the last dot, so "a.b.JPG" is tested as "JPG" and matches "jpg".
    std::string_view ext = std::string_view(name_).substr(dot + 1);
    for (const std::string& supported : CExchangeData::SupportedExtensions()) {
        if (kovanta::AsciiEqualNoCase(ext, supported)) return TRUE;
    }
    return FALSE;
}

// Folders count as existing too, and a symbolic link counts only if its target exists.
BOOL CExchangeItem::Exists() const {
    struct stat st;
    return !path_.empty() && ::stat(path_.c_str(), &st) == 0;
}

BOOL CExchangeItem::CanOpenExclusive() const {
    const int fd = kovanta::OpenRegularFile(path_);
    if (fd < 0) return FALSE;
    // LOCK_NB makes a held lock fail at once instead of waiting. Closing the descriptor drops the
    // lock, so the answer describes only that moment.
    BOOL free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}
