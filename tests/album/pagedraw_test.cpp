// Pages and cells drawn into memory device contexts and probed where the geometry says their
// parts must be; hit tests and drop marks on a laid-out page.
#include "album/albumcursor.h"
#include "album/albumpage.h"
#include "album/cellcodec.h"
#include "album/exchangedata.h"
#include "album/layout.h"
#include "album/pageowner.h"
#include "album/thumbnailsource.h"
#include "album/thumbnailworker.h"
#include "imaging/error.h"
#include "platform/gdi/crect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobject.h"
#include "tests/support/files.h"
#include "tests/support/testenv.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace imaging = kovanta::imaging;

namespace {

constexpr COLORREF kBackdrop = 0x302010;  // what the view would have painted
constexpr COLORREF kPicture = 0x00C800;   // every decoded picture is this green
constexpr COLORREF kRed = 0x0000FF;

// Decodes nothing: every file is a green picture of 400 x 300, unless the file's name says it
// fails ("broken": the load fails; "hollow": the load answers a bitmap without pixels, which
// only the paint notices).
class PictureCodec : public CCellCodec {
public:
    PictureCodec() : previous_(CCellCodec::Install(this)) {}
    ~PictureCodec() override { CCellCodec::Install(previous_); }

    int ReadInfo(const std::string&, imaging::FileInfo& info) override {
        info.width = 400;
        info.height = 300;
        return 1;
    }
    int LoadThumbnail(const std::string& path, int width, int height, const std::atomic<bool>*,
                      imaging::Bitmap& out) override {
        ++loads;
        loadThread = std::this_thread::get_id();
        if (duringLoad) duringLoad();
        if (path.find("broken") != std::string::npos) return imaging::kErrorInvalidFormat;
        if (path.find("hollow") != std::string::npos) {
            out = imaging::Bitmap();
            return 1;
        }
        out = imaging::Bitmap(std::max(1, width), std::max(1, height), imaging::PixelLayout::Bgr24);
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x) out.SetPixel(x, y, kPicture);
        return 1;
    }
    int Rotate(imaging::Bitmap&, int) override { return 1; }

    std::atomic<int> loads{0};
    std::atomic<std::thread::id> loadThread{};
    std::function<void()> duringLoad;  // runs inside each load

private:
    CCellCodec* previous_;
};

class Owner : public IPageOwner {
public:
    void GetPaperSize(double& width, double& height) const override {
        width = 8.5;
        height = 11;
    }
    std::string GetAlbumTitle() const override { return "Holidays"; }
    void ChangeCell(int, int, const std::string&, BOOL) override {}
};

// A memory DC on a bitmap compatible with the screen, filled with the backdrop.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height) : screen_(kovanta::CreateScreenDC()) {
        CDC* screen = CDC::FromHandle(screen_);
        EXPECT_TRUE(dc.CreateCompatibleDC(screen));
        EXPECT_TRUE(bitmap_.CreateCompatibleBitmap(screen, width, height));
        old_ = dc.SelectObject(&bitmap_);
        const CRect all(0, 0, width, height);
        dc.FillSolidRect(&all, kBackdrop);
    }
    ~MemoryCanvas() {
        dc.SelectObject(old_);
        ::DeleteDC(screen_);
    }
    // Read from the bitmap's pixels: quicker than asking the DC pixel by pixel.
    COLORREF At(int x, int y) const {
        const QImage* image = kovanta::BitmapImage(HBITMAP(bitmap_));
        if (!image || !image->valid(x, y)) return CLR_INVALID;
        const QRgb rgb = image->pixel(x, y);
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }
    int Count(const RECT& area, COLORREF colour) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += At(x, y) == colour;
        return count;
    }

    CDC dc;

private:
    HDC screen_;
    CBitmap bitmap_;
    CBitmap* old_ = nullptr;
};

CLItem TextPlace(RECT r) {
    CExchangeItem item(XPID_IMAGE);
    item.GetProp(XPID_TEXTRECT).SetRect(r);
    return CLItem(item);
}

// Two image places side by side above a text place, on a 1000 x 1000 layout.
CLayout TwoPicturesAndAText() {
    const CLItem places[] = {CLItem(RECT{50, 50, 450, 450}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{550, 50, 950, 450}, RECT{0, 0, 0, 0}),
                             TextPlace(RECT{50, 550, 950, 950}), CLItem()};
    return CLayout(places, 1000, 1000);
}

class PageDraw : public ::testing::Test {
protected:
    PageDraw() : layout(TwoPicturesAndAText()) { page = MakePage(); }
    // The third page of the album in a box of 40 pixels an inch.
    std::unique_ptr<CAlbumPage> MakePage() {
        auto made = std::make_unique<CAlbumPage>();
        made->BuildFromLayout(&layout, 0, &owner);
        made->SetPageIndex(2);
        made->SetFrameRect(0, 0, 508, 542);
        made->LayoutCells();
        return made;
    }
    std::string ImageFile(const std::string& name) {
        const std::string path = kovanta::test::ScratchPath(name);
        kovanta::test::WriteFileBytes(path, "x");
        return path;
    }
    // The device rectangle of a cell's image part inside its frames and background.
    RECT ImagePart(int i) {
        RECT r = page->GetCell(i)->GetRect();
        InflateRect(&r, -3, -3);
        return r;
    }

    PictureCodec codec;
    Owner owner;
    CLayout layout;
    std::unique_ptr<CAlbumPage> page;
};

TEST(CellStateColours, FrameAndTextFollowTheStateBits) {
    struct Case {
        UINT flags;
        COLORREF frame, text;
    };
    const Case cases[] = {
        {0, 0xFFFFFF, 0x000000},
        {CItem::ST_INACT, 0xFFFFFF, 0x636363},
        {CItem::ST_SEL, 0xC56A31, 0x636363},
        {CItem::ST_SEL | CItem::ST_INACT, 0xFFFFFF, 0x000000},
        {CItem::ST_FOC, 0xC56A31, 0x000000},
        {CItem::ST_FOC | CItem::ST_INACT, 0xD8E9EC, 0x636363},
        {CItem::ST_SEL | CItem::ST_FOC, 0xC56A31, 0xFFFFFF},
        {CItem::ST_SEL | CItem::ST_FOC | CItem::ST_INACT, 0xC56A31, 0x000000},
    };
    for (const Case& c : cases) {
        CImageItem cell(RECT{0, 0, 1000, 1000}, RECT{0, 0, 0, 0}, RECT{0, 0, 1000, 1000});
        cell.SetFlags(0xC00, CItem::ST_HASTXT);
        cell.SetText("MMM");
        LOGFONT font;
        cell.GetLogFont(font);
        // About 30 pixels at a tenth of a pixel per layout unit (1 x 2540 / 96 = 26).
        font.lfHeight = LONG(30.0 * 96 / (0.1 * kLayoutUnitsPerInch) + 0.5);
        cell.SetLogFont(font);
        MemoryCanvas canvas(120, 120);
        cell.DrawOnScreen(&canvas.dc, 10, 10, 0.1, 0.1, cell.GetFlags() | c.flags);
        const RECT device = cell.GetRect();
        EXPECT_EQ(device.left, 10);
        EXPECT_EQ(device.right, 110);
        // Two frames of the state colour, then the text box's black frame on its grey.
        EXPECT_EQ(canvas.At(10, 60), c.frame) << c.flags;
        EXPECT_EQ(canvas.At(11, 60), c.frame) << c.flags;
        EXPECT_EQ(canvas.At(12, 60), 0x000000u) << c.flags;
        EXPECT_EQ(canvas.At(13, 14), 0xDBDBDBu) << c.flags;
        // The text's solid pixels are in its colour; a grey or white text leaves no black.
        const RECT inside{14, 14, 106, 106};
        EXPECT_GT(canvas.Count(inside, c.text), 20) << c.flags;
        if (c.text != 0) {
            EXPECT_EQ(canvas.Count(inside, 0x000000), 0) << c.flags;
        }
        EXPECT_FALSE(cell.TestState(CItem::ST_REFRESH));
    }
}

TEST(CellTextBox, TheFontFollowsTheZoomAndKeepsAtLeastFourPixels) {
    struct Case {
        LONG stored;
        double dpi;  // device pixels per inch of the page drawn
        LONG drawn;
    };
    // 96 is the page at its real size on a 96 dpi screen, 300 a 300 dpi printer.
    const Case cases[] = {
        {-16, 96, -16},     // real size: the stored height as it stands
        {12, 96, 12},
        {-16, 300, -50},    // 16 x 300 / 96
        {-16, 50, -8},      // half size (16 x 50 / 96 = 8.33)
        {12, 0.01, 4},      // a small zoom: still four pixels
        {-12, 0.01, -4},
        {10, 30, 4},        // 3.125 truncated, raised to 4
    };
    for (const Case& c : cases) {
        // The scale is device pixels per layout unit.
        const double scale = c.dpi / kLayoutUnitsPerInch;
        CImageItem cell(RECT{0, 0, 1000, 1000}, RECT{0, 0, 0, 0}, RECT{0, 0, 1000, 1000});
        LOGFONT font;
        cell.GetLogFont(font);
        font.lfHeight = c.stored;
        font.lfCharSet = 0;
        cell.SetLogFont(font);
        MemoryCanvas canvas(20, 20);
        cell.DrawOnScreen(&canvas.dc, 0, 0, scale, scale, CItem::ST_HASTXT);
        const LOGFONT drawn = cell.TextBoxFont();
        EXPECT_EQ(drawn.lfHeight, c.drawn) << c.stored << " at " << c.dpi << " dpi";
        EXPECT_EQ(drawn.lfCharSet, 1);
        EXPECT_STREQ(drawn.lfFaceName, font.lfFaceName);
    }
}

TEST_F(PageDraw, PortraitAndLandscapePagesOfALetterAlbumShareOneBox) {
    for (BYTE orientation : {BYTE(0), BYTE(1)}) {
        CAlbumPage turned;
        turned.BuildFromLayout(&layout, orientation, &owner);
        double width = 0, height = 0;
        turned.GetPreviewScale(&width, &height);
        EXPECT_NEAR(width, 12.7, 1e-9) << int(orientation);
        EXPECT_NEAR(height, 13.55, 1e-9) << int(orientation);
        EXPECT_EQ(turned.GetPaperWidth(), orientation ? 11.0 : 8.5);
    }
}

TEST_F(PageDraw, PicturesLabelAndCardLandWhereTheGeometrySays) {
    page->GetCell(0)->SetFilePath(ImageFile("a.jpg"));
    page->GetCell(2)->SetText("Beach");
    page->SetState(CItem::ST_SEL | CItem::ST_FOC, 1);
    MemoryCanvas canvas(508, 542);
    page->Draw(&canvas.dc);

    // The picture fills the middle of the first image part; the empty one shows its
    // background; the text place its grey box.
    const RECT first = ImagePart(0);
    const CPoint middle = CRect(first).CenterPoint();
    EXPECT_EQ(canvas.At(middle.x, middle.y), kPicture);
    EXPECT_EQ(canvas.At(CRect(ImagePart(1)).CenterPoint().x, ImagePart(1).top + 2), 0xFFF0DFu);
    const RECT text = page->GetCell(2)->GetRect();
    EXPECT_EQ(canvas.At(text.left + 4, text.top + 4), 0xDBDBDBu);

    // Selection rings outside the paper, the focus ring innermost.
    const RECT paper = page->GetPaperRect();
    EXPECT_EQ(canvas.At(paper.left - 4, (paper.top + paper.bottom) / 2), 0xE4C4B0u);
    EXPECT_EQ(canvas.At(paper.left - 2, (paper.top + paper.bottom) / 2), 0xE4C4B0u);
    EXPECT_EQ(canvas.At(paper.left - 1, (paper.top + paper.bottom) / 2), 0x0000FFu);

    // The card's outline on its left side, the shadow below it; the inside is not filled.
    const kovanta::PageGeometry geometry = kovanta::ComputePageGeometry(page->GetRect(), 8.5, 11);
    const int midY = (geometry.card.top + geometry.card.bottom) / 2;
    EXPECT_EQ(canvas.At(geometry.card.left, midY), 0xB6B6B6u);
    EXPECT_EQ(canvas.At(geometry.card.left + 40, geometry.card.bottom + 3), 0xE6E6E6u);
    EXPECT_EQ(canvas.At(geometry.card.left + 10, midY), kBackdrop);

    // "Holida..._3" in the tab, in the DC's black text colour.
    EXPECT_GT(canvas.Count(geometry.tab, 0x000000), 10);
    EXPECT_FALSE(page->TestState(CItem::ST_REFRESH));
}

TEST_F(PageDraw, ABrokenImageShowsItsErrorTextWithoutASecondTry) {
    for (const char* name : {"broken.jpg", "hollow.jpg"}) {
        page = MakePage();
        page->GetCell(0)->SetFilePath(ImageFile(name));
        page->GetCell(1)->SetFilePath(ImageFile("good.jpg"));
        codec.loads = 0;
        MemoryCanvas canvas(508, 542);
        EXPECT_NO_THROW(page->Draw(&canvas.dc)) << name;
        // Red text in the broken cell's image part; the next cell drew its picture.
        EXPECT_GT(canvas.Count(ImagePart(0), kRed), 5) << name;
        EXPECT_EQ(canvas.Count(ImagePart(0), kPicture), 0) << name;
        EXPECT_GT(canvas.Count(ImagePart(1), kPicture), 100) << name;
        EXPECT_EQ(canvas.Count(ImagePart(1), kRed), 0) << name;
        EXPECT_EQ(codec.loads.load(), 2) << name;
        // The failure is kept: drawing again neither loads nor throws, and looks the same.
        EXPECT_NE(page->GetCell(0)->GetResult(), 1) << name;
        MemoryCanvas again(508, 542);
        EXPECT_NO_THROW(page->Draw(&again.dc)) << name;
        EXPECT_EQ(codec.loads.load(), 2) << name;
        EXPECT_EQ(again.Count(ImagePart(0), kRed), canvas.Count(ImagePart(0), kRed)) << name;
    }
}

TEST_F(PageDraw, ThePlaceholderPageShowsItsTextsInsteadOfTheLabel) {
    page->SetState(CItem::ST_EMPTY, 1);
    for (int i = 0; i < page->GetCellCount(); ++i) page->GetCell(i)->SetState(CItem::ST_EMPTY, 1);
    MemoryCanvas canvas(508, 542);
    page->Draw(&canvas.dc);
    const kovanta::PageGeometry geometry = kovanta::ComputePageGeometry(page->GetRect(), 8.5, 11);
    EXPECT_EQ(canvas.Count(geometry.tab, 0x000000), 0);
    // "Empty" a third down the box, in the outline's grey, over the cells.
    const RECT paper = page->GetPaperRect();
    const RECT band{paper.left + 20, 542 / 3, paper.right - 20, 542 / 3 + 542 * 15 / 100};
    EXPECT_GT(canvas.Count(band, 0xB6B6B6), 50);
    EXPECT_EQ(canvas.At(CRect(ImagePart(0)).CenterPoint().x, ImagePart(0).top + 2), 0xF0F0F0u);
}

TEST_F(PageDraw, AnEmptyBoxOrAPageOutsideTheClipDrawsNothing) {
    MemoryCanvas canvas(508, 542);
    page->SetFrameRect(100, 100, 100, 400);
    page->Draw(&canvas.dc);
    EXPECT_EQ(canvas.Count(RECT{0, 0, 508, 542}, kBackdrop), 508 * 542);
    page->SetFrameRect(600, 0, 1108, 542);
    page->Draw(&canvas.dc);
    EXPECT_EQ(canvas.Count(RECT{0, 0, 508, 542}, kBackdrop), 508 * 542);
}

TEST_F(PageDraw, HitTestsFindTheCellTheTabAndTheTail) {
    const RECT frame = page->GetPartRect(CItem::HT_ITEM);
    const RECT cell1 = page->GetCell(1)->GetRect();
    const int u = std::min(frame.right - frame.left, frame.bottom - frame.top) / 10;
    struct Case {
        const char* name;
        POINT point;
        DWORD kinds;
        int cell;
    };
    const Case cases[] = {
        {"in the second cell", {cell1.left + 5, cell1.top + 5},
         CItem::HT_ITEM | CItem::HT_PAGE | CItem::HT_IMAGE, 1},
        {"on the paper between cells", {(frame.left + frame.right) / 2, cell1.top + 5},
         CItem::HT_ITEM | CItem::HT_PAGE, -1},
        {"in the tab area", {frame.right - 2, frame.bottom + u / 2}, CItem::HT_ITEM | CItem::HT_PAGE, -1},
        {"below the tab area's left end", {frame.right - 5 * u - 1, frame.bottom + 1}, 0, -1},
        {"right of the frame", {frame.right, frame.top + 10}, 0, -1},
    };
    for (const Case& c : cases) {
        page->SetFlags(CItem::HT_MASK, 0);
        int cell = 7;
        EXPECT_EQ(page->HitTestCell(c.point.x, c.point.y, &cell), c.kinds) << c.name;
        EXPECT_EQ(cell, c.cell) << c.name;
    }
    // A point beyond the frame's right edge misses the page but marks its tail.
    EXPECT_TRUE(page->TestState(CItem::HT_TAIL));
}

TEST_F(PageDraw, DropMarksStandAtTheCellOrBesideThePageAtAnyScale) {
    for (int scale : {1, 2}) {
        page->SetFrameRect(0, 0, 508 * scale, 542 * scale);
        page->LayoutCells();
        // A page mark on the right of the page.
        CAlbumCursor cursor;
        cursor.SetPageSnapshot(CItem::HT_PAGE | CItem::HT_TAIL);
        cursor.SetImageIndex(-1);
        page->MarkDropTarget(nullptr, &cursor, TRUE, 1);
        EXPECT_TRUE(page->TestState(CItem::ST_PAGE));
        EXPECT_TRUE(page->IsDropSideRight());
        // A cell mark at the second cell's left edge.
        CAlbumCursor onCell;
        onCell.SetImageIndex(1);
        page->MarkDropTarget(nullptr, &onCell, TRUE, 0);
        EXPECT_TRUE(page->TestState(CItem::ST_IMAGE));
        EXPECT_EQ(page->GetDropCell(), 1);

        MemoryCanvas canvas(508 * scale, 542 * scale);
        page->Draw(&canvas.dc);
        // The cell mark draws itself at the cell's left edge; the page bar keeps the side it
        // was given when it was set.
        const RECT cellBar = page->GetCell(1)->GetFrameRect(FALSE);
        EXPECT_EQ(canvas.Count(cellBar, 0x000000), 4 * (cellBar.bottom - cellBar.top)) << scale;
        page->SetState(CItem::ST_IMAGE, 0);
        page->MarkDropTarget(nullptr, &cursor, TRUE, 1);
        MemoryCanvas bars(508 * scale, 542 * scale);
        page->Draw(&bars.dc);
        const RECT pageBar = page->GetFrameRect(TRUE);
        EXPECT_GT(pageBar.left, page->GetPaperRect().right);
        EXPECT_EQ(bars.Count(pageBar, 0x000000), 4 * (pageBar.bottom - pageBar.top)) << scale;
        // Hidden again, no bar.
        page->MarkDropTarget(nullptr, &cursor, FALSE, 1);
        MemoryCanvas none(508 * scale, 542 * scale);
        page->Draw(&none.dc);
        EXPECT_EQ(none.Count(pageBar, 0x000000), 0) << scale;
    }
}

// The view's side of the worker: the ids of the cells whose loads ended, waited for.
class LoadedCells {
public:
    void Add(UINT uid) {
        std::lock_guard<std::mutex> guard(mutex_);
        uids_.push_back(uid);
        changed_.notify_all();
    }
    bool WaitFor(UINT uid) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            return std::find(uids_.begin(), uids_.end(), uid) != uids_.end();
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<UINT> uids_;
};

TEST_F(PageDraw, WithTheWorkerInstalledPicturesDecodeOffTheDrawingThread) {
    // The loads are held until the first drawing has ended, so that it shows what a drawing
    // that waits for nothing shows however the threads are scheduled (a drawing that waited
    // for its load would get it only after the gate's limit, and show the picture).
    std::mutex mutex;
    std::condition_variable changed;
    bool drawn = false;
    codec.duringLoad = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return drawn; });
    };
    LoadedCells loaded;
    kovanta::CThumbnailWorker worker([&](UINT uid) { loaded.Add(uid); });
    kovanta::CThumbnailSource* previous = kovanta::CThumbnailSource::Install(&worker);
    page->GetCell(0)->SetFilePath(ImageFile("a.jpg"));
    page->GetCell(1)->SetFilePath(ImageFile("broken.jpg"));

    // The first drawing waits for nothing: the image parts show their background.
    MemoryCanvas first(508, 542);
    EXPECT_NO_THROW(page->Draw(&first.dc));
    {
        std::lock_guard<std::mutex> lock(mutex);
        drawn = true;
    }
    changed.notify_all();
    EXPECT_EQ(first.Count(ImagePart(0), kPicture), 0);
    ASSERT_TRUE(loaded.WaitFor(page->GetCell(0)->GetUniqueId()));
    ASSERT_TRUE(loaded.WaitFor(page->GetCell(1)->GetUniqueId()));
    EXPECT_NE(codec.loadThread.load(), std::this_thread::get_id());

    // Drawn again, the picture is there and the broken cell shows its error without a load.
    const int loads = codec.loads.load();
    MemoryCanvas second(508, 542);
    EXPECT_NO_THROW(page->Draw(&second.dc));
    EXPECT_GT(second.Count(ImagePart(0), kPicture), 100);
    EXPECT_GT(second.Count(ImagePart(1), kRed), 5);
    EXPECT_EQ(codec.loads.load(), loads);
    kovanta::CThumbnailSource::Install(previous);
}

TEST_F(PageDraw, ACellGoingAwayWaitsForItsLoadOnTheWorker) {
    std::mutex mutex;
    std::condition_variable changed;
    bool loading = false, release = false;
    codec.duringLoad = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        loading = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    LoadedCells loaded;
    {
        kovanta::CThumbnailWorker worker([&](UINT uid) { loaded.Add(uid); });
        kovanta::CThumbnailSource* previous = kovanta::CThumbnailSource::Install(&worker);
        page->GetCell(0)->SetFilePath(ImageFile("a.jpg"));
        MemoryCanvas canvas(508, 542);
        page->Draw(&canvas.dc);
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return loading; }));
        }
        // The page and its cells go while the first cell decodes; the worker must not touch
        // the cell afterwards (the sanitizer sees any use after free).
        std::thread destroyer([&] { page.reset(); });
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
            changed.notify_all();
        }
        destroyer.join();
        kovanta::CThumbnailSource::Install(previous);
    }
    EXPECT_EQ(page, nullptr);
}

// Cells standing alone at places of the drawing, each with a file, for the worker's queue.
std::vector<std::unique_ptr<CImageItem>> CellsAt(const std::vector<RECT>& places,
                                                 const std::string& file) {
    std::vector<std::unique_ptr<CImageItem>> cells;
    for (const RECT& place : places) {
        auto cell = std::make_unique<CImageItem>(RECT{0, 0, 1000, 1000}, RECT{0, 0, 1000, 1000},
                                                 RECT{0, 0, 0, 0});
        cell->SetFlags(0xC00, CItem::ST_HASIMG);
        cell->SetFilePath(file);
        cell->SetFrameRect(place.left, place.top, place.right, place.bottom);
        cells.push_back(std::move(cell));
    }
    return cells;
}

TEST_F(PageDraw, TheWorkerDecodesOnSeveralThreadsAtOnce) {
    // Each load waits until all four decoders are inside a load: one thread alone would never
    // get there, and every load would run into the deadline.
    constexpr int kDecoders = 4;
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0, peak = 0;
    codec.duringLoad = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        peak = std::max(peak, ++inside);
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return peak >= kDecoders; });
        --inside;
    };
    LoadedCells loaded;
    kovanta::CThumbnailWorker worker([&](UINT uid) { loaded.Add(uid); }, kDecoders);
    EXPECT_EQ(worker.GetDecoderCount(), kDecoders);
    const auto cells = CellsAt({{0, 0, 100, 100}, {0, 100, 100, 200}, {0, 200, 100, 300},
                                {0, 300, 100, 400}, {0, 400, 100, 500}},
                               ImageFile("a.jpg"));
    for (const auto& cell : cells) worker.Ensure(*cell, RECT{0, 0, 100, 100});
    EXPECT_TRUE(worker.IsBusy());
    for (const auto& cell : cells) ASSERT_TRUE(loaded.WaitFor(cell->GetUniqueId()));
    EXPECT_EQ(peak, kDecoders);
    EXPECT_EQ(codec.loads.load(), 5);
    // Idle once the last decoder has told its end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (worker.IsBusy() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_FALSE(worker.IsBusy());
    for (const auto& cell : cells) EXPECT_NE(cell->GetBitmap(), nullptr);
}

TEST_F(PageDraw, QueuedCellsLoadNearestTheViewFirst) {
    // One decoder, held in its first load while the others queue; then the view moves, and
    // the queue empties by the distance of each cell from the view, equally near ones in the
    // order asked.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, release = false;
    std::vector<std::string> order;
    codec.duringLoad = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!holding) {
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
    };
    std::vector<UINT> finished;
    std::mutex finishedLock;
    std::condition_variable finishedChanged;
    kovanta::CThumbnailWorker worker(
        [&](UINT uid) {
            std::lock_guard<std::mutex> guard(finishedLock);
            finished.push_back(uid);
            finishedChanged.notify_all();
        },
        1);
    // A column of cells 100 high; the first is taken at once and holds the decoder.
    const auto cells = CellsAt({{0, 0, 100, 100},        // 0: taken first
                                {0, 100, 100, 200},      // 1: far above the view
                                {0, 900, 100, 1000},     // 2: just below it
                                {0, 600, 100, 700},      // 3: inside it
                                {0, 2000, 100, 2100},    // 4: far below
                                {0, 300, 100, 400},      // 5: just above it
                                {250, 600, 350, 700}},   // 6: beside it, as near as 2 and 5
                               ImageFile("a.jpg"));
    worker.Ensure(*cells[0], RECT{0, 0, 100, 100});
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return holding; }));
    }
    for (size_t i = 1; i < cells.size(); ++i) worker.Ensure(*cells[i], RECT{0, 0, 100, 100});
    worker.SetFocus(RECT{0, 500, 150, 800});
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
    {
        std::unique_lock<std::mutex> lock(finishedLock);
        ASSERT_TRUE(finishedChanged.wait_for(lock, std::chrono::seconds(20),
                                             [&] { return finished.size() == cells.size(); }));
    }
    std::vector<UINT> expected;
    for (const int i : {0, 3, 2, 5, 6, 1, 4}) expected.push_back(cells[size_t(i)]->GetUniqueId());
    EXPECT_EQ(finished, expected);
}

TEST_F(PageDraw, TheWorkerEndsPromptlyWithLoadsUnderWayAndQueued) {
    // Every load runs until its stop flag turns: the destructor must stop and join all the
    // decoders, and drop the queued cells unloaded.
    codec.duringLoad = nullptr;
    class StoppingCodec : public CCellCodec {
    public:
        StoppingCodec() : previous_(CCellCodec::Install(this)) {}
        ~StoppingCodec() override { CCellCodec::Install(previous_); }
        int ReadInfo(const std::string&, imaging::FileInfo& info) override {
            info.width = 400;
            info.height = 300;
            return 1;
        }
        int LoadThumbnail(const std::string&, int, int, const std::atomic<bool>* stop,
                          imaging::Bitmap&) override {
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!(stop && *stop) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            return stop && *stop ? imaging::kErrorStopped : 1;
        }
        int Rotate(imaging::Bitmap&, int) override { return 1; }
        std::atomic<int> started{0};

    private:
        CCellCodec* previous_;
    } stopping;
    const auto cells = CellsAt({{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 20, 10, 30}, {0, 30, 10, 40},
                                {0, 40, 10, 50}},
                               ImageFile("a.jpg"));
    const auto begun = std::chrono::steady_clock::now();
    {
        kovanta::CThumbnailWorker worker(nullptr, 2);
        for (const auto& cell : cells) worker.Ensure(*cell, RECT{0, 0, 100, 100});
        while (stopping.started.load() < 2 &&
               std::chrono::steady_clock::now() - begun < std::chrono::seconds(20))
            std::this_thread::yield();
        ASSERT_EQ(stopping.started.load(), 2);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    EXPECT_EQ(stopping.started.load(), 2);
    // The loads cut short are forgotten, not kept as failures of the files.
    for (const auto& cell : cells) EXPECT_EQ(cell->GetResult(), 1);
}

}  // namespace
