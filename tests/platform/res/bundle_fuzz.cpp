// Fuzzes the bundle reader: any bytes either read as a bundle, whose every resource then reads
// and prints back as a script, or are refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"
#include "tools/rc/bundledump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto bundle = kovanta::ResourceBundle::FromBytes(
        std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!bundle) return 0;
    std::string text = kovanta::rc::DumpBundle(*bundle, "");
    if (text.empty() != bundle->Entries().empty()) __builtin_trap();
    return 0;
}
