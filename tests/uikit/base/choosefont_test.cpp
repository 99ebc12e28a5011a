// CFontCustom::ChooseFont: the font dialog opens on the right font and colour, and only a
// confirmed choice changes the font. The dialog is answered through its widgets while it runs.
#include <gtest/gtest.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFontDialog>

#include <cstring>
#include <functional>

#include "platform/gdi/fontface.h"
#include "tests/support/whenmodal.h"
#include "uikit/base/fontcustom.h"

namespace {

using kovanta::test::WhenModal;

LOGFONT Face(const char* face, LONG height, LONG weight = 400) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, face);
    return lf;
}

struct Shown {
    std::string family;
    int pointSize = 0;
    bool bold = false;
    int colour = -1;
};

// Answers the dialog: notes what it shows, then picks 15 pt bold italic serif in red, and
// accepts or cancels.
void Answer(Shown& shown, bool accept) {
    WhenModal([&shown, accept](QDialog* d) {
        auto* fonts = d->findChild<QFontDialog*>("fonts");
        auto* colours = d->findChild<QComboBox*>("colour");
        ASSERT_NE(fonts, nullptr);
        ASSERT_NE(colours, nullptr);  // the colour comes with the effects
        shown = {fonts->currentFont().family().toStdString(), fonts->currentFont().pointSize(),
                 fonts->currentFont().bold(), colours->currentIndex()};
        QFont serif(QString::fromStdString(kovanta::MapFaceName("Times New Roman")));
        serif.setPointSize(15);
        serif.setBold(true);
        serif.setItalic(true);
        fonts->setCurrentFont(serif);
        colours->setCurrentIndex(9);  // red
        accept ? d->accept() : d->reject();
    });
}

struct ChooseCase {
    const char* name;
    bool fromOtherFont;  // open on another font than the own one
    bool accept;
};

class ChooseFontTest : public ::testing::TestWithParam<ChooseCase> {};

INSTANTIATE_TEST_SUITE_P(Answers, ChooseFontTest,
                         ::testing::Values(ChooseCase{"ownFontAccepted", false, true},
                                           ChooseCase{"otherFontAccepted", true, true},
                                           ChooseCase{"ownFontCancelled", false, false},
                                           ChooseCase{"otherFontCancelled", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ChooseFontTest, OpensOnTheFontAndColourAndTakesOnlyAConfirmedChoice) {
    const ChooseCase& c = GetParam();
    const LOGFONT own = Face("Tahoma", -16);              // 12 pt
    const LOGFONT other = Face("Courier New", -20, 700);  // 15 pt bold
    CFontCustom font(&own);
    font.SetFontColor(RGB(0, 0, 128));  // navy, the fifth colour of the dialog
    CFont init;
    ASSERT_TRUE(init.CreateFontIndirect(&other));
    const CString before = font.FormatFont();

    Shown shown;
    Answer(shown, c.accept);
    font.ChooseFont(c.fromOtherFont ? &init : nullptr);

    EXPECT_EQ(shown.family, kovanta::MapFaceName(c.fromOtherFont ? "Courier New" : "Tahoma"));
    EXPECT_EQ(shown.pointSize, c.fromOtherFont ? 15 : 12);
    if (c.fromOtherFont) {
        EXPECT_TRUE(shown.bold);
    }
    EXPECT_EQ(shown.colour, 4);  // the own colour, whichever font it opens on
    if (!c.accept) {
        EXPECT_EQ(font.FormatFont(), before);
        return;
    }
    EXPECT_EQ(std::string(font.GetFaceName()), kovanta::MapFaceName("Times New Roman"));
    EXPECT_EQ(font.GetHeight(), -20);
    EXPECT_TRUE(font.IsBold());
    EXPECT_NE(font.GetItalic(), 0);
    EXPECT_EQ(font.GetFontColor(), RGB(255, 0, 0));
    // The font object itself is made anew from the choice.
    LOGFONT made{};
    ASSERT_NE(font.GetLogFont(&made), 0);
    EXPECT_EQ(made.lfHeight, -20);
    EXPECT_STREQ(made.lfFaceName, font.GetFaceName());
}

}  // namespace
