// The duplex and binding rules of the merge of public fields, the public duplex and colour fields,
// and device-capability answers that depend on the model lists.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixture.h"
#include "settings/devcaps.h"
#include "settings/papergeometry.h"

using settings_test::BuiltIn;
using settings_test::ModelFixture;

TEST(MergeDuplex, PrinterBindingMatrix) {
  struct Case {
    BYTE orientation, bNup, nNup, before;
    LONG duplex;
    BYTE after;
  } cases
      [] =
          {
              {1, 0, 1, 5, 2, 0}, {1, 0, 1, 1, 2, 1}, {2, 0, 1, 0, 2, 2}, {2, 0, 1, 3, 2, 3},
              {1, 0, 1, 0, 3, 6}, {1, 0, 1, 7, 3, 7}, {2, 0, 1, 0, 3, 4}, {2, 0, 1, 5, 3, 5},
              {1, 1, 1, 0, 2, 2},  // N-up 1 turns a portrait document onto a landscape sheet
              {2, 1, 3, 7, 2, 0},  // N-up 3 turns a landscape document onto a portrait sheet
              {1, 0, 1, 5, 1, 5},  // one-sided changes nothing
              {1, 1, 6, 5, 2, 5},  // N-up kinds above 5 change nothing
          };
  for (const Case& c : cases) {
    OEMDEV r = BuiltIn();
    r.nOrientation = c.orientation;
    r.bNup = c.bNup;
    r.nNup = c.nNup;
    r.nBinding = c.before;
    EXPECT_EQ(c.before != c.after, MergeDMode_SetPrnBinding(&r, c.duplex));
    EXPECT_EQ(c.after, +r.nBinding) << int(c.orientation) << " " << int(c.before) << " " << c.duplex;
  }
}

TEST(MergeDuplex, AutomaticBindingMatrix) {
  ModelFixture m;  // A4 has no feed-edge flag: left for a portrait sheet, top for a landscape one
  struct Case {
    BYTE orientation, bNup, nNup, bLayout;
    SHORT dmOrientation, dmDuplex;
    BYTE expected;
  } cases[] = {
      // Straight layouts: the automatic edge is 15 for portrait, 17 for landscape.
      {1, 0, 1, 0, 1, 3, 17},
      {2, 0, 1, 0, 2, 3, 15},
      {1, 0, 1, 0, 1, 2, 14},
      {2, 0, 1, 0, 2, 2, 14},
      {2, 0, 1, 0, 1, 2, 15},  // Dp 2, O 1, A 17
      {1, 0, 1, 0, 2, 2, 17},  // Dp 2, O 2, A 15
      // Turned layouts (N-up 1): the sheet flips, and so does the automatic edge.
      {1, 1, 1, 0, 1, 3, 15},  // A 17
      {1, 1, 1, 0, 1, 2, 14},
      // Combination inverts the class again.
      {1, 1, 1, 1, 1, 3, 17},
      // Other N-up kinds leave the binding.
      {1, 1, 6, 0, 1, 3, 14},
  };
  for (const Case& c : cases) {
    OEMDEV r = BuiltIn();
    r.nBinding = BINDING_AUTO;
    r.nOrientation = c.orientation;
    r.bNup = c.bNup;
    r.nNup = c.nNup;
    r.bLayout = c.bLayout;
    MergeDMode_SetTwoSided(&m.cmn, &r, c.dmOrientation, c.dmDuplex);
    EXPECT_EQ(2, +r.nDuplex);
    EXPECT_EQ(c.expected, +r.nBinding) << int(c.orientation) << " nup " << int(c.nNup) << " layout "
                                       << int(c.bLayout) << " O " << c.dmOrientation << " Dp " << c.dmDuplex;
  }
  OEMDEV r = BuiltIn();
  r.nBinding = BINDING_LEFT;
  EXPECT_TRUE(MergeDMode_SetTwoSided(&m.cmn, &r, 1, 3));
  EXPECT_EQ(BINDING_LEFT, +r.nBinding);
  EXPECT_FALSE(MergeDMode_SetTwoSided(&m.cmn, &r, 1, 3));
  EXPECT_TRUE(MergeDMode_SetOneSided(&r));
  EXPECT_FALSE(MergeDMode_SetOneSided(&r));
}

TEST(PublicFields, DuplexAndColour) {
  ModelFixture m;
  struct Case {
    LONG bindingEdgeSwitch;
    BYTE nDuplex, nBinding, bMusenToji;
    BOOL excel;
    DWORD hostVersion;
    SHORT before, after;
  } cases[] = {
      {0, 1, 14, 0, FALSE, 0, 2, DMDUP_SIMPLEX},
      {0, 3, 14, 0, FALSE, 0, 1, DMDUP_VERTICAL},
      {0, 1, 14, 1, FALSE, 0, 1, DMDUP_SIMPLEX},
      {0, 2, 15, 0, FALSE, 0, 1, DMDUP_VERTICAL},    // left binding on a portrait sheet: long edge
      {0, 2, 17, 0, FALSE, 0, 1, DMDUP_HORIZONTAL},  // top binding on a portrait sheet: short edge
      {1, 2, 0, 0, FALSE, 0, 1, DMDUP_VERTICAL},
      {1, 2, 6, 0, FALSE, 0, 1, DMDUP_HORIZONTAL},
      {1, 1, 0, 0, FALSE, 0, 2, DMDUP_SIMPLEX},
      {0, 2, 15, 0, TRUE, 12, 3, 3},  // an old Excel keeps what the caller had
      {0, 2, 15, 0, TRUE, 14, 3, DMDUP_SIMPLEX},
  };
  for (const Case& c : cases) {
    m.cmn.BindingEdge = c.bindingEdgeSwitch;
    OEMDEV r = BuiltIn();
    r.nDuplex = c.nDuplex;
    r.nBinding = c.nBinding;
    r.bMusenToji = c.bMusenToji;
    r.dwHostProgramVersion = c.hostVersion;
    DEVMODEW dm;
    memset(&dm, 0, sizeof dm);
    dm.dmDuplex = c.before;
    SetCmnDModeDuplex(&m.cmn, &dm, &r, c.excel);
    EXPECT_EQ(c.after, dm.dmDuplex) << int(c.nDuplex) << " " << int(c.nBinding);
  }
  DEVMODEW dm;
  memset(&dm, 0, sizeof dm);
  OEMDEV r = BuiltIn();
  SetCmnDModeColor(nullptr, &dm, &r);
  EXPECT_EQ(DMCOLOR_COLOR, dm.dmColor);
  m.cmn.byDevInfo_dmColor = 2;
  SetCmnDModeColor(&m.cmn, &dm, &r);
  EXPECT_EQ(DMCOLOR_MONOCHROME, dm.dmColor);
  m.cmn.byDevInfo_dmColor = 3;
  m.cmn.SelectColorUI = 1;
  r.nColorMode = 1;
  SetCmnDModeColor(&m.cmn, &dm, &r);
  EXPECT_EQ(DMCOLOR_MONOCHROME, dm.dmColor);
  r.nColorMode = 0;
  SetCmnDModeColor(&m.cmn, &dm, &r);
  EXPECT_EQ(DMCOLOR_COLOR, dm.dmColor);
}

namespace {

std::vector<ResolutionEntry> Resolutions(std::initializer_list<std::pair<int, int>> pairs) {
  std::vector<ResolutionEntry> rows;
  int id = 0;
  for (auto& p : pairs) {
    ResolutionEntry e;
    memset(&e, 0, sizeof e);
    e.head.dwSize = sizeof e;
    snprintf(e.head.szKeyword, sizeof e.head.szKeyword, "Reso%d", id);
    e.head.nValue = id++;
    e.wResoH = static_cast<WORD>(p.first);
    e.wResoV = static_cast<WORD>(p.second);
    rows.push_back(e);
  }
  rows.emplace_back();
  memset(&rows.back(), 0, sizeof rows.back());
  return rows;
}

BOOL WINAPI LibraryAnswersCopies(const void*, const void*, const void*, const void*, WORD index, void*,
                                 INT* answer) {
  if (index != DC_COPIES) return FALSE;
  *answer = 42;
  return TRUE;
}

}  // namespace

TEST(DeviceCapabilities, ListsRatesAndTheLibrary) {
  ModelFixture m;
  std::vector<ResolutionEntry> resolutions = Resolutions({{600, 600}, {1200, 1200}, {600, 600}});
  m.cmn.pResolution = resolutions.data();
  // Two machines whose names share a prefix: each answers for itself only.
  MachineInfoItem one[] = {{"PrintRate", "30"}, {"PrintRateUnit", "lpm"}, {"", ""}};
  MachineInfoItem ten[] = {{"PrintRate", "100"}, {"PrintRatePPM", " +55x"}, {"", ""}};
  MachineInfoRow machines[3];
  memset(machines, 0, sizeof machines);
  strcpy(machines[0].szMachine, "MACHINE1");
  machines[0].nItemCount = 3;
  machines[0].pItems = one;
  strcpy(machines[1].szMachine, "MACHINE10");
  machines[1].nItemCount = 3;
  machines[1].pItems = ten;
  m.cmn.pMachineInfo = machines;
  m.cmn.nMachineInfoCount = 3;
  m.cmn.nDevInfo_PrintRate = 20;
  m.cmn.byDevInfo_PrintRateUnit = 9;  // unknown units count as pages per minute
  m.cmn.nDevInfo_PrintRatePPM = 21;
  // The device-option table with OpMachine selecting MACHINE10.
  std::vector<OptionEntry> values(3);
  memset(values.data(), 0, values.size() * sizeof(OptionEntry));
  strcpy(values[0].szKeyword, "MACHINE1");
  strcpy(values[1].szKeyword, "MACHINE10");
  DevOptionEntry table[2];
  memset(table, 0, sizeof table);
  strcpy(table[0].head.szKeyword, "OpMachine");
  table[0].pValues = values.data();
  DEVDMODE dev;
  ResetDevDModeFrom(&dev, nullptr);
  dev.DevOption.anOptionValue[0] = 1;

  SettingsEnv env = {&m.cmn, table, nullptr, nullptr};
  DEVMODEW dm;
  memset(&dm, 0, sizeof dm);
  OEMDEV r = BuiltIn();
  auto ask = [&](WORD index, void* out = nullptr) {
    return DeviceCapabilitiesFor(env, &dm, &r, &dev, index, out, nullptr);
  };
  EXPECT_EQ(2u, ask(DC_ENUMRESOLUTIONS));
  LONG pairs[4] = {};
  EXPECT_EQ(2u, ask(DC_ENUMRESOLUTIONS, pairs));
  EXPECT_EQ(600, pairs[0]);
  EXPECT_EQ(1200, pairs[3]);
  EXPECT_EQ(100u, ask(DC_PRINTRATE));
  EXPECT_EQ(1u, ask(DC_PRINTRATEUNIT));
  EXPECT_EQ(55u, ask(DC_PRINTRATEPPM));
  dev.DevOption.anOptionValue[0] = 0;  // MACHINE1
  EXPECT_EQ(30u, ask(DC_PRINTRATE));
  EXPECT_EQ(3u, ask(DC_PRINTRATEUNIT));
  EXPECT_EQ(21u, ask(DC_PRINTRATEPPM));
  EXPECT_EQ(9999u, ask(DC_COPIES));
  m.cmn.sCopiesMax = 0;  // no copies range in the model: still copies
  EXPECT_EQ(9999u, ask(DC_COPIES));
  // The device-information library answers first when it answers.
  env.pfnDeviceCapabilities = LibraryAnswersCopies;
  EXPECT_EQ(42u, ask(DC_COPIES));
  EXPECT_EQ(2u, ask(DC_ENUMRESOLUTIONS));
}
