// Printer DCs for print settings: the pages go to the settings' printer through the printer
// service, or into the settings' PDF file, which is written beside its target and renamed over
// it when the document ends, so that a failed or aborted job leaves no partial file. Each page
// takes the paper and orientation in force when it starts (ResetDC between pages). The device
// prints every page once: copies are the caller's to repeat.
#pragma once

#include "platform/gdi/printdc.h"

namespace kovanta {

// A printer DC for `settings` (the default printer when it names none). The printer is looked
// up again when the document starts: a printer that has gone by then fails StartDoc with a
// message, as does a PDF file that cannot be written.
HDC CreatePrinterDC(const PrintSettings& settings);

// The page that `settings` give on their printer (the margins asked of the printer service;
// none for the PDF file).
PrinterPage PageOf(const PrintSettings& settings);

}  // namespace kovanta
