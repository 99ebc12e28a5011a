// Inside the library: the one table of file formats. Each row is one format number and says how
// a file of it is recognised, read and written; loads, file information and saves look the row
// up instead of switching on the number.
#pragma once

#include "imaging/codec.h"

#include <string>

namespace kovanta::imaging::detail {

struct CodecRow {
    int format;
    // True when a file's first bytes carry this format's signature. Null for the numbers that no
    // signature leads to: the TIFF compressions (the TIFF reader tells them apart) and the
    // numbers that are only written.
    bool (*sniff)(Bytes head);
    // Null for numbers that are never read.
    FileInfo (*info)(Bytes bytes);
    Bitmap (*decode)(const DecodeRequest& request);
    // Non-null for a format whose files are read by offset: the information from the file, and
    // loads that hand the decoder the file itself (DecodeRequest::file) rather than its bytes.
    FileInfo (*fileInfo)(FileSource file);
    // Converts the bitmap to the depth the options ask for and writes it; null: not written.
    std::string (*encode)(const Bitmap& bitmap, const SaveOptions& options);
};

// The row whose signature `head` starts with, or nullptr.
const CodecRow* SniffCodec(Bytes head);
// The row of a format number, or nullptr.
const CodecRow* FindCodec(int format);

}  // namespace kovanta::imaging::detail
