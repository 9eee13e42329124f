// GDI objects and handles: what GetObjectW reports, bitmap bits in and out, selection rules, and the
// Windows results of calls on invalid handles.
#include <cstring>
#include <utility>
#include <vector>

#include <zplat/gdi_printer.h>

#include "platform/gdi/gdi_canvas.h"

namespace {

// Two kinds of dead handle go through the same calls: a value no call returned, and a memory DC
// already deleted. What signals failure depends on the function: nullptr, 0, FALSE, CLR_INVALID or
// GDI_ERROR, so each expectation names its own value.
TEST(GdiHandles, CallsOnInvalidHandlesFailWithWindowsResults) {
  HDC bad = (HDC)(uintptr_t)0xDEAD00;
  HDC gone = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(gone));
  for (HDC dc : {bad, gone}) {
    // Cleared first, so that the code read after SelectObject can only have been set since this
    // point.
    SetLastError(0);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), 0);
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
    SIZE sz;
    EXPECT_FALSE(GetTextExtentPoint32W(dc, u"x", 1, &sz));
    GLYPHMETRICS gm;
    // A FIXED lists its fraction before its value, so {0, 1} is 1.0 and the four entries form the
    // identity matrix.
    MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    EXPECT_EQ(GetGlyphOutlineW(dc, 'A', GGO_METRICS, &gm, 0, nullptr, &id), GDI_ERROR);
    EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), GDI_ERROR);
    EXPECT_EQ(SetTextAlign(dc, TA_LEFT), GDI_ERROR);
    RECT box;
    // ERROR is a region code here, distinct from NULLREGION, which would mean a valid DC with an
    // empty clip box.
    EXPECT_EQ(GetClipBox(dc, &box), ERROR);
    // For gone this is a second DeleteDC, which has to fail just as the first one on a made-up
    // handle does.
    EXPECT_FALSE(DeleteDC(dc));
  }
  SetLastError(0);
  EXPECT_FALSE(DeleteObject((HGDIOBJ)(uintptr_t)0xBEEF00));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  BITMAP bm;
  EXPECT_EQ(GetObjectW((HGDIOBJ)(uintptr_t)0xBEEF00, sizeof(bm), &bm), 0);
  EXPECT_EQ(GetObjectType((HGDIOBJ)(uintptr_t)0xBEEF00), 0u);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects survive
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), (DWORD)OBJ_PEN);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No printer here", nullptr, nullptr), nullptr);
}

TEST(GdiObjects, GetObjectDescribesEachKind) {
  HBITMAP ddb = CreateBitmap(13, 3, 1, 1, nullptr);
  BITMAP bm;
  ASSERT_EQ(GetObjectW(ddb, sizeof(bm), &bm), (INT)sizeof(BITMAP));
  EXPECT_EQ(bm.bmWidth, 13);
  // 13 one-bit pixels round up to 16 bits, so 2 bytes; the DWORD rule of DIBs would give 4.
  EXPECT_EQ(bm.bmWidthBytes, 2);  // device bitmap rows are WORD aligned
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_EQ(GetObjectType(ddb), (DWORD)OBJ_BITMAP);

  BITMAPINFO bi{};
  // biSizeImage is passed as 0, so the 64 expected below has to be computed by the callee.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  DIBSECTION ds;
  // The buffer size matters: one large enough for a DIBSECTION gets the header as well as the
  // BITMAP part.
  ASSERT_EQ(GetObjectW(dib, sizeof(ds), &ds), (INT)sizeof(DIBSECTION));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // DWORD aligned
  EXPECT_EQ(ds.dsBmih.biBitCount, 24);
  // 5 pixels of 3 bytes make 15, padded to 16 per row, times 4 rows.
  EXPECT_EQ(ds.dsBmih.biSizeImage, 64u);

  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObjectW(pen, sizeof(lp), &lp), (INT)sizeof(LOGPEN));
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  LOGBRUSH lb{BS_SOLID, RGB(9, 8, 7), 0};
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, &lb, 0, nullptr);
  EXPECT_EQ(GetObjectType(ext), (DWORD)OBJ_EXTPEN);
  EXTLOGPEN elp;
  // The size of an EXTLOGPEN varies with its style entries, so only a positive result is required.
  ASSERT_GT(GetObjectW(ext, sizeof(elp), &elp), 0);
  EXPECT_EQ(elp.elpPenStyle, (DWORD)(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER));
  EXPECT_EQ(elp.elpWidth, 6u);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);  // cosmetic pens are 1 wide

  LOGFONTW lf{};
  lf.lfHeight = -17;
  lf.lfWeight = FW_BOLD;
  SetFace(lf, u"Arial");
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back;
  ASSERT_EQ(GetObjectW(font, sizeof(back), &back), (INT)sizeof(LOGFONTW));
  // The comparison covers every byte of the structure, which is why lf starts zeroed.
  EXPECT_EQ(memcmp(&lf, &back, sizeof(lf)), 0);

  // LOGPALETTE declares room for one entry; more follows it directly in memory and supplies the
  // other two of the 3 announced.
  struct {
    LOGPALETTE lp;
    PALETTEENTRY more[2];
  } pal{{0x300, 3, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}, {7, 8, 9, 0}}};
  HPALETTE hpal = CreatePalette(&pal.lp);
  WORD n = 0;
  // For a palette GetObjectW yields just the entry count as a WORD, hence 2 bytes.
  ASSERT_EQ(GetObjectW(hpal, sizeof(n), &n), 2);
  EXPECT_EQ(n, 3);
  // The squared distance to (7, 8, 9) is 3, against 12 to (4, 5, 6), so the last entry wins.
  EXPECT_EQ(GetNearestPaletteIndex(hpal, RGB(6, 7, 8)), 2u);
  for (HGDIOBJ h : {(HGDIOBJ)ddb, (HGDIOBJ)dib, (HGDIOBJ)pen, (HGDIOBJ)ext, (HGDIOBJ)font, (HGDIOBJ)hpal})
    EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiObjects, BitmapSelectionRulesAndDeferredDeletion) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  // The DC's initial bitmap is kept because selecting it back is what frees bmp for the other DC.
  HGDIOBJ oldA = SelectObject(a, bmp);
  ASSERT_NE(oldA, nullptr);
  EXPECT_EQ(SelectObject(b, bmp), nullptr);  // one DC at a time
  // Deleting a selected object waits until the DC lets go of it.
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(a, brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(PatBlt(a, 0, 0, 4, 4, PATCOPY));
  // The brush was deleted before PatBlt, yet it still paints, since the DC holds it until
  // WHITE_BRUSH replaces it.
  EXPECT_EQ(ZPlatGdiReadPixel(a, 2, 2), RGB(0, 255, 0));
  SelectObject(a, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(brush), 0u);
  SelectObject(a, oldA);
  EXPECT_NE(SelectObject(b, bmp), nullptr);  // free again
  // SaveDC holds on to what was selected.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  SelectObject(b, pen);
  SaveDC(b);
  SelectObject(b, GetStockObject(BLACK_PEN));
  // pen is no longer current in b, but the saved state still refers to it, so the deletion is
  // deferred.
  DeleteObject(pen);
  EXPECT_EQ(GetObjectType(pen), (DWORD)OBJ_PEN);
  // Restoring pops the saved state, leaving the current selection as the last hold on pen;
  // selecting BLACK_PEN then completes the deletion.
  RestoreDC(b, -1);
  EXPECT_EQ(GetCurrentObject(b, OBJ_PEN), (HGDIOBJ)pen);
  SelectObject(b, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetObjectType(pen), 0u);
  // bmp is still selected in b, so both DCs go before it; otherwise its deletion would be deferred
  // too.
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_TRUE(DeleteObject(bmp));
}

TEST(GdiObjects, BitsGoInAndOutInDeviceAndDibLayouts) {
  // 1-bpp device bitmap: rows padded to WORDs.
  const BYTE rows[2][2] = {{0xA5, 0x80}, {0x0F, 0x00}};
  HBITMAP mono = CreateBitmap(9, 2, 1, 1, rows);
  BYTE back[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, sizeof(back), back), 4);
  EXPECT_EQ(memcmp(back, rows, 4), 0);
  // With no buffer the call returns the size needed: 2 rows of 2 bytes.
  EXPECT_EQ(GetBitmapBits(mono, 0, nullptr), 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  // The highest bit is the leftmost pixel and a set bit is white. 0xA5 starts 1, 0, giving white
  // then black; pixel 8 is the top bit of 0x80.
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(ZPlatGdiReadPixel(dc, 8, 0), RGB(255, 255, 255));
  SelectObject(dc, old);

  // A 32-bpp device bitmap filled from a bottom-up 24-bpp DIB and read back as a top-down 32-bpp DIB.
  HBITMAP color = CreateBitmap(2, 2, 1, 32, nullptr);
  // Each row is 2 pixels of 3 bytes plus 2 bytes of padding. The first holds red and green, the
  // second blue and white.
  BYTE dib24[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};  // bottom row first, BGR
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(SetDIBits(dc, color, 0, 2, dib24, &bi, DIB_RGB_COLORS), 2);
  BITMAPINFO out{};
  // The bit count stays 0, which together with the null buffer asks GetDIBits to fill in the
  // header instead of copying pixels.
  out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  EXPECT_EQ(GetDIBits(dc, color, 0, 0, nullptr, &out, DIB_RGB_COLORS), 1);  // describe only
  EXPECT_EQ(out.bmiHeader.biBitCount, 32);
  EXPECT_EQ(out.bmiHeader.biHeight, 2);
  out.bmiHeader.biHeight = -2;
  // The describing call filled in this field as well; BI_RGB asks for plain pixels without colour
  // masks.
  out.bmiHeader.biCompression = BI_RGB;
  DWORD px[4] = {};
  EXPECT_EQ(GetDIBits(dc, color, 0, 2, px, &out, DIB_RGB_COLORS), 2);
  // The top byte of a 32-bpp BI_RGB pixel carries no colour, so it is masked off; blue is the
  // lowest byte.
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000FFu);  // top left: blue
  EXPECT_EQ(px[1] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[2] & 0xFFFFFF, 0xFF0000u);  // bottom left: red
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x00FF00u);
  // Only the lines asked for are written: a one-line buffer for scan line 1 of a bottom-up DIB.
  out.bmiHeader.biHeight = 2;
  // One line takes two DWORDs; the third is a guard that shows any write past the line.
  DWORD one[3] = {0, 0, 0xCAFE};
  EXPECT_EQ(GetDIBits(dc, color, 1, 1, one, &out, DIB_RGB_COLORS), 1);
  EXPECT_EQ(one[0] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(one[2], 0xCAFEu);
  EXPECT_EQ(GetDIBits(dc, (HBITMAP)(uintptr_t)0xBAD00, 0, 2, px, &out, DIB_RGB_COLORS), 0);
  DeleteDC(dc);
  DeleteObject(mono);
  DeleteObject(color);
}

TEST(GdiObjects, DisplayDcReportsTheScreen) {
  HDC d = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetDeviceCaps(d, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(d, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(d, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(d, RASTERCAPS) & RC_PALETTE, 0);
  HDC mem = CreateCompatibleDC(d);
  EXPECT_EQ(GetObjectType(mem), (DWORD)OBJ_MEMDC);
  // The bitmap is made from d, not mem: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would be 1 bpp.
  HBITMAP bm = CreateCompatibleBitmap(d, 10, 10);
  BITMAP info;
  GetObjectW(bm, sizeof(info), &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_TRUE(Rectangle(d, 0, 0, 10, 10));  // no pixels behind it, but the call works
  DeleteObject(bm);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteDC(d));
}

// Collects escape codes in order of arrival; RecordEscape reaches it through the context pointer,
// so it has to outlive the calls made on the DC.
struct EscapeLog {
  std::vector<INT> codes;
};

// Logs the code before answering, so refused escapes are recorded too. A support query gets 1 for
// PASSTHROUGH and 0 for others, and its input is read as a DWORD only when it is 4 bytes long.
// PASSTHROUGH reports the whole input as consumed.
INT RecordEscape(void* context, INT code, INT cjIn, const void* in, INT cjOut, void* out) {
  ((EscapeLog*)context)->codes.push_back(code);
  if (code == QUERYESCSUPPORT && cjIn == 4) return *(const DWORD*)in == PASSTHROUGH;
  if (code == PASSTHROUGH) return cjIn;
  return 0;
}

TEST(GdiPrinterDc, ReportsThePrinterAndPassesEscapesToTheHost) {
  EscapeLog log;
  ZPLAT_PRINTER_DC_INFO info{};
  info.width = 4760;
  info.height = 6812;
  info.dpiX = info.dpiY = 600;
  info.physicalWidth = 4961;
  info.physicalHeight = 7016;
  info.offsetX = info.offsetY = 100;
  info.escape = RecordEscape;
  info.context = &log;
  HDC dc = ZPlatGdiCreatePrinterDC(&info);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 100);
  // HORZRES is the printable width, while PHYSICALWIDTH is the whole sheet: 4961 less 4760 leaves
  // 201 for both margins, 100 of it on the left.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4760);
  DWORD query = PASSTHROUGH;
  EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof(query), (LPCSTR)&query, 0, nullptr), 1);
  char data[6] = "hello";
  // The length of 5 leaves out the string's terminator, and the callback's return value comes back
  // unchanged.
  EXPECT_EQ(ExtEscape(dc, PASSTHROUGH, 5, data, 0, nullptr), 5);
  // Exact equality also shows that the capability queries above sent nothing to the callback.
  EXPECT_EQ(log.codes, (std::vector<INT>{QUERYESCSUPPORT, PASSTHROUGH}));
  // Drawing without a pixel buffer works and leaves nothing.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 100, 100));
  EXPECT_EQ(GetPixel(dc, 5, 5), CLR_INVALID);
  // ResetDC: the new device mode's capabilities on the same DC, whose state stays.
  SetTextColor(dc, RGB(1, 2, 3));
  // A copy is changed, so info keeps valid values for the last check of this test.
  ZPLAT_PRINTER_DC_INFO landscape = info;
  std::swap(landscape.width, landscape.height);
  EXPECT_TRUE(ZPlatGdiResetPrinterDC(dc, &landscape));
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 6812);
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  landscape.dpiX = 0;
  EXPECT_FALSE(ZPlatGdiResetPrinterDC(dc, &landscape));
  EXPECT_TRUE(DeleteDC(dc));
  // Display and memory DCs implement no escape.
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ExtEscape(mem, QUERYESCSUPPORT, sizeof(query), (LPCSTR)&query, 0, nullptr), 0);
  // A negative length gives -1, an error, whereas 0 just says the escape is not implemented.
  EXPECT_EQ(ExtEscape(mem, PASSTHROUGH, -1, nullptr, 0, nullptr), -1);
  DeleteDC(mem);
  EXPECT_EQ(ExtEscape((HDC)(uintptr_t)0xDEAD00, GETTECHNOLOGY, 0, nullptr, 0, nullptr), 0);
  // The other fields still hold what created a DC above, so the zero width alone causes the
  // refusal.
  info.width = 0;
  EXPECT_EQ(ZPlatGdiCreatePrinterDC(&info), nullptr);
}

}  // namespace
