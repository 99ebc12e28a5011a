#include "album/fileopsui.h"

#include <atomic>

namespace kovanta {

namespace {
std::atomic<FileOpsUi*> g_fileOpsUi{nullptr};
}

FileOpsUi* SetFileOpsUi(FileOpsUi* ui) {
    return g_fileOpsUi.exchange(ui);
}

FileOpsUi* GetFileOpsUi() {
    return g_fileOpsUi.load();
}

}  // namespace kovanta
