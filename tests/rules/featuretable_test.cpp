// The control binding table, the feature control table built from it for a model, and the binding
// of feature rows to the fields of the settings records.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/controlbinding.h"
#include "settings/devoptions.h"
#include "settings/fieldbinding.h"
#include "settings/featurecontrol.h"
#include "settings/oemdev.h"

namespace {

std::u16string Name(const WCHAR* p) {
  return std::u16string(p);
}

TEST(ControlBindingTable, RowsKindsAndSharedControls) {
  std::map<LONG, int> kinds;
  int rows = 0;
  for (const ControlBindingEntry* b = ControlBindingTable; b->szFeature[0]; ++b, ++rows) {
    ++kinds[b->lKind];
    EXPECT_EQ(b->bFromDeviceLibrary, 0) << b->szFeature;
  }
  EXPECT_EQ(rows, CONTROL_BINDING_ROWS);
  EXPECT_EQ(kinds, (std::map<LONG, int>{{CONTROL_KIND_COMBO, 124},
                                        {CONTROL_KIND_LIST, 5},
                                        {CONTROL_KIND_RADIO, 40},
                                        {CONTROL_KIND_EDIT, 55},
                                        {CONTROL_KIND_CHECK, 93},
                                        {CONTROL_KIND_BUTTON, 41}}));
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
  };
  for (const Telling& t : telling) {
    const ControlBindingEntry* found = nullptr;
    for (const ControlBindingEntry* b = ControlBindingTable; b->szFeature[0] && !found; ++b)
      if (strcmp(b->szFeature, t.feature) == 0 && strcmp(b->szOption, t.option) == 0) found = b;
    ASSERT_NE(found, nullptr) << t.feature;
    EXPECT_EQ(found->lControlId, t.control) << t.feature;
    EXPECT_EQ(found->lKind, t.kind) << t.feature;
    EXPECT_EQ(found->lInfoIconId, t.icon) << t.feature;
    EXPECT_EQ(std::vector<LONG>(found->alDialogIds, found->alDialogIds + t.dialogs.size()), t.dialogs)
        << t.feature;
    EXPECT_EQ(found->alDialogIds[t.dialogs.size()], 0) << t.feature;
    EXPECT_EQ(std::vector<LONG>(found->alCompanionIds, found->alCompanionIds + t.companions.size()),
              t.companions);
  }
  // The binding-edge control is found by its id whatever name it carries now.
  const LONG edge = FindBindingRowByControl(FEATURE_BINDING_EDGE_CONTROL);
  EXPECT_EQ(ControlBindingTable[edge].lInfoIconId, 2224);
  EXPECT_EQ(strncmp(ControlBindingTable[edge].szFeature, "BindingEdge", 11), 0);
  EXPECT_EQ(FindBindingRowByControl(4242), 0);
}

// Every feature the option map gives a table finds it, first row first; the kinds of tables
// (check boxes, radio groups, lists of one row, the two-sided and binding-edge tables) have the
// rows and row sizes of their kind.
TEST(FeatureOptionMap, EveryNamedTableIsFound) {
  for (const FeatureOptionMapRow* m = FeatureOptionTableMap; m->pszFeature; ++m) {
    if (!m->pszFirstKeyword) continue;
    const BYTE* p = FindMappedOptionTable(m->pszFeature);
    ASSERT_NE(p, nullptr) << m->pszFeature;
    EXPECT_EQ(strncmp(reinterpret_cast<const char*>(p + 4), m->pszFirstKeyword, 32), 0) << m->pszFeature;
  }
  struct Kind {
    const char* feature;
    DWORD size;
    std::vector<std::pair<const char*, LONG>> rows;
  } kinds[] = {
      {"Staple", 48, {{"StapleOFF", 0}, {"StapleON", 1}}},
      {"DisplayConstMsg", 48, {{"Off", 0}, {"On", 1}}},
      {"Orientation", 48, {{"Portrait", 1}, {"Landscape", 2}}},
      {"PrintPosition", 48, {{"PrnPos_TopEdge", 0}, {"PrnPos_Center", 1}, {"PrnPos_BackEdge", 2}}},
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
    for (; p[4]; p += k.size) {
      DWORD size;
      LONG value;
      memcpy(&size, p, 4);
      memcpy(&value, p + 36, 4);
      EXPECT_EQ(size, k.size) << k.feature;
      rows.emplace_back(std::string(reinterpret_cast<const char*>(p + 4)), value);
    }
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, LONG>>(k.rows.begin(), k.rows.end()))) << k.feature;
  }
}

// A capability record and the process tables the builders read, restored afterwards.
class FeatureTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cap_.assign(sizeof(CMNDCDATA), 0);
    savedCap_ = g_pCmnDevCap;
    savedTable_ = g_pFeatureControlTable;
    g_pCmnDevCap = cmn();
    edgeName_ = ControlBindingTable[FindBindingRowByControl(FEATURE_BINDING_EDGE_CONTROL)].szFeature;
  }
  void TearDown() override {
    RenameBindingEdgeRow(nullptr, edgeName_.c_str());
    if (table_) GlobalFree(table_);
    g_pFeatureControlTable = savedTable_;
    g_pCmnDevCap = savedCap_;
  }
  CMNDCDATA* cmn() { return reinterpret_cast<CMNDCDATA*>(cap_.data()); }
  // n device options named Opt1..Optn, each with a value list of two rows.
  const DevOptionEntry* Options(int n) {
    options_.assign(n + 1, DevOptionEntry{});
    values_.assign(3, OptionEntry{});
    strcpy(values_[0].szKeyword, "Off");
    strcpy(values_[1].szKeyword, "On");
    values_[0].dwSize = values_[1].dwSize = sizeof(OptionEntry);
    values_[1].nValue = 1;
    for (int i = 0; i < n; ++i) {
      snprintf(options_[i].head.szKeyword, sizeof options_[i].head.szKeyword, "Opt%d", i + 1);
      options_[i].head.nValue = i;
      options_[i].pValues = values_.data();
    }
    return options_.data();
  }
  void Build(int options) {
    if (table_) GlobalFree(table_);
    table_ = BuildFeatureControlTable(ControlBindingTable, options >= 0 ? Options(options) : nullptr);
    g_pFeatureControlTable = table_;
  }
  LONG Count() const {
    LONG n = 0;
    while (table_ && table_[n].szFeature[0]) ++n;
    return n;
  }
  LONG Find(const char16_t* feature) const {
    for (LONG i = 0; table_ && table_[i].szFeature[0]; ++i)
      if (Name(table_[i].szFeature) == feature) return i;
    return -1;
  }

  std::vector<BYTE> cap_;
  std::vector<DevOptionEntry> options_;
  std::vector<OptionEntry> values_;
  FeatureControlRow* table_ = nullptr;
  CMNDCDATA* savedCap_ = nullptr;
  FeatureControlRow* savedTable_ = nullptr;
  std::string edgeName_;
};

TEST_F(FeatureTableTest, InstallableOptionsAndModelRows) {
  struct Case {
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
  for (const Case& c : cases) {
    cmn()->HeaderFooterNumber_Number = c.numbering;
    Build(c.options);
    ASSERT_NE(table_, nullptr);
    EXPECT_EQ(Count(), c.rows) << c.options;
    EXPECT_EQ(Find(u"NME_Color"), -1);
    EXPECT_EQ(Find(u"NME_Density"), -1);
    EXPECT_EQ(Find(u"NME_Type") >= 0, c.numbering != 0);
    EXPECT_EQ(Find(u"OptionSetting"), -1);
  }
  Build(12);
  const LONG first = FindFeatureByControl(table_, 1081);
  ASSERT_GE(first, 0);
  for (int i = 0; i < 12; ++i) {
    const FeatureControlRow& r = table_[first + i];
    const std::string expected = "Opt" + std::to_string(i + 1);
    EXPECT_EQ(Name(r.szFeature), std::u16string(expected.begin(), expected.end()));
    EXPECT_EQ(r.lControlId, 1081);
    EXPECT_EQ(r.bInstallable, 1);
    EXPECT_EQ(r.lInfoIconId, 2502);
    EXPECT_EQ(r.alCompanionIds[0], 1079);
    EXPECT_EQ(r.pOptionList, reinterpret_cast<BYTE*>(values_.data()));
    EXPECT_EQ(r.lPendingValue, -1);
  }
  // Ordinary rows: keywords converted, pending value none, remembered rows.
  const LONG paper = Find(u"PaperSize");
  ASSERT_GE(paper, 0);
  EXPECT_EQ(g_lPaperSizeRow, paper);
  EXPECT_EQ(g_lStapleOpRow, Find(u"Staple_op"));
  EXPECT_EQ(g_lUserPaperLengthRow, Find(u"UserPaper_Length"));
  EXPECT_EQ(table_[paper].lPendingValue, -1);
  EXPECT_EQ(FindFeatureByControl(table_, 4242), -1);
  EXPECT_EQ(FindFeatureRowForControl(table_, 4242), 0);
  EXPECT_EQ(g_bHasPaperSizeTwice, 0);
}

TEST_F(FeatureTableTest, BindingEdgeFollowsTheOrientation) {
  Build(0);
  const LONG edge = FindFeatureByControl(table_, FEATURE_BINDING_EDGE_CONTROL);
  ASSERT_GE(edge, 0);
  std::unique_ptr<OEMDEV> oem(new OEMDEV());
  memset(oem.get(), 0, sizeof(OEMDEV));
  auto listKeyword = [&](int i) {
    const OptionEntry* rows = reinterpret_cast<const OptionEntry*>(table_[edge].pOptionList);
    return rows ? std::string(rows[i].szKeyword) : std::string();
  };
  cmn()->BindingEdge = 1;
  oem->nOrientation = 2;
  EXPECT_EQ(SelectBindingEdgeFeature(cmn(), oem.get()), 1);
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_PRN_Landscape");
  EXPECT_EQ(listKeyword(0), "LongEdgeTop");
  EXPECT_EQ(listKeyword(3), "ShortEdgeRight");
  EXPECT_STREQ(ControlBindingTable[FindBindingRowByControl(FEATURE_BINDING_EDGE_CONTROL)].szFeature,
               "BindingEdge_PRN_Landscape");
  oem->nOrientation = 1;
  SelectBindingEdgeFeature(cmn(), oem.get());
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_PRN_Portrait");
  EXPECT_EQ(listKeyword(1), "LongEdgeRight");
  cmn()->BindingEdge = 0;
  SelectBindingEdgeFeature(cmn(), oem.get());
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_MFP");
  EXPECT_EQ(table_[edge].pOptionList, nullptr);  // the model has no list
  EXPECT_EQ(SelectBindingEdgeFeature(cmn(), nullptr), 0);
  EXPECT_EQ(RenameBindingEdgeRow(table_, "BindingEdge_Other"), 0);
  EXPECT_EQ(Name(table_[edge].szFeature), u"BindingEdge_MFP");
}

class FieldBindingTest : public FeatureTableTest {
 protected:
  void SetUp() override {
    FeatureTableTest::SetUp();
    oem_.reset(new OEMDEV());
    dev_.reset(new DEVOPTION());
    memset(oem_.get(), 0, sizeof(OEMDEV));
    memset(dev_.get(), 0, sizeof(DEVOPTION));
    Build(3);
  }
  void Bind() { BindFeatureFields(nullptr, 0, table_, oem_.get(), dev_.get(), nullptr, options_.data()); }
  // The row's bound field as an offset into the record it points into, and its type.
  std::pair<ptrdiff_t, LONG> Field(const char16_t* feature, bool device = false) {
    const LONG row = Find(feature);
    EXPECT_GE(row, 0) << std::string(feature, feature + std::char_traits<char16_t>::length(feature));
    if (row < 0 || !table_[row].pBoundField) return {-1, 0};
    const BYTE* base = device ? reinterpret_cast<BYTE*>(dev_.get()) : reinterpret_cast<BYTE*>(oem_.get());
    return {static_cast<const BYTE*>(table_[row].pBoundField) - base, table_[row].lFieldType};
  }
  std::unique_ptr<OEMDEV> oem_;
  std::unique_ptr<DEVOPTION> dev_;
};

TEST_F(FieldBindingTest, FeaturesBindTheirFields) {
  Bind();
  using P = std::pair<ptrdiff_t, LONG>;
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
  EXPECT_EQ(Field(u"EMFSpool", true), P(952, 5));
  EXPECT_EQ(Field(u"Overlay_Shared", true), P(976, 5));
  EXPECT_EQ(table_[Find(u"EMFSpool")].bDeviceSheet, 1);
  EXPECT_EQ(table_[Find(u"CustomPaperList")].bDeviceSheet, 1);
  EXPECT_EQ(table_[Find(u"PaperSize")].bDeviceSheet, 0);
  // The third installable option binds the third selected-value index.
  EXPECT_EQ(Field(u"Opt3", true), P(offsetof(DEVOPTION, anOptionValue) + 8, 8));
  EXPECT_EQ(table_[Find(u"Opt3")].bDeviceSheet, 1);
}

TEST_F(FieldBindingTest, BindingsFollowUnitsSwitchesAndTrays) {
  using P = std::pair<ptrdiff_t, LONG>;
  oem_->byBindingUnit = 1;
  oem_->byImageShiftUnit = 1;
  cmn()->CopyProtect = 2;
  cmn()->SelectColorUI = 1;
  oem_->ColorAdjustMFP.nMatchSettings = 1;
  oem_->ColorAdjustMFP.nMatchType = 1;
  Bind();
  EXPECT_EQ(Field(u"BindShift_Front"), P(offsetof(OEMDEV, nBindingUp_Inch), 5));
  EXPECT_EQ(Field(u"ImgShiftPrn_FrontH"), P(offsetof(OEMDEV, nFrontImgShiftX_Inch), 5));
  EXPECT_EQ(Field(u"CSE_TextAngle"), P(offsetof(OEMDEV, nAngle), 4));
  EXPECT_EQ(Field(u"CP_Angle"), P(-1, 0));
  EXPECT_EQ(Field(u"SelectColor"), P(offsetof(OEMDEV, nColorMode), 4));
  EXPECT_EQ(Field(u"ColAdj_Saturation"), P(offsetof(OEMDEV, ColorAdjustMFP.EachPhoto.Match.nSaturation), 9));
  EXPECT_EQ(Field(u"ColAdj_Brightness"), P(offsetof(OEMDEV, nMonoBrightness), 9));
  // Each-object type 2 without its dialog type: those features stay unbound.
  oem_->ColorAdjustMFP.nMatchType = 2;
  Bind();
  EXPECT_EQ(Field(u"ColAdj_Saturation"), P(-1, 0));

  // Detailed media: the tray's position among the model's non-automatic trays.
  struct Tray {
    const char* key;
    LONG id;
  } trays[] = {{"InTrayAuto", 7}, {"InTray1", 257}, {"InTray2", 258}, {"", 0}};
  std::vector<InTrayEntry> list(4);
  memset(list.data(), 0, list.size() * sizeof(InTrayEntry));
  for (int i = 0; i < 4; ++i) {
    list[i].head.dwSize = sizeof(InTrayEntry);
    strcpy(list[i].head.szKeyword, trays[i].key);
    list[i].head.nValue = trays[i].id;
  }
  cmn()->pInTray = list.data();
  cmn()->MediaTypeDetail = 1;
  EXPECT_EQ(GetTrayPosition(258), 1);
  EXPECT_EQ(GetTrayPosition(7), -1);
  EXPECT_EQ(GetTrayPosition(999), 2);
  oem_->nDefaultSource = 258;
  Bind();
  EXPECT_EQ(Field(u"MediaType"), P(offsetof(OEMDEV, PTInfoEach[1].nPaperType2), 5));
  oem_->nDefaultSource = 7;
  Bind();
  EXPECT_EQ(Field(u"MediaType"), P(offsetof(OEMDEV, PTInfoAuto.nPaperType2), 5));
  // Unknown trays beyond the ten entries leave the media unbound rather than reading past them.
  std::vector<InTrayEntry> many(14);
  memset(many.data(), 0, many.size() * sizeof(InTrayEntry));
  for (int i = 0; i < 13; ++i) {
    many[i].head.dwSize = sizeof(InTrayEntry);
    snprintf(many[i].head.szKeyword, 32, "T%d", i);
    many[i].head.nValue = i == 0 ? 7 : 300 + i;
  }
  cmn()->pInTray = many.data();
  oem_->nDefaultSource = 312;  // the twelfth non-automatic tray
  Bind();
  EXPECT_EQ(Field(u"MediaType"), P(-1, 0));
  cmn()->pInTray = nullptr;
}

}  // namespace

namespace {

// The cover-mode lists follow the model: covers the driver makes (blank or printed, one- or
// two-sided) or covers the device inserts.
TEST(FeatureOptionMap, CoverModesFollowTheModel) {
  auto firstKeyword = [](const char* feature) -> std::string {
    for (const FeatureOptionMapRow* m = FeatureOptionTableMap; m->pszFeature; ++m)
      if (std::strcmp(m->pszFeature, feature) == 0) return m->pszFirstKeyword ? m->pszFirstKeyword : "";
    return "<none>";
  };
  std::unique_ptr<CMNDCDATA> cmn(new CMNDCDATA());
  std::memset(cmn.get(), 0, sizeof *cmn);
  cmn->FCoverPrint = 1;
  SelectCoverModeTables(cmn.get());
  EXPECT_EQ("Blank_FCover", firstKeyword("FrontCover_op"));
  EXPECT_EQ("Blank_BCover_PJL", firstKeyword("BackCover_op"));
  cmn->FCoverPrint = 0;
  cmn->BCoverPrint = 1;
  SelectCoverModeTables(cmn.get());
  EXPECT_EQ("Blank_FCover_PJL", firstKeyword("FrontCover_op"));
  EXPECT_EQ("Blank_BCover", firstKeyword("BackCover_op"));
  cmn->FCoverPrint = 1;
  SelectCoverModeTables(cmn.get());
}

}  // namespace
