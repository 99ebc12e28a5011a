/*
 * Keeps the loaded resource bundles in one process-wide registry and answers each lookup by
 * searching the bundle a handle stands for. The embedded bundle and those read from files both
 * enter through Add. Lookups run from a handle through BundleOf to FindEntry, a path the kovanta
 * functions and the Windows-shaped ones share. The current handle, held in the same registry,
 * picks the bundle when a string or template is asked for without a module. Bundles are added but
 * not removed, so handles, entries and byte views can be plain addresses with no reference counts.
 */
#include "platform/res/resourceloader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/res/resourcebundle.h"

namespace kovanta {

namespace {

// Every bundle ever loaded, alive until the process ends; a handle is the address of one.
struct Registry {
    // Guards the list only; the two handles are atomic and are read without it.
    std::mutex mutex;
    // Held by pointer so that a bundle keeps its address, and thus its handle, when the vector
    // grows.
    std::vector<std::unique_ptr<ResourceBundle>> bundles;
    std::atomic<HINSTANCE> own{nullptr};
    std::atomic<HINSTANCE> current{nullptr};
};

// Built on first use, so an EmbeddedResourceBundle constructed during static initialisation finds
// it ready whatever the order of source files.
Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: handles outlive static objects
    return *registry;
}

HINSTANCE Add(std::unique_ptr<ResourceBundle> bundle) {
    // Once any bundle exists, CString::LoadString reads the current bundle's string table.
    SetStringLoader(&TryLoadString);
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.bundles.push_back(std::move(bundle));
    return reinterpret_cast<HINSTANCE>(r.bundles.back().get());
}

// The bundle behind a handle (NULL: the program's own); nothing for a handle we did not make.
const ResourceBundle* BundleOf(HINSTANCE handle) {
    Registry& r = TheRegistry();
    if (!handle) handle = r.own.load();
    if (!handle) return nullptr;
    std::lock_guard lock(r.mutex);
    // The handle is compared with known addresses and not dereferenced, so an arbitrary value
    // simply matches nothing. The pointer returned stays good after the lock is released because
    // no bundle leaves the list.
    for (const auto& bundle : r.bundles)
        if (reinterpret_cast<HINSTANCE>(bundle.get()) == handle) return bundle.get();
    return nullptr;
}

// Binary search that relies on the entries being sorted by type and then by id.
const ResourceBundle::Entry* FindEntry(HINSTANCE module, std::uint16_t type, UINT id) {
    const ResourceBundle* bundle = BundleOf(module);
    if (!bundle || id == 0 || id > 0xFFFF) return nullptr;
    const auto& entries = bundle->Entries();
    auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(type, id),
                               [](const ResourceBundle::Entry& e, std::pair<std::uint16_t, UINT> k) {
                                   return e.type < k.first ||
                                          (e.type == k.first && e.id < k.second);
                               });
    // The search stops at the first entry not below the key: among (6,1) and (6,7), a search for
    // (6,5) lands on (6,7), so both parts must be compared again.
    if (it == entries.end() || it->type != type || it->id != id) return nullptr;
    return &*it;
}

template <typename T, typename Read>
std::optional<T> LoadTemplate(ResourceType type, UINT id, Read read) {
    auto bytes = FindCurrentResource(type, id);
    if (!bytes) return std::nullopt;
    return read(*bytes, nullptr);
}

}  // namespace

HINSTANCE OwnResourceHandle() { return TheRegistry().own.load(); }

HINSTANCE LoadResourceBundle(const std::string& path, std::string* error) {
    auto bundle = ResourceBundle::FromFile(path, error);
    if (!bundle) return nullptr;
    return Add(std::move(bundle));
}

std::optional<std::string_view> FindResourceBytes(HINSTANCE module, ResourceType type, UINT id) {
    const ResourceBundle::Entry* entry = FindEntry(module, std::uint16_t(type), id);
    if (!entry) return std::nullopt;
    return entry->bytes;
}

bool TryLoadString(UINT id, std::string& text) {
    auto bytes = FindCurrentResource(ResourceType::String, id);
    if (!bytes || bytes->empty()) return false;
    text.assign(*bytes);
    return true;
}

std::string LoadString(UINT id) {
    std::string text;
    TryLoadString(id, text);
    return text;
}

std::optional<MenuTemplate> LoadMenuTemplate(UINT id) {
    return LoadTemplate<MenuTemplate>(ResourceType::Menu, id, ReadMenu);
}
std::optional<DialogTemplate> LoadDialogTemplate(UINT id) {
    return LoadTemplate<DialogTemplate>(ResourceType::Dialog, id, ReadDialog);
}
std::optional<AcceleratorTable> LoadAcceleratorTable(UINT id) {
    return LoadTemplate<AcceleratorTable>(ResourceType::Accelerators, id, ReadAccelerators);
}
std::optional<ToolbarTemplate> LoadToolbarTemplate(UINT id) {
    return LoadTemplate<ToolbarTemplate>(ResourceType::Toolbar, id, ReadToolbar);
}
std::optional<VersionInfo> LoadVersionInfo(UINT id) {
    return LoadTemplate<VersionInfo>(ResourceType::Version, id, ReadVersionInfo);
}

EmbeddedResourceBundle::EmbeddedResourceBundle(const unsigned char* data, std::size_t size) {
    std::string error;
    auto bundle = ResourceBundle::FromStaticBytes(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!bundle) {
        std::fprintf(stderr, "embedded resource bundle refused: %s\n", error.c_str());
        return;
    }
    HINSTANCE handle = Add(std::move(bundle));
    HINSTANCE expected = nullptr;
    // Only the first embedded bundle replaces the null; a later one stays in the registry but does
    // not become the program's own.
    if (!TheRegistry().own.compare_exchange_strong(expected, handle))
        std::fprintf(stderr, "a second embedded resource bundle is ignored\n");
}

}  // namespace kovanta

using kovanta::TheRegistry;

HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    auto id = UINT(reinterpret_cast<std::uintptr_t>(name));
    auto kind = std::uint16_t(reinterpret_cast<std::uintptr_t>(type));
    auto* entry = kovanta::FindEntry(module, kind, id);
    // The HRSRC is the address of the entry itself, which LoadResource passes on unchanged and
    // LockResource and SizeofResource cast back.
    return reinterpret_cast<HRSRC>(const_cast<kovanta::ResourceBundle::Entry*>(entry));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) { return resource; }

LPVOID LockResource(HGLOBAL data) {
    if (!data) return nullptr;
    auto* entry = static_cast<const kovanta::ResourceBundle::Entry*>(data);
    return const_cast<char*>(entry->bytes.data());
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    if (!resource) return 0;
    return DWORD(reinterpret_cast<const kovanta::ResourceBundle::Entry*>(resource)->bytes.size());
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    auto text = kovanta::FindResourceBytes(module, kovanta::ResourceType::String, id);
    if (!text) return 0;
    // One byte is kept for the ending zero. With size 5 and "ab" followed by a three-byte
    // character, n starts at 4, steps back over two continuation bytes to 2, and only "ab" is
    // copied.
    std::size_t n = std::min(text->size(), std::size_t(size - 1));
    // Cut before a character whose bytes would not all fit.
    if (n < text->size())
        while (n > 0 && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text->data(), n);
    buffer[n] = 0;
    return int(n);
}

// Storing NULL as the current handle therefore brings back the program's own bundle.
HINSTANCE AfxGetResourceHandle() {
    HINSTANCE current = TheRegistry().current.load();
    return current ? current : TheRegistry().own.load();
}

void AfxSetResourceHandle(HINSTANCE handle) { TheRegistry().current.store(handle); }

// The previous handle is read before the new one is stored. Nested switches must end in reverse
// order, as scopes do, for each to restore the right one.
CResourceSwitch::CResourceSwitch(HINSTANCE handle) : previous_(AfxGetResourceHandle()) {
    AfxSetResourceHandle(handle);
}

CResourceSwitch::~CResourceSwitch() { AfxSetResourceHandle(previous_); }
