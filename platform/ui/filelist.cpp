/*
 * Converts path lists between plain strings and the byte block or URI texts that other programs
 * exchange. The block reader walks one ByteReader through five 32-bit header fields, seeks to the
 * names and collects them until an empty one. The text readers share SplitLines and pass lines to
 * PathFromFileUri, dropping those it refuses. Nothing is kept between calls.
 */
#include "platform/ui/filelist.h"

#include "platform/core/bytes.h"
#include "platform/core/fileuri.h"
#include "platform/core/utf8.h"

namespace kovanta::ui {
namespace {

constexpr std::size_t kHeaderSize = 20;

// Reads one zero-ended name of 16-bit units; false when the block ends first.
bool ReadWideName(ByteReader& reader, std::string& name) {
    name.clear();
    for (;;) {
        std::uint16_t unit;
        if (!reader.ReadU16(unit)) return false;
        if (unit == 0) return true;
        char32_t c = unit;
        // A high surrogate needs the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600.
        if (unit >= 0xD800 && unit < 0xDC00) {
            std::uint16_t low;
            const std::size_t at = reader.Position();
            if (reader.ReadU16(low) && low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00);
            } else {
                // The unit after an unpaired high surrogate is put back, because it may be an
                // ordinary character or the ending zero; swallowing it would run two names
                // together.
                reader.Seek(at);
                c = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(name, c);
    }
}

bool ReadNarrowName(ByteReader& reader, std::string& name) {
    name.clear();
    for (;;) {
        std::uint8_t byte;
        if (!reader.ReadU8(byte)) return false;
        if (byte == 0) return true;
        name += char(byte);
    }
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Without a newline the rest of the text was the last line. A final newline adds no empty
        // line: "a\n" gives one line, "a\n\nb" three.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::string MakeFileListBlock(const std::vector<std::string>& paths) {
    std::string block(kHeaderSize, '\0');
    StoreLE32(block.data(), kHeaderSize);
    for (const std::string& path : paths) {
        block += path;
        block += '\0';
    }
    block += '\0';
    // An empty list still ends in two zero bytes, 22 bytes in all; the single path "/a" gives 20 +
    // 3 + 1 = 24.
    if (paths.empty()) block += '\0';
    return block;
}

bool ReadFileListBlock(std::string_view block, std::vector<std::string>& paths) {
    paths.clear();
    ByteReader reader(block);
    std::uint32_t offset, x, y, nonClient, wide;
    if (!reader.ReadU32(offset) || !reader.ReadU32(x) || !reader.ReadU32(y) ||
        !reader.ReadU32(nonClient) || !reader.ReadU32(wide))
        return false;
    // An offset below 20 would read header fields as names; a larger one is accepted as long as
    // the seek succeeds.
    if (offset < kHeaderSize || !reader.Seek(offset)) return false;
    std::vector<std::string> names;
    std::string name;
    for (;;) {
        const bool complete = wide ? ReadWideName(reader, name) : ReadNarrowName(reader, name);
        if (!complete) return false;
        if (name.empty()) break;
        names.push_back(name);
    }
    // The caller's list is filled only once the ending empty name was found, so a truncated block
    // leaves it empty.
    paths = std::move(names);
    return true;
}

std::string MakeUriList(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += FileUriFromPath(path) + "\r\n";
    return text;
}

std::vector<std::string> ReadUriList(std::string_view text) {
    std::vector<std::string> paths;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty() || line[0] == '#') continue;
        std::string path;
        if (PathFromFileUri(line, path)) paths.push_back(std::move(path));
    }
    return paths;
}

std::string MakeGnomeCopiedFiles(bool cut, const std::vector<std::string>& paths) {
    std::string text = cut ? "cut" : "copy";
    for (const std::string& path : paths) text += "\n" + FileUriFromPath(path);
    return text;
}

bool ReadGnomeCopiedFiles(std::string_view text, bool& cut, std::vector<std::string>& paths) {
    const std::vector<std::string> lines = SplitLines(text);
    // On failure neither output is touched: the caller keeps its old flag and its old paths.
    if (lines.empty() || (lines[0] != "cut" && lines[0] != "copy")) return false;
    cut = lines[0] == "cut";
    paths.clear();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string path;
        if (PathFromFileUri(lines[i], path)) paths.push_back(std::move(path));
    }
    return true;
}

bool ReadKdeCutSelection(std::string_view text) {
    // Only the first character counts, so whatever follows the digit is ignored.
    return !text.empty() && text[0] == '1';
}

}  // namespace kovanta::ui
