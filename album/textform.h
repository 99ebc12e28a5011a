// The bytes of the text form: which declaration a file carries and how its characters are
// stored. Value texts are escaped with platform/core/textescape.h.
//
// A file whose characters all fit in windows-1252 is written in that code page behind the
// windows-1252 declaration, as files of this form always were; any other file is written in
// UTF-8 behind a declaration that names UTF-8. Readers accept both.
#pragma once

#include <string>
#include <string_view>

namespace kovanta {

// The declaration of a UTF-8 file.
std::string_view Utf8TextDeclaration();
// The windows-1252 declaration (the string table's text).
std::string WindowsTextDeclaration();

// True when `text` is valid UTF-8 and every character of it has a windows-1252 byte.
bool FitsWindows1252(std::string_view text);
// Every byte becomes its character (the five bytes the code page leaves undefined become the
// control characters of the same number, so that every byte reads back as itself).
std::string Windows1252ToUtf8(std::string_view bytes);
// The inverse of Windows1252ToUtf8; only for text that FitsWindows1252.
std::string Utf8ToWindows1252(std::string_view text);

// The whole file: the declaration followed by `body` (UTF-8), in windows-1252 when it fits.
std::string EncodeTextFile(std::string_view body);
// The text of a file as UTF-8: decoded from windows-1252 when its declaration names that code
// page, else the bytes as they stand.
std::string DecodeTextFile(std::string_view bytes);
// Whether the first tag of `bytes` is a declaration naming windows-1252.
bool DeclaresWindows1252(std::string_view bytes);

// The white space that the reader trims from both ends of tags and values.
inline constexpr std::string_view kTextFormSpace = " \t\r\n\v\f";

}  // namespace kovanta
