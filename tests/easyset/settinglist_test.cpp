// The Edit Easy Set dialog's setting list: every tab's rows for the shipped model's default
// settings against a golden file, and the rows of a set whose settings differ from the defaults
// (paper texts, posters, chapters, watermarks, header and footer, font pairs).
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <fstream>
#include <sstream>

#include "easyset/easysetcreate.h"
#include "easyset/settinglist.h"
#include "easysetsheet_fixture.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "settings/devcaps.h"
#include "settings/sheetpaperlists.h"

namespace easysetsheettest {
namespace {

// One list row as Fill reads it back: the texts of columns 0, 1 and 2 in UTF-8, and the indent,
// icon and lParam of the item. The lParam, kept as kind, is 0 for an ordinary row and
// SETTING_ROW_SEPARATOR for a separator line.
struct Row {
  std::string label, value, extra;
  int indent = 0, image = 0;
  LPARAM kind = 0;
};

std::string Utf8(const WCHAR* p) {
  return zplat::Utf8FromUtf16(std::u16string(p));
}

// Runs the setting list on a real list view window. A test changes oem(), calls LoadSet to make a
// set and a record from it, and calls Fill to have one tab filled and its rows read back through
// window messages. After LoadSet the record works on copy_, so later changes go into copy_ and
// show at the next Fill without loading again.
class SettingListTest : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before its page and printer are used.
    if (HasFatalFailure()) return;
    // The list view and tab classes must be registered before a window of either class can be
    // created. The tab class is for the test that makes its own tab control.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    // Report style is needed for columns. The window is never shown, since WS_VISIBLE is not set,
    // and it still answers messages.
    list_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    InitSettingListColumns(list_);
    LoadSettingLabels();
  }
  void TearDown() override {
    // Some tests have already freed the labels themselves, so this can be the second call in a
    // row. The base TearDown comes last because the sheet and printer behind the record belong to
    // it.
    FreeSettingLabels();
    if (record_) FreeSettingFileHeader(record_);
    if (list_) DestroyWindow(list_);
    SheetFixture::TearDown();
  }

  // The set made from the sheet's settings, loaded for the list over a copy of them.
  void LoadSet(const char16_t* name) {
    set_.reset(CreateEasySetEntry(name, u"", kRestore, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
    ASSERT_NE(set_, nullptr);
    // The copy is taken before the record is loaded over it. Changes to oem() after this point no
    // longer reach the list.
    copy_ = oem();
    // Lets go of the record from an earlier call, so that LoadSet can be used more than once in a
    // test.
    if (record_) FreeSettingFileHeader(record_);
    record_ = LoadEasySetForList(printer_, set_.get(), &copy_);
    ASSERT_NE(record_, nullptr);
  }

  std::vector<Row> Fill(LONG tab) {
    // The same list window serves every tab, so the filling has to replace the rows of the
    // previous tab. The tests compare whole row lists and would see any that were left over.
    EXPECT_TRUE(FillSettingListTab(tab, &page_, list_, record_));
    std::vector<Row> rows;
    const int n = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      Row r;
      for (int c = 0; c < 3; ++c) {
        // Zeroed for every cell, so a column without text reads as empty and not as the text of
        // the cell before. The size leaves ample room for the longest text checked, 259
        // characters.
        WCHAR text[600] = {};
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_INDENT;
        item.iItem = i;
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = 600;
        SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        (c == 0 ? r.label : c == 1 ? r.value : r.extra) = Utf8(text);
        // Indent, icon and lParam are properties of the whole item, so they are taken from column
        // 0 only.
        if (c == 0) {
          r.indent = item.iIndent;
          r.image = item.iImage;
          r.kind = item.lParam;
        }
      }
      rows.push_back(r);
    }
    return rows;
  }

  // Writes one line per row: two spaces per indent level, the icon, the label, then value and
  // extra text. A row with indent 1, icon 2, label "Style" and value "X" becomes "  [x] Style =
  // X". The golden file has this form, so a change here changes every line of it.
  static std::string Dump(const std::vector<Row>& rows) {
    std::ostringstream out;
    static const char* kImages[] = {"  ", "[ ]", "[x]"};
    for (const Row& r : rows) {
      out << std::string(2 * r.indent, ' ') << (r.kind ? "--" : kImages[r.image < 3 ? r.image : 0]) << ' '
          << r.label;
      // The equals sign is written for an extra text without a value as well, so " =  | 100%" can
      // be told from a value of "100%".
      if (!r.value.empty() || !r.extra.empty()) out << " = " << r.value;
      if (!r.extra.empty()) out << " | " << r.extra;
      out << '\n';
    }
    return out.str();
  }

  // The row with that label; a failure when there is none.
  static Row Find(const std::vector<Row>& rows, const std::string& label) {
    // Returns the first match. Labels such as "Front" can occur more than once on a tab, and a
    // test then gets the upper row.
    for (const Row& r : rows)
      if (r.label == label) return r;
    // This failure is not fatal. The caller goes on with an empty row, so its own comparisons may
    // fail too.
    ADD_FAILURE() << "no row " << label;
    return {};
  }
  static bool Has(const std::vector<Row>& rows, const std::string& label) {
    for (const Row& r : rows)
      if (r.label == label) return true;
    return false;
  }

  static constexpr BYTE kRestore[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  HWND list_ = nullptr;
  EntryPtr set_;
  // The settings that record_ reads from. It must outlive the record, which is why it is a member
  // and not a local of LoadSet.
  OEMDEV copy_{};
  // Owned by the fixture and released with FreeSettingFileHeader, in LoadSet before a new one is
  // loaded and in TearDown.
  SettingFileHeader* record_ = nullptr;
};

TEST_F(SettingListTest, DefaultSettingsOfTheShippedModelOnEveryTabMatchTheGolden) {
  LoadSet(u"Default");
  // Tabs are numbered from 1, so entry 0 is only a filler.
  static const char* kTabs[] = {"",        "Basic", "Layout", "Finishing", "Cover Page", "Watermarks/Forms",
                                "Quality", "Other"};
  std::string dump;
  for (LONG tab = 1; tab <= SETTING_LIST_TAB_COUNT; ++tab) {
    const std::vector<Row> rows = Fill(tab);
    // Reported per tab, because an empty tab is easy to miss in a long text difference.
    EXPECT_FALSE(rows.empty()) << tab;
    dump += std::string("[") + kTabs[tab] + "]\n" + Dump(rows);
  }
  const std::string path = std::string(EASYSET_GOLDEN_DIR) + "/settinglist_default.txt";
  // In update mode the file is written first and then read back below, so the comparison passes in
  // that run. Both streams are binary, so line ends are the same on every platform.
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << dump;
  std::ifstream in(path, std::ios::binary);
  std::stringstream golden;
  // If the golden file is missing the text stays empty, and the test fails with the whole dump as
  // the difference.
  golden << in.rdbuf();
  EXPECT_EQ(dump, golden.str()) << "review the difference, then run with ZEDQ_UPDATE_GOLDEN=1";
}

TEST_F(SettingListTest, TabsAndColumnsCarryTheirTitlesAndNumbers) {
  HWND tab =
      CreateWindowExW(0, WC_TABCONTROLW, u"", WS_POPUP, 0, 0, 400, 30, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(tab, nullptr);
  InitSettingListTabs(tab);
  ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 7);
  const char16_t* titles[] = {u"Basic",   u"Layout", u"Finishing", u"Cover Page", u"Watermarks/Forms",
                              u"Quality", u"Other"};
  for (int i = 0; i < 7; ++i) {
    WCHAR text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(text), titles[i]);
    // Each tab carries its number, one more than its position. That is the number Fill passes to
    // FillSettingListTab, for example 1 for "Basic" at position 0.
    EXPECT_EQ(item.lParam, i + 1);
  }
  DestroyWindow(tab);
  EXPECT_EQ(CountListColumns(list_), 3);
  WCHAR title[64] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = 64;
  // Column 1 is the second one; the label column is 0.
  SendMessageW(list_, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::u16string(title), u"Value");
}

TEST_F(SettingListTest, TitlesDropMnemonicAmpersandsAndKeepADoubledOrTrailingOne) {
  // Three rows are filled and a blank one stays behind them. GetTabTitleText is passed no number
  // of rows.
  DispStringRow rows[4] = {};
  const struct {
    const char* key;
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {{"A", u"&Basic", u"Basic"}, {"B", u"Fish && Chips", u"Fish & Chips"}, {"C", u"End&", u"End&"}};
  for (int i = 0; i < 3; ++i) {
    lstrcpynA(rows[i].szKey, cases[i].key, sizeof rows[i].szKey);
    lstrcpynW(rows[i].szText, cases[i].text, DISP_STRING_TEXT);
  }
  for (const auto& c : cases) {
    WCHAR out[64] = {};
    GetTabTitleText(rows, c.key, out, 64);
    EXPECT_EQ(std::u16string(out), c.shown) << c.key;
  }
  // The buffer starts with a character in it, so the check below shows that an unknown key empties
  // the buffer and does not just leave it alone.
  WCHAR out[64] = {u'x'};
  GetTabTitleText(rows, "missing", out, 64);
  EXPECT_EQ(out[0], 0);
}

TEST_F(SettingListTest, RowsOfASetThatDiffersFromTheDefaults) {
  OEMDEV& o = oem();
  // 256 is DMPAPER_USER, a paper size given by its measurements. They are in tenths of a
  // millimetre here, so 2100 by 2970 must show as 210x297mm.
  o.nPaperSize = 256;
  o.byUnitInUserDefPaper = 0;
  o.sizInUserDefPaperMM = {2100, 2970};
  o.nScale = 100;
  o.bNup = 1;
  o.nNup = 8;  // poster 3 x 3
  o.bChapterMode = 1;
  std::u16string chapter;
  for (int i = 0; i < 60; ++i) chapter += u"1234,";  // 300 characters
  // The copy below writes no terminator. The zeros put here end the text after its 300 characters.
  std::memset(o.szChapterPage, 0, sizeof o.szChapterPage);
  std::copy(chapter.begin(), chapter.end(), o.szChapterPage);
  o.bWmk = 1;
  lstrcpynW(o.WmkInfo.szWmkTitle, u"Draft", 32);
  lstrcpynW(o.WmkInfo.szWmkStr, u"DRAFT COPY", 129);
  // A COLORREF holds red in its lowest byte, so 0x00FFFF is full red and full green without blue,
  // which is yellow.
  o.WmkInfo.crColor = 0x00FFFF;
  // The colour table's yellow row with a name (the shipped model names none of them).
  BuiltInOptionTable* colours = FindBuiltInOptionTable("WM_Color");
  ASSERT_NE(colours, nullptr);
  OptionEntry* yellow = nullptr;
  for (DWORD i = 0; i < CountOptionRows(colours); ++i)
    if (std::strcmp(OptionTableRow(colours, i)->szKeyword, "WM_Yellow") == 0)
      yellow = OptionTableRow(colours, i);
  ASSERT_NE(yellow, nullptr);
  // The option table is shared by the whole process, so the name is kept and put back once the
  // watermark rows have been checked.
  WCHAR savedName[OPTION_NAME_SIZE];
  std::memcpy(savedName, yellow->szName, sizeof savedName);
  lstrcpynW(yellow->szName, u"Yellow", OPTION_NAME_SIZE);
  // The user size needs a paper list on the sheet; the size itself comes from the settings.
  PaperListEntry papers[1] = {};
  papers[0].nCode = 1;
  SheetPaperLists* lists = GetSheetPaperLists(&page_);
  ASSERT_NE(lists, nullptr);
  // The array lives on this test's stack, so the sheet's lists must be cleared again before the
  // test returns. This happens right after the Basic tab is read.
  lists->pPaperList = papers;
  lists->nPaperList = 1;
  o.WmkInfo.nAngle = -45;
  // Claims 30 font pairs. The Quality tab is expected to show 27 of them, so the count alone does
  // not decide how far the list goes.
  o.SubFontEntryNum = 30;
  for (int i = 0; i < OEMDEV_FONT_PAIRS; ++i) {
    wsprintfA(o.SubTTFontName[i], "Font %d", i);
    wsprintfA(o.SubPrnFontName[i], "Printer %d", i);
  }
  // Called only after all changes above, because it takes its copy of oem() here.
  LoadSet(u"Poster");

  const std::vector<Row> basic = Fill(SETTING_TAB_BASIC);
  const Row paper = Find(basic, "Original Size");
  EXPECT_NE(paper.value.find("(210x297mm)"), std::string::npos) << paper.value;
  const Row zoom = Find(basic, "Zoom (25-400%)");
  EXPECT_EQ(zoom.extra, "100%");

  lists->pPaperList = nullptr;
  lists->nPaperList = 0;

  const std::vector<Row> layout = Fill(SETTING_TAB_LAYOUT);
  EXPECT_EQ(Find(layout, "Pages per Sheet").value, "Poster 3x3");
  // Icon 2 is the checked one, as in Dump.
  EXPECT_EQ(Find(layout, "Pages per Sheet").image, 2);
  // A poster has no page order to choose, so the row for the style is absent and the margin line
  // is the detail row below it.
  EXPECT_FALSE(Has(layout, "Style"));
  EXPECT_EQ(Find(layout, "Poster Margin Line").indent, 1);
  // 259 characters on the chapter row, the other 41 on an unlabelled row below it.
  const Row text = Find(layout, "Chapter Pages");
  EXPECT_EQ(text.value, zplat::Utf8FromUtf16(chapter.substr(0, 259)));
  // The loop ends one row early so that the row below can be read. If the label were missing, Find
  // above would already have reported it.
  for (size_t i = 0; i + 1 < layout.size(); ++i)
    if (layout[i].label == "Chapter Pages") {
      EXPECT_EQ(layout[i + 1].label, "");
      EXPECT_EQ(layout[i + 1].value, zplat::Utf8FromUtf16(chapter.substr(259)));
    }

  // Without the model's poster switch the poster kind has no name.
  const LONG poster = g_pCmnDevCap->Poster;
  g_pCmnDevCap->Poster = 0;
  EXPECT_EQ(Find(Fill(SETTING_TAB_LAYOUT), "Pages per Sheet").value, "");
  g_pCmnDevCap->Poster = poster;

  const std::vector<Row> marks = Fill(SETTING_TAB_WATERMARKS);
  EXPECT_EQ(Find(marks, "Watermark").value, "Draft");
  EXPECT_EQ(Find(marks, "Text").value, "DRAFT COPY");
  EXPECT_EQ(Find(marks, "Angle").value, "-45");
  EXPECT_EQ(Find(marks, "Colour").value, "Yellow");
  // Goes into copy_ and not oem(), since the record is already loaded. The next Fill picks it up.
  copy_.WmkInfo.crColor = 0x123456;  // a colour of its own: no name
  EXPECT_EQ(Find(Fill(SETTING_TAB_WATERMARKS), "Colour").value, "");
  std::memcpy(yellow->szName, savedName, sizeof savedName);
  // Separator rows carry the line in the columns that hold text somewhere.
  int separators = 0;
  for (const Row& r : marks)
    if (r.kind == SETTING_ROW_SEPARATOR) {
      ++separators;
      EXPECT_EQ(r.label, std::string(60, '-'));
      EXPECT_EQ(r.value, std::string(60, '-'));
    }
  EXPECT_EQ(separators, 2);

  const std::vector<Row> quality = Fill(SETTING_TAB_QUALITY);
  int pairs = 0;
  // The search from position 0 is a "starts with" test. The indent check is needed as well,
  // because the font settings above the pairs sit at a smaller indent.
  for (const Row& r : quality)
    if (r.indent == 2 && r.label.rfind("Font ", 0) == 0) ++pairs;
  EXPECT_EQ(pairs, 27);
  EXPECT_EQ(Find(quality, "Font 3").value, "Printer 3");
}

TEST_F(SettingListTest, HeaderFooterStartNumberIsEightDigitsUnlessDigitsAsNeeded) {
  // Without this switch the header and footer rows might not be there for the shipped model. The
  // value is global, so it is put back at the end.
  const LONG saved = g_pCmnDevCap->HeaderFooterNumber_HeaderFooter;
  g_pCmnDevCap->HeaderFooterNumber_HeaderFooter = 1;
  // 42 is padded with zeros to eight digits, "00000042", while bHFE_Digit is 0 and stays "42" once
  // it is 1. The extra column names the mode.
  oem().dwHFE_StartNumber = 42;
  oem().bHFE_Digit = 0;
  LoadSet(u"Numbers");
  Row start = Find(Fill(SETTING_TAB_WATERMARKS), "Start Number");
  EXPECT_EQ(start.value, "00000042");
  EXPECT_EQ(start.extra, "Eight Digits");
  copy_.bHFE_Digit = 1;
  start = Find(Fill(SETTING_TAB_WATERMARKS), "Start Number");
  EXPECT_EQ(start.value, "42");
  EXPECT_EQ(start.extra, "Digits as Needed");
  g_pCmnDevCap->HeaderFooterNumber_HeaderFooter = saved;
}

TEST_F(SettingListTest, WithoutLabelsEveryRowStaysWithItsValue) {
  LoadSet(u"Default");
  const std::vector<Row> labelled = Fill(SETTING_TAB_BASIC);
  // The set stays loaded and only the labels go, so any difference between the two fills comes
  // from the labels.
  FreeSettingLabels();
  const std::vector<Row> bare = Fill(SETTING_TAB_BASIC);
  // The rows stay with their icons and the values that come from settings and option lists; the
  // values that are labels themselves go empty with them.
  ASSERT_EQ(bare.size(), labelled.size());
  for (size_t i = 0; i < bare.size(); ++i) {
    EXPECT_EQ(bare[i].label, "") << i;
    EXPECT_EQ(bare[i].image, labelled[i].image) << i;
    // These two values come from the settings and the option list, so they must survive. Other
    // rows may have a label as their value and are not compared.
    if (labelled[i].label == "Copies" || labelled[i].label == "Paper Source") {
      EXPECT_EQ(bare[i].value, labelled[i].value);
    }
  }
  EXPECT_EQ(Find(labelled, "Orientation").value, "Portrait");
  // Row 0 is the orientation. Its value "Portrait" is itself a label and is lost with the rest.
  EXPECT_EQ(bare[0].value, "");
}

TEST_F(SettingListTest, ShiftsShowInTheirUnitsAndTheFirstOfTwoLabelsWins) {
  const LONG binding = g_pCmnDevCap->BindingShift, image = g_pCmnDevCap->ImageShift;
  // The shipped model may lack these two rows, so both switches are turned on before the tab is
  // filled. The saved values go back as soon as the shifts have been checked.
  g_pCmnDevCap->BindingShift = 1;
  g_pCmnDevCap->ImageShift = 1;
  oem().bBinding = 1;
  oem().byBindingUnit = 0;
  oem().nBindingUp = 5;
  oem().bImgShift = 1;
  oem().byImageShiftUnit = 0;
  oem().nFrontImgShiftX = 25;
  oem().nFrontImgShiftY = -15;
  LoadSet(u"Shifts");
  std::vector<Row> rows = Fill(SETTING_TAB_LAYOUT);
  // The binding shift comes before the image shift on this tab, so the first "Front" is the
  // binding row. In the same way the first "Horizontal" belongs to the front side of the image
  // shift.
  EXPECT_EQ(Find(rows, "Front").value, "5") << "whole millimetres";
  // 25 tenths give "2.5" and -15 give "-1.5", while the binding value 5 is shown as it is.
  EXPECT_EQ(Find(rows, "Horizontal").value, "2.5") << "tenths of a millimetre";
  EXPECT_EQ(Find(rows, "Vertical").value, "-1.5");
  EXPECT_EQ(Find(rows, "Horizontal").indent, 2);
  // In inches both shifts use fields of their own and the same scale: 125 hundredths give "1.25"
  // for each. The millimetre fields still hold their old values, so a mix-up would show.
  copy_.byBindingUnit = 1;
  copy_.nBindingUp_Inch = 125;
  copy_.byImageShiftUnit = 1;
  copy_.nFrontImgShiftX_Inch = 125;
  rows = Fill(SETTING_TAB_LAYOUT);
  EXPECT_EQ(Find(rows, "Front").value, "1.25") << "hundredths of an inch";
  EXPECT_EQ(Find(rows, "Horizontal").value, "1.25");
  g_pCmnDevCap->BindingShift = binding;
  g_pCmnDevCap->ImageShift = image;

  // A key listed twice: the first label is the one shown.
  FreeSettingLabels();
  // Zeroed memory ends every key and text. From here on g_SettingLabels holds the block, and
  // TearDown calls FreeSettingLabels with it in place.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(SettingLabel));
  auto* labels = static_cast<SettingLabel*>(GlobalLock(block));
  ASSERT_NE(labels, nullptr);
  lstrcpynA(labels[0].key, "ES_Copies", SETTING_LABEL_CHARS);
  lstrcpynW(labels[0].text, u"Copies first", SETTING_LABEL_CHARS);
  lstrcpynA(labels[1].key, "es_copies", SETTING_LABEL_CHARS);
  lstrcpynW(labels[1].text, u"Copies second", SETTING_LABEL_CHARS);
  g_SettingLabels.rows = labels;
  g_SettingLabels.count = 2;
  WCHAR label[SETTING_LABEL_CHARS] = {};
  // The key is asked for in a third spelling, so both rows match when case is ignored and only
  // their order decides.
  GetSettingLabel("ES_COPIES", label, SETTING_LABEL_CHARS);
  EXPECT_EQ(std::u16string(label), u"Copies first");
  // The buffer still holds "Copies first" from the call above, so an empty result shows that a
  // missing key clears it.
  GetSettingLabel("ES_Missing", label, SETTING_LABEL_CHARS);
  EXPECT_EQ(label[0], 0);
}

}  // namespace
}  // namespace easysetsheettest

namespace easysetsheettest {
namespace {

// Every tab's rows in order with the model's switches on, read as "indent key" lines: the labels are
// replaced by their own keys so that each row shows which key it was added with.
class SettingListOrderTest : public SettingListTest {
 protected:
  void SetUp() override {
    SettingListTest::SetUp();
    if (HasFatalFailure()) return;
    // Taken before any switch is changed. TearDown copies the whole record back, so tests of this
    // class can set any capability without saving it themselves.
    std::memcpy(&savedCap_, g_pCmnDevCap, sizeof savedCap_);
    for (LONG i = 0; i < g_SettingLabels.count; ++i) {
      SettingLabel& l = g_SettingLabels.rows[i];
      // Copies the key's full length, terminator included, and widens each byte to a UTF-16 unit.
      // Afterwards a row added with ES_Copies is also labelled "ES_Copies", and so are values that
      // are label texts.
      for (int c = 0; c < SETTING_LABEL_CHARS; ++c) l.text[c] = static_cast<unsigned char>(l.key[c]);
    }
    CMNDCDATA* d = g_pCmnDevCap;
    // A list of pointers to LONG members, each set to 1 in the loop body. A row that depends on a
    // switch not listed here appears only if the shipped model has it on.
    for (LONG CMNDCDATA::*on : {&CMNDCDATA::MediaTypeDetail,
                                &CMNDCDATA::PaperSourceTraySetting,
                                &CMNDCDATA::MediaWeight,
                                &CMNDCDATA::MediaColor,
                                &CMNDCDATA::MediaPrePunched,
                                &CMNDCDATA::Collate,
                                &CMNDCDATA::JobOffset,
                                &CMNDCDATA::PaperOption1,
                                &CMNDCDATA::PaperOption2,
                                &CMNDCDATA::Poster,
                                &CMNDCDATA::Engine2in1,
                                &CMNDCDATA::SaveBlankPaper,
                                &CMNDCDATA::Chapter,
                                &CMNDCDATA::AdhesiveBind,
                                &CMNDCDATA::BookletPrint,
                                &CMNDCDATA::BindingEdge,
                                &CMNDCDATA::BindingShift,
                                &CMNDCDATA::ImageShift,
                                &CMNDCDATA::TABImageShift,
                                &CMNDCDATA::PrintPosition,
                                &CMNDCDATA::Staple,
                                &CMNDCDATA::HolePunch,
                                &CMNDCDATA::Folding,
                                &CMNDCDATA::CenterStaple,
                                &CMNDCDATA::CenterErase,
                                &CMNDCDATA::Trim,
                                &CMNDCDATA::DivideOutput,
                                &CMNDCDATA::OutputTray,
                                &CMNDCDATA::OutputOrder,
                                &CMNDCDATA::PaperArrangement,
                                &CMNDCDATA::PileMode,
                                &CMNDCDATA::Tandem,
                                &CMNDCDATA::PerfectBinding,
                                &CMNDCDATA::FCoverPrint,
                                &CMNDCDATA::BCoverPrint,
                                &CMNDCDATA::OHP_Interleave,
                                &CMNDCDATA::RectOutMode,
                                &CMNDCDATA::ChkBlankRatio,
                                &CMNDCDATA::HeaderFooterNumber_HeaderFooter,
                                &CMNDCDATA::HeaderPosition,
                                &CMNDCDATA::FooterPosition,
                                &CMNDCDATA::Overlay,
                                &CMNDCDATA::DateTimePage,
                                &CMNDCDATA::DateTimePageColor,
                                &CMNDCDATA::SelectColor2Color,
                                &CMNDCDATA::PrintWithBlack,
                                &CMNDCDATA::Dlg_ColorAdjust,
                                &CMNDCDATA::Pattern,
                                &CMNDCDATA::ImageCompression,
                                &CMNDCDATA::GlossyMode,
                                &CMNDCDATA::ColorSeparation,
                                &CMNDCDATA::TonerSave,
                                &CMNDCDATA::Point4Character,
                                &CMNDCDATA::DiminBarcode,
                                &CMNDCDATA::EdgeType,
                                &CMNDCDATA::EdgeType_op,
                                &CMNDCDATA::Img_EdgeEnhance,
                                &CMNDCDATA::Text_EdgeEnhance,
                                &CMNDCDATA::Graph_EdgeEnhance})
    {
      // The switches sit unaligned in the packed record: write them bytewise.
      const LONG one = 1;
      std::memcpy(reinterpret_cast<char*>(d) + (reinterpret_cast<char*>(&(d->*on)) - reinterpret_cast<char*>(d)), &one,
                  sizeof one);
    }
    // These fields choose a kind or dialog type and are not plain on or off switches, so each gets
    // its own value. The tests below change some of them to reach the other row layouts.
    d->CopyProtect = 256;
    d->Overlay_DlgType = 1;
    d->SoftOverlay_DlgType = 2;
    d->DateTimePage_DlgType = 1;
    d->PageNumberType = 2;
    d->SelectColorUI = 1;
    d->Dlg_ColorAdjust_Type = 3;
    d->Dlg_ColorSetting = 1;
  }
  void TearDown() override {
    // Goes backwards because one piece of memory can be saved twice, first as part of a whole
    // table and then as a single row with changed contents. The oldest copy must be written last
    // to win.
    for (auto it = savedRows_.rbegin(); it != savedRows_.rend(); ++it)
      std::memcpy(it->first, it->second.data(), it->second.size());
    std::memcpy(g_pCmnDevCap, &savedCap_, sizeof savedCap_);
    SettingListTest::TearDown();
  }

  // Gives the row of a built-in table a display name (the shipped model names few of them) and,
  // for the copy-protect tables, its device byte; put back at the end of the test.
  void NameRow(BuiltInOptionTable* table, const char* keyword, const char16_t* name, int device = -1) {
    // A fatal failure here leaves only this method. The test that calls it has to check
    // HasFatalFailure afterwards.
    ASSERT_NE(table, nullptr) << keyword;
    for (DWORD i = 0; i < CountOptionRows(table); ++i) {
      OptionEntry* row = OptionTableRow(table, i);
      if (std::strcmp(row->szKeyword, keyword) != 0) continue;
      BYTE* bytes = reinterpret_cast<BYTE*>(row);
      // Saves the full row by the table's own row size, since a row can be longer than an
      // OptionEntry and the device byte lies in that part.
      savedRows_.emplace_back(bytes, std::vector<BYTE>(bytes, bytes + table->dwRowSize));
      lstrcpynW(row->szName, name, OPTION_NAME_SIZE);
      // The device byte is the second byte after the OptionEntry, so a device may only be passed
      // for tables whose rows reach that far. The default of -1 leaves the byte alone.
      if (device >= 0) bytes[sizeof(OptionEntry) + 1] = static_cast<BYTE>(device);
      return;
    }
    ADD_FAILURE() << "no row " << keyword;
  }

  // Turns a tab into text with one row per line, such as "1 ES_NupStyle" for a detail row and "0
  // --" for a separator. Comparing it with Lines checks presence, order and indent together.
  std::string Keys(LONG tab) {
    std::string out;
    for (const Row& r : Fill(tab)) out += std::to_string(r.indent) + (r.kind ? " --" : " " + r.label) + "\n";
    return out;
  }
  // Ends every line with a newline, the last one too, so that results can be joined with + and
  // still match Keys.
  static std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\n";
    return out;
  }

  CMNDCDATA savedCap_;
  // Start address and original bytes of each changed piece of an option table, in the order of the
  // changes.
  std::vector<std::pair<BYTE*, std::vector<BYTE>>> savedRows_;
};

TEST_F(SettingListOrderTest, BasicLayoutFinishingCoverAndOtherTabsAddEveryRowInOrder) {
  OEMDEV& o = oem();
  o.nDefaultSource = 7;  // the automatic tray: its tray record with the media details
  // Two pages per sheet bring the style and border line rows, where a poster would have its margin
  // line instead.
  o.nNup = 2;
  o.nDuplex = 3;
  LoadSet(u"All");
  EXPECT_EQ(
      Keys(SETTING_TAB_BASIC),
      Lines({"0 ES_Orientation", "0 ES_PaperSize", "0 ES_OutPaperSize", "0 ES_Zoom", "0 ES_InTray",
             "0 ES_MediaType", "0 ES_MediaWeight", "0 ES_MediaColor", "0 ES_MediaPrePunched", "0 ES_Copies",
             "0 ES_Collate", "0 ES_JobOffset", "0 ES_PaperOption1", "0 ES_PaperOption2"}));
  // The booklet rows depend on the system the test runs on, so the expected text is put together
  // with the same question.
  const std::string booklet = GetOsClass() != 0 ? "1 ES_BookletBinding\n1 ES_BookletBorder\n" : "";
  EXPECT_EQ(Keys(SETTING_TAB_LAYOUT),
            Lines({"0 ES_Nup", "1 ES_NupStyle", "1 ES_BorderLine", "0 ES_Combination", "0 ES_Rotate180",
                   "0 ES_SaveBlankPaper", "0 ES_Chapter", "1 ES_ChapterText", "0 ES_DoubleSides",
                   "0 ES_AdhesiveBind"}) +
                booklet +
                Lines({"0 ES_BindingEdge", "0 ES_BindingShift", "1 ES_BindShift_Mode", "1 ES_BindShift_Unit",
                       "1 ES_BindShift_Front", "1 ES_BindShift_Back", "1 ES_BindShift_Same",
                       "0 ES_ImageShift", "1 ES_ImgShiftPrn_Unit", "1 ES_ImgShiftPrn_Front",
                       "2 ES_ImgShiftPrn_FrontH", "2 ES_ImgShiftPrn_FrontV", "1 ES_ImgShiftPrn_Back",
                       "2 ES_ImgShiftPrn_BackH", "2 ES_ImgShiftPrn_BackV", "0 ES_TABImageShift",
                       "1 ES_TABImageShiftValue", "0 ES_PrintPositionSetting"}));
  EXPECT_EQ(Keys(SETTING_TAB_FINISHING),
            Lines({"0 ES_Staple", "0 ES_HolePunch", "0 ES_Folding", "0 ES_CenterStaple", "0 ES_CenterErase",
                   "0 ES_Trim", "0 ES_DivideOutput", "1 ES_DivideFinish", "0 ES_OutputTray",
                   "0 ES_OutputOrder", "0 ES_PaperArrangement", "0 ES_PileMode", "0 ES_Tandem",
                   "0 ES_PerfectBinding", "1 ES_PBCoverMode", "1 ES_PBCoverTray", "1 ES_PBCoverDuplex",
                   "1 ES_PBCoverTriming", "1 ES_PBSpinWidth"}));
  EXPECT_EQ(Keys(SETTING_TAB_COVER),
            Lines({"0 ES_FrontCover", "1 ES_FCoverTray", "0 ES_BackCover", "1 ES_BCoverTray",
                   "0 ES_SeparatePage", "1 ES_SeparatePageTray", "0 ES_OHP_Interleave", "1 ES_OHPIntTray"}));
  EXPECT_EQ(Keys(SETTING_TAB_OTHER), Lines({"0 ES_OverlayForPPT", "0 ES_RectOutMode", "0 ES_ChkBlankRatio"}));
  // Value texts that are labels: the key of the label shown.
  const std::vector<Row> basic = Fill(SETTING_TAB_BASIC);
  // The labels are their own keys in this class, so the value shows which label was chosen and not
  // its wording.
  EXPECT_EQ(Find(basic, "ES_Orientation").value, o.nOrientation == 1 ? "ES_Portrait" : "ES_Landscape");
  copy_.nPrintPosition = 2;
  EXPECT_EQ(Find(Fill(SETTING_TAB_LAYOUT), "ES_PrintPositionSetting").value, "ES_PrnPos_BackEdge");
  // 5 has no label among the print positions, so the row stays and its value is empty.
  copy_.nPrintPosition = 5;
  EXPECT_EQ(Find(Fill(SETTING_TAB_LAYOUT), "ES_PrintPositionSetting").value, "");
}

TEST_F(SettingListOrderTest, WatermarkTabAddsItsGroupsInOrderForEachOverlayAndDateKind) {
  OEMDEV& o = oem();
  o.bWmk = 1;
  o.bCopyProtect = 1;
  LoadSet(u"All");
  // The groups before the overlay rows. They stay the same for every overlay and date kind below,
  // so each case only adds what changes.
  const std::string head = Lines({"0 ES_Watermark",
                                  "1 ES_WM_String",
                                  "1 ES_WM_Font",
                                  "1 ES_WM_Style",
                                  "1 ES_WM_Color",
                                  "1 ES_WM_Size",
                                  "1 ES_WM_Box",
                                  "1 ES_WM_Position",
                                  "2 ES_WM_Pos_X",
                                  "2 ES_WM_Pos_Y",
                                  "1 ES_WM_Angle",
                                  "1 ES_WM_Transparent",
                                  "1 ES_WM_FirstPage",
                                  "1 ES_WM_Repeat",
                                  "0 ES_CopyProtect",
                                  "1 ES_CPDE_Effect",
                                  "1 ES_CPDE_Placement",
                                  "1 ES_CPDE_Pattern",
                                  "1 ES_CPDE_Color",
                                  "1 ES_CPDE_String",
                                  "1 ES_CPDE_Font",
                                  "1 ES_CPDE_TextSize",
                                  "0 ES_HeaderFooter",
                                  "1 ES_HFE_DistributionNumber",
                                  "2 ES_HFE_PrintHeader",
                                  "2 ES_HFE_PrintFooter",
                                  "2 ES_HFE_StartNumber",
                                  "1 ES_HFE_PagetoPrint",
                                  "1 ES_HFE_TextColor",
                                  "1 ES_HFE_HeaderPosition",
                                  "1 ES_HFE_FooterPosition"});
  const std::string lists = Lines({"0 --", "0 ES_WMList", "0 --", "0 ES_OvlList"});
  // The rows of date kind 1, used for the first check and again for the last case, where they
  // follow directly on the head.
  const std::string date1 =
      Lines({"0 ES_DPE_DateTime", "1 ES_DPE_DateTimeFormat", "1 ES_DPE_DateTimePagetoPrint",
             "1 ES_DPE_DateTimeColor", "1 ES_DPE_DateTimePosition", "0 ES_DPE_PageNumber",
             "1 ES_DPE_PageNumStartPage", "1 ES_DPE_PageNumStartNum2", "1 ES_DPE_PageNumPrintCover",
             "1 ES_DPE_PageNumColor", "1 ES_DPE_PageNumPosition"});
  // Soft overlays (kind 1) with the second dialog type, date kind 1, page numbers of type 2.
  EXPECT_EQ(Keys(SETTING_TAB_WATERMARKS), head +
                                              Lines({"0 ES_Ovl_Create", "0 ES_Overlay", "1 ES_Ovl_Pages",
                                                     "1 ES_Ovl_Placement", "1 ES_Ovl_OtherPages"}) +
                                              date1 + lists);

  // One combination of overlay kind, overlay switch and date kind, with the rows expected for the
  // overlay group and for the date group.
  struct Case {
    LONG overlayKind, overlaySwitch, dateKind;
    std::string overlay, date;
  };
  // Overlay kind 0 gives a single row, kind 2 gives different detail rows for switch 1 and switch
  // 3, and kind 3 gives none. The date kinds 4, 2 and 3 are covered along the way.
  const Case cases[] = {
      {0, 0, 4, Lines({"0 ES_Overlay"}),
       Lines({"0 ES_DPE_Numbering", "1 ES_DPE_NumberingStartNum", "1 ES_DPE_NumberingDensity",
              "1 ES_DPE_NumberingTextSize", "0 ES_DPE_DateTime", "1 ES_DPE_DateTimeFormat",
              "1 ES_DPE_DateTimePosition", "0 ES_DPE_PageNumber", "1 ES_DPE_PageNumStartNum",
              "1 ES_DPE_PageNumPosition"})},
      {2, 1, 2, Lines({"0 ES_Overlay_Switch", "1 ES_Ovl_Pages", "1 ES_Ovl_Placement", "1 ES_Ovl_OtherPages"}),
       Lines({"0 ES_DPE_DateTime", "1 ES_DPE_DateTimePagetoPrint", "0 ES_DPE_PageNumber",
              "1 ES_DPE_PageNumSkipPages", "1 ES_DPE_PageNumStartPage", "1 ES_DPE_PageNumStartNum"})},
      {2, 3, 3,
       Lines({"0 ES_Overlay_Switch", "1 ES_DevOvlSurfacePrint", "2 ES_DevOvlSurfaceSelColor",
              "2 ES_DevOvlSurfaceSelDensity", "2 ES_DevOvlSurfaceSelPlacement", "1 ES_DevOvlbackPrint",
              "2 ES_DevOvlbackSelColor", "2 ES_DevOvlbackSelDensity", "2 ES_DevOvlbackSelPlacement",
              "1 ES_DevOvlPages"}),
       Lines({"0 ES_DPE_DateTime", "1 ES_DPE_DateTimePagetoPrint", "0 ES_DPE_PageNumber",
              "1 ES_DPE_PageNumStartPage", "1 ES_DPE_PageNumStartNum"})},
      {3, 0, 1, "", date1},
  };
  for (const Case& c : cases) {
    g_pCmnDevCap->Overlay_DlgType = c.overlayKind;
    g_pCmnDevCap->DateTimePage_DlgType = c.dateKind;
    // The kinds belong to the model, but the switch is a setting of the set, so it goes into the
    // loaded copy.
    copy_.nOverlay_Switch_op = static_cast<BYTE>(c.overlaySwitch);
    EXPECT_EQ(Keys(SETTING_TAB_WATERMARKS), head + c.overlay + c.date + lists)
        << "overlay kind " << c.overlayKind << " switch " << c.overlaySwitch << " date kind " << c.dateKind;
  }
  // Without the watermark and copy protection on, their detail rows go.
  copy_.bWmk = 0;
  copy_.bCopyProtect = 0;
  const std::string rows = Keys(SETTING_TAB_WATERMARKS);
  EXPECT_EQ(rows.find("ES_WM_String"), std::string::npos);
  EXPECT_EQ(rows.find("ES_CPDE_Effect"), std::string::npos);
  // The two headings follow each other directly, which shows that no detail row of the copy
  // protection is left between them.
  EXPECT_NE(rows.find("0 ES_CopyProtect\n0 ES_HeaderFooter"), std::string::npos) << rows;
}

TEST_F(SettingListOrderTest, QualityTabAddsItsRowsAndEachColourSettingTypeItsObjectRows) {
  OEMDEV& o = oem();
  // Setting 7 brings the method and intent rows under the colour setting. The custom setting 8 is
  // tried further down.
  o.nColorMatch = 7;
  // Exactly one font pair, so that the tab ends in exactly one row whose label is a font name and
  // not a key.
  o.SubFontEntryNum = 1;
  LoadSet(u"All");
  const std::string top =
      Lines({"0 ES_SelectColor", "1 ES_TwoColors", "1 ES_PrintWithBlack", "0 ES_ColorAdjustment",
             "1 ES_ColAdj_Brightness", "1 ES_ColAdj_Contrast", "1 ES_Dnst_Density", "0 ES_ColorSetting"});
  std::string tail;
  DWORD stride = 0;
  // The resolution row is expected only when the model offers more than one. The entries are
  // counted by stepping one stride at a time up to an empty keyword, and a missing list counts as
  // 0.
  const BYTE* resolutions = FindSettingOptionList("Resolution", &stride);
  int n = 0;
  for (const BYTE* r = resolutions; r && stride && r[offsetof(OptionEntry, szKeyword)]; r += stride) ++n;
  if (n > 1) tail += "0 ES_Resolution\n";
  tail += Lines({"0 ES_Pattern", "0 ES_ImageCompression", "0 ES_GlossyMode", "0 ES_ColorSeparation",
                 "0 ES_TonerSave", "0 ES_Point4Character", "0 ES_DiminBarcode", "0 ES_EdgeType",
                 "0 ES_FontSetting", "1 ES_FontDownload", "1 ES_FontSubstitute", "1 ES_FontSubTable"});
  std::string quality = Keys(SETTING_TAB_QUALITY);
  // Cuts off the last line, the font pair, whose label depends on the settings. The search starts
  // before the final newline: for "a\nb\n" it starts at 2, finds 1 and keeps "a\n".
  EXPECT_EQ(quality.substr(0, quality.rfind('\n', quality.size() - 2) + 1),
            top + Lines({"1 ES_ICM_Method", "1 ES_ICM_Intent"}) + tail);

  // Colour setting 8 (custom) by the colour-setting dialog type.
  const std::string graph = "1 ES_Graphics\n";
  // The rows expected under the colour setting for each dialog type. Type 3 has no entry because
  // it shows the same rows as type 1, and the loop looks it up there.
  const std::map<LONG, std::string> objects = {
      {1, Lines({"1 ES_Image", "2 ES_Img_RGBProf", "2 ES_Img_RGBColorMatch", "2 ES_Img_RGBGray",
                 "2 ES_Img_Halftone", "1 ES_Text", "2 ES_Text_RGBProf", "2 ES_Text_RGBColorMatch",
                 "2 ES_Text_RGBGray", "2 ES_Text_Halftone"}) +
              graph},
      {2, Lines({"1 ES_RGBProf", "1 ES_Image", "2 ES_Img_RGBColorMatch", "2 ES_Img_Halftone", "1 ES_Text",
                 "2 ES_Text_RGBColorMatch", "2 ES_Text_RGBGray", "2 ES_Text_Halftone"}) +
              graph},
      {4, Lines({"1 ES_Image", "2 ES_Img_RGBProf", "2 ES_Img_RGBColorMatch", "2 ES_Img_RGBGray",
                 "2 ES_Img_Halftone", "2 ES_Img_Edge", "1 ES_Text", "2 ES_Text_RGBProf",
                 "2 ES_Text_RGBColorMatch", "2 ES_Text_RGBGray", "2 ES_Text_Halftone", "2 ES_Text_Edge",
                 "1 ES_Graphics", "2 ES_Graph_RGBProf", "2 ES_Graph_RGBColorMatch", "2 ES_Graph_RGBGray",
                 "2 ES_Graph_Halftone", "2 ES_Graph_Edge"})},
      {5, Lines({"1 ES_RGBProf", "1 ES_Image", "2 ES_Img_RGBProf", "2 ES_Img_RGBColorMatch",
                 "2 ES_Img_RGBGray", "2 ES_Img_Halftone", "1 ES_Text", "2 ES_Text_RGBProf",
                 "2 ES_Text_RGBColorMatch", "2 ES_Text_RGBGray", "2 ES_Text_Halftone"}) +
              graph},
      {6, Lines({"1 ES_Image", "2 ES_Img_Halftone", "1 ES_Text", "2 ES_Text_Halftone", "1 ES_Graphics",
                 "2 ES_Graph_Halftone"})},
      {7,
       Lines({"1 ES_RGBProf", "1 ES_Image", "2 ES_Img_RGBColorMatch", "2 ES_Img_RGBGray", "2 ES_Img_Halftone",
              "1 ES_Text", "2 ES_Text_RGBColorMatch", "2 ES_Text_RGBGray", "2 ES_Text_Halftone",
              "1 ES_Graphics", "2 ES_Graph_RGBColorMatch", "2 ES_Graph_RGBGray", "2 ES_Graph_Halftone"})},
      {8, Lines({"1 ES_Image", "2 ES_Img_Halftone", "2 ES_Img_Edge", "1 ES_Text", "2 ES_Text_Halftone",
                 "2 ES_Text_Edge", "1 ES_Graphics", "2 ES_Graph_Halftone", "2 ES_Graph_Edge"})},
  };
  copy_.nColorMatch = 8;
  for (LONG t : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
    g_pCmnDevCap->Dlg_ColorSetting = t;
    quality = Keys(SETTING_TAB_QUALITY);
    // The rows above and below the colour setting must be the same for every type; only the part
    // in between changes.
    EXPECT_EQ(quality.substr(0, quality.rfind('\n', quality.size() - 2) + 1),
              top + objects.at(t == 3 ? 1 : t) + tail)
        << "type " << t;
  }
  // Type 7 adds its rows whatever the colour setting is; without the selectable-colour combo the
  // colour mode shows as a label and the two-colour row goes.
  copy_.nColorMatch = 0;
  g_pCmnDevCap->Dlg_ColorSetting = 7;
  g_pCmnDevCap->SelectColorUI = 2;
  copy_.nColorMode = 1;
  quality = Keys(SETTING_TAB_QUALITY);
  // The black print row follows the colour row directly, so the two-colour row is gone.
  EXPECT_NE(quality.find("0 ES_SelectColor\n1 ES_PrintWithBlack"), std::string::npos) << quality;
  EXPECT_NE(quality.find("0 ES_ColorSetting\n1 ES_RGBProf\n1 ES_Image"), std::string::npos) << quality;
  EXPECT_EQ(Find(Fill(SETTING_TAB_QUALITY), "ES_SelectColor").value, "ES_Grayscale");
}

TEST_F(SettingListOrderTest, ValuesComeFromTheirTablesFlagsAndLabels) {
  OEMDEV& o = oem();
  o.bCopyProtect = 1;
  o.nStampType = 0;
  // The fixed stamp and the recorded one set later both have number 6. They are different rows of
  // the same table, and nStampType decides which of them is shown.
  o.nFixedStamp = 6;
  o.nBackPattern = 3;
  o.DPE_DateTime.wDateFormat = 0;
  o.DPE_DateTime.wTimeFormat = 1;
  o.DPE_DateTime.bTimeFormat = 1;
  o.nOverlay = 3;
  o.nSelectTwoColors = 6;
  o.nColorMatch = 8;
  o.nColorGraphics = 1;
  o.bFrontCover = 1;
  o.nFrontCoverMode = 5;
  LoadSet(u"Values");
  // The stamp and pattern tables: a fixed stamp is a row without the machine-setting flag, a
  // stamp stored on the machine one with it, marked by an asterisk once the device named it; the
  // pattern rows all carry the flag.
  BuiltInOptionTable* strings = FindBuiltInOptionTable("CPDE_String");
  ASSERT_NE(strings, nullptr);
  {  // the table as built in (the model's selecting section may have dropped rows)
    BYTE* rows = static_cast<BYTE*>(strings->pRows);
    const size_t size = static_cast<size_t>(strings->dwCapacity) * strings->dwRowSize;
    // The whole table is saved before it is overwritten, and the names are given only after that.
    // In the other order the built-in rows would wipe them out.
    savedRows_.emplace_back(rows, std::vector<BYTE>(rows, rows + size));
    std::memcpy(rows, strings->pBuiltIn, size);
  }
  NameRow(strings, "CPE_DRAFT", u"Draft");
  // The last argument sets the device byte to 1, which makes the name appear with an asterisk in
  // front.
  NameRow(strings, "CPE_MachineSetting6", u"Machine six", 1);
  NameRow(FindBuiltInOptionTable("CPDE_Pattern"), "CPE_CP_Pattern3", u"Dots");
  NameRow(FindBuiltInOptionTable("DateFormat"), "DateFormat_YYMMDD", u"[YY/MM/DD]");
  NameRow(FindBuiltInOptionTable("TimeFormat"), "TimeFormat_HMMI", u"[H:MM]");
  NameRow(FindBuiltInOptionTable("Ovl_Pages"), "Ovl_FirstPage", u"First Page");
  NameRow(FindBuiltInOptionTable("Ovl_Pages"), "Ovl_FirstPageOnly", u"First Page Only");
  NameRow(FindBuiltInOptionTableByFirstKeyword("BlackCNRed"), "BlackCNRed", u"Black and Red");
  NameRow(FindBuiltInOptionTableByFirstKeyword("Blank_FCover_PJL"), "Print_FCover_PJL", u"Printed");
  // Catches a table that NameRow could not find, before the tabs are read without its name.
  if (HasFatalFailure()) return;

  std::vector<Row> marks = Fill(SETTING_TAB_WATERMARKS);
  EXPECT_EQ(Find(marks, "ES_CPDE_String").value, "Draft");
  EXPECT_EQ(Find(marks, "ES_CPDE_Pattern").value, "Dots");
  // The square brackets of both names are dropped. With bTimeFormat on, the time follows the date
  // after a space; with it off, only the date is left.
  EXPECT_EQ(Find(marks, "ES_DPE_DateTimeFormat").value, "YY/MM/DD H:MM");
  EXPECT_EQ(Find(marks, "ES_Ovl_Pages").value, "First Page Only") << "the second soft-overlay dialog type";
  copy_.nStampType = 1;
  copy_.nRecordStamp = 6;
  copy_.DPE_DateTime.bTimeFormat = 0;
  // The overlay setting itself stays at 3. Only the dialog type changes, and with it the option
  // row that the value is read from.
  g_pCmnDevCap->SoftOverlay_DlgType = 1;
  marks = Fill(SETTING_TAB_WATERMARKS);
  EXPECT_EQ(Find(marks, "ES_CPDE_String").value, "*Machine six");
  EXPECT_EQ(Find(marks, "ES_DPE_DateTimeFormat").value, "YY/MM/DD");
  EXPECT_EQ(Find(marks, "ES_Ovl_Pages").value, "First Page");
  // nStampType is still 1 at this point, so a fixed stamp of 100 takes the set's own text ahead of
  // the recorded stamp.
  copy_.nFixedStamp = 100;
  lstrcpynW(copy_.szCPText, u"Own text", 32);
  EXPECT_EQ(Find(Fill(SETTING_TAB_WATERMARKS), "ES_CPDE_String").value, "Own text");

  // The switch chooses between two colour tables. Number 6 is in the one that starts with
  // BlackCNRed, so the same setting has a name with the switch on and none with it off.
  g_pCmnDevCap->BlackCNRed = 1;
  std::vector<Row> quality = Fill(SETTING_TAB_QUALITY);
  EXPECT_EQ(Find(quality, "ES_TwoColors").value, "Black and Red");
  EXPECT_EQ(Find(quality, "ES_Graphics").value, "ES_Graph_MatchImage");
  g_pCmnDevCap->BlackCNRed = 0;
  EXPECT_EQ(Find(Fill(SETTING_TAB_QUALITY), "ES_TwoColors").value, "") << "id 6 is not in the other table";

  // The front cover's modes: the printed-cover table with the model's switch, else the PJL one.
  g_pCmnDevCap->FCoverPrint = 0;
  EXPECT_EQ(Find(Fill(SETTING_TAB_COVER), "ES_FrontCover").value, "Printed");
  g_pCmnDevCap->FCoverPrint = 1;
  EXPECT_EQ(Find(Fill(SETTING_TAB_COVER), "ES_FrontCover").value, "");
}

}  // namespace
}  // namespace easysetsheettest
