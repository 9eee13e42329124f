// The authentication dialogs of ZEDQ_PRC on a headless sheet: the shipped model (with the device's
// two authentication options) with the authentication server names and the job-name message added, the
// simulated device bound as the web-service client, a printer of the host and a sheet context.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/gdi_test.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <vdfc/layout.h>

#include "common/sheet_context.h"
#include "devicelink/authmessages.h"
#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/devlinkbind.h"
#include "devicelink/dlnkcom.h"
#include "driver_folder.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"
#include "common/model_override.h"

namespace authtest {

// The additions to the shipped model.
inline std::string TestModel() {
  // The source model is read from the tree at run time and edited as text. A file that cannot be
  // opened yields an empty string, which shows up as a failed anchor check below.
  std::ifstream in(std::string(ZEDQ_SOURCE_DIR) + "/model/QN450-3/ZEDQ_DEV.vdfsrc");
  std::stringstream text;
  text << in.rdbuf();
  std::string model = text.str();
  auto insertAfter = [&](const std::string& anchor, const std::string& lines) {
    const size_t at = model.find(anchor);
    // EXPECT_NE records a missing anchor but does not stop. The search for a newline from npos
    // then also gives npos, and adding 1 wraps to 0, so the lines would land at the very start of
    // the model.
    EXPECT_NE(at, std::string::npos) << anchor;
    // Only the first occurrence of the anchor counts. The text goes in at the start of the
    // following line, so a new entry comes first in its section.
    model.insert(model.find('\n', at) + 1, lines);
  };
  insertAfter("section FeatureSetting", "  set InterimAuthenticSetting Enable\n");
  // The new section goes at the end of the text so that the rows appended by the loop fall inside
  // it. For i = 3 the row reads: entry Server03 "Server 3".
  model += "\nsection ServerSetting\n";
  for (int i = 1; i <= 20; ++i) {
    char row[80];
    std::snprintf(row, sizeof row, "  entry Server%02d \"Server %d\"\n", i, i);
    model += row;
  }
  // The four backslashes of the C++ literal leave two in the model text, followed by the letter n.
  insertAfter("section MessageStr", "  entry Msg_156 \"\\\\nEnter a job name.\"\n");
  return model;
}

// The row index of an option and the index of one of its values in the process's table.
inline bool FindDevOptionValue(const char* option, const char* value, LONG* row, LONG* index) {
  // Both the option table and each value list end at an entry with an empty keyword, and either
  // pointer may be null. When nothing matches, the result is false and row and index keep what the
  // caller put there.
  const auto* table = static_cast<const DevOptionEntry*>(GetDevOptionTable());
  for (LONG r = 0; table && table[r].head.szKeyword[0]; ++r) {
    if (std::strcmp(table[r].head.szKeyword, option) != 0) continue;
    for (LONG v = 0; table[r].pValues && table[r].pValues[v].szKeyword[0]; ++v)
      if (std::strcmp(table[r].pValues[v].szKeyword, value) == 0) {
        *row = r;
        *index = v;
        return true;
      }
  }
  return false;
}

// Each test gets its own driver folder, printer and sheet context, while the capability data is
// reached through a global pointer and has to be put back. GoogleTest runs TearDown even after a
// fatal failure in SetUp, hence the null checks there.
class AuthDialogTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    zplat::test::SetWindowsVersion(6, 1, 7601);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // The folder must be complete before the library is loaded from it. The device model is the
    // one file compiled here, from the edited text.
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_UIC.VDF")
        .Write("ZEDQ_DEV.VDF", modeloverride::CompileEdited(TestModel(), "ZEDQ_DEV.VDF"));
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    // The attach routine is called directly with the anchor's handle. The checks after it matter
    // because the defaults and the capability data are dereferenced further down.
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
    ASSERT_NE(GetDefaultOemDev(), nullptr);
    ASSERT_NE(g_pCmnDevCap, nullptr);
    // Take the copy before the two authentication fields are switched on, since TearDown writes it
    // back.
    saved_ = *g_pCmnDevCap;
    g_pCmnDevCap->AuthenticationServerSetting = 1;
    g_pCmnDevCap->AuthenticationVerify = 1;
    printer_ = std::make_unique<zplat::test::OpenedPrinter>(PRINTER_ALL_ACCESS);
    context_ = sheettest::NewSheetContext();
    // The sheet works on copies of the defaults, so what a test changes through oem() or dev()
    // stays in this context.
    context_->Working.oem = *GetDefaultOemDev();
    if (GetDefaultDevOption()) context_->Working.dev.DevOption = *GetDefaultDevOption();
    context_->hPrinter = printer_->get();
    context_->dwPermission = 1;
    page_ = sheettest::SheetPageOf(context_.get());
    // The fixture owns this object; the work area only gets the pointer, and TearDown deletes it.
    com_ = DLNKCom_Create();
    work()->SheetDLNKCom = com_;
  }
  void TearDown() override {
    if (g_pCmnDevCap) *g_pCmnDevCap = saved_;
    if (com_) DLNKCom_Delete(com_);
    printer_.reset();
    if (anchor_) {
      // Detach needs a valid module handle, so it comes before FreeLibrary, and after the
      // capability data is restored and the device link deleted.
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
    }
    zplat::ResetUser();
    HostTest::TearDown();
  }

  // Scripts the simulated device (both stand-ins) with a device file.
  void UseDevice(const std::string& file) {
    // GetModuleHandleW finds only modules that are already loaded, so both libraries must be in
    // the process before this call. A failed ASSERT leaves just this helper; the calling test goes
    // on.
    for (const char* name : {"ZEDQ_OAP.DLL", "ZEDQ_DEV.DLL"}) {
      HMODULE module = GetModuleHandleW(folder_.WinPath(name).c_str());
      ASSERT_NE(module, nullptr) << name;
      const char* entry =
          std::string(name) == "ZEDQ_OAP.DLL" ? "ZedqOapStub_Configure" : "ZedqDevStub_Configure";
      auto configure = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(
          reinterpret_cast<void*>(GetProcAddress(module, entry)));
      ASSERT_NE(configure, nullptr) << name;
      // Reset is sent before the script, so make any ConfigureOap settings for a test after
      // UseDevice.
      ASSERT_TRUE(configure("reset", ""));
      ASSERT_TRUE(configure("script", file.c_str())) << name;
    }
  }
  void ConfigureOap(const char* key, const char* value) {
    auto configure = reinterpret_cast<BOOL(WINAPI*)(const char*, const char*)>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(folder_.WinPath("ZEDQ_OAP.DLL").c_str()), "ZedqOapStub_Configure")));
    ASSERT_TRUE(configure && configure(key, value)) << key;
  }
  std::string OapLog() {
    auto query = reinterpret_cast<DWORD(WINAPI*)(const char*, char*, DWORD)>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(folder_.WinPath("ZEDQ_OAP.DLL").c_str()), "ZedqOapStub_Query")));
    if (!query) return "";
    // The first query, with no buffer, supplies the size and the second fills the text. A missing
    // query function gives the same empty result as an empty log.
    std::string text(query("log", nullptr, 0), '\0');
    if (!text.empty()) query("log", text.data(), DWORD(text.size()));
    return text;
  }

  OEMDEV& oem() { return context_->Working.oem; }
  DEVOPTION& dev() { return context_->Working.dev.DevOption; }
  SheetWorkArea* work() { return &context_->UiData.WorkArea; }
  HANDLE printer() { return printer_->get(); }

  // Selects the device's authentication kind and account track in the sheet's device options.
  void SetDevice(DEVOPTION& d, const char* auth, bool track) {
    // The option's row in the table is also its slot in anOptionValue, and the number stored there
    // is the value's position in that option's list. With an option at row 4 and the wanted value
    // third in its list, anOptionValue[4] becomes 2.
    LONG row = 0, index = 0;
    ASSERT_TRUE(FindDevOptionValue("DevUserAuthentication", auth, &row, &index)) << auth;
    d.anOptionValue[row] = index;
    ASSERT_TRUE(FindDevOptionValue("DevAccountTrack", track ? "DevAccountTrack_Ena" : "DevAccountTrack_Dis",
                                   &row, &index));
    d.anOptionValue[row] = index;
  }
  void SetDevice(const char* auth, bool track) { SetDevice(dev(), auth, track); }

  // A secret stored the way the dialogs store it, and the text a stored secret deciphers to.
  void Encipher(const char* text, BYTE* field, int size, SHORT* length) {
    // The zeroed buffer and the size - 1 limit keep a terminator: with size 8, a ten-character
    // text is cut to 7. Encryption happens in place and returns the length to store beside the
    // field.
    std::vector<CHAR> buffer(size_t(size), 0);
    std::strncpy(buffer.data(), text, size_t(size - 1));
    const INT n = EncryptDriverText(printer(), buffer.data(), size);
    ASSERT_GT(n, 0);
    std::memset(field, 0, size_t(size));
    std::memcpy(field, buffer.data(), size_t(n));
    *length = SHORT(n);
  }
  std::string Decipher(const BYTE* field, int size, SHORT length) {
    // A length of zero or less means no secret is stored, so nothing is deciphered.
    if (length <= 0) return "";
    std::vector<CHAR> buffer(size_t(size), 0);
    // Deciphering overwrites its buffer, so it runs on a copy and the stored field stays as it
    // was. The last byte is then set to zero so that the returned text ends inside the buffer.
    std::memcpy(buffer.data(), field, size_t(size));
    DecryptDriverText(printer(), buffer.data(), length, size);
    buffer[size_t(size - 1)] = 0;
    return buffer.data();
  }

  static std::u16string Text(HWND h) {
    WCHAR buf[512] = {};
    GetWindowTextW(h, buf, 512);
    return buf;
  }
  static std::u16string ItemText(HWND dlg, int id) { return Text(GetDlgItem(dlg, id)); }
  static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  // IsWindowVisible also looks at the parents, so a control counts as hidden while its dialog is
  // hidden.
  static bool Shown(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
  static void Type(HWND dlg, int id, const std::u16string& text) {
    SetDlgItemTextW(dlg, id, u"");
    zplat::TypeText(GetDlgItem(dlg, id), text);
  }
  // Writes the pixels of a dialog to the build folder.
  static void Picture(HWND dialog, const char* name) {
    // The dialog and its direct children are marked for repainting, and the message pump then lets
    // them paint before the surface is read. The size check only catches a nearly empty file; the
    // pixels are not compared.
    InvalidateRect(dialog, nullptr, TRUE);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      InvalidateRect(c, nullptr, TRUE);
    zplat::PumpMessages();
    HDC surface = zplat::WindowSurface(dialog);
    ASSERT_NE(surface, nullptr) << name;
    const std::string path = std::string(AUTHDIALOGS_OUTPUT_DIR) + "/" + name;
    ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
    EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlives the printer
  // and the context.
  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr;
  CMNDCDATA saved_{};
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
  DLNKCom* com_ = nullptr;
};

}  // namespace authtest
