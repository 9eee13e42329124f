// The watermark lists of the rendering side, built from the printer's shared watermarks, the
// user's own and the user's display order, and the job's watermark refreshed from them.
#include <gtest/gtest.h>
#include <winspool.h>

#include <cstring>
#include <string>

#include "forms_support.h"
#include "frame/forms.h"
#include "frame/userhive.h"
#include "frame/wmlist.h"

namespace {

// Builds one 449-byte watermark record: the key from byte 0, the UTF-16 title from byte 32 and the
// text from byte 96. The buffer starts zeroed and the copies stop at 31 key bytes, 31 title units
// and 128 text units, so the zero fill terminates the key and the title: a full title ends at byte
// 93 and bytes 94 and 95 stay zero.
std::vector<BYTE> Record(const char* key, const std::u16string& title, const std::u16string& text = u"") {
  std::vector<BYTE> r(449, 0);
  std::strncpy(reinterpret_cast<char*>(r.data()), key, 31);
  std::memcpy(r.data() + 32, title.c_str(), std::min<size_t>(title.size(), 31) * 2);
  std::memcpy(r.data() + 96, text.c_str(), std::min<size_t>(text.size(), 128) * 2);
  return r;
}

// The title of a record at any byte position (records lie at odd addresses in a list).
std::u16string Title(const BYTE* record) {
  char16_t title[32];
  std::memcpy(title, record + 32, sizeof title);
  // Ends the string even when all 32 units of the title field are in use.
  title[31] = 0;
  return title;
}

// Fixture that writes the three stores (Shared, User, Order) and then reads them back through
// Loaded. A test has to fill the stores before calling Loaded, because the lists are built at that
// moment. The fixture has the same name as the driver's own list type, which is therefore written
// ::WatermarkLists inside it.
class WatermarkLists : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // Writing and deleting printer data needs administrative access, so the fixture opens its own
    // handle for that.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &admin_, &all));
  }
  void TearDown() override {
    // The handle is still null when opening the printer failed, since TearDown runs even after a
    // failed SetUp.
    if (admin_) ClosePrinter(admin_);
    CoreTest::TearDown();
  }
  HANDLE admin_ = nullptr;
  std::u16string UserKey() {
    WCHAR key[600];
    EXPECT_TRUE(BuildFormListKeyPath(u"QN450-3", key, 600));
    return key;
  }
  // Stores the records as WaterMark1, WaterMark2 and so on, with their number in WMInfoCnt. The
  // default count of ~0u means the size of the vector; another value makes the stored count differ
  // from the records written.
  void Shared(const std::vector<std::vector<BYTE>>& records, DWORD count = ~0u) {
    DWORD n = count == ~0u ? (DWORD)records.size() : count;
    // Only these records: none of the list the printer's set-up stored.
    for (size_t i = 0; i < 64; ++i)
      DeletePrinterDataW(admin_, const_cast<LPWSTR>((u"WaterMark" + Num(i + 1)).c_str()));
    SetPrinterDataW(admin_, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
    for (size_t i = 0; i < records.size(); ++i) {
      std::u16string name = u"WaterMark" + Num(i + 1);
      // An empty record leaves a gap: it is counted but has no value. With {a, {}, c} the count is
      // 3, while only WaterMark1 and WaterMark3 exist.
      if (records[i].empty()) continue;
      SetPrinterDataW(admin_, const_cast<LPWSTR>(name.c_str()), REG_BINARY,
                      const_cast<BYTE*>(records[i].data()), (DWORD)records[i].size());
    }
  }
  // Writes the user's records under the same value names as Shared, but deletes nothing first:
  // after a shorter second call, higher-numbered values remain beyond the new count.
  void User(const std::vector<std::vector<BYTE>>& records) {
    HKEY key = nullptr;
    ASSERT_EQ(OpenUserHive(nullptr, TRUE, UserKey().c_str(), &key), ERROR_SUCCESS);
    DWORD n = (DWORD)records.size();
    RegSetValueExW(key, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
    for (size_t i = 0; i < records.size(); ++i) {
      std::u16string name = u"WaterMark" + Num(i + 1);
      RegSetValueExW(key, name.c_str(), 0, REG_BINARY, records[i].data(), (DWORD)records[i].size());
    }
    RegCloseKey(key);
  }
  // Each pair holds a record and its origin, 1 for a shared watermark and 0 for one of the user's.
  // No count is stored with the entries.
  void Order(const std::vector<std::pair<std::vector<BYTE>, DWORD>>& entries) {
    HKEY key = nullptr;
    ASSERT_EQ(OpenUserHive(nullptr, TRUE, (UserKey() + u"\\WMOrder").c_str(), &key), ERROR_SUCCESS);
    for (size_t i = 0; i < entries.size(); ++i) {
      WatermarkOrderEntry e;
      SetWatermarkOrderEntry(&e, entries[i].first.data(), entries[i].second);
      // Order values are numbered from 0 with at least two digits, unlike the WaterMark values,
      // which start at 1: entry 3 becomes WMOrder03 and entry 12 becomes WMOrder12.
      std::u16string name = u"WMOrder" + std::u16string(i < 10 ? u"0" : u"") + Num(i);
      RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&e), sizeof e);
    }
    RegCloseKey(key);
  }
  static std::u16string Num(size_t n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  // The titles of the order list, each prefixed by S (shared) or U (user).
  std::vector<std::u16string> OrderTitles(RenderPdev* pdev) {
    std::vector<std::u16string> out;
    ::WatermarkLists* lists = GetWatermarkLists(pdev);
    const WatermarkOrderEntry* e = reinterpret_cast<const WatermarkOrderEntry*>(lists->order.items);
    for (DWORD i = 0; i < lists->order.count; ++i)
      out.push_back((e[i].shared ? u"S" : u"U") +
                    std::u16string(reinterpret_cast<const char16_t*>(e[i].title)));
    return out;
  }
  // Enables a device and rebuilds its lists from the stores as they are now. The caller must pass
  // the result to DisablePdev.
  RenderPdev* Loaded() {
    RenderPdev* pdev = EnablePdev();
    EXPECT_NE(pdev, nullptr);
    FreeWatermarkLists(pdev);  // what enable loaded from an earlier state
    LoadWatermarkLists(pdev);
    return pdev;
  }
};

TEST_F(WatermarkLists, AllOrNothingReadsOfTheStores) {
  Shared({Record("a", u"A"), {}, Record("c", u"C")});  // the second value is missing
  BYTE* list = nullptr;
  EXPECT_EQ(LoadSharedWatermarkList(printer_, &list), 0u);
  EXPECT_EQ(list, nullptr);
  std::vector<BYTE> long1 = Record("a", u"A");
  long1.push_back(0);  // 450 bytes
  // The oversized record comes first and a valid one follows; the load still returns 0 rather than
  // the one good record.
  Shared({long1, Record("b", u"B")});
  EXPECT_EQ(LoadSharedWatermarkList(printer_, &list), 0u);
  Shared({Record("a", u"A"), Record("b", u"B")});
  ASSERT_EQ(LoadSharedWatermarkList(printer_, &list), 2u);
  // Records are packed without padding, so the second one starts at byte 449.
  EXPECT_EQ(Title(list + 449), u"B");
  GlobalFreeMem(list);

  WCHAR driver[260];
  ASSERT_TRUE(GetPrinterDriverName(u"QN450-3", driver, 260));
  // Here the bad record is the last one, so a good record read before it must not be returned
  // either.
  User({Record("u", u"U1"), long1});
  EXPECT_EQ(LoadUserWatermarkList(u"VALMORE ESTRIX", u"QN450-3", driver, &list), 0u);
  User({Record("u", u"U1"), Record("v", u"U2")});
  // The records were stored under the plain printer name, and leading backslashes in the name must
  // lead to the same key.
  ASSERT_EQ(LoadUserWatermarkList(u"VALMORE ESTRIX", u"\\\\QN450-3", driver, &list), 2u);
  GlobalFreeMem(list);
}

// A printer reached through a client-side rendering connection keeps its forms and watermarks
// under the server and printer name its connection stores.
TEST_F(WatermarkLists, ClientSideRenderingPrintersUseTheirConnectionsKey) {
  WCHAR computer[32];
  DWORD n = 32;
  ASSERT_TRUE(GetComputerNameW(computer, &n));
  const std::u16string server(computer);
  HKEY key = nullptr;
  const std::u16string csrKey =
      u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering Print "
      u"Provider\\Servers\\" +
      server + u"\\Printers\\Queue7\\DsSpooler";
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, csrKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  // The stored name differs from the queue name Queue7 on purpose, so the path check below shows
  // which of the two is used.
  const char16_t name[] = u"QN450-3";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, u"printerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name));
  RegCloseKey(key);
  const std::u16string csrName = u"CSR|" + server + u"\\Queue7";
  WCHAR driver[260];
  ASSERT_TRUE(GetPrinterDriverName(u"QN450-3", driver, 260));
  WCHAR path[600];
  ASSERT_TRUE(BuildFormListKeyPath(csrName.c_str(), path, 600));
  EXPECT_EQ(u"Software\\VALMORE ESTRIX\\" + std::u16string(driver) + u"\\" + server + u"\\QN450-3",
            std::u16string(path));
  // The user's watermarks stored under that key are found for the connection's jobs.
  HKEY user = nullptr;
  ASSERT_EQ(OpenUserHive(nullptr, TRUE, path, &user), ERROR_SUCCESS);
  DWORD count = 1;
  RegSetValueExW(user, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<BYTE*>(&count), 4);
  std::vector<BYTE> record = Record("c", u"Connection");
  RegSetValueExW(user, u"WaterMark1", 0, REG_BINARY, record.data(), (DWORD)record.size());
  RegCloseKey(user);
  RenderPdev* pdev = EnablePdev();
  ASSERT_NE(pdev, nullptr);
  FreeWatermarkLists(pdev);
  // The device was enabled under its ordinary name. Replacing the name between freeing and loading
  // makes the lists come from the connection's key.
  lstrcpynW(pdev->printerName, csrName.c_str(), 260);
  LoadWatermarkLists(pdev);
  ::WatermarkLists* lists = GetWatermarkLists(pdev);
  ASSERT_EQ(1u, lists->user.count);
  EXPECT_EQ(u"Connection", Title(lists->user.items));
  DisablePdev(pdev);
}

TEST_F(WatermarkLists, OrderFollowsTheStoredOrderThenCompletesWithEverythingElse) {
  std::vector<BYTE> s1 = Record("s1", u"Shared 1"), s2 = Record("s2", u"Shared 2");
  std::vector<BYTE> u1 = Record("u1", u"User 1"), u2 = Record("", u"User 2");
  Shared({s1, s2});
  User({u1, u2});
  RenderPdev* pdev = Loaded();
  // Without a stored order, the shared watermarks come first and the user's follow, each group in
  // its list order.
  EXPECT_EQ(OrderTitles(pdev),
            (std::vector<std::u16string>{u"SShared 1", u"SShared 2", u"UUser 1", u"UUser 2"}));
  DisablePdev(pdev);

  // A stored order: a deleted watermark is dropped, a watermark named twice is kept once, an entry
  // with an empty key matches by title, the rest follow in list order.
  std::vector<BYTE> gone = Record("gone", u"Deleted");
  // User 2 has an empty key and matches by title, "gone" matches nothing, and the second s2 is
  // ignored. The last entry finds Shared 1 by title although the stored record has the key s1.
  // User 1 is not named, so it is appended at the end.
  Order({{u2, 0}, {gone, 1}, {s2, 1}, {s2, 1}, {Record("", u"Shared 1"), 1}});
  pdev = Loaded();
  EXPECT_EQ(OrderTitles(pdev),
            (std::vector<std::u16string>{u"UUser 2", u"SShared 2", u"SShared 1", u"UUser 1"}));
  DisablePdev(pdev);
}

TEST_F(WatermarkLists, ListsAreCutToTheirLimits) {
  std::vector<std::vector<BYTE>> many;
  // Distinct keys and titles keep the records from being merged as duplicates, so only the limit
  // can reduce the 35.
  for (int i = 0; i < 35; ++i) many.push_back(Record(("k" + std::to_string(i)).c_str(), u"T" + Num(i)));
  Shared(many);
  RenderPdev* pdev = Loaded();
  EXPECT_EQ(GetWatermarkLists(pdev)->shared.count, 30u);
  // The order list is completed from the shared list after the cut, so it also has 30 entries and
  // not 35.
  EXPECT_EQ(GetWatermarkLists(pdev)->order.count, 30u);
  DisablePdev(pdev);
}

TEST_F(WatermarkLists, TheJobsWatermarkIsTheStoredOneItsPositionNames) {
  Shared({Record("s1", u"Confidential", u"CONFIDENTIAL"), Record("s2", u"Draft", u"DRAFT")});
  User({Record("u1", u"Mine", u"MINE")});
  RenderPdev* pdev = Loaded();
  // Positions count from 0 through the order list, here Confidential, Draft, Mine, so 1 selects
  // Draft.
  Oem(pdev)->wWmkListPos = 1;
  std::memcpy(&Oem(pdev)->WmkInfo, Record("s2", u"Draft", u"OLD TEXT").data(), 449);
  // The stored record has zero in this field, so a leftover colour would show that only part of
  // the record was refreshed.
  Oem(pdev)->WmkInfo.crColor = 0x123456;
  RefreshJobWatermark(pdev);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(Oem(pdev)->WmkInfo.szWmkStr)), u"DRAFT");
  EXPECT_EQ((LONG)Oem(pdev)->WmkInfo.crColor, 0);  // the whole stored record

  BYTE record[449];
  Oem(pdev)->wWmkListPos = 7;  // beyond the three ordered watermarks
  ASSERT_TRUE(SelectJobWatermark(pdev, pdev->pDevMode, record));
  // An out-of-range position falls back to the first watermark, and the corrected position is
  // written back to the job's settings.
  EXPECT_EQ((WORD)Oem(pdev)->wWmkListPos, 0);
  EXPECT_EQ(Title(record), u"Confidential");
  // Position 2 lies past the two shared watermarks and reaches the user's own, so the index runs
  // across both lists.
  Oem(pdev)->wWmkListPos = 2;
  ASSERT_TRUE(SelectJobWatermark(pdev, pdev->pDevMode, record));
  EXPECT_EQ(Title(record), u"Mine");
  DisablePdev(pdev);
}
}  // namespace
