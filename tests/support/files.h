// Small file helpers for tests and fixture generators.
#pragma once

#include <string>
#include <string_view>

namespace kovanta::test {

// Writes `bytes` to `path` (creating its folder); aborts the test program when it cannot.
void WriteFileBytes(const std::string& path, std::string_view bytes);
// The whole content of `path`; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Takes from this process the superuser's right to read and write where the permissions forbid
// it, so that a read-only file or folder is read-only also when the tests run as root; false
// when the process's rights cannot be changed. Each test case runs in a process of its own.
bool DropFileAccessOverride();

// A name that every check by name passes while opening it reaches another file, as a file put in
// place of a checked one between the check and the open: `opened` is opened, a file with the
// bytes `shown` (private to this user) is renamed over its name, and the test reads through the
// descriptor's link /proc/self/fd/N. That link names the replaced file's old name with the
// kernel's " (deleted)" mark, and a file with `shown` is put at that name too, so whoever looks
// the path up name by name finds the private file; opening it reaches `opened`. For tests that
// a reader judges the file it opened, not the path it was given.
class FileBehindItsName {
public:
    FileBehindItsName(const std::string& opened, std::string_view shown);
    ~FileBehindItsName();
    FileBehindItsName(const FileBehindItsName&) = delete;
    FileBehindItsName& operator=(const FileBehindItsName&) = delete;

    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace kovanta::test
