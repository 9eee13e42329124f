// The printer's installable options as the model describes them: the device-option table (one row
// per item of "DeviceOption", each with its value list from the section of the same name), the
// model defaults of the device-option record, and the tests built on them.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"
#include "settings/oemdev.h"

#pragma pack(push, 1)
struct DevOptionEntry {  // an option row of 152 bytes: the option row head and its value list
  OptionEntry head;      // dwSize 152, keyword, nValue = the row's index, display name
  OptionEntry* pValues;  // rows of 144 bytes, ended by a row with an empty keyword
};
#pragma pack(pop)
static_assert(sizeof(DevOptionEntry) == 152);

// The table, ended by a row with an empty keyword; null when the model has no "DeviceOption"
// section. An option without a value section keeps its row with an empty value list (the other
// options stay usable). Writes the option count and the default value indexes into pDefaults.
DevOptionEntry* LoadDeviceOptions(ModelDataFile* pFile, const CMNDCDATA* pCmn, DEVOPTION* pDefaults);
void FreeDevOptionTableRows(DevOptionEntry* pTable);

// Model defaults of the device-option record: tray papers and media, acquisition and the other
// switches named by the model.
void SetDefaultDevOptionValuesInto(ModelDataFile* pFile, const CMNDCDATA* pCmn, LPCSTR pszPaperKey,
                                   DEVOPTION* pDevOption);

// The keyword of the value the record selects for the named option (ASCII case ignored), null
// when the table, the option or the value is missing.
LPCSTR GetSelectedDevOptionValue(const DevOptionEntry* pTable, const DEVOPTION* pDevOption, LPCSTR pszOption);
// 1 when the option's selected value has that keyword (exact comparison, case significant).
BOOL MatchDevOptionValue(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, LPCSTR pszOption,
                         LPCSTR pszValue);

// Custom paper ranges that the installed options allow, in 0.1 mm.
WORD GetUserPaperMaxLength(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn);
// All: also large paper; Opt: the longest length from the options; plain: neither.
void GetUserPaperRangeAll(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn,
                          SIZE32* pMin, SIZE32* pMax);
void GetUserPaperRangeOpt(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, const CMNDCDATA* pCmn,
                          SIZE32* pMin, SIZE32* pMax);
void GetUserPaperRange(const CMNDCDATA* pCmn, SIZE32* pMin, SIZE32* pMax);

// --- Fixed settings and secure printing ------------------------------------------------------

// Reads "DD-FixSetting" (zeroed first): 1 only for a binary value of exactly 452 bytes; its count is
// kept within 0..7.
BOOL ReadFixSettingList(HANDLE hPrinter, FixSettingList* pList);
// 1 when one of the listed features is the keyword (ASCII case ignored).
BOOL IsInFixSettingList(const FixSettingList* pList, LPCSTR pszFeature);
BOOL IsFixSecurePrint(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
BOOL IsFixSecurePrintApplied(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                             const FixSettingList* pList);
BOOL IsFixSecurePrintForPrinter(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption,
                                const DevOptionEntry* pTable, HANDLE hPrinter);
// The media-type dialog's detail switches, by its kind: weight is off for kinds 2 and 3, colour
// and pre-punched paper for kind 3; otherwise the model's switch (0 without a record).
LONG IsMediaWeightEnabled(const CMNDCDATA* pCmn);
LONG IsMediaColorEnabled(const CMNDCDATA* pCmn);
LONG IsMediaPrePunchedEnabled(const CMNDCDATA* pCmn);
