// Both skinned combo boxes, the text combo and the colour picker, driven by the same real events:
// opening by Alt+Up/Down, a click on the combo box or on its face, the list opening at the face's
// item, highlighting by keys or the pointer (which leaves the choice alone), choosing by Enter or
// a click, stepping with the arrows, closing by Esc, Alt+Up/Down, Tab, a click elsewhere or being
// disabled; opening upward near the work area's bottom; and the face's grey text while disabled,
// also after the focus left.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "tests/uikit/realinput.h"
#include "tests/uikit/uikittest.h"
#include "uikit/base/fontcustom.h"
#include "uikit/colorcombobox.h"
#include "uikit/combobox2custom.h"
#include "uikit/kitnotify.h"

namespace {

using kovanta::test::ClickAt;
using kovanta::test::LoadBuiltSkin;
using kovanta::test::MoveTo;
using kovanta::test::PressKey;
using kovanta::test::RecorderWnd;

constexpr UINT kComboId = 66;
const char* const kItems[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"};

// What differs between the two combo boxes for a test that drives them alike.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<CDropDownCombo>()> make;  // window-less
    std::function<void(CDropDownCombo&)> fill;              // after the window exists
    UINT faceId;
    std::function<CDropDownPopup*(CDropDownCombo&)> popup;
    // Shows item `index` on the face without telling the parent.
    std::function<void(CDropDownCombo&, int)> show;
    std::function<int(CDropDownCombo&)> faceItem;
    // The item the combo box answers as its choice.
    std::function<int(CDropDownCombo&)> chosen;
    // Where the face's label starts: the colour face draws its swatch before it.
    std::function<int(CDropDownCombo&)> labelLeft;
    // The parent hears a step by an arrow key twice from the text combo (its list's
    // notification and the step's own), once from the colour picker.
    int selChangesPerStep;
};

std::vector<Kind> Kinds() {
    const auto text = [](CDropDownCombo& c) -> CComboBox2Custom& {
        return static_cast<CComboBox2Custom&>(c);
    };
    const auto colour = [](CDropDownCombo& c) -> CColorComboBox& {
        return static_cast<CColorComboBox&>(c);
    };
    return {
        {"text combo", [] { return std::make_unique<CComboBox2Custom>(60); },
         [text](CDropDownCombo& c) {
             for (const char* item : kItems) text(c).GetListBoxCustom()->AddString(item);
         },
         CComboBox2Custom::kEditId,
         [text](CDropDownCombo& c) -> CDropDownPopup* { return text(c).GetListBoxCustom(); },
         [text](CDropDownCombo& c, int index) { text(c).SetCurSel(index, FALSE); },
         [text](CDropDownCombo& c) {
             CString shown;
             text(c).GetText(shown);
             return text(c).FindStringExact(-1, shown.GetString());
         },
         [text](CDropDownCombo& c) { return text(c).GetCurSel(); },
         [](CDropDownCombo&) { return 0; }, 2},
        {"colour picker", [] { return std::make_unique<CColorComboBox>(); }, [](CDropDownCombo&) {},
         CColorComboBox::kFaceId,
         [colour](CDropDownCombo& c) -> CDropDownPopup* { return colour(c).GetListBoxCustom(); },
         [colour](CDropDownCombo& c, int index) {
             colour(c).GetListBoxCustom()->GetListBox()->SetCurSel(index, TRUE);
         },
         [colour](CDropDownCombo& c) { return colour(c).GetFace().GetColorIndex(); },
         [colour](CDropDownCombo& c) {
             return colour(c).GetListBoxCustom()->GetListBox()->FindColor(colour(c).GetColor());
         },
         [colour](CDropDownCombo& c) {
             return colour(c).GetListBoxCustom()->GetListBox()->GetSwatchWidth() + 5;
         },
         1},
    };
}

class DropDownComboTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBuiltSkin());
        LoadTextDefaults();
        ASSERT_TRUE(parent_.Make(400, 300));
        parent_.SetActiveWindow();
    }
    void TearDown() override { Drop(); }

    void Make(const Kind& kind, int y = 20) {
        Drop();
        combo_ = kind.make();
        ASSERT_TRUE(combo_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                   CRect(20, y, 140, y + 19), &parent_, kComboId));
        kind.fill(*combo_);
        kovanta::test::PumpPending();
        parent_.received.clear();
    }
    void Drop() {
        if (combo_ && combo_->m_hWnd) combo_->DestroyWindow();
        combo_.reset();
    }
    int Received(UINT message) const {
        int n = 0;
        for (const auto& r : parent_.received)
            n += r.message == message &&
                 (message != CustomSelChangeMessage() || r.wParam == kComboId);
        return n;
    }
    CRect WindowRect(const CWnd& wnd) const {
        CRect r;
        wnd.GetWindowRect(&r);
        return r;
    }

    RecorderWnd parent_{{WM_USER + 100, WM_USER + 135, WM_NEXTDLGCTL}};
    std::unique_ptr<CDropDownCombo> combo_;
};

TEST_F(DropDownComboTest, TheSameEventsOpenStepChooseAndCloseBothKinds) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Make(kind);
        CDropDownCombo& combo = *combo_;
        CListBox& list = *kind.popup(combo)->GetList();
        const HWND face = combo.GetDlgItem(kind.faceId)->m_hWnd;
        const auto itemPoint = [&](int index) {
            RECT r{};
            EXPECT_NE(list.GetItemRect(index, &r), LB_ERR);
            return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        };
        const auto clickItem = [&](int index) {
            const POINT p = itemPoint(index);
            ClickAt(list.m_hWnd, p.x, p.y);
        };
        const auto hoverItem = [&](int index) {
            const POINT p = itemPoint(index);
            MoveTo(list.m_hWnd, p.x, p.y);
        };
        kind.show(combo, 1);
        combo.SetFocus();
        parent_.received.clear();

        enum Focus { kList, kCombo, kAny };
        struct Step {
            const char* name;
            std::function<void()> act;
            bool open;
            int faceItem;
            int highlighted;  // the list box's selection while open
            int choices;      // the parent's selection changes from choosing, so far
            int arrowSteps;   // and from stepping with the arrows
            int nextControl;  // WM_NEXTDLGCTL so far
            Focus focus;
        } steps[] = {
            {"Alt+Down opens at the face's item", [] { PressKey(Qt::Key_Down, Qt::AltModifier); },
             true, 1, 1, 0, 0, 0, kList},
            {"Down in the list highlights only", [] { PressKey(Qt::Key_Down); }, true, 1, 2, 0, 0,
             0, kList},
            {"Enter chooses and closes", [] { PressKey(Qt::Key_Return); }, false, 2, -1, 1, 0, 0,
             kCombo},
            {"Down steps", [] { PressKey(Qt::Key_Down); }, false, 3, -1, 1, 1, 0, kCombo},
            {"Right steps", [] { PressKey(Qt::Key_Right); }, false, 4, -1, 1, 2, 0, kCombo},
            {"Left steps back", [] { PressKey(Qt::Key_Left); }, false, 3, -1, 1, 3, 0, kCombo},
            {"Alt+Up opens", [] { PressKey(Qt::Key_Up, Qt::AltModifier); }, true, 3, 3, 1, 3, 0,
             kList},
            {"the pointer highlights only", [&] { hoverItem(4); }, true, 3, 4, 1, 3, 0, kList},
            {"Esc closes without a choice", [] { PressKey(Qt::Key_Escape); }, false, 3, -1, 1, 3, 0,
             kCombo},
            {"a click on the combo box opens", [&] { ClickAt(combo.m_hWnd, 110, 9); }, true, 3, 3,
             1, 3, 0, kList},
            {"Alt+Up in the list closes", [] { PressKey(Qt::Key_Up, Qt::AltModifier); }, false, 3,
             -1, 1, 3, 0, kCombo},
            {"a click on the face opens", [&] { ClickAt(face, 20, 5); }, true, 3, 3, 1, 3, 0,
             kList},
            {"a click on an item chooses and closes", [&] { clickItem(5); }, false, 5, -1, 2, 3, 0,
             kCombo},
            {"Up steps", [] { PressKey(Qt::Key_Up); }, false, 4, -1, 2, 4, 0, kCombo},
            {"Alt+Down opens again", [] { PressKey(Qt::Key_Down, Qt::AltModifier); }, true, 4, 4, 2,
             4, 0, kList},
            {"a click elsewhere closes", [&] { ClickAt(parent_.m_hWnd, 300, 250); }, false, 4, -1,
             2, 4, 0, kAny},
            {"and the next click opens", [&] { ClickAt(combo.m_hWnd, 110, 9); }, true, 4, 4, 2, 4,
             0, kList},
            {"Tab closes and moves on", [] { PressKey(Qt::Key_Tab); }, false, 4, -1, 2, 4, 1, kAny},
            {"Alt+Down opens once more",
             [&] {
                 combo.SetFocus();
                 PressKey(Qt::Key_Down, Qt::AltModifier);
             },
             true, 4, 4, 2, 4, 1, kList},
            {"disabling closes", [&] { combo.EnableWindow(FALSE); }, false, 4, -1, 2, 4, 1, kAny},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.act();
            ASSERT_EQ(bool(combo.IsDroppedDown()), s.open);
            EXPECT_EQ(kind.faceItem(combo), s.faceItem);
            // What the combo box answers is what its face shows.
            if (!s.open) {
                EXPECT_EQ(kind.chosen(combo), s.faceItem);
            }
            if (s.open) {
                EXPECT_EQ(list.SendMessage(LB_GETCURSEL), s.highlighted);
            }
            if (s.focus != kAny) {
                EXPECT_EQ(::GetFocus(), s.focus == kList ? list.m_hWnd : combo.m_hWnd);
            }
            EXPECT_EQ(Received(CustomSelChangeMessage()),
                      s.choices + s.arrowSteps * kind.selChangesPerStep);
            EXPECT_EQ(Received(WM_NEXTDLGCTL), s.nextControl);
        }
    }
}

TEST_F(DropDownComboTest, NearTheWorkAreasBottomBothKindsOpenUpward) {
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        parent_.MoveWindow(work.left + 10, work.bottom - 100, 300, 100);
        Make(kind, 70);  // the combo box's bottom is 11 pixels above the work area's
        const int height = combo_->GetDropDownHeight();
        combo_->ToggleDropDown();
        ASSERT_TRUE(combo_->IsDroppedDown());
        const CRect combo = WindowRect(*combo_);
        EXPECT_EQ(WindowRect(*kind.popup(*combo_)),
                  CRect(combo.left + 2, combo.top - height, combo.right - 2, combo.top));
        combo_->ToggleDropDown();
        parent_.MoveWindow(work.left + 10, work.top + 10, 300, 100);
        combo_->ToggleDropDown();
        const CRect higher = WindowRect(*combo_);
        EXPECT_EQ(WindowRect(*kind.popup(*combo_)),
                  CRect(higher.left + 2, higher.bottom, higher.right - 2, higher.bottom + height))
            << "higher up it opens downward again";
        combo_->ToggleDropDown();
    }
}

TEST_F(DropDownComboTest, ADisabledFaceStaysGreyWhenTheFocusLeaves) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Make(kind);
        kind.show(*combo_, 2);
        CWnd* face = combo_->GetDlgItem(kind.faceId);
        // The darkest pixel of the face's label is its text colour.
        const auto label = [&] {
            const QImage image = kovanta::test::RepaintedImage(*face);
            QRgb dark = 0xFFFFFF;
            for (int y = 0; y < image.height(); ++y)
                for (int x = kind.labelLeft(*combo_); x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < qGray(dark)) dark = image.pixel(x, y) & 0xFFFFFF;
            return dark;
        };
        const QRgb grey = kovanta::test::RgbOf(::GetSysColor(COLOR_GRAYTEXT));
        EXPECT_EQ(label(), 0u);
        combo_->SetFocus();
        combo_->EnableWindow(FALSE);
        parent_.SetFocus();
        EXPECT_EQ(label(), grey);
        combo_->EnableWindow(TRUE);
        EXPECT_EQ(label(), 0u);
    }
}

}  // namespace
