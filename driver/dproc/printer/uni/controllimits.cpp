// The bounds of the numeric controls.
#include "controllimits.h"

#include "modeldata/capability.h"
#include "optionnames.h"
#include "settings/devcaps.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

LONG Stepped(LONG lValue, LONG lStep) {
  return lStep == 0 ? lValue : lValue / lStep * lStep;
}

LONG StartMin(LPCSTR pszSection) {
  LONG lMin = 0, lMax = 0;
  GetStartRange(pszSection, &lMin, &lMax);
  return lMin;
}

LONG StartMax(LPCSTR pszSection) {
  LONG lMin = 0, lMax = 0;
  GetStartRange(pszSection, &lMin, &lMax);
  return lMax;
}

INT LoadImageString(UINT uId, LPWSTR pszBuffer, INT cchBuffer) {
  HINSTANCE hImg = GetImgResInstance();
  if (!hImg || !pszBuffer || cchBuffer <= 0) return 0;
  return LoadStringW(hImg, uId, pszBuffer, cchBuffer);
}

}  // namespace

#define CMN(field) (g_pCmnDevCap ? static_cast<LONG>(g_pCmnDevCap->field) : 0)

LONG GetZoomMin() { return CMN(nZoomMin); }
LONG GetZoomMax() { return CMN(nZoomMax); }
LONG GetSheetMaxCopies(LPPROPSHEETPAGEW) {
  // The capability answer for the page's record and no capability context: the model's maximum.
  const SettingsEnv env = {g_pCmnDevCap, nullptr, nullptr, nullptr};
  return DevCap_GetMaxCopies(env);
}
LONG GetNmeStartNumberMin() { return CMN(sNmeStartNumberMin); }
LONG GetNmeStartNumberMax() { return CMN(sNmeStartNumberMax); }
LONG GetDnstDensityMin() { return CMN(nDnstDensityMin); }
LONG GetDnstDensityMax() { return CMN(nDnstDensityMax); }
LONG GetColAdjBrightnessMinStep(LONG lStep) { return Stepped(CMN(nColAdjBrightnessMin), lStep); }
LONG GetColAdjBrightnessMaxStep(LONG lStep) { return Stepped(CMN(nColAdjBrightnessMax), lStep); }
LONG GetColAdjContrastMinStep(LONG lStep) { return Stepped(CMN(nColAdjContrastMin), lStep); }
LONG GetColAdjContrastMaxStep(LONG lStep) { return Stepped(CMN(nColAdjContrastMax), lStep); }
LONG GetDnstDensityMinStep(LONG lStep) { return Stepped(CMN(nDnstDensityMin), lStep); }
LONG GetDnstDensityMaxStep(LONG lStep) { return Stepped(CMN(nDnstDensityMax), lStep); }
LONG GetPageNumStartPageMax() { return CMN(nPageNumStartPageMax); }
LONG GetPageNumStartPageMin() { return CMN(nPageNumStartPageMin); }
LONG GetDpePageNumStartNumMax() { return CMN(nDpePageNumStartNumMax); }
LONG GetDpePageNumStartNumMin() { return CMN(nDpePageNumStartNumMin); }
LONG GetDpeNumberingStartNumMax() { return CMN(nDpeNumberingStartNumMax); }
LONG GetDpeNumberingStartNumMin() { return CMN(nDpeNumberingStartNumMin); }
LONG GetChapterNumberMax() { return CMN(nChapterNumberMax); }
LONG GetChapterNumberMin() { return CMN(nChapterNumberMin); }
LONG GetCpeStartNumberMin() { return CMN(nCpeStartNumberMin); }
LONG GetCpeStartNumberMax() { return CMN(nCpeStartNumberMax); }

LONG GetBindShiftFrontMin() { return StartMin("BindShift_Front"); }
LONG GetBindShiftFrontMax() { return StartMax("BindShift_Front"); }
LONG GetBindShiftBackMin() { return StartMin("BindShift_Back"); }
LONG GetBindShiftBackMax() { return StartMax("BindShift_Back"); }
LONG GetImgShiftPrnFrontHMin() { return StartMin("ImgShiftPrn_FrontH"); }
LONG GetImgShiftPrnFrontHMax() { return StartMax("ImgShiftPrn_FrontH"); }
LONG GetImgShiftPrnFrontVMin() { return StartMin("ImgShiftPrn_FrontV"); }
LONG GetImgShiftPrnFrontVMax() { return StartMax("ImgShiftPrn_FrontV"); }
LONG GetImgShiftPrnBackHMin() { return StartMin("ImgShiftPrn_BackH"); }
LONG GetImgShiftPrnBackHMax() { return StartMax("ImgShiftPrn_BackH"); }
LONG GetImgShiftPrnBackVMin() { return StartMin("ImgShiftPrn_BackV"); }
LONG GetImgShiftPrnBackVMax() { return StartMax("ImgShiftPrn_BackV"); }
LONG GetDivideFinishMin() { return StartMin("DivideFinish"); }
LONG GetDivideFinishMax() { return StartMax("DivideFinish"); }
LONG GetTabImageShiftMin() { return StartMin("TABImageShift"); }
LONG GetTabImageShiftMax() { return StartMax("TABImageShift"); }
LONG GetPBSpinWidthMin() { return StartMin("PBSpinWidth"); }
LONG GetPBSpinWidthMax() { return StartMax("PBSpinWidth"); }

LONG GetAdjTabBrightnessMin() { return -9; }
LONG GetAdjTabBrightnessMax() { return 9; }
LONG GetAdjTabContrastMin() { return -9; }
LONG GetAdjTabContrastMax() { return 9; }
LONG GetAdjTabChromaMin() { return -9; }
LONG GetAdjTabChromaMax() { return 9; }
LONG GetDevOvlSurfaceDensityMin() { return 20; }
LONG GetDevOvlSurfaceDensityMax() { return 100; }
LONG GetDevOvlBackDensityMin() { return 20; }
LONG GetDevOvlBackDensityMax() { return 100; }

INT LoadDuplexNoneText(LPVOID, LPWSTR pszBuffer, INT cchBuffer) { return LoadImageString(9015, pszBuffer, cchBuffer); }
INT LoadDuplexNoTumbleText(LPVOID, LPWSTR pszBuffer, INT cchBuffer) {
  return LoadImageString(9016, pszBuffer, cchBuffer);
}
INT LoadDuplexTumbleText(LPVOID, LPWSTR pszBuffer, INT cchBuffer) { return LoadImageString(9017, pszBuffer, cchBuffer); }
