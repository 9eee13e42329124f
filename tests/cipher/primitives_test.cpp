// The block ciphers and the digest against the published vectors and against OpenSSL, the buffer
// forms with their paddings, and the key-table lookup.
#include <random>

#include "cipher/cipher_fixture.h"

using namespace ciphertest;

namespace {

std::mt19937 g_Random(20261216);

Bytes RandomBytes(size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(g_Random());
  return b;
}

std::string Digest(const Bytes& data) {
  BYTE out[32];
  Sha256Digest(data.data(), data.size(), out);
  return ToHex(out, 32);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SHA-256

TEST(Sha256, PublishedVectors) {
  struct Case {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Digest(Bytes(c.message.begin(), c.message.end())), c.digest) << c.message.size();
}

// Every length around the block and padding boundaries (0, 55, 56, 63, 64, 65 ...), whole and fed
// in uneven pieces, against OpenSSL.
TEST(Sha256, EveryLengthMatchesOpenSslWholeAndInPieces) {
  for (size_t n = 0; n <= 200; ++n) {
    Bytes data = RandomBytes(n);
    uint8_t expected[32];
    SHA256(data.data(), n, expected);
    EXPECT_EQ(Digest(data), ToHex(expected, 32)) << n;
    Sha256Context context;
    Sha256Init(&context);
    for (size_t at = 0, piece = 1; at < n; at += piece, piece = piece * 3 % 70 + 1)
      Sha256Update(&context, data.data() + at, std::min(piece, n - at));
    BYTE pieces[32];
    Sha256Final(&context, pieces);
    EXPECT_EQ(ToHex(pieces, 32), ToHex(expected, 32)) << n;
  }
}

// ---------------------------------------------------------------------------------------------
// DES block function

TEST(DesBlock, PublishedVectorsBothDirections) {
  struct Case {
    const char *key, *plain, *cipher;
  } cases[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
      // Known-answer tests of the standard's validation set (weak-key and variable-text rows).
      {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
      {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
  };
  for (const auto& c : cases) {
    Bytes key = FromHex(c.key), block = FromHex(c.plain);
    DesSchedule schedule;
    DesSetKey(&schedule, key.data(), FALSE);
    DesCryptBlock(&schedule, block.data());
    EXPECT_EQ(ToHex(block), c.cipher) << c.key;
    DesSetKey(&schedule, key.data(), TRUE);
    DesCryptBlock(&schedule, block.data());
    EXPECT_EQ(ToHex(block), c.plain) << c.key;
  }
}

TEST(DesBlock, RandomKeysAndBlocksMatchOpenSsl) {
  for (int i = 0; i < 200; ++i) {
    Bytes key = RandomBytes(8), block = RandomBytes(8);
    Bytes expected = OpenSslDes(key, block, true);
    DesSchedule schedule;
    DesSetKey(&schedule, key.data(), FALSE);
    DesCryptBlock(&schedule, block.data());
    ASSERT_EQ(ToHex(block), ToHex(expected)) << ToHex(key);
    // Flipping the parity bits changes nothing.
    Bytes flipped = key;
    for (auto& b : flipped) b ^= 1;
    Bytes again = OpenSslDes(key, block, false);
    DesSetKey(&schedule, flipped.data(), TRUE);
    DesCryptBlock(&schedule, block.data());
    ASSERT_EQ(ToHex(block), ToHex(again));
  }
}

// ---------------------------------------------------------------------------------------------
// AES block function

TEST(AesBlock, Fips197AppendixCAllKeySizes) {
  const Bytes plain = FromHex("00112233445566778899AABBCCDDEEFF");
  struct Case {
    int keyBytes;
    const char* cipher;
  } cases[] = {
      {16, "69C4E0D86A7B0430D8CDB78070B4C55A"},
      {24, "DDA97CA4864CDFE06EAF70A0EC0D7191"},
      {32, "8EA2B7CA516745BFEAFC49904B496089"},
  };
  for (const auto& c : cases) {
    Bytes key(c.keyBytes);
    for (int i = 0; i < c.keyBytes; ++i) key[i] = static_cast<uint8_t>(i);
    AesSchedule schedule;
    ASSERT_EQ(AesSetEncryptKey(&schedule, key.data(), c.keyBytes), 0);
    EXPECT_EQ(schedule.nRounds, c.keyBytes / 4 + 6);
    BYTE out[16], back[16];
    AesEncryptBlock(&schedule, plain.data(), out);
    EXPECT_EQ(ToHex(out, 16), c.cipher);
    AesSetDecryptKey(&schedule);
    AesDecryptBlock(&schedule, out, back);
    EXPECT_EQ(ToHex(back, 16), ToHex(plain));
  }
}

TEST(AesBlock, KeySizesOtherThan16_24_32AreRefused) {
  AesSchedule schedule;
  BYTE key[33] = {};
  for (int size : {0, 8, 15, 20, 31, 33}) EXPECT_EQ(AesSetEncryptKey(&schedule, key, size), 1) << size;
}

TEST(AesBlock, CbcMatchesOpenSsl) {
  for (int i = 0; i < 50; ++i) {
    Bytes key = RandomBytes(32), iv = RandomBytes(16), data = RandomBytes(16 * (1 + i % 7));
    Bytes expected = OpenSslAesCbc(key.data(), iv.data(), data, true);
    AesSchedule schedule;
    AesSetEncryptKey(&schedule, key.data(), 32);
    Bytes chain = iv, work = data;
    AesCbcEncrypt(&schedule, work.data(), work.size() / 16, chain.data());
    ASSERT_EQ(ToHex(work), ToHex(expected));
    AesSetDecryptKey(&schedule);
    chain = iv;
    AesCbcDecrypt(&schedule, work.data(), work.size() / 16, chain.data());
    ASSERT_EQ(ToHex(work), ToHex(data));
  }
}

// ---------------------------------------------------------------------------------------------
// Buffer forms over the key tables

TEST_F(CipherKeysTest, DesBufferPaddingByLength) {
  // Length in -> padded length out; the last block carries 8 - r bytes of value 8 - r.
  for (int length : {0, 1, 5, 7, 8, 9, 63, 64, 65}) {
    Bytes plain = RandomBytes(static_cast<size_t>(length));
    Bytes buffer(static_cast<size_t>(length) + 8, 0xEE);
    if (!plain.empty()) std::memcpy(buffer.data(), plain.data(), plain.size());
    const int padded = DesEncryptBuffer(buffer.data(), length, 1, 0);
    ASSERT_EQ(padded, (length / 8 + 1) * 8) << length;
    Bytes reference = plain;
    reference.insert(reference.end(), static_cast<size_t>(padded - length), static_cast<uint8_t>(padded - length));
    EXPECT_EQ(ToHex(buffer.data(), static_cast<size_t>(padded)), ToHex(OpenSslDes(kDesKey1, reference, true))) << length;
  }
}

TEST_F(CipherKeysTest, DesBufferOf64BytesEndsWithTheEncipheredEightByteBlock) {
  Bytes buffer(72, 0);
  for (int i = 0; i < 64; ++i) buffer[i] = static_cast<uint8_t>('a' + i % 26);
  ASSERT_EQ(DesEncryptBuffer(buffer.data(), 64, 1, 0), 72);
  Bytes eights(8, 8);
  EXPECT_EQ(ToHex(buffer.data() + 64, 8), ToHex(OpenSslDes(kDesKey1, eights, true)));
  // Deciphering writes the zero byte where the padding begins.
  EXPECT_EQ(DesDecryptBuffer(buffer.data(), 72, 1, 0), 72);
  EXPECT_EQ(buffer[64], 0);
  EXPECT_EQ(buffer[63], 'a' + 63 % 26);
}

TEST_F(CipherKeysTest, DesBufferOfFiveBytesHasThreePaddingBytesOfThree) {
  Bytes buffer = {'h', 'e', 'l', 'l', 'o', 0, 0, 0};
  ASSERT_EQ(DesEncryptBuffer(buffer.data(), 5, 1, 0), 8);
  EXPECT_EQ(ToHex(OpenSslDes(kDesKey1, buffer, false)), "68656C6C6F030303");
  EXPECT_EQ(DesDecryptBuffer(buffer.data(), 8, 1, 0), 8);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer.data()), "hello");
}

TEST_F(CipherKeysTest, DesDecryptWithALastByteOutsideOneToEightWritesNoZero) {
  Bytes plain = FromHex("4142434445464709");
  Bytes buffer = OpenSslDes(kDesKey1, plain, true);
  EXPECT_EQ(DesDecryptBuffer(buffer.data(), 8, 1, 0), 8);
  EXPECT_EQ(ToHex(buffer), "4142434445464709");
  // Fewer than eight bytes are not a block: nothing is read or changed.
  Bytes shortBuffer = {1, 2, 3};
  EXPECT_EQ(DesDecryptBuffer(shortBuffer.data(), 3, 1, 0), 0);
  EXPECT_EQ(ToHex(shortBuffer), "010203");
}

TEST_F(CipherKeysTest, AesBufferPaddingByLengthMatchesOpenSsl) {
  struct Case {
    int length, padded, padValue;
  } cases[] = {{0, 16, 15}, {1, 16, 14}, {15, 16, 0}, {16, 32, 15}, {17, 32, 14}, {31, 32, 0}, {100, 112, 11}};
  for (const auto& c : cases) {
    Bytes plain = RandomBytes(static_cast<size_t>(c.length));
    Bytes buffer(static_cast<size_t>(c.padded), 0xEE);
    if (!plain.empty()) std::memcpy(buffer.data(), plain.data(), plain.size());
    ASSERT_EQ(AesEncryptBuffer(buffer.data(), c.length, reinterpret_cast<const BYTE*>(kDefaultMaterial.data()), 0, 0),
              c.padded);
    EXPECT_EQ(ToHex(buffer), ToHex(ReferenceAesEncrypt(kDefaultMaterial, plain))) << c.length;
    Bytes raw = ReferenceAesDecryptRaw(kDefaultMaterial, buffer);
    EXPECT_EQ(raw[static_cast<size_t>(c.padded - 1)], c.padValue) << c.length;
    EXPECT_EQ(AesDecryptBuffer(buffer.data(), c.padded, reinterpret_cast<const BYTE*>(kDefaultMaterial.data()), 0, 0),
              c.length);
    EXPECT_EQ(ToHex(buffer.data(), plain.size()), ToHex(plain));
    for (int i = c.length; i < c.padded; ++i) EXPECT_EQ(buffer[i], 0) << c.length << " at " << i;
  }
}

TEST_F(CipherKeysTest, AesDecryptOfAPaddingCountLargerThanTheDataFailsAndClearsNothing) {
  // One block whose deciphered last byte is 200.
  Bytes plain(16, 'x');
  plain[15] = 200;
  uint8_t key[32], iv[32];
  SHA256(reinterpret_cast<const uint8_t*>(kDefaultMaterial.data()), 10, key);
  SHA256(reinterpret_cast<const uint8_t*>(kDefaultMaterial.data()) + 10, 10, iv);
  Bytes buffer = OpenSslAesCbc(key, iv, plain, true);
  EXPECT_EQ(AesDecryptBuffer(buffer.data(), 16, reinterpret_cast<const BYTE*>(kDefaultMaterial.data()), 0, 0), 0);
  EXPECT_EQ(ToHex(buffer), ToHex(plain));
  // Two blocks whose last byte is 15: plain length 16, bytes 16 to 31 zero.
  Bytes two(32, 'y');
  two[31] = 15;
  Bytes cipher = OpenSslAesCbc(key, iv, two, true);
  EXPECT_EQ(AesDecryptBuffer(cipher.data(), 32, reinterpret_cast<const BYTE*>(kDefaultMaterial.data()), 0, 0), 16);
  EXPECT_EQ(ToHex(cipher.data() + 16, 16), std::string(32, '0'));
}

TEST_F(CipherKeysTest, AesBufferRefusesNullsNegativeAndPartialBlocks) {
  Bytes buffer(32, 1);
  const BYTE* material = reinterpret_cast<const BYTE*>(kDefaultMaterial.data());
  EXPECT_EQ(AesEncryptBuffer(nullptr, 3, material, 0, 0), 0);
  EXPECT_EQ(AesEncryptBuffer(buffer.data(), 3, nullptr, 1, 0), 0);  // required even with a table key
  EXPECT_EQ(AesEncryptBuffer(buffer.data(), -1, material, 0, 0), 0);
  EXPECT_EQ(AesDecryptBuffer(buffer.data(), 0, material, 0, 0), 0);
  EXPECT_EQ(AesDecryptBuffer(buffer.data(), 20, material, 0, 0), 0);
  EXPECT_EQ(AesDecryptBuffer(nullptr, 16, material, 0, 0), 0);
  EXPECT_EQ(ToHex(buffer), ToHex(Bytes(32, 1)));
}

// Material bytes 0 to 9 decide the key alone and bytes 10 to 19 the IV alone.
TEST_F(CipherKeysTest, AesKeyComesFromTheFirstTenMaterialBytesAndTheIvFromTheLastTen) {
  auto encipher = [](const std::string& material) {
    Bytes buffer(32, 0);
    AesEncryptBuffer(buffer.data(), 16, reinterpret_cast<const BYTE*>(material.data()), 0, 0);
    return buffer;
  };
  const std::string a = "01234567890123456789";
  const std::string sameKey = "0123456789ABCDEFGHIJ";
  const std::string sameIv = "ABCDEFGHIJ0123456789";
  // Same key, other IV: block 2 deciphers identically under either (it chains on block 1 only).
  Bytes ca = encipher(a), cb = encipher(sameKey);
  EXPECT_NE(ToHex(ca.data(), 16), ToHex(cb.data(), 16));
  uint8_t key[32], ivA[32], ivB[32];
  SHA256(reinterpret_cast<const uint8_t*>(a.data()), 10, key);
  SHA256(reinterpret_cast<const uint8_t*>(a.data()) + 10, 10, ivA);
  SHA256(reinterpret_cast<const uint8_t*>(sameKey.data()) + 10, 10, ivB);
  EXPECT_EQ(ToHex(OpenSslAesCbc(key, ivB, cb, false)), ToHex(OpenSslAesCbc(key, ivA, ca, false)));
  // Same IV, other key: the derived IV is unchanged.
  uint8_t ivC[32];
  SHA256(reinterpret_cast<const uint8_t*>(sameIv.data()) + 10, 10, ivC);
  EXPECT_EQ(ToHex(ivA, 16), ToHex(ivC, 16));
  EXPECT_NE(ToHex(encipher(sameIv)), ToHex(ca));
}

// ---------------------------------------------------------------------------------------------
// Key tables

TEST_F(CipherKeysTest, TableKeysAreStoredShuffledAndUsedInOrder) {
  // The row stores the key in its storage order, yet enciphering gives the standard's vector.
  EXPECT_NE(ToHex(FindDesKey(1, 0)->abKey, 8), ToHex(kDesKey1));
  Bytes buffer = FromHex("0123456789ABCDEF0000000000000000");
  ASSERT_EQ(DesEncryptBuffer(buffer.data(), 8, 1, 0), 16);
  EXPECT_EQ(ToHex(buffer.data(), 8), "85E813540F0AB405");
  // A table AES key id uses the row's material, whatever material the caller passes.
  Bytes plain = {'p', 'w'};
  Bytes aes(16, 0);
  std::memcpy(aes.data(), plain.data(), 2);
  ASSERT_EQ(AesEncryptBuffer(aes.data(), 2, reinterpret_cast<const BYTE*>("ignored-material-xx"), 1, 0), 16);
  EXPECT_EQ(ToHex(aes), ToHex(ReferenceAesEncrypt(kAesMaterial1, plain)));
}

TEST(CipherKeyLookup, RowsByKeyIdAndModelId) {
  const DesKeyRow rows[] = {DesRow(1, 0, FromHex("1111111111111111")), DesRow(1, 5, FromHex("2222222222222222")),
                            DesRow(2, 0, FromHex("3333333333333333")), DesRow(1, 7, FromHex("4444444444444444")),
                            DesRow(-1, 0, FromHex("5555555555555555")), DesRow(9, 0, FromHex("6666666666666666"))};
  ASSERT_TRUE(SetDriverCipherKeys(rows, 6, nullptr, 0, nullptr));
  struct Case {
    int keyId, modelId, row;
  } cases[] = {
      {1, 0, 0},  // model id 0: the key id's first row
      {1, 5, 1},  // the run of key id 1 holds model 5
      {1, 7, 4},  // model 7 lies after the run ended: the default row, not the key id's first row
      {1, 9, 4},  // no such model: the default row
      {2, 0, 2},
      {3, 0, 4},  // unknown key id: the default row
      {9, 0, 4},  // rows after the default row are not part of the table
  };
  for (const auto& c : cases) {
    const DesKeyRow* found = FindDesKey(c.keyId, c.modelId);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ToHex(found->abKey, 8), ToHex(rows[c.row].abKey, 8)) << c.keyId << "/" << c.modelId;
  }
  ResetDriverCipherKeys();
}

TEST(CipherKeyLookup, WithoutKeysTheTableCiphersRefuse) {
  ResetDriverCipherKeys();
  Bytes buffer(32, 'a');
  EXPECT_EQ(FindDesKey(1, 0), nullptr);
  EXPECT_EQ(DesEncryptBuffer(buffer.data(), 8, 1, 0), 0);
  EXPECT_EQ(DesDecryptBuffer(buffer.data(), 16, 1, 0), 0);
  EXPECT_EQ(AesEncryptBuffer(buffer.data(), 8, buffer.data(), 1, 0), 0);
  EXPECT_EQ(ToHex(buffer), ToHex(Bytes(32, 'a')));
  // Key id 0 needs no table.
  EXPECT_EQ(AesEncryptBuffer(buffer.data(), 8, reinterpret_cast<const BYTE*>(kDefaultMaterial.data()), 0, 0), 16);
  BYTE material[20];
  EXPECT_FALSE(GetDefaultKeyMaterial(material));
}

TEST(CipherKeyLookup, SetRefusesBadCountsAndMaterial) {
  const DesKeyRow row = DesRow(-1, 0, FromHex("1111111111111111"));
  EXPECT_FALSE(SetDriverCipherKeys(&row, -1, nullptr, 0, nullptr));
  EXPECT_FALSE(SetDriverCipherKeys(&row, DRIVER_KEY_TABLE_MAX_ROWS + 1, nullptr, 0, nullptr));
  EXPECT_FALSE(SetDriverCipherKeys(&row, 1, nullptr, 0, "too short"));
  EXPECT_FALSE(SetDriverCipherKeys(&row, 1, nullptr, 0, "123456789012345678901"));
  EXPECT_TRUE(SetDriverCipherKeys(&row, 1, nullptr, 0, "12345678901234567890"));
  BYTE material[20];
  EXPECT_TRUE(GetDefaultKeyMaterial(material));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(material), 20), "12345678901234567890");
  ResetDriverCipherKeys();
}
