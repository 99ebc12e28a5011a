// Album pages, cells and page layouts made from any bytes of the text form, the way an album
// file and the layout file are read: nothing may fault, a page refused as unusable throws the
// album's load error, and every page read writes out and reads back with as many items.
#include "album/albumpage.h"
#include "album/exchangedata.h"
#include "album/layoutlist.h"
#include "album/leadexception.h"
#include "platform/ui/messagebox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A cell refuses a file name that is not UTF-8 with a message: answered at once here.
    static const bool answered = [] {
        kovanta::ui::SetMessageBoxHandler(
            [](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
        return true;
    }();
    (void)answered;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CExchangeData read(0);
    read.SetFormat(0);
    read.ReadText(bytes);

    std::vector<std::unique_ptr<CAlbumPage>> pages;
    CAlbumPage* page = nullptr;
    int cell = 0;
    for (int i = 0; i < read.GetCount(); ++i) {
        CExchangeItem& item = read.GetAt(i);
        if (item.IsKind(XPID_PAGE)) {
            auto made = std::make_unique<CAlbumPage>();
            try {
                made->LoadFromItem(&item);
            } catch (const CLeadException&) {
                page = nullptr;
                continue;
            }
            page = made.get();
            page->SetPageIndex(int(pages.size()));
            pages.push_back(std::move(made));
            cell = 0;
        } else if (item.IsKind(XPID_IMAGE) && page) {
            page->SetCellFromItem(&item, cell++);
        }
    }
    for (auto& p : pages) {
        if (p->GetLayoutSize().cx <= 0 || p->GetLayoutSize().cy <= 0) std::abort();
        for (UINT command = ID_IMAGE_START; command <= ID_IMAGE_BOTTOM; ++command) {
            const int to = p->FindNeighbourCell(0, command);
            if (p->GetCellCount() > 0 && (to < 0 || to >= p->GetCellCount())) std::abort();
        }
        CExchangeData out(XCHG_FMT_RAW);
        p->StoreToExchange(&out);
        if (out.GetCount() != 1 + p->GetCellCount()) std::abort();
        CExchangeData again(XCHG_FMT_RAW);
        again.ReadText(out.WriteText());
        if (again.GetCount() != out.GetCount()) std::abort();
    }

    CLayoutList layouts;
    layouts.AddLayouts(read);
    for (int i = 0; i < layouts.GetCount(); ++i) {
        const CLayout* layout = layouts.GetLayout(i);
        const SIZE extent = layout->GetSize();
        if (extent.cx <= 0 || extent.cy <= 0) std::abort();
        for (int p = 0; p < layout->GetPlaceCount(); ++p) {
            layout->GetScaledPlaceRect(p, 0x400, 80.0 / extent.cx, 80.0 / extent.cy);
            layout->GetScaledPlaceRect(p, 0x800, 80.0 / extent.cx, 80.0 / extent.cy);
        }
    }
    return 0;
}
