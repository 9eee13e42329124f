// The per-user authentication store: load and save against the calling user's hive, the values
// the rendering core writes in another form, connections, and the authentication predicates.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "devicelink/userauthstore.h"
#include "zplat/testkit.h"

using zplat::test::OpenedPrinter;

namespace {

const WCHAR kVendor[] = u"ZedVendor";

class UserAuthStoreTest : public zplat::test::HostTest {
 protected:
  void TearDown() override {
    SetDefaultUserOutputMethod(0);
    HostTest::TearDown();
  }
  static std::unique_ptr<OEMDEV> NewOemDev(BYTE nOutputMethod) {
    auto p = std::make_unique<OEMDEV>();
    std::memset(p.get(), 0, sizeof(OEMDEV));
    p->nOutputMethod = nOutputMethod;
    return p;
  }
  static HKEY OpenSubkey(HANDLE hPrinter, UserAuthSubkey subkey) {
    HKEY hKey = nullptr;
    EXPECT_TRUE(OpenUserAuthSubkey(hPrinter, kVendor, subkey, &hKey));
    return hKey;
  }
};

TEST_F(UserAuthStoreTest, NothingStoredGivesTheFreshValues) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  // The user starts from the model's default output method, not from the job's.
  SetDefaultUserOutputMethod(4);
  auto oem = NewOemDev(1);
  oem->nUserType = 1;
  oem->szUserName[0] = u'x';
  oem->nUserPassLen = 5;
  oem->nServerSetting = 7;
  oem->nAuthType = 4;
  EXPECT_FALSE(LoadUserAuthInfo(printer, kVendor, oem.get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(0, oem->nUserType);
  EXPECT_EQ(0, oem->szUserName[0]);
  EXPECT_EQ(0, oem->nUserPassLen);
  EXPECT_EQ(0, oem->nDepartmentPassLen);
  EXPECT_EQ(1, oem->nServerSetting);
  EXPECT_EQ(4, oem->nOutputMethod);
  EXPECT_EQ(0, oem->nAuthType);
  // The record handed to the rendering core (escape 0x2000F) starts the same way.
  USERAUTHINFO info;
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_FALSE(
      ReadUserAuthStore(printer, kVendor, &info, GetDefaultUserOutputMethod(), nullptr, nullptr, nullptr));
  EXPECT_EQ(4, +info.nOutputMethod);
  EXPECT_EQ(1, +info.nServerSetting);
}

TEST_F(UserAuthStoreTest, SavedSettingsLoadBackAndAuthTypeIsCleared) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  auto saved = NewOemDev(2);
  saved->nUserType = 1;
  std::memcpy(saved->szUserName, u"alice", sizeof u"alice");
  std::memcpy(saved->abyUserPass, "\x01\x02\x03", 3);
  saved->nUserPassLen = 3;
  std::memcpy(saved->szDepartmentName, u"dept7", sizeof u"dept7");
  saved->nDepartmentPassLen = 0;  // an empty password is stored and read back empty
  saved->nServerSetting = 12;
  std::memcpy(saved->abySecurePrintPass, "\x09\x08", 2);
  saved->nSecurePrintPassLen = 2;
  std::memcpy(saved->szCSE_Password, "\x07", 1);
  saved->wCSE_PasswordLen = 1;
  saved->nAuthType = 3;
  ASSERT_TRUE(SaveUserAuthInfo(printer, kVendor, saved.get()));

  auto loaded = NewOemDev(0);
  loaded->nDepartmentPassLen = 9;
  EXPECT_TRUE(LoadUserAuthInfo(printer, kVendor, loaded.get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(1, loaded->nUserType);
  EXPECT_EQ(std::u16string(u"alice"), std::u16string(loaded->szUserName));
  EXPECT_EQ(3, loaded->nUserPassLen);
  EXPECT_EQ(0, std::memcmp(loaded->abyUserPass, "\x01\x02\x03", 3));
  EXPECT_EQ(std::u16string(u"dept7"), std::u16string(loaded->szDepartmentName));
  EXPECT_EQ(0, loaded->nDepartmentPassLen);
  EXPECT_EQ(12, loaded->nServerSetting);
  EXPECT_EQ(2, loaded->nSecurePrintPassLen);
  EXPECT_EQ(1, loaded->wCSE_PasswordLen);
  EXPECT_EQ(2, loaded->nOutputMethod);
  EXPECT_EQ(0, loaded->nAuthType);

  // "AuthType" is written only on its own and is not part of the save.
  BYTE authType = 0xEE;
  EXPECT_FALSE(ReadUserAuthType(printer, kVendor, &authType));
  EXPECT_EQ(0xEE, authType);
  EXPECT_TRUE(WriteUserAuthType(printer, kVendor, 4));
  EXPECT_TRUE(ReadUserAuthType(printer, kVendor, &authType));
  EXPECT_EQ(4, authType);
  EXPECT_TRUE(WriteUserType(printer, kVendor, 0));
  BYTE userType = 9;
  EXPECT_TRUE(ReadUserType(printer, kVendor, &userType));
  EXPECT_EQ(0, userType);
}

TEST_F(UserAuthStoreTest, OversizedValuesCountAsMissingAndFourByteOutputMethodLeavesTheDefault) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  auto saved = NewOemDev(2);
  ASSERT_TRUE(SaveUserAuthInfo(printer, kVendor, saved.get()));
  // The rendering core's 4-byte "OutputMethodValue" and a password longer than its field.
  HKEY hOutput = OpenSubkey(printer, USERAUTH_OUTPUT_METHOD);
  DWORD four = 5;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hOutput, u"OutputMethodValue", 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&four), sizeof four));
  RegCloseKey(hOutput);
  HKEY hSecure = OpenSubkey(printer, USERAUTH_SECURE_PRINT);
  BYTE longPass[74] = {1};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hSecure, u"Pass", 0, REG_BINARY, longPass, sizeof longPass));
  RegCloseKey(hSecure);

  SetDefaultUserOutputMethod(6);
  auto loaded = NewOemDev(1);
  loaded->abySecurePrintPass[0] = 0x55;
  loaded->nSecurePrintPassLen = 9;
  EXPECT_FALSE(LoadUserAuthInfo(printer, kVendor, loaded.get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(6, loaded->nOutputMethod);  // the rendering core's 4-byte value is too long: default
  BYTE method = 0x77;
  EXPECT_FALSE(ReadOutputMethodValue(printer, kVendor, &method, 1));
  EXPECT_EQ(0x77, method);
  BYTE wide[4] = {};
  EXPECT_TRUE(ReadOutputMethodValue(printer, kVendor, wide, sizeof wide));
  EXPECT_EQ(5, wide[0]);
  EXPECT_EQ(0, loaded->nSecurePrintPassLen);
  EXPECT_EQ(0, loaded->abySecurePrintPass[0]);
}

TEST_F(UserAuthStoreTest, ValuesLiveInTheUsersPrinterKey) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  WCHAR szPath[520] = {};
  ASSERT_TRUE(BuildUserPrinterKeyPath(printer, kVendor, szPath));
  std::u16string path(szPath);
  EXPECT_EQ(0u, path.find(u"Software\\ZedVendor\\"));
  EXPECT_EQ(path.size() - 8, path.rfind(u"\\QN450-3"));
  ASSERT_TRUE(WriteUserType(printer, kVendor, 1));
  HKEY hKey = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_CURRENT_USER, (path + u"\\Authentication").c_str(), 0, KEY_READ, &hKey));
  DWORD value = 0, cb = sizeof value, type = 0;
  EXPECT_EQ(ERROR_SUCCESS,
            RegQueryValueExW(hKey, u"UserType", nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb));
  EXPECT_EQ(DWORD(REG_DWORD), type);
  EXPECT_EQ(1u, value);
  RegCloseKey(hKey);
}

TEST_F(UserAuthStoreTest, DeviceForcingSecurePrintGivesOutputMethodThree) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  CMNDCDATA cmn{};
  cmn.FixSecurePrintKind = 1;
  DEVOPTION devOption{};
  devOption.nSecurePrintStatus = 1;
  auto oem = NewOemDev(1);
  LoadUserAuthInfo(printer, kVendor, oem.get(), &cmn, &devOption, nullptr);
  EXPECT_EQ(3, oem->nOutputMethod);
}

// Values of other types or lengths than the store writes: short numbers are zero-extended, text or
// passwords longer than their field count as missing, an empty password reads back empty.
TEST_F(UserAuthStoreTest, DamagedAndShortValuesTable) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  auto saved = NewOemDev(2);
  saved->nUserType = 1;
  std::memcpy(saved->szUserName, u"bob", sizeof u"bob");
  saved->nServerSetting = 4;
  ASSERT_TRUE(SaveUserAuthInfo(printer, kVendor, saved.get()));
  struct Case {
    UserAuthSubkey subkey;
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
    bool loadOk;
    int userType, serverSetting, nameLength, passLength;
  };
  std::u16string longName(81, u'n');  // 81 characters and the zero: 164 bytes, one field too long
  std::vector<BYTE> longNameBytes(reinterpret_cast<const BYTE*>(longName.c_str()),
                                  reinterpret_cast<const BYTE*>(longName.c_str()) + 164);
  const Case cases[] = {
      {USERAUTH_AUTHENTICATION, u"UserType", REG_BINARY, {1}, true, 1, 4, 3, 0},
      {USERAUTH_AUTHENTICATION, u"UserType", REG_DWORD, {1, 0, 0, 0, 0}, false, 0, 4, 3, 0},
      {USERAUTH_AUTHENTICATION,
       u"UserServerSetting",
       REG_DWORD,
       {0xFF, 0xFF, 0xFF, 0xFF},
       true,
       1,
       0xFFFF,
       3,
       0},
      {USERAUTH_AUTHENTICATION, u"UserServerSetting", REG_BINARY, {9, 0}, true, 1, 9, 3, 0},
      {USERAUTH_AUTHENTICATION, u"UserName", REG_SZ, longNameBytes, false, 1, 4, 0, 0},
      {USERAUTH_AUTHENTICATION, u"UserPass", REG_BINARY, std::vector<BYTE>(82, 0x11), false, 1, 4, 3, 0},
      {USERAUTH_AUTHENTICATION, u"UserPass", REG_BINARY, std::vector<BYTE>(81, 0x11), true, 1, 4, 3, 81},
      {USERAUTH_AUTHENTICATION, u"UserPass", REG_BINARY, {}, true, 1, 4, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(
        testing::Message() << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) << " "
                           << c.data.size());
    ASSERT_TRUE(SaveUserAuthInfo(printer, kVendor, saved.get()));
    HKEY hKey = OpenSubkey(printer, c.subkey);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hKey, c.name, 0, c.type, c.data.data(), DWORD(c.data.size())));
    RegCloseKey(hKey);
    auto loaded = NewOemDev(2);
    EXPECT_EQ(c.loadOk, bool(LoadUserAuthInfo(printer, kVendor, loaded.get(), nullptr, nullptr, nullptr)));
    EXPECT_EQ(c.userType, +loaded->nUserType);
    EXPECT_EQ(c.serverSetting, int(WORD(loaded->nServerSetting)));
    EXPECT_EQ(size_t(c.nameLength), std::u16string(loaded->szUserName).size());
    EXPECT_EQ(c.passLength, +loaded->nUserPassLen);
  }
}

TEST_F(UserAuthStoreTest, MiddleServerValuesRoundTripAndDamagedOnesCountAsMissing) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  using Reader = BOOL (*)(HANDLE, LPCWSTR, DWORD*);
  using Writer = BOOL (*)(HANDLE, LPCWSTR, DWORD);
  struct Case {
    const char16_t* name;
    Reader read;
    Writer write;
    DWORD type;  // what the writer stores
  } cases[] = {
      {u"UpdateFlag", ReadUpdateFlag, WriteUpdateFlag, REG_DWORD},
      {u"UpdateCount", ReadUpdateCount, WriteUpdateCount, REG_DWORD},
      {u"LastUpdateCount", ReadLastUpdateCount, WriteLastUpdateCount, REG_DWORD},
      {u"ResetFlag", ReadResetFlag, WriteResetFlag, REG_DWORD},
      {u"RenewalFlag", ReadRenewalFlag, WriteRenewalFlag, REG_BINARY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    DWORD value = 0xAAAA;
    EXPECT_FALSE(c.read(printer, kVendor, &value));
    EXPECT_EQ(0xAAAAu, value);
    ASSERT_TRUE(c.write(printer, kVendor, 0x12345678));
    EXPECT_TRUE(c.read(printer, kVendor, nullptr));
    EXPECT_TRUE(c.read(printer, kVendor, &value));
    EXPECT_EQ(0x12345678u, value);
    HKEY hKey = nullptr;
    ASSERT_TRUE(OpenMiddleServerKey(printer, kVendor, &hKey));
    DWORD type = 0, stored = 0, cb = sizeof stored;
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryValueExW(hKey, c.name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &cb));
    EXPECT_EQ(c.type, type);
    // The other type of 4 bytes reads the same; 3 or 5 bytes count as missing.
    DWORD other = 77;
    RegSetValueExW(hKey, c.name, 0, c.type == REG_DWORD ? REG_BINARY : REG_DWORD,
                   reinterpret_cast<const BYTE*>(&other), 4);
    EXPECT_TRUE(c.read(printer, kVendor, &value));
    EXPECT_EQ(77u, value);
    const BYTE five[5] = {1, 2, 3, 4, 5};
    for (DWORD n : {3u, 5u}) {
      RegSetValueExW(hKey, c.name, 0, REG_BINARY, five, n);
      value = 0xBBBB;
      EXPECT_FALSE(c.read(printer, kVendor, &value)) << n;
      EXPECT_EQ(0xBBBBu, value);
    }
    RegCloseKey(hKey);
  }
  ASSERT_TRUE(WriteRenewalFlag(printer, kVendor, 3));
  ASSERT_TRUE(WriteResetFlag(printer, kVendor, 1));
  DeleteRenewalFlag(printer, kVendor);
  DeleteRenewalFlag(printer, kVendor);  // nothing there: nothing changes
  EXPECT_FALSE(ReadRenewalFlag(printer, kVendor, nullptr));
  EXPECT_TRUE(ReadResetFlag(printer, kVendor, nullptr));
}

TEST_F(UserAuthStoreTest, InterimRecordsAreWholeOrMissing) {
  OpenedPrinter printer(PRINTER_ALL_ACCESS);
  std::vector<BYTE> record(INTERIM_UI_RECORD_SIZE), other(INTERIM_UI_RECORD_SIZE);
  for (size_t i = 0; i < record.size(); ++i) record[i] = BYTE(i * 7);
  ASSERT_TRUE(WriteInterimUI(printer, kVendor, record.data()));
  ASSERT_TRUE(WriteInterimUITmp(printer, kVendor, record.data()));
  EXPECT_TRUE(ReadInterimUI(printer, kVendor, other.data()));
  EXPECT_EQ(record, other);
  HKEY hKey = nullptr;
  ASSERT_TRUE(OpenMiddleServerKey(printer, kVendor, &hKey));
  std::vector<BYTE> damaged(INTERIM_UI_RECORD_SIZE + 1, 0xCD);
  for (DWORD n : {DWORD(INTERIM_UI_RECORD_SIZE - 1), DWORD(INTERIM_UI_RECORD_SIZE + 1)}) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hKey, u"InterimUI", 0, REG_BINARY, damaged.data(), n));
    std::vector<BYTE> out(INTERIM_UI_RECORD_SIZE, 0x11);
    EXPECT_FALSE(ReadInterimUI(printer, kVendor, out.data())) << n;
    EXPECT_EQ(std::vector<BYTE>(INTERIM_UI_RECORD_SIZE, 0x11), out);  // left whole
  }
  RegCloseKey(hKey);
  DeleteInterimUI(printer, kVendor);
  DeleteInterimUITmp(printer, kVendor);
  EXPECT_FALSE(ReadInterimUI(printer, kVendor, other.data()));
  EXPECT_FALSE(ReadInterimUITmp(printer, kVendor, other.data()));
}

// A device-option table with the two authentication options.
struct AuthTable {
  OptionEntry auth[4] = {};
  OptionEntry track[3] = {};
  DevOptionEntry rows[3] = {};
  AuthTable() {
    const char* authValues[] = {"DevUserAuthentic_Dis", "DevUserAuthentic_Ena", "DevUserAuthentic_InterSV"};
    for (int i = 0; i < 3; ++i) std::strcpy(auth[i].szKeyword, authValues[i]);
    std::strcpy(track[0].szKeyword, "DevAccountTrack_Dis");
    std::strcpy(track[1].szKeyword, "DevAccountTrack_Ena");
    std::strcpy(rows[0].head.szKeyword, "DevUserAuthentication");
    rows[0].pValues = auth;
    std::strcpy(rows[1].head.szKeyword, "DevAccountTrack");
    rows[1].pValues = track;
  }
};

TEST(AuthPredicatesTest, ModelSwitchesAndDeviceOptions) {
  AuthTable table;
  struct Case {
    LONG userAuth, interim, accountTrack;  // model switches
    LONG authValue, trackValue;            // selected value indexes
    BOOL userOn, middle, trackOn;
  } cases[] = {
      {1, 1, 1, 0, 0, FALSE, FALSE, FALSE},  // both options disabled
      {1, 1, 1, 1, 1, TRUE, FALSE, TRUE},    // device authentication, account track on
      {1, 1, 0, 2, 1, TRUE, TRUE, FALSE},    // middle server; model without account track
      {1, 0, 1, 2, 1, FALSE, FALSE, TRUE},   // middle server on a model without it
      {0, 1, 1, 1, 1, FALSE, FALSE, TRUE},   // model without user authentication
  };
  for (const Case& c : cases) {
    CMNDCDATA cmn{};
    cmn.UserAuthentication = c.userAuth;
    cmn.InterimAuthenticSetting = c.interim;
    cmn.AccountTrackSetting = c.accountTrack;
    DEVOPTION devOption{};
    devOption.anOptionValue[0] = c.authValue;
    devOption.anOptionValue[1] = c.trackValue;
    SCOPED_TRACE(testing::Message() << c.userAuth << c.interim << c.accountTrack << c.authValue
                                    << c.trackValue);
    EXPECT_EQ(c.userOn, IsUserAuthOn(&cmn, &devOption, table.rows));
    EXPECT_EQ(c.middle, IsMiddleServerAuth(&cmn, &devOption, table.rows));
    EXPECT_EQ(c.trackOn, IsAccountTrackOn(&cmn, &devOption, table.rows));
  }
  EXPECT_FALSE(IsMiddleServerAuth(nullptr, nullptr, table.rows));
}

}  // namespace
