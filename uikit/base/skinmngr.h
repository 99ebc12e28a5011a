// The skin manager: every skinned face of the programs is cut from one bitmap, the skin atlas.
// The skin index in the program folder names the atlas file and lists the named rectangles
// (elements) inside it; the manager reads both once at start-up and draws elements by name.
// Controls know element names only. Each program has its own index over the one atlas:
// "skin.dat" for Kovanta, "skin-pictavo.dat" for Pictavo, where an element the two programs
// share by name may be drawn for Pictavo's frame (its tool bar stands on the frame's blue).
//
// "skin.dat" (little-endian, no magic): the atlas file name in 100 bytes, ended by a zero byte;
// the record count (u32); then the records. A record (SKIN_DATA, 116 bytes): the element name in
// 100 bytes, ended by a zero byte; x, y (y counted from the top row of the picture), cx, cy as
// signed 32-bit numbers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cstring.h"
#include "uikit/base/dib.h"
#include "uikit/base/programkind.h"

struct SKIN_DATA {
    char name[100];
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};
static_assert(sizeof(SKIN_DATA) == 116);

namespace kovanta {

constexpr std::size_t kSkinNameSize = 100;
constexpr std::size_t kSkinIndexHeaderSize = kSkinNameSize + 4;
constexpr char kSkinIndexName[] = "skin.dat";
constexpr char kPictavoSkinIndexName[] = "skin-pictavo.dat";

// The index file of the program that runs.
const char* SkinIndexName(ProgramKind kind);

// The content of a skin index.
struct SkinIndex {
    std::string atlasName;
    std::vector<SKIN_DATA> elements;
};

// Reads an index from its bytes. The records read before a fault are kept in `out` even when
// the whole fails: a name field without a zero byte, a record cut short or fewer records than
// the count, an element with a negative position or size or one whose right or bottom edge
// does not fit in 32 bits. Bytes after the last record are not read.
bool ParseSkinIndex(std::string_view bytes, SkinIndex& out);
// The bytes of an index (names longer than 99 bytes are the caller's error and are cut).
std::string WriteSkinIndex(const SkinIndex& index);

}  // namespace kovanta

class CSkinMngr {
public:
    CSkinMngr() = default;
    virtual ~CSkinMngr();
    CSkinMngr(const CSkinMngr&) = delete;
    CSkinMngr& operator=(const CSkinMngr&) = delete;

    // Reads the running program's index and its atlas from the program folder; TRUE when both
    // were read.
    BOOL Load();
    // The same from another folder.
    BOOL LoadFrom(const CString& folder);
    // Frees every element; the atlas stays until the manager goes.
    void Release();
    // Appends the records of the index at the index path; FALSE when anything failed (the
    // records read before the fault stay).
    BOOL ReadIndex();

    // The list position of the first element whose name matches without regard to ASCII case,
    // -1 when there is none.
    int FindElement(const CString& name) const;
    // Copies the element (cx, cy: 0 = the element's own size; srcX, srcY: an offset into the
    // atlas from the element's corner) to (x, y) one to one; the part outside the atlas is left
    // out.
    void DrawElement(CDC* pDC, const CString& name, int x, int y, int cx = 0, int cy = 0,
                     int srcX = 0, int srcY = 0);
    BOOL GetElementRect(const CString& name, RECT* out) const;
    BOOL GetElementRect(int index, RECT* out) const;
    int GetElementWidth(const CString& name) const;
    int GetElementHeight(const CString& name) const;

    int GetElementCount() const { return int(m_elements.size()); }
    const CDib& GetAtlas() const { return m_atlas; }
    const CString& GetAtlasName() const { return m_atlasName; }

private:
    CDib m_atlas;
    CString m_atlasPath;
    CString m_indexPath;
    std::vector<std::unique_ptr<SKIN_DATA>> m_elements;
    CString m_atlasName;
};

extern CSkinMngr g_skinMngr;
