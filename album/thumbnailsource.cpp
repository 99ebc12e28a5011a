/*
 * Keeps one process-wide pointer to the source in use; it starts at a built-in source that loads
 * on the calling thread, and it is never null.
 */
#include "album/thumbnailsource.h"

#include "album/imageitem.h"

#include <atomic>

namespace kovanta {

namespace {

class ImmediateThumbnailSource : public CThumbnailSource {
public:
    void Ensure(CImageItem& cell, const RECT& box) override { cell.EnsureThumbnailFor(box, nullptr); }
    void Forget(const CImageItem&) override {}
};

ImmediateThumbnailSource g_immediate;
std::atomic<CThumbnailSource*> g_current{&g_immediate};

}  // namespace

CThumbnailSource& CThumbnailSource::Current() { return *g_current.load(); }

CThumbnailSource* CThumbnailSource::Install(CThumbnailSource* source) {
    // Nothing is deleted here, so ownership of both sources stays with the callers.
    return g_current.exchange(source ? source : &g_immediate);
}

}  // namespace kovanta
