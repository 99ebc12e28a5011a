// The tree view: inserting, navigating, sorting and deleting nodes, lazy children and
// collapse-reset, the selection, the drop target and the cut and overlay states, hit-test
// codes, keyboard, mouse and label editing driven by real input events, drag images, and
// scrolling from outside.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/strformat.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/edit.h"
#include "platform/ui/treectrl.h"
#include "tests/platform/ui/viewstest.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"

namespace kovanta::test {
namespace {

using Notes = std::vector<std::string>;

// A tree "a" (children "a1", "a2"), "b" (says it has children, has none yet), "c", with buttons
// and lines at the root, in a parent of its own.
struct TreeFixture {
    // Declared before the tree, so it is built first and destroyed last: the tree is created as
    // its child and sends it notifications.
    std::unique_ptr<ViewParent> parent = std::make_unique<ViewParent>();
    CTreeCtrl tree;
    // The values stored with the nodes are 1 for a, 11 and 12 for its children, 2 for b and 3 for
    // c; tests that sort by value or record deletions rely on these numbers.
    HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, b = nullptr, c = nullptr;

    // The given style bits are added to the fixed ones, so a test can switch features on, such as
    // label editing, but cannot take the buttons or lines away.
    explicit TreeFixture(DWORD style = 0, RECT rect = RECT{0, 0, 240, 200}) {
        EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | style,
                                rect, parent.get(), 9));
        a = Insert("a", TVI_ROOT, 1);
        a1 = Insert("a1", a, 11);
        a2 = Insert("a2", a, 12);
        // This node promises children through cChildren without having one. The mask names the
        // fields that count, so a field left out of it would not reach the node.
        TVINSERTSTRUCT lazy{TVI_ROOT, TVI_LAST, {}};
        lazy.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
        lazy.item.pszText = const_cast<LPSTR>("b");
        lazy.item.cChildren = 1;
        lazy.item.lParam = 2;
        b = tree.InsertItem(&lazy);
        c = Insert("c", TVI_ROOT, 3);
        // Empties the notes gathered while building, so that a test reads only what its own
        // actions cause.
        parent->Take();
    }
    // Only text and value are in the mask, so the zeros passed for pictures and states mean
    // nothing. By default the node goes behind its last sibling.
    HTREEITEM Insert(const char* text, HTREEITEM under, LPARAM value, HTREEITEM after = TVI_LAST) {
        return tree.InsertItem(TVIF_TEXT | TVIF_PARAM, text, 0, 0, 0, 0, value, under, after);
    }
    HWND hwnd() const { return tree.m_hWnd; }
    // A null handle gives a readable name, so a test that expects a node and gets none fails with
    // a plain message.
    std::string Name(HTREEITEM item) const { return item ? std::string(tree.GetItemText(item)) : "(none)"; }
    // The shown rows' labels, top to bottom.
    std::vector<std::string> Rows() const {
        // Walks from the first top-level node through the rows that open branches show, until no
        // row follows. Children of a closed node are not part of this walk, which is how tests
        // tell open from closed.
        std::vector<std::string> rows;
        for (HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextVisibleItem(i)) rows.push_back(Name(i));
        return rows;
    }
    // Passing TRUE asks for the label's rectangle rather than the whole row's, so a click here
    // lands on the text and not on the button or picture. The node has to be a shown row, or the
    // check inside records a failure.
    POINT LabelCentre(HTREEITEM item) const {
        RECT r{};
        EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Notes of one kind only.
    Notes Take(const char* prefix) {
        // This empties the parent's whole list and then filters it. Notes of other kinds are lost
        // too, so a second call with another prefix finds nothing from before the first one.
        Notes out;
        for (const std::string& n : parent->Take())
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        return out;
    }
};

TEST(TreeView, InsertingAndWalkingNodes) {
    TreeFixture f;
    // Closed nodes count with their children: a, a1, a2, b and c make 5. The child that b only
    // promises does not count.
    EXPECT_EQ(f.tree.GetCount(), 5u);
    struct Case {
        const char* name;
        // Null stands for "behind a1". The handle of a1 differs from tree to tree, so it can only
        // be filled in once the case's own tree exists.
        HTREEITEM after;
        std::vector<std::string> children;
    } cases[] = {
        {"first", TVI_FIRST, {"new", "a1", "a2"}},
        {"last", TVI_LAST, {"a1", "a2", "new"}},
        {"after a sibling", nullptr, {"a1", "new", "a2"}},
        {"sorted without regard to case", TVI_SORT, {"a1", "a2", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture g;
        // Each case inserts into a fresh tree, so the nodes of earlier cases do not change the
        // order being checked.
        g.Insert("new", g.a, 99, c.after ? c.after : g.a1);
        std::vector<std::string> children;
        for (HTREEITEM i = g.tree.GetChildItem(g.a); i; i = g.tree.GetNextSiblingItem(i))
            children.push_back(g.Name(i));
        EXPECT_EQ(children, c.children);
    }
    EXPECT_EQ(f.tree.GetParentItem(f.a2), f.a);
    EXPECT_EQ(f.tree.GetPrevSiblingItem(f.a2), f.a1);
    EXPECT_EQ(f.tree.GetNextSiblingItem(f.c), nullptr);
    // The parent of a top-level node is null, not TVI_ROOT, so code that climbs parents can stop
    // at null.
    EXPECT_EQ(f.tree.GetParentItem(f.a), nullptr);
    EXPECT_EQ(f.tree.GetItemData(f.a2), 12u);
    // Collapsed nodes hide their children.
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(f.tree.Expand(f.a, TVE_EXPAND));
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"a", "a1", "a2", "b", "c"}));
    // A handle that is no node fails.
    EXPECT_EQ(f.tree.GetItemData(reinterpret_cast<HTREEITEM>(std::intptr_t(0x1234))), 0u);
}

TEST(TreeView, LazyChildrenComeAtTheFirstExpansion) {
    TreeFixture f;
    int asked = 0;
    // The parent hands each notification to this function while the tree is still inside its own
    // call, so nodes inserted here are there before the branch is shown. Returning false supplies
    // no result, and the expansion goes ahead.
    f.parent->answer = [&](NMHDR* h, LRESULT*) {
        if (h->code != TVN_ITEMEXPANDING) return false;
        const auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
        // The mask strips extra flags such as TVE_COLLAPSERESET from the action. The test for an
        // existing child keeps a second expansion from filling b twice; after a collapse-reset
        // there is no child, so b is filled again.
        if ((nm->action & TVE_ACTIONMASK) == TVE_EXPAND && nm->itemNew.hItem == f.b && !f.tree.GetChildItem(f.b)) {
            ++asked;
            f.Insert("b1", f.b, 21);
            f.Insert("b2", f.b, 22);
        }
        return false;
    };
    // The promise of children shows a button.
    RECT row{};
    ASSERT_TRUE(f.tree.GetItemRect(f.b, &row, FALSE));
    UINT flags = 0;
    RECT label{};
    f.tree.GetItemRect(f.b, &label, TRUE);
    // The tree has no image list, so the button comes directly left of the label. With one, the
    // same 10 pixels would hit the picture, as in the hit-test cases further down.
    EXPECT_EQ(f.tree.HitTest(POINT{label.left - 10, (row.top + row.bottom) / 2}, &flags), f.b);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);

    // The steps share one tree and each starts from the state the step before left, so their order
    // matters and none can be taken out alone.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> rows;
        // The exact order is compared. It is empty in the third step because Expand opens a node
        // silently once it has been opened before. Collapse-reset clears that memory, and a click
        // on the button notifies in any case.
        Notes notes;
        // A running total, not the count of one step: it stays 1 until the reset makes the tree
        // ask again, and is 2 from then on.
        int asked;
    } steps[] = {
        {"the first expansion asks and fills", [&] { f.tree.Expand(f.b, TVE_EXPAND); },
         {"a", "b", "b1", "b2", "c"}, {"TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED"}, 1},
        {"collapsing tells", [&] { f.tree.Expand(f.b, TVE_COLLAPSE); }, {"a", "b", "c"},
         {"TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED"}, 1},
        {"a message expands again without asking", [&] { f.tree.Expand(f.b, TVE_EXPAND); },
         {"a", "b", "b1", "b2", "c"}, {}, 1},
        {"collapse-reset drops the children", [&] { f.tree.Expand(f.b, TVE_COLLAPSE | TVE_COLLAPSERESET); },
         {"a", "b", "c"},
         {"TVN_ITEMEXPANDING", "TVN_DELETEITEM", "TVN_DELETEITEM", "TVN_ITEMEXPANDED"}, 1},
        {"after a reset it asks again", [&] { f.tree.Expand(f.b, TVE_EXPAND); },
         {"a", "b", "b1", "b2", "c"}, {"TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED"}, 2},
        {"a click on the button always tells", [&] {
             // The node is open at this point, so the click on its button closes it. The position
             // is read only now because the rows may have moved since the start.
             RECT r{};
             f.tree.GetItemRect(f.b, &r, TRUE);
             ClickAt(f.hwnd(), r.left - 10, (r.top + r.bottom) / 2);
         },
         {"a", "b", "c"}, {"TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED"}, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(f.Rows(), s.rows);
        // Taking the notes also empties the list for the next step.
        EXPECT_EQ(f.Take("TVN_"), s.notes);
        EXPECT_EQ(asked, s.asked);
    }
    // A node without children, promised or real, does not expand.
    EXPECT_FALSE(f.tree.Expand(f.c, TVE_EXPAND));
    EXPECT_EQ(f.tree.GetItemState(f.c, TVIS_EXPANDED), 0u);
}

TEST(TreeView, ChildrenByCallback) {
    TreeFixture f;
    TVINSERTSTRUCT ask{TVI_ROOT, TVI_LAST, {}};
    ask.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_IMAGE;
    // This text, like the child count and picture below it, is a placeholder. The tree has to ask
    // the parent with TVN_GETDISPINFO whenever it needs the real value.
    ask.item.pszText = LPSTR_TEXTCALLBACK;
    ask.item.cChildren = I_CHILDRENCALLBACK;
    ask.item.iImage = I_IMAGECALLBACK;
    const HTREEITEM d = f.tree.InsertItem(&ask);
    int askedChildren = 0;
    f.parent->answer = [&](NMHDR* h, LRESULT*) {
        if (h->code != TVN_GETDISPINFO) return false;
        auto* info = reinterpret_cast<NMTVDISPINFO*>(h);
        // The text goes into the buffer that comes with the request. snprintf cuts it to
        // cchTextMax characters, terminator included, so a longer answer cannot run past the end.
        if (info->item.mask & TVIF_TEXT) snprintf(info->item.pszText, size_t(info->item.cchTextMax), "called");
        if (info->item.mask & TVIF_CHILDREN) {
            // Each bit of the mask is one question, and a single request may carry several, so the
            // bits are tested independently and not as alternatives.
            ++askedChildren;
            info->item.cChildren = 1;
        }
        return true;
    };
    EXPECT_EQ(f.Name(d), "called");
    // The button is drawn by the answer: the hit test finds it.
    RECT label{};
    ASSERT_TRUE(f.tree.GetItemRect(d, &label, TRUE));
    UINT flags = 0;
    EXPECT_EQ(f.tree.HitTest(POINT{label.left - 10, (label.top + label.bottom) / 2}, &flags), d);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
    // Only a lower bound, because how often the tree asks again is its own choice.
    EXPECT_GE(askedChildren, 1);
}

TEST(TreeView, TheSelectionIsToldAndFollowsTheTree) {
    struct Case {
        const char* name;
        // When set, the parent answers TVN_SELCHANGING with a non-zero result, which stops the
        // change: the selection stays on a and TVN_SELCHANGED never comes.
        bool refuse;
        std::function<void(TreeFixture&)> act;
        std::string selected;
        Notes notes;
    } cases[] = {
        {"select", false, [](TreeFixture& f) { f.tree.SelectItem(f.c); }, "c",
         {"TVN_SELCHANGING", "TVN_SELCHANGED"}},
        {"refused", true, [](TreeFixture& f) { f.tree.SelectItem(f.c); }, "a", {"TVN_SELCHANGING"}},
        {"a hidden node's parents open", false, [](TreeFixture& f) { f.tree.SelectItem(f.a2); }, "a2",
         {"TVN_SELCHANGING", "TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED", "TVN_SELCHANGED"}},
        {"collapsing over the selection selects the node", false,
         [](TreeFixture& f) {
             // Selecting the hidden a2 first opens a. Those notes are thrown away, so only the
             // collapse is judged: the branch closes and reports it before the selection moves up
             // to a.
             f.tree.SelectItem(f.a2);
             f.parent->Take();
             f.tree.Expand(f.a, TVE_COLLAPSE);
         },
         "a", {"TVN_ITEMEXPANDING", "TVN_ITEMEXPANDED", "TVN_SELCHANGING", "TVN_SELCHANGED"}},
        {"deleting the selection selects its parent", false,
         [](TreeFixture& f) {
             // The deletion is reported before the selection change, so a parent that handles
             // TVN_DELETEITEM still has the selection notes to come.
             f.tree.SelectItem(f.a1);
             f.parent->Take();
             f.tree.DeleteItem(f.a1);
         },
         "a", {"TVN_DELETEITEM", "TVN_SELCHANGING", "TVN_SELCHANGED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        // Each case starts with a selected and no notes. In the refused case a is therefore what
        // must remain.
        f.tree.SelectItem(f.a);
        f.parent->Take();
        // Returning true makes *r the result of every notification. It is 0 except for a refused
        // TVN_SELCHANGING, so expansions are still allowed.
        f.parent->answer = [&](NMHDR* h, LRESULT* r) {
            *r = c.refuse && h->code == TVN_SELCHANGING;
            return true;
        };
        c.act(f);
        EXPECT_EQ(f.Name(f.tree.GetSelectedItem()), c.selected);
        EXPECT_EQ(f.Take("TVN_"), c.notes);
    }
}

TEST(TreeView, DropTargetCutAndOverlayStatesShow) {
    TreeFixture f;
    CImageList pictures;
    ASSERT_TRUE(pictures.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    // Two pictures: a red square and a green corner to overlay.
    QImage strip(32, 16, QImage::Format_RGB32);
    // Columns 0 to 15 form the red picture. The second picture is blue apart from a 4 by 4 green
    // square at its bottom right (x 28 to 31, y 12 to 15). Blue is the mask colour given to Add,
    // so only the green is drawn.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) strip.setPixel(x, y, x < 16 ? 0xFFFF0000 : (x >= 28 && y >= 12 ? 0xFF00FF00 : 0xFF0000FF));
    const HBITMAP bitmap = CreateBitmapFromImage(strip);
    // The strip is 32 wide and the list's pictures 16, so it adds two. Add returns the index of
    // the first, 0, which is the picture the nodes show by default.
    ASSERT_EQ(pictures.Add(CBitmap::FromHandle(bitmap), RGB(0, 0, 255)), 0);
    ::DeleteObject(bitmap);
    // Picture 1 becomes overlay number 1. Overlay numbers start at 1, as 0 in a node's state means
    // no overlay.
    ASSERT_TRUE(pictures.SetOverlayImage(1, 1));
    f.tree.SetImageList(&pictures, TVSIL_NORMAL);

    EXPECT_TRUE(f.tree.SelectDropTarget(f.b));
    EXPECT_EQ(f.tree.GetDropHilightItem(), f.b);
    // There is one drop target at a time: choosing c must take the state away from b.
    EXPECT_TRUE(f.tree.SelectDropTarget(f.c));
    EXPECT_EQ(f.tree.GetItemState(f.b, TVIS_DROPHILITED), 0u);
    EXPECT_EQ(f.tree.GetItemState(f.c, TVIS_DROPHILITED), TVIS_DROPHILITED);
    // Only the bits in the last argument change. The overlay number sits in its own field of the
    // state, so the mask has to cover TVIS_OVERLAYMASK for it to be stored.
    f.tree.SetItemState(f.a, TVIS_CUT | INDEXTOOVERLAYMASK(1), TVIS_CUT | TVIS_OVERLAYMASK);
    EXPECT_EQ(f.tree.GetItemState(f.a, TVIS_CUT | TVIS_OVERLAYMASK), TVIS_CUT | INDEXTOOVERLAYMASK(1));
    const QImage image = RepaintedImage(f.tree);
    RECT la{}, lb{}, lc{};
    f.tree.GetItemRect(f.a, &la, TRUE);
    f.tree.GetItemRect(f.b, &lb, TRUE);
    f.tree.GetItemRect(f.c, &lc, TRUE);
    // The drop target's label in the highlight, an ordinary one on the window.
    EXPECT_EQ(PixelAt(image, lc.right - 2, lc.top + 1), RgbOf(::GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(PixelAt(image, lb.right - 2, lb.top + 1), RgbOf(::GetSysColor(COLOR_WINDOW)));
    // b's picture is plain red; a's is faded (cut) with the overlay's green corner over it.
    const int pictureLeft = lb.left - 3 - 16;
    // The picture is 16 high and centred on its row, so its top is 8 above the middle. It ends 3
    // pixels left of the label. Both a and b are top-level nodes, so the same left edge serves for
    // a.
    const int top = (lb.top + lb.bottom) / 2 - 8;
    EXPECT_EQ(PixelAt(image, pictureLeft + 4, top + 4), 0xFF0000u);
    // The same point of the picture in the row of a: the offset of the picture within its row,
    // taken from b, is added to the top of a's row.
    const QRgb faded = PixelAt(image, pictureLeft + 4, la.top + (top - lb.top) + 4);
    EXPECT_NE(faded, 0xFF0000u);
    // Plain red has no green at all, so a clear amount of it shows that the picture was blended
    // and not just drawn in another shade of red.
    EXPECT_GT(qGreen(faded), 0x40);
    // Point (14, 14) of the picture lies inside the overlay's green square, which covers 12 to 15
    // both ways. It must be pure green, so the fading does not touch the overlay.
    EXPECT_EQ(PixelAt(image, pictureLeft + 14, la.top + (top - lb.top) + 14), 0x00FF00u);
}

// Integer division drops the last digit, which makes different values compare equal. For 11 and 31
// the result is 3 - 1 = 2, positive, so 31 goes first; for 31 and 30 it is 0.
int CALLBACK_ByValueDescending(LPARAM a, LPARAM b, LPARAM) {
    return int(b / 10 - a / 10);
}

TEST(TreeView, SortingChildren) {
    TreeFixture f;
    // Together with a1 (11) and a2 (12) the values are 11, 12, 10, 31, 30 in order of insertion. A
    // sort that ignored the stored order of equal keys could put 10 or 30 elsewhere.
    f.Insert("Zeta", f.a, 10);
    f.Insert("beta", f.a, 31);
    f.Insert("Alpha", f.a, 30);
    auto children = [&] {
        std::vector<std::string> out;
        for (HTREEITEM i = f.tree.GetChildItem(f.a); i; i = f.tree.GetNextSiblingItem(i)) out.push_back(f.Name(i));
        return out;
    };
    TVSORTCB sort{f.a, CALLBACK_ByValueDescending, 0};
    ASSERT_TRUE(f.tree.SortChildrenCB(&sort));
    // Keys by tens 3, 3, 1, 1, 1: equal keys keep their order.
    EXPECT_EQ(children(), (std::vector<std::string>{"beta", "Alpha", "a1", "a2", "Zeta"}));
    // Sorting by text ignores case: Alpha falls between a2 and beta, and Zeta comes last. A plain
    // byte comparison would put both capitals before a1.
    ASSERT_TRUE(f.tree.SortChildren(f.a));
    EXPECT_EQ(children(), (std::vector<std::string>{"a1", "a2", "Alpha", "beta", "Zeta"}));
    // The top level sorts too, and nothing else moves.
    TVSORTCB top{TVI_ROOT, CALLBACK_ByValueDescending, 0};
    // The top-level values 1, 2 and 3 all give 0 when divided by 10, so every key is equal and a
    // must stay first.
    ASSERT_TRUE(f.tree.SortChildrenCB(&top));
    EXPECT_EQ(f.Name(f.tree.GetRootItem()), "a");
}

TEST(TreeView, HitTestCodes) {
    TreeFixture f;
    CImageList pictures;
    // The list holds no pictures, yet setting it reserves room for one in each row, and that room
    // is what the hit test reports as the picture.
    ASSERT_TRUE(pictures.Create(16, 16, ILC_COLOR32, 0, 4));
    f.tree.SetImageList(&pictures, TVSIL_NORMAL);
    f.tree.Expand(f.a, TVE_EXPAND);
    RECT label{}, row{};
    ASSERT_TRUE(f.tree.GetItemRect(f.a1, &label, TRUE));
    ASSERT_TRUE(f.tree.GetItemRect(f.a1, &row, FALSE));
    const int y = (row.top + row.bottom) / 2;
    // The picture's room runs from 19 to 3 pixels left of the label (16 wide, with a gap of 3). So
    // 10 to the left is inside it and 30 to the left is in the indent. The window is 200 high: y
    // 190 is inside it but under the five rows, and 230 is outside.
    struct Case {
        const char* name;
        POINT p;
        HTREEITEM item;
        UINT flags;
    } cases[] = {
        {"label", {label.left + 3, y}, f.a1, TVHT_ONITEMLABEL},
        {"picture", {label.left - 10, y}, f.a1, TVHT_ONITEMICON},
        {"indent of a childless node", {label.left - 30, y}, f.a1, TVHT_ONITEMINDENT},
        {"right of the label", {label.right + 5, y}, f.a1, TVHT_ONITEMRIGHT},
        {"below the rows", {10, 190}, nullptr, TVHT_NOWHERE},
        {"above the window", {10, -3}, nullptr, TVHT_ABOVE},
        {"below the window", {10, 230}, nullptr, TVHT_BELOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT flags = 0;
        EXPECT_EQ(f.tree.HitTest(c.p, &flags), c.item);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(TreeView, KeysMoveOpenAndClose) {
    struct Case {
        const char* name;
        // All keys start from a. Right, Right shows the two meanings of one key: the first press
        // opens a and leaves the selection there, the second moves to a1. Left undoes this in
        // reverse, first to the parent, then closing it.
        std::vector<int> keys;
        std::string selected;
        std::vector<std::string> rows;
    } cases[] = {
        {"down", {Qt::Key_Down}, "b", {"a", "b", "c"}},
        {"end and home", {Qt::Key_End, Qt::Key_Home}, "a", {"a", "b", "c"}},
        {"right opens, right again goes in", {Qt::Key_Right, Qt::Key_Right}, "a1", {"a", "a1", "a2", "b", "c"}},
        {"left goes out, left again closes", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left},
         "a", {"a", "b", "c"}},
        {"plus and minus", {Qt::Key_Plus}, "a", {"a", "a1", "a2", "b", "c"}},
        {"down into the open node", {Qt::Key_Plus, Qt::Key_Down, Qt::Key_Down}, "a2", {"a", "a1", "a2", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        f.tree.SelectItem(f.a);
        f.tree.SetFocus();
        PumpPending();
        // The plus key is sent with its character as well as its key code, as a keyboard would;
        // the other keys carry no text.
        for (int key : c.keys)
            PressKey(f.hwnd(), key, Qt::NoModifier, key == Qt::Key_Plus ? QStringLiteral("+") : QString());
        EXPECT_EQ(f.Name(f.tree.GetSelectedItem()), c.selected);
        EXPECT_EQ(f.Rows(), c.rows);
        const Notes keys = f.Take("TVN_KEYDOWN");
        // The parent hears of each key press once, also of those the tree acts on itself.
        EXPECT_EQ(keys.size(), c.keys.size());
    }
    // Typing selects the next shown row that starts so.
    TreeFixture f;
    f.tree.Expand(f.a, TVE_EXPAND);
    f.tree.SelectItem(f.a);
    f.tree.SetFocus();
    PumpPending();
    // The two characters count as one prefix. Taken singly, the "2" would match no row, since none
    // starts with it.
    TypeText(f.hwnd(), "a2");
    EXPECT_EQ(f.Name(f.tree.GetSelectedItem()), "a2");
}

// The * key opens a whole branch a few nodes at a time, with the messages handled in between,
// and no deeper than its limit: a branch that grows as it opens (a folder that holds a link to
// itself) neither holds the window nor goes on for ever. Another key stops it where it is.
TEST(TreeView, StarOpensABranchInStepsToADepthLimit) {
    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "stopped by a key" : "to the end");
        TreeFixture f;
        // Every node that opens gets one child that promises children of its own.
        f.parent->answer = [&](NMHDR* h, LRESULT*) {
            if (h->code != TVN_ITEMEXPANDING) return false;
            const auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            HTREEITEM node = nm->itemNew.hItem;
            // Only an expansion of a node that is still empty adds a child, so each node has at
            // most one and the branch is a single chain.
            if ((nm->action & TVE_ACTIONMASK) != TVE_EXPAND || f.tree.GetChildItem(node)) return false;
            TVINSERTSTRUCT child{node, TVI_LAST, {}};
            child.item.mask = TVIF_TEXT | TVIF_CHILDREN;
            child.item.pszText = const_cast<LPSTR>("x");
            child.item.cChildren = 1;
            f.tree.InsertItem(&child);
            return false;
        };
        // Follows the chain of first children below b. Opening b makes level 1, and opening the
        // node on level n makes level n + 1. With levels 1 to 32 opened, the chain is 33 long.
        const auto depth = [&f] {
            int levels = 0;
            for (HTREEITEM i = f.tree.GetChildItem(f.b); i; i = f.tree.GetChildItem(i)) ++levels;
            return levels;
        };
        f.tree.SelectItem(f.b);
        f.tree.SetFocus();
        PumpPending();
        PressKey(f.hwnd(), Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
        // The key came back before the branch was open.
        const int first = depth();
        EXPECT_GE(first, 1);
        // At 33 the whole branch would have opened inside the key press, which is what the steps
        // are there to prevent.
        EXPECT_LT(first, 33);
        if (interrupted) {
            PressKey(f.hwnd(), Qt::Key_Up, Qt::NoModifier, QString());
            // Pumping gives a step that was still waiting the chance to run; if the key had not
            // stopped the work, the depth would grow here.
            PumpPending();
            PumpPending();
            EXPECT_EQ(depth(), first);
            continue;
        }
        // Nodes down to 32 levels below the branch's top open; the last one's child stays shut.
        EXPECT_TRUE(PumpUntil([&] { return depth() >= 33; }, std::chrono::seconds(20)));
        // The wait above ends as soon as 33 is reached, so these extra rounds would reveal a tree
        // that goes on past the limit.
        PumpPending();
        PumpPending();
        EXPECT_EQ(depth(), 33);
    }
}

TEST(TreeView, MouseSelectsTogglesAndDrags) {
    struct Case {
        const char* name;
        std::function<void(TreeFixture&)> act;
        std::string selected;
        std::vector<std::string> rows;
        Notes notes;  // NM_ and TVN_BEGINDRAG
    } cases[] = {
        {"click selects", [](TreeFixture& f) { const POINT p = f.LabelCentre(f.c); ClickAt(f.hwnd(), p.x, p.y); },
         "c", {"a", "b", "c"}, {"NM_CLICK"}},
        {"double click opens", [](TreeFixture& f) { const POINT p = f.LabelCentre(f.a); DoubleClickAt(f.hwnd(), p.x, p.y); },
         "a", {"a", "a1", "a2", "b", "c"}, {"NM_CLICK", "NM_DBLCLK"}},
        {"right click leaves the selection", [](TreeFixture& f) {
             // The parent is told of the right click, but b stays selected. Code that opens a
             // context menu must hit-test for the clicked node and not rely on the selection.
             const POINT p = f.LabelCentre(f.c);
             ClickAt(f.hwnd(), p.x, p.y, Qt::NoModifier, Qt::RightButton);
         },
         "b", {"a", "b", "c"}, {"NM_RCLICK"}},
        {"dragging a node", [](TreeFixture& f) {
             // Pressing on c selects it before the drag starts, and the release ends a drag, so no
             // NM_CLICK follows.
             const POINT p = f.LabelCentre(f.c);
             DragFromTo(f.hwnd(), p, POINT{p.x + 20, p.y - 30});
         },
         "c", {"a", "b", "c"}, {"TVN_BEGINDRAG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        // No case acts on b, so a selection that moved can be told from one that was left alone.
        f.tree.SelectItem(f.b);
        f.parent->Take();
        c.act(f);
        EXPECT_EQ(f.Name(f.tree.GetSelectedItem()), c.selected);
        EXPECT_EQ(f.Rows(), c.rows);
        Notes notes;
        // A click also brings focus notes, depending on where the focus was, and selection notes.
        // Both are left out so that the lists hold only the mouse events.
        for (const std::string& n : f.parent->Take())
            if ((n.rfind("NM_", 0) == 0 && n.find("FOCUS") == std::string::npos) || n == "TVN_BEGINDRAG")
                notes.push_back(n);
        EXPECT_EQ(notes, c.notes);
    }
}

TEST(TreeView, EditingALabel) {
    struct Case {
        const char* name;
        bool accept;
        int finishKey;
        std::string label;
    } cases[] = {
        {"Enter keeps what the parent accepts", true, Qt::Key_Return, "renamed"},
        {"the parent refuses", false, Qt::Key_Return, "c"},
        {"Escape cancels", true, Qt::Key_Escape, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f(TVS_EDITLABELS);
        f.tree.SelectItem(f.c);
        f.tree.SetFocus();
        PumpPending();
        std::string told;
        f.parent->answer = [&](NMHDR* h, LRESULT* r) {
            if (h->code != TVN_ENDLABELEDIT) return false;
            // A null text means the edit was cancelled. The parent is told in that case too, so it
            // must check for null before using the text.
            const auto* info = reinterpret_cast<NMTVDISPINFO*>(h);
            told = info->item.pszText ? info->item.pszText : "(cancelled)";
            *r = c.accept;
            return true;
        };
        PressKey(f.hwnd(), Qt::Key_F2);
        CEdit* edit = f.tree.GetEditControl();
        // The edit control exists as soon as F2 has been handled, without pumping. Stopping here
        // on null keeps the lines below from using a null pointer.
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetWindowText(), "c");
        // The old label is replaced and not added to: typing into the field that held "c" gives
        // "renamed", as the text told to the parent shows.
        TypeText(edit->m_hWnd, "renamed");
        PressKey(edit->m_hWnd, c.finishKey);
        // Finishing ends the edit control's time as the tree's editor, so `edit` must not be used
        // from here on.
        EXPECT_EQ(f.tree.GetEditControl(), nullptr);
        // A refusal comes after the parent has seen the new text, so "renamed" is told in the
        // refused case as well, although the label stays "c".
        EXPECT_EQ(told, c.finishKey == Qt::Key_Escape ? "(cancelled)" : "renamed");
        EXPECT_EQ(f.Name(f.c), c.label);
    }
    // Without TVS_EDITLABELS, F2 does nothing.
    TreeFixture plain;
    plain.tree.SelectItem(plain.c);
    plain.tree.SetFocus();
    PressKey(plain.hwnd(), Qt::Key_F2);
    EXPECT_EQ(plain.tree.GetEditControl(), nullptr);
}

// With TVS_SHOWSELALWAYS the selected label shows while the tree lacks the focus, also on a tree
// whose background is the button face; and a click that gives the tree the focus back, on the
// selected label, only selects: the next click on it starts the label edit.
TEST(TreeView, TheSelectionShowsWithoutTheFocusAndAFocusingClickStartsNoEdit) {
    // The second ground matters because a selection without focus that is drawn in the button face
    // colour would vanish on it.
    for (const COLORREF ground : {::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE)}) {
        SCOPED_TRACE(ground);
        TreeFixture f(TVS_SHOWSELALWAYS | TVS_EDITLABELS);
        f.tree.SetBkColor(ground);
        f.tree.SelectItem(f.c);
        f.parent->SetFocus();
        PumpPending();
        ASSERT_NE(::GetFocus(), f.hwnd());
        const QImage image = RepaintedImage(f.tree);
        RECT selected{}, other{};
        f.tree.GetItemRect(f.c, &selected, TRUE);
        f.tree.GetItemRect(f.b, &other, TRUE);
        // Both samples lie near the labels' top right corners, where the background shows and not
        // the letters.
        EXPECT_EQ(PixelAt(image, other.right - 2, other.top + 1), RgbOf(ground));
        EXPECT_NE(PixelAt(image, selected.right - 2, selected.top + 1), RgbOf(ground));

        const POINT label = f.LabelCentre(f.c);
        ClickAt(f.hwnd(), label.x, label.y);
        EXPECT_EQ(::GetFocus(), f.hwnd());
        // The result is not used: the wait ends early if an edit opens, and the check below then
        // fails. Waiting is needed because a click starts an edit only after a delay, so looking
        // at once would prove nothing.
        PumpUntil([&] { return f.tree.GetEditControl() != nullptr; },
                  std::chrono::milliseconds(900));
        EXPECT_EQ(f.tree.GetEditControl(), nullptr);
        ClickAt(f.hwnd(), label.x, label.y);
        EXPECT_TRUE(PumpUntil([&] { return f.tree.GetEditControl() != nullptr; },
                              std::chrono::milliseconds(3000)));
    }
}

TEST(TreeView, DeletingTellsOfEveryNodeDeepestFirst) {
    TreeFixture f;
    std::vector<std::string> deleted;
    // The node is identified by the value in itemOld, which is still filled in while the node is
    // being deleted. Returning false leaves the result alone.
    f.parent->answer = [&](NMHDR* h, LRESULT*) {
        if (h->code == TVN_DELETEITEM)
            deleted.push_back(StrFormat("%d", int(reinterpret_cast<NMTREEVIEW*>(h)->itemOld.lParam)));
        return false;
    };
    EXPECT_TRUE(f.tree.DeleteItem(f.a));
    // Children go before their parent and the last sibling first: a2 (12), a1 (11), then a (1).
    EXPECT_EQ(deleted, (std::vector<std::string>{"12", "11", "1"}));
    EXPECT_EQ(f.tree.GetCount(), 2u);
    EXPECT_FALSE(f.tree.DeleteItem(f.a));  // gone
    deleted.clear();
    // The window's end deletes the rest, telling the parent.
    f.tree.DestroyWindow();
    EXPECT_EQ(deleted, (std::vector<std::string>{"3", "2"}));
}

// A row painted again, whole without the window being erased (the selection moving, a label
// changing) or in part after an erase (what a pop-up uncovers), looks exactly as it did: its
// text is drawn once on the background, not over itself.
TEST(TreeView, RowsRepaintedWholeOrInPartLookTheSame) {
    TreeFixture f;
    // With c selected, the rows cover both ways of painting a label, on the highlight and on the
    // plain window.
    f.tree.SelectItem(f.c);
    std::vector<RepaintedPart> parts;
    for (HTREEITEM item : {f.a, f.b, f.c}) {
        RECT row{};
        ASSERT_TRUE(f.tree.GetItemRect(item, &row, FALSE));
        AddRowRepaints(parts, row);
    }
    EXPECT_EQ(PixelsChangedByRepainting(f.hwnd(), parts), 0);
}

TEST(TreeView, DragImageShowsPictureAndLabel) {
    TreeFixture f;
    CImageList pictures;
    ASSERT_TRUE(pictures.Create(16, 16, ILC_COLOR32, 0, 4));
    f.tree.SetImageList(&pictures, TVSIL_NORMAL);
    // The caller owns the returned list and has to destroy it, as the end of the test does.
    const HIMAGELIST drag = f.tree.CreateDragImage(f.c);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(drag), 1);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(drag, &cx, &cy));
    RECT label{};
    f.tree.GetItemRect(f.c, &label, TRUE);
    // The image holds the 16 pixels of the picture, the gap of 3 and the label's width, and is as
    // high as one row.
    EXPECT_EQ(cx, 16 + 3 + (label.right - label.left));
    EXPECT_EQ(cy, f.tree.GetItemHeight());
    // The label's text is drawn in it.
    const QImage image = DrawToImage(cx, cy, [&](CDC* dc) { ImageList_Draw(drag, 0, dc->GetSafeHdc(), 0, 0, ILD_NORMAL); });
    // The count starts at x = 19, right of the picture and gap, so only the label's ink can
    // contribute. The low threshold leaves room for thin, antialiased letters.
    int dark = 0;
    for (int y = 0; y < cy; ++y)
        for (int x = 19; x < cx; ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 3);
    ImageList_Destroy(drag);
}

TEST(TreeView, ScrolledFromOutsideWithItsBarsOff) {
    for (const DWORD style : {DWORD(0), DWORD(TVS_NOSCROLL)}) {
        SCOPED_TRACE(style ? "bars off" : "own bars");
        TreeFixture f(style, RECT{0, 0, 200, 100});
        // With a, b and c this makes 33 rows, far more than 100 pixels can show. The formatted
        // string lives only for this statement, so the tree must keep its own copy of the text.
        for (int i = 0; i < 30; ++i) f.Insert(StrFormat("n%d", i).c_str(), TVI_ROOT, 100 + i);
        PumpPending();
        EXPECT_EQ((f.tree.GetStyle() & WS_VSCROLL) != 0, style == 0);
        // The position counts rows from 0 and travels in the upper half of the first parameter. It
        // has to work without bars too, since something outside the tree may do the scrolling.
        f.tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5));
        EXPECT_EQ(f.Name(f.tree.GetFirstVisibleItem()), "n2");  // rows a, b, c, n0, n1, n2
        f.tree.SendMessage(WM_VSCROLL, SB_LINEUP);
        EXPECT_EQ(f.Name(f.tree.GetFirstVisibleItem()), "n1");
        // Scrolls back up until a is in view, which makes it the first row because nothing stands
        // above it.
        f.tree.EnsureVisible(f.a);
        EXPECT_EQ(f.Name(f.tree.GetFirstVisibleItem()), "a");
    }
}

// A small tree keeps showing what the user looks at while nodes come and go above it (a folder
// made or removed higher up, a branch above opened or closed): the first row stays the same node,
// or the nearest node above it that is still shown, and the selection stays in view.
TEST(TreeView, RowsThatComeOrGoAboveTheViewDoNotMoveIt) {
    struct Case {
        const char* what;
        std::function<void(TreeFixture&, HTREEITEM first)> change;
        const char* first;  // the first row afterwards
    };
    const Case cases[] = {
        {"a node inserted at the top",
         [](TreeFixture& f, HTREEITEM) { f.Insert("new", TVI_ROOT, 50, TVI_FIRST); }, "n5"},
        {"a run of nodes inserted at the top",
         [](TreeFixture& f, HTREEITEM) {
             // Each node goes to the very top, so the five end up in reverse order and push n5
             // down by 5 rows. They come before any messages are handled, so the tree has to keep
             // its place over the whole run.
             for (int i = 0; i < 5; ++i) f.Insert(StrFormat("new%d", i).c_str(), TVI_ROOT, 50, TVI_FIRST);
             PumpPending();
         },
         "n5"},
        {"a node above deleted", [](TreeFixture& f, HTREEITEM) { f.tree.DeleteItem(f.c); }, "n5"},
        {"a branch above closed", [](TreeFixture& f, HTREEITEM) { f.tree.Expand(f.a, TVE_COLLAPSE); },
         "n5"},
        {"a branch above opened",
         [](TreeFixture& f, HTREEITEM) {
             // Adding to the closed c changes no rows yet; opening it then puts two rows above the
             // view at once.
             f.Insert("c1", f.c, 31);
             f.Insert("c2", f.c, 32);
             f.tree.Expand(f.c, TVE_EXPAND);
         },
         "n5"},
        {"the first row's own branch closed", [](TreeFixture& f, HTREEITEM first) {
             // This hides the first row itself, which is also the selected node. Its parent n4 is
             // the nearest row above still shown, so it takes over the top of the view.
             f.tree.Expand(f.tree.GetParentItem(first), TVE_COLLAPSE);
         },
         "n4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 70 pixels high the window shows only a few rows, so a shift of one or two rows cannot
        // go unnoticed.
        TreeFixture f(0, RECT{0, 0, 200, 70});
        std::vector<HTREEITEM> n;
        for (int i = 0; i < 30; ++i) n.push_back(f.Insert(StrFormat("n%d", i).c_str(), TVI_ROOT, 100 + i));
        // n4 has a child: the last case shows it first and closes n4 over it.
        const HTREEITEM child = f.Insert("n4 child", n[4], 200);
        f.tree.Expand(n[4], TVE_EXPAND);
        f.tree.Expand(f.a, TVE_EXPAND);
        PumpPending();
        // The expected first row tells the last case from the others: only there does the view
        // start on n4's child.
        const bool ownBranch = std::string(c.first) == "n4";
        const HTREEITEM first = ownBranch ? child : n[5];
        f.tree.SelectItem(first);
        // Rows a, a1, a2, b, c, n0 .. n4, n4 child, n5: the chosen node at the top.
        f.tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, ownBranch ? 10 : 11));
        // Counted from 0, the child of n4 is row 10 and n5 is row 11. The case means nothing
        // unless the view starts there, so it stops otherwise.
        ASSERT_EQ(f.tree.GetFirstVisibleItem(), first);
        c.change(f, first);
        PumpPending();
        // The node stays while its row number changes: n5 moves from 11 to 12 after one insertion,
        // to 16 after five, to 10 when c is deleted, to 9 when a closes and to 13 when c opens.
        EXPECT_EQ(f.Name(f.tree.GetFirstVisibleItem()), c.first);
        RECT selected{}, client{};
        f.tree.GetClientRect(&client);
        // The selected node is asked for again because closing its branch moves the selection from
        // the child to n4.
        ASSERT_TRUE(f.tree.GetItemRect(f.tree.GetSelectedItem(), &selected, TRUE));
        EXPECT_GE(selected.top, client.top);
        EXPECT_LE(selected.bottom, client.bottom);
    }
}

}  // namespace
}  // namespace kovanta::test
