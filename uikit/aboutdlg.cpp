/*
 * Runs a branded dialog whose texts, colours and pictures come from the branding that Init loads
 * into m_info. OnInitDialog calls Init, which fills the controls, loads the pictures and lays
 * everything out, and then centres the finished window. During painting, WindowProc answers the
 * colour message of a listed text with a brush that TextBrush cuts from the background picture and
 * keeps per control. The font, bitmaps and brushes belong to the dialog, and ReleaseResources
 * frees them when the window is destroyed and again, harmlessly, in the destructor.
 */
#include "uikit/aboutdlg.h"

#include <QtGui/QImage>

#include "data/ids/toolkit.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/syscolor.h"
#include "platform/res/resdefs.h"
#include "platform/shell/launch.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/dib.h"
#include "uikit/base/programkind.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CAboutDlg, CDialogCustom)

namespace {

// A branding picture is a few hundred kilobytes; anything beyond this is not loaded.
constexpr std::size_t kMaxPictureBytes = std::size_t(64) << 20;
constexpr LONG kFontHeight = 16;

struct TextPlace {
    int id;
    RECT rect;  // left, top, right, bottom
};
// Init sets the font and LayOut the position from this table. A text added here also needs a case
// under WM_CTLCOLORSTATIC, or it gets the base class's colours. The right and bottom edges are
// written as start plus size, so the first text is 229 wide and 16 high.
constexpr TextPlace kTextPlaces[] = {
    {IDC_ABOUT_INVITATION, {12, 226, 12 + 229, 226 + 16}},
    {IDC_ABOUT_DETAILS, {257, 226, 257 + 218, 226 + 16}},
    {IDC_ABOUT_NAME, {257, 256, 257 + 218, 256 + 16}},
    {IDC_ABOUT_VERSION, {257, 279, 257 + 218, 279 + 16}},
    {IDC_ABOUT_COPYRIGHT, {257, 302, 257 + 273, 302 + 32}},
};

// Limits the two sides separately, so the proportions may change: 600 by 300 capped at 530 by 392
// gives 530 by 300.
SIZE Capped(SIZE size, SIZE most) {
    return SIZE{std::min(size.cx, most.cx), std::min(size.cy, most.cy)};
}

void SetUpButton(CDialog* dialog, CButtonCustom& button, int id, const RECT& place,
                 const CString& caption) {
    CWnd* item = dialog->GetDlgItem(id);
    // When the control is missing or cannot be subclassed, the button stays without a window.
    // Later code therefore tests GetSafeHwnd before it sets the focus.
    if (!item || !button.SubclassWindow(item->m_hWnd)) return;
    button.MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top,
                      FALSE);
    button.SetWindowText(caption);
    button.LoadBitmaps(IDB_BUTTON_FACES, 5, 15, 6, 15, 8);
}

}  // namespace

CAboutDlg::CAboutDlg(CWnd* pParentWnd, const CString& brandingFolder)
    : CDialogCustom(IDD_ABOUTBOX, pParentWnd), m_strBrandingFolder(brandingFolder) {}

CAboutDlg::~CAboutDlg() {
    ReleaseResources();
}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialogCustom::DoDataExchange(dx);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialogCustom::OnInitDialog();
    if (!Init()) {
        // Init fails just when the branding cannot be loaded. The dialog then ends with IDOK, so
        // its result does not tell the caller that nothing was shown.
        EndDialog(IDOK);
        return FALSE;
    }
    // Centring comes after Init because LayOut gives the window its final size.
    CenterWindow();
    if (m_btnOk.GetSafeHwnd()) m_btnOk.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to the first control that takes it.
    return FALSE;
}

BOOL CAboutDlg::Init() {
    const CString folder =
        m_strBrandingFolder.IsEmpty() ? CString(kovanta::ProgramFolder()) : m_strBrandingFolder;
    // This must come first, since the captions, texts, colours and picture paths below are read
    // from m_info.
    if (!m_info.LoadFrom(folder, nullptr)) return FALSE;

    m_pFont = std::make_unique<CFontCustom>();
    m_pFont->SetHeight(kFontHeight);
    SetCaption(LoadStr(GetProgramKind() == ProgramKind::Pictavo ? IDS_ABOUT_TITLE_PICTAVO
                                                                  : IDS_ABOUT_TITLE_KOVANTA));

    CString text;
    m_info.GetText(CAboutOemInfo::kButtonCaption, text);
    SetUpButton(this, m_btnSite, IDC_ABOUT_SITE, RECT{30, 263, 30 + 192, 263 + 26}, text);
    m_info.GetText(CAboutOemInfo::kOkCaption, text);
    SetUpButton(this, m_btnOk, IDOK, RECT{326, 351, 326 + 113, 351 + 24}, text);

    m_info.GetText(CAboutOemInfo::kInvitation, text);
    SetDlgItemText(IDC_ABOUT_INVITATION, text);
    m_info.GetText(CAboutOemInfo::kDetails, text);
    SetDlgItemText(IDC_ABOUT_DETAILS, text);
    SetDlgItemText(IDC_ABOUT_NAME, LoadStr(AFX_IDS_APP_TITLE));
    m_info.GetText(CAboutOemInfo::kVersion, text);
    SetDlgItemText(IDC_ABOUT_VERSION,
                   CAboutOemInfo::ExpandVersion(text, CAboutOemInfo::GetFileVersion()));
    m_info.GetText(CAboutOemInfo::kCopyright, text);
    SetDlgItemText(IDC_ABOUT_COPYRIGHT, text);

    // The subclassing has to precede LoadPicture, which hands a bitmap over only to a control that
    // has its window.
    if (CWnd* item = GetDlgItem(IDC_ABOUT_BACKGROUND)) m_background.SubclassWindow(item->m_hWnd);
    if (CWnd* item = GetDlgItem(IDC_ABOUT_LOGO)) m_logo.SubclassWindow(item->m_hWnd);
    LoadPicture(m_background, CAboutOemInfo::kBackgroundPath, m_hBackground);
    LoadPicture(m_logo, CAboutOemInfo::kLogoPath, m_hLogo);
    // Laying out after the pictures are set makes the sizes given here the ones that stay.
    LayOut();

    // WM_SETFONT passes a bare handle and the controls do not take ownership, so m_pFont must live
    // as long as they paint with it.
    const WPARAM font = reinterpret_cast<WPARAM>(HFONT(*m_pFont));
    SendMessage(WM_SETFONT, font, FALSE);
    m_btnSite.SetFont(m_pFont.get());
    m_btnOk.SetFont(m_pFont.get());
    for (const TextPlace& place : kTextPlaces)
        if (CWnd* item = GetDlgItem(place.id)) item->SendMessage(WM_SETFONT, font, FALSE);
    return TRUE;
}

// Replaces the bitmap held in the caller's member and shows it in the control. An empty path, an
// unreadable or too large file, or data that CDib does not accept leaves the member null, and the
// control is then given no picture. The bitmap stays the dialog's to delete.
void CAboutDlg::LoadPicture(CStatic& control, int textIndex, HBITMAP& bitmap) {
    CString path;
    m_info.GetText(textIndex, path);
    if (bitmap) ::DeleteObject(bitmap);
    bitmap = nullptr;
    std::string bytes;
    CDib dib;
    if (!path.IsEmpty() && kovanta::ReadWholeFile(path.StdString(), bytes, kMaxPictureBytes) &&
        dib.Read(bytes, FALSE))
        bitmap = dib.MakeBitmap(nullptr);
    if (control.GetSafeHwnd()) control.SetBitmap(bitmap);
}

void CAboutDlg::LayOut() {
    SetWindowPos(nullptr, 0, 0, kWindowSize.cx, kWindowSize.cy, SWP_NOMOVE | SWP_NOZORDER);
    for (const TextPlace& place : kTextPlaces)
        if (CWnd* item = GetDlgItem(place.id))
            item->SetWindowPos(nullptr, place.rect.left, place.rect.top,
                               place.rect.right - place.rect.left,
                               place.rect.bottom - place.rect.top, SWP_NOZORDER);
    CString path;
    m_info.GetText(CAboutOemInfo::kBackgroundPath, path);
    // The size is asked for by path, not taken from the loaded bitmap. With the caps, the
    // background starting at 2, 23 ends at most at 532, 415, and so does the logo from 15, 374;
    // both stay inside the 534 by 417 window.
    const SIZE background = Capped(CAboutOemInfo::GetPictureSize(path), kBackgroundMax);
    m_info.GetText(CAboutOemInfo::kLogoPath, path);
    const SIZE logo = Capped(CAboutOemInfo::GetPictureSize(path), kLogoMax);
    if (m_background.GetSafeHwnd())
        m_background.SetWindowPos(nullptr, kBackgroundOrigin.x, kBackgroundOrigin.y,
                                  background.cx, background.cy, SWP_NOZORDER);
    if (m_logo.GetSafeHwnd())
        m_logo.SetWindowPos(nullptr, kLogoOrigin.x, kLogoOrigin.y, logo.cx, logo.cy,
                            SWP_NOZORDER);
}

BOOL OpenBrandingSite(const CAboutOemInfo& branding) {
    CString url;
    branding.GetText(CAboutOemInfo::kWebAddress, url);
    // Only web addresses are opened: a branding file must not start programs or open files.
    if (kovanta::OpenWebAddress(url.StdString())) return TRUE;
    CString message = LoadStr(IDS_FAILED_TO_OPEN);
    message.Replace("%1", url);
    AfxMessageBox(message, MB_ICONHAND);
    return FALSE;
}

BOOL CAboutDlg::OpenSite() {
    return OpenBrandingSite(m_info);
}

// The part of the background picture that lies behind a text, as the brush it paints its
// background with; NULL when the text is not wholly over the picture.
HBRUSH CAboutDlg::TextBrush(HWND control) {
    // A null brush from a failed creation is remembered too and not tried again. The early returns
    // below store nothing, so those cases are checked anew at the next paint.
    if (const auto found = m_textBrushes.find(control); found != m_textBrushes.end())
        return found->second;
    const QImage* picture = m_hBackground ? kovanta::BitmapImage(m_hBackground) : nullptr;
    if (!picture || !m_background.GetSafeHwnd()) return nullptr;
    RECT text{}, shown{};
    ::GetWindowRect(control, &text);
    m_background.GetWindowRect(&shown);
    // Both rectangles are in screen coordinates, so their difference is the place within the
    // picture control. The invitation at 12, 226 over a background at 2, 23 gives 10, 203.
    const int x = text.left - shown.left, y = text.top - shown.top;
    const int w = text.right - text.left, h = text.bottom - text.top;
    if (x < 0 || y < 0 || x + w > shown.right - shown.left || y + h > shown.bottom - shown.top)
        return nullptr;
    // QImage::copy counts device pixels while the window rectangles are logical. At a ratio of 2
    // the part at 10, 203 of 229 by 16 is copied from 20, 406 as 458 by 32, and the ratio is set
    // on the copy so that it keeps its logical size.
    const qreal ratio = picture->devicePixelRatio();
    QImage part = picture->copy(int(x * ratio), int(y * ratio), int(w * ratio), int(h * ratio));
    part.setDevicePixelRatio(ratio);
    HBITMAP bitmap = kovanta::CreateBitmapFromImage(part);
    HBRUSH brush = bitmap ? ::CreatePatternBrush(bitmap) : nullptr;
    // A pattern brush keeps its own copy of the pattern, so the bitmap can go at once.
    if (bitmap) ::DeleteObject(bitmap);
    m_textBrushes[control] = brush;
    return brush;
}

LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ABOUT_SITE && HIWORD(wParam) == BN_CLICKED) {
            // The result is not needed here: OpenSite has already shown its message on failure.
            OpenSite();
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC: {
        const auto control = reinterpret_cast<HWND>(lParam);
        const int id = ::GetDlgCtrlID(control);
        COLORREF colour = 0;
        switch (id) {
        case IDC_ABOUT_INVITATION: colour = m_info.GetColor(CAboutOemInfo::kInvitationColor); break;
        case IDC_ABOUT_DETAILS: colour = m_info.GetColor(CAboutOemInfo::kDetailsColor); break;
        case IDC_ABOUT_VERSION: colour = m_info.GetColor(CAboutOemInfo::kVersionColor); break;
        case IDC_ABOUT_COPYRIGHT: colour = m_info.GetColor(CAboutOemInfo::kCopyrightColor); break;
        case IDC_ABOUT_NAME: colour = ::GetSysColor(COLOR_WINDOWTEXT); break;
        default: return CDialogCustom::WindowProc(message, wParam, lParam);
        }
        // The texts lie over the background picture, or else over the body.
        const HBRUSH brush = TextBrush(control);
        // BodyStaticColors runs before the text colour and background mode are set, so the values
        // set below are the ones that hold. The brush returned is still owned by m_textBrushes;
        // the control just paints with it.
        const LRESULT result = brush ? reinterpret_cast<LRESULT>(brush) : BodyStaticColors(wParam);
        const auto dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, colour);
        ::SetBkMode(dc, TRANSPARENT);
        return result;
    }
    case WM_HELP:
        OpenHelpTopic(GetProgramKind() == ProgramKind::Pictavo ? "$(app)::/editor_overview.htm"
                                                                : "$(app)::/viewer_overview.htm",
                      kHelpShowTopic, 0);
        return TRUE;
    case WM_DESTROY: {
        // The base class handles the message first, while the font, bitmaps and brushes still
        // exist.
        const LRESULT result = CDialogCustom::WindowProc(message, wParam, lParam);
        ReleaseResources();
        return result;
    }
    default:
        break;
    }
    return CDialogCustom::WindowProc(message, wParam, lParam);
}

// May run more than once: the font pointer is reset, the map emptied and each bitmap handle set to
// null, so a second call finds nothing to delete.
void CAboutDlg::ReleaseResources() {
    m_pFont.reset();
    for (const auto& [control, brush] : m_textBrushes)
        if (brush) ::DeleteObject(brush);
    m_textBrushes.clear();
    // The loop goes over the addresses of the members, so that the null is written to the members
    // and not to copies.
    for (HBITMAP* bitmap : {&m_hBackground, &m_hLogo}) {
        if (*bitmap) ::DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}
