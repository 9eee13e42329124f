// A stand-in ZEDQ_PRC with the settings exports ZEDQ_UIC calls, small enough that a test can
// predict every field: the defaults carry the private record's header and one copy, a merge takes
// the caller's copies and orientation, and each capability answer names its index and the copies.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/oemdev.h"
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

ZEDQ_EXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* pPublic, OEMDEV* pOemDev, void*, LPCWSTR) {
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

ZEDQ_EXPORT BOOL WINAPI Prc_ResetDevDMode(DEVDMODE* pDevDMode, void*, LPCWSTR) {
  memset(pDevDMode, 0, sizeof *pDevDMode);
  pDevDMode->DevOption.nOptionCount = 3;
  pDevDMode->DevOption.nAutoAcquisition = 1;
  return TRUE;
}

// The device query at printer set-up: records the user name of the record it was given.
ZEDQ_EXPORT void* WINAPI DLNKCom_Create() {
  static int com;
  return &com;
}

ZEDQ_EXPORT void WINAPI DLNKCom_Delete(void*) {}

ZEDQ_EXPORT DWORD WINAPI Bidi_PrnterEvent_Initialize(HANDLE hPrinter, LPCWSTR, void*, OEMDEV* pOemDev,
                                                     DEVOPTION*) {
  SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"FakeBidiUser"), REG_BINARY,
                  reinterpret_cast<BYTE*>(pOemDev->szUserName), sizeof pOemDev->szUserName);
  return 0;
}

ZEDQ_EXPORT BOOL WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* pPublic, OEMDEV* pOemDev, DEVDMODE*, void*,
                                               LPCWSTR) {
  DerivePublic(pPublic, pOemDev);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Prc_MergeDMode(DEVMODEW* pPublic, OEMDEV* pOemDev, void*, const DEVMODEW* pCaller,
                                       LPCWSTR, DEVOPTION*) {
  if (pCaller->dmFields & DM_COPIES) pOemDev->nCopies = WORD(pCaller->dmCopies);
  if (pCaller->dmFields & DM_ORIENTATION) pOemDev->nOrientation = BYTE(pCaller->dmOrientation);
  DerivePublic(pPublic, pOemDev);
  return TRUE;
}

ZEDQ_EXPORT BOOL WINAPI Prc_NormalizeDMode(DEVMODEW*, OEMDEV*, void*, LPCWSTR) {
  return TRUE;
}

ZEDQ_EXPORT INT WINAPI Prc_DeviceCapabilities(DEVMODEW*, OEMDEV* pOemDev, DEVDMODE* pDevDMode, void*,
                                              WORD wIndex, void* pOutput, void*) {
  if (pOutput) memcpy(pOutput, &pOemDev->hPrinter, sizeof pOemDev->hPrinter);
  return INT(wIndex) * 1000 + INT(pOemDev->nCopies) + 100 * pDevDMode->DevOption.nOptionCount;
}

ZEDQ_EXPORT BOOL WINAPI SetEasySetPreset(LPCWSTR pszPrinterName) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &h, &defaults)) return FALSE;
  DWORD one = 1;
  SetPrinterDataW(h, const_cast<LPWSTR>(u"SetEasySetPreset"), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  ClosePrinter(h);
  return TRUE;
}

// --- The job side's exports. A test steers them through the environment:
// ZEDQ_FAKE_FORM_MISSING set: CheckFormFile reports the selected form file missing;
// ZEDQ_FAKE_BLANK_ANSWER: the blank-page question's answer (6 print, 7 do not print);
// ZEDQ_FAKE_BLANK_LOG: file that receives the page list the question was asked with;
// ZEDQ_FAKE_FORM_PATH: the file the form-file dialog chooses (unset: the user cancels).

ZEDQ_EXPORT void WINAPI GetCompanyName(LPWSTR pszOut, DWORD cch) {
  lstrcpynW(pszOut, u"VALMORE ESTRIX", int(cch));
}

ZEDQ_EXPORT INT WINAPI CheckFormFile(HANDLE, OEMDEV*, DEVOPTION*) {
  return getenv("ZEDQ_FAKE_FORM_MISSING") ? 0 : 1;
}

ZEDQ_EXPORT INT WINAPI Popup_ChkBlankRatioDlg(void* pRecord) {
  struct Record {
    OEMDEV* pOem;
    HANDLE* phPrinter;
    LPCWSTR pszPages;
  };
  const Record* r = static_cast<const Record*>(pRecord);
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

ZEDQ_EXPORT INT WINAPI GetFormFileName(BYTE* pRecord) {
  const char* path = getenv("ZEDQ_FAKE_FORM_PATH");
  if (!path) return 0;
  WCHAR* pszPath = reinterpret_cast<WCHAR*>(pRecord + 36);
  for (int i = 0; path[i] && i < 259; ++i) pszPath[i] = WCHAR(path[i]);
  lstrcpynW(reinterpret_cast<WCHAR*>(pRecord + 556), u"Letterhead", 64);
  return 1;
}

// The watermark stores: one shared watermark "Confidential" and the order list naming it.
namespace {
void PutWide(BYTE* at, const char16_t* text) {
  memcpy(at, text, (std::char_traits<char16_t>::length(text) + 1) * 2);
}
}  // namespace

ZEDQ_EXPORT DWORD WINAPI LoadSharedWatermarks(HANDLE, BYTE** ppList) {
  BYTE* p = static_cast<BYTE*>(GlobalAlloc(GPTR, 449));
  if (!p) return 0;
  memcpy(p, "SHARED1", 8);
  PutWide(p + 32, u"Confidential");
  PutWide(p + 96, u"CONFIDENTIAL");
  PutWide(p + 354, u"Arial");
  *ppList = p;
  return 1;
}

ZEDQ_EXPORT DWORD WINAPI LoadPersonalWatermarks(LPCWSTR, LPCWSTR, LPCWSTR, BYTE** ppList) {
  *ppList = nullptr;
  return 0;
}

ZEDQ_EXPORT DWORD WINAPI LoadWatermarkOrder(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, const BYTE*, DWORD, const BYTE*,
                                            BYTE** ppOrder) {
  BYTE* p = static_cast<BYTE*>(GlobalAlloc(GPTR, 100));
  if (!p) return 0;
  memcpy(p, "SHARED1", 8);
  DWORD dwPublic = 1;
  memcpy(p + 32, &dwPublic, 4);
  *ppOrder = p;
  return 1;
}

ZEDQ_EXPORT BOOL WINAPI IsSameWatermark(const BYTE* pEntry, const BYTE* pRecord) {
  return pEntry[0] && strncmp(reinterpret_cast<const char*>(pEntry), reinterpret_cast<const char*>(pRecord), 32) == 0;
}
