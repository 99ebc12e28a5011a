// The rich edit control: one window class over a QTextDocument. It stays one file because its
// parts (layout and scrolling, selection and notifications, formats, streams, links, keys,
// painting) all work on the control's private state through helpers in one unnamed namespace,
// and the window procedure at the end dispatches to them; split, that state and every helper
// would have to become an internal header shared by files that no one else may use. The
// sections below keep the concerns apart.
#include "platform/ui/richeditctrl.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/richtextformat.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The class has to be registered before a window can be created by its name.
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("RichEdit20A", nullptr, style, rect, parent, id);
}

namespace kovanta::ui::detail {
namespace {

constexpr int kInset = 1;  // pixels between the text and the edge of its area

// What one control keeps between messages. `anchor` and `caret` are document positions from 0 to
// End(), in either order; `top` is in document pixels. An edit must leave these within the new
// text, because painting, scrolling and the selection messages use them as they stand.
struct RichEditState : ControlState {
    QTextDocument doc;
    CharAttributes defaults;   // what WM_SETTEXT and streams put in
    CharAttributes insertion;  // what goes in at an empty selection
    int anchor = 0;            // the fixed end of the selection
    int caret = 0;             // the moving end
    DWORD eventMask = ENM_NONE;
    int top = 0;         // pixels of text scrolled out at the top
    LONG lineWidth = 0;  // EM_SETTARGETDEVICE: 0 the window's width, 1 no wrap, else twips
    bool ownBackground = false;
    COLORREF background = 0;
    bool focus = false;
    bool tracking = false;
    bool verticalBar = false;  // made with WS_VSCROLL
    int barUpdates = 0;        // nesting of scroll-bar updates (a bar shown resizes the window)
    bool caretMade = false;    // the thread's caret is this control's
    CHARRANGE told{0, 0};      // the selection the parent last heard of
};

DWORD Style(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}
bool ReadOnly(HWND hwnd) {
    return (Style(hwnd) & ES_READONLY) != 0;
}
bool Multiline(HWND hwnd) {
    return (Style(hwnd) & ES_MULTILINE) != 0;
}

// The area the text shows in: the client area less the border line.
QRect TextArea(HWND hwnd) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Either style costs one pixel on each side: a client area of 100 by 50 leaves 98 by 48 for
    // text. Paint compares widths to find out whether the line was taken off, so the two must
    // agree.
    if ((Style(hwnd) & WS_BORDER) || (::GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        area.adjust(1, 1, -1, -1);
    return area;
}

// The greatest caret position. An empty document counts one character and gives 0; "ab" counts
// three and gives 2.
int End(const RichEditState* s) {
    return s->doc.characterCount() - 1;  // the document's last paragraph mark is no character
}
int SelStart(const RichEditState* s) {
    return std::min(s->anchor, s->caret);
}
int SelEnd(const RichEditState* s) {
    return std::max(s->anchor, s->caret);
}
// The anchor is set first and the caret second with KeepAnchor, so the cursor keeps the direction
// of the selection and its position() is the moving end.
QTextCursor Selection(RichEditState* s) {
    QTextCursor c(&s->doc);
    c.setPosition(s->anchor);
    c.setPosition(s->caret, QTextCursor::KeepAnchor);
    return c;
}

// Line breaks of any kind end a paragraph; a single-line control keeps the first line only.
QString Paragraphs(HWND hwnd, const QString& text) {
    QString out = text;
    // The pair is replaced before the lone carriage return; the other way round, "a\r\nb" would
    // get two breaks and an empty paragraph between them.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    if (!Multiline(hwnd)) out.truncate(out.indexOf(QChar('\n')));
    return out;
}

// The attributes of the character at `pos`; a paragraph mark has those of the text before it,
// and where there is none, the default format.
CharAttributes AttributesAt(RichEditState* s, int pos) {
    // Walks back until a fragment holds the position. Paragraph marks lie in no fragment: in "ab",
    // mark, "cd", position 2 is the mark, so the loop steps to 1 and returns the format of "b". A
    // `pos` of -1, as Select passes for a caret at 0, skips the loop and gives the defaults.
    for (pos = std::min(pos, End(s) - 1); pos >= 0; --pos) {
        const QTextBlock block = s->doc.findBlock(pos);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (pos >= f.position() && pos < f.position() + f.length())
                return AttributesOf(f.charFormat(), s->defaults);
        }
    }
    return s->defaults;
}

// The characters of [from, to) in runs of one format.
struct Run {
    int from;
    int to;
    CharAttributes attributes;
};
// Clips each fragment to the range and leaves paragraph marks out, so the runs can have gaps: for
// "ab", mark, "cd" the range 1 to 5 gives [1,2) and [3,5). A range that holds a mark only gives no
// runs, which callers must allow for.
std::vector<Run> Runs(RichEditState* s, int from, int to) {
    std::vector<Run> runs;
    for (QTextBlock b = s->doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(from, f.position());
            const int e = std::min(to, f.position() + f.length());
            if (a < e) runs.push_back({a, e, AttributesOf(f.charFormat(), s->defaults)});
        }
    }
    return runs;
}

// ---- layout, lines and scrolling ------------------------------------------------------------

void Layout(HWND hwnd, RichEditState* s) {
    const QRect area = TextArea(hwnd);
    // A text width of -1 turns wrapping off in Qt. The style is read at each call, so a change of
    // ES_MULTILINE takes effect at the next layout.
    if (s->lineWidth == 1 || !Multiline(hwnd))
        s->doc.setTextWidth(-1);
    else if (s->lineWidth == 0)
        s->doc.setTextWidth(std::max(1, area.width()));
    else
        s->doc.setTextWidth(std::lround(double(s->lineWidth) / 15.0) + 2 * kInset);
}

// Rounded up, so that a last row covered in part can still be scrolled into view.
int ContentHeight(RichEditState* s) {
    return int(std::ceil(s->doc.size().height()));
}

// The greatest value `top` may take: text 500 pixels high in an area of 200 gives 300. Text that
// fits gives 0, which pins the view to the start.
int LastTop(HWND hwnd, RichEditState* s) {
    return std::max(0, ContentHeight(s) - TextArea(hwnd).height());
}

// A line as laid out: its first character and its extent in document pixels.
struct Line {
    int start;
    int top;
    int bottom;
    QTextBlock block;
    int index;  // in the block's layout
};

// Built anew from the layout at each call, so its cost grows with the text; the handlers fetch it
// once and pass it on. The entries hold blocks of the document and go stale with an edit or a new
// layout. A document has at least one paragraph, and callers index the result without testing for
// an empty one.
std::vector<Line> Lines(RichEditState* s) {
    std::vector<Line> lines;
    // Qt lays paragraphs out lazily; without this call those further down could still have no
    // lines and be missing from the result.
    s->doc.documentLayout()->documentSize();  // lays out every paragraph
    for (QTextBlock b = s->doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* text = b.layout();
        const qreal origin = text->position().y();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine l = text->lineAt(i);
            lines.push_back({b.position() + l.textStart(), int(origin + l.y()),
                             int(std::ceil(origin + l.y() + l.height())), b, i});
        }
    }
    return lines;
}

// The last line that starts at or before `pos`. At a soft wrap the same position ends one line and
// starts the next, and the later line wins. A position beyond the text gives the last line.
std::size_t LineOf(const std::vector<Line>& lines, int pos) {
    std::size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].start <= pos) ++i;
    return i;
}

// The first line whose lower part shows at the top.
std::size_t FirstVisible(const std::vector<Line>& lines, int top) {
    std::size_t i = 0;
    while (i + 1 < lines.size() && lines[i].bottom <= top) ++i;
    return i;
}

void UpdateBars(HWND hwnd, RichEditState* s) {
    // Text that got shorter or an area that got higher may leave `top` too large. The clamp comes
    // before the test for a bar, because a control without one scrolls as well.
    s->top = std::clamp(s->top, 0, LastTop(hwnd, s));
    // Setting the scroll info can show or hide the bar, which resizes the window and comes back
    // here through WM_SIZE. Wrapping at the new width may then call for the opposite. Three nested
    // updates may run, and a fourth returns at once, which ends such a back and forth.
    if (!s->verticalBar || s->barUpdates > 2) return;
    ++s->barUpdates;
    const bool keep = (Style(hwnd) & ES_DISABLENOSCROLL) != 0;
    // The range ends at the height less one, so the bar's last position, maximum less page plus
    // one, equals LastTop: for 500 pixels in an area of 200, 499 - 200 + 1 = 300.
    SCROLLINFO info{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0u),
                    0,
                    std::max(0, ContentHeight(s) - 1),
                    UINT(TextArea(hwnd).height()),
                    s->top,
                    0};
    ::SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    --s->barUpdates;
}

void TellParent(HWND hwnd, const RichEditState* s, DWORD mask, UINT code) {
    if (s->eventMask & mask) NotifyParent(hwnd, code);
}

// Scrolls the text so that document pixel `y` is at the top; the user's scrolling tells the
// parent EN_VSCROLL.
bool ScrollTo(HWND hwnd, RichEditState* s, int y, bool byUser) {
    y = std::clamp(y, 0, LastTop(hwnd, s));
    // A scroll stopped by either end changes nothing, so the parent gets no EN_VSCROLL for it.
    if (y == s->top) return false;
    // Stored before UpdateBars, which takes the thumb position from it. The notification comes
    // last, as the parent may do anything in reply, even destroy the control.
    s->top = y;
    UpdateBars(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    if (byUser) TellParent(hwnd, s, ENM_SCROLL, EN_VSCROLL);
    return true;
}

void ScrollToCaret(HWND hwnd, RichEditState* s, bool byUser) {
    const std::vector<Line> lines = Lines(s);
    const Line& line = lines[LineOf(lines, s->caret)];
    const int height = TextArea(hwnd).height();
    int top = s->top;
    // The lower edge is tested first and the upper edge second, so for a line higher than the area
    // its top wins. In an area of 100 at `top` 0, a line from 120 to 136 scrolls to 36. In an area
    // of 10, a line from 20 to 36 first gives 26, then 20.
    if (line.bottom > top + height) top = line.bottom - height;
    if (line.top < top) top = line.top;
    ScrollTo(hwnd, s, top, byUser);
}

// ---- selection, changes, notifications ---------------------------------------------------

void TellSelection(HWND hwnd, RichEditState* s) {
    // Compares ordered ends, so a selection that merely swaps anchor and caret is not reported.
    const CHARRANGE now{SelStart(s), SelEnd(s)};
    if (now.cpMin == s->told.cpMin && now.cpMax == s->told.cpMax) return;
    // Recorded even when the parent has not asked for EN_SELCHANGE, so switching the mask on later
    // does not report a selection made before.
    s->told = now;
    const HWND parent = ::GetParent(hwnd);
    if (!(s->eventMask & ENM_SELCHANGE) || !parent) return;
    const LONG length = now.cpMax - now.cpMin;
    SELCHANGE note{{hwnd, UINT_PTR(::GetDlgCtrlID(hwnd)), EN_SELCHANGE},
                   now,
                   WORD(length == 0   ? SEL_EMPTY
                        : length == 1 ? SEL_TEXT
                                      : SEL_TEXT | SEL_MULTICHAR)};
    ::SendMessage(parent, WM_NOTIFY, WPARAM(note.nmhdr.idFrom), reinterpret_cast<LPARAM>(&note));
}

// Moves the selection; a selection that moved takes the format of the character before its
// start for what is put in next.
void Select(HWND hwnd, RichEditState* s, int anchor, int caret, bool byUser) {
    // Callers may pass positions outside the text; they are brought into 0 to End() here, before
    // anything is stored.
    anchor = std::clamp(anchor, 0, End(s));
    caret = std::clamp(caret, 0, End(s));
    // When nothing moved, the insertion format stays. A format set at the bare caret thus survives
    // a click on the same spot, while moving away and back drops it.
    if (anchor != s->anchor || caret != s->caret) {
        s->anchor = anchor;
        s->caret = caret;
        s->insertion = AttributesAt(s, std::min(anchor, caret) - 1);
        ::InvalidateRect(hwnd, nullptr, FALSE);
    }
    // Runs for an unmoved selection too, which brings a caret that was scrolled out back into
    // view. It can notify the parent, hence the window test that follows.
    ScrollToCaret(hwnd, s, byUser);
    if (::IsWindow(hwnd)) TellSelection(hwnd, s);
}

// EM_SETSEL and EM_EXSETSEL: 0 to -1 selects everything; a negative start with an end that is
// not removes the selection and leaves the caret at its end; both ends negative or both the same
// beyond the text put the caret at the end; a negative end reaches to the end.
void SetSelection(HWND hwnd, RichEditState* s, CHARRANGE range) {
    // In a text of 10 characters: (0,-1) selects 0 to 10, (4,-1) selects 4 to 10, (3,20) selects 3
    // to 10, (-1,-1) and (20,20) put the caret at 10, and (-1,5) drops the selection with the
    // caret at its old end. (7,3) keeps its order: anchor 7, caret 3.
    const LONG end = End(s);
    // Negative values below -1 are folded into -1, so the tests below have one value to look for.
    LONG from = std::max<LONG>(range.cpMin, -1);
    LONG to = std::max<LONG>(range.cpMax, -1);
    if (from == -1 && to != -1) {
        Select(hwnd, s, SelEnd(s), SelEnd(s), false);
        return;
    }
    if (from == -1 || (from == to && to > end)) from = to = end;
    if (to == -1) to = end;
    Select(hwnd, s, std::min(from, end), std::min(to, end), false);
}

void Changed(HWND hwnd, RichEditState* s) {
    // The layout must come before UpdateBars, which measures the height of the wrapped text.
    Layout(hwnd, s);  // the style may have become multi-line since
    UpdateBars(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    TellParent(hwnd, s, ENM_UPDATE, EN_UPDATE);
    // The parent's answer to EN_UPDATE may have destroyed the window, and `s` with it, so the
    // window is tested before `s` is read again. Callers that go on after this function need the
    // same test.
    if (::IsWindow(hwnd)) TellParent(hwnd, s, ENM_CHANGE, EN_CHANGE);
}

// Runs `edit` on the document; an edit that cannot be undone empties the undo history, as the
// history's positions no longer hold.
template <class Edit>
void EditDocument(RichEditState* s, bool canUndo, Edit edit) {
    // Switching undo off makes Qt drop its history, and switching it on again starts an empty one.
    // The edit runs in between, so it is not recorded either.
    if (!canUndo) s->doc.setUndoRedoEnabled(false);
    edit();
    if (!canUndo) s->doc.setUndoRedoEnabled(true);
}

// Replaces the selection with `text` in the insertion format (with a selection: the format of
// its first character).
void Replace(HWND hwnd, RichEditState* s, const QString& text, bool canUndo) {
    // Read before the edit, since the edit removes the very characters the format comes from.
    const CharAttributes format =
        s->anchor == s->caret ? s->insertion : AttributesAt(s, SelStart(s));
    QTextCursor c = Selection(s);
    // Inserting over a selection removes it first, so an empty `text` is how the callers delete.
    // Line feeds left by Paragraphs become paragraphs of the document.
    EditDocument(s, canUndo, [&] { c.insertText(Paragraphs(hwnd, text), FormatOf(format)); });
    s->anchor = s->caret = c.position();
    // What is typed next goes on in the format just used; after a deletion that is the format of
    // the first character removed.
    s->insertion = format;
    Changed(hwnd, s);
    if (!::IsWindow(hwnd)) return;
    ScrollToCaret(hwnd, s, false);
    TellSelection(hwnd, s);
}

// Replaces the whole text with `text` in the default format: nothing to undo, not modified, the
// view at the start.
void SetText(HWND hwnd, RichEditState* s, const QString& text) {
    EditDocument(s, false, [&] {
        s->doc.clear();
        // The default font also sets the height of paragraphs without text, so an empty control
        // gets its line and caret height from it.
        s->doc.setDefaultFont(FormatOf(s->defaults).font());
        QTextCursor c(&s->doc);
        c.insertText(Paragraphs(hwnd, text), FormatOf(s->defaults));
    });
    // After the insertion, which itself marks the document as modified.
    s->doc.setModified(false);
    // Set directly and not through Select, as the old positions may lie beyond the new text. The
    // parent still hears EN_UPDATE and EN_CHANGE from Changed when its mask asks for them.
    s->anchor = s->caret = 0;
    s->insertion = s->defaults;
    s->top = 0;
    Changed(hwnd, s);
    if (::IsWindow(hwnd)) TellSelection(hwnd, s);
}

// The text as callers of WM_GETTEXT see it, in UTF-8 with two bytes for a paragraph break.
// Selection positions count UTF-16 units and one for a break, so the two do not match: "é", break,
// "b" is 3 positions but 2 + 2 + 1 = 5 bytes.
std::string PlainText(const RichEditState* s) {
    QString text = s->doc.toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return text.toStdString();
}

std::string SelectedText(RichEditState* s) {
    QString text = Selection(s).selectedText();
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return text.toStdString();
}

LRESULT CopyText(const std::string& text, WPARAM room, LPARAM out) {
    auto* buffer = reinterpret_cast<char*>(out);
    if (!buffer || room == 0) return 0;
    // `room` includes the terminating zero, so one byte is kept back: "hello" with a room of 5
    // copies "hell" and returns 4. The test above keeps this subtraction from wrapping round when
    // `room` is 0.
    const std::string_view fits = Utf8CutBytes(text, std::size_t(room) - 1);
    std::memcpy(buffer, fits.data(), fits.size());
    buffer[fits.size()] = '\0';
    return LRESULT(fits.size());
}

// ---- formats ---------------------------------------------------------------------------------

void FormatRange(RichEditState* s, int from, int to, const CHARFORMAT& cf) {
    // Collected before the first change, because setting formats splits and joins the fragments
    // they are read from. The positions hold throughout, as formatting moves no text. Each run
    // starts from its own attributes, so differences that `cf` does not cover stay.
    std::vector<Run> runs = Runs(s, from, to);
    QTextCursor c(&s->doc);
    // One edit block makes the whole range a single undo step, however many runs it has.
    c.beginEditBlock();
    for (Run& run : runs) {
        ApplyCharFormat(run.attributes, cf);
        c.setPosition(run.from);
        c.setPosition(run.to, QTextCursor::KeepAnchor);
        c.setCharFormat(FormatOf(run.attributes));
    }
    c.endEditBlock();
}

LRESULT SetCharFormat(HWND hwnd, RichEditState* s, WPARAM which, const CHARFORMAT* cf) {
    // The size field tells the layout of the structure; another size is refused before any other
    // field is read.
    if (!cf || cf->cbSize != sizeof(CHARFORMAT)) return 0;
    // Tested before SCF_SELECTION, so a caller that passes both flags formats the whole text.
    if (which & SCF_ALL) {
        ApplyCharFormat(s->defaults, *cf);
        ApplyCharFormat(s->insertion, *cf);
        FormatRange(s, 0, End(s), *cf);
    } else if (which & SCF_SELECTION) {
        // With no selection there is no text to format, so the request is held in `insertion` for
        // what is typed next, until the caret moves.
        if (s->anchor == s->caret)
            ApplyCharFormat(s->insertion, *cf);
        else
            FormatRange(s, SelStart(s), SelEnd(s), *cf);
    } else {
        ApplyCharFormat(s->defaults, *cf);
        // In an empty control the next character should show the new default. Where there is text,
        // the insertion format stays as it is.
        if (End(s) == 0) s->insertion = s->defaults;
        s->doc.setDefaultFont(FormatOf(s->defaults).font());
    }
    if (which & (SCF_ALL | SCF_SELECTION)) Changed(hwnd, s);
    return TRUE;
}

// EM_SETPARAFORMAT: the tab stops of every paragraph the selection touches.
LRESULT SetParaFormat(HWND hwnd, RichEditState* s, const PARAFORMAT* pf) {
    if (!pf || pf->cbSize != sizeof(PARAFORMAT)) return FALSE;
    // Tab stops are the one paragraph attribute applied; a request without them succeeds and
    // changes nothing.
    if (!(pf->dwMask & PFM_TABSTOPS)) return TRUE;
    QList<QTextOption::Tab> tabs;
    // The count comes from the caller, and the clamp keeps the loop inside the fixed array of the
    // structure.
    const int count = std::clamp(int(pf->cTabCount), 0, MAX_TAB_STOPS);
    // The position is the low 24 bits of an entry, in twips; the high byte is masked off and the
    // tab is a left one. 720 twips become 48 pixels.
    for (int i = 0; i < count; ++i)
        tabs.append(QTextOption::Tab(double(pf->rgxTabs[i] & 0x00FFFFFF) / 15.0, QTextOption::LeftTab));
    // Cannot be undone, and the undo history of earlier typing goes with it.
    EditDocument(s, false, [&] {
        QTextCursor c = Selection(s);
        QTextBlockFormat format;
        format.setTabPositions(tabs);
        c.mergeBlockFormat(format);
    });
    Changed(hwnd, s);
    return TRUE;
}

LRESULT GetCharFormat(RichEditState* s, WPARAM which, CHARFORMAT* cf) {
    if (!cf || cf->cbSize != sizeof(CHARFORMAT)) return 0;
    if (!(which & SCF_SELECTION)) {
        FillCharFormat(*cf, s->defaults, CFM_ALL_KEPT);
    } else if (s->anchor == s->caret) {
        FillCharFormat(*cf, s->insertion, CFM_ALL_KEPT);
    } else {
        const std::vector<Run> runs = Runs(s, SelStart(s), SelEnd(s));
        DWORD mask = CFM_ALL_KEPT;
        // Starts from all attributes and drops those in which a run differs from the first.
        // Comparing with the first is enough, since runs that agree with it agree with one
        // another. For a bold run followed by a plain one in the same face, the bold bit goes and
        // the face bit stays.
        for (const Run& run : runs) mask &= SameAttributes(runs.front().attributes, run.attributes);
        // There are no runs when the selection holds just a paragraph mark; the insertion format
        // answers then.
        FillCharFormat(*cf, runs.empty() ? s->insertion : runs.front().attributes, mask);
    }
    return LRESULT(cf->dwMask);
}

// ---- streams ---------------------------------------------------------------------------------

LRESULT StreamIn(HWND hwnd, RichEditState* s, WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback || (format & 0xFF) != SF_TEXT) return 0;
    stream->dwError = 0;
    // Gathered whole before decoding, because a UTF-8 character may be split between two chunks.
    std::string bytes;
    BYTE chunk[4096];
    for (;;) {
        LONG got = 0;
        const DWORD error = stream->pfnCallback(stream->dwCookie, chunk, LONG(sizeof chunk), &got);
        if (error) {
            // The error goes back to the caller in the stream structure. The loop ends, but what
            // was read before it still goes into the control.
            stream->dwError = error;
            break;
        }
        if (got <= 0) break;
        // A callback that claims more than the buffer holds gives the buffer only.
        bytes.append(reinterpret_cast<const char*>(chunk),
                     std::min<std::size_t>(got, sizeof chunk));
    }
    // Line breaks are unified before the size is taken, so the result counts UTF-16 units with one
    // for a CR LF pair, not the bytes received.
    const QString text = Paragraphs(hwnd, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    if (format & SFF_SELECTION)
        Replace(hwnd, s, text, false);
    else
        SetText(hwnd, s, text);
    return LRESULT(text.size());
}

// ---- pointer and links ---------------------------------------------------------------------

QPointF DocumentPoint(HWND hwnd, const RichEditState* s, LPARAM lParam) {
    // From client to document coordinates: with a border of 1 and `top` at 40, the client point
    // (10,5) is (9,44). The coordinates are signed, so a drag to the left of or above the control
    // gives negative values.
    const QRect area = TextArea(hwnd);
    return QPointF(GET_X_LPARAM(lParam) - area.left(), GET_Y_LPARAM(lParam) - area.top() + s->top);
}

// The caret position nearest to a client point.
int PositionAt(HWND hwnd, RichEditState* s, LPARAM lParam) {
    const QPointF p = DocumentPoint(hwnd, s, lParam);
    const std::vector<Line> lines = Lines(s);
    // A point above the text falls to the first line and one below it to the last, which lets a
    // drag outside the control go on selecting.
    std::size_t i = 0;
    while (i + 1 < lines.size() && p.y() >= lines[i].bottom) ++i;
    const Line& line = lines[i];
    const QTextLayout* layout = line.block.layout();
    // Qt's line works in coordinates of its paragraph's layout, hence the subtraction, but returns
    // a position counted from the start of the paragraph, hence the block position added.
    return line.block.position() +
           layout->lineAt(line.index).xToCursor(p.x() - layout->position().x());
}

// The character under a client point, or -1 beside the text.
int CharAt(HWND hwnd, RichEditState* s, LPARAM lParam) {
    const QPointF p = DocumentPoint(hwnd, s, lParam);
    for (const Line& line : Lines(s)) {
        if (p.y() < line.top || p.y() >= line.bottom) continue;
        const QTextLayout* layout = line.block.layout();
        const QTextLine l = layout->lineAt(line.index);
        const qreal x = p.x() - layout->position().x();
        // The natural width is that of the text itself, so the blank rest of a line does not count
        // as its last character.
        if (x < l.x() || x >= l.x() + l.naturalTextWidth()) return -1;
        // CursorOnCharacter gives the character under the point. The default mode gives the
        // nearest gap, which over the right half of a letter is already the next position.
        const int pos = line.block.position() + l.xToCursor(x, QTextLine::CursorOnCharacter);
        return pos < line.block.position() + l.textStart() + l.textLength() ? pos : -1;
    }
    return -1;
}

// The whole link around the character at `pos` (an empty range when it is no link).
CHARRANGE LinkAround(RichEditState* s, int pos) {
    // `pos` must be a character, as CharAt returns it, and not a paragraph mark: the search below
    // expects a run that contains it.
    if (pos < 0 || !(AttributesAt(s, pos).effects & CFE_LINK)) return {0, 0};
    const QTextBlock block = s->doc.findBlock(pos);
    // One paragraph's runs without its mark, so a link ends with its paragraph.
    const std::vector<Run> runs = Runs(s, block.position(), block.position() + block.length() - 1);
    // A link may consist of several runs, for instance when part of it is bold. With links at
    // [4,9) and [9,12) between plain runs, `pos` 10 finds the second and widens to 4 to 12. Links
    // that touch are reported as one.
    std::size_t i = 0;
    while (i < runs.size() && runs[i].to <= pos) ++i;
    std::size_t first = i, last = i;
    while (first > 0 && (runs[first - 1].attributes.effects & CFE_LINK)) --first;
    while (last + 1 < runs.size() && (runs[last + 1].attributes.effects & CFE_LINK)) ++last;
    return {runs[first].from, runs[last].to};
}

// Over a link: tells the parent EN_LINK when it asked for it; true when the parent took the
// message. `linked` tells whether the point is over a link at all.
bool TellLink(HWND hwnd, RichEditState* s, UINT message, WPARAM wParam, LPARAM lParam, LPARAM point,
              bool* linked = nullptr) {
    // `point` is passed apart from `lParam` because WM_SETCURSOR carries a hit code there and no
    // position; the parent still gets the original parameters in the note.
    const CHARRANGE range = LinkAround(s, CharAt(hwnd, s, point));
    // Set before the event mask is looked at, so WM_SETCURSOR can show the hand even when the
    // parent does not want EN_LINK.
    if (linked) *linked = range.cpMax > range.cpMin;
    const HWND parent = ::GetParent(hwnd);
    if (range.cpMax == range.cpMin || !(s->eventMask & ENM_LINK) || !parent) return false;
    ENLINK note{{hwnd, UINT_PTR(::GetDlgCtrlID(hwnd)), EN_LINK}, message, wParam, lParam, range};
    return ::SendMessage(parent, WM_NOTIFY, WPARAM(note.nmhdr.idFrom),
                         reinterpret_cast<LPARAM>(&note)) != 0;
}

// ---- keys --------------------------------------------------------------------------------------

void Copy(RichEditState* s) {
    // An empty selection leaves the clipboard as it was.
    if (s->anchor == s->caret) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(SelectedText(s)));
}

// Most keys move a cursor that starts at the caret and end in the Select at the bottom. Those that
// edit, copy or paste return early, as does an arrow that only drops a selection.
void Key(HWND hwnd, RichEditState* s, UINT vk) {
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    QTextCursor c(&s->doc);
    c.setPosition(s->caret);
    const int page = TextArea(hwnd).height();
    switch (vk) {
        case VK_LEFT:
        case VK_RIGHT:
            if (s->anchor != s->caret && !shift) {
                // Without Shift, an arrow ends the selection at its side.
                const int to = vk == VK_LEFT ? SelStart(s) : SelEnd(s);
                Select(hwnd, s, to, to, true);
                return;
            }
            c.movePosition(vk == VK_LEFT ? (control ? QTextCursor::PreviousWord : QTextCursor::Left)
                                         : (control ? QTextCursor::NextWord : QTextCursor::Right));
            break;
        case VK_UP:
        case VK_DOWN:
            c.movePosition(vk == VK_UP ? QTextCursor::Up : QTextCursor::Down);
            break;
        case VK_HOME:
            c.movePosition(control ? QTextCursor::Start : QTextCursor::StartOfLine);
            break;
        case VK_END:
            c.movePosition(control ? QTextCursor::End : QTextCursor::EndOfLine);
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            // The caret moves by a page and the view with it.
            const QTextLayout* layout = c.block().layout();
            const QTextLine line = layout->lineForTextPosition(c.positionInBlock());
            const qreal x =
                layout->position().x() + (line.isValid() ? line.cursorToX(c.positionInBlock()) : 0);
            // Aims at the middle of the caret's line, so small differences in line height do not
            // land the caret on a neighbour of the intended line.
            const qreal y =
                layout->position().y() + (line.isValid() ? line.y() + line.height() / 2 : 0);
            const int delta = vk == VK_PRIOR ? -page : page;
            ScrollTo(hwnd, s, s->top + delta, true);
            // The point is in document coordinates and moves by the full page even when ScrollTo
            // was stopped by an end, so the caret can still reach the first or last lines.
            const int pos = s->doc.documentLayout()->hitTest(QPointF(x, y + delta), Qt::FuzzyHit);
            // A negative result means nothing was hit; the caret then goes to the end of the text
            // that lies in the direction of the key.
            c.setPosition(pos < 0 ? (delta < 0 ? 0 : End(s)) : pos);
            break;
        }
        case VK_DELETE:
            if (ReadOnly(hwnd)) return;
            if (shift) {
                ::SendMessage(hwnd, WM_CUT, 0, 0);
                return;
            }
            if (s->anchor == s->caret) {
                if (s->caret >= End(s)) return;
                // Takes in the next character, which may be two UTF-16 units or a paragraph mark,
                // by moving the caret only. Replace then deletes it as a selection, and the parent
                // does not hear of the step between.
                c.movePosition(QTextCursor::NextCharacter);
                s->caret = c.position();
            }
            Replace(hwnd, s, QString(), true);
            return;
        case VK_INSERT:
            if (control) Copy(s);
            // Sent as a message because the WM_PASTE case holds the read-only test.
            if (shift) ::SendMessage(hwnd, WM_PASTE, 0, 0);
            return;
        default:
            return;
    }
    // Without Shift the anchor goes with the caret and the selection is empty; with Shift it stays
    // and the selection grows or shrinks.
    Select(hwnd, s, shift ? s->anchor : c.position(), c.position(), true);
}

void Char(HWND hwnd, RichEditState* s, UINT ch) {
    switch (ch) {
        case 0x01:  // Ctrl+A
            Select(hwnd, s, 0, End(s), true);
            return;
        case 0x03:  // Ctrl+C
            Copy(s);
            return;
        case 0x16:  // Ctrl+V
            ::SendMessage(hwnd, WM_PASTE, 0, 0);
            return;
        case 0x18:  // Ctrl+X
            ::SendMessage(hwnd, WM_CUT, 0, 0);
            return;
        case 0x1A:  // Ctrl+Z
            ::SendMessage(hwnd, EM_UNDO, 0, 0);
            return;
        default:
            break;
    }
    // Placed after the control codes, since selecting all and copying work in a read-only control
    // too. WM_CUT and WM_PASTE test the style in their own cases.
    if (ReadOnly(hwnd)) return;
    if (ch == VK_BACK) {
        if (s->anchor == s->caret) {
            if (s->caret == 0) return;
            QTextCursor c(&s->doc);
            c.setPosition(s->caret);
            c.movePosition(QTextCursor::PreviousCharacter);
            // The mirror of Delete: the anchor moves back over one whole character, and Replace
            // removes what lies between.
            s->anchor = c.position();
        }
        Replace(hwnd, s, QString(), true);
        return;
    }
    if (ch == '\r') {
        if (Multiline(hwnd)) Replace(hwnd, s, QStringLiteral("\n"), true);
        return;
    }
    // `ch` is a full code point, not a UTF-16 unit. Control codes, DEL, surrogates and values past
    // the end of Unicode are dropped; 0x1F600 passes and becomes two units in the document.
    if (ch < 0x20 || ch == 0x7F || ch > 0x10FFFF || (ch >= 0xD800 && ch < 0xE000)) return;
    const char32_t c32 = char32_t(ch);
    Replace(hwnd, s, QString::fromUcs4(&c32, 1), true);
}

// ---- painting ------------------------------------------------------------------------------

QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The thread's caret, at the moving end of the selection, while the control has the focus, is
// enabled and takes typing: a read-only control shows none. It is made once per focus, as high
// as the line it starts on, so that hiding it (HideCaret) holds until the focus leaves.
void UpdateCaret(HWND hwnd, RichEditState* s) {
    if (!s->focus || !::IsWindowEnabled(hwnd) || ReadOnly(hwnd)) {
        // The caret belongs to the thread, so it is destroyed only if this control made it;
        // otherwise another window could lose its own.
        if (s->caretMade) ::DestroyCaret();
        s->caretMade = false;
        return;
    }
    const std::vector<Line> lines = Lines(s);
    const Line& line = lines[LineOf(lines, s->caret)];
    const QTextLine l = line.block.layout()->lineAt(line.index);
    const QTextLayout* layout = line.block.layout();
    const QRect area = TextArea(hwnd);
    const int x = area.left() + int(layout->position().x() +
                                    l.cursorToX(s->caret - line.block.position()));
    // Document to client coordinates: with the area at 1, `top` at 40 and the line at 48, the
    // caret stands at 9. When the line is scrolled out, this lies outside the text area.
    const int y = area.top() - s->top + line.top;
    if (!s->caretMade) {
        ::CreateCaret(hwnd, nullptr, 1, std::max(1, line.bottom - line.top));
        ::ShowCaret(hwnd);
        s->caretMade = true;
    }
    ::SetCaretPos(x, y);
}

void Paint(HWND hwnd, RichEditState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT r = paint.client();
    const COLORREF background = s->ownBackground ? s->background : ::GetSysColor(COLOR_WINDOW);
    HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    const QRect area = TextArea(hwnd);
    // The widths differ just when TextArea took the border line off, so this decides whether there
    // is an edge to draw.
    if (area.width() != r.right - r.left) {
        const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
        CDC::FromHandle(dc)->Draw3dRect(&r, edge, edge);
    }
    QPainter p(paint.image());
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Set before the translation, because `area` is in client coordinates. It keeps half-scrolled
    // lines off the border.
    p.setClipRect(area);
    p.translate(area.left(), area.top() - s->top);
    QAbstractTextDocumentLayout::PaintContext context;
    // In document coordinates, as the layout sees them after the translation; it lets the layout
    // pass over paragraphs out of view.
    context.clip = QRectF(0, s->top, area.width(), area.height());
    const bool enabled = ::IsWindowEnabled(hwnd);
    context.palette.setColor(QPalette::Text,
                             ColorOf(::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
    // Without the focus the selection is hidden unless ES_NOHIDESEL asks for it, which is why
    // gaining and losing the focus both repaint.
    if (s->anchor != s->caret && (s->focus || (Style(hwnd) & ES_NOHIDESEL))) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = Selection(s);
        selection.format.setBackground(ColorOf(::GetSysColor(COLOR_HIGHLIGHT)));
        selection.format.setForeground(ColorOf(::GetSysColor(COLOR_HIGHLIGHTTEXT)));
        context.selections.append(selection);
    }
    s->doc.documentLayout()->draw(&p, context);
    // Moving the selection, scrolling and editing just invalidate the window; the caret catches up
    // with them here.
    UpdateCaret(hwnd, s);
}

void Create(HWND hwnd, RichEditState* s) {
    // Read once, at creation. UpdateBars goes by this field afterwards and not by the current
    // style.
    s->verticalBar = (Style(hwnd) & WS_VSCROLL) != 0;
    s->doc.setDocumentMargin(kInset);
    s->doc.setUndoRedoEnabled(true);
    QTextOption option = s->doc.defaultTextOption();
    // A word longer than the line is broken inside, so wrapped text does not run past the right
    // edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    s->doc.setDefaultTextOption(option);
    s->defaults = AttributesOfFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    Layout(hwnd, s);
    // The text the window was made with.
    const int length = int(::DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0));
    // One byte more for the terminating zero, cut off again by the resize to the copied length.
    // The default procedure is asked directly, since this class answers WM_GETTEXT from the
    // document, which is still empty.
    std::string text(std::size_t(length) + 1, '\0');
    text.resize(std::size_t(::DefWindowProc(hwnd, WM_GETTEXT, text.size(), LPARAM(text.data()))));
    // Recorded as nothing to undo, so the first undo cannot take away the text the window was made
    // with.
    EditDocument(s, false, [&] {
        s->doc.setDefaultFont(FormatOf(s->defaults).font());
        QTextCursor(&s->doc).insertText(Paragraphs(hwnd, QString::fromStdString(text)),
                                        FormatOf(s->defaults));
    });
    s->insertion = s->defaults;
}

// A font given by WM_SETFONT becomes the default format and the font of all the text.
void SetFont(HWND hwnd, RichEditState* s, HFONT font) {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    // The mask names font attributes only, so the colour and link marks of the text survive a new
    // font. A null font stands for the stock GUI font.
    FillCharFormat(
        cf, AttributesOfFont(font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))),
        CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
    // The outer EditDocument switches undo off round the formatting, so the step FormatRange would
    // record is not kept.
    EditDocument(s, false, [&] { SetCharFormat(hwnd, s, SCF_ALL, &cf); });
    // SetCharFormat leaves the document's default font alone for SCF_ALL, so it is set here from
    // the new defaults.
    s->doc.setDefaultFont(FormatOf(s->defaults).font());
}

// The step of a line of the scroll bar or the wheel: a line of the default font.
int LineHeight(const RichEditState* s) {
    return std::max(1, QFontMetrics(FormatOf(s->defaults).font()).lineSpacing());
}

}  // namespace

LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<RichEditState>(hwnd);
    // Messages can arrive while the window has no state attached; they get the default handling.
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    // Runs ahead of CommonMessage and does not return, so the shared handling still sees the
    // message.
    if (message == WM_SETFONT) SetFont(hwnd, s, reinterpret_cast<HFONT>(wParam));
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_CREATE:
            Create(hwnd, s);
            return 0;
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_SIZE:
            // A new width wraps the text anew and changes its height, so the bar is updated after
            // the layout.
            Layout(hwnd, s);
            UpdateBars(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETTEXT:
            SetText(hwnd, s,
                    QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(PlainText(s), wParam, lParam);
        case WM_GETTEXTLENGTH:
            // Must stay the length WM_GETTEXT would copy, without the zero: callers size their
            // buffers by it.
            return LRESULT(PlainText(s).size());
        case WM_GETDLGCODE:
            return EditDialogCode(hwnd, lParam);
        case WM_SETFOCUS:
            s->focus = true;
            // Forgets any earlier caret, so UpdateCaret makes a new one for this focus.
            s->caretMade = false;
            UpdateCaret(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            // With `focus` already false, this destroys the caret.
            UpdateCaret(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            Key(hwnd, s, UINT(wParam));
            return 0;
        case WM_CHAR:
            Char(hwnd, s, UINT(wParam));
            return 0;
        case WM_SETCURSOR: {
            if (LOWORD(lParam) != HTCLIENT) break;
            // The message has no position of its own, so the pointer is asked for it.
            POINT pt{};
            ::GetCursorPos(&pt);
            ::ScreenToClient(hwnd, &pt);
            bool linked = false;
            if (TellLink(hwnd, s, message, wParam, lParam, MAKELPARAM(pt.x, pt.y), &linked))
                return TRUE;
            if (!linked) break;
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            // When the parent takes the click on a link, the control neither takes the focus nor
            // moves the selection.
            if (TellLink(hwnd, s, message, wParam, lParam, lParam)) return 0;
            if (::GetFocus() != hwnd) ::SetFocus(hwnd);
            const int pos = PositionAt(hwnd, s, lParam);
            Select(hwnd, s, (wParam & MK_SHIFT) ? s->anchor : pos, pos, true);
            s->tracking = true;
            ::SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (TellLink(hwnd, s, message, wParam, lParam, lParam)) return 0;
            // The capture keeps these messages coming while the pointer is outside, and Select
            // scrolls the text after the caret.
            if (s->tracking) Select(hwnd, s, s->anchor, PositionAt(hwnd, s, lParam), true);
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking) {
                // Cleared before the capture is released, which itself causes WM_CAPTURECHANGED.
                s->tracking = false;
                ::ReleaseCapture();
            }
            TellLink(hwnd, s, message, wParam, lParam, lParam);
            return 0;
        case WM_LBUTTONDBLCLK: {
            if (TellLink(hwnd, s, message, wParam, lParam, lParam)) return 0;
            QTextCursor c(&s->doc);
            c.setPosition(PositionAt(hwnd, s, lParam));
            c.select(QTextCursor::WordUnderCursor);
            Select(hwnd, s, c.anchor(), c.position(), true);
            return 0;
        }
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            TellLink(hwnd, s, message, wParam, lParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so no button-up may arrive here; without this,
            // later moves would go on selecting.
            s->tracking = false;
            return 0;
        case WM_MOUSEWHEEL: {
            // The high word is signed: 240 is two notches away from the user and lowers `top` by
            // six lines, -120 raises it by three. The division drops what is less than a notch.
            const int notches = SHORT(HIWORD(wParam)) / WHEEL_DELTA;
            ScrollTo(hwnd, s, s->top - notches * 3 * LineHeight(s), true);
            return 0;
        }
        case WM_VSCROLL: {
            const int page = TextArea(hwnd).height();
            int top = s->top;
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    top -= LineHeight(s);
                    break;
                case SB_LINEDOWN:
                    top += LineHeight(s);
                    break;
                case SB_PAGEUP:
                    top -= page;
                    break;
                case SB_PAGEDOWN:
                    top += page;
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    top = int(HIWORD(wParam));
                    break;
                case SB_TOP:
                    top = 0;
                    break;
                case SB_BOTTOM:
                    top = LastTop(hwnd, s);
                    break;
                default:
                    return 0;
            }
            ScrollTo(hwnd, s, top, true);
            return 0;
        }
        case EM_SCROLL: {
            const std::vector<Line> lines = Lines(s);
            // Line steps here land on the top of a line, unlike those of WM_VSCROLL, which move by
            // a fixed number of pixels.
            const int first = int(FirstVisible(lines, s->top));
            const int page = TextArea(hwnd).height();
            int top = s->top;
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    top = lines[std::size_t(std::max(0, first - 1))].top;
                    break;
                case SB_LINEDOWN:
                    top = lines[std::min(lines.size() - 1, std::size_t(first) + 1)].top;
                    break;
                case SB_PAGEUP:
                    top -= page;
                    break;
                case SB_PAGEDOWN:
                    top += page;
                    break;
                default:
                    return FALSE;
            }
            const int before = int(FirstVisible(lines, s->top));
            ScrollTo(hwnd, s, top, false);
            return MAKELRESULT(WORD(SHORT(int(FirstVisible(lines, s->top)) - before)), TRUE);
        }
        case EM_LINESCROLL: {
            // lParam lines down (wParam, characters sideways, has nothing to move: the text
            // wraps or is scrolled by its own bar only).
            if (!Multiline(hwnd)) return FALSE;
            const std::vector<Line> lines = Lines(s);
            const long long target =
                std::clamp<long long>((long long)FirstVisible(lines, s->top) + LONG(lParam), 0,
                                      (long long)lines.size() - 1);
            ScrollTo(hwnd, s, lines[std::size_t(target)].top, false);
            return TRUE;
        }
        case EM_SCROLLCARET:
            ScrollToCaret(hwnd, s, false);
            return 0;
        case EM_GETFIRSTVISIBLELINE:
            return LRESULT(FirstVisible(Lines(s), s->top));
        case EM_GETLINECOUNT:
            return LRESULT(Lines(s).size());
        case EM_LINEINDEX: {
            const std::vector<Line> lines = Lines(s);
            const auto line = int(wParam);
            // -1 asks for the line of the caret. Other values outside the lines return -1, which
            // is no valid position.
            if (line == -1) return lines[LineOf(lines, s->caret)].start;
            if (line < 0 || std::size_t(line) >= lines.size()) return -1;
            return lines[std::size_t(line)].start;
        }
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR: {
            const auto pos = int(message == EM_LINEFROMCHAR ? wParam : lParam);
            // A negative position asks for the line where the selection starts.
            return LRESULT(LineOf(Lines(s), pos < 0 ? SelStart(s) : pos));
        }
        case EM_GETSEL: {
            const auto from = DWORD(SelStart(s));
            const auto to = DWORD(SelEnd(s));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            // Positions beyond 65535 do not fit the packed result, so it is -1; the pointers above
            // have received the full values.
            if (to > 0xFFFF) return -1;
            return MAKELONG(WORD(from), WORD(to));
        }
        case EM_EXGETSEL:
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam))
                *range = {SelStart(s), SelEnd(s)};
            return 0;
        case EM_SETSEL:
        case EM_EXSETSEL: {
            // Narrowed to int first, so that -1 is recognised whether the caller passed it as 32
            // or 64 bits.
            CHARRANGE range{LONG(int(wParam)), LONG(int(lParam))};
            if (message == EM_EXSETSEL) {
                const auto* given = reinterpret_cast<const CHARRANGE*>(lParam);
                if (!given) return SelEnd(s);
                range = *given;
            }
            SetSelection(hwnd, s, range);
            return SelEnd(s);
        }
        case EM_REPLACESEL:
            // A null text counts as empty and deletes the selection. A `wParam` of zero makes the
            // edit one that cannot be undone, which also clears the history.
            Replace(hwnd, s, QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""),
                    wParam != 0);
            return 0;
        case EM_GETCHARFORMAT:
            return GetCharFormat(s, wParam, reinterpret_cast<CHARFORMAT*>(lParam));
        case EM_SETCHARFORMAT:
            return SetCharFormat(hwnd, s, wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
        case EM_SETPARAFORMAT:
            return SetParaFormat(hwnd, s, reinterpret_cast<const PARAFORMAT*>(lParam));
        case EM_GETEVENTMASK:
            return LRESULT(s->eventMask);
        case EM_SETEVENTMASK: {
            const DWORD before = s->eventMask;
            s->eventMask = DWORD(lParam);
            return LRESULT(before);
        }
        case EM_STREAMIN:
            return StreamIn(hwnd, s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
        case EM_SETTARGETDEVICE:
            // A negative width is treated as 0 and wraps to the window.
            s->lineWidth = LONG(lParam) < 0 ? 0 : LONG(lParam);
            Layout(hwnd, s);
            UpdateBars(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case EM_SETBKGNDCOLOR: {
            // Taken before the change, so the caller gets the colour that was showing, the
            // system's if none was set.
            const COLORREF before = s->ownBackground ? s->background : ::GetSysColor(COLOR_WINDOW);
            s->ownBackground = wParam == 0;
            s->background = COLORREF(lParam) & 0x00FFFFFF;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return LRESULT(before);
        }
        case EM_SETREADONLY:
            // The arguments are the styles to remove and to add. The repaint that follows also
            // makes or destroys the caret, through UpdateCaret.
            CWnd::FromHandle(hwnd)->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case EM_GETMODIFY:
            return s->doc.isModified() ? TRUE : FALSE;
        case EM_SETMODIFY:
            s->doc.setModified(wParam != 0);
            return 0;
        case EM_CANUNDO:
            return s->doc.isUndoAvailable() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO: {
            if (!s->doc.isUndoAvailable()) return FALSE;
            QTextCursor c = Selection(s);
            // Qt moves the cursor to the place of the undone edit. Anchor and caret are taken from
            // it, because the old ones may lie beyond the text as it is now.
            s->doc.undo(&c);
            s->anchor = c.anchor();
            s->caret = c.position();
            Changed(hwnd, s);
            if (!::IsWindow(hwnd)) return TRUE;
            ScrollToCaret(hwnd, s, false);
            TellSelection(hwnd, s);
            return TRUE;
        }
        case WM_COPY:
            Copy(s);
            return 0;
        case WM_CUT:
            // Tested before Copy, so a refused cut leaves the clipboard alone too.
            if (ReadOnly(hwnd) || s->anchor == s->caret) return 0;
            Copy(s);
            Replace(hwnd, s, QString(), true);
            return 0;
        case WM_PASTE:
            if (!ReadOnly(hwnd)) Replace(hwnd, s, QGuiApplication::clipboard()->text(), true);
            return 0;
        case WM_CLEAR:
            if (!ReadOnly(hwnd) && s->anchor != s->caret) Replace(hwnd, s, QString(), true);
            return 0;
        default:
            break;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace kovanta::ui::detail
