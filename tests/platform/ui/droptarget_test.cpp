/*
 * Checks both ends of a drag: what a registered drop target hears and answers, and what a drag
 * source gets back. Qt drag events are sent straight to a window's widget; the target is asked on
 * entry and on each move, and its answer is cut down to what the source allows. An accepted drop
 * is answered at once, but OnDrop runs later: from the event loop for a foreign drag, or when the
 * session ends for the program's own. Tests therefore pump events or end the session before they
 * look for the drop entry.
 */
#include "platform/ui/oledroptarget.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/filelist.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/oledatasource.h"
#include "platform/ui/view.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"

namespace kovanta::ui {
namespace {

constexpr DROPEFFECT C = DROPEFFECT_COPY;
constexpr DROPEFFECT M = DROPEFFECT_MOVE;
constexpr DROPEFFECT L = DROPEFFECT_LINK;
constexpr DROPEFFECT N = DROPEFFECT_NONE;

// Two results come from one choice: the effect the target carries out and the effect the source is
// told. They differ only for a move from another program. With copy allowed, {M, C | M | L, false}
// performs a move but reports a copy; with only move allowed, it reports none.
TEST(DropDecisionTest, TheTargetChoosesWithinWhatTheSourceAllows) {
    struct Case {
        DROPEFFECT target;
        DROPEFFECT allowed;
        bool ours;
        DROPEFFECT performed;
        DROPEFFECT reported;
    };
    // A move that isn't allowed falls back to copy, but a copy or link that isn't allowed becomes
    // none. When the target names several effects, copy wins over move and move over link. The
    // scroll bit is dropped, so copy with scroll counts as plain copy.
    const Case cases[] = {
        // Our own drags: the effect as chosen.
        {M, C | M | L, true, M, M},
        {C, C | M | L, true, C, C},
        {L, C | M | L, true, L, L},
        {N, C | M | L, true, N, N},
        // Another program is never told "moved".
        {M, C | M | L, false, M, C},
        {M, M, false, M, N},
        {C, C | M, false, C, C},
        {L, L, false, L, L},
        // Within what the source allows.
        {M, C, false, C, C},
        {M, C, true, C, C},
        {C, M, false, N, N},
        {L, C | M, true, N, N},
        {C | M, C | M, true, C, C},
        {M | L, M | L, true, M, M},
        {C | DROPEFFECT_SCROLL, C, true, C, C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " of " << c.allowed << (c.ours ? " ours" : " foreign"));
        const DropDecision d = DecideDropEffect(c.target, c.allowed, c.ours);
        EXPECT_EQ(d.performed, c.performed);
        EXPECT_EQ(d.reported, c.reported);
    }
}

// Records every call and answers with `answer`.
class RecordingTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override {
        Log("enter", wnd, data, keys, point);
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) override {
        Log("over", wnd, data, keys, point);
        return answer;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        // The number is the effect: copy is 1 and move is 2, so "drop 2" means a performed move.
        calls.push_back("drop " + std::to_string(effect));
        Log("drop", wnd, data, 0, point);
        return TRUE;
    }

    void Log(const char* what, CWnd* wnd, COleDataObject* data, DWORD keys, CPoint point) {
        lastWnd = wnd ? wnd->GetSafeHwnd() : nullptr;
        lastKeys = keys;
        lastPoint = point;
        // The fallback text keeps missing data apart from data that is present but empty.
        lastRecords = data->GetGlobalData(RegisterClipboardFormat("Norvale Lorimet Image")).value_or("<none>");
        // OnDrop has already written its own entry with the effect, so a second one here would
        // spoil the expected lists.
        if (std::string(what) != "drop") calls.push_back(what);
    }

    DROPEFFECT answer = DROPEFFECT_MOVE;
    std::vector<std::string> calls;
    HWND lastWnd = nullptr;
    DWORD lastKeys = 0;
    CPoint lastPoint;
    std::string lastRecords;
};

class DropTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Make(nullptr, 0, RECT{0, 0, 200, 150}));
        widget_ = WindowWidget(window_.GetSafeHwnd());
        ASSERT_NE(widget_, nullptr);
        // The length is given because the data holds a zero byte: 5 letters, the zero and 7
        // letters make 13. Without it the text would end at "cells".
        mime_.setData(QString::fromStdString(MimeTypeOfFormat(RegisterClipboardFormat("Norvale Lorimet Image"))),
                      QByteArray("cells\0records", 13));
    }

    // Delivers one event synchronously and returns the drop action left in it. A leave carries no
    // position, actions or answer, so it returns IgnoreAction and sets accepted to false.
    Qt::DropAction Send(QEvent::Type type, QPoint at, Qt::DropActions allowed, Qt::KeyboardModifiers keys,
                        bool* accepted = nullptr) {
        Qt::DropAction action = Qt::IgnoreAction;
        bool taken = false;
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(widget_, &leave);
        } else if (type == QEvent::Drop) {
            QDropEvent drop(QPointF(at), allowed, &mime_, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(widget_, &drop);
            action = drop.dropAction();
            taken = drop.isAccepted();
        } else if (type == QEvent::DragEnter) {
            QDragEnterEvent enter(at, allowed, &mime_, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(widget_, &enter);
            action = enter.dropAction();
            taken = enter.isAccepted();
        } else {
            QDragMoveEvent move(at, allowed, &mime_, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(widget_, &move);
            action = move.dropAction();
            taken = move.isAccepted();
        }
        if (accepted) *accepted = taken;
        return action;
    }

    // Declared before the window that keeps its address, so it is built first and destroyed last.
    std::vector<std::string> log_;
    test::LogWnd window_{&log_, "w"};
    QWidget* widget_ = nullptr;
    QMimeData mime_;
};

TEST_F(DropTargetTest, ADropFromAnotherProgramIsHandledAfterTheDragAndNeverReportedAsMoved) {
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&window_));
    // A target holds one registration at a time, so the second attempt is refused.
    EXPECT_FALSE(target.Register(&window_));
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    // While hovering, the target's move is shown as it is, even to another program. Only the drop
    // turns it into a copy.
    EXPECT_EQ(Send(QEvent::DragEnter, {10, 20}, all, Qt::ControlModifier), Qt::MoveAction);
    EXPECT_EQ(target.lastKeys, DWORD(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(target.lastPoint, CPoint(10, 20));
    EXPECT_EQ(target.lastWnd, window_.GetSafeHwnd());
    EXPECT_EQ(target.lastRecords, std::string("cells\0records", 13));
    EXPECT_EQ(Send(QEvent::DragMove, {30, 40}, all, Qt::ShiftModifier | Qt::AltModifier), Qt::MoveAction);
    EXPECT_EQ(target.lastKeys, DWORD(MK_LBUTTON | MK_SHIFT | MK_ALT));

    bool accepted = false;
    // The source hears "copy" although the target will perform a move, so it has no reason to
    // delete its original.
    EXPECT_EQ(Send(QEvent::Drop, {31, 41}, all, Qt::NoModifier, &accepted), Qt::CopyAction);
    EXPECT_TRUE(accepted);
    // The drop event asks OnDragOver once more to settle the effect, which gives the second
    // "over". OnDrop itself has not run yet.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "over"}));
    // The dragged data is gone with the drag; the drop still reads its copy.
    mime_.clear();
    // The fourth call is the queued OnDrop, which arrives only when the event loop runs.
    test::PumpUntil([&] { return target.calls.size() == 4; });
    EXPECT_EQ(target.calls.back(), "drop 2");
    EXPECT_EQ(target.lastPoint, CPoint(31, 41));
    EXPECT_EQ(target.lastRecords, std::string("cells\0records", 13));
}

TEST_F(DropTargetTest, RefusedDragsReachLeaveAndNeverDrop) {
    RecordingTarget target;
    target.answer = DROPEFFECT_NONE;
    ASSERT_TRUE(target.Register(&window_));
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction;
    bool accepted = false;
    Send(QEvent::DragEnter, {1, 1}, all, Qt::NoModifier, &accepted);
    EXPECT_TRUE(accepted);  // kept informed of the moves that follow
    Send(QEvent::DragMove, {2, 2}, all, Qt::NoModifier, &accepted);
    EXPECT_FALSE(accepted);
    // The target is asked again at the release, and since it still refuses, it hears a leave in
    // place of a drop.
    Send(QEvent::Drop, {2, 2}, all, Qt::NoModifier, &accepted);
    EXPECT_FALSE(accepted);
    // Lets any queued call run, so the list below also shows that no drop was waiting.
    test::PumpPending();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "over", "leave"}));

    // A move the source does not allow is offered as a copy.
    target.answer = DROPEFFECT_MOVE;
    EXPECT_EQ(Send(QEvent::DragEnter, {1, 1}, Qt::CopyAction, Qt::NoModifier), Qt::CopyAction);
    // The empty arguments are not used for a leave event.
    Send(QEvent::DragLeave, {}, {}, {});
    EXPECT_EQ(target.calls.back(), "leave");
}

TEST_F(DropTargetTest, ARevokedTargetHearsNothingNotEvenAPendingDrop) {
    auto target = std::make_unique<RecordingTarget>();
    ASSERT_TRUE(target->Register(&window_));
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction;
    Send(QEvent::DragEnter, {5, 5}, all, Qt::NoModifier);
    Send(QEvent::Drop, {5, 5}, all, Qt::NoModifier);
    // Copied before the reset, because the target's own list is destroyed with it.
    std::vector<std::string> calls = target->calls;
    target.reset();
    test::PumpPending();  // the queued drop finds its target gone
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "over"}));

    RecordingTarget second;
    ASSERT_TRUE(second.Register(&window_));
    // An explicit Revoke must silence a living target just as destruction does, so the entry below
    // adds no call.
    second.Revoke();
    bool accepted = true;
    Send(QEvent::DragEnter, {5, 5}, all, Qt::NoModifier, &accepted);
    EXPECT_TRUE(second.calls.empty());
}

// A view that takes file lists, moving them unless Ctrl is held, with its drop target as a
// member, as the programs' views have it.
class FileDropView : public CView {
public:
    // The list belongs to the test and must outlive the view, which writes to it from its
    // handlers.
    explicit FileDropView(std::vector<std::string>* calls) : calls_(calls) {}
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override {
        calls_->push_back("view enter");
        return Answer(data, keys, point);
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keys, CPoint point) override {
        calls_->push_back("view over");
        return Answer(data, keys, point);
    }
    void OnDragLeave() override { calls_->push_back("view leave"); }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) override {
        std::vector<std::string> files;
        // Missing data is read as an empty block, and the check on the next line keeps files[0]
        // from being read when the list is empty.
        ReadFileListBlock(data->GetGlobalData(CF_HDROP).value_or(""), files);
        calls_->push_back("view drop " + std::to_string(effect) + " " + (files.empty() ? "" : files[0]));
        return TRUE;
    }
    COleDropTarget dropTarget;

private:
    // Without a file list the drag is refused whatever the keys; with one, Ctrl chooses copy and
    // anything else move.
    static DROPEFFECT Answer(COleDataObject* data, DWORD keys, CPoint) {
        if (!data->IsDataAvailable(CF_HDROP)) return DROPEFFECT_NONE;
        return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    std::vector<std::string>* calls_;
};

TEST_F(DropTargetTest, ARegisteredViewHearsTheDropThroughItsOwnHandlers) {
    std::vector<std::string> calls;
    auto* view = new FileDropView(&calls);  // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, &window_, 1));
    // The target is a plain COleDropTarget with no overrides, so the calls recorded below show
    // that it passes them on to the view it is registered for.
    ASSERT_TRUE(view->dropTarget.Register(view));
    QWidget* widget = WindowWidget(view->GetSafeHwnd());
    QMimeData files;
    // The list arrives as CF_HDROP with the scheme removed and the escape decoded: a%20b.jpg is
    // read as "/photos/a b.jpg".
    files.setData("text/uri-list", "file:///photos/a%20b.jpg\r\n");
    QMimeData text;
    text.setData("text/plain", "no files");
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction;

    QDragEnterEvent refused(QPoint(5, 5), all, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &refused);
    EXPECT_EQ(refused.dropAction(), Qt::IgnoreAction);
    // Ends the refused drag, so that the next entry starts a new one with other data.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(widget, &leave);

    QDragEnterEvent enter(QPoint(5, 5), all, &files, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(6, 6), all, &files, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // Four entries are written while the events are sent; the fifth is the drop, which comes from
    // the event loop.
    test::PumpUntil([&] { return calls.size() == 5; });
    EXPECT_EQ(calls, (std::vector<std::string>{"view enter", "view leave", "view enter", "view over",
                                               "view drop 1 /photos/a b.jpg"}));
    // Destroying the window also deletes the view and the drop target inside it, while the call
    // list is still alive.
    view->DestroyWindow();
}

TEST(DragSourceTest, ADragThatNeverLeavesItsStartSquareDoesNotStart) {
    COleDataSource source;
    source.CacheGlobalData(CF_HDROP, MakeFileListBlock({"/a.jpg"}));
    const RECT square{90, 90, 110, 110};
    // No button is held on the offscreen platform: the drag ends before it begins.
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &square), DROPEFFECT_NONE);
    // With no effect allowed there is nothing to offer, so the result is none.
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_NONE), DROPEFFECT_NONE);
}

TEST(DragSourceTest, AnInProcessDropRunsWhenTheDragHasEndedAndAnswersItsResult) {
    // The session that DoDragDrop opens around the platform's drag, driven by hand here.
    struct Target : RecordingTarget {
        // Records the drop as usual, but lets the test choose whether it succeeds.
        BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
            RecordingTarget::OnDrop(wnd, data, effect, point);
            return result;
        }
        BOOL result = TRUE;
    };
    std::vector<std::string> log;
    test::LogWnd window(&log, "w");
    ASSERT_TRUE(window.Make(nullptr));
    QWidget* widget = WindowWidget(window.GetSafeHwnd());
    Target target;
    ASSERT_TRUE(target.Register(&window));
    QMimeData mime;
    for (BOOL result : {TRUE, FALSE}) {
        target.result = result;
        target.calls.clear();
        // Marks the drags that follow as the program's own, with the effects they allow.
        detail::BeginDragSession(DROPEFFECT_COPY | DROPEFFECT_MOVE);
        QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(3, 3), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        EXPECT_EQ(drop.dropAction(), Qt::MoveAction);  // our own drag may hear "moved"
        test::PumpPending();
        // The two calls are the entry and the question asked at the drop. Pumping events did not
        // release the drop, as it would for a foreign drag.
        EXPECT_EQ(target.calls.size(), 2u);  // not dropped while the drag runs
        // Ending the session runs the waiting drop, and its outcome replaces the copy passed in:
        // the performed move if OnDrop returned TRUE, none if it returned FALSE.
        EXPECT_EQ(detail::EndDragSession(DROPEFFECT_COPY), result ? DROPEFFECT_MOVE : DROPEFFECT_NONE);
        EXPECT_EQ(target.calls.back(), "drop 2");
    }
    // With no drop waiting, the effect passed in comes back unchanged.
    EXPECT_EQ(detail::EndDragSession(DROPEFFECT_LINK), DROPEFFECT_LINK);
}

// Where there is no window system to run a drag (the offscreen platform), the drag follows the
// mouse events from the press that started it: the window under the pointer hears the entry and
// the moves, and the release drops there; Escape, a refusal or a release over no target ends it
// with nothing dropped.
TEST(DragSourceTest, TheDragFollowsTheMouseToTheTargetUnderTheRelease) {
    std::vector<std::string> log;
    // The windows lie apart: the first ends at x 200 and the second starts at 300, so a release at
    // x 250 is over neither.
    test::LogWnd from(&log, "from"), into(&log, "into");
    ASSERT_TRUE(from.Make(nullptr, 0, RECT{0, 0, 200, 150}));
    ASSERT_TRUE(into.Make(nullptr, 0, RECT{300, 0, 500, 150}));
    QWidget* fromWidget = WindowWidget(from.GetSafeHwnd());
    ASSERT_NE(fromWidget, nullptr);
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&into));
    // A mouse event at a screen point, handed to the source's window as the pointer grab of a
    // drag hands every one to it.
    auto mouse = [fromWidget](QEvent::Type type, QPoint screen, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, fromWidget->mapFromGlobal(QPointF(screen)), QPointF(screen), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(fromWidget, &event);
    };
    auto move = [&](QPoint screen) { mouse(QEvent::MouseMove, screen, Qt::LeftButton); };
    auto release = [&](QPoint screen) { mouse(QEvent::MouseButtonRelease, screen, Qt::NoButton); };
    auto escape = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(fromWidget, &key);
    };
    struct Case {
        const char* what;
        DROPEFFECT answer;   // the target's answer to the entry and the moves
        bool pressed;        // the button is down when the drag starts
        // Runs inside DoDragDrop and plays the user's part.
        std::function<void()> way;
        DROPEFFECT result;
        std::vector<std::string> calls;
        CPoint dropPoint;
    };
    // The first move onto the target gives "enter" and "over", a later move one "over", and an
    // accepted release two more before the drop. Drop points are in the target's own coordinates:
    // the screen point 340, 60 in a window starting at 300, 0 becomes 40, 60.
    const Case cases[] = {
        {"dropped on the target", M, true,
         [&] { move({310, 20}); move({340, 60}); release({340, 60}); }, M,
         {"enter", "over", "over", "over", "over", "drop 2"}, CPoint(40, 60)},
        {"copied where the target copies", C, true,
         [&] { move({320, 30}); release({320, 30}); }, C,
         {"enter", "over", "over", "over", "drop 1"}, CPoint(20, 30)},
        {"through the target and released beside it", M, true,
         [&] { move({310, 20}); move({250, 20}); release({250, 20}); }, N,
         {"enter", "over", "leave"}, CPoint()},
        {"cancelled with Escape over the target", M, true,
         [&] { move({310, 20}); escape(); release({310, 20}); }, N,
         {"enter", "over", "leave"}, CPoint()},
        {"refused by the target", N, true,
         [&] { move({310, 20}); release({310, 20}); }, N,
         {"enter", "over", "over", "leave"}, CPoint()},
        {"no button held", M, false, [] {}, N, {}, CPoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.answer = c.answer;
        target.calls.clear();
        target.lastPoint = CPoint();
        // The press the drag starts from is taken from the queue, as the source's window takes it.
        mouse(QEvent::MouseButtonPress, {100, 70}, Qt::LeftButton);
        // Releasing before the drag starts leaves no button down, so DoDragDrop ends at once and
        // the target hears nothing.
        if (!c.pressed) mouse(QEvent::MouseButtonRelease, {100, 70}, Qt::NoButton);
        test::PumpPending();
        // Queued before the call because DoDragDrop doesn't return until the drag is over; the
        // timer fires while it handles events.
        QTimer::singleShot(0, c.way);
        COleDataSource source;
        source.CacheGlobalData(CF_HDROP, MakeFileListBlock({"/a.jpg"}));
        EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), c.result);
        test::PumpPending();
        EXPECT_EQ(target.calls, c.calls);
        // Without a drop the last point comes from hovering, or is still the reset value, so there
        // is no drop point to compare.
        if (c.result != N) {
            EXPECT_EQ(target.lastWnd, into.GetSafeHwnd());
            EXPECT_EQ(target.lastPoint, c.dropPoint);
        }
        // The button is up again before the next case.
        mouse(QEvent::MouseButtonRelease, {100, 70}, Qt::NoButton);
        test::PumpPending();
    }
    target.Revoke();
}

}  // namespace
}  // namespace kovanta::ui
