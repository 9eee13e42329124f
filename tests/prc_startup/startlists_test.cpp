// The lists the start-up pass builds from the shipped model, compared with a reviewed dump: the
// colour lists, the printer binding-edge lists and the built-in watermarks; and the same lists
// from small models that show each rule of the pass.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "driver_folder.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include "settings/bindingedges.h"
#include "startpass.h"
#include "starttexts.h"
#include "startup.h"
#include "startwatermarks.h"
#include "vdfc/builder.h"

namespace {

using prctest::DriverFolder;

std::string Narrow(const WCHAR* p, size_t max) {
  std::string out;
  for (size_t i = 0; i < max && p[i]; ++i) out += p[i] < 128 ? static_cast<char>(p[i]) : '?';
  return out;
}

void DumpRows(std::ostringstream& out, const char* title, const BYTE* rows, DWORD rowSize, DWORD capacity) {
  out << "[" << title << "]\n";
  for (DWORD i = 0; i < capacity; ++i) {
    const auto* row = reinterpret_cast<const OptionEntry*>(rows + static_cast<size_t>(i) * rowSize);
    if (!row->szKeyword[0]) break;
    WCHAR name[OPTION_NAME_SIZE];
    std::memcpy(name, row->szName, sizeof name);
    out << "  " << std::string(row->szKeyword, strnlen(row->szKeyword, OPTION_KEYWORD_SIZE)) << " = "
        << row->nValue << " \"" << Narrow(name, OPTION_NAME_SIZE) << "\"\n";
  }
}

void DumpTable(std::ostringstream& out, const char* section, int occurrence = 0) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(section, occurrence);
  ASSERT_NE(t, nullptr) << section;
  std::string title = section;
  if (occurrence) title += " #" + std::to_string(occurrence + 1);
  DumpRows(out, title.c_str(), static_cast<const BYTE*>(t->pRows), t->dwRowSize, t->dwCapacity);
}

void DumpWatermark(std::ostringstream& out, const WMKINFO& w) {
  WCHAR title[32], text[129], font[32];
  std::memcpy(title, w.szWmkTitle, sizeof title);
  std::memcpy(text, w.szWmkStr, sizeof text);
  std::memcpy(font, w.szFontName, sizeof font);
  const WMKINFO c = w;
  out << "  " << std::string(c.szKey, strnlen(c.szKey, 32)) << " \"" << Narrow(title, 32) << "\" \""
      << Narrow(text, 129) << "\" font \"" << Narrow(font, 32) << "\" style " << c.nStyle << " size "
      << c.wSize << " colour 0x" << std::hex << c.crColor << std::dec << " angle " << c.nAngle << " pos "
      << c.ptWmkPos.x << "," << c.ptWmkPos.y << " frame " << c.wFrame << " flags " << int(c.bBkGrnd)
      << int(c.bFstPg) << int(c.bMultiStamp) << "\n";
}

std::string DumpStartLists() {
  std::ostringstream out;
  out << "# Colour lists\n";
  for (const char* s : {"ColorSetting", "RGBProf"}) DumpTable(out, s);
  for (const char* object : {"Text", "Img", "Graph"}) {
    const std::string o = object;
    DumpTable(out, (o + "_RGBProf").c_str(), 0);
    DumpTable(out, (o + "_RGBProf").c_str(), 1);
    for (const char* suffix : {"_RGBColorMatch", "_RGBGray", "_Halftone", "_Destination"})
      DumpTable(out, (o + suffix).c_str());
  }
  for (const char* s :
       {"SimulationProf", "DestinationProf", "Simu_CMYKGray", "PrintWithBlack_op", "BlackOverPrint_op",
        "ColAdj_PureBlack", "ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf",
        "ColAdj_Simu_CMYKGray", "ColAdj_EachObject", "ColAdj_ColorMatchType", "ColAdj_Screen",
        "ColAdj_Smoothing", "ColAdj_MatchBalance", "ColAdj_ScreenSmooth", "Pattern", "EdgeType_op"})
    DumpTable(out, s);
  DumpTable(out, "TwoColors", 0);
  DumpTable(out, "TwoColors", 1);
  out << "# Binding-edge lists\n";
  for (const char* s : {"BindingEdge_PRN_Portrait", "BindingEdge_PRN_Landscape"})
    DumpRows(out, s, reinterpret_cast<const BYTE*>(GetBindingEdgeTable(s)), sizeof(OptionEntry),
             BINDING_EDGE_TABLE_ROWS);
  DumpTable(out, "BindingEdge_MFP");
  out << "# Watermarks\n[Watermark]\n";
  for (int i = 0; i < CountDefaultWatermarks(); ++i) DumpWatermark(out, GetDefaultWatermarkTable()[i]);
  out << "[none name] \"" << Narrow(GetNoWatermarkName(), NO_WATERMARK_NAME_SIZE) << "\"\n[new watermark]\n";
  DumpWatermark(out, *GetNewWatermarkTemplate());
  out << "# Texts\n[overlay none name] \"" << Narrow(GetNoOverlayName(), MODEL_STRING_SIZE) << "\"\n";
  out << "[page-number preview] \"" << Narrow(GetPageNumberPreviewText(), MODEL_STRING_SIZE) << "\"\n";
  for (int i = 0; i < COPYRIGHT_NOTICES; ++i)
    out << "[copyright " << i + 1 << "] \"" << Narrow(GetCopyrightNotice(i), COPYRIGHT_NOTICE_SIZE) << "\"\n";
  return out.str();
}

class StartLists : public ::testing::Test {
 protected:
  void Attach(const std::vector<uint8_t>* model) {
    if (model)
      folder_.Write("ZEDQ_DEV.VDF", *model);
    else
      folder_.Copy("ZEDQ_DEV.VDF");
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL");
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
  }
  void TearDown() override {
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
    }
    ResetBuiltInOptionTables();
    ResetStartTexts();
    ResetDefaultWatermarks();
  }
  DriverFolder folder_;
  HMODULE anchor_ = nullptr;
};

TEST_F(StartLists, ShippedModelMatchesTheReviewedDump) {
  Attach(nullptr);
  ASSERT_NE(g_pCmnDevCap, nullptr);
  const std::string dump = DumpStartLists();
  const std::string goldenPath =
      std::string(ZEDQ_SOURCE_DIR) + "/tests/prc_startup/golden/startlists_QN450-3.txt";
  if (std::getenv("ZEDQ_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath) << dump;
    GTEST_SKIP() << "golden dump written to " << goldenPath;
  }
  std::ifstream in(goldenPath);
  std::string golden((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(dump, golden) << "review the difference, then run with ZEDQ_UPDATE_GOLDEN=1";
}

// Each rule of the pass on a small model: names of the colour-adjust lists, the edge types in the
// model's order, the rebuilt colour lists, the printer binding edges (only known keywords, a
// missing section leaves its list empty), the watermarks without "WM_None" and its title as the
// none name, the copyright lines, the overlay none name and the page-number preview.
TEST_F(StartLists, EachListFollowsItsSection) {
  vdfc::ModelBuilder b;
  b.section("DevInfo", "keyvalue").set("ColorDevice", "FALSE");
  b.section("ColAdj_Screen").item("OT_ScreenAuto", u"Automatic screen");
  b.section("TwoColors").item("BlackRed", u"Black and red").item("BlackCNRed", u"Red");
  b.section("EdgeType_op", "item16").entry("EdgeD", u"Sharpest").entry("EdgeB", u"Standard");
  b.section("ColorSetting", "item16").entry("Color_Photo", u"Photo").entry("Color_Nothing", u"Odd");
  b.section("BindingEdge_PRN_Portrait", "item16").entry("ShortEdgeTop", u"Top").entry("Middle", u"?");
  b.section("Watermark")
      .entry("WM_None")
      .set("title", u"Nothing")
      .section()
      .entry("WM_A")
      .set("title", u"A")
      .set("wm_text", u"AAA")
      .set("color", 0xFF);
  b.section("Dlg_VersionInfo").item("Copyright1_Line", u"(c) One").item("copyright3", u"Three");
  b.section("Overlay").item("Ovl_None", u"No form");
  b.section("DPE_PN_Preview").item("DPE_PN_Preview_PageNum", u"- 1 -");
  const std::vector<uint8_t> model = b.bytes();
  Attach(&model);
  const std::string dump = DumpStartLists();
  for (const char* expected :
       {"[ColAdj_Screen]\n  OT_ScreenAuto = ", "\"Automatic screen\"",
        "[TwoColors]\n  BlackRed = 0 \"Black and red\"", "[TwoColors #2]\n  BlackCNRed = 6 \"Red\"",
        "[EdgeType_op]\n  EdgeD = 2 \"Sharpest\"\n  EdgeB = 0 \"Standard\"\n[",
        "[ColorSetting]\n  Color_Photo = 2 \"Photo\"\n  Color_Nothing = 0 \"Odd\"\n[",
        "[BindingEdge_PRN_Portrait]\n  ShortEdgeTop = 6 \"Top\"\n[BindingEdge_PRN_Landscape]\n[",
        "[none name] \"Nothing\"", "[copyright 1] \"(c) One\"", "[copyright 2] \"\"",
        "[copyright 3] \"Three\"", "[overlay none name] \"No form\"", "[page-number preview] \"- 1 -\""})
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
  // One watermark, grey on a monochrome model, and the template grey as well.
  EXPECT_EQ(1, CountDefaultWatermarks());
  EXPECT_STREQ("WM_A", GetDefaultWatermarkTable()[0].szKey);
  EXPECT_EQ(0x808080, +GetDefaultWatermarkTable()[0].crColor);
  EXPECT_EQ(0x808080, +GetNewWatermarkTemplate()->crColor);
}

}  // namespace

namespace {

// The built-in watermarks from a model: the first 20 entries at most, "WM_None" only renames the
// none entry.
TEST_F(StartLists, WatermarkSectionKeepsTwentyAndLeavesOutTheNoneEntry) {
  struct Case {
    int entries;
    bool noneFirst;
    int records;
    const char* none;
  } cases[] = {
      {25, false, 20, "<None>"},
      {0, true, 0, "Nothing"},
      {20, true, 19, "Nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    vdfc::ModelBuilder b;
    vdfc::SectionBuilder wm = b.section("Watermark");
    if (c.noneFirst) wm.entry("WM_None").set("title", u"Nothing");
    for (int i = 0; i < c.entries; ++i) {
      const std::string key = "WM_" + std::to_string(100 + i);
      // Every other record has no title of its own and still counts.
      if (i % 2)
        wm.entry(key).set("wm_text", u"x");
      else
        wm.entry(key).set("title", std::u16string(u"T") + char16_t(u'A' + i)).set("wm_text", u"x");
    }
    const std::vector<uint8_t> model = b.bytes();
    Attach(&model);
    EXPECT_EQ(c.records, CountDefaultWatermarks());
    EXPECT_EQ(c.none, Narrow(GetNoWatermarkName(), NO_WATERMARK_NAME_SIZE));
    if (c.records) {
      EXPECT_STREQ("WM_100", GetDefaultWatermarkTable()[0].szKey);
      EXPECT_STREQ(("WM_" + std::to_string(99 + c.records)).c_str(),
                   GetDefaultWatermarkTable()[c.records - 1].szKey);
    }
    TearDown();
    anchor_ = nullptr;
  }
}

}  // namespace
