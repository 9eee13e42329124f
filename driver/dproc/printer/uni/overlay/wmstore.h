// The watermark stores of a printer: the shared list in the printer's data, the personal list and
// the order list in the user's key of the printer, the built-in watermarks installed at printer
// set-up, the matching of order entries and watermarks, the font check of a stored watermark and
// the re-synchronisation of a job's selected watermark with the sheet's lists.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <cstddef>

#include "overlay/wmklistitem.h"
#include "settings/oemdev.h"

#define WATERMARK_STORE_MAX_COUNT 10000  // a stored count above this is a damaged store

#pragma pack(push, 1)
struct WatermarkOrderEntry {
  CHAR szKey[32];    // the watermark's szKey
  LONG bPublic;      // 1 shared, 0 personal
  WCHAR szName[32];  // the watermark's szWmkTitle
};
#pragma pack(pop)
static_assert(sizeof(WatermarkOrderEntry) == WATERMARK_ORDER_ENTRY_SIZE);
static_assert(offsetof(WatermarkOrderEntry, bPublic) == 32);
static_assert(offsetof(WatermarkOrderEntry, szName) == 36);
static_assert(sizeof(WatermarkRecord) == WATERMARK_RECORD_SIZE);

// Adds the built-in watermarks the shared list lacks (by key) behind its records when it holds
// fewer records than the table; the records stored stay. FALSE when a write failed (the stored
// count then still names the list stored before).
BOOL InstallDefaultWatermarks(HANDLE hPrinter);
// Opens the printer by name and installs the built-in watermarks: 0 when it cannot be opened or
// the installation failed, else the result of closing it.
BOOL RegDefWMark(LPCWSTR pszPrinterName);

// The loaders give a zero-filled array of count + 1 records (the caller frees it with
// SafeLocalFree) and the count; 0 and no list when the store is missing or damaged.
DWORD LoadSharedWatermarks(HANDLE hPrinter, WatermarkRecord** ppList);
BOOL SaveSharedWatermarks(LPCWSTR pszPrinterName, const WatermarkRecord* pList, DWORD dwCount);
DWORD LoadPersonalWatermarks(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                             WatermarkRecord** ppList);
BOOL SavePersonalWatermarks(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                            const WatermarkRecord* pList, DWORD dwCount);
// The stored order with entries naming nothing dropped, then the unlisted shared and personal
// watermarks; at most sharedCount + personalCount entries.
DWORD LoadWatermarkOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, DWORD dwSharedCount,
                         const WatermarkRecord* pShared, DWORD dwPersonalCount,
                         const WatermarkRecord* pPersonal, WatermarkOrderEntry** ppOrder);
BOOL SaveWatermarkOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                        const WatermarkOrderEntry* pOrder, DWORD dwCount);

BOOL IsSameWatermark(const WatermarkOrderEntry* pEntry, const WatermarkRecord* pRecord);
void SetWatermarkOrderEntry(WatermarkOrderEntry* pEntry, const WatermarkRecord* pRecord, LONG bShared);
// Replaces a face the display does not have by the default watermark face.
void ValidateWatermarkFont(WatermarkRecord* pRecord);
// Brings wWmkListPos and WmkInfo of the settings in line with the sheet's watermark lists; with the
// watermark off only wWmkListPos.
void SyncSelectedWatermark(LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev);
void SafeLocalFree(void* p);
