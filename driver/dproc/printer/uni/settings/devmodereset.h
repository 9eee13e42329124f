// Resetting the settings records to the model's defaults.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"

struct OEMDEV;

// Writes the paper of the user's country (else the model's default paper) into the record, with
// the user-defined sizes that follow from it; pFile may be null, which leaves the record as it is.
void ApplyLocalePaperDefault(const CMNDCDATA* pCmn, ModelDataFile* pFile, OEMDEV* pOemDev);
// Applies the locale's default paper to the process's default private settings record again, from
// the model file beside the module (end of the start-up pass). Nothing while that record is unbuilt.
void RefreshDefaultPaper();
