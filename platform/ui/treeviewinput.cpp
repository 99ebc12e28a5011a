// The tree view's keyboard and mouse: moving the selection over the shown rows, opening and
// closing nodes, type-ahead, clicks and drags with their notifications, and label editing.
#include <QtCore/QString>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/gdi/syscolor.h"
#include "platform/ui/labeledit.h"
#include "platform/ui/treeviewimpl.h"

namespace kovanta::ui::detail {
namespace {

constexpr UINT_PTR kEditTimer = 0x5456;  // a click on the selected label edits it after a pause
constexpr UINT kEditDelayMs = 500;
constexpr DWORD kTypeAheadMs = 1000;
// Opening a whole branch: a few nodes per step, with the messages handled between steps, and
// no deeper than this below the branch's top (a tree may be endless when it is filled as it
// opens).
constexpr UINT_PTR kExpandTimer = 0x5457;
constexpr int kExpandStepNodes = 8;
constexpr int kMaxExpandDepth = 32;

// Milliseconds cut down to 32 bits, so the value wraps after about 49.7 days. Only differences of
// two values make sense, and as unsigned arithmetic they stay right across the wrap.
DWORD NowMs() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

POINT PointOf(LPARAM lParam) {
    // The casts to SHORT keep the sign. With the mouse captured the point may lie left of or above
    // the client area: 0xFFFB must become -5, not 65531.
    return POINT{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
}

// Clamps the row to the shown ones, so callers may pass row - 1 or row + page unchecked: with 5
// rows, -3 gives row 0 and 9 gives row 4. Null only when no rows are shown.
TvNode* RowNode(TreeState* s, int row) {
    UpdateRows(s);
    if (s->rows.empty()) return nullptr;
    return s->rows[std::size_t(std::clamp(row, 0, int(s->rows.size()) - 1))];
}

// Opens the next few nodes of the branch being opened; the rest follow at the next step.
void ContinueExpandAll(HWND hwnd, TreeState* s) {
    // The pending list works as a stack, so the branch opens depth first. It holds handles, not
    // nodes to be used directly, because the parent may delete nodes between steps or while one is
    // being opened; NodeOf drops those that are gone, though they still count towards the step.
    for (int done = 0; done < kExpandStepNodes && !s->expandPending.empty(); ++done) {
        const auto [handle, depth] = s->expandPending.back();
        s->expandPending.pop_back();
        TvNode* node = NodeOf(s, handle);
        if (!node) continue;
        // Opened as if by the user, so the parent is told and may fill the node now. That is why
        // the children are read only after this call, and why the window and the node are checked
        // again first.
        Expand(hwnd, s, node, TVE_EXPAND, true);
        if (!::IsWindow(hwnd)) return;
        // A node at the depth limit is itself opened, but its children are not queued. The
        // branch's top has depth 0.
        if (!NodeOf(s, handle) || depth >= kMaxExpandDepth) continue;
        // Children in their order: the first comes off the back first.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            s->expandPending.emplace_back(HandleOf(*child), depth + 1);
    }
    // Windows delivers WM_TIMER only when no other messages wait, so keys and clicks come in
    // between steps and can stop the opening. The handler kills the timer before each step; it is
    // set anew here while nodes remain.
    if (!s->expandPending.empty()) ::SetTimer(hwnd, kExpandTimer, 0, nullptr);
}

void ExpandAll(HWND hwnd, TreeState* s, TvNode* node) {
    // Replaces whatever an earlier opening left pending. The first step runs at once, the later
    // ones from the timer.
    s->expandPending.assign(1, {HandleOf(node), 0});
    ContinueExpandAll(hwnd, s);
}

// Another key or a click ends the opening of a branch where it is.
void StopExpandAll(HWND hwnd, TreeState* s) {
    // WM_KEYDOWN comes before its WM_CHAR, so a second * first stops the running opening here and
    // then starts its own.
    if (s->expandPending.empty()) return;
    s->expandPending.clear();
    ::KillTimer(hwnd, kExpandTimer);
}

// Type-ahead over the shown rows, as in the list view.
void TypeAhead(HWND hwnd, TreeState* s, UINT ch) {
    UpdateRows(s);
    if (s->rows.empty()) return;
    const DWORD now = NowMs();
    // A pause of more than a second begins a new search; a shorter one adds to the text typed so
    // far.
    if (now - s->typedAt > kTypeAheadMs) s->typed.clear();
    s->typedAt = now;
    QString typed = QString::fromUtf8(s->typed.data(), qsizetype(s->typed.size()));
    typed.append(QChar(char16_t(ch)));
    s->typed = typed.toStdString();
    // One character typed several times, such as "aaa", searches for "a" alone and so steps
    // through the nodes that begin with it. The count is case-sensitive: "aA" is taken as an
    // ordinary prefix.
    const bool repeated = typed.size() > 1 && typed.count(typed.at(0)) == typed.size();
    const QString prefix = repeated ? QString(typed.at(0)) : typed;
    const int count = int(s->rows.size());
    const int current = s->selected && s->selected->row >= 0 ? s->selected->row : -1;
    // A first or repeated character starts below the selection, to move on. A longer prefix starts
    // at the selection itself: if "b" found "Berlin", adding "e" stays there. With no shown
    // selection, current is -1 and both cases start at row 0.
    const int start = (typed.size() == 1 || repeated) ? current + 1 : std::max(current, 0);
    for (int n = 0; n < count; ++n) {
        // Wraps past the last row: with 5 rows and start 5, the first one tried is row 0. Starting
        // below the selection, the selected row is thus tried last.
        TvNode* node = s->rows[std::size_t((start + n) % count)];
        const std::string label = NodeText(hwnd, s, node);
        if (QString::fromUtf8(label.data(), qsizetype(label.size())).startsWith(prefix, Qt::CaseInsensitive)) {
            SelectNode(hwnd, s, node, TVC_BYKEYBOARD);
            return;
        }
    }
}

// The parent hears of the key first and may change the tree or destroy the window, so the rows,
// the selection and the metrics are read only afterwards. Movement keys just choose `to`; the
// selection moves in one place at the end.
void KeyDown(HWND hwnd, TreeState* s, UINT key) {
    NMTVKEYDOWN nm{};
    nm.wVKey = WORD(key);
    NotifyTree(hwnd, TVN_KEYDOWN, &nm.hdr);
    if (!::IsWindow(hwnd)) return;
    UpdateRows(s);
    TvNode* node = s->selected;
    const int row = node && node->row >= 0 ? node->row : -1;
    // One row less than a page, so that a row of the old page stays as context; at least 1, so
    // that the key still moves in a very low window.
    const int page = std::max(1, Metrics(hwnd, s).perPage - 1);
    TvNode* to = nullptr;
    switch (key) {
        case VK_UP:
            to = row < 0 ? RowNode(s, 0) : RowNode(s, row - 1);
            break;
        case VK_DOWN:
            // Without a shown selection row is -1, so this picks the first row.
            to = RowNode(s, row + 1);
            break;
        case VK_PRIOR:
            to = RowNode(s, row - page);
            break;
        case VK_NEXT:
            to = RowNode(s, row + page);
            break;
        case VK_HOME:
            to = RowNode(s, 0);
            break;
        case VK_END:
            to = RowNode(s, int(s->rows.size()) - 1);
            break;
        case VK_RIGHT:
            if (!node) break;
            // The first press opens the node, the next one goes to its first child.
            if (!(node->state & TVIS_EXPANDED)) Expand(hwnd, s, node, TVE_EXPAND, true);
            else if (!node->children.empty()) to = node->children.front();
            break;
        case VK_LEFT:
            if (!node) break;
            // Closes an open node, otherwise goes to the parent. At the top level the parent is
            // null, so nothing moves.
            if (node->state & TVIS_EXPANDED) Expand(hwnd, s, node, TVE_COLLAPSE, true);
            else to = node->parent;
            break;
        case VK_F2:
            if (node) BeginLabelEdit(hwnd, s, node);
            break;
        case VK_RETURN: {
            NMHDR nmhdr{};
            NotifyTree(hwnd, NM_RETURN, &nmhdr);
            break;
        }
        default:
            break;
    }
    // The notifications above may have removed the target or the window. HandleOf only casts the
    // pointer, so the check does not read a node that may be gone.
    if (to && ::IsWindow(hwnd) && NodeOf(s, HandleOf(to))) SelectNode(hwnd, s, to, TVC_BYKEYBOARD);
}

void ButtonDown(HWND hwnd, TreeState* s, POINT p, bool right) {
    // A click that gives the tree the focus only selects: its selected node may have looked
    // unselected until now, so the click starts no label edit.
    const bool hadFocus = ::GetFocus() == hwnd;
    if (!hadFocus) ::SetFocus(hwnd);
    if (!::IsWindow(hwnd)) return;
    if (s->edit) EndLabelEdit(hwnd, s, true);
    ::KillTimer(hwnd, kEditTimer);
    UINT flags = 0;
    TvNode* node = HitTest(hwnd, s, p, &flags);
    // Set before the returns below, so that the release also reports a click on a button, on empty
    // space or with the right mouse button.
    s->clickPending = true;
    if (right) return;  // the parent's NM_RCLICK decides; the selection stays
    if (node && (flags & TVHT_ONITEMBUTTON)) {
        Expand(hwnd, s, node, TVE_TOGGLE, true);
        return;
    }
    const bool onItem = node && ((flags & TVHT_ONITEM) ||
                                 ((TreeStyle(hwnd) & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))));
    if (!onItem) return;
    // Must be worked out before SelectNode, after which the clicked node would usually be the
    // selected one. Only a press on the label of a node that was already selected can lead to a
    // label edit.
    s->pressOnSelected = hadFocus && node == s->selected && (flags & TVHT_ONITEMLABEL);
    SelectNode(hwnd, s, node, TVC_BYMOUSE);
    // The parent may have deleted the node or the window while the selection changed; a stale
    // pointer must not be kept as the pressed node.
    if (!::IsWindow(hwnd) || !NodeOf(s, HandleOf(node))) return;
    s->pressed = node;
    s->pressPoint = p;
    ::SetCapture(hwnd);
}

void MouseMove(HWND hwnd, TreeState* s, POINT p, bool right) {
    if (!s->pressed) return;
    const int grip = ::GetSystemMetrics(SM_CXDRAG);
    // Small movements within the system's drag distance still count as a click: with a distance of
    // 4, moving 4 pixels does nothing and 5 on either axis begins a drag.
    if (std::abs(p.x - s->pressPoint.x) <= grip && std::abs(p.y - s->pressPoint.y) <= grip) return;
    // Taken out before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and that clears the pressed node.
    TvNode* node = std::exchange(s->pressed, nullptr);
    s->pressOnSelected = false;
    // Once it is a drag, the release must not report a click as well. This holds even when the
    // style turns the drag notification off.
    s->clickPending = false;
    ::ReleaseCapture();
    if (TreeStyle(hwnd) & TVS_DISABLEDRAGDROP) return;
    NMTREEVIEW nm{};
    nm.action = TVC_BYMOUSE;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.itemNew.hItem = HandleOf(node);
    nm.itemNew.state = node->state;
    nm.itemNew.lParam = node->param;
    // The place where the button went down, not where the mouse is now, so the parent can tell
    // which part of the node was grabbed.
    nm.ptDrag = s->pressPoint;
    NotifyTree(hwnd, right ? TVN_BEGINRDRAG : TVN_BEGINDRAG, &nm.hdr);
}

// Decides what the press has become. Releasing the capture clears only `pressed`, so
// pressOnSelected and clickPending still hold here. Both are reset, so the release that follows a
// double click neither starts an edit nor reports another click.
void ButtonUp(HWND hwnd, TreeState* s, bool right) {
    s->pressed = nullptr;
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    if (!right && s->pressOnSelected && (TreeStyle(hwnd) & TVS_EDITLABELS))
        ::SetTimer(hwnd, kEditTimer, kEditDelayMs, nullptr);
    s->pressOnSelected = false;
    // Cleared before the parent is told, so a message loop run by its handler cannot report the
    // same click twice.
    if (std::exchange(s->clickPending, false)) {
        NMHDR nm{};
        NotifyTree(hwnd, right ? NM_RCLICK : NM_CLICK, &nm);
    }
}

}  // namespace

HWND BeginLabelEdit(HWND hwnd, TreeState* s, TvNode* node) {
    if (s->edit) EndLabelEdit(hwnd, s, true);
    if (!node || !(TreeStyle(hwnd) & TVS_EDITLABELS)) return nullptr;
    ::KillTimer(hwnd, kEditTimer);
    // The node must be shown before its rectangle is asked for, as NodeRect fails for a hidden
    // one.
    EnsureVisible(hwnd, s, node);
    if (::GetFocus() != hwnd) ::SetFocus(hwnd);
    RECT r;
    if (!NodeRect(hwnd, s, node, true, &r)) return nullptr;
    RECT client;
    ::GetClientRect(hwnd, &client);
    // Room for a longer name, up to the right edge.
    r.right = std::max(r.right + 40, std::min(client.right, r.left + 200));
    // The callback looks the state up by window when the edit ends instead of keeping `s`, and
    // does nothing if the tree has no state by then.
    LabelEdit* edit = LabelEdit::Make(hwnd, r, s->font, NodeText(hwnd, s, node), [hwnd](bool keep) {
        if (TreeState* st = TreeOf(hwnd)) EndLabelEdit(hwnd, st, keep);
    });
    if (!edit) return nullptr;
    const std::string text = edit->GetWindowText();
    // Recorded before the parent is asked, so that an edit ended from within its handler is
    // noticed below by s->edit being null.
    s->edit = edit->m_hWnd;
    s->editNode = node;
    NMTVDISPINFO info{};
    info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    info.item.hItem = HandleOf(node);
    info.item.pszText = const_cast<LPSTR>(text.c_str());
    info.item.lParam = node->param;
    info.item.state = node->state;
    // A nonzero answer refuses the edit. If the handler has already ended it or destroyed the
    // tree, there is nothing left to take down and `edit` must not be touched.
    if (NotifyTree(hwnd, TVN_BEGINLABELEDIT, &info.hdr) || !::IsWindow(hwnd) || !s->edit) {
        if (::IsWindow(hwnd) && s->edit) {
            // Cleared before the window is destroyed, so that an EndLabelEdit caused by the
            // destruction returns at once.
            const HWND gone = std::exchange(s->edit, nullptr);
            s->editNode = nullptr;
            edit->Forget();
            ::DestroyWindow(gone);
        }
        return nullptr;
    }
    InvalidateNode(hwnd, s, node);
    ::ShowWindow(s->edit, SW_SHOW);
    ::SetFocus(s->edit);
    return s->edit;
}

void EndLabelEdit(HWND hwnd, TreeState* s, bool save) {
    // Both are taken out first: the notification, the destruction and the focus change below can
    // lead back here, and the second call then finds no edit and returns.
    const HWND edit = std::exchange(s->edit, nullptr);
    TvNode* node = std::exchange(s->editNode, nullptr);
    if (!edit) return;
    std::string text;
    if (auto* label = dynamic_cast<LabelEdit*>(CWnd::FromHandlePermanent(edit))) {
        label->Forget();
        if (save) text = label->GetWindowText();
    }
    // Noted before the parent is told and the edit destroyed, since either may move the focus. The
    // tree takes it back only if the edit had it, so a click into another window keeps it there.
    const bool focusWasInEdit = ::GetFocus() == edit;
    if (node) {
        NMTVDISPINFO info{};
        info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
        info.item.hItem = HandleOf(node);
        // A null text tells the parent that the edit was cancelled.
        info.item.pszText = save ? text.data() : nullptr;
        info.item.cchTextMax = int(text.size()) + 1;
        info.item.lParam = node->param;
        const LRESULT accepted = NotifyTree(hwnd, TVN_ENDLABELEDIT, &info.hdr);
        // The new text is kept only if the parent accepts it and the node still exists. A node
        // with callback text stores none, as the parent supplies it on request.
        if (::IsWindow(hwnd) && accepted && save && NodeOf(s, HandleOf(node)) && !node->textCallback) {
            node->text = text;
            // The width belonged to the old text; -1 has it measured again.
            node->labelWidth = -1;
        }
    }
    if (::IsWindow(edit)) ::DestroyWindow(edit);
    if (!::IsWindow(hwnd)) return;
    if (focusWasInEdit) ::SetFocus(hwnd);
    if (node && NodeOf(s, HandleOf(node))) InvalidateNode(hwnd, s, node);
}

// True means the message is dealt with and `result` is its answer; false leaves it to the caller.
bool InputMessage(HWND hwnd, TreeState* s, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_GETDLGCODE:
            *result = DLGC_WANTARROWS | DLGC_WANTCHARS;
            return true;
        case WM_KEYDOWN:
            StopExpandAll(hwnd, s);
            KeyDown(hwnd, s, UINT(wParam));
            return true;
        case WM_CHAR:
            // + and - open and close the selected node, * opens its whole branch (from the
            // keypad or the main keys); other characters search.
            if (wParam == '+' || wParam == '-' || wParam == '*') {
                if (TvNode* node = s->selected) {
                    if (wParam == '*') ExpandAll(hwnd, s, node);
                    else Expand(hwnd, s, node, wParam == '+' ? TVE_EXPAND : TVE_COLLAPSE, true);
                }
            } else if (wParam >= 0x20 && wParam != 0x7F && ::GetKeyState(VK_CONTROL) >= 0) {
                // GetKeyState is negative while the key is down, so characters typed with Ctrl do
                // not search, nor do control characters.
                TypeAhead(hwnd, s, UINT(wParam));
            }
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            s->hasFocus = message == WM_SETFOCUS;
            if (s->selected) InvalidateNode(hwnd, s, s->selected);
            NMHDR nm{};
            NotifyTree(hwnd, s->hasFocus ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
            return true;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            StopExpandAll(hwnd, s);
            ButtonDown(hwnd, s, PointOf(lParam), message == WM_RBUTTONDOWN);
            return true;
        case WM_MOUSEMOVE:
            MouseMove(hwnd, s, PointOf(lParam), (wParam & MK_RBUTTON) != 0);
            return true;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            ButtonUp(hwnd, s, message == WM_RBUTTONUP);
            return true;
        case WM_LBUTTONDBLCLK: {
            ::KillTimer(hwnd, kEditTimer);
            UINT flags = 0;
            // The hit is tested before the parent is told, so it reflects the tree the user
            // clicked on; afterwards the node is looked up again, as the handler may have deleted
            // it.
            TvNode* node = HitTest(hwnd, s, PointOf(lParam), &flags);
            NMHDR nm{};
            // A parent that handles the double click keeps the node as it is.
            if (NotifyTree(hwnd, NM_DBLCLK, &nm) || !::IsWindow(hwnd)) return true;
            if (node && NodeOf(s, HandleOf(node)) && (flags & TVHT_ONITEM))
                Expand(hwnd, s, node, TVE_TOGGLE, true);
            return true;
        }
        case WM_CAPTURECHANGED:
            s->pressed = nullptr;
            return true;
        case WM_TIMER:
            if (wParam == kExpandTimer) {
                ::KillTimer(hwnd, kExpandTimer);
                // The timer would repeat, so it is killed first; this call sets it again if nodes
                // remain.
                ContinueExpandAll(hwnd, s);
                return true;
            }
            if (wParam != kEditTimer) return false;
            ::KillTimer(hwnd, kEditTimer);
            // Selection and focus may have changed during the pause: the edit opens on the node
            // selected now, and not at all if the focus has gone elsewhere.
            if (s->selected && ::GetFocus() == hwnd) BeginLabelEdit(hwnd, s, s->selected);
            return true;
        case WM_MOUSEWHEEL:
            // The edit is a window placed over the label, so it is ended, saving its text, before
            // the rows move beneath it.
            if (s->edit) EndLabelEdit(hwnd, s, true);
            // Three rows a notch, against the sign of the wheel: 120 scrolls by -3, towards the
            // top, and -240 by 6.
            ScrollBy(hwnd, s, -3 * (SHORT(HIWORD(wParam)) / WHEEL_DELTA), 0);
            return true;
        case WM_VSCROLL:
        case WM_HSCROLL: {
            const bool vertical = message == WM_VSCROLL;
            const TreeMetrics m = Metrics(hwnd, s);
            RECT client;
            ::GetClientRect(hwnd, &client);
            // Vertical positions count rows, horizontal ones pixels; sideways, a line is one font
            // height and a page the client width.
            const int line = vertical ? 1 : m.lineHeight;
            const int page = vertical ? std::max(1, m.perPage) : int(client.right);
            const int current = vertical ? s->scrollTop : s->scrollX;
            int target = current;
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    target = current - line;
                    break;
                case SB_LINEDOWN:
                    target = current + line;
                    break;
                case SB_PAGEUP:
                    target = current - page;
                    break;
                case SB_PAGEDOWN:
                    target = current + page;
                    break;
                case SB_THUMBPOSITION:
                case SB_THUMBTRACK:
                    target = int(HIWORD(wParam));
                    break;
                case SB_TOP:
                    target = 0;
                    break;
                case SB_BOTTOM:
                    // Far beyond any real position, so the end need not be worked out here, yet
                    // small enough for the difference below to fit an int.
                    target = 1 << 28;
                    break;
                default:
                    // Codes such as SB_ENDSCROLL move nothing, so they leave an open label edit
                    // alone.
                    return true;
            }
            if (s->edit) EndLabelEdit(hwnd, s, true);
            // ScrollBy takes distances, not positions, so the target is turned into one and the
            // other axis gets 0.
            ScrollBy(hwnd, s, vertical ? target - current : 0, vertical ? 0 : target - current);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kovanta::ui::detail
