// The previews of the Color Adjust dialog's brightness, contrast and chroma page: a sample image of
// the image module drawn through its mask with one adjustment applied to its colours.
#pragma once

#include <windows.h>
#include <prsht.h>

namespace coladj {

// A page value (-9..+9) as a percentage of its range: MulDiv(v, 100, 9), clamped to -100..100.
int PreviewPercent(int nValue);
// The lightness below which half of the image's pixels lie (see the tone curve); 128 when the
// histogram cannot be built. The header is followed by its colour table and its pixel rows.
int MedianLightness(const BITMAPINFOHEADER* pHeader);
// The tone curve of a contrast and a brightness percentage (each clamped to -100..100) around the
// median lightness.
void BuildToneCurve(int nContrast, int nBrightness, int nMedian, BYTE abyCurve[256]);
// The colour table (8 bits per pixel) or the pixels (24 bits per pixel) through the curve; other
// depths stay.
void ApplyToneCurve(BITMAPINFOHEADER* pHeader, const BYTE abyCurve[256]);
// The saturation of the colour-table entries changed by a chroma percentage: with the shell's HLS
// conversions when its library offers them (loaded and freed around each use), else with the
// module's own routine. TRUE when the shell's conversions were used.
BOOL AdjustSaturation(RGBQUAD* pTable, int nCount, int nChroma);
// The module's own routine, in double precision; FALSE (the table unchanged) without memory.
BOOL AdjustSaturationFallback(RGBQUAD* pTable, int nCount, int nChroma);
// The shell library the saturation step looks for ("shlwapi.dll"; tests name one that is missing).
void SetShellLibraryName(LPCWSTR pszName);
// Steps 7 and 8 of the preview on a copy of an image: tone curve, then saturation (8 bits only).
void AdjustPreviewImage(BITMAPINFOHEADER* pHeader, int nBrightnessPct, int nContrastPct, int nChromaPct);
// Entries of a bitmap header's colour table.
int ColorTableEntries(const BITMAPINFOHEADER* pHeader);

}  // namespace coladj

// Draws one preview (image and mask ids of the image module, values in the page's units) into the
// owner-drawn button's device context.
void ColorPreview(LPPROPSHEETPAGEW pPage, const DRAWITEMSTRUCT* pItem, WORD wImage, WORD wMask,
                  int nBrightness, int nContrast, int nChroma);
