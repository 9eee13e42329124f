// The shared and personal EasySet stores and the stored display order.
#include "easyset/easysetstore.h"

#include <cstring>
#include <vector>

namespace {

const WCHAR kDataCountValue[] = u"EasySetDataCnt";
const WCHAR kDataValueFormat[] = u"EasySetData%04d";
const WCHAR kOrderCountValue[] = u"EasySetOrderCnt";
const WCHAR kOrderValueFormat[] = u"EasySetOrder%02d";
constexpr DWORD kKeyPathChars = 520;

// One of the two places a record stream lives: the printer's data or an open user key.
struct ValueStore {
  HANDLE hPrinter = nullptr;
  HKEY hKey = nullptr;

  // Reads at most cb bytes; the bytes read, or FALSE when the value is missing or larger.
  BOOL Read(LPCWSTR pszName, void* pData, DWORD cb, DWORD* pcbRead) const {
    DWORD type = 0, cbDone = cb;
    LONG rc;
    if (hPrinter)
      rc = LONG(GetPrinterDataW(hPrinter, const_cast<LPWSTR>(pszName), &type, static_cast<LPBYTE>(pData), cb,
                                &cbDone));
    else
      rc = RegQueryValueExW(hKey, pszName, nullptr, &type, static_cast<LPBYTE>(pData), &cbDone);
    if (rc != ERROR_SUCCESS || cbDone > cb) return FALSE;
    *pcbRead = cbDone;
    return TRUE;
  }
  BOOL Write(LPCWSTR pszName, DWORD type, const void* pData, DWORD cb) const {
    auto* p = static_cast<LPBYTE>(const_cast<void*>(pData));
    LONG rc = hPrinter ? LONG(SetPrinterDataW(hPrinter, const_cast<LPWSTR>(pszName), type, p, cb))
                       : RegSetValueExW(hKey, pszName, 0, type, p, cb);
    if (rc != ERROR_SUCCESS) SetLastError(DWORD(rc));
    return rc == ERROR_SUCCESS;
  }
  BOOL Delete(LPCWSTR pszName) const {
    LONG rc = hPrinter ? LONG(DeletePrinterDataW(hPrinter, const_cast<LPWSTR>(pszName)))
                       : RegDeleteValueW(hKey, pszName);
    return rc == ERROR_SUCCESS;
  }
  BOOL ReadDword(LPCWSTR pszName, DWORD* pValue) const {
    DWORD value = 0, cb = 0;
    if (!Read(pszName, &value, sizeof value, &cb) || cb != sizeof value) return FALSE;
    *pValue = value;
    return TRUE;
  }
};

// The user key of the printer, created when missing; the caller closes it.
HKEY OpenEasySetUserKey(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName) {
  WCHAR szPath[kKeyPathChars];
  if (!BuildPrinterUserKeyPath(pszVendor, pszPrinterName, pszDriverName, szPath, kKeyPathChars))
    return nullptr;
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, szPath, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return nullptr;
  return hKey;
}

// The records of the entries that belong to a store, concatenated in list order.
BOOL BuildEasySetStream(const EasySetList* pList, LONG kind, std::vector<BYTE>* pStream) {
  size_t total = 0;
  for (const EasySetEntry* p = GetFirstEasySet(pList); p; p = p->next)
    if (!p->isDefault && p->kind == kind) total += sizeof(EasySetHeader) + p->header.textLength;
  if (total > 0xFFFFFFFFu) return FALSE;
  pStream->clear();
  pStream->reserve(total);
  for (const EasySetEntry* p = GetFirstEasySet(pList); p; p = p->next) {
    if (p->isDefault || p->kind != kind) continue;
    const BYTE* pHeader = reinterpret_cast<const BYTE*>(&p->header);
    pStream->insert(pStream->end(), pHeader, pHeader + sizeof(EasySetHeader));
    pStream->insert(pStream->end(), p->text, p->text + p->header.textLength);
  }
  return TRUE;
}

// Reads the whole stored stream (the chunks the count names, as far as they can be read).
std::vector<BYTE> ReadEasySetStream(const ValueStore& store, bool* pWhole = nullptr) {
  std::vector<BYTE> stream;
  bool whole = true;
  DWORD count = 0;
  if (store.ReadDword(kDataCountValue, &count)) {
    std::vector<BYTE> chunk(EASYSET_CHUNK_BYTES);
    for (DWORD n = 1; n <= count; ++n) {
      WCHAR szName[32];
      wsprintfW(szName, kDataValueFormat, int(n));
      DWORD cbRead = 0;
      if (!store.Read(szName, chunk.data(), EASYSET_CHUNK_BYTES, &cbRead)) {
        whole = false;
        break;
      }
      stream.insert(stream.end(), chunk.begin(), chunk.begin() + cbRead);
    }
  }
  if (pWhole) *pWhole = whole;
  return stream;
}

// Writes the chunks of a stream over the stored ones. A chunk that already holds these bytes is
// not written again, so that a change costs the chunks it touches. FALSE as soon as a write fails.
BOOL PutEasySetChunks(const ValueStore& store, const BYTE* pStream, DWORD cbStream) {
  if (!pStream && cbStream) return FALSE;
  DWORD count = 0;
  std::vector<BYTE> stored(EASYSET_CHUNK_BYTES);
  for (DWORD offset = 0; offset < cbStream;) {
    DWORD cb = cbStream - offset < EASYSET_CHUNK_BYTES ? cbStream - offset : EASYSET_CHUNK_BYTES;
    WCHAR szName[32];
    wsprintfW(szName, kDataValueFormat, int(count + 1));
    DWORD cbStored = 0;
    const bool same = store.Read(szName, stored.data(), EASYSET_CHUNK_BYTES, &cbStored) && cbStored == cb &&
                      std::memcmp(stored.data(), pStream + offset, cb) == 0;
    if (!same && !store.Write(szName, REG_BINARY, pStream + offset, cb)) return FALSE;
    ++count;
    offset += cb;
  }
  DWORD storedCount = 0;
  if (!(store.ReadDword(kDataCountValue, &storedCount) && storedCount == count) &&
      !store.Write(kDataCountValue, REG_DWORD, &count, sizeof count))
    return FALSE;
  for (DWORD n = count + 1;; ++n) {
    WCHAR szName[32];
    wsprintfW(szName, kDataValueFormat, int(n));
    if (!store.Delete(szName)) break;
  }
  return TRUE;
}

// Writes a stream as the store; when a write fails the stream that was stored before is put back
// (as far as the store still takes writes), so that a failed save does not leave half a change.
// The thread's last error is 0 after success, else the error of the failed write.
BOOL WriteEasySetChunks(const ValueStore& store, const BYTE* pStream, DWORD cbStream) {
  if (!pStream && cbStream) return FALSE;
  const std::vector<BYTE> previous = ReadEasySetStream(store);
  SetLastError(0);
  if (PutEasySetChunks(store, pStream, cbStream)) {
    SetLastError(0);
    return TRUE;
  }
  DWORD error = GetLastError();
  if (!error) error = ERROR_CANTWRITE;
  PutEasySetChunks(store, previous.data(), DWORD(previous.size()));
  SetLastError(error);
  return FALSE;
}

// Reads the chunks into one stream and appends its records.
void LoadEasySets(const ValueStore& store, EasySetList* pList, LONG kind) {
  if (!pList) return;
  DWORD count = 0;
  if (!store.ReadDword(kDataCountValue, &count)) return;
  // The stream grows by the bytes actually read, so that a count without the chunks behind it
  // costs nothing.
  bool whole = true;
  std::vector<BYTE> stream = ReadEasySetStream(store, &whole);
  AppendEasySetRecords(stream.data(), DWORD(stream.size()), pList, kind);
  if (!whole) SetLastError(ERROR_INVALID_DATA);
}

// Two name fields hold the same text (a field without a terminator is taken as 32 characters).
bool NameFieldsEqual(const WCHAR (&a)[EASYSET_NAME_CHARS], const WCHAR (&b)[EASYSET_NAME_CHARS]) {
  for (int i = 0; i < EASYSET_NAME_CHARS; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Reads a decimal number's sign and digits and tells whether it is nonzero.
bool IsNonzeroNumber(const WCHAR* p, const WCHAR* pEnd) {
  while (p < pEnd && (*p == u' ' || *p == u'\t')) ++p;
  if (p < pEnd && (*p == u'+' || *p == u'-')) ++p;
  for (; p < pEnd && *p >= u'0' && *p <= u'9'; ++p)
    if (*p != u'0') return true;
  return false;
}

// The stores' lock: an exclusive lock on one file of the temporary folder, held from reading a
// store to writing it back, so that sheets saving at the same time each build on the other's
// result. Without the file (no temporary folder) the save goes on unlocked, as a single sheet would.
class EasySetStoreLock {
 public:
  EasySetStoreLock() {
    WCHAR szPath[MAX_PATH + 32] = {};
    const DWORD n = GetTempPathW(MAX_PATH, szPath);
    if (n == 0 || n >= MAX_PATH) return;
    lstrcpynW(szPath + n, u"ZEDQ_EasySet.lck", 32);
    hFile_ = CreateFileW(szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile_ == INVALID_HANDLE_VALUE) return;
    if (!LockFileEx(hFile_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped_)) {
      CloseHandle(hFile_);
      hFile_ = INVALID_HANDLE_VALUE;
    }
  }
  ~EasySetStoreLock() {
    if (hFile_ == INVALID_HANDLE_VALUE) return;
    UnlockFileEx(hFile_, 0, 1, 0, &overlapped_);
    CloseHandle(hFile_);
  }
  EasySetStoreLock(const EasySetStoreLock&) = delete;
  EasySetStoreLock& operator=(const EasySetStoreLock&) = delete;

 private:
  HANDLE hFile_ = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped_ = {};
};

// The store of a kind: the printer's data (opened for administration) or the user key.
struct OpenedStore {
  ValueStore store;
  bool opened = false;
  OpenedStore(LONG kind, LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName) {
    if (kind == EASYSET_KIND_SHARED) {
      PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
      HANDLE hPrinter = nullptr;
      if (pszPrinterName && OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults) && hPrinter) {
        store.hPrinter = hPrinter;
        opened = true;
      }
    } else {
      store.hKey = OpenEasySetUserKey(pszVendor, pszPrinterName, pszDriverName);
      opened = store.hKey != nullptr;
    }
  }
  ~OpenedStore() {
    if (store.hPrinter) ClosePrinter(store.hPrinter);
    if (store.hKey) RegCloseKey(store.hKey);
  }
  OpenedStore(const OpenedStore&) = delete;
  OpenedStore& operator=(const OpenedStore&) = delete;
};

// Adds one set's kind and name to the stored sets the list has seen (a list with a table only).
void NoteStoredEasySet(EasySetList* pList, const EasySetEntry* pEntry, LONG kind) {
  EasySetOrderTable* pTable = pList->pStoredNames;
  if (!pTable || pTable->count >= EASYSET_ORDER_ROWS) return;
  for (DWORD r = 0; r < pTable->count; ++r)
    if (pTable->rows[r].kind == kind && NameFieldsEqual(pTable->rows[r].name, pEntry->header.name)) return;
  EasySetOrderEntry& row = pTable->rows[pTable->count++];
  std::memcpy(row.name, pEntry->header.name, sizeof row.name);
  row.kind = kind;
}

bool SeenStored(const EasySetList* pList, const EasySetEntry* pEntry) {
  const EasySetOrderTable* pTable = pList->pStoredNames;
  for (DWORD r = 0; pTable && r < pTable->count && r < EASYSET_ORDER_ROWS; ++r)
    if (pTable->rows[r].kind == pEntry->kind && NameFieldsEqual(pTable->rows[r].name, pEntry->header.name))
      return true;
  return false;
}

// Appends to the list a copy of every entry of `pFrom` of the kind that the list does not hold
// for that kind, that `pKnown` (when given) did not hold and that the list has not seen stored.
void AppendUnknownEasySets(const EasySetList* pFrom, LONG kind, const EasySetList* pKnown, EasySetList* pList) {
  for (const EasySetEntry* p = GetFirstEasySet(pFrom); p; p = p->next) {
    if (p->isDefault || p->kind != kind) continue;
    WCHAR name[EASYSET_NAME_CHARS + 1] = {};
    std::memcpy(name, p->header.name, sizeof p->header.name);
    if (FindEasySet(pList, name, kind) || (pKnown && FindEasySet(pKnown, name, kind)) || SeenStored(pList, p))
      continue;
    EasySetEntry* pCopy = CopyEasySet(p);
    if (!pCopy) continue;
    if (!AppendEasySet(pList, pCopy, kind)) GlobalFree(pCopy);
  }
}

}  // namespace

LONG AppendEasySetRecords(const BYTE* pStream, DWORD cbStream, EasySetList* pList, LONG kind) {
  if (!pStream || !pList) return 0;
  LONG appended = 0;
  size_t offset = 0;
  while (cbStream - offset >= sizeof(EasySetHeader)) {
    EasySetHeader header;
    std::memcpy(&header, pStream + offset, sizeof header);
    size_t cbText = header.textLength;
    if (cbText > cbStream - offset - sizeof header) break;
    EasySetEntry* pEntry = AllocEasySetEntry(&header, pStream + offset + sizeof header);
    if (!pEntry) break;
    if (!AppendEasySet(pList, pEntry, kind)) {
      GlobalFree(pEntry);
      break;
    }
    ++appended;
    offset += sizeof header + cbText;
  }
  // Bytes left over are a damaged or refused record: say so, the records before it stay.
  SetLastError(offset == cbStream ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_INVALID_DATA));
  return appended;
}

void ParseEasySetOrderText(const WCHAR* pszText, DWORD cchText, EasySetOrderEntry* pRow) {
  if (!pRow) return;
  std::memset(pRow, 0, sizeof *pRow);
  if (!pszText) return;
  const WCHAR* pEnd = pszText + cchText;
  const WCHAR* pComma = pszText;
  while (pComma < pEnd && *pComma && *pComma != u',') ++pComma;
  if (pComma >= pEnd || *pComma != u',') return;  // no comma: kind 0, empty name
  pRow->kind = IsNonzeroNumber(pszText, pComma) ? EASYSET_KIND_PERSONAL : EASYSET_KIND_SHARED;
  const WCHAR* pName = pComma + 1;
  for (int i = 0; i < EASYSET_NAME_CHARS - 1 && pName + i < pEnd && pName[i]; ++i) pRow->name[i] = pName[i];
}

void LoadSharedEasySets(HANDLE hPrinter, EasySetList* pList) {
  if (!hPrinter) return;
  ValueStore store;
  store.hPrinter = hPrinter;
  LoadEasySets(store, pList, EASYSET_KIND_SHARED);
}

void LoadPersonalEasySets(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                          EasySetList* pList) {
  HKEY hKey = OpenEasySetUserKey(pszVendor, pszPrinterName, pszDriverName);
  if (!hKey) return;
  ValueStore store;
  store.hKey = hKey;
  LoadEasySets(store, pList, EASYSET_KIND_PERSONAL);
  RegCloseKey(hKey);
}

BOOL WriteEasySetChunksToPrinter(HANDLE hPrinter, const BYTE* pStream, DWORD cbStream) {
  if (!hPrinter) return FALSE;
  ValueStore store;
  store.hPrinter = hPrinter;
  return WriteEasySetChunks(store, pStream, cbStream);
}

BOOL WriteEasySetChunksToUser(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                              const BYTE* pStream, DWORD cbStream) {
  HKEY hKey = OpenEasySetUserKey(pszVendor, pszPrinterName, pszDriverName);
  if (!hKey) return FALSE;
  ValueStore store;
  store.hKey = hKey;
  BOOL ok = WriteEasySetChunks(store, pStream, cbStream);
  RegCloseKey(hKey);
  return ok;
}

BOOL SaveSharedEasySets(const EasySetList* pList, HANDLE hPrinter) {
  // No list is no selection: it must not empty the store.
  if (!pList) return FALSE;
  std::vector<BYTE> stream;
  if (!BuildEasySetStream(pList, EASYSET_KIND_SHARED, &stream)) return FALSE;
  return WriteEasySetChunksToPrinter(hPrinter, stream.data(), DWORD(stream.size()));
}

BOOL SaveSharedEasySetsByName(const EasySetList* pList, LPCWSTR pszPrinterName) {
  if (!pszPrinterName) return FALSE;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults) || !hPrinter) return FALSE;
  BOOL ok = SaveSharedEasySets(pList, hPrinter);
  ClosePrinter(hPrinter);
  return ok;
}

BOOL SavePersonalEasySets(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinterName,
                          LPCWSTR pszDriverName) {
  if (!pList) return FALSE;
  std::vector<BYTE> stream;
  if (!BuildEasySetStream(pList, EASYSET_KIND_PERSONAL, &stream)) return FALSE;
  return WriteEasySetChunksToUser(pszVendor, pszPrinterName, pszDriverName, stream.data(),
                                  DWORD(stream.size()));
}

// ---- Display order ----

void LoadEasySetOrder(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                      EasySetOrderTable* pTable) {
  if (!pTable) return;
  std::memset(pTable, 0, sizeof *pTable);
  HKEY hKey = OpenEasySetUserKey(pszVendor, pszPrinterName, pszDriverName);
  if (!hKey) return;
  ValueStore store;
  store.hKey = hKey;
  DWORD count = 0;
  if (store.ReadDword(kOrderCountValue, &count)) {
    // The writer never stores more rows than the table holds.
    for (DWORD n = 1; n <= count && n <= EASYSET_ORDER_ROWS; ++n) {
      WCHAR szName[32];
      wsprintfW(szName, kOrderValueFormat, int(n));
      WCHAR szText[EASYSET_ORDER_VALUE_BYTES / sizeof(WCHAR) + 1] = {};
      DWORD cb = 0;
      if (!store.Read(szName, szText, EASYSET_ORDER_VALUE_BYTES, &cb)) continue;
      ParseEasySetOrderText(szText, cb / sizeof(WCHAR), &pTable->rows[pTable->count++]);
    }
  }
  RegCloseKey(hKey);
}

void ApplyEasySetOrder(const EasySetOrderTable* pTable, EasySetList* pList) {
  if (!pTable || !pList) return;
  DWORD rows = pTable->count < EASYSET_ORDER_ROWS ? pTable->count : EASYSET_ORDER_ROWS;
  // The placed entries form the front of the list, up to and including pLastPlaced.
  EasySetEntry* pLastPlaced = nullptr;
  for (DWORD r = 0; r < rows; ++r) {
    const EasySetOrderEntry& row = pTable->rows[r];
    EasySetEntry* p = pLastPlaced ? pLastPlaced->next : pList->head;
    while (p && (p->kind != row.kind || !NameFieldsEqual(p->header.name, row.name))) p = p->next;
    if (!p) continue;
    // Unlink p and put it right after the placed ones.
    EasySetEntry* pFirstUnplaced = pLastPlaced ? pLastPlaced->next : pList->head;
    if (p != pFirstUnplaced) {
      p->previous->next = p->next;
      if (p->next)
        p->next->previous = p->previous;
      else
        pList->tail = p->previous;
      p->previous = pLastPlaced;
      p->next = pFirstUnplaced;
      pFirstUnplaced->previous = p;
      if (pLastPlaced)
        pLastPlaced->next = p;
      else
        pList->head = p;
    }
    pLastPlaced = p;
  }
}

BOOL SaveEasySetOrder(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinterName,
                      LPCWSTR pszDriverName) {
  if (!pList) return FALSE;
  auto* pTable = static_cast<EasySetOrderTable*>(GlobalAlloc(GPTR, sizeof(EasySetOrderTable)));
  if (!pTable) return FALSE;
  for (const EasySetEntry* p = GetFirstEasySet(pList); p && pTable->count < EASYSET_ORDER_ROWS; p = p->next) {
    EasySetOrderEntry& row = pTable->rows[pTable->count++];
    std::memcpy(row.name, p->header.name, sizeof row.name - sizeof(WCHAR));
    row.kind = p->kind;
  }
  BOOL ok = WriteEasySetOrder(pszVendor, pszPrinterName, pszDriverName, pTable);
  GlobalFree(pTable);
  return ok;
}

BOOL WriteEasySetOrder(LPCWSTR pszVendor, LPCWSTR pszPrinterName, LPCWSTR pszDriverName,
                       const EasySetOrderTable* pTable) {
  if (!pTable) return FALSE;
  HKEY hKey = OpenEasySetUserKey(pszVendor, pszPrinterName, pszDriverName);
  if (!hKey) return FALSE;
  ValueStore store;
  store.hKey = hKey;
  DWORD count = pTable->count < EASYSET_ORDER_ROWS ? pTable->count : EASYSET_ORDER_ROWS;
  BOOL ok = TRUE;
  for (DWORD n = 1; n <= count && ok; ++n) {
    const EasySetOrderEntry& row = pTable->rows[n - 1];
    WCHAR szName[EASYSET_NAME_CHARS] = {};
    std::memcpy(szName, row.name, sizeof szName - sizeof(WCHAR));
    WCHAR szValue[32], szText[64];
    wsprintfW(szValue, kOrderValueFormat, int(n));
    wsprintfW(szText, u"%d,%s", int(row.kind), szName);
    ok = store.Write(szValue, REG_SZ, szText, DWORD(lstrlenW(szText) + 1) * sizeof(WCHAR));
  }
  if (ok) {
    for (DWORD n = count + 1;; ++n) {
      WCHAR szValue[32];
      wsprintfW(szValue, kOrderValueFormat, int(n));
      if (!store.Delete(szValue)) break;
    }
    ok = store.Write(kOrderCountValue, REG_DWORD, &count, sizeof count);
  }
  RegCloseKey(hKey);
  return ok;
}

// ---- Saves by sheets that may run at the same time ----

LONG AddEasySetToStore(const EasySetEntry* pEntry, LONG kind, LPCWSTR pszVendor, LPCWSTR pszPrinterName,
                       LPCWSTR pszDriverName, EasySetList* pStored) {
  if (!pEntry || (kind != EASYSET_KIND_SHARED && kind != EASYSET_KIND_PERSONAL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return EASYSET_STORE_FAILED;
  }
  EasySetStoreLock lock;
  OpenedStore opened(kind, pszVendor, pszPrinterName, pszDriverName);
  if (!opened.opened) {
    SetLastError(ERROR_ACCESS_DENIED);
    return EASYSET_STORE_FAILED;
  }
  EasySetList* pNow = CreateEasySetList();
  if (!pNow) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return EASYSET_STORE_FAILED;
  }
  LoadEasySets(opened.store, pNow, kind);
  LONG result = EASYSET_STORE_OK;
  WCHAR name[EASYSET_NAME_CHARS + 1] = {};
  std::memcpy(name, pEntry->header.name, sizeof pEntry->header.name);
  std::vector<BYTE> stream;
  if (FindEasySet(pNow, name, kind)) {
    result = EASYSET_STORE_NAME_TAKEN;
  } else if (!BuildEasySetStream(pNow, kind, &stream)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    result = EASYSET_STORE_FAILED;
  } else {
    const BYTE* pHeader = reinterpret_cast<const BYTE*>(&pEntry->header);
    stream.insert(stream.end(), pHeader, pHeader + sizeof(EasySetHeader));
    stream.insert(stream.end(), pEntry->text, pEntry->text + pEntry->header.textLength);
    if (!WriteEasySetChunks(opened.store, stream.data(), DWORD(stream.size()))) result = EASYSET_STORE_FAILED;
  }
  const DWORD error = GetLastError();
  if (pStored) {
    AppendUnknownEasySets(pNow, kind, nullptr, pStored);
    NoteStoredEasySets(pStored, pNow);
    if (result == EASYSET_STORE_OK) NoteStoredEasySet(pStored, pEntry, kind);
  }
  DestroyEasySetList(pNow);
  SetLastError(result == EASYSET_STORE_FAILED ? error : DWORD(ERROR_SUCCESS));
  return result;
}

BOOL SaveEasySetStoreKeepingOthers(EasySetList* pList, const EasySetList* pKnown, LONG kind, LPCWSTR pszVendor,
                                   LPCWSTR pszPrinterName, LPCWSTR pszDriverName) {
  if (!pList || (kind != EASYSET_KIND_SHARED && kind != EASYSET_KIND_PERSONAL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  EasySetStoreLock lock;
  OpenedStore opened(kind, pszVendor, pszPrinterName, pszDriverName);
  if (!opened.opened) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Only a list read from the stores can tell the sets it has seen from those saved meanwhile.
  if (pList->pStoredNames) {
    if (EasySetList* pNow = CreateEasySetList()) {
      LoadEasySets(opened.store, pNow, kind);
      AppendUnknownEasySets(pNow, kind, pKnown, pList);
      DestroyEasySetList(pNow);
    }
  }
  std::vector<BYTE> stream;
  if (!BuildEasySetStream(pList, kind, &stream)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!WriteEasySetChunks(opened.store, stream.data(), DWORD(stream.size()))) return FALSE;
  if (pList->pStoredNames) NoteStoredEasySets(pList, pList);
  return TRUE;
}

void NoteStoredEasySets(EasySetList* pList, const EasySetList* pFrom) {
  if (!pList) return;
  if (!pList->pStoredNames) {
    pList->pStoredNames = static_cast<EasySetOrderTable*>(GlobalAlloc(GPTR, sizeof(EasySetOrderTable)));
    if (!pList->pStoredNames) return;
  }
  for (const EasySetEntry* p = GetFirstEasySet(pFrom); p; p = p->next)
    if (!p->isDefault) NoteStoredEasySet(pList, p, p->kind);
}
