// The About box with a branding folder of the test's own: its texts, colours and layout, the
// pictures' sizes from their headers, the site button, and the box without branding.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtGui/QImage>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "data/ids/toolkit.h"
#include "platform/ui/messagebox.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/paintdc.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/uikit/uikittest.h"
#include "uikit/aboutdlg.h"

namespace {

using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

// Posted by OnInitDialog and caught in WindowProc. A posted message waits in the queue until the
// modal loop fetches it, which is what delays onShown until after initialisation.
constexpr UINT kShownProbe = WM_APP + 11;
// Built once and shared, because the picture has two uses that must agree: its bytes become
// back.bmp, and its At() gives the pixel expected on screen.
const kovanta::test::ImageFixture& BackgroundPicture() {
    static const kovanta::test::ImageFixture picture = kovanta::test::MakeBmp({.width = 800, .height = 600});
    return picture;
}

std::string Branding(const std::string& url) {
    return "[Common]\nBackgroundPicture=back.bmp\nLogoPicture=logo.bmp\nURL=" + url +
           "\nVisitStaticColor=10,20,30\nDetailsStaticColor=40,50,60\n"
           "VersionStaticColor=70,80,90\nCopyrightStaticColor=300,0,0\n"
           "[English]\nVisitStatic=Visit us\nVisitButton=Our site\nDetailsStatic=Details\n"
           "VersionStatic=Version 1.0\nCopyrightStatic=(c) Us\nOKButton=Fine\n";
}

// The names written here must match BackgroundPicture and LogoPicture in Branding(), and the
// branding itself must be called about.oem, the name the dialog looks for in the folder it is
// given.
std::string BrandingFolder(const std::string& url) {
    const std::string folder = ScratchPath("branding");
    WriteFileBytes(folder + "/about.oem", Branding(url));
    WriteFileBytes(folder + "/back.bmp", BackgroundPicture().bytes);
    WriteFileBytes(folder + "/logo.bmp",
                   kovanta::test::MakeBmp({.width = 60, .height = 30, .topDown = true}).bytes);
    return folder;
}

// The About box with hooks: `onInit` after its own initialisation, `onShown` once the modal
// loop shows it.
class AboutProbe : public CAboutDlg {
public:
    using CAboutDlg::CAboutDlg;
    BOOL OnInitDialog() override {
        // The base class goes first, so the controls already hold their branded texts and
        // positions when onInit reads them.
        const BOOL result = CAboutDlg::OnInitDialog();
        if (onInit) onInit(*this);
        // Without an onShown hook nothing is posted, so WindowProc does not call an empty
        // std::function, which would throw.
        if (onShown) PostMessage(kShownProbe);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kShownProbe) return CAboutDlg::WindowProc(message, wParam, lParam);
        onShown(*this);
        return 0;
    }
    // Where a control lies in the dialog window.
    CRect Place(int id) {
        // Both rectangles come back in screen coordinates. Subtracting the window's corner makes
        // the result independent of where the dialog was placed, and measures from the outer
        // window corner rather than the client area. The id must belong to a control of the
        // dialog, since the pointer is used directly.
        CRect window, control;
        GetWindowRect(&window);
        GetDlgItem(id)->GetWindowRect(&control);
        control.OffsetRect(-window.left, -window.top);
        return control;
    }
    std::function<void(AboutProbe&)> onInit, onShown;
};

TEST(AboutDlg, ShowsTheBrandingLaidOut) {
    ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
    AboutProbe dialog(nullptr, BrandingFolder("https://example.org/").c_str());
    std::map<int, std::string> texts;
    CRect window, background, logo, site;
    CString caption;
    // Everything is copied into locals here, while the window and its controls exist; the
    // expectations run after DoModal has returned.
    dialog.onInit = [&](AboutProbe& d) {
        for (int id : {IDC_ABOUT_INVITATION, IDC_ABOUT_DETAILS, IDC_ABOUT_NAME, IDC_ABOUT_VERSION,
                       IDC_ABOUT_COPYRIGHT, IDC_ABOUT_SITE, IDOK}) {
            CString text;
            d.GetDlgItemText(id, text);
            texts[id] = text.StdString();
        }
        d.GetWindowRect(&window);
        background = d.Place(IDC_ABOUT_BACKGROUND);
        logo = d.Place(IDC_ABOUT_LOGO);
        site = d.Place(IDC_ABOUT_SITE);
        caption = d.GetCaption();
        // Ending the dialog during initialisation makes DoModal return this code. IDCANCEL sets it
        // apart from the IDOK that the box returns when its branding is missing.
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "About Kovanta");
    EXPECT_EQ(texts[IDC_ABOUT_INVITATION], "Visit us");
    EXPECT_EQ(texts[IDC_ABOUT_DETAILS], "Details");
    // Branding() has no entry for this text, so the program's name has to come from elsewhere.
    EXPECT_EQ(texts[IDC_ABOUT_NAME], "Test Program");
    // The test program has no version resource: "1.0" stands for 1.0.0 and a line feed.
    EXPECT_EQ(texts[IDC_ABOUT_VERSION], "Version 1.0.0\n");
    EXPECT_EQ(texts[IDC_ABOUT_COPYRIGHT], "(c) Us");
    EXPECT_EQ(texts[IDC_ABOUT_SITE], "Our site");
    EXPECT_EQ(texts[IDOK], "Fine");
    // The size follows from the picture: 2 + 530 + 2 = 534 across and 23 + 392 + 2 = 417 down, so
    // a border of 2 remains at the right and the bottom.
    EXPECT_EQ(window.Size(), CSize(534, 417));
    // An 800 x 600 picture is shown in 530 x 392; a top-down logo of 60 x 30 at its own size.
    EXPECT_EQ(background, CRect(2, 23, 2 + 530, 23 + 392));
    // A top-down bitmap stores its height as a negative number, yet the control must be 30 high,
    // from 374 to 404.
    EXPECT_EQ(logo, CRect(15, 374, 15 + 60, 374 + 30));
    EXPECT_EQ(site, CRect(30, 263, 30 + 192, 263 + 26));
}

// Each text takes its colour from the branding (an impossible colour is black, the program's
// name the window text colour) and shows the picture around its letters.
TEST(AboutDlg, TextsStandInTheirColoursOnThePicture) {
    ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
    AboutProbe dialog(nullptr, BrandingFolder("https://example.org/").c_str());
    std::map<int, COLORREF> colours;
    QImage shown;
    CRect invitation;
    dialog.onInit = [&](AboutProbe& d) {
        CClientDC dc(&d);
        for (int id : {IDC_ABOUT_INVITATION, IDC_ABOUT_DETAILS, IDC_ABOUT_NAME, IDC_ABOUT_VERSION,
                       IDC_ABOUT_COPYRIGHT}) {
            // Both values are reset before each control, so an answer cannot be left over from the
            // previous one. A handler that does nothing leaves the marker colour 0x123456 in
            // place.
            dc.SetTextColor(0x123456);
            dc.SetBkMode(OPAQUE);
            // This is the request a static control makes of its parent before it paints: the
            // device context in wParam and the control's window in lParam. The parent answers by
            // changing the context, which is read back next.
            d.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(d.GetDlgItem(id)->m_hWnd));
            // A colour counts only if the background mode was also switched to TRANSPARENT;
            // otherwise the marker is recorded and matches none of the branded colours. Opaque
            // text would cover the picture around the letters.
            colours[id] = dc.GetBkMode() == TRANSPARENT ? ::GetTextColor(dc.m_hDC) : 0x123456;
        }
    };
    // The pixels are taken here and not in onInit, because the window must be up in the modal loop
    // before its painted image means anything.
    dialog.onShown = [&](AboutProbe& d) {
        shown = kovanta::test::ShownImageAfterPainting(d.m_hWnd);
        invitation = d.Place(IDC_ABOUT_INVITATION);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(colours[IDC_ABOUT_INVITATION], RGB(10, 20, 30));
    EXPECT_EQ(colours[IDC_ABOUT_DETAILS], RGB(40, 50, 60));
    EXPECT_EQ(colours[IDC_ABOUT_VERSION], RGB(70, 80, 90));
    EXPECT_EQ(colours[IDC_ABOUT_COPYRIGHT], 0u);
    EXPECT_EQ(colours[IDC_ABOUT_NAME], ::GetSysColor(COLOR_WINDOWTEXT));
    // Stops the test before a pixel is read from an image that could not be captured.
    ASSERT_FALSE(shown.isNull());
    // The far right of the invitation's line holds no letters: it shows the picture there, which
    // starts at (2, 23) unscaled.
    const int x = invitation.right - 2, y = invitation.top + 1;
    // Window coordinates become picture coordinates by taking off the picture's corner: window
    // pixel (100, 50) is compared with picture pixel (98, 27).
    EXPECT_EQ(kovanta::test::PixelAt(shown, x, y),
              kovanta::test::RgbOf(BackgroundPicture().At(x - 2, y - 23)));
}

// No hook ends this dialog, so the IDOK from DoModal comes from the box closing itself after the
// message.
TEST(AboutDlg, WithoutBrandingItSaysSoAndCloses) {
    std::string said;
    // The replacement records the text and answers at once, so no real message box waits for a
    // user.
    const auto previous = kovanta::ui::SetMessageBoxHandler(
        [&](HWND, const std::string& text, const std::string&, UINT) {
            said = text;
            return IDOK;
        });
    const std::string folder = ScratchPath("no-branding");
    AboutProbe dialog(nullptr, folder.c_str());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(said, "Cannot find " + folder + "/about.oem.");
    // The handler refers to the local `said`, so it must be taken out before the test returns.
    kovanta::ui::SetMessageBoxHandler(previous);
}

// The site button opens web addresses with the desktop's opener and nothing else.
TEST(AboutDlg, SiteButtonOpensOnlyWebAddresses) {
    ASSERT_TRUE(kovanta::test::LoadBuiltSkin());
    const std::string bin = ScratchPath("bin"), log = bin + "/opened";
    WriteFileBytes(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + log + ".tmp\"\nmv \"" +
                                          log + ".tmp\" \"" + log + "\"\n");
    // The script must be executable, or a search of PATH will not run it.
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    std::string said;
    const auto previous = kovanta::ui::SetMessageBoxHandler(
        [&](HWND, const std::string& text, const std::string&, UINT) {
            said = text;
            return IDOK;
        });
    // `opened` is the address the opener should receive and `message` the text of the message box.
    // An empty string means that none is expected.
    struct Case {
        const char* url;
        const char* opened;
        const char* message;
    };
    const Case cases[] = {
        {"https://example.org/about", "https://example.org/about", ""},
        {"file:///etc/passwd", "", "Failed to open file:///etc/passwd."},
        {"/usr/bin/xterm", "", "Failed to open /usr/bin/xterm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, or a message from an earlier address would be compared again.
        said.clear();
        AboutProbe dialog(nullptr, BrandingFolder(c.url).c_str());
        dialog.onInit = [](AboutProbe& d) {
            // SendMessage returns only once the click has been handled, so the box is not closed
            // before the button has acted.
            d.GetSiteButton().SendMessage(BM_CLICK);
            d.EndDialog(IDOK);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(said, c.message);
        std::string opened;
        // The opener is a separate process and may finish after DoModal. The log is polled every
        // 10 ms, at most 300 times, about three seconds, and the wait ends as soon as an address
        // is read.
        for (int i = 0; i < 300 && *c.opened && opened.empty(); ++i) {
            opened = kovanta::test::ReadFileBytes(log);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(opened, c.opened);
        ::unlink(log.c_str());
    }
    kovanta::ui::SetMessageBoxHandler(previous);
}

}  // namespace
