// The dialogs for a program short of resources, run modally.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <functional>
#include <string>

#include "data/ids/toolkit.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/paintdc.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/dialogguard.h"
#include "uikit/resourcedialogs.h"

namespace {

using kovanta::test::LoadBuiltSkin;

// Posted by the probe to its own dialog, so it is handled only when messages are pumped, after
// OnInitDialog has returned.
constexpr UINT kShownProbe = WM_APP + 9;

// Lets a test act at two points inside DoModal, which does not return until the dialog ends. The
// hooks must be set before DoModal, and one of them has to bring about the end, by a posted click
// or command or by EndDialog.
template <class Base>
class Probe : public Base {
public:
    using Base::Base;
    // The base runs first, so that onInit finds the controls made. The probe message is posted,
    // since a sent one would run onShown at once, before the modal loop.
    BOOL OnInitDialog() override {
        const BOOL result = Base::OnInitDialog();
        if (onInit) onInit(*this);
        if (onShown) this->PostMessage(kShownProbe);
        return result;
    }
    // The probe message stops here and does not reach the base. onShown needs no check for being
    // set, because OnInitDialog posts the message only when it is.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kShownProbe) return Base::WindowProc(message, wParam, lParam);
        onShown(*this);
        return 0;
    }
    std::function<void(Probe&)> onInit;
    // Runs once the modal loop shows the dialog.
    std::function<void(Probe&)> onShown;
};

std::string TextOf(const CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text.GetString();
}

// Even with graphics resources nearly gone the exit dialog opens, and each way out answers.
TEST(NoMemExitDlg, OpensAtOnePercentAndAnswersByTheWayOut) {
    ASSERT_TRUE(LoadBuiltSkin());
    // Set once for all the cases; the call with an empty set after the loop takes these probes
    // away, so that later tests do not run under them.
    kovanta::SetDialogGuardProbes({[](UINT) { return FALSE; }, [] { return WORD(1); }});
    struct Case {
        const char* name;
        int control;
        INT_PTR result;
    };
    // Win32 numbers IDCANCEL as 2, so the discard button and the close button end the dialog with
    // the same value; only the save button's result differs.
    const Case cases[] = {
        {"save", IDC_NOMEM_SAVE_AND_EXIT, 1},
        {"discard", IDC_NOMEM_DISCARD_AND_EXIT, 2},
        {"close button", CDialogCustom::kCloseButtonId, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe<CNoMemExitDlg> dialog(nullptr);
        std::string caption, save, discard, message;
        kovanta::FaceMargins saveMargins, discardMargins;
        // Texts and margins are copied out while the dialog's windows exist, and checked after
        // DoModal has returned. The click is posted, so it waits for the modal loop instead of
        // ending the dialog during its own set-up.
        dialog.onInit = [&](Probe<CNoMemExitDlg>& d) {
            caption = d.GetCaption().GetString();
            save = TextOf(d.GetSaveButton());
            discard = TextOf(d.GetDiscardButton());
            saveMargins = d.GetSaveButton().GetMargins();
            discardMargins = d.GetDiscardButton().GetMargins();
            message = TextOf(d.GetMessageStatic());
            CWnd* button = c.control == int(CDialogCustom::kCloseButtonId)
                               ? &d.GetCloseButton()
                               : d.GetDlgItem(c.control);
            ASSERT_NE(button, nullptr);
            ::PostMessage(button->m_hWnd, BM_CLICK, 0, 0);
        };
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(caption, "Error");
        EXPECT_EQ(save, "Save Changes and Exit");
        EXPECT_EQ(discard, "Discard Changes and Exit");
        // Both faces keep 15 rows at the top, 6 at the bottom, 15 columns left and 8 right.
        for (const kovanta::FaceMargins& m : {saveMargins, discardMargins}) {
            EXPECT_EQ(m.top, 15);
            EXPECT_EQ(m.bottom, 6);
            EXPECT_EQ(m.left, 15);
            EXPECT_EQ(m.right, 8);
        }
        // A search from the end limited to position 0 gives 0 only if the text begins with these
        // words, so the rest of the message is left open.
        EXPECT_EQ(message.rfind("Not enough memory is available", 0), 0u);
    }
    kovanta::SetDialogGuardProbes({});
}

// The message stands on the skinned body: black text drawn transparently on the body's own
// colour, so its static shows the body around the letters, not a white box.
TEST(NoMemExitDlg, MessageStandsOnTheSkinnedBody) {
    ASSERT_TRUE(LoadBuiltSkin());
    Probe<CNoMemExitDlg> dialog(nullptr);
    // Neither start value is an expected one (TRANSPARENT is 1, black is 0), so the checks below
    // fail if onInit does not run.
    int mode = 0;
    COLORREF text = 1;
    QImage shown;
    CRect message;
    dialog.onInit = [&](Probe<CNoMemExitDlg>& d) {
        CClientDC dc(&d);
        // The DC starts with the opposite mode and an odd colour, so both expected values must
        // come from the dialog's answer to WM_CTLCOLORSTATIC.
        dc.SetBkMode(OPAQUE);
        dc.SetTextColor(0x123456);
        d.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(d.GetMessageStatic().m_hWnd));
        mode = dc.GetBkMode();
        text = ::GetTextColor(dc.m_hDC);
    };
    dialog.onShown = [&](Probe<CNoMemExitDlg>& d) {
        shown = kovanta::test::ShownImageAfterPainting(d.m_hWnd);
        CRect window;
        d.GetWindowRect(&window);
        d.GetMessageStatic().GetWindowRect(&message);
        // From screen to window coordinates, to match the image: a static at (120, 90) in a window
        // at (100, 50) is looked up at (20, 40).
        message.OffsetRect(-window.left, -window.top);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(mode, TRANSPARENT);
    EXPECT_EQ(text, 0x000000u);
    ASSERT_FALSE(shown.isNull());
    ASSERT_FALSE(message.IsRectEmpty());
    // The body just left of the static, and what the static shows.
    const QRgb body = kovanta::test::PixelAt(shown, message.left - 3, message.top + 2);
    // On a white body a white box behind the letters could not be told from the body, and the
    // count below would prove nothing.
    ASSERT_NE(body, 0xFFFFFFu);
    int bodyPixels = 0, ink = 0, other = 0;
    for (int y = message.top; y < message.bottom; ++y) {
        for (int x = message.left; x < message.right; ++x) {
            const QRgb c = kovanta::test::PixelAt(shown, x, y);
            // Pixels of other shades, such as the smoothed edges of letters, fall in none of the
            // three counts.
            if (c == body) {
                ++bodyPixels;
            } else if (qGray(c) < 96) {
                ++ink;
            } else if (c == 0xFFFFFFu) {
                ++other;
            }
        }
    }
    EXPECT_EQ(other, 0) << "white pixels behind the message";
    EXPECT_GT(ink, 0);
    // The body must fill over half of the static: of 200 by 40 pixels, more than 4000.
    EXPECT_GT(bodyPixels, message.Width() * message.Height() / 2);
}

TEST(LackGDIResDlg, TitleIsTheGivenTextOrTheApplicationsTitle) {
    struct Case {
        const char* title;
        std::string shown;
    };
    // A null title falls back to the application's title; a given one is shown as it is.
    const Case cases[] = {
        {nullptr, "Test Program"},
        {"Pictures", "Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Probe<CLackGDIResDlg> dialog(c.title);
        std::string title, warning;
        dialog.onInit = [&](Probe<CLackGDIResDlg>& d) {
            title = TextOf(d);
            CString text;
            d.GetDlgItemText(IDC_LACK_GDI_RES_TEXT, text);
            warning = text.GetString();
            // The same command an OK button sends when clicked, posted so that the modal loop
            // handles it after OnInitDialog.
            d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(title, c.shown);
        EXPECT_EQ(warning.rfind("Not enough system resources.", 0), 0u);
    }
}

}  // namespace
