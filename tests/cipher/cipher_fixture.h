// Helpers shared by the cipher tests: hex conversion, OpenSSL references of the driver's forms,
// and a fixture that installs known key tables.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devicelink/cipher/drivercipher.h"

namespace ciphertest {

using Bytes = std::vector<uint8_t>;

inline Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::string ToHex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}
inline std::string ToHex(const Bytes& b) { return ToHex(b.data(), b.size()); }

// DES ECB of whole blocks with OpenSSL.
inline Bytes OpenSslDes(const Bytes& key, Bytes data, bool encrypt) {
  DES_cblock k;
  std::memcpy(k, key.data(), 8);
  DES_key_schedule schedule;
  DES_set_key_unchecked(&k, &schedule);
  for (size_t at = 0; at + 8 <= data.size(); at += 8) {
    DES_cblock block;
    std::memcpy(block, data.data() + at, 8);
    DES_ecb_encrypt(&block, reinterpret_cast<DES_cblock*>(data.data() + at), &schedule, encrypt ? DES_ENCRYPT : DES_DECRYPT);
  }
  return data;
}

// AES-256-CBC of whole blocks with OpenSSL, no padding.
inline Bytes OpenSslAesCbc(const uint8_t key[32], const uint8_t iv[16], const Bytes& data, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  Bytes out(data.size() + 16);
  int n = 0, m = 0;
  EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
  EVP_CipherFinal_ex(ctx, out.data() + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

// The driver's AES form built from OpenSSL parts: key = SHA-256(material 0..9), IV = first 16
// bytes of SHA-256(material 10..19), padding of n bytes of value n - 1.
inline Bytes ReferenceAesEncrypt(const std::string& material, const Bytes& plain) {
  uint8_t key[32], ivFull[32];
  SHA256(reinterpret_cast<const uint8_t*>(material.data()), 10, key);
  SHA256(reinterpret_cast<const uint8_t*>(material.data()) + 10, 10, ivFull);
  Bytes padded = plain;
  const size_t pad = 16 - plain.size() % 16;
  padded.insert(padded.end(), pad, static_cast<uint8_t>(pad - 1));
  return OpenSslAesCbc(key, ivFull, padded, true);
}

inline Bytes ReferenceAesDecryptRaw(const std::string& material, const Bytes& cipher) {
  uint8_t key[32], ivFull[32];
  SHA256(reinterpret_cast<const uint8_t*>(material.data()), 10, key);
  SHA256(reinterpret_cast<const uint8_t*>(material.data()) + 10, 10, ivFull);
  return OpenSslAesCbc(key, ivFull, cipher, false);
}

inline DesKeyRow DesRow(int32_t keyId, int32_t modelId, const Bytes& key) {
  DesKeyRow row{keyId, modelId, {}};
  ShuffleDesKey(key.data(), row.abKey);
  return row;
}

inline AesKeyMaterialRow AesRow(int32_t keyId, int32_t modelId, const std::string& material) {
  AesKeyMaterialRow row{keyId, modelId, {}};
  ShuffleKeyMaterial(reinterpret_cast<const BYTE*>(material.data()), row.abMaterial);
  return row;
}

// Known keys of the tests (never the shipped ones).
inline const Bytes kDesKey1 = FromHex("133457799BBCDFF1");
inline const Bytes kDesKey1Model5 = FromHex("0E329232EA6D0D73");
inline const Bytes kDesKeyDefault = FromHex("0123456789ABCDEF");
inline const std::string kAesMaterial1 = "A1B2C3D4E5F60718293A";
inline const std::string kAesMaterialDefault = "0011223344556677889X";
inline const std::string kDefaultMaterial = "47150926381570429863";

class CipherKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const DesKeyRow des[] = {DesRow(1, 0, kDesKey1), DesRow(1, 5, kDesKey1Model5), DesRow(-1, 0, kDesKeyDefault)};
    const AesKeyMaterialRow aes[] = {AesRow(1, 0, kAesMaterial1), AesRow(-1, 0, kAesMaterialDefault)};
    ASSERT_TRUE(SetDriverCipherKeys(des, 3, aes, 2, kDefaultMaterial.c_str()));
  }
  void TearDown() override { ResetDriverCipherKeys(); }
};

}  // namespace ciphertest
