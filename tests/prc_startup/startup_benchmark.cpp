// How long ZEDQ_PRC's attach takes on the shipped model, and how it grows with the number of
// sections in ZEDQ_DEV.VDF (filler sections put in front of the model's own, so that every
// section lookup of the start-up passes them).
#include <benchmark/benchmark.h>
#include <windows.h>
#include <zplat/paths.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vdfc/builder.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder(const std::vector<uint8_t>* model) {
    std::string pattern = (fs::temp_directory_path() / "zedq-prc-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    for (const char* name : {"ZEDQ_PRC.DLL", "ZEDQ_IMG.DLL", "ZEDQ_DLG.DLL", "ZEDQ_DEV.DLL", "ZEDQ_OAP.DLL",
                             "ZEDQ_DEV.VDF", "ZEDQ_BAS.VDF"})
      fs::copy_file(fs::path(ZEDQ_BIN_DIR) / name, path_ / name);
    if (model) {
      std::ofstream out(path_ / "ZEDQ_DEV.VDF", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(model->data()), static_cast<std::streamsize>(model->size()));
    }
  }
  ~BenchFolder() { fs::remove_all(path_); }
  std::u16string Module() const { return zplat::WindowsPathFromLinux((path_ / "ZEDQ_PRC.DLL").string()); }

 private:
  fs::path path_;
};

std::vector<uint8_t> ShippedModel() {
  std::ifstream in(fs::path(ZEDQ_BIN_DIR) / "ZEDQ_DEV.VDF", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shipped model behind `fillers` sections of ten message items each.
std::vector<uint8_t> ModelWithFillers(int fillers) {
  std::vector<uint8_t> shipped = ShippedModel();
  std::vector<std::string> notes;
  vdfc::model::ModelFile model = vdfc::model::read(shipped.data(), shipped.size(), &notes);
  vdfc::ModelBuilder b;
  for (int i = 0; i < fillers; ++i) {
    vdfc::SectionBuilder s = b.section("Filler_" + std::to_string(i));
    for (int k = 0; k < 10; ++k) s.item("Msg_" + std::to_string(k), u"Filler text of a message");
  }
  for (const vdfc::model::Section& s : model.sections) b.raw().sections.push_back(s);
  return b.bytes();
}

// Attach only: the detach of each iteration runs outside the timing.
void RunAttach(benchmark::State& state, const BenchFolder& folder) {
  const std::u16string path = folder.Module();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    HMODULE prc = LoadLibraryW(path.c_str());
    auto end = std::chrono::steady_clock::now();
    if (!prc) {
      state.SkipWithError("ZEDQ_PRC.DLL did not load");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    FreeLibrary(prc);
  }
}

void BM_AttachShippedModel(benchmark::State& state) {
  BenchFolder folder(nullptr);
  RunAttach(state, folder);
  state.counters["goal_us"] = 3000;  // printed beside the time: an attach should take less
}
BENCHMARK(BM_AttachShippedModel)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AttachAndDetachShippedModel(benchmark::State& state) {
  BenchFolder folder(nullptr);
  const std::u16string path = folder.Module();
  for (auto _ : state) FreeLibrary(LoadLibraryW(path.c_str()));
}
BENCHMARK(BM_AttachAndDetachShippedModel)->Unit(benchmark::kMicrosecond);

void BM_AttachWithExtraSections(benchmark::State& state) {
  const std::vector<uint8_t> model = ModelWithFillers(static_cast<int>(state.range(0)));
  BenchFolder folder(&model);
  RunAttach(state, folder);
  state.SetComplexityN(state.range(0));
  state.counters["file_bytes"] = static_cast<double>(model.size());
}
BENCHMARK(BM_AttachWithExtraSections)
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
