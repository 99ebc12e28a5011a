// The print-order reader on any order file of a small card: it records only pictures that exist
// on the card, each under its canonical path and with the file's kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "platform/core/files.h"
#include "uikit/base/dpofinfo.h"

namespace {

const std::string& Card() {
    static const std::string card = [] {
        char pattern[] = "/tmp/mrk-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        const std::string root = pattern;
        for (const char* folder : {"/MISC", "/DCIM", "/DCIM/100ABCDE"})
            if (::mkdir((root + folder).c_str(), 0700) != 0) std::abort();
        if (!kovanta::WriteWholeFile(root + "/DCIM/100ABCDE/ABCD0001.JPG", "jpeg")) std::abort();
        return root;
    }();
    return card;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!kovanta::WriteWholeFile(Card() + "/MISC/AUTPRINT.MRK", bytes)) std::abort();
    CDpofInfo info;
    info.LoadCard(Card());
    for (CDpofInfo::CItem* item = info.GetFirstItem(); item; item = info.GetNextItem()) {
        const std::string path = item->m_strPath.StdString();
        if (path.compare(0, Card().size() + 1, Card() + "/") != 0 || !kovanta::FileExists(path) ||
            item->m_uFlags != CDpofInfo::kPrint || info.GetItem(path.c_str(), FALSE) != item)
            std::abort();
    }
    return 0;
}
