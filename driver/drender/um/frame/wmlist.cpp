// Watermark lists for rendering.
#include "frame/wmlist.h"

#include <cstring>

#include "frame/forms.h"
#include "frame/userhive.h"
#include "modeldata/versions.h"
#include "settings/oemdev.h"
#include "settings/userkey.h"
#include "settings/userstore.h"

namespace {
const DWORD kWmTag = POOL_TAG('D', 'w', 'm', 'k');

BOOL SameTextW(const BYTE* a, const BYTE* b, DWORD chars) {
  for (DWORD i = 0; i < chars; ++i) {
    WORD x, y;
    std::memcpy(&x, a + 2 * i, 2);
    std::memcpy(&y, b + 2 * i, 2);
    if (x != y) return FALSE;
    if (!x) return TRUE;
  }
  return TRUE;
}

// Reads "WMInfoCnt" and "WaterMark1".."WaterMark<n>" through `read`; all or nothing.
template <typename Reader>
DWORD LoadWatermarkValues(Reader read, BYTE** list) {
  *list = nullptr;
  DWORD count = 0;
  if (!read(u"WMInfoCnt", reinterpret_cast<BYTE*>(&count), 4, nullptr)) return 0;
  if (count == 0 || count > 0xFFFF) return 0;
  BYTE* items = static_cast<BYTE*>(GlobalAllocZero((size_t)(count + 1) * WATERMARK_RECORD_SIZE, kWmTag));
  if (!items) return 0;
  for (DWORD i = 1; i <= count; ++i) {
    WCHAR name[32];
    wsprintfW(name, u"WaterMark%d", (int)i);
    if (!read(name, items + (size_t)(i - 1) * WATERMARK_RECORD_SIZE, WATERMARK_RECORD_SIZE, &i)) {
      GlobalFreeMem(items);
      return 0;
    }
  }
  *list = items;
  return count;
}

void FreeList(WatermarkList* list) {
  GlobalFreeMem(list->items);
  list->items = nullptr;
  list->count = 0;
}
}  // namespace

WatermarkLists* GetWatermarkLists(RenderPdev* pdev) {
  return reinterpret_cast<WatermarkLists*>(reinterpret_cast<BYTE*>(&pdev->job) + 1388);
}

BOOL WatermarkMatchesOrder(const WatermarkOrderEntry* entry, const BYTE* record) {
  if (!entry || !record) return FALSE;
  const CHAR* recordKey = reinterpret_cast<const CHAR*>(record);
  if (entry->key[0] && recordKey[0]) return std::strncmp(entry->key, recordKey, 32) == 0;
  return SameTextW(reinterpret_cast<const BYTE*>(entry->title), record + 32, 32);
}

void SetWatermarkOrderEntry(WatermarkOrderEntry* entry, const BYTE* record, DWORD shared) {
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->key, record, 31);
  std::memcpy(entry->title, record + 32, 62);
  entry->shared = shared;
}

DWORD LoadSharedWatermarkList(HANDLE hPrinter, BYTE** list) {
  auto read = [hPrinter](LPCWSTR name, BYTE* buffer, DWORD size, const DWORD* item) {
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(name), &type, buffer, size, &needed);
    // A stored watermark is exactly one record long.
    return rc == ERROR_SUCCESS && (!item || needed == WATERMARK_RECORD_SIZE) && (item || needed == 4);
  };
  return LoadWatermarkValues(read, list);
}

DWORD LoadUserWatermarkList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, BYTE** list) {
  *list = nullptr;
  WCHAR path[600];
  if (!BuildPrinterUserKeyPath(vendor, printerName, driverName, path, 600)) return 0;
  HKEY key = nullptr;
  if (OpenUserHive(nullptr, FALSE, path, &key) != ERROR_SUCCESS || !key) return 0;
  auto read = [key](LPCWSTR name, BYTE* buffer, DWORD size, const DWORD*) {
    DWORD type = 0, got = size;
    return RegQueryValueExW(key, name, nullptr, &type, buffer, &got) == ERROR_SUCCESS;
  };
  DWORD count = LoadWatermarkValues(read, list);
  RegCloseKey(key);
  return count;
}

DWORD BuildWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD sharedCount,
                          const BYTE* shared, DWORD userCount, const BYTE* user, WatermarkOrderEntry** list) {
  *list = nullptr;
  const DWORD n = sharedCount + userCount;
  if (n == 0) return 0;
  WatermarkOrderEntry* entries =
      static_cast<WatermarkOrderEntry*>(GlobalAllocZero(sizeof(WatermarkOrderEntry) * (size_t)n, kWmTag));
  if (!entries) return 0;
  DWORD kept = 0;
  // Whether a kept entry of that kind already names the record (an order naming a watermark twice
  // keeps it once, so the list never grows beyond n).
  auto named = [&](const BYTE* record, DWORD isShared) {
    for (DWORD k = 0; k < kept; ++k) {
      if ((entries[k].shared != 0) == (isShared != 0) && WatermarkMatchesOrder(&entries[k], record))
        return true;
    }
    return false;
  };
  WCHAR path[620];
  HKEY key = nullptr;
  if (BuildPrinterUserKeyPath(vendor, printerName, driverName, path, 620, u"\\WMOrder") &&
      OpenUserHive(nullptr, FALSE, path, &key) == ERROR_SUCCESS && key) {
    for (DWORD i = 0; kept < n; ++i) {
      WCHAR name[32];
      wsprintfW(name, u"WMOrder%02d", (int)i);
      WatermarkOrderEntry entry{};
      DWORD type = 0, size = sizeof entry;
      if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&entry), &size) !=
          ERROR_SUCCESS)
        break;
      entry.key[31] = 0;
      entry.title[31] = 0;
      const BYTE* records = entry.shared ? shared : user;
      DWORD count = entry.shared ? sharedCount : userCount;
      for (DWORD r = 0; r < count; ++r) {
        const BYTE* record = records + (size_t)r * WATERMARK_RECORD_SIZE;
        if (WatermarkMatchesOrder(&entry, record)) {
          if (!named(record, entry.shared)) entries[kept++] = entry;
          break;
        }
      }
    }
    RegCloseKey(key);
  }
  for (DWORD r = 0; r < sharedCount && kept < n; ++r) {
    const BYTE* record = shared + (size_t)r * WATERMARK_RECORD_SIZE;
    if (!named(record, 1)) SetWatermarkOrderEntry(&entries[kept++], record, 1);
  }
  for (DWORD r = 0; r < userCount && kept < n; ++r) {
    const BYTE* record = user + (size_t)r * WATERMARK_RECORD_SIZE;
    if (!named(record, 0)) SetWatermarkOrderEntry(&entries[kept++], record, 0);
  }
  if (kept == 0) {
    GlobalFreeMem(entries);
    return 0;
  }
  *list = entries;
  return kept;
}

void LoadWatermarkLists(RenderPdev* pdev) {
  WatermarkLists* lists = GetWatermarkLists(pdev);
  WCHAR vendor[128], driver[260];
  GetCompanyName(vendor, 128);
  // The printer part of the key: client-side rendering connections resolved, else the name
  // without its leading backslashes.
  WCHAR keyName[600];
  const WCHAR* stripped = pdev->printerName;
  while (*stripped == u'\\') ++stripped;
  if (ResolvePrinterKeyName(stripped, nullptr, keyName, 600) != ERROR_SUCCESS)
    lstrcpynW(keyName, stripped, 600);
  BOOL haveDriver = GetPrinterDriverName(pdev->printerName, driver, 260);
  auto keep = [](WatermarkList* target, BYTE* items, DWORD count, DWORD limit, DWORD itemSize) {
    target->items = static_cast<BYTE*>(GlobalAllocZero((size_t)limit * itemSize, kWmTag));
    if (target->items) {
      target->count = count < limit ? count : limit;
      if (target->count) std::memcpy(target->items, items, (size_t)target->count * itemSize);
    }
    GlobalFreeMem(items);
  };
  if (!lists->shared.items) {
    BYTE* items = nullptr;
    DWORD count = LoadSharedWatermarkList(pdev->hPrinter, &items);
    keep(&lists->shared, items, count, MAX_SHARED_WATERMARKS, WATERMARK_RECORD_SIZE);
  }
  if (!lists->user.items && haveDriver) {
    BYTE* items = nullptr;
    DWORD count = LoadUserWatermarkList(vendor, keyName, driver, &items);
    keep(&lists->user, items, count, MAX_PERSONAL_WATERMARKS, WATERMARK_RECORD_SIZE);
  }
  if (!lists->order.items) {
    WatermarkOrderEntry* entries = nullptr;
    DWORD count = BuildWatermarkOrder(vendor, keyName, haveDriver ? driver : u"", lists->shared.count,
                                      lists->shared.items, lists->user.count, lists->user.items, &entries);
    if (count)
      keep(&lists->order, reinterpret_cast<BYTE*>(entries), count, MAX_WATERMARK_ORDER,
           WATERMARK_ORDER_ENTRY_SIZE);
  }
}

void FreeWatermarkLists(RenderPdev* pdev) {
  WatermarkLists* lists = GetWatermarkLists(pdev);
  FreeList(&lists->shared);
  FreeList(&lists->user);
  FreeList(&lists->order);
}

BOOL SelectJobWatermark(RenderPdev* pdev, BYTE* devModeObject, BYTE* record) {
  WatermarkLists* lists = GetWatermarkLists(pdev);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(devModeObject));
  if (oem->wWmkListPos >= lists->order.count) oem->wWmkListPos = 0;
  if (!lists->order.items || lists->order.count == 0) return 0;
  const WatermarkOrderEntry* entry =
      reinterpret_cast<const WatermarkOrderEntry*>(lists->order.items) + oem->wWmkListPos;
  const WatermarkList& source = entry->shared ? lists->shared : lists->user;
  for (DWORD r = 0; r < source.count; ++r) {
    const BYTE* candidate = source.items + (size_t)r * WATERMARK_RECORD_SIZE;
    if (WatermarkMatchesOrder(entry, candidate)) {
      std::memcpy(record, candidate, WATERMARK_RECORD_SIZE);
      return 1;
    }
  }
  return 0;
}

void RefreshJobWatermark(RenderPdev* pdev) {
  LoadWatermarkLists(pdev);
  if (!GetWatermarkLists(pdev)->order.items) return;
  BYTE record[WATERMARK_RECORD_SIZE];
  if (!SelectJobWatermark(pdev, pdev->pDevMode, record)) return;
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(pdev->pDevMode));
  const BYTE* own = reinterpret_cast<const BYTE*>(&oem->WmkInfo);
  if (!SameTextW(own + 32, record + 32, 32) || !SameTextW(own + 96, record + 96, 129))
    std::memcpy(&oem->WmkInfo, record, WATERMARK_RECORD_SIZE);
}
