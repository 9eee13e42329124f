// Resetting the settings records to the model's defaults.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"

struct OEMDEV;

// TRUE when the user's locale measures in U.S. units (inches).
BOOL IsUSMeasure();
// Writes the paper of the user's country (else the model's default paper) into the record when
// there is one, then the user-defined sizes that follow from the record's paper and the units of
// the user's locale (custom paper, binding and image shift). The record's paper id, which also
// becomes the process's default paper id.
LONG ApplyLocalePaperDefault(const CMNDCDATA* pCmn, ModelDataFile* pFile, OEMDEV* pOemDev);
// The paper id the last ApplyLocalePaperDefault of the process gave (the tab paper's defaults
// follow it); 0 before the first.
LONG GetDefaultPaperId();
// Applies the locale's default paper to the process's default private settings record again (end
// of the start-up pass), from a model file the caller has read already; null reads as no file.
// Nothing while that record is unbuilt.
void RefreshDefaultPaperFrom(ModelDataFile* pFile);
