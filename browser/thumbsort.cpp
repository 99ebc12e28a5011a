/*
 * Compares two thumbnail keys by one column and formats the size text. Results are three-way, with
 * zero for a tie, and text columns go through CompareDisplayText.
 */
#include "browser/thumbsort.h"

#include "platform/core/strformat.h"

#include <cstring>
#include <utility>

namespace {

template <typename T>
int ThreeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

int CompareDisplayText(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned bytes put UTF-8 text after ASCII; a signed char would sort it first.
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // A shorter text goes before a longer one that begins with it: "img" before "IMG1".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached when only case differs: "Apple" goes before "apple", as 'A' is the smaller byte.
    return ThreeWay(a, b);
}

int CompareThumbKeys(const ThumbSortKey& a, const ThumbSortKey& b, int column, bool ascending) {
    const ThumbSortKey* first = &a;
    const ThumbSortKey* second = &b;
    if (!ascending) std::swap(first, second);
    switch (column) {
        case kColumnName: return CompareDisplayText(first->name, second->name);
        case kColumnSize: return ThreeWay(first->size, second->size);
        case kColumnType: return CompareDisplayText(first->type, second->type);
        case kColumnModified: return ThreeWay(first->modified, second->modified);
        case kColumnDimensions: return CompareDisplayText(first->dimensions, second->dimensions);
        case kColumnDpof: return CompareDisplayText(first->dpof, second->dpof);
        default: return 0;
    }
}

std::string SizeColumnText(std::uint64_t bytes) {
    // The division drops the remainder: 4095 bytes give "3 KB", 1023 give "0 KB".
    return kovanta::StrFormat("%llu KB", static_cast<unsigned long long>(bytes / 1024));
}
