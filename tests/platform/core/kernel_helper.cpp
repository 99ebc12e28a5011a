// Helper process for the kernel-object tests: opens objects and acts on them on command, one
// command a line on its input, and answers one line for each.
//   shm NAME SIZE       opens shared memory; answers "existed 0|1"
//   fill BYTE           fills the shared memory with BYTE (a number); answers "filled"
//   first               answers the first byte of the shared memory as a number
//   mutex NAME          opens a mutex; answers "existed 0|1"
//   lock MS             locks the mutex; answers "locked", "abandoned", "timeout" or "failed"
//   unlock              answers "unlocked" or "failed"
//   event NAME MANUAL   opens an event (MANUAL 0|1, not set); answers "existed 0|1"
//   set                 sets the event; answers "set"
//   wait MS             answers "signalled" or "timeout"
// Any failure to open answers "error N" with the errno value.
#include "platform/core/namedevent.h"
#include "platform/core/namedmutex.h"
#include "platform/core/runtimefolder.h"
#include "platform/core/sharedmemory.h"

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

using kovanta::NamedEvent;
using kovanta::NamedMutex;
using kovanta::ObjectFile;
using kovanta::SharedMemory;

int main() {
    std::unique_ptr<SharedMemory> shm;
    std::unique_ptr<NamedMutex> mutex;
    std::unique_ptr<NamedEvent> event;
    const auto mode = ObjectFile::Mode::kOpenOrCreate;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command, name;
        in >> command;
        int error = 0;
        if (command == "shm") {
            size_t size = 0;
            in >> name >> size;
            shm = SharedMemory::Open(name, size, mode, error);
            if (shm) std::cout << "existed " << shm->Existed() << std::endl;
        } else if (command == "fill") {
            int byte = 0;
            in >> byte;
            std::memset(shm->Data(), byte, shm->Size());
            std::cout << "filled" << std::endl;
        } else if (command == "first") {
            std::cout << int(static_cast<unsigned char*>(shm->Data())[0]) << std::endl;
        } else if (command == "mutex") {
            in >> name;
            mutex = NamedMutex::Open(name, mode, false, error);
            if (mutex) std::cout << "existed " << mutex->Existed() << std::endl;
        } else if (command == "lock") {
            int ms = 0;
            in >> ms;
            static const char* const answers[] = {"locked", "abandoned", "timeout", "failed"};
            std::cout << answers[int(mutex->Lock(std::chrono::milliseconds(ms)))] << std::endl;
        } else if (command == "unlock") {
            std::cout << (mutex->Unlock() ? "unlocked" : "failed") << std::endl;
        } else if (command == "event") {
            int manual = 0;
            in >> name >> manual;
            event = NamedEvent::Open(name, manual != 0, false, mode, error);
            if (event) std::cout << "existed " << event->Existed() << std::endl;
        } else if (command == "set") {
            event->Set();
            std::cout << "set" << std::endl;
        } else if (command == "wait") {
            int ms = 0;
            in >> ms;
            std::cout << (event->Wait(std::chrono::milliseconds(ms)) ? "signalled" : "timeout")
                      << std::endl;
        } else if (command == "runtime") {
            const std::string folder = kovanta::RuntimeFolder();
            std::cout << (folder.empty() ? "none" : folder) << std::endl;
        } else {
            std::cout << "unknown " << command << std::endl;
        }
        if (error) std::cout << "error " << error << std::endl;
    }
    return 0;
}
