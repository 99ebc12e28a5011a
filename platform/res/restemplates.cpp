/*
 * Turns menus, dialogs, accelerator tables, version data and toolbars into bytes and back, and
 * checks the bytes of strings, bitmaps, icons and cursors. Each Write function has a Read function
 * that takes the same fields in the same order, so a change to one side needs the same change to
 * the other. Reading goes through a Reader, which keeps the first error and lets a record pass
 * only if the data ends exactly where it does. CheckResource chooses the check for a resource
 * number, and QueryVersionText walks a version tree that has already been read.
 */
#include "platform/res/restemplates.h"

#include "platform/core/bytes.h"
#include "platform/core/strformat.h"
#include "platform/res/resdefs.h"

namespace kovanta {

namespace {

// Callers that only need a yes or no pass a null error, so the text is dropped then.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// ---- writing ----

void WriteText(ByteWriter& w, std::string_view text) {
    // The length counts bytes, not characters, and takes two bytes even for an empty text; the
    // minimum sizes in the readers count on that.
    w.WriteU16(std::uint16_t(text.size()));
    w.WriteBytes(text.data(), text.size());
}

// The tag is the numeric value of the kind, which must agree with the 0, 1 and 2 that Reader::Name
// expects. A value of neither kind is the tag alone.
void WriteNameOrId(ByteWriter& w, const NameOrId& value) {
    w.WriteU8(std::uint8_t(value.kind));
    if (value.kind == NameOrId::Kind::Id) w.WriteU16(value.id);
    if (value.kind == NameOrId::Kind::Text) WriteText(w, value.text);
}

// Keeps the bit pattern, so -1 is written as 65535 and Reader::I16 turns it back into -1.
void WriteI16(ByteWriter& w, std::int16_t v) { w.WriteU16(std::uint16_t(v)); }

// Writes depth first: the list of a popup, with its own count, follows directly after the text of
// the popup and before its next sibling.
void WriteMenuItems(ByteWriter& w, const std::vector<MenuItem>& items) {
    w.WriteU16(std::uint16_t(items.size()));
    for (const MenuItem& item : items) {
        w.WriteU8(item.popup ? 1 : 0);
        w.WriteU16(item.id);
        w.WriteU32(item.flags);
        w.WriteU32(item.state);
        w.WriteU32(item.helpId);
        WriteText(w, item.text);
        // The popup byte written above is what tells the reader that a nested list comes here; a
        // plain item has none, not even a zero count.
        if (item.popup) WriteMenuItems(w, item.items);
    }
}

// Each node is its kind, its key and then a body whose shape depends on the kind. A body starts
// with a two-byte count or length in all three cases.
void WriteVersionNodes(ByteWriter& w, const std::vector<VersionNode>& nodes) {
    w.WriteU16(std::uint16_t(nodes.size()));
    for (const VersionNode& node : nodes) {
        w.WriteU8(std::uint8_t(node.kind));
        WriteText(w, node.key);
        switch (node.kind) {
            case VersionNode::Kind::Block: WriteVersionNodes(w, node.children); break;
            case VersionNode::Kind::Text: WriteText(w, node.text); break;
            case VersionNode::Kind::Numbers:
                w.WriteU16(std::uint16_t(node.numbers.size()));
                for (std::uint16_t n : node.numbers) w.WriteU16(n);
                break;
        }
    }
}

// ---- reading ----

// A bounded reader that remembers the first failure as text.
class Reader {
public:
    // The reader looks at the caller's bytes without owning them, so they must outlive it.
    Reader(std::string_view bytes, std::string* error) : in_(bytes), error_(error) {}

    // Returns false so that a check can end in "return Fail(...)" or stand in an || chain. Later
    // failures leave the first text in place, since that one names the real cause.
    bool Fail(const char* what) {
        if (ok_) SetError(error_, StrFormat("%s at byte %zu", what, in_.Position()));
        ok_ = false;
        return false;
    }
    bool Ok() const { return ok_; }
    bool AtEnd() const { return in_.AtEnd(); }

    // After a failure each read returns false without moving on, so a chain of reads can be tested
    // once at its end. A value whose read failed must not be used.
    bool U8(std::uint8_t& v) { return ok_ && (in_.ReadU8(v) || Fail("truncated")); }
    bool U16(std::uint16_t& v) { return ok_ && (in_.ReadU16(v) || Fail("truncated")); }
    bool U32(std::uint32_t& v) { return ok_ && (in_.ReadU32(v) || Fail("truncated")); }
    bool I16(std::int16_t& v) {
        std::uint16_t u;
        if (!U16(u)) return false;
        v = std::int16_t(u);
        return true;
    }
    bool Bool(bool& v) {
        std::uint8_t b;
        if (!U8(b)) return false;
        // Only 0 and 1 are accepted; any other byte is refused instead of being taken as true.
        if (b > 1) return Fail("bad flag byte");
        v = b == 1;
        return true;
    }
    bool Text(std::string& out) {
        std::uint16_t length;
        if (!U16(length)) return false;
        // Must come before the view is made, because the view takes its length from the data.
        if (length > in_.Remaining()) return Fail("text runs past the end");
        std::string_view text(reinterpret_cast<const char*>(in_.Current()), length);
        // The output is assigned only after this check, so a refused text leaves it as it was.
        if (!IsValidUtf8(text)) return Fail("text is not UTF-8");
        out.assign(text);
        in_.Skip(length);
        return true;
    }
    bool Name(NameOrId& out) {
        std::uint8_t kind;
        if (!U8(kind)) return false;
        // Clears both the id and the text, so nothing from an earlier value survives beside the
        // new kind.
        out = {};
        switch (kind) {
            case 0: return true;
            case 1:
                out.kind = NameOrId::Kind::Id;
                if (!U16(out.id)) return false;
                // A lookup by number does not find id 0 either, so a reference to it could not be
                // resolved.
                return out.id != 0 || Fail("resource id 0");
            case 2: out.kind = NameOrId::Kind::Text; return Text(out.text);
            default: return Fail("bad name tag");
        }
    }
    // A count of entries each at least `minimum` bytes long: refused when the rest cannot hold
    // them, so no list is ever sized from an unchecked count.
    bool Count(std::uint16_t& count, std::size_t minimum) {
        if (!U16(count)) return false;
        // A count of 1000 menu items at 17 bytes needs 17000 bytes to remain. The minimum must be
        // the smallest size an entry can have, or valid data would be refused.
        if (std::size_t(count) * minimum > in_.Remaining()) return Fail("count exceeds the data");
        return true;
    }
    // Call this last: it turns leftover bytes into a failure, so a record followed by stray data
    // does not pass.
    bool Finish() {
        if (ok_ && !in_.AtEnd()) return Fail("bytes after the end");
        return ok_;
    }

private:
    ByteReader in_;
    std::string* error_;
    // Goes to false once and does not come back.
    bool ok_ = true;
};

// The options an item may carry in the plain MENU form; MF_SEPARATOR is tested apart because it
// excludes them.
constexpr std::uint32_t kMenuOptionBits =
    MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;

// Reads one list and calls itself for each popup, mirroring WriteMenuItems. The stricter rules
// apply only when the template is not extended.
bool ReadMenuItems(Reader& r, bool extended, int depth, std::vector<MenuItem>& items) {
    // The top list has depth 1. The limit keeps nested data from driving the recursion, and with
    // it the stack, without bound.
    if (depth > kMaxResourceNesting) return r.Fail("menu nested too deeply");
    std::uint16_t count;
    // The smallest item is 17 bytes: 1 for the popup flag, 2 for the id, 12 for flags, state and
    // help id, and 2 for the length of an empty text.
    if (!r.Count(count, 17)) return false;
    items.resize(count);
    for (MenuItem& item : items) {
        if (!r.Bool(item.popup) || !r.U16(item.id) || !r.U32(item.flags) || !r.U32(item.state) ||
            !r.U32(item.helpId) || !r.Text(item.text))
            return false;
        if (!extended) {
            // The MENU form carries option bits only; separators and popups carry no id.
            bool separator = item.flags & MF_SEPARATOR;
            // State and help id belong to the extended form, but they are present in the bytes of
            // both, so here they must be zero.
            if ((item.flags & ~(kMenuOptionBits | MF_SEPARATOR)) || item.state || item.helpId)
                return r.Fail("bad menu item flags");
            // A separator stands alone: no option bits beside it, no id, no text and no nested
            // list.
            if (separator && (item.flags != MF_SEPARATOR || item.popup || item.id ||
                              !item.text.empty()))
                return r.Fail("bad menu separator");
            if (item.popup && item.id) return r.Fail("menu popup with an id");
        } else if (!item.popup && item.helpId) {
            // In the extended form only a popup may carry a help id.
            return r.Fail("help id on a menu item");
        }
        if (item.popup && !ReadMenuItems(r, extended, depth + 1, item.items)) return false;
    }
    return true;
}

// Reads one level of the version tree, going down for each block under the same kind of depth
// limit as menus.
bool ReadVersionNodes(Reader& r, int depth, std::vector<VersionNode>& nodes) {
    if (depth > kMaxResourceNesting) return r.Fail("version blocks nested too deeply");
    std::uint16_t count;
    // Five bytes are the least a node takes: 1 for the kind, 2 for the key length and 2 for the
    // count or length that opens its body.
    if (!r.Count(count, 5)) return false;
    nodes.resize(count);
    for (VersionNode& node : nodes) {
        std::uint8_t kind;
        if (!r.U8(kind) || !r.Text(node.key)) return false;
        switch (kind) {
            case 0:
                node.kind = VersionNode::Kind::Block;
                if (!ReadVersionNodes(r, depth + 1, node.children)) return false;
                break;
            case 1:
                node.kind = VersionNode::Kind::Text;
                if (!r.Text(node.text)) return false;
                break;
            case 2: {
                node.kind = VersionNode::Kind::Numbers;
                std::uint16_t n;
                if (!r.Count(n, 2)) return false;
                // An empty block or an empty text is allowed, but a numeric value must hold at
                // least one number.
                if (n == 0) return r.Fail("version value without numbers");
                node.numbers.resize(n);
                for (std::uint16_t& v : node.numbers)
                    if (!r.U16(v)) return false;
                break;
            }
            // The raw byte is matched before any kind is stored, so a node cannot end up with a
            // value outside the enum.
            default: return r.Fail("bad version node kind");
        }
    }
    return true;
}

// Folds the ASCII letters only, by the distance of 32 between 'a' (97) and 'A' (65). Other bytes,
// including those of longer UTF-8 characters, must be identical.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Gives null for a number that is not one of the listed kinds, so a caller must test the result
// before printing it.
const char* ResourceTypeKeyword(std::uint16_t type) {
    switch (ResourceType(type)) {
        case ResourceType::Cursor: return "CURSOR";
        case ResourceType::Bitmap: return "BITMAP";
        case ResourceType::Icon: return "ICON";
        case ResourceType::Menu: return "MENU";
        case ResourceType::Dialog: return "DIALOG";
        case ResourceType::String: return "STRINGTABLE";
        case ResourceType::Accelerators: return "ACCELERATORS";
        case ResourceType::Version: return "VERSIONINFO";
        case ResourceType::Html: return "HTML";
        case ResourceType::Toolbar: return "TOOLBAR";
    }
    return nullptr;
}

std::string WriteMenu(const MenuTemplate& menu) {
    ByteWriter w;
    // Comes first because ReadMenu needs it to know which rules the items must meet.
    w.WriteU8(menu.extended ? 1 : 0);
    WriteMenuItems(w, menu.items);
    return w.Take();
}

std::string WriteDialog(const DialogTemplate& d) {
    ByteWriter w;
    w.WriteU8(d.extended ? 1 : 0);
    w.WriteU32(d.style);
    w.WriteU32(d.exStyle);
    w.WriteU32(d.helpId);
    for (std::int16_t v : {d.x, d.y, d.cx, d.cy}) WriteI16(w, v);
    WriteNameOrId(w, d.menu);
    WriteNameOrId(w, d.className);
    WriteText(w, d.caption);
    // The flag is written even without a font, since the reader otherwise could not tell a font
    // from the control count that follows.
    w.WriteU8(d.font ? 1 : 0);
    if (d.font) {
        // Weight, italic and charset are written in both forms; ReadDialog insists that they are
        // zero when the dialog is not extended.
        w.WriteU16(d.font->pointSize);
        w.WriteU16(d.font->weight);
        w.WriteU8(d.font->italic);
        w.WriteU8(d.font->charset);
        WriteText(w, d.font->face);
    }
    w.WriteU16(std::uint16_t(d.controls.size()));
    for (const DialogControl& c : d.controls) {
        w.WriteU32(c.helpId);
        w.WriteU32(c.exStyle);
        w.WriteU32(c.style);
        for (std::int16_t v : {c.x, c.y, c.cx, c.cy}) WriteI16(w, v);
        w.WriteU16(c.id);
        WriteText(w, c.className);
        WriteNameOrId(w, c.text);
    }
    return w.Take();
}

std::string WriteAccelerators(const AcceleratorTable& table) {
    ByteWriter w;
    w.WriteU16(std::uint16_t(table.size()));
    for (const Accelerator& a : table) {
        w.WriteU8(a.flags);
        w.WriteU16(a.key);
        w.WriteU16(a.command);
    }
    return w.Take();
}

std::string WriteVersionInfo(const VersionInfo& v) {
    ByteWriter w;
    // Nine numbers of fixed size with no count before them, 36 bytes in all; ReadVersionInfo must
    // list them in this same order.
    for (std::uint32_t x : {v.fileVersionMS, v.fileVersionLS, v.productVersionMS,
                            v.productVersionLS, v.fileFlagsMask, v.fileFlags, v.fileOS,
                            v.fileType, v.fileSubtype})
        w.WriteU32(x);
    WriteVersionNodes(w, v.nodes);
    return w.Take();
}

std::string WriteToolbar(const ToolbarTemplate& t) {
    ByteWriter w;
    w.WriteU16(t.width);
    w.WriteU16(t.height);
    w.WriteU16(std::uint16_t(t.commands.size()));
    for (std::uint16_t id : t.commands) w.WriteU16(id);
    return w.Take();
}

std::optional<MenuTemplate> ReadMenu(std::string_view bytes, std::string* error) {
    Reader r(bytes, error);
    MenuTemplate menu;
    // The tests run left to right and stop at the first failure, so the items are read after the
    // form is known and the end is checked last. A partly read menu is dropped.
    if (!r.Bool(menu.extended) || !ReadMenuItems(r, menu.extended, 1, menu.items) || !r.Finish())
        return std::nullopt;
    return menu;
}

// Reads in the order of WriteDialog and checks each part as soon as it is complete, so the error
// position lies close to the fault.
std::optional<DialogTemplate> ReadDialog(std::string_view bytes, std::string* error) {
    Reader r(bytes, error);
    DialogTemplate d;
    bool hasFont = false;
    if (!r.Bool(d.extended) || !r.U32(d.style) || !r.U32(d.exStyle) || !r.U32(d.helpId) ||
        !r.I16(d.x) || !r.I16(d.y) || !r.I16(d.cx) || !r.I16(d.cy) || !r.Name(d.menu) ||
        !r.Name(d.className) || !r.Text(d.caption) || !r.Bool(hasFont))
        return std::nullopt;
    if (!d.extended && d.helpId) {
        r.Fail("help id in a DIALOG");
        return std::nullopt;
    }
    // A caption and a font bring their styles with them.
    if ((!d.caption.empty() && (d.style & WS_CAPTION) != WS_CAPTION) ||
        (hasFont && !(d.style & DS_SETFONT))) {
        // WS_CAPTION consists of two bits, so a style with only one of them, such as WS_BORDER
        // alone, is refused as well. The reverse is allowed: a style may be set without a caption.
        r.Fail("caption or font without its style");
        return std::nullopt;
    }
    if (hasFont) {
        // Creates the font in the record and fills it in place; without the flag the optional
        // stays empty.
        DialogFont& f = d.font.emplace();
        if (!r.U16(f.pointSize) || !r.U16(f.weight) || !r.U8(f.italic) || !r.U8(f.charset) ||
            !r.Text(f.face))
            return std::nullopt;
        if (!d.extended && (f.weight || f.italic || f.charset)) {
            r.Fail("font weight in a DIALOG");
            return std::nullopt;
        }
        // Italic is kept as a byte and read with U8, so it misses the range check that Bool makes
        // and gets its own here.
        if (f.italic > 1) {
            r.Fail("bad italic flag");
            return std::nullopt;
        }
    }
    std::uint16_t count;
    // A control takes at least 25 bytes: 12 for help id and the two styles, 8 for its position and
    // size, 2 for the id, 2 for the length of the class name and 1 for the text tag.
    if (!r.Count(count, 25)) return std::nullopt;
    d.controls.resize(count);
    for (DialogControl& c : d.controls) {
        if (!r.U32(c.helpId) || !r.U32(c.exStyle) || !r.U32(c.style) || !r.I16(c.x) ||
            !r.I16(c.y) || !r.I16(c.cx) || !r.I16(c.cy) || !r.U16(c.id) || !r.Text(c.className) ||
            !r.Name(c.text))
            return std::nullopt;
        if (!d.extended && c.helpId) {
            r.Fail("help id in a DIALOG control");
            return std::nullopt;
        }
        // An empty text passes as long as it is tagged as text; only the tag for no value at all
        // is refused.
        if (c.className.empty() || c.text.kind == NameOrId::Kind::None) {
            r.Fail("control without class or text");
            return std::nullopt;
        }
    }
    if (!r.Finish()) return std::nullopt;
    return d;
}

std::optional<AcceleratorTable> ReadAccelerators(std::string_view bytes, std::string* error) {
    Reader r(bytes, error);
    std::uint16_t count;
    // Entries have a fixed size of 5 bytes: 1 for the flags, 2 for the key and 2 for the command.
    if (!r.Count(count, 5)) return std::nullopt;
    AcceleratorTable table(count);
    for (Accelerator& a : table) {
        if (!r.U8(a.flags) || !r.U16(a.key) || !r.U16(a.command)) return std::nullopt;
        // Key 0 names neither a character nor a virtual key, and unknown flag bits are refused,
        // not ignored.
        if (a.key == 0 || (a.flags & ~(FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT))) {
            r.Fail("bad accelerator flags");
            return std::nullopt;
        }
        // Shift and Control combine with virtual keys only; a character already says them.
        if (!(a.flags & FVIRTKEY) && (a.flags & (FSHIFT | FCONTROL))) {
            // FALT is still allowed on a character, as is FNOINVERT.
            r.Fail("Shift or Control on a character accelerator");
            return std::nullopt;
        }
    }
    if (!r.Finish()) return std::nullopt;
    return table;
}

std::optional<VersionInfo> ReadVersionInfo(std::string_view bytes, std::string* error) {
    Reader r(bytes, error);
    VersionInfo v;
    // Pointers to the fields, in the order WriteVersionInfo writes them, let one loop fill all
    // nine.
    for (std::uint32_t* x : {&v.fileVersionMS, &v.fileVersionLS, &v.productVersionMS,
                             &v.productVersionLS, &v.fileFlagsMask, &v.fileFlags, &v.fileOS,
                             &v.fileType, &v.fileSubtype})
        if (!r.U32(*x)) return std::nullopt;
    if (!ReadVersionNodes(r, 1, v.nodes) || !r.Finish()) return std::nullopt;
    return v;
}

std::optional<ToolbarTemplate> ReadToolbar(std::string_view bytes, std::string* error) {
    Reader r(bytes, error);
    ToolbarTemplate t;
    std::uint16_t count;
    // The command count is checked at 2 bytes each before the list is sized.
    if (!r.U16(t.width) || !r.U16(t.height) || !r.Count(count, 2)) return std::nullopt;
    t.commands.resize(count);
    for (std::uint16_t& id : t.commands)
        if (!r.U16(id)) return std::nullopt;
    if (!r.Finish()) return std::nullopt;
    return t;
}

namespace {

// The colour table and pixel layout of a bitmap's info header; false when the header is not one
// we accept.
struct DibLayout {
    std::uint64_t pixelOffset = 0;  // info header, masks and colour table
    std::uint64_t pixelBytes = 0;   // what the pixel rows need (compressed: the stated size)
};

// Works out sizes from the header alone and does not compare them with the bytes at hand;
// CheckBitmap does that. The results are set only once the header fields have passed.
bool ReadDibLayout(std::string_view bytes, DibLayout& out, std::string* error) {
    ByteReader in(bytes);
    std::uint32_t headerSize, compression, sizeImage, colorsUsed;
    std::int32_t width, height;
    std::uint16_t planes, bits;
    // These reads cover the first 36 bytes of the header. The 8 skipped bytes are the two
    // resolution fields, which play no part in the layout.
    if (!in.ReadU32(headerSize) || !in.ReadI32(width) || !in.ReadI32(height) ||
        !in.ReadU16(planes) || !in.ReadU16(bits) || !in.ReadU32(compression) ||
        !in.ReadU32(sizeImage) || !in.Skip(8) || !in.ReadU32(colorsUsed)) {
        SetError(error, "bitmap header is truncated");
        return false;
    }
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        SetError(error, "bitmap header has an unknown size");
        return false;
    }
    // A negative height means rows stored from the top down. The limits on both sides also keep
    // the products below far inside 64 bits, though they can exceed 32.
    if (width <= 0 || width > 65535 || height == 0 || height < -65535 || height > 65535 ||
        planes != 1) {
        SetError(error, "bitmap has a bad size or plane count");
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        SetError(error, "bitmap has a bad bit count");
        return false;
    }
    // Values 1 and 2 are run-length coding for 8 and 4 bits per pixel, and 3 means colour masks
    // for 16 or 32 bits. Run-length data cannot be stored top-down.
    bool rle = compression == 1 || compression == 2;
    if (compression > 3 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
        (compression == 3 && bits != 16 && bits != 32) || (rle && height < 0)) {
        SetError(error, "bitmap has an unsupported compression");
        return false;
    }
    std::uint64_t colors = colorsUsed;
    if (bits <= 8) {
        // Zero stands for a full table: 16 colours at 4 bits, 256 at 8.
        if (colors == 0) colors = 1u << bits;
        if (colors > (1u << bits)) {
            SetError(error, "bitmap colour table is too long");
            return false;
        }
    } else if (colors > 256) {
        // Above 8 bits the pixels do not index the table, but one may still be present and its
        // entries count towards the pixel offset.
        SetError(error, "bitmap colour table is too long");
        return false;
    }
    // With the 40-byte header the three 4-byte masks follow it; the larger headers contain them,
    // so nothing is added.
    std::uint64_t masks = (compression == 3 && headerSize == 40) ? 12 : 0;
    // An 8-bit bitmap with a 40-byte header and a full table has its pixels at 40 + 256 * 4 =
    // 1064.
    out.pixelOffset = headerSize + masks + colors * 4;
    std::uint64_t rows = std::uint64_t(height < 0 ? -std::int64_t(height) : height);
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // gives 8 units, so 32 bytes hold 30 bytes of pixels.
    std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    out.pixelBytes = rle ? sizeImage : stride * rows;
    // The length of run-length data does not follow from width and height, so the header has to
    // state it.
    if (rle && sizeImage == 0) {
        SetError(error, "compressed bitmap without its size");
        return false;
    }
    return true;
}

}  // namespace

bool CheckBitmap(std::string_view bytes, std::string* error) {
    DibLayout layout;
    if (!ReadDibLayout(bytes, layout, error)) return false;
    // The first test must come first: it keeps the subtraction in the second from wrapping below
    // zero. Extra bytes after the pixels are allowed.
    if (layout.pixelOffset > bytes.size() ||
        layout.pixelBytes > bytes.size() - layout.pixelOffset) {
        SetError(error, "bitmap pixels run past the end");
        return false;
    }
    return true;
}

// Returns 0 when the header is refused, which no accepted header can give, as the offset is at
// least 40. Whether the pixels fit is for CheckBitmap to say.
std::size_t BitmapPixelOffset(std::string_view bytes) {
    DibLayout layout;
    if (!ReadDibLayout(bytes, layout, nullptr)) return 0;
    return std::size_t(layout.pixelOffset);
}

// Checks the directory and the place of each image, not the image data itself.
bool CheckIconFile(std::string_view bytes, bool cursor, std::string* error) {
    ByteReader in(bytes);
    std::uint16_t reserved, type, count;
    if (!in.ReadU16(reserved) || !in.ReadU16(type) || !in.ReadU16(count)) {
        SetError(error, "icon directory is truncated");
        return false;
    }
    // The type field is 1 for icons and 2 for cursors, so one kind does not pass as the other. An
    // empty directory is refused too.
    if (reserved != 0 || type != (cursor ? 2 : 1) || count == 0) {
        SetError(error, cursor ? "not a cursor file" : "not an icon file");
        return false;
    }
    // A header of 6 bytes and 16 for each entry: two images give 38, and no image may start before
    // that.
    std::uint64_t directoryEnd = 6 + std::uint64_t(count) * 16;
    if (directoryEnd > bytes.size()) {
        SetError(error, "icon directory runs past the end");
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t size = 0, offset = 0;
        // Each round consumes one 16-byte entry: 8 bytes skipped, then size and offset. The offset
        // is compared with the file size before it is subtracted from it, so the difference cannot
        // wrap.
        if (!in.Skip(8) || !in.ReadU32(size) || !in.ReadU32(offset) || size == 0 || offset < directoryEnd || offset > bytes.size() ||
            size > bytes.size() - offset) {
            SetError(error, "icon image lies outside the file");
            return false;
        }
    }
    return true;
}

// A kind with a template passes only if its reader accepts it; the record is then thrown away. The
// loaders read the same bytes again when the template is asked for.
bool CheckResource(std::uint16_t type, std::string_view bytes, std::string* error) {
    switch (ResourceType(type)) {
        case ResourceType::String:
            if (!IsValidUtf8(bytes)) {
                SetError(error, "string is not UTF-8");
                return false;
            }
            return true;
        case ResourceType::Menu: return ReadMenu(bytes, error).has_value();
        case ResourceType::Dialog: return ReadDialog(bytes, error).has_value();
        case ResourceType::Accelerators: return ReadAccelerators(bytes, error).has_value();
        case ResourceType::Version: return ReadVersionInfo(bytes, error).has_value();
        case ResourceType::Toolbar: return ReadToolbar(bytes, error).has_value();
        case ResourceType::Bitmap: return CheckBitmap(bytes, error);
        case ResourceType::Icon: return CheckIconFile(bytes, false, error);
        case ResourceType::Cursor: return CheckIconFile(bytes, true, error);
        // HTML is taken as it is, with any bytes and any length.
        case ResourceType::Html: return true;
    }
    // Reached only for a number without a case above, since each case returns.
    SetError(error, StrFormat("unknown resource kind %u", unsigned(type)));
    return false;
}

// Follows a path such as \StringFileInfo\040904b0\CompanyName down the tree, one key per round and
// without regard to ASCII case. An empty path, or one of backslashes only, finds nothing.
std::optional<std::string> QueryVersionText(const VersionInfo& info, std::string_view path) {
    const std::vector<VersionNode>* level = &info.nodes;
    const VersionNode* found = nullptr;
    while (!path.empty()) {
        if (path.front() == '\\') {
            path.remove_prefix(1);
            continue;
        }
        // The previous key named a value, not a block, yet the path goes on.
        if (!level) return std::nullopt;
        std::size_t end = path.find('\\');
        std::string_view key = path.substr(0, end);
        // The rest keeps its leading backslash, which the next round strips; repeated or trailing
        // backslashes are skipped the same way.
        path = end == std::string_view::npos ? std::string_view() : path.substr(end);
        found = nullptr;
        // Among siblings with equal keys the first one wins.
        for (const VersionNode& node : *level)
            if (EqualNoCase(node.key, key)) {
                found = &node;
                break;
            }
        if (!found) return std::nullopt;
        level = found->kind == VersionNode::Kind::Block ? &found->children : nullptr;
    }
    // A path that ends on a block or on a list of numbers gives nothing, as only text can be
    // returned.
    if (!found || found->kind != VersionNode::Kind::Text) return std::nullopt;
    return found->text;
}

}  // namespace kovanta
