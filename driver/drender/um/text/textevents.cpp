// Placeholders of the text subsystem's entry points (see textevents.h).
#include "text/textevents.h"

BOOL DevFontTableEvent(RenderPdev*, BYTE*, DWORD) {
  return TRUE;
}

void FillDeviceFontSummary(RenderPdev* pdev) {
  pdev->deviceFontSummary[0] = 0;
  pdev->deviceFontSummary[1] = 0;
  pdev->deviceFontSummary[2] = 0;
}

PIFIMETRICS TextQueryFont(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*) {
  return nullptr;
}
PVOID TextQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*) {
  return nullptr;
}
LONG TextQueryFontData(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  return 0;
}
BOOL TextRender(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return TRUE;
}
