// Device address and the acquisition of installed options and tray media.
#include "devicelink/deviceacquire.h"

#include <cstring>
#include <vector>

#include <winspool.h>

#include "modeldata/optionrows.h"

namespace {

typedef BOOL(WINAPI* PFN_GetPrinterIPAddress)(LPCWSTR, const void*, char*, DWORD, DWORD*);
typedef HANDLE(WINAPI* PFN_GetPrinterStatusUsb)(HANDLE);
typedef void(WINAPI* PFN_DeletePrinterStatusUsb)(HANDLE);
typedef BOOL(WINAPI* PFN_IsSupportModelUsb)(HANDLE, HANDLE);
typedef BOOL(WINAPI* PFN_IsEnableBdcLib)();
typedef BOOL(WINAPI* PFN_OptionRequestUsb)(HANDLE, HANDLE, DWORD, OptionRequestRow*);
typedef BOOL(WINAPI* PFN_InputTrayStatusUsb)(HANDLE, HANDLE, DWORD, TrayRequestRow*);
typedef BOOL(WINAPI* PFN_GetPrinterInfoMib2)(DWORD, DWORD, const char*, INT*, DWORD, OptionRequestRow*, DWORD,
                                             TrayRequestRow*);
typedef BOOL(WINAPI* PFN_MibIsAccessOK)(const char*);

template <typename F>
F Entry(HMODULE hLib, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(hLib, name)));
}

HANDLE OpenByName(LPCWSTR pszName) {
  HANDLE h = nullptr;
  return OpenPrinterW(const_cast<LPWSTR>(pszName), &h, nullptr) ? h : nullptr;
}

// A 32-byte answer field as a terminated text.
void FieldText(const CHAR (&field)[32], CHAR (&out)[33]) {
  std::memcpy(out, field, sizeof field);
  out[32] = '\0';
}

void CopyCut(CHAR* pOut, size_t cbOut, LPCSTR pszText) {
  std::memset(pOut, 0, cbOut);
  size_t n = strnlen(pszText, cbOut - 1);
  std::memcpy(pOut, pszText, n);
}

}  // namespace

BOOL FindKeywordValue(const OptionEntry* pList, LPCSTR pszText, LONG* pValue) {
  if (!pList || !pszText || !*pszText) return FALSE;
  for (const OptionEntry* row = pList; row->szKeyword[0]; ++row) {
    if (lstrcmpiA(row->szKeyword, pszText) != 0) continue;
    if (pValue) *pValue = row->nValue;
    return TRUE;
  }
  return FALSE;
}

LONG QueryDeviceAddress(HMODULE hDevLib, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption, BOOL* pbIsUsb,
                        LPSTR pszOut, DWORD cbOut) {
  if (!hDevLib || !pszPrinterName || !pDevOption) return ADDRESS_BAD_ARGUMENT;
  auto pfnAddress = Entry<PFN_GetPrinterIPAddress>(hDevLib, "DDProc_GetPrinterIPAddress");
  if (!pfnAddress) return ADDRESS_NO_ENTRY;
  HANDLE hPrinter = OpenByName(pszPrinterName);
  if (!hPrinter) return ADDRESS_NO_PRINTER;
  CHAR szAddress[DEVICE_ADDRESS_SIZE + 1] = {};
  DWORD dwLength = 0;
  BOOL bFound = pfnAddress(pszPrinterName, pDevOption, szAddress, DEVICE_ADDRESS_SIZE, &dwLength);
  ClosePrinter(hPrinter);
  szAddress[DEVICE_ADDRESS_SIZE] = '\0';
  if (!bFound) return ADDRESS_NOT_FOUND;
  if (pbIsUsb) *pbIsUsb = FALSE;
  if (pszOut && cbOut) CopyCut(pszOut, cbOut, szAddress);
  return ADDRESS_OK;
}

LONG AcquireDeviceOptions(DWORD dwRequestKind, DWORD dwRequestFlag, BOOL bIsUsb, LPCSTR pszAddress,
                          HMODULE hDevLib, LPCWSTR pszPrinterName, BOOL bWithOptions, BOOL bWithTrays,
                          const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const MediaTypeIndex* pMedia,
                          DEVOPTION* pDevOption, BOOL* pbOptionsChanged, BOOL* pbTraysChanged) {
  if (!hDevLib || !pszPrinterName || !pCmn || !pDevOption || (bWithOptions && !pTable) ||
      (bWithTrays && (!pMedia || !pCmn->pInTray)))
    return ACQUIRE_BAD_ARGUMENT;
  auto pfnStatus = Entry<PFN_GetPrinterStatusUsb>(hDevLib, "DDProc_GetPrinterStatus_USB");
  auto pfnDeleteStatus = Entry<PFN_DeletePrinterStatusUsb>(hDevLib, "DDProc_DeletePrinterStatus_USB");
  auto pfnSupported = Entry<PFN_IsSupportModelUsb>(hDevLib, "DDProc_IsSupportModel_USB");
  auto pfnBidi = Entry<PFN_IsEnableBdcLib>(hDevLib, "DDProc_IsEnableBdcLib");
  auto pfnOptionsUsb = Entry<PFN_OptionRequestUsb>(hDevLib, "DDProc_OptionRequest_USB");
  auto pfnTraysUsb = Entry<PFN_InputTrayStatusUsb>(hDevLib, "DDProc_InputTrayStatus_USB");
  auto pfnMib = Entry<FARPROC>(hDevLib, "DDProc_GetPrinterInfo_MIB");
  auto pfnMib2 = Entry<PFN_GetPrinterInfoMib2>(hDevLib, "DDProc_GetPrinterInfo_MIB2");
  auto pfnAccess = Entry<PFN_MibIsAccessOK>(hDevLib, "MIB_IsAccessOK");
  if (!pfnStatus || !pfnDeleteStatus || !pfnSupported || !pfnBidi || !pfnOptionsUsb || !pfnTraysUsb ||
      !pfnMib || !pfnMib2 || !pfnAccess)
    return ACQUIRE_NO_ENTRY;
  HANDLE hPrinter = OpenByName(pszPrinterName);
  if (!hPrinter) return ACQUIRE_NO_PRINTER;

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
    options.resize(n);
    std::memset(options.data(), 0, n * sizeof(OptionRequestRow));
    for (size_t i = 0; i < n; ++i)
      CopyCut(options[i].szName, sizeof options[i].szName, pTable[i].head.szKeyword);
  }
  if (nResult == ACQUIRE_OK && bWithTrays) {
    const auto* inTrays = static_cast<const InTrayEntry*>(pCmn->pInTray);
    for (size_t t = 0; inTrays[t].head.szKeyword[0] && trays.size() < DEVICE_TRAY_ROWS; ++t) {
      if (inTrays[t].head.nValue == AUTO_TRAY_ID) continue;
      TrayRequestRow row;
      std::memset(&row, 0, sizeof row);
      CopyCut(row.szTray, sizeof row.szTray, inTrays[t].head.szKeyword);
      DEVOPTIONTRAY& tray = work.Tray[trays.size()];
      CopyCut(reinterpret_cast<CHAR*>(tray.abyReserved0), 32, inTrays[t].head.szKeyword);
      LONG id = inTrays[t].head.nValue;
      std::memcpy(tray.abyReserved0 + 32, &id, sizeof id);
      trays.push_back(row);
    }
  }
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
      for (LONG k = 0; values && szAnswer[0] && values[k].szKeyword[0]; ++k) {
        if (lstrcmpiA(values[k].szKeyword, szAnswer) != 0) continue;
        if (work.anOptionValue[i] != k) {
          work.anOptionValue[i] = k;
          bOptionsChanged = TRUE;
        }
        break;
      }
    }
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
        if (a < 5)
          *fields[a] = static_cast<SHORT>(value);
        else
          tray.nPaperPrePunched = static_cast<BYTE>(value);
        bTraysChanged = TRUE;
      }
    }
    if (pbOptionsChanged) *pbOptionsChanged = bOptionsChanged;
    if (pbTraysChanged) *pbTraysChanged = bTraysChanged;
    std::memcpy(pDevOption, &work, sizeof work);
  }
  if (hStatus) pfnDeleteStatus(hStatus);
  ClosePrinter(hPrinter);
  return nResult;
}
