// The album view in its container on a top window under the offscreen platform, showing an
// album of pages of the small test layout, with the album's services and the view's host
// faked, and the points tests click at.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/albumservices.h"
#include "album/layout.h"
#include "albumview/albumview.h"
#include "albumview/albumviewhost.h"
#include "albumview/viewgeometry.h"
#include "platform/ui/framewnd.h"
#include "tests/album/albumdocfixture.h"
#include "tests/support/render.h"
#include "uikit/albumcontainer.h"

namespace kovanta::test {

// A frame that lives as a member: its window's end does not delete it.
class StackFrame : public CFrameWnd {
protected:
    void PostNcDestroy() override {}
};

class FakeViewHost : public IAlbumViewHost {
public:
    void SetActivePaneKind(int kind) override { paneKinds.push_back(kind); }
    int GetAlbumZoomMode() override { return mode; }
    void SetAlbumZoomMode(int m) override { mode = m; }
    void UpdateStatusBar(BOOL force) override {
        statusUpdates.push_back(force);
        if (onStatusUpdate) onStatusUpdate();
    }
    std::vector<int> paneKinds;
    int mode = kZoomTwoPages;
    std::vector<BOOL> statusUpdates;
    std::function<void()> onStatusUpdate;
};

// A bit per page: bit i is page i.
using PageSet = unsigned;

class AlbumViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        kovanta::SetAlbumAppServices(&services);
        previousHost_ = kovanta::SetAlbumViewHost(&host);
        doc = std::make_unique<CAlbumDoc>();
        doc->m_bAutoDelete = FALSE;
        layout = MakeTestLayout();
    }
    void TearDown() override {
        top.DestroyWindow();
        doc.reset();
        kovanta::SetAlbumViewHost(previousHost_);
        kovanta::SetAlbumAppServices(nullptr);
    }
    // The container and its view at `width` x `height`, showing an album of `pages` pages.
    void Open(int pages, int width = 600, int height = 1000) {
        for (int i = 0; i < pages; ++i) {
            auto* page = new CAlbumPage(doc.get());
            page->BuildFromLayout(layout.get(), 0, doc.get());
            doc->InsertPageAt(i, page);
        }
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE,
                                 RECT{0, 0, width, height}, nullptr, 0));
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        container = new CAlbumContainer;
        ASSERT_TRUE(container->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                      RECT{0, 0, width, height}, &top, 1026, &context));
        view = new CAlbumView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                 RECT{0, 8, width - 5, height - 8}, container, 1006, &context));
        container->SetView(view);
        ASSERT_TRUE(container->CreateScrollBars());
        view->OnInitialUpdate();
        RepaintedImage(*view);  // gives every page its frame
    }
    CAlbumPage* Page(int i) const { return doc->GetPage(i); }
    // Client points: a page's margin (on the page, on no cell), a cell's middle, the middle of
    // grid cell (column, row).
    POINT Client(POINT doc) const {
        const CPoint scroll = view->GetScrollPosition();
        return POINT{doc.x - scroll.x, doc.y - scroll.y};
    }
    POINT Margin(int page) const {
        const RECT paper = Page(page)->GetPaperRect();
        return Client(POINT{paper.left + 3, paper.top + 3});
    }
    POINT CellMiddle(int page, int cell) const {
        const RECT r = Page(page)->GetCell(cell)->GetRect();
        return Client(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    POINT GridMiddle(int column, int row) const {
        const SIZE cell = view->GetItemSize();
        return Client(POINT{cell.cx * column + cell.cx / 2, cell.cy * row + cell.cy / 2});
    }
    void Send(UINT message, UINT flags, POINT p) {
        view->SendMessage(message, flags, MAKELPARAM(WORD(p.x), WORD(p.y)));
    }
    void Click(POINT p, UINT keys = 0) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, p);
        Send(WM_LBUTTONUP, keys, p);
    }
    PageSet Pages(DWORD bits) const {
        PageSet set = 0;
        for (int i = 0; i < doc->GetPageCount(); ++i)
            if (Page(i)->TestState(bits)) set |= 1u << i;
        return set;
    }

    FakeAppServices services;
    FakeViewHost host;
    std::unique_ptr<CAlbumDoc> doc;
    std::unique_ptr<CLayout> layout;
    StackFrame top;
    CAlbumContainer* container = nullptr;  // windows delete their views
    CAlbumView* view = nullptr;

private:
    IAlbumViewHost* previousHost_ = nullptr;
};

}  // namespace kovanta::test
