#include "platform/core/settingstree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kovanta::FormatSettingsText;
using kovanta::ParseSettingsText;
using kovanta::SettingsKey;
using kovanta::SettingsType;
using kovanta::SettingsValue;
using kovanta::SplitSettingsPath;

SettingsValue Value(SettingsType type, std::string bytes) {
    return {type, std::move(bytes), 0};
}

std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
    return bytes;
}

// Every kind of value, with the line the text form writes for it.
struct ValueCase {
    const char* what;
    SettingsValue value;
    std::string line;  // empty: not checked (too long to spell out)
};

std::vector<ValueCase> ValueCases() {
    return {
        {"number", SettingsValue::Dword(42), "\"v\"=dword:0000002a"},
        {"largest number", SettingsValue::Dword(0xFFFFFFFF), "\"v\"=dword:ffffffff"},
        {"empty text", SettingsValue::String(""), "\"v\"=\"\""},
        {"path", SettingsValue::String("/home/ann/Pictures"), "\"v\"=\"/home/ann/Pictures\""},
        {"escapes", SettingsValue::String("a\\b\"c\nd\re\tf"), "\"v\"=\"a\\\\b\\\"c\\nd\\re\\tf\""},
        {"UTF-8 text stays readable", SettingsValue::String("Grüße ✓ 𝄞"), "\"v\"=\"Grüße ✓ 𝄞\""},
        {"bytes that are not UTF-8", SettingsValue::String("\xff\xfe/a\xc3(\xed\xa0\x80"),
         "\"v\"=\"\\xff\\xfe/a\\xc3(\\xed\\xa0\\x80\""},
        {"control characters", SettingsValue::String("\x01\x1f\x7f\xc2\x85"),
         "\"v\"=\"\\x01\\x1f\\x7f\\xc2\\x85\""},
        {"text of 4096 characters", SettingsValue::String(std::string(4096, 'w')), ""},
        {"expandable text", Value(SettingsType::ExpandString, "$HOME\\x"),
         "\"v\"=expand:\"$HOME\\\\x\""},
        {"empty binary", Value(SettingsType::Binary, ""), "\"v\"=hex:"},
        {"binary", Value(SettingsType::Binary, std::string("\x01\x00\xff", 3)),
         "\"v\"=hex:01,00,ff"},
        {"every byte", Value(SettingsType::Binary, AllBytes()), ""},
    };
}

TEST(SettingsText, EveryValueSurvivesTheTextFormExactly) {
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.what);
        SettingsKey root;
        root.Create("Software\\Kovanta")->SetValue("v", c.value);
        const std::string text = FormatSettingsText(root);
        if (!c.line.empty()) {
            EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        }
        SettingsKey read;
        EXPECT_EQ(ParseSettingsText(text, read), 0u);
        const SettingsKey* key = read.Find("Software\\Kovanta");
        ASSERT_NE(key, nullptr);
        const SettingsValue* value = key->FindValue("v");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.value);
        EXPECT_TRUE(read.SameAs(root));
    }
}

TEST(SettingsText, NamesAreEscapedLikeTexts) {
    SettingsKey root;
    SettingsKey* key = root.Create("Software\\Über\\x]");
    ASSERT_NE(key, nullptr);
    key->SetValue("", SettingsValue::String("default"));
    key->SetValue("quote\" \xff", SettingsValue::Dword(1));
    const std::string text = FormatSettingsText(root, "; header");
    EXPECT_EQ(text,
              "; header\n"
              "\n[Software]\n"
              "\n[Software\\Über]\n"
              "\n[Software\\Über\\x]]\n"
              "@=\"default\"\n"
              "\"quote\\\" \\xff\"=dword:00000001\n");
    SettingsKey read;
    EXPECT_EQ(ParseSettingsText(text, read), 0u);
    EXPECT_TRUE(read.SameAs(root));
}

TEST(SettingsText, ReadsTheMachineScopeTheInstallStepWrites) {
    const std::string text =
        "; Kovanta machine settings, written by the install step.\n"
        "\n"
        "[Software\\Kovanta\\Locale]\n"
        "\"CurLanguage\"=\"English\"\n"
        "\"English\"=\"enu\"\n"
        "\n"
        "[Software\\Kovanta\\Lorimet]\n"
        "\"AppPath\"=\"/opt/kovanta/lib/kovanta/kovanta\"\n";
    SettingsKey root;
    EXPECT_EQ(ParseSettingsText(text, root), 0u);
    const SettingsKey* locale = root.Find("SOFTWARE\\Kovanta\\Locale");
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(*locale->FindValue("CurLanguage"), SettingsValue::String("English"));
    EXPECT_EQ(*locale->FindValue("english"), SettingsValue::String("enu"));
    EXPECT_EQ(*root.Find("Software\\Kovanta\\Lorimet")->FindValue("AppPath"),
              SettingsValue::String("/opt/kovanta/lib/kovanta/kovanta"));
}

TEST(SettingsText, LinesThatCannotBeReadAreSkippedAndTheRestIsKept) {
    struct Case {
        const char* what;
        std::string text;  // follows a good section [K] holding "good"=dword:1
        std::size_t skipped;
        const char* value;  // the name of a value the text must have given K, or null
        SettingsValue expected;
    };
    const std::vector<Case> cases = {
        {"short number", "\"n\"=dword:2a", 0, "n", SettingsValue::Dword(42)},
        {"number of nine digits", "\"n\"=dword:123456789", 1, nullptr, {}},
        {"number that is not hex", "\"n\"=dword:0x12", 1, nullptr, {}},
        {"empty number", "\"n\"=dword:", 1, nullptr, {}},
        {"blanks around", "  \"n\" = \"x\"  \t", 0, "n", SettingsValue::String("x")},
        {"CRLF line end", "\"n\"=\"x\"\r", 0, "n", SettingsValue::String("x")},
        {"text then garbage", "\"n\"=\"x\" y", 1, nullptr, {}},
        {"unterminated text", "\"n\"=\"x", 1, nullptr, {}},
        {"unknown escape", "\"n\"=\"\\q\"", 1, nullptr, {}},
        {"short byte escape", "\"n\"=\"\\x4\"", 1, nullptr, {}},
        {"byte escape at the end", "\"n\"=\"\\x", 1, nullptr, {}},
        {"zero byte in a text", "\"n\"=\"a\\x00b\"", 1, nullptr, {}},
        {"one-digit bytes", "\"n\"=hex:1, 2,ff", 0, "n",
         Value(SettingsType::Binary, "\x01\x02\xff")},
        {"three-digit byte", "\"n\"=hex:100", 1, nullptr, {}},
        {"empty byte", "\"n\"=hex:01,,02", 1, nullptr, {}},
        {"trailing comma", "\"n\"=hex:01,", 1, nullptr, {}},
        {"unknown type", "\"n\"=hex(7):00", 1, nullptr, {}},
        {"no equals sign", "\"n\" \"x\"", 1, nullptr, {}},
        {"unquoted name", "n=\"x\"", 1, nullptr, {}},
        {"comment and blank lines", "; \"n\"=\"x\"\n\n   ; more\n", 0, nullptr, {}},
        {"later value wins", "\"n\"=\"x\"\n\"N\"=dword:5", 0, "n", SettingsValue::Dword(5)},
        {"a bad section takes its values along",
         "[K\\\\x]\n\"n\"=\"x\"\n\"m\"=\"y\"",
         3,
         nullptr,
         {}},
        {"section without its bracket", "[K\\x\n\"n\"=\"x\"", 2, nullptr, {}},
        {"the root has no section", "[]\n\"n\"=\"x\"", 2, nullptr, {}},
        {"sections merge without regard to case", "[k]\n\"n\"=\"x\"", 0, "n",
         SettingsValue::String("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsKey root;
        EXPECT_EQ(ParseSettingsText("[K]\n\"good\"=dword:1\n" + c.text, root), c.skipped);
        const SettingsKey* key = root.Find("K");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(*key->FindValue("good"), SettingsValue::Dword(1));
        if (c.value) {
            ASSERT_NE(key->FindValue(c.value), nullptr);
            EXPECT_EQ(*key->FindValue(c.value), c.expected);
            EXPECT_EQ(key->Values().size(), 2u);
        } else {
            EXPECT_EQ(key->Values().size(), 1u);
        }
    }
    SettingsKey root;
    EXPECT_EQ(ParseSettingsText("\"before\"=\"any section\"\n[A]\n", root), 1u);
    EXPECT_NE(root.Find("A"), nullptr);
    EXPECT_TRUE(root.Find("A")->Values().empty());
}

TEST(SettingsKey, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    SettingsKey root;
    bool created = false;
    SettingsKey* key = root.Create("Software\\Kovanta\\Lorimet", &created);
    EXPECT_TRUE(created);
    created = false;
    EXPECT_EQ(root.Create("SOFTWARE\\kovanta\\LORIMET\\", &created), key);
    EXPECT_FALSE(created);
    EXPECT_EQ(root.Find("software\\KOVANTA"), root.Find("Software\\Kovanta"));
    EXPECT_EQ(root.Find("Software\\Kovanta")->Subkeys()[0].Name(), "Lorimet");

    EXPECT_TRUE(key->SetValue("PosX", SettingsValue::Dword(1)));
    EXPECT_TRUE(key->SetValue("POSX", SettingsValue::Dword(2)));
    EXPECT_FALSE(key->SetValue("posx", SettingsValue::Dword(2)));
    ASSERT_EQ(key->Values().size(), 1u);
    EXPECT_EQ(key->Values()[0].first, "PosX");
    EXPECT_EQ(key->Values()[0].second, SettingsValue::Dword(2));
    // Non-ASCII letters are not folded.
    key->SetValue("Ä", SettingsValue::Dword(3));
    EXPECT_EQ(key->FindValue("ä"), nullptr);

    // Subkeys are kept in order of their names without regard to case.
    for (const char* name : {"b", "C", "a"}) key->CreateSubkey(name);
    std::vector<std::string> names;
    for (const SettingsKey& sub : key->Subkeys()) names.push_back(sub.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_TRUE(key->DeleteSubkey("B"));
    EXPECT_EQ(key->Subkeys().size(), 2u);
    EXPECT_TRUE(key->DeleteValue("pOsX"));
    EXPECT_FALSE(key->DeleteValue("PosX"));
}

TEST(SettingsKey, KeyPathsAreChecked) {
    struct Case {
        std::string path;
        std::vector<std::string> names;  // empty with valid == false: refused
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", {}, true},
        {"A", {"A"}, true},
        {"A\\b c\\D", {"A", "b c", "D"}, true},
        {"A\\", {"A"}, true},
        {"\\A", {}, false},
        {"A\\\\B", {}, false},
        {"A\\\\", {}, false},
        {"A\nB", {}, false},
        {"A\x7f", {}, false},
        {std::string(255, 'k'), {std::string(255, 'k')}, true},
        {std::string(256, 'k'), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string_view> names;
        EXPECT_EQ(SplitSettingsPath(c.path, names), c.valid);
        if (c.valid) {
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.names);
        }
        SettingsKey root;
        EXPECT_EQ(root.Create(c.path) != nullptr, c.valid);
    }
}

}  // namespace
