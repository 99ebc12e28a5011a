#include "platform/shell/launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/core/paths.h"
#include "platform/core/process.h"

namespace kovanta {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return ::strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

constexpr std::intptr_t kShellSuccess = 42;

HINSTANCE ShellAnswer(std::intptr_t value) {
    return reinterpret_cast<HINSTANCE>(value);
}

// "scheme:" at the start: a letter, then letters, digits, '+', '-' or '.'.
bool HasScheme(const std::string& text) {
    const std::size_t colon = text.find(':');
    // A colon at position 1 follows a single letter, as in "C:", and does not count as a scheme.
    if (colon == std::string::npos || colon < 2 || !std::isalpha((unsigned char)text[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum((unsigned char)c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

bool LaunchProgram(const std::string& program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    return StartProcess(program, args) > 0;
}

bool OpenDocument(const std::string& path) {
    if (path.empty()) return false;
    const std::string absolute = NormalizePath(path);
    struct stat st;
    // stat follows links, so a link whose target is gone is refused before xdg-open starts.
    if (::stat(absolute.c_str(), &st) != 0) return false;
    return LaunchProgram("xdg-open", {absolute});
}

bool IsWebAddress(const std::string& url) {
    const bool http = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    if (!http) return false;
    const std::size_t hostStart = url.find("//") + 2;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    // Unsigned, so that UTF-8 bytes above 0x7F pass; as negative chars they would fall below 0x20.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool OpenWebAddress(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    return LaunchProgram("xdg-open", {url});
}

}  // namespace kovanta

HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR folder, int) {
    using kovanta::ShellAnswer;
    using kovanta::kShellSuccess;
    if (!file || !*file) return ShellAnswer(SE_ERR_FNF);
    if (verb && *verb && ::strcasecmp(verb, "open") != 0) return ShellAnswer(SE_ERR_NOASSOC);
    std::string target = file;
    if (kovanta::HasScheme(target) || kovanta::StartsWithNoCase(target, "www.")) {
        if (!kovanta::HasScheme(target)) target = "http://" + target;
        // Other schemes, such as "mailto:", end here and are not looked up as file names.
        if (!kovanta::IsWebAddress(target)) return ShellAnswer(SE_ERR_ACCESSDENIED);
        return ShellAnswer(kovanta::OpenWebAddress(target) ? kShellSuccess : SE_ERR_NOASSOC);
    }
    if (target[0] != '/' && folder && *folder) target = kovanta::JoinPath(folder, target);
    struct stat st;
    // Tested here as well because OpenDocument answers false both for a missing file and for a
    // failed start, and the two need different codes.
    if (::stat(target.c_str(), &st) != 0) return ShellAnswer(SE_ERR_FNF);
    // A document always goes to its default application, also when it carries an execute
    // bit (as every file of some volumes does): nothing is run as a program here.
    return ShellAnswer(kovanta::OpenDocument(target) ? kShellSuccess : SE_ERR_NOASSOC);
}
