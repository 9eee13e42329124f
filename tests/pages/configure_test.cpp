// The Configure page's rules that need no window: the input-tray option rule, the device's option
// and tray answers stored in the record, and the address the Start Up button opens.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devicelink/deviceacquire.h"
#include "modeldata/mediaindex.h"
#include "pages/configurepage.h"
#include "settings/devoptions.h"

namespace {

OptionEntry Row(const char* keyword, LONG value = 0) {
  OptionEntry row = {};
  row.dwSize = sizeof row;
  std::strncpy(row.szKeyword, keyword, sizeof row.szKeyword - 1);
  row.nValue = value;
  return row;
}

// A device-option table of the test: OpInTray1 to OpInTray4 (values Dis, Ena) and OpHDD.
class OptionTable {
 public:
  OptionTable() {
    const char* names[] = {"OpInTray1", "OpInTray2", "OpInTray3", "OpInTray4", "OpHDD"};
    for (const char* name : names) {
      const std::string n(name);
      values_.push_back({Row(("Dis" + n).c_str(), 0), Row(("Ena" + n).c_str(), 1), Row("")});
    }
    for (size_t i = 0; i < values_.size(); ++i) {
      DevOptionEntry e = {};
      e.head = Row(names[i], LONG(i));
      e.pValues = values_[i].data();
      rows_.push_back(e);
    }
    rows_.push_back(DevOptionEntry{});
  }
  const DevOptionEntry* get() const { return rows_.data(); }

 private:
  std::vector<std::vector<OptionEntry>> values_;
  std::vector<DevOptionEntry> rows_;
};

TEST(ConfigureRules, InputTrayOptionsFollowTheChosenTray) {
  const OptionTable table;
  struct Case {
    const char* name;
    std::vector<LONG> before;
    LONG option;
    LONG chosen;
    std::vector<LONG> after;
  } cases[] = {
      {"Ena for tray 3 installs trays 1 and 2", {0, 0, 0, 0, 0}, 2, 1, {1, 1, 1, 0, 0}},
      {"Dis for tray 2 removes trays 3 and 4", {1, 1, 1, 1, 1}, 1, 0, {1, 0, 0, 0, 1}},
      {"Ena for tray 1 leaves the others", {0, 0, 1, 0, 0}, 0, 1, {1, 0, 1, 0, 0}},
      {"another option is no tray", {0, 1, 0, 1, 0}, 4, 1, {0, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    DEVOPTION dev = {};
    for (size_t i = 0; i < c.before.size(); ++i) dev.anOptionValue[i] = c.before[i];
    dev.anOptionValue[c.option] = c.chosen;
    ApplyInputTrayRule(&dev, table.get(), c.option);
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(c.after[i], dev.anOptionValue[i]) << c.name << " " << i;
  }
}

TEST(ConfigureRules, DeviceOptionAnswersSelectTheirValues) {
  const OptionTable table;
  DEVOPTION dev = {};
  OptionRequestRow rows[3] = {};
  std::strcpy(rows[0].szName, "OpInTray2");
  std::strcpy(rows[0].szValue, "enaopintray2");  // case ignored
  std::strcpy(rows[1].szName, "OpHDD");
  std::strcpy(rows[1].szValue, "Unknown");   // no such value: kept
  std::strcpy(rows[2].szName, "OpInTray3");  // no answer: kept
  dev.anOptionValue[4] = 1;
  DeviceAcquireResult result = {};
  result.nOptionCount = 3;
  result.pOptions = rows;
  EXPECT_TRUE(StoreOptionAnswers(&dev, table.get(), &result));
  EXPECT_EQ(1, dev.anOptionValue[1]);
  EXPECT_EQ(1, dev.anOptionValue[4]);
  EXPECT_EQ(0, dev.anOptionValue[2]);
  EXPECT_FALSE(StoreOptionAnswers(&dev, table.get(), &result));  // nothing changes a second time
}

// Empty answers take the list's not-known row, else the model default of the tray, else the first
// row; weight is taken only in media-sync mode 1, colour and pre-punched not in mode 3.
TEST(ConfigureRules, TrayAnswersAndTheirStandIns) {
  std::vector<OptionEntry> sizes = {Row("A4", 9), Row("Unknown", -1), Row("")};
  std::vector<OptionEntry> orient = {Row("Portrait", 1), Row("Landscape", 2), Row("")};
  std::vector<OptionEntry> types = {Row("Plain", 1), Row("Thick", 2), Row("")};
  std::vector<OptionEntry> weights = {Row("W1", 5), Row("W2", 6), Row("")};
  std::vector<OptionEntry> colours = {Row("White", 3), Row("Blue", 4), Row("")};
  std::vector<OptionEntry> holes = {Row("None", 0), Row("Unknown", 255), Row("")};
  MediaTypeIndex media = {sizes.data(),   orient.data(),  types.data(),
                          weights.data(), colours.data(), holes.data()};
  DEVOPTION defaults = {};
  defaults.Tray[0].nPaperType = 2;
  TrayRequestRow tray = {};
  std::strcpy(tray.aszAnswer[1], "LANDSCAPE");
  std::strcpy(tray.aszAnswer[3], "W2");
  std::strcpy(tray.aszAnswer[4], "Blue");
  DeviceAcquireResult result = {};
  result.nTrayCount = 1;
  result.pTrays = &tray;
  for (LONG mode : {1, 3}) {
    DEVOPTION dev = {};
    StoreTrayAnswers(&dev, &result, &media, &defaults, mode);
    EXPECT_EQ(-1, dev.Tray[0].nPaperSize) << mode;  // empty: the not-known row
    EXPECT_EQ(2, dev.Tray[0].nPaperDir) << mode;
    EXPECT_EQ(2, dev.Tray[0].nPaperType) << mode;  // empty, no not-known row: the tray's default
    EXPECT_EQ(mode == 1 ? 6 : 0, dev.Tray[0].nPaperWeight) << mode;
    EXPECT_EQ(mode == 3 ? 0 : 4, dev.Tray[0].nPaperColor) << mode;
    EXPECT_EQ(mode == 3 ? 0 : 255, dev.Tray[0].nPaperPrePunched) << mode;
  }
}

TEST(ConfigureRules, StartUpOpensTheDevicesWebPage) {
  WCHAR url[128] = {};
  ASSERT_TRUE(FormatStartUpAddress("192.0.2.40", url, 128));
  EXPECT_EQ(std::u16string(u"http://192.0.2.40/"), std::u16string(url));
  ASSERT_TRUE(FormatStartUpAddress("fe80::1%4", url, 128));
  EXPECT_EQ(std::u16string(u"http://[fe80::1]/"), std::u16string(url));
  EXPECT_FALSE(FormatStartUpAddress("", url, 128));
}

}  // namespace
