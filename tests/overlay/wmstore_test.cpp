// The watermark stores: the shared list in printer data, the personal and order lists in the
// user's key, the matching rule, the re-synchronisation of a job's selected watermark and the font
// check; damaged stores give no list.
#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/registry.h>
#include <zplat/testkit.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/sheet_context.h"
#include "overlay/wmstore.h"
#include "sheetcontext/sheetaccess.h"

namespace {

using WatermarkStoreTest = zplat::test::HostTest;

WatermarkRecord Record(const char* key, const char16_t* title, const char16_t* face = u"Arial") {
  WatermarkRecord r{};
  std::strncpy(r.szKey, key, sizeof r.szKey - 1);
  // The record is packed: its texts are copied in through aligned buffers.
  auto put = [](void* field, size_t cch, const char16_t* text) {
    std::u16string s(text);
    s.resize(std::min(s.size(), cch - 1));
    std::memcpy(field, s.c_str(), (s.size() + 1) * sizeof(char16_t));
  };
  put(r.szWmkTitle, 32, title);
  put(r.szWmkStr, 129, title);
  put(r.szFontName, 32, face);
  r.nStyle = 1;
  r.wSize = 48;
  r.wFrame = 1;
  return r;
}

std::string Title(const WCHAR* s) {
  std::string out;
  for (; *s; ++s) out += (char)*s;
  return out;
}

const char16_t* kVendor = u"VALMORE ESTRIX";
const char16_t* kDriver = u"QN450-3 Driver";

DWORD ValueSize(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0;
  BYTE buf[1];
  LONG rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, buf, 0, &needed);
  return rc == ERROR_FILE_NOT_FOUND ? 0xFFFFFFFF : needed;
}

TEST_F(WatermarkStoreTest, SharedListRoundTripsAndIsAllOrNothing) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  WatermarkRecord* list = nullptr;
  DeletePrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"));  // the list the printer's set-up stored
  EXPECT_EQ(LoadSharedWatermarks(printer, &list), 0u);  // no "WMInfoCnt"
  EXPECT_EQ(list, nullptr);

  std::vector<WatermarkRecord> five;
  for (int i = 0; i < 5; ++i) five.push_back(Record(("K" + std::to_string(i)).c_str(), u"T"));
  ASSERT_TRUE(SaveSharedWatermarks(u"QN450-3", five.data(), 5));
  ASSERT_EQ(LoadSharedWatermarks(printer, &list), 5u);
  EXPECT_STREQ(list[4].szKey, "K4");
  EXPECT_EQ(+list[5].szKey[0], 0);  // the extra zero record
  SafeLocalFree(list);

  // Two over five: the values for 3 to 5 stay as zero-length values.
  ASSERT_TRUE(SaveSharedWatermarks(u"QN450-3", five.data(), 2));
  EXPECT_EQ(ValueSize(printer, u"WaterMark2"), 449u);
  for (const char16_t* name : {u"WaterMark3", u"WaterMark4", u"WaterMark5"})
    EXPECT_EQ(ValueSize(printer, name), 0u);
  list = nullptr;
  EXPECT_EQ(LoadSharedWatermarks(printer, &list), 2u);
  SafeLocalFree(list);

  // A record one byte short, or a count no store can hold: no list.
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"WaterMark2"), REG_BINARY, reinterpret_cast<BYTE*>(&five[1]),
                  448);
  list = nullptr;
  EXPECT_EQ(LoadSharedWatermarks(printer, &list), 0u);
  EXPECT_EQ(list, nullptr);
  DWORD huge = 0xFFFFFFFF;
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<BYTE*>(&huge), 4);
  EXPECT_EQ(LoadSharedWatermarks(printer, &list), 0u);
  EXPECT_EQ(list, nullptr);

  EXPECT_FALSE(SaveSharedWatermarks(u"QN450-3", nullptr, 0));
  EXPECT_FALSE(SaveSharedWatermarks(u"No Such Printer", five.data(), 1));
}

// A save that cannot write one record reports failure and leaves a list that still loads: the
// administrator's shared watermarks are never all lost to one failed write.
TEST_F(WatermarkStoreTest, AFailedRecordWriteDoesNotLoseTheSharedList) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  std::vector<WatermarkRecord> old, next;
  for (int i = 0; i < 5; ++i) old.push_back(Record(("OLD" + std::to_string(i)).c_str(), u"T"));
  for (int i = 0; i < 7; ++i) next.push_back(Record(("NEW" + std::to_string(i)).c_str(), u"T"));
  struct Case {
    const char* what;
    DWORD count;
    const char16_t* failing;
  };
  const Case cases[] = {
      {"a shorter list, its second record failing", 3, u"WaterMark2"},
      {"a longer list, a record above the old count failing", 7, u"WaterMark6"},
      {"the count failing", 7, u"WMInfoCnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SaveSharedWatermarks(u"QN450-3", old.data(), 5));
    ZPlatFailRegistryValueWrites(c.failing, ERROR_CANTWRITE);
    EXPECT_FALSE(SaveSharedWatermarks(u"QN450-3", next.data(), c.count));
    ZPlatFailRegistryValueWrites(nullptr, 0);
    WatermarkRecord* list = nullptr;
    ASSERT_EQ(LoadSharedWatermarks(printer, &list), 5u);
    // Each record is the old one or the new one at its place, never a hole.
    for (int i = 0; i < 5; ++i)
      EXPECT_TRUE(std::string(list[i].szKey) == old[i].szKey || std::string(list[i].szKey) == next[i].szKey)
          << i << ": " << list[i].szKey;
    SafeLocalFree(list);
  }
}

TEST_F(WatermarkStoreTest, SharedListNeedsAnAdministrator) {
  zplat::test::SetUser(u"plain", false);
  WatermarkRecord r = Record("K", u"T");
  EXPECT_FALSE(SaveSharedWatermarks(u"QN450-3", &r, 1));
}

TEST_F(WatermarkStoreTest, PersonalListReplacesItsValues) {
  WatermarkRecord* list = nullptr;
  EXPECT_EQ(LoadPersonalWatermarks(kVendor, u"QN450-3", kDriver, &list), 0u);  // no key
  std::vector<WatermarkRecord> five;
  for (int i = 0; i < 5; ++i) five.push_back(Record("", (u"Mine" + std::u16string(1, u'0' + i)).c_str()));
  ASSERT_TRUE(SavePersonalWatermarks(kVendor, u"\\\\QN450-3", kDriver, five.data(), 5));
  ASSERT_EQ(LoadPersonalWatermarks(kVendor, u"QN450-3", kDriver, &list), 5u);  // leading backslashes dropped
  SafeLocalFree(list);
  ASSERT_TRUE(SavePersonalWatermarks(kVendor, u"QN450-3", kDriver, five.data(), 2));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VALMORE ESTRIX\\QN450-3 Driver\\QN450-3", 0,
                          KEY_READ | KEY_WRITE, &key),
            ERROR_SUCCESS);
  DWORD type = 0, cb = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"WaterMark2", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"WaterMark3", nullptr, &type, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  // A shorter value is accepted with the rest of its record zero; a longer one is not.
  RegSetValueExW(key, u"WaterMark2", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&five[1]), 100);
  list = nullptr;
  ASSERT_EQ(LoadPersonalWatermarks(kVendor, u"QN450-3", kDriver, &list), 2u);
  EXPECT_EQ(+list[1].szFontName[0], 0);
  SafeLocalFree(list);
  std::vector<BYTE> longer(450, 1);
  RegSetValueExW(key, u"WaterMark2", 0, REG_BINARY, longer.data(), 450);
  list = nullptr;
  EXPECT_EQ(LoadPersonalWatermarks(kVendor, u"QN450-3", kDriver, &list), 0u);
  EXPECT_EQ(list, nullptr);
  RegCloseKey(key);
}

TEST_F(WatermarkStoreTest, MatchingRule) {
  struct Case {
    const char* entryKey;
    const char16_t* entryName;
    const char* key;
    const char16_t* title;
    BOOL same;
  } cases[] = {
      {"WM_001", u"A", "WM_001", u"B", TRUE}, {"WM_001", u"A", "wm_001", u"A", FALSE},
      {"WM_001", u"A", "", u"A", FALSE},      {"", u"Mine", "", u"Mine", TRUE},
      {"", u"Mine", "", u"mine", FALSE},
  };
  for (const Case& c : cases) {
    WatermarkOrderEntry e{};
    std::strcpy(e.szKey, c.entryKey);
    lstrcpynW(e.szName, c.entryName, 32);
    WatermarkRecord r = Record(c.key, c.title);
    EXPECT_EQ(IsSameWatermark(&e, &r), c.same) << c.entryKey << " " << c.key;
  }
}

TEST_F(WatermarkStoreTest, OrderKeepsStoredEntriesThenAppendsTheOthers) {
  WatermarkRecord shared[] = {Record("WM_001", u"One"), Record("WM_003", u"Three")};
  WatermarkRecord personal[] = {Record("", u"A"), Record("", u"B")};
  WatermarkOrderEntry stored[3] = {};
  SetWatermarkOrderEntry(&stored[0], &personal[1], 0);
  SetWatermarkOrderEntry(&stored[1], &shared[1], 1);
  WatermarkRecord gone = Record("WM_009", u"Gone");
  SetWatermarkOrderEntry(&stored[2], &gone, 1);
  ASSERT_TRUE(SaveWatermarkOrder(kVendor, u"QN450-3", kDriver, stored, 3));
  WatermarkOrderEntry* order = nullptr;
  ASSERT_EQ(LoadWatermarkOrder(kVendor, u"QN450-3", kDriver, 2, shared, 2, personal, &order), 4u);
  const char* expected[] = {"B", "Three", "One", "A"};
  const LONG publics[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Title(order[i].szName), expected[i]);
    EXPECT_EQ(order[i].bPublic, publics[i]);
  }
  // Saving fewer deletes the old tail.
  ASSERT_TRUE(SaveWatermarkOrder(kVendor, u"QN450-3", kDriver, order, 1));
  SafeLocalFree(order);
  order = nullptr;
  ASSERT_EQ(LoadWatermarkOrder(kVendor, u"QN450-3", kDriver, 2, shared, 0, nullptr, &order), 2u);
  EXPECT_EQ(Title(order[0].szName), "One");  // "B" names no shared watermark: dropped
  SafeLocalFree(order);
  EXPECT_EQ(LoadWatermarkOrder(kVendor, u"QN450-3", kDriver, 0, nullptr, 0, nullptr, &order), 0u);

  // Value names pad to two digits and grow beyond.
  std::vector<WatermarkRecord> many;
  for (int i = 0; i < 101; ++i)
    many.push_back(Record("", (u"W" + std::u16string(1, u'0' + i % 10) + u"x").c_str()));
  std::vector<WatermarkOrderEntry> entries(101);
  for (int i = 0; i < 101; ++i) SetWatermarkOrderEntry(&entries[i], &many[i], 0);
  ASSERT_TRUE(SaveWatermarkOrder(kVendor, u"QN450-3", kDriver, entries.data(), 101));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VALMORE ESTRIX\\QN450-3 Driver\\QN450-3\\WMOrder", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, cb = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"WMOrder05", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"WMOrder100", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, 100u);
  RegCloseKey(key);
}

TEST_F(WatermarkStoreTest, FontCheckAndSelectedWatermarkFollowTheLists) {
  WatermarkRecord missing = Record("", u"X", u"No Such Face");
  ValidateWatermarkFont(&missing);
  EXPECT_EQ(Title(missing.szFontName), "Arial");
  WatermarkRecord times = Record("", u"X", u"Times New Roman");
  ValidateWatermarkFont(&times);
  EXPECT_EQ(Title(times.szFontName), "Times New Roman");
  ValidateWatermarkFont(nullptr);

  auto context = sheettest::NewSheetContext();
  PROPSHEETPAGEW page = sheettest::SheetPageOf(context.get());
  SheetWorkArea* work = GetSheetWorkArea(&page);
  ASSERT_NE(work, nullptr);
  WatermarkRecord shared[] = {Record("WM_001", u"One"), Record("WM_002", u"Two", u"No Such Face")};
  WatermarkRecord personal[] = {Record("", u"Mine")};
  WatermarkOrderEntry order[3] = {};
  SetWatermarkOrderEntry(&order[0], &personal[0], 0);
  SetWatermarkOrderEntry(&order[1], &shared[0], 1);
  SetWatermarkOrderEntry(&order[2], &shared[1], 1);
  work->nSharedWatermarks = 2;
  work->pSharedWatermarks = shared;
  work->nPersonalWatermarks = 1;
  work->pPersonalWatermarks = personal;
  work->nWatermarkOrder = 3;
  work->pWatermarkOrder = order;

  auto oem = std::make_unique<OEMDEV>();
  std::memset(oem.get(), 0, sizeof(OEMDEV));
  // On, a copy that differs only by its missing face and by a switch: found at order index 2.
  oem->bWmk = 1;
  WatermarkRecord copy = shared[1];
  copy.bMultiStamp = 1;
  std::memcpy(&oem->WmkInfo, &copy, sizeof copy);
  SyncSelectedWatermark(&page, oem.get());
  EXPECT_EQ(oem->wWmkListPos, 2);
  EXPECT_EQ(Title(oem->WmkInfo.szFontName), "Arial");
  EXPECT_EQ(oem->WmkInfo.bMultiStamp, 1);

  // Off with an out-of-range position: the position of the first watermark of the order, and
  // no watermark's details written into the settings of a watermark that is off.
  oem->bWmk = 0;
  oem->wWmkListPos = 7;
  SyncSelectedWatermark(&page, oem.get());
  EXPECT_EQ(oem->wWmkListPos, 0);
  EXPECT_EQ(Title(oem->WmkInfo.szWmkTitle), "Two");

  // On, with details no listed watermark has: those of the watermark at the position.
  oem->bWmk = 1;
  oem->wWmkListPos = 1;
  std::memset(&oem->WmkInfo, 0, sizeof oem->WmkInfo);
  SyncSelectedWatermark(&page, oem.get());
  EXPECT_EQ(oem->wWmkListPos, 1);
  EXPECT_EQ(Title(oem->WmkInfo.szWmkTitle), "One");
  oem->bWmk = 0;

  // An order entry that names nothing leaves everything as it is.
  WatermarkRecord none = Record("WM_404", u"None");
  SetWatermarkOrderEntry(&order[0], &none, 1);
  oem->wWmkListPos = 9;
  SyncSelectedWatermark(&page, oem.get());
  EXPECT_EQ(oem->wWmkListPos, 9);
  SyncSelectedWatermark(nullptr, oem.get());
}

}  // namespace
