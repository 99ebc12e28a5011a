// Helper process for Brevik's tests: uses libbrevik.so the way the viewer and the editor do,
// one command a line on its input and one answer line for each.
//   init               GetSyncMgr: "ok" or "null"
//   same               "same" when a second GetSyncMgr returns the same object
//   add NAME           Add: its result        clear          Clear: "cleared"
//   publish / load     Publish / Load: 1 or 0
//   prev NAME / next NAME    the answer, or "(null)"
//   setflag NAME / getflag NAME    SetFlag's result / GetFlag's result
//   wait MS            a wait on the list event: "signalled" or "timeout"
//   reset              ResetEvent on the list event: "reset"
//   hold               takes the shared lock and keeps it: "held"
//   corrupt            (after hold) writes an impossible entry count into the block: "corrupted"
// NAME is the rest of the line and may hold blanks.
#include "platform/core/namedmutex.h"
#include "platform/core/sharedmemory.h"
#include "platform/core/winkernel.h"
#include "sync/isyncmgr.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {
const char kBlockName[] = "359ED099-2A30-4cc1-A615-62B3C4E22F3F";
const char kMutexName[] = "3114F157-B500-481a-ADA9-2D2C000CBC90";
}  // namespace

int main() {
    ISyncMgr* manager = nullptr;
    std::unique_ptr<kovanta::NamedMutex> held;
    std::unique_ptr<kovanta::SharedMemory> block;
    std::string line;
    while (std::getline(std::cin, line)) {
        const size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
        const auto text = [](const char* s) { return s ? std::string(s) : "(null)"; };
        if (command == "init") {
            manager = GetSyncMgr();
            std::cout << (manager ? "ok" : "null");
        } else if (command == "same") {
            std::cout << (GetSyncMgr() == manager ? "same" : "different");
        } else if (command == "add") {
            std::cout << manager->Add(arg.c_str());
        } else if (command == "clear") {
            manager->Clear();
            std::cout << "cleared";
        } else if (command == "publish") {
            std::cout << manager->Publish();
        } else if (command == "load") {
            std::cout << manager->Load();
        } else if (command == "prev") {
            std::cout << text(manager->GetPrev(arg.c_str()));
        } else if (command == "next") {
            std::cout << text(manager->GetNext(arg.c_str()));
        } else if (command == "setflag") {
            std::cout << manager->SetFlag(arg.c_str());
        } else if (command == "getflag") {
            std::cout << manager->GetFlag(arg.c_str());
        } else if (command == "wait") {
            const DWORD r = WaitForSingleObject(manager->GetListEvent(), DWORD(std::stoul(arg)));
            std::cout << (r == WAIT_OBJECT_0  ? "signalled"
                          : r == WAIT_TIMEOUT ? "timeout"
                                              : "failed");
        } else if (command == "reset") {
            std::cout << (ResetEvent(manager->GetListEvent()) ? "reset" : "failed");
        } else if (command == "hold") {
            int error = 0;
            held = kovanta::NamedMutex::Open(kMutexName, kovanta::ObjectFile::Mode::kOpenOrCreate,
                                             false, error);
            std::cout << (held && held->Lock(std::chrono::milliseconds(2000)) ==
                                      kovanta::NamedMutex::LockResult::kLocked
                              ? "held"
                              : "failed");
        } else if (command == "corrupt") {
            int error = 0;
            block = kovanta::SharedMemory::Open(kBlockName, 0xFFFF,
                                                kovanta::ObjectFile::Mode::kOpenOrCreate, error);
            if (block) std::memset(block->Data(), 0xFF, 4);
            std::cout << (block ? "corrupted" : "failed");
        } else {
            std::cout << "unknown " << command;
        }
        std::cout << std::endl;
    }
    return 0;
}
