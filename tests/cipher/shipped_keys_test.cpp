// The cipher settings of the shipped model file: the selection and the key tables that every module
// reads from the built ZEDQ_DEV.VDF, and texts that go through them and come back.
#include <winspool.h>

#include <string>

#include <zplat/testkit.h>

#include "cipher/cipher_fixture.h"
#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/uiencryption.h"
#include "modeldata/modelfile.h"

using namespace ciphertest;

namespace {

// What a module's start-up does with the shipped model file.
class ShippedKeysTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
    const std::string path = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.VDF";
    const std::u16string wide(path.begin(), path.end());
    ModelDataFile* file = OpenModelFile(wide.c_str());
    ASSERT_NE(file, nullptr) << path;
    LoadUIEncryptionSetting(file);
    loaded_ = LoadDriverCipherKeys(file);
    CloseModelFile(file);
  }
  void TearDown() override {
    ResetUiEncryptionSettings();
    ResetDriverCipherKeys();
    HostTest::TearDown();
  }

  // The AES key material of the row the selection uses, back in key order.
  static std::string SelectedAesMaterial() {
    const UiEncryptionSettings* ui = GetUiEncryptionSettings();
    const AesKeyMaterialRow* row = FindAesKeyMaterial(ui->nKeyId, ui->nModelId);
    if (!row) return std::string();
    BYTE material[DRIVER_KEY_MATERIAL_SIZE];
    UnshuffleKeyMaterial(row->abMaterial, material);
    return std::string(reinterpret_cast<const char*>(material), sizeof material);
  }

  BOOL loaded_ = FALSE;
};

}  // namespace

// AES is selected, and the key id and model id of the selection name rows of their own in both
// tables: a selection that fell through to the default rows would still round-trip, so the rows
// are checked by their ids. Key id 1 alone (model id 0) serves the fixed-key texts.
TEST_F(ShippedKeysTest, SelectsAesAndItsKeyRowsExist) {
  ASSERT_TRUE(loaded_);
  const UiEncryptionSettings* ui = GetUiEncryptionSettings();
  EXPECT_EQ(ui->nCipherMode, UI_CIPHER_AES);
  EXPECT_EQ(ui->nKeyId, 1);
  EXPECT_EQ(ui->nModelId, 1);

  // In each table: the selection's own row, a default row with another key, and the same row for
  // key id 1 without a model id. Both row kinds keep their key bytes from byte 8 to their end.
  auto expectOwnRow = [&](auto find) {
    const auto* row = find(ui->nKeyId, ui->nModelId);
    const auto* fallback = find(999, 0);
    ASSERT_TRUE(row && fallback);
    EXPECT_EQ(row->nKeyId, ui->nKeyId);
    EXPECT_EQ(row->nModelId, ui->nModelId);
    EXPECT_EQ(fallback->nKeyId, DRIVER_KEY_ID_DEFAULT);
    const size_t keyBytes = sizeof *row - 8;
    EXPECT_NE(ToHex(reinterpret_cast<const BYTE*>(row) + 8, keyBytes),
              ToHex(reinterpret_cast<const BYTE*>(fallback) + 8, keyBytes));
    EXPECT_EQ(find(1, 0), row);
  };
  expectOwnRow(FindAesKeyMaterial);
  expectOwnRow(FindDesKey);

  BYTE material[DRIVER_KEY_MATERIAL_SIZE];
  ASSERT_TRUE(GetDefaultKeyMaterial(material));
  for (BYTE b : material) EXPECT_TRUE(b >= '0' && b <= '9') << int(b);
}

// Texts of the field sizes the driver uses are enciphered with the selected row's material (the
// driver's AES form, checked against OpenSSL) and deciphered back whole.
TEST_F(ShippedKeysTest, DriverTextsRoundTripUnderTheShippedKeys) {
  ASSERT_TRUE(loaded_);
  const std::string material = SelectedAesMaterial();
  ASSERT_EQ(material.size(), static_cast<size_t>(DRIVER_KEY_MATERIAL_SIZE));
  zplat::test::OpenedPrinter printer;
  ASSERT_NE(printer.get(), nullptr);
  const struct {
    std::string text;
    int fieldSize;
    int stored;
  } cases[] = {
      {"pw", 17, 16},
      {std::string(15, 'x'), 17, 16},
      {"sixteen chars!!!", 33, 32},
      {"a+b c\xe9", 73, 16},
      {std::string(64, 'k'), 81, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string field(static_cast<size_t>(c.fieldSize), '\0');
    field.replace(0, c.text.size(), c.text);
    const int stored = EncryptDriverText(printer, field.data(), c.fieldSize);
    ASSERT_EQ(stored, c.stored);
    const Bytes plain(c.text.begin(), c.text.end());
    EXPECT_EQ(ToHex(reinterpret_cast<const uint8_t*>(field.data()), static_cast<size_t>(stored)),
              ToHex(ReferenceAesEncrypt(material, plain)));
    EXPECT_EQ(DecryptDriverText(printer, field.data(), stored, c.fieldSize), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::string(field.c_str()), c.text);
  }
}

// The shipped DES row of the selection's ids is the key DES mode would use (OpenSSL reference).
TEST_F(ShippedKeysTest, DesRowOfTheSelectionEnciphersAndDeciphers) {
  ASSERT_TRUE(loaded_);
  const UiEncryptionSettings* ui = GetUiEncryptionSettings();
  const DesKeyRow* row = FindDesKey(ui->nKeyId, ui->nModelId);
  ASSERT_NE(row, nullptr);
  Bytes key(DES_KEY_SIZE);
  UnshuffleDesKey(row->abKey, key.data());
  char field[DES_PASSWORD_FIELD_SIZE] = "secret";
  ASSERT_EQ(DesEncryptPassword(field, sizeof field, ui->nKeyId, ui->nModelId), DES_PASSWORD_CIPHER_SIZE);
  Bytes plain = {'s', 'e', 'c', 'r', 'e', 't'};
  plain.resize(64, '+');
  plain.resize(72, 8);
  EXPECT_EQ(ToHex(reinterpret_cast<uint8_t*>(field), DES_PASSWORD_CIPHER_SIZE), ToHex(OpenSslDes(key, plain, true)));
  EXPECT_EQ(DesDecryptPassword(field, DES_PASSWORD_CIPHER_SIZE, sizeof field, ui->nKeyId, ui->nModelId), 6);
  EXPECT_STREQ(field, "secret");
}
