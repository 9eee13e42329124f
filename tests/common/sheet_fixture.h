// The fixture the dialog tests share: a headless sheet context on a driver folder with an edited
// model. The printer-interface module is attached from the folder, the printer "QN450-3" opened
// and the working settings are the model's defaults; where a test needs it, the simulated printer
// (the ZEDQ_DEV.DLL and ZEDQ_OAP.DLL stubs) is on the network with its web service answering.
//
// The including target has tests/prc_startup on its include path.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/driver_copy.h"
#include "common/sheet_context.h"
#include "driver_folder.h"
#include "settings/combotips.h"
#include "settings/hintline.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace sheetfixture {

inline const WCHAR kPrinter[] = u"QN450-3";

class HeadlessSheetTest : public zplat::test::HostTest {
 protected:
  // The host set up afresh, with the common controls of these classes.
  void StartHost(DWORD controls) {
    HostTest::SetUp();
    zplat::ResetUser();
    INITCOMMONCONTROLSEX icc = {sizeof icc, controls};
    InitCommonControlsEx(&icc);
  }
  // The folder's device and web-service stubs loaded and reset.
  void LoadDeviceStubs() {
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
  }
  // The stubs loaded, the printer on the network at 192.0.2.40, its web service reachable and
  // letting the driver in without credentials.
  void StartDevice() {
    ASSERT_NO_FATAL_FAILURE(LoadDeviceStubs());
    ASSERT_NO_FATAL_FAILURE(DevSet("network", "1"));
    ASSERT_NO_FATAL_FAILURE(DevSet("address", "192.0.2.40"));
    ASSERT_NO_FATAL_FAILURE(DevSet("option.OpMachine", "QN450-3"));
    Set("reachable", "1");
    Set("auth", "Device");
    Set("credentialfree", "1");
  }
  // The folder's printer-interface module attached, the printer opened and the sheet context with
  // the model's default settings.
  void OpenSheet() {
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
    page_ = sheettest::SheetPageOf(context_.get());
  }
  // What a fixture frees after the module is detached.
  virtual void Detached() {}
  void TearDown() override {
    printer_.reset();
    DestroyInfoIconTips();
    FreeComboTipTexts();
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
      anchor_ = nullptr;
      Detached();
    }
    if (devConfigure_) devConfigure_("reset", "");
    if (oapConfigure_) oapConfigure_("reset", "");
    for (HMODULE m : {oap_, dev_})
      if (m) FreeLibrary(m);
    dev_ = oap_ = nullptr;
    devConfigure_ = oapConfigure_ = nullptr;
    zplat::ResetUser();
    HostTest::TearDown();
  }

  void Set(const char* key, const char* value) { ASSERT_TRUE(oapConfigure_(key, value)) << key; }
  void DevSet(const char* key, const char* value) { ASSERT_TRUE(devConfigure_(key, value)) << key; }
  // What the web-service stub was asked, one request a line.
  std::string OapLog() {
    auto q = reinterpret_cast<DWORD(WINAPI*)(const char*, char*, DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(oap_, "ZedqOapStub_Query")));
    char text[8192] = {};
    q("log", text, sizeof text);
    return text;
  }
  OEMDEV& oem() { return context_->Working.oem; }
  SheetWorkArea& work() { return *GetSheetWorkArea(&page_); }
  size_t Logged() const { return zplat::MessageBoxLog().size(); }
  std::u16string LastMessage(size_t before) const {
    const auto& log = zplat::MessageBoxLog();
    return log.size() > before ? log.back().text : u"(no message)";
  }
  // The texts of the messages shown since then, each followed by "|".
  std::u16string MessagesSince(size_t before) const {
    std::u16string all;
    const auto& log = zplat::MessageBoxLog();
    for (size_t i = before; i < log.size(); ++i) all += log[i].text + u"|";
    return all;
  }

  // The printer's default device mode with the bytes from `from` to `to` of the private settings
  // taken from the working settings, then `edit` applied and the checksum made whole.
  std::vector<BYTE> WorkingDevMode(size_t from, size_t to, const std::function<void(OEMDEV&)>& edit = nullptr) {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, printer_->get(), const_cast<LPWSTR>(kPrinter),
                                        reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER));
    auto* doc = reinterpret_cast<DOCDMODE*>(dm.data());
    std::memcpy(reinterpret_cast<BYTE*>(&doc->oem) + from, reinterpret_cast<const BYTE*>(&oem()) + from,
                to - from);
    if (edit) edit(doc->oem);
    drivercopy::FixChecksum(doc->oem);
    return dm;
  }

  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr, dev_ = nullptr, oap_ = nullptr;
  BOOL(WINAPI* devConfigure_)(const char*, const char*) = nullptr;
  BOOL(WINAPI* oapConfigure_)(const char*, const char*) = nullptr;
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
};

}  // namespace sheetfixture
