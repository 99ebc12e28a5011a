/*
 * Implements the string operations on one std::string, mostly by turning int positions and counts
 * into valid size_t values before calling the standard library. Null text arguments are tested
 * before use and count as empty text or as nothing to do. Searches turn npos into -1. String-table
 * loading goes through one process-wide loader pointer, which is atomic so that it can be replaced
 * while other threads read it.
 */
#include "platform/core/cstring.h"

#include "platform/core/strformat.h"
#include "platform/core/utf8.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<kovanta::StringLoader> g_stringLoader{nullptr};

const char kWhiteSpace[] = " \t\n\v\f\r";

// Brings a signed argument into 0..limit: with limit 5, -3 gives 0 and 9 gives 5. The sign is
// tested first because a negative int cast to size_t would become huge.
size_t Clamp(int value, size_t limit) {
    if (value < 0) return 0;
    return std::min(size_t(value), limit);
}

}  // namespace

namespace kovanta {
void SetStringLoader(StringLoader loader) {
    g_stringLoader.store(loader);
}
}  // namespace kovanta

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    // The new text is complete before s_ is assigned, so an argument may point into this string's
    // old content.
    s_ = format ? kovanta::StrFormatV(format, args) : std::string();
}

void CString::AppendFormat(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    s_ += kovanta::StrFormatV(format, args);
    va_end(args);
}

CString CString::Left(int count) const {
    return CString(s_.substr(0, Clamp(count, s_.size())));
}

CString CString::Right(int count) const {
    const size_t n = Clamp(count, s_.size());
    // n never exceeds the size, so the subtraction cannot wrap.
    return CString(s_.substr(s_.size() - n));
}

CString CString::Mid(int first) const {
    return CString(s_.substr(Clamp(first, s_.size())));
}

CString CString::Mid(int first, int count) const {
    const size_t start = Clamp(first, s_.size());
    // The count is limited to what follows `start`: Mid(4, 10) of "abcdef" starts at 4, clamps 10
    // to 2 and gives "ef".
    return CString(s_.substr(start, Clamp(count, s_.size() - start)));
}

int CString::Find(char c, int start) const {
    if (start < 0 || size_t(start) >= s_.size()) return -1;
    const size_t at = s_.find(c, size_t(start));
    return at == std::string::npos ? -1 : int(at);
}

int CString::Find(const char* sub, int start) const {
    // Unlike the single-character search, a start equal to the length is accepted, so empty text
    // is found there.
    if (!sub || start < 0 || size_t(start) > s_.size()) return -1;
    const size_t at = s_.find(sub, size_t(start));
    return at == std::string::npos ? -1 : int(at);
}

int CString::ReverseFind(char c) const {
    const size_t at = s_.rfind(c);
    return at == std::string::npos ? -1 : int(at);
}

int CString::FindOneOf(const char* chars) const {
    if (!chars || !*chars) return -1;
    // Matches single bytes, not characters: a non-ASCII character in `chars` counts as several
    // separate bytes.
    const size_t at = s_.find_first_of(chars);
    return at == std::string::npos ? -1 : int(at);
}

CString& CString::MakeUpper() {
    for (char& c : s_) c = kovanta::AsciiToUpper(c);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : s_) c = kovanta::AsciiToLower(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

int CString::Compare(const char* other) const {
    // Reduces the result to -1, 0 or 1. Bytes compare as unsigned, so non-ASCII text sorts after
    // ASCII.
    const int r = s_.compare(other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const {
    return kovanta::AsciiCompareNoCase(s_, other ? other : "");
}

int CString::Replace(char oldChar, char newChar) {
    int count = 0;
    for (char& c : s_) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    // Empty search text would match at every position without advancing, so it is refused.
    if (!oldText || !*oldText) return 0;
    const std::string_view from(oldText);
    const std::string_view to(newText ? newText : "");
    std::string out;
    int count = 0;
    size_t pos = 0;
    // The search resumes behind each match in the old text, so inserted text is never searched
    // again. Replacing "aa" by "b" in "aaa" matches once at 0, copies the remaining "a" and gives
    // "ba".
    for (size_t at; (at = s_.find(from, pos)) != std::string::npos; pos = at + from.size()) {
        out.append(s_, pos, at - pos);
        out += to;
        ++count;
    }
    if (count == 0) return 0;
    out.append(s_, pos, std::string::npos);
    s_ = std::move(out);
    return count;
}

int CString::Remove(char c) {
    const size_t before = s_.size();
    // std::remove shifts the kept bytes forward; erase then cuts off the leftover tail.
    s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
    return int(before - s_.size());
}

int CString::Insert(int index, const char* text) {
    if (text) s_.insert(Clamp(index, s_.size()), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    const size_t start = Clamp(index, s_.size());
    // Delete(3, 9) on "abcde" clamps the count to 2 and leaves "abc".
    s_.erase(start, Clamp(count, s_.size() - start));
    return GetLength();
}

CString& CString::TrimLeft() {
    return TrimLeft(kWhiteSpace);
}
CString& CString::TrimRight() {
    return TrimRight(kWhiteSpace);
}

CString& CString::TrimLeft(char c) {
    // Makes a zero-terminated set of one character for the overload that takes a set.
    const char chars[2] = {c, '\0'};
    return c ? TrimLeft(chars) : *this;
}

CString& CString::TrimRight(char c) {
    const char chars[2] = {c, '\0'};
    return c ? TrimRight(chars) : *this;
}

CString& CString::TrimLeft(const char* chars) {
    if (!chars) return *this;
    const size_t first = s_.find_first_not_of(chars);
    // npos means that every byte is in the set, so the whole string goes.
    s_.erase(0, first == std::string::npos ? s_.size() : first);
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    if (!chars) return *this;
    const size_t last = s_.find_last_not_of(chars);
    s_.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

char* CString::GetBuffer(int minLength) {
    // Growing pads with zero bytes, and GetLength counts them until ReleaseBuffer. After
    // GetBuffer(10) on "abc" the length is 10, and ReleaseBuffer() finds the zero at 3 and cuts
    // back to 3.
    if (minLength > 0 && size_t(minLength) > s_.size()) s_.resize(size_t(minLength));
    return s_.data();
}

char* CString::GetBufferSetLength(int length) {
    s_.resize(length > 0 ? size_t(length) : 0);
    return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // The search is bounded by the size, so a buffer filled without a zero byte keeps its full
        // length.
        s_.resize(strnlen(s_.c_str(), s_.size()));
    } else if (size_t(newLength) <= s_.size()) {
        s_.resize(size_t(newLength));
    }
}

BOOL CString::LoadString(UINT id) {
    // Reads the pointer once, so the test and the call use the same loader even if it is replaced
    // meanwhile.
    const kovanta::StringLoader loader = g_stringLoader.load();
    std::string text;
    if (!loader || !loader(id, text)) return FALSE;
    s_ = std::move(text);
    return TRUE;
}
