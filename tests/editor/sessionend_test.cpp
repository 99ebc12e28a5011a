// The end of the desktop session as Pictavo's main window hears it: the question offers to save
// the changed picture, and an end with nobody to ask keeps the changes in a copy beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "data/ids/pictavo.h"
#include "editor/pictavodoc.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"
#include "platform/ui/session.h"
#include "tests/editor/pictavostart.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "uikit/base/recoveredcopy.h"

namespace {

namespace img = kovanta::imaging;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class SessionEnd : public PictavoStart {
protected:
    // Opens `path` (starting the editor the first time, making its window again after the end
    // of a session closed it) and turns the picture a quarter.
    CPictavoDoc* OpenTurned(const std::string& path) {
        if (!started_) {
            if (!Start({})) return nullptr;
            started_ = true;
        }
        if (!app_.m_pMainWnd) app_.OnFileNew();
        if (!app_.OpenInImageMode(path.c_str())) return nullptr;
        CPictavoDoc* doc = app_.ActiveDocument();
        if (doc) doc->OnRotateCW();
        return doc && doc->IsModified() ? doc : nullptr;
    }
    bool started_ = false;
};

TEST_F(SessionEnd, TheQuestionOffersToSaveTheChangedPicture) {
    const struct {
        const char* name;
        int answer;
        bool agreed;
        bool saved;
    } cases[] = {
        {"save", IDOK, true, true},
        {"do not save", IDC_QUERY_DONT_SAVE, true, false},
        {"cancel", IDCANCEL, false, false},
    };
    int asked = 0;
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = kovanta::test::ScratchPath("ask" + std::to_string(run++) + ".jpg");
        kovanta::test::WriteFileBytes(path,
                                      kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes);
        CPictavoDoc* doc = OpenTurned(path);
        ASSERT_NE(doc, nullptr);
        asked = 0;
        const auto previous = kovanta::editor::SetQuestionHandler([&](UINT) {
            ++asked;
            return c.answer;
        });

        EXPECT_EQ(kovanta::ui::QueryEndSession(), c.agreed);

        kovanta::editor::SetQuestionHandler(previous);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(img::ReadFileInfo(path).width, c.saved ? 16 : 64);
        EXPECT_NE(app_.m_pMainWnd, nullptr);
        doc->SetModifiedFlag(FALSE);
    }
    EXPECT_TRUE(messages_.empty());
}

// With nobody to ask, the turned picture goes to a copy beside it (as JPEG when the editor does
// not write its format), the picture's own file stays as it was, no box is shown and the next
// start is told of the copy; after a question nothing more is written.
TEST_F(SessionEnd, TheEndKeepsChangesOnlyWhenNobodyWasAsked) {
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        LPARAM how;
        const char* copy;  // none: nothing is kept
        int copyFormat;
    } cases[] = {
        {"asked before", "asked.jpg", kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes, 0,
         nullptr, 0},
        {"a JPEG picture", "photo.jpg", kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes,
         ENDSESSION_CRITICAL, "photo (recovered).jpg", img::kFormatJpeg},
        {"a BMP picture", "scan.bmp", kovanta::test::MakeBmp({.width = 64, .height = 16}).bytes,
         ENDSESSION_CRITICAL, "scan (recovered).bmp", img::kFormatBmp},
        {"a format the editor does not write", "layers.psd",
         kovanta::test::MakePsd({.width = 64, .height = 16}).bytes, ENDSESSION_CRITICAL,
         "layers (recovered).jpg", img::kFormatJpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = kovanta::test::ScratchPath(c.file);
        kovanta::test::WriteFileBytes(path, c.bytes);
        ASSERT_NE(OpenTurned(path), nullptr);

        kovanta::ui::NotifyEndSession(true, c.how);

        EXPECT_EQ(app_.m_pMainWnd, nullptr);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(kovanta::test::ReadFileBytes(path), c.bytes);
        const std::vector<std::string> kept = kovanta::TakeKeptAtSessionEnd();
        if (!c.copy) {
            EXPECT_TRUE(kept.empty());
            EXPECT_FALSE(Exists(kovanta::test::ScratchPath("asked (recovered).jpg")));
            continue;
        }
        const std::string copy = kovanta::test::ScratchPath(c.copy);
        EXPECT_EQ(kept, std::vector<std::string>{copy});
        const img::FileInfo info = img::ReadFileInfo(copy);
        EXPECT_EQ(info.format, c.copyFormat);
        EXPECT_EQ(info.width, 16);
        EXPECT_EQ(info.height, 64);
    }
}

}  // namespace
