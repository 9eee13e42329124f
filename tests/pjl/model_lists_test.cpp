// The option lists of the shipped model against the job header's value tables: every row of a
// list that the job header turns into a command holds a value the header knows, and the header
// sends, for that value, the command the row's option is. Rows are recognised by their keyword
// (the finishing positions, colour modes, sides and combinations have keywords of their own) or,
// where models name their own keywords, by the name a person picks (output methods, folds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "modeldata/optionrows.h"
#include "start_entries_fixture.h"

namespace {

// What one option is: the value the settings store for it and, for each start-job entry it
// drives, the variants that entry sends.
struct Sends {
  const char* entry;
  const char* sent;  // variants, each followed by ';'; alternatives for a value split by '|'
};

// Whether what was sent is one of the alternatives.
bool OneOf(const std::string& sent, const std::string& alternatives) {
  size_t from = 0;
  for (;;) {
    const size_t bar = alternatives.find('|', from);
    if (alternatives.compare(from, bar == std::string::npos ? std::string::npos : bar - from, sent) == 0) return true;
    if (bar == std::string::npos) return false;
    from = bar + 1;
  }
}
struct Known {
  std::vector<std::string> names;  // keywords or display names that mean this option
  std::vector<long> values;        // the values it may have (the first is the usual one)
  std::vector<Sends> sends;
};

struct Row {
  std::string keyword, name;
  long value;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The rows of a capability list, each stepping by its own size, up to the row without keyword.
std::vector<Row> Rows(const void* list) {
  std::vector<Row> rows;
  const BYTE* p = static_cast<const BYTE*>(list);
  for (int i = 0; p && i < 256; ++i) {
    const auto* e = reinterpret_cast<const OptionEntry*>(p);
    if (!e->szKeyword[0] || e->dwSize < sizeof(OptionEntry)) break;
    Row r;
    r.keyword.assign(e->szKeyword, strnlen(e->szKeyword, sizeof e->szKeyword));
    for (WCHAR c : e->szName) {
      if (!c) break;
      r.name += char(c < 0x80 ? c : '?');
    }
    r.value = e->nValue;
    rows.push_back(r);
    p += e->dwSize;
  }
  return rows;
}

using SetValue = std::function<void(OEMDEV&, long)>;

// Run for each shipped model, by the name of its folder under model/.
class ModelListsTest : public startentries::StartJobEntries, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    LoadModel(GetParam());
    StartJobEntries::SetUp();
  }
  // Every row of the list must be a known option, hold one of its values and make the header
  // send that option's commands.
  void CheckList(const char* listName, const void* list, const std::vector<Known>& known, const SetValue& set) {
    const std::vector<Row> rows = Rows(list);
    ASSERT_FALSE(rows.empty()) << "the shipped model " << GetParam() << " has no " << listName << " list";
    for (const Row& r : rows) {
      const Known* k = nullptr;
      for (const Known& cand : known)
        for (const std::string& n : cand.names)
          if (!k && (Lower(n) == Lower(r.name) || n == r.keyword)) k = &cand;
      if (!k) {
        ADD_FAILURE() << listName << " row " << r.keyword << " \"" << r.name << "\" (value " << r.value
                      << ") is no option the job header knows";
        continue;
      }
      EXPECT_TRUE(std::find(k->values.begin(), k->values.end(), r.value) != k->values.end())
          << listName << " row " << r.keyword << " \"" << r.name << "\" has value " << r.value << ", the job header's is "
          << k->values.front();
      for (const Sends& s : k->sends) {
        SetUp();
        set(*oem, r.value);
        const std::string sent = Sent(s.entry);
        EXPECT_TRUE(OneOf(sent, s.sent)) << "sent " << sent << ", not " << s.sent << ": " << listName << " row " << r.keyword << " \"" << r.name << "\" (value " << r.value
                                         << "), entry " << s.entry;
      }
    }
  }
  const CMNDCDATA& Model() { return *shipped; }
};

TEST_P(ModelListsTest, StapleAndPunchPositions) {
  const std::vector<Known> staple = {
      {{"StapleOff"}, {0}, {{"Staple", "StapleOff;"}, {"Finish", "FinishNone;"}}},
      {{"OneStapleLeftTop"}, {3}, {{"Staple", "OneStapleLeftTop;"}, {"Finish", "FinishLeft1Point;"}}},
      {{"OneStapleRightTop"}, {4}, {{"Staple", "OneStapleRightTop;"}, {"Finish", "FinishRight1Point;"}}},
      {{"TwoStaplesLeft"}, {5}, {{"Staple", "TwoStaplesLeft;"}, {"Finish", "FinishAny2Point;"}}},
      {{"TwoStaplesRight"}, {6}, {{"Staple", "TwoStaplesRight;"}, {"Finish", "FinishAny2Point;"}}},
      {{"TwoStaplesTop"}, {7}, {{"Staple", "TwoStaplesTop;"}, {"Finish", "FinishAny2Point;"}}},
      {{"TwoStaplesCenter"}, {8}, {{"Staple", "TwoStaplesCenter;"}, {"Finish", "CenterStaple;"}}},
  };
  CheckList("Staple", Model().pStaple, staple, [](OEMDEV& o, long v) {
    o.bStaple = 1;
    o.nStapleMode = BYTE(v);
  });
  auto holes = [](const char* keyword, long value, const char* sent) {
    return Known{{keyword}, {value}, {{"HolePunch", sent}}};
  };
  const std::vector<Known> punch = {
      holes("HolePunchOff", 0, "HolePunchOFF;"),   holes("TwoHolesLeft", 4, "TwoHoles;"),
      holes("TwoHolesRight", 5, "TwoHoles;"),      holes("TwoHolesTop", 6, "TwoHoles;"),
      holes("ThreeHolesLeft", 7, "ThreeHoles;"),   holes("ThreeHolesRight", 8, "ThreeHoles;"),
      holes("ThreeHolesTop", 9, "ThreeHoles;"),    holes("FourHolesLeft", 10, "FourHoles;"),
      holes("FourHolesRight", 11, "FourHoles;"),   holes("FourHolesTop", 12, "FourHoles;"),
  };
  CheckList("HolePunch", Model().pHolePunch, punch, [](OEMDEV& o, long v) {
    o.bPunch = 1;
    o.nPunchNum = BYTE(v);
  });
}

TEST_P(ModelListsTest, CombinationColourModeSidesAndTrays) {
  auto layout = [](const char* keyword, long value, const char* sent) {
    return Known{{keyword}, {value}, {{"Layout", sent}}};
  };
  CheckList("Combination", Model().pCombination,
            {layout("TwoInOne", 0, "LayoutNormal2in1;"), layout("TwoRepeat", 1, "LayoutRpt2in1;"),
             layout("TwoRepeatR_L", 2, "TwoRepeatR_L;"), layout("TwoRepeatR_R", 3, "TwoRepeatR_R;"),
             layout("TwoRepeatR_U", 4, "TwoRepeatR_U;"), layout("TwoRepeatR_D", 5, "TwoRepeatR_D;")},
            [](OEMDEV& o, long v) {
              o.bLayout = 1;
              o.nLayoutMode = BYTE(v);
            });
  CheckList("SelectColor", Model().pSelectColor,
            {{{"SelectColorAuto"}, {0}, {{"SelectColor", "FullColor;"}, {"SelectColorMFP", "FullColor;"}}},
             {{"SelectColorMono"}, {1}, {{"SelectColor", "GrayScale;"}, {"SelectColorMFP", "GrayScale;"}}},
             {{"2Color"}, {2}, {{"SelectColor", "2Color;"}, {"SelectColorMFP", "2Color;"}}},
             {{"SelectColorFull"}, {3}, {{"SelectColor", "FullColor;"}, {"SelectColorMFP", "ForcedFullColor;"}}}},
            [](OEMDEV& o, long v) { o.nColorMode = BYTE(v); });
  // A booklet goes to the device as one, unless the model's driver lays its pages out itself: then
  // the device prints the laid-out sheets on both sides.
  const bool driverBooklet = Model().BookletPrint == 1;
  CheckList("DoubleSides", Model().pDoubleSides,
            {{{"Simplex"}, {1}, {{"Duplex", "DuplexOFF;"}, {"Layout", "LayoutNormal;"}}},
             {{"Duplex"}, {2}, {{"Duplex", "DuplexON;"}, {"Layout", "LayoutNormal;"}}},
             {{"Booklet"},
              {3},
              {{"Duplex", driverBooklet ? "DuplexON;" : "DuplexOFF;"},
               {"Layout", driverBooklet ? "LayoutNormal;" : "LayoutBooklet4in1;"}}}},
            [](OEMDEV& o, long v) { o.nDuplex = BYTE(v); });
  // The trays: the automatic choice 7, the manual feed 4 and the numbered trays from 257 on; the
  // header names each by its row's own job text.
  CheckList("InTray", Model().pInTray,
            {{{"InTrayAuto"}, {7}, {}},
             {{"InTrayManual"}, {4}, {}},
             {{"InTray1"}, {257}, {}},
             {{"InTray2"}, {258}, {}},
             {{"InTray3"}, {259}, {}},
             {{"InTray4"}, {260}, {}}},
            [](OEMDEV& o, long v) { o.nDefaultSource = SHORT(v); });
}

// The paper types: each row's code is what the public device-mode field carries, so it is neither 0
// (the list ends at a code 0 when the field is looked up) nor another row's; the header sends the
// row's own job text and the paper type its keyword names in the command file.
TEST_P(ModelListsTest, MediaTypes) {
  const std::vector<Row> rows = Rows(Model().pMediaType);
  std::set<long> codes;
  std::vector<std::string> variants;
  variants.reserve(rows.size());
  std::vector<Known> known;
  for (const Row& r : rows) {
    EXPECT_NE(0, r.value) << r.keyword;
    EXPECT_TRUE(codes.insert(r.value).second) << r.keyword << " shares its code " << r.value;
    variants.push_back(r.keyword + ";");
    known.push_back({{r.keyword}, {r.value}, {{"MediaType", "MediaType;"}, {"MediaType_cb", variants.back().c_str()}}});
  }
  // The job's paper type, and the automatic tray's for models that set the paper per tray.
  CheckList("MediaType", Model().pMediaType, known, [](OEMDEV& o, long v) {
    o.nMediaType = SHORT(v);
    o.PTInfoAuto.nPaperType2 = SHORT(v);
  });
}

// The output methods and the folds, named as a person picks them. The values are the job header's
// (output methods: 0 print, 1 store job, 2 print and hold, 3 secure print, 4 proof print, 5 save in
// box, 6 save in box and print, 9 wait, 10 proof and print, 11 touch and print; folds: 1 and 2
// Z-folds, 3 centre fold inward, 0 half fold inward, 5 letter fold inward ...; a half fold may be
// either inward kind). The fold's on and off is its check box, not a row of the list.
TEST_P(ModelListsTest, OutputMethodAndFoldingLists) {
  auto method = [](std::vector<std::string> names, long value, const char* retention, const char* output) {
    return Known{names, {value}, {{"JobRetention", retention}, {"OutputMethod", output}}};
  };
  CheckList("OutputMethod", Model().pOutputMethod,
            {method({"Print", "Normal Print"}, 0, "NormalPrint;", "NormalPrint;"),
             method({"Store Job", "Job Storage"}, 1, "StoreJob;", ""),
             method({"Print and Hold", "Hold"}, 2, "PrintHold;", ""),
             method({"Secure Print"}, 3, "SecurePrint;", "SecurePrint;SecurePrintId;SecPassword;"),
             method({"Proof Print", "Proof"}, 4, "ProofPrint;", ""),
             method({"Save in User Box", "Save in Box", "Save to Box"}, 5, "SaveBox;", ""),
             method({"Save in User Box and Print", "Save in Box and Print"}, 6, "SaveBoxAndPrint;", ""),
             method({"Wait Mode"}, 9, "", "WaitMode;"),
             method({"Proof and Print"}, 10, "", "ProofAndPrint;"),
             method({"Touch and Print"}, 11, "TouchAndPrint;", "TouchAndPrint;")},
            [](OEMDEV& o, long v) { o.nOutputMethod = BYTE(v); });
  auto fold = [](std::vector<std::string> names, std::vector<long> values, const char* sent) {
    return Known{names, values, {{"Folding", sent}}};
  };
  CheckList("Folding", Model().pFolding,
            {fold({"Bi-Fold", "Half Fold", "Half Fold In", "Center Fold", "Centre Fold"}, {0, 3},
                  "HalfFoldIn;|FoldCntrFoldIn;"),
             fold({"Half Fold Out"}, {4}, "HalfFoldOut;"),
             fold({"Z-Fold"}, {1}, "Z_Fold2;"),
             fold({"Z-Fold Half Sheet"}, {2}, "Z_Fold1;"),
             fold({"Tri-Fold", "Letter Fold", "Letter Fold In"}, {5}, "LetterFoldIn;"),
             fold({"Letter Fold Out"}, {6}, "LetterFoldOut;"),
             fold({"Zigzag Fold"}, {7}, "ZigzagFoldIn;"),
             fold({"Double Parallel Fold"}, {9}, "DParallelFoldIn;"),
             fold({"Gate Fold"}, {11}, "GateFoldIn;")},
            [](OEMDEV& o, long v) {
              o.bFolding = 1;
              o.nFoldingMode = BYTE(v);
            });
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, ModelListsTest, ::testing::Values("QN450-3", "QN650-3"));

}  // namespace
