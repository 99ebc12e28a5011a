// The clipboard and drag-and-drop side of CExchangeData: offering its items in the system's
// formats, reading them back, and the shell's file-list form.
#include "album/exchangedata.h"
#include "album/exchangedatasource.h"

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/filelist.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/oledatasource.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A file-list block opens with a header of this many bytes. WriteHDrop and ReadHDrop keep a copy
// of it, and MakeHDropBlock skips it to reach the names.
constexpr std::size_t kHDropHeaderSize = 20;
const char kPerformedDropEffect[] = "Performed DropEffect";
const char kPasteSucceeded[] = "Paste Succeeded";

// Registering a name again answers the id it already has, so the code asks by name wherever it
// needs one of these formats.
CLIPFORMAT NamedFormat(const char* name) {
    return CLIPFORMAT(RegisterClipboardFormat(name));
}

// The effect as four bytes, lowest first: DROPEFFECT_MOVE (2) becomes 02 00 00 00.
// ClipboardPreferredEffect decodes the same layout.
std::string EffectBlock(DWORD effect) {
    std::string block(4, '\0');
    kovanta::StoreLE32(block.data(), effect);
    return block;
}

// The clipboard's "Preferred DropEffect", when it holds one.
std::optional<DWORD> ClipboardPreferredEffect() {
    COleDataObject clipboard;
    if (!clipboard.AttachClipboard()) return std::nullopt;
    const auto block = clipboard.GetGlobalData(NamedFormat(kovanta::ui::kPreferredDropEffectName));
    // A block too short for the four-byte load counts as no effect at all; bytes after the fourth
    // are ignored.
    if (!block || block->size() < 4) return std::nullopt;
    return kovanta::LoadLE32(block->data());
}

void EmptyTheClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

// The system's own formats are registered before their first use.
void EnsureFormats() {
    // One id that is still 0 is enough to register the whole set.
    if (CExchangeData::ImageFormat() == 0 || CExchangeData::PageFormat() == 0 ||
        CExchangeData::ExchangeFormat() == 0)
        CExchangeData::RegisterFormats();
}

}  // namespace

// A paste target reports here what it performed. Only a move empties the clipboard, so cut items
// cannot be pasted twice; after a copy they stay available. The size is tested before the load,
// which needs four bytes.
BOOL CExchangeDataSource::OnSetData(CLIPFORMAT cf, std::string_view data, BOOL) {
    if (cf == NamedFormat(kPerformedDropEffect) && data.size() >= 4 &&
        kovanta::LoadLE32(data.data()) == DROPEFFECT_MOVE)
        EmptyTheClipboard();
    return FALSE;
}

void CExchangeData::RegisterFormats() {
    SetRegisteredFormats(NamedFormat("CExchangeData~Format"), NamedFormat("Norvale Lorimet Page"),
                         NamedFormat("Norvale Lorimet Image"));
    // The ids are dropped here; later uses get them again by name.
    NamedFormat(kPerformedDropEffect);
    NamedFormat(kPasteSucceeded);
}

COleDataSource& CExchangeData::GetDataSource() {
    if (!dataSource_) dataSource_ = std::make_unique<COleDataSource>();
    return *dataSource_;
}

void CExchangeData::CacheFormats(COleDataSource& source) {
    // This has to come first: an id of 0 in the table would make CacheFormat fall back to format_
    // and offer the wrong format.
    EnsureFormats();
    const std::pair<UINT, WORD> offers[] = {{XCHG_FMT_IMAGE, ImageFormat()},
                                            {XCHG_FMT_PAGE, PageFormat()},
                                            {XCHG_FMT_HDROP, CF_HDROP},
                                            {XCHG_FMT_EXCHANGE, ExchangeFormat()}};
    for (const auto& [flag, cf] : offers) {
        if (flags_ & flag) CacheFormat(&source, cf);
    }
}

// A null `source` means the object's own data source, and a `cf` of 0 the current format_; when
// both ids are 0 nothing is offered. The file list and the records are written at once, so later
// changes to the items don't reach them, while the exchange format is only promised. Any other
// format is ignored.
void CExchangeData::CacheFormat(COleDataSource* source, WORD cf) {
    if (!source) source = &GetDataSource();
    if (cf == 0) cf = format_;
    if (cf == 0) return;
    if (cf == CF_HDROP) {
        source->CacheGlobalData(cf, WriteHDrop());
    } else if (cf == ImageFormat() || cf == PageFormat()) {
        source->CacheGlobalData(cf, WriteRecords());
    } else if (cf == ExchangeFormat()) {
        source->DelayRenderData(cf);
    }
}

void CExchangeData::CopyToClipboard(DWORD effect) {
    EnsureFormats();
    auto source = std::make_unique<CExchangeDataSource>();
    // The effect travels with the data, so that a paste target can tell a cut from a copy.
    source->CacheGlobalData(NamedFormat(kovanta::ui::kPreferredDropEffectName),
                            EffectBlock(effect));
    dropEffect_ = effect;
    CacheFormats(*source);
    // A paste target that performs the paste sets these.
    source->DelayRenderData(NamedFormat(kPerformedDropEffect));
    source->DelayRenderData(NamedFormat(kPasteSucceeded));
    // The clipboard owns the source from here on, also when it cannot take it.
    source.release()->SetClipboard();
}

DROPEFFECT CExchangeData::DragItems(POINT point) {
    COleDataSource source;
    if (GetCount() > 0) CacheFormats(source);
    // The drag starts once the pointer leaves this square: a point of (100, 50) gives 90 to 110
    // across and 40 to 60 down. The point (0, 0) stands for "no start point" and passes no
    // rectangle.
    RECT startRect{point.x - 10, point.y - 10, point.x + 10, point.y + 10};
    const bool hasStart = point.x != 0 || point.y != 0;
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                                                hasStart ? &startRect : nullptr);
    source.Empty();
    return effect;
}

WORD CExchangeData::Paste(COleDataObject* dataObject) {
    EnsureFormats();
    Clear();
    dropEffect_ = GetPreferredEffect();
    // The order is the preference: the program's own records come before the plain file list,
    // which carries paths only.
    const std::pair<UINT, WORD> reads[] = {{XCHG_FMT_IMAGE, ImageFormat()},
                                           {XCHG_FMT_PAGE, PageFormat()},
                                           {XCHG_FMT_EXCHANGE, ExchangeFormat()},
                                           {XCHG_FMT_HDROP, CF_HDROP}};
    WORD result = 0;
    for (const auto& [flag, cf] : reads) {
        if (!(flags_ & flag) || cf == 0) continue;
        // ReadFormat takes its format from the object, not from an argument, so it is set before
        // each attempt. The first format that yields an item ends the search; 0 is returned when
        // none does.
        SetFormat(cf);
        ReadFormat(dataObject);
        if (readCount_ > 0) {
            result = cf;
            break;
        }
    }
    return result;
}

void CExchangeData::CompleteCut() {
    // A missing effect also compares unequal to a move, so an empty clipboard ends here.
    if (ClipboardPreferredEffect() != DROPEFFECT_MOVE) return;
    // The desktop's paste targets cannot tell the program that cut what they performed, so the
    // target completes the cut: the performed move reaches our own data source (which empties
    // the clipboard), and a cut of another process, another copy of the programs or a file
    // manager, is taken off the clipboard here.
    COleDataObject clipboard;
    if (clipboard.AttachClipboard())
        clipboard.SetData(NamedFormat(kPerformedDropEffect), EffectBlock(DROPEFFECT_MOVE));
    // The effect is read afresh: if our own source has already emptied the clipboard, nothing is
    // found and nothing more is done.
    if (ClipboardPreferredEffect() == DROPEFFECT_MOVE) EmptyTheClipboard();
}

void CExchangeData::ReadFormat(COleDataObject* dataObject) {
    Clear();
    // Declared outside the `if` because `dataObject` may point to it until the end of the method.
    COleDataObject clipboard;
    if (!dataObject) {
        if (!clipboard.AttachClipboard()) return;
        dataObject = &clipboard;
    }
    if (format_ == 0) return;
    const std::optional<std::string> block = dataObject->GetGlobalData(format_);
    if (!block) return;
    if (format_ == CF_HDROP) {
        ReadHDrop(*block);
    } else if (format_ == ImageFormat() || format_ == PageFormat()) {
        ReadRecords(*block);
    }
}

DWORD CExchangeData::GetPreferredEffect() {
    // Without an effect on the clipboard the stored one stays; GetClipboardEffect answers a copy
    // instead and stores nothing.
    if (const auto effect = ClipboardPreferredEffect()) dropEffect_ = *effect;
    return dropEffect_;
}

DWORD CExchangeData::GetClipboardEffect() {
    return ClipboardPreferredEffect().value_or(DROPEFFECT_COPY);
}

std::string CExchangeData::WriteHDrop() {
    std::vector<std::string> paths;
    for (const auto& item : items_) {
        // Items of another kind and files that are gone are left out silently, so readCount_ may
        // end up below the item count.
        if (item->IsKind(XPID_IMAGE) && item->Exists()) paths.push_back(item->GetPath());
    }
    std::string block = kovanta::ui::MakeFileListBlock(paths);
    hdropHeader_ = block.substr(0, kHDropHeaderSize);
    readCount_ = int(paths.size());
    targetFolder_.clear();
    return block;
}

void CExchangeData::ReadHDrop(std::string_view block) {
    Clear();
    targetFolder_.clear();
    hdropHeader_ = std::string(block.substr(0, std::min(block.size(), kHDropHeaderSize)));
    std::vector<std::string> names;
    if (!kovanta::ui::ReadFileListBlock(block, names)) return;
    for (const std::string& name : names) {
        // The last folder in the list wins. It is noted before the extension test, so a folder
        // that is not taken as an item still becomes the target.
        if (kovanta::FolderExists(name)) targetFolder_ = name;
        if (!(flags_ & XCHG_FMT_ANY_EXT) && !CExchangeItem(name).HasSupportedExtension()) continue;
        // Tested only for a name that would be added: with a limit of 3, three accepted names
        // leave cutShort_ alone and a fourth sets it.
        if (GetCount() >= readLimit_) {
            cutShort_ = TRUE;
            break;
        }
        CExchangeItem& item = AddItem(XPID_IMAGE);
        item.SetPath(name);
        item.SetFormat(CF_HDROP);
        ++readCount_;
    }
}

// The pointer leads into hdropBlock_, which the next call replaces; the caller must not free it.
// Null means that no path was written.
const char* CExchangeData::MakeHDropBlock() {
    hdropBlock_ = WriteHDrop();
    if (readCount_ == 0) return nullptr;
    return hdropBlock_.data() + kHDropHeaderSize;
}
