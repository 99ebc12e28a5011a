// The settings of one print job: which printer, which paper and how the page lies, how many
// copies, and the PDF file when the job goes into a file instead of a printer. It takes the
// place of the device-mode and device-names blocks that the print dialog, the printer
// properties and the printer DC hand each other.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
// The paper code of a paper that has no code of its own: its exact size is in the record.
constexpr WORD DMPAPER_USER = 256;

namespace kovanta {

struct PrintSettings {
    std::string printerName;  // empty: the default printer
    WORD paperCode = 0;       // a DMPAPER_* code; 0: the printer's default paper
    int paperWidth = 0;       // the paper upright, in tenths of a millimetre (needed for
    int paperHeight = 0;      // DMPAPER_USER; otherwise filled in from the printer's list)
    std::string paperName;
    short orientation = DMORIENT_PORTRAIT;
    short copies = 1;
    bool collate = false;
    int resolution = 300;  // device pixels per inch of the printer DC
    std::string pdfPath;   // the PDF file the job writes when the printer is the PDF file
};

}  // namespace kovanta
