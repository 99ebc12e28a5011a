/*
 * Takes pictures of the drop-down controls and hands them to the caller's save function: one sheet
 * of every kind in three states, then one picture per kind with its list open. Both draw on the
 * table from Kinds(), making each control in a shared holder window and destroying it before the
 * next. The global g_textTone must be set before a control is made and goes back to 0 afterwards,
 * and the tone tables are filled before any picture. An environment variable can also open a
 * window with live controls at the end.
 */
#include "tools/uikitshots/combogallery.h"

#include <QtGui/QPainter>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/syscolor.h"
#include "platform/ui/winapi.h"
#include "platform/ui/wnd.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "uikit/base/fontcustom.h"
#include "uikit/colorcombobox.h"
#include "uikit/combobox2custom.h"
#include "uikit/fontcombobox.h"

namespace kovanta::shots {

namespace {

constexpr int kCellWidth = 190;
constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 110;

const char* const kSampleItems[] = {"Landscape", "Portrait", "Square", "Panorama",
                                    "Letter",    "A4",       "A5",     "Postcard"};

// Pending messages are handled first, so that the effects of creating, focusing or disabling the
// control are in the picture.
QImage Shown(HWND hwnd) {
    kovanta::test::PumpPending();
    return kovanta::test::ShownImageAfterPainting(hwnd);
}

// One kind of control, made anew in a holder window for each picture.
struct Kind {
    const char* label;
    // Written to g_textTone before make is called. The colour control appears three times in the
    // table, differing in this value alone.
    int tone;
    std::function<std::unique_ptr<CWnd>(CWnd* parent, int y)> make;
    std::function<void(CWnd*)> open;  // opens the drop-down
    // Asked for after open has run, so the list window may be created as late as that.
    std::function<HWND(CWnd*)> popup;
};

// The caller owns the object and destroys its window before letting it go. The second sample item,
// "Portrait", is selected, so the closed control has text to show.
std::unique_ptr<CWnd> MakeCombo(CWnd* parent, int y) {
    auto combo = std::make_unique<CComboBox2Custom>(120);
    combo->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(4, y, 4 + 170, y + 19), parent,
                  100);
    for (const char* item : kSampleItems) combo->GetListBoxCustom()->AddString(item);
    combo->SetCurSel(1, FALSE);
    return combo;
}

// Picker must have a default constructor and derive from CWnd, since the pointer is returned as
// one to CWnd.
template <class Picker>
std::unique_ptr<CWnd> MakeFontPicker(CWnd* parent, int y) {
    auto picker = std::make_unique<Picker>();
    picker->SetDropDownHeight(120);
    picker->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(4, y, 4 + 170, y + 19), parent,
                   101);
    return picker;
}

std::unique_ptr<CWnd> MakeColor(CWnd* parent, int y) {
    auto picker = std::make_unique<CColorComboBox>();
    picker->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(4, y, 4 + 170, y + 19), parent,
                   102);
    picker->SetDropDownHeight(160);
    // As a COLORREF this is pure red, because red is the low byte.
    picker->SetColor(0x0000FF);
    return picker;
}

std::vector<Kind> Kinds() {
    // The cast is unchecked. The font pickers use this pair too, so their classes must derive from
    // CComboBox2Custom; a control of another family needs its own pair, as the colour control has
    // below.
    auto comboOpen = [](CWnd* w) { static_cast<CComboBox2Custom*>(w)->ToggleDropDown(); };
    auto comboPopup = [](CWnd* w) {
        return static_cast<CComboBox2Custom*>(w)->GetListBoxCustom()->m_hWnd;
    };
    auto colorOpen = [](CWnd* w) { static_cast<CColorComboBox*>(w)->ToggleDropDown(); };
    auto colorPopup = [](CWnd* w) {
        return static_cast<CColorComboBox*>(w)->GetListBoxCustom()->m_hWnd;
    };
    // The order is tied to the file names in ComboGallery, which are matched by index. Adding or
    // moving an entry means changing that list as well.
    return {
        {"combo box", 0, MakeCombo, comboOpen, comboPopup},
        {"colour", 0, MakeColor, colorOpen, colorPopup},
        {"colour, grey", 1, MakeColor, colorOpen, colorPopup},
        {"colour, sepia", 2, MakeColor, colorOpen, colorPopup},
        {"face", 0,
         [](CWnd* p, int y) {
             auto w = MakeFontPicker<CFontComboBox>(p, y);
             static_cast<CFontComboBox*>(w.get())->SelectFace("Liberation Sans");
             return w;
         },
         comboOpen, comboPopup},
        {"style", 0, MakeFontPicker<CFontStyleComboBox>, comboOpen, comboPopup},
        {"size", 0,
         [](CWnd* p, int y) {
             auto w = MakeFontPicker<CFontSizeComboBox>(p, y);
             static_cast<CFontSizeComboBox*>(w.get())->SelectHeight(16);
             return w;
         },
         comboOpen, comboPopup},
    };
}

// Each step is 25 darker: 255, 230, 205 and so on. Level 5 at index 10 is the last that is not
// negative, so the formula holds for up to 11 swatches. Sepia scales green to 85% and blue to 62%,
// so the first swatch has red 255, green 216 and blue 158.
void FillToneTables() {
    for (int i = 0; i < kToneSwatchCount; ++i) {
        const COLORREF level = COLORREF(255 - 25 * i);
        g_greySwatches[i] = level | level << 8 | level << 16;
        g_sepiaSwatches[i] = level | (level * 85 / 100) << 8 | (level * 62 / 100) << 16;
    }
}

void Label(QPainter& p, const QRect& r, const char* text) {
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(text));
}

// Rows of controls, normal, focused and disabled.
QImage StatesSheet(CWnd& holder) {
    const std::vector<Kind> kinds = Kinds();
    // The extra 24 pixels at the top hold the column titles. With seven kinds the sheet is 680 by
    // 234.
    QImage sheet(kLabelWidth + 3 * kCellWidth, 24 + kRowHeight * int(kinds.size()),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    const char* states[] = {"normal", "focused", "disabled"};
    for (int s = 0; s < 3; ++s)
        Label(p, QRect(kLabelWidth + s * kCellWidth, 0, kCellWidth, 22), states[s]);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const int y = 24 + int(k) * kRowHeight;
        Label(p, QRect(4, y, kLabelWidth, 19), kinds[k].label);
        for (int s = 0; s < 3; ++s) {
            g_textTone = kinds[k].tone;
            // Every control is made at the same spot in the holder; its place on the sheet is
            // decided by drawImage.
            std::unique_ptr<CWnd> control = kinds[k].make(&holder, 4);
            if (s == 1) control->SetFocus();
            if (s == 2) control->EnableWindow(FALSE);
            const QImage shown = Shown(control->m_hWnd);
            p.drawImage(kLabelWidth + s * kCellWidth, y, shown);
            // Focus goes back to the holder first, so no control is destroyed while it has the
            // focus.
            holder.SetFocus();
            control->DestroyWindow();
            g_textTone = 0;
        }
    }
    return sheet;
}

// One control with its list open under it.
QImage OpenPicture(CWnd& holder, const Kind& kind) {
    g_textTone = kind.tone;
    std::unique_ptr<CWnd> control = kind.make(&holder, 4);
    // The holder is the active window again once the last picture's list has gone.
    holder.SetActiveWindow();
    kovanta::test::PumpPending();
    control->SetFocus();
    kind.open(control.get());
    const HWND popup = kind.popup(control.get());
    const QImage face = Shown(control->m_hWnd);
    const QImage list = Shown(popup);
    CRect faceRect, listRect;
    control->GetWindowRect(&faceRect);
    ::GetWindowRect(popup, &listRect);
    // The list may open below or above the control, so the picture starts at the higher of the
    // two. With the control at 100 to 119 and the list at 119 to 239, top is 100 and the height
    // 139 + 8. The width comes from the control alone, so a wider list would be cut off.
    const int top = std::min(faceRect.top, listRect.top);
    QImage picture(faceRect.Width() + 8, std::max(faceRect.bottom, listRect.bottom) - top + 8,
                   QImage::Format_RGB32);
    picture.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&picture);
    p.drawImage(4, faceRect.top - top + 4, face);
    p.drawImage(4 + listRect.left - faceRect.left, listRect.top - top + 4, list);
    p.end();
    control->DestroyWindow();
    g_textTone = 0;
    return picture;
}

// A window with every control, for a person on a real display; runs until it is closed.
class HoldWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Destroying the window here is what ends the loop in Hold, which waits until the handle
        // is no longer a window.
        if (message == WM_CLOSE) {
            DestroyWindow();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// `low`: the window sits on the work area's bottom edge, where the lists open upward.
void Hold(bool low) {
    HoldWindow window;
    const std::vector<Kind> kinds = Kinds();
    const int height = 40 + kRowHeight * int(kinds.size());
    // These values remain if the system call fails to supply a work area.
    RECT work{0, 0, 800, 600};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    window.CreateEx(0, nullptr, "Drop-down controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                    low ? work.bottom - height : 40, 320, height, nullptr, nullptr);
    // Declared after the window, so the control objects are destroyed before it.
    std::vector<std::unique_ptr<CWnd>> controls;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        g_textTone = kinds[k].tone;
        controls.push_back(kinds[k].make(&window, 10 + int(k) * kRowHeight));
        controls.back()->MoveWindow(120, 10 + int(k) * kRowHeight, 180, 19);
        // The make functions reuse the ids 100 to 102, which would clash with several controls in
        // one window.
        controls.back()->SetDlgCtrlID(200 + int(k));
    }
    g_textTone = 0;
    controls[0]->SetFocus();
    // The filter runs the pre-translation of CWnd for each message. The value returned here is
    // passed back after the loop, so the lambda does not stay installed.
    auto filter = ui::SetThreadMessageFilter(
        [](MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE; });
    kovanta::test::PumpUntil([&] { return !::IsWindow(window.m_hWnd); },
                             std::chrono::hours(1));
    ui::SetThreadMessageFilter(filter);
}

}  // namespace

bool ComboGallery(const SaveImage& save) {
    LoadTextDefaults();
    FillToneTables();
    CWnd holder;
    if (!holder.CreateEx(0, nullptr, "holder", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                         nullptr))
        return false;
    bool ok = save(StatesSheet(holder), "combos.png");
    const char* names[] = {"combo_open.png",         "colorcombo_open.png",
                           "colorcombo_grey_open.png", "colorcombo_sepia_open.png",
                           "fontcombo_face_open.png", "fontcombo_style_open.png",
                           "fontcombo_size_open.png"};
    const std::vector<Kind> kinds = Kinds();
    // A failed save makes the result false but does not stop the remaining pictures, since &=
    // still evaluates its right side.
    for (std::size_t k = 0; k < kinds.size(); ++k) ok &= save(OpenPicture(holder, kinds[k]), names[k]);
    holder.DestroyWindow();
    if (const char* hold = std::getenv("UIKITSHOTS_HOLD")) {
        if (std::strcmp(hold, "combos") == 0) Hold(false);
        if (std::strcmp(hold, "combos-low") == 0) Hold(true);
    }
    return ok;
}

}  // namespace kovanta::shots
