// The fixed tables of the image-information reader: the information lines in display order and
// the texts of known tag values. Texts come from the string table by id (exif/exiftexts.h).
#pragma once

#include <array>

#include "data/ids/kovanta.h"
#include "platform/core/wintypes.h"

namespace kovanta::exif {

// Kinds of information lines.
enum LineKind : int {
    kEndLine = 0,       // the table's end row
    kHeaderLine = 1,    // a section header
    kExifLine = 3,      // an Exif tag
    kPropertyLine = 4,  // a property of the file itself
};

// Pseudo-tags of the section headers and file-property lines, and the Exif tags the reader
// treats specially.
enum : WORD {
    kTagFileHeader = 0x0001,
    kTagCameraHeader = 0x0002,
    kTagImageHeader = 0x0003,
    kTagMiscHeader = 0x0004,
    kTagFileLocation = 0x0005,
    kTagFileSize = 0x0006,
    kTagCreated = 0x0007,
    kTagModified = 0x0008,
    kTagAccessed = 0x0009,
    kTagReadOnly = 0x000B,
    kTagHidden = 0x000C,
    kTagSystem = 0x000D,

    kTagImageDescription = 0x010E,
    kTagMake = 0x010F,
    kTagModel = 0x0110,
    kTagOrientation = 0x0112,
    kTagResolutionUnit = 0x0128,
    kTagSoftware = 0x0131,
    kTagArtist = 0x013B,
    kTagCopyright = 0x8298,
    kTagExposureTime = 0x829A,
    kTagFNumber = 0x829D,
    kTagExifDirectory = 0x8769,
    kTagIsoSpeed = 0x8827,
    kTagExifVersion = 0x9000,
    kTagDateTimeOriginal = 0x9003,
    kTagDateTimeDigitized = 0x9004,
    kTagShutterSpeed = 0x9201,
    kTagAperture = 0x9202,
    kTagMaxAperture = 0x9205,
    kTagFlash = 0x9209,
    kTagMakerNote = 0x927C,
    kTagUserComment = 0x9286,
    kTagFlashpixVersion = 0xA000,
    kTagInteropDirectory = 0xA005,
    kTagFocalPlaneUnit = 0xA210,
    kTagFileSource = 0xA300,
};

// String ids of the texts the reader and its markup use besides the labels and value texts.
enum : UINT {
    kIdNotFound = IDS_NOT_FOUND,
    kIdReadOnly = IDS_READ_ONLY_FORMAT,  // "Read-only: %s"
    kIdHidden = IDS_EXIF_HIDDEN_FORMAT,
    kIdSystem = IDS_EXIF_SYSTEM_FORMAT,
    kIdYes = IDS_EXIF_YES,
    kIdNo = IDS_EXIF_NO,
    kIdNoExifInfo = IDS_NO_EXIF_INFO_MARKUP,
    kIdEndMark = IDS_MARKUP_SECTION_END,
    kIdFileNotSpecified = IDS_FILE_NOT_SPECIFIED,
};

struct InfoLineDef {
    WORD tag;
    int kind;
    UINT labelId;
};

// The information lines in display order, the end row last.
inline constexpr std::array<InfoLineDef, 48> kInfoLines = {{
    {0x0001, kHeaderLine, 60},    {0x9286, kExifLine, 61},      {0x0002, kHeaderLine, 62},
    {0x010F, kExifLine, 63},      {0x0110, kExifLine, 64},      {0x0112, kExifLine, 65},
    {0x011A, kExifLine, 66},      {0x011B, kExifLine, 67},      {0x0128, kExifLine, 68},
    {0x0213, kExifLine, 69},      {0x0131, kExifLine, 70},      {0x9209, kExifLine, 71},
    {0x8827, kExifLine, 72},      {0x8822, kExifLine, 73},      {0x0003, kHeaderLine, 74},
    {0x829A, kExifLine, 75},      {0x829D, kExifLine, 76},      {0x9003, kExifLine, 77},
    {0x9004, kExifLine, 78},      {0x9201, kExifLine, 79},      {0x9202, kExifLine, 80},
    {0x9204, kExifLine, 81},      {0x9205, kExifLine, 82},      {0x9207, kExifLine, 83},
    {0x920A, kExifLine, 84},      {0xA001, kExifLine, 85},      {0xA20E, kExifLine, 86},
    {0xA20F, kExifLine, 87},      {0xA210, kExifLine, 88},      {0xA217, kExifLine, 89},
    {0xA403, kExifLine, 90},      {0x9208, kExifLine, 106},     {0x010E, kExifLine, 91},
    {0x013B, kExifLine, 92},      {0x8298, kExifLine, 93},      {0x0004, kHeaderLine, 94},
    {0x9000, kExifLine, 95},      {0xA000, kExifLine, 97},      {0xA300, kExifLine, 98},
    {0x0005, kPropertyLine, 99},  {0x0006, kPropertyLine, 100}, {0x0007, kPropertyLine, 101},
    {0x0008, kPropertyLine, 102}, {0x0009, kPropertyLine, 103}, {0x000B, kPropertyLine, 240},
    {0x000C, kPropertyLine, 241}, {0x000D, kPropertyLine, 242}, {0x0000, kEndLine, 0},
}};

struct ValueTextDef {
    WORD tag;
    INT value;  // -1: the tag's fallback row
    UINT textId;
};

// clang-format off
// Texts of known tag values; the rows of one tag stand together.
inline constexpr std::array<ValueTextDef, 69> kValueTexts = {{
    {0x0000, 0, 2},
    {0x0112, 1, 3},      {0x0112, 2, 9},      {0x0112, 3, 4},      {0x0112, 4, 5},
    {0x0112, 6, 6},      {0x0112, 8, 7},      {0x0112, -1, 8},
    {0x0128, 2, 10},     {0x0128, 3, 11},
    {0x0213, 1, 12},     {0x0213, 2, 13},
    {0x9207, 0, 14},     {0x9207, 1, 15},     {0x9207, 2, 16},     {0x9207, 3, 17},
    {0x9207, 4, 18},     {0x9207, 5, 19},     {0x9207, 6, 20},     {0x9207, 255, 21},
    {0xA001, 65535, 22}, {0xA001, 1, 23},
    {0xA210, 1, 24},     {0xA210, 2, 25},     {0xA210, 3, 26},
    {0xA217, 1, 30},     {0xA217, 2, 31},     {0xA217, 3, 32},     {0xA217, 4, 33},
    {0xA217, 6, 34},     {0xA217, 7, 35},     {0xA217, 8, 36},     {0xA217, -1, 37},
    {0xA300, 3, 38},     {0xA300, -1, 39},
    {0xA403, 0, 40},     {0xA403, 1, 41},
    {0x9208, 0, 107},    {0x9208, 1, 108},    {0x9208, 2, 109},    {0x9208, 3, 110},
    {0x9208, 4, 111},    {0x9208, 9, 112},    {0x9208, 10, 113},   {0x9208, 11, 114},
    {0x9208, 12, 115},   {0x9208, 13, 116},   {0x9208, 14, 117},   {0x9208, 15, 118},
    {0x9208, 17, 119},   {0x9208, 18, 120},   {0x9208, 19, 121},   {0x9208, 20, 122},
    {0x9208, 21, 123},   {0x9208, 22, 124},   {0x9208, 23, 125},   {0x9208, 24, 126},
    {0x9208, 255, 127},
    {0x9209, 0, 42},     {0x9209, 1, 43},
    {0x8822, 1, 44},     {0x8822, 2, 45},     {0x8822, 3, 46},     {0x8822, 4, 47},
    {0x8822, 5, 48},     {0x8822, 6, 49},     {0x8822, 7, 50},     {0x8822, 8, 51},
    {0x0000, 0, 0},
}};
// clang-format on

// At most this many characters of a value text are kept.
inline constexpr std::size_t kValueTextMaxChars = 34;

}  // namespace kovanta::exif
