// Language bundles: at start-up the program looks for the resource bundle of its own module in
// the current user-interface language and, when one loads, makes it the resource handle, so the
// whole user interface (the settings table's key texts included) comes from it. Without one the
// program's own resources stay in force. A loaded bundle stays loaded until the process ends.
//
// Where the bundle is found, from the settings store (machine scope, else user scope):
//   "Software\Kovanta\Locale" "CurLanguage"   the language name, e.g. "English";
//   "Software\Kovanta\Locale" "<language>"    the extension of that language's bundles;
//   <installation key>        "AppPath"       the program's installed path;
// and the bundle is <folder of AppPath>/Locale/<language>/<module>.<extension>. The key and value
// texts are the program's own string-table texts (the installation key is each program's own).
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"
#include "platform/res/resourceloader.h"

#include <string>

class ResourceManager {
public:
    // Room for a composed bundle path, its terminating zero included: a longer path counts as no
    // bundle.
    static constexpr int kMaxPath = 260;
    // Room for the language name and for the extension.
    static constexpr DWORD kLanguageSize = 260;
    static constexpr DWORD kExtensionSize = 256;

    ResourceManager() = default;
    virtual ~ResourceManager() = default;

    // The start-up call: loads the running program's language bundle and makes it the current
    // resource handle; then, when there is an application object, its name (window titles and
    // message-box captions) is reloaded (AFX_IDS_APP_TITLE) from the resources now in force.
    void Init();
    // The resources in force after Init or InitForInstance.
    HINSTANCE GetResourceHandle() const { return m_resourceHandle; }
    // The same search for the module of `instance`: the resource handle becomes its bundle or,
    // when none loads, `instance`. Neither the current handle nor the title is touched.
    ResourceManager& InitForInstance(HINSTANCE instance);
    // When a bundle was loaded, makes the program's own resources current again.
    void RestoreOwnResources();

    const CString& GetModuleName() const { return m_moduleName; }
    HINSTANCE GetLanguageLibrary() const { return m_languageLibrary; }

    // Reads a value of `type` into `data` (room: `size` bytes) from the key under the machine
    // scope, or, when the key is not there, under the user scope; only the first key that opens
    // is read. The result is the byte count read; when nothing was read (no key, no value,
    // another type, too little room) the default applies: REG_SZ copies `defaultValue` (a text,
    // cut to fit) or an empty text and answers its length; REG_BINARY zeroes `data` and answers
    // 0; REG_DWORD copies the DWORD at `defaultValue` (0 when none) and answers 4. When neither
    // key opens, `data` is untouched and the answer is 0.
    static DWORD ReadRegValue(LPCTSTR key, LPCTSTR valueName, DWORD type, const void* defaultValue,
                              BYTE* data, DWORD size);
    // The current language name; empty when none is set.
    static CString GetCurLanguage();
    // The program's installed path and its folder (up to its last '/'); empty when unknown.
    static CString GetAppPath();
    static CString GetAppFolder();
    // The file name of the module of `module` (NULL or the program's own resources: the running
    // program) without folder and without anything from its first '.'; empty for any other
    // handle, whose module is not known.
    static CString GetModuleBaseName(HINSTANCE module);
    // The bundle path for `moduleName`; empty when there is no language, no extension for it, a
    // language or extension that is not a plain name, or a path that would not fit in kMaxPath.
    static CString BuildLocaleDllPath(LPCTSTR moduleName);
    // Loads the bundle of that path; NULL when there is none or it does not load. When a bundle
    // is there but is not used (not to be trusted, or damaged), `refusal` (when given) says why.
    static HINSTANCE LoadLocaleDll(LPCTSTR moduleName, std::string* refusal = nullptr);
    // Why Init used no bundle although there was one (empty when it used one or there was
    // none): the program tells the user once, at start-up.
    const std::string& GetBundleRefusal() const { return m_bundleRefusal; }
    // The message that tells it, from the resources in force (the program's own); empty when
    // there is nothing to tell.
    std::string BundleRefusalText() const;
    // True for a name that can stand as one part of a path: not empty, without '/', '\' and "..".
    static bool IsPlainName(const CString& name);

private:
    CString m_moduleName;
    HINSTANCE m_languageLibrary = nullptr;
    HINSTANCE m_resourceHandle = nullptr;
    std::string m_bundleRefusal;
};
