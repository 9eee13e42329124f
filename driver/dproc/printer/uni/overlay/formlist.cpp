// The host overlay form list and its stores (per-user registry key, or VEFORM.INI on NT 4.0).
#include "overlay/formlist.h"

#include <cstring>

namespace {

// One block for the entry and its path.
FormListEntry* NewEntry(LPCWSTR pszPath, LONG bShared) {
  if (!pszPath) return nullptr;
  FormFileHeader header;
  std::memset(&header, 0, sizeof header);
  if (!ReadFormFileHeader(pszPath, &header)) return nullptr;
  const size_t cch = static_cast<size_t>(lstrlenW(pszPath));
  size_t cb = offsetof(FormListEntry, szPath) + (cch + 1) * sizeof(WCHAR);
  if (cb < sizeof(FormListEntry)) cb = sizeof(FormListEntry);
  auto* e = static_cast<FormListEntry*>(LocalAlloc(LPTR, cb));
  if (!e) return nullptr;
  e->pszPath = reinterpret_cast<LPWSTR>(reinterpret_cast<BYTE*>(e) + offsetof(FormListEntry, szPath));
  std::memcpy(e->pszPath, pszPath, (cch + 1) * sizeof(WCHAR));
  e->Header = header;
  e->bShared = bShared;
  return e;
}

void Append(FormListEntry*& head, FormListEntry*& tail, FormListEntry* e) {
  e->pPrev = tail;
  e->pNext = nullptr;
  if (tail)
    tail->pNext = e;
  else
    head = e;
  tail = e;
}

void FreeChain(FormListEntry*& head, FormListEntry*& tail) {
  for (FormListEntry* e = head; e;) {
    FormListEntry* next = e->pNext;
    LocalFree(e);
    e = next;
  }
  head = tail = nullptr;
}

// Network paths (two leading backslashes) never enter the list from the store.
bool IsNetworkPath(LPCWSTR p) {
  return p[0] == u'\\' && p[1] == u'\\';
}

BOOL WritePath(HKEY hKey, DWORD n, LPCWSTR pszPath) {
  WCHAR name[32];
  FormValueName(name, n);
  const DWORD cb = static_cast<DWORD>((lstrlenW(pszPath) + 1) * sizeof(WCHAR));
  return RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszPath), cb) == ERROR_SUCCESS;
}

// Written over the old value in place: a count deleted first and then not written would take the
// whole list with it.
BOOL WriteIniCount(const FormList* l, LPCWSTR pszKey, DWORD dwCount) {
  WCHAR text[16];
  wsprintfW(text, u"%u", dwCount);
  return WritePrivateProfileStringW(l->szIniSection, pszKey, text, l->szIniPath);
}

// The shared part as "Form1" onwards, then "SharedFormCount"; false at the first failed write,
// before the count is written.
bool WriteSharedPart(FormList* pList, DWORD* pdwCount) {
  DWORD n = 0;
  *pdwCount = 0;
  if (pList->bIniMode) {
    for (FormListEntry* e = pList->pSharedHead; e; e = e->pNext) {
      WCHAR name[32];
      FormValueName(name, ++n);
      if (!WritePrivateProfileStringW(pList->szIniSection, name, e->pszPath, pList->szIniPath)) return false;
    }
    if (!WriteIniCount(pList, u"SharedFormCount", n)) return false;
  } else {
    if (!pList->hKey) return false;
    for (FormListEntry* e = pList->pSharedHead; e; e = e->pNext)
      if (!WritePath(pList->hKey, ++n, e->pszPath)) return false;
    if (!WriteFormCount(pList->hKey, u"SharedFormCount", n)) return false;
  }
  *pdwCount = n;
  return true;
}

DWORD ReadIniCount(const FormList* l, LPCWSTR pszKey) {
  const UINT n = GetPrivateProfileIntW(l->szIniSection, pszKey, 0, l->szIniPath);
  return static_cast<DWORD>(n);
}

void LoadIniList(FormList* l) {
  const DWORD count = ReadIniCount(l, u"FormCount");
  if (count > FORM_LIST_MAX_COUNT) return;
  for (DWORD i = 1; i <= count; ++i) {
    WCHAR name[32], path[FORM_LIST_INI_CHARS + 1] = {};
    FormValueName(name, i);
    GetPrivateProfileStringW(l->szIniSection, name, u"", path, FORM_LIST_INI_CHARS + 1, l->szIniPath);
    if (!path[0] || IsNetworkPath(path)) continue;
    AddFormListEntry(l, path);
  }
}

void LoadRegistryList(FormList* l) {
  DWORD count = 0;
  if (!ReadFormCount(l->hKey, u"FormCount", &count) || count > FORM_LIST_MAX_COUNT) return;
  for (DWORD i = 1; i <= count; ++i) {
    WCHAR name[32], path[FORM_LIST_VALUE_CHARS + 1];
    FormValueName(name, i);
    if (!ReadStoredText(l->hKey, name, path, FORM_LIST_VALUE_CHARS + 1)) continue;
    if (IsNetworkPath(path)) continue;
    AddFormListEntry(l, path);
  }
}

}  // namespace

BOOL IsFormListIniMode() {
  OSVERSIONINFOW vi;
  std::memset(&vi, 0, sizeof vi);
  vi.dwOSVersionInfoSize = sizeof vi;
  if (!GetVersionExW(&vi)) return FALSE;
  return vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion == 4;
}

BOOL BuildFormListIniPath(LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  pszOut[0] = 0;
  WCHAR dir[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryW(dir, MAX_PATH + 1);
  if (n == 0 || n > MAX_PATH) return FALSE;
  const bool slash = dir[n - 1] == u'\\';
  if (n + (slash ? 0 : 1) + 10 + 1 > cchOut) return FALSE;
  wsprintfW(pszOut, u"%s%sVEFORM.INI", dir, slash ? u"" : u"\\");
  return TRUE;
}

BOOL ReadStoredText(HKEY hKey, LPCWSTR pszName, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return FALSE;
  pszOut[0] = 0;
  DWORD type = 0, cb = 0;
  if (RegQueryValueExW(hKey, pszName, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) return FALSE;
  // The whole value is read, so that a long one is cut rather than refused.
  BYTE* data = static_cast<BYTE*>(LocalAlloc(LPTR, cb + sizeof(WCHAR)));
  if (!data) return FALSE;
  DWORD got = cb;
  const LONG rc = RegQueryValueExW(hKey, pszName, nullptr, &type, data, &got);
  if (rc == ERROR_SUCCESS) {
    const DWORD chars = (got < cb ? got : cb) / sizeof(WCHAR);
    DWORD i = 0;
    for (; i < chars && i + 1 < cchOut; ++i) {
      WCHAR c;
      std::memcpy(&c, data + i * sizeof(WCHAR), sizeof c);
      if (!c) break;
      pszOut[i] = c;
    }
    pszOut[i] = 0;
  }
  LocalFree(data);
  return rc == ERROR_SUCCESS;
}

FormList* LoadFormList(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName) {
  if (!pszVendor || !pszPrinterName || !pszDriverName) return nullptr;
  auto* l = static_cast<FormList*>(LocalAlloc(LPTR, sizeof(FormList)));
  if (!l) return nullptr;
  if (IsFormListIniMode()) {
    l->bIniMode = 1;
    BuildFormListIniPath(l->szIniPath, 260);
    lstrcpynW(l->szIniSection, pszPrinterName, 260);
    LoadIniList(l);
    return l;
  }
  WCHAR key[1024];
  HKEY hKey = nullptr;
  if (!BuildPrinterUserKeyPath(pszVendor, pszPrinterName, pszDriverName, key, 1024) ||
      RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
          ERROR_SUCCESS ||
      !hKey) {
    LocalFree(l);
    return nullptr;
  }
  l->hKey = hKey;
  LoadRegistryList(l);
  return l;
}

LONG SaveSharedFormList(FormList* pList) {
  if (!pList) return 0;
  DWORD n = 0;
  return WriteSharedPart(pList, &n) ? static_cast<LONG>(n) : 0;
}

// A shared part that could not be written stops the save: the own forms are not renumbered under
// a "SharedFormCount" that no longer describes them, so a document keeps the form it selected.
BOOL SaveFormList(FormList* pList) {
  if (!pList) return FALSE;
  if (pList->bIniMode) {
    const DWORD old = ReadIniCount(pList, u"FormCount");
    DWORD n = 0;
    if (!WriteSharedPart(pList, &n)) return FALSE;
    for (FormListEntry* e = pList->pOwnHead; e; e = e->pNext) {
      WCHAR name[32];
      FormValueName(name, ++n);
      if (!WritePrivateProfileStringW(pList->szIniSection, name, e->pszPath, pList->szIniPath)) return FALSE;
    }
    if (!WriteIniCount(pList, u"FormCount", n)) return FALSE;
    const DWORD last = old < FORM_LIST_MAX_COUNT ? old : FORM_LIST_MAX_COUNT;
    for (DWORD i = n + 1; i <= last; ++i) {
      WCHAR name[32];
      FormValueName(name, i);
      WritePrivateProfileStringW(pList->szIniSection, name, nullptr, pList->szIniPath);
    }
    return TRUE;
  }
  if (!pList->hKey) return FALSE;
  DWORD old = 0;
  ReadFormCount(pList->hKey, u"FormCount", &old);
  DWORD n = 0;
  if (!WriteSharedPart(pList, &n)) return FALSE;
  for (FormListEntry* e = pList->pOwnHead; e; e = e->pNext)
    if (!WritePath(pList->hKey, ++n, e->pszPath)) return FALSE;
  if (!WriteFormCount(pList->hKey, u"FormCount", n)) return FALSE;
  DeleteFormValues(pList->hKey, n, old);
  return TRUE;
}

BOOL FreeFormList(FormList* pList) {
  if (!pList) return FALSE;
  FreeChain(pList->pOwnHead, pList->pOwnTail);
  FreeChain(pList->pSharedHead, pList->pSharedTail);
  if (pList->hKey) RegCloseKey(pList->hKey);
  LocalFree(pList);
  return TRUE;
}

FormListEntry* GetFormListHead(FormList* pList) {
  return pList ? pList->pOwnHead : nullptr;
}

FormListEntry* GetSharedFormListHead(FormList* pList) {
  return pList ? pList->pSharedHead : nullptr;
}

FormListEntry* AddFormListEntry(FormList* pList, LPCWSTR pszPath) {
  if (!pList) return nullptr;
  FormListEntry* e = NewEntry(pszPath, 0);
  if (e) Append(pList->pOwnHead, pList->pOwnTail, e);
  return e;
}

FormListEntry* AddSharedFormEntry(FormList* pList, LPCWSTR pszPath) {
  if (!pList) return nullptr;
  FormListEntry* e = NewEntry(pszPath, 1);
  if (e) Append(pList->pSharedHead, pList->pSharedTail, e);
  return e;
}

BOOL RemoveFormListEntry(FormList* pList, FormListEntry* pEntry) {
  if (!pList || !pEntry) return FALSE;
  FormListEntry*& head = pEntry->bShared ? pList->pSharedHead : pList->pOwnHead;
  FormListEntry*& tail = pEntry->bShared ? pList->pSharedTail : pList->pOwnTail;
  if (pEntry->pPrev)
    pEntry->pPrev->pNext = pEntry->pNext;
  else
    head = pEntry->pNext;
  if (pEntry->pNext)
    pEntry->pNext->pPrev = pEntry->pPrev;
  else
    tail = pEntry->pPrev;
  LocalFree(pEntry);
  return TRUE;
}

void ClearSharedFormList(FormList* pList) {
  if (pList) FreeChain(pList->pSharedHead, pList->pSharedTail);
}

LONG ScanSharedFormFolder(FormList* pList, LPCWSTR pszFolder) {
  if (!pList || !pszFolder || !pszFolder[0]) return 0;
  ClearSharedFormList(pList);
  const int cchFolder = lstrlenW(pszFolder);
  const bool slash = pszFolder[cchFolder - 1] == u'\\';
  // folder, backslash, a file name of up to 259 characters and the terminator
  const size_t cchPath = static_cast<size_t>(cchFolder) + 1 + MAX_PATH + 1;
  auto* path = static_cast<LPWSTR>(LocalAlloc(LPTR, cchPath * sizeof(WCHAR)));
  if (!path) return 0;
  // (copied, not formatted: the formatter stops at 1024 characters)
  std::memcpy(path, pszFolder, static_cast<size_t>(cchFolder) * sizeof(WCHAR));
  const int cchDir = cchFolder + (slash ? 0 : 1);
  if (!slash) path[cchFolder] = u'\\';
  lstrcpyW(path + cchDir, u"*.QFM");
  LONG added = 0;
  WIN32_FIND_DATAW fd;
  HANDLE hFind = FindFirstFileW(path, &fd);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      lstrcpynW(path + cchDir, fd.cFileName, MAX_PATH + 1);
      bool own = false;
      for (FormListEntry* e = pList->pOwnHead; e && !own; e = e->pNext)
        own = lstrcmpiW(e->pszPath, path) == 0;
      if (!own && AddSharedFormEntry(pList, path)) ++added;
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
  }
  LocalFree(path);
  return added;
}

void FormValueName(LPWSTR pszOut, DWORD n) {
  wsprintfW(pszOut, u"Form%u", n);
}

BOOL ReadFormCount(HKEY hKey, LPCWSTR pszName, DWORD* pdwCount) {
  DWORD value = 0, type = 0, cb = sizeof value;
  if (RegQueryValueExW(hKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb) !=
          ERROR_SUCCESS ||
      cb != sizeof value)
    return FALSE;
  *pdwCount = value;
  return TRUE;
}

BOOL WriteFormCount(HKEY hKey, LPCWSTR pszName, DWORD dwCount) {
  return RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwCount),
                        sizeof dwCount) == ERROR_SUCCESS;
}

void DeleteFormValues(HKEY hKey, DWORD dwWritten, DWORD dwOldCount) {
  const DWORD last = dwOldCount < FORM_LIST_MAX_COUNT ? dwOldCount : FORM_LIST_MAX_COUNT;
  for (DWORD i = dwWritten + 1; i <= last; ++i) {
    WCHAR name[32];
    FormValueName(name, i);
    RegDeleteValueW(hKey, name);
  }
}
