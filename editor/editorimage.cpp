#include "editor/editorimage.h"

#include "editor/textboxes.h"
#include <algorithm>
#include <utility>

#include "imaging/convert.h"
#include "imaging/error.h"
#include "imaging/geometry.h"
#include "imaging/process.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"

#include <unistd.h>

#include <exception>
#include <new>

namespace kovanta::editor {

using kovanta::imaging::Bitmap;
using kovanta::imaging::ImagingError;
using kovanta::imaging::PixelLayout;

namespace {

void ApplyOneValue(Bitmap& bitmap, const AdjustValue& v) {
    namespace img = kovanta::imaging;
    switch (v.type) {
        case kValueGamma: img::Gamma(bitmap, v.value); break;
        case kValueBrightness:
        case kValueLightness: img::Intensity(bitmap, v.value); break;
        case kValueContrast: img::Contrast(bitmap, v.value); break;
        case kValueHue: img::Hue(bitmap, v.value); break;
        case kValueSaturation: img::Saturation(bitmap, v.value); break;
        case kValueBlur:
            if (v.value != 0) img::Blur(bitmap, v.value);
            break;
        case kValueSharpen: img::Sharpen(bitmap, v.value); break;
        default: break;
    }
}

// Every pixel keeps its value V = max(R, G, B) and takes hue 40 and saturation 0.3: (V, 0.9 V,
// 0.7 V), truncated.
void MakeSepia(Bitmap& bitmap) {
    if (bitmap.Layout() != PixelLayout::Bgr24) bitmap = kovanta::imaging::ConvertToBgr24(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            const int v = std::max({p[0], p[1], p[2]});
            p[2] = std::uint8_t(v);
            p[1] = std::uint8_t(v * 9 / 10);
            p[0] = std::uint8_t(v * 7 / 10);
        }
    }
}

// Grey through 8-bit grey and back to colour, so that later edits work in colour.
void MakeGrey(Bitmap& bitmap) {
    bitmap = kovanta::imaging::ConvertToBgr24(kovanta::imaging::ConvertToGrey8(bitmap));
}

}  // namespace

EditorImage::EditorImage() {
    SetWriter(nullptr);
}

EditorImage::~EditorImage() = default;

void EditorImage::Touch() {
    dirty_ = true;
    ++revision_;
}

void EditorImage::TouchFor(const UndoStep& step) {
    if (step.Type() >= kStepValueFirst && step.Type() <= kStepValueLast)
        dirty_ = true;
    else if (step.ChangesPixels())
        Touch();
}

namespace {

// Replays the pixel steps of `steps` (groups by their members) before `stop`, or through it;
// true once `stop` was reached.
bool ReplaySteps(const UndoList& steps, Bitmap& bitmap, const UndoStep* stop, bool throughStop) {
    for (const auto& step : steps) {
        const bool isStop = step.get() == stop;
        if (isStop && !throughStop) return true;
        if (const UndoList* members = step->Members()) {
            if (ReplaySteps(*members, bitmap, stop, throughStop)) return true;
        } else if (step->Replays()) {
            step->Replay(bitmap);
        }
        if (isStop) return true;
    }
    return false;
}

}  // namespace

void EditorImage::SetWriter(ImageWriter writer) {
    writer_ = writer ? std::move(writer) : ImageWriter(kovanta::imaging::SaveImageFile);
}

LoadOutcome EditorImage::Load(const std::string& path) {
    return Adopt(Decode(path));
}

namespace {

// The decode of the file `path` names, which stays the same file throughout.
DecodedImage DecodeOpened(const std::string& path, const std::atomic<bool>* stop) {
    namespace img = kovanta::imaging;
    DecodedImage out;
    img::FileInfo info;
    try {
        info = img::ReadFileInfo(path);
    } catch (const ImagingError& e) {
        // A side above the library's own limit is the editor's size refusal too.
        if (e.Code() == img::kErrorInvalidSize) out.outcome = {LoadFailure::kTooLarge, e.Code()};
        else out.outcome = {LoadFailure::kNotAnImage, e.Code()};
        return out;
    }
    if (info.width > kMaxEditorSide || info.height > kMaxEditorSide) {
        out.outcome = {LoadFailure::kTooLarge, img::kErrorInvalidSize};
        return out;
    }
    Bitmap loaded;
    try {
        img::LoadOptions options;
        if (stop) options.stop = [stop] { return stop->load(); };
        loaded = img::LoadImageFile(path, options);
        img::Reorient(loaded);
    } catch (const ImagingError& e) {
        out.outcome = {LoadFailure::kLoad, e.Code()};
        return out;
    }
    int grey = kToneNormal;
    if (loaded.Layout() != PixelLayout::Bgr24 && loaded.Layout() != PixelLayout::Palette1) {
        try {
            if (img::IsGrey(loaded)) grey = kToneGrey;
            loaded = img::ConvertToBgr24(loaded);
        } catch (const ImagingError& e) {
            out.outcome = {LoadFailure::kConversion, e.Code()};
            return out;
        }
    }
    out.bitmap = std::move(loaded);
    out.format = info.format;
    out.morePages = info.morePages;
    out.tone = grey;
    return out;
}

}  // namespace

DecodedImage EditorImage::Decode(const std::string& path, const std::atomic<bool>* stop) {
    namespace img = kovanta::imaging;
    DecodedImage out;
    try {
        // The information and the pixels come from the one file opened here, read through its
        // descriptor; a file written over or replaced meanwhile is told as such.
        FileIdentity opened;
        const int fd = OpenRegularFile(path, &opened);
        if (fd < 0) {
            out.outcome = {LoadFailure::kNotAnImage, img::kErrorFileRead};
            return out;
        }
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        out = DecodeOpened(StrFormat("/proc/self/fd/%d", fd), stop);
        FileIdentity read, named;
        if (!GetFileIdentity(fd, read) || !(read == opened) || !GetFileIdentity(path, named) ||
            !(named == opened)) {
            out = DecodedImage{};
            out.outcome = {LoadFailure::kChanged, img::kErrorFileRead};
        }
    } catch (const std::bad_alloc&) {
        out = DecodedImage{};
        out.outcome = {LoadFailure::kLoad, img::kErrorNoMemory};
    } catch (const std::exception&) {
        out = DecodedImage{};
        out.outcome = {LoadFailure::kLoad, img::kErrorInvalidFormat};
    }
    return out;
}

LoadOutcome EditorImage::Adopt(DecodedImage decoded) {
    if (!decoded.outcome.Succeeded()) return decoded.outcome;
    // Only now is the previous image replaced.
    Clear();
    original_ = decoded.bitmap;
    working_ = std::move(decoded.bitmap);
    loaded_ = true;
    Touch();
    format_ = decoded.format;
    morePages_ = decoded.morePages;
    tone_ = fileTone_ = decoded.tone;
    return {};
}

void EditorImage::Clear() {
    ClearHistory();
    texts_.clear();
    strokes_.clear();
    values_.clear();
    original_.Free();
    working_.Free();
    display_.Free();
    loaded_ = false;
    dirty_ = false;
    format_ = 5;
    morePages_ = false;
    tone_ = fileTone_ = kToneNormal;
}

const Bitmap& EditorImage::Display() {
    if (!dirty_) return display_;
    if (!working_.IsAllocated()) {
        display_.Free();
    } else if (values_.empty() && tone_ == kToneNormal) {
        display_ = working_;
    } else {
        Bitmap shown = working_.Layout() == PixelLayout::Bgr24
                           ? working_
                           : kovanta::imaging::ConvertToBgr24(working_);
        ApplyValuesAndTone(shown, values_, tone_, 1.0);
        display_ = std::move(shown);
    }
    dirty_ = false;
    return display_;
}

void EditorImage::SetValue(int type, int value) {
    values_.erase(std::remove_if(values_.begin(), values_.end(),
                                 [type](const AdjustValue& v) { return v.type == type; }),
                  values_.end());
    if (value != 0) values_.push_back({type, value});
    // The working image is as it was: only the values shown over it changed.
    dirty_ = true;
}

bool EditorImage::CommitValue(int type, int value) {
    // The previews of a drag have already changed the list: the step starts from the list as
    // it was before them, so that its undo takes the whole drag back.
    std::vector<AdjustValue> before = settled_;
    SetValue(type, value);
    if (values_ == before) return false;
    Push(MakeValueStep(type, std::move(before), values_));
    return true;
}

void EditorImage::RestoreValues(std::vector<AdjustValue> values) {
    values_ = std::move(values);
    dirty_ = true;
}

void EditorImage::ApplyValues(Bitmap& bitmap) const {
    ApplyValueList(bitmap, values_, 1.0);
}

void ApplyValueList(Bitmap& bitmap, const std::vector<AdjustValue>& values, double scale) {
    for (AdjustValue v : values) {
        // A blur reaches over image pixels: on a reduced copy it reaches as far.
        if (v.type == kValueBlur && v.value > 0 && scale < 1.0)
            v.value = std::max(1, int(v.value * scale + 0.5));
        ApplyOneValue(bitmap, v);
    }
}

void ApplyValuesAndTone(Bitmap& bitmap, const std::vector<AdjustValue>& values, int tone,
                        double scale) {
    ApplyValueList(bitmap, values, scale);
    EditorImage::ApplyTone(bitmap, tone);
}

void EditorImage::Turn(int type) {
    TurnBitmap(working_, type);
    Push(MakeTurnStep(type));
}

void EditorImage::Crop(const RECT& rect) {
    std::vector<TextItem> kept = CropTextBoxes(texts_, rect);
    CropBitmap(working_, rect);
    UndoList members;
    members.push_back(MakeTextStep(texts_, kept));
    members.push_back(MakeCropStep(working_, rect));
    texts_ = std::move(kept);
    Push(MakeGroupStep(std::move(members)));
}

void EditorImage::SetTexts(std::vector<TextItem> after) {
    std::vector<TextItem> before = std::move(texts_);
    texts_ = after;
    Push(MakeTextStep(std::move(before), std::move(after)));
}

void EditorImage::Mosaic(const RECT& rect, int cellSize) {
    MosaicBitmap(working_, rect, cellSize);
    Push(MakeMosaicStep(working_, rect, cellSize));
}

void EditorImage::RedEye(const RECT& rect) {
    RedEyeBitmap(working_, rect);
    Push(MakeRedEyeStep(working_, rect));
}

void EditorImage::Makeup(const std::vector<MakeupStroke>& strokes) {
    MakeupBitmap(working_, strokes);
    Push(MakeMakeupStep(working_, strokes));
}

RECT EditorImage::PaintDab(const MakeupStroke& stroke) {
    MakeupBitmap(working_, {stroke});
    strokes_.push_back(stroke);
    // Only the display image is stale; the views repaint just the dab.
    dirty_ = true;
    return DabRect(stroke);
}

bool EditorImage::CommitStrokes() {
    if (strokes_.empty()) return false;
    std::vector<MakeupStroke> strokes = std::move(strokes_);
    strokes_.clear();
    Push(MakeMakeupStep(working_, std::move(strokes)));
    return true;
}

void EditorImage::ResizeTo(int width, int height, int dpi) {
    const int oldWidth = working_.Width(), oldHeight = working_.Height();
    ResizeBitmap(working_, width, height, dpi);
    if (texts_.empty()) {
        Push(MakeImageSizeStep(working_, width, height, dpi));
        return;
    }
    // The text boxes keep their place on the picture and the share of it they cover: one step
    // with the resize, as a crop does.
    std::vector<TextItem> scaled = ScaleTextBoxes(texts_, oldWidth, oldHeight, width, height);
    UndoList members;
    members.push_back(MakeTextStep(texts_, scaled));
    members.push_back(MakeImageSizeStep(working_, width, height, dpi));
    texts_ = std::move(scaled);
    Push(MakeGroupStep(std::move(members)));
}

void EditorImage::SetTone(int tone) {
    if (tone == tone_ || tone < kToneNormal || tone > kToneSepia) return;
    const int old = tone_;
    tone_ = tone;
    // The tone is applied over the values when the picture is shown or saved; the working
    // image keeps its colours, so that a later value or a way back to normal starts from them.
    Push(MakeToneStep(kStepToneNormal + tone, old));
}

void EditorImage::SetToneValue(int tone) {
    tone_ = tone;
    Touch();
}

void EditorImage::ApplyTone(Bitmap& bitmap, int tone) {
    if (tone == kToneGrey) MakeGrey(bitmap);
    if (tone == kToneSepia) MakeSepia(bitmap);
}

void EditorImage::Push(std::unique_ptr<UndoStep> step) {
    // A new step cuts the redo tail (its snapshot files go with it).
    steps_.resize(size_t(position_));
    steps_.push_back(std::move(step));
    position_ = int(steps_.size());
    Settle();
    TouchFor(*steps_.back());
}

void EditorImage::ClearHistory() {
    steps_.clear();
    position_ = 0;
    settled_.clear();
}

void EditorImage::Undo() {
    if (position_ <= 0) return;
    steps_[size_t(position_ - 1)]->Undo(*this);
    --position_;
    Settle();
    TouchFor(*steps_[size_t(position_)]);
}

void EditorImage::Redo() {
    if (position_ >= int(steps_.size())) return;
    steps_[size_t(position_)]->Redo(*this);
    ++position_;
    Settle();
    TouchFor(*steps_[size_t(position_ - 1)]);
}

void EditorImage::ReplayTo(Bitmap& bitmap, const UndoStep* stop, bool throughStop) const {
    ReplaySteps(steps_, bitmap, stop, throughStop);
}

void EditorImage::RebuildWorking(const UndoStep* stop, bool throughStop) {
    Bitmap rebuilt = original_;
    ReplayTo(rebuilt, stop, throughStop);
    working_ = std::move(rebuilt);
    Touch();
}

Bitmap EditorImage::ComposeOutput(int* bits) const {
    Bitmap out = working_;
    if (!values_.empty() || tone_ != kToneNormal) {
        if (out.Layout() != PixelLayout::Bgr24) out = kovanta::imaging::ConvertToBgr24(out);
        ApplyValuesAndTone(out, values_, tone_, 1.0);
    }
    BurnTextBoxes(out, texts_, tone_);
    if (tone_ == kToneGrey) {
        out = kovanta::imaging::ConvertToGrey8(out);
        *bits = 8;
    } else {
        *bits = OutputBits(out);
    }
    return out;
}

int EditorImage::OutputBits(const Bitmap& picture) {
    return picture.Layout() == PixelLayout::Palette1 ? 1 : 24;
}

void EditorImage::Save(const std::string& path, int format, int bits, int qualityFactor) {
    // With no values, no text boxes and the normal tone the working image is the picture: it
    // is written as it is, without a copy of a photo's size.
    const bool asItIs = values_.empty() && texts_.empty() && tone_ == kToneNormal;
    int composedBits = OutputBits(working_);
    Bitmap composed;
    if (!asItIs) composed = ComposeOutput(&composedBits);
    kovanta::imaging::SaveOptions options;
    options.format = format;
    // Grey tone writes 8-bit grey whatever depth the caller asks for (Save As passes the
    // type's depth); a format that takes no 8-bit grey writes at its own default depth.
    const bool grey = tone_ == kToneGrey;
    options.bitsPerPixel = grey || !bits ? composedBits : bits;
    options.qualityFactor = qualityFactor;
    const Bitmap& picture = asItIs ? working_ : composed;
    try {
        writer_(picture, path, options);
    } catch (const kovanta::imaging::ImagingError& e) {
        if (!grey || e.Code() != kovanta::imaging::kErrorUnsupportedBits) throw;
        options.bitsPerPixel = 0;
        writer_(picture, path, options);
    }
    // The saved picture is the new starting point; grey goes back to colour for later edits.
    if (!asItIs) {
        if (composed.Layout() == PixelLayout::Grey8) composed = kovanta::imaging::ConvertToBgr24(composed);
        working_ = std::move(composed);
    }
    ClearHistory();
    values_.clear();
    texts_.clear();
    original_ = working_;
    format_ = format;
    morePages_ = false;
    Touch();
}

void EditorImage::Revert() {
    ClearHistory();
    texts_.clear();
    strokes_.clear();
    values_.clear();
    tone_ = fileTone_;
    working_ = original_;
    Touch();
}

}  // namespace kovanta::editor
