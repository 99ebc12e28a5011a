// Small file helpers for tests and fixture generators.
#pragma once

#include <string>
#include <string_view>

namespace kovanta::test {

// Writes `bytes` to `path` (creating its folder); aborts the test program when it cannot.
void WriteFileBytes(const std::string& path, std::string_view bytes);
// The whole content of `path`; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace kovanta::test
