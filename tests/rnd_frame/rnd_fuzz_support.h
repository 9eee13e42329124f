// Set-up shared by the rendering core's fuzzers (core library linked in): a host state folder of
// the process's own, the build's driver folder with its modules held loaded for the whole run, the
// module handle the core finds its model data by, and the default printer. Device contexts record their output into a page store in memory,
// so that what the escapes write lands somewhere without a spooler document.
#pragma once

#include <stdlib.h>

#include <windows.h>
#include <winddi.h>
#include <winspool.h>

#include "common/fuzz_folder.h"
#include "common/fuzz_modules.h"
#include "common/render_job.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "frame/rndpdev.h"

namespace rndfuzz {

inline HANDLE g_printer = nullptr;

// Once per process, from LLVMFuzzerInitialize.
inline void SetUp() {
  const std::string root = fuzzsupport::ProcessFolder("rnd_fuzz");
  if (!root.empty()) setenv("ZEDQ_HOST_ROOT", root.c_str(), 1);
  setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  // The core loads ZEDQ_UIC and ZEDQ_PRC for every device context it makes (defaults, paper
  // sizes, installer escapes); held loaded, their start-up runs once.
  fuzzsupport::KeepDriverModulesLoaded({"ZEDQ_RND.DLL"});
  g_hRndModule =
      reinterpret_cast<HINSTANCE>(LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str()));
  OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &g_printer, nullptr);
  // One attachment for the whole run, so that the model data is read once and not per input.
  AttachModelData();
}

inline RenderPdev* Enable(const DEVMODEW* dm) {
  GDIINFO gdi{};
  DEVINFO devinfo{};
  DHPDEV d = DrvEnablePDEV(const_cast<DEVMODEW*>(dm), const_cast<LPWSTR>(u"FILE:"), 0, nullptr, sizeof gdi,
                           reinterpret_cast<ULONG*>(&gdi), sizeof devinfo, &devinfo, nullptr,
                           const_cast<LPWSTR>(u"QN450-3"), g_printer);
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(d);
  if (!pdev) return nullptr;
  pdev->job.recordPages = 1;
  pdev->job.recordStore = CreatePageStore(1, PAGESTORE_MEMORY);
  return pdev;
}

inline void Disable(RenderPdev* pdev) {
  if (!pdev) return;
  FreePageStore(pdev->job.recordStore);
  pdev->job.recordStore = nullptr;
  pdev->job.recordPages = 0;
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

}  // namespace rndfuzz
