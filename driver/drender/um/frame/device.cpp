// The device context (enable, complete, reset, disable), its GDIINFO and DEVINFO, the drawing
// surface with its bands and buffer pool, and the job-state events.
#include "frame/device.h"

#include <algorithm>
#include <cstring>

#include <zedq/spoolerfetch.h>

#include "frame/blankcheck.h"
#include "frame/jobsettings.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"
#include "frame/output.h"
#include "frame/modelstrings.h"
#include "text/textfont.h"
#include "frame/pagestore.h"
#include "frame/printerinfo.h"
#include "frame/userhive.h"
#include "frame/escapes.h"
#include "frame/wmlist.h"
#include "devicelink/userauthstore.h"
#include "modeldata/modelfile.h"
#include "modeldata/optionrows.h"
#include "modeldata/versions.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlstate.h"
#include "pjl/pjljob.h"
#include "text/textevents.h"

namespace {
const DWORD kPdevTag = POOL_TAG('D', 'a', 'p', '0');
const DWORD kPoolTag = POOL_TAG('D', 'a', 's', '0');
const FLONG kSurfaceHooks = 0x225FB;

const BYTE kThresholdMatrix[64] = {
    248, 242, 200, 32, 12,  8,   72,  160, 224, 232, 192, 40,  16,  24,  64,  168, 176, 184, 144, 96, 48, 56,
    104, 136, 92,  84, 116, 132, 220, 212, 156, 124, 12,  8,   76,  164, 248, 242, 204, 36,  20,  28, 68, 172,
    228, 236, 196, 44, 52,  60,  108, 140, 180, 188, 148, 100, 216, 208, 152, 120, 88,  80,  112, 128};

void SetLogFont(LOGFONTW* lf, LONG height, BYTE charSet, BYTE pitchFamily, const char16_t* face) {
  std::memset(lf, 0, sizeof *lf);
  lf->lfHeight = height;
  lf->lfWeight = 400;
  lf->lfCharSet = charSet;
  lf->lfOutPrecision = 2;
  lf->lfClipPrecision = 1;
  lf->lfPitchAndFamily = pitchFamily;
  lstrcpynW(lf->lfFaceName, face, LF_FACESIZE);
}

void FillDeviceMetrics(RenderPdev* pdev) {
  DeviceMetrics* m = &pdev->metrics;
  std::memset(m, 0, sizeof *m);
  const BYTE* oem = GetOemDev(pdev->pDevMode);
  m->nOrientation = OemU8(oem, OEM_nOrientation) == 2 ? 2 : 1;
  m->nResoH = OemS16(oem, OEM_nResoH);
  m->nResoV = OemS16(oem, OEM_nResoV);
  m->nResoHV = OemS16(oem, OEM_nResoHV);
  m->nCopies = (WORD)OemS16(oem, OEM_nCopies);
  m->outputCapacity = OUTPUT_CAPACITY;
  m->surfaceKind = 2;
  m->surfaceFormat = 2;
  m->hookCapabilities[0] = 0x49;
  m->hookCapabilities[1] = 0x2002;
  m->hookCapabilities[2] = 0x73FF3;
}

void FillBandSetup(RenderPdev* pdev) {
  BandSetup* b = &pdev->bandSetup;
  std::memset(b, 0, sizeof *b);
  b->firstBandCount = 1;
  b->lastBandCount = 1;
  b->widthUnit = 4;
  b->heightUnit = 1;
  if (pdev->metrics.nOrientation == 1) {
    b->direction = 17;
  } else {
    b->direction = OemU8(GetOemDev(pdev->pDevMode), OEM_LandscapeRotation) == 1 ? 18 : 34;
  }
}

// Maps ZEDQ_FNT from the printer driver's folder.
BOOL LoadFontModule(RenderPdev* pdev) {
  const std::vector<BYTE> block = zedq::FetchPrinterDriver(pdev->hPrinter, 2);
  if (block.empty()) return FALSE;
  BOOL ok = FALSE;
  if (const DRIVER_INFO_2W* info = zedq::BlockRecord<DRIVER_INFO_2W>(block)) {
    WCHAR path[MAX_PATH + 16] = {};
    if (info->pDriverPath && lstrlenW(info->pDriverPath) < MAX_PATH) {
      lstrcpyW(path, info->pDriverPath);
      WCHAR* cut = path;
      for (WCHAR* p = path; *p; ++p) {
        if (*p == u'\\') cut = p + 1;
      }
      lstrcpyW(cut, u"ZEDQ_FNT.DLL");
      pdev->hFontModule = LoadDeviceFontModule(path);
      ok = pdev->hFontModule != nullptr;
    }
  }
  return ok;
}

BOOL InitDeviceInfo(RenderPdev* pdev, LPCWSTR printerName, LPCWSTR portName) {
  HANDLE printer = pdev->hPrinter;
  std::memset(pdev->printerName, 0, offsetof(RenderPdev, job) - offsetof(RenderPdev, printerName));
  if (printerName) lstrcpynW(pdev->printerName, printerName, 260);
  if (portName) lstrcpynW(pdev->portName, portName, 260);
  CalcSurfaceGeometry(&pdev->surfaceGeometry[0], pdev->surfaceMargins, pdev->pDevMode,
                      pdev->metrics.nOrientation);
  pdev->surfaceGeometry[1] = pdev->surfaceGeometry[0];
  pdev->surfaceGeometry[2] = pdev->surfaceGeometry[0];
  FillBandSetup(pdev);
  LONG height = -(LONG)DivRoundUp((DWORD)pdev->metrics.nResoH * 12, 72);
  static const char16_t kGothic[] = {0xFF2D, 0xFF33, 0x0020, 0x30B4, 0x30B7, 0x30C3, 0x30AF, 0};
  SetLogFont(&pdev->defaultFonts[0], height, 128, 17, kGothic);
  SetLogFont(&pdev->defaultFonts[1], height, 0, 34, u"Helvetica");
  SetLogFont(&pdev->defaultFonts[2], height, 0, 49, u"Courier");
  pdev->hPrinter = printer;
  pdev->hdev = nullptr;
  pdev->hpal = nullptr;
  pdev->hsurf = nullptr;
  if ((pdev->metrics.hookCapabilities[0] & 0x8) && !LoadFontModule(pdev)) return FALSE;
  pdev->self = pdev;
  pdev->hpal = EngCreatePalette(pdev->metrics.surfaceFormat == 2 ? PAL_RGB : PAL_BGR, 0, nullptr, 0, 0, 0);
  if (!pdev->hpal) return FALSE;
  pdev->orientation = pdev->metrics.nOrientation;
  pdev->resoH = pdev->metrics.nResoH;
  pdev->resoV = pdev->metrics.nResoV;
  pdev->resoHV = pdev->metrics.nResoHV;
  pdev->copyCount = pdev->metrics.nCopies;
  pdev->halftoneKind = 3;
  std::memcpy(pdev->thresholdMatrix, kThresholdMatrix, sizeof kThresholdMatrix);
  DEVHTINFO* ht = &pdev->devHtInfo;
  ht->HTFlags = 2;
  ht->HTPatternSize = 7;
  ht->DevPelsDPI = 0;
  COLORINFO* ci = &ht->ColorInfo;
  ci->Red = {6810, 3050, 0};
  ci->Green = {2260, 6550, 0};
  ci->Blue = {1810, 500, 0};
  ci->Cyan = {2000, 2450, 0};
  ci->Magenta = {5210, 2100, 0};
  ci->Yellow = {4750, 5100, 0};
  ci->AlignmentWhite = {3324, 3474, 10000};
  ci->RedGamma = ci->GreenGamma = ci->BlueGamma = 10000;
  ci->MagentaInCyanDye = 1422;
  ci->YellowInCyanDye = 952;
  ci->CyanInMagentaDye = 787;
  ci->YellowInMagentaDye = 495;
  ci->CyanInYellowDye = 324;
  ci->MagentaInYellowDye = 248;
  COLORADJUSTMENT* ca = &pdev->colorAdjustment;
  ca->caSize = sizeof(COLORADJUSTMENT);
  ca->caRedGamma = ca->caGreenGamma = ca->caBlueGamma = 10000;
  ca->caReferenceWhite = 10000;
  return TRUE;
}

void ReleasePdev(RenderPdev* pdev) {
  if (pdev->hpal) EngDeletePalette(pdev->hpal);
  if (pdev->hFontModule) EngFreeModule(pdev->hFontModule);
  pdev->hpal = nullptr;
  pdev->hFontModule = nullptr;
  HANDLE form = pdev->job.formFileHandle;
  if (form && form != INVALID_HANDLE_VALUE) CloseHandle(form);
  pdev->job.formFileHandle = INVALID_HANDLE_VALUE;  // never closed twice
  GlobalFreeMem(pdev->self ? pdev->self : pdev);
}
}  // namespace

BOOL IsSplWow64Host() {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (!n || n >= MAX_PATH) return FALSE;
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\' || *p == u'/') name = p + 1;
  return lstrcmpiW(name, u"SPLWOW64.EXE") == 0;
}

namespace {
// Watermarks, separator pages and the copy protect of the third dialog kind are drawn by the
// driver at play-back, which the 32-bit print host only reaches through a journaled job.
BOOL JobNeedsJournaling(const RenderPdev* pdev) {
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->pDevMode));
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  BOOL needs = oem->bWmk || (oem->CoverPrinter.bSeparator && oem->CoverPrinter.nSeparatorMode) ||
               (oem->bCopyProtect && cap && cap->CopyProtect == 256 && cap->CopyProtect_DlgType == 1);
  if (!needs) return FALSE;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExW(&version) && version.dwMajorVersion < 6) {
    // Older systems: only for a printer of this machine, not a connection.
    if (IsPrinterConnection(pdev->hPrinter)) return FALSE;
  }
  return TRUE;
}
}  // namespace

namespace {
bool SameNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = (char)(x - 32);
    if (y >= 'a' && y <= 'z') y = (char)(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// The printable width of the installed machine type: the "PrintableWidth..." item of the first
// machine-list row that agrees with the OpMachine option's value over the shorter of the two names
// (case ignored) becomes the model's printable-width limit; nothing changes without one.
static void UpdatePrintableWidth(const DEVOPTION* devOption, const DevOptionEntry* table, CMNDCDATA* cap) {
  if (!cap) return;
  LPCSTR machine = GetSelectedDevOptionValue(table, devOption, "OpMachine");
  if (!machine || !cap->pMachineInfo) return;
  const auto* rows = static_cast<const MachineInfoRow*>(cap->pMachineInfo);
  for (LONG r = 0; r < cap->nMachineInfoCount && rows[r].szMachine[0]; ++r) {
    CHAR name[33] = {};
    std::memcpy(name, rows[r].szMachine, 32);
    const size_t n = std::min(std::strlen(name), std::strlen(machine));
    if (n == 0 || !SameNoCase(name, machine, n)) continue;
    for (LONG i = 0; rows[r].pItems && i < rows[r].nItemCount && rows[r].pItems[i].szKey[0]; ++i) {
      if (!SameNoCase(rows[r].pItems[i].szKey, "PrintableWidth", 14)) continue;
      CHAR value[129] = {};
      std::memcpy(value, rows[r].pItems[i].szValue, 128);
      cap->nDevInfo_PrintableWidth = StrToIntSigned(value);
      return;
    }
  }
}

void FillGdiInfo(RenderPdev* pdev, GDIINFO* gdi) {
  std::memset(gdi, 0, sizeof *gdi);
  const SurfaceGeometry& g = pdev->surfaceGeometry[0];
  const BYTE* oem = GetOemDev(pdev->pDevMode);
  BOOL portrait = pdev->metrics.nOrientation == 1;
  gdi->ulVersion = 0x400;
  gdi->ulTechnology = DT_RASPRINTER;
  gdi->ulLogPixelsX = gdi->ulAspectX = portrait ? pdev->metrics.nResoH : pdev->metrics.nResoV;
  gdi->ulLogPixelsY = gdi->ulAspectY = portrait ? pdev->metrics.nResoV : pdev->metrics.nResoH;
  gdi->ulAspectXY = pdev->metrics.nResoHV;
  gdi->ulHorzSize = g.printWidthMm / 10;
  gdi->ulVertSize = g.printHeightMm / 10;
  gdi->ulHorzRes = g.printWidthDots;
  gdi->ulVertRes = g.printHeightDots;
  // Models that cannot print the whole width of a wide paper: the axis along the paper's width is
  // cut to the machine's printable width.
  CMNDCDATA* cap = GetRenderCmnDevCap();
  UpdatePrintableWidth(reinterpret_cast<const DEVOPTION*>(pdev->pDevMode + 7904 + 132),
                       GetRenderDevOptionTable(), cap);
  if (cap && (cap->CustomPaperType == 2 || cap->CustomPaperType == 3) && cap->nDevInfo_PrintableWidth > 0) {
    const LONG limit = cap->nDevInfo_PrintableWidth;
    const ULONG dots = (ULONG)(((LONGLONG)limit * 1000 + 127) / 254 * gdi->ulLogPixelsX / 1000);
    if (portrait && g.printWidthMm >= limit) {
      gdi->ulHorzSize = (ULONG)(limit / 10);
      gdi->ulHorzRes = dots;
    } else if (!portrait && g.printHeightMm >= limit) {
      gdi->ulVertSize = (ULONG)(limit / 10);
      gdi->ulVertRes = dots;
    }
  }
  if (OemS16(oem, OEM_nBitsPixel) == 1) {
    gdi->cBitsPixel = 1;
    gdi->ulNumColors = 256;
    gdi->ulHTOutputFormat = HT_FORMAT_1BPP;
  } else {
    gdi->cBitsPixel = 24;
    gdi->ulNumColors = 0xFFFFFF;
    gdi->ulHTOutputFormat = HT_FORMAT_24BPP;
  }
  gdi->cPlanes = 1;
  gdi->flTextCaps = 0x419;
  gdi->xStyleStep = gdi->yStyleStep = 1;
  gdi->denStyleStep = gdi->ulLogPixelsX / 50;
  gdi->ptlPhysOffset.x = g.leftOffset;
  gdi->ptlPhysOffset.y = g.topOffset;
  gdi->szlPhysSize.cx = g.paperWidthDots;
  gdi->szlPhysSize.cy = g.paperHeightDots;
  gdi->ciDevice = pdev->devHtInfo.ColorInfo;
  gdi->ulDevicePelsDPI = pdev->devHtInfo.DevPelsDPI;
  gdi->ulHTPatternSize = pdev->devHtInfo.HTPatternSize;
  gdi->flHTFlags = 2;
  pdev->job.printableWidthDots = g.printWidthDots;
  pdev->job.printableHeightDots = g.printHeightDots;
}

void FillDevInfo(RenderPdev* pdev, DEVINFO* di) {
  std::memset(di, 0, sizeof *di);
  // EMF spooling stays allowed unless the printer's device record turns it off.
  const BYTE* devOption = pdev->pDevMode + 7904 + 132;
  WORD emfSpool;
  std::memcpy(&emfSpool, devOption + 952, 2);
  FLONG caps = emfSpool == 0 ? GCAPS_DONTJOURNAL : 0;
  if (caps && IsSplWow64Host() && JobNeedsJournaling(pdev)) caps &= ~(FLONG)GCAPS_DONTJOURNAL;
  di->flGraphicsCaps = caps | 0x11D;
  di->lfDefaultFont = pdev->defaultFonts[0];
  di->lfAnsiVarFont = pdev->defaultFonts[1];
  di->lfAnsiFixFont = pdev->defaultFonts[2];
  di->cFonts = pdev->deviceFontSummary[0];
  di->iDitherFormat = BMF_24BPP;
  di->hpalDefault = pdev->hpal;
}

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                              ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                              LPWSTR pwszDeviceName, HANDLE hDriver) {
  (void)hdev;
  if (!AttachModelData()) return nullptr;
  WCHAR printerName[260] = {};
  if (!GetPrinterInfoByCode(hDriver, nullptr, reinterpret_cast<BYTE*>(printerName), sizeof printerName, 14)) {
    DetachModelData();
    return nullptr;
  }
  RenderPdev* pdev = static_cast<RenderPdev*>(GlobalAllocZero(sizeof(RenderPdev), kPdevTag));
  if (!pdev) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    DetachModelData();
    return nullptr;
  }
  pdev->job.formFileHandle = INVALID_HANDLE_VALUE;
  if (!DevmodeGetMerged(pdev->devModeObject, pdm, hDriver, printerName)) {
    GlobalFreeMem(pdev);
    DetachModelData();
    return nullptr;
  }
  pdev->signature = PDEV_SIGNATURE;
  pdev->signature2 = PDEV_SIGNATURE;
  pdev->size = PDEV_SIZE;
  pdev->pDevMode = pdev->devModeObject;
  pdev->hPrinter = hDriver;
  FillDeviceMetrics(pdev);
  if (!InitDeviceInfo(pdev, printerName, pwszLogAddress) || !JobStateEvent(pdev, pdev->pDevMode, 1) ||
      !DevFontTableEvent(pdev, pdev->pDevMode, 1)) {
    DWORD error = GetLastError();
    ReleasePdev(pdev);
    DetachModelData();
    SetLastError(error);
    return nullptr;
  }
  FillDeviceFontSummary(pdev);
  if (pdev->deviceFontSummary[2] <= 1024) pdev->deviceFontSummary[2] = 1024;
  pdev->nodeMemory = pdev->deviceFontSummary[2] - 16;
  (void)pwszDeviceName;

  GDIINFO gdi;
  FillGdiInfo(pdev, &gdi);
  if (pdevcaps && cjCaps) {
    std::memset(pdevcaps, 0, cjCaps);
    std::memcpy(pdevcaps, &gdi, cjCaps < sizeof gdi ? cjCaps : sizeof gdi);
  }
  DEVINFO di;
  FillDevInfo(pdev, &di);
  if (pdi && cjDevInfo) {
    std::memset(pdi, 0, cjDevInfo);
    std::memcpy(pdi, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
  }
  if (phsurfPatterns && cPat) std::memset(phsurfPatterns, 0, sizeof(HSURF) * cPat);
  return reinterpret_cast<DHPDEV>(pdev);
}

void APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  reinterpret_cast<RenderPdev*>(dhpdev)->hdev = hdev;
}

void CarrySessionState(RenderPdev* oldPdev, RenderPdev* newPdev) {
  newPdev->job.sessionStarted = oldPdev->job.sessionStarted;
}

void ApplyUserOutputMethod(HANDLE hPrinter, BYTE* devModeObject) {
  WCHAR vendor[128], path[600];
  GetCompanyName(vendor, 128);
  if (!BuildUserPrinterKeyPath(hPrinter, vendor, path)) return;
  lstrcatW(path, u"\\OutputMethod");
  HKEY probe = nullptr;
  BOOL existed = OpenUserHive(nullptr, FALSE, path, &probe) == ERROR_SUCCESS;
  if (probe) RegCloseKey(probe);
  HKEY key = nullptr;
  if (OpenUserHive(nullptr, TRUE, path, &key) != ERROR_SUCCESS || !key) return;
  // The store keeps the output method as one byte (REG_BINARY), as the printer-interface module
  // saves it; a 4-byte value written by earlier versions of this module is read by its low byte.
  BYTE fallback = static_cast<BYTE>(GetDefaultOutputMethod());
  if (!existed) RegSetValueExW(key, u"OutputMethodValue", 0, REG_BINARY, &fallback, 1);
  BYTE value[4] = {};
  DWORD size = sizeof value, type = 0;
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(devModeObject));
  if (RegQueryValueExW(key, u"OutputMethodValue", nullptr, &type, value, &size) == ERROR_SUCCESS &&
      (size == 1 || size == 4)) {
    oem->nOutputMethod = value[0];
  } else {
    oem->nOutputMethod = fallback;
    RegSetValueExW(key, u"OutputMethodValue", 0, REG_BINARY, &fallback, 1);
  }
  RegCloseKey(key);
}

BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  if (!IsValidPdev(dhpdevOld) || !IsValidPdev(dhpdevNew)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RenderPdev* oldPdev = reinterpret_cast<RenderPdev*>(dhpdevOld);
  RenderPdev* newPdev = reinterpret_cast<RenderPdev*>(dhpdevNew);
  if (oldPdev->flags & PDEVF_PAGE_OPEN) {
    PageEnd(oldPdev);
    oldPdev->flags = (oldPdev->flags & ~PDEVF_PAGE_OPEN) | PDEVF_PAGE_ENDED;
  }
  TransferJobState(oldPdev, newPdev);
  FlushOutput(oldPdev);
  newPdev->flags = oldPdev->flags;
  newPdev->pageOrdinal = oldPdev->pageOrdinal;
  newPdev->pagesInContext = oldPdev->pagesInContext;
  std::memcpy(newPdev->portName, oldPdev->portName, sizeof newPdev->portName);
  if (oldPdev->documentName[0])
    std::memcpy(newPdev->documentName, oldPdev->documentName, sizeof newPdev->documentName);
  if (oldPdev->jobId) newPdev->jobId = oldPdev->jobId;
  newPdev->job.lastJobId = oldPdev->job.lastJobId;
  std::memcpy(newPdev->interimUiEntries, oldPdev->interimUiEntries, sizeof newPdev->interimUiEntries);
  CarrySessionState(oldPdev, newPdev);
  // The user's chosen output method replaces the one of the new device mode, in both the context's
  // own settings and those its device-mode pointer reaches.
  ApplyUserOutputMethod(newPdev->hPrinter, newPdev->devModeObject);
  if (newPdev->pDevMode && newPdev->pDevMode != newPdev->devModeObject)
    ApplyUserOutputMethod(newPdev->hPrinter, newPdev->pDevMode);
  return TRUE;
}

void APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(dhpdev);
  JobStateEvent(pdev, pdev->pDevMode, 2);
  DevFontTableEvent(pdev, pdev->pDevMode, 2);
  // The PCL XL state of this context (its saved clip path) goes with it.
  FreePxlState(pdev);
  ReleasePdev(pdev);
  DetachModelData();
}

// ---------------------------------------------------------------------------------------------
// Job-state events

BOOL JobStateEvent(RenderPdev* pdev, BYTE* devModeObject, DWORD event) {
  JobBlock* job = &pdev->job;
  const BYTE* oem = GetOemDev(devModeObject);
  if (event == 1 || event == 5) {
    job->nResoH = OemS16(oem, OEM_nResoH);
    job->nResoV = OemS16(oem, OEM_nResoV);
    job->fontMemoryUsed = 0;
    job->drawingStarted = 0;
    job->fontMemoryBudget = 0;
    job->watermarkDrawing = 0;
    LONG method = -1, sampling = 0, ratio = 0;
    switch (OemU8(oem, OEM_nCompressMode)) {
      case 0:
        method = 0;
        break;
      case 2:
        method = 1;
        break;
      case 3:
        method = 3;
        break;
      case 4:
      case 5: {
        method = 2;
        BYTE rate = OemU8(oem, 4985);  // nJpegSamplingRate
        sampling = rate == 0 ? 2 : rate == 1 ? 1 : 0;
        ratio = OemU8(oem, 4984);  // nJpegCompressRatio
        break;
      }
      default:
        break;
    }
    job->compressionMethod = method;
    job->jpegSampling = sampling;
    job->jpegRatio = ratio;
    job->jpegModule = nullptr;
    job->formFileHandle = INVALID_HANDLE_VALUE;
    // The graphics state the printer has after BeginSession; nothing of it is known as sent, and
    // no clip is cached.
    ResetStateCacheForSession(pdev);
    PxlStateScalars* state = GetStateScalars(pdev);
    state->patternId = 1;
    state->patternPending = 1;
    std::memset(GetClipCache(pdev), 0, sizeof(PxlClipCache));
  }
  if (event == 1 || event == 2 || event == 6) ClearSavedClipPath(pdev);
  if (event == 1) {
    // The N-up cell scale starts at 1.0 (millionths), in the cell area of the job block.
    const LONG unitScale = 1000000;
    std::memcpy(job->reserved1088 + 8, &unitScale, sizeof unitScale);
    job->nextPageDiffers = 0;
    job->reservedJobValue = 0;
    job->pageListTable = nullptr;
  }
  if (event == 1 || event == 2) {
    job->discardOutput = 0;
    job->skipStoredReplay = 0;
  }
  if (event == 2) {
    FreePdevCommandData(pdev);
    FreeWatermarkLists(pdev);
    ReleaseEscapeData(pdev);
    FreeColorSettingCommands(pdev);
  }
  if (event == 1) {
    std::memset(job->customPaperData, 0, sizeof job->customPaperData);
    DWORD type = 0, needed = 0;
    GetPrinterDataW(pdev->hPrinter, const_cast<LPWSTR>(u"CustomPaperData"), &type, job->customPaperData,
                    sizeof job->customPaperData, &needed);
    // Without whole command data no job header can be made: the driver installation is broken and
    // the device context is not enabled.
    WCHAR modulePath[MAX_PATH] = {};
    if (GetModuleFileNameW(g_hRndModule, modulePath, MAX_PATH) >= MAX_PATH) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    if (!LoadPdevCommandData(pdev, modulePath)) {
      DWORD error = GetLastError();
      FreePdevCommandData(pdev);
      SetLastError(error);
      return FALSE;
    }
    LoadColorAndSeparatorStrings(pdev);
    // The printer's stored watermark definitions win over the copy the document carries.
    RefreshJobWatermark(pdev);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Surface, bands and buffer pool

void ReportRenderError(RenderPdev*, DWORD, DWORD) {}

void BuildBandTable(RenderPdev* pdev, LONG n, SIZEL* size, LONG* rowLength) {
  const BandSetup& bs = pdev->bandSetup;
  LONG w = pdev->surfaceGeometry[0].printWidthDots, h = pdev->surfaceGeometry[0].printHeightDots;
  BOOL horizontal = bs.direction & 1;
  LONG step;
  if (horizontal) {
    size->cx = w;
    size->cy = RoundUpMultiple(h, n, bs.heightUnit);
    *rowLength = RoundUpMultiple(3 * w, 1, bs.widthUnit);
    step = size->cy;
  } else {
    *rowLength = RoundUpMultiple(3 * w, n, bs.widthUnit);
    size->cx = *rowLength / 3;
    size->cy = RoundUpMultiple(h, 1, bs.heightUnit);
    step = size->cx;
  }
  pdev->bandWidth = size->cx;
  pdev->bandHeight = size->cy;
  pdev->bandRowLength = *rowLength;
  pdev->bandErase = {0, 0, *rowLength / 3, size->cy};
  BandRecord& whole = pdev->wholePageBand;
  std::memset(&whole, 0, sizeof whole);
  whole.bandWidth = RoundUpMultiple(3 * w, 1, bs.widthUnit) / 3;
  whole.bandHeight = h;
  whole.printWidth = w;
  whole.printHeight = h;
  whole.rowLength = *rowLength;
  LONG extent = horizontal ? h : w;
  LONG count = step > 0 ? (extent + step - 1) / step : 1;
  if (count < 1) count = 1;
  if (count > 128) count = 128;
  std::memset(pdev->bands, 0, sizeof pdev->bands);
  pdev->bandCount = count;
  BOOL ascending = bs.direction == 17 || bs.direction == 18;
  for (LONG i = 0; i < count; ++i) {
    LONG row = ascending ? i : count - 1 - i;
    BandRecord& b = pdev->bands[row];
    LONG along = i * step;
    LONG remain = extent - along;
    b.x = horizontal ? whole.x : along;
    b.y = horizontal ? along : whole.y;
    b.bandWidth = size->cx;
    b.bandHeight = size->cy;
    b.printWidth = horizontal ? w : (i == count - 1 ? remain : step);
    b.printHeight = horizontal ? (i == count - 1 ? remain : step) : h;
    b.rowLength = *rowLength;
    b.flags = 1;
  }
  if (pdev->metrics.hookCapabilities[1] & 1) {
    if (count == 1) {
      pdev->bands[0].flags |= 2;
    } else {
      pdev->bands[count] = whole;
      pdev->bands[count].flags |= 2;
      pdev->bandCount = count + 1;
    }
  }
}

BYTE* GetPoolSlot(RenderPdev* pdev, DWORD index) {
  if (!IsValidPdev(pdev) || index > 10) return nullptr;
  return pdev->poolSlots[index];
}

BOOL IsOutputBand(RenderPdev* pdev) {
  return pdev->bands[pdev->currentBand].flags & 1;
}

void PageToBandPoint(RenderPdev* pdev, POINTL* out, const POINTL* in) {
  if (in->x < 0 || in->y < 0) {
    *out = *in;
    return;
  }
  out->x = in->x - pdev->bandOrigin.x;
  out->y = in->y - pdev->bandOrigin.y;
}

namespace {
void FreePool(RenderPdev* pdev) {
  GlobalFreeMem(pdev->pool);
  pdev->pool = nullptr;
  std::memset(pdev->poolSlots, 0, sizeof pdev->poolSlots);
  std::memset(pdev->poolSlotSizes, 0, sizeof pdev->poolSlotSizes);
  pdev->outputCapacity = 0;
  pdev->outputHeld = 0;
}

BOOL AllocPool(RenderPdev* pdev) {
  DWORD sizes[POOL_SLOTS] = {};
  sizes[7] = 65536;
  sizes[8] = 65536;
  sizes[9] = 262144;
  sizes[10] = (DWORD)RoundUpMultiple(pdev->metrics.outputCapacity + 1024, 1, 65536);
  DWORD total = 0;
  for (DWORD s : sizes) total += s;
  pdev->pool = static_cast<BYTE*>(GlobalAllocZero(total, kPoolTag));
  if (!pdev->pool) return FALSE;
  BYTE* at = pdev->pool;
  for (int i = 0; i < POOL_SLOTS; ++i) {
    pdev->poolSlots[i] = sizes[i] ? at : nullptr;
    pdev->poolSlotSizes[i] = sizes[i];
    at += sizes[i];
  }
  pdev->outputCapacity = pdev->metrics.outputCapacity;
  pdev->outputHeld = 0;
  return TRUE;
}

void FreeWorkBuffers(RenderPdev* pdev) {
  for (int i = 0; i < WORK_BUFFERS; ++i) {
    GlobalFreeMem(pdev->workBuffers[i]);
    pdev->workBuffers[i] = nullptr;
    pdev->workBufferSizes[i] = 0;
  }
}

void TearDownSurface(RenderPdev* pdev) {
  if (pdev->hsurf) EngDeleteSurface(pdev->hsurf);
  pdev->hsurf = nullptr;
  FreePool(pdev);
  FreeWorkBuffers(pdev);
}

void EraseBandOf(RenderPdev* pdev, SURFOBJ* pso) {
  if (pdev->metrics.surfaceKind == 1 && pso) EngEraseSurface(pso, &pdev->bandErase, 0xFFFFFFFF);
}

// The job (at the first page) and the page start before anything of the first band is drawn, so
// that its drawings follow the job header and the page's BeginPage.
void StartBandedPage(RenderPdev* pdev) {
  if (pdev->pagesStarted == 1 && !(pdev->flags & PDEVF_JOB_STARTED)) {
    JobStart(pdev);
    pdev->flags |= PDEVF_JOB_STARTED;
  }
  if (!(pdev->flags & PDEVF_PAGE_OPEN)) {
    PageStart(pdev);
    pdev->flags |= PDEVF_PAGE_OPEN;
  }
}
}  // namespace

HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(dhpdev);
  BOOL ok = TRUE;
  if (!pdev->hsurf) {
    const BandSetup& bs = pdev->bandSetup;
    LONG first = bs.firstBandCount < 1 ? 1 : bs.firstBandCount;
    LONG last = bs.lastBandCount > 128 ? 128 : bs.lastBandCount;
    if (last < first) first = last;
    // A device-managed surface holds no pixels: the drawing hooks send each drawing to the printer
    // as it comes, so its page is one band whatever the band setup asks. Split into bands, the
    // engine plays the page's drawings again for every band, moved to that band's origin, and the
    // printer would get the page's drawings once per band, each copy shifted by its band.
    if (pdev->metrics.surfaceKind == 2) first = last = 1;
    HSURF surface = nullptr;
    SIZEL size = {};
    LONG rowLength = 0;
    LONG used = first;
    for (LONG n = first; n <= last && !surface; ++n) {
      BuildBandTable(pdev, n, &size, &rowLength);
      used = n;
      LONG kind = pdev->metrics.surfaceKind, format = pdev->metrics.surfaceFormat;
      if (format != 2 && format != 3) break;
      if (kind == 1) {
        surface = reinterpret_cast<HSURF>(EngCreateBitmap(size, rowLength, BMF_24BPP, BMF_TOPDOWN, nullptr));
      } else if (kind == 2) {
        surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
      }
    }
    if (!surface) {
      ReportRenderError(pdev, 3, 0);
      ok = FALSE;
    } else if (!EngAssociateSurface(surface, pdev->hdev, kSurfaceHooks)) {
      EngDeleteSurface(surface);
      ReportRenderError(pdev, 5, 0);
      ok = FALSE;
    } else {
      pdev->hsurf = surface;
      if (used == 1 && !(bs.flags & 1)) {
        pdev->banding = 0;
      } else if (EngMarkBandingSurface(surface)) {
        pdev->banding = 1;
      } else {
        ReportRenderError(pdev, 5, 0);
        ok = FALSE;
      }
      pdev->surfaceFormat = pdev->metrics.surfaceFormat;
      pdev->surfaceBits = nullptr;
      pdev->surfaceWidth = size.cx;
      pdev->surfaceHeight = size.cy;
      pdev->surfaceHeight2 = size.cy;
      pdev->surfaceRowLength = rowLength;
    }
  }
  if (ok && !pdev->pool && !AllocPool(pdev)) {
    ReportRenderError(pdev, 1, 0);
    ok = FALSE;
  }
  for (int i = 0; ok && i < WORK_BUFFERS; ++i) {
    DWORD want = pdev->metrics.workBufferSizes[i];
    if (want && !pdev->workBuffers[i]) {
      pdev->workBuffers[i] = static_cast<BYTE*>(GlobalAllocZero(want, kPoolTag));
      if (!pdev->workBuffers[i]) {
        ReportRenderError(pdev, 2, i);
        ok = FALSE;
      } else {
        pdev->workBufferSizes[i] = want;
      }
    }
  }
  if (ok && (!JobStateEvent(pdev, pdev->pDevMode, 5) || !DevFontTableEvent(pdev, pdev->pDevMode, 5)))
    ok = FALSE;
  if (!ok) {
    TearDownSurface(pdev);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return pdev->hsurf;
}

void APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
  if (!IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(dhpdev);
  TearDownSurface(pdev);
  // Font-memory nodes: each node keeps its successor in its second pointer-sized word.
  void* node = pdev->fontNodeFirst;
  while (node) {
    void* next = reinterpret_cast<void**>(node)[1];
    GlobalFreeMem(node);
    node = next;
  }
  pdev->fontNodeFirst = pdev->fontNodeLast = nullptr;
  JobStateEvent(pdev, pdev->pDevMode, 6);
  DevFontTableEvent(pdev, pdev->pDevMode, 6);
}

BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pdev->currentBand = 0;
  pdev->bandOrigin = {pdev->bands[0].x, pdev->bands[0].y};
  if (pptl) *pptl = pdev->bandOrigin;
  EraseBandOf(pdev, pso);
  StartBandedPage(pdev);
  return TRUE;
}

BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->currentBand == 0) StartBandedPage(pdev);
  if (pdev->metrics.surfaceKind == 1 && IsOutputBand(pdev) && pso) pdev->surfaceBits = pso->pvBits;
  EraseBandOf(pdev, pso);
  DWORD next = pdev->currentBand + 1;
  if (next >= pdev->bandCount) {
    PageEnd(pdev);
    pdev->flags = (pdev->flags & ~PDEVF_PAGE_OPEN) | PDEVF_PAGE_ENDED;
    // The blank-page check measures a banded page once, when its last band has ended it.
    ComputePdevPageCoverage(pdev);
    FlushOutput(pdev);
    if (pptl) *pptl = {-1, -1};
    return TRUE;
  }
  pdev->currentBand = next;
  pdev->bandOrigin = {pdev->bands[next].x, pdev->bands[next].y};
  if (pptl) *pptl = pdev->bandOrigin;
  return TRUE;
}
