#include "uikit/msgboxcustom.h"

#include <QtGui/QImage>

#include <algorithm>
#include <climits>

#include "data/ids/toolkit.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/icon.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"
#include "uikit/base/dib.h"
#include "uikit/base/guards.h"
#include "uikit/base/programsettings.h"
#include "uikit/dialogguard.h"
#include "uikit/resourcedialogs.h"

IMPLEMENT_DYNAMIC(CMsgBoxCustom, CDialogCustom)

namespace {

constexpr int kFrame = 2;  // the skinned frame's width
constexpr int kIconSize = 32;
constexpr int kButtonGap = 10;
constexpr int kRightMargin = 12;
// The text is shown as it is: tabs expanded, an "&" stays an "&".
constexpr UINT kTextFormat = DT_EXPANDTABS | DT_NOPREFIX;

struct ButtonKind {
    int id;
    UINT text;
    bool mnemonic;  // the text's first letter is the button's key (Y, N, A, R, I)
};
// The order of m_buttons. OK and Cancel have no letter: Enter and Escape are theirs.
constexpr ButtonKind kButtonKinds[] = {
    {IDABORT, IDS_BUTTON_ABORT, true},   {IDCANCEL, IDS_BUTTON_CANCEL, false},
    {IDIGNORE, IDS_BUTTON_IGNORE, true}, {IDNO, IDS_BUTTON_NO, true},
    {IDOK, IDS_BUTTON_OK, false},        {IDRETRY, IDS_BUTTON_RETRY, true},
    {IDYES, IDS_BUTTON_YES, true},
};

// A button's text with its key marked: the first letter underlined, unless the text marks one
// itself.
CString ButtonText(const ButtonKind& kind) {
    std::string text = LoadStr(kind.text).StdString();
    if (kind.mnemonic && !text.empty() && text.find('&') == std::string::npos) text = "&" + text;
    return CString(text);
}

// The button row of a style: its ids left to right, the default (and focused) one.
struct ButtonRow {
    int ids[3];
    int count;
    int defaultId;
};

ButtonRow RowOfButtons(UINT style) {
    if ((style & 5) == 5) return {{IDRETRY, IDCANCEL, 0}, 2, IDRETRY};
    if ((style & 4) == 4) return {{IDYES, IDNO, 0}, 2, IDYES};
    if ((style & 3) == 3) return {{IDYES, IDNO, IDCANCEL}, 3, IDYES};
    if ((style & 2) == 2) return {{IDABORT, IDRETRY, IDIGNORE}, 3, IDRETRY};
    if ((style & 1) == 1) return {{IDOK, IDCANCEL, 0}, 2, IDOK};
    return {{IDOK, 0, 0}, 1, IDOK};
}

// The row with the default the caller asked for: MB_DEFBUTTON2 to MB_DEFBUTTON4 name the second
// to fourth button of the row (the replace question's No, so that Enter keeps the file); a
// button the row does not have, or MB_DEFBUTTON1, leaves the row's own default.
ButtonRow RowOfStyle(UINT style) {
    ButtonRow row = RowOfButtons(style);
    const int asked = int((style & MB_DEFMASK) >> 8);
    if (asked > 0 && asked < row.count) row.defaultId = row.ids[asked];
    return row;
}

// An icon of a bitmap resource of the current bundle with the mask colour keyed out; null when
// the bitmap is missing or unreadable.
HICON LoadMaskedIcon(UINT id) {
    CDib dib;
    if (!dib.ReadFromCurrentResource(id)) return nullptr;
    QImage image(dib.GetWidth(), dib.GetHeight(), QImage::Format_ARGB32);
    try {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb rgb = dib.GetPixel(x, y) & 0xFFFFFF;  // RGBQUAD: blue in the low byte
                image.setPixel(x, y, rgb == CMsgBoxCustom::kIconMaskColor ? 0 : (0xFF000000 | rgb));
            }
        }
    } catch (const CDibException&) {
        return nullptr;
    }
    return kovanta::ui::CreateIconFromImage(image);
}

CString WithoutMarker(CString caption) {
    std::string text = caption.StdString();
    const size_t mark = text.find('#');
    if (mark != std::string::npos) text.erase(mark, 2);
    return CString(text);
}

}  // namespace

CMsgBoxCustom::CMsgBoxCustom(const CString& text, const CString& caption, UINT style,
                             CWnd* pParentWnd)
    : CDialogCustom(IDD_MSGBOX, pParentWnd),
      m_strText(text),
      m_strCaption(WithoutMarker(caption)),
      m_nStyle(style) {
    // The box must open whenever MessageBoxCustomA decided to show it.
    m_bSkipGuard = TRUE;
}

CMsgBoxCustom::~CMsgBoxCustom() {
    DestroyControls();
}

CMsgBoxCustom::Icon CMsgBoxCustom::IconOfStyle(UINT style) {
    if ((style & 0x40) == 0x40) return kInformation;
    if ((style & 0x30) == 0x30) return kWarning;
    if ((style & 0x20) == 0x20) return kQuestion;
    if ((style & 0x10) == 0x10) return kError;
    return kNoIcon;
}

UINT CMsgBoxCustom::SoundOfStyle(UINT style) {
    static constexpr UINT kSounds[] = {MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION,
                                       MB_ICONERROR};
    const Icon icon = IconOfStyle(style);
    return icon == kNoIcon ? MB_OK : kSounds[icon];
}

CBtnCustom* CMsgBoxCustom::GetButton(int id) const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (kButtonKinds[i].id == id) return m_buttons[i].get();
    }
    return nullptr;
}

BOOL CMsgBoxCustom::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    m_textFont.SetHeight(16);
    CreateControls();
    LayoutControls();
    // The layout has put the focus on the default button.
    return FALSE;
}

void CMsgBoxCustom::CreateControls() {
    const CRect buttonRect(0, 0, kButtonWidth, kButtonHeight);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto button = std::make_unique<CBtnCustom>();
        if (button->Create("", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, buttonRect, this,
                           UINT(kButtonKinds[i].id))) {
            // Without the element the button draws as it does without a skin.
            button->SetBitmap("IDB_MESSAGE_BOX_BUTTON");
            button->SetWindowText(ButtonText(kButtonKinds[i]));
        }
        m_buttons[i] = std::move(button);
    }
    const CRect staticRect(20, 30, 52, 62);
    m_pText = std::make_unique<CStatic>();
    m_pText->Create("", WS_CHILD | WS_GROUP | SS_LEFT | SS_NOPREFIX, staticRect, this,
                    IDC_MSGBOX_TEXT);
    m_pIcon = std::make_unique<CStatic>();
    m_pIcon->Create("", WS_CHILD | WS_DISABLED | WS_GROUP | SS_ICON, staticRect, this,
                    IDC_MSGBOX_ICON);

    // Each icon keeps its place when another bitmap is missing.
    static constexpr UINT kIconBitmaps[] = {IDB_MSGBOX_WARNING, IDB_MSGBOX_INFORMATION,
                                            IDB_MSGBOX_QUESTION, IDB_MSGBOX_ERROR};
    for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i] = LoadMaskedIcon(kIconBitmaps[i]);
    if (m_pText->GetSafeHwnd())
        m_pText->SendMessage(WM_SETFONT, WPARAM(HFONT(m_textFont)), FALSE);
}

int CMsgBoxCustom::TallestText(int captionHeight, int lineHeight) {
    RECT work;
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) || lineHeight <= 0) return INT_MAX;
    // The box is the text, the margins around it and the button row below it.
    const int room = (work.bottom - work.top) - (captionHeight + kFrame + 20 + 30);
    return std::max(lineHeight, room / lineHeight * lineHeight);
}

void CMsgBoxCustom::LayoutControls() {
    const int captionHeight = GetCaptionHeight();

    // Icon and sound.
    const Icon kind = IconOfStyle(m_nStyle);
    ::MessageBeep(SoundOfStyle(m_nStyle));
    const HICON icon = kind == kNoIcon ? nullptr : m_icons[size_t(kind)];
    m_nIcon = icon ? kind : kNoIcon;

    // The caption sets the least width: its text, the close button and their margins.
    int minWidth = CDialogSkin::kCloseSize + 2 * kFrame;
    if (!m_strCaption.IsEmpty()) {
        SetCaption(m_strCaption);
        CClientDC dc(this);
        const CSize extent = dc.GetTextExtent(m_strCaption.StdString());
        minWidth = extent.cx + 2 * kFrame + CDialogSkin::kCloseSize + 2 * 5 +
                   2 * ((captionHeight - CDialogSkin::kCloseSize) / 2);
    }

    int iconWidth = 0;
    if (icon && m_pIcon->GetSafeHwnd()) {
        m_pIcon->MoveWindow(kFrame + 10, captionHeight + kFrame + 10, kIconSize, kIconSize, FALSE);
        m_pIcon->SetIcon(icon);
        m_pIcon->ShowWindow(SW_SHOW);
        iconWidth = kIconSize;
    }

    int width = std::clamp(minWidth, kMinWidth, kMaxWidth);
    int textHeight = 0;
    if (!m_strText.IsEmpty() && m_pText->GetSafeHwnd()) {
        m_pText->SetWindowText(m_strText);
        // Measured in the font and with the rules the static draws with: every line of the
        // text, the box as wide as the widest within its limits, a line wider than that
        // wrapped at blanks, and as tall as all the lines together.
        CClientDC dc(m_pText.get());
        CFont* oldFont = dc.SelectObject(&m_textFont);
        const std::string text = m_strText.StdString();
        RECT natural{0, 0, 0, 0};
        dc.DrawText(text, &natural, kTextFormat | DT_CALCRECT);
        const int margins = iconWidth ? 2 * kFrame + 30 + iconWidth : 2 * kFrame + 20;
        width = std::clamp(std::max(int(natural.right) + margins, minWidth), kMinWidth, kMaxWidth);
        const int room = width - margins;
        RECT wrapped{0, 0, room, 0};
        dc.DrawText(text, &wrapped, kTextFormat | DT_WORDBREAK | DT_CALCRECT);
        RECT line{0, 0, 0, 0};
        dc.DrawText("X", &line, kTextFormat | DT_CALCRECT);
        dc.SelectObject(oldFont);
        const int left = iconWidth ? iconWidth + kFrame + 20 : kFrame + 10;
        const int top = captionHeight + kFrame + 10;
        const int w = std::min(int(natural.right), room);
        const int h = std::min(int(wrapped.bottom), TallestText(captionHeight, int(line.bottom)));
        m_pText->MoveWindow(left, top, w, h, FALSE);
        m_pText->ShowWindow(SW_SHOW);
        textHeight = h;
    }

    const int content = std::max(iconWidth, textHeight);
    const int rowTop = content > 0 ? captionHeight + kFrame + content + 20
                                   : captionHeight + kFrame + 10;

    // The row ends 12 pixels from the right edge, its buttons 10 apart. Raising each button in
    // turn from the left makes the tab order run left to right.
    const ButtonRow row = RowOfStyle(m_nStyle);
    for (int i = 0; i < row.count; ++i) {
        CBtnCustom* button = GetButton(row.ids[i]);
        if (!button || !button->GetSafeHwnd()) continue;
        const int fromRight = row.count - i;
        const int x = width - kRightMargin - fromRight * kButtonWidth - (fromRight - 1) * kButtonGap;
        button->SetWindowPos(&CWnd::wndTop, x, rowTop, 0, 0,
                             SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
        button->ShowWindow(SW_SHOW);
    }
    SendMessage(DM_SETDEFID, WPARAM(row.defaultId));
    if (CBtnCustom* focus = GetButton(row.defaultId); focus && focus->GetSafeHwnd())
        GotoDlgCtrl(focus);
    if (CBtnCustom* first = GetButton(row.ids[0]); first && first->GetSafeHwnd())
        first->ModifyStyle(0, WS_GROUP);

    SetWindowPos(nullptr, 0, 0, width, rowTop + 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

void CMsgBoxCustom::DestroyControls() {
    for (auto& button : m_buttons) button.reset();
    m_pText.reset();
    m_pIcon.reset();
    for (HICON& icon : m_icons) {
        if (icon) ::DestroyIcon(icon);
        icon = nullptr;
    }
}

LRESULT CMsgBoxCustom::OnGetDefID() {
    // Enter presses the focused button, and nothing when the focus is elsewhere.
    const HWND focus = ::GetFocus();
    WORD id = 0xFFFF;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (focus && m_buttons[i] && m_buttons[i]->GetSafeHwnd() == focus) {
            id = WORD(kButtonKinds[i].id);
            break;
        }
    }
    return MAKELRESULT(id, DC_HASDEFID);
}

LRESULT CMsgBoxCustom::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY: {
            const LRESULT result = CDialogCustom::WindowProc(message, wParam, lParam);
            DestroyControls();
            m_textFont.DeleteObject();
            return result;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                for (const ButtonKind& kind : kButtonKinds) {
                    if (LOWORD(wParam) == kind.id) {
                        EndDialog(kind.id);
                        return 0;
                    }
                }
            }
            break;
        case WM_CTLCOLORSTATIC: {
            // The text and the icon lie over the skinned body: black text on the body.
            const HWND control = reinterpret_cast<HWND>(lParam);
            const bool text = m_pText && control && control == m_pText->GetSafeHwnd();
            const bool icon = m_pIcon && control && control == m_pIcon->GetSafeHwnd();
            if (text || icon) return BodyStaticColors(wParam);
            break;
        }
        case DM_GETDEFID:
            return OnGetDefID();
        default:
            break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}

int MessageBoxCustomA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    if (!EnoughResources(kovanta::FreeGraphicsResources(), ResourceUse::kMessageBox)) {
        CLackGDIResDlg warning(lpCaption);
        warning.DoModal();
        return IDCANCEL;
    }
    CMsgBoxCustom box(CString(lpText ? lpText : ""), CString(lpCaption ? lpCaption : ""), uType);
    // A box that could not be made answers 0, as the system's box does.
    const INT_PTR result = box.DoModal();
    return result < 0 ? 0 : int(result);
}

namespace kovanta {

void InstallMessageBoxCustom() {
    ui::SetMessageBoxHandler(
        [](HWND owner, const std::string& text, const std::string& caption, UINT type) {
            // No caption: the skinned box leaves its caption empty, the low-resources warning
            // takes the application's title.
            return MessageBoxCustomA(owner, text.c_str(), caption.empty() ? nullptr : caption.c_str(),
                                     type);
        });
}

}  // namespace kovanta
