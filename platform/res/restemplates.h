// The structured resources of a bundle (menus, dialog templates, accelerator tables, version
// information, tool bars) as records, with the writers the resource compiler uses and the
// readers that the loader and the layers above use. A reader checks every length, count and
// nesting depth against the bytes it is given and refuses anything it would not write itself,
// so a record it returns can be written back byte for byte (the compiler's dump relies on it).
//
// Byte forms (little-endian; "text" is a 16-bit byte count and that many bytes of UTF-8; a
// "name or id" is a tag byte, 0 none, 1 a 16-bit id, 2 a text):
//   menu:        form byte (0 MENU, 1 MENUEX), item list
//   item list:   16-bit count, items
//   item:        popup byte (0/1), id u16, flags u32, state u32, help id u32, text,
//                and for a popup its item list
//   dialog:      form byte (0 DIALOG, 1 DIALOGEX), style u32, extended style u32, help id u32,
//                x, y, cx, cy (signed 16-bit), menu (name or id), class (name or id), caption
//                (text), font byte (0/1) and when 1: point size u16, weight u16, italic u8,
//                charset u8, face (text); 16-bit control count, controls
//   control:     help id u32, extended style u32, style u32, x, y, cx, cy (signed 16-bit),
//                id u16, class (text), text (name or id)
//   accelerators: 16-bit count, entries of flags u8, key u16, command u16
//   version:     nine u32 (file version high and low, product version high and low, flags
//                mask, flags, OS, type, subtype), node list
//   node list:   16-bit count, nodes of kind u8 (0 block, 1 text value, 2 number value), key
//                (text), then a node list, a text, or a 16-bit count and that many u16
//   tool bar:    button width u16, height u16, 16-bit count, command ids u16 (0 separator)
#pragma once

#include "platform/core/utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovanta {

// Kinds of resources in a bundle; the numbers are those the Windows resource types carry, so
// that code written against those types reads the same.
enum class ResourceType : std::uint16_t {
    Cursor = 1,
    Bitmap = 2,
    Icon = 3,
    Menu = 4,
    Dialog = 5,
    String = 6,
    Accelerators = 9,
    Version = 16,
    Html = 23,
    Toolbar = 241,
};

// The script keyword of a kind ("BITMAP", ...); nullptr for a number that is no kind.
const char* ResourceTypeKeyword(std::uint16_t type);

// A resource name, a control class or a control text: nothing, a numeric id or a text.
struct NameOrId {
    enum class Kind : std::uint8_t { None = 0, Id = 1, Text = 2 };
    Kind kind = Kind::None;
    std::uint16_t id = 0;
    std::string text;

    static NameOrId Id(std::uint16_t id) { return {Kind::Id, id, {}}; }
    static NameOrId Text(std::string text) { return {Kind::Text, 0, std::move(text)}; }
    bool operator==(const NameOrId&) const = default;
};

struct MenuItem {
    bool popup = false;
    std::uint16_t id = 0;
    // MENU form: the option bits (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBARBREAK,
    // MF_MENUBREAK, MF_HELP, and MF_SEPARATOR for a separator). MENUEX form: the MFT_ type.
    std::uint32_t flags = 0;
    std::uint32_t state = 0;   // MENUEX form: the MFS_ state; 0 in the MENU form
    std::uint32_t helpId = 0;  // MENUEX popups only
    std::string text;
    std::vector<MenuItem> items;  // a popup's items
    bool operator==(const MenuItem&) const = default;
};

struct MenuTemplate {
    bool extended = false;  // written as MENUEX
    std::vector<MenuItem> items;
    bool operator==(const MenuTemplate&) const = default;
};

struct DialogFont {
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 0;
    std::string face;
    bool operator==(const DialogFont&) const = default;
};

// Positions and sizes are dialog units.
struct DialogControl {
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0;
    std::string className;  // "BUTTON", "EDIT", "STATIC", ... or a class of ours
    NameOrId text;          // the caption, or the id of an icon or bitmap resource
    bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
    bool extended = false;  // written as DIALOGEX
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t helpId = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrId menu;
    NameOrId className;
    std::string caption;
    std::optional<DialogFont> font;
    std::vector<DialogControl> controls;
    bool operator==(const DialogTemplate&) const = default;
};

struct Accelerator {
    std::uint8_t flags = 0;  // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    std::uint16_t key = 0;   // a virtual key with FVIRTKEY, else a character code
    std::uint16_t command = 0;
    bool operator==(const Accelerator&) const = default;
};
using AcceleratorTable = std::vector<Accelerator>;

struct VersionNode {
    enum class Kind : std::uint8_t { Block = 0, Text = 1, Numbers = 2 };
    Kind kind = Kind::Block;
    std::string key;
    std::vector<VersionNode> children;  // a block's nodes
    std::string text;                   // a text value
    std::vector<std::uint16_t> numbers; // a number value
    bool operator==(const VersionNode&) const = default;
};

struct VersionInfo {
    std::uint32_t fileVersionMS = 0, fileVersionLS = 0;
    std::uint32_t productVersionMS = 0, productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0, fileFlags = 0, fileOS = 0, fileType = 0, fileSubtype = 0;
    std::vector<VersionNode> nodes;
    bool operator==(const VersionInfo&) const = default;
};

struct ToolbarTemplate {
    std::uint16_t width = 0, height = 0;
    std::vector<std::uint16_t> commands;  // 0 is a separator
    bool operator==(const ToolbarTemplate&) const = default;
};

// Writers. They expect what the readers accept (texts of at most 65,535 bytes, at most 65,535
// entries per list, nesting within the depth limit); the compiler checks that before writing.
std::string WriteMenu(const MenuTemplate& menu);
std::string WriteDialog(const DialogTemplate& dialog);
std::string WriteAccelerators(const AcceleratorTable& table);
std::string WriteVersionInfo(const VersionInfo& info);
std::string WriteToolbar(const ToolbarTemplate& toolbar);

// Nesting limit of menus and version blocks.
constexpr int kMaxResourceNesting = 16;

// Readers: the record, or nothing with a reason in `error` when given.
std::optional<MenuTemplate> ReadMenu(std::string_view bytes, std::string* error = nullptr);
std::optional<DialogTemplate> ReadDialog(std::string_view bytes, std::string* error = nullptr);
std::optional<AcceleratorTable> ReadAccelerators(std::string_view bytes,
                                                 std::string* error = nullptr);
std::optional<VersionInfo> ReadVersionInfo(std::string_view bytes, std::string* error = nullptr);
std::optional<ToolbarTemplate> ReadToolbar(std::string_view bytes, std::string* error = nullptr);

// Checks of the resources kept as file bytes. A bitmap is a device-independent bitmap without
// its 14-byte file header (the info header, the colour table, the pixels); an icon or a cursor
// is the whole icon or cursor file. These check the headers and that the colour table, the
// pixel rows and the images named by an icon directory lie within the bytes; decoding is for
// the layers above.
bool CheckBitmap(std::string_view bytes, std::string* error = nullptr);
bool CheckIconFile(std::string_view bytes, bool cursor, std::string* error = nullptr);
// Size of the info header and colour table of a bitmap that CheckBitmap accepted: the offset of
// its pixels.
std::size_t BitmapPixelOffset(std::string_view bytes);

// Checks the resource of a kind: structured kinds are read in full, strings must be UTF-8,
// bitmaps, icons and cursors are checked as above, HTML is any bytes. False for an unknown kind.
bool CheckResource(std::uint16_t type, std::string_view bytes, std::string* error = nullptr);


// The value that a version-information path names, in the form of the Windows query:
// "\StringFileInfo\040904E4\FileVersion" gives that text value. Keys compare without regard to
// ASCII case. Nothing when the path names no text value.
std::optional<std::string> QueryVersionText(const VersionInfo& info, std::string_view path);

}  // namespace kovanta
