// The album document's reader on any bytes: a file that is no album, or a property of the wrong
// type, ends the read with an exception; nothing may fault, and every page read is whole.
#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "platform/ui/messagebox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CAlbumDoc* doc = [] {
        kovanta::ui::SetMessageBoxHandler(
            [](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
        auto* made = new CAlbumDoc;
        made->m_bAutoDelete = FALSE;
        return made;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CPageList pages;
    try {
        doc->LoadAlbum(bytes, pages);
    } catch (const std::exception&) {
        return 0;
    }
    for (int i = 0; i < pages.GetCount(); ++i) {
        const CAlbumPage* page = pages.GetAt(i);
        if (!page || page->GetCellCount() > page->GetPlaceCount()) std::abort();
    }
    return 0;
}
