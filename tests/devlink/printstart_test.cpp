// The print-start device talks against the simulated device: the job's verification, the
// printer-encryption key stored enciphered, the driver user password path, and the answers for a
// device that cannot be reached.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "devicelink/controlinfo.h"
#include "devicelink/devlinkversion.h"
#include "devicelink/printstart.h"
#include "devlink_fixture.h"

namespace {

using devlinktest::DeviceTest;
using zplat::test::OpenedPrinter;

const WCHAR kVendor[] = u"ZedVendor";

class PrintStartTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(SetDriverCipherKeys(nullptr, 0, nullptr, 0, "K3y-Material-0123456"));
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS);
    com_ = DLNKCom_Create();
    std::strcpy(authValues_[0].szKeyword, "DevUserAuthentic_Dis");
    std::strcpy(authValues_[1].szKeyword, "DevUserAuthentic_Engin");
    std::strcpy(rows_[0].head.szKeyword, "DevUserAuthentication");
    rows_[0].pValues = authValues_;
    cmn_.UserAuthentication = 1;
    cmn_.EncryptionKey = 1;
    env_ = {printer_->get(), kVendor, &cmn_, rows_, nullptr};
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
    oem_->nUserType = 1;
    std::memcpy(oem_->szUserName, u"alice", sizeof u"alice");
    CHAR pw[81] = "alice-pw";
    oem_->nUserPassLen = static_cast<SHORT>(EncryptDriverText(printer_->get(), pw, sizeof pw));
    ASSERT_GT(oem_->nUserPassLen, 0);
    std::memcpy(oem_->abyUserPass, pw, sizeof pw);
    devOption_ = {};
    devOption_.nAutoAcquisition = 1;
    devOption_.anOptionValue[0] = 1;  // the device authenticates its users
    Set("auth", "Device");
    Set("login.user", "alice");
    Set("login.password", "alice-pw");
    Set("encryption.type", "UserDefined");
    Set("encryption.passphrase", "abcdefghijklmnopqrstuvwxyz0123");
  }
  void TearDown() override {
    DLNKCom_Delete(com_);
    printer_.reset();
    ResetDriverCipherKeys();
    DeviceTest::TearDown();
  }
  std::string StoredKey() {
    CHAR key[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
    std::memcpy(key, devOption_.abyEncryptionPass, PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
    DecryptDriverText(printer_->get(), key, devOption_.nEncryptionPassLen, PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
    return key;
  }
  DWORD Verify(char* error, DWORD cbError) {
    return PrintStartVerifyAndEncryptKey(&env_, 5.0, "192.0.2.9", com_, oem_.get(), &devOption_, error,
                                         cbError, FALSE);
  }

  std::unique_ptr<OpenedPrinter> printer_;
  DLNKCom* com_ = nullptr;
  OptionEntry authValues_[3] = {};
  DevOptionEntry rows_[2] = {};
  CMNDCDATA cmn_{};
  DevLinkEnv env_{};
  std::unique_ptr<OEMDEV> oem_;
  DEVOPTION devOption_{};
};

TEST_F(PrintStartTest, VerifiedJobStoresTheFirstTwentyCharactersEnciphered) {
  char error[64] = "untouched";
  EXPECT_EQ(Verify(error, sizeof error), 0u);
  EXPECT_STREQ(error, "");
  EXPECT_EQ(devOption_.nEncryptionKey, 1);  // a user-defined key switches encryption on
  EXPECT_EQ(StoredKey(), "abcdefghijklmnopqrst");
  std::string raw(reinterpret_cast<char*>(devOption_.abyEncryptionPass), PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
  EXPECT_EQ(raw.find("abcdefgh"), std::string::npos) << "the key was stored in the clear";
  std::string log = Log();
  EXPECT_LT(log.find("DLNKLogin("), log.find("DLNKGetPrinterEncryptionSetting("));
  EXPECT_EQ(log.find("alice-pw"), std::string::npos);
  EXPECT_EQ(Open(), 0);
}

TEST_F(PrintStartTest, FailedVerificationReturnsTheDevicesCodeAndTextAndFetchesNoKey) {
  Set("login.password", "other");
  char error[10];
  std::memset(error, 'x', sizeof error);
  EXPECT_EQ(Verify(error, sizeof error), 4u);
  EXPECT_STREQ(error, "UserAuthe");  // cut to the buffer
  EXPECT_EQ(Calls("DLNKGetPrinterEncryptionSetting"), 0);
  EXPECT_EQ(devOption_.nEncryptionPassLen, 0);

  // A login that times out is a failed verification too, not a hang.
  Set("login.password", "alice-pw");
  Set("timeout.DLNKLogin", "30");
  EXPECT_EQ(Verify(error, sizeof error), 4u);
  EXPECT_STREQ(error, "Timeout");
  EXPECT_EQ(Open(), 0);
}

TEST_F(PrintStartTest, UnreachableDeviceOrMachineWithoutWebServiceGivesOne) {
  char error[16] = "keep";
  Set("reachable", "0");
  EXPECT_EQ(Verify(error, sizeof error), 1u);
  EXPECT_STREQ(error, "keep");
  Set("reachable", "1");
  int checks = Calls("DLNKConfigurationCheck");
  EXPECT_EQ(PrintStartVerifyAndEncryptKey(&env_, 0.0, "192.0.2.9", com_, oem_.get(), &devOption_, error,
                                          sizeof error, FALSE),
            1u);
  EXPECT_FALSE(PrintStartIsCommunicate(&env_, 0.0, &devOption_, com_, "192.0.2.9", nullptr));
  EXPECT_FALSE(PrintStartGetEncryptionKey(&env_, 0.0, "192.0.2.9", com_, oem_.get(), &devOption_));
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), checks);
}

TEST_F(PrintStartTest, DriverPathLogsOutAfterVerifyingAndFetchesWithThePassword) {
  cmn_.DLNKDriverUserPassword = 1;
  Set("driverpassword", "1");
  Set("driverpassword.value", "drv-secret");
  BYTE stored[DEVLINK_DRV_USER_PASS_SIZE] = {};
  std::strcpy(reinterpret_cast<char*>(stored), "drv-secret");
  SHORT n = static_cast<SHORT>(EncryptDriverText(printer_->get(), reinterpret_cast<CHAR*>(stored), 73));
  std::memcpy(stored + DEVLINK_DRV_USER_PASS_LENGTH_OFFSET, &n, sizeof n);
  ASSERT_TRUE(WriteDevLinkDrvUserPass(printer_->get(), stored));
  char error[32];
  EXPECT_EQ(Verify(error, sizeof error), 0u);
  std::string log = Log();
  size_t login = log.find("DLNKLogin("), logout = log.find("DLNKLogout("),
         fetch = log.find("DLNKGetPrinterEncryptionSettingForDriver(");
  ASSERT_NE(fetch, std::string::npos) << log;
  EXPECT_LT(login, logout);
  EXPECT_LT(logout, fetch);
  EXPECT_EQ(StoredKey(), "abcdefghijklmnopqrst");
  EXPECT_EQ(log.find("drv-secret"), std::string::npos);

  // A wrong stored password: verified, but no key.
  Set("driverpassword.value", "changed");
  devOption_.nEncryptionPassLen = 0;
  EXPECT_EQ(Verify(error, sizeof error), 0u);
  EXPECT_EQ(devOption_.nEncryptionPassLen, 0);
}

TEST_F(PrintStartTest, KeyIsFetchedOnlyWhenNeeded) {
  struct Case {
    const char* name;
    LONG encryptionSwitch;
    SHORT autoAcquisition;
    LONG authIndex;
    BYTE outputMethod;
    BOOL needed;
  } cases[] = {
      {"user authentication", 1, 1, 1, 0, TRUE},       {"secure print", 1, 1, 0, 3, TRUE},
      {"nothing asks for it", 1, 1, 0, 0, FALSE},      {"model without the key", 0, 1, 1, 3, FALSE},
      {"no automatic acquisition", 1, 0, 1, 3, FALSE},
  };
  Set("credentialfree", "1");  // the driver's own login sends no user data
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmn_.EncryptionKey = c.encryptionSwitch;
    devOption_.nAutoAcquisition = c.autoAcquisition;
    devOption_.anOptionValue[0] = c.authIndex;
    oem_->nOutputMethod = c.outputMethod;
    EXPECT_EQ(IsPrinterKeyNeeded(&env_, oem_.get(), &devOption_), c.needed);
    devOption_.nEncryptionPassLen = 0;
    EXPECT_EQ(PrintStartGetEncryptionKey(&env_, 5.0, "192.0.2.9", com_, oem_.get(), &devOption_), c.needed);
    EXPECT_EQ(devOption_.nEncryptionPassLen != 0, c.needed != FALSE);
  }
}

TEST_F(PrintStartTest, CommunicationCheckReportsTheAuthenticationTypeAndRestoresTheUpdateFlag) {
  Set("auth", "MiddleServer");
  DWORD type = 0;
  EXPECT_TRUE(PrintStartIsCommunicate(&env_, 5.0, &devOption_, com_, "192.0.2.9", &type));
  EXPECT_EQ(type, 4u);
  DWORD flag = 0;
  EXPECT_TRUE(ReadMiddleServerValue(printer_->get(), kVendor, u"UpdateFlag", &flag));
  EXPECT_EQ(flag, 1u);
  Set("reachable", "0");
  DLNKCom_ClearCache(com_);
  type = 77;
  EXPECT_FALSE(PrintStartIsCommunicate(&env_, 5.0, &devOption_, com_, "192.0.2.9", &type));
  EXPECT_EQ(type, 77u);
}

}  // namespace
