// No built program or library may look for its libraries in the folder it is started from: an
// empty or relative entry of its library search path (RUNPATH or RPATH) names the current folder,
// where anyone's file could then be loaded in its place.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files.h"

namespace {

// Reads pieces of one file by offset, so that large binaries are not read whole.
class FilePieces {
public:
    explicit FilePieces(const std::string& path) : file_(path, std::ios::binary) {
        file_.seekg(0, std::ios::end);
        size_ = file_ ? std::uint64_t(file_.tellg()) : 0;
    }
    // `size` bytes at `offset`; false when they are not all in the file.
    bool Read(std::uint64_t offset, std::uint64_t size, std::string& out) {
        if (offset > size_ || size > size_ - offset || size > (std::uint64_t(1) << 30)) return false;
        out.resize(std::size_t(size));
        file_.clear();
        file_.seekg(std::streamoff(offset));
        return bool(file_.read(out.data(), std::streamsize(size)));
    }
    template <typename T>
    bool Read(std::uint64_t offset, T& out) {
        std::string bytes;
        if (!Read(offset, sizeof(T), bytes)) return false;
        std::memcpy(&out, bytes.data(), sizeof(T));
        return true;
    }

private:
    std::ifstream file_;
    std::uint64_t size_ = 0;
};

// The library search paths (DT_RUNPATH and DT_RPATH) of a 64-bit ELF file, read through its
// section headers; false when the file is no such ELF file or its tables do not fit in it.
bool SearchPaths(FilePieces& file, std::vector<std::string>& paths) {
    Elf64_Ehdr header;
    if (!file.Read(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    const auto section = [&](std::uint64_t index, Elf64_Shdr& out) {
        return index < header.e_shnum &&
               file.Read(header.e_shoff + index * sizeof(Elf64_Shdr), out);
    };
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic, strings;
        if (!section(i, dynamic)) return false;
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        std::string table, entries;
        if (!section(dynamic.sh_link, strings) ||
            !file.Read(strings.sh_offset, strings.sh_size, table) ||
            !file.Read(dynamic.sh_offset, dynamic.sh_size, entries))
            return false;
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= entries.size(); at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, entries.data() + at, sizeof entry);
            if (entry.d_tag != DT_RUNPATH && entry.d_tag != DT_RPATH) continue;
            if (entry.d_un.d_val >= table.size()) return false;
            const std::string_view rest = std::string_view(table).substr(entry.d_un.d_val);
            paths.emplace_back(rest.substr(0, rest.find('\0')));
        }
    }
    return true;
}

// The entries of `path` that name the current folder or one relative to it.
std::vector<std::string> UnsafeEntries(const std::string& path) {
    std::vector<std::string> unsafe;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = path.find(':', start);
        const std::string entry = path.substr(start, colon - start);
        // $ORIGIN is the binary's own folder, wherever it is started from.
        if (entry.empty() || (entry[0] != '/' && entry.rfind("$ORIGIN", 0) != 0 &&
                              entry.rfind("${ORIGIN}", 0) != 0))
            unsafe.push_back(entry.empty() ? "(empty)" : entry);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return unsafe;
}

TEST(Runpath, TheCheckFindsEmptyAndRelativeEntries) {
    EXPECT_TRUE(UnsafeEntries("/usr/lib:$ORIGIN:$ORIGIN/../lib:${ORIGIN}/x").empty());
    EXPECT_EQ(UnsafeEntries("/build/sync:"), std::vector<std::string>{"(empty)"});
    EXPECT_EQ(UnsafeEntries(":/lib"), std::vector<std::string>{"(empty)"});
    EXPECT_EQ(UnsafeEntries("lib:/a::b"), (std::vector<std::string>{"lib", "(empty)", "b"}));
    EXPECT_EQ(UnsafeEntries(""), std::vector<std::string>{"(empty)"});
}

TEST(Runpath, NoBuiltBinaryLooksForLibrariesInTheCurrentFolder) {
    int binaries = 0, withPaths = 0;
    std::vector<std::string> faults;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KOVANTA_BUILD_DIR,
                                                       std::filesystem::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        const bool executable = (entry.status().permissions() & std::filesystem::perms::owner_exec) !=
                                std::filesystem::perms::none;
        if (!executable && name.find(".so") == std::string::npos) continue;
        std::string head;
        if (!kovanta::ReadFileHead(path, head, SELFMAG) || head != std::string_view(ELFMAG, SELFMAG))
            continue;
        FilePieces file(path);
        std::vector<std::string> paths;
        ASSERT_TRUE(SearchPaths(file, paths)) << path << " is no 64-bit ELF file that can be read";
        ++binaries;
        if (!paths.empty()) ++withPaths;
        for (const std::string& searchPath : paths) {
            for (const std::string& unsafe : UnsafeEntries(searchPath))
                faults.push_back(path + ": " + unsafe + " in \"" + searchPath + "\"");
        }
    }
    EXPECT_GT(binaries, 0) << "nothing was checked in " << KOVANTA_BUILD_DIR;
    // The program links its shared library, so at least it has a search path to check.
    EXPECT_GT(withPaths, 0);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
