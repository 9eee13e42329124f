// Codes an A4 page at 600 dpi (4960 x 7016 pixels, 24-bit rows) row by row as the image emitter
// does, for a photograph-like and a text-like page, with each row method:
//   none       uncompressed rows
//   rle        per row the smaller of run-length and uncompressed (choice mode 1)
//   delta-row  every row against the previous one, with its 16-bit length (choice mode 3)
// Reports the output bytes per page and the megapixels coded per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "pclxl/rastercomp.h"
#include "rastercomp/raster_images.h"

namespace {

constexpr uint32_t kWidth = 4960, kHeight = 7016;
constexpr size_t kRowBytes = size_t(kWidth) * 3;  // already a multiple of 4: no padding

const std::vector<uint8_t>& Page(int kind) {
  static std::vector<uint8_t> pages[2];
  std::vector<uint8_t>& page = pages[kind];
  if (page.empty()) {
    page.resize(kRowBytes * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
      if (kind == 0)
        rastertest::PhotoRow(kWidth, kHeight, y, &page[y * kRowBytes]);
      else
        rastertest::TextRow(kWidth, y, &page[y * kRowBytes]);
    }
  }
  return page;
}

enum Method { kNone = 0, kRle = 1, kDeltaRow = 3 };

size_t CodePage(const std::vector<uint8_t>& page, int method, std::vector<uint8_t>& out) {
  size_t total = 0;
  const uint8_t* seed = nullptr;
  std::vector<uint8_t> zeros(kRowBytes, 0);
  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint8_t* row = &page[y * kRowBytes];
    switch (method) {
      case kNone:
        std::copy(row, row + kRowBytes, out.begin());
        total += kRowBytes;
        break;
      case kRle:
        total += std::min<size_t>(RleCompress(out.data(), row, (DWORD)kRowBytes), kRowBytes);
        break;
      case kDeltaRow:
        total += 2 + DeltaRowCompress(row, seed ? seed : zeros.data(), out.data() + 2, (DWORD)kRowBytes);
        seed = row;
        break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  return total;
}

void BM_CodePage(benchmark::State& state) {
  const int kind = (int)state.range(0), method = (int)state.range(1);
  const std::vector<uint8_t>& page = Page(kind);
  // One output buffer per image, as the emitter allocates it: six times the padded row.
  std::vector<uint8_t> out(6 * kRowBytes);
  size_t bytes = 0;
  for (auto _ : state) bytes = CodePage(page, method, out);
  state.SetLabel(std::string(kind == 0 ? "photograph" : "text") + (method == kNone  ? " none"
                                                                   : method == kRle ? " rle"
                                                                                    : " delta-row"));
  state.counters["bytes_per_page"] = double(bytes);
  state.counters["ratio"] = double(bytes) / double(page.size());
  state.counters["Mpixel_per_s"] =
      benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_CodePage)
    ->ArgsProduct({{0, 1}, {kNone, kRle, kDeltaRow}})
    ->ArgNames({"page", "method"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
