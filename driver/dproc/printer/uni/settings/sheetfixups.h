// The settings fix-ups on the working record of a property sheet: the document pages run them
// after a change of orientation, N-up, duplex, binding or finishing, and a favourite setting or an
// imported settings file revalidates a whole record through the sheet. Each returns 1 when it
// changed the record and 0 otherwise, also for a page without a built sheet.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "settings/oemdev.h"

BOOL FixSheetBinding(LPPROPSHEETPAGEW pPage);  // only on models with the four binding positions
BOOL FixSheetPageLayout(LPPROPSHEETPAGEW pPage);
BOOL FixSheetStapleMode(LPPROPSHEETPAGEW pPage);
BOOL FixSheetBookletOrder(LPPROPSHEETPAGEW pPage);
BOOL FixSheetLayoutMode(LPPROPSHEETPAGEW pPage);

// Runs every fix-up over pOemDev (the sheet's own record or any other) and forces the colour
// fields of a monochrome driver; the sheet's record is left as it was when pOemDev is another one.
// The monochrome forcing does not count in the result.
BOOL RevalidateOemDev(LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev);
