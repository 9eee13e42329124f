// Tables the start-up pass derives once others are named: the N-up copies and page-order tables,
// the per-page list columns with their option lists and names, the spare copies of the header/
// footer and copy-protect tables, and the tab paper's defaults; with and without their model
// sections, and on the shipped model.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "dialogstrings.h"
#include "dialogtexts.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "optionnames.h"
#include "settings/defaults.h"
#include "settings/oemdev.h"
#include "startpass.h"
#include "settings/devmodereset.h"
#include "starttables.h"
#include "temp_model.h"
#include "vdfc/builder.h"
#include "vdfc/layout.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

struct Row {
  std::string keyword;
  LONG value;
  std::u16string name;
  bool operator==(const Row&) const = default;
  friend void PrintTo(const Row& r, std::ostream* os) {
    *os << r.keyword << "=" << r.value << " '" << std::string(r.name.begin(), r.name.end()) << "'";
  }
};

// The rows of a table up to its first empty keyword (any row size).
std::vector<Row> RowsOf(const void* rows, DWORD rowSize) {
  std::vector<Row> out;
  for (const BYTE* p = static_cast<const BYTE*>(rows); p && p[4]; p += rowSize) {
    OptionEntry e;
    std::memcpy(&e, p, sizeof e);
    out.push_back({std::string(e.szKeyword, strnlen(e.szKeyword, OPTION_KEYWORD_SIZE)), e.nValue,
                   std::u16string(reinterpret_cast<const char16_t*>(e.szName))});
  }
  return out;
}

std::vector<Row> Named(std::vector<Row> rows, std::initializer_list<std::pair<const char*, const char16_t*>> names) {
  for (auto& [keyword, name] : names)
    for (Row& r : rows)
      if (r.keyword == keyword) r.name = name;
  return rows;
}

std::vector<Row> Tail(std::vector<Row> rows) {
  rows.erase(rows.begin());
  return rows;
}

struct CapDeleter {
  void operator()(CMNDCDATA* p) const { Delete_CmnDevCap(p); }
};
using CapPtr = std::unique_ptr<CMNDCDATA, CapDeleter>;

void* CapList(const CMNDCDATA* cmn, size_t offset) {
  void* p = nullptr;
  std::memcpy(&p, reinterpret_cast<const BYTE*>(cmn) + offset, sizeof p);
  return p;
}

void* ColumnList(LONG kind) {
  const PerPageListEntry* column = FindPerPageListColumn(kind);
  EXPECT_NE(column, nullptr) << kind;
  void* p = nullptr;
  if (column) std::memcpy(&p, &column->pList, sizeof p);
  return p;
}

class StartTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetBuiltInOptionTables();
    ResetTabPaperDefaults();
  }
  void TearDown() override {
    ResetBuiltInOptionTables();
    ResetTabPaperDefaults();
    ResetStartRanges();
    ResetDialogDispStrings();
    ResetDialogRowTexts();
  }
};

TEST_F(StartTablesTest, NupCopiesAndOrderTablesFollowTheNamedTables) {
  const std::vector<Row> builtInNup = RowsOf(GetNupOptionTable(), sizeof(OptionEntry146));
  ASSERT_EQ(builtInNup.size(), 8u);
  const std::vector<std::vector<Row>> builtInOrders = {
      {{"LeftToRight", 0, u""}, {"RightToLeft", 1, u""}},
      {{"TopToBottom", 2, u""}, {"BottomToTop", 3, u""}},
      {{"UpperLeft_Rows", 4, u""}, {"UpperLeft_Colum", 5, u""}, {"UpperRight_Rows", 6, u""}, {"UpperRight_Colum", 7, u""}}};

  vdfc::ModelBuilder named;
  named.section("Nup").item("2up", u"2 in 1").item("4X4", u"Poster 4 x 4").item("4up", u"");
  // Keys match the NupStyle rows whatever their case; the order tables then take the names of the
  // NupStyle rows with their exact keyword.
  named.section("NupStyle").item("lefttoright", u"Left to right").item("UpperLeft_Rows", u"Rows from the upper left");
  struct Case {
    const char* label;
    std::vector<uint8_t> model;
    std::vector<Row> nup;
    std::vector<std::vector<Row>> orders;
  } cases[] = {
      {"named", named.bytes(), Named(builtInNup, {{"2up", u"2 in 1"}, {"4x4", u"Poster 4 x 4"}}),
       {Named(builtInOrders[0], {{"LeftToRight", u"Left to right"}}), builtInOrders[1],
        Named(builtInOrders[2], {{"UpperLeft_Rows", u"Rows from the upper left"}})}},
      {"without the sections", vdfc::ModelBuilder().bytes(), builtInNup, builtInOrders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetBuiltInOptionTables();
    // The copies start out stale: the pass must refresh them.
    std::memset(GetNupOptionCopy(1), 0, sizeof(OptionEntry146));
    TempDataFile file(c.model);
    auto f = Open(file);
    ASSERT_NE(f, nullptr);
    std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
    LoadOptionNameSections(f.get(), reinterpret_cast<CMNDCDATA*>(cap.data()));

    EXPECT_EQ(RowsOf(GetNupOptionTable(), sizeof(OptionEntry146)), c.nup);
    EXPECT_EQ(RowsOf(GetNupOptionCopy(0), sizeof(OptionEntry146)), c.nup);
    // The second and third copies start at the master's second row and end with its last one.
    EXPECT_EQ(RowsOf(GetNupOptionCopy(1), sizeof(OptionEntry146)), Tail(c.nup));
    EXPECT_EQ(RowsOf(GetNupOptionCopy(2), sizeof(OptionEntry146)), Tail(c.nup));
    for (int g = 0; g < NUP_ORDER_GROUPS; ++g)
      EXPECT_EQ(RowsOf(GetNupOrderTable(g), sizeof(OptionEntry)), c.orders[g]) << "group " << g;
  }
  EXPECT_EQ(GetNupOptionCopy(3), nullptr);
  EXPECT_EQ(GetNupOptionCopy(-1), nullptr);
  EXPECT_EQ(GetNupOrderTable(3), nullptr);
}

TEST_F(StartTablesTest, PerPageColumnsPointAtTheirListsAndTakeTheirNames) {
  const std::vector<Row> builtIn = {{"PerPageListPrintType", 1, u""}, {"PerPageListTabPaper", 6, u""},
                                    {"PerPageListPaperSrc", 2, u""},  {"PerPageListStaple", 3, u""},
                                    {"PerPageListStapleEnd", 4, u""}, {"PerPageListHolePunch", 5, u""},
                                    {"PerPageListCaption", 8, u""},   {"PPSListInsertPage", 9, u""}};
  EXPECT_EQ(RowsOf(GetPerPageListTable(), sizeof(PerPageListEntry)), builtIn);
  // The built-in columns point at the module's own tables.
  EXPECT_EQ(ColumnList(6), FindBuiltInOptionTable("PerPageListTabPaper")->pRows);
  EXPECT_EQ(ColumnList(4), FindBuiltInOptionTable("PerPageListStapleEnd")->pRows);
  EXPECT_EQ(ColumnList(5), FindBuiltInOptionTable("PerPageListHolePunch")->pRows);
  EXPECT_EQ(ColumnList(8), FindBuiltInOptionTable("PerPageTabPosition")->pRows);
  EXPECT_EQ(ColumnList(9), nullptr);

  vdfc::ModelBuilder b;
  b.section("PerPageListPrintType").entry("PPSPrintSimplex", u"1-Sided", 1).set("jobtext", "SIMPLEX");
  b.section("PerPageListStaple").entry("PPSStapleOn", u"On", 1).set("jobtext", "ON");
  b.section("PerPageListPaperSrc", "item16").entry("PPSTray1", u"Tray 1");
  b.section("Dlg_PerPageSetting")
      .item("PerPageListStaple", u"Stapling")
      .item("PerPageListNum", u"No.")  // a column title only: no list of its own
      .item("PerPageListPaperSrc", u"A paper source name that is much longer than forty-seven characters");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  CapPtr cmn(Load_CmnDevCap(f.get()));
  ASSERT_NE(cmn, nullptr);
  LoadDialogDispStrings(f.get(), cmn.get());
  ApplyDialogRowTexts();
  LoadOptionNameSections(f.get(), cmn.get());

  EXPECT_EQ(RowsOf(GetPerPageListTable(), sizeof(PerPageListEntry)),
            Named(builtIn, {{"PerPageListStaple", u"Stapling"},
                            {"PerPageListPaperSrc", u"A paper source name that is much longer than fo"}}));
  void* printType = CapList(cmn.get(), offsetof(CMNDCDATA, pPerPageListPrintType));
  void* staple = CapList(cmn.get(), offsetof(CMNDCDATA, pPerPageListStaple));
  void* paperSource = CapList(cmn.get(), offsetof(CMNDCDATA, pPerPageListPaperSrc));
  ASSERT_NE(printType, nullptr);
  ASSERT_NE(staple, nullptr);
  ASSERT_NE(paperSource, nullptr);
  EXPECT_EQ(ColumnList(1), printType);
  EXPECT_EQ(ColumnList(3), staple);
  EXPECT_EQ(ColumnList(2), paperSource);
  EXPECT_EQ(ColumnList(6), FindBuiltInOptionTable("PerPageListTabPaper")->pRows);

  // A model without the lists leaves those columns without a list, and so does the detach, which
  // frees the capability record.
  TempDataFile empty(vdfc::ModelBuilder().bytes());
  auto f2 = Open(empty);
  CapPtr cmn2(Load_CmnDevCap(f2.get()));
  ASSERT_NE(cmn2, nullptr);
  LoadOptionNameSections(f2.get(), cmn2.get());
  for (LONG kind : {1, 2, 3}) EXPECT_EQ(ColumnList(kind), nullptr) << kind;
  LoadOptionNameSections(f.get(), cmn.get());
  DetachPerPageCapabilityLists();
  for (LONG kind : {1, 2, 3}) EXPECT_EQ(ColumnList(kind), nullptr) << kind;
  EXPECT_EQ(ColumnList(5), FindBuiltInOptionTable("PerPageListHolePunch")->pRows);
}

TEST_F(StartTablesTest, SparesKeepTheNamedTables) {
  const BuiltInOptionTable* hfe = FindBuiltInOptionTable("HFE_SelectDevSetting");
  const BuiltInOptionTable* cpe = FindBuiltInOptionTable("CPE_String");
  const BuiltInOptionTable* cse = FindBuiltInOptionTable("CSE_String");
  ASSERT_TRUE(hfe && cpe && cse);
  // Before any pass the spares hold the built-in rows.
  EXPECT_EQ(RowsOf(GetHeaderFooterDevSettingSpare(), 145), RowsOf(hfe->pRows, 145));
  EXPECT_EQ(RowsOf(GetCopyProtectStringSpare(0), 146), RowsOf(cpe->pRows, 146));
  EXPECT_EQ(RowsOf(GetCopyProtectStringSpare(1), 146), RowsOf(cse->pRows, 146));
  EXPECT_EQ(GetCopyProtectStringSpare(2), nullptr);

  vdfc::ModelBuilder b;
  b.section("HFE_SelectDevSetting").item("HFE_DevSetting02", u"Department stamp");
  b.section("CPE_String").item("CPE_COPY", u"COPY");
  b.section("CSE_String").item("CSE_DRAFT", u"DRAFT");
  b.section("CSE_TextSize").item("CSE_TextSize_Large", u"Large");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);

  struct Case {
    LONG copyProtect;
    bool copyProtectSaved;  // the copy-protect spares are saved only for the device's copy protection
  } cases[] = {{0, true}, {2, true}, {256, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copyProtect);
    ResetBuiltInOptionTables();
    const std::vector<Row> cpeBuiltIn = RowsOf(GetCopyProtectStringSpare(0), 146);
    std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
    auto* cmn = reinterpret_cast<CMNDCDATA*>(cap.data());
    cmn->CopyProtect = c.copyProtect;
    LoadOptionNameSections(f.get(), cmn);

    std::vector<Row> hfeSpare = RowsOf(GetHeaderFooterDevSettingSpare(), 145);
    EXPECT_EQ(hfeSpare, RowsOf(hfe->pRows, 145));
    ASSERT_GE(hfeSpare.size(), 2u);
    EXPECT_EQ(hfeSpare[1].name, u"Department stamp");
    if (c.copyProtectSaved) {
      EXPECT_EQ(RowsOf(GetCopyProtectStringSpare(0), 146), RowsOf(cpe->pRows, 146));
      EXPECT_EQ(RowsOf(GetCopyProtectStringSpare(1), 146), RowsOf(cse->pRows, 146));
      // The secure-stamp strings are named only on models of that kind.
      EXPECT_EQ(RowsOf(GetCopyProtectStringSpare(1), 146)[5].name, c.copyProtect == 2 ? u"DRAFT" : u"");
    } else {
      EXPECT_EQ(RowsOf(GetCopyProtectStringSpare(0), 146), cpeBuiltIn);
    }
    // A dialog working on the live table leaves the spare as saved.
    std::memset(hfe->pRows, 0, hfe->dwRowSize);
    EXPECT_EQ(RowsOf(GetHeaderFooterDevSettingSpare(), 145), hfeSpare);
  }
}

TEST_F(StartTablesTest, TabPaperDefaultsFromTheRowOfTheDefaultPaper) {
  vdfc::ModelBuilder b;
  b.section("TabPaperPaperSize")
      .entry("TabPaperA4", u"A4 Tab", 9)
      .set("v16", int64_t{2230})
      .set("v20", int64_t{2970})
      .set("v24", int64_t{130})
      .section()
      .entry("TabPaperLetter", u"Letter Tab", 1)
      .set("v16", int64_t{2286})
      .set("v20", int64_t{2794})
      .set("v24", int64_t{127})
      .section()
      .entry("TabPaperA4Again", u"A4 Tab 2", 9)
      .set("v16", int64_t{1})
      .set("v20", int64_t{2})
      .set("v24", int64_t{3});
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  CapPtr cmn(Load_CmnDevCap(f.get()));
  ASSERT_NE(cmn, nullptr);
  TempDataFile empty(vdfc::ModelBuilder().bytes());
  auto f2 = Open(empty);
  CapPtr noList(Load_CmnDevCap(f2.get()));
  ASSERT_NE(noList, nullptr);

  using Values = std::vector<LONG>;
  const Values builtIn = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
  struct Case {
    const char* label;
    const CMNDCDATA* cmn;
    LONG paperId;
    Values expected;
  } cases[] = {
      {"A4: the first row of the id", cmn.get(), 9, {9, 2230, 2970, 130, 5, 34, 34, 10, 0}},
      {"Letter: narrower spacing", cmn.get(), 1, {1, 2286, 2794, 127, 5, 15, 15, 5, 0}},
      {"no row for the paper", cmn.get(), 8, builtIn},
      {"no tab-paper list", noList.get(), 9, builtIn},
      {"no capability record", nullptr, 9, builtIn},
  };
  for (const Case& c : cases) {
    ResetTabPaperDefaults();
    SetTabPaperDefaultsFor(c.cmn, c.paperId);
    const TabPaperDefaults* d = GetTabPaperDefaults();
    EXPECT_EQ(Values(d->alValues, d->alValues + TAB_PAPER_DEFAULT_VALUES), c.expected) << c.label;
  }
}

// The shipped model: its lists fill the per-page columns, the N-up tables keep their built-in rows
// with the names the model gives them, and the tab paper's defaults follow the paper of the default
// settings.
TEST_F(StartTablesTest, ShippedModel) {
  TempDataFile file(vdfc::readWholeFile(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF"));
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  g_pCmnDevCap = Load_CmnDevCap(f.get());
  ASSERT_NE(g_pCmnDevCap, nullptr);
  CHAR key[OPTION_KEYWORD_SIZE];
  GetLocaleDefaultPaperKeyFor(g_pCmnDevCap, f.get(), key, sizeof key);
  BuildDefaultOemDev(f.get(), key, u"ZEDQ_FNT.DLL");
  LoadOptionNameSections(f.get(), g_pCmnDevCap);
  ApplyLocalePaperDefault(g_pCmnDevCap, f.get(), GetDefaultOemDev());
  SetTabPaperDefaults();

  const std::vector<Row> builtInNup = RowsOf(GetNupOptionTable(), sizeof(OptionEntry146));
  ASSERT_EQ(builtInNup.size(), 8u);
  EXPECT_EQ(builtInNup[1], (Row{"4up", 2, u"4 in 1"}));
  EXPECT_EQ(RowsOf(GetNupOptionCopy(0), sizeof(OptionEntry146)), builtInNup);
  EXPECT_EQ(RowsOf(GetNupOptionCopy(2), sizeof(OptionEntry146)), Tail(builtInNup));
  const std::vector<Row> printTypes = RowsOf(ColumnList(1), 240);
  ASSERT_EQ(printTypes.size(), 2u);
  EXPECT_EQ(printTypes[1], (Row{"PPSPrintDuplex", 2, u"2-Sided"}));
  EXPECT_EQ(RowsOf(ColumnList(3), 240).size(), 2u);
  EXPECT_EQ(RowsOf(ColumnList(2), 144).size(), 6u);

  const OEMDEV* defaults = GetDefaultOemDev();
  ASSERT_NE(defaults, nullptr);
  const LONG paper = defaults->nPaperSize;
  const TabPaperDefaults* d = GetTabPaperDefaults();
  std::vector<LONG> values(d->alValues, d->alValues + TAB_PAPER_DEFAULT_VALUES);
  if (paper == 1)
    EXPECT_EQ(values, (std::vector<LONG>{1, 2286, 2794, 127, 5, 15, 15, 5, 0}));
  else if (paper == 9)
    EXPECT_EQ(values, (std::vector<LONG>{9, 2230, 2970, 130, 5, 34, 34, 10, 0}));
  else
    EXPECT_EQ(values, (std::vector<LONG>{9, 2100, 2970, 1860, 5, 34, 34, 10, 0})) << paper;

  DetachPerPageCapabilityLists();
  FreeDevOptionTable();
  Delete_CmnDevCap(g_pCmnDevCap);
  g_pCmnDevCap = nullptr;
}

}  // namespace
