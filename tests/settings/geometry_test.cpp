// Paper lookups and geometry, the orientation rules and the fix-ups of dependent fields.
#include <gtest/gtest.h>

#include "fixture.h"
#include "settings/fixups.h"
#include "settings/papergeometry.h"

using settings_test::BuiltIn;
using settings_test::ModelFixture;

TEST(PaperLookup, RowsByCodeAndDoubleSize) {
  ModelFixture m;
  ASSERT_NE(nullptr, FindPaperSizeRow(&m.cmn, 8));
  EXPECT_STREQ("A3", FindPaperSizeRow(&m.cmn, 8)->szKeyword);
  EXPECT_EQ(nullptr, FindPaperSizeRow(&m.cmn, 70));
  struct {
    LONG in, expected;
  } doubles[] = {{9, 8}, {11, 9}, {8, 0}, {70, 0}, {256, 256}, {515, 515}, {0x1003, 0x1003}};
  for (auto& c : doubles) EXPECT_EQ(c.expected, FindDoubleSizePaper(&m.cmn, c.in)) << c.in;
  struct {
    LONG in, out, expected;
  } resolved[] = {{9, 356, 9}, {9, 357, 9}, {9, 358, 8}, {8, 358, 8}, {1, 358, 1}, {9, 11, 11}};
  for (auto& c : resolved)
    EXPECT_EQ(c.expected, ResolveOutPaperSize(&m.cmn, c.in, c.out)) << c.in << "/" << c.out;
}

TEST(PaperLookup, OutPaperDimensions) {
  ModelFixture m;
  struct Case {
    const char* name;
    SHORT in, out;
    LONG w, l;
    BOOL ok;
  } cases[] = {
      {"twice A4 is A3", 9, 358, 2970, 4200, TRUE},
      {"twice a paper no row names stays that paper", 1, 358, 2159, 2794, TRUE},
      {"custom input, twice", 515, 358, 2970, 4200, TRUE},
      {"custom input, same", 515, 357, 2100, 2970, TRUE},
      {"user size output", 9, 256, 1000, 1500, TRUE},
      {"unknown output code", 9, 77, 0, 0, FALSE},
  };
  for (const Case& c : cases) {
    OEMDEV r = BuiltIn();
    r.nPaperSize = c.in;
    r.nOutPaperSize = c.out;
    r.sizServerPaper = {2100, 2970};
    r.sizOutPaper = {2100, 2970};
    r.sizOutUserDefPaperMM = {1000, 1500};
    LONG w = 0, l = 0;
    EXPECT_EQ(c.ok, GetOutPaperDimensions(&m.cmn, &r, &w, &l)) << c.name;
    if (c.ok) {
      EXPECT_EQ(c.w, w) << c.name;
      EXPECT_EQ(c.l, l) << c.name;
    }
  }
}

TEST(PaperLookup, ImposedPages) {
  ModelFixture m;
  OEMDEV r = BuiltIn();
  r.sizPaper = {2100, 2970};
  ImposedPaper page;
  LPCSTR key = nullptr, text = nullptr;
  SHORT code = 0;
  ASSERT_TRUE(GetImposedPaperRow(&m.cmn, 256, FALSE, &r, &key, &code, &page, &text));
  EXPECT_EQ(1485, page.lWidth);
  EXPECT_EQ(2100, page.lLength);
  EXPECT_STREQ("UserPaper", key);
  EXPECT_EQ(256, code);
  EXPECT_EQ(40, page.alMargin[0]);
  ASSERT_TRUE(GetImposedPaperRow(&m.cmn, 8, FALSE, &r, &key, &code, &page, &text));
  EXPECT_STREQ("A4", key);
  EXPECT_EQ(9, code);
  EXPECT_EQ(2100, page.lWidth);
  EXPECT_STREQ("HALF", text);
  // A row without a complete half-size entry has no imposed page; the outputs are cleared.
  EXPECT_FALSE(GetImposedPaperRow(&m.cmn, 1, FALSE, &r, &key, &code, &page, &text));
  EXPECT_EQ(nullptr, key);
  EXPECT_EQ(0, code);
  // Only booklet in the device, combination or adhesive binding impose pages.
  EXPECT_FALSE(GetImposedPaperInfo(&m.cmn, &r, nullptr, nullptr, &page, nullptr));
  r.nDuplex = 3;
  EXPECT_TRUE(GetImposedPaperInfo(&m.cmn, &r, nullptr, nullptr, &page, nullptr));
  m.cmn.BookletPrint = 1;
  EXPECT_FALSE(GetImposedPaperInfo(&m.cmn, &r, nullptr, nullptr, &page, nullptr));
}

TEST(PaperLookup, AutoZoom) {
  ModelFixture m;
  // Printable input 2000 x 2870 onto printable output 2870 x 4000 gives 139.
  m.AddPaper("In", 70, u"In", 2100, 2970, 50, "", 0, 0, 0);
  m.AddPaper("Out", 71, u"Out", 2970, 4100, 50, "", 0, 0, 0);
  m.AddPaper("Empty", 72, u"Empty", 100, 100, 50, "", 0, 0, 0);
  m.Close();
  OEMDEV r = BuiltIn();
  r.nPaperSize = 70;
  r.nOutPaperSize = 71;
  EXPECT_EQ(139, CalcAutoZoom(&m.cmn, &r));
  struct {
    SHORT in, out, zoom;
  } cases[] = {{70, 357, 100}, {70, 358, 100}, {70, 77, 100}, {72, 71, 100}, {70, 72, 100}, {11, 8, 204}};
  for (auto& c : cases) {
    r.nPaperSize = c.in;
    r.nOutPaperSize = c.out;
    EXPECT_EQ(c.zoom, CalcAutoZoom(&m.cmn, &r)) << c.in << "->" << c.out;
  }
  // The fit is not cut to the model's zoom range: held at the range's end, an enlargement would not
  // fill the sheet and a reduction would print past its edges.
  m.cmn.nZoomMax = 150;
  r.nPaperSize = 11;
  r.nOutPaperSize = 8;
  EXPECT_EQ(204, CalcAutoZoom(&m.cmn, &r));
}

TEST(PaperLookup, AnExtremeFitToPaperStaysOnTheSheet) {
  ModelFixture m;
  // Printable 2000 x 2870 onto printable 300 x 400: 14 percent, below the model's minimum of 25.
  m.AddPaper("Big", 70, u"Big", 2100, 2970, 50, "", 0, 0, 0);
  m.AddPaper("Card", 71, u"Card", 400, 500, 50, "", 0, 0, 0);
  m.AddPaper("Stamp", 72, u"Stamp", 102, 102, 50, "", 0, 0, 0);
  m.Close();
  m.cmn.nZoomMin = 25;
  m.cmn.nZoomMax = 400;
  OEMDEV r = BuiltIn();
  r.nPaperSize = 70;
  r.nOutPaperSize = 71;
  const SHORT zoom = CalcAutoZoom(&m.cmn, &r);
  EXPECT_EQ(14, zoom);  // at 25 the page would be 500 x 718 on a sheet of 300 x 400
  // A fit that rounds to nothing still prints reduced, never at 100 percent.
  r.nOutPaperSize = 72;
  EXPECT_EQ(1, CalcAutoZoom(&m.cmn, &r));
}

TEST(FixUps, PageLayoutMatrix) {
  struct Case {
    BYTE bNup, nNup, orientation, before, after;
  } cases[] = {
      {1, 1, 1, 3, 1}, {1, 1, 1, 2, 0}, {1, 1, 1, 6, 0}, {1, 1, 1, 1, 1}, {1, 1, 2, 1, 3},
      {1, 1, 2, 0, 2}, {1, 1, 2, 5, 2}, {1, 1, 2, 3, 3}, {1, 3, 1, 2, 4}, {1, 4, 2, 7, 7},
      {1, 2, 1, 0, 4}, {1, 8, 1, 2, 2}, {0, 3, 1, 2, 2}, {1, 6, 1, 1, 1},
  };
  for (const Case& c : cases) {
    OEMDEV r = BuiltIn();
    r.bNup = c.bNup;
    r.nNup = c.nNup;
    r.nOrientation = c.orientation;
    r.nPageLayout = c.before;
    EXPECT_EQ(c.before != c.after, FixPageLayout(&r));
    EXPECT_EQ(c.after, +r.nPageLayout) << int(c.nNup) << " " << int(c.orientation) << " " << int(c.before);
  }
}

TEST(FixUps, BookletAndLayoutMatrices) {
  struct {
    BYTE orientation, before, after;
  } booklet[] = {{1, 1, 1}, {1, 2, 2}, {2, 1, 3}, {2, 2, 4}, {2, 3, 3},
                 {1, 3, 1}, {1, 4, 2}, {2, 0, 3}, {1, 9, 1}};
  for (auto& c : booklet) {
    OEMDEV r = BuiltIn();
    r.nOrientation = c.orientation;
    r.nBookletOrder = c.before;
    FixBookletOrder(&r);
    EXPECT_EQ(c.after, +r.nBookletOrder) << int(c.orientation) << " " << int(c.before);
  }
  ModelFixture m;
  struct {
    BYTE orientation, bNup, nNup, bLayout, before, after;
  } layout[] = {{1, 0, 1, 0, 2, 4}, {1, 0, 1, 0, 3, 5}, {2, 0, 1, 0, 4, 2},
                {2, 0, 1, 0, 5, 3}, {1, 1, 1, 0, 2, 2},  // N-up 1 turns the sheet to landscape
                {1, 0, 1, 1, 4, 2},                      // combination turns it too
                {1, 0, 1, 0, 1, 1}, {2, 0, 1, 0, 6, 6}};
  for (auto& c : layout) {
    OEMDEV r = BuiltIn();
    r.nOrientation = c.orientation;
    r.bNup = c.bNup;
    r.nNup = c.nNup;
    r.bLayout = c.bLayout;
    r.nLayoutMode = c.before;
    FixLayoutMode(&m.cmn, &r);
    EXPECT_EQ(c.after, +r.nLayoutMode) << int(c.orientation) << " " << int(c.before);
  }
}

TEST(FixUps, BindingMatrix) {
  ModelFixture m;
  // Without the four binding positions only 14..17 are kept.
  struct {
    BYTE before, after;
  } plain[] = {{0, 14}, {7, 14}, {14, 14}, {17, 17}, {18, 14}};
  for (auto& c : plain) {
    OEMDEV r = BuiltIn();
    r.nBinding = c.before;
    FixBinding(&m.cmn, &r);
    EXPECT_EQ(c.after, +r.nBinding);
  }
  m.cmn.BindingEdge = 1;
  const BYTE landscape[9] = {2, 3, 2, 3, 4, 5, 4, 5, 2};
  const BYTE portrait[9] = {0, 1, 0, 1, 6, 7, 6, 7, 0};
  for (BYTE b = 0; b <= 8; ++b) {
    OEMDEV r = BuiltIn();
    r.nBinding = b;
    r.nOrientation = 2;
    FixBinding(&m.cmn, &r);
    EXPECT_EQ(landscape[b], +r.nBinding) << "landscape " << int(b);
    r = BuiltIn();
    r.nBinding = b;
    r.nOrientation = 1;
    FixBinding(&m.cmn, &r);
    EXPECT_EQ(portrait[b], +r.nBinding) << "portrait " << int(b);
    // N-up kinds of 6 and above leave the binding.
    r.bNup = 1;
    r.nNup = 6;
    r.nBinding = b;
    FixBinding(&m.cmn, &r);
    EXPECT_EQ(b, +r.nBinding);
  }
}

TEST(FixUps, StapleFollowsTheBindingEdge) {
  ModelFixture m;
  // Value 1 is enabled for the left edge only and becomes 4 there; value 2 is disabled everywhere.
  const LONG corner[12] = {1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const LONG none[12] = {};
  const LONG later[12] = {1, 0, 5, 0, 1, 0, 5, 0, 1, 0, 5, 0};
  m.AddStaple("StapleA", 1, corner);
  m.AddStaple("StapleB", 2, none);
  m.AddStaple("StapleB2", 2, later);
  OEMDEV r = BuiltIn();
  r.nBinding = BINDING_LEFT;
  r.nStapleMode = 1;
  EXPECT_TRUE(FixStapleMode(&m.cmn, &r));
  EXPECT_EQ(4, +r.nStapleMode);
  r.nStapleMode = 2;  // the first row with the value decides, even when disabled
  EXPECT_FALSE(FixStapleMode(&m.cmn, &r));
  EXPECT_EQ(2, +r.nStapleMode);
  r.nStapleMode = 9;  // no row carries it
  EXPECT_FALSE(FixStapleMode(&m.cmn, &r));
  r.nStapleMode = 1;
  r.nBinding = BINDING_TOP;
  EXPECT_FALSE(FixStapleMode(&m.cmn, &r));
  // Automatic binding: the paper's row decides the edge (A4 portrait, no feed-edge flag: left).
  r.nBinding = BINDING_AUTO;
  EXPECT_TRUE(FixStapleMode(&m.cmn, &r));
  EXPECT_EQ(4, +r.nStapleMode);
}
