// The model's factory EasySets: settings text files beside the driver, listed in the model file's
// "EasySet" section (identifier -> file name, the section's default item the default preset) with
// their display names and comments in "EasySetName_<identifier>". The first time a printer is set
// up they are installed into its shared EasySet store, the default preset's settings become the
// printer's first document settings ("EasySetFirstOEMDev"), and "SetEasySetPreset" = 1 marks the
// printer so that it happens once.
#pragma once

#include <windows.h>

#include "easyset/easysetlist.h"
#include "easyset/oemdevsection.h"
#include "modeldata/modelfile.h"
#include "settings/oemdev.h"

struct PresetNameTable {
  DWORD count;
  EasySetPresetRow* rows;  // identifier (259 characters), name (31), comment (255)
};

// 1 when printer data "SetEasySetPreset" reads into 4 bytes and is not 0.
BOOL IsEasySetPresetDone(HANDLE hPrinter);
// One row per item of "EasySet" (empty without that section); null when memory runs out.
PresetNameTable* LoadPresetNameTable(ModelDataFile* pFile);
// The row's name and comment from "EasySetName_<identifier>" ("\n" in the comment is a line
// break, "\\" a backslash, "\r" nothing).
void ReadPresetName(ModelDataFile* pFile, EasySetPresetRow* pRow);
void FreePresetNameTable(PresetNameTable* pTable);
// The set of one preset file: its header from the file (an empty name or comment from the name
// table, the set then taking the UI language), its OEMDEV section read over the module's default
// settings with every restore item; the file's other sections are not carried over. Null on any
// failure.
EasySetEntry* CreatePresetEasySet(LPCWSTR pszPath, const PresetNameTable* pNames, LPCSTR pszIdent);
// A preset's selected watermark takes the title, text and font of the built-in watermark with its
// key.
void FixPresetWatermark(OEMDEV* pOemDev);
// A preset's font substitutes keep, in order, the pairs whose TrueType face the module's default
// settings also substitute, with the default's values.
void FixPresetFontSubstitutes(OEMDEV* pOemDev);
// Writes "EasySetFirstOEMDev": the module's default settings with the set read over them, naming
// the set as a shared set. 1 when written.
BOOL WriteEasySetFirstOEMDev(HANDLE hPrinter, const EasySetEntry* pEntry);
// The installation with the model file and preset files of a folder (the module's own folder for
// SetEasySetPresetByHandle). 1 when installed now or earlier; 0 when the model file cannot be
// opened, memory runs out or the store cannot be written (the printer then stays unmarked).
BOOL InstallEasySetPresets(HANDLE hPrinter, LPCWSTR pszFolder);
