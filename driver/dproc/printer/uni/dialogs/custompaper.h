// The printer's custom papers as the Custom Paper Setting dialog saves them: the micrometre unit
// converters, the refresh of the model's printable width from the installed machine type, and the
// save step that stores "CustomPaperData" and replaces the spooler's user forms of the papers.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

// a x b + c/2 in 64-bit arithmetic, divided by c (truncating toward zero), kept to its low 32 bits;
// a result whose sign flipped against a's becomes the largest value of a's sign.
LONG MulDivRoundSat(LONG a, LONG b, LONG c);

LONG MicronsToMm(LONG x);  // nearest whole millimetre
LONG MicronsToHundredthInchUp(LONG x);
LONG MicronsToHundredthInchDown(LONG x);
LONG MicronsToHundredthInch(LONG x);  // nearest
LONG HundredthInchToMicrons(LONG x);  // 32-bit product
LONG MicronsToThousandthInchUp(LONG x);
LONG MicronsToThousandthInchDown(LONG x);
LONG HundredthInchToMicronsSat(LONG x);
LONG MicronsToThousandthInch(LONG x);  // nearest, saturating
LONG ThousandthInchToMicrons(LONG x);  // nearest, saturating

// ERROR_SUCCESS when the paper can be stored and registered as a form; else
// ERROR_INVALID_FORM_NAME (empty or unterminated name), ERROR_INVALID_FORM_SIZE (a size that is not
// positive, or an imageable area that is empty or leaves the paper) or ERROR_INVALID_PARAMETER (a
// paper code outside 512 to 522).
DWORD CheckCustomPaperEntry(const CustomPaperEntry* pEntry);

// Sets the model's printable width (1/10 mm, process-wide) from the "PrintableWidth..." item of
// the machine-information row of the machine type the device options select; unchanged when there
// is none.
void UpdatePrintableWidth(const DEVOPTION* pDevOption, const DevOptionEntry* pTable);

// The save step. Every entry is checked first (CheckCustomPaperEntry; codes unique); a bad entry
// or more than ten entries change nothing and give FALSE with its error. Then the record of the
// entries is written as the printer's "CustomPaperData" and copied to pSheetCopy (when given); when
// the write fails nothing else changes (FALSE, the spooler's forms stay as they were). After a
// successful write the forms named by pAtOpen (the record as it was when editing began, may be
// null) are deleted, the printable width is refreshed and one user form per entry is added (its
// imageable area cut to the printable width for custom paper type 3). The results of the form
// calls are not reported.
BOOL SaveCustomPaperRecord(HANDLE hPrinter, const CustomPaperData* pAtOpen, const CustomPaperEntry* pEntries,
                           LONG nEntries, const DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                           CustomPaperData* pSheetCopy);

// The dialog's side on an open sheet. BeginCustomPaperEdit reads the printer's record into the
// sheet's copy and keeps a separate copy of it as the record at opening (replacing one a cancelled
// edit left); FALSE without a sheet. SaveCustomPapers runs the save step for the sheet's printer
// with that copy and the sheet's device options, then frees the copy.
BOOL BeginCustomPaperEdit(LPPROPSHEETPAGEW pPage);
BOOL SaveCustomPapers(HWND hDlg, LPPROPSHEETPAGEW pPage, const CustomPaperEntry* pEntries, LONG nEntries);
// Frees the copy at opening, when one exists.
void EndCustomPaperEdit(LPPROPSHEETPAGEW pPage);
