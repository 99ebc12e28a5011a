/*
 * Checks that the formatting helpers follow printf conversions, return results of thousands of
 * characters whole, append after existing text without changing it, and write numbers with a point
 * even while the process locale uses a comma.
 */
#include "platform/core/strformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using kovanta::StrAppendFormat;
using kovanta::StrFormat;

TEST(StrFormat, FormatsLikePrintf) {
    EXPECT_EQ(StrFormat("%d-%s-%04X", 42, "x", 0xbeef), "42-x-BEEF");
    EXPECT_EQ(StrFormat("%s", ""), "");
    EXPECT_EQ(StrFormat("%.2f", 2.5), "2.50");
}

TEST(StrFormat, LongResultsAreNotCut) {
    const std::string long_text(5000, 'a');
    const std::string out = StrFormat("<%s>", long_text.c_str());
    ASSERT_EQ(out.size(), 5002u);
    EXPECT_EQ(out.front(), '<');
    EXPECT_EQ(out.back(), '>');
}

TEST(StrFormat, AppendKeepsWhatWasThere) {
    std::string s = "pages: ";
    StrAppendFormat(s, "%d", 3);
    StrAppendFormat(s, "%s", std::string(300, 'b').c_str());
    EXPECT_EQ(s.substr(0, 8), "pages: 3");
    EXPECT_EQ(s.size(), 8u + 300u);
}

TEST(StrFormat, NumbersUseTheCLocaleWhateverTheProcessLocale) {
    // The test build provides a German locale, whose decimal separator is a comma.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // The plain snprintf result proves that the German locale is really in force; without it the
    // next checks could pass for no reason.
    char native[16];
    std::snprintf(native, sizeof native, "%.1f", 1.5);
    EXPECT_STREQ(native, "1,5");
    EXPECT_EQ(StrFormat("%.1f", 1.5), "1.5");
    EXPECT_EQ(StrFormat("%g|%d", 0.25, 1000000), "0.25|1000000");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
