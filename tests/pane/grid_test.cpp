// The settings summary grid: the cells (icons and tooltip entries) for a table of settings on the
// shipped model, the rules of each cell on models with other switches, settings outside their
// lists, the fitting of an icon into its cell, and the grid drawn headless into a picture.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "messagetables.h"
#include "modeldata/capability.h"
#include "pane_fixture.h"
#include "preview/capabilitygrid.h"
#include "preview/hfprograms.h"
#include "preview/previewpane.h"
#include "startup.h"

namespace panetest {
namespace {

// "row.column image+image/tip,tip" for every drawn cell, separated by " | ".
std::string Describe(const CapabilityCell* cells) {
  std::string out;
  for (int i = 0; i < CAPABILITY_CELLS; ++i) {
    const CapabilityCell& c = cells[i];
    if (!c.bDrawn) continue;
    if (!out.empty()) out += " | ";
    out += std::to_string(i / CAPABILITY_COLUMNS) + "." + std::to_string(i % CAPABILITY_COLUMNS) + " ";
    for (LONG k = 0; k < c.lIconCount; ++k) out += (k ? "+" : "") + std::to_string(c.awImage[k]);
    out += "/";
    for (LONG k = 0; k < c.lTipCount; ++k) out += (k ? "," : "") + std::to_string(c.alTips[k]);
  }
  return out;
}

class GridTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    saved_ = *g_pCmnDevCap;
  }
  void TearDown() override {
    *g_pCmnDevCap = saved_;
    std::memset(g_HeaderFooterPrograms, 0, sizeof g_HeaderFooterPrograms);
    PaneTest::TearDown();
  }
  std::string Cells() {
    CapabilityCell cells[CAPABILITY_CELLS];
    ComputeCapabilityCells(&page_, cells);
    return Describe(cells);
  }
  // One cell only: the model offers nothing but what the test switches on.
  std::string Cell(int row, int column) {
    CapabilityCell cells[CAPABILITY_CELLS];
    ComputeCapabilityCells(&page_, cells);
    const CapabilityCell& c = cells[row * CAPABILITY_COLUMNS + column];
    CapabilityCell only[CAPABILITY_CELLS] = {};
    only[0] = c;
    std::string d = Describe(only);
    return d.empty() ? "" : d.substr(4);
  }
  void NoSwitches() {
    CMNDCDATA& m = *g_pCmnDevCap;
    m.JobRetention = m.ImageShift = m.Chapter = m.DivideOutput = m.Folding = m.CenterStaple = m.Trim = 0;
    m.SeparatePagePrint = m.OHP_Interleave = m.Overlay = m.Overlay_DlgType = m.CopyProtect = 0;
    m.UserAuthentication = m.AccountTrackSetting = m.DateTimePage = m.DateTimePage_DlgType = 0;
    m.HeaderFooterNumber_HeaderFooter = m.Tandem = 0;
  }
  CMNDCDATA& model() { return *g_pCmnDevCap; }
  CMNDCDATA saved_;
};

// A table of settings on the shipped model: the summary shows the output-side features,
// so the page-layout settings leave it as the defaults show it while watermark and colour change it.
struct SettingsRow {
  const char* name;
  std::function<void(OEMDEV&)> set;
  const char* cells;
};

// The model's account track (2.2) and its marks on the pages: the numbering, date and page numbers
// (2.3) and the header and footer (2.4), off.
#define MARKS " | 2.2 952/210 | 2.3 11126/212 | 2.4 11132/233"
const char kDefaultCells[] =
    "0.0 803/1 | 0.2 821/30 | 0.4 833/50,80 | 1.0 871/103,108 | 1.1 885/120 | 1.3 11112/220 | 2.0 910/160 | 2.1 948/200" MARKS;

const SettingsRow kRows[] = {
    {"defaults", [](OEMDEV&) {}, kDefaultCells},
    {"landscape", [](OEMDEV& o) { o.nOrientation = 2; }, kDefaultCells},
    {"A3 paper", [](OEMDEV& o) { o.nPaperSize = 8; }, kDefaultCells},
    {"4-up with borders", [](OEMDEV& o) { o.bNup = 1, o.nNup = 4, o.bNupBorder = 1; }, kDefaultCells},
    {"booklet", [](OEMDEV& o) { o.bLayout = 1, o.nLayoutMode = 6; }, kDefaultCells},
    {"duplex, long edge", [](OEMDEV& o) { o.nDuplex = 1; }, kDefaultCells},
    {"staples and punches", [](OEMDEV& o) { o.bStaple = 1, o.nStapleMode = 2, o.bPunch = 1; }, kDefaultCells},
    {"zoom 150", [](OEMDEV& o) { o.bScaleAuto = 0, o.nScale = 150; }, kDefaultCells},
    {"watermark on the first page", [](OEMDEV& o) { o.bWmk = 1, o.WmkInfo.bBkGrnd = 0; },
     "0.0 803/1 | 0.2 821/30 | 0.4 833/50,80 | 1.0 871/103,108 | 1.1 885/120 | 1.3 11118/223 | 2.0 910/160 | 2.1 948/200" MARKS},
    {"grey", [](OEMDEV& o) { o.nColorMode = 1; },
     "0.0 803/1 | 0.2 821/30 | 0.4 833/50,80 | 1.0 871/103,108 | 1.1 885/120 | 1.3 11112/220 | 2.0 930/180 | 2.1 948/200" MARKS},
    {"colour, match 6", [](OEMDEV& o) { o.nColorMode = 2, o.nColorMatch = 6; },
     "0.0 803/1 | 0.2 821/30 | 0.4 833/50,80 | 1.0 871/103,108 | 1.1 885/120 | 1.3 11112/220 | 2.0 912/166 | 2.1 948/200" MARKS},
    {"folding mode 11 with front and back covers",
     [](OEMDEV& o) {
       o.bFolding = 1, o.nFoldingMode = 11, o.bFrontCover = 1, o.nFrontCoverMode = 5, o.bBackCover = 1,
       o.nBackCoverMode = 1;
     },
     "0.0 803/1 | 0.2 821/30 | 0.4 841/61,80 | 1.0 867+873+879/105,109 | 1.1 885/120 | 1.3 11112/220 | 2.0 910/160 | 2.1 "
     "948/200" MARKS},
    {"numbering, date and page numbers",
     [](OEMDEV& o) {
       o.DateTimePageNo.bNumberingPRN = 1, o.DateTimePageNo.bDateTime = 1, o.DateTimePageNo.bPageNo = 1;
     },
     "0.0 803/1 | 0.2 821/30 | 0.4 833/50,80 | 1.0 871/103,108 | 1.1 885/120 | 1.3 11112/220 | 2.0 910/160 | 2.1 948/200"
     " | 2.2 952/210 | 2.3 11128/219 | 2.4 11132/233"},
};
#undef MARKS

TEST_F(GridTest, RowsOfATableOfSettings) {
  const OEMDEV defaults = oem();
  for (const SettingsRow& row : kRows) {
    SCOPED_TRACE(row.name);
    oem() = defaults;
    oem().nColorMode = 0;
    oem().nColorMatch = 0;
    oem().bWmk = 0;
    oem().bFolding = 0;
    oem().bFrontCover = oem().bBackCover = 0;
    oem().CoverPrinter.bSeparator = 0;
    row.set(oem());
    EXPECT_EQ(Cells(), row.cells);
  }
}

TEST_F(GridTest, OutputMethodCell) {
  NoSwitches();
  model().JobRetention = 1;
  struct {
    BYTE method;
    bool tandem;
    const char* cell;
  } cases[] = {{0, false, "803/1"},  {5, false, "803/1"},          {1, false, "807/2"},
               {8, false, "809/3"},  {3, true, "813+803+811/4,7"}, {17, false, "803+811/4"},
               {10, false, "805/5"}, {9, false, "803+815/6"},      {11, true, "813+1086/9,7"},
               {250, false, "803/1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(+c.method);
    model().Tandem = 1;
    oem().bTandem = c.tandem;
    oem().nOutputMethod = c.method;
    EXPECT_EQ(Cell(0, 0), c.cell);
  }
  // Overlay creation replaces everything else.
  model().Overlay_DlgType = 2;
  oem().nOverlay_Switch_op = 4;
  EXPECT_EQ(Cell(0, 0), "801/8");
  model().Overlay_DlgType = 1;
  oem().nOverlay_Switch_op = 0;
  oem().bCreateForm = 1;
  EXPECT_EQ(Cell(0, 0), "801/8");
}

TEST_F(GridTest, FoldingAndCentreStapleCell) {
  NoSwitches();
  EXPECT_EQ(Cell(0, 4), "");
  model().Folding = 1;
  oem().bFolding = 0;
  EXPECT_EQ(Cell(0, 4), "833/50");
  NoSwitches();
  model().CenterStaple = 1;
  oem().bCenterStapleFold = 1;
  EXPECT_EQ(Cell(0, 4), "837/81");
  model().Trim = 1;
  oem().bTrim = 1;
  EXPECT_EQ(Cell(0, 4), "839/81,91");
  model().Folding = 1;
  oem().bFolding = 1;
  const char* modes[] = {"845/51", "861/53", "861/54", "845/51", "847/52", "849/55",
                         "851/56", "863/57", "865/58", "829/59", "831/60", "841/61",
                         "843/62", "857/63", "859/64", "855/65", "845/51"};
  for (int mode = 0; mode <= 16; ++mode) {
    oem().nFoldingMode = static_cast<BYTE>(mode);
    EXPECT_EQ(Cell(0, 4), std::string(modes[mode]) + ",81,91") << mode;
  }
  oem().bTrim = 0;
  oem().nFoldingMode = 15;
  EXPECT_EQ(Cell(0, 4), "853/65,81,90");
}

TEST_F(GridTest, CoverSeparatorTransparencyAndWatermarkCells) {
  NoSwitches();
  model().SeparatePagePrint = model().OHP_Interleave = 1;
  struct {
    BYTE front, frontMode, back, backMode;
    const char* cell;
  } covers[] = {{0, 0, 0, 0, "871/103,108"},
                {1, 1, 0, 0, "873+877/104,108"},
                {1, 3, 0, 0, "873+879/107,108"},
                {0, 0, 1, 2, "869+873/103,111"},
                {1, 9, 1, 9, "873/"},
                {1, 4, 1, 5, "869+873+877/104,110"}};
  for (const auto& c : covers) {
    oem().bFrontCover = c.front, oem().nFrontCoverMode = c.frontMode;
    oem().bBackCover = c.back, oem().nBackCoverMode = c.backMode;
    EXPECT_EQ(Cell(1, 0), c.cell) << +c.frontMode << " " << +c.backMode;
  }
  struct {
    BYTE on, mode;
    const char* cell;
  } separators[] = {
      {0, 1, "885/120"}, {1, 1, "891/121"}, {1, 2, "893/122"}, {1, 3, "889/124"}, {1, 200, "887/123"}};
  for (const auto& c : separators) {
    oem().CoverPrinter.bSeparator = c.on, oem().CoverPrinter.nSeparatorMode = c.mode;
    EXPECT_EQ(Cell(1, 1), c.cell);
  }
  oem().bOHP = 0;
  EXPECT_EQ(Cell(1, 2), "899/130");
  oem().bOHP = 1, oem().nOHPMode = 2;
  EXPECT_EQ(Cell(1, 2), "900/132");
  oem().nOHPMode = 7;
  EXPECT_EQ(Cell(1, 2), "897/131");
  // Shared masks.
  CapabilityCell cells[CAPABILITY_CELLS];
  ComputeCapabilityCells(&page_, cells);
  EXPECT_EQ(cells[7].awMask[0], 898);
  EXPECT_EQ(cells[8].awMask[0], 906);
  oem().bWmk = 0;
  EXPECT_EQ(Cell(1, 3), "907/150");
  oem().bWmk = 1, oem().WmkInfo.bBkGrnd = 1;
  EXPECT_EQ(Cell(1, 3), "909/151");
  oem().WmkInfo.bBkGrnd = 0;
  EXPECT_EQ(Cell(1, 3), "908/152");
}

TEST_F(GridTest, WatermarkAndOverlayCell) {
  NoSwitches();
  model().Overlay = 1;
  struct {
    LONG type;
    BYTE wmk, overlay, switchOp, createForm;
    const char* cell;
  } cases[] = {{2, 1, 0, 1, 0, "11122/242"}, {2, 1, 0, 2, 0, "11120/243"}, {2, 1, 0, 3, 0, "11120/244"},
               {2, 1, 0, 0, 0, "11118/241"}, {2, 0, 0, 4, 0, "11116/238"}, {2, 0, 0, 3, 0, "11114/240"},
               {2, 0, 0, 2, 0, "11114/239"}, {2, 0, 0, 0, 0, "11112/237"}, {1, 1, 0, 0, 1, "11122/224"},
               {1, 1, 1, 0, 0, "11120/225"}, {0, 0, 1, 0, 0, "11114/222"}, {0, 0, 0, 0, 1, "11112/220"},
               {0, 1, 0, 0, 0, "11118/223"}, {1, 0, 0, 0, 1, "11116/221"}};
  for (const auto& c : cases) {
    model().Overlay_DlgType = c.type;
    oem().bWmk = c.wmk, oem().bOverlay = c.overlay, oem().nOverlay_Switch_op = c.switchOp;
    oem().bCreateForm = c.createForm;
    EXPECT_EQ(Cell(1, 3), c.cell) << c.type << " " << +c.wmk << " " << +c.overlay << " " << +c.switchOp;
  }
}

TEST_F(GridTest, CopyProtectColourAndAccountCells) {
  NoSwitches();
  for (LONG value : {1, 2}) {
    model().CopyProtect = value;
    EXPECT_EQ(Cell(1, 4), "");
  }
  model().CopyProtect = 256;
  oem().bCopyProtect = 0;
  EXPECT_EQ(Cell(1, 4), "956/226");
  oem().bCopyProtect = 1, oem().bCompositeMethod = 1;
  EXPECT_EQ(Cell(1, 4), "11110/250");
  oem().bCompositeMethod = 0;
  EXPECT_EQ(Cell(1, 4), "11108/228");
  // Colour modes 0, 2, 3, 4 print in colour; 1 and above 4 in monochrome; matches outside 1..9
  // take the first row.
  const char* colour[] = {"910/160", "910/161", "922/162", "924/163", "918/164", "928/165",
                          "912/166", "920/167", "914/168", "916/169", "910/160"};
  const char* mono[] = {"930/180", "930/181", "940/182", "942/183", "938/184", "946/185",
                        "932/186", "930/187", "934/188", "936/189", "930/180"};
  for (int match = 0; match <= 10; ++match) {
    oem().nColorMatch = static_cast<BYTE>(match == 10 ? 255 : match);
    for (BYTE mode : {0, 2, 3, 4}) {
      oem().nColorMode = mode;
      EXPECT_EQ(Cell(2, 0), colour[match]) << match << " " << +mode;
    }
    for (BYTE mode : {1, 5, 255}) {
      oem().nColorMode = mode;
      EXPECT_EQ(Cell(2, 0), mono[match]) << match << " " << +mode;
    }
  }
  model().UserAuthentication = model().AccountTrackSetting = 1;
  // The shipped default device options: authentication off, account track off.
  const std::string auth = Cell(2, 1), account = Cell(2, 2);
  EXPECT_EQ(auth, "948/200");
  EXPECT_EQ(account, "952/210");
  // Unknown device options count as not having the value.
  devoption().nOptionCount = 0;
  std::memset(devoption().anOptionValue, 0xff, sizeof devoption().anOptionValue);
  EXPECT_EQ(Cell(2, 1), "950/201");
  EXPECT_EQ(Cell(2, 2), "952/210");
}

TEST_F(GridTest, DateAndHeaderFooterCells) {
  NoSwitches();
  model().DateTimePage = 1;
  model().DateTimePage_DlgType = 4;
  const char* byIndex[] = {"11126/212", "11128/215", "11128/214", "11128/218",
                           "11128/213", "11128/217", "11128/216", "11128/219"};
  for (int index = 0; index < 8; ++index) {
    oem().DateTimePageNo.bNumberingPRN = index & 1;
    oem().DateTimePageNo.bPageNo = (index >> 1) & 1;
    oem().DateTimePageNo.bDateTime = (index >> 2) & 1;
    EXPECT_EQ(Cell(2, 3), byIndex[index]) << index;
  }
  model().DateTimePage_DlgType = 1;
  oem().DateTimePageNo.bNumberingPRN = 1;
  const char* other[] = {"11126/229", "11124/230", "11130/231", "11128/232"};
  for (int index = 0; index < 4; ++index) {
    oem().DateTimePageNo.bPageNo = index & 1;
    oem().DateTimePageNo.bDateTime = (index >> 1) & 1;
    EXPECT_EQ(Cell(2, 3), other[index]) << index;
  }

  model().HeaderFooterNumber_HeaderFooter = 1;
  oem().bHeadFooter = 0;
  EXPECT_EQ(Cell(2, 4), "11132/233");
  oem().bHeadFooter = 1;
  EXPECT_EQ(Cell(2, 4), "11138/234");  // the device's programs are not known
  work().DevHFProgramsKnown = 1;
  work().DevHFProgramsNone = 1;
  EXPECT_EQ(Cell(2, 4), "11132/229");
  work().DevHFProgramsNone = 0;
  oem().bHFE_PrintHeader = 0, oem().bHFE_PrintFooter = 1, oem().nHFE_DevSetting = 0;
  EXPECT_EQ(Cell(2, 4), "11134/235");
  oem().bHFE_PrintFooter = 0;
  EXPECT_EQ(Cell(2, 4), "11132/233");
  g_HeaderFooterPrograms[2].abHeaderItems[3] = 1;
  oem().nHFE_DevSetting = 3;
  EXPECT_EQ(Cell(2, 4), "11136/236");
  g_HeaderFooterPrograms[2].abFooterItems[0] = 1;
  EXPECT_EQ(Cell(2, 4), "11138/234");
  // Program numbers outside 1..20 name no program.
  g_HeaderFooterPrograms[19].abHeaderItems[0] = 1;
  for (SHORT n : {0, -1, 21, 32767, -32768}) {
    oem().nHFE_DevSetting = n;
    EXPECT_EQ(Cell(2, 4), "11132/233") << n;
  }
  oem().nHFE_DevSetting = 20;
  EXPECT_EQ(Cell(2, 4), "11136/236");
}

// The shipped model has a tooltip text for every entry a cell of the summary can show.
TEST_F(GridTest, TheShippedModelHasTheTextOfEveryTip) {
  std::vector<LONG> entries = {1,   2,   3,   4,   5,   6,   7,   8,   9,   20,  21,  30,  31,
                               40,  41,  50,  80,  81,  90,  91,  120, 121, 122, 123, 124, 130,
                               131, 132, 150, 151, 152, 200, 201, 210, 211, 226, 228, 250};
  for (LONG n = 51; n <= 65; ++n) entries.push_back(n);
  for (LONG n = 103; n <= 112; ++n) entries.push_back(n);
  for (LONG n = 160; n <= 169; ++n) entries.push_back(n);
  for (LONG n = 180; n <= 189; ++n) entries.push_back(n);
  for (LONG n = 212; n <= 225; ++n) entries.push_back(n);
  for (LONG n = 229; n <= 244; ++n) entries.push_back(n);
  HGLOBAL table = GetViewTipsStrTable();
  ASSERT_NE(table, nullptr);
  const WCHAR* t = static_cast<const WCHAR*>(GlobalLock(table));
  for (LONG n : entries) EXPECT_NE(GetMessageEntry(t, n)[0], 0) << n;
  GlobalUnlock(table);
}

TEST_F(GridTest, APageWithoutSettingsHasNoCells) {
  PROPSHEETPAGEW empty = {};
  CapabilityCell cells[CAPABILITY_CELLS];
  ComputeCapabilityCells(&empty, cells);
  EXPECT_EQ(Describe(cells), "");
  ComputeCapabilityCells(nullptr, cells);
  EXPECT_EQ(Describe(cells), "");
}

TEST_F(GridTest, AnIconIsCentredAndShrunkOnlyToFit) {
  HBITMAP image = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(803));
  HBITMAP mask = LoadBitmapW(GetImgResInstance(), MAKEINTRESOURCEW(804));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(mask, nullptr);
  BITMAP info = {};
  GetObjectW(image, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 39);
  EXPECT_EQ(info.bmHeight, 34);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 100, 100);
  SelectObject(dc, surface);
  struct {
    RECT cell, drawn;
  } cases[] = {{{10, 20, 53, 72}, {12, 29, 51, 63}},  // 43 x 52: natural size, centred
               {{0, 0, 30, 30}, {0, 2, 30, 28}},      // 30 x 30: scaled by 30/39 to 30 x 26
               {{5, 5, 44, 39}, {5, 5, 44, 39}},      // exactly the icon
               {{0, 0, 80, 17}, {31, 0, 50, 17}}};    // short: scaled by 17/34 to 19 x 17
  for (auto& c : cases) {
    RECT r = c.cell;
    DrawMaskedBitmapFit(dc, &r, image, mask);
    EXPECT_EQ(r.left, c.drawn.left);
    EXPECT_EQ(r.top, c.drawn.top);
    EXPECT_EQ(r.right, c.drawn.right);
    EXPECT_EQ(r.bottom, c.drawn.bottom);
  }
  // An unreadable image is drawn as nothing, in the middle of the cell.
  RECT r = {0, 0, 40, 40};
  DrawMaskedBitmapFit(dc, &r, nullptr, nullptr);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 20);
  DeleteDC(dc);
  DeleteObject(surface);
  ReleaseDC(nullptr, screen);
  DeleteObject(image);
  DeleteObject(mask);
}

// The grid drawn into control 1123 of a page: white where a cell is empty, an icon in each drawn
// cell at its fitted place, the frame, a tooltip per drawn cell; written as a picture.
TEST_F(GridTest, TheGridIsDrawnWithItsTooltips) {
  Page(100, {{1123, u"STATIC", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, {10, 10, 240, 130}, u""}});
  HWND tip = CreateTooltipWindow(hPage_);
  ASSERT_NE(tip, nullptr);
  oem().bWmk = 1;
  oem().nColorMode = 1;
  const RECT rc = {0, 0, 230, 120};
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 230, 120);
  SelectObject(dc, surface);
  DrawCapabilityPane(dc, &rc, hPage_, tip);
  WritePng(dc, "summary_grid.png");

  CapabilityCell cells[CAPABILITY_CELLS];
  ComputeCapabilityCells(&page_, cells);
  int drawn = 0;
  // Inner area 224 x 114: cells of 44 x 38, icons at natural size 3 pixels in and 2 down.
  for (int i = 0; i < CAPABILITY_CELLS; ++i) {
    const int left = 3 + (i % 5) * 44, top = 3 + (i / 5) * 38;
    const COLORREF centre = GetPixel(dc, left + 22, top + 19);
    const COLORREF corner = GetPixel(dc, left + 1, top + 1);
    EXPECT_EQ(corner, RGB(255, 255, 255)) << i;  // outside the icon
    if (cells[i].bDrawn) {
      ++drawn;
      // The icon at its place (39 x 34 from 3 pixels in and 2 down): its picture covers part of
      // that place, and nothing of it lies in the cell outside the place.
      int ink = 0, outside = 0;
      for (int y = top; y < top + 38; ++y)
        for (int x = left; x < left + 44; ++x) {
          const bool in = x >= left + 3 && x < left + 3 + 39 && y >= top + 2 && y < top + 2 + 34;
          if (GetPixel(dc, x, y) != RGB(255, 255, 255)) ++(in ? ink : outside);
        }
      EXPECT_GT(ink, 60) << i;
      EXPECT_EQ(outside, 0) << i;
    } else {
      EXPECT_EQ(centre, RGB(255, 255, 255)) << i;
    }
  }
  EXPECT_GE(drawn, 4);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), drawn);
  // The frame: dark along the top, light along the bottom.
  EXPECT_EQ(GetPixel(dc, 100, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(dc, 100, 119), GetSysColor(COLOR_3DLIGHT));
  DeleteDC(dc);
  DeleteObject(surface);
  ReleaseDC(nullptr, screen);
  DestroyWindow(tip);
}

}  // namespace
}  // namespace panetest
