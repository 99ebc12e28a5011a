// The album view's commands: Add Page, Delete, Cut, Copy and Paste of pages and cells, Insert
// Album, Delete All Pages, the cell commands, printing, the context menus with their enabling
// rules, and the debug listing of debug builds. Each change of the album closes one undo step
// and, when the album's images changed, republishes the album's image list.

#include <algorithm>
#include <iterator>

#include "album/albumdoc.h"
#include "album/albummessage.h"
#include "album/albumpage.h"
#include "album/albumstrings.h"
#include "album/exchangedata.h"
#include "album/imageitem.h"
#include "albumview/albumview.h"
#include "albumview/albumviewhost.h"
#include "data/ids/kovanta.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapi.h"
#include "platform/ui/winapp.h"

namespace {

// One handler serves the album views of the whole process. While it is null, CanShowProperties
// answers FALSE, so the command is grayed and OnProperties does nothing.
CAlbumView::PropertiesHandler g_propertiesHandler = nullptr;

// The pop-ups of the context menu, by position.
enum Popup : int { kAlbumPopup = 0, kPagePopup, kImageTextPopup, kImagePopup, kTextPopup };

}  // namespace

// Answers the replaced handler so that the caller can put it back later; passing nullptr takes the
// Properties command out of use.
CAlbumView::PropertiesHandler CAlbumView::SetPropertiesHandler(PropertiesHandler handler) {
    const PropertiesHandler previous = g_propertiesHandler;
    g_propertiesHandler = handler;
    return previous;
}

// ---- enabling and the context menu -----------------------------------------------------------

int CAlbumView::ChoosePopup(const CAlbumCursor& cursor) {
    // The page is asked for first, so a cursor that stands on no page counts as having no cell.
    if (const CImageItem* cell = cursor.GetPage() ? cursor.GetCell() : nullptr) {
        // The two bits are read together so that a cell with both image and text is told apart
        // from a cell with just one of them. An empty cell yields 0, matches none of the three
        // cases and falls through to the page test below.
        const DWORD kind = cell->TestState(CItem::ST_HASIMG | CItem::ST_HASTXT);
        if (kind == (CItem::ST_HASIMG | CItem::ST_HASTXT)) return kImageTextPopup;
        if (kind == CItem::ST_HASIMG) return kImagePopup;
        if (kind == CItem::ST_HASTXT) return kTextPopup;
    }
    return cursor.GetPage() && (cursor.GetPageSnapshot() & CItem::HT_PAGE) ? kPagePopup
                                                                           : kAlbumPopup;
}

// The context menu, the command's update handler and OnProperties all ask this one test, so what
// is shown as enabled and what runs stay in step.
BOOL CAlbumView::CanShowProperties() const {
    return g_propertiesHandler && CanEditImage();
}

void CAlbumView::UpdateMenuItems(CMenu* menu) {
    if (!menu) return;
    struct Rule {
        std::initializer_list<UINT> ids;
        BOOL enabled;
    };
    // Each condition is evaluated once, while the table is built, and then applied to every id of
    // its row. A new command joins a rule by adding its id to that row.
    const Rule rules[] = {
        {{ID_CELL_PASTE, ID_IMAGE_PASTE, ID_TEXT_PASTE}, CanPaste()},
        {{ID_CELL_COPY, ID_CELL_CUT, ID_CELL_DELETE, ID_IMAGE_COPY, ID_IMAGE_CUT, ID_IMAGE_DELETE,
          ID_TEXT_COPY, ID_TEXT_CUT, ID_TEXT_DELETE},
         HasSelection()},
        {{ID_EDIT_TEXT_OR_RENAME}, CanEditText()},
        {{ID_ALBUM_PASTE_PAGE_HERE, ID_PAGE_PASTE}, CanPastePage()},
        {{ID_CELL_PAPER_FULL, ID_CELL_IMAGE_FULL, ID_CELL_ROTATE, ID_EDIT_IMAGE}, CanEditImage()},
        {{ID_CELL_PROPERTIES}, CanShowProperties()},
        {{ID_FILE_PRINT}, HasPages()},
    };
    // The whole table runs for whichever pop-up is about to open. MF_BYCOMMAND looks items up by
    // id, so an id that this pop-up does not hold changes nothing.
    for (const Rule& rule : rules)
        for (const UINT id : rule.ids)
            menu->EnableMenuItem(id, MF_BYCOMMAND | (rule.enabled ? MF_ENABLED
                                                                  : MF_GRAYED | MF_DISABLED));
}

// Does everything for the context menu except showing it. The selection has to move before
// UpdateMenuItems runs, because the enabling rules ask about the selection as it stands then.
// Answers nullptr when the menu is not loaded or has no pop-up at the chosen position.
CMenu* CAlbumView::PrepareContextMenu(UINT flags, POINT point) {
    const CAlbumCursor cursor = HitTestCursor(flags, point.x, point.y);
    // A button-up message no longer carries its own button, so it is added here. With neither Ctrl
    // nor MK_LBUTTON in the flags, SelectAtCursor clears only the focus bits, so a right click
    // inside a multiple selection keeps it for the command that follows.
    SelectAtCursor(flags | MK_RBUTTON, cursor, FALSE);
    // The new selection shows, and the status bar tells about it, before the menu opens.
    UpdateWindow();
    kovanta::AlbumViewHost().UpdateStatusBar(TRUE);
    const int index = ChoosePopup(cursor);
    CMenu* popup = m_contextMenu.GetSafeHmenu() ? m_contextMenu.GetSubMenu(index) : nullptr;
    if (!popup) return nullptr;
    UpdateMenuItems(popup);
    // The album pop-up must have the zoom submenu as its first entry, and the zoom ids must run in
    // the order of the zoom modes: mode 0 checks ID_ALBUM_ZOOM_FIT_WIDTH itself, mode 2 the id two
    // higher.
    if (CMenu* view = index == kAlbumPopup ? popup->GetSubMenu(0) : nullptr)
        view->CheckMenuRadioItem(ID_ALBUM_ZOOM_FIT_WIDTH, ID_ALBUM_ZOOM_100,
                                 ID_ALBUM_ZOOM_FIT_WIDTH + UINT(m_nZoomMode), MF_BYCOMMAND);
    if (index == kTextPopup) {
        // The text commands need a text to work on.
        const CImageItem* cell = cursor.GetCell();
        const BOOL hasText = cell && cell->IsTextPlace() && !cell->GetText().empty();
        // UpdateMenuItems has already set these three ids by the selection alone; this stricter
        // test must come after it to have the last word.
        for (const UINT id : {ID_TEXT_DELETE, ID_TEXT_CUT, ID_TEXT_COPY})
            popup->EnableMenuItem(id, MF_BYCOMMAND | (hasText ? MF_ENABLED
                                                              : MF_GRAYED | MF_DISABLED));
    }
    return popup;
}

void CAlbumView::OnRButtonUp(UINT flags, POINT point) {
    CMenu* popup = PrepareContextMenu(flags, point);
    if (!popup) return;
    POINT screen = point;
    // The mouse message gives client coordinates, while TrackPopupMenu expects screen coordinates.
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    // Posting an empty message after TrackPopupMenu is the usual Win32 idiom for making the
    // owner's message loop turn once, so that the menu is dismissed properly.
    PostMessage(WM_NULL);
}

// ---- pages -----------------------------------------------------------------------------------

BOOL CAlbumView::AddPageAt(int index) {
    CAlbumDoc* doc = GetAlbumDoc();
    // With a null item InsertPageAt runs the Add Page dialog. A cancelled dialog returns here,
    // before CommitUndo, so it leaves no undo step behind.
    if (!doc || !InsertPageAt(nullptr, index)) return FALSE;
    doc->RefreshPages(CAlbumDoc::REFRESH_INDEX, 0);
    RecalcLayout();
    UpdateScrollSizes();
    UpdateContainer(TRUE);
    Invalidate();
    doc->CommitUndo(IDS_UNDO_ADD_PAGE, &m_cursor);
    // Posted rather than sent, so OnSetFocus runs only after this command has finished; it hands
    // the keys to the container and reports the album pane as active.
    PostMessage(WM_SETFOCUS);
    return TRUE;
}

void CAlbumView::OnAddPage() {
    // Before the cursor's page; with no page under the cursor, at the end.
    const int index = SettledCursor(TRUE).GetPageIndex();
    AddPageAt(index < 0 ? GetItemCount() : index);
}

BOOL CAlbumView::AddPageAtFocus() {
    // With no focused page the search answers a negative index and the new page goes to the front,
    // unlike OnAddPage, which then appends.
    const int focused = GetNextFocusItem(-1);
    return AddPageAt(focused < 0 ? 0 : focused);
}

BOOL CAlbumView::AddPageAtEnd() {
    return AddPageAt(GetItemCount());
}

void CAlbumView::RemoveSelectedPages(UINT label) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // Taken before anything is deleted, so that AfterPagesChanged can tell whether the scroll
    // sizes and the container need an update.
    const int before = doc->GetPageCount();
    // m_cursor is passed by reference and steps back once for each page deleted before it: from
    // page 4, with pages 1 and 2 deleted, it ends at 2.
    DeleteSelectedPages(m_cursor);
    doc->CommitUndo(label, &m_cursor);
    // Flags 0 mean neither Ctrl nor the left button: the focus goes to whatever page now stands at
    // the cursor, without a change to the other selection marks.
    SelectAtCursor(0, m_cursor, FALSE);
    AfterPagesChanged(before);
    doc->UpdateAlbumList();
}

void CAlbumView::OnDeletePage() {
    RemoveSelectedPages(IDS_UNDO_DELETE_PAGES);
}

void CAlbumView::OnAlbumDeleteAll() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // The question is asked here and not in DeleteAllPages, which deletes without asking whoever
    // calls it.
    if (AfxMessageBox(kovanta::AlbumString(IDS_DELETE_ALL_PAGES).c_str(), MB_YESNO) != IDYES)
        return;
    DeleteAllPages();
}

void CAlbumView::DeleteAllPages() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // Watching stays stopped: an album without pages has no image to watch.
    doc->StopAlbumWatching();
    // Last to first, so that a deletion never shifts the index of a page still to be deleted.
    for (int i = doc->GetPageCount() - 1; i >= 0; --i) doc->DeletePage(this, i);
    // Index -1 for both page and cell means that the cursor stands nowhere. It is reset before
    // CommitUndo, which is handed the cursor.
    m_cursor = CAlbumCursor(this, -1, -1);
    RefreshItems();
    doc->CommitUndo(IDS_UNDO_DELETE_PAGES, &m_cursor);
    UpdateScrollSizes();
    UpdateContainer(TRUE);
    Invalidate();
    doc->UpdateAlbumList();
}

void CAlbumView::OnCopyPage() {
    CExchangeData data;
    // With nothing selected the clipboard keeps what it held.
    if (CopySelectedPages(data) > 0) data.CopyToClipboard(DROPEFFECT_COPY);
    UpdateContainer(TRUE);
}

void CAlbumView::OnCutPage() {
    // Only pages that reached the clipboard are removed.
    CExchangeData data;
    if (CopySelectedPages(data) == 0) return;
    data.CopyToClipboard(DROPEFFECT_COPY);
    // Copying and deleting pick pages by the same SEL or FOC test, and nothing changes the
    // selection in between, so the pages removed are the pages copied.
    RemoveSelectedPages(IDS_UNDO_CUT_PAGES);
}

void CAlbumView::OnPastePage() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc || !CanPastePage()) return;
    const int before = doc->GetPageCount();
    // A pending cut is completed only when at least one page was inserted; a paste that brought
    // nothing leaves it open.
    if (PastePages(nullptr, std::string(), nullptr) > 0) CExchangeData::CompleteCut();
    doc->CommitUndo(IDS_UNDO_PASTE_PAGES, &m_cursor);
    AfterPagesChanged(before);
    doc->UpdateAlbumList();
    PostMessage(WM_SETFOCUS);
}

void CAlbumView::PastePagesAtCursor() {
    PastePages(nullptr, std::string(), nullptr);
    UpdateContainer(TRUE);
}

void CAlbumView::InsertAlbumFile(const std::string& path) {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    const int before = doc->GetPageCount();
    // The path must not be empty, since PastePages takes an empty path as a request to read the
    // clipboard. Nothing comes from the clipboard here, so there is no cut to complete.
    PastePages(nullptr, path, nullptr);
    doc->CommitUndo(IDS_UNDO_PASTE_PAGES, &m_cursor);
    AfterPagesChanged(before);
    doc->UpdateAlbumList();
}

void CAlbumView::OnInsertAlbum() {
    const CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // The dialog wants its default extension without the dot, so the pointer passed below skips
    // the first character. An empty string is not skipped, as that would point past its
    // terminator.
    const std::string extension = kovanta::AlbumString(IDS_ALBUM_EXTENSION);
    const std::string filter = kovanta::AlbumString(IDS_ALBUM_OPEN_FILTER);
    // The chosen file must exist: a mistyped name is refused in the dialog.
    CFileDialog dialog(TRUE, extension.c_str() + (extension.empty() ? 0 : 1),
                       doc->GetPathName().GetString(),
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(), this);
    // An album never saved starts the dialog where the program's file dialogs start.
    const std::string folder = AfxGetApp() ? AfxGetApp()->GetPromptFolder() : std::string();
    // The dialog structure keeps only the pointer, so `folder` has to live until DoModal returns.
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    InsertAlbumFile(dialog.GetPathName().StdString());
}

// ---- cells -----------------------------------------------------------------------------------

void CAlbumView::OnCopyItem() {
    CExchangeData data(XCHG_FMT_IMAGE);
    if (CopySelectedImages(data) > 0) data.CopyToClipboard(DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

void CAlbumView::OnCutItem() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // Exactly the cells that went to the clipboard are emptied.
    CExchangeData data(XCHG_FMT_IMAGE);
    std::vector<CImageItem*> copied;
    // CopySelectedImages skips a selected image whose file is missing. Such a cell is not in
    // `copied` and so keeps its content.
    if (CopySelectedImages(data, &copied) == 0) return;
    data.CopyToClipboard(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EmptyCells(copied);
    doc->CommitUndo(IDS_UNDO_CUT_IMAGES, &m_cursor);
    RefreshItems();
    doc->UpdateAlbumList();
}

void CAlbumView::OnDeleteItem() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // Mask 0 takes every selected or focused cell. Cells are emptied, not removed, so the page
    // count stays the same and no scroll sizes need an update.
    DeleteSelectedCells(0);
    ClearStates(CItem::ST_SEL);
    doc->CommitUndo(IDS_UNDO_DELETE_IMAGES, &m_cursor);
    RefreshItems();
    doc->UpdateAlbumList();
}

void CAlbumView::OnPasteItem() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc) return;
    // The formats must be registered before the tests below, which otherwise would ask for format
    // 0.
    EnsureExchangeFormats();
    const int before = doc->GetPageCount();
    int pasted = 0;
    // Pages are tested first, so they win when the clipboard offers several formats; each branch
    // closes its undo step under its own label.
    if (::IsClipboardFormatAvailable(CExchangeData::PageFormat())) {
        pasted = PastePages(nullptr, std::string(), nullptr);
        doc->CommitUndo(IDS_UNDO_PASTE_PAGES, &m_cursor);
    } else if (::IsClipboardFormatAvailable(CExchangeData::ImageFormat()) ||
               ::IsClipboardFormatAvailable(CF_HDROP)) {
        // Null data means the clipboard and a null target the settled cursor. Images can add pages
        // too, through the Add Page dialog when a page is full, which is why the page count is
        // compared afterwards.
        pasted = PasteImages(nullptr, nullptr, FALSE);
        doc->CommitUndo(IDS_UNDO_PASTE_IMAGES, &m_cursor);
    } else {
        // Nothing usable on the clipboard: leave before an undo step is closed or the image list
        // is published.
        return;
    }
    if (pasted > 0) CExchangeData::CompleteCut();
    AfterPagesChanged(before);
    doc->UpdateAlbumList();
    PostMessage(WM_SETFOCUS);
}

void CAlbumView::OnEditCut() {
    if (TestViewFlags(VF_PAGES))
        OnCutPage();
    else
        OnCutItem();
}

// Copy needs one of the two modes and does nothing without them, whereas Cut and Delete treat
// every mode other than pages as cells.
void CAlbumView::OnEditCopy() {
    if (TestViewFlags(VF_IMAGES))
        OnCopyItem();
    else if (TestViewFlags(VF_PAGES))
        OnCopyPage();
}

void CAlbumView::OnEditDelete() {
    if (TestViewFlags(VF_PAGES))
        OnDeletePage();
    else
        OnDeleteItem();
}

// Works on the cursor's cell alone, however many cells are selected, and only if that cell has an
// image. `label` names the undo step, and just the cursor's page is redrawn.
void CAlbumView::SetCurrentCellSizing(int mode, UINT label) {
    CAlbumDoc* doc = GetAlbumDoc();
    const CImageItem* cell = m_cursor.GetCell();
    if (!doc || !cell || !cell->HasImage()) return;
    doc->SetCellSizing(this, m_cursor.GetPageIndex(), m_cursor.GetImageIndex(), mode);
    doc->CommitUndo(label, &m_cursor);
    if (const CAlbumPage* page = m_cursor.GetPage()) InvalidateDocRect(page->GetRect(), TRUE);
}

void CAlbumView::OnPaperFull() {
    SetCurrentCellSizing(8, IDS_UNDO_PAPER_FULL);
}

void CAlbumView::OnImageFull() {
    SetCurrentCellSizing(4, IDS_UNDO_IMAGE_FULL);
}

void CAlbumView::OnRotateCW() {
    CAlbumDoc* doc = GetAlbumDoc();
    const CImageItem* cell = m_cursor.GetCell();
    if (!doc || !cell || !cell->HasImage()) return;
    doc->RotateCellImage(this, m_cursor.GetPageIndex(), m_cursor.GetImageIndex());
    if (const CAlbumPage* page = m_cursor.GetPage()) InvalidateDocRect(page->GetRect(), TRUE);
}

void CAlbumView::OnEditCellText() {
    CAlbumDoc* doc = GetAlbumDoc();
    if (!doc || !m_cursor.GetCell()) return;
    doc->EditCellText(this, m_cursor.GetPageIndex(), m_cursor.GetImageIndex());
    Invalidate();
}

void CAlbumView::OnEditImageInEditor() {
    if (CAlbumDoc* doc = GetAlbumDoc()) doc->EditImageInEditor(m_cursor.GetCell());
}

void CAlbumView::OnProperties() {
    CImageItem* cell = m_cursor.GetCell();
    if (!CanShowProperties() || !cell) return;
    g_propertiesHandler(*this, *cell);
    // What the dialog changed of the cell shows at once, at any zoom.
    Invalidate();
}

void CAlbumView::OnUpdateProperties(CCmdUI* ui) {
    ui->Enable(CanShowProperties());
}

void CAlbumView::OnFilePrint() {
    if (CAlbumDoc* doc = GetAlbumDoc()) doc->PrintAlbum();
}

#ifndef NDEBUG
void CAlbumView::OnAlbumDebug() {
    CExchangeData data(XCHG_FMT_HDROP | XCHG_FMT_ANY_EXT);
    // Null data reads the clipboard; the message box then shows the path of each item found, one
    // per line.
    data.Paste(nullptr);
    std::string listing;
    for (int i = 0; i < data.GetCount(); ++i) listing += data.GetAt(i).GetPath() + "\n";
    AfxMessageBox(listing.c_str(), MB_OK);
}
#endif
