// COleDataSource: data offered to the clipboard or to a drag, format by format. The shell file
// list goes out as text/uri-list; a "Preferred DropEffect" offered with a file list also goes
// out as the desktop's cut or copy marks, so that file managers and the programs understand
// each other's cut and copy.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/clipformat.h"

class QMimeData;

class COleDataSource {
public:
    COleDataSource();
    virtual ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Offers `cf` with the bytes of a memory block (replacing an earlier offer of it).
    void CacheGlobalData(CLIPFORMAT cf, std::string block);
    // Offers `cf` without data: a paste target sees it and may set it (OnSetData).
    void DelayRenderData(CLIPFORMAT cf);
    void Empty();

    // Puts the data on the clipboard, which owns the object from then on (it must have been
    // made with new); it is deleted once the clipboard holds something else.
    void SetClipboard();
    // The data source that owns the clipboard now, or null.
    static COleDataSource* GetClipboardOwner();

    // Runs a drag of the data with the allowed effects. With a start rectangle (screen
    // coordinates), the drag begins only when the pointer leaves it with a button still held,
    // else nothing happens. Answers the effect of the drop: for a drop target of this process
    // the effect its OnDrop accepted, which runs after the drag has ended; for another
    // program's target the effect it reported.
    DROPEFFECT DoDragDrop(DWORD allowedEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startRect = nullptr);

    // A paste target sets data on the source (for example the "Performed DropEffect" of a
    // paste). Answers whether the data was kept; the default keeps nothing.
    virtual BOOL OnSetData(CLIPFORMAT cf, std::string_view data, BOOL release);

    bool IsOffered(CLIPFORMAT cf) const { return data_.count(cf) != 0; }
    // The bytes offered for `cf` (empty for a format offered without data); nothing when it is
    // not offered.
    std::optional<std::string> OfferedData(CLIPFORMAT cf) const;
    // The data as the desktop sees it; the caller owns the object.
    QMimeData* MakeMimeData() const;

private:
    std::map<CLIPFORMAT, std::string> data_;
};
