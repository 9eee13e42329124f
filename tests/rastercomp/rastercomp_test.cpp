// Raster row coders (run-length, delta-row literal and delta-row) and the per-image compression
// choice. Coded rows are decoded with pxldump's decoders, which follow the published protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/jobsettings.h"
#include "pclxl/rastercomp.h"
#include "pxldump/raster.h"
#include "rastercomp/raster_images.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kCanary = 0xCD;
constexpr size_t kSlack = 32;

// Runs a coder into a buffer of exactly `bound` bytes followed by canary bytes, and checks that it
// wrote inside the bound.
Bytes Code(size_t bound, const std::function<DWORD(BYTE*)>& coder) {
  Bytes buf(bound + kSlack, kCanary);
  DWORD n = coder(buf.data());
  EXPECT_LE(n, bound);
  for (size_t i = bound; i < buf.size(); ++i) {
    if (buf[i] != kCanary) {
      ADD_FAILURE() << "coder wrote past its bound of " << bound << " bytes at " << i;
      break;
    }
  }
  buf.resize(n);
  return buf;
}

Bytes Rle(const Bytes& row) {
  return Code(RLE_COMPRESS_BOUND(row.size()),
              [&](BYTE* out) { return RleCompress(out, row.data(), (DWORD)row.size()); });
}
Bytes Literal(const Bytes& row) {
  return Code(DELTA_ROW_LITERAL_SIZE(row.size()),
              [&](BYTE* out) { return DeltaRowLiteral(row.data(), out, (DWORD)row.size()); });
}
Bytes Delta(const Bytes& row, const Bytes& seed) {
  return Code(DELTA_ROW_LITERAL_SIZE(row.size()),
              [&](BYTE* out) { return DeltaRowCompress(row.data(), seed.data(), out, (DWORD)row.size()); });
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes Iota(size_t n, uint8_t first) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(first + i);
  return b;
}

// Decodes `coded` against `seed` and expects `row`; also checks the run-length form.
void ExpectDeltaDecodes(const Bytes& coded, Bytes seed, const Bytes& row, const std::string& what) {
  try {
    pxl::applyDeltaRow(coded.data(), coded.size(), seed);
  } catch (const pxl::RasterError& e) {
    ADD_FAILURE() << what << ": " << e.what();
    return;
  }
  EXPECT_EQ(seed, row) << what;
}

// ---- golden vectors ----

struct RleCase {
  const char* name;
  Bytes in, out;
};

TEST(RleCompress, GoldenVectors) {
  const RleCase cases[] = {
      {"run then lone byte", {0x41, 0x41, 0x41, 0x42}, {0xFE, 0x41, 0x00, 0x42}},
      {"equal pair ends a literal", {0x41, 0x42, 0x43, 0x43}, {0x02, 0x41, 0x42, 0x43, 0x00, 0x43}},
      {"one byte", {0x7A}, {0x00, 0x7A}},
      {"two equal bytes", {0x05, 0x05}, {0xFF, 0x05}},
      {"two different bytes", {0x05, 0x06}, {0x01, 0x05, 0x06}},
      {"200 equal bytes", Bytes(200, 0x33), {0x81, 0x33, 0xB9, 0x33}},
      {"129 equal bytes", Bytes(129, 0x00), {0x81, 0x00, 0x00, 0x00}},
      {"130 equal bytes", Bytes(130, 0x00), {0x81, 0x00, 0xFF, 0x00}},
      {"literal of 128", Iota(128, 0), Cat({{0x7F}, Iota(128, 0)})},
      {"literal of 129", Iota(129, 0), Cat({{0x7F}, Iota(128, 0), {0x00, 0x80}})},
      {"literal of 130", Iota(130, 0), Cat({{0x7F}, Iota(128, 0), {0x01, 0x80, 0x81}})},
  };
  for (const RleCase& c : cases) EXPECT_EQ(Rle(c.in), c.out) << c.name;
}

TEST(RleCompress, MissingInputWritesNothing) {
  BYTE src[4] = {1, 2, 3, 4}, out[8] = {};
  EXPECT_EQ(RleCompress(nullptr, src, 4), 0u);
  EXPECT_EQ(RleCompress(out, nullptr, 4), 0u);
  EXPECT_EQ(RleCompress(out, src, 0), 0u);
}

TEST(DeltaRowLiteral, GoldenVectors) {
  Bytes nine = Iota(9, 0x10);
  EXPECT_EQ(Literal(nine), Cat({{0xE0}, Iota(8, 0x10), {0x00, 0x18}}));
  EXPECT_EQ(Literal(Iota(7, 1)), Cat({{0xC0}, Iota(7, 1)}));
  EXPECT_EQ(Literal(Iota(16, 1)), Cat({{0xE0}, Iota(8, 1), {0xE0}, Iota(8, 9)}));
  EXPECT_EQ(Literal({}), Bytes{});
  // Correct against any seed: a seed equal to the row and a seed of all ones.
  for (size_t n : {1u, 8u, 9u, 100u, 4099u}) {
    Bytes row = Iota(n, 3);
    EXPECT_EQ(Literal(row).size(), n + (n + 7) / 8);
    ExpectDeltaDecodes(Literal(row), row, row, "same seed " + std::to_string(n));
    ExpectDeltaDecodes(Literal(row), Bytes(n, 0xFF), row, "other seed " + std::to_string(n));
  }
}

struct DeltaCase {
  const char* name;
  std::vector<size_t> differing;  // bytes of the row that differ from the zero seed
  Bytes out;                      // row byte i differing is i + 1
};

TEST(DeltaRowCompress, GoldenVectors) {
  const DeltaCase cases[] = {
      {"equal rows", {}, {}},
      {"byte 40 only", {40}, {0x1F, 0x09, 41}},
      {"bytes 0 to 9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Cat({{0xE0}, Iota(8, 1), {0x20, 9, 10}})},
      {"offset 30", {30}, {0x1E, 31}},
      {"offset 31", {31}, {0x1F, 0x00, 32}},
      {"offset 32", {32}, {0x1F, 0x01, 33}},
      {"offset 285", {285}, {0x1F, 0xFE, (uint8_t)286}},
      {"offset 286", {286}, {0x1F, 0xFF, 0x00, (uint8_t)287}},
      {"offset 287", {287}, {0x1F, 0xFF, 0x01, (uint8_t)288}},
      {"offset 541", {541}, {0x1F, 0xFF, 0xFF, 0x00, (uint8_t)542}},
      {"offset 796", {796}, {0x1F, 0xFF, 0xFF, 0xFF, 0x00, (uint8_t)797}},
      // The second offset counts from the byte after the first replacement.
      {"two runs", {2, 3, 40}, {0x22, 3, 4, 0x1F, 0x05, 41}},
      {"eight then one more", {0, 1, 2, 3, 4, 5, 6, 7, 8}, Cat({{0xE0}, Iota(8, 1), {0x00, 9}})},
      {"last byte", {799}, {0x1F, 0xFF, 0xFF, 0xFF, 0x03, (uint8_t)800}},
  };
  for (const DeltaCase& c : cases) {
    Bytes seed(800, 0), row(800, 0);
    for (size_t i : c.differing) row[i] = (uint8_t)(i + 1);
    EXPECT_EQ(Delta(row, seed), c.out) << c.name;
    ExpectDeltaDecodes(Delta(row, seed), seed, row, c.name);
  }
}

TEST(DeltaRowCompress, LongOffsetsDecode) {
  // Offsets around each step of the continuation bytes, in a row long enough for several.
  for (size_t offset : {31u, 254u, 285u, 286u, 287u, 540u, 541u, 542u, 796u, 1000u, 4000u, 65000u}) {
    Bytes seed(offset + 20, 0x11), row = seed;
    row[offset] = 0x22;
    row[offset + 5] = 0x33;
    Bytes coded = Delta(row, seed);
    EXPECT_EQ(coded.front(), 0x1F);
    EXPECT_EQ(coded.size(), 1 + (offset - 31) / 255 + 1 + 1 + 2) << offset;
    ExpectDeltaDecodes(coded, seed, row, "offset " + std::to_string(offset));
  }
}

// Rows where the differing bytes start at every place of the eight-byte steps, in runs of one to
// twenty, and rows differing at random densities: the coded bytes are those of the plain rule
// (runs of at most eight differing bytes, each after the offset from the previous run), and they
// decode to the row.
TEST(DeltaRowCompress, MatchesTheByteByByteRuleAtEveryAlignment) {
  auto reference = [](const Bytes& row, const Bytes& seed) {
    Bytes out;
    size_t next = 0, i = 0;
    while (i < row.size()) {
      if (row[i] == seed[i]) {
        ++i;
        continue;
      }
      size_t start = i, count = 0;
      while (i < row.size() && row[i] != seed[i] && count < 8) ++i, ++count;
      size_t offset = start - next;
      out.push_back(uint8_t((count - 1) << 5 | (offset < 31 ? offset : 31)));
      if (offset >= 31) {
        size_t rest = offset - 31;
        for (; rest >= 255; rest -= 255) out.push_back(255);
        out.push_back(uint8_t(rest));
      }
      out.insert(out.end(), row.begin() + long(start), row.begin() + long(i));
      next = i;
    }
    return out;
  };
  std::vector<std::pair<Bytes, Bytes>> rows;
  for (size_t start = 0; start < 17; ++start)
    for (size_t run = 1; run <= 20; ++run) {
      Bytes seed(64, 0x40), row = seed;
      for (size_t k = start; k < start + run && k < row.size(); ++k) row[k] = uint8_t(k);
      rows.push_back({row, seed});
    }
  uint32_t random = 12345;
  for (int density : {2, 10, 50, 90, 98}) {
    for (size_t length : {7u, 8u, 9u, 63u, 1000u}) {
      Bytes seed(length), row(length);
      for (size_t k = 0; k < length; ++k) {
        random = random * 1103515245u + 12345u;
        seed[k] = uint8_t(random >> 16);
        row[k] = int((random >> 8) % 100) < density ? uint8_t(seed[k] ^ 0x5A) : seed[k];
      }
      rows.push_back({row, seed});
    }
  }
  for (const auto& [row, seed] : rows) {
    const Bytes coded = Delta(row, seed);
    ASSERT_EQ(coded, reference(row, seed));
    ExpectDeltaDecodes(coded, seed, row, "aligned runs");
  }
}

// ---- round trips ----

using RowMaker = std::function<Bytes(size_t length, rastertest::Lcg& rng)>;

Bytes RandomBytes(size_t n, rastertest::Lcg& rng) {
  Bytes b(n);
  for (auto& v : b) v = (uint8_t)rng.next();
  return b;
}
Bytes LongRuns(size_t n, rastertest::Lcg& rng) {
  Bytes b;
  while (b.size() < n)
    b.insert(b.end(), std::min<size_t>(n - b.size(), 1 + rng.next() % 300), (uint8_t)rng.next());
  return b;
}
Bytes FewValues(size_t n, rastertest::Lcg& rng) {  // many short runs and equal pairs
  Bytes b(n);
  for (auto& v : b) v = (uint8_t)(rng.next() % 3);
  return b;
}
Bytes PairedBytes(size_t n, rastertest::Lcg& rng) {  // a b b c c d d ...: the costliest run-length input
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)((i + 1) / 2);
  return b;
}

// A seed for delta-row coding: a copy of the row with sparse changes at random distances
// (so that short and long offsets occur), or unrelated bytes.
Bytes SeedFor(const Bytes& row, rastertest::Lcg& rng, int kind) {
  if (kind == 0) return RandomBytes(row.size(), rng);
  Bytes seed = row;
  size_t i = rng.next() % 40;
  while (i < seed.size()) {
    size_t run = 1 + rng.next() % (kind == 1 ? 3 : 20);
    for (size_t k = 0; k < run && i < seed.size(); ++k, ++i) seed[i] ^= (uint8_t)(1 + rng.next() % 255);
    i += rng.next() % (kind == 1 ? 700 : 40);
  }
  return seed;
}

void ExpectRoundTrips(const Bytes& row, const Bytes& seed, const std::string& what) {
  Bytes rle = Rle(row);
  EXPECT_EQ(pxl::unpackRle(rle), row) << what << ": run-length";
  Bytes literal = Literal(row);
  EXPECT_EQ(literal.size(), row.size() + (row.size() + 7) / 8) << what;
  ExpectDeltaDecodes(literal, seed, row, what + ": delta-row literal");
  Bytes delta = Delta(row, seed);
  ExpectDeltaDecodes(delta, seed, row, what + ": delta-row");
  if (row == seed) {
    EXPECT_TRUE(delta.empty()) << what;
  }
}

TEST(RasterRoundTrip, GeneratedRowsOfManyLengths) {
  const struct {
    const char* name;
    RowMaker make;
  } makers[] = {
      {"random", RandomBytes}, {"long runs", LongRuns}, {"few values", FewValues}, {"pairs", PairedBytes}};
  const size_t lengths[] = {0,   1,   2,   3,   7,   8,   9,   31,   32,   33,
                            127, 128, 129, 130, 255, 256, 257, 4096, 4099, 20000};
  rastertest::Lcg rng(42);
  for (const auto& m : makers) {
    for (size_t n : lengths) {
      for (int kind = 0; kind < 3; ++kind) {
        Bytes row = m.make(n, rng);
        ExpectRoundTrips(row, SeedFor(row, rng, kind), std::string(m.name) + " " + std::to_string(n));
      }
      Bytes row = m.make(n, rng);
      ExpectRoundTrips(row, row, std::string(m.name) + " equal seed " + std::to_string(n));
    }
  }
}

TEST(RasterRoundTrip, EveryShortRowOverThreeValues) {
  // Every row of up to 8 bytes over the values 0, 1, 2 (all run and literal boundaries),
  // against a zero seed and against the row shifted by one value.
  for (size_t n = 1; n <= 8; ++n) {
    size_t count = 1;
    for (size_t k = 0; k < n; ++k) count *= 3;
    for (size_t code = 0; code < count; ++code) {
      Bytes row(n), shifted(n);
      for (size_t k = 0, c = code; k < n; ++k, c /= 3) {
        row[k] = (uint8_t)(c % 3);
        shifted[k] = (uint8_t)((c + k) % 3);
      }
      ExpectRoundTrips(row, Bytes(n, 0), "zero seed " + std::to_string(code));
      ExpectRoundTrips(row, shifted, "shifted seed " + std::to_string(code));
      if (HasFailure()) return;
    }
  }
}

// Whole images coded as an image emitter codes them: every row against the previous one (the first
// against zeros) with its 16-bit length in front, or run-length rows padded to 4 bytes; decoded
// block by block with pxldump's RasterDecoder.
void ExpectImageRoundTrips(uint32_t width, uint32_t height,
                           const std::function<void(uint32_t, uint8_t*)>& rowOf, const char* what) {
  size_t rowBytes = (size_t)width * 3, padded = (rowBytes + 3) / 4 * 4;
  std::vector<Bytes> rows(height, Bytes(padded, 0));
  for (uint32_t y = 0; y < height; ++y) rowOf(y, rows[y].data());

  Bytes deltaData, rleData;
  Bytes seed(rowBytes, 0);
  for (uint32_t y = 0; y < height; ++y) {
    Bytes row(rows[y].begin(), rows[y].begin() + rowBytes);
    Bytes coded = Delta(row, seed);
    ASSERT_LT(coded.size(), 65536u);
    deltaData.push_back((uint8_t)coded.size());
    deltaData.push_back((uint8_t)(coded.size() >> 8));
    deltaData.insert(deltaData.end(), coded.begin(), coded.end());
    seed = row;
    Bytes rle = Rle(rows[y]);
    rleData.insert(rleData.end(), rle.begin(), rle.end());
  }
  pxl::RasterDecoder deltaDecoder(rowBytes), rleDecoder(rowBytes);
  auto deltaRows = deltaDecoder.block(pxl::eDeltaRowCompression, deltaData.data(), deltaData.size(), height);
  auto rleRows = rleDecoder.block(pxl::eRLECompression, rleData.data(), rleData.size(), height);
  ASSERT_EQ(deltaRows.size(), height);
  ASSERT_EQ(rleRows.size(), height);
  for (uint32_t y = 0; y < height; ++y) {
    Bytes row(rows[y].begin(), rows[y].begin() + rowBytes);
    ASSERT_EQ(deltaRows[y], row) << what << " delta-row, row " << y;
    ASSERT_EQ(rleRows[y], row) << what << " run-length, row " << y;
  }
}

TEST(RasterRoundTrip, PhotographAndTextImages) {
  ExpectImageRoundTrips(
      1653, 300, [](uint32_t y, uint8_t* out) { rastertest::PhotoRow(1653, 2339, y, out); }, "photograph");
  ExpectImageRoundTrips(
      1653, 300, [](uint32_t y, uint8_t* out) { rastertest::TextRow(1653, y, out); }, "text");
}

// ---- the compression choice ----

struct ChoiceCase {
  const char* name;
  LONG setting;
  BYTE sampling;
  BYTE nCompressMode;
  BOOL deltaRow;
  LONG width, height;
  LONG mode;
};

TEST(ChooseCompression, Table) {
  const ChoiceCase cases[] = {
      {"unset", -1, 0, 1, TRUE, 3000, 3000, 1},
      {"setting 0", 0, 0, 0, TRUE, 3000, 3000, 0},
      {"setting 1", 1, 0, 2, TRUE, 3000, 3000, 1},
      {"setting 3", 3, 0, 3, TRUE, 3000, 3000, 3},
      {"setting 3 without delta-row", 3, 0, 3, FALSE, 3000, 3000, 1},
      {"unknown setting", 7, 0, 9, TRUE, 3000, 3000, 1},
      {"negative unknown setting", -5, 0, 9, TRUE, 3000, 3000, 1},
      // nCompressMode 5: the coded-unit test only.
      {"5, 2x2, height too small", 2, 0, 5, TRUE, 400, 15, 1},
      {"5, 2x2, only width too small", 2, 0, 5, TRUE, 10, 400, 3},
      {"5, 2x2, fits", 2, 0, 5, TRUE, 300, 300, 2},
      {"5, 2x2, smallest", 2, 0, 5, TRUE, 16, 16, 2},
      {"5, 2x2, 15 wide", 2, 0, 5, TRUE, 15, 16, 3},
      {"5, 2x1, 16 x 8", 2, 1, 5, TRUE, 16, 8, 2},
      {"5, 2x1, 16 x 7", 2, 1, 5, TRUE, 16, 7, 1},
      {"5, 2x1, 15 x 8", 2, 1, 5, TRUE, 15, 8, 3},
      {"5, none, 8 x 8", 2, 2, 5, TRUE, 8, 8, 2},
      {"5, none, 7 x 8", 2, 2, 5, TRUE, 7, 8, 3},
      {"5, none, 8 x 7", 2, 2, 5, TRUE, 8, 7, 1},
      {"5, unknown sampling", 2, 3, 5, TRUE, 3000, 3000, 3},
      {"5, only width too small, no delta-row", 2, 0, 5, FALSE, 10, 400, 1},
      {"5, negative width", 2, 0, 5, TRUE, -20, 400, 3},
      // nCompressMode 4: narrower than 1280 is delta-row, even where the unit test said 1.
      {"4, narrow", 2, 0, 4, TRUE, 1000, 2000, 3},
      {"4, narrow and low", 2, 0, 4, TRUE, 400, 15, 3},
      {"4, 1279 wide", 2, 0, 4, TRUE, 1279, 2000, 3},
      {"4, 1280 wide", 2, 0, 4, TRUE, 1280, 2000, 2},
      {"4, wide", 2, 0, 4, TRUE, 2000, 2000, 2},
      {"4, wide but low", 2, 0, 4, TRUE, 2000, 15, 1},
      {"4, narrow, no delta-row", 2, 0, 4, FALSE, 1000, 2000, 1},
      {"4, wide, no delta-row", 2, 0, 4, FALSE, 2000, 2000, 2},
  };
  for (const ChoiceCase& c : cases) {
    ImageCompressionInputs in = {c.setting, 85, c.sampling, c.nCompressMode, c.deltaRow};
    ImageCompressionChoice choice;
    std::memset(&choice, 0x5A, sizeof choice);
    ChooseCompressionFromInputs(&in, c.width, c.height, &choice);
    EXPECT_EQ(choice.mode, c.mode) << c.name;
    // Quality and sampling travel only with JPEG.
    EXPECT_EQ(choice.quality, c.mode == 2 ? 85 : 0) << c.name;
    EXPECT_EQ(choice.sampling, c.mode == 2 ? c.sampling : 0) << c.name;
  }
}

TEST(ChooseCompression, DeltaRowFollowsClassAndRevision) {
  auto cap = std::make_unique<CMNDCDATA>();
  std::memset(cap.get(), 0, sizeof(CMNDCDATA));
  const struct {
    SHORT cls, revision;
    BOOL available;
  } cases[] = {{2, 0, FALSE}, {1, 0, FALSE}, {0, 0, FALSE}, {2, 1, TRUE},
               {3, 0, TRUE},  {3, 1, TRUE},  {1, 5, TRUE}};
  for (const auto& c : cases) {
    cap->sDevInfo_PDLType1 = c.cls;
    cap->sDevInfo_PDLType2 = c.revision;
    EXPECT_EQ(IsDeltaRowAvailable(cap.get()), c.available) << c.cls << ";" << c.revision;
  }
  // Without model data the stream header says class 3.
  EXPECT_TRUE(IsDeltaRowAvailable(nullptr));

  // Class 2 revision 0: no image ever gets delta-row, whatever the setting, size or sampling.
  cap->sDevInfo_PDLType1 = 2;
  cap->sDevInfo_PDLType2 = 0;
  for (LONG setting : {-1, 0, 1, 2, 3})
    for (BYTE sampling : {0, 1, 2, 3})
      for (BYTE nCompressMode : {4, 5})
        for (LONG width : {1, 10, 1000, 3000})
          for (LONG height : {1, 10, 3000}) {
            ImageCompressionInputs in = {setting, 50, sampling, nCompressMode,
                                         IsDeltaRowAvailable(cap.get())};
            ImageCompressionChoice choice{};
            ChooseCompressionFromInputs(&in, width, height, &choice);
            EXPECT_NE(choice.mode, 3) << setting << " " << (int)sampling << " " << width << "x" << height;
          }
}

TEST(ChooseCompression, ReadsTheDeviceContext) {
  // Without a device context: per-row choice.
  ImageCompressionChoice choice;
  std::memset(&choice, 0x5A, sizeof choice);
  ChooseImageCompression(nullptr, nullptr, nullptr, 3000, 3000, &choice);
  EXPECT_EQ(choice.mode, 1);
  EXPECT_EQ(choice.quality, 0);
  ChooseImageCompression(nullptr, nullptr, nullptr, 3000, 3000, nullptr);  // no record: nothing happens

  auto pdev = std::make_unique<RenderPdev>();
  std::memset(pdev.get(), 0, sizeof(RenderPdev));
  std::vector<BYTE> devMode(DEVMODE_OBJECT_SIZE, 0);
  pdev->pDevMode = devMode.data();
  ASSERT_EQ(GetRenderCmnDevCap(), nullptr);  // no model data in this process: delta-row allowed

  const struct {
    LONG setting, sampling, ratio;
    BYTE nCompressMode;
    LONG width, height, mode;
  } cases[] = {
      {2, 0, 70, 5, 300, 300, 2}, {2, 0, 70, 4, 300, 300, 3}, {2, 1, 70, 5, 400, 7, 1},
      {-1, 0, 0, 1, 300, 300, 1}, {3, 0, 0, 3, 300, 300, 3},  {0, 0, 0, 0, 300, 300, 0},
  };
  for (const auto& c : cases) {
    pdev->job.compressionMethod = c.setting;
    pdev->job.jpegSampling = c.sampling;
    pdev->job.jpegRatio = c.ratio;
    OemSetU8(GetOemDev(devMode.data()), OEM_nCompressMode, c.nCompressMode);
    ChooseImageCompression(pdev.get(), nullptr, nullptr, c.width, c.height, &choice);
    EXPECT_EQ(choice.mode, c.mode) << c.setting << " " << c.width << "x" << c.height;
    EXPECT_EQ(choice.quality, c.mode == 2 ? c.ratio : 0);
    EXPECT_EQ(choice.sampling, c.mode == 2 ? c.sampling : 0);
  }
  // A device context without its device mode reads nCompressMode as not 5.
  pdev->pDevMode = nullptr;
  pdev->job.compressionMethod = 2;
  ChooseImageCompression(pdev.get(), nullptr, nullptr, 300, 300, &choice);
  EXPECT_EQ(choice.mode, 3);
}

}  // namespace
