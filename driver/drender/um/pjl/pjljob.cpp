// The PJL job header of a device context: its command lists, the values the rendering core itself
// knows, and the start-job and end-job emitters writing through the device context's byte sink.
#include "pjl/pjljob.h"

#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/usbport.h"
#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/jobsettings.h"
#include "frame/outpaper.h"
#include "frame/output.h"
#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/versions.h"
#include "pjl/pjlemit.h"
#include "pjl/pjlformat.h"
#include "pjl/pjlsources.h"
#include "pjl/pjltemplate.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

#define DEVDMODE_OFFSET_IN_OBJECT 7904

namespace {

CommandLists* listsOf(RenderPdev* pdev) { return reinterpret_cast<CommandLists*>(pdev->commandLists); }
static_assert(sizeof(CommandLists) == sizeof(RenderPdev::commandLists));

OEMDEV* oemDevOf(RenderPdev* pdev) { return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject)); }
DEVDMODE* devRecordOf(RenderPdev* pdev) {
  return reinterpret_cast<DEVDMODE*>(pdev->devModeObject + DEVDMODE_OFFSET_IN_OBJECT);
}

void sink(void* context, const BYTE* data, DWORD length) { PxlWriteBytes(static_cast<RenderPdev*>(context), data, length); }

// What the value formatters read of the job (pjlformat.h).
void fillValues(RenderPdev* pdev, PjlFormatContext* v) {
  v->pOemDev = oemDevOf(pdev);
  v->pDevRecord = devRecordOf(pdev);
  v->pDevOption = &devRecordOf(pdev)->DevOption;
  v->pCaps = GetRenderCmnDevCap();
  v->pDevOptionTable = GetRenderDevOptionTable();
  v->pTrays = TrayKeywordTable;
  v->hPrinter = pdev->hPrinter;
  v->dwJobId = GetPdevJobId(pdev);
  v->pszDocumentName = pdev->documentName;
  v->pszDriverJobId = pdev->job.jobIdText;
  v->bDriverBooklet = GetCmnDevCapValue(0);
  v->pfnOutPaperGeometry = GetOutPaperGeometry;
  // The page list the start-job emitter points at and the per-page context.
  v->pState = reinterpret_cast<PjlValueState*>(pdev->pjlValueState);
  v->pInterimRecord = pdev->interimUiEntries;
  // The current interim control sits in the job block's word at 1364.
  v->pInterimIndex = reinterpret_cast<const SHORT*>(&pdev->job.reserved1364);
  v->pfnDecryptDriverText = DecryptDriverText;
  v->pfnDecryptFixedKeyText = DecryptFixedKeyText;
}
static_assert(sizeof(PjlValueState) <= sizeof(RenderPdev::pjlValueState));

void setUpJob(RenderPdev* pdev, PjlJob* job, PjlFormatContext* values) {
  job->pfnSink = sink;
  job->pSinkContext = pdev;
  job->pFormatters = PjlValueFormatterTable();
  job->pDevice = pdev;
  fillValues(pdev, values);
  job->pValues = values;
  const CMNDCDATA* caps = GetRenderCmnDevCap();
  const DEVOPTION* dev = &devRecordOf(pdev)->DevOption;
  PjlCipherSettings& c = job->cipher;
  c.nMachineEncryption = caps ? caps->byDevInfo_MachineEncryption : 0;
  c.hPrinter = pdev->hPrinter;
  // The key by the printer's machine type (the device options as the per-user block left them).
  const DevOptionEntry* options = GetRenderDevOptionTable();
  PjlCipherKeyForDevice(g_PjlAesKeyIds, dev, options, caps, &c.nAesKeyId, &c.nAesModelId);
  PjlCipherKeyForDevice(g_PjlDesKeyIds, dev, options, caps, &c.nDesKeyId, &c.nDesModelId);
  c.bPassphraseEnabled = caps && caps->EncryptionKey && dev->nEncryptionKey;
  c.pStoredPassphrase = dev->abyEncryptionPass;
  c.nStoredPassphraseLength = dev->nEncryptionPassLen;
}

// When the device's settings are acquired at each print start, the copy kept for the user replaces
// the job's device options for the rest of the job.
void applyPerUserDeviceOptions(RenderPdev* pdev) {
  DEVOPTION* dev = &devRecordOf(pdev)->DevOption;
  if (!dev->nAutoAcquisition) return;
  WCHAR vendor[256];
  GetCompanyName(vendor, 256);
  WCHAR printer[260] = {};
  lstrcpynW(printer, pdev->printerName, 260);
  WCHAR driver[260] = {};
  lstrcpynW(driver, GetPrinterDriverName(pdev->hPrinter), 260);
  HKEY hive = nullptr;
  HKEY key = OpenUserPrinterKey(&hive, nullptr, nullptr, vendor, printer, driver);
  if (key) {
    // The stored copy goes over a copy of the printer's own options: a shorter one replaces only
    // the leading bytes.
    BYTE block[DEVOPTION_SIZE];
    std::memcpy(block, dev, sizeof block);
    if (ReadQA521149Hkcu(key, block, sizeof block) && !IsPrinterOnUsbPort(pdev->hPrinter))
      std::memcpy(dev, block, sizeof block);
    RegCloseKey(key);
  }
  if (hive) RegCloseKey(hive);
}

}  // namespace

BOOL LoadPdevCommandData(RenderPdev* pdev, LPCWSTR pszModulePath) {
  if (!pdev) return FALSE;
  DWORD error = LoadCommandData(listsOf(pdev), pszModulePath);
  if (error == ERROR_SUCCESS) return TRUE;
  OutputDebugStringW(
      error == ERROR_FILE_CORRUPT
          ? u"ZEDQ_RND: the command data ZEDQ_CMD.VDF are damaged; install the printer's driver again"
          : u"ZEDQ_RND: the command data ZEDQ_CMD.VDF cannot be read; install the printer's driver again");
  SetLastError(error);
  return FALSE;
}

void FreePdevCommandData(RenderPdev* pdev) {
  if (pdev) FreeCommandData(listsOf(pdev));
}

void BeginPjlJob(RenderPdev* pdev) {
  if (!pdev) return;
  pdev->job.collateCopies = 0;
  const CommandEntry* start = listsOf(pdev)->pStart;
  if (!start) return;
  // Whether passwords are withheld is decided by the printer's own device options, before the
  // per-user block replaces them.
  const SHORT hardSecurityMode = devRecordOf(pdev)->DevOption.nHardSecurityMode;
  applyPerUserDeviceOptions(pdev);
  PjlJob job{};
  PjlFormatContext values{};
  setUpJob(pdev, &job, &values);
  WORD collateCopies = 0;
  PjlStartJobInputs in{};
  in.pOemDev = oemDevOf(pdev);
  in.pDevOption = &devRecordOf(pdev)->DevOption;
  in.pCaps = GetRenderCmnDevCap();
  in.pDevOptionTable = GetRenderDevOptionTable();
  in.pfnMatchDevOption = MatchDevOptionValue;
  in.nPrinterHardSecurityMode = hardSecurityMode;
  in.bCollateRequested = CollateRequested(pdev);
  in.pCollateCopies = &collateCopies;
  in.pInterimRecord = pdev->interimUiEntries;
  // The current interim control and the word after it sit in the job block's word at 1364.
  in.pInterimIndex = reinterpret_cast<SHORT*>(&pdev->job.reserved1364);
  in.bDriverSeparatorPage = IsSeparatorSheetOn(pdev) && IsDriverSeparatorPage();
  in.pColorSettings = static_cast<const ColorSettingEntry*>(pdev->colorSettingCommands);
  // The chapter page list is the first word of the device context's PJL value state.
  in.pPageList = pdev->job.pageListTable;
  in.ppChapterPageList = reinterpret_cast<void**>(pdev->pjlValueState);
  EmitPjlStartJob(&job, start, &in);
  pdev->job.collateCopies = static_cast<SHORT>(collateCopies);
}

void EndPjlJob(RenderPdev* pdev) {
  if (!pdev || !listsOf(pdev)->pEnd) return;
  PjlJob job{};
  PjlFormatContext values{};
  setUpJob(pdev, &job, &values);
  EmitPjlEndJob(&job, listsOf(pdev)->pEnd);
}
