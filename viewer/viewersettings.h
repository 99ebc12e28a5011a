// Kovanta's settings object: the window layout, the folder the browser shows, the help folder,
// the view modes, the image editing program and the recent-file count, read from the settings
// table at start-up and written back at a normal exit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "uikit/base/programsettings.h"
#include "viewer/windowlayout.h"

class CViewerProgramSettings : public CProgramSettings {
public:
    CWindowLayout m_layout;
    DWORD m_thumbMode = 3;
    DWORD m_albumMode = 2;
    CString m_helpPath;
    CString m_workPath;
    CString m_logPath;
    DWORD m_openInChoice = 0;
    CString m_editingProgram;
    DWORD m_useDefaultEditor = 0;
    DWORD m_mruMax = 4;

    // First load (also the window layout and the view modes) or reload.
    void Load(BOOL firstLoad);
    // Reads the image editing program and whether the desktop's default program edits instead;
    // an unset program is the program folder.
    void LoadEditingProgram();
    // Writes nothing while the window layout has no rectangle.
    BOOL Save();

    // 0: the album view mode; any other value: the thumbnail view mode.
    DWORD GetViewMode(int which) const { return which == 0 ? m_albumMode : m_thumbMode; }
    void SetViewMode(DWORD value, int which);
    CString GetCurrentFolderText() const { return m_workPath; }
    CString SetWorkPath(const CString& path) { return m_workPath = path; }
    // The recent-file count when it lies in 1 to 15, else 4.
    UINT GetMRUCount() const { return m_mruMax >= 1 && m_mruMax <= 15 ? m_mruMax : 4; }
    // The help folder; searched again when empty or when forced.
    CString GetHelpFilePath(BOOL force);
    // The name of XML dump `index` of the open album in the log folder: "<title>.xml" for 0,
    // else "<title>[<index>].xml"; empty without an open album.
    CString GetXmlFileName(int index) const;

    // The program to run for `name`: an absolute path as given when it exists; a bare name from
    // the program folder, then PATH. Empty (after telling the user) when there is none.
    CString FindProgram(const CString& name);
    // The same search without the message; for callers and tests that only ask.
    CString LocateProgram(const CString& name);
    // Starts `program` with `args`; the process id, or -1 after telling the user. The child is
    // reaped when it ends; nothing waits for it.
    int RunProgram(const CString& program, const std::vector<std::string>& args);
    // Starts the image editing program on `imagePath` (our editor gets `switchText` first): the
    // process id, or -1 after telling the user. With the use-default flag the desktop edits the
    // image, else opens it (0), or the user is told why neither could (-1).
    int EditImage(const CString& imagePath, const char* switchText);
    // The arguments EditImage passes to `program`: the image path, after "-a" and "--" for our
    // editor. Empty (nothing is started) for a path that is not absolute.
    static std::vector<std::string> EditArguments(const CString& program, const CString& imagePath,
                                                  const char* switchText);
};

// What a registry template names: "$\\" stands for "Software\\", the registry key name and "\\";
// "$(app)" for the application's title; the part behind the last "/" is the value name.
struct RegistryTemplate {
    std::string keyPath;
    std::string valueName;
};
// Nothing when the template has no "/".
std::optional<RegistryTemplate> ExpandRegistryTemplate(const std::string& text,
                                                       const std::string& keyName,
                                                       const std::string& appTitle);

// Options of ReadRegistryTemplate.
constexpr UINT kTemplateWrite = 1;      // write `value` instead of reading it
constexpr UINT kTemplateCreateKey = 8;  // create the key when it is missing
// Reads (or writes) the string value the template names under the current user: nothing
// happens for an empty `value`. A missing value reads as an empty text. TRUE when the read or
// write succeeded.
BOOL ReadRegistryTemplate(const std::string& text, CString& value, UINT options);

extern CViewerProgramSettings g_settings;
