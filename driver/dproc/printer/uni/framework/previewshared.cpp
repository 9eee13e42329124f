// The pieces the preview pictures share: the bitmaps of ZEDQ_IMG drawn at natural size (masked
// pictures as mask with SRCAND, then image with SRCINVERT), the layout-combination tests, the two
// booklet marks, the paper-size look-ups behind the size label and the sunken frame.
#include <cstring>

#include "framework/preview.h"
#include "modeldata/capability.h"
#include "modeldata/optionrows.h"
#include "settings/papergeometry.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetaccess.h"
#include "startup.h"

// --- Bitmaps -------------------------------------------------------------------------------------

BOOL LoadPreviewBitmap(WORD wId, PreviewBitmap* pBitmap) {
  // Cleared before the first exit, so that after a failure the struct can still be passed to
  // BlitPreviewBitmap and FreePreviewBitmap.
  pBitmap->hBitmap = nullptr;
  pBitmap->cx = pBitmap->cy = 0;
  HINSTANCE hImg = GetImgResInstance();
  if (!hImg) return FALSE;
  HBITMAP hbm = LoadBitmapW(hImg, MAKEINTRESOURCEW(wId));
  if (!hbm) return FALSE;
  BITMAP bm = {};
  if (!GetObjectW(hbm, sizeof bm, &bm)) {
    // The handle is not in pBitmap yet, so the caller could not release it.
    DeleteObject(hbm);
    return FALSE;
  }
  pBitmap->hBitmap = hbm;
  pBitmap->cx = bm.bmWidth;
  pBitmap->cy = bm.bmHeight;
  return TRUE;
}

// Clearing the handle makes a second call harmless. The size is kept, so cx and cy must not be
// used to tell whether a bitmap is loaded.
void FreePreviewBitmap(PreviewBitmap* pBitmap) {
  if (pBitmap->hBitmap) DeleteObject(pBitmap->hBitmap);
  pBitmap->hBitmap = nullptr;
}

void BlitPreviewBitmap(HDC hdc, const PreviewBitmap* pBitmap, LONG x, LONG y, DWORD dwRop) {
  if (!pBitmap->hBitmap) return;
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, pBitmap->hBitmap);
  BitBlt(hdc, x, y, pBitmap->cx, pBitmap->cy, mem, 0, 0, dwRop);
  // The bitmap has to leave the memory DC before the caller deletes it, since GDI does not delete
  // a bitmap that is still selected.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Gives both bitmaps or neither. Both loads run before the test, so both structs are initialised
// by the time they are freed on failure.
BOOL LoadPreviewPair(WORD wImage, WORD wMask, PreviewBitmap* pImage, PreviewBitmap* pMask) {
  BOOL bImage = LoadPreviewBitmap(wImage, pImage);
  BOOL bMask = LoadPreviewBitmap(wMask, pMask);
  if (bImage && bMask) return TRUE;
  FreePreviewBitmap(pImage);
  FreePreviewBitmap(pMask);
  return FALSE;
}

// The mask must come first: SRCAND turns the sheet black where the mask is black and keeps it
// where the mask is white. SRCINVERT then puts the image into the black part and changes nothing
// where the image is black. The pair is used up by the call, because both bitmaps are freed.
void DrawPreviewPair(HDC hdc, PreviewBitmap* pImage, PreviewBitmap* pMask, LONG x, LONG y) {
  BlitPreviewBitmap(hdc, pMask, x, y, SRCAND);
  BlitPreviewBitmap(hdc, pImage, x, y, SRCINVERT);
  FreePreviewBitmap(pImage);
  FreePreviewBitmap(pMask);
}

// For pictures whose size the caller does not need; those who must centre by the size call
// LoadPreviewPair and DrawPreviewPair themselves.
BOOL DrawMaskedPreviewBitmap(HDC hdc, WORD wImage, WORD wMask, LONG x, LONG y) {
  PreviewBitmap image, mask;
  if (!LoadPreviewPair(wImage, wMask, &image, &mask)) return FALSE;
  DrawPreviewPair(hdc, &image, &mask, x, y);
  return TRUE;
}

// --- Settings ------------------------------------------------------------------------------------

LONG GetPreviewNupKind(const OEMDEV* pOemDev) {
  // The result is used as a table index, so everything outside 1 to 5, the poster values 7 to 9
  // included, becomes 0, meaning no N-up.
  if (!pOemDev->bNup) return 0;
  LONG k = pOemDev->nNup;
  return (k >= 1 && k <= 5) ? k : 0;
}

// The layers must fetch their settings through this function with the same bFrozen, or they would
// mix two states of the sheet. The callers test the result for null.
OEMDEV* GetPreviewOemDev(LPPROPSHEETPAGEW pPage, BOOL bFrozen) {
  return bFrozen ? GetSheetPreviewOemDev(pPage) : GetSheetOemDev(pPage);
}

// Says only that a combination is set; whether it divides this sheet also depends on the
// orientation, which IsCombinationSide checks.
BOOL IsCombinationOn(const OEMDEV* pOemDev) {
  return pOemDev->bLayout && pOemDev->nLayoutMode < 6;
}

BOOL IsCombinationSide(const OEMDEV* pOemDev, BOOL bLandscape) {
  if (!pOemDev->bLayout) return FALSE;
  // Modes 0 and 1 divide the sheet in either orientation, 2 and 3 only in landscape, 4 and 5 only
  // in portrait.
  switch (pOemDev->nLayoutMode) {
    case 0:
    case 1:
      return TRUE;
    case 2:
    case 3:
      return bLandscape ? TRUE : FALSE;
    case 4:
    case 5:
      return bLandscape ? FALSE : TRUE;
    default:
      return FALSE;
  }
}

namespace {
BOOL IsBooklet(const OEMDEV* pOemDev) {
  return pOemDev->nDuplex == 3 || pOemDev->nDuplex == 4;
}
BOOL ModelBookletPrint() {
  return g_pCmnDevCap && g_pCmnDevCap->BookletPrint;
}
}  // namespace

// --- Booklet marks -------------------------------------------------------------------------------

void DrawBookletPageEdge(HDC hdc, const void*, const OEMDEV* pOemDev, const RECT* pPicture, BOOL bLandscape) {
  if (!IsBooklet(pOemDev)) return;
  enum { kLeft, kRight, kTop, kBottom };
  // The rows follow the order of the enum; each holds the image id and then the mask id.
  static const WORD kIds[4][2] = {{11012, 11013}, {11014, 11015}, {11016, 11017}, {11052, 11053}};
  int edge;
  LONG dx, dy;
  BOOL fromMiddleX = FALSE, fromMiddleY = FALSE;
  // With booklet printing the order decides the side in both orientations. Otherwise only binding
  // 16 on a landscape sheet moves the mark, and a portrait sheet always has it at the top.
  if (ModelBookletPrint()) {
    if (bLandscape) {
      if (pOemDev->nBookletOrder == 2) {
        // This mark begins at the middle of the picture and not at its left edge. With left = 40
        // and a width of 104, x is 40 + 52 - 3 = 89.
        edge = kRight, dx = -3, dy = -2, fromMiddleX = TRUE;
      } else {
        edge = kLeft, dx = 0, dy = -2;
      }
    } else if (pOemDev->nBookletOrder == 4) {
      edge = kBottom, dx = -2, dy = -3, fromMiddleY = TRUE;
    } else {
      edge = kTop, dx = -2, dy = 0;
    }
  } else if (bLandscape) {
    if (pOemDev->nBinding == 16) {
      edge = kRight, dx = -3, dy = -2, fromMiddleX = TRUE;
    } else {
      edge = kLeft, dx = 0, dy = -2;
    }
  } else {
    edge = kTop, dx = -2, dy = 0;
  }
  LONG w = pPicture->right - pPicture->left, h = pPicture->bottom - pPicture->top;
  if (w < 0) w = -w;
  if (h < 0) h = -h;
  LONG x = pPicture->left + (fromMiddleX ? w / 2 : 0) + dx;
  LONG y = pPicture->top + (fromMiddleY ? h / 2 : 0) + dy;
  DrawMaskedPreviewBitmap(hdc, kIds[edge][0], kIds[edge][1], x, y);
}

void DrawBookletOrderIcon(HDC hdc, const RECT* pPicture, const OEMDEV* pOemDev, BOOL bLandscape) {
  if (!IsBooklet(pOemDev)) return;
  // The ids go up in steps of two because each image is followed directly by its mask, which is
  // loaded as id + 1.
  static const WORD kIcons[4][4] = {{11032, 11034, 11036, 11038},
                                    {11040, 11042, 11044, 11046},
                                    {11024, 11026, 11028, 11030},
                                    {11054, 11056, 11058, 11060}};
  int row;
  // Rows 0 and 1 are for landscape, 2 and 3 for portrait, chosen by the same tests as the edge in
  // DrawBookletPageEdge.
  if (ModelBookletPrint())
    row = bLandscape ? (pOemDev->nBookletOrder == 2 ? 1 : 0) : (pOemDev->nBookletOrder == 4 ? 3 : 2);
  else
    row = bLandscape ? (pOemDev->nBinding == 16 ? 1 : 0) : 2;
  int col;
  // Both finishings together, or the combined centre setting, must be tested first, because the
  // later branches handle one alone. Only bStaple in row 2 gives column 1: image 11026 and mask
  // 11027.
  if ((pOemDev->bStaple && pOemDev->bFolding) || pOemDev->bCenterStapleFold)
    col = 3;
  else if (pOemDev->bFolding && !pOemDev->bStaple)
    col = 2;
  else if (pOemDev->bStaple && !pOemDev->bFolding)
    col = 1;
  else
    col = 0;
  WORD id = kIcons[row][col];
  // The icon keeps a fixed distance of 5 from the left of the DC; only its height follows the
  // sheet picture.
  DrawMaskedPreviewBitmap(hdc, id, static_cast<WORD>(id + 1), 5, pPicture->top);
}

// --- Paper-size look-ups -------------------------------------------------------------------------

BOOL GetPaperSizeMetrics(LPPROPSHEETPAGEW pPage, const OEMDEV* pOemDev, LONG nCode, BOOL bOutput,
                         LONG pSize[2], LONG pMargins[4], LONG pFine[2]) {
  // The size comes from one of three sources, depending on the code: the sheet's paper list, the
  // user-defined size in the settings, or the model's table. A source writes only what it has, so
  // callers preset size and fine values to 0.
  const PaperListEntry* list = bOutput ? GetSheetOutPaperList(pPage) : GetSheetPaperList(pPage);
  LONG count = bOutput ? GetSheetOutPaperCount(pPage) : GetSheetPaperCount(pPage);
  // An empty list ends the look-up for every kind of code, before any output is written.
  if (!list || count <= 0) return FALSE;
  // Custom, form and user sizes keep these default margins; only a table row replaces them.
  GetDefaultPaperMargins(g_pCmnDevCap, pMargins);
  if (IsCustomOrFormCode(nCode)) {
    for (LONG i = 0; i < count; ++i) {
      if (list[i].nCode != nCode) continue;
      pSize[0] = list[i].nWidth;
      pSize[1] = list[i].nLength;
      pFine[0] = list[i].nWidthFine;
      pFine[1] = list[i].nLengthFine;
      break;
    }
    // Also reached when no entry has the code; pSize and pFine then keep what the caller put in.
    return TRUE;
  }
  if (nCode == PAPER_USER) {
    const SIZE16 mm = bOutput ? pOemDev->sizOutUserDefPaperMM : pOemDev->sizInUserDefPaperMM;
    const SIZE32 in = bOutput ? pOemDev->sizOutUserDefPaperIN : pOemDev->sizInUserDefPaperIN;
    pSize[0] = mm.cx;
    pSize[1] = mm.cy;
    const LONG inch[2] = {in.cx, in.cy}, tenth[2] = {mm.cx, mm.cy};
    for (int i = 0; i < 2; ++i) {
      LONG fine = TenthInchToTenthMm(inch[i]);
      // The finer value derived from the inches is kept only if it rounds to the stored tenths of
      // a millimetre. Otherwise the millimetre value wins, for example 2159 becomes 215900.
      if (RoundHundredth(fine) != tenth[i]) fine = tenth[i] * 100;
      pFine[i] = fine;
    }
    return TRUE;
  }
  const PaperSizeEntry* row = FindPaperSizeRow(g_pCmnDevCap, nCode);
  if (!row) return FALSE;
  pSize[0] = row->lWidth;
  pSize[1] = row->lLength;
  // pFine is left alone for table sizes, which have no finer value.
  for (int i = 0; i < 4; ++i) pMargins[i] = row->alMargin[i];
  return TRUE;
}

// nKind selects table and name: 0 and 1 the name and second name of the input table, 2 and 3 those
// of the output table. Custom and form codes ignore it and are looked up in the input list. An
// unknown code leaves the text empty, and pUnit may be null.
void GetPaperSizeDispName(LONG nCode, LPPROPSHEETPAGEW pPage, WCHAR* pszText, LONG cchText, BYTE nKind,
                          BYTE* pUnit) {
  if (cchText <= 0) return;
  std::memset(pszText, 0, sizeof(WCHAR) * cchText);
  const OEMDEV* oem = GetSheetOemDev(pPage);
  const BYTE unitIn = oem ? oem->byUnitInUserDefPaper : 0;
  const BYTE unitOut = oem ? oem->byUnitOutUserDefPaper : 0;
  BYTE unit = 0;
  // A name of cchText characters or more fills the buffer without a terminator, so callers need
  // one zeroed character beyond cchText.
  auto copy = [&](const WCHAR* name, LONG cchName) {
    // At most cchText characters; zero-terminated only when shorter (the buffer was cleared).
    for (LONG i = 0; i < cchText && i < cchName && name[i]; ++i) pszText[i] = name[i];
  };
  if (IsCustomOrFormCode(nCode)) {
    const PaperListEntry* list = GetSheetPaperList(pPage);
    LONG count = GetSheetPaperCount(pPage);
    for (LONG i = 0; list && i < count; ++i) {
      if (list[i].nCode != nCode) continue;
      copy(list[i].szName, OPTION_NAME_SIZE);
      unit = static_cast<BYTE>(list[i].wUnit);
      break;
    }
  } else if (nKind == 2 || nKind == 3) {
    unit = unitOut;
    const auto* rows =
        g_pCmnDevCap ? static_cast<const OutPaperSizeEntry*>(g_pCmnDevCap->pOutPaperSize) : nullptr;
    // An empty keyword ends the table. An empty name of the wanted kind ends the search as well,
    // even if later rows would match.
    for (const OutPaperSizeEntry* r = rows; r && r->szKeyword[0]; ++r) {
      const WCHAR* name = nKind == 2 ? r->szName : r->szSecondName;
      if (!name[0]) break;
      if (r->nPaperId == nCode) {
        copy(name, OPTION_NAME_SIZE);
        break;
      }
    }
  } else {
    unit = unitIn;
    const auto* rows = g_pCmnDevCap ? static_cast<const PaperSizeEntry*>(g_pCmnDevCap->pPaperSize) : nullptr;
    for (const PaperSizeEntry* r = rows; r && r->szKeyword[0]; ++r) {
      const WCHAR* name = nKind == 1 ? r->szSecondName : r->szName;
      if (!name[0]) break;
      if (r->nPaperId == nCode) {
        copy(name, OPTION_NAME_SIZE);
        break;
      }
    }
  }
  if (pUnit) *pUnit = unit;
}

// --- Sunken frame --------------------------------------------------------------------------------

void DrawSunkenFrame(HDC hdc, const RECT* pRect) {
  const LONG l = pRect->left, t = pRect->top, r = pRect->right, b = pRect->bottom;
  // Dark lines at the top and left with light ones at the bottom and right make the area look
  // sunken; swapping the pens would make it look raised.
  HPEN dark = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_3DLIGHT));
  HGDIOBJ old = SelectObject(hdc, dark);
  MoveToEx(hdc, r, t, nullptr);
  LineTo(hdc, l, t);
  LineTo(hdc, l, b);
  MoveToEx(hdc, r - 1, t, nullptr);
  LineTo(hdc, l, t);
  LineTo(hdc, l, b);
  SelectObject(hdc, light);
  MoveToEx(hdc, l, b, nullptr);
  LineTo(hdc, r, b);
  LineTo(hdc, r, t);
  // Both pens must be out of the DC before they are deleted, so the old pen goes back first.
  SelectObject(hdc, old);
  DeleteObject(dark);
  DeleteObject(light);
}
