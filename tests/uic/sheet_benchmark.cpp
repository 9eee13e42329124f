// How long the printing-preferences sheet of the shipped driver takes to open and show its first
// page (DocumentPropertiesW with a prompt, cancelled at once), on a host state of its own.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>
#include <zplat/host.h>
#include <zplat/spooler.h>
#include <zplat/user.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_OpenPrintingPreferences(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "zedq-sheet-bench-XXXXXX").string();
  fs::path root = mkdtemp(pattern.data());
  setenv("ZEDQ_HOST_ROOT", root.c_str(), 1);
  setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  ZPlatHostRoot();
  HANDLE printer = nullptr;
  OpenPrinterW(const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER), &printer, nullptr);
  std::vector<BYTE> devmode(8192, 0);
  DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER), dm, nullptr,
                      DM_OUT_BUFFER);
  for (auto _ : state) {
    zplat::PushDialogScript([](HWND sheet) {
      benchmark::DoNotOptimize(PropSheet_GetCurrentPageHwnd(sheet));
      SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    LONG rc = DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER), dm, dm,
                                  DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
    if (rc != IDCANCEL) state.SkipWithError("the sheet did not open");
  }
  ClosePrinter(printer);
  fs::remove_all(root);
  state.counters["goal_ms"] = 25;  // printed beside the time: opening should take less
}
BENCHMARK(BM_OpenPrintingPreferences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
