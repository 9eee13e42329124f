// Load_CmnDevCap and Delete_CmnDevCap: the capability record built from the model file by its
// readers in their fixed order, and freed with every block it owns.
#include "modeldata/capability.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "modeldata/capread.h"

CMNDCDATA* g_pCmnDevCap = nullptr;

namespace {

// The 38 list pointers that Delete_CmnDevCap frees (every pointer but pMachineInfo and pReserved15).
// They lie at odd offsets of the packed record, so they are copied in and out by offset.
#define LIST_FIELD(name) offsetof(CMNDCDATA, name)
const DWORD kListFields[] = {
    LIST_FIELD(pPaperSize),
    LIST_FIELD(pOutPaperSize),
    LIST_FIELD(pMediaType),
    LIST_FIELD(pInTray),
    LIST_FIELD(pOutputTray),
    LIST_FIELD(pMediaWeight),
    LIST_FIELD(pMediaColor),
    LIST_FIELD(pResolution),
    LIST_FIELD(pCombination),
    LIST_FIELD(pFolding),
    LIST_FIELD(pHolePunch),
    LIST_FIELD(pOutputOrder),
    LIST_FIELD(pPerPageListPrintType),
    LIST_FIELD(pMediaPrePunched),
    LIST_FIELD(pStaple),
    LIST_FIELD(pPerPageListStaple),
    LIST_FIELD(pOutputMethod),
    LIST_FIELD(pJobRetention),
    LIST_FIELD(pOvlFormLocation),
    LIST_FIELD(pProfLocation),
    LIST_FIELD(pFCoverTray),
    LIST_FIELD(pBCoverTray),
    LIST_FIELD(pSeparatePageTray),
    LIST_FIELD(pOHPIntTray),
    LIST_FIELD(pPIFrontCover),
    LIST_FIELD(pPIBackCover),
    LIST_FIELD(pPerPageListPaperSrc),
    LIST_FIELD(pTabPaperPaperSize),
    LIST_FIELD(pCollate),
    LIST_FIELD(pOHPInterleave),
    LIST_FIELD(pPaperArrangement),
    LIST_FIELD(pMediaTypeListTray),
    LIST_FIELD(pNmeDensity),
    LIST_FIELD(pSmoothingOp),
    LIST_FIELD(pThinningOp),
    LIST_FIELD(pBindingEdgeMFP),
    LIST_FIELD(pDoubleSides),
    LIST_FIELD(pSelectColor),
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
  for (const char* section : {"OutputTray", "MediaWeight", "MediaColor"})
    LoadOptionListBySection(pFile, data, section);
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
  } kTrayKinds[] = {{"FCoverTray", 1},    {"BCoverTray", 2},   {"SeparatePageTray", 4},    {"OHPIntTray", 8},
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
  for (DWORD field : kListFields) {
    capread::FreeBlock(PointerAt(pData, field));
    std::memset(reinterpret_cast<BYTE*>(pData) + field, 0, sizeof(void*));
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
