// What an album page needs of the album that owns it: the album's paper and title, and the
// cell-change operation that records a cell's old state for undo before the page changes it.
// The album document implements it.
#pragma once

#include "platform/core/wintypes.h"

#include <string>

class IPageOwner {
public:
    // The album's paper in inches, as the album keeps it (not turned for a page's orientation).
    virtual void GetPaperSize(double& width, double& height) const = 0;
    // The album's title, which the page labels carry.
    virtual std::string GetAlbumTitle() const = 0;
    // Records cell `cell` of page `page` for undo; then, when `setFile` is nonzero and the cell
    // is not a text place, gives the cell the file `path` and the text `path`.
    virtual void ChangeCell(int page, int cell, const std::string& path, BOOL setFile) = 0;

protected:
    ~IPageOwner() = default;
};
