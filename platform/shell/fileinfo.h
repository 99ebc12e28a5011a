// File information of the shell: a place's display name, type name, attributes and the index
// of its icon in the system image list, asked by path or by item identifier list.
#pragma once

#include <string>

#include "platform/shell/shelltypes.h"

// With SHGFI_USEFILEATTRIBUTES the path is not touched: `fileAttributes` tells a folder
// (FILE_ATTRIBUTE_DIRECTORY) from a file, and the name alone gives the type. Answers nonzero on
// success, 0
// when the place does not exist or is not ours. With SHGFI_SYSICONINDEX the answer is the system
// image list (0 while none is installed) and iIcon is set either way.
DWORD_PTR SHGetFileInfo(const char* path, DWORD fileAttributes, SHFILEINFO* info, UINT size,
                        UINT flags);
// The same for an absolute item identifier list (SHGFI_PIDL must be among the flags).
DWORD_PTR SHGetFileInfo(LPCITEMIDLIST list, DWORD fileAttributes, SHFILEINFO* info, UINT size,
                        UINT flags);

namespace kovanta {

// The system image list holds one icon per icon-theme name; an index stays the same for the
// life of the process. The image list side draws index i from SystemIconName(i).
int SystemIconIndex(const std::string& iconName);
std::string SystemIconName(int index);
int SystemIconCount();

// The system image lists (small and large), made by the layer that draws icons. Installed at
// start-up; the previous maker is returned.
using SystemImageListMaker = HIMAGELIST (*)(bool small);
SystemImageListMaker SetSystemImageListMaker(SystemImageListMaker maker);

}  // namespace kovanta
