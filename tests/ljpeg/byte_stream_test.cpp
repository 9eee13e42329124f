// Memory stream and counting sink: the two must count every write identically, refuse any byte
// beyond the buffer with 0x05 and never touch memory outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "byte_stream.h"

using namespace ljpeg;

namespace {

// The usable buffer sits between four 0xEE bytes on each side, so a write just outside it shows up
// in GuardsIntact. The stream keeps pointers into guard and to status, so a fixture must not be
// copied or moved once built.
struct MemoryFixture {
  std::vector<uint8_t> guard;  // buffer with sentinel bytes around the usable part
  // A refusal that reports a code turns this into 0x2005, so a value still at 0x2000 proves that
  // none was reported.
  uint16_t status = 0x2000;
  ByteStream s{};
  explicit MemoryFixture(uint32_t size) : guard(size + 8, 0xEE) {
    InitMemoryStream(&s, size, guard.data() + 4, &status);
  }
  uint8_t at(uint32_t i) const { return guard[4 + i]; }
  // The size must be the one given to the constructor, because it locates the rear sentinels. For
  // size 2 they are guard[6] to guard[9].
  bool GuardsIntact(uint32_t size) const {
    for (int i = 0; i < 4; ++i) {
      if (guard[i] != 0xEE || guard[4 + size + i] != 0xEE) return false;
    }
    return true;
  }
};

// Returns void because ASSERT_TRUE needs that. A failed write ends only this helper, and the
// calling test goes on.
void WriteBitsOf(ByteStream* s, const char* bits) {
  for (const char* p = bits; *p; ++p) ASSERT_TRUE(s->WriteBit(s, *p == '1'));
}

}  // namespace

TEST(MemoryStream, RefusesBytesPastItsSizeWith05AndLeavesThePosition) {
  MemoryFixture m(2);
  // Streams start in little-endian order, which would store this marker as D8 FF.
  m.s.SetWriteOrder(&m.s, STREAM_BIG_ENDIAN);
  EXPECT_TRUE(m.s.Write16(&m.s, 0xFFD8));
  EXPECT_EQ(m.at(0), 0xFF);
  EXPECT_EQ(m.at(1), 0xD8);
  EXPECT_FALSE(m.s.WriteByte(&m.s, 0x00));
  EXPECT_EQ(m.status, 0x2005);
  EXPECT_EQ(m.s.Tell(&m.s), 2u);
  EXPECT_TRUE(m.GuardsIntact(2));
}

TEST(MemoryStream, WriteOrdersOfSixteenAndThirtyTwoBits) {
  MemoryFixture m(12);
  m.s.SetWriteOrder(&m.s, STREAM_LITTLE_ENDIAN);  // also the initial order
  EXPECT_TRUE(m.s.Write16(&m.s, 0x1234));
  EXPECT_TRUE(m.s.Write32(&m.s, 0xA1B2C3D4));
  m.s.SetWriteOrder(&m.s, STREAM_BIG_ENDIAN);
  EXPECT_TRUE(m.s.Write16(&m.s, 0x1234));
  EXPECT_TRUE(m.s.Write32(&m.s, 0xA1B2C3D4));
  const uint8_t expected[] = {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m.at(i), expected[i]) << i;
  // The two 16-bit and two 32-bit writes filled all 12 bytes, so not even the first byte of this
  // one has room.
  EXPECT_FALSE(m.s.Write32(&m.s, 1));
  EXPECT_EQ(m.status, 0x2005);
  EXPECT_TRUE(m.GuardsIntact(12));
}

TEST(MemoryStream, ReadsInBothOrdersAndStopsAtTheSize) {
  std::vector<uint8_t> data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  uint16_t status = 0x2000;
  ByteStream s;
  InitMemoryStream(&s, 7, data.data(), &status);
  uint16_t v16 = 0;
  uint32_t v32 = 0;
  uint8_t b = 0;
  EXPECT_TRUE(s.Read16(&s, &v16));
  EXPECT_EQ(v16, 0x0201);
  // The order applies to later reads only. The first read gave 0x0201 from 01 02, and the next
  // takes 03 04 05 06 with the high byte first.
  s.SetReadOrder(&s, STREAM_BIG_ENDIAN);
  EXPECT_TRUE(s.Read32(&s, &v32));
  EXPECT_EQ(v32, 0x03040506u);
  EXPECT_TRUE(s.ReadByte(&s, &b));
  EXPECT_EQ(b, 0x07);
  EXPECT_EQ(status, 0x2000);
  EXPECT_FALSE(s.ReadByte(&s, &b));
  EXPECT_EQ(status, 0x2005);
}

TEST(MemoryStream, FlushBitsPadsWithOnesAndStuffsAfterFF) {
  // Padding fills the open byte with ones: 101 becomes 10111111, or 0xBF, and seven zeros become
  // 0x01. Seven ones become 0xFF, which needs a stuffed zero behind it. With nothing pending, a
  // flush must store nothing.
  struct Case {
    const char* pending;
    std::vector<uint8_t> stored;
  } cases[] = {
      {"101", {0xBF}},
      {"1111111", {0xFF, 0x00}},
      {"", {}},
      {"0000000", {0x01}},
  };
  for (const Case& c : cases) {
    MemoryFixture m(4);
    WriteBitsOf(&m.s, c.pending);
    ASSERT_TRUE(m.s.FlushBits(&m.s)) << c.pending;
    ASSERT_EQ(m.s.position, c.stored.size()) << c.pending;
    for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(m.at(uint32_t(i)), c.stored[i]) << c.pending;
    EXPECT_EQ(m.s.bitCount, 0u);
  }
}

TEST(MemoryStream, AStuffedZeroWithoutRoomFailsWith05) {
  MemoryFixture m(1);
  WriteBitsOf(&m.s, "1111111");
  EXPECT_FALSE(m.s.WriteBit(&m.s, 1));  // 0xFF fits, its stuffed zero does not
  EXPECT_EQ(m.status, 0x2005);
  EXPECT_TRUE(m.GuardsIntact(1));
}

TEST(MemoryStream, WriteBitsFailsWithoutAStatusCode) {
  MemoryFixture m(1);
  EXPECT_TRUE(m.s.WriteBits(&m.s, 8, 0x00A5));
  EXPECT_EQ(m.at(0), 0xA5);
  // Unlike WriteBit, this call leaves the status at 0x2000 when the buffer is full, so callers
  // have to check the return value.
  EXPECT_FALSE(m.s.WriteBits(&m.s, 8, 0x0012));
  EXPECT_EQ(m.status, 0x2000);
}

TEST(MemoryStream, ReadBitSkipsTheStuffedZeroAndRejectsMarkers) {
  std::vector<uint8_t> data = {0xFF, 0x00, 0x80};
  uint16_t status = 0x2000;
  ByteStream s;
  InitMemoryStream(&s, 3, data.data(), &status);
  uint8_t bit = 0;
  // These eight ones are the 0xFF. The ninth bit must be the top bit of 0x80; if the stuffed zero
  // were read as data, it would be 0.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(s.ReadBit(&s, &bit));
    EXPECT_EQ(bit, 1);
  }
  ASSERT_TRUE(s.ReadBit(&s, &bit));
  EXPECT_EQ(bit, 1);
  ASSERT_TRUE(s.ReadBit(&s, &bit));
  EXPECT_EQ(bit, 0);

  std::vector<uint8_t> marker = {0xFF, 0xD9};
  // Starting over must drop the six unread bits of 0x80, or ReadBit would return one of them
  // instead of meeting the marker.
  InitMemoryStream(&s, 2, marker.data(), &status);
  EXPECT_FALSE(s.ReadBit(&s, &bit));
  EXPECT_EQ(status, 0x2005);
}

TEST(MemoryStream, SeekStaysInsideTheBuffer) {
  std::vector<uint8_t> data(10);
  uint16_t status = 0x2000;
  ByteStream s;
  InitMemoryStream(&s, 10, data.data(), &status);
  // The cases run in order on one stream, each starting where the last one ended: 4, then 4 + 3 =
  // 7, then 10 - 2 = 8. A refused seek leaves the position at 8. Targets run from 0 to 9, so the
  // end itself is refused, although writing can leave the position there.
  struct Case {
    int32_t offset;
    int whence;
    bool ok;
    uint32_t position;
  } cases[] = {
      {4, STREAM_SEEK_SET, true, 4},    {3, STREAM_SEEK_CUR, true, 7},
      {-2, STREAM_SEEK_END, true, 8},   {10, STREAM_SEEK_SET, false, 8},
      {-9, STREAM_SEEK_CUR, false, 8},  {0, STREAM_SEEK_END, false, 8},
      {-11, STREAM_SEEK_END, false, 8}, {0, 3, false, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Seek(&s, c.offset, c.whence), c.ok) << c.offset << "/" << c.whence;
    EXPECT_EQ(s.position, c.position) << c.offset << "/" << c.whence;
  }
}

TEST(CountingSink, CountsExactlyWhatTheMemoryStreamStores) {
  uint16_t status = 0x2000;
  ByteStream sink;
  InitCountingSink(&sink, &status);
  EXPECT_TRUE(sink.Write16(&sink, 0xFFD8));
  WriteBitsOf(&sink, "11111111");
  // The eight ones already completed a byte, so this flush has nothing to pad and adds nothing to
  // the count.
  EXPECT_TRUE(sink.FlushBits(&sink));
  EXPECT_EQ(sink.size, 4u);  // two marker bytes, 0xFF and its stuffed zero

  // The same sequence of mixed writes through both kinds ends at the same position.
  MemoryFixture m(64);
  ByteStream* streams[] = {&sink, &m.s};
  // Resets the sink to zero so that both streams start level.
  InitCountingSink(&sink, &status);
  for (ByteStream* s : streams) {
    s->SetWriteOrder(s, STREAM_BIG_ENDIAN);
    EXPECT_TRUE(s->Write32(s, 0xFFFFFFFF));
    // The 13 and 11 bits join across the two calls into FF FF F0. The single one bit after them is
    // padded by the flush to another 0xFF.
    EXPECT_TRUE(s->WriteBits(s, 13, 0x1FFF));
    EXPECT_TRUE(s->WriteBits(s, 11, 0x07F0));
    EXPECT_TRUE(s->WriteBit(s, 1));
    EXPECT_TRUE(s->FlushBits(s));
    EXPECT_TRUE(s->WriteByte(s, 0xFF));
  }
  EXPECT_EQ(sink.position, m.s.position);
  EXPECT_EQ(sink.size, m.s.position);
  // This status belongs to the sink alone; the memory stream reports into m.status.
  EXPECT_EQ(status, 0x2000);
  uint8_t b;
  EXPECT_FALSE(sink.ReadByte(&sink, &b));
  EXPECT_EQ(status, 0x2000) << "reads of the sink fail without a code";
}

TEST(CountingSink, SeekingBackKeepsTheHighWaterMark) {
  uint16_t status = 0x2000;
  ByteStream sink;
  InitCountingSink(&sink, &status);
  for (int i = 0; i < 10; ++i) sink.WriteByte(&sink, 0);
  EXPECT_TRUE(sink.Seek(&sink, 3, STREAM_SEEK_SET));
  EXPECT_TRUE(sink.WriteByte(&sink, 0));
  EXPECT_EQ(sink.Tell(&sink), 4u);
  EXPECT_EQ(sink.size, 10u);
  // The end is the highest count reached, not the current position: 10 - 2 = 8, although the
  // position was 4.
  EXPECT_TRUE(sink.Seek(&sink, -2, STREAM_SEEK_END));
  EXPECT_EQ(sink.position, 8u);
  EXPECT_FALSE(sink.Seek(&sink, -9, STREAM_SEEK_CUR));
  EXPECT_FALSE(sink.Seek(&sink, 0, 7));
}

TEST(CountingSink, RefusesACountPastThirtyTwoBitsInsteadOfWrapping) {
  uint16_t status = 0x2000;
  ByteStream sink;
  InitCountingSink(&sink, &status);
  // Setting the position directly stands in for four billion writes. One byte reaches 0xFFFFFFFF,
  // and two more would wrap to 1, so Write16 has to be refused whole.
  sink.position = 0xFFFFFFFEu;
  EXPECT_TRUE(sink.WriteByte(&sink, 0));
  EXPECT_FALSE(sink.Write16(&sink, 0));
  EXPECT_EQ(status, 0x2005);
  EXPECT_EQ(sink.size, 0xFFFFFFFFu);
}
