// The thumbnail list's view modes, its drawing, and its editing: renaming a file through its
// label, deleting the selected files with the Delete key and opening an image in the editor.
#include "browser/thumblistctrl.h"

#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "album/ui/shelltransfer.h"
#include "browser/browserservices.h"
#include "browser/thumbname.h"
#include "data/ids/kovanta.h"
#include "imaging/error.h"
#include "imaging/paint.h"
#include "platform/core/utf8.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "platform/ui/edit.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "uikit/base/dib.h"
#include "uikit/base/programsettings.h"
#include "uikit/scrollbarcustom.h"
#include "uikit/shellfileoperation.h"
#include "uikit/spinrepeat.h"

#include <sys/stat.h>

namespace {

// The mode's command, normal image list role and the corner diameter of its drawn cells.
struct ViewModeDef {
    UINT command;
    int corner;
};
constexpr ViewModeDef kModes[5] = {
    {ID_VIEW_SMALL_THUMBNAILS, 10}, {ID_VIEW_LARGE_THUMBNAILS, 20}, {ID_VIEW_MEDIUM_THUMBNAILS, 15},
    {ID_VIEW_SMALL_THUMBNAILS, 10}, {ID_VIEW_DETAIL, 0},
};

struct CellColors {
    COLORREF frame;
    COLORREF fill;
};
constexpr CellColors kNormal{0xBD9B7A, 0xEAEAEA};
constexpr CellColors kSelected{0x89623B, 0xB8B8B8};
constexpr COLORREF kLabelText = 0xFFFFFF;
constexpr COLORREF kEmptyText = 0xCC9966;

// Fills a rounded rectangle without an outline.
void FillRound(CDC& dc, const RECT& r, int corner, COLORREF color) {
    CRgn region;
    region.CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, corner, corner);
    CBrush brush(color);
    dc.FillRgn(&region, &brush);
}

// The Exif badge at the bottom right of a picture of a file with Exif data, 3 pixels in from
// the corner.
void DrawExifBadge(CZipTransBitmap& badge, CDC& dc, int right, int bottom) {
    // The mask is a one-bit bitmap: its bits take the DC's text (0) and background (1) colours.
    const COLORREF text = dc.SetTextColor(0x000000);
    const COLORREF back = dc.SetBkColor(0xFFFFFF);
    badge.Draw(dc.GetSafeHdc(), right - badge.GetWidth() - 3, bottom - badge.GetHeight() - 3);
    dc.SetTextColor(text);
    dc.SetBkColor(back);
}

// The item's loaded thumbnail fitted into `box`, scaled as it is: painting never decodes. An
// item whose load failed shows its error text.
void PaintThumbnail(CImageItem& item, CDC& dc, const RECT& box) {
    const int state = item.GetLoadState();
    if (state == CImageItem::LS_NOT_LOADED) return;
    const auto bitmap = item.GetBitmap();
    if (state == CImageItem::LS_FAILED) item.PaintThumbnailList(&dc, box);
    if (state != CImageItem::LS_LOADED || !bitmap) return;
    const kovanta::imaging::FileInfo info = item.GetFileInfo();
    RECT fit = item.FitImageRect(info.width > 0 ? info.width : bitmap->Width(),
                                 info.height > 0 ? info.height : bitmap->Height(), box);
    try {
        kovanta::imaging::PaintBitmap(dc, *bitmap, fit, &box);
    } catch (const kovanta::imaging::ImagingError&) {
        return;
    }
    dc.Draw3dRect(&fit, 0x000000, 0xFFFFFF);
}

bool PathExists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

// ---- view modes ----------------------------------------------------------------------------------

UINT CThumbListCtrl::ViewModeToCommand(int mode) {
    return mode >= 1 && mode <= 4 ? kModes[mode].command : UINT(ID_VIEW_SMALL_THUMBNAILS);
}

void CThumbListCtrl::SetViewMode(int mode) {
    if (mode < 1 || mode > 4 || mode == m_nViewMode) return;
    kovanta::BrowserServices().SetViewMode(mode);
    // Leaving the detail view: its widths as the user left them are the ones kept.
    if (m_nViewMode == 4) SaveColumns(FALSE);
    if (mode < 4 && m_header.GetSafeHwnd()) m_header.UnsubclassWindow();
    SetExtendedStyle(GetExtendedStyle() &
                     ~(LVS_EX_TRACKSELECT | LVS_EX_UNDERLINEHOT | LVS_EX_UNDERLINECOLD));
    if (mode < 4) {
        SetItemLabels(FALSE);
        CImageList* lists[] = {nullptr, &m_imgLarge, &m_imgMedium, &m_imgSmall};
        SetImageList(lists[mode], LVSIL_NORMAL);
        m_nViewMode = mode;
        SetListViewStyle(LVS_ICON);
        Arrange(LVA_DEFAULT);
    } else {
        m_nViewMode = mode;
        SetItemLabels(TRUE);
        SetListViewStyle(LVS_REPORT);
        if (!m_header.GetSafeHwnd()) m_header.SubclassWindow(GetHeader());
        // The percentages read at the start, or kept from the last visit, as they are: read
        // again from the settings they would lose what the whole numbers there cannot hold.
        if (!ReadColumns(FALSE)) {
            ApplyDefaultColumns();
            RECT client;
            GetClientRect(&client);
            m_bColumnsApplied = client.right > 0;
        }
    }
    SortItems(m_nSortColumn, m_bSortAscending);
    Invalidate();
    UpdateContainer(TRUE);
}

void CThumbListCtrl::CycleViewMode() {
    SetViewMode(m_nViewMode % 4 + 1);
}

void CThumbListCtrl::SetItemLabels(BOOL names) {
    for (int i = 0; i < GetItemCount(); ++i) {
        const Row* row = RowAt(i);
        SetItemText(i, 0, names && row ? kovanta::DisplayName(row->key.name).c_str() : "void");
    }
}

void CThumbListCtrl::SetListViewStyle(DWORD view) {
    if ((GetStyle() & LVS_TYPEMASK) == view) return;
    ModifyStyle(LVS_TYPEMASK, view | LVS_SHOWSELALWAYS);
}

// ---- scrolling from the pane's bars --------------------------------------------------------------

LRESULT CThumbListCtrl::OnBarVPos(WPARAM position, LPARAM) {
    int distance = 0;
    if (m_nViewMode == 4) {
        RECT row{};
        if (GetItemCount() > 0 && GetItemRect(0, &row, LVIR_BOUNDS))
            distance = (int(position) - GetTopIndex()) * int(row.bottom - row.top);
    } else {
        POINT origin{};
        GetOrigin(&origin);
        distance = int(position) - origin.y;
    }
    if (distance != 0) Scroll(SIZE{0, distance});
    return 0;
}

LRESULT CThumbListCtrl::OnBarHPos(WPARAM position, LPARAM) {
    RECT view{};
    GetViewRect(&view);
    const int distance = int(position) + view.left;
    if (distance != 0) Scroll(SIZE{distance, 0});
    return 0;
}

// ---- drawing -------------------------------------------------------------------------------------

void CThumbListCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
            break;
        case CDDS_ITEMPREPAINT:
            if (m_nViewMode < 4) {
                DrawThumbnailItem(int(draw->nmcd.dwItemSpec), CDC::FromHandle(draw->nmcd.hdc));
                *result = CDRF_SKIPDEFAULT;
            } else {
                *result = CDRF_NOTIFYSUBITEMDRAW;
            }
            break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            draw->clrTextBk = kThumbBackground;
            break;
        case CDDS_POSTPAINT:
            if (GetItemCount() == 0) {
                // An empty folder says so on the background.
                CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
                RECT client;
                GetClientRect(&client);
                const int mode = dc->SetBkMode(TRANSPARENT);
                const COLORREF color = dc->SetTextColor(kEmptyText);
                const HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
                dc->DrawText(LoadStr(IDS_THUMB_NO_IMAGES).GetString(), -1, &client,
                             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                ::SelectObject(dc->GetSafeHdc(), old);
                dc->SetTextColor(color);
                dc->SetBkMode(mode);
            }
            // A paint follows every scroll of the list: the pane's bars follow it, and the rows
            // that keep thumbnails follow the view.
            UpdateContainer(FALSE);
            FollowView(false, true);
            break;
        default:
            break;
    }
}

BOOL CThumbListCtrl::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kThumbBackground);
    return TRUE;
}

void CThumbListCtrl::DrawThumbnailItem(int index, CDC* dc) {
    Row* row = RowAt(index);
    if (!row) return;
    // Held for the drawing: a refill meanwhile cannot free it.
    const std::shared_ptr<CImageItem> item = row->item;
    const int d = kModes[m_nViewMode].corner;
    const HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    const HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), font);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    const int h = metrics.tmHeight;
    RECT cell;
    if (!GetItemRect(index, &cell, LVIR_ICON)) return;
    cell.bottom += h;
    const int w = cell.right - cell.left;
    const int ht = cell.bottom - cell.top;
    if (w <= 0 || ht <= 0) return;
    const bool selected = (GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    const CellColors colors = selected ? kSelected : kNormal;

    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, w, ht);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    const HGDIOBJ oldMemFont = ::SelectObject(mem.GetSafeHdc(), font);
    const RECT whole{0, 0, w, ht};
    const int bandTop = ht - (h + d);
    const int lineTop = bandTop + 2;
    mem.FillSolidRect(&whole, kThumbBackground);
    FillRound(mem, RECT{0, 0, w - 1, ht - 1}, d, colors.frame);
    const RECT inner{d / 2, d / 2, w - d / 2, ht - d / 2};
    FillRound(mem, RECT{inner.left, inner.top, inner.right - 1, inner.bottom - 1}, d, colors.fill);
    {
        // The label band takes the frame colour within the outer rounded shape.
        CRgn outer, band;
        outer.CreateRoundRectRgn(0, 0, w, ht, d, d);
        band.CreateRectRgn(0, bandTop, w, ht);
        band.CombineRgn(&band, &outer, RGN_AND);
        CBrush frame(colors.frame);
        mem.FillRgn(&band, &frame);
    }
    mem.FillSolidRect(0, lineTop, w, 2, kThumbBackground);
    if (index != m_nEditItem) {
        RECT label{3, lineTop + 2, w - 3, ht - 3};
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(kLabelText);
        mem.DrawText(kovanta::DisplayName(row->key.name).c_str(), -1, &label,
                     DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    const RECT image{inner.left + d / 2, inner.top + d / 2, inner.right - d / 2, lineTop - d / 2};
    if (image.right > image.left && image.bottom > image.top) PaintThumbnail(*item, mem, image);
    if (item->HasExif()) {
        // The bitmap with the colour of its top-left pixel keyed out, loaded at its first use.
        if (!m_pExifBadge) {
            m_pExifBadge = std::make_unique<CZipTransBitmap>();
            if (!m_pExifBadge->Load(IDB_EXIF_BADGE, COLORREF(-1))) m_pExifBadge.reset();
        }
        if (m_pExifBadge) DrawExifBadge(*m_pExifBadge, mem, inner.right, lineTop);
    }
    dc->BitBlt(cell.left, cell.top, w, ht, &mem, 0, 0, SRCCOPY);
    ::SelectObject(mem.GetSafeHdc(), oldMemFont);
    mem.SelectObject(oldBitmap);
}

// ---- editing -------------------------------------------------------------------------------------

void CThumbListCtrl::OpenSelectedInEditor() {
    POSITION position = GetFirstSelectedItemPosition();
    if (!position) return;
    if (const Row* row = RowAt(GetNextSelectedItem(position)))
        kovanta::BrowserServices().EditImage(row->item->GetFilePath());
}

void CThumbListCtrl::OnDblClk(NMHDR*, LRESULT* result) {
    OpenSelectedInEditor();
    *result = 0;
}

void CThumbListCtrl::RenameSelected() {
    POSITION position = GetFirstSelectedItemPosition();
    if (!position) return;
    SetFocus();
    EditLabel(GetNextSelectedItem(position));
}

void CThumbListCtrl::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    m_nEditItem = info->item.iItem;
    RedrawItems(m_nEditItem, m_nEditItem);
    const Row* row = RowAt(m_nEditItem);
    if (CEdit* edit = GetEditControl(); edit && row) edit->SetWindowText(row->key.name.c_str());
    *result = FALSE;
}

void CThumbListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    const int index = info->item.iItem;
    m_nEditItem = -1;
    *result = FALSE;
    if (info->item.pszText && RowAt(index)) *result = RenameItem(index, info->item.pszText);
    RedrawItems(index, index);
}

BOOL CThumbListCtrl::RenameItem(int index, const std::string& text) {
    Row* row = RowAt(index);
    if (!row || text == row->key.name) return FALSE;
    if (!IsUsableFileName(text)) {
        ::MessageBox(GetSafeHwnd(), LoadStr(IDS_THUMB_BAD_NAME).GetString(),
                     LoadStr(IDS_THUMB_RENAME_CAPTION).GetString(), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    const std::string oldPath = row->item->GetFilePath();
    const std::string newPath = m_strCurrentFolder + text;
    if (ExtensionChanges(row->key.name, text) &&
        ::MessageBox(GetSafeHwnd(), LoadStr(IDS_THUMB_RENAME_EXTENSION).GetString(),
                     LoadStr(IDS_THUMB_RENAME_CAPTION).GetString(),
                     MB_YESNO | MB_ICONWARNING) != IDYES)
        return FALSE;
    if (PathExists(newPath)) {
        // A rename never replaces a file: say that the name is taken.
        ::MessageBox(
            GetSafeHwnd(),
            (kovanta::DisplayName(text) + " " + LoadStr(IDS_ALREADY_EXISTS).GetString()).c_str(),
            LoadStr(IDS_THUMB_RENAME_CAPTION).GetString(), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    StopWatching();
    const std::string from = oldPath + '\0';
    const std::string to = newPath + '\0';
    SHFILEOPSTRUCT op{};
    op.hwnd = GetSafeHwnd();
    op.wFunc = FO_RENAME;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_SIMPLEPROGRESS;
    const bool renamed = ShellFileOperation(&op) == 0 && !op.fAnyOperationsAborted;
    if (renamed) {
        // The item follows the file; its thumbnail loads again through the job.
        row->item->SetFilePath(newPath);
        row->stamp.name = text;
        row->key.name = text;
    }
    Watch(m_strCurrentFolder);
    if (renamed) ShowFolder(m_strCurrentFolder);
    return renamed ? TRUE : FALSE;
}

void CThumbListCtrl::OnKeyDown(NMHDR* header, LRESULT* result) {
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    *result = 0;
    if (key->wVKey == VK_DELETE && m_nEditItem < 0) {
        DeleteSelected();
        return;
    }
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, kThumbNotifyCode));
}

void CThumbListCtrl::DeleteSelected() {
    if (!m_pJobMngr) return;
    const HWND self = GetSafeHwnd();
    m_pJobMngr->StopAndNotify(
        [self] {
            ::PostMessage(self, WM_LIST_LOADER_STOPPED, 0, 0);
            ::PostMessage(self, WM_NULL, 0, 0);
        },
        std::string());
}

LRESULT CThumbListCtrl::OnLoaderStopped(WPARAM, LPARAM) {
    IBrowserServices& services = kovanta::BrowserServices();
    services.PauseAlbumWatching(FALSE);
    StopWatching();
    CExchangeData data;
    FillExchangeData(data);
    if (data.GetCount() > 0) DeleteFiles(data);
    // Whether files went or not, the folder is shown again: the job this deletion stopped left
    // thumbnails unloaded, and the new job loads them (or reads the folder anew when files went).
    const std::string work = services.GetWorkPath();
    ShowFolder(work);
    Watch(m_strCurrentFolder);
    services.PauseAlbumWatching(TRUE);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(KIT_NOTIFY_ID, kThumbNotifyCode));
    return 0;
}
