// The lists a whole-settings transfer takes from and gives back to the stores: the defaults of a
// per-page list that has never been named, and the shared, personal and ordered watermarks.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/testkit.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/packed_text.h"
#include "easyset/transferstores.h"
#include "modeldata/optionrows.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "overlay/perpagedefaults.h"
#include "overlay/wmstore.h"
#include "settings/userkey.h"
#include "starttables.h"

namespace {

using zplat::test::OpenedPrinter;

std::vector<LONG> Tabs(const INTERSHEETLIST& list) {
  std::vector<LONG> v(9);
  std::memcpy(v.data(), list.abTabSetting, 36);
  return v;
}

TEST(PerPageListDefaults, AnUnnamedListGetsItsRowsNameAndTheTabPaperDefaults) {
  ResetTabPaperDefaults();
  BuiltInOptionTable* table = FindBuiltInOptionTable("PerPageSetting");
  ASSERT_NE(table, nullptr);
  auto* rows = static_cast<OptionEntry*>(table->pRows);
  std::vector<OptionEntry> saved(rows, rows + table->dwCapacity);
  std::memcpy(rows[0].szName, u"List one", 16);
  const std::u16string longName = u"A per-page list name of twenty-five";
  std::memcpy(rows[2].szName, longName.c_str(), longName.size() * 2);
  const std::vector<LONG> defaults = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
  struct Case {
    const char* name;
    const char16_t* before;
    LONG number;
    BOOL result;
    std::u16string after;
    bool tabsFilled;
  } cases[] = {
      {"first list", u"", 1, TRUE, u"List one", true},
      {"long name cut to 16", u"", 3, TRUE, u"A per-page list ", true},
      {"no row for 11", u"", 11, TRUE, u"", true},
      {"named list unchanged", u"Mine", 1, FALSE, u"Mine", false},
  };
  for (const Case& c : cases) {
    INTERSHEETLIST list;
    std::memset(&list, 0, sizeof list);
    list.szName[16] = u'Z';  // the last character is not the row's to write
    std::memcpy(list.szName, c.before, std::char_traits<char16_t>::length(c.before) * 2);
    std::memset(list.abTabSetting, 0x7F, sizeof list.abTabSetting);
    EXPECT_EQ(SetPerPageListDefaults(&list, c.number), c.result) << c.name;
    EXPECT_EQ(std::u16string(list.szName, 16).c_str(), c.after) << c.name;
    EXPECT_EQ(list.szName[16], u'Z') << c.name;
    if (c.tabsFilled)
      EXPECT_EQ(Tabs(list), defaults) << c.name;
    else
      EXPECT_EQ(list.abTabSetting[0], 0x7F) << c.name;
  }
  EXPECT_FALSE(SetPerPageListDefaults(nullptr, 1));
  std::copy(saved.begin(), saved.end(), rows);
}

WatermarkRecord Mark(const char* key, const char16_t* title) {
  WatermarkRecord w;
  std::memset(&w, 0, sizeof w);
  std::strncpy(w.szKey, key, sizeof w.szKey - 1);
  std::memcpy(w.szWmkTitle, title, std::char_traits<char16_t>::length(title) * 2);
  std::memcpy(w.szFontName, u"Arial", 10);
  w.wSize = 72;
  return w;
}

class WatermarkTransfer : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    admin_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    GetCompanyName(vendor_, COMPANY_NAME_SIZE);
    ASSERT_TRUE(GetPrinterAndDriverName(*admin_, printer_, driver_, MAX_PATH));
  }
  void TearDown() override {
    admin_.reset();
    HostTest::TearDown();
  }
  std::vector<std::u16string> Titles(const WatermarkRecord* list, DWORD n) {
    std::vector<std::u16string> out;
    for (DWORD i = 0; i < n; ++i) out.push_back(packedtext::Read(list[i].szWmkTitle, sizeof list[i].szWmkTitle));
    return out;
  }

  std::unique_ptr<OpenedPrinter> admin_;
  WCHAR vendor_[COMPANY_NAME_SIZE], printer_[MAX_PATH], driver_[MAX_PATH];
};

TEST_F(WatermarkTransfer, TheStoresTravelThroughTheTransferRecord) {
  const WatermarkRecord shared[] = {Mark("S1", u"Confidential"), Mark("S2", u"Draft")};
  const WatermarkRecord personal[] = {Mark("", u"Mine")};
  ASSERT_TRUE(SaveSharedWatermarks(printer_, shared, 2));
  ASSERT_TRUE(SavePersonalWatermarks(vendor_, printer_, driver_, personal, 1));

  SettingFileHeader record;
  std::memset(&record, 0, sizeof record);
  ASSERT_TRUE(LoadTransferWatermarks(*admin_, vendor_, printer_, driver_, &record));
  EXPECT_EQ(Titles(record.pSharedWmk, record.nSharedWmk),
            (std::vector<std::u16string>{u"Confidential", u"Draft"}));
  EXPECT_EQ(Titles(record.pPersonalWmk, record.nPersonalWmk), std::vector<std::u16string>{u"Mine"});
  // Without a stored order, the shared and then the personal watermarks.
  ASSERT_EQ(record.nWmkOrder, 3u);
  EXPECT_EQ(std::u16string(record.pWmkOrder[2].szName), u"Mine");
  EXPECT_EQ(+record.pWmkOrder[0].bPublic, 1);

  // The record's lists replace the stores: for a user who may not administer the printer the
  // shared list stays.
  std::swap(record.pWmkOrder[0], record.pWmkOrder[2]);
  std::memcpy(record.pPersonalWmk[0].szWmkTitle, u"Renamed", 16);
  std::memcpy(record.pWmkOrder[0].szName, u"Renamed", 16);
  record.nSharedWmk = 1;
  StoreTransferWatermarks(FALSE, vendor_, printer_, driver_, &record);
  WatermarkRecord* list = nullptr;
  DWORD n = LoadSharedWatermarks(*admin_, &list);
  EXPECT_EQ(Titles(list, n), (std::vector<std::u16string>{u"Confidential", u"Draft"}));
  SafeLocalFree(list);
  list = nullptr;
  n = LoadPersonalWatermarks(vendor_, printer_, driver_, &list);
  EXPECT_EQ(Titles(list, n), std::vector<std::u16string>{u"Renamed"});

  // An administrator's import replaces the shared list too, and the order is kept as given.
  StoreTransferWatermarks(TRUE, vendor_, printer_, driver_, &record);
  WatermarkRecord* sharedNow = nullptr;
  DWORD nShared = LoadSharedWatermarks(*admin_, &sharedNow);
  EXPECT_EQ(Titles(sharedNow, nShared), std::vector<std::u16string>{u"Confidential"});
  WatermarkOrderEntry* order = nullptr;
  DWORD nOrder = LoadWatermarkOrder(vendor_, printer_, driver_, nShared, sharedNow, n, list, &order);
  ASSERT_EQ(nOrder, 2u);
  EXPECT_EQ(std::u16string(order[0].szName), u"Renamed");
  EXPECT_EQ(+order[0].bPublic, 0);
  SafeLocalFree(order);
  SafeLocalFree(sharedNow);
  SafeLocalFree(list);
  FreeTransferLists(&record);
}

TEST_F(WatermarkTransfer, EmptyStoresGiveEmptyLists) {
  DeletePrinterDataW(*admin_, const_cast<LPWSTR>(u"WMInfoCnt"));  // the list the printer's set-up stored
  SettingFileHeader record;
  std::memset(&record, 0, sizeof record);
  ASSERT_TRUE(LoadTransferWatermarks(*admin_, vendor_, printer_, driver_, &record));
  EXPECT_EQ(record.pSharedWmk, nullptr);
  EXPECT_EQ(record.nSharedWmk, 0u);
  EXPECT_EQ(record.pPersonalWmk, nullptr);
  EXPECT_EQ(record.nWmkOrder, 0u);
  FreeTransferLists(&record);
}

}  // namespace
