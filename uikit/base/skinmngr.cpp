/*
 * Reads and writes the binary skin index and draws named rectangles of the atlas bitmap. LoadFrom
 * must read the index before the atlas, because the index holds the atlas file name. Drawing and
 * measuring by name go through FindElement and rely on the check made while parsing, which
 * guarantees that an element's right and bottom edges fit in an int. An unknown name is quiet: it
 * draws nothing and measures 0.
 */
#include "uikit/base/skinmngr.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "uikit/base/programsettings.h"

CSkinMngr g_skinMngr;

namespace kovanta {
namespace {

// Larger index or atlas files are refused before they are read.
constexpr std::size_t kMaxSkinFile = std::size_t(64) << 20;

// A name field: the bytes up to its zero byte; false when it has none.
bool ReadName(ByteReader& in, char (&field)[kSkinNameSize]) {
    if (!in.ReadBytes(field, kSkinNameSize)) return false;
    // The zero byte is required because the field is used as a C string afterwards. All 100 bytes
    // are consumed however short the name is, which keeps the next field in place.
    return std::memchr(field, 0, kSkinNameSize) != nullptr;
}

bool FitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The sums are made in 64 bits so that the test itself cannot overflow: x = 2147483647 with cx = 1
// gives 2147483648 and is refused.
bool ValidElement(const SKIN_DATA& e) {
    return e.x >= 0 && e.y >= 0 && e.cx >= 0 && e.cy >= 0 && FitsInt(std::int64_t(e.x) + e.cx) &&
           FitsInt(std::int64_t(e.y) + e.cy);
}

}  // namespace

// Appends to out.elements without clearing it, so pass a fresh SkinIndex to get just this file's
// records.
bool ParseSkinIndex(std::string_view bytes, SkinIndex& out) {
    ByteReader in(bytes);
    char name[kSkinNameSize];
    std::uint32_t count;
    if (!ReadName(in, name) || !in.ReadU32(count)) return false;
    out.atlasName = name;
    // The count reserves no memory in advance; one that is too large simply ends at the first
    // record that cannot be read.
    for (std::uint32_t i = 0; i < count; ++i) {
        SKIN_DATA e;
        if (!ReadName(in, e.name) || !in.ReadI32(e.x) || !in.ReadI32(e.y) || !in.ReadI32(e.cx) ||
            !in.ReadI32(e.cy) || !ValidElement(e))
            return false;
        out.elements.push_back(e);
    }
    return true;
}

const char* SkinIndexName(ProgramKind kind) {
    return kind == ProgramKind::Pictavo ? kPictavoSkinIndexName : kSkinIndexName;
}

// The inverse of ParseSkinIndex. The size is 104 bytes plus 116 for each element, so two elements
// give 336 bytes.
std::string WriteSkinIndex(const SkinIndex& index) {
    ByteWriter out;
    auto writeName = [&](std::string_view name) {
        char field[kSkinNameSize] = {};
        // At most 99 bytes go into the zeroed field, so its last byte stays zero, as ReadName
        // demands.
        std::memcpy(field, name.data(), std::min(name.size(), kSkinNameSize - 1));
        out.WriteBytes(field, kSkinNameSize);
    };
    writeName(index.atlasName);
    out.WriteU32(std::uint32_t(index.elements.size()));
    for (const SKIN_DATA& e : index.elements) {
        writeName(std::string_view(e.name, strnlen(e.name, kSkinNameSize)));
        out.WriteI32(e.x);
        out.WriteI32(e.y);
        out.WriteI32(e.cx);
        out.WriteI32(e.cy);
    }
    return out.Take();
}

}  // namespace kovanta

CSkinMngr::~CSkinMngr() {
    Release();
}

BOOL CSkinMngr::Load() {
    CProgramSettings program;
    return LoadFrom(program.GetProgramFolder());
}

// ReadIndex appends, so call Release before loading again; otherwise the earlier elements stay
// and, coming first, win the lookup by name.
BOOL CSkinMngr::LoadFrom(const CString& folder) {
    m_indexPath =
        CString(kovanta::JoinPath(folder.StdString(), kovanta::SkinIndexName(GetProgramKind())));
    if (!ReadIndex()) return FALSE;
    m_atlasPath = CString(kovanta::JoinPath(folder.StdString(), m_atlasName.StdString()));
    std::string bytes;
    if (!kovanta::ReadWholeFile(m_atlasPath.StdString(), bytes, kovanta::kMaxSkinFile))
        return FALSE;
    return m_atlas.Read(bytes, FALSE) != 0;
}

void CSkinMngr::Release() {
    m_elements.clear();
}

BOOL CSkinMngr::ReadIndex() {
    std::string bytes;
    if (!kovanta::ReadWholeFile(m_indexPath.StdString(), bytes, kovanta::kMaxSkinFile))
        return FALSE;
    kovanta::SkinIndex index;
    const bool ok = kovanta::ParseSkinIndex(bytes, index);
    // A file shorter than the name field leaves the previous atlas name in place. From 100 bytes
    // on the name is replaced, by an empty one when the header did not parse.
    if (bytes.size() >= kovanta::kSkinNameSize) m_atlasName = CString(index.atlasName);
    for (const SKIN_DATA& e : index.elements) m_elements.push_back(std::make_unique<SKIN_DATA>(e));
    return ok;
}

int CSkinMngr::FindElement(const CString& name) const {
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (kovanta::AsciiEqualNoCase(m_elements[i]->name, name.StdString())) return int(i);
    return -1;
}

void CSkinMngr::DrawElement(CDC* pDC, const CString& name, int x, int y, int cx, int cy, int srcX,
                            int srcY) {
    const int i = FindElement(name);
    if (i < 0 || !pDC) return;
    const SKIN_DATA& e = *m_elements[std::size_t(i)];
    // A size given by the caller is not limited to the element, and an offset does not shrink the
    // default size, so either can reach into neighbouring parts of the atlas.
    const std::int64_t w = cx ? cx : e.cx, h = cy ? cy : e.cy;
    // The source rectangle, clipped to the atlas; the destination moves with its clipped edges.
    std::int64_t left = std::int64_t(e.x) + srcX, top = std::int64_t(e.y) + srcY;
    std::int64_t right = left + w, bottom = top + h;
    std::int64_t dx = x, dy = y;
    // For an element at x 10 with srcX -15 and cx 20, left is -5 and right 15. Drawn at x 100, the
    // destination moves to 105 and 15 columns are copied, ending at 120.
    if (left < 0) {
        dx -= left;
        left = 0;
    }
    if (top < 0) {
        dy -= top;
        top = 0;
    }
    right = std::min<std::int64_t>(right, m_atlas.GetWidth());
    bottom = std::min<std::int64_t>(bottom, m_atlas.GetHeight());
    // Ends the call when clipping leaves nothing, which covers negative sizes too, and when a
    // 64-bit result would not survive the casts to int below.
    if (right <= left || bottom <= top || !kovanta::FitsInt(dx) || !kovanta::FitsInt(dy) ||
        !kovanta::FitsInt(dx + (right - left)) || !kovanta::FitsInt(dy + (bottom - top)))
        return;
    const CRect src(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                    static_cast<int>(bottom));
    const CRect dst(static_cast<int>(dx), static_cast<int>(dy),
                    static_cast<int>(dx + (right - left)), static_cast<int>(dy + (bottom - top)));
    m_atlas.Draw(pDC, &dst, &src);
}

BOOL CSkinMngr::GetElementRect(const CString& name, RECT* out) const {
    return GetElementRect(FindElement(name), out);
}

BOOL CSkinMngr::GetElementRect(int index, RECT* out) const {
    // The sign is tested before the cast, because FindElement's -1 would turn into a huge unsigned
    // index.
    if (index < 0 || std::size_t(index) >= m_elements.size() || !out) return FALSE;
    const SKIN_DATA& e = *m_elements[std::size_t(index)];
    *out = RECT{e.x, e.y, e.x + e.cx, e.y + e.cy};
    return TRUE;
}

// The answer 0 stands both for an unknown name and for an element without width; use
// GetElementRect to tell them apart.
int CSkinMngr::GetElementWidth(const CString& name) const {
    RECT r;
    return GetElementRect(name, &r) ? r.right - r.left : 0;
}

int CSkinMngr::GetElementHeight(const CString& name) const {
    RECT r;
    return GetElementRect(name, &r) ? r.bottom - r.top : 0;
}
