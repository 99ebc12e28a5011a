// Services that every part of both programs uses: the program folder, string-table texts, the
// user's picture folder, finding the help file and starting the help launcher with a request,
// and the viewer's first-run defaults in the settings table.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

#include <string>
#include <vector>

// Help launcher commands, passed through unchanged.
constexpr UINT kHelpShowTopic = 0;
constexpr UINT kHelpContents = 1;
constexpr UINT kHelpIndex = 2;
constexpr UINT kHelpSearch = 3;

// The system version as the programs ask for it.
struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
};
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// The platform this system reports: neither of the two above.
constexpr DWORD VER_PLATFORM_LINUX = 0x4C4E5800;

// The base of both programs' settings objects; the other services make a local one when they
// need the program folder.
class CProgramSettings {
public:
    CProgramSettings() = default;
    virtual ~CProgramSettings() = default;

    // The folder of the running program's file, without a trailing separator; found on first
    // use and kept. Empty when the program's path cannot be read.
    LPCTSTR GetProgramFolder();
    // The running program's file name without its folder; empty when its path cannot be read.
    static CString GetModuleName();
    // The user's picture folder, else the documents folder; empty when neither exists.
    static CString GetMyPicturesFolder();
    // The system version, major in the high word and minor in the low word; read once.
    DWORD GetOSVersion();
    // "Win32 " or "WinNT " for those platform families (nothing for others), then "major.minor".
    CString GetOSVersionText();
    BOOL IsNewerSystem() { return GetOSVersion(), m_newerSystem; }

private:
    CString m_programFolder;
    bool m_folderKnown = false;
    OSVERSIONINFO m_version{};
    BOOL m_newerSystem = FALSE;
};

// The string-table text `id` of the resources in force, in one shared buffer: the pointer stays
// valid only until the next call. User-interface thread only. Empty when the text is missing.
LPCTSTR LoadStringStatic(UINT id);
// The string-table text `id` of the resources in force; empty when it is missing.
CString LoadStr(UINT id);

// `text` with each "%1" replaced by `first` and each "%2" by `second`; every other character,
// "%" included, stays as it is. A bundle's text is never used as a format.
std::string FillInserts(const std::string& text, const std::string& first,
                        const std::string& second = std::string());
// The string-table text `id` with its inserts filled in (FillInserts).
std::string LoadStrFilled(UINT id, const std::string& first,
                          const std::string& second = std::string());

// The compiled help file on disk that stands for the help file name the programs pass
// ("Kovanta.chm" is "Kovanta.qch" beside it): the name with its extension replaced.
CString CompiledHelpFileName(const CString& helpFile);

// Whether the help launcher shows help from `folder` for the program in `programFolder`: the
// program folder, its "Locale" folder or a folder right below that, links resolved. The
// launcher refuses every other folder, so a program asks before it starts it.
bool IsHelpFolder(const std::string& folder, const std::string& programFolder);

// The folder of the help file: the "HelpPath" setting when set (a trailing separator is
// dropped); else the first of the current language's folder below "Locale" in the program
// folder and the program folder itself that holds the compiled help file, which is then
// written to "HelpPath". FALSE with `folder` untouched when no help file is found or the
// setting cannot be written.
BOOL GetHelpFolder(CString* folder);

// The arguments of a help request: the caller's identity (our process id: a window named to
// another process is identified by its process id), the help file reference (the help folder,
// the help file name, and "::/" and the page when a page is named) and the command. The data
// word is never passed on.
std::vector<std::string> HelpLauncherArguments(DWORD callerProcess, const CString& reference,
                                               UINT command);

// Starts the help launcher of the program folder with one request; FALSE when no help folder is
// found or the launcher cannot be started. A topic holding "::/" keeps only what follows it; a
// topic naming the help file itself asks for no page. A NULL caller is passed on as 0.
BOOL LaunchHelp(HWND caller, CString topic, UINT command, DWORD data);
// The entry point of every help request: the application's main window is the caller; a
// failure is reported to the user ("Error while loading help").
void OpenHelpTopic(LPCTSTR topic, UINT command, DWORD data);

// The viewer's first-run defaults: each value is written only when reading it fails (missing
// or of another type); write failures are ignored.
void InitDefaultSettings();
