// The option tables' part of the start-up pass: display names, tables rewritten into a section's
// order and subset, keyword tables built from a section, and the ranges of the spin controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "optionnames.h"
#include "temp_model.h"
#include "vdfc/builder.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

std::u16string Wide(const WCHAR* p) {
  return std::u16string(reinterpret_cast<const char16_t*>(p));
}

struct Row {
  std::string keyword;
  LONG value;
  std::u16string name;
};

std::vector<Row> Rows(const char* section) {
  std::vector<Row> rows;
  const BuiltInOptionTable* t = FindBuiltInOptionTable(section);
  for (DWORD i = 0; t && i < CountOptionRows(t); ++i) {
    const OptionEntry* e = OptionTableRow(t, i);
    WCHAR name[OPTION_NAME_SIZE];
    memcpy(name, e->szName, sizeof name);
    LONG value;
    memcpy(&value, &e->nValue, sizeof value);
    rows.push_back({e->szKeyword, value, Wide(name)});
  }
  return rows;
}

bool operator==(const Row& a, const Row& b) {
  return a.keyword == b.keyword && a.value == b.value && a.name == b.name;
}

class OptionNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetBuiltInOptionTables(); }
  void TearDown() override {
    ResetBuiltInOptionTables();
    ResetStartRanges();
  }
};

TEST_F(OptionNamesTest, NamesOrdersAndSubsets) {
  vdfc::ModelBuilder b;
  b.section("TrailMark").item("webconsole", u"Web console").item("Missing", u"nowhere");
  b.section("ImageCompression").item("Comp_DeltaRow", u"");  // an empty text keeps the name
  // The model offers two of the four download modes, in its own order.
  auto download = b.section("FontDownload", "item16").flags(0x100);
  download.entry("BitmapDownload", u"As bitmaps", 2).section().entry("fontdownloadauto", u"Automatic", 0);
  b.section("CPE_CP_Pattern", "item16").entry("CPE_CP_Pattern3", u"Waves", 3).section().entry("Unknown", u"?", 9);
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  const std::vector<Row> downloadBefore = Rows("FontDownload");
  ASSERT_GE(downloadBefore.size(), 3u);
  std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
  LoadOptionNameSections(f.get(), reinterpret_cast<CMNDCDATA*>(cap.data()));

  const std::vector<Row> trail = Rows("TrailMark");
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].name, u"Web console");
  std::vector<Row> download2 = Rows("FontDownload");
  ASSERT_EQ(download2.size(), 2u);
  EXPECT_EQ(download2[0].keyword, "BitmapDownload");
  EXPECT_EQ(download2[0].name, u"As bitmaps");
  EXPECT_EQ(download2[1].keyword, "FontDownloadAuto");
  EXPECT_EQ(download2[1].value, downloadBefore[0].value);
  // Entries the table does not know are skipped; rows the section leaves out are gone.
  const std::vector<Row> pattern = Rows("CPE_CP_Pattern");
  ASSERT_EQ(pattern.size(), 1u);
  EXPECT_EQ(pattern[0].keyword, "CPE_CP_Pattern3");
  EXPECT_EQ(pattern[0].name, u"Waves");

  // Without the shortening flag, a filter-only rewrite leaves the table and reports false.
  vdfc::ModelBuilder b2;
  b2.section("FontDownload", "item16").entry("BitmapDownload", u"Bitmaps only", 2);
  TempDataFile file2(b2.bytes());
  auto f2 = Open(file2);
  ResetBuiltInOptionTables();
  BuiltInOptionTable* t = FindBuiltInOptionTable("FontDownload");
  EXPECT_FALSE(ReorderOptionTable(f2.get(), "FontDownload", t->pRows, t->dwRowSize, TRUE));
  EXPECT_EQ(Rows("FontDownload"), downloadBefore);
  EXPECT_FALSE(ReorderOptionTable(f2.get(), "Missing", t->pRows, t->dwRowSize, FALSE));
  EXPECT_FALSE(LoadOptionTableNames(f2.get(), "Missing", t->pRows, t->dwRowSize));
}

// The capability record's finishing lists take the names the model's sections give their
// keywords; a narrow row keeps its 31 characters and the job text behind them.
TEST_F(OptionNamesTest, FinishingListsTakeTheModelsNames) {
  vdfc::ModelBuilder b;
  b.section("HolePunch").item("twoholesleft", u"2 holes on the left");
  b.section("Folding").item("FoldHalf", u"Fold in half");
  b.section("Combination").item("Comb2", u"A name far longer than the thirty-one characters a row keeps");
  b.section("OutputOrder").item("FaceUp", u"");  // an empty text keeps the name
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  auto shortRows = [](const char* k0, const char* k1) {
    std::vector<OptionTextEntry> rows(3);
    memset(rows.data(), 0, rows.size() * sizeof rows[0]);
    const char* keys[] = {k0, k1};
    for (int i = 0; i < 2; ++i) {
      rows[i].head.dwSize = sizeof(OptionTextEntry);
      strcpy(rows[i].head.szKeyword, keys[i]);
      memcpy(rows[i].head.szName, u"Old", 8);
      strcpy(rows[i].szJobText, "JOB");
    }
    return rows;
  };
  std::vector<FinishingEntry> punch(2);
  memset(punch.data(), 0, punch.size() * sizeof punch[0]);
  strcpy(punch[0].head.szKeyword, "TwoHolesLeft");
  strcpy(punch[0].szJobText, "2LEFT");
  std::vector<OptionLongTextEntry> folding(2);
  memset(folding.data(), 0, folding.size() * sizeof folding[0]);
  strcpy(folding[0].head.szKeyword, "FoldHalf");
  strcpy(folding[0].szJobText, "HALF");
  std::vector<OptionTextEntry> combination = shortRows("Comb1", "Comb2");
  std::vector<OptionTextEntry> order = shortRows("FaceUp", "FaceDown");
  std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
  CMNDCDATA* cmn = reinterpret_cast<CMNDCDATA*>(cap.data());
  void* lists[] = {punch.data(), folding.data(), combination.data(), order.data()};
  memcpy(&cmn->pHolePunch, &lists[0], sizeof(void*));
  memcpy(&cmn->pFolding, &lists[1], sizeof(void*));
  memcpy(&cmn->pCombination, &lists[2], sizeof(void*));
  memcpy(&cmn->pOutputOrder, &lists[3], sizeof(void*));
  LoadOptionNameSections(f.get(), cmn);
  EXPECT_EQ(Wide(punch[0].head.szName), u"2 holes on the left");
  EXPECT_STREQ(punch[0].szJobText, "2LEFT");
  EXPECT_EQ(Wide(folding[0].head.szName), u"Fold in half");
  EXPECT_STREQ(folding[0].szJobText, "HALF");
  EXPECT_EQ(Wide(combination[0].head.szName), u"Old");
  EXPECT_EQ(Wide(combination[1].head.szName), u"A name far longer than the thir");
  EXPECT_STREQ(combination[1].szJobText, "JOB");
  EXPECT_EQ(Wide(order[0].head.szName), u"Old");
}

TEST_F(OptionNamesTest, KeywordTablesAndRanges) {
  vdfc::ModelBuilder b;
  b.section("Overlay_Switch", "item16")
      .entry("Ovl_Host_Print", u"Print on host", 7)
      .section()
      .entry("Ovl_Unknown", u"?", 1)
      .section()
      .entry("Ovl_Host_CreateShare", u"Create shared", 0)
      .section()
      .entry("Ovl_Nosetting", u"None", 0);
  b.section("ChkBlankRatio_op", "item16").entry("ChkBlankRatio_50", u"50 %", 0);
  b.section("ImgShiftPrn_FrontH").range(-50, 50, 0);
  b.section("PBSpinWidth").range(20, 250, 100);
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
  CMNDCDATA* cmn = reinterpret_cast<CMNDCDATA*>(cap.data());
  LoadOptionNameSections(f.get(), cmn);
  // Values come from the keywords, not from the file; the shared variant needs the model switch.
  EXPECT_EQ(Rows("Overlay_Switch"),
            (std::vector<Row>{{"Ovl_Host_Print", 2, u"Print on host"}, {"Ovl_Nosetting", 0, u"None"}}));
  EXPECT_EQ(Rows("ChkBlankRatio_op"), (std::vector<Row>{{"ChkBlankRatio_50", 50, u"50 %"}}));
  cmn->Overlay_Shared = 1;
  LoadOptionNameSections(f.get(), cmn);
  EXPECT_EQ(Rows("Overlay_Switch").size(), 3u);
  EXPECT_EQ(Rows("Overlay_Switch")[1].value, 4);

  struct Case {
    const char* section;
    LONG minimum, maximum;
  } cases[] = {
      {"ImgShiftPrn_FrontH", -500, 500},   // read in mm, kept in tenths
      {"ImgShiftPrn_BackV", -1000, 1000},  // not in the file: built in
      {"PBSpinWidth", 20, 250},
      {"DivideFinish", 1, 9999},
  };
  for (const Case& c : cases) {
    LONG mn = 0, mx = 0;
    ASSERT_TRUE(GetStartRange(c.section, &mn, &mx)) << c.section;
    EXPECT_EQ(mn, c.minimum) << c.section;
    EXPECT_EQ(mx, c.maximum) << c.section;
  }
  EXPECT_FALSE(GetStartRange("Copies", nullptr, nullptr));
  LONG mn = 1, mx = 1;
  EXPECT_FALSE(ReadRangeSection(f.get(), "Missing", &mn, &mx));
}

}  // namespace
