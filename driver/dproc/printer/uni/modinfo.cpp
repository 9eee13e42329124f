// Module information that needs both the capability record and the default settings.
#include "modinfo.h"

#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"
#include "startpass.h"

BOOL GetOvlFormLocationId(LPCSTR pszKeyword, DWORD* pdwId) {
  if (!pdwId) return FALSE;
  if (pszKeyword && g_pCmnDevCap) {
    // The list pointer lies at an odd offset of the packed record: copy it out.
    const BYTE* list = nullptr;
    std::memcpy(&list, reinterpret_cast<const BYTE*>(g_pCmnDevCap) + offsetof(CMNDCDATA, pOvlFormLocation),
                sizeof list);
    if (list) {
      // Rows of 272 bytes, ended by the first row with an empty keyword.
      for (const BYTE* row = list;; row += sizeof(OptionLongTextEntry)) {
        OptionLongTextEntry entry;
        std::memcpy(&entry, row, sizeof entry);
        if (entry.head.szKeyword[0] == '\0') break;
        if (std::strncmp(entry.head.szKeyword, pszKeyword, sizeof entry.head.szKeyword) == 0) {
          *pdwId = static_cast<DWORD>(entry.head.nValue);
          return TRUE;
        }
      }
    }
  }
  const OEMDEV* defaults = GetDefaultOemDev();
  *pdwId = defaults ? static_cast<DWORD>(defaults->dwOvlSrcType) : 0;
  return FALSE;
}
