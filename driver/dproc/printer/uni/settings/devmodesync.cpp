// The public fields of a device mode and the private record kept in step.
#include <winspool.h>

#include <cstring>

#include "modeldata/capread.h"
#include "settings/devcaps.h"
#include "settings/fixups.h"
#include "settings/papergeometry.h"
#include "settings/paperlists.h"

namespace {

HANDLE PrinterOf(const OEMDEV* pOemDev) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(pOemDev->hPrinter));
}

bool IsExcelProgramName(const WCHAR* psz) {
  static const char16_t kExcel[] = u"EXCEL.EXE";
  for (int i = 0;; ++i) {
    char16_t c = psz[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c != kExcel[i]) return false;
    if (!c) return true;
  }
}

// The Excel job control of the printer, asked by name; def when the printer cannot be opened.
DWORD ExcelControlOfPrinter(const SettingsEnv& env, LPCWSTR pszPrinterName, bool* pOpened) {
  *pOpened = false;
  HANDLE h = nullptr;
  if (!pszPrinterName || !pszPrinterName[0] || !OpenPrinterW(const_cast<LPWSTR>(pszPrinterName), &h, nullptr))
    return 0;
  *pOpened = true;
  DWORD v = GetExcelJobCtrl(env, h);
  ClosePrinter(h);
  return v;
}

}  // namespace

void SetCmnDModeColor(const CMNDCDATA* pCmn, DEVMODEW* pPublic, const OEMDEV* pOemDev) {
  if (!pPublic) return;
  pPublic->dmColor = DMCOLOR_COLOR;
  if (!pCmn) return;
  if (pCmn->byDevInfo_dmColor == 2 ||
      (pCmn->byDevInfo_dmColor == 3 && pCmn->SelectColorUI && pOemDev && pOemDev->nColorMode == 1))
    pPublic->dmColor = DMCOLOR_MONOCHROME;
}

BOOL SetCmnDModeDuplex(const CMNDCDATA* pCmn, DEVMODEW* pPublic, const OEMDEV* pOemDev, BOOL bExcelControl) {
  SHORT before = pPublic->dmDuplex;
  if (bExcelControl) {
    if (pOemDev->dwHostProgramVersion >= 14) pPublic->dmDuplex = DMDUP_SIMPLEX;
  } else if (pCmn && pCmn->BindingEdge) {
    if (IsDuplexLongEdge(pCmn, pOemDev) || pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4)
      pPublic->dmDuplex = DMDUP_VERTICAL;
    else if (IsDuplexShortEdge(pCmn, pOemDev))
      pPublic->dmDuplex = DMDUP_HORIZONTAL;
    else
      pPublic->dmDuplex = DMDUP_SIMPLEX;
  } else if (pOemDev->nDuplex == 1) {
    pPublic->dmDuplex = DMDUP_SIMPLEX;
  } else if (pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4 || pOemDev->bMusenToji) {
    pPublic->dmDuplex = DMDUP_VERTICAL;
  } else if (IsDuplexLongEdge(pCmn, pOemDev)) {
    pPublic->dmDuplex = DMDUP_VERTICAL;
  } else if (IsDuplexShortEdge(pCmn, pOemDev)) {
    pPublic->dmDuplex = DMDUP_HORIZONTAL;
  }
  return pPublic->dmDuplex != before;
}

void UpdateCmnDModeArea(const SettingsEnv& env, DEVMODEW* pPublic, OEMDEV* pOemDev, const DEVDMODE* pDevDMode,
                        LPCWSTR pszPrinterName) {
  if (!pPublic || !pOemDev) return;
  if (pszPrinterName) {
    memset(pPublic->dmDeviceName, 0, sizeof pPublic->dmDeviceName);
    lstrcpynW(pPublic->dmDeviceName, pszPrinterName, CCHDEVICENAME);
  }
  PaperListContext papers = {env.pCmn, env.pDevOptionTable, pOemDev,
                             pDevDMode ? &pDevDMode->DevOption : nullptr, nullptr};
  LONG index = FindPublicPaperIndex(papers, pOemDev->nPaperSize);
  pPublic->dmOrientation = pOemDev->nOrientation;
  pPublic->dmPaperSize = pOemDev->nPaperSize;
  pPublic->dmPaperLength = pOemDev->sizPaper.cy;
  pPublic->dmPaperWidth = pOemDev->sizPaper.cx;
  pPublic->dmCopies = static_cast<SHORT>(pOemDev->nCopies);
  pPublic->dmDefaultSource = pOemDev->nDefaultSource;
  pPublic->dmPrintQuality = pOemDev->nResoH;
  SetCmnDModeColor(env.pCmn, pPublic, pOemDev);
  DWORD excel = env.pCmn ? static_cast<DWORD>(env.pCmn->nExcelJobCtrlDefault) : 0;
  bool opened;
  DWORD fromPrinter = ExcelControlOfPrinter(env, pszPrinterName, &opened);
  if (opened) excel = fromPrinter;
  SetCmnDModeDuplex(env.pCmn, pPublic, pOemDev, IsExcelHost() && excel);
  pPublic->dmYResolution = pOemDev->nResoV;
  if (pOemDev->nTTFont == 0)
    pPublic->dmTTOption = DMTT_SUBDEV;
  else if (pOemDev->nTTFont == 1)
    pPublic->dmTTOption = DMTT_DOWNLOAD;
  pPublic->dmMediaType = static_cast<DWORD>(static_cast<LONG>(pOemDev->nMediaType));
  pPublic->dmICMMethod = pOemDev->ColorICM.nMethod;
  pPublic->dmICMIntent = pOemDev->ColorICM.nIntent;
  pPublic->dmFields |= DM_COLLATE;
  if (index != -1) {
    memset(pPublic->dmFormName, 0, sizeof pPublic->dmFormName);
    GetPublicPaperName(papers, index, pPublic->dmFormName, CCHFORMNAME);
  } else {
    pPublic->dmFields &= ~static_cast<DWORD>(DM_FORMNAME);
    memset(pPublic->dmFormName, 0, sizeof pPublic->dmFormName);
  }
}

BOOL MergeDMode_SetOneSided(OEMDEV* pOemDev) {
  BOOL changed = pOemDev->nDuplex != 1;
  pOemDev->nDuplex = 1;
  return changed;
}

BOOL MergeDMode_SetPrnBinding(OEMDEV* pOemDev, LONG nDuplex) {
  LONG k = GetNupKind(pOemDev);
  if (k > 5 || nDuplex == 1) return FALSE;
  bool turned = k == 1 || k == 3;
  bool landscape = (pOemDev->nOrientation != 1) != turned;
  BYTE b = pOemDev->nBinding, nb = b;
  if (nDuplex == 2)
    nb = landscape ? ((b == 2 || b == 3) ? b : 2) : ((b == 0 || b == 1) ? b : 0);
  else if (nDuplex == 3)
    nb = landscape ? ((b == 4 || b == 5) ? b : 4) : ((b == 6 || b == 7) ? b : 6);
  if (nb == b) return FALSE;
  pOemDev->nBinding = nb;
  return TRUE;
}

BOOL MergeDMode_SetTwoSided(const CMNDCDATA* pCmn, OEMDEV* pOemDev, SHORT dmOrientation, SHORT dmDuplex) {
  BOOL changed = pOemDev->nDuplex != 2;
  pOemDev->nDuplex = 2;
  if (pOemDev->nBinding != BINDING_AUTO) return changed;
  LONG a = GetAutoBindingEdge(pCmn, GetEffectiveOutPaperSize(pCmn, pOemDev),
                              GetPaperOrientation(pCmn, pOemDev->nOrientation, pOemDev), pOemDev);
  LONG k = GetNupKind(pOemDev);
  int cls;  // 0 straight, 1 turned
  if (!pOemDev->bNup || (k == 2 || k == 4 || k == 5))
    cls = 0;
  else if (k == 1 || k == 3)
    cls = 1;
  else
    return changed;
  if (pOemDev->bLayout) cls ^= 1;
  struct Row {
    SHORT dp, o;
    LONG a, result;
  };
  static const Row kStraight[] = {{3, 1, 15, 17}, {3, 2, 17, 15}, {2, 1, 17, 15}, {2, 2, 15, 17}};
  static const Row kTurned[] = {{3, 1, 17, 15}, {3, 2, 15, 17}, {2, 1, 15, 17}, {2, 2, 17, 15}};
  for (const Row& r : cls == 0 ? kStraight : kTurned) {
    if (r.dp == dmDuplex && r.o == dmOrientation && r.a == a) {
      pOemDev->nBinding = static_cast<BYTE>(r.result);
      return TRUE;
    }
  }
  return changed;
}

void MergeDMode(const SettingsEnv& env, DEVMODEW* pDest, OEMDEV* pOemDev, const DEVMODEW* pInput,
                SIZE_T cbInput, LPCWSTR pszPrinterName, const DEVOPTION* pDevOption) {
  if (!pDest || !pOemDev || !pInput) return;
  const CMNDCDATA* pCmn = env.pCmn;
  // The input is an application's: only the fields inside both its buffer and its dmSize are read.
  DEVMODEW in;
  memset(&in, 0, sizeof in);
  SIZE_T cbHead = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  if (cbInput && cbInput < cbHead) return;
  memcpy(&in, pInput, cbHead);
  SIZE_T cbPublic = in.dmSize < sizeof in ? in.dmSize : sizeof in;
  if (cbInput && cbPublic > cbInput) cbPublic = cbInput;
  if (cbPublic < cbHead) return;
  memcpy(&in, pInput, cbPublic);
  auto has = [&](size_t offset, size_t size) { return offset + size <= cbPublic; };
#define MERGE_HAS(field) has(offsetof(DEVMODEW, field), sizeof in.field)
  DWORD f = in.dmFields;

  DEVDMODE local;
  memset(&local, 0, sizeof local);
  if (pDevOption) memcpy(&local.DevOption, pDevOption, sizeof local.DevOption);
  PaperListContext papers = {pCmn, env.pDevOptionTable, pOemDev, &local.DevOption, nullptr};

  if ((f & DM_ORIENTATION) && MERGE_HAS(dmOrientation) && (in.dmOrientation == 1 || in.dmOrientation == 2))
    pOemDev->nOrientation = static_cast<BYTE>(in.dmOrientation);

  if ((f & DM_PAPERSIZE) && MERGE_HAS(dmPaperSize) && MERGE_HAS(dmPaperWidth)) {
    LONG index = -1;
    SHORT code = in.dmPaperSize;
    if (code) {
      index = FindPublicPaperIndex(papers, code);
    } else {
      LONG n = GetPublicPaperCount(papers);
      const PaperSizeEntry* rows = pCmn ? static_cast<const PaperSizeEntry*>(pCmn->pPaperSize) : nullptr;
      for (LONG i = 0; rows && rows[i].nPaperId && index < 0; ++i)
        if (rows[i].lLength >= in.dmPaperLength - 3 && rows[i].lLength <= in.dmPaperLength + 3 &&
            rows[i].lWidth >= in.dmPaperWidth - 3 && rows[i].lWidth <= in.dmPaperWidth + 3) {
          code = static_cast<SHORT>(rows[i].nPaperId);
          index = FindPublicPaperIndex(papers, code);
        }
      if (index < 0) {
        code = PAPER_USER;
        index = FindPublicPaperIndex(papers, PAPER_USER);
      }
      (void)n;
    }
    // The paper the record already has is kept only when the application named that paper by its
    // code; a paper matched by its size is taken afresh.
    if (index != -1 && !(pOemDev->nPaperSize == in.dmPaperSize && in.dmPaperSize != PAPER_USER)) {
      pOemDev->nPaperSize = code;
      LONG w = 0, l = 0;
      GetPublicPaperSize(papers, index, &w, &l);
      if (code == PAPER_USER) {
        SIZE32 mn, mx;
        GetUserPaperRangeAll(&local.DevOption, env.pDevOptionTable, pCmn, &mn, &mx);
        w = in.dmPaperWidth < mn.cx ? mn.cx : in.dmPaperWidth;
        if (w > mx.cx) w = mx.cx;
        l = in.dmPaperLength < mn.cy ? mn.cy : in.dmPaperLength;
        if (l > mx.cy) l = mx.cy;
        if (pOemDev->sizInUserDefPaperMM.cx != w || pOemDev->sizInUserDefPaperMM.cy != l) {
          pOemDev->sizInUserDefPaperMM = {static_cast<SHORT>(w), static_cast<SHORT>(l)};
          bool thousandths = pCmn && pCmn->nPaperSizeFigure;
          pOemDev->sizInUserDefPaperIN.cx =
              thousandths ? TenthMmToThousandthInch(w) : TenthMmToHundredthInch(w);
          pOemDev->sizInUserDefPaperIN.cy =
              thousandths ? TenthMmToThousandthInch(l) : TenthMmToHundredthInch(l);
        }
      }
      LONG margins[4];
      GetPublicPaperMargins(papers, index, margins);
      pOemDev->sizPaper = {static_cast<SHORT>(w), static_cast<SHORT>(l)};
      pOemDev->rcMargin = {static_cast<SHORT>(margins[0]), static_cast<SHORT>(margins[1]),
                           static_cast<SHORT>(margins[2]), static_cast<SHORT>(margins[3])};
      if (IsCustomOrFormCode(code)) pOemDev->sizServerPaper = pOemDev->sizPaper;
      if (pOemDev->bScaleAuto) pOemDev->nScale = CalcAutoZoom(pCmn, pOemDev);
      if (pOemDev->nOutPaperSize == OUTPAPER_SAME_356 || pOemDev->nOutPaperSize == OUTPAPER_SAME)
        pOemDev->sizOutPaper = pOemDev->sizPaper;
    }
  }

  if ((f & DM_MEDIATYPE) && MERGE_HAS(dmMediaType) &&
      FindMediaTypeIndex(env, static_cast<LONG>(in.dmMediaType)) != -1)
    pOemDev->nMediaType = static_cast<SHORT>(in.dmMediaType);

  if ((f & DM_COPIES) && MERGE_HAS(dmCopies)) {
    LONG m = DevCap_GetMaxCopies(env);
    LONG n = in.dmCopies < m ? in.dmCopies : m;
    pOemDev->nCopies = static_cast<WORD>(n < 1 ? 1 : n);
  }

  if ((f & DM_DEFAULTSOURCE) && MERGE_HAS(dmDefaultSource) && pCmn && pCmn->pInTray) {
    for (const auto* row = static_cast<const InTrayEntry*>(pCmn->pInTray); row->head.nValue; ++row)
      if (row->head.nValue == in.dmDefaultSource) {
        pOemDev->nDefaultSource = in.dmDefaultSource;
        break;
      }
  }

  if ((f & (DM_PRINTQUALITY | DM_YRESOLUTION)) && MERGE_HAS(dmYResolution) && pCmn && pCmn->pResolution) {
    const auto* rows = static_cast<const ResolutionEntry*>(pCmn->pResolution);
    for (LONG k = 0; rows[k].head.szKeyword[0]; ++k) {
      if (static_cast<SHORT>(rows[k].wResoH) != in.dmPrintQuality ||
          static_cast<SHORT>(rows[k].wResoV) != in.dmYResolution)
        continue;
      if (pOemDev->nResoH == in.dmPrintQuality && pOemDev->nResoV == in.dmYResolution) break;
      pOemDev->nResoH = in.dmPrintQuality;
      pOemDev->nResoV = in.dmYResolution;
      pOemDev->nResoHV = static_cast<SHORT>(rows[k].wResoHV);
      for (LONG j = 0; rows[j].head.szKeyword[0]; ++j)
        if (static_cast<SHORT>(rows[j].wResoH) == in.dmPrintQuality &&
            static_cast<SHORT>(rows[j].wResoV) == in.dmYResolution)
          pOemDev->byResolution = static_cast<BYTE>(rows[j].head.nValue);
      break;
    }
  }

  if ((f & DM_COLOR) && MERGE_HAS(dmColor) && pCmn && pCmn->byDevInfo_dmColor == 3) {
    const auto* rows = static_cast<const OptionEntry*>(pCmn->pSelectColor);
    auto firstValue = [&](bool mono) -> LONG {
      for (LONG i = 0; rows && rows[i].dwSize; ++i)
        if ((rows[i].nValue == 1) == mono) return rows[i].nValue;
      return -1;
    };
    if (in.dmColor == DMCOLOR_COLOR) {
      if (IsMonoDriver(PrinterOf(pOemDev), pszPrinterName)) {
        pOemDev->nColorMode = 1;
      } else if (pOemDev->nColorMode == 1) {
        LONG v = firstValue(false);
        if (v >= 0) pOemDev->nColorMode = static_cast<BYTE>(v);
      }
    } else if (in.dmColor == DMCOLOR_MONOCHROME && pOemDev->nColorMode != 1) {
      LONG v = firstValue(true);
      if (v >= 0) pOemDev->nColorMode = static_cast<BYTE>(v);
    }
  }

  bool opened;
  bool excelGuard =
      ExcelControlOfPrinter(env, pszPrinterName, &opened) && IsExcelProgramName(pOemDev->szHostProgram);
  if ((f & DM_DUPLEX) && MERGE_HAS(dmDuplex) && !excelGuard) {
    LONG d = (in.dmDuplex == 2 || in.dmDuplex == 3) ? in.dmDuplex : 1;
    if (pOemDev->nDuplex != 3 && pOemDev->nDuplex != 4) {
      pOemDev->nDuplex = static_cast<BYTE>(d == 1 ? 1 : 2);
      if (pCmn && pCmn->BindingEdge)
        MergeDMode_SetPrnBinding(pOemDev, d);
      else if (d == 1)
        MergeDMode_SetOneSided(pOemDev);
      else
        MergeDMode_SetTwoSided(pCmn, pOemDev, in.dmOrientation, in.dmDuplex);
    }
  }

  if ((f & DM_COLLATE) && MERGE_HAS(dmCollate) && (in.dmCollate == 0 || in.dmCollate == 1))
    pDest->dmCollate = in.dmCollate;
#undef MERGE_HAS

  FixBinding(pCmn, pOemDev);
  FixPageLayout(pOemDev);
  FixBookletOrder(pOemDev);
  FixLayoutMode(pCmn, pOemDev);
  UpdateCmnDModeArea(env, pDest, pOemDev, &local, pszPrinterName);
}
