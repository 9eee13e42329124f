// The display-string tables of the pages and dialogs: their sections, rows and keys, the tables
// the model's switches choose, and one section poured into its table and written into a dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialogstrings.h"
#include "dialogtexts.h"
#include "temp_model.h"
#include "vdfc/builder.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

std::u16string Wide(const WCHAR* p) {
  return std::u16string(reinterpret_cast<const char16_t*>(p));
}

int RowCount(const DispStringRow* rows) {
  int n = 0;
  while (rows[n].szKey[0] || rows[n].alControlIds[0]) ++n;
  return n;
}

TEST(DialogStringTables, SectionsRowsAndKeys) {
  int tables = 0, rows = 0;
  for (const DialogDispStrings* t = GetDialogDispStrings(0); t; t = GetDialogDispStrings(++tables)) {
    rows += RowCount(t->pRows);
    EXPECT_EQ(t->pRows[0].alControlIds[0], t->lTemplateId) << t->pszSection;
    for (const DispStringRow* r = t->pRows; r->szKey[0] || r->alControlIds[0]; ++r)
      EXPECT_EQ(r->szText[0], 0) << t->pszSection << " " << r->szKey;
  }
  // With the common table of the pages: 90 tables of 970 rows (the driver's copy-protect dialog
  // shares the edit dialog's table).
  EXPECT_EQ(tables + 1, 90);
  EXPECT_EQ(rows + 16, 970);
  struct Case {
    LONG id;
    const char* section;
    int rows;
    const char* key0;
    int row;
    const char* key;
    std::vector<LONG> ids;
  } cases[] = {
      {100, "Property_1", 23, "Prop_Basic", 12, "CopiesRange", {DISP_STRING_NOCONTROL}},
      {116, "Dlg_SetNupStyle", 5, "Dlg_SetNupStyle", 1, "Nup", {1022}},
      {2124, "Dlg_CopyProtectDrvEdit", 30, "Dlg_CopyProtectEdit", 29, "CPE_Printitem_Default", {1032}},
      {123, "Dlg_ColorSetting", 33, "Dlg_ColorSetting", 1, "RGBProf", {1632}},
      {160, "Dlg_AccountTrackSetting", 6, "Dlg_AccountTrackSetting", 3, "UserName", {}},
      {115, "Dlg_CustomPaper", 11, "Dlg_CustomPaper", 10, "Paper_Inch", {1241}},
  };
  for (const Case& c : cases) {
    const DispStringRow* t = FindDialogDispStrings(c.id);
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(RowCount(t), c.rows) << c.id;
    EXPECT_STREQ(t[0].szKey, c.key0);
    EXPECT_STREQ(t[c.row].szKey, c.key);
    std::vector<LONG> ids;
    for (int i = 0; i < DISP_STRING_IDS && t[c.row].alControlIds[i]; ++i)
      ids.push_back(t[c.row].alControlIds[i]);
    EXPECT_EQ(ids, c.ids) << c.id;
  }
  // The colour-setting table serves fifteen templates; the N-up style table is filled twice.
  EXPECT_EQ(FindDialogDispStrings(3296), FindDialogDispStrings(122));
  const DialogDispStrings* nup = nullptr;
  for (int i = 0; GetDialogDispStrings(i) && !nup; ++i)
    if (GetDialogDispStrings(i)->lTemplateId == 116) nup = GetDialogDispStrings(i);
  ASSERT_NE(nup, nullptr);
  EXPECT_STREQ(nup->pszSecondSection, "Property_2");
  EXPECT_EQ(FindDialogDispStrings(4242), nullptr);
}

TEST(DialogStringTables, CopyProtectTextsFollowTheModelsKind) {
  vdfc::ModelBuilder b;
  b.section("Dlg_CopyProtectDrvEdit").item("CPE_PrintItem", u"Not a row of the driver").item("CPDE_Effect", u"Driver");
  b.section("Dlg_CopyProtectEdit").item("CPE_PrintItem", u"Device").item("CPE_CP_Pattern", u"Pattern");
  b.section("Dlg_CopyProtect2Edit").item("CopyProtect_op", u"Second");
  b.section("Dlg_CPE_CP_ColorSetting").item("CPE_CP_Color", u"Pattern colour");
  b.section("Dlg_CPE_SS_ColorSetting").item("CPE_SS_Color", u"Stamp colour");
  b.section("Dlg_CSE_CP_ColorSetting").item("CSE_CP_Color", u"Secure colour");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
  CMNDCDATA* cmn = reinterpret_cast<CMNDCDATA*>(cap.data());
  struct Case {
    LONG kind;
    const char16_t* edit;
    const char16_t* string;
    const char16_t* second;
    const char16_t* patternColour;
    const char16_t* stampColour;
    const char16_t* secureColour;
  } cases[] = {
      // The driver-made pattern has its own edit dialog and none of the device's colour dialogs.
      {256, u"Driver", u"", u"", u"", u"", u""},
      {2, u"Device", u"Pattern", u"Second", u"Pattern colour", u"Stamp colour", u"Secure colour"},
      {1, u"Device", u"Pattern", u"Second", u"Pattern colour", u"Stamp colour", u""},
      {0, u"Device", u"Pattern", u"Second", u"Pattern colour", u"Stamp colour", u""},
  };
  for (const Case& c : cases) {
    cmn->CopyProtect = c.kind;
    LoadDialogDispStrings(f.get(), cmn);
    EXPECT_EQ(Wide(FindDialogDispStrings(2124)[1].szText), c.edit) << c.kind;
    EXPECT_EQ(Wide(FindDialogDispStrings(198)[1].szText), c.string) << c.kind;
    EXPECT_EQ(Wide(FindDialogDispStrings(215)[1].szText), c.second) << c.kind;
    EXPECT_EQ(Wide(FindDialogDispStrings(2090)[1].szText), c.patternColour) << c.kind;
    EXPECT_EQ(Wide(FindDialogDispStrings(2103)[1].szText), c.stampColour) << c.kind;
    EXPECT_EQ(Wide(FindDialogDispStrings(216)[1].szText), c.secureColour) << c.kind;
    // The edit table holds the driver dialog's rows only for the driver-made pattern, and then also
    // answers for that dialog.
    const DispStringRow* edit = FindDialogDispStrings(2124);
    EXPECT_STREQ(edit[1].szKey, c.kind == 256 ? "CPDE_Effect" : "CPE_PrintItem") << c.kind;
    EXPECT_EQ(edit[1].alControlIds[0], c.kind == 256 ? 2150 : 2126) << c.kind;
    EXPECT_EQ(FindDialogDispStrings(3270), c.kind == 256 ? edit : nullptr) << c.kind;
    EXPECT_EQ(RowCount(edit), c.kind == 256 ? 9 : 30) << c.kind;
  }
  ResetDialogDispStrings();
  EXPECT_STREQ(FindDialogDispStrings(2124)[0].szKey, "Dlg_CopyProtectEdit");
  EXPECT_EQ(FindDialogDispStrings(3270), nullptr);
}

TEST(DialogStringTables, PassFillsTheTablesTheModelChooses) {
  vdfc::ModelBuilder b;
  b.section("Property_1")
      .item("Prop_Basic", u"Basics")
      .item("papersize", u"Paper Size:")
      .item("Copies", u"Copies:");
  b.section("Dlg_SetNupStyle").item("Nup", u"Pages per sheet");
  b.section("Property_2").item("Nup", u"N-up").item("BorderLine", u"Border");
  b.section("Dlg_DateTimePageEdit").item("DPE_DateTime", u"Date and time");
  b.section("Dlg_ColorAdjust").item("ColAdj_Brightness", u"Brightness");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  std::vector<BYTE> cap(sizeof(CMNDCDATA), 0);
  CMNDCDATA* cmn = reinterpret_cast<CMNDCDATA*>(cap.data());
  cmn->DateTimePage_DlgType = 4;
  LoadDialogDispStrings(f.get(), cmn);
  const DispStringRow* basic = FindDialogDispStrings(100);
  EXPECT_EQ(Wide(basic[0].szText), u"Basics");
  EXPECT_EQ(Wide(basic[1].szText), u"Paper Size:");
  // The N-up style dialog takes its own section, then the layout page's over it.
  const DispStringRow* nup = FindDialogDispStrings(116);
  EXPECT_EQ(Wide(nup[1].szText), u"N-up");
  EXPECT_EQ(Wide(nup[3].szText), u"Border");
  // Only the date-and-time table of the model's dialog type is filled; colour adjustment needs
  // the colour-adjust dialog.
  EXPECT_EQ(Wide(FindDialogDispStrings(224)[6].szText), u"Date and time");
  EXPECT_EQ(Wide(FindDialogDispStrings(2055)[1].szText), u"");
  EXPECT_EQ(Wide(FindDialogDispStrings(147)[2].szText), u"");
  cmn->Dlg_ColorAdjust = 3;
  LoadDialogDispStrings(f.get(), cmn);
  EXPECT_EQ(Wide(FindDialogDispStrings(147)[2].szText), u"Brightness");
  EXPECT_EQ(Wide(FindDialogDispStrings(224)[6].szText), u"Date and time");

  // The table written into a headless dialog: caption and control texts.
  HWND dlg = CreateWindowExW(0, u"#32770", u"template", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(dlg, nullptr);
  HWND paper = CreateWindowExW(0, u"STATIC", u"template text", WS_CHILD, 0, 0, 10, 10, dlg,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), nullptr, nullptr);
  HWND orientation = CreateWindowExW(0, u"STATIC", u"kept", WS_CHILD, 0, 0, 10, 10, dlg,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(1063)), nullptr, nullptr);
  EXPECT_TRUE(ReplaceDlgDispString(dlg, FindDialogDispStrings(100)));
  WCHAR text[100] = {};
  GetWindowTextW(dlg, text, 100);
  EXPECT_EQ(Wide(text), u"Basics");
  GetWindowTextW(paper, text, 100);
  EXPECT_EQ(Wide(text), u"Paper Size:");
  GetWindowTextW(orientation, text, 100);
  EXPECT_EQ(Wide(text), u"kept");
  DestroyWindow(dlg);
  ResetDialogDispStrings();
  EXPECT_EQ(Wide(FindDialogDispStrings(100)[0].szText), u"");
}

TEST(DialogStringTables, RowTextsReplaceTheBuiltInTitlesAndLabels) {
  vdfc::ModelBuilder b;
  b.section("Dlg_PerPageSetting")
      .item("PerPageListStaple", u"Stapling")
      .item("PPView_PageNumber", u"Page %d");
  b.section("Dlg_ManageProfile").item("Prof_ProfNameList", u"Profile");
  b.section("Dlg_ImportOvlForm").item("Dlg_ImportOvlForm", u"Import a form");
  b.section("Dlg_OverlayInfo").item("OvlInfo_Color", u"Colour:");
  b.section("Dlg_FontSetting").item("PrinterFontNotUse", u"(none)");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  LoadDialogDispStrings(f.get(), nullptr);
  ApplyDialogRowTexts();
  EXPECT_EQ(Wide(g_PerPageColumnTitles[4].szTitle), u"Stapling");
  EXPECT_EQ(Wide(g_PerPageColumnTitles[3].szTitle), u"MeidaSource");  // not named: built in
  EXPECT_EQ(Wide(g_aszPerPageLabels[PPVIEW_PAGE_NUMBER]), u"Page %d");
  EXPECT_EQ(Wide(g_ProfileListTitles[4].szTitle), u"Profile");
  EXPECT_EQ(Wide(g_szImportOvlFormTitle), u"Import a form");
  EXPECT_EQ(Wide(g_szCreateOvlFormTitle), u"Create New Overlay Form File");
  EXPECT_EQ(Wide(g_aszOverlayInfoLabels[5]), u"Colour:");
  EXPECT_EQ(Wide(g_szPrinterFontNotUse), u"(none)");
  EXPECT_EQ(Wide(g_szVersionLabel), u"Version");
  ResetDialogDispStrings();
  ResetDialogRowTexts();
  EXPECT_EQ(Wide(g_PerPageColumnTitles[4].szTitle), u"Staple");
}

}  // namespace
