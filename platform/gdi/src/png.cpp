// Pictures out of GDI: any DC's pixels or any bitmap written to a PNG file, and single pixels read
// back, for tests and for looking at previews and dialogs.
#include <png.h>

#include <cstdio>
#include <vector>

#include <zplat/gdi_test.h>

#include "gdi_internal.h"

using namespace zgdi;

namespace {
const Bitmap* PixelsOf(HGDIOBJ h) {
  Object* o = Find(h);
  if (!o) return nullptr;
  if (o->kind == kBitmap) return static_cast<Bitmap*>(o);
  if (IsDcKind(o)) return TargetOf(static_cast<DC*>(o));
  return nullptr;
}
}  // namespace

namespace {
// The PNG library reports errors by long jump, so this part keeps no state of its own across it.
bool WriteRows(FILE* f, const Bitmap* b) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, (png_uint_32)b->width, (png_uint_32)b->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row((size_t)b->width * 3);
  for (LONG y = 0; y < b->height; y++) {
    for (LONG x = 0; x < b->width; x++) {
      COLORREF c = b->ToColor(b->Get(x, y));
      row[3 * x] = GetRValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetBValue(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

ZPLAT_API BOOL ZPlatGdiWritePng(HGDIOBJ h, const char* path) {
  ZGDI_LOCK;
  const Bitmap* b = PixelsOf(h);
  if (!b || !path) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FILE* f = fopen(path, "wb");
  if (!f) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  bool ok = WriteRows(f, b);
  ok = (fclose(f) == 0) && ok;
  if (!ok) {
    remove(path);  // no half-written picture
    SetLastError(ERROR_WRITE_FAULT);
  }
  return ok ? TRUE : FALSE;
}

ZPLAT_API COLORREF ZPlatGdiReadPixel(HGDIOBJ h, LONG x, LONG y) {
  ZGDI_LOCK;
  const Bitmap* b = PixelsOf(h);
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return CLR_INVALID;
  return b->ToColor(b->Get(x, y));
}
