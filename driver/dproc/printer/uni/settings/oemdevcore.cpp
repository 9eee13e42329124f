#include "settings/oemdevcore.h"

#include <cstring>

namespace {

template <size_t N>
void CopyText(CHAR (&field)[N], const char* pszText) {
  memset(field, 0, N);
  strncpy(field, pszText, N - 1);
}

DWORD ReadLe32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

void InitBuiltInOemDev(OEMDEV* pOemDev) {
  if (!pOemDev) return;
  memset(pOemDev, 0, sizeof(OEMDEV));
  OEMDEV& r = *pOemDev;
  r.dwSize = 7664;
  r.dwSignature = OEMDEV_SIGNATURE;
  r.dwVersion = 1;
  r.dwOemDevSize = 7664;
  CopyText(r.szModelName, "QN450-3");
  CopyText(r.szPDLName, "PCLXL");
  r.nOrientation = 1;
  r.nPaperSize = 9;
  r.sizPaper.cx = 2100;
  r.sizPaper.cy = 2970;
  r.rcMargin.left = 43;
  r.rcMargin.top = 43;
  r.rcMargin.right = 43;
  r.rcMargin.bottom = 43;
  r.sizInUserDefPaperMM.cx = 2100;
  r.sizInUserDefPaperMM.cy = 2970;
  r.sizInUserDefPaperIN.cx = 827;
  r.sizInUserDefPaperIN.cy = 1169;
  r.nOutPaperSize = 357;
  r.sizOutPaper.cx = 2100;
  r.sizOutPaper.cy = 2970;
  r.sizOutUserDefPaperMM.cx = 2100;
  r.sizOutUserDefPaperMM.cy = 2970;
  r.sizOutUserDefPaperIN.cx = 827;
  r.sizOutUserDefPaperIN.cy = 1169;
  r.bScaleAuto = 1;
  r.nScale = 100;
  r.nDefaultSource = 7;
  r.nMediaType = 257;
  r.nCopies = 1;
  r.bHidePassword = 1;
  r.nServerSetting = 1;
  r.nNup = 1;
  r.bPageBorder = 1;
  r.nDuplex = 1;
  r.nBookletOrder = 1;
  r.bPrintOrder = 1;
  r.byNupPages = 1;
  r.byNupOrder = 1;
  r.byPosterPages = 1;
  r.byBookletOrder = 1;
  r.wBookletMargin = 1;
  r.bBindingSame = 1;
  r.nStapleMode = 1;
  r.nPunchNum = 1;
  r.nOutBin = 257;
  r.nFoldingMode = 3;
  r.nPageLoopNum = 1;
  r.abyReserved2510[0] = 1;
  r.nCoverMode = 1;
  r.nCoverTray = 1;
  r.nSpinWidth_mm = 100;
  r.nTABWidth_mm = 125;
  r.nFrontCoverMode = 1;
  r.nFrontCoverTray = 32767;
  r.nBackCoverMode = 1;
  r.nBackCoverTray = 32767;
  r.nOHPMode = 1;
  r.nOHPTray = 257;
  r.CoverPrinter.nSeparatorMode = 1;
  r.CoverPrinter.nSeparatorTray = 32767;
  r.WmkInfo.nStyle = 1;
  r.WmkInfo.wSize = 72;
  r.WmkInfo.crColor = 255;
  r.WmkInfo.wFrame = 1;
  r.WmkInfo.bBkGrnd = 1;
  r.nNumberingDensity = 1;
  r.nNumberingStartNum = 1;
  r.nDateStampMode = 1;
  r.nPageStampStartPage = 1;
  r.nPageStampStartNum = 1;
  r.nHFE_DevSetting = 1;
  r.bHFE_PrintHeader = 1;
  r.bHFE_PrintFooter = 1;
  r.dwHFE_StartNumber = 1;
  r.bHFE_Digit = 1;
  r.nHFE_TextColor = 1;
  r.nHFE_HeaderPos = 2;
  r.nHFE_FooterPos = 2;
  r.nCSE_CopyProtectOp = 1;
  r.bStamp = 1;
  r.nFixedStamp = 1;
  r.nRecordStamp = 1;
  r.nPatternSize = 1;
  r.nAngle = 1;
  r.bCompositeMethod = 1;
  r.nBackPattern = 1;
  r.nCPE_CP_Color = 1;
  r.nCPE_SS_Color = 1;
  r.DateTimePageNo.nDT_PagetoPrint = 1;
  r.DateTimePageNo.nDT_Color = 1;
  r.DateTimePageNo.nDT_Position = 1;
  r.DateTimePageNo.abyReserved3153[0] = 1;
  r.DateTimePageNo.abyReserved3153[1] = 1;
  r.DateTimePageNo.nPN_StartPage = 1;
  r.DateTimePageNo.nPN_StartNum = 1;
  r.DateTimePageNo.nPN_ChapterNum = 1;
  r.DateTimePageNo.bPN_PrintCoverCK = 1;
  r.DateTimePageNo.nPN_PrintCover = 1;
  r.DateTimePageNo.nPN_PrintNumColor = 1;
  r.DateTimePageNo.nPN_PrintNumPos = 1;
  r.DateTimePageNo.abyReserved3176[0] = 1;
  r.DateTimePageNo.abyReserved3176[1] = 1;
  r.DateTimePageNo.abyReserved3176[3] = 1;
  r.DateTimePageNo.abyReserved3176[9] = 1;
  r.DateTimePageNo.abyReserved3176[11] = 1;
  r.DateTimePageNo.abyReserved3176[12] = 1;
  r.DateTimePageNo.nNM_StartNumPRN = 1;
  r.DateTimePageNo.nNM_DensityPRN = 1;
  r.DateTimePageNo.nNM_TextSizePRN = 1;
  r.CP_DateTime.wTimeFormat = 1;
  r.DPE_DateTime.wTimeFormat = 1;
  r.dwStartNumber = 1;
  r.bDigit = 1;
  r.nFormListPos = -1;
  r.nOverlay = 2;
  r.DevOvlInfo.bDevOvlSurfacePrint = 1;
  r.DevOvlInfo.DevOvlSurface.nDevOvlNo = 1;
  r.DevOvlInfo.DevOvlSurface.nDevOvlDensity = 100;
  r.DevOvlInfo.bDevOvlBackPrint = 1;
  r.DevOvlInfo.DevOvlBack.nDevOvlNo = 1;
  r.DevOvlInfo.DevOvlBack.nDevOvlDensity = 100;
  r.DevOvlInfo.bDevOvlSameSurface = 1;
  r.nFormListPos2p = -1;
  r.abyReserved3459[1] = 1;
  r.abyReserved3459[3] = 1;
  r.abyReserved3459[11] = 1;
  r.abyReserved3459[13] = 1;
  r.ColorAdjustMFP.EachEtc.nMatchBalance = 1;
  r.ColorAdjustMFP.EachEtc.nScreenSmooth = 1;
  r.ColorICM.nMethod = 1;
  r.ColorICM.nIntent = 2;
  r.nResoH = 600;
  r.nResoV = 600;
  r.nResoHV = 848;
  r.nBitsPixel = 24;
  r.nColorPattern = 1;
  r.nCompressMode = 4;
  r.nSmoothing = 1;
  r.nThinning = 1;
  r.ColorImage.nColorChg = 1;
  r.ColorImage.nScreen = 1;
  r.ColorChar.nMkBlack = 1;
  r.ColorGraphics.nColorChg = 1;
  r.ColorGraphics.nScreen = 2;
  r.nColorGraphics = 1;
  r.nCommonRGBColor = 1;
  r.nImageRGBColor = 1;
  r.nCharRGBColor = 1;
  r.nGraphicsRGBColor = 1;
  r.nJpegCompressRatio = 95;
  r.nJpegSamplingRate = 2;
  r.nFontDownLoad = 1;
  r.SubFontEntryNum = 9;
  r.bPPTRmvWhiteBkg = 1;
  r.bRectOutMode = 1;
  r.b2ColorGradation = 1;
  r.nChkBlankRatio = 75;
  // nFullBleed stays 0: full bleed is off until a page that hosts its box turns it on.
  r.sizServerPaper.cx = 2100;
  r.sizServerPaper.cy = 2970;
  r.byDevFontNum = 128;
}

void InitBuiltInDevOption(DEVOPTION* pDevOption) {
  if (!pDevOption) return;
  memset(pDevOption, 0, sizeof(DEVOPTION));
  for (DEVOPTIONTRAY& tray : pDevOption->Tray) {
    tray.nPaperSize = 9;
    tray.nPaperDir = 1;
    tray.nPaperType = 256;
    tray.nPaperWeight = 257;
    tray.nPaperColor = 257;
  }
  pDevOption->nAutoAcquisition = 1;
  pDevOption->nDisplayConstMsg = 1;
  pDevOption->bMyTabShow = 1;
  pDevOption->bMyTabEdit = 1;
  pDevOption->bMyTabGuide = 1;
}

DWORD CalcOemDevChecksum(const OEMDEV* pOemDev) {
  if (!pOemDev) return 0;
  const BYTE* p = reinterpret_cast<const BYTE*>(pOemDev);
  DWORD dwSum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) dwSum += ReadLe32(p + 4 * i);
  return dwSum;
}

void SetOemDevChecksum(OEMDEV* pOemDev) {
  if (pOemDev) pOemDev->dwCheckSum = CalcOemDevChecksum(pOemDev);
}

OEMDEV* FindOEMDevPtrBounded(DEVMODEW* pDevMode, SIZE_T cbBuffer) {
  if (!pDevMode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The header fields themselves must lie inside a known buffer.
  if (cbBuffer && cbBuffer < offsetof(DEVMODEW, dmFields)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  SIZE_T cbExtra = pDevMode->dmDriverExtra;
  SIZE_T cbStart = pDevMode->dmSize;
  if (cbBuffer) {
    SIZE_T cbAfter = cbBuffer > cbStart ? cbBuffer - cbStart : 0;
    if (cbExtra > cbAfter) cbExtra = cbAfter;
  }
  if (cbExtra < 12) return nullptr;
  BYTE* pExtra = reinterpret_cast<BYTE*>(pDevMode) + cbStart;
  for (SIZE_T p = 0; p + 12 < cbExtra; ++p) {
    if (ReadLe32(pExtra + p) == OEMDEV_SIZE && ReadLe32(pExtra + p + 4) == OEMDEV_SIGNATURE &&
        ReadLe32(pExtra + p + 8) == OEMDEV_VERSION) {
      // A record that would run past the driver extra is not taken.
      if (p + OEMDEV_SIZE <= cbExtra) return reinterpret_cast<OEMDEV*>(pExtra + p);
      break;
    }
  }
  SetLastError(ERROR_INVALID_DATA);
  return nullptr;
}

BOOL IsValidOemDev(const OEMDEV* pOemDev) {
  if (!pOemDev) return FALSE;
  if (pOemDev->dwSize != OEMDEV_SIZE || pOemDev->dwOemDevSize != OEMDEV_SIZE ||
      pOemDev->dwSignature != OEMDEV_SIGNATURE || pOemDev->dwVersion != OEMDEV_VERSION)
    return FALSE;
  if (strncmp(pOemDev->szModelName, OEMDEV_MODEL_NAME, sizeof pOemDev->szModelName) != 0) return FALSE;
  if (strncmp(pOemDev->szPDLName, OEMDEV_PDL_NAME, sizeof pOemDev->szPDLName) != 0) return FALSE;
  return pOemDev->dwCheckSum == CalcOemDevChecksum(pOemDev);
}

void SetDefaultHalftone(DEVHTINFO* pInfo) {
  pInfo->HTFlags = 2;        // HT_FLAG_HAS_BLACK_DYE
  pInfo->HTPatternSize = 7;  // HT_PATSIZE_8x8_M
  pInfo->DevPelsDPI = 0;
  static const LONG kColorInfo[30] = {6810,  3050,  0,     2260,  6550, 0,    1810, 500, 0,    2000,
                                      2450,  65534, 5210,  2100,  0,    4750, 5100, 0,   3324, 3474,
                                      10000, 10000, 10000, 10000, 1422, 952,  787,  495, 324,  248};
  static_assert(sizeof(COLORINFO) == sizeof kColorInfo);
  memcpy(&pInfo->ColorInfo, kColorInfo, sizeof kColorInfo);
}

void ResetDevDModeFrom(DEVDMODE* pDevDMode, const DEVOPTION* pDefaultDevOption) {
  if (!pDevDMode) return;
  memset(pDevDMode, 0, sizeof(DEVDMODE));
  SetDefaultHalftone(&pDevDMode->HTInfo);
  if (pDefaultDevOption)
    memcpy(&pDevDMode->DevOption, pDefaultDevOption, sizeof(DEVOPTION));
  else
    InitBuiltInDevOption(&pDevDMode->DevOption);
}
