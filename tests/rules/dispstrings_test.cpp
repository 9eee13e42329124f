// Display-string tables: loading a section into the rows (first matching row, case ignored, empty
// texts keep the built-in text, a later section overwrites), writing a table into a headless
// dialog, the common table's preview rows, single texts and string lists.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dispstrings.h"
#include "temp_model.h"
#include "vdfc/builder.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

std::u16string Wide(const WCHAR* p) { return std::u16string(reinterpret_cast<const char16_t*>(p)); }

std::vector<DispStringRow> PageTable() {
  return {
      {{100}, u"", "Property_1"},
      {{1040, 1041}, u"", "PaperSize"},
      {{DISP_STRING_NOCONTROL}, u"CodeOnly", "NoteText"},
      {{1050}, u"Built-in", "Copies"},
      {{1060}, u"", "Copies"},  // same key: never filled
      {{1070}, u"", "Orientation"},
      {{0}, u"", ""},
  };
}

TEST(DispStringTest, SectionsFillTheFirstMatchingRowAndLaterSectionsOverwrite) {
  vdfc::ModelBuilder b;
  b.section("Property_1")
      .item("PROPERTY_1", u"Basics")
      .item("papersize", u"Paper Size:")
      .item("Copies", u"")  // empty: keeps the built-in text
      .item("Unknown", u"nowhere")
      .item("Orientation", std::u16string(120, u'o'));
  b.section("Dlg_Other").item("PaperSize", u"Size of paper:");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  ASSERT_NE(f, nullptr);
  std::vector<DispStringRow> table = PageTable();
  EXPECT_TRUE(LoadDispStringTable(f.get(), "Property_1", table.data()));
  EXPECT_FALSE(LoadDispStringTable(f.get(), "Missing", table.data()));
  EXPECT_EQ(Wide(table[0].szText), u"Basics");
  EXPECT_EQ(Wide(table[1].szText), u"Paper Size:");
  EXPECT_EQ(Wide(table[3].szText), u"Built-in");
  EXPECT_EQ(Wide(table[4].szText), u"");
  EXPECT_EQ(Wide(table[5].szText), std::u16string(95, u'o'));  // cut to the row
  EXPECT_TRUE(LoadDispStringTable(f.get(), "Dlg_Other", table.data()));
  EXPECT_EQ(Wide(table[1].szText), u"Size of paper:");
  EXPECT_EQ(Wide(table[0].szText), u"Basics");
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = CreateWindowExW(0, u"Static", u"Template caption", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(dlg_, nullptr);
    for (int id : {1, 2, 9, 1032, 1040, 1041, 1050, 1060, 1070, 1130, 1131, 1133, 1134, 1201})
      CreateWindowExW(0, u"Static", u"template", WS_CHILD, 0, 0, 10, 10, dlg_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(dlg_); }
  std::u16string Text(int id) const {
    WCHAR buf[200] = {};
    GetWindowTextW(id ? GetDlgItem(dlg_, id) : dlg_, buf, 200);
    return Wide(buf);
  }
  HWND dlg_ = nullptr;
};

TEST_F(DialogTest, TablesAreWrittenIntoCaptionAndControls) {
  std::vector<DispStringRow> table = PageTable();
  lstrcpynW(table[0].szText, u"Basics", DISP_STRING_TEXT);
  lstrcpynW(table[1].szText, u"Paper Size:", DISP_STRING_TEXT);
  EXPECT_TRUE(ReplaceDlgDispString(dlg_, table.data()));
  EXPECT_EQ(Text(0), u"Basics");
  EXPECT_EQ(Text(1040), u"Paper Size:");
  EXPECT_EQ(Text(1041), u"Paper Size:");
  EXPECT_EQ(Text(1050), u"Built-in");
  EXPECT_EQ(Text(1060), u"template");  // empty text: the template's stays
  EXPECT_EQ(Text(1070), u"template");
}

TEST_F(DialogTest, CommonItemsSkipTheOtherPreviewModes) {
  std::vector<DispStringRow> table(g_CommonDispStrings, g_CommonDispStrings + 17);
  const char16_t* texts[] = {u"Printer", u"Paper", u"Cover", u"Overlay", u"Watermark", u"Quality", u"Info",
                             u"Favorites", u"Default set", u"Untitled", u"Save...", u"Edit...", u"OK",
                             u"Cancel", u"Restore", u"Help"};
  for (int i = 0; i < 16; ++i) lstrcpynW(table[i].szText, texts[i], DISP_STRING_TEXT);
  EXPECT_TRUE(ReplaceDlgDispStringCmnItem(dlg_, table.data(), 100, nullptr));
  EXPECT_EQ(Text(1130), u"Printer");
  EXPECT_EQ(Text(0), u"Template caption");  // row 0 goes to its control, not the caption
  EXPECT_EQ(Text(1201), u"Info");
  EXPECT_EQ(Text(1131), u"Favorites");
  EXPECT_EQ(Text(1), u"OK");
  EXPECT_EQ(Text(1032), u"Restore");
  EXPECT_EQ(Text(9), u"Help");
  // Written as an ordinary table, every view row would land on the toggle and the last one win.
  ReplaceDlgDispString(dlg_, table.data());
  EXPECT_EQ(Text(1130), u"Quality");
}

TEST(DispStringTest, SingleTextsAndStringLists) {
  vdfc::ModelBuilder b;
  b.section("DPE_PN_Preview").item("Other", u"x").item("dpe_pn_preview_pagenum", u"Page 1").item("DPE_PN_Preview_PageNum", u"second");
  b.section("Overlay").item("A", u"<None>").item("B", u"<No overlay>").item("C", u"");
  b.section("List").item("a", u"one").item("b", u"two");
  TempDataFile file(b.bytes());
  auto f = Open(file);
  WCHAR out[MODEL_STRING_SIZE] = u"unchanged";
  EXPECT_TRUE(FindSectionText(f.get(), "DPE_PN_Preview", "DPE_PN_Preview_PageNum", out));
  EXPECT_EQ(Wide(out), u"Page 1");  // the first match
  lstrcpynW(out, u"unchanged", MODEL_STRING_SIZE);
  EXPECT_FALSE(FindSectionText(f.get(), "DPE_PN_Preview", "Missing", out));
  EXPECT_FALSE(FindSectionText(nullptr, "DPE_PN_Preview", "Other", out));
  EXPECT_EQ(Wide(out), u"unchanged");

  WCHAR none[MODEL_STRING_SIZE] = u"<None>";
  EXPECT_TRUE(LoadStringList(f.get(), "Overlay", reinterpret_cast<BYTE*>(none), 0));
  EXPECT_EQ(Wide(none), u"<No overlay>");  // the last non-empty text
  WCHAR list[3][40] = {};
  EXPECT_TRUE(LoadStringList(f.get(), "List", reinterpret_cast<BYTE*>(list), sizeof list[0]));
  EXPECT_EQ(Wide(list[0]), u"one");
  EXPECT_EQ(Wide(list[1]), u"two");
  EXPECT_FALSE(LoadStringList(f.get(), "Missing", reinterpret_cast<BYTE*>(list), sizeof list[0]));

  const DWORD ids[] = {1040, 5001, 0, 0};
  EXPECT_EQ(HelpIdsToData(ids), reinterpret_cast<ULONG_PTR>(ids));
}

}  // namespace
