/*
 * Keeps the offered formats in one map from format to bytes and translates that map into a
 * QMimeData when the clipboard or a drag needs it. Formats must be in the map before SetClipboard
 * or DoDragDrop, because the QMimeData holds copies of the bytes as they are at that moment. A
 * drag runs either inside the process or through QDrag; both ways are enclosed by BeginDragSession
 * and EndDragSession, and the latter has the last word on the effect answered.
 */
#include "platform/ui/oledatasource.h"

#include <QtCore/QMimeData>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>

#include <memory>
#include <vector>

#include "platform/core/bytes.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/filelist.h"
#include "platform/ui/inprocessdrag.h"
#include "platform/ui/oledroptarget.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winmsg.h"

COleDataSource::COleDataSource() = default;
COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(CLIPFORMAT cf, std::string block) {
    data_[cf] = std::move(block);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cf) {
    // Inserts an empty entry, which counts as an offer. If the format was cached before,
    // operator[] finds it and its bytes stay.
    data_[cf];
}

void COleDataSource::Empty() {
    data_.clear();
}

std::optional<std::string> COleDataSource::OfferedData(CLIPFORMAT cf) const {
    auto it = data_.find(cf);
    if (it == data_.end()) return std::nullopt;
    return it->second;
}

BOOL COleDataSource::OnSetData(CLIPFORMAT, std::string_view, BOOL) {
    return FALSE;
}

QMimeData* COleDataSource::MakeMimeData() const {
    auto* mime = new QMimeData;
    std::vector<std::string> files;
    bool hasFiles = false;
    for (const auto& [cf, bytes] : data_) {
        if (cf == CF_HDROP) {
            // An unreadable or empty file list leaves hasFiles false, so neither the URI list nor
            // the cut and copy marks below are set.
            hasFiles = kovanta::ui::ReadFileListBlock(bytes, files) && !files.empty();
            if (hasFiles) {
                const std::string list = kovanta::ui::MakeUriList(files);
                mime->setData(kovanta::ui::kUriListMime, QByteArray(list.data(), qsizetype(list.size())));
            }
            continue;
        }
        const std::string type = kovanta::ui::MimeTypeOfFormat(cf);
        if (!type.empty())
            mime->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    // A copy or cut of files also carries the desktop's marks for it.
    const auto effect = OfferedData(CLIPFORMAT(RegisterClipboardFormat(kovanta::ui::kPreferredDropEffectName)));
    // LoadLE32 reads four bytes, so an effect offered without data (an empty string) must not get
    // past this check.
    if (hasFiles && effect && effect->size() >= 4) {
        const DWORD value = kovanta::LoadLE32(effect->data());
        // Only a move without copy is a cut: the bytes 02 00 00 00 load as 2 and mark a cut, while
        // 1 or 3 (copy and move together) mark a copy.
        const bool cut = (value & DROPEFFECT_MOVE) && !(value & DROPEFFECT_COPY);
        const std::string marks = kovanta::ui::MakeGnomeCopiedFiles(cut, files);
        mime->setData(kovanta::ui::kGnomeCopiedFilesMime, QByteArray(marks.data(), qsizetype(marks.size())));
        if (cut) mime->setData(kovanta::ui::kKdeCutSelectionMime, QByteArray("1"));
    }
    return mime;
}

void COleDataSource::SetClipboard() {
    kovanta::ui::detail::SetClipboardContent(this, MakeMimeData());
}

COleDataSource* COleDataSource::GetClipboardOwner() {
    return kovanta::ui::detail::ClipboardOwner();
}

namespace {

Qt::DropActions ToQtActions(DWORD effects) {
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT FromQtAction(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return DROPEFFECT_COPY;
        case Qt::MoveAction:
        case Qt::TargetMoveAction:
            return DROPEFFECT_MOVE;
        case Qt::LinkAction:
            return DROPEFFECT_LINK;
        default:
            return DROPEFFECT_NONE;
    }
}

// Waits until the pointer leaves `rect` with a button held; false when the buttons are
// released first.
bool WaitForDragStart(const RECT& rect) {
    for (;;) {
        // Checked before the position, so a release wins even if the pointer has left the
        // rectangle by then.
        if (QGuiApplication::mouseButtons() == Qt::NoButton) return false;
        const QPoint p = QCursor::pos();
        if (p.x() < rect.left || p.x() >= rect.right || p.y() < rect.top || p.y() >= rect.bottom)
            return true;
        // Qt learns of moves and releases through its events; without this call the button state
        // would not change and the loop could not see a release.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

}  // namespace

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowedEffects, const RECT* startRect) {
    const Qt::DropActions actions = ToQtActions(allowedEffects);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !actions) return DROPEFFECT_NONE;
    if (startRect && !WaitForDragStart(*startRect)) return DROPEFFECT_NONE;
    if (kovanta::ui::detail::DragsRunInProcess()) {
        // The drag follows the mouse from the press that started it: without a button held
        // (as the last mouse message taken says) there is nothing to drag with.
        if (::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0) return DROPEFFECT_NONE;
        // RunInProcessDrag only borrows the data, so it is freed here; in the QDrag path below the
        // drag object takes ownership instead.
        const std::unique_ptr<QMimeData> mime(MakeMimeData());
        // Begun only after the early returns, so that each session begun here reaches its
        // EndDragSession.
        kovanta::ui::detail::BeginDragSession(allowedEffects);
        const Qt::DropAction action = kovanta::ui::detail::RunInProcessDrag(*mime, actions);
        return kovanta::ui::detail::EndDragSession(FromQtAction(action));
    }
    // Qt deletes the drag object when the drag has ended.
    auto* drag = new QDrag(QCoreApplication::instance());
    drag->setMimeData(MakeMimeData());
    const Qt::DropAction preferred = (allowedEffects & DROPEFFECT_COPY)   ? Qt::CopyAction
                                     : (allowedEffects & DROPEFFECT_MOVE) ? Qt::MoveAction
                                                                          : Qt::LinkAction;
    kovanta::ui::detail::BeginDragSession(allowedEffects);
    const Qt::DropAction action = drag->exec(actions, preferred);
    return kovanta::ui::detail::EndDragSession(FromQtAction(action));
}
