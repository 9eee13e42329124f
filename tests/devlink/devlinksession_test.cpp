// DevLink sessions against the simulated device: the cached answers, error texts, the getters,
// a device that times out or drops the connection, and the DLNKCom record.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicelink/devlinksession.h"
#include "devlink_fixture.h"

namespace {

using devlinktest::DeviceTest;

class SessionTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    com_ = DLNKCom_Create();
    ASSERT_NE(com_, nullptr);
  }
  void TearDown() override {
    DLNKCom_Delete(com_);
    DeviceTest::TearDown();
  }
  DLNKCom* com_ = nullptr;
};

TEST(DLNKComTest, FreshRecordPointsIntoItselfAndDeleteOfNullFreesNothing) {
  DLNKCom* com = DLNKCom_Create();
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(com->dwSize, 1192u);
  EXPECT_FALSE(com->bConfigCached);
  EXPECT_FALSE(com->bAuthCached);
  EXPECT_EQ(com->pConfigAnswer, com->abConfigAnswer);
  EXPECT_EQ(com->pAuthAnswer, com->abAuthAnswer);
  EXPECT_FALSE(HasCachedDeviceAnswers(com));
  com->bConfigCached = com->bAuthCached = TRUE;
  EXPECT_TRUE(HasCachedDeviceAnswers(com));
  EXPECT_FALSE(HasCachedDeviceAnswers(nullptr));
  EXPECT_EQ(DLNKCom_Delete(nullptr), 0);
  EXPECT_EQ(DLNKCom_Delete(com), 1);
}

TEST(PrinterEncryptionBlockTest, KeyTypeAndPassphraseAreReadWithinTheirFields) {
  struct Case {
    std::string type, passphrase;
    INT code, length;
  } cases[] = {
      {"FactoryDefault", "abc", 1, 3},
      {"UserDefined", std::string(30, 'k'), 2, 20},  // a long passphrase is used with its first 20
      {"Unidentified", "", 3, 0},
      {"userdefined", "x", 2, 1},      // compared without regard to case
      {"FACTORYDEFAULTS", "x", 0, 1},  // a longer name is another name
      {"Unidentifie", "x", 0, 1},
      {std::string(32, 'U'), "x", 0, 1},  // an unterminated type name matches nothing
  };
  for (const Case& c : cases) {
    BYTE block[PRINTER_ENCRYPTION_BLOCK_SIZE] = {};
    std::memcpy(block, c.type.data(), c.type.size() < 32 ? c.type.size() : 32);
    std::memcpy(block + 32, c.passphrase.data(), c.passphrase.size() < 32 ? c.passphrase.size() : 32);
    EXPECT_EQ(GetKeyTypeCode(block), c.code) << c.type;
    EXPECT_EQ(GetEncryptionPassphraseLength(block), c.length) << c.type;
  }
  EXPECT_EQ(GetKeyTypeCode(nullptr), 0);
}

TEST_F(SessionTest, SecondSessionTakesTheCachedConfigurationAnswer) {
  Set("port", "8443");
  Set("ssl", "1");
  DevLinkSession* first = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(com_->bConfigCached);
  DevLinkSession* second = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 1);
  EXPECT_EQ(second->wPort, 8443);
  EXPECT_EQ(second->bySsl, 1);
  EXPECT_EQ(second->wPort, first->wPort);
  // No getter, no login: no library session is opened.
  EXPECT_EQ(Calls("DLNKAccessInit"), 0);
  DLNK_Cleanup(first);
  DLNK_Cleanup(second);
  EXPECT_NE(Log().find("version=5 client=50.11 host=192.0.2.7"), std::string::npos) << Log();
}

TEST_F(SessionTest, RefusedOrUnreachableDeviceGivesNoSessionAndNothingCached) {
  Set("refuse", "1");
  EXPECT_EQ(OpenDevLinkSession(5.0, com_, "192.0.2.7"), nullptr);
  EXPECT_FALSE(com_->bConfigCached);
  Set("refuse", "0");
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 2);  // asked again after the refusal
  DLNK_Cleanup(s);

  DLNKCom_ClearCache(com_);
  Set("reachable", "0");
  EXPECT_EQ(OpenDevLinkSession(5.0, com_, "192.0.2.7"), nullptr);
  EXPECT_EQ(OpenDevLinkSession(5.0, com_, ""), nullptr);
  EXPECT_EQ(Open(), 0);
}

TEST_F(SessionTest, LongHostIsCutToTheSessionField) {
  std::string host(400, 'h');
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, host.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::strlen(s->szHost), 259u);
  DLNK_Cleanup(s);
}

TEST_F(SessionTest, FailureTextFollowsTheResultCode) {
  struct Case {
    const char* result;
    const char* detail;
    const char* expected;
  } cases[] = {
      {"4", "PermissionDenied", "PermissionDenied"},
      {"7", "PermissionDenied", ""},
      {"4", nullptr, ""},  // the stand-in's own text for the getter is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Set("result.DLNKGetAuthCapability", c.result);
    if (c.detail)
      Set("detail.DLNKGetAuthCapability", c.detail);
    else
      configure_("detail.DLNKGetAuthCapability", nullptr);
    DLNKCom_ClearCache(com_);
    DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(FetchAuthCapability(com_, s));
    EXPECT_EQ(s->nLastResult, std::stoi(c.result));
    EXPECT_STREQ(s->szError, c.expected);
    EXPECT_FALSE(com_->bAuthCached);
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    CopyDevLinkError(s, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(c.expected).substr(0, 7));
    DLNK_Cleanup(s);
  }
  // A detail text longer than the session's field is cut, never copied whole.
  Set("detail.DLNKGetAuthCapability", std::string(600, 'd').c_str());
  Set("result.DLNKGetAuthCapability", "4");
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(FetchAuthCapability(com_, s));
  EXPECT_EQ(std::strlen(s->szError), 255u);
  DLNK_Cleanup(s);
  EXPECT_EQ(Open(), 0);
}

TEST_F(SessionTest, AuthenticationAnswerMapsExactlyAndIsCached) {
  struct Case {
    const char* auth;
    const char* track;
    WORD authType, trackType;
  } cases[] = {
      {"None", "None", 1, 1},
      {"Server", "AccountPassword", 2, 2},
      {"Device", "Password", 3, 3},
      {"MiddleServer", "OnWithUserAuthentication", 4, 4},
      {"middleserver", "Password ", 0, 0},
      {"Devices", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth);
    Set("auth", c.auth);
    Set("accounttrack", c.track);
    DLNKCom_ClearCache(com_);
    DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(FetchAuthCapability(com_, s));
    EXPECT_EQ(DLNK_GetAuthType(s), c.authType);
    EXPECT_EQ(GetAccountTrackType(s), c.trackType);
    DLNK_Cleanup(s);
  }
  // An authentication type that fills its whole field without a terminator matches nothing.
  Set("authanswer@16", std::string(2 * (770 - 16), 'A').c_str());
  DLNKCom_ClearCache(com_);
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(FetchAuthCapability(com_, s));
  EXPECT_EQ(DLNK_GetAuthType(s), 0);
  DLNK_Cleanup(s);

  // Cached: a later session of the same record asks nothing and opens no library session.
  int asked = Calls("DLNKGetAuthCapability"), opened = Calls("DLNKAccessInit");
  s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(FetchAuthCapability(com_, s));
  EXPECT_EQ(Calls("DLNKGetAuthCapability"), asked);
  EXPECT_EQ(Calls("DLNKAccessInit"), opened);
  DLNK_Cleanup(s);
}

TEST_F(SessionTest, DriverPasswordGettersAndMismatch) {
  Set("driverpassword", "1");
  Set("driverpassword.value", "drvpass");
  Set("copyprotect", "1:1:Confidential;3:1:Copy Prohibited");
  DevLinkSession* s = OpenDevLinkSession(4.2, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetDriverPasswordFlag(s), 1u);
  std::vector<BYTE> list(DLNK_SIZEOF_COPYPROTECTLIST);
  EXPECT_TRUE(FetchCopyProtectListForDriver(s, "drvpass", list.data()));
  EXPECT_EQ(list[0], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(&list[4 + 48 + 5]), "Copy Prohibited");
  EXPECT_FALSE(FetchCopyProtectListForDriver(s, "wrong", list.data()));
  EXPECT_STREQ(s->szError, "GeneralPasswordMismatch");
  EXPECT_EQ(Calls("DLNKLogin"), 0);
  DLNK_Cleanup(s);
  EXPECT_EQ(Log().find("drvpass"), std::string::npos) << "a password reached the log";
  EXPECT_EQ(Open(), 0);
}

// A device that does not answer: the client gives up after its time-out and the session fails
// cleanly; a dropped connection fails every later call of the session.
TEST_F(SessionTest, TimeOutAndDroppedConnectionEndCleanly) {
  Set("timeout.DLNKConfigurationCheck", "50");
  DWORD start = GetTickCount();
  EXPECT_EQ(OpenDevLinkSession(5.0, com_, "192.0.2.7"), nullptr);
  EXPECT_LT(GetTickCount() - start, 5000u);
  configure_("timeout.DLNKConfigurationCheck", nullptr);

  Set("timeout.DLNKAccessInit", "20");
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(EnsureDevLinkAccess(s));
  EXPECT_EQ(s->hLibrary, nullptr);
  EXPECT_NE(s->nLastResult, 0);
  DLNK_Cleanup(s);
  configure_("timeout.DLNKAccessInit", nullptr);

  Set("drop.DLNKGetFileInfo", "1");
  Set("profiles", "1|Office|office.icc|dev|prtr|RGB");
  s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(EnsureDevLinkAccess(s));
  std::vector<BYTE> profiles(DLNK_SIZEOF_PROFILELIST, 0xEE);
  EXPECT_FALSE(GetDeviceProfileList(s, profiles.data()));
  EXPECT_STREQ(s->szError, "ConnectionDropped");
  EXPECT_EQ(profiles[0], 0xEE);  // a failed fetch leaves the buffer as it was
  configure_("drop.DLNKGetFileInfo", nullptr);
  std::vector<BYTE> block(PRINTER_ENCRYPTION_BLOCK_SIZE);
  EXPECT_FALSE(GetDevicePrinterEncryption(s, block.data()));  // the connection stays closed
  EXPECT_STREQ(s->szError, "ConnectionDropped");
  DLNK_Cleanup(s);
  EXPECT_EQ(Open(), 0);
}

TEST_F(SessionTest, GettersNeedAnOpenLibrarySession) {
  DevLinkSession* s = OpenDevLinkSession(5.0, com_, "192.0.2.7");
  ASSERT_NE(s, nullptr);
  std::vector<BYTE> block(DLNK_SIZEOF_HEADERFOOTER);
  EXPECT_FALSE(GetDevicePermanentSettings(s, block.data()));
  EXPECT_EQ(Calls("DLNKGetDevicePermanentSetting"), 0);
  ASSERT_TRUE(EnsureDevLinkAccess(s));
  EXPECT_TRUE(GetDevicePermanentSettings(s, block.data()));
  EXPECT_NE(Log().find("DLNKGetDevicePermanentSetting(kind=5)"), std::string::npos);
  DLNK_Cleanup(s);
  EXPECT_EQ(Calls("DLNKAccessEnd"), 1);
}

TEST(DevLinkLanguageTest, CodesMapToTheDeviceTokens) {
  struct Case {
    const char* code;
    const char* token;
  } cases[] = {{"ZH-TW", "Zh_Tw"}, {"zh-cn", "Zh_Cn"}, {"EN", "En"},       {"JA", "Ja"},
               {"SK", "sk"},       {"OTHER", "Other"}, {"PT-BR", "PT-BR"}, {"", ""}};
  for (const Case& c : cases) {
    char out[32];
    MapDevLinkLanguageCode(c.code, out, sizeof out);
    EXPECT_STREQ(out, c.token) << c.code;
  }
  char small[3];
  MapDevLinkLanguageCode("ZH-TW", small, sizeof small);
  EXPECT_STREQ(small, "Zh");
  MapDevLinkLanguageCode("EN", nullptr, 0);  // no buffer: nothing happens
}

}  // namespace
