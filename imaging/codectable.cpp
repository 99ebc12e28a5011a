/*
 * Recognises, reads and writes image files through one table, kCodecs, whose rows pair a format
 * number with function pointers. SniffCodec picks a row from a file's first bytes and FindCodec
 * picks one by number; both return pointers into the constant table, so a row stays valid for the
 * whole program. On a save, a row's writer settles the depth, refuses what the format does not
 * take, and hands its encoder a bitmap from WriteForm, which converts only when the layout
 * differs. The WriteForm must outlive the encoder call, because the bitmap it returns may be its
 * own member.
 */
#include "imaging/codectable.h"

#include "imaging/convert.h"
#include "imaging/formats.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace kovanta::imaging::detail {
namespace {

// Signatures.

bool IsJpeg(Bytes h) { return h.size >= 3 && h.data[0] == 0xFF && h.data[1] == 0xD8 && h.data[2] == 0xFF; }

// Accepts both byte orders: after "II" the number 42 comes low byte first, after "MM" high byte
// first.
bool IsTiff(Bytes h) {
    const std::uint8_t* p = h.data;
    // The size test comes first so that a head shorter than four bytes is rejected before p is
    // read.
    return h.size >= 4 && ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
                           (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42));
}

// memcmp takes a length, so the control bytes in the signature are compared like the rest.
bool IsPng(Bytes h) { return h.size >= 8 && std::memcmp(h.data, "\x89PNG\r\n\x1a\n", 8) == 0; }

bool IsBmp(Bytes h) { return h.size >= 2 && h.data[0] == 'B' && h.data[1] == 'M'; }

bool IsPsd(Bytes h) { return h.size >= 4 && std::memcmp(h.data, "8BPS", 4) == 0; }

bool IsDcx(Bytes h) { return h.size >= 4 && std::memcmp(h.data, "\xB1\x68\xDE\x3A", 4) == 0; }

// PCX has no real signature: manufacturer 10, a known version, RLE or no encoding, and a bit
// depth of 1, 2, 4 or 8.
bool IsPcx(Bytes h) {
    const std::uint8_t* p = h.data;
    // Versions 0 and 2 to 5 pass and 1 does not: 0A 05 01 08 is accepted, 0A 01 01 08 is refused.
    return h.size >= 4 && p[0] == 0x0A && (p[1] <= 5 && p[1] != 1) && p[2] <= 1 &&
           (p[3] == 1 || p[3] == 2 || p[3] == 4 || p[3] == 8);
}

// The bitmap in the layout a format writes: the bitmap itself when it already has it, else a
// converted copy held here.
class WriteForm {
public:
    // Only a reference is kept, so the bitmap must outlive this object.
    explicit WriteForm(const Bitmap& bitmap) : bitmap_(bitmap) {}

    const Bitmap& AtDepth(int bits) {
        // Grey8 and Palette8 both have 8 bits, so equal depth is not enough: a palette picture
        // using only greys still goes through ConvertDepth to become Grey8. The pixel scan in
        // IsGrey runs only after the two cheap tests pass.
        const bool greyAsPalette = bits == 8 && bitmap_.Layout() == PixelLayout::Palette8 && IsGrey(bitmap_);
        if (bits == bitmap_.BitsPerPixel() && !greyAsPalette) return bitmap_;
        return Keep(ConvertDepth(bitmap_, bits));
    }
    const Bitmap& Colour() {
        // Both arms are references to existing bitmaps, so an unconverted picture is not copied.
        return bitmap_.Layout() == PixelLayout::Bgr24 ? bitmap_ : Keep(ConvertToBgr24(bitmap_));
    }
    const Bitmap& Grey() {
        return bitmap_.Layout() == PixelLayout::Grey8 ? bitmap_ : Keep(ConvertToGrey8(bitmap_));
    }

private:
    // Moves the temporary into the member so that the returned reference stays valid after the
    // conversion call ends.
    const Bitmap& Keep(Bitmap&& converted) {
        holder_ = std::move(converted);
        return holder_;
    }

    const Bitmap& bitmap_;
    // There is one slot: a second conversion on the same object replaces what an earlier returned
    // reference shows.
    Bitmap holder_;
};

// The depth asked for, or the bitmap's own when the options leave it open.
int DepthOf(const Bitmap& bitmap, const SaveOptions& options) {
    return options.bitsPerPixel ? options.bitsPerPixel : bitmap.BitsPerPixel();
}

bool OneOf(int bits, std::initializer_list<int> allowed) {
    for (int a : allowed)
        if (bits == a) return true;
    return false;
}

// Being noreturn lets a writer such as WriteJpeg end with this call and no return value.
[[noreturn]] void RefuseDepth() { throw ImagingError(kErrorUnsupportedBits); }

// Writers: the depths each format takes, and the converted bitmap handed to its encoder.

std::string WriteJpeg(const Bitmap& bitmap, const SaveOptions& options) {
    int bits = options.bitsPerPixel;
    // With the depth open, grey is chosen only for grey pictures of 8 bits or fewer: a 1-bit black
    // and white scan is written as 8-bit grey, while a 24-bit picture stays 24 even if all its
    // pixels are grey.
    if (bits == 0) bits = IsGrey(bitmap) && bitmap.BitsPerPixel() <= 8 ? 8 : 24;
    WriteForm form(bitmap);
    if (bits == 8) return JpegEncode(form.Grey(), options.qualityFactor);
    if (bits == 24) return JpegEncode(form.Colour(), options.qualityFactor);
    RefuseDepth();
}

std::string WriteBmp(const Bitmap& bitmap, const SaveOptions& options) {
    const int bits = DepthOf(bitmap, options);
    WriteForm form(bitmap);
    // 16 bits is written as 5-5-5 from 24-bit colour.
    if (bits == 16) return BmpEncode(form.Colour(), 16, false);
    // 16 has to be dealt with before this point, since ConvertDepth has no 16-bit case.
    if (!OneOf(bits, {1, 4, 8, 24, 32})) RefuseDepth();
    const Bitmap& out = form.AtDepth(bits);
    return BmpEncode(out, out.BitsPerPixel(), false);
}

std::string WriteBmpRle(const Bitmap& bitmap, const SaveOptions& options) {
    const int bits = DepthOf(bitmap, options);
    // The depth is checked, not reduced: a 24-bit bitmap needs an explicit 4 or 8 in the options.
    if (!OneOf(bits, {4, 8})) RefuseDepth();
    WriteForm form(bitmap);
    const Bitmap& out = form.AtDepth(bits);
    return BmpEncode(out, out.BitsPerPixel(), true);
}

std::string WritePng(const Bitmap& bitmap, const SaveOptions& options) {
    const int bits = DepthOf(bitmap, options);
    if (!OneOf(bits, {1, 4, 8, 24, 32})) RefuseDepth();
    WriteForm form(bitmap);
    return PngEncode(form.AtDepth(bits));
}

// Uncompressed and LZW TIFF; a 32-bit bitmap is written as 24-bit colour.
std::string WriteTiff(const Bitmap& bitmap, const SaveOptions& options) {
    int bits = options.bitsPerPixel;
    // Only an open depth turns 32 into 24; an explicit 32 is refused by the next check.
    if (bits == 0) bits = bitmap.BitsPerPixel() == 32 ? 24 : bitmap.BitsPerPixel();
    if (!OneOf(bits, {1, 4, 8, 24})) RefuseDepth();
    WriteForm form(bitmap);
    return TiffEncode(form.AtDepth(bits), options.format);
}

// PCX keeps 1-bit and 8-bit pictures at their depth; everything else is written as colour.
std::string WritePcx(const Bitmap& bitmap, const SaveOptions& options) {
    const int bits = DepthOf(bitmap, options);
    if (!OneOf(bits, {1, 8, 24})) RefuseDepth();
    WriteForm form(bitmap);
    if (bits == 24) return PcxEncode(form.Colour());
    return PcxEncode(form.AtDepth(bits));
}

std::string WriteTiffCmyk(const Bitmap& bitmap, const SaveOptions& options) {
    // All three accepted values lead to the same 24-bit colour input; options.format tells the
    // encoder which variant to write.
    if (!OneOf(options.bitsPerPixel, {0, 24, 32})) RefuseDepth();
    WriteForm form(bitmap);
    return TiffEncode(form.Colour(), options.format);
}

std::string WriteTiffFax(const Bitmap& bitmap, const SaveOptions& options) {
    // A bitmap that is already 1-bit is passed on untouched; any other is error-diffused to black
    // and white.
    if (!OneOf(options.bitsPerPixel, {0, 1})) RefuseDepth();
    WriteForm form(bitmap);
    return TiffEncode(form.AtDepth(1), options.format);
}

// One row per format number; signatures are tried in this order.
const CodecRow kCodecs[] = {
    {kFormatJpeg, IsJpeg, JpegInfo, JpegDecode, nullptr, WriteJpeg},
    {kFormatJpegDefault, nullptr, nullptr, nullptr, nullptr, WriteJpeg},
    {kFormatTiff, IsTiff, TiffInfo, TiffDecode, TiffInfoFromFile, WriteTiff},
    {kFormatTiffCompressed, nullptr, TiffInfo, TiffDecode, TiffInfoFromFile, WriteTiff},
    {kFormatTiffJpeg, nullptr, TiffInfo, TiffDecode, TiffInfoFromFile, WriteTiff},
    {kFormatTiffCmyk, nullptr, TiffInfo, TiffDecode, TiffInfoFromFile, WriteTiffCmyk},
    {kFormatTiffFax, nullptr, TiffInfo, TiffDecode, TiffInfoFromFile, WriteTiffFax},
    {kFormatPng, IsPng, PngInfo, PngDecode, nullptr, WritePng},
    {kFormatBmp, IsBmp, BmpInfo, BmpDecode, nullptr, WriteBmp},
    {kFormatBmpRle, nullptr, nullptr, nullptr, nullptr, WriteBmpRle},
    {kFormatPsd, IsPsd, PsdInfo, PsdDecode, nullptr, nullptr},
    {kFormatDcx, IsDcx, DcxInfo, DcxDecode, nullptr, nullptr},
    {kFormatPcx, IsPcx, PcxInfo, PcxDecode, nullptr, WritePcx},
    {kFormatFixedSize, nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// Rows without a sniff function are skipped. The signatures all differ in their first byte, so at
// most one row can match; a new signature that shares a first byte would make the row order
// matter.
const CodecRow* SniffCodec(Bytes head) {
    for (const CodecRow& row : kCodecs)
        if (row.sniff && row.sniff(head)) return &row;
    return nullptr;
}

// A row found here may still have null members, as kFormatFixedSize has throughout, so test the
// pointer before calling it.
const CodecRow* FindCodec(int format) {
    for (const CodecRow& row : kCodecs)
        if (row.format == format) return &row;
    return nullptr;
}

}  // namespace kovanta::imaging::detail
