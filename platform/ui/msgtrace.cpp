/*
 * Turns message numbers and window handles into readable text and writes them to the trace
 * channels. MessageName searches a sorted table and falls back to an offset or a hex number;
 * WindowName adds the class name when the window can be found. TracedCall puts both into one line
 * before and one line after a window procedure call, indented by a depth counted per thread.
 */
#include "platform/ui/msgtrace.h"

#include <algorithm>
#include <iterator>

#include "platform/core/strformat.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/windowdata.h"

namespace kovanta::ui {
namespace {

struct NamedMessage {
    UINT message;
    const char* name;
};

// The # operator takes the argument as spelled, before macro expansion, so the text is the
// constant's name while the first member gets its value.
#define NAME(m) \
    { m, #m }
// Sorted by number.
constexpr NamedMessage kMessages[] = {
    NAME(WM_NULL),
    NAME(WM_CREATE),
    NAME(WM_DESTROY),
    NAME(WM_MOVE),
    NAME(WM_SIZE),
    NAME(WM_ACTIVATE),
    NAME(WM_SETFOCUS),
    NAME(WM_KILLFOCUS),
    NAME(WM_ENABLE),
    NAME(WM_SETREDRAW),
    NAME(WM_SETTEXT),
    NAME(WM_GETTEXT),
    NAME(WM_GETTEXTLENGTH),
    NAME(WM_PAINT),
    NAME(WM_CLOSE),
    NAME(WM_QUERYENDSESSION),
    NAME(WM_QUIT),
    NAME(WM_ERASEBKGND),
    NAME(WM_SYSCOLORCHANGE),
    NAME(WM_ENDSESSION),
    NAME(WM_SHOWWINDOW),
    NAME(WM_SETTINGCHANGE),
    NAME(WM_ACTIVATEAPP),
    NAME(WM_CANCELMODE),
    NAME(WM_SETCURSOR),
    NAME(WM_MOUSEACTIVATE),
    NAME(WM_GETMINMAXINFO),
    NAME(WM_NEXTDLGCTL),
    NAME(WM_DRAWITEM),
    NAME(WM_MEASUREITEM),
    NAME(WM_SETFONT),
    NAME(WM_GETFONT),
    NAME(WM_WINDOWPOSCHANGING),
    NAME(WM_WINDOWPOSCHANGED),
    NAME(WM_COPYDATA),
    NAME(WM_NOTIFY),
    NAME(WM_HELP),
    NAME(WM_CONTEXTMENU),
    NAME(WM_DISPLAYCHANGE),
    NAME(WM_NCCREATE),
    NAME(WM_NCDESTROY),
    NAME(WM_NCCALCSIZE),
    NAME(WM_NCHITTEST),
    NAME(WM_NCPAINT),
    NAME(WM_NCACTIVATE),
    NAME(WM_GETDLGCODE),
    NAME(WM_NCMOUSEMOVE),
    NAME(WM_NCLBUTTONDOWN),
    NAME(WM_NCLBUTTONUP),
    NAME(WM_NCLBUTTONDBLCLK),
    NAME(WM_NCRBUTTONDOWN),
    NAME(WM_NCRBUTTONUP),
    NAME(EM_GETSEL),
    NAME(EM_SETSEL),
    NAME(EM_SCROLL),
    NAME(EM_LINESCROLL),
    NAME(EM_SCROLLCARET),
    NAME(EM_GETMODIFY),
    NAME(EM_SETMODIFY),
    NAME(EM_GETLINECOUNT),
    NAME(EM_LINEINDEX),
    NAME(EM_REPLACESEL),
    NAME(EM_LIMITTEXT),
    NAME(EM_CANUNDO),
    NAME(EM_UNDO),
    NAME(EM_LINEFROMCHAR),
    NAME(EM_GETFIRSTVISIBLELINE),
    NAME(EM_SETREADONLY),
    NAME(EM_GETLIMITTEXT),
    NAME(BM_GETCHECK),
    NAME(BM_SETCHECK),
    NAME(BM_GETSTATE),
    NAME(BM_SETSTATE),
    NAME(BM_SETSTYLE),
    NAME(BM_CLICK),
    NAME(BM_GETIMAGE),
    NAME(BM_SETIMAGE),
    NAME(WM_KEYDOWN),
    NAME(WM_KEYUP),
    NAME(WM_CHAR),
    NAME(WM_SYSKEYDOWN),
    NAME(WM_SYSKEYUP),
    NAME(WM_SYSCHAR),
    NAME(WM_INITDIALOG),
    NAME(WM_COMMAND),
    NAME(WM_SYSCOMMAND),
    NAME(WM_TIMER),
    NAME(WM_HSCROLL),
    NAME(WM_VSCROLL),
    NAME(WM_INITMENUPOPUP),
    NAME(WM_MENUSELECT),
    NAME(WM_MENUCHAR),
    NAME(WM_CTLCOLORMSGBOX),
    NAME(WM_CTLCOLOREDIT),
    NAME(WM_CTLCOLORLISTBOX),
    NAME(WM_CTLCOLORBTN),
    NAME(WM_CTLCOLORDLG),
    NAME(WM_CTLCOLORSCROLLBAR),
    NAME(WM_CTLCOLORSTATIC),
    NAME(STM_SETICON),
    NAME(STM_GETICON),
    NAME(STM_SETIMAGE),
    NAME(STM_GETIMAGE),
    NAME(WM_MOUSEMOVE),
    NAME(WM_LBUTTONDOWN),
    NAME(WM_LBUTTONUP),
    NAME(WM_LBUTTONDBLCLK),
    NAME(WM_RBUTTONDOWN),
    NAME(WM_RBUTTONUP),
    NAME(WM_RBUTTONDBLCLK),
    NAME(WM_MBUTTONDOWN),
    NAME(WM_MBUTTONUP),
    NAME(WM_MBUTTONDBLCLK),
    NAME(WM_MOUSEWHEEL),
    NAME(WM_PARENTNOTIFY),
    NAME(WM_SIZING),
    NAME(WM_CAPTURECHANGED),
    NAME(WM_DEVICECHANGE),
    NAME(WM_ENTERSIZEMOVE),
    NAME(WM_EXITSIZEMOVE),
    NAME(WM_DROPFILES),
    NAME(WM_MOUSELEAVE),
    NAME(WM_CUT),
    NAME(WM_COPY),
    NAME(WM_PASTE),
    NAME(WM_CLEAR),
    NAME(WM_UNDO),
    NAME(WM_QUERYNEWPALETTE),
    NAME(WM_PALETTECHANGED),
    NAME(WM_HOTKEY),
    NAME(WM_SETMESSAGESTRING),
    NAME(WM_IDLEUPDATECMDUI),
    NAME(WM_INITIALUPDATE),
    NAME(WM_KICKIDLE),
};
#undef NAME

// One counter per thread, since window procedures of several threads can run at once; a shared one
// would mix their indents and need a lock.
thread_local int t_depth = 0;  // traced calls in progress on this thread

// The lookup below finds a name only in a table sorted by number.
static_assert(std::is_sorted(std::begin(kMessages), std::end(kMessages),
                             [](const NamedMessage& a, const NamedMessage& b) {
                                 // Strictly less, so two names with the same number would still
                                 // pass the check; the lookup would then return the one listed
                                 // first.
                                 return a.message < b.message;
                             }));

}  // namespace

std::string MessageName(UINT message) {
    // The search yields the first entry not below the number, which can be a larger one or the end
    // of the table; both are ruled out before the name is used.
    const auto* found =
        std::lower_bound(std::begin(kMessages), std::end(kMessages), message,
                         [](const NamedMessage& n, UINT m) { return n.message < m; });
    if (found != std::end(kMessages) && found->message == message) return found->name;
    // Reached only after the table has failed, so a named message keeps its name whatever its
    // range. With WM_USER at 0x0400, message 0x0464 gives "WM_USER+100".
    if (message >= WM_USER && message < WM_APP) return StrFormat("WM_USER+%u", message - WM_USER);
    if (message >= WM_APP && message < WM_REGISTERED_FIRST)
        return StrFormat("WM_APP+%u", message - WM_APP);
    // Left over are unnamed numbers below WM_USER and those from WM_REGISTERED_FIRST up. Short
    // ones are padded to four digits, so 4 gives "0x0004".
    return StrFormat("0x%04X", message);
}

std::string WindowName(HWND hwnd) {
    // The # flag adds no prefix to zero, so a null handle prints as plain "0".
    std::string name =
        StrFormat("%#llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    if (const detail::WindowData* d = detail::Find(hwnd)) name += " (" + d->className + ")";
    return name;
}

void TraceHandOver(TraceChannel channel, const char* what, HWND now, HWND was) {
    // The temporary strings live until the end of the full statement, so the pointers from c_str()
    // stay valid during the call.
    TraceLine(channel, "%s %s was %s", what, WindowName(now).c_str(), WindowName(was).c_str());
}

namespace detail {

LRESULT TracedCall(const char* how, WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                   LPARAM lParam) {
    // Built once, before the call: the procedure may destroy the window, and its class name might
    // not be found any more when the result line is written.
    const std::string what = MessageName(message) + " " + WindowName(hwnd);
    // The star takes the width from t_depth * 2 and pads an empty string to it, so a call at depth
    // 3 starts after six blanks.
    TraceLine(TraceChannel::Msg, "%*s%s %s wp=%#llx lp=%#llx", t_depth * 2, "", how, what.c_str(),
              static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
    // The depth comes back also when the procedure throws.
    struct Nested {
        Nested() { ++t_depth; }
        ~Nested() { --t_depth; }
    };
    LRESULT result;
    {
        // The block ends the count before the result line is written, which gives that line the
        // same indent as the call line; traced calls made inside the procedure sit two columns
        // deeper. If the procedure throws, the depth is restored but no "ret" line appears.
        Nested nested;
        result = CallWindowProc(proc, hwnd, message, wParam, lParam);
    }
    TraceLine(TraceChannel::Msg, "%*sret %s result=%lld", t_depth * 2, "", what.c_str(),
              static_cast<long long>(result));
    return result;
}

}  // namespace detail
}  // namespace kovanta::ui
