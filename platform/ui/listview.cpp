// The list view's items, columns and messages: its window procedure, item states with their
// notifications, callbacks for texts and images, finding and sorting.
#include <QtCore/QString>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/core/utf8.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/edit.h"
#include "platform/ui/listviewimpl.h"

namespace kovanta::ui::detail {

// Takes the system colours once, when the state is made. LVM_SETBKCOLOR, LVM_SETTEXTCOLOR and
// LVM_SETTEXTBKCOLOR later overwrite one field apiece.
ListState::ListState()
    : background(::GetSysColor(COLOR_WINDOW)),
      textColour(::GetSysColor(COLOR_WINDOWTEXT)),
      textBackground(::GetSysColor(COLOR_WINDOW)) {}

// The answer can be null: ListViewProc tests for that and hands the message to DefWindowProc
// instead.
ListState* ListOf(HWND hwnd) {
    return State<ListState>(hwnd);
}

// The style is read from the window on every call and not cached, so a change made with
// SetWindowLongPtr counts from the next call on.
DWORD ListStyle(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

// The view type is a number in the low bits, not a set of flags. LVS_ICON is 0, so the result has
// to be compared with ==; testing it with & would find nothing.
DWORD ListView(HWND hwnd) {
    return ListStyle(hwnd) & LVS_TYPEMASK;
}

bool IsIconView(HWND hwnd) {
    return ListView(hwnd) == LVS_ICON;
}

// Builds the text measure on first use. WM_SETFONT drops it, so the next call measures with the
// new font. lineHeight is renewed in the same step, which means code that reads it after a font
// change must have come through here first. It is at least 1 even for a font that reports no
// height.
const TextMeasure& Measure(ListState* s) {
    if (!s->measure) {
        s->measure = std::make_unique<TextMeasure>(s);
        s->lineHeight = std::max(1, s->measure->Height());
    }
    return *s->measure;
}

// Sends WM_NOTIFY and waits for the parent's answer. `header` is the first member of a larger
// structure such as NMLISTVIEW, which the parent reaches by casting lParam back. The parent's code
// runs inside this call and may insert or delete items or destroy the window, so indexes and item
// references have to be checked or fetched again afterwards. Without a parent the answer is 0,
// which the callers read as "go on".
LRESULT NotifyList(HWND hwnd, UINT code, NMHDR* header) {
    header->hwndFrom = hwnd;
    header->idFrom = UINT_PTR(::GetDlgCtrlID(hwnd));
    header->code = code;
    const HWND parent = ::GetParent(hwnd);
    return parent ? ::SendMessage(parent, WM_NOTIFY, WPARAM(header->idFrom),
                                  reinterpret_cast<LPARAM>(header))
                  : 0;
}

namespace {

// Besides checking arguments from messages, this is repeated after calls that notify the parent,
// because the list may have become shorter meanwhile.
bool Valid(const ListState* s, int index) {
    return index >= 0 && index < int(s->items.size());
}

// Asks the parent for what `mask` names of an item (LVN_GETDISPINFO); with LVIF_DI_SETITEM in
// the answer the item keeps it and is not asked again.
void AskDisplayInfo(HWND hwnd, ListState* s, int index, int subItem, UINT mask, std::string* text,
                    int* image) {
    char buffer[264] = {};
    NMLVDISPINFO info{};
    info.item.mask = mask;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    // The parent is told of 260 bytes although the buffer has 264. The rest stays zero, and
    // strnlen below stops at 260 even if the parent wrote no terminator.
    info.item.cchTextMax = 260;
    info.item.lParam = s->items[std::size_t(index)].param;
    info.item.state = s->items[std::size_t(index)].state;
    NotifyList(hwnd, LVN_GETDISPINFO, &info.hdr);
    // The window is tested before the state is looked at. On this early return the caller's
    // defaults stand: an empty text or image -1.
    if (!::IsWindow(hwnd) || !Valid(s, index)) return;
    // The reference is taken after the notification, since an insertion by the parent could have
    // moved the vector's storage.
    LvItem& item = s->items[std::size_t(index)];
    if (mask & LVIF_TEXT) {
        // The parent may point at its own buffer instead of filling ours.
        const char* answer = info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK
                                 ? info.item.pszText
                                 : "";
        *text = info.item.pszText == buffer ? std::string(buffer, strnlen(buffer, 260))
                                            : std::string(answer);
        // Keeping the answer clears textCallback, so ItemText returns the stored label from then
        // on. This holds for the label alone: subitems have no callback flag.
        if ((info.item.mask & LVIF_DI_SETITEM) && subItem == 0) {
            item.text = *text;
            item.textCallback = false;
        }
    }
    if (mask & LVIF_IMAGE) {
        *image = info.item.iImage;
        if (info.item.mask & LVIF_DI_SETITEM) item.image = info.item.iImage;
    }
}

}  // namespace

// Gives a copy, so the text outlives later changes to the items. A bad index, or a subitem for
// which nothing was stored, gives an empty string. For a callback label the call goes out to the
// parent, with everything that may change there.
std::string ItemText(HWND hwnd, ListState* s, int index, int subItem) {
    if (!Valid(s, index) || subItem < 0) return {};
    const LvItem& item = s->items[std::size_t(index)];
    if (subItem == 0) {
        if (!item.textCallback) return item.text;
        std::string text;
        AskDisplayInfo(hwnd, s, index, 0, LVIF_TEXT, &text, nullptr);
        return text;
    }
    // Subitems count from 1 because 0 is the label, while the vector counts from 0: subitem 3 is
    // subItems[2].
    const std::size_t at = std::size_t(subItem - 1);
    return at < item.subItems.size() ? item.subItems[at] : std::string();
}

// Answers the stored image index, or asks the parent when it is I_IMAGECALLBACK. The result is -1
// for a bad index and when the window or item vanished during the question.
int ItemImage(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index)) return -1;
    if (s->items[std::size_t(index)].image != I_IMAGECALLBACK)
        return s->items[std::size_t(index)].image;
    int image = -1;
    AskDisplayInfo(hwnd, s, index, 0, LVIF_IMAGE, nullptr, &image);
    return image;
}

namespace {

// LVN_ITEMCHANGING or LVN_ITEMCHANGED for a state change; answers the parent's result.
LRESULT TellStateChange(HWND hwnd, ListState* s, UINT code, int index, UINT oldState,
                        UINT newState) {
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uChanged = LVIF_STATE;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.ptAction = POINT{0, 0};
    // Index -1 stands for the whole list and has no value of its own, so lParam is 0 then.
    nm.lParam = Valid(s, index) ? s->items[std::size_t(index)].param : 0;
    return NotifyList(hwnd, code, &nm.hdr);
}

// Sets the state bits without telling anyone; keeps the focus, mark and count in step.
void ApplyState(HWND hwnd, ListState* s, int index, UINT state, UINT mask) {
    // The index must be valid; the callers see to that.
    LvItem& item = s->items[std::size_t(index)];
    const UINT before = item.state;
    // Bits outside the mask survive. With focused (1) and selected (2) both set, state 0 and mask
    // 1 give (3 & ~1) | 0 = 2: the focus goes and the selection stays.
    item.state = (item.state & ~mask) | (state & mask);
    // The count moves only when the selected bit flips, so selecting a selected item again does
    // not count it twice.
    if ((before ^ item.state) & LVIS_SELECTED) s->selected += (item.state & LVIS_SELECTED) ? 1 : -1;
    // An item that loses the focus bit clears s->focus only if it was the one recorded. The bit of
    // a previous holder is not touched here; SetState takes it away beforehand.
    if (item.state & LVIS_FOCUSED) s->focus = index;
    else if (s->focus == index) s->focus = -1;
    if (before != item.state) InvalidateItem(hwnd, s, index);
}

}  // namespace

// Changes states with the parent's consent: LVN_ITEMCHANGING first, then the change, then
// LVN_ITEMCHANGED. False means a bad index or a refusal. A call that would change nothing on a
// single item answers true and sends nothing.
bool SetState(HWND hwnd, ListState* s, int index, UINT state, UINT mask) {
    if (index == -1) {
        // Every item at once: one notification pair for the whole list, as for "select none".
        if (TellStateChange(hwnd, s, LVN_ITEMCHANGING, -1, 0, state & mask)) return false;
        // Selecting everything makes no sense in a single-selection list, so the selected bit
        // leaves the mask and the items keep theirs. Clearing the selection still passes.
        if ((mask & LVIS_SELECTED) && (ListStyle(hwnd) & LVS_SINGLESEL) && (state & LVIS_SELECTED))
            mask &= ~LVIS_SELECTED;
        // In the same way the focus can be taken from the whole list but not given to the whole
        // list.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) mask &= ~LVIS_FOCUSED;
        for (int i = 0; i < int(s->items.size()); ++i) ApplyState(hwnd, s, i, state, mask);
        TellStateChange(hwnd, s, LVN_ITEMCHANGED, -1, 0, state & mask);
        return true;
    }
    if (!Valid(s, index)) return false;
    const UINT before = s->items[std::size_t(index)].state;
    const UINT after = (before & ~mask) | (state & mask);
    if (after == before) return true;
    // One item holds the focus, and a single-selection list one selected item.
    if ((after & LVIS_FOCUSED) && !(before & LVIS_FOCUSED) && s->focus >= 0 && s->focus != index)
        SetState(hwnd, s, s->focus, 0, LVIS_FOCUSED);
    if ((after & LVIS_SELECTED) && !(before & LVIS_SELECTED) &&
        (ListStyle(hwnd) & LVS_SINGLESEL)) {
        // The item itself is not selected yet, so the count reaches 0 once the others are cleared
        // and the loop ends early. Size and states are read anew on each turn because the nested
        // calls notify the parent.
        for (int i = 0; s->selected > 0 && i < int(s->items.size()); ++i)
            if (i != index && (s->items[std::size_t(i)].state & LVIS_SELECTED))
                SetState(hwnd, s, i, 0, LVIS_SELECTED);
    }
    // The nested notifications may have removed items, so the index is checked again before the
    // parent is asked about this one.
    if (!Valid(s, index)) return false;
    // A nonzero answer is a refusal: the item keeps its state and LVN_ITEMCHANGED is not sent.
    if (TellStateChange(hwnd, s, LVN_ITEMCHANGING, index, before, after)) return false;
    if (!Valid(s, index)) return false;
    // `after` already holds the bits to be kept, so the full mask writes it as the complete state.
    ApplyState(hwnd, s, index, after, ~0u);
    TellStateChange(hwnd, s, LVN_ITEMCHANGED, index, before, after);
    return true;
}

// Selects the items from one bound to the other, both included and given in either order: 5 and 2
// cover 2 to 5. With `keep` the selection outside the range stays; without it those items are
// deselected. Items already in the wanted state are skipped, so the parent hears of real changes
// only.
void SelectRange(HWND hwnd, ListState* s, int first, int last, bool keep) {
    if (first > last) std::swap(first, last);
    for (int i = 0; i < int(s->items.size()); ++i) {
        const bool inside = i >= first && i <= last;
        const bool selected = s->items[std::size_t(i)].state & LVIS_SELECTED;
        if (inside && !selected) SetState(hwnd, s, i, LVIS_SELECTED, LVIS_SELECTED);
        else if (!inside && selected && !keep) SetState(hwnd, s, i, 0, LVIS_SELECTED);
    }
}

// Moves the focus and leaves the selection alone. The last argument of EnsureVisible is the
// "partly visible will do" flag of LVM_ENSUREVISIBLE, so false asks for the whole item.
void FocusItem(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index)) return;
    SetState(hwnd, s, index, LVIS_FOCUSED, LVIS_FOCUSED);
    EnsureVisible(hwnd, s, index, false);
}

namespace {

// Ends a label edit that an item change makes meaningless.
void CancelEdit(HWND hwnd, ListState* s) {
    if (s->edit) EndLabelEdit(hwnd, s, false);
}

// After the items moved: the view keeps its place where it can and is drawn anew.
void ItemsChanged(HWND hwnd, ListState* s) {
    // Cleared first, so that a bars message still waiting in the queue finds nothing left to do
    // when it arrives.
    s->barsPending = false;
    UpdateScrollBars(hwnd, s);
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

// The message that brings the bars up to date once after a run of insertions or deletions.
UINT BarsMessage() {
    // A registered message gets a number of its own from the system, which cannot collide with the
    // LVM_ messages or with WM_USER numbers sent to this window. The static keeps it after the
    // first call.
    static const UINT message = ::RegisterWindowMessage("KovantaListBarsChanged");
    return message;
}

// Many items inserted one after the other set the bars once, not each time.
void ItemsChangedSoon(HWND hwnd, ListState* s) {
    ::InvalidateRect(hwnd, nullptr, TRUE);
    // A thousand insertions in a row post one message: the first sets the flag and the others find
    // it set, until ItemsChanged clears it.
    if (!s->barsPending) {
        s->barsPending = true;
        ::PostMessage(hwnd, BarsMessage(), 0, 0);
    }
}

// Answers the index where the item really went, which may differ from iItem, or -1. Items are
// created through their label, so a structure that names a subitem is refused.
int InsertItem(HWND hwnd, ListState* s, const LVITEM* in) {
    if (!in || in->iSubItem != 0) return -1;
    LvItem item;
    // The id stays with the item while its index changes; SortItems uses it to find the marked
    // item again.
    item.id = s->nextId++;
    if (in->mask & LVIF_TEXT) {
        // LPSTR_TEXTCALLBACK is a marker and not a readable pointer, so it has to be recognised
        // before the text is copied.
        if (in->pszText == LPSTR_TEXTCALLBACK) item.textCallback = true;
        else if (in->pszText) item.text = in->pszText;
    }
    if (in->mask & LVIF_IMAGE) item.image = in->iImage;
    if (in->mask & LVIF_PARAM) item.param = in->lParam;
    if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
    const UINT state = (in->mask & LVIF_STATE) ? (in->state & in->stateMask) : 0;
    // Out-of-range places are moved to the nearest end: in a list of three, 9999 becomes 3, which
    // appends, and -5 becomes 0.
    int index = std::clamp(in->iItem, 0, int(s->items.size()));
    const DWORD sorted = ListStyle(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    // A callback label has no text to compare yet, so such an item keeps the place asked for even
    // in a sorted list.
    if (sorted && !item.textCallback) {
        // The place among the sorted labels, after the equal ones.
        const bool up = sorted & LVS_SORTASCENDING;
        // The binary search relies on the items already standing in this order. Ascending, "b"
        // goes into "a", "B", "c" at index 2, since case is ignored and an equal label does not
        // stop the search.
        const auto at = std::upper_bound(
            s->items.begin(), s->items.end(), item.text, [up](const std::string& t, const LvItem& i) {
                const int c = AsciiCompareNoCase(t, i.text);
                return up ? c < 0 : c > 0;
            });
        index = int(at - s->items.begin());
    }
    CancelEdit(hwnd, s);
    s->items.insert(s->items.begin() + index, std::move(item));
    // The focus and the mark belong to items, not to places: with the focus on 3, an insertion at
    // 3 or before makes it 4.
    if (s->focus >= index) ++s->focus;
    if (s->mark >= index) ++s->mark;
    // Initial states go through ApplyState, which keeps the selected count and the focus right but
    // sends no state notifications for a new item.
    if (state) {
        s->items[std::size_t(index)].state = 0;
        ApplyState(hwnd, s, index, state, ~0u);
    }
    // Sent after the item is in the list, so the parent can already read it by its index.
    NMLISTVIEW nm{};
    nm.iItem = index;
    NotifyList(hwnd, LVN_INSERTITEM, &nm.hdr);
    ItemsChangedSoon(hwnd, s);
    return index;
}

bool DeleteItem(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index)) return false;
    CancelEdit(hwnd, s);
    // The parent hears of the deletion while the item still exists, so it can read the item and
    // release what lParam refers to. Because it may also delete items itself or destroy the
    // window, both are tested before the erase.
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = s->items[std::size_t(index)].param;
    NotifyList(hwnd, LVN_DELETEITEM, &nm.hdr);
    if (!::IsWindow(hwnd) || !Valid(s, index)) return false;
    // The item leaves without a state change, so the count is corrected by hand.
    if (s->items[std::size_t(index)].state & LVIS_SELECTED) --s->selected;
    s->items.erase(s->items.begin() + index);
    // If the focused item goes, no neighbour inherits the focus. An item behind the gap moves up:
    // focus 5 becomes 4 when item 2 is deleted. The mark follows the same rule.
    if (s->focus == index) s->focus = -1;
    else if (s->focus > index) --s->focus;
    if (s->mark == index) s->mark = -1;
    else if (s->mark > index) --s->mark;
    ItemsChangedSoon(hwnd, s);
    return true;
}

bool DeleteAllItems(HWND hwnd, ListState* s) {
    CancelEdit(hwnd, s);
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // A parent that answers TRUE does not want LVN_DELETEITEM for each item.
    const bool each = !NotifyList(hwnd, LVN_DELETEALLITEMS, &nm.hdr);
    if (!::IsWindow(hwnd)) return false;
    if (each) {
        // The items stay in place until the last notification is out, so the index the parent gets
        // still leads to the right item.
        for (std::size_t i = 0; i < s->items.size(); ++i) {
            NMLISTVIEW one{};
            one.iItem = int(i);
            one.lParam = s->items[i].param;
            NotifyList(hwnd, LVN_DELETEITEM, &one.hdr);
            if (!::IsWindow(hwnd)) return false;
        }
    }
    s->items.clear();
    s->focus = s->mark = -1;
    s->selected = 0;
    // The view returns to its origin before ItemsChanged sets up the bars. This path calls it
    // directly instead of posting, as there is a single change to account for.
    s->scrollX = s->scrollY = 0;
    s->anyPlaced = false;
    ItemsChanged(hwnd, s);
    return true;
}

// Copies `text` into the caller's buffer of `size` bytes, cut at a character boundary.
int CopyText(const std::string& text, LPSTR buffer, int size) {
    // `size` includes the terminator. "abcé" takes five bytes, so a buffer of 5 has room for four;
    // that would split the last character, so "abc" is copied and 3 returned. Without a buffer or
    // room nothing is written and the answer is 0.
    if (!buffer || size <= 0) return 0;
    const std::string_view cut = Utf8CutBytes(text, std::size_t(size - 1));
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    return int(cut.size());
}

bool GetItem(HWND hwnd, ListState* s, LVITEM* out) {
    if (!out || !Valid(s, out->iItem)) return false;
    const LvItem& item = s->items[std::size_t(out->iItem)];
    if (out->mask & LVIF_TEXT) CopyText(ItemText(hwnd, s, out->iItem, out->iSubItem), out->pszText, out->cchTextMax);
    // Fetching the text may have asked the parent, which can delete items, so the index is checked
    // again before the other fields are read.
    if (!Valid(s, out->iItem)) return false;
    // The image is reported as stored: I_IMAGECALLBACK comes back as it is and the parent is not
    // asked.
    if (out->mask & LVIF_IMAGE) out->iImage = item.image;
    if (out->mask & LVIF_PARAM) out->lParam = item.param;
    if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
    if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
    return true;
}

// Stores a text without notifying the parent. A null text empties the label or subitem, and
// LPSTR_TEXTCALLBACK turns the label into one that ItemText asks for.
bool SetItemText(HWND hwnd, ListState* s, int index, int subItem, LPCSTR text) {
    if (!Valid(s, index) || subItem < 0) return false;
    LvItem& item = s->items[std::size_t(index)];
    if (subItem == 0) {
        item.textCallback = text == LPSTR_TEXTCALLBACK;
        item.text = item.textCallback || !text ? std::string() : std::string(text);
    } else {
        // Bounds how far a stray index can stretch the vector. With four columns, subitems up to
        // 67 are taken; without columns the count is taken as 1 and the limit is 64.
        if (subItem > int(std::max<std::size_t>(s->columns.size(), 1)) + 63) return false;
        // Subitems may be set in any order: setting 3 first makes three entries, of which the
        // first two stay empty.
        if (item.subItems.size() < std::size_t(subItem)) item.subItems.resize(std::size_t(subItem));
        item.subItems[std::size_t(subItem - 1)] = text && text != LPSTR_TEXTCALLBACK ? text : "";
    }
    InvalidateItem(hwnd, s, index);
    return true;
}

bool SetItem(HWND hwnd, ListState* s, const LVITEM* in) {
    if (!in || !Valid(s, in->iItem)) return false;
    if (in->mask & LVIF_TEXT) SetItemText(hwnd, s, in->iItem, in->iSubItem, in->pszText);
    // For a subitem the text is the one field applied; image, value, indent and state belong to
    // the item as a whole.
    if (in->iSubItem != 0) return true;
    LvItem& item = s->items[std::size_t(in->iItem)];
    if (in->mask & LVIF_IMAGE) item.image = in->iImage;
    if (in->mask & LVIF_PARAM) item.param = in->lParam;
    if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
    InvalidateItem(hwnd, s, in->iItem);
    // The state comes last because SetState notifies the parent, after which `item` may no longer
    // be valid. If the parent refuses, the result is false although the other fields have been
    // stored.
    if (in->mask & LVIF_STATE) return SetState(hwnd, s, in->iItem, in->state, in->stateMask);
    return true;
}

// Case-insensitive equality or prefix of labels, beyond ASCII too.
bool LabelMatches(const std::string& label, std::string_view wanted, bool partial) {
    // The comparison runs on QString because ignoring case beyond ASCII needs whole characters,
    // not UTF-8 bytes.
    const QString a = QString::fromUtf8(label.data(), qsizetype(label.size()));
    const QString b = QString::fromUtf8(wanted.data(), qsizetype(wanted.size()));
    if (partial) return a.startsWith(b, Qt::CaseInsensitive);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// LVM_FINDITEM: the first item after `start` (from the first for -1) that matches; with
// LVFI_WRAP the search goes on from the top to `start`.
int FindItem(HWND hwnd, ListState* s, int start, const LVFINDINFO* info) {
    if (!info) return -1;
    const int count = int(s->items.size());
    const bool wrap = info->flags & LVFI_WRAP;
    const int first = start < 0 ? 0 : start + 1;
    // With wrapping every item gets one turn, `start` last: five items and start 2 give 3, 4, 0,
    // 1, 2. Without it, 5 - 3 = 2 steps visit 3 and 4. A start at or past the end leaves no steps.
    const int steps = wrap ? count : count - first;
    for (int n = 0; n < steps; ++n) {
        const int i = (first + n) % std::max(count, 1);
        // Reading a callback label asks the parent, so the list may have shrunk since `count` was
        // taken.
        if (!Valid(s, i)) return -1;
        // A search by value comes before one by text: if both are asked for, the text is ignored.
        if (info->flags & LVFI_PARAM) {
            if (s->items[std::size_t(i)].param == info->lParam) return i;
        } else if (info->flags & (LVFI_STRING | LVFI_PARTIAL)) {
            // Labels kept by the parent are asked for one by one here, so a search can send many
            // LVN_GETDISPINFO notifications.
            if (info->psz && LabelMatches(ItemText(hwnd, s, i, 0), info->psz,
                                          (info->flags & LVFI_PARTIAL) != 0))
                return i;
        }
    }
    return -1;
}

// LVM_SORTITEMS: orders the items by the callback on their values. The items stay where they
// are while the callback runs, so that it may read them; equal items keep their order.
bool SortItems(HWND hwnd, ListState* s, PFNLVCOMPARE compare, LPARAM data) {
    if (!compare) return false;
    CancelEdit(hwnd, s);
    // Indexes are sorted instead of items: an order of 2, 0, 1 will put the old item 2 first.
    std::vector<std::size_t> order(s->items.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The values are copied, so the sort does not depend on s->items while the caller's function
    // runs.
    std::vector<LPARAM> params(s->items.size());
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = s->items[i].param;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compare(params[a], params[b], data) < 0;
    });
    // The callback is the caller's code and may have changed the list or closed the window. If the
    // number of items differs, the order no longer fits and is dropped.
    if (!::IsWindow(hwnd) || order.size() != s->items.size()) return false;
    // The mark is an index with no bit in the item, so it is followed by id. The focus can be
    // found again by its state bit.
    const unsigned markId = s->mark >= 0 ? s->items[std::size_t(s->mark)].id : 0;
    std::vector<LvItem> sorted;
    sorted.reserve(order.size());
    // Each index occurs once in `order`, so no item is moved from twice.
    for (std::size_t i : order) sorted.push_back(std::move(s->items[i]));
    s->items = std::move(sorted);
    s->focus = s->mark = -1;
    for (int i = 0; i < int(s->items.size()); ++i) {
        if (s->items[std::size_t(i)].state & LVIS_FOCUSED) s->focus = i;
        if (markId && s->items[std::size_t(i)].id == markId) s->mark = i;
        // Positions set by hand are given up, so that they do not override the new order.
        s->items[std::size_t(i)].placed = false;
    }
    s->anyPlaced = false;
    ItemsChanged(hwnd, s);
    return true;
}

int GetNextItem(HWND hwnd, ListState* s, int start, UINT flags) {
    // Without any of these bits in the flags every item matches, and the call simply steps through
    // the list.
    const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    auto matches = [&](int i) {
        const UINT st = s->items[std::size_t(i)].state;
        return ((want & LVNI_FOCUSED) == 0 || (st & LVIS_FOCUSED)) &&
               ((want & LVNI_SELECTED) == 0 || (st & LVIS_SELECTED)) &&
               ((want & LVNI_CUT) == 0 || (st & LVIS_CUT)) &&
               ((want & LVNI_DROPHILITED) == 0 || (st & LVIS_DROPHILITED));
    };
    const int count = int(s->items.size());
    // The focus is known without a search, but it counts only behind `start`: with the focus on 3,
    // start -1 gives 3 and start 3 gives -1.
    if (want == LVNI_FOCUSED) return s->focus > start ? s->focus : -1;
    const UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
    // An invalid start such as -1 has no neighbours, so the direction is ignored and the search
    // runs in index order.
    if (direction && Valid(s, start)) {
        // By geometry: the next item in that direction, rows of cells in the icon view.
        const ListMetrics m = Metrics(hwnd, s);
        // One step up or down is a whole row of cells: with four columns, below item 5 come 9 and
        // then 13. In the other views it is the next index.
        const int across = IsIconView(hwnd) ? m.columns : 1;
        int step = 0;
        if (direction & LVNI_ABOVE) step = -across;
        else if (direction & LVNI_BELOW) step = across;
        else if (direction & LVNI_TOLEFT) step = IsIconView(hwnd) ? -1 : 0;
        else step = IsIconView(hwnd) ? 1 : 0;
        // Outside the icon view there is nothing to the left or right. A step of 0 would also keep
        // the loop below on the same item for ever.
        if (!step) return -1;
        for (int i = start + step; i >= 0 && i < count; i += step)
            if (matches(i)) return i;
        return -1;
    }
    for (int i = std::max(start + 1, 0); i < count; ++i)
        if (matches(i)) return i;
    return -1;
}

// True means the message was one of these and *result holds the answer; on false *result is
// untouched and ListViewProc goes on. The column list, the display order and the header control
// have to change together, so the cases update them one after the other before the view is laid
// out again.
bool ColumnMessage(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT* result) {
    const int index = int(wParam);
    const bool valid = index >= 0 && index < int(s->columns.size());
    switch (message) {
        case LVM_INSERTCOLUMN: {
            const auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!in || index < 0) {
                *result = -1;
                return true;
            }
            LvColumn c;
            if (in->mask & LVCF_TEXT && in->pszText) c.text = in->pszText;
            if (in->mask & LVCF_FMT) c.format = in->fmt & LVCFMT_JUSTIFYMASK;
            if (in->mask & LVCF_WIDTH) c.width = std::max(0, in->cx);
            c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : index;
            // An index past the end appends: 9 with two columns becomes 2.
            const int at = std::min(index, int(s->columns.size()));
            // The first column is always left-aligned.
            if (at == 0) c.format = LVCFMT_LEFT;
            // Stored before the header is told, because HeaderInsertColumn gets just the index and
            // finds the column through the state.
            s->columns.insert(s->columns.begin() + at, std::move(c));
            // Without a position of its own the new column shows at its index.
            s->order.Insert(at, (in->mask & LVCF_ORDER) ? in->iOrder : at);
            HeaderInsertColumn(hwnd, s, at);
            ItemsChanged(hwnd, s);
            *result = at;
            return true;
        }
        case LVM_DELETECOLUMN:
            if (valid) {
                // The items keep their subitem texts, since a column refers to them by its subItem
                // number.
                s->columns.erase(s->columns.begin() + index);
                s->order.Erase(index);
                HeaderDeleteColumn(hwnd, s, index);
                ItemsChanged(hwnd, s);
            }
            *result = valid;
            return true;
        case LVM_GETCOLUMN: {
            auto* out = reinterpret_cast<LVCOLUMN*>(lParam);
            if (!valid || !out) {
                *result = FALSE;
                return true;
            }
            const LvColumn& c = s->columns[std::size_t(index)];
            if (out->mask & LVCF_TEXT) CopyText(c.text, out->pszText, out->cchTextMax);
            if (out->mask & LVCF_FMT) out->fmt = c.format;
            if (out->mask & LVCF_WIDTH) out->cx = c.width;
            if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
            if (out->mask & LVCF_ORDER) out->iOrder = s->order.PositionOf(index);
            *result = TRUE;
            return true;
        }
        case LVM_SETCOLUMN: {
            const auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
            // The new position is tested before anything is written, so a refused call leaves the
            // column as it was.
            if (!valid || !in ||
                ((in->mask & LVCF_ORDER) && (in->iOrder < 0 || in->iOrder >= s->order.size()))) {
                *result = FALSE;
                return true;
            }
            LvColumn& c = s->columns[std::size_t(index)];
            if (in->mask & LVCF_ORDER) s->order.Move(index, in->iOrder);
            if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
            // The format of column 0 is ignored here, which keeps it left-aligned as on insertion.
            if ((in->mask & LVCF_FMT) && index > 0) c.format = in->fmt & LVCFMT_JUSTIFYMASK;
            if (in->mask & LVCF_WIDTH) c.width = std::max(0, in->cx);
            if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
            HeaderSetColumn(hwnd, s, index);
            ItemsChanged(hwnd, s);
            *result = TRUE;
            return true;
        }
        // For the two order messages wParam is the number of entries in the array, so `index`
        // serves as a count here.
        case LVM_GETCOLUMNORDERARRAY:
            *result = s->order.Get(reinterpret_cast<int*>(lParam), index);
            return true;
        case LVM_SETCOLUMNORDERARRAY:
            *result = s->order.Set(reinterpret_cast<const int*>(lParam), index);
            if (*result) {
                HeaderSetOrder(hwnd, s);
                ItemsChanged(hwnd, s);
            }
            return true;
        case LVM_GETCOLUMNWIDTH:
            *result = valid ? s->columns[std::size_t(index)].width : 0;
            return true;
        case LVM_SETCOLUMNWIDTH: {
            // The width is the signed low word. LVSCW_AUTOSIZE arrives as 0xFFFF and must become
            // -1 again, not 65535. Other negative widths, apart from LVSCW_AUTOSIZE_USEHEADER, end
            // up as 0.
            const int width = SHORT(LOWORD(lParam));
            if (!valid) {
                *result = FALSE;
                return true;
            }
            s->columns[std::size_t(index)].width =
                width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER
                    ? ColumnAutoWidth(hwnd, s, index, width == LVSCW_AUTOSIZE_USEHEADER)
                    : std::max(0, width);
            HeaderSetColumn(hwnd, s, index);
            ItemsChanged(hwnd, s);
            *result = TRUE;
            return true;
        }
        default:
            return false;
    }
}

// Returns the slot itself, so LVM_SETIMAGELIST can write through it. Any value other than small or
// state means the normal images.
HIMAGELIST& ImageListSlot(ListState* s, int which) {
    if (which == LVSIL_SMALL) return s->smallImages;
    if (which == LVSIL_STATE) return s->stateImages;
    return s->normalImages;
}

}  // namespace

// A message passes several stages, and the first that claims it ends the way. The first switch
// does what has to happen ahead of the shared handling; its cases that break go on to
// CommonMessage. Then come the column messages, input, the deferred bars message and the list's
// own messages, with DefWindowProc for the rest.
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState* s = ListOf(hwnd);
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    switch (message) {
        case WM_CREATE:
            EnsureHeader(hwnd, s);
            break;
        case WM_ERASEBKGND:
            EraseBackground(hwnd, s, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_SETFONT:
            s->measure.reset();
            HeaderSetFont(hwnd, s, wParam);
            break;
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMHEADER*>(lParam);
            // The sender is tested for null as well, because without a header s->header could be
            // null too and the two would compare equal.
            if (nm && nm->hdr.hwndFrom && nm->hdr.hwndFrom == s->header)
                return HeaderNotification(hwnd, s, nm);
            return 0;
        }
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(EnsureHeader(hwnd, s));
        case WM_DESTROY:
            // The edit is still there to be told apart from the parent's answer.
            if (s->edit) EndLabelEdit(hwnd, s, false);
            break;
        case WM_NCDESTROY:
            // Unless the style says they are shared, the list owns its image lists and frees them
            // with the window.
            if (!(ListStyle(hwnd) & LVS_SHAREIMAGELISTS)) {
                for (HIMAGELIST list : {s->normalImages, s->smallImages, s->stateImages})
                    if (list) ImageList_Destroy(list);
            }
            break;
        default:
            break;
    }
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) {
        // The layout waits until CommonMessage has dealt with the font; the measure dropped above
        // is then rebuilt from it.
        if (message == WM_SETFONT) ItemsChanged(hwnd, s);
        return result;
    }
    if (ColumnMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    if (InputMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    // The number is known only at run time, so it cannot be a case label.
    if (message == BarsMessage()) {
        if (s->barsPending) ItemsChanged(hwnd, s);
        return 0;
    }
    switch (message) {
        case WM_PAINT:
            // UpdateWindow can bring a paint ahead of the posted bars message, so pending changes
            // are settled before drawing.
            if (s->barsPending) ItemsChanged(hwnd, s);
            Paint(hwnd, s);
            return 0;
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED:
            ::DefWindowProc(hwnd, message, wParam, lParam);
            ItemsChanged(hwnd, s);
            return 0;
        case LVM_GETBKCOLOR:
            return LRESULT(s->background);
        case LVM_SETBKCOLOR:
            s->background = COLORREF(lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return LRESULT(s->textColour);
        case LVM_SETTEXTCOLOR:
            s->textColour = COLORREF(lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return LRESULT(s->textBackground);
        case LVM_SETTEXTBKCOLOR:
            s->textBackground = COLORREF(lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(ImageListSlot(s, int(wParam)));
        case LVM_SETIMAGELIST: {
            HIMAGELIST& slot = ImageListSlot(s, int(wParam));
            // The old list is neither destroyed nor kept: it goes back to the caller, who has to
            // look after it.
            HIMAGELIST previous = slot;
            slot = reinterpret_cast<HIMAGELIST>(lParam);
            ItemsChanged(hwnd, s);
            return reinterpret_cast<LRESULT>(previous);
        }
        case LVM_GETITEMCOUNT:
            return LRESULT(s->items.size());
        case LVM_GETITEM:
            return GetItem(hwnd, s, reinterpret_cast<LVITEM*>(lParam));
        case LVM_SETITEM:
            return SetItem(hwnd, s, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_INSERTITEM:
            return InsertItem(hwnd, s, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM:
            return DeleteItem(hwnd, s, int(wParam));
        case LVM_DELETEALLITEMS:
            return DeleteAllItems(hwnd, s);
        case LVM_GETNEXTITEM:
            return GetNextItem(hwnd, s, int(wParam), LOWORD(lParam));
        case LVM_FINDITEM:
            return FindItem(hwnd, s, int(wParam), reinterpret_cast<const LVFINDINFO*>(lParam));
        case LVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            // On entry rect->left holds the code for the part wanted. It is passed by value, so
            // ItemRect can write into the same rectangle.
            return rect && ItemRect(hwnd, s, int(wParam), rect->left, rect);
        }
        case LVM_SETITEMPOSITION: {
            const int index = int(wParam);
            if (!Valid(s, index) || !IsIconView(hwnd)) return FALSE;
            LvItem& item = s->items[std::size_t(index)];
            // Both halves are signed, so a place left of the origin works: 0xFFF6 is -10.
            item.position = POINT{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
            // Under LVS_AUTOARRANGE the item does not count as placed by hand. anyPlaced stays set
            // until a sort, an arrange or the deletion of all items resets it.
            item.placed = !(ListStyle(hwnd) & LVS_AUTOARRANGE);
            s->anyPlaced = s->anyPlaced || item.placed;
            ItemsChanged(hwnd, s);
            return TRUE;
        }
        case LVM_GETITEMPOSITION: {
            auto* p = reinterpret_cast<POINT*>(lParam);
            if (!p || !Valid(s, int(wParam))) return FALSE;
            *p = ItemPosition(hwnd, s, int(wParam));
            return TRUE;
        }
        case LVM_GETSTRINGWIDTH: {
            const char* text = reinterpret_cast<const char*>(lParam);
            return text ? Measure(s).Width(text) : 0;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            info->iItem = HitTest(hwnd, s, info->pt, &info->flags, &info->iSubItem);
            return info->iItem;
        }
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            info->iItem = HitTest(hwnd, s, info->pt, &info->flags, &info->iSubItem);
            return info->iItem;
        }
        case LVM_ENSUREVISIBLE:
            if (!Valid(s, int(wParam))) return FALSE;
            EnsureVisible(hwnd, s, int(wParam), lParam != 0);
            return TRUE;
        case LVM_SCROLL:
            // Done first, because the scroll moves the item that the edit belongs to.
            CancelEdit(hwnd, s);
            ScrollBy(hwnd, s, int(wParam), int(lParam));
            return TRUE;
        case LVM_REDRAWITEMS: {
            const int first = std::max(0, int(wParam));
            // Clamped to the items there are; in an empty list the end is -1 and the loop does not
            // run.
            const int last = std::min(int(lParam), int(s->items.size()) - 1);
            for (int i = first; i <= last; ++i) InvalidateItem(hwnd, s, i);
            return TRUE;
        }
        case LVM_UPDATE:
            if (!Valid(s, int(wParam))) return FALSE;
            InvalidateItem(hwnd, s, int(wParam));
            return TRUE;
        case LVM_ARRANGE:
            for (LvItem& item : s->items) item.placed = false;
            s->anyPlaced = false;
            ItemsChanged(hwnd, s);
            return TRUE;
        case LVM_EDITLABEL:
            return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, s, int(wParam)));
        case LVM_GETEDITCONTROL:
            return reinterpret_cast<LRESULT>(s->edit);
        case LVM_GETVIEWRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return FALSE;
            *rect = ViewRect(hwnd, s);
            return TRUE;
        }
        case LVM_GETTOPINDEX: {
            if (s->items.empty()) return 0;
            // Outside the icon view scrollY counts items, so it is the answer itself. In the icon
            // view it is divided by the cell height: 160 with a spacing of 75 is row 2, and with
            // four columns that gives item 8.
            if (!IsIconView(hwnd)) return s->scrollY;
            const ListMetrics m = Metrics(hwnd, s);
            // The first item of the first row in view.
            const int row = std::max(0, s->scrollY / std::max(1, m.spacingY));
            return std::min(int(s->items.size()) - 1, row * m.columns);
        }
        case LVM_GETCOUNTPERPAGE: {
            const ListMetrics m = Metrics(hwnd, s);
            return IsIconView(hwnd) ? LRESULT(s->items.size()) : m.perPage;
        }
        case LVM_GETORIGIN: {
            auto* p = reinterpret_cast<POINT*>(lParam);
            if (!p) return FALSE;
            *p = IsIconView(hwnd) ? POINT{s->scrollX, s->scrollY} : POINT{0, 0};
            return TRUE;
        }
        case LVM_SETITEMSTATE: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            // An index of -1 reaches SetState as it is and means the whole list.
            return in && SetState(hwnd, s, int(wParam), in->state, in->stateMask);
        }
        case LVM_GETITEMSTATE:
            return Valid(s, int(wParam)) ? LRESULT(s->items[wParam].state & UINT(lParam)) : 0;
        case LVM_GETITEMTEXT: {
            auto* out = reinterpret_cast<LVITEM*>(lParam);
            if (!out) return 0;
            return CopyText(ItemText(hwnd, s, int(wParam), out->iSubItem), out->pszText,
                            out->cchTextMax);
        }
        case LVM_SETITEMTEXT: {
            const auto* in = reinterpret_cast<const LVITEM*>(lParam);
            return in && SetItemText(hwnd, s, int(wParam), in->iSubItem, in->pszText);
        }
        case LVM_SORTITEMS:
            // The callback travels in lParam and the caller's own value for it in wParam.
            return SortItems(hwnd, s, reinterpret_cast<PFNLVCOMPARE>(lParam), LPARAM(wParam));
        case LVM_GETSELECTEDCOUNT:
            return s->selected;
        case LVM_GETITEMSPACING: {
            const ListMetrics m = Metrics(hwnd, s);
            // A nonzero wParam asks for the spacing of the small icons. The width is in the low
            // word and the height in the high word.
            return wParam ? MAKELONG(WORD(m.smallCx + 2), WORD(m.rowHeight))
                          : MAKELONG(WORD(m.spacingX), WORD(m.spacingY));
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return s->exStyle;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = s->exStyle;
            // A zero mask replaces the whole style. From 0x20, setting 1 with mask 1 gives 0x21,
            // but with mask 0 it gives 1.
            const DWORD mask = wParam ? DWORD(wParam) : ~0u;
            s->exStyle = (s->exStyle & ~mask) | (DWORD(lParam) & mask);
            // The header is told only when its drag-and-drop bit really changed.
            if ((previous ^ s->exStyle) & LVS_EX_HEADERDRAGDROP) HeaderSetDragDrop(hwnd, s);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        case LVM_GETSELECTIONMARK:
            return s->mark;
        case LVM_SETSELECTIONMARK: {
            const int previous = s->mark;
            // An index outside the list clears the mark, so s->mark is either -1 or an existing
            // item.
            s->mark = Valid(s, int(lParam)) ? int(lParam) : -1;
            return previous;
        }
        case LVM_SETHOVERTIME: {
            const DWORD previous = s->hoverTime;
            s->hoverTime = DWORD(lParam);
            return previous;
        }
        case LVM_GETHOVERTIME:
            return s->hoverTime;
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
