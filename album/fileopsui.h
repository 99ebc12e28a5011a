// The windows a file operation of the album layer needs, which live in a higher layer: the
// question before a read-only file is deleted and the error message. The user-interface layer
// installs them at start-up; until then a do-nothing object stands in: nothing is asked (a
// read-only file is kept) and errors are only traced.
#pragma once

#include <string>

namespace kovanta {

class FileOpsUi {
public:
    // The answers of the read-only question.
    enum Answer { kYes = 1, kYesToAll = 2, kNo = 3, kCancel = 4 };

    virtual ~FileOpsUi() = default;
    // Asks `question` modally; one of the answers above, anything else when it could not be
    // asked.
    virtual int AskReadOnly(const std::string& question) = 0;
    // Shows the text of a failed operation.
    virtual void ShowError(const std::string& text) = 0;
};

// Installs the process's file-operation windows (null: the do-nothing object); answers the
// previous ones.
FileOpsUi* SetFileOpsUi(FileOpsUi* ui);
FileOpsUi& GetFileOpsUi();

}  // namespace kovanta
