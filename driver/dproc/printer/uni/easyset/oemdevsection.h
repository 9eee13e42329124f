// The sections that open every settings text: "DriverInfo" and "EasySetName" (which driver wrote
// the text and what the set is called) and "OEMDEV" (the private settings record, one key per
// field).
#pragma once

#include <windows.h>

#include "easyset/easysetlist.h"
#include "easyset/inidoc.h"
#include "easyset/oemdevkeys.h"

// How a section (or a run of sections) ends: it fails when any part failed, with the last
// failure's error; otherwise it sets the given entry value as the last error.
struct SectionOutcome {
  BOOL ok = TRUE;
  DWORD error = 0;
  void Take(BOOL result) {
    if (result) return;
    ok = FALSE;
    error = GetLastError();
  }
  BOOL Finish(DWORD entry) const {
    SetLastError(ok ? entry : error);
    return ok;
  }
};

struct OEMDEV;
struct FixSettingList;

#pragma pack(push, 1)
// A factory preset as the model data names it; its name and comment stand in for a text's empty
// ones.
struct EasySetPresetRow {
  CHAR szIdent[260];
  WCHAR szName[32];
  WCHAR szComment[256];
};
#pragma pack(pop)
static_assert(sizeof(EasySetPresetRow) == 260 + 64 + 512);

#define OEMDEV_SECTION_EASYSET 0  // Easy Set texts: bPassthruOff, no nOutputMethod
#define OEMDEV_SECTION_WHOLE 1    // whole-settings files: nOutputMethod, no bPassthruOff

// Writing (bWrite nonzero): the seven keys of the header, "DriverInfo" (model, version,
// versionnum, system, language) then "EasySetName" (name, comment). Reading: each key present
// with a value goes into its field, cut to the field; then, with a preset row, an empty name or
// comment takes the row's and *pFallback becomes 1 (it is 0 otherwise). The signature is neither
// set nor tested. 1 when every key was transferred; else 0 with the last error of the latest
// failure (the other keys are still transferred).
BOOL TransferDriverInfoSection(BOOL bWrite, IniDoc* pDoc, const EasySetPresetRow* pPreset,
                               EasySetHeader* pHeader, LONG* pFallback);

// Writing puts every key of the record that the mode and the model carry into "OEMDEV" (the
// record leaves unchanged); reading takes each key present with a value into its field, in table
// order, with the gates of the restore items (bytes 0 to 2 of pRestore) and of the fix-setting
// list (null: none). The model's gates come from the loaded capability record. 1 when every key
// was transferred; else 0 with the last error of the latest failure, the other keys transferred.
BOOL TransferOemDevSection(BOOL bWrite, IniDoc* pDoc, LONG mode, OEMDEV* pOemDev, const BYTE* pRestore,
                           const FixSettingList* pFixList);
