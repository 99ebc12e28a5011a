// Inside the library: the decoders and encoders of each format and what they share.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "imaging/imagefile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kovanta::imaging::detail {

// Bytes of a whole file in memory, or a prefix of it.
struct Bytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// A file opened for reading, read by offset by the decoders that read only the parts they need
// (TIFF): its size as it was opened.
struct FileSource {
    int fd = -1;
    std::uint64_t size = 0;
};

struct DecodeRequest {
    // The whole file, or with `file` its first bytes (enough to tell the format).
    Bytes bytes;
    FileSource file;
    // 0 x 0 decodes at full size; otherwise a decoder that can decode smaller (JPEG) may return
    // any size at least as large as the fitted box; the caller resamples.
    int boxWidth = 0;
    int boxHeight = 0;
    const StopCheck* stop = nullptr;
    std::size_t memoryLimit = kDefaultMemoryLimit;
    bool keepMetadata = true;

    bool Stopped() const { return stop && *stop && (*stop)(); }
    void PollStop() const {
        if (Stopped()) throw ImagingError(kErrorStopped);
    }
    // Checks the size from a header, and the memory its pixels take, before any is allocated.
    void CheckPixels(long long width, long long height, PixelLayout layout) const;
    // Checks a decoder's working buffer against the memory limit before it is allocated.
    void CheckBuffer(unsigned long long bytes) const {
        if (bytes > memoryLimit) throw ImagingError(kErrorNoMemory, "buffer over the memory limit");
    }
};

FileInfo JpegInfo(Bytes bytes);
FileInfo TiffInfo(Bytes bytes);
// The information of a TIFF file read by offset: its directory may lie anywhere in the file,
// and no more than a bounded amount is read to find it.
FileInfo TiffInfoFromFile(FileSource file);
FileInfo PngInfo(Bytes bytes);
FileInfo BmpInfo(Bytes bytes);
FileInfo PcxInfo(Bytes bytes);
FileInfo DcxInfo(Bytes bytes);
FileInfo PsdInfo(Bytes bytes);

Bitmap JpegDecode(const DecodeRequest& request);
Bitmap TiffDecode(const DecodeRequest& request);
Bitmap PngDecode(const DecodeRequest& request);
Bitmap BmpDecode(const DecodeRequest& request);
Bitmap PcxDecode(const DecodeRequest& request);
Bitmap DcxDecode(const DecodeRequest& request);
Bitmap PsdDecode(const DecodeRequest& request);

int JpegQualityForFactorImpl(int qualityFactor);
std::string JpegEncode(const Bitmap& bitmap, int qualityFactor);
std::string TiffEncode(const Bitmap& bitmap, int format);
std::string PngEncode(const Bitmap& bitmap);
// 1-bit, 8-bit palette or grey, and 24-bit colour (three planes); run-length encoded.
std::string PcxEncode(const Bitmap& bitmap);
// bitsPerPixel is the bitmap's own, or 16 for a 24-bit bitmap written as 5-5-5.
std::string BmpEncode(const Bitmap& bitmap, int bitsPerPixel, bool rle);

// Fills dots per inch from a resolution given per unit: unit 1 = none, 2 = inch, 3 = cm.
void ResolutionToDpi(double x, double y, int unit, int& xDpi, int& yDpi);

// PackBits (Macintosh RLE) decoding into exactly `out.size()` bytes; false when the input ends
// first. `used` returns the input consumed.
bool UnpackBits(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                std::size_t outSize, std::size_t& used);

// CMYK (0 = no ink) to blue, green, red.
inline void CmykToBgr(int c, int m, int y, int k, std::uint8_t* bgr) {
    const int w = 255 - k;
    bgr[0] = std::uint8_t(((255 - y) * w + 127) / 255);
    bgr[1] = std::uint8_t(((255 - m) * w + 127) / 255);
    bgr[2] = std::uint8_t(((255 - c) * w + 127) / 255);
}

}  // namespace kovanta::imaging::detail
