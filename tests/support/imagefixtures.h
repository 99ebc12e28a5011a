// Generators of small image files for tests and fuzz seeds. Each returns the file's bytes and
// the colour every pixel must decode to (0x00BBGGRR, rows top-down), written by code of its
// own (or the reference codec libraries) so that a reader is checked against an independent
// writer. Options that a test does not name take their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovanta::test {

struct ImageFixture {
    std::string bytes;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> expected;  // width * height colours; empty when not exact
    std::uint32_t At(int x, int y) const { return expected[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// BMP: bits 1, 4, 8 (palette), 16 (5-5-5, or 5-6-5 with bit fields), 24, 32 (optionally with
// bit fields); compression 0 none, 1 RLE8, 2 RLE4, 3 bit fields; top-down rows; the 12-byte
// core header; resolution in dots per inch (0 = none written).
struct BmpSpec {
    int width = 5, height = 3, bits = 24, compression = 0;
    bool topDown = false, coreHeader = false;
    int dpi = 0;
};
ImageFixture MakeBmp(const BmpSpec& spec);

// PCX: (bits, planes) of (1, 1), (1, 4), (8, 1), (8, 3); RLE or not.
struct PcxSpec {
    int width = 5, height = 3, bits = 8, planes = 3;
    bool rle = true;
    int dpi = 72;
};
ImageFixture MakePcx(const PcxSpec& spec);
// A DCX holding the given PCX files as its pages.
std::string MakeDcx(const std::vector<std::string>& pages);

// PSD merged image: mode 0 bitmap, 1 grey, 2 indexed, 3 RGB, 4 CMYK; depth 8 or 16 (1 for
// bitmap); compression 0 raw or 1 PackBits.
struct PsdSpec {
    int width = 5, height = 3, mode = 3, depth = 8, compression = 1;
    int dpi = 150;
};
ImageFixture MakePsd(const PsdSpec& spec);

// TIFF through libtiff: photometric 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette,
// 5 CMYK, 6 YCbCr (JPEG-compressed only); compression as libtiff numbers (1 none, 5 LZW,
// 8 Deflate, 32773 PackBits, 7 JPEG, 4 CCITT G4); tiles of 16 x 16 or strips of 2 rows (16 for
// JPEG) unless rowsPerStrip says; noise: RGB pixels that no compression can shrink.
struct TiffSpec {
    int width = 5, height = 3, photometric = 2, bits = 8, compression = 1;
    bool tiled = false;
    int rowsPerStrip = 0;
    bool noise = false;
    int orientation = 1;
    int dpi = 0;
    std::string description = {};  // written as the image description when not empty
};
ImageFixture MakeTiff(const TiffSpec& spec);

// JPEG through libjpeg: components 1 (grey), 3 (colour) or 4 (CMYK with an Adobe segment,
// stored inverted); progressive or baseline; an Exif APP1 with the orientation when it is not
// 0; a comment when not empty. `expected` holds the colours before compression (compare with
// a tolerance).
struct JpegSpec {
    int width = 32, height = 24, components = 3;
    bool progressive = false;
    int exifOrientation = 0;
    std::string comment = {};
    int dpi = 0;
    int quality = 95;
};
ImageFixture MakeJpeg(const JpegSpec& spec);

// PNG through libpng: colour type 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA; depth 1..16
// as PNG allows; interlaced or not.
struct PngSpec {
    int width = 5, height = 3, colourType = 2, depth = 8;
    bool interlaced = false;
    int dpi = 0;
};
ImageFixture MakePng(const PngSpec& spec);

// A sparse TIFF file of `fileSize` bytes (holes cost no disk) whose one directory lies at
// `directoryOffset`, describing an 8-bit grey picture of width x height in one strip right
// after the directory (uncompressed, or marked with another libtiff compression number), its rows a
// ramp (pixel (x, y) = x + y; a picture of more than a megabyte of pixels is a hole, all 0).
// `stripBytes`, when not 0, is written as the strip's byte count in place of the true one. False
// with errno set when the file cannot be written.
struct SparseTiffSpec {
    std::uint64_t fileSize = std::uint64_t(1) << 40;
    std::uint32_t directoryOffset = 0x80000000u;
    std::uint32_t width = 16, height = 8;
    std::uint32_t stripBytes = 0;
    std::uint16_t compression = 1;
};
bool WriteSparseTiff(const std::string& path, const SparseTiffSpec& spec);
// The sparse files the tests share, all 16 x 8: the directory 2 GB into 1 TiB, 3 GB into 6 GB;
// an LZW strip claiming 3 GB (of a 6 GB file); a directory at 2 GB of a file cut at 1 GB.
SparseTiffSpec SparseTerabyteTiff();
SparseTiffSpec SparseSixGigabyteTiff();
SparseTiffSpec SparseLongStripTiff();
SparseTiffSpec SparseCutTiff();
// The most memory this process has held resident so far (getrusage), in bytes: a test that
// reads such a file bounds what the read added to it.
std::uint64_t PeakResidentBytes();

}  // namespace kovanta::test
