// Handlers installed at start-up: each Set returns the handler it replaces, so a caller can put
// it back, and null puts the default back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"

namespace {

using kovanta::ui::MessageBeepHandler;
using kovanta::ui::MessageBoxHandler;

TEST(InstalledHandlers, MessageBoxSetReturnsTheBoxBefore) {
    std::vector<std::string> shown;
    auto box = [&shown](const std::string& name, int answer) {
        return [&shown, name, answer](HWND, const std::string& text, const std::string& caption, UINT) {
            shown.push_back(name + ":" + caption + ":" + text);
            return answer;
        };
    };
    const MessageBoxHandler plain = kovanta::ui::SetMessageBoxHandler(box("first", IDYES));
    EXPECT_TRUE(plain);  // the plain box stands there by default
    const MessageBoxHandler first = kovanta::ui::SetMessageBoxHandler(box("second", IDNO));
    EXPECT_EQ(::MessageBox(nullptr, "a", "c", MB_YESNO), IDNO);
    // Putting back what Set returned routes the boxes to the first handler again.
    const MessageBoxHandler second = kovanta::ui::SetMessageBoxHandler(first);
    EXPECT_EQ(::MessageBox(nullptr, "b", nullptr, MB_YESNO), IDYES);
    ASSERT_TRUE(second);
    EXPECT_EQ(second(nullptr, "c", "", MB_OK), IDNO);
    EXPECT_EQ(shown, (std::vector<std::string>{"second:c:a", "first::b", "second::c"}));
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

TEST(InstalledHandlers, MessageBeepSetReturnsTheSoundBefore) {
    std::vector<UINT> beeps;
    const MessageBeepHandler system =
        kovanta::ui::SetMessageBeepHandler([&beeps](UINT type) { beeps.push_back(type); });
    EXPECT_TRUE(system);
    EXPECT_TRUE(::MessageBeep(MB_ICONERROR));
    const MessageBeepHandler recorder = kovanta::ui::SetMessageBeepHandler(nullptr);
    ::MessageBeep(MB_OK);  // the system's sound again: nothing recorded
    kovanta::ui::SetMessageBeepHandler(recorder);
    ::MessageBeep(MB_ICONQUESTION);
    kovanta::ui::SetMessageBeepHandler(nullptr);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONERROR, MB_ICONQUESTION}));
}

TEST(InstalledHandlers, ThreadMessageFilterSetReturnsTheFilterBefore) {
    std::vector<UINT> seen;
    const kovanta::ui::MessageFilter none = kovanta::ui::SetThreadMessageFilter([&seen](MSG* msg) {
        seen.push_back(msg->message);
        return true;
    });
    ASSERT_TRUE(none);
    MSG msg{};
    msg.message = WM_USER + 1;
    EXPECT_FALSE(none(&msg));  // the default eats nothing
    const kovanta::ui::MessageFilter recorder = kovanta::ui::SetThreadMessageFilter(nullptr);
    ASSERT_TRUE(recorder);
    EXPECT_TRUE(recorder(&msg));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1}));
}

}  // namespace
