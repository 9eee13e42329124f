// Side and sheet counters: where the device stands on the current sheet, counted from the page ends
// the job has sent or recorded, and whether the driver makes the collated copies itself.
#pragma once

#include "frame/rndpdev.h"

DWORD GetSideCount(RenderPdev* pdev);
void SetSideCount(RenderPdev* pdev, DWORD value);
void AddSides(RenderPdev* pdev, DWORD n);
void SetFaceCount(RenderPdev* pdev, DWORD value);
void AddFaces(RenderPdev* pdev, DWORD n);
// 1 when the next page goes on the back of the current sheet.
DWORD IsBackSide(RenderPdev* pdev);
// The number of physical sheets output so far (the half-used sheet counts on a back side).
DWORD GetSheetNumber(RenderPdev* pdev);
BOOL CollateRequested(RenderPdev* pdev);
// When set, the job is sent once per copy with a copy count of 1 on every page.
BOOL DriverCollates(RenderPdev* pdev);
// Whether the current settings allow the page to be printed on two sides.
BOOL IsDuplexablePage(RenderPdev* pdev);
// The sheet sides the page now ending uses (1, 2 or 3).
DWORD SidesForSheetEnd(RenderPdev* pdev);
// A recorded sheet ends: the side counter advances as an EndPage would, the face counter stays.
void AdvanceSidesForSheet(RenderPdev* pdev);
