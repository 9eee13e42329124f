// CRC-32 (the reflected 0xEDB88320 polynomial, as in zip and PNG) of the model and command data
// files, which store it in their first four bytes: those bytes count as zeros. Eight bytes per
// step through eight tables built at compile time; the result is that of the bit-by-bit
// definition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zedq {

struct Crc32Tables {
  uint32_t t[8][256];
};

constexpr Crc32Tables MakeCrc32Tables() {
  Crc32Tables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    tables.t[0][i] = c;
  }
  for (int s = 1; s < 8; ++s) {
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t prev = tables.t[s - 1][i];
      tables.t[s][i] = (prev >> 8) ^ tables.t[0][prev & 0xFF];
    }
  }
  return tables;
}

inline constexpr Crc32Tables kCrc32Tables = MakeCrc32Tables();

// The register after `size` more bytes (no final inversion).
inline uint32_t Crc32Update(uint32_t crc, const uint8_t* p, size_t size) {
  const auto& t = kCrc32Tables.t;
  while (size >= 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= crc;  // little-endian words: byte 0 in the low bits, as the reflected register takes them
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    p += 8;
    size -= 8;
  }
  while (size-- > 0) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

// The checksum of a data file image whose checksum is stored in the 32-bit word at byte `at`:
// those four bytes count as zeros.
inline uint32_t DataFileChecksumAt(const uint8_t* image, size_t size, size_t at) {
  static const uint8_t kZeros[4] = {};
  uint32_t crc = 0xFFFFFFFFu;
  if (!image) return ~crc;
  const size_t from = at < size ? at : size;
  const size_t to = at + 4 < size ? at + 4 : size;
  crc = Crc32Update(crc, image, from);
  crc = Crc32Update(crc, kZeros, to - from);
  crc = Crc32Update(crc, image + to, size - to);
  return ~crc;
}

// The checksum of a model or command data file image: stored in its first four bytes.
inline uint32_t DataFileChecksum(const uint8_t* image, size_t size) { return DataFileChecksumAt(image, size, 0); }

}  // namespace zedq
