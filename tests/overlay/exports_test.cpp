// The form check as the printer-interface module finds it: by name in ZEDQ_PRC.DLL.
#include <windows.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <memory>
#include <string>

#include "settings/oemdev.h"

namespace {

typedef BOOL(WINAPI* PFN_CheckFormFile)(HANDLE, OEMDEV*, DEVOPTION*);

class OverlayExportsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    prc_ = LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(nullptr, prc_);
  }
  void TearDown() override {
    if (prc_) FreeLibrary(prc_);
    HostTest::TearDown();
  }
  HMODULE prc_ = nullptr;
};

TEST_F(OverlayExportsTest, CheckFormFileIsExportedAndLetsJobsOfTheShippedModelGoOn) {
  auto check =
      reinterpret_cast<PFN_CheckFormFile>(reinterpret_cast<void*>(GetProcAddress(prc_, "CheckFormFile")));
  ASSERT_NE(nullptr, check);
  // The shipped model has no shared overlay folder: even a job naming a form that is not stored
  // goes on, without a message.
  auto oem = std::make_unique<OEMDEV>();
  std::memset(oem.get(), 0, sizeof(OEMDEV));
  oem->bOverlay = 1;
  oem->nFormListPos = 3;
  auto dev = std::make_unique<DEVOPTION>();
  std::memset(dev.get(), 0, sizeof(DEVOPTION));
  zplat::test::OpenedPrinter printer(PRINTER_ALL_ACCESS);
  const size_t before = zplat::MessageBoxLog().size();
  EXPECT_TRUE(check(printer, oem.get(), dev.get()));
  EXPECT_EQ(before, zplat::MessageBoxLog().size());
}

}  // namespace
