// Vector pages per second through the engine host and ZEDQ_RND.DLL, and the PCL XL bytes a dense
// page of paths costs.
#include <benchmark/benchmark.h>

#include <string>

#include "pxl_host_support.h"

namespace {

// A page of 2000 figures: filled triangles, stroked polylines, Béziers and dashed lines under
// changing brushes, pens and clips.
std::string DensePage() {
  std::string page = "page\n";
  for (int i = 0; i < 500; ++i) {
    // Figure i takes a cell 180 wide and 300 high, 25 to a row: i = 26 gives x = 280, y = 400. Its
    // shapes stay within 150 by 280, so neighbouring cells don't overlap.
    int x = 100 + (i % 25) * 180, y = 100 + (i / 25) * 300;
    std::string xs = std::to_string(x), ys = std::to_string(y);
    // The brush alternates and the pen width cycles through 1 to 4, so both differ from the step
    // before and the writer's state cache can't leave them out.
    page += "brush solid #" + std::string(i % 2 ? "336699" : "993366") + "\n";
    page += "pen width=" + std::to_string(1 + i % 4) + " color=#000000" + (i % 5 == 0 ? " style=dash" : "") +
            "\n";
    // A new clip comes every second row and holds until the next, its height growing from 2000 to
    // 4250.
    if (i % 50 == 0) page += "clip rect 0 0 4000 " + std::to_string(2000 + i * 5) + "\n";
    page += "path both move " + xs + " " + ys + " line " + std::to_string(x + 150) + " " + ys + " line " +
            xs + " " + std::to_string(y + 150) + " close\n";
    page += "polyline " + xs + " " + std::to_string(y + 160) + " " + std::to_string(x + 60) + " " +
            std::to_string(y + 200) + " " + std::to_string(x + 120) + " " + std::to_string(y + 160) + "\n";
    page += "bezier " + xs + " " + std::to_string(y + 220) + " " + std::to_string(x + 40) + " " +
            std::to_string(y + 180) + " " + std::to_string(x + 100) + " " + std::to_string(y + 260) + " " +
            std::to_string(x + 150) + " " + std::to_string(y + 220) + "\n";
    page += "line " + xs + " " + std::to_string(y + 280) + " " + std::to_string(x + 150) + " " +
            std::to_string(y + 280) + "\n";
  }
  return page + "end\n";
}

// The job text is built once, outside the timed loop, so only playing it is measured.
void BM_DenseVectorPages(benchmark::State& state) {
  zplat::test::FreshHostRoot root;
  const int pages = 4;
  std::string job = "document \"Dense\"\n";
  for (int i = 0; i < pages; ++i) job += DensePage();
  size_t bytes = 0;
  for (auto _ : state) {
    PlayedJob played = PlayVectorJob(job);
    if (!played.result.ok) {
      state.SkipWithError("the job did not play");
      // Leaving here keeps a failed run from reporting counters.
      return;
    }
    // Every iteration plays the same text, so the last size stands for all.
    bytes = played.bytes.size();
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["bytes_per_page"] = double(bytes) / pages;
}
BENCHMARK(BM_DenseVectorPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
