// Where a cell drawn on screen gets its reduced-size bitmap from. The default loads it at once,
// on the calling thread; a program installs one that loads on a worker thread, so that drawing
// never waits for a decoder and the cell is drawn again when its bitmap arrives.
#pragma once

#include "platform/core/wintypes.h"

class CImageItem;

namespace kovanta {

class CThumbnailSource {
public:
    virtual ~CThumbnailSource() = default;
    // Sees to it that the cell gets a bitmap for its image fitted into `box` (device pixels).
    // A load made here throws CLeadException when it fails; one handed to a worker keeps its
    // failure in the cell, and the cell draws what it holds meanwhile.
    virtual void Ensure(CImageItem& cell, const RECT& box) = 0;
    // The cell is going away: no load may use it after this returns.
    virtual void Forget(const CImageItem& cell) = 0;

    // The source every cell uses.
    static CThumbnailSource& Current();
    // Installs `source` (nullptr: the one that loads at once) and returns the one installed
    // before.
    static CThumbnailSource* Install(CThumbnailSource* source);
};

}  // namespace kovanta
