// The default private settings record built from the model data: the built-in record with every
// field replaced for which ZEDQ_DEV.VDF names a default, and the locale's default paper.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"
#include "settings/oemdev.h"

// The keyword of the default paper of the user's country (the "PaperSize" row whose country list
// holds it), else of the "PaperSize" section's default, else empty. pszOut gets cbOut bytes.
void GetLocaleDefaultPaperKeyFor(const CMNDCDATA* pCmn, ModelDataFile* pFile, CHAR* pszOut, DWORD cbOut);

// Applies the model's defaults over pOemDev (which holds the built-in record). A null file leaves
// the built-in values.
void BuildDefaultOemDevFrom(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey, OEMDEV* pOemDev);
// The output method of the model's default settings: the default job-retention id when the model
// has job retention, else the built-in 0.
BYTE GetModelDefaultOutputMethod(ModelDataFile* pFile, const CMNDCDATA* pCmn);
// The id of a section's default record (its 32-bit value at record offset 12); FALSE when the
// section or its default is missing.
BOOL GetSectionDefaultId(ModelDataFile* pFile, LPCSTR pszSection, LONG* pId);
// The Excel job control's default of the capability record: 1, or the id of the default record of
// "ExcelJobCtrl" when the model has that section.
void ApplyExcelJobCtrlDefault(ModelDataFile* pFile, CMNDCDATA* pCmn);
// The "PaperSize" record of the keyword (ASCII case ignored), else the section's default record.
BOOL FindPaperSizeRecord(ModelDataFile* pFile, LPCSTR pszPaperKey, PaperSizeRecord* pRecord);
// The paper of the keyword (or the section's default) with the user-defined sizes derived from it.
BOOL ApplyPaperDefault(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey, OEMDEV* pOemDev);

// Replaces the font-substitution list by the model's "XLFontSubList" pairs whose printer font the
// font module (pszFontModule, a full path) has; nothing changes when the module or one of its four
// entry points is missing or its list cannot be built.
void LoadFontSubstitutes(LPCWSTR pszFontModule, ModelDataFile* pFile, OEMDEV* pOemDev);
