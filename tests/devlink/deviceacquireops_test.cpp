// The device-acquire operations of the pages and dialogs against the simulated printer (ZEDQ_DEV
// and ZEDQ_OAP stand-ins scripted together): the data-acquire family with its messages, the
// Verify login, the re-read of the authentication settings, the Configure page's acquisition and
// the copy-protect strings written into the pages' lists.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device_model.h"
#include "devicelink/deviceacquireops.h"
#include "devicelink/userauthstore.h"
#include "devlink_fixture.h"

namespace {

using devlinktest::DeviceTest;
using devlinktest::Model;
using zplat::test::OpenedPrinter;

const WCHAR kVendor[] = u"ZedVendor";
const WCHAR kPrinter[] = u"QN450-3";

std::vector<std::pair<LONG, LONG>> g_messages;
std::vector<UINT> g_styles;
int g_answer = IDYES;

int RecordMessage(HWND, LONG lCaption, LONG lText, UINT uStyle) {
  g_messages.emplace_back(lCaption, lText);
  g_styles.push_back(uStyle);
  return g_answer;
}

class AcquireOpsTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    folder_.Copy("ZEDQ_DEV.DLL");
    dev_ = LoadLibraryW(folder_.WinPath("ZEDQ_DEV.DLL").c_str());
    ASSERT_NE(dev_, nullptr);
    devConfigure_ = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(dev_, "ZedqDevStub_Configure")));
    ASSERT_NE(devConfigure_, nullptr);
    devConfigure_("reset", "");
    printer_ = std::make_unique<OpenedPrinter>(PRINTER_ALL_ACCESS, kPrinter);
    env_.link = {printer_->get(), kVendor, &model_.cmn, model_.table, nullptr};
    env_.hDevLib = dev_;
    env_.pMedia = &model_.media;
    env_.pModelDefault = &modelDefault_;
    env_.bWaitWindow = FALSE;
    env_.pfnShowMessage = RecordMessage;
    com_ = DLNKCom_Create();
    oem_ = std::make_unique<OEMDEV>();
    std::memset(oem_.get(), 0, sizeof(OEMDEV));
    work_ = std::make_unique<SheetWorkArea>();
    std::memset(work_.get(), 0, sizeof(SheetWorkArea));
    headerFooter_.assign(DLNK_SIZEOF_HEADERFOOTER, 0xEE);
    overlays_.assign(DLNK_SIZEOF_OVERLAYLIST, 0xEE);
    work_->DevHeaderFooterBuffer = headerFooter_.data();
    work_->DevHeaderFooterBufferSize = DLNK_SIZEOF_HEADERFOOTER;
    work_->DevOverlayListBuffer = overlays_.data();
    work_->DevOverlayListBufferSize = DLNK_SIZEOF_OVERLAYLIST;
    devOption_.nAutoAcquisition = 1;
    devOption_.anOptionValue[2] = 1;  // the device authenticates its users
    g_messages.clear();
    g_styles.clear();
    g_answer = IDYES;
    // The printer: on the network, its web service authenticates users itself, a guest may log in
    // without credentials.
    DevSet("network", "1");
    DevSet("bidi", "1");
    DevSet("address", "192.0.2.40");
    DevSet("option.OpMachine", "QN450-3");
    DevSet("option.OpHDD", "EnaOpHDD");
    DevSet("option.DevUserAuthentication", "DevUserAuthentic_Engin");
    DevSet("tray.InTray1", "A4,Portrait,Plain,Normal,White,");
    Set("auth", "Device");
    Set("credentialfree", "1");
  }
  void TearDown() override {
    DLNKCom_Delete(com_);
    printer_.reset();
    if (dev_) {
      devConfigure_("reset", "");
      FreeLibrary(dev_);
    }
    DeviceTest::TearDown();
  }
  void DevSet(const char* key, const char* value) { ASSERT_TRUE(devConfigure_(key, value)); }
  void SetUser(const char16_t* user, const char* password) {
    oem_->nUserType = 1;
    std::memcpy(oem_->szUserName, user, (std::char_traits<char16_t>::length(user) + 1) * 2);
    // Without a cipher selection and key material the stored form is the text itself.
    std::strcpy(reinterpret_cast<char*>(oem_->abyUserPass), password);
    oem_->nUserPassLen = static_cast<SHORT>(std::strlen(password));
  }
  DWORD UpdateFlag() {
    DWORD v = 0xFFFF;
    ReadUpdateFlag(printer_->get(), kVendor, &v);
    return v;
  }

  HMODULE dev_ = nullptr;
  BOOL(WINAPI* devConfigure_)(const char*, const char*) = nullptr;
  Model model_;
  DEVOPTION modelDefault_{};
  std::unique_ptr<OpenedPrinter> printer_;
  DeviceAcquireEnv env_{};
  DLNKCom* com_ = nullptr;
  std::unique_ptr<OEMDEV> oem_;
  std::unique_ptr<SheetWorkArea> work_;
  std::vector<BYTE> headerFooter_, overlays_;
  DEVOPTION devOption_{};
};

using Messages = std::vector<std::pair<LONG, LONG>>;

TEST_F(AcquireOpsTest, DataAcquireFamilyFetchesAndShowsTheMessagesOfItsVariant) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int kind;
    BOOL notify;
    BOOL result;
    Messages messages;
  };
  auto none = [] {};
  auto noAddress = [this] { DevSet("address", ""); };
  auto unreachable = [this] { Set("reachable", "0"); };
  auto loginRefused = [this] {
    Set("credentialfree", "0");
    Set("login.user", "bob");
  };
  auto wrongDriverPassword = [this] {
    model_.cmn.DLNKDriverUserPassword = 1;
    Set("driverpassword", "1");
    Set("driverpassword.value", "right");
    std::memcpy(work_->DevLinkUserPassword, u"wrong", sizeof u"wrong");
  };
  auto rightDriverPassword = [this] {
    model_.cmn.DLNKDriverUserPassword = 1;
    Set("driverpassword", "1");
    Set("driverpassword.value", "right");
    Set("login.required", "1");  // the driver path needs no login
    std::memcpy(work_->DevLinkUserPassword, u"right", sizeof u"right");
  };
  auto getterFails = [this] { Set("result.DLNKGetFileInfo", "9"); };
  const Messages kNone, kNotReached = {{7, 154}}, kLogin = {{8, 441}}, kMismatch = {{8, 447}};
  const Case cases[] = {
      {"copy-protect", none, ACQUIRE_KIND_COPYPROTECT, FALSE, TRUE, kNone},
      {"header and footer", none, ACQUIRE_KIND_HEADERFOOTER, TRUE, TRUE, kNone},
      {"overlays", none, ACQUIRE_KIND_OVERLAYS, FALSE, TRUE, kNone},
      {"profiles", none, ACQUIRE_KIND_PROFILES, FALSE, TRUE, kNone},
      {"no address, plain", noAddress, ACQUIRE_KIND_OVERLAYS, FALSE, FALSE, kNone},
      {"no address, notify", noAddress, ACQUIRE_KIND_OVERLAYS, TRUE, FALSE, kNotReached},
      {"unreachable, plain", unreachable, ACQUIRE_KIND_COPYPROTECT, FALSE, FALSE, kNone},
      {"unreachable, notify", unreachable, ACQUIRE_KIND_HEADERFOOTER, TRUE, FALSE, kNotReached},
      {"login refused, plain", loginRefused, ACQUIRE_KIND_PROFILES, FALSE, FALSE, kLogin},
      {"login refused, notify", loginRefused, ACQUIRE_KIND_COPYPROTECT, TRUE, FALSE, kLogin},
      {"wrong driver password, plain", wrongDriverPassword, ACQUIRE_KIND_HEADERFOOTER, FALSE, FALSE,
       kMismatch},
      {"wrong driver password, notify", wrongDriverPassword, ACQUIRE_KIND_COPYPROTECT, TRUE, FALSE,
       kMismatch},
      {"driver password", rightDriverPassword, ACQUIRE_KIND_OVERLAYS, TRUE, TRUE, kNone},
      {"getter fails, plain", getterFails, ACQUIRE_KIND_COPYPROTECT, FALSE, FALSE, kNone},
      {"getter fails, notify", getterFails, ACQUIRE_KIND_PROFILES, TRUE, FALSE, kNotReached},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("reset", "");
    Set("reachable", "1");
    Set("auth", "Device");
    Set("credentialfree", "1");
    Set("copyprotect", "1:1:Secret;3:1:Draft");
    Set("headerfooter", "text:HF");
    Set("fileinfo.9", "text:Forms");
    Set("profiles", "1|Office|office.icc|0|1|0");
    DevSet("address", "192.0.2.40");
    model_.cmn.DLNKDriverUserPassword = 0;
    std::memset(work_->DevLinkUserPassword, 0, sizeof work_->DevLinkUserPassword);
    work_->DevHeaderFooterFetched = work_->DevOverlayListFetched = 0;
    c.setup();
    DLNKCom_ClearCache(com_);  // each case is a device of its own
    g_messages.clear();
    g_styles.clear();
    std::vector<BYTE> list(DLNK_SIZEOF_PROFILELIST, 0xEE);
    EXPECT_EQ(RunDeviceDataAcquire(&env_, c.kind, c.notify, nullptr, com_, &devOption_, oem_.get(),
                                   work_.get(), list.data()),
              c.result);
    EXPECT_EQ(g_messages, c.messages);
    EXPECT_EQ(Open(), 0);  // every session is closed
    if (c.kind == ACQUIRE_KIND_HEADERFOOTER) {
      EXPECT_EQ(+work_->DevHeaderFooterFetched, DWORD(c.result));
    }
    if (c.kind == ACQUIRE_KIND_OVERLAYS) {
      EXPECT_EQ(+work_->DevOverlayListFetched, DWORD(c.result));
    }
    if (!c.result) continue;
    if (c.kind == ACQUIRE_KIND_COPYPROTECT) {
      CopyProtectList cp;
      std::memcpy(&cp, list.data(), sizeof cp);
      EXPECT_EQ(+cp.nCount, 2);
      EXPECT_STREQ(cp.aEntry[1].szName, "Draft");
      EXPECT_EQ(+cp.aEntry[1].dwNumber, 3u);
    }
    if (c.kind == ACQUIRE_KIND_HEADERFOOTER) {
      EXPECT_EQ(std::memcmp(headerFooter_.data(), "HF", 3), 0);
    }
    if (c.kind == ACQUIRE_KIND_OVERLAYS) {
      EXPECT_EQ(std::memcmp(overlays_.data(), "Forms", 6), 0);
    }
  }
  // The copy-protect notify variant warns of a wrong driver password; the others inform.
  wrongDriverPassword();
  DLNKCom_ClearCache(com_);
  g_styles.clear();
  std::vector<BYTE> list(DLNK_SIZEOF_COPYPROTECTLIST);
  RunDeviceDataAcquire(&env_, ACQUIRE_KIND_COPYPROTECT, TRUE, nullptr, com_, &devOption_, oem_.get(),
                       work_.get(), list.data());
  RunDeviceDataAcquire(&env_, ACQUIRE_KIND_HEADERFOOTER, TRUE, nullptr, com_, &devOption_, oem_.get(),
                       work_.get(), nullptr);
  EXPECT_EQ(g_styles, (std::vector<UINT>{MB_ICONWARNING, MB_ICONINFORMATION}));
  // The driver password never reaches the device's log.
  EXPECT_EQ(Log().find("wrong"), std::string::npos);
}

TEST_F(AcquireOpsTest, SheetBuffersThatAreMissingOrSmallAreRefusedBeforeTheDeviceIsAsked) {
  work_->DevHeaderFooterBufferSize = DLNK_SIZEOF_HEADERFOOTER - 1;
  EXPECT_FALSE(RunDeviceDataAcquire(&env_, ACQUIRE_KIND_HEADERFOOTER, TRUE, nullptr, com_, &devOption_,
                                    oem_.get(), work_.get(), nullptr));
  work_->DevOverlayListBuffer = nullptr;
  EXPECT_FALSE(RunDeviceDataAcquire(&env_, ACQUIRE_KIND_OVERLAYS, TRUE, nullptr, com_, &devOption_,
                                    oem_.get(), work_.get(), nullptr));
  EXPECT_FALSE(RunDeviceDataAcquire(&env_, ACQUIRE_KIND_OVERLAYS, TRUE, nullptr, com_, &devOption_,
                                    oem_.get(), nullptr, nullptr));
  EXPECT_EQ(Calls("DLNKConfigurationCheck"), 0);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(AcquireOpsTest, MiddleServerChangesReReadTheSheetsInterimCopy) {
  model_.cmn.InterimAuthenticSetting = 1;
  std::vector<BYTE> interim(INTERIM_UI_RECORD_SIZE, 0x5A);
  ASSERT_TRUE(WriteInterimUI(printer_->get(), kVendor, interim.data()));
  ASSERT_TRUE(WriteUpdateCount(printer_->get(), kVendor, 7));
  std::vector<BYTE> list(DLNK_SIZEOF_PROFILELIST);
  ASSERT_TRUE(RunDeviceDataAcquire(&env_, ACQUIRE_KIND_PROFILES, FALSE, nullptr, com_, &devOption_,
                                   oem_.get(), work_.get(), list.data()));
  EXPECT_EQ(+work_->LastUpdateCount, 7u);
  EXPECT_EQ(+work_->InterimUICopy[0], 0x5A);
  EXPECT_EQ(+work_->InterimUICopy[INTERIM_UI_RECORD_SIZE - 1], 0x5A);
}

TEST_F(AcquireOpsTest, VerifyLoginGivesTheDevicesCodeAndLeavesUpdateFlagOne) {
  Set("credentialfree", "0");
  Set("login.user", "alice");
  Set("login.password", "s3cret");
  struct Case {
    const char* name;
    const char16_t* user;
    const char* password;
    const char* address;
    const char* reachable;
    DWORD code;
    const char* error;
  } cases[] = {
      {"verified", u"alice", "s3cret", "192.0.2.40", "1", 0, ""},
      {"wrong password", u"alice", "guess", "192.0.2.40", "1", 4, "UserAuthenticationFailed"},
      {"no session", u"alice", "s3cret", "192.0.2.40", "0", 1, ""},
      {"no address", u"alice", "s3cret", "", "1", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUser(c.user, c.password);
    DevSet("address", c.address);
    Set("reachable", c.reachable);
    WriteUpdateFlag(printer_->get(), kVendor, 5);
    char error[8] = "xxxxxxx";
    char full[64] = {};
    EXPECT_EQ(VerifyDevLinkLoginWith(&env_, nullptr, com_, &devOption_, oem_.get(), full, sizeof full, FALSE),
              c.code);
    EXPECT_STREQ(full, c.error);
    // The caller's buffer is cut to its size.
    VerifyDevLinkLoginWith(&env_, nullptr, com_, &devOption_, oem_.get(), error, sizeof error, FALSE);
    EXPECT_EQ(std::string(error), std::string(c.error).substr(0, 7));
    // Without an address nothing was written.
    EXPECT_EQ(UpdateFlag(), c.address[0] ? 1u : 5u);
    EXPECT_EQ(Open(), 0);
  }
  EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

TEST_F(AcquireOpsTest, RefreshingAuthSettingsTakesTheDevicesModeAndResetsTheUserOnAChange) {
  model_.cmn.InterimAuthenticSetting = 1;
  Set("auth", "MiddleServer");
  devOption_.anOptionValue[2] = 1;
  // The device's ControlInfo is already stored (an earlier refresh): this one brings nothing new.
  RefreshDeviceAuthSettingsWith(&env_, nullptr, com_, &devOption_, work_.get(), oem_.get());
  devOption_.anOptionValue[2] = 1;
  ASSERT_TRUE(WriteUserAuthType(printer_->get(), kVendor, 1));
  oem_->nUserType = 1;
  ASSERT_TRUE(WriteUserType(printer_->get(), kVendor, 1));
  ASSERT_TRUE(WriteUpdateCount(printer_->get(), kVendor, 3));
  ASSERT_TRUE(WriteLastUpdateCount(printer_->get(), kVendor, 3));
  // The stored answers were already rebuilt for this ControlInfo ("ResetFlag" 1), so this refresh
  // brings no new one.
  ASSERT_TRUE(WriteResetFlag(printer_->get(), kVendor, 1));
  work_->LastUpdateCount = 3;
  RefreshDeviceAuthSettingsWith(&env_, nullptr, com_, &devOption_, work_.get(), oem_.get());
  EXPECT_EQ(+devOption_.anOptionValue[2], 3);  // the device's middle server, taken with AutoAcquisition
  EXPECT_EQ(UpdateFlag(), 1u);
  // The user's authentication type was not the middle server's: the user is a public user again.
  BYTE authType = 0, userType = 9;
  EXPECT_TRUE(ReadUserAuthType(printer_->get(), kVendor, &authType));
  EXPECT_EQ(authType, 4);
  EXPECT_TRUE(ReadUserType(printer_->get(), kVendor, &userType));
  EXPECT_EQ(userType, 0);
  EXPECT_EQ(+oem_->nUserType, 0);

  // An unreachable device changes nothing but still leaves "UpdateFlag" 1.
  Set("reachable", "0");
  WriteUpdateFlag(printer_->get(), kVendor, 7);
  devOption_.anOptionValue[2] = 1;
  RefreshDeviceAuthSettingsWith(&env_, nullptr, com_, &devOption_, work_.get(), oem_.get());
  EXPECT_EQ(+devOption_.anOptionValue[2], 1);
  EXPECT_EQ(UpdateFlag(), 1u);
  EXPECT_EQ(Open(), 0);
}

TEST_F(AcquireOpsTest, HeaderFooterAndOverlaysAreFetchedAgainAsTheSettingsWantThem) {
  model_.cmn.Overlay_DlgType = 2;
  Set("headerfooter", "text:HF");
  Set("fileinfo.9", "text:Forms");
  struct Case {
    BYTE headFooter, overlaySwitch;
    BOOL result;
    DWORD hfFetched, ovFetched;
    int calls;  // configuration checks
  } cases[] = {
      {0, 0, TRUE, 0, 0, 0},  // nothing wanted: the device is not asked
      {1, 0, TRUE, 1, 0, 1},
      {1, 3, TRUE, 1, 1, 2},
      {0, 3, TRUE, 0, 1, 3},
  };
  for (const Case& c : cases) {
    oem_->bHeadFooter = c.headFooter;
    oem_->nOverlay_Switch_op = c.overlaySwitch;
    work_->DevHeaderFooterFetched = work_->DevOverlayListFetched = 1;
    DLNKCom_ClearCache(com_);
    EXPECT_EQ(RefreshDeviceHeaderFooterAndOverlaysWith(&env_, nullptr, kPrinter, com_, &devOption_,
                                                       oem_.get(), work_.get()),
              c.result);
    EXPECT_EQ(+work_->DevHeaderFooterFetched, c.hfFetched);
    EXPECT_EQ(+work_->DevOverlayListFetched, c.ovFetched);
    EXPECT_EQ(Calls("DLNKConfigurationCheck"), c.calls);
  }
  Set("result.DLNKGetFileInfo", "9");
  EXPECT_FALSE(RefreshDeviceHeaderFooterAndOverlaysWith(&env_, nullptr, kPrinter, com_, &devOption_,
                                                        oem_.get(), work_.get()));
  EXPECT_EQ(Open(), 0);
}

TEST_F(AcquireOpsTest, ConfigurationIsReadIntoTheRecordWithTheEncryptionBlock) {
  model_.cmn.EncryptionKey = 1;
  Set("encryption.type", "UserDefined");
  Set("encryption.passphrase", "phrase");
  DeviceAcquireResult result{};
  ASSERT_TRUE(RunDeviceConfigurationAcquire(&env_, FALSE, nullptr, com_, &devOption_, oem_.get(), work_.get(),
                                            &result, nullptr, nullptr, nullptr));
  EXPECT_EQ(+work_->ConfigAcquired, 1u);
  EXPECT_EQ(+work_->ConfigRefreshed, 1u);
  EXPECT_EQ(+work_->ConfigIsUsb, 0u);
  EXPECT_STREQ(work_->szPrinterAddress, "192.0.2.40");
  ASSERT_EQ(result.nOptionCount, 4u);
  EXPECT_STREQ(result.pOptions[1].szName, "OpHDD");
  EXPECT_STREQ(result.pOptions[1].szValue, "EnaOpHDD");
  ASSERT_EQ(result.nTrayCount, 2u);  // the automatic tray gets no row
  EXPECT_STREQ(result.pTrays[0].aszAnswer[0], "A4");
  EXPECT_EQ(result.bAcquired, 1u);
  EXPECT_EQ(result.bEncryptionAnswered, 1u);
  EXPECT_EQ(GetKeyTypeCode(result.pEncryption), 2);
  EXPECT_EQ(+work_->UserAuthLoaded, 1u);
  EXPECT_TRUE(g_messages.empty());
  FreeDeviceAcquireResult(&result);
  EXPECT_EQ(result.pOptions, nullptr);

  // Without bidirectional support the device is not asked; Refresh says so.
  DevSet("bidi", "0");
  DWORD declined = 9, reset = 9, changed = 9;
  EXPECT_FALSE(RunDeviceConfigurationAcquire(&env_, TRUE, nullptr, com_, &devOption_, oem_.get(), work_.get(),
                                             &result, &declined, &reset, &changed));
  EXPECT_EQ(g_messages, (Messages{{7, 152}}));
  EXPECT_EQ(+work_->ConfigAcquired, 0u);
  EXPECT_EQ(declined, 0u);
  DevSet("bidi", "1");
  DevSet("address", "");
  g_messages.clear();
  EXPECT_FALSE(RunDeviceConfigurationAcquire(&env_, TRUE, nullptr, com_, &devOption_, oem_.get(), work_.get(),
                                             &result, &declined, &reset, &changed));
  EXPECT_EQ(g_messages, (Messages{{7, 154}}));
  FreeDeviceAcquireResult(&result);
  EXPECT_EQ(Open(), 0);
}

TEST_F(AcquireOpsTest, RefreshAsksBeforeTakingAnotherMachine) {
  DevSet("option.OpMachine", "QN450-3X");
  devOption_.nAutoAcquisition = 0;
  devOption_.anOptionValue[1] = 0;
  modelDefault_.anOptionValue[1] = 1;
  modelDefault_.nOptionCount = 4;
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    g_answer = answer;
    g_messages.clear();
    DEVOPTION before = devOption_;
    DeviceAcquireResult result{};
    DWORD declined = 9, reset = 9, changed = 9;
    EXPECT_TRUE(RunDeviceConfigurationAcquire(&env_, TRUE, nullptr, com_, &devOption_, oem_.get(),
                                              work_.get(), &result, &declined, &reset, &changed));
    EXPECT_EQ(g_messages, (Messages{{8, 438}}));
    EXPECT_EQ(declined, answer == IDNO ? 1u : 0u);
    EXPECT_EQ(reset, answer == IDYES ? 1u : 0u);
    if (answer == IDNO)
      EXPECT_EQ(std::memcmp(&before.anOptionValue, &devOption_.anOptionValue, sizeof before.anOptionValue),
                0);
    else
      EXPECT_EQ(+devOption_.anOptionValue[1], 1);  // the model's default
    FreeDeviceAcquireResult(&result);
  }
  // With AutoAcquisition on nothing is asked.
  devOption_.nAutoAcquisition = 1;
  g_messages.clear();
  DeviceAcquireResult result{};
  EXPECT_TRUE(RunDeviceConfigurationAcquire(&env_, TRUE, nullptr, com_, &devOption_, oem_.get(), work_.get(),
                                            &result, nullptr, nullptr, nullptr));
  EXPECT_TRUE(g_messages.empty());
  FreeDeviceAcquireResult(&result);
}

// A device whose web service stops answering or drops the connection while Refresh asks it for its
// authentication settings and encryption key: Refresh says the device did not answer (also in place
// of the failed login a time-out causes); the options and trays it gave before are kept. The plain
// acquisition says no more than before (only a failed login), and an undisturbed device gives no
// message.
TEST_F(AcquireOpsTest, ADeviceThatStopsAnsweringIsToldOnRefresh) {
  model_.cmn.EncryptionKey = 1;
  const Messages kNone, kNoAnswer = {{7, 153}};
  const Messages kLogin = {{8, 441}};
  struct Case {
    const char* key;  // "" for an undisturbed device
    const char* value;
    Messages acquire;  // what the plain acquisition shows
  } cases[] = {
      {"", "", kNone},
      {"timeout.DLNKConfigurationCheck", "1", kNone},
      {"drop.DLNKConfigurationCheck", "1", kNone},
      {"timeout.DLNKAccessInit", "1", kNone},
      {"drop.DLNKGetAuthCapability", "1", kNone},
      {"timeout.DLNKLogin", "1", kLogin},
      {"drop.DLNKGetPrinterEncryptionSetting", "1", kNone},
  };
  for (const Case& c : cases) {
    for (BOOL refresh : {TRUE, FALSE}) {
      SCOPED_TRACE(std::string(c.key) + (refresh ? " refresh" : " acquire"));
      Set("reset", "");
      Set("reachable", "1");
      Set("auth", "Device");
      Set("credentialfree", "1");
      Set("encryption.type", "UserDefined");
      if (*c.key) Set(c.key, c.value);
      DLNKCom_ClearCache(com_);
      g_messages.clear();
      DeviceAcquireResult result{};
      DWORD declined = 9, reset = 9, changed = 9;
      EXPECT_TRUE(RunDeviceConfigurationAcquire(&env_, refresh, nullptr, com_, &devOption_, oem_.get(),
                                                work_.get(), &result, &declined, &reset, &changed));
      EXPECT_EQ(g_messages, !refresh ? c.acquire : *c.key ? kNoAnswer : kNone);
      EXPECT_EQ(result.nOptionCount, 4u);  // what the device gave first is kept
      EXPECT_EQ(+work_->ConfigRefreshed, 1u);
      EXPECT_EQ(result.bEncryptionAnswered, *c.key ? 0u : 1u);
      FreeDeviceAcquireResult(&result);
      EXPECT_EQ(Open(), 0);
    }
  }
}

// The example office printer of examples/devices, loaded by both stand-ins from its script: the
// user's login is verified, the copy-protect strings and the configuration are acquired.
TEST_F(AcquireOpsTest, ExampleOfficePrinterEndToEnd) {
  const std::string script = std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/office-printer.ini";
  devConfigure_("reset", "");
  Set("reset", "");
  ASSERT_TRUE(devConfigure_("script", script.c_str()));
  ASSERT_TRUE(configure_("script", script.c_str()));
  devOption_.anOptionValue[2] = 1;  // the device authenticates users
  devOption_.anOptionValue[3] = 1;  // account track
  SetUser(u"alice", "alice-pw");
  std::memcpy(oem_->szDepartmentName, u"1001", sizeof u"1001");
  std::strcpy(reinterpret_cast<char*>(oem_->abyDepartmentPass), "2468");
  oem_->nDepartmentPassLen = 4;
  char error[64] = {};
  EXPECT_EQ(VerifyDevLinkLoginWith(&env_, nullptr, com_, &devOption_, oem_.get(), error, sizeof error, FALSE),
            0u);
  std::strcpy(reinterpret_cast<char*>(oem_->abyUserPass), "wrong-pw");
  oem_->nUserPassLen = 8;
  EXPECT_EQ(VerifyDevLinkLoginWith(&env_, nullptr, com_, &devOption_, oem_.get(), error, sizeof error, FALSE),
            4u);
  EXPECT_STREQ(error, "UserAuthenticationFailed");

  SetUser(u"alice", "alice-pw");
  CopyProtectList list{};
  ASSERT_TRUE(RunDeviceDataAcquire(&env_, ACQUIRE_KIND_COPYPROTECT, TRUE, nullptr, com_, &devOption_,
                                   oem_.get(), work_.get(), reinterpret_cast<BYTE*>(&list)));
  EXPECT_EQ(+list.nCount, 2);
  EXPECT_STREQ(list.aEntry[0].szName, "Confidential");
  EXPECT_STREQ(list.aEntry[1].szName, "Do Not Copy");

  // The configuration read loads the user's stored credentials once per sheet before it logs in.
  ASSERT_TRUE(SaveUserAuthInfo(printer_->get(), kVendor, oem_.get()));
  std::memset(oem_->szUserName, 0, sizeof oem_->szUserName);
  DeviceAcquireResult result{};
  model_.cmn.EncryptionKey = 1;
  ASSERT_TRUE(RunDeviceConfigurationAcquire(&env_, TRUE, nullptr, com_, &devOption_, oem_.get(), work_.get(),
                                            &result, nullptr, nullptr, nullptr));
  EXPECT_STREQ(result.pOptions[0].szValue, "QN450-3");
  EXPECT_STREQ(result.pOptions[1].szValue, "EnaOpHDD");
  EXPECT_EQ(result.bEncryptionAnswered, 1u);
  EXPECT_EQ(std::memcmp(result.pEncryption + 32, "shared-secret", 14), 0);
  EXPECT_EQ(std::u16string(oem_->szUserName), u"alice");
  EXPECT_TRUE(g_messages.empty());
  FreeDeviceAcquireResult(&result);
  EXPECT_EQ(Log().find("alice-pw"), std::string::npos);
  EXPECT_EQ(Open(), 0);
}

TEST(DeviceMachineMatchesTest, SelectedMachineAgainstTheDevicesAnswer) {
  Model model;
  DEVOPTION devOption{};
  devOption.anOptionValue[0] = 0;  // QN450-3
  struct Case {
    const char* name;
    const char* value;
    BOOL matches;
  } cases[] = {
      {"OpMachine", "QN450-3", TRUE}, {"opmachine", "qn450-3", TRUE}, {"OpMachine", "QN450-3X", FALSE},
      {"OpHDD", "QN450-3X", TRUE},    {"OpMachine", "", FALSE},
  };
  for (const Case& c : cases) {
    OptionRequestRow row{};
    std::strcpy(row.szName, c.name);
    std::strcpy(row.szValue, c.value);
    DeviceAcquireResult result{};
    result.nOptionCount = 1;
    result.pOptions = &row;
    EXPECT_EQ(DeviceMachineMatches(&devOption, model.table, &result), c.matches) << c.name << " " << c.value;
  }
  DeviceAcquireResult empty{};
  EXPECT_TRUE(DeviceMachineMatches(&devOption, model.table, &empty));
}

TEST(CopyProtectMergeTest, DeviceStringsFillTheNumberedDeviceRows) {
  const int kRow = 146;
  std::vector<BYTE> rows(17 * kRow), builtIn(17 * kRow);
  auto row = [&](std::vector<BYTE>& v, int i) { return reinterpret_cast<OptionEntry*>(&v[i * kRow]); };
  // Six rows: rows 1, 2, 4 and 5 are device rows.
  for (int i = 0; i < 6; ++i) {
    for (auto* v : {&rows, &builtIn}) {
      std::snprintf(row(*v, i)->szKeyword, 32, "CP%d", i);
      (*v)[i * kRow + 144] = (i == 1 || i == 2 || i == 4 || i == 5) ? 1 : 0;
    }
    std::u16string name = u"Built-in " + std::u16string(1, char16_t(u'0' + i));
    std::memcpy(row(builtIn, i)->szName, name.c_str(), (name.size() + 1) * 2);
    std::memcpy(row(rows, i)->szName, u"stale", sizeof u"stale");
    rows[i * kRow + 145] = 1;  // available from an earlier acquisition
  }
  CopyProtectList list{};
  list.nCount = 3;
  list.aEntry[0] = {1, 1, "Secret"};
  list.aEntry[1] = {3, 1, "Caf\xC3\xA9"};
  list.aEntry[2] = {2, 0, "Unregistered"};
  MergeCopyProtectList(rows.data(), builtIn.data(), 17, &list);
  const std::u16string expected[6] = {u"Built-in 0", u"Secret",    u"Built-in 2",
                                      u"Built-in 3", u"Caf\u00E9", u"Built-in 5"};
  const BYTE available[6] = {0, 1, 0, 0, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(std::u16string(row(rows, i)->szName), expected[i]) << i;
    EXPECT_EQ(rows[i * kRow + 145], available[i]) << i;
  }
  // A count beyond eight and numbers beyond the device rows are ignored.
  list.nCount = 300;
  list.aEntry[0] = {40, 1, "Far"};
  MergeCopyProtectList(rows.data(), builtIn.data(), 17, &list);
  EXPECT_EQ(std::u16string(row(rows, 1)->szName), u"Built-in 1");
}

}  // namespace
