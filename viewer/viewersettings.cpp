#include "viewer/viewersettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/ui/messagebox.h"
#include "uikit/base/regsettings.h"
#include "viewer/viewertexts.h"

CViewerProgramSettings g_settings;

namespace {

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

bool Exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsRunnableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

void CViewerProgramSettings::Load(BOOL firstLoad) {
    CRegSettings reg;
    CString programFolder = GetProgramFolder();
    m_openInChoice = 0;
    CString lastFolder, openIn;
    reg.GetString(kRowLastFolder, lastFolder);
    reg.GetString(kRowOpenIn, openIn);
    reg.GetDWORD(kRowOpenInLastFolder, &m_openInChoice);
    m_workPath = m_openInChoice == 0 ? lastFolder : openIn;
    if (m_workPath.IsEmpty()) m_workPath = GetMyPicturesFolder();
    if (m_workPath.IsEmpty()) m_workPath = programFolder;
    reg.GetString(kRowHelpPath, m_helpPath);
    if (m_helpPath.IsEmpty()) m_helpPath = GetHelpFilePath(TRUE);
    if (firstLoad) m_layout.Load();
    // The undo dumps of the album go beside the work path until a log folder is configured.
    if (m_logPath.IsEmpty()) m_logPath = m_workPath;
    reg.GetString(kRowEditingProgram, m_editingProgram);
    if (m_editingProgram.IsEmpty()) m_editingProgram = programFolder;
    reg.GetDWORD(kRowUseDefaultEditor, &m_useDefaultEditor);
    reg.GetDWORD(kRowMruMax, &m_mruMax);
    if (firstLoad) {
        reg.GetDWORD(kRowThumbsMode, &m_thumbMode);
        reg.GetDWORD(kRowAlbumMode, &m_albumMode);
    }
}

BOOL CViewerProgramSettings::Save() {
    if (!m_layout.Save()) return FALSE;
    CRegSettings reg;
    BOOL ok = reg.SetString(kRowLastFolder, m_workPath);
    ok &= reg.SetString(kRowHelpPath, m_helpPath);
    ok &= reg.SetDWORD(kRowThumbsMode, &m_thumbMode);
    ok &= reg.SetDWORD(kRowAlbumMode, &m_albumMode);
    return ok;
}

void CViewerProgramSettings::SetViewMode(DWORD value, int which) {
    if (which == 0)
        m_albumMode = value;
    else if (which == 1)
        m_thumbMode = value;
}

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
    std::string inFolder = kovanta::JoinPath(GetProgramFolder(), n);
    if (IsRunnableFile(inFolder)) return CString(inFolder.c_str());
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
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
    std::string name(kovanta::PathName(program.GetString()));
    if (name == kEditorName && switchText && *switchText)
        return {switchText, imagePath.GetString()};
    return {imagePath.GetString()};
}

int CViewerProgramSettings::EditImage(const CString& imagePath, const char* switchText) {
    if (m_useDefaultEditor) return RunProgram("xdg-open", {imagePath.GetString()});
    return RunProgram(m_editingProgram, EditArguments(m_editingProgram, imagePath, switchText));
}
