// Helpers of the forms tests: a device context of the linked core library whose output is kept in
// memory, and jobs played through ZEDQ_RND.DLL by the engine host with escapes sent first.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <zplat/engine_host.h>
#include <zplat/testkit.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/rndpdev.h"
#include "settings/oemdev.h"

// A Windows path (Z:) for a Linux path.
std::u16string WindowsPath(const std::string& linuxPath);

// A test with a fresh host state, the core library's model data and the default printer open.
class CoreTest : public zplat::test::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A device context of the core library on the default printer whose PCL XL goes into a memory
  // store (as while pages are recorded); Captured() reads it back.
  RenderPdev* EnablePdev();
  std::vector<uint8_t> Captured(RenderPdev* pdev);
  void DisablePdev(RenderPdev* pdev);
  OEMDEV* Oem(RenderPdev* pdev) { return reinterpret_cast<OEMDEV*>(pdev->pDevMode + 224); }
  HANDLE printer_ = nullptr;
  HMODULE core_ = nullptr;
};

// ZEDQ_RND.DLL in the engine host on the default printer, its device context enabled, so that
// escapes can be sent before a job is played.
class HostedDriver {
 public:
  HostedDriver();
  ~HostedDriver();
  bool ok() const { return ok_; }
  zplat::engine::DriverHost& host() { return *host_; }
  ULONG Escape(ULONG code, const void* in, ULONG cjIn, void* out = nullptr, ULONG cjOut = 0);
  // The job's settings as the 0x10001 copy shows them.
  OEMDEV ReadOem();
  // Replaces the job's settings through 0x40004 (checksum stamped).
  bool WriteOem(OEMDEV oem);
  // Plays a job description; answers the bytes the printer received.
  std::string Play(const std::string& jobText);
  DWORD lastJob() const { return zplat::engine::LastSpoolerJob(port_.get()); }

 private:
  std::unique_ptr<zplat::engine::PrinterPort> port_;
  std::unique_ptr<zplat::engine::DriverHost> host_;
  bool ok_ = false;
};

// Two pages: a red rectangle on the first, a blue one on the second.
extern const char* const kTwoPageJob;
