// The two text layers of the page preview: the watermark placeholder (a fixed text in the
// watermark's colour and angle in every page cell) and the paper-size label (input paper, an arrow,
// output paper, copies) with the decimal and ellipsis helpers it uses.
#include <cstring>
#include <string>

#include "framework/preview.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/papergeometry.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "framework/wmgeom.h"

namespace {

BOOL IsBooklet(const OEMDEV* p) {
  return p->nDuplex == 3 || p->nDuplex == 4;
}

}  // namespace

// Splits the frame into one or two pages, divides each into N-up cells and draws the text in each
// cell. The result is the number of cells in one page, not the total for both halves, and 0 when
// the watermark is off.
LONG DrawWatermarkPlaceholder(HDC hdc, const RECT* pFrame, BOOL, const OEMDEV* pOemDev, BOOL bLandscape) {
  const LONG W = pFrame->right - pFrame->left, H = pFrame->bottom - pFrame->top;
  RECT halves[2] = {*pFrame, *pFrame};
  LONG nHalves = 1;
  BOOL mirrored[2] = {FALSE, FALSE};
  const BYTE mode = pOemDev->nLayoutMode;
  auto sideBySide = [&] {
    // Halves are rounded down: a frame 97 wide gives two of 48, and the last pixel column belongs
    // to neither.
    halves[0] = {pFrame->left, pFrame->top, pFrame->left + W / 2, pFrame->top + H};
    halves[1] = halves[0];
    OffsetRect(&halves[1], W / 2, 0);
    nHalves = 2;
  };
  auto oneAboveOther = [&] {
    halves[0] = {pFrame->left, pFrame->top, pFrame->left + W, pFrame->top + H / 2};
    halves[1] = halves[0];
    OffsetRect(&halves[1], 0, H / 2);
    nHalves = 2;
  };
  if (pOemDev->bLayout) {
    if (bLandscape && mode <= 3)
      sideBySide();
    else if (!bLandscape && (mode == 0 || mode == 1 || mode == 4 || mode == 5))
      oneAboveOther();
    // In a mirrored half the offset for the watermark position is reversed further down.
    mirrored[0] = mode == 2 || mode == 4;
    mirrored[1] = mode == 3 || mode == 5;
  }
  // Runs after the layout so that a booklet replaces the division chosen there.
  if (IsBooklet(pOemDev)) bLandscape ? sideBySide() : oneAboveOther();
  // Each half is a page turned against the sheet.
  if (nHalves == 2) bLandscape = !bLandscape;
  if (!pOemDev->bWmk) return 0;

  LONG cols, rows, points;
  const BOOL two = nHalves == 2;
  // The grid follows the orientation of a single page, which was turned above when there are two
  // halves. A landscape booklet with kind 1 therefore has 1 column and 2 rows in each half, at 4
  // points.
  switch (GetPreviewNupKind(pOemDev)) {
    case 1:
      cols = bLandscape ? 2 : 1, rows = bLandscape ? 1 : 2, points = two ? 4 : 6;
      break;
    case 2:
      cols = 2, rows = 2, points = two ? 3 : 4;
      break;
    case 3:
      cols = bLandscape ? 3 : 2, rows = bLandscape ? 2 : 3, points = two ? 2 : 4;
      break;
    case 4:
      cols = 3, rows = 3, points = two ? 1 : 3;
      break;
    case 5:
      cols = 4, rows = 4, points = two ? 1 : 2;
      break;
    default:
      cols = 1, rows = 1, points = two ? 6 : 10;
      break;
  }

  // Fonts take angles in tenths of a degree: -30 becomes -300 and then 3300.
  LONG a = 10 * pOemDev->WmkInfo.nAngle;
  if (a < 0) a += 3600;
  if (a > 3600) a -= 3600;
  // An angle beyond a whole turn either way is taken within the turn, so that the text is centred
  // by the same angle it is drawn at.
  if (a < 0 || a > 3600) a = (a % 3600 + 3600) % 3600;
  const COLORREF cr = static_cast<COLORREF>(pOemDev->WmkInfo.crColor);
  LONG rgb[3] = {GetRValue(cr), GetGValue(cr), GetBValue(cr)};
  // Halves the contrast towards light: 0 becomes 125 and 255 becomes 127 + 125 = 252, so no
  // component can exceed 255.
  if (pOemDev->WmkInfo.bBkGrnd)
    for (LONG& c : rgb) c = c * 5 / 10 + 125;
  if (pOemDev->nColorMode == 1) {
    // The weights add up to 100, which keeps the grey within 0 to 255; pure red gives 7650 / 100 =
    // 76. This comes after the lightening, so a background watermark is grey and light at once.
    const LONG grey = (30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100;
    rgb[0] = rgb[1] = rgb[2] = grey;
  }
  // The angle is taken as an unsigned 16-bit value by the tables, like the escapement.
  const LONG cs = GetCos1000(static_cast<WORD>(a)), sn = GetSin1000(static_cast<WORD>(a));
  const LONG posX = pOemDev->WmkInfo.ptWmkPos.x, posY = pOemDev->WmkInfo.ptWmkPos.y;
  static const WCHAR kText[] = u"********";
  const int kLen = 8;

  const COLORREF oldColour = SetTextColor(hdc, RGB(rgb[0], rgb[1], rgb[2]));
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  for (LONG half = 0; half < nHalves; ++half) {
    LOGFONTW lf = {};
    // A negative height asks for the character height without internal leading. At 96 dpi, 10
    // points give 13 pixels.
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, u"Times New Roman", LF_FACESIZE);
    // Both angles must be equal in the compatible graphics mode, where GDI does not turn
    // characters independently of the line.
    lf.lfEscapement = lf.lfOrientation = a;
    HFONT font = CreateFontIndirectW(&lf);
    // If the font cannot be created, the text is drawn in the font already selected, and nothing
    // is restored afterwards.
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
    const RECT& hr = halves[half];
    const LONG Wh = hr.right - hr.left, Hh = hr.bottom - hr.top;
    for (LONG j = 0; j < rows; ++j) {
      for (LONG i = 0; i < cols; ++i) {
        // Each edge is computed from the full width, so neighbouring cells share it and rounding
        // does not add up. A width of 95 in 3 columns has its edges at 0, 32, 63 and 95.
        const RECT cell = {hr.left + MulDiv(Wh, i, cols), hr.top + MulDiv(Hh, j, rows),
                           hr.left + MulDiv(Wh, i + 1, cols), hr.top + MulDiv(Hh, j + 1, rows)};
        SIZE ext = {};
        GetTextExtentPoint32W(hdc, kText, kLen, &ext);
        const LONG w = MulDiv(ext.cx, 1, 2), h = MulDiv(ext.cy, 1, 2);
        // Finds the text origin that puts the centre of the turned text on the centre of the cell.
        // At 0 degrees it is w to the left and h above; at 90 degrees it is h to the left and w
        // below. The sines and cosines are scaled by 1000, hence the division.
        LONG x = cell.left + (cell.right - cell.left) / 2 + MulDiv(-w * cs - h * sn, 1, 1000);
        LONG y = cell.top + (cell.bottom - cell.top) / 2 + MulDiv(w * sn - h * cs, 1, 1000);
        // Positions of 34 to 100 either way move the text by a third of the cell; values from -33
        // to 33 leave it centred. oy is negative because positive positions go up while y grows
        // downwards. In a cell 90 wide, posX = 50 moves the text 30 to the right, or to the left
        // if mirrored.
        LONG ox = (cell.right - cell.left) / 3, oy = -((cell.bottom - cell.top) / 3);
        if (mirrored[half]) ox = -ox, oy = -oy;
        if (posX >= -100 && posX <= -34) x -= ox;
        if (posX >= 34 && posX <= 100) x += ox;
        if (posY >= -100 && posY <= -34) y -= oy;
        if (posY >= 34 && posY <= 100) y += oy;
        ExtTextOutW(hdc, x, y, ETO_CLIPPED, &cell, kText, kLen, nullptr);
      }
    }
    if (font) {
      SelectObject(hdc, oldFont);
      DeleteObject(font);
    }
  }
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldColour);
  return cols * rows;
}

// Prints the quotient as a decimal without trailing zeros: 2159 by 10 gives 215.9, and 2100 by 10
// gives 210. The divisor is expected to be a power of ten, since its zeros set the number of
// places.
void FormatDecimal(LONG nValue, LONG nDivisor, WCHAR* pszOut, LONG cchOut) {
  if (!pszOut || cchOut <= 0) return;
  // A divisor below 1 has no decimal places; the value is shown whole.
  if (nDivisor < 1) nDivisor = 1;
  LONG digits = 0;
  // The 64-bit counter cannot overflow for any divisor that fits a LONG.
  for (LONGLONG p = 1; p < nDivisor; p *= 10) ++digits;
  WCHAR text[64];
  WCHAR pattern[16];
  wsprintfW(text, u"%d", nValue / nDivisor);
  if (digits > 0) {
    LONG rest = nValue % nDivisor;
    // The remainder of a negative value is negative in C++, and no sign may appear after the
    // point.
    if (rest < 0) rest = -rest;
    WCHAR frac[32];
    // Builds a pattern such as %02d so that leading zeros survive: 1105 by 100 leaves 5, printed
    // as 05, which gives 11.05.
    wsprintfW(pattern, u"%%0%dd", digits);
    wsprintfW(frac, pattern, rest);
    LONG n = lstrlenW(frac);
    while (n > 0 && frac[n - 1] == u'0') frac[--n] = 0;
    if (n > 0) {
      lstrcatW(text, u".");
      lstrcatW(text, frac);
    }
  }
  lstrcpynW(pszOut, text, cchOut);
}

// Shortens the text in place, so pszText needs room for nLength + 4 characters.
void FitTextWithEllipsis(HDC hdc, WCHAR* pszText, LONG nLength, LONG nTextWidth, LONG nAvailable) {
  if (!pszText || nLength <= 0) return;
  static const WCHAR kEllipsis[] = u"...";
  SIZE e = {};
  GetTextExtentPoint32W(hdc, kEllipsis, 3, &e);
  const LONG room = nAvailable - e.cx;
  const LONG average = (nTextWidth * 100) / nLength;
  // A first guess from the average character width, which saves measuring from the full length.
  // With 40 characters 200 wide, 112 available and an ellipsis of 12, room is 100 and k is 10000 /
  // 500 = 20. The loop below only shortens, so the guess can turn out a little too short.
  LONG k = average > 0 ? (room * 100) / average : nLength;
  // Never more characters than the text has.
  if (k > nLength) k = nLength;
  while (k > 0) {
    SIZE s = {};
    GetTextExtentPoint32W(hdc, pszText, k, &s);
    if (s.cx <= room) break;
    --k;
  }
  // With less room than the ellipsis itself k is negative; the text then becomes the ellipsis
  // alone.
  if (k < 0) k = 0;
  // sizeof includes the terminator, so this also ends the string.
  std::memcpy(pszText + k, kEllipsis, sizeof kEllipsis);
}

namespace {

// The paper of one line of the label.
struct LabelPaper {
  LONG nCode;
  LONG alSize[2];  // 0.1 mm
  LONG alFine[2];  // thousandths of a millimetre, 0 when unknown
};

// "name (WxHmm)" or "name (WxH")" for the user size, custom sizes and forms; the name alone else.
std::u16string LabelLine(LPPROPSHEETPAGEW pPage, const OEMDEV* p, const LabelPaper& paper, BYTE nKind,
                         BOOL bOutput) {
  // One character more than the look-up may fill, because a name of full length arrives without a
  // terminator.
  WCHAR name[OPTION_NAME_SIZE + 1] = {};
  BYTE unit = 0;
  GetPaperSizeDispName(paper.nCode, pPage, name, OPTION_NAME_SIZE, nKind, &unit);
  if (bOutput && paper.nCode == PAPER_USER && !name[0])
    GetPaperSizeDispName(paper.nCode, pPage, name, OPTION_NAME_SIZE, 1, &unit);
  std::u16string line(name);
  const BOOL custom = paper.nCode >= CUSTOM_PAPER_FIRST_CODE && paper.nCode <= CUSTOM_PAPER_LAST_CODE;
  if (paper.nCode != PAPER_USER && !IsCustomOrFormCode(paper.nCode)) return line;
  WCHAR a[32], b[32];
  if (unit == 0) {
    FormatDecimal(paper.alSize[0], 10, a, 32);
    FormatDecimal(paper.alSize[1], 10, b, 32);
    return line + u" (" + a + u"x" + b + u"mm)";
  }
  const BOOL thousandths = g_pCmnDevCap && g_pCmnDevCap->nPaperSizeFigure;
  LONG inch[2];
  if (paper.nCode == PAPER_USER) {
    // The user size has its own inch values, so what was entered is shown without converting from
    // millimetres.
    const SIZE32 in = bOutput ? p->sizOutUserDefPaperIN : p->sizInUserDefPaperIN;
    inch[0] = in.cx;
    inch[1] = in.cy;
  } else {
    // Only custom sizes have a range; for forms the limits stay unused.
    SIZE32 mn = {0, 0}, mx = {0, 0};
    if (custom)
      GetUserPaperRangeOpt(GetSheetDevOption(pPage), static_cast<const DevOptionEntry*>(GetDevOptionTable()),
                           g_pCmnDevCap, &mn, &mx);
    const LONG lo[2] = {mn.cx, mn.cy}, hi[2] = {mx.cx, mx.cy};
    for (int i = 0; i < 2; ++i) {
      const LONG v = paper.alSize[i], m = paper.alFine[i];
      BOOL atMin = FALSE, atMax = FALSE;
      if (custom) {
        // Compares in the finer unit when it is known, hence the factor 100 on the limits, and
        // otherwise in tenths. A size at a limit gets its own conversion below instead of the
        // ordinary one.
        atMin = m ? 100 * lo[i] >= m : v == lo[i];
        atMax = m ? m >= 100 * hi[i] : v == hi[i];
      }
      // The finer value is used only for thousandths: 215900 * 10 / 254 gives 8500, shown as 8.5.
      if (thousandths)
        inch[i] = atMin   ? TenthMmToThousandthInchUp(v)
                  : atMax ? TenthMmToThousandthInchDown(v)
                  : m     ? MulDivRound(m, 10, 254)
                          : TenthMmToThousandthInch(v);
      else
        inch[i] = atMin   ? TenthMmToHundredthInchUp(v)
                  : atMax ? TenthMmToHundredthInchDown(v)
                          : TenthMmToHundredthInch(v);
    }
  }
  const LONG divisor = thousandths ? 1000 : 100;
  FormatDecimal(inch[0], divisor, a, 32);
  FormatDecimal(inch[1], divisor, b, 32);
  // The inch mark: the double quote of the ANSI code page.
  WCHAR mark[2] = {};
  MultiByteToWideChar(CP_ACP, 0, "\"", 1, mark, 1);
  return line + u" (" + a + u"x" + b + mark + u")";
}

// Draws one line at (x0, y), shortened with an ellipsis when it is wider than the usable width;
// the line's height.
LONG DrawLabelLine(HDC hdc, std::u16string line, LONG x0, LONG y, LONG usable, const RECT* pClip) {
  SIZE s = {};
  GetTextExtentPoint32W(hdc, line.c_str(), static_cast<int>(line.size()), &s);
  if (s.cx > usable && !line.empty()) {
    const LONG n = static_cast<LONG>(line.size());
    std::u16string buffer = line;
    // Makes room for the ellipsis and terminator that FitTextWithEllipsis writes.
    buffer.resize(line.size() + 4, u'\0');
    FitTextWithEllipsis(hdc, buffer.data(), n, s.cx, usable);
    // Read back as a zero-terminated string, because the buffer keeps its full length after the
    // text was cut.
    line = buffer.c_str();
  }
  ExtTextOutW(hdc, x0, y, ETO_CLIPPED, pClip, line.c_str(), static_cast<UINT>(line.size()), nullptr);
  return s.cy;
}

}  // namespace

// Draws from top to bottom, each part starting where the previous one ended: input paper, arrow,
// output paper. The copies go into the lower right corner independently of that.
void DrawPaperSizeLabel(HDC hdc, const RECT* pInner, LPPROPSHEETPAGEW pPage, const LOGFONTW* pFont,
                        BOOL bFrozen) {
  const OEMDEV* p = GetPreviewOemDev(pPage, bFrozen);
  if (!p) return;
  LONG margins[4];
  // The sizes start at 0 because GetPaperSizeMetrics may leave them untouched.
  LabelPaper in = {p->nPaperSize, {0, 0}, {0, 0}};
  GetPaperSizeMetrics(pPage, p, in.nCode, FALSE, in.alSize, margins, in.alFine);
  LabelPaper out = {p->nOutPaperSize, {0, 0}, {0, 0}};
  const BOOL same = p->nOutPaperSize == OUTPAPER_SAME_356 || p->nOutPaperSize == OUTPAPER_SAME;
  if (same) {
    out = in;
  } else if (p->nOutPaperSize == OUTPAPER_TWICE) {
    // This output size is calculated and not looked up, so alFine stays 0. The code is resolved to
    // a concrete one so that a name can be found for it.
    GetOutPaperDimensions(g_pCmnDevCap, p, &out.alSize[0], &out.alSize[1]);
    out.nCode = ResolveOutPaperSize(g_pCmnDevCap, p->nPaperSize, OUTPAPER_TWICE);
  } else {
    GetPaperSizeMetrics(pPage, p, out.nCode, TRUE, out.alSize, margins, out.alFine);
  }

  const int saved = SaveDC(hdc);
  HFONT font = pFont ? CreateFontIndirectW(pFont) : nullptr;
  if (font) SelectObject(hdc, font);
  SetTextColor(hdc, RGB(255, 255, 255));
  SetBkMode(hdc, TRANSPARENT);
  const LONG x0 = pInner->left + 2;
  LONG y = pInner->top + 2;
  const LONG usable = pInner->right - 2 * x0;

  y += DrawLabelLine(hdc, LabelLine(pPage, p, in, 1, FALSE), x0, y, usable, pInner);

  // The arrow from the input to the output paper.
  SIZE x = {};
  GetTextExtentPoint32W(hdc, u"X", 1, &x);
  // A square as high as a line, reduced by a quarter on each side: a height of 16 leaves 8. The
  // triangle in it points down to the output paper.
  RECT sq = {x0 + x.cx / 4, y, x0 + x.cx / 4 + x.cy, y + x.cy};
  InflateRect(&sq, -(x.cy / 4), -(x.cy / 4));
  const POINT tri[3] = {
      {sq.left, sq.top}, {sq.left + (sq.right - sq.left) / 2, sq.bottom}, {sq.right, sq.top}};
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  Polygon(hdc, tri, 3);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  y += x.cy;

  if (same)
    DrawLabelLine(hdc, LabelLine(pPage, p, in, 1, FALSE), x0, y, usable, pInner);
  else
    DrawLabelLine(hdc, LabelLine(pPage, p, out, 3, TRUE), x0, y, usable, pInner);

  WCHAR copies[16];
  wsprintfW(copies, u"x%d", static_cast<int>(p->nCopies));
  SIZE c = {};
  GetTextExtentPoint32W(hdc, copies, lstrlenW(copies), &c);
  ExtTextOutW(hdc, pInner->right - c.cx - 2, pInner->bottom - c.cy - 2, 0, nullptr, copies,
              static_cast<UINT>(lstrlenW(copies)), nullptr);
  // Restoring takes the font out of the DC along with colour and mode, so it has to come before
  // the font is deleted.
  RestoreDC(hdc, saved);
  if (font) DeleteObject(font);
}
