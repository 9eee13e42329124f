// The device-mode object: recognising this driver's device modes, building defaults, merging a
// caller's device mode over the printer's stored default, copying back, stamping, and storing the
// printer's device record in printer-data chunks.
#include <cstring>

#include <zedq/spoolerfetch.h>

#include "settings/devcaps.h"
#include "settings/oemdevcore.h"
#include "settings/prcexporttypes.h"
#include "uic.h"

namespace {

typedef BOOL(WINAPI* PFN_ReadEasySetFirstOEMDev)(HANDLE hPrinter, OEMDEV* pOut);

constexpr DWORD kChunkSize = 1024;
constexpr int kChunkCount = (DEVDMODE_SIZE + kChunkSize - 1) / kChunkSize;
constexpr DWORD kPerUserDefaultBuffer = 32 * 1024;

void ChunkName(int nChunk, WCHAR* pszOut) {
  wsprintfW(pszOut, u"Private DevMode%02d", nChunk);
}

// Steps 2 and 3 of the reset: the collate rule and the Excel rule on dmFields.
void ApplyFieldRules(DevModeObject* pObject, HANDLE hPrinter) {
  if (g_pUicCmnDevCap && g_pUicCmnDevCap->sCopiesMax == 1) {
    pObject->dm.dmFields |= DM_COLLATE;
    pObject->dm.dmCollate = DMCOLLATE_FALSE;
  }
  if (IsExcelHost() && GetUicExcelJobCtrl(hPrinter) == 1) pObject->dm.dmFields &= ~DWORD(DM_DUPLEX);
}

void SetFixedHeader(DevModeObject* pObject, HANDLE hPrinter) {
  pObject->dm.dmSpecVersion = 0x401;
  pObject->dm.dmDriverVersion = QueryDriverVersion();
  pObject->dm.dmSize = DEVMODE_PUBLIC_SIZE;
  pObject->dm.dmDriverExtra = DOCDMODE_DRIVER_EXTRA;
  pObject->dm.dmFields = DOCDMODE_FIELDS;
  ApplyFieldRules(pObject, hPrinter);
  pObject->oem.hPrinter = reinterpret_cast<ULONGLONG>(hPrinter);
}

// A device record read back from printer data is taken only when every chunk had its full size
// and its option count is one the record can hold.
BOOL ReadDevDModeChunks(DEVDMODE* pDevDMode, HANDLE hPrinter) {
  BYTE* pBytes = reinterpret_cast<BYTE*>(pDevDMode);
  DWORD dwTotal = 0;
  for (int i = 0; i < kChunkCount; ++i) {
    WCHAR szName[32];
    ChunkName(i + 1, szName);
    DWORD cbChunk = DEVDMODE_SIZE - dwTotal < kChunkSize ? DEVDMODE_SIZE - dwTotal : kChunkSize;
    DWORD dwType = 0, cbRead = 0;
    if (GetPrinterDataW(hPrinter, szName, &dwType, pBytes + dwTotal, cbChunk, &cbRead) != ERROR_SUCCESS ||
        cbRead != cbChunk)
      return FALSE;
    dwTotal += cbRead;
  }
  LONG nCount = pDevDMode->DevOption.nOptionCount;
  return dwTotal == DEVDMODE_SIZE && nCount >= 0 && nCount <= DEVOPTION_MAX_OPTIONS;
}

// The file name and extension of the host executable, at most 15 characters.
void GetHostProgramName(WCHAR* pszOut) {
  WCHAR szPath[MAX_PATH] = {};
  memset(pszOut, 0, 16 * sizeof(WCHAR));
  if (!GetModuleFileNameW(nullptr, szPath, MAX_PATH)) return;
  szPath[MAX_PATH - 1] = 0;
  const WCHAR* pszName = szPath;
  for (const WCHAR* p = szPath; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') pszName = p + 1;
  lstrcpynW(pszOut, pszName, 16);
}

DWORD DeclaredSize(const DEVMODEW* pDevMode) {
  return DWORD(pDevMode->dmSize) + DWORD(pDevMode->dmDriverExtra);
}

}  // namespace

WORD QueryDriverVersion() {
  auto pfn = reinterpret_cast<PFN_Prc_GetDriverVersion>(GetPrcProc("Prc_GetDriverVersion"));
  return pfn ? WORD(pfn()) : 0;
}

BOOL IsValidDevModeObject(const DEVMODEW* pDevMode) {
  if (!pDevMode) return FALSE;
  // The header is checked first: only a device mode that declares the driver's full size is read
  // beyond its public part.
  if (pDevMode->dmSpecVersion != 0x401) return FALSE;
  if (pDevMode->dmDriverVersion != QueryDriverVersion()) return FALSE;
  if (pDevMode->dmSize != DEVMODE_PUBLIC_SIZE) return FALSE;
  if (pDevMode->dmDriverExtra != DOCDMODE_DRIVER_EXTRA) return FALSE;
  const DevModeObject* pObject = reinterpret_cast<const DevModeObject*>(pDevMode);
  if (pObject->DevModeSignature != DOCDMODE_SIGNATURE) return FALSE;
  const OEMDEV* pOem = &pObject->oem;
  if (pOem->dwOemDevSize != OEMDEV_SIZE) return FALSE;
  if (strncmp(pOem->szModelName, OEMDEV_MODEL_NAME, sizeof pOem->szModelName) != 0) return FALSE;
  if (strncmp(pOem->szPDLName, OEMDEV_PDL_NAME, sizeof pOem->szPDLName) != 0) return FALSE;
  return pOem->dwCheckSum == CalcOemDevChecksum(pOem);
}

BOOL ResetSelfDMode(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  if (!pObject) return FALSE;
  memset(&pObject->dm, 0, sizeof pObject->dm);
  SetFixedHeader(pObject, hPrinter);
  auto pfnDoc = reinterpret_cast<PFN_Prc_ResetDocDMode>(GetPrcProc("Prc_ResetDocDMode"));
  if (!pfnDoc) return FALSE;
  BOOL result = pfnDoc(&pObject->dm, &pObject->oem, 0, pszPrinterName);
  auto pfnDev = reinterpret_cast<PFN_Prc_ResetDevDMode>(GetPrcProc("Prc_ResetDevDMode"));
  if (result && pfnDev) result = pfnDev(&pObject->dev, nullptr, const_cast<LPWSTR>(pszPrinterName));
  return result;
}

BOOL ResetDevModeObject(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  BOOL result = ResetSelfDMode(pObject, hPrinter, pszPrinterName);
  pObject->DevModeSignature = DOCDMODE_SIGNATURE;
  return result;
}

void UpdatePublicFromPrivate(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  SetFixedHeader(pObject, hPrinter);
  auto pfn = reinterpret_cast<PFN_Prc_UpdateCmnDModeArea>(GetPrcProc("Prc_UpdateCmnDModeArea"));
  if (pfn) pfn(&pObject->dm, &pObject->oem, &pObject->dev, 0, pszPrinterName);
}

void MergeCallerDevMode(DevModeObject* pObject, const DEVMODEW* pCaller, HANDLE hPrinter,
                        LPCWSTR pszPrinterName) {
  pObject->oem.hPrinter = reinterpret_cast<ULONGLONG>(hPrinter);
  auto pfn = reinterpret_cast<PFN_Prc_MergeDMode>(GetPrcProc("Prc_MergeDMode"));
  if (pfn) pfn(&pObject->dm, &pObject->oem, 0, pCaller, pszPrinterName, &pObject->dev.DevOption);
}

void NormalizeDevModeObject(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  auto pfn = reinterpret_cast<PFN_Prc_NormalizeDMode>(GetPrcProc("Prc_NormalizeDMode"));
  if (pfn) {
    pObject->oem.hPrinter = reinterpret_cast<ULONGLONG>(hPrinter);
    pfn(&pObject->dm, &pObject->oem, nullptr, pszPrinterName, &pObject->dev);
  }
  ApplyFieldRules(pObject, hPrinter);
}

BOOL ReadPrinterDefaultDevMode(HANDLE hPrinter, void* pBuffer, DWORD cbBuffer) {
  memset(pBuffer, 0, cbBuffer);
  if (!hPrinter) return FALSE;
  // The user's own default first, then the printer's. The spooler is asked every time: a copy
  // kept in the process would go stale when another process stores a new default.
  BYTE* pInfo = static_cast<BYTE*>(GlobalAlloc(GPTR, kPerUserDefaultBuffer));
  if (!pInfo) return FALSE;
  const DEVMODEW* pFound = nullptr;
  DWORD cbNeeded = 0;
  if (GetPrinterW(hPrinter, 9, pInfo, kPerUserDefaultBuffer, &cbNeeded) && cbNeeded > 8)
    pFound = reinterpret_cast<PRINTER_INFO_9W*>(pInfo)->pDevMode;
  std::vector<BYTE> global;
  if (!pFound) {
    global = zedq::FetchPrinter(hPrinter, 8, sizeof(PRINTER_INFO_8W));
    if (!global.empty()) pFound = zedq::BlockRecord<PRINTER_INFO_8W>(global)->pDevMode;
  }
  BOOL ok = FALSE;
  if (pFound) {
    DWORD cb = DeclaredSize(pFound);
    memcpy(pBuffer, pFound, cb < cbBuffer ? cb : cbBuffer);
    ok = TRUE;
  }
  GlobalFree(pInfo);
  return ok;
}

BOOL ReadStoredDevModeObject(DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  // The stored default and the device record stored beside it belong together: when either is
  // missing, foreign, damaged or short, the whole object starts again from the defaults.
  if (ReadPrinterDefaultDevMode(hPrinter, pObject, DOCDMODE_SIZE) && IsValidDevModeObject(&pObject->dm) &&
      hPrinter && ReadDevDModeChunks(&pObject->dev, hPrinter))
    return TRUE;
  memset(pObject, 0, sizeof *pObject);
  ResetDevModeObject(pObject, hPrinter, pszPrinterName);
  // Without ZEDQ_PRC's device defaults the model's device options stand in.
  if (!GetPrcProc("Prc_ResetDevDMode")) ResetDevDModeFrom(&pObject->dev, &g_UicDefaultDevOption);
  SetOemDevChecksum(&pObject->oem);
  return TRUE;
}

BOOL SavePrivateDevMode(const DevModeObject* pObject, HANDLE hPrinter, LPCWSTR pszPrinterName) {
  const BYTE* pBytes = reinterpret_cast<const BYTE*>(&pObject->dev);
  DWORD dwDone = 0;
  for (int i = 0; i < kChunkCount; ++i) {
    WCHAR szName[32];
    ChunkName(i + 1, szName);
    DWORD cbChunk = DEVDMODE_SIZE - dwDone < kChunkSize ? DEVDMODE_SIZE - dwDone : kChunkSize;
    if (SetPrinterDataW(hPrinter, szName, REG_BINARY, const_cast<BYTE*>(pBytes + dwDone), cbChunk) !=
        ERROR_SUCCESS)
      return FALSE;
    dwDone += cbChunk;
  }
  return TRUE;
}

BOOL GetHostAndSystemInfo(HANDLE hPrinter, BYTE* pbConnection, DWORD* pdwMajor, DWORD* pdwMinor,
                          DWORD* pdwPlatform) {
  if (pbConnection) {
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) return FALSE;
    *pbConnection = IsPrinterConnection(hPrinter) ? 1 : 0;
  }
  if (!pdwMajor && !pdwMinor && !pdwPlatform) return TRUE;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return FALSE;
  if (pdwMajor) *pdwMajor = info.dwMajorVersion;
  if (pdwMinor) *pdwMinor = info.dwMinorVersion;
  if (pdwPlatform) *pdwPlatform = info.dwPlatformId;
  return TRUE;
}

LONG LoadDevModeObject(void* pOutput, SIZE_T cbOutput, const DEVMODEW* pCaller, HANDLE hPrinter,
                       LPCWSTR pszPrinterName, DWORD dwFlags) {
  if (!dwFlags) return DEVMODEOBJECT_SIZE;
  DevModeObject* pTemp =
      static_cast<DevModeObject*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(DevModeObject)));
  if (!pTemp) return FALSE;
  ReadStoredDevModeObject(pTemp, hPrinter, pszPrinterName);

  BOOL bCopy = TRUE;
  if ((dwFlags & LDMO_MERGE) && pCaller) {
    bCopy = IsValidDevModeObject(pCaller);
    if (bCopy) {
      const DevModeObject* pValid = reinterpret_cast<const DevModeObject*>(pCaller);
      memcpy(&pTemp->oem, &pValid->oem, sizeof pTemp->oem);
      memcpy(&pTemp->DevModeSignature, &pValid->DevModeSignature, 8);
    }
    NormalizeDevModeObject(pTemp, hPrinter, pszPrinterName);
    MergeCallerDevMode(pTemp, pCaller, hPrinter, pszPrinterName);
  } else {
    NormalizeDevModeObject(pTemp, hPrinter, pszPrinterName);
  }

  // Room in the output: what the caller says its buffer holds, else what its header declares.
  BYTE* pOut = static_cast<BYTE*>(pOutput);
  DWORD cbRoom = 0;
  if (pOut) cbRoom = cbOutput ? DWORD(cbOutput) : DeclaredSize(static_cast<DEVMODEW*>(pOutput));
  BOOL bPrivateWritten = FALSE;
  if ((dwFlags & LDMO_COPY_BACK) && pOut) {
    if (!bCopy && DeclaredSize(static_cast<DEVMODEW*>(pOutput)) >= DOCDMODE_SIZE) bCopy = TRUE;
    if (!bCopy && pCaller && DeclaredSize(pCaller) >= DOCDMODE_SIZE) bCopy = TRUE;
    if (dwFlags & LDMO_FULL_OUTPUT) bCopy = TRUE;
    memcpy(pOut, &pTemp->dm, DEVMODE_PUBLIC_SIZE);
    // The private part goes only into a buffer that can take it.
    if (bCopy && cbRoom >= DOCDMODE_SIZE) {
      memcpy(pOut + offsetof(DevModeObject, oem), &pTemp->oem, sizeof pTemp->oem);
      memcpy(pOut + offsetof(DevModeObject, DevModeSignature), &pTemp->DevModeSignature, 8);
      bPrivateWritten = TRUE;
    }
  }
  if ((dwFlags & LDMO_WHOLE) && pOut) {
    memcpy(pOut, pTemp, sizeof(DevModeObject));
    bPrivateWritten = TRUE;
  }
  GlobalFree(pTemp);

  // Stamp the host and the system into the private record just written; a private area this
  // call did not write (a foreign device mode's) is left alone.
  if (bPrivateWritten) {
    DevModeObject* pStamped = reinterpret_cast<DevModeObject*>(pOut);
    OEMDEV* pOem = &pStamped->oem;
    // The printer handle means something only during one call; a device mode handed out carries
    // none, so that the same settings read the same, checksum included, in every process.
    pOem->hPrinter = 0;
    GetHostProgramName(pOem->szHostProgram);
    pOem->dwHostProgramVersion = GetHostProductVersion();
    pOem->byHostReserved = 0;
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE) {
      BYTE bConnection = 0;
      DWORD dwMajor = 0, dwMinor = 0, dwPlatform = 0;
      if (GetHostAndSystemInfo(hPrinter, &bConnection, &dwMajor, &dwMinor, &dwPlatform)) {
        pOem->bRemotePrinter = bConnection;
        pOem->dwOSMajor = dwMajor;
        pOem->dwOSMinor = dwMinor;
        pOem->dwOSPlatform = dwPlatform;
      }
    }
    SetOemDevChecksum(pOem);
  }
  return TRUE;
}

BOOL EnsurePrinterDefaultDevMode(HANDLE hPrinter, DEVMODEW* pDevMode) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExW(&info);
  DWORD dwLevel = info.dwMajorVersion >= 5 ? 8 : 2;
  std::vector<BYTE> block =
      zedq::FetchPrinter(hPrinter, dwLevel, dwLevel == 8 ? sizeof(PRINTER_INFO_8W) : sizeof(PRINTER_INFO_2W));
  if (block.empty()) return FALSE;
  BYTE* pBuffer = block.data();
  DEVMODEW** ppDevMode = dwLevel == 8 ? &reinterpret_cast<PRINTER_INFO_8W*>(pBuffer)->pDevMode
                                      : &reinterpret_cast<PRINTER_INFO_2W*>(pBuffer)->pDevMode;
  if (*ppDevMode) return TRUE;
  *ppDevMode = pDevMode;
  return SetPrinterW(hPrinter, dwLevel, pBuffer, 0);
}

BOOL ConsumeEasySetFirstOEMDev(LPCWSTR pszPrinterName) {
  HANDLE hPrinter = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &hPrinter, &defaults)) return FALSE;
  BOOL ok = TRUE;
  OEMDEV* pProbe = static_cast<OEMDEV*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));
  if (pProbe) {
    DWORD dwType = 0, cbRead = 0;
    if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), &dwType,
                        reinterpret_cast<BYTE*>(pProbe), sizeof(OEMDEV), &cbRead) == ERROR_SUCCESS &&
        cbRead == sizeof(OEMDEV)) {
      BYTE bZero = 0;
      ok = SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"EasySetFirstOEMDev"), REG_BINARY, &bZero, 1) ==
           ERROR_SUCCESS;
    }
    GlobalFree(pProbe);
  }
  ClosePrinter(hPrinter);
  return ok;
}
