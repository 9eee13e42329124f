#include "byte_stream.h"

namespace ljpeg {
namespace {

constexpr uint16_t kBoundsError = 0x05;

bool Fail(ByteStream* s) {
  if (s->status) *s->status |= kBoundsError;
  return false;
}

void SetReadOrder(ByteStream* s, uint8_t order) {
  s->readOrder = order;
}
void SetWriteOrder(ByteStream* s, uint8_t order) {
  s->writeOrder = order;
}
void NoOrder(ByteStream*, uint8_t) {}
uint32_t Tell(ByteStream* s) {
  return s->position;
}

// ---- memory stream ----

bool MemSeek(ByteStream* s, int32_t offset, int whence) {
  int64_t target;
  if (whence == STREAM_SEEK_SET) {
    target = offset;
  } else if (whence == STREAM_SEEK_CUR) {
    target = int64_t{s->position} + offset;
  } else if (whence == STREAM_SEEK_END) {
    if (offset >= 0) return Fail(s);
    target = int64_t{s->size} + offset;
  } else {
    return false;
  }
  if (target < 0 || target >= int64_t{s->size}) return Fail(s);
  s->position = static_cast<uint32_t>(target);
  return true;
}

bool MemReadByte(ByteStream* s, uint8_t* value) {
  s->bitCount = 0;
  if (s->position >= s->size) return Fail(s);
  *value = s->data[s->position++];
  return true;
}

bool MemReadBit(ByteStream* s, uint8_t* bit) {
  if (s->bitCount == 0) {
    if (s->position >= s->size) return Fail(s);
    uint8_t byte = s->data[s->position++];
    if (byte == 0xFF) {
      // A coded 0xFF is always followed by a stuffed zero byte; anything else is a marker.
      if (s->position >= s->size || s->data[s->position] != 0x00) return Fail(s);
      s->position++;
    }
    s->bitBuffer = byte;
    s->bitCount = 8;
  }
  s->bitCount--;
  *bit = static_cast<uint8_t>((s->bitBuffer >> s->bitCount) & 1);
  return true;
}

bool MemRead16(ByteStream* s, uint16_t* value) {
  s->bitCount = 0;
  if (s->position > s->size || s->size - s->position < 2) return Fail(s);
  const uint8_t* p = s->data + s->position;
  *value = s->readOrder == STREAM_LITTLE_ENDIAN ? static_cast<uint16_t>(p[0] | p[1] << 8)
                                                : static_cast<uint16_t>(p[0] << 8 | p[1]);
  s->position += 2;
  return true;
}

bool MemRead32(ByteStream* s, uint32_t* value) {
  if (s->position > s->size || s->size - s->position < 4) return Fail(s);
  const uint8_t* p = s->data + s->position;
  if (s->readOrder == STREAM_LITTLE_ENDIAN) {
    *value = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  } else {
    *value = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
  }
  s->position += 4;
  return true;
}

// Stores one byte at the position; no status code of its own.
bool MemPut(ByteStream* s, uint8_t value) {
  if (s->position >= s->size) return false;
  s->data[s->position++] = value;
  return true;
}

bool MemWriteByte(ByteStream* s, uint8_t value) {
  return MemPut(s, value) || Fail(s);
}

// A completed coded byte, followed by a stuffed zero after 0xFF.
bool MemPutCoded(ByteStream* s, uint8_t value) {
  if (!MemPut(s, value)) return false;
  return value != 0xFF || MemPut(s, 0x00);
}

// ---- counting sink ----

bool CountBytes(ByteStream* s, uint32_t n) {
  if (n > UINT32_MAX - s->position) return Fail(s);
  s->position += n;
  if (s->position > s->size) s->size = s->position;
  return true;
}

bool CountSeek(ByteStream* s, int32_t offset, int whence) {
  int64_t base;
  if (whence == STREAM_SEEK_SET) {
    base = 0;
  } else if (whence == STREAM_SEEK_CUR) {
    base = s->position;
  } else if (whence == STREAM_SEEK_END) {
    base = s->size;
  } else {
    return false;
  }
  int64_t target = base + offset;
  if (target < 0 || target > int64_t{UINT32_MAX}) return false;
  s->position = static_cast<uint32_t>(target);
  return true;
}

bool CountReadBit(ByteStream*, uint8_t*) {
  return false;
}
bool CountReadByte(ByteStream*, uint8_t*) {
  return false;
}
bool CountRead16(ByteStream*, uint16_t*) {
  return false;
}
bool CountRead32(ByteStream*, uint32_t*) {
  return false;
}
bool CountWriteByte(ByteStream* s, uint8_t) {
  return CountBytes(s, 1);
}
bool CountWrite16(ByteStream* s, uint16_t) {
  return CountBytes(s, 2);
}
bool CountWrite32(ByteStream* s, uint32_t) {
  return CountBytes(s, 4);
}

// ---- bit writing, shared by both kinds ----

// Stores (or counts) a completed coded byte; reports success without touching the status.
bool PutCoded(ByteStream* s, uint8_t value) {
  if (s->kind == STREAM_MEMORY) return MemPutCoded(s, value);
  uint32_t n = value == 0xFF ? 2 : 1;
  if (n > UINT32_MAX - s->position) return false;
  s->position += n;
  if (s->position > s->size) s->size = s->position;
  return true;
}

bool AddBit(ByteStream* s, uint32_t bit) {
  s->bitBuffer |= (bit & 1) << (7 - s->bitCount);
  if (++s->bitCount < 8) return true;
  uint8_t byte = static_cast<uint8_t>(s->bitBuffer);
  s->bitBuffer = 0;
  s->bitCount = 0;
  return PutCoded(s, byte);
}

bool WriteBit(ByteStream* s, uint32_t bit) {
  return AddBit(s, bit) || Fail(s);
}

bool WriteBits(ByteStream* s, uint32_t count, uint16_t value) {
  if (count > 16) count = 16;
  while (count > 0) {
    --count;
    if (!AddBit(s, value >> count)) return false;
  }
  return true;
}

bool FlushBits(ByteStream* s) {
  if (s->bitCount == 0) return true;
  uint8_t byte = static_cast<uint8_t>(s->bitBuffer | (0xFFu >> s->bitCount));
  s->bitBuffer = 0;
  s->bitCount = 0;
  return PutCoded(s, byte) || Fail(s);
}

bool MemWrite16(ByteStream* s, uint16_t value) {
  uint8_t hi = static_cast<uint8_t>(value >> 8), lo = static_cast<uint8_t>(value);
  if (s->writeOrder == STREAM_LITTLE_ENDIAN) return MemWriteByte(s, lo) && MemWriteByte(s, hi);
  return MemWriteByte(s, hi) && MemWriteByte(s, lo);
}

bool MemWrite32(ByteStream* s, uint32_t value) {
  uint16_t hi = static_cast<uint16_t>(value >> 16), lo = static_cast<uint16_t>(value);
  if (s->writeOrder == STREAM_LITTLE_ENDIAN) return MemWrite16(s, lo) && MemWrite16(s, hi);
  return MemWrite16(s, hi) && MemWrite16(s, lo);
}

// The two kinds as they start: operations in slot order, then the open state cleared.
constexpr ByteStream kMemoryStream = {SetReadOrder,
                                      SetWriteOrder,
                                      Tell,
                                      MemSeek,
                                      MemReadBit,
                                      MemReadByte,
                                      MemRead16,
                                      MemRead32,
                                      WriteBit,
                                      MemWriteByte,
                                      MemWrite16,
                                      MemWrite32,
                                      FlushBits,
                                      WriteBits,
                                      0,
                                      0,
                                      STREAM_MEMORY,
                                      STREAM_LITTLE_ENDIAN,
                                      STREAM_LITTLE_ENDIAN,
                                      nullptr,
                                      0,
                                      0,
                                      nullptr};
constexpr ByteStream kCountingSink = {NoOrder,
                                      NoOrder,
                                      Tell,
                                      CountSeek,
                                      CountReadBit,
                                      CountReadByte,
                                      CountRead16,
                                      CountRead32,
                                      WriteBit,
                                      CountWriteByte,
                                      CountWrite16,
                                      CountWrite32,
                                      FlushBits,
                                      WriteBits,
                                      0,
                                      0,
                                      STREAM_COUNTING,
                                      STREAM_BIG_ENDIAN,
                                      STREAM_BIG_ENDIAN,
                                      nullptr,
                                      0,
                                      0,
                                      nullptr};

}  // namespace

void InitMemoryStream(ByteStream* s, uint32_t size, uint8_t* data, uint16_t* status) {
  *s = kMemoryStream;
  // A buffer that is not there holds nothing: every access fails instead of touching it.
  s->data = data;
  s->size = data ? size : 0;
  s->status = status;
}

void InitCountingSink(ByteStream* s, uint16_t* status) {
  *s = kCountingSink;
  s->status = status;
}

bool CommitBytes(ByteStream* s, uint32_t n) {
  if (s->kind == STREAM_MEMORY) {
    if (s->position > s->size || n > s->size - s->position) return Fail(s);
    s->position += n;
    return true;
  }
  return CountBytes(s, n);
}

}  // namespace ljpeg
