// The end of the desktop session as Kovanta's main window hears it: the question offers to save
// the changed album, and an end with nobody to ask keeps the changes in a copy beside the album.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "album/albumpage.h"
#include "album/exchangedata.h"
#include "platform/core/paths.h"
#include "platform/ui/session.h"
#include "tests/support/files.h"
#include "tests/viewer/kovantastart.h"
#include "uikit/base/recoveredcopy.h"
#include "viewer/viewersettings.h"

namespace kovanta::viewer {
namespace {

class SessionEnd : public KovantaStart {
protected:
    // A saved album "trip.abm" in a folder of its own, open in the frame with a page added that
    // is not saved; answers its path.
    std::string OpenChangedAlbum(CMainFrame* frame, const std::string& folderName) {
        const std::string folder = test::ScratchPath(folderName);
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string path = JoinPath(folder, "trip.abm");
        EXPECT_TRUE(Album(frame)->OnSaveDocument(path.c_str()));
        EXPECT_NE(app_.OpenDocumentFile(path.c_str()), nullptr);
        CAlbumDoc* doc = Album(frame);
        doc->InsertPageAt(0, new CAlbumPage(doc));
        doc->SetModifiedFlag(TRUE);
        return path;
    }
    // Every box is answered `answer` and its text kept.
    void AnswerBoxes(int answer) {
        ui::SetMessageBoxHandler(
            [this, answer](HWND, const std::string& text, const std::string&, UINT) {
                messages_.push_back(text);
                return answer;
            });
    }
};

TEST_F(SessionEnd, TheQuestionOffersToSaveTheChangedAlbum) {
    const struct {
        const char* name;
        int answer;
        bool agreed;  // the session may end
        bool saved;   // the album's file holds the new page
    } cases[] = {
        {"save", IDYES, true, true},
        {"do not save", IDNO, true, false},
        {"cancel", IDCANCEL, false, false},
    };
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = OpenChangedAlbum(frame, "ask" + std::to_string(run++));
        const std::string before = test::ReadFileBytes(path);
        messages_.clear();
        AnswerBoxes(c.answer);

        EXPECT_EQ(ui::QueryEndSession(), c.agreed);

        EXPECT_EQ(messages_.size(), 1u);
        EXPECT_EQ(test::ReadFileBytes(path) != before, c.saved);
        EXPECT_EQ(Album(frame)->IsModified(), !c.saved);
        EXPECT_EQ(app_.m_pMainWnd, frame);
        Album(frame)->SetModifiedFlag(FALSE);
    }
    // An album without changes lets the session end without a question.
    messages_.clear();
    EXPECT_TRUE(ui::QueryEndSession());
    EXPECT_TRUE(messages_.empty());
    // A refused end goes on as before.
    ui::NotifyEndSession(false, 0);
    EXPECT_EQ(app_.m_pMainWnd, frame);
}

// The end itself: after a question the answer stands and nothing more is written; with nobody
// to ask the changes go to a copy beside the album that the next start is told of. Either way
// the album's own file stays as it was, no box is shown and the main window goes.
TEST_F(SessionEnd, TheEndKeepsChangesOnlyWhenNobodyWasAsked) {
    const struct {
        const char* name;
        LPARAM how;
        bool kept;
    } cases[] = {
        {"asked before", 0, false},
        {"nobody to ask", ENDSESSION_CRITICAL, true},
    };
    ASSERT_NE(Start(), nullptr);
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!app_.m_pMainWnd) app_.OnFileNew();
        auto* frame = dynamic_cast<CMainFrame*>(app_.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        const std::string path = OpenChangedAlbum(frame, "end" + std::to_string(run++));
        const std::string before = test::ReadFileBytes(path);
        const std::string copy = JoinPath(PathFolder(path), "trip (recovered).abm");
        messages_.clear();

        ui::NotifyEndSession(true, c.how);

        EXPECT_EQ(app_.m_pMainWnd, nullptr);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(test::ReadFileBytes(path), before);
        EXPECT_EQ(Exists(copy), c.kept);
        if (c.kept) {
            EXPECT_TRUE(CExchangeData::IsAlbumFile(copy));
            EXPECT_NE(test::ReadFileBytes(copy), before);
        }
        EXPECT_EQ(TakeKeptAtSessionEnd(),
                  c.kept ? std::vector<std::string>{copy} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kovanta::viewer
