// The device web-service client binding, the cipher selection, the authentication messages and
// the device-information library binding.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicelib.h"
#include "devicelink/authmessages.h"
#include "devicelink/devlinkbind.h"
#include "devicelink/uiencryption.h"
#include "driver_folder.h"
#include "vdfc/builder.h"

namespace {

using prctest::DriverFolder;
using prctest::LoadedList;

// --- Model files in memory ---------------------------------------------------------------------

// An open model file over a built image (no file behind it).
class ModelFixture {
 public:
  explicit ModelFixture(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    file_.hFile = INVALID_HANDLE_VALUE;
    file_.pImage = bytes_.data();
    file_.dwImageSize = static_cast<DWORD>(bytes_.size());
    file_.bSizeKnown = TRUE;
  }
  ModelDataFile* get() { return &file_; }

 private:
  std::vector<uint8_t> bytes_;
  ModelDataFile file_ = {};
};

// "UI_Encryption": one table record {row count, offset of the rows} followed by its 64-byte rows.
// A count above the rows present tests the bound.
std::vector<uint8_t> EncryptionModel(const std::vector<std::pair<std::string, std::string>>& rows,
                                     uint32_t claimedCount = 0) {
  std::vector<uint8_t> record(8 + 64 * rows.size(), 0);
  uint32_t count = claimedCount ? claimedCount : static_cast<uint32_t>(rows.size());
  std::memcpy(record.data(), &count, 4);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::memcpy(&record[8 + 64 * i], rows[i].first.data(), rows[i].first.size());
    std::memcpy(&record[8 + 64 * i + 32], rows[i].second.data(), rows[i].second.size());
  }
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6");
  b.section("UI_Encryption", "raw:" + std::to_string(record.size())).entry(std::nullopt).bytesAt(0, record);
  vdfc::model::Image image = b.image();
  uint32_t at = image.section("UI_Encryption").records.at(0);
  uint32_t rowsAt = at + 8;
  std::memcpy(&image.bytes[at + 4], &rowsAt, 4);
  return image.bytes;
}

struct EncryptionCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> rows;
  uint32_t claimedCount;
  UiEncryptionSettings expected;
};

class UiEncryptionTest : public ::testing::TestWithParam<EncryptionCase> {
 protected:
  void TearDown() override { ResetUiEncryptionSettings(); }
};

TEST_P(UiEncryptionTest, SectionSelectsCipherAndKeys) {
  const EncryptionCase& c = GetParam();
  ResetUiEncryptionSettings();
  ModelFixture model(EncryptionModel(c.rows, c.claimedCount));
  LoadUIEncryptionSetting(model.get());
  const UiEncryptionSettings* s = GetUiEncryptionSettings();
  EXPECT_EQ(s->nCipherMode, c.expected.nCipherMode);
  EXPECT_EQ(s->nKeyId, c.expected.nKeyId);
  EXPECT_EQ(s->nModelId, c.expected.nModelId);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UiEncryptionTest,
    ::testing::Values(
        EncryptionCase{"Aes", {{"Encryption", "AES"}, {"EncKeyID", "3"}, {"ModelID", "12"}}, 0, {2, 3, 12}},
        EncryptionCase{"DesLowerCase", {{"encryption", "des"}}, 0, {1, 1, 0}},
        EncryptionCase{"LongerValueIsNoCipher", {{"Encryption", "AES256"}}, 0, {0, 1, 0}},
        EncryptionCase{"LaterRowWins", {{"Encryption", "AES"}, {"Encryption", "DES"}}, 0, {1, 1, 0}},
        EncryptionCase{"ZeroNegativeAndTextKeepIds",
                       {{"EncKeyID", "0"}, {"ModelID", "-4"}, {"ModelID", "12abc"}, {"EncKeyID", ""}},
                       0,
                       {0, 1, 0}},
        EncryptionCase{"OtherNamesIgnored", {{"Cipher", "AES"}, {"EncKeyIDs", "9"}}, 0, {0, 1, 0}},
        // A row count far beyond the file reads only the rows that are there.
        EncryptionCase{"CountBoundedByFile", {{"Encryption", "AES"}}, 0x7FFFFFFF, {2, 1, 0}}),
    [](const ::testing::TestParamInfo<EncryptionCase>& info) { return std::string(info.param.name); });

TEST(UiEncryptionMissingTest, NoSectionOrNoFileKeepsBuiltIns) {
  ResetUiEncryptionSettings();
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6");
  ModelFixture model(b.bytes());
  LoadUIEncryptionSetting(model.get());
  LoadUIEncryptionSetting(nullptr);
  EXPECT_EQ(GetUiEncryptionSettings()->nCipherMode, UI_CIPHER_NONE);
  EXPECT_EQ(GetUiEncryptionSettings()->nKeyId, 1);
  EXPECT_EQ(GetUiEncryptionSettings()->nModelId, 0);
}

// --- Authentication messages ---------------------------------------------------------------------

class AuthMessagesTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeAuthMessages(); }
  static std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : u"(null)"; }
};

TEST_F(AuthMessagesTest, CodesAndKeysChooseTheirMessage) {
  vdfc::ModelBuilder b;
  b.section("MessageStr")
      .item("Msg_0420", u"Verified")
      .item("Msg_0422", u"Other failure")
      .item("Msg_0424", u"Login failed")
      .item("Msg_0430", u"Server not found")
      .item("Msg_0431", u"First\\nsecond")
      .item("Msg_0999", u"Unrelated");
  ModelFixture model(b.bytes());
  ASSERT_TRUE(LoadAuthMessages(model.get()));

  struct Case {
    DWORD code;
    const char* key;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, nullptr, u"Verified"},
      {1, "AuthIllegalAccount", u"Login failed"},  // a code row wins over a key row
      {5, "authservernotfound", u"Server not found"},
      {5, "AuthServer", u"Other failure"},  // a prefix is no key: the catch-all row
      {5, nullptr, u"Other failure"},
      {5, "AuthServerAuthFailure", u"First \nsecond"},  // backslash n: blank and line feed
      {5, "AuthServerError", u"First \nsecond"},        // 431 is loaded for both of its rows
      {5, "AuthIllegalPassword", u"Login failed"},      // 427 not in the file: message 424
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(GetAuthErrorMessage(c.code, c.key)), c.text) << c.code << " " << (c.key ? c.key : "-");
  EXPECT_NE(AuthMessageTable[9].pszText, AuthMessageTable[11].pszText);
  EXPECT_EQ(GetAuthErrorMessageById(8), nullptr);
}

TEST_F(AuthMessagesTest, LaterItemOfANumberReplacesTheEarlierAndMissingSectionFails) {
  vdfc::ModelBuilder b;
  b.section("MessageStr").item("Msg_0420", u"Old").item("Msg420", u"New");
  ModelFixture model(b.bytes());
  ASSERT_TRUE(LoadAuthMessages(model.get()));
  EXPECT_EQ(Text(GetAuthErrorMessageById(420)), u"New");

  vdfc::ModelBuilder none;
  none.section("Version").item("Ver_Basic", u"6");
  ModelFixture empty(none.bytes());
  EXPECT_FALSE(LoadAuthMessages(empty.get()));
  EXPECT_EQ(GetAuthErrorMessageById(420), nullptr);  // a failed load leaves no text behind
  EXPECT_FALSE(LoadAuthMessages(nullptr));
}

// A chain whose last item points back to the first ends all the same.
TEST_F(AuthMessagesTest, LoopingItemChainEnds) {
  vdfc::ModelBuilder b;
  b.section("MessageStr").item("Msg_0420", u"A").item("Msg_0424", u"B");
  vdfc::model::Image image = b.image();
  const auto& section = image.section("MessageStr");
  std::memcpy(&image.bytes[section.items.at(1) + 12], &section.items.at(0), 4);
  ModelFixture model(image.bytes);
  EXPECT_TRUE(LoadAuthMessages(model.get()));
  EXPECT_EQ(Text(GetAuthErrorMessageById(424)), u"B");
}

// --- Library bindings ------------------------------------------------------------------------------

// A driver folder with the stand-in instance and the partner modules of a case.
class BindingTest : public ::testing::Test {
 protected:
  void Anchor() {
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL");
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    InitDLNKLock();
  }
  void TearDown() override {
    UnloadDevLinkLibrary();
    DeleteDevLinkLock();
    UnbindDeviceLibrary();
    if (anchor_) FreeLibrary(anchor_);
  }
  DriverFolder folder_;
  HMODULE anchor_ = nullptr;
};

TEST_F(BindingTest, ClientWithAllEntryPointsIsBoundAndFreedAtUnload) {
  folder_.Copy("ZEDQ_OAP.DLL");
  Anchor();
  HMODULE client = LoadDevLinkLibrary(anchor_);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(GetDevLinkEntries()->hModule, client);
  const FARPROC* slots = reinterpret_cast<const FARPROC*>(&GetDevLinkEntries()->pfnConfigurationCheck);
  for (int i = 0; i < DLNK_ENTRY_COUNT; ++i)
    EXPECT_EQ(slots[i], GetProcAddress(client, g_apszDLNKEntryNames[i])) << g_apszDLNKEntryNames[i];
  // Binding again keeps the library (one reference).
  EXPECT_EQ(LoadDevLinkLibrary(anchor_), client);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}, {"ZEDQ_OAP.DLL", 1}}));
  UnloadDevLinkLibrary();
  EXPECT_EQ(GetDevLinkEntries()->hModule, nullptr);
  EXPECT_EQ(GetDevLinkEntries()->pfnAccessWarmUp, nullptr);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}}));
}

// The wrappers hand their arguments to the client in its own order and its results back unchanged.
TEST_F(BindingTest, WrappersReachTheBoundClient) {
  folder_.Copy("ZEDQ_OAP.DLL");
  Anchor();
  HMODULE client = LoadDevLinkLibrary(anchor_);
  ASSERT_NE(client, nullptr);
  auto configure = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
      reinterpret_cast<void*>(GetProcAddress(client, "ZedqOapStub_Configure")));
  auto query = reinterpret_cast<DWORD(WINAPI*)(const char*, char*, DWORD)>(
      reinterpret_cast<void*>(GetProcAddress(client, "ZedqOapStub_Query")));
  ASSERT_TRUE(configure && query);
  configure("reset", "");
  configure("port", "8443");
  configure("auth", "Device");

  BYTE config[DLNK_CONFIG_ANSWER_SIZE] = {};
  EXPECT_EQ(DLNKWrap_ConfigurationCheck(3.0, 50.11, "192.0.2.10", config), 4);  // no device yet
  configure("reachable", "1");
  EXPECT_EQ(DLNKWrap_ConfigurationCheck(3.0, 50.11, "192.0.2.10", config), 0);
  WORD port = 0;
  std::memcpy(&port, config + DLNK_CONFIG_PORT, sizeof port);
  EXPECT_EQ(port, 8443);
  void* session = DLNKWrap_AccessInit(3.0, "192.0.2.10", port, 1);
  ASSERT_NE(session, nullptr);
  BYTE auth[DLNK_AUTH_ANSWER_SIZE] = {};
  EXPECT_EQ(DLNKWrap_GetAuthCapability(session, auth), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(auth + DLNK_AUTH_TYPE), "Device");
  DLNKWrap_AccessEnd(session);

  char log[2048] = {};
  query("log", log, sizeof log);
  EXPECT_NE(std::string(log).find("version=3 client=50.11 host=192.0.2.10"), std::string::npos) << log;
  EXPECT_NE(std::string(log).find("version=3 host=192.0.2.10 port=8443 ssl=1"), std::string::npos) << log;
  configure("reset", "");
}

TEST_F(BindingTest, ClientLackingOneEntryPointOrMissingIsNotBound) {
  Anchor();
  EXPECT_EQ(LoadDevLinkLibrary(anchor_), nullptr);  // no client in the folder
  folder_.CopyFake("oap18", "ZEDQ_OAP.DLL");
  EXPECT_EQ(LoadDevLinkLibrary(anchor_), nullptr);
  EXPECT_EQ(GetDevLinkEntries()->hModule, nullptr);
  EXPECT_EQ(GetDevLinkEntries()->pfnConfigurationCheck, nullptr);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}}));  // freed at once
  DLNKWrap_AccessWarmUp();                                         // unbound: nothing happens
}

TEST_F(BindingTest, DeviceLibraryBindsWhatItHas) {
  folder_.CopyFake("devpart", "ZEDQ_DEV.DLL");
  Anchor();
  BindDeviceLibrary(anchor_);
  HMODULE library = GetDeviceLibrary();
  ASSERT_NE(library, nullptr);
  for (int i = 0; i < DEVLIB_ENTRY_COUNT; ++i) {
    auto entry = static_cast<DeviceLibraryEntry>(i);
    bool present = entry == DEVLIB_DrawLogoImage || entry == DEVLIB_DDProc_DeviceCapabilities ||
                   entry == DEVLIB_DDProc_FeatureNameItemTable;
    EXPECT_EQ(GetDeviceLibraryEntry(entry) != nullptr, present) << g_apszDeviceLibraryEntryNames[i];
  }
  EXPECT_EQ(GetDeviceLibraryEntry(DEVLIB_ENTRY_COUNT), nullptr);
  BindDeviceLibrary(anchor_);  // already bound: unchanged, no second reference
  EXPECT_EQ(GetDeviceLibrary(), library);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}, {"ZEDQ_DEV.DLL", 1}}));
  UnbindDeviceLibrary();
  EXPECT_EQ(GetDeviceLibrary(), nullptr);
  EXPECT_EQ(GetDeviceLibraryEntry(DEVLIB_DrawLogoImage), nullptr);
  EXPECT_EQ(folder_.Loaded(), (LoadedList{{"ZEDQ_PRC.DLL", 1}}));
}

TEST_F(BindingTest, MissingDeviceLibraryLeavesEverythingNull) {
  Anchor();
  BindDeviceLibrary(anchor_);
  EXPECT_EQ(GetDeviceLibrary(), nullptr);
  EXPECT_EQ(GetDeviceLibraryEntry(DEVLIB_DDProc_DeviceCapabilities), nullptr);
  UnbindDeviceLibrary();
}

}  // namespace
