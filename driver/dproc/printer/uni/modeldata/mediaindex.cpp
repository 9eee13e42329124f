// The media-type index built from the capability record's lists and the MediaTypeList_* sections.
#include "modeldata/mediaindex.h"

#include <cstddef>
#include <cstring>

#include "modeldata/capread.h"

using namespace capread;

MediaTypeIndex* g_pMediaTypeIndex = nullptr;

namespace {

// Rows of a list before its first empty keyword; the keyword lies at byte 4 of every row kind.
DWORD CountRows(const void* list, DWORD rowSize) {
  if (!list) return 0;
  const BYTE* row = static_cast<const BYTE*>(list);
  DWORD n = 0;
  while (row[static_cast<SIZE_T>(n) * rowSize + 4] != '\0') ++n;
  return n;
}

const BYTE* RowAt(const void* list, DWORD rowSize, DWORD i) {
  return static_cast<const BYTE*>(list) + static_cast<SIZE_T>(i) * rowSize;
}

OptionEntry* AllocTable(DWORD rows) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(rows) * sizeof(OptionEntry));
  if (!block) return nullptr;
  auto* table = static_cast<OptionEntry*>(GlobalLock(block));
  if (!table) GlobalFree(block);
  return table;
}

void FreeTable(OptionEntry* table) {
  if (!table) return;
  HGLOBAL block = GlobalHandle(table);
  GlobalUnlock(block);
  GlobalFree(block);
}

// Rows copied from a capability list (display name of nameUnits units at byte 48), then the
// Unknown row when the model names it.
void FillTable(ModelDataFile* file, OptionEntry* table, const void* list, DWORD rowSize, DWORD nameUnits,
               const char* section, const char* unknownKey, LONG unknownId) {
  DWORD out = 0;
  for (DWORD i = 0, n = CountRows(list, rowSize); i < n; ++i) {
    const BYTE* row = RowAt(list, rowSize, i);
    CHAR keyword[OPTION_KEYWORD_SIZE];
    CopyChars(keyword, sizeof keyword, reinterpret_cast<const CHAR*>(row + 4), OPTION_KEYWORD_SIZE);
    LONG value;
    std::memcpy(&value, row + 36, sizeof value);
    WCHAR name[OPTION_NAME_SIZE] = {};
    std::memcpy(name, row + offsetof(OptionEntry, szName), nameUnits * sizeof(WCHAR));
    name[nameUnits - 1] = 0;
    CopyOptionEntry(&table[out++], keyword, value, name);
  }
  InitOptionEntry(&table[out]);
  WCHAR text[OPTION_NAME_SIZE];
  if (GetSectionItemText(file, section, unknownKey, text, OPTION_NAME_SIZE))
    CopyOptionEntry(&table[out], unknownKey, unknownId, text);
}

bool IsSymbolicOutPaper(const CHAR* keyword) {
  return std::strcmp(keyword, "UsePaperSize") == 0 || std::strcmp(keyword, "PaperSizeTwice") == 0 ||
         std::strcmp(keyword, "OutPaperAuto") == 0;
}

}  // namespace

void InitOptionEntry(OptionEntry* pRow) {
  if (!pRow) return;
  std::memset(pRow, 0, sizeof *pRow);
  pRow->dwSize = sizeof(OptionEntry);
  pRow->wIconId = OPTION_ICON_DEFAULT;
}

void CopyOptionEntry(OptionEntry* pRow, LPCSTR pszKeyword, LONG nValue, LPCWSTR pszName) {
  if (!pRow) return;
  InitOptionEntry(pRow);
  if (pszKeyword) CopyChars(pRow->szKeyword, OPTION_KEYWORD_SIZE, pszKeyword, OPTION_KEYWORD_SIZE);
  pRow->nValue = nValue;
  if (pszName) CopyWChars(pRow->szName, OPTION_NAME_SIZE, pszName);
}

BOOL GetSectionItemText(ModelDataFile* pFile, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut,
                        DWORD dwCapacity) {
  if (!pszOut || dwCapacity == 0) return FALSE;
  std::memset(pszOut, 0, dwCapacity * sizeof(WCHAR));
  if (!pszKey) return FALSE;
  DWORD section = FindModelSection(pFile, pszSection);
  ModelSection header;
  if (!ReadSectionHeader(pFile, section, &header)) return FALSE;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(pFile, section + MODEL_SECTION_INFO_OFFSET, &info)) return FALSE;
  DWORD itemOffset = header.dwFirstItem;
  for (DWORD i = 0; i < info.dwCount; ++i) {
    ModelItem item = {};
    if (!ReadModelItem(pFile, itemOffset, &item)) return FALSE;
    itemOffset = item.dwNext;
    CHAR key[128];
    ReadKeyword(pFile, item.dwKey, key, sizeof key);  // keys of at most 127 characters
    if (!EqualNoCase(key, pszKey)) continue;
    ReadText(pFile, item.dwWText, pszOut, dwCapacity);
    return pszOut[0] != 0;
  }
  return FALSE;
}

MediaTypeIndex* LoadMediaTypeIndex(ModelDataFile* pFile, const CMNDCDATA* pData) {
  if (!pFile || !pData) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(MediaTypeIndex));
  if (!block) return nullptr;
  auto* index = static_cast<MediaTypeIndex*>(GlobalLock(block));
  if (!index) {
    GlobalFree(block);
    return nullptr;
  }
  const void* outPaper = pData->pOutPaperSize;
  const void* types = pData->pMediaType;
  const void* weights = pData->pMediaWeight;
  const void* colours = pData->pMediaColor;
  const void* holes = pData->pMediaPrePunched;
  index->pSizeTable = AllocTable(CountRows(outPaper, sizeof(OutPaperSizeEntry)) + 2);
  index->pOrientTable = index->pSizeTable ? AllocTable(4) : nullptr;
  index->pTypeTable =
      index->pOrientTable ? AllocTable(CountRows(types, sizeof(OptionTextEntry)) + 2) : nullptr;
  index->pWeightTable =
      index->pTypeTable ? AllocTable(CountRows(weights, sizeof(MediaWeightEntry)) + 2) : nullptr;
  index->pColorTable =
      index->pWeightTable ? AllocTable(CountRows(colours, sizeof(OptionTextEntry)) + 2) : nullptr;
  index->pHoleTable =
      index->pColorTable ? AllocTable(CountRows(holes, sizeof(OptionTextEntry)) + 2) : nullptr;
  if (!index->pHoleTable) {
    FreeMediaTypeIndex(index);
    return nullptr;
  }

  // Sizes: the output papers apart from the three that stand for the input paper (exact case).
  DWORD out = 0;
  for (DWORD i = 0, n = CountRows(outPaper, sizeof(OutPaperSizeEntry)); i < n; ++i) {
    const auto* row =
        reinterpret_cast<const OutPaperSizeEntry*>(RowAt(outPaper, sizeof(OutPaperSizeEntry), i));
    CHAR keyword[OPTION_KEYWORD_SIZE];
    CopyChars(keyword, sizeof keyword, row->szKeyword, OPTION_KEYWORD_SIZE);
    if (IsSymbolicOutPaper(keyword)) continue;
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    name[OPTION_NAME_SIZE - 1] = 0;
    LONG id;
    std::memcpy(&id, &row->nPaperId, sizeof id);
    CopyOptionEntry(&index->pSizeTable[out++], keyword, id, name);
  }
  InitOptionEntry(&index->pSizeTable[out]);
  WCHAR text[OPTION_NAME_SIZE];
  if (GetSectionItemText(pFile, "MediaTypeList_Size", "MediaTypeList_Size_Unknown", text, OPTION_NAME_SIZE))
    CopyOptionEntry(&index->pSizeTable[out], "MediaTypeList_Size_Unknown", -1, text);

  // Orientation: fixed rows, each only when the model names it.
  static const struct {
    const char* key;
    LONG id;
  } kOrient[] = {
      {"MediaTypeList_Portrait", 1}, {"MediaTypeList_Landscape", 2}, {"MediaTypeList_Orient_Unknown", -1}};
  out = 0;
  for (const auto& o : kOrient) {
    if (GetSectionItemText(pFile, "MediaTypeList_Orient", o.key, text, OPTION_NAME_SIZE))
      CopyOptionEntry(&index->pOrientTable[out++], o.key, o.id, text);
  }

  FillTable(pFile, index->pTypeTable, types, sizeof(OptionTextEntry), OPTION_SHORT_NAME_SIZE,
            "MediaTypeList_Type", "MediaTypeList_Type_Unknown", -1);
  FillTable(pFile, index->pWeightTable, weights, sizeof(MediaWeightEntry), OPTION_NAME_SIZE,
            "MediaTypeList_Weight", "MediaTypeList_Weight_Unknown", -1);
  FillTable(pFile, index->pColorTable, colours, sizeof(OptionTextEntry), OPTION_SHORT_NAME_SIZE,
            "MediaTypeList_Color", "MediaTypeList_Color_Unknown", -1);
  FillTable(pFile, index->pHoleTable, holes, sizeof(OptionTextEntry), OPTION_SHORT_NAME_SIZE,
            "MediaTypeList_Hole", "MediaTypeList_Hole_Unknown", 255);
  return index;
}

void FreeMediaTypeIndex(MediaTypeIndex* pIndex) {
  if (!pIndex) return;
  FreeTable(pIndex->pSizeTable);
  FreeTable(pIndex->pOrientTable);
  FreeTable(pIndex->pTypeTable);
  FreeTable(pIndex->pWeightTable);
  FreeTable(pIndex->pColorTable);
  FreeTable(pIndex->pHoleTable);
  HGLOBAL block = GlobalHandle(pIndex);
  GlobalUnlock(block);
  GlobalFree(block);
}
