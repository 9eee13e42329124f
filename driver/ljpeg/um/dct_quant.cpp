// Forward DCT (integer LLM factorisation, 13 fractional bits, 2 extra bits between the passes),
// quantisation and the DQT segment with quality-scaled tables.
#include <cstring>

#include "jpeg_encoder.h"

namespace ljpeg {

// Example tables of the baseline process (luminance, chrominance) in natural order, each after
// its Pq/Tq byte.
const uint8_t kQuantBase[2][65] = {
    {0x00, 16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40,
     57,   69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55,
     64,   81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99},
    {0x01, 17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99,
     99,   99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
     99,   99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}};

namespace {

// Helpers of the block routines: always inlined, so that each build has its own copy.
#define BLOCK_INLINE inline __attribute__((always_inline))

// Eight independent one-dimensional transforms at once, one per lane.
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef float FloatLanes __attribute__((vector_size(32)));
typedef int16_t ShortLanes __attribute__((vector_size(16)));
typedef uint8_t SampleRows __attribute__((vector_size(16)));
typedef int16_t WideSampleRows __attribute__((vector_size(32)));

constexpr int32_t c1 = 2446, c2 = 3196, c3 = 4433, c4 = 6270, c5 = 7373, c6 = 9633, c7 = 12299, c8 = 15137,
                  c9 = 16069, c10 = 16819, c11 = 20995, c12 = 25172;

// kFirst: the row pass (even outputs scaled up by 4, others descaled by 11 bits);
// otherwise the column pass (descaled by 2 and 15 bits).
template <bool kFirst>
BLOCK_INLINE void Transform(Lanes* d) {
  Lanes t0 = d[0] + d[7], t7 = d[0] - d[7];
  Lanes t1 = d[1] + d[6], t6 = d[1] - d[6];
  Lanes t2 = d[2] + d[5], t5 = d[2] - d[5];
  Lanes t3 = d[3] + d[4], t4 = d[3] - d[4];

  Lanes t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
  constexpr int kShift = kFirst ? 11 : 15;
  constexpr int32_t kRound = 1 << (kShift - 1);
  if constexpr (kFirst) {
    d[0] = (t10 + t11) << 2;
    d[4] = (t10 - t11) << 2;
  } else {
    d[0] = (t10 + t11 + 2) >> 2;
    d[4] = (t10 - t11 + 2) >> 2;
  }
  Lanes z1 = (t12 + t13) * c3;
  d[2] = (z1 + t13 * c4 + kRound) >> kShift;
  d[6] = (z1 - t12 * c8 + kRound) >> kShift;

  z1 = t4 + t7;
  Lanes z2 = t5 + t6, z3 = t4 + t6, z4 = t5 + t7;
  Lanes z5 = (z3 + z4) * c6;
  t4 *= c1;
  t5 *= c10;
  t6 *= c12;
  t7 *= c7;
  z1 *= -c5;
  z2 *= -c11;
  z3 = z3 * -c9 + z5;
  z4 = z4 * -c2 + z5;
  d[7] = (t4 + z1 + z3 + kRound) >> kShift;
  d[5] = (t5 + z2 + z4 + kRound) >> kShift;
  d[3] = (t6 + z2 + z3 + kRound) >> kShift;
  d[1] = (t7 + z1 + z4 + kRound) >> kShift;
}

// Transposes the 8 x 8 matrix held as eight row vectors, by interleaving 32-bit, 64-bit and
// 128-bit halves.
BLOCK_INLINE void Transpose(Lanes* r) {
  Lanes a[8], b[8];
  for (int i = 0; i < 8; i += 2) {
    a[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
    a[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
  }
  for (int i = 0; i < 8; i += 4) {
    b[i] = __builtin_shufflevector(a[i], a[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);            // columns 0 and 4
    b[i + 1] = __builtin_shufflevector(a[i], a[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);      // columns 1 and 5
    b[i + 2] = __builtin_shufflevector(a[i + 1], a[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);    // columns 2 and 6
    b[i + 3] = __builtin_shufflevector(a[i + 1], a[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);  // columns 3 and 7
  }
  for (int c = 0; c < 4; ++c) {
    r[c] = __builtin_shufflevector(b[c], b[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
    r[c + 4] = __builtin_shufflevector(b[c], b[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
  }
}

// The transform of one block, left in registers: row i of the coefficients in d[i].
BLOCK_INLINE void Transform8x8(const uint8_t* samples, Lanes* d) {
  // Row pass: lane r carries row r, so the rows are loaded, level-shifted and transposed.
  for (int r = 0; r < 8; r += 2) {
    // Two rows at a time, widened in two steps (the compiler widens 16 bytes well, 8 badly).
    SampleRows rows;
    std::memcpy(&rows, samples + r * 8, sizeof rows);
    WideSampleRows wide = __builtin_convertvector(rows, WideSampleRows) - 128;
    ShortLanes half[2];
    std::memcpy(half, &wide, sizeof half);
    d[r] = __builtin_convertvector(half[0], Lanes);
    d[r + 1] = __builtin_convertvector(half[1], Lanes);
  }
  Transpose(d);
  Transform<true>(d);
  // Column pass: lane k carries column k.
  Transpose(d);
  Transform<false>(d);
}

// Rounds c / D to the nearest integer, halves away from zero: sign(c) x floor((|c| + D/2) / D).
// |c| + D/2 stays below 2^16, so (|c| + D/2 + 0.5) times the float reciprocal of D is off by far
// less than the 0.5 / D that separates it from the next integer: truncating it is exact.
BLOCK_INLINE void Quantize(const QuantTable* table, const Lanes* rows, int16_t* quantised) {
  const Lanes signBit = Lanes{} + INT32_MIN;
  for (int i = 0; i < 8; ++i) {
    FloatLanes reciprocal, bias;
    std::memcpy(&reciprocal, table->reciprocal + 8 * i, sizeof reciprocal);
    std::memcpy(&bias, table->bias + 8 * i, sizeof bias);
    FloatLanes f = __builtin_convertvector(rows[i], FloatLanes);
    FloatLanes signedBias = (FloatLanes)((Lanes)bias | (rows[i] & signBit));
    Lanes q = __builtin_convertvector((f + signedBias) * reciprocal, Lanes);
    ShortLanes out = __builtin_convertvector(q, ShortLanes);
    std::memcpy(quantised + 8 * i, &out, sizeof out);
  }
}

}  // namespace

// The routines below are built twice, for AVX2 (one register per eight lanes, native 32-bit
// multiplies) and for the baseline instruction set; the loader picks the one the processor runs.
#define CLONED __attribute__((target_clones("avx2", "default")))

CLONED void ForwardDct8x8(const uint8_t* samples, int32_t* coefficients) {
  Lanes d[8];
  Transform8x8(samples, d);
  for (int i = 0; i < 8; ++i) std::memcpy(coefficients + i * 8, &d[i], sizeof(Lanes));
}

CLONED void QuantizeBlock(const QuantTable* table, const int32_t* coefficients, int16_t* quantised) {
  Lanes rows[8];
  for (int i = 0; i < 8; ++i) std::memcpy(&rows[i], coefficients + i * 8, sizeof(Lanes));
  Quantize(table, rows, quantised);
}

CLONED void TransformBlock(const uint8_t* samples, const QuantTable* table, int16_t* quantised) {
  Lanes d[8];
  Transform8x8(samples, d);
  Quantize(table, d, quantised);
}

uint16_t ScaleQuantValue(uint32_t base, uint32_t quality) {
  uint32_t scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  uint32_t v = (base * scale + 50) / 100;
  if (v > 255) v = 255;
  if (v == 0) v = 1;
  return static_cast<uint16_t>(v);
}

void SetQuantValues(QuantTable* table, const uint8_t* values) {
  for (int i = 0; i < 64; ++i) {
    table->divisor[i] = static_cast<uint16_t>(values[i] * 8);
    table->reciprocal[i] = 1.0f / static_cast<float>(table->divisor[i]);
    table->bias[i] = static_cast<float>(table->divisor[i] / 2) + 0.5f;
  }
}

bool WriteQuantTables(JpegEncoder* e, QuantTable* tables) {
  ByteStream* out = e->output;
  const int count = e->componentCount == 1 ? 1 : 2;
  if (!out->Write16(out, 0xFFDB) || !out->Write16(out, static_cast<uint16_t>(65 * count + 2))) return false;
  for (int t = 0; t < count; ++t) {
    const uint8_t* base = kQuantBase[t];
    QuantTable* table = &tables[t];
    table->pq = base[0] >> 4;
    table->tq = base[0] & 0x0F;
    if (!out->WriteByte(out, base[0])) return false;
    uint8_t values[64];
    for (int i = 0; i < 64; ++i) values[i] = static_cast<uint8_t>(ScaleQuantValue(base[1 + i], e->quality));
    SetQuantValues(table, values);
    for (int k = 0; k < 64; ++k) {
      if (!out->WriteByte(out, values[kZigZag[k]])) return false;
    }
  }
  e->components[0].quantTable = &tables[0];
  if (count == 2) {
    e->components[1].quantTable = &tables[1];
    e->components[2].quantTable = &tables[1];
  }
  return true;
}

}  // namespace ljpeg
