/*
 * Chooses a block's backing: an empty name gets an anonymous file, for which mode plays no part,
 * any other name a "shm" object file, owned by the result.
 */
#include "platform/core/sharedmemory.h"

namespace kovanta {

std::unique_ptr<SharedMemory> SharedMemory::Open(std::string_view name, std::size_t size,
                                                 ObjectFile::Mode mode, int& error) {
    std::unique_ptr<ObjectFile> file =
        name.empty() ? ObjectFile::Anonymous(size, {}, error)
                     : ObjectFile::Open("shm", name, size, mode, {}, {}, error);
    if (!file) return nullptr;
    return std::unique_ptr<SharedMemory>(new SharedMemory(std::move(file)));
}

}  // namespace kovanta
