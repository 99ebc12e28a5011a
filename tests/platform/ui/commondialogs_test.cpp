// The font and colour dialogs, driven through their widgets while they run modally.
#include <gtest/gtest.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFontDialog>

#include <cstring>
#include <functional>

#include "platform/gdi/fontface.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/messagebox.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

// Runs the font and colour dialogs through whole modal sessions. Each test hands WhenModal a
// callback, then calls DoModal; the callback works the Qt widgets inside the open dialog and ends
// it with accept or reject. The callback has to be registered first, because DoModal does not
// return until the dialog closes. What a callback reads goes into locals captured by reference and
// is mostly checked afterwards. Tahoma supplies the starting font; a negative height asks for a
// character height in pixels.
LOGFONT Tahoma(LONG height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "Tahoma");
    return lf;
}

TEST(FontDialog, ChoiceOfFaceSizeStyleAndColour) {
    NotifyParent parent;
    const LOGFONT initial = Tahoma(-16);
    CFontDialog dialog(&initial, CF_EFFECTS | CF_SCREENFONTS, nullptr, &parent);
    dialog.m_cf.rgbColors = RGB(0, 0, 128);
    bool parentDisabled = false;
    QFont shown;
    int shownColour = -1;
    WhenModal([&](QDialog* d) {
        parentDisabled = !parent.IsWindowEnabled();
        auto* fonts = d->findChild<QFontDialog*>("fonts");
        auto* colours = d->findChild<QComboBox*>("colour");
        ASSERT_NE(fonts, nullptr);
        ASSERT_NE(colours, nullptr);
        // Read before anything is changed, so these hold what the dialog opened with and not what
        // the callback picks.
        shown = fonts->currentFont();
        shownColour = colours->currentIndex();
        QFont serif(QString::fromStdString(MapFaceName("Times New Roman")));
        serif.setPointSize(15);
        serif.setBold(true);
        serif.setUnderline(true);
        fonts->setCurrentFont(serif);
        colours->setCurrentIndex(9);  // red
        d->accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The dialog opened on the initial font (Tahoma maps to DejaVu Sans, 16 px = 12 pt) and
    // colour.
    EXPECT_EQ(shown.family().toStdString(), MapFaceName("Tahoma"));
    EXPECT_EQ(shown.pointSize(), 12);
    EXPECT_EQ(shownColour, 4);  // navy
    EXPECT_TRUE(parentDisabled);
    // The parent is disabled only while the dialog is up; left disabled, it would take no more
    // input.
    EXPECT_TRUE(parent.IsWindowEnabled());

    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    EXPECT_EQ(dialog.GetFaceName().StdString(), MapFaceName("Times New Roman"));
    // 15 * 96 / 72 = 20, negative because it is a character height.
    EXPECT_EQ(chosen.lfHeight, -20);  // 15 pt at 96 dpi
    // In tenths of a point.
    EXPECT_EQ(dialog.GetSize(), 150);
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_TRUE(dialog.IsUnderline());
    EXPECT_FALSE(dialog.IsItalic());
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
}

TEST(FontDialog, KeepsASystemFaceNameAndCancelChangesNothing) {
    const LOGFONT initial = Tahoma(-13);
    CFontDialog keep(&initial);
    WhenModal([](QDialog* d) { d->accept(); });
    ASSERT_EQ(keep.DoModal(), IDOK);
    // Accepting without a change must give back the name that went in, not the mapped face that
    // stands in for it.
    EXPECT_STREQ(keep.m_lf.lfFaceName, "Tahoma");

    CFontDialog cancel(&initial);
    cancel.m_cf.rgbColors = RGB(1, 2, 3);
    WhenModal([](QDialog* d) {
        // A real change before the reject, so that keeping RGB(1, 2, 3) proves the choice was
        // dropped.
        d->findChild<QComboBox*>("colour")->setCurrentIndex(3);
        d->reject();
    });
    EXPECT_EQ(cancel.DoModal(), IDCANCEL);
    EXPECT_EQ(cancel.m_lf.lfHeight, -13);
    EXPECT_EQ(cancel.GetColor(), RGB(1, 2, 3));

    // Without CF_EFFECTS there is no colour to choose.
    CFontDialog plain(&initial, CF_SCREENFONTS);
    // Starts as true, so the test also fails if the callback never runs.
    bool hasColour = true;
    WhenModal([&](QDialog* d) {
        hasColour = d->findChild<QComboBox*>("colour") != nullptr;
        d->accept();
    });
    plain.DoModal();
    EXPECT_FALSE(hasColour);
}

TEST(ColorDialog, ChosenColourAndCustomColours) {
    NotifyParent parent;
    COLORREF custom[16] = {};
    custom[0] = RGB(10, 20, 30);
    CColorDialog dialog(RGB(0, 128, 255), CC_FULLOPEN, &parent);
    // The dialog works on the caller's array: slot 0 is loaded into Qt's custom colours, and slot
    // 1, set while the dialog runs, is written back.
    dialog.m_cc.lpCustColors = custom;
    QColor shown;
    WhenModal([&](QDialog* d) {
        auto* colours = qobject_cast<QColorDialog*>(d);
        ASSERT_NE(colours, nullptr);
        shown = colours->currentColor();
        EXPECT_EQ(QColorDialog::customColor(0), QColor(10, 20, 30));
        QColorDialog::setCustomColor(1, QColor(1, 2, 3));
        colours->setCurrentColor(QColor(200, 100, 50));
        colours->accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QColor(0, 128, 255));
    EXPECT_EQ(dialog.GetColor(), RGB(200, 100, 50));
    EXPECT_EQ(custom[1], RGB(1, 2, 3));

    CColorDialog cancelled(RGB(5, 5, 5));
    WhenModal([](QDialog* d) { d->reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(5, 5, 5));
}

}  // namespace
}  // namespace kovanta::test
