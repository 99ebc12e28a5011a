// CAlbumHint: what changed, passed with every update of the album's views as a pointer in the
// update's hint value; it lives only during the call.
#pragma once

#include "platform/core/wintypes.h"

class CAlbumHint {
public:
    enum : INT {
        NONE = 0,
        PAGE_INSERTED = 1,
        PAGE_DELETED = 2,
        CELL_CHANGED = 4,
        ALBUM_REDRAW = 9,         // the page count is unchanged
        ALBUM_REDRAW_COUNT = 10,  // the page count changed
    };

    // The hint of an update that names no change: the views redraw everything.
    static constexpr LPARAM NO_HINT = 0;

    CAlbumHint(INT kind = NONE, INT first = 0, INT second = 0)
        : kind(kind), first(first), second(second) {}

    LPARAM AsLParam() const { return reinterpret_cast<LPARAM>(this); }
    static const CAlbumHint* FromLParam(LPARAM hint) {
        return reinterpret_cast<const CAlbumHint*>(hint);
    }

    INT kind;
    INT first;   // page index, or the undo cursor's cell index
    INT second;  // cell index, or the undo cursor's page index
    INT fourth = 0;
};
