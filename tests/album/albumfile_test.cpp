// Album files at the reader's limits, damaged, empty, holding unusable file names, write-protected
// or of another kind than a regular file: the document never opens an album short as a success,
// never writes what it could not read back, and never replaces what it may not.
#include "album/albumfile.h"
#include "album/albumdoc.h"
#include "album/imageitem.h"
#include "album/layout.h"
#include "album/albumpage.h"
#include "album/textform.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/files.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using kovanta::test::ReadFileBytes;
using kovanta::test::ScratchPath;
using kovanta::test::WriteFileBytes;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class AlbumFileTest : public AlbumDocFixture {
protected:
    // Pages of the test layout (three cells each, so 1 + 4 x pages items) after the open ones.
    void AddPages(int pages) {
        for (int i = 0; i < pages; ++i) {
            const int at = AddPage(doc->GetPageCount());
            doc->ChangeCell(nullptr, at, 0, "/p/a" + std::to_string(at) + ".jpg", TRUE);
        }
    }
    // An album of `pages` pages saved at `path`; the document stays open on it.
    void SaveAlbum(const std::string& path, int pages) {
        AddPages(pages);
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        messages.texts.clear();
    }
    // Makes the open album a new one-page album.
    void OpenOtherAlbum() {
        ASSERT_TRUE(doc->OnNewDocument());
        AddPages(1);
        messages.texts.clear();
    }
    // From now on every message is recorded in `asked` and answered with `answer`.
    void AnswerQuestions() {
        kovanta::ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                asked.push_back(text);
                return answer;
            });
    }
    std::vector<std::string> asked;
    int answer = IDNO;
};

// ---- limits -----------------------------------------------------------------------------------

TEST_F(AlbumFileTest, AnAlbumAtTheLimitsOpensWholeAndOneBeyondIsRefusedNotCut) {
    const std::string path = ScratchPath("limits.abm");
    SaveAlbum(path, 5);
    const std::size_t fileBytes = ReadFileBytes(path).size();
    const int items = 1 + 4 * 5;
    const kovanta::AlbumFileLimits roomy = kovanta::kAlbumFileLimits;
    struct Case {
        const char* name;
        bool bytes;  // the byte limit, else the item limit
        int delta;   // the limit less the album's size
    };
    const Case cases[] = {{"items above", false, 1},  {"items at", false, 0},
                          {"items below", false, -1}, {"bytes above", true, 1},
                          {"bytes at", true, 0},      {"bytes below", true, -1}};
    const auto limitsFor = [&](const Case& c, std::size_t bytes) {
        return c.bytes ? kovanta::AlbumFileLimits{bytes + c.delta, roomy.maxItems}
                       : kovanta::AlbumFileLimits{roomy.maxBytes, items + c.delta};
    };
    for (const Case& c : cases) {
        const bool fits = c.delta >= 0;
        OpenOtherAlbum();
        doc->SetFileLimits(limitsFor(c, fileBytes));
        EXPECT_EQ(doc->OnOpenDocument(path.c_str()), fits) << c.name;
        EXPECT_EQ(doc->GetPageCount(), fits ? 5 : 1) << c.name;
        if (fits) {
            EXPECT_TRUE(messages.texts.empty()) << c.name;
        } else {
            ASSERT_EQ(messages.texts.size(), 1u) << c.name;
            EXPECT_TRUE(Contains(messages.texts[0], "could not be opened")) << messages.texts[0];
            EXPECT_TRUE(Contains(messages.texts[0],
                                 c.bytes ? "larger than 1 MB" : "more than 20 pages and images"))
                << messages.texts[0];
        }

        // The same limits decide whether five pages may be saved.
        doc->SetFileLimits(roomy);
        OpenOtherAlbum();
        AddPages(4);
        const std::size_t storeBytes = doc->StoreAlbum().size();
        doc->SetFileLimits(limitsFor(c, storeBytes));
        const std::string target = ScratchPath("limits-target.abm");
        WriteFileBytes(target, "old");
        EXPECT_EQ(doc->OnSaveDocument(target.c_str()), fits) << c.name;
        if (fits) {
            EXPECT_EQ(ReadFileBytes(target).size(), storeBytes) << c.name;
        } else {
            EXPECT_EQ(ReadFileBytes(target), "old") << c.name;
            ASSERT_EQ(messages.texts.size(), 1u) << c.name;
            EXPECT_TRUE(Contains(messages.texts[0], "could not be saved")) << messages.texts[0];
            EXPECT_TRUE(Contains(messages.texts[0], "could not be opened again"))
                << messages.texts[0];
        }
        doc->SetFileLimits(roomy);
    }
}

TEST_F(AlbumFileTest, TextsThatGrowByTheirEscapesAreNotSavedBeyondWhatOpens) {
    // An older file holds a bare "&" in a text; written again, each becomes "&amp;".
    const std::string path = ScratchPath("ampersands.abm");
    AddPages(1);
    doc->GetPage(0)->GetCell(2)->SetText("placeholder");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    std::string bytes = ReadFileBytes(path);
    const std::string placeholder = "<Description>placeholder</Description>";
    const std::size_t at = bytes.find(placeholder);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, placeholder.size(),
                  "<Description>" + std::string(1000, '&') + "</Description>");
    WriteFileBytes(path, bytes);
    doc->SetFileLimits({bytes.size() + 100, kovanta::kAlbumFileLimits.maxItems});
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc->GetPage(0)->GetCell(2)->GetText(), std::string(1000, '&'));
    messages.texts.clear();

    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), bytes) << "the album that opened is still there";
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(Contains(messages.texts[0], "could not be opened again")) << messages.texts[0];
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
}

TEST_F(AlbumFileTest, TheLimitsHoldTheLargestAlbumsPeopleMake) {
    // Measure one page of twelve photos with long paths and captions, then scale it up.
    std::vector<CLItem> places;
    for (int i = 0; i < 12; ++i)
        places.emplace_back(RECT{i * 80, 0, i * 80 + 70, 900}, RECT{0, 0, 0, 0});
    places.emplace_back();
    const auto twelve = std::make_unique<CLayout>(places.data(), 1000, 1400);
    dialogs.chooser.layout = twelve.get();
    AddPage(0);
    for (int c = 0; c < 12; ++c) {
        doc->ChangeCell(nullptr, 0, c,
                        "/home/someone/Pictures/2026/Summer holiday by the sea/IMG_20260812_" +
                            std::to_string(100000 + c) + ".jpg",
                        TRUE);
        doc->GetPage(0)->GetCell(c)->SetText("Grandmother and the children on the beach, day 3");
    }
    const std::size_t onePage = doc->StoreAlbum().size();
    struct Case {
        const char* name;
        int pages;
    };
    for (const Case& c : {Case{"9,000 pages of 12", 9000}, Case{"500,000 photos", 41667}}) {
        const std::int64_t items = 1 + std::int64_t(c.pages) * 13;
        EXPECT_LE(items, kovanta::kAlbumFileLimits.maxItems) << c.name;
        // Twice the measured size leaves room for longer texts and their escapes.
        EXPECT_LE(2 * std::uint64_t(c.pages) * onePage, kovanta::kAlbumFileLimits.maxBytes)
            << c.name;
    }
}

// ---- damaged and empty files --------------------------------------------------------------------

TEST_F(AlbumFileTest, AnAlbumThatEndsEarlySaysSoAndItsFirstSaveAsks) {
    const std::string whole = ScratchPath("whole.abm");
    SaveAlbum(whole, 4);
    const std::string bytes = ReadFileBytes(whole);
    const std::size_t lastPage = bytes.rfind("<Page>");
    struct Case {
        const char* name;
        std::string bytes;
        int pagesRead;
    };
    const Case cases[] = {
        {"within the last page", bytes.substr(0, lastPage + 20), 4},
        {"before the closing tag", bytes.substr(0, bytes.rfind("</Album>")), 4},
        {"in the declaration", bytes.substr(0, 30), 0},
        {"padded with zero bytes", bytes.substr(0, lastPage) + std::string(4096, '\0'), 3},
    };
    AnswerQuestions();
    // A name with a newline, an escape sequence and a bell is told escaped in both messages.
    const std::string path = ScratchPath("cut\n\x1B[2J\a.abm");
    const std::string shown = ScratchPath("cut\\n\\x1B[2J\\x07.abm");
    for (const Case& c : cases) {
        WriteFileBytes(path, c.bytes);
        OpenOtherAlbum();
        asked.clear();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str())) << c.name;
        EXPECT_EQ(doc->GetPageCount(), c.pagesRead) << c.name;
        EXPECT_EQ(asked,
                  std::vector<std::string>{"\"" + shown + "\" is incomplete: the file ends early. " +
                                           "Pages read: " + std::to_string(c.pagesRead) + "."})
            << c.name;

        asked.clear();
        answer = IDNO;
        EXPECT_FALSE(doc->OnSaveDocument(path.c_str())) << c.name;
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.name;
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_TRUE(Contains(asked[0], "\"" + shown + "\" was incomplete when it was opened"))
            << asked[0];
        answer = IDYES;
        EXPECT_TRUE(doc->OnSaveDocument(path.c_str())) << c.name;
        EXPECT_TRUE(kovanta::EndsWithAlbumClose(ReadFileBytes(path))) << c.name;
        EXPECT_TRUE(doc->OnSaveDocument(path.c_str())) << c.name;
        EXPECT_EQ(asked.size(), 2u) << "the saved file is whole: " << c.name;
    }
}

TEST_F(AlbumFileTest, AnEmptyFileOpensAsAnEmptyAlbum) {
    const std::string path = ScratchPath("empty.abm");
    WriteFileBytes(path, "");
    OpenOtherAlbum();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc->GetPageCount(), 0);
    EXPECT_EQ(doc->GetAlbumPath(), path);
    EXPECT_TRUE(doc->IsHoldingFile());
    EXPECT_TRUE(messages.texts.empty());
    AddPage(0);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str())) << "no question: the file was not damaged";
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc->GetPageCount(), 1);
}

// ---- file names that are not UTF-8 ---------------------------------------------------------

TEST_F(AlbumFileTest, CellsWithUnusableFileNamesAreToldOnceAndKeepTheirOtherValues) {
    const std::string path = ScratchPath("names.abm");
    for (int p = 0; p < 3; ++p) {
        AddPage(p);
        for (int c = 0; c < 2; ++c) {
            doc->ChangeCell(nullptr, p, c, "/p/" + std::to_string(p) + std::to_string(c) + ".jpg",
                            TRUE);
        }
        doc->GetPage(p)->GetCell(2)->SetText("caption " + std::to_string(p));
    }
    doc->RotateCellImage(nullptr, 1, 1);
    doc->SetCellSizing(nullptr, 1, 1, CImageItem::SIZING_PAPER_FULL);
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    const RECT imageRect = doc->GetPage(1)->GetCell(1)->GetRect(CImageItem::RK_IMAGE);
    std::string bytes = ReadFileBytes(path);
    // A file written in UTF-8 whose two names hold a byte that cannot be in UTF-8.
    const std::string windowsDecl = kovanta::WindowsTextDeclaration();
    bytes.replace(0, windowsDecl.size(), kovanta::Utf8TextDeclaration());
    for (const char* name : {"<FilePath>/p/11.jpg", "<FilePath>/p/20.jpg"}) {
        const std::size_t at = bytes.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        bytes[at + 13] = '\xff';
    }
    WriteFileBytes(path, bytes);
    OpenOtherAlbum();

    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(Contains(messages.texts.at(0), "2 images of this album")) << messages.texts[0];
    ASSERT_EQ(doc->GetPageCount(), 3);
    CImageItem* bad = doc->GetPage(1)->GetCell(1);
    EXPECT_FALSE(bad->HasImage());
    EXPECT_EQ(bad->GetImageRotation(), 90);
    EXPECT_EQ(bad->GetImageSizing(), CImageItem::SIZING_PAPER_FULL);
    const RECT kept = bad->GetRect(CImageItem::RK_IMAGE);
    EXPECT_TRUE(kept.left == imageRect.left && kept.top == imageRect.top &&
                kept.right == imageRect.right && kept.bottom == imageRect.bottom);
    EXPECT_EQ(doc->GetPage(1)->GetCell(2)->GetText(), "caption 1");
    EXPECT_FALSE(doc->GetPage(2)->GetCell(0)->HasImage());
    EXPECT_EQ(doc->GetPage(2)->GetCell(1)->GetFilePath(), "/p/21.jpg");
}

// ---- albums of the older unit -----------------------------------------------------------------

// Albums written while the layouts were read as hundredths of an inch hold those numbers as
// their PageSize and as their pages' layouts. They open on the paper their key names (else on
// the size read as hundredths of an inch), their pages take micrometres with the same look, and
// the next save writes them right.
TEST_F(AlbumFileTest, AnAlbumSavedInHundredthsOfAnInchOpensOnItsPaperAndSavesRight) {
    struct Case {
        const char* name;
        const char* key;
        int width, height;      // the PageSize and the layout size written, hundredths of an inch
        double paperW, paperH;  // the paper it opens on, inches
    };
    const Case cases[] = {
        {"letter", "letter", 850, 1100, 8.5, 11.0},
        {"a key in another case", "a4", 827, 1169, 8.268, 11.693},
        {"a key of no known paper", "custom", 400, 600, 4.0, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(doc->OnNewDocument());
        // A page of a layout in hundredths of an inch, written as the older build wrote it.
        const CLItem places[] = {CLItem(RECT{42, 42, c.width - 42, c.height / 2}, RECT{0, 0, 0, 0}),
                                 CLItem()};
        const CLayout layout(places, c.width, c.height);
        doc->SetPaperSize(c.paperW, c.paperH);
        doc->SetPaperName(c.key);
        auto* page = new CAlbumPage(doc.get());
        page->BuildFromLayout(&layout, 0, doc.get());
        doc->InsertPageAt(0, page);
        const std::string path = ScratchPath("old.abm");
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        std::string bytes = ReadFileBytes(path);
        const std::string written = "<PageSize>" + std::to_string(kovanta::InchesToMicrometres(c.paperW)) +
                                    " " + std::to_string(kovanta::InchesToMicrometres(c.paperH)) +
                                    "</PageSize>";
        const std::size_t at = bytes.find(written);
        ASSERT_NE(at, std::string::npos) << bytes.substr(0, 300);
        bytes.replace(at, written.size(),
                      "<PageSize>" + std::to_string(c.width) + " " + std::to_string(c.height) +
                          "</PageSize>");
        WriteFileBytes(path, bytes);
        OpenOtherAlbum();
        messages.texts.clear();

        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        EXPECT_TRUE(messages.texts.empty()) << "no question";
        double w = 0, h = 0;
        doc->GetPaperSize(w, h);
        EXPECT_DOUBLE_EQ(w, c.paperW);
        EXPECT_DOUBLE_EQ(h, c.paperH);
        ASSERT_EQ(doc->GetPageCount(), 1);
        const CAlbumPage* opened = doc->GetPage(0);
        EXPECT_EQ(opened->GetLayoutSize().cx, c.width * 254);
        EXPECT_EQ(opened->GetLayoutSize().cy, c.height * 254);
        EXPECT_DOUBLE_EQ(opened->GetPaperWidth(), c.paperW);
        const RECT image = opened->GetCell(0)->GetRect(CImageItem::RK_IMAGE);
        EXPECT_EQ(image.left, 42 * 254);
        EXPECT_EQ(image.right, (c.width - 42) * 254);
        EXPECT_EQ(image.bottom, c.height / 2 * 254);

        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        const std::string saved = ReadFileBytes(path);
        EXPECT_TRUE(Contains(saved, written)) << saved.substr(0, 300);
        EXPECT_TRUE(Contains(saved, "<LayoutSize>" + std::to_string(c.width * 254) + " " +
                                        std::to_string(c.height * 254) + "</LayoutSize>"));
    }
}

TEST_F(AlbumFileTest, AnAlbumInMicrometresOpensAsWritten) {
    // The smallest paper of the table is far above the older unit's limit.
    AddPage(0);
    doc->SetPaperSize(3.94, 5.83);
    const SIZE layout = doc->GetPage(0)->GetLayoutSize();
    const std::string path = ScratchPath("new.abm");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    OpenOtherAlbum();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    double w = 0, h = 0;
    doc->GetPaperSize(w, h);
    EXPECT_NEAR(w, 3.94, 1e-4);
    EXPECT_NEAR(h, 5.83, 1e-4);
    EXPECT_EQ(doc->GetPage(0)->GetLayoutSize().cx, layout.cx);
    EXPECT_EQ(doc->GetPage(0)->GetLayoutSize().cy, layout.cy);
}

// ---- write protection and kinds of files --------------------------------------------------------

TEST_F(AlbumFileTest, SavingNeverReplacesAWriteProtectedFileOrOneThatIsNoRegularFile) {
    AddPage(0);
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* cause;
    };
    const Case cases[] = {
        {"no write bit",
         [](const std::string& p) {
             WriteFileBytes(p, "theirs");
             ::chmod(p.c_str(), 0444);
         },
         "The file is read-only."},
        {"a link to a file without a write bit",
         [](const std::string& p) {
             WriteFileBytes(p + ".target", "theirs");
             ::chmod((p + ".target").c_str(), 0444);
             ::symlink((p + ".target").c_str(), p.c_str());
         },
         "The file is read-only."},
        {"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
         "It is not a regular file."},
        // Named as Pictavo's save and the PDF print name it.
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); },
         "{it is a pipe (FIFO), not a file to write into}"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = ScratchPath("protected" + std::to_string(n++) + ".abm");
        c.make(path);
        struct stat before = {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0) << c.name;
        messages.texts.clear();
        EXPECT_FALSE(doc->OnSaveDocument(path.c_str())) << c.name;
        struct stat after = {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        if (::stat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode)) {
            EXPECT_EQ(ReadFileBytes(path), "theirs") << c.name;
        }
        ASSERT_EQ(messages.texts.size(), 1u) << c.name;
        EXPECT_TRUE(Contains(messages.texts[0], "could not be saved")) << messages.texts[0];
        EXPECT_TRUE(Contains(messages.texts[0], c.cause)) << messages.texts[0];
    }
}

TEST_F(AlbumFileTest, SavingAsAUserWhoMayNotWriteTheFileFails) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file to another user than the one who saves";
    // A folder that the user nobody reaches and may write to, so that only the check stands
    // before the replacing rename.
    char folder[] = "/tmp/kovanta-albumfile-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ASSERT_EQ(::chmod(folder, 0777), 0);
    const std::string path = std::string(folder) + "/root.abm";
    WriteFileBytes(path, "root's");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    AddPage(0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As nobody: the save fails with a message and leaves root's file alone.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        messages.texts.clear();
        const BOOL saved = doc->OnSaveDocument(path.c_str());
        const bool told =
            messages.texts.size() == 1 && Contains(messages.texts[0], "The file is read-only.");
        ::_exit(saved ? 11 : !told ? 12 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(ReadFileBytes(path), "root's");
    ::unlink(path.c_str());
    ::rmdir(folder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no other user, 11: saved, 12: not told why";
}

// On a family machine a member saves another member's album in the folder they share: the album
// stays its owner's, in the family group, with its mode, and holds the saved pages.
TEST_F(AlbumFileTest, AMemberSavingAnotherMembersAlbumLeavesItTheirs) {
    using kovanta::test::kFamilyGid;
    using kovanta::test::kMemberUid;
    if (const std::string why = kovanta::test::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const kovanta::test::SharedFolder family(kFamilyGid, 0775);
    const std::string path = family.PathOf("holiday.abm");
    kovanta::test::WriteFileAs(path, "the owner's", kMemberUid, kFamilyGid, 0664);
    AddPage(0);
    const uid_t saver = kovanta::test::kOtherMemberUid;
    const int result = kovanta::test::RunInChildAs(saver, saver, {kFamilyGid}, [&] {
        messages.texts.clear();
        return doc->OnSaveDocument(path.c_str()) ? 0 : messages.texts.empty() ? 1 : 2;
    });
    EXPECT_EQ(result, 0) << "1: not saved, 2: not saved and told why, 99: no second user";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kMemberUid);
    EXPECT_EQ(st.st_gid, kFamilyGid);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_TRUE(kovanta::EndsWithAlbumClose(ReadFileBytes(path)));
    EXPECT_TRUE(Contains(ReadFileBytes(path), "<Page>"));
}

TEST_F(AlbumFileTest, OnlyRegularFilesAreOpenedAndNothingWaitsOnAFifo) {
    const std::string fifo = ScratchPath("fifo.abm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = ScratchPath("folder.abm");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A name holding a newline is told with the newline escaped.
    const std::string odd = ScratchPath("two\nlines.abm");
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    const std::string oddShown = ScratchPath("two\\nlines.abm");
    // A hang would end the test program instead of passing by.
    ::alarm(20);
    for (const std::string& path : {fifo, folder, odd, std::string("/dev/null")}) {
        OpenOtherAlbum();
        EXPECT_FALSE(doc->OnOpenDocument(path.c_str())) << path;
        EXPECT_EQ(doc->GetPageCount(), 1) << path;
        ASSERT_EQ(messages.texts.size(), 1u) << path;
        const std::string shown = path == odd ? oddShown : path;
        EXPECT_EQ(messages.texts[0],
                  "\"" + shown + "\" could not be opened \n{It is not a regular file.}");
        EXPECT_FALSE(CExchangeData::IsAlbumFile(path)) << path;
    }
    ::alarm(0);
}

}  // namespace
