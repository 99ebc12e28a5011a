// The in-place edit and the menu model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/resdefs.h"
#include "platform/ui/menu.h"
#include "platform/ui/winapi.h"
#include "tests/uikit/uikittest.h"
#include "uikit/xedit.h"
#include "uikit/xmenu.h"

namespace {

using kovanta::test::RecorderWnd;

// Each test gets a fresh parent window and an edit made without WS_VISIBLE, so the edit stays
// hidden until Begin() opens it on the text "name".
class XEditTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent_.Make(300, 200));
        ASSERT_TRUE(edit_.Create(WS_CHILD | ES_AUTOHSCROLL, RECT{0, 0, 10, 10}, &parent_, 9));
    }
    // Counts only done messages whose two parameters are zero. One sent with other parameters
    // would be missed, so a change to what the message carries fails the Enter case.
    int DoneCount() const {
        int count = 0;
        for (const kovanta::test::Received& r : parent_.received)
            count += r.message == CXEdit::DoneMessage() && r.wParam == 0 && r.lParam == 0;
        return count;
    }
    void Begin() {
        LOGFONT font{};
        // The numbers are left, top, right and bottom, not a size: the edit becomes 120 wide and
        // 22 high.
        edit_.BeginEdit(20, 30, 140, 52, "name", &font);
    }

    // Declared before edit_ and so destroyed after it: the child edit goes while its parent still
    // exists.
    RecorderWnd parent_{{CXEdit::DoneMessage()}};
    CXEdit edit_;
};

TEST_F(XEditTest, BeginEditPlacesSelectsAndFocuses) {
    Begin();
    EXPECT_TRUE(edit_.IsEditing());
    EXPECT_TRUE(edit_.IsWindowVisible());
    EXPECT_EQ(edit_.GetWindowText(), "name");
    // MAKELONG puts the start in the low word and the end in the high word: 0 to 4 is the whole of
    // "name".
    EXPECT_EQ(edit_.GetSel(), MAKELONG(0, 4));
    EXPECT_EQ(::GetFocus(), edit_.m_hWnd);
    CRect rect;
    edit_.GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while BeginEdit takes them in the parent's client
    // area.
    parent_.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(20, 30, 140, 52));
    // The font is as tall as the rectangle.
    LOGFONT used{};
    ASSERT_TRUE(::GetObject(reinterpret_cast<HGDIOBJ>(edit_.SendMessage(WM_GETFONT)),
                            sizeof used, &used));
    // 52 - 30 = 22. The font passed in has height 0, so the height can only come from the
    // rectangle.
    EXPECT_EQ(used.lfHeight, 22);
}

TEST_F(XEditTest, OnlyEnterTellsTheParentAndOnlyOnce) {
    struct Case {
        const char* name;
        std::function<void(CXEdit&, CWnd&)> end;
        int done;
    };
    const Case cases[] = {
        {"enter", [](CXEdit& e, CWnd&) { e.SendMessage(WM_KEYDOWN, VK_RETURN, 1); }, 1},
        {"escape", [](CXEdit& e, CWnd&) { e.SendMessage(WM_KEYDOWN, VK_ESCAPE, 1); }, 0},
        {"focus lost", [](CXEdit&, CWnd& p) { p.SetFocus(); }, 0},
        {"other key", [](CXEdit& e, CWnd&) { e.SendMessage(WM_KEYDOWN, 'X', 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        // The cases share one parent, so messages from the previous case, or from opening the
        // edit, must not count here.
        parent_.received.clear();
        c.end(edit_, parent_);
        EXPECT_EQ(DoneCount(), c.done);
        const bool ended = std::string(c.name) != "other key";
        EXPECT_EQ(bool(edit_.IsWindowVisible()), !ended);
        EXPECT_EQ(bool(edit_.IsEditing()), !ended);
        // The "other key" case leaves the edit open. Closing it here lets a case added after it
        // start from an ended edit.
        edit_.EndEdit();
    }
}

// A menu of `ids` (0: a separator).
void Fill(CMenu& menu, const std::vector<UINT>& ids) {
    for (UINT id : ids) {
        if (id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, id, ("Item " + std::to_string(id)).c_str());
    }
}

// Reads a menu back in the form Fill takes. An id of 0xFFFFFFFF, which the platform returns for a
// popup, becomes 0 as for a separator.
std::vector<UINT> Ids(CMenu* menu) {
    std::vector<UINT> ids;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        const UINT id = menu->GetMenuItemID(int(i));
        ids.push_back(id == 0xFFFFFFFFu ? 0 : id);
    }
    return ids;
}

TEST(XMenu, ItemsAreFoundByIndexOrCommand) {
    CXMenu model;
    Fill(*model.GetCurrentMenu(), {11, 12, 13, 14, 3, 0, 16, 17, 18, 19});
    // Fill changes only the platform menu. Load has to follow before the model's own items match
    // it.
    model.Load(model.GetCurrentMenu());
    ASSERT_EQ(model.GetCount(), 10);
    // 3 is not above the count: the fourth item, though an item has the id 3.
    ASSERT_NE(model.GetItem(3), nullptr);
    EXPECT_EQ(model.GetItem(3)->m_nId, 14u);
    EXPECT_EQ(model.GetItem(11)->m_nId, 11u);
    EXPECT_EQ(model.GetItem(11)->m_strMenuText, "Item 11");
    // 10 equals the count, so it is past the last index, 9, and no item has it as a command
    // either.
    EXPECT_EQ(model.GetItem(10), nullptr);
    EXPECT_EQ(model.GetItem(99), nullptr);
    EXPECT_TRUE(model.GetItem(5)->m_dwFlags & MF_SEPARATOR);
    // Loading alone leaves items marked present; only a later MarkPresent takes the mark away.
    EXPECT_TRUE(model.GetItem(0)->m_dwFlags & CXMenu::kPresent);
    const CXMenu::TextEntry texts[] = {{12, "Twelve"}, {99, "None"}, {0, nullptr}};
    model.SetTexts(texts);
    EXPECT_EQ(model.GetItem(12)->m_strText, "Twelve");
    EXPECT_EQ(model.GetItem(13)->m_strText, "");
}

TEST(XMenu, PrepareRemovesOrGreysWhatTheOtherMenuLacks) {
    struct Case {
        std::vector<UINT> other;
        DWORD mode;
        std::vector<UINT> left;
    };
    const std::vector<UINT> all = {1, 2, 0, 3, 4, 0, 5};
    // In the first case 2, 3 and 5 go. The separators stay because 1 and then 4 came before them,
    // even though the last one now ends the menu.
    const Case cases[] = {
        {{1, 4}, CXMenu::kRemoveMissing, {1, 0, 4, 0}},
        // A separator goes when nothing present came since the previous one.
        {{4}, CXMenu::kRemoveMissing, {4, 0}},
        {{1, 2, 3, 4, 5}, CXMenu::kRemoveMissing, all},
        {{1}, 0, all},
        {{1, 4}, CXMenu::kGrayMissing, all},
    };
    for (const Case& c : cases) {
        // New models for each case, since Prepare deletes items from the menu itself. MarkPresent
        // must come before Prepare, which acts on the marks.
        CXMenu model, other;
        Fill(*model.GetCurrentMenu(), all);
        model.Load(model.GetCurrentMenu());
        Fill(*other.GetCurrentMenu(), c.other);
        other.Load(other.GetCurrentMenu());
        model.MarkPresent(other);
        model.Prepare(c.mode);
        EXPECT_EQ(Ids(model.GetCurrentMenu()), c.left);
        if (c.mode == CXMenu::kGrayMissing) {
            CMenu* menu = model.GetCurrentMenu();
            EXPECT_FALSE(menu->GetMenuState(1, MF_BYCOMMAND) & MF_GRAYED);
            // Only 1 and 4 are in the other menu, so 2 and 5 turn grey but keep their places.
            EXPECT_TRUE(menu->GetMenuState(2, MF_BYCOMMAND) & MF_GRAYED);
            EXPECT_TRUE(menu->GetMenuState(5, MF_BYCOMMAND) & MF_GRAYED);
        }
    }
}

TEST(XMenu, MergeMarksSharedItemsAndInsertsTheOthersOnTop) {
    CXMenu model, other;
    Fill(*model.GetCurrentMenu(), {1, 2});
    model.Load(model.GetCurrentMenu());
    Fill(*other.GetCurrentMenu(), {2, 9});
    other.Load(other.GetCurrentMenu());
    model.MarkPresent(other);
    EXPECT_FALSE(model.GetItem(UINT(0))->m_dwFlags & CXMenu::kPresent);
    // With a count of 2 the argument 1 is an index, so this is the item with id 2, the shared one.
    EXPECT_TRUE(model.GetItem(1)->m_dwFlags & CXMenu::kPresent);
    EXPECT_EQ(model.GetCount(), 2);
    // The result is not the number of items inserted: only 9 is new and the count grows by one,
    // yet the call returns 2.
    EXPECT_EQ(model.Merge(other, TRUE), 2);
    EXPECT_EQ(model.GetCount(), 3);
    // The model and the menu differ in order after a merge on top: 9 is last among the model's
    // items but first in the menu.
    EXPECT_EQ(model.GetItem(2)->m_nId, 9u);
    EXPECT_TRUE(model.GetItem(2)->m_dwFlags & CXMenu::kPresent);
    EXPECT_EQ(Ids(model.GetCurrentMenu()), (std::vector<UINT>{9, 1, 2}));
    CString text;
    model.GetCurrentMenu()->GetMenuString(9, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Item 9");
}

TEST(XMenu, FindMenuOwnerSearchesDepthFirst) {
    CMenu root, first, second, inner;
    root.CreatePopupMenu();
    first.CreatePopupMenu();
    second.CreatePopupMenu();
    inner.CreatePopupMenu();
    Fill(inner, {50});
    Fill(first, {10, 20});
    // Detach hands the handle over: the popup now belongs to the menu it was appended to and is
    // destroyed with it.
    first.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(inner.Detach()), "Inner");
    Fill(second, {20, 30});
    root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(first.m_hMenu), "First");
    root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(second.m_hMenu), "Second");
    Fill(root, {40});
    // Root owns both popups now. Without detaching, the destructors of first and second would
    // destroy them a second time.
    const HMENU firstHandle = first.Detach(), secondHandle = second.Detach();
    // 20 is in both popups and the first one wins. 50 sits in the popup at position 2 of First,
    // after 10 and 20, and 99 is nowhere.
    const std::pair<UINT, HMENU> cases[] = {
        {20, firstHandle}, {30, secondHandle}, {40, root.m_hMenu},
        {50, ::GetSubMenu(firstHandle, 2)}, {99, nullptr}};
    for (const auto& [id, owner] : cases) {
        CMenu* found = FindMenuOwner(&root, id);
        EXPECT_EQ(found ? found->m_hMenu : nullptr, owner) << id;
    }
    EXPECT_EQ(FindMenuOwner(nullptr, 20), nullptr);
    // The cast picks the constructor that takes a menu pointer. A model without a menu must refuse
    // to track and return false.
    CXMenu none(static_cast<CMenu*>(nullptr));
    EXPECT_FALSE(none.TrackPopupMenu(0, 0, 0, nullptr));
}

}  // namespace
