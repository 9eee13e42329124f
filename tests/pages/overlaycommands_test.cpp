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

#include "common/sheet_context.h"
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

const WCHAR kPrinter[] = u"QN450-3";

INT_PTR CALLBACK PageCommandProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    return 1;
  }
  return uMsg == WM_COMMAND ? OverlayPageCommand(hDlg, wParam, lParam) : 0;
}

class OverlayHeaderFooterTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_UIC.VDF")
        .Copy("ZEDQ_DEV.VDF");
    dev_ = LoadLibraryW(folder_.WinPath("ZEDQ_DEV.DLL").c_str());
    oap_ = LoadLibraryW(folder_.WinPath("ZEDQ_OAP.DLL").c_str());
    ASSERT_TRUE(dev_ && oap_);
    devConfigure_ = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(dev_, "ZedqDevStub_Configure")));
    oapConfigure_ = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
        reinterpret_cast<void*>(GetProcAddress(oap_, "ZedqOapStub_Configure")));
    ASSERT_TRUE(devConfigure_ && oapConfigure_);
    devConfigure_("reset", "");
    oapConfigure_("reset", "");
    const std::string file = std::string(ZEDQ_SOURCE_DIR) + "/examples/devices/office-printer.ini";
    ASSERT_TRUE(oapConfigure_("script", file.c_str()));
    ASSERT_TRUE(devConfigure_("script", file.c_str()));
    ASSERT_TRUE(oapConfigure_("credentialfree", "1"));
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
    ASSERT_NE(GetDefaultOemDev(), nullptr);
    printer_ = std::make_unique<zplat::test::OpenedPrinter>(PRINTER_ALL_ACCESS, kPrinter);
    context_ = sheettest::NewSheetContext();
    context_->hPrinter = printer_->get();
    lstrcpyW(context_->szPrinterName, kPrinter);
    context_->dwPermission = 1;
    context_->Working.oem = *GetDefaultOemDev();
    if (GetDefaultDevOption()) context_->Working.dev.DevOption = *GetDefaultDevOption();
    // The printer may be asked for its settings.
    const SHORT on = 1;
    std::memcpy(&context_->Working.dev.DevOption.nAutoAcquisition, &on, sizeof on);
    page_ = sheettest::SheetPageOf(context_.get());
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
    printer_.reset();
    DestroyInfoIconTips();
    FreeComboTipTexts();
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
    }
    if (devConfigure_) devConfigure_("reset", "");
    if (oapConfigure_) oapConfigure_("reset", "");
    for (HMODULE m : {oap_, dev_})
      if (m) FreeLibrary(m);
    zplat::ResetUser();
    HostTest::TearDown();
  }
  std::string OapLog() {
    auto q = reinterpret_cast<DWORD(WINAPI*)(const char*, char*, DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(oap_, "ZedqOapStub_Query")));
    char text[8192] = {};
    q("log", text, sizeof text);
    return text;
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
  SheetWorkArea& work() { return *GetSheetWorkArea(&page_); }

  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr, dev_ = nullptr, oap_ = nullptr;
  BOOL(WINAPI* devConfigure_)(const char*, const char*) = nullptr;
  BOOL(WINAPI* oapConfigure_)(const char*, const char*) = nullptr;
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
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
