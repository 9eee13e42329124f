// The My Tab arrangement of a sheet: the filtered catalogue, loading and saving the arrangement,
// the model's default arrangement and the printer's My Tab Setting as the sheet applies it.
#include <windows.h>
#include <prsht.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "modeldata/capability.h"
#include "modeldata/featureset.h"
#include "modeldata/modelfile.h"
#include "modeldata/versions.h"
#include "pages/mytabcatalog.h"
#include "pages/mytabstore.h"
#include "pages/pageadapters.h"
#include "sheetcontext/mytabpolicy.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Turns the full table of feature groups into what one sheet can offer, and moves the arrangement
// (left ids, -1, right ids, 0) between memory, the user's storage, the printer's storage and the
// model file. BuildMyTabCatalog has to run first: it gives the sheet record its catalogue and an
// arrangement buffer, whose size MyTabArrangementCapacity recomputes from that catalogue. Loading
// prefers the printer's shared arrangement, then the user's own, then the model default. Saving
// writes the user's copy first and passes it on to the printer when sharing is on. Buffers handed
// out here are released by the receiver with LocalFree.
constexpr LONG kMaxHostedPages = 7;

MyTabHostRecord* SheetRecord(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pArea = pPage ? GetSheetWorkArea(pPage) : nullptr;
  return pArea ? pArea->pMyTabHost : nullptr;
}

DEVOPTION* SheetDevOption(LPPROPSHEETPAGEW pPage) {
  return pPage ? GetSheetDevOption(pPage) : nullptr;
}

// Folds INVALID_HANDLE_VALUE into null, so the storage calls see one value for "no printer".
HANDLE SheetPrinter(LPPROPSHEETPAGEW pPage) {
  HANDLE h = pPage ? GetSheetPrinter(pPage) : nullptr;
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// "MyTab_Left" or "MyTab_Right" followed by a number: the column (0 left, 1 right) and the number.
bool ParseMyTabKey(const CHAR* pszKey, int* pColumn, LONG* pNumber) {
  // Letter case is ignored. "MyTab_Right3" gives column 1 and number 3; a key without digits gives
  // number 0, as atol does. On false neither output is written.
  const CHAR* rest = nullptr;
  if (!strncasecmp(pszKey, "MyTab_Left", 10)) {
    *pColumn = 0;
    rest = pszKey + 10;
  } else if (!strncasecmp(pszKey, "MyTab_Right", 11)) {
    *pColumn = 1;
    rest = pszKey + 11;
  } else {
    return false;
  }
  *pNumber = std::atol(rest);
  return true;
}

}  // namespace

// Entries that the arrangement buffer holds: one per control id in the catalogue, plus the -1
// between the columns and the closing 0. It must agree with the allocation in BuildMyTabCatalog.
// For the catalogue 101, 1289, -1, 1290, 2279, -1, -2, 0 it counts 1289, 1290 and 2279 and returns
// 5.
LONG MyTabArrangementCapacity(const MyTabHostRecord* pRecord) {
  if (!pRecord || !pRecord->pCatalogue) return 0;
  LONG controls = 0;
  const LONG* p = pRecord->pCatalogue;
  for (LONG i = 0; i < MYTAB_CATALOG_SIZE && p[i]; ++i) {
    // A page id stands first and after each page end; count everything else that is a control.
    if (i == 0 || p[i - 1] == MYTAB_PAGE_END || p[i] == MYTAB_GROUP_END || p[i] == MYTAB_PAGE_END) continue;
    ++controls;
  }
  return controls + 2;
}

// Collects the MyTab_Left and MyTab_Right entries of the model file's FeatureSetting section into
// two columns and joins them into one list. Without such entries the result is the empty
// arrangement -1, 0 and *pbHasRecords is FALSE, which lets a caller tell "no default" from a real
// one. Null means that the file did not open or memory ran out.
LONG* LoadDefaultMyTabArrangementFrom(LPCWSTR pszPath, DWORD* pcb, BOOL* pbHasRecords) {
  if (pcb) *pcb = 0;
  if (pbHasRecords) *pbHasRecords = FALSE;
  ModelDataFile* pFile = pszPath ? OpenModelFile(pszPath) : nullptr;
  if (!pFile) return nullptr;
  std::vector<LONG> columns[2];
  DWORD records = 0;
  bool haveSection = false;
  const DWORD offset = FindModelSection(pFile, "FeatureSetting");
  ModelSection section;
  ModelSectionInfo info = {};
  if (offset && ReadSectionHeader(pFile, offset, &section) &&
      ReadSectionInfo(pFile, offset + MODEL_SECTION_INFO_OFFSET, &info) && info.dwCount && info.dwArray) {
    haveSection = true;
    DWORD block = 0;
    DWORD header[3] = {0, 0, 0};
    // dwArray points to a further offset, and only that leads to the block header: header[0] is
    // the entry count and header[2] the offset of the entries.
    ReadModelDword(pFile, info.dwArray, &block);
    if (block && ReadModelFile(pFile, header, sizeof header, block) == sizeof header) {
      DWORD count = header[0];
      const uint64_t size = pFile->bSizeKnown ? pFile->dwImageSize : 0;
      // Limits the count to the entries that fit between header[2] and the end of the file, so a
      // damaged count cannot drive the loop or the allocation below. With an unknown size the room
      // is 0 and no entry is read.
      const uint64_t room = size > header[2] ? (size - header[2]) / sizeof(FeatureSettingEntry) : 0;
      if (count > room) count = DWORD(room);
      records = count;
      for (DWORD i = 0; i < count; ++i) {
        FeatureSettingEntry raw;
        std::memset(&raw, 0, sizeof raw);
        ReadModelBytes(pFile, DWORD(header[2] + uint64_t(i) * sizeof raw), sizeof raw, &raw);
        CHAR key[33], value[33];
        // The file's fields are 32 bytes and may lack a terminator; the 33rd byte supplies it for
        // the string calls.
        std::memcpy(key, raw.szKey, 32);
        key[32] = '\0';
        std::memcpy(value, raw.szValue, 32);
        value[32] = '\0';
        int column = 0;
        LONG number = 0;
        if (!ParseMyTabKey(key, &column, &number)) continue;
        std::vector<LONG>& list = columns[column];
        const LONG id = std::atol(value);
        // The number is an insert position, not a fixed slot: an entry inside the list pushes
        // later ones down, and one past the end is appended, so gaps close. Left0=1063,
        // Left1=1036, Left0=1289 in file order gives 1289, 1063, 1036.
        if (number >= 0 && number < LONG(list.size()))
          list.insert(list.begin() + number, id);
        else
          list.push_back(id);
      }
    }
  }
  CloseModelFile(pFile);
  const bool hasRecords = !columns[0].empty() || !columns[1].empty();
  if (pbHasRecords) *pbHasRecords = hasRecords;
  // Sized by all entries of the section, of which the MyTab ones are at most a part, plus the -1
  // and the 0. *pcb reports this whole size, so readers have to stop at the first 0 rather than at
  // the byte count.
  const DWORD entries = haveSection ? records + 2 : 2;
  LONG* pOut = static_cast<LONG*>(LocalAlloc(LPTR, entries * sizeof(LONG)));
  if (!pOut) return nullptr;
  DWORD at = 0;
  if (hasRecords) {
    for (LONG id : columns[0]) pOut[at++] = id;
    pOut[at++] = -1;
    for (LONG id : columns[1]) pOut[at++] = id;
    pOut[at] = 0;
  } else {
    pOut[0] = -1;
    pOut[1] = 0;
  }
  if (pcb) *pcb = entries * sizeof(LONG);
  return pOut;
}

// The outputs are cleared here as well because a failure to build the path returns before the
// other loader can do it.
LONG* LoadDefaultMyTabArrangement(DWORD* pcb, BOOL* pbHasRecords) {
  WCHAR path[MAX_PATH];
  if (pcb) *pcb = 0;
  if (pbHasRecords) *pbHasRecords = FALSE;
  if (!BuildModuleSiblingPath(GetDlgResInst() ? GetDlgResInst() : GetModuleInst(), u"ZEDQ_DEV.VDF", path,
                              MAX_PATH))
    return nullptr;
  return LoadDefaultMyTabArrangementFrom(path, pcb, pbHasRecords);
}

// Leaves the present arrangement alone when the model file gives no default; a stored default
// replaces it from the first entry on.
void ApplyDefaultMyTabArrangement(LPPROPSHEETPAGEW, MyTabHostRecord* pRecord) {
  if (!pRecord || !pRecord->pArrangement) return;
  BOOL hasRecords = FALSE;
  DWORD cb = 0;
  LONG* pDefault = LoadDefaultMyTabArrangement(&cb, &hasRecords);
  if (!pDefault) return;
  if (hasRecords) {
    const LONG capacity = MyTabArrangementCapacity(pRecord);
    LONG at = 0;
    // Stops at capacity - 1 so that the closing 0 still fits; a longer default is cut off.
    for (DWORD i = 0; i < cb / 4 && pDefault[i] && at < capacity - 1; ++i) pRecord->pArrangement[at++] = pDefault[i];
    pRecord->pArrangement[at] = 0;
  }
  LocalFree(pDefault);
}

// Copies the groups whose first id is available for this sheet. A record that already has a
// catalogue is left as it is, so repeated calls cost nothing and keep the arrangement. With a null
// pRecord the sheet's own record is filled; the edit dialog passes a scratch one.
void BuildMyTabCatalog(LPPROPSHEETPAGEW pPage, MyTabHostRecord* pRecord) {
  if (!pRecord) pRecord = SheetRecord(pPage);
  if (!pRecord || pRecord->pCatalogue) return;
  // Filtering only drops entries, so the size of the full table is enough.
  LONG* pOut = static_cast<LONG*>(LocalAlloc(LPTR, MYTAB_CATALOG_SIZE * sizeof(LONG)));
  if (!pOut) return;
  LONG at = 0, controls = 0, pages = 0;
  const LONG* c = MyTabCatalog;
  LONG i = 0;
  while (i < MYTAB_CATALOG_SIZE && c[i]) {
    const LONG pageId = c[i++];
    bool pageWritten = false;
    while (i < MYTAB_CATALOG_SIZE && c[i] != MYTAB_PAGE_END && c[i]) {
      const LONG groupStart = i;
      while (i < MYTAB_CATALOG_SIZE && c[i] != MYTAB_GROUP_END) ++i;
      const LONG groupEnd = i++;  // at the -1
      // The head id decides for the whole group; the other ids are not tested one by one.
      if (!IsControlAvailable(pPage, c[groupStart])) continue;
      // The page id waits for the page's first available group, so a page with none leaves neither
      // its id nor a page end behind.
      if (!pageWritten) {
        pOut[at++] = pageId;
        pageWritten = true;
        ++pages;
      }
      for (LONG k = groupStart; k < groupEnd; ++k, ++controls) pOut[at++] = c[k];
      pOut[at++] = MYTAB_GROUP_END;
    }
    if (i < MYTAB_CATALOG_SIZE && c[i] == MYTAB_PAGE_END) ++i;
    if (pageWritten) pOut[at++] = MYTAB_PAGE_END;
  }
  pOut[at] = 0;
  pRecord->pCatalogue = pOut;
  // Room for each kept control id once, plus separator and closing 0; it starts as two empty
  // columns.
  pRecord->pArrangement = static_cast<LONG*>(LocalAlloc(LPTR, (controls + 2) * sizeof(LONG)));
  if (pRecord->pArrangement) {
    pRecord->pArrangement[0] = -1;
    pRecord->pArrangement[1] = 0;
  }
  if (pages > kMaxHostedPages) pages = kMaxHostedPages;
  // An 8-byte slot at the front for the count, then 8 bytes per page, which is the layout that
  // FreeMyTabBuffers walks.
  pRecord->pTemplateCopies = LocalAlloc(LPTR, pages * 8 + 16);
  pRecord->pHostedPages = LocalAlloc(LPTR, pages * 8 + 8);
}

// Works in two depths. With bit 0 of dwFlags set it drops the windows and what belongs to them but
// keeps the catalogue, the arrangement and the two page buffers for the next build; otherwise it
// releases the record's buffers completely.
void FreeMyTabBuffers(MyTabHostRecord* pRecord) {
  if (!pRecord) return;
  if (pRecord->phControlWindows) {
    // Needs lControlCount, so the count may be reset only after this loop.
    for (LONG i = 0; i < pRecord->lControlCount; ++i)
      if (pRecord->phControlWindows[i]) DestroyWindow(pRecord->phControlWindows[i]);
    LocalFree(pRecord->phControlWindows);
    pRecord->phControlWindows = nullptr;
  }
  if (pRecord->ppfnSavedProcs) {
    LocalFree(pRecord->ppfnSavedProcs);
    pRecord->ppfnSavedProcs = nullptr;
  }
  if (pRecord->pTemplateCopies) {
    // A count, then one block per hosted page.
    LONG count = 0;
    std::memcpy(&count, pRecord->pTemplateCopies, sizeof count);
    for (LONG i = 0; i < count && i < kMaxHostedPages; ++i) {
      HGLOBAL h = nullptr;
      std::memcpy(&h, static_cast<BYTE*>(pRecord->pTemplateCopies) + 8 + i * 8, sizeof h);
      if (h) GlobalFree(h);
      // Clearing the handle, and the count after the loop, keeps a later call from freeing the
      // same block twice, since the buffer itself survives a rebuild.
      std::memset(static_cast<BYTE*>(pRecord->pTemplateCopies) + 8 + i * 8, 0, sizeof h);
    }
    std::memset(pRecord->pTemplateCopies, 0, sizeof count);
  }
  if (pRecord->dwFlags & 1) {
    // A rebuild: the new build makes the control table again.
    if (pRecord->pControlTable) {
      LocalFree(pRecord->pControlTable);
      pRecord->pControlTable = nullptr;
    }
    pRecord->lControlCount = 0;
    return;
  }
  for (void** pp : {&pRecord->pTemplateCopies, &pRecord->pHostedPages}) {
    if (*pp) LocalFree(*pp);
    *pp = nullptr;
  }
  if (pRecord->pCatalogue) LocalFree(pRecord->pCatalogue);
  if (pRecord->pArrangement) LocalFree(pRecord->pArrangement);
  if (pRecord->pControlTable) LocalFree(pRecord->pControlTable);
  pRecord->pCatalogue = nullptr;
  pRecord->pArrangement = nullptr;
  pRecord->pControlTable = nullptr;
  pRecord->lControlCount = 0;
}

// With nFlag 1 it refreshes the option fields and returns null by design; with another value it
// returns the printer's arrangement, or null when sharing is off. Nothing happens unless
// bMyTabShow is 1.
BYTE* GetMyTabSetting(LPPROPSHEETPAGEW pPage, int nFlag, DWORD* pcb) {
  if (pcb) *pcb = 0;
  DEVOPTION* pOption = SheetDevOption(pPage);
  if (!pOption || pOption->bMyTabShow != 1) return nullptr;
  if (nFlag == 1) {
    ApplyMyTabSetting(g_pCmnDevCap, pOption);
    if (!pOption->bMyTabShare) {
      // Stays 0 if the user has nothing stored, because ReadUserMyTabInfo then leaves the buffer
      // alone. The stored value is the inverse of the guide field: 0 or absent turns bMyTabGuide
      // on.
      DWORD info = 0;
      ReadUserMyTabInfo(pPage, &info, sizeof info);
      pOption->bMyTabGuide = info == 0 ? 1 : 0;
    }
    return nullptr;
  }
  if (!pOption->bMyTabShare) return nullptr;
  return ReadPrinterMyTabValue(SheetPrinter(pPage), MYTAB_VALUE_ARRANGEMENT, pcb);
}

// The counterpart of GetMyTabSetting: nFlag 1 also stores the inverted guide field for the user.
// In either case a shared sheet then gets its arrangement written to the printer.
void StoreMyTabSetting(LPPROPSHEETPAGEW pPage, int nFlag) {
  DEVOPTION* pOption = SheetDevOption(pPage);
  if (!pOption || pOption->bMyTabShow != 1) return;
  HANDLE hPrinter = SheetPrinter(pPage);
  if (nFlag == 1) {
    ApplyMyTabSetting(g_pCmnDevCap, pOption);
    if (!pOption->bMyTabShare) {
      const DWORD info = pOption->bMyTabGuide == 0 ? 1 : 0;
      WriteUserMyTabInfo(pPage, &info, sizeof info);
    }
  }
  if (!pOption->bMyTabShare) return;
  DWORD cb = 0;
  // Reads back what the user has stored, not the record in memory, so SaveMyTabArrangement must
  // write the user value before it calls this.
  BYTE* pData = ReadUserMyTabValue(hPrinter, MYTAB_VALUE_ARRANGEMENT, &cb);
  if (pData) {
    WritePrinterMyTabValue(hPrinter, pData, cb, MYTAB_VALUE_ARRANGEMENT);
    LocalFree(pData);
    return;
  }
  // A user without a stored arrangement shares the model default, which is the empty arrangement
  // when the model has none.
  LONG* pDefault = LoadDefaultMyTabArrangement(&cb, nullptr);
  if (!pDefault) return;
  WritePrinterMyTabValue(hPrinter, pDefault, cb, MYTAB_VALUE_ARRANGEMENT);
  LocalFree(pDefault);
}

// Fills the existing buffer, so it does nothing before BuildMyTabCatalog has made one. Stored ids
// are taken over without a check against the catalogue.
void LoadMyTabArrangement(LPPROPSHEETPAGEW pPage) {
  MyTabHostRecord* pRecord = SheetRecord(pPage);
  if (!pRecord || !pRecord->pArrangement) return;
  DWORD cb = 0;
  BYTE* pStored = GetMyTabSetting(pPage, 0, &cb);
  if (!pStored) pStored = ReadUserMyTabValue(SheetPrinter(pPage), MYTAB_VALUE_ARRANGEMENT, &cb);
  if (!pStored) {
    ApplyDefaultMyTabArrangement(pPage, pRecord);
    return;
  }
  const LONG capacity = MyTabArrangementCapacity(pRecord);
  LONG at = 0;
  // Whole 4-byte entries only: 10 stored bytes give at most two ids, and the odd tail is ignored.
  // The last slot is kept for the closing 0.
  for (DWORD off = 0; off + 4 <= cb && at < capacity - 1; off += 4) {
    LONG id;
    std::memcpy(&id, pStored + off, 4);
    if (id == 0) break;
    pRecord->pArrangement[at++] = id;
  }
  pRecord->pArrangement[at] = 0;
  LocalFree(pStored);
}

void SaveMyTabArrangement(LPPROPSHEETPAGEW pPage) {
  MyTabHostRecord* pRecord = SheetRecord(pPage);
  if (!pRecord || !pRecord->pArrangement) return;
  const LONG capacity = MyTabArrangementCapacity(pRecord);
  LONG n = 0;
  while (n < capacity && pRecord->pArrangement[n]) ++n;
  // The closing 0 is stored too: 1289, -1, 1290 makes n 3 and writes 16 bytes.
  WriteUserMyTabValue(SheetPrinter(pPage), pRecord->pArrangement, DWORD((n + 1) * 4), MYTAB_VALUE_ARRANGEMENT);
  StoreMyTabSetting(pPage, 0);
}

// Leaves the buffer untouched when nothing is stored, and bytes beyond a shorter stored value keep
// their contents, so callers have to set their default first.
void ReadUserMyTabInfo(LPPROPSHEETPAGEW pPage, void* pBuffer, DWORD cb) {
  if (!pBuffer) return;
  DWORD got = 0;
  BYTE* pData = ReadUserMyTabValue(SheetPrinter(pPage), MYTAB_VALUE_INFO, &got);
  if (!pData) return;
  std::memcpy(pBuffer, pData, got < cb ? got : cb);
  LocalFree(pData);
}

void WriteUserMyTabInfo(LPPROPSHEETPAGEW pPage, const void* pBuffer, DWORD cb) {
  WriteUserMyTabValue(SheetPrinter(pPage), pBuffer, cb, MYTAB_VALUE_INFO);
}
