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

}  // namespace kovanta::test
