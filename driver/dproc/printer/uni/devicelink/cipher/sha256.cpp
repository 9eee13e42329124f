// SHA-256, incremental: a partial 64-byte block waits in the context between updates.
#include "devicelink/cipher/drivercipher.h"

#include <cstring>

namespace {

// One constant per round. A change to any of them alters the digests, and with them the AES keys
// derived through SHA-256, so texts already stored could no longer be deciphered.
constexpr UINT32 kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr UINT32 kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must lie between 1 and 31; with 0 the second shift would be by 32, which is undefined for a
// 32-bit value.
constexpr UINT32 Rotr(UINT32 x, INT n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into the state. The block's bytes are read as big-endian words: 61 62 63
// 80 becomes 0x61626380. Sums wrap modulo 2^32, as the algorithm requires.
void Sha256Transform(UINT32 aState[8], const BYTE* pBlock) {
  UINT32 w[64];
  for (INT t = 0; t < 16; ++t)
    w[t] = (static_cast<UINT32>(pBlock[4 * t]) << 24) | (static_cast<UINT32>(pBlock[4 * t + 1]) << 16) |
           (static_cast<UINT32>(pBlock[4 * t + 2]) << 8) | pBlock[4 * t + 3];
  for (INT t = 16; t < 64; ++t) {
    const UINT32 s0 = Rotr(w[t - 15], 7) ^ Rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const UINT32 s1 = Rotr(w[t - 2], 17) ^ Rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  UINT32 a = aState[0], b = aState[1], c = aState[2], d = aState[3];
  UINT32 e = aState[4], f = aState[5], g = aState[6], h = aState[7];
  for (INT t = 0; t < 64; ++t) {
    const UINT32 t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[t] + w[t];
    const UINT32 t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The order of these assignments matters: each variable takes its neighbour's old value before
    // that neighbour is overwritten, and a comes last.
    h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
  }
  // The working variables are added to the old state rather than replacing it, which chains each
  // block to the ones before.
  aState[0] += a, aState[1] += b, aState[2] += c, aState[3] += d;
  aState[4] += e, aState[5] += f, aState[6] += g, aState[7] += h;
  // The schedule starts with a plain copy of the block, which may be key material.
  WipeSecret(w, sizeof w);
}

}  // namespace

// abBlock is not cleared, because only its first nBlockUsed bytes count. A context needs this call
// again after Sha256Final, which zeroes it.
void Sha256Init(Sha256Context* pContext) {
  std::memcpy(pContext->aState, kInitial, sizeof kInitial);
  pContext->qwBitCount = 0;
  pContext->nBlockUsed = 0;
}

void Sha256Update(Sha256Context* pContext, const void* pData, size_t nLength) {
  const BYTE* p = static_cast<const BYTE*>(pData);
  pContext->qwBitCount += static_cast<UINT64>(nLength) * 8;
  while (nLength > 0) {
    // At least 1, since a full block is never left waiting. With 10 bytes held and 100 arriving,
    // 54 complete a block and the other 46 wait.
    size_t nTake = SHA256_BLOCK_SIZE - pContext->nBlockUsed;
    if (nTake > nLength) nTake = nLength;
    std::memcpy(pContext->abBlock + pContext->nBlockUsed, p, nTake);
    pContext->nBlockUsed += static_cast<UINT32>(nTake);
    p += nTake;
    nLength -= nTake;
    if (pContext->nBlockUsed == SHA256_BLOCK_SIZE) {
      Sha256Transform(pContext->aState, pContext->abBlock);
      pContext->nBlockUsed = 0;
    }
  }
}

void Sha256Final(Sha256Context* pContext, BYTE abDigest[SHA256_DIGEST_SIZE]) {
  const UINT64 qwBits = pContext->qwBitCount;
  // 0x80, zeros up to 56 bytes of the last block, then the length in bits, big-endian.
  pContext->abBlock[pContext->nBlockUsed++] = 0x80;
  // 55 bytes of message plus 0x80 reach exactly 56 and still fit the length in this block; 56
  // bytes of message need a further block.
  if (pContext->nBlockUsed > 56) {
    std::memset(pContext->abBlock + pContext->nBlockUsed, 0, SHA256_BLOCK_SIZE - pContext->nBlockUsed);
    Sha256Transform(pContext->aState, pContext->abBlock);
    pContext->nBlockUsed = 0;
  }
  std::memset(pContext->abBlock + pContext->nBlockUsed, 0, 56 - pContext->nBlockUsed);
  // A 3-byte message has 24 bits, so the last of the eight bytes is 0x18 and the others are zero.
  for (INT i = 0; i < 8; ++i) pContext->abBlock[56 + i] = static_cast<BYTE>(qwBits >> (56 - 8 * i));
  Sha256Transform(pContext->aState, pContext->abBlock);
  for (INT i = 0; i < 8; ++i) {
    abDigest[4 * i] = static_cast<BYTE>(pContext->aState[i] >> 24);
    abDigest[4 * i + 1] = static_cast<BYTE>(pContext->aState[i] >> 16);
    abDigest[4 * i + 2] = static_cast<BYTE>(pContext->aState[i] >> 8);
    abDigest[4 * i + 3] = static_cast<BYTE>(pContext->aState[i]);
  }
  WipeSecret(pContext, sizeof *pContext);
}

// The digest is written only after all input has been consumed, so abDigest may overlap pData. It
// is returned so that the call can be used inside an expression.
BYTE* Sha256Digest(const void* pData, size_t nLength, BYTE abDigest[SHA256_DIGEST_SIZE]) {
  Sha256Context context;
  Sha256Init(&context);
  Sha256Update(&context, pData, nLength);
  Sha256Final(&context, abDigest);
  return abDigest;
}

void WipeSecret(void* pData, size_t nLength) {
  // A plain memset on a buffer that is about to go out of scope may be removed as a dead store;
  // writes through a volatile pointer are kept.
  volatile BYTE* p = static_cast<volatile BYTE*>(pData);
  while (nLength--) *p++ = 0;
}
