// Unsaved work kept in a new file, never over the user's own: after an unexpected error, or when
// the desktop session ends with nobody to ask. The copy of "trip.abm" is "trip (recovered).abm"
// beside it, then "trip (recovered 2).abm" and so on; a folder that takes no new file hands
// over to the user's documents folder, pictures folder, then home folder. Copies made at the end
// of a session are noted in the user's settings under the program's own key (the installation
// key of its resources), so that the program's next start says where they are.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kovanta {

// The first name of the recovered copies of `stem` + `extension` in `folder` that `taken` does
// not claim; empty when every one is taken, or the folder or the stem is empty.
std::string RecoveredCopyPath(const std::string& folder, const std::string& stem,
                              const std::string& extension,
                              const std::function<bool(const std::string&)>& taken);

// The folders a recovered copy may go to, in the order they are tried: `ownFolder`, the user's
// documents folder, pictures folder, then the home folder (missing ones left out).
std::vector<std::string> RecoveryFolders(const std::string& ownFolder);

// Whether a new file may be made in `folder`: it exists, is not read-only and can be written.
bool FolderTakesNewFiles(const std::string& folder);

// Where the copy of a file of `ownFolder` named `stem` + `extension` goes: the first free name
// in the first folder of RecoveryFolders that takes new files; empty when there is none.
std::string FindRecoveredCopyPath(const std::string& ownFolder, const std::string& stem,
                                  const std::string& extension);

// Notes that the end of the session kept work in `path`; false when the note could not be
// written. Several processes of one program may note at once; no note is lost.
bool NoteKeptAtSessionEnd(const std::string& path);

// The paths noted, in the order noted; the notes are removed.
std::vector<std::string> TakeKeptAtSessionEnd();

// What the next start tells of the copies at `paths`.
std::string KeptAtSessionEndText(const std::vector<std::string>& paths);

// Tells it in a message box when there are notes (and removes them).
void TellKeptAtSessionEnd();

}  // namespace kovanta
