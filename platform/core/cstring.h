// CString: the string class of the code written in the class library's terms. A thin wrapper
// over std::string holding UTF-8 bytes; lengths and positions are byte counts, case changes and
// case-blind comparisons touch ASCII letters only, and Format is printf in the C locale.
// Code of our own uses std::string; the two convert freely.
#pragma once

#include "platform/core/wintypes.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : s_(text ? text : "") {}
    CString(const char* text, int length)
        : s_(text && length > 0 ? std::string(text, size_t(length)) : std::string()) {}
    CString(char c, int repeat = 1) : s_(repeat > 0 ? size_t(repeat) : 0, c) {}
    CString(const std::string& text) : s_(text) {}
    CString(std::string&& text) : s_(std::move(text)) {}
    CString(std::string_view text) : s_(text) {}

    int GetLength() const { return int(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }

    operator const char*() const { return s_.c_str(); }
    const char* GetString() const { return s_.c_str(); }
    const std::string& StdString() const { return s_; }
    operator const std::string&() const { return s_; }
    operator std::string_view() const { return s_; }

    // Out-of-range positions read as a zero byte.
    char GetAt(int index) const {
        return index >= 0 && size_t(index) < s_.size() ? s_[size_t(index)] : '\0';
    }
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char c) {
        if (index >= 0 && size_t(index) < s_.size()) s_[size_t(index)] = c;
    }

    // printf-style, C locale; a null format empties the string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Counts and positions are clamped to the string, as the class library does.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Byte positions, -1 when absent; a start beyond the end finds nothing.
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* chars) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // <0, 0, >0: bytewise, or with ASCII letters folded to lower case.
    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    // The number of replacements / removals.
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Remove(char c);
    // Inserts at `index` (clamped); returns the new length.
    int Insert(int index, const char* text);
    int Insert(int index, char c) { return Insert(index, std::string(1, c).c_str()); }
    // Deletes `count` bytes from `index` (clamped); returns the new length.
    int Delete(int index, int count = 1);

    // Without an argument, white space (blank, tab, line breaks, vertical tab, form feed).
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& TrimLeft(char c);
    CString& TrimRight(char c);
    CString& TrimLeft(const char* chars);
    CString& TrimRight(const char* chars);

    // A writable buffer of at least `minLength` bytes plus a terminating zero; ReleaseBuffer ends
    // the text at `newLength`, or at the first zero byte when it is -1.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // The string-table text `id` through the loader the resource layer installed; false and the
    // string unchanged when there is no loader or no such text.
    BOOL LoadString(UINT id);

    CString& operator=(const char* text) {
        s_ = text ? text : "";
        return *this;
    }
    CString& operator=(const std::string& text) {
        s_ = text;
        return *this;
    }
    CString& operator=(char c) {
        s_.assign(1, c);
        return *this;
    }
    CString& operator+=(const CString& other) {
        s_ += other.s_;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text) s_ += text;
        return *this;
    }
    CString& operator+=(const std::string& text) {
        s_ += text;
        return *this;
    }
    CString& operator+=(char c) {
        s_ += c;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a) += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(const CString& a, char b) { return CString(a) += b; }
    friend CString operator+(char a, const CString& b) { return CString(a) += b; }

    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.s_ <=> b.s_;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) {
        return a.s_ <=> std::string_view(b ? b : "");
    }

private:
    std::string s_;
};

using CStringA = CString;

namespace kovanta {

// Fills `out` with string-table text `id` and returns true, or returns false when there is none.
using StringLoader = bool (*)(UINT id, std::string& out);
// Installed once at start-up by the resource layer; nullptr removes it.
void SetStringLoader(StringLoader loader);

}  // namespace kovanta
