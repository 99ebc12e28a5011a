/*
 * Reads one image file and shows the result on two pages of a tab strip, in a modal dialog. The
 * constructor sets up a bare window template; the file is read in OnCreate, which also builds the
 * strip and the pages. OnInitDialog then picks the starting tab, adds the OK button and settles
 * the size. Both pages hold plain pointers to the dialog's one reader, m_info.
 */
#include "browser/infodlgex.h"

#include <algorithm>

#include "browser/infometadlg.h"
#include "browser/infopropdlg.h"
#include "data/ids/kovanta.h"
#include "platform/res/resdefs.h"
#include "platform/res/restemplates.h"
#include "uikit/base/programsettings.h"

IMPLEMENT_DYNAMIC(CInfoDlgEx, CResizableDialogCustom)

BEGIN_MESSAGE_MAP(CInfoDlgEx, CResizableDialogCustom)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// COLORREF keeps blue in the high byte, so this is red 0, green 0, blue 150.
constexpr COLORREF kOkText = 0x960000;
constexpr int kSideMargin = 10;
constexpr int kBottomMargin = 26;
constexpr int kOkAboveStripBottom = 15;
}  // namespace

CInfoDlgEx::CInfoDlgEx(const std::string& path, CWnd* parent)
    : CResizableDialogCustom(0, parent), m_info(), m_strPath(path) {
    kovanta::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_THICKFRAME | DS_SETFONT;
    kovanta::DialogFont font;
    font.pointSize = 8;
    font.face = "MS Sans Serif";
    dialog.font = font;
    InitModalIndirect(dialog, parent);
    m_info.SetPath(path);
}

// Defined here, where the page types are complete, as unique_ptr needs to delete them. Members go
// in reverse order of declaration, so the pages are freed before m_info, to which they point.
CInfoDlgEx::~CInfoDlgEx() = default;

int CInfoDlgEx::OnCreate(LPCREATESTRUCT cs) {
    if (CResizableDialogCustom::OnCreate(cs) == -1) return -1;
    m_info.SetPath(m_strPath);
    m_info.ReadJpeg();
    m_info.BuildFileLines();
    RECT client;
    GetClientRect(&client);
    if (!m_tab.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, client, this, kTabId)) return -1;
    m_tab.SetItemSize(SIZE{110, 21});
    SetCaption(LoadStr(IDS_IMAGE_PROPERTIES));
    m_pMetaPage = std::make_unique<CInfoMetaDlg>();
    m_pPropPage = std::make_unique<CInfoPropDlg>();
    // The reader must be filled and handed over before CreatePage, because the property page
    // builds its text while it is created. The metadata page starts empty and waits for ShowInfo
    // in OnInitDialog.
    m_pMetaPage->SetInfo(&m_info);
    m_pPropPage->SetInfo(&m_info);
    if (!m_pMetaPage->CreatePage(&m_tab) || !m_pPropPage->CreatePage(&m_tab)) return -1;
    m_tab.AddTab(m_pMetaPage.get(), "", 0);
    m_tab.AddTab(m_pPropPage.get(), "", 1);
    m_tab.SetFirstCaption(LoadStr(IDS_IMAGE_METADATA));
    m_tab.SetSecondCaption(LoadStr(IDS_FILE_PROPERTIES));
    return 0;
}

BOOL CInfoDlgEx::OnInitDialog() {
    CResizableDialogCustom::OnInitDialog();
    SetMinTrackSize(CSize(kMinSize.cx, kMinSize.cy));
    const bool exif = m_info.HasExif();
    // Without Exif data the metadata tab cannot be chosen.
    m_tab.SelectTab(exif ? 0 : 1);
    m_tab.SetTabFlag(0, exif ? TRUE : FALSE);
    if (exif) m_pMetaPage->ShowInfo();
    if (!m_btnOk.Create(LoadStr(IDS_PROPERTIES_OK), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                        RECT{234, 242, 234 + kOkSize.cx, 242 + kOkSize.cy}, this, IDOK))
        return TRUE;
    m_btnOk.SetBitmap("IDB_MESSAGE_BOX_BUTTON");
    m_btnOk.SetTextColor(kOkText);
    m_btnOk.EnableDraw(TRUE);
    CRect window;
    GetWindowRect(&window);
    const int width = std::max(int(window.Width()), int(kStartSize.cx));
    const int height = std::max(int(window.Height()), int(kStartSize.cy));
    MoveWindow(window.left, window.top, width, height, FALSE);
    CenterWindow();
    // Called directly because the button is newer than the strip, and a move that keeps the size
    // need not bring a size message.
    RECT client;
    GetClientRect(&client);
    LayOut(client.right, client.bottom);
    return TRUE;
}

void CInfoDlgEx::OnSize(UINT type, int cx, int cy) {
    CResizableDialogCustom::OnSize(type, cx, cy);
    LayOut(cx, cy);
}

void CInfoDlgEx::LayOut(int cx, int cy) {
    if (!m_tab.m_hWnd) return;
    const RECT strip{kSideMargin, GetCaptionHeight() + kSideMargin, cx - kSideMargin,
                     cy - kBottomMargin};
    m_tab.MoveWindow(&strip, TRUE);
    if (!m_btnOk.m_hWnd) return;
    // The button straddles the strip's bottom edge. In a 400 by 300 client area the strip ends at
    // 390 and 274, so the button spans 323 to 390 across and 259 to 279 down.
    const RECT ok{strip.right - kOkSize.cx, strip.bottom - kOkAboveStripBottom,
                  strip.right, strip.bottom - kOkAboveStripBottom + kOkSize.cy};
    m_btnOk.MoveWindow(&ok, TRUE);
}

void CInfoDlgEx::OnDestroy() {
    if (m_pMetaPage && m_pMetaPage->m_hWnd) m_pMetaPage->DestroyWindow();
    if (m_pPropPage && m_pPropPage->m_hWnd) m_pPropPage->DestroyWindow();
    CResizableDialogCustom::OnDestroy();
}

namespace kovanta {
void ShowImageProperties(const std::string& path, CWnd* parent) {
    CInfoDlgEx dialog(path, parent);
    dialog.DoModal();
}
}  // namespace kovanta
