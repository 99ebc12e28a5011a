/*
 * Holds the program's settings, finds and starts the programs that edit images, and reads or
 * writes registry values named by a template text. Load fills the settings from numbered rows with
 * fallbacks for the paths, and Save writes back a part of them. EditImage either asks the desktop
 * or goes through EditArguments and RunProgram, which has FindProgram and LocateProgram turn the
 * program's name into a full path. The parts share the members of one global object, so Load has
 * to run before the rest relies on them.
 */
#include "viewer/viewersettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/strformat.h"
#include "platform/core/winreg.h"
#include "platform/shell/launch.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"
#include "uikit/base/appservices.h"
#include "uikit/base/regsettings.h"
#include "viewer/viewertexts.h"

CViewerProgramSettings g_settings;

namespace {

// CRegSettings is asked for a setting by these numbers. Load and Save have to use the same number
// for the same setting.
enum Row {
    kRowOpenInLastFolder = 7,
    kRowLastFolder = 8,
    kRowOpenIn = 9,
    kRowThumbsMode = 10,
    kRowAlbumMode = 11,
    kRowMruMax = 46,
    kRowEditingProgram = 47,
    kRowUseDefaultEditor = 48,
    kRowHelpPath = 49,
};

// Our own editor's file name: it takes the album switch before the image.
constexpr const char* kEditorName = "pictavo";

// Accepts a folder as well as a file; IsRunnableFile is the stricter test.
bool Exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsRunnableFile(const std::string& path) {
    struct stat st;
    // Folders usually carry the execute bit too, where it means they may be searched. Without the
    // regular-file test, a folder with the program's name would pass as the program.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

// The work path has to be settled before the log path, which falls back to it.
void CViewerProgramSettings::Load(BOOL firstLoad) {
    CRegSettings reg;
    CString programFolder = GetProgramFolder();
    m_openInChoice = 0;
    CString lastFolder, openIn;
    reg.GetString(kRowLastFolder, lastFolder);
    reg.GetString(kRowOpenIn, openIn);
    reg.GetDWORD(kRowOpenInLastFolder, &m_openInChoice);
    // The start folder is where the browser opens at the next start. A reload (Preferences
    // saved) keeps the folder the window shows: the folder box, the list, the tree and every
    // paste and drop keep working in the same folder.
    if (firstLoad || m_workPath.IsEmpty()) {
        // Choice 0 reopens the last folder and any other value takes the fixed one. If the chosen
        // text is empty, the pictures folder is tried and then the program's own folder.
        m_workPath = m_openInChoice == 0 ? lastFolder : openIn;
        if (m_workPath.IsEmpty()) m_workPath = GetMyPicturesFolder();
        if (m_workPath.IsEmpty()) m_workPath = programFolder;
    }
    reg.GetString(kRowHelpPath, m_helpPath);
    if (m_helpPath.IsEmpty()) m_helpPath = GetHelpFilePath(TRUE);
    if (firstLoad) m_layout.Load();
    // The log folder is read only once it has a value, so at the first load it is the work
    // path; a reload reads the profile's value.
    ReadRegistryTemplate(kovanta::viewer::LogPathTemplate(), m_logPath, 0);
    // A reload whose stored value is missing comes back empty as well, and gets the work path
    // here.
    if (m_logPath.IsEmpty()) m_logPath = m_workPath;
    LoadEditingProgram();
    reg.GetDWORD(kRowMruMax, &m_mruMax);
    // SetViewMode changes these in memory and Save stores them, so rereading them on a reload
    // would undo a change not yet saved. The layout above is loaded once as well.
    if (firstLoad) {
        reg.GetDWORD(kRowThumbsMode, &m_thumbMode);
        reg.GetDWORD(kRowAlbumMode, &m_albumMode);
    }
}

void CViewerProgramSettings::LoadEditingProgram() {
    CRegSettings reg;
    reg.GetString(kRowEditingProgram, m_editingProgram);
    if (m_editingProgram.IsEmpty()) m_editingProgram = GetProgramFolder();
    reg.GetDWORD(kRowUseDefaultEditor, &m_useDefaultEditor);
}

// A layout that cannot be saved ends the call before any row is written. After that every row is
// tried even if an earlier one failed, and a single failure makes the result FALSE. The editing
// program, the start-folder choice and the fixed start folder are loaded by this class but not
// written here.
BOOL CViewerProgramSettings::Save() {
    if (!m_layout.Save()) return FALSE;
    CRegSettings reg;
    BOOL ok = reg.SetString(kRowLastFolder, m_workPath);
    ok &= reg.SetString(kRowHelpPath, m_helpPath);
    ok &= reg.SetDWORD(kRowThumbsMode, &m_thumbMode);
    ok &= reg.SetDWORD(kRowAlbumMode, &m_albumMode);
    return ok;
}

// 0 means the album and 1 the thumbnails; any other `which` changes nothing. The value is stored
// at the next Save.
void CViewerProgramSettings::SetViewMode(DWORD value, int which) {
    if (which == 0)
        m_albumMode = value;
    else if (which == 1)
        m_thumbMode = value;
}

// Names a file in the log folder after the first open document of the first template. For an album
// titled "Trip", index 0 gives "Trip.xml" and index 2 gives "Trip[2].xml". Without an application,
// a template or an open document the answer is empty, so callers have to test for that.
CString CViewerProgramSettings::GetXmlFileName(int index) const {
    CWinApp* app = AfxGetApp();
    if (!app) return CString();
    POSITION pos = app->GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = pos ? app->GetNextDocTemplate(pos) : nullptr;
    POSITION docPos = docTemplate ? docTemplate->GetFirstDocPosition() : nullptr;
    CDocument* album = docPos ? docTemplate->GetNextDoc(docPos) : nullptr;
    if (!album) return CString();
    const std::string title = album->GetTitle().StdString();
    const std::string name = index == 0 ? title + ".xml" : kovanta::StrFormat("%s[%d].xml", title.c_str(), index);
    return CString(kovanta::JoinPath(m_logPath.StdString(), name).c_str());
}

// Without `force` a known path is returned at once. If the lookup fails, the earlier path is kept
// and returned.
CString CViewerProgramSettings::GetHelpFilePath(BOOL force) {
    if (!force && !m_helpPath.IsEmpty()) return m_helpPath;
    CString folder;
    if (GetHelpFolder(&folder)) m_helpPath = folder;
    return m_helpPath;
}

CString CViewerProgramSettings::LocateProgram(const CString& name) {
    std::string n = name.GetString();
    if (n.empty()) return CString();
    if (n.find('/') != std::string::npos) {
        // A path: only as given, and only an absolute one (never relative to the current
        // folder, which the user does not see).
        return n.front() == '/' && Exists(n) ? name : CString();
    }
    // The program's own folder comes before PATH, so a program installed beside this one wins over
    // another of the same name.
    std::string inFolder = kovanta::JoinPath(GetProgramFolder(), n);
    if (IsRunnableFile(inFolder)) return CString(inFolder.c_str());
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // For "/bin:/usr/bin" the pieces are 0 to 4 and 5 to 13; start then becomes 14, past the
    // length of 13, and the loop ends. The "<=" also lets an empty PATH or a trailing colon
    // through as an empty piece, which the test below drops.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // In PATH an empty or relative entry refers to the current folder, so these are skipped
        // under the same rule as relative names above.
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = kovanta::JoinPath(dir, n);
            if (IsRunnableFile(candidate)) return CString(candidate.c_str());
        }
        start = end + 1;
    }
    return CString();
}

CString CViewerProgramSettings::FindProgram(const CString& name) {
    CString found = LocateProgram(name);
    if (found.IsEmpty()) {
        std::string text = kovanta::viewer::ProgramNotFoundText(name.GetString());
        AfxMessageBox(text.c_str(), MB_OK);
    }
    return found;
}

// Answers the process id, or -1 on failure. Both failures have already been shown to the user by
// then, so the caller need not report them again.
int CViewerProgramSettings::RunProgram(const CString& program,
                                       const std::vector<std::string>& args) {
    CString resolved = FindProgram(program);
    if (resolved.IsEmpty()) return -1;
    pid_t pid = kovanta::StartProcess(resolved.GetString(), args);
    if (pid < 0) {
        std::string text = kovanta::viewer::FailedToOpenText(args);
        AfxMessageBox(text.c_str(), MB_OK);
        return -1;
    }
    return pid;
}

std::vector<std::string> CViewerProgramSettings::EditArguments(const CString& program,
                                                               const CString& imagePath,
                                                               const char* switchText) {
    // Only an absolute path goes: nothing that could be taken for an option.
    const std::string path = imagePath.StdString();
    if (path.empty() || path[0] != '/') return {};
    std::string name(kovanta::PathName(program.GetString()));
    // Our editor ends its options at "--"; other programs get the path alone.
    if (name != kEditorName) return {path};
    if (switchText && *switchText) return {switchText, "--", path};
    return {"--", path};
}

namespace {

// Asks the desktop to edit `path`, else to open it. Empty on success, else the system's text
// for why neither could be done.
std::string ShellEditOrOpen(HWND owner, const std::string& path) {
    // ShellExecute returns a number dressed as a handle: above 32 means success, anything up to 32
    // is an error code.
    auto code = [](HINSTANCE answer) { return reinterpret_cast<std::intptr_t>(answer); };
    if (code(::ShellExecute(owner, "edit", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
        return std::string();
    // Reached when "edit" failed. Its error code is dropped, and the one explained below is that
    // of "open".
    const std::intptr_t open =
        code(::ShellExecute(owner, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (open > 32) return std::string();
    switch (open) {
        case SE_ERR_FNF:
            return std::strerror(ENOENT);
        case SE_ERR_ACCESSDENIED:
            return std::strerror(EACCES);
        default:
            // No program of the desktop takes the file.
            return std::strerror(ENOEXEC);
    }
}

}  // namespace

// Answers the process id for the chosen editing program, 0 when the desktop took the image and -1
// on failure, so callers should test for a negative value. `switchText` has no effect on the
// desktop's way.
int CViewerProgramSettings::EditImage(const CString& imagePath, const char* switchText) {
    if (!m_useDefaultEditor) {
        const std::vector<std::string> args =
            EditArguments(m_editingProgram, imagePath, switchText);
        return args.empty() ? -1 : RunProgram(m_editingProgram, args);
    }
    const std::string failure =
        ShellEditOrOpen(kovanta::ApplicationMainWindow(), imagePath.StdString());
    if (failure.empty()) return 0;
    AfxMessageBox(failure.c_str(), MB_OK);
    return -1;
}

// Splits the text at its last slash into key and value name, then expands the key. With key name
// "K" and title "T", "$\$(app)/Path" gives the key "Software\K\T" and the value "Path". Inserted
// names are not expanded again, and a text without a slash gives nothing.
std::optional<RegistryTemplate> ExpandRegistryTemplate(const std::string& text,
                                                       const std::string& keyName,
                                                       const std::string& appTitle) {
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    RegistryTemplate result;
    result.valueName = text.substr(slash + 1);
    const std::string key = text.substr(0, slash);
    for (size_t i = 0; i < key.size();) {
        // Near the end of the key, compare() looks at just the characters that are left; they do
        // not match, and are copied one by one.
        if (key.compare(i, 2, "$\\") == 0) {
            result.keyPath += "Software\\" + keyName + "\\";
            i += 2;
        } else if (key.compare(i, 6, "$(app)") == 0) {
            result.keyPath += appTitle;
            i += 6;
        } else {
            result.keyPath += key[i++];
        }
    }
    return result;
}

BOOL ReadRegistryTemplate(const std::string& text, CString& value, UINT options) {
    // Holds for reading as well as writing: a caller has to put some text in `value` before a read
    // takes place, and an empty text cannot be stored.
    if (value.IsEmpty()) return FALSE;
    std::optional<RegistryTemplate> named = ExpandRegistryTemplate(
        text, kovanta::viewer::RegistryKeyName(), kovanta::viewer::ApplicationTitle());
    if (!named) return FALSE;
    HKEY key = nullptr;
    LONG status =
        (options & kTemplateCreateKey)
            ? RegCreateKeyEx(HKEY_CURRENT_USER, named->keyPath.c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            : RegOpenKeyEx(HKEY_CURRENT_USER, named->keyPath.c_str(), 0, KEY_ALL_ACCESS, &key);
    // A key that cannot be opened leaves `value` untouched, whereas a missing value in an open key
    // empties it further down.
    if (status != ERROR_SUCCESS) return FALSE;
    const char* name = named->valueName.c_str();
    if (options & kTemplateWrite) {
        const std::string& data = value.StdString();
        // The size of a REG_SZ value includes the closing zero, so a text of five bytes is stored
        // with size 6.
        status = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                               DWORD(data.size() + 1));
    } else {
        // Room for a path of any length the system allows.
        std::vector<char> buffer(PATH_MAX + 1, '\0');
        DWORD type = REG_NONE;
        // One byte less than the buffer is offered. Registry data need not end in a zero, and the
        // spare byte makes sure the text does.
        DWORD size = DWORD(buffer.size() - 1);
        status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                 &size);
        // REG_EXPAND_SZ is accepted as plain text; variables in it are not expanded here.
        if (status == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
            status = ERROR_FILE_NOT_FOUND;
        // A value that is missing, too long or not a text reads as an empty text.
        value = status == ERROR_SUCCESS ? CString(buffer.data()) : CString();
    }
    // Nothing returns between opening the key and this line, so the key is closed after a failed
    // read or write too.
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}
