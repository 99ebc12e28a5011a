// The common dialogs as wndshot shows them: each runs modally over sample data and is saved
// as a PNG once it is up, then closed.
#pragma once

#include <string>

namespace kovanta::wndshot {

// The print dialog over three sample printers (one of them stopped with a paper jam) and the
// PDF file, with `printer` chosen (the default printer when it is empty).
int PrintDialogShot(const std::string& out, const std::string& printer);

}  // namespace kovanta::wndshot
