// DES: the block function, its key schedule, and ECB buffers with PKCS#5 padding over the key table.
//
// The block is held one bit per variable (bit 1 of the standard is the high bit of the first
// byte); the permutations are tables of bit positions and each S-box is looked up by its six
// input bits. Speed does not matter here: the driver enciphers a few short texts per job.
#include "devicelink/cipher/drivercipher.h"

#include <cstring>

namespace {

// Bit positions, 1-based as the standard numbers them.
constexpr BYTE kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                          62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                          57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                          61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// Inverse of kIp: the entry 40 at index 0 takes pre-output bit 40, which is where kIp put input
// bit 1. The two tables have to stay exact inverses, or deciphering would not give back the block.
constexpr BYTE kFp[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                          38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                          36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                          34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
// Six entries per S-box. Neighbouring groups share two positions, and the ends wrap round: the
// first group starts at bit 32 and the last one ends at bit 1.
constexpr BYTE kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                         12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                         22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr BYTE kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                         2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// The first 28 entries fill half C and the last 28 fill half D. No multiple of 8 is listed, which
// is how the parity bits drop out.
constexpr BYTE kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                           10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                           63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                           14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
// Positions count through C and D together. The first 24 entries are all 28 or less and the rest
// are 29 or more, so S-boxes 1 to 4 take key bits from C and 5 to 8 from D.
constexpr BYTE kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                           26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                           51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// The shifts add up to 28, a full turn of each half, so after round 16 both halves are back where
// they started.
constexpr BYTE kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// S1 to S8, each four rows of sixteen columns.
constexpr BYTE kSBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0, 11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2, 12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,  13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Bit 0 of the output is the 0x80 bit of the first byte. For i = 9 the bit comes from byte 1,
// shifted right by 6.
void BytesToBits(const BYTE* pBytes, INT nBits, BYTE* pBits) {
  for (INT i = 0; i < nBits; ++i) pBits[i] = (pBytes[i / 8] >> (7 - i % 8)) & 1;
}

void BitsToBytes(const BYTE* pBits, INT nBits, BYTE* pBytes) {
  // The loop below only ORs bits in, so the bytes must start at zero. It expects nBits to be a
  // multiple of 8 and every pBits entry to be 0 or 1.
  for (INT i = 0; i < nBits / 8; ++i) pBytes[i] = 0;
  for (INT i = 0; i < nBits; ++i) pBytes[i / 8] = static_cast<BYTE>(pBytes[i / 8] | (pBits[i] << (7 - i % 8)));
}

// One application of the round function f(R, K) XORed into L.
void DesRound(BYTE* pL, const BYTE* pR, const BYTE* pSubkey) {
  BYTE abOut[32];
  for (INT nBox = 0; nBox < 8; ++nBox) {
    // The expansion is not built as a 48-bit array: each box gathers its own six bits of R through
    // its part of kE and mixes in the matching subkey byte, which holds six key bits in the same
    // order.
    const BYTE* pE = kE + nBox * 6;
    BYTE bIndex = 0;
    for (INT j = 0; j < 6; ++j) bIndex = static_cast<BYTE>((bIndex << 1) | pR[pE[j] - 1]);
    bIndex ^= pSubkey[nBox];
    // Row from the outer bits, column from the inner four.
    const INT nRow = ((bIndex >> 4) & 2) | (bIndex & 1);
    // For bIndex 101101 the outer bits 1 and 1 give row 3 and the inner 0110 gives column 6, so S1
    // yields 1, stored as the bits 0, 0, 0, 1.
    const INT nColumn = (bIndex >> 1) & 0xF;
    const BYTE bValue = kSBox[nBox][nRow * 16 + nColumn];
    for (INT j = 0; j < 4; ++j) abOut[nBox * 4 + j] = (bValue >> (3 - j)) & 1;
  }
  // The P permutation is applied while XORing, so pL is changed in place and pR is only read. The
  // two halves must not overlap.
  for (INT i = 0; i < 32; ++i) pL[i] ^= abOut[kP[i] - 1];
}

// Returns the usable key of the row for the ids, put back in key order; FALSE when none.
BOOL LoadDesKey(INT nKeyId, INT nModelId, BYTE abKey[DES_KEY_SIZE]) {
  // The row may be the table's default row when the ids have none of their own. abKey is left
  // unwritten when there is no row at all, so callers have nothing to wipe on FALSE.
  const DesKeyRow* pRow = FindDesKey(nKeyId, nModelId);
  if (!pRow) return FALSE;
  UnshuffleDesKey(pRow->abKey, abKey);
  return TRUE;
}

}  // namespace

void DesSetKey(DesSchedule* pSchedule, const BYTE abKey[DES_KEY_SIZE], BOOL bDecrypt) {
  BYTE abKeyBits[64];
  BYTE abCd[56];
  BytesToBits(abKey, 64, abKeyBits);
  for (INT i = 0; i < 56; ++i) abCd[i] = abKeyBits[kPc1[i] - 1];
  for (INT nRound = 0; nRound < 16; ++nRound) {
    for (INT nShift = 0; nShift < kShifts[nRound]; ++nShift) {
      // The leading bit of each half is saved before the move overwrites it, then stored at the
      // end of its own half (27 or 55), so C and D rotate separately. The ranges overlap, hence
      // memmove.
      const BYTE bC = abCd[0];
      const BYTE bD = abCd[28];
      std::memmove(abCd, abCd + 1, 27);
      std::memmove(abCd + 28, abCd + 29, 27);
      abCd[27] = bC;
      abCd[55] = bD;
    }
    // Decryption uses the same rounds with the subkeys reversed: round 0's subkey goes to slot 15.
    // DesCryptBlock therefore needs no direction flag, and a schedule serves only the direction it
    // was built for.
    BYTE* pSubkey = pSchedule->abSubkey[bDecrypt ? 15 - nRound : nRound];
    for (INT nBox = 0; nBox < 8; ++nBox) {
      BYTE bBits = 0;
      for (INT j = 0; j < 6; ++j) bBits = static_cast<BYTE>((bBits << 1) | abCd[kPc2[nBox * 6 + j] - 1]);
      pSubkey[nBox] = bBits;
    }
  }
  // Both arrays hold the key spread out one bit per byte, so they are as secret as the key itself.
  WipeSecret(abKeyBits, sizeof abKeyBits);
  WipeSecret(abCd, sizeof abCd);
}

void DesCryptBlock(const DesSchedule* pSchedule, BYTE abBlock[DES_BLOCK_SIZE]) {
  BYTE abIn[64];
  BYTE abLr[64];  // L then R
  BytesToBits(abBlock, 64, abIn);
  for (INT i = 0; i < 64; ++i) abLr[i] = abIn[kIp[i] - 1];
  BYTE* pL = abLr;
  BYTE* pR = abLr + 32;
  // Two rounds per step: the halves change roles instead of being swapped.
  for (INT nRound = 0; nRound < 16; nRound += 2) {
    // After each pair of rounds pL again holds the left half and pR the right one, so the pointers
    // never move. The second call must see the pL that the first one just changed.
    DesRound(pL, pR, pSchedule->abSubkey[nRound]);
    DesRound(pR, pL, pSchedule->abSubkey[nRound + 1]);
  }
  // The output before the final permutation is R16 L16.
  BYTE abPre[64];
  // The halves go out in reversed order, R first. Without this last exchange, running the reversed
  // schedule would not undo the encryption.
  std::memcpy(abPre, pR, 32);
  std::memcpy(abPre + 32, pL, 32);
  BYTE abOut[64];
  for (INT i = 0; i < 64; ++i) abOut[i] = abPre[kFp[i] - 1];
  // The result overwrites the input only here, after all of the input has been read into abIn.
  BitsToBytes(abOut, 64, abBlock);
  WipeSecret(abIn, sizeof abIn);
  WipeSecret(abLr, sizeof abLr);
  WipeSecret(abPre, sizeof abPre);
  WipeSecret(abOut, sizeof abOut);
}

INT DesEncryptBuffer(BYTE* pBuffer, INT nLength, INT nKeyId, INT nModelId) {
  if (!pBuffer || nLength < 0) return 0;
  BYTE abKey[DES_KEY_SIZE];
  if (!LoadDesKey(nKeyId, nModelId, abKey)) return 0;
  DesSchedule schedule;
  DesSetKey(&schedule, abKey, FALSE);
  // The schedule now carries everything the rounds need, so the plain key is cleared before the
  // buffer is touched.
  WipeSecret(abKey, sizeof abKey);
  // A length of 13 gets 3 bytes of value 3 and ends at 16; a length of 16 gets a full block of
  // eights and ends at 24; an empty text becomes one block. Padding is always added, so the last
  // byte always tells how much.
  const INT nPad = DES_BLOCK_SIZE - nLength % DES_BLOCK_SIZE;
  for (INT i = 0; i < nPad; ++i) pBuffer[nLength + i] = static_cast<BYTE>(nPad);
  const INT nTotal = nLength + nPad;
  // ECB: each block is enciphered on its own, with nothing carried from one to the next.
  for (INT nAt = 0; nAt < nTotal; nAt += DES_BLOCK_SIZE) DesCryptBlock(&schedule, pBuffer + nAt);
  WipeSecret(&schedule, sizeof schedule);
  return nTotal;
}

INT DesDecryptBuffer(BYTE* pBuffer, INT nLength, INT nKeyId, INT nModelId) {
  // This also turns away negative lengths, and it guarantees at least one whole block, so
  // pBuffer[nWhole - 1] below exists.
  if (!pBuffer || nLength < DES_BLOCK_SIZE) return 0;
  BYTE abKey[DES_KEY_SIZE];
  if (!LoadDesKey(nKeyId, nModelId, abKey)) return 0;
  DesSchedule schedule;
  DesSetKey(&schedule, abKey, TRUE);
  WipeSecret(abKey, sizeof abKey);
  // Trailing bytes short of a block are left as they are: for a length of 21, bytes 0 to 15 are
  // deciphered and 16 to 20 stay unchanged.
  const INT nWhole = nLength - nLength % DES_BLOCK_SIZE;
  for (INT nAt = 0; nAt < nWhole; nAt += DES_BLOCK_SIZE) DesCryptBlock(&schedule, pBuffer + nAt);
  WipeSecret(&schedule, sizeof schedule);
  const BYTE bPad = pBuffer[nWhole - 1];
  // With nWhole 16 and bPad 3 the zero goes to byte 13, ending the text there; bytes 14 and 15
  // keep their padding value. Any other bPad leaves the buffer as deciphered and is not reported
  // as a failure. The return value is the deciphered size, 16 here, so callers find the text
  // length from the zero byte.
  if (bPad >= 1 && bPad <= DES_BLOCK_SIZE) pBuffer[nWhole - bPad] = 0;
  return nWhole;
}
