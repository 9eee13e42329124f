// The property-sheet procedures the common property-sheet library drives (document and printer
// sheets), the registration of their pages and the page trampolines that pass every message of a
// page to its procedure in ZEDQ_PRC.
#include <cstring>
#include <memory>

#include <compstui.h>
#include <prsht.h>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/printeraddress.h"
#include "settings/oemdevcore.h"
#include "sheetbuild.h"
#include "sheetprocs.h"
#include "uic.h"
#include "zedq/export.h"
#include "zedq/trace.h"

namespace {

// The sheet's records sit at the offsets of its packed layout, not on the boundaries a device
// mode needs; the services that take one work on an aligned copy that is then written back.
template <typename Work>
void OnAlignedCopy(DevModeObject* pRecord, Work work) {
  auto copy = std::make_unique<DevModeObject>();
  std::memcpy(copy.get(), pRecord, sizeof(DevModeObject));
  work(copy.get());
  std::memcpy(pRecord, copy.get(), sizeof(DevModeObject));
}

// The device queries of ZEDQ_PRC that run when a sheet opens; 0 is success.
typedef DWORD(WINAPI* PFN_Bidi_DocumentPropertySheets_Init)(HANDLE hPrinter, LPCWSTR pszPrinterName,
                                                            void* pDLNKCom, DEVOPTION* pDevOption,
                                                            SheetWorkArea* pArea, OEMDEV* pOemDev);
typedef DWORD(WINAPI* PFN_Bidi_DevicePropertySheets_Init)(HANDLE hPrinter, LPCWSTR pszPrinterName,
                                                          void* pDLNKCom, DEVOPTION* pDevOption,
                                                          SheetWorkArea* pArea, OEMDEV* pOemDev,
                                                          DWORD* pdwOptionsRead, DWORD* pdwKeyRead,
                                                          DWORD* pdwOtherRead);

constexpr WORD kHeaderIconId = 64062;    // an icon of the common property-sheet library
constexpr WORD kPrinterTitleId = 64717;  // a title string of the common property-sheet library
constexpr WORD kMyTabIconId = 920;
constexpr DWORD kMyTabTemplateId = 800;
constexpr UINT kBroadcastTimeout = 5000;

// The page procedures of ZEDQ_PRC, one trampoline each.
#define ZEDQ_TRAMPOLINE(fn, name)                                           \
  INT_PTR CALLBACK fn(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) { \
    return CallPrcPageProc(hDlg, uMsg, wParam, lParam, name);               \
  }
ZEDQ_TRAMPOLINE(MyTabTrampoline, "Prc_DocMyTabProc")
ZEDQ_TRAMPOLINE(BasicsTrampoline, "Prc_DocPaper1Proc")
ZEDQ_TRAMPOLINE(LayoutTrampoline, "Prc_DocPaper2Proc")
ZEDQ_TRAMPOLINE(FinishingTrampoline, "Prc_DocFinishingProc_T2")
ZEDQ_TRAMPOLINE(CoverPageTrampoline, "Prc_DocCoverPageProc")
ZEDQ_TRAMPOLINE(OverlayTrampoline, "Prc_DocWOProc")
ZEDQ_TRAMPOLINE(QualityTrampoline, "Prc_DocQualityProc")
ZEDQ_TRAMPOLINE(OtherTrampoline, "Prc_DocOtherProc")
ZEDQ_TRAMPOLINE(ConfigureTrampoline, "Prc_PrnDeviceOptionProc")
ZEDQ_TRAMPOLINE(SettingsTrampoline, "Prc_PrnSettingsProc")
#undef ZEDQ_TRAMPOLINE

struct TrampolineRow {
  DWORD dwTemplateId;
  DLGPROC pfn;
};
const TrampolineRow kTrampolines[] = {
    {800, MyTabTrampoline},     {100, BasicsTrampoline},    {101, LayoutTrampoline},
    {110, FinishingTrampoline}, {112, CoverPageTrampoline}, {190, OverlayTrampoline},
    {105, QualityTrampoline},   {187, OtherTrampoline},     {102, ConfigureTrampoline},
    {107, SettingsTrampoline},  {156, ConfigureTrampoline}, {157, SettingsTrampoline},
};

void BroadcastDevModeChange(LPCWSTR pszPrinterName) {
  DWORD_PTR dwResult = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(pszPrinterName),
                      SMTO_ABORTIFHUNG, kBroadcastTimeout, &dwResult);
}

// Loads ZEDQ_DLG beside this module and makes it the template module of every page row.
void LoadTemplateModule(SheetContext* pContext) {
  WCHAR szPath[512];
  if (!BuildUicSiblingPath(u"ZEDQ_DLG.DLL", szPath, 512)) return;
  if (HMODULE hDlg = LoadLibraryOrNull(szPath)) SetPagesModule(pContext, hDlg);
}

// The stored device web-service user record of the printer, kept as stored (enciphered), and its
// password deciphered and converted from code page 1252 for the pages that log in with it; a zero
// record when there is none. The sheet holds the clear password only while it is open (the work
// area is cleared when it closes), and no other copy of it stays behind.
void ReadDevLinkUser(SheetContext* pContext, HANDLE hPrinter) {
  SheetWorkArea* pArea = &pContext->UiData.WorkArea;
  BYTE abyRecord[DEVLINK_DRV_USER_PASS_SIZE];
  static_assert(sizeof abyRecord == sizeof pArea->DevLinkUserRecord);
  if (!ReadDevLinkDrvUserPass(hPrinter, abyRecord)) {
    memset(pArea->DevLinkUserRecord, 0, sizeof pArea->DevLinkUserRecord);
    return;
  }
  memcpy(pArea->DevLinkUserRecord, abyRecord, sizeof abyRecord);
  WORD wLength = 0;
  memcpy(&wLength, abyRecord + sizeof abyRecord - 2, sizeof wLength);
  constexpr INT kTextSize = 73;
  DecryptDriverText(hPrinter, reinterpret_cast<CHAR*>(abyRecord), wLength, kTextSize);
  // The text converted from its own terminated copy: a text of all 73 bytes has no zero of its own.
  CHAR szText[kTextSize + 1] = {};
  memcpy(szText, abyRecord, kTextSize);
  WCHAR szPassword[kTextSize] = {};
  MultiByteToWideChar(1252, 0, szText, -1, szPassword, kTextSize);
  szPassword[kTextSize - 1] = 0;
  memcpy(pArea->DevLinkUserPassword, szPassword, sizeof szPassword);
  WipeSecret(abyRecord, sizeof abyRecord);
  WipeSecret(szText, sizeof szText);
  WipeSecret(szPassword, sizeof szPassword);
}

// The device's answer of a successful query into the sheet's result block.
void FillBidiResult(SheetContext* pContext, const DEVOPTION& devOption) {
  BidiResultBlock block;
  memset(&block, 0, sizeof block);
  block.dwValid = 1;
  LONG nCount = devOption.nOptionCount;
  if (nCount < 0) nCount = 0;
  if (nCount > DEVOPTION_MAX_OPTIONS) nCount = DEVOPTION_MAX_OPTIONS;
  block.dwOptionCount = static_cast<DWORD>(nCount);
  memcpy(block.anOptionValue, devOption.anOptionValue, sizeof block.anOptionValue);
  static_assert(sizeof block.Trays == sizeof devOption.Tray);
  memcpy(block.Trays, devOption.Tray, sizeof block.Trays);
  memcpy(&pContext->UiData.BidiResult, &block, sizeof block);
}

void ClearBidiResult(SheetContext* pContext) {
  memset(&pContext->UiData.BidiResult, 0, sizeof pContext->UiData.BidiResult);
}

// The document sheet's device query, under the module's lock.
void QueryDeviceForDocumentSheet(SheetContext* pContext, const DOCUMENTPROPERTYHEADER* pHeader) {
  if (!pContext->Working.dev.DevOption.nAutoAcquisition) return;
  ClearBidiResult(pContext);
  auto pfn =
      reinterpret_cast<PFN_Bidi_DocumentPropertySheets_Init>(g_PrcEntries.Bidi_DocumentPropertySheets_Init);
  if (!pfn) return;
  DEVOPTION local;
  memcpy(&local, &pContext->Working.dev.DevOption, sizeof local);
  EnterCriticalSection(&g_UicLock);
  DWORD dwResult = pfn(pHeader->hPrinter, pHeader->pszPrinterName, pContext->UiData.WorkArea.SheetDLNKCom,
                       &local, &pContext->UiData.WorkArea, &pContext->Working.oem);
  LeaveCriticalSection(&g_UicLock);
  if (dwResult != 0) return;
  FillBidiResult(pContext, local);
  memcpy(&pContext->Working.dev.DevOption, &local, sizeof local);
}

// The printer sheet's device query; options or key material it read are stored at once.
void QueryDeviceForPrinterSheet(SheetContext* pContext, const DEVICEPROPERTYHEADER* pHeader) {
  ClearBidiResult(pContext);
  auto pfn =
      reinterpret_cast<PFN_Bidi_DevicePropertySheets_Init>(g_PrcEntries.Bidi_DevicePropertySheets_Init);
  if (!pContext->Working.dev.DevOption.nAutoAcquisition || !pfn) return;
  DEVOPTION local;
  memcpy(&local, &pContext->Working.dev.DevOption, sizeof local);
  DWORD dwOptions = 0, dwKey = 0, dwOther = 0;
  DWORD dwResult =
      pfn(pHeader->hPrinter, pHeader->pszPrinterName, pContext->UiData.WorkArea.SheetDLNKCom, &local,
          &pContext->UiData.WorkArea, &pContext->Working.oem, &dwOptions, &dwKey, &dwOther);
  if (dwResult != 0) return;
  FillBidiResult(pContext, local);
  if (!dwOptions && !dwKey && !dwOther) return;
  memcpy(&pContext->Working.dev.DevOption, &local, sizeof local);
  OnAlignedCopy(&pContext->Working, [&](DevModeObject* pWorking) {
    UpdatePublicFromPrivate(pWorking, pContext->hPrinter, pContext->szPrinterName);
    SavePrivateDevMode(pWorking, pHeader->hPrinter, pHeader->pszPrinterName);
  });
  BroadcastDevModeChange(pHeader->pszPrinterName ? pHeader->pszPrinterName : pContext->szPrinterName);
}

// The header every sheet gives the library: no Apply button, "Properties" in the title.
void FillInfoHeader(LPARAM lParam, LPWSTR pszTitle) {
  auto* pHeader = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  if (!pHeader) return;
  pHeader->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  pHeader->pTitle = pszTitle;
  pHeader->hInst = GetUicInstance();
  pHeader->IconID = kHeaderIconId;
}

WCHAR g_szEmptyTitle[1] = {0};

void FreeTemplateModuleAndContext(SheetContext* pContext) {
  if (HMODULE hDlg = GetPagesModule(pContext)) FreeLibrary(hDlg);
  FreeSheetContext(pContext);
}

// Keeps the library's callback, registers the pages and hands the context to the library.
LONG FinishInit(PROPSHEETUI_INFO* pInfo, SheetContext* pContext) {
  pContext->pfnComPropSheet = pInfo->pfnComPropSheet;
  pContext->hComPropSheet = pInfo->hComPropSheet;
  if (!RegisterSheetPages(pContext)) {
    FreeTemplateModuleAndContext(pContext);
    return -1;
  }
  pInfo->UserData = reinterpret_cast<ULONG_PTR>(pContext);
  pInfo->Result = 0;
  return 1;
}

}  // namespace

UicActivationScope::UicActivationScope() {
  ACTCTXW actctx = {};
  actctx.cbSize = sizeof actctx;
  actctx.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  actctx.hModule = GetUicInstance();
  actctx.lpResourceName = MAKEINTRESOURCEW(2);
  hContext_ = CreateActCtxW(&actctx);
  if (hContext_ && hContext_ != INVALID_HANDLE_VALUE) active_ = ActivateActCtx(hContext_, &cookie_) != FALSE;
}

UicActivationScope::~UicActivationScope() {
  if (active_) DeactivateActCtx(0, cookie_);
  if (hContext_ && hContext_ != INVALID_HANDLE_VALUE) ReleaseActCtx(hContext_);
}

DLGPROC GetPageTrampoline(DWORD dwTemplateId) {
  for (const TrampolineRow& row : kTrampolines)
    if (row.dwTemplateId == dwTemplateId) return row.pfn;
  return nullptr;
}

// The sheet trace of a page's message: the events of its life and the controls' commands, by
// id and notification only (a control's text may be a secret).
static void TracePageMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const char* pszName) {
  if (!zedq::TraceOn(zedq::kTraceSheet)) return;
  const void* window = hDlg;
  switch (uMsg) {
    case WM_INITDIALOG:
      zedq::Trace(zedq::kTraceSheet, "%s %p: created", pszName, window);
      break;
    case WM_DESTROY:
      zedq::Trace(zedq::kTraceSheet, "%s %p: destroyed", pszName, window);
      break;
    case WM_COMMAND:
      zedq::Trace(zedq::kTraceSheet, "%s %p: control %u, notification %u", pszName, window,
                  static_cast<unsigned>(LOWORD(wParam)), static_cast<unsigned>(HIWORD(wParam)));
      break;
    case WM_NOTIFY: {
      const NMHDR* pNotify = reinterpret_cast<const NMHDR*>(lParam);
      if (!pNotify) break;
      const char* event = pNotify->code == PSN_SETACTIVE     ? "activated"
                          : pNotify->code == PSN_KILLACTIVE  ? "left"
                          : pNotify->code == PSN_APPLY       ? "applied"
                          : pNotify->code == PSN_RESET       ? "cancelled"
                          : pNotify->code == PSN_QUERYCANCEL ? "cancel asked"
                                                             : nullptr;
      if (event) zedq::Trace(zedq::kTraceSheet, "%s %p: %s", pszName, window, event);
      break;
    }
    default:
      break;
  }
}

INT_PTR CallPrcPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const char* pszName) {
  auto pfnPage = reinterpret_cast<DLGPROC>(GetPrcProc(pszName));
  if (!pfnPage) return TRUE;
  TracePageMessage(hDlg, uMsg, wParam, lParam, pszName);
  if (uMsg == WM_INITDIALOG) {
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    return pfnPage(hDlg, uMsg, wParam, lParam);
  }
  if (uMsg != WM_NOTIFY) return pfnPage(hDlg, uMsg, wParam, lParam);
  // The context is taken before the page runs: the page may be on its way out.
  const auto* pPage = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(hDlg, DWLP_USER));
  SheetContext* pContext = pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
  const NMHDR* pNotify = reinterpret_cast<const NMHDR*>(lParam);
  const UINT uCode = pNotify ? pNotify->code : 0;
  INT_PTR result = pfnPage(hDlg, uMsg, wParam, lParam);
  if (!IsValidSheetContext(pContext)) return result;
  if (uCode == PSN_KILLACTIVE) {
    OnAlignedCopy(&pContext->Working, [&](DevModeObject* pWorking) {
      UpdatePublicFromPrivate(pWorking, pContext->hPrinter, pContext->szPrinterName);
    });
  } else if (uCode == PSN_APPLY) {
    if (pContext->PageTable.dwCount > 0 && pContext->pfnComPropSheet)
      pContext->pfnComPropSheet(pContext->hComPropSheet, CPSFUNC_SET_RESULT,
                                reinterpret_cast<LPARAM>(pContext->Slots[0].hPage), CPSUI_OK);
  }
  return result;
}

BOOL RegisterSheetPages(SheetContext* pContext) {
  const DWORD dwCount = pContext->PageTable.dwCount;
  const HMODULE hTemplates = GetPagesModule(pContext);
  for (DWORD i = 0; i < dwCount && i < SHEET_MAX_PAGES; ++i) {
    const SheetPage& row = pContext->PageTable.Pages[i];
    LONG_PTR answer = 0;
    if (row.dwFlags || GetOsVersionCode() <= 104) {
      PROPSHEETPAGEW page;
      memset(&page, 0, sizeof page);
      page.dwSize = sizeof page;
      if (row.dwFlags & SHEET_PAGE_HELP) page.dwFlags |= PSP_HASHELP;
      if (row.dwFlags & SHEET_PAGE_ICON) {
        page.dwFlags |= PSP_USEICONID;
        page.pszIcon = MAKEINTRESOURCEW(row.wIconId);
      }
      page.hInstance = (row.dwFlags & SHEET_PAGE_MODULE) ? row.hModule : hTemplates;
      page.pszTemplate = MAKEINTRESOURCEW(row.dwTemplateId);
      page.pfnDlgProc = row.pfnDlgProc;
      page.lParam = reinterpret_cast<LPARAM>(pContext);
      if (row.szTitle[0]) {
        page.pszTitle = row.szTitle;
        page.dwFlags |= PSP_USETITLE;
      }
      if (row.dwTemplateId == kMyTabTemplateId) {
        page.dwFlags |= PSP_USEHICON;
        page.hIcon = LoadIconW(hTemplates, MAKEINTRESOURCEW(kMyTabIconId));
      }
      HPROPSHEETPAGE hPage = nullptr;
      {
        UicActivationScope scope;
        hPage = CreatePropertySheetPageW(&page);
      }
      if (hPage) {
        answer = pContext->pfnComPropSheet(pContext->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                           reinterpret_cast<LPARAM>(hPage), 0);
        if (!answer) DestroyPropertySheetPage(hPage);
      }
    } else {
      LONG_PTR lResult = 0;
      answer = pContext->pfnComPropSheet(pContext->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                         reinterpret_cast<LPARAM>(&pContext->Slots[i].ComPropSheetUI),
                                         reinterpret_cast<LPARAM>(&lResult));
    }
    if (!answer) return FALSE;
    pContext->Slots[i].hPage = reinterpret_cast<HPROPSHEETPAGE>(answer);
  }
  return TRUE;
}

ZEDQ_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam) {
  auto* pHeader = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(pInfo ? pInfo->lParamInit : lParam);
  if (!pHeader) return -1;
  if (!pInfo) return ConvertWithoutUi(pHeader);
  SheetContext* pContext = pInfo->Reason == PROPSHEETUI_REASON_INIT
                               ? BuildSheetContext(pHeader, nullptr)
                               : reinterpret_cast<SheetContext*>(pInfo->UserData);
  if (!IsValidSheetContext(pContext)) return -1;
  switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_INIT:
      LoadTemplateModule(pContext);
      ReadDevLinkUser(pContext, pHeader->hPrinter);
      QueryDeviceForDocumentSheet(pContext, pHeader);
      return FinishInit(pInfo, pContext);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      FillInfoHeader(lParam, g_szEmptyTitle);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* pResult = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      const LRESULT result = pResult ? pResult->Result : CPSUI_CANCEL;
      if (pHeader->pdmOut && result == CPSUI_OK && (pHeader->fMode & (DM_UPDATE | DM_COPY))) {
        OnAlignedCopy(&pContext->Working, [&](DevModeObject* pAligned) {
          UpdatePublicFromPrivate(pAligned, pContext->hPrinter, pHeader->pszPrinterName);
        });
        DevModeObject* pWorking = &pContext->Working;
        BYTE* pOut = reinterpret_cast<BYTE*>(pHeader->pdmOut);
        memcpy(pOut, &pWorking->dm, DEVMODE_PUBLIC_SIZE);
        memcpy(pOut + offsetof(DevModeObject, oem), &pWorking->oem, OEMDEV_SIZE);
        memcpy(pOut + offsetof(DevModeObject, DevModeSignature), &pWorking->DevModeSignature, 8);
        SetOemDevChecksum(reinterpret_cast<OEMDEV*>(pOut + offsetof(DevModeObject, oem)));
      }
      pInfo->Result = static_cast<ULONG_PTR>(result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      FreeTemplateModuleAndContext(pContext);
      return 1;
    default:
      return -1;
  }
}

ZEDQ_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam) {
  if (!pInfo || !pInfo->lParamInit) return -1;
  auto* pHeader = reinterpret_cast<DEVICEPROPERTYHEADER*>(pInfo->lParamInit);
  SheetContext* pContext = nullptr;
  if (pInfo->Reason == PROPSHEETUI_REASON_INIT) {
    pContext = BuildSheetContext(nullptr, pHeader);
    if (pContext && pContext->pWorking && pHeader->hPrinter)
      OnAlignedCopy(pContext->pWorking, [&](DevModeObject* pWorking) {
        EnsurePrinterDefaultDevMode(pHeader->hPrinter, &pWorking->dm);
      });
    if (pHeader->hPrinter) {
      WCHAR szName[MAX_PATH] = {};
      if (!GetPrinterLevel1Name(pHeader->hPrinter, szName, MAX_PATH) && pHeader->pszPrinterName)
        lstrcpynW(szName, pHeader->pszPrinterName, MAX_PATH);
      if (szName[0] && !IsPrinterInitialized(szName)) {
        _UduPrinterEventInitialize(szName);
        SetPrinterInitialized(szName, TRUE);
      }
    }
  } else {
    pContext = reinterpret_cast<SheetContext*>(pInfo->UserData);
  }
  if (!IsValidSheetContext(pContext)) return -1;
  switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_INIT:
      LoadTemplateModule(pContext);
      ReadDevLinkUser(pContext, pHeader->hPrinter);
      QueryDeviceForPrinterSheet(pContext, pHeader);
      return FinishInit(pInfo, pContext);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      FillInfoHeader(lParam, MAKEINTRESOURCEW(kPrinterTitleId));
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* pResult = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      const LRESULT result = pResult ? pResult->Result : CPSUI_CANCEL;
      if (result == CPSUI_OK) {
        LPCWSTR pszName = pHeader->pszPrinterName ? pHeader->pszPrinterName : pContext->szPrinterName;
        OnAlignedCopy(&pContext->Working, [&](DevModeObject* pWorking) {
          UpdatePublicFromPrivate(pWorking, pContext->hPrinter, pszName);
          SavePrivateDevMode(pWorking, pHeader->hPrinter, pszName);
        });
        BroadcastDevModeChange(pszName);
        PRINTER_INFO_7W info{nullptr, DSPRINT_UPDATE};
        SetPrinterW(pHeader->hPrinter, 7, reinterpret_cast<BYTE*>(&info), 0);
      }
      pInfo->Result = static_cast<ULONG_PTR>(result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      StorePrinterIPAddress(pHeader->pszPrinterName ? pHeader->pszPrinterName : pContext->szPrinterName);
      FreeTemplateModuleAndContext(pContext);
      return 1;
    default:
      return -1;
  }
}
