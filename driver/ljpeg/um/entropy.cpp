// The stream layout (SOI, APP0, DHT, DQT, SOF0, SOS, coded data, EOI) and the Huffman coding of
// the blocks. The same code runs in both passes; only the encode pass stores bytes.
#include <cstring>

#include "jpeg_encoder.h"

namespace ljpeg {

// The example Huffman tables of the baseline process, each as Tc/Th, the 16 counts and the
// symbols: luminance DC, luminance AC, chrominance DC, chrominance AC.
const uint8_t kHuffmanTableData[416] = {
    // luminance DC
    0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // luminance AC
    0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12,
    0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23,
    0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18,
    0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4,
    0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9,
    0xfa,
    // chrominance DC
    0x01, 0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
    // chrominance AC
    0x11, 0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77, 0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21,
    0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1,
    0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25,
    0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43,
    0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84,
    0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2,
    0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9,
    0xfa};

namespace {

constexpr int kGreyTableBytes = 208;

// Coded bytes of one block at most: 7 pending bits, a DC code with its bits (22) and 63 AC codes
// with their bits (26 each) make 209 bytes, doubled for stuffed zeros.
constexpr uint32_t kStagingBytes = 512;

inline uint32_t SignificantBits(uint32_t magnitude) {
  return magnitude == 0 ? 0 : 32 - static_cast<uint32_t>(__builtin_clz(magnitude));
}

inline bool HasFFByte(uint32_t w) {
  return ((~w - 0x01010101u) & w & 0x80808080u) != 0;
}

// Bit writer of one block: a 64-bit accumulator that hands on 32 bits at a time. In the size pass
// it only counts the bytes (with their stuffed zeros); in the encode pass it stores them.
template <bool kMeasure>
struct BlockBits {
  uint64_t acc;
  uint32_t nbits;
  uint8_t* p;
  uint32_t counted;

  inline void PutByte(uint8_t b) {
    if constexpr (kMeasure) {
      counted += b == 0xFF ? 2 : 1;
    } else {
      *p++ = b;
      if (b == 0xFF) *p++ = 0x00;
    }
  }

  inline void Put(uint32_t bits, uint32_t size) {
    acc = (acc << size) | bits;
    nbits += size;
    if (nbits < 32) return;
    nbits -= 32;
    uint32_t w = static_cast<uint32_t>(acc >> nbits);
    if (!HasFFByte(w)) {
      if constexpr (kMeasure) {
        counted += 4;
      } else {
        uint32_t be = __builtin_bswap32(w);
        std::memcpy(p, &be, 4);
        p += 4;
      }
      return;
    }
    PutByte(static_cast<uint8_t>(w >> 24));
    PutByte(static_cast<uint8_t>(w >> 16));
    PutByte(static_cast<uint8_t>(w >> 8));
    PutByte(static_cast<uint8_t>(w));
  }

  // Hands on the complete bytes; fewer than 8 bits stay pending.
  inline void Drain() {
    while (nbits >= 8) {
      nbits -= 8;
      PutByte(static_cast<uint8_t>(acc >> nbits));
    }
  }
};

// Bit k of the row tables' entries: zig-zag position k of a non-zero coefficient. Table r maps
// the eight natural-order flags of block row r to their zig-zag positions.
struct ZigZagBitTables {
  uint64_t rows[8][256];
};

constexpr ZigZagBitTables MakeZigZagBitTables() {
  ZigZagBitTables t{};
  int position[64] = {};
  for (int k = 0; k < 64; ++k) position[kZigZag[k]] = k;
  for (int r = 0; r < 8; ++r) {
    for (int flags = 0; flags < 256; ++flags) {
      uint64_t bits = 0;
      for (int c = 0; c < 8; ++c) {
        if (flags & (1 << c)) bits |= uint64_t{1} << position[r * 8 + c];
      }
      t.rows[r][flags] = bits;
    }
  }
  return t;
}

constexpr ZigZagBitTables kZigZagBits = MakeZigZagBitTables();

typedef int16_t BlockRowPair __attribute__((vector_size(32)));
typedef int8_t FlagBytes __attribute__((vector_size(16)));

// The zig-zag positions of the non-zero coefficients of a natural-order block, as a bit mask.
inline __attribute__((always_inline)) uint64_t ZigZagNonZeroMask(const int16_t* block) {
  uint64_t mask = 0;
  for (int pair = 0; pair < 4; ++pair) {
    BlockRowPair v;
    std::memcpy(&v, block + 16 * pair, sizeof v);
    FlagBytes flags = __builtin_convertvector(v != 0, FlagBytes);
    uint64_t rows[2];
    std::memcpy(rows, &flags, sizeof rows);
    for (int half = 0; half < 2; ++half) {
      // One byte 0x00/0x01 per column gathered into eight bits, column c in bit c.
      uint64_t bits = ((rows[half] & 0x0101010101010101u) * 0x0102040810204080u) >> 56;
      mask |= kZigZagBits.rows[2 * pair + half][bits];
    }
  }
  return mask;
}

template <bool kMeasure>
inline __attribute__((always_inline)) bool EncodeBlockPass(JpegEncoder* e, JpegComponent* c, const int16_t* block) {
  ByteStream* out = e->output;
  uint8_t staging[kMeasure ? 1 : kStagingBytes];
  BlockBits<kMeasure> bits;
  bits.acc = out->bitCount ? (out->bitBuffer & 0xFF) >> (8 - out->bitCount) : 0;
  bits.nbits = out->bitCount;
  bits.counted = 0;
  bits.p = nullptr;
  uint8_t* start = nullptr;
  bool direct = false;
  if constexpr (!kMeasure) {
    // With room for the largest block, code straight into the output; otherwise stage and check.
    direct = out->position <= out->size && out->size - out->position >= kStagingBytes;
    start = direct ? out->data + out->position : staging;
    bits.p = start;
  }

  // DC: the difference to the previous block of the component.
  const HuffmanCodeTable* dc = c->dcTable;
  int32_t diff = int32_t{block[0]} - c->dcPredictor;
  c->dcPredictor = block[0];
  uint32_t magnitude = static_cast<uint32_t>(diff < 0 ? -diff : diff);
  uint32_t ssss = SignificantBits(magnitude);
  uint32_t value = static_cast<uint32_t>(diff < 0 ? diff - 1 : diff) & ((1u << ssss) - 1);
  bits.Put(uint32_t{dc->code[ssss]} << ssss | value, dc->size[ssss] + ssss);

  // AC: zig-zag order, runs of zeros folded into the symbols. Only the non-zero coefficients
  // are visited, found through the mask of their zig-zag positions.
  const HuffmanCodeTable* ac = c->acTable;
  uint64_t nonzero = ZigZagNonZeroMask(block) & ~uint64_t{1};
  int last = 0;
  while (nonzero != 0) {
    int k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    int run = k - last - 1;
    last = k;
    while (run > 15) {
      bits.Put(ac->code[0xF0], ac->size[0xF0]);
      run -= 16;
    }
    int32_t v = block[kZigZag[k]];
    magnitude = static_cast<uint32_t>(v < 0 ? -v : v);
    ssss = SignificantBits(magnitude);
    value = static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << ssss) - 1);
    uint32_t symbol = static_cast<uint32_t>(run) * 16 + ssss;
    bits.Put(uint32_t{ac->code[symbol]} << ssss | value, ac->size[symbol] + ssss);
  }
  if (last != 63) bits.Put(ac->code[0x00], ac->size[0x00]);
  bits.Drain();

  out->bitBuffer = static_cast<uint32_t>(bits.acc << (8 - bits.nbits)) & 0xFF;
  out->bitCount = bits.nbits;
  if constexpr (kMeasure) {
    return CommitBytes(out, bits.counted);
  } else {
    uint32_t n = static_cast<uint32_t>(bits.p - start);
    if (!direct) {
      // The coder's own capacity check: fails the scan without a code of its own.
      if (out->position > out->size || n > out->size - out->position) return false;
      std::memcpy(out->data + out->position, staging, n);
    }
    out->position += n;
    return true;
  }
}

bool WriteScanHeader(JpegEncoder* e) {
  ByteStream* out = e->output;
  const int n = e->componentCount;
  if (!out->Write16(out, 0xFFDA) || !out->Write16(out, static_cast<uint16_t>(6 + 2 * n)) ||
      !out->WriteByte(out, static_cast<uint8_t>(n))) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const JpegComponent* c = &e->components[i];
    if (!out->WriteByte(out, c->id) ||
        !out->WriteByte(out, static_cast<uint8_t>(c->dcTable->th << 4 | c->acTable->th))) {
      return false;
    }
  }
  return out->WriteByte(out, 0) && out->WriteByte(out, 63) && out->WriteByte(out, 0);
}

void InitMcuGrid(JpegEncoder* e) {
  uint32_t perRow = (uint32_t{e->frameWidth} + e->mcuWidth - 1) / e->mcuWidth;
  uint32_t rows = (uint32_t{e->frameHeight} + e->mcuHeight - 1) / e->mcuHeight;
  e->mcusPerRow = static_cast<uint16_t>(perRow);
  e->mcuCount = rows * perRow;
  e->mcusDone = 0;
}

bool EncodeMcus(JpegEncoder* e) {
  ByteStream* out = e->output;
  for (int i = 0; i < 3; ++i) e->components[i].dcPredictor = 0;
  out->bitBuffer = 0;
  out->bitCount = 0;
  alignas(32) uint8_t mcu[384];
  alignas(32) int16_t quantised[64];
  while (e->mcusDone < e->mcuCount) {
    if (!e->fetch(e, mcu)) return false;
    const uint8_t* samples = mcu;
    for (int i = 0; i < e->componentCount; ++i) {
      JpegComponent* c = &e->components[i];
      for (int v = 0; v < c->v; ++v) {
        for (int h = 0; h < c->h; ++h) {
          TransformBlock(samples, c->quantTable, quantised);
          if (!e->encodeBlock(e, c, quantised)) return false;
          samples += 64;
        }
      }
    }
    ++e->mcusDone;
  }
  return out->FlushBits(out);
}

}  // namespace

void BuildHuffmanCodeTable(const uint8_t* bits, const uint8_t* values, HuffmanCodeTable* table) {
  // C.1: the code length of each symbol in table order.
  uint8_t huffSize[257];
  uint16_t huffCode[256];
  int lastK = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < bits[length - 1] && lastK < 256; ++i)
      huffSize[lastK++] = static_cast<uint8_t>(length);
  }
  huffSize[lastK] = 0;
  // C.2: codes of one length are consecutive; the code doubles on the way to the next length.
  uint32_t code = 0;
  int k = 0;
  uint32_t si = huffSize[0];
  while (k < lastK) {
    while (k < lastK && huffSize[k] == si) huffCode[k++] = static_cast<uint16_t>(code++);
    code <<= 1;
    ++si;
  }
  // C.3: ordered by symbol value.
  std::memset(table->size, 0, sizeof table->size);
  std::memset(table->code, 0, sizeof table->code);
  for (k = 0; k < lastK; ++k) {
    table->size[values[k]] = huffSize[k];
    table->code[values[k]] = huffCode[k];
  }
}

// Built for AVX2 and for the baseline instruction set, like the transform.
__attribute__((target_clones("avx2", "default"))) bool EncodeBlock(JpegEncoder* e, JpegComponent* c,
                                                                    const int16_t* block) {
  return e->passKind == PASS_MEASURE ? EncodeBlockPass<true>(e, c, block)
                                     : EncodeBlockPass<false>(e, c, block);
}

bool WriteJfifHeader(JpegEncoder* e) {
  static const uint8_t kApp0[18] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00,
                                    0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
  ByteStream* out = e->output;
  for (uint8_t b : kApp0) {
    if (!out->WriteByte(out, b)) return false;
  }
  return true;
}

bool WriteHuffmanTables(JpegEncoder* e, HuffmanCodeTable* tables) {
  ByteStream* out = e->output;
  const int bytes = e->componentCount == 1 ? kGreyTableBytes : static_cast<int>(sizeof kHuffmanTableData);
  if (!out->Write16(out, 0xFFC4) || !out->Write16(out, static_cast<uint16_t>(bytes + 2))) return false;
  int at = 0;
  for (int t = 0; at < bytes; ++t) {
    const uint8_t* data = kHuffmanTableData + at;
    int count = 0;
    for (int i = 1; i <= 16; ++i) count += data[i];
    for (int i = 0; i < 17 + count; ++i) {
      if (!out->WriteByte(out, data[i])) return false;
    }
    tables[t].th = data[0] & 0x0F;
    BuildHuffmanCodeTable(data + 1, data + 17, &tables[t]);
    at += 17 + count;
  }
  e->components[0].dcTable = &tables[0];
  e->components[0].acTable = &tables[1];
  if (e->componentCount == 3) {
    for (int i = 1; i < 3; ++i) {
      e->components[i].dcTable = &tables[2];
      e->components[i].acTable = &tables[3];
    }
  }
  return true;
}

bool WriteFrameHeader(JpegEncoder* e) {
  ByteStream* out = e->output;
  const int n = e->componentCount;
  if (!out->Write16(out, 0xFFC0) || !out->Write16(out, static_cast<uint16_t>(8 + 3 * n)) ||
      !out->WriteByte(out, 8) || !out->Write16(out, e->frameHeight) || !out->Write16(out, e->frameWidth) ||
      !out->WriteByte(out, static_cast<uint8_t>(n))) {
    return false;
  }
  for (int i = 0; i < n; ++i) {
    JpegComponent* c = &e->components[i];
    c->id = static_cast<uint8_t>(i + 1);
    if (!out->WriteByte(out, c->id) || !out->WriteByte(out, static_cast<uint8_t>(c->h << 4 | c->v)) ||
        !out->WriteByte(out, c->quantTable->tq)) {
      return false;
    }
  }
  return true;
}

bool WriteScan(JpegEncoder* e) {
  if (!WriteScanHeader(e)) return false;
  InitMcuGrid(e);
  return EncodeMcus(e);
}

bool WriteJpegStream(JpegEncoder* e) {
  ByteStream* out = e->output;
  uint16_t* status = e->status;
  if (!out->Write16(out, 0xFFD8)) return false;
  if (!WriteJfifHeader(e)) {
    *status |= JPEG_STAGE_APP0;
    return false;
  }
  HuffmanCodeTable huffman[4];
  if (!WriteHuffmanTables(e, huffman)) {
    *status |= JPEG_STAGE_DHT;
    return false;
  }
  QuantTable quant[2];
  if (!WriteQuantTables(e, quant)) {
    *status |= JPEG_STAGE_DQT;
    return false;
  }
  if (!WriteFrameHeader(e)) {
    *status |= JPEG_STAGE_SOF0;
    return false;
  }
  if (!WriteScan(e)) {
    *status |= JPEG_STAGE_SCAN;
    return false;
  }
  return out->Write16(out, 0xFFD9);
}

}  // namespace ljpeg
