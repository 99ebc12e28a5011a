/*
 * Makes one frame window that shows rich edits in a column on the left and progress bars on the
 * right, built from two tables of cases. CreateTextGallery allocates the frame and calls Build,
 * which creates the children, fills and sets them, and shows the window as its last step. A failed
 * Create stops Build at once, and CreateTextGallery then clears away what was made.
 */
#include "tools/wndshot/textgallery.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/framewnd.h"
#include "platform/ui/progressctrl.h"
#include "platform/ui/richeditctrl.h"

namespace wndshot {
namespace {

class TextGalleryFrame : public CFrameWnd {
public:
    bool Build() {
        if (!Create(nullptr, "Text and progress", WS_OVERLAPPEDWINDOW, RECT{0, 0, 520, 300}))
            return false;
        // The ids run on through both loops: the edits take 100 to 103 and the bars 104 to 107.
        UINT id = 100;
        struct EditCase {
            DWORD style;
            bool selected;
            bool disabled;
            COLORREF background;  // 0 for the window colour
        };
        static const EditCase edits[] = {
            {WS_BORDER | WS_VSCROLL, false, false, 0},
            {WS_BORDER | ES_NOHIDESEL, true, false, 0},
            {ES_READONLY | WS_VSCROLL, false, false, 0xF0F0F0},
            {WS_BORDER, false, true, 0},
        };
        int y = 8;
        for (const EditCase& c : edits) {
            auto& e = edits_.emplace_back(std::make_unique<CRichEditCtrl>());
            if (!e->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | c.style, RECT{8, y, 300, y + 58},
                           this, id++))
                return false;
            if (c.background) e->SetBackgroundColor(FALSE, c.background);
            Fill(*e);
            // 14 is the length of "The Thumbnails", so the heading is selected without its line
            // break. The other edits go back to the start, because Fill leaves the caret at the
            // end.
            e->SetSel(0, c.selected ? 14 : 0);
            if (c.disabled) e->EnableWindow(FALSE);
            y += 62;
        }
        struct BarCase {
            DWORD style;
            int pos;
        };
        static const BarCase bars[] = {{0, 0}, {0, 33}, {0, 100}, {PBS_VERTICAL, 60}};
        y = 8;
        for (const BarCase& c : bars) {
            auto& b = bars_.emplace_back(std::make_unique<CProgressCtrl>());
            const RECT r =
                (c.style & PBS_VERTICAL) ? RECT{316, y, 332, y + 100} : RECT{316, y, 508, y + 16};
            if (!b->Create(WS_CHILD | WS_VISIBLE | c.style, r, this, id++)) return false;
            b->SetPos(c.pos);
            // The horizontal bars start at 8, 32 and 56, and the vertical one at 80, reaching down
            // to 180.
            y += 24;
        }
        RecalcLayout();
        ShowWindow(SW_SHOW);
        return true;
    }

private:
    // A bold heading, a paragraph that wraps, a blue underlined link and more lines.
    static void Fill(CRichEditCtrl& edit) {
        // The mask names just the given bits, so other formatting stays. With nothing selected,
        // the format applies to the text inserted next, which is why it is set before append.
        const auto effect = [&](DWORD bits, bool on) {
            CHARFORMAT cf{};
            edit.GetSelectionCharFormat(cf);
            cf.dwMask = bits;
            cf.dwEffects = on ? (cf.dwEffects | bits) : (cf.dwEffects & ~bits);
            edit.SetSelectionCharFormat(cf);
        };
        const auto colour = [&](COLORREF c) {
            CHARFORMAT cf{};
            cf.dwMask = CFM_COLOR;
            cf.crTextColor = c;
            edit.SetSelectionCharFormat(cf);
        };
        const auto append = [&](const char* text) {
            edit.SetSel(-1, -1);
            edit.ReplaceSel(text);
        };
        effect(CFE_BOLD, true);
        append("The Thumbnails\n");
        effect(CFE_BOLD, false);
        append("Pictures of the folder, with a line long enough to wrap at the width. ");
        effect(CFE_LINK | CFE_UNDERLINE, true);
        colour(0xFF0000);
        append("Open help");
        effect(CFE_LINK | CFE_UNDERLINE, false);
        append(" and more.\nA third line\nA fourth line");
    }

    std::vector<std::unique_ptr<CRichEditCtrl>> edits_;
    std::vector<std::unique_ptr<CProgressCtrl>> bars_;
};

}  // namespace

HWND CreateTextGallery() {
    auto* frame = new TextGalleryFrame;  // a frame deletes itself when its window goes
    if (frame->Build()) return frame->m_hWnd;
    // Destroying the window also frees the frame, so a delete as well would free it twice. Without
    // a window nothing else would free it.
    if (frame->m_hWnd)
        frame->DestroyWindow();
    else
        delete frame;
    return nullptr;
}

}  // namespace wndshot
