/*
 * Draws one sheet of controls per function and passes each finished picture to the caller's save
 * function. Each function builds a temporary Sheet window, asks it for a row's rectangle, creates
 * a real child control there and puts it into the state wanted. The Sheet owns the controls and
 * keeps the labels until Picture paints the window and writes the labels over the image. Picture
 * therefore has to come last, after every row has been added and set up.
 */
#include "tools/uikitshots/controlgallery.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>

#include <memory>
#include <string>
#include <vector>

#include "platform/res/resdefs.h"
#include "platform/ui/winapi.h"
#include "tests/support/pump.h"
#include "tests/support/render.h"
#include "uikit/advedit.h"
#include "uikit/buttoncustomexspin.h"
#include "uikit/editcustom2.h"
#include "uikit/gradientprogressctrl.h"
#include "uikit/groupbox.h"
#include "uikit/groupboxcustom.h"
#include "uikit/headerctrlcustom.h"
#include "uikit/skintabctrl.h"
#include "uikit/slidercustom.h"
#include "uikit/spincustom.h"

namespace {

// Labels are drawn from x = 6 and are 120 wide, so they end at 126, just short of the controls,
// which start at 130.
constexpr int kLabelWidth = 130;
constexpr int kRowGap = 10;

// A top-level window holding one sheet's controls, one row each with a label to its left.
class Sheet : public CWnd {
public:
    // Nothing checks that the rows fit the height, so the caller has to allow for them: 10 at the
    // top plus each row's height and its gap. Four slider rows of 15 need 10 + 4 * 25 = 110 of the
    // 150 given.
    Sheet(int width, int height) : width_(width) {
        CreateEx(0, nullptr, "gallery", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                 nullptr);
    }
    ~Sheet() override {
        // The controls go while their parent window still exists. Left to the member's own
        // destruction, they would outlive the DestroyWindow call below.
        controls_.clear();
        DestroyWindow();
    }

    // This is not an override: it is reached only through the message map entry below the class.
    BOOL OnEraseBkgnd(CDC* dc) {
        RECT rc{};
        GetClientRect(&rc);
        // The same grey is given to the sliders and to the captions of the group boxes as their
        // background, so change it in all three places.
        dc->FillSolidRect(&rc, 0xF0F0F0);
        return TRUE;
    }

    // The rectangle of the next row, of height h, right of its label.
    RECT Row(const std::string& label, int h) {
        // The first row of height 15 spans y from 10 to 25, puts its label's centre at 17 and
        // moves the next row to 35. Each call uses up a row, so call it once per control.
        const RECT rc{kLabelWidth, y_, width_ - 10, y_ + h};
        labels_.push_back({label, y_ + h / 2});
        y_ += h + kRowGap;
        return rc;
    }
    // Takes ownership and returns a plain pointer that stays valid until the sheet is destroyed.
    // The pointer is read before the move, which empties the unique_ptr.
    template <class T>
    T* Keep(std::unique_ptr<T> control) {
        T* raw = control.get();
        controls_.push_back(std::unique_ptr<CWnd>(std::move(control)));
        return raw;
    }

    // What the sheet shows, with the labels written in.
    QImage Picture() {
        kovanta::test::PumpPending();
        QImage image = kovanta::test::ShownImageAfterPainting(m_hWnd);
        // A null image cannot be painted on, so it goes back as it is and the failure shows up
        // when the sheet is saved.
        if (image.isNull()) return image;
        QPainter p(&image);
        QFont font = p.font();
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(Qt::black);
        // Each label gets a box 16 high that starts 8 above its row's centre, so the text lines up
        // with the middle of the control whatever the row's height.
        for (const auto& label : labels_)
            p.drawText(QRectF(6, label.centre - 8, kLabelWidth - 10, 16),
                       Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(label.text));
        return image;
    }

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct Label {
        // Holds its own copy, since some callers build the label in a temporary string.
        std::string text;
        int centre;
    };
    int width_;
    int y_ = 10;
    std::vector<Label> labels_;
    std::vector<std::unique_ptr<CWnd>> controls_;
};

BEGIN_MESSAGE_MAP(Sheet, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

QImage Sliders() {
    Sheet sheet(420, 150);
    // The positions take in both ends of the range 1 to 100 set below, and its middle.
    const struct {
        const char* label;
        int pos;
        bool disabled;
    } rows[] = {{"slider at 1", 1, false}, {"slider at 50", 50, false},
                {"slider at 100", 100, false}, {"slider disabled", 30, true}};
    for (const auto& row : rows) {
        auto* slider = sheet.Keep(std::make_unique<CSliderCustom>());
        const RECT rc = sheet.Row(row.label, 15);
        slider->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{rc.left, rc.top, rc.left + 200, rc.bottom},
                         &sheet, 0);
        slider->Create();
        slider->SetBkColor(0xF0F0F0);
        slider->SetRange(1, 100);
        slider->SetPos(row.pos);
        if (row.disabled) slider->EnableWindow(FALSE);
    }
    return sheet.Picture();
}

QImage SpinBoxes() {
    Sheet sheet(320, 170);
    const char* labels[] = {"spin box", "focused", "disabled", "up arrow held"};
    // The index ties each label to its state: 1 takes the focus, 2 is disabled and 3 has its up
    // arrow pressed. Reordering the labels means changing the tests below as well.
    for (int i = 0; i < 4; ++i) {
        auto* spin = sheet.Keep(std::make_unique<CSpinCustom>());
        const RECT rc = sheet.Row(labels[i], 22);
        spin->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, RECT{rc.left, rc.top, rc.left + 70, rc.bottom},
                       &sheet, 100 + i);
        spin->SetText(i == 2 ? "0" : "125");
        if (i == 1) spin->SetFocus();
        // The edit and the two arrows are windows of their own, each with its own enabled state,
        // so each is disabled along with the spin box itself.
        if (i == 2) {
            spin->EnableWindow(FALSE);
            spin->GetEdit().EnableWindow(FALSE);
            spin->GetUpButton()->EnableWindow(FALSE);
            spin->GetDownButton()->EnableWindow(FALSE);
        }
        if (i == 3) spin->GetUpButton()->SetPressed(TRUE);
    }
    return sheet.Picture();
}

QImage ProgressBars() {
    Sheet sheet(420, 230);
    const struct {
        const char* label;
        int pos;
        bool status;
    } rows[] = {{"0 %", 0, false},   {"25 %", 25, false},   {"50 %", 50, false},
                {"100 %", 100, false}, {"status bar, 60 %", 60, true}};
    for (const auto& row : rows) {
        auto* bar = sheet.Keep(std::make_unique<CGradientProgressCtrl>());
        const RECT rc = sheet.Row(row.label, 16);
        bar->Create(WS_CHILD | WS_VISIBLE, RECT{rc.left, rc.top, rc.left + 200, rc.bottom}, &sheet, 0);
        // Only the status row sets its own two colours; the other bars keep the control's
        // defaults.
        if (row.status) {
            bar->SetStartColor(0xFAC832);
            bar->SetEndColor(0x96C832);
        }
        bar->SetPos(row.pos);
    }
    // This row is 60 high because the bar grows upright; it brings the rows' total to 10 + 5 * 26
    // + 70 = 210 of the sheet's 230.
    auto* vertical = sheet.Keep(std::make_unique<CGradientProgressCtrl>());
    const RECT rc = sheet.Row("vertical, 70 %", 60);
    vertical->Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, RECT{rc.left, rc.top, rc.left + 16, rc.bottom},
                     &sheet, 0);
    vertical->SetPos(70);
    return sheet.Picture();
}

QImage Edits() {
    Sheet sheet(420, 250);
    // Each suffix carries its own leading space, so index 0 gives "number edit" and index 2
    // "number edit disabled".
    const char* states[] = {"", " focused", " disabled"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = sheet.Keep(std::make_unique<CAdvEdit>());
        const RECT rc = sheet.Row(std::string("number edit") + states[i], 24);
        edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{rc.left, rc.top, rc.left + 160, rc.bottom},
                     &sheet, 0);
        // Set before the text, so that "-42" is put in with the numbers-only mode already on.
        edit->m_bNumbersOnly = TRUE;
        edit->SetWindowText("-42");
        if (i == 1) edit->SetFocus();
        if (i == 2) edit->EnableWindow(FALSE);
    }
    for (int i = 0; i < 3; ++i) {
        auto* edit = sheet.Keep(std::make_unique<CEditCustom2>());
        const RECT rc = sheet.Row(std::string("entry field") + states[i], 24);
        edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{rc.left, rc.top, rc.left + 160, rc.bottom},
                     &sheet, 0);
        edit->SetWindowText("3.141");
        if (i == 1) edit->SetFocus();
        if (i == 2) edit->EnableWindow(FALSE);
    }
    return sheet.Picture();
}

QImage GroupBoxes() {
    Sheet sheet(460, 330);
    const struct {
        const char* label;
        const char* caption;
        int height;
    } rows[] = {{"with a caption", "Text options", 80},
                {"without a caption", nullptr, 60},
                {"caption cut", "A caption far too wide for its narrow frame", 60}};
    for (const auto& row : rows) {
        auto* box = sheet.Keep(std::make_unique<CGroupBoxCustom>(row.caption));
        // The colours are set before the window is created, so they are in place by its first
        // paint.
        box->SetFrameColor(0xB99D7F);
        box->SetCaptionBkColor(0xF0F0F0);
        const RECT rc = sheet.Row(row.label, row.height);
        // The label's first letter picks the width: only "caption cut" starts with a 'c' and gets
        // the narrow frame of 200. A new label starting with 'c' would be narrowed too.
        box->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE,
                      RECT{rc.left, rc.top, rc.left + (row.label[0] == 'c' ? 200 : 280), rc.bottom},
                      &sheet, 0);
    }
    auto* plain = sheet.Keep(std::make_unique<CGroupBox>());
    const RECT rc = sheet.Row("plain frame", 60);
    plain->Create("never shown", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                  RECT{rc.left, rc.top, rc.left + 280, rc.bottom}, &sheet, 0);
    return sheet.Picture();
}

QImage Headers() {
    Sheet sheet(480, 150);
    // The sort value is a column index counted from 0, with -1 for no mark; 3 is the last column,
    // only 50 wide, whose text is too long for it.
    const struct {
        const char* label;
        int sort;
        BOOL ascending;
    } rows[] = {{"no sort mark", -1, TRUE},
                {"name, ascending", 0, TRUE},
                {"size, descending", 1, FALSE},
                {"narrow sort column", 3, TRUE}};
    // The widths add up to 320, which leaves 10 of the header's 330 free after the last column.
    const struct {
        const char* text;
        int width, format;
    } columns[] = {{"Name", 110, 0}, {"Size", 70, HDF_RIGHT}, {"Date", 90, HDF_CENTER},
                   {"Dimensions and more", 50, 0}};
    for (const auto& row : rows) {
        auto* header = sheet.Keep(std::make_unique<CHeaderCtrlCustom>());
        const RECT rc = sheet.Row(row.label, 20);
        header->Create(WS_CHILD | WS_VISIBLE, RECT{rc.left, rc.top, rc.left + 330, rc.bottom}, &sheet, 0);
        int index = 0;
        for (const auto& column : columns) {
            HDITEM item{};
            // The mask names the fields that are filled in; a field set below but missing from the
            // mask would be ignored.
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            // The field is a non-const pointer although the text is a literal, so nothing may
            // write through it.
            item.pszText = const_cast<char*>(column.text);
            item.cxy = column.width;
            item.fmt = column.format;
            header->InsertItem(index++, &item);
        }
        // The mark refers to a column by index, so the columns are inserted first.
        header->SetSortMark(row.sort, row.ascending);
    }
    return sheet.Picture();
}

QImage TabStrips() {
    Sheet sheet(520, 560);
    const struct {
        const char* label;
        bool second;
        int selected;
        bool disabled;
    } rows[] = {{"Help current", false, 0, false},
                {"Info current", false, 1, false},
                {"Info disabled", false, 0, true},
                {"Property current", true, 0, false},
                {"Metadata current", true, 1, false}};
    for (const auto& row : rows) {
        // Held by the base type so that both kinds of strip share the code below.
        std::unique_ptr<CSkinTabCtrl> made;
        if (row.second)
            made = std::make_unique<CSkinTabCtrl2>();
        else
            made = std::make_unique<CSkinTabCtrl>();
        auto* strip = sheet.Keep(std::move(made));
        const RECT rc = sheet.Row(row.label, 90);
        strip->Create(WS_CHILD | WS_VISIBLE,
                      RECT{rc.left, rc.top, rc.left + (row.second ? 340 : 220), rc.bottom}, &sheet, 0);
        for (int i = 0; i < 2; ++i) {
            // The page is a child window of the strip, but its object belongs to the sheet like
            // any other control. Its rectangle counts from the strip's corner and takes no row.
            auto* page = sheet.Keep(std::make_unique<CEditCustom2>());
            page->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 0, 120, 24}, strip, 0);
            page->SetWindowText(i == 0 ? "first page" : "second page");
            strip->AddTab(page, i == 0 ? "first" : "second", i);
        }
        // Selection comes after both tabs have been added, since index 1 does not exist before.
        // The disabled row selects tab 0, so the tab it switches off is not the current one.
        strip->SelectTab(row.selected);
        if (row.disabled) strip->SetTabFlag(1, FALSE);
    }
    return sheet.Picture();
}

}  // namespace

bool ControlGallery(const std::function<bool(const QImage&, const char*)>& save) {
    bool ok = true;
    // The &= evaluates its right side even when ok is already false, so one sheet that fails does
    // not stop the later ones.
    ok &= save(Sliders(), "controls_slider.png");
    ok &= save(SpinBoxes(), "controls_spin.png");
    ok &= save(ProgressBars(), "controls_progress.png");
    ok &= save(Edits(), "controls_edits.png");
    ok &= save(GroupBoxes(), "controls_groupboxes.png");
    ok &= save(Headers(), "controls_header.png");
    ok &= save(TabStrips(), "controls_tabs.png");
    return ok;
}
