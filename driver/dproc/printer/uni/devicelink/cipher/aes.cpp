// AES: the table-driven block function (four 32-bit lookups per output column), its key
// schedules, CBC chaining, and the driver's buffer form with a key and IV derived by SHA-256.
//
// The round tables are computed by the compiler from the field arithmetic of the standard, so
// that no table of 1024 numbers has to be typed in.
#include "devicelink/cipher/drivercipher.h"

#include <array>
#include <cstring>

namespace {

constexpr BYTE Mul2(BYTE x) { return static_cast<BYTE>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

constexpr BYTE Mul(BYTE a, BYTE b) {
  BYTE bProduct = 0;
  for (INT i = 0; i < 8; ++i) {
    if (b & 1) bProduct ^= a;
    a = Mul2(a);
    b >>= 1;
  }
  return bProduct;
}

constexpr BYTE Rotl8(BYTE x, INT n) { return static_cast<BYTE>((x << n) | (x >> (8 - n))); }

struct SBoxes {
  std::array<BYTE, 256> forward;
  std::array<BYTE, 256> inverse;
};

constexpr SBoxes MakeSBoxes() {
  SBoxes boxes{};
  // Powers of the generator 3 give every non-zero element and its inverse.
  std::array<BYTE, 256> power{};
  std::array<BYTE, 256> logarithm{};
  BYTE x = 1;
  for (INT i = 0; i < 255; ++i) {
    power[i] = x;
    logarithm[x] = static_cast<BYTE>(i);
    x = Mul(x, 3);
  }
  for (INT v = 0; v < 256; ++v) {
    const BYTE bInverse = v == 0 ? 0 : power[(255 - logarithm[v]) % 255];
    const BYTE s = static_cast<BYTE>(bInverse ^ Rotl8(bInverse, 1) ^ Rotl8(bInverse, 2) ^ Rotl8(bInverse, 3) ^
                                     Rotl8(bInverse, 4) ^ 0x63);
    boxes.forward[v] = s;
    boxes.inverse[s] = static_cast<BYTE>(v);
  }
  return boxes;
}

constexpr SBoxes kBoxes = MakeSBoxes();
constexpr const std::array<BYTE, 256>& kSBox = kBoxes.forward;
constexpr const std::array<BYTE, 256>& kInvSBox = kBoxes.inverse;
static_assert(kBoxes.forward[0x00] == 0x63 && kBoxes.forward[0x53] == 0xED && kBoxes.inverse[0x63] == 0x00);

constexpr UINT32 Word(BYTE a, BYTE b, BYTE c, BYTE d) {
  return (static_cast<UINT32>(a) << 24) | (static_cast<UINT32>(b) << 16) | (static_cast<UINT32>(c) << 8) | d;
}
constexpr UINT32 Rotr(UINT32 x, INT n) { return n == 0 ? x : (x >> n) | (x << (32 - n)); }

struct RoundTables {
  std::array<UINT32, 256> te[4];
  std::array<UINT32, 256> td[4];
};

constexpr RoundTables MakeRoundTables() {
  RoundTables t{};
  for (INT v = 0; v < 256; ++v) {
    const BYTE s = kSBox[v];
    const BYTE si = kInvSBox[v];
    const UINT32 dwE = Word(Mul(s, 2), s, s, Mul(s, 3));
    const UINT32 dwD = Word(Mul(si, 14), Mul(si, 9), Mul(si, 13), Mul(si, 11));
    for (INT k = 0; k < 4; ++k) {
      t.te[k][v] = Rotr(dwE, 8 * k);
      t.td[k][v] = Rotr(dwD, 8 * k);
    }
  }
  return t;
}

constexpr RoundTables kTables = MakeRoundTables();
constexpr const auto& Te0 = kTables.te[0];
constexpr const auto& Te1 = kTables.te[1];
constexpr const auto& Te2 = kTables.te[2];
constexpr const auto& Te3 = kTables.te[3];
constexpr const auto& Td0 = kTables.td[0];
constexpr const auto& Td1 = kTables.td[1];
constexpr const auto& Td2 = kTables.td[2];
constexpr const auto& Td3 = kTables.td[3];

constexpr UINT32 kRcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                              0x20000000, 0x40000000, 0x80000000, 0x1B000000, 0x36000000};

UINT32 Load32(const BYTE* p) { return Word(p[0], p[1], p[2], p[3]); }
void Store32(BYTE* p, UINT32 v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
BYTE B(UINT32 v, INT n) { return static_cast<BYTE>(v >> (24 - 8 * n)); }

UINT32 SubWord(UINT32 v) { return Word(kSBox[B(v, 0)], kSBox[B(v, 1)], kSBox[B(v, 2)], kSBox[B(v, 3)]); }

// Key and IV of one call: the key is SHA-256 of material bytes 0 to 9, the IV the first 16 bytes
// of SHA-256 of bytes 10 to 19. Null when no material applies.
BOOL DeriveKeyAndIv(const BYTE* pKeyMaterial, INT nKeyId, INT nModelId, BYTE abKey[SHA256_DIGEST_SIZE],
                    BYTE abIv[AES_BLOCK_SIZE]) {
  BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE];
  if (nKeyId != 0) {
    const AesKeyMaterialRow* pRow = FindAesKeyMaterial(nKeyId, nModelId);
    if (!pRow) return FALSE;
    UnshuffleKeyMaterial(pRow->abMaterial, abMaterial);
  } else {
    std::memcpy(abMaterial, pKeyMaterial, sizeof abMaterial);
  }
  BYTE abDigest[SHA256_DIGEST_SIZE];
  Sha256Digest(abMaterial, 10, abKey);
  Sha256Digest(abMaterial + 10, 10, abDigest);
  std::memcpy(abIv, abDigest, AES_BLOCK_SIZE);
  WipeSecret(abDigest, sizeof abDigest);
  WipeSecret(abMaterial, sizeof abMaterial);
  return TRUE;
}

}  // namespace

INT AesSetEncryptKey(AesSchedule* pSchedule, const BYTE* pKey, INT nKeyBytes) {
  if (nKeyBytes != 16 && nKeyBytes != 24 && nKeyBytes != 32) return 1;
  const INT nk = nKeyBytes / 4;
  pSchedule->nRounds = nk + 6;
  const INT nWords = 4 * (pSchedule->nRounds + 1);
  UINT32* w = pSchedule->adwRoundKey;
  for (INT i = 0; i < nk; ++i) w[i] = Load32(pKey + 4 * i);
  for (INT i = nk; i < nWords; ++i) {
    UINT32 dwTemp = w[i - 1];
    if (i % nk == 0)
      dwTemp = SubWord((dwTemp << 8) | (dwTemp >> 24)) ^ kRcon[i / nk - 1];
    else if (nk > 6 && i % nk == 4)
      dwTemp = SubWord(dwTemp);
    w[i] = w[i - nk] ^ dwTemp;
  }
  return 0;
}

void AesSetDecryptKey(AesSchedule* pSchedule) {
  UINT32* w = pSchedule->adwRoundKey;
  const INT nr = pSchedule->nRounds;
  // Round keys in reverse order, four words at a time.
  for (INT i = 0, j = 4 * nr; i < j; i += 4, j -= 4)
    for (INT k = 0; k < 4; ++k) {
      const UINT32 dwTemp = w[i + k];
      w[i + k] = w[j + k];
      w[j + k] = dwTemp;
    }
  // InvMixColumns on round keys 1 to Nr - 1.
  for (INT i = 4; i < 4 * nr; ++i) {
    const UINT32 v = w[i];
    w[i] = Td0[kSBox[B(v, 0)]] ^ Td1[kSBox[B(v, 1)]] ^ Td2[kSBox[B(v, 2)]] ^ Td3[kSBox[B(v, 3)]];
  }
}

void AesEncryptBlock(const AesSchedule* pSchedule, const BYTE abIn[AES_BLOCK_SIZE], BYTE abOut[AES_BLOCK_SIZE]) {
  const UINT32* rk = pSchedule->adwRoundKey;
  UINT32 s0 = Load32(abIn) ^ rk[0], s1 = Load32(abIn + 4) ^ rk[1];
  UINT32 s2 = Load32(abIn + 8) ^ rk[2], s3 = Load32(abIn + 12) ^ rk[3];
  for (INT r = 1; r < pSchedule->nRounds; ++r) {
    rk += 4;
    const UINT32 t0 = Te0[B(s0, 0)] ^ Te1[B(s1, 1)] ^ Te2[B(s2, 2)] ^ Te3[B(s3, 3)] ^ rk[0];
    const UINT32 t1 = Te0[B(s1, 0)] ^ Te1[B(s2, 1)] ^ Te2[B(s3, 2)] ^ Te3[B(s0, 3)] ^ rk[1];
    const UINT32 t2 = Te0[B(s2, 0)] ^ Te1[B(s3, 1)] ^ Te2[B(s0, 2)] ^ Te3[B(s1, 3)] ^ rk[2];
    const UINT32 t3 = Te0[B(s3, 0)] ^ Te1[B(s0, 1)] ^ Te2[B(s1, 2)] ^ Te3[B(s2, 3)] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  Store32(abOut, Word(kSBox[B(s0, 0)], kSBox[B(s1, 1)], kSBox[B(s2, 2)], kSBox[B(s3, 3)]) ^ rk[0]);
  Store32(abOut + 4, Word(kSBox[B(s1, 0)], kSBox[B(s2, 1)], kSBox[B(s3, 2)], kSBox[B(s0, 3)]) ^ rk[1]);
  Store32(abOut + 8, Word(kSBox[B(s2, 0)], kSBox[B(s3, 1)], kSBox[B(s0, 2)], kSBox[B(s1, 3)]) ^ rk[2]);
  Store32(abOut + 12, Word(kSBox[B(s3, 0)], kSBox[B(s0, 1)], kSBox[B(s1, 2)], kSBox[B(s2, 3)]) ^ rk[3]);
}

void AesDecryptBlock(const AesSchedule* pSchedule, const BYTE abIn[AES_BLOCK_SIZE], BYTE abOut[AES_BLOCK_SIZE]) {
  const UINT32* rk = pSchedule->adwRoundKey;
  UINT32 s0 = Load32(abIn) ^ rk[0], s1 = Load32(abIn + 4) ^ rk[1];
  UINT32 s2 = Load32(abIn + 8) ^ rk[2], s3 = Load32(abIn + 12) ^ rk[3];
  for (INT r = 1; r < pSchedule->nRounds; ++r) {
    rk += 4;
    const UINT32 t0 = Td0[B(s0, 0)] ^ Td1[B(s3, 1)] ^ Td2[B(s2, 2)] ^ Td3[B(s1, 3)] ^ rk[0];
    const UINT32 t1 = Td0[B(s1, 0)] ^ Td1[B(s0, 1)] ^ Td2[B(s3, 2)] ^ Td3[B(s2, 3)] ^ rk[1];
    const UINT32 t2 = Td0[B(s2, 0)] ^ Td1[B(s1, 1)] ^ Td2[B(s0, 2)] ^ Td3[B(s3, 3)] ^ rk[2];
    const UINT32 t3 = Td0[B(s3, 0)] ^ Td1[B(s2, 1)] ^ Td2[B(s1, 2)] ^ Td3[B(s0, 3)] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  Store32(abOut, Word(kInvSBox[B(s0, 0)], kInvSBox[B(s3, 1)], kInvSBox[B(s2, 2)], kInvSBox[B(s1, 3)]) ^ rk[0]);
  Store32(abOut + 4, Word(kInvSBox[B(s1, 0)], kInvSBox[B(s0, 1)], kInvSBox[B(s3, 2)], kInvSBox[B(s2, 3)]) ^ rk[1]);
  Store32(abOut + 8, Word(kInvSBox[B(s2, 0)], kInvSBox[B(s1, 1)], kInvSBox[B(s0, 2)], kInvSBox[B(s3, 3)]) ^ rk[2]);
  Store32(abOut + 12, Word(kInvSBox[B(s3, 0)], kInvSBox[B(s2, 1)], kInvSBox[B(s1, 2)], kInvSBox[B(s0, 3)]) ^ rk[3]);
}

void AesCbcEncrypt(const AesSchedule* pSchedule, BYTE* pData, size_t nBlocks, BYTE abChain[AES_BLOCK_SIZE]) {
  for (size_t n = 0; n < nBlocks; ++n) {
    BYTE* pBlock = pData + n * AES_BLOCK_SIZE;
    for (INT i = 0; i < AES_BLOCK_SIZE; ++i) pBlock[i] ^= abChain[i];
    AesEncryptBlock(pSchedule, pBlock, pBlock);
    std::memcpy(abChain, pBlock, AES_BLOCK_SIZE);
  }
}

void AesCbcDecrypt(const AesSchedule* pSchedule, BYTE* pData, size_t nBlocks, BYTE abChain[AES_BLOCK_SIZE]) {
  BYTE abCipher[AES_BLOCK_SIZE];
  for (size_t n = 0; n < nBlocks; ++n) {
    BYTE* pBlock = pData + n * AES_BLOCK_SIZE;
    std::memcpy(abCipher, pBlock, AES_BLOCK_SIZE);
    AesDecryptBlock(pSchedule, pBlock, pBlock);
    for (INT i = 0; i < AES_BLOCK_SIZE; ++i) pBlock[i] ^= abChain[i];
    std::memcpy(abChain, abCipher, AES_BLOCK_SIZE);
  }
}

INT AesEncryptBuffer(BYTE* pBuffer, INT nLength, const BYTE* pKeyMaterial, INT nKeyId, INT nModelId) {
  if (!pBuffer || !pKeyMaterial || nLength < 0 || nLength > 0x7FFFFFFF - AES_BLOCK_SIZE) return 0;
  BYTE abKey[SHA256_DIGEST_SIZE];
  BYTE abIv[AES_BLOCK_SIZE];
  if (!DeriveKeyAndIv(pKeyMaterial, nKeyId, nModelId, abKey, abIv)) return 0;
  // n bytes of value n - 1, a whole block when the text fills its last block.
  const INT nPad = AES_BLOCK_SIZE - nLength % AES_BLOCK_SIZE;
  std::memset(pBuffer + nLength, nPad - 1, static_cast<size_t>(nPad));
  const INT nTotal = nLength + nPad;
  AesSchedule schedule;
  AesSetEncryptKey(&schedule, abKey, SHA256_DIGEST_SIZE);
  AesCbcEncrypt(&schedule, pBuffer, static_cast<size_t>(nTotal / AES_BLOCK_SIZE), abIv);
  WipeSecret(&schedule, sizeof schedule);
  WipeSecret(abKey, sizeof abKey);
  WipeSecret(abIv, sizeof abIv);
  return nTotal;
}

INT AesDecryptBuffer(BYTE* pBuffer, INT nLength, const BYTE* pKeyMaterial, INT nKeyId, INT nModelId) {
  // Only whole blocks are cipher text; anything else was never written by AesEncryptBuffer.
  if (!pBuffer || !pKeyMaterial || nLength < AES_BLOCK_SIZE || nLength % AES_BLOCK_SIZE != 0) return 0;
  BYTE abKey[SHA256_DIGEST_SIZE];
  BYTE abIv[AES_BLOCK_SIZE];
  if (!DeriveKeyAndIv(pKeyMaterial, nKeyId, nModelId, abKey, abIv)) return 0;
  AesSchedule schedule;
  AesSetEncryptKey(&schedule, abKey, SHA256_DIGEST_SIZE);
  AesSetDecryptKey(&schedule);
  AesCbcDecrypt(&schedule, pBuffer, static_cast<size_t>(nLength / AES_BLOCK_SIZE), abIv);
  WipeSecret(&schedule, sizeof schedule);
  WipeSecret(abKey, sizeof abKey);
  WipeSecret(abIv, sizeof abIv);
  const INT nCount = pBuffer[nLength - 1] + 1;
  if (nCount > nLength) return 0;
  std::memset(pBuffer + nLength - nCount, 0, static_cast<size_t>(nCount));
  return nLength - nCount;
}
