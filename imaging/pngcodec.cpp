// PNG through libpng. libpng reports errors by longjmp, so its calls sit in small C-style
// functions (RunPngRead, RunPngWrite) whose frames hold no C++ object with a destructor; the
// C++ side runs in callbacks that never throw.
#include "imaging/codec.h"
#include "imaging/formats.h"
#include "imaging/resample.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>

namespace kovanta::imaging::detail {
namespace {

// What passes between the C++ callers and RunPngRead: the input and callbacks go in, the picture's
// properties come out. MakeJob zeroes it, so an unset `rowRead` selects a full read and an unset
// `headerOnly` a read with pixels.
struct PngReadJob {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
    int headerOnly;
    // Called once the output layout is known: returns 0 or an error code.
    int (*header)(PngReadJob* job);
    // Gives the buffer for the next row, which must hold at least `rowBytes` bytes.
    unsigned char* (*row)(PngReadJob* job, int y);
    // Returns 0 to go on or the error code to end the read with.
    int (*stop)(PngReadJob* job);
    // Set for a reduced read: called after each row with the row just read; the rows of an
    // interlaced file then come pass by pass as the file holds them (pass -1: not interlaced).
    int (*rowRead)(PngReadJob* job, int pass, png_uint_32 row);
    // A PngReadContext in the caller's frame, which must outlive the run.
    void* context;
    // out
    png_uint_32 width, height;
    int bitDepth, colourType, interlace;
    int outLayout;  // PixelLayout as int
    int xDpi, yDpi;
    // Points into memory libpng owns and frees with its read structs, so the header callbacks copy
    // the entries while the read is still running.
    png_colorp palette;
    int paletteSize;
    png_size_t rowBytes;
    // Set just before png_error by a callback that knows the exact cause, since the jump itself
    // carries none. Left at 0, it makes the run report its general error code.
    int error;
};

// Serves reading and writing alike: it jumps to the setjmp of whichever run function is active.
// libpng requires that its error handler does not return.
extern "C" void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// A warning does not end the run, so files with minor flaws still go through.
extern "C" void OnPngWarning(png_structp, png_const_charp) {}

extern "C" void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    // Compared as what is left, because `position` stays within `size` while `position + count`
    // might overflow.
    if (count > job->size - job->position) {
        job->error = kErrorFileRead;
        png_error(png, "read past the end");
    }
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

// The sides the header (IHDR, the first chunk after the signature) gives, read before libpng
// so that a picture too large for the library is told as such: libpng's own limit answers
// only with an error. False when the bytes hold no such header; libpng then tells why.
bool PngHeaderSides(const PngReadJob& job, std::uint32_t* width, std::uint32_t* height) {
    constexpr std::size_t kSides = 16, kHeaderEnd = kSides + 8;
    // The signature takes 8 bytes and the chunk's length 4, which puts the chunk type at 12 and
    // the two sides at 16 and 20.
    if (job.size < kHeaderEnd || std::memcmp(job.data + 12, "IHDR", 4) != 0) return false;
    // PNG numbers have their high byte first: 00 00 02 80 is 640.
    auto be32 = [&job](std::size_t at) {
        return std::uint32_t(job.data[at]) << 24 | std::uint32_t(job.data[at + 1]) << 16 |
               std::uint32_t(job.data[at + 2]) << 8 | std::uint32_t(job.data[at + 3]);
    };
    *width = be32(kSides);
    *height = be32(kSides + 4);
    return true;
}

// Reports failure by code rather than by exception, so that every path can free the libpng structs
// first; the C++ caller throws afterwards. The header callback runs once, after the
// transformations are fixed and before the first row is read.
int RunPngRead(PngReadJob* job) {
    if (std::uint32_t w = 0, h = 0;
        PngHeaderSides(*job, &w, &h) && (w > std::uint32_t(kMaxSide) || h > std::uint32_t(kMaxSide)))
        return kErrorInvalidSize;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    if (!png) return kErrorNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kErrorNoMemory;
    }
    // Reached a second time, with a non-zero value, when OnPngError jumps. `png` and `info` were
    // set before the setjmp and are not changed between it and a jump, so they still hold what has
    // to be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return job->error ? job->error : kErrorInvalidFormat;
    }
    png_set_read_fn(png, job, ReadFromMemory);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Limits the memory one chunk may take to 64 MiB, so a file cannot claim more through its
    // extra data.
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, info);
    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);
    job->bitDepth = png_get_bit_depth(png, info);
    job->colourType = png_get_color_type(png, info);
    job->interlace = png_get_interlace_type(png, info);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        // Dots per metre to dots per inch, rounded: 3780 gives (960120 + 5000) / 10000 = 96. The
        // unsigned long long factor keeps a large 32-bit value from overflowing.
        job->xDpi = int((resX * 254ULL + 5000) / 10000);
        job->yDpi = int((resY * 254ULL + 5000) / 10000);
    }
    // Layouts: palette 1 and 4 bits stay; palette 2 bits is unpacked to 8; grey 1 bit becomes
    // a black-and-white palette; other grey depths become 8-bit grey; colour becomes BGR, with
    // alpha BGRA; 16-bit samples keep their high byte; grey with alpha drops the alpha.
    const int ct = job->colourType, depth = job->bitDepth;
    // The transformations chosen from here on must be set before png_read_update_info, which works
    // them into the row size.
    if (depth == 16) png_set_strip_16(png);
    if (ct == PNG_COLOR_TYPE_PALETTE) {
        // Unpacked, each 2-bit index has a byte to itself, which is what an 8-bit palette layout
        // holds.
        if (depth == 2) png_set_packing(png);
        job->outLayout = depth == 1 ? int(PixelLayout::Palette1)
                         : depth == 4 ? int(PixelLayout::Palette4)
                                      : int(PixelLayout::Palette8);
        png_get_PLTE(png, info, &job->palette, &job->paletteSize);
    } else if (ct == PNG_COLOR_TYPE_GRAY || ct == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (ct == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_strip_alpha(png);
        if (depth == 1 && ct == PNG_COLOR_TYPE_GRAY) {
            job->outLayout = int(PixelLayout::Palette1);
        } else {
            // Expansion also stretches the values to the full range: a 4-bit 15 becomes 255.
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            job->outLayout = int(PixelLayout::Grey8);
        }
    } else {
        png_set_bgr(png);
        job->outLayout = ct == PNG_COLOR_TYPE_RGB_ALPHA ? int(PixelLayout::Bgra32) : int(PixelLayout::Bgr24);
    }
    // A reduced read takes the passes of an interlaced file as they come, each pixel once.
    const bool byPass = job->rowRead && job->interlace != PNG_INTERLACE_NONE;
    // Without byPass libpng does the interlacing: it returns 7 passes for an interlaced file and 1
    // otherwise, and each pass runs over all image rows, filling in pixels. With byPass that
    // handling stays off, and png_read_row yields the packed pixels of one pass.
    const int passes = byPass ? 7 : png_set_interlace_handling(png);
    png_read_update_info(png, info);
    job->rowBytes = png_get_rowbytes(png, info);
    // Placed after the update because OnReducedHeader sizes its buffer by `rowBytes`.
    int code = job->header(job);
    if (code || job->headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        return code;
    }
    for (int pass = 0; pass < passes; ++pass) {
        png_uint_32 rows = job->height;
        // Here `y` counts rows within the pass, not image rows. In a 4 x 4 image the second pass
        // would start at column 4, so it has no pixels and must not be read.
        if (byPass) {
            // libpng skips the passes that hold no pixel of a small image.
            rows = PNG_PASS_COLS(job->width, pass) ? PNG_PASS_ROWS(job->height, pass) : 0;
        }
        for (png_uint_32 y = 0; y < rows; ++y) {
            png_read_row(png, job->row(job, int(y)), nullptr);
            // Must come before the next png_read_row, as a reduced read uses the same buffer for
            // each row.
            if (job->rowRead && (code = job->rowRead(job, byPass ? pass : -1, y)) != 0) {
                png_destroy_read_struct(&png, &info, nullptr);
                return code;
            }
            // Asked at the first row of each pass and every 64 rows after it.
            if ((y & 63) == 0 && (code = job->stop(job)) != 0) {
                png_destroy_read_struct(&png, &info, nullptr);
                return code;
            }
        }
    }
    // Reads on to the end chunk, so a file cut off behind its last row still fails as a whole.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

// Holds the C++ objects a read needs. They live in the caller's frame, outside RunPngRead, so a
// longjmp passes over none of their destructors.
struct PngReadContext {
    const DecodeRequest* request;
    Bitmap bitmap;
    // A reduced read: one row buffer, and the thumbnail summed as the rows come.
    std::vector<unsigned char> row;
    std::unique_ptr<ThumbnailReducer> reducer;
};

// Checks the size and the request's limits before the bitmap is allocated, and turns the expected
// exceptions into codes, because an exception passing through RunPngRead would leave the libpng
// structs unfreed. With `headerOnly` it stops after the size check, so PngInfo allocates no
// bitmap.
int OnHeader(PngReadJob* job) {
    try {
        CheckSize(job->width, job->height);
        if (job->headerOnly) return 0;
        auto& c = *static_cast<PngReadContext*>(job->context);
        const auto layout = PixelLayout(job->outLayout);
        c.request->CheckPixels(job->width, job->height, layout);
        c.bitmap = Bitmap(int(job->width), int(job->height), layout);
        if (job->colourType == PNG_COLOR_TYPE_PALETTE) {
            auto& palette = c.bitmap.Palette();
            // The file may bring fewer entries than the layout has; clearing first keeps the
            // bitmap's initial colours out of the rest.
            std::fill(palette.begin(), palette.end(), PaletteEntry{});
            // Stops at the shorter of the two palettes.
            for (int i = 0; i < job->paletteSize && std::size_t(i) < palette.size(); ++i)
                palette[std::size_t(i)] = PaletteEntry{job->palette[i].blue, job->palette[i].green, job->palette[i].red};
        }
        return 0;
    } catch (const ImagingError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
}

// Gives the same bitmap row again on each pass, which lets libpng add an interlaced file's later
// pixels to those already there.
unsigned char* OnRow(PngReadJob* job, int y) {
    return static_cast<PngReadContext*>(job->context)->bitmap.Row(y);
}

// A failure while asking counts as a stop, for an exception must not leave the callback.
int OnStop(PngReadJob* job) {
    try {
        return static_cast<PngReadContext*>(job->context)->request->Stopped() ? kErrorStopped : 0;
    } catch (...) {
        return kErrorStopped;
    }
}

// Sets up a full read; PngInfo and PngDecodeReduced then change what differs. The job keeps
// pointers to the request's bytes and to the context, so both must stay alive while it is used.
PngReadJob MakeJob(const DecodeRequest& request, PngReadContext& context) {
    PngReadJob job{};
    job.data = request.bytes.data;
    job.size = request.bytes.size;
    job.header = OnHeader;
    job.row = OnRow;
    job.stop = OnStop;
    job.context = &context;
    return job;
}

}  // namespace

FileInfo PngInfo(Bytes bytes) {
    DecodeRequest request;
    request.bytes = bytes;
    PngReadContext context{&request, {}, {}, nullptr};
    PngReadJob job = MakeJob(request, context);
    job.headerOnly = 1;
    if (const int code = RunPngRead(&job)) throw ImagingError(code);
    FileInfo info;
    info.width = int(job.width);
    info.height = int(job.height);
    const int channels = job.colourType == PNG_COLOR_TYPE_RGB ? 3
                         : job.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : job.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // The depth of the file, not of the decoded bitmap: 16-bit colour with alpha gives 64, though
    // PngDecode produces 32 bits.
    info.bitsPerPixel = job.bitDepth * channels;
    info.format = kFormatPng;
    info.xDpi = job.xDpi;
    info.yDpi = job.yDpi;
    return info;
}

namespace {

// Takes the place of OnHeader in a reduced read: it prepares one row buffer and the reducer
// instead of a full bitmap.
int OnReducedHeader(PngReadJob* job) {
    try {
        CheckSize(job->width, job->height);
        auto& c = *static_cast<PngReadContext*>(job->context);
        const auto layout = PixelLayout(job->outLayout);
        // The palette a full decode gives the bitmap: a grey ramp, or the file's entries
        // followed by black.
        std::vector<PaletteEntry> palette;
        if (IsPaletteLayout(layout)) {
            palette = Bitmap(1, 1, layout).Palette();
            if (job->colourType == PNG_COLOR_TYPE_PALETTE) {
                std::fill(palette.begin(), palette.end(), PaletteEntry{});
                for (int i = 0; i < job->paletteSize && std::size_t(i) < palette.size(); ++i)
                    palette[std::size_t(i)] =
                        PaletteEntry{job->palette[i].blue, job->palette[i].green, job->palette[i].red};
            }
        }
        c.request->CheckBuffer(job->rowBytes);
        // `rowBytes` is for the full width after the transformations, so the shorter rows of an
        // interlaced pass fit as well.
        c.row.resize(job->rowBytes);
        c.reducer = std::make_unique<ThumbnailReducer>(
            MakeReducer(*c.request, int(job->width), int(job->height), layout, std::move(palette)));
        return 0;
    } catch (const ImagingError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
}

// The row number is ignored: each row overwrites the last, which OnReducedRowRead has consumed by
// then.
unsigned char* OnReducedRow(PngReadJob* job, int) {
    return static_cast<PngReadContext*>(job->context)->row.data();
}

int OnReducedRowRead(PngReadJob* job, int pass, png_uint_32 row) {
    auto& c = *static_cast<PngReadContext*>(job->context);
    if (pass < 0) {
        c.reducer->AddRow(int(row), c.row.data());
    } else {
        // Turns a position within the pass into one in the image. With `pass` 1, row 2 is image
        // row 16 and its pixels belong to columns 4, 12, 20 and so on: start 4, step 8.
        c.reducer->AddPixels(int(PNG_ROW_FROM_PASS_ROW(row, pass)), int(PNG_PASS_START_COL(pass)),
                             1 << PNG_PASS_COL_SHIFT(pass), int(PNG_PASS_COLS(job->width, pass)),
                             c.row.data());
    }
    return 0;
}

// The thumbnail of a PNG read row by row: memory for one row and the thumbnail's sums, never
// the whole picture.
Bitmap PngDecodeReduced(const DecodeRequest& request) {
    PngReadContext context{&request, {}, {}, nullptr};
    PngReadJob job = MakeJob(request, context);
    job.header = OnReducedHeader;
    job.row = OnReducedRow;
    job.rowRead = OnReducedRowRead;
    if (const int code = RunPngRead(&job)) throw ImagingError(code);
    // The reducer exists here because a successful run has been through OnReducedHeader.
    Bitmap bitmap = context.reducer->Finish();
    bitmap.xDpi = job.xDpi;
    bitmap.yDpi = job.yDpi;
    return bitmap;
}

}  // namespace

Bitmap PngDecode(const DecodeRequest& request) {
    // Both sides of the box must be set; with only one the picture is decoded in full.
    if (request.boxWidth > 0 && request.boxHeight > 0) return PngDecodeReduced(request);
    PngReadContext context{&request, {}, {}, nullptr};
    PngReadJob job = MakeJob(request, context);
    if (const int code = RunPngRead(&job)) throw ImagingError(code);
    context.bitmap.xDpi = job.xDpi;
    context.bitmap.yDpi = job.yDpi;
    // A member of a local object is not moved on return by itself, hence the explicit move.
    return std::move(context.bitmap);
}

// ---- writing ----

namespace {

// The counterpart of PngReadJob for writing. `palette` is held in the job itself, in libpng's red,
// green, blue order, and `append` returns non-zero when it could not take the data.
struct PngWriteJob {
    int width, height, bitDepth, colourType;
    int xDpi, yDpi;
    png_color palette[256];
    int paletteSize;
    const unsigned char* (*row)(void* context, int y);
    int (*append)(void* context, const unsigned char* data, std::size_t size);
    void* context;
    int error;
};

// libpng's write callback has no return value, so a failed append is noted in the job and reported
// through png_error, which jumps back into RunPngWrite.
extern "C" void WriteToContext(png_structp png, png_bytep data, png_size_t size) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    if (job->append(job->context, data, size)) {
        job->error = kErrorNoMemory;
        png_error(png, "out of memory");
    }
}
// The output goes to memory, so there is nothing to flush.
extern "C" void FlushNothing(png_structp) {}

int RunPngWrite(PngWriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    if (!png) return kErrorNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return kErrorNoMemory;
    }
    // Errors that libpng raises itself leave `job->error` at 0 and are reported as a failed write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return job->error ? job->error : kErrorFileWrite;
    }
    png_set_write_fn(png, job, WriteToContext, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), job->bitDepth,
                 job->colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (job->colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, job->palette, job->paletteSize);
    // The inverse of the conversion in RunPngRead, again rounded: 96 gives 960127 / 254 = 3780,
    // which reads back as 96. The chunk is left out unless both values are positive.
    if (job->xDpi > 0 && job->yDpi > 0)
        png_set_pHYs(png, info, png_uint_32((job->xDpi * 10000LL + 127) / 254),
                     png_uint_32((job->yDpi * 10000LL + 127) / 254), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Bitmap rows are blue first; libpng swaps them to the file's order as it writes, so this must
    // be set before the first row.
    if (job->colourType == PNG_COLOR_TYPE_RGB || job->colourType == PNG_COLOR_TYPE_RGB_ALPHA)
        png_set_bgr(png);
    for (int y = 0; y < job->height; ++y)
        png_write_row(png, const_cast<png_bytep>(job->row(job->context, y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 0;
}

struct PngWriteContext {
    const Bitmap* bitmap;
    std::string out;
};

const unsigned char* WriteRow(void* context, int y) {
    return static_cast<PngWriteContext*>(context)->bitmap->Row(y);
}

// Catches everything, since an exception must not unwind through libpng's C frames.
int Append(void* context, const unsigned char* data, std::size_t size) {
    try {
        static_cast<PngWriteContext*>(context)->out.append(reinterpret_cast<const char*>(data), size);
        return 0;
    } catch (...) {
        return 1;
    }
}

}  // namespace

// The layout alone decides the PNG type: 8-bit grey, colour and colour with alpha map directly,
// and the rest are written with a palette at their own depth. The encoded bytes gather in the
// context's string.
std::string PngEncode(const Bitmap& bitmap) {
    PngWriteContext context{&bitmap, {}};
    PngWriteJob job{};
    job.width = bitmap.Width();
    job.height = bitmap.Height();
    job.xDpi = bitmap.xDpi;
    job.yDpi = bitmap.yDpi;
    job.row = WriteRow;
    job.append = Append;
    job.context = &context;
    switch (bitmap.Layout()) {
        case PixelLayout::Grey8: job.bitDepth = 8; job.colourType = PNG_COLOR_TYPE_GRAY; break;
        case PixelLayout::Bgr24: job.bitDepth = 8; job.colourType = PNG_COLOR_TYPE_RGB; break;
        case PixelLayout::Bgra32: job.bitDepth = 8; job.colourType = PNG_COLOR_TYPE_RGB_ALPHA; break;
        default: {
            job.bitDepth = bitmap.BitsPerPixel();
            job.colourType = PNG_COLOR_TYPE_PALETTE;
            const auto& palette = bitmap.Palette();
            // A PNG palette may not hold more entries than the depth can index: 16 at 4 bits, 2 at
            // 1 bit.
            job.paletteSize = int(std::min<std::size_t>(palette.size(), std::size_t(1) << job.bitDepth));
            for (int i = 0; i < job.paletteSize; ++i)
                job.palette[i] = png_color{palette[std::size_t(i)].r, palette[std::size_t(i)].g, palette[std::size_t(i)].b};
        }
    }
    if (const int code = RunPngWrite(&job)) throw ImagingError(code);
    return std::move(context.out);
}

}  // namespace kovanta::imaging::detail
