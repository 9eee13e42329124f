// The overlay shared folder probe and the printer address text.
#include "framework/overlayfolder.h"

#include <winspool.h>

#include <cstring>

#include <zedq/textfit.h>

#include "devicelink/printeraddress.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

namespace {

// Room for the longest shared-folder path, a backslash and either name joined to it.
constexpr DWORD kJoinedPathSize = MAX_PATH + 32;
constexpr WCHAR kProbeFileName[] = u"~wr@tst~.tmp";
constexpr WCHAR kListPattern[] = u"*.*";

DWORD BoundedLength(LPCWSTR psz, DWORD cchMax) {
  DWORD n = 0;
  while (n < cchMax && psz[n]) ++n;
  return n;
}

}  // namespace

void JoinPath(LPWSTR pszOut, DWORD cchOut, LPCWSTR pszFolder, LPCWSTR pszFile) {
  if (!pszOut || !cchOut || !pszFolder || !pszFile) return;
  const DWORD cchFolder = static_cast<DWORD>(lstrlenW(pszFolder));
  const DWORD cchFile = static_cast<DWORD>(lstrlenW(pszFile));
  const bool bSeparator = cchFolder > 1 && pszFolder[cchFolder - 1] != u'\\';
  const DWORD cchTotal = cchFolder + (bSeparator ? 1 : 0) + cchFile;
  if (cchTotal >= cchOut) {
    pszOut[0] = 0;
    return;
  }
  std::memcpy(pszOut, pszFolder, cchFolder * sizeof(WCHAR));
  DWORD used = cchFolder;
  if (bSeparator) pszOut[used++] = u'\\';
  std::memcpy(pszOut + used, pszFile, cchFile * sizeof(WCHAR));
  pszOut[cchTotal] = 0;
}

BOOL IsFolderPresent(LPCWSTR pszFolder) {
  if (!pszFolder || !pszFolder[0]) return 0;
  WCHAR szPattern[kJoinedPathSize];
  szPattern[0] = 0;
  JoinPath(szPattern, kJoinedPathSize, pszFolder, kListPattern);
  if (!szPattern[0]) return 0;
  WIN32_FIND_DATAW data;
  HANDLE hFind = FindFirstFileW(szPattern, &data);
  if (hFind != INVALID_HANDLE_VALUE) {
    FindClose(hFind);
    return 1;
  }
  // A folder that exists but may not be listed still counts as present.
  return GetLastError() == ERROR_ACCESS_DENIED ? 1 : 0;
}

BOOL IsFolderWritable(LPCWSTR pszFolder) {
  if (!pszFolder || !pszFolder[0]) return 0;
  WCHAR szProbe[kJoinedPathSize];
  szProbe[0] = 0;
  JoinPath(szProbe, kJoinedPathSize, pszFolder, kProbeFileName);
  if (!szProbe[0]) return 0;
  HANDLE hFile = CreateFileW(szProbe, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(hFile);  // the system deletes the probe file
  return 1;
}

BOOL IsOverlaySharedFolderEnabled(const DEVOPTION* pDevOption) {
  return pDevOption && g_pCmnDevCap && g_pCmnDevCap->Overlay_Shared == 1 && pDevOption->nOverlayShared != 0;
}

BOOL IsOverlaySharedFolderPresent(const DEVOPTION* pDevOption) {
  return pDevOption && (pDevOption->nOverlaySharedStatus & 1) ? TRUE : FALSE;
}

BOOL IsOverlaySharedFolderWritable(const DEVOPTION* pDevOption) {
  return pDevOption && pDevOption->nOverlaySharedStatus == OVERLAY_FOLDER_WRITABLE;
}

void ProbeOverlaySharedFolder(DEVOPTION* pDevOption) {
  if (!pDevOption) return;
  pDevOption->nOverlaySharedStatus = OVERLAY_FOLDER_ABSENT;
  if (!IsOverlaySharedFolderEnabled(pDevOption)) return;
  // The stored path may fill its field without a terminator.
  constexpr DWORD cchField = sizeof pDevOption->szOverlaySharedPath / sizeof(WCHAR);
  WCHAR szFolder[cchField];
  const DWORD cchFolder = BoundedLength(pDevOption->szOverlaySharedPath, cchField - 1);
  std::memcpy(szFolder, pDevOption->szOverlaySharedPath, cchFolder * sizeof(WCHAR));
  szFolder[cchFolder] = 0;
  // A network folder can take a while to answer.
  HCURSOR hPrevious = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (szFolder[0]) {
    if (IsFolderWritable(szFolder))
      pDevOption->nOverlaySharedStatus = OVERLAY_FOLDER_WRITABLE;
    else if (IsFolderPresent(szFolder))
      pDevOption->nOverlaySharedStatus = OVERLAY_FOLDER_PRESENT;
  }
  SetCursor(hPrevious);
}

void GetPrinterAddressText(HANDLE hPrinter, const DEVOPTION* pDevOption, LPSTR pszOut, DWORD cbOut) {
  if (!pDevOption || !pszOut || !cbOut) return;
  CHAR szAddress[PRINTER_ADDRESS_TEXT_SIZE];
  std::memset(szAddress, 0, sizeof szAddress);
  switch (pDevOption->bCustomAcquisition) {
    case PRINTER_ADDRESS_FROM_PORT: {
      // The lookup by the printer's name opens the same printer again; its handle serves as well.
      DWORD cbLength = 0;
      BOOL bFound = hPrinter && hPrinter != INVALID_HANDLE_VALUE &&
                    QueryPrinterIpAddressByHandle(hPrinter, TRUE, nullptr, szAddress, sizeof szAddress, &cbLength);
      // An address longer than the buffer is reported found with the size it needs, and not
      // written: that counts as not found.
      if (!bFound || cbLength > sizeof szAddress) {
        std::memset(pszOut, 0, cbOut);
        return;
      }
      break;
    }
    case PRINTER_ADDRESS_MANUAL: {
      // The longest leading part of the typed address whose ANSI form fits with its zero, so that
      // a double-byte character is never cut in half.
      constexpr int cchField = sizeof pDevOption->szIPAddress / sizeof(WCHAR);
      const int cch = zedq::FitChars(pDevOption->szIPAddress,
                                     static_cast<int>(BoundedLength(pDevOption->szIPAddress, cchField)),
                                     static_cast<int>(sizeof szAddress) - 1);
      if (cch > 0)
        WideCharToMultiByte(CP_ACP, 0, pDevOption->szIPAddress, cch, szAddress, sizeof szAddress - 1, nullptr,
                            nullptr);
      break;
    }
    default:
      return;
  }
  lstrcpynA(pszOut, szAddress, static_cast<int>(cbOut));
}

void GetSheetPrinterAddress(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* pWork = GetSheetWorkArea(pPage);
  if (!pWork) return;
  static_assert(sizeof pWork->szPrinterAddress == PRINTER_ADDRESS_TEXT_SIZE);
  GetPrinterAddressText(GetSheetPrinter(pPage), GetSheetDevOption(pPage), pWork->szPrinterAddress,
                        PRINTER_ADDRESS_TEXT_SIZE);
}

BOOL IsDevOptionValue(const DEVOPTION* pDevOption, LPCSTR pszOption, LPCSTR pszValue) {
  return MatchDevOptionValue(pDevOption, static_cast<const DevOptionEntry*>(GetDevOptionTable()), pszOption,
                             pszValue);
}
