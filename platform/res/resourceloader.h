// The resources in force: a program's own bundle (embedded in its executable), the language
// bundles loaded from files, and the current resource handle through which every text, menu,
// dialog and accelerator table is looked up. Handles are HINSTANCE values that stand for a
// loaded bundle; a handle this file did not hand out finds nothing.
//
// Lookups in the Windows shape (FindResource, LoadResource, LockResource, SizeofResource,
// LoadString) behave as their Windows namesakes do where a caller can tell: a null module is the
// program's own bundle; a missing resource gives NULL or 0. The bytes handed out are read-only
// and stay valid as long as the process runs (bundles are never unloaded).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/wintypes.h"
#include "platform/res/resname.h"
#include "platform/res/restemplates.h"

struct HRSRC__;
using HRSRC = HRSRC__*;

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

// Bundles know resources by number only: a name given as text finds nothing.
HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);  // nothing to free: FALSE, as for any loaded resource

// Copies the string `id` of the module into `buffer` (at most size - 1 bytes, cut at a UTF-8
// character boundary) and ends it with a zero byte; returns the bytes copied, 0 when the string
// is missing or empty or the buffer has no room.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// The current resource handle: the one set last, else the program's own bundle.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE handle);

namespace kovanta {

// The program's own bundle; NULL when the executable embeds none.
HINSTANCE OwnResourceHandle();

// Loads a bundle file and keeps it until the process ends; NULL and the reason in `error` when
// the file cannot be read or is malformed.
HINSTANCE LoadResourceBundle(const std::string& path, std::string* error = nullptr);

// The bytes of a resource of a bundle (`module` NULL: the program's own).
std::optional<std::string_view> FindResourceBytes(HINSTANCE module, ResourceType type, UINT id);
// The same from the current bundle.
inline std::optional<std::string_view> FindCurrentResource(ResourceType type, UINT id) {
    return FindResourceBytes(AfxGetResourceHandle(), type, id);
}

// A string of the current bundle. The string hook of CString takes TryLoadString: true and the
// text when the string exists and is not empty (an empty string counts as missing, as it does
// for LoadString).
bool TryLoadString(UINT id, std::string& text);
// The string, or an empty text when it is missing.
std::string LoadString(UINT id);

// Templates of the current bundle, read into records; nothing when missing (a bundle holds only
// resources that read, so a present one always does).
std::optional<MenuTemplate> LoadMenuTemplate(UINT id);
std::optional<DialogTemplate> LoadDialogTemplate(UINT id);
std::optional<AcceleratorTable> LoadAcceleratorTable(UINT id);
std::optional<ToolbarTemplate> LoadToolbarTemplate(UINT id);
std::optional<VersionInfo> LoadVersionInfo(UINT id);

// Registers the bundle embedded in the program as its own bundle. The generated source of a
// program's bundle holds one static object of this class; a second one, or a malformed bundle,
// is reported on standard error and ignored.
class EmbeddedResourceBundle {
public:
    EmbeddedResourceBundle(const unsigned char* data, std::size_t size);
};

}  // namespace kovanta

// Makes a handle current for the scope of the object and puts the previous one back at its end.
// It takes a handle, or any manager object that answers GetResourceHandle().
class CResourceSwitch {
public:
    explicit CResourceSwitch(HINSTANCE handle);
    template <typename Manager>
    explicit CResourceSwitch(Manager* manager) : CResourceSwitch(manager->GetResourceHandle()) {}
    ~CResourceSwitch();
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

private:
    HINSTANCE previous_;
};

