// Fonts: the face-name table and its fall-back, and the font queries checked against FreeType's
// own reading of the same Liberation and IPA files.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi_canvas.h"

namespace {

std::string U8(const WCHAR* s) {
  std::string out;
  for (; *s; s++) out += *s < 128 ? (char)*s : '?';
  return out;
}

// A DC with a font selected; the font goes with the DC.
struct FontDc {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  FontDc(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE charSet = DEFAULT_CHARSET,
         BYTE pitch = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitch;
    SetFace(lf, face);
    dc = CreateCompatibleDC(nullptr);
    font = CreateFontIndirectW(&lf);
    old = SelectObject(dc, font);
  }
  ~FontDc() {
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
  ZPLAT_FONT_MATCH Match() {
    ZPLAT_FONT_MATCH m{};
    EXPECT_TRUE(ZPlatGdiGetFontMatch(dc, &m));
    return m;
  }
};

// FreeType's view of the file the DC's font uses, at the same pixel size.
struct FtFont {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  FtFont(const std::string& path, FT_UInt ppem) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, path.c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, ppem);
  }
  ~FtFont() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
};

TEST(GdiFontTable, WindowsFacesMapToTheInstalledFreeFonts) {
  struct Case {
    const char16_t* face;
    LONG weight;
    BYTE italic;
    const char* file;
  } cases[] = {
      {u"Arial", FW_NORMAL, 0, "LiberationSans-Regular.ttf"},
      {u"arial", FW_BOLD, 0, "LiberationSans-Bold.ttf"},
      {u"Arial", FW_NORMAL, 1, "LiberationSans-Italic.ttf"},
      {u"Times New Roman", FW_BOLD, 1, "LiberationSerif-BoldItalic.ttf"},
      {u"Courier New", FW_NORMAL, 0, "LiberationMono-Regular.ttf"},
      {u"MS Gothic", FW_NORMAL, 0, "ipag.ttf"},
      {u"MS PGothic", FW_NORMAL, 0, "ipagp.ttf"},
      {u"MS UI Gothic", FW_NORMAL, 0, "ipagp.ttf"},
      {u"MS Mincho", FW_NORMAL, 0, "ipam.ttf"},
      {u"\uFF2D\uFF33 \u660E\u671D", FW_NORMAL, 0, "ipam.ttf"},
      {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", FW_BOLD, 0, "ipagp.ttf"},  // no bold file: regular
  };
  for (const Case& c : cases) {
    FontDc f(c.face, -20, c.weight, c.italic);
    ZPLAT_FONT_MATCH m = f.Match();
    std::string path = m.filePath;
    EXPECT_EQ(path.substr(path.rfind('/') + 1), c.file) << U8(c.face);
    EXPECT_FALSE(m.fellBack) << U8(c.face);
  }
}

TEST(GdiFontTable, MissingFaceFallsBackToADefaultAndSaysSo) {
  struct Case {
    BYTE charSet, pitch;
    const char16_t* expected;
  } cases[] = {
      {ANSI_CHARSET, 0, u"Arial"},
      {SHIFTJIS_CHARSET, 0, u"MS Gothic"},
      {ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier New"},
      {ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, u"Times New Roman"},
  };
  for (const Case& c : cases) {
    FontDc f(u"No Such Face", -16, FW_NORMAL, 0, c.charSet, c.pitch);
    ZPLAT_FONT_MATCH m = f.Match();
    EXPECT_TRUE(m.fellBack);
    EXPECT_EQ(U8(m.requestedFace), "No Such Face");
    EXPECT_EQ(U8(m.usedFace), U8(c.expected));
    WCHAR face[LF_FACESIZE];
    EXPECT_EQ(GetTextFaceW(f.dc, LF_FACESIZE, face), (INT)std::char_traits<char16_t>::length(c.expected) + 1);
    EXPECT_EQ(U8(face), U8(c.expected));
    // The fall-back face still measures text.
    SIZE sz;
    EXPECT_TRUE(GetTextExtentPoint32W(f.dc, u"abc", 3, &sz));
    EXPECT_GT(sz.cx, 0);
  }
}

TEST(GdiFontTable, TestsCanAddAndRemoveFaces) {
  std::string serif;
  {
    FontDc f(u"Times New Roman", -16);
    serif = f.Match().filePath;
  }
  EXPECT_FALSE(ZPlatGdiAddFaceMapping(u"Broken Face", "/nonexistent/font.ttf", nullptr, nullptr, nullptr,
                                      ANSI_CHARSET, 0));
  ASSERT_TRUE(ZPlatGdiAddFaceMapping(u"Corporate Serif", serif.c_str(), nullptr, nullptr, nullptr, ANSI_CHARSET,
                                     VARIABLE_PITCH | FF_ROMAN));
  {
    FontDc f(u"Corporate Serif", -16, FW_BOLD);
    ZPLAT_FONT_MATCH m = f.Match();
    EXPECT_FALSE(m.fellBack);
    EXPECT_EQ(std::string(m.filePath), serif);
    int seen = 0;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    SetFace(lf, u"Corporate Serif");
    EnumFontFamiliesExW(
        f.dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp) -> int { return ++*(int*)lp, 1; },
        (LPARAM)&seen, 0);
    EXPECT_EQ(seen, 1);
  }
  EXPECT_TRUE(ZPlatGdiRemoveFaceMapping(u"Corporate Serif"));
  EXPECT_FALSE(ZPlatGdiRemoveFaceMapping(u"Corporate Serif"));
  EXPECT_FALSE(ZPlatGdiRemoveFaceMapping(u"Arial"));  // built-in rows stay
  FontDc f(u"Corporate Serif", -16);
  EXPECT_TRUE(f.Match().fellBack);
}

TEST(GdiFontMetrics, TextMetricsAndWidthsAgreeWithFreeType) {
  FontDc f(u"Arial", -32);
  std::string path = f.Match().filePath;
  FtFont ft(path, 32);
  TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(ft.face, FT_SFNT_OS2);
  ASSERT_NE(os2, nullptr);
  double sc = 32.0 / ft.face->units_per_EM;
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(f.dc, &tm));
  EXPECT_EQ(tm.tmAscent, std::lround(os2->usWinAscent * sc));
  EXPECT_EQ(tm.tmDescent, std::lround(os2->usWinDescent * sc));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 32);
  EXPECT_EQ(tm.tmAveCharWidth, std::lround(os2->xAvgCharWidth * sc));
  EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_FIXED_PITCH), TMPF_TRUETYPE | TMPF_FIXED_PITCH);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  // Advances are FreeType's hinted advances at the same size.
  const char16_t text[] = u"Wig ly";
  INT widths[6];
  ABC abc[6];
  ASSERT_TRUE(GetCharWidth32W(f.dc, 'A', 'A', widths));
  FT_Load_Char(ft.face, 'A', FT_LOAD_DEFAULT);
  EXPECT_EQ(widths[0], ft.face->glyph->advance.x >> 6);
  LONG sum = 0;
  for (int i = 0; i < 6; i++) {
    ASSERT_TRUE(GetCharWidth32W(f.dc, text[i], text[i], &widths[i]));
    ASSERT_TRUE(GetCharABCWidthsW(f.dc, text[i], text[i], &abc[i]));
    FT_Load_Char(ft.face, text[i], FT_LOAD_DEFAULT);
    EXPECT_EQ(widths[i], ft.face->glyph->advance.x >> 6) << (char)text[i];
    EXPECT_EQ(abc[i].abcA + (INT)abc[i].abcB + abc[i].abcC, widths[i]) << (char)text[i];
    sum += widths[i];
  }
  SIZE sz;
  ASSERT_TRUE(GetTextExtentPoint32W(f.dc, text, 6, &sz));
  EXPECT_EQ(sz.cx, sum);
  EXPECT_EQ(sz.cy, tm.tmHeight);
  INT fit = 0, dx[6];
  ASSERT_TRUE(GetTextExtentExPointW(f.dc, text, 6, widths[0] + widths[1], &fit, dx, &sz));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[5], sum);
  // A positive height is the cell height rather than the em.
  FontDc cell(u"Arial", 37);
  GetTextMetricsW(cell.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 37, 1);
}

TEST(GdiFontMetrics, OutlineTextMetricsComeFromTheFontTables) {
  FontDc f(u"Arial", -2048);  // one pixel per font unit
  UINT size = GetOutlineTextMetricsW(f.dc, 0, nullptr);
  ASSERT_GT(size, sizeof(OUTLINETEXTMETRICW));
  std::vector<uint8_t> buf(size);
  OUTLINETEXTMETRICW* otm = (OUTLINETEXTMETRICW*)buf.data();
  ASSERT_EQ(GetOutlineTextMetricsW(f.dc, size, otm), size);
  FtFont ft(f.Match().filePath, 2048);
  TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(ft.face, FT_SFNT_OS2);
  TT_Postscript* post = (TT_Postscript*)FT_Get_Sfnt_Table(ft.face, FT_SFNT_POST);
  EXPECT_EQ(otm->otmSize, size);
  EXPECT_EQ(otm->otmEMSquare, ft.face->units_per_EM);
  EXPECT_EQ(otm->otmAscent, os2->sTypoAscender);
  EXPECT_EQ(otm->otmDescent, os2->sTypoDescender);
  EXPECT_EQ(otm->otmsUnderscorePosition, post->underlinePosition);
  EXPECT_EQ(otm->otmsStrikeoutSize, (UINT)os2->yStrikeoutSize);
  EXPECT_EQ(otm->otmrcFontBox.right, ft.face->bbox.xMax);
  const WCHAR* family = (const WCHAR*)(buf.data() + (uintptr_t)otm->otmpFamilyName);
  EXPECT_EQ(U8(family), "Arial");
  EXPECT_EQ(U8((const WCHAR*)(buf.data() + (uintptr_t)otm->otmpStyleName)), "Regular");
}

// The native outline of a glyph lists the same points, in the same order, as FreeType's outline.
void CheckNativeOutline(const char16_t* face, UINT ch, LONG ppem) {
  FontDc f(face, -ppem);
  MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm;
  DWORD size = GetGlyphOutlineW(f.dc, ch, GGO_NATIVE, &gm, 0, nullptr, &id);
  ASSERT_NE(size, GDI_ERROR);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> buf(size);
  ASSERT_EQ(GetGlyphOutlineW(f.dc, ch, GGO_NATIVE, &gm, size, buf.data(), &id), size);
  EXPECT_EQ(GetGlyphOutlineW(f.dc, ch, GGO_NATIVE, &gm, size - 1, buf.data(), &id), GDI_ERROR);
  FtFont ft(f.Match().filePath, (FT_UInt)ppem);
  ASSERT_EQ(FT_Load_Char(ft.face, ch, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
  FT_Outline& ol = ft.face->glyph->outline;
  auto fx = [](FIXED v) { return (long)v.value * 65536 + v.fract; };
  size_t at = 0;
  int contour = 0, start = 0;
  while (at < size) {
    ASSERT_LT(contour, ol.n_contours);
    TTPOLYGONHEADER hdr;
    memcpy(&hdr, &buf[at], sizeof(hdr));
    ASSERT_EQ(hdr.dwType, (DWORD)TT_POLYGON_TYPE);
    // Our points: the start, then every record's points; lines and splines by their type.
    std::vector<std::pair<long, long>> ours{{fx(hdr.pfxStart.x), fx(hdr.pfxStart.y)}};
    std::vector<bool> oursOn{true};
    size_t p = at + sizeof(hdr);
    while (p < at + hdr.cb) {
      WORD type, n;
      memcpy(&type, &buf[p], 2);
      memcpy(&n, &buf[p + 2], 2);
      ASSERT_TRUE(type == TT_PRIM_LINE || type == TT_PRIM_QSPLINE);
      for (WORD i = 0; i < n; i++) {
        POINTFX pf;
        memcpy(&pf, &buf[p + 4 + i * sizeof(POINTFX)], sizeof(pf));
        ours.push_back({fx(pf.x), fx(pf.y)});
        oursOn.push_back(type == TT_PRIM_LINE || i == n - 1);
      }
      p += 4 + n * sizeof(POINTFX);
    }
    // FreeType's: from the first on-curve point round to it again (26.6 to 16.16 is exact).
    int end = ol.contours[contour], n = end - start + 1, first = 0;
    while (first < n && FT_CURVE_TAG(ol.tags[start + first]) != FT_CURVE_TAG_ON) first++;
    ASSERT_LT(first, n) << "contour without on-curve points";
    std::vector<std::pair<long, long>> theirs;
    std::vector<bool> theirsOn;
    for (int k = 0; k <= n; k++) {
      int i = start + (first + k) % n;
      theirs.push_back({ol.points[i].x * 1024, ol.points[i].y * 1024});
      theirsOn.push_back(FT_CURVE_TAG(ol.tags[i]) == FT_CURVE_TAG_ON);
    }
    EXPECT_EQ(ours, theirs) << "contour " << contour;
    EXPECT_EQ(oursOn, theirsOn) << "contour " << contour;
    at += hdr.cb;
    start = end + 1;
    contour++;
  }
  EXPECT_EQ(contour, ol.n_contours);
  FT_BBox box;
  FT_Outline_Get_CBox(&ol, &box);
  EXPECT_EQ(gm.gmptGlyphOrigin.x, (LONG)std::floor(box.xMin / 64.0));
  EXPECT_EQ(gm.gmptGlyphOrigin.y, (LONG)std::ceil(box.yMax / 64.0));
  EXPECT_EQ(gm.gmCellIncX, ft.face->glyph->advance.x >> 6);
}

TEST(GdiGlyphs, NativeOutlinesMatchFreeTypeOutlines) {
  CheckNativeOutline(u"Arial", 'a', 40);
  CheckNativeOutline(u"Times New Roman", 'S', 64);
  CheckNativeOutline(u"Courier New", '@', 30);
  CheckNativeOutline(u"MS Mincho", 0x6F22, 48);  // a kanji of IPA Mincho
}

TEST(GdiGlyphs, BitmapsAndMetricsMatchFreeTypeRendering) {
  FontDc f(u"Arial", -36);
  MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm, metrics;
  ASSERT_NE(GetGlyphOutlineW(f.dc, 'R', GGO_METRICS, &metrics, 0, nullptr, &id), GDI_ERROR);
  DWORD size = GetGlyphOutlineW(f.dc, 'R', GGO_BITMAP, &gm, 0, nullptr, &id);
  ASSERT_NE(size, GDI_ERROR);
  std::vector<uint8_t> bits(size);
  ASSERT_EQ(GetGlyphOutlineW(f.dc, 'R', GGO_BITMAP, &gm, size, bits.data(), &id), size);
  FtFont ft(f.Match().filePath, 36);
  FT_Load_Char(ft.face, 'R', FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
  FT_Render_Glyph(ft.face->glyph, FT_RENDER_MODE_MONO);
  const FT_Bitmap& bm = ft.face->glyph->bitmap;
  EXPECT_EQ(gm.gmBlackBoxX, bm.width);
  EXPECT_EQ(gm.gmBlackBoxY, bm.rows);
  EXPECT_EQ(gm.gmptGlyphOrigin.x, ft.face->glyph->bitmap_left);
  EXPECT_EQ(gm.gmptGlyphOrigin.y, ft.face->glyph->bitmap_top);
  EXPECT_EQ(gm.gmCellIncX, ft.face->glyph->advance.x >> 6);
  EXPECT_EQ(metrics.gmCellIncX, gm.gmCellIncX);
  DWORD stride = ((bm.width + 31) / 32) * 4;
  ASSERT_EQ(size, stride * bm.rows);
  for (unsigned r = 0; r < bm.rows; r++)
    EXPECT_EQ(memcmp(&bits[r * stride], bm.buffer + r * bm.pitch, (bm.width + 7) / 8), 0) << "row " << r;
  // A space has no ink: a one-pixel black box and no bitmap bytes.
  EXPECT_EQ(GetGlyphOutlineW(f.dc, ' ', GGO_BITMAP, &gm, 0, nullptr, &id), 0u);
  EXPECT_EQ(gm.gmBlackBoxX, 1u);
  EXPECT_GT(gm.gmCellIncX, 0);
  // Twice as wide through the matrix: the advance doubles.
  MAT2 wide{{0, 2}, {0, 0}, {0, 0}, {0, 1}};
  ASSERT_NE(GetGlyphOutlineW(f.dc, 'R', GGO_METRICS, &gm, 0, nullptr, &wide), GDI_ERROR);
  EXPECT_NEAR(gm.gmCellIncX, 2 * metrics.gmCellIncX, 2);
  EXPECT_EQ(GetGlyphOutlineW(f.dc, 'R', GGO_METRICS, &gm, 0, nullptr, nullptr), GDI_ERROR);
}

// Text turned by its escapement advances in device space, where y grows downwards: up the page for
// a positive angle, down it for a negative one.
TEST(GdiGlyphs, TurnedTextAdvancesInDeviceSpace) {
  MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  for (LONG escapement : {450, -450}) {
    LOGFONTW lf{};
    lf.lfHeight = -40;
    lf.lfEscapement = lf.lfOrientation = escapement;
    SetFace(lf, u"Arial");
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    GLYPHMETRICS gm{};
    ASSERT_NE(GetGlyphOutlineW(dc, 'H', GGO_METRICS, &gm, 0, nullptr, &id), GDI_ERROR);
    EXPECT_GT(gm.gmCellIncX, 0) << escapement;
    if (escapement > 0)
      EXPECT_LT(gm.gmCellIncY, 0);
    else
      EXPECT_GT(gm.gmCellIncY, 0);
    EXPECT_NEAR(gm.gmCellIncX, escapement > 0 ? -gm.gmCellIncY : gm.gmCellIncY, 2);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
}

TEST(GdiGlyphs, GlyphIndicesMarkMissingCharacters) {
  FontDc f(u"Arial", -20);
  FtFont ft(f.Match().filePath, 20);
  WORD idx[3];
  ASSERT_EQ(GetGlyphIndicesW(f.dc, u"A\uE000z", 3, idx, GGI_MARK_NONEXISTING_GLYPHS), 3u);
  EXPECT_EQ(idx[0], FT_Get_Char_Index(ft.face, 'A'));
  EXPECT_EQ(idx[1], 0xFFFF);
  EXPECT_EQ(idx[2], FT_Get_Char_Index(ft.face, 'z'));
  GetGlyphIndicesW(f.dc, u"A\uE000z", 3, idx, 0);
  EXPECT_EQ(idx[1], 0);
  // Glyph indices draw and measure the same as the characters.
  MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS byChar, byIndex;
  GetGlyphOutlineW(f.dc, 'z', GGO_METRICS, &byChar, 0, nullptr, &id);
  GetGlyphOutlineW(f.dc, idx[2], GGO_METRICS | GGO_GLYPH_INDEX, &byIndex, 0, nullptr, &id);
  EXPECT_EQ(memcmp(&byChar, &byIndex, sizeof(byChar)), 0);
}

TEST(GdiFontData, WholeFileAndSingleTables) {
  FontDc f(u"Courier New", -12);
  std::string path = f.Match().filePath;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DWORD size = GetFontData(f.dc, 0, 0, nullptr, 0);
  ASSERT_EQ(size, file.size());
  std::vector<char> whole(size);
  ASSERT_EQ(GetFontData(f.dc, 0, 0, whole.data(), size), size);
  EXPECT_EQ(whole, file);
  // The tag is the table's four letters in memory order.
  auto tag = [](const char* t) { return (DWORD)t[0] | (DWORD)t[1] << 8 | (DWORD)t[2] << 16 | (DWORD)t[3] << 24; };
  DWORD headSize = GetFontData(f.dc, tag("head"), 0, nullptr, 0);
  ASSERT_EQ(headSize, 54u);
  uint8_t head[54];
  ASSERT_EQ(GetFontData(f.dc, tag("head"), 0, head, sizeof(head)), 54u);
  EXPECT_EQ((head[12] << 24 | head[13] << 16 | head[14] << 8 | head[15]), 0x5F0F3CF5);  // magic number
  uint8_t part[4];
  ASSERT_EQ(GetFontData(f.dc, tag("head"), 12, part, 4), 4u);
  EXPECT_EQ(memcmp(part, head + 12, 4), 0);
  EXPECT_EQ(GetFontData(f.dc, tag("head"), 50, part, 4), 4u);
  EXPECT_EQ(GetFontData(f.dc, tag("head"), 52, part, 4), 2u);  // only what is there
  EXPECT_EQ(GetFontData(f.dc, tag("head"), 55, part, 4), GDI_ERROR);
  EXPECT_EQ(GetFontData(f.dc, tag("ZZZZ"), 0, nullptr, 0), GDI_ERROR);
  FontDc jp(u"MS Gothic", -12);
  EXPECT_GT(GetFontData(jp.dc, tag("cmap"), 0, nullptr, 0), 1000u);
}

TEST(GdiFontEnum, EnumerationListsFamiliesStylesAndCharacterSets) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Seen {
    std::vector<std::string> names;
    std::vector<BYTE> sets;
    std::vector<std::string> styles;
    std::vector<DWORD> types;
    int stopAfter = 1000;
  };
  auto proc = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lp) -> int {
    Seen* s = (Seen*)lp;
    const ENUMLOGFONTEXW* e = (const ENUMLOGFONTEXW*)lf;
    s->names.push_back(U8(lf->lfFaceName));
    s->sets.push_back(lf->lfCharSet);
    s->styles.push_back(U8(e->elfStyle));
    s->types.push_back(type);
    EXPECT_EQ(tm->tmCharSet, lf->lfCharSet);
    return --s->stopAfter > 0;
  };
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  Seen all;
  EXPECT_EQ(EnumFontFamiliesExW(dc, &lf, proc, (LPARAM)&all, 0), 1);
  auto count = [](const std::vector<std::string>& v, const char* n) { return std::count(v.begin(), v.end(), n); };
  EXPECT_EQ(count(all.names, "Arial"), 1);
  EXPECT_EQ(count(all.names, "Times New Roman"), 1);
  EXPECT_EQ(count(all.names, "MS Gothic"), 2);  // Japanese and Western
  EXPECT_EQ(all.types[0], (DWORD)TRUETYPE_FONTTYPE);
  SetFace(lf, u"Arial");
  Seen arial;
  EnumFontFamiliesExW(dc, &lf, proc, (LPARAM)&arial, 0);
  EXPECT_EQ(arial.styles, (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
  lf.lfCharSet = SHIFTJIS_CHARSET;
  Seen none;
  EnumFontFamiliesExW(dc, &lf, proc, (LPARAM)&none, 0);
  EXPECT_TRUE(none.names.empty());  // Arial has no Japanese character set
  SetFace(lf, u"No Such Face");
  lf.lfCharSet = DEFAULT_CHARSET;
  EXPECT_EQ(EnumFontFamiliesExW(dc, &lf, proc, (LPARAM)&none, 0), 1);
  EXPECT_TRUE(none.names.empty());
  Seen two;
  two.stopAfter = 2;
  lf.lfFaceName[0] = 0;
  EXPECT_EQ(EnumFontFamiliesExW(dc, &lf, proc, (LPARAM)&two, 0), 0);  // the callback's 0 stops it
  EXPECT_EQ(two.names.size(), 2u);
  Seen fam;
  EnumFontFamiliesW(dc, nullptr, proc, (LPARAM)&fam);
  EXPECT_EQ(count(fam.names, "MS Gothic"), 1);
  DeleteDC(dc);
}

}  // namespace
