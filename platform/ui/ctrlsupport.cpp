/*
 * Registers the window classes of the standard controls and gives their procedures a common base.
 * A procedure fetches its window's state through StateOf, lets CommonMessage answer the shared
 * messages and draws through ControlPaint, which selects the font kept in that state. The states
 * live in one map per thread, from the first request until WM_NCDESTROY. The other helpers report
 * to the parent window, ask it for colours, copy texts out and draw images.
 */
#include "platform/ui/ctrlsupport.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/windowcore.h"

namespace kovanta::ui {

void RegisterControlClasses() {
    // The initializer of a local static runs once, even with several threads calling, so every
    // later call returns at once.
    static const bool registered = [] {
        struct Class {
            const char* name;
            WNDPROC proc;
            UINT style;
            LPCSTR cursor;
        };
        // A new control class needs a row here and its procedure declared in ctrlsupport.h.
        const Class classes[] = {
            {"Button", detail::ButtonProc, CS_DBLCLKS, IDC_ARROW},
            {"Static", detail::StaticProc, 0, IDC_ARROW},
            {"Edit", detail::EditProc, CS_DBLCLKS, IDC_IBEAM},
            {"msctls_statusbar32", detail::StatusBarProc, CS_DBLCLKS | CS_HREDRAW, IDC_ARROW},
            // Rich edit and progress bar.
            {"RichEdit20A", detail::RichEditProc, CS_DBLCLKS, IDC_IBEAM},
            {"msctls_progress32", detail::ProgressProc, 0, IDC_ARROW},
            // List box, header and tab control.
            {"ListBox", detail::ListBoxProc, CS_DBLCLKS, IDC_ARROW},
            {"SysHeader32", detail::HeaderProc, CS_DBLCLKS, IDC_ARROW},
            {"SysTabControl32", detail::TabProc, CS_DBLCLKS, IDC_ARROW},
            // List view and tree view.
            {"SysListView32", detail::ListViewProc, CS_DBLCLKS, IDC_ARROW},
            {"SysTreeView32", detail::TreeViewProc, CS_DBLCLKS, IDC_ARROW},
        };
        for (const Class& c : classes) {
            // Zeroed, so the classes have no background brush; CommonMessage answers WM_ERASEBKGND
            // without needing one.
            WNDCLASS wc{};
            wc.style = c.style;
            wc.lpfnWndProc = c.proc;
            wc.hCursor = ::LoadCursor(nullptr, c.cursor);
            wc.lpszClassName = c.name;
            ::RegisterClass(&wc);
        }
        return true;
    }();
    (void)registered;
}

namespace detail {
namespace {
// Each thread sees only its own entries, so a control's state must be asked for on the thread that
// handles its messages.
thread_local std::map<HWND, std::unique_ptr<ControlState>> t_states;

HFONT FontOf(const ControlState* state) {
    return state && state->font ? state->font
                                : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}
}  // namespace

// The window check comes first so that a dead handle leaves no entry behind. Map nodes do not
// move, so the reference stays good even if `make` adds states of other windows. The pointer is
// borrowed until DropState, and State<T> casts it unchecked: use the same T for a window every
// time.
ControlState* StateOf(HWND hwnd, const std::function<std::unique_ptr<ControlState>()>& make) {
    if (!::IsWindow(hwnd)) return nullptr;
    std::unique_ptr<ControlState>& s = t_states[hwnd];
    if (!s) s = make();
    return s.get();
}

void DropState(HWND hwnd) {
    t_states.erase(hwnd);
}

bool CommonMessage(HWND hwnd, ControlState* state, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT* result) {
    switch (message) {
        case WM_SETFONT:
            // Only the handle is kept and it is never deleted here, so the font must outlive its
            // use by the control.
            state->font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) ::InvalidateRect(hwnd, nullptr, TRUE);
            *result = 0;
            return true;
        // Answers null while no font was set, although drawing then uses the GUI font.
        case WM_GETFONT:
            *result = reinterpret_cast<LRESULT>(state->font);
            return true;
        case WM_ERASEBKGND:
            *result = 1;  // the paint fills everything
            return true;
        case WM_ENABLE:
            ::InvalidateRect(hwnd, nullptr, TRUE);
            *result = 0;
            return true;
        case WM_NCDESTROY:
            // The state is destroyed here, so a procedure must not touch its state pointer after
            // this message returns true.
            DropState(hwnd);
            *result = ::DefWindowProc(hwnd, message, wParam, lParam);
            return true;
        default:
            return false;
    }
}

// Without an image or a DC the constructor stops early and dc() is null, which callers have to
// check. EndPaint still runs in the destructor, so BeginPaint is matched in either case.
ControlPaint::ControlPaint(HWND hwnd, const ControlState* state) : hwnd_(hwnd) {
    ::BeginPaint(hwnd, &ps_);
    ::GetClientRect(hwnd, &client_);
    image_ = BackingImage(hwnd);
    if (!image_) return;
    dc_ = CreateImageDC(image_);
    if (!dc_) return;
    // Only what is to be painted is drawn: a control that draws all its rows for a part of
    // them would draw the others over themselves, and text drawn twice looks bold.
    ClipToPainting(hwnd, dc_);
    ::SelectObject(dc_, FontOf(state));
}

ControlPaint::~ControlPaint() {
    if (dc_) ::DeleteDC(dc_);
    ::EndPaint(hwnd_, &ps_);
}

TextMeasure::TextMeasure(const ControlState* state) : dc_(CreateScreenDC()) {
    ::SelectObject(dc_, FontOf(state));
}

TextMeasure::~TextMeasure() {
    ::DeleteDC(dc_);
}

int TextMeasure::Width(const std::string& text) const {
    // The length passed on is in bytes, not characters. Starting from zero makes a failed
    // measurement count as no width.
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc_, text.c_str(), int(text.size()), &size);
    return size.cx;
}

int TextMeasure::Height() const {
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc_, &tm);
    return tm.tmHeight;
}

int TextMeasure::AverageWidth() const {
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc_, &tm);
    return tm.tmAveCharWidth;
}

UINT FocusMovingMessage() {
    // The system gives the same number for the same name, so sender and receiver agree without a
    // fixed constant.
    static const UINT message = ::RegisterWindowMessage("KovantaControlFocusMoving");
    return message;
}

void TellFocusMoving(HWND control, HWND newFocus) {
    if (const HWND parent = ::GetParent(control))
        ::SendMessage(parent, FocusMovingMessage(), reinterpret_cast<WPARAM>(newFocus), 0);
}

// Id and code are cut to 16 bits each: id 1001 with EN_UPDATE gives wParam 0x040003E9. The
// parent's handler runs before this returns and may destroy the control, so look the state up
// again afterwards.
void NotifyParent(HWND control, UINT code) {
    const HWND parent = ::GetParent(control);
    if (!parent) return;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(::GetDlgCtrlID(control)), WORD(code)),
                  reinterpret_cast<LPARAM>(control));
}

UINT EditDialogCode(HWND control, LPARAM lParam) {
    const UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const auto style = DWORD(::GetWindowLongPtr(control, GWL_STYLE));
    // Both styles are needed for the edit to claim all keys. A null lParam, a question about no
    // particular key, then gets 0x008D.
    if (!(style & ES_MULTILINE) || !(style & ES_WANTRETURN)) return code;
    if (const auto* msg = reinterpret_cast<const MSG*>(lParam);
        msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE))
        return code;
    return code | DLGC_WANTALLKEYS;
}

// The default colours are set before the parent is asked, so its handler can override them on the
// DC. The brush stays with its owner; callers must not delete it.
HBRUSH ControlColor(HWND control, HDC dc, UINT message, int background) {
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(background));
    const HWND parent = ::GetParent(control);
    LRESULT brush = 0;
    if (parent) {
        brush = ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    }
    return brush ? reinterpret_cast<HBRUSH>(brush) : ::GetSysColorBrush(background);
}

void CopyTextOut(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    // One byte is kept for the zero. If the cut falls on a continuation byte, the loop below steps
    // back to that character's start: "a" plus a two-byte character, with size 3, gives n = 2,
    // then 1, and only "a" is copied.
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void DrawImage(QImage* target, int x, int y, const QImage& image) {
    if (!target || image.isNull()) return;
    QPainter p(target);
    // An image 32 pixels wide with a ratio of 2 covers 16 units.
    const qreal dpr = image.devicePixelRatio();
    p.drawImage(QRectF(x, y, image.width() / dpr, image.height() / dpr), image);
}

void DrawImage(QImage* target, const QRect& place, const QImage& image) {
    if (!target || image.isNull() || place.isEmpty()) return;
    QPainter p(target);
    // Without this hint a stretched image turns blocky. The image fills `place` entirely, so its
    // proportions change if the two differ.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(place), image);
}

}  // namespace detail
}  // namespace kovanta::ui
