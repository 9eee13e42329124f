// The watermark preview of the Watermark Setting dialog: the paper fitted into the control, then
// the watermark drawn in points of the paper, off screen into a 24-bit bitmap copied in one blit.
#include "overlay/wmpreview.h"

#include <algorithm>
#include <cstring>

#include "framework/preview.h"
#include "framework/wmgeom.h"
#include "modeldata/capability.h"
#include "settings/papergeometry.h"

namespace {

constexpr LONG kMaxTextChars = WMPREVIEW_TEXT_UNITS - 1;

// Copies at most cchOut - 1 units and zero-fills the rest, so the result is terminated even when
// the text is cut. A null text gives an empty one.
void CopyCut(WCHAR* pOut, size_t cchOut, LPCWSTR pszText) {
  std::memset(pOut, 0, cchOut * sizeof(WCHAR));
  if (!pszText) return;
  for (size_t i = 0; i + 1 < cchOut && pszText[i]; ++i) pOut[i] = pszText[i];
}

// Carries the wanted face into the font enumeration and the matching LOGFONTW back out.
struct FaceMatch {
  LPCWSTR face;
  LOGFONTW lf;
  BOOL found;
};

int CALLBACK MatchFaceProc(const LOGFONTW* pLogFont, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  auto* match = reinterpret_cast<FaceMatch*>(lParam);
  // Returning 1 continues the enumeration and 0 ends it, so the first face with exactly this name
  // is used.
  if (lstrcmpW(pLogFont->lfFaceName, match->face) != 0) return 1;
  match->lf = *pLogFont;
  match->found = TRUE;
  return 0;
}

// cos and sin of a whole-degree angle in 1/10,000, from the whole-degree tables.
void CosSin(LONG lDegrees, LONG* pCos, LONG* pSin) {
  // Maps any angle to 0..359 with 0 degrees at index 180. The second + 360 is for negative
  // remainders: -270 gives -90, then 270, the entry for 90 degrees.
  const LONG j = ((lDegrees + 180) % 360 + 360) % 360;
  *pCos = CosTable1e6[j] / 100;
  *pSin = SinTable1e6[j] / 100;
}

// Rotates a point given as an offset from the centre, so the frame code can work as if the stamp
// were upright at the origin.
POINT Turned(LONG cx, LONG cy, LONG angle, LONG dx, LONG dy) {
  LONG x = 0, y = 0;
  RotatePoint(cx, cy, angle, cx + dx, cy + dy, &x, &y);
  return POINT{x, y};
}

struct StampStyle {
  COLORREF colour;
  LPCWSTR text;
  // The angle is in whole degrees. The outline arrives as zero or negative, because it is derived
  // from a negated font height.
  LONG angle, frame, size, outline;
  LONG textHeight, textWidth;
};

void DrawWMEllipseFrame(HDC hdc, LONG cx, LONG cy, const StampStyle& s) {
  LONG rx = OutlineHalfExtent(s.textWidth, s.size, TRUE, TRUE);
  const LONG ry = OutlineHalfExtent(s.textHeight, s.size, TRUE, TRUE);
  // Never narrower than high, so a short text gets a circle instead of an upright ellipse. A text
  // 200 wide and 60 high gives half axes of 130 and 39.
  if (ry > rx) rx = ry;
  POINT points[361];
  // Point 360 repeats point 0, which closes the curve, since Polyline does not join its ends.
  for (LONG i = 0; i <= 360; ++i) {
    LONG c = 0, sn = 0;
    CosSin(i, &c, &sn);
    points[i] = Turned(cx, cy, s.angle, c * rx / 10000, sn * ry / 10000);
  }
  const int saved = SaveDC(hdc);
  HPEN pen = CreatePen(PS_SOLID, 10, s.colour);
  HGDIOBJ old = SelectObject(hdc, pen);
  Polyline(hdc, points, 361);
  SelectObject(hdc, old);
  DeleteObject(pen);
  RestoreDC(hdc, saved);
}

void DrawWMBoxFrame(HDC hdc, LONG cx, LONG cy, const StampStyle& s) {
  LONG hw = OutlineHalfExtent(s.textWidth, s.size, TRUE, TRUE);
  const LONG hh = OutlineHalfExtent(s.textHeight, s.size, TRUE, TRUE);
  // As with the ellipse, the box is at least as wide as it is high; its fifth point repeats the
  // first to close it.
  if (hh > hw) hw = hh;
  const LONG xs[5] = {-hw, hw, hw, -hw, -hw}, ys[5] = {hh, hh, -hh, -hh, hh};
  POINT points[5];
  for (int i = 0; i < 5; ++i) points[i] = Turned(cx, cy, s.angle, xs[i], ys[i]);
  HPEN pen = CreatePen(PS_SOLID, s.outline < 0 ? -s.outline : s.outline, s.colour);
  HGDIOBJ old = SelectObject(hdc, pen);
  Polyline(hdc, points, 5);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

BOOL DrawWMStamp(HDC hdc, LONG cx, LONG cy, const StampStyle& s) {
  LONG x = 0, y = 0;
  // GDI turns text around its reference point, here the top left corner. That corner is therefore
  // rotated around the centre first, which keeps the middle of the text on the centre at every
  // angle.
  RotatePoint(cx, cy, s.angle, cx - s.textWidth / 2, cy - s.textHeight / 2, &x, &y);
  const BOOL drawn = ExtTextOutW(hdc, x, y, 0, nullptr, s.text, static_cast<UINT>(lstrlenW(s.text)), nullptr);
  // Frame 2 is the ellipse and 3 the box; other values draw text alone. The result reports only on
  // the text, and the repeat loop stops when it fails.
  if (s.frame == 2)
    DrawWMEllipseFrame(hdc, cx, cy, s);
  else if (s.frame == 3)
    DrawWMBoxFrame(hdc, cx, cy, s);
  return drawn;
}

// Draws four corner marks in pixels, so it has to run before the mapping to points is set up.
void DrawOverlayCornerMarks(HDC hdc, const OEMDEV* pOemDev, const RECT& rc) {
  if (!WMPreviewShowsOverlayMarks(pOemDev)) return;
  HPEN pen = CreatePen(PS_SOLID, 1, pOemDev->nColorMode == 1 ? RGB(0x80, 0x80, 0x80) : RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(hdc, pen);
  const POINT corners[4] = {{rc.left + 5, rc.top + 8},
                            {rc.right - 5, rc.top + 8},
                            {rc.left + 5, rc.bottom - 8},
                            {rc.right - 5, rc.bottom - 8}};
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of the index means right and bit 1 bottom, and the strokes run inwards: corner 3,
    // bottom right, goes 12 pixels left and 12 up.
    const LONG dx = (i % 2) ? -12 : 12, dy = (i / 2) ? -12 : 12;
    MoveToEx(hdc, corners[i].x, corners[i].y, nullptr);
    LineTo(hdc, corners[i].x + dx, corners[i].y);
    MoveToEx(hdc, corners[i].x, corners[i].y, nullptr);
    LineTo(hdc, corners[i].x, corners[i].y + dy);
  }
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void DrawWMPreviewText(const WMPreview* p, HDC hdc, const RECT& page, const OEMDEV* pOemDev) {
  LOGFONTW lf = p->lfFont;
  // A negative height asks for the character height, a positive one for the cell height including
  // internal leading. SetWMPreviewWatermark stores the size as positive.
  if (lf.lfHeight >= 0) lf.lfHeight = -lf.lfHeight;
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return;
  HGDIOBJ oldFont = SelectObject(hdc, font);
  const WMKINFO& wmk = pOemDev->WmkInfo;
  const COLORREF colour = WMPreviewTextColor(p->crText, wmk.bBkGrnd != 0, pOemDev->nColorMode == 1);
  SetTextColor(hdc, colour);
  SetBkMode(hdc, TRANSPARENT);
  // Because the height is negative, so is this width: a height of -48 gives -3 for the box, whose
  // code drops the sign.
  const LONG outline = p->nFrame == 2 ? lf.lfHeight / 12 : lf.lfHeight / 16;
  SIZE extent = {};
  GetTextExtentPoint32W(hdc, p->szText, lstrlenW(p->szText), &extent);
  TEXTMETRICW tm = {};
  if (GetTextMetricsW(hdc, &tm)) {
    StampStyle s{colour, wmk.szWmkStr, wmk.nAngle, wmk.wFrame, wmk.wSize, outline, tm.tmHeight, extent.cx};
    const LONG W = page.right, H = page.bottom;
    if (wmk.bMultiStamp) {
      // The grid covers the whole page, including stamps cut by its edges; the clip region set by
      // DrawWMPreview trims them.
      const WMRepeatGrid grid = WMRepeatCentres(tm.tmHeight, extent.cx, wmk.nAngle, wmk.wFrame, wmk.wSize,
                                                wmk.ptWmkPos.x, wmk.ptWmkPos.y, W, H);
      for (const POINT& c : grid.centres)
        if (!DrawWMStamp(hdc, c.x, c.y, s)) break;
    } else {
      const POINT c = WMStampCentre(W, H, wmk.ptWmkPos.x, wmk.ptWmkPos.y);
      DrawWMStamp(hdc, c.x, c.y, s);
    }
  }
  // The font must leave the device context before it can be deleted.
  SelectObject(hdc, oldFont);
  DeleteObject(font);
}

// The bitmap through a palette of the system's colours, white and the two text colours.
void CopyThroughPalette(const WMPreview* p, HDC hdc, const BITMAPINFO& info, const void* bits, LONG w,
                        LONG h) {
  // LOGPALETTE already contains one entry, so 255 more make the 256 announced below.
  const size_t bytes = sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY);
  auto* pal = static_cast<LOGPALETTE*>(LocalAlloc(LPTR, bytes));
  if (!pal) return;
  pal->palVersion = 0x300;
  pal->palNumEntries = 256;
  // Fills entries 0 to 252; the last three are reserved for white, the text colour and its
  // lightened form, so that the watermark does not depend on the system's colours.
  GetSystemPaletteEntries(hdc, 0, 253, pal->palPalEntry);
  const BYTE r = GetRValue(p->crText), g = GetGValue(p->crText), b = GetBValue(p->crText);
  pal->palPalEntry[253] = PALETTEENTRY{255, 255, 255, 0};
  pal->palPalEntry[254] = PALETTEENTRY{r, g, b, 0};
  // The same lightening as in WMPreviewTextColor, so transparent text finds its colour here: a
  // component of 100 becomes 175.
  pal->palPalEntry[255] =
      PALETTEENTRY{static_cast<BYTE>(125 + r * 5 / 10), static_cast<BYTE>(125 + g * 5 / 10),
                   static_cast<BYTE>(125 + b * 5 / 10), 0};
  HPALETTE palette = CreatePalette(pal);
  LocalFree(pal);
  HPALETTE old = SelectPalette(hdc, palette, TRUE);
  RealizePalette(hdc);
  SetStretchBltMode(hdc, COLORONCOLOR);
  StretchDIBits(hdc, 0, 0, w, h, 0, 0, w, h, bits, &info, DIB_RGB_COLORS, SRCCOPY);
  // The previous palette goes back before the new one is deleted, as a palette in use by a device
  // context must not be destroyed.
  SelectPalette(hdc, old, TRUE);
  RealizePalette(hdc);
  if (palette) DeleteObject(palette);
}

}  // namespace

// Returns a zeroed object that the caller releases with LocalFree, or null when memory is short.
// The functions that take the object return without doing anything on null.
WMPreview* CreateWMPreview() {
  return static_cast<WMPreview*>(LocalAlloc(LPTR, sizeof(WMPreview)));
}

void SetWMPreviewPaper(WMPreview* p, BOOL bPortrait, ULONGLONG ullPaperSize) {
  if (!p) return;
  // The low half of the packed size is the width and the high half the length, in tenths of a
  // millimetre. Landscape swaps them.
  LONG width = static_cast<LONG>(ullPaperSize & 0xFFFFFFFFu), length = static_cast<LONG>(ullPaperSize >> 32);
  if (!bPortrait) std::swap(width, length);
  p->rcPaper = RECT{0, 0, width, length};
  const LONG w100 = TenthMmToHundredthInch(width), l100 = TenthMmToHundredthInch(length);
  p->rcPaper100 = RECT{0, 0, w100, l100};
  // Points are 1/72 inch: a width of 850 hundredths of an inch gives 850 * 72 / 100 = 612.
  // Watermark sizes and positions are worked out in this unit.
  p->rcPaperPt = RECT{0, 0, w100 * 72 / 100, l100 * 72 / 100};
}

void SetWMPreviewWatermark(WMPreview* p, const WatermarkRecord* pRecord) {
  if (!p || !pRecord) return;
  CopyCut(p->szText, WMPREVIEW_TEXT_UNITS, pRecord->szWmkStr);
  WCHAR face[LF_FACESIZE] = {};
  CopyCut(face, LF_FACESIZE, pRecord->szFontName);
  // Fills the whole LOGFONTW, so it must run before the lines below, which override single fields
  // of it.
  FindDisplayFont(face, &p->lfFont);
  p->lfFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // Courier is a raster font, while turned text needs an outline font, so its TrueType counterpart
  // is used.
  if (lstrcmpW(face, u"Courier") == 0)
    CopyCut(p->lfFont.lfFaceName, LF_FACESIZE, u"Courier New");
  else
    CopyCut(p->lfFont.lfFaceName, LF_FACESIZE, face);
  SetWMPreviewFontStyle(p, pRecord->nStyle);
  p->lfFont.lfHeight = pRecord->wSize;
  p->lfFont.lfWidth = 0;
  // The record holds whole degrees and GDI expects tenths: 45 becomes 450.
  p->lfFont.lfEscapement = pRecord->nAngle * 10;
  p->crText = static_cast<COLORREF>(pRecord->crColor);
  p->nFrame = pRecord->wFrame;
}

void SetWMPreviewText(WMPreview* p, LPCWSTR pszText) {
  if (p) CopyCut(p->szText, WMPREVIEW_TEXT_UNITS, pszText);
}

void SetWMPreviewFontStyle(WMPreview* p, LONG lStyle) {
  // Styles 1 to 4 are regular, italic, bold and bold italic. Any other value leaves the weight and
  // slant of the font found.
  if (!p || lStyle < 1 || lStyle > 4) return;
  p->lfFont.lfWeight = lStyle >= 3 ? FW_BOLD : FW_NORMAL;
  p->lfFont.lfItalic = (lStyle == 2 || lStyle == 4) ? 1 : 0;
}

void SetWMPreviewColor(WMPreview* p, COLORREF crColor) {
  if (p) p->crText = crColor;
}

void SetWMPreviewFrame(WMPreview* p, LONG lFrame) {
  if (p) p->nFrame = lFrame;
}

void FindDisplayFont(LPCWSTR pszFace, LOGFONTW* pLogFont) {
  FaceMatch match{pszFace ? pszFace : u"", {}, FALSE};
  if (HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr)) {
    EnumFontFamiliesW(dc, nullptr, MatchFaceProc, reinterpret_cast<LPARAM>(&match));
    DeleteDC(dc);
  }
  // Without an installed face of that name the default GUI font supplies the description. It is a
  // stock object, so there is nothing to delete.
  if (match.found)
    *pLogFont = match.lf;
  else
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), pLogFont);
}

// Half the frame's extent for a text dimension. The factor 0.65 instead of 0.5 leaves space around
// the text: 200 gives 130, and with a pen of 48 counted outwards (200 + 24) * 0.65 gives 145.
LONG OutlineHalfExtent(LONG lSize, LONG lPen, BOOL bIgnorePen, BOOL bOuter) {
  const LONG p = bIgnorePen ? 0 : lPen / 2;
  return static_cast<LONG>((bOuter ? lSize + p : lSize - p) * 0.65);
}

// Scales the paper so that its longer side takes 80 percent of the matching client side, then
// centres it. The client rectangle must start at 0,0. A 2100 x 2970 sheet in a 200 x 200 control
// becomes 113 wide, with its left edge at 43.
RECT FitWMPreviewRect(const RECT& rcPaper, const RECT& rcClient) {
  const LONG w = rcClient.right - rcClient.left, h = rcClient.bottom - rcClient.top;
  const LONG aw = w * 8 / 10, ah = h * 8 / 10;
  const LONG W = rcPaper.right, L = rcPaper.bottom;
  // Paper that has not been set would divide by zero; an empty rectangle is returned instead.
  if (W <= 0 || L <= 0) return RECT{};
  const float scale =
      W < L ? static_cast<float>(ah) / static_cast<float>(L) : static_cast<float>(aw) / static_cast<float>(W);
  const LONG fw = static_cast<LONG>(static_cast<float>(W) * scale);
  const LONG fl = static_cast<LONG>(static_cast<float>(L) * scale);
  const LONG left = (rcClient.right - fw) / 2, top = (rcClient.bottom - fl) / 2;
  return RECT{left, top, left + fw, top + fl};
}

void FitWMPreviewPaper(WMPreview* p, HWND hControl) {
  if (!p) return;
  RECT client = {};
  GetClientRect(hControl, &client);
  p->rcFitted = FitWMPreviewRect(p->rcPaper, client);
}

// Lightens first and takes the grey afterwards. Transparent red (255, 0, 0) becomes (252, 125,
// 125), and in monochrome (252 * 30 + 125 * 59 + 125 * 11) / 100 = 163 for each component.
COLORREF WMPreviewTextColor(COLORREF crText, BOOL bTransparent, BOOL bMonochrome) {
  LONG r = GetRValue(crText), g = GetGValue(crText), b = GetBValue(crText);
  if (bTransparent) {
    r = 125 + r * 5 / 10;
    g = 125 + g * 5 / 10;
    b = 125 + b * 5 / 10;
  }
  if (bMonochrome) r = g = b = (r * 30 + g * 59 + b * 11) / 100;
  return RGB(r, g, b);
}

BOOL WMPreviewShowsOverlayMarks(const OEMDEV* pOemDev) {
  if (!pOemDev || !g_pCmnDevCap) return FALSE;
  // The dialog type decides which setting counts: the plain overlay flag for 0 and 1, the switch
  // operation for 2. Other types show no marks.
  switch (g_pCmnDevCap->Overlay_DlgType) {
    case 0:
    case 1:
      return pOemDev->bOverlay != 0;
    case 2:
      return pOemDev->nOverlay_Switch_op == 2 || pOemDev->nOverlay_Switch_op == 3;
    default:
      return FALSE;
  }
}

POINT WMStampCentre(LONG W, LONG H, LONG x, LONG y) {
  // Positions are percentages of half the page from its centre, with positive y upwards. On a 612
  // x 792 page, 50, 50 gives 306 * 50 / 100 + 306 = 459 and -198 + 396 = 198.
  return POINT{(W / 2) * x / 100 + W / 2, (H / 2) * (-y) / 100 + H / 2};
}

// Lays stamps out in equal cells, each as large as the turned text or frame plus a gap of 20. The
// gap also keeps the cell size above zero for the remainders below.
WMRepeatGrid WMRepeatCentres(LONG h, LONG w, LONG angle, LONG frame, LONG size, LONG posX, LONG posY, LONG W,
                             LONG H) {
  WMRepeatGrid grid{};
  LONG hw, hh;
  if (frame == 2 || frame == 3) {
    hw = OutlineHalfExtent(w, size, FALSE, TRUE);
    hh = OutlineHalfExtent(h, size, FALSE, TRUE);
  } else {
    hw = w / 2;
    hh = h / 2;
  }
  if (hh > hw) hw = hh;
  const LONG xs[4] = {-hw, hw, hw, -hw}, ys[4] = {hh, hh, -hh, -hh};
  LONG rx[4], ry[4];
  for (int i = 0; i < 4; ++i) RotatePoint(0, 0, angle, xs[i], ys[i], &rx[i], &ry[i]);
  auto dist = [](LONG a, LONG b) { return a > b ? a - b : b - a; };
  // Opposite corners are compared, so the larger of the two diagonals gives the width of the
  // upright rectangle around the turned one. The next line does the same for the height.
  grid.cw = std::max(dist(rx[2], rx[0]), dist(rx[3], rx[1])) + 20;
  grid.ch = std::max(dist(ry[2], ry[0]), dist(ry[3], ry[1])) + 20;
  // The position shifts the grid by a percentage of one cell. The remainder then finds the row
  // nearest the top edge. With H 792, a cell height of 80 and position 0, 476 % 80 = 76 moves back
  // to -4, and the rows still meet the page centre at 396.
  LONG y = ((H / 2 + grid.ch) - grid.ch * posY / 100) % grid.ch;
  if (y > 0) y -= grid.ch;
  // Tests the upper edge of the cell, not its centre, so a row only partly on the page is still
  // included. The columns work the same way.
  for (; y - grid.ch / 2 < H; y += grid.ch) {
    LONG x = ((W / 2 + grid.cw) + grid.cw * posX / 100) % grid.cw;
    if (x > 0) x -= grid.cw;
    for (; x - grid.cw / 2 < W; x += grid.cw) grid.centres.push_back(POINT{x, y});
  }
  return grid;
}

void DrawWMPreview(WMPreview* p, HWND hDlg, int nControlId, const OEMDEV* pOemDev, LPPROPSHEETPAGEW) {
  HWND control = GetDlgItem(hDlg, nControlId);
  if (!control || !p || !pOemDev) return;
  // Fitted again at each draw, so the paper follows the control's current size.
  FitWMPreviewPaper(p, control);
  HDC hdc = GetDC(control);
  if (!hdc) return;
  RECT client = {};
  GetClientRect(control, &client);
  const LONG cw = client.right, ch = client.bottom;
  HDC mem = CreateCompatibleDC(hdc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = cw;
  info.bmiHeader.biHeight = ch;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = mem ? CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  // Covers a failed memory context as well as a failed bitmap, and releases whatever was obtained
  // before leaving.
  if (!bitmap) {
    if (mem) DeleteDC(mem);
    ReleaseDC(control, hdc);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  HGDIOBJ oldBrush = SelectObject(mem, GetStockObject(WHITE_BRUSH));
  PatBlt(mem, 0, 0, cw, ch, PATCOPY);
  SelectObject(mem, oldBrush);
  DrawSunkenFrame(mem, &client);

  // Saves the pixel mapping and the empty clip state, which the final copy depends on.
  const int saved = SaveDC(mem);
  // Only this mode lets both extents be set freely. Until they are set below, one unit is still
  // one pixel, so the paper and corner marks use pixel coordinates.
  SetMapMode(mem, MM_ANISOTROPIC);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(mem, pen);
  oldBrush = SelectObject(mem, GetStockObject(WHITE_BRUSH));
  Rectangle(mem, p->rcFitted.left, p->rcFitted.top, p->rcFitted.right, p->rcFitted.bottom);
  SelectObject(mem, oldBrush);
  SelectObject(mem, oldPen);
  DeleteObject(pen);
  DrawOverlayCornerMarks(mem, pOemDev, p->rcFitted);
  if (p->rcPaperPt.right > 0 && p->rcPaperPt.bottom > 0) {
    // From here on, one unit is one point of the paper and the origin is its top left corner, so
    // the text code needs no scaling of its own.
    SetWindowExtEx(mem, p->rcPaperPt.right, p->rcPaperPt.bottom, nullptr);
    SetViewportExtEx(mem, p->rcFitted.right - p->rcFitted.left, p->rcFitted.bottom - p->rcFitted.top,
                     nullptr);
    SetViewportOrgEx(mem, p->rcFitted.left, p->rcFitted.top, nullptr);
    // Clips 10 points inside the paper's edges, so that large or repeated stamps do not run over
    // its border.
    IntersectClipRect(mem, 10, 10, p->rcPaperPt.right - 10, p->rcPaperPt.bottom - 10);
    DrawWMPreviewText(p, mem, p->rcPaperPt, pOemDev);
  }
  // Must come before the copy: BitBlt reads its source coordinates through the mapping of the
  // memory context, and the point mapping would pick the wrong area.
  RestoreDC(mem, saved);

  // An 8-bit display shows colours through a palette, so the bitmap needs one with the watermark's
  // colours in it; deeper displays take a plain copy.
  if (GetDeviceCaps(hdc, BITSPIXEL) == 8)
    CopyThroughPalette(p, hdc, info, bits, cw, ch);
  else
    BitBlt(hdc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY);
  // The bitmap is deselected before it is deleted, and the control's own context is released, not
  // deleted, because it came from GetDC.
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(control, hdc);
}
