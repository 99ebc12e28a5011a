// The file behind a named object shared between processes (shared memory, mutex, event): a file
// of mode 0600 in the runtime folder, mapped into memory.
//
// Every process that uses the object holds a shared flock on its file for as long as it uses it.
// Opening and creating happen under an exclusive flock on a separate init lock file
// ("<file>.init"): under it, a process that can also take the object file's lock exclusively
// (without waiting) knows that nobody uses the object, so the object is new or stale (left by
// processes that are all gone); it empties the file, lets the caller initialise the zeroed bytes,
// and takes its own shared lock before the init lock is released. An object that is in use is never
// re-initialised.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kovanta {

class ObjectFile {
public:
    enum class Mode {
        kOpenOrCreate,  // use the live object, or start a new one
        kOpenExisting,  // use the live object only (ENOENT when there is none)
    };
    // Runs on the zeroed bytes of a new object, under the init lock.
    using Initialise = std::function<void(void* data, std::size_t size)>;
    // Checks the bytes of a live object before it is used; false refuses it (EPROTO).
    using Validate = std::function<bool(const void* data, std::size_t size)>;

    // Opens named object `kind`/`name` of `size` bytes in the runtime folder. A live object must
    // be at least `size` bytes long; with kOpenExisting, size 0 takes the live object's size. On
    // failure returns null and sets `error` to an errno value: EINVAL for an empty or overlong
    // name, EACCES for a file that is not privately ours, ENOENT for kOpenExisting without a live
    // object, ETIMEDOUT when the init lock stays taken.
    static std::unique_ptr<ObjectFile> Open(std::string_view kind, std::string_view name,
                                            std::size_t size, Mode mode,
                                            const Initialise& initialise, const Validate& validate,
                                            int& error);
    // An unnamed object: shared memory of this process only, initialised at once.
    static std::unique_ptr<ObjectFile> Anonymous(std::size_t size, const Initialise& initialise,
                                                 int& error);

    ~ObjectFile();
    ObjectFile(const ObjectFile&) = delete;
    ObjectFile& operator=(const ObjectFile&) = delete;

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // True when the object was live (used by another process or object) when this one opened it.
    bool Existed() const { return existed_; }
    // The object's file, empty for an unnamed object.
    const std::string& Path() const { return path_; }

    // Copy `size` bytes at `offset` out of or into the object through its file rather than the
    // mapping, after checking the file's length: when a process of this user cut the file
    // shorter than the object they fail with EIO, where touching the mapping beyond the file's
    // end would end this process. An unnamed object is copied in memory. False with errno set.
    bool ReadAt(std::size_t offset, void* out, std::size_t size) const;
    bool WriteAt(std::size_t offset, const void* data, std::size_t size);
    // Whether the object's file is still as long as the object (always, for an unnamed one):
    // users of the mapping itself (a mutex, a futex word) check it before each touch, so that
    // a file cut short gives them an error (errno EIO) instead of ending the process.
    bool IsIntact() const;

    // The file name used for `kind`/`name`: letters, digits, '-' and '_' stay, every other byte
    // becomes %XX; empty when the name is empty or too long for a file name.
    static std::string FileNameOf(std::string_view kind, std::string_view name);

private:
    ObjectFile() = default;
    // Maps `size` bytes of `fd` (or anonymous memory for -1) into a new object.
    static std::unique_ptr<ObjectFile> Map(int fd, std::size_t size, int& error);

    int fd_ = -1;
    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool existed_ = false;
    std::string path_;
};

}  // namespace kovanta
