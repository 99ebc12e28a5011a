// The per-user runtime folder that holds every object shared between processes:
// $XDG_RUNTIME_DIR/kovanta, or /tmp/kovanta-<uid> when XDG_RUNTIME_DIR is unset, not an absolute
// path, or not the user's own private folder (a real folder owned by this user, mode 0700). The
// folder is created with mode 0700; an existing one is used only when it is a real folder (not a
// link) owned by this user that nobody else may enter. When the folder fails that (another user
// made it first, say), $XDG_CACHE_HOME/kovanta/runtime (~/.cache when unset) takes its place, so
// that the programs still share their objects and find each other.
#pragma once

#include <string>

namespace kovanta {

// The folder's path, created when missing; empty when neither it nor the fallback can be had
// (errno tells why: EACCES for a folder that is not safely ours).
std::string RuntimeFolder();

}  // namespace kovanta
