// Option lists of the capability record: one heap array of rows per section, in the order of the
// section's entry array, closed by a zero row. Also the tray keyword table that the tray lists
// complete and consult.
#include <cstddef>
#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/capread.h"

using namespace capread;

namespace {

enum RecordKind : BYTE { REC_ITEM16, REC_OPTION148, REC_MEDIA156 };

enum ListSpecial : BYTE {
  LIST_PLAIN,
  LIST_NME_DENSITY,        // id by keyword
  LIST_IN_TRAY,            // enable word
  LIST_DIGIT_ID,           // id from the keyword's last digit
  LIST_BINDING_EDGE,       // id from the built-in binding-edge table
  LIST_SELECT_COLOR,       // sets SelectColor2Color
  LIST_PAPER_ARRANGEMENT,  // stops at the first record without a keyword
  LIST_JOB_RETENTION,      // the field is cleared first; the end row is written out
};

// One list: section, field of the record, row layout and rules.
struct ListSpec {
  const char* section;
  DWORD field;  // offset of the list pointer in CMNDCDATA
  DWORD rowSize;
  RecordKind record;
  BYTE nameUnits;   // 32 or 48
  WORD textAt;      // offset of the job-header text in the row, 0 for none
  bool icon;        // rows carry the default icon id
  bool sizeEndRow;  // the end row carries the row size
  ListSpecial special;
};

#define LIST(name) offsetof(CMNDCDATA, name)

const ListSpec kLists[] = {
    {"NME_Density", LIST(pNmeDensity), 144, REC_ITEM16, 48, 0, true, false, LIST_NME_DENSITY},
    {"MediaType", LIST(pMediaType), 240, REC_MEDIA156, 32, 112, true, true, LIST_PLAIN},
    {"InTray", LIST(pInTray), 256, REC_MEDIA156, 32, 112, true, true, LIST_IN_TRAY},
    {"OutputTray", LIST(pOutputTray), 272, REC_OPTION148, 48, 144, true, false, LIST_PLAIN},
    {"MediaWeight", LIST(pMediaWeight), 1648, REC_OPTION148, 48, 1520, true, false, LIST_PLAIN},
    {"MediaColor", LIST(pMediaColor), 240, REC_OPTION148, 32, 112, true, false, LIST_PLAIN},
    {"Combination", LIST(pCombination), 240, REC_OPTION148, 32, 112, false, false, LIST_PLAIN},
    {"Folding", LIST(pFolding), 272, REC_OPTION148, 48, 144, false, false, LIST_PLAIN},
    {"HolePunch", LIST(pHolePunch), 288, REC_OPTION148, 32, 112, true, false, LIST_PLAIN},
    {"OutputOrder", LIST(pOutputOrder), 240, REC_OPTION148, 32, 112, true, false, LIST_PLAIN},
    {"PerPageListPrintType", LIST(pPerPageListPrintType), 240, REC_OPTION148, 32, 112, true, false,
     LIST_PLAIN},
    {"MediaPrePunched", LIST(pMediaPrePunched), 240, REC_OPTION148, 32, 112, true, false, LIST_PLAIN},
    {"Staple", LIST(pStaple), 288, REC_OPTION148, 32, 112, true, false, LIST_PLAIN},
    {"PerPageListStaple", LIST(pPerPageListStaple), 240, REC_OPTION148, 32, 112, true, false, LIST_PLAIN},
    {"OutputMethod", LIST(pOutputMethod), 272, REC_OPTION148, 48, 144, true, false, LIST_PLAIN},
    {"JobRetention", LIST(pJobRetention), 144, REC_OPTION148, 48, 0, true, true, LIST_JOB_RETENTION},
    {"OvlForm_Location", LIST(pOvlFormLocation), 272, REC_OPTION148, 48, 144, true, false, LIST_PLAIN},
    {"Prof_Location", LIST(pProfLocation), 272, REC_OPTION148, 48, 144, true, false, LIST_PLAIN},
    {"OHP_Interleave", LIST(pOHPInterleave), 272, REC_OPTION148, 48, 144, true, false, LIST_PLAIN},
    {"PaperArrangement", LIST(pPaperArrangement), 272, REC_OPTION148, 48, 144, true, false,
     LIST_PAPER_ARRANGEMENT},
    {"Smoothing_op", LIST(pSmoothingOp), 144, REC_ITEM16, 48, 0, true, false, LIST_DIGIT_ID},
    {"Thinning_op", LIST(pThinningOp), 144, REC_ITEM16, 48, 0, true, false, LIST_DIGIT_ID},
    {"BindingEdge_MFP", LIST(pBindingEdgeMFP), 144, REC_ITEM16, 48, 0, true, false, LIST_BINDING_EDGE},
    {"DoubleSides", LIST(pDoubleSides), 144, REC_OPTION148, 48, 0, true, false, LIST_PLAIN},
    {"SelectColor", LIST(pSelectColor), 144, REC_OPTION148, 48, 0, true, false, LIST_SELECT_COLOR},
};

// The seven tray-kind lists: section, kind bit, field, slot of TrayKeywordTable.
struct TrayKindSpec {
  const char* section;
  DWORD bit;
  DWORD field;
};
const TrayKindSpec kTrayKinds[TRAY_KIND_COUNT] = {
    {"FCoverTray", 1, LIST(pFCoverTray)},
    {"BCoverTray", 2, LIST(pBCoverTray)},
    {"SeparatePageTray", 4, LIST(pSeparatePageTray)},
    {"OHPIntTray", 8, LIST(pOHPIntTray)},
    {"PIFrontCover", 16, LIST(pPIFrontCover)},
    {"PIBackCover", 32, LIST(pPIBackCover)},
    {"PerPageListPaperSrc", 64, LIST(pPerPageListPaperSrc)},
};

// The built-in binding-edge options that BindingEdge_MFP rows take their ids from.
struct KeywordId {
  const char* keyword;
  LONG id;
};
const KeywordId kBindingEdgeIds[] = {
    {"AutoBinding", 14}, {"LeftBinding", 15}, {"RightBinding", 16}, {"TopBinding", 17}};

// List pointers lie at odd offsets of the packed record: copied in and out, never referenced.
void* GetList(const CMNDCDATA* data, DWORD field) {
  void* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(data) + field, sizeof p);
  return p;
}
void SetList(CMNDCDATA* data, DWORD field, void* list) {
  std::memcpy(reinterpret_cast<BYTE*>(data) + field, &list, sizeof list);
}

void SetRowSize(BYTE* row, DWORD size) {
  std::memcpy(row, &size, sizeof size);
}
void SetRowId(BYTE* row, LONG id) {
  std::memcpy(row + 36, &id, sizeof id);
}
void SetRowIcon(BYTE* row, WORD icon) {
  std::memcpy(row + 44, &icon, sizeof icon);
}
CHAR* RowKeyword(BYTE* row) {
  return reinterpret_cast<CHAR*>(row + 4);
}

// Keyword and display name of an entry into the row head.
void ReadRowStrings(ModelDataFile* file, BYTE* row, const ModelOptionRecord& head, DWORD nameUnits) {
  ReadKeyword(file, head.dwKeyword, RowKeyword(row), OPTION_KEYWORD_SIZE);
  WCHAR name[OPTION_NAME_SIZE];
  ReadText(file, head.dwDisplay, name, nameUnits);
  std::memcpy(row + offsetof(OptionEntry, szName), name, nameUnits * sizeof(WCHAR));
}

LONG LastDigitId(const CHAR* keyword) {
  LONG id = 0;
  for (const CHAR* p = keyword; *p; ++p) {
    if (*p >= '0' && *p <= '9') id = *p - '0';
  }
  return id;
}

LONG NmeDensityId(const CHAR* keyword) {
  if (EqualNoCase(keyword, "NME_Density_Normal")) return 2;
  if (EqualNoCase(keyword, "NME_Density_Dark")) return 3;
  if (EqualNoCase(keyword, "NME_Density_Light")) return 1;
  return 2;
}

LONG BindingEdgeId(const CHAR* keyword) {
  for (const KeywordId& row : kBindingEdgeIds) {
    if (EqualNoCase(keyword, row.keyword)) return row.id;
  }
  return 0;
}

// The smallest record a list's entries point to, for bounding the entry count.
DWORD RecordSize(RecordKind kind) {
  switch (kind) {
    case REC_OPTION148:
      return sizeof(OptionRecord);
    case REC_MEDIA156:
      return sizeof(MediaRecord);
    default:
      return sizeof(ModelOptionRecord);
  }
}

void LoadList(ModelDataFile* file, CMNDCDATA* data, const ListSpec& spec) {
  if (!data) return;
  // A reader run again replaces its list.
  FreeBlock(GetList(data, spec.field));
  SetList(data, spec.field, nullptr);
  SectionEntries entries;
  if (!FindSectionEntries(file, spec.section, RecordSize(spec.record), &entries)) return;
  DWORD count = entries.info.dwCount;
  BYTE* rows = static_cast<BYTE*>(AllocRows(count + 1, spec.rowSize));
  if (!rows) return;
  SetList(data, spec.field, rows);

  DWORD i = 0;
  for (; i < count; ++i) {
    BYTE* row = rows + static_cast<SIZE_T>(i) * spec.rowSize;
    DWORD offset = 0;
    if (!EntryOffset(file, entries, i, &offset)) break;
    union {
      ModelOptionRecord head;
      OptionRecord option;
      MediaRecord media;
    } rec;
    std::memset(&rec, 0, sizeof rec);
    BOOL ok = spec.record == REC_OPTION148  ? ReadOptionRecord(file, offset, &rec.option)
              : spec.record == REC_MEDIA156 ? ReadMediaRecord(file, offset, &rec.media)
                                            : ReadOptionRecord16(file, offset, &rec.head);
    if (spec.special == LIST_PAPER_ARRANGEMENT && rec.head.dwKeyword == 0) break;
    SetRowSize(row, spec.rowSize);
    if (!ok) continue;  // an entry outside the file leaves an empty row

    const CHAR* jobText = spec.record == REC_MEDIA156 ? rec.media.szJobText : rec.option.szJobText;
    if (spec.textAt != 0 && spec.record != REC_ITEM16)
      CopyChars(reinterpret_cast<CHAR*>(row + spec.textAt), OPTION_JOB_TEXT_SIZE, jobText,
                OPTION_JOB_TEXT_SIZE);
    // A disabled tray keeps only its size and text: walkers see the trays before it.
    if (spec.special == LIST_IN_TRAY && rec.media.lEnable == 0) continue;

    ReadRowStrings(file, row, rec.head, spec.nameUnits);
    LONG id = rec.head.lValue;
    switch (spec.special) {
      case LIST_NME_DENSITY:
        id = NmeDensityId(RowKeyword(row));
        break;
      case LIST_DIGIT_ID:
        id = LastDigitId(RowKeyword(row));
        break;
      case LIST_BINDING_EDGE:
        id = BindingEdgeId(RowKeyword(row));
        break;
      default:
        break;
    }
    SetRowId(row, id);
    SetRowIcon(row, spec.icon ? OPTION_ICON_DEFAULT : 0);
  }
  BYTE* end = rows + static_cast<SIZE_T>(i) * spec.rowSize;
  if (spec.sizeEndRow) SetRowSize(end, spec.rowSize);
  if (spec.special == LIST_JOB_RETENTION) SetRowIcon(end, OPTION_ICON_DEFAULT);

  if (spec.special == LIST_SELECT_COLOR) {
    data->SelectColor2Color = 0;
    for (BYTE* row = rows; RowKeyword(row)[0] != '\0'; row += spec.rowSize) {
      if (EqualNoCase(RowKeyword(row), "2Color")) data->SelectColor2Color = 1;
    }
  }
}

const ListSpec* FindList(LPCSTR section) {
  for (const ListSpec& spec : kLists) {
    if (EqualNoCase(spec.section, section)) return &spec;
  }
  return nullptr;
}

void LoadNamedList(ModelDataFile* file, CMNDCDATA* data, LPCSTR section) {
  if (const ListSpec* spec = FindList(section)) LoadList(file, data, *spec);
}

}  // namespace

// --- Lists with their own readers ---------------------------------------------------------------

void LoadNmeDensityList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "NME_Density");
}
void LoadMediaTypeList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "MediaType");
}
void LoadInTrayList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "InTray");
}
void LoadJobRetentionList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "JobRetention");
}
void LoadPaperArrangementList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "PaperArrangement");
}
void LoadBindingEdgeMFPList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "BindingEdge_MFP");
}
void LoadSelectColorList(ModelDataFile* pFile, CMNDCDATA* pData) {
  LoadNamedList(pFile, pData, "SelectColor");
}

void LoadOptionListBySection(ModelDataFile* pFile, CMNDCDATA* pData, LPCSTR pszSection) {
  if (pszSection) LoadNamedList(pFile, pData, pszSection);
}

void LoadResolutionList(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "Resolution", sizeof(ResolutionRecord), &entries)) return;
  DWORD count = entries.info.dwCount;
  auto* rows = static_cast<ResolutionEntry*>(AllocRows(count + 1, sizeof(ResolutionEntry)));
  if (!rows) return;
  pData->pResolution = rows;
  DWORD i = 0;
  for (; i < count; ++i) {
    ResolutionEntry& row = rows[i];
    row.head.dwSize = sizeof(ResolutionEntry);
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    ResolutionRecord rec = {};
    if (!ReadResolutionRecord(pFile, offset, &rec)) continue;
    ReadKeyword(pFile, rec.head.dwKeyword, row.head.szKeyword, OPTION_KEYWORD_SIZE);
    ReadText(pFile, rec.head.dwDisplay, row.head.szName, OPTION_SHORT_NAME_SIZE);
    row.head.nValue = static_cast<LONG>(i);
    row.head.wIconId = OPTION_ICON_DEFAULT;
    row.wResoH = static_cast<WORD>(rec.lResoH);
    row.wResoV = static_cast<WORD>(rec.lResoV);
    row.wResoHV = static_cast<WORD>(rec.lResoHV);
    row.wBitsPixel = static_cast<WORD>(rec.lBitsPixel == 1 || rec.lBitsPixel == 24 ? rec.lBitsPixel : 24);
    row.wDepth = static_cast<WORD>(rec.lDepth == 8 ? 8 : 4);
  }
  rows[i].head.dwSize = sizeof(ResolutionEntry);
}

void LoadTabPaperPaperSizeList(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "TabPaperPaperSize", sizeof(ModelRecord28), &entries)) return;
  DWORD count = entries.info.dwCount;
  auto* rows = static_cast<TabPaperEntry*>(AllocRows(count + 1, sizeof(TabPaperEntry)));
  if (!rows) return;
  pData->pTabPaperPaperSize = rows;
  DWORD i = 0;
  for (; i < count; ++i) {
    TabPaperEntry& row = rows[i];
    row.head.dwSize = sizeof(TabPaperEntry);
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    ModelRecord28 rec = {};
    if (!ReadOptionRecord28(pFile, offset, &rec)) continue;
    ReadKeyword(pFile, rec.head.dwKeyword, row.head.szKeyword, OPTION_KEYWORD_SIZE);
    ReadText(pFile, rec.head.dwDisplay, row.head.szName, OPTION_NAME_SIZE);
    row.head.nValue = rec.head.lValue;
    row.head.wIconId = OPTION_ICON_DEFAULT;
    std::memcpy(row.alValues, rec.alValues, sizeof row.alValues);
  }
  rows[i].head.dwSize = sizeof(TabPaperEntry);
}

void LoadCollateList(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "Collate", sizeof(MediaRecord), &entries)) return;
  DWORD count = entries.info.dwCount;
  auto* rows = static_cast<CollateEntry*>(AllocRows(count + 1, sizeof(CollateEntry)));
  if (!rows) return;
  pData->pCollate = rows;
  DWORD i = 0;
  for (; i < count; ++i) {
    CollateEntry& row = rows[i];
    row.dwSize = sizeof(CollateEntry);
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    MediaRecord rec = {};
    if (!ReadMediaRecord(pFile, offset, &rec)) continue;
    ReadKeyword(pFile, rec.head.dwKeyword, row.szKeyword, OPTION_KEYWORD_SIZE);
    row.nValue = rec.head.lValue;
    row.wIconId = OPTION_ICON_DEFAULT;
    row.lValue = rec.lEnable;                                            // record byte 24
    CopyChars(row.szText1, sizeof row.szText1, rec.szJobText, 64);       // record byte 28
    CopyChars(row.szText2, sizeof row.szText2, rec.szJobText + 64, 64);  // record byte 92
  }
  rows[i].dwSize = sizeof(CollateEntry);
}

void LoadMediaTypeListTray(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData || !pData->pInTray) return;
  DWORD section = FindModelSection(pFile, "MediaTypeList_Tray");
  ModelSection header;
  if (!ReadSectionHeader(pFile, section, &header)) return;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(pFile, section + MODEL_SECTION_INFO_OFFSET, &info)) return;

  const auto* trays = static_cast<const InTrayEntry*>(pData->pInTray);
  DWORD n = 0;
  while (trays[n].head.szKeyword[0] != '\0') ++n;
  auto* rows = static_cast<MediaTypeListTrayEntry*>(AllocRows(n + 1, sizeof(MediaTypeListTrayEntry)));
  if (!rows) return;
  pData->pMediaTypeListTray = rows;
  for (DWORD i = 0; i <= n; ++i) {
    rows[i].head.dwSize = sizeof(MediaTypeListTrayEntry);
    if (i == n) break;
    std::memcpy(rows[i].head.szKeyword, trays[i].head.szKeyword, OPTION_KEYWORD_SIZE);
    rows[i].head.nValue = trays[i].head.nValue;
    rows[i].head.lSecond = trays[i].head.lSecond;
    rows[i].head.wIconId = trays[i].head.wIconId;
  }

  // Each item whose key ends in a tray's keyword (and is longer) renames the first such tray.
  DWORD itemOffset = header.dwFirstItem;
  for (DWORD k = 0; k < info.dwCount; ++k) {
    ModelItem item = {};
    if (!ReadModelItem(pFile, itemOffset, &item)) break;
    itemOffset = item.dwNext;
    CHAR key[MODEL_STRING_SIZE] = {};
    if (item.dwKey == 0 || !ReadModelString(pFile, item.dwKey, key) || key[0] == '\0') continue;
    size_t keyLength = std::strlen(key);
    for (DWORD j = 0; j < n; ++j) {
      CHAR* keyword = rows[j].head.szKeyword;
      size_t length = strnlen(keyword, OPTION_KEYWORD_SIZE);
      if (length == 0 || length >= keyLength || !EqualNoCase(keyword, key + keyLength - length)) continue;
      CopyChars(keyword, OPTION_KEYWORD_SIZE, key, MODEL_STRING_SIZE);
      ReadText(pFile, item.dwWText, rows[j].head.szName, OPTION_SHORT_NAME_SIZE);
      break;
    }
  }
}

// --- Tray keyword table ----------------------------------------------------------------------

// Tray ids are those before start-up; LoadAllInTray completes the ids and texts.
#define TRAY_KEYWORD_ROWS                                                                           \
  {                                                                                                 \
    {"InTrayAuto", 7, "", {}},                                                                      \
        {"SAMEASBODY",                                                                              \
         32767,                                                                                     \
         "",                                                                                        \
         {"FCover_Auto", "BCover_Auto", "SPage_Auto", "", "", "", "PPSTraySameAsBody"}},            \
        {"InTray1",                                                                                 \
         257,                                                                                       \
         "",                                                                                        \
         {"FCover_Tray1", "BCover_Tray1", "SPage_Tray1", "OHPInt_Tray1", "", "", "PPSTray1"}},      \
        {"InTray2",                                                                                 \
         258,                                                                                       \
         "",                                                                                        \
         {"FCover_Tray2", "BCover_Tray2", "SPage_Tray2", "OHPInt_Tray2", "", "", "PPSTray2"}},      \
        {"InTray3",                                                                                 \
         259,                                                                                       \
         "",                                                                                        \
         {"FCover_Tray3", "BCover_Tray3", "SPage_Tray3", "OHPInt_Tray3", "", "", "PPSTray3"}},      \
        {"InTray4",                                                                                 \
         260,                                                                                       \
         "",                                                                                        \
         {"FCover_Tray4", "BCover_Tray4", "SPage_Tray4", "OHPInt_Tray4", "", "", "PPSTray4"}},      \
        {"InTray5",                                                                                 \
         261,                                                                                       \
         "",                                                                                        \
         {"FCover_Tray5", "BCover_Tray5", "SPage_Tray5", "OHPInt_Tray5", "", "", "PPSTray5"}},      \
        {"InTrayManual",                                                                            \
         4,                                                                                         \
         "",                                                                                        \
         {"FCover_Manual", "BCover_Manual", "SPage_Manual", "OHPInt_Manual", "", "", "PPSMANUAL"}}, \
        {"PITray1", 1001, "", {"", "", "", "", "PIFTray1", "PIBTray1", "PPSPITray1"}},              \
        {"PITray2", 1002, "", {"", "", "", "", "PIFTray2", "PIBTray2", "PPSPITray2"}},              \
        {"InTrayLCT", 1000, "", {"FCover_LCT", "BCover_LCT", "", "OHPInt_LCT", "", "", "PPSLCT"}},  \
        {"", 0, "", {}},                                                                            \
  }

namespace {
const TrayKeywordRow kBuiltInTrayRows[12] = TRAY_KEYWORD_ROWS;
}  // namespace

TrayKeywordRow TrayKeywordTable[12] = TRAY_KEYWORD_ROWS;

void ResetTrayKeywordTable() {
  std::memcpy(TrayKeywordTable, kBuiltInTrayRows, sizeof TrayKeywordTable);
}

void SetTrayKeywordText(LPCSTR pszKeyword, SHORT nTrayId, LPCSTR pszText) {
  if (!pszKeyword) return;
  for (TrayKeywordRow* row = TrayKeywordTable; row->szKeyword[0] != '\0'; ++row) {
    if (!EqualNoCase(row->szKeyword, pszKeyword)) continue;
    row->nTrayId = nTrayId;
    CopyChars(row->szJobText, sizeof row->szJobText, pszText ? pszText : "", sizeof row->szJobText);
    return;
  }
}

void LoadAllInTray(ModelDataFile* pFile) {
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "ALL_InTray", sizeof(MediaRecord), &entries)) return;
  for (DWORD i = 0; i < entries.info.dwCount; ++i) {
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    MediaRecord rec = {};
    if (!ReadMediaRecord(pFile, offset, &rec)) continue;
    CHAR keyword[OPTION_KEYWORD_SIZE];
    ReadKeyword(pFile, rec.head.dwKeyword, keyword, sizeof keyword);
    CHAR text[OPTION_JOB_TEXT_SIZE];
    CopyChars(text, sizeof text, rec.szJobText, sizeof rec.szJobText);
    if (keyword[0] != '\0') SetTrayKeywordText(keyword, static_cast<SHORT>(rec.head.lValue), text);
  }
}

BOOL FindTrayIdForKind(LPCSTR pszKindSection, LPCSTR pszKeyword, LONG* pnTrayId) {
  if (!pszKindSection || !pszKeyword) return FALSE;
  for (int k = 0; k < TRAY_KIND_COUNT; ++k) {
    if (!EqualNoCase(kTrayKinds[k].section, pszKindSection)) continue;
    for (const TrayKeywordRow* row = TrayKeywordTable; row->szKeyword[0] != '\0'; ++row) {
      if (row->aszKindKeyword[k][0] != '\0' && EqualNoCase(row->aszKindKeyword[k], pszKeyword)) {
        if (pnTrayId) *pnTrayId = row->nTrayId;
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}

void LoadTrayKindList(ModelDataFile* pFile, CMNDCDATA* pData, LPCSTR pszSection, DWORD dwKindBit) {
  if (!pData || !pszSection) return;
  const TrayKindSpec* kind = nullptr;
  for (const TrayKindSpec& k : kTrayKinds) {
    if (k.bit == dwKindBit) kind = &k;
  }
  SectionEntries entries;
  if (!FindSectionEntries(pFile, pszSection, sizeof(ModelOptionRecord), &entries)) return;
  DWORD count = entries.info.dwCount;
  auto* rows = static_cast<OptionEntry*>(AllocRows(count + 1, sizeof(OptionEntry)));
  if (!rows) return;
  for (DWORD i = 0; i < count; ++i) {
    OptionEntry& row = rows[i];
    row.dwSize = sizeof(OptionEntry);
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    ModelOptionRecord rec = {};
    if (!ReadOptionRecord16(pFile, offset, &rec)) continue;
    ReadKeyword(pFile, rec.dwKeyword, row.szKeyword, OPTION_KEYWORD_SIZE);
    ReadText(pFile, rec.dwDisplay, row.szName, OPTION_NAME_SIZE);
    row.wIconId = OPTION_ICON_DEFAULT;
    LONG id = 0;
    if (FindTrayIdForKind(pszSection, row.szKeyword, &id)) row.nValue = id;
  }
  if (!kind) {  // a kind bit that names no list keeps nothing
    FreeBlock(rows);
    return;
  }
  FreeBlock(GetList(pData, kind->field));  // a second call for the same kind replaces the list
  SetList(pData, kind->field, rows);
}
