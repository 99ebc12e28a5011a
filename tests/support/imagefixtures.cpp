/*
 * Builds image files with known pixels, so that a decoder's result can be compared with what was
 * put in. BMP, PCX, DCX and PSD are written byte by byte, while TIFF, JPEG and PNG go through
 * libtiff, libjpeg and libpng. The image generators compute a colour from each pixel's place,
 * store it in the layout the spec asks for and record it in `expected`, indexed y * width + x from
 * the top row. Sparse TIFFs are the exception: they go straight to disk, with a large stated size
 * and few bytes written. The peak memory of the process can be read as well.
 */
#include "tests/support/imagefixtures.h"

#include "platform/core/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace kovanta::test {
namespace {

// Red sits in the lowest byte, then green, then blue, and the top byte stays zero. Each part is
// cut to 8 bits, which lets the patterns below run past 255: TrueColour(5, 0) asks for 265, 245,
// 62 and gets 9, 245, 62.
std::uint32_t Rgb(int r, int g, int b) {
    return std::uint32_t(r & 255) | (std::uint32_t(g & 255) << 8) | (std::uint32_t(b & 255) << 16);
}
int R(std::uint32_t c) { return int(c & 255); }
int G(std::uint32_t c) { return int((c >> 8) & 255); }
int B(std::uint32_t c) { return int((c >> 16) & 255); }

// The true-colour pattern and the palette pattern every generator uses.
std::uint32_t TrueColour(int x, int y) { return Rgb(x * 53 + y * 17, x * 29 + 100 + y * 71, x * 11 + y * 131 + 7); }
// The factors are odd, so for i from 0 to 255 no two entries share even their red byte, and a
// wrong index shows as a wrong colour.
std::uint32_t PaletteColour(int i) { return Rgb(i * 37 + 5, i * 91 + 13, i * 151 + 29); }
// A colour from a hash of the place: noise, as hard to compress as pixels get.
std::uint32_t Noise(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the same place gives the same colour in every
    // run and `expected` can be computed alongside the file.
    std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u + std::uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return Rgb(int(h & 255), int((h >> 8) & 255), int((h >> 16) & 255));
}
// Each row starts three indices further on, so with 16 colours the pixel (5, 4) gets 17 % 16 = 1.
// `colours` must not be zero.
int PaletteIndex(int x, int y, int colours) { return (x + 3 * y) % colours; }

// Little-endian numbers for BMP and PCX, big-endian ones for PSD.
struct Writer {
    std::string s;
    void U8(int v) { s.push_back(char(v & 255)); }
    void U16(int v) { Put(std::uint16_t(v), 2, kovanta::ByteOrder::Little); }
    void U32(std::uint32_t v) { Put(v, 4, kovanta::ByteOrder::Little); }
    void Be16(int v) { Put(std::uint16_t(v), 2, kovanta::ByteOrder::Big); }
    void Be32(std::uint32_t v) { Put(v, 4, kovanta::ByteOrder::Big); }
    void Bytes(const std::string& b) { s += b; }

private:
    // `size` is 2 or 4. A 16-bit value passes through the 32-bit parameter and is narrowed again
    // here.
    void Put(std::uint32_t v, int size, kovanta::ByteOrder order) {
        char b[4];
        if (size == 2) kovanta::Store16(b, std::uint16_t(v), order);
        else kovanta::Store32(b, v, order);
        s.append(b, std::size_t(size));
    }
};

void Fail(const char* what) {
    std::fprintf(stderr, "image fixture: %s\n", what);
    std::abort();
}

}  // namespace

// The pixel rows are encoded first, because the header states their total size and the file's
// size; header, masks and palette are put in front afterwards. The run-length compressions need a
// palette, so `bits` must be at most 8 there, and at most 4 for compression 2, which puts two
// indices in a byte.
ImageFixture MakeBmp(const BmpSpec& spec) {
    ImageFixture f;
    f.width = spec.width;
    f.height = spec.height;
    const int bits = spec.bits;
    const int colours = bits <= 8 ? 1 << bits : 0;
    const bool fields = spec.compression == 3;
    Writer pixels;
    const int w = spec.width, h = spec.height;
    f.expected.resize(std::size_t(w) * std::size_t(h));
    for (int i = 0; i < h; ++i) {
        const int y = spec.topDown ? i : h - 1 - i;  // the image row this file row holds
        std::string row;
        if (spec.compression == 1 || spec.compression == 2) {
            // Runs: a repeated run for the first pixels when they repeat, then one absolute run.
            const bool four = spec.compression == 2;
            Writer rle;
            std::vector<int> idx(static_cast<std::size_t>(w));
            for (int x = 0; x < w; ++x) {
                // The first three pixels repeat the row's first index so that there is a run to
                // encode. `expected` takes these changed indices, not the plain pattern.
                idx[std::size_t(x)] = x < 3 ? PaletteIndex(0, y, colours) : PaletteIndex(x, y, colours);
                f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = PaletteColour(idx[std::size_t(x)]);
            }
            const int run = std::min(3, w);
            rle.U8(run);
            // With 4 bits per pixel the byte holds two indices that alternate through the run, so
            // both halves get the same one.
            rle.U8(four ? (idx[0] << 4) | idx[0] : idx[0]);
            const int rest = w - run;
            // A zero followed by a count opens an absolute run only from 3 upwards, as 0, 1 and 2
            // after a zero are the end of line, end of bitmap and delta codes. One or two leftover
            // pixels therefore become runs of length 1. The count is a single byte, so `rest` must
            // not exceed 255.
            if (rest >= 3) {
                rle.U8(0);
                rle.U8(rest);
                int written = 0;
                for (int k = 0; k < rest; k += four ? 2 : 1) {
                    const int hi = idx[std::size_t(run + k)];
                    rle.U8(four ? (hi << 4) | (k + 1 < rest ? idx[std::size_t(run + k + 1)] : 0) : hi);
                    ++written;
                }
                // Absolute runs are padded to an even number of bytes. With a width of 8, `rest`
                // is 5: that makes 5 bytes at 8 bits or 3 bytes at 4 bits, and both need the extra
                // zero.
                if (written & 1) rle.U8(0);
            } else {
                for (int k = 0; k < rest; ++k) {
                    rle.U8(1);
                    rle.U8(four ? idx[std::size_t(run + k)] << 4 : idx[std::size_t(run + k)]);
                }
            }
            rle.U8(0);
            // The last row in file order closes with the end-of-bitmap code instead of the
            // end-of-line code.
            rle.U8(i == h - 1 ? 1 : 0);
            pixels.Bytes(rle.s);
            continue;
        }
        Writer r;
        int acc = 0, nbits = 0;
        for (int x = 0; x < w; ++x) {
            std::uint32_t c;
            if (bits <= 8) {
                const int index = PaletteIndex(x, y, colours);
                c = PaletteColour(index);
                // Indices enter from the right, so the leftmost pixel ends up in the highest bits.
                // The bit depth has to divide 8 for nbits to land exactly on 8.
                acc = (acc << bits) | index;
                nbits += bits;
                if (nbits == 8) {
                    r.U8(acc);
                    acc = nbits = 0;
                }
            } else {
                c = TrueColour(x, y);
                if (bits == 16) {
                    if (fields) {  // 5-6-5
                        r.U16(((R(c) >> 3) << 11) | ((G(c) >> 2) << 5) | (B(c) >> 3));
                        // `expected` gets the colour that survives the packing, not the one asked
                        // for. A red of 200 is stored as 25 and comes back as 25 * 255 / 31 = 205,
                        // with the division truncating.
                        c = Rgb((R(c) >> 3) * 255 / 31, (G(c) >> 2) * 255 / 63, (B(c) >> 3) * 255 / 31);
                    } else {
                        r.U16(((R(c) >> 3) << 10) | ((G(c) >> 3) << 5) | (B(c) >> 3));
                        c = Rgb((R(c) >> 3) * 255 / 31, (G(c) >> 3) * 255 / 31, (B(c) >> 3) * 255 / 31);
                    }
                } else if (bits == 24) {
                    r.U8(B(c)); r.U8(G(c)); r.U8(R(c));
                } else if (fields) {  // 32 bits as 0x00RRGGBB << 8
                    r.U32((std::uint32_t(R(c)) << 24) | (std::uint32_t(G(c)) << 16) | (std::uint32_t(B(c)) << 8));
                } else {
                    r.U8(B(c)); r.U8(G(c)); r.U8(R(c)); r.U8(0);
                }
            }
            f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
        }
        // A last, partly filled byte is moved up to the high bits: 10 pixels at 1 bit leave 2
        // bits, shifted by 6.
        if (nbits) r.U8(acc << (8 - nbits));
        while (r.s.size() % 4) r.U8(0);
        pixels.Bytes(r.s);
    }
    Writer out;
    const int headerSize = spec.coreHeader ? 12 : 40;
    const int paletteBytes = colours * (spec.coreHeader ? 3 : 4);
    const int maskBytes = fields ? 12 : 0;
    // The pixels start after the file header, info header, masks and palette. For 4 bits with the
    // 40-byte header that is 14 + 40 + 0 + 16 * 4 = 118.
    const std::uint32_t offset = std::uint32_t(14 + headerSize + maskBytes + paletteBytes);
    out.U8('B'); out.U8('M');
    out.U32(offset + std::uint32_t(pixels.s.size()));
    out.U32(0);
    out.U32(offset);
    out.U32(std::uint32_t(headerSize));
    if (spec.coreHeader) {
        out.U16(w); out.U16(h); out.U16(1); out.U16(bits);
    } else {
        out.U32(std::uint32_t(w));
        // A negative height is how the format marks rows stored from the top down. It must agree
        // with the row order chosen in the loop above.
        out.U32(std::uint32_t(spec.topDown ? -h : h));
        out.U16(1);
        out.U16(bits);
        out.U32(std::uint32_t(spec.compression));
        out.U32(std::uint32_t(pixels.s.size()));
        // Converts dots per inch to pixels per metre, an inch being 0.0254 m, and adds half the
        // divisor to round: 300 dpi gives 3000127 / 254 = 11811.
        const std::uint32_t ppm = std::uint32_t((spec.dpi * 10000 + 127) / 254);
        out.U32(ppm);
        out.U32(ppm);
        out.U32(std::uint32_t(colours));
        out.U32(0);
    }
    if (fields) {
        // The masks stand in the order red, green, blue and must match the shifts used when the
        // pixels were packed.
        if (bits == 16) { out.U32(0xF800); out.U32(0x07E0); out.U32(0x001F); }
        else { out.U32(0xFF000000u); out.U32(0x00FF0000); out.U32(0x0000FF00); }
    }
    for (int i = 0; i < colours; ++i) {
        const std::uint32_t c = PaletteColour(i);
        out.U8(B(c)); out.U8(G(c)); out.U8(R(c));
        if (!spec.coreHeader) out.U8(0);
    }
    out.Bytes(pixels.s);
    f.bytes = out.s;
    return f;
}

// Each row is laid out in full, with its planes one after another, and only then written raw or as
// runs. Three planes mean true colour; otherwise the planes and bits together form a palette
// index, so 4 planes of 1 bit give 16 colours.
ImageFixture MakePcx(const PcxSpec& spec) {
    ImageFixture f;
    const int w = spec.width, h = spec.height;
    f.width = w;
    f.height = h;
    f.expected.resize(std::size_t(w) * std::size_t(h));
    const int colours = spec.planes == 3 ? 0 : 1 << (spec.bits * spec.planes);
    int bytesPerLine = (w * spec.bits + 7) / 8;
    // Plane rows have an even length: 17 pixels at 1 bit need 3 bytes and take 4.
    bytesPerLine += bytesPerLine & 1;
    Writer out;
    out.U8(10); out.U8(5); out.U8(spec.rle ? 1 : 0); out.U8(spec.bits);
    // The image is given by its corners, both inclusive, hence the - 1.
    out.U16(0); out.U16(0); out.U16(w - 1); out.U16(h - 1);
    out.U16(spec.dpi); out.U16(spec.dpi);
    for (int i = 0; i < 16; ++i) {
        // Two-colour images are black and white here and in the pixel loop below, and both places
        // must change together. With 256 colours these 16 entries are only the start of the
        // palette, which follows whole at the end of the file.
        const std::uint32_t c = colours == 2 ? (i ? Rgb(255, 255, 255) : 0) : PaletteColour(i);
        out.U8(R(c)); out.U8(G(c)); out.U8(B(c));
    }
    // The fields up to here are followed by zeros to byte 128, where the pixel data begins.
    out.U8(0); out.U8(spec.planes); out.U16(bytesPerLine); out.U16(1);
    while (out.s.size() < 128) out.U8(0);
    for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> line(std::size_t(bytesPerLine) * std::size_t(spec.planes), 0);
        for (int x = 0; x < w; ++x) {
            std::uint32_t c;
            if (spec.planes == 3) {
                c = TrueColour(x, y);
                line[std::size_t(x)] = std::uint8_t(R(c));
                line[std::size_t(bytesPerLine + x)] = std::uint8_t(G(c));
                line[std::size_t(2 * bytesPerLine + x)] = std::uint8_t(B(c));
            } else {
                const int index = PaletteIndex(x, y, colours);
                c = colours == 2 ? (index ? Rgb(255, 255, 255) : 0) : PaletteColour(index);
                if (spec.bits == 8) {
                    line[std::size_t(x)] = std::uint8_t(index);
                } else {
                    // Bit p of the index goes to plane p, so index 5 sets the pixel's bit in
                    // planes 0 and 2. This branch stores one bit per pixel in each plane.
                    for (int p = 0; p < spec.planes; ++p)
                        if ((index >> p) & 1) line[std::size_t(p * bytesPerLine + x / 8)] |= std::uint8_t(0x80 >> (x % 8));
                }
            }
            f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
        }
        if (!spec.rle) {
            for (std::uint8_t b : line) out.U8(b);
            continue;
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
            // A byte with its top two bits set is read as a count, so a single pixel byte of that
            // kind needs a count of 1 in front: C5 becomes C1 C5, while a lone 12 stays as it is.
            // The count has six bits, hence the limit of 63. Runs may cross from one plane to the
            // next but end with the row.
            if (run > 1 || (line[i] & 0xC0) == 0xC0) {
                out.U8(0xC0 | int(run));
            }
            out.U8(line[i]);
            i += run;
        }
    }
    // The 256-colour palette is the marker byte 12 and 768 bytes at the very end, where readers
    // look for it by counting back from the end of the file. Nothing may be written after it.
    if (spec.bits == 8 && spec.planes == 1) {
        out.U8(12);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t c = PaletteColour(i);
            out.U8(R(c)); out.U8(G(c)); out.U8(B(c));
        }
    }
    f.bytes = out.s;
    return f;
}

std::string MakeDcx(const std::vector<std::string>& pages) {
    Writer out;
    out.U32(0x3ADE68B1);
    // The offset table has one entry more than there are pages, because a zero ends it. With two
    // pages the first starts at 4 + 4 * 3 = 16 and the second at 16 plus the size of the first.
    std::uint32_t offset = std::uint32_t(4 + 4 * (pages.size() + 1));
    for (const std::string& page : pages) {
        out.U32(offset);
        offset += std::uint32_t(page.size());
    }
    out.U32(0);
    for (const std::string& page : pages) out.Bytes(page);
    return out.s;
}

ImageFixture MakePsd(const PsdSpec& spec) {
    ImageFixture f;
    const int w = spec.width, h = spec.height;
    f.width = w;
    f.height = h;
    f.expected.resize(std::size_t(w) * std::size_t(h));
    const int channels = spec.mode == 3 ? 3 : spec.mode == 4 ? 4 : 1;
    const int bytesPerSample = spec.depth == 16 ? 2 : 1;
    const int rowBytes = spec.mode == 0 ? (w + 7) / 8 : w * bytesPerSample;
    std::vector<std::string> rows;  // channel-major
    // All rows of one channel come before those of the next. Each pass computes the full colour of
    // a pixel and keeps only its own channel's part, so `expected` is written once per channel
    // with the same value.
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y) {
            std::string row(std::size_t(rowBytes), '\0');
            for (int x = 0; x < w; ++x) {
                std::uint32_t colour;
                int v;
                if (spec.mode == 0) {
                    const bool black = (x + y) % 2 == 0;
                    colour = black ? 0 : Rgb(255, 255, 255);
                    // In this mode a set bit is black, the reverse of a lightness value.
                    if (black) row[std::size_t(x / 8)] = char(row[std::size_t(x / 8)] | (0x80 >> (x % 8)));
                    f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = colour;
                    continue;
                } else if (spec.mode == 1) {
                    v = (x * 40 + y * 60) & 255;
                    colour = Rgb(v, v, v);
                } else if (spec.mode == 2) {
                    v = PaletteIndex(x, y, 256);
                    colour = PaletteColour(v);
                } else if (spec.mode == 3) {
                    colour = TrueColour(x, y);
                    v = c == 0 ? R(colour) : c == 1 ? G(colour) : B(colour);
                } else {  // CMYK with no black: C = 255 - R, stored inverted as 255 - ink
                    colour = TrueColour(x, y);
                    // Storing 255 - ink undoes the first subtraction, so the first three channels
                    // hold plain R, G and B, and the fourth, without ink, holds 255.
                    const int ink = c == 0 ? 255 - R(colour) : c == 1 ? 255 - G(colour) : c == 2 ? 255 - B(colour) : 0;
                    v = 255 - ink;
                }
                row[std::size_t(x * bytesPerSample)] = char(v);
                // Samples are big-endian, with the value in the high byte. The constant low byte
                // makes a reader that takes the wrong half show 0x5A everywhere.
                if (bytesPerSample == 2) row[std::size_t(x * 2 + 1)] = char(0x5A);
                f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = colour;
            }
            rows.push_back(row);
        }
    }
    Writer out;
    out.Bytes("8BPS");
    out.Be16(1);
    out.Bytes(std::string(6, '\0'));
    out.Be16(channels); out.Be32(std::uint32_t(h)); out.Be32(std::uint32_t(w));
    out.Be16(spec.depth); out.Be16(spec.mode);
    if (spec.mode == 2) {
        // The palette is stored by component: 256 reds, then 256 greens, then 256 blues.
        out.Be32(768);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 256; ++i) {
                const std::uint32_t c = PaletteColour(i);
                out.U8(k == 0 ? R(c) : k == 1 ? G(c) : B(c));
            }
    } else {
        out.Be32(0);
    }
    // Image resources: the resolution block.
    Writer res;
    res.Bytes("8BIM"); res.Be16(0x03ED); res.Be16(0); res.Be32(16);
    // The resolution is a 16.16 fixed-point number, so 300 dpi is stored as 300 << 16. Both
    // directions take 4 + 2 + 2 bytes, which makes the 16 stated in the block's header.
    res.Be32(std::uint32_t(spec.dpi) << 16); res.Be16(1); res.Be16(1);
    res.Be32(std::uint32_t(spec.dpi) << 16); res.Be16(1); res.Be16(1);
    out.Be32(std::uint32_t(res.s.size()));
    out.Bytes(res.s);
    out.Be32(0);  // no layers
    out.Be16(spec.compression);
    if (spec.compression == 0) {
        for (const std::string& r : rows) out.Bytes(r);
    } else {
        std::vector<std::string> packed;
        for (const std::string& r : rows) {
            // Literal runs of at most 128 bytes, with a repeat run where 3 bytes repeat.
            std::string p;
            for (std::size_t i = 0; i < r.size();) {
                std::size_t run = 1;
                while (i + run < r.size() && run < 128 && r[i + run] == r[i]) ++run;
                if (run >= 3) {
                    // A repeat is stored as 1 - run in a signed byte: five equal bytes give -4,
                    // then the byte. The limit of 128 keeps this at -127 or above, since -128
                    // means no operation.
                    p.push_back(char(1 - int(run)));
                    p.push_back(r[i]);
                    i += run;
                } else {
                    // `run` is 1 or 2 here, so a literal packet carries one or two bytes: 7 7 9
                    // becomes 1 7 7, then 0 9.
                    const std::size_t n = std::min<std::size_t>(r.size() - i, run);
                    p.push_back(char(n - 1));
                    p.append(r, i, n);
                    i += n;
                }
            }
            packed.push_back(p);
        }
        // The packed lengths of all rows in all channels come first, as 16-bit numbers, and only
        // then the data.
        for (const std::string& p : packed) out.Be16(int(p.size()));
        for (const std::string& p : packed) out.Bytes(p);
    }
    f.bytes = out.s;
    return f;
}

// ---- TIFF ----

namespace {

// Stands in for a file on disk: libtiff gets a pointer to it as its handle, and the functions
// below work on `data` at `pos`. It must outlive the TIFF handle.
struct MemoryFile {
    std::string data;
    std::size_t pos = 0;
};
tmsize_t MRead(thandle_t h, void* b, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(h);
    // Reading at or beyond the end gives 0 bytes; without the test the subtraction would wrap to a
    // huge count.
    const std::size_t c = std::min(std::size_t(n), m->pos < m->data.size() ? m->data.size() - m->pos : 0);
    std::memcpy(b, m->data.data() + m->pos, c);
    m->pos += c;
    return tmsize_t(c);
}
tmsize_t MWrite(thandle_t h, void* b, tmsize_t n) {
    auto* m = static_cast<MemoryFile*>(h);
    // libtiff may seek past the end before it writes, and resize fills such a gap with zeros.
    if (m->pos + std::size_t(n) > m->data.size()) m->data.resize(m->pos + std::size_t(n));
    std::memcpy(m->data.data() + m->pos, b, std::size_t(n));
    m->pos += std::size_t(n);
    return n;
}
toff_t MSeek(thandle_t h, toff_t o, int whence) {
    auto* m = static_cast<MemoryFile*>(h);
    // toff_t is unsigned, so the sum is made in signed numbers to let negative offsets from the
    // position or the end work.
    const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (long long)m->pos : (long long)m->data.size();
    m->pos = std::size_t(base + (long long)o);
    return m->pos;
}
int MClose(thandle_t) { return 0; }
toff_t MSize(thandle_t h) { return static_cast<MemoryFile*>(h)->data.size(); }
// Zero means that mapping is not available, which makes libtiff read through MRead.
int MMap(thandle_t, void**, toff_t*) { return 0; }
void MUnmap(thandle_t, void*, toff_t) {}

}  // namespace

ImageFixture MakeTiff(const TiffSpec& spec) {
    ImageFixture f;
    const int w = spec.width, h = spec.height;
    f.width = w;
    f.height = h;
    f.expected.resize(std::size_t(w) * std::size_t(h));
    MemoryFile file;
    TIFF* tif = TIFFClientOpen("fixture", "w", &file, MRead, MWrite, MSeek, MClose, MSize, MMap, MUnmap);
    if (!tif) Fail("TIFF open");
    const int pm = spec.photometric;
    const int samples = pm == 2 || pm == 6 ? 3 : pm == 5 ? 4 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, pm);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
    // Only the tag changes: the rows, the width and height and `expected` stay in stored order for
    // every orientation.
    TIFFSetField(tif, TIFFTAG_ORIENTATION, spec.orientation);
    if (pm == 5) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (spec.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
        // Makes libtiff take RGB rows and convert them to YCbCr itself, as the loop below supplies
        // RGB.
        if (pm == 6) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (spec.dpi) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(spec.dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(spec.dpi));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    if (!spec.description.empty()) TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, spec.description.c_str());
    const int colours = pm == 3 ? 1 << spec.bits : 0;
    std::vector<std::uint16_t> cr(static_cast<std::size_t>(colours)), cg(static_cast<std::size_t>(colours)), cb(static_cast<std::size_t>(colours));
    if (pm == 3) {
        for (int i = 0; i < colours; ++i) {
            const std::uint32_t c = PaletteColour(i);
            // Colour map entries have 16 bits, and multiplying by 257 maps 255 exactly to 65535.
            cr[std::size_t(i)] = std::uint16_t(R(c) * 257);
            cg[std::size_t(i)] = std::uint16_t(G(c) * 257);
            cb[std::size_t(i)] = std::uint16_t(B(c) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, cr.data(), cg.data(), cb.data());
    }
    // The pixels, as rows of the file's samples.
    const std::size_t rowBytes = (std::size_t(w) * std::size_t(spec.bits) * std::size_t(samples) + 7) / 8;
    std::vector<std::vector<std::uint8_t>> rows(std::size_t(h), std::vector<std::uint8_t>(rowBytes, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c;
            auto& row = rows[std::size_t(y)];
            if (pm == 0 || pm == 1) {
                const int levels = 1 << spec.bits;
                const int v = (x + 2 * y) % levels;
                const int grey = v * 255 / (levels - 1);
                // With photometric 0, zero is white, so the shown grey is the inverse of the
                // stored one. A 4-bit value of 5 is 5 * 255 / 15 = 85, shown as 170.
                const int shown = pm == 0 ? 255 - grey : grey;
                c = Rgb(shown, shown, shown);
                // Smaller samples are packed from the high bits down. At 4 bits, pixel 3 goes to
                // byte 1 with a shift of 8 - 4 - 4 = 0, the low half.
                if (spec.bits == 8) row[std::size_t(x)] = std::uint8_t(v);
                else row[std::size_t(x * spec.bits / 8)] |= std::uint8_t(v << (8 - spec.bits - (x * spec.bits) % 8));
            } else if (pm == 3) {
                const int index = PaletteIndex(x, y, colours);
                c = PaletteColour(index);
                if (spec.bits == 8) row[std::size_t(x)] = std::uint8_t(index);
                else row[std::size_t(x * spec.bits / 8)] |= std::uint8_t(index << (8 - spec.bits - (x * spec.bits) % 8));
            } else if (pm == 5) {
                c = TrueColour(x, y);
                // Ink amounts are stored directly here, not inverted as in the PSD.
                row[std::size_t(4 * x)] = std::uint8_t(255 - R(c));
                row[std::size_t(4 * x + 1)] = std::uint8_t(255 - G(c));
                row[std::size_t(4 * x + 2)] = std::uint8_t(255 - B(c));
                row[std::size_t(4 * x + 3)] = 0;
            } else {
                c = TrueColour(x, y);
                // JPEG gets a smooth gradient, which lossy coding changes little. The max avoids a
                // division by zero for an image one pixel wide or high. Noise, when asked for,
                // replaces either pattern.
                if (spec.compression == COMPRESSION_JPEG) c = Rgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 128);
                if (spec.noise) c = Noise(x, y);
                row[std::size_t(3 * x)] = std::uint8_t(R(c));
                row[std::size_t(3 * x + 1)] = std::uint8_t(G(c));
                row[std::size_t(3 * x + 2)] = std::uint8_t(B(c));
            }
            f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
        }
    }
    if (spec.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        const tmsize_t tileRow = TIFFTileRowSize(tif);
        std::vector<std::uint8_t> tile(std::size_t(TIFFTileSize(tif)));
        for (int ty = 0; ty < h; ty += 16)
            for (int tx = 0; tx < w; tx += 16) {
                // Tiles at the right and bottom edges reach past the image. Clearing the buffer
                // keeps the previous tile's pixels out of that margin.
                std::fill(tile.begin(), tile.end(), 0);
                // `tx` is a multiple of 16, so the offset is a whole number of bytes even at 1 bit
                // per sample.
                const std::size_t offset = std::size_t(tx) * std::size_t(spec.bits) * std::size_t(samples) / 8;
                for (int r = 0; r < 16 && ty + r < h; ++r) {
                    const std::size_t n = std::min<std::size_t>(std::size_t(tileRow), rowBytes - offset);
                    std::memcpy(tile.data() + std::size_t(r) * std::size_t(tileRow), rows[std::size_t(ty + r)].data() + offset, n);
                }
                if (TIFFWriteTile(tif, tile.data(), std::uint32_t(tx), std::uint32_t(ty), 0, 0) < 0) Fail("TIFF tile");
            }
    } else {
        // JPEG strips need a height that fits its coding blocks, 16 rows when colour is subsampled
        // by two. The other compressions default to 2 rows, so that even a small image has several
        // strips.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     spec.rowsPerStrip ? spec.rowsPerStrip : spec.compression == COMPRESSION_JPEG ? 16 : 2);
        for (int y = 0; y < h; ++y)
            if (TIFFWriteScanline(tif, rows[std::size_t(y)].data(), std::uint32_t(y), 0) < 0) Fail("TIFF row");
    }
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    // The bytes are taken only after TIFFClose, when libtiff has written everything. MClose leaves
    // `data` in place.
    f.bytes = file.data;
    // Lossy coding does not return the exact input, so an empty `expected` tells the caller that
    // there are no exact pixels to compare.
    if (spec.compression == COMPRESSION_JPEG) f.expected.clear();
    return f;
}

// ---- JPEG ----

ImageFixture MakeJpeg(const JpegSpec& spec) {
    ImageFixture f;
    const int w = spec.width, h = spec.height;
    f.width = w;
    f.height = h;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);  // a fixture with valid parameters cannot fail
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory and enlarges it as needed. The final pointer
    // and size are set by jpeg_finish_compress, and the caller has to free the buffer.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
    // Must follow in_color_space, from which it picks the file's colour space, and come before the
    // quality, progression and density settings, which it would reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    if (spec.dpi) {
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(spec.dpi);
        cinfo.Y_density = UINT16(spec.dpi);
    }
    // Extra markers may be written only after this call and before the first row of pixels.
    jpeg_start_compress(&cinfo, TRUE);
    if (spec.exifOrientation) {
        // "Exif\0\0", a little-endian TIFF header and one directory with the orientation.
        Writer e;
        // The length is given because the text contains zero bytes, at which a plain string
        // conversion would stop.
        e.Bytes(std::string("Exif\0\0", 6));
        e.Bytes("II"); e.U16(42); e.U32(8);
        e.U16(1);
        // A 16-bit value fills the first half of the entry's 4-byte value field, and the last zero
        // pads the rest. `expected` stays in stored order, unturned.
        e.U16(0x0112); e.U16(3); e.U32(1); e.U16(spec.exifOrientation); e.U16(0);
        e.U32(0);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(e.s.data()), unsigned(e.s.size()));
    }
    if (!spec.comment.empty())
        jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(spec.comment.data()), unsigned(spec.comment.size()));
    std::vector<JSAMPLE> row(std::size_t(w) * std::size_t(spec.components));
    f.expected.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // `expected` holds the gradient as it was before compression, so decoded pixels lie
            // near it rather than match it exactly.
            const int r = x * 255 / std::max(1, w - 1), g = y * 255 / std::max(1, h - 1), b = 128;
            std::uint32_t c = Rgb(r, g, b);
            if (spec.components == 1) {
                const int v = (r + g) / 2;
                row[std::size_t(x)] = JSAMPLE(v);
                c = Rgb(v, v, v);
            } else if (spec.components == 4) {  // inverted CMYK (Adobe): stored value 255 - ink
                row[std::size_t(4 * x)] = JSAMPLE(r);
                row[std::size_t(4 * x + 1)] = JSAMPLE(g);
                row[std::size_t(4 * x + 2)] = JSAMPLE(b);
                row[std::size_t(4 * x + 3)] = 255;
            } else {
                row[std::size_t(3 * x)] = JSAMPLE(r);
                row[std::size_t(3 * x + 1)] = JSAMPLE(g);
                row[std::size_t(3 * x + 2)] = JSAMPLE(b);
            }
            f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    f.bytes.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return f;
}

// ---- PNG ----

namespace {
void PngAppend(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void PngFlush(png_structp) {}
}  // namespace

ImageFixture MakePng(const PngSpec& spec) {
    ImageFixture f;
    const int w = spec.width, h = spec.height, ct = spec.colourType, depth = spec.depth;
    f.width = w;
    f.height = h;
    f.expected.resize(std::size_t(w) * std::size_t(h));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so any
    // later failure ends in Fail.
    if (!png || !info || setjmp(png_jmpbuf(png))) Fail("PNG");
    std::string out;
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, ct,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int colours = ct == 3 ? 1 << depth : 0;
    std::vector<png_color> palette(static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const std::uint32_t c = PaletteColour(i);
        palette[std::size_t(i)] = png_color{png_byte(R(c)), png_byte(G(c)), png_byte(B(c))};
    }
    if (ct == 3) png_set_PLTE(png, info, palette.data(), colours);
    if (spec.dpi) png_set_pHYs(png, info, png_uint_32((spec.dpi * 10000 + 127) / 254), png_uint_32((spec.dpi * 10000 + 127) / 254), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const int channels = ct == 2 ? 3 : ct == 6 ? 4 : ct == 4 ? 2 : 1;
    const std::size_t rowBytes = (std::size_t(w) * std::size_t(channels) * std::size_t(depth) + 7) / 8;
    std::vector<std::vector<png_byte>> rows(std::size_t(h), std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < h; ++y) {
        auto& row = rows[std::size_t(y)];
        for (int x = 0; x < w; ++x) {
            std::uint32_t c;
            if (ct == 3 || ((ct == 0) && depth < 8)) {
                const int levels = 1 << depth;
                const int v = ct == 3 ? PaletteIndex(x, y, colours) : (x + 2 * y) % levels;
                c = ct == 3 ? PaletteColour(v) : Rgb(v * 255 / (levels - 1), v * 255 / (levels - 1), v * 255 / (levels - 1));
                // Samples below 8 bits are packed from the high bits down; at depth 8 the shift is
                // 0 and the index fills its byte.
                row[std::size_t(x * depth / 8)] |= png_byte(v << (8 - depth - (x * depth) % 8));
            } else {
                c = TrueColour(x, y);
                // The fourth sample is a constant alpha of 200. `expected` keeps the colour alone,
                // not blended with any background.
                int samples[4] = {R(c), G(c), B(c), 200};
                if (ct == 0 || ct == 4) {
                    // Grey images use the red value as their grey, and with alpha the 200 moves to
                    // the second sample.
                    samples[0] = R(c);
                    samples[1] = 200;
                    c = Rgb(R(c), R(c), R(c));
                }
                for (int k = 0; k < channels; ++k) {
                    if (depth == 16) {
                        // 16-bit samples are big-endian, with the value in the high byte and a
                        // fixed low byte.
                        row[std::size_t((x * channels + k) * 2)] = png_byte(samples[k]);
                        row[std::size_t((x * channels + k) * 2 + 1)] = 0x33;
                    } else {
                        row[std::size_t(x * channels + k)] = png_byte(samples[k]);
                    }
                }
            }
            f.expected[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    // png_write_image makes the passes of an interlaced image itself, which is why all rows are
    // built beforehand.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    f.bytes = out;
    return f;
}

// Writes only the header, the directory and, for small images, the pixels; the rest of the stated
// size is a hole that takes no room on file systems with sparse files. On failure it returns false
// and leaves the cause in errno.
bool WriteSparseTiff(const std::string& path, const SparseTiffSpec& spec) {
    const std::uint32_t pixels = spec.width * spec.height;
    // Must equal the number of entry calls below, as the strip's position depends on it: 2 + 9 *
    // 12 + 4 = 114 bytes after the directory's start.
    const std::uint32_t entries = 9;
    const std::uint32_t directoryBytes = 2 + entries * 12 + 4;
    const std::uint32_t strip = spec.directoryOffset + directoryBytes;
    ByteWriter dir(ByteOrder::Little);
    dir.WriteU16(std::uint16_t(entries));
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                           std::uint32_t value) {
        dir.WriteU16(tag);
        dir.WriteU16(type);
        dir.WriteU32(count);
        dir.WriteU32(value);
    };
    // TIFF wants the entries in ascending order of tag. Writing 16-bit values as 32 bits works
    // because the little-endian low half comes first.
    entry(256, 4, 1, spec.width);
    entry(257, 4, 1, spec.height);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, spec.compression);
    entry(262, 3, 1, 1);
    entry(273, 4, 1, strip);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, spec.height);
    entry(279, 4, 1, spec.stripBytes ? spec.stripBytes : pixels);
    dir.WriteU32(0);
    // Above 2^20 pixels no ramp is written, and the strip reads as zeros from the hole.
    std::string ramp(pixels <= (1u << 20) ? pixels : 0, '\0');
    for (std::uint32_t y = 0; !ramp.empty() && y < spec.height; ++y)
        for (std::uint32_t x = 0; x < spec.width; ++x)
            ramp[std::size_t(y) * spec.width + x] = char(std::uint8_t(x + y));
    std::string header("II*\0", 4);
    header.resize(8);
    Store32(header.data() + 4, spec.directoryOffset, ByteOrder::Little);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const auto put = [&](std::uint64_t at, const std::string& bytes) {
        return ::fseeko(f, off_t(at), SEEK_SET) == 0 &&
               std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    };
    bool ok = put(0, header) && put(spec.directoryOffset, dir.Take()) && put(strip, ramp);
    // The flush must come first, or buffered bytes could reach the file after its size was set.
    // ftruncate also shortens, so a small fileSize cuts off what was written beyond it.
    ok = ok && std::fflush(f) == 0 && ::ftruncate(::fileno(f), off_t(spec.fileSize)) == 0;
    // fclose may change errno, so the value from the failed step is kept across it.
    const int error = errno;
    std::fclose(f);
    errno = error;
    return ok;
}

namespace {
constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
}  // namespace

SparseTiffSpec SparseTerabyteTiff() {
    return {};
}
SparseTiffSpec SparseSixGigabyteTiff() {
    // The directory lies at 3 GiB, which fits an unsigned 32-bit offset but would be negative in a
    // signed one.
    return {.fileSize = 6 * kGiB, .directoryOffset = 3u << 30};
}
SparseTiffSpec SparseLongStripTiff() {
    return {.fileSize = 6 * kGiB, .stripBytes = 0xC0000000u, .compression = 5};
}
SparseTiffSpec SparseCutTiff() {
    return {.fileSize = kGiB};
}

std::uint64_t PeakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // released, so a later step shows only if it exceeds the earlier peak.
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

}  // namespace kovanta::test
