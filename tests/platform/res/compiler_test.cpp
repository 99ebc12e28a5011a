// The resource compiler: what each statement of a script becomes, that a bundle printed back
// by the dump compiles to the same bytes, and the faults a script is refused for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "tools/rc/bundledump.h"
#include "tools/rc/scriptcompiler.h"

namespace kovanta {
namespace {

using test::ReadFileBytes;
using test::ScratchPath;
using test::WriteFileBytes;

const std::string kData = KOVANTA_RES_TEST_DATA;

// Writes the script (and any files beside it) into a fresh folder and compiles it.
std::string CompileText(const std::string& script,
                        const std::map<std::string, std::string>& files = {}) {
    // Each call gets a folder of its own choosing from ScratchPath; the extra files go in beside
    // the script, so a script can name them without a folder.
    std::string dir = ScratchPath("script");
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : files) WriteFileBytes(dir + "/" + name, bytes);
    WriteFileBytes(dir + "/script.rc", script);
    // Two include folders are passed: the source root resolves the header named in kHeader, and
    // the test data folder resolves tiny.bmp, tiny.ico and the like. A refused script throws
    // rc::ScriptError from here, which the refusal tests catch.
    return rc::CompileScript(dir + "/script.rc", {KOVANTA_SOURCE_DIR, kData}).bundle;
}

// Parses compiled bytes and records the parser's error text when they are refused. EXPECT is used
// because ASSERT cannot return from a function with a result, so the caller gets null on failure
// and has to stop by itself.
std::unique_ptr<ResourceBundle> Read(const std::string& bytes) {
    std::string error;
    auto bundle = ResourceBundle::FromBytes(bytes, &error);
    EXPECT_TRUE(bundle) << error;
    return bundle;
}

// Returns the bytes of one resource. A missing resource and an empty one both come back as an
// empty view; what tells them apart is the expectation here, which fails for the missing one
// alone.
std::string_view Find(const ResourceBundle& b, ResourceType type, unsigned id) {
    auto bytes = b.Find(type, id);
    EXPECT_TRUE(bytes) << "kind " << unsigned(type) << " id " << id;
    return bytes.value_or(std::string_view());
}

// Gives the scripts in KindCases their symbolic names, such as ID_FILE_NEW or WS_POPUP. It adds
// one line in front of a script, so the tests that check line numbers compile their text without
// it.
const char* const kHeader = "#include \"platform/res/resdefs.h\"\n";

// One row of the round-trip test: the script is compiled with kHeader in front, and check looks at
// the parsed bundle. The name labels failures and becomes part of the dump folder's name.
struct KindCase {
    const char* name;
    std::string script;
    std::function<void(const ResourceBundle&)> check;
};

std::vector<KindCase> KindCases() {
    return {
        {"strings",
         "STRINGTABLE\nBEGIN\n  1, \"a\"\"b\\n\\x41\\t\\\\\"\n  2 \"Grüße \" \"joined\"\n"
         "  0xFFFF, \"\"\nEND\n",
         [](const ResourceBundle& b) {
             // After C++ has read its own escapes, the script holds "a""b\n\x41\t\\". The doubled
             // quote becomes one quote and \x41 becomes A, which leaves a, quote, b, line feed, A,
             // tab, backslash.
             EXPECT_EQ(Find(b, ResourceType::String, 1), "a\"b\nA\t\\");
             // This entry has no comma after its id and two literals side by side: the comma is
             // optional here, and neighbouring literals are joined into one text.
             EXPECT_EQ(Find(b, ResourceType::String, 2), "Grüße joined");
             // The highest id, 65535, with an empty text. The entry must still exist in the
             // bundle, because Find reports a failure for a missing one.
             EXPECT_EQ(Find(b, ResourceType::String, 0xFFFF), "");
         }},
        {"menu",
         "128 MENU\nBEGIN\n  POPUP \"&File\", HELP\n  BEGIN\n"
         "    MENUITEM \"&New\", ID_FILE_NEW, CHECKED GRAYED\n    MENUITEM SEPARATOR\n"
         "    POPUP \"Sub\"\n    BEGIN\n      MENUITEM \"X\", 7, INACTIVE, MENUBREAK\n    END\n"
         "  END\n  MENUITEM \"Help\", ID_HELP, MENUBARBREAK\nEND\n",
         [](const ResourceBundle& b) {
             auto menu = ReadMenu(Find(b, ResourceType::Menu, 128));
             ASSERT_TRUE(menu);
             EXPECT_FALSE(menu->extended);
             ASSERT_EQ(menu->items.size(), 2u);
             const MenuItem& file = menu->items[0];
             EXPECT_TRUE(file.popup);
             EXPECT_EQ(file.flags, std::uint32_t(MF_HELP));
             // The three entries are &New, the separator and the popup Sub: a separator takes an
             // index like any other item, and a nested popup counts once, with its own entries
             // below it.
             ASSERT_EQ(file.items.size(), 3u);
             EXPECT_EQ(file.items[0].text, "&New");
             EXPECT_EQ(file.items[0].id, ID_FILE_NEW);
             // Options may be separated by spaces, as here, or by commas, as for item X below.
             // Either way they are combined into one flag word.
             EXPECT_EQ(file.items[0].flags, std::uint32_t(MF_CHECKED | MF_GRAYED));
             EXPECT_EQ(file.items[1].flags, std::uint32_t(MF_SEPARATOR));
             // INACTIVE is stored as MF_DISABLED, a different flag from the MF_GRAYED that GRAYED
             // gives.
             EXPECT_EQ(file.items[2].items.at(0).flags, std::uint32_t(MF_DISABLED | MF_MENUBREAK));
             EXPECT_EQ(menu->items[1].flags, std::uint32_t(MF_MENUBARBREAK));
         }},
        {"menuex",
         "139 MENUEX\nBEGIN\n  POPUP \"Album\", 5, MFT_STRING, MFS_GRAYED, 77\n  BEGIN\n"
         "    MENUITEM \"Fit\", 32894, MFT_RADIOCHECK, MFS_CHECKED\n    MENUITEM SEPARATOR\n"
         "    MENUITEM \"Plain\"\n  END\nEND\n",
         [](const ResourceBundle& b) {
             auto menu = ReadMenu(Find(b, ResourceType::Menu, 139));
             ASSERT_TRUE(menu);
             EXPECT_TRUE(menu->extended);
             const MenuItem& album = menu->items.at(0);
             // The numbers after an extended popup's text are its id, type, state and help id, in
             // that order: 5, MFT_STRING, MFS_GRAYED, 77. Type and state are kept apart, unlike
             // the single flag word of a plain menu.
             EXPECT_EQ(album.id, 5);
             EXPECT_EQ(album.state, std::uint32_t(MFS_GRAYED));
             EXPECT_EQ(album.helpId, 77u);
             ASSERT_EQ(album.items.size(), 3u);
             EXPECT_EQ(album.items[0].flags, std::uint32_t(MFT_RADIOCHECK));
             EXPECT_EQ(album.items[0].state, std::uint32_t(MFS_CHECKED));
             EXPECT_EQ(album.items[1].flags, std::uint32_t(MFT_SEPARATOR));
             // Trailing numbers may be left out. An item with nothing but a text gets id 0.
             EXPECT_EQ(album.items[2].id, 0);
         }},
        {"dialog",
         "534 DIALOG 0, 0, 254, 74\nSTYLE WS_POPUP | DS_SETFONT\nFONT 8, \"MS Sans Serif\"\n"
         "BEGIN\n"
         "  PUSHBUTTON \"Save\", 3022, 7, 53, 105, 14, BS_OWNERDRAW | NOT WS_TABSTOP\n"
         "  LTEXT \"Text\", IDC_STATIC, 7, 18, 240, 30\n"
         "  EDITTEXT 1051, 44, 27, 287, 32, ES_MULTILINE | NOT WS_VISIBLE\n"
         "  ICON 533, 3020, 7, 6, 21, 20\n"
         "  CONTROL \"\", 1000, \"RichEdit20A\", ES_READONLY, -1, -2, 3, 4, WS_EX_CLIENTEDGE\n"
         "  AUTORADIOBUTTON \"R\", 2002, 1, 1, 1, 1\n"
         "  GROUPBOX \"G\", 1077, 4, 17, 333, 196\n"
         "END\n",
         [](const ResourceBundle& b) {
             auto d = ReadDialog(Find(b, ResourceType::Dialog, 534));
             ASSERT_TRUE(d);
             EXPECT_FALSE(d->extended);
             // The STYLE line gives the whole style. None of the border or system menu bits that a
             // dialog without STYLE receives, as in the dialogex case, may turn up here.
             EXPECT_EQ(d->style, std::uint32_t(WS_POPUP | DS_SETFONT));
             EXPECT_EQ(d->cx, 254);
             EXPECT_EQ(d->cy, 74);
             ASSERT_TRUE(d->font);
             EXPECT_EQ(d->font->pointSize, 8);
             EXPECT_EQ(d->font->face, "MS Sans Serif");
             ASSERT_EQ(d->controls.size(), 7u);
             const auto& c = d->controls;
             EXPECT_EQ(c[0].className, "BUTTON");
             // NOT takes a bit away from the control's default style. PUSHBUTTON would otherwise
             // have WS_TABSTOP, while WS_CHILD and WS_VISIBLE stay because the script does not
             // remove them.
             EXPECT_EQ(c[0].style, std::uint32_t(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW));
             EXPECT_EQ(c[0].text, NameOrId::Text("Save"));
             // IDC_STATIC is -1 and control ids are held in 16 bits, so it reads back as 0xFFFF.
             EXPECT_EQ(c[1].id, 0xFFFF);
             EXPECT_EQ(c[1].style, std::uint32_t(WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP));
             EXPECT_EQ(c[2].className, "EDIT");
             // EDITTEXT brings a border and a tab stop by default. Removing WS_VISIBLE must leave
             // both in place, and ES_MULTILINE is added to them.
             EXPECT_EQ(c[2].style,
                       std::uint32_t(WS_CHILD | ES_MULTILINE | WS_BORDER | WS_TABSTOP));
             // EDITTEXT has no text argument in its statement, so its first number is the id; the
             // template still holds an empty text rather than an id.
             EXPECT_EQ(c[2].text, NameOrId::Text(""));
             // The first argument of ICON is a number here, so the control refers to resource 533
             // by id instead of carrying the text "533".
             EXPECT_EQ(c[3].text, NameOrId::Id(533));
             EXPECT_EQ(c[3].style, std::uint32_t(WS_CHILD | WS_VISIBLE | SS_ICON));
             EXPECT_EQ(c[3].cx, 21);
             EXPECT_EQ(c[4].className, "RichEdit20A");
             // Coordinates are signed: the -1 and -2 of this CONTROL line have to survive storage
             // in the template.
             EXPECT_EQ(c[4].x, -1);
             EXPECT_EQ(c[4].exStyle, std::uint32_t(WS_EX_CLIENTEDGE));
             EXPECT_EQ(c[5].style,
                       std::uint32_t(WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP));
             EXPECT_EQ(c[6].style, std::uint32_t(WS_CHILD | WS_VISIBLE | BS_GROUPBOX));
         }},
        {"dialogex",
         "500 DIALOGEX 1, 2, 300, 200, 99\nCAPTION \"About\"\nEXSTYLE WS_EX_TOOLWINDOW\n"
         "FONT 9, \"Arial\", 700, 1, 0\nMENU 128\nCLASS \"MyClass\"\nBEGIN\n"
         "  DEFPUSHBUTTON \"OK\", IDOK, 326, 351, 113, 24, 0, 0, 42\nEND\n",
         [](const ResourceBundle& b) {
             auto d = ReadDialog(Find(b, ResourceType::Dialog, 500));
             ASSERT_TRUE(d);
             EXPECT_TRUE(d->extended);
             // Without STYLE: a bordered pop-up with a system menu; CAPTION and FONT add theirs.
             EXPECT_EQ(d->style, std::uint32_t(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION |
                                               DS_SETFONT));
             EXPECT_EQ(d->helpId, 99u);
             EXPECT_EQ(d->caption, "About");
             EXPECT_EQ(d->exStyle, std::uint32_t(WS_EX_TOOLWINDOW));
             // After the point size and face, an extended FONT line gives weight, italic and
             // charset: 700, 1 and 0.
             EXPECT_EQ(d->font->weight, 700);
             EXPECT_EQ(d->font->italic, 1);
             EXPECT_EQ(d->font->charset, 0);
             EXPECT_EQ(d->menu, NameOrId::Id(128));
             EXPECT_EQ(d->className, NameOrId::Text("MyClass"));
             ASSERT_EQ(d->controls.size(), 1u);
             // The script writes 0 for both style fields just to reach the help id behind them. A
             // zero style adds nothing to the defaults of DEFPUSHBUTTON and does not clear them.
             EXPECT_EQ(d->controls[0].style,
                       std::uint32_t(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP));
             EXPECT_EQ(d->controls[0].helpId, 42u);
         }},
        {"accelerators",
         "128 ACCELERATORS\nBEGIN\n  \"N\", ID_FILE_NEW, VIRTKEY, CONTROL\n"
         "  VK_F6, ID_PREV_PANE, VIRTKEY, SHIFT, NOINVERT\n  \"^C\", 5\n  \"a\", 6, ASCII, ALT\n"
         "  VK_ADD, 32911, VIRTKEY, CONTROL\nEND\n",
         [](const ResourceBundle& b) {
             auto t = ReadAccelerators(Find(b, ResourceType::Accelerators, 128));
             ASSERT_TRUE(t);
             // The table keeps script order. "^C" stands for the control character, 'C' (67) minus
             // 64, which is 3, and has no flag. "a" keeps its lower case because it is a
             // character, and ASCII itself sets no flag; the VK_ names are used as numbers with
             // FVIRTKEY.
             AcceleratorTable want = {
                 {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
                 {FVIRTKEY | FSHIFT | FNOINVERT, VK_F6, ID_PREV_PANE},
                 {0, 3, 5},
                 {FALT, 'a', 6},
                 {FVIRTKEY | FCONTROL, VK_ADD, 32911},
             };
             EXPECT_EQ(*t, want);
         }},
        {"version",
         "1 VERSIONINFO\nFILEVERSION 1, 2, 3, 4\nPRODUCTVERSION 5, 6, 7, 8\nFILEFLAGSMASK 0x3fL\n"
         "FILEOS VOS__WINDOWS32\nFILETYPE VFT_APP\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n"
         "    BLOCK \"040904E4\"\n    BEGIN\n      VALUE \"FileVersion\", \"1.2.3\"\n"
         "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n"
         "    VALUE \"Translation\", 0x409, 1252\n  END\nEND\n",
         [](const ResourceBundle& b) {
             auto v = ReadVersionInfo(Find(b, ResourceType::Version, 1));
             ASSERT_TRUE(v);
             // Four version numbers are packed into two 32-bit words, the earlier of each pair in
             // the high half: 1, 2, 3, 4 gives 0x00010002 and 0x00030004.
             EXPECT_EQ(v->fileVersionMS, 0x00010002u);
             EXPECT_EQ(v->fileVersionLS, 0x00030004u);
             EXPECT_EQ(v->productVersionLS, 0x00070008u);
             EXPECT_EQ(v->fileFlagsMask, 0x3Fu);
             EXPECT_EQ(v->fileOS, std::uint32_t(VOS__WINDOWS32));
             // The script spells the block 040904E4 and the query 040904e4, so block names are
             // matched without regard to case.
             EXPECT_EQ(QueryVersionText(*v, "\\StringFileInfo\\040904e4\\FileVersion"), "1.2.3");
             // A path that ends at a block finds no text, and neither does one that ends at a
             // value made of numbers, as Translation is. Both give nullopt, not an empty string.
             EXPECT_EQ(QueryVersionText(*v, "\\StringFileInfo\\040904E4"), std::nullopt);
             EXPECT_EQ(QueryVersionText(*v, "\\VarFileInfo\\Translation"), std::nullopt);
             EXPECT_EQ(v->nodes.at(1).children.at(0).numbers,
                       (std::vector<std::uint16_t>{0x409, 1252}));
         }},
        {"toolbar",
         "131 TOOLBAR 16, 15\nBEGIN\n  BUTTON 32835\n  SEPARATOR\n  BUTTON 32834\nEND\n",
         [](const ResourceBundle& b) {
             auto t = ReadToolbar(Find(b, ResourceType::Toolbar, 131));
             ASSERT_TRUE(t);
             EXPECT_EQ(t->width, 16);
             EXPECT_EQ(t->height, 15);
             // A separator is stored as command 0 in its place between the buttons. That is why a
             // script with BUTTON 0 is refused further down.
             EXPECT_EQ(t->commands, (std::vector<std::uint16_t>{32835, 0, 32834}));
         }},
        {"files",
         "526 BITMAP \"tiny.bmp\"\n533 ICON \"tiny.ico\"\n170 CURSOR \"tiny.cur\"\n"
         "430 HTML \"hint.html\"\n",
         [](const ResourceBundle& b) {
             // A bitmap is kept without its 14-byte file header; the others as they are.
             EXPECT_EQ(Find(b, ResourceType::Bitmap, 526),
                       ReadFileBytes(kData + "/tiny.bmp").substr(14));
             EXPECT_EQ(Find(b, ResourceType::Icon, 533), ReadFileBytes(kData + "/tiny.ico"));
             EXPECT_EQ(Find(b, ResourceType::Cursor, 170), ReadFileBytes(kData + "/tiny.cur"));
             EXPECT_EQ(Find(b, ResourceType::Html, 430), ReadFileBytes(kData + "/hint.html"));
         }},
    };
}

// Compiles a case, checks the parsed result, dumps it to script text and compiles that text again.
// The second bundle must equal the first byte for byte, so a detail that the dump loses shows up
// even when check does not look at it.
TEST(ResourceCompiler, EachKindCompilesAndDumpsBackToTheSameBundle) {
    for (const KindCase& k : KindCases()) {
        SCOPED_TRACE(k.name);
        std::string bytes = CompileText(kHeader + k.script);
        auto bundle = Read(bytes);
        ASSERT_TRUE(bundle);
        k.check(*bundle);

        std::string dir = ScratchPath(std::string("dump_") + k.name);
        std::filesystem::create_directories(dir);
        // The folder has to exist before the dump, since the dump is given it to work with and the
        // script text is then stored there too.
        std::string text = rc::DumpBundle(*bundle, dir);
        WriteFileBytes(dir + "/dumped.rc", text);
        // No include folders are passed, so the dumped text has to compile without the ones the
        // first compile had.
        std::string again = rc::CompileScript(dir + "/dumped.rc", {}).bundle;
        EXPECT_EQ(again, bytes) << text;
        // Dumping the second bundle with another folder argument must give the same text, so the
        // text may not depend on where the dump puts things.
        EXPECT_EQ(rc::DumpBundle(*Read(again), ""), text);
    }
}

TEST(ResourceCompiler, AcceptsAByteOrderMarkAndWindowsLineEnds) {
    // The directive follows the mark directly, so a mark left in the text would stand in front of
    // '#'. In the C++ literal the last hex escape ends at '#' because that is not a hex digit; a
    // letter from a to f there would be swallowed.
    auto bundle = Read(CompileText("\xEF\xBB\xBF#define X 3\r\nSTRINGTABLE\r\nBEGIN\r\n"
                                   "  X, \"three\"\r\nEND\r\n"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->FindString(3), "three");
}

// The second script moves the toolbar between two string tables and splits the ids over them.
// Equal bytes mean the output depends on what is defined, not on where, which keeps rebuilt
// bundles comparable.
TEST(ResourceCompiler, BundleIsTheSameWhateverTheOrderOfTheScript) {
    std::string a = CompileText("5 TOOLBAR 1, 1\nBEGIN\nBUTTON 1\nEND\n"
                                "STRINGTABLE\nBEGIN\n 9, \"b\"\n 2, \"a\"\nEND\n");
    std::string b = CompileText("STRINGTABLE\nBEGIN\n 2, \"a\"\nEND\n"
                                "5 TOOLBAR 1, 1\nBEGIN\nBUTTON 1\nEND\n"
                                "STRINGTABLE\nBEGIN\n 9, \"b\"\nEND\n");
    EXPECT_EQ(a, b);
}

TEST(ResourceCompiler, DefinesAndIncludesGiveNamesTheirValues) {
    std::string bytes = CompileText(
        "#include \"ids.h\"\n#include \"ids.h\"\n"
        "#define LATER (BASE + 2) // a comment\n#define BASE 0x100\n"
        "/* a block\n comment */\n#define MULTI \\\n  (1 | \\\n   4)\n"
        "STRINGTABLE\nBEGIN\n  LATER, TEXT\n  MULTI & ~1, \"four\"\n  BASE - 1 + 4, \"sum\"\nEND\n",
        {{"ids.h", "#pragma once\n#define TEXT \"from a define\"\n"}});
    auto bundle = Read(bytes);
    ASSERT_TRUE(bundle);
    // LATER uses BASE before BASE is defined, so a define is evaluated where it is used: 0x100 + 2
    // is 0x102. TEXT shows that a define may also stand for a string.
    EXPECT_EQ(bundle->FindString(0x102), "from a define");
    // MULTI runs over continued lines as (1 | 4), which is 5; & ~1 clears the lowest bit and
    // leaves 4. The next id works from left to right: 0x100 - 1 + 4 is 0x103.
    EXPECT_EQ(bundle->FindString(4), "four");
    EXPECT_EQ(bundle->FindString(0x103), "sum");
    EXPECT_EQ(bundle->Entries().size(), 3u);
}

TEST(ResourceCompiler, ReportsEveryInputForRebuilds) {
    std::string dir = ScratchPath("inputs");
    WriteFileBytes(dir + "/ids.h", "#define X 1\n");
    WriteFileBytes(dir + "/script.rc", "#include \"ids.h\"\nX HTML \"page.html\"\n");
    WriteFileBytes(dir + "/page.html", "<p>");
    auto result = rc::CompileScript(dir + "/script.rc", {});
    // The header and the embedded page both count as inputs, in the order they are met, after the
    // script. A build that missed one of them would keep a stale bundle when that file changes.
    // Names are searched for within the entries because these may carry a folder.
    ASSERT_EQ(result.inputs.size(), 3u);
    EXPECT_NE(result.inputs[1].find("ids.h"), std::string::npos);
    EXPECT_NE(result.inputs[2].find("page.html"), std::string::npos);
}

TEST(ResourceCompiler, RefusesFaultyScriptsWithFileAndLine) {
    // message is a part of the expected error text, not the whole of it. Rows that begin with
    // script.rc: also fix the line, counted from the script's first line as 1.
    struct Case {
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  UNKNOWN_ID, \"x\"\nEND\n", "script.rc:3: undefined name UNKNOWN_ID"},
        {"STRINGTABLE\nBEGIN\n  1, \"x\"\n  1, \"y\"\nEND\n", "script.rc:4: STRINGTABLE 1 is defined twice"},
        {"STRINGTABLE\nBEGIN\n  0, \"x\"\nEND\n", "resource ids are 1 to 65535"},
        {"STRINGTABLE\nBEGIN\n  65536, \"x\"\nEND\n", "resource ids are 1 to 65535"},
        {"STRINGTABLE\nBEGIN\n  1, \"open\nEND\n", "script.rc:3: string is not closed"},
        {"STRINGTABLE\nBEGIN\n  1, \"\\q\"\nEND\n", "unknown escape \\q"},
        {"STRINGTABLE\nBEGIN\n  1, \"x\"\n", "END expected"},
        {"STRINGTABLE\nBEGIN\n  1, L\"x\"\nEND\n", "prefixed strings are not supported"},
        {"STRINGTABLE\nBEGIN\n  0x100000000, \"x\"\nEND\n", "does not fit in 32 bits"},
        {"STRINGTABLE\nBEGIN\n  010, \"x\"\nEND\n", "octal numbers are not supported"},
        {"1 RCDATA\nBEGIN\nEND\n", "unsupported resource kind RCDATA"},
        {"1 MENU\nBEGIN\n  MENUITEM \"x\", 1, BOLD\nEND\n", "script.rc:3: "},
        {"1 MENU\nBEGIN\n  MENUITEM \"x\", 70000\nEND\n", "id does not fit in 16 bits"},
        {"1 DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n", "coordinate out of range"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  SLIDER \"x\", 1, 0, 0, 1, 1\nEND\n", "unsupported control SLIDER"},
        {"1 DIALOG 0, 0, 1, 1\nLANGUAGE 9, 1\nBEGIN\nEND\n", "dialog statement or BEGIN expected"},
        {"1 ACCELERATORS\nBEGIN\n  \"^C\", 1, VIRTKEY\nEND\n", "bad accelerator key"},
        {"1 ACCELERATORS\nBEGIN\n  \"c\", 1, SHIFT\nEND\n", "SHIFT and CONTROL need VIRTKEY"},
        {"1 ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n", "bad accelerator key"},
        {"1 BITMAP \"missing.bmp\"\n", "cannot find missing.bmp"},
        {"1 BITMAP \"hint.html\"\n", "not a bitmap file"},
        {"1 ICON \"tiny.cur\"\n", "not an icon file"},
        {"1 CURSOR \"tiny.ico\"\n", "not a cursor file"},
        {"#if 1\n", "unsupported directive #if"},
        {"#define F(x) x\n", "macros with arguments are not supported"},
        {"#define A 1\n#define A 2\n", "A is defined again with another value"},
        {"#include \"nowhere.h\"\n", "cannot find nowhere.h"},
        {"#include \"script.rc\"\n", "includes nested too deeply"},
        {"1 TOOLBAR 16, 15\nBEGIN\n  BUTTON 0\nEND\n", "button id 0 is a separator"},
        {"1 VERSIONINFO\nFILEVERSION 1, 2, 3\nBEGIN\nEND\n", "',' expected"},
        {"1 VERSIONINFO\nBEGIN\n  VALUE \"x\", 70000\nEND\n", "does not fit in 16 bits"},
        {"STRINGTABLE\nBEGIN\n  1, \"\\xC3\"\nEND\n", "string is not UTF-8"},
        {"STRINGTABLE\nBEGIN\n  1 $ \"x\"\nEND\n", "unexpected character '$'"},
    };
    // Opens kMaxResourceNesting popups inside the menu and closes them with one END more, for the
    // menu itself. The script is well formed, so its depth is the one thing left to refuse.
    std::string deepMenu = "1 MENU\nBEGIN\n";
    for (int i = 0; i < kMaxResourceNesting; ++i) deepMenu += "POPUP \"p\"\nBEGIN\n";
    for (int i = 0; i <= kMaxResourceNesting; ++i) deepMenu += "END\n";
    // Each literal of the second row fits by itself, but joined they make 40000 + 30000 = 70000
    // bytes, over 65535. The length has to be checked after joining.
    const Case limits[] = {
        {deepMenu, "menu nested too deeply"},
        {"STRINGTABLE\nBEGIN\n  1, \"" + std::string(40000, 'a') + "\" \"" + std::string(30000, 'b') +
             "\"\nEND\n",
         "string longer than 65535 bytes"},
    };
    // Existing files of the wrong kind let those rows reach the check of the content; without them
    // they would fail with "cannot find" instead.
    std::map<std::string, std::string> files = {
        {"hint.html", ReadFileBytes(kData + "/hint.html")},
        {"tiny.ico", ReadFileBytes(kData + "/tiny.ico")},
        {"tiny.cur", ReadFileBytes(kData + "/tiny.cur")},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(limits), std::end(limits));
    for (const Case& c : all) {
        // The script with the long string has over 70000 characters, so the trace is cut to keep a
        // failure readable.
        SCOPED_TRACE(c.script.substr(0, 200));
        try {
            CompileText(c.script, files);
            // Reached when no exception was thrown. An exception of another type is not caught
            // here and fails the test through the framework.
            ADD_FAILURE() << "accepted";
        } catch (const rc::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ResourceCompiler, RefusesABitmapWhosePixelsDoNotFollowItsColourTable) {
    // A bitmap is stored without its file header, and that header holds the pixel offset. A reader
    // of the bundle could not learn of a gap before the pixels, so such a file has to be refused.
    std::string bmp = ReadFileBytes(kData + "/tiny.bmp");
    bmp[10] = char(bmp[10] + 4);  // the pixel offset now leaves a gap
    // 54 is the 14-byte file header plus a 40-byte info header. Four bytes put in there push the
    // pixels back by the same four that were added to the offset, so the offset is still true and
    // the gap is what remains to object to.
    bmp.insert(54, 4, '\0');
    try {
        CompileText("1 BITMAP \"gap.bmp\"\n", {{"gap.bmp", bmp}});
        ADD_FAILURE() << "accepted";
    } catch (const rc::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("pixels do not follow"), std::string::npos);
    }
}

}  // namespace
}  // namespace kovanta
