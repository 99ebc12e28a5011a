// The shell file transfer of a file list held by CExchangeData: its files are copied, moved or
// deleted in one call of the program's shell file operation (ShellFileOperation: files one by
// one without overwriting, deletions to the trash), and the items follow the files to the names
// the operation gave them.
#pragma once

#include "album/exchangedata.h"

#include "platform/shell/shellfileop.h"

#include <string>

// Copies, moves (FO_MOVE, FO_COPY) or deletes (FO_DELETE) the Image items' files; operation 0
// moves when the container's drop effect is a move, else copies. A move leaves out the files
// that no longer exist and names them to the user afterwards. With a target, every item is
// re-pointed into it, at the name the operation created for its file. TRUE when the operation
// reported success; FALSE, without running it, when no file is left to transfer.
BOOL TransferFiles(CExchangeData& data, const std::string& target, UINT operation);
// Deletes the files of the list (to the trash); TRUE.
BOOL DeleteFiles(CExchangeData& data);

namespace kovanta {

// The program's file operation for a transfer: ShellFileOperation.
int RunTransferFileOperation(SHFILEOPSTRUCT& op);

}  // namespace kovanta
