// The bounds of the numeric controls.
#include "controllimits.h"

#include "modeldata/capability.h"
#include "optionnames.h"
#include "settings/devcaps.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

namespace {

// Works out each bound on every call and caches nothing, so an answer follows what the capability
// record or the range tables hold at that moment. Getters on the record go through CMN_OR, which
// tests g_pCmnDevCap before reading a field, and the stepped ones then pass the value to Stepped.
// Getters on a named range go through StartMin or StartMax, the copies bound is left to
// DevCap_GetMaxCopies, and the remaining bounds are constants. The duplex texts all pass through
// LoadImageString.
LONG Stepped(LONG lValue, LONG lStep) {
  // Step 0 is tested first because it would divide by zero. The division drops the remainder, so
  // with step 10 a bound of -25 becomes -20 and 25 becomes 20: a range around zero can shrink but
  // not grow.
  return lStep == 0 ? lValue : lValue / lStep * lStep;
}

LONG StartMin(LPCSTR pszSection) {
  // Both ends start at 0, so a bound that GetStartRange leaves unwritten comes out as 0.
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
  // LoadStringW given a size of 0 stores a pointer to the resource in the buffer instead of
  // copying text, so sizes below 1 are turned away here. On this early return the buffer is left
  // untouched.
  if (!hImg || !pszBuffer || cchBuffer <= 0) return 0;
  return LoadStringW(hImg, uId, pszBuffer, cchBuffer);
}

}  // namespace

// A field of the capability record. Without a record (no model file could be read) the bound is
// the one a model without that range gives: the built-in range where there is one, else 0.
#define CMN_OR(field, fallback) (g_pCmnDevCap ? static_cast<LONG>(g_pCmnDevCap->field) : (fallback))
#define CMN(field) CMN_OR(field, 0)

// The fallback replaces an absent record only: a record whose field holds 0 yields 0, not 25.
LONG GetZoomMin() { return CMN_OR(nZoomMin, 25); }
LONG GetZoomMax() { return CMN_OR(nZoomMax, 400); }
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
// Reads the same two fields as GetDnstDensityMin and GetDnstDensityMax, so with a step of 0 or 1
// both pairs agree.
LONG GetDnstDensityMinStep(LONG lStep) { return Stepped(CMN(nDnstDensityMin), lStep); }
LONG GetDnstDensityMaxStep(LONG lStep) { return Stepped(CMN(nDnstDensityMax), lStep); }
LONG GetPageNumStartPageMax() { return CMN_OR(nPageNumStartPageMax, 99999); }
LONG GetPageNumStartPageMin() { return CMN_OR(nPageNumStartPageMin, 1); }
LONG GetDpePageNumStartNumMax() { return CMN_OR(nDpePageNumStartNumMax, 99999); }
LONG GetDpePageNumStartNumMin() { return CMN_OR(nDpePageNumStartNumMin, 1); }
LONG GetDpeNumberingStartNumMax() { return CMN_OR(nDpeNumberingStartNumMax, 9999); }
LONG GetDpeNumberingStartNumMin() { return CMN_OR(nDpeNumberingStartNumMin, 1); }
LONG GetChapterNumberMax() { return CMN_OR(nChapterNumberMax, 100); }
LONG GetChapterNumberMin() { return CMN_OR(nChapterNumberMin, 1); }
LONG GetCpeStartNumberMin() { return CMN(nCpeStartNumberMin); }
LONG GetCpeStartNumberMax() { return CMN(nCpeStartNumberMax); }

// Minimum and maximum look up their range separately by this text, so both getters of a control
// must name the same section.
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

// The bounds from here on are the same for every model and need no record.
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

// The three loaders share one signature, so a caller can reach any of them through the same
// function pointer type.
INT LoadDuplexNoneText(LPVOID, LPWSTR pszBuffer, INT cchBuffer) { return LoadImageString(9015, pszBuffer, cchBuffer); }
INT LoadDuplexNoTumbleText(LPVOID, LPWSTR pszBuffer, INT cchBuffer) {
  return LoadImageString(9016, pszBuffer, cchBuffer);
}
INT LoadDuplexTumbleText(LPVOID, LPWSTR pszBuffer, INT cchBuffer) { return LoadImageString(9017, pszBuffer, cchBuffer); }
