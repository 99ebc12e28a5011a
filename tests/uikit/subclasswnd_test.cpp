// Window hooks: the order in which a chain sees a message, unhooking in any order, the window's
// own procedure put back exactly, and destruction emptying the chain.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uikit/subclasswnd.h"

namespace {

constexpr UINT kProbe = WM_USER + 7;

// A window whose own handling of kProbe is logged as "wnd".
class ProbeWnd : public CWnd {
public:
    explicit ProbeWnd(std::vector<std::string>* log) : log_(log) {}
    ~ProbeWnd() override { DestroyWindow(); }
    bool Make() {
        return CreateEx(0, nullptr, "probe", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr) != FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kProbe) {
            log_->push_back("wnd:" + std::to_string(wParam));
            return LRESULT(wParam) + 1000;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::string>* log_;
};

// A hook that logs kProbe under its name and passes it on, by its base or by Default.
class LogHook : public CSubclassWnd {
public:
    LogHook(std::vector<std::string>* log, std::string name, bool viaDefault = false)
        : log_(log), name_(std::move(name)), viaDefault_(viaDefault) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kProbe) return CSubclassWnd::WindowProc(message, wParam, lParam);
        log_->push_back(name_ + ":" + std::to_string(wParam));
        if (onProbe) onProbe();
        return viaDefault_ ? Default() : CSubclassWnd::WindowProc(message, wParam, lParam);
    }
    std::function<void()> onProbe;

private:
    std::vector<std::string>* log_;
    std::string name_;
    bool viaDefault_;
};

// A hook that answers kProbe itself.
class SwallowHook : public CSubclassWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kProbe) return 7;
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
};

using Log = std::vector<std::string>;

TEST(SubclassWnd, ChainRunsNewestFirstAndUnhooksInAnyOrder) {
    struct Case {
        const char* name;
        std::vector<int> unhook;  // hooks 0 (A), 1 (B), 2 (C) to take out after hooking all
        Log expected;
        int head;  // the hook that heads the chain afterwards
    };
    const std::vector<Case> cases = {
        {"all three", {}, {"C:1", "B:1", "A:1", "wnd:1"}, 2},
        {"oldest out", {0}, {"C:1", "B:1", "wnd:1"}, 2},
        {"middle out", {1}, {"C:1", "A:1", "wnd:1"}, 2},
        {"newest out", {2}, {"B:1", "A:1", "wnd:1"}, 1},
        {"two out", {2, 0}, {"B:1", "wnd:1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        ProbeWnd wnd(&log);
        ASSERT_TRUE(wnd.Make());
        LogHook a(&log, "A"), b(&log, "B"), c3(&log, "C");
        LogHook* hooks[] = {&a, &b, &c3};
        for (LogHook* h : hooks) EXPECT_TRUE(h->HookWindow(&wnd));
        for (int i : c.unhook) EXPECT_TRUE(hooks[i]->HookWindow(nullptr));
        EXPECT_EQ(::SendMessage(wnd.m_hWnd, kProbe, 1, 0), 1001);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(CSubclassWndMap::GetHookMap().Lookup(wnd.m_hWnd), hooks[c.head]);
    }
}

TEST(SubclassWnd, LastHookPutsTheOwnProcedureBackExactly) {
    Log log;
    ProbeWnd wnd(&log);
    ASSERT_TRUE(wnd.Make());
    const LONG_PTR own = ::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC);
    LogHook a(&log, "A"), b(&log, "B");
    a.HookWindow(&wnd);
    const LONG_PTR hooked = ::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC);
    EXPECT_NE(hooked, own);
    b.HookWindow(&wnd);
    a.HookWindow(nullptr);
    // The older hook left, the newer one stays: the hook procedure stays installed.
    EXPECT_EQ(::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC), hooked);
    b.HookWindow(nullptr);
    EXPECT_EQ(::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC), own);
    EXPECT_EQ(CSubclassWndMap::GetHookMap().Lookup(wnd.m_hWnd), nullptr);
    EXPECT_FALSE(a.IsHooked());
    ::SendMessage(wnd.m_hWnd, kProbe, 2, 0);
    EXPECT_EQ(log, (Log{"wnd:2"}));
}

TEST(SubclassWnd, HookCanSwallowAMessage) {
    Log log;
    ProbeWnd wnd(&log);
    ASSERT_TRUE(wnd.Make());
    LogHook older(&log, "A");
    SwallowHook swallow;
    older.HookWindow(&wnd);
    swallow.HookWindow(&wnd);
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, kProbe, 3, 0), 7);
    EXPECT_TRUE(log.empty());
}

TEST(SubclassWnd, DestroyingTheWindowEmptiesItsChain) {
    Log log;
    auto wnd = std::make_unique<ProbeWnd>(&log);
    ASSERT_TRUE(wnd->Make());
    const HWND hwnd = wnd->m_hWnd;
    LogHook a(&log, "A"), b(&log, "B");
    a.HookWindow(wnd.get());
    b.HookWindow(wnd.get());
    wnd->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(CSubclassWndMap::GetHookMap().Lookup(hwnd), nullptr);
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
}

TEST(SubclassWnd, DefaultPassesTheMessageBeingHandledAfterNestedSends) {
    Log log;
    ProbeWnd first(&log), second(&log);
    ASSERT_TRUE(first.Make());
    ASSERT_TRUE(second.Make());
    LogHook onFirst(&log, "F", /*viaDefault=*/true);
    LogHook onSecond(&log, "S", /*viaDefault=*/true);
    onFirst.HookWindow(&first);
    onSecond.HookWindow(&second);
    // Before passing its own message on, the first hook sends one to another hooked window
    // and one to its own window; Default must still pass wParam 5 to the first window.
    bool nested = false;
    onFirst.onProbe = [&] {
        if (nested) return;
        nested = true;
        ::SendMessage(second.m_hWnd, kProbe, 6, 0);
        ::SendMessage(first.m_hWnd, kProbe, 8, 0);
    };
    EXPECT_EQ(::SendMessage(first.m_hWnd, kProbe, 5, 0), 1005);
    EXPECT_EQ(log, (Log{"F:5", "S:6", "wnd:6", "F:8", "wnd:8", "wnd:5"}));
}

}  // namespace
