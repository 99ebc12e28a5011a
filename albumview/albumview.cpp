// The album view's page layout, zoom modes, drawing, scroll sizes and update hints.

#include "albumview/albumview.h"

#include <algorithm>

#include "album/albumdoc.h"
#include "album/albumhint.h"
#include "album/albumpage.h"
#include "album/layout.h"
#include "album/pagegeometry.h"
#include "album/thumbnailworker.h"
#include "albumview/albumviewhost.h"
#include "albumview/viewgeometry.h"
#include "data/ids/kovanta.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/winapi.h"
#include "uikit/scrollbarcustom.h"

IMPLEMENT_DYNCREATE(CAlbumView, CItemsListView)

BEGIN_MESSAGE_MAP(CAlbumView, CItemsListView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_COMMAND_RANGE(ID_ALBUM_ZOOM_FIT_WIDTH, ID_ALBUM_ZOOM_100, OnViewZoom)
ON_UPDATE_COMMAND_UI_RANGE(ID_ALBUM_ZOOM_FIT_WIDTH, ID_ALBUM_ZOOM_100, OnUpdateViewZoom)
ON_COMMAND_RANGE(ID_ALBUM_ZOOM_OUT, ID_ALBUM_ZOOM_IN, OnZoomStep)
ON_COMMAND_RANGE(ID_NAV_PAGE_NEXT, ID_NAV_PAGE_END, OnNavigateCommand)
ON_MESSAGE(WM_SCROLLBAR_VPOS, OnScrollBarVPos)
ON_MESSAGE(WM_SCROLLBAR_HPOS, OnScrollBarHPos)
ON_MESSAGE(CAlbumView::WM_CELL_THUMBNAIL_LOADED, OnThumbnailLoaded)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
// Commands and menus (albumviewcommands.cpp).
ON_WM_RBUTTONUP()
ON_COMMAND(ID_FILE_INSERT_ALBUM, OnInsertAlbum)
ON_COMMAND(ID_PAGE_DELETE, OnDeletePage)
ON_COMMAND(ID_EDIT_TEXT_OR_RENAME, OnEditCellText)
ON_COMMAND(ID_EDIT_IMAGE, OnEditImageInEditor)
ON_COMMAND(ID_ALBUM_ADD_PAGE_HERE, OnAddPage)
ON_COMMAND(ID_PAGE_ADD, OnAddPage)
ON_COMMAND(ID_CELL_PASTE, OnPasteItem)
ON_COMMAND(ID_IMAGE_PASTE, OnPasteItem)
ON_COMMAND(ID_TEXT_PASTE, OnPasteItem)
ON_COMMAND(ID_PAGE_PASTE, OnPastePage)
ON_COMMAND(ID_ALBUM_PASTE_PAGE_HERE, OnPastePage)
ON_COMMAND(ID_PAGE_COPY, OnCopyPage)
ON_COMMAND(ID_CELL_COPY, OnCopyItem)
ON_COMMAND(ID_IMAGE_COPY, OnCopyItem)
ON_COMMAND(ID_TEXT_COPY, OnCopyItem)
ON_COMMAND(ID_CELL_PAPER_FULL, OnPaperFull)
ON_COMMAND(ID_CELL_IMAGE_FULL, OnImageFull)
ON_COMMAND(ID_CELL_ROTATE, OnRotateCW)
ON_COMMAND(ID_CELL_DELETE, OnDeleteItem)
ON_COMMAND(ID_IMAGE_DELETE, OnDeleteItem)
ON_COMMAND(ID_TEXT_DELETE, OnDeleteItem)
ON_COMMAND(ID_PAGE_CUT, OnCutPage)
ON_COMMAND(ID_CELL_CUT, OnCutItem)
ON_COMMAND(ID_IMAGE_CUT, OnCutItem)
ON_COMMAND(ID_TEXT_CUT, OnCutItem)
ON_COMMAND(ID_LAYOUT_DELETE_ALL, OnAlbumDeleteAll)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_THUMB_DELETE, OnEditDelete)
ON_COMMAND(ID_CELL_PROPERTIES, OnProperties)
ON_UPDATE_COMMAND_UI(ID_CELL_PROPERTIES, OnUpdateProperties)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
#ifndef NDEBUG
ON_COMMAND(ID_ALBUM_DEBUG_LISTING, OnAlbumDebug)
#endif
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kViewBackground = RGB(240, 240, 240);
constexpr UINT kZoomFirst = ID_ALBUM_ZOOM_FIT_WIDTH;

// The page shown while the album has none: A4 landscape in micrometres, four image places with
// a text place below each.
const CLayout& SampleLayout() {
    static const CLItem kPlaces[] = {
        CLItem(RECT{12700, 12700, 143510, 88900}, RECT{12700, 92608, 143510, 100228}),
        CLItem(RECT{153670, 12700, 284480, 88900}, RECT{153670, 93142, 284480, 100762}),
        CLItem(RECT{12700, 109017, 143510, 185217}, RECT{12700, 188925, 143510, 196545}),
        CLItem(RECT{153670, 109017, 284480, 185217}, RECT{153670, 188925, 284480, 196545}),
        CLItem(),
    };
    static const CLayout layout(kPlaces, 297000, 210000);
    return layout;
}

// The screen's inches per pixel across and down.
void ScreenInchesPerPixel(double* ix, double* iy) {
    static double x = 0, y = 0;
    if (x == 0) {
        HDC ic = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        const int hres = ::GetDeviceCaps(ic, HORZRES), vres = ::GetDeviceCaps(ic, VERTRES);
        const int hsize = ::GetDeviceCaps(ic, HORZSIZE), vsize = ::GetDeviceCaps(ic, VERTSIZE);
        if (ic) ::DeleteDC(ic);
        x = hres > 0 && hsize > 0 ? (hsize / 25.4) / hres : 1.0 / 96;
        y = vres > 0 && vsize > 0 ? (vsize / 25.4) / vres : 1.0 / 96;
    }
    *ix = x;
    *iy = y;
}

}  // namespace

CAlbumView::CAlbumView() = default;

CAlbumView::~CAlbumView() = default;

CAlbumDoc* CAlbumView::GetAlbumDoc() const {
    return dynamic_cast<CAlbumDoc*>(GetDocument());
}

CAlbumContainer* CAlbumView::GetContainer() const {
    return m_hWnd ? dynamic_cast<CAlbumContainer*>(GetParent()) : nullptr;
}

int CAlbumView::OnCreate(LPCREATESTRUCT cs) {
    if (CItemsListView::OnCreate(cs) == -1) return -1;
    // Cells get their bitmaps on a worker; each finished load asks this window to draw the cell
    // again.
    const HWND self = m_hWnd;
    m_pThumbnails = std::make_unique<kovanta::CThumbnailWorker>(
        [self](UINT uid) { ::PostMessage(self, WM_CELL_THUMBNAIL_LOADED, WPARAM(uid), 0); });
    m_pPreviousThumbnails = kovanta::CThumbnailSource::Install(m_pThumbnails.get());
    m_dropTarget = std::make_unique<COleDropTarget>();
    m_dropTarget->Register(this);
    if (m_tooltip.Create(this)) {
        m_tooltip.SetBehaviour(0x107);
        m_bTooltipReady = TRUE;
    }
    return 0;
}

void CAlbumView::OnDestroy() {
    // The worker goes before any cell it served can.
    if (m_pThumbnails) {
        kovanta::CThumbnailSource::Install(m_pPreviousThumbnails);
        m_pThumbnails.reset();
    }
    m_bTooltipReady = FALSE;
    if (m_dropTarget) m_dropTarget->Revoke();
    CItemsListView::OnDestroy();
}

LRESULT CAlbumView::OnThumbnailLoaded(WPARAM wParam, LPARAM) {
    const UINT uid = UINT(wParam);
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int p = 0; doc && p < doc->GetPageCount(); ++p) {
        const CAlbumPage* page = doc->GetPage(p);
        for (int c = 0; page && c < page->GetCellCount(); ++c) {
            const CImageItem* cell = page->GetCell(c);
            if (cell && cell->GetUniqueId() == uid) InvalidateDocRect(cell->GetRect(), FALSE);
        }
    }
    return 0;
}

// ---- layout ----------------------------------------------------------------------------------

void CAlbumView::GetPageInches(double* width, double* height) const {
    double paperWidth = 8.5, paperHeight = 11.0;
    if (const CAlbumDoc* doc = GetAlbumDoc()) doc->GetPaperSize(paperWidth, paperHeight);
    kovanta::PagePreviewExtent(paperWidth, paperHeight, *width, *height);
}

SIZE CAlbumView::ComputePageSize(BOOL withBars) const {
    kovanta::PageCellInput in;
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    in.client = client.Size();
    in.margin = withBars ? std::max(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)) + 5
                         : 5;
    GetPageInches(&in.pageWidth, &in.pageHeight);
    ScreenInchesPerPixel(&in.inchX, &in.inchY);
    return kovanta::ComputePageSize(m_nZoomMode, in);
}

void CAlbumView::GetItemsExtent(SIZE* extent) const {
    const CAlbumDoc* doc = GetAlbumDoc();
    *extent = kovanta::ItemsExtent(doc ? doc->GetPageCount() : 0, m_nColumns, m_sizeItem);
}

void CAlbumView::UpdateScrollSizes() {
    SIZE extent;
    GetItemsExtent(&extent);
    const CSize total = GetTotalSize();
    if (extent.cx != total.cx || extent.cy != total.cy)
        SetScrollSizes(MM_TEXT, extent, m_sizeItem, sizeDefault);
}

void CAlbumView::RecalcLayout() {
    // Showing or hiding a bar resizes the view, which lays it out again: once is enough.
    if (m_bInLayout || !m_hWnd) return;
    m_bInLayout = TRUE;
    // A bar that the layout shows or hides resizes the view meanwhile: the pages are laid out
    // again for the size the view ends with, so that an album opened into a zoom mode looks as
    // the same mode chosen afterwards (a few rounds at most).
    for (int round = 0; round < 3; ++round) {
        CRect before;
        GetClientRect(&before);
        const SIZE oldCell = m_sizeItem;
        m_sizeItem = ComputePageSize(FALSE);
        GetColumnCount(TRUE, FALSE);
        CRect client = before;
        SIZE extent;
        GetItemsExtent(&extent);
        if (client.Height() < extent.cy) {
            // The pages do not fit the height: again with room for the scroll bar.
            m_sizeItem = ComputePageSize(TRUE);
            GetColumnCount(TRUE, TRUE);
        }
        const bool cellChanged = oldCell.cx != m_sizeItem.cx || oldCell.cy != m_sizeItem.cy;
        const bool clientChanged =
            m_sizeLastClient.cx != client.Width() || m_sizeLastClient.cy != client.Height();
        if (!cellChanged && !clientChanged) break;
        UpdateScrollSizes();
        Invalidate(TRUE);
        LayoutPages();
        UpdateContainer(TRUE);
        m_sizeLastClient = SIZE{client.Width(), client.Height()};
        CRect after;
        GetClientRect(&after);
        if (after.Width() == before.Width() && after.Height() == before.Height()) break;
    }
    m_bInLayout = FALSE;
}

void CAlbumView::LayoutPages() {
    // The same column count as drawing and hit testing use.
    const CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    const int columns = std::max(m_nColumns, 1);
    int n = 0;
    for (int i = 0; i < doc->GetPageCount(); ++i) {
        CAlbumPage* page = doc->GetPage(i);
        if (!page) continue;
        const int x = (n % columns) * m_sizeItem.cx, y = (n / columns) * m_sizeItem.cy;
        page->SetFrameRect(x, y, x + m_sizeItem.cx, y + m_sizeItem.cy);
        page->LayoutCells();
        ++n;
    }
}

void CAlbumView::DrawPages(CDC* dc) {
    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillSolidRect(&clip, kViewBackground);
    const CAlbumDoc* doc = GetAlbumDoc();
    if (!doc || doc->GetPageCount() == 0) {
        if (m_pSamplePage) {
            m_pSamplePage->SetFrameRect(0, 0, m_sizeItem.cx, m_sizeItem.cy);
            m_pSamplePage->Draw(dc);
        }
    } else {
        LayoutPages();
        // The cells this paint asks for, and any still queued, load nearest the view first.
        if (m_pThumbnails) {
            CRect client;
            GetClientRect(&client);
            const CPoint pos = GetScrollPosition();
            m_pThumbnails->SetFocus(RECT{pos.x, pos.y, pos.x + client.Width(), pos.y + client.Height()});
        }
        for (int i = 0; i < doc->GetPageCount(); ++i)
            if (CAlbumPage* page = doc->GetPage(i)) page->Draw(dc);
    }
    DrawDragFrame(dc);
}

void CAlbumView::OnDraw(CDC* dc) {
    DrawPages(dc);
}

void CAlbumView::OnSize(UINT type, int cx, int cy) {
    CItemsListView::OnSize(type, cx, cy);
    RecalcLayout();
    UpdateContainer(TRUE);
}

// ---- zoom ------------------------------------------------------------------------------------

void CAlbumView::SetZoomMode(int mode) {
    m_nZoomMode = mode;
    RecalcLayout();
    UpdateContainer(TRUE);
    kovanta::AlbumViewHost().SetAlbumZoomMode(mode);
    PostMessage(WM_SETFOCUS);
}

void CAlbumView::OnViewZoom(UINT id) {
    SetZoomMode(int(id - kZoomFirst));
}

void CAlbumView::CycleZoom() {
    SetZoomMode((kovanta::NormalizeZoomMode(m_nZoomMode) + 1) % kovanta::kZoomModeCount);
}

void CAlbumView::OnUpdateViewZoom(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetRadio(int(ui->m_nID - kZoomFirst) == m_nZoomMode);
}

void CAlbumView::OnZoomStep(UINT) {
    // The keypad zoom keys re-lay the container out and leave the zoom mode as it is.
    UpdateContainer(TRUE);
}

void CAlbumView::UpdateContainer(BOOL full) {
    CAlbumContainer* container = GetContainer();
    if (!container) return;
    if (full)
        container->RecalcLayout();
    else
        container->UpdateScrollPositions();
}

BOOL CAlbumView::DoMouseWheel(UINT flags, short delta, POINT point) {
    const BOOL result = CScrollView::OnMouseWheel(flags, delta, point);
    m_nWheelStep = kovanta::WheelStep(m_nZoomMode, m_nWheelStep);
    const CPoint pos = GetScrollPosition();
    ScrollToPosition(POINT{pos.x, delta <= 0 ? pos.y + m_nWheelStep : pos.y - m_nWheelStep});
    UpdateContainer(FALSE);
    return result;
}

LRESULT CAlbumView::OnScrollBarVPos(WPARAM wParam, LPARAM) {
    ScrollToPosition(POINT{GetScrollPosition().x, LONG(wParam)});
    return 0;
}

LRESULT CAlbumView::OnScrollBarHPos(WPARAM wParam, LPARAM) {
    ScrollToPosition(POINT{LONG(wParam), GetScrollPosition().y});
    return 0;
}

// ---- the album's pages -----------------------------------------------------------------------

void CAlbumView::RefreshItems() {
    RemoveAllItems();
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int i = 0; doc && i < doc->GetPageCount(); ++i) {
        CAlbumPage* page = doc->GetPage(i);
        if (!page) continue;
        InsertItem(GetItemCount(), page);
        if (page->TestState(CItem::ST_REFRESH))
            InvalidateDocRect(page->GetRect(), TRUE);
        else
            page->InvalidateRefreshedCells(this);
    }
}

void CAlbumView::RecheckImageFiles() {
    const CAlbumDoc* doc = GetAlbumDoc();
    for (int i = 0; doc && i < doc->GetPageCount(); ++i)
        if (CAlbumPage* page = doc->GetPage(i)) page->RecheckCellFiles();
}

void CAlbumView::OnFilerefresh() {
    RecheckImageFiles();
    RefreshItems();
}

void CAlbumView::OnInitialUpdate() {
    CItemsListView::OnInitialUpdate();
    m_nZoomMode = kovanta::NormalizeZoomMode(kovanta::AlbumViewHost().GetAlbumZoomMode());
    // New and Open run this again: the sample page and the menu are made anew, never added to.
    CAlbumDoc* doc = GetAlbumDoc();
    m_pSamplePage = std::make_unique<CAlbumPage>(doc);
    m_pSamplePage->BuildFromLayout(&SampleLayout(), 1, doc);
    m_pSamplePage->SetState(CItem::ST_EMPTY, 1);
    m_pSamplePage->SetCellsState(CItem::ST_EMPTY, TRUE);
    m_cursor = CAlbumCursor(this, -1, -1);
    m_feedbackCursor = m_dropCursor = m_cursor;
    RefreshItems();
    RecalcLayout();
    UpdateContainer(TRUE);
    if (m_contextMenu.GetSafeHmenu()) m_contextMenu.DestroyMenu();
    if (m_contextMenu.LoadMenu(IDR_ALBUM_CONTEXT_MENU))
        m_contextMenu.LoadToolbar(IDR_ALBUM_MENU_IMAGES);
}

CAlbumCursor CAlbumView::UndoStepCursor(const CAlbumHint& hint) {
    // An undo hint carries the step's cell first and its page second; a step without a cell
    // was on the page itself.
    CAlbumCursor cursor(this, hint.second, hint.first);
    cursor.SetMode(hint.first >= 0 ? CItem::HT_IMAGE : CItem::HT_PAGE);
    return cursor;
}

void CAlbumView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    const CAlbumHint* albumHint = CAlbumHint::FromLParam(hint);
    if (sender == this || !albumHint) {
        CItemsListView::OnUpdate(sender, hint, hintObject);
        if (!albumHint) {
            // A whole new album: its pages, their grid and the cursor start afresh.
            RefreshItems();
            m_cursor = CAlbumCursor(this, -1, -1);
            UpdateScrollSizes();
            LayoutPages();
            UpdateContainer(TRUE);
        }
        if (sender == this) return;
    } else {
        switch (albumHint->kind) {
            case CAlbumHint::PAGE_INSERTED:
                RefreshItems();
                UpdateScrollSizes();
                UpdateContainer(TRUE);
                break;
            case CAlbumHint::ALBUM_REDRAW_COUNT: {
                const CAlbumCursor cursor = UndoStepCursor(*albumHint);
                RefreshItems();
                UpdateScrollSizes();
                RecalcLayout();
                // Pages came or went under an unchanged cell size: they still need their
                // places, and the container's bars the new extent, before anything hit-tests.
                LayoutPages();
                UpdateContainer(TRUE);
                Invalidate(TRUE);
                SelectAtCursor(0, cursor, FALSE);
                break;
            }
            case CAlbumHint::ALBUM_REDRAW: {
                const CAlbumCursor cursor = UndoStepCursor(*albumHint);
                RefreshItems();
                Invalidate(TRUE);
                SelectAtCursor(0, cursor, FALSE);
                PostMessage(WM_SETFOCUS);
                break;
            }
            default:
                RefreshItems();
                break;
        }
    }
    if (CAlbumDoc* doc = GetAlbumDoc()) doc->RefreshPages(0, 0);
}

// ---- what the frame asks ---------------------------------------------------------------------

BOOL CAlbumView::IsAlbumNotEmpty() const {
    const CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return FALSE;
    return !doc->GetPathName().IsEmpty() || doc->GetPageCount() > 0;
}

BOOL CAlbumView::IsActiveView() const {
    const CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    const CView* active = frame->GetActiveView();
    return active == this || (active && active == static_cast<const CView*>(GetContainer()));
}

int CAlbumView::CountSelection() const {
    // Counted afresh in the view's mode: any click, key, band or command may have changed the
    // marks since the cursor last counted them.
    return const_cast<CAlbumCursor&>(m_cursor).GetSelCount(GetViewFlags(VF_MODES));
}

BOOL CAlbumView::HasSelection() const {
    return IsActiveView() && CountSelection() > 0;
}

BOOL CAlbumView::CanEditText() const {
    if (!IsActiveView() || CountSelection() != 1) return FALSE;
    const CImageItem* cell = m_cursor.GetCell();
    if (!cell) return FALSE;
    return cell->IsTextPlace() || (cell->TestState(0xC00) == 0xC00 && cell->HasImage());
}

BOOL CAlbumView::CanEditImage() const {
    if (!IsActiveView() || CountSelection() != 1) return FALSE;
    const CImageItem* cell = m_cursor.GetCell();
    return cell && cell->TestState(CItem::ST_HASIMG) && cell->HasImage() &&
           cell->TestState(CItem::ST_EXISTS);
}
