// Stand-ins for what the album document reaches above it (the application shell, the Add Page
// and text box dialogs, the views), a small page layout, and a fixture that installs them.
#pragma once

#include "album/albumdoc.h"
#include "album/albumhint.h"
#include "album/albumpage.h"
#include "album/albumservices.h"
#include "album/layout.h"
#include "album/layoutlist.h"
#include "platform/ui/view.h"
#include "tests/album/fakesyncmgr.h"
#include "tests/album/messagerecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Lets a test drive a CAlbumDoc with scripted answers: the fakes reply from public fields and log
// what they were asked in vectors the test reads afterwards. SetUp installs the services and
// dialogs before it builds the document, then attaches two views that record their hints. For each
// chooser or text editor requested, FakeDialogs makes a new object, but choosers share one Script,
// so answers and logged runs outlive them. ClearSeen empties both views' records between steps of
// a test.
class FakeAppServices : public IAlbumAppServices {
public:
    void EnableStatusTracking(BOOL on) override { tracking.push_back(on != FALSE); }
    std::string GetCurrentFolderText() override { return currentFolder; }
    ISyncMgr* GetSyncMgr() override { return sync; }
    void EditImage(const std::string& path, const std::string& switchArg) override {
        edited.push_back(switchArg + " " + path);
    }
    HWND GetMainWindow() override { return mainWindow; }
    void StopThumbWatching() override { thumbCalls.push_back("stop"); }
    void WatchThumbFolder(const std::string& folder) override {
        thumbCalls.push_back("watch " + folder);
    }
    void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }

    std::vector<bool> tracking;
    std::string currentFolder = "/browsed";
    ISyncMgr* sync = nullptr;
    HWND mainWindow = nullptr;
    std::vector<std::string> edited;
    // Stops and watches share one list so that their order can be checked: a stop followed by
    // watching /a leaves "stop", "watch /a".
    std::vector<std::string> thumbCalls;
    std::vector<std::string> recent;
};

class FakePageChooser : public IPageChooser {
public:
    struct Script {
        int result = IDOK;
        const CLayout* layout = nullptr;
        double width = 8.27, height = 11.69;
        std::string key = "A4";
        BYTE orientation = 0;
        std::vector<BOOL> firstPageSeen;
        std::vector<std::string> paperSeen;
    };
    explicit FakePageChooser(Script& script) : script_(script) {}
    void SetLayoutList(CLayoutList*) override {}
    // Returns at once and logs one entry in each list, so equal indexes belong to the same run.
    // The getters ignore the result: a run scripted as IDCANCEL still has a layout and size to
    // report.
    int Run(BOOL firstPage, const std::string& paperKey, CView*) override {
        script_.firstPageSeen.push_back(firstPage);
        script_.paperSeen.push_back(paperKey);
        return script_.result;
    }
    void GetLastPaperSize(double& width, double& height) override {
        width = script_.width;
        height = script_.height;
    }
    std::string GetChosenPaperKey() override { return script_.key; }
    BYTE GetChosenOrientation() override { return script_.orientation; }
    const CLayout* GetChosenLayout() override { return script_.layout; }

private:
    // Borrowed, so the script must outlive the chooser; changes made to it after the chooser
    // exists still take effect.
    Script& script_;
};

class FakeTextEditor : public ICellTextEditor {
public:
    explicit FakeTextEditor(const CellTextEdit* answer) : answer_(answer) {}
    BOOL Run(CellTextEdit& edit, CView*) override {
        // A null answer plays a cancelled dialog and leaves the edit untouched. Otherwise the
        // whole edit is overwritten, including values the caller filled in, so the answer must be
        // complete.
        if (!answer_) return FALSE;
        edit = *answer_;
        return TRUE;
    }

private:
    const CellTextEdit* answer_;
};

class FakeDialogs : public IAlbumDialogs {
public:
    std::unique_ptr<IPageChooser> MakePageChooser() override {
        return std::make_unique<FakePageChooser>(chooser);
    }
    std::unique_ptr<ICellTextEditor> MakeCellTextEditor() override {
        return std::make_unique<FakeTextEditor>(textAnswer);
    }
    FakePageChooser::Script chooser;
    const CellTextEdit* textAnswer = nullptr;
};

// A view that keeps the hints it receives; hint kind 0 stands for an update without a hint.
class RecordingView : public CView {
public:
    struct Seen {
        int kind, first, second;
        bool operator==(const Seen&) const = default;
    };
    void OnUpdate(CView*, LPARAM hint, CObject*) override {
        const CAlbumHint* h = CAlbumHint::FromLParam(hint);
        // The hint's numbers are copied, so the record stays valid once the hint itself is gone.
        seen.push_back(h ? Seen{h->kind, h->first, h->second} : Seen{0, 0, 0});
    }
    std::vector<Seen> seen;
};

// Two image places side by side above one text place, on a 1000 x 1400 layout.
inline std::unique_ptr<CLayout> MakeTestLayout() {
    CExchangeItem text(XPID_IMAGE);
    // Spans both image places, from 100 to 900, and starts 100 units below their bottom edge at
    // 1000.
    text.GetProp(XPID_TEXTRECT).SetRect(100, 1100, 900, 1300);
    const CLItem places[] = {CLItem(RECT{100, 100, 480, 1000}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{520, 100, 900, 1000}, RECT{0, 0, 0, 0}), CLItem(text),
                             CLItem()};
    // No item count is passed; the default CLItem at the end of the array marks where it stops.
    return std::make_unique<CLayout>(places, 1000, 1400);
}

class AlbumDocFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kovanta::SetAlbumAppServices(&services);
        kovanta::SetAlbumDialogs(&dialogs);
        services.sync = &sync;
        doc = std::make_unique<CAlbumDoc>();
        // The unique_ptr owns the document. In MFC, a document with this flag set deletes itself
        // when its last view is removed, which would make the reset in TearDown a second delete.
        doc->m_bAutoDelete = FALSE;
        doc->AddView(&viewA);
        doc->AddView(&viewB);
        layout = MakeTestLayout();
        dialogs.chooser.layout = layout.get();
        auto list = std::make_unique<CLayoutList>();
        list->LoadLayoutFile(std::string(KOVANTA_DATA_DIR) + "/Layouts.xml");
        doc->SetLayoutList(std::move(list));
    }
    void TearDown() override {
        doc->RemoveView(&viewA);
        doc->RemoveView(&viewB);
        // Destroyed while the fakes are still installed, so anything its destructor asks for
        // reaches them; the pointers are cleared afterwards because the fakes die with the
        // fixture.
        doc.reset();
        kovanta::SetAlbumAppServices(nullptr);
        kovanta::SetAlbumDialogs(nullptr);
    }
    // A page of the test layout at `index` (clamped), recorded as inserted.
    int AddPage(int index) {
        // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
        // that returns a value; after a failure the index is still returned.
        EXPECT_TRUE(doc->DoCreatePage(&viewA, index));
        return index;
    }
    void ClearSeen() {
        viewA.seen.clear();
        viewB.seen.clear();
    }

    MessageRecorder messages;
    FakeAppServices services;
    FakeDialogs dialogs;
    FakeSyncMgr sync;
    RecordingView viewA, viewB;
    std::unique_ptr<CLayout> layout;
    std::unique_ptr<CAlbumDoc> doc;
};
