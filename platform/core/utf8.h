// UTF-8 text helpers. Display rules that cut text to N characters count characters (code
// points), not bytes; records with a byte limit (a LOGFONT face name holds 31 bytes) cut at a
// character boundary so that no character is ever split. A byte that does not start a valid
// sequence counts as one character of its own, so that every helper also behaves sensibly on
// bytes that are not UTF-8 (file names on Linux may be any bytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kovanta {

// The length in bytes of the valid UTF-8 sequence starting at `text[pos]`, or 0 when the bytes
// there are not a valid sequence (bad lead byte, missing or bad continuation, overlong form,
// surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// The number of characters of `text`; each invalid byte counts as one.
std::size_t Utf8CharCount(std::string_view text);

// The first `maxChars` characters of `text` (all of it when it is shorter).
std::string_view Utf8CutChars(std::string_view text, std::size_t maxChars);

// The longest prefix of `text` of at most `maxBytes` bytes that does not end inside a valid
// multi-byte character.
std::string_view Utf8CutBytes(std::string_view text, std::size_t maxBytes);

// ASCII letters only; every other byte stays as it is, whatever the process locale.
char AsciiToLower(char c);
char AsciiToUpper(char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
// <0, 0 or >0 like strcmp, comparing bytes after folding ASCII letters to lower case.
int AsciiCompareNoCase(std::string_view a, std::string_view b);
bool AsciiEqualNoCase(std::string_view a, std::string_view b);

// A file name (or path) as it is shown to the user: control characters (C0 below U+0020, DEL,
// C1 from U+0080 to U+009F), the line and paragraph separators (U+2028, U+2029), the
// bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069) and bytes that are not UTF-8 are written as escapes ("\n", "\t",
// "\r", "\xNN" for a byte or an ASCII control, "\uNNNN" for the others), so that a name holding
// a newline or a right-to-left override shows it instead of looking like another name or
// breaking the line it is shown in. Every other character is shown as it is. Never for a name
// that is used to reach the file.
std::string DisplayName(std::string_view name);

// Removes the first line of `text` and its '\n' from `text` and returns the line.
std::string_view TakeLine(std::string_view& text);

}  // namespace kovanta
