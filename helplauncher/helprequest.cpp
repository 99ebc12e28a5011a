/*
 * Builds a help request from the launcher's arguments, and turns a request into a fixed-size
 * record and back. The two ways in, ParseHelpArguments and DecodeHelpRecord, both pass the command
 * through IsCommand, so neither returns a request with a command above kDisplaySearch. Encoder and
 * decoder must keep the same field order and widths: 4 + 1024 + 4 + 4 = 1036 bytes.
 */
#include "helplauncher/helprequest.h"

#include "platform/core/bytes.h"

namespace kovanta::help {
namespace {

constexpr std::string_view kCallerPrefix = "/hwndCaller:";
constexpr std::string_view kFilePrefix = "/pszFile:";
constexpr std::string_view kCommandPrefix = "/uCommand:";

bool IsCommand(std::uint32_t command) {
    return command <= kDisplaySearch;
}

// The strict comparison leaves one byte of the field for the closing NUL. A NUL inside the text is
// refused because DecodeHelpRecord would end the text there.
bool FitsRecord(const std::string& file) {
    return file.size() < kHelpFileField && file.find('\0') == std::string::npos;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::uint32_t ScanHexArgument(std::string_view argument, std::string_view prefix) {
    if (argument.substr(0, prefix.size()) != prefix) return 0;
    std::uint64_t value = 0;
    for (char c : argument.substr(prefix.size())) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        value = value * 16 + std::uint64_t(digit);
        // Checked after each digit, so value is below 2^32 before the next multiplication and
        // cannot overflow its 64 bits, however long the argument is.
        if (value > 0xFFFFFFFFu) return 0;
    }
    return std::uint32_t(value);
}

std::optional<HelpRequest> ParseHelpArguments(const std::vector<std::string>& args) {
    const auto at = [&args](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    HelpRequest request;
    request.caller = ScanHexArgument(at(0), kCallerPrefix);
    const std::string file = at(1);
    if (file.compare(0, kFilePrefix.size(), kFilePrefix) == 0)
        request.file = file.substr(kFilePrefix.size());
    request.command = ScanHexArgument(at(2), kCommandPrefix);
    if (!IsCommand(request.command) || !FitsRecord(request.file)) return std::nullopt;
    return request;
}

std::string EncodeHelpRecord(const HelpRequest& request) {
    ByteWriter writer;
    writer.WriteU32(request.caller);
    // Cutting to 1023 bytes and then padding with zeros guarantees a NUL in the field, which
    // DecodeHelpRecord insists on.
    std::string field = request.file.substr(0, kHelpFileField - 1);
    field.resize(kHelpFileField, '\0');
    writer.WriteBytes(field.data(), field.size());
    writer.WriteU32(request.command);
    writer.WriteU32(0);  // the data word
    return writer.Take();
}

std::optional<HelpRequest> DecodeHelpRecord(std::string_view record) {
    if (record.size() != kHelpRecordSize) return std::nullopt;
    ByteReader reader(record);
    HelpRequest request;
    std::uint32_t data = 0;
    if (!reader.ReadU32(request.caller)) return std::nullopt;
    // The text is looked at in place; Skip then passes the whole field, so bytes after the first
    // NUL are ignored and the command is read from its fixed offset, 1028.
    const std::string_view field = record.substr(reader.Position(), kHelpFileField);
    const std::size_t end = field.find('\0');
    if (end == std::string_view::npos || !reader.Skip(kHelpFileField)) return std::nullopt;
    request.file = std::string(field.substr(0, end));
    if (!reader.ReadU32(request.command) || !reader.ReadU32(data) || !reader.AtEnd())
        return std::nullopt;
    if (!IsCommand(request.command)) return std::nullopt;
    return request;
}

}  // namespace kovanta::help
