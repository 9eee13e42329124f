// An installer's settings import (escape 10001 through the rendering core) brings the selected
// overlay form and watermark positions into range of the lists it imported.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/render_job.h"
#include "settings/oemdev.h"

namespace {

const char16_t kPrinter[] = u"QN450-3";

class ImportPositions : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(ZPlatSendPrinterEvent(kPrinter, PRINTER_EVENT_INITIALIZE, 0));
    port_ = zplat::engine::OpenSpoolerPort(kPrinter, nullptr);
    ASSERT_TRUE(port_);
    zplat::engine::HostOptions options;
    options.printer = port_.get();
    options.deviceName = kPrinter;
    host_ = std::make_unique<zplat::engine::DriverHost>(options);
    ASSERT_TRUE(host_->LoadModule(rendertest::DriverBinPath(u"ZEDQ_RND.DLL")));
    ASSERT_TRUE(host_->Enable(nullptr));
  }
  void TearDown() override {
    if (host_) host_->Disable();
    host_.reset();
    port_.reset();
    HostTest::TearDown();
  }
  LONG Call(ULONG code, const std::string& linuxPath) {
    std::vector<char> names(8192, 0);
    std::string file = zplat::Utf8FromUtf16(zplat::WindowsPathFromLinux(linuxPath));
    std::strncpy(names.data(), file.c_str(), 4095);
    std::strncpy(names.data() + 4096, "QN450-3", 4095);
    DWORD result = 0xFFFFFFFF;
    if (host_->Escape(code, 8192, names.data(), 4, &result) != 1) return -1;
    return LONG(result);
  }
  OEMDEV UserOem() {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
    LONG size = DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(kPrinter), nullptr, nullptr, 0);
    std::vector<BYTE> dm(size > 0 ? size_t(size) : 1, 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(kPrinter),
                                  reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER),
              IDOK);
    ClosePrinter(h);
    OEMDEV oem;
    std::memset(&oem, 0, sizeof oem);
    if (dm.size() >= 224 + sizeof oem) std::memcpy(&oem, dm.data() + 224, sizeof oem);
    return oem;
  }

  std::unique_ptr<zplat::engine::PrinterPort> port_;
  std::unique_ptr<zplat::engine::DriverHost> host_;
};

std::string SetKey(std::string text, const std::string& key, const std::string& value) {
  return std::regex_replace(text, std::regex("\r\n" + key + "=[^\r]*\r\n"),
                            "\r\n" + key + "=" + value + "\r\n");
}

TEST_F(ImportPositions, PositionsOutsideTheImportedListsAreReset) {
  const std::string file = HostRoot() + "/settings.ini";
  ASSERT_EQ(Call(10000, file), 0);
  std::stringstream read;
  read << std::ifstream(file, std::ios::binary).rdbuf();
  std::string text = read.str();
  // The file selects an overlay form and a watermark that its lists (no forms) do not hold.
  for (auto [key, value] : {std::pair<std::string, std::string>{"bOverlay", "1"},
                            {"nOverlay_Switch_op", "2"},
                            {"nFormListPos", "3"},
                            {"wWmkListPos", "999"},
                            {"FormListNum", "0"}}) {
    ASSERT_TRUE(std::regex_search(text, std::regex("\r\n" + key + "="))) << key;
    text = SetKey(text, key, value);
  }
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_EQ(Call(10001, file), 0);
  const OEMDEV oem = UserOem();
  EXPECT_EQ(+oem.bOverlay, 0);
  EXPECT_EQ(+oem.nOverlay_Switch_op, 0);
  EXPECT_EQ(+oem.nFormListPos, -1);
  EXPECT_EQ(+oem.wWmkListPos, 0);
}

}  // namespace
