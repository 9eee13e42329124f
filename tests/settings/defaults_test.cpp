// The default private settings record built from model data: the shipped model's record as a
// reviewed dump, and the rules of single sections on small models built in the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <zplat/paths.h>

#include "fixture.h"
#include "oemdevdump.h"
#include "modeldata/wmfonts.h"
#include "settings/defaults.h"
#include "settings/devoptions.h"
#include "settings/oemdevcore.h"
#include "vdfc/builder.h"

namespace fs = std::filesystem;

namespace {

// A model file on disk for as long as the object lives.
class ModelOnDisk {
 public:
  explicit ModelOnDisk(const std::vector<uint8_t>& bytes) {
    static int counter = 0;
    path_ = (fs::temp_directory_path() /
             ("settings_defaults_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".vdf"))
                .string();
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Open(path_);
  }
  explicit ModelOnDisk(const std::string& existing) { Open(existing); }
  ~ModelOnDisk() {
    Delete_CmnDevCap(cmn);
    if (file) CloseModelFile(file);
    if (!path_.empty()) fs::remove(path_);
  }
  ModelDataFile* file = nullptr;
  CMNDCDATA* cmn = nullptr;

 private:
  void Open(const std::string& path) {
    std::u16string wide(path.begin(), path.end());
    file = OpenModelFile(wide.c_str());
    cmn = Load_CmnDevCap(file);
  }
  std::string path_;
};

OEMDEV Build(ModelOnDisk& model, const char* paperKey = nullptr) {
  OEMDEV r;
  InitBuiltInOemDev(&r);
  BuildDefaultOemDevFrom(model.file, model.cmn, paperKey, &r);
  return r;
}

TEST(DefaultOemDev, ShippedModelMatchesTheReviewedDump) {
  ModelOnDisk model(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
  ASSERT_NE(nullptr, model.file);
  OEMDEV r = Build(model);
  SetOemDevChecksum(&r);
  EXPECT_TRUE(IsValidOemDev(&r));
  std::string dump = settings_test::DumpOemDev(r);
  std::string goldenPath = std::string(ZEDQ_SOURCE_DIR) + "/tests/settings/golden/default_oemdev_QN450-3.txt";
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath) << dump;
    GTEST_SKIP() << "golden dump written to " << goldenPath;
  }
  std::ifstream in(goldenPath);
  std::string golden((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(dump, golden) << "review the difference, then run with ZEDQ_UPDATE_GOLDEN=1";
}

TEST(DefaultOemDev, WithoutModelDataTheBuiltInValuesStay) {
  OEMDEV r;
  InitBuiltInOemDev(&r);
  BuildDefaultOemDevFrom(nullptr, nullptr, nullptr, &r);
  EXPECT_EQ(9, +r.nPaperSize);
  EXPECT_EQ(2100, +r.sizPaper.cx);
  EXPECT_EQ(43, +r.rcMargin.left);
  // The built-in font pairs, with the byte sum of each face name.
  EXPECT_EQ(9, +r.SubFontEntryNum);
  EXPECT_STREQ("Arial", r.SubTTFontName[0]);
  EXPECT_EQ(489, +r.SubTTFontNameNumber[0]);
  EXPECT_STREQ("HGPMincho-Light", r.SubPrnFontName[8]);
  EXPECT_EQ(32, +r.bySubPrnFontIndex[8]);
}

TEST(DefaultOemDev, SectionRules) {
  vdfc::ModelBuilder b;
  b.section("PaperSize")
      .defaultKey("A4")
      .entry("A4", u"A4", 9)
      .set("paper_id", 9)
      .set("width", 2100)
      .set("length", 2970)
      .section()
      .entry("Letter", u"Letter", 1)
      .set("paper_id", 1)
      .set("width", 2159)
      .set("length", 2794);
  b.section("ImgShiftPrn_FrontH").range(-100, 100, -3);
  b.section("BindShift_Front").range(0, 50, 10);
  b.section("BindShift_Back").range(0, 50, 10);
  b.section("Copies").range(1, 999, 3);
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  OEMDEV r = Build(model, "letter");
  EXPECT_EQ(1, +r.nPaperSize);
  EXPECT_EQ(2159, +r.sizPaper.cx);
  EXPECT_EQ(2159, +r.sizInUserDefPaperMM.cx);
  EXPECT_EQ(850, +r.sizInUserDefPaperIN.cx);  // (2159 * 100 + 127) / 254
  EXPECT_EQ(-30, +r.nFrontImgShiftX);
  EXPECT_EQ(-11, +r.nFrontImgShiftX_Inch);
  EXPECT_EQ(10, +r.nBindingUp);
  EXPECT_EQ(39, +r.nBindingUp_Inch);
  EXPECT_EQ(1, +r.bBindingSame);
  EXPECT_EQ(3, +r.nCopies);
  // A keyword no item has takes the section's default.
  OEMDEV d = Build(model, "Tabloid");
  EXPECT_EQ(9, d.nPaperSize);
}

// Texts of a packed record's UTF-16 field, read without forming a misaligned pointer.
template <size_t N>
std::u16string WText(const WCHAR (&field)[N]) {
  WCHAR copy[N];
  memcpy(copy, field, sizeof copy);
  return std::u16string(copy, std::char_traits<char16_t>::length(copy));
}

vdfc::ModelBuilder WatermarkModel(const char* defaultKey) {
  vdfc::ModelBuilder b;
  b.section("Watermark")
      .defaultKey(defaultKey)
      .entry("WM_None", u"None", 0)
      .section()
      .entry("WM_Secret", u"Secret", 1)
      .set("title", u"Secret")
      .set("wm_text", u"TOP SECRET")
      .set("font", u"Arial")
      .set("style", 1)
      .set("size", 72)
      .set("color", 0x0000FF)
      .set("angle", 45)
      .set("pos_x", 10)
      .set("pos_y", -20)
      .set("frame", 2);
  return b;
}

TEST(DefaultOemDev, WatermarkDefaultAndTextDensity) {
  {
    ModelOnDisk model(WatermarkModel("WM_Secret").bytes());
    ASSERT_NE(nullptr, model.file);
    model.cmn->bDevInfo_ColorDevice = 1;
    OEMDEV r = Build(model);
    EXPECT_EQ(1, +r.wWmkListPos);
    EXPECT_EQ(u"Secret", WText(r.WmkInfo.szWmkTitle));
    EXPECT_EQ(u"TOP SECRET", WText(r.WmkInfo.szWmkStr));
    EXPECT_EQ(u"Arial", WText(r.WmkInfo.szFontName));
    EXPECT_EQ(1, +r.WmkInfo.nStyle);
    EXPECT_EQ(72, +r.WmkInfo.wSize);
    EXPECT_EQ(0x0000FF, +r.WmkInfo.crColor);
    EXPECT_EQ(45, +r.WmkInfo.nAngle);
    EXPECT_EQ(10, +r.WmkInfo.ptWmkPos.x);
    EXPECT_EQ(-20, +r.WmkInfo.ptWmkPos.y);
    EXPECT_EQ(2, +r.WmkInfo.wFrame);
  }
  {
    // "WM_None" only moves the list position.
    ModelOnDisk model(WatermarkModel("WM_None").bytes());
    model.cmn->bDevInfo_ColorDevice = 1;
    OEMDEV builtIn = settings_test::BuiltIn();
    OEMDEV r = Build(model);
    EXPECT_EQ(0, +r.wWmkListPos);
    EXPECT_EQ(0, memcmp(&r.WmkInfo, &builtIn.WmkInfo, sizeof r.WmkInfo));
  }
  // Monochrome models print the watermark in the grey of the density default (clamped to 0..255),
  // or in middle grey without one.
  const struct {
    bool withDensity;
    LONG density;
    LONG colour;
  } cases[] = {{true, 300, 0x000000}, {true, -5, 0xFFFFFF}, {true, 55, 0xC8C8C8}, {false, 0, 0x808080}};
  for (const auto& c : cases) {
    vdfc::ModelBuilder b = WatermarkModel("WM_Secret");
    if (c.withDensity) b.section("WM_TextDensity").range(-1000, 1000, c.density);
    ModelOnDisk model(b.bytes());
    model.cmn->bDevInfo_ColorDevice = 0;
    OEMDEV r = Build(model);
    EXPECT_EQ(c.colour, +r.WmkInfo.crColor) << c.density;
  }
}

TEST(DefaultOemDev, BuiltInOptionTableLookups) {
  vdfc::ModelBuilder b;
  b.section("ColorSetting", "option").defaultKey("color_photo").entry("color_photo", u"Photo", 9);
  b.section("Img_Halftone", "option").defaultKey("Img_Smooth").entry("Img_Smooth", u"Smooth", 0);
  b.section("Graphics", "option").defaultKey("Graph_MatchImage").entry("Graph_MatchImage", u"Image", 0);
  b.section("Text_RGBProf", "option")
      .defaultKey("Text_RGBProf_SameAs")
      .entry("Text_RGBProf_SameAs", u"Same", 0);
  b.section("Text_Destination", "option")
      .defaultKey("Text_Destination_SameAs")
      .entry("Text_Destination_SameAs", u"", 0);
  b.section("ColAdj_PureBlack", "option").defaultKey("OT_PureBlack_ON").entry("OT_PureBlack_ON", u"On", 0);
  b.section("CPE_CP_Pattern", "option").defaultKey("CPE_CP_Pattern3").entry("CPE_CP_Pattern3", u"", 0);
  b.section("CSE_CP_Pattern", "option").defaultKey("CSE_CP_Pattern5").entry("CSE_CP_Pattern5", u"", 0);
  b.section("FontDownload", "option")
      .flags(0x100)
      .defaultKey("BitmapDownload")
      .entry("BitmapDownload", u"", 0);
  // A default keyword that only begins a row keyword matches nothing.
  b.section("Text_Halftone", "option").defaultKey("Text_Ultra").entry("Text_Ultra", u"", 0);
  b.section("WM_Font", "item16").defaultKey("F2").entry("F1", u"Arial").section().entry("F2", u"Courier New");
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  OEMDEV builtIn = settings_test::BuiltIn();
  OEMDEV r = Build(model);
  EXPECT_EQ(2, +r.nColorMatch);  // the built-in row's value, not the model entry's id
  EXPECT_EQ(2, +r.ColorImage.nScreen);
  EXPECT_EQ(1, +r.nColorGraphics);
  EXPECT_EQ(2, +r.nCharRGBColor);
  EXPECT_EQ(1, +r.nCharDestColor);
  EXPECT_EQ(2, +r.ColorAdjustMFP.OthersAll.nPureBlack);
  EXPECT_EQ(2, +r.ColorAdjustMFP.EachText.Others.nPureBlack);
  EXPECT_EQ(2, +r.ColorAdjustMFP.EachPhoto.Others.nPureBlack);
  EXPECT_EQ(2, +r.ColorAdjustMFP.EachEtcType2.Others.nPureBlack);
  EXPECT_EQ(5, +r.nBackPattern);  // "CSE_CP_Pattern" wins over "CPE_CP_Pattern"
  EXPECT_EQ(2, +r.nFontDownLoad);
  EXPECT_EQ(builtIn.ColorChar.nScreen, r.ColorChar.nScreen);
  EXPECT_EQ(u"Courier New", WText(r.szCPFontName));
  // The faces fill the module's watermark font table, in file order.
  EXPECT_EQ(u"Arial", WText(GetWatermarkFontTable()[0]));
  EXPECT_EQ(u"Courier New", WText(GetWatermarkFontTable()[1]));
  EXPECT_EQ(u"", WText(GetWatermarkFontTable()[2]));
  EXPECT_EQ(std::u16string(u"Courier New"), GetDefaultWatermarkFont());
  ResetWatermarkFontTable();
  // The profile name keeps its built-in text: the built-in rows carry no display name.
  EXPECT_EQ(WText(builtIn.CharRGBSc.szProfileName), WText(r.CharRGBSc.szProfileName));

  // Without the section flag the font download stays automatic.
  vdfc::ModelBuilder plain;
  plain.section("FontDownload", "option").defaultKey("BitmapDownload").entry("BitmapDownload", u"", 0);
  ModelOnDisk plainModel(plain.bytes());
  EXPECT_EQ(1, +Build(plainModel).nFontDownLoad);
}

TEST(DefaultOemDev, SwitchDependentSteps) {
  vdfc::ModelBuilder b;
  b.section("CPDE_String", "option").defaultKey("CPE_Invalid").entry("CPE_Invalid", u"", 0);
  b.section("CPDE_Pattern", "option").defaultKey("CPE_CP_Pattern4").entry("CPE_CP_Pattern4", u"", 0);
  b.section("CSE_CP_Pattern", "option").defaultKey("CSE_CP_Pattern5").entry("CSE_CP_Pattern5", u"", 0);
  b.section("PaperArrangement", "option")
      .defaultKey("On")
      .entry("Off", u"Off", 0)
      .section()
      .entry("On", u"On", 1);
  b.section("DPE_PageNumStartNum").range(-70000, 70000, 65535);
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  // Copy protection made by the device reads the device tables only.
  model.cmn->CopyProtect = 256;
  model.cmn->PaperArrangement = 1;
  model.cmn->Dlg_ColorAdjust = 1;
  model.cmn->Dlg_ColorAdjust_Type = 3;
  model.cmn->BindingEdge = 1;
  OEMDEV r = Build(model);
  EXPECT_EQ(3, +r.nFixedStamp);
  EXPECT_EQ(4, +r.nBackPattern);
  EXPECT_EQ(1, +r.bPaperArrangement);
  EXPECT_EQ(1, +r.ColorAdjustMFP.nMatchSettings);
  EXPECT_EQ(0, +r.ColorAdjustMFP.nMatchType);
  EXPECT_EQ(-1, +r.DateTimePageNo.nPN_StartNum);  // the low 16 bits, sign-extended
  // Without binding-edge lookups: 0 in portrait, 2 in landscape.
  EXPECT_EQ(r.nOrientation == 1 ? 0 : 2, +r.nBinding);
  // Without the model's arrangement list the built-in value stays.
  OEMDEV builtIn = settings_test::BuiltIn();
  model.cmn->CopyProtect = 0;
  void* list = model.cmn->pPaperArrangement;
  model.cmn->pPaperArrangement = nullptr;
  OEMDEV other = Build(model);
  model.cmn->pPaperArrangement = list;
  EXPECT_EQ(builtIn.bPaperArrangement, other.bPaperArrangement);
  EXPECT_EQ(5, +other.nBackPattern);
}

// The printer binding edges of models with the four positions come from their own lists; the
// Excel job-control default is 1 unless the model names one.
TEST(DefaultOemDev, BindingEdgeListsAndExcelJobControlDefault) {
  vdfc::ModelBuilder b;
  b.section("BindingEdge_PRN_Portrait", "option").defaultKey("ShortEdgeTop").entry("ShortEdgeTop", u"", 0);
  b.section("BindingEdge_PRN_Landscape", "option")
      .defaultKey("LongEdgeBottom")
      .entry("LongEdgeBottom", u"", 0);
  b.section("ExcelJobCtrl", "option")
      .defaultKey("ExcelJobCtrlOFF")
      .entry("ExcelJobCtrlOFF", u"Off", 0)
      .section()
      .entry("ExcelJobCtrlON", u"On", 1);
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  model.cmn->BindingEdge = 1;
  OEMDEV r = Build(model);
  EXPECT_EQ(r.nOrientation == 1 ? 6 : 3, +r.nBinding);
  model.cmn->nExcelJobCtrlDefault = 7;
  ApplyExcelJobCtrlDefault(model.file, model.cmn);
  EXPECT_EQ(0, +model.cmn->nExcelJobCtrlDefault);
  vdfc::ModelBuilder none;
  none.section("Version").item("Ver_Basic", u"6");
  ModelOnDisk other(none.bytes());
  ApplyExcelJobCtrlDefault(other.file, other.cmn);
  EXPECT_EQ(1, +other.cmn->nExcelJobCtrlDefault);
}

// The media-type dialog's detail switches by its kind.
TEST(DeviceOptions, MediaDetailSwitchesFollowTheDialogKind) {
  CMNDCDATA cmn;
  memset(&cmn, 0, sizeof cmn);
  cmn.MediaWeight = cmn.MediaColor = cmn.MediaPrePunched = 1;
  struct {
    LONG kind, weight, colour, prePunched;
  } cases[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 0, 1, 1}, {3, 0, 0, 0}};
  for (const auto& c : cases) {
    cmn.Dlg_MediaType = c.kind;
    EXPECT_EQ(c.weight, IsMediaWeightEnabled(&cmn)) << c.kind;
    EXPECT_EQ(c.colour, IsMediaColorEnabled(&cmn)) << c.kind;
    EXPECT_EQ(c.prePunched, IsMediaPrePunchedEnabled(&cmn)) << c.kind;
  }
  EXPECT_EQ(0, IsMediaWeightEnabled(nullptr));
}

TEST(DefaultOemDev, StampOfTheThirdCopyProtectDialog) {
  vdfc::ModelBuilder b;
  b.section("CPE_StringTYPE3_op", "option").defaultKey("CPE_DRAFT").entry("CPE_DRAFT", u"", 0);
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  model.cmn->CopyProtect = 1;
  model.cmn->CopyProtect_DlgType = 3;
  OEMDEV r = Build(model);
  EXPECT_EQ(0, +r.nStampType);  // a fixed stamp
  EXPECT_EQ(6, +r.nFixedStamp);
  model.cmn->CopyProtect_DlgType = 2;
  EXPECT_EQ(settings_test::BuiltIn().nFixedStamp, Build(model).nFixedStamp);
}

TEST(DeviceOptions, TableAndDefaults) {
  vdfc::ModelBuilder b;
  b.section("DeviceOption")
      .entry("OpA3Unit", u"A3 unit")
      .section()
      .entry("OpMachine", u"Machine")
      .section()
      .entry("OpNoValues", u"No values");
  b.section("OpA3Unit", "item16")
      .defaultKey("DisOpA3Unit")
      .entry("EnaOpA3Unit", u"Installed")
      .section()
      .entry("DisOpA3Unit", u"None");
  b.section("OpMachine", "item16")
      .defaultKey("MACHINE2")
      .entry("MACHINE1", u"One")
      .section()
      .entry("MACHINE2", u"Two");
  b.section("AutoAcquisition", "rec28").defaultKey("Off").entry("Off", u"Off", 0);
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  DEVOPTION opt;
  InitBuiltInDevOption(&opt);
  SetDefaultDevOptionValuesInto(model.file, model.cmn, nullptr, &opt);
  EXPECT_EQ(0, opt.nAutoAcquisition);
  DevOptionEntry* table = LoadDeviceOptions(model.file, model.cmn, &opt);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(3, opt.nOptionCount);
  EXPECT_EQ(1, opt.anOptionValue[0]);
  EXPECT_EQ(1, opt.anOptionValue[1]);
  // An option without its own section keeps its row with no values; the others stay usable.
  EXPECT_STREQ("OpNoValues", table[2].head.szKeyword);
  EXPECT_EQ(0, table[2].pValues[0].szKeyword[0]);
  EXPECT_STREQ("MACHINE2", GetSelectedDevOptionValue(table, &opt, "opmachine"));
  EXPECT_TRUE(MatchDevOptionValue(&opt, table, "OpA3Unit", "DisOpA3Unit"));
  EXPECT_FALSE(MatchDevOptionValue(&opt, table, "opa3unit", "DisOpA3Unit"));
  model.cmn->sUserPaperLengthMax = 12000;
  EXPECT_EQ(3556, GetUserPaperMaxLength(&opt, table, model.cmn));
  opt.anOptionValue[0] = 0;
  EXPECT_EQ(12000, GetUserPaperMaxLength(&opt, table, model.cmn));
  // A printer whose options do not count the A3 unit's row keeps the model's longest length.
  opt.anOptionValue[0] = 1;
  opt.nOptionCount = 0;
  EXPECT_EQ(12000, GetUserPaperMaxLength(&opt, table, model.cmn));
  FreeDevOptionTableRows(table);
}

// The shipped model's installed options: the machine value is a machine of the model's machine
// list, so the print-rate answers find its facts, and the units default to installed.
TEST(DeviceOptions, ShippedModel) {
  ModelOnDisk model(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
  ASSERT_NE(nullptr, model.file);
  DEVOPTION opt;
  InitBuiltInDevOption(&opt);
  SetDefaultDevOptionValuesInto(model.file, model.cmn, nullptr, &opt);
  EXPECT_EQ(1, opt.nAutoAcquisition);
  EXPECT_EQ(0, opt.nEMFSpool);
  EXPECT_EQ(0, opt.nEncryptionKey);
  DevOptionEntry* table = LoadDeviceOptions(model.file, model.cmn, &opt);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(11, opt.nOptionCount);
  EXPECT_STREQ("QN450-3", GetSelectedDevOptionValue(table, &opt, "OpMachine"));
  EXPECT_STREQ("OpMachinePhase2", GetSelectedDevOptionValue(table, &opt, "OpMachinePhase"));
  // The device's user authentication and account track are off as the printer leaves the factory.
  EXPECT_TRUE(MatchDevOptionValue(&opt, table, "DevUserAuthentication", "DevUserAuthentic_Dis"));
  EXPECT_TRUE(MatchDevOptionValue(&opt, table, "DevAccountTrack", "DevAccountTrack_Dis"));
  EXPECT_TRUE(MatchDevOptionValue(&opt, table, "OpHDD", "EnaOpHDD"));
  EXPECT_TRUE(MatchDevOptionValue(&opt, table, "OpA3Unit", "EnaOpA3Unit"));
  // The memory card is an extra the printer leaves the factory without.
  EXPECT_TRUE(MatchDevOptionValue(&opt, table, "OpMemoryCard1", "DisOpMemoryCard1"));
  for (LONG i = 0; i < opt.nOptionCount; ++i) EXPECT_NE(0, table[i].pValues[0].szKeyword[0]) << i;
  FreeDevOptionTableRows(table);
}

TEST(DefaultOemDev, FontSubstitutesFromTheFontModule) {
  std::u16string fontModule = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_FNT.DLL");
  vdfc::ModelBuilder b;
  auto pair = [](const char* trueType, const char* printer) {
    std::vector<uint8_t> bytes(64, 0);
    memcpy(bytes.data(), trueType, strlen(trueType));
    memcpy(bytes.data() + 32, printer, strlen(printer));
    return bytes;
  };
  b.section("XLFontSubList", "raw:64")
      .entry("Arial")
      .bytesAt(0, pair("Arial", "arial"))
      .entry("Nothing")
      .bytesAt(0, pair("Fancy Face", "No Such Printer Font"))
      .entry("Courier New")
      .bytesAt(0, pair("Courier New", "Courier"));
  ModelOnDisk model(b.bytes());
  ASSERT_NE(nullptr, model.file);
  OEMDEV r;
  InitBuiltInOemDev(&r);
  BuildDefaultOemDevFrom(model.file, model.cmn, nullptr, &r);
  LoadFontSubstitutes(fontModule.c_str(), model.file, &r);
  ASSERT_EQ(2, +r.SubFontEntryNum);  // the pair whose printer font is missing is dropped
  EXPECT_STREQ("Arial", r.SubTTFontName[0]);
  EXPECT_STREQ("arial", r.SubPrnFontName[0]);
  EXPECT_EQ(489, +r.SubTTFontNameNumber[0]);
  EXPECT_STREQ("Courier New", r.SubTTFontName[1]);
  EXPECT_NE(0, +r.bySubPrnFontIndex[1]);
  EXPECT_EQ(0, r.SubTTFontName[2][0]);

  // Without the section the list ends up empty; without the module it stays as it was.
  ModelOnDisk empty(vdfc::ModelBuilder().bytes());
  LoadFontSubstitutes(fontModule.c_str(), empty.file, &r);
  EXPECT_EQ(0, +r.SubFontEntryNum);
  r.SubFontEntryNum = 9;
  LoadFontSubstitutes(u"Z:\\no\\such\\ZEDQ_FNT.DLL", model.file, &r);
  EXPECT_EQ(9, +r.SubFontEntryNum);
}

// Every pair of the shipped model names a printer font that the font module has.
TEST(DefaultOemDev, ShippedFontSubstitutesAllResolve) {
  std::u16string fontModule = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_FNT.DLL");
  ModelOnDisk model(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF");
  ASSERT_NE(nullptr, model.file);
  OEMDEV r = Build(model);
  LoadFontSubstitutes(fontModule.c_str(), model.file, &r);
  const char* expected[][2] = {{"Arial", "Arial"},
                               {"Times New Roman", "Times New Roman"},
                               {"Courier New", "Courier"},
                               {"Symbol", "Symbol"},
                               {"Wingdings", "Wingdings"}};
  ASSERT_EQ(5, +r.SubFontEntryNum);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(expected[i][0], r.SubTTFontName[i]);
    EXPECT_STREQ(expected[i][1], r.SubPrnFontName[i]);
  }
}

}  // namespace
