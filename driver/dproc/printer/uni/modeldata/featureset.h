// Feature switches of the model data: the section FeatureSetting of ZEDQ_DEV.VDF, a list of
// 64-byte {key[32], value[32]} entries, turned into the switch fields of CMNDCDATA by three
// passes that Load_CmnDevCap runs first.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"

#pragma pack(push, 1)
struct FeatureSettingEntry {
  CHAR szKey[32];    // zero-terminated, at most 31 characters
  CHAR szValue[32];
};
#pragma pack(pop)
static_assert(sizeof(FeatureSettingEntry) == 64);
static_assert(offsetof(FeatureSettingEntry, szValue) == 32);

// Which module runs the passes: only the UI procedure module recognises the Smoothing value
// "Enable_JALocale" (the rendering core and the printer-interface module read it as any other).
enum FeaturePassModule { FEATURE_PASS_UI_MODULE, FEATURE_PASS_OTHER_MODULE };

// ReadFeatureSettings, then ReadMoreFeatureSettings.
void LoadFeatureSettings(ModelDataFile* pFile, CMNDCDATA* pData, FeaturePassModule module);
// One pass each: presets first (they stand when the section or a key is missing), then every
// entry in file order against every key of the pass. A null record returns at once.
void ReadFeatureSettings(ModelDataFile* pFile, CMNDCDATA* pData, FeaturePassModule module);
void ReadMoreFeatureSettings(ModelDataFile* pFile, CMNDCDATA* pData);
void ReadMyTabSwitches(ModelDataFile* pFile, CMNDCDATA* pData);

// n when the text is "TYPE<n>" (case ignored, n from 1 to 255 written without leading zeros),
// else 0.
int ParseTypeNumber(LPCSTR pszText);
// The same for "DriverTYPE<n>".
int ParseDriverTypeNumber(LPCSTR pszText);
// PPS_LVEditLines: the value as atoi reads it, below 20 taken as 20, above 256 as 256.
void ParsePPSListLines(const FeatureSettingEntry* pEntry, CMNDCDATA* pData);
// The country code (LOCALE_ICOUNTRY) of the user's default locale, 0 when it cannot be read.
int GetUserCountryCode();
