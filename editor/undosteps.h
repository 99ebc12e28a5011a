// The editor's undo steps. Every change of the image is one step in the image's history
// (EditorImage). Undo does not keep the image before each step: value and tone steps set their
// old state back, turns are undone by the opposite turn, and a pixel step (crop, mosaic,
// red-eye, makeup, image size) rebuilds the working image from the original by replaying every
// earlier pixel step. Redo of a pixel step reloads the snapshot the step wrote when it was
// recorded; when that snapshot cannot be read the step is replayed from the original instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/core/wintypes.h"
#include "uikit/base/textitem.h"

namespace kovanta::editor {

class EditorImage;

// Step types; the number drives the replay and is what the history reports.
enum StepType : int {
    kStepValueFirst = 1,  // 1..8: an adjustment value of that value type
    kStepValueLast = 8,
    kStepRotateCW = 9,
    kStepRotateCCW = 10,
    kStepMirror = 11,
    kStepFlip = 12,
    kStepToneNormal = 14,
    kStepToneGrey = 15,
    kStepToneSepia = 16,
    kStepText = 17,
    kStepGroup = 18,
    kStepCrop = 19,
    kStepMosaic = 20,
    kStepRedEye = 21,
    kStepMakeup = 22,
    kStepImageSize = 23,
};

// One dab of the makeup brush, in image pixels.
struct MakeupStroke {
    int x = 0;
    int y = 0;
    COLORREF colour = 0;
    int size = 0;
};

class UndoStep;
using UndoList = std::vector<std::unique_ptr<UndoStep>>;

class UndoStep {
public:
    explicit UndoStep(int type) : type_(type) {}
    virtual ~UndoStep() = default;
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    int Type() const { return type_; }
    virtual void Undo(EditorImage& image) = 0;
    virtual void Redo(EditorImage& image) = 0;
    // Applies the step's pixel change to `bitmap` while the history is replayed. Value and tone
    // steps are never replayed: the values, and then the tone, are applied when the image is
    // shown or saved.
    virtual bool Replays() const { return false; }
    virtual void Replay(kovanta::imaging::Bitmap& /*bitmap*/) const {}
    // The steps a group holds, in their order (null for a single step).
    virtual const UndoList* Members() const { return nullptr; }
    // Whether the step changes the pixels (text steps change only the boxes drawn over them).
    virtual bool ChangesPixels() const { return true; }

private:
    int type_;
};

struct AdjustValue;
// An adjustment value of `type`: the value list before and after it (the list keeps the order
// of the settings, which is the order the values are applied in, so both sides are kept whole).
std::unique_ptr<UndoStep> MakeValueStep(int type, std::vector<AdjustValue> before,
                                        std::vector<AdjustValue> after);
// A quarter turn or a mirror (kStepRotateCW .. kStepFlip).
std::unique_ptr<UndoStep> MakeTurnStep(int type);
// A tone change (kStepToneNormal .. kStepToneSepia) from `oldTone` to the step's tone.
std::unique_ptr<UndoStep> MakeToneStep(int type, int oldTone);
// The text boxes changed: the boxes before and after the change.
std::unique_ptr<UndoStep> MakeTextStep(std::vector<TextItem> before, std::vector<TextItem> after);
// Steps taken together as one (a crop with the boxes it moved): undone last to first, redone
// first to last.
std::unique_ptr<UndoStep> MakeGroupStep(UndoList members);
// The pixel steps; `result` is the working image just after the step, kept as the snapshot.
std::unique_ptr<UndoStep> MakeCropStep(const kovanta::imaging::Bitmap& result, const RECT& rect);
std::unique_ptr<UndoStep> MakeMosaicStep(const kovanta::imaging::Bitmap& result, const RECT& rect,
                                         int cellSize);
std::unique_ptr<UndoStep> MakeRedEyeStep(const kovanta::imaging::Bitmap& result, const RECT& rect);
std::unique_ptr<UndoStep> MakeMakeupStep(const kovanta::imaging::Bitmap& result,
                                         std::vector<MakeupStroke> strokes);
// Image size: the new pixel size and the resolution both axes took.
std::unique_ptr<UndoStep> MakeImageSizeStep(const kovanta::imaging::Bitmap& result, int width,
                                            int height, int dpi);

// The pixel operations the steps and the image share.
void TurnBitmap(kovanta::imaging::Bitmap& bitmap, int type);
void CropBitmap(kovanta::imaging::Bitmap& bitmap, const RECT& rect);
void MosaicBitmap(kovanta::imaging::Bitmap& bitmap, const RECT& rect, int cellSize);
void RedEyeBitmap(kovanta::imaging::Bitmap& bitmap, const RECT& rect);
void MakeupBitmap(kovanta::imaging::Bitmap& bitmap, const std::vector<MakeupStroke>& strokes);
// The square a dab fills its inscribed ellipse in.
RECT DabRect(const MakeupStroke& stroke);
// Resizes smoothly and sets both resolutions to `dpi`.
void ResizeBitmap(kovanta::imaging::Bitmap& bitmap, int width, int height, int dpi);

}  // namespace kovanta::editor
