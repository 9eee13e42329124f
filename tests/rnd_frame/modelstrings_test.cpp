// Model texts of the rendering core: copy-protect texts filtered by the model's section, the
// watermark fonts with the fallback font, the separator-page labels and the per-context
// colour-setting command lists, each with the built-in values when the model has no section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../rules/temp_model.h"
#include "frame/modelstrings.h"
#include "frame/rndpdev.h"
#include "pjl/pjlemit.h"
#include "vdfc/builder.h"

namespace {

using rulestest::Open;
using rulestest::TempDataFile;

std::u16string W(LPCWSTR s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"<null>"; }

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The offset of a section's first entry record.
uint32_t FirstRecord(const std::vector<uint8_t>& bytes, const char* section) {
  TempDataFile file(bytes);
  auto f = Open(file);
  ModelSectionInfo info;
  DWORD record = 0;
  EXPECT_TRUE(ReadSectionInfo(f.get(), FindModelSection(f.get(), section) + MODEL_SECTION_INFO_OFFSET, &info));
  EXPECT_TRUE(ReadModelDword(f.get(), info.dwArray, &record));
  return record;
}

class ModelStrings : public ::testing::Test {
 protected:
  void SetUp() override { ResetModelStrings(); }
  void TearDown() override { ResetModelStrings(); }
};

TEST_F(ModelStrings, BuiltInTables) {
  const CopyProtectStringRow* rows = GetCopyProtectStringTable();
  EXPECT_STREQ("CPDE_String1", rows[0].szKeyword);
  EXPECT_EQ(8, +rows[7].lValue);
  EXPECT_STREQ("CPDE_Custom", rows[8].szKeyword);
  EXPECT_EQ(100, +rows[8].lValue);
  EXPECT_EQ(146u, +rows[8].dwSize);
  EXPECT_EQ(32515, +rows[8].wIcon);
  EXPECT_EQ(0, rows[9].szKeyword[0]);
  EXPECT_EQ(u"Arial", W(GetWatermarkFontName(0)));
  EXPECT_EQ(u"", W(GetCopyProtectFallbackFont()));
  const SeparatorTextEntry* sep = GetSeparatorPageText();
  EXPECT_EQ(u"SeparatorPage(Start)", W(sep[SEPARATOR_START].szLabel));
  EXPECT_STREQ("Sheet Number", sep[SEPARATOR_SHEET].szLabelA);
  EXPECT_STREQ("Times New Roman", sep[SEPARATOR_HOST].szFace);
  EXPECT_EQ(48, +sep[SEPARATOR_END].lPointSize);
  EXPECT_EQ(10, +sep[SEPARATOR_ACCESS].lPointSize);
  EXPECT_EQ(0, sep[6].szLabel[0]);
}

TEST_F(ModelStrings, CopyProtectRowsFollowTheModelSection) {
  vdfc::ModelBuilder b;
  b.section("CPDE_String").item("CPDE_String3", u"Copy").item("CPDE_Custom", u"Mine").item("Unknown", u"x");
  auto wm = b.section("WM_Font", "item16");
  wm.defaultKey("WM_F2");
  for (int i = 0; i < 40; ++i) {
    std::string key = "WM_F" + std::to_string(i);
    std::u16string name = u"Face " + std::u16string(1, char16_t(u'A' + i % 26));
    wm.entry(key, name);
  }
  TempDataFile file(b.bytes());
  auto f = Open(file);
  CMNDCDATA cap;
  std::memset(&cap, 0, sizeof cap);
  cap.CopyProtect = 256;
  LoadCopyProtectStrings(f.get(), &cap);
  const CopyProtectStringRow* rows = GetCopyProtectStringTable();
  EXPECT_STREQ("CPDE_String3", rows[0].szKeyword);
  EXPECT_EQ(u"Copy", W(rows[0].szText));
  EXPECT_STREQ("CPDE_Custom", rows[1].szKeyword);
  EXPECT_EQ(u"Mine", W(FindCopyProtectText(100)));
  EXPECT_EQ(0, rows[2].szKeyword[0]);
  EXPECT_EQ(nullptr, FindCopyProtectText(1));
  // 40 fonts fill 32 entries; the default's name is the fallback.
  EXPECT_EQ(u"Face F", W(GetWatermarkFontName(31)));
  EXPECT_EQ(nullptr, GetWatermarkFontName(32));
  EXPECT_EQ(u"Face C", W(GetCopyProtectFallbackFont()));

  // Copy protection not made by the driver: the built-in rows stay.
  cap.CopyProtect = 1;
  LoadCopyProtectStrings(f.get(), &cap);
  EXPECT_STREQ("CPDE_String1", GetCopyProtectStringTable()[0].szKeyword);
  EXPECT_EQ(u"Arial", W(GetWatermarkFontName(0)));
}

TEST_F(ModelStrings, ColourCommandsAndSeparatorTexts) {
  vdfc::ModelBuilder b;
  // Two command lists with their rows after the 40-byte head; the row offsets are patched below.
  auto cs = b.section("ColorSettingCommand", "raw:168");
  auto photo = cs.entry("Color_Photo");
  photo.bytesAt(0, {'C', 'o', 'l', 'o', 'r', '_', 'P', 'h', 'o', 't', 'o'}).i32At(32, 2);
  photo.bytesAt(40, {'R', 'G', 'B'}).bytesAt(72, {'P', 'h', 'o', 't', 'o'});
  photo.bytesAt(104, {'T', 'x', 't'}).bytesAt(136, {'O', 'n'});
  auto huge = cs.entry("Color_Auto");
  huge.bytesAt(0, {'C', 'o', 'l', 'o', 'r', '_', 'A', 'u', 't', 'o'}).i32At(32, 0x7FFFFFFF);
  // A separator record: label texts, font and sizes inline behind the six sub-records.
  auto sp = b.section("SeparatorPage", "raw:256");
  auto rec = sp.entry("Sep");
  rec.bytesAt(128, {'S', 't', 'a', 'r', 't'}).bytesAt(144, {'A', 'r', 'i', 'a', 'l'});
  rec.bytesAt(160, {'S', 0, 't', 0, 'a', 0, 'r', 0, 't', 0});
  rec.i32At(8 + 16, 36);
  std::vector<uint8_t> bytes = b.bytes();
  uint32_t first = FirstRecord(bytes, "ColorSettingCommand");
  Put32(bytes, first + 36, first + 40);
  Put32(bytes, first + 168 + 36, first + 40);  // a count far beyond the file: bounded by it
  uint32_t sep = FirstRecord(bytes, "SeparatorPage");
  Put32(bytes, sep + 8 + 4, sep + 128);
  Put32(bytes, sep + 8 + 8, sep + 160);
  Put32(bytes, sep + 8 + 12, sep + 144);

  TempDataFile file(bytes);
  auto f = Open(file);
  RenderPdev* pdev = static_cast<RenderPdev*>(GlobalAlloc(GPTR, sizeof(RenderPdev)));
  ASSERT_NE(nullptr, pdev);
  LoadColorAndSeparatorStringsFrom(pdev, f.get());
  auto* list = static_cast<const ColorSettingEntry*>(pdev->colorSettingCommands);
  ASSERT_NE(nullptr, list);
  EXPECT_STREQ("Color_Photo", list[0].szName);
  ASSERT_NE(nullptr, list[0].pRows);
  EXPECT_STREQ("RGB", list[0].pRows[0].szName);
  EXPECT_STREQ("Photo", list[0].pRows[0].szValue);
  EXPECT_STREQ("Txt", list[0].pRows[1].szName);
  EXPECT_EQ(0, list[0].pRows[2].szName[0]);
  EXPECT_STREQ("Color_Auto", list[1].szName);
  EXPECT_EQ(0, list[2].szName[0]);

  const SeparatorTextEntry* text = GetSeparatorPageText();
  EXPECT_EQ(u"Start", W(text[0].szLabel));
  EXPECT_STREQ("Start", text[0].szLabelA);
  EXPECT_STREQ("Arial", text[0].szFace);
  EXPECT_EQ(36, +text[0].lPointSize);
  EXPECT_EQ(0, text[1].szLabel[0]);  // the section's record replaces the whole table

  // Loading again replaces the list; freeing clears it.
  LoadColorAndSeparatorStringsFrom(pdev, f.get());
  FreeColorSettingCommands(pdev);
  EXPECT_EQ(nullptr, pdev->colorSettingCommands);
  FreeColorSettingCommands(pdev);
  GlobalFree(pdev);
}

}  // namespace
