// The forms a list of files takes on the clipboard and in drag and drop: the shell's file-list
// block that the programs' own code reads and writes, the desktop's text/uri-list, and the
// desktop's marks for cut and copied files. Every reader checks each length before use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovanta::ui {

// The file-list block: a 20-byte header (offset of the names 20, drop point 0, 0, non-client
// flag 0, wide flag 0), then each path and a zero byte, then one more zero byte.
std::string MakeFileListBlock(const std::vector<std::string>& paths);
// The paths of a block, from the offset its header names; 16-bit names (wide flag set) become
// UTF-8. False (and no paths) for a block that is cut short or whose offset lies outside it.
bool ReadFileListBlock(std::string_view block, std::vector<std::string>& paths);

// One file URI per line, each ended by CR LF.
std::string MakeUriList(const std::vector<std::string>& paths);
// The local paths of a text/uri-list: comment lines, URIs of other schemes or hosts and bad
// escapes are left out; lines may end with CR LF or LF alone.
std::vector<std::string> ReadUriList(std::string_view text);

// "cut" or "copy", then one file URI per line.
std::string MakeGnomeCopiedFiles(bool cut, const std::vector<std::string>& paths);
// False when the first line is neither "cut" nor "copy".
bool ReadGnomeCopiedFiles(std::string_view text, bool& cut, std::vector<std::string>& paths);
// Whether the mark says "cut" ("1").
bool ReadKdeCutSelection(std::string_view text);

}  // namespace kovanta::ui
