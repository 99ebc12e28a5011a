// The bordered entry field: the filter of its style word (with the options the marker always
// switches on), the decimal limit on texts the program sets, the clean-up of pastes into a
// digits-only field, its colours and its two border lines, and its own EN_UPDATE.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <string>

#include "platform/gdi/dc.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/uikit/uikittest.h"
#include "uikit/editcustom2.h"

namespace {

using kovanta::test::RecorderWnd;

class EditCustom2Test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent_.Make(300, 100)); }
    void Make(DWORD style = 0) {
        ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | style,
                                 RECT{10, 10, 210, 34}, &parent_, 9));
    }
    void Type(const std::string& keys) {
        for (unsigned char c : keys) edit_.SendMessage(WM_CHAR, c, 1);
    }
    std::string Text() const { return edit_.GetWindowText(); }

    RecorderWnd parent_{{WM_CONTEXTMENU, WM_COMMAND}};
    CEditCustom2 edit_;
};

TEST_F(EditCustom2Test, TypedCharactersFollowTheStyleWord) {
    Make();
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
        const char* keys;
        const char* expected;
    } cases[] = {
        {"no filter at first", 0xC005, "", "a-.x", "a-.x"},
        {"letters dropped", 0xC005 | 0xC002, "", "12a3", "123"},
        // One point only, and a sign only in front: the text stays a number.
        {"a second point refused", 0xC005 | 0xC002, "", "1.2.3", "1.23"},
        {"a sign behind the digits refused", 0xC005 | 0xC002, "123", "-", "123"},
        {"a second sign refused", 0xC005 | 0xC002, "-", "-5", "-5"},
        // The marker alone switches the sign and the point on.
        {"the marker's sign", 0xC002, "", "-45", "-45"},
        {"the marker's point", 0xC002, "", "4.5", "4.5"},
        {"backspace", 0xC002, "45", "\b", "4"},
        // Without the marker no option holds.
        {"without the marker", 0x0002, "", "a1", "a1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_.m_dwEditStyle = c.style;
        edit_.SetWindowText(c.text);
        edit_.SetSel(-1, -1);
        edit_.SetSel(int(std::string(c.text).size()), int(std::string(c.text).size()));
        Type(c.keys);
        EXPECT_EQ(Text(), c.expected);
    }
    // A sign typed in front of the digits goes in front of them; over a selection from the
    // start it replaces it.
    edit_.m_dwEditStyle = 0xC005 | 0xC002;
    const struct {
        const char* text;
        int from, to;
        const char* expected;
    } signs[] = {{"123", 0, 0, "-123"}, {"123", 0, 2, "-3"}, {"-123", 0, 1, "-123"},
                 {"123", 1, 1, "123"}};
    for (const auto& c : signs) {
        SCOPED_TRACE(c.expected);
        edit_.SetWindowText(c.text);
        edit_.SetSel(c.from, c.to);
        Type("-");
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(EditCustom2Test, TheDecimalLimitCutsSetTexts) {
    Make();
    struct Case {
        bool limit;
        const char* text;
        const char* expected;
    } cases[] = {
        {true, "3.14159", "3.141"}, {true, "12", "12"},     {true, "1.", "1."},
        {true, "-0.5", "-0.5"},     {true, ".123456", ".123"}, {false, "3.14159", "3.14159"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit_.m_dwEditStyle = CEditCustom2::kStyleContextMenu |
                              (c.limit ? CEditCustom2::kStyleDecimalLimit : 0);
        edit_.SetWindowText(c.text);
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(EditCustom2Test, PastesIntoADigitsOnlyFieldBecomeNumbers) {
    struct Case {
        DWORD style;
        const char* clipboard;
        const char* expected;
    } cases[] = {
        {ES_NUMBER, "0042", "42"},
        {ES_NUMBER, "99999999999", "2147483647"},
        {ES_NUMBER, "42abc", "7"},  // a paste the field refuses changes nothing
        {ES_NUMBER, "-5", "7"},     // so no sign comes in to be read as unsigned
        {0, "0042", "0042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        if (edit_.m_hWnd) edit_.DestroyWindow();
        Make(c.style);
        edit_.SetWindowText("7");
        edit_.SetSel(0, -1);  // the paste replaces the whole text
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        edit_.SendMessage(WM_PASTE);
        EXPECT_EQ(Text(), c.expected);
        // Nothing is left pending for the next change.
        edit_.SetWindowText("007");
        EXPECT_EQ(Text(), "007");
    }
}

TEST_F(EditCustom2Test, ItsOwnUpdatesStayWithIt) {
    Make();
    parent_.received.clear();
    edit_.SetWindowText("5");
    bool change = false, update = false;
    for (const auto& r : parent_.received) {
        if (r.message != WM_COMMAND || reinterpret_cast<HWND>(r.lParam) != edit_.m_hWnd) continue;
        change |= HIWORD(r.wParam) == EN_CHANGE;
        update |= HIWORD(r.wParam) == EN_UPDATE;
    }
    EXPECT_TRUE(change);
    EXPECT_FALSE(update);
}

TEST_F(EditCustom2Test, ColoursAndBorderLines) {
    Make();
    edit_.SetBkColor(0x80FF80);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    const LRESULT brush =
        parent_.SendMessage(WM_CTLCOLOREDIT, WPARAM(dc.m_hDC), LPARAM(edit_.m_hWnd));
    ASSERT_NE(brush, 0);
    LOGBRUSH logBrush{};
    ASSERT_NE(::GetObject(reinterpret_cast<HBRUSH>(brush), sizeof logBrush, &logBrush), 0);
    EXPECT_EQ(logBrush.lbColor, COLORREF(0x80FF80));
    EXPECT_EQ(dc.GetBkColor(), COLORREF(0x80FF80));
    EXPECT_EQ(dc.GetTextColor(), COLORREF(0));
    for (COLORREF border : {CEditCustom2::kDefaultBorder, COLORREF(0x0000FF)}) {
        SCOPED_TRACE(border);
        if (border != CEditCustom2::kDefaultBorder) edit_.SetBorderColor(border);
        edit_.Invalidate();
        edit_.UpdateWindow();
        const QImage* image = kovanta::ui::BackingImage(edit_.m_hWnd);
        ASSERT_NE(image, nullptr);
        const QRgb rgb = kovanta::test::RgbOf(border);
        const int h = image->height(), w = image->width();
        for (QPoint edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0),
                            QPoint(w / 2, h - 1)})
            EXPECT_EQ(image->pixel(edge) & 0xFFFFFF, rgb) << edge.x() << "," << edge.y();
        for (QPoint inner : {QPoint(1, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, 1)})
            EXPECT_EQ(image->pixel(inner) & 0xFFFFFF, 0x80FF80u) << inner.x() << "," << inner.y();
    }
}

TEST_F(EditCustom2Test, TheContextMenuWhileTheMarkerIsSet) {
    Make();
    struct Case {
        DWORD style;
        bool menu;
    } cases[] = {{0xC005, true}, {0xC000, true}, {0x0001, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        parent_.received.clear();
        edit_.m_dwEditStyle = c.style;
        edit_.SendMessage(WM_CONTEXTMENU, WPARAM(edit_.m_hWnd), MAKELPARAM(20, 20));
        int menus = 0;
        for (const auto& r : parent_.received) menus += r.message == WM_CONTEXTMENU;
        EXPECT_EQ(menus, c.menu ? 1 : 0);
    }
}

}  // namespace
