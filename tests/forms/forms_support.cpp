/*
 * Sets up and takes down the two kinds of device context the tests use. CoreTest enables one in
 * the linked core and puts a memory store in the place of its output, so EnablePdev() must be
 * paired with DisablePdev(). HostedDriver opens the printer port, loads the DLL into the host and
 * enables it; its settings are then read and written purely by escapes. Callers check ok() first,
 * because without a port there is no host to send to.
 */
#include "forms_support.h"

#include <winspool.h>
#include <zplat/spooler.h>

#include "common/render_job.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "settings/oemdevcore.h"

const char* const kTwoPageJob =
    "document \"Forms\"\n"
    "page\n  brush solid #FF0000\n  path fill move 100 100 line 400 100 400 300 100 300 close\nend\n"
    "page\n  brush solid #0000FF\n  path fill move 400 400 line 600 400 600 500 400 500 close\nend\n";

// For example, /tmp/a.qfm becomes Z:\tmp\a.qfm.
std::u16string WindowsPath(const std::string& linuxPath) {
  std::u16string out = u"Z:";
  for (char c : linuxPath) out += c == '/' ? u'\\' : char16_t(c);
  return out;
}

void CoreTest::SetUp() {
  HostTest::SetUp();
  // The core library finds its model data beside the module that g_hRndModule names.
  core_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str());
  ASSERT_NE(core_, nullptr);
  g_hRndModule = reinterpret_cast<HINSTANCE>(core_);
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, nullptr));
}

// The handles are tested because SetUp may have stopped halfway; the global is cleared before its
// module is freed.
void CoreTest::TearDown() {
  if (printer_) ClosePrinter(printer_);
  g_hRndModule = nullptr;
  if (core_) FreeLibrary(core_);
  HostTest::TearDown();
}

RenderPdev* CoreTest::EnablePdev() {
  GDIINFO gdi{};
  DEVINFO devinfo{};
  DHPDEV d = DrvEnablePDEV(nullptr, const_cast<LPWSTR>(u"FILE:"), 0, nullptr, sizeof gdi,
                           reinterpret_cast<ULONG*>(&gdi), sizeof devinfo, &devinfo, nullptr,
                           const_cast<LPWSTR>(u"QN450-3"), printer_);
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(d);
  if (!pdev) return nullptr;
  pdev->job.recordPages = 1;
  // Captured() reads this store, and DisablePdev() frees it.
  pdev->job.recordStore = CreatePageStore(1, PAGESTORE_MEMORY);
  return pdev;
}

std::vector<uint8_t> CoreTest::Captured(RenderPdev* pdev) {
  PageStore* store = pdev->job.recordStore;
  std::vector<uint8_t> bytes(GetPageStoreSize(store));
  DWORD got = 0;
  if (!bytes.empty()) ReadPageStore(store, 0, bytes.data(), (DWORD)bytes.size(), &got);
  return bytes;
}

void CoreTest::DisablePdev(RenderPdev* pdev) {
  if (!pdev) return;
  FreePageStore(pdev->job.recordStore);
  // Cleared before the context is disabled, so the driver does not meet a freed store.
  pdev->job.recordStore = nullptr;
  pdev->job.recordPages = 0;
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}

HostedDriver::HostedDriver() : port_(zplat::engine::OpenSpoolerPort(u"QN450-3", nullptr)) {
  if (!port_) return;
  zplat::engine::HostOptions options;
  options.printer = port_.get();
  options.deviceName = u"QN450-3";
  host_ = std::make_unique<zplat::engine::DriverHost>(options);
  // Enable is tried after a successful load; if either fails, ok_ stays false.
  ok_ = host_->LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")) && host_->Enable(nullptr);
}

HostedDriver::~HostedDriver() {
  if (host_) host_->Disable();
}

ULONG HostedDriver::Escape(ULONG code, const void* in, ULONG cjIn, void* out, ULONG cjOut) {
  return host_->Escape(code, cjIn, const_cast<void*>(in), cjOut, out);
}

OEMDEV HostedDriver::ReadOem() {
  std::vector<BYTE> image(PDEV_SIZE);
  // Stays all zero if the copy is refused, which a caller can tell from dwSize.
  OEMDEV oem{};
  if (Escape(0x10001, nullptr, 0, image.data(), PDEV_SIZE) == 1)
    std::memcpy(&oem, image.data() + 8 + 224, sizeof oem);
  return oem;
}

// Takes the record by value, so the stamping does not reach the caller's own.
bool HostedDriver::WriteOem(OEMDEV oem) {
  SetOemDevChecksum(&oem);
  return Escape(0x40004, &oem, sizeof oem) == 1;
}

// A failure comes back as a short text in place of the printer's bytes, so it shows up when the
// result is decoded.
std::string HostedDriver::Play(const std::string& jobText) {
  zplat::engine::JobError error;
  auto job = zplat::engine::ParseJob(jobText, "job.txt", ".", &error);
  if (!job) return "parse error: " + error.ToString();
  zplat::engine::PlayResult result = zplat::engine::PlayJob(*host_, *job);
  if (!result.ok) return "play failed";
  return zplat::test::JobBytes(lastJob());
}
