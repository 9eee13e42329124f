// A small drawing fixture for GDI tests: a memory DC holding a white 32-bit DIB section, pixel
// reads in device coordinates, and a PNG of the result under the test folder for looking at.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/gdi_test.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

struct Canvas {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ oldBmp = nullptr;
  void* bits = nullptr;
  LONG w, h;

  Canvas(LONG width, LONG height) : w(width), h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~Canvas() {
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  COLORREF Px(LONG x, LONG y) const { return ZPlatGdiReadPixel(dc, x, y); }
  int Count(COLORREF c, RECT r) const {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; y++)
      for (LONG x = r.left; x < r.right; x++) n += Px(x, y) == c;
    return n;
  }
  int CountNot(COLORREF c) const { return w * h - Count(c, RECT{0, 0, w, h}); }
  // Writes the picture to <test folder>/gdi/<name>.png so it can be looked at.
  void Save(const std::string& name) const {
    std::string dir = std::string(ZEDQ_TEST_DIR) + "/gdi";
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(ZPlatGdiWritePng(dc, (dir + "/" + name + ".png").c_str()));
  }
};

inline void SetFace(LOGFONTW& lf, const char16_t* face) {
  int i = 0;
  for (; face[i] && i < LF_FACESIZE - 1; i++) lf.lfFaceName[i] = face[i];
  lf.lfFaceName[i] = 0;
}

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
