// The skinned message box as a real modal window: its layout per style, its answers to the
// buttons and keys, and the redirection of the platform's message box to it.
#include <gtest/gtest.h>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/ids/toolkit.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/winapi.h"
#include "tests/support/render.h"
#include "tests/support/whenmodal.h"
#include "tests/uikit/uikittest.h"
#include "uikit/dialogguard.h"
#include "uikit/msgboxcustom.h"
#include "uikit/resourcedialogs.h"

namespace {

using kovanta::test::LoadBuiltSkin;
using kovanta::test::PressKey;
using kovanta::test::WhenUp;

constexpr UINT kProbe = WM_APP + 7;

// What the box showed once its modal loop ran.
struct Seen {
    int width = 0;
    int height = 0;
    std::vector<int> buttons;  // the visible buttons, left to right
    std::vector<CRect> rects;  // their rectangles in the box
    int focus = 0;
    LRESULT defId = 0;
    int firstTab = 0;
    bool iconShown = false;
    CRect iconRect;
    bool textShown = false;
    CRect textRect;
    std::string caption;
    std::string windowName;  // what the window manager and task switchers show
    CRect onScreen;          // the box on the screen
};

CRect InBox(CWnd& box, CWnd& child) {
    CRect window, rect;
    box.GetWindowRect(&window);
    child.GetWindowRect(&rect);
    rect.OffsetRect(-window.left, -window.top);
    return rect;
}

// A box that looks at itself from inside its modal loop and then runs `act`.
class ProbeBox : public CMsgBoxCustom {
public:
    using CMsgBoxCustom::CMsgBoxCustom;

    BOOL OnInitDialog() override {
        const BOOL result = CMsgBoxCustom::OnInitDialog();
        PostMessage(kProbe);
        return result;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kProbe) return CMsgBoxCustom::WindowProc(message, wParam, lParam);
        CRect window;
        GetWindowRect(&window);
        seen.width = window.Width();
        seen.height = window.Height();
        std::vector<std::pair<int, int>> shown;  // x, id
        for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
            CBtnCustom* button = GetButton(id);
            if (button && button->IsWindowVisible()) shown.push_back({InBox(*this, *button).left, id});
        }
        std::sort(shown.begin(), shown.end());
        for (const auto& [x, id] : shown) {
            seen.buttons.push_back(id);
            seen.rects.push_back(InBox(*this, *GetButton(id)));
        }
        const HWND focus = ::GetFocus();
        seen.focus = focus ? ::GetDlgCtrlID(focus) : 0;
        seen.defId = SendMessage(DM_GETDEFID);
        CWnd* first = GetNextDlgTabItem(nullptr);
        seen.firstTab = first ? first->GetDlgCtrlID() : 0;
        seen.iconShown = GetIconStatic()->IsWindowVisible();
        seen.iconRect = InBox(*this, *GetIconStatic());
        seen.textShown = GetTextStatic()->IsWindowVisible();
        seen.textRect = InBox(*this, *GetTextStatic());
        seen.caption = GetCaption().StdString();
        seen.windowName = kovanta::ui::WindowWidget(m_hWnd)->windowTitle().toStdString();
        seen.onScreen = window;
        if (act) act(*this);
        return 0;
    }

    Seen seen;
    std::function<void(ProbeBox&)> act;
};

// Records the sounds of the boxes while it lives.
struct BeepRecorder {
    BeepRecorder() {
        kovanta::ui::SetMessageBeepHandler([this](UINT type) { beeps.push_back(type); });
    }
    ~BeepRecorder() { kovanta::ui::SetMessageBeepHandler(nullptr); }
    std::vector<UINT> beeps;
};

bool HasBitmap(UINT id) {
    return kovanta::FindCurrentResource(kovanta::ResourceType::Bitmap, id).has_value();
}

TEST(MsgBoxCustom, EachStyleLaysOutItsButtonsIconAndSound) {
    ASSERT_TRUE(LoadBuiltSkin());
    struct Case {
        const char* name;
        UINT style;
        std::vector<int> buttons;
        int defaultId;
        int firstTab;
        CMsgBoxCustom::Icon icon;
        UINT iconBitmap;
        UINT sound;
    };
    const Case cases[] = {
        {"ok", MB_OK, {IDOK}, IDOK, IDOK, CMsgBoxCustom::kNoIcon, 0, 0},
        {"ok cancel, error", MB_OKCANCEL | MB_ICONERROR, {IDOK, IDCANCEL}, IDOK, IDOK,
         CMsgBoxCustom::kError, IDB_MSGBOX_ERROR, 0x10},
        {"abort retry ignore, warning", MB_ABORTRETRYIGNORE | MB_ICONWARNING,
         {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, IDABORT, CMsgBoxCustom::kWarning,
         IDB_MSGBOX_WARNING, 0x30},
        {"yes no cancel, question", MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL},
         IDYES, IDYES, CMsgBoxCustom::kQuestion, IDB_MSGBOX_QUESTION, 0x20},
        {"yes no, information", MB_YESNO | MB_ICONINFORMATION, {IDYES, IDNO}, IDYES, IDYES,
         CMsgBoxCustom::kInformation, IDB_MSGBOX_INFORMATION, 0x40},
        {"retry cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDRETRY,
         CMsgBoxCustom::kNoIcon, 0, 0},
        // Information wins over the other icon bits; type 7 matches the retry test first.
        {"type 7, information and error", 7 | MB_ICONINFORMATION | MB_ICONERROR,
         {IDRETRY, IDCANCEL}, IDRETRY, IDRETRY, CMsgBoxCustom::kInformation,
         IDB_MSGBOX_INFORMATION, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeepRecorder sounds;
        ProbeBox box(CString("Continue"), CString("Title"), c.style);
        box.act = [](ProbeBox& b) { b.EndDialog(IDOK); };
        EXPECT_EQ(box.DoModal(), IDOK);
        const Seen& s = box.seen;
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(s.defId, MAKELRESULT(c.defaultId, DC_HASDEFID));
        EXPECT_EQ(s.focus, c.defaultId);
        EXPECT_EQ(s.firstTab, c.firstTab);
        EXPECT_EQ(sounds.beeps, std::vector<UINT>{c.sound});
        // The icon shows where its bitmap is in the bundle; without it the box has none.
        const bool icon = c.iconBitmap && HasBitmap(c.iconBitmap);
        EXPECT_EQ(box.GetIconKind(), icon ? c.icon : CMsgBoxCustom::kNoIcon);
        EXPECT_EQ(s.iconShown, icon);
        if (icon) {
            EXPECT_EQ(s.iconRect, CRect(12, 32, 44, 64));
        }
        EXPECT_EQ(s.textRect.left, icon ? 54 : 12);
        EXPECT_EQ(s.textRect.top, 32);
        // 67 x 20 buttons on one row, 10 apart, the last 12 from the right edge, the box
        // ending 10 below them.
        ASSERT_EQ(s.rects.size(), c.buttons.size());
        for (size_t i = 0; i < s.rects.size(); ++i) {
            EXPECT_EQ(s.rects[i].Width(), 67);
            EXPECT_EQ(s.rects[i].Height(), 20);
            EXPECT_EQ(s.rects[i].top, s.rects[0].top);
            if (i > 0) {
                EXPECT_EQ(s.rects[i].left, s.rects[i - 1].right + 10);
            }
        }
        EXPECT_EQ(s.rects.back().right, s.width - 12);
        EXPECT_EQ(s.rects[0].top + 30, s.height);
        EXPECT_EQ(s.rects[0].top, 22 + std::max(s.textRect.Height(), icon ? 32 : 0) + 20);
    }
}

// With the icon bitmaps in the bundle, every icon style shows its icon left of the text, the
// mask colour showing the skinned body.
TEST(MsgBoxCustom, IconsComeFromTheBundleWithTheMaskColourClear) {
    ASSERT_TRUE(LoadBuiltSkin());
    const HINSTANCE icons = kovanta::LoadResourceBundle(KOVANTA_ICON_BUNDLE);
    ASSERT_NE(icons, nullptr);
    const HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(icons);
    struct Case {
        UINT style;
        CMsgBoxCustom::Icon icon;
    };
    const Case cases[] = {
        {MB_ICONWARNING, CMsgBoxCustom::kWarning},
        {MB_ICONERROR, CMsgBoxCustom::kError},
        {MB_ICONINFORMATION, CMsgBoxCustom::kInformation},
        {MB_ICONQUESTION, CMsgBoxCustom::kQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ProbeBox box(CString("Careful"), CString("Note"), c.style);
        QImage picture;
        box.act = [&](ProbeBox& b) {
            picture = kovanta::test::ShownImageAfterPainting(b.m_hWnd);
            b.EndDialog(IDOK);
        };
        EXPECT_EQ(box.DoModal(), IDOK);
        EXPECT_EQ(box.GetIconKind(), c.icon);
        EXPECT_TRUE(box.seen.iconShown);
        EXPECT_EQ(box.seen.iconRect, CRect(12, 32, 44, 64));
        EXPECT_EQ(box.seen.textRect.left, 54);
        ASSERT_FALSE(picture.isNull());
        const QRgb body = kovanta::test::PixelAt(picture, box.seen.width / 2, 25);
        EXPECT_EQ(kovanta::test::PixelAt(picture, 20, 40), 0x2080E0u);  // the square
        EXPECT_EQ(kovanta::test::PixelAt(picture, 13, 33), body);       // the mask colour
        EXPECT_EQ(kovanta::test::PixelAt(picture, 40, 60), body);       // beside the picture
    }
    AfxSetResourceHandle(previous);
}

TEST(MsgBoxCustom, WidthFollowsTextAndCaptionWithinItsClamps) {
    ASSERT_TRUE(LoadBuiltSkin());
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    struct Case {
        const char* name;
        std::string caption;
        std::string text;
        int minWidth;
        int maxWidth;
    };
    const Case cases[] = {
        {"one word, no caption", "", "Done", 245, 245},
        {"empty text", "Note", "", 245, 245},
        {"a long caption widens the box", "A caption that is much longer than the text below it",
         "Done", 246, 599},
        {"a very long text", "Note", words, 600, 600},
        {"a very long caption", std::string(200, 'c'), "Done", 600, 600},
    };
    int oneLine = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeBox box(CString(c.text), CString(c.caption), MB_OK);
        box.act = [](ProbeBox& b) { b.EndDialog(IDOK); };
        EXPECT_EQ(box.DoModal(), IDOK);
        EXPECT_GE(box.seen.width, c.minWidth);
        EXPECT_LE(box.seen.width, c.maxWidth);
        EXPECT_EQ(box.seen.textShown, !c.text.empty());
        if (c.text.empty()) {
            EXPECT_EQ(box.seen.rects[0].top, 32);  // the row right under the caption
        } else {
            EXPECT_LE(box.seen.textRect.right, box.seen.width - 12);
        }
        if (c.text == "Done") oneLine = box.seen.textRect.Height();
        if (c.text == words) {
            // The text grows by whole lines.
            ASSERT_GT(oneLine, 0);
            EXPECT_GE(box.seen.textRect.Height(), 2 * oneLine);
            EXPECT_EQ(box.seen.textRect.Height() % oneLine, 0);
            EXPECT_EQ(box.seen.textRect.right, box.seen.width - 12);
        }
    }
}

// Rows of the text static's band that hold text (dark pixels), grouped by line of `lineHeight`.
std::vector<bool> LinesWithInk(const QImage& image, const CRect& text, int lineHeight, int lines) {
    std::vector<bool> inked(size_t(lines), false);
    for (int y = text.top; y < text.bottom && y < image.height(); ++y) {
        for (int x = text.left; x < text.right && x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 96) inked[size_t((y - text.top) / lineHeight)] = true;
        }
    }
    return inked;
}

// Every line of the message shows: the box is as wide as the widest line within 245..600 and as
// tall as all its lines, a line wider than that wraps at blanks, and an "&" is shown as it is.
TEST(MsgBoxCustom, EveryLineOfTheTextShows) {
    ASSERT_TRUE(LoadBuiltSkin());
    std::string longLine = "Cannot read";
    for (int i = 0; i < 30; ++i) longLine += " Holiday" + std::to_string(i) + ".jpg";
    struct Case {
        const char* name;
        std::string text;
        UINT style;
        std::vector<std::string> lines;  // as the box must show them; empty: wrapped
    };
    const Case cases[] = {
        {"one line", "Done", MB_OK, {"Done"}},
        {"two lines: an open error keeps its reason",
         "Cannot open /home/ana/Pictures/summer.abm\n{No such file or directory}",
         MB_OK | MB_ICONERROR,
         {"Cannot open /home/ana/Pictures/summer.abm", "{No such file or directory}"}},
        {"three lines",
         "The album has changed.\n\nSave the changes?",
         MB_YESNOCANCEL,
         {"The album has changed.", "", "Save the changes?"}},
        {"an ampersand stays", "Tom & Jerry.jpg", MB_OK, {"Tom & Jerry.jpg"}},
        {"a long line wraps", longLine, MB_OK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeBox box(CString(c.text), CString("Kovanta"), c.style);
        QImage shown;
        int lineHeight = 0;
        std::vector<int> lineWidths;
        box.act = [&](ProbeBox& b) {
            shown = kovanta::test::ShownImageAfterPainting(b.m_hWnd);
            CClientDC dc(b.GetTextStatic());
            CFont* old = dc.SelectObject(&b.GetTextFont());
            TEXTMETRIC tm;
            dc.GetTextMetrics(&tm);
            lineHeight = tm.tmHeight;
            for (const std::string& line : c.lines) lineWidths.push_back(dc.GetTextExtent(line).cx);
            dc.SelectObject(old);
            b.EndDialog(IDOK);
        };
        EXPECT_EQ(box.DoModal(), IDOK);
        const Seen& s = box.seen;
        ASSERT_GT(lineHeight, 0);
        ASSERT_TRUE(s.textShown);
        const int iconWidth = box.GetIconKind() == CMsgBoxCustom::kNoIcon ? 0 : 32;
        const int margins = iconWidth ? 4 + 30 + iconWidth : 4 + 20;
        int lines = int(c.lines.size());
        if (c.lines.empty()) {
            // Wrapped: the box at its widest, the text filling the room, two lines or more.
            EXPECT_EQ(s.width, 600);
            EXPECT_EQ(s.textRect.Width(), 600 - margins);
            EXPECT_EQ(s.textRect.Height() % lineHeight, 0);
            lines = s.textRect.Height() / lineHeight;
            EXPECT_GE(lines, 2);
        } else {
            const int widest = *std::max_element(lineWidths.begin(), lineWidths.end());
            EXPECT_EQ(s.width, std::clamp(widest + margins, 245, 600));
            EXPECT_EQ(s.textRect.Width(), widest);
            EXPECT_EQ(s.textRect.Height(), lines * lineHeight);
        }
        // The buttons sit 20 below the text, the box ends 10 below them.
        EXPECT_EQ(s.rects[0].top, 22 + std::max(s.textRect.Height(), iconWidth) + 20);
        EXPECT_EQ(s.height, s.rects[0].top + 30);
        // Ink on every line that has text, none on the empty ones.
        ASSERT_FALSE(shown.isNull());
        const std::vector<bool> inked = LinesWithInk(shown, s.textRect, lineHeight, lines);
        for (int i = 0; i < lines; ++i) {
            const bool empty = !c.lines.empty() && c.lines[size_t(i)].empty();
            EXPECT_EQ(inked[size_t(i)], !empty) << "line " << i;
        }
    }
}

TEST(MsgBoxCustom, CaptionDropsTheFirstMarkerAndItsCharacter) {
    ASSERT_TRUE(LoadBuiltSkin());
    struct Case {
        const char* given;
        const char* shown;
    };
    const Case cases[] = {
        {"Warning#1", "Warning"},
        {"A#bc#d", "Ac#d"},
        {"Ends with#", "Ends with"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ProbeBox box(CString("Text"), CString(c.given), MB_OK);
        box.act = [](ProbeBox& b) { b.EndDialog(IDOK); };
        box.DoModal();
        EXPECT_EQ(box.seen.caption, c.shown);
        EXPECT_EQ(box.seen.windowName, c.shown);
    }
}

// A text taller than the work area (a print warning that names 300 pictures) is cut to the
// whole lines that fit, so that the box with its caption and its buttons stays on the work area
// and can be answered with the mouse.
TEST(MsgBoxCustom, ATextTallerThanTheWorkAreaIsCutSoThatTheButtonsStayOnIt) {
    ASSERT_TRUE(LoadBuiltSkin());
    RECT work;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    std::string text = "These pictures could not be printed:";
    for (int i = 0; i < 300; ++i)
        text += "\n/home/ana/Pictures/IMG_" + std::to_string(1000 + i) + ".jpg";
    ProbeBox box(CString(text), CString("Kovanta"), MB_OK | MB_ICONWARNING);
    int lineHeight = 0;
    CRect okOnScreen;
    box.act = [&](ProbeBox& b) {
        CClientDC dc(b.GetTextStatic());
        CFont* old = dc.SelectObject(&b.GetTextFont());
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        lineHeight = tm.tmHeight;
        dc.SelectObject(old);
        b.GetButton(IDOK)->GetWindowRect(&okOnScreen);
        b.EndDialog(IDOK);
    };
    EXPECT_EQ(box.DoModal(), IDOK);
    const Seen& s = box.seen;
    ASSERT_GT(lineHeight, 0);
    EXPECT_LE(s.height, work.bottom - work.top);
    EXPECT_GE(s.onScreen.top, work.top);
    EXPECT_LE(s.onScreen.bottom, work.bottom);
    EXPECT_GE(okOnScreen.top, work.top);
    EXPECT_LE(okOnScreen.bottom, work.bottom);
    // Whole lines, as many as fit, and the buttons below them as always.
    EXPECT_EQ(s.textRect.Height() % lineHeight, 0);
    EXPECT_GT(s.textRect.Height(), (work.bottom - work.top) / 2);
    EXPECT_EQ(s.rects[0].top, 22 + s.textRect.Height() + 20);
    EXPECT_EQ(s.height, s.rects[0].top + 30);
}

TEST(MsgBoxCustom, ButtonsKeysAndCloseAnswerTheStandardIds) {
    ASSERT_TRUE(LoadBuiltSkin());
    enum Way { kClick, kKeys, kClose };
    struct Case {
        const char* name;
        UINT style;
        Way way;
        int target;             // the button clicked
        std::vector<int> keys;  // the keys pressed on the focus
        INT_PTR result;
    };
    const Case cases[] = {
        {"enter on yes", MB_YESNOCANCEL | MB_ICONQUESTION, kKeys, 0, {Qt::Key_Return}, IDYES},
        {"escape", MB_YESNOCANCEL | MB_ICONQUESTION, kKeys, 0, {Qt::Key_Escape}, IDCANCEL},
        {"tab, enter", MB_YESNOCANCEL, kKeys, 0, {Qt::Key_Tab, Qt::Key_Return}, IDNO},
        {"enter on retry", MB_ABORTRETRYIGNORE, kKeys, 0, {Qt::Key_Return}, IDRETRY},
        {"escape without a cancel button", MB_YESNO, kKeys, 0, {Qt::Key_Escape}, IDCANCEL},
        {"click no", MB_YESNOCANCEL, kClick, IDNO, {}, IDNO},
        {"click abort", MB_ABORTRETRYIGNORE, kClick, IDABORT, {}, IDABORT},
        {"click ignore", MB_ABORTRETRYIGNORE, kClick, IDIGNORE, {}, IDIGNORE},
        {"click ok", MB_OK, kClick, IDOK, {}, IDOK},
        {"close button", MB_YESNO, kClose, 0, {}, IDCANCEL},
        {"close button of an ok box", MB_OK, kClose, 0, {}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeBox box(CString("Proceed?"), CString("Question"), c.style);
        box.act = [&c](ProbeBox& b) {
            switch (c.way) {
                case kClick:
                    ::PostMessage(b.GetButton(c.target)->m_hWnd, BM_CLICK, 0, 0);
                    break;
                case kKeys:
                    for (int key : c.keys) PressKey(::GetFocus(), key);
                    break;
                case kClose:
                    ::PostMessage(b.GetCloseButton().m_hWnd, BM_CLICK, 0, 0);
                    break;
            }
        };
        EXPECT_EQ(box.DoModal(), c.result);
    }
}

// The default the caller asks for has the focus and takes Enter (so the replace question's No
// keeps the file); Yes, No, Abort, Retry and Ignore take their first letter, alone or with Alt,
// and show it underlined.
TEST(MsgBoxCustom, DefaultButtonFlagsAndLettersChooseTheAnswer) {
    ASSERT_TRUE(LoadBuiltSkin());
    struct Case {
        const char* name;
        UINT style;
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        int focus;  // the button focused when the box opens
        INT_PTR result;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Case cases[] = {
        {"yes no, second default, enter", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
         Qt::Key_Return, "", none, IDNO, IDNO},
        {"yes no, first default, enter", MB_YESNO | MB_DEFBUTTON1, Qt::Key_Return, "", none, IDYES,
         IDYES},
        {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Return, "", none,
         IDCANCEL, IDCANCEL},
        {"yes no cancel, second default", MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, "", none,
         IDNO, IDNO},
        {"ok cancel, second default", MB_OKCANCEL | MB_DEFBUTTON2, Qt::Key_Return, "", none,
         IDCANCEL, IDCANCEL},
        {"abort retry ignore, third default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, Qt::Key_Return,
         "", none, IDIGNORE, IDIGNORE},
        {"a third default of a two-button row", MB_YESNO | MB_DEFBUTTON3, Qt::Key_Return, "", none,
         IDYES, IDYES},
        {"a fourth default of a three-button row", MB_YESNOCANCEL | MB_DEFBUTTON4, Qt::Key_Return,
         "", none, IDYES, IDYES},
        {"the letter of yes on a box that defaults to no", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Y, "y",
         none, IDNO, IDYES},
        {"the letter of no", MB_YESNOCANCEL, Qt::Key_N, "n", none, IDYES, IDNO},
        {"alt and the letter of no", MB_YESNO, Qt::Key_N, "n", Qt::AltModifier, IDYES, IDNO},
        {"the letter of abort", MB_ABORTRETRYIGNORE, Qt::Key_A, "a", none, IDRETRY, IDABORT},
        {"the letter of ignore", MB_ABORTRETRYIGNORE, Qt::Key_I, "i", none, IDRETRY, IDIGNORE},
        {"the letter of retry", MB_RETRYCANCEL | MB_DEFBUTTON2, Qt::Key_R, "r", none, IDCANCEL,
         IDRETRY},
        {"a letter no button has", MB_YESNO | MB_DEFBUTTON2, Qt::Key_X, "x", none, IDNO, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeBox box(CString("Replace the file?"), CString("Save As"), c.style);
        int focus = 0;
        box.act = [&](ProbeBox& b) {
            focus = b.seen.focus;
            PressKey(::GetFocus(), c.key, c.modifiers, c.text);
            // A key that answers nothing leaves the box up: Cancel ends it a while later.
            QTimer::singleShot(300, [h = b.m_hWnd] {
                if (::IsWindow(h)) ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
            });
        };
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(box.seen.defId, MAKELRESULT(c.focus, DC_HASDEFID));
    }
    // The letters are marked in the texts; OK and Cancel have Enter and Escape instead.
    ProbeBox box(CString("Text"), CString(""), MB_YESNOCANCEL);
    std::vector<std::string> texts;
    box.act = [&](ProbeBox& b) {
        for (int id : {IDYES, IDNO, IDCANCEL, IDOK, IDABORT, IDRETRY, IDIGNORE})
            texts.push_back(b.GetButton(id)->GetWindowText());
        b.EndDialog(IDOK);
    };
    box.DoModal();
    EXPECT_EQ(texts, (std::vector<std::string>{"&Yes", "&No", "Cancel", "OK", "&Abort", "&Retry",
                                               "&Ignore"}));
}

// Enter does nothing while none of the box's buttons has the focus.
TEST(MsgBoxCustom, DefaultQueryNamesNoButtonWhenTheFocusIsElsewhere) {
    ASSERT_TRUE(LoadBuiltSkin());
    ProbeBox box(CString("Proceed?"), CString("Question"), MB_YESNO);
    LRESULT answer = 0;
    box.act = [&](ProbeBox& b) {
        ::SetFocus(b.GetTextStatic()->m_hWnd);
        answer = b.SendMessage(DM_GETDEFID);
        b.GetButton(IDNO)->SetFocus();
        PressKey(::GetFocus(), Qt::Key_Return);
    };
    EXPECT_EQ(box.DoModal(), IDNO);
    EXPECT_EQ(answer, MAKELRESULT(0xFFFF, DC_HASDEFID));
}

TEST(MsgBoxCustom, PlatformMessageBoxReachesTheSkinnedBoxOnceInstalled) {
    ASSERT_TRUE(LoadBuiltSkin());
    kovanta::InstallMessageBoxCustom();
    struct Case {
        const char* name;
        std::function<int()> call;
        int click;
        std::string caption;
        std::string text;
    };
    const Case cases[] = {
        {"MessageBox", [] { return ::MessageBox(nullptr, "Replace it?", "Copy#1", MB_YESNO); },
         IDNO, "Copy", "Replace it?"},
        {"null caption", [] { return ::MessageBox(nullptr, "Done", nullptr, MB_OK); }, IDOK, "",
         "Done"},
        // The test program has no application object, so no application name for a caption.
        {"AfxMessageBox", [] { return AfxMessageBox("Saved", MB_OKCANCEL); }, IDCANCEL, "",
         "Saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string caption, text;
        WhenUp<CMsgBoxCustom>([&](CMsgBoxCustom& box) {
            caption = box.GetCaption().StdString();
            text = box.GetText().StdString();
            ::PostMessage(box.GetButton(c.click)->m_hWnd, BM_CLICK, 0, 0);
        });
        EXPECT_EQ(c.call(), c.click);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(text, c.text);
    }
    kovanta::ui::SetMessageBoxHandler(nullptr);
}

// Below 5 % free graphics resources the plain warning shows instead and the caller hears
// IDCANCEL whatever it asked; at 5 % the skinned box shows.
TEST(MsgBoxCustom, LowResourcesShowThePlainWarningAndAnswerCancel) {
    ASSERT_TRUE(LoadBuiltSkin());
    struct Case {
        WORD free;
        bool skinned;
        int result;
    };
    for (const Case& c : {Case{4, false, IDCANCEL}, Case{5, true, IDYES}}) {
        SCOPED_TRACE(c.free);
        kovanta::SetDialogGuardProbes({[](UINT) { return TRUE; }, [&] { return c.free; }});
        bool sawBox = false, sawWarning = false;
        std::string title;
        WhenUp<CDialog>([&](CDialog& dialog) {
            if (auto* box = dynamic_cast<CMsgBoxCustom*>(&dialog)) {
                sawBox = true;
                ::PostMessage(box->GetButton(IDYES)->m_hWnd, BM_CLICK, 0, 0);
            } else if (auto* warning = dynamic_cast<CLackGDIResDlg*>(&dialog)) {
                sawWarning = true;
                title = warning->GetTitle().StdString();
                warning->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
        });
        EXPECT_EQ(MessageBoxCustomA(nullptr, "Go on?", "Pictures", MB_YESNO), c.result);
        EXPECT_EQ(sawBox, c.skinned);
        EXPECT_EQ(sawWarning, !c.skinned);
        if (!c.skinned) {
            EXPECT_EQ(title, "Pictures");
        }
    }
    kovanta::SetDialogGuardProbes({});
}

}  // namespace
