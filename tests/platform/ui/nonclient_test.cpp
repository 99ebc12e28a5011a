// The non-client area: a window whose WM_NCCALCSIZE keeps a frame around its client area has
// its client coordinates, children, painting and input inside that frame, paints the frame on
// WM_NCPAINT through a window device context, and hears WM_NCPAINT before WM_PAINT.
#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>

#include "platform/gdi/gdiobject.h"
#include "platform/ui/paintdc.h"
#include "tests/platform/ui/uitest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Log = std::vector<std::string>;

constexpr COLORREF kFrameColour = RGB(200, 0, 0);
constexpr COLORREF kClientColour = RGB(0, 160, 0);

// Keeps `left`, `top`, `right`, `bottom` pixels of frame, paints it red and its client green.
class FramedWnd : public LogWnd {
public:
    // LogWnd writes each watched message into the shared log as the window's name and the message,
    // such as "frame:LBUTTONDOWN".
    FramedWnd(Log* log, std::string name, std::vector<UINT> watched = {})
        : LogWnd(log, std::move(name), std::move(watched)) {}
    // Read afresh at each WM_NCCALCSIZE. Set it before Make, because creation already asks; after
    // a later change nothing moves until a resize or SWP_FRAMECHANGED asks again.
    RECT inset{3, 3, 3, 3};
    std::vector<BOOL> calcKinds;  // wParam of each WM_NCCALCSIZE

    // Shrinks the proposed window rectangle in place, and what remains becomes the client area.
    // With insets of 3, {10, 20, 110, 100} turns into {13, 23, 107, 97}, which is 94 x 74 with its
    // corner at (13, 23). There is no clamping here: insets of 60 in a width of 100 give left 60
    // and right 40, and the test expects an empty client area from that.
    void OnNcCalcSize(BOOL valid, NCCALCSIZE_PARAMS* params) {
        calcKinds.push_back(valid);
        // The parameter points to the full record when wParam is TRUE and to a bare RECT when it
        // is FALSE, so in the second case nothing past the four edges may be read.
        RECT* r = valid ? &params->rgrc[0] : reinterpret_cast<RECT*>(params);
        r->left += inset.left;
        r->top += inset.top;
        r->right -= inset.right;
        r->bottom -= inset.bottom;
    }
    // Fills the whole window rather than four strips. When both parts are due, WM_PAINT comes
    // afterwards and lays the client colour over the middle.
    void OnNcPaint() {
        CWindowDC dc(this);
        RECT window;
        GetWindowRect(&window);
        // GetWindowRect answers in screen coordinates while a window DC counts from the window's
        // own corner, so the rectangle is moved to (0, 0).
        RECT all{0, 0, window.right - window.left, window.bottom - window.top};
        dc.FillSolidRect(&all, kFrameColour);
    }
    void OnPaint() {
        // Constructing the paint DC is what sends WM_ERASEBKGND, which is why the logs show PAINT
        // before ERASEBKGND. It also validates the window; without it WM_PAINT would keep coming.
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kClientColour);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FramedWnd, LogWnd)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
END_MESSAGE_MAP()

std::vector<LONG> Edges(const RECT& r) {
    // RECT has no equality operator. A vector compares element by element, and gtest prints all
    // four edges when a check fails.
    return {r.left, r.top, r.right, r.bottom};
}

QColor Colour(COLORREF c) {
    // COLORREF keeps red in its lowest byte, unlike Qt's QRgb, so the channels are taken out one
    // by one.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST(NonClient, TheAnswerOfWmNcCalcSizeIsTheClientArea) {
    struct Case {
        const char* name;
        RECT inset;
        RECT window;  // x, y, right, bottom on the screen
        // In the client area's own coordinates, so left and top are 0. For the caption case, 200 -
        // 2 - 2 gives 196 and 150 - 40 - 2 gives 108.
        RECT client;
        POINT clientOrigin;  // client (0, 0) on the screen
    } cases[] = {
        {"no frame", {0, 0, 0, 0}, {10, 20, 110, 100}, {0, 0, 100, 80}, {10, 20}},
        {"3 pixels around", {3, 3, 3, 3}, {10, 20, 110, 100}, {0, 0, 94, 74}, {13, 23}},
        {"caption and menu bar above", {2, 40, 2, 2}, {0, 0, 200, 150}, {0, 0, 196, 108}, {2, 40}},
        {"a frame wider than the window leaves an empty client area",
         {60, 50, 60, 50}, {0, 0, 100, 80}, {0, 0, 0, 0}, {60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        FramedWnd wnd(&log, "w", {WM_NCCALCSIZE});
        wnd.inset = c.inset;
        ASSERT_TRUE(wnd.Make(nullptr, 0, c.window));
        // Creation asks with a single rectangle; later changes with the full record.
        ASSERT_FALSE(wnd.calcKinds.empty());
        EXPECT_FALSE(wnd.calcKinds.front());
        RECT r;
        wnd.GetWindowRect(&r);
        EXPECT_EQ(Edges(r), Edges(c.window));
        wnd.GetClientRect(&r);
        EXPECT_EQ(Edges(r), Edges(c.client));
        POINT p{0, 0};
        wnd.ClientToScreen(&p);
        EXPECT_EQ(p.x, c.clientOrigin.x);
        EXPECT_EQ(p.y, c.clientOrigin.y);
        // Converting the same point back must undo the first conversion, which shows that both
        // directions use the inset origin.
        wnd.ScreenToClient(&p);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        // A resize asks again and the frame keeps its widths.
        wnd.calcKinds.clear();
        // SWP_NOMOVE makes the call ignore the zero position, so just the size changes.
        wnd.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_EQ(wnd.calcKinds.size(), 1u);
        EXPECT_TRUE(wnd.calcKinds.front());
        wnd.GetClientRect(&r);
        // At the new size even the widest frame leaves room: 300 - 60 - 60 is 180 and 200 - 50 -
        // 50 is 100, so that window's client area grows out of empty.
        EXPECT_EQ(r.right, std::max<LONG>(0, 300 - c.inset.left - c.inset.right));
        EXPECT_EQ(r.bottom, std::max<LONG>(0, 200 - c.inset.top - c.inset.bottom));
    }
}

TEST(NonClient, ChildrenAndInputLiveInClientCoordinates) {
    Log log;
    FramedWnd frame(&log, "frame", {WM_LBUTTONDOWN, WM_NCLBUTTONDOWN});
    frame.inset = RECT{4, 30, 4, 4};
    ASSERT_TRUE(frame.Make(nullptr, 0, RECT{100, 100, 300, 250}));
    LogWnd child(&log, "child", {WM_MOVE});
    ASSERT_TRUE(child.Make(&frame, 1, RECT{10, 5, 50, 25}));
    RECT r;
    child.GetWindowRect(&r);
    // The client area starts at (100 + 4, 100 + 30), so the child at client (10, 5) stands at
    // (114, 135) on the screen and keeps its 40 x 20 size.
    EXPECT_EQ(Edges(r), (std::vector<LONG>{114, 135, 154, 155}));
    // A new frame width moves the children with the client area, which they do not hear.
    log.clear();
    frame.inset = RECT{10, 10, 10, 10};
    // With neither a move nor a resize, SWP_FRAMECHANGED is what makes the window ask for its
    // client area again. The client origin goes from (104, 130) to (110, 110).
    frame.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                SWP_FRAMECHANGED);
    child.GetWindowRect(&r);
    EXPECT_EQ(Edges(r), (std::vector<LONG>{120, 115, 160, 135}));
    // The child's position relative to its parent's client area is still (10, 5), so it gets no
    // WM_MOVE although it moved on the screen.
    EXPECT_TRUE(log.empty());
    child.MoveWindow(0, 0, 40, 20);
    child.GetWindowRect(&r);
    // A child is moved in its parent's client coordinates, so (0, 0) lands on the client origin
    // and not on the window's corner.
    EXPECT_EQ(Edges(r), (std::vector<LONG>{110, 110, 150, 130}));

    struct Press {
        const char* name;
        // Counts from the window's corner, frame included. (70, 60) less the frame of 10 is client
        // (60, 50); (2, 60) lies on the frame and is reported as screen (102, 160).
        QPoint window;  // in the frame's widget
        LRESULT hit;
        std::string message;
        LPARAM where;  // client coordinates, or screen ones for the frame
    } presses[] = {
        {"client", QPoint(70, 60), HTCLIENT, "frame:LBUTTONDOWN", MAKELPARAM(60, 50)},
        {"frame", QPoint(2, 60), HTBORDER, "frame:NCLBUTTONDOWN", MAKELPARAM(102, 160)},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        QWidget* w = ui::WindowWidget(frame.m_hWnd);
        const QPoint global = w->mapToGlobal(p.window);
        EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y())), p.hit);
        // Also drops the WM_MOVE that the child logged when MoveWindow moved it above.
        log.clear();
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(p.window), QPointF(global),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        MSG msg;
        // The mouse event puts a message into the queue. Peeking without removing it lets lParam
        // be checked before PumpPending dispatches it to the window.
        ASSERT_TRUE(::PeekMessage(&msg, frame.m_hWnd, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.lParam, p.where);
        PumpPending();
        EXPECT_EQ(log, (Log{p.message}));
        // The release ends the press, so that the next round does not begin with the button held.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p.window), QPointF(global),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
        PumpPending();
    }
}

// Fills its client area with one colour.
class SolidWnd : public CWnd {
public:
    explicit SolidWnd(COLORREF colour) : colour_(colour) {}
    // Destroys the window while the object is still whole. In the test below the children are
    // declared after the frame, so they go before it.
    ~SolidWnd() override { DestroyWindow(); }
    void OnPaint() {
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, colour_);
    }

protected:
    DECLARE_MESSAGE_MAP()

private:
    COLORREF colour_;
};
BEGIN_MESSAGE_MAP(SolidWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

// A child reaching out of its parent's client area shows and takes the pointer only inside it.
TEST(NonClient, ChildrenAreClippedToTheParentsClientArea) {
    constexpr COLORREF kChildColour = RGB(0, 0, 220);
    Log log;
    FramedWnd frame(&log, "frame");
    // Leaves a client area of 180 x 120 in the 200 x 150 window.
    frame.inset = RECT{10, 20, 10, 10};
    ASSERT_TRUE(frame.Make(nullptr, 0, RECT{100, 100, 300, 250}));
    SolidWnd child(kChildColour);
    // Client (-5, -5)-(35, 25): over the frame's top-left corner, in the frame's widget at
    // (5, 15)-(45, 45); the client area starts at (10, 20).
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{-5, -5, 35, 25},
                               &frame, 1));
    SolidWnd far(kChildColour);
    // Client (170, 110)-(200, 140): past the right and bottom edges.
    ASSERT_TRUE(far.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{170, 110, 200, 140},
                             &frame, 2));
    struct Probe {
        const char* name;
        QPoint at;  // in the frame's widget
        COLORREF colour;
        HWND window;
    };
    // Compares painting and hit testing at the same points, since a child could be clipped in one
    // and not in the other. Pending paints are pumped first, and one picture then serves all the
    // probes.
    auto check = [&](const std::vector<Probe>& probes) {
        PumpPending();
        const QImage shown = ShownImage(frame.m_hWnd);
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(shown.pixelColor(p.at), Colour(p.colour));
            const QPoint global = ui::WindowWidget(frame.m_hWnd)->mapToGlobal(p.at);
            EXPECT_EQ(::WindowFromPoint(POINT{global.x(), global.y()}), p.window);
        }
    };
    // The near child covers (5, 15)-(45, 45) in the widget, so x 7 and y 17 fall on the part the
    // frame hides. Of the far child (180, 130)-(190, 140) is left, which holds (185, 135) but
    // neither x 193 nor y 145.
    check({
        {"the child over the frame's left edge", QPoint(7, 30), kFrameColour, frame.m_hWnd},
        {"the child over the frame's top edge", QPoint(30, 17), kFrameColour, frame.m_hWnd},
        {"the child inside the client area", QPoint(12, 22), kChildColour, child.m_hWnd},
        {"the client area beside the child", QPoint(100, 80), kClientColour, frame.m_hWnd},
        {"the far child inside", QPoint(185, 135), kChildColour, far.m_hWnd},
        {"the far child over the right edge", QPoint(193, 135), kFrameColour, frame.m_hWnd},
        {"the far child over the bottom edge", QPoint(185, 145), kFrameColour, frame.m_hWnd},
    });
    // Without a frame the whole window is client area; the near child shows at (-5, -5)
    // outside the window, so from (0, 0).
    frame.inset = RECT{0, 0, 0, 0};
    // Both children keep their client coordinates while the client origin moves to (0, 0). The far
    // child now ends exactly at x 200, inside the window, so (193, 135) shows it.
    frame.SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    check({
        {"the child once the frame went", QPoint(2, 2), kChildColour, child.m_hWnd},
        {"the far child once the frame went", QPoint(193, 135), kChildColour, far.m_hWnd},
    });
    // Moved inside the (framed) client area, the child shows whole.
    frame.inset = RECT{10, 20, 10, 10};
    frame.SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // With the frame back, client (100, 50) is (110, 70) in the widget, so the child ends at (140,
    // 100) and the probe at (139, 99) hits its last pixel.
    far.MoveWindow(100, 50, 30, 30);
    check({
        {"the far child moved inside", QPoint(139, 99), kChildColour, far.m_hWnd},
        {"the near child still clipped", QPoint(7, 30), kFrameColour, frame.m_hWnd},
    });
}

TEST(NonClient, TheFrameIsPaintedBeforeTheClientAndOnlyWhereItIs) {
    Log log;
    FramedWnd wnd(&log, "w", {WM_NCPAINT, WM_PAINT, WM_ERASEBKGND});
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 60, 40}));
    PumpPending();
    EXPECT_EQ(log, (Log{"w:NCPAINT", "w:PAINT", "w:ERASEBKGND"}));
    // The client area covers (3, 3)-(57, 37), right and bottom excluded. (3, 3) and (56, 36) are
    // its first and last pixels, and (57, 20) is the first frame pixel to its right.
    struct Probe {
        int x, y;
        COLORREF colour;
    } probes[] = {{1, 1, kFrameColour},   {2, 20, kFrameColour}, {3, 3, kClientColour},
                  {56, 36, kClientColour}, {57, 20, kFrameColour}, {30, 38, kFrameColour}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(ShownImage(wnd.m_hWnd).pixelColor(p.x, p.y), Colour(p.colour));
    }
    // A client DC counts from the client area's corner.
    {
        // The block releases the DC before the picture is taken.
        CClientDC dc(&wnd);
        const RECT dot{0, 0, 2, 2};
        dc.FillSolidRect(&dot, RGB(0, 0, 255));
    }
    EXPECT_EQ(ShownImage(wnd.m_hWnd).pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_EQ(ShownImage(wnd.m_hWnd).pixelColor(2, 2), Colour(kFrameColour));

    // Each step starts with an empty log, runs its action, pumps, and compares the whole log, so
    // an extra message fails as much as a missing one. The steps share one window and run in
    // order.
    struct Step {
        const char* name;
        std::function<void()> act;
        Log expected;
    } steps[] = {
        {"only the client area invalid: no frame painting", [&] { wnd.Invalidate(FALSE); },
         {"w:PAINT"}},
        {"activation state changes repaint the frame alone",
         [&] { wnd.SendMessage(WM_NCACTIVATE, FALSE); }, {"w:NCPAINT"}},
        {"without WS_VISIBLE for the moment the state changes unpainted",
         [&] {
             // ModifyStyle changes the style bit without hiding the window. WM_NCACTIVATE sees an
             // invisible window and asks for no painting, and putting the bit back asks for none
             // either.
             wnd.ModifyStyle(WS_VISIBLE, 0);
             wnd.SendMessage(WM_NCACTIVATE, TRUE);
             wnd.ModifyStyle(0, WS_VISIBLE);
         },
         {}},
        {"a resize paints both", [&] { wnd.MoveWindow(0, 0, 80, 50); },
         {"w:NCPAINT", "w:PAINT", "w:ERASEBKGND"}},
        {"a frame change repaints the frame",
         [&] {
             // The frame keeps its widths, so the client area stays valid and just the frame is
             // painted.
             wnd.SetWindowPos(nullptr, 0, 0, 0, 0,
                              SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
         },
         {"w:NCPAINT"}},
    };
    for (Step& s : steps) {
        SCOPED_TRACE(s.name);
        log.clear();
        s.act();
        PumpPending();
        EXPECT_EQ(log, s.expected);
    }
    // Drawn at once on request.
    log.clear();
    // RDW_UPDATENOW paints before the call returns, so the log is read without pumping. Without
    // RDW_ERASE there is no WM_ERASEBKGND.
    wnd.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(log, (Log{"w:NCPAINT", "w:PAINT"}));
}

TEST(NonClient, WindowsWithoutAFrameHearNoFrameMessages) {
    Log log;
    LogWnd wnd(&log, "w", {WM_NCPAINT, WM_PAINT});
    // LogWnd does not shrink its client area in WM_NCCALCSIZE, and the test shows that the border
    // styles alone do not make a frame either.
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 60, 40}, WS_VISIBLE | WS_BORDER | WS_THICKFRAME));
    PumpPending();
    wnd.SendMessage(WM_NCACTIVATE, TRUE);
    wnd.MoveWindow(0, 0, 70, 50);
    PumpPending();
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:NCPAINT"), 0);
    RECT client, window;
    wnd.GetClientRect(&client);
    wnd.GetWindowRect(&window);
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);
}

// A procedure put on a window after its creation (as a window hook does) that answers the
// frame messages: caption of 40 pixels while the window has a title, painted blue; activation
// passed on with WS_VISIBLE cleared, then its own WM_NCPAINT.
WNDPROC g_ownProc = nullptr;
// A window procedure is a plain function with no object of its own, so the count lives at file
// scope. The test sets it back to zero between its parts.
int g_framePaintsSeen = 0;
constexpr int kCaption = 40;
constexpr COLORREF kCaptionColour = RGB(0, 0, 200);

// Stands in front of the window's former procedure, g_ownProc, and passes on the messages it does
// not answer itself.
LRESULT CaptionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCALCSIZE: {
            // The former procedure answers first; afterwards just the top edge is replaced, so the
            // other three edges stay as it left them.
            const LRESULT result = ::CallWindowProc(g_ownProc, hwnd, message, wParam, lParam);
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            // wParam is tested first because the second and third rectangles exist only in the
            // full record. They hold the window and the client area as they were before the
            // change. An old client area without width, or an empty title, leaves the default
            // answer in place; otherwise a window at top 0 gets its client area from 40 down.
            if (wParam && ::GetWindowTextLength(hwnd) > 0 &&
                params->rgrc[2].left != params->rgrc[2].right)
                params->rgrc[0].top = params->rgrc[1].top + kCaption;
            return result;
        }
        case WM_NCPAINT: {
            ++g_framePaintsSeen;
            HDC dc = ::GetWindowDC(hwnd);
            RECT window;
            ::GetWindowRect(hwnd, &window);
            const RECT caption{0, 0, window.right - window.left, kCaption};
            HBRUSH brush = ::CreateSolidBrush(kCaptionColour);
            ::FillRect(dc, &caption, brush);
            ::DeleteObject(brush);
            ::ReleaseDC(hwnd, dc);
            // Not passed on, so the window's own log shows no NCPAINT.
            return 0;
        }
        case WM_NCACTIVATE: {
            // The style is saved, WS_VISIBLE is cleared while the former procedure changes the
            // activation state, and the saved style is put back. That procedure therefore paints
            // nothing, and the single WM_NCPAINT sent afterwards is the one the test counts.
            const LONG_PTR style = ::GetWindowLongPtr(hwnd, GWL_STYLE);
            ::SetWindowLongPtr(hwnd, GWL_STYLE, style & ~LONG_PTR(WS_VISIBLE));
            ::CallWindowProc(g_ownProc, hwnd, message, wParam, lParam);
            ::SetWindowLongPtr(hwnd, GWL_STYLE, style);
            ::SendMessage(hwnd, WM_NCPAINT, 0, 0);
            return TRUE;
        }
        default:
            return ::CallWindowProc(g_ownProc, hwnd, message, wParam, lParam);
    }
}

TEST(NonClient, AProcedurePutOnLaterTakesOverTheFrameWhenToldItChanged) {
    Log log;
    LogWnd wnd(&log, "w", {WM_SIZE, WM_NCPAINT});
    ASSERT_TRUE(wnd.Make(nullptr, 0, RECT{0, 0, 200, 150}));
    wnd.SetWindowText("Skinned");
    PumpPending();
    // The former procedure is kept for CallWindowProc and is put back at the end of the test,
    // before the window object goes.
    g_ownProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CaptionProc)));
    RECT client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.bottom, 150);  // nothing changes before the window is told
    log.clear();
    const UINT changed = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE;
    wnd.SetWindowPos(nullptr, 0, 0, 0, 0, changed);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.bottom, 150 - kCaption);
    EXPECT_EQ(client.right, 200);
    PumpPending();
    // The window kept its size, but its client area shrank from 150 to 110 in height, and that is
    // what WM_SIZE reports.
    EXPECT_EQ(log, (Log{"w:SIZE"}));  // the procedure keeps WM_NCPAINT to itself
    EXPECT_EQ(g_framePaintsSeen, 1);
    EXPECT_EQ(ShownImage(wnd.m_hWnd).pixelColor(100, 5), Colour(kCaptionColour));
    // Activation changes paint once, through the procedure's own request.
    g_framePaintsSeen = 0;
    wnd.SendMessage(WM_NCACTIVATE, FALSE);
    PumpPending();
    EXPECT_EQ(g_framePaintsSeen, 1);
    // Without a title the client area is where the default put it.
    wnd.SetWindowText("");
    // The title length is now 0, so CaptionProc leaves the former procedure's answer and the
    // client area fills the window again.
    wnd.SetWindowPos(nullptr, 0, 0, 0, 0, changed);
    wnd.GetClientRect(&client);
    EXPECT_EQ(client.bottom, 150);
    ::SetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownProc));
}

}  // namespace
}  // namespace kovanta::test
