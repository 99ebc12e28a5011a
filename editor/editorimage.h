// The image the editor works on, without windows: the image as loaded (or last saved), the
// working image every edit changes, the adjustment values shown over it, the tone, and the
// history of undo steps. Loads and saves go through the imaging library; a failed load or save
// leaves everything as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/undosteps.h"
#include "imaging/bitmap.h"
#include "imaging/imagefile.h"

namespace kovanta::editor {

// Adjustment value types.
enum ValueType : int {
    kValueGamma = 1,
    kValueBrightness = 2,
    kValueContrast = 3,
    kValueHue = 4,
    kValueSaturation = 5,
    kValueLightness = 6,
    kValueBlur = 7,
    kValueSharpen = 8,
};

struct AdjustValue {
    int type = 0;
    int value = 0;
    bool operator==(const AdjustValue&) const = default;
};

// Applies `values` in their order to a 24-bit bitmap that shows the image reduced by `scale`
// (1 for the image's own pixels).
void ApplyValueList(kovanta::imaging::Bitmap& bitmap, const std::vector<AdjustValue>& values,
                    double scale);
// What the editor shows of a 24-bit bitmap: the values, then the tone (grey or sepia) over the
// result. The tone is never in the working image, so each value is applied once, before it,
// whatever order the user set them in.
void ApplyValuesAndTone(kovanta::imaging::Bitmap& bitmap, const std::vector<AdjustValue>& values,
                        int tone, double scale);

// Tone modes.
enum Tone : int { kToneNormal = 0, kToneGrey = 1, kToneSepia = 2 };

// Where a load stopped.
enum class LoadFailure {
    kNone,
    kNotAnImage,  // the file information could not be read
    kTooLarge,    // a side above the editor's limit
    kLoad,        // the decoder failed; `code` says why
    kConversion,  // the depth conversion failed
    kChanged,     // the file was written over or replaced while it was read
};

struct LoadOutcome {
    LoadFailure failure = LoadFailure::kNone;
    int code = 1;  // the imaging error code of a failure
    bool Succeeded() const { return failure == LoadFailure::kNone; }
};

// What a save writes: the composed picture, its format and depth, and the JPEG quality factor.
using ImageWriter = std::function<void(const kovanta::imaging::Bitmap&, const std::string&,
                                       const kovanta::imaging::SaveOptions&)>;

// The editor opens no picture wider or higher than this.
constexpr int kMaxEditorSide = 15000;

// A whole picture decoded as the editor opens it, not yet taken by an EditorImage.
struct DecodedImage {
    LoadOutcome outcome;
    kovanta::imaging::Bitmap bitmap;
    int format = 5;
    bool morePages = false;
    int tone = 0;  // kToneGrey for a grey file
};

class EditorImage {
public:
    EditorImage();
    ~EditorImage();

    // Loads `path`; on success the image, values, tone and history are replaced, on failure
    // nothing changes.
    LoadOutcome Load(const std::string& path);
    // Load's decoding half: touches no EditorImage, so it may run on any thread. `stop` (may
    // be null) ends it early, as a failed load.
    static DecodedImage Decode(const std::string& path, const std::atomic<bool>* stop = nullptr);
    // Load's other half: takes a decoded picture, or answers its failure and changes nothing.
    LoadOutcome Adopt(DecodedImage decoded);
    // Drops the image, values and history.
    void Clear();

    bool IsLoaded() const { return loaded_; }
    const kovanta::imaging::Bitmap& Working() const { return working_; }
    kovanta::imaging::Bitmap& Working() { return working_; }
    const kovanta::imaging::Bitmap& Original() const { return original_; }
    // The working image with the values and then the tone applied; rebuilt when something
    // changed since.
    const kovanta::imaging::Bitmap& Display();
    void MarkDirty() { Touch(); }
    // Counts the changes of the working image and the tone (not the values, which are applied
    // over it, nor makeup dabs, which tell their own rectangles): what the views show is
    // rebuilt from the working image when it moved.
    std::uint64_t Revision() const { return revision_; }
    bool IsDirty() const { return dirty_; }
    // The file's format number, the default of a save; and whether the file has further pages.
    int Format() const { return format_; }
    bool HasMorePages() const { return morePages_; }
    int Tone() const { return tone_; }
    int FileTone() const { return fileTone_; }

    // Adjustment values: at most one per type, in the order of their latest setting.
    const std::vector<AdjustValue>& Values() const { return values_; }
    // A preview: no history step. Value 0 removes the type.
    void SetValue(int type, int value);
    // The slider was released, a number typed or a spin stepped: the value and one history
    // step from the values as the history last left them (before a drag's previews began) to
    // the values now. False when that changed nothing (a slider released where it was).
    bool CommitValue(int type, int value);
    // The whole list at once, as a value step left it (undo and redo).
    void RestoreValues(std::vector<AdjustValue> values);
    // Applies the values to `bitmap` in their order (a 24-bit bitmap).
    void ApplyValues(kovanta::imaging::Bitmap& bitmap) const;

    // Edits of the working image, each one history step.
    void Turn(int type);  // kStepRotateCW .. kStepFlip
    // A crop also drops the text boxes outside `rect` and moves the others with it: one step
    // that holds both.
    void Crop(const RECT& rect);
    void Mosaic(const RECT& rect, int cellSize);
    void RedEye(const RECT& rect);
    void Makeup(const std::vector<MakeupStroke>& strokes);
    // The makeup brush while the tool is on: a dab goes straight into the working image and is
    // remembered; its rectangle in image pixels is returned. CommitStrokes records the dabs
    // made since the last commit as one history step (false when there were none).
    RECT PaintDab(const MakeupStroke& stroke);
    bool CommitStrokes();
    const std::vector<MakeupStroke>& PendingStrokes() const { return strokes_; }
    void ResizeTo(int width, int height, int dpi);
    void SetTone(int tone);

    // The text boxes drawn over the image, in their order; the image's pixels hold none of them
    // until a save or a print composes a copy.
    const std::vector<TextItem>& Texts() const { return texts_; }
    // The boxes become `after`: one history step (a box placed, edited, moved or deleted).
    void SetTexts(std::vector<TextItem> after);
    // Sets the boxes without a step (undo and redo of a text step).
    void RestoreTexts(std::vector<TextItem> texts) { texts_ = std::move(texts); }

    // History.
    int UndoPosition() const { return position_; }
    int UndoCount() const { return int(steps_.size()); }
    const UndoList& Steps() const { return steps_; }
    void Undo();
    void Redo();
    // Applies, on `bitmap`, every pixel step of the history before `stop` (with `throughStop`,
    // up to and including it; a null `stop`: every step).
    void ReplayTo(kovanta::imaging::Bitmap& bitmap, const UndoStep* stop,
                  bool throughStop = false) const;
    // The working image rebuilt from the original with the pixel steps of the history before
    // (or through) `stop`.
    void RebuildWorking(const UndoStep* stop, bool throughStop);
    // The tone as a tone step leaves it (undo and redo); the pixels stay.
    void SetToneValue(int tone);
    // Makes `bitmap` grey or sepia (normal leaves it).
    static void ApplyTone(kovanta::imaging::Bitmap& bitmap, int tone);

    // A fresh copy of what a save writes: the working image with the values, the text boxes and
    // the tone, and the depth to write (8 for grey, 1 for a 1-bit image, else 24).
    kovanta::imaging::Bitmap ComposeOutput(int* bits) const;
    // Writes the composed picture at `bits` (0: the depth ComposeOutput gives); in grey tone
    // always as 8-bit grey, or at the format's own depth when it takes no grey. On success it
    // becomes the original and working image and the values, text boxes and history are gone.
    // Throws the writer's error, leaving everything as it was.
    void Save(const std::string& path, int format, int bits, int qualityFactor);
    // Back to the original: values, history and tone of the file, no text boxes.
    void Revert();

    // Replaces the writer (tests); null restores the imaging library's atomic save.
    void SetWriter(ImageWriter writer);

private:
    // The depth a picture in colour is written at: 1 for a 1-bit image, else 24.
    static int OutputBits(const kovanta::imaging::Bitmap& picture);
    void Push(std::unique_ptr<UndoStep> step);
    void ClearHistory();
    // The values as the history leaves them now: what a commit's step starts from.
    void Settle() { settled_ = values_; }
    void Touch();
    void TouchFor(const UndoStep& step);

    bool loaded_ = false;
    kovanta::imaging::Bitmap original_;
    kovanta::imaging::Bitmap working_;
    kovanta::imaging::Bitmap display_;
    bool dirty_ = false;
    int format_ = 5;
    bool morePages_ = false;
    int tone_ = kToneNormal;
    int fileTone_ = kToneNormal;
    std::vector<AdjustValue> values_;
    std::vector<AdjustValue> settled_;
    UndoList steps_;
    int position_ = 0;
    ImageWriter writer_;
    std::uint64_t revision_ = 0;
    std::vector<MakeupStroke> strokes_;
    std::vector<TextItem> texts_;
};

}  // namespace kovanta::editor
