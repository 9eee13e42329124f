// The bounds of the numeric controls of the pages and dialogs (zoom, start numbers, shifts,
// density, brightness, contrast, chroma, copies, overlay densities), from the model's capability
// record, the start-up pass's range tables or fixed values, and the duplex item names of the image
// module's string table.
#pragma once

#include <windows.h>
#include <prsht.h>

LONG GetZoomMin();
LONG GetZoomMax();
LONG GetSheetMaxCopies(LPPROPSHEETPAGEW pPage);
LONG GetNmeStartNumberMin();
LONG GetNmeStartNumberMax();
LONG GetDnstDensityMin();
LONG GetDnstDensityMax();
// The stored bound divided by the step (truncated toward zero) times the step; step 0: unchanged.
LONG GetColAdjBrightnessMinStep(LONG lStep);
LONG GetColAdjBrightnessMaxStep(LONG lStep);
LONG GetColAdjContrastMinStep(LONG lStep);
LONG GetColAdjContrastMaxStep(LONG lStep);
LONG GetDnstDensityMinStep(LONG lStep);
LONG GetDnstDensityMaxStep(LONG lStep);
LONG GetPageNumStartPageMax();
LONG GetPageNumStartPageMin();
LONG GetDpePageNumStartNumMax();
LONG GetDpePageNumStartNumMin();
LONG GetDpeNumberingStartNumMax();
LONG GetDpeNumberingStartNumMin();
LONG GetChapterNumberMax();
LONG GetChapterNumberMin();
LONG GetCpeStartNumberMin();
LONG GetCpeStartNumberMax();

LONG GetBindShiftFrontMin();
LONG GetBindShiftFrontMax();
LONG GetBindShiftBackMin();
LONG GetBindShiftBackMax();
LONG GetImgShiftPrnFrontHMin();
LONG GetImgShiftPrnFrontHMax();
LONG GetImgShiftPrnFrontVMin();
LONG GetImgShiftPrnFrontVMax();
LONG GetImgShiftPrnBackHMin();
LONG GetImgShiftPrnBackHMax();
LONG GetImgShiftPrnBackVMin();
LONG GetImgShiftPrnBackVMax();
LONG GetDivideFinishMin();
LONG GetDivideFinishMax();
LONG GetTabImageShiftMin();
LONG GetTabImageShiftMax();
LONG GetPBSpinWidthMin();
LONG GetPBSpinWidthMax();

LONG GetAdjTabBrightnessMin();
LONG GetAdjTabBrightnessMax();
LONG GetAdjTabContrastMin();
LONG GetAdjTabContrastMax();
LONG GetAdjTabChromaMin();
LONG GetAdjTabChromaMax();
LONG GetDevOvlSurfaceDensityMin();
LONG GetDevOvlSurfaceDensityMax();
LONG GetDevOvlBackDensityMin();
LONG GetDevOvlBackDensityMax();

// The names of the duplex items (string ids 9015 to 9017 of the image module): the characters
// copied, 0 when the string or the module is missing. The first argument is not used.
INT LoadDuplexNoneText(LPVOID pUnused, LPWSTR pszBuffer, INT cchBuffer);
INT LoadDuplexNoTumbleText(LPVOID pUnused, LPWSTR pszBuffer, INT cchBuffer);
INT LoadDuplexTumbleText(LPVOID pUnused, LPWSTR pszBuffer, INT cchBuffer);
