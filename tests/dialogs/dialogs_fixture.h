// The resource modules loaded from a driver folder of the test, with ZEDQ_PRC's module handles set
// as its start-up sets them, and the module of test dialogs.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/gdi_test.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <filesystem>
#include <string>

#include "driver_folder.h"
#include "startup.h"

namespace dialogstest {

// Writes the pixels of a dialog to the build folder.
// otherThread: the dialog belongs to another thread, which paints it within a few of its passes.
inline void WritePicture(HWND dialog, const char* name, bool otherThread = false) {
  InvalidateRect(dialog, nullptr, TRUE);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  if (otherThread)
    Sleep(200);
  else
    zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dialog);
  ASSERT_NE(surface, nullptr) << name;
  const std::string path = std::string(DIALOGS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
  EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
}

class DialogsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    zplat::test::SetWindowsVersion(6, 1, 7601);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&icc);
    folder_.Copy("ZEDQ_DLG.DLL").Copy("ZEDQ_IMG.DLL");
    dlg_ = LoadLibraryW(folder_.WinPath("ZEDQ_DLG.DLL").c_str());
    img_ = LoadLibraryW(folder_.WinPath("ZEDQ_IMG.DLL").c_str());
    ASSERT_NE(dlg_, nullptr);
    ASSERT_NE(img_, nullptr);
    SetModuleInst(dlg_);  // stands for ZEDQ_PRC: the help file is looked for beside it
    SetDlgResInst(dlg_);
    SetImgResInst(img_);
    tdlg_ =
        LoadLibraryW(zplat::WindowsPathFromLinux(std::string(TEST_MODULE_DIR) + "/ZEDQ_TDLG.DLL").c_str());
    ASSERT_NE(tdlg_, nullptr);
  }
  void TearDown() override {
    zplat::ResetUser();
    SetModuleInst(nullptr);
    SetDlgResInst(nullptr);
    SetImgResInst(nullptr);
    for (HMODULE m : {tdlg_, img_, dlg_})
      if (m) FreeLibrary(m);
    HostTest::TearDown();
  }

  prctest::DriverFolder folder_;
  HMODULE dlg_ = nullptr;
  HMODULE img_ = nullptr;
  HMODULE tdlg_ = nullptr;
};

}  // namespace dialogstest
