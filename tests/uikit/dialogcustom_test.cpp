// The skinned dialogs as real modal windows: the close button, the open flag, the creation guard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/messagebox.h"
#include "tests/uikit/uikittest.h"
#include "uikit/dialogcustom.h"

namespace {

using kovanta::test::LoadBuiltSkin;

constexpr UINT kSkinnedTemplate = 9100;

class TestDialog : public CDialogCustom {
public:
    explicit TestDialog(CWnd* parent = nullptr, UINT templateId = kSkinnedTemplate)
        : CDialogCustom(templateId, parent) {}
    BOOL OnInitDialog() override {
        initResult = CDialogCustom::OnInitDialog();
        flagAtInit = g_bDialogCustomOpen;
        if (onInit) onInit(*this);
        return initResult;
    }
    void SkipGuard() { m_bSkipGuard = TRUE; }

    std::function<void(TestDialog&)> onInit;
    BOOL initResult = FALSE;
    BYTE flagAtInit = FALSE;
};

// Posts a click on the dialog's close button.
void ClickClose(TestDialog& d) {
    ASSERT_NE(d.GetCloseButton().GetSafeHwnd(), nullptr);
    ::PostMessage(d.GetCloseButton().GetSafeHwnd(), BM_CLICK, 0, 0);
}

TEST(DialogCustom, CloseButtonEndsTheModalRunWithCancel) {
    ASSERT_TRUE(LoadBuiltSkin());
    TestDialog dialog;
    CRect closeRect, window;
    dialog.onInit = [&](TestDialog& d) {
        d.GetWindowRect(&window);
        d.GetCloseButton().GetWindowRect(&closeRect);
        ClickClose(d);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.initResult);
    EXPECT_TRUE(dialog.IsPaintingEnabled());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // The 18 x 18 square two pixels inside the caption's right end.
    closeRect.OffsetRect(-window.left, -window.top);
    const CRect expected = CDialogSkin::CloseButtonRect(window.Width(), 20);
    EXPECT_TRUE(closeRect.EqualRect(&expected));
    EXPECT_EQ(closeRect.right, window.Width() - 3);
    EXPECT_EQ(closeRect.top, 3);
    EXPECT_FALSE(g_bDialogCustomOpen);
}

TEST(DialogCustom, CaptionStripDragsTheWindowAndTheBodyDoesNot) {
    ASSERT_TRUE(LoadBuiltSkin());
    TestDialog dialog;
    LRESULT inCaption = 0, below = 0;
    dialog.onInit = [&](TestDialog& d) {
        CRect window;
        d.GetWindowRect(&window);
        inCaption = d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 30, window.top + 10));
        below = d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 30, window.top + 40));
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(inCaption, HTCAPTION);
    EXPECT_NE(below, HTCAPTION);
}

// One flag, not a count: closing the upper of two open dialogs clears it.
TEST(DialogCustom, OpenFlagIsClearedByClosingEitherOfTwoDialogs) {
    ASSERT_TRUE(LoadBuiltSkin());
    g_bDialogCustomOpen = FALSE;
    TestDialog lower;
    TestDialog upper(&lower);
    BYTE flagInUpper = FALSE;
    BYTE flagAfterUpper = TRUE;
    INT_PTR upperResult = 0;
    upper.onInit = [&](TestDialog& d) {
        flagInUpper = g_bDialogCustomOpen;
        ClickClose(d);
    };
    lower.onInit = [&](TestDialog& d) {
        upperResult = upper.DoModal();
        flagAfterUpper = g_bDialogCustomOpen;
        ClickClose(d);
    };
    EXPECT_EQ(lower.DoModal(), IDCANCEL);
    EXPECT_EQ(upperResult, IDCANCEL);
    EXPECT_TRUE(lower.flagAtInit);
    EXPECT_TRUE(flagInUpper);
    EXPECT_FALSE(flagAfterUpper);
    EXPECT_FALSE(g_bDialogCustomOpen);
}

TEST(DialogCustom, ResourceGuardKeepsTheDialogClosedBelowFifteenPercent) {
    ASSERT_TRUE(LoadBuiltSkin());
    struct Case {
        const char* name;
        WORD free;
        bool skip;
        INT_PTR result;
        bool warned;
    };
    const Case cases[] = {
        {"14 %", 14, false, -1, true},
        {"15 %", 15, false, IDCANCEL, false},
        {"1 %, guard skipped", 1, true, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        kovanta::ui::SetMessageBoxHandler(
            [&](HWND, const std::string& text, const std::string&, UINT) {
                shown.push_back(text);
                return IDOK;
            });
        kovanta::SetDialogGuardProbes({[](UINT) { return TRUE; }, [&] { return c.free; }});
        TestDialog dialog;
        if (c.skip) dialog.SkipGuard();
        bool initialised = false;
        dialog.onInit = [&](TestDialog& d) {
            initialised = true;
            ClickClose(d);
        };
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(initialised, !c.warned);
        ASSERT_EQ(shown.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(shown[0].rfind("Not enough system resources.", 0), 0u);
        }
        EXPECT_FALSE(g_bDialogCustomOpen);
        kovanta::SetDialogGuardProbes({});
        kovanta::ui::SetMessageBoxHandler(nullptr);
    }
}

}  // namespace
