// Built-in option tables and the colour tables rebuilt from the model file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "modeldata/optiontables.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

// Checks the option tables in two states: with their built-in rows, and after sections of a model
// file have replaced some of them. The tables are global, so the fixture resets them before and
// after each test. A test describes its sections in a ModelBuilder and passes it to LoadColour,
// which writes a temporary file, opens it and runs the loaders. RowsOf then reads a table back as
// keyword and value pairs for comparison.
class OptionTables : public ::testing::Test {
 protected:
  void SetUp() override { ResetBuiltInOptionTables(); }
  void TearDown() override { ResetBuiltInOptionTables(); }

  // Runs the colour rebuild (and the destination tables of kinds) over a built model file.
  void LoadColour(const vdfc::ModelBuilder& b, std::initializer_list<int> destinationKinds = {}) {
    std::vector<uint8_t> bytes = b.bytes();
    // The process id keeps test processes that run side by side from overwriting each other's
    // file. Within one process the name is reused, which works because the file is removed at the
    // end of each load.
    std::string path =
        (fs::temp_directory_path() / ("optiontables_test_" + std::to_string(getpid()) + ".vdf")).string();
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before OpenModelFile reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::u16string wide(path.begin(), path.end());
    ModelDataFile* file = OpenModelFile(wide.c_str());
    // A failure here returns from LoadColour only; the calling test runs on and compares whatever
    // rows the tables still have.
    ASSERT_NE(file, nullptr);
    LoadColourOptionTables(file);
    // Each kind needs its own call, so a destination table whose kind is not passed keeps its
    // built-in rows even when the model has its section.
    for (int kind : destinationKinds) LoadDestinationProfiles(file, kind);
    CloseModelFile(file);
    fs::remove(path);
  }
};

struct Row {
  std::string keyword;
  LONG value;
  bool operator==(const Row&) const = default;
};

// An occurrence counts from 0 among the tables of one section name, so 1 is the second table. The
// rows are copied out and stay valid when the tables change later. An unknown section records a
// failure and gives an empty list.
std::vector<Row> RowsOf(const char* section, int occurrence = 0) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(section, occurrence);
  EXPECT_NE(t, nullptr) << section;
  std::vector<Row> rows;
  if (!t) return rows;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    const OptionEntry* r = OptionTableRow(t, i);
    rows.push_back({r->szKeyword, r->nValue});
  }
  return rows;
}

}  // namespace

TEST_F(OptionTables, EveryTableIsWellFormed) {
  int tables = 0;
  // The array ends with an element whose pszSections is null; that element is not counted.
  for (const BuiltInOptionTable* t = g_BuiltInOptionTables; t->pszSections; ++t, ++tables) {
    SCOPED_TRACE(t->pszSections);
    // Rows may be longer than OptionEntry, but a shorter one would be read past its end through
    // the OptionEntry pointer below.
    ASSERT_GE(t->dwRowSize, sizeof(OptionEntry));
    // The strict comparison guarantees at least one spare row behind the built-in ones; the last
    // loop checks that the spare rows have empty keywords.
    ASSERT_GT(t->dwCapacity, t->dwBuiltInRows);
    EXPECT_EQ(CountOptionRows(t), t->dwBuiltInRows);
    std::set<std::string> keywords;
    for (DWORD i = 0; i < t->dwBuiltInRows; ++i) {
      const OptionEntry* r = OptionTableRow(t, i);
      // The unary plus passes a copy: EXPECT_EQ takes references, and those cannot bind to a field
      // of a packed struct.
      EXPECT_EQ(+r->dwSize, t->dwRowSize);
      EXPECT_EQ(+r->wIconId, 32515);
      EXPECT_EQ(+r->bRuleDisabled, 0);
      EXPECT_EQ(+r->szName[0], 0);
      // strnlen returns 32 when it meets no terminator in the first 32 characters, so a smaller
      // result proves that the keyword ends in time.
      EXPECT_LT(strnlen(r->szKeyword, 32), 32u);
      // The set is new for each table, so a keyword must be unique within its table but may appear
      // in several tables.
      EXPECT_TRUE(keywords.insert(r->szKeyword).second) << r->szKeyword;
    }
    for (DWORD i = t->dwBuiltInRows; i < t->dwCapacity; ++i)
      EXPECT_EQ(OptionTableRow(t, i)->szKeyword[0], '\0');
  }
  EXPECT_EQ(tables, 143);
}

TEST_F(OptionTables, BuiltInRowsWithoutModelData) {
  // The parentheses around Row keep the comma inside the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(RowsOf("Nup").back(), (Row{"4x4", 9}));
  EXPECT_EQ(+FindBuiltInOptionTable("Nup")->dwRowSize, 146u);
  EXPECT_EQ(RowsOf("PerPageListHolePunch").front(), (Row{"PPSHolePunchSameAsBody", 255}));
  EXPECT_EQ(RowsOf("WM_Color").front(), (Row{"WM_Red", 0x0000FF}));
  EXPECT_EQ(RowsOf("WM_Color").back(), (Row{"WM_ColorSetting", -1}));
  EXPECT_EQ(RowsOf("ColAdj_RGBProf").back(), (Row{"ColAdj_RGBProf_DL10", 265}));
  EXPECT_EQ(RowsOf("DevOvlSurfaceSelName", 1).size(), 100u);  // one section, two tables: numbers 1 to 100
  EXPECT_EQ(RowsOf("FrontCover", 1), (std::vector<Row>{{"Blank_FCover_PJL", 4}, {"Print_FCover_PJL", 5}}));
  EXPECT_EQ(RowsOf("CPE_StringTYPE3_op").size(), 16u);
  // This compares pointers: two section names that differ by more than letter case must lead to
  // one and the same table.
  EXPECT_EQ(FindBuiltInOptionTable("CPE_String"), FindBuiltInOptionTable("cpde_string"));
  EXPECT_EQ(RowsOf("Graph_Halftone", 0).front(), (Row{"Graph_HalftoneText", 3}));
  EXPECT_EQ(FindBuiltInOptionTable("NoSuchTable"), nullptr);

  // The driver-made copy protection offers its own rows.
  UseDriverCopyProtectRows();
  EXPECT_EQ(RowsOf("CPE_String").back(), (Row{"CPDE_Custom", 100}));
  EXPECT_EQ(RowsOf("CPE_TextSize").front(), (Row{"CPDE_TextSize_Small", 0}));
  EXPECT_EQ(RowsOf("CSE_String").front(), (Row{"CSE_InvalidCopy", 1}));  // no variant
}

TEST_F(OptionTables, ColourTablesRebuiltFromTheModel) {
  vdfc::ModelBuilder b;
  b.section("Text_RGBProf", "item16")
      .entry("Text_sRGB")
      .entry("text_adobergb1998")
      .entry("Text_Unknown")
      .entry("Text_BlueAdjust")
      .entry("Text_RGBProf_SameAs");
  b.section("Img_RGBColorMatch", "item16").entry("Text_Vivid", u"Vivid").entry("Img_Proof", u"Proof");
  b.section("Graph_Halftone", "item16").entry("Graph_HalftoneText");
  // The keyword is the one used for Graph_Halftone above, where it yields 3; here it yields 0, so
  // a value depends on the section as well as on the keyword.
  b.section("Text_Halftone", "item16").entry("Graph_HalftoneText");
  b.section("ColorSetting", "item16").entry("Color_Disable", u"Off").entry("Color_Photo", u"Photo");
  b.section("SimulationProf", "item16").entry("Simu_Other").entry("Simu_DIC", u"DIC");
  b.section("Simu_CMYKGray", "item16").entry("Simu_BlackOnly").entry("Simu_4Color");
  b.section("Text_Destination", "item16").entry("Text_Destination_SameAs", u"Same").entry("Text_DestAuto");
  LoadColour(b, {1, 3});

  // The lower-case keyword still gets 128 and keeps the model's spelling, while an unknown keyword
  // keeps its row with the value 0.
  EXPECT_EQ(RowsOf("Text_RGBProf", 1), (std::vector<Row>{{"Text_sRGB", 1},
                                                         {"text_adobergb1998", 128},
                                                         {"Text_Unknown", 0},
                                                         {"Text_BlueAdjust", 141},
                                                         {"Text_RGBProf_SameAs", 2}}));
  // One section feeds both tables of that name, but this one ends up with three rows from the same
  // five entries.
  EXPECT_EQ(RowsOf("Text_RGBProf", 0).size(), 3u);
  EXPECT_EQ(RowsOf("Text_RGBProf", 0)[1], (Row{"text_adobergb1998", 128}));
  EXPECT_EQ(RowsOf("Img_RGBColorMatch"), (std::vector<Row>{{"Text_Vivid", 0}, {"Img_Proof", 2}}));
  // The display text of the entry lands in szName, which is empty in the built-in rows.
  EXPECT_EQ(std::u16string(OptionTableRow(FindBuiltInOptionTable("Img_RGBColorMatch"), 1)->szName), u"Proof");
  EXPECT_EQ(RowsOf("Graph_Halftone"), (std::vector<Row>{{"Graph_HalftoneText", 3}}));
  EXPECT_EQ(RowsOf("Text_Halftone"), (std::vector<Row>{{"Graph_HalftoneText", 0}}));
  EXPECT_EQ(RowsOf("ColorSetting"), (std::vector<Row>{{"Color_Disable", 9}, {"Color_Photo", 2}}));
  // Simu_Other is skipped without leaving a gap, so the second entry becomes the first row.
  EXPECT_EQ(RowsOf("SimulationProf"), (std::vector<Row>{{"Simu_DIC", 5}}));
  EXPECT_EQ(RowsOf("Simu_CMYKGray"), (std::vector<Row>{{"Simu_BlackOnly", 0}, {"Simu_4Color", 1}}));
  // Values come from the keyword: taken from the position, they would be 0 and 1 instead of 1 and
  // 0.
  EXPECT_EQ(RowsOf("Text_Destination"),
            (std::vector<Row>{{"Text_Destination_SameAs", 1}, {"Text_DestAuto", 0}}));
  // Tables whose sections are missing keep their rows.
  EXPECT_EQ(RowsOf("Img_RGBProf", 1).size(), 17u);
  EXPECT_EQ(RowsOf("PrintWithBlack_op").front(), (Row{"PrnBk_Text", 2}));
  EXPECT_EQ(RowsOf("Img_Destination").size(), 2u);
}

TEST_F(OptionTables, DestinationEntriesThatMatchNothingEndTheTable) {
  vdfc::ModelBuilder b;
  b.section("Graph_Destination", "item16")
      .entry("Graph_DestAuto")
      .entry("Graph_Other")
      .entry("Graph_Destination_SameAs");
  // One entry against two built-in rows: if this section were loaded by mistake, the count checked
  // below would drop to 1.
  b.section("Img_Destination", "item16").entry("Img_DestAuto", u"Automatic");
  LoadColour(b, {4});
  // Graph_Destination_SameAs gets no row because Graph_Other stands before it; in SimulationProf
  // an unknown entry is merely skipped.
  EXPECT_EQ(RowsOf("Graph_Destination"), (std::vector<Row>{{"Graph_DestAuto", 0}}));
  EXPECT_EQ(RowsOf("Img_Destination").size(), 2u);  // kind 2 was not asked for
}

TEST_F(OptionTables, KeywordAndPositionTablesRebuiltFromTheModel) {
  vdfc::ModelBuilder b;
  b.section("PrintWithBlack_op", "item16")
      .entry("PrnBk_All")
      .entry("PrnBk_Other")
      .entry("prnbk_text")
      .entry("PrnBk_TextAndGraphics");
  b.section("BlackOverPrint_op", "item16")
      .entry("BlackOverPrintTextAndGraphics")
      .entry("BlackOverPrintText")
      .entry("BlackOverPrintText");
  b.section("ColAdj_PureBlack", "item16").entry("OT_PureBlack_ON").entry("OT_Auto");
  // The keywords are arbitrary because a position table does not look them up; the fourth entry
  // finds no room in the three rows.
  b.section("RGBProf", "item16").entry("Anything").entry("Second").entry("Third").entry("Fourth");
  b.section("DestinationProf", "item16").entry("DestA").entry("DestB");
  LoadColour(b);
  struct Case {
    const char* section;
    std::vector<Row> rows;
  } cases[] = {
      // Only the listed keywords make rows, in file order, up to the table's room.
      {"PrintWithBlack_op", {{"PrnBk_All", 1}, {"prnbk_text", 2}, {"PrnBk_TextAndGraphics", 0}}},
      {"BlackOverPrint_op", {{"BlackOverPrintTextAndGraphics", 1}, {"BlackOverPrintText", 0}}},
      {"ColAdj_PureBlack", {{"OT_PureBlack_ON", 2}, {"OT_Auto", 0}}},
      // Position tables take the entry's index as value, as many as they hold.
      {"RGBProf", {{"Anything", 0}, {"Second", 1}, {"Third", 2}}},
      {"DestinationProf", {{"DestA", 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsOf(c.section), c.rows) << c.section;
  // Rebuilt rows need their size and icon set too, just as the built-in rows have them.
  const OptionEntry* row = OptionTableRow(FindBuiltInOptionTable("PrintWithBlack_op"), 0);
  EXPECT_EQ(+row->dwSize, 144u);
  EXPECT_EQ(+row->wIconId, 32515);
}
