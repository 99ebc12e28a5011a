/*
 * Drives list and tree controls the way a user would and writes down what they tell their parent.
 * ViewParent turns each WM_NOTIFY into a line of text, its code's name followed by the item it
 * concerns, and a test compares the lines it takes with the expected ones. Input goes as Qt key
 * and mouse events to the control's widget, and the queue is run after each step, so its effects
 * are in place when a helper returns. The repaint helpers compare two images of a window instead
 * of its notifications.
 */
#include "tests/platform/ui/viewstest.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "platform/core/strformat.h"
#include "platform/ui/header.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {

ViewParent::ViewParent(int width, int height) {
    CreateEx(0, nullptr, "views", WS_VISIBLE, RECT{0, 0, width, height}, nullptr, 0);
}

ViewParent::~ViewParent() {
    // Destroyed here, while the object is still a ViewParent: messages sent during destruction
    // reach its WindowProc and find `notes` and `answer` alive.
    DestroyWindow();
}

namespace {

std::string CodeName(UINT code) {
    struct Name {
        UINT code;
        const char* name;
    };
    static const Name names[] = {
        {NM_CLICK, "NM_CLICK"}, {NM_DBLCLK, "NM_DBLCLK"}, {NM_RCLICK, "NM_RCLICK"},
        {NM_RETURN, "NM_RETURN"}, {NM_SETFOCUS, "NM_SETFOCUS"}, {NM_KILLFOCUS, "NM_KILLFOCUS"},
        {NM_CUSTOMDRAW, "NM_CUSTOMDRAW"}, {LVN_ITEMCHANGING, "LVN_ITEMCHANGING"},
        {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"}, {LVN_INSERTITEM, "LVN_INSERTITEM"},
        {LVN_DELETEITEM, "LVN_DELETEITEM"}, {LVN_DELETEALLITEMS, "LVN_DELETEALLITEMS"},
        {LVN_BEGINLABELEDIT, "LVN_BEGINLABELEDIT"}, {LVN_ENDLABELEDIT, "LVN_ENDLABELEDIT"},
        {LVN_COLUMNCLICK, "LVN_COLUMNCLICK"}, {LVN_BEGINDRAG, "LVN_BEGINDRAG"},
        {LVN_GETDISPINFO, "LVN_GETDISPINFO"}, {LVN_KEYDOWN, "LVN_KEYDOWN"},
        {TVN_SELCHANGING, "TVN_SELCHANGING"}, {TVN_SELCHANGED, "TVN_SELCHANGED"},
        {TVN_GETDISPINFO, "TVN_GETDISPINFO"}, {TVN_ITEMEXPANDING, "TVN_ITEMEXPANDING"},
        {TVN_ITEMEXPANDED, "TVN_ITEMEXPANDED"}, {TVN_BEGINDRAG, "TVN_BEGINDRAG"},
        {TVN_BEGINRDRAG, "TVN_BEGINRDRAG"}, {TVN_DELETEITEM, "TVN_DELETEITEM"},
        {TVN_BEGINLABELEDIT, "TVN_BEGINLABELEDIT"}, {TVN_ENDLABELEDIT, "TVN_ENDLABELEDIT"},
        {TVN_KEYDOWN, "TVN_KEYDOWN"}, {HDN_ITEMCHANGING, "HDN_ITEMCHANGING"},
        {HDN_ITEMCHANGED, "HDN_ITEMCHANGED"}, {HDN_ITEMCLICK, "HDN_ITEMCLICK"},
        {HDN_DIVIDERDBLCLICK, "HDN_DIVIDERDBLCLICK"}, {HDN_BEGINTRACK, "HDN_BEGINTRACK"},
        {HDN_ENDTRACK, "HDN_ENDTRACK"}, {HDN_TRACK, "HDN_TRACK"}, {HDN_BEGINDRAG, "HDN_BEGINDRAG"},
        {HDN_ENDDRAG, "HDN_ENDDRAG"},
    };
    for (const Name& n : names)
        if (n.code == code) return n.name;
    // A code that is not in the table is logged as hexadecimal, so an unexpected notification
    // still shows up in a test's comparison.
    return StrFormat("0x%X", code);
}

// The item a notification is about, where it names one.
std::string Detail(const NMHDR* header) {
    const UINT code = header->code;
    if (code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED || code == LVN_INSERTITEM ||
        code == LVN_DELETEITEM || code == LVN_BEGINDRAG)
        return StrFormat(" %d", reinterpret_cast<const NMLISTVIEW*>(header)->iItem);
    // The codes count down from HDN_ITEMCHANGING to HDN_TRACK, so the first one is the upper
    // bound. The drag codes are handled apart because they can carry a position too.
    if (code <= HDN_ITEMCHANGING && code >= HDN_TRACK)
        return StrFormat(" %d", reinterpret_cast<const NMHEADER*>(header)->iItem);
    if (code == HDN_BEGINDRAG || code == HDN_ENDDRAG) {
        // The item and, when the header offers one, the position it would take.
        const auto* nm = reinterpret_cast<const NMHEADER*>(header);
        // `iOrder` holds a position only when HDI_ORDER is in the mask. Item 2 offered the first
        // place reads " 2 to 0", and without an order just " 2".
        return nm->pitem && (nm->pitem->mask & HDI_ORDER)
                   ? StrFormat(" %d to %d", nm->iItem, nm->pitem->iOrder)
                   : StrFormat(" %d", nm->iItem);
    }
    if (code == LVN_COLUMNCLICK)
        return StrFormat(" column %d", reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
    if (code == LVN_KEYDOWN)
        return StrFormat(" 0x%X", unsigned(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey));
    if (code == LVN_BEGINLABELEDIT || code == LVN_ENDLABELEDIT) {
        const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
        // A null text is kept apart from an empty one: item 2 gives " 2 (cancelled)" for the
        // former and " 2 " for the latter.
        return StrFormat(" %d ", info->item.iItem) +
               (info->item.pszText ? std::string(info->item.pszText) : std::string("(cancelled)"));
    }
    // Other kinds of control send the NM_ codes as well, so the sender must be known to be a list
    // before the header is read as an NMITEMACTIVATE.
    if (header->hwndFrom && dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(header->hwndFrom)) &&
        (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK))
        return StrFormat(" %d", reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem);
    return {};
}

}  // namespace

LRESULT ViewParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        // The answer runs before the note is made, so notifications it sets off are noted ahead of
        // this one, and Detail reads the structure as the answer left it.
        const bool answered = answer && answer(header, &result);
        if (header->code != NM_CUSTOMDRAW || logCustomDraw)
            notes.push_back(CodeName(header->code) + Detail(header));
        // What the callback put in `result` counts only when it returned true. The base class does
        // not see these notifications.
        return answered ? result : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<std::string> ViewParent::Take() {
    std::vector<std::string> taken;
    // The swap leaves `notes` empty, so the next call returns only what arrived after this one.
    taken.swap(notes);
    return taken;
}

void PressKey(HWND focus, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* widget = ui::WindowWidget(focus);
    if (!widget) return;
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QCoreApplication::sendEvent(widget, &release);
    PumpPending();
}

void TypeText(HWND focus, const QString& text) {
    for (QChar c : text) {
        // Qt numbers the letter keys from Key_A: 'c' is raised to 'C', 2 past 'A', and gives
        // Key_C. Digits and the space have key codes equal to their characters. The text passed
        // along keeps the original case.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        PressKey(focus, key, Qt::NoModifier, QString(c));
    }
}

namespace {
// `button` is the one that caused the event and `held` the ones down once it has happened, which
// is how Qt tells the two apart.
void Mouse(HWND hwnd, QEvent::Type type, int x, int y, Qt::MouseButton button,
           Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = ui::WindowWidget(hwnd);
    if (!widget) return;
    const QPointF at(x, y);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
    PumpPending();
}
}  // namespace

void ClickAt(HWND hwnd, int x, int y, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
    // A pressed button already counts as held in its own press, and no longer in its release.
    Mouse(hwnd, QEvent::MouseButtonPress, x, y, button, button, modifiers);
    Mouse(hwnd, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, modifiers);
}

void DoubleClickAt(HWND hwnd, int x, int y) {
    ClickAt(hwnd, x, y);
    // Qt reports the second press of a double click as MouseButtonDblClick in place of a press, so
    // the control gets press, release, double click, release.
    Mouse(hwnd, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Mouse(hwnd, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

void DragFromTo(HWND hwnd, POINT from, POINT to) {
    Mouse(hwnd, QEvent::MouseButtonPress, from.x, from.y, Qt::LeftButton, Qt::LeftButton, {});
    // The halfway move gives the control a step between press and target: from (10, 10) to (50,
    // 30) it passes (30, 20). Moves name no causing button, only the left one as held.
    Mouse(hwnd, QEvent::MouseMove, (from.x + to.x) / 2, (from.y + to.y) / 2, Qt::NoButton,
          Qt::LeftButton, {});
    Mouse(hwnd, QEvent::MouseMove, to.x, to.y, Qt::NoButton, Qt::LeftButton, {});
    Mouse(hwnd, QEvent::MouseButtonRelease, to.x, to.y, Qt::LeftButton, Qt::NoButton, {});
}

void AddRowRepaints(std::vector<RepaintedPart>& parts, const RECT& row) {
    RECT half = row;
    // A row from 0 to 200 gives a half that ends at 100, with the same top and bottom.
    half.right = (row.left + row.right) / 2;
    parts.push_back({row, FALSE});
    parts.push_back({half, TRUE});
}

int PixelsChangedByRepainting(HWND hwnd, const std::vector<RepaintedPart>& parts) {
    const QImage before = ShownImageAfterPainting(hwnd);
    // Repeated rounds let a small difference add up, such as a blended edge that darkens each time
    // it is drawn over itself.
    for (int n = 0; n < 3; ++n) {
        for (const RepaintedPart& part : parts) {
            ::InvalidateRect(hwnd, &part.rect, part.erase);
            ::UpdateWindow(hwnd);
        }
    }
    const QImage after = ShownImageAfterPainting(hwnd);
    // -1 means the images cannot be compared. Equal sizes also keep the pixel reads below inside
    // both images.
    if (before.isNull() || after.size() != before.size()) return -1;
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) differing += before.pixel(x, y) != after.pixel(x, y);
    return differing;
}

}  // namespace kovanta::test
