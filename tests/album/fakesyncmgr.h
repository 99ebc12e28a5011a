// A synchronisation manager that keeps the names it is given and counts publications.
#pragma once

#include "sync/isyncmgr.h"

#include <string>
#include <vector>

class FakeSyncMgr : public ISyncMgr {
public:
    // A duplicate name is stored again and gets the same 1.
    int Add(const char* name) override {
        names.push_back(name);
        return 1;
    }
    int GetFlag(const char*) override { return 0; }
    // Each call stores the number of names held at that moment, so the size of published is the
    // number of publications.
    BOOL Publish() override {
        published.push_back(names.size());
        return TRUE;
    }
    // The published counts survive, so a test can read them after the names are gone.
    void Clear() override { names.clear(); }
    const char* GetPrev(const char*) override { return nullptr; }
    const char* GetNext(const char*) override { return nullptr; }
    BOOL SetFlag(const char*) override { return TRUE; }
    BOOL ResetFlag(const char*) override { return TRUE; }
    BOOL Load() override { return TRUE; }
    HANDLE GetListEvent() override { return nullptr; }

    std::vector<std::string> names;
    std::vector<std::size_t> published;
};
