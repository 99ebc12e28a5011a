// Clipboard formats and drop effects. Formats registered by name are numbered per process from
// 0xC000; on the desktop's clipboard and in drag and drop each travels under a MIME type of our
// own derived from its name, so that every running copy of the programs finds the others' data.
// The shell file list (CF_HDROP) travels as text/uri-list.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

using CLIPFORMAT = WORD;
constexpr CLIPFORMAT CF_HDROP = 15;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// The Alt key in the key state of drag and drop (the other MK_ bits are those of the mouse
// messages).
constexpr DWORD MK_ALT = 0x0020;

// The same name in any letter case gives the same number; 0 for an empty name or when the
// range is used up.
UINT RegisterClipboardFormat(LPCSTR name);
// Copies the name of a registered format (cut to the buffer); the number of bytes copied, 0
// for a format that is not registered.
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);

namespace kovanta::ui {

// The MIME type a format travels under: text/uri-list for CF_HDROP, for a registered format
// "application/x-kovanta-" and its name in lower case with every byte but letters, digits,
// '-', '.', '_' and '~' written as %XX; empty for any other number.
std::string MimeTypeOfFormat(UINT format);

// The desktop's marks for files put on the clipboard to be cut or copied.
inline constexpr const char* kGnomeCopiedFilesMime = "x-special/gnome-copied-files";
inline constexpr const char* kKdeCutSelectionMime = "application/x-kde-cutselection";
inline constexpr const char* kUriListMime = "text/uri-list";
// The name of the format that carries a copy's or cut's effect.
inline constexpr const char* kPreferredDropEffectName = "Preferred DropEffect";

}  // namespace kovanta::ui
