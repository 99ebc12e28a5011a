/*
 * Makes test material on disk: a series of coloured JPEG photos and an album that shows them two
 * to a page over a caption. The paths returned by WritePhotos are meant as the photo list of
 * WriteAlbum. The album also gets one cell with a missing file and one with an unreadable file.
 */
#include "tools/albumfixture/fixturealbum.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "album/albumdoc.h"
#include "album/albumpage.h"
#include "album/imageitem.h"
#include "album/layout.h"
#include "imaging/bitmap.h"
#include "imaging/formats.h"
#include "imaging/imagefile.h"

namespace kovanta::fixture {

// On a failed write the answer is an empty list, but photos written before it stay on disk. Width
// and height must be positive.
std::vector<std::string> WritePhotos(const std::string& folder, int count, int width, int height) {
    namespace imaging = kovanta::imaging;
    ::mkdir(folder.c_str(), 0755);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        imaging::Bitmap bitmap(width, height, imaging::PixelLayout::Bgr24);
        const int hue = (i * 67) % 256;
        // The dark band moves down a seventh of the height per photo: at height 700 it starts at
        // 0, 100, 200 and is back at 0 for the eighth.
        const int band = (i * height / 7) % height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inBand = y >= band && y < band + height / 10;
                const int r = (hue + 255 * x / width) % 256, g = 255 * y / height, b = 255 - hue;
                bitmap.SetPixel(x, y, inBand ? RGB(30, 30, 30) : RGB(r, g, b));
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "/photo%03d.jpg", i + 1);
        const std::string path = folder + name;
        imaging::SaveOptions options;
        options.format = imaging::kFormatJpeg;
        try {
            imaging::SaveImageFile(bitmap, path, options);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.what());
            return {};
        }
        paths.push_back(path);
    }
    return paths;
}

bool WriteAlbum(const std::string& path, const std::vector<std::string>& photos, int pages) {
    // Two photos side by side over a caption, on a portrait page.
    const CLItem places[] = {CLItem(RECT{80, 80, 490, 900}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{510, 80, 920, 900}, RECT{0, 0, 0, 0}),
                             CLItem(RECT{80, 950, 920, 1300}, RECT{80, 950, 920, 1300}), CLItem()};
    // No count is passed, so the empty last item has to end the list.
    const CLayout layout(places, 1000, 1400);
    // A file that is no picture, for a cell's error state.
    const std::string broken = path + ".broken.jpg";
    if (FILE* file = std::fopen(broken.c_str(), "wb")) {
        std::fputs("this is no picture", file);
        std::fclose(file);
    }
    CAlbumDoc doc;
    doc.m_bAutoDelete = FALSE;
    // Runs on across pages and wraps: three photos on two pages give 0, 1, then 2, 0. A replaced
    // photo still uses up its turn.
    int next = 0;
    for (int p = 0; p < pages; ++p) {
        auto page = std::make_unique<CAlbumPage>(&doc);
        page->BuildFromLayout(&layout, 0, &doc);
        for (int c = 0; c < 2 && !photos.empty(); ++c) {
            CImageItem* cell = page->GetCell(c);
            std::string file = photos[size_t(next++) % photos.size()];
            if (p == 0 && c == 1) file = path + ".missing.jpg";
            if (p == 1 && c == 0) file = broken;
            cell->SetFilePath(file);
            cell->SetText(file);
        }
        page->GetCell(2)->SetText("Page " + std::to_string(p + 1) + " by the sea");
        // release() gives up the page, so the document has to take it over.
        doc.InsertPageAt(doc.GetPageCount(), page.release());
    }
    return doc.OnSaveDocument(path.c_str());
}

}  // namespace kovanta::fixture
