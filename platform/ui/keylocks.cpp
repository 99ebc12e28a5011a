/*
 * Answers whether a lock key is on, from a replaceable probe when one is set, otherwise from the X
 * server's named indicators. The source is chosen anew at each call, while the X library's
 * functions are looked up once and its answers reused briefly. The probe and the cached answers
 * are shared statics without a lock, so calls belong on one thread.
 */
#include "platform/ui/keylocks.h"

#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

#include <chrono>

#include "platform/ui/winmsg.h"

namespace kovanta::ui {
namespace {

KeyLockProbe& Probe() {
    static KeyLockProbe probe;
    return probe;
}

#if QT_CONFIG(xcb)
// The few calls of the X library this needs, looked up in the copy the display connection
// loaded; nothing is loaded here.
using InternAtomFn = unsigned long (*)(Display*, const char*, int);
using GetNamedIndicatorFn = int (*)(Display*, unsigned long, int*, int*, void*, int*);

struct XkbCalls {
    InternAtomFn internAtom = nullptr;
    GetNamedIndicatorFn getNamedIndicator = nullptr;
};

// The lookup runs once and its outcome is kept, so pointers left null by the first call stay null
// for the life of the process.
const XkbCalls& Calls() {
    static const XkbCalls calls = [] {
        XkbCalls c;
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!library) return c;
        c.internAtom = reinterpret_cast<InternAtomFn>(dlsym(library, "XInternAtom"));
        c.getNamedIndicator =
            reinterpret_cast<GetNamedIndicatorFn>(dlsym(library, "XkbGetNamedIndicator"));
        return c;
    }();
    return calls;
}

std::optional<bool> FromX11(UINT virtualKey) {
    const char* name = virtualKey == VK_CAPITAL   ? "Caps Lock"
                       : virtualKey == VK_NUMLOCK ? "Num Lock"
                       : virtualKey == VK_SCROLL  ? "Scroll Lock"
                                                  : nullptr;
    if (!name || !qGuiApp) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    const XkbCalls& calls = Calls();
    if (!display || !calls.internAtom || !calls.getNamedIndicator) return std::nullopt;
    // Each answer is a round trip to the server: the idle updates ask often, so an answer is
    // kept for a moment.
    struct Cached {
        std::chrono::steady_clock::time_point at;
        std::optional<bool> state;
        bool valid = false;
    };
    static Cached cache[3];
    // Other keys have already returned for want of a name, so slot 2 is Scroll Lock's alone.
    Cached& slot = cache[virtualKey == VK_CAPITAL ? 0 : virtualKey == VK_NUMLOCK ? 1 : 2];
    const auto now = std::chrono::steady_clock::now();
    // After a query at 0 ms, a call at 150 ms reuses the answer and one at 200 ms asks again; a
    // missing answer is kept just as long.
    if (slot.valid && now - slot.at < std::chrono::milliseconds(200)) return slot.state;
    const unsigned long atom = calls.internAtom(display, name, 1 /* only if it exists */);
    int index = 0, on = 0;
    std::optional<bool> state;
    if (atom && calls.getNamedIndicator(display, atom, &index, &on, nullptr, nullptr))
        state = on != 0;
    slot = Cached{now, state, true};
    return state;
}
#else
std::optional<bool> FromX11(UINT) { return std::nullopt; }
#endif

}  // namespace

std::optional<bool> KeyLockState(UINT virtualKey) {
    // A set probe has the last word: when it gives no value, X11 is not asked.
    if (const KeyLockProbe& probe = Probe()) return probe(virtualKey);
    return FromX11(virtualKey);
}

void SetKeyLockProbe(KeyLockProbe probe) { Probe() = std::move(probe); }

}  // namespace kovanta::ui
