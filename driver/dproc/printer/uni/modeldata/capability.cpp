// Load_CmnDevCap and Delete_CmnDevCap: the capability record built from the model file by its
// readers in their fixed order, and freed with every block it owns.
#include "modeldata/capability.h"

#include <cstring>
#include <initializer_list>

#include "modeldata/capread.h"

CMNDCDATA* g_pCmnDevCap = nullptr;

namespace {

// The 38 list pointers that Delete_CmnDevCap frees (every pointer but pMachineInfo and pReserved15).
void* CMNDCDATA::*const kListFields[] = {
    &CMNDCDATA::pPaperSize,        &CMNDCDATA::pOutPaperSize,      &CMNDCDATA::pMediaType,
    &CMNDCDATA::pInTray,           &CMNDCDATA::pOutputTray,        &CMNDCDATA::pMediaWeight,
    &CMNDCDATA::pMediaColor,       &CMNDCDATA::pResolution,        &CMNDCDATA::pCombination,
    &CMNDCDATA::pFolding,          &CMNDCDATA::pHolePunch,         &CMNDCDATA::pOutputOrder,
    &CMNDCDATA::pPerPageListPrintType, &CMNDCDATA::pMediaPrePunched, &CMNDCDATA::pStaple,
    &CMNDCDATA::pPerPageListStaple, &CMNDCDATA::pOutputMethod,     &CMNDCDATA::pJobRetention,
    &CMNDCDATA::pOvlFormLocation,  &CMNDCDATA::pProfLocation,      &CMNDCDATA::pFCoverTray,
    &CMNDCDATA::pBCoverTray,       &CMNDCDATA::pSeparatePageTray,  &CMNDCDATA::pOHPIntTray,
    &CMNDCDATA::pPIFrontCover,     &CMNDCDATA::pPIBackCover,       &CMNDCDATA::pPerPageListPaperSrc,
    &CMNDCDATA::pTabPaperPaperSize, &CMNDCDATA::pCollate,          &CMNDCDATA::pOHPInterleave,
    &CMNDCDATA::pPaperArrangement, &CMNDCDATA::pMediaTypeListTray, &CMNDCDATA::pNmeDensity,
    &CMNDCDATA::pSmoothingOp,      &CMNDCDATA::pThinningOp,        &CMNDCDATA::pBindingEdgeMFP,
    &CMNDCDATA::pDoubleSides,      &CMNDCDATA::pSelectColor,
};
static_assert(sizeof kListFields / sizeof kListFields[0] == 38);

void* PointerAt(const void* block, DWORD offset) {
  void* p = nullptr;
  std::memcpy(&p, static_cast<const BYTE*>(block) + offset, sizeof p);
  return p;
}

}  // namespace

CMNDCDATA* Load_CmnDevCap(ModelDataFile* pFile, FeaturePassModule module) {
  auto* data = static_cast<CMNDCDATA*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(CMNDCDATA)));
  if (!data) return nullptr;

  LoadFeatureSettings(pFile, data, module);
  ReadMyTabSwitches(pFile, data);

  LoadCopiesRange(pFile, data);
  LoadUserPaperRanges(pFile, data);
  LoadLongLengthPaperRanges(pFile, data);
  LoadLargePaperRanges(pFile, data);
  LoadNmeStartNumberRange(pFile, data);

  LoadNmeDensityList(pFile, data);

  LoadDevInfo(pFile, data);
  LoadMachineInfo(pFile, data);
  LoadPaperSizeFigure(pFile, data);

  LoadPaperSizeList(pFile, data);
  LoadOutPaperSizeList(pFile, data);

  LoadMediaTypeList(pFile, data);
  LoadInTrayList(pFile, data);
  ResetTrayKeywordTable();  // the tray texts and ids are those of this file
  LoadAllInTray(pFile);
  LoadMediaTypeListTray(pFile, data);
  for (const char* section : {"OutputTray", "MediaWeight", "MediaColor"}) LoadOptionListBySection(pFile, data, section);
  LoadResolutionList(pFile, data);

  LoadCountry(pFile, data);

  for (const char* section : {"Combination", "Folding", "HolePunch", "OutputOrder", "PerPageListPrintType",
                              "MediaPrePunched", "Staple", "PerPageListStaple"})
    LoadOptionListBySection(pFile, data, section);

  data->Reserved14 = 0;

  LoadOptionListBySection(pFile, data, "OutputMethod");
  LoadJobRetentionList(pFile, data);
  LoadOptionListBySection(pFile, data, "OvlForm_Location");
  LoadOptionListBySection(pFile, data, "Prof_Location");

  static const struct {
    const char* section;
    DWORD bit;
  } kTrayKinds[] = {{"FCoverTray", 1},  {"BCoverTray", 2},   {"SeparatePageTray", 4},   {"OHPIntTray", 8},
                    {"PIFrontCover", 16}, {"PIBackCover", 32}, {"PerPageListPaperSrc", 64}};
  for (const auto& kind : kTrayKinds) LoadTrayKindList(pFile, data, kind.section, kind.bit);

  LoadTabPaperPaperSizeList(pFile, data);
  LoadCollateList(pFile, data);
  LoadOptionListBySection(pFile, data, "OHP_Interleave");
  LoadPaperArrangementList(pFile, data);
  LoadOptionListBySection(pFile, data, "Smoothing_op");
  LoadOptionListBySection(pFile, data, "Thinning_op");

  LoadColourRanges(pFile, data);
  LoadDpeRanges(pFile, data);

  LoadBindingEdgeMFPList(pFile, data);
  LoadZoomRange(pFile, data);
  LoadOptionListBySection(pFile, data, "DoubleSides");
  LoadSelectColorList(pFile, data);
  LoadCpeStartNumberRange(pFile, data);
  return data;
}

void Delete_CmnDevCap(CMNDCDATA* pData) {
  if (!pData) return;
  for (void* CMNDCDATA::*field : kListFields) {
    void* block = pData->*field;  // packed field: copied out, freed, cleared
    capread::FreeBlock(block);
    pData->*field = nullptr;
  }
  if (void* rowsBlock = pData->pMachineInfo) {
    auto* rows = static_cast<MachineInfoRow*>(rowsBlock);
    for (LONG i = 0; i < pData->nMachineInfoCount; ++i) {
      MachineInfoItem* items = rows[i].pItems;
      capread::FreeBlock(items);
      rows[i].pItems = nullptr;
    }
    capread::FreeBlock(rowsBlock);
    pData->pMachineInfo = nullptr;
  }
  if (void* reserved = pData->pReserved15) {
    capread::FreeBlock(PointerAt(reserved, 2));
    capread::FreeBlock(PointerAt(reserved, 12));
    capread::FreeBlock(reserved);
    pData->pReserved15 = nullptr;
  }
  HeapFree(GetProcessHeap(), 0, pData);
}
