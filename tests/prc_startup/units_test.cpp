// The unit conversions and the paper helpers: the conversions as a table of values, and the
// locale's default paper with its units under en-US and under a metric locale (de-DE) on the
// shipped model.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <memory>
#include <string>

#include "modeldata/capability.h"
#include "settings/defaults.h"
#include "settings/devmodereset.h"
#include "settings/oemdevcore.h"
#include "settings/devcaps.h"
#include "settings/papergeometry.h"
#include "settings/ruleenv.h"
#include "framework/queries.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "starttables.h"

namespace {

TEST(Units, ConversionTable) {
  struct Case {
    const char* name;
    LONG (*fn)(LONG);
    LONG in, out;
  } cases[] = {
      {"TenthMmToHundredthInch", TenthMmToHundredthInch, 2100, 827},
      {"TenthMmToHundredthInch", TenthMmToHundredthInch, 2970, 1169},
      {"TenthMmToHundredthInchUp", TenthMmToHundredthInchUp, 1, 1},
      {"TenthMmToHundredthInchUp", TenthMmToHundredthInchUp, -3, 0},
      {"TenthMmToHundredthInchDown", TenthMmToHundredthInchDown, 253, 99},
      {"TenthMmToHundredthInchDown", TenthMmToHundredthInchDown, -253, -99},
      {"TenthMmToThousandthInch", TenthMmToThousandthInch, 2970, 11693},
      {"TenthMmToThousandthInchUp", TenthMmToThousandthInchUp, 2159, 8500},
      {"TenthMmToThousandthInchUp", TenthMmToThousandthInchUp, 2160, 8504},
      {"TenthMmToThousandthInchDown", TenthMmToThousandthInchDown, 2160, 8503},
      {"RoundHundredth", RoundHundredth, 1249, 12},
      {"RoundHundredth", RoundHundredth, 1250, 13},
      {"TenthMmToTenthInch", TenthMmToTenthInch, 2159, 85},
      {"TenthInchToTenthMm", TenthInchToTenthMm, 85, 2159},
      {"TenthInchToTenthMm", TenthInchToTenthMm, 110, 2794},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, c.fn(c.in)) << c.name << "(" << c.in << ")";
  EXPECT_EQ(0, MulDivRound(-128, 1, 254));
  EXPECT_EQ(-1, MulDivRound(-381, 1, 254));
  EXPECT_EQ(3, MulDivDown(7, 1, 2));
  EXPECT_EQ(4, MulDivUp(7, 1, 2));
}

// The printed sheet's orientation: booklets the driver imposes turn a quarter; posters and N-up
// kinds above 5 keep the document's orientation whatever the layout imposition says.
TEST(SheetRules, PaperOrientationTable) {
  CMNDCDATA cmn{};
  struct Case {
    BYTE bookletPrint, duplex, bNup, nNup, layout, orientation;
    BYTE sheet, nupSheet;
  } cases[] = {
      {0, 1, 0, 0, 0, 1, 1, 1}, {0, 1, 0, 0, 0, 2, 2, 2}, {0, 1, 0, 0, 1, 1, 2, 1}, {0, 1, 1, 1, 0, 1, 2, 2},
      {0, 1, 1, 1, 1, 1, 1, 2}, {0, 1, 1, 3, 0, 2, 1, 1}, {0, 1, 1, 2, 1, 2, 1, 2}, {0, 1, 1, 6, 1, 1, 1, 1},
      {0, 1, 1, 6, 0, 2, 2, 2}, {0, 1, 1, 7, 1, 1, 1, 1}, {0, 1, 1, 8, 1, 2, 2, 2}, {0, 1, 1, 9, 0, 1, 1, 1},
      {0, 1, 0, 7, 1, 1, 2, 1}, {1, 3, 1, 1, 1, 1, 2, 2}, {1, 4, 0, 0, 0, 2, 1, 1}, {0, 3, 0, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    cmn.BookletPrint = c.bookletPrint;
    OEMDEV r;
    InitBuiltInOemDev(&r);
    r.nDuplex = c.duplex;
    r.bNup = c.bNup;
    r.nNup = c.nNup;
    r.bLayout = c.layout;
    r.nOrientation = c.orientation;
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(c.sheet, GetPaperOrientation(&cmn, c.orientation, &r)) << "row " << row;
    EXPECT_EQ(c.nupSheet, GetNupPaperOrientation(&cmn, c.orientation, &r)) << "row " << row;
  }
}

// Booklet edges and the paper-information index of a source.
TEST(SheetRules, BookletEdgesAndTrayIndex) {
  CMNDCDATA cmn{};
  OEMDEV r;
  InitBuiltInOemDev(&r);
  r.nOrientation = 1;
  r.nDuplex = 3;
  r.nBinding = BINDING_LEFT;
  EXPECT_TRUE(IsBookletLongEdge(&cmn, &r));
  EXPECT_FALSE(IsBookletShortEdge(&cmn, &r));
  r.nBinding = BINDING_TOP;
  EXPECT_FALSE(IsBookletLongEdge(&cmn, &r));
  EXPECT_TRUE(IsBookletShortEdge(&cmn, &r));
  r.nDuplex = 2;
  EXPECT_FALSE(IsBookletShortEdge(&cmn, &r));
  for (int i = 0; i < OEMDEV_TRAY_COUNT; ++i) r.PTInfoEach[i].nValue = 100 + i;
  r.PTInfoEach[4].nValue = 7;  // the automatic tray's id on an entry still gives 10
  r.nDefaultSource = 103;
  EXPECT_EQ(10, GetTrayInfoIndex(&cmn, 7, &r));
  EXPECT_EQ(2, GetTrayInfoIndex(&cmn, 102, &r));
  EXPECT_EQ(3, GetTrayInfoIndex(&cmn, TRAY_DOCUMENT_SOURCE, &r));
  EXPECT_EQ(10, GetTrayInfoIndex(&cmn, 555, &r));
}

// The binding edge the sheet gets: the automatic edge by the paper row's feed flag (server forms
// and custom sizes read the custom row), the long-edge answer per edge and sheet orientation, the
// two-sided predicates, and the four-edge fix-up by the sheet's orientation.
TEST(SheetRules, BindingEdgesTable) {
  PaperSizeEntry papers[3] = {};
  papers[0].dwSize = papers[1].dwSize = sizeof(PaperSizeEntry);
  std::strcpy(papers[0].szKeyword, "A4");
  papers[0].nPaperId = 9;
  std::strcpy(papers[1].szKeyword, "CustomSize");
  papers[1].nPaperId = 256;
  papers[1].lFeedEdge = 1;
  CMNDCDATA cmn{};
  cmn.pPaperSize = papers;
  OEMDEV r;
  InitBuiltInOemDev(&r);
  r.bNup = 0;
  r.bLayout = 0;
  r.nDuplex = 1;
  struct {
    LONG code, sheet, edge;
  } autos[] = {{9, 1, BINDING_LEFT},  {9, 2, BINDING_TOP},   {256, 1, BINDING_TOP}, {0x1003, 2, BINDING_LEFT},
               {515, 1, BINDING_TOP}, {70, 1, BINDING_LEFT}, {70, 2, BINDING_LEFT}};
  for (const auto& a : autos) EXPECT_EQ(a.edge, GetAutoBindingEdge(&cmn, a.code, a.sheet, &r)) << a.code;
  r.nDuplex = 3;  // a booklet the model does not impose: left for portrait sheets, else top
  EXPECT_EQ(BINDING_LEFT, GetAutoBindingEdge(&cmn, 256, 1, &r));
  EXPECT_EQ(BINDING_TOP, GetAutoBindingEdge(&cmn, 256, 2, &r));

  r.nPaperSize = 9;
  r.nOutPaperSize = 9;
  struct {
    BYTE binding, orientation, duplex;
    LONG effective;
    BOOL longEdge, duplexLong, duplexShort;
  } edges[] = {{0, 1, 2, 0, TRUE, TRUE, FALSE},
               {7, 1, 2, 7, FALSE, FALSE, TRUE},
               {12, 2, 2, 12, TRUE, TRUE, FALSE},
               {13, 1, 2, 13, FALSE, FALSE, TRUE},
               {15, 1, 2, 15, TRUE, TRUE, FALSE},
               {15, 2, 2, 15, FALSE, FALSE, TRUE},
               {17, 2, 2, 17, TRUE, TRUE, FALSE},
               {17, 1, 1, 17, FALSE, FALSE, FALSE},
               {14, 1, 2, BINDING_LEFT, TRUE, TRUE, FALSE},
               {14, 2, 2, BINDING_TOP, TRUE, TRUE, FALSE}};
  for (const auto& e : edges) {
    r.nBinding = e.binding;
    r.nOrientation = e.orientation;
    r.nDuplex = e.duplex;
    const int row = static_cast<int>(&e - edges);
    EXPECT_EQ(e.effective, GetBindingEdge(&cmn, e.orientation, &r)) << "row " << row;
    EXPECT_EQ(e.longEdge, IsLongEdgeBinding(&cmn, e.orientation, &r)) << "row " << row;
    EXPECT_EQ(e.duplexLong, IsDuplexLongEdge(&cmn, &r)) << "row " << row;
    EXPECT_EQ(e.duplexShort, IsDuplexShortEdge(&cmn, &r)) << "row " << row;
  }

  // Without the four-edge switch only 14..17 stand; with it the edge follows the sheet.
  struct {
    BYTE fourEdges, orientation, bNup, nNup, before, after;
  } fixes[] = {{0, 1, 0, 0, 0, 14}, {0, 1, 0, 0, 7, 14}, {0, 2, 0, 0, 16, 16}, {1, 2, 0, 0, 0, 2},
               {1, 2, 0, 0, 6, 4},  {1, 2, 0, 0, 5, 5},  {1, 1, 0, 0, 4, 6},   {1, 1, 0, 0, 3, 1},
               {1, 1, 0, 0, 15, 0}, {1, 2, 0, 0, 14, 2}, {1, 1, 1, 6, 3, 3},   {1, 1, 1, 1, 0, 2}};
  for (const auto& f : fixes) {
    cmn.BindingEdge = f.fourEdges;
    r.nOrientation = f.orientation;
    r.bNup = f.bNup;
    r.nNup = f.nNup;
    r.nBinding = f.before;
    const int row = static_cast<int>(&f - fixes);
    EXPECT_EQ(f.before != f.after, AdjustBindingEdge(&cmn, &r) != FALSE) << "row " << row;
    EXPECT_EQ(f.after, r.nBinding) << "row " << row;
  }
}

// The shared queries: decimal text, the passwords' UTF-8, the page-number sample, the poster
// division and a palette from a colour table.
TEST(Queries, ConversionsAndSamples) {
  struct {
    const char* text;
    LONG value;
  } numbers[] = {{"  -42x", -42}, {"+7", 7}, {"x12", 0}, {"- 3", 0}, {"", 0}, {"0015", 15}};
  for (const auto& n : numbers) EXPECT_EQ(n.value, AsciiToInt(n.text)) << n.text;
  EXPECT_EQ(0, AsciiToInt(nullptr));

  char out[16];
  std::memset(out, 'x', sizeof out);
  ASSERT_TRUE(AnsiToUtf8("caf\xE9\x80", 5, out, sizeof out));  // e acute and the euro sign
  EXPECT_STREQ("caf\xC3\xA9\xE2\x82\xAC", out);
  // A text that does not fit is not cut: the conversion fails.
  EXPECT_FALSE(AnsiToUtf8("\xE9\xE9\xE9", 3, out, 5));
  ASSERT_TRUE(AnsiToUtf8("\xE9\xE9", 2, out, 5));
  EXPECT_STREQ("\xC3\xA9\xC3\xA9", out);
  std::strcpy(out, "keep");
  EXPECT_TRUE(AnsiToUtf8("", 0, out, sizeof out));
  EXPECT_STREQ("keep", out);
  EXPECT_FALSE(AnsiToUtf8("a", 1, nullptr, 4));
  EXPECT_FALSE(AnsiToUtf8("a", 1, out, 0));
  std::strcpy(out, "keep");
  EXPECT_FALSE(AnsiToUtf8("ab", 2, out, 1));  // room for the terminator only: nothing written
  EXPECT_STREQ("keep", out);

  OEMDEV r;
  InitBuiltInOemDev(&r);
  r.DateTimePageNo.nPN_StartNum = 5;
  r.DateTimePageNo.nPN_ChapterNum = 2;
  struct {
    BYTE format;
    const char16_t* text;
  } samples[] = {{4, u"2-5"}, {2, u"5"}, {3, u"-5-"}, {0, u"P5"}, {9, u"P5"}, {1, u"5/"}};
  for (const auto& c : samples) {
    r.DateTimePageNo.bPN_PageNumFormat = c.format;
    WCHAR text[32];
    FormatPageNumberPreview(&r, text, 32);
    EXPECT_EQ(std::u16string(c.text), std::u16string(text)) << int(c.format);
  }
  r.DateTimePageNo.bPN_PageNumFormat = 3;
  WCHAR small[3];
  FormatPageNumberPreview(&r, small, 3);
  EXPECT_EQ(std::u16string(u"-5"), std::u16string(small));

  for (BYTE nup : {0, 1, 7, 8, 9}) {
    r.bNup = 0;
    r.nNup = nup;
    EXPECT_EQ(nup >= 7 ? nup - 5 : 1, GetPosterDivision(&r)) << int(nup);
  }
  EXPECT_EQ(2159, ThousandthInchToTenthMm(8500));

  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } dib{};
  dib.header.biSize = sizeof dib.header;
  dib.header.biBitCount = 24;
  EXPECT_EQ(nullptr, CreateDibPalette(&dib.header));
  dib.header.biBitCount = 1;
  dib.colours[1] = {0x10, 0x20, 0x30, 0};
  HPALETTE palette = CreateDibPalette(&dib.header);
  ASSERT_NE(nullptr, palette);
  PALETTEENTRY entries[2] = {};
  EXPECT_EQ(2u, GetPaletteEntries(palette, 0, 2, entries));
  EXPECT_EQ(0x30, entries[1].peRed);
  EXPECT_EQ(0x20, entries[1].peGreen);
  EXPECT_EQ(0x10, entries[1].peBlue);
  DeleteObject(palette);
}

// The sheet forms of the queries read the sheet's working record; without a page or a record they
// answer nothing and leave the control alone. The shell opens with "open" in the current folder.
TEST(Queries, SheetFormsAndShellOpen) {
  auto context = std::make_unique<SheetContext>();
  context->pSelf = context->pSelfTrailer = context.get();
  context->cbSize = sizeof(SheetContext);
  context->dwSheetKind = SHEET_KIND_DOCUMENT;
  context->pWorking = &context->Working;
  context->pReference = &context->Reference;
  PROPSHEETPAGEW page{};
  page.lParam = reinterpret_cast<LPARAM>(context.get());
  OEMDEV& r = context->Working.oem;
  InitBuiltInOemDev(&r);

  EXPECT_EQ(nullptr, GetNupOptionTable(nullptr));
  EXPECT_EQ(GetNupOptionTable(), GetNupOptionTable(&page));

  struct {
    BYTE orientation, bNup, nNup;
    LONG landscape;
  } sheets[] = {{1, 0, 0, 0}, {2, 0, 0, 1},  {1, 1, 1, 1}, {2, 1, 3, 0},
                {1, 1, 2, 0}, {1, 1, 6, -1}, {1, 1, 7, 0}};
  for (const auto& c : sheets) {
    r.nOrientation = c.orientation;
    r.bNup = c.bNup;
    r.nNup = c.nNup;
    EXPECT_EQ(c.landscape, IsSheetPaperLandscape(&page)) << int(c.orientation) << int(c.bNup) << int(c.nNup);
  }
  EXPECT_EQ(0, IsSheetPaperLandscape(nullptr));

  HWND dialog =
      CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, dialog);
  HWND sample = CreateWindowExW(0, u"STATIC", u"old", WS_CHILD, 0, 0, 100, 20, dialog,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(1402)), nullptr, nullptr);
  ASSERT_NE(nullptr, sample);
  r.DateTimePageNo.bPN_PageNumFormat = 4;
  r.DateTimePageNo.nPN_ChapterNum = 3;
  r.DateTimePageNo.nPN_StartNum = 12;
  WCHAR text[32] = {};
  SetPageNumberPreviewText(dialog, nullptr, 1402);
  GetDlgItemTextW(dialog, 1402, text, 32);
  EXPECT_EQ(std::u16string(u"old"), std::u16string(text));
  SetPageNumberPreviewText(dialog, &page, 1402);
  GetDlgItemTextW(dialog, 1402, text, 32);
  EXPECT_EQ(std::u16string(u"3-12"), std::u16string(text));
  context->pWorking = nullptr;
  r.DateTimePageNo.bPN_PageNumFormat = 2;
  SetPageNumberPreviewText(dialog, &page, 1402);
  EXPECT_EQ(0, IsSheetPaperLandscape(&page));
  GetDlgItemTextW(dialog, 1402, text, 32);
  EXPECT_EQ(std::u16string(u"3-12"), std::u16string(text));
  DestroyWindow(dialog);

  WCHAR folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  const size_t before = zplat::ShellLog().size();
  EXPECT_TRUE(ShellOpen(nullptr, u"https://example.invalid/manual.pdf"));
  EXPECT_FALSE(ShellOpen(nullptr, u""));
  ASSERT_EQ(before + 2, zplat::ShellLog().size());
  const zplat::ShellRecord& opened = zplat::ShellLog()[before];
  EXPECT_EQ(u"open", opened.operation);
  EXPECT_EQ(u"https://example.invalid/manual.pdf", opened.file);
  EXPECT_EQ(std::u16string(folder), opened.directory);
  EXPECT_EQ(SW_SHOW, opened.show);
}

class SystemQueries : public zplat::test::HostTest {};

// The system class by reported version, the raw-only attribute of a printer, and the page-order
// group and landscape answer of a record's N-up kind.
TEST_F(SystemQueries, OsClassRawOnlyAndNupGroups) {
  OSVERSIONINFOW was{};
  was.dwOSVersionInfoSize = sizeof was;
  ASSERT_TRUE(GetVersionExW(&was));
  struct {
    DWORD major, minor;
    LONG osClass;
    BOOL vista;
  } versions[] = {{4, 0, 0, FALSE}, {4, 10, -1, FALSE}, {5, 0, 1, FALSE}, {5, 1, 2, FALSE},
                  {5, 2, 3, FALSE}, {5, 3, 4, FALSE},   {6, 0, 4, TRUE},  {10, 0, 4, TRUE}};
  for (const auto& v : versions) {
    zplat::test::SetWindowsVersion(v.major, v.minor, 1000);
    EXPECT_EQ(v.osClass, GetOsClass()) << v.major << "." << v.minor;
    EXPECT_EQ(v.vista, IsVistaOrLater()) << v.major << "." << v.minor;
  }
  zplat::test::SetWindowsVersion(was.dwMajorVersion, was.dwMinorVersion, was.dwBuildNumber);

  zplat::test::PrinterSetup raw;
  raw.attributes = PRINTER_ATTRIBUTE_RAW_ONLY;
  zplat::test::MakePrinter(u"Raw only", raw);
  zplat::test::MakePrinter(u"Spooled", zplat::test::PrinterSetup());
  EXPECT_TRUE(IsRawOnlyPrinter(zplat::test::OpenedPrinter(0, u"Raw only")));
  EXPECT_FALSE(IsRawOnlyPrinter(zplat::test::OpenedPrinter(0, u"Spooled")));
  EXPECT_FALSE(IsRawOnlyPrinter(nullptr));

  OEMDEV r;
  InitBuiltInOemDev(&r);
  struct {
    BYTE bNup, nNup, orientation;
    LONG group, landscape;
  } kinds[] = {{0, 2, 1, -1, 0},  {1, 1, 1, 0, 1},  {1, 1, 2, 1, 0},  {1, 2, 1, 2, 0}, {1, 5, 2, 2, 1},
               {1, 6, 1, -1, -1}, {1, 8, 1, -1, 0}, {1, 8, 2, -1, 1}, {1, 3, 1, 2, 1}};
  for (const auto& k : kinds) {
    r.bNup = k.bNup;
    r.nNup = k.nNup;
    r.nOrientation = k.orientation;
    EXPECT_EQ(k.group, GetNupOrderGroup(&r)) << int(k.bNup) << int(k.nNup) << int(k.orientation);
    EXPECT_EQ(k.landscape, IsOemDevPaperLandscape(&r)) << int(k.bNup) << int(k.nNup) << int(k.orientation);
  }
  EXPECT_EQ(0, IsOemDevPaperLandscape(nullptr));
}

class LocalePaper : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    const std::u16string path = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
    file_ = OpenModelFile(path.c_str());
    ASSERT_NE(file_, nullptr);
    cmn_ = Load_CmnDevCap(file_);
    ASSERT_NE(cmn_, nullptr);
  }
  void TearDown() override {
    Delete_CmnDevCap(cmn_);
    if (file_) CloseModelFile(file_);
    zplat::test::SetLocale(0x0409);
    HostTest::TearDown();
  }
  ModelDataFile* file_ = nullptr;
  CMNDCDATA* cmn_ = nullptr;
};

// The locale decides the paper, the inch figures follow it and every unit byte is the locale's
// measure; the same holds when the model names no paper for the locale's country.
TEST_F(LocalePaper, PaperAndUnitsPerLocale) {
  struct Case {
    LCID locale;
    const char* key;
    SHORT paper;
    SHORT width, length;
    BYTE unit;
  } cases[] = {
      {0x0409, "Letter", 1, 2159, 2794, 1},
      {0x0407, "A4", 9, 2100, 2970, 0},
  };
  for (const Case& c : cases) {
    zplat::test::SetLocale(c.locale);
    EXPECT_EQ(c.unit == 1, !!IsUSMeasure()) << c.locale;
    CHAR key[OPTION_KEYWORD_SIZE];
    GetLocaleDefaultPaperKeyFor(cmn_, file_, key, sizeof key);
    EXPECT_STREQ(c.key, key) << c.locale;
    OEMDEV r;
    InitBuiltInOemDev(&r);
    r.byBindingUnit = r.byImageShiftUnit = r.byUnitInUserDefPaper = r.byUnitOutUserDefPaper = 7;
    EXPECT_EQ(c.paper, ApplyLocalePaperDefault(cmn_, file_, &r)) << c.locale;
    EXPECT_EQ(c.paper, +r.nPaperSize);
    EXPECT_EQ(c.paper, GetDefaultPaperId()) << c.locale;
    EXPECT_EQ(c.width, +r.sizPaper.cx);
    EXPECT_EQ(c.length, +r.sizPaper.cy);
    EXPECT_EQ(c.width, +r.sizInUserDefPaperMM.cx);
    EXPECT_EQ(c.length, +r.sizOutUserDefPaperMM.cy);
    const bool thousandths = cmn_->nPaperSizeFigure != 0;
    EXPECT_EQ(thousandths ? TenthMmToThousandthInch(c.width) : TenthMmToHundredthInch(c.width),
              +r.sizInUserDefPaperIN.cx);
    for (BYTE unit : {r.byUnitInUserDefPaper, r.byUnitOutUserDefPaper, r.byBindingUnit, r.byImageShiftUnit})
      EXPECT_EQ(c.unit, unit) << c.locale;
    // Without a model file and a paper for the country the paper stays; the units still follow.
    OEMDEV kept;
    InitBuiltInOemDev(&kept);
    kept.nPaperSize = 11;
    kept.sizPaper = {1485, 2100};
    EXPECT_EQ(11, ApplyLocalePaperDefault(nullptr, nullptr, &kept));
    EXPECT_EQ(11, GetDefaultPaperId());  // the kept paper is the default paper
    EXPECT_EQ(1485, +kept.sizInUserDefPaperMM.cx);
    EXPECT_EQ(c.unit, kept.byBindingUnit);
    EXPECT_EQ(c.unit, kept.byImageShiftUnit);
  }
}

// The locale's paper comes from the model's loaded paper rows, also without the model file, and
// the row is the one whose keyword is exactly the locale's: a row that differs only in case is
// another paper.
TEST_F(LocalePaper, WithoutTheModelFileTheRowOfTheExactKeyword) {
  zplat::test::SetLocale(0x0409);
  auto* rows = static_cast<PaperSizeEntry*>(cmn_->pPaperSize);
  ASSERT_NE(nullptr, rows);
  ASSERT_STRNE("Letter", rows[0].szKeyword);
  std::strcpy(rows[0].szKeyword, "LETTER");  // an earlier row of another size
  OEMDEV r;
  InitBuiltInOemDev(&r);
  r.nPaperSize = 11;
  EXPECT_EQ(1, ApplyLocalePaperDefault(cmn_, nullptr, &r));
  EXPECT_EQ(1, +r.nPaperSize);
  EXPECT_EQ(2159, +r.sizPaper.cx);
  EXPECT_EQ(2794, +r.sizPaper.cy);
  EXPECT_EQ(2159, +r.sizInUserDefPaperMM.cx);
}

// The tab paper's defaults follow the paper the locale gave last, also when it was applied to a
// record other than the process's default settings (a document reset).
TEST_F(LocalePaper, TheTabPaperFollowsTheDefaultPaperTheLocaleGaveLast) {
  CMNDCDATA* kept = g_pCmnDevCap;
  g_pCmnDevCap = cmn_;
  struct Case {
    LCID locale;
    LONG paper;
    LONG top;
  } cases[] = {{0x0407, 9, 34}, {0x0409, 1, 15}, {0x0407, 9, 34}};
  for (const Case& c : cases) {
    zplat::test::SetLocale(c.locale);
    OEMDEV r;
    InitBuiltInOemDev(&r);
    ApplyLocalePaperDefault(cmn_, file_, &r);
    SetTabPaperDefaults();
    EXPECT_EQ(c.paper, GetTabPaperDefaults()->alValues[0]) << c.locale;
    EXPECT_EQ(c.top, GetTabPaperDefaults()->alValues[5]) << c.locale;
  }
  ResetTabPaperDefaults();
  g_pCmnDevCap = kept;
}

}  // namespace
