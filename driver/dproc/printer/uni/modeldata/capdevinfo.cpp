// Device information of the capability record: DevInfo, MachineInfo, PaperSizeFigure, Country.
#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/capread.h"

using namespace capread;

namespace {

#pragma pack(push, 1)
struct KeyValueBlock {  // where the first entry of a key/value section points
  DWORD dwCount;
  DWORD dwUnused;
  DWORD dwFirst;  // the 64-byte entries, one after another
};
struct KeyValueEntry {
  CHAR szKey[32];
  CHAR szValue[32];
};
struct MachineRecord {  // MachineInfo entry
  CHAR szMachine[32];
  DWORD dwItemCount;
  DWORD dwItems;  // 160-byte {key[32], value[128]} records, one after another
};
#pragma pack(pop)
static_assert(sizeof(KeyValueBlock) == 12);
static_assert(sizeof(KeyValueEntry) == 64);
static_assert(sizeof(MachineRecord) == 40);

// Calls fn(key, value) for each entry of a key/value section, with both texts terminated.
template <typename Fn>
void ForEachKeyValue(ModelDataFile* file, LPCSTR section, Fn fn) {
  SectionEntries entries;
  if (!FindSectionEntries(file, section, 0, &entries) || entries.info.dwCount == 0) return;
  DWORD offset = 0;
  if (!EntryOffset(file, entries, 0, &offset)) return;
  KeyValueBlock block = {};
  if (ReadModelFile(file, &block, sizeof block, offset) != sizeof block) return;
  DWORD count = BoundCount(file, block.dwFirst, block.dwCount, sizeof(KeyValueEntry));
  for (DWORD i = 0; i < count; ++i) {
    KeyValueEntry entry = {};
    if (ReadModelFile(file, &entry, sizeof entry, block.dwFirst + i * sizeof entry) != sizeof entry) break;
    CHAR key[33], value[33];
    CopyChars(key, sizeof key, entry.szKey, sizeof entry.szKey);
    CopyChars(value, sizeof value, entry.szValue, sizeof entry.szValue);
    fn(key, value);
  }
}

}  // namespace

void LoadDevInfo(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  pData->byDevInfo_dmColor = 1;
  ForEachKeyValue(pFile, "DevInfo", [pData](const CHAR* key, const CHAR* value) {
    if (EqualNoCase(key, "PrintRatePPM")) {
      pData->nDevInfo_PrintRatePPM = StrToIntSigned(value);
    } else if (EqualNoCase(key, "PrintRate")) {
      pData->nDevInfo_PrintRate = StrToIntSigned(value);
    } else if (EqualNoCase(key, "PrintRateUnit")) {
      pData->byDevInfo_PrintRateUnit = EqualNoCase(value, "CPS")   ? 2
                                       : EqualNoCase(value, "LPM") ? 3
                                       : EqualNoCase(value, "IPM") ? 4
                                                                   : 1;
    } else if (EqualNoCase(key, "PrintableWidth")) {
      pData->nDevInfo_PrintableWidth = StrToIntSigned(value);
    } else if (EqualNoCase(key, "Staple")) {
      pData->bDevInfo_Staple = EqualNoCase(value, "TRUE") ? 1 : 0;
    } else if (EqualNoCase(key, "ColorDevice")) {
      pData->bDevInfo_ColorDevice = EqualNoCase(value, "TRUE") ? 1 : 0;
    } else if (EqualNoCase(key, "PDLType")) {
      SHORT first = 0, second = 0;
      ParseTwoNumbers(value, &first, &second);
      pData->sDevInfo_PDLType1 = first;
      pData->sDevInfo_PDLType2 = second;
    } else if (EqualNoCase(key, "MachineEncryption")) {
      pData->byDevInfo_MachineEncryption = EqualNoCase(value, "AES") ? 1 : 2;
    } else if (EqualNoCase(key, "dmColor")) {
      pData->byDevInfo_dmColor = EqualNoCase(value, "UI_SelectColor")       ? 3
                                 : EqualNoCase(value, "DMCOLOR_MONOCHROME") ? 2
                                                                            : 1;
    }
  });
}

void LoadPaperSizeFigure(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  pData->nPaperSizeFigure = 0;
  ForEachKeyValue(pFile, "PaperSizeFigure", [pData](const CHAR* key, const CHAR* value) {
    if (EqualNoCase(key, "FigureType") && EqualNoCase(value, "MFP")) pData->nPaperSizeFigure = 1;
  });
}

void LoadMachineInfo(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "MachineInfo", sizeof(MachineRecord), &entries)) return;
  DWORD count = entries.info.dwCount;
  auto* rows = static_cast<MachineInfoRow*>(AllocRows(count + 1, sizeof(MachineInfoRow)));
  if (!rows) return;
  pData->pMachineInfo = rows;
  pData->nMachineInfoCount = static_cast<LONG>(count + 1);
  for (DWORD i = 0; i < count; ++i) {
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    MachineRecord rec = {};
    if (ReadModelFile(pFile, &rec, sizeof rec, offset) != sizeof rec) continue;
    MachineInfoRow& row = rows[i];
    CopyChars(row.szMachine, sizeof row.szMachine, rec.szMachine, sizeof rec.szMachine);
    DWORD items = BoundCount(pFile, rec.dwItems, rec.dwItemCount, sizeof(MachineInfoItem));
    auto* list = static_cast<MachineInfoItem*>(AllocRows(items + 1, sizeof(MachineInfoItem)));
    if (!list) continue;  // the row keeps item count 0
    row.pItems = list;
    row.nItemCount = static_cast<LONG>(items + 1);
    for (DWORD k = 0; k < items; ++k) {
      MachineInfoItem item = {};
      if (ReadModelFile(pFile, &item, sizeof item, rec.dwItems + k * sizeof item) != sizeof item) break;
      CopyChars(list[k].szKey, sizeof list[k].szKey, item.szKey, sizeof item.szKey);
      CopyChars(list[k].szValue, sizeof list[k].szValue, item.szValue, sizeof item.szValue);
    }
  }
}

void LoadCountry(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "Country", 0, &entries) || entries.info.dwCount == 0) return;
  DWORD offset = 0;
  if (!EntryOffset(pFile, entries, 0, &offset)) return;
  LONG value[2] = {0, 0};
  if (ReadModelFile(pFile, value, sizeof value, offset) < sizeof(LONG)) return;
  pData->nCountry = value[0];
}
