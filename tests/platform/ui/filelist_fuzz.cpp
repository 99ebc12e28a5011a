// Clipboard and drag file lists as other programs hand them to us: the file-list block, the
// desktop's uri-list and its cut marks. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/filelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> paths;
    bool cut = false;
    switch (data[0] % 4) {
        case 0:
            if (kovanta::ui::ReadFileListBlock(bytes, paths)) {
                // What was read writes and reads back the same.
                std::vector<std::string> again;
                if (!kovanta::ui::ReadFileListBlock(kovanta::ui::MakeFileListBlock(paths), again) || again != paths)
                    __builtin_trap();
            }
            break;
        case 1:
            paths = kovanta::ui::ReadUriList(bytes);
            if (kovanta::ui::ReadUriList(kovanta::ui::MakeUriList(paths)) != paths) __builtin_trap();
            break;
        case 2:
            kovanta::ui::ReadGnomeCopiedFiles(bytes, cut, paths);
            break;
        default:
            kovanta::ui::ReadKdeCutSelection(bytes);
            break;
    }
    return 0;
}
