// The program's own shell file operation: copies and moves of files go one by one through the
// album's file operations (CFileOps), which never overwrite and name a copy that meets an
// existing file "Copy of ..."; deletions, folders and renames go to the platform's shell file
// operation.
#pragma once

#include "platform/shell/shellfileop.h"

// Runs the request as SHFileOperation does and answers 0 on success, else an errno value.
//
// FO_DELETE goes to the platform's operation unchanged. Otherwise the sources are walked in
// order: from the first folder on, the rest of the list goes to the platform's operation with
// FOF_RENAMEONCOLLISION as its only flag; a file is copied or moved by CFileOps into the first
// target (a failed copy is shown to the user; a failed move is handed to the platform's
// operation with its error messages on); FO_RENAME gives the name the target's name. A source
// that is missing ends the walk after it is tried, as does a cancel in the read-only question.
// With FOF_WANTMAPPINGHANDLE the names made are handed back in hNameMappings.
int ShellFileOperation(LPSHFILEOPSTRUCT lpFileOp);
