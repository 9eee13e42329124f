// Per-user storage: the hive of the acting user, printer key names (client-side rendering
// connections included), the per-page lists and the Excel job control.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/identity.h>
#include <zplat/testkit.h>

#include <cstring>
#include <string>
#include <vector>

#include "modeldata/cmndcdata.h"
#include "settings/oemdev.h"
#include "settings/userstore.h"

namespace {

class UserStore : public zplat::test::HostTest {};

// Key exists below the hive of the named SID.
bool KeyExistsFor(const std::u16string& sid, const std::u16string& subKey) {
  HKEY key = nullptr;
  const std::u16string path = sid + u"\\" + subKey;
  if (RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST_F(UserStore, TheHiveIsTheActingUsersOne) {
  zplat::test::SetUser(u"spooler", true);
  const std::u16string processSid = zplat::ProcessAccount().sid;
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, OpenUserHive(TRUE, u"Software\\Vendor\\Own", &key));
  RegCloseKey(key);
  EXPECT_TRUE(KeyExistsFor(processSid, u"Software\\Vendor\\Own"));
  // A thread acting for a client reaches the client's hive, not the process user's.
  zplat::test::ImpersonateUser(u"client");
  const std::u16string clientSid = zplat::ActingAccount().sid;
  ASSERT_NE(clientSid, processSid);
  ASSERT_EQ(ERROR_SUCCESS, OpenUserHive(TRUE, u"Software\\Vendor\\Client", &key));
  RegCloseKey(key);
  EXPECT_TRUE(KeyExistsFor(clientSid, u"Software\\Vendor\\Client"));
  EXPECT_FALSE(KeyExistsFor(processSid, u"Software\\Vendor\\Client"));
  // Opening without the create flag does not make the key.
  EXPECT_NE(ERROR_SUCCESS, OpenUserHive(FALSE, u"Software\\Vendor\\Missing", &key));
  zplat::test::ImpersonateUser(u"");
  EXPECT_EQ(ERROR_INVALID_PARAMETER, OpenUserHive(TRUE, u"x", nullptr));
  // The SID text is asked for its size first.
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD cch = 0;
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetTokenUserSid(token, nullptr, &cch));
  EXPECT_EQ(processSid.size() + 1, cch);
  std::u16string text(cch, u'\0');
  EXPECT_EQ(ERROR_SUCCESS, GetTokenUserSid(token, text.data(), &cch));
  EXPECT_EQ(processSid, std::u16string(text.c_str()));
  CloseHandle(token);
}

TEST(UserStoreSid, SelfFormattedTextWritesTheAuthorityAsTheSystemDoes) {
  struct Case {
    BYTE authority[6];
    std::vector<DWORD> subs;
    const char16_t* text;
  } cases[] = {
      {{0, 0, 0, 0, 0, 5}, {21, 1000}, u"S-1-5-21-1000"},
      {{0, 0, 0x12, 0x34, 0x56, 0x78}, {}, u"S-1-305419896"},
      {{1, 0, 0, 0, 0, 5}, {32}, u"S-1-0x010000000005-32"},
      {{0, 0xab, 0, 0, 0, 1}, {4294967295u}, u"S-1-0x00ab00000001-4294967295"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> sid(8 + 4 * c.subs.size());
    sid[0] = 1;
    sid[1] = static_cast<BYTE>(c.subs.size());
    std::memcpy(sid.data() + 2, c.authority, 6);
    for (size_t i = 0; i < c.subs.size(); ++i) std::memcpy(sid.data() + 8 + 4 * i, &c.subs[i], 4);
    LPWSTR text = FormatSidText(sid.data());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(c.text), std::u16string(text));
    LocalFree(text);
  }
}

TEST_F(UserStore, PrinterKeyNames) {
  WCHAR out[260];
  struct Case {
    const char16_t* printer;
    const char16_t* prefix;
    const char16_t* expected;
  } cases[] = {
      {u"\\\\srv\\Office", nullptr, u"srv\\Office"},
      {u"srv\\Office", nullptr, u"srv\\Office"},
      {u"Office", u"PC1", u"PC1\\Office"},
      {u"PC1\\Office", u"PC1", u"PC1\\Office"},
      {u"PC10\\Office", u"PC1", u"PC1\\PC10\\Office"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ERROR_SUCCESS, ResolvePrinterKeyName(c.printer, c.prefix, out, 260));
    EXPECT_EQ(std::u16string(c.expected), std::u16string(out));
  }
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, ResolvePrinterKeyName(u"Office", u"PC1", out, 10));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, ResolvePrinterKeyName(nullptr, nullptr, out, 260));

  // A client-side rendering connection: the server and the printer name its connection stores.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, ResolvePrinterKeyName(u"CSR|srv", nullptr, out, 260));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, ResolvePrinterKeyName(u"CSR|srv\\Queue7", nullptr, out, 260));
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                            u"Rendering Print Provider\\Servers\\srv\\Printers\\Queue7\\DsSpooler",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char16_t name[] = u"Prn A";
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, u"printerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name));
  RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS, ResolvePrinterKeyName(u"\\\\CSR|srv\\Queue7", nullptr, out, 260));
  EXPECT_EQ(std::u16string(u"srv\\Prn A"), std::u16string(out));
  // "srv\Prn A" and its end need 10 characters.
  EXPECT_EQ(ERROR_MORE_DATA, ResolvePrinterKeyName(u"CSR|srv\\Queue7", nullptr, out, 6));
  EXPECT_EQ(ERROR_MORE_DATA, ResolvePrinterKeyName(u"CSR|srv\\Queue7", nullptr, out, 9));
  ASSERT_EQ(ERROR_SUCCESS, ResolvePrinterKeyName(u"CSR|srv\\Queue7", nullptr, out, 10));
  EXPECT_EQ(std::u16string(u"srv\\Prn A"), std::u16string(out));
  // A stored name without its end that fills the room exactly is too long as well.
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                          u"Rendering Print Provider\\Servers\\srv\\Printers\\Queue7\\DsSpooler",
                          0, KEY_ALL_ACCESS, &key));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, u"printerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                                          sizeof name - sizeof name[0]));
  RegCloseKey(key);
  EXPECT_EQ(ERROR_MORE_DATA, ResolvePrinterKeyName(u"CSR|srv\\Queue7", nullptr, out, 9));
  ASSERT_EQ(ERROR_SUCCESS, ResolvePrinterKeyName(u"CSR|srv\\Queue7", nullptr, out, 10));
  EXPECT_EQ(std::u16string(u"srv\\Prn A"), std::u16string(out));
  // Another machine's name as server gives this computer's name as prefix.
  WCHAR computer[32];
  DWORD n = 32;
  ASSERT_TRUE(GetComputerNameW(computer, &n));
  ASSERT_EQ(ERROR_SUCCESS, GetPrinterKeyName(u"Office", u"elsewhere", out, 260));
  EXPECT_EQ(std::u16string(computer) + u"\\Office", std::u16string(out));
  ASSERT_EQ(ERROR_SUCCESS, GetPrinterKeyName(u"Office", computer, out, 260));
  EXPECT_EQ(std::u16string(u"Office"), std::u16string(out));
}

TEST_F(UserStore, PerPageListsRoundTripAndReadOnlyTheEntriesThere) {
  INTERSHEETLIST list{};
  lstrcpynW(list.szName, u"Chapters", INTERSHEET_NAME_SIZE);
  list.dwCount = 3;
  list.pEntries = static_cast<BYTE*>(GlobalAlloc(GPTR, 3 * INTERSHEET_ENTRY_SIZE));
  for (int i = 0; i < 3; ++i)
    std::memset(list.pEntries + i * INTERSHEET_ENTRY_SIZE, 'a' + i, INTERSHEET_ENTRY_SIZE);
  std::memset(list.abTabSetting, 7, INTERSHEET_TAB_SIZE);
  ASSERT_TRUE(WriteUserInterSheetList(u"VALMORE ESTRIX", u"\\\\QN450-3", u"QN450-3", 2, &list));
  INTERSHEETLIST* back = ReadUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::u16string(u"Chapters"), std::u16string(back->szName));
  ASSERT_EQ(3u, back->dwCount);
  EXPECT_EQ(0, std::memcmp(back->pEntries, list.pEntries, 3 * INTERSHEET_ENTRY_SIZE));
  EXPECT_EQ(0, std::memcmp(back->abTabSetting, list.abTabSetting, INTERSHEET_TAB_SIZE));
  INTERSHEETLIST* copy = CopyInterSheetList(back);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pEntries, back->pEntries);
  EXPECT_EQ(0, std::memcmp(copy->pEntries, back->pEntries, 3 * INTERSHEET_ENTRY_SIZE));
  FreeInterSheetList(copy);
  FreeInterSheetList(back);
  // Only the first entry still there: the list reads back with one entry.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            OpenUserHive(FALSE, u"Software\\VALMORE ESTRIX\\QN450-3\\QN450-3\\InterSheetList2", &key));
  RegDeleteValueW(key, u"ISPageListData2");
  RegCloseKey(key);
  back = ReadUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(1u, back->dwCount);
  FreeInterSheetList(back);
  // A list never stored reads empty.
  back = ReadUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 9);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(0u, back->dwCount);
  EXPECT_EQ(0, back->szName[0]);
  FreeInterSheetList(back);
  // A name of the full 16 characters comes back whole.
  lstrcpynW(list.szName, u"Sixteen chars ok", INTERSHEET_NAME_SIZE);
  ASSERT_EQ(16, lstrlenW(list.szName));
  ASSERT_TRUE(WriteUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 3, &list));
  back = ReadUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::u16string(u"Sixteen chars ok"), std::u16string(back->szName));
  EXPECT_EQ(3u, back->dwCount);
  FreeInterSheetList(back);
  // A list that counts entries without carrying them is refused and leaves the stored one.
  INTERSHEETLIST hollow{};
  hollow.dwCount = 2;
  EXPECT_FALSE(WriteUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 3, &hollow));
  back = ReadUserInterSheetList(u"VALMORE ESTRIX", u"QN450-3", u"QN450-3", 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(3u, back->dwCount);
  FreeInterSheetList(back);
  GlobalFree(list.pEntries);
}

TEST_F(UserStore, AccountKeyIsBelowTheNamedAccountsHive) {
  zplat::test::ImpersonateUser(u"client");
  const std::u16string clientSid = zplat::ActingAccount().sid;
  zplat::test::ImpersonateUser(u"");
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, OpenAccountUserKey(u"client", u"srv", TRUE, u"Software\\Vendor\\Acct", &key));
  RegCloseKey(key);
  EXPECT_TRUE(KeyExistsFor(clientSid, u"Software\\Vendor\\Acct"));
  // Without the create flag only an existing key opens.
  EXPECT_NE(ERROR_SUCCESS, OpenAccountUserKey(u"client", u"srv", FALSE, u"Software\\Vendor\\None", &key));
  EXPECT_NE(ERROR_SUCCESS, OpenAccountUserKey(u"", u"srv", TRUE, u"x", &key));
  EXPECT_EQ(ERROR_INVALID_PARAMETER, OpenAccountUserKey(u"client", u"", TRUE, u"x", &key));
  EXPECT_EQ(ERROR_NONE_MAPPED, OpenAccountUserKey(u"nobody-here", u"srv", TRUE, u"x", &key));
}

TEST_F(UserStore, StoredDefaultRecordIsTakenOnlyWhole) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  std::string stored(sizeof(OEMDEV), '\x5a');
  struct Case {
    size_t size;
    BOOL expected;
  } cases[] = {{7000, FALSE}, {sizeof(OEMDEV) + 4, FALSE}, {sizeof(OEMDEV), TRUE}};
  for (const Case& c : cases) {
    std::string value(c.size, '\x5a');
    ASSERT_EQ(DWORD(ERROR_SUCCESS),
              SetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY,
                              reinterpret_cast<BYTE*>(value.data()), DWORD(value.size())));
    OEMDEV out;
    std::memset(&out, 0, sizeof out);
    EXPECT_EQ(c.expected, ReadDefaultOemDev(printer, &out)) << c.size;
    if (c.expected) {
      EXPECT_EQ(0, std::memcmp(&out, stored.data(), sizeof out));
    }
    EXPECT_EQ(c.expected, ReadDefaultOemDev(printer, nullptr)) << c.size;
  }
  EXPECT_FALSE(ReadDefaultOemDev(nullptr, nullptr));
}

// Removes a key of the user's hive with everything below it.
void DeleteKeyWithSubkeys(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  std::vector<std::u16string> subkeys;
  WCHAR name[256];
  for (DWORD i = 0;; ++i) {
    DWORD cch = 256;
    if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::u16string& sub : subkeys) DeleteKeyWithSubkeys(root, path + u"\\" + sub);
  RegDeleteKeyW(root, path.c_str());
}

TEST_F(UserStore, ExcelJobControlOfTheUserAndOfThePrinter) {
  CMNDCDATA cmn;
  std::memset(&cmn, 0, sizeof cmn);
  cmn.nExcelJobCtrlDefault = 1;
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  DWORD value = 9;
  EXPECT_FALSE(ReadExcelJobCtrl(&cmn, printer, &value, u"VALMORE ESTRIX"));
  EXPECT_EQ(1u, value);
  // The writer does not make the user's key (the one the printer's set-up made is taken away
  // first); once it exists the value goes there.
  WCHAR driver[64];
  ASSERT_TRUE(GetDriverNameOf(printer, driver, 64));
  const std::u16string userKey = u"Software\\VALMORE ESTRIX\\" + std::u16string(driver) + u"\\QN450-3";
  DeleteKeyWithSubkeys(HKEY_CURRENT_USER, userKey);
  EXPECT_FALSE(WriteExcelJobCtrl(printer, 0, u"VALMORE ESTRIX"));
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, userKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &key, nullptr));
  RegCloseKey(key);
  EXPECT_TRUE(WriteExcelJobCtrl(printer, 0, u"VALMORE ESTRIX"));
  EXPECT_TRUE(ReadExcelJobCtrl(&cmn, printer, &value, u"VALMORE ESTRIX"));
  EXPECT_EQ(0u, value);
  // The printer's default: nonzero reads 1; missing, the model's default.
  EXPECT_EQ(1u, GetDefaultExcelJobCtrl(&cmn, printer));
  DWORD stored = 5;
  ASSERT_EQ(DWORD(ERROR_SUCCESS),
            SetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultExcelJobCtrl"), REG_DWORD,
                            reinterpret_cast<BYTE*>(&stored), sizeof stored));
  cmn.nExcelJobCtrlDefault = 0;
  EXPECT_EQ(1u, GetDefaultExcelJobCtrl(&cmn, printer));
  // The printer of this machine is no connection; its names come from the spooler.
  EXPECT_FALSE(IsPrinterConnection(printer));
  WCHAR name[64];
  ASSERT_TRUE(GetPrinterNameOf(printer, name, 64));
  EXPECT_EQ(std::u16string(u"QN450-3"), std::u16string(name));
  ASSERT_TRUE(GetDriverNameOf(printer, name, 64));
  EXPECT_EQ(std::u16string(driver), std::u16string(name));
  EXPECT_FALSE(ReadDefaultOemDev(printer, nullptr));
}

}  // namespace
