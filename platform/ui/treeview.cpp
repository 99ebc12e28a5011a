// The tree view's nodes and messages: its window procedure, inserting, deleting and sorting
// nodes, expansion with lazy children, the selection and the drop target, and callbacks for
// texts, pictures and children.
#include <QtCore/QString>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/core/utf8.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/treeviewimpl.h"

namespace kovanta::ui::detail {

// Keeps a tree of nodes per window and answers the tree view messages on it. TreeViewProc offers a
// message to the common and input handlers first and then dispatches the rest to the functions
// above it. The node map owns the records, while the child lists, the selection and the drop
// target are plain pointers into it, so a removal has to clear them all. A handle is a node's
// address and is looked up in that map before use. Notifications run the parent's code in the
// middle of an operation, which may delete nodes or the window, so state read before one may be
// stale after it.
TreeState* TreeOf(HWND hwnd) {
    return State<TreeState>(hwnd);
}

DWORD TreeStyle(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
}

const TextMeasure& Measure(TreeState* s) {
    // Measuring waits until it is first needed, and WM_SETFONT drops the measure so that the next
    // call starts over with the new font. lineHeight is set in the same step, so it is current
    // only after a call to this function; the minimum of 1 keeps it from being zero.
    if (!s->measure) {
        s->measure = std::make_unique<TextMeasure>(s);
        s->lineHeight = std::max(1, s->measure->Height());
    }
    return *s->measure;
}

TvNode* NodeOf(const TreeState* s, HTREEITEM item) {
    // The handle serves as a key and is not dereferenced, so null, TVI_ROOT or the handle of a
    // removed node simply finds nothing.
    const auto it = s->nodes.find(reinterpret_cast<const TvNode*>(item));
    return it == s->nodes.end() ? nullptr : it->second.get();
}

LRESULT NotifyTree(HWND hwnd, UINT code, NMHDR* header) {
    header->hwndFrom = hwnd;
    header->idFrom = UINT_PTR(::GetDlgCtrlID(hwnd));
    header->code = code;
    // The header is the first member of the larger structures, which lets the parent cast its
    // address back to the full notification. Without a parent the answer is 0, which callers that
    // ask for permission read as consent.
    const HWND parent = ::GetParent(hwnd);
    return parent ? ::SendMessage(parent, WM_NOTIFY, WPARAM(header->idFrom),
                                  reinterpret_cast<LPARAM>(header))
                  : 0;
}

namespace {

TVITEM Describe(const TvNode* node) {
    TVITEM item{};
    // No node gives an all-zero item, which is how a selection change reports that there was no
    // old node or is no new one.
    if (!node) return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = HandleOf(node);
    item.state = node->state;
    item.stateMask = ~0u;
    item.lParam = node->param;
    return item;
}

// Asks the parent for what `mask` names (TVN_GETDISPINFO); TVIF_DI_SETITEM in the answer makes
// the node keep it.
TVITEM AskDisplayInfo(HWND hwnd, TreeState* s, TvNode* node, UINT mask, char* buffer) {
    NMTVDISPINFO info{};
    info.item = Describe(node);
    info.item.mask = mask | TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    // The pictures start with the stored values, so a parent that leaves them alone returns
    // I_IMAGECALLBACK unchanged. cChildren has no such start and stays 0, so silence there means
    // no children.
    info.item.iImage = node->image;
    info.item.iSelectedImage = node->selectedImage;
    NotifyTree(hwnd, TVN_GETDISPINFO, &info.hdr);
    // The parent may have destroyed the window or deleted the node while answering. The window is
    // tested first because the state belongs to it; the answer is returned even when there is no
    // node left to keep it.
    if (::IsWindow(hwnd) && NodeOf(s, HandleOf(node)) && (info.item.mask & TVIF_DI_SETITEM)) {
        if (mask & TVIF_TEXT) {
            node->text = info.item.pszText ? info.item.pszText : "";
            // With the callback flag off, later calls use the stored text without asking. The
            // width of -1 marks the label as not measured, since the old width belonged to another
            // text.
            node->textCallback = false;
            node->labelWidth = -1;
        }
        // A picture is replaced only while it is still the callback marker, so one that the parent
        // set directly during the notification survives.
        if ((mask & TVIF_IMAGE) && node->image == I_IMAGECALLBACK) node->image = info.item.iImage;
        if ((mask & TVIF_SELECTEDIMAGE) && node->selectedImage == I_IMAGECALLBACK)
            node->selectedImage = info.item.iSelectedImage;
        // The answer is reduced to 0 or 1; storing a -1 as it came would make the node ask again.
        if ((mask & TVIF_CHILDREN) && node->childFlag == I_CHILDRENCALLBACK)
            node->childFlag = info.item.cChildren ? 1 : 0;
    }
    return info.item;
}

}  // namespace

std::string NodeText(HWND hwnd, TreeState* s, TvNode* node) {
    if (!node->textCallback) return node->text;
    char buffer[264] = {};
    const TVITEM item = AskDisplayInfo(hwnd, s, node, TVIF_TEXT, buffer);
    if (!item.pszText) return {};
    // The parent may fill the buffer or point pszText at a string of its own. The buffer is read
    // for at most 260 bytes, so a missing terminator there does no harm; the parent's own string
    // is copied whole, because its storage is not ours to hold on to.
    return item.pszText == buffer ? std::string(buffer, strnlen(buffer, 260)) : std::string(item.pszText);
}

int NodeImage(HWND hwnd, TreeState* s, TvNode* node, bool selected) {
    const int image = selected ? node->selectedImage : node->image;
    // A stored index is returned without a notification. Otherwise only the picture for the
    // requested look is asked for, and the result can still be I_IMAGECALLBACK if the parent gave
    // none.
    if (image != I_IMAGECALLBACK) return image;
    char buffer[4] = {};
    const TVITEM item =
        AskDisplayInfo(hwnd, s, node, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, buffer);
    return selected ? item.iSelectedImage : item.iImage;
}

bool HasChildren(HWND hwnd, TreeState* s, TvNode* node) {
    // Children that exist outweigh the flag, so a node inserted with cChildren 0 still counts as a
    // parent once something is below it. Without children a flag of 1 says yes at once, and only
    // I_CHILDRENCALLBACK costs a notification.
    if (!node->children.empty()) return true;
    if (node->childFlag != I_CHILDRENCALLBACK) return node->childFlag != 0;
    char buffer[4] = {};
    return AskDisplayInfo(hwnd, s, node, TVIF_CHILDREN, buffer).cChildren != 0;
}

namespace {

// The message that brings the rows and bars up to date once after a run of insertions.
UINT RowsMessage() {
    static const UINT message = ::RegisterWindowMessage("KovantaTreeRowsChanged");
    return message;
}

// Many nodes inserted one after the other make the rows and bars anew once, not each time.
void RowsChangedSoon(HWND hwnd, TreeState* s) {
    // The rows are marked stale at once, so code that needs them before the message arrives can
    // rebuild them. The pending flag limits the queue to one message: a thousand insertions in a
    // row post it once.
    s->rowsDirty = true;
    ::InvalidateRect(hwnd, nullptr, TRUE);
    if (!s->rowsPending) {
        s->rowsPending = true;
        ::PostMessage(hwnd, RowsMessage(), 0, 0);
    }
}

// Whether a change to the children of `parent` can change the shown rows.
bool Shown(const TvNode* parent) {
    // The walk starts at the parent itself, because a collapsed parent hides its children too. For
    // the top level the parent is null, the loop does not run and the answer is true.
    for (const TvNode* n = parent; n; n = n->parent)
        if (!(n->state & TVIS_EXPANDED)) return false;
    return true;
}

std::vector<TvNode*>& SiblingsOf(TreeState* s, TvNode* parent) {
    // This is the live list, not a copy, so changes through the reference change the tree.
    return parent ? parent->children : s->top;
}

// Text order for TVI_SORT and TVM_SORTCHILDREN: without regard to case, beyond ASCII too.
int CompareTexts(const std::string& a, const std::string& b) {
    // Texts that differ only in case compare as 0, so "Alpha" and "ALPHA" keep their present order
    // in a stable sort.
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
        .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive);
}

HTREEITEM InsertNode(HWND hwnd, TreeState* s, const TVINSERTSTRUCT* in) {
    if (!in) return nullptr;
    TvNode* parent = nullptr;
    // Null and TVI_ROOT both mean the top level. A parent handle that is not in the tree is
    // refused instead of falling back to the top level.
    if (in->hParent && in->hParent != TVI_ROOT) {
        parent = NodeOf(s, in->hParent);
        if (!parent) return nullptr;
    }
    auto owned = std::make_unique<TvNode>();
    TvNode* node = owned.get();
    const TVITEM& item = in->item;
    if (item.mask & TVIF_TEXT) {
        // LPSTR_TEXTCALLBACK is a marker and not a string, so it has to be recognised before the
        // pointer is read as text.
        if (item.pszText == LPSTR_TEXTCALLBACK) node->textCallback = true;
        else if (item.pszText) node->text = item.pszText;
    }
    if (item.mask & TVIF_IMAGE) node->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) node->childFlag = item.cChildren;
    if (item.mask & TVIF_PARAM) node->param = item.lParam;
    // The selection, the drop target and the expansion are the tree's to set.
    if (item.mask & TVIF_STATE)
        node->state = item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED | TVIS_EXPANDED);
    node->parent = parent;
    node->level = parent ? parent->level + 1 : 0;
    std::vector<TvNode*>& siblings = SiblingsOf(s, parent);
    auto at = siblings.end();
    if (in->hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (in->hInsertAfter == TVI_SORT) {
        const std::string text = NodeText(hwnd, s, node);
        // This relies on the siblings being in text order already. The new node goes after its
        // equals: "b" put into "a", "B", "c" lands at index 2, between "B" and "c".
        at = std::upper_bound(siblings.begin(), siblings.end(), text,
                              [&](const std::string& t, TvNode* n) {
                                  return CompareTexts(t, NodeText(hwnd, s, n)) < 0;
                              });
    } else if (in->hInsertAfter != TVI_LAST && in->hInsertAfter) {
        // After a sibling; anything else appends.
        const auto after = std::find(siblings.begin(), siblings.end(),
                                     reinterpret_cast<TvNode*>(in->hInsertAfter));
        if (after != siblings.end()) at = after + 1;
    }
    // Taken before the insertion, after which the list is no longer empty.
    const bool firstChild = siblings.empty();
    siblings.insert(at, node);
    // Moving the owner into the map does not move the record, so the pointer just put among the
    // siblings stays good. From here on NodeOf finds the node.
    s->nodes.emplace(node, std::move(owned));
    if (Shown(parent)) RowsChangedSoon(hwnd, s);
    else if (parent && firstChild) InvalidateNode(hwnd, s, parent);  // its button may appear
    return HandleOf(node);
}

// Deletes the node and what lies below it, telling the parent TVN_DELETEITEM for each, the
// deepest first.
void DeleteBranch(HWND hwnd, TreeState* s, TvNode* node) {
    while (!node->children.empty()) DeleteBranch(hwnd, s, node->children.back());
    NMTREEVIEW nm{};
    // The parent is told while the node is still in the map, so it can query the handle during the
    // notification. The mask offers only the handle and the data, which is what a parent needs to
    // release what it attached.
    nm.itemOld = Describe(node);
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    NotifyTree(hwnd, TVN_DELETEITEM, &nm.hdr);
    // Branches go from the last child back, so the node is mostly at the end.
    std::vector<TvNode*>& siblings = SiblingsOf(s, node->parent);
    if (!siblings.empty() && siblings.back() == node)
        siblings.pop_back();
    else
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    // These pointers do not own the node, so each one that names it is cleared before the record
    // goes.
    if (s->selected == node) s->selected = nullptr;
    if (s->dropTarget == node) s->dropTarget = nullptr;
    if (s->editNode == node) s->editNode = nullptr;
    if (s->pressed == node) s->pressed = nullptr;
    s->rowsDirty = true;
    // The record itself goes with the others when the tree is done deleting, so that nothing
    // on the way out points at freed memory.
    const auto it = s->nodes.find(node);
    // The record has to be moved out first, because erasing the entry would destroy what it still
    // owns. After the erase NodeOf no longer finds the node, although its memory lasts until
    // FreeDeleted.
    s->deleted.push_back(std::move(it->second));
    s->nodes.erase(it);
}

void FreeDeleted(TreeState* s) {
    // This frees the memory, so it belongs after the outermost DeleteBranch has returned and not
    // inside the recursion.
    s->deleted.clear();
}

bool DeleteNode(HWND hwnd, TreeState* s, HTREEITEM item) {
    // An open label edit is dropped without taking its text, whichever node is being deleted, so
    // the edit box does not outlive its node.
    if (s->edit) EndLabelEdit(hwnd, s, false);
    if (!item || item == TVI_ROOT) {
        while (!s->top.empty()) DeleteBranch(hwnd, s, s->top.back());
        FreeDeleted(s);
        // With no rows left, an old offset would point past the end of whatever is inserted next.
        s->scrollTop = s->scrollX = 0;
        RowsChanged(hwnd, s);
        return true;
    }
    TvNode* node = NodeOf(s, item);
    if (!node) return false;
    TvNode* parent = node->parent;
    // Remembered beforehand because DeleteBranch clears the selection. Together with the test
    // below it tells a selection lost in this branch from a tree that had none; one elsewhere in
    // the tree is left alone.
    const bool hadSelection = s->selected != nullptr;
    DeleteBranch(hwnd, s, node);
    FreeDeleted(s);
    if (!::IsWindow(hwnd)) return true;
    // A parent that lost its last child loses its button and its expansion.
    if (parent && parent->children.empty()) parent->state &= ~TVIS_EXPANDED;
    RowsChanged(hwnd, s);
    // The selection that was in the branch goes to its parent.
    if (hadSelection && !s->selected && parent) SelectNode(hwnd, s, parent, TVC_UNKNOWN);
    return true;
}

bool SortChildren(HWND hwnd, TreeState* s, HTREEITEM item, PFNTVCOMPARE compare, LPARAM data,
                  bool recurse) {
    // Null and TVI_ROOT sort the top level; an unknown handle fails on the next line, since its
    // null node would otherwise be taken for the top level.
    TvNode* parent = (!item || item == TVI_ROOT) ? nullptr : NodeOf(s, item);
    if (item && item != TVI_ROOT && !parent) return false;
    std::vector<TvNode*>& children = SiblingsOf(s, parent);
    // The sort works on a copy because the comparison may run the parent's code, which can look at
    // or change the real list meanwhile.
    std::vector<TvNode*> sorted = children;
    if (compare) {
        std::stable_sort(sorted.begin(), sorted.end(), [&](TvNode* a, TvNode* b) {
            return compare(a->param, b->param, data) < 0;
        });
    } else {
        // The texts are fetched once per node before sorting, since a callback text costs a
        // notification and a sort compares the same node many times. Indices are sorted instead of
        // nodes to keep text and node together: for "b", "A" the order 0, 1 becomes 1, 0, and the
        // nodes are then picked in that order.
        std::vector<std::string> texts;
        for (TvNode* n : sorted) texts.push_back(NodeText(hwnd, s, n));
        std::vector<std::size_t> order(sorted.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return CompareTexts(texts[a], texts[b]) < 0; });
        std::vector<TvNode*> byText;
        for (std::size_t i : order) byText.push_back(sorted[i]);
        sorted.swap(byText);
    }
    // The callback may have changed the tree: only a reordering of the same children is taken.
    if (!::IsWindow(hwnd) || !std::is_permutation(sorted.begin(), sorted.end(), children.begin(), children.end()))
        return false;
    // Only now does the tree change, so a sort that was turned down leaves the old order in place.
    children = std::move(sorted);
    if (recurse)
        for (TvNode* child : std::vector<TvNode*>(children))
            SortChildren(hwnd, s, HandleOf(child), compare, data, true);
    if (Shown(parent)) RowsChanged(hwnd, s);
    return true;
}

bool Within(const TvNode* node, const TvNode* ancestor) {
    // A node counts as being within itself, so callers that mean strictly below test for that
    // separately. A null node is within nothing.
    for (; node; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

}  // namespace

bool Expand(HWND hwnd, TreeState* s, TvNode* node, UINT code, bool byUser) {
    // The action sits in the low two bits, so TVE_COLLAPSE | TVE_COLLAPSERESET, 0x8001, gives
    // TVE_COLLAPSE here; the reset bit is read from the full code further down.
    UINT action = code & TVE_ACTIONMASK;
    const bool expanded = node->state & TVIS_EXPANDED;
    if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == TVE_EXPAND) {
        if (expanded) return false;
        // A message tells the parent only the first time; the user's every time.
        const bool tell = byUser || !(node->state & TVIS_EXPANDEDONCE);
        if (tell) {
            NMTREEVIEW nm{};
            nm.action = TVE_EXPAND;
            nm.itemNew = Describe(node);
            // A nonzero answer forbids the expansion, and nothing has been changed by then.
            if (NotifyTree(hwnd, TVN_ITEMEXPANDING, &nm.hdr)) return false;
            if (!::IsWindow(hwnd) || !NodeOf(s, HandleOf(node))) return false;
        }
        // Checked after the notification, because that is when a parent may insert the children. A
        // node that merely claims to have children is still opened.
        if (node->children.empty() && !HasChildren(hwnd, s, node)) return false;
        node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        // The rows are brought up to date before the parent hears TVN_ITEMEXPANDED, so that its
        // queries see the open node.
        RowsChanged(hwnd, s);
        if (tell) {
            NMTREEVIEW nm{};
            nm.action = TVE_EXPAND;
            nm.itemNew = Describe(node);
            NotifyTree(hwnd, TVN_ITEMEXPANDED, &nm.hdr);
        }
        return true;
    }
    if (action != TVE_COLLAPSE) return false;
    const bool reset = code & TVE_COLLAPSERESET;
    // Collapsing a closed node does nothing, unless a reset is wanted: that still has children to
    // drop.
    if (!expanded && !reset) return false;
    NMTREEVIEW nm{};
    nm.action = code;
    nm.itemNew = Describe(node);
    // A closed node that is only being reset skips the question and the later TVN_ITEMEXPANDED,
    // because its expansion does not change.
    if (expanded && NotifyTree(hwnd, TVN_ITEMEXPANDING, &nm.hdr)) return false;
    if (!::IsWindow(hwnd) || !NodeOf(s, HandleOf(node))) return false;
    // An edit on a node below loses its row and is dropped; one on the collapsing node itself goes
    // on.
    if (s->edit && Within(s->editNode, node) && s->editNode != node) EndLabelEdit(hwnd, s, false);
    // This must be worked out before the reset, which deletes the branch and clears the selection
    // with it.
    const bool selectionHidden = s->selected && s->selected != node && Within(s->selected, node);
    node->state &= ~TVIS_EXPANDED;
    if (reset) {
        // The children go, and the next expansion asks for them again.
        while (!node->children.empty()) DeleteBranch(hwnd, s, node->children.back());
        FreeDeleted(s);
        // Without this bit the next expansion by message notifies the parent again, as the first
        // one did.
        node->state &= ~TVIS_EXPANDEDONCE;
    }
    RowsChanged(hwnd, s);
    if (expanded) {
        // Described afresh so that the parent sees the state without TVIS_EXPANDED.
        nm.itemNew = Describe(node);
        NotifyTree(hwnd, TVN_ITEMEXPANDED, &nm.hdr);
    }
    // A selection that the collapse hid moves up to the collapsed node.
    if (selectionHidden && ::IsWindow(hwnd) && NodeOf(s, HandleOf(node)))
        SelectNode(hwnd, s, node, TVC_UNKNOWN);
    return true;
}

bool SelectNode(HWND hwnd, TreeState* s, TvNode* node, UINT how) {
    // Selecting the selected node again sends no notifications and just brings it into view. Null
    // on both sides does nothing.
    if (node == s->selected) {
        if (node) EnsureVisible(hwnd, s, node);
        return true;
    }
    NMTREEVIEW nm{};
    nm.action = how;
    nm.itemOld = Describe(s->selected);
    nm.itemNew = Describe(node);
    // The parent can refuse with a nonzero answer, and the selection has not been touched yet.
    if (NotifyTree(hwnd, TVN_SELCHANGING, &nm.hdr)) return false;
    if (!::IsWindow(hwnd)) return false;
    if (node && !NodeOf(s, HandleOf(node))) return false;
    // Read again after the notification, since the parent may have deleted the old node or
    // selected another. The bit has to come off the node that carries it now.
    TvNode* old = s->selected && NodeOf(s, HandleOf(s->selected)) ? s->selected : nullptr;
    if (old) {
        old->state &= ~TVIS_SELECTED;
        InvalidateNode(hwnd, s, old);
    }
    s->selected = node;
    if (node) {
        node->state |= TVIS_SELECTED;
        EnsureVisible(hwnd, s, node);
        InvalidateNode(hwnd, s, node);
    }
    // Both items are rebuilt to carry the new states: the old node without TVIS_SELECTED, the new
    // one with it.
    nm.itemOld = Describe(old);
    nm.itemNew = Describe(node);
    NotifyTree(hwnd, TVN_SELCHANGED, &nm.hdr);
    return true;
}

void EnsureVisible(HWND hwnd, TreeState* s, TvNode* node) {
    std::vector<TvNode*> ancestors;
    for (TvNode* p = node->parent; p; p = p->parent) ancestors.push_back(p);
    // The list was gathered from the node upwards and is walked backwards, so the outermost
    // ancestor opens first: for C in B in A it holds B, A and opens A, then B. Ancestors that are
    // open already return at once.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        // Expanding can notify the parent, which may delete nodes further down the list, so each
        // is looked up again before use.
        if (!NodeOf(s, HandleOf(*it))) return;
        Expand(hwnd, s, *it, TVE_EXPAND, false);
    }
    if (NodeOf(s, HandleOf(node))) ScrollToShow(hwnd, s, node);
}

namespace {

bool GetNodeItem(HWND hwnd, TreeState* s, TVITEM* out) {
    TvNode* node = out ? NodeOf(s, out->hItem) : nullptr;
    if (!node) return false;
    if (out->mask & TVIF_TEXT && out->pszText && out->cchTextMax > 0) {
        const std::string text = NodeText(hwnd, s, node);
        // One byte is kept for the terminator: with cchTextMax 10 at most 9 bytes of text are
        // copied.
        const std::string_view cut = Utf8CutBytes(text, std::size_t(out->cchTextMax - 1));
        std::memcpy(out->pszText, cut.data(), cut.size());
        out->pszText[cut.size()] = '\0';
    }
    // Pictures are reported as stored, so a callback node yields I_IMAGECALLBACK and the parent is
    // not asked, unlike in NodeImage. The child count below treats its own marker the same way.
    if (out->mask & TVIF_IMAGE) out->iImage = node->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = node->selectedImage;
    if (out->mask & TVIF_CHILDREN)
        out->cChildren = node->childFlag == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK
                                                               : (HasChildren(hwnd, s, node) ? 1 : 0);
    if (out->mask & TVIF_PARAM) out->lParam = node->param;
    if (out->mask & TVIF_STATE) out->state = node->state & out->stateMask;
    return true;
}

bool SetNodeItem(HWND hwnd, TreeState* s, const TVITEM* in) {
    TvNode* node = in ? NodeOf(s, in->hItem) : nullptr;
    if (!node) return false;
    if (in->mask & TVIF_TEXT) {
        // The marker is compared as a pointer before any text is read. Null text leaves an empty
        // label.
        node->textCallback = in->pszText == LPSTR_TEXTCALLBACK;
        node->text = node->textCallback || !in->pszText ? std::string() : std::string(in->pszText);
        node->labelWidth = -1;
    }
    if (in->mask & TVIF_IMAGE) node->image = in->iImage;
    if (in->mask & TVIF_SELECTEDIMAGE) node->selectedImage = in->iSelectedImage;
    if (in->mask & TVIF_CHILDREN) node->childFlag = in->cChildren;
    if (in->mask & TVIF_PARAM) node->param = in->lParam;
    if (in->mask & TVIF_STATE) {
        // Setting the expanded bit opens or closes the node without telling anyone.
        const UINT mask = in->stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
        const UINT before = node->state;
        // Bits in the mask come from the caller and the rest stay: 0x0014 with mask 0x0004 and
        // state 0 becomes 0x0010.
        node->state = (node->state & ~mask) | (in->state & mask);
        // The exclusive or leaves the bits that changed. Only a change of the expanded bit alters
        // which rows there are; for the others repainting the node is enough.
        if ((before ^ node->state) & TVIS_EXPANDED) {
            RowsChanged(hwnd, s);
            return true;
        }
    }
    InvalidateNode(hwnd, s, node);
    return true;
}

TvNode* NextItem(TreeState* s, TvNode* node, UINT code) {
    // These codes ask about the tree as a whole and must work without a node, so they are answered
    // before the null test.
    switch (code) {
        case TVGN_ROOT:
            return s->top.empty() ? nullptr : s->top.front();
        case TVGN_CARET:
            return s->selected;
        case TVGN_DROPHILITE:
            return s->dropTarget;
        case TVGN_FIRSTVISIBLE:
            // Insertions may have left the row list stale, so it is refreshed before being
            // indexed. An empty tree then gives null.
            UpdateRows(s);
            return s->scrollTop < int(s->rows.size()) ? s->rows[std::size_t(s->scrollTop)] : nullptr;
        case TVGN_LASTVISIBLE:
            UpdateRows(s);
            // This is the last row of the expanded tree, which may lie below the window's bottom
            // edge.
            return s->rows.empty() ? nullptr : s->rows.back();
        default:
            break;
    }
    if (!node) return nullptr;
    switch (code) {
        case TVGN_CHILD:
            return node->children.empty() ? nullptr : node->children.front();
        case TVGN_PARENT:
            return node->parent;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const std::vector<TvNode*>& siblings = SiblingsOf(s, node->parent);
            const auto it = std::find(siblings.begin(), siblings.end(), node);
            if (code == TVGN_NEXT) return it + 1 < siblings.end() ? *(it + 1) : nullptr;
            return it > siblings.begin() ? *(it - 1) : nullptr;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            UpdateRows(s);
            // A negative row means the node has none, as under a closed parent, so it has no shown
            // neighbours either.
            if (node->row < 0) return nullptr;
            const int row = node->row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
            return row >= 0 && row < int(s->rows.size()) ? s->rows[std::size_t(row)] : nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TreeState* s = TreeOf(hwnd);
    // Messages that arrive while the window has no tree state get the default handling.
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    switch (message) {
        case WM_ERASEBKGND:
            EraseBackground(hwnd, s, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_SETFONT:
            // The measure and the label widths belong to the old font and are dropped first.
            // RowsChanged waits until CommonMessage has dealt with the message, so the rows are
            // not laid out before that.
            s->measure.reset();
            for (auto& [key, node] : s->nodes) node->labelWidth = -1;
            break;
        case WM_DESTROY:
            // The parent hears of every node while it can still answer.
            DeleteNode(hwnd, s, TVI_ROOT);
            break;
        default:
            break;
    }
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) {
        if (message == WM_SETFONT) RowsChanged(hwnd, s);
        return result;
    }
    if (InputMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    // The number is assigned at run time, so it cannot be a case label in the switch below.
    if (message == RowsMessage()) {
        // Cleared first, so that an insertion after this point posts a new message.
        s->rowsPending = false;
        UpdateScrollBars(hwnd, s);
        return 0;
    }
    switch (message) {
        case WM_PAINT:
            // A paint can overtake the posted message, and the bars have to match the rows about
            // to be drawn. The flag stays set, as the message is still on its way.
            if (s->rowsPending) UpdateScrollBars(hwnd, s);
            Paint(hwnd, s);
            return 0;
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED:
            ::DefWindowProc(hwnd, message, wParam, lParam);
            RowsChanged(hwnd, s);
            return 0;
        case TVM_INSERTITEM:
            return reinterpret_cast<LRESULT>(InsertNode(hwnd, s, reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
        case TVM_DELETEITEM:
            return DeleteNode(hwnd, s, reinterpret_cast<HTREEITEM>(lParam));
        case TVM_EXPAND: {
            TvNode* node = NodeOf(s, reinterpret_cast<HTREEITEM>(lParam));
            return node && Expand(hwnd, s, node, UINT(wParam), false);
        }
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return FALSE;
            HTREEITEM item;
            // The same memory carries the handle in and the rectangle out, so the handle is copied
            // out before NodeRect writes there.
            std::memcpy(&item, rect, sizeof(item));
            TvNode* node = NodeOf(s, item);
            return node && NodeRect(hwnd, s, node, wParam != 0, rect);
        }
        case TVM_GETCOUNT:
            return LRESULT(s->nodes.size());
        case TVM_GETINDENT:
            return s->indent;
        case TVM_SETINDENT:
            // The indent has a floor of 8, so a request for 3 gives 8.
            s->indent = std::max(int(wParam), 8);
            RowsChanged(hwnd, s);
            return 0;
        case TVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(wParam == WPARAM(TVSIL_STATE) ? s->stateImages : s->normalImages);
        case TVM_SETIMAGELIST: {
            HIMAGELIST& slot = wParam == WPARAM(TVSIL_STATE) ? s->stateImages : s->normalImages;
            // The old list goes back to the caller and is not destroyed here.
            HIMAGELIST previous = slot;
            slot = reinterpret_cast<HIMAGELIST>(lParam);
            RowsChanged(hwnd, s);
            return reinterpret_cast<LRESULT>(previous);
        }
        case TVM_GETNEXTITEM:
            return reinterpret_cast<LRESULT>(HandleOf(NextItem(s, NodeOf(s, reinterpret_cast<HTREEITEM>(lParam)), UINT(wParam))));
        case TVM_SELECTITEM: {
            const auto item = reinterpret_cast<HTREEITEM>(lParam);
            TvNode* node = NodeOf(s, item);
            // Null is a valid request to clear the selection or the drop target. An unknown handle
            // also finds no node and is refused here so that it does not clear them by accident.
            if (item && !node) return FALSE;
            if (wParam == TVGN_CARET) return SelectNode(hwnd, s, node, TVC_UNKNOWN);
            if (wParam == TVGN_DROPHILITE) {
                // The bit leaves the old node before the new one gets it, so at most the current
                // target is highlighted; passing null just clears it.
                if (TvNode* old = s->dropTarget) {
                    old->state &= ~TVIS_DROPHILITED;
                    InvalidateNode(hwnd, s, old);
                }
                s->dropTarget = node;
                if (node) {
                    node->state |= TVIS_DROPHILITED;
                    InvalidateNode(hwnd, s, node);
                }
                return TRUE;
            }
            if (wParam == TVGN_FIRSTVISIBLE && node) {
                // Opening the ancestors gives the node a row, and UpdateRows makes its number
                // current; only then is the distance right. Row 12 with scrollTop 5 scrolls by 7.
                EnsureVisible(hwnd, s, node);
                UpdateRows(s);
                ScrollBy(hwnd, s, node->row - s->scrollTop, 0);
                return TRUE;
            }
            return FALSE;
        }
        case TVM_GETITEM:
            return GetNodeItem(hwnd, s, reinterpret_cast<TVITEM*>(lParam));
        case TVM_SETITEM:
            return SetNodeItem(hwnd, s, reinterpret_cast<const TVITEM*>(lParam));
        case TVM_GETITEMSTATE: {
            TvNode* node = NodeOf(s, reinterpret_cast<HTREEITEM>(wParam));
            return node ? LRESULT(node->state & UINT(lParam)) : 0;
        }
        case TVM_EDITLABEL:
            return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, s, NodeOf(s, reinterpret_cast<HTREEITEM>(lParam))));
        case TVM_GETEDITCONTROL:
            return reinterpret_cast<LRESULT>(s->edit);
        case TVM_ENDEDITLABELNOW:
            if (!s->edit) return FALSE;
            // The message says whether to cancel, EndLabelEdit whether to keep the text, hence the
            // inversion: wParam 0 keeps it.
            EndLabelEdit(hwnd, s, wParam == 0);
            return TRUE;
        case TVM_GETVISIBLECOUNT:
            return Metrics(hwnd, s).perPage;
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            info->hItem = HandleOf(HitTest(hwnd, s, info->pt, &info->flags));
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_CREATEDRAGIMAGE: {
            TvNode* node = NodeOf(s, reinterpret_cast<HTREEITEM>(lParam));
            return node ? reinterpret_cast<LRESULT>(CreateDragImage(hwnd, s, node)) : 0;
        }
        case TVM_SORTCHILDREN:
            return SortChildren(hwnd, s, reinterpret_cast<HTREEITEM>(lParam), nullptr, 0, wParam != 0);
        case TVM_SORTCHILDRENCB: {
            const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
            // A missing comparison function fails here; passed on as null it would select sorting
            // by text.
            return sort && sort->lpfnCompare &&
                   SortChildren(hwnd, s, sort->hParent, sort->lpfnCompare, sort->lParam, false);
        }
        case TVM_ENSUREVISIBLE: {
            TvNode* node = NodeOf(s, reinterpret_cast<HTREEITEM>(lParam));
            if (!node) return FALSE;
            EnsureVisible(hwnd, s, node);
            return TRUE;
        }
        case TVM_SETITEMHEIGHT: {
            const int previous = Metrics(hwnd, s).itemHeight;
            // The low word is read as signed: 24 stays 24, while 0xFFFF is -1 and is stored as 0.
            // The previous height is taken beforehand, since Metrics would already reflect the new
            // one.
            s->itemHeight = int(SHORT(LOWORD(wParam))) > 0 ? int(SHORT(LOWORD(wParam))) : 0;
            RowsChanged(hwnd, s);
            return previous;
        }
        case TVM_GETITEMHEIGHT:
            return Metrics(hwnd, s).itemHeight;
        case TVM_SETBKCOLOR: {
            const COLORREF previous = s->background;
            // In messages -1 stands for no colour of its own, in the state CLR_NONE does. Both
            // directions are translated, so a caller can send the returned value back to restore
            // the earlier setting. The text colour works the same way.
            s->background = COLORREF(lParam) == COLORREF(-1) ? CLR_NONE : COLORREF(lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return LRESULT(previous == CLR_NONE ? COLORREF(-1) : previous);
        }
        case TVM_GETBKCOLOR:
            return LRESULT(s->background == CLR_NONE ? COLORREF(-1) : s->background);
        case TVM_SETTEXTCOLOR: {
            const COLORREF previous = s->textColour;
            s->textColour = COLORREF(lParam) == COLORREF(-1) ? CLR_NONE : COLORREF(lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return LRESULT(previous == CLR_NONE ? COLORREF(-1) : previous);
        }
        case TVM_GETTEXTCOLOR:
            return LRESULT(s->textColour == CLR_NONE ? COLORREF(-1) : s->textColour);
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
