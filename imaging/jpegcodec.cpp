// JPEG through libjpeg-turbo. libjpeg reports errors by longjmp, so each use of it sits in a
// small C-style function (RunJpegRead, RunJpegWrite) whose frame holds no C++ object with a
// destructor; everything C++ happens in callbacks that finish before any longjmp and never
// throw, and in the wrappers around those functions.
#include "imaging/codec.h"
#include "imaging/exifblock.h"
#include "imaging/exiforientation.h"
#include "imaging/formats.h"
#include "imaging/resample.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace kovanta::imaging::detail {
namespace {

struct JpegReadJob;

// Callbacks from the C-style reader into the C++ side. Each returns 0 to go on or an error
// code to stop.
struct JpegReadCallbacks {
    int (*header)(JpegReadJob* job);
    int (*rows)(JpegReadJob* job, int y, int count, JSAMPARRAY rows);
    int (*marker)(JpegReadJob* job, int marker, const JOCTET* data, unsigned length);
    int (*stop)(JpegReadJob* job);
};

struct JpegReadJob {
    // in
    const unsigned char* data;
    unsigned long size;
    int headerOnly;
    int scaleDenom;        // 1, 2, 4 or 8; 0 chooses from the box
    int boxWidth, boxHeight;
    int saveAllMarkers;    // APPn and COM; otherwise only APP1 (for the orientation)
    unsigned long maxMemory;
    JpegReadCallbacks callbacks;
    void* context;
    // out
    int imageWidth, imageHeight;   // of the file
    int outWidth, outHeight, outComponents;
    // What libjpeg keeps of the whole picture when its scans come one after another
    // (progressive, or components in scans of their own): all its coefficients.
    unsigned long long coefficientBytes;
    int inverted;                  // CMYK stored inverted (Adobe)
    int densityUnit, xDensity, yDensity;
    int truncated;
    int error;
};

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    JpegReadJob* job;
};

int CodeForJpegMessage(int code) {
    switch (code) {
        case JERR_OUT_OF_MEMORY:
        case JERR_BAD_ALLOC_CHUNK: return kErrorNoMemory;
        case JERR_INPUT_EMPTY:
        case JERR_INPUT_EOF:
        case JERR_FILE_READ: return kErrorFileRead;
        case JERR_IMAGE_TOO_BIG:
        case JERR_EMPTY_IMAGE:
        case JERR_WIDTH_OVERFLOW: return kErrorInvalidSize;
        case JERR_CONVERSION_NOTIMPL:
        case JERR_NOT_COMPILED:
        case JERR_BAD_PRECISION:
        case JERR_NO_ARITH_TABLE: return kErrorUnsupportedSubtype;
        case JERR_NO_BACKING_STORE:
        case JERR_TFILE_CREATE: return kErrorNoMemory;
        default: return kErrorInvalidFormat;
    }
}

extern "C" void OnJpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    // A file that ended early fails as a read error, whatever the decoder tripped on next.
    if (manager->job && !manager->job->error)
        manager->job->error = manager->job->truncated ? int(kErrorFileRead)
                                                      : CodeForJpegMessage(cinfo->err->msg_code);
    std::longjmp(manager->jump, 1);
}

extern "C" void OnJpegMessage(j_common_ptr cinfo, int level) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0) {
        cinfo->err->num_warnings++;
        if (cinfo->err->msg_code == JWRN_JPEG_EOF && manager->job) manager->job->truncated = 1;
    }
}

// A progressive file may hold any number of scans; more than this is hostile.
constexpr int kMaxScans = 1000;

extern "C" void OnJpegProgress(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    JpegReadJob* job = manager->job;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        job->error = kErrorInvalidFormat;
        std::longjmp(manager->jump, 1);
    }
    const int code = job->callbacks.stop(job);
    if (code) {
        job->error = code;
        std::longjmp(manager->jump, 1);
    }
}

// The C-style reader. Returns 0 or an error code.
int RunJpegRead(JpegReadJob* job) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegErrorExit;
    errors.pub.emit_message = OnJpegMessage;
    errors.job = job;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return job->error ? job->error : kErrorInvalidFormat;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = long(job->maxMemory);
    progress.progress_monitor = OnJpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, job->data, job->size);
    if (job->saveAllMarkers) {
        jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
        for (int i = 0; i < 16; ++i) jpeg_save_markers(&cinfo, JPEG_APP0 + i, 0xFFFF);
    } else {
        jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    }
    jpeg_read_header(&cinfo, TRUE);
    job->imageWidth = int(cinfo.image_width);
    job->imageHeight = int(cinfo.image_height);
    job->densityUnit = cinfo.saw_JFIF_marker ? cinfo.density_unit : 0;
    job->xDensity = cinfo.X_density;
    job->yDensity = cinfo.Y_density;
    job->inverted = cinfo.saw_Adobe_marker;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        const int code = job->callbacks.marker(job, m->marker, m->data, m->data_length);
        if (code) {
            jpeg_destroy_decompress(&cinfo);
            return code;
        }
    }
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE: cinfo.out_color_space = JCS_GRAYSCALE; break;
        case JCS_CMYK:
        case JCS_YCCK: cinfo.out_color_space = JCS_CMYK; break;
        default: cinfo.out_color_space = JCS_EXT_BGR; break;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(job->scaleDenom ? job->scaleDenom : 1);
    if (job->boxWidth > 0 && job->boxHeight > 0) {
        // The largest 1/n (n = 8, 4, 2) that keeps the image at least as large as its fit in
        // the box; libjpeg scales in the inverse DCT at little cost.
        const double sx = double(job->boxWidth) / cinfo.image_width;
        const double sy = double(job->boxHeight) / cinfo.image_height;
        const double s = sx < sy ? sx : sy;
        unsigned denom = 1;
        for (unsigned d = 8; d > 1; d /= 2) {
            if (s * d <= 1.0) {
                denom = d;
                break;
            }
        }
        cinfo.scale_denom = denom;
        cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_calc_output_dimensions(&cinfo);
    job->outWidth = int(cinfo.output_width);
    job->outHeight = int(cinfo.output_height);
    job->outComponents = cinfo.out_color_components;
    job->coefficientBytes = 0;
    if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) {
        for (int i = 0; i < cinfo.num_components; ++i) {
            const jpeg_component_info* c = cinfo.comp_info + i;
            const unsigned long long h = unsigned(c->h_samp_factor), v = unsigned(c->v_samp_factor);
            job->coefficientBytes += (c->width_in_blocks + h - 1) / h * h *
                                     ((c->height_in_blocks + v - 1) / v * v) * DCTSIZE2 *
                                     sizeof(JCOEF);
        }
    }
    int code = job->callbacks.header(job);
    if (code || job->headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return code;
    }
    jpeg_start_decompress(&cinfo);
    const int band = int(cinfo.rec_outbuf_height) * 4;
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                 JPOOL_IMAGE,
                                                 cinfo.output_width * cinfo.output_components,
                                                 JDIMENSION(band));
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        int got = 0;
        while (got < band && cinfo.output_scanline < cinfo.output_height) {
            got += int(jpeg_read_scanlines(&cinfo, rows + got, JDIMENSION(band - got)));
        }
        code = job->callbacks.rows(job, y, got, rows);
        if (!code) code = job->callbacks.stop(job);
        if (code) {
            jpeg_destroy_decompress(&cinfo);
            return code;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return job->truncated ? kErrorFileRead : 0;
}

// The C++ side of a read.
struct JpegReadContext {
    const DecodeRequest* request;
    Bitmap bitmap;
    Metadata metadata;
    int orientation = 0;
};

JpegReadContext& ContextOf(JpegReadJob* job) { return *static_cast<JpegReadContext*>(job->context); }

int OnHeader(JpegReadJob* job) {
    try {
        JpegReadContext& c = ContextOf(job);
        CheckSize(job->imageWidth, job->imageHeight);
        if (job->headerOnly) return 0;
        const PixelLayout layout = job->outComponents == 1 ? PixelLayout::Grey8 : PixelLayout::Bgr24;
        c.request->Charge(job->coefficientBytes);
        c.request->CheckPixels(job->outWidth, job->outHeight, layout);
        c.bitmap = Bitmap(job->outWidth, job->outHeight, layout);
        return 0;
    } catch (const ImagingError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
}

int OnRows(JpegReadJob* job, int y, int count, JSAMPARRAY rows) {
    Bitmap& bitmap = ContextOf(job).bitmap;
    const int w = bitmap.Width();
    for (int i = 0; i < count; ++i) {
        std::uint8_t* out = bitmap.Row(y + i);
        const JSAMPLE* in = rows[i];
        if (job->outComponents == 4) {
            for (int x = 0; x < w; ++x, in += 4, out += 3) {
                if (job->inverted)
                    CmykToBgr(255 - in[0], 255 - in[1], 255 - in[2], 255 - in[3], out);
                else
                    CmykToBgr(in[0], in[1], in[2], in[3], out);
            }
        } else {
            std::memcpy(out, in, std::size_t(w) * std::size_t(job->outComponents));
        }
    }
    return 0;
}

int OnMarker(JpegReadJob* job, int marker, const JOCTET* data, unsigned length) {
    try {
        JpegReadContext& c = ContextOf(job);
        std::string bytes(reinterpret_cast<const char*>(data), length);
        if (marker == JPEG_APP0 + 1 && !c.orientation) c.orientation = ReadExifOrientation(bytes);
        if (job->saveAllMarkers) c.metadata.jpegMarkers.push_back({marker, std::move(bytes)});
        return 0;
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    }
}

int OnStop(JpegReadJob* job) {
    try {
        return ContextOf(job).request->Stopped() ? kErrorStopped : 0;
    } catch (...) {
        return kErrorStopped;
    }
}

JpegReadJob MakeJob(const DecodeRequest& request, JpegReadContext& context) {
    JpegReadJob job{};
    job.data = request.bytes.data;
    job.size = request.bytes.size;
    job.boxWidth = request.boxWidth;
    job.boxHeight = request.boxHeight;
    job.saveAllMarkers = request.keepMetadata;
    job.maxMemory = request.memoryLimit;
    job.callbacks = JpegReadCallbacks{OnHeader, OnRows, OnMarker, OnStop};
    job.context = &context;
    return job;
}

void FillResolution(const JpegReadJob& job, int& xDpi, int& yDpi) {
    ResolutionToDpi(job.xDensity, job.yDensity, job.densityUnit + 1, xDpi, yDpi);
}

}  // namespace

FileInfo JpegInfo(Bytes bytes) {
    DecodeRequest request;
    request.bytes = bytes;
    request.keepMetadata = false;
    JpegReadContext context{&request, {}, {}, 0};
    JpegReadJob job = MakeJob(request, context);
    job.headerOnly = 1;
    if (const int code = RunJpegRead(&job)) throw ImagingError(code);
    FileInfo info;
    info.width = job.imageWidth;
    info.height = job.imageHeight;
    info.bitsPerPixel = job.outComponents * 8;
    info.format = kFormatJpeg;
    FillResolution(job, info.xDpi, info.yDpi);
    info.orientation = context.orientation ? context.orientation : 1;
    return info;
}

Bitmap JpegDecode(const DecodeRequest& request) {
    JpegReadContext context{&request, {}, {}, 0};
    JpegReadJob job = MakeJob(request, context);
    if (const int code = RunJpegRead(&job)) throw ImagingError(code);
    Bitmap bitmap = std::move(context.bitmap);
    FillResolution(job, bitmap.xDpi, bitmap.yDpi);
    bitmap.orientation = context.orientation ? context.orientation : 1;
    bitmap.metadata = std::move(context.metadata);
    if (job.outComponents == 4) {
        // The pixels were turned from CMYK into RGB: a CMYK colour profile no longer describes
        // them and is not carried.
        auto& markers = bitmap.metadata.jpegMarkers;
        markers.erase(std::remove_if(markers.begin(), markers.end(),
                                     [](const Metadata::JpegMarker& m) {
                                         return m.marker == JPEG_APP0 + 2 && m.data.compare(0, 11, "ICC_PROFILE") == 0;
                                     }),
                      markers.end());
    }
    return bitmap;
}

// ---- writing ----

namespace {

struct JpegWriteJob {
    int width, height, components;
    int quality;
    int xDpi, yDpi;
    const unsigned char* (*row)(void* context, int y);
    int (*markers)(void* context, j_compress_ptr cinfo);
    void* context;
    unsigned char* output;     // malloc'd by libjpeg's memory destination; the caller frees it
    unsigned long outputSize;
    int error;
};

struct JpegWriteErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void OnJpegWriteError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegWriteErrorManager*>(cinfo->err)->jump, 1);
}

int RunJpegWrite(JpegWriteJob* job) {
    jpeg_compress_struct cinfo;
    JpegWriteErrorManager errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegWriteError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return kErrorFileWrite;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job->output, &job->outputSize);
    cinfo.image_width = JDIMENSION(job->width);
    cinfo.image_height = JDIMENSION(job->height);
    cinfo.input_components = job->components;
    cinfo.in_color_space = job->components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    if (job->xDpi > 0 && job->yDpi > 0 && job->xDpi <= 65535 && job->yDpi <= 65535) {
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(job->xDpi);
        cinfo.Y_density = UINT16(job->yDpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (job->markers(job->context, &cinfo)) {
        jpeg_destroy_compress(&cinfo);
        return kErrorNoMemory;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job->row(job->context, int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

struct JpegWriteContext {
    const Bitmap* bitmap;
    // The Exif segments as written, in the order of the bitmap's markers: told the picture's
    // size and given a thumbnail of it.
    std::vector<std::string> exif;
};

// A thumbnail of the picture in the box of the camera's one (its longer side; 160 when it
// cannot be read), so that a turned, cropped or resized picture carries a thumbnail that shows
// it. Empty when the camera's segment holds no thumbnail.
std::string ThumbnailFor(const Bitmap& picture, std::string_view cameraThumbnail) {
    if (cameraThumbnail.empty()) return {};
    int box = 160;
    try {
        const FileInfo info = JpegInfo(
            {reinterpret_cast<const std::uint8_t*>(cameraThumbnail.data()), cameraThumbnail.size()});
        box = std::clamp(std::max(info.width, info.height), 16, 512);
    } catch (const ImagingError&) {
        // The standard box.
    }
    int w = 0, h = 0;
    FitInBox(picture.Width(), picture.Height(), box, box, w, h);
    Bitmap small = Resize(picture, std::max(w, 1), std::max(h, 1), kResizeSmooth);
    small.metadata = {};
    return JpegEncode(small, 20);
}

// The bitmap's Exif segments made true for the picture written.
std::vector<std::string> ExifForPicture(const Bitmap& bitmap) {
    std::vector<std::string> out;
    for (const Metadata::JpegMarker& m : bitmap.metadata.jpegMarkers) {
        if (m.marker != JPEG_APP0 + 1 || !IsExifSegment(m.data)) continue;
        std::string exif = m.data;
        if (!UpdateExifForPicture(exif, bitmap.Width(), bitmap.Height(),
                                  ThumbnailFor(bitmap, ExifThumbnail(m.data))))
            UpdateExifForPicture(exif, bitmap.Width(), bitmap.Height(), {});  // no room for it
        out.push_back(std::move(exif));
    }
    return out;
}

const unsigned char* WriteRow(void* context, int y) {
    return static_cast<JpegWriteContext*>(context)->bitmap->Row(y);
}

// Writes the carried APPn and COM segments. The JFIF APP0 and Adobe APP14 are left out: the
// encoder writes its own JFIF header, and an Adobe segment would misdescribe the colour
// transform. The Exif orientation is written as the bitmap's own orientation, so pixels that
// were turned upright are not turned again by the next reader.
int WriteMarkers(void* context, j_compress_ptr cinfo) {
    try {
        const auto& c = *static_cast<JpegWriteContext*>(context);
        const Bitmap& bitmap = *c.bitmap;
        std::size_t exifIndex = 0;
        for (const Metadata::JpegMarker& m : bitmap.metadata.jpegMarkers) {
            const bool isExif = m.marker == JPEG_APP0 + 1 && IsExifSegment(m.data);
            const std::string& data = isExif && exifIndex < c.exif.size() ? c.exif[exifIndex] : m.data;
            if (isExif) ++exifIndex;
            if (data.size() > 65533) continue;
            if (m.marker == JPEG_APP0 && m.data.compare(0, 5, std::string("JFIF\0", 5)) == 0)
                continue;
            if (m.marker == JPEG_APP0 + 14) continue;
            if (m.marker == JPEG_APP0 + 1 && ReadExifOrientation(data)) {
                std::string exif = data;
                WriteExifOrientation(exif, bitmap.orientation);
                jpeg_write_marker(cinfo, m.marker, reinterpret_cast<const JOCTET*>(exif.data()),
                                  unsigned(exif.size()));
                continue;
            }
            jpeg_write_marker(cinfo, m.marker, reinterpret_cast<const JOCTET*>(data.data()),
                              unsigned(data.size()));
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

}  // namespace

int JpegQualityForFactorImpl(int factor) {
    if (factor < 2) factor = 2;
    if (factor > 255) factor = 255;
    // 2 gives 100, 255 gives 10, linear between.
    return 100 - ((factor - 2) * 90 + 126) / 253;
}

std::string JpegEncode(const Bitmap& bitmap, int qualityFactor) {
    if (bitmap.Layout() != PixelLayout::Bgr24 && bitmap.Layout() != PixelLayout::Grey8)
        throw ImagingError(kErrorUnsupportedBits);
    JpegWriteContext context{&bitmap, ExifForPicture(bitmap)};
    JpegWriteJob job{};
    job.width = bitmap.Width();
    job.height = bitmap.Height();
    job.components = bitmap.Layout() == PixelLayout::Grey8 ? 1 : 3;
    job.quality = JpegQualityForFactorImpl(qualityFactor);
    job.xDpi = bitmap.xDpi;
    job.yDpi = bitmap.yDpi;
    job.row = WriteRow;
    job.markers = WriteMarkers;
    job.context = &context;
    // The encoder writes into our buffer, sized for the worst case, so that it never has to
    // grow it (a buffer it grew itself is lost when it fails midway).
    std::size_t capacity = bitmap.ByteSize() + (1u << 20);
    for (const Metadata::JpegMarker& m : bitmap.metadata.jpegMarkers) capacity += m.data.size() + 4;
    for (const std::string& exif : context.exif) capacity += exif.size() + 4;
    unsigned char* const buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) throw ImagingError(kErrorNoMemory);
    job.output = buffer;
    job.outputSize = capacity;
    const int code = RunJpegWrite(&job);
    std::string out;
    try {
        if (!code) out.assign(reinterpret_cast<const char*>(job.output), job.outputSize);
    } catch (...) {
        if (job.output != buffer) std::free(job.output);
        std::free(buffer);
        throw;
    }
    if (!code && job.output != buffer) std::free(job.output);
    std::free(buffer);
    if (code) throw ImagingError(code);
    return out;
}

}  // namespace kovanta::imaging::detail
