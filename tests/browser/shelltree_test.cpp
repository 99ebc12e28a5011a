// The folder tree offscreen over a namespace of its own: folders below the test's private home
// and a mount table written by the test (a network share mounted in the scratch folder stands
// for a volume that arrives and leaves).
#include "browser/browserservices.h"
#include "browser/foldermonitor.h"
#include "browser/shelltreectrl.h"
#include "browser/shelltreerules.h"
#include "data/ids/kovanta.h"
#include "platform/core/paths.h"
#include "platform/res/resourceloader.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/volumemonitor.h"
#include "platform/shell/volumes.h"
#include "platform/ui/filelist.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/oledataobject.h"
#include "platform/ui/winapi.h"

#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace kovanta::test {
namespace {

namespace fs = std::filesystem;

// The browser as the tree sees it: the work path it was given.
class TreeShell : public CNoBrowserServices {
public:
    std::string folder;
    std::string GetWorkPath() override { return folder; }
    void ChangeFolder(const std::string& f) override { folder = f; }
};

class Parent : public CWnd {
public:
    Parent() { CreateEx(0, nullptr, "parent", WS_VISIBLE, RECT{0, 0, 400, 600}, nullptr, 0); }
    ~Parent() override { DestroyWindow(); }
};

// The root file system alone; tests add a share.
constexpr char kRootTable[] = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";

class ShellTreeTest : public testing::Test {
protected:
    void SetUp() override {
        home_ = NormalizePath(Folders().home);
        for (const char* folder : {"Photos/2003/Trip", "Photos/2004", ".hidden/inner", "Docs"})
            fs::create_directories(home_ + "/" + folder);
        const std::string tables = ScratchPath("tables");
        sources_.mountinfo = tables + "/mountinfo";
        sources_.labels = tables + "/by-label";
        sources_.sysBlock = tables + "/block";
        fs::create_directories(sources_.labels);
        fs::create_directories(sources_.sysBlock);
        Mount("");
        previousSources_ = SetVolumeSources(sources_);
        previousServices_ = SetBrowserServices(&shell_);
        previousBox_ = ui::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string&, UINT) {
                boxes_.push_back(text);
                return IDOK;
            });
        parent_ = std::make_unique<Parent>();
        tree_ = std::make_unique<CShellTreeCtrl>();
        ASSERT_TRUE(tree_->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 600}, parent_.get(), 1));
    }
    void TearDown() override {
        tree_.reset();
        parent_.reset();
        ui::SetMessageBoxHandler(previousBox_);
        SetBrowserServices(previousServices_);
        SetVolumeSources(previousSources_);
    }

    void Mount(const std::string& more) { WriteFileBytes(sources_.mountinfo, kRootTable + more); }

    HTREEITEM NodeAt(const std::string& path) const {
        ShellItems items;
        return ItemsForPath(path, items) ? tree_->NodeOfItems(items) : nullptr;
    }
    std::vector<std::string> ChildNames(HTREEITEM node) const {
        std::vector<std::string> names;
        for (HTREEITEM child = tree_->GetChildItem(node); child; child = tree_->GetNextSiblingItem(child))
            names.push_back(tree_->GetItemText(child).StdString());
        return names;
    }
    bool IsExpanded(HTREEITEM node) const {
        return (tree_->GetItemState(node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    HTREEITEM Top(ShellItemKind kind) const {
        return tree_->FindChildItems(tree_->GetRootItem(), {{kind, ""}});
    }

    std::string home_;
    VolumeSources sources_, previousSources_;
    TreeShell shell_;
    IBrowserServices* previousServices_ = nullptr;
    ui::MessageBoxHandler previousBox_;
    std::vector<std::string> boxes_;
    std::unique_ptr<Parent> parent_;
    std::unique_ptr<CShellTreeCtrl> tree_;
};

TEST_F(ShellTreeTest, SelectPathOpensTheTreeDownToTheFolderAndShowsIt) {
    const std::string target = home_ + "/Photos/2003";
    HTREEITEM node = tree_->SelectPath(target);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree_->PathOf(node), target);
    EXPECT_EQ(tree_->GetSelectedItem(), node);
    EXPECT_EQ(shell_.folder, target);
    // One top-level node; below it the home folder and the computer (no pictures folder here).
    EXPECT_EQ(tree_->GetNextSiblingItem(tree_->GetRootItem()), nullptr);
    EXPECT_EQ(ChildNames(tree_->GetRootItem()), (std::vector<std::string>{kHomeName, kComputerName}));
    // The path is opened under the computer, through the volume that holds it, sorted, hidden
    // folders left out.
    HTREEITEM photos = NodeAt(home_ + "/Photos");
    ASSERT_NE(photos, nullptr);
    EXPECT_TRUE(IsExpanded(photos));
    EXPECT_EQ(ChildNames(photos), (std::vector<std::string>{"2003", "2004"}));
    EXPECT_EQ(ChildNames(NodeAt(home_)), (std::vector<std::string>{"Docs", "Photos"}));
    EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"Trip"}));
    // Every opened folder is watched, the selected one too.
    const std::vector<std::string> watched = tree_->WatchedFolders();
    for (const std::string& folder : {home_, home_ + "/Photos", target})
        EXPECT_NE(std::find(watched.begin(), watched.end(), folder), watched.end()) << folder;
}

TEST_F(ShellTreeTest, APathThatCannotBeOpenedSelectsHome) {
    HTREEITEM node = tree_->SelectPath(home_ + "/gone/away");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, Top(ShellItemKind::kHome));
    EXPECT_EQ(shell_.folder, home_);
    EXPECT_EQ(tree_->SelectPath(""), nullptr);
}

TEST_F(ShellTreeTest, RefreshFollowsFoldersAddedRemovedAndRenamedAndKeepsOpenedLevels) {
    HTREEITEM selected = tree_->SelectPath(home_ + "/Photos/2003");
    ASSERT_NE(selected, nullptr);
    HTREEITEM collapsedDocs = NodeAt(home_ + "/Docs");
    ASSERT_NE(collapsedDocs, nullptr);
    fs::create_directory(home_ + "/Photos/2005");
    fs::remove(home_ + "/Photos/2004");
    fs::rename(home_ + "/Docs", home_ + "/Papers");
    fs::create_directory(home_ + "/Photos/2003/Trip/Day1");

    tree_->Refresh();
    HTREEITEM photos = NodeAt(home_ + "/Photos");
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(ChildNames(photos), (std::vector<std::string>{"2003", "2005"}));
    EXPECT_EQ(ChildNames(NodeAt(home_)), (std::vector<std::string>{"Papers", "Photos"}));
    EXPECT_TRUE(IsExpanded(photos));
    EXPECT_EQ(tree_->GetSelectedItem(), selected);
    // A closed folder that gained a subfolder shows its button; its children come when opened.
    HTREEITEM trip = NodeAt(home_ + "/Photos/2003/Trip");
    ASSERT_NE(trip, nullptr);
    EXPECT_TRUE(tree_->ItemHasChildren(trip));
    EXPECT_EQ(tree_->GetChildItem(trip), nullptr);
}

TEST_F(ShellTreeTest, OpeningAFolderWithoutSubfoldersDropsItsButton) {
    tree_->SelectPath(home_ + "/Photos");
    HTREEITEM empty = NodeAt(home_ + "/Photos/2004");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(tree_->ItemHasChildren(empty));  // assumed until looked at
    tree_->Expand(empty, TVE_EXPAND);
    EXPECT_FALSE(tree_->ItemHasChildren(empty));
    EXPECT_FALSE(IsExpanded(empty));
    // Opening a folder that has some lists them once.
    HTREEITEM year = NodeAt(home_ + "/Photos/2003");
    tree_->Expand(year, TVE_EXPAND);
    EXPECT_EQ(ChildNames(year), (std::vector<std::string>{"Trip"}));
}

// A folder that holds links to itself and to its parent: reached again through a link, it is a
// folder already on the path and opens no further, so the tree (and * on it) ends.
TEST_F(ShellTreeTest, AFolderReachedAgainThroughALinkOpensNoFurther) {
    fs::create_directories(home_ + "/Loop/Real");
    fs::create_directory_symlink(home_ + "/Loop", home_ + "/Loop/again");
    fs::create_directory_symlink("..", home_ + "/Loop/Real/up");
    const auto child = [this](HTREEITEM node, const std::string& name) -> HTREEITEM {
        for (HTREEITEM c = tree_->GetChildItem(node); c; c = tree_->GetNextSiblingItem(c))
            if (tree_->GetItemText(c).StdString() == name) return c;
        return nullptr;
    };
    tree_->SelectPath(home_ + "/Loop");
    HTREEITEM loop = NodeAt(home_ + "/Loop");
    ASSERT_NE(loop, nullptr);
    tree_->Expand(loop, TVE_EXPAND);
    ASSERT_EQ(ChildNames(loop), (std::vector<std::string>{"again", "Real"}));
    HTREEITEM real = child(loop, "Real");
    tree_->Expand(real, TVE_EXPAND);
    ASSERT_EQ(ChildNames(real), std::vector<std::string>{"up"});
    for (HTREEITEM again : {child(loop, "again"), child(real, "up")}) {
        ASSERT_NE(again, nullptr);
        tree_->Expand(again, TVE_EXPAND);
        EXPECT_EQ(tree_->GetChildItem(again), nullptr) << tree_->PathOf(again);
        EXPECT_FALSE(tree_->ItemHasChildren(again)) << tree_->PathOf(again);
    }
}

// Home and Pictures open down to their subfolders whether the user has a Desktop folder or
// not (without one the desktop stands for the home folder itself), and a link under Home back
// to Home still opens no further.
TEST_F(ShellTreeTest, HomeAndPicturesOpenWithOrWithoutADesktopFolder) {
    fs::create_directories(home_ + "/Pictures/Summer");
    fs::create_directory_symlink(home_, home_ + "/Docs/home");
    const auto child = [this](HTREEITEM node, const std::string& name) -> HTREEITEM {
        for (HTREEITEM c = tree_->GetChildItem(node); c; c = tree_->GetNextSiblingItem(c))
            if (tree_->GetItemText(c).StdString() == name) return c;
        return nullptr;
    };
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "with a Desktop folder" : "without a Desktop folder");
        if (desktop) fs::create_directories(home_ + "/Desktop/Drafts");
        tree_ = std::make_unique<CShellTreeCtrl>();
        ASSERT_TRUE(tree_->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 600}, parent_.get(), 1));
        ASSERT_NE(tree_->SelectPath(home_), nullptr);  // as the pane starts it
        HTREEITEM home = Top(ShellItemKind::kHome);
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(tree_->ItemHasChildren(home));
        tree_->Expand(home, TVE_EXPAND);
        EXPECT_TRUE(IsExpanded(home));
        EXPECT_TRUE(tree_->ItemHasChildren(home));
        HTREEITEM photos = child(home, "Photos");
        ASSERT_NE(photos, nullptr);
        EXPECT_NE(child(home, "Pictures"), nullptr);
        EXPECT_EQ(child(home, "Desktop") != nullptr, desktop);
        tree_->Expand(photos, TVE_EXPAND);
        EXPECT_EQ(ChildNames(photos), (std::vector<std::string>{"2003", "2004"}));
        if (desktop) {
            HTREEITEM folder = child(home, "Desktop");
            tree_->Expand(folder, TVE_EXPAND);
            EXPECT_EQ(ChildNames(folder), std::vector<std::string>{"Drafts"});
        }
        HTREEITEM pictures = Top(ShellItemKind::kPictures);
        ASSERT_NE(pictures, nullptr);
        tree_->Expand(pictures, TVE_EXPAND);
        EXPECT_EQ(ChildNames(pictures), std::vector<std::string>{"Summer"});
        // Home reached again below itself is a loop.
        HTREEITEM docs = child(home, "Docs");
        ASSERT_NE(docs, nullptr);
        tree_->Expand(docs, TVE_EXPAND);
        HTREEITEM again = child(docs, "home");
        ASSERT_NE(again, nullptr);
        tree_->Expand(again, TVE_EXPAND);
        EXPECT_EQ(tree_->GetChildItem(again), nullptr);
        EXPECT_FALSE(tree_->ItemHasChildren(again));
    }
}

TEST_F(ShellTreeTest, TheMenuIsEnabledByWhatThePlaceOffers) {
    tree_->SelectPath(home_ + "/Photos/2003");
    const struct {
        const char* what;
        HTREEITEM node;
        std::vector<UINT> enabled;
    } cases[] = {
        // The desktop is no file-system folder of its own: it offers no verb.
        {"desktop root", tree_->GetRootItem(), {}},
        {"computer", Top(ShellItemKind::kComputer), {}},
        {"home", Top(ShellItemKind::kHome), {ID_FOLDER_COPY, ID_FOLDER_PROPERTIES, ID_FOLDER_NEW}},
        {"folder",
         NodeAt(home_ + "/Photos"),
         {ID_FOLDER_RENAME, ID_FOLDER_DELETE, ID_FOLDER_CUT, ID_FOLDER_COPY, ID_FOLDER_PROPERTIES,
          ID_FOLDER_NEW}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.what;
        EXPECT_EQ(tree_->MenuCommandsFor(c.node), c.enabled) << c.what;
    }
}

TEST(ShellTreeRules, MenuCommandsFollowVerbsClipboardAndFixedPlaces) {
    using foldertree::EnabledMenuCommands;
    const std::vector<std::string> all = {"cut", "copy", "paste", "delete", "rename", "properties"};
    const struct {
        std::vector<std::string> verbs;
        bool clipboard, fixed, create;
        std::vector<UINT> enabled;
    } cases[] = {
        {{}, true, false, false, {}},
        {{}, false, false, true, {ID_FOLDER_NEW}},
        {all, true, false, false,
         {ID_FOLDER_RENAME, ID_FOLDER_DELETE, ID_FOLDER_CUT, ID_FOLDER_COPY, ID_FOLDER_PASTE,
          ID_FOLDER_PROPERTIES}},
        {all, false, false, false,
         {ID_FOLDER_RENAME, ID_FOLDER_DELETE, ID_FOLDER_CUT, ID_FOLDER_COPY, ID_FOLDER_PROPERTIES}},
        {all, true, true, true, {ID_FOLDER_COPY, ID_FOLDER_PASTE, ID_FOLDER_PROPERTIES, ID_FOLDER_NEW}},
        {{"copy", "Paste"}, true, false, false, {ID_FOLDER_COPY}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnabledMenuCommands(c.verbs, c.clipboard, c.fixed, c.create), c.enabled);
}

TEST(ShellTreeRules, NewFoldersTakeTheFirstFreeName) {
    const std::string parent = ScratchPath("new-folders");
    fs::create_directories(parent);
    EXPECT_EQ(foldertree::NewFolderCandidate(parent, "New Folder", 1), parent + "/New Folder");
    EXPECT_EQ(foldertree::NewFolderCandidate(parent, "New Folder", 3), parent + "/New Folder (3)");
    fs::create_directory(parent + "/New Folder (2)");
    std::string made;
    const std::vector<std::string> expected = {"New Folder", "New Folder (3)", "New Folder (4)"};
    for (const std::string& name : expected) {
        ASSERT_EQ(foldertree::CreateNewFolder(parent, "New Folder", made), 0);
        EXPECT_EQ(made, parent + "/" + name);
        EXPECT_TRUE(fs::is_directory(made));
    }
    EXPECT_NE(foldertree::CreateNewFolder(parent + "/missing", "New Folder", made), 0);
    EXPECT_TRUE(made.empty());
}

TEST(ShellTreeRules, FolderNamesAndDropDecisions) {
    for (const char* bad : {"", ".", "..", "a/b", "/"}) EXPECT_FALSE(foldertree::IsValidFolderName(bad)) << bad;
    for (const char* good : {"a", "...", ".x", "New Folder (2)"}) EXPECT_TRUE(foldertree::IsValidFolderName(good)) << good;

    using foldertree::FolderDropEffect;
    const struct {
        std::vector<std::string> sources;
        std::string target;
        bool ctrl;
        DROPEFFECT effect;
    } cases[] = {
        {{"/p/a"}, "/p/b", false, DROPEFFECT_MOVE},
        {{"/p/a"}, "/p/b", true, DROPEFFECT_COPY},
        {{"/p/a"}, "/p/a", false, DROPEFFECT_NONE},        // onto itself
        {{"/p/a"}, "/p", true, DROPEFFECT_NONE},           // onto its parent
        {{"/p/a"}, "/p/a/b/c", false, DROPEFFECT_NONE},    // into its own descendant
        {{"/p/a"}, "/p/ab", false, DROPEFFECT_MOVE},       // a sibling sharing its prefix
        {{"/p/x", "/q/a"}, "/q", false, DROPEFFECT_NONE},  // one source's parent
        {{"/p/a"}, "", false, DROPEFFECT_NONE},            // a node without a path
        {{}, "/p", false, DROPEFFECT_NONE},
        {{"/p/a"}, "/", false, DROPEFFECT_MOVE},
        {{"/"}, "/p", false, DROPEFFECT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderDropEffect(c.sources, c.target, c.ctrl), c.effect) << c.target;
    // A paste may copy into the folder that holds the source, never move there.
    EXPECT_TRUE(foldertree::PasteAllowed({"/p/a"}, "/p", false));
    EXPECT_FALSE(foldertree::PasteAllowed({"/p/a"}, "/p", true));
}

TEST_F(ShellTreeTest, NewFolderIsMadeWithAFreeNameAndOpensItsLabel) {
    fs::create_directory(home_ + "/Photos/New Folder");
    tree_->SelectPath(home_ + "/Photos");
    HTREEITEM node = tree_->NewFolder();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree_->PathOf(node), home_ + "/Photos/New Folder (2)");
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/New Folder (2)"));
    EXPECT_EQ(tree_->GetSelectedItem(), node);
    EXPECT_NE(tree_->GetEditControl(), nullptr);
    // The list keeps showing the parent until the new folder is picked.
    EXPECT_EQ(shell_.folder, home_ + "/Photos");
    tree_->EndEditLabelNow(TRUE);
}

TEST_F(ShellTreeTest, RenameRefusesBadAndTakenNamesAndFollowsAGoodOne) {
    tree_->SelectPath(home_ + "/Photos/2004");
    for (const char* bad : {"", ".", "..", "x/y"}) {
        EXPECT_FALSE(tree_->RenameNode(NodeAt(home_ + "/Photos/2004"), bad)) << bad;
        EXPECT_TRUE(fs::is_directory(home_ + "/Photos/2004")) << bad;
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(tree_->RenameNode(NodeAt(home_ + "/Photos/2004"), "2003"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(home_ + "/Photos/2003"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/2004"));
    // Fixed places keep their names.
    EXPECT_FALSE(tree_->RenameNode(Top(ShellItemKind::kHome), "Elsewhere"));

    ASSERT_TRUE(tree_->RenameNode(NodeAt(home_ + "/Photos/2004"), "Summer"));
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/Summer"));
    EXPECT_EQ(ChildNames(NodeAt(home_ + "/Photos")), (std::vector<std::string>{"2003", "Summer"}));
    EXPECT_EQ(tree_->PathOf(tree_->GetSelectedItem()), home_ + "/Photos/Summer");
    EXPECT_EQ(shell_.folder, home_ + "/Photos/Summer");
}

TEST_F(ShellTreeTest, MovingAFolderRefreshesBothPlacesAndSelectsItAtItsNewPlace) {
    tree_->SelectPath(home_ + "/Photos/2003");
    HTREEITEM dragged = NodeAt(home_ + "/Photos/2003");
    // Onto itself, its parent or inside itself: refused, nothing moves.
    EXPECT_FALSE(tree_->MoveFolderNode(dragged, dragged, false));
    EXPECT_FALSE(tree_->MoveFolderNode(dragged, NodeAt(home_ + "/Photos"), false));
    EXPECT_FALSE(tree_->MoveFolderNode(dragged, NodeAt(home_ + "/Photos/2003/Trip"), false));
    EXPECT_FALSE(tree_->MoveFolderNode(Top(ShellItemKind::kHome), NodeAt(home_ + "/Docs"), false));
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/2003/Trip"));

    ASSERT_TRUE(tree_->MoveFolderNode(dragged, NodeAt(home_ + "/Docs"), false));
    EXPECT_TRUE(fs::is_directory(home_ + "/Docs/2003/Trip"));
    EXPECT_FALSE(fs::exists(home_ + "/Photos/2003"));
    EXPECT_EQ(ChildNames(NodeAt(home_ + "/Photos")), (std::vector<std::string>{"2004"}));
    EXPECT_EQ(ChildNames(NodeAt(home_ + "/Docs")), (std::vector<std::string>{"2003"}));
    EXPECT_EQ(tree_->PathOf(tree_->GetSelectedItem()), home_ + "/Docs/2003");
    EXPECT_EQ(shell_.folder, home_ + "/Docs/2003");

    // With Ctrl the folder is copied and stays where it was.
    ASSERT_TRUE(tree_->MoveFolderNode(NodeAt(home_ + "/Photos/2004"), NodeAt(home_ + "/Docs"), true));
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/2004"));
    EXPECT_TRUE(fs::is_directory(home_ + "/Docs/2004"));
}

// A folder dragged with the mouse shows the program's drag cursors: the move cursor over a folder
// it may go into, the copy cursor there with Ctrl held, the no-drop cursor over its own parent,
// over itself and outside the tree, and the arrow again once it is let go.
TEST_F(ShellTreeTest, AFolderDragShowsTheMoveCopyAndNoDropCursors) {
    tree_->SelectPath(home_ + "/Photos/2004");
    PumpPending();
    HTREEITEM dragged = NodeAt(home_ + "/Photos/2004");
    HTREEITEM photos = NodeAt(home_ + "/Photos");
    HTREEITEM docs = NodeAt(home_ + "/Docs");
    ASSERT_TRUE(dragged && photos && docs);
    const HINSTANCE resources = AfxGetResourceHandle();
    const HCURSOR move = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_TREE_DRAG_MOVE));
    const HCURSOR copy = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_TREE_DRAG_COPY));
    const HCURSOR noDrop = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_TREE_DRAG_NO_DROP));
    ASSERT_TRUE(move && copy && noDrop) << "the program's bundle holds the drag cursors";

    QWidget* widget = ui::WindowWidget(tree_->m_hWnd);
    auto centre = [&](HTREEITEM node) {
        RECT r{};
        EXPECT_TRUE(tree_->GetItemRect(node, &r, TRUE));
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held,
                     Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held,
                      keys);
        QCoreApplication::sendEvent(widget, &e);
        PumpPending();
    };
    // Other tests' folders come and go in the scratch folder the tree shows above the home
    // folder, which may push the rows below the window's edge or move them between taking a
    // node's place and the pointer getting there: the node is brought into view first, and a
    // move counts once the node is still under the point afterwards (a few tries).
    const QPoint outside(450, 20);
    auto moveOnto = [&](HTREEITEM node, Qt::KeyboardModifiers keys) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (node) tree_->EnsureVisible(node);
            const QPoint at = node ? centre(node) : outside;
            mouse(QEvent::MouseMove, at, Qt::LeftButton, keys);
            if (!node || tree_->HitTest(POINT{at.x(), at.y()}) == node) return true;
        }
        return false;
    };
    // The tree's own clock (the drag's auto-scroll and hover-to-open ticks) and changes in the
    // watched folders would move the rows between the test's moves: both are held back.
    const HeldMessages held([window = tree_->m_hWnd](const MSG& msg) {
        return msg.hwnd == window && (msg.message == WM_TIMER || msg.message == WM_FOLDER_CHANGED);
    });
    // The drag begins once the pointer leaves the pressed node with the button held.
    for (int attempt = 0; attempt < 5 && ::GetCapture() != tree_->m_hWnd; ++attempt) {
        tree_->EnsureVisible(dragged);
        const QPoint start = centre(dragged);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
        mouse(QEvent::MouseMove, start + QPoint(0, 12), Qt::LeftButton);
        if (::GetCapture() != tree_->m_hWnd) mouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
    }
    ASSERT_EQ(::GetCapture(), tree_->m_hWnd) << "the drag has begun";

    // No node: a point outside the tree.
    const struct {
        const char* over;
        HTREEITEM node;
        Qt::KeyboardModifiers keys;
        HCURSOR expected;
    } cases[] = {
        {"a folder it may go into", docs, Qt::NoModifier, move},
        {"the same folder with Ctrl", docs, Qt::ControlModifier, copy},
        {"the same folder after Ctrl", docs, Qt::NoModifier, move},
        {"its own parent", photos, Qt::NoModifier, noDrop},
        {"itself, with Ctrl", dragged, Qt::ControlModifier, noDrop},
        {"the folder again with Ctrl", docs, Qt::ControlModifier, copy},
        {"outside the tree", nullptr, Qt::NoModifier, noDrop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        ASSERT_TRUE(moveOnto(c.node, c.keys));
        EXPECT_EQ(::GetCursor(), c.expected);
        EXPECT_TRUE(ShowsPictureCursor(tree_->m_hWnd, c.expected));
    }
    // Let go outside: nothing moves, and the arrow is back over the tree.
    mouse(QEvent::MouseButtonRelease, outside, Qt::NoButton);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    tree_->EnsureVisible(docs);
    mouse(QEvent::MouseMove, centre(docs), Qt::NoButton);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/2004"));
    EXPECT_FALSE(fs::exists(home_ + "/Docs/2004"));
}

TEST_F(ShellTreeTest, DeleteSendsTheFolderToTheTrashAndNeverAFixedPlace) {
    tree_->SelectPath(home_ + "/Photos/2004");
    tree_->OnDelete();  // no thumbnail list: at once
    EXPECT_FALSE(fs::exists(home_ + "/Photos/2004"));
    EXPECT_TRUE(fs::is_directory(Folders().dataHome + "/Trash/files/2004"));
    EXPECT_EQ(ChildNames(NodeAt(home_ + "/Photos")), (std::vector<std::string>{"2003"}));
    EXPECT_NE(tree_->GetSelectedItem(), nullptr);
    EXPECT_EQ(shell_.folder, tree_->PathOf(tree_->GetSelectedItem()));

    for (HTREEITEM fixed : {Top(ShellItemKind::kHome), tree_->GetRootItem(),
                            Top(ShellItemKind::kComputer), NodeAt("/")}) {
        ASSERT_NE(fixed, nullptr);
        tree_->SelectItem(fixed);
        tree_->OnDelete();
        EXPECT_TRUE(fs::is_directory(home_));
        EXPECT_EQ(tree_->GetSelectedItem(), fixed);
    }
}

TEST_F(ShellTreeTest, DropsMoveOrCopyAndAnswerWhatWasDone) {
    tree_->SelectPath(home_ + "/Photos");
    // A path longer than any fixed buffer arrives whole.
    const std::string longName(200, 'n');
    const std::string longFolder = home_ + "/" + longName + "/" + longName;
    fs::create_directories(longFolder);
    const std::string file = longFolder + "/picture.jpg";
    WriteFileBytes(file, "bytes");
    auto dataFor = [](const std::vector<std::string>& paths) {
        auto data = std::make_unique<COleDataObject>();
        QMimeData mime;
        mime.setData("text/uri-list", QByteArray::fromStdString(ui::MakeUriList(paths)));
        data->AttachSnapshot(mime);
        return data;
    };
    auto dropOn = [this](HTREEITEM node, COleDataObject* data, DROPEFFECT effect) {
        tree_->EnsureVisible(node);
        RECT label{};
        EXPECT_TRUE(tree_->GetItemRect(node, &label, TRUE));
        CShellTreeDropTarget target;
        target.SetTree(tree_.get());
        return target.OnDrop(tree_.get(), data, effect,
                             CPoint((label.left + label.right) / 2, (label.top + label.bottom) / 2));
    };
    auto data = dataFor({file});
    std::vector<std::string> paths;
    ASSERT_TRUE(CShellTreeDropTarget::DroppedFiles(data.get(), paths));
    EXPECT_EQ(paths, std::vector<std::string>{file});

    EXPECT_TRUE(dropOn(NodeAt(home_ + "/Photos/2004"), data.get(), DROPEFFECT_MOVE));
    EXPECT_TRUE(fs::exists(home_ + "/Photos/2004/picture.jpg"));
    EXPECT_FALSE(fs::exists(file));
    // The same drop again: the file is gone, nothing was done, and the drop says so.
    EXPECT_FALSE(dropOn(NodeAt(home_ + "/Photos/2003"), data.get(), DROPEFFECT_MOVE));
    EXPECT_FALSE(fs::exists(home_ + "/Photos/2003/picture.jpg"));
    // A folder onto its own parent is refused.
    auto folder = dataFor({home_ + "/Photos/2003"});
    EXPECT_FALSE(dropOn(NodeAt(home_ + "/Photos"), folder.get(), DROPEFFECT_MOVE));
    EXPECT_TRUE(fs::is_directory(home_ + "/Photos/2003"));
    // Ctrl copies.
    auto moved = dataFor({home_ + "/Photos/2004/picture.jpg"});
    EXPECT_TRUE(dropOn(NodeAt(home_ + "/Photos/2003"), moved.get(), DROPEFFECT_COPY));
    EXPECT_TRUE(fs::exists(home_ + "/Photos/2003/picture.jpg"));
    EXPECT_TRUE(fs::exists(home_ + "/Photos/2004/picture.jpg"));
}

TEST_F(ShellTreeTest, VolumesMountedAndUnmountedComeAndGoUnderTheComputer) {
    tree_->SelectPath(home_ + "/Photos");
    HTREEITEM computer = Top(ShellItemKind::kComputer);
    ASSERT_NE(computer, nullptr);
    const std::vector<std::string> before = ChildNames(computer);
    // A network share outside the system's folders is the user's volume; it is never touched,
    // so its mount point need not exist here.
    const std::string share = "/mnt/kovanta-test-share-" + std::to_string(::getpid());
    const Volume volume{share, PathName(share).data(), DRIVE_REMOTE};

    // Something else than a volume changes nothing.
    Mount("40 22 0:50 / " + share + " rw - nfs4 server:/export rw\n");
    DEV_BROADCAST_HDR port{sizeof(DEV_BROADCAST_HDR), 3, 0};
    tree_->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
    EXPECT_EQ(ChildNames(computer), before);

    DEV_BROADCAST_VOLUME record = VolumeRecord(volume);
    EXPECT_EQ(tree_->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&record)), TRUE);
    HTREEITEM added = tree_->FindChild(computer, share);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(tree_->GetItemText(added).StdString(), std::string(PathName(share)));
    EXPECT_EQ(ChildNames(computer).size(), before.size() + 1);
    // A network volume is never opened by a refresh.
    tree_->RefreshNode(added);
    EXPECT_FALSE(IsExpanded(added));

    Mount("");
    tree_->SendMessage(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(tree_->FindChild(computer, share), nullptr);
    EXPECT_EQ(ChildNames(computer), before);
}

TEST_F(ShellTreeTest, FoldersMadeOrRemovedByOthersAppearAndGo) {
    tree_->SelectPath(home_ + "/Photos/2003");
    fs::create_directory(home_ + "/Photos/2006");
    fs::remove_all(home_ + "/Docs");
    // The folder watch reports; the tree refreshes once for the burst.
    EXPECT_TRUE(PumpUntil([&] {
        return ChildNames(NodeAt(home_ + "/Photos")) == std::vector<std::string>{"2003", "2004", "2006"} &&
               ChildNames(NodeAt(home_)) == std::vector<std::string>{"Photos"};
    }));
    EXPECT_EQ(tree_->PathOf(tree_->GetSelectedItem()), home_ + "/Photos/2003");
}

}  // namespace
}  // namespace kovanta::test
