/*
 * Records edits as undoable steps and carries out the pixel operations behind them. Value, tone
 * and text steps put back stored state, and turns are reversed on the working bitmap. The other
 * pixel edits cannot be reversed: undo has the image rebuild its working bitmap, and redo loads a
 * snapshot file or rebuilds as well. A rebuild relies on Replay, so a step keeps the parameters
 * that its operation needs to run again on another bitmap. Groups chain steps and depend on their
 * order.
 */
#include "editor/undosteps.h"

#include <unistd.h>

#include <utility>

#include "editor/editorimage.h"
#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/geometry.h"
#include "imaging/process.h"
#include "imaging/resample.h"
#include "imaging/snapshot.h"

namespace kovanta::editor {

using kovanta::imaging::Bitmap;
using kovanta::imaging::Region;

namespace {

// Processing needs 24-bit colour; a 1-bit or palette image becomes colour first.
void EnsureColour(Bitmap& bitmap) {
    if (bitmap.Layout() != kovanta::imaging::PixelLayout::Bgr24)
        bitmap = kovanta::imaging::ConvertToBgr24(bitmap);
}

// Runs `operation` with `region` as the bitmap's region, which is freed afterwards also when
// the operation throws.
template <class Operation>
void WithRegion(Bitmap& bitmap, const Region& region, Operation operation) {
    // A region the bitmap already had is replaced here and not put back afterwards.
    bitmap.region = region;
    try {
        operation();
    } catch (...) {
        bitmap.region = Region();
        throw;
    }
    bitmap.region = Region();
}

// Keeps both complete value lists, so undo and redo simply restore one of them and do not depend
// on what the image holds at that moment.
class ValueStep : public UndoStep {
public:
    ValueStep(int type, std::vector<AdjustValue> before, std::vector<AdjustValue> after)
        : UndoStep(type), before_(std::move(before)), after_(std::move(after)) {}
    void Undo(EditorImage& image) override { image.RestoreValues(before_); }
    void Redo(EditorImage& image) override { image.RestoreValues(after_); }

private:
    std::vector<AdjustValue> before_;
    std::vector<AdjustValue> after_;
};

// Turns are undone by the opposite turn on the working image; a mirror is its own inverse.
int OppositeTurn(int type) {
    if (type == kStepRotateCW) return kStepRotateCCW;
    if (type == kStepRotateCCW) return kStepRotateCW;
    return type;
}

// Stores no pixels, since the opposite turn brings the picture back. Replay differs from Redo only
// in its target: it turns the bitmap it is handed, not the image's working one.
class TurnStep : public UndoStep {
public:
    explicit TurnStep(int type) : UndoStep(type) {}
    void Undo(EditorImage& image) override { TurnBitmap(image.Working(), OppositeTurn(Type())); }
    void Redo(EditorImage& image) override { TurnBitmap(image.Working(), Type()); }
    bool Replays() const override { return true; }
    void Replay(Bitmap& bitmap) const override { TurnBitmap(bitmap, Type()); }
};

// A pixel step: its snapshot file (empty when it could not be written) and its replay.
class PixelStep : public UndoStep {
public:
    // The result must be the bitmap after the edit, because Redo loads the snapshot as the
    // complete working image. Just the file's path stays in memory, and a failed write leaves it
    // empty without failing the edit.
    PixelStep(int type, const Bitmap& result) : UndoStep(type) {
        try {
            snapshot_ = kovanta::imaging::SaveSnapshot(result);
        } catch (const kovanta::imaging::ImagingError&) {
            // Redo replays the step from the original instead.
        }
    }
    ~PixelStep() override {
        // The step owns its snapshot file, which goes when the step is destroyed.
        if (!snapshot_.empty()) ::unlink(snapshot_.c_str());
    }
    // Undo passes false and the redo fallback passes true: the flag settles whether this step's
    // own effect is in the rebuilt bitmap.
    void Undo(EditorImage& image) override { image.RebuildWorking(this, false); }
    void Redo(EditorImage& image) override {
        if (!snapshot_.empty()) {
            try {
                // If loading throws, the assignment has not happened, so the working bitmap is
                // still intact for the rebuild.
                image.Working() = kovanta::imaging::LoadSnapshot(snapshot_);
                return;
            } catch (const kovanta::imaging::ImagingError&) {
                // Falls back to the replay below.
            }
        }
        image.RebuildWorking(this, true);
    }
    bool Replays() const override { return true; }
    const std::string& SnapshotPath() const { return snapshot_; }

private:
    std::string snapshot_;
};

// The rectangle fits the bitmap as it stood just before the crop, so a replay has to come after
// the earlier steps have been replayed.
class CropStep : public PixelStep {
public:
    CropStep(const Bitmap& result, const RECT& rect) : PixelStep(kStepCrop, result), rect_(rect) {}
    void Replay(Bitmap& bitmap) const override { CropBitmap(bitmap, rect_); }

private:
    RECT rect_;
};

class MosaicStep : public PixelStep {
public:
    MosaicStep(const Bitmap& result, const RECT& rect, int cellSize)
        : PixelStep(kStepMosaic, result), rect_(rect), cellSize_(cellSize) {}
    void Replay(Bitmap& bitmap) const override { MosaicBitmap(bitmap, rect_, cellSize_); }

private:
    RECT rect_;
    int cellSize_;
};

class RedEyeStep : public PixelStep {
public:
    RedEyeStep(const Bitmap& result, const RECT& rect) : PixelStep(kStepRedEye, result), rect_(rect) {}
    void Replay(Bitmap& bitmap) const override { RedEyeBitmap(bitmap, rect_); }

private:
    RECT rect_;
};

// Holds the strokes in painting order, because later dabs cover earlier ones where they overlap.
class MakeupStep : public PixelStep {
public:
    MakeupStep(const Bitmap& result, std::vector<MakeupStroke> strokes)
        : PixelStep(kStepMakeup, result), strokes_(std::move(strokes)) {}
    void Replay(Bitmap& bitmap) const override { MakeupBitmap(bitmap, strokes_); }

private:
    std::vector<MakeupStroke> strokes_;
};

// The resolution is replayed with the size, so that undoing a later step keeps it.
class ImageSizeStep : public PixelStep {
public:
    ImageSizeStep(const Bitmap& result, int width, int height, int dpi)
        : PixelStep(kStepImageSize, result), width_(width), height_(height), dpi_(dpi) {}
    // Width and height are absolute, so the replay reaches the same size whatever the size of the
    // incoming bitmap.
    void Replay(Bitmap& bitmap) const override { ResizeBitmap(bitmap, width_, height_, dpi_); }

private:
    int width_;
    int height_;
    int dpi_;
};

// A tone step holds no pixels: the tone is applied over the working image when it is shown,
// so both directions only set it.
class ToneStep : public UndoStep {
public:
    ToneStep(int type, int oldTone) : UndoStep(type), old_(oldTone) {}
    void Undo(EditorImage& image) override { image.SetToneValue(old_); }
    // The new tone is not stored but read from the type, as its distance from kStepToneNormal. The
    // tone step types must therefore be consecutive and in the order of the tones: with sepia as
    // tone 2, its type is kStepToneNormal + 2.
    void Redo(EditorImage& image) override { image.SetToneValue(Type() - kStepToneNormal); }

private:
    int old_;
};

// Text boxes are drawn over the image: a text step swaps the box lists and leaves the pixels.
class TextStep : public UndoStep {
public:
    TextStep(std::vector<TextItem> before, std::vector<TextItem> after)
        : UndoStep(kStepText), before_(std::move(before)), after_(std::move(after)) {}
    void Undo(EditorImage& image) override { image.RestoreTexts(before_); }
    void Redo(EditorImage& image) override { image.RestoreTexts(after_); }
    // GroupStep asks its members this, so a group of text steps alone also reports unchanged
    // pixels.
    bool ChangesPixels() const override { return false; }

private:
    std::vector<TextItem> before_;
    std::vector<TextItem> after_;
};

// Owns its members and acts as one step. It does not override Replay; code that needs the single
// steps reaches them through Members, whose pointer is good for as long as the group lives.
class GroupStep : public UndoStep {
public:
    explicit GroupStep(UndoList members) : UndoStep(kStepGroup), members_(std::move(members)) {}
    void Undo(EditorImage& image) override {
        // Backwards, because a member's undo expects the image as that member left it. After a
        // crop and then a mirror, the mirror is undone first and the crop second.
        for (auto it = members_.rbegin(); it != members_.rend(); ++it) (*it)->Undo(image);
    }
    void Redo(EditorImage& image) override {
        for (auto& member : members_) member->Redo(image);
    }
    const UndoList* Members() const override { return &members_; }
    bool ChangesPixels() const override {
        // One member that changes pixels is enough; an empty group answers false.
        for (const auto& member : members_)
            if (member->ChangesPixels()) return true;
        return false;
    }

private:
    UndoList members_;
};

}  // namespace

// The step classes are local to this file, so callers create them through functions like this one
// and see them as UndoStep.
std::unique_ptr<UndoStep> MakeTextStep(std::vector<TextItem> before, std::vector<TextItem> after) {
    return std::make_unique<TextStep>(std::move(before), std::move(after));
}

std::unique_ptr<UndoStep> MakeGroupStep(UndoList members) {
    return std::make_unique<GroupStep>(std::move(members));
}

std::unique_ptr<UndoStep> MakeValueStep(int type, std::vector<AdjustValue> before,
                                        std::vector<AdjustValue> after) {
    return std::make_unique<ValueStep>(type, std::move(before), std::move(after));
}

std::unique_ptr<UndoStep> MakeTurnStep(int type) {
    return std::make_unique<TurnStep>(type);
}

std::unique_ptr<UndoStep> MakeToneStep(int type, int oldTone) {
    return std::make_unique<ToneStep>(type, oldTone);
}

// Call this once the crop has been made: the result is written to the snapshot during
// construction, while the rectangle is kept for replaying.
std::unique_ptr<UndoStep> MakeCropStep(const Bitmap& result, const RECT& rect) {
    return std::make_unique<CropStep>(result, rect);
}

std::unique_ptr<UndoStep> MakeMosaicStep(const Bitmap& result, const RECT& rect, int cellSize) {
    return std::make_unique<MosaicStep>(result, rect, cellSize);
}

std::unique_ptr<UndoStep> MakeRedEyeStep(const Bitmap& result, const RECT& rect) {
    return std::make_unique<RedEyeStep>(result, rect);
}

std::unique_ptr<UndoStep> MakeMakeupStep(const Bitmap& result, std::vector<MakeupStroke> strokes) {
    return std::make_unique<MakeupStep>(result, std::move(strokes));
}

std::unique_ptr<UndoStep> MakeImageSizeStep(const Bitmap& result, int width, int height, int dpi) {
    return std::make_unique<ImageSizeStep>(result, width, height, dpi);
}

void TurnBitmap(Bitmap& bitmap, int type) {
    switch (type) {
        case kStepRotateCW: kovanta::imaging::Rotate(bitmap, 9000); break;
        case kStepRotateCCW: kovanta::imaging::Rotate(bitmap, -9000); break;
        case kStepMirror: kovanta::imaging::Mirror(bitmap); break;
        case kStepFlip: kovanta::imaging::Flip(bitmap); break;
        // OppositeTurn hands unknown types through unchanged, so a type that is no turn ends here
        // with an exception on undo as well as on redo.
        default: throw kovanta::imaging::ImagingError(kovanta::imaging::kErrorInvalidParameter);
    }
}

void CropBitmap(Bitmap& bitmap, const RECT& rect) {
    // The copy is complete before it is assigned, so a failing CopyRect leaves the bitmap as it
    // was.
    bitmap = kovanta::imaging::CopyRect(bitmap, rect);
}

void MosaicBitmap(Bitmap& bitmap, const RECT& rect, int cellSize) {
    // The conversion lasts: a palette bitmap comes out in 24-bit colour even outside the
    // rectangle.
    EnsureColour(bitmap);
    WithRegion(bitmap, Region::MakeRectangle(rect, false),
               [&] { kovanta::imaging::Mosaic(bitmap, cellSize); });
}

void RedEyeBitmap(Bitmap& bitmap, const RECT& rect) {
    EnsureColour(bitmap);
    // An ellipse within the rectangle limits the work, so the rectangle's corners stay untouched,
    // unlike in MosaicBitmap.
    WithRegion(bitmap, Region::MakeEllipse(rect, false),
               [&] { kovanta::imaging::RedEye(bitmap, 0, 140, 120); });
}

RECT DabRect(const MakeupStroke& s) {
    // The far edges add the full size to the near ones, so odd sizes lose nothing. A size of 5 at
    // x 10 covers 8 up to 13; a size of 4 covers 8 up to 12, one pixel more before the centre than
    // after it.
    return RECT{s.x - s.size / 2, s.y - s.size / 2, s.x - s.size / 2 + s.size,
                s.y - s.size / 2 + s.size};
}

void MakeupBitmap(Bitmap& bitmap, const std::vector<MakeupStroke>& strokes) {
    EnsureColour(bitmap);
    // The region is set afresh for each dab. If a fill throws, the dabs painted before it remain
    // in the bitmap.
    for (const MakeupStroke& s : strokes) {
        WithRegion(bitmap, Region::MakeEllipse(DabRect(s), false),
                   [&] { kovanta::imaging::FillRegion(bitmap, s.colour); });
    }
}

void ResizeBitmap(Bitmap& bitmap, int width, int height, int dpi) {
    // Built aside and given its resolution before it replaces the original, so a failing Resize
    // leaves both size and resolution unchanged.
    Bitmap resized = kovanta::imaging::Resize(bitmap, width, height, kovanta::imaging::kResizeSmooth);
    resized.xDpi = dpi;
    resized.yDpi = dpi;
    bitmap = std::move(resized);
}

}  // namespace kovanta::editor
