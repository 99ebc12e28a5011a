// The one export of libbrevik.so.
#include "sync/syncmgr.h"

extern "C" __attribute__((visibility("default"))) ISyncMgr* GetSyncMgr(void) {
    static CSyncMgr manager;
    return manager.Initialise() ? &manager : nullptr;
}
