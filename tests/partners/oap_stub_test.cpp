// ZEDQ_OAP.DLL stand-in: its 19 entry points bound by name (all of them, as the driver requires),
// the unreachable default device, and a scripted device through a whole session: configuration
// check, access, authentication capability, logins, the getters and their error texts, and the
// call log.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "partner_module.h"
#include "zedq_partners/oap.h"

using partnertest::PartnerModule;

namespace {

// The export test walks this list by name. Three of the names, DLNKGetDeviceInfoDetail,
// DLNKGetAbbrConfiguration and DLNKGetAbbr, are not bound in the fixture, so this list is what
// checks that they are there.
const char* const kEntryPoints[] = {
    "DLNKConfigurationCheck",
    "DLNKAccessWarmUp",
    "DLNKAccessInit",
    "DLNKAccessEnd",
    "DLNKGetErrorDetail",
    "DLNKGetAuthCapability",
    "DLNKLogin",
    "DLNKLogout",
    "DLNKGetDeviceInfo",
    "DLNKGetDeviceInfoDetail",
    "DLNKGetPrinterEncryptionSetting",
    "DLNKGetDevicePermanentSetting",
    "DLNKGetFileInfo",
    "DLNKGetMiddleServerSetting",
    "DLNKGetAbbrConfiguration",
    "DLNKGetAbbr",
    "DLNKGetPrinterEncryptionSettingForDriver",
    "DLNKGetDevicePermanentSettingForDriver",
    "DLNKGetFileInfoForDriver",
};

// Puts the value together low byte first, so it does not depend on alignment: the bytes BB 01 give
// 0xBB | 0x01 << 8 = 443. The caller must keep at + 1 inside the buffer.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// memcpy lets the four bytes start at any offset without an unaligned or aliased read. The result
// is unsigned, so signed fields have to be cast by the caller.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  memcpy(&v, b.data() + at, 4);
  return v;
}
// The pointer leads into the vector, so it lasts as long as the vector is neither resized nor
// destroyed. The text must end with a zero inside the block.
const char* Text(const std::vector<uint8_t>& b, size_t at) {
  return reinterpret_cast<const char*>(b.data() + at);
}

// Each test gets a new fixture object, so the module wrapper and the pointers bound from it are
// set up anew. Tests first set up the device through oap, then open a session, and must end it
// before TearDown counts what is open.
class OapStub : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(oap.Handle(), nullptr) << GetLastError();
    // A test must start without settings or log lines from before; the unreachable-device test
    // compares the complete log.
    oap.Reset();
  }
  // Runs even when a test stops early at an ASSERT, so a failure between opening and ending a
  // session also shows up here as an open session.
  void TearDown() override { EXPECT_EQ(oap.Open(), 0) << "a library session was left open"; }

  // Configuration check and access, as the session layer opens them.
  void* Open(const char* host = "192.0.2.20") {
    // The 0xCC filler makes bytes that were written as zero differ from bytes that were left
    // alone.
    std::vector<uint8_t> answer(kOapConfigAnswerSize, 0xCC);
    if (DLNKConfigurationCheck(5.21, 50.11, host, answer.data()) != 0) return nullptr;
    // Port and SSL flag come from the answer just read, so a test that scripts another port
    // reaches the device through it without passing it here.
    return DLNKAccessInit(5.21, nullptr, nullptr, host, U16(answer, kOapConfigPort), answer[kOapConfigSsl]);
  }

  // Must stay above the BIND lines: members are initialised in order of declaration, and each
  // pointer below is fetched through this object.
  PartnerModule oap{"ZEDQ_OAP.DLL", "ZedqOapStub"};
// Declares a member named like the entry point: BIND(DLNKLogin) becomes PFN_DLNKLogin DLNKLogin =
// oap.Bind<PFN_DLNKLogin>("DLNKLogin"). The tests can then call it like an ordinary function.
#define BIND(name) PFN_##name name = oap.Bind<PFN_##name>(#name)
  BIND(DLNKConfigurationCheck);
  BIND(DLNKAccessWarmUp);
  BIND(DLNKAccessInit);
  BIND(DLNKAccessEnd);
  BIND(DLNKGetErrorDetail);
  BIND(DLNKGetAuthCapability);
  BIND(DLNKLogin);
  BIND(DLNKLogout);
  BIND(DLNKGetDeviceInfo);
  BIND(DLNKGetPrinterEncryptionSetting);
  BIND(DLNKGetDevicePermanentSetting);
  BIND(DLNKGetFileInfo);
  BIND(DLNKGetMiddleServerSetting);
  BIND(DLNKGetPrinterEncryptionSettingForDriver);
  BIND(DLNKGetDevicePermanentSettingForDriver);
  BIND(DLNKGetFileInfoForDriver);
#undef BIND
};

}  // namespace

TEST_F(OapStub, ExportsAllNineteenEntryPoints) {
  for (const char* name : kEntryPoints) EXPECT_NE(GetProcAddress(oap.Handle(), name), nullptr) << name;
  EXPECT_NE(GetProcAddress(oap.Handle(), "ZedqOapStub_Configure"), nullptr);
  EXPECT_NE(GetProcAddress(oap.Handle(), "ZedqOapStub_Query"), nullptr);
  // A name outside the list must not resolve, which also shows that the lookups above can fail.
  EXPECT_EQ(GetProcAddress(oap.Handle(), "FillFileInfo"), nullptr);
}

TEST_F(OapStub, UnconfiguredDeviceCannotBeReached) {
  std::vector<uint8_t> answer(kOapConfigAnswerSize, 0xCC);
  EXPECT_EQ(DLNKConfigurationCheck(5.0, 50.11, "192.0.2.20", answer.data()), 4);
  // The check failed before any session existed, so its error text is asked for with a null
  // handle.
  EXPECT_STREQ(DLNKGetErrorDetail(nullptr), "DeviceNotReachable");
  EXPECT_EQ(answer[0], 0xCC);  // nothing written on failure
  EXPECT_EQ(DLNKAccessInit(5.0, nullptr, nullptr, "192.0.2.20", 80, 0), nullptr);
  DLNKAccessWarmUp();
  // The text is compared whole, so each library call above has its line, failed ones included, and
  // a call added before this point needs one too. A version of 5.0 is logged as 5.
  EXPECT_EQ(oap.Log(),
            "DLNKConfigurationCheck(version=5 client=50.11 host=192.0.2.20)\n"
            "DLNKGetErrorDetail(no session)\n"
            "DLNKAccessInit(version=5 host=192.0.2.20 port=80 ssl=0)\n"
            "DLNKAccessWarmUp()\n");
  // Calls with a handle the library never gave out fail without text.
  int bogus = 0;
  std::vector<uint8_t> auth(kOapAuthAnswerSize);
  EXPECT_EQ(DLNKGetAuthCapability(&bogus, auth.data()), 1);
  EXPECT_EQ(DLNKLogin(&bogus, nullptr, nullptr, nullptr), 1);
  // Ending an unknown or a null handle must do no harm, and TearDown still expects a count of 0
  // afterwards.
  DLNKAccessEnd(&bogus);
  DLNKAccessEnd(nullptr);
}

TEST_F(OapStub, ScriptedDeviceAnswersTheConfigurationAndAuthentication) {
  oap.Set("reachable", "1");
  oap.Set("port", "443");
  oap.Set("ssl", "1");
  oap.Set("driverpassword", "1");
  oap.Set("auth", "MiddleServer");
  oap.Set("accounttrack", "AccountPassword");
  oap.Set("credentialfree", "1");
  oap.Set("revision", "7");

  std::vector<uint8_t> config(kOapConfigAnswerSize, 0xCC);
  ASSERT_EQ(DLNKConfigurationCheck(5.21, 50.11, "192.0.2.20", config.data()), 0);
  EXPECT_EQ(U16(config, kOapConfigPort), 443);
  EXPECT_EQ(config[kOapConfigSsl], 1);
  EXPECT_EQ(config[kOapConfigRefused], 0);
  EXPECT_EQ(U32(config, kOapConfigDriverPassword), 1u);
  EXPECT_EQ(config[100], 0);  // the rest is the library's and zeroed

  void* session = DLNKAccessInit(5.21, nullptr, nullptr, "192.0.2.20", 443, 1);
  ASSERT_NE(session, nullptr);
  std::vector<uint8_t> auth(kOapAuthAnswerSize, 0xCC);
  ASSERT_EQ(DLNKGetAuthCapability(session, auth.data()), 0);
  EXPECT_STREQ(Text(auth, kOapAuthType), "MiddleServer");
  EXPECT_STREQ(Text(auth, kOapAuthAccountTrack), "AccountPassword");
  EXPECT_EQ(auth[kOapAuthCredentialFree], 1);
  EXPECT_EQ(U32(auth, kOapAuthRevision), 7u);
  DLNKAccessEnd(session);

  // A refusing device, and raw bytes placed into the answer.
  oap.Set("refuse", "1");
  // The number after the @ is a decimal byte offset and the value is a row of hex bytes, so DE
  // lands at 20 and AD at 21.
  oap.Set("configanswer@20", "de ad");
  // A refusal is reported in the answer, not by the result, which stays 0. The buffer still holds
  // the earlier answer, where the refused byte was 0, so the 1 below must come from this call.
  ASSERT_EQ(DLNKConfigurationCheck(5.21, 50.11, "192.0.2.20", config.data()), 0);
  EXPECT_EQ(config[kOapConfigRefused], 1);
  EXPECT_EQ(config[20], 0xDE);
  EXPECT_EQ(config[21], 0xAD);
}

TEST_F(OapStub, LoginsAreCheckedAgainstTheDeviceAndPasswordsStayOutOfTheLog) {
  oap.Set("reachable", "1");
  oap.Set("login.user", "alice");
  oap.Set("login.password", "s3cret-word");
  void* session = Open();
  ASSERT_NE(session, nullptr);

  OapLoginRequest request = {};
  request.userKind = 0;
  request.userName = "alice";
  request.userPassword = "wrong";
  request.accountName = "";
  request.accountPassword = "";
  request.empty = "";
  // The three attempts run from wrong password to no request to right password on one session,
  // which shows that a failed login leaves the session usable.
  EXPECT_EQ(DLNKLogin(session, &request, nullptr, nullptr), 4);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "UserAuthenticationFailed");
  EXPECT_EQ(DLNKLogin(session, nullptr, nullptr, nullptr), 4);  // credential-free is not enough here
  request.userPassword = "s3cret-word";
  EXPECT_EQ(DLNKLogin(session, &request, nullptr, nullptr), 0);
  DLNKLogout(session);
  DLNKAccessEnd(session);

  // The log outlives the session. Both the right and the wrong password were sent, so both are
  // searched for.
  std::string log = oap.Log();
  EXPECT_EQ(log.find("s3cret-word"), std::string::npos) << log;
  EXPECT_EQ(log.find("wrong"), std::string::npos) << log;
  // The log tells a filled password from an empty one without its value, while the user name
  // appears in full.
  EXPECT_NE(
      log.find("DLNKLogin(session kind=0 user=alice password=given account= accountpassword=empty server=0)"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("DLNKLogout(logged in)"), std::string::npos) << log;

  // A middle-server login carries an item list; the device checks the values it expects.
  oap.Reset();
  oap.Set("reachable", "1");
  oap.Set("login.item.Department", "Sales");
  session = Open();
  ASSERT_NE(session, nullptr);
  // The device expects a value for Department alone, so UserId passes with whatever it holds. The
  // same list is sent twice: Support is rejected with 4, Sales is accepted.
  OapLoginItemList items = {};
  items.name = "LoginScreen";
  items.count = 2;
  items.items[0].name = "UserId";
  items.items[0].valueCount = 1;
  items.items[0].values[0] = "u1";
  items.items[1].name = "Department";
  items.items[1].valueCount = 1;
  items.items[1].values[0] = "Support";
  EXPECT_EQ(DLNKLogin(session, nullptr, nullptr, &items), 4);
  items.items[1].values[0] = "Sales";
  EXPECT_EQ(DLNKLogin(session, nullptr, nullptr, &items), 0);
  // The log names the list and its items but is not expected here to show their values.
  EXPECT_NE(oap.Log().find("list=LoginScreen items=2 UserId Department"), std::string::npos) << oap.Log();
  DLNKAccessEnd(session);
}

TEST_F(OapStub, GettersFillTheirBlocks) {
  oap.Set("reachable", "1");
  oap.Set("encryption.type", "UserDefined");
  oap.Set("encryption.passphrase", "0123456789abcdefghij");
  oap.Set("headerfooter@0", "01 00");
  // The text: prefix places a zero-terminated string at the offset, where a value without it is
  // read as hex bytes.
  oap.Set("headerfooter@20000", "text:end");
  // Entries are separated by semicolons and their fields by colons: a number, a flag byte and a
  // text. They become rows of 48 bytes from offset 4, with the number at +0, the flag at +4 and
  // the text at +5, so the second row starts at 52 and its text at 57.
  oap.Set("copyprotect", "1:1:Confidential;3:1:Copy");
  oap.Set("profiles", "On|Proof|proof.icc|DownloadHdd|Prtr|CMYK");
  oap.Set("fileinfo.9@0", "02 00");
  oap.Set("controlinfo@0", "text:Screen");
  oap.Set("controlinfo@32", "01 00");
  void* session = Open();
  ASSERT_NE(session, nullptr);

  std::vector<uint8_t> key(kOapEncryptionBlockSize, 0xCC);
  ASSERT_EQ(DLNKGetPrinterEncryptionSetting(session, key.data()), 0);
  EXPECT_STREQ(Text(key, 0), "UserDefined");
  EXPECT_STREQ(Text(key, 32), "0123456789abcdefghij");

  std::vector<uint8_t> hf(kOapHeaderFooterSize, 0xCC);
  ASSERT_EQ(DLNKGetDevicePermanentSetting(session, 5, hf.data()), 0);
  EXPECT_EQ(hf[0], 1);
  EXPECT_EQ(hf[10], 0);
  EXPECT_STREQ(Text(hf, 20000), "end");  // "end" and its zero fit exactly into the last 4 bytes
  // A kind the device does not serve gives 1, unlike the 4 that comes with an error text.
  EXPECT_EQ(DLNKGetDevicePermanentSetting(session, 4, hf.data()), 1);

  // The third number is the most rows the caller accepts; the other requests in this test differ
  // in nothing else.
  const DWORD request8[6] = {0, 1, 8, 0, 0, 0};
  std::vector<uint8_t> cp(kOapCopyProtectListSize, 0xCC);
  ASSERT_EQ(DLNKGetFileInfo(session, 6, request8, cp.data()), 0);
  EXPECT_EQ(U16(cp, 0), 2);
  EXPECT_EQ(U32(cp, 4), 1u);
  EXPECT_EQ(cp[8], 1);
  EXPECT_STREQ(Text(cp, 9), "Confidential");
  EXPECT_EQ(U32(cp, 4 + 48), 3u);
  EXPECT_STREQ(Text(cp, 4 + 48 + 5), "Copy");

  const DWORD request20[6] = {0, 1, 20, 0, 0, 0};
  std::vector<uint8_t> prof(kOapProfileListSize, 0xCC);
  ASSERT_EQ(DLNKGetFileInfo(session, 8, request20, prof.data()), 0);
  EXPECT_EQ(U16(prof, 0), 1);
  // The first profile row starts at 4, and its six texts follow in the order of the setting. The
  // third, for example, is at 4 + 100 = 104.
  EXPECT_STREQ(Text(prof, 4 + 4), "On");
  EXPECT_STREQ(Text(prof, 4 + 36), "Proof");
  EXPECT_STREQ(Text(prof, 4 + 100), "proof.icc");
  EXPECT_STREQ(Text(prof, 4 + 164), "DownloadHdd");
  EXPECT_STREQ(Text(prof, 4 + 196), "Prtr");
  EXPECT_STREQ(Text(prof, 4 + 228), "CMYK");

  const DWORD request100[6] = {0, 1, 100, 0, 0, 0};
  std::vector<uint8_t> ovl(kOapOverlayListSize, 0xCC);
  ASSERT_EQ(DLNKGetFileInfo(session, 9, request100, ovl.data()), 0);
  EXPECT_EQ(ovl[0], 2);
  // The script set just two bytes, so a zero in place of the filler at the very end shows that the
  // block is cleared to its full size.
  EXPECT_EQ(ovl[kOapOverlayListSize - 1], 0);
  EXPECT_EQ(DLNKGetFileInfo(session, 7, request100, ovl.data()), 1);

  std::vector<uint8_t> control(kOapControlInfoSize, 0xCC);
  ASSERT_EQ(DLNKGetMiddleServerSetting(session, "En", control.data()), 0);
  EXPECT_STREQ(Text(control, 0), "Screen");
  EXPECT_EQ(U16(control, 32), 1);
  EXPECT_EQ(control[kOapControlInfoSize - 1], 0);
  EXPECT_NE(oap.Log().find("DLNKGetMiddleServerSetting(language=En)"), std::string::npos);
  EXPECT_EQ(DLNKGetDeviceInfo(session, nullptr), 1);
  DLNKAccessEnd(session);
}

TEST_F(OapStub, CopyProtectListKeepsToTheRequestedMaximum) {
  oap.Set("reachable", "1");
  oap.Set("copyprotect", "1:1:A;2:1:B;3:1:C");
  void* session = Open();
  ASSERT_NE(session, nullptr);
  const DWORD request2[6] = {0, 1, 2, 0, 0, 0};
  std::vector<uint8_t> cp(kOapCopyProtectListSize, 0xCC);
  ASSERT_EQ(DLNKGetFileInfo(session, 6, request2, cp.data()), 0);
  // Three entries are scripted but two requested. A third row would start at 4 + 2 * 48 = 100 and
  // hold the number 3; the zero there shows that it was left out, not merely left uncounted.
  EXPECT_EQ(U16(cp, 0), 2);
  EXPECT_EQ(U32(cp, 4 + 2 * 48), 0u);
  DLNKAccessEnd(session);
}

TEST_F(OapStub, DriverPasswordAndLoginRequirementsAndForcedResults) {
  oap.Set("reachable", "1");
  oap.Set("driverpassword.value", "drvpass");
  oap.Set("login.required", "1");
  oap.Set("encryption.type", "FactoryDefault");
  void* session = Open();
  ASSERT_NE(session, nullptr);
  std::vector<uint8_t> key(kOapEncryptionBlockSize, 0xCC);
  // The ForDriver getters go by the driver password and work before any login, even though this
  // device requires one. A wrong and a missing password both give 4, and the block stays
  // untouched.
  EXPECT_EQ(DLNKGetPrinterEncryptionSettingForDriver(session, "nope", key.data()), 4);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "GeneralPasswordMismatch");
  EXPECT_EQ(key[0], 0xCC);
  EXPECT_EQ(DLNKGetPrinterEncryptionSettingForDriver(session, nullptr, key.data()), 4);
  ASSERT_EQ(DLNKGetPrinterEncryptionSettingForDriver(session, "drvpass", key.data()), 0);
  EXPECT_STREQ(Text(key, 0), "FactoryDefault");
  std::vector<uint8_t> hf(kOapHeaderFooterSize);
  EXPECT_EQ(DLNKGetDevicePermanentSettingForDriver(session, "drvpass", 5, hf.data()), 0);
  const DWORD request[6] = {0, 1, 8, 0, 0, 0};
  std::vector<uint8_t> cp(kOapCopyProtectListSize);
  EXPECT_EQ(DLNKGetFileInfoForDriver(session, "drvpass", 6, request, cp.data()), 0);
  EXPECT_EQ(oap.Log().find("drvpass"), std::string::npos);

  // The plain getters need a login on this device.
  EXPECT_EQ(DLNKGetPrinterEncryptionSetting(session, key.data()), 4);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "NotLoggedIn");
  // No user or password is scripted, so a login without a request is enough to lift the
  // requirement.
  ASSERT_EQ(DLNKLogin(session, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DLNKGetPrinterEncryptionSetting(session, key.data()), 0);

  // Forced results: 4 with a text of the test's choosing, any other code with an empty text.
  oap.Set("result.DLNKGetFileInfo", "4");
  oap.Set("detail.DLNKGetFileInfo", "StorageBusy");
  EXPECT_EQ(DLNKGetFileInfo(session, 6, request, cp.data()), 4);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "StorageBusy");
  // The scripted detail text is still set, but it goes with code 4, so 7 must leave the text
  // empty.
  oap.Set("result.DLNKGetFileInfo", "7");
  EXPECT_EQ(DLNKGetFileInfo(session, 6, request, cp.data()), 7);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "");
  DLNKLogout(session);
  DLNKAccessEnd(session);
  // Counts the two forced calls. The earlier DLNKGetFileInfoForDriver call must not be counted,
  // although its name begins the same way.
  EXPECT_EQ(oap.Calls("DLNKGetFileInfo"), 2);
}

TEST_F(OapStub, SessionsAreCountedUntilEnded) {
  oap.Set("reachable", "1");
  void* first = Open();
  void* second = Open();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(oap.Open(), 2);
  DLNKAccessEnd(first);
  // The repeated end must not take the second session off the count, which therefore stays at 1.
  DLNKAccessEnd(first);  // a second end is ignored
  EXPECT_EQ(oap.Open(), 1);
  DLNKAccessEnd(second);
}

// Stands outside the fixture because it has to control the unloading itself, and the fixture's
// TearDown would report the session left open here.
TEST(OapStubUnload, SessionsLeftOpenAreReleasedAtUnloadAndTheNextLoadStartsNeutral) {
  {
    PartnerModule oap("ZEDQ_OAP.DLL", "ZedqOapStub");
    ASSERT_NE(oap.Handle(), nullptr);
    oap.Set("reachable", "1");
    auto init = oap.Bind<PFN_DLNKAccessInit>("DLNKAccessInit");
    ASSERT_NE(init(5.0, nullptr, nullptr, "192.0.2.20", 80, 0), nullptr);
    EXPECT_EQ(oap.Open(), 1);
  }  // unloaded with the session open: the leak check of the sanitizer build watches this
  // Loaded after the first wrapper is gone; while that still held the library, Windows would hand
  // back the same module with its state.
  PartnerModule again("ZEDQ_OAP.DLL", "ZedqOapStub");
  ASSERT_NE(again.Handle(), nullptr);
  EXPECT_EQ(again.Open(), 0);
  EXPECT_EQ(again.Query("reachable"), "");
  EXPECT_EQ(again.Log(), "");
}

// A device script sets the stand-in from a file: its own section and the lines before any
// section apply, other sections do not; an unreadable file changes nothing.
TEST_F(OapStub, DeviceScriptLoadsItsOwnSection) {
  std::string path = (std::filesystem::temp_directory_path() / "zedq-oap-script-test.ini").string();
  {
    std::ofstream out(path);
    // The order matters: [bdc] comes last, so bob would replace alice if sections were ignored,
    // and the auth line in [dev] must not count either. The spaces around the reachable line are
    // trimmed, and the line without an equals sign is skipped without failing the load.
    out << "# a printer\nrevision = 9\n\n[dev]\nnetwork = 1\nauth = Server\n[oap]\n  reachable = 1  \n"
           "auth = MiddleServer\nlogin.user=alice\nnot a setting\n[bdc]\nlogin.user = bob\n";
  }
  EXPECT_TRUE(oap.Set("script", path.c_str()));
  // The file can go at once because its settings have been taken over; the queries below do not
  // read it again. Its absence also serves the failing load further down.
  std::filesystem::remove(path);
  EXPECT_EQ(oap.Query("revision"), "9");
  EXPECT_EQ(oap.Query("reachable"), "1");
  EXPECT_EQ(oap.Query("auth"), "MiddleServer");
  EXPECT_EQ(oap.Query("login.user"), "alice");
  EXPECT_EQ(oap.Query("network"), "");
  EXPECT_FALSE(oap.Set("script", path.c_str()));  // gone now
  EXPECT_EQ(oap.Query("auth"), "MiddleServer");
}

TEST_F(OapStub, ControlInfoFromItemSettings) {
  oap.Set("reachable", "1");
  oap.Set("controlinfo.name", "Branch");
  oap.Set("controlinfo.screen", "S01");
  oap.Set("controlinfo.item.0", "1|User ID|uid|3|guest|2");
  oap.Set("controlinfo.item.2", "6|Office|office|1|n|n=North,s=South");
  oap.Set("controlinfo.item.3", "2|Code|code|1|-7|-10|10");
  // Items are numbered from 0 to 99. Items start at 36 and take 9028 bytes each, so number 100
  // would begin at 36 + 100 * 9028 = 902836, exactly where the screen text is.
  oap.Set("controlinfo.item.100", "1|ignored|x|1|x");
  void* session = Open();
  ASSERT_NE(session, nullptr);
  std::vector<uint8_t> ci(kOapControlInfoSize, 0xCC);
  ASSERT_EQ(DLNKGetMiddleServerSetting(session, "En", ci.data()), 0);
  EXPECT_STREQ(Text(ci, 0), "Branch");
  // The count is the highest item number plus one, so the gap at 1 is included: items 0, 2 and 3
  // give 4.
  EXPECT_EQ(U16(ci, 32), 4);
  const size_t item0 = 36, item2 = 36 + 2 * 9028, item3 = 36 + 3 * 9028;
  EXPECT_STREQ(Text(ci, item0 + 1), "User ID");
  EXPECT_STREQ(Text(ci, item0 + 321), "uid");
  EXPECT_EQ(ci[item0 + 354], 3);
  EXPECT_EQ(ci[item0 + 363], 1);
  EXPECT_STREQ(Text(ci, item0 + 364), "guest");
  EXPECT_EQ(ci[item0 + 364 + 256], 2);
  // The pairs n=North,s=South become two choices, counted at 1014 + 33. Choices start at 1014 + 34
  // and take 168 bytes each, with the label 32 bytes in, so South is found at 1248 within the
  // item.
  EXPECT_EQ(ci[item2 + 1014 + 33], 2);
  EXPECT_STREQ(Text(ci, item2 + 1014 + 34 + 168 + 32), "South");
  // U32 would give 4294967289 for -7, hence the cast.
  EXPECT_EQ(static_cast<int32_t>(U32(ci, item3 + 624)), -7);
  EXPECT_EQ(static_cast<int32_t>(U32(ci, item3 + 624 + 8)), -10);
  EXPECT_STREQ(Text(ci, 902836), "S01");
  DLNKAccessEnd(session);
}

TEST_F(OapStub, TimeOutAndDroppedConnection) {
  oap.Set("reachable", "1");
  oap.Set("timeout.DLNKLogin", "40");
  void* session = Open();
  ASSERT_NE(session, nullptr);
  DWORD start = GetTickCount();
  EXPECT_EQ(DLNKLogin(session, nullptr, nullptr, nullptr), 4);
  // The script asks for 40 ms, but the tick count moves in coarse steps, so 30 is accepted. The
  // unsigned difference stays right even if the counter wraps in between.
  EXPECT_GE(GetTickCount() - start, 30u);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "Timeout");
  // A null value removes the setting, and the same session can then log in: a time-out does not
  // close the connection, unlike the drop below.
  oap.Set("timeout.DLNKLogin", nullptr);
  EXPECT_EQ(DLNKLogin(session, nullptr, nullptr, nullptr), 0);

  oap.Set("drop.DLNKGetAuthCapability", "1");
  std::vector<uint8_t> auth(kOapAuthAnswerSize, 0xCC);
  EXPECT_EQ(DLNKGetAuthCapability(session, auth.data()), 4);
  EXPECT_EQ(auth[0], 0xCC);
  EXPECT_STREQ(DLNKGetErrorDetail(session), "ConnectionDropped");
  oap.Set("drop.DLNKGetAuthCapability", nullptr);
  std::vector<uint8_t> key(kOapEncryptionBlockSize);
  EXPECT_EQ(DLNKGetPrinterEncryptionSetting(session, key.data()), 4);  // the connection stays closed
  // The handle still has to be ended although its connection is closed, or TearDown would count it
  // as open.
  DLNKAccessEnd(session);

  // A time-out of 0 is still a time-out, not the absence of one: access fails, and there is no
  // session to end.
  oap.Set("timeout.DLNKAccessInit", "0");
  EXPECT_EQ(Open(), nullptr);
}
