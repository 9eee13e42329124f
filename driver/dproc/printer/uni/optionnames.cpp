// Option names, orders and ranges of the start-up pass.
#include "optionnames.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "modeldata/cmndcdata.h"
#include "modeldata/itemchain.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "starttables.h"
#include "textmatch.h"
#include "textmisses.h"

namespace {

constexpr DWORD kKeywordOffset = 4;
constexpr DWORD kValueOffset = 36;
constexpr DWORD kIconOffset = 44;
constexpr DWORD kNameOffset = offsetof(OptionEntry, szName);

BYTE* RowAt(void* pTable, DWORD dwRowSize, DWORD i) {
  return static_cast<BYTE*>(pTable) + static_cast<SIZE_T>(i) * dwRowSize;
}

// Rows up to the first empty keyword.
DWORD CountRows(void* pTable, DWORD dwRowSize) {
  DWORD n = 0;
  while (RowAt(pTable, dwRowSize, n)[kKeywordOffset]) ++n;
  return n;
}

// Whether the row's keyword (terminated at its field's end when full) equals the keyword of
// cchKeyword characters apart from the case of ASCII letters. Compared in place and from the end:
// the keywords of a list often share a long prefix and differ in their last characters.
bool RowKeywordIs(const BYTE* pRow, LPCSTR pszKeyword, size_t cchKeyword) {
  const CHAR* pszRow = reinterpret_cast<const CHAR*>(pRow + kKeywordOffset);
  if (cchKeyword > OPTION_KEYWORD_SIZE || (cchKeyword < OPTION_KEYWORD_SIZE && pszRow[cchKeyword])) return false;
  // The keyword has no terminator before its end, so equal characters leave none in the row's.
  for (size_t i = cchKeyword; i-- > 0;)
    if (LowerAsciiChar(pszRow[i]) != LowerAsciiChar(pszKeyword[i])) return false;
  return true;
}

BYTE* FindRow(void* pTable, DWORD dwRowSize, LPCSTR pszKeyword) {
  const size_t cchKeyword = std::strlen(pszKeyword);
  for (DWORD i = 0;; ++i) {
    BYTE* pRow = RowAt(pTable, dwRowSize, i);
    if (!pRow[kKeywordOffset]) return nullptr;
    if (RowKeywordIs(pRow, pszKeyword, cchKeyword)) return pRow;
  }
}

// The units of a row's display name: 32 in the narrow list rows, 48 in the others.
DWORD NameUnitsOf(DWORD dwRowSize) {
  switch (dwRowSize) {
    case 112:
    case 122:
    case 240:
    case 256:
    case 288:
      return OPTION_SHORT_NAME_SIZE;
    default:
      return OPTION_NAME_SIZE;
  }
}

// The display name: as many characters as the row's name holds, less the terminator; an empty text
// leaves it.
void SetOptionDisplayName(BYTE* pRow, LPCWSTR pszText, DWORD dwRowSize = sizeof(OptionEntry)) {
  if (!pszText || !pszText[0]) return;
  const DWORD dwUnits = NameUnitsOf(dwRowSize);
  WCHAR szName[OPTION_NAME_SIZE] = {};
  lstrcpynW(szName, pszText, static_cast<int>(dwUnits));
  // A name the row holds already is not written again: the built-in tables' pages stay shared
  // with the module file until something changes them.
  if (std::memcmp(pRow + kNameOffset, szName, dwUnits * sizeof(WCHAR)) != 0)
    std::memcpy(pRow + kNameOffset, szName, dwUnits * sizeof(WCHAR));
}

// The entries of a section's entry array: keyword (31 characters) and display text.
template <typename Visit>
BOOL ForEachSectionEntry(ModelDataFile* pFile, LPCSTR pszSection, DWORD* pdwFlags, Visit visit) {
  const DWORD dwSection = pFile ? FindModelSection(pFile, pszSection) : 0;
  ModelSection header;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &header)) return FALSE;
  if (pdwFlags) *pdwFlags = header.dwFlags;
  ModelSectionInfo info;
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) || !info.dwArray) return TRUE;
  for (DWORD e = 0; e < info.dwCount; ++e) {
    DWORD dwRecord = 0;
    ModelOptionRecord record;
    if (!ReadModelDword(pFile, info.dwArray + 4 * e, &dwRecord) || !dwRecord ||
        !ReadOptionRecord16(pFile, dwRecord, &record))
      continue;
    CHAR szKeyword[OPTION_KEYWORD_SIZE] = {};
    WCHAR szName[MODEL_STRING_SIZE] = {};
    if (record.dwKeyword) ReadBoundedString(pFile, record.dwKeyword, szKeyword, sizeof szKeyword);
    if (record.dwDisplay) ReadBoundedWString(pFile, record.dwDisplay, szName, MODEL_STRING_SIZE);
    if (!visit(e, info.dwCount, szKeyword, szName)) break;
  }
  return TRUE;
}

struct StartRange {
  const char* pszSection;
  LONG lBuiltInMin, lBuiltInMax;
  LONG lScale;
  LONG lMin, lMax;
};
StartRange g_StartRanges[] = {
    {"BindShift_Front", 0, 50, 1, 0, 50},
    {"BindShift_Back", 0, 50, 1, 0, 50},
    {"ImgShiftPrn_FrontH", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_FrontV", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_BackH", -1000, 1000, 10, -1000, 1000},
    {"ImgShiftPrn_BackV", -1000, 1000, 10, -1000, 1000},
    {"DivideFinish", 1, 9999, 1, 1, 9999},
    {"TABImageShift", 100, 150, 1, 100, 150},
    {"PBSpinWidth", 10, 300, 1, 10, 300},
};

// Names for every built-in table the section fills (a section filling two tables names both).
void NameTables(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszTableSection = nullptr) {
  if (!FindModelSection(pFile, pszSection)) {
    NoteMissingText("List", pszSection);
    return;
  }
  for (int k = 0;; ++k) {
    BuiltInOptionTable* t = FindBuiltInOptionTable(pszTableSection ? pszTableSection : pszSection, k);
    if (!t) return;
    LoadOptionTableNames(pFile, pszSection, t->pRows, t->dwRowSize);
  }
}

void ReorderTable(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszTableSection = nullptr,
                  BOOL bFilterOnly = FALSE) {
  if (!FindModelSection(pFile, pszSection)) NoteMissingText("List", pszSection);
  if (BuiltInOptionTable* t = FindBuiltInOptionTable(pszTableSection ? pszTableSection : pszSection))
    ReorderOptionTable(pFile, pszSection, t->pRows, t->dwRowSize, bFilterOnly);
}

// A built-in table rebuilt from its section's known keywords (emptied first when the section is
// present; as many rows as it holds before its end row, and at most dwMaxRows).
void BuildKeywordTable(ModelDataFile* pFile, LPCSTR pszSection, const OptionKeyword* pKnown, int nKnown,
                       DWORD dwMaxRows) {
  BuiltInOptionTable* t = FindBuiltInOptionTable(pszSection);
  if (!t || !pFile || !FindModelSection(pFile, pszSection)) return;
  std::memset(t->pRows, 0, static_cast<SIZE_T>(t->dwCapacity) * t->dwRowSize);
  BuildKeywordRows(pFile, pszSection, t->pRows, t->dwRowSize, pKnown, nKnown,
                   t->dwCapacity - 1 < dwMaxRows ? t->dwCapacity - 1 : dwMaxRows);
}

// Tables derived from a table once its section has named it.
void AfterNamedSection(LPCSTR pszSection, const CMNDCDATA* pCmn) {
  if (std::strcmp(pszSection, "Nup") == 0)
    RefreshNupCopies();
  else if (std::strcmp(pszSection, "NupStyle") == 0)
    NameNupOrderTables();
  else if (std::strcmp(pszSection, "PerPageSetting") == 0)
    AttachPerPageCapabilityLists(pCmn);
  else if (std::strcmp(pszSection, "HFE_SelectDevSetting") == 0)
    SaveHeaderFooterDevSettingSpare();
}

void LoadCopyProtectTables(ModelDataFile* pFile, const CMNDCDATA* pCmn) {
  const LONG lKind = pCmn ? pCmn->CopyProtect : 0;
  if (lKind == 256) {
    UseDriverCopyProtectRows();
    ReorderTable(pFile, "CPDE_String");
    for (const char* s : {"CPDE_TextSize", "CPDE_TextAngle", "CPDE_Effect", "CPDE_Placement"})
      NameTables(pFile, s);
    ReorderTable(pFile, "CPDE_Pattern");
    NameTables(pFile, "CPDE_Color");
    return;
  }
  if (lKind == 2)
    NameTables(pFile, "CSE_String");
  else if (pCmn && pCmn->CopyProtect_DlgType == 3)
    ReorderTable(pFile, "CPE_StringTYPE3_op");
  else
    NameTables(pFile, "CPE_String");
  SaveCopyProtectStringSpares();
  for (const char* s : {"CPE_TextSize", "CPE_TextAngle", "CPE_CP_Effect", "CPE_CP_Placement"})
    NameTables(pFile, s);
  ReorderTable(pFile, "CPE_CP_Pattern");
  for (const char* s : {"CPE_CP_Color", "CPE_SS_Placement", "CPE_SS_Color"}) NameTables(pFile, s);
  ReorderTable(pFile, "CopyProtect_op");
  for (const char* s : {"CSE_TextSize", "CSE_TextAngle", "CSE_CP_Color", "CSE_CP_Placement"})
    NameTables(pFile, s);
  ReorderTable(pFile, "CSE_CP_Pattern");
  NameTables(pFile, "CSE_CP_Effect");
}

// The capability record's finishing lists take the names their sections give their keywords.
void LoadFinishingListNames(ModelDataFile* pFile, const CMNDCDATA* pCmn) {
  if (!pCmn) return;
  static const struct {
    const char* pszSection;
    size_t offset;
    DWORD dwRowSize;
  } kLists[] = {
      {"HolePunch", offsetof(CMNDCDATA, pHolePunch), sizeof(FinishingEntry)},
      {"Folding", offsetof(CMNDCDATA, pFolding), sizeof(OptionLongTextEntry)},
      {"Combination", offsetof(CMNDCDATA, pCombination), sizeof(OptionTextEntry)},
      {"OutputOrder", offsetof(CMNDCDATA, pOutputOrder), sizeof(OptionTextEntry)},
  };
  for (const auto& list : kLists) {
    void* pRows = nullptr;
    std::memcpy(&pRows, reinterpret_cast<const BYTE*>(pCmn) + list.offset, sizeof pRows);
    if (pRows) LoadOptionTableNames(pFile, list.pszSection, pRows, list.dwRowSize);
  }
}

}  // namespace

BOOL LoadOptionTableNames(ModelDataFile* pFile, LPCSTR pszSection, void* pTable, DWORD dwRowSize) {
  if (!pTable || dwRowSize < sizeof(OptionEntry)) return FALSE;
  WCHAR szText[MODEL_STRING_SIZE];
  return WalkSectionItems(pFile, pszSection, [&](const ModelItem& item) {
    CHAR szKey[128] = {};
    if (item.dwKey) ReadBoundedString(pFile, item.dwKey, szKey, sizeof szKey);
    if (!szKey[0]) return true;
    BYTE* pRow = FindRow(pTable, dwRowSize, szKey);
    szText[0] = 0;
    if (pRow && item.dwWText && ReadBoundedWString(pFile, item.dwWText, szText, MODEL_STRING_SIZE))
      SetOptionDisplayName(pRow, szText, dwRowSize);
    return true;
  });
}

BOOL ReorderOptionTable(ModelDataFile* pFile, LPCSTR pszSection, void* pTable, DWORD dwRowSize,
                        BOOL bFilterOnly) {
  if (!pFile || !pTable || dwRowSize < sizeof(OptionEntry)) return FALSE;
  const DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection header;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &header)) return FALSE;
  if (bFilterOnly && !(header.dwFlags & MODEL_SECTION_SHORTENABLE)) return FALSE;
  const DWORD dwRows = CountRows(pTable, dwRowSize);
  ModelSectionInfo info;
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info)) return TRUE;
  const DWORD n = info.dwCount < dwRows ? info.dwCount : dwRows;
  if (n == 0) return TRUE;
  BYTE* pWork = static_cast<BYTE*>(LocalAlloc(LPTR, static_cast<SIZE_T>(n + 1) * dwRowSize));
  if (!pWork) return TRUE;
  DWORD out = 0;
  ForEachSectionEntry(pFile, pszSection, nullptr, [&](DWORD e, DWORD, LPCSTR pszKeyword, LPCWSTR pszName) {
    if (e >= n) return false;
    BYTE* pRow = pszKeyword[0] ? FindRow(pTable, dwRowSize, pszKeyword) : nullptr;
    if (!pRow) return true;
    SetOptionDisplayName(pRow, pszName, dwRowSize);
    std::memcpy(RowAt(pWork, dwRowSize, out++), pRow, dwRowSize);
    return true;
  });
  std::memset(pTable, 0, static_cast<SIZE_T>(n + 1) * dwRowSize);
  std::memcpy(pTable, pWork, static_cast<SIZE_T>(out) * dwRowSize);
  LocalFree(pWork);
  return TRUE;
}

BOOL ReadRangeSection(ModelDataFile* pFile, LPCSTR pszSection, LONG* pMinimum, LONG* pMaximum) {
  const DWORD dwSection = pFile ? FindModelSection(pFile, pszSection) : 0;
  if (!dwSection) return FALSE;
  LONG alRange[3] = {0, 0, 0};  // maximum, minimum, default
  if (!ReadRangeRecord(pFile, dwSection + 64, alRange)) alRange[0] = alRange[1] = 0;
  if (pMinimum) *pMinimum = alRange[1];
  if (pMaximum) *pMaximum = alRange[0];
  return TRUE;
}

BOOL GetStartRange(LPCSTR pszSection, LONG* pMinimum, LONG* pMaximum) {
  for (const StartRange& r : g_StartRanges) {
    if (!pszSection || std::strcmp(r.pszSection, pszSection) != 0) continue;
    if (pMinimum) *pMinimum = r.lMin;
    if (pMaximum) *pMaximum = r.lMax;
    return TRUE;
  }
  return FALSE;
}

void ResetStartRanges() {
  for (StartRange& r : g_StartRanges) {
    r.lMin = r.lBuiltInMin;
    r.lMax = r.lBuiltInMax;
  }
}

void LoadOptionNameSections(ModelDataFile* pFile, const CMNDCDATA* pCmn) {
  ResetStartRanges();
  if (!pFile) return;
  NameTables(pFile, "ServerSetting");
  for (const char* s : {"InterimSSC",
                        "Nup",
                        "NupStyle",
                        "BindingEdge_MFP",
                        "BorderLine",
                        "BookletBinding_Port",
                        "BookletBinding_Land",
                        "PBCoverMode",
                        "PBCoverTray",
                        "FrontCover",
                        "BackCover",
                        "SeparatePage",
                        "PerPageSetting",
                        "PerPageListStapleEnd",
                        "PerPageListHolePunch",
                        "PerPageListTabPaper",
                        "TabPaperNumofTab",
                        "PerPageTabPosition",
                        "TabTextOrientation",
                        "TabTextPositionV",
                        "TabTextPositionH",
                        "TabTextFontStyle",
                        "HFE_SelectDevSetting",
                        "HFE_PagetoPrint",
                        "HFE_TextColor",
                        "HFE_HeaderPosition",
                        "HFE_FooterPosition",
                        "Ovl_Pages",
                        "Ovl_Placement",
                        "DevOvlSurfaceSelName",
                        "DevOvlSurfaceSelColor",
                        "DevOvlSurfaceSelPlacement",
                        "DevOvlBackSelColor",
                        "DevOvlBackSelPlacement",
                        "DevOvlPages",
                        "WM_Style",
                        "WM_Color",
                        "WM_Box",
                        "HF_Type",
                        "HF_PagetoPrint",
                        "HF_Color",
                        "HF_DatePagetoPrint",
                        "HF_PrintPage",
                        "NME_Type",
                        "NME_PagetoPrint",
                        "NME_Color",
                        "CP_FixedStamp",
                        "CP_RecordStamp",
                        "CP_Date",
                        "CP_Time",
                        "CP_Color",
                        "CP_Pattern",
                        "CP_PatternSize",
                        "CP_PatternOverWrite",
                        "CP_Angle",
                        "DateFormat",
                        "TimeFormat",
                        "DPE_DateTimePagetoPrint",
                        "DPE_DateTimeColor",
                        "DPE_DateTimePosition"}) {
    NameTables(pFile, s);
    AfterNamedSection(s, pCmn);
  }
  NameTables(pFile,
             pCmn && pCmn->DateTimePage_DlgType == 1 ? "DPE_PageNumPrintCover" : "DPE_PageNumSkipPages");
  for (const char* s : {"DPE_PageNumColor", "DPE_PageNumPosition", "DPE_PN_PageNumFormat",
                        "DPE_NumberingDensity", "DPE_NumberingTextSize"})
    NameTables(pFile, s);
  LoadCopyProtectTables(pFile, pCmn);
  LoadFinishingListNames(pFile, pCmn);
  // The colour lists: names of the colour-adjust lists, the edge types in the model's order, and
  // the lists rebuilt entry by entry from the model.
  for (const char* s :
       {"ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf", "ColAdj_Simu_CMYKGray",
        "ColAdj_EachObject", "ColAdj_ColorMatchType", "ColAdj_Screen", "ColAdj_Smoothing",
        "ColAdj_MatchBalance", "ColAdj_ScreenSmooth", "TwoColors", "Pattern"})
    NameTables(pFile, s);
  ReorderTable(pFile, "EdgeType_op");
  LoadColourOptionTables(pFile);
  NameTables(pFile, "ImageCompression");
  if (BuiltInOptionTable* t = FindBuiltInOptionTable("FontDownload"))
    if (!ReorderOptionTable(pFile, "FontDownload", t->pRows, t->dwRowSize, TRUE))
      LoadOptionTableNames(pFile, "FontDownload", t->pRows, t->dwRowSize);
  NameTables(pFile, "TrailMark");
  // The shared-overlay switch exists only on models with shared overlays.
  static const OptionKeyword kOverlaySwitch[] = {{"Ovl_Nosetting", 0},
                                                 {"Ovl_Host_Create", 1},
                                                 {"Ovl_Host_Print", 2},
                                                 {"Ovl_Device_Print", 3},
                                                 {"Ovl_Host_CreateShare", 4}};
  BuildKeywordTable(pFile, "Overlay_Switch", kOverlaySwitch, pCmn && pCmn->Overlay_Shared == 1 ? 5 : 4, 5);
  static const OptionKeyword kBlankRatio[] = {{"ChkBlankRatio_75", 75}, {"ChkBlankRatio_50", 50}};
  BuildKeywordTable(pFile, "ChkBlankRatio_op", kBlankRatio, 2, 2);
  for (StartRange& r : g_StartRanges) {
    LONG lMin = 0, lMax = 0;
    if (!ReadRangeSection(pFile, r.pszSection, &lMin, &lMax)) continue;
    r.lMin = lMin * r.lScale;
    r.lMax = lMax * r.lScale;
  }
}

BOOL BuildKeywordRows(ModelDataFile* pFile, LPCSTR pszSection, void* pRows, DWORD dwRowSize,
                      const OptionKeyword* pKnown, int nKnown, DWORD dwMaxRows) {
  if (!pRows || dwRowSize < sizeof(OptionEntry)) return FALSE;
  DWORD out = 0;
  return ForEachSectionEntry(
      pFile, pszSection, nullptr, [&](DWORD, DWORD, LPCSTR pszKeyword, LPCWSTR pszName) {
        if (out >= dwMaxRows) return false;
        for (int k = 0; k < nKnown; ++k) {
          if (!EqualNoCaseAscii(pszKeyword, pKnown[k].pszKeyword)) continue;
          BYTE* pRow = RowAt(pRows, dwRowSize, out++);
          const DWORD dwSize = sizeof(OptionEntry);
          const WORD wIcon = OPTION_ICON_DEFAULT;
          std::memcpy(pRow, &dwSize, 4);
          std::memcpy(pRow + kKeywordOffset, pszKeyword, strnlen(pszKeyword, OPTION_KEYWORD_SIZE - 1));
          std::memcpy(pRow + kValueOffset, &pKnown[k].lValue, 4);
          std::memcpy(pRow + kIconOffset, &wIcon, 2);
          SetOptionDisplayName(pRow, pszName, dwRowSize);
          break;
        }
        return true;
      });
}
