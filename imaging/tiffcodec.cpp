// TIFF through libtiff, on memory streams or on a file read by offset. Errors and warnings go to
// per-file handlers given with the open options (TIFFOpenOptions), never to the process-wide ones,
// so concurrent loads do not share state. Strips and tiles in the common layouts (1-bit, 4- and
// 8-bit grey and palette, 8-bit RGB and CMYK, contiguous samples) are read at their own depth;
// everything else libtiff can decode (YCbCr, JPEG-compressed, planar, 16-bit, ...) goes through its
// RGBA reader.
#include "imaging/codec.h"
#include "imaging/exifblock.h"
#include "imaging/formats.h"
#include "imaging/resample.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>
#include <unistd.h>

namespace kovanta::imaging::detail {
namespace {

// ---- streams ----

struct Stream {
    // The source is picked by what is set: out non-null means writing, fd of zero or more means
    // reading a file, otherwise data and size describe a memory block. The stream owns none of
    // them, so the caller keeps the buffer, string or descriptor alive while the TIFF is open.
    const std::uint8_t* data = nullptr;  // reading from memory
    std::string* out = nullptr;          // writing
    int fd = -1;                         // reading from a file, by offset
    std::size_t size = 0;
    // When writing, this may lie past the end of out; StreamWrite then grows the string to reach
    // it.
    std::size_t position = 0;
    // Bytes reads may still take from the file: a header is found within a bounded read.
    std::uint64_t budget = UINT64_MAX;
    // Text of the latest libtiff error, overwritten by the next one; it becomes the detail of the
    // ImagingError thrown when opening or writing fails.
    std::string lastError;
};

// Reads from the file at the stream's position; the file is never read past its size as
// opened nor past the budget.
tmsize_t FileRead(Stream& s, void* buf, std::size_t n) {
    // Answering 0 at the end also keeps the subtraction on the next line from wrapping round.
    if (s.position >= s.size) return 0;
    n = std::min(n, s.size - s.position);
    // The request is trimmed to the file's size first, so asking past the end of a short file does
    // not count against the budget. One that still exceeds it is refused whole, not shortened.
    if (n > s.budget) {
        s.lastError = "more to read than a header may take";
        return -1;
    }
    std::size_t done = 0;
    // pread may deliver less than asked, so the loop collects the pieces. It takes an explicit
    // offset and leaves the descriptor's own file position alone.
    while (done < n) {
        const ssize_t got = ::pread(s.fd, static_cast<std::uint8_t*>(buf) + done, n - done,
                                    off_t(s.position + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // an error, or the file was cut short meanwhile
        done += std::size_t(got);
    }
    // Only bytes really delivered are charged and skipped. After an early end the caller gets a
    // short count, which libtiff compares with what it asked for.
    s.budget -= done;
    s.position += done;
    return tmsize_t(done);
}

tmsize_t StreamRead(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<Stream*>(h);
    if (n < 0) return -1;
    // A file read has its own path; what follows serves memory, either the input block or the
    // output string being written.
    if (s->fd >= 0) return FileRead(*s, buf, std::size_t(n));
    // In write mode the readable range is whatever out holds at this moment, so both size and data
    // pointer are fetched anew on each call; a write may have moved the string.
    const std::size_t size = s->out ? s->out->size() : s->size;
    const std::uint8_t* data = s->out ? reinterpret_cast<const std::uint8_t*>(s->out->data()) : s->data;
    if (s->position >= size) return 0;
    const std::size_t count = std::min(std::size_t(n), size - s->position);
    std::memcpy(buf, data + s->position, count);
    s->position += count;
    return tmsize_t(count);
}

// Overwrites inside the string or extends it, since libtiff goes back to patch offsets it wrote
// earlier. With 8 bytes in out, position 10 and n of 4, the string grows to 14 and bytes 8 and 9
// become zero.
tmsize_t StreamWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<Stream*>(h);
    if (!s->out || n < 0) return -1;
    // libtiff is C code that a C++ exception must not unwind through, so a failed allocation is
    // turned into its error value.
    try {
        const std::size_t end = s->position + std::size_t(n);
        if (end > s->out->size()) s->out->resize(end);
        std::memcpy(s->out->data() + s->position, buf, std::size_t(n));
        s->position = end;
        return n;
    } catch (...) {
        return -1;
    }
}

// toff_t is unsigned, so a backward seek arrives as a huge number and the cast to long long makes
// it negative again: SEEK_END with -4 on 100 bytes gives 96. SEEK_SET keeps the base of 0.
toff_t StreamSeek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<Stream*>(h);
    const std::size_t size = s->out ? s->out->size() : s->size;
    long long base = 0;
    if (whence == SEEK_CUR) base = (long long)s->position;
    if (whence == SEEK_END) base = (long long)size;
    const long long target = base + (long long)offset;
    // A reader may go to the end but not past it; a writer may go beyond, up to 2^40 bytes. A
    // refused seek leaves the position unchanged.
    if (target < 0 || (!s->out && target > (long long)size) || target > (1LL << 40)) return toff_t(-1);
    s->position = std::size_t(target);
    return toff_t(target);
}

// Nothing is released here: descriptor and buffers belong to whoever filled the Stream, so
// TIFFClose does not close the file.
int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t h) {
    auto* s = static_cast<Stream*>(h);
    return s->out ? s->out->size() : s->size;
}
// Refusing to map leaves libtiff with the read callback, so file bytes pass the size and budget
// checks in FileRead.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// The user pointer is the Stream given in Open. Text over 255 characters is cut, and returning 1
// tells libtiff the error is dealt with, so the process-wide handler is not called as well.
int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    static_cast<Stream*>(user)->lastError = text;
    return 1;
}
// Warnings are dropped; the 1 keeps them from the process-wide handler too.
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Closing a TIFF opened for writing can still flush through the callbacks, so the Stream and its
// output string must outlive the pointer. Callers get this by declaring the Stream first.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// libtiff keeps the address of the stream, both as its handle and for the error handler, so the
// Stream must not move or be copied while the TIFF is open.
TiffPtr Open(Stream& stream, const char* mode, std::size_t memoryLimit) {
    // Offsets go to pread as signed off_t, so a larger size could not be addressed.
    if (stream.fd >= 0 && stream.size > std::size_t(INT64_MAX))
        throw ImagingError(kErrorInvalidFormat);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) throw ImagingError(kErrorNoMemory);
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, &stream);
    // Caps one allocation inside libtiff at the smaller of the caller's limit and 1 GiB, so that a
    // forged count in a directory cannot ask for more. It bounds each request, not their sum.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(std::min<std::size_t>(memoryLimit, 1u << 30)));
    TIFF* tif = TIFFClientOpenExt("image", mode, &stream, StreamRead, StreamWrite, StreamSeek,
                                  StreamClose, StreamSize, NoMap, NoUnmap, options);
    // The options are needed only during the open call; the TIFF has its own copy of the handlers,
    // so they are freed before the result is looked at, on success and failure alike.
    TIFFOpenOptionsFree(options);
    // The mode's first letter decides the error code: a failed read means the data is no usable
    // TIFF, a failed open for writing counts as a write error.
    if (!tif) throw ImagingError(mode[0] == 'r' ? kErrorInvalidFormat : kErrorFileWrite, stream.lastError);
    return TiffPtr(tif);
}

// ---- reading ----

struct Fields {
    // The initial values stand in for tags a plain TIFFGetField does not find; photometric, for
    // one, stays min-is-white when its tag is absent.
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE, orientation = ORIENTATION_TOPLEFT, inkSet = INKSET_CMYK;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    int xDpi = 0, yDpi = 0;
    bool hasPhotometric = false;
};

// Collects what the later steps choose by, without touching pixels. Width and height have no
// default and their absence is an error; most other tags fall back to the value libtiff defines
// for them.
Fields ReadFields(TIFF* tif) {
    Fields f;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height))
        throw ImagingError(kErrorInvalidFormat, "no size");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    f.hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &f.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &f.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &f.compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &f.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &f.inkSet);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &f.sampleFormat);
    // Orientation has eight defined values; another number is read as 1, top-left, so later code
    // can pass it on to libtiff and the bitmap.
    if (f.orientation < 1 || f.orientation > 8) f.orientation = 1;
    float xr = 0, yr = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Resolution counts only when both axes are present; otherwise both stay 0, which TiffEncode
    // takes as unknown and does not write.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr)) {
        TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        ResolutionToDpi(xr, yr, unit, f.xDpi, f.yDpi);
    }
    // The size check sits here so that callers have passed it before they cast the dimensions to
    // int or size a buffer by them.
    CheckSize(f.width, f.height);
    return f;
}

// The ink model is tested before the compression, so an LZW-compressed CMYK file is reported as
// CMYK and not as compressed.
int FormatOf(const Fields& f) {
    if (f.photometric == PHOTOMETRIC_SEPARATED) return kFormatTiffCmyk;
    switch (f.compression) {
        case COMPRESSION_NONE: return kFormatTiff;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4:
        case COMPRESSION_CCITTRLEW: return kFormatTiffFax;
        case COMPRESSION_JPEG:
        case COMPRESSION_OJPEG: return kFormatTiffJpeg;
        default: return kFormatTiffCompressed;
    }
}

enum class Native { None, Bilevel, Grey4, Grey8, Palette, Rgb, Cmyk };

// Chooses between the direct row readers and the RGBA reader. A kind other than None promises that
// ConvertRow can handle the samples exactly as libtiff unpacks them, so a new case here needs one
// in LayoutFor and ConvertRow too.
Native NativeKind(const Fields& f) {
    if (f.sampleFormat != SAMPLEFORMAT_UINT) return Native::None;
    // With one sample per pixel, separate planes and contiguous samples are the same bytes, so the
    // planar setting matters only above that.
    if (f.planar != PLANARCONFIG_CONTIG && f.samples > 1) return Native::None;
    const bool grey = f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE;
    if (grey && f.samples == 1 && f.bits == 1) return Native::Bilevel;
    if (grey && f.samples == 1 && f.bits == 4) return Native::Grey4;
    if (grey && f.samples == 1 && f.bits == 8) return Native::Grey8;
    if (f.photometric == PHOTOMETRIC_PALETTE && f.samples == 1 && (f.bits == 1 || f.bits == 4 || f.bits == 8))
        return Native::Palette;
    // A fourth sample is accepted but skipped: ConvertRow steps over it, and the picture becomes
    // Bgr24.
    if (f.photometric == PHOTOMETRIC_RGB && (f.samples == 3 || f.samples == 4) && f.bits == 8) return Native::Rgb;
    if (f.photometric == PHOTOMETRIC_SEPARATED && f.inkSet == INKSET_CMYK && (f.samples == 4 || f.samples == 5) &&
        f.bits == 8)
        return Native::Cmyk;
    return Native::None;
}

// Grey of 1 and 4 bits has no grey layout of its own here and is kept as palette indices, with the
// palette the Bitmap starts with, because SetPalette leaves those kinds alone.
PixelLayout LayoutFor(Native kind, const Fields& f) {
    switch (kind) {
        case Native::Bilevel: return PixelLayout::Palette1;
        case Native::Grey4: return PixelLayout::Palette4;
        case Native::Grey8: return PixelLayout::Grey8;
        case Native::Palette:
            return f.bits == 1 ? PixelLayout::Palette1 : f.bits == 4 ? PixelLayout::Palette4 : PixelLayout::Palette8;
        // Reached for Rgb and Cmyk; TiffDecode sends None to the RGBA readers, which choose their
        // layout in RgbaLayout.
        default: return PixelLayout::Bgr24;
    }
}

void ConvertRow(Native kind, const Fields& f, const std::uint8_t* in, std::uint8_t* out, int width,
                std::size_t outStride) {
    // Min-is-white data is stored with 0 as white. Flipping the bits turns it into 0 as black at
    // any of the depths: a 4-bit pair 0x0F becomes 0xF0, an 8-bit 10 becomes 245.
    const bool invert = f.photometric == PHOTOMETRIC_MINISWHITE;
    switch (kind) {
        case Native::Bilevel:
        case Native::Grey4:
        case Native::Palette:
        case Native::Grey8: {
            // Whole bytes that hold the row, rounded up: 10 pixels at 1 bit need 2 bytes. The
            // limit of outStride keeps the copy inside the destination row.
            const std::size_t n = std::min(outStride, (std::size_t(width) * f.bits + 7) / 8);
            if (invert && kind != Native::Palette)
                for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(~in[i]);
            else
                std::memcpy(out, in, n);
            break;
        }
        case Native::Rgb:
            // The input advances by the file's sample count, not by 3, which is how an extra
            // sample is passed over; red and blue swap places for the BGR layout.
            for (int x = 0; x < width; ++x, in += f.samples) {
                out[3 * x] = in[2];
                out[3 * x + 1] = in[1];
                out[3 * x + 2] = in[0];
            }
            break;
        case Native::Cmyk:
            for (int x = 0; x < width; ++x, in += f.samples) CmykToBgr(in[0], in[1], in[2], in[3], out + 3 * x);
            break;
        case Native::None: break;
    }
}

// Must run before rows are used for anything that needs colours; ReadNativeReduced passes this
// palette to its reducer. It relies on the bitmap having at least 2^bits entries, as its layout
// was chosen from the same bit depth.
void SetPalette(TIFF* tif, Native kind, const Fields& f, Bitmap& bitmap) {
    if (kind != Native::Palette) return;
    // The three arrays belong to libtiff and must not be freed; each holds 2^bits values.
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) throw ImagingError(kErrorInvalidFormat, "no colour map");
    // Colour maps are 16-bit; some writers put 8-bit values in them.
    const std::size_t n = std::size_t(1) << f.bits;
    // The whole map is judged at once: a single value above 255 marks it as 16-bit. Then 65535
    // becomes 255 by the shift of 8, while in a map with nothing above 255 the value 200 stays
    // 200.
    bool eight = true;
    for (std::size_t i = 0; i < n; ++i)
        if (r[i] > 255 || g[i] > 255 || b[i] > 255) eight = false;
    auto& palette = bitmap.Palette();
    for (std::size_t i = 0; i < n; ++i) {
        const int shift = eight ? 0 : 8;
        palette[i] = PaletteEntry{std::uint8_t(b[i] >> shift), std::uint8_t(g[i] >> shift), std::uint8_t(r[i] >> shift)};
    }
}

// Reads a tiled picture a band of tiles at a time and hands over each row of the file's samples
// (lineSize bytes), top to bottom.
template <class OnRow>
void ForEachTiledRow(TIFF* tif, const Fields& f, const DecodeRequest& request, tmsize_t lineSize,
                     OnRow onRow) {
    std::uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tileSize = TIFFTileSize(tif), tileRow = TIFFTileRowSize(tif);
    // A zero tile height would keep the row loop below from advancing, and a zero width the column
    // loop.
    if (!tw || !th || tileSize <= 0 || tileRow <= 0) throw ImagingError(kErrorInvalidFormat);
    // Both buffers, one tile and one band of rows, are checked against the limit before either is
    // allocated.
    request.CheckBuffer((unsigned long long)tileSize + (unsigned long long)lineSize * std::min(th, f.height));
    const std::size_t bitsPerPixel = std::size_t(f.bits) * f.samples;
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));
    std::vector<std::uint8_t> band(std::size_t(lineSize) * std::min<std::uint32_t>(th, f.height));
    for (std::uint32_t y0 = 0; y0 < f.height; y0 += th) {
        request.PollStop();
        // The last band may be cut by the picture's end: a height of 300 with 128-row tiles gives
        // bands of 128, 128 and 44 rows.
        const std::uint32_t rows = std::min(th, f.height - y0);
        for (std::uint32_t x0 = 0; x0 < f.width; x0 += tw) {
            // Tiles on the right and bottom edges are stored at full size with padding, so the
            // buffer is always a whole tile and the padding is trimmed when copying.
            if (TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x0, y0, 0, 0), tile.data(), tileSize) < 0)
                throw ImagingError(kErrorFileRead, "tile");
            // TIFF tile widths are multiples of 16, so a tile begins on a whole byte even at 1 bit
            // per pixel: column 128 is byte 16.
            const std::size_t offset = std::size_t(x0) * bitsPerPixel / 8;
            // Trims the padding of the rightmost tile. For 300 RGB pixels and 128-pixel tiles, a
            // line is 900 bytes; the third tile starts at 768 and gives 132 of its 384 bytes per
            // row.
            const std::size_t span = std::min<std::size_t>(std::size_t(tileRow), std::size_t(lineSize) - offset);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(band.data() + std::size_t(r) * std::size_t(lineSize) + offset,
                            tile.data() + std::size_t(r) * std::size_t(tileRow), span);
        }
        // Rows are handed over only once all tiles across the band are copied in. The pointer is
        // into the band buffer, which the next band overwrites, so the callback must use the row
        // at once.
        for (std::uint32_t r = 0; r < rows; ++r) onRow(y0 + r, band.data() + std::size_t(r) * std::size_t(lineSize));
    }
}

// Full-size decode for the direct layouts: libtiff unpacks a strip or a band of tiles, and
// ConvertRow writes each row straight into the bitmap.
Bitmap ReadNative(TIFF* tif, Native kind, const Fields& f, const DecodeRequest& request) {
    const PixelLayout layout = LayoutFor(kind, f);
    request.CheckPixels(f.width, f.height, layout);
    Bitmap bitmap(int(f.width), int(f.height), layout);
    SetPalette(tif, kind, f, bitmap);
    const int w = int(f.width), h = int(f.height);
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize <= 0) throw ImagingError(kErrorInvalidFormat);
    if (TIFFIsTiled(tif)) {
        ForEachTiledRow(tif, f, request, lineSize, [&](std::uint32_t y, const std::uint8_t* raw) {
            ConvertRow(kind, f, raw, bitmap.Row(int(y)), w, bitmap.Stride());
        });
    } else {
        std::uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // An absent tag means the whole picture is one strip, which libtiff reports as a huge
        // number. Clamping brings that to the height, and a 0 to 1, so the loop below advances and
        // does not overflow.
        rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, f.height);
        const tmsize_t stripSize = TIFFStripSize(tif);
        if (stripSize <= 0) throw ImagingError(kErrorInvalidFormat);
        request.CheckBuffer((unsigned long long)stripSize);
        std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripSize));
        for (std::uint32_t y0 = 0; y0 < f.height; y0 += rowsPerStrip) {
            request.PollStop();
            const std::uint32_t rows = std::min(rowsPerStrip, f.height - y0);
            // Only the rows inside the picture are asked for, which for the last strip may be
            // fewer than a full strip holds.
            const tmsize_t want = tmsize_t(rows) * lineSize;
            const tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(),
                                                      std::min(want, stripSize));
            // Catches both libtiff's -1 and a strip that unpacks to too little; without it the
            // missing rows would show data left from the strip before.
            if (got < want) throw ImagingError(kErrorFileRead, "strip");
            for (std::uint32_t r = 0; r < rows; ++r)
                ConvertRow(kind, f, strip.data() + std::size_t(r) * std::size_t(lineSize), bitmap.Row(int(y0 + r)), w,
                           bitmap.Stride());
        }
    }
    (void)h;
    return bitmap;
}

// The thumbnail of a picture in the common layouts, read a row at a time (a band of tiles at a
// time from a tiled file): memory for that and the thumbnail's sums, never the whole picture.
Bitmap ReadNativeReduced(TIFF* tif, Native kind, const Fields& f, const DecodeRequest& request) {
    const int w = int(f.width);
    // One converted row; it carries the palette the full decode would give.
    Bitmap line(w, 1, LayoutFor(kind, f));
    SetPalette(tif, kind, f, line);
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize <= 0) throw ImagingError(kErrorInvalidFormat);
    // Counts the raw line and the converted one, the two row buffers held for the whole pass.
    request.CheckBuffer((unsigned long long)lineSize + line.Stride());
    ThumbnailReducer reducer = MakeReducer(request, w, int(f.height), line.Layout(), line.Palette());
    // One line buffer serves all rows, so AddRow has to take what it needs before returning.
    const auto add = [&](std::uint32_t y, const std::uint8_t* raw) {
        ConvertRow(kind, f, raw, line.Row(0), w, line.Stride());
        reducer.AddRow(int(y), line.Row(0));
    };
    if (TIFFIsTiled(tif)) {
        ForEachTiledRow(tif, f, request, lineSize, add);
    } else {
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(lineSize));
        for (std::uint32_t y = 0; y < f.height; ++y) {
            // Looks for a stop request once every 64 rows, which keeps the cost of polling small.
            if ((y & 63) == 0) request.PollStop();
            // Rows must be read in rising order, since a compressed strip can only be unpacked
            // from its start.
            if (TIFFReadScanline(tif, raw.data(), y, 0) < 0) throw ImagingError(kErrorFileRead, "strip");
            add(y, raw.data());
        }
    }
    return reducer.Finish();
}

// The layout the RGBA reader's pixels are kept in: grey for a grey picture without alpha, else
// colour, with alpha when the file has it. Refuses what the reader cannot decode.
PixelLayout RgbaLayout(TIFF* tif, const Fields& f) {
    // libtiff writes the reason for a refusal here; it is passed on as the error's detail.
    char message[1024] = "";
    if (!TIFFRGBAImageOK(tif, message)) {
        // Separates a compression this libtiff was built without from a pixel format its RGBA
        // reader does not take, so the caller gets the fitting error code.
        if (f.compression != COMPRESSION_NONE && !TIFFIsCODECConfigured(f.compression))
            throw ImagingError(kErrorUnknownCompression);
        throw ImagingError(kErrorUnsupportedSubtype, message);
    }
    std::uint16_t extra = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    // An extra sample counts as alpha only beside three colour samples. A 16-bit RGB file with one
    // extra has 4 samples and becomes Bgra32; grey with one extra has 2 and stays Grey8. In CMYK
    // the fourth sample is black ink, so that case is left out.
    const bool alpha = extra > 0 && f.samples >= 4 && f.photometric != PHOTOMETRIC_SEPARATED;
    const bool grey = (f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE) && !alpha;
    return grey ? PixelLayout::Grey8 : alpha ? PixelLayout::Bgra32 : PixelLayout::Bgr24;
}

// Unpacks libtiff's packed 32-bit pixels with its own macros, which fit the byte order of the
// machine. For grey the three channels are equal, so red alone is enough.
void RgbaToRow(const std::uint32_t* in, std::uint32_t width, PixelLayout layout, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t p = in[x];
        if (layout == PixelLayout::Grey8) {
            out[x] = std::uint8_t(TIFFGetR(p));
        } else if (layout == PixelLayout::Bgra32) {
            out[4 * x] = std::uint8_t(TIFFGetB(p));
            out[4 * x + 1] = std::uint8_t(TIFFGetG(p));
            out[4 * x + 2] = std::uint8_t(TIFFGetR(p));
            out[4 * x + 3] = std::uint8_t(TIFFGetA(p));
        } else {
            out[3 * x] = std::uint8_t(TIFFGetB(p));
            out[3 * x + 1] = std::uint8_t(TIFFGetG(p));
            out[3 * x + 2] = std::uint8_t(TIFFGetR(p));
        }
    }
}

Bitmap ReadRgba(TIFF* tif, const Fields& f, const DecodeRequest& request) {
    const PixelLayout layout = RgbaLayout(tif, f);
    request.CheckPixels(f.width, f.height, layout);
    // The second check is for the raster, which takes 4 bytes a pixel whatever layout the result
    // has.
    request.CheckPixels(f.width, f.height, PixelLayout::Bgra32);
    std::vector<std::uint32_t> raster(std::size_t(f.width) * f.height);
    // Asking for the file's own orientation keeps the rows in the order they are stored.
    if (!TIFFReadRGBAImageOriented(tif, f.width, f.height, raster.data(), f.orientation, 0))
        throw ImagingError(kErrorFileRead, "RGBA");
    request.PollStop();
    Bitmap bitmap(int(f.width), int(f.height), layout);
    for (std::uint32_t y = 0; y < f.height; ++y)
        RgbaToRow(raster.data() + std::size_t(y) * f.width, f.width, layout, bitmap.Row(int(y)));
    return bitmap;
}

// The thumbnail of a picture only the RGBA reader decodes, read a strip (or a band of tiles) at
// a time, the strip being the smallest piece its decoder gives.
Bitmap ReadRgbaReduced(TIFF* tif, const Fields& f, const DecodeRequest& request) {
    const PixelLayout layout = RgbaLayout(tif, f);
    char message[1024] = "";
    TIFFRGBAImage image;
    // From here on the image struct holds memory of libtiff's. The guard declared next frees it on
    // return and on any exception, and comes after this check so that it does not end an image
    // that never began.
    if (!TIFFRGBAImageBegin(&image, tif, 0, message)) throw ImagingError(kErrorUnsupportedSubtype, message);
    struct End {
        TIFFRGBAImage* image;
        ~End() { TIFFRGBAImageEnd(image); }
    } end{&image};
    // The file's own orientation keeps the rows in the order they are stored.
    image.req_orientation = f.orientation;
    std::uint32_t band = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
    // As in ReadNative, this turns an absent strip height into the picture's height and keeps the
    // loop step above zero.
    band = std::clamp<std::uint32_t>(band, 1, f.height);
    Bitmap line(int(f.width), 1, layout);
    // The raster of a band, and the strip (or tile) libtiff decodes it from.
    const tmsize_t pieceSize = TIFFIsTiled(tif) ? TIFFTileSize(tif) : TIFFStripSize(tif);
    // The raster takes 4 bytes a pixel: a band of 16 rows at 1000 pixels is 64,000 bytes, with the
    // line and one decoded piece on top. The multiplication is done in 64 bits.
    request.CheckBuffer((unsigned long long)band * f.width * 4 + line.Stride() +
                        (unsigned long long)std::max<tmsize_t>(pieceSize, 0));
    std::vector<std::uint32_t> raster(std::size_t(band) * f.width);
    ThumbnailReducer reducer = MakeReducer(request, int(f.width), int(f.height), layout);
    for (std::uint32_t y0 = 0; y0 < f.height; y0 += band) {
        request.PollStop();
        const std::uint32_t rows = std::min(band, f.height - y0);
        // The offset tells libtiff which stored row to begin at. Stepping by the strip or tile
        // height makes each call start on a piece's edge, so no piece is decoded for two bands.
        image.row_offset = int(y0);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), f.width, rows)) throw ImagingError(kErrorFileRead, "RGBA");
        for (std::uint32_t r = 0; r < rows; ++r) {
            RgbaToRow(raster.data() + std::size_t(r) * f.width, f.width, layout, line.Row(0));
            reducer.AddRow(int(y0 + r), line.Row(0));
        }
    }
    return reducer.Finish();
}

// Descriptive tags carried from a load to a save.
constexpr int kTextTags[] = {TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,
                             TIFFTAG_MODEL, TIFFTAG_PAGENAME, TIFFTAG_SOFTWARE, TIFFTAG_DATETIME,
                             TIFFTAG_ARTIST, TIFFTAG_HOSTCOMPUTER, TIFFTAG_COPYRIGHT};

}  // namespace

namespace {

// What a header read may take: the directories and their values of a real file fit with room
// to spare; a file whose first directory needs more is refused as no TIFF we read.
constexpr std::size_t kHeaderBytes = std::size_t(64) << 20;

FileInfo InfoOf(Stream& stream) {
    // The "m" turns off memory mapping. No pixels are read here, so the limit is the header's and
    // not a decode's.
    TiffPtr tif = Open(stream, "rm", kHeaderBytes);
    const Fields f = ReadFields(tif.get());
    FileInfo info;
    info.width = int(f.width);
    info.height = int(f.height);
    // Capped at 32, so 16-bit samples four to a pixel, 64 bits in the file, are reported as 32.
    info.bitsPerPixel = int(std::min<long>(long(f.bits) * long(f.samples), 32));
    info.format = FormatOf(f);
    info.xDpi = f.xDpi;
    info.yDpi = f.yDpi;
    info.orientation = f.orientation;
    // The first directory names a next one: the file holds further pages.
    info.morePages = !TIFFLastDirectory(tif.get());
    return info;
}

}  // namespace

// An upper bound on the stored size of one strip or tile, from its unpacked size, row count and
// compression. It errs on the generous side, as CheckStrips rejects a file above it: 1000 bytes
// under LZW may claim 1000 + 500 + 4096 = 5596.
std::uint64_t MostCompressedBytes(std::uint64_t pieceBytes, std::uint64_t rows, int compression) {
    const std::uint64_t slack = 4096;  // headers, tables and a writer's padding
    switch (compression) {
        case COMPRESSION_NONE: return pieceBytes + slack;
        // Rows are packed one by one: a literal run of up to 128 bytes costs one byte more.
        case COMPRESSION_PACKBITS: return pieceBytes + pieceBytes / 128 + rows + slack;
        // Stored blocks: five bytes in 65,535, and the stream's header and check.
        case COMPRESSION_ADOBE_DEFLATE:
        // One part in 1024 is well above the 5 bytes in 65,535 that stored blocks cost, so data
        // that does not compress still fits.
        case COMPRESSION_DEFLATE: return pieceBytes + pieceBytes / 1024 + slack;
        // At worst a code of at most 12 bits for every byte.
        case COMPRESSION_LZW: return pieceBytes + pieceBytes / 2 + slack;
        // Fax codes: at most 13 bits for a run of one pixel, and a row's end code and padding.
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        // A byte holds 8 pixels, at worst 8 runs of 13 bits each: 104 bits, or 13 bytes for one.
        case COMPRESSION_CCITTFAX4: return pieceBytes * 13 + rows * 4 + slack;
        // JPEG of noise at the highest quality, its tables besides.
        case COMPRESSION_JPEG: return pieceBytes * 2 + (std::uint64_t(64) << 10);
        // Others, old-style JPEG among them (whose writers often count wrongly): some room.
        default: return pieceBytes * 4 + (std::uint64_t(1) << 20);
    }
}

namespace {

// Refuses a picture whose strips (or tiles) claim more compressed bytes than their pixels can
// need under their compression: libtiff would read and hold each one whole. The largest one
// is charged to the decode, since libtiff holds it while the rows are read.
void CheckStrips(TIFF* tif, const Fields& f, const Stream& stream, const DecodeRequest& request) {
    const bool tiled = TIFFIsTiled(tif);
    const tmsize_t pieceSize = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    if (pieceSize <= 0) throw ImagingError(kErrorInvalidFormat, "no strip size");
    std::uint32_t rows = 0;
    if (tiled)
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    // The same clamp as in the readers, so a missing strip height does not inflate the allowance
    // by billions of rows.
    rows = std::clamp<std::uint32_t>(rows, 1, f.height);
    const std::uint64_t most = MostCompressedBytes(std::uint64_t(pieceSize), rows, f.compression);
    const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::uint64_t largest = 0;
    // Goes through the claimed lengths alone and reads no pixel data, polling for a stop every
    // 4096 entries because a file may list a great many pieces.
    for (std::uint32_t i = 0; i < pieces; ++i) {
        if ((i & 4095) == 0) request.PollStop();
        int missing = 0;
        // Sets missing when the length cannot be had, for example because the table of counts is
        // cut short; that is refused like a length that is too big.
        const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &missing);
        if (missing || bytes > most) throw ImagingError(kErrorInvalidFormat, "strip too long");
        largest = std::max(largest, bytes);
    }
    // No more than the file holds is ever read.
    request.Charge(std::min<std::uint64_t>(largest, stream.size));
}

}  // namespace

// The bytes are already in memory, so the read budget stays unlimited; the allocation cap in
// InfoOf still applies.
FileInfo TiffInfo(Bytes bytes) {
    Stream stream;
    stream.data = bytes.data;
    stream.size = bytes.size;
    return InfoOf(stream);
}

FileInfo TiffInfoFromFile(FileSource file) {
    Stream stream;
    stream.fd = file.fd;
    stream.size = std::size_t(file.size);
    // Without this a directory scattered over a huge file could cause reads far beyond a header's
    // worth.
    stream.budget = kHeaderBytes;
    return InfoOf(stream);
}

// Opens the source, reads the fields, checks codec and strip lengths, and only then decodes by one
// of four readers. The checks must stay ahead of the readers, which leave it to them to bound what
// libtiff loads.
Bitmap TiffDecode(const DecodeRequest& request) {
    Stream stream;
    // A file descriptor takes precedence over bytes in memory. The stream is a local declared
    // before tif, so it is destroyed after it.
    if (request.file.fd >= 0) {
        stream.fd = request.file.fd;
        stream.size = std::size_t(request.file.size);
    } else {
        stream.data = request.bytes.data;
        stream.size = request.bytes.size;
    }
    TiffPtr tif = Open(stream, "rm", request.memoryLimit);
    const Fields f = ReadFields(tif.get());
    // Without this test a missing codec would surface later as a general read error.
    if (f.compression != COMPRESSION_NONE && !TIFFIsCODECConfigured(f.compression))
        throw ImagingError(kErrorUnknownCompression);
    CheckStrips(tif.get(), f, stream, request);
    const Native kind = NativeKind(f);
    // A box asks for the thumbnail only: it is reduced as the rows come.
    Bitmap bitmap;
    // Both box sides must be positive; with one of them 0 the full picture is decoded.
    if (request.boxWidth > 0 && request.boxHeight > 0)
        bitmap = kind == Native::None ? ReadRgbaReduced(tif.get(), f, request)
                                      : ReadNativeReduced(tif.get(), kind, f, request);
    else
        bitmap = kind == Native::None ? ReadRgba(tif.get(), f, request)
                                      : ReadNative(tif.get(), kind, f, request);
    // The readers keep rows in stored order, so orientation has to travel with the bitmap for it
    // to be shown the right way up.
    bitmap.xDpi = f.xDpi;
    bitmap.yDpi = f.yDpi;
    bitmap.orientation = f.orientation;
    if (request.keepMetadata) {
        for (int tag : kTextTags) {
            const char* text = nullptr;
            // The text belongs to libtiff and lasts only while tif is open, so it is taken over
            // here, before the function returns.
            if (TIFFGetField(tif.get(), std::uint32_t(tag), &text) && text)
                bitmap.metadata.tiffTexts.push_back({tag, text});
        }
    }
    return bitmap;
}

// ---- writing ----

namespace {

// The camera's Exif segment the bitmap carries from a JPEG file; empty without one.
std::string_view ExifSegmentOf(const Bitmap& bitmap) {
    // Marker 0xE1 is shared by Exif and other data such as XMP, so the content is tested as well
    // and the first match wins. The result is a view into the bitmap's metadata and must not
    // outlive it.
    for (const Metadata::JpegMarker& m : bitmap.metadata.jpegMarkers)
        if (m.marker == 0xE1 && IsExifSegment(m.data)) return m.data;
    return {};
}

// Pairs the link tag in the TIFF's main directory with the tag MoveExifDirectory takes for the
// same directory; both the place-holders and their later patching run over this table.
constexpr struct {
    std::uint32_t tiffTag;
    std::uint16_t exifTag;
} kExifDirectories[] = {{TIFFTAG_EXIFIFD, kExifDirectoryTag}, {TIFFTAG_GPSIFD, kGpsDirectoryTag}};

// libtiff writes the directory links with a place-holder offset; the directories themselves
// go after everything it wrote, and the links are pointed at them.
void AppendExifDirectories(std::string& out, std::string_view exif, int width, int height) {
    // Works on the finished bytes: an 8-byte header, then at the first directory a 2-byte count
    // and 12 bytes an entry. Each range is checked before it is read, and a file that does not fit
    // is left as it is.
    if (out.size() < 8) return;
    const ByteOrder order = out.compare(0, 2, "MM") == 0 ? ByteOrder::Big : ByteOrder::Little;
    // The directory's offset is stored at byte 4, in the byte order named by the first two
    // characters.
    const std::size_t first = Load32(out.data() + 4, order);
    if (first > out.size() - 2) return;
    const std::size_t count = Load16(out.data() + first, order);
    if (first + 2 + count * 12 > out.size()) return;
    for (std::size_t i = 0; i < count; ++i) {
        // With the directory at 8, entry 2 starts at 8 + 2 + 24 = 34 and its value field at 42.
        const std::size_t entry = first + 2 + i * 12;
        const std::uint16_t tag = Load16(out.data() + entry, order);
        for (const auto& d : kExifDirectories) {
            if (tag != d.tiffTag) continue;
            // TIFF directories begin at even offsets, so an odd length is rounded up: 101 gives
            // 102.
            const std::size_t at = out.size() + (out.size() & 1);
            // Offsets within a directory count from the start of the file, so it must be built for
            // the exact place it will occupy.
            const std::string directory =
                MoveExifDirectory(exif, d.exifTag, std::uint32_t(at), order, width, height);
            // Classic TIFF stores offsets in 32 bits, so a directory that would end beyond them is
            // not added.
            if (directory.empty() || at + directory.size() > 0xFFFFFFFFu) continue;
            out.resize(at, '\0');
            out += directory;
            // The address is computed afresh from out.data(), because the append may have moved
            // the string.
            Store32(out.data() + entry + 8, std::uint32_t(at), order);
        }
    }
}

}  // namespace

// Checks that format and layout agree, writes tags, then rows, then the directory, and adds the
// Exif directories after closing. The result is the whole file as a string.
std::string TiffEncode(const Bitmap& bitmap, int format) {
    std::string out;
    Stream stream;
    stream.out = &out;
    const bool cmyk = format == kFormatTiffCmyk;
    const bool fax = format == kFormatTiffFax;
    // A picture loaded from a JPEG-compressed TIFF is saved with LZW, so saving it again loses
    // nothing.
    const bool lzw = format == kFormatTiffCompressed || format == kFormatTiffJpeg;
    const PixelLayout layout = bitmap.Layout();
    if (cmyk && layout != PixelLayout::Bgr24) throw ImagingError(kErrorUnsupportedBits);
    if (fax && layout != PixelLayout::Palette1) throw ImagingError(kErrorUnsupportedBits);
    if (layout == PixelLayout::Bgra32) throw ImagingError(kErrorUnsupportedBits);
    const std::string_view exif = ExifSegmentOf(bitmap);
    {
        // The inner block closes the TIFF before AppendExifDirectories changes the string; libtiff
        // must have finished writing by then.
        TiffPtr holder = Open(stream, "w", kDefaultMemoryLimit);
        TIFF* tif = holder.get();
        const int w = bitmap.Width(), h = bitmap.Height();
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, std::uint16_t(bitmap.orientation));
        std::vector<std::uint16_t> r, g, b;
        bool blackWhite = false;
        switch (layout) {
            case PixelLayout::Bgr24:
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, cmyk ? 4 : 3);
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
                if (cmyk) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
                break;
            case PixelLayout::Grey8:
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                break;
            default: {
                const auto& palette = bitmap.Palette();
                const std::size_t n = std::size_t(1) << bitmap.BitsPerPixel();
                // A 1-bit picture with exactly black then white needs no colour map and is written
                // as min-is-black. The reverse order or other colours go out as a palette picture.
                blackWhite = layout == PixelLayout::Palette1 && palette.size() >= 2 &&
                             palette[0] == PaletteEntry{0, 0, 0} && palette[1] == PaletteEntry{255, 255, 255};
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitmap.BitsPerPixel());
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
                // Group 4 output carries no palette here, so other colours would be lost; the
                // error is better than a changed picture.
                if (fax && !blackWhite) throw ImagingError(kErrorUnsupportedSubtype, "fax needs black and white");
                if (blackWhite) {
                    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                } else {
                    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
                    r.assign(n, 0);
                    g.assign(n, 0);
                    b.assign(n, 0);
                    // Slots beyond the bitmap's palette stay black, since the tag needs 2^bits
                    // values per channel.
                    for (std::size_t i = 0; i < std::min(n, palette.size()); ++i) {
                        // Times 257 spreads 0 to 255 over 0 to 65535: 128 becomes 32896, and
                        // SetPalette's shift gives 128 again. Any non-zero value becomes at least
                        // 257, so that function does not mistake the map for an 8-bit one.
                        r[i] = std::uint16_t(palette[i].r * 257);
                        g[i] = std::uint16_t(palette[i].g * 257);
                        b[i] = std::uint16_t(palette[i].b * 257);
                    }
                    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
                }
            }
        }
        if (fax) {
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        } else if (lzw) {
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            // The predictor stores differences between neighbours, which helps for grey and
            // colour; palette indices next to each other have no such relation.
            if (bitmap.BitsPerPixel() >= 8 && !IsPaletteLayout(layout)) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        } else {
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        }
        if (bitmap.xDpi > 0 && bitmap.yDpi > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(bitmap.xDpi));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(bitmap.yDpi));
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        for (const Metadata::TiffText& t : bitmap.metadata.tiffTexts)
            TIFFSetField(tif, std::uint32_t(t.tag), t.value.c_str());
        // A picture from a camera's JPEG keeps its Exif data: the main directory's texts here,
        // the Exif and GPS directories linked from it.
        if (!exif.empty()) {
            // Texts the bitmap carries from a TIFF were set above and win; an Exif text fills in
            // only where its tag is not among them.
            for (const auto& [tag, text] : ExifMainTexts(exif)) {
                const bool carried = std::any_of(
                    bitmap.metadata.tiffTexts.begin(), bitmap.metadata.tiffTexts.end(),
                    [tag = tag](const Metadata::TiffText& t) { return t.tag == tag; });
                if (!carried) TIFFSetField(tif, std::uint32_t(tag), text.c_str());
            }
            // A trial run at offset 0 just to learn whether the directory exists, so the byte
            // order does not matter. The entry must be in the main directory before it is written,
            // as there is no room to add one afterwards.
            for (const auto& d : kExifDirectories)
                if (!MoveExifDirectory(exif, d.exifTag, 0, ByteOrder::Little, w, h).empty())
                    TIFFSetField(tif, d.tiffTag, std::uint64_t(0));
        }
        // Passing 0 lets libtiff choose the strip height, after width, depth and compression are
        // known.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        std::vector<std::uint8_t> line(std::size_t(TIFFScanlineSize(tif)) + 4);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = bitmap.Row(y);
            if (layout == PixelLayout::Bgr24) {
                for (int x = 0; x < w; ++x) {
                    const int bl = in[3 * x], gr = in[3 * x + 1], rd = in[3 * x + 2];
                    if (cmyk) {
                        // Black is what the brightest channel lacks, and the inks are scaled to
                        // the rest. Red 200, green 100, blue 50 give k 55 and d 200, so cyan 0,
                        // magenta 100 * 255 / 200 = 127 and yellow 191. Pure black has d of 0,
                        // where the inks are set to 0 to avoid dividing by it.
                        const int k = 255 - std::max({rd, gr, bl});
                        const int d = 255 - k;
                        std::uint8_t* o = line.data() + 4 * x;
                        o[0] = std::uint8_t(d ? (d - rd) * 255 / d : 0);
                        o[1] = std::uint8_t(d ? (d - gr) * 255 / d : 0);
                        o[2] = std::uint8_t(d ? (d - bl) * 255 / d : 0);
                        o[3] = std::uint8_t(k);
                    } else {
                        line[std::size_t(3 * x)] = std::uint8_t(rd);
                        line[std::size_t(3 * x + 1)] = std::uint8_t(gr);
                        line[std::size_t(3 * x + 2)] = std::uint8_t(bl);
                    }
                }
            } else {
                // The bitmap's stride and the file's line length may differ by padding, so the
                // shorter of the two is copied.
                std::memcpy(line.data(), in, std::min(line.size(), bitmap.Stride()));
            }
            if (TIFFWriteScanline(tif, line.data(), std::uint32_t(y), 0) < 0)
                throw ImagingError(kErrorFileWrite, stream.lastError);
        }
        // Written explicitly because TIFFClose returns nothing, and a failure there would go
        // unnoticed.
        if (!TIFFWriteDirectory(tif)) throw ImagingError(kErrorFileWrite, stream.lastError);
    }
    if (!exif.empty()) AppendExifDirectories(out, exif, bitmap.Width(), bitmap.Height());
    return out;
}

}  // namespace kovanta::imaging::detail
