// The order of the thumbnail list: one key per item with the texts and numbers of the detail
// view's six columns, compared by the chosen column. Text columns compare as a person reads
// them (letters first without regard to case, then exactly), so "apple" sorts before "Banana";
// Dimensions compares its texts, not its numbers ("1024x768x24b" before "640x480x24b").
#pragma once

#include <cstdint>
#include <string>

struct ThumbSortKey {
    std::string name;
    std::uint64_t size = 0;
    std::string type;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::string dimensions;     // "%dx%dx%db"
    std::string dpof;           // "Yes" / "No"
};

// Columns of the detail view.
enum ThumbColumn : int {
    kColumnName = 0,
    kColumnSize,
    kColumnType,
    kColumnModified,
    kColumnDimensions,
    kColumnDpof,
    kColumnCount
};

// Negative when `a` goes first. Descending swaps the two; a column out of range calls every
// pair equal. Equal keys are left in the order the sort finds them.
int CompareThumbKeys(const ThumbSortKey& a, const ThumbSortKey& b, int column, bool ascending);
// The reading order of two texts: ASCII letters without regard to case first, then the bytes.
int CompareDisplayText(const std::string& a, const std::string& b);
// Size column text: whole kilobytes of a 64-bit size ("3 KB", "4194304 KB").
std::string SizeColumnText(std::uint64_t bytes);
