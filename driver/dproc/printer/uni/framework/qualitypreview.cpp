// The quality preview: a sample photograph chosen by the colour-matching setting, in colour or in
// grey, drawn as a palette-based masked picture on white inside the pane's sunken frame, with the
// two-colour badge; composed off screen and copied in one transfer.
#include "framework/preview.h"
#include "framework/queries.h"
#include "startup.h"

namespace {

struct QualityRow {
  WORD wImage;
  WORD wMask;
};

// The picture pair of the settings: the row by colour matching, the set by colour mode.
QualityRow QualityPictureOf(const OEMDEV* p) {
  static const QualityRow kColour[10] = {{369, 370}, {373, 374}, {377, 378}, {381, 382}, {385, 386},
                                         {387, 388}, {391, 392}, {395, 396}, {399, 400}, {1082, 1083}};
  static const QualityRow kGrey[10] = {{371, 372}, {375, 376}, {379, 380}, {383, 384}, {371, 372},
                                       {389, 390}, {393, 394}, {397, 398}, {401, 402}, {1084, 1085}};
  int row;
  switch (p->nColorMatch) {
    case 2:
      row = 5;
      break;
    case 3:
      row = 6;
      break;
    case 4:
      row = 3;
      break;
    case 5:
      row = 8;
      break;
    case 6:
      row = 1;
      break;
    case 7:
      row = 4;
      break;
    case 8:
      row = 2;
      break;
    case 9:
      row = 9;
      break;
    default:
      row = 0;
      break;
  }
  const BYTE mode = p->nColorMode;
  const BOOL colour = mode == 0 || mode == 2 || mode == 3 || mode == 4;
  return colour ? kColour[row] : kGrey[row];
}

// A device-independent bitmap resource of ZEDQ_IMG, read raw, with its size checked against what
// its header says it holds; null when it is missing or cut short.
const BITMAPINFOHEADER* LoadDib(WORD wId, const BYTE** ppBits) {
  HINSTANCE hImg = GetImgResInstance();
  if (!hImg) return nullptr;
  HRSRC res = FindResourceW(hImg, MAKEINTRESOURCEW(wId), RT_BITMAP);
  if (!res) return nullptr;
  const DWORD size = SizeofResource(hImg, res);
  const auto* h = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(hImg, res)));
  if (!h || size < sizeof(BITMAPINFOHEADER) || h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size)
    return nullptr;
  DWORD table = h->biClrUsed * 4;
  if (!h->biClrUsed) table = h->biBitCount == 1 ? 8 : h->biBitCount == 4 ? 64 : h->biBitCount == 8 ? 1024 : 0;
  if (h->biClrUsed > 256 || h->biWidth <= 0 || h->biHeight == 0 || h->biWidth > 0x4000 ||
      h->biHeight > 0x4000 || h->biHeight < -0x4000)
    return nullptr;
  const LONG rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  const DWORD stride = ((static_cast<DWORD>(h->biWidth) * h->biBitCount + 31) / 32) * 4;
  const unsigned long long need = static_cast<unsigned long long>(h->biSize) + table +
                                  static_cast<unsigned long long>(stride) * static_cast<DWORD>(rows);
  if (need > size) return nullptr;
  // The palette is made from 2, 16 or 256 colours after the 40-byte header, whatever the colour
  // table holds: they must lie inside the resource too.
  const DWORD colours = h->biBitCount == 1 ? 2 : h->biBitCount == 4 ? 16 : h->biBitCount == 8 ? 256 : 0;
  if (sizeof(BITMAPINFOHEADER) + colours * 4 > size) return nullptr;
  *ppBits = reinterpret_cast<const BYTE*>(h) + h->biSize + table;
  return h;
}

// Draws one DIB at (x, y) in its own size with its own palette realized while it is drawn.
HPALETTE DrawDib(HDC hdc, const BITMAPINFOHEADER* h, const BYTE* bits, LONG x, LONG y, DWORD rop, BOOL keep) {
  HPALETTE pal = CreateDibPalette(h);
  HPALETTE old = nullptr;
  if (pal) {
    old = SelectPalette(hdc, pal, TRUE);
    RealizePalette(hdc);
  }
  SetStretchBltMode(hdc, COLORONCOLOR);
  const LONG rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  StretchDIBits(hdc, x, y, h->biWidth, rows, 0, 0, h->biWidth, rows, bits,
                reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, rop);
  if (pal) {
    SelectPalette(hdc, old, TRUE);
    RealizePalette(hdc);
    if (!keep) {
      DeleteObject(pal);
      pal = nullptr;
    }
  }
  return pal;
}

}  // namespace

HPALETTE DrawQualityPicture(HDC hdc, const OEMDEV* pOemDev, LONG cx, LONG cy) {
  const QualityRow row = QualityPictureOf(pOemDev);
  const BYTE *imageBits = nullptr, *maskBits = nullptr;
  const BITMAPINFOHEADER* image = LoadDib(row.wImage, &imageBits);
  const BITMAPINFOHEADER* mask = LoadDib(row.wMask, &maskBits);
  if (!image || !mask) return nullptr;
  const LONG h = image->biHeight < 0 ? -image->biHeight : image->biHeight;
  const LONG x = cx - image->biWidth / 2, y = cy - h / 2;
  DrawDib(hdc, mask, maskBits, x, y, SRCAND, FALSE);
  return DrawDib(hdc, image, imageBits, x, y, SRCINVERT, TRUE);
}

void DrawTwoColourBadge(HDC hdc, const RECT* pPane, const OEMDEV* pOemDev) {
  if (pOemDev->nColorMode != 2) return;
  static const WORD kBadges[7] = {9956, 9964, 9960, 9962, 9966, 9958, 11150};
  if (pOemDev->nSelectTwoColors > 6) return;
  const BYTE* bits = nullptr;
  const BITMAPINFOHEADER* picture = LoadDib(QualityPictureOf(pOemDev).wImage, &bits);
  if (!picture) return;
  const LONG ph = picture->biHeight < 0 ? -picture->biHeight : picture->biHeight;
  LONG H = pPane->bottom - pPane->top;
  if (H < 0) H = -H;
  const LONG d = (pOemDev->nColorMatch == 3 || pOemDev->nColorMatch == 6) ? 17 : 3;
  const WORD id = kBadges[pOemDev->nSelectTwoColors];
  DrawMaskedPreviewBitmap(hdc, id, static_cast<WORD>(id + 1), 15, pPane->top + H / 2 - ph / 2 + d);
}

void DrawQualityPreview(HDC hdcTarget, const RECT* pPane, LPPROPSHEETPAGEW pPage, BOOL bFrozen) {
  const OEMDEV* p = GetPreviewOemDev(pPage, bFrozen);
  if (!p) return;
  const LONG x = pPane->left, y = pPane->top;
  const LONG w = pPane->right - pPane->left, h = pPane->bottom - pPane->top;
  HDC a = CreateCompatibleDC(hdcTarget);
  if (!a) return;
  HBITMAP bitmapA = CreateCompatibleBitmap(hdcTarget, w, h);
  HGDIOBJ oldA = bitmapA ? SelectObject(a, bitmapA) : nullptr;
  // The white ground, painted on a second bitmap and copied.
  if (HDC b = CreateCompatibleDC(hdcTarget)) {
    HBITMAP bitmapB = CreateCompatibleBitmap(hdcTarget, w, h);
    HGDIOBJ oldB = bitmapB ? SelectObject(b, bitmapB) : nullptr;
    HGDIOBJ oldBrush = SelectObject(b, GetStockObject(WHITE_BRUSH));
    PatBlt(b, x, y, w, h, PATCOPY);
    BitBlt(a, 0, 0, w, h, b, 0, 0, SRCCOPY);
    SelectObject(b, oldBrush);
    if (bitmapB) {
      SelectObject(b, oldB);
      DeleteObject(bitmapB);
    }
    DeleteDC(b);
  }
  DrawSunkenFrame(a, pPane);
  HPALETTE pal = DrawQualityPicture(a, p, x + w / 2, y + h / 2);
  DrawTwoColourBadge(a, pPane, p);
  DrawSunkenFrame(a, pPane);
  HPALETTE oldPal = nullptr;
  if (pal) {
    oldPal = SelectPalette(hdcTarget, pal, FALSE);
    RealizePalette(hdcTarget);
  }
  BitBlt(hdcTarget, 0, 0, w, h, a, 0, 0, SRCCOPY);
  if (bitmapA) {
    SelectObject(a, oldA);
    DeleteObject(bitmapA);
  }
  DeleteDC(a);
  if (pal) {
    SelectPalette(hdcTarget, oldPal, TRUE);
    RealizePalette(hdcTarget);
    DeleteObject(pal);
  }
}
