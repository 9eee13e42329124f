// The control binding table, the feature control table built from it for a model, and the binding
// of feature rows to the fields of the settings records.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "modeldata/optiontables.h"
#include "settings/bindingedges.h"
#include "settings/controlbinding.h"
#include "settings/devoptions.h"
#include "settings/fieldbinding.h"
#include "settings/infoicons.h"
#include "settings/featurecontrol.h"
#include "settings/oemdev.h"

namespace {

// Checks static tables that join driver features to dialog controls, option lists and settings
// fields, and the code that builds and rebinds them. The table tests walk the built-in arrays up
// to an empty name, a zero control id or a null feature. The fixtures stack up: one resets the
// option tables, the next adds a zeroed capability record and a feature control table, and the
// last adds two settings records to bind. Builders and selectors work through process globals, so
// a test sets capability fields first, then builds or binds, and teardown puts the globals back.
std::u16string Name(const WCHAR* p) {
  // The string constructor takes a char16_t pointer, so WCHAR has to be that type in this build;
  // that is what lets table names be compared with u"" literals.
  return std::u16string(p);
}

// Counts the rows by kind, spot-checks chosen rows in full, then follows each icon a row names
// into the icon table. A row added to the binding table changes the totals here and in the row
// counts of InstallableOptionsAndModelRows.
TEST(ControlBindingTable, RowsKindsAndSharedControls) {
  std::map<LONG, int> kinds;
  int rows = 0;
  // The row with an empty feature name ends the table, so no row before it may have one.
  for (const ControlBindingEntry* b = ControlBindingTable; b->szFeature[0]; ++b, ++rows) {
    ++kinds[b->lKind];
    EXPECT_EQ(b->bFromDeviceLibrary, 0) << b->szFeature;
  }
  EXPECT_EQ(rows, CONTROL_BINDING_ROWS);
  // Comparing the whole map also catches a kind that is not listed, since it would add a key. The
  // six counts add up to 358: 124 + 5 + 40 + 55 + 93 + 41.
  EXPECT_EQ(kinds, (std::map<LONG, int>{{CONTROL_KIND_COMBO, 124},
                                        {CONTROL_KIND_LIST, 5},
                                        {CONTROL_KIND_RADIO, 40},
                                        {CONTROL_KIND_EDIT, 55},
                                        {CONTROL_KIND_CHECK, 93},
                                        {CONTROL_KIND_BUTTON, 41}}));
  // One expected row. Feature and option together are the key, since a radio group has a row per
  // button: Orientation stands below as Portrait on 1020 and as Landscape on 1023. Icon 0 means
  // that the row names none.
  struct Telling {
    const char* feature;
    const char* option;
    LONG control, kind, icon;
    std::vector<LONG> dialogs, companions;
  } telling[] = {
      {"PaperSize", "", 1000, CONTROL_KIND_COMBO, 0, {100, 200}, {1001}},
      {"Orientation", "Portrait", 1020, CONTROL_KIND_RADIO, 0, {100, 200}, {1063}},
      {"ZoomValue", "", 1033, CONTROL_KIND_EDIT, 1115, {100, 200}, {1206, 1067}},
      {"Copies", "", 1011, CONTROL_KIND_EDIT, 2260, {100, 200}, {1012, 1064, 1126}},
      {"Collate", "", 1014, CONTROL_KIND_CHECK, 1111, {100, 200}, {}},
      {"OptionSetting", "", 1081, CONTROL_KIND_COMBO, 2502, {102}, {1079}},
      {"Watermark_op", "", 1280, CONTROL_KIND_LIST, 0, {104, 204}, {}},
      {"UserSetting", "", 1285, CONTROL_KIND_BUTTON, 0, {100, 200}, {}},
      {"MediaType_Manual", "", 1003, CONTROL_KIND_COMBO, 0, {130, 164, 3154, 3155}, {}},
      {"OutUserPaper_Width", "", 1336, CONTROL_KIND_EDIT, 0, {151}, {}},
      {"HF_Color", "", 1039, CONTROL_KIND_COMBO, 0, {}, {}},
      // Icons of the disabled-control reasons, beside the controls they explain.
      {"Orientation", "Landscape", 1023, CONTROL_KIND_RADIO, 0, {100, 200}, {1063}},
      {"MediaType", "", 1003, CONTROL_KIND_COMBO, 1108, {100, 130, 164}, {1005}},
      {"PaperSourceTraySetting", "", 1287, CONTROL_KIND_BUTTON, 1108, {100, 200}, {}},
      {"JobRetention", "", 1138, CONTROL_KIND_COMBO, 1140, {100, 200}, {1136}},
      {"Resolution", "", 1013, CONTROL_KIND_COMBO, 1297, {105, 205}, {1165}},
      {"PrintWithBlack", "", 2355, CONTROL_KIND_CHECK, 2354, {196, 105, 205, 2531}, {}},
      {"Overlay_op", "", 1326, CONTROL_KIND_LIST, 1219, {104, 204}, {}},
      {"SetBindingShift", "", 1052, CONTROL_KIND_BUTTON, 2223, {101, 201}, {}},
      {"CSE_CP_Effect", "", 3210, CONTROL_KIND_COMBO, 3208, {214}, {}},
      {"Paper_Add", "", 1549, CONTROL_KIND_BUTTON, 1548, {115}, {}},
      {"BindShift_Back", "", 1365, CONTROL_KIND_EDIT, 1399, {117}, {}},
      // Icons and labels of the page templates' control groups.
      {"DoubleSides", "", 1286, CONTROL_KIND_COMBO, 1113, {101, 201}, {1065}},
      {"InTray", "", 1006, CONTROL_KIND_COMBO, 1110, {100, 200}, {1008}},
      {"TonerSave", "", 1009, CONTROL_KIND_CHECK, 1167, {105, 205}, {}},
      {"Staple", "", 1026, CONTROL_KIND_CHECK, 2197, {110, 202}, {}},
      {"FrontCover_op", "", 1305, CONTROL_KIND_COMBO, 1217, {112}, {}},
      {"PrintPosition", "PrnPos_Center", 1893, CONTROL_KIND_RADIO, 1891, {163}, {}},
      {"WM_Sharing", "", 1581, CONTROL_KIND_CHECK, 2219, {111}, {}},
      {"HFE_TextColor", "", 2255, CONTROL_KIND_COMBO, 2285, {185}, {}},
      {"Img_RGBProf", "", 1504, CONTROL_KIND_COMBO, 1503, {122, 123, 124, 128}, {}},
      {"ColAdj_SimulationProf", "", 2273, CONTROL_KIND_COMBO, 2271, {189}, {}},
      // Icons standing beside a control or a group of them in the templates; a spin goes with the
      // field it steps.
      {"RefreshOption", "", 1062, CONTROL_KIND_BUTTON, 1120, {102}, {}},
      {"ICM_Method", "ICM_PrinterCalib", 1357, CONTROL_KIND_RADIO, 1464, {129}, {}},
      {"Zoom", "ZoomManual", 1228, CONTROL_KIND_RADIO, 1115, {100, 200}, {}},
      {"VerifyAuthentic", "", 2189, CONTROL_KIND_CHECK, 2534, {156, 207}, {}},
      {"WM_Repeat", "", 1234, CONTROL_KIND_CHECK, 2368, {111}, {}},
      {"OvlForm_Location", "", 1619, CONTROL_KIND_COMBO, 1643, {127}, {}},
      {"DevOvlBackSelDensity", "", 3133, CONTROL_KIND_EDIT, 3260, {3108}, {3134}},
      {"PBSpinWidth", "", 2319, CONTROL_KIND_EDIT, 2317, {2308}, {2320}},
      {"WM_Size", "", 1689, CONTROL_KIND_EDIT, 0, {111}, {1349}},
      {"WM_Angle", "", 1344, CONTROL_KIND_EDIT, 0, {111}, {1346}},
      {"DPE_PageNumStartNum", "", 2241, CONTROL_KIND_EDIT, 0, {2055, 191, 2551, 224}, {1378}},
      // A check box and the button or list on its line share the line's icon.
      {"BindingShift", "", 1288, CONTROL_KIND_CHECK, 2224, {101, 201}, {}},
      {"SetImageShift", "", 1212, CONTROL_KIND_BUTTON, 2212, {101, 201}, {}},
      {"PrintWithBlack_op", "", 2356, CONTROL_KIND_COMBO, 2354, {196, 105, 205, 2531}, {}},
      {"EdgeType_op", "", 2348, CONTROL_KIND_COMBO, 2346, {105, 205}, {}},
      // The booklet button takes the adhesive binding's place but not its icon, and the black
      // overprint kind, never offered, has none; the Staple list has none beside it.
      {"DriverBooklet", "", 1128, CONTROL_KIND_BUTTON, 0, {101, 201}, {}},
      {"BlackOverPrint_op", "", 3158, CONTROL_KIND_COMBO, 0, {105}, {}},
      {"Staple_op", "", 1047, CONTROL_KIND_COMBO, 0, {110, 202}, {}},
  };
  for (const Telling& t : telling) {
    // Cleared for each expected row, so that a missing one cannot pass on the match of the row
    // before it.
    const ControlBindingEntry* found = nullptr;
    // The scan stops at the first row with the wanted feature and option, so if a pair were
    // repeated the earlier row would be the one compared.
    for (const ControlBindingEntry* b = ControlBindingTable; b->szFeature[0] && !found; ++b)
      if (strcmp(b->szFeature, t.feature) == 0 && strcmp(b->szOption, t.option) == 0) found = b;
    // Must stop the test here, because the checks below go through the pointer.
    ASSERT_NE(found, nullptr) << t.feature;
    EXPECT_EQ(found->lControlId, t.control) << t.feature;
    EXPECT_EQ(found->lKind, t.kind) << t.feature;
    EXPECT_EQ(found->lInfoIconId, t.icon) << t.feature;
    // Copies as many dialog ids as are expected and compares them in order, so {130, 164, 3154,
    // 3155} must stand in the row in that sequence.
    EXPECT_EQ(std::vector<LONG>(found->alDialogIds, found->alDialogIds + t.dialogs.size()), t.dialogs)
        << t.feature;
    // The id after the expected ones must be the 0 that ends the list, so a row with one dialog
    // more than expected fails. For HF_Color, with no dialogs, this is the check that counts: its
    // first id must be 0.
    EXPECT_EQ(found->alDialogIds[t.dialogs.size()], 0) << t.feature;
    // The companions are compared over the expected length: {1012, 1064, 1126} checks three ids
    // and {} checks none.
    EXPECT_EQ(std::vector<LONG>(found->alCompanionIds, found->alCompanionIds + t.companions.size()),
              t.companions);
  }
  // Every icon a row names is one the icon table can show; 146 icons stand beside 167 rows.
  std::set<LONG> icons;
  int rowsWithIcon = 0;
  for (const ControlBindingEntry* b = ControlBindingTable; b->szFeature[0]; ++b) {
    // Rows without an icon take no part in either count.
    if (!b->lInfoIconId) continue;
    // The set keeps one copy of an icon that several rows name, such as 2354 for PrintWithBlack
    // and PrintWithBlack_op. That is why 167 rows come down to 146 icons.
    icons.insert(b->lInfoIconId);
    ++rowsWithIcon;
    // The walk ends at the wanted icon or at the entry with id 0 that closes the table, so a zero
    // id afterwards means that the icon was not found.
    const InfoIconEntry* icon = InfoIconTable;
    while (icon->lControlId && icon->lControlId != b->lInfoIconId) ++icon;
    EXPECT_NE(icon->lControlId, 0) << b->szFeature << " names icon " << b->lInfoIconId;
  }
  EXPECT_EQ(icons.size(), 146u);
  EXPECT_EQ(rowsWithIcon, 167);
  // The binding-edge control is found by its id whatever name it carries now.
  const LONG edge = FindBindingRowByControl(FEATURE_BINDING_EDGE_CONTROL);
  EXPECT_EQ(ControlBindingTable[edge].lInfoIconId, 2224);
  // Just the first 11 characters are compared, because SelectBindingEdgeFeature renames this row
  // to forms such as BindingEdge_MFP or BindingEdge_PRN_Portrait.
  EXPECT_EQ(strncmp(ControlBindingTable[edge].szFeature, "BindingEdge", 11), 0);
  // An id that no row carries gives 0, which is also the index of the first row, so the result
  // alone does not tell a miss from a hit on that row.
  EXPECT_EQ(FindBindingRowByControl(4242), 0);
}

// The option tables and binding-edge tables as built in: a start-up pass run by an earlier test of
// the same process leaves them filled from the shipped model.
class BuiltInTables : public ::testing::Test {
 protected:
  // Derived fixtures that override this must call it before they build anything, since the feature
  // control table takes its option lists from these tables.
  void SetUp() override { ResetTables(); }
  // Resetting afterwards too keeps a test that switches lists, as the cover-mode and binding-edge
  // tests do, from changing what later tests find.
  void TearDown() override { ResetTables(); }
  static void ResetTables() {
    ResetBuiltInOptionTables();
    ResetBindingEdgeTables();
  }
};
using FeatureOptionMap = BuiltInTables;

// Every feature the option map gives a table finds it, first row first; the kinds of tables
// (check boxes, radio groups, lists of one row, the two-sided and binding-edge tables) have the
// rows and row sizes of their kind.
TEST_F(FeatureOptionMap, EveryNamedTableIsFound) {
  for (const FeatureOptionMapRow* m = FeatureOptionTableMap; m->pszFeature; ++m) {
    // A map row without a first keyword gives nothing to compare, so it is left out here.
    if (!m->pszFirstKeyword) continue;
    const BYTE* p = FindMappedOptionTable(m->pszFeature);
    ASSERT_NE(p, nullptr) << m->pszFeature;
    // An option row starts with its size in 4 bytes, and the keyword follows at offset 4. It has
    // 32 bytes, up to the value at offset 36, hence the limit on the comparison.
    EXPECT_EQ(strncmp(reinterpret_cast<const char*>(p + 4), m->pszFirstKeyword, 32), 0) << m->pszFeature;
  }
  // The expected row size and the complete list of keywords and values for one feature, in table
  // order.
  struct Kind {
    const char* feature;
    DWORD size;
    std::vector<std::pair<const char*, LONG>> rows;
  } kinds[] = {
      {"Staple", 48, {{"StapleOFF", 0}, {"StapleON", 1}}},
      {"DisplayConstMsg", 48, {{"Off", 0}, {"On", 1}}},
      {"Orientation", 48, {{"Portrait", 1}, {"Landscape", 2}}},
      {"PrintPosition", 48, {{"PrnPos_TopEdge", 0}, {"PrnPos_Center", 1}, {"PrnPos_BackEdge", 2}}},
      {"ICM_Method", 48, {{"ICM_Host", 2}, {"ICM_Printer", 4}, {"ICM_PrinterCalib", 3}}},
      {"ICM_Intent", 48, {{"ICM_Pictures", 2}, {"ICM_Graphics", 1}, {"ICM_Proof", 4}, {"ICM_Match", 3}}},
      {"Watermark_op", 48, {{"WM_None", 0}}},
      {"DoubleSides", 53, {{"Simplex", 1}, {"Duplex", 2}, {"Booklet", 3}, {"Booklet_Noreduction", 4}}},
      {"BindingEdge",
       144,
       {{"LongEdgeLeft", 0},
        {"LongEdgeRight", 1},
        {"LongEdgeTop", 2},
        {"LongEdgeBottom", 3},
        {"ShortEdgeLeft", 4},
        {"ShortEdgeRight", 5},
        {"ShortEdgeTop", 6},
        {"ShortEdgeBottom", 7},
        {"LongEdge", 12},
        {"ShortEdge", 13},
        {"AutoBinding", 14},
        {"LeftBinding", 15},
        {"RightBinding", 16},
        {"TopBinding", 17}}},
  };
  for (const Kind& k : kinds) {
    const BYTE* p = FindMappedOptionTable(k.feature);
    ASSERT_NE(p, nullptr) << k.feature;
    std::vector<std::pair<std::string, LONG>> rows;
    // A keyword that starts with a zero byte ends the table. The step is the expected size and not
    // the one stored in the row, so the walk cannot stall on a stored size of 0.
    for (; p[4]; p += k.size) {
      DWORD size;
      LONG value;
      // The fields are copied out because rows need not be aligned. With the 53-byte rows of
      // DoubleSides the second row starts at 53 and its value at 53 + 36 = 89.
      memcpy(&size, p, 4);
      memcpy(&value, p + 36, 4);
      EXPECT_EQ(size, k.size) << k.feature;
      rows.emplace_back(std::string(reinterpret_cast<const char*>(p + 4)), value);
    }
    // Comparing whole vectors fixes the order and the number of rows as well as their contents.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, LONG>>(k.rows.begin(), k.rows.end()))) << k.feature;
  }
}

// A capability record and the process tables the builders read, restored afterwards.
class FeatureTableTest : public BuiltInTables {
 protected:
  // The option tables are reset first, then the globals are saved before they are replaced. The
  // binding-edge name is read last and is what the teardown writes back.
  void SetUp() override {
    BuiltInTables::SetUp();
    // All capabilities start at zero, so a test states just the ones it depends on.
    cap_.assign(sizeof(CMNDCDATA), 0);
    savedCap_ = g_pCmnDevCap;
    savedTable_ = g_pFeatureControlTable;
    g_pCmnDevCap = cmn();
    edgeName_ = ControlBindingTable[FindBindingRowByControl(FEATURE_BINDING_EDGE_CONTROL)].szFeature;
  }
  // Undoes the setup in reverse. A derived fixture that overrides this has to call it, or the
  // globals go on pointing at memory that is gone.
  void TearDown() override {
    // With no feature control table passed, this restores the name in the static binding table,
    // which outlives the test.
    RenameBindingEdgeRow(nullptr, edgeName_.c_str());
    // The built table belongs to the caller and is released with GlobalFree. It is null if the
    // test never built one.
    if (table_) GlobalFree(table_);
    g_pFeatureControlTable = savedTable_;
    g_pCmnDevCap = savedCap_;
    BuiltInTables::TearDown();
  }
  // A view of the bytes in cap_, the same record that g_pCmnDevCap points at, so a field set
  // through it is seen by the next build, bind or lookup.
  CMNDCDATA* cmn() { return reinterpret_cast<CMNDCDATA*>(cap_.data()); }
  // n device options named Opt1..Optn, each with a value list of two rows.
  const DevOptionEntry* Options(int n) {
    // One entry more than asked for stays zeroed and ends the list, so Options(0) gives a list
    // that is present but empty.
    options_.assign(n + 1, DevOptionEntry{});
    // Three rows: Off with value 0, On with value 1, and a zeroed row that ends the list.
    values_.assign(3, OptionEntry{});
    strcpy(values_[0].szKeyword, "Off");
    strcpy(values_[1].szKeyword, "On");
    values_[0].dwSize = values_[1].dwSize = sizeof(OptionEntry);
    values_[1].nValue = 1;
    for (int i = 0; i < n; ++i) {
      // Names count from 1 and values from 0, so Opt3 has the value 2.
      snprintf(options_[i].head.szKeyword, sizeof options_[i].head.szKeyword, "Opt%d", i + 1);
      options_[i].head.nValue = i;
      // The options share one value list. The built table points at it too, so values_ has to stay
      // in place for as long as the table is used.
      options_[i].pValues = values_.data();
    }
    return options_.data();
  }
  // Builds the table anew for the current capabilities. Zero options passes an empty list and a
  // negative number passes no list at all, which are two separate cases for the builder.
  void Build(int options) {
    // The former table is freed first. Row indexes and pointers taken from it are void after this
    // call and must be looked up again.
    if (table_) GlobalFree(table_);
    table_ = BuildFeatureControlTable(ControlBindingTable, options >= 0 ? Options(options) : nullptr);
    // The global has to follow at once, since it would otherwise still point at the freed table.
    // SelectBindingEdgeFeature is not handed a table, yet its changes show up in this one.
    g_pFeatureControlTable = table_;
  }
  // Counts rows up to the one with an empty name; without a table the count is 0.
  LONG Count() const {
    LONG n = 0;
    while (table_ && table_[n].szFeature[0]) ++n;
    return n;
  }
  // Gives the index of the first row with this name, or -1 if there is none or no table has been
  // built. Tests use the -1 to show that a feature was left out.
  LONG Find(const char16_t* feature) const {
    for (LONG i = 0; table_ && table_[i].szFeature[0]; ++i)
      if (Name(table_[i].szFeature) == feature) return i;
    return -1;
  }

  // Backing bytes of the capability record, reached through cmn().
  std::vector<BYTE> cap_;
  // Kept as a member because BindFeatureFields is later given the same options the table was built
  // from.
  std::vector<DevOptionEntry> options_;
  std::vector<OptionEntry> values_;
  // Owned by the fixture: freed on each rebuild and at teardown.
  FeatureControlRow* table_ = nullptr;
  CMNDCDATA* savedCap_ = nullptr;
  FeatureControlRow* savedTable_ = nullptr;
  // A copy of the text and not a pointer to it, since renaming changes the name in the row itself.
  std::string edgeName_;
};

TEST_F(FeatureTableTest, InstallableOptionsAndModelRows) {
  struct Case {
    // options is the argument for Build, numbering goes into HeaderFooterNumber_Number, and rows
    // is the total expected.
    int options;
    LONG numbering;
    LONG rows;
  } cases[] = {
      // 358 binding rows: the option row becomes one row per option; the numbering colour and
      // density never get one; without numbering its three other rows are left out too.
      {12, 1, 358 - 1 + 12 - 2},
      {0, 1, 358 - 1 - 2},
      {-1, 0, 358 - 1 - 2 - 3},
  };
  // The sums come to 367, 355 and 352 rows. The last case passes no option list and turns
  // numbering off as well.
  for (const Case& c : cases) {
    // Has to be set before Build: the builder is not passed the capability record and finds it
    // through the global.
    cmn()->HeaderFooterNumber_Number = c.numbering;
    Build(c.options);
    ASSERT_NE(table_, nullptr);
    EXPECT_EQ(Count(), c.rows) << c.options;
    EXPECT_EQ(Find(u"NME_Color"), -1);
    EXPECT_EQ(Find(u"NME_Density"), -1);
    EXPECT_EQ(Find(u"NME_Type") >= 0, c.numbering != 0);
    // The binding row's own name is gone even with 12 options, because the rows that replace it
    // carry the names of the options.
    EXPECT_EQ(Find(u"OptionSetting"), -1);
  }
  // Built again because the last case left a table without options. Numbering is still 0 from that
  // case, which does not affect the rows checked below.
  Build(12);
  // All the option rows share control 1081, so the lookup gives the first of them and the others
  // follow directly after it.
  const LONG first = FindFeatureByControl(table_, 1081);
  ASSERT_GE(first, 0);
  for (int i = 0; i < 12; ++i) {
    const FeatureControlRow& r = table_[first + i];
    // Plain ASCII, so widening it one character at a time gives the same text as the table's name.
    const std::string expected = "Opt" + std::to_string(i + 1);
    EXPECT_EQ(Name(r.szFeature), std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(r.lControlId, 1081);
    EXPECT_EQ(r.bInstallable, 1);
    // The icon and the companion come from the OptionSetting binding row, which names 2502 and
    // 1079.
    EXPECT_EQ(r.lInfoIconId, 2502);
    EXPECT_EQ(r.alCompanionIds[0], 1079);
    // The row points at the option's own value list; the list is not copied.
    EXPECT_EQ(r.pOptionList, reinterpret_cast<BYTE*>(values_.data()));
    EXPECT_EQ(r.lPendingValue, -1);
  }
  // Ordinary rows: keywords converted, pending value none, remembered rows.
  const LONG paper = Find(u"PaperSize");
  ASSERT_GE(paper, 0);
  // The build also stores the index of certain rows in globals. They hold for this table alone and
  // are set anew by a rebuild.
  EXPECT_EQ(g_lPaperSizeRow, paper);
  EXPECT_EQ(g_lStapleOpRow, Find(u"Staple_op"));
  EXPECT_EQ(g_lUserPaperLengthRow, Find(u"UserPaper_Length"));
  EXPECT_EQ(table_[paper].lPendingValue, -1);
  // The two lookups answer differently for an unknown control: this one gives -1, while the next
  // gives 0, which is a valid row index.
  EXPECT_EQ(FindFeatureByControl(table_, 4242), -1);
  EXPECT_EQ(FindFeatureRowForControl(table_, 4242), 0);
  EXPECT_EQ(g_bHasPaperSizeTwice, 0);
}

// One row serves several names of the binding-edge feature. The test switches the model and the
// orientation and checks that name and option list change together, in the built table and in the
// static one.
TEST_F(FeatureTableTest, BindingEdgeFollowsTheOrientation) {
  Build(0);
  // Found by control id, because the name changes during the test. The index stays good, since the
  // row is renamed in place.
  const LONG edge = FindFeatureByControl(table_, FEATURE_BINDING_EDGE_CONTROL);
  ASSERT_GE(edge, 0);
  std::unique_ptr<OEMDEV> oem(new OEMDEV());
  memset(oem.get(), 0, sizeof(OEMDEV));
  // Reads the list pointer afresh on each call, since selecting another feature replaces it. A row
  // without a list gives an empty string.
  auto listKeyword = [&](int i) {
    const OptionEntry* rows = reinterpret_cast<const OptionEntry*>(table_[edge].pOptionList);
    return rows ? std::string(rows[i].szKeyword) : std::string();
  };
  // BindingEdge set to 1 picks the PRN names, and the orientation then decides between them: 2 is
  // landscape and 1 is portrait, the same values as in the Orientation option table.
  cmn()->BindingEdge = 1;
  oem->nOrientation = 2;
  EXPECT_EQ(SelectBindingEdgeFeature(cmn(), oem.get()), 1);
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_PRN_Landscape");
  EXPECT_EQ(listKeyword(0), "LongEdgeTop");
  EXPECT_EQ(listKeyword(3), "ShortEdgeRight");
  // The static binding table is renamed along with the built one, which is why the teardown has to
  // restore it.
  EXPECT_STREQ(ControlBindingTable[FindBindingRowByControl(FEATURE_BINDING_EDGE_CONTROL)].szFeature,
               "BindingEdge_PRN_Landscape");
  oem->nOrientation = 1;
  // The capability is unchanged here, so the orientation alone moves the row to the portrait name
  // and list.
  SelectBindingEdgeFeature(cmn(), oem.get());
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_PRN_Portrait");
  EXPECT_EQ(listKeyword(1), "LongEdgeRight");
  cmn()->BindingEdge = 0;
  SelectBindingEdgeFeature(cmn(), oem.get());
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_MFP");
  EXPECT_EQ(table_[edge].pOptionList, nullptr);  // the model has no list
  // Without a settings record there is no orientation to go by; the call reports 0.
  EXPECT_EQ(SelectBindingEdgeFeature(cmn(), nullptr), 0);
  // A name the rename does not accept gives 0 and leaves the row as it was, as the next check
  // shows.
  EXPECT_EQ(RenameBindingEdgeRow(table_, "BindingEdge_Other"), 0);
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_MFP");
}

// Adds the two settings records whose fields the rows get bound to, both zeroed, and a table built
// with three installable options.
class FieldBindingTest : public FeatureTableTest {
 protected:
  void SetUp() override {
    // The base setup comes first, because Build needs the capability record it installs.
    FeatureTableTest::SetUp();
    oem_.reset(new OEMDEV());
    dev_.reset(new DEVOPTION());
    memset(oem_.get(), 0, sizeof(OEMDEV));
    memset(dev_.get(), 0, sizeof(DEVOPTION));
    Build(3);
  }
  // Fills in the bound field and type of the rows from the current state of the records and
  // capabilities. A setting changed afterwards has no effect on the bindings until this runs
  // again.
  void Bind() { BindFeatureFields(nullptr, 0, table_, oem_.get(), dev_.get(), nullptr, options_.data()); }
  // The row's bound field as an offset into the record it points into, and its type.
  std::pair<ptrdiff_t, LONG> Field(const char16_t* feature, bool device = false) {
    const LONG row = Find(feature);
    // Fails the test for a feature the table does not have. Without it a misspelt name would
    // return the same {-1, 0} as a row that is present but unbound.
    EXPECT_GE(row, 0) << std::string(feature, feature + std::char_traits<char16_t>::length(feature));
    if (row < 0 || !table_[row].pBoundField) return {-1, 0};
    // The caller has to say which record the field belongs to, since an offset taken from the
    // other one's base would mean nothing.
    const BYTE* base = device ? reinterpret_cast<BYTE*>(dev_.get()) : reinterpret_cast<BYTE*>(oem_.get());
    return {static_cast<const BYTE*>(table_[row].pBoundField) - base, table_[row].lFieldType};
  }
  std::unique_ptr<OEMDEV> oem_;
  std::unique_ptr<DEVOPTION> dev_;
};

TEST_F(FieldBindingTest, FeaturesBindTheirFields) {
  // Both records and the capabilities are still zero here, so these are the default bindings; the
  // next test changes the switches.
  Bind();
  using P = std::pair<ptrdiff_t, LONG>;
  // A feature and the offset and type it should be bound to; {-1, 0} stands for a row that exists
  // but has no field.
  struct Case {
    const char16_t* feature;
    P field;
  } cases[] = {
      {u"PaperSize", {offsetof(OEMDEV, nPaperSize), 5}},
      {u"Copies", {offsetof(OEMDEV, nCopies), 6}},
      {u"Staple_op", {offsetof(OEMDEV, nStapleMode), 4}},
      {u"Orientation", {offsetof(OEMDEV, nOrientation), 4}},
      {u"MediaType", {offsetof(OEMDEV, nMediaType), 5}},
      {u"WM_Color", {offsetof(OEMDEV, WmkInfo.crColor), 10}},
      {u"SeparatePage_op", {offsetof(OEMDEV, CoverPrinter.nSeparatorMode), 4}},
      {u"CP_Angle", {offsetof(OEMDEV, nAngle), 4}},  // only the low byte of the 16-bit angle
      {u"SelectColor_RB", {offsetof(OEMDEV, nColorMode), 4}},
      {u"ColAdj_Saturation", {offsetof(OEMDEV, ColorAdjustMFP.MatchAll.nSaturation), 9}},
      {u"ColAdj_Brightness", {offsetof(OEMDEV, nMonoBrightness), 9}},
      {u"BindShift_Front", {offsetof(OEMDEV, nBindingUp), 5}},
      {u"ImgShiftPrn_BackV", {offsetof(OEMDEV, nBackImgShiftY), 5}},
      {u"UserAuthentication_RB", {offsetof(OEMDEV, nUserType), 4}},
      {u"TreeDomainName", {-1, 0}},  // the model has no tree domain
      {u"SelectColor", {-1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Field(c.feature), c.field) << std::string(c.feature, c.feature + 8);
  // These fields lie in the device options record, hence the second argument; without it the
  // offset would be counted from the wrong record.
  EXPECT_EQ(Field(u"EMFSpool", true), P(952, 5));
  EXPECT_EQ(Field(u"Overlay_Shared", true), P(976, 5));
  // The flag separates rows that belong to the device sheet from those of the document settings,
  // such as PaperSize below.
  EXPECT_EQ(table_[Find(u"EMFSpool")].bDeviceSheet, 1);
  EXPECT_EQ(table_[Find(u"CustomPaperList")].bDeviceSheet, 1);
  EXPECT_EQ(table_[Find(u"PaperSize")].bDeviceSheet, 0);
  // The third installable option binds the third selected-value index.
  EXPECT_EQ(Field(u"Opt3", true), P(offsetof(DEVOPTION, anOptionValue) + 8, 8));
  EXPECT_EQ(table_[Find(u"Opt3")].bDeviceSheet, 1);
}

// Goes through the conditions that send one feature to different fields: the measuring units, the
// capabilities, the colour matching mode and the selected tray.
TEST_F(FieldBindingTest, BindingsFollowUnitsSwitchesAndTrays) {
  using P = std::pair<ptrdiff_t, LONG>;
  // A unit of 1 moves the shifts to the _Inch fields. With the unit at 0, as in the test before,
  // BindShift_Front is bound to nBindingUp.
  oem_->byBindingUnit = 1;
  oem_->byImageShiftUnit = 1;
  // This value hands nAngle over to CSE_TextAngle and leaves CP_Angle unbound; with 0 it is the
  // other way round for CP_Angle.
  cmn()->CopyProtect = 2;
  // Lets SelectColor bind to nColorMode, where it stays unbound while the capability is 0.
  cmn()->SelectColorUI = 1;
  // Together with the match type below, this takes the saturation from the MatchAll values to
  // those of EachPhoto.
  oem_->ColorAdjustMFP.nMatchSettings = 1;
  oem_->ColorAdjustMFP.nMatchType = 1;
  Bind();
  EXPECT_EQ(Field(u"BindShift_Front"), P(offsetof(OEMDEV, nBindingUp_Inch), 5));
  EXPECT_EQ(Field(u"ImgShiftPrn_FrontH"), P(offsetof(OEMDEV, nFrontImgShiftX_Inch), 5));
  EXPECT_EQ(Field(u"CSE_TextAngle"), P(offsetof(OEMDEV, nAngle), 4));
  EXPECT_EQ(Field(u"CP_Angle"), P(-1, 0));
  EXPECT_EQ(Field(u"SelectColor"), P(offsetof(OEMDEV, nColorMode), 4));
  EXPECT_EQ(Field(u"ColAdj_Saturation"), P(offsetof(OEMDEV, ColorAdjustMFP.EachPhoto.Match.nSaturation), 9));
  // Brightness keeps its one field in both colour matching modes, unlike saturation.
  EXPECT_EQ(Field(u"ColAdj_Brightness"), P(offsetof(OEMDEV, nMonoBrightness), 9));
  // Each-object type 2 without its dialog type: those features stay unbound.
  oem_->ColorAdjustMFP.nMatchType = 2;
  // Binding again also clears what no longer applies: the saturation was bound a moment ago and
  // must now be unbound.
  Bind();
  EXPECT_EQ(Field(u"ColAdj_Saturation"), P(-1, 0));

  // Detailed media: the tray's position among the model's non-automatic trays.
  struct Tray {
    const char* key;
    LONG id;
  } trays[] = {{"InTrayAuto", 7}, {"InTray1", 257}, {"InTray2", 258}, {"", 0}};
  // The fourth entry has an empty keyword and ends the list.
  std::vector<InTrayEntry> list(4);
  memset(list.data(), 0, list.size() * sizeof(InTrayEntry));
  for (int i = 0; i < 4; ++i) {
    list[i].head.dwSize = sizeof(InTrayEntry);
    strcpy(list[i].head.szKeyword, trays[i].key);
    list[i].head.nValue = trays[i].id;
  }
  cmn()->pInTray = list.data();
  cmn()->MediaTypeDetail = 1;
  // Positions count from 0 and leave out the automatic tray, so 257 is at 0 and 258 at 1.
  EXPECT_EQ(GetTrayPosition(258), 1);
  EXPECT_EQ(GetTrayPosition(7), -1);
  // An id that is not in the list gives the number of non-automatic trays, here 2, which is one
  // past the last valid position. A caller has to check the range before using it as an index.
  EXPECT_EQ(GetTrayPosition(999), 2);
  oem_->nDefaultSource = 258;
  Bind();
  // Tray 258 is at position 1, so its media type comes from the second entry of PTInfoEach.
  EXPECT_EQ(Field(u"MediaType"), P(offsetof(OEMDEV, PTInfoEach[1].nPaperType2), 5));
  // The automatic tray has the position -1 and a record of its own, PTInfoAuto.
  oem_->nDefaultSource = 7;
  Bind();
  EXPECT_EQ(Field(u"MediaType"), P(offsetof(OEMDEV, PTInfoAuto.nPaperType2), 5));
  // Unknown trays beyond the ten entries leave the media unbound rather than reading past them.
  std::vector<InTrayEntry> many(14);
  memset(many.data(), 0, many.size() * sizeof(InTrayEntry));
  // Fills 13 of the 14 entries; the last stays zeroed and ends the list. The first has the id 7
  // and the others run from 301 to 312.
  for (int i = 0; i < 13; ++i) {
    many[i].head.dwSize = sizeof(InTrayEntry);
    snprintf(many[i].head.szKeyword, 32, "T%d", i);
    many[i].head.nValue = i == 0 ? 7 : 300 + i;
  }
  cmn()->pInTray = many.data();
  // Entry 12 has the id 300 + 12 = 312. With the automatic tray left out its position is 11, past
  // the last of the ten entries, which is 9.
  oem_->nDefaultSource = 312;  // the twelfth non-automatic tray
  Bind();
  EXPECT_EQ(Field(u"MediaType"), P(-1, 0));
  // The tray lists are locals that end with the test body, while the capability record is still
  // installed until the teardown.
  cmn()->pInTray = nullptr;
}

}  // namespace

namespace {

// The cover-mode lists follow the model: covers the driver makes (blank or printed, one- or
// two-sided) or covers the device inserts.
TEST_F(FeatureOptionMap, CoverModesFollowTheModel) {
  auto firstKeyword = [](const char* feature) -> std::string {
    for (const FeatureOptionMapRow* m = FeatureOptionTableMap; m->pszFeature; ++m)
      if (std::strcmp(m->pszFeature, feature) == 0) return m->pszFirstKeyword ? m->pszFirstKeyword : "";
    return "<none>";
  };
  // A record of the test's own is enough, because SelectCoverModeTables takes the model as an
  // argument.
  std::unique_ptr<CMNDCDATA> cmn(new CMNDCDATA());
  std::memset(cmn.get(), 0, sizeof *cmn);
  // Front covers are made by the driver and back covers are not, so only the back cover's list
  // should carry the _PJL keywords.
  cmn->FCoverPrint = 1;
  SelectCoverModeTables(cmn.get());
  EXPECT_EQ("Blank_FCover", firstKeyword("FrontCover_op"));
  EXPECT_EQ("Blank_BCover_PJL", firstKeyword("BackCover_op"));
  // The reverse of the first case, which shows that each list follows its own flag.
  cmn->FCoverPrint = 0;
  cmn->BCoverPrint = 1;
  SelectCoverModeTables(cmn.get());
  EXPECT_EQ("Blank_FCover_PJL", firstKeyword("FrontCover_op"));
  EXPECT_EQ("Blank_BCover", firstKeyword("BackCover_op"));
  // With both flags set, the two lists are left on the driver-made covers, whose first keywords
  // are the ones the table test below expects.
  cmn->FCoverPrint = 1;
  SelectCoverModeTables(cmn.get());
}

}  // namespace

// Each table of the option map has the rows and the row size the map gives for its feature.
TEST_F(FeatureOptionMap, TablesHaveTheirRowsAndRowSize) {
  // The first keyword may be null, as for CopyProtect_op; then just the rows and their size are
  // checked.
  struct Expected {
    const char* feature;
    const char* first;
    int rows;
    DWORD size;
  } expected[] = {
      {"Orientation", "Portrait", 2, 48},
      {"Zoom", "ZoomAuto", 2, 48},
      {"JobOffset", "JobOffsetOFF", 2, 48},
      {"PaperOption1", "PaperOption1OFF", 2, 48},
      {"PaperOption2", "PaperOption2OFF", 2, 48},
      {"FullBleed", "FullBleedOFF", 2, 48},
      {"JobName", "JobNameAuto", 2, 48},
      {"HidePassword", "HidePasswordOFF", 2, 48},
      {"ServerSetting", "Server01", 20, 145},
      {"Nup", "NupOFF", 2, 48},
      {"Nup_op", "2up", 8, 146},
      {"Combination", "CombinationOFF", 2, 48},
      {"DoubleSides", "Simplex", 4, 53},
      {"AdhesiveBind", "AdhesiveBindOFF", 2, 48},
      {"BindingEdge", "LongEdgeLeft", 14, 144},
      {"BindingShift", "BindingShiftOFF", 2, 48},
      {"ImageShift", "ImageShiftOFF", 2, 48},
      {"Rotate180", "Rotate180OFF", 2, 48},
      {"SaveBlankPaper", "SaveBlankPaperOFF", 2, 48},
      {"Chapter", "ChapterOFF", 2, 48},
      {"NupStyle", "LeftToRight", 8, 144},
      {"BorderLine", "BorderLineOFF", 2, 48},
      {"BorderLine_op", "BorderLine_Frame", 2, 144},
      {"PosterMarginLine", "PosterMarginLineOFF", 2, 48},
      {"BookletBorder", "BookletBorderOFF", 2, 48},
      {"BindShift_Mode", "BindShift_Parallel", 2, 48},
      {"BindShift_Same", "BindShift_SameOFF", 2, 48},
      {"BindShift_Unit", "BindShift_MM", 2, 48},
      {"ImgShiftMFP_Setup", "ImgShiftMFP_Driver", 2, 48},
      {"ImgShiftMFP_FrontH_op", "ImgShiftMFP_FrontL", 2, 48},
      {"ImgShiftMFP_FrontV_op", "ImgShiftMFP_FrontT", 2, 48},
      {"ImgShiftMFP_BackH_op", "ImgShiftMFP_BackL", 2, 48},
      {"ImgShiftMFP_BackV_op", "ImgShiftMFP_BackT", 2, 48},
      {"ImgShiftMFP_Auto", "ImgShiftMFP_AutoOFF", 2, 48},
      {"ImgShiftPrn_Unit", "ImgShiftPrn_MM", 2, 48},
      {"PrintPosition", "PrnPos_TopEdge", 3, 48},
      {"Staple", "StapleOFF", 2, 48},
      {"HolePunch", "HolePunchOFF", 2, 48},
      {"CenterStaple", "CenterStapleOFF", 2, 48},
      {"CenterErase", "CenterEraseOFF", 2, 48},
      {"Folding", "FoldingOFF", 2, 48},
      {"Trim", "TrimOFF", 2, 48},
      {"DivideOutput", "DivideOutputOFF", 2, 48},
      {"PileMode", "PileModeOFF", 2, 48},
      {"Tandem", "TandemOFF", 2, 48},
      {"PerfectBinding", "PerfectBindingOFF", 2, 48},
      {"PBCoverMode", "Cover_Blank", 4, 144},
      {"PBCoverTray", "Cover_Tray_1", 8, 144},
      {"PBCoverDuplex", "PBCoverDuplexOFF", 2, 48},
      {"PBCoverTriming", "PBCoverTrimingOFF", 2, 48},
      {"PerfectBinding_Unit", "PerfectBinding_MM", 2, 48},
      {"TABImageShift_Unit", "TABImageShift_MM", 2, 48},
      {"FrontCover", "FrontCoverOFF", 2, 48},
      {"FrontCover_op", "Blank_FCover", 3, 144},
      {"BackCover", "BackCoverOFF", 2, 48},
      {"BackCover_op", "Blank_BCover", 3, 144},
      {"SeparatePage", "SeparatePageOFF", 2, 48},
      {"SeparatePage_op", "HeaderEachJob", 3, 144},
      {"OHP_Interleave", "OHP_InterleaveOFF", 2, 48},
      {"PerPageSetting", "PerPageOFF", 2, 48},
      {"PIFrontCover", "PIFrontCoverOFF", 2, 48},
      {"PIBackCover", "PIBackCoverOFF", 2, 48},
      {"Overlay", "OverlayOFF", 2, 48},
      {"Overlay_op", "Ovl_None", 1, 48},
      {"Ovl_Pages", "Ovl_AllPage", 5, 144},
      {"Ovl_Placement", "Ovl_Back", 2, 144},
      {"Ovl_Create", "Ovl_CreateOFF", 2, 48},
      {"Overlay_Switch", "Ovl_Nosetting", 5, 144},
      {"DevOvlSurfacePrint", "DevOvlSurfacePrint_OFF", 2, 48},
      {"DevOvlSurfaceSelName", "DevOvlDevSetting01", 100, 144},
      {"DevOvlSurfaceSelColor", "DevOvlSurfaceDevSetting", 9, 144},
      {"DevOvlSurfaceSelPlacement", "DevOvlSurfacePlacement", 3, 144},
      {"DevOvlBackPrint", "DevOvlBackPrint_OFF", 2, 48},
      {"DevOvlBackSelName", "DevOvlDevSetting01", 100, 144},
      {"DevOvlBackSelColor", "DevOvlBackDevSetting", 9, 144},
      {"DevOvlBackSelPlacement", "DevOvlBackPlacement", 3, 144},
      {"DevOvlSameSurface", "DevOvlSameSurfaceOFF", 2, 48},
      {"DevOvlPages", "DevOvlAllPage", 2, 144},
      {"Ovl_OtherPages", "Ovl_OtherPagesOFF", 2, 48},
      {"Watermark", "WatermarkOFF", 2, 48},
      {"Watermark_op", "WM_None", 1, 48},
      {"WM_Transparent", "WM_TransparentOFF", 2, 48},
      {"WM_FirstPage", "WM_FirstPageOFF", 2, 48},
      {"WM_Repeat", "WM_RepeatOFF", 2, 48},
      {"HeaderFooter", "HeaderFooterOFF", 2, 48},
      {"CopyProtect", "CopyProtectOFF", 2, 48},
      {"WM_Sharing", "WM_Public", 2, 48},
      {"WM_Style", "WM_Style_R", 4, 144},
      {"WM_Color", "WM_Red", 8, 144},
      {"WM_Box", "WM_NoBox", 3, 144},
      {"NME_Type", "NME_Type_Stamp", 2, 144},
      {"NME_PagetoPrint", "NME_PTP_AllPages", 2, 144},
      {"NME_Color", "NME_Color_Black", 3, 144},
      {"HF_Numbering", "HF_NumberingOFF", 2, 48},
      {"HF_Type", "Type_Stamp", 2, 144},
      {"HF_PagetoPrint", "NumAllPages", 2, 144},
      {"HF_Color", "NumberingColor_Black", 3, 144},
      {"HF_DateTime", "HF_DateTimeOFF", 2, 48},
      {"HF_DatePagetoPrint", "DateAllPages", 2, 144},
      {"HF_PageNumber", "HF_PageNumberOFF", 2, 48},
      {"HF_PrintPage", "PageAllPages", 3, 144},
      {"HFE_SelectDevSetting", "HFE_DevSetting01", 20, 145},
      {"HFE_PrintHeader", "HFE_PrintHeaderOFF", 2, 48},
      {"HFE_PrintFooter", "HFE_PrintFooterOFF", 2, 48},
      {"HFE_PagetoPrint", "HFE_AllPages", 2, 144},
      {"HFE_TextColor", "HFE_Black", 7, 144},
      {"HFE_HeaderPosition", "HFE_HeaderLeft", 3, 144},
      {"HFE_FooterPosition", "HFE_FooterLeft", 3, 144},
      {"CP_StampText", "CP_StampTextOFF", 2, 48},
      {"CP_StampType", "CP_FixedStamp", 2, 48},
      {"CP_FixedStamp_op", "FixedDuplication", 8, 144},
      {"CP_RegistStamp_op", "RecordStamp_101", 8, 144},
      {"CP_DateTime", "CP_DateTimeOFF", 2, 48},
      {"CP_Date", "DateYYMMDD", 5, 144},
      {"CP_Time", "TimeNone", 3, 144},
      {"CP_SerialNumber", "CP_SerialNumberOFF", 2, 48},
      {"CP_Color", "ProtectBlack", 3, 144},
      {"CP_Pattern", "PatternFloat", 2, 144},
      {"CP_PatternSize", "PatternSizeS", 3, 144},
      {"CP_PatternOverWrite", "PatternOW_ON", 2, 144},
      {"CP_Angle", "AngleP45", 3, 144},
      {"CPE_DistributionNumber", "CPE_DistributionNumOFF", 2, 48},
      {"DPE_DateTime", "DPE_DateTimeOFF", 2, 48},
      {"DPE_DateTimePagetoPrint", "DPE_DateTimeAllPages", 2, 144},
      {"DPE_PageNumber", "DPE_PageNumberOFF", 2, 48},
      {"DPE_PN_PageNumFormat", "DPE_PN_PageNum_Pn", 5, 144},
      {"SelectColor_RB", "FullColor", 2, 48},
      {"ColorSetting", "Color_Auto", 9, 144},
      {"EdgeType", "EdgeTypeOFF", 2, 48},
      {"EdgeType_op", "EdgeB", 3, 144},
      {"TonerSave", "TonerSaveOFF", 2, 48},
      {"PrintWithBlack", "PrintWithBlackOFF", 2, 48},
      {"PrintWithBlack_op", "PrnBk_Text", 3, 144},
      {"AutoTrapping", "AutoTrappingOFF", 2, 48},
      {"BlackOverPrint", "BlackOverPrintOFF", 2, 48},
      {"BlackOverPrint_op", "BlackOverPrintText", 2, 144},
      {"Point4Character", "Point4CharacterOFF", 2, 48},
      {"DiminBarcode", "DiminBarcodeOFF", 2, 48},
      {"ColorSeparation", "ColorSeparationOFF", 2, 48},
      {"TwoColors", "BlackRed", 6, 144},
      {"Pattern", "Pattern_Fine", 2, 144},
      {"ImageCompression", "Comp_DeltaRow", 2, 144},
      {"GlossyMode", "GlossyModeOFF", 2, 48},
      {"ColAdj_Object", "ColAdj_AllObject", 2, 48},
      {"ColAdj_EachObject_op", "CM_ObjectText", 3, 144},
      {"ColAdj_ColorMatchType", "CM_TypeAuto", 4, 144},
      {"ColAdj_PureBlack", "OT_Auto", 3, 144},
      {"ColAdj_Screen", "OT_ScreenAuto", 4, 144},
      {"ColAdj_Smoothing", "OT_SmoothAuto", 5, 144},
      {"ColAdj_MatchBalance", "Each_MB_Auto", 3, 144},
      {"ColAdj_ScreenSmooth", "Each_SS_Auto", 3, 144},
      {"ColAdj_RGBProf", "ColAdj_DeviceRGB", 16, 241},
      {"ColAdj_DestinationProf", "ColAdj_DestAuto", 11, 241},
      {"ColAdj_SimulationProf", "ColAdj_Simu_None", 16, 241},
      {"ColAdj_MatchPaperColor", "ColAdj_MatchPaperColorOFF", 2, 48},
      {"ColAdj_Simu_CMYKGray", "ColAdj_Simu_4Color", 3, 144},
      {"FontDownload", "FontDownloadAuto", 4, 144},
      {"FontSubstitute", "FontSubstituteOFF", 2, 48},
      {"ICM_Method", "ICM_Host", 3, 48},
      {"ICM_Intent", "ICM_Pictures", 4, 48},
      {"Img_RGBProf", "Img_DeviceRGB", 3, 144},
      {"Img_RGBColorMatch", "Img_Vivid", 5, 144},
      {"Img_RGBGray", "Img_4Color", 4, 144},
      {"Img_Halftone", "Img_UltraDetail", 4, 144},
      {"Text_RGBProf", "Text_DeviceRGB", 3, 144},
      {"Text_RGBColorMatch", "Text_Vivid", 5, 144},
      {"Text_RGBGray", "Text_4Color", 4, 144},
      {"Text_Halftone", "Text_UltraDetail", 4, 144},
      {"Graph_RGBProf", "Graph_DeviceRGB", 3, 144},
      {"Graph_RGBColorMatch", "Graph_Vivid", 5, 144},
      {"Graph_RGBGray", "Graph_4Color", 4, 144},
      {"Graph_Halftone", "Graph_HalftoneText", 6, 144},
      {"Img_Edge", "Img_EdgeOFF", 2, 48},
      {"Text_Edge", "Text_EdgeOFF", 2, 48},
      {"Graph_Edge", "Graph_EdgeOFF", 2, 48},
      {"SimulationProf", "Simu_None", 7, 144},
      {"DestinationProf", "Dest_Auto", 1, 144},
      {"MatchPaperColor", "MatchPaperColorOFF", 2, 48},
      {"Simu_CMYKGray", "Simu_4Color", 3, 144},
      {"RGBProf", "DeviceRGB", 2, 144},
      {"Img_Destination", "Img_DestAuto", 2, 144},
      {"Text_Destination", "Text_DestAuto", 2, 144},
      {"Graph_Destination", "Graph_DestAuto", 2, 144},
      {"Graphics", "Graph_MatchText", 2, 48},
      {"UserAuthentication", "UserAuthenticationOFF", 2, 48},
      {"AccountTrack", "AccountTrackOFF", 2, 48},
      {"DepartmentPassword", "DepartmentPasswordOFF", 2, 48},
      {"UserAuthentication_RB", "PublicUser", 2, 48},
      {"ExcelJobCtrl", "ExcelJobCtrlOFF", 2, 48},
      {"OverlayForPPT", "OverlayForPPTOFF", 2, 48},
      {"RectOutMode", "RectOutModeOFF", 2, 48},
      {"EmailNotify", "EmailNotifyOFF", 2, 48},
      {"ChkBlankRatio", "ChkBlankRatioOFF", 2, 48},
      {"ChkBlankRatio_op", "ChkBlankRatio_75", 2, 144},
      {"EMFSpool", "EMFSpoolOFF", 2, 48},
      {"DisplayConstMsg", "Off", 2, 48},
      {"UseServerForm", "Off", 2, 48},
      {"Paper_Unit", "Paper_MM", 2, 48},
      {"CPE_CompositeMethod", "CPE_CopyProtect", 2, 48},
      {"CPE_CP_Color", "CPE_CP_Black", 3, 144},
      {"CPE_SS_Color", "CPE_SS_Black", 3, 144},
      {"DateTime", "DateTimeOFF", 2, 48},
      {"PageNumber", "PageNumberOFF", 2, 48},
      {"DPE_DateTimeColor", "DPE_DateTimeBlack", 7, 144},
      {"DPE_PageNumColor", "DPE_PageNumBlack", 7, 144},
      {"Numbering", "NumberingOFF", 2, 48},
      {"CopyProtect_op", nullptr, 4, 144},
      {"CSE_String", "CSE_StringOFF", 2, 48},
      {"CSE_String_op", "CSE_InvalidCopy", 16, 146},
      {"CSE_DistributionNumber", "CSE_DistributionNumOFF", 2, 48},
      {"CSE_CP_Color", "CSE_CP_Black", 3, 144},
      {"CSE_CP_Placement", "CSE_CP_Front", 2, 144},
      {"CSE_CP_Effect", "CSE_CP_EmbossText", 2, 144},
      {"CSE_TextAngle", "CSE_TextAngle_P45", 3, 144},
  };
  for (const Expected& e : expected) {
    // Adds the feature name to each failure in this pass, as the checks below carry little or no
    // label of their own.
    SCOPED_TRACE(e.feature);
    const BYTE* p = FindMappedOptionTable(e.feature);
    ASSERT_NE(p, nullptr);
    if (e.first) {
      EXPECT_EQ(strncmp(reinterpret_cast<const char*>(p + 4), e.first, 32), 0);
    }
    int rows = 0;
    // The expected size is the step here too. ServerSetting with its 145-byte rows has them at 0,
    // 145, 290 and so on, up to the first row with an empty keyword.
    for (; p[4]; p += e.size, ++rows) {
      DWORD size;
      memcpy(&size, p, 4);
      // Stops the test on a wrong size, because the next step would then land inside a row and
      // read arbitrary bytes as a size and keyword.
      ASSERT_EQ(size, e.size) << "row " << rows;
    }
    // The model data may offer a subset of the built-in rows, never more.
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, e.rows);
  }
}
