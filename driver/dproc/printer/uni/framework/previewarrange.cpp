// How the document's pages are placed on the sheet in the page preview: page-number badges in the
// cells of the sheet's frame, in the page order the settings select; booklets and layout
// combinations split the frame into two halves, each with its own N-up cells.
#include <cstring>

#include "framework/preview.h"

namespace {

BOOL IsBooklet(const OEMDEV* p) {
  return p->nDuplex == 3 || p->nDuplex == 4;
}

// The badge of a page number drawn upright, 0 when there is none.
WORD UprightBadge(LONG n) {
  switch (n) {
    case 1:
      return 307;
    case 2:
      return 309;
    case 3:
      return 311;
    case 4:
      return 313;
    case 5:
      return 315;
    case 6:
      return 317;
    case 7:
      return 319;
    case 8:
      return 491;
    case 9:
      return 321;
    case 10:
      return 493;
    case 11:
      return 495;
    case 12:
      return 497;
    case 13:
      return 323;
    case 16:
      return 325;
    case 17:
      return 499;
    case 18:
      return 501;
    case 20:
      return 503;
    case 29:
      return 505;
    case 32:
      return 507;
    default:
      return 0;
  }
}

WORD UpsideDownBadge(LONG n) {
  switch (n) {
    case 1:
      return 509;
    case 2:
      return 511;
    case 3:
      return 513;
    case 4:
      return 515;
    case 5:
      return 517;
    case 6:
      return 519;
    case 7:
      return 521;
    case 9:
      return 523;
    case 13:
      return 525;
    case 16:
      return 527;
    default:
      return 0;
  }
}

RECT Cell(const RECT* f, LONG l, LONG t, LONG r, LONG b) {
  return {f->left + l, f->top + t, f->left + r, f->top + b};
}

// The page numbers of the four corner cells (top-left, top-right, bottom-left, bottom-right) by
// page order 4..7; null for the orders 0..3, which number nothing.
const LONG* CornerNumbers(const LONG (*table)[4], const OEMDEV* p) {
  const LONG order = p->nPageLayout;
  return (order >= 4 && order <= 7) ? table[order - 4] : nullptr;
}

void NumberCorners(HDC hdc, const RECT* f, const LONG (*table)[4], const OEMDEV* p, LONG cols, LONG rows) {
  const LONG* numbers = CornerNumbers(table, p);
  if (!numbers) return;
  const LONG W = f->right - f->left, H = f->bottom - f->top;
  const RECT cells[4] = {Cell(f, 0, 0, W / cols, H / rows), Cell(f, W * (cols - 1) / cols, 0, W, H / rows),
                         Cell(f, 0, H * (rows - 1) / rows, W / cols, H),
                         Cell(f, W * (cols - 1) / cols, H * (rows - 1) / rows, W, H)};
  DrawCellPageNumbers(hdc, 4, cells, numbers);
}

}  // namespace

void DrawPageArrangement(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape) {
  if (IsBooklet(pOemDev)) {
    if (DrawBookletPageNumbers(hdc, pFrame, pOemDev, bLandscape)) return;
  } else if (IsCombinationSide(pOemDev, bLandscape)) {
    if (DrawCombinationPageNumbers(hdc, pFrame, pOemDev, bLandscape)) return;
  }
  switch (GetPreviewNupKind(pOemDev)) {
    case 1:
      NumberCellsTwoUp(hdc, pFrame, pOemDev, bLandscape);
      break;
    case 2:
      NumberCellsFourUp(hdc, pFrame, pOemDev, bLandscape);
      break;
    case 3:
      NumberCellsSixUp(hdc, pFrame, pOemDev, bLandscape);
      break;
    case 4:
      NumberCellsNineUp(hdc, pFrame, pOemDev, bLandscape);
      break;
    case 5:
      NumberCellsSixteenUp(hdc, pFrame, pOemDev, bLandscape);
      break;
    default:
      NumberCellsOneUp(hdc, pFrame, pOemDev, bLandscape);
      break;
  }
}

void NumberCellsOneUp(HDC hdc, const RECT* pFrame, const OEMDEV*, BOOL) {
  const LONG one = 1;
  DrawCellPageNumbers(hdc, 1, pFrame, &one);
}

void NumberCellsTwoUp(HDC hdc, const RECT* f, const OEMDEV* p, BOOL bLandscape) {
  const LONG W = f->right - f->left, H = f->bottom - f->top;
  RECT cells[2];
  BOOL reversed;
  if (bLandscape) {
    cells[0] = Cell(f, 0, 0, W / 2, H);
    cells[1] = Cell(f, W / 2, 0, W, H);
    reversed = p->nPageLayout == 1 || p->nPageLayout == 3;
  } else {
    cells[0] = Cell(f, 0, 0, W, H / 2);
    cells[1] = Cell(f, 0, H / 2, W, H);
    reversed = p->nPageLayout == 3;
  }
  const LONG numbers[2] = {reversed ? 2 : 1, reversed ? 1 : 2};
  DrawCellPageNumbers(hdc, 2, cells, numbers);
}

void NumberCellsFourUp(HDC hdc, const RECT* f, const OEMDEV* p, BOOL) {
  static const LONG kNumbers[4][4] = {{1, 2, 3, 4}, {1, 3, 2, 4}, {2, 1, 4, 3}, {3, 1, 4, 2}};
  NumberCorners(hdc, f, kNumbers, p, 2, 2);
}

void NumberCellsSixUp(HDC hdc, const RECT* f, const OEMDEV* p, BOOL bLandscape) {
  static const LONG kWide[4][4] = {{1, 3, 4, 6}, {1, 5, 2, 6}, {3, 1, 6, 4}, {5, 1, 6, 2}};
  static const LONG kTall[4][4] = {{1, 2, 5, 6}, {1, 4, 3, 6}, {2, 1, 6, 5}, {4, 1, 6, 3}};
  if (bLandscape)
    NumberCorners(hdc, f, kWide, p, 3, 2);
  else
    NumberCorners(hdc, f, kTall, p, 2, 3);
}

void NumberCellsNineUp(HDC hdc, const RECT* f, const OEMDEV* p, BOOL) {
  static const LONG kNumbers[4][4] = {{1, 3, 7, 9}, {1, 7, 3, 9}, {3, 1, 9, 7}, {7, 1, 9, 3}};
  NumberCorners(hdc, f, kNumbers, p, 3, 3);
}

void NumberCellsSixteenUp(HDC hdc, const RECT* f, const OEMDEV* p, BOOL) {
  static const LONG kNumbers[4][4] = {{1, 4, 13, 16}, {1, 13, 4, 16}, {4, 1, 16, 13}, {13, 1, 16, 4}};
  NumberCorners(hdc, f, kNumbers, p, 4, 4);
}

void DrawCellPageNumbers(HDC hdc, LONG nCells, const RECT* pCells, const LONG* pNumbers) {
  for (LONG i = 0; i < nCells; ++i) {
    // The plain arrangement has badges for the numbers a corner cell can carry.
    const LONG n = pNumbers[i];
    const BOOL plain = (n >= 1 && n <= 7) || n == 9 || n == 13 || n == 16;
    const WORD id = plain ? UprightBadge(n) : 0;
    if (!id) continue;
    PreviewBitmap image, mask;
    if (!LoadPreviewPair(id, static_cast<WORD>(id + 1), &image, &mask)) continue;
    const RECT& c = pCells[i];
    DrawPreviewPair(hdc, &image, &mask, c.left + (c.right - c.left - image.cx) / 2, c.bottom - image.cy - 1);
  }
}

// --- Combination and booklet pictures ------------------------------------------------------------

LONG GetCombinationBadgeRow(const OEMDEV* p) {
  if (!p->bLayout) return 0;
  switch (p->nLayoutMode) {
    case 1:
      return 1;
    case 2:
    case 4:
      return 2;
    case 3:
    case 5:
      return 3;
    default:
      return 0;
  }
}

LONG DrawPageBadges(HDC hdc, LONG nCells, const RECT* pCells, const BadgePair* pBadges, const BYTE* pTopFlags,
                    const BYTE* pCorners) {
  for (LONG i = 0; i < nCells; ++i) {
    PreviewBitmap image, mask;
    if (!pBadges[i].wImage || !LoadPreviewPair(pBadges[i].wImage, pBadges[i].wMask, &image, &mask)) continue;
    const RECT& c = pCells[i];
    const LONG bw = image.cx, bh = image.cy;
    LONG x, y;
    switch (pCorners ? pCorners[i] : 0) {
      case 1:
        x = c.left + 1, y = c.top + 1;
        break;
      case 2:
        x = c.right - bw - 1, y = c.top + 1;
        break;
      case 3:
        x = c.left + 1, y = c.bottom - bh - 1;
        break;
      case 4:
        x = c.right - bw - 1, y = c.bottom - bh - 1;
        break;
      default:
        x = c.left + (c.right - c.left - bw) / 2;
        y = (pTopFlags && pTopFlags[i]) ? c.top + 1 : c.bottom - bh - 1;
        break;
    }
    DrawPreviewPair(hdc, &image, &mask, x, y);
  }
  return 1;
}

namespace {

// The base sequence A of the first group (one number per labelled cell of a half) and N, the pages
// per group; FALSE when the page order has no picture.
BOOL BaseSequence(const OEMDEV* p, BOOL bLandscape, BOOL bBooklet, LONG* pCount, LONG* pPages, LONG a[4]) {
  const LONG k = GetPreviewNupKind(p);
  const LONG order = p->nPageLayout;
  static const LONG kFour[4][4] = {{1, 2, 3, 4}, {1, 3, 2, 4}, {2, 1, 4, 3}, {3, 1, 4, 2}};
  static const LONG kSixPortrait[4][4] = {{1, 3, 4, 6}, {1, 5, 2, 6}, {3, 1, 6, 4}, {5, 1, 6, 2}};
  static const LONG kSixLandscape[4][4] = {{1, 2, 5, 6}, {1, 4, 3, 6}, {2, 1, 6, 5}, {4, 1, 6, 3}};
  static const LONG kNine[4][4] = {{1, 3, 7, 9}, {1, 7, 3, 9}, {3, 1, 9, 7}, {7, 1, 9, 3}};
  static const LONG kSixteen[4][4] = {{1, 4, 13, 16}, {1, 13, 4, 16}, {4, 1, 16, 13}, {13, 1, 16, 4}};
  static const LONG kPages[6] = {1, 2, 4, 6, 9, 16};
  *pPages = kPages[k];
  if (k == 0) {
    *pCount = 1;
    a[0] = 1;
    return TRUE;
  }
  if (k == 1) {
    BOOL forward, backward;
    if (bBooklet) {
      forward = order == 0 || order == 2;
      backward = order == 1 || order == 3;
    } else {
      forward = order == (bLandscape ? 2 : 0);
      backward = order == (bLandscape ? 3 : 1);
    }
    if (!forward && !backward) return FALSE;
    *pCount = 2;
    a[0] = forward ? 1 : 2;
    a[1] = forward ? 2 : 1;
    return TRUE;
  }
  if (order < 4 || order > 7) return FALSE;
  const LONG(*table)[4] = k == 2   ? kFour
                          : k == 3 ? (bLandscape ? kSixLandscape : kSixPortrait)
                          : k == 4 ? kNine
                                   : kSixteen;
  *pCount = 4;
  for (int i = 0; i < 4; ++i) a[i] = table[order - 4][i];
  return TRUE;
}

// The cells of both halves, the first half's first (8.172's cell table); the count.
LONG BuildHalfCells(const RECT* f, LONG k, BOOL bLandscape, RECT cells[8]) {
  const LONG X = f->left, Y = f->top, W = f->right - f->left, H = f->bottom - f->top;
  LONG n = 0;
  auto add = [&](LONG l, LONG t, LONG r, LONG b) { cells[n++] = {l, t, r, b}; };
  auto grid2x2 = [&](const LONG xs[2][2], const LONG ys[2][2]) {
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col) add(xs[col][0], ys[row][0], xs[col][1], ys[row][1]);
  };
  if (k == 0) {
    if (bLandscape) {
      add(X, Y, X + W / 2, Y + H);
      add(X + W / 2, Y, X + W, Y + H);
    } else {
      add(X, Y, X + W, Y + H / 2);
      add(X, Y + H / 2, X + W, Y + H);
    }
    return n;
  }
  if (bLandscape) {
    LONG first[2][2], second[2][2], rows[2][2];
    switch (k) {
      case 1: {
        for (int half = 0; half < 2; ++half) {
          const LONG x0 = half ? X + W / 2 : X, x1 = half ? X + W : X + W / 2;
          add(x0, Y, x1, Y + H / 2);
          add(x0, Y + H / 2, x1, Y + H);
        }
        return n;
      }
      case 2: {
        const LONG cw = W / 4, ch = H / 2;
        const LONG f0[2][2] = {{X, X + cw}, {X + cw, X + W / 2}};
        const LONG s0[2][2] = {{X + W / 2, X + W / 2 + cw}, {X + W / 2 + cw, X + W}};
        const LONG r0[2][2] = {{Y, Y + ch}, {Y + ch, Y + H}};
        memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second), memcpy(rows, r0, sizeof rows);
        break;
      }
      case 3: {
        const LONG cw = W / 4, ch = H / 3;
        const LONG f0[2][2] = {{X, X + cw}, {X + cw, X + W / 2 - 1}};
        const LONG s0[2][2] = {{X + W / 2 + 1, X + W / 2 + cw}, {X + W - cw, X + W}};
        const LONG r0[2][2] = {{Y, Y + ch}, {Y + 2 * ch, Y + H}};
        memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second), memcpy(rows, r0, sizeof rows);
        break;
      }
      case 4: {
        const LONG cw = W / 6, ch = H / 3;
        const LONG f0[2][2] = {{X, X + cw}, {X + W / 2 - cw - 1, X + W / 2 - 1}};
        const LONG s0[2][2] = {{X + W / 2 + 1, X + W / 2 + cw + 1}, {X + W - cw, X + W}};
        const LONG r0[2][2] = {{Y, Y + ch}, {Y + 2 * ch, Y + H}};
        memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second), memcpy(rows, r0, sizeof rows);
        break;
      }
      default: {
        const LONG cw = W / 8, ch = H / 4;
        const LONG f0[2][2] = {{X, X + cw}, {X + W / 2 - cw, X + W / 2 - 1}};
        const LONG s0[2][2] = {{X + W / 2 + 1, X + W / 2 + cw + 1}, {X + W - cw, X + W}};
        const LONG r0[2][2] = {{Y, Y + ch}, {Y + H - ch, Y + H}};
        memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second), memcpy(rows, r0, sizeof rows);
        break;
      }
    }
    grid2x2(first, rows);
    grid2x2(second, rows);
    return n;
  }
  LONG cols[2][2], first[2][2], second[2][2];
  switch (k) {
    case 1: {
      const LONG c0[2][2] = {{X, X + W / 2}, {X + W / 2, X + W}};
      memcpy(cols, c0, sizeof cols);
      // One row per half, the cells one pixel away from the middle line.
      for (int col = 0; col < 2; ++col) add(cols[col][0], Y, cols[col][1], Y + H / 2 - 1);
      for (int col = 0; col < 2; ++col) add(cols[col][0], Y + H / 2 + 1, cols[col][1], Y + H);
      return n;
    }
    case 2: {
      const LONG cw = W / 2, ch = H / 4;
      const LONG c0[2][2] = {{X, X + cw}, {X + cw, X + W}};
      const LONG f0[2][2] = {{Y, Y + ch}, {Y + ch - 1, Y + H / 2 - 1}};
      const LONG s0[2][2] = {{Y + H / 2 + 1, Y + H / 2 + ch + 1}, {Y + H / 2 + ch, Y + H}};
      memcpy(cols, c0, sizeof cols), memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second);
      break;
    }
    case 3: {
      const LONG cw = W / 3, ch = H / 4;
      const LONG c0[2][2] = {{X, X + cw}, {X + 2 * cw, X + W}};
      const LONG f0[2][2] = {{Y, Y + ch}, {Y + ch - 1, Y + H / 2 - 1}};
      const LONG s0[2][2] = {{Y + H / 2 + 1, Y + H / 2 + ch + 1}, {Y + H / 2 + ch, Y + H}};
      memcpy(cols, c0, sizeof cols), memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second);
      break;
    }
    case 4: {
      const LONG cw = W / 3, ch = H / 6;
      const LONG c0[2][2] = {{X, X + cw}, {X + 2 * cw, X + W}};
      const LONG f0[2][2] = {{Y, Y + ch}, {Y + 2 * ch - 1, Y + H / 2 - 1}};
      const LONG s0[2][2] = {{Y + H / 2 + 2, Y + H / 2 + ch + 2}, {Y + H - ch, Y + H}};
      memcpy(cols, c0, sizeof cols), memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second);
      break;
    }
    default: {
      const LONG cw = W / 4, ch = H / 8;
      const LONG c0[2][2] = {{X, X + cw}, {X + 3 * cw, X + W}};
      const LONG f0[2][2] = {{Y, Y + ch}, {Y + 3 * ch, Y + H / 2 - 1}};
      const LONG s0[2][2] = {{Y + H / 2 + 1, Y + H / 2 + ch + 1}, {Y + H - ch, Y + H}};
      memcpy(cols, c0, sizeof cols), memcpy(first, f0, sizeof first), memcpy(second, s0, sizeof second);
      break;
    }
  }
  grid2x2(cols, first);
  grid2x2(cols, second);
  return n;
}

LONG DrawHalvesBadges(HDC hdc, const RECT* pFrame, const OEMDEV* p, BOOL bLandscape, BOOL bBooklet) {
  LONG count = 0, pages = 0, a[4] = {};
  if (!BaseSequence(p, bLandscape, bBooklet, &count, &pages, a)) return 0;
  const LONG row = bBooklet ? 1 : GetCombinationBadgeRow(p);
  const LONG k = GetPreviewNupKind(p);
  RECT cells[8];
  const LONG nCells = BuildHalfCells(pFrame, k, bLandscape, cells);
  BadgePair badges[8] = {};
  BYTE top[8] = {}, corners[8] = {};
  for (LONG half = 0; half < 2; ++half) {
    // Row 0: A, A + N; row 1: A, A; row 2: A reversed upside down, A; row 3: A, A reversed upside down.
    const BOOL turned = (row == 2 && half == 0) || (row == 3 && half == 1);
    for (LONG i = 0; i < count; ++i) {
      LONG n = turned ? a[count - 1 - i] : a[i];
      if (row == 0 && half == 1) n += pages;
      const WORD id = turned ? UpsideDownBadge(n) : UprightBadge(n);
      const LONG cell = half * count + i;
      badges[cell] = {id, static_cast<WORD>(id ? id + 1 : 0)};
      top[cell] = turned ? 1 : 0;
      corners[cell] = static_cast<BYTE>(i + 1);
    }
  }
  const BOOL useCorners = k == 4 || k == 5;
  return DrawPageBadges(hdc, nCells, cells, badges, (row == 2 || row == 3) ? top : nullptr,
                        useCorners ? corners : nullptr);
}

}  // namespace

LONG DrawCombinationPageNumbers(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape) {
  const BYTE mode = pOemDev->nLayoutMode;
  if ((bLandscape && (mode == 4 || mode == 5)) || (!bLandscape && (mode == 2 || mode == 3))) return 0;
  return DrawHalvesBadges(hdc, pFrame, pOemDev, bLandscape, FALSE);
}

LONG DrawBookletPageNumbers(HDC hdc, const RECT* pFrame, const OEMDEV* pOemDev, BOOL bLandscape) {
  return DrawHalvesBadges(hdc, pFrame, pOemDev, bLandscape, TRUE);
}
