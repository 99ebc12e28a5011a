/*
 * Finds the language bundle of a module through registry values and settles which resources supply
 * the user-interface texts. Init and InitForInstance both derive a module name and let
 * LoadLocaleDll compose the path from the current language, that language's extension and the
 * installation folder. A missing language, extension or module name travels on as an empty string
 * and ends as "no bundle", which leaves the module's own resources in use. Init also switches the
 * process-wide resource handle, while InitForInstance changes just this object.
 */
#include "uikit/base/resourcemanager.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/ids/toolkit.h"
#include "platform/core/paths.h"
#include "platform/core/utf8.h"
#include "platform/core/winreg.h"
#include "platform/res/resdefs.h"
#include "uikit/base/appservices.h"
#include "uikit/base/programsettings.h"

namespace {

// A string-table text of the program's own resources: the locations of the language bundles are
// read before any bundle is active, and stay the program's own afterwards.
CString OwnText(UINT id) {
    char buffer[512];
    return ::LoadString(nullptr, id, buffer, sizeof buffer) > 0 ? CString(buffer) : CString();
}

// A REG_SZ value read with ReadRegValue and an empty default.
CString ReadText(UINT keyText, const CString& valueName, DWORD size) {
    const CString key = OwnText(keyText);
    // An empty key path would open the root itself and an empty value name would read the key's
    // default value, so both count as nothing found.
    if (key.IsEmpty() || valueName.IsEmpty()) return CString();
    // ReadRegValue leaves the buffer untouched when neither key opens; the zero fill makes that
    // case an empty text.
    std::vector<BYTE> buffer(size, 0);
    ResourceManager::ReadRegValue(key, valueName, REG_SZ, nullptr, buffer.data(), size);
    const char* text = reinterpret_cast<const char*>(buffer.data());
    return CString(text, int(strnlen(text, size)));
}

}  // namespace

// Tries the stored value first and falls through to the default when it is unusable. For REG_SZ
// the two counts differ: a stored "abc" with its zero answers 4, while a default "abc" answers 3.
DWORD ResourceManager::ReadRegValue(LPCTSTR keyPath, LPCTSTR valueName, DWORD type,
                                    const void* defaultValue, BYTE* data, DWORD size) {
    // No room reads nothing (the registry call would answer the size it needs instead).
    if (!data || size == 0) return 0;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS &&
        RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD stored = REG_NONE, read = size;
    DWORD result = 0;
    // A value of another type may already have been copied into `data` here. Leaving `result` at 0
    // sends control to the default below, which writes over the start of it.
    if (RegQueryValueEx(key, valueName, nullptr, &stored, data, &read) == ERROR_SUCCESS &&
        stored == type)
        result = read;
    RegCloseKey(key);
    // A text must end within the room it was read into.
    if (result && type == REG_SZ && data[result - 1] != 0) result = 0;
    // A stored value of zero bytes also arrives here as 0 and takes the default.
    if (result) return result;

    switch (type) {
        case REG_SZ: {
            if (size == 0) return 0;
            const char* text = static_cast<const char*>(defaultValue);
            // One byte is held back for the terminating zero: with size 4, "abcdef" becomes "abc"
            // and the answer is 3.
            const std::size_t length = text ? strnlen(text, size - 1) : 0;
            if (length) std::memcpy(data, text, length);
            data[length] = 0;
            return DWORD(length);
        }
        case REG_BINARY:
            if (size) std::memset(data, 0, size);
            return 0;
        case REG_DWORD: {
            if (size < sizeof(DWORD)) return 0;
            DWORD value = 0;
            // Copied bytewise, since neither pointer is promised to be aligned for a DWORD.
            if (defaultValue) std::memcpy(&value, defaultValue, sizeof value);
            std::memcpy(data, &value, sizeof value);
            return sizeof value;
        }
        default:
            return 0;
    }
}

CString ResourceManager::GetCurLanguage() {
    return ReadText(IDS_REG_KEY_LOCALE, OwnText(IDS_REG_VALUE_CUR_LANGUAGE), kLanguageSize);
}

CString ResourceManager::GetAppPath() {
    return ReadText(IDS_REG_KEY_INSTALLATION, OwnText(IDS_REG_VALUE_APP_PATH), kMaxPath);
}

CString ResourceManager::GetAppFolder() {
    const CString path = GetAppPath();
    const int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : path.Left(slash);
}

// Cuts at the first dot, not the last: "viewer.1.bin" gives "viewer". A file name that begins with
// a dot gives an empty name, which IsPlainName then refuses.
CString ResourceManager::GetModuleBaseName(HINSTANCE module) {
    if (module && module != kovanta::OwnResourceHandle()) return CString();
    CString name(kovanta::PathName(kovanta::ProgramPath()));
    const int dot = name.Find('.');
    return dot < 0 ? name : name.Left(dot);
}

// Keeps the path parts taken from the settings from adding folder levels or climbing out of the
// Locale folder.
bool ResourceManager::IsPlainName(const CString& name) {
    return !name.IsEmpty() && name.FindOneOf("/\\") < 0 && name.Find("..") < 0;
}

// With the folder "/opt/app", language "English", module "viewer" and extension "lng" the result
// is "/opt/app/Locale/English/viewer.lng". The language doubles as the value name that holds the
// extension, so it is checked before that lookup.
CString ResourceManager::BuildLocaleDllPath(LPCTSTR moduleName) {
    const CString module(moduleName);
    const CString language = GetCurLanguage();
    if (!IsPlainName(language) || !IsPlainName(module)) return CString();
    const CString extension = ReadText(IDS_REG_KEY_LOCALE, language, kExtensionSize);
    if (!IsPlainName(extension)) return CString();
    CString path = GetAppFolder();
    path += "/Locale/";
    path += language;
    path += '/';
    path += module;
    path += '.';
    path += extension;
    // GetLength leaves out the terminating zero, so 259 characters is the longest path accepted.
    return path.GetLength() < kMaxPath ? path : CString();
}

HINSTANCE ResourceManager::LoadLocaleDll(LPCTSTR moduleName, std::string* refusal) {
    const CString path = BuildLocaleDllPath(moduleName);
    if (path.IsEmpty()) return nullptr;
    std::string error;
    HINSTANCE bundle = kovanta::LoadResourceBundle(std::string(path), &error);
    // A bundle that is not there is no refusal: the program's own texts are its language.
    struct stat st;
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as a
    // bundle that is there and yields a refusal.
    if (!bundle && refusal && ::lstat(path, &st) == 0) *refusal = error;
    return bundle;
}

// The order matters: the bundle becomes current before the handle is read back, and the title is
// loaded from that handle, so it appears in the bundle's language. Clearing the refusal first
// keeps a repeated call from reporting an old reason.
void ResourceManager::Init() {
    m_moduleName = GetModuleBaseName(nullptr);
    m_bundleRefusal.clear();
    m_languageLibrary = LoadLocaleDll(m_moduleName, &m_bundleRefusal);
    if (m_languageLibrary) AfxSetResourceHandle(m_languageLibrary);
    m_resourceHandle = AfxGetResourceHandle();
    char title[512];
    if (::LoadString(m_resourceHandle, AFX_IDS_APP_TITLE, title, sizeof title) > 0)
        kovanta::ReplaceApplicationName(title);
}

std::string ResourceManager::BundleRefusalText() const {
    if (m_bundleRefusal.empty()) return std::string();
    // The reason may name the bundle's path, which the machine's settings chose.
    return LoadStrFilled(IDS_LANGUAGE_BUNDLE_REFUSED, kovanta::DisplayName(m_bundleRefusal));
}

// An empty module name, as for a handle whose module is unknown, skips the search. No refusal is
// collected here, so m_bundleRefusal keeps what Init left in it.
ResourceManager& ResourceManager::InitForInstance(HINSTANCE instance) {
    m_moduleName = GetModuleBaseName(instance);
    m_languageLibrary = m_moduleName.IsEmpty() ? nullptr : LoadLocaleDll(m_moduleName);
    m_resourceHandle = m_languageLibrary ? m_languageLibrary : instance;
    return *this;
}

// Switches the process-wide handle back; m_resourceHandle and m_languageLibrary keep naming the
// bundle.
void ResourceManager::RestoreOwnResources() {
    if (m_languageLibrary) AfxSetResourceHandle(kovanta::OwnResourceHandle());
}
