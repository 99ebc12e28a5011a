// The document's save, apply and close outcomes: what each answer to the questions does, with a
// writer that works and one that fails, and the files that must go to Save As.
#include "editor/pictavodoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ids/pictavo.h"
#include "imaging/error.h"
#include "imaging/formats.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"

namespace {

namespace img = kovanta::imaging;
namespace ed = kovanta::editor;

constexpr int kAnswerNone = -1;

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
                return IDOK;
            });
    }
    ~DocumentRun() {
        ed::SetQuestionHandler(previousQuestion_);
        ed::SetSaveAsHandler(previousSaveAs_);
        kovanta::ui::SetMessageBoxHandler(previousBox_);
    }
    // Opens `bytes` as `name`, turns it (a change) and installs the writer.
    void Open(const std::string& name, const std::string& bytes, bool writerFails) {
        path = kovanta::test::ScratchPath(name);
        kovanta::test::WriteFileBytes(path, bytes);
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.m_strPathName = path.c_str();
        doc.OnRotateCW();
        ASSERT_TRUE(doc.IsModified());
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

}  // namespace
