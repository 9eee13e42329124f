// Device address and the acquisition of installed options and tray media.
#include "devicelink/deviceacquire.h"

#include <cstring>
#include <vector>

#include <winspool.h>

#include "devicelink/usbport.h"
#include "modeldata/optionrows.h"

namespace {

// Looks up one export of the device library by name. A missing export gives null, so callers test
// the pointer before use.
template <typename F>
F Entry(HMODULE hLib, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(hLib, name)));
}

// Turns a failed open into null so that callers test a single value. The caller owns the handle
// and must give it to ClosePrinter on every path.
HANDLE OpenByName(LPCWSTR pszName) {
  HANDLE h = nullptr;
  return OpenPrinterW(const_cast<LPWSTR>(pszName), &h, nullptr) ? h : nullptr;
}

// A 32-byte answer field as a terminated text.
void FieldText(const CHAR (&field)[32], CHAR (&out)[33]) {
  std::memcpy(out, field, sizeof field);
  out[32] = '\0';
}

// Windows Vista is NT version 6.0, so a major version of 6 or more is enough. A failed version
// query counts as an older system.
BOOL IsVistaOrLater() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}

// Needs cbOut of at least 1, because the last byte is kept for the terminator: a 32-byte field
// takes at most 31 characters. Clearing the whole field first terminates the text and leaves no
// old bytes behind it.
void CopyCut(CHAR* pOut, size_t cbOut, LPCSTR pszText) {
  std::memset(pOut, 0, cbOut);
  size_t n = strnlen(pszText, cbOut - 1);
  std::memcpy(pOut, pszText, n);
}

}  // namespace

// A null list is treated as one without a match, so a caller may pass a table the model lacks.
// *pValue is written only on a match.
BOOL FindKeywordValue(const OptionEntry* pList, LPCSTR pszText, LONG* pValue) {
  if (!pList || !pszText || !*pszText) return FALSE;
  // The list carries no count; the first empty keyword ends it.
  for (const OptionEntry* row = pList; row->szKeyword[0]; ++row) {
    if (lstrcmpiA(row->szKeyword, pszText) != 0) continue;
    if (pValue) *pValue = row->nValue;
    return TRUE;
  }
  return FALSE;
}

LONG QueryDeviceAddress(BOOL bUseUsb, HMODULE hDevLib, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption,
                        BOOL* pbIsUsb, LPSTR pszOut, DWORD cbOut) {
  if (!hDevLib || !pszPrinterName || !pDevOption) return ADDRESS_BAD_ARGUMENT;
  auto pfnAddress = Entry<PFN_DDProc_GetPrinterIPAddress>(hDevLib, "DDProc_GetPrinterIPAddress");
  if (!pfnAddress) return ADDRESS_NO_ENTRY;
  HANDLE hPrinter = OpenByName(pszPrinterName);
  if (!hPrinter) return ADDRESS_NO_PRINTER;
  // One byte more than the size told to the library, so that an address filling all 64 bytes can
  // still be terminated below.
  CHAR szAddress[DEVICE_ADDRESS_SIZE + 1] = {};
  DWORD dwLength = 0;
  BOOL bFound = pfnAddress(pszPrinterName, pDevOption, szAddress, DEVICE_ADDRESS_SIZE, &dwLength);
  szAddress[DEVICE_ADDRESS_SIZE] = '\0';
  BOOL bUsb = FALSE;
  // The port is examined only when the library gave no address. A queue with a found address is
  // therefore reported as a network device, whatever its port.
  if (!bFound && bUseUsb && IsVistaOrLater()) bUsb = IsUsbPrinterQueue(hPrinter);
  LONG nResult = ADDRESS_OK;
  if (!bFound && !bUsb) nResult = ADDRESS_NOT_FOUND;
  DWORD dwStatus = 0, dwAttributes = 0;
  BOOL bHasJobs = FALSE;
  // The first matching obstacle decides the code: a queue that is both offline and paused gives
  // ADDRESS_USB_OFFLINE. Queues reached by address skip these tests.
  if (nResult == ADDRESS_OK && bUsb && GetQueueState(hPrinter, &dwStatus, &dwAttributes, &bHasJobs)) {
    if (!(dwAttributes & PRINTER_ATTRIBUTE_ENABLE_BIDI))
      nResult = ADDRESS_USB_NO_BIDI;
    else if ((dwAttributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) || (dwStatus & PRINTER_STATUS_OFFLINE))
      nResult = ADDRESS_USB_OFFLINE;
    else if (dwStatus & PRINTER_STATUS_PAUSED)
      nResult = ADDRESS_USB_PAUSED;
    else if (bHasJobs)
      nResult = ADDRESS_USB_JOBS_WAITING;
  }
  // The handle is closed before the result is examined, so success and failure share one cleanup.
  // The outs are written only after the failure return.
  ClosePrinter(hPrinter);
  if (nResult != ADDRESS_OK) return nResult;
  if (pbIsUsb) *pbIsUsb = bUsb;
  if (pszOut && cbOut) CopyCut(pszOut, cbOut, szAddress);
  return ADDRESS_OK;
}

// Works in four stages: check arguments and exports, build request rows, ask over USB or the
// network, then translate the answered keywords into DEVOPTION values. nResult guards each stage,
// so the first failure skips the rest but still reaches the cleanup at the end.
LONG AcquireDeviceOptions(DWORD dwRequestKind, DWORD dwRequestFlag, BOOL bIsUsb, LPCSTR pszAddress,
                          HMODULE hDevLib, LPCWSTR pszPrinterName, BOOL bWithOptions, BOOL bWithTrays,
                          const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const MediaTypeIndex* pMedia,
                          DEVOPTION* pDevOption, BOOL* pbOptionsChanged, BOOL* pbTraysChanged) {
  if (!hDevLib || !pszPrinterName || !pCmn || !pDevOption || (bWithOptions && !pTable) ||
      (bWithTrays && (!pMedia || !pCmn->pInTray)))
    return ACQUIRE_BAD_ARGUMENT;
  auto pfnStatus = Entry<PFN_DDProc_GetPrinterStatus_USB>(hDevLib, "DDProc_GetPrinterStatus_USB");
  auto pfnDeleteStatus = Entry<PFN_DDProc_DeletePrinterStatus_USB>(hDevLib, "DDProc_DeletePrinterStatus_USB");
  auto pfnSupported = Entry<PFN_DDProc_IsSupportModel_USB>(hDevLib, "DDProc_IsSupportModel_USB");
  auto pfnBidi = Entry<PFN_DDProc_IsEnableBdcLib>(hDevLib, "DDProc_IsEnableBdcLib");
  auto pfnOptionsUsb = Entry<PFN_DDProc_OptionRequest_USB>(hDevLib, "DDProc_OptionRequest_USB");
  auto pfnTraysUsb = Entry<PFN_DDProc_InputTrayStatus_USB>(hDevLib, "DDProc_InputTrayStatus_USB");
  auto pfnMib = Entry<FARPROC>(hDevLib, "DDProc_GetPrinterInfo_MIB");
  auto pfnMib2 = Entry<PFN_DDProc_GetPrinterInfo_MIB2>(hDevLib, "DDProc_GetPrinterInfo_MIB2");
  auto pfnAccess = Entry<PFN_MIB_IsAccessOK>(hDevLib, "MIB_IsAccessOK");
  // All the exports are demanded up front, whichever connection is used. DDProc_GetPrinterInfo_MIB
  // is only tested for presence; the network request goes through DDProc_GetPrinterInfo_MIB2.
  if (!pfnStatus || !pfnDeleteStatus || !pfnSupported || !pfnBidi || !pfnOptionsUsb || !pfnTraysUsb ||
      !pfnMib || !pfnMib2 || !pfnAccess)
    return ACQUIRE_NO_ENTRY;
  HANDLE hPrinter = OpenByName(pszPrinterName);
  if (!hPrinter) return ACQUIRE_NO_PRINTER;

  // All changes go into this copy, including the tray keywords and ids written before the device
  // is asked. It replaces the caller's DEVOPTION only on ACQUIRE_OK.
  DEVOPTION work;
  std::memcpy(&work, pDevOption, sizeof work);
  std::vector<OptionRequestRow> options;
  std::vector<TrayRequestRow> trays;
  HANDLE hStatus = nullptr;
  LONG nResult = ACQUIRE_OK;
  if (!bIsUsb && !pfnAccess(pszAddress ? pszAddress : "")) nResult = ACQUIRE_UNREACHABLE;
  if (nResult == ACQUIRE_OK && bWithOptions) {
    size_t n = 0;
    while (n < DEVOPTION_MAX_OPTIONS && pTable[n].head.szKeyword[0]) ++n;
    // Row i asks for the option in pTable[i], and its answer later goes to anOptionValue[i], so
    // the rows must keep the table's order. The zero fill leaves szValue empty for an option the
    // device does not answer.
    options.resize(n);
    std::memset(options.data(), 0, n * sizeof(OptionRequestRow));
    for (size_t i = 0; i < n; ++i)
      CopyCut(options[i].szName, sizeof options[i].szName, pTable[i].head.szKeyword);
  }
  if (nResult == ACQUIRE_OK && bWithTrays) {
    const auto* inTrays = static_cast<const InTrayEntry*>(pCmn->pInTray);
    for (size_t t = 0; inTrays[t].head.szKeyword[0] && trays.size() < DEVICE_TRAY_ROWS; ++t) {
      // The automatic tray gets no row, so request rows and model trays can have different
      // indexes. With tray ids 7, 1, 2 the rows 0 and 1 stand for trays 1 and 2.
      if (inTrays[t].head.nValue == AUTO_TRAY_ID) continue;
      TrayRequestRow row;
      std::memset(&row, 0, sizeof row);
      CopyCut(row.szTray, sizeof row.szTray, inTrays[t].head.szKeyword);
      // The row count before push_back is the index this row will get, which keeps work.Tray[t]
      // and trays[t] on the same tray when the answers are stored.
      DEVOPTIONTRAY& tray = work.Tray[trays.size()];
      CopyCut(reinterpret_cast<CHAR*>(tray.abyReserved0), 32, inTrays[t].head.szKeyword);
      LONG id = inTrays[t].head.nValue;
      // The reserved bytes hold the tray keyword in bytes 0 to 31 and the tray id directly after
      // it.
      std::memcpy(tray.abyReserved0 + 32, &id, sizeof id);
      trays.push_back(row);
    }
  }
  // The status handle comes first because the support check and both requests take it. An empty
  // row set skips its request, so asking for options alone never calls the tray entry.
  if (nResult == ACQUIRE_OK && bIsUsb) {
    hStatus = pfnStatus(hPrinter);
    if (!hStatus)
      nResult = ACQUIRE_UNREACHABLE;
    else if (!pfnSupported(hPrinter, hStatus))
      nResult = ACQUIRE_NOT_SUPPORTED;
    else if (!options.empty() && !pfnOptionsUsb(hPrinter, hStatus, DWORD(options.size()), options.data()))
      nResult = ACQUIRE_USB_OPTIONS;
    else if (!trays.empty() && !pfnTraysUsb(hPrinter, hStatus, DWORD(trays.size()), trays.data()))
      nResult = ACQUIRE_USB_TRAYS;
  } else if (nResult == ACQUIRE_OK) {
    // Two outcomes are kept apart: a failed call means the device was not reached, while a
    // successful call with answered still 0 means ACQUIRE_NOT_SUPPORTED.
    INT answered = 0;
    if (!pfnBidi())
      nResult = ACQUIRE_NO_BIDI;
    else if (!pfnMib2(dwRequestKind, dwRequestFlag, pszAddress ? pszAddress : "", &answered,
                      DWORD(options.size()), options.empty() ? nullptr : options.data(), DWORD(trays.size()),
                      trays.empty() ? nullptr : trays.data()))
      nResult = ACQUIRE_UNREACHABLE;
    else if (!answered)
      nResult = ACQUIRE_NOT_SUPPORTED;
  }
  BOOL bOptionsChanged = FALSE, bTraysChanged = FALSE;
  if (nResult == ACQUIRE_OK) {
    for (size_t i = 0; i < options.size(); ++i) {
      CHAR szAnswer[33];
      FieldText(options[i].szValue, szAnswer);
      const OptionEntry* values = pTable[i].pValues;
      // The stored value is the position k in the option's value list, not the row's nValue. If
      // the answer equals the third keyword, 2 is stored. An empty or unknown answer leaves the
      // setting alone.
      for (LONG k = 0; values && szAnswer[0] && values[k].szKeyword[0]; ++k) {
        if (lstrcmpiA(values[k].szKeyword, szAnswer) != 0) continue;
        if (work.anOptionValue[i] != k) {
          work.anOptionValue[i] = k;
          bOptionsChanged = TRUE;
        }
        break;
      }
    }
    // The order must match aszAnswer and the fields array below: size, direction, type, weight,
    // colour, punching. The tables are null without pMedia, and FindKeywordValue then finds
    // nothing.
    const OptionEntry* lists[6] = {
        pMedia ? pMedia->pSizeTable : nullptr,  pMedia ? pMedia->pOrientTable : nullptr,
        pMedia ? pMedia->pTypeTable : nullptr,  pMedia ? pMedia->pWeightTable : nullptr,
        pMedia ? pMedia->pColorTable : nullptr, pMedia ? pMedia->pHoleTable : nullptr};
    for (size_t t = 0; t < trays.size() && t < DEVICE_TRAY_ROWS; ++t) {
      DEVOPTIONTRAY& tray = work.Tray[t];
      SHORT* fields[5] = {&tray.nPaperSize, &tray.nPaperDir, &tray.nPaperType, &tray.nPaperWeight,
                          &tray.nPaperColor};
      for (int a = 0; a < 6; ++a) {
        CHAR szAnswer[33];
        FieldText(trays[t].aszAnswer[a], szAnswer);
        LONG value = 0;
        if (!FindKeywordValue(lists[a], szAnswer, &value)) continue;
        // The first five answers go to SHORT fields through the pointer array; the sixth is
        // handled apart because nPaperPrePunched is a BYTE.
        if (a < 5)
          *fields[a] = static_cast<SHORT>(value);
        else
          tray.nPaperPrePunched = static_cast<BYTE>(value);
        // Set for every recognised answer, even one equal to the value already held, whereas the
        // options flag needs a real difference.
        bTraysChanged = TRUE;
      }
    }
    if (pbOptionsChanged) *pbOptionsChanged = bOptionsChanged;
    if (pbTraysChanged) *pbTraysChanged = bTraysChanged;
    std::memcpy(pDevOption, &work, sizeof work);
  }
  // Reached on failure too, so a status handle obtained before a failed USB request is still
  // released, and before the printer handle is closed.
  if (hStatus) pfnDeleteStatus(hStatus);
  ClosePrinter(hPrinter);
  return nResult;
}

// Writes the tray keywords and ids straight into the caller's DEVOPTION, without a working copy,
// so they stay there even when a later allocation fails.
BOOL BuildDeviceAcquireRequest(DeviceAcquireResult* pResult, DEVOPTION* pDevOption, const CMNDCDATA* pCmn,
                               const DevOptionEntry* pTable) {
  if (!pResult || !pDevOption) return FALSE;
  DWORD nOptions = 0;
  while (pTable && nOptions < DEVOPTION_MAX_OPTIONS && pTable[nOptions].head.szKeyword[0]) ++nOptions;
  if (nOptions) {
    pResult->pOptions =
        static_cast<OptionRequestRow*>(GlobalAlloc(GPTR, SIZE_T(nOptions) * sizeof(OptionRequestRow)));
    if (!pResult->pOptions) return FALSE;
    // The count is set only once its array exists, so a failed allocation never leaves a count
    // without rows.
    pResult->nOptionCount = nOptions;
    for (DWORD i = 0; i < nOptions; ++i)
      CopyCut(pResult->pOptions[i].szName, sizeof pResult->pOptions[i].szName, pTable[i].head.szKeyword);
  }
  DWORD nTrays = 0;
  const auto* inTrays = pCmn ? static_cast<const InTrayEntry*>(pCmn->pInTray) : nullptr;
  for (size_t t = 0; inTrays && inTrays[t].head.szKeyword[0] && nTrays < DEVICE_TRAY_ROWS; ++t) {
    if (inTrays[t].head.nValue == AUTO_TRAY_ID) continue;
    DEVOPTIONTRAY& tray = pDevOption->Tray[nTrays++];
    CopyCut(reinterpret_cast<CHAR*>(tray.abyReserved0), 32, inTrays[t].head.szKeyword);
    LONG id = inTrays[t].head.nValue;
    std::memcpy(tray.abyReserved0 + 32, &id, sizeof id);
  }
  if (nTrays) {
    pResult->pTrays =
        static_cast<TrayRequestRow*>(GlobalAlloc(GPTR, SIZE_T(nTrays) * sizeof(TrayRequestRow)));
    if (!pResult->pTrays) return FALSE;
    pResult->nTrayCount = nTrays;
    // The names are read back from the DEVOPTION rows filled above, which puts request row t and
    // Tray[t] on the same tray. CopyCut has terminated them.
    for (DWORD t = 0; t < nTrays; ++t)
      CopyCut(pResult->pTrays[t].szTray, sizeof pResult->pTrays[t].szTray,
              reinterpret_cast<const CHAR*>(pDevOption->Tray[t].abyReserved0));
  }
  if (!pResult->pEncryption) {
    pResult->pEncryption = static_cast<BYTE*>(GlobalAlloc(GPTR, DEVICE_ENCRYPTION_BLOCK_SIZE));
    if (!pResult->pEncryption) return FALSE;
  }
  return TRUE;
}

void FreeDeviceAcquireResult(DeviceAcquireResult* pResult) {
  if (!pResult) return;
  if (pResult->pOptions) GlobalFree(pResult->pOptions);
  if (pResult->pTrays) GlobalFree(pResult->pTrays);
  if (pResult->pEncryption) GlobalFree(pResult->pEncryption);
  // Clearing the pointers and counts makes a second call harmless and lets the record be filled
  // again. The record itself remains the caller's.
  std::memset(pResult, 0, sizeof *pResult);
}

BOOL DeviceMachineMatches(const DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                          const DeviceAcquireResult* pResult) {
  if (!pResult || !pResult->pOptions || pResult->nOptionCount == 0) return TRUE;
  LPCSTR pszSelected = GetSelectedOpMachine(pDevOption, pTable);
  if (!pszSelected || !pszSelected[0]) return TRUE;
  // The search goes on after a match, so every row named "OpMachine" has to agree with the
  // selection.
  for (DWORD i = 0; i < pResult->nOptionCount; ++i) {
    const OptionRequestRow& row = pResult->pOptions[i];
    CHAR szName[33] = {}, szValue[33] = {};
    std::memcpy(szName, row.szName, 32);
    std::memcpy(szValue, row.szValue, 32);
    if (lstrcmpiA(szName, "OpMachine") != 0) continue;
    // The first 31 characters count.
    szValue[31] = '\0';
    // lstrcpynA keeps 31 characters plus the terminator, the same cut as szValue. A longer
    // selected name can thus still equal the device's shortened answer.
    CHAR szWanted[32] = {};
    lstrcpynA(szWanted, pszSelected, sizeof szWanted);
    if (lstrcmpiA(szValue, szWanted) != 0) return FALSE;
  }
  return TRUE;
}

// Rows are addressed by byte offset: the OptionEntry at the start, the device-row flag at 144 and
// the available flag at 145. Row 2 begins at byte 292.
#define COPYPROTECT_ROW_SIZE 146
#define COPYPROTECT_ROWS 17

// Restoring the built-in names and flags first removes what an earlier merge wrote, so strings no
// longer registered on the device disappear. With a null pList only this restoring takes place.
void MergeCopyProtectList(BYTE* pRows, const BYTE* pBuiltIn, DWORD nRows, const CopyProtectList* pList) {
  if (!pRows || !pBuiltIn) return;
  if (nRows > COPYPROTECT_ROWS) nRows = COPYPROTECT_ROWS;
  auto row = [&](BYTE* base, DWORD i) {
    return reinterpret_cast<OptionEntry*>(base + i * COPYPROTECT_ROW_SIZE);
  };
  DWORD nUsed = 0;
  while (nUsed < nRows && row(pRows, nUsed)->szKeyword[0]) ++nUsed;
  // Every row's name and available flag back from the built-in copy.
  for (DWORD i = 0; i < nUsed; ++i) {
    const auto* from = reinterpret_cast<const OptionEntry*>(pBuiltIn + i * COPYPROTECT_ROW_SIZE);
    std::memcpy(row(pRows, i)->szName, from->szName, sizeof from->szName);
    pRows[i * COPYPROTECT_ROW_SIZE + 145] = pBuiltIn[i * COPYPROTECT_ROW_SIZE + 145];
  }
  if (!pList) return;
  SHORT nCount;
  std::memcpy(&nCount, &pList->nCount, sizeof nCount);
  // Only the upper bound needs a clamp; a negative count makes the loop below run zero times.
  if (nCount > DLNK_COPYPROTECT_MAX) nCount = DLNK_COPYPROTECT_MAX;
  for (SHORT e = 0; e < nCount; ++e) {
    CopyProtectListEntry entry;
    std::memcpy(&entry, &pList->aEntry[e], sizeof entry);
    if (!entry.bRegistered || entry.dwNumber == 0) continue;
    // The n-th device row.
    DWORD seen = 0, target = nUsed;
    for (DWORD i = 0; i < nUsed; ++i) {
      if (!pRows[i * COPYPROTECT_ROW_SIZE + 144]) continue;
      if (++seen == entry.dwNumber) {
        target = i;
        break;
      }
    }
    if (target == nUsed) continue;
    OptionEntry* r = row(pRows, target);
    pRows[target * COPYPROTECT_ROW_SIZE + 145] = 1;
    std::memset(r->szName, 0, sizeof r->szName);
    // At most 31 bytes of the name are converted and at most 47 characters kept.
    CHAR szName[32] = {};
    std::memcpy(szName, entry.szName, 31);
    WCHAR szWide[48] = {};
    // 31 bytes of UTF-8 give at most 31 UTF-16 units, so the converted name fits the 47 offered.
    MultiByteToWideChar(CP_UTF8, 0, szName, -1, szWide, 47);
    szWide[47] = 0;
    std::memcpy(r->szName, szWide, sizeof szWide);
  }
}
