// A headless page of an open document sheet with the shipped model attached and the device
// library's stand-in bound, for the preview pane and the page hook chain.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <zplat/gdi_test.h>

#include <filesystem>
#include <string>

#include "controls/controls_fixture.h"
#include "devicelib.h"
#include "zedq_partners/dev.h"

namespace panetest {

class PaneTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    // The device library beside the driver, so that the attach binds DrawPrinterView and the hook.
    folder_.Copy("ZEDQ_DEV.DLL");
    PageTest::SetUp();
    ASSERT_NE(GetDeviceLibrary(), nullptr);
    configure_ = reinterpret_cast<PFN_ZedqDevStub_Configure>(
        GetProcAddress(GetDeviceLibrary(), "ZedqDevStub_Configure"));
    query_ = reinterpret_cast<PFN_ZedqDevStub_Query>(GetProcAddress(GetDeviceLibrary(), "ZedqDevStub_Query"));
    ASSERT_NE(configure_, nullptr);
    ASSERT_NE(query_, nullptr);
    configure_("reset", "");
  }
  void TearDown() override {
    if (configure_) configure_("reset", "");
    PageTest::TearDown();
  }
  std::string Query(const char* key) {
    char out[4096] = {};
    query_(key, out, sizeof out);
    return out;
  }
  SheetWorkArea& work() { return context_->UiData.WorkArea; }
  DEVOPTION& devoption() { return context_->Working.dev.DevOption; }

  static void WritePng(HDC dc, const char* name) {
    const std::string path = std::string(PANE_OUTPUT_DIR) + "/" + name;
    ASSERT_TRUE(ZPlatGdiWritePng(dc, path.c_str())) << path;
    EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
  }

  PFN_ZedqDevStub_Configure configure_ = nullptr;
  PFN_ZedqDevStub_Query query_ = nullptr;
};

}  // namespace panetest
