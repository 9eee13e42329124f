// Model data attached by the rendering core, the job settings of the device-mode object, paper
// arithmetic and the surface geometry.
#include "frame/jobsettings.h"

#include <cstring>
#include <mutex>

#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"
#include "frame/modelstrings.h"
#include "frame/outpaper.h"
#include "frame/printerinfo.h"
#include "modeldata/namedvalues.h"
#include "modeldata/capability.h"
#include "modeldata/modelfile.h"
#include "modeldata/versions.h"
#include "settings/defaults.h"
#include "settings/devcaps.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"
#include "settings/prcexporttypes.h"

HINSTANCE g_hRndModule = nullptr;

BYTE OemU8(const BYTE* oem, DWORD at) {
  return oem[at];
}
SHORT OemS16(const BYTE* oem, DWORD at) {
  SHORT v;
  std::memcpy(&v, oem + at, 2);
  return v;
}
void OemSetU8(BYTE* oem, DWORD at, BYTE v) {
  oem[at] = v;
}
void OemSetS16(BYTE* oem, DWORD at, SHORT v) {
  std::memcpy(oem + at, &v, 2);
}

// ---------------------------------------------------------------------------------------------
// Model data: one capability record per process, shared by every device context. The count and
// the record are changed under one lock, and a failed first attach leaves the count as it was.

namespace {
// Constant-initialised: no start-up work, and nothing left behind when the module is unloaded.
std::mutex gModelLock;
std::mutex& ModelLock() {
  return gModelLock;
}
LONG gModelRefs = 0;
CMNDCDATA* gCmnDevCap = nullptr;
SHORT gDefaultPaperId = 0;
BYTE gDefaultOutputMethod = 0;
DevOptionEntry* gDevOptionTable = nullptr;

// The id of the OutputMethod section's default entry; 0 (print) when the model names none.
BYTE ReadDefaultOutputMethod(ModelDataFile* file, const CMNDCDATA* cap) {
  CHAR key[64];
  if (!GetSectionDefaultKey(file, "OutputMethod", key, sizeof key) || !cap || !cap->pOutputMethod) return 0;
  for (const auto* row = static_cast<const OptionLongTextEntry*>(cap->pOutputMethod); row->head.szKeyword[0];
       ++row) {
    if (lstrcmpiA(row->head.szKeyword, key) == 0) return (BYTE)row->head.nValue;
  }
  return 0;
}

// The model's default input paper: the paper list's record of the keyword ZEDQ_PRC chooses for this
// machine, or the list's own default when ZEDQ_PRC, its entry point or a matching keyword is not
// there; 0 when the model lists no papers.
SHORT ReadDefaultPaperId(ModelDataFile* file) {
  CHAR key[32] = {};
  WCHAR path[MAX_PATH];
  if (GetModuleSiblingPath(u"ZEDQ_PRC.DLL", path, MAX_PATH)) {
    if (HMODULE prc = LoadLibraryW(path)) {
      auto get =
          reinterpret_cast<PFN_Prc_GetDefaultInPaperKey>(GetProcAddress(prc, "Prc_GetDefaultInPaperKey"));
      if (!get || get(key, sizeof key, file) == 0) key[0] = 0;
      FreeLibrary(prc);
    }
  }
  key[sizeof key - 1] = 0;
  PaperSizeRecord* record = static_cast<PaperSizeRecord*>(GlobalAllocZero(sizeof(PaperSizeRecord), 0));
  if (!record) return 0;
  const SHORT id = FindPaperSizeRecord(file, key, record) ? (SHORT)(record->lPaperId & 0xFFFF) : 0;
  GlobalFreeMem(record);
  return id;
}
}  // namespace

SHORT GetDefaultPaperId() {
  return gDefaultPaperId;
}

const DevOptionEntry* GetRenderDevOptionTable() {
  return gDevOptionTable;
}

BYTE GetDefaultOutputMethod() {
  return gDefaultOutputMethod;
}

BOOL GetModuleSiblingPath(LPCWSTR fileName, WCHAR* out, DWORD capacity) {
  WCHAR self[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(g_hRndModule, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return FALSE;
  WCHAR* cut = self;
  for (WCHAR* p = self; *p; ++p) {
    if (*p == u'\\' || *p == u'/') cut = p + 1;
  }
  *cut = 0;
  if ((DWORD)(lstrlenW(self) + lstrlenW(fileName)) + 1 > capacity) return FALSE;
  lstrcpyW(out, self);
  lstrcatW(out, fileName);
  return TRUE;
}

BOOL AttachModelData() {
  std::lock_guard<std::mutex> hold(ModelLock());
  if (gModelRefs > 0) {
    ++gModelRefs;
    return TRUE;
  }
  WCHAR path[MAX_PATH];
  if (!GetModuleSiblingPath(u"ZEDQ_DEV.VDF", path, MAX_PATH)) return FALSE;
  ModelDataFile* file = OpenModelFile(path);
  if (!file) {
    OutputDebugStringW(
        u"ZEDQ_RND: the model data ZEDQ_DEV.VDF cannot be read; install the printer's driver again");
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // A cut or overwritten file would give a device of made-up capabilities: the driver installation
  // is broken.
  if (!ModelFileIsWhole(file)) {
    CloseModelFile(file);
    OutputDebugStringW(
        u"ZEDQ_RND: the model data ZEDQ_DEV.VDF are damaged; install the printer's driver again");
    SetLastError(ERROR_FILE_CORRUPT);
    return FALSE;
  }
  CMNDCDATA* cap = Load_CmnDevCap(file, FEATURE_PASS_OTHER_MODULE);
  if (!cap) {
    CloseModelFile(file);
    return FALSE;
  }
  gDefaultPaperId = ReadDefaultPaperId(file);
  gDefaultOutputMethod = ReadDefaultOutputMethod(file, cap);
  DEVOPTION defaults;
  std::memset(&defaults, 0, sizeof defaults);
  gDevOptionTable = LoadDeviceOptions(file, cap, &defaults);
  WCHAR vendor[128];
  if (ReadModelVendorName(file, vendor, 128)) SetCompanyName(vendor);
  LoadUIEncryptionSetting(file);
  LoadDriverCipherKeys(file);
  LoadCopyProtectStrings(file, cap);
  CloseModelFile(file);
  gCmnDevCap = cap;
  gModelRefs = 1;
  return TRUE;
}

void DetachModelData() {
  std::lock_guard<std::mutex> hold(ModelLock());
  if (gModelRefs <= 0) return;
  if (--gModelRefs == 0) {
    Delete_CmnDevCap(gCmnDevCap);
    gCmnDevCap = nullptr;
    FreeDevOptionTableRows(gDevOptionTable);
    gDevOptionTable = nullptr;
    ResetModelStrings();
    ResetDriverCipherKeys();
    ResetUiEncryptionSettings();
  }
}

LONG GetModelDataRefCount() {
  std::lock_guard<std::mutex> hold(ModelLock());
  return gModelRefs;
}

CMNDCDATA* GetRenderCmnDevCap() {
  return gCmnDevCap;
}

// ---------------------------------------------------------------------------------------------
// Paper

DWORD TenthMmToDeviceDots(LONG length, LONG dpi) {
  return (DWORD)(((ULONGLONG)(DWORD)length * (DWORD)dpi + 127) / 254);
}

const PaperSizeEntry* FindPaperRow(const CMNDCDATA* cap, LONG paperId) {
  if (!cap || !cap->pPaperSize) return nullptr;
  for (const PaperSizeEntry* row = static_cast<const PaperSizeEntry*>(cap->pPaperSize); row->szKeyword[0];
       ++row) {
    if (row->nPaperId == paperId) return row;
  }
  return nullptr;
}

void GetPrintableMarginsDots(const CMNDCDATA* cap, LONG dpi, LONG margins[4]) {
  margins[0] = margins[1] = margins[2] = margins[3] = 0;
  if (!cap) return;
  for (int i = 0; i < 6; ++i) {
    if (cap->DefaultResoMargin[i][0] == dpi && dpi != 0) {
      for (int k = 0; k < 4; ++k) margins[k] = cap->DefaultResoMargin[i][k + 1];
      return;
    }
  }
  for (int k = 0; k < 4; ++k) margins[k] = TenthMmToThousandthInch(cap->rcDefaultMargin[k]) * dpi / 1000;
}

// ---------------------------------------------------------------------------------------------
// Surface geometry of the page the application draws on.

namespace {
// The geometry of one paper in an orientation: size and margins in 0.1 mm, the margins in dots
// from the model (its per-resolution margins, else the paper row's own), the dots of the paper from
// the row's exact sizes when it lists the resolution.
void FillGeometry(SurfaceGeometry* out, const BYTE* oem, LONG orientation, LONG w, LONG h, const LONG mm[4],
                  const PaperSizeEntry* marginRow, const PaperSizeEntry* dotRow, BOOL clampHeight) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  BOOL portrait = orientation == 1;
  LONG pw = w - mm[0] - mm[2], ph = h - mm[1] - mm[3];
  if (!portrait) {
    LONG t = w;
    w = h;
    h = t;
    t = pw;
    pw = ph;
    ph = t;
  }
  out->paperWidthMm = w;
  out->paperHeightMm = h;
  out->printWidthMm = pw;
  out->printHeightMm = ph;

  LONG resoH = OemS16(oem, OEM_nResoH), resoV = OemS16(oem, OEM_nResoV);
  LONG resW = portrait ? resoH : resoV;
  LONG resH = portrait ? resoV : resoH;

  LONG m[4];  // left, top, right, bottom in dots
  GetPrintableMarginsDots(cap, resoH, m);
  if (marginRow) {
    BOOL found = FALSE;
    if (marginRow->lDotMarginFlag) {
      for (int i = 0; i < 6 && marginRow->aDotMargin[i].lResolution; ++i) {
        if (marginRow->aDotMargin[i].lResolution == resoH) {
          for (int k = 0; k < 4; ++k) m[k] = marginRow->aDotMargin[i].alMargin[k];
          found = TRUE;
          break;
        }
      }
    }
    if (!found && marginRow->lMarginFlag) {
      for (int k = 0; k < 4; ++k) m[k] = MulDivRoundS32(marginRow->alMargin[k], 1000, 254) * resoH / 1000;
    }
  }
  LONG hSum = portrait ? m[0] + m[2] : m[1] + m[3];
  LONG vSum = portrait ? m[1] + m[3] : m[0] + m[2];
  if (portrait) {
    out->leftOffset = m[0];
    out->topOffset = m[1];
  } else if (OemU8(oem, OEM_LandscapeRotation) == 0) {
    out->leftOffset = m[3];
    out->topOffset = m[0];
  } else {
    out->leftOffset = m[1];
    out->topOffset = m[2];
  }

  LONG dw = (LONG)MulDivU32((DWORD)w, (DWORD)resW, 254);
  LONG dh = (LONG)MulDivU32((DWORD)h, (DWORD)resH, 254);
  if (dotRow && dotRow->lDotSizeFlag) {
    for (int i = 0; i < 6 && dotRow->aDotSize[i].lResolution; ++i) {
      const DotSizeRow& e = dotRow->aDotSize[i];
      if (e.lResolution == resW) dw = portrait ? e.lWidth : e.lLength;
      if (e.lResolution == resH) dh = portrait ? e.lLength : e.lWidth;
    }
  }
  out->paperWidthDots = dw;
  out->paperHeightDots = dh;
  out->printWidthDots = dw - hSum;
  out->printHeightDots = clampHeight && dh - vSum < 0 ? 0 : dh - vSum;
}
}  // namespace

void CalcSurfaceGeometry(SurfaceGeometry* out, BYTE* margins16, BYTE* devModeObject, LONG orientation) {
  std::memset(out, 0, sizeof *out);
  if (margins16) std::memset(margins16, 0, 16);
  const BYTE* oem = GetOemDev(devModeObject);
  const PaperSizeEntry* row = FindPaperRow(GetRenderCmnDevCap(), OemS16(oem, OEM_nPaperSize));
  LONG mm[4];
  for (int k = 0; k < 4; ++k) mm[k] = OemS16(oem, OEM_rcMargin + 2 * k);
  FillGeometry(out, oem, orientation, OemS16(oem, OEM_sizPaperCx), OemS16(oem, OEM_sizPaperCy), mm, row, row,
               TRUE);
}

PageGeometry* CalcPageGeometry(PageGeometry* out, BYTE* devModeObject, LONG orientation) {
  std::memset(out, 0, sizeof *out);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(devModeObject));
  // A job paper the printer cannot output as it is goes onto the model's default paper. Free sizes
  // (the user-defined size among them) have no row of their own and keep their size.
  if (oem->nOutPaperSize == OUTPAPER_SAME && !HasNoPaperRow(oem->nPaperSize) &&
      !FindOutPaperRow(cap, oem->nPaperSize) && GetDefaultPaperId()) {
    oem->nOutPaperSize = GetDefaultPaperId();
  }
  LONG size[2], mm[4];
  GetOutPaperGeometry(cap, oem, size, mm);
  SHORT imposed = 0;
  if (!GetImposedPaperInfo(cap, oem, nullptr, &imposed, nullptr, nullptr)) imposed = 0;
  LONG entryCode = imposed ? imposed
                   : (oem->nOutPaperSize == OUTPAPER_SAME_356 || oem->nOutPaperSize == OUTPAPER_SAME ||
                      oem->nOutPaperSize == OUTPAPER_TWICE)
                       ? oem->nPaperSize
                       : oem->nOutPaperSize;
  const PaperSizeEntry* marginRow = FindPaperRow(cap, HasNoPaperRow(entryCode) ? PAPER_USER : entryCode);
  // The exact dot sizes come from the row of the paper whose size the sheet has, so that dots and
  // tenths of a millimetre describe one paper.
  const PaperSizeEntry* dotRow = FindPaperRow(cap, entryCode);
  FillGeometry(out, GetOemDev(devModeObject), orientation, size[0], size[1], mm, marginRow, dotRow, FALSE);
  return out;
}

LONG NormalizeBindingEdge(LONG orientation, BOOL flag, LONG edge) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (!cap || !cap->BindingEdge) return edge;
  if (orientation == 1) {
    switch (edge) {
      case 2:
        return flag ? 0 : 1;
      case 3:
        return flag ? 1 : 0;
      case 4:
        return flag ? 7 : 6;
      case 5:
        return flag ? 6 : 7;
      default:
        return edge;
    }
  }
  switch (edge) {
    case 0:
      return flag ? 2 : 3;
    case 1:
      return flag ? 3 : 2;
    case 6:
      return flag ? 5 : 4;
    case 7:
      return flag ? 4 : 5;
    default:
      return edge;
  }
}

void ImageShiftDots(LONG shiftX, LONG shiftY, LONG resoH, LONG* x, LONG* y) {
  // ceil(|v| x dpi / 254); a positive vertical shift moves the image up.
  auto dots = [resoH](LONG v) -> LONG {
    LONGLONG a = v < 0 ? -(LONGLONG)v : v;
    LONG d = resoH > 0 ? (LONG)((a * resoH + 253) / 254) : 0;
    return d;
  };
  if (x) *x = shiftX < 0 ? -dots(shiftX) : dots(shiftX);
  if (y) *y = shiftY >= 0 ? -dots(shiftY) : dots(shiftY);
}

LONG BindingShiftDots(LONG edge, LONG amount, LONG resoH, BOOL backSide, LONG* x, LONG* y) {
  // ceil(amount (mm) x 10 x dpi / 254), towards the binding on the front and away on the back.
  if (x) *x = 0;
  if (y) *y = 0;
  if (resoH <= 0) return 0;
  LONG d = (LONG)(((LONGLONG)amount * 10 * resoH + 253) / 254);
  if (backSide) d = -d;
  switch (edge) {
    case 0:
    case 4:
    case 15:
      if (x) *x = d;
      break;
    case 1:
    case 5:
    case 16:
      if (x) *x = -d;
      break;
    case 2:
    case 6:
    case 17:
      if (y) *y = d;
      break;
    case 3:
    case 7:
      if (y) *y = -d;
      break;
    default:
      return 0;
  }
  return d;
}

// ---------------------------------------------------------------------------------------------
// Device mode on the rendering side.

namespace {
const DWORD kDevModeSignature = 0x28116119;
const DWORD kDocDModeSize = 7896;
const DWORD kDevDModeOffset = 7904;
const DWORD kDevDModeSize = 1780;
const DWORD kChunkSize = 1024;

void SetPaper(BYTE* oem, const CMNDCDATA* cap, LONG paperId) {
  const PaperSizeEntry* row = FindPaperRow(cap, paperId);
  if (!row) return;
  OemSetS16(oem, OEM_nPaperSize, (SHORT)paperId);
  OemSetS16(oem, OEM_sizPaperCx, (SHORT)row->lWidth);
  OemSetS16(oem, OEM_sizPaperCy, (SHORT)row->lLength);
  for (int k = 0; k < 4; ++k)
    OemSetS16(oem, OEM_rcMargin + 2 * k, (SHORT)(row->lMarginFlag ? row->alMargin[k] : 0));
}

// The model's resolution row of a horizontal and vertical resolution; null when it lists none.
const ResolutionEntry* FindResolutionRow(const CMNDCDATA* cap, LONG h, LONG v) {
  if (!cap || !cap->pResolution || h <= 0 || v <= 0) return nullptr;
  for (const auto* row = static_cast<const ResolutionEntry*>(cap->pResolution); row->head.szKeyword[0]; ++row)
    if (row->wResoH == h && row->wResoV == v) return row;
  return nullptr;
}

// Takes the model's 600 dpi row (else its first usable row, else the built-in 600 dpi).
void SetFallbackResolution(BYTE* oem, const CMNDCDATA* cap) {
  const ResolutionEntry* row = FindResolutionRow(cap, 600, 600);
  if (!row && cap && cap->pResolution) {
    for (const auto* r = static_cast<const ResolutionEntry*>(cap->pResolution); r->head.szKeyword[0]; ++r)
      if (r->wResoH && r->wResoV) {
        row = r;
        break;
      }
  }
  OemSetS16(oem, OEM_nResoH, row ? (SHORT)row->wResoH : 600);
  OemSetS16(oem, OEM_nResoV, row ? (SHORT)row->wResoV : 600);
  OemSetS16(oem, OEM_nResoHV, row ? (SHORT)row->wResoHV : 848);
}

DWORD OemChecksum(const BYTE* oem) {
  DWORD sum = 0;
  for (DWORD i = 0; i < 1915; ++i) {
    DWORD w;
    std::memcpy(&w, oem + 4 * i, 4);
    sum += w;
  }
  return sum;
}

void SetChecksum(BYTE* oem) {
  DWORD sum = OemChecksum(oem);
  std::memcpy(oem + OEMDEV_SIZE - 4, &sum, 4);
}

// Defaults made from the model data alone, for when the printer-interface module cannot supply
// them: a cleared object with a complete header, the model's A4 (or Letter), portrait, one copy,
// colour at 600 dpi.
BOOL BuildModelDefaults(BYTE* obj, LPCWSTR printerName) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  std::memset(obj, 0, DEVMODE_OBJECT_SIZE);
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(obj);
  if (printerName) lstrcpynW(dm->dmDeviceName, printerName, CCHDEVICENAME);
  dm->dmSpecVersion = 0x401;
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = 7676;
  BYTE* oem = GetOemDev(obj);
  DWORD size = OEMDEV_SIZE, version = 1;
  std::memcpy(oem, &size, 4);
  std::memcpy(oem + 4, "SPLX", 4);
  std::memcpy(oem + 8, &version, 4);
  std::memcpy(oem + 12, &size, 4);
  std::memcpy(oem + 16, "QN450-3", 7);
  std::memcpy(oem + 32, "PCLXL", 5);
  OemSetU8(oem, OEM_nOrientation, 1);
  if (GetDefaultPaperId()) SetPaper(oem, cap, GetDefaultPaperId());
  if (OemS16(oem, OEM_nPaperSize) == 0) SetPaper(oem, cap, DMPAPER_A4);
  if (OemS16(oem, OEM_nPaperSize) == 0) SetPaper(oem, cap, DMPAPER_LETTER);
  OemSetS16(oem, OEM_nCopies, 1);
  OemSetS16(oem, OEM_nBitsPixel, 24);
  SetFallbackResolution(oem, cap);
  return OemS16(oem, OEM_nPaperSize) != 0;
}

typedef BOOL(WINAPI* PFN_UdcResetSelfDMode)(BYTE*, HANDLE, LPCWSTR);

// The printer-interface module's defaults for the whole object.
BOOL ResetFromInterfaceModule(BYTE* obj, HANDLE hPrinter, LPCWSTR printerName) {
  WCHAR path[MAX_PATH];
  if (!GetModuleSiblingPath(u"ZEDQ_UIC.DLL", path, MAX_PATH)) return FALSE;
  HMODULE uic = LoadLibraryW(path);
  if (!uic) return FALSE;
  BOOL ok = FALSE;
  auto reset = reinterpret_cast<PFN_UdcResetSelfDMode>(GetProcAddress(uic, "_UdcResetSelfDMode"));
  if (reset) {
    std::memset(obj, 0, DEVMODE_OBJECT_SIZE);
    // The interface module fills the three parts but leaves the signature to its caller: it is
    // stamped before the object is judged, else every reset would look foreign.
    ok = reset(obj, hPrinter, printerName);
    std::memcpy(obj + 7888, &kDevModeSignature, 4);
    ok = ok && DevmodeIsValidIgnoringChecksum(obj);
  }
  FreeLibrary(uic);
  return ok;
}

BOOL ReadDeviceRecord(BYTE* obj, HANDLE hPrinter) {
  DWORD total = 0;
  for (DWORD chunk = 1; total < kDevDModeSize; ++chunk) {
    WCHAR name[32];
    wsprintfW(name, u"Private DevMode%02u", chunk);
    DWORD want = kDevDModeSize - total < kChunkSize ? kDevDModeSize - total : kChunkSize;
    DWORD type = 0, got = 0;
    DWORD rc = GetPrinterDataW(hPrinter, name, &type, obj + kDevDModeOffset + total, want, &got);
    if (rc != ERROR_SUCCESS || got != want) return FALSE;  // missing, short or too long
    total += got;
  }
  // A further chunk means the stored record is longer than this driver's.
  DWORD type = 0, got = 0;
  BYTE probe[1];
  DWORD rc = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"Private DevMode03"), &type, probe, 1, &got);
  return rc == ERROR_FILE_NOT_FOUND;
}
}  // namespace

BOOL DevmodeIsValidIgnoringChecksum(const BYTE* obj) {
  const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(obj);
  if (dm->dmSpecVersion != 0x401 || dm->dmSize != 220 || dm->dmDriverExtra != 7676) return FALSE;
  DWORD signature, size2;
  std::memcpy(&signature, obj + 7888, 4);
  const BYTE* oem = obj + OEMDEV_OFFSET_IN_OBJECT;
  std::memcpy(&size2, oem + 12, 4);
  if (signature != kDevModeSignature || size2 != OEMDEV_SIZE) return FALSE;
  char model[17] = {}, pdl[17] = {};
  std::memcpy(model, oem + 16, 16);
  std::memcpy(pdl, oem + 32, 16);
  return std::strcmp(model, "QN450-3") == 0 && std::strcmp(pdl, "PCLXL") == 0;
}

BOOL IsOemDevChecksumValid(const BYTE* oem) {
  if (!oem) return FALSE;
  DWORD stored;
  std::memcpy(&stored, oem + OEMDEV_SIZE - 4, 4);
  return stored == OemChecksum(oem);
}

BOOL DevmodeIsValid(const BYTE* obj) {
  return DevmodeIsValidIgnoringChecksum(obj) && IsOemDevChecksumValid(obj + OEMDEV_OFFSET_IN_OBJECT);
}

BOOL ReadPrinterDevModeObject(BYTE* obj, HANDLE hPrinter, LPCWSTR printerName) {
  std::memset(obj, 0, DEVMODE_OBJECT_SIZE);
  BOOL ok = GetPrinterInfoByCode(hPrinter, nullptr, obj, kDocDModeSize, 10) && DevmodeIsValid(obj) &&
            ReadDeviceRecord(obj, hPrinter);
  if (ok) return TRUE;
  // No usable stored default: the printer-interface module's defaults, else the model's own.
  if (!ResetFromInterfaceModule(obj, hPrinter, printerName) && !BuildModelDefaults(obj, printerName))
    return FALSE;
  std::memcpy(obj + 7888, &kDevModeSignature, 4);
  SetChecksum(GetOemDev(obj));
  return TRUE;
}

BOOL WritePrivateDevMode(BYTE* obj, HANDLE hPrinter) {
  DWORD total = 0;
  for (DWORD chunk = 1; total < kDevDModeSize; ++chunk) {
    WCHAR name[32];
    wsprintfW(name, u"Private DevMode%02u", chunk);
    DWORD n = kDevDModeSize - total < kChunkSize ? kDevDModeSize - total : kChunkSize;
    if (SetPrinterDataW(hPrinter, name, REG_BINARY, obj + kDevDModeOffset + total, n) != ERROR_SUCCESS)
      return FALSE;
    total += n;
  }
  return TRUE;
}

namespace {
// One capability list of the printer-interface library: a count first, then the list.
void* QueryPrcList(PFN_Prc_DeviceCapabilities pfn, BYTE* obj, WORD index, DWORD itemSize, HANDLE hPrinter,
                   DWORD* count) {
  DEVMODEW* pub = reinterpret_cast<DEVMODEW*>(obj);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(obj));
  DEVDMODE* dev = reinterpret_cast<DEVDMODE*>(obj + kDevDModeOffset);
  DWORD n = pfn(pub, oem, dev, nullptr, index, nullptr, hPrinter);
  *count = 0;
  if (n == 0 || n == GDI_ERROR || n > 0x10000) return nullptr;
  void* list = GlobalAllocZero((size_t)n * itemSize, 0);
  if (!list) return nullptr;
  DWORD got = pfn(pub, oem, dev, nullptr, index, list, hPrinter);
  if (got == GDI_ERROR || got == 0) {
    GlobalFreeMem(list);
    return nullptr;
  }
  *count = got < n ? got : n;
  return list;
}

// "EXCEL.EXE" as the host program (its first 15 characters, case ignored).
BOOL IsExcelHostProgram(const OEMDEV* oem) {
  WCHAR name[16];
  std::memcpy(name, oem->szHostProgram, sizeof name);
  name[15] = 0;
  return lstrcmpiW(name, u"EXCEL.EXE") == 0;
}
}  // namespace

BOOL LookupFormPaperSize(SHORT paperCode, BYTE* obj, LONG* width, LONG* length, LPCWSTR printerName) {
  if (width) *width = 0;
  if (length) *length = 0;
  if (!obj || !printerName) return FALSE;
  WCHAR path[MAX_PATH];
  if (!GetModuleSiblingPath(u"ZEDQ_PRC.DLL", path, MAX_PATH)) return FALSE;
  HMODULE prc = LoadLibraryW(path);
  if (!prc) return FALSE;
  BOOL found = FALSE;
  HANDLE hPrinter = nullptr;
  auto pfn = reinterpret_cast<PFN_Prc_DeviceCapabilities>(GetProcAddress(prc, "Prc_DeviceCapabilities"));
  if (pfn && OpenPrinterW(const_cast<LPWSTR>(printerName), &hPrinter, nullptr)) {
    DWORD nCodes = 0, nSizes = 0;
    WORD* codes = static_cast<WORD*>(QueryPrcList(pfn, obj, DC_PAPERS, sizeof(WORD), hPrinter, &nCodes));
    POINT* sizes =
        static_cast<POINT*>(QueryPrcList(pfn, obj, DC_PAPERSIZE, sizeof(POINT), hPrinter, &nSizes));
    DWORD n = nCodes < nSizes ? nCodes : nSizes;
    for (DWORD i = 0; codes && sizes && i < n && !found; ++i) {
      if ((SHORT)codes[i] != paperCode) continue;
      if (width) *width = (SHORT)sizes[i].x;
      if (length) *length = (SHORT)sizes[i].y;
      found = TRUE;
    }
    GlobalFreeMem(codes);
    GlobalFreeMem(sizes);
    ClosePrinter(hPrinter);
  }
  FreeLibrary(prc);
  return found;
}

void DevmodeMergePublic(BYTE* obj, const DEVMODEW* dm, HANDLE hPrinter, LPCWSTR printerName) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  BYTE* raw = GetOemDev(obj);
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(raw);
  WCHAR vendor[128];
  GetCompanyName(vendor, 128);
  SettingsEnv env = {cap, nullptr, nullptr, vendor};
  BOOL excelControl = cap && GetExcelJobCtrl(env, hPrinter);
  if ((dm->dmFields & DM_ORIENTATION) &&
      (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE)) {
    oem->nOrientation = (BYTE)dm->dmOrientation;
  }
  if ((dm->dmFields & DM_PAPERSIZE) &&
      (dm->dmPaperSize != oem->nPaperSize || dm->dmPaperSize == DMPAPER_USER)) {
    const PaperSizeEntry* row = FindPaperRow(cap, dm->dmPaperSize);
    const PaperSizeEntry* userRow = FindPaperRow(cap, DMPAPER_USER);
    if (row && dm->dmPaperSize != DMPAPER_USER) {
      SetPaper(raw, cap, dm->dmPaperSize);
    } else if (row) {
      // A user size comes from the device mode; a size that is not positive is no size.
      LONG w = dm->dmPaperWidth, l = dm->dmPaperLength;
      if (cap->CustomPaperType == 2 && cap->nDevInfo_PrintableWidth > 0 && w > cap->nDevInfo_PrintableWidth)
        w = cap->nDevInfo_PrintableWidth;
      if (w > 0 && l > 0) {
        SetPaper(raw, cap, DMPAPER_USER);
        oem->sizPaper.cx = (SHORT)w;
        oem->sizPaper.cy = (SHORT)l;
      }
    } else if (dm->dmPaperSize & 0x1000) {
      LONG w = 0, l = 0;
      if (LookupFormPaperSize(dm->dmPaperSize, obj, &w, &l, printerName) && w > 0 && l > 0) {
        oem->nPaperSize = dm->dmPaperSize;
        oem->sizPaper.cx = (SHORT)w;
        oem->sizPaper.cy = (SHORT)l;
        if (userRow) {
          for (int k = 0; k < 4; ++k)
            OemSetS16(raw, OEM_rcMargin + 2 * k, (SHORT)(userRow->lMarginFlag ? userRow->alMargin[k] : 0));
        }
      }
    }
  }
  if ((dm->dmFields & DM_MEDIATYPE) && FindMediaTypeIndex(env, (SHORT)(dm->dmMediaType & 0xFFFF)) != -1)
    oem->nMediaType = (SHORT)(dm->dmMediaType & 0xFFFF);
  if (dm->dmFields & DM_COPIES) {
    LONG maxCopies = cap && cap->sCopiesMax > 0 ? (LONG)cap->sCopiesMax : 9999;
    LONG copies = dm->dmCopies;
    if (OemU8(raw, OEM_bCollate)) {
      copies = copies < 1 ? 1 : copies > maxCopies ? maxCopies : copies;
    } else {
      copies = (copies < 1 || copies > maxCopies) ? 1 : copies;
    }
    OemSetS16(raw, OEM_nCopies, (SHORT)copies);
  }
  if ((dm->dmFields & DM_DEFAULTSOURCE) && cap && cap->pInTray) {
    for (const auto* row = static_cast<const InTrayEntry*>(cap->pInTray); row->head.nValue; ++row) {
      if (row->head.nValue == dm->dmDefaultSource) {
        oem->nDefaultSource = dm->dmDefaultSource;
        break;
      }
    }
  }
  if ((dm->dmFields & DM_DUPLEX) && !(excelControl && IsExcelHostProgram(oem))) {
    LONG value = (dm->dmDuplex == DMDUP_VERTICAL || dm->dmDuplex == DMDUP_HORIZONTAL) ? 2 : 1;
    if (oem->nDuplex != 3 && oem->nDuplex != 4) {  // a booklet stays a booklet
      oem->nDuplex = (BYTE)value;
      if (cap && cap->BindingEdge)
        MergeDMode_SetPrnBinding(oem, value == 1 ? 1 : dm->dmDuplex);
      else if (value == 1)
        MergeDMode_SetOneSided(oem);
      else
        MergeDMode_SetTwoSided(cap, oem, dm->dmOrientation, dm->dmDuplex);
    }
  }
  if ((dm->dmFields & (DM_PRINTQUALITY | DM_YRESOLUTION)) && cap && cap->pResolution) {
    // Only a resolution row of the model is taken (the last that matches), so no later division
    // sees 0.
    const auto* rows = static_cast<const ResolutionEntry*>(cap->pResolution);
    for (LONG k = 0; rows[k].head.szKeyword[0]; ++k) {
      if ((SHORT)rows[k].wResoH != dm->dmPrintQuality || (SHORT)rows[k].wResoV != dm->dmYResolution) continue;
      if (rows[k].wResoH == 0 || rows[k].wResoV == 0) continue;
      oem->nResoH = (SHORT)rows[k].wResoH;
      oem->nResoV = (SHORT)rows[k].wResoV;
      oem->nResoHV = (SHORT)rows[k].wResoHV;
    }
  }
  if ((dm->dmFields & DM_COLLATE) && dm->dmCollate == DMCOLLATE_TRUE) OemSetU8(raw, OEM_bCollate, 1);
  ApplyDefaultOutPaper(GetDefaultPaperId(), cap, oem);
  ClampResolution(cap, nullptr, oem);
}

WCHAR* NormalizePrinterName(WCHAR* out, LPCWSTR name, DWORD capacity, DWORD mode) {
  if (!out || !capacity) return nullptr;
  std::memset(out, 0, capacity * sizeof(WCHAR));
  if (!name) return nullptr;
  if (mode == 0) {
    lstrcpynW(out, name, (int)capacity);
    return out;
  }
  if (mode == 2) {
    for (LPCWSTR p = name; *p; ++p)
      if (*p == u'\\') name = p + 1;
  }
  DWORD i = 0;
  for (; i < capacity && name[i] && name[i] != u','; ++i) out[i] = name[i];
  out[capacity - 1] = 0;
  return out;
}

void ProjectPublicDevMode(BYTE* obj, HANDLE, LPCWSTR printerName) {
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(obj);
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(obj));
  if (printerName) NormalizePrinterName(dm->dmDeviceName, printerName, CCHDEVICENAME, 1);
  dm->dmOrientation = oem->nOrientation;
  dm->dmPaperSize = oem->nPaperSize;
  dm->dmPaperLength = oem->sizPaper.cy;
  dm->dmPaperWidth = oem->sizPaper.cx;
  dm->dmScale = 100;
  dm->dmCopies = (SHORT)oem->nCopies;
  dm->dmDefaultSource = oem->nDefaultSource;
  dm->dmPrintQuality = oem->nResoH;
  SetCmnDModeColor(cap, dm, oem);
  if (dm->dmFields & DM_DUPLEX) SetCmnDModeDuplex(cap, dm, oem, FALSE);
  dm->dmYResolution = oem->nResoV;
  dm->dmTTOption = DMTT_BITMAP;
  dm->dmMediaType = (DWORD)(LONG)oem->nMediaType;
  dm->dmICMMethod = 1;
  dm->dmICMIntent = 2;
  if (const PaperSizeEntry* row = FindPaperRow(cap, oem->nPaperSize)) {
    std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
    lstrcpynW(dm->dmFormName, row->szName, CCHFORMNAME);
  }
}

namespace {
// A user-defined paper within the sizes the printer's options allow: the job header states the
// paper within them, so the pages name the same paper.
void ClampUserPaper(BYTE* obj) {
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(GetOemDev(obj));
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  if (!cap) return;
  const DEVDMODE* record = reinterpret_cast<const DEVDMODE*>(obj + kDevDModeOffset);
  SIZE32 lo = {}, hi = {};
  GetUserPaperRangeAll(&record->DevOption, GetRenderDevOptionTable(), cap, &lo, &hi);
  if (hi.cx <= 0 || hi.cy <= 0 || lo.cx > hi.cx || lo.cy > hi.cy) return;  // no range to keep to
  auto clamp = [&](SIZE16* size) {
    size->cx = (SHORT)(size->cx < lo.cx ? lo.cx : size->cx > hi.cx ? hi.cx : size->cx);
    size->cy = (SHORT)(size->cy < lo.cy ? lo.cy : size->cy > hi.cy ? hi.cy : size->cy);
  };
  if (oem->nPaperSize == PAPER_USER) {
    clamp(&oem->sizPaper);
    clamp(&oem->sizInUserDefPaperMM);
  }
  if (oem->nOutPaperSize == PAPER_USER) clamp(&oem->sizOutUserDefPaperMM);
}
}  // namespace

void ClampJobSettings(BYTE* obj) {
  // Settings that later code divides by or sizes surfaces with: a resolution the model does not
  // list falls back to 600 dpi, a paper without a positive size to the model's default paper.
  BYTE* oem = GetOemDev(obj);
  if (!FindResolutionRow(GetRenderCmnDevCap(), OemS16(oem, OEM_nResoH), OemS16(oem, OEM_nResoV)))
    SetFallbackResolution(oem, GetRenderCmnDevCap());
  if (OemS16(oem, OEM_sizPaperCx) <= 0 || OemS16(oem, OEM_sizPaperCy) <= 0) {
    const CMNDCDATA* cap = GetRenderCmnDevCap();
    SetPaper(oem, cap, GetDefaultPaperId() ? GetDefaultPaperId() : DMPAPER_A4);
  }
  ClampResolution(GetRenderCmnDevCap(), nullptr, reinterpret_cast<OEMDEV*>(oem));
  ClampUserPaper(obj);
  BYTE orientation = OemU8(oem, OEM_nOrientation);
  if (orientation != 1 && orientation != 2) OemSetU8(oem, OEM_nOrientation, 1);
}

BOOL DevmodeGetMerged(BYTE* obj, const DEVMODEW* dm, HANDLE hPrinter, LPCWSTR printerName) {
  BYTE* temp = static_cast<BYTE*>(GlobalAllocZero(DEVMODE_OBJECT_SIZE, 0));
  if (!temp) return FALSE;
  if (!ReadPrinterDevModeObject(temp, hPrinter, printerName)) {
    GlobalFreeMem(temp);
    return FALSE;
  }
  if (dm) {
    // The application's private part counts only when the whole document device mode is there
    // and valid; its public fields are merged either way.
    const bool privateTaken = (DWORD)dm->dmSize + dm->dmDriverExtra >= kDocDModeSize &&
                              DevmodeIsValid(reinterpret_cast<const BYTE*>(dm));
    if (privateTaken) {
      std::memcpy(temp + OEMDEV_OFFSET_IN_OBJECT, reinterpret_cast<const BYTE*>(dm) + OEMDEV_OFFSET_IN_OBJECT,
                  OEMDEV_SIZE + 8);
    }
    // The colour is a private setting: a device mode without this driver's private part leaves
    // the printer's.
    DevmodeMergePublic(temp, dm, hPrinter, printerName);
  }
  ClampJobSettings(temp);
  ProjectPublicDevMode(temp, hPrinter, printerName);
  std::memcpy(obj, temp, DEVMODE_OBJECT_SIZE);
  GlobalFreeMem(temp);
  SetChecksum(GetOemDev(obj));
  return TRUE;
}
