// The binding of every feature row to the field of the sheet's records that holds its value,
// redone before every evaluation because it depends on the model, the units, the selected tray and
// the colour-adjustment object.
#pragma once

#include <windows.h>

#include "settings/devoptions.h"
#include "settings/featurecontrol.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

// Points the rows of the table at the fields of the records given (a null record skips its pass).
void BindFeatureFields(HWND hPage, LONG lChangedCtrlId, FeatureControlRow* pTable, OEMDEV* pOemDev,
                       DEVOPTION* pDevOption, SheetWorkArea* pWorkArea, const DevOptionEntry* pDevOptions);

// The tray's position among the non-automatic rows of the model's source list (from 0); -1 for the
// automatic tray; the number of non-automatic rows when the tray is not listed.
LONG GetTrayPosition(LONG lTrayId);
