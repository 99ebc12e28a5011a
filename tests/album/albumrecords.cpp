/*
 * Fills an exchange container with fixed album, page and image items, and reads the stored files
 * that such containers are compared with. Callers add the album first, then a page, then its
 * images, as each call appends one item. The values are constants except those passed in, so equal
 * calls give equal records.
 */
#include "tests/album/albumrecords.h"

#include "tests/support/files.h"

#include <cstring>

namespace kovanta::test {

void AddAlbumItem(CExchangeData& data) {
    CExchangeItem& album = data.AddItem(XPID_ALBUM);
    // One inch is 25400 micrometres: 8.5 x 25400 = 215900 and 11 x 25400 = 279400.
    album.GetProp(XPID_PAGESIZE).SetSize(215900, 279400);
    album.GetProp(XPID_PAPERTYPE).SetStr("Letter");
}

void AddPageItem(CExchangeData& data, int placeCount) {
    CExchangeItem& page = data.AddItem(XPID_PAGE);
    page.GetProp(XPID_AUID).SetTriple(7, -1, 0);
    page.GetProp(XPID_PLACECOUNT).SetInt(placeCount);
    page.GetProp(XPID_ORIENTATION).SetStr("Portrait");
    // The layout keeps the paper's proportions: 1000 x 11 / 8.5 is about 1294.
    page.GetProp(XPID_LAYOUTSIZE).SetSize(1000, 1294);
}

void AddImageItem(CExchangeData& data, int uniqueId, int index, const std::string& path,
                  const std::string& description) {
    CExchangeItem& cell = data.AddItem(XPID_IMAGE);
    cell.GetProp(XPID_TEXTHALIGN).SetInt(1);
    cell.GetProp(XPID_TEXTCOLOR).SetDWord(0);
    // Encloses the text and image rectangles below with a border of 10 on each side.
    cell.GetProp(XPID_PLACERECT).SetRect(40, 40, 960, 1110);
    cell.GetProp(XPID_TEXTRECT).SetRect(50, 1010, 950, 1100);
    cell.GetProp(XPID_IMAGERECT).SetRect(50, 50, 950, 1000);
    cell.GetProp(XPID_AUID).SetTriple(uniqueId, index, 0);
    cell.GetProp(XPID_STATE).SetUInt(0xC00);
    cell.GetProp(XPID_LINESCOUNTFIXED).SetInt(0);
    cell.GetProp(XPID_LINESCOUNT).SetInt(2);
    cell.GetProp(XPID_DESCRIPTION).SetStr(description);
    cell.GetProp(XPID_IMAGESIZING).SetInt(1);
    cell.GetProp(XPID_IMAGEROTATION).SetInt(0);
    cell.GetProp(XPID_FILEPATH).SetStr(path);
    LOGFONT font = {};
    font.lfHeight = -16;
    font.lfWeight = 700;
    std::strcpy(font.lfFaceName, "Arial");
    cell.GetProp(XPID_FONT1).SetFont(font);
}

std::string SeedBytes(const std::string& name) {
    return ReadFileBytes(std::string(KOVANTA_ALBUM_SEEDS) + "/" + name);
}

}  // namespace kovanta::test
