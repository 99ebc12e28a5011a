// The common dialogs as wndshot shows them: each runs modally over sample data and is saved
// as a PNG once it is up, then closed.
#pragma once

#include <string>

namespace kovanta::wndshot {

// The print dialog over three sample printers (one of them stopped with a paper jam) and the
// PDF file, with `printer` chosen (the default printer when it is empty).
int PrintDialogShot(const std::string& out, const std::string& printer);

// A save dialog in the home folder with two filters, and with the extra controls of the
// template `templateId` of the bundle file `bundle` when one is given (0: none).
int SaveDialogShot(const std::string& out, const std::string& bundle, unsigned templateId);
// The folder browser starting in the home folder.
int FolderDialogShot(const std::string& out);

}  // namespace kovanta::wndshot
