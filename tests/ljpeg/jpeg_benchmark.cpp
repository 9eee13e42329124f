// Encodes a colour band of an A4 page at 600 dpi (4960 x 256 pixels, 24-bit blue-first rows,
// bottom-up as the rendering core hands them over) with ZEDQ_JPG's two calls and with
// libjpeg-turbo at the same quality and subsampling, then prints the time and size ratios of the
// fastest runs.
// libjpeg-turbo runs its SIMD path by default; run with JSIMD_FORCENONE=1 for its scalar path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "jpeg_encoder.h"
#include "jpeg_test_support.h"

namespace {

constexpr uint32_t kWidth = 4960, kHeight = 256;
constexpr uint8_t kQuality = 75;
// Both calls of ZEDQ_JPG together take at most this many times libjpeg-turbo's one pass.
constexpr double kGoalRatio = 2.0;

const jpegtest::Bitmap& Band() {
  static const jpegtest::Bitmap band = jpegtest::MakeScene(kWidth, kHeight, 24, 1, 3);
  return band;
}

// Fastest run of each: the least disturbed by other work on the machine.
struct Result {
  double seconds = 1e9;
  int64_t runs = 0;
  size_t bytes = 0;
};
Result gZedq[3], gTurbo[3];

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_ZedqJpg(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  const jpegtest::Bitmap& band = Band();
  std::vector<uint8_t> out;
  Result& r = gZedq[sampling];
  r = {};
  for (auto _ : state) {
    double t0 = Now();
    // The rendering core's order: size pass, buffer, encode pass.
    JpegEncodeParams p = jpegtest::ParamsFor(band, kQuality, sampling);
    if (ljpeg::EncodeJpegImage(&p, 0) != 0) state.SkipWithError("size pass failed");
    out.resize(p.outputSize);
    p.output = out.data();
    if (ljpeg::EncodeJpegImage(&p, 1) != 0) state.SkipWithError("encode pass failed");
    benchmark::DoNotOptimize(out.data());
    r.seconds = std::min(r.seconds, Now() - t0);
    r.runs++;
    r.bytes = p.outputSize;
  }
  state.counters["bytes"] = double(r.bytes);
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void BM_LibjpegTurbo(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  const jpegtest::Bitmap& band = Band();
  const uint32_t pitch = jpegtest::Pitch(kWidth, 24);
  std::vector<JSAMPROW> rows(kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    rows[y] = const_cast<JSAMPROW>(band.bytes.data() + size_t(kHeight - 1 - y) * pitch);
  }
  Result& r = gTurbo[sampling];
  r = {};
  for (auto _ : state) {
    double t0 = Now();
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    cinfo.comp_info[0].h_samp_factor = sampling == 2 ? 1 : 2;
    cinfo.comp_info[0].v_samp_factor = sampling == 0 ? 2 : 1;
    jpeg_start_compress(&cinfo, TRUE);
    jpeg_write_scanlines(&cinfo, rows.data(), kHeight);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(mem);
    r.seconds = std::min(r.seconds, Now() - t0);
    r.runs++;
    r.bytes = size;
    std::free(mem);
  }
  state.counters["bytes"] = double(r.bytes);
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

BENCHMARK(BM_ZedqJpg)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurbo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* simd = std::getenv("JSIMD_FORCENONE");
  const char* path = simd && simd[0] == '1' ? "scalar path (JSIMD_FORCENONE=1)" : "default (SIMD) path";
  const char* names[3] = {"2x2", "2x1", "none"};
  std::printf("\nA4 band %ux%u at 600 dpi, quality %u, against libjpeg-turbo's %s:\n", kWidth, kHeight,
              kQuality, path);
  for (int s = 0; s < 3; ++s) {
    if (gZedq[s].runs == 0 || gTurbo[s].runs == 0) continue;
    double tz = gZedq[s].seconds, tt = gTurbo[s].seconds;
    std::printf(
        "  sampling %-4s  ZEDQ_JPG %7.2f ms (both calls)  libjpeg-turbo %7.2f ms  time ratio %.2f (goal: at "
        "most %.2f)  size ratio %.3f\n",
        names[s], tz * 1e3, tt * 1e3, tz / tt, kGoalRatio, double(gZedq[s].bytes) / double(gTurbo[s].bytes));
  }
  return 0;
}
