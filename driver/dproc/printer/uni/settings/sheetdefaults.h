// The default settings of an open property sheet: what the pages' and detail dialogs' "Default"
// buttons start from. Read again on every request, so a changed printer default takes effect at
// the next press.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "modeldata/capability.h"
#include "settings/oemdev.h"

// The printer's stored default record when it is stored whole (7,664 bytes), else the process
// default with the locale's paper (taken from pFile, which may be null) and the monochrome
// settings of a monochrome driver. The record belongs to the sheet; null without a sheet.
OEMDEV* GetSheetDefaultOemDev(const CMNDCDATA* pCmn, LPPROPSHEETPAGEW pPage, ModelDataFile* pFile);
// The same with the model file beside this module, opened for the call (the steps run without it
// when it cannot be opened).
OEMDEV* LoadSheetDefaultOemDev(LPPROPSHEETPAGEW pPage);
// The printer's stored default device options when stored whole (1,504 bytes), else the model's.
DEVOPTION* GetSheetDefaultDevOption(LPPROPSHEETPAGEW pPage);
