// The skinned dialogs as real modal windows: the close button, the open flag, the creation guard.
#include <gtest/gtest.h>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/dialogcustom.h"
#include "uikit/resizabledialogcustom.h"
#include "uikit/spinrepeat.h"

namespace {

using kovanta::test::DrawToImage;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::PixelAt;
using kovanta::test::RgbOf;

constexpr UINT kSkinnedTemplate = 9100;
constexpr UINT kResizableTemplate = 9101;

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


class TestResizable : public CResizableDialogCustom {
public:
    TestResizable() : CResizableDialogCustom(kResizableTemplate, nullptr) {}
    BOOL OnInitDialog() override {
        CResizableDialogCustom::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
    using CResizableDialogCustom::DrawSkin;
    std::function<void(TestResizable&)> onInit;
};

MINMAXINFO AskLimits(CWnd& wnd) {
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{1, 1};
    info.ptMaxTrackSize = POINT{5000, 4000};
    info.ptMaxPosition = POINT{-7, -9};
    wnd.SendMessage(WM_GETMINMAXINFO, 0, LPARAM(&info));
    return info;
}

TEST(ResizableDialogCustom, MinimumTrackingSizeIsThreeHundredUnlessRaised) {
    ASSERT_TRUE(LoadBuiltSkin());
    TestResizable dialog;
    MINMAXINFO initial{}, raised{};
    dialog.onInit = [&](TestResizable& d) {
        initial = AskLimits(d);
        d.SetMinTrackSize(CSize(378, 300));
        raised = AskLimits(d);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(initial.ptMinTrackSize.x, 300);
    EXPECT_EQ(initial.ptMinTrackSize.y, 300);
    // The limits not set stay as the system filled them.
    EXPECT_EQ(initial.ptMaxTrackSize.x, 5000);
    EXPECT_EQ(initial.ptMaxTrackSize.y, 4000);
    EXPECT_EQ(initial.ptMaxPosition.x, -7);
    EXPECT_EQ(raised.ptMinTrackSize.x, 378);
    EXPECT_EQ(raised.ptMinTrackSize.y, 300);
}

// A skinned dialog of either kind carries its caption as its window name, so that the window
// manager and task switchers list it by that: a caption given before it opens and one changed
// while it is open.
TEST(DialogCustom, TheCaptionIsTheWindowName) {
    ASSERT_TRUE(LoadBuiltSkin());
    std::vector<std::string> names;
    // Opens `dialog` captioned `first`, renames it `second` while it is open and ends it.
    auto run = [&names](auto& dialog, const char* first, const char* second) {
        auto name = [](CWnd& d) {
            return kovanta::ui::WindowWidget(d.m_hWnd)->windowTitle().toStdString();
        };
        dialog.SetCaption(first);
        dialog.onInit = [&names, name, second](auto& d) {
            names.push_back(name(d));
            d.SetCaption(second);
            names.push_back(name(d));
            d.EndDialog(IDOK);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
    };
    TestDialog skinned;
    run(skinned, "Print Warning", "Renamed");
    TestResizable resizable;
    run(resizable, "Text", "Other text");
    EXPECT_EQ(names, (std::vector<std::string>{"Print Warning", "Renamed", "Text", "Other text"}));
}

// A direct child's kit notification (a changed text, a click) must not end the dialog; only the
// close button's does, and its window goes with it.
TEST(ResizableDialogCustom, OnlyTheCloseButtonsKitNotificationEndsIt) {
    ASSERT_TRUE(LoadBuiltSkin());
    // A child's pair and the close button's 1111/3333 leave the dialog to end by IDOK.
    TestResizable kept;
    CButton child;
    kept.onInit = [&](TestResizable& d) {
        ASSERT_TRUE(child.Create("child", WS_CHILD | WS_VISIBLE, CRect(10, 40, 80, 60), &d,
                                 KIT_NOTIFY_ID));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, KIT_NOTIFY_SPIN),
                      LPARAM(child.m_hWnd));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, 3333),
                      LPARAM(d.GetCloseButton().GetSafeHwnd()));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, KIT_NOTIFY_SPIN), 0);
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    EXPECT_EQ(kept.DoModal(), IDOK);

    // The close button's own pair ends it with IDCANCEL and takes the button's window along.
    TestResizable closed;
    HWND closeButton = nullptr;
    bool paintEnabled = false;
    closed.onInit = [&](TestResizable& d) {
        paintEnabled = d.IsPaintingEnabled();
        closeButton = d.GetCloseButton().GetSafeHwnd();
        d.PostMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, KIT_NOTIFY_SPIN), LPARAM(closeButton));
    };
    EXPECT_EQ(closed.DoModal(), IDCANCEL);
    EXPECT_TRUE(paintEnabled);
    ASSERT_NE(closeButton, nullptr);
    EXPECT_FALSE(::IsWindow(closeButton));

    // A click on the close button ends it with IDCANCEL too.
    TestResizable clicked;
    clicked.onInit = [](TestResizable& d) {
        ::PostMessage(d.GetCloseButton().GetSafeHwnd(), BM_CLICK, 0, 0);
    };
    EXPECT_EQ(clicked.DoModal(), IDCANCEL);
}

// The picture laid out for the grown client area lands on the window with the ring at its edge:
// the caption starts right inside the ring and the body reaches it at the bottom.
TEST(ResizableDialogCustom, PictureSitsInsideTheFrameRing) {
    ASSERT_TRUE(LoadBuiltSkin());
    COLORREF body = 0, caption = 0, line = 0;
    DrawToImage(8, 8, [&](CDC* dc) {
        ASSERT_TRUE(kovanta::SkinElementColor(dc, "IDB_DIALOG_BACKGROUND", &body));
        ASSERT_TRUE(kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION", &caption));
        ASSERT_TRUE(kovanta::SkinElementColor(dc, "IDB_DIALOG_CAPTION_LINE", &line));
    });
    ASSERT_NE(line, body);
    ASSERT_NE(line, caption);
    TestResizable dialog;
    QImage picture;
    int W = 0, H = 0;
    dialog.onInit = [&](TestResizable& d) {
        CRect window;
        d.GetWindowRect(&window);
        W = window.Width();
        H = window.Height();
        picture = DrawToImage(W, H, [&](CDC* dc) { d.DrawSkin(dc); });
        d.EndDialog(IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_GT(W, 40);
    const QRgb frame = 0x0054E3;
    struct Case {
        const char* name;
        int x, y;
        QRgb color;
    };
    const Case cases[] = {
        {"ring top-left", 0, 0, frame},
        {"ring left", 1, H / 2, frame},
        {"ring right", W - 1, H / 2, frame},
        {"ring bottom", W / 2, H - 2, frame},
        {"caption inside the ring", 2, 2, RgbOf(caption)},
        {"caption line two pixels above the caption height", W / 2, 18, RgbOf(line)},
        {"body right under it", W / 2, 19, RgbOf(body)},
        {"body above the bottom ring", W / 2, H - 3, RgbOf(body)},
        {"body at the left ring", 2, H / 2, RgbOf(body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PixelAt(picture, c.x, c.y), c.color);
    }
}

}  // namespace
