// Inside a session against the simulated device: the login of the job's user and of the driver,
// the device's authentication modes copied into the device options, and the ControlInfo
// synchronisation with its per-user values.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicelink/controlinfo.h"
#include "devicelink/devlinksync.h"
#include "devicelink/userauthstore.h"
#include "devlink_fixture.h"

namespace {

using devlinktest::DeviceTest;
using zplat::test::OpenedPrinter;

const WCHAR kVendor[] = u"ZedVendor";

// A device-option table with the two authentication options.
struct AuthTable {
  OptionEntry auth[6] = {};
  OptionEntry track[3] = {};
  DevOptionEntry rows[3] = {};
  AuthTable() {
    const char* values[] = {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                            "DevUserAuthentic_InterSV"};
    for (int i = 0; i < 4; ++i) std::strcpy(auth[i].szKeyword, values[i]);
    std::strcpy(track[0].szKeyword, "DevAccountTrack_Dis");
    std::strcpy(track[1].szKeyword, "DevAccountTrack_Ena");
    std::strcpy(rows[0].head.szKeyword, "DevUserAuthentication");
    rows[0].pValues = auth;
    std::strcpy(rows[1].head.szKeyword, "DevAccountTrack");
    rows[1].pValues = track;
  }
};

class SyncTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    com_ = DLNKCom_Create();
    cmn_.UserAuthentication = 1;
    cmn_.AccountTrackSetting = 1;
    cmn_.InterimAuthenticSetting = 1;
    env_ = {printer_->get(), kVendor, &cmn_, table_.rows, nullptr};
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
  }
  void TearDown() override {
    DLNKCom_Delete(com_);
    printer_.reset();
    DeviceTest::TearDown();
  }
  DevLinkSession* OpenSession() {
    DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
    EXPECT_NE(s, nullptr);
    return s;
  }
  DWORD Value(LPCWSTR name, DWORD missing = 0xDEAD) {
    DWORD v = missing;
    ReadMiddleServerValue(printer_->get(), kVendor, name, &v);
    return v;
  }
  void SetUser(const char16_t* user, const char* password, const char16_t* account,
               const char* accountPassword) {
    oem_->nUserType = 1;
    std::memcpy(oem_->szUserName, user, (std::char_traits<char16_t>::length(user) + 1) * 2);
    std::memcpy(oem_->szDepartmentName, account, (std::char_traits<char16_t>::length(account) + 1) * 2);
    // Without a cipher selection and key material the stored form is the text itself.
    std::strcpy(reinterpret_cast<char*>(oem_->abyUserPass), password);
    oem_->nUserPassLen = static_cast<SHORT>(std::strlen(password));
    std::strcpy(reinterpret_cast<char*>(oem_->abyDepartmentPass), accountPassword);
    oem_->nDepartmentPassLen = static_cast<SHORT>(std::strlen(accountPassword));
  }
  DEVOPTION DevOption(LONG auth, LONG track) {
    DEVOPTION d{};
    d.anOptionValue[0] = auth;
    d.anOptionValue[1] = track;
    return d;
  }

  std::unique_ptr<OpenedPrinter> printer_;
  DLNKCom* com_ = nullptr;
  CMNDCDATA cmn_{};
  AuthTable table_;
  DevLinkEnv env_{};
  std::unique_ptr<OEMDEV> oem_;
};

// --- Login -------------------------------------------------------------------------------------

TEST_F(SyncTest, JobLoginSendsTheUsersCredentialsAndNeverLogsPasswords) {
  Set("login.user", "alice");
  Set("login.password", "s3cret-pw");
  SetUser(u"alice", "s3cret-pw", u"", "");
  DEVOPTION d = DevOption(1, 0);  // the device authenticates; no account track
  DevLinkSession* s = OpenSession();
  ASSERT_TRUE(FetchAuthCapability(com_, s));
  EXPECT_TRUE(LoginDevLinkUser(DEVLINK_LOGIN_JOB, s, &env_, oem_.get(), &d, FALSE));
  EXPECT_TRUE(s->bLoggedIn);
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKLogout"), 1);
  std::string log = Log();
  EXPECT_NE(log.find("kind=0 user=alice password=given"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;

  // A wrong password fails with the device's text, and the session can still be closed.
  SetUser(u"alice", "guess", u"", "");
  s = OpenSession();
  EXPECT_FALSE(LoginDevLinkUser(DEVLINK_LOGIN_JOB, s, &env_, oem_.get(), &d, FALSE));
  EXPECT_FALSE(s->bLoggedIn);
  EXPECT_EQ(s->nLastResult, 4);
  EXPECT_STREQ(s->szError, "UserAuthenticationFailed");
  DLNK_Cleanup(s);
  EXPECT_EQ(Open(), 0);
}

TEST_F(SyncTest, LoginThatTimesOutOrDropsFails) {
  SetUser(u"alice", "pw", u"", "");
  DEVOPTION d = DevOption(1, 0);
  for (const char* key : {"timeout.DLNKLogin", "drop.DLNKLogin", "result.DLNKLogin"}) {
    SCOPED_TRACE(key);
    Set(key, std::strcmp(key, "timeout.DLNKLogin") == 0
                 ? "30"
                 : (std::strcmp(key, "drop.DLNKLogin") == 0 ? "1" : "9"));
    DevLinkSession* s = OpenSession();
    EXPECT_FALSE(LoginDevLinkUser(DEVLINK_LOGIN_JOB, s, &env_, oem_.get(), &d, FALSE));
    EXPECT_FALSE(s->bLoggedIn);
    EXPECT_NE(s->nLastResult, 0);
    DLNK_Cleanup(s);
    configure_(key, nullptr);
  }
  EXPECT_EQ(Calls("DLNKLogout"), 0);
  EXPECT_EQ(Open(), 0);
}

TEST_F(SyncTest, WhatEachLoginSends) {
  struct Case {
    const char* name;
    INT mode;
    BYTE userKind;
    LONG auth, track;  // selected values
    const char* credentialFree;
    const char* expected;  // a part of the log line, or "" for no login at all
  } cases[] = {
      {"job, account track only", DEVLINK_LOGIN_JOB, 0, 0, 1, "0",
       "kind=0 user= password=empty account=acct accountpassword=given server=0"},
      {"job, public user", DEVLINK_LOGIN_JOB, 0, 1, 0, "0",
       "kind=2 user= password=empty account= accountpassword=empty"},
      {"driver, credential-free device", DEVLINK_LOGIN_DRIVER, 1, 1, 1, "1", "credential-free"},
      {"driver, registered user", DEVLINK_LOGIN_DRIVER, 1, 1, 1, "0", "kind=0 user=alice password=given"},
      {"driver, public user", DEVLINK_LOGIN_DRIVER, 0, 1, 1, "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("reset", "");
    Set("reachable", "1");
    Set("credentialfree", c.credentialFree);
    DLNKCom_ClearCache(com_);
    SetUser(u"alice", "pw", u"acct", "apw");
    oem_->nUserType = c.userKind;
    DEVOPTION d = DevOption(c.auth, c.track);
    DevLinkSession* s = OpenSession();
    ASSERT_TRUE(FetchAuthCapability(com_, s));
    BOOL ok = LoginDevLinkUser(c.mode, s, &env_, oem_.get(), &d, FALSE);
    DLNK_Cleanup(s);
    std::string log = Log();
    if (!*c.expected) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(Calls("DLNKLogin"), 0) << log;
    } else {
      EXPECT_TRUE(ok);
      EXPECT_NE(log.find(c.expected), std::string::npos) << log;
    }
  }
}

TEST_F(SyncTest, MiddleServerLoginSendsTheInterimAnswersOfAtMostTenItems) {
  std::vector<BYTE> record(INTERIM_UI_RECORD_SIZE);
  INT16 count = 12;
  std::memcpy(&record[INTERIM_COUNT], &count, 2);
  std::strcpy(reinterpret_cast<char*>(&record[INTERIM_LIST_NAME]), "Screen1");
  for (int i = 0; i < INTERIM_MAX_ITEMS; ++i) {  // the record has room for ten items
    BYTE* item = &record[INTERIM_ITEMS + i * INTERIM_ITEM_SIZE];
    std::snprintf(reinterpret_cast<char*>(item), 32, "item%d", i);
    item[32] = 1;
    std::snprintf(reinterpret_cast<char*>(item + 36), 400, "value%d", i);
    INT16 len = static_cast<INT16>(std::strlen(reinterpret_cast<char*>(item + 36)));
    std::memcpy(item + 438, &len, 2);
  }
  ASSERT_TRUE(WriteInterimUITmp(printer_->get(), kVendor, record.data()));
  Set("login.item.item3", "value3");
  SetUser(u"bob", "pw", u"", "");
  DEVOPTION d = DevOption(3, 0);
  DevLinkSession* s = OpenSession();
  ASSERT_TRUE(FetchAuthCapability(com_, s));
  EXPECT_TRUE(LoginDevLinkUser(DEVLINK_LOGIN_JOB, s, &env_, oem_.get(), &d, TRUE));
  DLNK_Cleanup(s);
  std::string log = Log();
  EXPECT_NE(log.find("list=Screen1 items=10 item0"), std::string::npos) << log;
  EXPECT_NE(log.find("item9"), std::string::npos) << log;

  Set("login.item.item3", "other");
  s = OpenSession();
  EXPECT_FALSE(LoginDevLinkUser(DEVLINK_LOGIN_JOB, s, &env_, oem_.get(), &d, TRUE));
  DLNK_Cleanup(s);
}

TEST(LoginItemListTest, ValuesByKindAndCorruptLengthsStayInTheirFields) {
  std::vector<BYTE> record(INTERIM_UI_RECORD_SIZE);
  INT16 count = 5;
  std::memcpy(&record[INTERIM_COUNT], &count, 2);
  auto item = [&](int i) { return &record[INTERIM_ITEMS + i * INTERIM_ITEM_SIZE]; };
  auto put = [](BYTE* at, size_t lengthAt, const char* text, INT16 len) {
    std::strcpy(reinterpret_cast<char*>(at), text);
    std::memcpy(at + lengthAt, &len, 2);
  };
  item(0)[32] = 2;
  put(item(0) + 36, 54 - 36, "-042", 4);
  item(1)[32] = 3;
  put(item(1) + 36, 54 - 36, "5", 1);
  item(2)[32] = 7;  // name only
  item(3)[32] = 6;
  std::memset(item(3) + 36, 'k', 33);  // no terminator in the 33-byte field
  INT16 huge = 30000;
  std::memcpy(item(3) + 70, &huge, 2);
  item(4)[32] = 1;
  std::memset(item(4), 'n', 40);  // the name has no terminator within its 32 bytes
  item(4)[32] = 1;
  put(item(4) + 36, 438 - 36, "text", -5);
  DLNKLoginItemList* list = BuildLoginItemList(nullptr, record.data());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->wCount, 5);
  EXPECT_STREQ(list->aItems[0].apszValues[0], "-42");
  EXPECT_STREQ(list->aItems[1].apszValues[0], "true");
  EXPECT_EQ(list->aItems[2].wValueCount, 0);
  EXPECT_EQ(list->aItems[2].apszValues[0], nullptr);
  EXPECT_EQ(std::strlen(list->aItems[3].apszValues[0]), 32u);
  EXPECT_EQ(std::strlen(list->aItems[4].pszName), 32u);
  FreeLoginItemList(list);
}

TEST(DateTimeValueTest, FormatsByFormatByte) {
  struct Case {
    BYTE format;
    const char* fields[7];
    const char* expected;
  } cases[] = {
      {1, {"2024", "3", "9", "7", "5", "", ""}, "2024,03,09,07,05,,"},
      {2, {"2024", "12", "", "", "", "", ""}, "2024,12,,,,,"},
      {3, {"", "", "", "23", "0", "", ""}, ",,,23,00,,"},
      {4, {"2024", "1", "2", "3", "4", "9", "30"}, "2024,01,02,03,04,09,30"},
      {4, {"2024", "1", "2", "3", "4", "-0", "30"}, "2024,01,02,03,04,00,-30"},
      {4, {"2024", "1", "2", "3", "4", "-5", "30"}, "2024,01,02,03,04,-05,-30"},
      {4, {"2024", "1", "2", "3", "4", "-5", "0"}, "2024,01,02,03,04,-05,00"},
      {9, {"2024", "1", "2", "3", "4", "5", "6"}, ""},
  };
  const size_t at[7] = {37, 56, 76, 96, 116, 136, 156};
  for (const Case& c : cases) {
    BYTE item[INTERIM_ITEM_SIZE] = {};
    item[36] = c.format;
    for (int i = 0; i < 7; ++i) std::strcpy(reinterpret_cast<char*>(item + at[i]), c.fields[i]);
    char out[80];
    FormatDateTimeValue(item, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << int(c.format) << " " << c.fields[5];
  }
}

// --- Device authentication items ---------------------------------------------------------------

TEST_F(SyncTest, DeviceModesSelectTheAuthenticationOptions) {
  struct Case {
    const char* auth;
    const char* track;
    LONG interim;
    BOOL result;
    LONG authIndex, trackIndex;
  } cases[] = {
      {"None", "None", 1, TRUE, 0, 0},
      {"Device", "Password", 1, TRUE, 1, 1},
      {"Server", "AccountPassword", 1, TRUE, 2, 1},
      {"MiddleServer", "Unknown", 1, TRUE, 3, 9},
      {"MiddleServer", "None", 0, TRUE, 0, 0},
      {"Other", "Other", 1, FALSE, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth);
    Set("auth", c.auth);
    Set("accounttrack", c.track);
    cmn_.InterimAuthenticSetting = c.interim;
    DLNKCom_ClearCache(com_);
    DevLinkSession* s = OpenSession();
    ASSERT_TRUE(FetchAuthCapability(com_, s));
    DEVOPTION d = DevOption(9, 9);
    BOOL changed = -1;
    EXPECT_EQ(ApplyDeviceAuthItems(s, &env_, &d, &changed), c.result);
    EXPECT_EQ(d.anOptionValue[0], c.authIndex);
    EXPECT_EQ(d.anOptionValue[1], c.trackIndex);
    if (c.result) {
      EXPECT_TRUE(changed);
      BOOL again = -1;
      ApplyDeviceAuthItems(s, &env_, &d, &again);
      EXPECT_FALSE(again);
    }
    DLNK_Cleanup(s);
  }
  EXPECT_FALSE(ApplyDeviceAuthItems(nullptr, &env_, nullptr, nullptr));
}

// --- ControlInfo synchronisation ---------------------------------------------------------------

TEST_F(SyncTest, MiddleServerControlInfoIsFetchedOncePerRevision) {
  Set("auth", "MiddleServer");
  Set("revision", "7");
  Set("controlinfo.name", "Login");
  Set("controlinfo.item.0", "1|User ID|uid|3|guest");
  DevLinkSession* s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKGetMiddleServerSetting"), 1);
  EXPECT_NE(Log().find("DLNKGetMiddleServerSetting(language="), std::string::npos);
  EXPECT_EQ(Value(u"RenewalFlag"), 7u);
  EXPECT_EQ(Value(u"UpdateCount"), 1u);
  std::vector<BYTE> record(CONTROL_INFO_SIZE);
  ASSERT_TRUE(LoadControlInfo(printer_->get(), kVendor, record.data()));
  EXPECT_STREQ(reinterpret_cast<char*>(&record[CONTROL_INFO_NAME]), "Login");
  EXPECT_STREQ(reinterpret_cast<char*>(ControlInfoItem(record.data(), 0) + MSITEM_KIND1), "guest");

  // Current copy, answers cached: no library session at all.
  int opened = Calls("DLNKAccessInit");
  s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKAccessInit"), opened);
  EXPECT_EQ(Calls("DLNKGetMiddleServerSetting"), 1);

  // A new revision on the device: fetched again and counted.
  Set("revision", "8");
  DLNKCom_ClearCache(com_);
  s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKGetMiddleServerSetting"), 2);
  EXPECT_EQ(Value(u"RenewalFlag"), 8u);
  EXPECT_EQ(Value(u"UpdateCount"), 2u);
}

TEST_F(SyncTest, UpdateCountWrapsToOne) {
  Set("auth", "MiddleServer");
  Set("revision", "3");
  ASSERT_TRUE(WriteMiddleServerValue(printer_->get(), kVendor, u"UpdateCount", 0x7FFFFFFE));
  DevLinkSession* s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_EQ(Value(u"UpdateCount"), 1u);
}

TEST_F(SyncTest, PrintStartDeletesACopyItCannotConfirm) {
  std::vector<BYTE> record(CONTROL_INFO_SIZE);
  ASSERT_TRUE(SaveControlInfo(printer_->get(), kVendor, 1, record.data()));
  ASSERT_TRUE(WriteMiddleServerValue(printer_->get(), kVendor, u"UpdateFlag", UPDATE_FLAG_PRINT_START));
  // A device that is not a middle-server device never causes a fetch; at print start the stored
  // copy goes.
  Set("auth", "Device");
  DevLinkSession* s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKGetMiddleServerSetting"), 0);
  EXPECT_FALSE(LoadControlInfo(printer_->get(), kVendor, nullptr));

  // A fetch that fails at print start leaves no copy either, and the capability still counts.
  ASSERT_TRUE(SaveControlInfo(printer_->get(), kVendor, 1, record.data()));
  Set("auth", "MiddleServer");
  Set("revision", "2");
  Set("result.DLNKGetMiddleServerSetting", "4");
  DLNKCom_ClearCache(com_);
  s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_FALSE(LoadControlInfo(printer_->get(), kVendor, nullptr));

  // With UpdateFlag 0 nothing is fetched or deleted.
  ASSERT_TRUE(SaveControlInfo(printer_->get(), kVendor, 1, record.data()));
  ASSERT_TRUE(WriteMiddleServerValue(printer_->get(), kVendor, u"UpdateFlag", UPDATE_FLAG_NO_CONTROL_INFO));
  configure_("result.DLNKGetMiddleServerSetting", nullptr);
  s = OpenSession();
  EXPECT_TRUE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKGetMiddleServerSetting"), 1);
  EXPECT_TRUE(LoadControlInfo(printer_->get(), kVendor, nullptr));
}

TEST_F(SyncTest, UnknownCapabilityFailsTheSync) {
  Set("result.DLNKGetAuthCapability", "4");
  DevLinkSession* s = OpenSession();
  EXPECT_FALSE(SyncControlInfo(s, com_, &env_));
  DLNK_Cleanup(s);
  EXPECT_FALSE(SyncControlInfo(nullptr, com_, &env_));
}

}  // namespace
