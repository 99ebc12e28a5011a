// The loader on the test program's own bundle (embedded at build time from
// data/testbundle.rc) and on a language bundle file (data/testlanguage.rc).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/cstring.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/resourceloader.h"
#include "tests/platform/res/data/testids.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

namespace kovanta {
namespace {

const std::string kData = KOVANTA_RES_TEST_DATA;
const std::string kLanguageBundle = KOVANTA_RES_TEST_LANGUAGE_BUNDLE;

// Loads the language file and returns its handle without making it current; the tests do that with
// CResourceSwitch. A failure is recorded and gives null.
HINSTANCE LanguageBundle() {
    std::string error;
    HINSTANCE handle = LoadResourceBundle(kLanguageBundle, &error);
    EXPECT_TRUE(handle) << error;
    return handle;
}

// No test code selects a bundle first: the embedded one has to be current from the start, for the
// toolkit's title id as well as for the test's own strings.
TEST(ResourceLoader, OwnBundleIsCurrentAtStart) {
    ASSERT_TRUE(OwnResourceHandle());
    EXPECT_EQ(AfxGetResourceHandle(), OwnResourceHandle());
    EXPECT_EQ(LoadString(IDS_TEST_HELLO), "Hello");
    EXPECT_EQ(LoadString(AFX_IDS_APP_TITLE), "Test Program");
}

TEST(ResourceLoader, CStringLoadsFromTheCurrentBundle) {
    CString text;
    EXPECT_TRUE(text.LoadString(IDS_TEST_HELLO));
    EXPECT_EQ(text, "Hello");
    // This id exists in the language bundle alone, so the same call fails now and succeeds after
    // the switch. That shows CString reads from the current bundle and not from a fixed one.
    EXPECT_FALSE(text.LoadString(IDS_TEST_LANGUAGE_ONLY));
    CResourceSwitch language(LanguageBundle());
    EXPECT_TRUE(text.LoadString(IDS_TEST_LANGUAGE_ONLY));
    EXPECT_NE(text, "");
}

TEST(ResourceLoader, StringsByIdAndTheirMissingCases) {
    // The marker text shows that a failed TryLoadString leaves its output as it was, which the
    // check after the four failing calls confirms.
    std::string text = "unchanged";
    EXPECT_TRUE(TryLoadString(IDS_TEST_UTF8, text));
    EXPECT_EQ(text, "Grüße");
    // An empty string counts as missing, as does an id that is not there.
    text = "unchanged";
    EXPECT_FALSE(TryLoadString(IDS_TEST_EMPTY, text));
    EXPECT_FALSE(TryLoadString(IDS_TEST_LANGUAGE_ONLY, text));
    EXPECT_FALSE(TryLoadString(0, text));
    // Cut to 16 bits this id would be IDS_TEST_HELLO and would be found. It has to be refused
    // whole.
    EXPECT_FALSE(TryLoadString(0x10000 + IDS_TEST_HELLO, text));
    EXPECT_EQ(text, "unchanged");
    // The variant that returns its text has no way to report a missing id and gives an empty
    // string.
    EXPECT_EQ(LoadString(IDS_TEST_LANGUAGE_ONLY), "");
}

TEST(ResourceLoader, WindowsShapedLoadStringCutsAtCharacterBoundaries) {
    // "Grüße" is G r (ü: 2 bytes) (ß: 2 bytes) e = 7 bytes.
    struct Case {
        int size;
        int copied;
        const char* text;
    };
    // The size includes the terminator. With 7 there is room for 6 bytes, G, r, ü and ß. With 4
    // there is room for 3, but ü needs bytes 3 and 4, so the cut falls back to "Gr" and 2 is
    // returned. Size 1 holds the terminator alone.
    const Case cases[] = {{64, 7, "Grüße"}, {8, 7, "Grüße"}, {7, 6, "Grüß"}, {5, 4, "Grü"},
                          {4, 2, "Gr"},     {2, 1, "G"},     {1, 0, ""}};
    for (const Case& c : cases) {
        char buffer[64];
        // Filled with x so that a missing terminator shows: the string comparison would run on
        // into the filling.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(::LoadString(nullptr, IDS_TEST_UTF8, buffer, c.size), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.text);
    }
    char buffer[8] = "x";
    EXPECT_EQ(::LoadString(nullptr, IDS_TEST_EMPTY, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    // Set again because the call before emptied the buffer; otherwise the next check would pass
    // even if nothing were written.
    buffer[0] = 'x';
    EXPECT_EQ(::LoadString(nullptr, 999, buffer, 8), 0);
    EXPECT_STREQ(buffer, "");
    // With no room or no buffer there is nowhere to put even a terminator, so the call returns 0.
    EXPECT_EQ(::LoadString(nullptr, IDS_TEST_HELLO, buffer, 0), 0);
    EXPECT_EQ(::LoadString(nullptr, IDS_TEST_HELLO, nullptr, 8), 0);
}

TEST(ResourceLoader, FindResourceHandsOutTheBytesOfEachKind) {
    // Goes through the Windows sequence of find, load, lock and size. The length comes from
    // SizeofResource because images may contain zero bytes, at which a plain C string would end.
    auto bytesOf = [](LPCSTR type, UINT id) -> std::string {
        HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), type);
        if (!found) return "<missing>";
        HGLOBAL loaded = LoadResource(nullptr, found);
        auto* data = static_cast<const char*>(LockResource(loaded));
        return std::string(data, SizeofResource(nullptr, found));
    };
    EXPECT_EQ(bytesOf(RT_BITMAP, IDB_TEST_BITMAP), test::ReadFileBytes(kData + "/tiny.bmp").substr(14));
    EXPECT_EQ(bytesOf(RT_ICON, IDI_TEST_ICON), test::ReadFileBytes(kData + "/tiny.ico"));
    EXPECT_EQ(bytesOf(RT_CURSOR, IDC_TEST_CURSOR), test::ReadFileBytes(kData + "/tiny.cur"));
    EXPECT_EQ(bytesOf(RT_HTML, IDR_TEST_HTML), test::ReadFileBytes(kData + "/hint.html"));
    EXPECT_EQ(bytesOf(RT_STRING, IDS_TEST_HELLO), "Hello");
    // The id exists, but as a bitmap. Kind and id have to match together.
    EXPECT_EQ(bytesOf(RT_HTML, IDB_TEST_BITMAP), "<missing>");
    // Resources are found by number: a real name in place of MAKEINTRESOURCE gives null.
    EXPECT_EQ(FindResource(nullptr, "NAMED", RT_HTML), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    // A handle that no bundle stands behind finds nothing.
    int notABundle = 0;
    EXPECT_EQ(FindResource(reinterpret_cast<HINSTANCE>(&notABundle), MAKEINTRESOURCE(IDS_TEST_HELLO),
                           RT_STRING),
              nullptr);
}

TEST(ResourceLoader, TemplatesOfTheCurrentBundle) {
    auto menu = LoadMenuTemplate(IDR_TEST_MENU);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].items.at(2).text, "E&xit");
    EXPECT_EQ(menu->items[0].items.at(2).flags, std::uint32_t(MF_GRAYED));

    auto dialog = LoadDialogTemplate(IDD_TEST_DIALOG);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->controls.size(), 2u);
    EXPECT_EQ(dialog->controls[0].text, NameOrId::Text("Crop the image?"));
    EXPECT_EQ(dialog->controls[0].style,
              std::uint32_t(WS_CHILD | WS_VISIBLE | SS_CENTER | WS_GROUP | SS_CENTERIMAGE | SS_NOPREFIX));

    auto accelerators = LoadAcceleratorTable(IDR_TEST_MENU);
    ASSERT_TRUE(accelerators);
    // The letter is stored as the virtual key 'N' with its modifier flags, and the whole table is
    // compared, so an extra entry would fail too.
    EXPECT_EQ(*accelerators, (AcceleratorTable{{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}}));

    auto toolbar = LoadToolbarTemplate(IDR_TEST_MENU);
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->commands, (std::vector<std::uint16_t>{ID_FILE_NEW, 0, ID_FILE_OPEN}));

    auto version = LoadVersionInfo(VS_VERSION_INFO);
    ASSERT_TRUE(version);
    EXPECT_EQ(QueryVersionText(*version, "\\StringFileInfo\\040904E4\\FileVersion"), "1.2.3");

    // Both ids are in use for other kinds in this bundle, as the loads above show. A template
    // loader must not hand out a resource of another kind.
    EXPECT_FALSE(LoadDialogTemplate(IDR_TEST_MENU));
    EXPECT_FALSE(LoadMenuTemplate(IDD_TEST_DIALOG));
}

TEST(ResourceLoader, SwitchMakesALanguageBundleCurrentForItsScope) {
    HINSTANCE language = LanguageBundle();
    ASSERT_TRUE(language);
    EXPECT_NE(language, OwnResourceHandle());
    {
        CResourceSwitch to(language);
        // The switch acts in its constructor and is undone at the end of its scope, so the lines
        // within the braces see the language bundle.
        EXPECT_EQ(AfxGetResourceHandle(), language);
        EXPECT_EQ(LoadString(IDS_TEST_HELLO), "Hallo");
        EXPECT_EQ(LoadString(IDS_TEST_LANGUAGE_ONLY), "Nur hier");
        // A language bundle holds what it holds: nothing falls through to the program's own.
        EXPECT_EQ(LoadString(IDS_TEST_UTF8), "");
        EXPECT_EQ(LoadDialogTemplate(IDD_TEST_DIALOG)->controls.at(1).text,
                  NameOrId::Text("Zuschneiden"));
        {
            // Switches can be nested. When this one ends, the language bundle must be current
            // again, not the program's own; the check after the inner braces tells the two apart.
            CResourceSwitch back(OwnResourceHandle());
            EXPECT_EQ(LoadString(IDS_TEST_HELLO), "Hello");
        }
        EXPECT_EQ(LoadString(IDS_TEST_HELLO), "Hallo");
        // A null module still means the program's own bundle.
        char buffer[16];
        // While the one-argument LoadString follows the switch, this form names its module, and
        // null names the program's own. The result 5 is the length of "Hello" without the
        // terminator.
        EXPECT_EQ(::LoadString(nullptr, IDS_TEST_HELLO, buffer, 16), 5);
        EXPECT_STREQ(buffer, "Hello");
    }
    EXPECT_EQ(AfxGetResourceHandle(), OwnResourceHandle());
    EXPECT_EQ(LoadString(IDS_TEST_HELLO), "Hello");
}

TEST(ResourceLoader, SwitchTakesAManagerThatAnswersItsHandle) {
    // A type local to this test that shares no base class with the program's managers: having a
    // GetResourceHandle method is enough for CResourceSwitch.
    struct Manager {
        HINSTANCE handle;
        HINSTANCE GetResourceHandle() const { return handle; }
    } manager{LanguageBundle()};
    {
        CResourceSwitch to(&manager);
        EXPECT_EQ(LoadString(AFX_IDS_APP_TITLE), "Testprogramm");
    }
    EXPECT_EQ(LoadString(AFX_IDS_APP_TITLE), "Test Program");
}

TEST(ResourceLoader, MalformedOrMissingBundleFilesAreRefused) {
    std::string path = test::Folders().scratch + "/broken.enu";
    std::string bytes = test::ReadFileBytes(kLanguageBundle);
    // Makes sure the language file is a real bundle before it is cut, and that taking one from its
    // size cannot wrap around.
    ASSERT_GT(bytes.size(), 40u);
    // One missing byte at the end is the smallest cut there is, so the reader has to compare the
    // lengths it was told with what is there.
    test::WriteFileBytes(path, bytes.substr(0, bytes.size() - 1));
    std::string error;
    EXPECT_EQ(LoadResourceBundle(path, &error), nullptr);
    // The message must name the file, since the caller gets nothing else but a null handle.
    EXPECT_NE(error.find("broken.enu"), std::string::npos) << error;
    EXPECT_EQ(LoadResourceBundle(path + ".none", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // A failed load leaves the current bundle alone, so the program still has its texts.
    EXPECT_EQ(AfxGetResourceHandle(), OwnResourceHandle());
}

}  // namespace
}  // namespace kovanta
