// Image lists: equally sized images kept as icons (a colour image and its mask), drawn with
// DrawIconEx.
#include <vector>

#include <zplat/gdi_window.h>

#include "comctl_internal.h"

// One image list. The size and flags are set once by ImageList_Create, and the index of an image
// is its position in icons. The list owns those icons: they are destroyed when removed, replaced
// or when the list itself goes.
struct _IMAGELIST {
  int cx = 0, cy = 0;
  UINT flags = 0;
  std::vector<HICON> icons;
};

namespace {
// The registry of live lists. A handle is a plain pointer, so membership here is what tells a live
// handle from a stale one.
std::vector<HIMAGELIST>& Lists() {
  static std::vector<HIMAGELIST> v;
  return v;
}
// Compares pointer values without dereferencing h, so a destroyed or null handle simply gives
// false. Call it with zcc::Lock() held, as the exported functions do.
bool Valid(HIMAGELIST h) {
  for (HIMAGELIST l : Lists())
    if (l == h) return true;
  return false;
}

// A cx x cy copy of part of a bitmap.
HBITMAP Slice(HBITMAP src, int x, int cx, int cy, int bpp) {
  HDC s = CreateCompatibleDC(nullptr), d = CreateCompatibleDC(nullptr);
  HBITMAP out = CreateBitmap(cx, cy, 1, (UINT)bpp, nullptr);
  HGDIOBJ os = SelectObject(s, src), od = SelectObject(d, out);
  BitBlt(d, 0, 0, cx, cy, s, x, 0, SRCCOPY);
  // Both bitmaps leave their DCs before these are deleted: a bitmap can be selected into one DC at
  // a time, and the caller selects out again.
  SelectObject(s, os);
  SelectObject(d, od);
  DeleteDC(s);
  DeleteDC(d);
  return out;
}
}  // namespace

ZPLAT_API HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  if (cx <= 0 || cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HIMAGELIST h = new _IMAGELIST;
  h->cx = cx;
  h->cy = cy;
  h->flags = flags;
  Lists().push_back(h);
  return h;
}

ZPLAT_API BOOL WINAPI ImageList_Destroy(HIMAGELIST h) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  if (!Valid(h)) return FALSE;
  for (HICON i : h->icons) ZPlatGdiDestroyIcon(i);
  // Unregistered before it is freed, so that the registry holds no dangling pointer.
  std::erase(Lists(), h);
  delete h;
  return TRUE;
}

ZPLAT_API int WINAPI ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  BITMAP bm;
  if (!Valid(h) || !GetObjectW(image, sizeof(bm), &bm)) return -1;
  int first = (int)h->icons.size();
  // Cuts whole images only: a strip 50 wide with cx 16 gives x = 0, 16 and 32, and the last 2
  // columns are ignored.
  for (int x = 0; x + h->cx <= bm.bmWidth; x += h->cx) {
    HBITMAP color = Slice(image, x, h->cx, h->cy, 32);
    HBITMAP m = mask && (h->flags & ILC_MASK) ? Slice(mask, x, h->cx, h->cy, 1) : CreateBitmap(h->cx, h->cy, 1, 1, nullptr);
    // The image is drawn only where the mask is 0: its pixels under the mask become black.
    HDC cd = CreateCompatibleDC(nullptr), md = CreateCompatibleDC(nullptr);
    HGDIOBJ oc = SelectObject(cd, color), om = SelectObject(md, m);
    // Icon drawing ANDs the mask and then XORs the image, so any colour left under a set mask bit
    // would tint the background.
    BitBlt(cd, 0, 0, h->cx, h->cy, md, 0, 0, 0x00220326);  // destination AND NOT mask
    SelectObject(cd, oc);
    SelectObject(md, om);
    DeleteDC(cd);
    DeleteDC(md);
    HICON icon = ZPlatGdiCreateIcon(m, color, TRUE, 0, 0);
    DeleteObject(color);
    DeleteObject(m);
    if (!icon) return -1;
    h->icons.push_back(icon);
  }
  // The index of the first new image, or -1 when the strip was narrower than one image.
  return (int)h->icons.size() > first ? first : -1;
}

ZPLAT_API int WINAPI ImageList_ReplaceIcon(HIMAGELIST h, int i, HICON icon) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  if (!Valid(h) || i < -1 || i >= (int)h->icons.size()) return -1;
  HBITMAP mask = nullptr, color = nullptr;
  BOOL isIcon;
  DWORD xh, yh;
  if (!ZPlatGdiGetIconBitmaps(icon, &mask, &color, &isIcon, &xh, &yh)) return -1;
  HICON copy = ZPlatGdiCreateIcon(mask, color, isIcon, xh, yh);  // the list keeps its own copy
  DeleteObject(mask);
  if (color) DeleteObject(color);
  // The old icon is still in place here, so a failed copy leaves the entry as it was.
  if (!copy) return -1;
  if (i == -1) {
    h->icons.push_back(copy);
    return (int)h->icons.size() - 1;
  }
  ZPlatGdiDestroyIcon(h->icons[i]);
  h->icons[i] = copy;
  return i;
}

ZPLAT_API BOOL WINAPI ImageList_Remove(HIMAGELIST h, int i) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  if (!Valid(h) || i < -1 || i >= (int)h->icons.size()) return FALSE;
  if (i == -1) {
    for (HICON ic : h->icons) ZPlatGdiDestroyIcon(ic);
    h->icons.clear();
    return TRUE;
  }
  ZPlatGdiDestroyIcon(h->icons[i]);
  // Later images move down by one, so indexes kept by callers shift: after removing 2, the old 3
  // is 2.
  h->icons.erase(h->icons.begin() + i);
  return TRUE;
}

ZPLAT_API int WINAPI ImageList_GetImageCount(HIMAGELIST h) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  return Valid(h) ? (int)h->icons.size() : 0;
}

ZPLAT_API BOOL WINAPI ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  if (!Valid(h) || !cx || !cy) return FALSE;
  *cx = h->cx;
  *cy = h->cy;
  return TRUE;
}

ZPLAT_API BOOL WINAPI ImageList_Draw(HIMAGELIST h, int i, HDC dc, int x, int y, UINT style) {
  std::lock_guard<std::recursive_mutex> g(zcc::Lock());
  if (!Valid(h) || i < 0 || i >= (int)h->icons.size()) return FALSE;
  // Only ILD_MASK changes the drawing; other styles, ILD_TRANSPARENT among them, draw the icon
  // normally.
  UINT flags = (style & ILD_MASK) ? DI_MASK : DI_NORMAL;
  return DrawIconEx(dc, x, y, h->icons[i], h->cx, h->cy, 0, nullptr, flags);
}
