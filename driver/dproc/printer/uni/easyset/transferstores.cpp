// The stores a whole-settings transfer reads and replaces besides the settings themselves.
#include "easyset/transferstores.h"

#include <cstddef>
#include <cstring>

#include "overlay/perpagedefaults.h"
#include "overlay/wmstore.h"

namespace {

// A GlobalAlloc copy of count records of cb bytes each (null for none); FALSE when memory runs out.
template <typename T>
bool CopyToGlobal(const void* pFrom, DWORD dwCount, T** ppTo, DWORD* pdwCount) {
  *ppTo = nullptr;
  *pdwCount = 0;
  // An empty list counts as success and leaves a null pointer with count 0.
  if (!pFrom || !dwCount) return true;
  *ppTo = static_cast<T*>(GlobalAlloc(GPTR, SIZE_T(dwCount) * sizeof(T)));
  // The count is still 0 here, so a failed copy never leaves a count without a block.
  if (!*ppTo) return false;
  // pFrom is untyped, so the caller must pass records of exactly sizeof(T) bytes.
  std::memcpy(*ppTo, pFrom, SIZE_T(dwCount) * sizeof(T));
  *pdwCount = dwCount;
  return true;
}

}  // namespace

// The order list is copied as raw bytes on load and cast back on store, so both types must keep
// the same layout.
static_assert(sizeof(WmkOrderRecord) == sizeof(WatermarkOrderEntry));
static_assert(offsetof(WmkOrderRecord, bPublic) == offsetof(WatermarkOrderEntry, bPublic));
static_assert(offsetof(WmkOrderRecord, szName) == offsetof(WatermarkOrderEntry, szName));

BOOL LoadTransferWatermarks(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                            SettingFileHeader* pRecord) {
  WatermarkRecord* shared = nullptr;
  WatermarkRecord* personal = nullptr;
  WatermarkOrderEntry* order = nullptr;
  const DWORD nShared = LoadSharedWatermarks(hPrinter, &shared);
  const DWORD nPersonal = LoadPersonalWatermarks(pszVendor, pszPrinter, pszDriver, &personal);
  // The order comes last because it is worked out from both lists loaded above.
  const DWORD nOrder =
      LoadWatermarkOrder(pszVendor, pszPrinter, pszDriver, nShared, shared, nPersonal, personal, &order);
  // The first failed copy stops the chain; lists already copied stay in the record for the caller
  // to free.
  const bool ok = CopyToGlobal(shared, nShared, &pRecord->pSharedWmk, &pRecord->nSharedWmk) &&
                  CopyToGlobal(personal, nPersonal, &pRecord->pPersonalWmk, &pRecord->nPersonalWmk) &&
                  CopyToGlobal(order, nOrder, &pRecord->pWmkOrder, &pRecord->nWmkOrder);
  // The record holds its own copies, so the loaded blocks are released on success and failure
  // alike.
  SafeLocalFree(shared);
  SafeLocalFree(personal);
  SafeLocalFree(order);
  return ok;
}

void StoreTransferWatermarks(BOOL bAdministrator, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                             const SettingFileHeader* pRecord) {
  // A null list is stored as empty whatever its count says: a count of 3 without a block becomes
  // 0.
  const DWORD nShared = pRecord->pSharedWmk ? pRecord->nSharedWmk : 0;
  const DWORD nPersonal = pRecord->pPersonalWmk ? pRecord->nPersonalWmk : 0;
  const DWORD nOrder = pRecord->pWmkOrder ? pRecord->nWmkOrder : 0;
  if (bAdministrator) SaveSharedWatermarks(pszPrinter, pRecord->pSharedWmk, nShared);
  SavePersonalWatermarks(pszVendor, pszPrinter, pszDriver, pRecord->pPersonalWmk, nPersonal);
  SaveWatermarkOrder(pszVendor, pszPrinter, pszDriver,
                     reinterpret_cast<const WatermarkOrderEntry*>(pRecord->pWmkOrder), nOrder);
}

void SetTransferPerPageDefaults(SettingFileHeader* pRecord) {
  // List numbers start at 1 and array indexes at 0, so list 1 is pInterSheet[0].
  for (LONG n = 1; n <= SETTINGS_INTERSHEET_LISTS; ++n)
    SetPerPageListDefaults(pRecord->pInterSheet[n - 1], n);
}
