// The separator page and the outlined text it is drawn with.
#include "frame/separator.h"

#include <cmath>
#include <cstring>

#include "frame/capability.h"
#include "frame/counters.h"
#include "frame/fontface.h"
#include "frame/jobsettings.h"
#include "frame/modelstrings.h"
#include "frame/record.h"
#include "frame/tabsheet.h"
#include "framework/wmgeom.h"
#include "pclxl/pxlpath.h"
#include "pclxl/pxlsession.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"

namespace {
const DWORD kSepTag = POOL_TAG('D', 's', 'e', 'p');

OEMDEV* JobOem(RenderPdev* pdev) {
  return reinterpret_cast<OEMDEV*>(GetOemDev(pdev->devModeObject));
}

// Ticket offsets of the values the separator page changes (the ticket copies these OEMDEV fields).
const DWORD kTicketTray = 14;
const DWORD kTicketOrientation = 16;
const DWORD kTicketRotate180 = 29;

// The screen context's scale from logical units to pixels.
void ScreenScale(HDC dc, LONG* num, LONG* den) {
  SIZE viewport{1, 1}, window{1, 1};
  GetViewportExtEx(dc, &viewport);
  GetWindowExtEx(dc, &window);
  *num = viewport.cx ? viewport.cx : 1;
  *den = window.cx ? window.cx : 1;
}

BOOL CharFullWidth(HDC dc, WCHAR ch, LONG* width) {
  ABC abc;
  if (!width || !GetCharABCWidthsW(dc, ch, ch, &abc)) return FALSE;
  *width = abc.abcA + (LONG)abc.abcB + abc.abcC;
  return TRUE;
}

// Makes a font of a row's face at `points`; the default font's face when that face has none.
HFONT MakeRowFont(RenderPdev* pdev, HDC dc, const CHAR* faceAnsi, LONG points, LONG* height) {
  WCHAR face[33] = {};
  MultiByteToWideChar(CP_ACP, 0, faceAnsi, (int)strnlen(faceAnsi, 32), face, 32);
  face[32] = 0;
  LOGFONTW lf;
  if (!FindFontByFace(dc, face, FALSE, &lf) &&
      !FindFontByFace(dc, pdev->defaultFonts[0].lfFaceName, FALSE, &lf))
    return nullptr;
  *height = MulDiv(points, pdev->resoV ? pdev->resoV : JobOem(pdev)->nResoV, 72);
  lf.lfHeight = -*height;
  return CreateFontIndirectW(&lf);
}

// Fits a set of lines into `limit` dots: measures them with the font of `points` and shrinks the
// point size until the widest (plus `extra`) fits. The font stays selected; 0 points fails.
HFONT FitFont(RenderPdev* pdev, HDC dc, const CHAR* face, LONG points, const WCHAR* const* lines, int count,
              LONG extra, LONG limit, LONG* height) {
  for (;;) {
    if (points <= 0) return nullptr;
    HFONT font = MakeRowFont(pdev, dc, face, points, height);
    if (!font) return nullptr;
    HGDIOBJ old = SelectObject(dc, font);
    if (!old) {
      DeleteObject(font);
      return nullptr;
    }
    LONG widest = 0;
    bool measured = true;
    for (int i = 0; i < count && measured; ++i) {
      LONG w = 0;
      measured = GetStringWidth(dc, lines[i], &w);
      if (w > widest) widest = w;
    }
    if (!measured) {
      SelectObject(dc, old);
      DeleteObject(font);
      return nullptr;
    }
    if (widest + extra <= limit) return font;
    SelectObject(dc, old);
    DeleteObject(font);
    LONG smaller = MulDiv(points, limit, widest + extra);
    points = smaller < points ? smaller : points - 1;
  }
}

}  // namespace

void SeparatorUserName(RenderPdev*, WCHAR* out, DWORD capacity) {
  // The account of the calling thread: the one that prints.
  out[0] = 0;
  DWORD size = capacity;
  if (!GetUserNameW(out, &size)) out[0] = 0;
}

namespace {
// One rectangle path and its paint.
void FrameArea(RenderPdev* pdev, LONG width, LONG height) {
  WriteSetBrushSource(pdev, nullptr, 0, 0, 0, 0, TRUE);
  const BYTE black[3] = {0, 0, 0};
  WriteSetPenSource(pdev, black, FALSE);
  WriteNewPath(pdev);
  SHORT box[4] = {0, 0, ClampToShort(width), ClampToShort(height)};
  WriteRectanglePath(pdev, 2, box);
  WritePaintPath(pdev);
}
}  // namespace

BOOL GetStringWidth(HDC screen, const WCHAR* text, LONG* width) {
  if (!text || !width) return FALSE;
  LONG sum = 0;
  for (const WCHAR* p = text; *p; ++p) {
    LONG w;
    if (!CharFullWidth(screen, *p, &w)) return FALSE;
    sum += w;
  }
  *width = sum;
  return TRUE;
}

BOOL EmitGlyphPath(RenderPdev* pdev, const BYTE* outline, DWORD size, LONG fontHeight, LONG x, LONG y) {
  bool emitted = false;
  DWORD at = 0;
  // Points are kept as whole dots relative to the glyph origin, y flipped to grow downwards.
  auto flip = [fontHeight](const POINTFX& p, LONG* px, LONG* py) {
    *px = p.x.value;
    *py = fontHeight - p.y.value;
  };
  while (at + sizeof(TTPOLYGONHEADER) <= size) {
    TTPOLYGONHEADER head;
    std::memcpy(&head, outline + at, sizeof head);
    if (head.cb < sizeof head || head.cb > size - at) return FALSE;
    const DWORD end = at + head.cb;
    LONG cx, cy;
    flip(head.pfxStart, &cx, &cy);
    PxlPoint start{ClampToShort(x + cx), ClampToShort(y + cy)};
    SetCursorToPoint(pdev, 1, &start);
    emitted = true;
    DWORD rec = at + sizeof head;
    while (rec + 4 <= end) {
      WORD type, count;
      std::memcpy(&type, outline + rec, 2);
      std::memcpy(&count, outline + rec + 2, 2);
      const DWORD bytes = 4 + (DWORD)count * sizeof(POINTFX);
      if (count == 0 || bytes > end - rec) return FALSE;
      const BYTE* pts = outline + rec + 4;
      auto point = [pts](WORD i) {
        POINTFX p;
        std::memcpy(&p, pts + i * sizeof(POINTFX), sizeof p);
        return p;
      };
      const bool last = rec + bytes >= end;
      if (type == TT_PRIM_LINE) {
        PxlPoint* rel = static_cast<PxlPoint*>(GlobalAllocZero(sizeof(PxlPoint) * count, kSepTag));
        if (!rel) return FALSE;
        bool small = true;
        for (WORD i = 0; i < count; ++i) {
          LONG px, py;
          flip(point(i), &px, &py);
          LONG dx = px - cx, dy = py - cy;
          rel[i] = {ClampToShort(dx), ClampToShort(dy)};
          small &= dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127;
          cx = px;
          cy = py;
        }
        WriteLineRelPath(pdev, count, rel, small ? 1 : 3);
        GlobalFreeMem(rel);
      } else if (type == TT_PRIM_QSPLINE) {
        // A quadratic B-spline: each control point with the on-curve midpoint to the next one (or
        // the record's final point) is one quadratic segment, sent as a cubic.
        const WORD segments = (WORD)(count - 1);
        PxlPoint* rel = static_cast<PxlPoint*>(
            GlobalAllocZero(sizeof(PxlPoint) * 3 * (segments ? segments : 1), kSepTag));
        if (!rel) return FALSE;
        bool small = true;
        WORD n = 0;
        for (WORD i = 0; i + 1 < count; ++i) {
          LONG qx, qy, ex, ey;
          flip(point(i), &qx, &qy);
          if (i + 2 < count) {
            LONG nx, ny;
            flip(point((WORD)(i + 1)), &nx, &ny);
            ex = (qx + nx) / 2;
            ey = (qy + ny) / 2;
          } else {
            flip(point((WORD)(i + 1)), &ex, &ey);
          }
          const LONG c1x = cx / 3 + 2 * qx / 3, c1y = cy / 3 + 2 * qy / 3;
          const LONG c2x = 2 * qx / 3 + ex / 3, c2y = 2 * qy / 3 + ey / 3;
          const LONG d[6] = {c1x - cx, c1y - cy, c2x - cx, c2y - cy, ex - cx, ey - cy};
          for (int k = 0; k < 6; ++k) small &= d[k] >= -128 && d[k] <= 127;
          rel[n++] = {ClampToShort(d[0]), ClampToShort(d[1])};
          rel[n++] = {ClampToShort(d[2]), ClampToShort(d[3])};
          rel[n++] = {ClampToShort(d[4]), ClampToShort(d[5])};
          cx = ex;
          cy = ey;
        }
        if (n) WriteBezierRelPath(pdev, n, rel, small ? 1 : 3);
        GlobalFreeMem(rel);
        if (last) WriteCloseSubPath(pdev);
      } else {
        return FALSE;
      }
      rec += bytes;
    }
    at = end;
  }
  if (emitted) WritePaintPath(pdev);
  return TRUE;
}

BOOL DrawGlyphOutline(RenderPdev* pdev, HDC screen, WCHAR ch, LONG fontHeight, LONG x, LONG y) {
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  GLYPHMETRICS gm;
  DWORD size = GetGlyphOutlineW(screen, ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
  if (size == GDI_ERROR) return FALSE;
  if (size == 0) return TRUE;
  BYTE* outline = static_cast<BYTE*>(GlobalAllocZero(size, kSepTag));
  if (!outline) return FALSE;
  BOOL ok = GetGlyphOutlineW(screen, ch, GGO_NATIVE, &gm, size, outline, &identity) == size &&
            EmitGlyphPath(pdev, outline, size, fontHeight, x, y);
  GlobalFreeMem(outline);
  return ok;
}

BOOL DrawOutlinedString(RenderPdev* pdev, HDC screen, const WCHAR* text, LONG length, LONG fontHeight,
                        LONG angle, LONG x, LONG y) {
  if (!text) return FALSE;
  LONG num, den;
  ScreenScale(screen, &num, &den);
  LONG penX = x;
  for (LONG i = 0; i < length && text[i]; ++i) {
    const WCHAR ch = text[i];
    if (ch > u' ') {
      LONG gx, gy;
      RotatePoint(x, y, angle, penX, y, &gx, &gy);
      if (!DrawGlyphOutline(pdev, screen, ch, fontHeight, gx, gy)) return FALSE;
    }
    LONG w;
    if (!CharFullWidth(screen, ch, &w)) return FALSE;
    penX += MulDiv(w, num, den);
  }
  return TRUE;
}

BOOL DrawOutlinedText(RenderPdev* pdev, HDC screen, const WCHAR* text, LONG fontHeight, LONG x, LONG y) {
  return DrawOutlinedString(pdev, screen, text, lstrlenW(text), fontHeight, 0, x, y);
}

void GetSeparatorPageArea(RenderPdev* pdev, LONG* x, LONG* y, LONG* width, LONG* height) {
  // The sheet printed on (the output paper), seen as a portrait sheet.
  PageGeometry g;
  CalcPageGeometry(&g, pdev->devModeObject, 1);
  const LONG left = g.leftOffset, top = g.topOffset;
  const LONG right = g.paperWidthDots - g.printWidthDots - left;
  const LONG bottom = g.paperHeightDots - g.printHeightDots - top;
  const LONG mx = left > right ? left : right, my = top > bottom ? top : bottom;
  *width = g.paperWidthDots - 2 * mx;
  *height = g.paperHeightDots - 2 * my;
  if (*width < 0) *width = 0;
  if (*height < 0) *height = 0;
  // Centred on the sheet: the larger margin on both sides.
  *x = mx;
  *y = my;
}

BOOL BuildSeparatorPage(RenderPdev* pdev, LONG left, LONG top, LONG width, LONG height, BOOL closing) {
  HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return FALSE;
  const SeparatorTextEntry* rows = GetSeparatorPageText();  // built in, or the model's
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const SeparatorTextEntry& title = rows[closing ? SEPARATOR_END : SEPARATOR_START];
  BOOL ok = FALSE;
  HGDIOBJ original = GetCurrentObject(dc, OBJ_FONT);
  LONG height1 = 0;
  const WCHAR* titleLines[1] = {title.szLabel};
  HFONT font = FitFont(pdev, dc, title.szFace, title.lPointSize, titleLines, 1, 0, width, &height1);
  if (font) {
    WriteNewPath(pdev);
    const bool gray = JobOem(pdev)->nColorMode == 1;
    WriteSetColorSpace(pdev, gray ? 1 : 2, nullptr, 0);
    const BYTE black[3] = {0, 0, 0};
    WriteSetBrushSource(pdev, black, 0, 0, 0, 0, FALSE);
    WriteSetPenSource(pdev, nullptr, TRUE);
    LONG titleWidth = 0;
    ok = GetStringWidth(dc, title.szLabel, &titleWidth) &&
         DrawOutlinedText(pdev, dc, title.szLabel, height1, left + (width - titleWidth) / 2, top + height1);
    SelectObject(dc, original);
    DeleteObject(font);
  }
  if (ok) {
    WCHAR user[129], host[18] = {}, access[6] = {}, lines[5][300];
    SeparatorUserName(pdev, user, 129);
    const BYTE* devd = pdev->devModeObject + 7904;
    if (cap && cap->Separator_HostName) {
      std::memcpy(host, devd + 1717, 17 * sizeof(WCHAR));
      host[17] = 0;
    }
    if (cap && cap->Separator_AccessNum) {
      CHAR ansi[6] = {};
      std::memcpy(ansi, devd + 1751, 5);
      MultiByteToWideChar(CP_ACP, 0, ansi, -1, access, 6);
      access[5] = 0;
    }
    wsprintfW(lines[0], u"%s\t:%s", rows[SEPARATOR_USER].szLabel, user);
    wsprintfW(lines[1], u"%s\t:%s", rows[SEPARATOR_HOST].szLabel, host);
    wsprintfW(lines[2], u"%s\t:%s", rows[SEPARATOR_ACCESS].szLabel, access);
    LONG sheets = (LONG)GetSheetNumber(pdev) - (LONG)GetTabState(pdev)->copyStartSheet;
    wsprintfW(lines[3], u"%s\t:%ld", rows[SEPARATOR_SHEET].szLabel, sheets);
    lstrcpynW(lines[4], pdev->printerName, 300);
    const WCHAR* measured[5] = {lines[0], lines[1], lines[2], lines[3], lines[4]};
    LONG h = 0;
    font = FitFont(pdev, dc, rows[SEPARATOR_USER].szFace, rows[SEPARATOR_USER].lPointSize, measured, 5, 100,
                   width, &h);
    ok = font != nullptr;
    if (font) {
      const LONG x = left + 100;
      LONG y = top + height / 3;
      ok = DrawOutlinedText(pdev, dc, lines[0], h, x, y) &&
           DrawOutlinedText(pdev, dc, lines[1], h, x, y + h) &&
           DrawOutlinedText(pdev, dc, lines[2], h, x, y + 2 * h) &&
           (!closing || DrawOutlinedText(pdev, dc, lines[3], h, x, y + 3 * h)) &&
           DrawOutlinedText(pdev, dc, lines[4], h, x, top + height - 2 * h);
      SelectObject(dc, original);
      DeleteObject(font);
    }
  }
  DeleteDC(dc);
  return ok;
}

BOOL PrintSeparatorPage(RenderPdev* pdev, WORD copies, BOOL closing, BOOL lastCopy) {
  JobBlock* job = &pdev->job;
  OEMDEV* oem = JobOem(pdev);
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const LONG pageType = cap ? cap->SeparatePage_Type : 0;
  job->driverSheetInProgress = 1;
  const bool recorded = job->pageSegmentCount > 0 && job->pageSegments;
  JobTicket ticket;
  if (closing) {
    if (recorded)
      ticket = job->pageSegments[job->pageSegmentCount - 1].ticket;
    else
      SnapshotJobTicket(pdev, &ticket);
    ApplyJobTicket(pdev, &ticket);
    if (oem->nDuplex != 1 && IsDuplexablePage(pdev) && IsBackSide(pdev)) {
      // The separator starts on a sheet of its own.
      WriteBeginPage(pdev, &ticket);
      WriteEndPage(pdev, copies ? copies : 1);
    }
  }
  if (!recorded)
    SnapshotJobTicket(pdev, &ticket);
  else
    ticket = job->pageSegments[closing ? job->pageSegmentCount - 1 : 0].ticket;
  ApplyJobTicket(pdev, &ticket);
  ResetPageState(pdev);
  const BOOL twoSidedPage = IsDuplexablePage(pdev);
  SHORT tray = oem->CoverPrinter.nSeparatorTray;
  if (tray != 0x7FFF) std::memcpy(ticket.settings + kTicketTray, &tray, 2);
  if (pageType != 2) {
    ticket.settings[kTicketOrientation] = 1;
    ticket.settings[kTicketRotate180] = 0;
  }
  ApplyJobTicket(pdev, &ticket);
  WriteBeginPage(pdev, &ticket);
  LONG x, y, w, h;
  GetSeparatorPageArea(pdev, &x, &y, &w, &h);
  if (pageType == 2 && ticket.settings[kTicketOrientation] == 2) {
    LONG t = x;
    x = y;
    y = t;
    t = w;
    w = h;
    h = t;
  }
  WriteSetPageDefaultCTM(pdev);
  job->pageOriginX = ClampToShort(x);
  job->pageOriginY = ClampToShort(y);
  WriteSetPageOrigin(pdev);
  WriteSetPageScale(pdev, 1000000, 1000000);
  FrameArea(pdev, w, h);
  BuildSeparatorPage(pdev, 0, 0, w, h, closing);
  WriteEndPage(pdev, 1);
  ResetStateCache(pdev);
  if (oem->nDuplex != 1 && twoSidedPage) {
    if (!IsDriverSeparatorPage() && oem->CoverPrinter.nSeparatorMode == 1) {
      AddSides(pdev, 1);
      AddFaces(pdev, 1);
    } else if (!(closing && lastCopy)) {
      WriteBeginPage(pdev, &ticket);
      WriteEndPage(pdev, 1);
    }
  }
  job->driverSheetInProgress = 0;
  return 1;
}
