// The album document's messages to the main window: "LINK~CHANGE" when it starts watching and
// when a watched folder changes, "UNDO~CHANGE" after every record and step.
#include "album/albumstrings.h"
#include "album/folderwatcher.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"

#include "platform/ui/winapi.h"
#include "platform/ui/winmsg.h"
#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Counts the two messages and still passes each on to CWnd. Their ids are registered at run time,
// so they are compared one by one and cannot be switch labels.
class MainWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CFolderWatcher::LinkChangeMessage()) ++linkChanges;
        if (message == ::RegisterWindowMessage("UNDO~CHANGE")) ++undoChanges;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int linkChanges = 0;
    int undoChanges = 0;
};

using kovanta::test::PumpUntil;

class AlbumWindowTest : public AlbumDocFixture {
protected:
    void SetUp() override {
        AlbumDocFixture::SetUp();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", 0, RECT{0, 0, 200, 100}, nullptr, 0));
        services.mainWindow = main.m_hWnd;
    }
    void TearDown() override {
        // The fixture goes first, so the window still exists while the document is being taken
        // down.
        AlbumDocFixture::TearDown();
        main.DestroyWindow();
    }
    MainWindow main;
};

TEST_F(AlbumWindowTest, WatchingReportsAtStartAndWhenAWatchedFolderChanges) {
    const std::string folder = kovanta::test::ScratchPath("pictures");
    ::mkdir(folder.c_str(), 0700);
    AddPage(0);
    doc->ChangeCell(nullptr, 0, 0, folder + "/a.jpg", TRUE);
    // Stopping and then zeroing the counter makes sure that the one message counted next comes
    // from StartAlbumWatching.
    doc->StopAlbumWatching();
    main.linkChanges = 0;
    doc->StartAlbumWatching();
    // No messages are pumped before this check, so only a directly sent one can have arrived.
    EXPECT_EQ(main.linkChanges, 1) << "sent at once when watching starts";
    EXPECT_TRUE(doc->GetFolderWatcher().IsRunning());

    kovanta::test::WriteFileBytes(folder + "/a.jpg", "edited");
    // At least 2, since one write may be reported more than once.
    EXPECT_TRUE(PumpUntil([&] { return main.linkChanges >= 2; }, 2000ms));
    const auto start = std::chrono::steady_clock::now();
    doc->StopAlbumWatching();
    // Stopping must not wait out a long watching interval.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_FALSE(doc->GetFolderWatcher().IsRunning());
}

TEST_F(AlbumWindowTest, RecordsAndStepsAnnounceTheUndoStateAfterwards) {
    AddPage(0);
    main.undoChanges = 0;
    doc->ChangeCell(nullptr, 0, 0, "/p/a.jpg", TRUE);
    EXPECT_EQ(main.undoChanges, 0) << "posted, not sent";
    EXPECT_TRUE(PumpUntil([&] { return main.undoChanges >= 1; }, 1000ms));
    // The counter is zeroed after the commit so that the wait below looks for what Undo announces.
    doc->CommitUndo(IDS_UNDO_DRAG_PAGES);
    main.undoChanges = 0;
    doc->Undo();
    EXPECT_TRUE(PumpUntil([&] { return main.undoChanges >= 1; }, 1000ms));
}

}  // namespace
