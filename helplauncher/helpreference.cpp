/*
 * Turns a help reference, a path with an optional page after the mark, into a compiled help file
 * and a page. The folder is resolved first and then tested against the program folder, and only an
 * existing file is returned. Any failed test gives nullopt.
 */
#include "helplauncher/helpreference.h"

#include <climits>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "uikit/base/programsettings.h"

namespace kovanta::help {
namespace {

constexpr std::string_view kPageMark = "::/";

// The folder with links resolved; empty when it does not exist.
std::string RealFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Checks the path before '#' segment by segment: "a/../b.htm" fails at its second segment, while
// "a..b.htm" passes because only a whole ".." counts.
bool IsPageInside(std::string_view page) {
    const std::string_view path = page.substr(0, page.find('#'));
    if (path.empty()) return true;
    if (path[0] == '/' || path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::optional<HelpTopic> ResolveHelpReference(std::string_view reference,
                                              const std::string& programFolder) {
    const std::string compiledName(CompiledHelpFileName(kHelpFileName));
    std::string folder;
    HelpTopic topic;
    if (reference.empty()) {
        folder = RealFolder(programFolder);
    } else {
        const std::size_t mark = reference.find(kPageMark);
        const std::string_view file = reference.substr(0, mark);
        if (mark != std::string_view::npos) topic.page = reference.substr(mark + kPageMark.size());
        // The name is compared first, so front() is reached only once the file part has matched.
        if (PathName(file) != kHelpFileName || file.front() != '/') return std::nullopt;
        folder = RealFolder(std::string(PathFolder(file)));
    }
    if (!IsHelpFolder(folder, programFolder) || !IsPageInside(topic.page)) return std::nullopt;
    // The answer carries the compiled name, not the name the reference was matched on.
    topic.helpFile = JoinPath(folder, compiledName);
    if (!FileExists(topic.helpFile)) return std::nullopt;
    return topic;
}

}  // namespace kovanta::help
