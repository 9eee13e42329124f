// The job's watermark at print time: drawn by this module with GDI on the application's device
// context at the end of every page (the rendering core is told before and after, so that it treats
// those drawing calls as the watermark's), and on Windows NT 4.0 looked up again in the printer's
// watermark lists so that the core prints the current version of it.
#include <cstring>

#include "framework/wmgeom.h"
#include "jobevents.h"
#include "overlay/overlayexporttypes.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"

namespace {


struct StampCell {
  HDC hdc;
  const TEXTMETRICW* tm;
  LONG textWidth;
  BOOL simulatedBold;
  COLORREF color;
  BOOL outlineOnly;
  const WCHAR* text;
  int style;
  LONG angle;
  int frame;
  LONG penWidth;
};

BOOL DrawTextRetry(HDC hdc, const WCHAR* text, LONG x, LONG y, LONG angle, LONG cx, LONG cy) {
  LONG rx = 0, ry = 0;
  RotatePoint(cx, cy, angle, x, y, &rx, &ry);
  UINT len = UINT(lstrlenW(text));
  BOOL ok = FALSE;
  for (int attempt = 0; attempt < 10; ++attempt) {
    ok = ExtTextOutW(hdc, INT(rx), INT(ry), 0, nullptr, text, len, nullptr);
    if (ok) break;
    Sleep(50);
  }
  return ok;
}

BOOL DrawOutlinedText(HDC hdc, const WCHAR* text, LONG x, LONG y, LONG angle, LONG cx, LONG cy,
                      COLORREF color, BOOL outlineOnly, LONG penWidth) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  HPEN hPen = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER, DWORD(penWidth), &lb, 0, nullptr);
  HGDIOBJ hOldPen = hPen ? SelectObject(hdc, hPen) : nullptr;
  HBRUSH hBrush = nullptr;
  HGDIOBJ hOldBrush = nullptr;
  if (!outlineOnly) {
    hBrush = CreateSolidBrush(color);
    if (hBrush) hOldBrush = SelectObject(hdc, hBrush);
  }
  INT nOldFill = SetPolyFillMode(hdc, WINDING);
  BeginPath(hdc);
  BOOL ok = DrawTextRetry(hdc, text, x, y, angle, cx, cy);
  EndPath(hdc);
  SetROP2(hdc, R2_COPYPEN);
  StrokeAndFillPath(hdc);
  if (nOldFill) SetPolyFillMode(hdc, nOldFill);
  if (hOldBrush) SelectObject(hdc, hOldBrush);
  if (hBrush) DeleteObject(hBrush);
  if (hOldPen) SelectObject(hdc, hOldPen);
  if (hPen) DeleteObject(hPen);
  return ok;
}

// A polyline of the given points rotated about the centre, with a solid pen.
BOOL DrawRotatedPolyline(HDC hdc, POINT* points, int count, LONG cx, LONG cy, LONG angle, COLORREF color,
                         LONG penWidth) {
  for (int i = 0; i < count; ++i) {
    LONG x = 0, y = 0;
    RotatePoint(cx, cy, angle, points[i].x, points[i].y, &x, &y);
    points[i].x = x;
    points[i].y = y;
  }
  HPEN hPen = CreatePen(PS_SOLID, INT(penWidth), color);
  HGDIOBJ hOld = hPen ? SelectObject(hdc, hPen) : nullptr;
  BOOL ok = Polyline(hdc, points, count);
  if (hOld) SelectObject(hdc, hOld);
  if (hPen) DeleteObject(hPen);
  return ok;
}

void FrameHalfExtents(LONG width, LONG height, LONG* hw, LONG* hh) {
  if (width < height) width = height;
  *hw = LONG(0.75 * width);
  *hh = LONG(0.75 * height);
}

BOOL DrawRotatedEllipseFrame(HDC hdc, LONG cx, LONG cy, LONG width, LONG height, LONG angle, COLORREF color,
                             LONG penWidth) {
  LONG hw, hh;
  FrameHalfExtents(width, height, &hw, &hh);
  POINT points[361];
  for (int d = 0; d <= 360; ++d) {
    int j = (d + 180) % 360;
    points[d].x = LONG(cx + LONGLONG(hw) * CosTable1e6[j] / 1000000);
    points[d].y = LONG(cy - LONGLONG(hh) * SinTable1e6[j] / 1000000);
  }
  return DrawRotatedPolyline(hdc, points, 361, cx, cy, angle, color, penWidth);
}

BOOL DrawRotatedRectFrame(HDC hdc, LONG cx, LONG cy, LONG width, LONG height, LONG angle, COLORREF color,
                          LONG penWidth) {
  LONG hw, hh;
  FrameHalfExtents(width, height, &hw, &hh);
  POINT points[5] = {
      {cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}, {cx - hw, cy - hh}};
  return DrawRotatedPolyline(hdc, points, 5, cx, cy, angle, color, penWidth);
}

BOOL StampWatermarkCell(const StampCell& c, LONG cx, LONG cy) {
  LONG y = cy + c.tm->tmHeight / 2 - c.tm->tmDescent;
  LONG x = cx - c.textWidth / 2;
  BOOL ok;
  if (c.simulatedBold && (c.style == 3 || c.style == 4))
    ok = DrawOutlinedText(c.hdc, c.text, x, y, c.angle, cx, cy, c.color, c.outlineOnly,
                          ((c.tm->tmHeight - c.tm->tmDescent) * 2) / 100);
  else
    ok = DrawTextRetry(c.hdc, c.text, x, y, c.angle, cx, cy);
  if (!ok) return FALSE;
  if (c.frame == 2)
    return DrawRotatedEllipseFrame(c.hdc, cx, cy, c.textWidth, c.tm->tmHeight, c.angle, c.color, c.penWidth);
  if (c.frame == 3)
    return DrawRotatedRectFrame(c.hdc, cx, cy, c.textWidth, c.tm->tmHeight, c.angle, c.color, c.penWidth);
  return TRUE;
}

// The copies of a repeated watermark: the grid of the repeated fit test, the cell drawn at each
// centre; the walk stops at the first cell that fails.
BOOL StampRepeated(const StampCell& c, LONG dpiX, LONG dpiY, LONG xPercent, LONG yPercent, LONG w, LONG h) {
  if (dpiX <= 0 || dpiY <= 0) return FALSE;
  LONG hw, hh;
  if (c.frame == 2 || c.frame == 3) {
    hw = ScaleHalfExtent(c.textWidth, c.penWidth, FALSE, TRUE);
    hh = ScaleHalfExtent(c.tm->tmHeight, c.penWidth, FALSE, TRUE);
  } else {
    hw = c.textWidth / 2;
    hh = c.tm->tmHeight / 2;
  }
  if (hw < hh) hw = hh;
  const LONG corner[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  LONG rx[4], ry[4];
  for (int i = 0; i < 4; ++i) RotatePoint(0, 0, c.angle, corner[i][0], corner[i][1], &rx[i], &ry[i]);
  auto absl = [](LONG v) { return v < 0 ? -v : v; };
  LONG boxW = absl(rx[2] - rx[0]) > absl(rx[3] - rx[1]) ? absl(rx[2] - rx[0]) : absl(rx[3] - rx[1]);
  LONG boxH = absl(ry[2] - ry[0]) > absl(ry[3] - ry[1]) ? absl(ry[2] - ry[0]) : absl(ry[3] - ry[1]);
  LONG px = boxW + LONG(0.167 * dpiX + 0.5) * 2;
  LONG py = boxH + LONG(0.167 * dpiY + 0.5) * 2;
  if (px <= 0 || py <= 0) return FALSE;
  LONG y0 = (py + h / 2 - yPercent * py / 100) % py;
  if (y0 > 0) y0 -= py;
  LONG x0 = (xPercent * px / 100 + w / 2 + px) % px;
  if (x0 > 0) x0 -= px;
  for (LONG y = y0; y - py / 2 < h; y += py)
    for (LONG x = x0; x - px / 2 < w; x += px)
      if (!StampWatermarkCell(c, x, y)) return FALSE;
  return TRUE;
}

BOOL SameText(const WCHAR* a, const WCHAR* b, int cch) {
  int la = 0, lb = 0;
  while (la < cch && a[la]) ++la;
  while (lb < cch && b[lb]) ++lb;
  return la == lb && memcmp(a, b, la * sizeof(WCHAR)) == 0;
}

BOOL PickWatermarkRecord(DWORD dwShared, const BYTE* pShared, DWORD dwPersonal, const BYTE* pPersonal,
                         const BYTE* pOrder, DWORD dwOrder, OEMDEV* pOem, BYTE* pOut,
                         PFN_IsSameWatermark pfnSame) {
  if (!pOut || !pOem) return FALSE;
  if (pOem->wWmkListPos >= dwShared + dwPersonal) pOem->wWmkListPos = 0;
  if (!pOrder || pOem->wWmkListPos >= dwOrder) return FALSE;
  const BYTE* pEntry = pOrder + size_t(pOem->wWmkListPos) * WATERMARK_ORDER_ENTRY_SIZE;
  DWORD dwPublic;
  memcpy(&dwPublic, pEntry + 32, sizeof dwPublic);
  const BYTE* pList = dwPublic ? pShared : pPersonal;
  DWORD dwCount = dwPublic ? dwShared : dwPersonal;
  for (DWORD i = 0; pList && i < dwCount; ++i) {
    const BYTE* pRecord = pList + size_t(i) * WATERMARK_RECORD_SIZE;
    if (pfnSame(reinterpret_cast<const WatermarkOrderEntry*>(pEntry), reinterpret_cast<const WMKINFO*>(pRecord))) {
      memcpy(pOut, pRecord, WATERMARK_RECORD_SIZE);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL FindCurrentWatermark(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, HANDLE hPrinter,
                          OEMDEV* pOem, BYTE* pOut) {
  if (!pOem) return FALSE;
  auto pfnShared = reinterpret_cast<PFN_LoadSharedWatermarks>(GetPrcProc("LoadSharedWatermarks"));
  auto pfnPersonal = reinterpret_cast<PFN_LoadPersonalWatermarks>(GetPrcProc("LoadPersonalWatermarks"));
  auto pfnOrder = reinterpret_cast<PFN_LoadWatermarkOrder>(GetPrcProc("LoadWatermarkOrder"));
  auto pfnSame = reinterpret_cast<PFN_IsSameWatermark>(GetPrcProc("IsSameWatermark"));
  if (!pfnShared || !pfnPersonal || !pfnOrder || !pfnSame) return TRUE;
  BYTE* pShared = nullptr;
  BYTE* pPersonal = nullptr;
  BYTE* pOrder = nullptr;
  DWORD dwShared = pfnShared(hPrinter, reinterpret_cast<WMKINFO**>(&pShared));
  if (dwShared > MAX_SHARED_WATERMARKS) dwShared = MAX_SHARED_WATERMARKS;
  DWORD dwPersonal = pfnPersonal(pszVendor, pszPrinter, pszDriver, reinterpret_cast<WMKINFO**>(&pPersonal));
  if (dwPersonal > MAX_PERSONAL_WATERMARKS) dwPersonal = MAX_PERSONAL_WATERMARKS;
  DWORD dwOrder =
      pfnOrder(pszVendor, pszPrinter, pszDriver, dwShared, reinterpret_cast<const WMKINFO*>(pShared), dwPersonal,
               reinterpret_cast<const WMKINFO*>(pPersonal), reinterpret_cast<WatermarkOrderEntry**>(&pOrder));
  if (dwOrder > MAX_WATERMARK_ORDER) dwOrder = MAX_WATERMARK_ORDER;
  PickWatermarkRecord(dwShared, pShared, dwPersonal, pPersonal, pOrder, dwOrder, pOem, pOut, pfnSame);
  if (pShared) GlobalFree(pShared);
  if (pPersonal) GlobalFree(pPersonal);
  if (pOrder) GlobalFree(pOrder);
  return TRUE;
}

}  // namespace

BOOL StampWatermark(HDC hdc, const OEMDEV* pOem, LONG lWidth, LONG lHeight) {
  INT nSaved = SaveDC(hdc);
  if (!nSaved) return FALSE;
  if (GetGraphicsMode(hdc) == GM_ADVANCED) ModifyWorldTransform(hdc, nullptr, MWT_IDENTITY);
  SetMapMode(hdc, MM_TEXT);
  const WMKINFO& wmk = pOem->WmkInfo;
  WCHAR szText[129];
  memcpy(szText, wmk.szWmkStr, sizeof szText);
  szText[128] = 0;
  WCHAR szFace[33] = {};
  memcpy(szFace, wmk.szFontName, sizeof wmk.szFontName);
  const int style = wmk.nStyle;
  LOGFONTW lf{};
  if (!FindFontByFace(hdc, 0, szFace, BYTE(style == 2 || style == 4), &lf)) {
    RestoreDC(hdc, nSaved);
    return FALSE;
  }
  lf.lfHeight = -MulDiv(wmk.wSize, pOem->nResoV, 72);
  lf.lfEscapement = lf.lfOrientation = wmk.nAngle * 10;
  HFONT hFont = nullptr;
  HGDIOBJ hOldFont = nullptr;
  BOOL simulatedBold = FALSE;
  if (style == 3 || style == 4) {
    OUTLINETEXTMETRICW normal{}, bold{};
    BOOL readNormal = FALSE, readBold = FALSE;
    HFONT hNormal = CreateFontIndirectW(&lf);
    if (hNormal) {
      hOldFont = SelectObject(hdc, hNormal);
      readNormal = GetOutlineTextMetricsW(hdc, sizeof normal, &normal) != 0;
    }
    lf.lfWeight = 700;
    HFONT hBold = CreateFontIndirectW(&lf);
    if (hBold) {
      HGDIOBJ hPrev = SelectObject(hdc, hBold);
      if (!hOldFont) hOldFont = hPrev;
      readBold = GetOutlineTextMetricsW(hdc, sizeof bold, &bold) != 0;
    }
    if (hNormal) DeleteObject(hNormal);
    if (readNormal && readBold && memcmp(&normal.otmrcFontBox, &bold.otmrcFontBox, sizeof(RECT)) != 0) {
      hFont = hBold;
    } else {
      if (hOldFont) SelectObject(hdc, hOldFont);
      if (hBold) DeleteObject(hBold);
      lf.lfWeight = 400;
      hFont = CreateFontIndirectW(&lf);
      HGDIOBJ hPrev = hFont ? SelectObject(hdc, hFont) : nullptr;
      hOldFont = hPrev;
      simulatedBold = TRUE;
    }
  } else {
    hFont = CreateFontIndirectW(&lf);
    hOldFont = hFont ? SelectObject(hdc, hFont) : nullptr;
  }
  if (!hFont || !hOldFont) {
    if (hFont) DeleteObject(hFont);
    RestoreDC(hdc, nSaved);
    return FALSE;
  }
  COLORREF color = COLORREF(wmk.crColor) & 0xFFFFFF;
  if (pOem->nColorMode == 1) {
    BYTE g = BYTE((30 * GetRValue(color) + 59 * GetGValue(color) + 11 * GetBValue(color)) / 100);
    color = RGB(g, g, g);
  }
  BOOL drawn = FALSE;
  COLORREF oldColor = SetTextColor(hdc, color);
  INT oldBkMode = 0;
  UINT oldAlign = GDI_ERROR;
  if (oldColor != CLR_INVALID) {
    oldBkMode = SetBkMode(hdc, TRANSPARENT);
    UINT align = GetTextAlign(hdc);
    if (align != GDI_ERROR)
      oldAlign = SetTextAlign(hdc, (align & ~(TA_RIGHT | TA_CENTER | TA_BOTTOM)) | TA_BASELINE);
    TEXTMETRICW tm{};
    SIZE extent{};
    if (oldBkMode && oldAlign != GDI_ERROR && GetTextMetricsW(hdc, &tm) &&
        GetTextExtentPointW(hdc, szText, lstrlenW(szText), &extent)) {
      StampCell cell{hdc,    &tm,   extent.cx,        simulatedBold,   color, wmk.bBkGrnd != 0,
                     szText, style, LONG(wmk.nAngle), INT(wmk.wFrame), 0};
      cell.penWidth = LONG(0.00167 * pOem->nResoH * wmk.wSize + 0.5);
      if (wmk.bMultiStamp) {
        drawn =
            StampRepeated(cell, pOem->nResoH, pOem->nResoV, wmk.ptWmkPos.x, wmk.ptWmkPos.y, lWidth, lHeight);
      } else {
        LONG cx = lWidth / 2 + (lWidth / 2) * wmk.ptWmkPos.x / 100;
        LONG cy = lHeight / 2 + (lHeight / 2) * (-wmk.ptWmkPos.y) / 100;
        drawn = StampWatermarkCell(cell, cx, cy);
      }
      if (drawn) {
        SetTextColor(hdc, oldColor);
        ExtTextOutW(hdc, 0, 0, 0, nullptr, u" ", 1, nullptr);
      }
    }
    if (oldAlign != GDI_ERROR) SetTextAlign(hdc, oldAlign);
    if (oldBkMode) SetBkMode(hdc, oldBkMode);
    SetTextColor(hdc, oldColor);
  }
  SelectObject(hdc, hOldFont);
  DeleteObject(hFont);
  RestoreDC(hdc, nSaved);
  return drawn;
}

INT StampPageWatermark(HANDLE, HDC hdc) {
  PdevCopy copy(hdc);
  if (!copy.ok()) return -1;
  const OEMDEV* pOem = copy.oem();
  if (!pOem->bWmk) return 1;
  LONG nup = pOem->bNup ? pOem->nNup : 0;
  if (nup == 7 || nup == 8 || nup == 9) nup = 0;
  const BOOL booklet =
      (pOem->nDuplex == 3 || pOem->nDuplex == 4) && g_pUicCmnDevCap && g_pUicCmnDevCap->BookletPrint;
  BOOL first;
  if (nup || booklet)
    first = copy.Word(UIC_IMG_SHEET_PAGE) == 1;
  else
    first = copy.Dword(UIC_IMG_PAGE_ORDINAL) <= 1;  // no page of the pass has been finished yet
  if (pOem->WmkInfo.bFstPg && !first) return 1;
  DWORD dwOn = 1;
  if (SendRenderEscape(hdc, 0x20001, sizeof dwOn, &dwOn) <= 0) return -1;
  LONG w = LONG(copy.Dword(UIC_IMG_PRINT_WIDTH));
  LONG h = LONG(copy.Dword(UIC_IMG_PRINT_HEIGHT));
  if ((pOem->bNup && (pOem->nNup == 1 || pOem->nNup == 3)) || booklet) {
    LONG t = w;
    w = h;
    h = t;
  }
  SendRenderEscape(hdc, 0x60003, 0, nullptr);
  BOOL drawn = StampWatermark(hdc, pOem, w, h);
  SendRenderEscape(hdc, 0x60004, 0, nullptr);
  DWORD dwOff = 0;
  if (!drawn) SendRenderEscape(hdc, 0x20001, sizeof dwOff, &dwOff);
  if (SendRenderEscape(hdc, 0x20001, sizeof dwOff, &dwOff) <= 0) return -1;
  return 1;
}

INT SwapNt4Watermark(HANDLE hPrinter, HDC hdc) {
  WCHAR szVendor[260] = {}, szPrinter[260] = {}, szDriver[260] = {};
  ReadPrcCompanyName(szVendor, 260);
  GetPrinterLevel1Name(hPrinter, szPrinter, 260);
  GetDriverNameOf(hPrinter, szDriver, 260);
  PdevCopy copy(hdc);
  if (!copy.ok() || !copy.oem()->bWmk) return 1;
  BYTE record[2 + WATERMARK_RECORD_SIZE] = {};
  BYTE* pRecord = record + 2;
  OEMDEV* pOem = copy.oem();
  if (!FindCurrentWatermark(szVendor, szPrinter, szDriver, hPrinter, pOem, pRecord)) return 1;
  const WMKINFO* pFound = reinterpret_cast<const WMKINFO*>(pRecord);
  if (!pFound->szWmkTitle[0] && !pFound->szWmkStr[0] && !pFound->szKey[0]) return 1;  // nothing found
  if (SameText(pFound->szWmkTitle, pOem->WmkInfo.szWmkTitle, 32) &&
      SameText(pFound->szWmkStr, pOem->WmkInfo.szWmkStr, 129))
    return 1;
  WORD wPos = pOem->wWmkListPos;
  memcpy(record, &wPos, sizeof wPos);
  SendRenderEscape(hdc, 0x30018, sizeof record, record);
  return 1;
}
