// Menus: built from the test bundle, changed by command and by position, and tracked as real
// pop-ups driven by key events.
// The resource loader before the window layer (see platform/ui/menu.cpp).
#include "platform/res/resourceloader.h"
//
#include <gtest/gtest.h>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <functional>

#include "platform/core/bytes.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/dibimage.h"
#include "platform/ui/menu.h"
#include "tests/platform/ui/controlstest.h"
#include "tests/support/pump.h"

namespace kovanta::test {
namespace {

// `flags` decides whether `item` is a command or a position. The buffer starts zeroed, so a lookup
// that writes nothing gives an empty string, and the labels compared here must stay under 64
// characters to come back whole.
std::string Text(HMENU menu, UINT item, UINT flags) {
    char buffer[64] = {};
    ::GetMenuString(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

// Later tests lean on this layout. File holds New, Open, Save (grey), a separator at position 3
// and Exit; the second pop-up holds Small, Large (checked) and, at position 2, the nested "More"
// with Grid.
TEST(Menu, LoadedFromTheBundle) {
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    ASSERT_EQ(bar.GetMenuItemCount(), 2u);
    EXPECT_EQ(Text(bar, 0, MF_BYPOSITION), "&File");
    EXPECT_EQ(bar.GetMenuItemID(0), 0xFFFFFFFFu);  // a pop-up has no command
    CMenu* file = bar.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 5u);
    // The ids are cast to UINT because they are compared with an unsigned answer; the menu calls
    // take them as they are.
    EXPECT_EQ(file->GetMenuItemID(0), UINT(ID_TEST_NEW));
    EXPECT_EQ(Text(*file, ID_TEST_NEW, MF_BYCOMMAND), "&New\tCtrl+N");
    EXPECT_EQ(file->GetMenuState(3, MF_BYPOSITION), MF_SEPARATOR);
    // By command the pop-ups are searched too.
    EXPECT_EQ(bar.GetMenuState(ID_TEST_SAVE, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(bar.GetMenuState(ID_TEST_LARGE, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(bar.GetMenuState(ID_TEST_GRID, MF_BYCOMMAND), 0u);
    // A pop-up reports its item count in the high byte.
    EXPECT_EQ(bar.GetMenuState(1, MF_BYPOSITION), (3u << 8) | MF_POPUP);
    // A missing item answers with all bits set. Zero could not serve for that, since it is the
    // state of an ordinary enabled, unchecked item such as Grid above.
    EXPECT_EQ(bar.GetMenuState(9999, MF_BYCOMMAND), 0xFFFFFFFFu);
    CString text;
    // The answer is the length of the text with its ampersand: "&More" counts five characters.
    EXPECT_EQ(bar.GetSubMenu(1)->GetMenuString(2, text, MF_BYPOSITION), 5);
    EXPECT_EQ(text.StdString(), "&More");

    // The extended form keeps its types and states.
    CMenu context;
    ASSERT_TRUE(context.LoadMenu(IDR_TEST_CONTEXT));
    CMenu* popup = context.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // Both bits come back here, while the grey Save item of the plain menu answered with MF_GRAYED
    // alone, so code that compares whole states must know which form the menu was stored in.
    EXPECT_EQ(popup->GetMenuState(ID_TEST_DELETE, MF_BYCOMMAND), UINT(MF_GRAYED | MF_DISABLED));
    // Grid's command is also in the bar loaded above, where it is unchecked. State belongs to the
    // item in its own menu, not to the command id.
    EXPECT_EQ(popup->GetMenuState(ID_TEST_GRID, MF_BYCOMMAND), MF_CHECKED | MFT_RADIOCHECK);

    // An unknown number gives a null handle from the plain function and FALSE from the class, as
    // the next line shows for a name.
    EXPECT_EQ(::LoadMenu(nullptr, MAKEINTRESOURCE(4444)), nullptr);
    EXPECT_FALSE(CMenu().LoadMenu("named"));  // bundles know resources by number only
}

// Each case makes one change and checks two things: what the call answered and what state one item
// has afterwards. For failing calls the item looked at is New, which must still be 0.
TEST(Menu, StatesByCommandAndByPosition) {
    struct Case {
        const char* name;
        std::function<UINT(HMENU)> act;
        // For EnableMenuItem and CheckMenuItem this is the state before the change, or 0xFFFFFFFF
        // if the item was not found; for CheckMenuRadioItem it is success or failure.
        UINT answer;
        UINT item;  // by command, afterwards
        UINT state;
    } cases[] = {
        {"grey by command", [](HMENU m) { return ::EnableMenuItem(m, ID_TEST_NEW, MF_GRAYED); },
         0, ID_TEST_NEW, MF_GRAYED},
        {"enable by command answers the old state",
         [](HMENU m) { return ::EnableMenuItem(m, ID_TEST_SAVE, MF_ENABLED); }, MF_GRAYED,
         ID_TEST_SAVE, 0},
        {"disable by position",
         [](HMENU m) {
             // Position 1 counts within the File pop-up, not the bar, so the pop-up is fetched
             // first. The result is then read back by Open's command to show that both ways reach
             // the same item.
             return ::EnableMenuItem(::GetSubMenu(m, 0), 1, MF_BYPOSITION | MF_DISABLED);
         },
         0, ID_TEST_OPEN, MF_DISABLED},
        {"check in a nested pop-up",
         [](HMENU m) { return UINT(::CheckMenuItem(m, ID_TEST_GRID, MF_CHECKED)); }, 0,
         ID_TEST_GRID, MF_CHECKED},
        {"clear answers the old check",
         [](HMENU m) { return UINT(::CheckMenuItem(m, ID_TEST_LARGE, MF_UNCHECKED)); },
         MF_CHECKED, ID_TEST_LARGE, 0},
        {"a missing item", [](HMENU m) { return ::EnableMenuItem(m, 4242, MF_GRAYED); },
         0xFFFFFFFF, ID_TEST_NEW, 0},
        {"a position past the end",
         [](HMENU m) { return UINT(::CheckMenuItem(m, 7, MF_BYPOSITION | MF_CHECKED)); },
         0xFFFFFFFF, ID_TEST_NEW, 0},
        {"radio marks one item of a range",
         [](HMENU m) {
             return UINT(::CheckMenuRadioItem(m, ID_TEST_SMALL, ID_TEST_LARGE, ID_TEST_SMALL,
                                              MF_BYCOMMAND));
         },
         TRUE, ID_TEST_SMALL, MF_CHECKED | MFT_RADIOCHECK},
        {"radio clears the others",
         [](HMENU m) {
             ::CheckMenuRadioItem(m, ID_TEST_SMALL, ID_TEST_LARGE, ID_TEST_SMALL, MF_BYCOMMAND);
             // The case answers with Large's state instead of the call's result. Large is loaded
             // checked, so 0 here can only come from the radio call clearing it.
             return ::GetMenuState(m, ID_TEST_LARGE, MF_BYCOMMAND);
         },
         0, ID_TEST_SMALL, MF_CHECKED | MFT_RADIOCHECK},
        {"radio outside its range fails",
         [](HMENU m) {
             // New is not between Small and Large, so the call must fail and leave New unmarked.
             return UINT(::CheckMenuRadioItem(m, ID_TEST_SMALL, ID_TEST_LARGE, ID_TEST_NEW,
                                              MF_BYCOMMAND));
         },
         FALSE, ID_TEST_NEW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar is loaded anew for each case because the acts change it; a shared one would let
        // one case set the starting state of the next.
        CMenu bar;
        ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
        EXPECT_EQ(c.act(bar), c.answer);
        EXPECT_EQ(bar.GetMenuState(c.item, MF_BYCOMMAND), c.state);
    }
}

// The steps build on each other: ids and positions checked further down depend on the insertions
// and removals before them, so a step cannot be moved or dropped alone.
TEST(Menu, InsertModifyRemoveAndDelete) {
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* file = bar.GetSubMenu(0);
    // Before the item with the command, in the pop-up that holds it.
    EXPECT_TRUE(bar.InsertMenu(ID_TEST_OPEN, MF_BYCOMMAND | MF_STRING, 900, "&Recent"));
    // File now runs New, 900, Open: the new item took position 1 and pushed Open to 2, although
    // the insertion was asked of the bar.
    EXPECT_EQ(file->GetMenuItemID(1), 900u);
    EXPECT_EQ(file->GetMenuItemID(2), UINT(ID_TEST_OPEN));
    EXPECT_TRUE(file->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR));
    EXPECT_EQ(file->GetMenuState(0, MF_BYPOSITION), MF_SEPARATOR);
    // Position -1 means the end, whatever the count is. The flags carry no MF_STRING, yet the item
    // still takes its text, as that flag is zero.
    EXPECT_TRUE(file->InsertMenu(UINT(-1), MF_BYPOSITION | MF_GRAYED, 901, "Last"));
    EXPECT_EQ(file->GetMenuItemID(int(file->GetMenuItemCount()) - 1), 901u);
    EXPECT_FALSE(bar.InsertMenu(4242, MF_BYCOMMAND, 902, "nowhere"));
    // The item is replaced in place and its command changes from 900 to 903, so the lookups that
    // follow must use the new id.
    EXPECT_TRUE(bar.ModifyMenu(900, MF_BYCOMMAND | MF_CHECKED, 903, "Re&named"));
    EXPECT_EQ(Text(bar, 903, MF_BYCOMMAND), "Re&named");
    EXPECT_EQ(bar.GetMenuState(903, MF_BYCOMMAND), MF_CHECKED);

    // Removing a pop-up keeps it; deleting destroys it.
    const HMENU view = ::GetSubMenu(bar, 1);
    const HMENU more = ::GetSubMenu(view, 2);
    EXPECT_TRUE(::RemoveMenu(view, 2, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(more));
    EXPECT_EQ(::GetMenuItemCount(view), 2);
    // Attaching the pop-up again hands it back to its parent. That is why deleting the parent two
    // steps later destroys `more` as well, which mere removal did not.
    EXPECT_TRUE(::AppendMenu(view, MF_POPUP, UINT_PTR(more), "&More"));
    // Found from the bar again, two levels down, so the attached pop-up takes part in searches by
    // command.
    EXPECT_EQ(::GetMenuState(bar, ID_TEST_GRID, MF_BYCOMMAND), 0u);
    EXPECT_TRUE(::DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(view));
    EXPECT_FALSE(::IsMenu(more));
    // A handle whose menu is gone is refused as a pop-up, so the bar cannot end up holding a dead
    // one.
    EXPECT_FALSE(::AppendMenu(bar, MF_POPUP, UINT_PTR(more), "gone"));
    EXPECT_TRUE(bar.RemoveMenu(ID_TEST_EXIT, MF_BYCOMMAND));
    EXPECT_EQ(bar.GetMenuState(ID_TEST_EXIT, MF_BYCOMMAND), 0xFFFFFFFFu);

    // Destroying the bar destroys its pop-ups.
    const HMENU fileHandle = *file;
    EXPECT_TRUE(bar.DestroyMenu());
    EXPECT_FALSE(::IsMenu(fileHandle));
}

TEST(Menu, IconsFromTheToolBarStrip) {
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    // New, Open and Grid are on the tool bar (its separator has no image).
    EXPECT_EQ(ui::SetMenuIconsFromToolbar(bar, IDR_TEST_TOOLBAR), 3);
    const QImage newIcon = ui::MenuItemIcon(bar, ID_TEST_NEW);
    // The strip is 48 by 16 pixels and holds three images, so each icon is a 16 by 16 cell: 48 / 3
    // = 16.
    ASSERT_EQ(newIcon.size(), QSize(16, 16));
    EXPECT_EQ(newIcon.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(newIcon.pixelColor(0, 0).alpha(), 0);  // the tool bar's face is transparent
    EXPECT_EQ(ui::MenuItemIcon(bar, ID_TEST_OPEN).pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(ui::MenuItemIcon(bar, ID_TEST_GRID).pixelColor(8, 8), QColor(Qt::blue));
    // Save has no button on the tool bar, so it gets no icon and the lookup answers with a null
    // image.
    EXPECT_TRUE(ui::MenuItemIcon(bar, ID_TEST_SAVE).isNull());
    // A tool bar that cannot be found gives -1, which callers can tell apart from a count of icons
    // set.
    EXPECT_EQ(ui::SetMenuIconsFromToolbar(bar, 4444), -1);
}

TEST(Menu, PackedBitmapsAreCheckedBeforeUse) {
    // The view refers to the resource's own bytes, so the cases below damage a copy. The bitmap is
    // found under the same number as the tool bar it belongs to.
    const std::string_view strip = *FindCurrentResource(ResourceType::Bitmap, IDR_TEST_TOOLBAR);
    // The undamaged strip has to read properly first; without this, a reader that rejected
    // everything would pass all the cases below.
    EXPECT_EQ(ui::ReadPackedDib(strip).size(), QSize(48, 16));
    struct Case {
        const char* name;
        // Damages the bytes in place. The offsets are those of the 40-byte BITMAPINFOHEADER: size
        // at 0, width at 4, bit depth at 14, compression at 16, colours used at 32. Hence 39 bytes
        // is one too few for a header, and dropping the last byte leaves the final row incomplete.
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"short header", [](std::string& b) { b.resize(39); }},
        {"a row missing", [](std::string& b) { b.resize(b.size() - 1); }},
        {"header size past the end", [](std::string& b) { StoreLE32(b.data(), 1u << 30); }},
        {"compressed", [](std::string& b) { StoreLE32(b.data() + 16, 1); }},
        {"depth 2", [](std::string& b) { StoreLE16(b.data() + 14, 2); }},
        {"no width", [](std::string& b) { StoreLE32(b.data() + 4, 0); }},
        {"colour table past the end", [](std::string& b) { StoreLE32(b.data() + 32, 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(strip);
        c.spoil(bytes);
        EXPECT_TRUE(ui::ReadPackedDib(bytes).isNull());
    }
}

// The mnemonic is the upper-case form of the letter after a single ampersand; 0 means none. In
// "Save && &Close" the doubled ampersand is a literal one, so the search goes on to C. A lone
// ampersand at the end marks nothing and is dropped.
TEST(Menu, Mnemonics) {
    struct Case {
        const char* text;
        unsigned mnemonic;
        const char* stripped;
    } cases[] = {
        {"&File", 'F', "File"},
        {"E&xit", 'X', "Exit"},
        {"Save && &Close", 'C', "Save & Close"},
        {"No mnemonic", 0, "No mnemonic"},
        {"Trailing &", 0, "Trailing "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::MenuMnemonic(c.text), c.mnemonic);
        EXPECT_EQ(ui::StripMnemonic(c.text), c.stripped);
    }
}

TEST(Menu, WindowMenuBarAndSystemMenu) {
    NotifyParent frame;
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    EXPECT_EQ(::GetMenu(frame.m_hWnd), nullptr);
    EXPECT_TRUE(::SetMenu(frame.m_hWnd, bar));
    // The window gives back the very handle it was given, not a copy, so changes made through
    // `bar` concern the window's menu.
    EXPECT_EQ(::GetMenu(frame.m_hWnd), bar.m_hMenu);
    EXPECT_TRUE(::DrawMenuBar(frame.m_hWnd));
    EXPECT_TRUE(::SetMenu(frame.m_hWnd, nullptr));
    EXPECT_EQ(::GetMenu(frame.m_hWnd), nullptr);

    // FALSE asks for the window's own system menu. The second call must answer with the same
    // handle, or changes made through the first would be lost.
    const HMENU system = ::GetSystemMenu(frame.m_hWnd, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(::GetSystemMenu(frame.m_hWnd, FALSE), system);
    EXPECT_EQ(::GetMenuState(system, SC_RESTORE, MF_BYCOMMAND), MF_GRAYED);  // not maximised
    EXPECT_EQ(::GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), 0u);
}

// The answer has the form WM_MENUCHAR expects: item position in the low word, action in the high
// word. Positions count the separator, so Save is 2, not 1. The letter's case does not matter. P
// fits both Print and Properties, so the first is only selected; Z fits nothing and gives 0.
TEST(Menu, KeyboardShortcutAnswersMenuChar) {
    BCMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "&Open");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 2, "&Save");
    menu.AppendMenu(MF_STRING, 3, "Save &As");
    menu.AppendMenu(MF_STRING, 4, "&Print");
    menu.AppendMenu(MF_STRING, 5, "&Properties");
    struct Case {
        UINT ch;
        LRESULT answer;
    } cases[] = {
        {'o', MAKELONG(0, MNC_EXECUTE)}, {'S', MAKELONG(2, MNC_EXECUTE)},
        {'a', MAKELONG(3, MNC_EXECUTE)}, {'p', MAKELONG(4, MNC_SELECT)},  // two items
        {'z', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(BCMenu::FindKeyboardShortcut(c.ch, 0, &menu), c.answer);
    }
    EXPECT_TRUE(BCMenu::IsMenu(menu));
    // Icons come from a tool bar.
    BCMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    EXPECT_TRUE(bar.LoadToolbar(IDR_TEST_TOOLBAR));
    EXPECT_FALSE(ui::MenuItemIcon(bar, ID_TEST_NEW).isNull());
    EXPECT_FALSE(bar.LoadToolbar(4444));
}

// A command target with update handlers for some of the File menu's commands.
class UpdatingTarget : public CCmdTarget {
public:
    void OnUpdateNew(CCmdUI* ui) { ui->Enable(FALSE); }
    // Changes both the check and the text, so the test can tell whether a new label costs the item
    // its icon.
    void OnUpdateOpen(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText("&Open now");
    }
    // Save is loaded grey, so Enable(TRUE) has a visible effect, and SetRadio adds the check and
    // the radio mark together.
    void OnUpdateSave(CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetRadio(TRUE);
    }
    void OnOpen() {}
    DECLARE_MESSAGE_MAP()
};
// New and Save have update handlers but no command handler, and Exit has no entry at all. This
// separates items whose update handler decides their state from items left to the rule for missing
// handlers.
BEGIN_MESSAGE_MAP(UpdatingTarget, CCmdTarget)
ON_UPDATE_COMMAND_UI(ID_TEST_NEW, OnUpdateNew)
ON_UPDATE_COMMAND_UI(ID_TEST_OPEN, OnUpdateOpen)
ON_UPDATE_COMMAND_UI(ID_TEST_SAVE, OnUpdateSave)
ON_COMMAND(ID_TEST_OPEN, OnOpen)
END_MESSAGE_MAP()

TEST(Menu, UpdateHandlersSetTheItemsOfAPopUp) {
    // Only Exit may differ between the two rounds. Save stays enabled even with TRUE, though it
    // has no command handler, because its update handler has spoken for it.
    for (BOOL disableIfNoHandler : {FALSE, TRUE}) {
        SCOPED_TRACE(disableIfNoHandler);
        CMenu bar;
        ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
        const HMENU file = ::GetSubMenu(bar, 0);
        // The image's pixels do not matter, only that the item has a non-null icon before the
        // update.
        ui::SetMenuItemIcon(file, ID_TEST_OPEN, QImage(4, 4, QImage::Format_ARGB32));
        UpdatingTarget target;
        ui::UpdateMenuCommandUI(file, &target, disableIfNoHandler);
        EXPECT_EQ(::GetMenuState(file, ID_TEST_NEW, MF_BYCOMMAND), MF_GRAYED);
        EXPECT_EQ(::GetMenuState(file, ID_TEST_OPEN, MF_BYCOMMAND), MF_CHECKED);
        EXPECT_EQ(Text(file, ID_TEST_OPEN, MF_BYCOMMAND), "&Open now");
        EXPECT_FALSE(ui::MenuItemIcon(file, ID_TEST_OPEN).isNull());  // the icon stays
        EXPECT_EQ(::GetMenuState(file, ID_TEST_SAVE, MF_BYCOMMAND), MF_CHECKED | MFT_RADIOCHECK);
        // Exit has neither an update handler nor a command handler.
        EXPECT_EQ(::GetMenuState(file, ID_TEST_EXIT, MF_BYCOMMAND),
                  disableIfNoHandler ? MF_GRAYED : 0u);
        // The update walks over the separator without giving it a state.
        EXPECT_EQ(::GetMenuState(file, 3, MF_BYPOSITION), MF_SEPARATOR);
    }
}

// ---- tracking -----------------------------------------------------------------------------

// Runs `drive` on the open pop-up once it shows. A menu still open two seconds later is a
// failure, and is closed so that the test ends.
void WhenShown(std::function<void(QMenu*)> drive) {
    // Counts the calls so that an old deadline cannot blame a newer menu. If call 1's menu has
    // closed and call 2's is open when the first two seconds end, 1 no longer equals 2 and nothing
    // is reported. A nested call likewise replaces the outer deadline with its own.
    static int generation = 0;
    const int mine = ++generation;
    QTimer::singleShot(2000, [mine] {
        if (mine == generation && QApplication::activePopupWidget()) {
            ADD_FAILURE() << "the menu stayed open";
            ::EndMenu();
        }
    });
    // On the heap because it must outlive this function: callers set it up first and then enter
    // TrackPopupMenu, which does not return until the menu closes, so the ticks arrive from inside
    // that call.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No pop-up yet, or one not visible yet: look again at the next tick, 5 ms later.
        if (!menu || !menu->isVisible()) return;
        // Stopped before `drive` runs, so that events handled during it cannot start it a second
        // time. Deletion is deferred because this code runs from the timer's own signal.
        timer->stop();
        timer->deleteLater();
        drive(menu);
    });
    timer->start();
}

// sendEvent delivers the key directly, so the menu has dealt with it when this returns and the
// event can live on the stack. Letters also pass their text, the typed character that a mnemonic
// is matched against.
void Press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Records WM_INITMENUPOPUP, WM_COMMAND and WM_SYSCOMMAND.
class MenuOwner : public NotifyParent {
public:
    // Pop-ups in the order they were announced, so nested ones follow the pop-up they were opened
    // from.
    std::vector<HMENU> initialised;
    std::vector<UINT> commands;
    std::vector<UINT> sysCommands;
    // A command to grey in each pop-up as it is announced; 0 leaves the menus alone.
    UINT greyOnInit = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITMENUPOPUP) {
            initialised.push_back(reinterpret_cast<HMENU>(wParam));
            if (greyOnInit) ::EnableMenuItem(reinterpret_cast<HMENU>(wParam), greyOnInit, MF_GRAYED);
        }
        // A zero lParam marks a command from a menu; notifications from controls carry the
        // control's handle there. The id is in the low word.
        if (message == WM_COMMAND && !lParam) commands.push_back(LOWORD(wParam));
        if (message == WM_SYSCOMMAND) {
            sysCommands.push_back(UINT(wParam));
            // System commands stop here. Passed on, SC_CLOSE could close the window in the middle
            // of a test.
            return 0;
        }
        return NotifyParent::WindowProc(message, wParam, lParam);
    }
};

TEST(TrackPopupMenu, ReturnsOrPostsTheChosenCommand) {
    struct Case {
        const char* name;
        UINT flags;
        std::function<void(QMenu*)> drive;
        // The chosen command with TPM_RETURNCMD, or 0 if nothing was chosen; without that flag
        // just TRUE, and the command arrives in `posted`.
        UINT answer;
        std::vector<UINT> posted;
    } cases[] = {
        {"enter on the first item", TPM_RETURNCMD,
         [](QMenu* m) {
             // The menu opens with nothing selected, so the first Down lands on the first item.
             Press(m, Qt::Key_Down);
             Press(m, Qt::Key_Return);
         },
         ID_TEST_NEW, {}},
        {"the grey item is passed over", TPM_RETURNCMD,
         [](QMenu* m) {
             // Three steps go New, Open, Exit: both the grey Save and the separator are skipped.
             for (int i = 0; i < 3; ++i) Press(m, Qt::Key_Down);
             Press(m, Qt::Key_Return);
         },
         ID_TEST_EXIT, {}},
        {"a mnemonic chooses", TPM_RETURNCMD, [](QMenu* m) { Press(m, Qt::Key_X, "x"); },
         ID_TEST_EXIT, {}},
        {"escape chooses nothing", TPM_RETURNCMD, [](QMenu* m) { Press(m, Qt::Key_Escape); }, 0,
         {}},
        {"without return flag the command is posted", TPM_RIGHTBUTTON,
         [](QMenu* m) { Press(m, Qt::Key_O, "o"); }, TRUE, {ID_TEST_OPEN}},
        {"cancel mode to the owner closes the menu", TPM_RETURNCMD,
         [](QMenu*) { ::PostMessage(::GetActiveWindow(), WM_CANCELMODE, 0, 0); }, 0, {}},
        {"moving keys posted to the owner act in the menu", TPM_RETURNCMD,
         [](QMenu*) {
             // Down, Down, Up goes New, Open, New, so Return must choose New. The keys go to the
             // owner's queue, not to the menu, and have to be redirected while it is open.
             for (WPARAM key : {VK_DOWN, VK_DOWN, VK_UP, VK_RETURN})
                 ::PostMessage(::GetActiveWindow(), WM_KEYDOWN, key, 1);
         },
         ID_TEST_NEW, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOwner owner;
        // Two of the cases post to GetActiveWindow, so the owner has to be the active window
        // before the menu opens.
        owner.SetActiveWindow();
        CMenu bar;
        ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
        CMenu* file = bar.GetSubMenu(0);
        // Must come before TrackPopupMenu, which blocks until the menu closes; set up afterwards,
        // nothing would drive the menu.
        WhenShown(c.drive);
        EXPECT_EQ(UINT(file->TrackPopupMenu(c.flags, 100, 100, &owner)), c.answer);
        // A chosen command is posted, not sent, so it reaches the owner only once the queue is
        // emptied.
        PumpPending();
        EXPECT_EQ(owner.commands, c.posted);
        EXPECT_EQ(owner.initialised, std::vector<HMENU>{file->m_hMenu});
        // The owner's own procedure is back.
        EXPECT_EQ(::GetWindowLongPtr(owner.m_hWnd, GWLP_WNDPROC),
                  reinterpret_cast<LONG_PTR>(&AfxWndProc));
    }
}

TEST(TrackPopupMenu, AMnemonicRunsTheFirstItemThatCanBeChosen) {
    // A grey item sharing the letter does not stand in the way; of two items that can be
    // chosen the first runs; a letter of grey items alone does nothing.
    struct Case {
        const char* name;
        std::function<void(QMenu*)> drive;
        UINT answer;
    } cases[] = {
        {"one of three", [](QMenu* m) { Press(m, Qt::Key_A, "a"); }, 11},
        {"from the keyboard mode's first item", [](QMenu* m) {
             Press(m, Qt::Key_Down);
             Press(m, Qt::Key_A, "a");
         }, 11},
        {"the first of two", [](QMenu* m) { Press(m, Qt::Key_B, "b"); }, 14},
        {"the first of two, from the second", [](QMenu* m) {
             // Down three times selects 11, 14 and 15, skipping the grey items and the separator.
             // With Blue selected, B must still run Bold, so the search starts at the top and not
             // at the selection.
             for (int i = 0; i < 3; ++i) Press(m, Qt::Key_Down);
             Press(m, Qt::Key_B, "b");
         }, 14},
        {"grey only", [](QMenu* m) {
             Press(m, Qt::Key_D, "d");
             // A letter that only a grey item has must leave the menu open; Escape then ends it
             // with 0.
             EXPECT_TRUE(m->isVisible());
             Press(m, Qt::Key_Escape);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOwner owner;
        owner.SetActiveWindow();
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 11, "&Add Page");
        menu.AppendMenu(MF_STRING | MF_GRAYED, 12, "&Delete All Pages");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 13, "Select &All Pages");
        menu.AppendMenu(MF_STRING, 14, "&Bold");
        menu.AppendMenu(MF_STRING, 15, "&Blue");
        WhenShown(c.drive);
        EXPECT_EQ(UINT(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner)), c.answer);
    }
}

TEST(TrackPopupMenu, TheOwnerUpdatesEachPopUpBeforeItShows) {
    MenuOwner owner;
    owner.greyOnInit = ID_TEST_NEW;  // greyed when the menu opens: Enter takes Open
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    WhenShown([](QMenu* m) {
        // New has been greyed by now, so a single Down already lands on Open.
        Press(m, Qt::Key_Down);
        Press(m, Qt::Key_Return);
    });
    EXPECT_EQ(UINT(bar.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner)),
              UINT(ID_TEST_OPEN));

    // A nested pop-up is announced when it opens.
    owner.initialised.clear();
    owner.greyOnInit = 0;
    WhenShown([](QMenu* m) {
        Press(m, Qt::Key_M, "m");  // opens "More"
        // Set up only after M has been pressed. Any earlier it would find the outer menu, which is
        // the active pop-up until "More" opens.
        WhenShown([](QMenu* more) { Press(more, Qt::Key_G, "g"); });
    });
    EXPECT_EQ(UINT(bar.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner)),
              UINT(ID_TEST_GRID));
    EXPECT_EQ(owner.initialised,
              (std::vector<HMENU>{::GetSubMenu(bar, 1), ::GetSubMenu(::GetSubMenu(bar, 1), 2)}));
}

TEST(TrackPopupMenu, AlignmentFlagsPlaceTheMenu) {
    struct Case {
        const char* name;
        // The left and top flags are zero, so a case that names only one direction keeps the
        // default in the other: "right" still has its top edge at 200.
        UINT flags;
        // QRect's right and bottom are the last pixels inside, so a menu ending at x = 300 has
        // right() == 299, hence the + 1 in the cases.
        std::function<bool(const QRect&)> placed;
    } cases[] = {
        {"top left", TPM_LEFTALIGN | TPM_TOPALIGN,
         [](const QRect& r) { return r.left() == 300 && r.top() == 200; }},
        {"right", TPM_RIGHTALIGN, [](const QRect& r) { return r.right() + 1 == 300 && r.top() == 200; }},
        {"bottom", TPM_BOTTOMALIGN,
         [](const QRect& r) { return r.left() == 300 && r.bottom() + 1 == 200; }},
        {"centred", TPM_CENTERALIGN | TPM_VCENTERALIGN,
         [](const QRect& r) {
             // One pixel of leeway, because the centre of an even width or height falls between
             // two pixels and is rounded.
             return std::abs(r.center().x() - 300) <= 1 && std::abs(r.center().y() - 200) <= 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuOwner owner;
        CMenu bar;
        ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
        QRect where;
        // The geometry is read while the menu is open. Capturing `where` by reference is sound
        // because the tracking call below returns only after this has run or the deadline has
        // closed the menu.
        WhenShown([&where](QMenu* m) {
            where = m->geometry();
            Press(m, Qt::Key_Escape);
        });
        bar.GetSubMenu(0)->TrackPopupMenu(c.flags | TPM_RETURNCMD, 300, 200, &owner);
        EXPECT_TRUE(c.placed(where)) << where.x() << "," << where.y() << " " << where.width()
                                     << "x" << where.height();
    }
}

TEST(TrackPopupMenu, FilterSeesKeysAndSystemMenuPostsSysCommands) {
    MenuOwner owner;
    std::vector<UINT> keys;
    // The filter sees each key before the menu acts on it; true means the key goes no further.
    ui::SetMenuMessageFilter([&keys](MSG* msg) {
        if (msg->message != WM_KEYDOWN) return false;
        keys.push_back(UINT(msg->wParam));
        // Right is recorded but swallowed, while C passes on and chooses Close.
        return msg->wParam == VK_RIGHT;  // swallowed
    });
    const HMENU system = ::GetSystemMenu(owner.m_hWnd, FALSE);
    WhenShown([](QMenu* m) {
        Press(m, Qt::Key_Right);
        Press(m, Qt::Key_C, "c");
    });
    EXPECT_TRUE(::TrackPopupMenu(system, TPM_RIGHTBUTTON, 10, 10, 0, owner.m_hWnd, nullptr));
    // The filter refers to the local `keys`, so it is taken out before that goes away.
    ui::SetMenuMessageFilter(nullptr);
    PumpPending();
    // The filter gets virtual key codes, so the C key appears as 'C' although the press carried
    // the text "c".
    EXPECT_EQ(keys, (std::vector<UINT>{VK_RIGHT, 'C'}));
    EXPECT_EQ(owner.sysCommands, std::vector<UINT>{SC_CLOSE});
    // Choices from the system menu arrive as WM_SYSCOMMAND only, with no WM_COMMAND beside it.
    EXPECT_TRUE(owner.commands.empty());
}

// A frame that draws its own menu bar opens the bar's pop-ups one after another: Left and Right
// in an open pop-up close it (WM_CANCELMODE to the frame) and open the neighbour, with wrap-around.
TEST(TrackPopupMenu, AFrameMenuBarSwitchesBetweenItsPopUps) {
    MenuOwner frame;
    frame.SetActiveWindow();
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    ASSERT_TRUE(::SetMenu(frame.m_hWnd, bar));
    const int count = ::GetMenuItemCount(::GetMenu(frame.m_hWnd));
    // `item` is the pop-up to open and `next` the one to follow it; -1 means no switch was asked
    // for, which ends the loop.
    int item = 0, next = -1;
    ui::SetMenuMessageFilter([&](MSG* msg) {
        if (msg->message != WM_KEYDOWN || (msg->wParam != VK_LEFT && msg->wParam != VK_RIGHT))
            return false;
        // Left adds count - 1 instead of subtracting 1, so the remainder cannot be negative. With
        // two pop-ups, Left from 0 gives (0 + 1) % 2 = 1 and Right from 1 gives (1 + 1) % 2 = 0.
        next = (item + (msg->wParam == VK_RIGHT ? 1 : count - 1)) % count;
        ::PostMessage(frame.m_hWnd, WM_CANCELMODE, 0, 0);
        // Swallowed so that the open pop-up does not also act on the arrow itself.
        return true;
    });
    const std::vector<std::function<void(QMenu*)>> steps = {
        [](QMenu* m) { Press(m, Qt::Key_Right); },
        [](QMenu* m) { Press(m, Qt::Key_Right); },  // from the last to the first
        [](QMenu* m) { Press(m, Qt::Key_Left); },   // from the first to the last
        [](QMenu* m) { Press(m, Qt::Key_S, "s"); },
    };
    std::vector<int> opened;
    for (std::size_t step = 0; item >= 0 && step < steps.size(); ++step) {
        // Reset before each pop-up: if it closes by a choice, the filter leaves this at -1 and the
        // loop stops.
        next = -1;
        opened.push_back(item);
        WhenShown(steps[step]);
        ::TrackPopupMenu(::GetSubMenu(::GetMenu(frame.m_hWnd), item), TPM_RIGHTBUTTON, 20, 40, 0,
                         frame.m_hWnd, nullptr);
        item = next;
    }
    ui::SetMenuMessageFilter(nullptr);
    PumpPending();
    // Right from 0 opens 1, Right from 1 wraps to 0, Left from 0 wraps to 1, and there S chooses
    // Small, which leaves `item` at -1.
    EXPECT_EQ(opened, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(item, -1);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_TEST_SMALL});
}

// A menu owner whose items depend on a load under way: while it runs, Small and Grid are grey
// and Large is checked; a posted message ends it, after which Small and Grid can be chosen and
// are checked, and Large is not.
class LoadingOwner : public MenuOwner {
public:
    static constexpr UINT kLoadEnded = WM_APP + 1;
    bool loading = true;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kLoadEnded) {
            // Only the flag changes here. The items themselves are set solely under
            // WM_INITMENUPOPUP, so an open menu can show the new states only if the owner is sent
            // that message again.
            loading = false;
            return 0;
        }
        if (message == WM_INITMENUPOPUP) {
            // The same five calls run for whichever pop-up is announced. Commands it does not
            // hold, such as Small in "More", are not found and change nothing.
            const auto menu = reinterpret_cast<HMENU>(wParam);
            const UINT grey = loading ? MF_GRAYED : MF_ENABLED;
            const UINT check = loading ? MF_UNCHECKED : MF_CHECKED;
            ::EnableMenuItem(menu, ID_TEST_SMALL, grey);
            ::CheckMenuItem(menu, ID_TEST_SMALL, check);
            ::CheckMenuItem(menu, ID_TEST_LARGE, loading ? MF_CHECKED : MF_UNCHECKED);
            ::EnableMenuItem(menu, ID_TEST_GRID, grey);
            ::CheckMenuItem(menu, ID_TEST_GRID, check);
        }
        return MenuOwner::WindowProc(message, wParam, lParam);
    }
};

// Looks at the menu's own actions only, not into sub-menus, and skips the entries that open one.
// Null if the command is not there. An action without data reads as 0, so this is for non-zero
// ids.
QAction* ActionOf(QMenu* menu, UINT id) {
    for (QAction* a : menu->actions())
        if (!a->menu() && a->data().toUInt() == id) return a;
    return nullptr;
}

// What the program does while a menu is open (a picture's load ending) shows in the menu and
// in its open sub-menu at once, without closing or rebuilding them: the selection stays.
TEST(TrackPopupMenu, AnOpenMenuShowsTheStatesThatChangeMeanwhile) {
    LoadingOwner owner;
    owner.SetActiveWindow();
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    struct Seen {
        // The defaults are the opposite of what `after` must show, so the test fails if the second
        // look did not take place.
        bool smallEnabled = false, smallChecked = false, largeChecked = true;
        bool gridEnabled = false, gridChecked = false, moreOpen = false;
        QAction* moreActive = nullptr;
    } before, after;
    auto look = [](QMenu* view, QMenu* more, Seen* seen) {
        seen->smallEnabled = ActionOf(view, ID_TEST_SMALL)->isEnabled();
        seen->smallChecked = ActionOf(view, ID_TEST_SMALL)->isChecked();
        seen->largeChecked = ActionOf(view, ID_TEST_LARGE)->isChecked();
        seen->gridEnabled = ActionOf(more, ID_TEST_GRID)->isEnabled();
        seen->gridChecked = ActionOf(more, ID_TEST_GRID)->isChecked();
        seen->moreOpen = more->isVisible();
        // While "More" is open this is the outer menu's entry for it. Comparing the pointer before
        // and after also shows that the action was not replaced by a new one.
        seen->moreActive = view->activeAction();
    };
    WhenShown([&](QMenu* view) {
        Press(view, Qt::Key_M, "m");  // opens "More"
        // `view` is captured by value because it is a parameter of the outer function, which has
        // returned by the time this runs. The locals of the test can be held by reference, as the
        // tracking call below is still in progress.
        WhenShown([&, view](QMenu* more) {
            look(view, more, &before);
            ::PostMessage(owner.m_hWnd, LoadingOwner::kLoadEnded, 0, 0);
            // Looked at once the posted message has been handled.
            auto* wait = new QTimer;
            wait->setInterval(5);
            QObject::connect(wait, &QTimer::timeout, [&, wait, view, more] {
                // Still false news: the owner has not handled the posted message yet, so wait for
                // another tick.
                if (owner.loading) return;
                wait->stop();
                wait->deleteLater();
                // Must come before EndMenu, since it checks that the sub-menu is still visible.
                look(view, more, &after);
                ::EndMenu();
            });
            wait->start();
        });
    });
    EXPECT_EQ(UINT(bar.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner)), 0u);
    EXPECT_FALSE(before.smallEnabled);
    EXPECT_FALSE(before.gridEnabled);
    EXPECT_TRUE(before.largeChecked);
    EXPECT_TRUE(after.smallEnabled);
    EXPECT_TRUE(after.smallChecked);
    EXPECT_FALSE(after.largeChecked);
    EXPECT_TRUE(after.gridEnabled);
    EXPECT_TRUE(after.gridChecked);
    EXPECT_TRUE(after.moreOpen) << "the open sub-menu stays open";
    EXPECT_EQ(after.moreActive, before.moreActive) << "the selection stays";
    // Two null pointers would also have compared equal above; this makes sure there was a
    // selection to keep.
    ASSERT_NE(after.moreActive, nullptr);
}

TEST(TrackPopupMenu, RefusesWhatCannotBeShown) {
    MenuOwner owner;
    // Starts without items, the first thing refused. An item is added before the call without an
    // owner, so that refusal is due to the missing owner alone.
    const HMENU empty = ::CreatePopupMenu();
    EXPECT_FALSE(::TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, owner.m_hWnd, nullptr));
    EXPECT_FALSE(::TrackPopupMenu(nullptr, 0, 0, 0, 0, owner.m_hWnd, nullptr));
    ::AppendMenu(empty, MF_STRING, 1, "x");
    EXPECT_FALSE(::TrackPopupMenu(empty, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(::EndMenu());  // nothing tracked
    ::DestroyMenu(empty);
}

}  // namespace
}  // namespace kovanta::test
