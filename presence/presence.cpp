/*
 * Tells whether a registered program is running by comparing the executable links under /proc with
 * paths taken from a settings file. The calls form a chain: MachineSettingsPath names the file,
 * ReadRegisteredPaths turns it into a list of targets, and AnyProcessMatches walks the processes
 * and asks ExecutableMatches about each pair. Whatever cannot be read shrinks to an empty string
 * or list on the way, so it ends as "not running" rather than as an error.
 */
#include "presence/presence.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/settingsstore.h"
#include "platform/core/settingstree.h"

namespace kovanta::presence {
namespace {

constexpr const char* kProgramKeys[] = {"Software\\Kovanta\\Lorimet", "Software\\Kovanta\\Pictavo"};
constexpr char kAppPath[] = "AppPath";

// The executable of process `pid`; empty when it cannot be read (another user's process, one
// that ended, a kernel thread).
std::string ExecutableOf(std::string_view pid) {
    const std::string link = "/proc/" + std::string(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    // readlink adds no terminating zero and cuts a long path silently, so a result that fills the
    // whole buffer may be incomplete and counts as unreadable.
    if (n <= 0 || n >= ssize_t(sizeof target)) return std::string();
    return std::string(target, std::size_t(n));
}

bool IsProcessId(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::vector<std::string> ReadRegisteredPaths(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text, SettingsStore::SizeLimit())) return {};
    SettingsKey root;
    ParseSettingsText(text, root);
    std::vector<std::string> paths;
    for (const char* keyPath : kProgramKeys) {
        const SettingsKey* key = root.Find(keyPath);
        // A missing key gives a null value, so an unregistered program is skipped and the other
        // one still counts.
        const SettingsValue* value = key ? key->FindValue(kAppPath) : nullptr;
        if (value && value->type == SettingsType::String && !value->bytes.empty())
            paths.push_back(value->bytes);
    }
    return paths;
}

bool ExecutableMatches(std::string_view exe, std::string_view target) {
    while (!target.empty() && target.back() == '/') target.remove_suffix(1);
    if (target.empty() || exe.size() < target.size() || exe.substr(0, target.size()) != target)
        return false;
    // With the target "/opt/app", "/opt/app/bin/x" matches, but "/opt/application" does not: its
    // character after the prefix is 'l'.
    return exe.size() == target.size() || exe[target.size()] == '/';
}

bool AnyProcessMatches(const std::vector<std::string>& targets) {
    if (targets.empty()) return false;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc) return false;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!IsProcessId(entry->d_name)) continue;
        const std::string exe = ExecutableOf(entry->d_name);
        if (exe.empty()) continue;
        for (const std::string& target : targets)
            if (ExecutableMatches(exe, target)) return true;
    }
    return false;
}

std::string MachineSettingsPath(const std::string& programFolder) {
    const char* set = std::getenv("KOVANTA_MACHINE_SETTINGS");
    // A variable that is set but empty counts as unset.
    if (set && set[0] != '\0') return set;
    // <prefix>/lib/kovanta -> <prefix>
    const std::string prefix(PathFolder(PathFolder(programFolder)));
    return JoinPath(prefix, "etc/kovanta/machine.reg");
}

}  // namespace kovanta::presence
