// albumfixture OUT.abm PAGES [PHOTOS]
//
// Writes a fixture album of PAGES pages to OUT.abm and PHOTOS generated photos (12 by default)
// into the folder OUT.abm-photos beside it, for looking at the album view under a display and
// for the benchmark. The first page has a cell whose file is missing, the second one whose file
// is no picture.
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/albumfixture/fixturealbum.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: albumfixture OUT.abm PAGES [PHOTOS]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::string album = argv[1];
    const int pages = std::atoi(argv[2]);
    const int count = argc > 3 ? std::atoi(argv[3]) : 12;
    if (pages < 1 || count < 1) {
        std::fprintf(stderr, "albumfixture: PAGES and PHOTOS must be positive\n");
        return 2;
    }
    const auto photos = kovanta::fixture::WritePhotos(album + "-photos", count, 900, 600);
    if (photos.empty() || !kovanta::fixture::WriteAlbum(album, photos, pages)) return 1;
    std::printf("%s: %d pages, %d photos\n", album.c_str(), pages, count);
    return 0;
}
