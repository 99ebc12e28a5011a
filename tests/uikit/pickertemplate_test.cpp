// The colour and font pickers placed by a dialog template: the dialog subclasses the
// template's controls, and each picker builds its parts and fills its list there, takes its
// height and works from real clicks as one made in code does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/static.h"
#include "tests/support/pump.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/colorcombobox.h"
#include "uikit/fontcombobox.h"
#include "uikit/kitnotify.h"

namespace {

using kovanta::test::ClickAt;

enum : UINT { kColour = 201, kFace, kStyle, kSize };

class PickerDialog : public CDialog {
public:
    CColorComboBox colour;
    CFontComboBox face;
    CFontStyleComboBox style;
    CFontSizeComboBox size;
    std::vector<WPARAM> selChanges;  // the ids of the pickers that told the dialog

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        subclassed = colour.SubclassDlgItem(kColour, this) && face.SubclassDlgItem(kFace, this) &&
                     style.SubclassDlgItem(kStyle, this) && size.SubclassDlgItem(kSize, this);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CustomSelChangeMessage()) selChanges.push_back(wParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    bool subclassed = false;
};

kovanta::DialogTemplate PickerTemplate() {
    kovanta::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 200;
    t.cy = 120;
    t.caption = "Pickers";
    for (UINT id = kColour; id <= kSize; ++id) {
        kovanta::DialogControl c;
        // A notifying static: it leaves painting and clicks to the picker over it.
        c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY;
        c.x = 10;
        c.y = std::int16_t(10 + (id - kColour) * 20);
        c.cx = 100;
        c.cy = 12;
        c.id = std::uint16_t(id);
        c.className = "Static";
        t.controls.push_back(c);
    }
    return t;
}

TEST(PickersInADialogTemplate, BuildFillAndWorkFromRealClicks) {
    ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
    PickerDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(PickerTemplate()));
    ASSERT_TRUE(dialog.subclassed);
    kovanta::test::PumpPending();
    // Filled as they were subclassed: the face and style pickers chose their first item and
    // told the dialog, as pickers made in code tell their parent.
    EXPECT_EQ(dialog.selChanges, (std::vector<WPARAM>{kFace, kStyle}));
    dialog.selChanges.clear();

    // The colour picker: its face, its sixteen colours; a click opens it, a click chooses.
    CRect rect;
    dialog.colour.GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), kovanta::kComboHeight);
    ASSERT_NE(dialog.colour.GetFace().m_hWnd, nullptr);
    CColorListBox& colours = *dialog.colour.GetListBoxCustom()->GetListBox();
    EXPECT_EQ(colours.GetCount(), 16);
    ClickAt(dialog.colour.m_hWnd, rect.Width() - 8, 9);
    ASSERT_TRUE(dialog.colour.IsDroppedDown());
    RECT item{};
    colours.GetItemRect(colours.GetTopIndex() + 1, &item);
    ClickAt(colours.m_hWnd, 10, item.top + 2);
    EXPECT_FALSE(dialog.colour.IsDroppedDown());
    EXPECT_EQ(dialog.colour.GetFace().GetColorIndex(), 1);
    EXPECT_EQ(dialog.selChanges, std::vector<WPARAM>{kColour});

    // The font pickers, each filled once as a picker made in code is.
    struct Case {
        const char* name;
        CComboBox2Custom* picker;
        UINT id;
        std::function<bool(int count)> countFits;
        bool firstShown;  // after filling: the first item, else nothing
    };
    const Case cases[] = {
        {"faces", &dialog.face, kFace, [](int n) { return n > 3; }, true},
        {"styles", &dialog.style, kStyle, [](int n) { return n == 4; }, true},
        {"sizes", &dialog.size, kSize,
         [](int n) { return n == int(kovanta::FontPickerSizes().size()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.selChanges.clear();
        c.picker->GetWindowRect(&rect);
        EXPECT_EQ(rect.Height(), kovanta::kComboHeight);
        EXPECT_TRUE(c.countFits(c.picker->GetCount()));
        CString first, shown;
        c.picker->GetLBText(0, first);
        c.picker->GetText(shown);
        EXPECT_EQ(std::string(shown.GetString()), c.firstShown ? first.GetString() : "");
        ClickAt(c.picker->m_hWnd, rect.Width() - 8, 9);
        ASSERT_TRUE(c.picker->IsDroppedDown());
        CAdvListBox& list = *c.picker->GetListBoxCustom()->GetListBox();
        list.GetItemRect(1, &item);
        ClickAt(list.m_hWnd, 10, item.top + 2);
        EXPECT_FALSE(c.picker->IsDroppedDown());
        EXPECT_EQ(c.picker->GetCurSel(), 1);
        CString chosen;
        c.picker->GetLBText(1, chosen);
        c.picker->GetText(shown);
        EXPECT_EQ(std::string(shown.GetString()), std::string(chosen.GetString()));
        EXPECT_EQ(dialog.selChanges, std::vector<WPARAM>{c.id});
    }
    dialog.DestroyWindow();
}

}  // namespace
