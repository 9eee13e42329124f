// Internal interface of the common property-sheet library (platform/comctl) for the platform, its
// tests and tools: the printer whose sheet the calling thread is opening. On Windows the printer
// folder and DocumentPropertiesW open a printer's sheets through their own top-level sheet, which
// names the window after the printer; the spooler stand-in tells the library instead.
#pragma once

#include "../windef.h"

// The kinds of printer sheet.
#define ZPLAT_SHEET_DOCUMENT 1  // printing preferences (DocumentPropertiesW with a prompt)
#define ZPLAT_SHEET_PRINTER 2   // the printer's properties

// Until it is cleared with NULL, common property sheets this thread opens belong to the printer
// `printerName`: a sheet whose procedure gives no title of its own (an empty title, or one of the
// library's own generic titles) is named "<printer> Printing Preferences" or "<printer> Properties".
ZPLAT_API void ZPlatSetSheetPrinter(const WCHAR* printerName, int kind);
