#include "rnd_test_support.h"

#include <zplat/spooler.h>

#include "common/render_job.h"
#include "frame/device.h"
#include "frame/jobsettings.h"

std::string PclXlPart(const std::string& jobBytes) {
  size_t start = jobBytes.find(") HP-PCL XL");
  if (start == std::string::npos) return "";
  size_t end = jobBytes.find("\x1B%-12345X", start);
  return jobBytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void RndFrameTest::SetUp() {
  HostTest::SetUp();
  // The core library finds its model data beside the module that g_hRndModule names.
  core_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str());
  ASSERT_NE(core_, nullptr);
  g_hRndModule = reinterpret_cast<HINSTANCE>(core_);
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, nullptr));
}

void RndFrameTest::TearDown() {
  if (printer_) ClosePrinter(printer_);
  g_hRndModule = nullptr;
  if (core_) FreeLibrary(core_);
  ZPlatResetSpoolerFaults();
  HostTest::TearDown();
}

RenderPdev* RndFrameTest::EnablePdev(const DEVMODEW* dm) {
  DHPDEV d = DrvEnablePDEV(const_cast<DEVMODEW*>(dm), const_cast<LPWSTR>(u"FILE:"), 0, nullptr, sizeof gdi_,
                           reinterpret_cast<ULONG*>(&gdi_), sizeof devinfo_, &devinfo_, nullptr,
                           const_cast<LPWSTR>(u"QN450-3"), printer_);
  return reinterpret_cast<RenderPdev*>(d);
}

void RndFrameTest::GiveOutputBuffer(RenderPdev* pdev) {
  static BYTE slot[65536];
  pdev->poolSlots[10] = slot;
  pdev->outputCapacity = 512;
  pdev->outputHeld = 0;
}

DWORD RndFrameTest::StartSpoolerDoc() {
  DOC_INFO_1W info{};
  info.pDocName = const_cast<LPWSTR>(u"frame test");
  return StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
}

void RndFrameTest::EndSpoolerDoc() {
  EndDocPrinter(printer_);
}
