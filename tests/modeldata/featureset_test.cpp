// Feature switches of the model data: the three passes over FeatureSetting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <zplat/system.h>

#include "modeldata/featureset.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The record after all three passes over a model file built from the bytes.
CMNDCDATA ReadSwitchesFromBytes(const std::vector<uint8_t>& bytes, FeaturePassModule module = FEATURE_PASS_UI_MODULE) {
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's file.
  std::string path = (fs::temp_directory_path() / ("featureset_test_" + std::to_string(getpid()) + ".vdf")).string();
  {
    // The inner scope closes the stream, and so flushes it, before the model file is opened.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Widens byte by byte, which keeps the path intact as long as it is ASCII.
  std::u16string wide(path.begin(), path.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  // ASSERT_NE cannot be used in a function that returns a value, so a failed open is recorded and
  // the run goes on with a null file, which both loaders accept.
  EXPECT_NE(file, nullptr);
  CMNDCDATA data;
  // A 32-bit field that no pass writes would read as 0xA5A5A5A5, or -1515870811, which none of the
  // expected values equals.
  std::memset(&data, 0xA5, sizeof data);  // the passes must set every field they own
  LoadFeatureSettings(file, &data, module);
  ReadMyTabSwitches(file, &data);
  CloseModelFile(file);
  fs::remove(path);
  return data;
}

// The pairs go into the section in the given order and with repeats, which the cases on duplicate
// and order-dependent keys rely on. The Version section is there in each such file.
CMNDCDATA ReadSwitches(const Pairs& pairs, FeaturePassModule module = FEATURE_PASS_UI_MODULE) {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6");
  auto s = b.section("FeatureSetting");
  for (const auto& [k, v] : pairs) s.set(k, v);
  return ReadSwitchesFromBytes(b.bytes(), module);
}

}  // namespace

TEST(FeatureSettings, WithoutTheSectionOnlyPresets) {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6");
  CMNDCDATA d = ReadSwitchesFromBytes(b.bytes());
  // The unary plus makes a temporary copy of the value. The EXPECT macros take their arguments by
  // reference, and a reference cannot bind to a misaligned member of a packed record.
  EXPECT_EQ(+d.Pattern, 1);
  EXPECT_EQ(+d.PPS_LVEditLines, 20);
  EXPECT_EQ(+d.ChapterMaxCnt, 30);
  EXPECT_STREQ(d.PaperMergeSize, "UserPaper");
  // This byte held 0xA5 before the load, so a zero shows that the text buffer is cleared well
  // behind the short preset.
  EXPECT_EQ(d.PaperMergeSize[128], 0);
  EXPECT_EQ(+d.Dlg_MediaType, 0);
  EXPECT_EQ(+d.Watermark_DrawType, 0);
  EXPECT_EQ(+d.Separator_HostName, 1);
  EXPECT_EQ(+d.Dlg_ColorAdjust_Type, 1);
  EXPECT_EQ(+d.nPageNumStartPageMax, 99999);
  EXPECT_EQ(+d.nDpeNumberingStartNumMax, 9999);
  EXPECT_EQ(+d.nChapterNumberMax, 100);
  EXPECT_EQ(+d.SeparatePagePrint, 0);
  EXPECT_EQ(+d.SeparatePagePrintByDriver, 0);
  EXPECT_EQ(+d.CopyProtect_DriverDlg, 0);
  EXPECT_EQ(+d.UserAuthentication_M, 1);
  EXPECT_EQ(+d.SelectColorUI, 1);
  EXPECT_EQ(+d.Collate, 1);
  EXPECT_EQ(+d.SeparatePage_Type, 1);
  EXPECT_EQ(+d.Overlay_Shared, 0);
  EXPECT_EQ(+d.UseLongLengthPaper, 0);
  EXPECT_EQ(+d.WatermarkTextDensityKind, 1);
  EXPECT_EQ(+d.HeaderFooterTextColor, 1);
  EXPECT_EQ(+d.MyTab_Open, 0);
  EXPECT_EQ(+d.MyTab_OpenCopy, 0);
  EXPECT_EQ(+d.MyTab_Management, 0);
  // A missing file gives the same.
  CMNDCDATA none;
  // Filled with the same pattern, so that the values checked below can only come from the loaders
  // and not from leftover zeros.
  std::memset(&none, 0xA5, sizeof none);
  LoadFeatureSettings(nullptr, &none, FEATURE_PASS_UI_MODULE);
  ReadMyTabSwitches(nullptr, &none);
  // Compares the raw four bytes of the field, which needs no aligned access.
  EXPECT_EQ(std::memcmp(&none.SeparatePagePrint, &d.SeparatePagePrint, 4), 0);
  EXPECT_EQ(+none.PPS_LVEditLines, 20);
  LoadFeatureSettings(nullptr, nullptr, FEATURE_PASS_UI_MODULE);  // a null record: nothing happens
}

// One row of the table: the entries to write, in order, and the single field to look at
// afterwards. Storing an offset instead of a member pointer lets one table cover fields all over
// the packed record.
struct SwitchCase {
  Pairs pairs;
  size_t field;  // offset of a 32-bit field
  LONG expected;
};

#define F(name) offsetof(CMNDCDATA, name)

// Goes through memcpy because the offset may not be aligned for a LONG.
LONG FieldValue(const CMNDCDATA& d, size_t offset) {
  LONG v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(&d) + offset, sizeof v);
  return v;
}

// Keys and values match without regard to case, but as whole strings: "ENABLE" switches Staple on,
// "Enabled" and "Enable " with a trailing space leave it 0. An unknown value has no common result;
// it depends on the key, so "Other" gives 1 for Dlg_ColorSetting and 0 for PPS_TabPaperSetting.
TEST(FeatureSettings, ValuesAndTheirFields) {
  // Numbers out of range are treated per key. PPS_LVEditLines is clamped, 5 to 20 and 1000 to 256,
  // while ChapterMaxCnt falls back to 30 for 100 as well as for 7, even after a valid 50. Some
  // keys depend on entries before them: OHP_Interleave_op gives 1 only when OHP_Interleave was
  // enabled earlier, and Overlay_Shared gives 1 only after the two overlay type keys.
  const SwitchCase cases[] = {
      {{{"Staple", "Enable"}}, F(Staple), 1},
      {{{"Staple", "ENABLE"}}, F(Staple), 1},
      {{{"staple", "enable"}}, F(Staple), 1},
      {{{"Staple", "Enabled"}}, F(Staple), 0},
      {{{"Staple", "Enable "}}, F(Staple), 0},
      {{{"Staple", "Enable"}, {"Staple", "Disable"}}, F(Staple), 0},  // the last entry wins
      {{{"Dlg_MediaType", "TYPE3"}}, F(Dlg_MediaType), 3},
      {{{"Dlg_MediaType", "type7"}}, F(Dlg_MediaType), 7},
      {{{"Dlg_MediaType", "TYPE03"}}, F(Dlg_MediaType), 1},
      {{{"Dlg_MediaType", "TYPE0"}}, F(Dlg_MediaType), 1},
      {{{"Dlg_MediaType", "TYPE256"}}, F(Dlg_MediaType), 1},
      {{{"Dlg_MediaType", "TYPE255"}}, F(Dlg_MediaType), 255},
      {{{"Dlg_MediaType", "Enable"}}, F(Dlg_MediaType), 1},
      {{{"PPS_LVEditLines", "5"}}, F(PPS_LVEditLines), 20},
      {{{"PPS_LVEditLines", "1000"}}, F(PPS_LVEditLines), 256},
      {{{"PPS_LVEditLines", "lines"}}, F(PPS_LVEditLines), 20},
      {{{"PPS_LVEditLines", " 64x"}}, F(PPS_LVEditLines), 64},
      {{{"ChapterMaxCnt", "99"}}, F(ChapterMaxCnt), 99},
      {{{"ChapterMaxCnt", "100"}}, F(ChapterMaxCnt), 30},
      {{{"ChapterMaxCnt", "30"}}, F(ChapterMaxCnt), 30},
      {{{"ChapterMaxCnt", ""}}, F(ChapterMaxCnt), 30},
      {{{"ChapterMaxCnt", "50"}, {"ChapterMaxCnt", "7"}}, F(ChapterMaxCnt), 30},
      {{{"VEPJLVer", "3"}}, F(VEPJLVer), 3},
      {{{"VEPJLVer", "-3"}}, F(VEPJLVer), 0},
      {{{"CopyProtect", "Driver"}}, F(CopyProtect), 256},
      {{{"CopyProtect", "TYPE2"}}, F(CopyProtect), 2},
      {{{"CopyProtect", "TYPE3"}}, F(CopyProtect), 0},
      {{{"Pattern", "Disable"}}, F(Pattern), 0},
      {{{"BookletCentering", "Yes"}}, F(BookletCentering), 1},
      {{{"BindingEdge", "4bind"}}, F(BindingEdge), 1},
      {{{"ColorProfileSource", "DevLink"}}, F(ColorProfileSource), 1},
      {{{"Dlg_ColorSetting", "Other"}}, F(Dlg_ColorSetting), 1},
      {{{"Dlg_ColorSetting", "TYPE4"}}, F(Dlg_ColorSetting), 4},
      {{{"PPS_TabPaperSetting", "TYPE9"}}, F(PPS_TabPaperSetting), 9},
      {{{"PPS_TabPaperSetting", "Other"}}, F(PPS_TabPaperSetting), 0},
      {{{"Watermark_DrawType", "x"}}, F(Watermark_DrawType), 1},
      {{{"PaperMergeRange", " -15"}}, F(PaperMergeRange), -15},
      {{{"SelectColorUI", "RadioButton"}}, F(SelectColorUI), 2},
      {{{"SelectColorUI", "Other"}}, F(SelectColorUI), 1},
      {{{"Collate", "Enable"}}, F(Collate), 1},
      {{{"Collate", "Disable"}}, F(Collate), 0},
      {{{"ColAdj_DLMgr", "Other"}}, F(ColAdj_DLMgr), 0},
      {{{"Overlay_DlgType", "SoftAndPrinter2Overlay"}}, F(Overlay_DlgType), 2},
      {{{"SoftOverlay_DlgType", "TYPE3"}}, F(SoftOverlay_DlgType), 1},
      {{{"DateTimePageColor", "TypeColor"}}, F(DateTimePageColor), 1},
      {{{"DateTimePageColor", "Disable"}}, F(DateTimePageColor), 0},
      {{{"Img_EdgeEnhance", "Other"}}, F(Img_EdgeEnhance), 1},
      {{{"UseLongLengthPaper", "Enable"}}, F(UseLongLengthPaper), 1},
      {{{"SeparatePage_Type", "DriverTYPE2"}}, F(SeparatePage_Type), 2},
      {{{"SeparatePage_Type", "TYPE5"}}, F(SeparatePage_Type), 5},
      {{{"MyTab_Management", "Enable"}}, F(MyTab_Management), 1},
      {{{"OHP_Interleave", "Enable"}, {"OHP_Interleave_op", "Other"}}, F(OHP_Interleave_op), 1},
      {{{"OHP_Interleave_op", "Other"}, {"OHP_Interleave", "Enable"}}, F(OHP_Interleave_op), 0},
      {{{"OHP_Interleave", "Enable"}, {"OHP_Interleave_op", "Disable"}}, F(OHP_Interleave_op), 0},
      {{{"Smoothing", "Enable_JALocale"}}, F(Smoothing), 0},  // the user's country is 1
      {{{"Overlay_Shared", "Enable"}, {"Overlay_DlgType", "SoftAndPrinter2Overlay"}, {"SoftOverlay_DlgType", "TYPE2"}},
       F(Overlay_Shared), 0},
      {{{"Overlay_DlgType", "SoftAndPrinter2Overlay"}, {"SoftOverlay_DlgType", "TYPE2"}, {"Overlay_Shared", "Enable"}},
       F(Overlay_Shared), 1},
  };
  // Each case gets its own file and record, so no value carries over from the case before.
  for (const SwitchCase& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.pairs) trace += k + "=" + v + " ";
    // All cases share one EXPECT line, so the trace is what tells which entries failed.
    SCOPED_TRACE(trace);
    CMNDCDATA d = ReadSwitches(c.pairs);
    EXPECT_EQ(FieldValue(d, c.field), c.expected);
  }
}

// "Driver" for SeparatePagePrint sets both the switch and its ByDriver field, "Other" only the
// switch. A TYPE value of Dlg_ColorAdjust is split: "TYPE4" gives the switch 1 and the type 4.
TEST(FeatureSettings, KeysThatFillTwoFields) {
  CMNDCDATA d = ReadSwitches({{"UserAuthentication", "Enable"}, {"SeparatePagePrint", "Driver"},
                              {"HeaderFooterNumber", "Number"}, {"Dlg_ColorAdjust", "TYPE4"},
                              {"CopyProtect_DlgType", "DriverTYPE3"}});
  EXPECT_EQ(+d.UserAuthentication, 1);
  EXPECT_EQ(+d.UserAuthenticationSetup, 1);
  EXPECT_EQ(+d.SeparatePagePrint, 1);
  EXPECT_EQ(+d.SeparatePagePrintByDriver, 1);
  EXPECT_EQ(+d.HeaderFooterNumber_HeaderFooter, 0);
  EXPECT_EQ(+d.HeaderFooterNumber_Number, 1);
  EXPECT_EQ(+d.Dlg_ColorAdjust, 1);
  EXPECT_EQ(+d.Dlg_ColorAdjust_Type, 4);
  EXPECT_EQ(+d.CopyProtect_DlgType, 3);
  EXPECT_EQ(+d.CopyProtect_DriverDlg, 1);

  d = ReadSwitches({{"SeparatePagePrint", "Other"}, {"Dlg_ColorAdjust", "Disable"},
                    {"CopyProtect_DlgType", "DriverTYPE3"}, {"CopyProtect_DlgType", "TYPE4"}});
  EXPECT_EQ(+d.SeparatePagePrint, 1);
  EXPECT_EQ(+d.SeparatePagePrintByDriver, 0);
  EXPECT_EQ(+d.Dlg_ColorAdjust, 0);
  // "Disable" clears the switch only; the type stays at its preset of 1.
  EXPECT_EQ(+d.Dlg_ColorAdjust_Type, 1);
  EXPECT_EQ(+d.CopyProtect_DlgType, 4);
  EXPECT_EQ(+d.CopyProtect_DriverDlg, 1);  // never set back
}

// The page number limit is a side effect of this key: "TYPE2" lowers the start page maximum from
// the preset 99999 to 9999, and "TYPE3" leaves it alone.
TEST(FeatureSettings, DateTimePageTypeTwoSetsPageNumberLimits) {
  CMNDCDATA d = ReadSwitches({{"DateTimePage_DlgType", "TYPE2"}});
  EXPECT_EQ(+d.DateTimePage_DlgType, 2);
  EXPECT_EQ(+d.nPageNumStartPageMax, 9999);
  EXPECT_EQ(+d.nDpePageNumStartNumMax, 9999);
  EXPECT_EQ(+d.nPageNumStartPageMin, 1);
  d = ReadSwitches({{"DateTimePage_DlgType", "TYPE3"}});
  EXPECT_EQ(+d.nPageNumStartPageMax, 99999);
}

TEST(FeatureSettings, PaperMergeSizeAndMyTab) {
  // These keys have three results: "ON" gives 1, "only" gives 2, and the shortened "onl" gives 0,
  // so a prefix is not enough. The Copy fields must end up equal to their originals.
  CMNDCDATA d = ReadSwitches({{"PaperMergeSize", "A3"}, {"MyTab_Open", "ON"}, {"MyTab_Open_User", "only"},
                              {"MyTab_Open_Client", "onl"}, {"MyTab_Edit", "only"}});
  EXPECT_STREQ(d.PaperMergeSize, "A3");
  EXPECT_EQ(+d.MyTab_Open, 1);
  EXPECT_EQ(+d.MyTab_OpenCopy, 1);
  EXPECT_EQ(+d.MyTab_Open_User, 2);
  EXPECT_EQ(+d.MyTab_Open_UserCopy, 2);
  EXPECT_EQ(+d.MyTab_Open_Client, 0);
  EXPECT_EQ(+d.MyTab_Edit, 2);
}

TEST(FeatureSettings, JapaneseSmoothingOnlyInTheUiModuleForJapan) {
  // 0x0411 is the Japanese locale, for which the country code is 81. The value "Enable_JALocale"
  // needs both this country and the UI module, so the same file gives 0 for the other module.
  ASSERT_TRUE(ZPlatSetUserLocale(0x0411));
  EXPECT_EQ(GetUserCountryCode(), 81);
  EXPECT_EQ(ReadSwitches({{"Smoothing", "Enable_JALocale"}}).Smoothing, 1);
  EXPECT_EQ(ReadSwitches({{"Smoothing", "Enable_JALocale"}}, FEATURE_PASS_OTHER_MODULE).Smoothing, 0);
  // Goes back to the locale with country code 1, because the Smoothing case in the table above
  // expects 0 and would fail under a Japanese one.
  ASSERT_TRUE(ZPlatSetUserLocale(0x0409));
  EXPECT_EQ(GetUserCountryCode(), 1);
}

// 0 means "no valid type", so valid numbers run from 1 to 255. A leading zero, a missing number
// and a null text give 0 too, and callers such as the Dlg_MediaType key then apply their own
// fallback.
TEST(FeatureSettings, TypeNumbers) {
  EXPECT_EQ(ParseTypeNumber("TYPE1"), 1);
  EXPECT_EQ(ParseTypeNumber("Type255"), 255);
  EXPECT_EQ(ParseTypeNumber("TYPE256"), 0);
  EXPECT_EQ(ParseTypeNumber("TYPE01"), 0);
  EXPECT_EQ(ParseTypeNumber("TYPE"), 0);
  EXPECT_EQ(ParseTypeNumber(nullptr), 0);
  EXPECT_EQ(ParseDriverTypeNumber("drivertype12"), 12);
}

// A block whose count runs far past the file, or that points outside it, reads what the file
// holds and no more.
TEST(FeatureSettings, CorruptBlockIsReadSafely) {
  vdfc::ModelBuilder b;
  b.section("FeatureSetting").set("Staple", "Enable").set("Pattern", "Disable");
  // The image holds the bytes together with the offsets of its parts, so that a chosen word can be
  // overwritten in place.
  vdfc::model::Image image = b.image();
  const uint32_t block = image.section("FeatureSetting").keyValueBlock;
  // Works on a copy, so each corruption starts from the intact image. The value is written low
  // byte first: 0xFFFFFFF0 becomes F0 FF FF FF.
  auto patched = [&](uint32_t at, uint32_t value) {
    std::vector<uint8_t> bytes = image.bytes;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  // The block's first word is its entry count, here 4294967295 instead of 2. Both real entries
  // must still be found.
  CMNDCDATA d = ReadSwitchesFromBytes(patched(block, 0xFFFFFFFFu));
  EXPECT_EQ(+d.Staple, 1);
  EXPECT_EQ(+d.Pattern, 0);
  // With this word pointing outside the file no entry can be read, so both switches show their
  // presets: Staple 0, Pattern 1.
  d = ReadSwitchesFromBytes(patched(block + 8, 0xFFFFFFF0u));
  EXPECT_EQ(+d.Staple, 0);
  EXPECT_EQ(+d.Pattern, 1);
  // The same at the section level: the block is not reached through the damaged array, and Pattern
  // keeps its preset.
  d = ReadSwitchesFromBytes(patched(image.section("FeatureSetting").array, 0x7FFFFFFFu));
  EXPECT_EQ(+d.Pattern, 1);
  // A file cut inside the second entry's key, and inside its value: the cut bytes read as zeros.
  std::vector<uint8_t> cut(image.bytes.begin(), image.bytes.begin() + block + 12 + 64 + 4);
  // The shortened key no longer matches Pattern, so the preset 1 remains, while the complete first
  // entry still takes effect.
  d = ReadSwitchesFromBytes(cut);
  EXPECT_EQ(+d.Staple, 1);
  EXPECT_EQ(+d.Pattern, 1);
  // This cut lies 32 bytes further on: the key is whole and matches, so the damaged value is
  // applied and the preset is lost.
  cut.assign(image.bytes.begin(), image.bytes.begin() + block + 12 + 64 + 36);
  d = ReadSwitchesFromBytes(cut);
  EXPECT_EQ(+d.Pattern, 0);  // "Dis": any other value than "Enable"
}

TEST(FeatureSettings, ShippedModel) {
  std::string path = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened gives an empty vector; stopping here keeps that from showing up
  // as a row of wrong switch values.
  ASSERT_FALSE(bytes.empty());
  CMNDCDATA d = ReadSwitchesFromBytes(bytes);
  EXPECT_EQ(+d.Staple, 1);
  EXPECT_EQ(+d.HolePunch, 1);
  // A value such as 2 here, or 40 edit lines below, differs from the presets 0 and 20, so it can
  // only come from the file.
  EXPECT_EQ(+d.Dlg_MediaType, 2);
  EXPECT_EQ(+d.UserAuthentication, 1);
  EXPECT_EQ(+d.UserAuthenticationSetup, 1);
  EXPECT_EQ(+d.PPS_LVEditLines, 40);
  EXPECT_EQ(+d.MyTab_Open, 1);
  EXPECT_EQ(+d.Chapter, 1);
  EXPECT_EQ(+d.BindingShift, 0);  // a switch the model leaves out stays off
}
