// What the image view paints: the part of the working image that shows, at the size it shows,
// with the adjustment values and then the tone applied. A 24-megapixel photo is thus reduced once per change of
// the working image (or of the part and size shown), and a value that moves under a slider is
// applied to a copy the size of the window, not to the photo. A makeup dab updates only the
// pixels it covers. The full-size picture is composed only for saving and printing.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/editorimage.h"
#include "imaging/bitmap.h"

namespace kovanta::editor {

class PreviewImage {
public:
    // The picture of `source` (image pixels, inside the working image) at `size` pixels (no
    // larger than the source). Rebuilt from the working image when it changed or another part
    // or size is asked for; the values are applied again only when they changed.
    const kovanta::imaging::Bitmap& Get(const EditorImage& image, const RECT& source, SIZE size);
    // These image pixels were painted over (a makeup dab): the next Get redoes only them.
    void AddChanged(const RECT& bitmapRect);
    // Drops everything; the next Get rebuilds.
    void Reset();

    // The part and size of the last Get, and how many full rebuilds were made (for tests).
    const RECT& Source() const { return source_; }
    SIZE Size() const { return size_; }
    int Rebuilds() const { return rebuilds_; }

private:
    void Rebuild(const EditorImage& image);
    void PatchBase(const EditorImage& image, const RECT& bitmapRect, RECT* previewRect);
    void ApplyValuesTo(const RECT& previewRect);
    double Scale() const;

    kovanta::imaging::Bitmap base_;   // the working image's part, reduced
    kovanta::imaging::Bitmap shown_;  // base_ with the values
    std::vector<AdjustValue> values_;
    int tone_ = kToneNormal;
    RECT source_{0, 0, 0, 0};
    SIZE size_{0, 0};
    std::uint64_t revision_ = 0;
    bool valid_ = false;
    std::vector<RECT> changed_;
    int rebuilds_ = 0;
};

}  // namespace kovanta::editor
