// The JPEG and Exif reader: turns one image file into an ordered list of information lines
// (the Exif data of a JPEG file and, on request, the file's own properties). It reads the
// file's marker sections itself, only up to the start of the compressed image data, walks the
// Exif directories of the APP1 section and converts each value it knows into a display text.
// A reader is built once and may read file after file; every read starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exif/exiftexts.h"
#include "exif/imageinfoitem.h"
#include "platform/core/bytes.h"
#include "platform/core/wintypes.h"

class CImageInfo {
public:
    // Builds the lines; reads no file. The texts are those of the language the lines show.
    explicit CImageInfo(std::string path = {}, const kovanta::exif::ExifTexts& texts =
                                                   kovanta::exif::ExifTexts::Current());
    virtual ~CImageInfo();
    CImageInfo(const CImageInfo&) = delete;
    CImageInfo& operator=(const CImageInfo&) = delete;

    // Replaces the path; the lines keep their state until the next read.
    void SetPath(std::string path);
    const std::string& GetPath() const { return path_; }

    // Starts afresh and reads the file's sections up to the start of scan, and the Exif data of
    // an Exif APP1 section. True when the start of scan was reached.
    bool ReadJpeg();
    // The last read found Exif data and its top directory read without a failure.
    bool HasExif() const { return exif_; }
    // Fills the file-property lines from the file system; nothing for an empty path or a file
    // whose status cannot be read.
    void BuildFileLines();
    // Clears the Exif flag, the sections, the error text and every line's value and text.
    virtual void Reset();

    int GetLineCount() const { return int(order_.size()); }
    // The line at a display index; a default line for an index out of range.
    CImageInfoItem& GetItem(int index);
    const CImageInfoItem& GetItem(int index) const;
    // Display index of the "File Source" line, from which file-property lines are looked for.
    int GetFileSourceLine() const { return fileSourceLine_; }
    // The message of the last failure.
    const std::string& GetErrorText() const { return error_; }
    // Number of sections kept by the last read.
    int GetSectionCount() const { return int(sections_.size()); }

    // Appends the line of `tag` to the display order.
    void AddLine(const std::string& label, WORD tag, int kind);

    // Byte-order readers: big-endian, and in the Exif data's byte order.
    static unsigned Get16m(const void* p);
    unsigned Get16u(const void* p) const;
    std::uint32_t Get32u(const void* p) const;
    std::int32_t Get32s(const void* p) const;
    bool IsMotorolaOrder() const { return motorola_; }

protected:
    const kovanta::exif::ExifTexts& Texts() const { return *texts_; }
    CImageInfoItem& Line(WORD tag);

private:
    kovanta::ByteOrder DataOrder() const {
        return motorola_ ? kovanta::ByteOrder::Big : kovanta::ByteOrder::Little;
    }
    struct JpegSection {
        std::vector<std::uint8_t> data;  // the section's bytes, its two length bytes first
        int code;
        unsigned length;
    };
    // The Exif data of one APP1 section.
    struct TiffData {
        const std::uint8_t* bytes;
        std::size_t size;
        std::set<std::size_t> visited;  // directory offsets already walked
    };

    void InitLines();
    void Fail(const char* message) { error_ = message; }
    bool ProcessExif(const std::uint8_t* payload, std::size_t size);
    bool ProcessExifDir(TiffData& tiff, std::size_t offset);
    bool EnterDirectory(TiffData& tiff, std::size_t offset);
    // `value` holds at least one value of `format`.
    void SetTagValue(WORD tag, int format, const std::uint8_t* value);
    void ConvertTag(WORD tag, const std::uint8_t* value, std::size_t byteCount);

    CImageInfoItem defaultLine_;
    std::string error_;
    int lastLine_ = -1;
    int fileSourceLine_ = 0;
    int currentSection_ = 0;
    std::string path_;
    std::map<WORD, CImageInfoItem> lines_;
    std::vector<WORD> order_;
    bool exif_ = false;
    bool motorola_ = false;
    std::vector<JpegSection> sections_;
    const kovanta::exif::ExifTexts* texts_;
};
