// Stands in for the help launcher: records its arguments and the descriptors it was started with
// in the file named by KOVANTA_FAKE_LAUNCHER_LOG (written whole, then renamed into place, so a
// reader never sees half of it), one "arg TEXT" or "fd N" line each.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* log = std::getenv("KOVANTA_FAKE_LAUNCHER_LOG");
    if (!log) return 2;
    std::string text;
    for (int i = 1; i < argc; ++i) text += "arg " + std::string(argv[i]) + "\n";
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(fds)) continue;
            text += "fd " + std::string(entry->d_name) + "\n";
        }
        closedir(fds);
    }
    const std::string temporary = std::string(log) + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return 3;
    std::fputs(text.c_str(), out);
    std::fclose(out);
    return std::rename(temporary.c_str(), log) == 0 ? 0 : 4;
}
