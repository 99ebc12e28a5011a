/*
 * Converts typed album and paper properties between raw value bytes, a readable text, a tagged
 * text form and a binary record form. Setters store the value and refresh the text through
 * ConvertValue; the tagged reader goes the other way and parses the text into the value. An id or
 * a tag gets its name and type from the active vocabulary, a process-wide pointer, so the right
 * table must be selected before a property is constructed or read. Getters check the type and
 * throw CXPropErr on a mismatch.
 */
#include "album/xprop.h"

#include "album/albumstrings.h"
#include "album/proptext.h"
#include "album/textform.h"
#include "platform/core/bytes.h"
#include "platform/core/strformat.h"
#include "platform/core/textescape.h"
#include "platform/core/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The album vocabulary; the order is the order in which the text form writes properties.
const XPropVocabularyRow kAlbumVocabulary[] = {
    {XPID_ALBUM, XP_STR, "Album"},
    {XPID_IMAGE, XP_STR, "Image"},
    {XPID_PAGE, XP_STR, "Page"},
    {XPID_FONT, XP_STR, "Font"},
    {XPID_FONT1, XP_FONT, "Font1"},
    {XPID_LAYOUT, XP_STR, "Layout"},
    {XPID_FORMAT, XP_STR, "Format"},
    {XPID_OPID, XP_INT, "OPID"},
    {XPID_EOF, XP_INT, "EOF"},
    {XPID_COUNT, XP_INT, "$$Count"},
    {XPID_PAPERSIZELIST, XP_STR, "PaperSizeStandardList"},
    {XPID_PAPERSIZE, XP_STR, "PaperSize"},
    {XPID_PAPERTYPE, XP_STR, "PaperType"},
    {XPID_DEFAULT, XP_STR, "DefaultFlag"},
    {XPID_PAGESIZE, XP_SIZE, "PageSize"},
    {XPID_SIZE, XP_SIZE, "Size"},
    {XPID_LAYOUTSIZE, XP_SIZE, "LayoutSize"},
    {XPID_ORIENTATION, XP_STR, "Orientation"},
    {XPID_PLACECOUNT, XP_INT, "PlaceCount"},
    {XPID_LAYOUTID, XP_UINT, "LayoutID"},
    {XPID_NAME, XP_STR, "Name"},
    {XPID_PAPERSIZE_WH, XP_FSIZE, "Size"},
    {XPID_FILEPATH, XP_STR, "FilePath"},
    {XPID_IMAGEROTATION, XP_INT, "ImageRotation"},
    {XPID_IMAGESIZING, XP_INT, "ImageSizing"},
    {XPID_DESCRIPTION, XP_STR, "Description"},
    {XPID_LINESCOUNT, XP_INT, "LinesCount"},
    {XPID_LINESCOUNTFIXED, XP_INT, "LinesCountFixed"},
    {XPID_UID, XP_UINT, "UID"},
    {XPID_STATE, XP_UINT, "State"},
    {XPID_AUID, XP_RECT, "AUID"},
    {XPID_IMAGERECT, XP_RECT, "ImageRect"},
    {XPID_TEXTRECT, XP_RECT, "TextRect"},
    {XPID_PLACERECT, XP_RECT, "PlaceRect"},
    {XPID_TEXTCOLOR, XP_DWORD, "TextColor"},
    {XPID_TEXTHALIGN, XP_INT, "TextHAlign"},
    {XPID_FACENAME, XP_STR, "FaceName"},
    {XPID_HEIGHT, XP_UINT, "Height"},
    {XPID_WEIGHT, XP_UINT, "Weight"},
    {XPID_ITALIC, XP_UINT, "Italic"},
    {XPID_UNDERLINE, XP_UINT, "Underline"},
    {XPID_STRIKEOUT, XP_UINT, "StrikeOUT"},
    {0, XP_NONE, nullptr},
};

// Here "Size" means the pair of floats XPID_PAPERSIZE_WH. The album table has that name twice, and
// a lookup by name stops at its first row, the integer XPID_SIZE; text with paper sizes therefore
// has to be read with this table. XPID_DEFAULT also has a different name in each. The row with id
// 0 ends the table and must stay last.
const XPropVocabularyRow kPaperVocabulary[] = {
    {XPID_PAPERSIZELIST, XP_STR, "PaperSizeStandardList"},
    {XPID_PAPERSIZE, XP_STR, "PaperSize"},
    {XPID_PAPERTYPE, XP_STR, "PaperType"},
    {XPID_NAME, XP_STR, "Name"},
    {XPID_DEFAULT, XP_STR, "Default"},
    {XPID_PAPERSIZE_WH, XP_FSIZE, "Size"},
    {0, XP_NONE, nullptr},
};

// Process-wide, like the system's; switched only through SelectPropVocabulary.
const XPropVocabularyRow* g_vocabulary = kAlbumVocabulary;

bool IsBlank(char c) { return kovanta::kTextFormSpace.find(c) != std::string_view::npos; }

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

// One integer as the C library's "%d" / "%u" reads it: blanks, an optional sign, digits. The
// magnitude saturates; `pos` moves past the number. False when there is no number.
bool ScanInteger(std::string_view text, std::size_t& pos, bool& negative, std::uint64_t& mag) {
    std::size_t p = pos;
    SkipBlanks(text, p);
    negative = false;
    // The sign is consumed only in the local position: for a lone "-" no digit follows, the
    // function fails and `pos` stays where it was.
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) negative = text[p++] == '-';
    std::size_t digits = p;
    mag = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        // The cap lies far above the 32-bit range, so callers still see that a number is too
        // large, and far enough below the 64-bit limit that the next multiplication by 10 cannot
        // overflow.
        mag = std::min<std::uint64_t>(mag * 10 + std::uint64_t(text[p] - '0'), 1ull << 40);
        ++p;
    }
    if (p == digits) return false;
    pos = p;
    return true;
}

// Values out of range stick to the nearest limit: "3000000000" becomes 2147483647 and
// "-3000000000" becomes -2147483648.
bool ScanInt(std::string_view text, std::size_t& pos, std::int32_t& out) {
    bool negative;
    std::uint64_t mag;
    if (!ScanInteger(text, pos, negative, mag)) return false;
    std::int64_t v = negative ? -std::int64_t(mag) : std::int64_t(mag);
    out = std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    return true;
}

// A negative number wraps around as an unsigned one does: "-1" gives 4294967295. Without a sign,
// larger numbers stop at that same limit.
bool ScanUInt(std::string_view text, std::size_t& pos, std::uint32_t& out) {
    bool negative;
    std::uint64_t mag;
    if (!ScanInteger(text, pos, negative, mag)) return false;
    std::uint32_t v = std::uint32_t(std::min<std::uint64_t>(mag, UINT32_MAX));
    out = negative ? std::uint32_t(0u - v) : v;
    return true;
}

// One float as "%f" reads it, in the C locale; infinities and NaN are not numbers here (they
// would turn into undefined conversions wherever a size is used).
bool ScanFloat(std::string_view text, std::size_t& pos, float& out) {
    std::size_t p = pos;
    SkipBlanks(text, p);
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (p < text.size() && text[p] == '+') ++p;
    if (p < text.size() && (text[p] == 'i' || text[p] == 'I' || text[p] == 'n' || text[p] == 'N'))
        return false;
    double value = 0;
    auto result = std::from_chars(text.data() + p, text.data() + text.size(), value,
                                  std::chars_format::general);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range) return false;
    // The bound lies just under the largest float (about 3.4e38), so the narrowing below stays
    // finite. On failure neither `out` nor `pos` changes, and callers rely on that to keep their
    // default.
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value) ||
        std::fabs(value) > 3.0e38)
        return false;
    out = float(value);
    pos = std::size_t(result.ptr - text.data());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Vocabulary

void SelectPropVocabulary(bool album) { g_vocabulary = album ? kAlbumVocabulary : kPaperVocabulary; }

namespace kovanta {

const XPropVocabularyRow* ActivePropVocabulary() { return g_vocabulary; }
const XPropVocabularyRow* AlbumPropVocabulary() { return kAlbumVocabulary; }
const XPropVocabularyRow* PaperPropVocabulary() { return kPaperVocabulary; }

// Saves the pointer itself and puts it back on destruction, so scopes can be nested as long as
// they end in reverse order. The switch holds for the whole process, not just for the calling
// code.
PropVocabularyScope::PropVocabularyScope(bool album) : previous_(g_vocabulary) {
    SelectPropVocabulary(album);
}

PropVocabularyScope::~PropVocabularyScope() { g_vocabulary = previous_; }

}  // namespace kovanta

// ---------------------------------------------------------------------------------------------
// CXPropErr

namespace {

// The property's name; one that was never looked up is named after its id.
std::string NameForMessage(const CXProp& prop) {
    if (!prop.GetName().empty()) return prop.GetName();
    // The temporary looks the id up in the vocabulary active now; an id missing there leaves the
    // name empty, and the message then starts with "[]:".
    CXProp named(prop.GetId());
    return named.GetName();
}

}  // namespace

CXProp::CXPropErr::CXPropErr(const std::string& message, const CXProp* prop)
    : propId_(prop ? prop->GetId() : 0),
      message_(prop ? "[" + NameForMessage(*prop) + "]:" + message : message) {}

CXProp::CXPropErr::CXPropErr(UINT stringId, const CXProp* prop)
    : CXPropErr(kovanta::AlbumString(stringId), prop) {
    stringId_ = stringId;
}

// ---------------------------------------------------------------------------------------------
// CXProp

CXProp::CXProp(UINT id) {
    // Reset comes first because it zeroes the id that Lookup then searches for. An unknown id is
    // kept, with the type XP_NONE and no name.
    Reset();
    id_ = id;
    Lookup(FALSE);
}

// The name and the text are left alone, so a caller that reuses the property has to replace them
// itself, as ReadText and ReadBinary do.
void CXProp::Reset() {
    id_ = 0;
    type_ = XP_NONE;
    std::memset(value_, 0, sizeof value_);
}

// Finds the row by name, ignoring ASCII case, or by id, and takes over id, type and the table's
// own spelling of the name. The first matching row wins. After a failed search by name the id is 0
// and the name stays; after one by id the id stays and the name is empty. XP_NONE marks both
// failures.
void CXProp::Lookup(BOOL byName) {
    type_ = XP_NONE;
    if (byName) {
        id_ = 0;
    } else {
        name_.clear();
    }
    for (const XPropVocabularyRow* row = g_vocabulary; row->id != 0; ++row) {
        bool match = byName ? kovanta::AsciiEqualNoCase(row->name, name_) : row->id == id_;
        if (match) {
            id_ = row->id;
            type_ = row->type;
            name_ = row->name;
            return;
        }
    }
}

// These ids open a nesting level in the text form; WriteText writes other named properties as one
// line with their value.
bool CXProp::IsGroupId(UINT id) {
    switch (id) {
        case XPID_ALBUM:
        case XPID_PAGE:
        case XPID_IMAGE:
        case XPID_LAYOUT:
        case XPID_PAPERSIZELIST:
        case XPID_PAPERSIZE:
            return true;
        default:
            return false;
    }
}

BOOL CXProp::IsGroup() const { return IsGroupId(id_); }

// Copied with memcpy because value_ is a plain byte buffer that also holds floats and a LOGFONT.
// The index is not checked: it counts 4-byte words and must stay inside the buffer.
DWORD CXProp::Word(int index) const {
    DWORD v;
    std::memcpy(&v, value_ + 4 * index, 4);
    return v;
}

void CXProp::SetWord(int index, DWORD value) { std::memcpy(value_ + 4 * index, &value, 4); }

// FALSE turns the value into text, TRUE turns the text into the value. Strings live in the text
// alone, so XP_STR passes through unchanged both ways, as does XP_NONE. Parsing leaves the text as
// it was read, without bringing it into the standard format.
void CXProp::ConvertValue(BOOL parse) {
    if (!parse) {
        switch (type_) {
            case XP_UINT:
            case XP_DWORD:
                text_ = kovanta::StrFormat("%u", Word(0));
                break;
            case XP_INT:
                text_ = kovanta::StrFormat("%d", INT(Word(0)));
                break;
            case XP_RECT:
                text_ = kovanta::StrFormat("%d %d %d %d", INT(Word(0)), INT(Word(1)),
                                           INT(Word(2)), INT(Word(3)));
                break;
            case XP_SIZE:
                text_ = kovanta::StrFormat("%d %d", INT(Word(0)), INT(Word(1)));
                break;
            case XP_FONT:
                FormatFontText();
                break;
            case XP_FSIZE: {
                float values[2];
                std::memcpy(values, value_, sizeof values);
                // Three decimals are kept: 210 by 297 is written as "210.000 297.000", and finer
                // differences are lost in the text.
                text_ = kovanta::StrFormat("%2.3f %2.3f", double(values[0]), double(values[1]));
                break;
            }
            default:
                break;
        }
        return;
    }
    std::size_t pos = 0;
    switch (type_) {
        case XP_UINT:
        case XP_DWORD: {
            std::uint32_t v;
            // Without a readable number the old value stays, which is 0 after a Reset.
            if (ScanUInt(text_, pos, v)) SetWord(0, v);
            break;
        }
        case XP_INT: {
            std::int32_t v;
            if (ScanInt(text_, pos, v)) SetWord(0, DWORD(v));
            break;
        }
        case XP_RECT:
        case XP_SIZE: {
            int count = type_ == XP_RECT ? 4 : 2;
            // Zeroed first so that a short list leaves no old numbers behind: the rectangle text
            // "10 20 x" gives 10, 20, 0, 0.
            for (int i = 0; i < count; ++i) SetWord(i, 0);
            for (int i = 0; i < count; ++i) {
                std::int32_t v;
                if (!ScanInt(text_, pos, v)) break;
                SetWord(i, DWORD(v));
            }
            break;
        }
        case XP_FSIZE: {
            float values[2] = {0, 0};
            for (float& v : values) {
                if (!ScanFloat(text_, pos, v)) break;
            }
            std::memcpy(value_, values, sizeof values);
            break;
        }
        case XP_FONT:
            ParseFontText();
            break;
        default:
            break;
    }
}

// Writes, for example, "Arial" -12 400 {0 0 0}, with the face in quotes and the three style flags
// in braces. The length of the face is bounded because a name may fill the whole field without a
// terminating zero.
void CXProp::FormatFontText() {
    LOGFONT font;
    std::memcpy(&font, value_, sizeof font);
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    text_ = kovanta::StrFormat("\"%s\" %d %d {%d %d %d}", face.c_str(), int(font.lfHeight),
                               int(font.lfWeight), int(font.lfItalic), int(font.lfUnderline),
                               int(font.lfStrikeOut));
}

// Reads what FormatFontText writes, splitting at the last quote so that digits in a face name are
// not taken for the height. In "Arial 2" -12 700 {1 0 0} the face is Arial 2; quotes and braces in
// the rest become blanks, and the five numbers are -12, 700, 1, 0, 0. Without a quote the face is
// empty and the whole text is searched for numbers.
void CXProp::ParseFontText() {
    LOGFONT font;
    std::memcpy(&font, value_, sizeof font);
    std::size_t lastQuote = text_.rfind('"');
    std::string face;
    std::string rest;
    if (lastQuote == std::string::npos) {
        rest = text_;
    } else {
        for (std::size_t i = 0; i < lastQuote; ++i) {
            if (text_[i] != '"') face += text_[i];
        }
        rest = text_.substr(lastQuote);
    }
    // The face field holds 31 bytes and its terminating zero; no character is split.
    std::string_view cut = kovanta::Utf8CutBytes(face, LF_FACESIZE - 1);
    // Clearing the whole field supplies the terminating zero and removes the tail of a longer
    // previous name.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, cut.data(), cut.size());
    for (char& c : rest) {
        if (c == '"' || c == '{' || c == '}') c = ' ';
    }
    // The defaults are the present values, so numbers missing at the end of the text leave their
    // fields as they were.
    std::int32_t numbers[5] = {font.lfHeight, font.lfWeight, font.lfItalic, font.lfUnderline,
                               font.lfStrikeOut};
    std::size_t pos = 0;
    for (std::int32_t& n : numbers) {
        if (!ScanInt(rest, pos, n)) break;
    }
    font.lfHeight = numbers[0];
    font.lfWeight = numbers[1];
    font.lfItalic = BYTE(numbers[2]);
    font.lfUnderline = BYTE(numbers[3]);
    font.lfStrikeOut = BYTE(numbers[4]);
    // The text has no place for a character set, so a parsed font gets this one whatever was there
    // before. Other fields missing from the text, such as the width, keep the bytes already in
    // value_.
    font.lfCharSet = 1;  // DEFAULT_CHARSET
    std::memcpy(value_, &font, sizeof font);
}

// The match is exact: an XP_DWORD is refused by GetUInt although both are one 32-bit word. A type
// that came from the vocabulary counts as set, so a new property with the id XPID_HEIGHT answers
// GetUInt with 0 instead of throwing.
void CXProp::CheckType(UINT expected) const {
    if (type_ == XP_NONE) throw CXPropErr(IDS_PROPERTY_NOT_SET, this);
    if (type_ != expected) throw CXPropErr(IDS_INVALID_TYPE_CAST, this);
}

UINT CXProp::GetUInt() const {
    CheckType(XP_UINT);
    return Word(0);
}

// Like the other setters, this replaces the type found in the vocabulary. WriteBinary writes by
// the property's own type but ReadBinary reads by the table's, so a property meant for the binary
// form needs the setter that matches its row.
void CXProp::SetUInt(UINT value) {
    type_ = XP_UINT;
    SetWord(0, value);
    ConvertValue(FALSE);
}

INT CXProp::GetInt() const {
    CheckType(XP_INT);
    return INT(Word(0));
}

void CXProp::SetInt(INT value) {
    type_ = XP_INT;
    SetWord(0, DWORD(value));
    ConvertValue(FALSE);
}

RECT CXProp::GetRect() const {
    CheckType(XP_RECT);
    return RECT{LONG(Word(0)), LONG(Word(1)), LONG(Word(2)), LONG(Word(3))};
}

void CXProp::SetRect(const RECT& rect) { SetRect(rect.left, rect.top, rect.right, rect.bottom); }

void CXProp::SetRect(LONG left, LONG top, LONG right, LONG bottom) {
    type_ = XP_RECT;
    SetWord(0, DWORD(left));
    SetWord(1, DWORD(top));
    SetWord(2, DWORD(right));
    SetWord(3, DWORD(bottom));
    ConvertValue(FALSE);
}

// The reference points into the property and shows later changes to it; copy the text if it has to
// outlast them.
const std::string& CXProp::GetStr() const {
    CheckType(XP_STR);
    return text_;
}

// The raw value bytes are not touched; for this type they are not used.
void CXProp::SetStr(std::string_view text) {
    type_ = XP_STR;
    text_ = text;
}

SIZE CXProp::GetSize() const {
    CheckType(XP_SIZE);
    return SIZE{LONG(Word(0)), LONG(Word(1))};
}

void CXProp::SetSize(LONG cx, LONG cy) {
    type_ = XP_SIZE;
    SetWord(0, DWORD(cx));
    SetWord(1, DWORD(cy));
    ConvertValue(FALSE);
}

LOGFONT CXProp::GetFont() const {
    CheckType(XP_FONT);
    LOGFONT font;
    std::memcpy(&font, value_, sizeof font);
    return font;
}

void CXProp::SetFont(const LOGFONT& font) {
    type_ = XP_FONT;
    std::memcpy(value_, &font, sizeof font);
    ConvertValue(FALSE);
}

DWORD CXProp::GetDWord() const {
    CheckType(XP_DWORD);
    return Word(0);
}

void CXProp::SetDWord(DWORD value) {
    type_ = XP_DWORD;
    SetWord(0, value);
    ConvertValue(FALSE);
}

void CXProp::GetFSize(float& width, float& height) const {
    CheckType(XP_FSIZE);
    float values[2];
    std::memcpy(values, value_, sizeof values);
    width = values[0];
    height = values[1];
}

// The second number sits in `right` and the third in `top`, the order in which SetTriple stores
// them: SetTriple(1, 2, 3) makes the rectangle text "1 3 2 0". Both have to change together.
void CXProp::GetTriple(INT& a, INT& b, INT& c) const {
    RECT r = GetRect();
    a = r.left;
    b = r.right;
    c = r.top;
}

void CXProp::SetTriple(INT a, INT b, INT c) { SetRect(a, c, b, 0); }

// TRUE when the first word differs from `v`. The type is not checked, so a property that was never
// set compares as 0 instead of throwing.
BOOL CXProp::GetFlag(DWORD v) const { return Word(0) != v; }

// ---------------------------------------------------------------------------------------------
// Text form

void CXProp::FormatLine(kovanta::PropTextWriter& writer, int depth, std::string_view tag) {
    writer.AppendLine(depth, tag);
}

// WriteText leaves its groups open for whatever follows, so this has to run after the last
// property. Closing goes from the innermost group outwards, with the position in the list as the
// indentation.
void CXProp::CloseAllGroups(kovanta::PropTextWriter& writer) {
    auto& groups = writer.Groups();
    for (int i = int(groups.size()) - 1; i >= 0; --i) {
        FormatLine(writer, i, "</" + groups[std::size_t(i)].name + ">");
    }
    groups.clear();
}

void CXProp::WriteText(kovanta::PropTextWriter& writer) const {
    if (name_.empty()) return;  // nothing a reader could find again
    auto& groups = writer.Groups();
    if (IsGroup()) {
        const std::string open = "<" + name_ + ">";
        int match = -1;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].id == id_) match = int(i);
        }
        // A group that is not open yet nests inside the innermost open one, so the order of
        // writing decides the nesting, not the kind of group.
        if (match < 0 && groups.size() < kovanta::PropTextWriter::kMaxOpenGroups) {
            int depth = int(groups.size());
            groups.push_back({id_, name_});
            FormatLine(writer, depth, open);
            return;
        }
        int stop = match < 0 ? 0 : match;
        // Writing a group that is already open starts a sibling of it. With Album, Page and Image
        // open, another Page closes Image at depth 2 and Page at depth 1, then opens the new Page
        // at depth 1 inside the same Album.
        for (int i = int(groups.size()) - 1; i >= stop; --i) {
            FormatLine(writer, i, "</" + groups[std::size_t(i)].name + ">");
        }
        groups.resize(std::size_t(stop));
        if (match >= 0) groups.push_back({id_, name_});
        FormatLine(writer, stop, open);
        return;
    }
    // A value line is indented at least one level, even when no group is open.
    int depth = std::max(1, int(groups.size()));
    if (text_.empty()) {
        FormatLine(writer, depth, "<" + name_ + "/>");
    } else {
        FormatLine(writer, depth,
                   "<" + name_ + ">" + kovanta::EscapeText(text_) + "</" + name_ + ">");
    }
}

// Pairs whose tag is not in the active vocabulary are skipped without an error. The text has to be
// in place before ConvertValue, which parses it. FALSE means the reader has no further pair.
BOOL CXProp::ReadText(kovanta::PropTextReader& reader) {
    std::string tag, value;
    while (reader.NextPair(tag, value)) {
        Reset();
        name_ = tag;
        Lookup(TRUE);
        if (type_ == XP_NONE) continue;
        text_ = std::move(value);
        ConvertValue(TRUE);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Binary record form

void CXProp::WriteBinary(kovanta::ByteWriter& out) const {
    // A record is the mark FFFF, the 16-bit id, the value and a 16-bit zero; a size takes 2 + 2 +
    // 8 + 2 = 14 bytes. The zero also ends a text, since no length is written. Fonts are stored as
    // their text, not as raw LOGFONT bytes.
    out.WriteU16(0xFFFF);
    out.WriteU16(WORD(id_));
    switch (type_) {
        case XP_UINT:
        case XP_INT:
        case XP_DWORD:
            out.WriteU32(Word(0));
            break;
        case XP_RECT:
            for (int i = 0; i < 4; ++i) out.WriteU32(Word(i));
            break;
        case XP_SIZE:
            for (int i = 0; i < 2; ++i) out.WriteU32(Word(i));
            break;
        case XP_STR:
        case XP_FONT:
            // The reader ends the text at its first zero byte, so nothing after one is written.
            out.WriteBytes(text_.data(), strnlen(text_.c_str(), text_.size()));
            break;
        default:
            break;
    }
    out.WriteU16(0);
}

BOOL CXProp::ReadBinary(kovanta::ByteReader& in) {
    // Whatever stands before the next two consecutive FF bytes is passed over. This takes in the
    // closing zeros of the previous record: 00 00 FF FF counts 0, 0, 1, 2. It also steps over the
    // value of a record whose type was unknown.
    int marks = 0;
    while (marks < 2) {
        std::uint8_t b;
        if (!in.ReadU8(b)) return FALSE;
        marks = b == 0xFF ? marks + 1 : 0;
    }
    std::uint16_t id;
    if (!in.ReadU16(id)) return FALSE;
    Reset();
    // Needed because Reset keeps the old text, which a type without a value would otherwise still
    // show.
    text_.clear();
    id_ = id;
    Lookup(FALSE);
    if (id_ == XPID_EOF) return TRUE;  // the caller stops here; the value is never needed
    int words = 0;
    switch (type_) {
        case XP_UINT:
        case XP_INT:
        case XP_DWORD:
            words = 1;
            break;
        case XP_RECT:
            words = 4;
            break;
        case XP_SIZE:
            words = 2;
            break;
        case XP_STR:
        case XP_FONT: {
            const std::uint8_t* start = in.Current();
            // The search is limited to the bytes left in the input; a text without its zero makes
            // the read fail. One zero byte is consumed with the text, and the second is skipped by
            // the next search for a mark.
            const void* zero = std::memchr(start, 0, in.Remaining());
            if (!zero) return FALSE;
            std::size_t length = std::size_t(static_cast<const std::uint8_t*>(zero) - start);
            text_.assign(reinterpret_cast<const char*>(start), length);
            in.Skip(length + 1);
            if (type_ == XP_FONT) ConvertValue(TRUE);
            return TRUE;
        }
        default:
            break;  // FSIZE and NONE carry no value
    }
    // An id that is not in the vocabulary reads no words and still returns TRUE with the type
    // XP_NONE, unlike ReadText, which moves on to the next known one. If the input ends inside a
    // value, the result is FALSE and the property is only partly filled.
    for (int i = 0; i < words; ++i) {
        std::uint32_t v;
        if (!in.ReadU32(v)) return FALSE;
        SetWord(i, v);
    }
    // The words are in place, so the text is rebuilt from them. For XP_FSIZE they are still zero
    // from Reset and the text becomes "0.000 0.000".
    ConvertValue(FALSE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

const char* CXProp::TypeName(UINT type) {
    // Indexed by the type's number, so the order has to follow the XP_ constants. A number past
    // the end gives "?".
    static const char* const kNames[] = {"NONE", "UINT", "INT",   "RECT", "STR",
                                         "SIZE", "FONT", "DWORD", "FSIZE"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "?";
}

// Shows the text, not the raw bytes, so for a number it prints what the last conversion or read
// left there.
std::string CXProp::Dump() const {
    return kovanta::StrFormat("(%d) [%s] {%s} ID:%d /%s/", int(id_), name_.c_str(),
                              text_.empty() ? "(NULL)" : text_.c_str(), int(id_),
                              TypeName(type_));
}
