// Brevik's interface: the album's image list shared between the viewer and the editor. The
// viewer publishes the names (image paths) of the open album in album order; an editor started
// on one of those images loads them and asks for the image before or after its own.
//
// libbrevik.so exports GetSyncMgr only. The object it returns belongs to the library: callers
// never delete it. Every operation may be called from any thread.
#pragma once

#include "platform/core/wintypes.h"

class ISyncMgr {
public:
    // Appends `name` with flag 0 unless an entry of exactly that name exists (names are file
    // paths and compare byte for byte). Local list only. 1, or 0 for a null name.
    virtual int Add(const char* name) = 0;
    // The flag of the entry `name`, 0 when there is none.
    virtual int GetFlag(const char* name) = 0;
    // Writes the local list to the shared block and signals the list event. FALSE, with the
    // block and the event left as they were, when the list does not fit in the block, the
    // shared lock cannot be had in time, or the manager is not ready.
    virtual BOOL Publish() = 0;
    // Empties the local list.
    virtual void Clear() = 0;
    // The name before the first entry `name` that is not the list's first entry / after the
    // first entry `name`; NULL when there is no such entry or it is the last. The text belongs to
    // the manager's local list and stays valid until the process's next Clear or Load (on any
    // thread); Add and further calls leave it in place.
    virtual const char* GetPrev(const char* name) = 0;
    virtual const char* GetNext(const char* name) = 0;
    // Sets / clears the flag of the entry `name` (nothing when there is none), then writes the
    // whole list like Publish and signals the flag event; FALSE when writing failed.
    virtual BOOL SetFlag(const char* name) = 0;
    virtual BOOL ResetFlag(const char* name) = 0;
    // Replaces the local list with the shared block's. FALSE, with the local list unchanged, when
    // the manager is not ready, the shared lock cannot be had in time, or the block is corrupt.
    virtual BOOL Load() = 0;
    // The "list published" event as this process sees it (NULL while not ready): a wait on it
    // succeeds while a publication exists that this process's Load has not yet read; ResetEvent
    // on it marks everything the last Load read as handled. Every reading process thus learns of
    // every publication, also when several read the same block, and a publication that comes
    // between Load and ResetEvent keeps the event signalled.
    virtual HANDLE GetListEvent() = 0;

protected:
    ~ISyncMgr() = default;
};

// The process's manager, set up on first use; NULL while that fails (every later call tries
// again). Failures are reported to the caller by this NULL, never shown by the library.
extern "C" ISyncMgr* GetSyncMgr(void);
