// Helpers of the rendering-core tests: the driver folder in Windows form, a device context built
// by the core's own DrvEnablePDEV on the default printer, and a spooler job to write into.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <zplat/testkit.h>

#include <string>

#include "frame/rndpdev.h"

// The PCL XL part of what a job sent: from the stream header up to the PJL trailer (or the end).
std::string PclXlPart(const std::string& jobBytes);
// How often `what` occurs in `text`.
size_t CountOf(const std::string& text, const std::string& what);

class RndFrameTest : public zplat::test::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A device context of the core library on the default printer (device mode optional).
  RenderPdev* EnablePdev(const DEVMODEW* dm = nullptr);
  // Gives the context an output buffer as DrvEnableSurface would, without a surface.
  void GiveOutputBuffer(RenderPdev* pdev);
  // Starts a spooler document on the printer handle; returns the job id.
  DWORD StartSpoolerDoc();
  void EndSpoolerDoc();
  HANDLE printer_ = nullptr;
  HMODULE core_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
};
