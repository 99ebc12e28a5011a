/*
 * Builds one frame of list boxes, a header and tab controls, each filled and put into a fixed
 * state for a picture. `MakeListsGallery` creates the frame and `Build` makes the controls in
 * turn, giving up at the first that fails. The owner-drawn list and tabs paint through their
 * `DrawItem` overrides, which take the item's state from the struct they are handed. The frame is
 * shown after the controls are filled, and the focus is set last.
 */
#include "tools/wndshot/listsgallery.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/header.h"
#include "platform/ui/listbox.h"
#include "platform/ui/tabctrl.h"

namespace {

// An owner-drawn list of colour swatches with their names, drawn by its own object (the frame
// leaves WM_DRAWITEM and WM_MEASUREITEM unhandled). Each item is as tall as its value.
class SwatchList : public CListBox {
public:
    // The item data is the height itself: the item added as 26 is measured 26 pixels high and
    // labelled "Height 26".
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = UINT(mis->itemData); }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        const bool selected = dis->itemState & ODS_SELECTED;
        dc->FillSolidRect(&dis->rcItem, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 60, 200), RGB(220, 200, 40)};
        // The swatch is 28 pixels wide and inset by 2 at top and bottom, so an item 16 high gets a
        // swatch 12 high.
        RECT swatch{dis->rcItem.left + 2, dis->rcItem.top + 2, dis->rcItem.left + 30, dis->rcItem.bottom - 2};
        // The remainder keeps the index within the four colours, so a fifth item would be red
        // again.
        dc->FillSolidRect(&swatch, colours[dis->itemID % 4]);
        RECT text{swatch.right + 4, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string name = "Height " + std::to_string(dis->itemData);
        dc->DrawText(name, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // Drawn last, since the background fill above would cover it.
        if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&dis->rcItem);
    }
};

// Owner-drawn tabs drawn by their own object: the text in the selected tab's colour.
class ColourTabs : public CTabCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        CDC* dc = CDC::FromHandle(dis->hDC);
        const bool selected = dis->itemState & ODS_SELECTED;
        dc->FillSolidRect(&dis->rcItem, selected ? RGB(150, 177, 220) : ::GetSysColor(COLOR_BTNFACE));
        // `GetItem` copies the title into this buffer, whose size goes along in the item; a title
        // has room for 31 characters and the terminator.
        char text[32] = {};
        TCITEM item{TCIF_TEXT, 0, 0, text, int(sizeof text), 0, 0};
        GetItem(int(dis->itemID), &item);
        RECT r = dis->rcItem;
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
};

// The controls are members and so live as long as the frame object. `Build` may return false with
// the window already made, which is why `MakeListsGallery` looks at `m_hWnd` before choosing how
// to dispose of the frame.
class ListsGallery : public CFrameWnd {
public:
    bool Build() {
        if (!Create(nullptr, "Lists", WS_OVERLAPPEDWINDOW, RECT{0, 0, 520, 330})) return false;
        UINT id = 100;
        // Control ids follow the order of creation, starting at 100 for `plain_`; the header and
        // the tabs below go on with the same counter, so moving a block renumbers the later ones.
        auto list = [&](CListBox& l, DWORD style, RECT r) {
            return l.Create(WS_CHILD | WS_VISIBLE | style, r, this, id++);
        };
        // A plain list with a selection, a sorted one scrolled with its bar, a disabled one.
        if (!list(plain_, WS_BORDER, RECT{8, 8, 128, 98})) return false;
        for (const char* t : {"Landscape", "Portrait", "Square", "Panorama"}) plain_.AddString(t);
        plain_.SetCurSel(1);
        if (!list(sorted_, WS_BORDER | WS_VSCROLL | LBS_SORT, RECT{136, 8, 256, 98})) return false;
        // Added from 12 down to 1 to show the sorting, which goes by text: "Photo 1", "Photo 10",
        // "Photo 11", "Photo 12", "Photo 2" and so on. Index 7 selected below is therefore "Photo
        // 5".
        for (int i = 12; i > 0; --i) sorted_.AddString(("Photo " + std::to_string(i)).c_str());
        sorted_.SetCurSel(7);
        if (!list(disabled_, WS_BORDER, RECT{264, 8, 384, 98})) return false;
        for (const char* t : {"Disabled", "list box"}) disabled_.AddString(t);
        disabled_.SetCurSel(0);
        disabled_.EnableWindow(FALSE);
        // Owner-drawn items of varying height, with the focus.
        if (!list(swatches_, WS_BORDER | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, RECT{392, 8, 512, 98}))
            return false;
        // The style has owner drawing but no `LBS_HASSTRINGS`, so the list keeps the pointer value
        // as item data and does not read it as text. Adding that style would make it treat 18 as
        // an address.
        for (const int h : {18, 26, 16, 22}) swatches_.AddString(reinterpret_cast<LPCSTR>(ULONG_PTR(h)));
        swatches_.SetCurSel(1);

        // A header with left, right and centred titles and one cut with an ellipsis.
        if (!header_.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, RECT{8, 110, 512, 132}, this, id++)) return false;
        struct Column {
            const char* text;
            int width;
            int format;
        };
        // The columns take 390 of the header's 504 pixels, leaving a blank stretch at the right.
        const Column columns[] = {{"Name", 150, HDF_LEFT}, {"Size", 80, HDF_RIGHT}, {"Type", 90, HDF_CENTER},
                                  {"Date taken, cut short", 70, HDF_LEFT}};
        for (const Column& c : columns) {
            HDITEM item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            // `pszText` is not const because the same struct also serves for reading text back;
            // inserting does not write through it.
            item.pszText = const_cast<LPSTR>(c.text);
            item.cxy = c.width;
            item.fmt = c.format | HDF_STRING;
            header_.InsertItem(header_.GetItemCount(), &item);
        }

        // Tabs: plain, fixed width, and owner-drawn.
        if (!tabs_.Create(WS_CHILD | WS_VISIBLE, RECT{8, 140, 256, 226}, this, id++)) return false;
        for (const char* t : {"Help", "Info", "Metadata"}) tabs_.InsertItem(tabs_.GetItemCount(), t);
        tabs_.SetCurSel(1);
        if (!fixed_.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, RECT{264, 140, 512, 226}, this, id++))
            return false;
        // The width of 80 applies because of `TCS_FIXEDWIDTH`; without that style the tabs would
        // be sized to their titles.
        fixed_.SetItemSize(SIZE{80, 21});
        for (const char* t : {"Property", "Metadata"}) fixed_.InsertItem(fixed_.GetItemCount(), t);
        if (!owner_.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH, RECT{8, 232, 256, 290},
                           this, id++))
            return false;
        owner_.SetItemSize(SIZE{60, 30});
        for (const char* t : {"Level", "Color", "Effect"}) owner_.InsertItem(owner_.GetItemCount(), t);
        owner_.SetCurSel(2);
        ShowWindow(SW_SHOW);
        // With the focus here, `DrawItem` gets `ODS_FOCUS` for the current swatch and frames it.
        swatches_.SetFocus();
        return true;
    }

private:
    CListBox plain_, sorted_, disabled_;
    SwatchList swatches_;
    CHeaderCtrl header_;
    CTabCtrl tabs_, fixed_;
    ColourTabs owner_;
};

}  // namespace

CFrameWnd* MakeListsGallery() {
    auto* frame = new ListsGallery;
    if (!frame->Build()) {
        // Destroying the window also frees the frame object, so a `delete` after it would free it
        // twice; without a window nothing else would free it.
        if (frame->m_hWnd) frame->DestroyWindow();
        else delete frame;
        return nullptr;
    }
    return frame;
}
