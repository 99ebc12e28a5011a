// Named shared memory: a block of bytes that every process of this user opening the same name
// sees, zeroed when it is created or found stale (see objectfile.h). Its contents come from
// other processes: whoever reads them checks every length and count before use.
#pragma once

#include "platform/core/objectfile.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace kovanta {

class SharedMemory {
public:
    // Opens (kOpenOrCreate: or creates) the block `name` of `size` bytes; null on failure with
    // `error` set (objectfile.h). An empty name gives memory shared with this process's own
    // children only.
    static std::unique_ptr<SharedMemory> Open(std::string_view name, std::size_t size,
                                              ObjectFile::Mode mode, int& error);

    void* Data() const { return file_->Data(); }
    std::size_t Size() const { return file_->Size(); }
    // True when another user of the block kept it alive, false when it was created afresh.
    bool Existed() const { return file_->Existed(); }
    // Copies out of or into the block within its checked length (ObjectFile::ReadAt, WriteAt):
    // what other processes may cut short is read and written with these, never through Data().
    bool Read(void* out, std::size_t size) const { return file_->ReadAt(0, out, size); }
    bool Write(const void* data, std::size_t size) { return file_->WriteAt(0, data, size); }

private:
    explicit SharedMemory(std::unique_ptr<ObjectFile> file) : file_(std::move(file)) {}
    std::unique_ptr<ObjectFile> file_;
};

}  // namespace kovanta
