// PNG through libpng. libpng reports errors by longjmp, so its calls sit in small C-style
// functions (RunPngRead, RunPngWrite) whose frames hold no C++ object with a destructor; the
// C++ side runs in callbacks that never throw.
#include "imaging/codec.h"
#include "imaging/formats.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

namespace kovanta::imaging::detail {
namespace {

struct PngReadJob {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
    int headerOnly;
    // Called once the output layout is known: returns 0 or an error code.
    int (*header)(PngReadJob* job);
    unsigned char* (*row)(PngReadJob* job, int y);
    int (*stop)(PngReadJob* job);
    void* context;
    // out
    png_uint_32 width, height;
    int bitDepth, colourType, interlace;
    int outLayout;  // PixelLayout as int
    int xDpi, yDpi;
    png_colorp palette;
    int paletteSize;
    int error;
};

extern "C" void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
extern "C" void OnPngWarning(png_structp, png_const_charp) {}

extern "C" void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    if (count > job->size - job->position) {
        job->error = kErrorFileRead;
        png_error(png, "read past the end");
    }
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

int RunPngRead(PngReadJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    if (!png) return kErrorNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kErrorNoMemory;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return job->error ? job->error : kErrorInvalidFormat;
    }
    png_set_read_fn(png, job, ReadFromMemory);
    png_set_user_limits(png, 15000, 15000);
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
        job->xDpi = int((resX * 254ULL + 5000) / 10000);
        job->yDpi = int((resY * 254ULL + 5000) / 10000);
    }
    // Layouts: palette 1 and 4 bits stay; palette 2 bits is unpacked to 8; grey 1 bit becomes
    // a black-and-white palette; other grey depths become 8-bit grey; colour becomes BGR, with
    // alpha BGRA; 16-bit samples keep their high byte; grey with alpha drops the alpha.
    const int ct = job->colourType, depth = job->bitDepth;
    if (depth == 16) png_set_strip_16(png);
    if (ct == PNG_COLOR_TYPE_PALETTE) {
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
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            job->outLayout = int(PixelLayout::Grey8);
        }
    } else {
        png_set_bgr(png);
        job->outLayout = ct == PNG_COLOR_TYPE_RGB_ALPHA ? int(PixelLayout::Bgra32) : int(PixelLayout::Bgr24);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int code = job->header(job);
    if (code || job->headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        return code;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < job->height; ++y) {
            png_read_row(png, job->row(job, int(y)), nullptr);
            if ((y & 63) == 0 && (code = job->stop(job)) != 0) {
                png_destroy_read_struct(&png, &info, nullptr);
                return code;
            }
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

struct PngReadContext {
    const DecodeRequest* request;
    Bitmap bitmap;
};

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
            std::fill(palette.begin(), palette.end(), PaletteEntry{});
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

unsigned char* OnRow(PngReadJob* job, int y) {
    return static_cast<PngReadContext*>(job->context)->bitmap.Row(y);
}

int OnStop(PngReadJob* job) {
    try {
        return static_cast<PngReadContext*>(job->context)->request->Stopped() ? kErrorStopped : 0;
    } catch (...) {
        return kErrorStopped;
    }
}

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
    PngReadContext context{&request, {}};
    PngReadJob job = MakeJob(request, context);
    job.headerOnly = 1;
    if (const int code = RunPngRead(&job)) throw ImagingError(code);
    FileInfo info;
    info.width = int(job.width);
    info.height = int(job.height);
    const int channels = job.colourType == PNG_COLOR_TYPE_RGB ? 3
                         : job.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : job.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    info.bitsPerPixel = job.bitDepth * channels;
    info.format = kFormatPng;
    info.xDpi = job.xDpi;
    info.yDpi = job.yDpi;
    return info;
}

Bitmap PngDecode(const DecodeRequest& request) {
    PngReadContext context{&request, {}};
    PngReadJob job = MakeJob(request, context);
    if (const int code = RunPngRead(&job)) throw ImagingError(code);
    context.bitmap.xDpi = job.xDpi;
    context.bitmap.yDpi = job.yDpi;
    return std::move(context.bitmap);
}

// ---- writing ----

namespace {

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

extern "C" void WriteToContext(png_structp png, png_bytep data, png_size_t size) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    if (job->append(job->context, data, size)) {
        job->error = kErrorNoMemory;
        png_error(png, "out of memory");
    }
}
extern "C" void FlushNothing(png_structp) {}

int RunPngWrite(PngWriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    if (!png) return kErrorNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return kErrorNoMemory;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return job->error ? job->error : kErrorFileWrite;
    }
    png_set_write_fn(png, job, WriteToContext, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), job->bitDepth,
                 job->colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (job->colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, job->palette, job->paletteSize);
    if (job->xDpi > 0 && job->yDpi > 0)
        png_set_pHYs(png, info, png_uint_32((job->xDpi * 10000LL + 127) / 254),
                     png_uint_32((job->yDpi * 10000LL + 127) / 254), PNG_RESOLUTION_METER);
    png_write_info(png, info);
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

int Append(void* context, const unsigned char* data, std::size_t size) {
    try {
        static_cast<PngWriteContext*>(context)->out.append(reinterpret_cast<const char*>(data), size);
        return 0;
    } catch (...) {
        return 1;
    }
}

}  // namespace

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
            job.paletteSize = int(std::min<std::size_t>(palette.size(), std::size_t(1) << job.bitDepth));
            for (int i = 0; i < job.paletteSize; ++i)
                job.palette[i] = png_color{palette[std::size_t(i)].r, palette[std::size_t(i)].g, palette[std::size_t(i)].b};
        }
    }
    if (const int code = RunPngWrite(&job)) throw ImagingError(code);
    return std::move(context.out);
}

}  // namespace kovanta::imaging::detail
