/*
 * Pins down the settings text form and the key tree behind it through exact strings and exact
 * counts. Most text tests run a loop: text is parsed into a SettingsKey, the tree is formatted
 * again, and the result is compared byte for byte or parsed once more and compared with SameAs.
 * The number ParseSettingsText returns is checked as well, because a line that isn't understood
 * must be both counted and kept. The key tests work on the tree directly and cover name matching,
 * order, path checks and what the changing methods return. Each test builds its own root, so no
 * state passes between them.
 */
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

// Builds the kinds the cases below have no named maker for, expandable text and binary. The bytes
// may hold zeros, since they travel as a std::string with its own length.
SettingsValue Value(SettingsType type, std::string bytes) {
    return {type, std::move(bytes), 0};
}

// Holds 0 to 255 once each, in order. The counter is an int because an unsigned char would wrap
// from 255 to 0 and never end the loop.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
    return bytes;
}

// Every kind of value, with the line the text form writes for it.
struct ValueCase {
    const char* what;
    SettingsValue value;
    // The whole line without its line end; the value is always named v.
    std::string line;  // empty: not checked (too long to spell out)
};

// The bytes that are not UTF-8 cover three ways to be invalid: ff and fe never occur in UTF-8, c3
// lacks its second byte before the bracket, and ed a0 80 encodes a surrogate. In contrast, c2 85
// is valid UTF-8 but stands for a control character, so it must be escaped too. The binary case
// passes length 3 because the literal would otherwise end at its zero byte.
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
            // The line ends on both sides make this match a complete line, so extra text before or
            // after the value would fail.
            EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        }
        SettingsKey read;
        EXPECT_EQ(ParseSettingsText(text, read), 0u);
        const SettingsKey* key = read.Find("Software\\Kovanta");
        ASSERT_NE(key, nullptr);
        const SettingsValue* value = key->FindValue("v");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.value);
        // The comparison above covers one value; this one also catches keys or lines that the
        // round trip added or lost.
        EXPECT_TRUE(read.SameAs(root));
    }
}

// Escapes in names follow the rules for texts, while the bracket in the key name x] stays as it
// is. The section line therefore ends in two brackets, and the reader must take the last one as
// the end.
TEST(SettingsText, NamesAreEscapedLikeTexts) {
    SettingsKey root;
    SettingsKey* key = root.Create("Software\\Über\\x]");
    ASSERT_NE(key, nullptr);
    key->SetValue("", SettingsValue::String("default"));
    key->SetValue("quote\" \xff", SettingsValue::Dword(1));
    const std::string text = FormatSettingsText(root, "; header");
    // Software and the key below it hold no values but still get their own sections, each after a
    // blank line. The value with the empty name is written as @ without quotes.
    EXPECT_EQ(text,
              "; header\n"
              "\n[Software]\n"
              "\n[Software\\Über]\n"
              "\n[Software\\Über\\x]]\n"
              "@=\"default\"\n"
              "\"quote\\\" \\xff\"=dword:00000001\n");
    SettingsKey read;
    EXPECT_EQ(ParseSettingsText(text, read), 0u);
    // The header comes back as a line of the file's own.
    EXPECT_EQ(FormatSettingsText(read), text);
    // Compared from Software down, because the root that was read keeps the header as a line and
    // the root built above has none.
    EXPECT_TRUE(read.Find("Software")->SameAs(*root.Find("Software")));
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
    // The lookups use other capitals than the file, for the key here and for the value english
    // below, so reading must not tie a name to its spelling.
    const SettingsKey* locale = root.Find("SOFTWARE\\Kovanta\\Locale");
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(*locale->FindValue("CurLanguage"), SettingsValue::String("English"));
    EXPECT_EQ(*locale->FindValue("english"), SettingsValue::String("enu"));
    EXPECT_EQ(*root.Find("Software\\Kovanta\\Lorimet")->FindValue("AppPath"),
              SettingsValue::String("/opt/kovanta/lib/kovanta/kovanta"));
}

// Each case adds its text to a section that is already good. A bad line must cost only itself,
// except that a section line that can't be read also costs the values after it.
TEST(SettingsText, LinesThatCannotBeReadAreCountedAndTheRestIsRead) {
    struct Case {
        const char* what;
        std::string text;  // follows a good section [K] holding "good"=dword:1
        // Counts lines, not errors: a bad section line with two values after it gives 3. Comments
        // and blank lines add nothing.
        std::size_t skipped;
        const char* value;  // the name of a value the text must have given K, or null
        SettingsValue expected;
    };
    // Numbers take one to eight hex digits, so 2a reads as 2 * 16 + 10 = 42 and nine digits are
    // refused. Binary bytes take one or two digits with blanks allowed between them, so "1, 2,ff"
    // gives 01 02 ff, but an empty place between or after commas spoils the whole line.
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
        // Most texts have no line end of their own, so the last line of the input must be read
        // without one.
        EXPECT_EQ(ParseSettingsText("[K]\n\"good\"=dword:1\n" + c.text, root), c.skipped);
        const SettingsKey* key = root.Find("K");
        ASSERT_NE(key, nullptr);
        // The value read before the bad line must be untouched by it.
        EXPECT_EQ(*key->FindValue("good"), SettingsValue::Dword(1));
        if (c.value) {
            ASSERT_NE(key->FindValue(c.value), nullptr);
            EXPECT_EQ(*key->FindValue(c.value), c.expected);
            // Two means good and the expected one, nothing more. In the case where a later value
            // wins, n and N must share one entry.
            EXPECT_EQ(key->Values().size(), 2u);
        } else {
            // Only good is left, so a refused line must not leave a half-read value behind.
            EXPECT_EQ(key->Values().size(), 1u);
        }
    }
    SettingsKey root;
    // A value above the first section belongs to no key. It is counted as not read and must not
    // slip into A, which is opened right after it.
    EXPECT_EQ(ParseSettingsText("\"before\"=\"any section\"\n[A]\n", root), 1u);
    EXPECT_NE(root.Find("A"), nullptr);
    EXPECT_TRUE(root.Find("A")->Values().empty());
}

TEST(SettingsKey, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    SettingsKey root;
    bool created = false;
    SettingsKey* key = root.Create("Software\\Kovanta\\Lorimet", &created);
    EXPECT_TRUE(created);
    // Cleared so that the true left by the first call isn't taken for the answer of the second.
    created = false;
    // The same pointer must come back: other capitals and one trailing backslash still name the
    // existing key.
    EXPECT_EQ(root.Create("SOFTWARE\\kovanta\\LORIMET\\", &created), key);
    EXPECT_FALSE(created);
    EXPECT_EQ(root.Find("software\\KOVANTA"), root.Find("Software\\Kovanta"));
    EXPECT_EQ(root.Find("Software\\Kovanta")->Subkeys().begin()->second->Name(), "Lorimet");

    EXPECT_TRUE(key->SetValue("PosX", SettingsValue::Dword(1)));
    EXPECT_TRUE(key->SetValue("POSX", SettingsValue::Dword(2)));
    // SetValue returns whether the data changed. Going from 1 to 2 is a change, while writing 2
    // again under another spelling is not, and the stored name stays PosX.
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
    for (const auto& [name, sub] : key->Subkeys()) names.push_back(sub->Name());
    // Plain byte order would put C first, since capitals come before small letters in ASCII.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_TRUE(key->DeleteSubkey("B"));
    EXPECT_EQ(key->Subkeys().size(), 2u);
    EXPECT_TRUE(key->DeleteValue("pOsX"));
    // The first call already removed the value, so there is nothing left to delete and the result
    // is false.
    EXPECT_FALSE(key->DeleteValue("PosX"));
}

// The empty path is valid and has no names. One backslash may end a path, but a leading or doubled
// one would make an empty name and is refused, as are control characters and names longer than 255
// bytes.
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
        // What the list holds after a refused path is left open, so callers must look at the
        // result first.
        if (c.valid) {
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.names);
        }
        SettingsKey root;
        // Create must accept exactly the paths that the splitter accepts.
        EXPECT_EQ(root.Create(c.path) != nullptr, c.valid);
    }
}

// A path of `depth` names, each `name`.
std::string DeepPath(std::size_t depth, const std::string& name) {
    std::string path;
    // One byte more than needed, as the first name has no separator before it; this avoids
    // regrowth for paths of a million names.
    path.reserve(depth * (name.size() + 1));
    for (std::size_t i = 0; i < depth; ++i) {
        // The separator goes before every name but the first, so depth 3 with k gives three names
        // joined by two backslashes, with none at either end.
        if (i) path += '\\';
        path += name;
    }
    return path;
}

// Lines of other programs and newer value types must survive a load and save, in their place, even
// when a value is added to the same key.
TEST(SettingsText, LinesNotUnderstoodAreWrittenBackAsTheyWere) {
    struct Case {
        const char* what;
        std::string lines;    // stand between the values "a" and "b" of Software\Kovanta
        std::size_t notRead;  // counted by the reader
        // In that case b is no longer a value of the key but one more kept line, so it adds one to
        // notRead. The section case counts its section line, v and b, which makes 3; the note is a
        // comment and isn't counted.
        bool opensSection;    // a section that cannot be read: "b" falls into it
    };
    const std::vector<Case> cases = {
        {"comment", "; a note\n", 0, false},
        {"indented comment with CRLF", "  ; a note \t\r\n", 0, false},
        {"multi-text value", "\"m\"=hex(7):61,00,00,00\n", 1, false},
        {"64-bit number", "\"q\"=qword:0000000000000001\n", 1, false},
        {"expandable text in bytes", "\"e\"=hex(2):25,00,00,00\n", 1, false},
        {"another program's line", "Setting = On\n", 1, false},
        {"text without its end", "\"t\"=\"no end\n", 1, false},
        {"bytes that are not UTF-8", "\xff\xfe\x01 raw\n", 1, false},
        {"several in a row", "; one\n\"m\"=hex(7):00\r\n; two\n", 1, false},
        {"section that cannot be read, with its values",
         "[Software\\\\Bad]\n\"v\"=\"x\"\n; note\n", 3, true},
        {"section deeper than any key",
         "[" + DeepPath(kovanta::kMaxSettingsDepth + 1, "d") + "]\n", 2, true},
    };
    const std::string header = "; Written by the programs.\n";
    // Its good section line ends any unreadable section before it, so s is read normally in every
    // case.
    const std::string sub = "\n[Software\\Kovanta\\Sub]\n\"s\"=\"x\"\n";
    const std::string a = "\"a\"=dword:00000001\n", b = "\"b\"=dword:00000002\n",
                      c = "\"c\"=dword:00000003\n";
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // Laid out just as the writer does it, with a section for the empty Software key and a
        // blank line before each section; otherwise an unchanged tree could not give back the same
        // bytes.
        const std::string file =
            header + "\n[Software]\n\n[Software\\Kovanta]\n" + a + t.lines + b + sub;
        SettingsKey root;
        EXPECT_EQ(ParseSettingsText(file, root), t.notRead);
        // Unchanged, the file is written back byte for byte, its own header included.
        EXPECT_EQ(FormatSettingsText(root, "; another header"), file);

        // A new value goes after the key's values, which stay with the lines around them.
        SettingsKey* key = root.Find("software\\kovanta");
        ASSERT_NE(key, nullptr);
        key->SetValue("c", SettingsValue::Dword(3));
        // The new value follows the last value the key really has. Normally that is b, giving a,
        // kept lines, b, c. After an unreadable section it is a, giving a, c, kept lines, b,
        // because c placed after b would fall into that section on the next read.
        const std::string values = t.opensSection ? a + c + t.lines + b : a + t.lines + b + c;
        const std::string expected = header + "\n[Software]\n\n[Software\\Kovanta]\n" + values + sub;
        const std::string written = FormatSettingsText(root);
        EXPECT_EQ(written, expected);
        SettingsKey again;
        EXPECT_EQ(ParseSettingsText(written, again), t.notRead);
        EXPECT_TRUE(again.SameAs(root));
    }
}

// The orphan and the comment above the first section are kept by the root, and only the orphan
// counts as not read.
TEST(SettingsText, KeptLinesHoldTheirPlaceWhenValuesChange) {
    SettingsKey root;
    const std::string before =
        "\"orphan\"=\"before any section\"\n; the file's own header\n"
        "\n[K]\n\"a\"=\"1\"\n; about b\n\"b\"=\"2\"\n";
    EXPECT_EQ(ParseSettingsText(before, root), 1u);
    // The root keeps its lines, so no header is added in front of them.
    EXPECT_EQ(FormatSettingsText(root, "; header"), before);

    SettingsKey* key = root.Find("K");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->DeleteValue("A"));
    // Deleting a moves b to the front of the list, so finding it by name must still work after the
    // shift.
    EXPECT_EQ(*key->FindValue("b"), SettingsValue::String("2"));
    // Both entries name the same value, so the later one wins and b goes from 2 to 4 under its old
    // spelling. Giving the list's final state again is no change and returns false.
    EXPECT_TRUE(key->ReplaceValues({{"b", SettingsValue::String("3")}, {"B", SettingsValue::String("4")}}));
    EXPECT_FALSE(key->ReplaceValues({{"B", SettingsValue::String("4")}}));
    EXPECT_EQ(FormatSettingsText(root),
              "\"orphan\"=\"before any section\"\n; the file's own header\n"
              "\n[K]\n; about b\n\"b\"=\"4\"\n");
    // An empty list removes all values, but the comment that stood before b remains in the key.
    EXPECT_TRUE(key->ReplaceValues({}));
    EXPECT_EQ(FormatSettingsText(root),
              "\"orphan\"=\"before any section\"\n; the file's own header\n\n[K]\n; about b\n");
}

// Depth comes from the input, so a single line could ask for a million nested keys. Sections past
// the limit become kept lines instead of keys, and the text must still come back unchanged.
TEST(SettingsText, DeepNestingIsBoundedAndNeverRecursedInto) {
    const std::size_t limit = kovanta::kMaxSettingsDepth;
    struct Case {
        const char* what;
        std::string text;
        std::size_t deepest;  // the depth of the deepest key read
        std::string written;  // empty: the text itself
    };
    // Sections one level deeper each; those too deep are kept as lines of the deepest key.
    std::string ladder;
    // Sections within the limit get the blank line the writer puts before a key. Deeper ones go
    // without it, since they are kept as raw lines and return exactly as they stood, each with its
    // value line.
    for (std::size_t depth = 1; depth <= limit + 100; ++depth)
        ladder += (depth <= limit ? "\n[" : "[") + DeepPath(depth, "k") + "]\n\"d\"=dword:00000001\n";
    // A section names the keys above it, and the writer writes a section for each.
    std::string deepest;
    for (std::size_t depth = 1; depth <= limit; ++depth) deepest += "\n[" + DeepPath(depth, "z") + "]\n";
    // The first text makes no key at all, so its lines stay with the root and the depth is 0. In
    // the second, only G is made and keeps the deep section as a line, so the depth is 1.
    const std::vector<Case> cases = {
        {"a million levels in one section", "[" + DeepPath(1000000, "a") + "]\n\"v\"=\"x\"\n", 0, ""},
        {"a million levels below a good key", "\n[G]\n[G\\" + DeepPath(1000000, "a") + "]\n", 1, ""},
        {"sections one level deeper each", ladder, limit, ""},
        {"the deepest key", "[" + DeepPath(limit, "z") + "]\n", limit, deepest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsKey root;
        ParseSettingsText(c.text, root);
        std::size_t depth = 0;
        // Goes down one level per step without recursion. Following the first subkey is enough
        // because no key in these cases has more than one.
        for (const SettingsKey* key = &root; !key->Subkeys().empty(); ++depth)
            key = key->Subkeys().begin()->second.get();
        EXPECT_EQ(depth, c.deepest);
        const std::string written = FormatSettingsText(root);
        EXPECT_EQ(written, c.written.empty() ? c.text : c.written);
        SettingsKey again;
        ParseSettingsText(written, again);
        EXPECT_TRUE(again.SameAs(root));
    }
    // Paths given by the program are held to the same depth.
    SettingsKey root;
    EXPECT_NE(root.Create(DeepPath(limit, "p")), nullptr);
    // One level too many refuses the whole path. The count below stays at 1, so no q was left
    // behind as the start of a half-made path.
    EXPECT_EQ(root.Create(DeepPath(limit + 1, "q")), nullptr);
    EXPECT_EQ(root.Find(DeepPath(1000000, "p")), nullptr);
    EXPECT_EQ(root.Subkeys().size(), 1u);
}

// With a search through the list for every line, the values alone would cost about 5 billion name
// comparisons, 100000 * 100000 / 2.
TEST(SettingsText, ManyValuesAndKeysInOneKey) {
    constexpr int kCount = 100000;
    std::string text = "[Many]\n";
    for (int i = 0; i < kCount; ++i) text += "\"v" + std::to_string(i) + "\"=dword:1\n";
    // A later line for a name read before changes that value in its place.
    text += "\"V500\"=dword:2\n";
    // Keys in reverse order of their names.
    for (int i = kCount; i-- > 0;) text += "[Keys\\k" + std::to_string(1000000 + i) + "]\n";
    SettingsKey root;
    EXPECT_EQ(ParseSettingsText(text, root), 0u);

    SettingsKey* many = root.Find("MANY");
    ASSERT_NE(many, nullptr);
    // The extra line for V500 adds no entry; it only sets the value at index 500 to 2, under the
    // name v500 read first.
    ASSERT_EQ(many->Values().size(), std::size_t(kCount));
    EXPECT_EQ(many->Values()[500].first, "v500");
    EXPECT_EQ(many->Values()[500].second, SettingsValue::Dword(2));
    EXPECT_EQ(many->Values()[kCount - 1].first, "v" + std::to_string(kCount - 1));
    ASSERT_NE(many->FindValue("V99999"), nullptr);
    EXPECT_EQ(many->FindValue("v100000"), nullptr);
    EXPECT_TRUE(many->DeleteValue("v0"));
    // Removing the first value moves all others down by one, so v500 is now at index 499 and must
    // still be found by name. A value set again after deletion goes to the end, not back to its
    // old place.
    EXPECT_EQ(many->Values()[0].first, "v1");
    EXPECT_EQ(*many->FindValue("v500"), SettingsValue::Dword(2));
    EXPECT_TRUE(many->SetValue("v0", SettingsValue::Dword(3)));
    EXPECT_EQ(many->Values().back().first, "v0");

    const SettingsKey* keys = root.Find("keys");
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->Subkeys().size(), std::size_t(kCount));
    // All names have seven digits, so their text order is also their number order, from k1000000
    // to k1099999, although the file lists them backwards.
    EXPECT_EQ(keys->Subkeys().begin()->first, "k1000000");
    EXPECT_EQ(keys->Subkeys().rbegin()->first, "k" + std::to_string(1000000 + kCount - 1));
    EXPECT_NE(root.Find("Keys\\K1050000"), nullptr);

    SettingsKey again;
    EXPECT_EQ(ParseSettingsText(FormatSettingsText(root), again), 0u);
    EXPECT_TRUE(again.SameAs(root));
}

}  // namespace
