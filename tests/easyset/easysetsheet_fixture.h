// The module's model attached in the test process (through a stand-in ZEDQ_PRC.DLL in a driver
// folder of the test's own), the default printer open, and a document sheet context on it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_context.h"
#include "driver_folder.h"
#include "easyset/easysetlist.h"
#include "easyset/inidoc.h"
#include "modeldata/versions.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"

namespace easysetsheettest {

inline std::u16string Text(const WCHAR* p, size_t n) {
  std::u16string s;
  for (size_t i = 0; i < n && p[i]; ++i) s.push_back(p[i]);
  return s;
}

// The settings text of a set as one string.
inline std::u16string SetText(const EasySetEntry* e) {
  return std::u16string(reinterpret_cast<const char16_t*>(e->text), e->header.textLength / 2);
}

struct FreeEntry {
  void operator()(EasySetEntry* p) const {
    if (p) GlobalFree(p);
  }
};
using EntryPtr = std::unique_ptr<EasySetEntry, FreeEntry>;

struct DestroyList {
  void operator()(EasySetList* p) const { DestroyEasySetList(p); }
};
using ListPtr = std::unique_ptr<EasySetList, DestroyList>;

class SheetFixture : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    // The fresh host state's default printer is set up by its own driver first (as the spooler
    // does on first use), before this test's stand-in module is loaded in its place.
    // The factory sets it installed are left out: the tests install their own.
    {
      HANDLE setUp = nullptr;
      PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
      if (OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &setUp, &admin)) {
        DeletePrinterDataW(setUp, const_cast<LPWSTR>(u"SetEasySetPreset"));
        ClosePrinter(setUp);
      }
    }
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.VDF")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_UIC.VDF");
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
    ASSERT_NE(GetDefaultOemDev(), nullptr);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer_, &defaults));
    driver_ = GetPrinterDriverName(printer_);
    context_ = sheettest::NewSheetContext();
    context_->hPrinter = printer_;
    lstrcpynW(context_->szPrinterName, u"QN450-3", MAX_PATH);
    context_->Working.oem = *GetDefaultOemDev();
    page_ = sheettest::SheetPageOf(context_.get());
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
    }
    zplat::ResetUser();
    HostTest::TearDown();
  }

  OEMDEV& oem() { return context_->Working.oem; }
  SheetWorkArea* work() { return GetSheetWorkArea(&page_); }

  // A UTF-8 settings file with a byte-order mark in the test's driver folder; its Windows path.
  std::u16string WriteSettingsFile(const char* name, const std::string& text) {
    std::ofstream out(folder_.Path() / name, std::ios::binary);
    out << "\xEF\xBB\xBF" << text;
    return folder_.WinPath(name);
  }
  // The DriverInfo section of this driver's texts.
  std::string DriverInfo(const std::string& language = "") const {
    std::string model(driver_.begin(), driver_.end());
    return "[DriverInfo]\r\nmodel=\"" + model +
           "\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\nsystem=\"Windows NT x64\"\r\n" + "language=\"" +
           language + "\"\r\n";
  }

  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr;
  HANDLE printer_ = nullptr;
  std::u16string driver_;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_ = {};
};

}  // namespace easysetsheettest
