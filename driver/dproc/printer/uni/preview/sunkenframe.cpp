// The sunken frame around the preview pictures.
#include "preview/sunkenframe.h"

void DrawSunkenFrame(HDC hdc, const RECT* pRect) {
  if (!hdc || !pRect) return;
  const LONG l = pRect->left, t = pRect->top, r = pRect->right, b = pRect->bottom;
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
  SelectObject(hdc, old);
  DeleteObject(dark);
  DeleteObject(light);
}
