// Byte streams of the JPEG encoder: a memory stream over a caller's buffer (pixel input and the
// encode pass's output) and a counting sink that stores nothing but counts exactly the bytes a
// memory stream would store (the size pass's output).
#pragma once

#include <cstdint>

namespace ljpeg {

struct ByteStream;

// Byte orders of SetReadOrder / SetWriteOrder.
constexpr uint8_t STREAM_BIG_ENDIAN = 0;
constexpr uint8_t STREAM_LITTLE_ENDIAN = 1;

// Kinds of stream.
constexpr uint8_t STREAM_COUNTING = 0;
constexpr uint8_t STREAM_MEMORY = 1;

// Seek origins.
constexpr int STREAM_SEEK_SET = 0;
constexpr int STREAM_SEEK_CUR = 1;
constexpr int STREAM_SEEK_END = 2;

struct ByteStream {
  // Operations, in slot order. Every one takes the stream first; those returning bool report
  // success. A failure beyond the stream's size ORs 0x05 into *status (when set).
  void (*SetReadOrder)(ByteStream* s, uint8_t order);
  void (*SetWriteOrder)(ByteStream* s, uint8_t order);
  uint32_t (*Tell)(ByteStream* s);
  bool (*Seek)(ByteStream* s, int32_t offset, int whence);
  bool (*ReadBit)(ByteStream* s, uint8_t* bit);
  bool (*ReadByte)(ByteStream* s, uint8_t* value);
  bool (*Read16)(ByteStream* s, uint16_t* value);
  bool (*Read32)(ByteStream* s, uint32_t* value);
  bool (*WriteBit)(ByteStream* s, uint32_t bit);
  bool (*WriteByte)(ByteStream* s, uint8_t value);
  bool (*Write16)(ByteStream* s, uint16_t value);
  bool (*Write32)(ByteStream* s, uint32_t value);
  bool (*FlushBits)(ByteStream* s);
  bool (*WriteBits)(ByteStream* s, uint32_t count, uint16_t value);

  // Open state, used directly by the encoder where it works in bulk.
  uint32_t bitBuffer;  // writing: partial byte filled from bit 7 down; reading: current byte
  uint32_t bitCount;   // writing: bits in the partial byte; reading: bits still unread
  uint8_t kind;        // STREAM_MEMORY or STREAM_COUNTING
  uint8_t readOrder;
  uint8_t writeOrder;
  uint8_t* data;      // memory stream: the buffer; counting sink: null
  uint32_t size;      // memory stream: bytes usable; counting sink: high-water mark
  uint32_t position;  // index of the next byte
  uint16_t* status;   // the call's status word, or null
};

// A memory stream over size bytes at data: position 0, no pending bits, little-endian both ways.
void InitMemoryStream(ByteStream* s, uint32_t size, uint8_t* data, uint16_t* status);

// A counting sink: every field cleared.
void InitCountingSink(ByteStream* s, uint16_t* status);

// Accounts for n bytes at the stream's position that the caller has already stored (memory
// stream) or only counted (counting sink): advances the position, raises the high-water mark.
// Fails (0x05) when the bytes do not fit the buffer or the count would pass 32 bits.
bool CommitBytes(ByteStream* s, uint32_t n);

}  // namespace ljpeg
