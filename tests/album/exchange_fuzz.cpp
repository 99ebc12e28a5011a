// The exchange-data loader on any bytes, as a memory block and as a file in both forms, with the
// item fix-up, and as a file list from the clipboard or a drop; then the operations that walk
// the items.
#include "album/exchangedata.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Walk(CExchangeData& data) {
    data.trace("fuzz");
    for (CExchangeItem* item = &data.MoveFirst(); !data.IsAtEnd(); item = &data.MoveBy(1)) {
        item->HasSupportedExtension();
        item->IsTextPlace();
        data.FindByPath(item->GetPath());
    }
    data.FindKind(XPID_IMAGE);
    data.SaveToGlobal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CExchangeData block;
    block.LoadFromGlobal(bytes);
    Walk(block);
    for (UINT flags : {UINT(XCHG_FMT_HDROP), UINT(XCHG_FMT_HDROP | XCHG_FMT_ANY_EXT)}) {
        CExchangeData files(flags);
        files.ReadHDrop(bytes);
        Walk(files);
        files.MakeHDropBlock();
    }

    static const std::string path = [] {
        char name[] = "/tmp/album_exchange_fuzz_XXXXXX.abm";
        int fd = ::mkstemps(name, 4);
        if (fd >= 0) ::close(fd);
        std::atexit([] { ::unlink(path.c_str()); });
        return std::string(name);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    for (BOOL textForm : {TRUE, FALSE}) {
        CExchangeData loaded;
        loaded.LoadFile(path, textForm);
        Walk(loaded);
    }
    CExchangeData::IsAlbumFile(path);
    return 0;
}
