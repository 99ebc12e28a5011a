// CAlbumPage: one page of an album, a page layout applied to the album's paper in one
// orientation, with one cell per place of the layout. The album owns its pages in order; a page
// owns its cells. Drawing, hit-testing and printing a page are the view's side of it.
#pragma once

#include "album/imageitem.h"
#include "album/item.h"
#include "album/pagegeometry.h"
#include "platform/core/wintypes.h"

#include <memory>
#include <string>
#include <vector>

class CLayout;
class CExchangeItem;
class CExchangeData;
class IPageOwner;
class ISyncMgr;
class CAlbumCursor;
class CScrollView;
struct PRINTDLG;

// Navigation commands between the cells of a page.
enum : UINT {
    ID_IMAGE_START = 32952,
    ID_IMAGE_END = 32953,
    ID_IMAGE_LEFT = 32954,
    ID_IMAGE_RIGHT = 32955,
    ID_IMAGE_UP = 32956,
    ID_IMAGE_DOWN = 32957,
    ID_IMAGE_TOP = 32958,
    ID_IMAGE_BOTTOM = 32959
};

class CAlbumPage : public CItem {
public:
    explicit CAlbumPage(IPageOwner* owner = nullptr);
    ~CAlbumPage() override;
    CAlbumPage(const CAlbumPage&) = delete;
    CAlbumPage& operator=(const CAlbumPage&) = delete;

    void Reset();
    void BuildFromLayout(const CLayout* layout, BYTE orientation, IPageOwner* owner = nullptr);

    double GetPaperWidth() const { return paperWidth_; }
    double GetPaperHeight() const { return paperHeight_; }
    BYTE GetOrientation() const { return orientation_; }
    SIZE GetLayoutSize() const { return layoutSize_; }
    int GetPlaceCount() const { return placeCount_; }
    void SetPlaceCount(int count) { placeCount_ = count; }
    int GetCellCount() const { return int(cells_.size()); }
    CImageItem* GetCell(int i) const;
    // The n-th cell (from 0) whose place has an image area.
    CImageItem* GetNthImagePlace(int n) const;
    IPageOwner* GetOwner() const { return owner_; }

    void SetPageIndex(int index) override;
    // "Page %d" with the page number counted from 1.
    std::string GetName() const override;

    // Records.
    void StorePageProps(CExchangeItem* item) const;
    void StoreToExchange(CExchangeData* data);
    // Reads a Page item. A missing or mistyped property ends the reading silently; a layout
    // size that is not positive or a negative place count cannot come from a sound album and
    // throws the album's load error (CLeadException).
    void LoadFromItem(CExchangeItem* item);
    BOOL SetCellFromItem(CExchangeItem* item, int i);
    // Multiplies the layout size and every cell's rectangles by `factor` (the layout's unit
    // changes, the page's look does not); values saturate at the 32-bit range.
    void ScaleLayoutUnits(int factor);
    // Puts a pasted or dropped item into cell i; an image file whose name is not valid UTF-8 is
    // refused with a message and changes nothing.
    BOOL PutItemIntoCell(CExchangeItem* item, int i);

    // Cells.
    void SetCellsState(UINT mask, BOOL on);
    // The cells with a bit of `mask` that are a place for an image, a text or both; with
    // ST_EXISTS in `mask` a place for an image alone counts only when it names a file.
    int CountCells(UINT mask) const;
    // Selected cells and their file sizes, the file sizes of all cells, the last selected cell
    // (-1 when none); the outputs are set, not added to.
    void GetImageStats(int* count, double* selectedBytes, double* totalBytes,
                       int* lastSelected) const;
    void RecheckCellFiles();
    void AddPathsToSyncMgr(ISyncMgr* mgr) const;
    // The cell to move to from `start` with a navigation command.
    int FindNeighbourCell(int start, UINT command) const;

    // Drawing, hit tests and drop marks (albumpagedraw.cpp). The page's device rectangle (the
    // CItem rectangle) is the box the view gives it; the paper, centred paper and frame
    // rectangles follow from the last Draw or LayoutCells.

    // Width and height in inches of the box one page of the album needs; the same for both
    // orientations.
    void GetPreviewScale(double* width, double* height) const;
    // Draws the card, the selection frame, the cells, the label (or the placeholder's texts)
    // and the drop marks. A page outside the clip box or in an empty box draws nothing.
    void Draw(CDC* dc);
    // Lays the page out in its box and gives every cell its device rectangle, without drawing.
    void LayoutCells();
    // The frame rectangle for kind ITEM, else the device rectangle.
    RECT GetPartRect(DWORD kind) const;
    // The page drop bar: a strip 4 pixels wide beside the paper, left or right of it.
    RECT GetFrameRect(BOOL bRight) const override;
    // TRUE when the point lies in the frame or in the tab area below its right part; a hit sets
    // the PAGE kind bit.
    DWORD HitTest(int x, int y) override;
    // The kind bits after testing the page and then its cells in slot order; *cell gets the
    // index of the cell hit, else -1. A point right of the frame sets TAIL, hit or not.
    DWORD HitTestCell(int x, int y, int* cell);
    // Shows or hides the page's or a cell's drop mark where the cursor points and invalidates
    // its area in the view. A non-zero mode marks the page.
    void MarkDropTarget(CScrollView* view, const CAlbumCursor* cursor, BOOL show, UINT mode);
    // Invalidates in the view the device rectangle of every cell marked to be drawn again.
    void InvalidateRefreshedCells(CScrollView* view) const;
    // Prints the page on a printer DC whose document is open: the print settings take the
    // page's orientation (and keep it for the pages that follow), the DC is reset with them,
    // and every cell prints itself at the printer's resolution. A cell whose image cannot be
    // printed prints its error text and text box, and its path is appended to `unprinted`.
    // FALSE when the printer refused the page.
    BOOL PrintPage(CDC* dc, PRINTDLG* pd, std::vector<std::string>* unprinted = nullptr);
    // Where the cells go on a device with the given resolution and physical offset.
    kovanta::PrintPlacement GetPrintPlacement(double pixelsPerInchX, double pixelsPerInchY,
                                              POINT physicalOffset) const;
    const RECT& GetPaperRect() const { return paperRect_; }
    const RECT& GetCentredPaperRect() const { return centredPaperRect_; }
    int GetDropCell() const { return dropCell_; }
    BOOL IsDropMarkShown() const { return dropShown_; }
    BOOL IsDropSideRight() const { return dropRight_; }

    // The paper of an album (width x height inches) in an orientation: portrait pages are the
    // short side wide, landscape pages the long side.
    static void PaperForOrientation(double width, double height, BYTE orientation,
                                    double& pageWidth, double& pageHeight);
    // Whether an Orientation text names landscape: "Landscape" in English or in the active
    // language, without regard to case.
    static BOOL IsLandscapeText(const std::string& text);

private:
    void TakePaperFromOwner();
    // Slot i, made with a default cell (and any slots before it) when missing.
    CImageItem* EnsureCell(int i);
    // The geometry of the page in its box; stores the paper rectangles when it is valid.
    kovanta::PageGeometry LayOut();
    // Device pixels per layout unit on the laid-out paper.
    double CellScaleX() const;
    double CellScaleY() const;
    void DrawCard(CDC* dc, const kovanta::PageGeometry& page) const;
    void DrawCells(CDC* dc);
    void DrawLabel(CDC* dc, const RECT& tab) const;
    void DrawEmptyPageTexts(CDC* dc) const;

    IPageOwner* owner_ = nullptr;
    std::vector<std::unique_ptr<CImageItem>> cells_;
    SIZE layoutSize_ = {100, 100};
    BYTE orientation_ = 0;
    double paperWidth_ = 1.0;
    double paperHeight_ = 1.0;
    int placeCount_ = 0;
    RECT paperRect_ = {};
    RECT centredPaperRect_ = {};
    RECT frameRect_ = {};
    int dropCell_ = -1;
    BOOL dropShown_ = FALSE;
    BOOL dropRight_ = FALSE;
};
