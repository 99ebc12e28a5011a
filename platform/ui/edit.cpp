#include "platform/ui/edit.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("Edit", "", style, rect, parent, id);
}

namespace kovanta::ui::detail {
namespace {

constexpr std::size_t kNoLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;

struct EditState : ControlState {
    std::size_t anchor = 0;  // the fixed end of the selection
    std::size_t caret = 0;   // the moving end
    std::size_t limit = 30000;
    bool modified = false;
    bool focus = false;
    bool tracking = false;
    int scroll = 0;  // pixels of text scrolled out at the left
    std::size_t top = 0;  // the first visible line of a multi-line edit
    // The caret sits at the end of a wrapped line rather than at the start of the next one
    // (the two are the same offset): after End, or a click right of a wrapped line.
    bool atLineEnd = false;
    bool canUndo = false;
    std::string undoText;
    std::size_t undoCaret = 0;
    int caretHeight = 0;  // of the thread's caret while the edit has the focus
};

bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t Snap(const std::string& text, std::size_t pos) {
    pos = std::min(pos, text.size());
    while (pos > 0 && pos < text.size() && Continuation(text[pos])) --pos;
    return pos;
}
std::size_t NextChar(const std::string& text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    ++pos;
    while (pos < text.size() && Continuation(text[pos])) ++pos;
    return pos;
}
std::size_t PrevChar(const std::string& text, std::size_t pos) {
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && Continuation(text[pos])) --pos;
    return pos;
}
// The longest prefix of `text` of at most `bytes` bytes that ends on a character boundary.
std::string CutAt(const std::string& text, std::size_t bytes) {
    if (bytes >= text.size()) return text;
    return text.substr(0, Snap(text, bytes));
}

std::string Text(HWND hwnd) {
    return CWnd::FromHandle(hwnd)->GetWindowText();
}
DWORD Style(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Multiline(HWND hwnd) {
    return (Style(hwnd) & ES_MULTILINE) != 0;
}

// A line as shown: bytes [start, end) are drawn; `next` is where the following line starts
// (after the line break, or at `end` when the line was wrapped). A wrapped line keeps the blanks
// at which it was broken.
struct Line {
    std::size_t start;
    std::size_t end;
    std::size_t next;
    bool wrapped;
};

using Measure = TextMeasure;

// A multi-line edit without ES_AUTOHSCROLL wraps its lines at the width of its client area.
bool Wraps(HWND hwnd) {
    return Multiline(hwnd) && !(Style(hwnd) & ES_AUTOHSCROLL);
}

// The width that text may take: the client area less the margins.
int Room(HWND hwnd) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    return std::max(1, int(r.right - r.left) - 2 * kMargin);
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// Breaks the text of [from, to) (no line break inside) into lines of at most `room` pixels:
// after the last blank that fits, with the blanks that follow it kept on the line; a word wider
// than the room is cut where it stops fitting, and every line holds at least one character.
void WrapInto(std::vector<Line>& lines, const std::string& text, std::size_t from,
              std::size_t to, std::size_t next, const Measure& m, int room) {
    auto width = [&](std::size_t a, std::size_t b) { return m.Width(text.substr(a, b - a)); };
    std::size_t start = from;
    std::vector<std::size_t> bounds;  // the character boundaries after `start`, in order
    while (start < to) {
        // Doubling runs of characters until one does not fit (measuring about twice the line,
        // never the whole paragraph), then halving between the last two.
        bounds.clear();
        std::size_t wanted = 1;
        for (;;) {
            while (bounds.size() < wanted && (bounds.empty() ? start : bounds.back()) < to)
                bounds.push_back(NextChar(text, bounds.empty() ? start : bounds.back()));
            if (width(start, bounds.back()) > room || bounds.back() == to) break;
            wanted *= 2;
        }
        if (bounds.back() == to && width(start, to) <= room) break;  // the rest fits
        std::size_t lo = 0, hi = bounds.size() - 1;  // bounds[hi] does not fit
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (width(start, bounds[mid]) <= room)
                lo = mid + 1;
            else
                hi = mid;
        }
        // bounds[lo] is the first that does not fit; at least one character goes on a line.
        const std::size_t cut = lo == 0 ? bounds[0] : bounds[lo - 1];
        std::size_t breakAt = cut;
        if (cut < to && Blank(text[cut])) {
            // The blanks after the last fitting word stay on its line.
            while (breakAt < to && Blank(text[breakAt])) ++breakAt;
        } else {
            std::size_t k = cut;
            while (k > start && !Blank(text[k - 1])) --k;
            if (k > start) breakAt = k;
        }
        if (breakAt >= to) break;
        lines.push_back({start, breakAt, breakAt, true});
        start = breakAt;
    }
    lines.push_back({start, to, next, false});
}

// The lines of a multi-line edit, split at "\r\n" or "\n" and wrapped when the edit wraps;
// one line for a single-line edit.
std::vector<Line> Lines(HWND hwnd, const ControlState* s, const std::string& text) {
    if (!Multiline(hwnd)) return {{0, text.size(), text.size(), false}};
    std::vector<Line> lines;
    const bool wraps = Wraps(hwnd);
    const Measure m(s);
    const int room = Room(hwnd);
    auto add = [&](std::size_t from, std::size_t to, std::size_t next) {
        if (wraps)
            WrapInto(lines, text, from, to, next, m, room);
        else
            lines.push_back({from, to, next, false});
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        add(start, (i > start && text[i - 1] == '\r') ? i - 1 : i, i + 1);
        start = i + 1;
    }
    add(start, text.size(), text.size());
    return lines;
}

std::size_t LineOf(const std::vector<Line>& lines, std::size_t pos) {
    std::size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].start <= pos) ++i;
    return i;
}

// The line that shows the caret: the end of a wrapped line when the caret was put there.
std::size_t CaretLine(const std::vector<Line>& lines, const EditState* s) {
    const std::size_t i = LineOf(lines, s->caret);
    if (s->atLineEnd && i > 0 && lines[i].start == s->caret && lines[i - 1].wrapped) return i - 1;
    return i;
}

std::string Shown(HWND hwnd, const std::string& text) {
    if (!(Style(hwnd) & ES_PASSWORD) || Multiline(hwnd)) return text;
    std::string stars;
    for (std::size_t i = 0; i < text.size(); i = NextChar(text, i)) stars += '*';
    return stars;
}

// The x of the text's start in client coordinates, by the alignment style.
int TextOrigin(HWND hwnd, const EditState* s, const Measure& m, const std::string& shown) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    const DWORD align = Style(hwnd) & (ES_CENTER | ES_RIGHT);
    const int width = m.Width(shown);
    const int room = r.right - r.left - 2 * kMargin;
    if (align == ES_RIGHT && width < room) return r.right - kMargin - width;
    if (align == ES_CENTER && width < room) return kMargin + (room - width) / 2;
    return kMargin - s->scroll;
}

std::size_t ShownOffset(HWND hwnd, const std::string& text, std::size_t pos) {
    if (!(Style(hwnd) & ES_PASSWORD)) return pos;
    std::size_t count = 0;
    for (std::size_t i = 0; i < pos; i = NextChar(text, i)) ++count;
    return count;
}

// The y of the top of line `index` in client coordinates: a single line is centred, the lines
// of a multi-line edit start at the top, scrolled by the first visible line.
int LineTop(HWND hwnd, const EditState* s, const Measure& m, std::size_t index) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    if (!Multiline(hwnd)) return (r.bottom - r.top - m.Height()) / 2;
    return kMargin + (int(index) - int(s->top)) * m.Height();
}

// How many whole lines the client area shows (at least one).
int VisibleLines(HWND hwnd, const Measure& m) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    return std::max(1, (int(r.bottom - r.top) - 2 * kMargin) / std::max(1, m.Height()));
}

// The x of `pos` (inside `line`) in client coordinates.
int CaretX(HWND hwnd, const EditState* s, const Measure& m, const std::string& text,
           const Line& line, std::size_t pos) {
    const std::string lineText = text.substr(line.start, line.end - line.start);
    const std::string shown = Shown(hwnd, lineText);
    return TextOrigin(hwnd, s, m, shown) +
           m.Width(shown.substr(0, ShownOffset(hwnd, lineText, pos - line.start)));
}

// Offset of the character boundary of `line` nearest to client x.
std::size_t PositionInLine(HWND hwnd, const EditState* s, const std::string& text,
                           const Line& line, int x) {
    const Measure m(s);
    std::size_t best = line.start;
    int bestDistance = std::abs(x - CaretX(hwnd, s, m, text, line, line.start));
    for (std::size_t pos = line.start; pos < line.end;) {
        pos = NextChar(text, pos);
        const int distance = std::abs(x - CaretX(hwnd, s, m, text, line, pos));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = pos;
        }
    }
    return best;
}

// The line at client y (the first or last line beyond the text).
std::size_t LineAt(HWND hwnd, const EditState* s, const std::vector<Line>& lines, int y) {
    const Measure m(s);
    std::size_t index = 0;
    while (index + 1 < lines.size() && y >= LineTop(hwnd, s, m, index + 1)) ++index;
    return index;
}

// Offset of the character boundary nearest to client (x, y); `atLineEnd` tells whether it is
// the end of a wrapped line.
std::size_t PositionAt(HWND hwnd, const EditState* s, int x, int y, bool* atLineEnd = nullptr) {
    const std::string text = Text(hwnd);
    const std::vector<Line> lines = Lines(hwnd, s, text);
    const Line& line = lines[LineAt(hwnd, s, lines, y)];
    const std::size_t pos = PositionInLine(hwnd, s, text, line, x);
    if (atLineEnd) *atLineEnd = line.wrapped && pos == line.end;
    return pos;
}

// The width of the widest line as shown.
int WidestLine(HWND hwnd, const Measure& m, const std::string& text, const std::vector<Line>& lines) {
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, m.Width(Shown(hwnd, text.substr(line.start, line.end - line.start))));
    return widest;
}

// The scroll bars of an edit with WS_VSCROLL or WS_HSCROLL show the lines and the pixels of
// the widest line; they stay shown, disabled while everything fits.
void UpdateBars(HWND hwnd, const EditState* s, const std::vector<Line>& lines,
                const std::string& text) {
    const DWORD style = Style(hwnd);
    if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
    const Measure m(s);
    if (style & WS_VSCROLL) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0,
                        int(lines.size()) - 1, UINT(VisibleLines(hwnd, m)), int(s->top), 0};
        ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    if ((style & WS_HSCROLL) && ::IsWindow(hwnd)) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0,
                        WidestLine(hwnd, m, text, lines),
                        UINT(Room(hwnd)), s->scroll, 0};
        ::SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

// Keeps the first visible line where the last page still fills the client area.
void ClampTop(HWND hwnd, EditState* s, std::size_t lineCount) {
    const Measure m(s);
    const std::size_t visible = std::size_t(VisibleLines(hwnd, m));
    const std::size_t last = lineCount > visible ? lineCount - visible : 0;
    s->top = std::min(s->top, last);
}

// Scrolls so that the caret is inside the client area.
void ScrollCaretIntoView(HWND hwnd, EditState* s) {
    const std::string text = Text(hwnd);
    const std::vector<Line> lines = Lines(hwnd, s, text);
    const std::size_t index = CaretLine(lines, s);
    const Line& line = lines[index];
    const std::string lineText = text.substr(line.start, line.end - line.start);
    const std::string shown = Shown(hwnd, lineText);
    const Measure m(s);
    const int room = Room(hwnd);
    const std::size_t offset = std::min(s->caret, line.end) - line.start;
    const int caretX = m.Width(shown.substr(0, ShownOffset(hwnd, lineText, offset)));
    if (caretX - s->scroll > room) s->scroll = caretX - room;
    if (caretX < s->scroll) s->scroll = caretX;
    // The text scrolls no further than its widest line needs.
    const int widest = Multiline(hwnd) ? WidestLine(hwnd, m, text, lines) : m.Width(shown);
    s->scroll = std::max(0, std::min(s->scroll, std::max(0, widest - room)));
    // A wrapping edit has nothing to scroll sideways (the blanks at a break may overhang).
    if (Wraps(hwnd)) s->scroll = 0;
    if (Multiline(hwnd)) {
        const std::size_t visible = std::size_t(VisibleLines(hwnd, m));
        if (index < s->top) s->top = index;
        if (index >= s->top + visible) s->top = index - visible + 1;
        ClampTop(hwnd, s, lines.size());
        if (index < s->top) s->top = index;
    }
    UpdateBars(hwnd, s, lines, text);
}

void Select(HWND hwnd, EditState* s, std::size_t anchor, std::size_t caret,
            bool atLineEnd = false) {
    const std::string text = Text(hwnd);
    s->anchor = Snap(text, anchor);
    s->caret = Snap(text, caret);
    s->atLineEnd = atLineEnd;
    ScrollCaretIntoView(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

// Scrolls the lines of a multi-line edit by `lines` (the caret stays where it is); answers
// the lines actually scrolled and tells the parent `notify` (EN_VSCROLL) when it scrolled.
int ScrollLines(HWND hwnd, EditState* s, int lines, UINT notify = 0) {
    if (!Multiline(hwnd)) return 0;
    const std::string text = Text(hwnd);
    const std::vector<Line> all = Lines(hwnd, s, text);
    const std::size_t before = s->top;
    const long long wanted = (long long)s->top + lines;
    s->top = std::size_t(std::max(0LL, wanted));
    ClampTop(hwnd, s, all.size());
    const int moved = int(s->top) - int(before);
    if (moved && notify) NotifyParent(hwnd, notify);
    if (!::IsWindow(hwnd)) return moved;
    UpdateBars(hwnd, s, all, text);
    if (moved) ::InvalidateRect(hwnd, nullptr, FALSE);
    return moved;
}

// Scrolls the text sideways by `pixels` within the widest line.
void ScrollPixels(HWND hwnd, EditState* s, int pixels, UINT notify = 0) {
    if (Wraps(hwnd)) return;
    const std::string text = Text(hwnd);
    const std::vector<Line> lines = Lines(hwnd, s, text);
    const Measure m(s);
    const int before = s->scroll;
    s->scroll =
        std::clamp(s->scroll + pixels, 0, std::max(0, WidestLine(hwnd, m, text, lines) - Room(hwnd)));
    if (s->scroll != before && notify) NotifyParent(hwnd, notify);
    if (!::IsWindow(hwnd)) return;
    UpdateBars(hwnd, s, lines, text);
    if (s->scroll != before) ::InvalidateRect(hwnd, nullptr, FALSE);
}

// The new first line (or pixel offset) for a scroll-bar request.
int ScrollTarget(UINT code, int pos, int page, int line, int current, int last) {
    switch (code) {
        case SB_LINEUP:
            return current - line;
        case SB_LINEDOWN:
            return current + line;
        case SB_PAGEUP:
            return current - page;
        case SB_PAGEDOWN:
            return current + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return pos;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return last;
        default:
            return current;
    }
}

void Changed(HWND hwnd) {
    NotifyParent(hwnd, EN_UPDATE);
    if (::IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with `insert`, kept within the limit when `limited`; false (and
// EN_MAXTEXT) when the limit cut some of it away.
bool Replace(HWND hwnd, EditState* s, std::string insert, bool limited, bool canUndo) {
    const std::string text = Text(hwnd);
    const std::size_t from = std::min(s->anchor, s->caret);
    const std::size_t to = std::max(s->anchor, s->caret);
    bool fits = true;
    const std::size_t kept = text.size() - (to - from);
    if (limited && kept + insert.size() > s->limit) {
        insert = CutAt(insert, s->limit > kept ? s->limit - kept : 0);
        fits = false;
    }
    if (from == to && insert.empty()) {
        if (!fits) NotifyParent(hwnd, EN_MAXTEXT);
        return fits;
    }
    if (canUndo) {
        s->undoText = text;
        s->undoCaret = s->caret;
        s->canUndo = true;
    }
    const std::string changed = text.substr(0, from) + insert + text.substr(to);
    ::DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(changed.c_str()));
    s->anchor = s->caret = from + insert.size();
    s->modified = true;
    ScrollCaretIntoView(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    Changed(hwnd);
    if (!fits && ::IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
    return fits;
}

void Type(HWND hwnd, EditState* s, UINT ch) {
    const DWORD style = Style(hwnd);
    if (style & ES_READONLY) return;
    if (style & ES_NUMBER && (ch < '0' || ch > '9')) return;
    if (ch < 0x80) {
        if (style & ES_UPPERCASE) ch = UINT(std::toupper(int(ch)));
        if (style & ES_LOWERCASE) ch = UINT(std::tolower(int(ch)));
    }
    std::string utf8;
    if (ch < 0x80) {
        utf8 += char(ch);
    } else if (ch < 0x800) {
        utf8 += char(0xC0 | (ch >> 6));
        utf8 += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        if (ch >= 0xD800 && ch < 0xE000) return;
        utf8 += char(0xE0 | (ch >> 12));
        utf8 += char(0x80 | ((ch >> 6) & 0x3F));
        utf8 += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x110000) {
        utf8 += char(0xF0 | (ch >> 18));
        utf8 += char(0x80 | ((ch >> 12) & 0x3F));
        utf8 += char(0x80 | ((ch >> 6) & 0x3F));
        utf8 += char(0x80 | (ch & 0x3F));
    } else {
        return;
    }
    Replace(hwnd, s, utf8, true, true);
}

std::string Selected(HWND hwnd, const EditState* s) {
    const std::string text = Text(hwnd);
    const std::size_t from = std::min(s->anchor, s->caret);
    const std::size_t to = std::max(s->anchor, s->caret);
    return text.substr(from, to - from);
}

void Copy(HWND hwnd, const EditState* s) {
    if (Style(hwnd) & ES_PASSWORD) return;
    const std::string selected = Selected(hwnd, s);
    if (!selected.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(selected));
}

void Paste(HWND hwnd, EditState* s) {
    if (Style(hwnd) & ES_READONLY) return;
    std::string text = QGuiApplication::clipboard()->text().toStdString();
    // A single-line edit takes the text up to the first line break.
    if (!Multiline(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
    if (Style(hwnd) & ES_NUMBER &&
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    Replace(hwnd, s, text, true, true);
}

void Key(HWND hwnd, EditState* s, UINT vk) {
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    const std::string text = Text(hwnd);
    const std::vector<Line> lines = Lines(hwnd, s, text);
    const std::size_t index = CaretLine(lines, s);
    std::size_t caret = s->caret;
    bool atLineEnd = false;
    // Up, down and the page keys keep the caret's x on the line they go to; the end of a
    // wrapped line stays on that line.
    auto toLine = [&](std::size_t to) {
        const Measure m(s);
        const Line& from = lines[index];
        caret = PositionInLine(hwnd, s, text, lines[to],
                               CaretX(hwnd, s, m, text, from, std::min(s->caret, from.end)));
        atLineEnd = lines[to].wrapped && caret == lines[to].end;
    };
    switch (vk) {
        case VK_UP:
            if (index > 0) toLine(index - 1);
            break;
        case VK_DOWN:
            if (index + 1 < lines.size()) toLine(index + 1);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            // A page: the view scrolls by the lines it shows and the caret moves as far.
            if (!Multiline(hwnd)) return;
            const Measure m(s);
            const std::size_t page = std::size_t(VisibleLines(hwnd, m));
            const std::size_t to = vk == VK_PRIOR ? (index > page ? index - page : 0)
                                                  : std::min(lines.size() - 1, index + page);
            ScrollLines(hwnd, s, vk == VK_PRIOR ? -int(page) : int(page));
            toLine(to);
            break;
        }
        case VK_LEFT:
            if (!shift && s->anchor != s->caret) {
                caret = std::min(s->anchor, s->caret);
            } else {
                caret = PrevChar(text, caret);
                // A line break is one step.
                if (caret > 0 && text[caret] == '\n' && text[caret - 1] == '\r') --caret;
            }
            break;
        case VK_RIGHT:
            if (!shift && s->anchor != s->caret) {
                caret = std::max(s->anchor, s->caret);
            } else {
                caret = NextChar(text, caret);
                if (caret < text.size() && text[caret - 1] == '\r' && text[caret] == '\n') ++caret;
            }
            break;
        case VK_HOME:
            caret = control ? 0 : lines[index].start;
            break;
        case VK_END:
            caret = control ? text.size() : lines[index].end;
            atLineEnd = !control && lines[index].wrapped;
            break;
        case VK_DELETE:
            if (Style(hwnd) & ES_READONLY) return;
            if (shift) {
                Copy(hwnd, s);
            }
            if (s->anchor == s->caret) {
                s->caret = NextChar(text, s->caret);
                if (s->caret < text.size() && text[s->caret - 1] == '\r' && text[s->caret] == '\n')
                    ++s->caret;
            }
            Replace(hwnd, s, "", false, true);
            return;
        case VK_INSERT:
            if (control) Copy(hwnd, s);
            if (shift) ::SendMessage(hwnd, WM_PASTE, 0, 0);
            return;
        default:
            return;
    }
    Select(hwnd, s, shift ? s->anchor : caret, caret, atLineEnd);
}

void Paint(HWND hwnd, EditState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT r = paint.client();
    const DWORD style = Style(hwnd);
    const bool enabled = ::IsWindowEnabled(hwnd);
    const bool plain = !enabled || (style & ES_READONLY);
    HBRUSH background = ControlColor(hwnd, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                     plain ? COLOR_BTNFACE : COLOR_WINDOW);
    ::FillRect(dc, &r, background);
    if ((style & WS_BORDER) || (::GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
        // One shadow-coloured line on all four edges: a highlight on the right and bottom would
        // vanish against the white of the edit.
        const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
        CDC::FromHandle(dc)->Draw3dRect(&r, edge, edge);
    }
    ::IntersectClipRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    const std::string text = Text(hwnd);
    const std::vector<Line> lines = Lines(hwnd, s, text);
    const Measure m(s);
    const std::size_t from = std::min(s->anchor, s->caret);
    const std::size_t to = std::max(s->anchor, s->caret);
    const bool showSelection = from != to && (s->focus || (style & ES_NOHIDESEL));
    if (!enabled) ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    const COLORREF textColor = ::GetTextColor(dc);
    ::SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int y = LineTop(hwnd, s, m, i);
        if (y + m.Height() <= r.top || y >= r.bottom) continue;
        const std::string lineText = text.substr(line.start, line.end - line.start);
        const std::string shown = Shown(hwnd, lineText);
        const int x = TextOrigin(hwnd, s, m, shown);
        ::SetTextColor(dc, textColor);
        ::TextOut(dc, x, y, shown.c_str(), int(shown.size()));
        const std::size_t selFrom = std::clamp(from, line.start, line.end) - line.start;
        const std::size_t selTo = std::clamp(to, line.start, line.end) - line.start;
        if (showSelection && selFrom != selTo) {
            const std::size_t a = ShownOffset(hwnd, lineText, selFrom);
            const std::size_t b = ShownOffset(hwnd, lineText, selTo);
            const int left = x + m.Width(shown.substr(0, a));
            const int right = x + m.Width(shown.substr(0, b));
            RECT sel{left, y, right, y + m.Height()};
            ::FillRect(dc, &sel, ::GetSysColorBrush(COLOR_HIGHLIGHT));
            ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
            const std::string part = shown.substr(a, b - a);
            ::TextOut(dc, left, y, part.c_str(), int(part.size()));
        }
    }
    if (s->focus) {
        // The thread's caret follows the moving end; it is made anew when the font changed.
        if (s->caretHeight != m.Height()) {
            s->caretHeight = m.Height();
            ::CreateCaret(hwnd, nullptr, 1, s->caretHeight);
            ::ShowCaret(hwnd);
        }
        const std::size_t index = CaretLine(lines, s);
        const int cx = CaretX(hwnd, s, m, text, lines[index], std::min(s->caret, lines[index].end));
        ::SetCaretPos(cx, LineTop(hwnd, s, m, index));
    }
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<EditState>(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_SETTEXT:
            ::DefWindowProc(hwnd, message, wParam, lParam);
            s->anchor = s->caret = 0;
            s->scroll = 0;
            s->top = 0;
            s->atLineEnd = false;
            s->modified = false;
            s->canUndo = false;
            ScrollCaretIntoView(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            Changed(hwnd);
            return TRUE;
        case WM_GETDLGCODE:
            return EditDialogCode(hwnd, lParam);
        case WM_CHAR: {
            const UINT ch = UINT(wParam);
            if (ch == VK_BACK) {
                if (Style(hwnd) & ES_READONLY) return 0;
                if (s->anchor == s->caret) {
                const std::string text = Text(hwnd);
                s->anchor = PrevChar(text, s->caret);
                // A line break goes as a whole.
                if (s->anchor > 0 && text[s->anchor] == '\n' && text[s->anchor - 1] == '\r')
                    --s->anchor;
            }
                Replace(hwnd, s, "", false, true);
            } else if (ch == '\r') {
                const DWORD style = Style(hwnd);
                if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && !(style & ES_READONLY))
                    Replace(hwnd, s, "\r\n", true, true);
            } else if (ch == 0x03) {
                Copy(hwnd, s);
            } else if (ch == 0x16) {
                // Through the message, so that a window that filters pastes sees the key's too.
                ::SendMessage(hwnd, WM_PASTE, 0, 0);
            } else if (ch == 0x18) {
                ::SendMessage(hwnd, WM_CUT, 0, 0);
            } else if (ch == 0x1A) {
                ::SendMessage(hwnd, EM_UNDO, 0, 0);
            } else if (ch == 0x01) {
                Select(hwnd, s, 0, Text(hwnd).size());
            } else if (ch >= 0x20 && ch != 0x7F) {
                Type(hwnd, s, ch);
            }
            return 0;
        }
        case WM_KEYDOWN:
            Key(hwnd, s, UINT(wParam));
            return 0;
        case WM_LBUTTONDOWN: {
            if (::GetFocus() != hwnd) ::SetFocus(hwnd);
            bool atLineEnd = false;
            const std::size_t pos =
                PositionAt(hwnd, s, SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam)), &atLineEnd);
            Select(hwnd, s, (wParam & MK_SHIFT) ? s->anchor : pos, pos, atLineEnd);
            s->tracking = true;
            ::SetCapture(hwnd);
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            // The word under the pointer.
            const std::string text = Text(hwnd);
            std::size_t from = PositionAt(hwnd, s, SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam)));
            std::size_t to = from;
            auto word = [&](std::size_t i) { return i < text.size() && text[i] != ' '; };
            while (from > 0 && word(from - 1)) --from;
            while (word(to)) ++to;
            Select(hwnd, s, from, to);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking) {
                bool atLineEnd = false;
                const std::size_t pos =
                    PositionAt(hwnd, s, SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam)), &atLineEnd);
                Select(hwnd, s, s->anchor, pos, atLineEnd);
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking) {
                s->tracking = false;
                ::ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            s->tracking = false;
            return 0;
        case WM_SETFOCUS:
            s->focus = true;
            // The caret shows at once; paints place it (and make it anew for another font).
            s->caretHeight = Measure(s).Height();
            ::CreateCaret(hwnd, nullptr, 1, s->caretHeight);
            ::ShowCaret(hwnd);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            ::DestroyCaret();
            ::InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case EM_GETSEL: {
            const auto from = DWORD(std::min(s->anchor, s->caret));
            const auto to = DWORD(std::max(s->anchor, s->caret));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            return MAKELONG(WORD(std::min<DWORD>(from, 0xFFFF)), WORD(std::min<DWORD>(to, 0xFFFF)));
        }
        case EM_SETSEL: {
            const std::size_t size = Text(hwnd).size();
            const auto start = int(wParam);
            const auto end = int(lParam);
            if (start == -1) {
                Select(hwnd, s, s->caret, s->caret);
            } else {
                const std::size_t to = end < 0 ? size : std::size_t(end);
                Select(hwnd, s, std::size_t(std::max(0, start)), to);
            }
            return 0;
        }
        case EM_REPLACESEL: {
            const char* text = reinterpret_cast<const char*>(lParam);
            Replace(hwnd, s, text ? text : "", true, wParam != 0);
            return 0;
        }
        case EM_LIMITTEXT:
            s->limit = wParam ? std::size_t(wParam) : kNoLimit;
            return 0;
        case EM_GETLIMITTEXT:
            return LRESULT(s->limit);
        case EM_SETREADONLY:
            CWnd::FromHandle(hwnd)->ModifyStyle(wParam ? 0 : ES_READONLY,
                                                wParam ? ES_READONLY : 0);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case EM_GETMODIFY:
            return s->modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            s->modified = wParam != 0;
            return 0;
        case EM_CANUNDO:
            return s->canUndo ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO: {
            if (!s->canUndo || (Style(hwnd) & ES_READONLY)) return FALSE;
            const std::string current = Text(hwnd);
            const std::size_t caret = s->caret;
            ::DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->undoText.c_str()));
            s->anchor = s->caret = Snap(s->undoText, s->undoCaret);
            s->undoText = current;
            s->undoCaret = caret;
            s->modified = true;
            ScrollCaretIntoView(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            Changed(hwnd);
            return TRUE;
        }
        case WM_COPY:
            Copy(hwnd, s);
            return 0;
        case WM_SIZE:
            // The lines wrap anew at the new width; the view keeps its first line if it can.
            s->atLineEnd = false;
            if (Multiline(hwnd)) {
                const std::string text = Text(hwnd);
                const std::vector<Line> lines = Lines(hwnd, s, text);
                ClampTop(hwnd, s, lines.size());
                if (Wraps(hwnd)) s->scroll = 0;
                UpdateBars(hwnd, s, lines, text);
            }
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_VSCROLL:
        case EM_SCROLL: {
            if (!Multiline(hwnd)) return 0;
            const Measure m(s);
            const int page = VisibleLines(hwnd, m);
            const std::vector<Line> lines = Lines(hwnd, s, Text(hwnd));
            const int last = std::max(0, int(lines.size()) - page);
            const UINT code = LOWORD(wParam);
            if (message == EM_SCROLL && code != SB_LINEUP && code != SB_LINEDOWN &&
                code != SB_PAGEUP && code != SB_PAGEDOWN)
                return FALSE;
            const int target =
                ScrollTarget(code, SHORT(HIWORD(wParam)), page, 1, int(s->top), last);
            const int moved = ScrollLines(hwnd, s, target - int(s->top),
                                          message == WM_VSCROLL ? EN_VSCROLL : 0);
            return message == EM_SCROLL ? MAKELRESULT(WORD(SHORT(moved)), TRUE) : 0;
        }
        case WM_HSCROLL: {
            const Measure m(s);
            const int room = Room(hwnd);
            const int target = ScrollTarget(LOWORD(wParam), SHORT(HIWORD(wParam)), room,
                                            std::max(1, m.AverageWidth()), s->scroll, INT_MAX / 2);
            ScrollPixels(hwnd, s, target - s->scroll, EN_HSCROLL);
            return 0;
        }
        case EM_LINESCROLL: {
            // wParam characters sideways, lParam lines down; single-line edits refuse.
            if (!Multiline(hwnd)) return FALSE;
            const Measure m(s);
            if (int(wParam)) ScrollPixels(hwnd, s, int(wParam) * std::max(1, m.AverageWidth()));
            if (int(lParam)) ScrollLines(hwnd, s, int(lParam));
            return TRUE;
        }
        case EM_SCROLLCARET:
            ScrollCaretIntoView(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case EM_GETLINECOUNT:
            return LRESULT(Lines(hwnd, s, Text(hwnd)).size());
        case EM_GETFIRSTVISIBLELINE: {
            if (Multiline(hwnd)) return LRESULT(s->top);
            // A single-line edit answers its first character in view.
            const std::string text = Text(hwnd);
            const Line line{0, text.size(), text.size(), false};
            return LRESULT(PositionInLine(hwnd, s, text, line, kMargin));
        }
        case EM_LINEINDEX: {
            // The line's first character; -1 asks for the caret's line, and a line beyond
            // the last answers -1.
            const std::vector<Line> lines = Lines(hwnd, s, Text(hwnd));
            const auto line = int(wParam);
            if (line == -1) return LRESULT(lines[CaretLine(lines, s)].start);
            if (line < 0 || std::size_t(line) >= lines.size()) return -1;
            return LRESULT(lines[std::size_t(line)].start);
        }
        case EM_LINEFROMCHAR: {
            // -1 asks for the line of the selection's start (the caret's without one).
            const std::vector<Line> lines = Lines(hwnd, s, Text(hwnd));
            if (int(wParam) == -1) {
                if (s->anchor == s->caret) return LRESULT(CaretLine(lines, s));
                return LRESULT(LineOf(lines, std::min(s->anchor, s->caret)));
            }
            return LRESULT(LineOf(lines, std::size_t(std::max(0, int(wParam)))));
        }
        case WM_CUT:
            if (Style(hwnd) & (ES_READONLY | ES_PASSWORD)) return 0;
            Copy(hwnd, s);
            Replace(hwnd, s, "", false, true);
            return 0;
        case WM_PASTE:
            Paste(hwnd, s);
            return 0;
        case WM_CLEAR:
            if (!(Style(hwnd) & ES_READONLY)) Replace(hwnd, s, "", false, true);
            return 0;
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
