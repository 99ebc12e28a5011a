// A help request: who asks (the caller's process id), which help file and page, and what to
// show. It arrives as the launcher's four arguments and travels from a later launcher to the
// running server as a fixed record of 1036 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovanta::help {

// What the help window opens on.
enum HelpCommand : std::uint32_t {
    kDisplayTopic = 0,   // the page the file reference names (else the first page)
    kDisplayToc = 1,     // the contents
    kDisplayIndex = 2,   // the keyword index
    kDisplaySearch = 3,  // the full-text search
};

struct HelpRequest {
    std::uint32_t caller = 0;  // the calling process; 0 is none
    std::string file;          // "<help folder>/Kovanta.chm::/<page>", or empty
    std::uint32_t command = kDisplayTopic;

    bool operator==(const HelpRequest&) const = default;
};

// The record: caller (4 bytes), the file text NUL-terminated in 1024 bytes, command (4), data
// word (4), little-endian.
constexpr std::size_t kHelpRecordSize = 1036;
constexpr std::size_t kHelpFileField = 1024;

// The request of the launcher's arguments (argv without the program), read by position:
// "/hwndCaller:<hex>", "/pszFile:<reference>", "/uCommand:<hex>", "/dwData:<hex>". A missing
// argument, one without its prefix or one whose number is not hexadecimal leaves 0 (the
// reference empty). nullopt, and nothing is shown, for a command other than 0 to 3 or a
// reference that does not fit the record. The data word is read by nobody: it could only be a
// pointer into the caller.
std::optional<HelpRequest> ParseHelpArguments(const std::vector<std::string>& args);

// The value of "<prefix><hex digits>": 0 without the prefix, without digits or when the number
// does not fit 32 bits; what follows the digits is ignored.
std::uint32_t ScanHexArgument(std::string_view argument, std::string_view prefix);

// The record of a request (its reference must fit: at most 1023 bytes without a NUL).
std::string EncodeHelpRecord(const HelpRequest& request);
// The request of a record; nullopt unless it is exactly 1036 bytes, the file text ends within
// its field, and the command is 0 to 3. The data word is not used.
std::optional<HelpRequest> DecodeHelpRecord(std::string_view record);

}  // namespace kovanta::help
