// The cost of one DoConstraints call for one change on the shipped model and rules: the engine runs
// on every click of a property page, so one change must stay far below the time of a frame. The
// module is loaded from the build's driver folder and called by its export, with a sheet context on
// the heap and a headless page.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <windows.h>
#include <zplat/paths.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/sheet_context.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

namespace {

typedef LONG(WINAPI* PFN_DoConstraints)(LONG, HWND, HWND, WORD, LONG, ULONGLONG);
typedef BOOL(WINAPI* PFN_ResetDocDMode)(DEVMODEW*, OEMDEV*, ULONGLONG, LPCWSTR);
typedef BOOL(WINAPI* PFN_ResetDevDMode)(DEVDMODE*, void*, void*);

void BM_DoConstraintsOneChange(benchmark::State& state) {
  std::string root = (std::filesystem::temp_directory_path() / "zedq-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) {
    state.SkipWithError("no temporary host state");
    return;
  }
  setenv("ZEDQ_HOST_ROOT", root.c_str(), 1);
  const std::u16string path = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL");
  HMODULE prc = LoadLibraryW(path.c_str());
  auto doConstraints =
      prc ? reinterpret_cast<PFN_DoConstraints>(GetProcAddress(prc, "DoConstraints")) : nullptr;
  auto resetDoc =
      prc ? reinterpret_cast<PFN_ResetDocDMode>(GetProcAddress(prc, "Prc_ResetDocDMode")) : nullptr;
  auto resetDev =
      prc ? reinterpret_cast<PFN_ResetDevDMode>(GetProcAddress(prc, "Prc_ResetDevDMode")) : nullptr;
  if (!doConstraints || !resetDoc || !resetDev) {
    state.SkipWithError("ZEDQ_PRC.DLL or its exports are missing");
    return;
  }
  sheettest::SheetContextPtr context = sheettest::NewSheetContext();
  resetDoc(nullptr, &context->Working.oem, 0, nullptr);
  // The sheet context is packed: the device record is reset in an aligned copy.
  DEVDMODE* dev = new DEVDMODE();
  resetDev(dev, nullptr, nullptr);
  memcpy(&context->Working.dev, dev, sizeof(DEVDMODE));
  delete dev;
  PROPSHEETPAGEW page = sheettest::SheetPageOf(context.get());
  HWND hPage = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(&page));
  SetWindowLongPtrW(hPage, GWLP_ID, 110);
  doConstraints(0, hPage, nullptr, 0, -1, 0);
  // Staples on and off in turn (the question is not asked: the message switch is off).
  BYTE mode = 0;
  LONG result = 0;
  for (auto _ : state) {
    mode = mode ? 0 : 3;
    context->Working.oem.nStapleMode = mode;
    result += doConstraints(0, hPage, nullptr, 1047, -1, 0);
  }
  benchmark::DoNotOptimize(result);
  DestroyWindow(hPage);
  FreeLibrary(prc);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_DoConstraintsOneChange)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
