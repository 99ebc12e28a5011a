/*
 * Runs the "Button" window class as one window procedure over a small state record kept for each
 * window. ButtonProc fetches the record, lets CommonMessage answer first and handles the rest by
 * the type in the window's style. Mouse, space bar and BM_CLICK all end in Click, which changes
 * checks by sending BM_SETCHECK, so user and program take the same path. Handlers change the state
 * and invalidate the window; drawing waits for WM_PAINT, where Paint picks the look. A
 * notification may destroy the window, which is why IsWindow is asked around them.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdiobject.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/ctrlsupport.h"
#include "platform/ui/icon.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    kovanta::ui::RegisterControlClasses();
    return CWnd::Create("Button", caption, style, rect, parent, id);
}

namespace kovanta::ui::detail {
namespace {

// What a button remembers between messages; type and text are read from the window. The picture
// handles are stored and handed back here, not deleted.
struct ButtonState : ControlState {
    int check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed
    bool focus = false;
    bool tracking = false;  // the left button went down on it
    bool spaceDown = false;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
};

// The types are numbers in the low bits of the style, not separate flags, so they are compared
// with ==.
DWORD Type(HWND hwnd) {
    return DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}
bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The buttons of hwnd's group in creation order: from the nearest sibling at or before it that
// starts a group (WS_GROUP) up to the next one that starts another. Handles grow with creation,
// so their order is the order of the dialog's controls.
std::vector<HWND> Group(HWND hwnd) {
    std::vector<HWND> siblings;
    const HWND parent = ::GetParent(hwnd);
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        siblings.push_back(w);
    // GetWindow walks the siblings in Z order, which can change; sorting by handle brings back the
    // order of creation.
    std::sort(siblings.begin(), siblings.end());
    auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    if (self == siblings.end()) return {hwnd};
    auto first = self;
    // With siblings A, B, C, D and E where A and D have WS_GROUP, a call for C walks back to A and
    // the next loop stops before D, giving A, B and C.
    while (first != siblings.begin() && !(::GetWindowLongPtr(*first, GWL_STYLE) & WS_GROUP))
        --first;
    // Starts behind the button itself, whose own WS_GROUP begins this group and must not end it.
    auto last = self + 1;
    while (last != siblings.end() && !(::GetWindowLongPtr(*last, GWL_STYLE) & WS_GROUP)) ++last;
    return std::vector<HWND>(first, last);
}

// An unchanged value returns early, so mouse moves and repeated key-downs during a press cause no
// needless painting.
void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    ::InvalidateRect(hwnd, nullptr, FALSE);
}

// The action of a click, then BN_CLICKED to the parent.
void Click(HWND hwnd, ButtonState* s) {
    // Types without AUTO reach the notification with their check unchanged; the parent has to set
    // it.
    const DWORD type = Type(hwnd);
    // BM_SETCHECK also repaints. A three-state box goes from 0 to 1 to 2 and back to 0, since (2 +
    // 1) % 3 is 0.
    if (type == BS_AUTOCHECKBOX) {
        ::SendMessage(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (type == BS_AUTO3STATE) {
        ::SendMessage(hwnd, BM_SETCHECK, WPARAM((s->check + 1) % 3), 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        // The others are cleared before this one is checked; buttons of other types in the group
        // keep their state.
        for (HWND other : Group(hwnd)) {
            if (other != hwnd && Type(other) == BS_AUTORADIOBUTTON)
                ::SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        ::SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Handling the messages above may have destroyed the window.
    if (::IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    // A captured pointer can be left of or above the window, so the coordinates are signed: 0xFFFB
    // is -5, and without the SHORT cast it would read as 65531.
    const int x = SHORT(LOWORD(lParam)), y = SHORT(HIWORD(lParam));
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

UINT TextFormat(DWORD style, bool pushLike) {
    UINT format = DT_NOCLIP;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked value is compared as a whole. With
    // neither bit set, push-like buttons centre their text and the others stay left.
    const DWORD h = style & BS_CENTER;
    if (h == BS_CENTER || (h == 0 && pushLike)) {
        format |= DT_CENTER;
    } else if (h == BS_RIGHT) {
        format |= DT_RIGHT;
    }
    // DrawText honours DT_VCENTER and DT_BOTTOM for single lines only, so wrapped text starts at
    // the top.
    if (style & BS_MULTILINE) {
        format |= DT_WORDBREAK;
    } else {
        format |= DT_SINGLELINE;
        const DWORD v = style & BS_VCENTER;
        if (v == BS_TOP) {
        } else if (v == BS_BOTTOM) {
            format |= DT_BOTTOM;
        } else {
            format |= DT_VCENTER;
        }
    }
    return format;
}

// The null brush keeps Rectangle from filling over the content already drawn. The pen is selected
// out before it is deleted.
void DrawFocus(HDC dc, RECT r) {
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

// Text, bitmap or icon of the button inside `r`.
void DrawContent(HWND hwnd, const ButtonState* s, QImage* image, HDC dc, RECT r, DWORD style,
                 bool pushLike) {
    // A picture replaces the text; without a handle for it, picture stays null and the text is
    // drawn. With both styles and both handles set, the bitmap lookup comes last and decides.
    const QImage* picture = nullptr;
    if ((style & BS_ICON) && s->icon) picture = kovanta::ui::IconImage(s->icon);
    if ((style & BS_BITMAP) && s->bitmap) picture = kovanta::BitmapImage(s->bitmap);
    if (picture) {
        // Image sizes are in device pixels: a picture 32 wide with ratio 2 takes 16 units of the
        // layout.
        const qreal dpr = picture->devicePixelRatio();
        const int w = int(picture->width() / dpr), h = int(picture->height() / dpr);
        int x = r.left + (r.right - r.left - w) / 2;
        const DWORD hAlign = style & BS_CENTER;
        if (hAlign == BS_LEFT) x = r.left;
        if (hAlign == BS_RIGHT) x = r.right - w;
        DrawImage(image, x, r.top + (r.bottom - r.top - h) / 2, *picture);
        return;
    }
    const std::string text = CWnd::FromHandle(hwnd)->GetWindowText();
    ::SetBkMode(dc, TRANSPARENT);
    const bool enabled = ::IsWindowEnabled(hwnd);
    ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    ::DrawText(dc, text.c_str(), int(text.size()), &r, TextFormat(style, pushLike));
}

void Paint(HWND hwnd, ButtonState* s) {
    ControlPaint paint(hwnd, s);
    HDC dc = paint.dc();
    if (!dc) return;
    RECT r = paint.client();
    const DWORD style = DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    const bool enabled = ::IsWindowEnabled(hwnd);

    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = UINT(::GetDlgCtrlID(hwnd));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) |
                        (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        const HWND parent = ::GetParent(hwnd);
        const LRESULT handled =
            parent ? ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis))
                   : 0;
        if (!handled) {
            if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(hwnd)))
                button->DrawItem(&dis);
        }
        return;
    }

    // Check boxes and radio buttons with BS_PUSHLIKE take this path too and show their check as a
    // button that stays down.
    const bool pushLike = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
                          ((style & BS_PUSHLIKE) && (IsCheckType(type) || IsRadioType(type)));
    if (pushLike) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        ::FillRect(dc, &r, ControlColor(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE));
        CDC* cdc = CDC::FromHandle(dc);
        const bool down = s->pushed || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON &&
                                        s->check == BST_CHECKED);
        RECT frame = r;
        if (type == BS_DEFPUSHBUTTON) {
            cdc->Draw3dRect(&frame, RGB(0, 0, 0), RGB(0, 0, 0));
            ::InflateRect(&frame, -1, -1);
        }
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
        // Draw3dRect takes the colour of the top and left edges first; swapping the two makes the
        // button look sunken.
        cdc->Draw3dRect(&frame, down ? dark : light, down ? light : dark);
        RECT content = r;
        ::InflateRect(&content, -3, -3);
        if (down) ::OffsetRect(&content, 1, 1);
        DrawContent(hwnd, s, paint.image(), dc, content, style, true);
        if (s->focus) {
            RECT f = r;
            ::InflateRect(&f, -4, -4);
            DrawFocus(dc, f);
        }
        return;
    }

    HBRUSH background = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    ::FillRect(dc, &r, background);
    if (type == BS_GROUPBOX) {
        const std::string text = CWnd::FromHandle(hwnd)->GetWindowText();
        SIZE extent{0, 0};
        ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
        // The frame starts at half the caption's height, so it runs through the middle of the
        // caption: with a text 16 high its top edge is at 8.
        RECT box{r.left, r.top + extent.cy / 2, r.right, r.bottom};
        CDC::FromHandle(dc)->Draw3dRect(&box, ::GetSysColor(COLOR_BTNSHADOW),
                                        ::GetSysColor(COLOR_BTNHIGHLIGHT));
        if (!text.empty()) {
            // Clears the frame behind the caption. With a text 40 wide the strip runs from 8 to 60
            // less the 8 of its start, that is to 52, and the text starts at 10.
            RECT label{r.left + 8, r.top, r.left + 12 + extent.cx, r.top + extent.cy};
            ::FillRect(dc, &label, background);
            label.left += 2;
            // The vertical bits are replaced by BS_TOP, so that the caption is not centred or
            // moved to the bottom.
            DrawContent(hwnd, s, paint.image(), dc, label, (style & ~BS_VCENTER) | BS_TOP, false);
        }
        return;
    }

    // Check box or radio button: a 13-pixel mark beside the text.
    constexpr int kMark = 13;
    const bool markRight = (style & BS_LEFTTEXT) != 0;
    const int top = r.top + (r.bottom - r.top - kMark) / 2;
    RECT mark{markRight ? r.right - kMark : r.left, top, markRight ? r.right : r.left + kMark,
              top + kMark};
    const COLORREF ink = ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
    HBRUSH fill = ::CreateSolidBrush(s->pushed ? ::GetSysColor(COLOR_BTNFACE)
                                               : ::GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, fill);
    if (IsRadioType(type)) {
        ::Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
        if (s->check == BST_CHECKED) {
            // The dot is inset by 4 on each side, which leaves 5 of the 13 pixels.
            HBRUSH dot = ::CreateSolidBrush(ink);
            ::SelectObject(dc, dot);
            ::Ellipse(dc, mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4);
            ::SelectObject(dc, fill);
            ::DeleteObject(dot);
        }
    } else {
        ::Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
        if (s->check == BST_CHECKED) {
            for (int i = 0; i < 2; ++i) {
                ::MoveToEx(dc, mark.left + 3, mark.top + 5 + i, nullptr);
                ::LineTo(dc, mark.left + 5, mark.top + 7 + i);
                ::LineTo(dc, mark.left + 10, mark.top + 2 + i);
            }
        } else if (s->check == BST_INDETERMINATE) {
            RECT inner{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
            HBRUSH grey = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
            ::FillRect(dc, &inner, grey);
            ::DeleteObject(grey);
        }
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(fill);
    ::DeleteObject(pen);
    RECT text = r;
    if (markRight) {
        text.right = mark.left - 4;
    } else {
        text.left = mark.right + 4;
    }
    DrawContent(hwnd, s, paint.image(), dc, text, style, false);
    if (s->focus) {
        RECT f = text;
        ::InflateRect(&f, 1, 0);
        DrawFocus(dc, f);
    }
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = State<ButtonState>(hwnd);
    // Messages that arrive while no state is attached get the default treatment.
    if (!s) return ::DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (CommonMessage(hwnd, s, message, wParam, lParam, &result)) return result;
    const DWORD type = Type(hwnd);
    switch (message) {
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_SETTEXT:
            result = ::DefWindowProc(hwnd, message, wParam, lParam);
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return result;
        case WM_GETDLGCODE:
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (type == BS_GROUPBOX) return 0;
            // The second press of a double click may report BN_DOUBLECLICKED, then goes on as an
            // ordinary press, so fast clicking loses no click.
            if (message == WM_LBUTTONDBLCLK && (IsRadioType(type) || type == BS_OWNERDRAW ||
                                                (::GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY))) {
                NotifyParent(hwnd, BN_DOUBLECLICKED);
                if (!::IsWindow(hwnd)) return 0;
            }
            if (::GetFocus() != hwnd) ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            s->tracking = true;
            SetPushed(hwnd, s, true);
            return 0;
        case WM_MOUSEMOVE:
            // tracking stays on while the pointer is outside, so dragging out lifts the button and
            // dragging back in presses it again.
            if (s->tracking) SetPushed(hwnd, s, Inside(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP: {
            if (!s->tracking) return 0;
            // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken for
            // a cancelled press.
            s->tracking = false;
            const bool click = s->pushed && Inside(hwnd, lParam);
            SetPushed(hwnd, s, false);
            ::ReleaseCapture();
            // Last, because the parent's answer to the click may destroy the window.
            if (click) Click(hwnd, s);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // The capture went elsewhere during a press: it ends without a click.
            if (s->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
                s->tracking = false;
                SetPushed(hwnd, s, false);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && type != BS_GROUPBOX) {
                s->spaceDown = true;
                SetPushed(hwnd, s, true);
            }
            return 0;
        case WM_KEYUP:
            // A space pressed in another window, or before the focus was lost, does not click
            // here.
            if (wParam == VK_SPACE && s->spaceDown) {
                s->spaceDown = false;
                SetPushed(hwnd, s, false);
                Click(hwnd, s);
            }
            return 0;
        case WM_SETFOCUS:
            s->focus = true;
            ::InvalidateRect(hwnd, nullptr, FALSE);
            TellFocusMoving(hwnd, hwnd);
            if (::IsWindow(hwnd) && (::GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY))
                NotifyParent(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focus = false;
            s->spaceDown = false;
            SetPushed(hwnd, s, false);
            ::InvalidateRect(hwnd, nullptr, FALSE);
            TellFocusMoving(hwnd, reinterpret_cast<HWND>(wParam));
            if (::IsWindow(hwnd) && (::GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY))
                NotifyParent(hwnd, BN_KILLFOCUS);
            return 0;
        case BM_CLICK:
            // The click happens without the pressed look, and a disabled button ignores it.
            if (::IsWindowEnabled(hwnd)) Click(hwnd, s);
            return 0;
        case BM_GETCHECK:
            // A type without a check answers unchecked, even if BM_SETSTYLE changed it from a type
            // that had one.
            return (IsCheckType(type) || IsRadioType(type)) ? s->check : BST_UNCHECKED;
        case BM_SETCHECK: {
            if (!IsCheckType(type) && !IsRadioType(type)) return 0;
            int check = int(wParam);
            if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
                check = BST_CHECKED;
            if (check != s->check) {
                s->check = check;
                ::InvalidateRect(hwnd, nullptr, FALSE);
            }
            // A checked radio button becomes the group's tab stop.
            if (type == BS_AUTORADIOBUTTON) {
                // ModifyStyle takes the bits to remove, then those to add; unchecking therefore
                // takes the tab stop away again.
                CWnd::FromHandle(hwnd)->ModifyStyle(check ? 0 : WS_TABSTOP,
                                                    check ? WS_TABSTOP : 0);
            }
            return 0;
        }
        case BM_GETSTATE:
            // The parts use separate bits: checked, pushed and focused together give 1 | 4 | 8 =
            // 13.
            return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
        case BM_SETSTATE:
            SetPushed(hwnd, s, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            // Replaces the low 16 bits, where the BS_ values are, and keeps the WS_ bits above
            // them, such as WS_GROUP and WS_TABSTOP.
            const auto style = DWORD(::GetWindowLongPtr(hwnd, GWL_STYLE));
            ::SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR((style & ~0xFFFFu) | (wParam & 0xFFFF)));
            if (lParam) ::InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case BM_SETIMAGE: {
            // The earlier handle goes back to the sender; a picture kind other than these two
            // stores nothing and returns 0.
            LRESULT old = 0;
            if (wParam == IMAGE_BITMAP) {
                old = reinterpret_cast<LRESULT>(s->bitmap);
                s->bitmap = reinterpret_cast<HBITMAP>(lParam);
            } else if (wParam == IMAGE_ICON) {
                old = reinterpret_cast<LRESULT>(s->icon);
                s->icon = reinterpret_cast<HICON>(lParam);
            }
            ::InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case BM_GETIMAGE:
            if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s->bitmap);
            if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(s->icon);
            return 0;
        default:
            return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace kovanta::ui::detail
