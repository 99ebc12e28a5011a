/*
 * Turns a resource script into the bytes of a bundle in two passes. The Preprocessor reads the
 * script and its includes into one flat token list with macros already replaced, and Parser walks
 * that list once by recursive descent. A menu, dialog or similar body is read into a template
 * struct, turned into bytes by the matching Write function and kept in a map under its type and
 * id; WriteBundle gets the entries of that map. Parser goes back to the Preprocessor to find
 * picture and HTML files and to note them as inputs. Faults are thrown through Fail, without
 * recovery.
 */
#include "tools/rc/scriptcompiler.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "platform/core/bytes.h"
#include "platform/core/strformat.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"
#include "tools/rc/scriptpreprocessor.h"

namespace kovanta::rc {

namespace {

// A shorthand control statement such as LTEXT, with the window class and style it stands for.
// `style` is added to WS_CHILD | WS_VISIBLE, and a false `hasText` means the statement starts with
// the id and has no text before it.
struct ControlKind {
    const char* keyword;
    const char* className;
    std::uint32_t style;
    bool hasText;
};

// ICON and CONTROL are not here because Control() reads them before it searches this table. LTEXT,
// for example, becomes a STATIC control with style 0x50020000: child and visible (0x50000000) plus
// WS_GROUP (0x00020000).
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"PUSHBOX", "BUTTON", BS_PUSHBOX | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

// Classes a CONTROL statement may name without quotes; another class has to be given as a string.
constexpr const char* kBareClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
                                        "COMBOBOX"};

// A reading method starts at Peek() and leaves pos_ on the first token it did not use, so the
// methods can be called one after another without handing a position along.
class Parser {
public:
    // The list must end with an End token, since Peek() does no bounds check. `pre` is kept by
    // reference and must outlive the parser.
    Parser(std::vector<Token> tokens, Preprocessor& pre)
        : tokens_(std::move(tokens)), pre_(pre) {}

    // Reads `id KIND body` statements until End. The result comes out in map order, by type number
    // and then by id, so the order of statements in the script does not change it.
    std::vector<BundleResource> Run() {
        while (Peek().kind != Token::Kind::End) {
            // Tested first because STRINGTABLE has no id in front; its strings carry their own
            // ids.
            if (IsName("STRINGTABLE")) {
                StringTable();
                continue;
            }
            Position pos = Peek().pos;
            // The id may be an expression and ends where no operator follows: in `100 + 1 MENU`
            // the id is 101 and MENU is left as the kind.
            std::uint16_t id = ResourceId();
            if (Peek().kind != Token::Kind::Name) Fail(Peek().pos, "resource kind expected");
            std::string kind = Next().text;
            if (kind == "MENU" || kind == "MENUEX")
                Add(pos, ResourceType::Menu, id, Menu(kind == "MENUEX"));
            else if (kind == "DIALOG" || kind == "DIALOGEX")
                Add(pos, ResourceType::Dialog, id, Dialog(kind == "DIALOGEX"));
            else if (kind == "ACCELERATORS")
                Add(pos, ResourceType::Accelerators, id, Accelerators());
            else if (kind == "VERSIONINFO")
                Add(pos, ResourceType::Version, id, Version());
            else if (kind == "TOOLBAR")
                Add(pos, ResourceType::Toolbar, id, Toolbar());
            else if (kind == "BITMAP")
                Add(pos, ResourceType::Bitmap, id, FileResource(ResourceType::Bitmap));
            else if (kind == "ICON")
                Add(pos, ResourceType::Icon, id, FileResource(ResourceType::Icon));
            else if (kind == "CURSOR")
                Add(pos, ResourceType::Cursor, id, FileResource(ResourceType::Cursor));
            else if (kind == "HTML")
                Add(pos, ResourceType::Html, id, FileResource(ResourceType::Html));
            else
                Fail(pos, "unsupported resource kind " + kind);
        }
        std::vector<BundleResource> out;
        for (auto& [key, bytes] : resources_) out.push_back({key.first, key.second, bytes});
        return out;
    }

private:
    // -- tokens --
    const Token& Peek() const { return tokens_[pos_]; }
    // End is never stepped over, so reading on at the end keeps returning it. The reference stays
    // valid because tokens_ is not changed after construction.
    const Token& Next() {
        const Token& t = tokens_[pos_];
        if (t.kind != Token::Kind::End) ++pos_;
        return t;
    }
    bool IsName(const char* name) const {
        return Peek().kind == Token::Kind::Name && Peek().text == name;
    }
    bool IsPunct(char c) const {
        return Peek().kind == Token::Kind::Punct && Peek().text.size() == 1 && Peek().text[0] == c;
    }
    bool Accept(char c) {
        if (!IsPunct(c)) return false;
        Next();
        return true;
    }
    void Expect(char c) {
        if (!Accept(c)) Fail(Peek().pos, StrFormat("'%c' expected", c));
    }
    void Comma() { Expect(','); }
    // BEGIN and `{` are equal, and AtEndBlock() takes END or `}` without checking which one opened
    // the block.
    void Begin() {
        if (IsName("BEGIN") || IsPunct('{'))
            Next();
        else
            Fail(Peek().pos, "BEGIN expected");
    }
    // Serves as a loop condition: it consumes the closing token and returns true, or leaves the
    // token for the loop body. At End it throws, so a block left open is reported as such and not
    // as a bad item.
    bool AtEndBlock() {
        if (IsName("END") || IsPunct('}')) {
            Next();
            return true;
        }
        if (Peek().kind == Token::Kind::End) Fail(Peek().pos, "END expected");
        return false;
    }
    // Adjacent strings are joined as in C: `"ab" "cd"` gives abcd. The limit applies to the joined
    // text and counts UTF-8 bytes, not characters.
    std::string String() {
        if (Peek().kind != Token::Kind::String) Fail(Peek().pos, "string expected");
        std::string s = Next().text;
        while (Peek().kind == Token::Kind::String) s += Next().text;
        if (s.size() > 0xFFFF) Fail(Peek().pos, "string longer than 65535 bytes");
        return s;
    }

    // -- expressions: | & + - with C precedence, unary - ~, parentheses --
    std::int64_t Or() {
        // Or, And, Add and Unary call each other from the loosest operator to the tightest, so `1
        // | 2 + 4 & 6` is 1 | ((2 + 4) & 6) = 7.
        std::int64_t v = And();
        // A `|` followed by NOT is left for the caller, because NOT belongs to a style list and
        // does not start a number.
        while (IsPunct('|') && !NotFollows()) {
            Next();
            v = Wrap(v | And());
        }
        return v;
    }
    std::int64_t And() {
        std::int64_t v = Add();
        while (Accept('&')) v = Wrap(v & Add());
        return v;
    }
    std::int64_t Add() {
        // Works from left to right: `10 - 3 - 2` is (10 - 3) - 2 = 5. Each step is cut to 32 bits,
        // so `0 - 1` gives 0xFFFFFFFF.
        std::int64_t v = Unary();
        for (;;) {
            if (Accept('+'))
                v = Wrap(v + Unary());
            else if (Accept('-'))
                v = Wrap(v - Unary());
            else
                return v;
        }
    }
    // A sign applies to what directly follows it, so `-2 + 5` is 0xFFFFFFFE + 5, which wraps to 3.
    std::int64_t Unary() {
        if (Accept('-')) return Wrap(-Unary());
        if (Accept('~')) return Wrap(~Unary());
        if (Accept('(')) {
            std::int64_t v = Or();
            Expect(')');
            return v;
        }
        const Token& t = Peek();
        if (t.kind == Token::Kind::Number) return Next().number;
        // Macros are replaced before parsing, so a name that gets here is an undefined constant or
        // a misplaced keyword.
        if (t.kind == Token::Kind::Name) Fail(t.pos, "undefined name " + t.text);
        Fail(t.pos, "number expected");
    }
    // 32-bit arithmetic: results are kept as unsigned 32-bit values.
    static std::int64_t Wrap(std::int64_t v) { return std::int64_t(std::uint32_t(v)); }
    // Looking one token further stays in bounds: the caller has seen a `|` at pos_, so End is at
    // pos_ + 1 or later.
    bool NotFollows() const {
        return tokens_[pos_ + 1].kind == Token::Kind::Name && tokens_[pos_ + 1].text == "NOT";
    }

    std::uint32_t U32() { return std::uint32_t(Or()); }
    std::int16_t Coordinate() {
        Position pos = Peek().pos;
        // The 32-bit result is made signed again before the range check: `-5` arrives as
        // 0xFFFFFFFB and becomes -5, while 65535 stays positive and is refused.
        auto v = std::int32_t(std::uint32_t(Or()));
        if (v < -32768 || v > 32767) Fail(pos, "coordinate out of range");
        return std::int16_t(v);
    }
    std::uint16_t U16() {
        Position pos = Peek().pos;
        std::uint32_t v = U32();
        if (v > 0xFFFF) Fail(pos, "value does not fit in 16 bits");
        return std::uint16_t(v);
    }
    // Control and command ids are 16-bit; -1 (IDC_STATIC) is 0xFFFF.
    std::uint16_t CommandId() {
        Position pos = Peek().pos;
        std::uint32_t v = U32();
        // Among negative values just -1 is let through: -2 is 0xFFFFFFFE and is refused. Writing
        // 0xFFFF gives the same id as -1.
        if (v == 0xFFFFFFFF) return 0xFFFF;
        if (v > 0xFFFF) Fail(pos, "id does not fit in 16 bits");
        return std::uint16_t(v);
    }
    // Also reads the numbers for a dialog's menu and class and for a control's image, so those
    // cannot be 0 either.
    std::uint16_t ResourceId() {
        Position pos = Peek().pos;
        std::uint32_t v = U32();
        if (v == 0 || v > 0xFFFF) Fail(pos, "resource ids are 1 to 65535");
        return std::uint16_t(v);
    }
    // A style: terms joined by '|', each a value set on top of `base` or NOT a value cleared.
    std::uint32_t Style(std::uint32_t base) {
        // Terms apply from left to right and later ones win. With base 0x50000000, `NOT WS_VISIBLE
        // | WS_TABSTOP` first clears 0x10000000 and then sets 0x00010000, giving 0x40010000. Each
        // term is read with And(), not Or(), so that the `|` between terms stays for this loop.
        for (;;) {
            if (IsName("NOT")) {
                Next();
                base &= ~std::uint32_t(And());
            } else {
                base |= std::uint32_t(And());
            }
            if (!Accept('|')) return base;
        }
    }

    // Type and id together must be unique; the same id may be used again for another type. `pos`
    // is the start of the later definition, whose body has been fully parsed by the time the clash
    // is found.
    void Add(const Position& pos, ResourceType type, std::uint16_t id, std::string bytes) {
        auto key = std::make_pair(std::uint16_t(type), id);
        if (!resources_.emplace(key, std::move(bytes)).second)
            Fail(pos, StrFormat("%s %u is defined twice", ResourceTypeKeyword(key.first),
                                unsigned(id)));
    }

    // -- resources --
    void StringTable() {
        Next();
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            std::uint16_t id = ResourceId();
            Accept(',');
            // Each string is stored as a resource of its own, so an id repeated in a second
            // STRINGTABLE is refused just like one repeated in the same table.
            Add(pos, ResourceType::String, id, String());
        }
    }

    std::string Menu(bool extended) {
        MenuTemplate menu;
        menu.extended = extended;
        MenuItems(menu.items, extended, 1);
        return WriteMenu(menu);
    }

    // Reads one level of the menu with its BEGIN and END, and calls itself for each POPUP. The
    // depth starts at 1 in Menu(), and the limit bounds the recursion.
    void MenuItems(std::vector<MenuItem>& items, bool extended, int depth) {
        if (depth > kMaxResourceNesting) Fail(Peek().pos, "menu nested too deeply");
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            MenuItem item;
            if (IsName("POPUP")) {
                Next();
                item.popup = true;
                item.text = String();
                if (extended)
                    MenuExFields(item, true);
                else
                    MenuOptions(item);
                MenuItems(item.items, extended, depth + 1);
            } else if (IsName("MENUITEM")) {
                Next();
                if (IsName("SEPARATOR")) {
                    Next();
                    // A separator takes no id or options, so the next token must start another
                    // item or end the block.
                    item.flags = extended ? MFT_SEPARATOR : MF_SEPARATOR;
                } else {
                    item.text = String();
                    if (extended) {
                        MenuExFields(item, false);
                    } else {
                        Comma();
                        item.id = CommandId();
                        MenuOptions(item);
                    }
                }
            } else {
                Fail(pos, "MENUITEM or POPUP expected");
            }
            items.push_back(std::move(item));
            if (items.size() > 0xFFFF) Fail(pos, "too many menu items");
        }
    }

    // Takes options with or without commas between them and stops at the first token that is not
    // an option, which is left for MenuItems(). After a comma an option must follow, so a trailing
    // comma is an error.
    void MenuOptions(MenuItem& item) {
        static const std::pair<const char*, std::uint32_t> kOptions[] = {
            {"CHECKED", MF_CHECKED},         {"GRAYED", MF_GRAYED},       {"HELP", MF_HELP},
            {"INACTIVE", MF_DISABLED},       {"MENUBARBREAK", MF_MENUBARBREAK},
            {"MENUBREAK", MF_MENUBREAK}};
        for (;;) {
            bool comma = Accept(',');
            bool found = false;
            for (const auto& [name, bit] : kOptions)
                if (IsName(name)) {
                    Next();
                    item.flags |= bit;
                    found = true;
                }
            if (!found) {
                if (comma) Fail(Peek().pos, "menu option expected");
                return;
            }
        }
    }

    // MENUEX: [, id [, type [, state [, help id (popups)]]]]
    void MenuExFields(MenuItem& item, bool popup) {
        // Fields are positional: to give a state, the id and type must be given too. A field left
        // out keeps its default from MenuItem.
        if (!Accept(',')) return;
        item.id = CommandId();
        if (!Accept(',')) return;
        item.flags = U32();
        if (!Accept(',')) return;
        item.state = U32();
        if (!popup || !Accept(',')) return;
        item.helpId = U32();
    }

    std::string Dialog(bool extended) {
        DialogTemplate d;
        d.extended = extended;
        d.x = Coordinate();
        Comma();
        d.y = Coordinate();
        Comma();
        d.cx = Coordinate();
        Comma();
        d.cy = Coordinate();
        if (extended && Accept(',')) d.helpId = U32();
        // Optional so that a missing STYLE can be told from `STYLE 0`: the default further down
        // applies only when the statement is missing. A second STYLE replaces the first.
        std::optional<std::uint32_t> style;
        // A flag and not a test for empty text, since `CAPTION ""` must still add WS_CAPTION.
        bool caption = false;
        // Statements may come in any order. A script that ends before BEGIN falls to the last
        // branch and is reported there.
        while (!IsName("BEGIN") && !IsPunct('{')) {
            Position pos = Peek().pos;
            if (IsName("STYLE")) {
                Next();
                style = Style(0);
            } else if (IsName("EXSTYLE")) {
                Next();
                d.exStyle = U32();
            } else if (IsName("CAPTION")) {
                Next();
                d.caption = String();
                caption = true;
            } else if (IsName("FONT")) {
                Next();
                // emplace() starts a fresh DialogFont, so a repeated FONT keeps nothing of the
                // earlier one. Weight, italic and charset are positional and read for DIALOGEX
                // only; in a plain DIALOG a comma after the face is an error.
                DialogFont& f = d.font.emplace();
                f.pointSize = U16();
                Comma();
                f.face = String();
                if (extended) {
                    f.charset = 1;  // the default character set
                    if (Accept(',')) {
                        f.weight = U16();
                        if (Accept(',')) {
                            Position at = Peek().pos;
                            std::uint32_t italic = U32();
                            if (italic > 1) Fail(at, "italic is 0 or 1");
                            f.italic = std::uint8_t(italic);
                            if (Accept(',')) {
                                Position cs = Peek().pos;
                                std::uint32_t charset = U32();
                                if (charset > 255) Fail(cs, "charset is 0 to 255");
                                f.charset = std::uint8_t(charset);
                            }
                        }
                    }
                }
            } else if (IsName("MENU")) {
                Next();
                d.menu = NameOrIdValue();
            } else if (IsName("CLASS")) {
                Next();
                d.className = NameOrIdValue();
            } else {
                Fail(pos, "dialog statement or BEGIN expected");
            }
        }
        // The style is put together after the loop because CAPTION and FONT add their bits whether
        // they stand before or after STYLE. It also means that a STYLE with `NOT WS_CAPTION`
        // cannot remove the bit when there is a caption.
        d.style = style.value_or(WS_POPUP | WS_BORDER | WS_SYSMENU);
        if (caption) d.style |= WS_CAPTION;
        if (d.font) d.style |= DS_SETFONT;
        Begin();
        while (!AtEndBlock()) {
            d.controls.push_back(Control(extended));
            if (d.controls.size() > 0xFFFF) Fail(Peek().pos, "too many controls");
        }
        return WriteDialog(d);
    }

    NameOrId NameOrIdValue() {
        // The token kind decides, not the content: a quoted "5" is a name and a bare 5 is an id.
        if (Peek().kind == Token::Kind::String) return NameOrId::Text(String());
        return NameOrId::Id(ResourceId());
    }

    DialogControl Control(bool extended) {
        Position pos = Peek().pos;
        if (Peek().kind != Token::Kind::Name) Fail(pos, "control statement expected");
        std::string keyword = Next().text;
        DialogControl c;
        // Controls start as visible children. Where a statement takes a style, NOT can drop either
        // bit.
        std::uint32_t base = WS_CHILD | WS_VISIBLE;
        // CONTROL spells out class and style, and has the style before the rectangle, while the
        // shorthand forms have it after.
        if (keyword == "CONTROL") {
            c.text = ControlText();
            Comma();
            c.id = CommandId();
            Comma();
            c.className = ClassName();
            Comma();
            c.style = Style(base);
            Comma();
            Rectangle(c);
            if (Accept(',')) {
                c.exStyle = U32();
                if (extended && Accept(',')) c.helpId = U32();
            }
            return c;
        }
        // ICON is kept apart from the table because its text may be an image id and its size may
        // be left out. A style can be given only after a size, as Tail() is reached just in that
        // branch.
        if (keyword == "ICON") {
            c.text = ControlText();
            Comma();
            c.id = CommandId();
            Comma();
            c.x = Coordinate();
            Comma();
            c.y = Coordinate();
            c.className = "STATIC";
            c.style = base | SS_ICON;
            if (Accept(',')) {
                c.cx = Coordinate();
                Comma();
                c.cy = Coordinate();
                Tail(c, extended);
            }
            return c;
        }
        for (const ControlKind& kind : kControlKinds) {
            if (keyword != kind.keyword) continue;
            if (kind.hasText) {
                c.text = NameOrId::Text(String());
                Comma();
            } else {
                c.text = NameOrId::Text("");
            }
            c.id = CommandId();
            Comma();
            Rectangle(c);
            c.className = kind.className;
            // Set before Tail(), which changes the style already in `c`: an LTEXT with `NOT
            // WS_GROUP` goes from 0x50020000 to 0x50000000.
            c.style = base | kind.style;
            Tail(c, extended);
            return c;
        }
        Fail(pos, "unsupported control " + keyword);
    }

    NameOrId ControlText() {
        if (Peek().kind == Token::Kind::String) return NameOrId::Text(String());
        return NameOrId::Id(ResourceId());
    }

    std::string ClassName() {
        if (Peek().kind == Token::Kind::String) {
            Position pos = Peek().pos;
            std::string name = String();
            if (name.empty()) Fail(pos, "empty class name");
            return name;
        }
        // Bare names are matched whole and in upper case, so `Static` without quotes is refused.
        if (Peek().kind == Token::Kind::Name)
            for (const char* bare : kBareClasses)
                if (Peek().text == bare) return Next().text;
        Fail(Peek().pos, "class name expected");
    }

    void Rectangle(DialogControl& c) {
        c.x = Coordinate();
        Comma();
        c.y = Coordinate();
        Comma();
        c.cx = Coordinate();
        Comma();
        c.cy = Coordinate();
    }

    // [, style [, extended style [, help id (DIALOGEX)]]]
    void Tail(DialogControl& c, bool extended) {
        // Positional like the MENUEX fields. The help id is read only in a DIALOGEX; in a DIALOG a
        // comma after the extended style stays unread and fails as the start of the next control.
        if (!Accept(',')) return;
        c.style = Style(c.style);
        if (!Accept(',')) return;
        c.exStyle = U32();
        if (extended && Accept(',')) c.helpId = U32();
    }

    std::string Accelerators() {
        AcceleratorTable table;
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            // The key is kept as text until the options are read, because whether a string is
            // valid depends on VIRTKEY, which comes later in the statement.
            std::optional<std::string> event;
            std::uint32_t code = 0;
            if (Peek().kind == Token::Kind::String)
                event = String();
            else
                code = U32();
            Comma();
            Accelerator a;
            a.command = CommandId();
            bool ascii = false;
            while (Accept(',')) {
                if (Peek().kind != Token::Kind::Name) Fail(Peek().pos, "accelerator option expected");
                std::string option = Next().text;
                if (option == "VIRTKEY")
                    a.flags |= FVIRTKEY;
                else if (option == "ASCII")
                    ascii = true;
                else if (option == "NOINVERT")
                    a.flags |= FNOINVERT;
                else if (option == "ALT")
                    a.flags |= FALT;
                else if (option == "SHIFT")
                    a.flags |= FSHIFT;
                else if (option == "CONTROL")
                    a.flags |= FCONTROL;
                else
                    Fail(pos, "unknown accelerator option " + option);
            }
            bool virtkey = a.flags & FVIRTKEY;
            if (ascii && virtkey) Fail(pos, "ASCII and VIRTKEY together");
            // A character key already carries its case or control code, so SHIFT and CONTROL go
            // with virtual keys only. ALT is accepted with both sorts.
            if (!virtkey && (a.flags & (FSHIFT | FCONTROL)))
                Fail(pos, "SHIFT and CONTROL need VIRTKEY");
            if (event) {
                // Without VIRTKEY the string is one ASCII character, or `^` and a capital letter
                // for a control code: `^C` gives 67 - 64 = 3. With VIRTKEY only A-Z and 0-9 are
                // taken, since the virtual-key codes of those keys equal their ASCII codes; 'a'
                // (0x61) would mean a number-pad key.
                const std::string& e = *event;
                if (e.size() == 2 && e[0] == '^' && e[1] >= 'A' && e[1] <= 'Z' && !virtkey)
                    code = std::uint32_t(e[1] - '@');
                else if (e.size() == 1 && static_cast<unsigned char>(e[0]) < 0x80 &&
                         (!virtkey || (e[0] >= 'A' && e[0] <= 'Z') || (e[0] >= '0' && e[0] <= '9')))
                    code = static_cast<unsigned char>(e[0]);
                else
                    Fail(pos, "bad accelerator key \"" + e + "\"");
            }
            // Catches numeric keys out of range, and also a string that holds just `\x00`.
            if (code == 0 || code > 0xFFFF) Fail(pos, "accelerator key out of range");
            a.key = std::uint16_t(code);
            table.push_back(a);
            if (table.size() > 0xFFFF) Fail(pos, "too many accelerators");
        }
        return WriteAccelerators(table);
    }

    std::string Version() {
        VersionInfo v;
        // The fixed fields stand before BEGIN in any order. A field given twice keeps the last
        // value, and one left out keeps its default from VersionInfo.
        while (!IsName("BEGIN") && !IsPunct('{')) {
            Position pos = Peek().pos;
            if (Peek().kind != Token::Kind::Name) Fail(pos, "version statement expected");
            std::string name = Next().text;
            if (name == "FILEVERSION" || name == "PRODUCTVERSION") {
                std::uint32_t parts[4];
                // All four parts are required. `FILEVERSION 1,2,3,4` packs to MS 0x00010002 and LS
                // 0x00030004.
                for (int k = 0; k < 4; ++k) {
                    if (k) Comma();
                    parts[k] = U16();
                }
                std::uint32_t ms = (parts[0] << 16) | parts[1], ls = (parts[2] << 16) | parts[3];
                if (name == "FILEVERSION")
                    v.fileVersionMS = ms, v.fileVersionLS = ls;
                else
                    v.productVersionMS = ms, v.productVersionLS = ls;
            } else if (name == "FILEFLAGSMASK") {
                v.fileFlagsMask = U32();
            } else if (name == "FILEFLAGS") {
                v.fileFlags = U32();
            } else if (name == "FILEOS") {
                v.fileOS = U32();
            } else if (name == "FILETYPE") {
                v.fileType = U32();
            } else if (name == "FILESUBTYPE") {
                v.fileSubtype = U32();
            } else {
                Fail(pos, "unsupported version statement " + name);
            }
        }
        VersionNodes(v.nodes, 1);
        return WriteVersionInfo(v);
    }

    // Reads one level of blocks and values, and calls itself for the children of a BLOCK with the
    // same depth limit as menus.
    void VersionNodes(std::vector<VersionNode>& nodes, int depth) {
        if (depth > kMaxResourceNesting) Fail(Peek().pos, "version blocks nested too deeply");
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            VersionNode node;
            if (IsName("BLOCK")) {
                Next();
                node.kind = VersionNode::Kind::Block;
                node.key = String();
                VersionNodes(node.children, depth + 1);
            } else if (IsName("VALUE")) {
                Next();
                node.key = String();
                Comma();
                // The first token after the comma decides the kind of the value, and a list cannot
                // mix kinds: after text another comma is taken as a bad item, and after a number a
                // string fails in U16().
                if (Peek().kind == Token::Kind::String) {
                    node.kind = VersionNode::Kind::Text;
                    node.text = String();
                } else {
                    node.kind = VersionNode::Kind::Numbers;
                    do node.numbers.push_back(U16());
                    while (Accept(','));
                }
            } else {
                Fail(pos, "BLOCK or VALUE expected");
            }
            nodes.push_back(std::move(node));
            if (nodes.size() > 0xFFFF) Fail(pos, "too many version values");
        }
    }

    std::string Toolbar() {
        ToolbarTemplate t;
        t.width = U16();
        Comma();
        t.height = U16();
        Begin();
        while (!AtEndBlock()) {
            Position pos = Peek().pos;
            if (IsName("SEPARATOR")) {
                Next();
                // A separator is stored as command 0, which is why a BUTTON may not have that id.
                t.commands.push_back(0);
            } else if (IsName("BUTTON")) {
                Next();
                std::uint16_t id = CommandId();
                if (id == 0) Fail(pos, "button id 0 is a separator");
                t.commands.push_back(id);
            } else {
                Fail(pos, "BUTTON or SEPARATOR expected");
            }
            if (t.commands.size() > 0xFFFF) Fail(pos, "too many buttons");
        }
        return WriteToolbar(t);
    }

    std::string FileResource(ResourceType type) {
        Position pos = Peek().pos;
        std::string name = String();
        // The lookup starts beside the file the name stands in, so a picture named in an included
        // script is found next to that script. For a name that comes from a macro, this is the
        // file that uses the macro.
        std::string path = pre_.Resolve(name, pos, true);
        std::string bytes;
        if (!ReadFile(path, bytes)) Fail(pos, "cannot read " + path);
        if (bytes.size() > ResourceBundle::kMaxFileSize) Fail(pos, name + " is too large");
        // The Preprocessor records just the scripts it includes itself, so files read here have to
        // be added by hand.
        pre_.Inputs().push_back(path);
        std::string error;
        switch (type) {
            case ResourceType::Bitmap: {
                // The bundle keeps the bitmap without its file header; the pixels must follow
                // the colour table directly, as they do in a bitmap kept without that header.
                if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
                    Fail(pos, name + " is not a bitmap file");
                // Bytes 10 to 13 of the file header hold the pixel offset counted from the start
                // of the file, so they must be read before the header is erased. If
                // BitmapPixelOffset() gives 40 for the remaining bytes, the file has to say 54.
                std::uint32_t pixels = LoadLE32(bytes.data() + 10);
                bytes.erase(0, 14);
                if (!CheckBitmap(bytes, &error)) Fail(pos, name + ": " + error);
                if (pixels != 14 + BitmapPixelOffset(bytes))
                    Fail(pos, name + ": pixels do not follow the colour table");
                break;
            }
            // Icon and cursor files are checked but kept whole, with their file header. HTML goes
            // to the default branch and is kept as read.
            case ResourceType::Icon:
            case ResourceType::Cursor:
                if (!CheckIconFile(bytes, type == ResourceType::Cursor, &error))
                    Fail(pos, name + ": " + error);
                break;
            default: break;
        }
        return bytes;
    }

    std::vector<Token> tokens_;
    // Index of the next unread token; only Next() moves it.
    std::size_t pos_ = 0;
    Preprocessor& pre_;
    // Finished resources by type number and id. The map both finds duplicates and fixes the output
    // order.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> resources_;
};

}  // namespace

CompileResult CompileScript(const std::string& path, const std::vector<std::string>& includeDirs) {
    Preprocessor pre(includeDirs);
    std::vector<Token> tokens = pre.Run(path);
    Parser parser(std::move(tokens), pre);
    CompileResult result;
    // Parsing must finish before Inputs() is copied, as FileResource() adds the files it reads to
    // that list.
    result.bundle = WriteBundle(parser.Run());
    result.inputs = pre.Inputs();
    return result;
}

}  // namespace kovanta::rc
