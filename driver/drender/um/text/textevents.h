// The text subsystem's share of the device context: its job-state event handler, the device-font
// summary (no device fonts are reported to the engine), the font queries and text output.
#pragma once

#include "frame/rndpdev.h"

BOOL DevFontTableEvent(RenderPdev* pdev, BYTE* devModeObject, DWORD event);
void FillDeviceFontSummary(RenderPdev* pdev);
PIFIMETRICS TextQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID TextQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG TextQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                       ULONG cjSize);
BOOL TextRender(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// Moves the download list to a device context that continues the same PCL XL session.
void CarryDownloadList(RenderPdev* from, RenderPdev* to);
