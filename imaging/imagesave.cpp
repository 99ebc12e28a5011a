#include "imaging/codec.h"
#include "imaging/codectable.h"
#include "imaging/imagefile.h"

#include "platform/core/atomicfile.h"
#include "platform/core/utf8.h"

namespace kovanta::imaging {

std::string SaveImageToMemory(const Bitmap& bitmap, const SaveOptions& options) {
    if (!bitmap.IsAllocated()) throw ImagingError(kErrorInvalidBitmap);
    const detail::CodecRow* row = detail::FindCodec(options.format);
    if (!row || !row->encode) throw ImagingError(kErrorInvalidFormat, "format not written");
    return row->encode(bitmap, options);
}

void SaveImageFile(const Bitmap& bitmap, const std::string& path, const SaveOptions& options) {
    const std::string bytes = SaveImageToMemory(bitmap, options);
    // The one writer of the user's files: a link of this user's keeps pointing at the saved
    // image, a link another user planted is not followed.
    AtomicFile file;
    if (file.Begin(path) && file.Write(bytes) && file.Commit()) return;
    throw ImagingError(kErrorFileWrite, DisplayName(path) + ": " + file.ErrorText());
}

int JpegQualityForFactor(int qualityFactor) {
    return detail::JpegQualityForFactorImpl(qualityFactor);
}

}  // namespace kovanta::imaging
