// A stand-in ZEDQ_PRC with the settings exports ZEDQ_UIC calls, small enough that a test can
// predict every field: the defaults carry the private record's header and one copy, a merge takes
// the caller's copies and orientation, and each capability answer names its index and the copies.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>

#include <prsht.h>

#include "overlay/overlayexporttypes.h"
#include "settings/oemdev.h"
#include "settings/prcexporttypes.h"
#include "sheetcontext/sheetcontext.h"
#include "zedq/export.h"

namespace {

void DerivePublic(DEVMODEW* pPublic, const OEMDEV* pOemDev) {
  pPublic->dmCopies = SHORT(pOemDev->nCopies);
  pPublic->dmOrientation = pOemDev->nOrientation;
  pPublic->dmPaperSize = pOemDev->nPaperSize;
}

}  // namespace

ZEDQ_EXPORT WORD WINAPI Prc_GetDriverVersion() {
  return DRIVER_VERSION;
}

ZEDQ_EXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* pPublic, OEMDEV* pOemDev, ULONGLONG, LPCWSTR) {
  ULONGLONG hPrinter = pOemDev->hPrinter;
  memset(pOemDev, 0, sizeof *pOemDev);
  pOemDev->dwSize = OEMDEV_SIZE;
  pOemDev->dwSignature = OEMDEV_SIGNATURE;
  pOemDev->dwVersion = OEMDEV_VERSION;
  pOemDev->dwOemDevSize = OEMDEV_SIZE;
  strcpy(pOemDev->szModelName, OEMDEV_MODEL_NAME);
  strcpy(pOemDev->szPDLName, OEMDEV_PDL_NAME);
  pOemDev->hPrinter = hPrinter;
  pOemDev->nCopies = 1;
  pOemDev->nOrientation = DMORIENT_PORTRAIT;
  pOemDev->nPaperSize = DMPAPER_A4;
  DerivePublic(pPublic, pOemDev);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Prc_ResetDevDMode(DEVDMODE* pDevDMode, void*, void*) {
  memset(pDevDMode, 0, sizeof *pDevDMode);
  pDevDMode->DevOption.nOptionCount = 3;
  pDevDMode->DevOption.nAutoAcquisition = 1;
  return TRUE;
}

// The device query at printer set-up: records the user name of the record it was given.
// A record of the real size with no cached answer (the capability is steered by
// ZEDQ_FAKE_DEVICE_AUTH, see below).
ZEDQ_EXPORT void* WINAPI DLNKCom_Create() {
  static BYTE com[1192];
  memset(com, 0, sizeof com);
  DWORD size = sizeof com;
  memcpy(com, &size, sizeof size);
  return com;
}

ZEDQ_EXPORT INT WINAPI DLNKCom_Delete(void*) {
  return 1;
}

ZEDQ_EXPORT DWORD WINAPI Bidi_PrnterEvent_Initialize(HANDLE hPrinter, LPCWSTR, void*, OEMDEV* pOemDev,
                                                     DEVOPTION*) {
  SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"FakeBidiUser"), REG_BINARY,
                  reinterpret_cast<BYTE*>(pOemDev->szUserName), sizeof pOemDev->szUserName);
  return 0;
}

ZEDQ_EXPORT BOOL WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* pPublic, OEMDEV* pOemDev, DEVDMODE*, ULONGLONG,
                                               LPCWSTR) {
  DerivePublic(pPublic, pOemDev);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Prc_MergeDMode(DEVMODEW* pPublic, OEMDEV* pOemDev, ULONGLONG, const DEVMODEW* pCaller,
                                       LPCWSTR, const DEVOPTION*) {
  if (pCaller->dmFields & DM_COPIES) pOemDev->nCopies = WORD(pCaller->dmCopies);
  if (pCaller->dmFields & DM_ORIENTATION) pOemDev->nOrientation = BYTE(pCaller->dmOrientation);
  DerivePublic(pPublic, pOemDev);
  return TRUE;
}

ZEDQ_EXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW*, OEMDEV*, void*, LPCWSTR, DEVDMODE*) {}

ZEDQ_EXPORT DWORD WINAPI Prc_DeviceCapabilities(DEVMODEW*, OEMDEV* pOemDev, DEVDMODE* pDevDMode, void*,
                                                WORD wIndex, void* pOutput, HANDLE) {
  if (pOutput) memcpy(pOutput, &pOemDev->hPrinter, sizeof pOemDev->hPrinter);
  return DWORD(INT(wIndex) * 1000 + INT(pOemDev->nCopies) + 100 * pDevDMode->DevOption.nOptionCount);
}

// ZEDQ_UIC calls these through the types of the real module's exports.
static_assert(std::is_same_v<decltype(&Prc_GetDriverVersion), PFN_Prc_GetDriverVersion>);
static_assert(std::is_same_v<decltype(&Prc_ResetDocDMode), PFN_Prc_ResetDocDMode>);
static_assert(std::is_same_v<decltype(&Prc_ResetDevDMode), PFN_Prc_ResetDevDMode>);
static_assert(std::is_same_v<decltype(&Prc_UpdateCmnDModeArea), PFN_Prc_UpdateCmnDModeArea>);
static_assert(std::is_same_v<decltype(&Prc_MergeDMode), PFN_Prc_MergeDMode>);
static_assert(std::is_same_v<decltype(&Prc_NormalizeDMode), PFN_Prc_NormalizeDMode>);
static_assert(std::is_same_v<decltype(&Prc_DeviceCapabilities), PFN_Prc_DeviceCapabilities>);

ZEDQ_EXPORT BOOL WINAPI SetEasySetPreset(LPCWSTR pszPrinterName) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &h, &defaults)) return FALSE;
  DWORD one = 1;
  SetPrinterDataW(h, const_cast<LPWSTR>(u"SetEasySetPreset"), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  ClosePrinter(h);
  return TRUE;
}

// ---- Pages: Basics (100) orientation, collate, copies and Default; Layout (101) two-sided and
// pages per sheet; the printer's Settings (107) one device option. Each commits into the sheet's
// working record and tells the sheet, as the real pages do.

namespace {

SheetContext* ContextOf(HWND hDlg) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(hDlg, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}

void Changed(HWND hDlg) {
  SendMessageW(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

void ShowBasics(HWND hDlg, const OEMDEV& oem) {
  SendDlgItemMessageW(hDlg, 1001, CB_SETCURSEL, oem.nOrientation == DMORIENT_LANDSCAPE ? 1 : 0, 0);
  CheckDlgButton(hDlg, 1002, oem.bCollate ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(hDlg, 1003, oem.nCopies, FALSE);
}

}  // namespace

// The device query of a document sheet: the device reports option value 7 for the first option
// and A3 paper in the first tray.
ZEDQ_EXPORT DWORD WINAPI Bidi_DocumentPropertySheets_Init(HANDLE, LPCWSTR, void*, DEVOPTION* pDevOption,
                                                          SheetWorkArea*, OEMDEV*) {
  pDevOption->anOptionValue[0] = 7;
  pDevOption->Tray[0].nPaperSize = DMPAPER_A3;
  return 0;
}

namespace {
// What the Basics page saw of the sheet's device-query result when it opened last.
BidiResultBlock g_LastBidiSeen;
LONG g_LastWorkingOption = -1;
}  // namespace

ZEDQ_EXPORT void WINAPI FakeLastBidiSeen(BidiResultBlock* pBlock, LONG* pWorkingOption) {
  memcpy(pBlock, &g_LastBidiSeen, sizeof g_LastBidiSeen);
  *pWorkingOption = g_LastWorkingOption;
}

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocPaper1Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  SheetContext* pContext =
      uMsg == WM_INITDIALOG
          ? reinterpret_cast<SheetContext*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam)
          : ContextOf(hDlg);
  if (!pContext) return FALSE;
  OEMDEV& oem = pContext->Working.oem;
  switch (uMsg) {
    case WM_INITDIALOG:
      memcpy(&g_LastBidiSeen, &pContext->UiData.BidiResult, sizeof g_LastBidiSeen);
      g_LastWorkingOption = pContext->Working.dev.DevOption.anOptionValue[0];
      SendDlgItemMessageW(hDlg, 1001, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Portrait"));
      SendDlgItemMessageW(hDlg, 1001, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Landscape"));
      ShowBasics(hDlg, oem);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == 1001 && HIWORD(wParam) == CBN_SELCHANGE) {
        oem.nOrientation =
            SendDlgItemMessageW(hDlg, 1001, CB_GETCURSEL, 0, 0) == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        Changed(hDlg);
      } else if (LOWORD(wParam) == 1002 && HIWORD(wParam) == BN_CLICKED) {
        oem.bCollate = IsDlgButtonChecked(hDlg, 1002) == BST_CHECKED;
        Changed(hDlg);
      } else if (LOWORD(wParam) == 1003 && HIWORD(wParam) == EN_CHANGE) {
        BOOL ok = FALSE;
        UINT n = GetDlgItemInt(hDlg, 1003, &ok, FALSE);
        if (!ok) return TRUE;
        if (n < 1 || n > 999) {
          MessageBoxW(hDlg, u"Copies: enter a number from 1 to 999.", u"Basics", MB_OK | MB_ICONWARNING);
          SetDlgItemInt(hDlg, 1003, oem.nCopies, FALSE);
          return TRUE;
        }
        if (oem.nCopies != n) {
          oem.nCopies = WORD(n);
          Changed(hDlg);
        }
      } else if (LOWORD(wParam) == 1032 && HIWORD(wParam) == BN_CLICKED) {
        oem.nOrientation = DMORIENT_PORTRAIT;
        oem.bCollate = 0;
        oem.nCopies = 1;
        ShowBasics(hDlg, oem);
        Changed(hDlg);
      }
      return TRUE;
  }
  return FALSE;
}

ZEDQ_EXPORT INT_PTR CALLBACK Prc_DocPaper2Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  SheetContext* pContext =
      uMsg == WM_INITDIALOG
          ? reinterpret_cast<SheetContext*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam)
          : ContextOf(hDlg);
  if (!pContext) return FALSE;
  OEMDEV& oem = pContext->Working.oem;
  switch (uMsg) {
    case WM_INITDIALOG:
      CheckDlgButton(hDlg, 1040, oem.nDuplex ? BST_CHECKED : BST_UNCHECKED);
      for (const char16_t* text : {u"1 page", u"2 pages", u"4 pages"})
        SendDlgItemMessageW(hDlg, 1041, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      SendDlgItemMessageW(hDlg, 1041, LB_SETCURSEL, oem.nNup == 4 ? 2 : oem.nNup == 2 ? 1 : 0, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == 1040 && HIWORD(wParam) == BN_CLICKED) {
        oem.nDuplex = IsDlgButtonChecked(hDlg, 1040) == BST_CHECKED ? 1 : 0;
        Changed(hDlg);
      } else if (LOWORD(wParam) == 1041 && HIWORD(wParam) == LBN_SELCHANGE) {
        static const BYTE kPages[] = {1, 2, 4};
        LRESULT i = SendDlgItemMessageW(hDlg, 1041, LB_GETCURSEL, 0, 0);
        if (i >= 0 && i < 3) oem.nNup = kPages[i];
        Changed(hDlg);
      }
      return TRUE;
  }
  return FALSE;
}

namespace {
// What the printer's Settings page saw of the device web-service user when it opened last.
BYTE g_LastDevLinkRecord[76];
WCHAR g_LastDevLinkPassword[73];
}  // namespace

ZEDQ_EXPORT void WINAPI FakeLastDevLinkUserSeen(BYTE* pRecord, WCHAR* pszPassword) {
  memcpy(pRecord, g_LastDevLinkRecord, sizeof g_LastDevLinkRecord);
  memcpy(pszPassword, g_LastDevLinkPassword, sizeof g_LastDevLinkPassword);
}

ZEDQ_EXPORT INT_PTR CALLBACK Prc_PrnSettingsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  SheetContext* pContext =
      uMsg == WM_INITDIALOG
          ? reinterpret_cast<SheetContext*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam)
          : ContextOf(hDlg);
  if (!pContext) return FALSE;
  DEVOPTION& dev = pContext->Working.dev.DevOption;
  if (uMsg == WM_INITDIALOG) {
    memcpy(g_LastDevLinkRecord, pContext->UiData.WorkArea.DevLinkUserRecord, sizeof g_LastDevLinkRecord);
    memcpy(g_LastDevLinkPassword, pContext->UiData.WorkArea.DevLinkUserPassword, sizeof g_LastDevLinkPassword);
    CheckDlgButton(hDlg, 1070, dev.nDisplayConstMsg ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (uMsg == WM_COMMAND && LOWORD(wParam) == 1070 && HIWORD(wParam) == BN_CLICKED) {
    dev.nDisplayConstMsg = IsDlgButtonChecked(hDlg, 1070) == BST_CHECKED;
    Changed(hDlg);
  }
  return uMsg == WM_COMMAND;
}

// ---- The print-time authentication dialog: the user name typed goes into the record on OK.

namespace {

HINSTANCE g_hFakeInstance = nullptr;

INT_PTR CALLBACK FakeAuthProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    return TRUE;
  }
  if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    if (LOWORD(wParam) == IDOK) {
      auto* pOemDev = reinterpret_cast<OEMDEV*>(GetWindowLongPtrW(hDlg, DWLP_USER));
      GetDlgItemTextW(hDlg, 2172, pOemDev->szUserName, 81);
    }
    EndDialog(hDlg, LOWORD(wParam) == IDOK ? 1 : 2);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

ZEDQ_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) g_hFakeInstance = hInstance;
  return TRUE;
}

ZEDQ_EXPORT INT WINAPI Popup_UserAuthenticDlg(void** pRecord) {
  WCHAR szPath[MAX_PATH] = {};
  GetModuleFileNameW(g_hFakeInstance, szPath, MAX_PATH);
  WCHAR* pSlash = szPath;
  for (WCHAR* p = szPath; *p; ++p)
    if (*p == u'\\') pSlash = p + 1;
  lstrcpynW(pSlash, u"ZEDQ_DLG.DLL", 13);
  HMODULE hDlg = LoadLibraryW(szPath);
  if (!hDlg) return 2;
  INT_PTR result = DialogBoxParamW(hDlg, MAKEINTRESOURCEW(2171), GetActiveWindow(), FakeAuthProc,
                                   reinterpret_cast<LPARAM>(pRecord[0]));
  FreeLibrary(hDlg);
  return INT(result);
}

// --- The print-start device talks. A test steers them through the environment:
// ZEDQ_FAKE_VERIFY: the results of successive verifications, comma-separated (unset or used up: 0);
// ZEDQ_FAKE_VERIFY_KEY: the device's error key each failed verification reports;
// ZEDQ_FAKE_PRINTSTART_LOG: file that receives one line per call, with the user name it was given.

namespace {

int g_VerifyCalls = 0;

void LogPrintStart(const char* pszCall, const OEMDEV* pOemDev, const char* pszHost) {
  const char* pszLog = getenv("ZEDQ_FAKE_PRINTSTART_LOG");
  if (!pszLog) return;
  std::string line = pszCall;
  if (pOemDev) {
    line += " user=";
    for (const WCHAR* p = pOemDev->szUserName; *p; ++p) line += char(*p);
  }
  if (pszHost) line += std::string(" host=") + pszHost;
  if (FILE* f = fopen(pszLog, "a")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

}  // namespace

ZEDQ_EXPORT BOOL WINAPI Bidi_PrintStart_GetAuthCapability(HANDLE, LPCWSTR, void*, DEVOPTION*, LPSTR pszHost,
                                                          DWORD cbHost) {
  if (pszHost && cbHost) memset(pszHost, 0, cbHost);
  LogPrintStart("GetAuthCapability", nullptr, nullptr);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Bidi_PrintStart_IsCommunicate(HANDLE, DEVOPTION*, void*, LPCSTR pszHost, DWORD*) {
  LogPrintStart("IsCommunicate", nullptr, pszHost);
  return TRUE;
}

ZEDQ_EXPORT DWORD WINAPI Bidi_PrintStart_VerifyAndEncryptKey(HANDLE, LPCSTR pszHost, void*, OEMDEV* pOemDev,
                                                             DEVOPTION*, LPSTR pszError, DWORD cbError,
                                                             BOOL) {
  LogPrintStart("Verify", pOemDev, pszHost);
  DWORD code = 0;
  if (const char* pszCodes = getenv("ZEDQ_FAKE_VERIFY")) {
    const char* p = pszCodes;
    for (int i = 0; i < g_VerifyCalls && p; ++i) {
      p = strchr(p, ',');
      if (p) ++p;
    }
    if (p && *p) code = DWORD(strtoul(p, nullptr, 10));
  }
  ++g_VerifyCalls;
  if (pszError && cbError) {
    memset(pszError, 0, cbError);
    const char* pszKey = getenv("ZEDQ_FAKE_VERIFY_KEY");
    if (code && pszKey) lstrcpynA(pszError, pszKey, int(cbError));
  }
  return code;
}

ZEDQ_EXPORT BOOL WINAPI Bidi_PrintStart_GetEncryptionKey(HANDLE, LPCSTR pszHost, void*, OEMDEV* pOemDev,
                                                         DEVOPTION*) {
  LogPrintStart("GetEncryptionKey", pOemDev, pszHost);
  return TRUE;
}

// Forgets how many verifications ran (a test's start).
ZEDQ_EXPORT void WINAPI FakeResetVerify() {
  g_VerifyCalls = 0;
}

// --- The job side's exports. A test steers them through the environment:
// ZEDQ_FAKE_FORM_MISSING set: CheckFormFile reports the selected form file missing;
// ZEDQ_FAKE_BLANK_ANSWER: the blank-page question's answer (6 print, 7 do not print);
// ZEDQ_FAKE_BLANK_LOG: file that receives the page list the question was asked with;
// ZEDQ_FAKE_FORM_PATH: the file the form-file dialog chooses (unset: the user cancels).

ZEDQ_EXPORT void WINAPI GetCompanyName(LPWSTR pszOut, DWORD cch) {
  lstrcpynW(pszOut, u"VALMORE ESTRIX", int(cch));
}

ZEDQ_EXPORT BOOL WINAPI CheckFormFile(HANDLE, OEMDEV*, DEVOPTION*) {
  return getenv("ZEDQ_FAKE_FORM_MISSING") ? 0 : 1;
}

ZEDQ_EXPORT INT_PTR WINAPI Popup_ChkBlankRatioDlg(BlankRatioDlgContext* pContext) {
  struct Record {
    OEMDEV* pOem;
    HANDLE* phPrinter;
    LPCWSTR pszPages;
  };
  const Record* r = reinterpret_cast<const Record*>(pContext);
  if (const char* log = getenv("ZEDQ_FAKE_BLANK_LOG")) {
    if (FILE* f = fopen(log, "w")) {
      for (LPCWSTR p = r->pszPages; p && *p; ++p) fputc(char(*p), f);
      fprintf(f, "|%d", r->pOem && r->phPrinter && *r->phPrinter ? 1 : 0);
      fclose(f);
    }
  }
  const char* answer = getenv("ZEDQ_FAKE_BLANK_ANSWER");
  return answer ? atoi(answer) : 6;
}

ZEDQ_EXPORT BOOL WINAPI GetFormFileName(FormFileNameRequest* pRequest) {
  BYTE* pRecord = reinterpret_cast<BYTE*>(pRequest);
  const char* path = getenv("ZEDQ_FAKE_FORM_PATH");
  if (!path) return 0;
  WCHAR* pszPath = reinterpret_cast<WCHAR*>(pRecord + 36);
  for (int i = 0; path[i] && i < 259; ++i) pszPath[i] = WCHAR(path[i]);
  lstrcpynW(reinterpret_cast<WCHAR*>(pRecord + 556), u"Letterhead", 64);
  // As the real dialog does, the chosen folder becomes the user's form folder.
  LPCWSTR pszVendor, pszPrinter, pszDriver;
  memcpy(&pszVendor, pRecord + 4, sizeof pszVendor);
  memcpy(&pszPrinter, pRecord + 12, sizeof pszPrinter);
  memcpy(&pszDriver, pRecord + 20, sizeof pszDriver);
  while (pszPrinter && *pszPrinter == u'\\') ++pszPrinter;
  std::u16string folder(pszPath);
  folder.erase(folder.find_last_of(u'\\') + 1);
  std::u16string key = std::u16string(u"Software\\") + pszVendor + u"\\" + pszDriver + u"\\" + pszPrinter;
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExW(hKey, u"FormInitialDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   DWORD((folder.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(hKey);
  }
  return 1;
}

// The watermark stores: one shared watermark "Confidential" and the order list naming it.
namespace {
void PutWide(BYTE* at, const char16_t* text) {
  memcpy(at, text, (std::char_traits<char16_t>::length(text) + 1) * 2);
}
}  // namespace

ZEDQ_EXPORT DWORD WINAPI LoadSharedWatermarks(HANDLE, WMKINFO** ppList) {
  BYTE* p = static_cast<BYTE*>(GlobalAlloc(GPTR, 449));
  if (!p) return 0;
  memcpy(p, "SHARED1", 8);
  PutWide(p + 32, u"Confidential");
  PutWide(p + 96, u"CONFIDENTIAL");
  PutWide(p + 354, u"Arial");
  *ppList = reinterpret_cast<WMKINFO*>(p);
  return 1;
}

ZEDQ_EXPORT DWORD WINAPI LoadPersonalWatermarks(LPCWSTR, LPCWSTR, LPCWSTR, WMKINFO** ppList) {
  *ppList = nullptr;
  return 0;
}

ZEDQ_EXPORT DWORD WINAPI LoadWatermarkOrder(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, const WMKINFO*, DWORD,
                                            const WMKINFO*, WatermarkOrderEntry** ppOrder) {
  BYTE* p = static_cast<BYTE*>(GlobalAlloc(GPTR, 100));
  if (!p) return 0;
  memcpy(p, "SHARED1", 8);
  DWORD dwPublic = 1;
  memcpy(p + 32, &dwPublic, 4);
  *ppOrder = reinterpret_cast<WatermarkOrderEntry*>(p);
  return 1;
}

ZEDQ_EXPORT BOOL WINAPI IsSameWatermark(const WatermarkOrderEntry* pEntry, const WMKINFO* pRecord) {
  const char* entry = reinterpret_cast<const char*>(pEntry);
  return entry[0] && strncmp(entry, reinterpret_cast<const char*>(pRecord), 32) == 0;
}

// ZEDQ_UIC calls these through the types of the real module's exports.
static_assert(std::is_same_v<decltype(&CheckFormFile), PFN_CheckFormFile>);
static_assert(std::is_same_v<decltype(&Popup_ChkBlankRatioDlg), PFN_Popup_ChkBlankRatioDlg>);
static_assert(std::is_same_v<decltype(&GetFormFileName), PFN_GetFormFileName>);
static_assert(std::is_same_v<decltype(&LoadSharedWatermarks), PFN_LoadSharedWatermarks>);
static_assert(std::is_same_v<decltype(&LoadPersonalWatermarks), PFN_LoadPersonalWatermarks>);
static_assert(std::is_same_v<decltype(&LoadWatermarkOrder), PFN_LoadWatermarkOrder>);
static_assert(std::is_same_v<decltype(&IsSameWatermark), PFN_IsSameWatermark>);
