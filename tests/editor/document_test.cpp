// The document's save, apply and close outcomes: what each answer to the questions does, with a
// writer that works and one that fails, and the files that must go to Save As.
#include "editor/pictavodoc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/ids/pictavo.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

namespace {

namespace img = kovanta::imaging;
namespace ed = kovanta::editor;

// One run of a document: the answers it gets, what the writer does, what it shows.
class DocumentRun {
public:
    explicit DocumentRun(int answer, const std::string& saveAsPath = {}) {
        previousQuestion_ = ed::SetQuestionHandler([this, answer](UINT id) {
            questions.push_back(id);
            return answer;
        });
        previousSaveAs_ = ed::SetSaveAsHandler([this, saveAsPath](const std::string&, int format) {
            ++saveAsAsked;
            return ed::SaveAsChoice{saveAsPath, saveAsPath.empty() ? 0 : format};
        });
        previousBox_ = kovanta::ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                messages.push_back(text);
                return boxAnswer;
            });
    }
    ~DocumentRun() {
        ed::SetQuestionHandler(previousQuestion_);
        ed::SetSaveAsHandler(previousSaveAs_);
        kovanta::ui::SetMessageBoxHandler(previousBox_);
    }
    // Opens the file `file` and turns it (a change); the image library writes it.
    void OpenFile(const std::string& file) {
        path = file;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.m_strPathName = path.c_str();
        doc.OnRotateCW();
        ASSERT_TRUE(doc.IsModified());
    }
    // Opens `bytes` as `name`, turns it (a change) and installs the writer.
    void Open(const std::string& name, const std::string& bytes, bool writerFails) {
        kovanta::test::WriteFileBytes(kovanta::test::ScratchPath(name), bytes);
        OpenFile(kovanta::test::ScratchPath(name));
        doc.Image().SetWriter([this, writerFails](const img::Bitmap&, const std::string& target,
                                                 const img::SaveOptions&) {
            if (writerFails) throw img::ImagingError(img::kErrorFileWrite, "disk full");
            written.push_back(target);
        });
    }

    CPictavoDoc doc;
    std::string path;
    std::vector<UINT> questions;
    std::vector<std::string> messages;
    std::vector<std::string> written;
    int saveAsAsked = 0;
    int boxAnswer = IDOK;  // what every message box answers

private:
    ed::QuestionHandler previousQuestion_;
    ed::SaveAsHandler previousSaveAs_;
    kovanta::ui::MessageBoxHandler previousBox_;
};

std::string Jpeg() {
    return kovanta::test::MakeJpeg({}).bytes;
}

TEST(DocumentClose, EachAnswerAndWriterGivesItsOutcome) {
    const struct {
        const char* name;
        int answer;
        bool writerFails;
        const char* saveAsTo;
        BOOL allowsClose;
        bool modifiedAfter;
        int savesAt;  // 0 none, 1 in place, 2 the Save As path
    } cases[] = {
        {"save", IDOK, false, "", TRUE, false, 1},
        {"save fails: stays open and modified", IDOK, true, "", FALSE, true, 0},
        {"save as", IDC_QUERY_SAVE_AS, false, "copy.jpg", TRUE, false, 2},
        {"save as cancelled", IDC_QUERY_SAVE_AS, false, "", FALSE, true, 0},
        {"save as fails", IDC_QUERY_SAVE_AS, true, "copy.jpg", FALSE, true, 0},
        {"don't save", IDC_QUERY_DONT_SAVE, false, "", TRUE, true, 0},
        {"cancel", IDCANCEL, false, "", FALSE, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string saveAs =
            *c.saveAsTo ? kovanta::test::ScratchPath(std::string(c.name) + "/" + c.saveAsTo) : "";
        DocumentRun run(c.answer, saveAs);
        run.Open(std::string(c.name) + "/a.jpg", Jpeg(), c.writerFails);
        EXPECT_EQ(run.doc.SaveModified(), c.allowsClose);
        EXPECT_EQ(run.questions, std::vector<UINT>{IDD_QUERY_EXIT_IMAGE});
        EXPECT_EQ(bool(run.doc.IsModified()), c.modifiedAfter);
        const std::vector<std::string> expected =
            c.savesAt == 1 ? std::vector<std::string>{run.path}
            : c.savesAt == 2 ? std::vector<std::string>{saveAs} : std::vector<std::string>{};
        EXPECT_EQ(run.written, expected);
        // A failed save says why, with the writer's own reason.
        EXPECT_EQ(run.messages.size(), c.writerFails ? 1u : 0u);
        if (c.writerFails && !run.messages.empty()) {
            EXPECT_NE(run.messages.front().find("disk full"), std::string::npos);
        }
        // What failed to save is still there to save again.
        if (c.modifiedAfter) {
            EXPECT_EQ(run.doc.Image().UndoCount(), 1);
        }
    }
}

TEST(DocumentClose, AnUnchangedDocumentClosesWithoutAQuestion) {
    DocumentRun run(IDCANCEL);
    run.Open("unchanged/a.jpg", Jpeg(), false);
    run.doc.OnEditUndo();  // back at the start: unchanged again
    EXPECT_FALSE(run.doc.IsModified());
    EXPECT_TRUE(run.doc.SaveModified());
    EXPECT_TRUE(run.questions.empty());
}

// Files the editor must not write over go to Save As, whatever was answered.
TEST(DocumentSave, FilesThatCannotBeWrittenInPlaceGoToSaveAs) {
    using namespace kovanta::test;
    const std::string pcx = MakePcx({}).bytes;
    const struct {
        const char* name;
        std::string bytes;
        ed::InPlaceRefusal refusal;
    } cases[] = {
        {"a.psd", MakePsd({}).bytes, ed::InPlaceRefusal::kFormat},
        {"b.dcx", MakeDcx({pcx, pcx}), ed::InPlaceRefusal::kFormat},
        {"c.pcx", pcx, ed::InPlaceRefusal::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = kovanta::test::ScratchPath(std::string("saved-") + c.name + ".jpg");
        DocumentRun run(IDOK, copy);
        run.Open(c.name, c.bytes, false);
        EXPECT_EQ(ed::CheckSaveInPlace(run.path, run.doc.Image().Format(),
                                       run.doc.Image().HasMorePages()),
                  c.refusal);
        run.doc.OnFileSave();
        const bool inPlace = c.refusal == ed::InPlaceRefusal::kNone;
        EXPECT_EQ(run.saveAsAsked, inPlace ? 0 : 1);
        EXPECT_EQ(run.written, std::vector<std::string>{inPlace ? run.path : copy});
        // The save question is asked only where a save in place is possible.
        EXPECT_EQ(run.questions.size(), inPlace ? 1u : 0u);
    }
}

TEST(DocumentSave, WhatKeepsASaveFromTheFileItself) {
    const std::string file = kovanta::test::ScratchPath("inplace/a.tif");
    kovanta::test::WriteFileBytes(file, "x");
    const std::string missing = kovanta::test::ScratchPath("inplace/gone/b.jpg");
    const struct {
        std::string path;
        int format;
        bool morePages;
        ed::InPlaceRefusal refusal;
    } cases[] = {
        {file, img::kFormatTiff, false, ed::InPlaceRefusal::kNone},
        {file, img::kFormatTiff, true, ed::InPlaceRefusal::kPages},
        {file, img::kFormatPsd, false, ed::InPlaceRefusal::kFormat},
        {file, img::kFormatDcx, false, ed::InPlaceRefusal::kFormat},
        {missing, img::kFormatJpeg, false, ed::InPlaceRefusal::kPermission},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ed::CheckSaveInPlace(c.path, c.format, c.morePages), c.refusal)
            << c.path << " " << c.format << " " << c.morePages;
}

TEST(DocumentSave, ApplyAndSaveFollowTheirAnswers) {
    const struct {
        const char* name;
        void (CPictavoDoc::*command)();
        UINT question;
        int answer;
        bool writerFails;
        bool modifiedAfter;
        size_t writes;
    } cases[] = {
        {"save", &CPictavoDoc::OnFileSave, IDD_QUERY_SAVE, IDOK, false, false, 1},
        {"save fails", &CPictavoDoc::OnFileSave, IDD_QUERY_SAVE, IDOK, true, true, 0},
        {"save cancelled", &CPictavoDoc::OnFileSave, IDD_QUERY_SAVE, IDCANCEL, false, true, 0},
        {"apply", &CPictavoDoc::OnFileApply, IDD_QUERY_APPLY, IDOK, false, false, 1},
        {"apply fails", &CPictavoDoc::OnFileApply, IDD_QUERY_APPLY, IDOK, true, true, 0},
        {"apply to", &CPictavoDoc::OnFileApply, IDD_QUERY_APPLY, IDC_QUERY_SAVE_AS, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run(c.answer, kovanta::test::ScratchPath(std::string(c.name) + "/to.bmp"));
        run.Open(std::string(c.name) + "/a.jpg", Jpeg(), c.writerFails);
        (run.doc.*c.command)();
        EXPECT_EQ(run.questions, std::vector<UINT>{c.question});
        EXPECT_EQ(bool(run.doc.IsModified()), c.modifiedAfter);
        EXPECT_EQ(run.written.size(), c.writes);
    }
}

TEST(DocumentOpen, AFailedOpenSaysWhyAndKeepsTheImage) {
    DocumentRun run(IDCANCEL);
    run.Open("keep/a.jpg", Jpeg(), false);
    const std::string missing = kovanta::test::ScratchPath("keep/missing.jpg");
    EXPECT_FALSE(run.doc.OnOpenDocument(missing.c_str()));
    ASSERT_EQ(run.messages.size(), 1u);
    // The system's reason, not a guess.
    EXPECT_NE(run.messages[0].find("No such file or directory"), std::string::npos);
    EXPECT_TRUE(run.doc.IsLoaded());
    EXPECT_EQ(run.doc.Image().UndoCount(), 1);
}

// Opening a pipe, a device or a folder is refused at once: a pipe without a writer never holds
// the editor. Should an open wait, a watchdog becomes the writer after a generous deadline so
// that the test ends and says so.
TEST(DocumentOpen, PipesDevicesAndFoldersAreRefusedAtOnce) {
    const std::string pipe = kovanta::test::ScratchPath("odd/pipe.jpg");
    const std::string folder = kovanta::test::ScratchPath("odd/folder.jpg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::mutex lock;
    std::condition_variable done;
    bool finished = false, released = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        if (done.wait_for(guard, std::chrono::seconds(20), [&] { return finished; })) return;
        released = true;
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    });
    for (const std::string& path : {pipe, std::string("/dev/zero"), folder}) {
        SCOPED_TRACE(path);
        DocumentRun run(IDCANCEL);
        run.Open("odd/before.jpg", Jpeg(), false);
        EXPECT_FALSE(run.doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find("not a regular file"), std::string::npos) << run.messages[0];
        // The image shown before stays, with its change.
        EXPECT_EQ(run.doc.Image().UndoCount(), 1);
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        finished = true;
    }
    done.notify_all();
    watchdog.join();
    EXPECT_FALSE(released) << "the open waited for a writer of the pipe";
}

// A file replaced or rewritten by someone else since it was opened is not saved over without
// the user's word; an unchanged one is saved without the question.
TEST(DocumentSave, AFileChangedSinceItWasOpenedAsksFirst) {
    const struct {
        const char* name;
        int change;  // 0 none, 1 replaced by a new file, 2 rewritten in place
        int answer;
        bool asked;
        bool saved;
    } cases[] = {
        {"unchanged", 0, IDNO, false, true},
        {"replaced, keep theirs", 1, IDNO, true, false},
        {"replaced, replace it", 1, IDYES, true, true},
        {"rewritten, keep theirs", 2, IDNO, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run(IDOK);
        run.boxAnswer = c.answer;
        run.Open(std::string(c.name) + "/a.jpg", Jpeg(), false);
        if (c.change == 1) {
            const std::string other = run.path + ".new";
            kovanta::test::WriteFileBytes(other, Jpeg());
            ASSERT_EQ(::rename(other.c_str(), run.path.c_str()), 0);
        } else if (c.change == 2) {
            kovanta::test::WriteFileBytes(run.path, Jpeg() + "more");
        }
        run.doc.OnFileSave();
        EXPECT_EQ(run.messages.size(), c.asked ? 1u : 0u);
        if (c.asked && !run.messages.empty()) {
            EXPECT_NE(run.messages[0].find("changed by another program"), std::string::npos);
        }
        EXPECT_EQ(run.written.size(), c.saved ? 1u : 0u);
        EXPECT_EQ(bool(run.doc.IsModified()), !c.saved);
        // What was saved is the version held from now on: a second save does not ask.
        if (c.saved) {
            run.doc.OnRotateCW();
            run.doc.OnFileSave();
            EXPECT_EQ(run.messages.size(), c.asked ? 1u : 0u);
            EXPECT_EQ(run.written.size(), 2u);
        }
    }
}

// Another user swaps a shared photo that the user has open for a link to the user's own file.
// Neither Save nor a save in place asked for outright writes through that link: the user's file
// keeps its content and the link stays as it is.
TEST(DocumentSave, ALinkAnotherUserSwappedInIsNotFollowed) {
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
    kovanta::test::SharedFolder shared;
    ASSERT_FALSE(shared.Path().empty());
    const std::string photo = shared.PathOf("photo.jpg");
    const std::string thesis = std::string(std::getenv("HOME")) + "/thesis.txt";
    kovanta::test::WriteFileBytes(thesis, "my thesis");
    const std::string swap = "rm -f '" + photo + "' && ln -s '" + thesis + "' '" + photo + "'";
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        kovanta::test::WriteFileBytes(photo, Jpeg());
        ASSERT_EQ(::chown(photo.c_str(), kovanta::test::kOtherUid, kovanta::test::kOtherUid), 0);
        DocumentRun run(IDOK);
        run.boxAnswer = answer;
        run.OpenFile(photo);
        ASSERT_EQ(kovanta::test::RunAsOtherUser(swap), 0);

        run.doc.OnFileSave();
        EXPECT_FALSE(run.doc.SaveInPlace());
        EXPECT_EQ(kovanta::test::ReadFileBytes(thesis), "my thesis");
        struct stat st;
        ASSERT_EQ(::lstat(photo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_TRUE(run.doc.IsModified());
        EXPECT_FALSE(run.messages.empty());
        // Told to replace it all the same, the save names the link it would not follow.
        if (answer == IDYES) {
            EXPECT_NE(run.messages.back().find("belongs to another user"), std::string::npos)
                << run.messages.back();
        }
        ASSERT_EQ(::unlink(photo.c_str()), 0);
    }
}

}  // namespace
