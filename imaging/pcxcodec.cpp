// PCX and DCX (a list of PCX pages, of which the first is read): our own reader. Planes and
// depths read: 1 x 1 (black and white or a two-colour header palette), 1 x 4 and 4 x 1 (16
// colours from the header palette), 8 x 1 (256 colours from the palette at the end, grey
// without one), 8 x 3 and 8 x 4 (RGB; a fourth plane is dropped).
#include "imaging/codec.h"
#include "imaging/formats.h"
#include "platform/core/bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kovanta::imaging::detail {
namespace {

// Pixel data starts here in the file, for a DCX counted from the start of the page.
constexpr std::size_t kHeaderSize = 128;

// The header fields the decoder needs, filled and checked by ReadHeader. A resolution of 0 x 0
// means the file gives no usable one, and `bytesPerLine` counts one plane of a line, not the whole
// line.
struct PcxHeader {
    int version = 0;
    bool rle = false;
    int bits = 0;
    int planes = 0;
    long long width = 0, height = 0;
    int xDpi = 0, yDpi = 0;
    std::size_t bytesPerLine = 0;
};

// Both Info and Decode start here, so a file is refused for the same header faults whether it is
// only described or read in full. Decode sizes its buffers from these fields and relies on the
// checks made here.
PcxHeader ReadHeader(Bytes bytes) {
    if (bytes.size < kHeaderSize) throw ImagingError(kErrorFileRead);
    const std::uint8_t* p = bytes.data;
    if (p[0] != 0x0A) throw ImagingError(kErrorInvalidFormat);
    PcxHeader h;
    h.version = p[1];
    h.rle = p[2] == 1;
    h.bits = p[3];
    const int xMin = LoadLE16(p + 4), yMin = LoadLE16(p + 6), xMax = LoadLE16(p + 8),
              yMax = LoadLE16(p + 10);
    h.xDpi = LoadLE16(p + 12);
    h.yDpi = LoadLE16(p + 14);
    h.planes = p[65];
    h.bytesPerLine = LoadLE16(p + 66);
    // Both bounds belong to the picture: xMin 0 and xMax 639 give 640 columns. Inverted bounds
    // give zero or less, which goes to CheckSize before anything is sized by it.
    h.width = (long long)xMax - xMin + 1;
    h.height = (long long)yMax - yMin + 1;
    CheckSize(h.width, h.height);
    const bool known = (h.bits == 1 && (h.planes == 1 || h.planes == 4)) ||
                       (h.bits == 4 && h.planes == 1) ||
                       (h.bits == 8 && (h.planes == 1 || h.planes == 3 || h.planes == 4));
    if (!known) throw ImagingError(kErrorUnsupportedSubtype, "PCX planes and depth");
    // A plane line must hold at least the picture's width, since Decode indexes it by column
    // without a further check. Ten pixels of 1 bit need two bytes: 16 bits suffice, 8 do not.
    if (h.bytesPerLine * 8 < std::size_t(h.width) * std::size_t(h.bits))
        throw ImagingError(kErrorInvalidFormat, "PCX line too short");
    // The two values stand or fall together: 300 x 0 becomes 0 x 0.
    if (!h.xDpi || !h.yDpi || h.xDpi > 10000 || h.yDpi > 10000) h.xDpi = h.yDpi = 0;
    return h;
}

// Relies on ReadHeader having refused other combinations: a product of 4 covers both four planes
// of one bit and one plane of four bits, and what reaches the last line has 8 bits in 3 or 4
// planes.
PixelLayout LayoutOf(const PcxHeader& h) {
    if (h.bits == 1 && h.planes == 1) return PixelLayout::Palette1;
    if (h.planes * h.bits == 4) return PixelLayout::Palette4;
    if (h.bits == 8 && h.planes == 1) return PixelLayout::Palette8;
    return PixelLayout::Bgr24;
}

// Each pass of the row loop fills `line` with one picture line, planes one after another, either
// by expanding runs or by copying. It then rearranges that line into the sink's row and reports
// the row done.
Bitmap Decode(Bytes bytes, const DecodeRequest& request) {
    const PcxHeader h = ReadHeader(bytes);
    const PixelLayout layout = LayoutOf(h);
    RowSink sink(request, h.width, h.height, layout);
    const std::uint8_t* p = bytes.data;
    if (layout == PixelLayout::Palette1 || layout == PixelLayout::Palette4) {
        const std::size_t n = layout == PixelLayout::Palette1 ? 2 : 16;
        auto& palette = sink.Palette();
        // Before version 5 a two-colour file's header palette is not consulted: a 0 bit is black
        // and a 1 bit white.
        if (layout == PixelLayout::Palette1 && h.version < 5) {
            palette = {PaletteEntry{0, 0, 0}, PaletteEntry{255, 255, 255}};
        } else {
            for (std::size_t i = 0; i < n; ++i)
                palette[i] = PaletteEntry{p[16 + 3 * i + 2], p[16 + 3 * i + 1], p[16 + 3 * i]};
        }
    } else if (layout == PixelLayout::Palette8) {
        // A 256-colour palette follows the pixels behind a 12 byte; without one, grey.
        if (bytes.size >= kHeaderSize + 769 && p[bytes.size - 769] == 12) {
            // The marker and 256 entries of 3 bytes make 769 bytes, so the marker lies 769 bytes
            // before the end and the first red value 768 before it.
            const std::uint8_t* e = p + bytes.size - 768;
            for (std::size_t i = 0; i < 256; ++i)
                sink.Palette()[i] = PaletteEntry{e[3 * i + 2], e[3 * i + 1], e[3 * i]};
        }
    }
    const int w = int(h.width), height = int(h.height);
    const std::size_t stride = Bitmap::StrideFor(w, layout);
    // All planes of one line, with their padding: 640 bytes in 3 planes make 1920, with red at 0,
    // green at 640 and blue at 1280.
    const std::size_t lineBytes = h.bytesPerLine * std::size_t(h.planes);
    request.CheckBuffer(lineBytes);
    std::vector<std::uint8_t> line(lineBytes);
    std::size_t at = kHeaderSize;
    for (int y = 0; y < height; ++y) {
        if ((y & 127) == 0) request.PollStop();
        if (h.rle) {
            std::size_t o = 0;
            while (o < lineBytes) {
                if (at >= bytes.size) throw ImagingError(kErrorFileRead);
                std::uint8_t b = p[at++];
                std::size_t count = 1;
                // Two set high bits mark a run, whose length is the low six bits: 0xC5 0x10 stands
                // for five bytes of 0x10. A length of 0 writes nothing, but `at` has still moved
                // on, so the loop ends at the latest with the data.
                if ((b & 0xC0) == 0xC0) {
                    count = b & 0x3F;
                    if (at >= bytes.size) throw ImagingError(kErrorFileRead);
                    b = p[at++];
                }
                // A run may cross into the next line in some writers; the excess is dropped.
                const std::size_t take = std::min(count, lineBytes - o);
                std::memset(line.data() + o, b, take);
                o += take;
            }
        } else {
            // `at` starts within the checked header size and moves only over bytes known to exist,
            // so the subtraction cannot wrap below zero.
            if (bytes.size - at < lineBytes) throw ImagingError(kErrorFileRead);
            std::memcpy(line.data(), p + at, lineBytes);
            at += lineBytes;
        }
        std::uint8_t* out = sink.Row(y);
        switch (layout) {
            case PixelLayout::Palette1:
            case PixelLayout::Palette8:
                // The file's line and the bitmap's row may be padded differently, so the shorter
                // length bounds the copy.
                std::memcpy(out, line.data(), std::min(stride, h.bytesPerLine));
                break;
            case PixelLayout::Palette4:
                // Two pixels share a byte and are put in with OR, so the row has to start at zero.
                std::memset(out, 0, stride);
                for (int x = 0; x < w; ++x) {
                    int v;
                    if (h.planes == 4) {
                        v = 0;
                        for (int plane = 0; plane < 4; ++plane) {
                            // The leftmost pixel is the highest bit of its byte, and plane n
                            // supplies bit n of the colour index. Pixel 10 is bit 5 of byte 1 in
                            // each plane; set in planes 0 and 3 only, it gives index 9.
                            const std::uint8_t byte = line[std::size_t(plane) * h.bytesPerLine + std::size_t(x >> 3)];
                            v |= ((byte >> (7 - (x & 7))) & 1) << plane;
                        }
                    } else {
                        // The even pixel is in the high half of the byte, in the file as in the
                        // bitmap.
                        v = (line[std::size_t(x >> 1)] >> ((x & 1) ? 0 : 4)) & 15;
                    }
                    out[x >> 1] = std::uint8_t(out[x >> 1] | (v << ((x & 1) ? 0 : 4)));
                }
                break;
            default:
                // A fourth plane has been unpacked into `line` to keep the reading position right,
                // but is not looked at here.
                for (int x = 0; x < w; ++x) {
                    out[3 * x + 2] = line[std::size_t(x)];
                    out[3 * x + 1] = line[h.bytesPerLine + std::size_t(x)];
                    out[3 * x] = line[2 * h.bytesPerLine + std::size_t(x)];
                }
        }
        sink.Done(y);
    }
    return sink.Finish(h.xDpi, h.yDpi);
}

// Works from the header alone, so a file whose pixel data is cut short still gets an answer. Four
// planes of 8 bits are reported as 24, the depth Decode produces.
FileInfo Info(Bytes bytes, int format) {
    const PcxHeader h = ReadHeader(bytes);
    FileInfo info;
    info.width = int(h.width);
    info.height = int(h.height);
    info.bitsPerPixel = h.bits * h.planes == 32 ? 24 : h.bits * h.planes;
    info.format = format;
    info.xDpi = h.xDpi;
    info.yDpi = h.yDpi;
    return info;
}

// The first page of a DCX: its offset, and the bytes up to the next page or the end.
Bytes FirstPage(Bytes bytes) {
    ByteReader r(bytes.data, bytes.size);
    std::uint32_t magic, first, second;
    if (!r.ReadU32(magic) || !r.ReadU32(first)) throw ImagingError(kErrorFileRead);
    // A table that ends after its first entry counts as having one page.
    if (!r.ReadU32(second)) second = 0;
    if (first == 0) throw ImagingError(kErrorInvalidFormat, "DCX without pages");
    if (first >= bytes.size) throw ImagingError(kErrorFileRead);
    std::size_t end = bytes.size;
    // A second offset that is not behind the first, or lies outside the file, cannot end the page.
    // The end matters to Decode, which looks for the 256-colour palette by counting back from it.
    if (second > first && second < bytes.size) end = second;
    return Bytes{bytes.data + first, end - first};
}

}  // namespace

FileInfo PcxInfo(Bytes bytes) { return Info(bytes, kFormatPcx); }
FileInfo DcxInfo(Bytes bytes) {
    FileInfo info = Info(FirstPage(bytes), kFormatDcx);
    // The page table goes on after the first offset; a second non-zero entry is a second page.
    ByteReader r(bytes.data, bytes.size);
    std::uint32_t magic = 0, first = 0, second = 0;
    // The chain stops at the first failed read, so a table too short for a second entry means no
    // more pages.
    info.morePages = r.ReadU32(magic) && r.ReadU32(first) && r.ReadU32(second) && second != 0;
    return info;
}
Bitmap PcxDecode(const DecodeRequest& request) { return Decode(request.bytes, request); }
Bitmap DcxDecode(const DecodeRequest& request) { return Decode(FirstPage(request.bytes), request); }

namespace {

// Run-length encodes one plane line: runs of up to 63 equal bytes, and single bytes whose two
// high bits are set written as runs of one, as the format needs.
void EncodeLine(const std::uint8_t* line, std::size_t size, std::string& out) {
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = 1;
        while (i + run < size && run < 63 && line[i + run] == line[i]) ++run;
        // The limit of 63 keeps the run inside the six low bits. Seventy zero bytes become 0xFF
        // 0x00 and 0xC7 0x00; a single 0xC5 becomes 0xC1 0xC5, as it would otherwise be read as a
        // count.
        if (run > 1 || (line[i] & 0xC0) == 0xC0) out += char(0xC0 | run);
        out += char(line[i]);
        i += run;
    }
}

// Overwrites two bytes in place, low byte first, so `out` must already reach past `at` + 1: 640 is
// stored as 0x80 0x02.
void StoreLE16(std::string& out, std::size_t at, int value) {
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

}  // namespace

// Writes the header, then each line plane by plane, then for 8-bit layouts the palette at the very
// end, where Decode looks for it. Layouts other than the four handled here are refused, not
// converted.
std::string PcxEncode(const Bitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    const bool oneBit = bitmap.Layout() == PixelLayout::Palette1;
    const bool palette8 = bitmap.Layout() == PixelLayout::Palette8 ||
                          bitmap.Layout() == PixelLayout::Grey8;
    if (!oneBit && !palette8 && bitmap.Layout() != PixelLayout::Bgr24)
        throw ImagingError(kErrorUnsupportedBits);
    const int planes = oneBit || palette8 ? 1 : 3;
    const int bits = oneBit ? 1 : 8;
    // Lines are padded to an even number of bytes.
    std::size_t bytesPerLine = oneBit ? (std::size_t(w) + 7) / 8 : std::size_t(w);
    // A 641-pixel line takes 642 bytes with 8 bits, and with one bit 81 rounded up to 82.
    bytesPerLine += bytesPerLine & 1;

    // The zero fill also sets the left and top bounds to 0, which is why the right and bottom ones
    // below are simply the size less one.
    std::string out(kHeaderSize, '\0');
    out[0] = 0x0A;
    // With version 5, Decode takes a two-colour image's colours from the header palette written
    // below.
    out[1] = 5;
    out[2] = 1;
    out[3] = char(bits);
    StoreLE16(out, 8, w - 1);
    StoreLE16(out, 10, h - 1);
    StoreLE16(out, 12, bitmap.xDpi);
    StoreLE16(out, 14, bitmap.yDpi);
    if (oneBit) {
        const std::vector<PaletteEntry>& pal = bitmap.Palette();
        for (std::size_t i = 0; i < 2 && i < pal.size(); ++i) {
            out[16 + 3 * i] = char(pal[i].r);
            out[17 + 3 * i] = char(pal[i].g);
            out[18 + 3 * i] = char(pal[i].b);
        }
    }
    out[65] = char(planes);
    StoreLE16(out, 66, int(bytesPerLine));
    StoreLE16(out, 68, 1);

    std::vector<std::uint8_t> line(bytesPerLine);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        for (int plane = 0; plane < planes; ++plane) {
            // Clears the padding byte too, which the copying below does not reach.
            std::fill(line.begin(), line.end(), 0);
            if (planes == 1) {
                std::memcpy(line.data(), row, oneBit ? (std::size_t(w) + 7) / 8 : std::size_t(w));
            } else {
                // The bitmap's pixels are blue, green, red, while the planes go red first: plane 0
                // takes offset 2 and plane 2 offset 0.
                for (int x = 0; x < w; ++x) line[std::size_t(x)] = row[3 * x + 2 - plane];
            }
            // Each plane is encoded by itself, so no run crosses from one plane or line into the
            // next.
            EncodeLine(line.data(), bytesPerLine, out);
        }
    }
    if (palette8) {
        out += char(12);
        const std::vector<PaletteEntry> table = DibColourTable(bitmap);
        for (std::size_t i = 0; i < 256; ++i) {
            // The reader counts back a fixed 769 bytes, so a shorter table is filled up to 256
            // entries.
            const PaletteEntry e = i < table.size() ? table[i] : PaletteEntry{};
            out += char(e.r);
            out += char(e.g);
            out += char(e.b);
        }
    }
    return out;
}

}  // namespace kovanta::imaging::detail
