// The information pane in the real frame: its hint page follows the tracker, its Exif page
// follows clicked files (read again only when the file changed); the clicked-file message; the
// image properties dialog; the Preferences dialog on the test's own settings store.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <functional>
#include <string>

#include "album/layoutlist.h"
#include "albumview/addpagedlg.h"
#include "browser/infodlgex.h"
#include "browser/infometadlg.h"
#include "browser/infopropdlg.h"
#include "browser/propdlg.h"
#include "data/ids/kovanta.h"
#include "platform/core/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "tests/support/exiffixture.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"
#include "tests/uikit/realinput.h"
#include "tests/viewer/frameapp.h"
#include "uikit/base/regsettings.h"
#include "uikit/base/skinmngr.h"
#include "uikit/msgboxcustom.h"
#include "uikit/scrollbarcustom.h"
#include "viewer/preferencesdlg.h"
#include "viewer/statuspanes.h"

namespace kovanta::viewer {
namespace {

using kovanta::test::ExifAscii;
using kovanta::test::ExifJpeg;
using kovanta::test::ExifLayout;
using kovanta::test::ExifOrder;
using kovanta::test::JpegFile;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

// A JPEG whose Exif holds the given maker and a fixed model. Makers of equal length give files of
// equal size, which the rereading test relies on.
std::string CameraJpeg(const char* make) {
    ExifLayout layout;
    layout.main.fields = {ExifAscii(0x010F, make), ExifAscii(0x0110, "Model 7")};
    return ExifJpeg(layout, ExifOrder::Intel);
}

// A missing page gives a marker text, so a comparison fails with a readable message and a missing
// page is not mistaken for an empty one.
std::string TextOf(CRichTextPage* page) {
    return page ? page->GetText().GetWindowText() : std::string("<no page>");
}

// Sets both the access and the modification time, in whole seconds.
void SetModified(const std::string& path, std::time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Runs each test on a complete frame made from the application's document template. frame_ and
// info_ are borrowed from that application. Its documents are closed by the destructor of app_,
// which runs after TearDown.
class InfoPane : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR));
        // Creates the document, the frame and its panes in one go; the pointers fetched below
        // exist only after this call.
        app_.OnFileNew();
        frame_ = app_.Frame();
        ASSERT_NE(frame_, nullptr);
        info_ = frame_->GetInfoView();
        ASSERT_NE(info_, nullptr);
        ASSERT_NE(info_->GetHintPage(), nullptr) << "the first update builds the pages";
    }
    void TearDown() override { g_skinMngr.Release(); }

    FrameApp app_;
    CMainFrame* frame_ = nullptr;
    CInfoViewEx* info_ = nullptr;
};

TEST_F(InfoPane, TheHelpTabShowsTheActivePanesHints) {
    EXPECT_EQ(info_->GetTabCtrl().GetItemCount(), 2);
    EXPECT_EQ(info_->GetCurrentTab(), 0);
    EXPECT_EQ(TextOf(info_->GetHintPage()), "") << "empty until the tracker reports a pane";
    // A later initial update (a new album) builds no second set of pages.
    CPropDlg* hint = info_->GetHintPage();
    // Called by hand a second time; the unchanged page pointer shows that the pages were kept.
    info_->OnInitialUpdate();
    EXPECT_EQ(info_->GetHintPage(), hint);

    StatusTracker().UpdateStatusBar(TRUE);  // the album view is active
    EXPECT_NE(TextOf(hint).find("The Album View Pane"), std::string::npos) << TextOf(hint);
    info_->ShowHelpTopic(IDS_HELP_TOPIC_THUMBNAILS_SELECTED);
    const std::string thumbnails = TextOf(hint);
    EXPECT_NE(thumbnails.find("The Thumbnails"), std::string::npos);
    EXPECT_NE(thumbnails.find("Working with Thumbnails"), std::string::npos);
    info_->ShowHelpTopic(61299);
    EXPECT_EQ(TextOf(hint), thumbnails) << "a topic without a section changes nothing";
}

// One path is shown again and again while its contents, size and time change. The pane decides by
// size and modification time, not by contents, so the test can make it keep an outdated text on
// purpose and then make it read again by moving the time alone.
TEST_F(InfoPane, TheInfoTabRereadsAFileOnlyWhenItChanged) {
    const std::string path = ScratchPath("photo.jpg");
    WriteFileBytes(path, JpegFile({}));
    // The times are set by hand so that the outcome does not depend on how quickly the writes
    // follow one another.
    SetModified(path, 1'000'000);
    info_->ShowFileInfo(path);
    EXPECT_NE(TextOf(info_->GetMetaPage()).find("NO EXIF INFO!"), std::string::npos);
    EXPECT_EQ(info_->GetCurrentTab(), 0) << "the tab shown does not change";

    // Another file of the same size and time is taken as the same file: not read again.
    const std::string first = CameraJpeg("AAAA"), second = CameraJpeg("BBBB");
    // With different sizes the second write would count as a change by its size, and the check
    // that AAAA stays would prove nothing.
    ASSERT_EQ(first.size(), second.size());
    WriteFileBytes(path, first);
    SetModified(path, 2'000'000);
    info_->ShowFileInfo(path);
    EXPECT_NE(TextOf(info_->GetMetaPage()).find("AAAA"), std::string::npos) << "changed: read";
    WriteFileBytes(path, second);
    SetModified(path, 2'000'000);
    info_->ShowFileInfo(path);
    EXPECT_NE(TextOf(info_->GetMetaPage()).find("AAAA"), std::string::npos) << "unchanged: kept";
    // Same bytes, same size, one second later: the time alone is enough to have the file read.
    SetModified(path, 2'000'001);
    info_->ShowFileInfo(path);
    EXPECT_NE(TextOf(info_->GetMetaPage()).find("BBBB"), std::string::npos) << "saved over";

    // A file deleted meanwhile leaves the page; an empty path empties it.
    const std::string shown = TextOf(info_->GetMetaPage());
    // The page still holds the BBBB text here, so text that stays can be told from text that was
    // cleared.
    std::filesystem::remove(path);
    info_->ShowFileInfo(path);
    EXPECT_EQ(TextOf(info_->GetMetaPage()), shown);
    info_->ShowFileInfo("");
    EXPECT_EQ(TextOf(info_->GetMetaPage()), "");
}

// A rich-text page whose text is longer than the page shows its skinned bar in the text's right
// strip (the text's own bar cut off), and the wheel over the text scrolls it, the bar following.
TEST_F(InfoPane, LongTextShowsTheSkinnedBarAndTheWheelScrollsIt) {
    CRichTextPage* page = info_->GetMetaPage();
    ASSERT_NE(page, nullptr);
    std::string markup;
    // Eighty paragraphs, enough to make the text taller than the page so that there is something
    // to scroll.
    for (int i = 0; i < 80; ++i) markup += "<p>Line " + std::to_string(i) + ": <b>value</b></p>";
    page->ShowMarkup(markup.c_str());
    test::PumpPending();
    CScrollBarCustom* bar = page->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(bar->IsWindowEnabled());
    RECT text{}, strip{};
    page->GetText().GetWindowRect(&text);
    bar->GetWindowRect(&strip);
    // The bar is 16 pixels wide, as tall as the text window, and must begin in the right half of
    // it.
    EXPECT_EQ(strip.right - strip.left, 16);
    EXPECT_EQ(strip.top, text.top);
    EXPECT_EQ(strip.bottom, text.bottom);
    EXPECT_GE(strip.left, text.left + (text.right - text.left) / 2);

    // The wheel as the user turns it over the text that has the focus.
    page->GetText().SetFocus();
    QWidget* widget = ui::WindowWidget(page->GetText().m_hWnd);
    ASSERT_NE(widget, nullptr);
    const QPointF at(10, 10);
    // One notch towards the user: a negative delta scrolls down, so the position must rise above
    // 0. The pixel delta is left empty, as an ordinary wheel gives none.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -WHEEL_DELTA), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    test::PumpPending();
    EXPECT_GT(page->GetText().GetScrollPos(SB_VERT), 0);
    // The text does the scrolling and the skinned bar has to take over the same position.
    EXPECT_EQ(bar->GetScrollPos(), page->GetText().GetScrollPos(SB_VERT));
}

// PackClickedPath turns a path into an lParam that stands for a pending copy, and TakeClickedPath
// hands that copy out a single time. The test follows a posted path to the pane, then tries an
// lParam that was never packed, then takes one copy twice.
TEST_F(InfoPane, TheClickedMessageCarriesItsOwnCopyOfThePath) {
    const std::string path = ScratchPath("clicked.jpg");
    WriteFileBytes(path, CameraJpeg("CCCC"));
    {
        std::string sent = path;
        // Posting returns at once. The message is handled in PumpPending below, when this string
        // has been changed and has gone out of scope, so a message that pointed at it could not
        // deliver the path.
        frame_->PostMessage(kItemClickedMessage, 0, PackClickedPath(sent));
        sent = "/changed/by/the/sender";  // the sender's text goes; the message keeps its own
    }
    kovanta::test::PumpPending();
    EXPECT_EQ(info_->GetShownPath(), path);
    EXPECT_NE(TextOf(info_->GetMetaPage()).find("CCCC"), std::string::npos);

    // An lParam that is no pending copy is not read as a path.
    std::string forged = ScratchPath("forged.jpg");
    WriteFileBytes(forged, CameraJpeg("DDDD"));
    // The address is that of a real string naming a real file. A handler that simply cast the
    // lParam would therefore show DDDD, and the check on the shown path would catch it.
    frame_->SendMessage(kItemClickedMessage, 0, reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(info_->GetShownPath(), path);
    std::string taken;
    const LPARAM copy = PackClickedPath("once");
    EXPECT_TRUE(TakeClickedPath(copy, taken));
    EXPECT_EQ(taken, "once");
    EXPECT_FALSE(TakeClickedPath(copy, taken)) << "a copy is handed back once";
}

// ---- Image Properties ---------------------------------------------------------------------

class PropertiesProbe : public CInfoDlgEx {
public:
    using CInfoDlgEx::CInfoDlgEx;
    // The base class runs first, so the pages and tabs exist when the hook looks at them. The hook
    // runs inside DoModal, before the dialog's loop handles messages.
    BOOL OnInitDialog() override {
        const BOOL result = CInfoDlgEx::OnInitDialog();
        if (onInit) onInit(*this);
        return result;
    }
    // Has to be set before DoModal; when empty, the dialog behaves as usual.
    std::function<void(PropertiesProbe&)> onInit;
};

TEST_F(InfoPane, ImagePropertiesOpenOnTheTabTheFileHasDataFor) {
    // Tab 0 is the metadata page and tab 1 the properties page. An empty metaText means that the
    // metadata page must be exactly empty, not merely lack some text.
    const struct {
        const char* name;
        std::string bytes;
        int tab;
        const char* metaText;
    } cases[] = {
        {"camera.jpg", CameraJpeg("EEEE"), 0, "EEEE"},
        {"plain.jpg", JpegFile({}), 1, ""},
        {"not-an-image.bmp", std::string("BM not really"), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath(c.name);
        WriteFileBytes(path, c.bytes);
        PropertiesProbe dialog(path, frame_);
        int tab = -1, tabAfterClick = -1;
        std::string meta, properties;
        MINMAXINFO limits{};
        dialog.onInit = [&](PropertiesProbe& d) {
            // Read before the click below, so this is the tab the dialog chose by itself.
            tab = d.GetTabCtrl().GetCurSel();
            meta = TextOf(d.GetMetaPage());
            properties = TextOf(d.GetPropPage());
            // A click on the metadata tab's caption.
            const RECT& header = kSkinTabStyle2.tabs[0];
            d.GetTabCtrl().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                                       MAKELPARAM((header.left + header.right) / 2,
                                                  (header.top + header.bottom) / 2));
            tabAfterClick = d.GetTabCtrl().GetCurSel();
            // Asks the dialog for its size limits the way the window system does; the smallest
            // size is checked after the dialog has closed.
            d.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            // Posted rather than sent, so that OK is handled by the modal loop after the
            // initialisation has returned.
            d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          reinterpret_cast<LPARAM>(d.GetOkButton().m_hWnd));
        };
        EXPECT_EQ(dialog.DoModal(), IDOK) << "OK closes";
        EXPECT_EQ(tab, c.tab);
        // For the camera file the click lands on the tab already chosen, so 0 stays 0. For the
        // other two the click must be refused and 1 must stay.
        EXPECT_EQ(tabAfterClick, 0 == c.tab ? 0 : 1) << "without Exif the tab cannot be chosen";
        if (*c.metaText) EXPECT_NE(meta.find(c.metaText), std::string::npos) << meta;
        else EXPECT_EQ(meta, "");
        EXPECT_NE(properties.find(c.name), std::string::npos) << properties;
        EXPECT_EQ(limits.ptMinTrackSize.x, 378);
        EXPECT_EQ(limits.ptMinTrackSize.y, 300);
    }
}

// ---- Preferences --------------------------------------------------------------------------

class PreferencesProbe : public CPreferencesDlg {
public:
    using CPreferencesDlg::CPreferencesDlg;
    // Runs the hook once the base class has filled the controls, so a test sees the values the
    // dialog starts with.
    BOOL OnInitDialog() override {
        const BOOL result = CPreferencesDlg::OnInitDialog();
        if (onInit) onInit(*this);
        return result;
    }
    // Gives the dialog the button's notification directly, without a mouse, and returns when it
    // has been handled. The id must name an existing control, since its window is used without a
    // check.
    void Click(UINT id) {
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(int(id))->m_hWnd));
    }
    // Reports that the edit lost the focus without moving the focus. Some corrections wait for
    // this message because a half-typed number may still become valid.
    void Leave(CEditCustom2& edit) {
        SendMessage(WM_COMMAND, MAKEWPARAM(edit.GetDlgCtrlID(), EN_KILLFOCUS),
                    reinterpret_cast<LPARAM>(edit.m_hWnd));
    }
    // Moves the slider and then tells the dialog about it with the scroll message a drag would end
    // with; the dialog answers by updating the edit.
    void Slide(CSliderCustom& slider, int position) {
        slider.SetPos(position);
        SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                    reinterpret_cast<LPARAM>(slider.m_hWnd));
    }
    std::function<void(PreferencesProbe&)> onInit;
};

std::string UserStore() {
    return kovanta::test::Folders().configHome + "/kovanta/user.reg";
}

// No regular file at the path, including a folder there, gives a marker that differs from the text
// of an empty file.
std::string ReadStore() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(UserStore(), error)) return "<none>";
    return kovanta::test::ReadFileBytes(UserStore());
}

// The steps share one open dialog and run in order, so a step may build on the one before: "makeup
// 8" ends at 7 because the previous step left 7 there. Each step compares the edit's text and,
// where it has a slider, the slider's position.
TEST_F(InfoPane, PreferencesCorrectNumbersAsTheyAreTyped) {
    PreferencesProbe dialog(frame_);
    dialog.onInit = [](PreferencesProbe& d) {
        RECT window;
        d.GetWindowRect(&window);
        EXPECT_EQ(window.right - window.left, 495);
        EXPECT_EQ(window.bottom - window.top, 490);
        const struct {
            const char* name;
            std::function<void()> act;
            CEditCustom2* edit;
            const char* text;
            CSliderCustom* slider;
            int position;
        } steps[] = {
            {"recent files 0", [&] { d.MruEdit().SetWindowText("0"); }, &d.MruEdit(), "1",
             nullptr, 0},
            {"recent files 25", [&] { d.MruEdit().SetWindowText("25"); }, &d.MruEdit(), "10",
             nullptr, 0},
            {"makeup 7", [&] { d.MakeupEdit().SetWindowText("7"); }, &d.MakeupEdit(), "7",
             &d.MakeupSlider(), 2},
            {"makeup 8 and leave: the last valid size",
             [&] {
                 // 8 is not one of the sizes the slider can show, so leaving the edit brings back
                 // 7 at stop 2. Other stops seen in these tests are 3 for size 10 and 4 for size
                 // 15.
                 d.MakeupEdit().SetWindowText("8");
                 d.Leave(d.MakeupEdit());
             },
             &d.MakeupEdit(), "7", &d.MakeupSlider(), 2},
            {"makeup slider to 4", [&] { d.Slide(d.MakeupSlider(), 4); }, &d.MakeupEdit(), "15",
             &d.MakeupSlider(), 4},
            {"mosaic 250", [&] { d.MosaicEdit().SetWindowText("250"); }, &d.MosaicEdit(), "100",
             &d.MosaicSlider(), 100},
            {"mosaic 0 and leave",
             [&] {
                 // The lower bound is 1 and is checked here after leaving the edit, while the 250
                 // above is cut to 100 without leaving it.
                 d.MosaicEdit().SetWindowText("0");
                 d.Leave(d.MosaicEdit());
             },
             &d.MosaicEdit(), "1", &d.MosaicSlider(), 1},
            {"mosaic slider to 37", [&] { d.Slide(d.MosaicSlider(), 37); }, &d.MosaicEdit(), "37",
             &d.MosaicSlider(), 37},
        };
        // The actions refer to the dialog by reference, so they have to run here, inside the hook.
        for (const auto& s : steps) {
            SCOPED_TRACE(s.name);
            s.act();
            EXPECT_EQ(s.edit->GetWindowText(), s.text);
            if (s.slider) EXPECT_EQ(s.slider->GetPos(), s.position);
        }
        // "Open in" enables the folder and its Browse button.
        EXPECT_FALSE(d.FolderEdit().IsWindowEnabled());
        d.Click(CPreferencesDlg::IDC_PREF_OPEN_IN);
        EXPECT_TRUE(d.FolderEdit().IsWindowEnabled());
        EXPECT_TRUE(d.Button(CPreferencesDlg::IDC_PREF_BROWSE_FOLDER).IsWindowEnabled());
        // Choosing the default program makes the program edit pointless, so it is disabled.
        d.Click(CPreferencesDlg::IDC_PREF_USE_DEFAULT);
        EXPECT_FALSE(d.ProgramEdit().IsWindowEnabled());
        // Sent while the dialog is still initialising; DoModal must nevertheless end with
        // IDCANCEL.
        d.Click(CPreferencesDlg::IDC_PREF_CANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(InfoPane, PreferencesSaveWritesEveryValueAndCancelAndResetWriteNothing) {
    CRegSettings reg;
    // Seeds the store with a size that has no slider stop. The same value shows how such a setting
    // is displayed and gives the store known contents to compare with.
    const DWORD stored = 8;
    ASSERT_TRUE(reg.SetDWORD(REG_DEFAULT_MAKEUP_FINGER, &stored));
    // Taken after seeding, so that any later difference comes from the dialog.
    const std::string before = ReadStore();

    // Reset, then Cancel: nothing written.
    PreferencesProbe cancelled(frame_);
    cancelled.onInit = [](PreferencesProbe& d) {
        EXPECT_EQ(d.MakeupEdit().GetWindowText(), "8") << "a stored 8 is shown";
        EXPECT_EQ(d.MakeupSlider().GetPos(), 1) << "and the slider keeps its start";
        // Reset changes only the controls: 4 recent files, and size 10 at stop 3. The stored 8
        // must survive the Cancel that follows.
        d.Click(CPreferencesDlg::IDC_PREF_RESET);
        EXPECT_EQ(d.MruEdit().GetWindowText(), "4");
        EXPECT_EQ(d.MakeupEdit().GetWindowText(), "10");
        EXPECT_EQ(d.MakeupSlider().GetPos(), 3);
        const std::string program = d.ProgramEdit().GetWindowText();
        // Compares only the last 8 characters, so the folder in front of the program may be any.
        EXPECT_EQ(program.substr(program.size() - std::string("/pictavo").size()), "/pictavo");
        d.Click(CPreferencesDlg::IDC_PREF_CANCEL);
    };
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // The whole file is compared, so a write of any setting would show, not just of the makeup
    // size.
    EXPECT_EQ(ReadStore(), before);

    // Save writes all seven.
    PreferencesProbe saved(frame_);
    saved.onInit = [](PreferencesProbe& d) {
        d.MruEdit().SetWindowText("6");
        d.Click(CPreferencesDlg::IDC_PREF_OPEN_IN);
        d.FolderEdit().SetWindowText("/pictures/here");
        d.MakeupEdit().SetWindowText("15");
        d.MosaicEdit().SetWindowText("42");
        d.ProgramEdit().SetWindowText("/usr/bin/painter");
        // Clicked after the program was typed, because it disables that edit. The typed path must
        // still be saved, as the last check of this test shows.
        d.Click(CPreferencesDlg::IDC_PREF_USE_DEFAULT);
        d.Click(CPreferencesDlg::IDC_PREF_SAVE);
    };
    EXPECT_EQ(saved.DoModal(), IDOK);
    // Five numbers here and two texts below make up the seven settings. They are read back through
    // the settings class and not from the dialog.
    const struct {
        int setting;
        DWORD value;
    } numbers[] = {{REG_MRU_MAX, 6},
                   {REG_OPEN_IN_LAST_FOLDER, 1},
                   {REG_DEFAULT_MAKEUP_FINGER, 15},
                   {REG_DEFAULT_MOSAIC, 42},
                   {REG_USE_DEFAULT_IMAGE_EDITING_PROGRAM, 1}};
    for (const auto& n : numbers) {
        // Starts at 0 for each setting, so a failed read cannot pass with the value of the setting
        // before it.
        DWORD value = 0;
        EXPECT_TRUE(reg.GetDWORD(n.setting, &value)) << n.setting;
        EXPECT_EQ(value, n.value) << n.setting;
    }
    CString text;
    EXPECT_TRUE(reg.GetString(REG_OPEN_IN, text));
    EXPECT_EQ(text.StdString(), "/pictures/here");
    EXPECT_TRUE(reg.GetString(REG_IMAGE_EDITING_PROGRAM, text));
    EXPECT_EQ(text.StdString(), "/usr/bin/painter");
}

TEST_F(InfoPane, PreferencesThatCannotBeWrittenSaySoAndStayOpen) {
    // A folder where the settings file should be: every write fails.
    std::filesystem::create_directories(UserStore());
    std::string said;
    // Answers the failure message at once, so that no box waits for a user, and keeps its text.
    // The handler refers to a local variable, so the previous handler has to be put back before
    // the test ends.
    const auto previous = kovanta::ui::SetMessageBoxHandler(
        [&](HWND, const std::string& text, const std::string&, UINT) {
            said = text;
            return IDOK;
        });
    PreferencesProbe dialog(frame_);
    dialog.onInit = [&](PreferencesProbe& d) {
        d.MruEdit().SetWindowText("3");
        // Handled before the call returns, so the failure message has already been answered when
        // Cancel is posted.
        d.Click(CPreferencesDlg::IDC_PREF_SAVE);
        // Reaches the dialog only when Save left it open.
        d.PostMessage(WM_COMMAND, MAKEWPARAM(CPreferencesDlg::IDC_PREF_CANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(
                          d.Button(CPreferencesDlg::IDC_PREF_CANCEL).m_hWnd));
    };
    // IDOK here would mean that Save closed the dialog despite the failed write. An EXPECT lets
    // the test go on and restore the handler.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "Save did not close the dialog";
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
    kovanta::ui::SetMessageBoxHandler(previous);
}

// The questions Kovanta asks from inside its modal dialogs, answered with real clicks: the
// skinned box belongs to the dialog, which holds back a click on its own Cancel while the box is
// up; the box's OK ends the box and leaves the dialog open, to be cancelled.
TEST_F(InfoPane, AQuestionAskedInsideADialogTakesTheInputThere) {
    // From here on questions come up as real CMsgBoxCustom windows, which the test can find and
    // click. The last line of the test undoes this.
    kovanta::InstallMessageBoxCustom();
    std::filesystem::create_directories(UserStore());  // every write of the settings fails
    // A file that does not exist, so that asking for a page finds no paper sizes; its path is what
    // the question must mention.
    CAddPageDlg::SetPaperFile(ScratchPath("none/StdPaperSize.xml"));
    CLayoutList layouts;
    layouts.LoadLayoutFile(std::string(KOVANTA_DATA_DIR) + "/Layouts.xml");
    const struct Case {
        const char* what;
        UINT ask, cancel;  // the buttons that ask the question and that cancel the dialog
        const char* said;  // a part of the question
        // Builds and runs the dialog only when called, so that the watcher for it can be set up
        // first.
        std::function<INT_PTR()> run;
    } cases[] = {
        {"Preferences that cannot be saved", CPreferencesDlg::IDC_PREF_SAVE,
         CPreferencesDlg::IDC_PREF_CANCEL, "could not be saved",
         [&] { return CPreferencesDlg(frame_).DoModal(); }},
        {"a first album page without paper sizes", IDOK, IDCANCEL, "none/StdPaperSize.xml",
         [&] {
             CAddPageDlg dialog;
             dialog.SetLayoutList(&layouts);
             return INT_PTR(dialog.Run(TRUE, "letter", nullptr));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool boxInsideDialog = false, dialogHeld = false, boxEnded = false, dialogStayed = false;
        std::string question;
        // Set up before c.run(), which blocks until the dialog closes. Everything in this callback
        // happens while the dialog is up, and it leaves its findings in the flags above for the
        // checks after the run.
        kovanta::test::WhenUp<CDialog>([&](CDialog& dialog) {
            const HWND hwnd = dialog.m_hWnd;
            const auto click = [](CWnd* window, int id) {
                kovanta::test::ClickThroughWindow(
                    kovanta::ui::WindowWidget(window->GetDlgItem(id)->m_hWnd));
            };
            // Has to be waiting before the asking button is clicked, because that click does not
            // return until the question has been answered. This inner callback therefore runs in
            // the middle of the click further down.
            kovanta::test::WhenUp<CMsgBoxCustom>([&](CMsgBoxCustom& box) {
                QWidget* boxWidget = kovanta::ui::WindowWidget(box.m_hWnd);
                // The box must be a child of the dialog's own widget, not a separate window beside
                // it.
                boxInsideDialog =
                    boxWidget && boxWidget->parentWidget() == kovanta::ui::WindowWidget(hwnd);
                CString text;
                if (CWnd* t = box.GetDlgItem(1010)) t->GetWindowText(text);
                question = text.StdString();
                // A click on the dialog's Cancel while the box is up. It counts as held back when
                // the dialog's window exists, its modal state goes on and the box is still there.
                click(&dialog, int(c.cancel));
                dialogHeld = ::IsWindow(hwnd) && dialog.ContinueModal() && ::IsWindow(box.m_hWnd);
                click(&box, IDOK);
                // A box that did not take the click is ended here, so that the test fails
                // instead of waiting for ever.
                kovanta::test::PumpUntil([&box] { return !box.ContinueModal(); },
                                         std::chrono::milliseconds(2000));
                boxEnded = !box.ContinueModal();
                if (!boxEnded) box.EndDialog(IDOK);
            });
            click(&dialog, int(c.ask));
            // Reached when the box is gone: the dialog must have outlived both the held click and
            // the end of the box.
            dialogStayed = ::IsWindow(hwnd) && dialog.ContinueModal();
            // The same button as before, now without a box in the way, so this click must close
            // the dialog.
            if (dialogStayed) click(&dialog, int(c.cancel));
            // The clicks ran the dialog's messages in the test's own pump, the wake-up of its
            // ended loop among them; that loop waits for its next message.
            if (::IsWindow(hwnd)) ::PostMessage(hwnd, WM_NULL, 0, 0);
        });
        // Both dialogs end by their Cancel button, so a result of IDOK would mean that the failed
        // action went through.
        EXPECT_EQ(c.run(), IDCANCEL);
        EXPECT_TRUE(boxInsideDialog);
        EXPECT_TRUE(dialogHeld) << "the dialog's Cancel is held back while its question is up";
        EXPECT_TRUE(boxEnded) << "the box's OK takes the click";
        EXPECT_TRUE(dialogStayed);
        EXPECT_NE(question.find(c.said), std::string::npos) << question;
    }
    // The paper file and the message handler are shared by the whole process, so both are reset
    // for the tests that follow.
    CAddPageDlg::SetPaperFile(std::string());
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

}  // namespace
}  // namespace kovanta::viewer
