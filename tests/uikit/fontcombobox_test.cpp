// The font pickers: the face list filled once and sorted, the chosen face's LOGFONT, the four
// styles, the sizes and the size that matches a pixel height.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/pump.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/fontcombobox.h"
#include "uikit/kitnotify.h"

namespace {

using kovanta::test::LoadBuiltSkin;
using kovanta::test::RecorderWnd;

// Runs the three font pickers as real child windows of a recording parent, under the built skin.
// Each test creates its pickers through Make, then reads them back as plain strings: Text gives
// the shown choice and Items the whole list in order. The parent's log of received messages tells
// whether a call notified it.
class FontPickerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBuiltSkin());
        ASSERT_TRUE(parent_.Make(400, 300));
    }
    // Returns void because ASSERT_TRUE leaves a failing function with a plain return.
    template <class Picker>
    void Make(Picker& picker, UINT id) {
        ASSERT_TRUE(picker.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 160, 29),
                                  &parent_, id));
    }
    static std::string Text(const CComboBox2Custom& combo) {
        CString text;
        combo.GetText(text);
        return text.GetString();
    }
    static std::vector<std::string> Items(const CComboBox2Custom& combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            items.push_back(text.GetString());
        }
        return items;
    }

    RecorderWnd parent_{{WM_USER + 100}};
};

TEST_F(FontPickerTest, FacesSortedOnceWithTheirFonts) {
    CFontComboBox faces;
    Make(faces, 1);
    const std::vector<std::string> items = Items(faces);
    ASSERT_GT(items.size(), 3u);
    // The strict comparison rejects duplicates as well as wrong order; it goes by character code,
    // so capitals sort before small letters.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_LT(items[i - 1], items[i]);
    // Filled at creation with the first face selected, and the parent told.
    EXPECT_EQ(faces.GetCurSel(), 0);
    EXPECT_EQ(Text(faces), items[0]);
    EXPECT_EQ(parent_.received.size(), 1u);
    // A second fill adds nothing.
    EXPECT_TRUE(faces.FillFaces());
    EXPECT_EQ(Items(faces), items);

    EXPECT_GE(faces.SelectFace("Times New Roman"), 0);
    EXPECT_EQ(Text(faces), "Times New Roman");
    LOGFONT font{};
    EXPECT_TRUE(faces.GetSelectedFont(&font));
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    // DEFAULT_CHARSET is 1, so the zeroed struct cannot pass this by accident.
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_FALSE(faces.GetSelectedFont(nullptr));
    // A face that is not listed leaves the first.
    faces.SelectFace("No Such Face");
    EXPECT_EQ(Text(faces), items[0]);
}

TEST_F(FontPickerTest, WithNothingChosenTheLogFontStaysAsItWas) {
    CFontComboBox faces;
    Make(faces, 1);
    // Emptying the edit child leaves the picker with no face name to look up.
    faces.GetDlgItem(CComboBox2Custom::kEditId)->SetWindowText("");
    LOGFONT font{};
    // The height and name are markers: the call still returns TRUE, yet must overwrite neither.
    font.lfHeight = -42;
    std::strcpy(font.lfFaceName, "Kept");
    EXPECT_TRUE(faces.GetSelectedFont(&font));
    EXPECT_EQ(font.lfHeight, -42);
    EXPECT_STREQ(font.lfFaceName, "Kept");
}

TEST_F(FontPickerTest, StylesAndSizes) {
    CFontStyleComboBox styles;
    Make(styles, 2);
    EXPECT_EQ(Items(styles), (std::vector<std::string>{"Regular", "Italic", "Bold", "Bold Italic"}));
    EXPECT_EQ(Text(styles), "Regular");

    CFontSizeComboBox sizes;
    Make(sizes, 3);
    const std::vector<std::string> expected{"8",  "9",  "10", "11", "12", "14", "16", "18",
                                            "20", "22", "24", "26", "28", "36", "48", "72"};
    EXPECT_EQ(Items(sizes), expected);
    EXPECT_EQ(Text(sizes), "");  // nothing selected
    // Drops whatever creation sent, so the emptiness check after the loop covers the SelectHeight
    // calls alone.
    parent_.received.clear();
    struct Case {
        int height;
        const char* size;
    } cases[] = {{16, "12"}, {14, "8"}, {96, "72"}, {11, "8"}, {13, "10"}, {0, "8"}};
    for (const Case& c : cases) {
        sizes.SelectHeight(c.height);
        EXPECT_EQ(Text(sizes), c.size) << c.height;
    }
    EXPECT_TRUE(parent_.received.empty());
    // Filling again succeeds but must not append the 16 sizes a second time.
    EXPECT_TRUE(sizes.FillSizes());
    EXPECT_EQ(sizes.GetCount(), 16);
}

}  // namespace
