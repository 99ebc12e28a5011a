/*
 * Reads transferred data either from the live clipboard or from a snapshot copied out of a
 * QMimeData, never both, since each attach releases the other source first. Raw fetches the bytes
 * of one MIME type from the attached source. GetGlobalData builds on it, translating file lists
 * and cut marks of the desktop into the blocks that the clipboard formats call for.
 */
#include "platform/ui/oledataobject.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <vector>

#include "platform/core/bytes.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/filelist.h"
#include "platform/ui/oledatasource.h"

namespace {

using namespace kovanta::ui;

CLIPFORMAT PreferredEffectFormat() {
    return CLIPFORMAT(RegisterClipboardFormat(kPreferredDropEffectName));
}

// Four bytes, lowest first: an effect of 2 becomes 2, 0, 0, 0.
std::string EffectBlock(DWORD effect) {
    std::string block(4, '\0');
    kovanta::StoreLE32(block.data(), effect);
    return block;
}

const QMimeData* ClipboardData() {
    // The cast gives null both without an application object and with a plain QCoreApplication,
    // which has no clipboard to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard()->mimeData();
}

}  // namespace

COleDataObject::COleDataObject() = default;
COleDataObject::~COleDataObject() = default;

BOOL COleDataObject::AttachClipboard() {
    // Released before the test, so a failed attach leaves the object empty instead of on its
    // former source.
    Release();
    if (!ClipboardData()) return FALSE;
    clipboard_ = true;
    return TRUE;
}

void COleDataObject::AttachSnapshot(const QMimeData& data) {
    Release();
    // The bytes are copied, so the object may outlive the QMimeData it was given.
    snapshot_ = std::make_unique<std::map<std::string, std::string>>();
    for (const QString& format : data.formats()) {
        const std::string type = format.toStdString();
        // Only what the programs can read: their own formats, file lists and cut marks.
        if (type.rfind("application/x-kovanta-", 0) != 0 && type != kUriListMime &&
            type != kGnomeCopiedFilesMime && type != kKdeCutSelectionMime)
            continue;
        const QByteArray bytes = data.data(format);
        (*snapshot_)[type] = std::string(bytes.constData(), std::size_t(bytes.size()));
    }
}

void COleDataObject::Release() {
    clipboard_ = false;
    snapshot_.reset();
}

std::optional<std::string> COleDataObject::Raw(const std::string& mime) const {
    // A type missing from the snapshot is a final answer; the clipboard is not asked instead.
    if (snapshot_) {
        auto it = snapshot_->find(mime);
        if (it == snapshot_->end()) return std::nullopt;
        return it->second;
    }
    if (!clipboard_) return std::nullopt;
    // Fetched anew at each call, so two reads can see different contents if the clipboard changes
    // between them.
    const QMimeData* data = ClipboardData();
    const QString type = QString::fromStdString(mime);
    if (!data || !data->hasFormat(type)) return std::nullopt;
    const QByteArray bytes = data->data(type);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::optional<std::string> COleDataObject::GetGlobalData(CLIPFORMAT cf) const {
    if (cf == CF_HDROP) {
        std::vector<std::string> paths;
        if (const auto list = Raw(kUriListMime)) paths = ReadUriList(*list);
        if (paths.empty()) {
            bool cut = false;
            // Tried only when the URI list gave no path. The cut flag is dropped here; a caller
            // learns it by asking for the preferred effect format.
            if (const auto marks = Raw(kGnomeCopiedFilesMime)) ReadGnomeCopiedFiles(*marks, cut, paths);
        }
        if (paths.empty()) return std::nullopt;
        return MakeFileListBlock(paths);
    }
    if (cf == PreferredEffectFormat()) {
        // An explicit effect wins over the file managers' marks. A longer block is cut to four
        // bytes, a shorter one is passed over.
        if (const auto own = Raw(MimeTypeOfFormat(cf)); own && own->size() >= 4) return own->substr(0, 4);
        bool cut = false;
        std::vector<std::string> paths;
        if (const auto marks = Raw(kGnomeCopiedFilesMime); marks && ReadGnomeCopiedFiles(*marks, cut, paths))
            return EffectBlock(cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
        // This mark can only say move; without it the effect stays unknown and is not reported as
        // a copy.
        if (const auto kde = Raw(kKdeCutSelectionMime); kde && ReadKdeCutSelection(*kde))
            return EffectBlock(DROPEFFECT_MOVE);
        return std::nullopt;
    }
    const std::string type = MimeTypeOfFormat(cf);
    if (type.empty()) return std::nullopt;
    return Raw(type);
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cf) const {
    // Does the whole fetch and conversion, so it costs as much as reading the data.
    return GetGlobalData(cf).has_value();
}

BOOL COleDataObject::SetData(CLIPFORMAT cf, std::string_view data) {
    // A snapshot cannot be written to; only data attached from the clipboard is passed on, to its
    // owner's OnSetData.
    if (!clipboard_) return FALSE;
    COleDataSource* owner = kovanta::ui::detail::ClipboardOwner();
    return owner ? owner->OnSetData(cf, data, TRUE) : FALSE;
}
