/*
 * Cuts up, joins and tidies path text, and finds the mount of a path, this program and the user's
 * folders. The functions that return a view hand back a piece of the caller's own text, which must
 * outlive it. The lookups split the work between parsers that take plain text and functions that
 * read the system: MountPointOf feeds ParseMountTable through ParseMountPoints, and UserFolderPath
 * feeds ParseUserDirsEntry. Nothing is kept between calls, so an answer reflects the files, links
 * and environment at the time of the call.
 */
#include "platform/core/paths.h"

#include "platform/core/files.h"
#include "platform/core/utf8.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace kovanta {

std::string JoinPath(std::string_view folder, std::string_view name) {
    // This return also keeps out.back() below from being called on an empty string, which is
    // undefined.
    if (folder.empty()) return std::string(name);
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::string out(folder);
    // The root folder "/" keeps its one slash above, so "/" and "a" give "/a" and not "//a". An
    // empty name leaves a trailing slash: "/a" and "" give "/a/".
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string_view PathFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // For "/name" the text before the slash is empty, so the slash itself is returned; loops that
    // climb folder by folder end at "/".
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

std::string_view PathName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view PathExtension(std::string_view path) {
    const std::string_view name = PathName(path);
    const size_t dot = name.rfind('.');
    // A trailing dot passes this test: "name." has an empty extension, and PathStem gives "name".
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string_view PathStem(std::string_view path) {
    const std::string_view name = PathName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    // The dot is looked for here because PathExtension answers empty both for no dot and for a
    // trailing one: with an empty `extension`, "name." matches and "name" does not.
    const size_t dot = PathName(path).rfind('.');
    return dot != std::string_view::npos && dot != 0 &&
           AsciiEqualNoCase(PathExtension(path), extension);
}

bool ExtensionsEqual(std::string_view a, std::string_view b) {
    // Two names without an extension count as equal, for instance "README" and ".profile".
    return AsciiEqualNoCase(PathExtension(a), PathExtension(b));
}

std::string NormalizePath(std::string_view path) {
    std::string absolute;
    if (path.empty() || path.front() != '/') {
        char cwd[PATH_MAX];
        // When the current folder cannot be had, a relative path is taken from the root. The slash
        // added next may double one; the empty part this makes is dropped below.
        absolute = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        absolute += '/';
    }
    absolute += path;
    // The parts are views into `absolute`, which must not change until `out` is built.
    std::vector<std::string_view> parts;
    std::string_view rest(absolute);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." takes back the last part kept, and at the root it does nothing: "/a/./b/../c/"
            // becomes "/a/c", and "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

namespace {

// Decodes the octal escapes of a mountinfo field (\040 blank, \011 tab, \012 line break,
// \134 backslash). False for a broken escape.
bool DecodeMountField(std::string_view field, std::string& out) {
    out.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // The three digits stand at i + 1 to i + 3, so i + 3 must still be inside the field. For
        // "\040" the value runs 0, 4, 32, a blank.
        if (i + 3 >= field.size()) return false;
        int value = 0;
        for (size_t j = 1; j <= 3; ++j) {
            const char c = field[i + j];
            if (c < '0' || c > '7') return false;
            value = value * 8 + (c - '0');
        }
        // Three octal digits reach 511, more than a byte holds, and a zero byte would cut the path
        // short in system calls.
        if (value == 0 || value > 255) return false;
        out += char(value);
        i += 3;
    }
    return true;
}

// Takes the text up to the next blank off the front of `line`, together with that one blank. On an
// exhausted line it returns an empty field, which is how callers notice missing fields.
std::string_view TakeField(std::string_view& line) {
    const size_t space = line.find(' ');
    const std::string_view field = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return field;
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view mountinfo) {
    std::vector<MountEntry> entries;
    while (!mountinfo.empty()) {
        std::string_view line = TakeLine(mountinfo);
        // Fields: id, parent id, major:minor, root, mount point, options, optional fields,
        // "-", file-system type, source, super options.
        std::string_view fields[5];
        for (std::string_view& field : fields) field = TakeField(line);
        MountEntry entry;
        // A line with fewer than five fields ends up here too, since its fifth field is then
        // empty.
        if (fields[4].empty() || fields[4].front() != '/') continue;
        if (!DecodeMountField(fields[4], entry.point) || !DecodeMountField(fields[3], entry.root))
            continue;
        entry.device = std::string(fields[2]);
        // The number of optional fields varies, so fields are dropped until the "-". A line
        // without one is used up here and still yields an entry, with fsType and source empty.
        while (!line.empty()) {
            if (TakeField(line) != "-") continue;
            entry.fsType = std::string(TakeField(line));
            // A failed decode leaves the part decoded so far in `source`, so it is cleared; the
            // mount itself is still listed.
            if (!DecodeMountField(TakeField(line), entry.source)) entry.source.clear();
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> ParseMountPoints(std::string_view mountinfo) {
    std::vector<std::string> points;
    for (MountEntry& entry : ParseMountTable(mountinfo)) points.push_back(std::move(entry.point));
    return points;
}

std::string MountPointOf(std::string_view path) {
    std::string target = NormalizePath(path);
    // Resolve links in the longest part of the path that exists.
    for (std::string probe = target;;) {
        char resolved[PATH_MAX];
        if (::realpath(probe.c_str(), resolved)) {
            // `probe` is a prefix of `target`, so the rest is the part that does not exist yet.
            // With "/l" linking to "/data", "/l/new" fails, "/l" resolves, and the target becomes
            // "/data/new".
            target = JoinPath(resolved, std::string_view(target).substr(probe.size()));
            break;
        }
        if (probe == "/") break;
        probe = std::string(PathFolder(probe));
    }
    std::string mountinfo;
    ReadWholeFile("/proc/self/mountinfo", mountinfo, 4 << 20);
    std::string best = "/";
    for (const std::string& point : ParseMountPoints(mountinfo)) {
        // The slash test keeps "/mnt/data" from holding "/mnt/data2". It also accepts a target
        // with the trailing slash that JoinPath leaves when the whole path exists.
        const bool holds = target == point || (target.size() > point.size() &&
                                               target.compare(0, point.size(), point) == 0 &&
                                               target[point.size()] == '/');
        // Mounts nest, so the longest match is the innermost one. "/" is the starting value and
        // needs no match.
        if (holds && point.size() > best.size()) best = point;
    }
    return best;
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no zero byte and cuts a long result silently, so a completely filled buffer
    // counts as cut.
    if (n <= 0 || size_t(n) >= sizeof buffer) return std::string();
    return std::string(buffer, size_t(n));
}

std::string ProgramFolder() {
    // The string is built before the temporary that PathFolder looks into is destroyed.
    return std::string(PathFolder(ProgramPath()));
}

std::string ParseUserDirsEntry(std::string_view text, std::string_view key, std::string_view home) {
    std::string value;
    while (!text.empty()) {
        std::string_view line = TakeLine(text);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        // The '=' must follow at once, so a longer name that starts with `key` does not match. The
        // third character is at least the closing quote.
        if (line.size() < 3 || line[0] != '=' || line[1] != '"') continue;
        line.remove_prefix(2);
        // The value runs to the closing quote; \" and \\ stand for " and \.
        std::string entry;
        bool closed = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            entry += line[i];
        }
        if (!closed) continue;
        // The character after "$HOME" is checked so that "$HOMEX/a" is not expanded. With home
        // "/h", "$HOME/Pictures" becomes "/h/Pictures".
        if (entry.compare(0, 5, "$HOME") == 0 && (entry.size() == 5 || entry[5] == '/')) {
            entry = std::string(home) + entry.substr(5);
        } else if (entry.empty() || entry.front() != '/') {
            continue;  // only absolute paths and $HOME-relative ones are valid
        }
        // Malformed lines never get this far, so they leave an earlier good value standing.
        value = entry;  // the last entry of the key wins, as for the shell
    }
    return value;
}

std::string UserFolderPath(UserFolder kind) {
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    static constexpr struct {
        const char* key;
        const char* fallback;
    } kFolders[] = {{"XDG_PICTURES_DIR", "Pictures"},
                    {"XDG_DOCUMENTS_DIR", "Documents"},
                    {"XDG_DESKTOP_DIR", "Desktop"}};
    // The rows of kFolders are picked by the enum's number and must stay in the order of
    // UserFolder.
    const char* key = kFolders[int(kind)].key;
    const char* fallback = kFolders[int(kind)].fallback;
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configEnv && configEnv[0] == '/' ? configEnv : JoinPath(home, ".config");
    std::string text;
    std::string folder;
    if (ReadWholeFile(JoinPath(config, "user-dirs.dirs"), text, 1 << 20))
        folder = ParseUserDirsEntry(text, key, home);
    if (folder.empty()) {
        if (home.empty()) return std::string();
        folder = JoinPath(home, fallback);
    }
    folder = NormalizePath(folder);
    // Both sides are normalized, so an entry such as "$HOME/" is recognised as the home folder.
    if (folder == NormalizePath(home.empty() ? "/" : home)) return std::string();
    struct stat st;
    // stat follows links, so a link to a folder is accepted.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    return folder;
}

}  // namespace kovanta
