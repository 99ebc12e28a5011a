// Starting other programs: always with an argument vector, never through a shell or one command
// string.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kovanta {

// Starts `program` with `args` (argv[0] is `program` itself), detached from this process: in a
// session of its own, with default signal handling, an empty signal mask and standard input
// from /dev/null; standard output and error are inherited, no other descriptor is. A program
// name without '/' is looked up in PATH (see FindProgramInPath). The child is reaped when it ends (a thread of ours
// waits for exactly this child), so it never stays a zombie; if this process ends first, the
// child is handed to the system's reaper like any orphan. Returns the child's process id, or -1
// with errno set.
pid_t StartProcess(const std::string& program, const std::vector<std::string>& args);

// The first executable regular file `name` in the absolute folders of PATH (/usr/local/bin,
// /usr/bin and /bin when PATH is not set); empty when there is none. Empty and relative entries
// of PATH are skipped: they name the current folder, where anyone may have put a program of
// that name.
std::string FindProgramInPath(const std::string& name);

}  // namespace kovanta
