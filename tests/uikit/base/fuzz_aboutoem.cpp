// The branding file on any bytes, read through the profile calls from a file: it always loads,
// values stay within their 259 bytes, and the colours are those of the profile's values read
// from the text directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/files.h"
#include "platform/core/privateprofile.h"
#include "platform/core/utf8.h"
#include "uikit/base/aboutoeminfo.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/aboutoem-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!kovanta::WriteWholeFile(Folder() + "/about.oem", bytes)) std::abort();
    CAboutOemInfo info;
    if (!info.LoadFrom(Folder().c_str(), "about.oem")) std::abort();
    for (int index = 0; index <= 6; ++index) {
        CString text;
        info.GetText(index, text);
        if (text.GetLength() > 259) std::abort();
    }
    const kovanta::ProfileText profile(bytes);
    const char* const colourKeys[] = {"VisitStaticColor", "DetailsStaticColor",
                                      "VersionStaticColor", "CopyrightStaticColor"};
    for (int index = 0; index < 4; ++index) {
        // The profile call cuts a value to 259 bytes at a character boundary.
        std::string value = profile.Value("Common", colourKeys[index]).value_or("");
        value = std::string(kovanta::Utf8CutBytes(value, 259));
        if (info.GetColor(index) != CAboutOemInfo::ParseColor(value.c_str())) std::abort();
    }
    return 0;
}
