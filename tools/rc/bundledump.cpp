/*
 * Turns a resource bundle back into resource script text and, when given a folder, writes its
 * bitmaps, icons, cursors and HTML out as separate files. DumpBundle walks the entries twice:
 * first to gather the strings into one table, then to write the other kinds in bundle order.
 * Menus, dialogs and version blocks are parsed from their bytes and handed to helpers that append
 * to the same output string, with nested blocks written by recursion at a growing depth. A file
 * that cannot be written ends the dump with an exception.
 */
#include "tools/rc/bundledump.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/bytes.h"
#include "platform/core/strformat.h"
#include "platform/res/resdefs.h"
#include "platform/res/resourcebundle.h"
#include "platform/res/restemplates.h"

namespace kovanta::rc {

namespace {

// Escapes quotes, backslashes and control characters, so a text with line breaks still fills one
// line of the script and its end stays recognisable.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Bytes from 0x80 up are copied unchanged, which keeps UTF-8 sequences whole; the
                // unsigned value is what keeps them from testing as below 0x20.
                if (u < 0x20 || u == 0x7F)
                    StrAppendFormat(out, "\\x%02X", u);
                else
                    out += c;
        }
    }
    return out + "\"";
}

std::string Hex(std::uint32_t v) { return StrFormat("0x%X", v); }

// An id is written bare and a name in quotes, so id 101 and the name "101" stay distinct. Kind
// None also takes the quoted branch, which is why Dialog tests the menu and class for None before
// calling.
std::string NameOrIdText(const NameOrId& v) {
    return v.kind == NameOrId::Kind::Id ? StrFormat("%u", unsigned(v.id)) : Quote(v.text);
}

// A style on top of the defaults a control statement starts from: the bits it lacks are cleared.
std::string StyleText(std::uint32_t style, std::uint32_t base) {
    std::string s = Hex(style);
    // With WS_CHILD | WS_VISIBLE as base, a control of style 0x40000000 lacks the visible bit and
    // gives "0x40000000 | NOT 0x10000000"; a style with both bits gets no NOT part.
    if (base & ~style) s += " | NOT " + Hex(base & ~style);
    return s;
}

// Depth must not be negative: the cast would turn it into a huge length.
void Indent(std::string& out, int depth) { out.append(std::size_t(depth) * 4, ' '); }

// `depth` is the level of the items, and BEGIN and END stand one level further out. It starts at
// 1, and a popup's own block uses depth + 1, which lines its BEGIN up with the POPUP line.
void MenuItems(std::string& out, const std::vector<MenuItem>& items, bool extended, int depth) {
    static const std::pair<std::uint32_t, const char*> kOptions[] = {
        {MF_CHECKED, "CHECKED"},       {MF_GRAYED, "GRAYED"},       {MF_HELP, "HELP"},
        {MF_DISABLED, "INACTIVE"},     {MF_MENUBARBREAK, "MENUBARBREAK"},
        {MF_MENUBREAK, "MENUBREAK"}};
    Indent(out, depth - 1);
    out += "BEGIN\n";
    for (const MenuItem& item : items) {
        Indent(out, depth);
        // The extended form writes type flags and state as raw numbers, so it needs neither the
        // separator case nor the option names below.
        if (extended) {
            out += item.popup ? "POPUP " : "MENUITEM ";
            out += Quote(item.text);
            StrAppendFormat(out, ", %u, %s, %s", unsigned(item.id), Hex(item.flags).c_str(),
                            Hex(item.state).c_str());
            if (item.popup) out += ", " + Hex(item.helpId);
        } else if (item.flags & MF_SEPARATOR) {
            out += "MENUITEM SEPARATOR";
        } else {
            out += item.popup ? "POPUP " + Quote(item.text)
                              : "MENUITEM " + Quote(item.text) + StrFormat(", %u", unsigned(item.id));
            for (const auto& [bit, name] : kOptions)
                if (item.flags & bit) out += std::string(", ") + name;
        }
        out += '\n';
        // Comes after the line end, since the nested block has to start on a line of its own.
        if (item.popup) MenuItems(out, item.items, extended, depth + 1);
    }
    Indent(out, depth - 1);
    out += "END\n";
}

// Indents like MenuItems: the nodes at `depth`, their BEGIN and END one level out. Blocks hold
// further nodes; the two value kinds are leaves.
void VersionNodes(std::string& out, const std::vector<VersionNode>& nodes, int depth) {
    Indent(out, depth - 1);
    out += "BEGIN\n";
    for (const VersionNode& node : nodes) {
        Indent(out, depth);
        switch (node.kind) {
            case VersionNode::Kind::Block:
                out += "BLOCK " + Quote(node.key) + "\n";
                VersionNodes(out, node.children, depth + 1);
                // Continues the loop over the nodes rather than just leaving the switch: the
                // nested block has already ended its last line, and the line end below would add
                // an empty one.
                continue;
            case VersionNode::Kind::Text:
                out += "VALUE " + Quote(node.key) + ", " + Quote(node.text);
                break;
            case VersionNode::Kind::Numbers:
                out += "VALUE " + Quote(node.key);
                for (std::uint16_t n : node.numbers) out += ", " + Hex(n);
                break;
        }
        out += '\n';
    }
    Indent(out, depth - 1);
    out += "END\n";
}

// Writes the header, the optional statements and then the controls. Help ids and the longer font
// statement appear in the extended form alone, and empty parts are left out, except STYLE, which
// is written even when it is 0.
void Dialog(std::string& out, unsigned id, const DialogTemplate& d) {
    StrAppendFormat(out, "%u %s %d, %d, %d, %d", id, d.extended ? "DIALOGEX" : "DIALOG", d.x, d.y,
                    d.cx, d.cy);
    if (d.extended) out += ", " + Hex(d.helpId);
    out += "\nSTYLE " + Hex(d.style) + "\n";
    if (d.exStyle) out += "EXSTYLE " + Hex(d.exStyle) + "\n";
    if (!d.caption.empty()) out += "CAPTION " + Quote(d.caption) + "\n";
    if (d.font) {
        StrAppendFormat(out, "FONT %u, %s", unsigned(d.font->pointSize), Quote(d.font->face).c_str());
        if (d.extended)
            StrAppendFormat(out, ", %u, %u, %u", unsigned(d.font->weight),
                            unsigned(d.font->italic), unsigned(d.font->charset));
        out += '\n';
    }
    if (d.menu.kind != NameOrId::Kind::None) out += "MENU " + NameOrIdText(d.menu) + "\n";
    if (d.className.kind != NameOrId::Kind::None)
        out += "CLASS " + NameOrIdText(d.className) + "\n";
    out += "BEGIN\n";
    for (const DialogControl& c : d.controls) {
        // Each control uses the generic CONTROL statement with its class name, so no class needs a
        // keyword of its own.
        StrAppendFormat(out, "    CONTROL %s, %u, %s, %s, %d, %d, %d, %d, %s",
                        NameOrIdText(c.text).c_str(), unsigned(c.id), Quote(c.className).c_str(),
                        StyleText(c.style, WS_CHILD | WS_VISIBLE).c_str(), c.x, c.y, c.cx, c.cy,
                        Hex(c.exStyle).c_str());
        if (d.extended) out += ", " + Hex(c.helpId);
        out += '\n';
    }
    out += "END\n";
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // One test covers opening, writing and flushing, because a failed stream stays failed.
    // Flushing here matters: the destructor would also write the buffer, but could not report an
    // error.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// An empty `extractDir` gives the text alone; the statements still name the files that would hold
// the data.
std::string DumpBundle(const ResourceBundle& bundle, const std::string& extractDir) {
    std::string out;
    bool strings = false;
    for (const auto& e : bundle.Entries()) {
        if (e.type != std::uint16_t(ResourceType::String)) continue;
        // The table is opened at the first string found, so a bundle without strings gets no empty
        // STRINGTABLE.
        if (!strings) out += "STRINGTABLE\nBEGIN\n";
        strings = true;
        StrAppendFormat(out, "    %u, %s\n", unsigned(e.id), Quote(e.bytes).c_str());
    }
    if (strings) out += "END\n";
    for (const auto& e : bundle.Entries()) {
        const unsigned id = e.id;
        const char* keyword = ResourceTypeKeyword(e.type);
        // There is no default case, so an entry of a type not listed here adds nothing to the
        // text.
        switch (ResourceType(e.type)) {
            case ResourceType::String: continue;
            case ResourceType::Menu: {
                auto menu = ReadMenu(e.bytes);
                StrAppendFormat(out, "\n%u %s\n", id, menu->extended ? "MENUEX" : "MENU");
                MenuItems(out, menu->items, menu->extended, 1);
                break;
            }
            case ResourceType::Dialog:
                out += '\n';
                Dialog(out, id, *ReadDialog(e.bytes));
                break;
            case ResourceType::Accelerators: {
                StrAppendFormat(out, "\n%u ACCELERATORS\nBEGIN\n", id);
                auto table = ReadAccelerators(e.bytes);
                for (const Accelerator& a : *table) {
                    StrAppendFormat(out, "    %s, %u, %s", Hex(a.key).c_str(), unsigned(a.command),
                                    (a.flags & FVIRTKEY) ? "VIRTKEY" : "ASCII");
                    if (a.flags & FNOINVERT) out += ", NOINVERT";
                    if (a.flags & FALT) out += ", ALT";
                    if (a.flags & FSHIFT) out += ", SHIFT";
                    if (a.flags & FCONTROL) out += ", CONTROL";
                    out += '\n';
                }
                out += "END\n";
                break;
            }
            case ResourceType::Version: {
                auto v = ReadVersionInfo(e.bytes);
                StrAppendFormat(out, "\n%u VERSIONINFO\n", id);
                // Each 32-bit half packs two 16-bit parts, the high one first: an MS half of
                // 0x00010002 prints as "1, 2".
                StrAppendFormat(out, "FILEVERSION %u, %u, %u, %u\n", v->fileVersionMS >> 16,
                                v->fileVersionMS & 0xFFFF, v->fileVersionLS >> 16,
                                v->fileVersionLS & 0xFFFF);
                StrAppendFormat(out, "PRODUCTVERSION %u, %u, %u, %u\n", v->productVersionMS >> 16,
                                v->productVersionMS & 0xFFFF, v->productVersionLS >> 16,
                                v->productVersionLS & 0xFFFF);
                out += "FILEFLAGSMASK " + Hex(v->fileFlagsMask) + "\nFILEFLAGS " +
                       Hex(v->fileFlags) + "\nFILEOS " + Hex(v->fileOS) + "\nFILETYPE " +
                       Hex(v->fileType) + "\nFILESUBTYPE " + Hex(v->fileSubtype) + "\n";
                VersionNodes(out, v->nodes, 1);
                break;
            }
            case ResourceType::Toolbar: {
                auto t = ReadToolbar(e.bytes);
                StrAppendFormat(out, "\n%u TOOLBAR %u, %u\nBEGIN\n", id, unsigned(t->width),
                                unsigned(t->height));
                for (std::uint16_t command : t->commands) {
                    // Command 0 marks a gap between buttons.
                    if (command)
                        StrAppendFormat(out, "    BUTTON %u\n", unsigned(command));
                    else
                        out += "    SEPARATOR\n";
                }
                out += "END\n";
                break;
            }
            case ResourceType::Bitmap:
            case ResourceType::Icon:
            case ResourceType::Cursor:
            case ResourceType::Html: {
                static const char* const kExtensions[] = {"bmp", "ico", "cur", "html"};
                auto type = ResourceType(e.type);
                int k = type == ResourceType::Bitmap ? 0
                        : type == ResourceType::Icon ? 1
                        : type == ResourceType::Cursor ? 2
                                                       : 3;
                // The id keeps names of one type apart, and the same lower-case name goes into the
                // statement and onto the disk, so the text refers to the extracted file.
                std::string name = StrFormat("%s_%u.%s", keyword, id, kExtensions[k]);
                for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
                StrAppendFormat(out, "\n%u %s %s\n", id, keyword, Quote(name).c_str());
                if (extractDir.empty()) break;
                std::string path = (std::filesystem::path(extractDir) / name).string();
                // Icons, cursors and HTML are written exactly as stored; a bitmap is stored
                // without its 14-byte file header and needs one first.
                if (type != ResourceType::Bitmap) {
                    WriteFile(path, e.bytes);
                    break;
                }
                // Put the file header back in front of the bitmap.
                ByteWriter w;
                w.WriteBytes("BM", 2);
                // The size counts the header too: 1000 stored bytes give 1014.
                w.WriteU32(std::uint32_t(14 + e.bytes.size()));
                w.WriteU32(0);
                // BitmapPixelOffset counts from the start of the stored bytes, while the header
                // field counts from the start of the file, so an offset of 40 becomes 54.
                w.WriteU32(std::uint32_t(14 + BitmapPixelOffset(e.bytes)));
                w.WriteBytes(e.bytes.data(), e.bytes.size());
                WriteFile(path, w.Bytes());
                break;
            }
        }
    }
    return out;
}

}  // namespace kovanta::rc
