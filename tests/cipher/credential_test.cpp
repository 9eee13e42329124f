// The credential layer: key settings read from model data, the stored forms of each cipher
// selection, the job header's forms with their hexadecimal text, and the per-printer key material.
#include <unistd.h>
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <zplat/testkit.h>

#include "cipher/cipher_fixture.h"
#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/uiencryption.h"
#include "modeldata/modelfile.h"
#include "vdfc/builder.h"

using namespace ciphertest;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// A model file with "UI_Encryption" (a table record {row count, offset of the rows} and 64-byte
// rows) and, when asked, the cipher key sections in the form the shipped model carries them.
std::vector<uint8_t> CipherModel(const Rows& selection, bool withKeys) {
  vdfc::ModelBuilder b;
  b.section("Version").item("Ver_Basic", u"6");
  if (!selection.empty()) {
    std::vector<uint8_t> record(8 + 64 * selection.size(), 0);
    const uint32_t count = static_cast<uint32_t>(selection.size());
    std::memcpy(record.data(), &count, 4);
    for (size_t i = 0; i < selection.size(); ++i) {
      std::memcpy(&record[8 + 64 * i], selection[i].first.data(), selection[i].first.size());
      std::memcpy(&record[8 + 64 * i + 32], selection[i].second.data(), selection[i].second.size());
    }
    b.section("UI_Encryption", "raw:" + std::to_string(record.size())).entry(std::nullopt).bytesAt(0, record);
  }
  if (withKeys) {
    auto des = b.section(DES_KEY_TABLE_SECTION, "raw:16");
    const std::pair<std::pair<int, int>, Bytes> desRows[] = {
        {{1, 0}, kDesKey1}, {{1, 5}, kDesKey1Model5}, {{-1, 0}, kDesKeyDefault}, {{7, 0}, FromHex("FFFFFFFFFFFFFFFF")}};
    int n = 0;
    for (const auto& [ids, key] : desRows) {
      DesKeyRow row = DesRow(ids.first, ids.second, key);
      des.entry("D" + std::to_string(n++)).i32At(0, row.nKeyId).i32At(4, row.nModelId).bytesAt(8, Bytes(row.abKey, row.abKey + 8));
    }
    auto aes = b.section(AES_KEY_TABLE_SECTION, "raw:28");
    const std::pair<std::pair<int, int>, std::string> aesRows[] = {{{1, 0}, kAesMaterial1}, {{-1, 0}, kAesMaterialDefault}};
    for (const auto& [ids, material] : aesRows) {
      AesKeyMaterialRow row = AesRow(ids.first, ids.second, material);
      aes.entry("A" + std::to_string(n++)).i32At(0, row.nKeyId).i32At(4, row.nModelId).bytesAt(8, Bytes(row.abMaterial, row.abMaterial + 20));
    }
    b.section(DRIVER_CIPHER_SECTION, "keyvalue").set(DEFAULT_KEY_MATERIAL_NAME, kDefaultMaterial);
  }
  vdfc::model::Image image = b.image();
  if (!selection.empty()) {
    const uint32_t at = image.section("UI_Encryption").records.at(0);
    const uint32_t rowsAt = at + 8;
    std::memcpy(&image.bytes[at + 4], &rowsAt, 4);
  }
  return image.bytes;
}

// What a module's start-up does with its model file.
BOOL StartModule(const std::vector<uint8_t>& bytes) {
  ResetUiEncryptionSettings();
  ResetDriverCipherKeys();
  const std::string path = (fs::temp_directory_path() / ("cipher_test_" + std::to_string(getpid()) + ".vdf")).string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::u16string wide(path.begin(), path.end());
  ModelDataFile* file = OpenModelFile(wide.c_str());
  EXPECT_NE(file, nullptr);
  LoadUIEncryptionSetting(file);
  const BOOL loaded = LoadDriverCipherKeys(file);
  CloseModelFile(file);
  fs::remove(path);
  return loaded;
}

std::string Text(const char* p) { return std::string(p); }

class CredentialTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key settings in the model data

TEST_F(CredentialTest, KeyTablesAndDefaultMaterialComeFromTheModelData) {
  ASSERT_TRUE(StartModule(CipherModel({}, true)));
  ASSERT_NE(FindDesKey(1, 5), nullptr);
  // Keys stay in their storage order in memory; the published vector comes out all the same.
  Bytes buffer = FromHex("8787878787878787") ;
  buffer.resize(16);
  ASSERT_EQ(DesEncryptBuffer(buffer.data(), 8, 1, 5), 16);
  EXPECT_EQ(ToHex(buffer.data(), 8), "0000000000000000");
  // Rows after the default row are not read: key id 7 gets the default key.
  EXPECT_EQ(ToHex(FindDesKey(7, 0)->abKey, 8), ToHex(DesRow(-1, 0, kDesKeyDefault).abKey, 8));
  ASSERT_NE(FindAesKeyMaterial(1, 0), nullptr);
  BYTE material[20];
  ASSERT_TRUE(GetDefaultKeyMaterial(material));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(material), 20), kDefaultMaterial);
}

TEST_F(CredentialTest, WithoutKeySectionsNoTableCipherRuns) {
  EXPECT_FALSE(StartModule(CipherModel({{"Encryption", "DES"}}, false)));
  char field[73] = "secret";
  EXPECT_EQ(EncryptDriverText(nullptr, field, sizeof field), 0);
  EXPECT_STREQ(field, "secret");
  EXPECT_EQ(FindAesKeyMaterial(1, 0), nullptr);
}

// A model without a cipher selection names no key rows: its secrets are kept with AES under the
// default key material (key id 0), so that they can be stored with no key row at all; a model
// file without even that material keeps them as they stand (the only thing it can do).
TEST_F(CredentialTest, WithoutCipherSelectionTheDefaultMaterialServes) {
  StartModule(CipherModel({}, false));
  ASSERT_TRUE(SetDriverCipherKeys(nullptr, 0, nullptr, 0, kDefaultMaterial.c_str()));  // no key rows
  char field[33] = "pa+ss";
  ASSERT_EQ(EncryptDriverText(nullptr, field, sizeof field), 16);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(field), 16),
            ToHex(ReferenceAesEncrypt(kDefaultMaterial, {'p', 'a', '+', 's', 's'})));
  EXPECT_EQ(DecryptDriverText(nullptr, field, 16, sizeof field), 5);
  EXPECT_STREQ(field, "pa+ss");
  char fixed[33] = "answer";
  ASSERT_EQ(EncryptFixedKeyText(nullptr, fixed, sizeof fixed), 16);
  EXPECT_EQ(DecryptFixedKeyText(nullptr, fixed, 16, sizeof fixed), 6);
  EXPECT_STREQ(fixed, "answer");

  ResetDriverCipherKeys();  // no material at all
  char plain[33] = "as it stands";
  EXPECT_EQ(EncryptDriverText(nullptr, plain, sizeof plain), 12);
  EXPECT_STREQ(plain, "as it stands");
  EXPECT_EQ(DecryptDriverText(nullptr, plain, 12, sizeof plain), 12);
  EXPECT_STREQ(plain, "as it stands");
}

// ---------------------------------------------------------------------------------------------
// Stored forms of each selection

struct StoredCase {
  const char* selection;  // "Encryption" value, "" for none
  std::string text;
  int fieldSize;
  int expected;           // enciphered length, 0 refused
  std::string readBack;   // the text deciphering gives
};

TEST_F(CredentialTest, DriverTextRoundTripsPerCipherSelection) {
  const std::string s64(64, 'k'), s70(70, 'k');
  const StoredCase cases[] = {
      {"DES", "abc", 73, 72, "abc"},
      {"des", "abc", 73, 72, "abc"},  // the value matches ignoring case
      {"DES", s64, 73, 72, s64},
      {"DES", s70, 81, 72, s64},         // the form keeps the first 64 characters
      {"DES", "a+b", 73, 72, "a+b"},     // a "+" inside the text survives
      {"DES", "pass+", 73, 72, "pass"},  // one at its end cannot be told from the padding
      {"DES", "abc", 72, 0, ""},         // the field needs 73 bytes
      {"AES", std::string(15, 'x'), 17, 16, std::string(15, 'x')},
      {"AES", std::string(16, 'x'), 33, 32, std::string(16, 'x')},
      {"AES", std::string(16, 'x'), 17, 0, ""},
      {"AES", "a+b+", 17, 16, "a+b+"},
      {"AES", "", 17, 16, ""},         // deciphers to length 0, which callers treat as failure
      {"", "plain", 17, 16, "plain"},  // no cipher chosen: AES under the default material
      {"AESX", "plain", 17, 16, "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selection) + " '" + c.text + "' in " + std::to_string(c.fieldSize));
    Rows selection;
    if (*c.selection) selection.push_back({"Encryption", c.selection});
    selection.push_back({"EncKeyID", "0"});  // ignored: the key id stays 1
    StartModule(CipherModel(selection, true));
    ASSERT_EQ(GetUiEncryptionSettings()->nKeyId, 1);
    std::vector<char> field(static_cast<size_t>(c.fieldSize), '\0');
    std::memcpy(field.data(), c.text.data(), c.text.size());
    const int stored = EncryptDriverText(nullptr, field.data(), c.fieldSize);
    ASSERT_EQ(stored, c.expected);
    if (stored == 0) {
      EXPECT_EQ(Text(field.data()), c.text);
      continue;
    }
    if (stored < c.fieldSize) {
      EXPECT_EQ(field[static_cast<size_t>(stored)], 0);
    }
    EXPECT_NE(std::string(field.data(), c.text.size()), c.text.empty() ? "x" : c.text);
    EXPECT_EQ(DecryptDriverText(nullptr, field.data(), stored, c.fieldSize), static_cast<int>(c.readBack.size()));
    EXPECT_EQ(Text(field.data()), c.readBack);
  }
}

TEST_F(CredentialTest, StoredFormsMatchOpenSsl) {
  // DES: the text, "+" to 64 bytes, then the PKCS#5 block, under the table key 1/0.
  StartModule(CipherModel({{"Encryption", "DES"}}, true));
  char des[73] = "a+b";
  ASSERT_EQ(EncryptDriverText(nullptr, des, 73), 72);
  Bytes plain = {'a', '+', 'b'};
  plain.resize(64, '+');
  plain.resize(72, 8);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(des), 72), ToHex(OpenSslDes(kDesKey1, plain, true)));
  // A text of 70 characters: its first 64, no padding "+".
  char longDes[81] = {};
  std::memset(longDes, 'q', 70);
  ASSERT_EQ(EncryptDriverText(nullptr, longDes, sizeof longDes), 72);
  Bytes longPlain(64, 'q');
  longPlain.resize(72, 8);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(longDes), 72), ToHex(OpenSslDes(kDesKey1, longPlain, true)));
  // The form written by earlier versions (a zero byte after the text) still reads back.
  Bytes older = {'o', '+', 'd', 0};
  older.resize(64, '+');
  older.resize(72, 8);
  Bytes olderCipher = OpenSslDes(kDesKey1, older, true);
  char olderField[73] = {};
  std::memcpy(olderField, olderCipher.data(), 72);
  EXPECT_EQ(DecryptDriverText(nullptr, olderField, 72, sizeof olderField), 3);
  EXPECT_STREQ(olderField, "o+d");
  // AES: the table material of key id 1.
  StartModule(CipherModel({{"Encryption", "AES"}, {"ModelID", "0"}}, true));
  char aes[33] = "pa+ss";
  ASSERT_EQ(EncryptDriverText(nullptr, aes, 33), 16);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(aes), 16), ToHex(ReferenceAesEncrypt(kAesMaterial1, {'p', 'a', '+', 's', 's'})));
}

TEST_F(CredentialTest, FixedKeyTextUsesAesWithTableKeyOneInDesMode) {
  StartModule(CipherModel({{"Encryption", "DES"}, {"EncKeyID", "3"}}, true));
  char field[17] = "answer";
  ASSERT_EQ(EncryptFixedKeyText(nullptr, field, sizeof field), 16);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(field), 16), ToHex(ReferenceAesEncrypt(kAesMaterial1, {'a', 'n', 's', 'w', 'e', 'r'})));
  char copy[17];
  std::memcpy(copy, field, sizeof copy);
  EXPECT_EQ(DecryptFixedKeyText(nullptr, field, 16, sizeof field), 6);
  EXPECT_STREQ(field, "answer");
  // The DES reader does not read the fixed-key form.
  DecryptDriverText(nullptr, copy, 16, sizeof copy);
  EXPECT_STRNE(copy, "answer");
}

TEST_F(CredentialTest, DecryptRefusesStoredLengthsOutsideTheField) {
  StartModule(CipherModel({{"Encryption", "AES"}}, true));
  char field[33] = "text";
  const int stored = EncryptDriverText(nullptr, field, sizeof field);
  ASSERT_EQ(stored, 16);
  EXPECT_EQ(DecryptDriverText(nullptr, field, 0, sizeof field), 0);
  EXPECT_EQ(DecryptDriverText(nullptr, field, 48, sizeof field), 0);
  EXPECT_EQ(DecryptDriverText(nullptr, nullptr, 16, sizeof field), 0);
  EXPECT_EQ(DecryptDriverText(nullptr, field, stored, sizeof field), 4);
}

// ---------------------------------------------------------------------------------------------
// The job header's forms

// The device form: the text's first 64 characters padded with "+"; a "+" in the text goes as it
// stands.
TEST_F(CredentialTest, DesDeviceFormPadsWithPlus) {
  StartModule(CipherModel({}, true));
  char value[128] = "abc";
  ASSERT_EQ(DesEncryptDeviceText(value, 128, 1, 0), 64);
  Bytes plain = {'a', 'b', 'c'};
  plain.resize(64, '+');
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(value), 64), ToHex(OpenSslDes(kDesKey1, plain, true)));
  EXPECT_EQ(value[64], 0);
  char hex[1024];
  EXPECT_EQ(CipherBytesToHex(reinterpret_cast<BYTE*>(value), 64, hex, sizeof hex), 128);
  EXPECT_EQ(Text(hex), ToHex(OpenSslDes(kDesKey1, plain, true)));

  const std::pair<std::string, std::string> sent[] = {{"a+b", "a+b"},
                                                      {std::string(65, 'z'), std::string(64, 'z')}};
  for (const auto& [text, kept] : sent) {
    char field[128] = {};
    std::memcpy(field, text.data(), text.size());
    ASSERT_EQ(DesEncryptDeviceText(field, 128, 1, 0), 64) << text;
    Bytes expected(kept.begin(), kept.end());
    expected.resize(64, '+');
    EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(field), 64), ToHex(OpenSslDes(kDesKey1, expected, true)))
        << text;
  }
  char small[128] = "abc";
  EXPECT_EQ(DesEncryptDeviceText(small, 71, 1, 0), 0);  // the form needs 72 bytes
  EXPECT_EQ(Text(small), "abc");
}

TEST_F(CredentialTest, AesPasswordKeyMaterialForKeyIdZero) {
  StartModule(CipherModel({}, true));
  // A device passphrase of fewer than 20 characters is zero-filled to 20 bytes.
  char value[64] = "job+pass";
  const int n = AesEncryptPassword(value, sizeof value, "Phrase+7", 0, 0);
  ASSERT_EQ(n, 16);
  std::string material("Phrase+7");
  material.resize(20, '\0');
  const Bytes expected = ReferenceAesEncrypt(material, {'j', 'o', 'b', '+', 'p', 'a', 's', 's'});
  char hex[33];
  ASSERT_EQ(CipherBytesToHex(reinterpret_cast<BYTE*>(value), n, hex, sizeof hex), 32);
  EXPECT_EQ(Text(hex), ToHex(expected));
  EXPECT_EQ(AesDecryptPassword(value, n, sizeof value, "Phrase+7", 0, 0), 8);
  EXPECT_STREQ(value, "job+pass");
  // Without material the configured default serves.
  char other[16] = "12345";
  ASSERT_EQ(AesEncryptPassword(other, 16, nullptr, 0, 0), 16);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(other), 16), ToHex(ReferenceAesEncrypt(kDefaultMaterial, {'1', '2', '3', '4', '5'})));
  // A 16-byte value needs 32 bytes.
  char sixteen[17] = "0123456789ABCDEF";
  EXPECT_EQ(AesEncryptPassword(sixteen, 16, nullptr, 0, 0), 0);
  EXPECT_STREQ(sixteen, "0123456789ABCDEF");
  // No default material configured: nothing is enciphered.
  ResetDriverCipherKeys();
  char last[16] = "12345";
  EXPECT_EQ(AesEncryptPassword(last, 16, nullptr, 0, 0), 0);
  EXPECT_STREQ(last, "12345");
}

TEST(CipherHex, UpperCaseDigitsOnlyWhenTheyFit) {
  const BYTE bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  char out[9];
  EXPECT_EQ(CipherBytesToHex(bytes, 4, out, 9), 8);
  EXPECT_STREQ(out, "000FA5FF");
  std::memset(out, 'q', sizeof out);
  EXPECT_EQ(CipherBytesToHex(bytes, 4, out, 8), 0);  // no room for the zero
  EXPECT_STREQ(out, "");
  EXPECT_EQ(CipherBytesToHex(bytes, 0, out, 8), 0);
  EXPECT_EQ(CipherBytesToHex(bytes, 4, nullptr, 8), 0);
}

// ---------------------------------------------------------------------------------------------
// Per-printer key material (only with key id 0, which the model data cannot select)

class PrinterKeyTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    StartModule(CipherModel({{"Encryption", "AES"}}, true));
  }
  void TearDown() override {
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
    HostTest::TearDown();
  }
  static void UseKeyIdZero() { const_cast<UiEncryptionSettings*>(GetUiEncryptionSettings())->nKeyId = 0; }
  static Bytes ReadValue(HANDLE printer) {
    WCHAR name[] = PRINTER_KEY_VALUE_NAME;
    Bytes value(256);
    DWORD type = 0, size = 0;
    if (GetPrinterDataW(printer, name, &type, value.data(), 256, &size) != ERROR_SUCCESS) return {};
    value.resize(size);
    return value;
  }
  static void WriteValue(HANDLE printer, const Bytes& value) {
    WCHAR name[] = PRINTER_KEY_VALUE_NAME;
    ASSERT_EQ(SetPrinterDataW(printer, name, REG_BINARY, const_cast<BYTE*>(value.data()), static_cast<DWORD>(value.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
};

TEST_F(PrinterKeyTest, WithATableKeyIdNothingIsMadeOrRead) {
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  SetUIAesKeyInfo(printer);
  EXPECT_TRUE(ReadValue(printer).empty());
  WriteValue(printer, Bytes(64, 7));
  char material[PRINTER_KEY_MATERIAL_SIZE];
  EXPECT_FALSE(ReadPrinterKeyMaterial(printer, material));
}

TEST_F(PrinterKeyTest, MaterialIsMadeOnceAndDerivedFromBothEndsOfTheValue) {
  UseKeyIdZero();
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  SetUIAesKeyInfo(printer);
  const Bytes value = ReadValue(printer);
  ASSERT_EQ(value.size(), 64u);
  // A later initialisation keeps the material, so that stored texts stay readable.
  SetUIAesKeyInfo(printer);
  EXPECT_EQ(ToHex(ReadValue(printer)), ToHex(value));
  char material[PRINTER_KEY_MATERIAL_SIZE];
  ASSERT_TRUE(ReadPrinterKeyMaterial(printer, material));
  Bytes sums;
  for (size_t i = 0; i < 10; ++i) sums.push_back(static_cast<uint8_t>(value[i] + value[63 - i]));
  EXPECT_EQ(Text(material), ToHex(sums));
  // Texts are enciphered with it.
  char field[17] = "pin+1";
  ASSERT_EQ(EncryptDriverText(printer, field, sizeof field), 16);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(field), 16), ToHex(ReferenceAesEncrypt(material, {'p', 'i', 'n', '+', '1'})));
  EXPECT_EQ(DecryptDriverText(printer, field, 16, sizeof field), 5);
  EXPECT_STREQ(field, "pin+1");
}

TEST_F(PrinterKeyTest, ValuesOf41BytesOrLessGiveNoMaterial) {
  UseKeyIdZero();
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  char material[PRINTER_KEY_MATERIAL_SIZE];
  EXPECT_FALSE(ReadPrinterKeyMaterial(printer, material));  // missing
  WriteValue(printer, Bytes(41, 1));
  EXPECT_FALSE(ReadPrinterKeyMaterial(printer, material));
  EXPECT_STREQ(material, "");
  Bytes value(42, 0);
  value[0] = 0xF0, value[41] = 0x20;  // 0x110 mod 256
  WriteValue(printer, value);
  ASSERT_TRUE(ReadPrinterKeyMaterial(printer, material));
  EXPECT_EQ(Text(material), "10000000000000000000");
  // A short value is replaced by fresh material at the next initialisation.
  WriteValue(printer, Bytes(10, 1));
  SetUIAesKeyInfo(printer);
  EXPECT_EQ(ReadValue(printer).size(), 64u);
}

// ---------------------------------------------------------------------------------------------
// The printer-encryption passphrase in the device mode

TEST_F(CredentialTest, PrinterEncryptionKeyIsStoredEncipheredAndSwitchedOnOnlyForUserDefinedKeys) {
  const std::string passphrase = "Device+Phrase-0123456";  // 21 characters; the device gives at most 20
  struct Case {
    const char* selection;
    int keyType;
    WORD on, length;
  } cases[] = {{"DES", 2, 1, 72}, {"AES", 2, 1, 32}, {"AES", 1, 0, 32}, {"AES", 3, 0, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.selection) + " type " + std::to_string(c.keyType));
    StartModule(CipherModel({{"Encryption", c.selection}}, true));
    WORD on = 9, length = 0;
    BYTE key[PRINTER_ENCRYPTION_KEY_FIELD_SIZE] = {};
    StorePrinterEncryptionKey(nullptr, reinterpret_cast<const BYTE*>(passphrase.data()), 20, c.keyType, &on, key, &length);
    EXPECT_EQ(on, c.on);
    ASSERT_EQ(length, c.length);
    char back[PRINTER_ENCRYPTION_KEY_FIELD_SIZE];
    std::memcpy(back, key, sizeof back);
    EXPECT_EQ(DecryptDriverText(nullptr, back, length, sizeof back), 20);
    EXPECT_EQ(Text(back), passphrase.substr(0, 20));
  }
  // Enciphering fails (no keys): encryption off, the old key bytes and length stay.
  ResetDriverCipherKeys();
  WORD on = 1, length = 5;
  BYTE key[PRINTER_ENCRYPTION_KEY_FIELD_SIZE] = {1, 2, 3, 4, 5};
  StorePrinterEncryptionKey(nullptr, reinterpret_cast<const BYTE*>("abc"), 3, 2, &on, key, &length);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(ToHex(key, 5), "0102030405");
}
