/*
 * Keeps the process-wide host pointer and looks it up at each message box, so installing or
 * removing a host takes effect from the next call.
 */
#include "uikit/base/toolkithost.h"

#include <cstdio>

namespace kovanta {
namespace {

ToolkitHost* g_host = nullptr;

}  // namespace

void SetToolkitHost(ToolkitHost* host) {
    g_host = host;
}

ToolkitHost* GetToolkitHost() {
    return g_host;
}

int ToolkitMessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    if (g_host) return g_host->MessageBox(owner, text, caption, type);
    std::fprintf(stderr, "%s: %s\n", caption.GetString(), text.GetString());
    return 1;
}

}  // namespace kovanta
