/*
 * Keeps an ordered list of items with a cursor and converts it to and from a text form and a
 * binary record form. Both readers clear the list and then feed one property at a time to a shared
 * step, which starts an item at each group property and attaches the others to the newest item.
 * Once the input ends, a fix-up pass copies the properties into the items' fields, except for raw
 * text reads. Clipboard format numbers and the list of supported extensions are shared by the
 * whole process.
 */
#include "album/exchangedata.h"

#include "album/albumstrings.h"
#include "album/proptext.h"
#include "album/textform.h"
#include "platform/core/atomicfile.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/trace.h"
#include "platform/core/utf8.h"
#include "platform/ui/oledatasource.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace {

WORD g_cfExchange = 0;
WORD g_cfPage = 0;
WORD g_cfImage = 0;

std::vector<std::string> g_extensions;
bool g_extensionsInstalled = false;

const char kRecordsBegin[] = "{SAF}";
const char kRecordsEnd[] = "{EOF}";

void WriteShortString(kovanta::ByteWriter& out, const char (&text)[6]) {
    out.WriteU8(5);
    out.WriteBytes(text, 5);
}

}  // namespace

// Zero becomes 0x5, that is XCHG_FMT_HDROP (0x1) plus XCHG_FMT_PAGE (0x4). The first container
// built also fills in the default extensions, unless SetSupportedExtensions ran earlier; even an
// empty list set there is kept.
CExchangeData::CExchangeData(UINT flags) : flags_(flags == 0 ? 0x5 : flags) {
    if (!g_extensionsInstalled) {
        g_extensions = {"jpg", "jpeg", "tif", "tiff", "bmp", "png", "pcx",
                        "psd", "dcx", "fpx",  "wmf", "emf",  "cmp"};
        g_extensionsInstalled = true;
    }
    invalid_.SetName("<<Invalid Item>>");
}

CExchangeData::~CExchangeData() = default;

void CExchangeData::SetRegisteredFormats(WORD exchange, WORD page, WORD image) {
    g_cfExchange = exchange;
    g_cfPage = page;
    g_cfImage = image;
}

WORD CExchangeData::PageFormat() { return g_cfPage; }
WORD CExchangeData::ImageFormat() { return g_cfImage; }
WORD CExchangeData::ExchangeFormat() { return g_cfExchange; }

std::string CExchangeData::FormatTraceName(WORD cf) {
    if (cf == CF_HDROP) return "CF_HDROP";
    // Must come before the comparisons below: unregistered formats are still 0, so a cf of 0 would
    // otherwise match the page format. SaveFile stores these names in the Album item, so their
    // spelling becomes part of saved data.
    if (cf == 0) return std::string();
    if (cf == g_cfPage) return "CF_NORVALE_PAGE";
    if (cf == g_cfImage) return "CF_NORVALE_IMAGE";
    if (cf == g_cfExchange) return "CF_CEXCHNAGEDATA";
    return std::string();
}

const std::vector<std::string>& CExchangeData::SupportedExtensions() { return g_extensions; }

void CExchangeData::SetSupportedExtensions(std::vector<std::string> extensions) {
    g_extensions = std::move(extensions);
    g_extensionsInstalled = true;
}

CExchangeItem& CExchangeData::AddItem(UINT kind) {
    items_.push_back(std::make_unique<CExchangeItem>(kind));
    CExchangeItem& item = *items_.back();
    cursor_ = GetCount() - 1;
    item.SetImageIndex(cursor_);
    return item;
}

// Carries over only the path, name and place flags; the properties and page index are not copied,
// and the cursor does not move. SetPath has to run before SetName, because SetName rebuilds the
// path from the folder that SetPath found.
int CExchangeData::AppendCopy(const CExchangeItem& source) {
    auto item = std::make_unique<CExchangeItem>();
    item->SetPath(source.GetPath());
    item->SetName(source.GetName());
    item->SetPlaceFlags(source.GetPlaceFlags());
    int position = GetCount();
    item->SetImageIndex(position);
    items_.push_back(std::move(item));
    return position;
}

// Items are held by pointer, so a reference stays valid while the list grows, until that item is
// removed or the list is cleared. Every index out of range gives the same invalid_ object, which
// IsInvalid recognises by address; anything written to it remains there.
CExchangeItem& CExchangeData::GetAt(int index) {
    if (index < 0 || index >= GetCount()) return invalid_;
    return *items_[std::size_t(index)];
}

CExchangeItem& CExchangeData::MoveFirst() {
    cursor_ = 0;
    return GetAt(cursor_);
}

CExchangeItem& CExchangeData::MoveBy(int n) {
    // The sum is made in 64 bits so that a large n cannot overflow. With 3 items, cursor 2 and n =
    // 5, the sum 7 is held to 3, and GetAt then answers the invalid item.
    std::int64_t moved = std::int64_t(cursor_) + n;
    cursor_ = int(std::clamp<std::int64_t>(moved, -1, GetCount()));
    return GetAt(cursor_);
}

CExchangeItem* CExchangeData::FindKind(UINT kind) {
    for (int i = 0; i < GetCount(); ++i) {
        if (items_[std::size_t(i)]->IsKind(kind)) {
            cursor_ = i;
            return items_[std::size_t(i)].get();
        }
    }
    // Leaves the cursor at the end, so IsAtEnd is true after a failed search.
    cursor_ = GetCount();
    return nullptr;
}

// The comparison is exact, including case. The scan goes on after a match because each matching
// item has its image index renewed; the cursor stays put.
CExchangeItem* CExchangeData::FindByPath(std::string_view path) {
    CExchangeItem* last = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CExchangeItem& item = *items_[std::size_t(i)];
        if (item.GetPath() == path) {
            item.SetImageIndex(i);
            last = &item;
        }
    }
    return last;
}

void CExchangeData::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return;
    items_.erase(items_.begin() + index);
    // With the cursor on 3, removing item 1 gives 2, which is the same item. Removing the current
    // item leaves the number alone, so the cursor is then on the following item, or at the end if
    // there is none.
    if (index < cursor_) --cursor_;
    cursor_ = std::min(cursor_, GetCount());
}

void CExchangeData::Clear() {
    items_.clear();
    cursor_ = 0;
    readCount_ = 0;
    cutShort_ = FALSE;
}

const std::string& CExchangeData::SetTargetFolder(std::string_view path) {
    std::string folder(path);
    if (!folder.empty() && kovanta::FolderExists(folder)) targetFolder_ = folder;
    return targetFolder_;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

bool CExchangeData::AddReadProperty(const CXProp& prop) {
    if (prop.IsGroup()) {
        // The test comes before the item is added: with a limit of 2, the third group property
        // sets cutShort_ and ends the read, while input with exactly 2 items is not marked as cut
        // short.
        if (GetCount() >= readLimit_) {
            cutShort_ = TRUE;
            return false;
        }
        AddItem(prop.GetId()).SetFormat(format_);
        // Other properties belong to the last item begun; those that arrive before the first group
        // are dropped.
        ++readCount_;
    } else if (!items_.empty()) {
        items_.back()->GetProps().SetAt(prop);
    }
    return true;
}

// Runs after the whole read because an item's properties follow its group property, so a new item
// is still empty when it is added.
void CExchangeData::FixUpItems() {
    for (auto& item : items_) item->LoadFromProps();
}

std::string CExchangeData::WriteText() const {
    kovanta::PropTextWriter writer;
    auto writeItem = [&writer](const CExchangeItem& item) {
        CXProp element = item.GetElement();
        element.Lookup(FALSE);
        element.WriteText(writer);
        item.GetProps().WriteTextOrdered(writer);
    };
    // Only the text form honours the reverse flag; WriteRecords keeps list order.
    if (reverse_) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) writeItem(**it);
    } else {
        for (const auto& item : items_) writeItem(*item);
    }
    CXProp::CloseAllGroups(writer);
    return kovanta::EncodeTextFile(writer.Body());
}

void CExchangeData::ReadText(std::string_view bytes) {
    Clear();
    kovanta::PropTextReader reader(bytes);
    CXProp prop;
    while (prop.ReadText(reader) && AddReadProperty(prop)) {
    }
    if (!(flags_ & XCHG_FMT_RAW)) FixUpItems();
}

std::string CExchangeData::WriteRecords() const {
    kovanta::ByteWriter out;
    WriteShortString(out, kRecordsBegin);
    for (const auto& item : items_) {
        CXProp element = item->GetElement();
        element.Lookup(FALSE);
        element.WriteBinary(out);
        item->GetProps().WriteBinary(out);
    }
    // ReadRecords stops at the first end record and does not look at what follows it.
    CXProp end(XPID_EOF);
    end.SetInt(0);
    end.WriteBinary(out);
    end.WriteBinary(out);
    WriteShortString(out, kRecordsEnd);
    return out.Take();
}

void CExchangeData::ReadRecords(std::string_view bytes) {
    Clear();
    kovanta::ByteReader in(bytes);
    CXProp prop;
    while (prop.ReadBinary(in)) {
        if (prop.GetId() == XPID_EOF) break;
        // Records without a value are skipped and do not end the read.
        if (prop.IsSet() && !AddReadProperty(prop)) break;
    }
    FixUpItems();
}

void CExchangeData::LoadFile(const std::string& path, BOOL textForm) {
    std::string bytes;
    // The list is cleared only inside the two readers, so when this throws the former items are
    // still there.
    if (!kovanta::ReadWholeFile(path, bytes))
        throw std::system_error(errno, std::generic_category(), path);
    if (textForm) {
        ReadText(bytes);
    } else {
        ReadRecords(bytes);
    }
}

bool CExchangeData::SaveFile(const std::string& path, BOOL textForm) {
    // The format name must be set before the list is turned into bytes below. Only the first Album
    // item gets it, and it keeps the new value even if the write fails.
    for (auto& item : items_) {
        if (item->IsKind(XPID_ALBUM)) {
            item->GetProp(XPID_FORMAT).SetStr(FormatTraceName(format_));
            break;
        }
    }
    return kovanta::WriteFileAtomically(path, textForm ? WriteText() : WriteRecords()) == 0;
}

std::string CExchangeData::SaveToGlobal() const { return WriteRecords(); }

void CExchangeData::LoadFromGlobal(std::string_view block) { ReadRecords(block); }

std::string CExchangeData::trace(std::string_view label) const {
    std::string out = kovanta::StrFormat("======== CExchangeData::trace[%s] ===========\n",
                                         std::string(label).c_str());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const CExchangeItem& item = *items_[i];
        kovanta::StrAppendFormat(out, "[%d] %s ", int(i), item.GetElement().GetName().c_str());
        if (item.IsKind(XPID_IMAGE)) {
            kovanta::StrAppendFormat(out, "{pg%d,im%d, %s} : %s ", item.GetPageIndex(),
                                     item.GetImageIndex(), item.GetName().c_str(),
                                     CExchangeItem::ChangeKindName(item.GetChangeKind()));
        }
        out += "\n";
    }
    out += "=======================================\n";
    // The listing is passed as an argument, so a percent sign in a file name is not taken as a
    // conversion.
    kovanta::Trace("%s", out.c_str());
    return out;
}

BOOL CExchangeData::IsAlbumFile(const std::string& path) {
    // File extensions compare without regard to case.
    if (kovanta::AsciiLower(path).find(kovanta::AsciiLower(kovanta::AlbumString(
            IDS_ALBUM_EXTENSION))) == std::string::npos)
        return FALSE;
    const std::string windowsDecl = kovanta::WindowsTextDeclaration();
    std::string head;
    // The 20 extra bytes leave room for the 7 of "<Album>" and up to 13 between it and the Windows
    // declaration.
    const std::size_t headBytes = windowsDecl.size() + 20;
    if (!kovanta::ReadFileHead(path, head, headBytes)) return FALSE;
    std::size_t end = head.find_last_not_of(kovanta::kTextFormSpace);
    // A head that is all white space becomes empty, and the searches below then fail.
    head.resize(end == std::string::npos ? 0 : end + 1);
    bool declared = head.find(windowsDecl) != std::string::npos ||
                    head.find(kovanta::Utf8TextDeclaration()) != std::string::npos;
    return declared && head.find("<Album>") != std::string::npos;
}
