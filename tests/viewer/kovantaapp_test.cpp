// Kovanta's application object started as the program starts it, with the system's answers and
// the skin replaced: the start-up order, the recent-file list and its menu entries, and the
// last-resort handler's exit.
#include "viewer/kovantaapp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/exchangedata.h"
#include "album/layoutlist.h"
#include "albumview/addpagedlg.h"
#include "albumview/albumview.h"
#include "browser/infometadlg.h"
#include "browser/infoviewex.h"
#include "browser/shelltreectrl.h"
#include "browser/thumbcontainer.h"
#include "browser/thumblistctrl.h"
#include "browser/treeshellcustom.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "browser/thumbcontainer.h"
#include "browser/infometadlg.h"
#include "browser/infoviewex.h"
#include "browser/thumblistctrl.h"
#include "platform/core/paths.h"
#include "platform/core/runtimefolder.h"
#include "platform/core/winreg.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printers.h"
#include "platform/ui/recentfilemenu.h"
#include "tests/albumview/addpageanswer.h"
#include "tests/support/exiffixture.h"
#include "tests/support/files.h"
#include "tests/support/pdfpages.h"
#include "tests/support/printedplace.h"
#include "tests/uikit/realinput.h"
#include "tests/support/pump.h"
#include "tests/support/whenmodal.h"
#include "tests/support/testenv.h"
#include "platform/core/settingsstore.h"
#include "tests/viewer/uservalue.h"
#include "uikit/base/regsettings.h"
#include "uikit/base/skinmngr.h"
#include "uikit/dialogguard.h"
#include "uikit/msgboxcustom.h"
#include "viewer/mainframe.h"
#include "viewer/panes.h"
#include "viewer/preferencesdlg.h"
#include "viewer/viewersettings.h"

#include "tests/viewer/kovantastart.h"

namespace kovanta::viewer {
namespace {

TEST_F(KovantaStart, StartsInOrderWithTheProfileTheSettingsAndTheShellServices) {
    const std::string folder = test::ScratchPath("browse");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    CRegSettings reg;
    DWORD two = 2;
    ASSERT_TRUE(reg.SetDWORD(46, &two));
    // A skinned box shown during start-up leaves the flag set; start-up clears it at its end.
    g_bDialogCustomOpen = TRUE;

    CMainFrame* frame = Start({folder});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app_.Refusal(), StartupRefusal::kNone);
    EXPECT_FALSE(g_bDialogCustomOpen);
    // The profile lies under the key name of the resources and the application's title.
    EXPECT_STREQ(app_.m_pszRegistryKey, "Kovanta");
    EXPECT_STREQ(app_.m_pszProfileName, "Kovanta");
    ASSERT_NE(app_.m_pRecentFileList, nullptr);
    EXPECT_EQ(app_.m_pRecentFileList->Size(), 2);
    // The folder named on the command line stays the browser's folder through start-up.
    EXPECT_EQ(g_settings.GetCurrentFolderText().StdString(), folder);
    // The first run's editing program is in force at once, not the program folder.
    EXPECT_EQ(g_settings.m_editingProgram.StdString(),
              JoinPath(g_settings.GetProgramFolder(), "pictavo"));
    // The album document reaches the shell.
    IAlbumAppServices& services = AlbumAppServices();
    EXPECT_EQ(services.GetMainWindow(), frame->m_hWnd);
    EXPECT_EQ(services.GetCurrentFolderText(), folder);
    EXPECT_EQ(services.GetSyncMgr(), app_.GetSyncMgr());
    // The frame's menu is the main menu, with the recent-file item in its File menu.
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_TRUE(::IsMenu(menu));
    EXPECT_NE(::GetMenuState(::GetSubMenu(menu, 0), ID_FILE_MRU_FILE1, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(KovantaStart, ASkinThatDoesNotLoadRefusesWithItsMessage) {
    app_.m_loadSkin = [] { return FALSE; };
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(app_.Refusal(), StartupRefusal::kSkin);
    EXPECT_EQ(messages_, std::vector<std::string>{"Failed to initialize skin manager"});
}

TEST_F(KovantaStart, ASettingsFileOverTheLimitIsToldAndLeftAsItIs) {
    const std::string path = SettingsStore::PathOf(SettingsScope::User);
    ASSERT_TRUE(SettingsStore::PrepareFolder(SettingsScope::User));
    const off_t size = off_t(SettingsStore::SizeLimit()) + 1;
    // A sparse file: its size is all that counts, as it is never read.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);

    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("\"" + path + "\" is larger than 16 MB"), std::string::npos)
        << messages_[0];
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size);
}

// The texts of the File menu's items after it was updated for opening.
std::vector<std::string> FileMenuTexts(CMainFrame* frame) {
    HMENU file = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    std::vector<std::string> texts;
    for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
        char text[256] = {};
        ::GetMenuString(file, UINT(i), text, sizeof text, MF_BYPOSITION);
        const bool greyed = ::GetMenuState(file, UINT(i), MF_BYPOSITION) & MF_GRAYED;
        texts.push_back(std::string(greyed ? "-" : "") + text);
    }
    return texts;
}

TEST_F(KovantaStart, RecentFilesMakeTheFileMenuEntriesAndOneThatFailsLeaves) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Nothing yet: the item shows its own text, greyed; the items around it stay as they are.
    std::vector<std::string> empty = FileMenuTexts(frame);
    ASSERT_GE(empty.size(), 3u);
    EXPECT_EQ(empty[empty.size() - 3], "-Recent File");
    EXPECT_EQ(empty.back(), "E&xit");

    const std::string good = WriteAlbum(frame, "albums/good.abm");
    const std::string broken = test::ScratchPath("albums/broken & old.abm");
    test::WriteFileBytes(broken, std::string("no album \0\x01\x02", 12));
    const std::string missing = test::ScratchPath("albums/missing.abm");
    app_.LoadStdProfileSettings(4);
    for (const std::string& path : {missing, broken, good}) app_.AddToRecentFileList(path.c_str());

    std::vector<std::string> texts = FileMenuTexts(frame);
    ASSERT_EQ(texts.size(), empty.size() + 2);
    const size_t first = empty.size() - 3;
    EXPECT_EQ(texts[first], kovanta::ui::RecentFileMenuText(0, good));
    EXPECT_EQ(texts[first + 1].substr(0, 3), "&2 ");
    EXPECT_NE(texts[first + 1].find("&&"), std::string::npos);
    EXPECT_EQ(texts[first + 2].substr(0, 3), "&3 ");
    EXPECT_EQ(texts.back(), "E&xit");
    // Opening again rebuilds the entries rather than adding to them.
    EXPECT_EQ(FileMenuTexts(frame), texts);

    // The broken album is entry 2: it is put first while it is read, fails, and leaves the
    // list; the others stay.
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
    EXPECT_FALSE(messages_.empty());
    EXPECT_EQ(app_.RecentFiles(), (std::vector<std::string>{good, missing}));
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
    EXPECT_EQ(app_.RecentFiles(), std::vector<std::string>{good});
    // A good one opens.
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    EXPECT_EQ(Album(frame)->GetPathName().StdString(), good);
    EXPECT_EQ(app_.RecentFiles(), std::vector<std::string>{good});
    EXPECT_EQ(FileMenuTexts(frame).size(), empty.size());
}

TEST(RecentFileList, RoundTripThroughTheProfileWithTheSettingsCount) {
    CRegSettings reg;
    DWORD three = 3;
    ASSERT_TRUE(reg.SetDWORD(46, &three));
    {
        CKovantaApp app;
        app.LoadRegistrySettings(TRUE);
        app.LoadStdProfileSettings(g_settings.GetMRUCount());
        for (const char* path : {"/a/1.abm", "/a/2.abm", "/a/3.abm", "/a/4.abm"})
            app.AddToRecentFileList(path);
        app.RefreshRecentFileList();
    }
    struct Case {
        const char* entry;
        std::optional<std::string> value;
    } entries[] = {{"File1", "/a/4.abm"},
                   {"File2", "/a/3.abm"},
                   {"File3", "/a/2.abm"},
                   {"File4", std::nullopt}};
    for (const Case& c : entries)
        EXPECT_EQ(test::UserTextValue("Software\\Kovanta\\Kovanta\\Recent File List", c.entry),
                  c.value)
            << c.entry;

    CKovantaApp app;
    app.LoadRegistrySettings(TRUE);
    app.LoadStdProfileSettings(g_settings.GetMRUCount());
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"/a/4.abm", "/a/3.abm", "/a/2.abm"}));
    // Saved settings with a smaller count: the list is made again from the profile.
    DWORD two = 2;
    ASSERT_TRUE(reg.SetDWORD(46, &two));
    g_settings.Load(FALSE);
    app.OnSettingsChanged();
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"/a/4.abm", "/a/3.abm"}));
}

TEST_F(KovantaStart, TheLastResortSavesChangesBesideTheAlbumAndClosesTheWindow) {
    struct Case {
        const char* name;
        bool titled;  // the album has a file
        bool changed;
        bool earlierCopy;  // a copy from an earlier error lies beside it
        INT_PTR answer;
        const char* copy;  // the file the changes go to, or none
    } cases[] = {
        {"save", true, true, false, IDOK, "trip (recovered).abm"},
        {"an earlier copy stays", true, true, true, IDOK, "trip (recovered 2).abm"},
        {"discard", true, true, false, IDCANCEL, nullptr},
        {"nothing changed", true, false, false, IDOK, nullptr},
        {"untitled album", false, true, false, IDOK, "Untitled (recovered).abm"},
    };
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        app_.m_bExitOnOutOfMemory = 0;
        const std::string folder = test::ScratchPath("case" + std::to_string(run++));
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        g_settings.SetWorkPath(CString(folder));
        app_.OnFileNew();
        CAlbumDoc* doc = Album(frame);
        std::string original;
        if (c.titled) {
            const std::string path = JoinPath(folder, "trip.abm");
            ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
            ASSERT_NE(app_.OpenDocumentFile(path.c_str()), nullptr);
            doc = Album(frame);
            original = test::ReadFileBytes(path);
        }
        doc->InsertPageAt(0, new CAlbumPage(doc));
        doc->SetModifiedFlag(c.changed);
        const std::string earlier = JoinPath(folder, "trip (recovered).abm");
        if (c.earlierCopy) test::WriteFileBytes(earlier, "earlier");
        dialogAnswer_ = c.answer;

        app_.ExitOnOutOfMemory();

        EXPECT_EQ(app_.m_bExitOnOutOfMemory, 1);
        EXPECT_FALSE(doc->IsModified());
        if (c.titled) {
            EXPECT_EQ(test::ReadFileBytes(JoinPath(folder, "trip.abm")), original);
        }
        if (c.earlierCopy) {
            EXPECT_EQ(test::ReadFileBytes(earlier), "earlier");
        }
        if (c.copy) {
            const std::string copy = JoinPath(folder, c.copy);
            EXPECT_TRUE(Exists(copy));
            EXPECT_TRUE(CExchangeData::IsAlbumFile(copy));
            EXPECT_EQ(messages_, std::vector<std::string>{
                                     "The album's changes were saved as a new file:\n" + copy});
        } else {
            EXPECT_TRUE(messages_.empty());
            EXPECT_FALSE(Exists(JoinPath(folder, "trip (recovered).abm")));
        }
        // The main window is told to close.
        MSG msg;
        EXPECT_TRUE(::PeekMessage(&msg, frame->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    }
}

TEST_F(KovantaStart, ALaterInstanceIsHeardWhileASilentPeerIsConnected) {
    app_.Elect(InstanceRequest{});
    ASSERT_TRUE(app_.IsFirstInstance());
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string album = WriteAlbum(frame, "later.abm");
    app_.OnFileNew();
    const std::string socketPath = JoinPath(RuntimeFolder(), "kovanta.socket");
    // A peer of the same user that connects and says nothing.
    const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // The later start waits for its answer while the program's loop goes on: an idle pass
    // takes the request, and only then is the later start told that it was heard.
    std::future<bool> sent = std::async(std::launch::async, [&] {
        return kovanta::CInstanceLock::Send(
            socketPath, EncodeRequest(InstanceRequest{InstanceRequest::kOpenAlbum, album}));
    });
    EXPECT_TRUE(
        IdleUntil([&] { return Ready(sent) && Album(frame)->GetPathName().StdString() == album; }));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(Album(frame)->GetPathName().StdString(), album);
    close(silent);
}

// An album handed over while the window is busy (a long command, a handler under way) opens
// once the window is free; a window busy for longer than the request may wait turns it down,
// so that the later start says it was not taken, and the album is never opened behind its back.
TEST_F(KovantaStart, AnAlbumHandedOverWhileTheWindowIsBusyOpensWhenFreeOrIsTurnedDown) {
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        std::chrono::milliseconds wait;  // how long a request may wait for the window
        std::chrono::milliseconds busy;  // how long the window is busy
        bool taken;
    } cases[] = {
        {"busy for a while", 8000ms, 700ms, true},
        {"busy for longer than a request waits", 300ms, 1500ms, false},
    };
    app_.Elect(InstanceRequest{});
    ASSERT_TRUE(app_.IsFirstInstance());
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string socketPath = CInstanceLock::SocketPath("kovanta");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_.OnFileNew();
        const std::string album = WriteAlbum(frame, std::string(c.name) + ".abm");
        app_.OnFileNew();
        app_.SetRequestWait(c.wait);
        std::future<bool> sent = std::async(std::launch::async, [&] {
            return CInstanceLock::Send(
                socketPath, EncodeRequest(InstanceRequest{InstanceRequest::kOpenAlbum, album}));
        });
        // The window is busy: nothing of its loop runs.
        std::this_thread::sleep_for(c.busy);
        const auto opened = [&] { return Album(frame)->GetPathName().StdString() == album; };
        if (c.taken) {
            EXPECT_TRUE(IdleUntil([&] { return Ready(sent) && opened(); }));
            EXPECT_TRUE(sent.get());
        } else {
            EXPECT_FALSE(sent.get());
            // Free again: the turned-down request stays untaken.
            IdleUntil([] { return false; }, 500ms);
        }
        EXPECT_EQ(opened(), c.taken);
    }
}

// A later start that the running instance does not take (it no longer listens: it is on its way
// out) shows why and starts nothing; an instance that stops listening turns later ones away
// at once instead of leaving them to wait for an answer.
TEST_F(KovantaStart, ALaterStartThatIsNotTakenSaysSoAndEnds) {
    kovanta::CInstanceLock first("kovanta", "");
    ASSERT_TRUE(first.IsFirstInstance());
    ASSERT_GE(first.ListenSocket(), 0);
    first.StopListening();
    EXPECT_FALSE(Exists(CInstanceLock::SocketPath("kovanta")));
    const auto started = std::chrono::steady_clock::now();
    app_.Elect(InstanceRequest{});
    ASSERT_FALSE(app_.IsFirstInstance());
    EXPECT_FALSE(app_.HandedOver());
    // No wait for an answer that cannot come.
    EXPECT_LT(std::chrono::steady_clock::now() - started, CInstanceLock::kAnswerTimeout / 2);
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(app_.Refusal(), StartupRefusal::kSecondInstance);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("already running but did not answer"), std::string::npos);
    EXPECT_EQ(app_.m_pMainWnd, nullptr);
    EXPECT_EQ(app_.ExitInstance(), 1);
}

TEST_F(KovantaStart, AnInstanceThatStopsListeningTurnsLaterOnesAway) {
    app_.Elect(InstanceRequest{});
    ASSERT_TRUE(app_.IsFirstInstance());
    ASSERT_NE(Start(), nullptr);
    const std::string socketPath = CInstanceLock::SocketPath("kovanta");
    ASSERT_TRUE(Exists(socketPath));
    app_.StopListening();
    EXPECT_FALSE(CInstanceLock::Send(socketPath, EncodeRequest(InstanceRequest{}),
                                     std::chrono::milliseconds(200)));
    EXPECT_FALSE(Exists(socketPath));
}

// Closing the main window starts the way out: from then on a later start is turned away at once
// (and says the running one did not answer), although the rest of the exit has still to run.
TEST_F(KovantaStart, ClosingTheMainWindowTurnsLaterStartsAwayAtOnce) {
    app_.Elect(InstanceRequest{});
    ASSERT_TRUE(app_.IsFirstInstance());
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const HWND hwnd = frame->m_hWnd;
    const std::string socketPath = CInstanceLock::SocketPath("kovanta");
    ASSERT_TRUE(Exists(socketPath));
    ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(test::PumpUntil([&] { return !::IsWindow(hwnd); }, std::chrono::seconds(20)));
    EXPECT_FALSE(Exists(socketPath));
    const auto started = std::chrono::steady_clock::now();
    CInstanceLock later("kovanta", EncodeRequest(InstanceRequest{}));
    EXPECT_FALSE(later.IsFirstInstance());
    EXPECT_FALSE(later.Delivered());
    EXPECT_LT(std::chrono::steady_clock::now() - started, CInstanceLock::kAnswerTimeout / 2);
}

TEST_F(KovantaStart, TheLastResortSavesInTheUsersFoldersWhenTheAlbumFolderIsReadOnly) {
    // Read-only by its attribute, which the superuser respects too.
    struct Case {
        const char* name;
        const char* userDirs;  // user-dirs.dirs, or none
        std::vector<const char*> made;      // folders below home that exist
        std::vector<const char*> readOnly;  // of those, the read-only ones
        const char* copyFolder;             // below home; "" is home itself
    } cases[] = {
        {"documents", nullptr, {"Documents", "Pictures"}, {}, "Documents"},
        {"pictures when there are no documents", nullptr, {"Pictures"}, {}, "Pictures"},
        {"pictures when documents are read-only", nullptr, {"Documents", "Pictures"},
         {"Documents"}, "Pictures"},
        {"home when neither exists", nullptr, {}, {}, ""},
        {"the user's named documents folder", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         {"Papers", "Documents"}, {}, "Papers"},
    };
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const std::string home = test::Folders().home;
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        app_.m_bExitOnOutOfMemory = 0;
        const std::string userHome = JoinPath(home, "case" + std::to_string(run++));
        ASSERT_EQ(mkdir(userHome.c_str(), 0700), 0);
        ASSERT_EQ(setenv("HOME", userHome.c_str(), 1), 0);
        const std::string userDirs = JoinPath(test::Folders().configHome, "user-dirs.dirs");
        if (c.userDirs)
            test::WriteFileBytes(userDirs, c.userDirs);
        else
            ::unlink(userDirs.c_str());
        for (const char* made : c.made) ASSERT_EQ(mkdir(JoinPath(userHome, made).c_str(), 0700), 0);
        for (const char* locked : c.readOnly) ASSERT_EQ(chmod(JoinPath(userHome, locked).c_str(), 0500), 0);

        const std::string folder = JoinPath(userHome, "album");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string path = JoinPath(folder, "trip.abm");
        app_.OnFileNew();
        ASSERT_TRUE(Album(frame)->OnSaveDocument(path.c_str()));
        ASSERT_NE(app_.OpenDocumentFile(path.c_str()), nullptr);
        CAlbumDoc* doc = Album(frame);
        doc->InsertPageAt(0, new CAlbumPage(doc));
        doc->SetModifiedFlag(TRUE);
        ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
        dialogAnswer_ = IDOK;

        app_.ExitOnOutOfMemory();

        EXPECT_FALSE(Exists(JoinPath(folder, "trip (recovered).abm")));
        const std::string copyFolder = *c.copyFolder ? JoinPath(userHome, c.copyFolder) : userHome;
        const std::string copy = JoinPath(copyFolder, "trip (recovered).abm");
        EXPECT_TRUE(CExchangeData::IsAlbumFile(copy));
        EXPECT_EQ(messages_, std::vector<std::string>{
                                 "The album's changes were saved as a new file:\n" + copy});
        MSG msg;
        EXPECT_TRUE(::PeekMessage(&msg, frame->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    }
    ::setenv("HOME", home.c_str(), 1);
}

// The thumbnail pane as the user meets it in the started program: Ctrl+A in the thumbnail list
// selects every thumbnail; after a message box the focus is back in the list (the pane the user
// was in), not in the album view.
TEST_F(KovantaStart, CtrlAAndTheFocusAfterAMessageBoxStayWithTheThumbnails) {
    using namespace std::chrono_literals;
    const std::string folder = test::ScratchPath("photos");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) test::WriteFileBytes(folder + "/" + name, "x");
    CMainFrame* frame = Start({folder});
    ASSERT_NE(frame, nullptr);
    app_.OnIdle(0);  // the first idle pass starts the thumbnail pane
    CThumbListCtrl* list = frame->GetThumbContainer()->GetListCtrl();
    ASSERT_TRUE(test::PumpUntil([&] { return list->GetItemCount() == 3; }, 10s));
    // The frame's own activation at start is done before the user clicks into the list.
    test::PumpUntil([&] { return ::GetActiveWindow() == frame->m_hWnd; }, 3s);
    test::PumpPending();
    list->SetFocus();
    test::PumpPending();
    EXPECT_EQ(frame->GetActivePaneKind(), 2);

    // Ctrl+A as the user presses it, through the frame's accelerators.
    ui::SetThreadMessageFilter([this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });
    test::PressKey(list->m_hWnd, Qt::Key_A, Qt::ControlModifier);
    test::PumpPending();
    ui::SetThreadMessageFilter(nullptr);
    EXPECT_EQ(list->GetSelectedCount(), 3u);

    // The program's message box over the frame, answered by the user: the list has the focus
    // again.
    InstallMessageBoxCustom();
    test::WhenUp<CMsgBoxCustom>([](CMsgBoxCustom& box) { box.EndDialog(IDNO); });
    EXPECT_EQ(::MessageBox(frame->m_hWnd, "Delete?", "Kovanta", MB_YESNO), IDNO);
    test::PumpUntil([&] { return ::GetFocus() == list->m_hWnd; }, 3s);
    EXPECT_EQ(::GetFocus(), list->m_hWnd);
    EXPECT_EQ(frame->GetActiveView(), frame->GetThumbContainer());
}

// Edit > Select All Thumbnails selects every thumbnail from whichever pane the user works in,
// and the status bar then describes the whole selection.
TEST_F(KovantaStart, SelectAllThumbnailsSelectsEveryThumbnailFromEveryPane) {
    using namespace std::chrono_literals;
    const std::string folder = test::ScratchPath("photos");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        test::WriteFileBytes(folder + "/" + name, "x");
    CMainFrame* frame = Start({folder});
    ASSERT_NE(frame, nullptr);
    app_.OnIdle(0);
    CThumbListCtrl* list = frame->GetThumbContainer()->GetListCtrl();
    ASSERT_TRUE(test::PumpUntil([&] { return list->GetItemCount() == 4; }, 10s));
    test::PumpUntil([&] { return ::GetActiveWindow() == frame->m_hWnd; }, 3s);
    test::PumpPending();
    const struct {
        const char* name;
        CWnd* pane;
    } panes[] = {
        {"the album view", frame->GetAlbumView()},
        {"the folder tree", frame->GetFolderTree()->GetTree()},
        {"the thumbnails", list},
    };
    for (const auto& p : panes) {
        SCOPED_TRACE(p.name);
        list->SetItemState(-1, 0, LVIS_SELECTED);
        p.pane->SetFocus();
        test::PumpPending();
        app_.OnIdle(0);
        ASSERT_EQ(list->GetSelectedCount(), 0u);
        // The menu's command, routed as the frame routes it from the active pane.
        frame->SendMessage(WM_COMMAND, ID_SELECT_ALL_THUMBNAILS);
        test::PumpPending();
        app_.OnIdle(0);
        EXPECT_EQ(list->GetSelectedCount(), 4u);
        frame->ResetPaneTexts();
        if (p.pane != frame->GetAlbumView())
            EXPECT_STREQ(frame->StatusBar().GetPaneText(0).GetString(), "4 Files selected");
    }
}

// Preferences saved with a new start folder change where the next start opens; the window goes
// on showing and using the folder it shows: the folder box, the list, the tree and a paste of a
// shown photo all stay with it.
TEST_F(KovantaStart, PreferencesWithANewStartFolderLeaveTheShownFolderInUse) {
    using namespace std::chrono_literals;
    const std::string shown = test::ScratchPath("shown");
    const std::string other = test::ScratchPath("other");
    ASSERT_EQ(mkdir(shown.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    for (const char* name : {"a.jpg", "b.jpg"}) test::WriteFileBytes(shown + "/" + name, "x");
    auto filesIn = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    };
    CMainFrame* frame = Start({shown});
    ASSERT_NE(frame, nullptr);
    app_.OnIdle(0);  // the first idle pass starts the panes
    CThumbListCtrl* list = frame->GetThumbContainer()->GetListCtrl();
    ASSERT_TRUE(test::PumpUntil([&] { return list->GetItemCount() == 2; }, 10s));
    test::PumpUntil([&] { return ::GetActiveWindow() == frame->m_hWnd; }, 3s);
    test::PumpPending();

    // Edit > Preferences: "Open in" the other folder, typed, and Save.
    auto centre = [](CWnd* wnd) {
        RECT r;
        wnd->GetClientRect(&r);
        return POINT{r.right / 2, r.bottom / 2};
    };
    bool answered = false;
    test::WhenUp<CPreferencesDlg>([&](CPreferencesDlg& d) {
        CWnd* openIn = d.GetDlgItem(CPreferencesDlg::IDC_PREF_OPEN_IN);
        test::QtClick(openIn->m_hWnd, centre(openIn));
        CWnd* edit = d.GetDlgItem(CPreferencesDlg::IDC_PREF_FOLDER);
        edit->SetWindowText("");
        test::QtClick(edit->m_hWnd, centre(edit));
        test::QtType(edit->m_hWnd, other.c_str());
        CWnd* save = d.GetDlgItem(CPreferencesDlg::IDC_PREF_SAVE);
        test::QtClick(save->m_hWnd, centre(save));
        answered = true;
    });
    frame->SendMessage(WM_COMMAND, ID_EDIT_PREFERENCES);
    ASSERT_TRUE(answered);
    CRegSettings reg;
    DWORD openInChoice = 0;
    CString startFolder;
    EXPECT_TRUE(reg.GetDWORD(7, &openInChoice));
    EXPECT_EQ(openInChoice, 1u);
    EXPECT_TRUE(reg.GetString(9, startFolder));
    EXPECT_EQ(startFolder.StdString(), other);
    // The idle passes that follow bring the folder box and the status bar up to date.
    test::PumpPending();
    app_.OnIdle(0);
    EXPECT_EQ(g_settings.GetCurrentFolderText().StdString(), shown);
    EXPECT_EQ(frame->FolderBox().GetEdit().GetWindowText(), shown);
    EXPECT_EQ(list->GetCurrentFolder(), shown + "/");
    CShellTreeCtrl* tree = frame->GetFolderTree()->GetTree();
    EXPECT_EQ(tree->PathOf(tree->GetSelectedItem()), shown);

    // Copy and paste of a shown photo, with the keys: the copy lands beside it.
    RECT item;
    ASSERT_TRUE(list->GetItemRect(0, &item, LVIR_BOUNDS));
    test::QtClick(list->m_hWnd, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    test::PumpPending();
    ASSERT_EQ(list->GetSelectedCount(), 1u);
    ui::SetThreadMessageFilter([this](MSG* msg) { return app_.PreTranslateMessage(msg) != FALSE; });
    test::PressKey(list->m_hWnd, Qt::Key_C, Qt::ControlModifier);
    test::PumpPending();
    test::PressKey(list->m_hWnd, Qt::Key_V, Qt::ControlModifier);
    test::PumpPending();
    ui::SetThreadMessageFilter(nullptr);
    EXPECT_TRUE(test::PumpUntil([&] { return filesIn(shown).size() == 3; }, 10s));
    EXPECT_TRUE(filesIn(other).empty());
    EXPECT_TRUE(test::PumpUntil([&] { return list->GetItemCount() == 3; }, 10s));

    // The next start opens in the new start folder.
    CViewerProgramSettings next;
    next.Load(TRUE);
    EXPECT_EQ(next.GetCurrentFolderText().StdString(), other);
}

// The album's Open dialog starts in the album's folder, or in Pictures for an album never saved;
// never in the process's current folder.
TEST_F(KovantaStart, OpenDialogsStartInTheAlbumsFolderOrPictures) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(mkdir((std::string(home) + "/Pictures").c_str(), 0700), 0);
    std::string shown;
    auto openAndCancel = [&] {
        test::WhenModal([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog))
                shown = files->directory().absolutePath().toStdString();
            dialog->reject();
        });
        app_.OnFileOpen();
    };
    openAndCancel();
    EXPECT_EQ(shown, kovanta::UserFolderPath(kovanta::UserFolder::kPictures));
    const std::string albums = test::ScratchPath("albums");
    ASSERT_EQ(mkdir(albums.c_str(), 0700), 0);
    ASSERT_TRUE(Album(frame)->OnSaveDocument((albums + "/trip.abm").c_str()));
    Album(frame)->SetPathName((albums + "/trip.abm").c_str());
    openAndCancel();
    EXPECT_EQ(shown, albums);
}

}  // namespace
}  // namespace kovanta::viewer
