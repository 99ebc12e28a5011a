/*
 * Runs the document and view framework through a small application whose single template ties
 * TestDoc, TestFrame and TestView together. Most tests put a TestApp on the stack, open an empty
 * document through the template, then drive the frame with messages and inspect what came of it.
 * Command handlers append their layer's name to the shared g_log, which makes the route of a
 * command comparable. TestApp answers message boxes and file prompts from preset members, so paths
 * that would normally wait for a user run unattended.
 */
#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <optional>

#include "platform/ui/commandids.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/session.h"
#include "platform/ui/winapp.h"
#include "tests/support/pump.h"
#include "tests/support/files.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"
#include "tests/support/whenmodal.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;
// Shared by the handlers of all layers and kept from one test to the next, so it has to be cleared
// right before the command whose route is compared.
Log g_log;

// Command ids and which layers handle them.
enum : UINT {
    kAll = 100,       // view, document, frame, application
    kDocUp = 101,     // document, frame, application
    kFrameUp = 102,   // frame, application
    kAppOnly = 103,   // application
    kNobody = 104,    // nobody
    kDeclined = 105,  // the view declines, the document takes it
};

// Notes the calls it receives and then hands new, open and save on to the base class, so the real
// title, path and modified state can be checked along with the calls.
class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)

public:
    static inline int alive = 0;
    std::vector<std::string> opened, saved;
    int newCount = 0, idleCount = 0;
    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }
    BOOL OnNewDocument() override {
        ++newCount;
        return CDocument::OnNewDocument();
    }
    BOOL OnOpenDocument(LPCSTR path) override {
        // Any path containing "bad" fails before it is recorded or reaches the base, which gives
        // the tests an unreadable file without preparing one.
        if (CString(path).Find("bad") >= 0) return FALSE;
        opened.push_back(path);
        return CDocument::OnOpenDocument(path);
    }
    BOOL OnSaveDocument(LPCSTR path) override {
        saved.push_back(path);
        return CDocument::OnSaveDocument(path);
    }
    void OnIdle() override { ++idleCount; }
    void OnAll() { g_log.push_back("doc"); }
    void OnDocUp() { g_log.push_back("doc"); }
    void OnDeclined() { g_log.push_back("doc"); }
    // Sets only the check mark and leaves the enabled state alone, so a test can see that the
    // document answered without Enable being called.
    void OnUpdateDocUp(CCmdUI* ui) { ui->SetCheck(1); }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND(kAll, OnAll)
ON_COMMAND(kDocUp, OnDocUp)
ON_COMMAND(kDeclined, OnDeclined)
ON_UPDATE_COMMAND_UI(kDocUp, OnUpdateDocUp)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)

public:
    std::vector<std::pair<CView*, LPARAM>> updates;
    int draws = 0;
    void OnDraw(CDC* dc) override {
        ++draws;
        RECT client;
        GetClientRect(&client);
        // Fills the view with one plain colour that a test can look for in the rendered window.
        dc->FillSolidRect(&client, RGB(10, 200, 30));
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override {
        // Keeps sender and hint together, so a test can verify that both arrived unchanged.
        updates.emplace_back(sender, hint);
        CView::OnUpdate(sender, hint, hintObject);
    }
    void OnAll() { g_log.push_back("view"); }
    // Bound with ON_COMMAND_EX, where FALSE means not handled, so the command goes on to the
    // document after this entry is logged.
    BOOL OnDeclined(UINT) {
        g_log.push_back("view declines");
        return FALSE;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(kAll, OnAll)
ON_COMMAND_EX(kDeclined, OnDeclined)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)

public:
    void OnAny() { g_log.push_back("frame"); }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_COMMAND(kAll, OnAny)
ON_COMMAND(kDocUp, OnAny)
ON_COMMAND(kFrameUp, OnAny)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("Test") {
        // The key decides where the profile is stored, so it is set before any settings are
        // loaded.
        SetRegistryKey("Kovanta Tests");
        LoadStdProfileSettings();
        auto* docTemplate = new CSingleDocTemplate(
            128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
        // The fields are separated by line breaks: window title, document name, name for new
        // files, filter text, extension and registered type. The document name is empty, which is
        // why a new document is called Untitled.
        docTemplate->SetDocString(
            "Kovanta\n\nAlbum\nAlbum Files (*.abm)\n.abm\nKovantaAlbum.Document");
        AddDocTemplate(docTemplate);
        kovanta::ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                questions.push_back(text);
                return answer;
            });
    }
    ~TestApp() override {
        // The documents go while TestApp's members and overrides still exist, since closing may
        // use them. The handler captured this, so it is removed before the object is gone.
        CloseAllDocuments(TRUE);
        kovanta::ui::SetMessageBoxHandler(nullptr);
    }
    void OnAny() { g_log.push_back("app"); }
    BOOL DoPromptFileName(CString& name, LPCSTR title, DWORD flags, BOOL open,
                          CDocTemplate* docTemplate) override {
        // Three outcomes: the real dialog when a test asks for it, a cancelled prompt when no
        // answer is set, and otherwise the preset name, taken over without adding an extension.
        if (realPrompt) return CWinApp::DoPromptFileName(name, title, flags, open, docTemplate);
        if (!promptAnswer) return FALSE;
        name = *promptAnswer;
        return TRUE;
    }
    CDocTemplate* Template() {
        // Only one template is registered, so the first position already gives the right one.
        POSITION pos = GetFirstDocTemplatePosition();
        return GetNextDocTemplate(pos);
    }
    // Expects an open document. The cast is unchecked and holds because the template creates
    // nothing but TestDoc.
    TestDoc* Doc() {
        CDocTemplate* t = Template();
        POSITION pos = t->GetFirstDocPosition();
        return static_cast<TestDoc*>(t->GetNextDoc(pos));
    }
    TestFrame* Frame() { return static_cast<TestFrame*>(m_pMainWnd); }

    // No is the default, so a test that doesn't care about the question discards the changes and
    // goes on.
    int answer = IDNO;
    bool realPrompt = false;  // the file dialog itself instead of promptAnswer
    std::optional<std::string> promptAnswer;
    Log questions;

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kAll, OnAny)
ON_COMMAND(kDocUp, OnAny)
ON_COMMAND(kFrameUp, OnAny)
ON_COMMAND(kAppOnly, OnAny)
END_MESSAGE_MAP()

class RecordingUI : public CCmdUI {
public:
    // An empty value means that Enable was never called, which is different from being called with
    // FALSE.
    std::optional<bool> enabled;
    std::optional<int> check;
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        enabled = on != FALSE;
    }
    void SetCheck(int c) override { check = c; }
};

TEST(Framework, NewDocumentMakesFrameViewAndTitle) {
    TestApp app;
    // A null path asks for a new, empty document instead of reading a file.
    ASSERT_NE(app.Template()->OpenDocumentFile(nullptr), nullptr);
    TestDoc* doc = app.Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->newCount, 1);
    ASSERT_NE(app.Frame(), nullptr);
    EXPECT_TRUE(app.Frame()->IsKindOf(RUNTIME_CLASS(TestFrame)));
    CView* view = app.Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(TestView)));
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(app.Frame()->GetWindowText(), "Untitled - Test");
    // The view fills the frame's client area.
    RECT frameClient, viewRect;
    app.Frame()->GetClientRect(&frameClient);
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.right, frameClient.right);
    EXPECT_EQ(viewRect.bottom, frameClient.bottom);
    // The idle pass renews the title after a change and gives the document its idle call.
    doc->m_strTitle = "Renamed";
    app.OnIdle(0);
    EXPECT_EQ(app.Frame()->GetWindowText(), "Renamed - Test");
    EXPECT_EQ(doc->idleCount, 1);
    // The view paints through OnDraw into its window.
    PumpPending();
    // The number of paints depends on the window system, so only a lower bound is checked.
    EXPECT_GE(static_cast<TestView*>(view)->draws, 1);
    const QImage shown = ShownImage(view->m_hWnd);
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(10, 200, 30));
}

TEST(Framework, ThePromptForANameOffersTheTemplatesFilesAndAddsTheirExtension) {
    TestApp app;
    app.realPrompt = true;
    const std::string folder = kovanta::test::ScratchPath("prompt/");
    // Gives the open prompt a file to find: "old" is typed without its extension and must come
    // back as old.abm. The save prompt gets "trip", which doesn't exist yet.
    kovanta::test::WriteFileBytes(folder + "old.abm", "x");
    for (BOOL open : {FALSE, TRUE}) {
        SCOPED_TRACE(open ? "open" : "save");
        QStringList filters;
        // Set up before the prompt, because DoPromptFileName returns only once the dialog is
        // closed. The callback runs while the dialog is up, reads its filters, types a name and
        // accepts.
        kovanta::test::WhenModal([&](QDialog* d) {
            filters = qobject_cast<QFileDialog*>(d)->nameFilters();
            d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(folder + (open ? "old" : "trip")));
            d->accept();
        });
        CString name;
        ASSERT_TRUE(app.DoPromptFileName(name, open ? "Open" : "Save As", 0, open, app.Template()));
        // The template's text already ends in (*.abm), and the pattern is added after it in a
        // second pair of parentheses. For all files the pattern is a bare *, since *.* would leave
        // out names without a dot.
        EXPECT_EQ(filters, (QStringList{"Album Files (*.abm) (*.abm)", "All Files (*.*) (*)"}));
        EXPECT_EQ(name, folder + (open ? "old.abm" : "trip.abm"));
    }
}

TEST(Framework, CommandsRouteViewDocumentFrameApplication) {
    TestApp app;
    ASSERT_NE(app.Template()->OpenDocumentFile(nullptr), nullptr);
    TestFrame* frame = app.Frame();
    struct Case {
        UINT id;
        Log expected;
        LRESULT result;
    } cases[] = {
        {kAll, {"view"}, 1},    {kDocUp, {"doc"}, 1}, {kFrameUp, {"frame"}, 1},
        {kAppOnly, {"app"}, 1}, {kNobody, {}, 0},     {kDeclined, {"view declines", "doc"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_log.clear();
        // The result is 1 when some layer handled the command and 0 when none did. A declining
        // handler does not count, so kDeclined gives 1 only because the document takes it.
        EXPECT_EQ(frame->SendMessage(WM_COMMAND, c.id), c.result);
        EXPECT_EQ(g_log, c.expected);
    }
    // Update requests take the same route; an item nobody handles is disabled.
    RecordingUI docUp, appOnly, nobody;
    docUp.m_nID = kDocUp;
    appOnly.m_nID = kAppOnly;
    nobody.m_nID = kNobody;
    EXPECT_TRUE(docUp.DoUpdate(frame, TRUE));
    EXPECT_EQ(docUp.check, 1);
    EXPECT_FALSE(docUp.enabled.has_value());  // its command exists
    // The application handles this command but has no update handler for it. TRUE asks for items
    // without a command handler to be disabled, so this one must be left untouched.
    appOnly.DoUpdate(frame, TRUE);
    EXPECT_FALSE(appOnly.enabled.has_value());
    nobody.DoUpdate(frame, TRUE);
    EXPECT_EQ(nobody.enabled, false);
    // Without an active view the route starts at the frame.
    g_log.clear();
    // The document handles kAll too but is missing from the log: it is reached through the active
    // view, so without one it drops out of the route as well.
    frame->SetActiveView(nullptr, FALSE);
    frame->SendMessage(WM_COMMAND, kAll);
    EXPECT_EQ(g_log, (Log{"frame"}));
}

TEST(Framework, UpdateAllViewsSkipsTheSenderAndCarriesHints) {
    TestApp app;
    ASSERT_NE(app.Template()->OpenDocumentFile(nullptr), nullptr);
    TestDoc* doc = app.Doc();
    auto* first = static_cast<TestView*>(app.Frame()->GetActiveView());
    CCreateContext context;
    // Naming the document in the context is what attaches the second view to it during creation.
    context.m_pCurrentDoc = doc;
    auto* second = new TestView;
    ASSERT_TRUE(
        second->Create(nullptr, nullptr, WS_VISIBLE, RECT{0, 0, 10, 10}, app.Frame(), 7, &context));
    // Drops updates recorded while the document was being opened, so that the check for the sender
    // sees only the call below.
    first->updates.clear();
    doc->UpdateAllViews(first, 42);
    EXPECT_TRUE(first->updates.empty());
    ASSERT_EQ(second->updates.size(), 1u);
    EXPECT_EQ(second->updates[0], std::make_pair(static_cast<CView*>(first), LPARAM(42)));
    std::vector<CView*> listed;
    // GetNextView moves the position on and leaves it null after the last view, which ends the
    // loop. The views come in the order they were attached.
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) listed.push_back(doc->GetNextView(pos));
    EXPECT_EQ(listed, (std::vector<CView*>{first, second}));
    second->DestroyWindow();  // the view leaves its document
    EXPECT_EQ(doc->m_viewList.size(), 1u);
}

TEST(Framework, OpeningOverAModifiedDocumentAsksFirst) {
    TestApp app;
    ASSERT_NE(app.Template()->OpenDocumentFile(nullptr), nullptr);
    TestDoc* doc = app.Doc();
    doc->SetModifiedFlag();

    struct Case {
        const char* name;
        int answer;
        std::optional<std::string> saveAs;
        bool opens;
        Log saved;
    } cases[] = {
        {"cancel keeps the document", IDCANCEL, {}, false, {}},
        {"yes without a name and no name chosen", IDYES, {}, false, {}},
        {"yes saves under the chosen name", IDYES, "/tmp/first.abm", true, {"/tmp/first.abm"}},
    };
    // The rows share one document, so their order matters: the two refusals leave it untitled and
    // modified for the next row, and the last one saves it, opens the album and leaves the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetModifiedFlag();
        doc->saved.clear();
        app.questions.clear();
        app.answer = c.answer;
        app.promptAnswer = c.saveAs;
        CDocument* result = app.OpenDocumentFile("/tmp/album.abm");
        // Exactly one question per attempt, also when Yes leads on to a prompt for a name that is
        // then cancelled.
        ASSERT_EQ(app.questions.size(), 1u);
        EXPECT_EQ(app.questions[0], "Save changes to Untitled?");
        EXPECT_EQ(result != nullptr, c.opens);
        EXPECT_EQ(doc->saved, c.saved);
        if (c.opens) break;
        EXPECT_TRUE(doc->IsModified());
    }
    // The one document is reused for the opened file.
    EXPECT_EQ(app.Doc(), doc);
    EXPECT_EQ(doc->opened, (Log{"/tmp/album.abm"}));
    EXPECT_EQ(doc->GetPathName(), "/tmp/album.abm");
    EXPECT_EQ(doc->GetTitle(), "album.abm");
    EXPECT_FALSE(doc->IsModified());
    // The newest comes first: first.abm was added when the old document was saved, album.abm
    // afterwards when it was opened.
    EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"/tmp/album.abm", "/tmp/first.abm"}));

    // A file that cannot be read leaves the open document as it was.
    doc->SetModifiedFlag();
    // No gives up the changes, but the read fails afterwards, so the path and the modified flag
    // must both still be there.
    app.answer = IDNO;
    EXPECT_EQ(app.OpenDocumentFile("/tmp/bad.abm"), nullptr);
    EXPECT_EQ(doc->GetPathName(), "/tmp/album.abm");
    EXPECT_TRUE(doc->IsModified());

    // The same path again only activates it; a known extension in any case is the template's.
    app.questions.clear();
    // The document is still modified here, yet no question may come up, because nothing is going
    // to be replaced.
    EXPECT_EQ(app.OpenDocumentFile("/tmp/album.abm"), doc);
    EXPECT_TRUE(app.questions.empty());
    CDocument* match = nullptr;
    // The .ABM extension matches .abm regardless of case. Another extension is still offered as
    // foreign and not ruled out.
    EXPECT_EQ(app.Template()->MatchDocType("/x/OTHER.ABM", match), CDocTemplate::yesAttemptNative);
    EXPECT_EQ(app.Template()->MatchDocType("/x/other.txt", match), CDocTemplate::yesAttemptForeign);
}

TEST(Framework, ClosingTheMainFrameAsksAndEndsTheLoop) {
    TestApp app;
    ASSERT_NE(app.Template()->OpenDocumentFile(nullptr), nullptr);
    TestDoc* doc = app.Doc();
    doc->SetModifiedFlag();
    // The handle is kept because the frame object must not be used once its window is destroyed.
    const HWND frame = app.Frame()->m_hWnd;
    app.answer = IDCANCEL;
    ::SendMessage(frame, WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame));
    EXPECT_EQ(app.questions.size(), 1u);

    app.answer = IDNO;
    const int before = TestDoc::alive;
    ::SendMessage(frame, WM_CLOSE);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(TestDoc::alive, before - 1);  // the document went with its last frame
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // Closing the main window posts WM_QUIT. Taking it out of the queue here proves that it was
    // posted and keeps it from ending the loop of a later test.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The end of the session reaches the application through its main frame: the question offers
// to save the modified document (Cancel refuses), and the end keeps the unsaved work only when
// nobody could be asked, then the frame and its document go and the loop ends.
TEST(Framework, TheSessionsEndGoesThroughTheMainFrame) {
    // Only counts the calls, so the test can tell whether the end of the session went through the
    // path that keeps unsaved work.
    struct SessionApp : TestApp {
        int kept = 0;
        void KeepUnsavedWork() override { ++kept; }
    };
    const struct {
        const char* name;
        LPARAM how;
        int kept;
    } cases[] = {
        {"after a question", 0, 0},
        {"nobody to ask", ENDSESSION_CRITICAL, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionApp app;
        ASSERT_NE(app.Template()->OpenDocumentFile(nullptr), nullptr);
        app.Doc()->SetModifiedFlag();
        const HWND frame = app.Frame()->m_hWnd;

        app.answer = IDCANCEL;
        // Cancel must turn into a refusal of the session's end. The second query asks again
        // instead of reusing that answer, hence two questions in total.
        EXPECT_FALSE(kovanta::ui::QueryEndSession());
        app.answer = IDNO;
        EXPECT_TRUE(kovanta::ui::QueryEndSession());
        EXPECT_EQ(app.questions.size(), 2u);
        // A refused end changes nothing.
        kovanta::ui::NotifyEndSession(false, c.how);
        EXPECT_TRUE(::IsWindow(frame));

        const int before = TestDoc::alive;
        kovanta::ui::NotifyEndSession(true, c.how);
        // With how at 0 the user has already answered No, so nothing is kept. With
        // ENDSESSION_CRITICAL the work is kept once, whatever was answered before.
        EXPECT_EQ(app.kept, c.kept);
        EXPECT_FALSE(::IsWindow(frame));
        EXPECT_EQ(TestDoc::alive, before - 1);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        // Still two, so ending the session raises no further question although the document is
        // modified.
        EXPECT_EQ(app.questions.size(), 2u);
        MSG msg;
        // Removes the quit message as well, so the next row starts with a clean queue.
        EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    }
}

// Once nobody can be asked, a box that a failure raises while the work is kept must not hold the
// end up: it is answered at once, with the choice that changes least.
TEST(Framework, BoxesAtAnEndWithoutQuestionsAnswerUnseen) {
    int shown = 0;
    // The handler in place before is kept and restored at the end. This one answers Yes, which no
    // row expects, so a box that did get through would show in its answer as well as in the count.
    const auto before = kovanta::ui::SetMessageBoxHandler(
        [&](HWND, const std::string&, const std::string&, UINT) {
            ++shown;
            return IDYES;
        });
    kovanta::ui::AnswerMessageBoxesUnseen();
    // Cancel is chosen wherever the box has it, even when the first button is the default. Without
    // it the answer is No, Abort or, for a box with nothing else, OK.
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(::AfxMessageBox("The album could not be saved.", c.type), c.answer);
    }
    EXPECT_EQ(shown, 0);
    kovanta::ui::SetMessageBoxHandler(before);
}

TEST(RuntimeClasses, KindsAndCreationByName) {
    struct Case {
        const CRuntimeClass* of;
        const CRuntimeClass* kind;
        bool isKind;
    } cases[] = {
        {RUNTIME_CLASS(TestView), RUNTIME_CLASS(CView), true},
        {RUNTIME_CLASS(TestView), RUNTIME_CLASS(CWnd), true},
        {RUNTIME_CLASS(TestView), RUNTIME_CLASS(CObject), true},
        {RUNTIME_CLASS(TestView), RUNTIME_CLASS(CFrameWnd), false},
        {RUNTIME_CLASS(CWnd), RUNTIME_CLASS(TestView), false},
        {RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CCmdTarget), true},
    };
    for (const Case& c : cases) {
        // The relation covers indirect bases, such as CWnd for TestView, and runs one way only: a
        // CWnd is not a TestView.
        EXPECT_EQ(c.of->IsDerivedFrom(c.kind) != FALSE, c.isKind)
            << c.of->m_lpszClassName << " / " << c.kind->m_lpszClassName;
    }
    // The class is found by the name that IMPLEMENT_DYNCREATE gave it. The caller owns the new
    // object, which is why it is deleted below.
    CObject* made = CRuntimeClass::CreateObject("TestDoc");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "TestDoc");
    delete made;
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);  // not creatable by name
}

TEST(Framework, RecentFilesKeepTheNewestAndLastAcrossRuns) {
    {
        TestApp app;
        // Replaces the limit set by the constructor's call, so the list holds three entries from
        // here on.
        app.LoadStdProfileSettings(3);
        for (const char* p : {"/a.abm", "/b.abm", "/c.abm", "/b.abm", "/d.abm"})
            app.AddToRecentFileList(p);
        // Adding a, b and c gives c, b, a. The second b moves to the front without a duplicate,
        // giving b, c, a, and d then pushes out a.
        EXPECT_EQ(app.RecentFiles(), (std::vector<std::string>{"/d.abm", "/b.abm", "/c.abm"}));
        app.WriteProfileInt("Settings", "Zoom", 7);
        // Called by hand because the application never runs its loop here. The scope ends next, so
        // the second application can know the list only from the stored profile.
        app.ExitInstance();  // writes the list
    }
    TestApp next;
    next.LoadStdProfileSettings(3);
    EXPECT_EQ(next.RecentFiles(), (std::vector<std::string>{"/d.abm", "/b.abm", "/c.abm"}));
    EXPECT_EQ(next.GetProfileInt("Settings", "Zoom", 0), 7u);
    // A value that was never written returns the caller's default.
    EXPECT_EQ(next.GetProfileInt("Settings", "Missing", 5), 5u);

    // The recent-file commands open their entry; one that fails leaves the list.
    ASSERT_NE(next.Template()->OpenDocumentFile(nullptr), nullptr);
    // The list is now bad, d, b, as c falls out at the limit of three.
    next.AddToRecentFileList("/tmp/bad.abm");
    // Command offsets start at 0, so + 1 is the second entry. Opening d moves it to the front and
    // makes the bad path second, which is why the same command below reaches a different file.
    next.Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);  // "/d.abm"
    EXPECT_EQ(next.Doc()->GetPathName(), "/d.abm");
    next.Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);  // now "/tmp/bad.abm"
    // Opening the bad path fails, so its entry is removed and the other two keep their order.
    EXPECT_EQ(next.RecentFiles(), (std::vector<std::string>{"/d.abm", "/b.abm"}));

    // A limit of zero turns the list off, so the entries it held are no longer reported.
    next.LoadStdProfileSettings(0);
    EXPECT_TRUE(next.RecentFiles().empty());
}

}  // namespace
}  // namespace kovanta::test
