// The start-job entries of the colour, paper and finishing, and stamp families: for each entry the
// variants that each relevant combination of settings selects. The command list is the shipped
// command file with every template replaced by its variant's own name, so what is sent reads as
// the list of variants in sending order (and a variant the shipped file lacks is never sent). The
// model is the shipped model; each case changes the job settings and, where a case needs it, a
// model switch.
#include <gtest/gtest.h>

#include <zplat/testkit.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "modeldata/capability.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"
#include "entry_cases.h"
#include "pjl/pjlemit.h"
#include "settings/oemdev.h"
#include "vdfc/layout.h"

#include "start_entries_fixture.h"

namespace {

using startentries::Case;
using startentries::StartJobEntries;

TEST_F(StartJobEntries, ColourModeAndQuality) { Check(ColourModeAndQualityCases()); }

// Custom colour (nColorMatch 8): the job's own setting per object kind chooses.
TEST_F(StartJobEntries, CustomColourSettings) { Check(CustomColourCases()); }

// Other colour modes: the colour map of the mode names the variant; without one only the edge
// entries send, Img_Edge off and the other two as toner save is.
TEST_F(StartJobEntries, ColourMapOfTheMode) {
  SettingRow photo[] = {{"Img_Halftone", "Img_Detail"}, {"Img_Edge", "Img_EdgeON"}, {"Text_RGBGray", "NoSuchVariant"}, {}};
  SettingRow autoRows[] = {{"Img_Halftone", "Img_Smooth"}, {}};
  ColorSettingEntry map[] = {{"Color_Photo", photo}, {"Color_Auto", autoRows}, {}};
  Check({
      {"Img_Halftone", nullptr, ""},
      {"Img_RGBProf", nullptr, ""},
      {"Img_Edge", Oem([](OEMDEV& o) { o.bImageEdgeEnhance = 1; o.bTonerSave = 1; }), "Img_EdgeOFF;"},
      {"Text_Edge", Oem([](OEMDEV& o) { o.bTonerSave = 1; }), "Text_EdgeON;"},
      {"Graph_Edge", Oem([](OEMDEV& o) { o.bGraphEdgeEnhance = 1; }), "Graph_EdgeOFF;"},
  });
  in.pColorSettings = map;
  Check({
      {"Img_Halftone", Oem([](OEMDEV& o) { o.nColorMatch = 2; }), "Img_Detail;"},
      {"Img_Edge", Oem([](OEMDEV& o) { o.nColorMatch = 2; }), "Img_EdgeON;"},
      {"Text_RGBGray", Oem([](OEMDEV& o) { o.nColorMatch = 2; }), ""},  // the map names a variant the entry lacks
      {"Img_RGBProf", Oem([](OEMDEV& o) { o.nColorMatch = 2; }), ""},   // no row for the entry
      {"Text_Edge", Oem([](OEMDEV& o) { o.nColorMatch = 2; o.bTonerSave = 1; }), "Text_EdgeON;"},
      {"Img_Halftone", Oem([](OEMDEV& o) { o.nColorMatch = 5; }), "Img_Smooth;"},  // every other mode: Color_Auto
      {"Img_Halftone", Oem([](OEMDEV& o) { o.nColorMatch = 3; }), ""},           // no Color_Presen list
      {"Img_Halftone", Oem([](OEMDEV& o) { o.nColorMatch = 8; o.ColorImage.nScreen = 1; }), "Img_Detail;"},
  });
}

// Copy protection made by the driver with dialog type 1 forces black marks on vivid images.
TEST_F(StartJobEntries, CopyProtectOverridesTheImageColour) { Check(CopyProtectColourCases()); }

TEST_F(StartJobEntries, PaperAndSources) { Check(PaperAndSourceCases()); }

TEST_F(StartJobEntries, LayoutSidesAndBinding) {
  void* pageList = reinterpret_cast<void*>(0x1234);
  void* chapterList = nullptr;
  in.pPageList = pageList;
  in.ppChapterPageList = &chapterList;
  Check(LayoutSidesAndBindingCases());
  EXPECT_EQ(chapterList, nullptr);  // the chapter list is set only with the chapter variant
  oem->bChapterMode = 1;
  std::memcpy(oem->szChapterPage, u"3,7-8", 12);
  EXPECT_EQ(Sent("Chapter"), "ChapterON;");
  EXPECT_EQ(chapterList, pageList);
}

TEST_F(StartJobEntries, Finishing) { Check(FinishingCases()); }

TEST_F(StartJobEntries, DateTimePageNumbersAndNumbering) { Check(DateTimeNumberingCases()); }

TEST_F(StartJobEntries, HeaderAndFooter) { Check(HeaderAndFooterCases()); }

TEST_F(StartJobEntries, CopyProtection) {
  Check(CopyProtectionCases());
  // The copy password is chosen whatever the device's hardening mode (the value formatter decides
  // whether a password is given).
  DEVOPTION dev{};
  dev.nHardSecurityMode = 1;
  in.pDevOption = &dev;
  Check({{"CSE_Password", Oem([](OEMDEV& o) { o.bCopyProtect = 1; o.bStamp = 1; o.nCSE_CopyProtectOp = 2; }), "CSE_Password;"}});
}

}  // namespace
