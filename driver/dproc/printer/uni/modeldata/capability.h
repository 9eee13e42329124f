// Building and freeing the capability record CMNDCDATA from an open ZEDQ_DEV.VDF, and the readers
// that fill it: option lists, numeric ranges, paper-size lists and device information.
//
// Every reader trusts nothing in the file: entry counts are bounded by what the file can hold,
// texts are cut to their row fields, and an entry that cannot be read leaves its row empty. A
// missing section leaves the fields it fills at their built-in values.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/featureset.h"
#include "modeldata/modelfile.h"
#include "modeldata/optionrows.h"

// The module's capability record: set by the start-up pass from Load_CmnDevCap, cleared at detach.
// Null until then or when the record could not be built.
extern CMNDCDATA* g_pCmnDevCap;

// A new record built from the open model file (the readers run in their fixed order); null when
// the record cannot be allocated. A null file gives the built-in record. The module decides one
// feature switch (see FeaturePassModule). nExcelJobCtrlDefault is left 0: the start-up writes it.
CMNDCDATA* Load_CmnDevCap(ModelDataFile* pFile, FeaturePassModule module = FEATURE_PASS_UI_MODULE);
// Frees the record and every block it owns; nothing for null.
void Delete_CmnDevCap(CMNDCDATA* pData);

// --- Option lists ----------------------------------------------------------------------------

void LoadNmeDensityList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadMediaTypeList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadInTrayList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadMediaTypeListTray(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadResolutionList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadJobRetentionList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadTabPaperPaperSizeList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadCollateList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadPaperArrangementList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadBindingEdgeMFPList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadSelectColorList(ModelDataFile* pFile, CMNDCDATA* pData);
// The other option lists of the record, by section name (OutputTray, MediaWeight, MediaColor,
// Combination, Folding, HolePunch, OutputOrder, PerPageListPrintType, MediaPrePunched, Staple,
// PerPageListStaple, OutputMethod, OvlForm_Location, Prof_Location, OHP_Interleave, Smoothing_op,
// Thinning_op, DoubleSides); an unknown name does nothing.
void LoadOptionListBySection(ModelDataFile* pFile, CMNDCDATA* pData, LPCSTR pszSection);

// --- Tray keyword table ----------------------------------------------------------------------

// One source tray: its keyword, id, job-header text and its keyword in each tray-kind list.
#define TRAY_KIND_COUNT \
  7  // front cover, back cover, separate page, interleave, inserter front,
     // inserter back, per-page source
struct TrayKeywordRow {
  CHAR szKeyword[32];
  SHORT nTrayId;
  CHAR szJobText[128];
  CHAR aszKindKeyword[TRAY_KIND_COUNT][32];
};
// Eleven rows and an empty end row; process-wide, completed by LoadAllInTray.
extern TrayKeywordRow TrayKeywordTable[12];
// Back to the built-in rows (Load_CmnDevCap does this before it reads ALL_InTray).
void ResetTrayKeywordTable();

void LoadAllInTray(ModelDataFile* pFile);
// The row with that keyword (case ignored) gets the id and the text; nothing when no row has it.
void SetTrayKeywordText(LPCSTR pszKeyword, SHORT nTrayId, LPCSTR pszText);
// Kind bits 1, 2, 4, 8, 16, 32, 64 select the list; another kind stores nothing.
void LoadTrayKindList(ModelDataFile* pFile, CMNDCDATA* pData, LPCSTR pszSection, DWORD dwKindBit);
// TRUE and the tray id when a table row holds the keyword in the slot of that kind's section.
BOOL FindTrayIdForKind(LPCSTR pszKindSection, LPCSTR pszKeyword, LONG* pnTrayId);

// --- Numeric ranges ----------------------------------------------------------------------------

// Maximum, minimum and default of a range section; TRUE when the section exists (values all zero
// otherwise, or when its record is cut off).
BOOL LoadRangeRecord(ModelDataFile* pFile, LPCSTR pszSection, LONG pOut[3]);
void LoadCopiesRange(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadUserPaperRanges(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadLongLengthPaperRanges(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadLargePaperRanges(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadNmeStartNumberRange(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadColourRanges(ModelDataFile* pFile, CMNDCDATA* pData);  // Dnst_Density, brightness, contrast
void LoadDpeRanges(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadZoomRange(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadCpeStartNumberRange(ModelDataFile* pFile, CMNDCDATA* pData);

// --- Paper-size lists ------------------------------------------------------------------------

void LoadPaperSizeList(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadOutPaperSizeList(ModelDataFile* pFile, CMNDCDATA* pData);

// --- Device information ----------------------------------------------------------------------

void LoadDevInfo(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadMachineInfo(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadPaperSizeFigure(ModelDataFile* pFile, CMNDCDATA* pData);
void LoadCountry(ModelDataFile* pFile, CMNDCDATA* pData);
