// The watermark stores: printer data for the shared list, the user's key of the printer for the
// personal and order lists, each record stored byte for byte.
#include "overlay/wmstore.h"

#include <cstring>

#include "framework/wmgeom.h"
#include "sheetcontext/sheetaccess.h"
#include "sheetcontext/sheetcontext.h"
#include "settings/userkey.h"
#include "startwatermarks.h"

namespace {

const WCHAR kCount[] = u"WMInfoCnt";

void RecordValueName(WCHAR* out, DWORD i) {
  wsprintfW(out, u"WaterMark%d", (int)i);
}

// The texts lie in packed records, possibly at odd addresses: read character by character.
bool SameText(const void* a, const void* b, size_t n) {
  const BYTE* pa = static_cast<const BYTE*>(a);
  const BYTE* pb = static_cast<const BYTE*>(b);
  for (size_t i = 0; i < n; ++i) {
    WCHAR ca, cb;
    std::memcpy(&ca, pa + i * sizeof(WCHAR), sizeof ca);
    std::memcpy(&cb, pb + i * sizeof(WCHAR), sizeof cb);
    if (ca != cb) return false;
    if (!ca) return true;
  }
  return true;
}

// The personal key ("Software\vendor\driver\printer", tail appended); opened, or created.
LONG OpenPersonalKey(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, LPCWSTR pszTail, BOOL bCreate,
                     HKEY* phKey) {
  *phKey = nullptr;
  if (!pszVendor || !pszPrinter || !pszDriver) return ERROR_INVALID_PARAMETER;
  while (*pszPrinter == u'\\') ++pszPrinter;
  WCHAR path[MAX_PATH * 4];
  if (!BuildPrinterUserKeyPath(pszVendor, pszPrinter, pszDriver, path, MAX_PATH * 4, pszTail))
    return ERROR_INSUFFICIENT_BUFFER;
  if (bCreate)
    return RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, phKey,
                           nullptr);
  return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, phKey);
}

// count + 1 zero-filled records, or null (also for a count no store can hold).
WatermarkRecord* AllocRecords(DWORD dwCount) {
  if (dwCount > WATERMARK_STORE_MAX_COUNT) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return static_cast<WatermarkRecord*>(LocalAlloc(LPTR, ((SIZE_T)dwCount + 1) * sizeof(WatermarkRecord)));
}

// Two records alike in every field but the transparency, first-page and repeat switches.
bool SameWatermarkFields(const WatermarkRecord& a, const WatermarkRecord& b) {
  return std::strncmp(a.szKey, b.szKey, sizeof a.szKey) == 0 && SameText(a.szWmkTitle, b.szWmkTitle, 32) &&
         SameText(a.szWmkStr, b.szWmkStr, 129) && SameText(a.szFontName, b.szFontName, 32) &&
         a.nStyle == b.nStyle && a.wSize == b.wSize && a.crColor == b.crColor && a.nAngle == b.nAngle &&
         a.ptWmkPos.x == b.ptWmkPos.x && a.ptWmkPos.y == b.ptWmkPos.y && a.ptStrPOS.x == b.ptStrPOS.x &&
         a.ptStrPOS.y == b.ptStrPOS.y && a.wFrame == b.wFrame;
}

}  // namespace

void SafeLocalFree(void* p) {
  if (p) LocalFree(p);
}

BOOL IsSameWatermark(const WatermarkOrderEntry* pEntry, const WatermarkRecord* pRecord) {
  if (!pEntry || !pRecord) return FALSE;
  bool entryKey = pEntry->szKey[0] != 0, recordKey = pRecord->szKey[0] != 0;
  if (entryKey && recordKey) return std::strncmp(pEntry->szKey, pRecord->szKey, sizeof pEntry->szKey) == 0;
  if (entryKey != recordKey) return FALSE;
  return SameText(pEntry->szName, pRecord->szWmkTitle, 32);
}

void SetWatermarkOrderEntry(WatermarkOrderEntry* pEntry, const WatermarkRecord* pRecord, LONG bShared) {
  if (!pEntry || !pRecord) return;
  pEntry->bPublic = bShared;
  std::memcpy(pEntry->szKey, pRecord->szKey, sizeof pEntry->szKey);
  std::memcpy(pEntry->szName, pRecord->szWmkTitle, sizeof pEntry->szName);
}

BOOL InstallDefaultWatermarks(HANDLE hPrinter) {
  const WatermarkRecord* table = GetDefaultWatermarkTable();
  DWORD n = 0;
  while (n < DEFAULT_WATERMARK_SLOTS && table[n].szWmkTitle[0]) ++n;
  DWORD stored = 0, type = 0, needed = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(kCount), &type, reinterpret_cast<BYTE*>(&stored),
                      sizeof stored, &needed) != ERROR_SUCCESS)
    stored = 0;
  else if (stored >= n)
    return TRUE;
  // The records already stored stay, in their order; a record that cannot be read whole is
  // dropped and the ones behind it move up.
  WatermarkRecord* list = AllocRecords(stored + n);
  if (!list) return FALSE;
  DWORD kept = 0, firstChanged = stored;
  for (DWORD i = 0; i < stored; ++i) {
    WCHAR name[32];
    RecordValueName(name, i + 1);
    needed = 0;
    if (GetPrinterDataW(hPrinter, name, &type, reinterpret_cast<BYTE*>(&list[kept]), sizeof(WatermarkRecord),
                        &needed) == ERROR_SUCCESS &&
        needed == sizeof(WatermarkRecord)) {
      ++kept;
    } else {
      std::memset(&list[kept], 0, sizeof(WatermarkRecord));
      if (firstChanged == stored) firstChanged = i;
    }
  }
  if (firstChanged > kept) firstChanged = kept;
  // Built-ins the list lacks (by key; by title for a built-in without a key) go behind it.
  DWORD count = kept;
  for (DWORD t = 0; t < n; ++t) {
    bool present = false;
    for (DWORD i = 0; i < kept && !present; ++i)
      present = table[t].szKey[0]
                    ? std::strncmp(list[i].szKey, table[t].szKey, sizeof list[i].szKey) == 0
                    : !list[i].szKey[0] && SameText(list[i].szWmkTitle, table[t].szWmkTitle, 32);
    if (!present) list[count++] = table[t];
  }
  // The records first and the count last: a write that fails leaves the old count, which still
  // names the records it named before.
  bool ok = true;
  for (DWORD i = firstChanged; ok && i < count; ++i) {
    WCHAR name[32];
    RecordValueName(name, i + 1);
    ok = SetPrinterDataW(hPrinter, name, REG_BINARY, reinterpret_cast<BYTE*>(&list[i]),
                         sizeof(WatermarkRecord)) == ERROR_SUCCESS;
  }
  if (ok && count != stored)
    ok = SetPrinterDataW(hPrinter, const_cast<LPWSTR>(kCount), REG_DWORD, reinterpret_cast<BYTE*>(&count),
                         sizeof count) == ERROR_SUCCESS;
  LocalFree(list);
  return ok;
}

BOOL RegDefWMark(LPCWSTR pszPrinterName) {
  HANDLE hPrinter = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!pszPrinterName || !OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults))
    return FALSE;
  const BOOL installed = InstallDefaultWatermarks(hPrinter);
  const BOOL closed = ClosePrinter(hPrinter);
  return installed && closed;
}

DWORD LoadSharedWatermarks(HANDLE hPrinter, WatermarkRecord** ppList) {
  if (!ppList) return 0;
  DWORD count = 0, type = 0, needed = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(kCount), &type, reinterpret_cast<BYTE*>(&count),
                      sizeof count, &needed) != ERROR_SUCCESS)
    return 0;
  WatermarkRecord* list = AllocRecords(count);
  if (!list) return 0;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR name[32];
    RecordValueName(name, i + 1);
    needed = 0;
    if (GetPrinterDataW(hPrinter, name, &type, reinterpret_cast<BYTE*>(&list[i]), sizeof(WatermarkRecord),
                        &needed) != ERROR_SUCCESS ||
        needed != sizeof(WatermarkRecord)) {
      LocalFree(list);
      SetLastError(ERROR_INVALID_DATA);
      return 0;
    }
  }
  *ppList = list;
  return count;
}

BOOL SaveSharedWatermarks(LPCWSTR pszPrinterName, const WatermarkRecord* pList, DWORD dwCount) {
  if (!pList || !pszPrinterName) return FALSE;
  HANDLE hPrinter = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults)) return FALSE;
  DWORD old = 0, type = 0, needed = 0;
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(kCount), &type, reinterpret_cast<BYTE*>(&old), sizeof old,
                      &needed) != ERROR_SUCCESS)
    old = 0;
  // The records first and the count last: when a write fails the count still names a whole list
  // (the old one, or as much of the new one as replaced it), never records that were not written.
  bool ok = true;
  for (DWORD i = 0; ok && i < dwCount; ++i) {
    WCHAR name[32];
    RecordValueName(name, i + 1);
    ok = SetPrinterDataW(hPrinter, name, REG_BINARY,
                         reinterpret_cast<BYTE*>(const_cast<WatermarkRecord*>(&pList[i])),
                         sizeof(WatermarkRecord)) == ERROR_SUCCESS;
  }
  if (ok)
    ok = SetPrinterDataW(hPrinter, const_cast<LPWSTR>(kCount), REG_DWORD, reinterpret_cast<BYTE*>(&dwCount),
                         sizeof dwCount) == ERROR_SUCCESS;
  // Old records above the new count are blanked (not deleted) once the count no longer names them.
  if (ok) {
    BYTE none = 0;
    for (DWORD i = dwCount + 1; i <= old && i <= WATERMARK_STORE_MAX_COUNT; ++i) {
      WCHAR name[32];
      RecordValueName(name, i);
      SetPrinterDataW(hPrinter, name, REG_BINARY, &none, 0);
    }
  }
  ClosePrinter(hPrinter);
  return ok;
}

DWORD LoadPersonalWatermarks(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                             WatermarkRecord** ppList) {
  if (!ppList) return 0;
  HKEY hKey = nullptr;
  if (OpenPersonalKey(pszVendor, pszPrinter, pszDriver, u"", FALSE, &hKey) != ERROR_SUCCESS) return 0;
  DWORD count = 0, type = 0, cb = sizeof count;
  if (RegQueryValueExW(hKey, kCount, nullptr, &type, reinterpret_cast<BYTE*>(&count), &cb) != ERROR_SUCCESS) {
    RegCloseKey(hKey);
    return 0;
  }
  WatermarkRecord* list = AllocRecords(count);
  bool ok = list != nullptr;
  for (DWORD i = 0; ok && i < count; ++i) {
    WCHAR name[32];
    RecordValueName(name, i + 1);
    cb = sizeof(WatermarkRecord);
    // A shorter value leaves the rest of its record zero; a longer one does not fit.
    ok =
        RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&list[i]), &cb) == ERROR_SUCCESS;
  }
  RegCloseKey(hKey);
  if (!ok) {
    SafeLocalFree(list);
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
  *ppList = list;
  return count;
}

BOOL SavePersonalWatermarks(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                            const WatermarkRecord* pList, DWORD dwCount) {
  if (!pList && dwCount) return FALSE;
  HKEY hKey = nullptr;
  if (OpenPersonalKey(pszVendor, pszPrinter, pszDriver, u"", TRUE, &hKey) != ERROR_SUCCESS) return FALSE;
  DWORD old = 0, type = 0, cb = sizeof old;
  if (RegQueryValueExW(hKey, kCount, nullptr, &type, reinterpret_cast<BYTE*>(&old), &cb) == ERROR_SUCCESS) {
    for (DWORD i = 1; i <= old && i <= WATERMARK_STORE_MAX_COUNT; ++i) {
      WCHAR name[32];
      RecordValueName(name, i);
      RegDeleteValueW(hKey, name);
    }
    RegDeleteValueW(hKey, kCount);
  }
  bool ok = true;
  for (DWORD i = 0; ok && i < dwCount; ++i) {
    WCHAR name[32];
    RecordValueName(name, i + 1);
    ok = RegSetValueExW(hKey, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&pList[i]),
                        sizeof(WatermarkRecord)) == ERROR_SUCCESS;
  }
  if (ok)
    ok = RegSetValueExW(hKey, kCount, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwCount),
                        sizeof dwCount) == ERROR_SUCCESS;
  RegCloseKey(hKey);
  return ok;
}

DWORD LoadWatermarkOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, DWORD dwSharedCount,
                         const WatermarkRecord* pShared, DWORD dwPersonalCount,
                         const WatermarkRecord* pPersonal, WatermarkOrderEntry** ppOrder) {
  if (!ppOrder) return 0;
  if (!pShared) dwSharedCount = 0;
  if (!pPersonal) dwPersonalCount = 0;
  DWORD total = dwSharedCount + dwPersonalCount;
  if (!total || total > 2 * WATERMARK_STORE_MAX_COUNT) return 0;
  auto* order =
      static_cast<WatermarkOrderEntry*>(LocalAlloc(LPTR, (SIZE_T)total * sizeof(WatermarkOrderEntry)));
  if (!order) return 0;
  auto names = [](const WatermarkOrderEntry& e, DWORD n, const WatermarkRecord* list) {
    for (DWORD i = 0; i < n; ++i)
      if (IsSameWatermark(&e, &list[i])) return true;
    return false;
  };
  DWORD kept = 0;
  HKEY hKey = nullptr;
  if (OpenPersonalKey(pszVendor, pszPrinter, pszDriver, u"\\WMOrder", FALSE, &hKey) == ERROR_SUCCESS) {
    for (DWORD i = 0; kept < total; ++i) {
      WCHAR name[32];
      wsprintfW(name, u"WMOrder%02d", (int)i);
      WatermarkOrderEntry entry{};
      DWORD type = 0, cb = sizeof entry;
      if (RegQueryValueExW(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&entry), &cb) != ERROR_SUCCESS)
        break;
      bool ok =
          entry.bPublic ? names(entry, dwSharedCount, pShared) : names(entry, dwPersonalCount, pPersonal);
      if (ok) order[kept++] = entry;
    }
    RegCloseKey(hKey);
  }
  auto listed = [&](const WatermarkRecord& r, bool shared) {
    for (DWORD i = 0; i < kept; ++i)
      if ((order[i].bPublic != 0) == shared && IsSameWatermark(&order[i], &r)) return true;
    return false;
  };
  for (DWORD i = 0; i < dwSharedCount && kept < total; ++i)
    if (!listed(pShared[i], true)) SetWatermarkOrderEntry(&order[kept++], &pShared[i], 1);
  for (DWORD i = 0; i < dwPersonalCount && kept < total; ++i)
    if (!listed(pPersonal[i], false)) SetWatermarkOrderEntry(&order[kept++], &pPersonal[i], 0);
  if (!kept) {
    LocalFree(order);
    return 0;
  }
  *ppOrder = order;
  return kept;
}

BOOL SaveWatermarkOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                        const WatermarkOrderEntry* pOrder, DWORD dwCount) {
  if (!pOrder && dwCount) return FALSE;
  HKEY hKey = nullptr;
  if (OpenPersonalKey(pszVendor, pszPrinter, pszDriver, u"\\WMOrder", TRUE, &hKey) != ERROR_SUCCESS)
    return FALSE;
  for (DWORD i = 0;; ++i) {
    WCHAR name[32];
    wsprintfW(name, u"WMOrder%02d", (int)i);
    if (RegDeleteValueW(hKey, name) != ERROR_SUCCESS) break;
  }
  bool ok = true;
  for (DWORD i = 0; ok && i < dwCount; ++i) {
    WCHAR name[32];
    wsprintfW(name, u"WMOrder%02d", (int)i);
    ok = RegSetValueExW(hKey, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&pOrder[i]),
                        sizeof(WatermarkOrderEntry)) == ERROR_SUCCESS;
  }
  RegCloseKey(hKey);
  return ok;
}

void ValidateWatermarkFont(WatermarkRecord* pRecord) {
  if (!pRecord) return;
  HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  LOGFONTW lf{};
  WCHAR face[32] = {};
  std::memcpy(face, pRecord->szFontName, sizeof face);
  face[31] = 0;
  if (!dc || !FindFontByFace(dc, 0, face, 0, &lf)) {
    std::memset(pRecord->szFontName, 0, sizeof pRecord->szFontName);
    lstrcpynW(pRecord->szFontName, GetNewWatermarkTemplate()->szFontName, 32);
  }
  if (dc) DeleteDC(dc);
}

void SyncSelectedWatermark(LPPROPSHEETPAGEW pPage, OEMDEV* pOemDev) {
  SheetWorkArea* work = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!work || !pOemDev) return;
  auto* order = static_cast<const WatermarkOrderEntry*>(work->pWatermarkOrder);
  DWORD orderCount = order ? work->nWatermarkOrder : 0;
  auto listOf = [&](const WatermarkOrderEntry& e, DWORD* n) {
    *n = e.bPublic ? work->nSharedWatermarks : work->nPersonalWatermarks;
    return static_cast<const WatermarkRecord*>(e.bPublic ? work->pSharedWatermarks
                                                         : work->pPersonalWatermarks);
  };
  if (pOemDev->bWmk) {
    for (DWORD p = 0; p < orderCount; ++p) {
      DWORD n = 0;
      const WatermarkRecord* list = listOf(order[p], &n);
      if (!list) continue;
      WatermarkRecord a;
      std::memcpy(&a, &pOemDev->WmkInfo, sizeof a);
      ValidateWatermarkFont(&a);
      for (DWORD i = 0; i < n; ++i) {
        if (!IsSameWatermark(&order[p], &list[i])) continue;
        WatermarkRecord b = list[i];
        ValidateWatermarkFont(&b);
        if (SameWatermarkFields(a, b)) {
          pOemDev->wWmkListPos = (WORD)p;
          std::memcpy(&pOemDev->WmkInfo, &a, sizeof a);
          return;
        }
      }
    }
  }
  if (!orderCount) return;
  DWORD p = pOemDev->wWmkListPos < orderCount ? pOemDev->wWmkListPos : 0;
  DWORD n = 0;
  const WatermarkRecord* list = listOf(order[p], &n);
  if (!list) return;
  for (DWORD i = 0; i < n; ++i) {
    if (!IsSameWatermark(&order[p], &list[i])) continue;
    pOemDev->wWmkListPos = (WORD)p;
    // With the watermark off only the position is kept in the list: the watermark's details go
    // into the settings (and into every job and settings file made from them) when a person
    // switches it on, which takes the selected watermark then.
    if (!pOemDev->bWmk) return;
    WatermarkRecord copy = list[i];
    ValidateWatermarkFont(&copy);
    std::memcpy(&pOemDev->WmkInfo, &copy, sizeof copy);
    return;
  }
}
