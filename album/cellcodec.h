// The imaging calls of an image cell: file information, the reduced-size load into a box with
// a stop flag, and rotation. Each answers an imaging result code (1 success, the negative codes
// of imaging/error.h for failures). The library's own implementation is installed by default;
// tests install one of their own.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/imagefile.h"

#include <atomic>
#include <string>

class CCellCodec {
public:
    virtual ~CCellCodec() = default;
    virtual int ReadInfo(const std::string& path, kovanta::imaging::FileInfo& info) = 0;
    // A bitmap that fits width x height with the file's aspect ratio; `stop` (may be null) ends
    // the load when it becomes true.
    virtual int LoadThumbnail(const std::string& path, int width, int height,
                              const std::atomic<bool>* stop, kovanta::imaging::Bitmap& out) = 0;
    // Clockwise, in hundredths of a degree; the canvas takes the turned image.
    virtual int Rotate(kovanta::imaging::Bitmap& bitmap, int hundredthsOfDegree) = 0;

    // The codec every cell uses.
    static CCellCodec& Current();
    // Installs `codec` (nullptr: the library's own) and returns the one installed before.
    static CCellCodec* Install(CCellCodec* codec);
};

// The library's codec. A cell's path may name anything, so only regular files are decoded:
// the file is opened without blocking (a FIFO or a device must not hold the program) and its
// type is checked on the open descriptor before any byte is read.
class CImagingCellCodec : public CCellCodec {
public:
    int ReadInfo(const std::string& path, kovanta::imaging::FileInfo& info) override;
    int LoadThumbnail(const std::string& path, int width, int height, const std::atomic<bool>* stop,
                      kovanta::imaging::Bitmap& out) override;
    int Rotate(kovanta::imaging::Bitmap& bitmap, int hundredthsOfDegree) override;
};
