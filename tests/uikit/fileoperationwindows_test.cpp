// The windows of the platform's file operations: the replace question answered by real clicks
// in a real copy (Yes to All, No to skip, Cancel), the progress window after a second of work
// and its Cancel, the delete questions and the list of failures at the end.
#include <gtest/gtest.h>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/testenv.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/fileoperationwindows.h"
#include "uikit/fileprogressdlg.h"
#include "uikit/replacequestiondlg.h"

namespace kovanta::test {
namespace {

using Windows = FileOperationWindows;

// The windows in force for one test; the shell's previous ones come back after.
class FileWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBuiltSkin());
        previous_ = SetFileOperationUi(&windows_);
    }
    // Must happen before the fixture is destroyed: windows_ is a member, and the shell would
    // otherwise keep a pointer to it.
    void TearDown() override { SetFileOperationUi(previous_); }

    // The clock of the tests: it moves when a test adds to it, so delays are checked without
    // waiting.
    std::chrono::steady_clock::time_point now_{};
    // The lambda reads now_ at each call, so a later change to now_ is seen at once.
    Windows windows_{[this] { return now_; }};

private:
    FileOperationUi* previous_ = nullptr;
};

// Clicks `button` of every replace question that comes up, for as long as it lives.
class ReplaceAnswerer {
public:
    // SHFileOperation does not return while a question is open, so the test cannot click by
    // itself. A timer does it from within the question's message loop: it looks through the
    // top-level windows for a visible question it has not answered yet.
    explicit ReplaceAnswerer(int button) {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            for (HWND hwnd : ui::TopLevelWindows()) {
                auto* question = dynamic_cast<CReplaceQuestionDlg*>(CWnd::FromHandlePermanent(hwnd));
                if (!question || !question->IsWindowVisible() || seen_.count(hwnd)) continue;
                seen_.insert(hwnd);
                // Noted before the click, which may close the window.
                texts.push_back(question->GetText().StdString());
                CWnd* target = button == CReplaceQuestionDlg::kYesToAllId
                                   ? question->GetYesToAllButton()
                                   : question->GetButton(button);
                ASSERT_NE(target, nullptr);
                ClickAt(target->m_hWnd, 5, 5);
                // One click per tick: it may have closed windows, so the list being walked is out
                // of date. The next tick fetches a new one.
                return;
            }
        });
        timer_.start(2);
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
    // Questions already clicked; a window that takes a moment to close would otherwise be clicked
    // and counted twice.
    std::set<HWND> seen_;
};

// Builds the path list SHFileOperation expects: each path ends in a null and one more null ends
// the list, so "/a" and "/b" become "/a\0/b\0\0".
std::string List(std::initializer_list<std::string> paths) {
    std::string list;
    for (const auto& p : paths) list += p + '\0';
    return list + '\0';
}

// Both files already exist in the target, so the number of questions tells the answers apart: a
// plain Yes or No holds for one file and the second is asked about again, while Yes to All covers
// the rest. Skipping counts as success; Cancel makes the operation return ECANCELED.
TEST_F(FileWindowsTest, TheReplaceQuestionAnsweredByClicks) {
    struct Case {
        const char* name;
        int button;
        int asked;
        int result;
        const char* a;  // what the targets hold after
        const char* b;
    };
    const Case cases[] = {
        {"Yes to All replaces both after one question", CReplaceQuestionDlg::kYesToAllId, 1, 0,
         "new a", "new b"},
        {"No skips each file, asking for each", IDNO, 2, 0, "old a", "old b"},
        {"Yes replaces the one asked about", IDYES, 2, 0, "new a", "new b"},
        {"Cancel stops at the first", IDCANCEL, 1, ECANCELED, "old a", "old b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each answer keeps the files of one row out of the next.
        const std::string root = ScratchPath(std::string("replace-") + std::to_string(c.button));
        WriteFileBytes(root + "/src/a.jpg", "new a");
        WriteFileBytes(root + "/src/b.jpg", "new b");
        WriteFileBytes(root + "/dst/a.jpg", "old a");
        WriteFileBytes(root + "/dst/b.jpg", "old b");
        // The operation receives bare pointers into these strings, so they must live until it
        // returns.
        const std::string from = List({root + "/src/a.jpg", root + "/src/b.jpg"});
        const std::string to = List({root + "/dst"});
        ReplaceAnswerer answerer(c.button);
        SHFILEOPSTRUCT op{};
        op.wFunc = FO_COPY;
        op.pFrom = from.c_str();
        op.pTo = to.c_str();
        EXPECT_EQ(SHFileOperation(&op), c.result);
        // Stops the test on a wrong count, because the next line reads the first text.
        ASSERT_EQ(int(answerer.texts.size()), c.asked);
        EXPECT_NE(answerer.texts[0].find(root + "/dst/a.jpg"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(root + "/dst/a.jpg"), c.a);
        EXPECT_EQ(ReadFileBytes(root + "/dst/b.jpg"), c.b);
    }
}

// Progress is the operation's regular report, and its return value says whether to go on. The
// first report starts the clock, and the window comes up with the first one made once the full
// delay has passed.
TEST_F(FileWindowsTest, TheProgressWindowShowsAfterASecondAndItsCancelStops) {
    // 50 of 200 is the 25 percent expected from the bar below.
    const FileOperationProgress state{"Copying photos", "/photos/a.jpg", 50, 200};
    EXPECT_TRUE(windows_.Progress(state));
    // One millisecond short of the delay shows no window yet; the millisecond added next reaches
    // it exactly, and that is enough.
    now_ += Windows::kProgressDelay - std::chrono::milliseconds(1);
    EXPECT_TRUE(windows_.Progress(state));
    EXPECT_EQ(windows_.GetProgressWindow(), nullptr);
    now_ += std::chrono::milliseconds(1);
    EXPECT_TRUE(windows_.Progress(state));
    CFileProgressDlg* window = windows_.GetProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(window->GetCaption().StdString(), "Copying photos");
    EXPECT_EQ(window->GetFileText().GetWindowText(), "/photos/a.jpg");
    EXPECT_EQ(window->GetProgress().GetStoredPos(), 25);
    // The next file's name holds a newline: it shows escaped, on one line.
    EXPECT_TRUE(windows_.Progress({"Copying photos", "/photos/two\nlines.jpg", 60, 200}));
    EXPECT_EQ(window->GetFileText().GetWindowText(), "/photos/two\\nlines.jpg");
    EXPECT_EQ(::GetFocus(), window->GetCancelButton().m_hWnd);

    QtClick(window->GetCancelButton().m_hWnd, POINT{5, 5});
    EXPECT_TRUE(window->IsWindowVisible());  // until the operation has stopped
    // The click has no effect on the operation until the next report, which returns false to stop
    // it.
    EXPECT_FALSE(windows_.Progress(state));
    // Finished destroys the window, so the check afterwards uses the saved handle and not the
    // pointer.
    const HWND hwnd = window->m_hWnd;
    windows_.Finished();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(windows_.GetProgressWindow(), nullptr);
    // The next operation starts its second afresh.
    EXPECT_TRUE(windows_.Progress(state));
    // The clock has not moved since the last operation. Had its start time been kept, the window
    // would appear at once.
    EXPECT_EQ(windows_.GetProgressWindow(), nullptr);
    windows_.Finished();
}

// Answers every message box with `answer` and notes what it showed.
class BoxRecorder {
public:
    explicit BoxRecorder(int answer)
        : previous_(ui::SetMessageBoxHandler(
              [this, answer](HWND, const std::string& text, const std::string& caption, UINT) {
                  shown.push_back({caption, text});
                  return answer;
              })) {}
    // The handler refers to this object, so it must be replaced before the object goes.
    ~BoxRecorder() { ui::SetMessageBoxHandler(previous_); }
    std::vector<std::pair<std::string, std::string>> shown;  // caption, text

private:
    ui::MessageBoxHandler previous_;
};

TEST_F(FileWindowsTest, DeleteQuestionsAskInTheMessageBox) {
    struct Case {
        const char* name;
        // Calls the question under test later, inside the loop, when the recorder is already in
        // place.
        std::function<bool()> ask;
        int answer;
        bool result;
        const char* text;
    };
    // A single item is named by its path, several are given as a number.
    const std::vector<std::string> one{"/photos/a.jpg"};
    const std::vector<std::string> three{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
    const Case cases[] = {
        {"one to the trash", [&] { return windows_.ConfirmDelete(one, true); }, IDYES, true,
         "Move /photos/a.jpg to the trash?"},
        {"three for good, declined", [&] { return windows_.ConfirmDelete(three, false); }, IDNO,
         false, "Delete these 3 items for good? This cannot be undone."},
        {"no trash on the drive",
         [&] { return windows_.ConfirmDeleteForGood("/stick/a.jpg"); }, IDYES, true,
         "/stick/a.jpg cannot go to the trash on its drive.\n\nDelete it for good instead?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes(c.answer);
        EXPECT_EQ(c.ask(), c.result);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first, "Confirm Delete");
        EXPECT_EQ(boxes.shown[0].second, c.text);
    }
}

// ShowError just collects. Finished shows the collected texts in one box, naming at most ten and
// counting the others: of twelve, "failure 10" is the last named and 2 more are counted.
TEST_F(FileWindowsTest, FailuresAreListedOnceWhenTheOperationEnds) {
    struct Case {
        const char* name;
        int failures;
        const char* lastLines;  // how the list ends ("" for no box at all)
    };
    const Case cases[] = {
        {"none: no box", 0, ""},
        {"two, each on its line", 2, "failure 1\nfailure 2"},
        {"twelve: ten named, two counted", 12, "failure 10\n\n... and 2 more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxRecorder boxes(IDOK);
        for (int i = 1; i <= c.failures; ++i) windows_.ShowError("failure " + std::to_string(i));
        EXPECT_TRUE(boxes.shown.empty());  // nothing shows while the operation runs
        windows_.Finished();
        if (!c.failures) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string& text = boxes.shown[0].second;
        EXPECT_EQ(boxes.shown[0].first, "Errors in the File Operation");
        EXPECT_EQ(text.rfind("failure 1\n", 0), 0u);
        const std::string end = c.lastLines;
        // Without this check a text shorter than the expected ending would make the subtraction
        // wrap around and substr throw.
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
        EXPECT_EQ(text.find("failure 11"), std::string::npos);
        // The list is gone with its box.
        boxes.shown.clear();
        // A second end without new failures must stay silent, or the next operation would report
        // these again.
        windows_.Finished();
        EXPECT_TRUE(boxes.shown.empty());
    }
}

}  // namespace
}  // namespace kovanta::test
