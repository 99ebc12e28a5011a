// CXProp: one typed value of the property tree (an element or a property of an album, layout or
// paper file, a clipboard record or an undo snapshot): a numeric id, a value type, the
// vocabulary name of the id, the value's text and the value itself. The active vocabulary gives
// every id its name and type; the album vocabulary is active except while a paper-size file is
// read (PropVocabularyScope switches for such a read and always switches back).
#pragma once

#include "platform/core/wintypes.h"

#include <exception>
#include <string>
#include <string_view>

namespace kovanta {
class PropTextWriter;
class PropTextReader;
class ByteReader;
class ByteWriter;
}  // namespace kovanta

// Value types.
enum XPropType : UINT {
    XP_NONE = 0,   // not set
    XP_UINT = 1,   // one unsigned 32-bit number
    XP_INT = 2,    // one signed 32-bit number
    XP_RECT = 3,   // left, top, right, bottom
    XP_STR = 4,    // the value text itself
    XP_SIZE = 5,   // cx, cy
    XP_FONT = 6,   // a LOGFONT
    XP_DWORD = 7,  // one unsigned 32-bit number (colours)
    XP_FSIZE = 8   // two floats: width, height
};

// Element and property ids of both vocabularies.
enum XPropId : UINT {
    XPID_ALBUM = 1,
    XPID_PAGE = 2,
    XPID_IMAGE = 3,
    XPID_FONT = 4,
    XPID_PAGESIZE = 5,
    XPID_LAYOUTSIZE = 6,
    XPID_ORIENTATION = 7,
    XPID_UID = 8,
    XPID_FILEPATH = 9,
    XPID_IMAGEROTATION = 10,
    XPID_IMAGESIZING = 11,
    XPID_DESCRIPTION = 12,
    XPID_LINESCOUNT = 13,
    XPID_LINESCOUNTFIXED = 14,
    XPID_STATE = 15,
    XPID_AUID = 16,
    XPID_PLACERECT = 32,
    XPID_IMAGERECT = 33,
    XPID_TEXTRECT = 34,
    XPID_TEXTHALIGN = 35,
    XPID_TEXTCOLOR = 36,
    XPID_FACENAME = 49,
    XPID_HEIGHT = 50,
    XPID_WEIGHT = 51,
    XPID_ITALIC = 52,
    XPID_UNDERLINE = 53,
    XPID_STRIKEOUT = 54,
    XPID_FONT1 = 64,
    XPID_PLACECOUNT = 65,
    XPID_LAYOUTID = 66,
    XPID_LAYOUT = 67,
    XPID_NAME = 68,
    XPID_SIZE = 69,        // layout size (SIZE)
    XPID_PAPERSIZE_WH = 70,  // paper size in inches (FSIZE)
    XPID_PAPERTYPE = 71,
    XPID_DEFAULT = 72,
    XPID_FORMAT = 80,
    XPID_OPID = 81,
    XPID_EOF = 82,
    XPID_COUNT = 83,
    XPID_PAPERSIZELIST = 84,
    XPID_PAPERSIZE = 85
};

// One row of a vocabulary; a table ends with a row of id 0.
struct XPropVocabularyRow {
    UINT id;
    UINT type;
    const char* name;
};

class CXProp {
public:
    // The error of a typed read: the property is not set, or holds another type. Thrown by value
    // and caught by reference; it keeps the property's id (not a pointer: the error usually
    // outlives the property it was thrown from).
    class CXPropErr : public std::exception {
    public:
        CXPropErr(const std::string& message, const CXProp* prop);
        CXPropErr(UINT stringId, const CXProp* prop);

        const std::string& GetMessage() const { return message_; }
        UINT GetStringId() const { return stringId_; }
        // The id of the property concerned; 0 when none was given.
        UINT GetPropId() const { return propId_; }
        const char* what() const noexcept override { return message_.c_str(); }

    private:
        UINT propId_ = 0;
        std::string message_;
        UINT stringId_ = 0;
    };

    static constexpr int kValueAreaSize = 60;

    CXProp() = default;
    explicit CXProp(UINT id);
    CXProp(const CXProp&) = default;
    CXProp& operator=(const CXProp&) = default;
    virtual ~CXProp() = default;

    // Id 0, type NONE, value area zeroed; name and value text stay.
    void Reset();
    // Takes id, type and name from the first matching row of the active vocabulary: by name
    // (compared without regard to ASCII case; the id is cleared first) or by id (the name is
    // cleared first). No match leaves type NONE.
    void Lookup(BOOL byName);

    // The group elements: Album, Page, Image, Layout, PaperSizeStandardList, PaperSize.
    virtual BOOL IsGroup() const;
    static bool IsGroupId(UINT id);

    BOOL IsSet() const { return type_ != XP_NONE; }
    BOOL IsNotSet() const { return type_ == XP_NONE; }
    UINT GetId() const { return id_; }
    void SetId(UINT id) { id_ = id; }
    UINT GetType() const { return type_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    const std::string& GetValueText() const { return text_; }
    void SetValueText(std::string_view text) { text_ = text; }

    // parse TRUE: value text -> value; FALSE: value -> value text; by the type's rule.
    void ConvertValue(BOOL parse);

    // Throws CXPropErr 62008 when not set, 62009 when of another type.
    void CheckType(UINT expected) const;

    UINT GetUInt() const;
    void SetUInt(UINT value);
    INT GetInt() const;
    void SetInt(INT value);
    RECT GetRect() const;
    void SetRect(const RECT& rect);
    void SetRect(LONG left, LONG top, LONG right, LONG bottom);
    const std::string& GetStr() const;
    void SetStr(std::string_view text);
    SIZE GetSize() const;
    void SetSize(LONG cx, LONG cy);
    void SetSize(const SIZE& size) { SetSize(size.cx, size.cy); }
    LOGFONT GetFont() const;
    void SetFont(const LOGFONT& font);
    DWORD GetDWord() const;
    void SetDWord(DWORD value);
    // Width and height.
    void GetFSize(float& width, float& height) const;
    // AUID-style triple kept in a RECT: left a, top c, right b, bottom 0.
    void GetTriple(INT& a, INT& b, INT& c) const;
    void SetTriple(INT a, INT b, INT c);
    // No type check: TRUE when the first value word differs from `v`.
    BOOL GetFlag(DWORD v) const;

    // The text form (one line per element or property; group nesting from the writer's stack).
    void WriteText(kovanta::PropTextWriter& writer) const;
    // Writes `tag` as one line at `depth` units of indentation.
    static void FormatLine(kovanta::PropTextWriter& writer, int depth, std::string_view tag);
    static void CloseAllGroups(kovanta::PropTextWriter& writer);
    // Reads the next known element or property; FALSE at the end of the data.
    BOOL ReadText(kovanta::PropTextReader& reader);

    // The binary record form: marker, 16-bit id, value by the vocabulary's type, two zero bytes.
    void WriteBinary(kovanta::ByteWriter& out) const;
    // Finds the next record marker and reads one record; FALSE when the data ends first.
    BOOL ReadBinary(kovanta::ByteReader& in);

    // Debug text "(%d) [%s] {%s} ID:%d /%s/".
    std::string Dump() const;
    static const char* TypeName(UINT type);

private:
    DWORD Word(int index) const;
    void SetWord(int index, DWORD value);
    void ParseFontText();
    void FormatFontText();

    UINT id_ = 0;
    UINT type_ = XP_NONE;
    std::string text_;
    std::string name_;
    alignas(4) unsigned char value_[kValueAreaSize] = {};
};

// TRUE selects the album vocabulary, FALSE the paper vocabulary, for the whole process.
void SelectPropVocabulary(bool album);

namespace kovanta {

// The active vocabulary's rows, ended by a row of id 0.
const XPropVocabularyRow* ActivePropVocabulary();
const XPropVocabularyRow* AlbumPropVocabulary();
const XPropVocabularyRow* PaperPropVocabulary();

// Selects a vocabulary for the lifetime of the object and restores the one that was active
// before, also when the read in between throws.
class PropVocabularyScope {
public:
    explicit PropVocabularyScope(bool album);
    ~PropVocabularyScope();
    PropVocabularyScope(const PropVocabularyScope&) = delete;
    PropVocabularyScope& operator=(const PropVocabularyScope&) = delete;

private:
    const XPropVocabularyRow* previous_;
};

}  // namespace kovanta
