// The imaging library's error type. Every failing call throws an ImagingError by value; its code
// is one of the numbers below, which the editor maps to its load messages.
#pragma once

#include <exception>
#include <string>

namespace kovanta::imaging {

// Result codes. 1 is success; the negative numbers are the failures callers tell apart.
enum ErrorCode : int {
    kSuccess = 1,
    kErrorNoMemory = -1,             // pixel memory or a decoder's memory limit
    kErrorInvalidBitmap = -2,        // an empty (unallocated) bitmap where pixels are needed
    kErrorNoMemoryForBuffer = -3,    // a working buffer could not be had
    kErrorFileRead = -7,             // the file cannot be opened or read, or ends too early
    kErrorFileWrite = -8,            // the file cannot be written
    kErrorInvalidFormat = -9,        // no format of ours, or the bytes are not what they claim
    kErrorInvalidSize = -11,         // width or height 0, negative, or over the side limit
    kErrorUnsupportedSubtype = -12,  // a format we know, in a variant we do not read or write
    kErrorInvalidParameter = -13,    // an argument outside its range
    kErrorUnknownCompression = -15,  // a compression method we do not decode
    kErrorStopped = -21,             // the caller's stop flag ended a load
    kErrorUnsupportedBits = -27,     // bits per pixel that the format or operation cannot take
};

// A short English text for a code (for tools and traces; the programs use their own strings).
const char* ErrorText(int code);

class ImagingError : public std::exception {
public:
    explicit ImagingError(int code, std::string detail = {});
    int Code() const { return code_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

}  // namespace kovanta::imaging
