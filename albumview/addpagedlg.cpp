/*
 * Lets the user pick paper, orientation and layout, and leaves the result in statics that the
 * IPageChooser getters read. Run stores its arguments before the modal loop, because OnInitDialog
 * builds the combo, the layout list and the scroll bar from them. A change of paper or orientation
 * passes through ApplyPaperRow to the layout list's filter, then refills the list and brings the
 * skinned scroll bar in line. OnOK records the layout and its size; the caller must fetch the
 * layout while the dialog object still lives, since the destructor clears it.
 */
#include "albumview/addpagedlg.h"

#include <algorithm>

#include "album/albummessage.h"
#include "album/layout.h"
#include "album/pageunits.h"
#include "album/ui/paperlist.h"
#include "data/ids/kovanta.h"
#include "platform/core/strformat.h"
#include "platform/core/utf8.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/view.h"
#include "platform/ui/winapi.h"
#include "uikit/base/dib.h"
#include "uikit/base/programsettings.h"
#include "uikit/kitnotify.h"

IMPLEMENT_DYNAMIC(CAddPageDlg, CDialogCustom)

BEGIN_MESSAGE_MAP(CAddPageDlg, CDialogCustom)
ON_BN_CLICKED(IDC_ADD_PAGE_PORTRAIT, OnPortrait)
ON_BN_CLICKED(IDC_ADD_PAGE_LANDSCAPE, OnLandscape)
ON_NOTIFY(NM_DBLCLK, IDC_ADD_PAGE_LAYOUTS, OnLayoutDblClk)
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_WM_SIZE()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kShadeText = RGB(240, 240, 240);
constexpr COLORREF kComboText = RGB(255, 255, 255);
constexpr COLORREF kComboBack = RGB(102, 153, 204);
constexpr COLORREF kComboTextGrey = RGB(200, 200, 200);
constexpr COLORREF kComboBackGrey = RGB(50, 80, 120);
constexpr int kButtonWidth = 78, kButtonHeight = 21;

}  // namespace

const CLayout* CAddPageDlg::s_chosenLayout = nullptr;
// Inches. The size starts here, follows the applied paper on a first page, and is finally replaced
// by the size of the layout OnOK accepts.
double CAddPageDlg::s_lastWidth = 8.5;
double CAddPageDlg::s_lastHeight = 11.0;
BOOL CAddPageDlg::s_firstPage = TRUE;
BOOL CAddPageDlg::s_portrait = TRUE;
std::string CAddPageDlg::s_paperKey;
std::string CAddPageDlg::s_paperFile;

CAddPageDlg::CAddPageDlg(CWnd* parent) : CDialogCustom(IDD_ADD_PAGE, parent) {
    // A new dialog starts without a layout, so cancelling it leaves GetChosenLayout at null
    // instead of at an earlier dialog's choice.
    s_chosenLayout = nullptr;
}

CAddPageDlg::~CAddPageDlg() {
    // The choice is read between Run and the dialog's end.
    s_chosenLayout = nullptr;
}

// Clears the layout alone; orientation, paper key and last size stay as they were.
void CAddPageDlg::ResetChoice() {
    s_chosenLayout = nullptr;
}

int CAddPageDlg::Run(BOOL firstPage, const std::string& paperKey, CView* parent) {
    s_firstPage = firstPage;
    m_paperName = paperKey.empty() ? LoadStr(IDS_DEFAULT_PAPER).StdString() : paperKey;
    // ApplyPaperRow writes the key only for a first page, so a later page's key has to be set here
    // for GetChosenPaperKey.
    if (!firstPage) s_paperKey = m_paperName;
    m_pParentWnd = parent;
    return int(DoModal());
}

void CAddPageDlg::GetLastPaperSize(double& width, double& height) {
    width = s_lastWidth;
    height = s_lastHeight;
}

void CAddPageDlg::DoDataExchange(CDataExchange* dx) {
    CDialogCustom::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADD_PAGE_LAYOUTS, m_list);
    DDX_Control(dx, IDC_ADD_PAGE_PORTRAIT, m_btnPortrait);
    DDX_Control(dx, IDC_ADD_PAGE_LANDSCAPE, m_btnLandscape);
    DDX_Control(dx, IDC_ADD_PAGE_PICTURE, m_picture);
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
}

BOOL CAddPageDlg::OnInitDialog() {
    // The paper combo is made over its placeholder, found before the caption's close button
    // (which shares its id) exists.
    CRect comboRect;
    if (CWnd* placeholder = GetDlgItem(IDC_ADD_PAGE_PAPER)) {
        placeholder->GetWindowRect(&comboRect);
        ScreenToClient(&comboRect);
        // Its id goes to the real combo created below, so GetDlgItem must not find two windows
        // with that id.
        placeholder->DestroyWindow();
    }
    m_pFont = std::make_unique<CFontCustom>();
    m_pFont->SetHeight(16);
    SetCaption(LoadStr(IDS_ADD_PAGE));
    // The member controls are first used below this call, as they need the windows that
    // DoDataExchange binds them to.
    CDialogCustom::OnInitDialog();
    CenterWindow();

    for (const int id : {IDC_ADD_PAGE_PAPER_LABEL, IDC_ADD_PAGE_ORIENTATION_LABEL})
        if (CWnd* label = GetDlgItem(id)) label->SendMessage(WM_SETFONT, WPARAM(HFONT(*m_pFont)), FALSE);
    LOGFONT font{};
    m_pFont->GetLogFont(&font);
    for (CxShadeButton* button : {&m_btnPortrait, &m_btnLandscape}) {
        button->SetShade(SHS_NOISE, 8, 10);
        button->SetBkColor(kComboBack);
        button->SetTextColor(kShadeText);
        button->SetFont(&font);
    }
    m_btnPortrait.SetIcon(IDI_ADD_PAGE_PORTRAIT, BS_LEFT);
    m_btnLandscape.SetIcon(IDI_ADD_PAGE_LANDSCAPE, BS_LEFT);

    for (CBtnCustom* button : {&m_btnOk, &m_btnCancel}) {
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        button->MoveWindow(r.left, r.top, kButtonWidth, kButtonHeight);
        button->SetBitmap("IDB_ADD_PAGE_DLG_BUTTON");
        button->SetTextColor(RGB(255, 255, 255));
    }
    {
        CClientDC dc(this);
        CDib dib;
        // The bitmap objects own these handles until OnDestroy. If a resource cannot be read, its
        // object stays empty and ShowOrientation leaves the picture alone.
        if (dib.ReadFromResource(IDB_ADD_PAGE_PORTRAIT)) m_bmpPortrait.Attach(dib.MakeBitmap(dc));
        if (dib.ReadFromResource(IDB_ADD_PAGE_LANDSCAPE)) m_bmpLandscape.Attach(dib.MakeBitmap(dc));
    }

    if (m_paperCombo.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, comboRect, this,
                            IDC_ADD_PAGE_PAPER)) {
        m_paperCombo.SetFont(m_pFont.get());
        m_paperCombo.ShowListScrollBar(SB_BOTH, FALSE);
        // This can run before the dialog's own layout list exists, so the paper may not reach the
        // filter yet; ShowOrientation applies the row again later.
        FillPapers();
        m_paperCombo.EnableWindow(s_firstPage);
        m_paperCombo.SetTextColor(s_firstPage ? kComboText : kComboTextGrey);
        m_paperCombo.SetBkColor(s_firstPage ? kComboBack : kComboBackGrey);
    }

    // A list set through SetLayoutList is used as it is and stays the caller's. Otherwise the
    // dialog makes one and owns it, and the layouts in it live no longer than the dialog.
    if (!m_pLayouts) {
        m_ownLayouts = std::make_unique<CLayoutList>();
        m_pLayouts = m_ownLayouts.get();
    }
    // A failed load is reported and the dialog still opens, with whatever layouts the list holds.
    try {
        m_pLayouts->LoadLayouts();
    } catch (const std::exception& error) {
        kovanta::AlbumMessageBox(error.what());
    }
    m_list.ModifyStyle(0, LVS_SINGLESEL);
    // 0 stands for portrait and 1 for landscape, the same codes that GetChosenOrientation returns.
    m_pLayouts->SetOrientationFilter(s_portrait ? 0 : 1);
    m_pLayouts->AttachList(&m_list);
    ShowOrientation(s_portrait);

    m_pScrollBar = std::make_unique<CScrollBarCustom>(TRUE);
    // The rectangle is a placeholder; PlaceScrollBar moves the bar to the list's right edge.
    if (m_pScrollBar->Create(nullptr, "VertScrollBar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 16),
                             this, 0)) {
        m_pScrollBar->SetNotifyWnd(m_list.m_hWnd);
        PlaceScrollBar();
    }
    m_btnCancel.SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_bInitialised = TRUE;
    SyncScrollBar();
    // The layouts are the choice to make: the list takes the focus, so that the wheel and the
    // arrow keys move in it from the start.
    m_list.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // default control.
    return FALSE;
}

void CAddPageDlg::FillPapers() {
    const std::string path = s_paperFile.empty()
                                 ? CLayoutList::GetDataFilePath(kovanta::kPaperSizeFileName)
                                 : s_paperFile;
    int rows = 0;
    try {
        rows = kovanta::LoadStdPaperSizes(path, m_paperCombo, m_papers, m_paperName);
    } catch (const std::exception&) {
        m_paperProblem =
            kovanta::StrFormat("%s \"%s\"", LoadStr(IDS_PAPER_SIZES_MISSING).GetString(),
                               kovanta::DisplayName(path).c_str());
        return;
    }
    if (rows == 0) {
        m_paperProblem = kovanta::StrFormat("%s \"%s\"", LoadStr(IDS_PAPER_SIZES_EMPTY).GetString(),
                                            kovanta::DisplayName(path).c_str());
        return;
    }
    ApplyPaperRow(m_paperCombo.GetCurSel());
}

void CAddPageDlg::ApplyPaperRow(int row) {
    // The item data, not the row number, is the index into m_papers. Without a selection, row -1
    // becomes the largest DWORD_PTR value, which the range check below turns away even when
    // m_papers is empty.
    const DWORD_PTR index = row >= 0 ? m_paperCombo.GetItemData(row) : DWORD_PTR(-1);
    if (index >= m_papers.size()) return;
    const CPaperSize& paper = m_papers[index];
    // A first page takes over the paper at once, without waiting for OK.
    if (s_firstPage) {
        s_lastWidth = paper.GetWidth();
        s_lastHeight = paper.GetHeight();
        m_paperName = paper.GetKey();
        s_paperKey = paper.GetKey();
    }
    // A later page keeps the album's paper: its key filters the layouts.
    if (m_pLayouts) {
        m_pLayouts->SetPaperName(m_paperName);
        m_pLayouts->SetPaperFilter(paper.GetWidth(), paper.GetHeight());
    }
}

LRESULT CAddPageDlg::OnPaperSizeText(WPARAM, LPARAM) {
    // Selection messages are ignored until OnInitDialog has finished and again once OnDestroy has
    // begun, when the layout list or the scroll bar may not be there.
    if (!m_bInitialised) return 0;
    ApplyPaperRow(m_paperCombo.GetCurSel());
    m_pLayouts->FillList(-1);
    SyncScrollBar();
    SyncScrollBarLater();
    return 0;
}

// Changes the display and the filter but not s_portrait, which OnOK sets from the button state, so
// Cancel keeps the orientation remembered before.
void CAddPageDlg::ShowOrientation(BOOL portrait) {
    CBitmap& bitmap = portrait ? m_bmpPortrait : m_bmpLandscape;
    if (bitmap.GetSafeHandle()) m_picture.SetBitmap(HBITMAP(bitmap));
    m_btnPortrait.SetCheck(portrait ? BST_CHECKED : BST_UNCHECKED);
    m_btnLandscape.SetCheck(portrait ? BST_UNCHECKED : BST_CHECKED);
    if (!m_pLayouts) return;
    // Repeats the paper filter for the case where FillPapers ran before there was a layout list.
    // It is skipped when the paper file gave no rows.
    if (m_paperProblem.empty() && m_paperCombo.GetCurSel() >= 0)
        ApplyPaperRow(m_paperCombo.GetCurSel());
    m_pLayouts->FillList(portrait ? 0 : 1);
    SyncScrollBar();
    SyncScrollBarLater();
}

void CAddPageDlg::OnPortrait() {
    ShowOrientation(TRUE);
}

void CAddPageDlg::OnLandscape() {
    ShowOrientation(FALSE);
}

void CAddPageDlg::OnLayoutDblClk(NMHDR*, LRESULT* result) {
    // OnOK looks up the selected row itself, so a double click with nothing selected leaves the
    // dialog open.
    OnOK();
    *result = 0;
}

void CAddPageDlg::OnOK() {
    s_portrait = m_btnPortrait.GetCheck() == BST_CHECKED;
    // Later pages skip this check, because Run has already fixed their paper.
    if (s_firstPage) {
        CString text;
        m_paperCombo.GetText(text);
        if (text.IsEmpty()) {
            // Without the paper list no first page can be made: say why.
            if (!m_paperProblem.empty()) AfxMessageBox(m_paperProblem.c_str(), MB_OK);
            return;
        }
    }
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) return;
    // Each row's item data is read as a pointer to its layout, which the dialog does not own
    // through the row; a row without one cannot be chosen.
    const auto* layout = reinterpret_cast<const CLayout*>(m_list.GetItemData(selected));
    if (!layout) return;
    s_chosenLayout = layout;
    const SIZE size = layout->GetSize();
    const double w = kovanta::MicrometresToInches(size.cx);
    const double h = kovanta::MicrometresToInches(size.cy);
    // The shorter side is stored as the width whatever the orientation. A layout of 279400 by
    // 215900 micrometres, 11 by 8.5 inches, gives width 8.5 and height 11.
    s_lastWidth = std::min(w, h);
    s_lastHeight = std::max(w, h);
    EndDialog(IDOK);
}

BOOL CAddPageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Takes the list's notifications, including the one SyncScrollBarLater posts. Once OnDestroy
    // has released the bar, a late one goes to the base class instead.
    if (m_pScrollBar && LOWORD(wParam) == KIT_NOTIFY_ID && HWND(lParam) == m_list.m_hWnd) {
        if (HIWORD(wParam) == KIT_NOTIFY_FACE_CLICKED) {
            m_pScrollBar->SetActive(TRUE);
        } else if (HIWORD(wParam) == KIT_NOTIFY_CHOSEN) {
            SyncScrollBar();
            Invalidate(FALSE);
        }
        return TRUE;
    }
    return CDialogCustom::OnCommand(wParam, lParam);
}

LRESULT CAddPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number comes from a call and is no constant, so it is compared here before the
    // message map is consulted.
    if (message == CustomSelChangeMessage()) return OnPaperSizeText(wParam, lParam);
    return CDialogCustom::WindowProc(message, wParam, lParam);
}

void CAddPageDlg::PlaceScrollBar() {
    if (!m_pScrollBar || !m_pScrollBar->m_hWnd || !m_list.m_hWnd) return;
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    // With a list 300 pixels wide and a system bar of 17, the skinned bar starts 17 pixels from
    // the right edge and the list's region is 283 wide. Windows owns the region after
    // SetWindowRgn, so it must not be deleted here.
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    m_pScrollBar->MoveWindow(list.right - sb, list.top, CScrollBarCustom::kArrowCell,
                             list.Height());
    // The list keeps its rectangle; its own bar is cut off under the skinned one.
    m_list.SetWindowRgn(::CreateRectRgn(0, 0, list.Width() - sb, list.Height()), TRUE);
}

void CAddPageDlg::SyncScrollBar() {
    if (!m_pScrollBar || !m_pScrollBar->m_hWnd) return;
    const SCROLLINFO info = m_list.GetVerticalInfo();
    m_pScrollBar->SetScrollRange(info.nMin, info.nMax, FALSE);
    m_pScrollBar->SetPageSize(int(info.nPage));
    m_pScrollBar->SetScrollPos(info.nPos, FALSE);
    // nMax is inclusive, hence the 1. With a range of 0 to 9 and a page of 10 all rows fit and the
    // bar is disabled; with 0 to 10 there are 11 and it is enabled.
    const BOOL needed = info.nMax - info.nMin + 1 > int(info.nPage);
    m_pScrollBar->Enable(needed);
    // The bar shows its new range, position and state.
    m_pScrollBar->Invalidate(TRUE);
    if (needed) Invalidate(FALSE);
}

void CAddPageDlg::SyncScrollBarLater() {
    // The list settles its own bar once the items of a fill are in: the skinned bar follows it
    // after that, as after a wheel turn.
    if (m_list.m_hWnd)
        PostMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, KIT_NOTIFY_CHOSEN),
                    LPARAM(m_list.m_hWnd));
}

BOOL CAddPageDlg::OnMouseWheel(UINT flags, short delta, POINT point) {
    // A turn over the layouts scrolls them wherever the focus is (the other controls pass the
    // wheel up to the dialog).
    CRect list;
    // The wheel message carries screen coordinates, as does GetWindowRect, so the two compare
    // without conversion.
    if (m_list.m_hWnd) m_list.GetWindowRect(&list);
    if (m_list.m_hWnd && list.PtInRect(point)) {
        // The casts keep the low 16 bits, so negative values survive the packing: a delta of -120
        // travels as 0xFF88 and reads as -120 again when taken as a short.
        m_list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(WORD(flags), WORD(delta)),
                           MAKELPARAM(WORD(point.x), WORD(point.y)));
        return TRUE;
    }
    return CDialogCustom::OnMouseWheel(flags, delta, point);
}

void CAddPageDlg::OnSize(UINT type, int cx, int cy) {
    CDialogCustom::OnSize(type, cx, cy);
    // Sizing can happen before the list and the bar have windows; PlaceScrollBar then returns
    // without doing anything.
    PlaceScrollBar();
}

HBRUSH CAddPageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    if (kind == CTLCOLOR_STATIC &&
        (id == IDC_ADD_PAGE_PAPER_LABEL || id == IDC_ADD_PAGE_ORIENTATION_LABEL)) {
        // The labels paint their own windows: in the body's colour, the body shows around them.
        return reinterpret_cast<HBRUSH>(
            BodyStaticColors(reinterpret_cast<WPARAM>(dc->GetSafeHdc())));
    }
    return CDialogCustom::OnCtlColor(dc, wnd, kind);
}

void CAddPageDlg::OnDestroy() {
    m_bInitialised = FALSE;
    CDialogCustom::OnDestroy();
    // A layout list supplied by the caller can outlive this window, so it has to let go of m_list
    // here.
    if (m_pLayouts) m_pLayouts->AttachList(nullptr);
    m_pScrollBar.reset();
    m_bmpPortrait.DeleteObject();
    m_bmpLandscape.DeleteObject();
    m_pFont.reset();
}
