// The device overlay form list and its per-user store.
#include "overlay/deviceformlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zedq/textfit.h>

#include "devicelib.h"
#include "devicelink/printeraddress.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "modinfo.h"
#include "overlay/formlist.h"

namespace {

// The overlay answer of the device library: a count and the records.
struct OverlayRecord {
  // The three texts are fixed-width fields that may fill their whole width without a terminator,
  // so MergeDeviceOverlays copies each into a buffer one byte larger before it uses it as a
  // string.
  CHAR szFormName[128];
  CHAR szName[128];
  CHAR szLocation[32];
};
static_assert(sizeof(OverlayRecord) == 288);
struct OverlayAnswer {
  DWORD dwCount;
  // The pointer is 8 bytes wide and aligned to 8, so 4 bytes of padding follow dwCount and the
  // answer takes 16 bytes.
  OverlayRecord* pRecords;
};
static_assert(sizeof(OverlayAnswer) == 16 && offsetof(OverlayAnswer, pRecords) == 8);

// UTF-16 to ANSI, cut to cbOut - 1 bytes on a character boundary.
void ToAnsi(LPCWSTR pszIn, LPSTR pszOut, DWORD cbOut) {
  // The whole text is converted first, with room for 4 bytes per character, and cut afterwards.
  // Converting straight into a short output would make the call fail instead of shortening the
  // text.
  CHAR full[4 * (DEVICE_FORM_VALUE_CHARS + 1)] = {};
  WideCharToMultiByte(CP_ACP, 0, pszIn, -1, full, sizeof full - 1, nullptr, nullptr);
  CopyAnsiCut(pszOut, full, cbOut);
}

bool IsAsciiLetter(WCHAR c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Takes the entry out of the chain without freeing it. A missing neighbour means the entry was the
// head or the tail, so the list's own pointer moves instead.
void Unlink(DeviceFormList* l, DeviceFormEntry* e) {
  if (e->pPrev)
    e->pPrev->pNext = e->pNext;
  else
    l->pHead = e->pNext;
  if (e->pNext)
    e->pNext->pPrev = e->pPrev;
  else
    l->pTail = e->pPrev;
}

}  // namespace

void CopyAnsiCut(LPSTR pszOut, LPCSTR pszIn, DWORD cbMax) {
  if (!pszOut || !cbMax) return;
  zedq::CopyFitted(pszOut, static_cast<int>(cbMax), pszIn);
}

void SplitFormField(LPCWSTR pszText, LPWSTR pszName, LPWSTR pszFormName, LPWSTR pszLocation, DWORD cchField) {
  LPWSTR fields[3] = {pszName, pszFormName, pszLocation};
  const WCHAR* p = pszText ? pszText : u"";
  for (LPWSTR out : fields) {
    DWORD n = 0;
    // Characters beyond the field's room are still consumed, so the next field starts after the
    // right comma. "Logo,Form A,3" gives "Logo", "Form A" and "3"; text after a third comma is not
    // read.
    for (; *p && *p != u','; ++p)
      if (n + 1 < cchField) out[n++] = *p;
    if (cchField) out[n] = 0;
    // At the end of the text p stays on the terminator, which leaves the remaining fields empty.
    if (*p == u',') ++p;
  }
}

DeviceFormList* LoadDeviceFormList(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName) {
  if (!pszVendor || !pszPrinterName || !pszDriverName) return nullptr;
  // LPTR zeroes the block, so the list starts with null head, tail, key and reserved slots.
  auto* l = static_cast<DeviceFormList*>(LocalAlloc(LPTR, sizeof(DeviceFormList)));
  if (!l) return nullptr;
  WCHAR key[1024];
  if (!BuildPrinterUserKeyPath(pszVendor, pszPrinterName, pszDriverName, key, 1024) ||
      RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &l->hKey, nullptr) !=
          ERROR_SUCCESS ||
      !l->hKey) {
    LocalFree(l);
    return nullptr;
  }
  DWORD count = 0;
  // A count that cannot be read or exceeds the limit gives an empty list, not a failed load.
  if (ReadFormCount(l->hKey, u"FormCount", &count) && count <= FORM_LIST_MAX_COUNT) {
    for (DWORD i = 1; i <= count; ++i) {
      WCHAR name[32], text[DEVICE_FORM_VALUE_CHARS + 1] = {};
      FormValueName(name, i);
      // A missing or unreadable value is skipped and the later numbers are still tried.
      if (!ReadStoredText(l->hKey, name, text, DEVICE_FORM_VALUE_CHARS + 1)) continue;
      WCHAR f0[DEVICE_FORM_VALUE_CHARS + 1], f1[DEVICE_FORM_VALUE_CHARS + 1], f2[DEVICE_FORM_VALUE_CHARS + 1];
      SplitFormField(text, f0, f1, f2, DEVICE_FORM_VALUE_CHARS + 1);
      CHAR szName[260], szLocation[8];
      ToAnsi(f0, szName, sizeof szName);
      ToAnsi(f2, szLocation, sizeof szLocation);
      // The module writes the location as a number; a text starting with a letter reads as 0.
      const LONG lLocation = IsAsciiLetter(f2[0]) ? 0 : static_cast<LONG>(std::atoi(szLocation));
      // The first stored value with a given name and location wins. AddDeviceFormEntry checks
      // again after cutting the name, so two long names with the same first 40 bytes and the same
      // location also become one entry.
      if (FindDeviceFormEntry(l, szName, lLocation)) continue;
      DeviceFormEntry* e = AddDeviceFormEntry(l, szName, lLocation);
      if (!e) continue;
      // What was stored is registered by definition. The on-device flag stays 0 until
      // MergeDeviceOverlays sees the form in the device's answer.
      e->bRegistered = 1;
      ToAnsi(f1, e->szFormName, DEVICE_FORM_FORMNAME_BYTES);
    }
  }
  return l;
}

// The order is values, count, then deletion. With an old count of 5 and 3 registered entries,
// Form1 to Form3 are written, FormCount becomes 3, and then Form4 and Form5 go. A failed value
// write returns before the count changes.
BOOL SaveDeviceFormList(DeviceFormList* pList) {
  if (!pList || !pList->hKey) return FALSE;
  DWORD old = 0;
  ReadFormCount(pList->hKey, u"FormCount", &old);
  DWORD n = 0;
  for (DeviceFormEntry* e = pList->pHead; e; e = e->pNext) {
    if (!e->bRegistered) continue;
    // The longest text is 40 + 1 + 63 + 1 + 11 = 116 bytes and a terminator, which fits the 121
    // bytes here.
    CHAR szText[DEVICE_FORM_NAME_BYTES + DEVICE_FORM_FORMNAME_BYTES + 16];
    std::snprintf(szText, sizeof szText, "%.40s,%.63s,%d", e->szName, e->szFormName,
                  static_cast<int>(e->lLocation));
    WCHAR text[DEVICE_FORM_VALUE_CHARS + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, szText, -1, text, DEVICE_FORM_VALUE_CHARS + 1);
    text[DEVICE_FORM_VALUE_CHARS] = 0;
    WCHAR name[32];
    // The number advances for registered entries alone, so the stored names have no gaps when
    // unregistered entries lie between them.
    FormValueName(name, ++n);
    const DWORD cb = static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR));
    if (RegSetValueExW(pList->hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), cb) !=
        ERROR_SUCCESS)
      return FALSE;
  }
  if (!WriteFormCount(pList->hKey, u"FormCount", n)) return FALSE;
  DeleteFormValues(pList->hKey, n, old);
  return TRUE;
}

BOOL FreeDeviceFormList(DeviceFormList* pList) {
  if (!pList) return FALSE;
  for (DeviceFormEntry* e = pList->pHead; e;) {
    // The next pointer is read before the entry that holds it is freed.
    DeviceFormEntry* next = e->pNext;
    LocalFree(e);
    e = next;
  }
  if (pList->hKey) RegCloseKey(pList->hKey);
  LocalFree(pList);
  return TRUE;
}

DeviceFormEntry* GetDeviceFormListHead(DeviceFormList* pList) {
  return pList ? pList->pHead : nullptr;
}

void* GetDeviceFormListAux(DeviceFormList* pList) {
  return pList ? pList->pReserved[0] : nullptr;
}

// Names in the list hold at most 40 bytes, so a caller with a longer name must cut it with
// CopyAnsiCut first or it cannot match.
DeviceFormEntry* FindDeviceFormEntry(DeviceFormList* pList, LPCSTR pszName, LONG lLocation) {
  if (!pList || !pszName) return nullptr;
  for (DeviceFormEntry* e = pList->pHead; e; e = e->pNext)
    if (e->lLocation == lLocation && lstrcmpiA(e->szName, pszName) == 0) return e;
  return nullptr;
}

DeviceFormEntry* AddDeviceFormEntry(DeviceFormList* pList, LPCSTR pszName, LONG lLocation) {
  if (!pList || !pszName) return nullptr;
  CHAR szName[DEVICE_FORM_NAME_BYTES];
  // The name is cut before the search, so the duplicate check compares what would really be
  // stored.
  CopyAnsiCut(szName, pszName, sizeof szName);
  if (FindDeviceFormEntry(pList, szName, lLocation)) return nullptr;
  // The zeroed block supplies the cleared flags, the empty form name and the null pNext of the new
  // tail.
  auto* e = static_cast<DeviceFormEntry*>(LocalAlloc(LPTR, sizeof(DeviceFormEntry)));
  if (!e) return nullptr;
  std::memcpy(e->szName, szName, sizeof szName);
  e->lLocation = lLocation;
  e->pPrev = pList->pTail;
  if (pList->pTail)
    pList->pTail->pNext = e;
  else
    pList->pHead = e;
  pList->pTail = e;
  return e;
}

// The entry must belong to this list, since Unlink may change the list's head or tail. The pointer
// is invalid afterwards.
BOOL RemoveDeviceFormEntry(DeviceFormList* pList, DeviceFormEntry* pEntry) {
  if (!pList || !pEntry) return FALSE;
  Unlink(pList, pEntry);
  LocalFree(pEntry);
  return TRUE;
}

void MergeDeviceOverlays(DeviceFormList* pList, LPCWSTR pszPrinterName) {
  if (!pList || !pszPrinterName) return;
  CHAR szAddress[64] = {};
  DWORD cb = 0;
  // An address that does not fit leaves the buffer untouched (empty).
  if (!QueryPrinterIpAddress(pszPrinterName, szAddress, sizeof szAddress, &cb) || !szAddress[0]) return;
  szAddress[sizeof szAddress - 1] = 0;
  auto isModelOk = reinterpret_cast<PFN_MIB_IsModelOK>(GetDeviceLibraryEntry(DEVLIB_MIB_IsModelOK));
  auto request = reinterpret_cast<PFN_MIB_OverlayRequest>(GetDeviceLibraryEntry(DEVLIB_MIB_OverlayRequest));
  auto freeInfo =
      reinterpret_cast<PFN_MIB_FreeOverlayInfo>(GetDeviceLibraryEntry(DEVLIB_MIB_FreeOverlayInfo));
  // The model check runs after both entry points are known to exist, and the overlay request is
  // sent after the model is confirmed.
  if (!isModelOk || !request || !isModelOk(szAddress)) return;
  OverlayAnswer* answer = static_cast<OverlayAnswer*>(request(szAddress, 1));
  if (!answer) return;
  for (DWORD i = 0; answer->pRecords && i < answer->dwCount; ++i) {
    const OverlayRecord& r = answer->pRecords[i];
    CHAR szName[sizeof r.szName + 1] = {}, szForm[sizeof r.szFormName + 1] = {},
                                  szKeyword[sizeof r.szLocation + 1] = {};
    std::memcpy(szName, r.szName, sizeof r.szName);
    std::memcpy(szForm, r.szFormName, sizeof r.szFormName);
    std::memcpy(szKeyword, r.szLocation, sizeof r.szLocation);
    DWORD dwLocation = 0;
    GetOvlFormLocationId(szKeyword, &dwLocation);
    const LONG lLocation = static_cast<LONG>(dwLocation);
    CHAR szCut[DEVICE_FORM_NAME_BYTES];
    // Cut to the stored length, so that a long device name finds the entry made from it earlier.
    CopyAnsiCut(szCut, szName, sizeof szCut);
    DeviceFormEntry* e = FindDeviceFormEntry(pList, szCut, lLocation);
    if (!e) {
      e = AddDeviceFormEntry(pList, szCut, lLocation);
      // An entry already in the list keeps its own form name; the device's form name goes into new
      // entries.
      if (e) CopyAnsiCut(e->szFormName, szForm, DEVICE_FORM_FORMNAME_BYTES);
    }
    if (e) e->bOnDevice = 1;
  }
  // By now the names have been copied into the entries, so nothing in the list points into the
  // answer.
  if (freeInfo) freeInfo(answer);
}

BOOL GetOvlLocationName(LONG lLocation, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  pszOut[0] = 0;
  if (!g_pCmnDevCap) return FALSE;
  // The list pointer lies at an odd offset of the packed record: copy it out.
  const BYTE* list = nullptr;
  std::memcpy(&list, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + offsetof(CMNDCDATA, pOvlFormLocation),
              sizeof list);
  if (!list) return FALSE;
  // Rows ended by the first row with an empty keyword.
  for (const BYTE* row = list;; row += sizeof(OptionLongTextEntry)) {
    // Rows are copied out before use because they may lie at unaligned addresses.
    OptionLongTextEntry entry;
    std::memcpy(&entry, row, sizeof entry);
    if (entry.head.szKeyword[0] == '\0') break;
    if (entry.head.nValue == lLocation) {
      // One unit longer than the row's name field, so a name that fills the field is still
      // terminated.
      WCHAR name[OPTION_NAME_SIZE + 1] = {};
      std::memcpy(name, entry.head.szName, sizeof entry.head.szName);
      lstrcpynW(pszOut, name, static_cast<int>(cchOut));
      return TRUE;
    }
  }
  return FALSE;
}

void PruneDeviceFormList(DeviceFormList* pList) {
  if (!pList) return;
  // Removal frees the entry, so its pNext can no longer be followed and the scan restarts from the
  // head. The loop ends after a pass that removes nothing. Entries with neither flag stay.
  for (bool removed = true; removed;) {
    removed = false;
    for (DeviceFormEntry* e = pList->pHead; e; e = e->pNext)
      if (e->bOnDevice && !e->bRegistered) {
        RemoveDeviceFormEntry(pList, e);
        removed = true;
        break;  // from the head again
      }
  }
}
