#include "album/fileopsui.h"

#include "platform/core/trace.h"

#include <atomic>

namespace kovanta {

namespace {

// Until the windows are installed nothing is asked (a read-only file is kept) and errors are
// only traced.
class NoFileOpsUi final : public FileOpsUi {
public:
    int AskReadOnly(const std::string&) override { return 0; }
    void ShowError(const std::string& text) override { Trace("file operation: %s", text.c_str()); }
};

NoFileOpsUi g_noFileOpsUi;
std::atomic<FileOpsUi*> g_fileOpsUi{&g_noFileOpsUi};

}  // namespace

FileOpsUi* SetFileOpsUi(FileOpsUi* ui) {
    return g_fileOpsUi.exchange(ui ? ui : &g_noFileOpsUi);
}

FileOpsUi& GetFileOpsUi() {
    return *g_fileOpsUi.load();
}

}  // namespace kovanta
