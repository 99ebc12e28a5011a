/*
 * Finds the program's folder, texts and help file, and starts the help launcher. A help request
 * runs from OpenHelpTopic to LaunchHelp, which gets the folder from GetHelpFolder, checks it with
 * IsHelpFolder and hands the launcher the strings of HelpLauncherArguments. The folder found is
 * kept in the settings, so later requests skip the search but not the check. CProgramSettings
 * keeps the program folder and system version per object, so each local object works them out
 * again when asked.
 */
#include "uikit/base/programsettings.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "data/ids/toolkit.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/strformat.h"
#include "platform/res/resourceloader.h"
#include "uikit/base/appservices.h"
#include "uikit/base/regsettings.h"
#include "uikit/base/resourcemanager.h"

namespace {

// The help launcher, beside the running program.
constexpr char kHelpLauncher[] = "manulet";
// The image editor that the viewer starts by default, beside the running program.
constexpr char kImageEditor[] = "pictavo";

// A folder as it is stored and used: without a trailing separator (the root stays "/").
CString WithoutTrailingSeparator(CString folder) {
    // Stopping at length 1 keeps the root and leaves an empty folder empty: "/a/b//" becomes
    // "/a/b", and "//" becomes "/".
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// Major and minor version of the running kernel; 0.0 when unknown.
void KernelVersion(DWORD& major, DWORD& minor) {
    major = minor = 0;
    utsname name{};
    if (uname(&name) != 0) return;
    unsigned a = 0, b = 0;
    // One number is enough: release "6.8.0-45" gives 6 and 8, while "6" alone gives 6 and leaves
    // the minor version at 0. Text that does not start with a number leaves both at 0.
    if (std::sscanf(name.release, "%u.%u", &a, &b) >= 1) {
        major = a;
        minor = b;
    }
}

}  // namespace

LPCTSTR CProgramSettings::GetProgramFolder() {
    // A flag, not an empty-string test, marks the folder as looked up, so a path that could not be
    // read is not asked for again. The pointer returned belongs to this object, so callers copy
    // the text if it must outlive the object.
    if (!m_folderKnown) {
        m_programFolder = CString(kovanta::ProgramFolder());
        m_folderKnown = true;
    }
    return m_programFolder;
}

CString CProgramSettings::GetModuleName() {
    return CString(kovanta::PathName(kovanta::ProgramPath()));
}

CString CProgramSettings::GetMyPicturesFolder() {
    std::string folder = kovanta::UserFolderPath(kovanta::UserFolder::kPictures);
    if (folder.empty()) folder = kovanta::UserFolderPath(kovanta::UserFolder::kDocuments);
    return CString(folder);
}

DWORD CProgramSettings::GetOSVersion() {
    // The size field doubles as the mark that the version was read, since it is 0 only before the
    // first call. An unknown version is kept as 0.0 and not read again.
    if (m_version.dwOSVersionInfoSize == 0) {
        m_version.dwOSVersionInfoSize = sizeof m_version;
        m_version.dwPlatformId = VER_PLATFORM_LINUX;
        KernelVersion(m_version.dwMajorVersion, m_version.dwMinorVersion);
        m_newerSystem = m_version.dwMajorVersion > 4;
    }
    // Version 6.8 becomes 0x00060008. The mask keeps a large minor number from spilling into the
    // major half.
    return (m_version.dwMajorVersion << 16) | (m_version.dwMinorVersion & 0xFFFF);
}

CString CProgramSettings::GetOSVersionText() {
    // Called for its side effect: it fills m_version, which the lines below read.
    GetOSVersion();
    CString text;
    if (m_version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        text = "Win32 ";
    else if (m_version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        text = "WinNT ";
    text.AppendFormat("%d.%d", int(m_version.dwMajorVersion), int(m_version.dwMinorVersion));
    return text;
}

LPCTSTR LoadStringStatic(UINT id) {
    static CString text;
    text = kovanta::LoadString(id);
    return text;
}

CString LoadStr(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

std::string FillInserts(const std::string& text, const std::string& first,
                        const std::string& second) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The text is read once from left to right and the inserted words are not scanned again,
        // so a file name that contains "%2" comes out unchanged. A "%" at the very end has no
        // digit after it and is copied. Only one digit is looked at: "%10" gives the first insert
        // followed by "0".
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LoadStrFilled(UINT id, const std::string& first, const std::string& second) {
    return FillInserts(LoadStr(id).GetString(), first, second);
}

CString CompiledHelpFileName(const CString& helpFile) {
    return CString(std::string(kovanta::PathStem(helpFile.StdString())) + ".qch");
}

BOOL GetHelpFolder(CString* folder) {
    CRegSettings settings;
    CString language, helpPath;
    settings.GetString(REG_CUR_LANGUAGE, language);
    const CString helpFile = LoadStr(IDS_HELP_FILE);
    settings.GetString(REG_HELP_PATH, helpPath);
    // A stored folder is taken without looking for the help file in it; LaunchHelp makes that
    // check before it starts anything.
    if (!helpPath.IsEmpty()) {
        *folder = WithoutTrailingSeparator(helpPath);
        return TRUE;
    }

    CProgramSettings program;
    const CString programFolder = program.GetProgramFolder();
    if (programFolder.IsEmpty() || helpFile.IsEmpty()) return FALSE;
    std::vector<CString> candidates;
    // A language name that is not a plain name would lead out of the "Locale" folder.
    if (language.IsEmpty())
        candidates.push_back(CString(kovanta::JoinPath(programFolder, "Locale")));
    else if (ResourceManager::IsPlainName(language))
        candidates.push_back(CString(kovanta::JoinPath(programFolder, "Locale/" + language)));
    // The program folder comes last, so help in the current language wins when both folders hold
    // the file.
    candidates.push_back(programFolder);
    for (const CString& candidate : candidates) {
        if (!kovanta::FileExists(kovanta::JoinPath(candidate, CompiledHelpFileName(helpFile))))
            continue;
        // The setting is written before the output is assigned, which keeps the caller's folder
        // untouched when the write fails.
        if (!settings.SetString(REG_HELP_PATH, candidate)) return FALSE;
        *folder = candidate;
        return TRUE;
    }
    return FALSE;
}

namespace {

// The folder with links resolved; empty when it does not exist.
std::string RealFolder(const std::string& folder) {
    // The buffer has the PATH_MAX bytes that realpath may fill when the caller supplies the
    // storage.
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

bool IsHelpFolder(const std::string& folder, const std::string& programFolder) {
    const std::string program = RealFolder(programFolder);
    const std::string real = RealFolder(folder);
    if (program.empty() || real.empty()) return false;
    if (real == program) return true;
    // Both folders are compared in resolved form, so a link cannot make an outside folder look
    // like an inside one. For a program in "/opt/k", the folders "/opt/k", "/opt/k/Locale" and
    // "/opt/k/Locale/de" pass, but "/opt/k/Locale/de/x" does not, because its parent is not
    // "Locale".
    const std::string locale = kovanta::JoinPath(program, "Locale");
    return real == locale || kovanta::PathFolder(real) == locale;
}

std::vector<std::string> HelpLauncherArguments(DWORD callerProcess, const CString& reference,
                                               UINT command) {
    // Numbers are written in hexadecimal without a prefix: process 4660 gives "/hwndCaller:1234".
    return {kovanta::StrFormat("/hwndCaller:%X", unsigned(callerProcess)),
            "/pszFile:" + std::string(reference), kovanta::StrFormat("/uCommand:%X", command),
            "/dwData:0"};
}

BOOL LaunchHelp(HWND caller, CString topic, UINT command, DWORD /*data*/) {
    const CString helpFile = LoadStr(IDS_HELP_FILE);
    CString folder;
    if (!GetHelpFolder(&folder)) return FALSE;
    // "Kovanta.chm::/page.htm" is cut to "page.htm", the 3 being the length of "::/". Without that
    // mark the help file's own name is removed, so "Kovanta.chm" alone becomes empty and no page
    // is added to the reference.
    const int page = topic.Find("::/");
    if (page >= 0)
        topic = topic.Mid(page + 3);
    else if (!helpFile.IsEmpty())
        topic.Replace(helpFile, "");
    // The reference carries the help file name as the resources give it, while the existence check
    // below uses the compiled name on disk.
    CString reference(kovanta::JoinPath(folder, helpFile));
    if (!topic.IsEmpty()) reference += "::/" + topic;

    CProgramSettings program;
    const CString programFolder = program.GetProgramFolder();
    if (programFolder.IsEmpty()) return FALSE;
    // The launcher would show nothing for a folder it refuses or a help file that is not
    // there; the caller tells the user instead.
    if (!IsHelpFolder(std::string(folder), std::string(programFolder)) ||
        !kovanta::FileExists(kovanta::JoinPath(folder, CompiledHelpFileName(helpFile))))
        return FALSE;
    const DWORD callerProcess = caller ? DWORD(getpid()) : 0;
    return kovanta::StartProcess(kovanta::JoinPath(programFolder, kHelpLauncher),
                                 HelpLauncherArguments(callerProcess, reference, command)) > 0;
}

void OpenHelpTopic(LPCTSTR topic, UINT command, DWORD data) {
    CString text(topic);
    const int page = text.Find("::/");
    // Only the page is passed on, so LaunchHelp finds no "::/" in a topic that held it once.
    if (page >= 0) text = text.Mid(page + 3);
    if (LaunchHelp(kovanta::ApplicationMainWindow(), text, command, data)) return;
    kovanta::ShowStopMessage(LoadStr(IDS_HELP_LOAD_ERROR), LoadStr(IDS_ERROR));
}

void InitDefaultSettings() {
    CRegSettings settings;
    // Both helpers read before they write, so a value the user has already chosen survives each
    // later call.
    const auto dword = [&settings](int id, DWORD value) {
        DWORD current = 0;
        if (!settings.GetDWORD(id, &current)) settings.SetDWORD(id, &value);
    };
    const auto text = [&settings](int id, const CString& value) {
        CString current;
        if (!settings.GetString(id, current)) settings.SetString(id, value);
    };
    CProgramSettings program;
    dword(REG_MRU_MAX, 4);
    text(REG_IMAGE_EDITING_PROGRAM,
         CString(kovanta::JoinPath(program.GetProgramFolder(), kImageEditor)));
    dword(REG_USE_DEFAULT_IMAGE_EDITING_PROGRAM, 0);
    dword(REG_OPEN_IN_LAST_FOLDER, 0);
    text(REG_OPEN_IN, CProgramSettings::GetMyPicturesFolder());
    dword(REG_DEFAULT_MAKEUP_FINGER, 10);
    dword(REG_DEFAULT_MOSAIC, 10);
}
