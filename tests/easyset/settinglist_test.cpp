// The Edit Easy Set dialog's setting list: every tab's rows for the shipped model's default
// settings against a golden file, and the rows of a set whose settings differ from the defaults
// (paper texts, posters, chapters, watermarks, header and footer, font pairs).
#include <commctrl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "easyset/easysetcreate.h"
#include "easyset/settinglist.h"
#include "easysetsheet_fixture.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "settings/sheetpaperlists.h"

namespace easysetsheettest {
namespace {

struct Row {
  std::string label, value, extra;
  int indent = 0, image = 0;
  LPARAM kind = 0;
};

std::string Utf8(const WCHAR* p) {
  return zplat::Utf8FromUtf16(std::u16string(p));
}

class SettingListTest : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    if (HasFatalFailure()) return;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    list_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    InitSettingListColumns(list_);
    LoadSettingLabels();
  }
  void TearDown() override {
    FreeSettingLabels();
    if (record_) FreeSettingFileHeader(record_);
    if (list_) DestroyWindow(list_);
    SheetFixture::TearDown();
  }

  // The set made from the sheet's settings, loaded for the list over a copy of them.
  void LoadSet(const char16_t* name) {
    set_.reset(CreateEasySetEntry(name, u"", kRestore, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
    ASSERT_NE(set_, nullptr);
    copy_ = oem();
    if (record_) FreeSettingFileHeader(record_);
    record_ = LoadEasySetForList(printer_, set_.get(), &copy_);
    ASSERT_NE(record_, nullptr);
  }

  std::vector<Row> Fill(LONG tab) {
    EXPECT_TRUE(FillSettingListTab(tab, &page_, list_, record_));
    std::vector<Row> rows;
    const int n = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      Row r;
      for (int c = 0; c < 3; ++c) {
        WCHAR text[600] = {};
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE | LVIF_INDENT;
        item.iItem = i;
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = 600;
        SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        (c == 0 ? r.label : c == 1 ? r.value : r.extra) = Utf8(text);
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

  static std::string Dump(const std::vector<Row>& rows) {
    std::ostringstream out;
    static const char* kImages[] = {"  ", "[ ]", "[x]"};
    for (const Row& r : rows) {
      out << std::string(2 * r.indent, ' ') << (r.kind ? "--" : kImages[r.image < 3 ? r.image : 0]) << ' '
          << r.label;
      if (!r.value.empty() || !r.extra.empty()) out << " = " << r.value;
      if (!r.extra.empty()) out << " | " << r.extra;
      out << '\n';
    }
    return out.str();
  }

  // The row with that label; a failure when there is none.
  static Row Find(const std::vector<Row>& rows, const std::string& label) {
    for (const Row& r : rows)
      if (r.label == label) return r;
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
  OEMDEV copy_{};
  SettingFileHeader* record_ = nullptr;
};

TEST_F(SettingListTest, DefaultSettingsOfTheShippedModelOnEveryTabMatchTheGolden) {
  LoadSet(u"Default");
  static const char* kTabs[] = {"",        "Basic", "Layout", "Finishing", "Cover Page", "Watermarks/Forms",
                                "Quality", "Other"};
  std::string dump;
  for (LONG tab = 1; tab <= SETTING_LIST_TAB_COUNT; ++tab) {
    const std::vector<Row> rows = Fill(tab);
    EXPECT_FALSE(rows.empty()) << tab;
    dump += std::string("[") + kTabs[tab] + "]\n" + Dump(rows);
  }
  const std::string path = std::string(EASYSET_GOLDEN_DIR) + "/settinglist_default.txt";
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << dump;
  std::ifstream in(path, std::ios::binary);
  std::stringstream golden;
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
    EXPECT_EQ(item.lParam, i + 1);
  }
  DestroyWindow(tab);
  EXPECT_EQ(CountListColumns(list_), 3);
  WCHAR title[64] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = title;
  column.cchTextMax = 64;
  SendMessageW(list_, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::u16string(title), u"Value");
}

TEST_F(SettingListTest, TitlesDropMnemonicAmpersandsAndKeepADoubledOrTrailingOne) {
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
  WCHAR out[64] = {u'x'};
  GetTabTitleText(rows, "missing", out, 64);
  EXPECT_EQ(out[0], 0);
}

TEST_F(SettingListTest, RowsOfASetThatDiffersFromTheDefaults) {
  OEMDEV& o = oem();
  o.nPaperSize = 256;
  o.byUnitInUserDefPaper = 0;
  o.sizInUserDefPaperMM = {2100, 2970};
  o.nScale = 100;
  o.bNup = 1;
  o.nNup = 8;  // poster 3 x 3
  o.bChapterMode = 1;
  std::u16string chapter;
  for (int i = 0; i < 60; ++i) chapter += u"1234,";  // 300 characters
  std::memset(o.szChapterPage, 0, sizeof o.szChapterPage);
  std::copy(chapter.begin(), chapter.end(), o.szChapterPage);
  o.bWmk = 1;
  lstrcpynW(o.WmkInfo.szWmkTitle, u"Draft", 32);
  lstrcpynW(o.WmkInfo.szWmkStr, u"DRAFT COPY", 129);
  o.WmkInfo.crColor = 0x00FFFF;
  // The colour table's yellow row with a name (the shipped model names none of them).
  BuiltInOptionTable* colours = FindBuiltInOptionTable("WM_Color");
  ASSERT_NE(colours, nullptr);
  OptionEntry* yellow = nullptr;
  for (DWORD i = 0; i < CountOptionRows(colours); ++i)
    if (std::strcmp(OptionTableRow(colours, i)->szKeyword, "WM_Yellow") == 0)
      yellow = OptionTableRow(colours, i);
  ASSERT_NE(yellow, nullptr);
  WCHAR savedName[OPTION_NAME_SIZE];
  std::memcpy(savedName, yellow->szName, sizeof savedName);
  lstrcpynW(yellow->szName, u"Yellow", OPTION_NAME_SIZE);
  // The user size needs a paper list on the sheet; the size itself comes from the settings.
  PaperListEntry papers[1] = {};
  papers[0].nCode = 1;
  SheetPaperLists* lists = GetSheetPaperLists(&page_);
  ASSERT_NE(lists, nullptr);
  lists->pPaperList = papers;
  lists->nPaperList = 1;
  o.WmkInfo.nAngle = -45;
  o.SubFontEntryNum = 30;
  for (int i = 0; i < OEMDEV_FONT_PAIRS; ++i) {
    wsprintfA(o.SubTTFontName[i], "Font %d", i);
    wsprintfA(o.SubPrnFontName[i], "Printer %d", i);
  }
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
  EXPECT_EQ(Find(layout, "Pages per Sheet").image, 2);
  EXPECT_FALSE(Has(layout, "Style"));
  EXPECT_EQ(Find(layout, "Poster Margin Line").indent, 1);
  // 259 characters on the chapter row, the other 41 on an unlabelled row below it.
  const Row text = Find(layout, "Chapter Pages");
  EXPECT_EQ(text.value, zplat::Utf8FromUtf16(chapter.substr(0, 259)));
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
  for (const Row& r : quality)
    if (r.indent == 2 && r.label.rfind("Font ", 0) == 0) ++pairs;
  EXPECT_EQ(pairs, 27);
  EXPECT_EQ(Find(quality, "Font 3").value, "Printer 3");
}

TEST_F(SettingListTest, HeaderFooterStartNumberIsEightDigitsUnlessDigitsAsNeeded) {
  const LONG saved = g_pCmnDevCap->HeaderFooterNumber_HeaderFooter;
  g_pCmnDevCap->HeaderFooterNumber_HeaderFooter = 1;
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
  FreeSettingLabels();
  const std::vector<Row> bare = Fill(SETTING_TAB_BASIC);
  // The rows stay with their icons and the values that come from settings and option lists; the
  // values that are labels themselves go empty with them.
  ASSERT_EQ(bare.size(), labelled.size());
  for (size_t i = 0; i < bare.size(); ++i) {
    EXPECT_EQ(bare[i].label, "") << i;
    EXPECT_EQ(bare[i].image, labelled[i].image) << i;
    if (labelled[i].label == "Copies" || labelled[i].label == "Paper Source") {
      EXPECT_EQ(bare[i].value, labelled[i].value);
    }
  }
  EXPECT_EQ(Find(labelled, "Orientation").value, "Portrait");
  EXPECT_EQ(bare[0].value, "");
}

TEST_F(SettingListTest, ShiftsShowInTheirUnitsAndTheFirstOfTwoLabelsWins) {
  const LONG binding = g_pCmnDevCap->BindingShift, image = g_pCmnDevCap->ImageShift;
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
  EXPECT_EQ(Find(rows, "Front").value, "5") << "whole millimetres";
  EXPECT_EQ(Find(rows, "Horizontal").value, "2.5") << "tenths of a millimetre";
  EXPECT_EQ(Find(rows, "Vertical").value, "-1.5");
  EXPECT_EQ(Find(rows, "Horizontal").indent, 2);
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
  GetSettingLabel("ES_COPIES", label, SETTING_LABEL_CHARS);
  EXPECT_EQ(std::u16string(label), u"Copies first");
  GetSettingLabel("ES_Missing", label, SETTING_LABEL_CHARS);
  EXPECT_EQ(label[0], 0);
}

}  // namespace
}  // namespace easysetsheettest
