// The programs' bundles built from data/: they read, they share the toolkit's resources byte for
// byte, and a few of their resources hold what the programs rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/ids/kovanta.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"
#include "tools/rc/scriptcompiler.h"

namespace kovanta {
namespace {

// Turns a module name into a path, such as kovanta into kovanta.enu in the built data folder. On
// failure it records the error and returns null, so the tests assert the result before using it.
std::unique_ptr<ResourceBundle> Load(const char* module) {
    std::string error;
    auto bundle = ResourceBundle::FromFile(
        std::string(KOVANTA_DATA_BUNDLE_DIR) + "/" + module + ".enu", &error);
    EXPECT_TRUE(bundle) << error;
    return bundle;
}

// The toolkit script is compiled afresh here, while the programs' bundles come from the build. The
// comparison runs one way: a program may hold further resources, but none of the toolkit's may be
// missing or changed.
TEST(DataBundles, BothProgramsCarryTheToolkitResourcesUnchanged) {
    std::string error;
    auto toolkit = ResourceBundle::FromBytes(
        rc::CompileScript(std::string(KOVANTA_SOURCE_DIR) + "/data/toolkit.rc", {KOVANTA_SOURCE_DIR})
            .bundle,
        &error);
    ASSERT_TRUE(toolkit) << error;
    // Guards the loop below, which would pass without checking anything if the toolkit bundle were
    // empty.
    ASSERT_GT(toolkit->Entries().size(), 100u);
    for (const char* module : {"kovanta", "pictavo"}) {
        SCOPED_TRACE(module);
        auto program = Load(module);
        ASSERT_TRUE(program);
        // A resource that the program lacks comes back as an empty optional, which is unequal to
        // the toolkit's bytes and so fails as a changed one does.
        for (const auto& e : toolkit->Entries())
            EXPECT_EQ(program->Find(ResourceType(e.type), e.id), e.bytes) << e.type << " " << e.id;
    }
}

TEST(DataBundles, SettingsTableTextsAndTitles) {
    auto viewer = Load("kovanta");
    auto editor = Load("pictavo");
    ASSERT_TRUE(viewer && editor);
    // In C++ the backslashes are doubled; the stored key has single ones. These texts name places
    // where settings are kept, so another spelling would make the programs look elsewhere.
    EXPECT_EQ(viewer->FindString(IDS_REG_KEY_LOCALE), "Software\\Kovanta\\Locale");
    EXPECT_EQ(viewer->FindString(IDS_REG_KEY_EDITOR_IMAGE_SIZE),
              "Software\\Kovanta\\Pictavo\\Image Size Dialog Settings");
    EXPECT_EQ(viewer->FindString(IDS_REG_VALUE_CUR_LANGUAGE), "CurLanguage");
    EXPECT_EQ(viewer->FindString(IDS_REG_VALUE_PRINT_TO_FILE), "Print to file");
    EXPECT_EQ(viewer->FindString(IDS_REG_VALUE_CHECKBOX_STATE), "Checkbox state");
    EXPECT_EQ(viewer->FindString(AFX_IDS_APP_TITLE), "Kovanta");
    // The same id has a different text in each program. It therefore cannot be among the toolkit's
    // resources, or the test above would fail for one of the two.
    EXPECT_EQ(editor->FindString(AFX_IDS_APP_TITLE), "Pictavo");
    EXPECT_EQ(viewer->FindString(IDS_MARKUP_SECTION_END), "<end> </end>\n");
}

TEST(DataBundles, TemplatesKeepTheirLayout) {
    auto viewer = Load("kovanta");
    ASSERT_TRUE(viewer);
    auto exitDialog = ReadDialog(*viewer->Find(ResourceType::Dialog, IDD_NOMEM_EXIT));
    ASSERT_TRUE(exitDialog);
    EXPECT_EQ(exitDialog->style, std::uint32_t(WS_POPUP | DS_SETFONT));
    EXPECT_EQ(exitDialog->cx, 254);
    EXPECT_EQ(exitDialog->cy, 74);
    ASSERT_EQ(exitDialog->controls.size(), 3u);
    const DialogControl& save = exitDialog->controls[0];
    EXPECT_EQ(save.id, IDC_NOMEM_SAVE_AND_EXIT);
    EXPECT_EQ(std::vector<int>({save.x, save.y, save.cx, save.cy}), std::vector<int>({7, 53, 105, 14}));
    // The low bits of a button's style hold one type number, not separate flags. They are masked
    // out before the comparison, which leaves other style bits, such as a tab stop, free to
    // change.
    EXPECT_EQ(save.style & BS_TYPEMASK, std::uint32_t(BS_OWNERDRAW));

    auto keys = ReadAccelerators(*viewer->Find(ResourceType::Accelerators, IDR_MAINFRAME));
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->size(), 24u);
    // Searches the whole table, so the position of this key does not matter, but its flags, key
    // and command must match together.
    EXPECT_NE(std::find(keys->begin(), keys->end(),
                        Accelerator{FVIRTKEY | FCONTROL | FALT, 'S', ID_FILE_SAVE_AS}),
              keys->end());

    auto menu = ReadMenu(*viewer->Find(ResourceType::Menu, IDR_FOLDER_CONTEXT_MENU));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.at(0).items.size(), 10u);
    EXPECT_EQ(menu->items[0].items[9].id, ID_FOLDER_PROPERTIES);

    auto hint = viewer->Find(ResourceType::Html, IDR_HINT_HTML);
    ASSERT_TRUE(hint);
    // The closing bracket is part of the searched text, so a longer number that starts with the
    // same digits does not count. What follows the bracket is left open.
    for (const char* key : {"61235", "61222", "61227", "61228", "61230", "61231", "61232", "61233",
                            "61234"})
        EXPECT_NE(hint->find(std::string("<!-- $[") + key + "]"), std::string::npos) << key;
    EXPECT_NE(hint->find("<!-- $[END]-->"), std::string::npos);

    auto version = ReadVersionInfo(*viewer->Find(ResourceType::Version, VS_VERSION_INFO));
    ASSERT_TRUE(version);
    // Checks that a file version text exists under this block, not what it says, so a new version
    // number does not break the test.
    EXPECT_TRUE(QueryVersionText(*version, "\\StringFileInfo\\040904E4\\FileVersion"));
}

}  // namespace
}  // namespace kovanta
