#include "modeldata/namedvalues.h"

#include <cstring>

DWORD FirstEntryRecord(ModelDataFile* pFile, LPCSTR pszSection) {
  DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSectionInfo info;
  DWORD dwRecord = 0;
  if (!dwSection || !ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) || info.dwCount == 0 ||
      !info.dwArray || !ReadModelDword(pFile, info.dwArray, &dwRecord))
    return 0;
  return dwRecord;
}

void ForEachNamedValue(ModelDataFile* pFile, LPCSTR pszSection, void (*visit)(void*, LPCSTR, LPCSTR),
                       void* pContext) {
  DWORD dwRecord = FirstEntryRecord(pFile, pszSection);
  NamedValueList list = {};
  if (!dwRecord || !ReadModelBytes(pFile, dwRecord, sizeof list, &list)) return;
  DWORD dwMax = pFile->bSizeKnown ? pFile->dwImageSize / sizeof(NamedValuePair) : 0x10000;
  for (DWORD i = 0; i < list.dwCount && i < dwMax; ++i) {
    NamedValuePair pair = {};
    unsigned long long at = list.dwPairs + static_cast<unsigned long long>(i) * sizeof pair;
    if (at > 0xFFFFFFFFull || !ReadModelBytes(pFile, static_cast<DWORD>(at), sizeof pair, &pair)) break;
    pair.szName[sizeof pair.szName - 1] = 0;
    pair.szValue[sizeof pair.szValue - 1] = 0;
    visit(pContext, pair.szName, pair.szValue);
  }
}

BOOL ReadModelVendorName(ModelDataFile* pFile, LPWSTR pszOut, DWORD cchOut) {
  if (!pFile || !pszOut || cchOut < 2) return FALSE;
  CHAR szRegistry[256] = {}, szVendor[256] = {};
  ForEachNamedValue(pFile, "RegistryKeySetting", [&](LPCSTR pszName, LPCSTR pszValue) {
    if (lstrcmpiA(pszName, "RegistryKeyVendorName") == 0)
      strncpy(szRegistry, pszValue, sizeof szRegistry - 1);
    else if (lstrcmpiA(pszName, "VendorName") == 0)
      strncpy(szVendor, pszValue, sizeof szVendor - 1);
  });
  const CHAR* pszChosen = szRegistry[0] ? szRegistry : szVendor;
  if (!pszChosen[0]) return FALSE;
  WCHAR szName[256] = {};
  DWORD cch = cchOut < 256 ? cchOut : 256;
  if (MultiByteToWideChar(CP_ACP, 0, pszChosen, -1, szName, 255) <= 0 || !szName[0]) return FALSE;
  szName[cch - 1] = 0;
  lstrcpynW(pszOut, szName, int(cch));
  return TRUE;
}
