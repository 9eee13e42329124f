// Document events: which event runs which steps in which order, the device-context copy every
// step reads the job from, and how a job that must not print is stopped (the rendering core's
// discard switch with the spooler job cancelled, or the stored pages dropped at the end).
#include <cstdio>
#include <cstring>
#include <string>

#include <zedq/spoolerfetch.h>

#include "devicelink/userauthstore.h"
#include "jobevents.h"
#include "overlay/overlayexporttypes.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"

namespace {

typedef void(WINAPI* PFN_GetCompanyName)(LPWSTR pszOut, DWORD cch);

BOOL IsOldNtFamily() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return FALSE;
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion < 6;
}

const WCHAR* SkipBackslashes(const WCHAR* psz) {
  while (psz && *psz == u'\\') ++psz;
  return psz;
}

BOOL JobNeedsAuthentication(const PdevCopy& copy) {
  const DEVOPTION* pDev = copy.devOption();
  if (!MatchDevOptionValue(pDev, g_pUicDevOptionTable, "DevUserAuthentication", "DevUserAuthentic_Dis"))
    return TRUE;
  if (MatchDevOptionValue(pDev, g_pUicDevOptionTable, "DevAccountTrack", "DevAccountTrack_Ena")) return TRUE;
  BYTE method = copy.oem()->nOutputMethod;
  return method == 3 || method == 7 || method == 8 || method == 11;
}

void StepStartDoc(HANDLE hPrinter, HDC hdc) {
  INT stop = ConfirmJobFeatures(hPrinter, hdc);
  if (!stop && CheckJobFormFile(hPrinter, hdc) == 0) {
    // The spooler job does not exist yet: it is cancelled at STARTDOCPOST.
    SendRenderEscape(hdc, 0x40030, 0, nullptr);
    stop = 1;
  }
  // A job that registers an overlay form needs no authentication.
  if (!stop) stop = IsFormRegistrationJob(hPrinter, hdc);
  DisableAuthForRemoteJob(hPrinter, hdc);
  DropCopyProtectForRemoteJob(hPrinter, hdc);
  SendJobIdentifier(hPrinter, hdc);
  NotifyBidiPrint(hPrinter);
  SendJobDate(hPrinter, hdc);
  void* pCom = g_PrcEntries.DLNKCom_Create ? g_PrcEntries.DLNKCom_Create() : nullptr;
  CHAR szHost[64] = {};
  // The middle-server record of this job starts as a copy of the last confirmed one.
  if (g_pUicCmnDevCap && g_pUicCmnDevCap->InterimAuthenticSetting) {
    WCHAR szVendor[260];
    BYTE* pRecord = static_cast<BYTE*>(GlobalAlloc(GPTR, INTERIM_UI_RECORD_SIZE));
    if (pRecord && ReadPrcCompanyName(szVendor, 260) && ReadInterimUI(hPrinter, szVendor, pRecord))
      WriteInterimUITmp(hPrinter, szVendor, pRecord);
    if (pRecord) GlobalFree(pRecord);
  }
  SendUserAuthInfo(hPrinter, hdc);
  // The user cancelled or the device refused: the core drops the job's output. When the
  // authentication could not run at all (its module missing, the job's settings unreadable), a job
  // that needs it is stopped too, with the message the user gets for a job that was not printed.
  if (!stop) {
    INT auth = RunPrintAuthentication(hPrinter, hdc, pCom, szHost, sizeof szHost);
    if (auth == 5 || auth == -1) {
      PdevCopy copy(hdc);
      if (!copy.ok() || JobNeedsAuthentication(copy)) {
        ShowJobNotPrinted();
        auth = 2;
      }
    }
    if (auth == 2) SendRenderEscape(hdc, 0x40002, 0, nullptr);
  }
  if (pCom && g_PrcEntries.DLNKCom_Delete) g_PrcEntries.DLNKCom_Delete(pCom);
  SaveJobAuthSnapshot(hPrinter, hdc);
}

void StepStartPage(HANDLE hPrinter, HDC hdc) {
  {
    PdevCopy copy(hdc);
    if (copy.ok() && copy.Dword(UIC_IMG_PAGES_STARTED) == 0) {
      if (RestoreJobAuthSnapshot(hPrinter, hdc) != 1 && JobNeedsAuthentication(copy)) {
        SendRenderEscape(hdc, 0x40002, 0, nullptr);
        CancelPrintJob(hPrinter, copy.Dword(UIC_IMG_LAST_JOB_ID));
      }
      if (GetOsVersionCode() == 102) SwapNt4Watermark(hPrinter, hdc);
      ResendJobFeatures(hPrinter, hdc);
    }
  }
  DisableAuthForRemoteJob(hPrinter, hdc);
  HandOverFormFile(hPrinter, hdc);
}

void StepStartDocPost(HANDLE hPrinter, HDC hdc, ULONG cbIn, PVOID pvIn) {
  DWORD dwJobId = 0;
  if (pvIn && cbIn >= sizeof dwJobId) memcpy(&dwJobId, pvIn, sizeof dwJobId);
  DWORD dwDiscard = 0;
  if (SendRenderEscape(hdc, 0x40003, 0, nullptr, sizeof dwDiscard, &dwDiscard) > 0 && dwDiscard)
    CancelPrintJob(hPrinter, dwJobId);
  CaptureFormFile(hPrinter, hdc, dwJobId);
}

}  // namespace

PdevCopy::PdevCopy(HDC hdc) {
  m_pImage = static_cast<BYTE*>(GlobalAlloc(GPTR, UIC_PDEV_IMAGE_SIZE));
  if (m_pImage && SendRenderEscape(hdc, 0x10001, 0, nullptr, UIC_PDEV_IMAGE_SIZE, m_pImage) <= 0) {
    GlobalFree(m_pImage);
    m_pImage = nullptr;
  }
}

PdevCopy::~PdevCopy() {
  if (m_pImage) GlobalFree(m_pImage);
}

DWORD PdevCopy::Dword(DWORD offset) const {
  DWORD v;
  memcpy(&v, m_pImage + offset, sizeof v);
  return v;
}

WORD PdevCopy::Word(DWORD offset) const {
  WORD v;
  memcpy(&v, m_pImage + offset, sizeof v);
  return v;
}

ULONGLONG PdevCopy::Qword(DWORD offset) const {
  ULONGLONG v;
  memcpy(&v, m_pImage + offset, sizeof v);
  return v;
}

INT SendRenderEscape(HDC hdc, INT code, INT cbIn, const void* pIn, INT cbOut, void* pOut) {
  return ExtEscape(hdc, code, cbIn, static_cast<LPCSTR>(pIn), cbOut, static_cast<LPSTR>(pOut));
}

BOOL ReadPrcCompanyName(WCHAR* pszOut, DWORD cch) {
  if (!pszOut || !cch) return FALSE;
  pszOut[0] = 0;
  auto pfn = reinterpret_cast<PFN_GetCompanyName>(GetPrcProc("GetCompanyName"));
  if (!pfn) return FALSE;
  pfn(pszOut, cch);
  pszOut[cch - 1] = 0;
  return TRUE;
}

LONG OpenJobPrinterKey(HANDLE hPrinter, DWORD dwJobId, LPCWSTR pszVendor, LPCWSTR pszPrinter,
                       LPCWSTR pszDriver, BOOL bFallbackToName, HKEY* phKey) {
  *phKey = nullptr;
  WCHAR szKeyName[520];
  const WCHAR* pszName = SkipBackslashes(pszPrinter);
  if (ResolvePrinterKeyName(pszName, nullptr, szKeyName, 520) != ERROR_SUCCESS) {
    if (!bFallbackToName) return ERROR_INVALID_NAME;
    lstrcpynW(szKeyName, pszName, 520);
  }
  std::u16string path = u"Software\\";
  path += pszVendor;
  path += u"\\";
  path += pszDriver;
  path += u"\\";
  path += szKeyName;
  // The job's record is read as the spooler would hand it over; the key is the acting user's.
  zedq::FetchJob(hPrinter, dwJobId, 1);
  return OpenUserHive(TRUE, path.c_str(), phKey);
}

INT ProcessDocumentEvent(HANDLE hPrinter, HDC hdc, INT iEvent, ULONG cbIn, PVOID pvIn) {
  switch (LOWORD(iEvent)) {
    case UIC_EVENT_RESETDCPRE:
      ResendJobFeaturesOnReset(hPrinter, hdc, pvIn);
      break;
    case UIC_EVENT_RESETDCPOST:
      if (GetOsVersionCode() == 102) SwapNt4Watermark(hPrinter, hdc);
      break;
    case UIC_EVENT_STARTDOC:
      StepStartDoc(hPrinter, hdc);
      break;
    case UIC_EVENT_STARTPAGE:
      StepStartPage(hPrinter, hdc);
      break;
    case UIC_EVENT_ENDPAGE:
      return StampPageWatermark(hPrinter, hdc);
    case UIC_EVENT_ENDDOC:
      CheckBlankPages(hPrinter, hdc);
      break;
    case UIC_EVENT_ENDDOCPOST:
      FreeJobFeatures(hPrinter, hdc);
      ForgetJobAuthSnapshot(hPrinter, hdc);
      break;
    case UIC_EVENT_ABORTDOC:
      ForgetJobAuthSnapshot(hPrinter, hdc);
      break;
    case UIC_EVENT_STARTDOCPOST:
      StepStartDocPost(hPrinter, hdc, cbIn, pvIn);
      break;
    default:
      break;
  }
  return 1;
}

void CancelPrintJob(HANDLE hPrinter, DWORD dwJobId) {
  std::vector<BYTE> info = zedq::FetchPrinter(hPrinter, 4, sizeof(PRINTER_INFO_4W));
  const PRINTER_INFO_4W* pInfo = zedq::BlockRecord<PRINTER_INFO_4W>(info);
  if (!pInfo) return;
  HANDLE hJobPrinter = nullptr;
  if (pInfo->pPrinterName && OpenPrinterW(pInfo->pPrinterName, &hJobPrinter, nullptr)) {
    SetJobW(hJobPrinter, dwJobId, 0, nullptr, JOB_CONTROL_CANCEL);
    ClosePrinter(hJobPrinter);
  }
}

BOOL IsPrinterKeyMissing(HANDLE hPrinter) {
  WCHAR szName[MAX_PATH];
  if (!GetPrinterNameOf(hPrinter, szName, MAX_PATH)) return FALSE;
  // Backslashes after the leading ones become commas, as the spooler names its printer keys.
  WCHAR* p = szName;
  while (*p == u'\\') ++p;
  for (; *p; ++p)
    if (*p == u'\\') *p = u',';
  std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
  key += szName;
  HKEY hKey = nullptr;
  LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey);
  if (rc == ERROR_SUCCESS) RegCloseKey(hKey);
  return rc == ERROR_FILE_NOT_FOUND;
}

BOOL IsJobFromOtherMachine(HANDLE hPrinter, HDC hdc) {
  PdevCopy copy(hdc);
  if (!copy.ok()) return FALSE;
  DWORD dwJobId = copy.Dword(UIC_IMG_STARTDOC_JOB_ID);
  const std::vector<BYTE> job = zedq::FetchJob(hPrinter, dwJobId, 1);
  if (job.empty()) return FALSE;
  BOOL bOther = FALSE;
  if (const JOB_INFO_1W* pJob = zedq::BlockRecord<JOB_INFO_1W>(job)) {
    const WCHAR* pszMachine = SkipBackslashes(pJob->pMachineName);
    const std::vector<BYTE> info = zedq::FetchPrinter(hPrinter, 4, sizeof(PRINTER_INFO_4W));
    const PRINTER_INFO_4W* pInfo = zedq::BlockRecord<PRINTER_INFO_4W>(info);
    if (pszMachine && *pszMachine && pInfo) {
      WCHAR szComputer[MAX_PATH] = {};
      DWORD cch = MAX_PATH;
      const WCHAR* pszServer = pInfo->pServerName ? SkipBackslashes(pInfo->pServerName) : nullptr;
      if (!pszServer && GetComputerNameW(szComputer, &cch)) pszServer = szComputer;
      if (pszServer) bOther = lstrcmpiW(pszMachine, pszServer) != 0;
    }
  }
  return bOther;
}

INT DisableAuthForRemoteJob(HANDLE hPrinter, HDC hdc) {
  if (!IsOldNtFamily()) return 1;
  if (!IsPrinterKeyMissing(hPrinter) && !IsJobFromOtherMachine(hPrinter, hdc)) return 1;
  return SendRenderEscape(hdc, 0x30014, 0, nullptr);
}

INT DropCopyProtectForRemoteJob(HANDLE hPrinter, HDC hdc) {
  const CMNDCDATA* pCmn = g_pUicCmnDevCap;
  if (!pCmn || pCmn->CopyProtect != 2 || !IsOldNtFamily() || !pCmn->EMFSpool) return 1;
  if (!IsPrinterKeyMissing(hPrinter) && !IsJobFromOtherMachine(hPrinter, hdc)) return 1;
  PdevCopy copy(hdc);
  if (!copy.ok()) return 0;
  OEMDEV* pOem = copy.oem();
  if (!copy.devOption()->nEMFSpool || !pOem->bCopyProtect || pOem->nCSE_CopyProtectOp != 2) return 1;
  pOem->bCopyProtect = 0;
  return SendRenderEscape(hdc, 0x30015, OEMDEV_SIZE, pOem);
}

BOOL IsFormRegistrationSettings(const OEMDEV* pOem) {
  if (!g_pUicCmnDevCap || !pOem) return FALSE;
  if (g_pUicCmnDevCap->Overlay_DlgType == 1) return pOem->bCreateForm != 0;
  if (g_pUicCmnDevCap->Overlay_DlgType == 2)
    return pOem->nOverlay_Switch_op == 1 || pOem->nOverlay_Switch_op == 4;
  return FALSE;
}

BOOL IsFormRegistrationJob(HANDLE, HDC hdc) {
  PdevCopy copy(hdc);
  return copy.ok() && IsFormRegistrationSettings(copy.oem());
}

INT CheckJobFormFile(HANDLE hPrinter, HDC hdc) {
  auto pfn = reinterpret_cast<PFN_CheckFormFile>(GetPrcProc("CheckFormFile"));
  if (!pfn) return 1;
  PdevCopy copy(hdc);
  if (!copy.ok()) return 1;
  return pfn(hPrinter, copy.oem(), copy.devOption());
}

INT CheckBlankPages(HANDLE hPrinter, HDC hdc) {
  PdevCopy copy(hdc);
  if (!copy.ok()) return -1;
  WCHAR szPath[MAX_PATH];
  HMODULE hPrc = BuildUicSiblingPath(u"ZEDQ_PRC.DLL", szPath, MAX_PATH) ? LoadLibraryOrNull(szPath) : nullptr;
  if (!hPrc) return 5;
  INT result = 0;
  const OEMDEV* pOem = copy.oem();
  if (!copy.devOption()->nEMFSpool && !pOem->bCreateForm && pOem->nOverlay_Switch_op != 1 &&
      pOem->nOverlay_Switch_op != 4 && pOem->bChkBlankRatio) {
    std::u16string pages;
    WORD wCount = WORD(copy.Dword(UIC_IMG_STORED_PAGES));
    BYTE entry[UIC_PAGE_ENTRY_SIZE];
    for (WORD i = 0; i < wCount; ++i) {
      memset(entry, 0, sizeof entry);
      if (SendRenderEscape(hdc, 0x60001, sizeof i, &i, sizeof entry, entry) <= 0) {
        result = -1;
        break;
      }
      float fCovered;
      LONG lPage;
      memcpy(&fCovered, entry + 540, sizeof fCovered);
      memcpy(&lPage, entry + 4, sizeof lPage);
      if ((1.0 - double(fCovered)) * 100.0 >= double(pOem->nChkBlankRatio)) {
        char number[16];
        snprintf(number, sizeof number, "%d", int(lPage));
        if (!pages.empty()) pages += u',';
        for (const char* c = number; *c; ++c) pages += char16_t(*c);
      }
    }
    if (result == 0 && !pages.empty()) {
      result = ConfirmBlankPages(hPrinter, copy.oem(), hPrc, pages.c_str());
      if (result == 7) {
        SendRenderEscape(hdc, 0x60002, 0, nullptr);
        CancelPrintJob(hPrinter, copy.Dword(UIC_IMG_LAST_JOB_ID));
      }
    }
  }
  FreeLibrary(hPrc);
  return result;
}

INT ConfirmBlankPages(HANDLE hPrinter, OEMDEV* pOem, HMODULE hPrc, LPCWSTR pszPages) {
  auto pfn = reinterpret_cast<PFN_Popup_ChkBlankRatioDlg>(GetProcAddress(hPrc, "Popup_ChkBlankRatioDlg"));
  if (!pfn) return 2;
  struct {
    OEMDEV* pOem;
    HANDLE* phPrinter;
    LPCWSTR pszPages;
  } record{pOem, &hPrinter, pszPages};
  return INT(pfn(reinterpret_cast<BlankRatioDlgContext*>(&record)));
}

INT FreeJobFeatures(HANDLE, HDC hdc) {
  return SendRenderEscape(hdc, 0x3001B, 0, nullptr);
}
