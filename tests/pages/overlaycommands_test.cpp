// The Overlay page's Header / Footer box with the simulated printer (ZEDQ_DEV and ZEDQ_OAP
// stand-ins scripted from the example device file): the device is asked for its header/footer
// programs only while the sheet kept no answer. The box sits on a small dialog that hands its
// commands to the page's handler.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_fixture.h"
#include "devicelink/dlnkcom.h"
#include "driver_folder.h"
#include "overlay/devoverlay.h"
#include "pages/overlaypage.h"
#include "preview/hfprograms.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace {

INT_PTR CALLBACK PageCommandProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    return 1;
  }
  return uMsg == WM_COMMAND ? OverlayPageCommand(hDlg, wParam, lParam) : 0;
}

class OverlayHeaderFooterTest : public sheetfixture::HeadlessSheetTest {
 protected:
  void SetUp() override {
    StartHost(ICC_WIN95_CLASSES);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_UIC.VDF")
        .Copy("ZEDQ_DEV.VDF");
    ASSERT_NO_FATAL_FAILURE(LoadDeviceStubs());
    const std::string file = std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/office-printer.ini";
    ASSERT_TRUE(oapConfigure_("script", file.c_str()));
    ASSERT_TRUE(devConfigure_("script", file.c_str()));
    ASSERT_TRUE(oapConfigure_("credentialfree", "1"));
    ASSERT_NO_FATAL_FAILURE(OpenSheet());
    // The printer may be asked for its settings.
    const SHORT on = 1;
    std::memcpy(&context_->Working.dev.DevOption.nAutoAcquisition, &on, sizeof on);
    SheetWorkArea* w = GetSheetWorkArea(&page_);
    w->DevHeaderFooterBuffer = GlobalAlloc(GPTR, DEVHF_LIST_SIZE);
    w->DevHeaderFooterBufferSize = DEVHF_LIST_SIZE;
    w->SheetDLNKCom = DLNKCom_Create();
    std::memset(g_HeaderFooterPrograms, 0, sizeof g_HeaderFooterPrograms);
  }
  void TearDown() override {
    if (hDlg_) DestroyWindow(hDlg_);
    if (context_) {
      SheetWorkArea* w = GetSheetWorkArea(&page_);
      for (void* p : {w->DevHeaderFooterBuffer, w->pDeviceOverlayTable})
        if (p) GlobalFree(p);
      DLNKCom_Delete(static_cast<DLNKCom*>(w->SheetDLNKCom));
    }
    HeadlessSheetTest::TearDown();
  }
  void Tick() {
    if (!hDlg_) {
      template_ = zplat::test::DialogTemplate(
          WS_POPUP, 200, 100,
          {{1202, u"Button", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, u"Header / Footer"}});
      hDlg_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()),
                                         nullptr, PageCommandProc, reinterpret_cast<LPARAM>(&page_));
      ASSERT_NE(nullptr, hDlg_);
    }
    zplat::Click(GetDlgItem(hDlg_, 1202));
    zplat::PumpMessages();
  }

  std::vector<WORD> template_;
  HWND hDlg_ = nullptr;
};

TEST_F(OverlayHeaderFooterTest, TheDeviceIsAskedOnlyWhileNoAnswerWasKept) {
  // Without an answer: switching the box on reads the programs once.
  Tick();
  EXPECT_EQ(1, +context_->Working.oem.bHeadFooter);
  EXPECT_EQ(1u, work().DevHeaderFooterFetched);
  EXPECT_EQ(1u, work().DevHFProgramsKnown);
  EXPECT_NE(std::string::npos, OapLog().find("DLNKGetDevicePermanentSetting")) << OapLog();
  Tick();
  const std::string afterFirst = OapLog();
  Tick();
  EXPECT_EQ(afterFirst, OapLog()) << "read again";
  Tick();
  // An answer another read of the sheet kept, its programs not converted yet: converted, not read.
  work().DevHFProgramsKnown = 0;
  std::memset(g_HeaderFooterPrograms, 0, sizeof g_HeaderFooterPrograms);
  const std::string before = OapLog();
  Tick();
  EXPECT_EQ(before, OapLog()) << "read again";
  EXPECT_EQ(1u, work().DevHFProgramsKnown);
  EXPECT_EQ(1, GetHeaderFooterProgram(1)->bActive);
}

}  // namespace
