// A headless sheet context on a copy of the shipped model with copy protect switched on (the
// device's pattern with the built-in and device strings, or the driver's own pattern with the
// small string dialog), the simulated printer answering, and the helpers the copy-protect dialog
// tests share: combo items, pictures, typing, a job printed with the sheet's settings.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zplat/gdi_test.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_context.h"
#include "devicelink/dlnkcom.h"
#include "driver_folder.h"
#include "modeldata/optiontables.h"
#include "overlay/copyprotectlists.h"
#include "settings/combotips.h"
#include "settings/hintline.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"
#include <pxldump/pxl.h>
#include <vdfc/layout.h>

extern char** environ;

namespace cptest {

namespace fs = std::filesystem;

inline std::string ModelText(const char* file) {
  std::ifstream in(fs::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}
inline void InsertAfter(std::string& text, const std::string& after, const std::string& addition) {
  const size_t at = text.find("\n" + after + "\n");
  ASSERT_NE(std::string::npos, at) << after;
  text.insert(at + after.size() + 2, addition);
}

// Which copy protection the model copy offers.
enum class Kind {
  Device,         // "CopyProtect" Enable: built-in and device strings, the device's patterns
  DriverString,   // "CopyProtect" Driver with the string and pattern dialog (TYPE3)
  Shipped,        // the shipped model's own copy protection (Enable, the string and pattern dialog)
  ShippedDriver,  // the shipped model with its copy protection made by the driver, lists untouched
};

// Texts of the built-in and device string rows, the copy-protect dialogs and the messages of their
// checks (the colour rows have the shipped model's texts).
const char kDeviceSections[] =
    "section CPE_String kind=item16 default=CPE_InvalidCopy\n"
    "  entry CPE_InvalidCopy \"Invalid Copy\"\n"
    "  entry CPE_COPY \"COPY\"\n"
    "  entry CPE_Invalid \"Invalid\"\n"
    "  entry CPE_InternalUse \"Internal Use\"\n"
    "  entry CPE_Confidential \"Confidential\"\n"
    "  entry CPE_DRAFT \"DRAFT\"\n"
    "  entry CPE_TopSecret \"Top Secret\"\n"
    "  entry CPE_IllegalCopy \"Illegal Copy\"\n"
    "  entry CPE_MachineSetting1 \"Machine 1\"\n"
    "  entry CPE_MachineSetting2 \"Machine 2\"\n"
    "  entry CPE_MachineSetting3 \"Machine 3\"\n"
    "  entry CPE_MachineSetting4 \"Machine 4\"\n"
    "  entry CPE_MachineSetting5 \"Machine 5\"\n"
    "  entry CPE_MachineSetting6 \"Machine 6\"\n"
    "  entry CPE_MachineSetting7 \"Machine 7\"\n"
    "  entry CPE_MachineSetting8 \"Machine 8\"\n"
    "section Dlg_CPE_CP_ColorSetting\n"
    "  entry Dlg_CPE_CP_ColorSetting \"Pattern Colour\"\n"
    "  entry CPE_CP_Color \"&Colour:\"\n"
    "  entry CPE_CP_Density \"&Density:\"\n"
    "  entry CPE_CP_Density_Light \"Light (%d)\"\n"
    "  entry CPE_CP_Density_0 \"0\"\n"
    "  entry CPE_CP_Density_Dark \"Dark (+%d)\"\n"
    "  entry CPE_CP_Contrast \"C&ontrast:\"\n"
    "  entry CPE_CP_Contrast_Min \"Low\"\n"
    "  entry CPE_CP_Contrast_0 \"0\"\n"
    "  entry CPE_CP_Contrast_Max \"High\"\n"
    "section Dlg_DistributionNumEdit\n"
    "  entry Dlg_DistributionNumEdit \"Distribution Number\"\n"
    "  entry StartNumber \"&Start Number:\"\n"
    "  entry StartNumberRange \"(1 - 99999999)\"\n"
    "  entry StartNumber8DigitFix \"&8 digits with leading zeros\"\n"
    "  entry StartNumberRequireDigit \"&Only the digits needed\"\n"
    "  entry StartNumberPreview \"Preview:\"\n"
    "section Dlg_CPE_SS_ColorSetting\n"
    "  entry Dlg_CPE_SS_ColorSetting \"Stamp Colour\"\n"
    "  entry CPE_SS_Color \"&Colour:\"\n"
    "  entry CPE_SS_Density \"&Density:\"\n"
    "  entry CPE_SS_Density_0 \"0\"\n";

const char kMessages[] =
    "  entry Msg_094 \"\\\\nEnter a density from %d to %d.\"\n"
    "  entry Msg_095 \"\\\\nEnter a contrast from %d to %d.\"\n"
    "  entry Msg_544 \"\\\\nEnter a start number from %d to %d.\"\n";

// A rule of the model copy: the cyan pattern colour is refused on any paper but A5 (message 231).
const char kRules[] =
    "rule availability\n"
    "  target CPE_CP_Color -\n"
    "  result CPE_CP_Color CPE_CP_Cyan\n"
    "  term PaperSize A5 compare=ne\n"
    "  postfix 0 end\n"
    "  action forbid param=231\n\n";

inline std::vector<uint8_t> RulesCopy() {
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc");
  const size_t at = rules.find("# --- Follow-up checks");
  EXPECT_NE(std::string::npos, at);
  if (at != std::string::npos) rules.insert(at, kRules);
  return vdfc::compileText(rules, "ZEDQ_UIC.VDF");
}

inline std::vector<uint8_t> ModelCopy(Kind kind) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  if (kind == Kind::Device) {
    Replace(model, "set CopyProtect_DlgType TYPE3", "set CopyProtect_DlgType TYPE1");
    model += "\n" + std::string(kDeviceSections);
  } else if (kind == Kind::ShippedDriver) {
    Replace(model, "set CopyProtect Enable", "set CopyProtect Driver");
  } else if (kind == Kind::DriverString) {
    Replace(model, "set CopyProtect Enable", "set CopyProtect Driver");
    // The driver's strings in an order of the model's own, with the own text last.
    Replace(model,
            "section CPDE_String kind=item16 default=CPDE_String1\n"
            "  entry CPDE_String1 \"Copy Prohibited\"\n"
            "  entry CPDE_String2 \"Confidential\"\n"
            "  entry CPDE_String3 \"Copy\"\n"
            "  entry CPDE_String4 \"Internal Use Only\"\n",
            "section CPDE_String kind=item16 default=CPDE_String1\n"
            "  entry CPDE_String3 \"Copy\"\n"
            "  entry CPDE_String1 \"Copy Prohibited\"\n"
            "  entry CPDE_Custom \"Own Text\"\n");
    Replace(model,
            "section CPDE_Pattern kind=item16 default=CPDE_Pattern1\n"
            "  entry CPDE_Pattern1 \"Pattern 1\"\n"
            "  entry CPDE_Pattern2 \"Pattern 2\"\n"
            "  entry CPDE_Pattern3 \"Pattern 3\"\n",
            "section CPDE_Pattern kind=item16 default=CPDE_Pattern2\n"
            "  entry CPDE_Pattern1 \"Plain\"\n"
            "  entry CPDE_Pattern2 \"Dots\"\n"
            "  entry CPDE_Pattern5 \"Waves\"\n");
  }
  // The densities as edit-field rules from -2 (light) to 2 (dark), no checks of their own.
  for (const char* section : {"section CPE_CP_Density\n", "section CPE_SS_Density\n"})
    Replace(model, std::string(section) + "  range min=1 max=5 default=3\n",
            std::string(section) +
                "  range min=-2 max=2 default=0 "
                "head=650000000000000002000000650000000000000002000000650000000000000002000000\n"
                "  editrule check=115\n");
  InsertAfter(model, "section MessageStr", kMessages);
  InsertAfter(model, "section CstMessageStr", "  entry Cst_231 \"Cyan patterns need A5 paper.\"\n");
  return vdfc::compileText(model, "ZEDQ_DEV.VDF");
}

inline std::string Narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}
inline std::u16string Text(HWND w, int id) {
  WCHAR text[260] = {};
  GetDlgItemTextW(w, id, text, 260);
  return text;
}
inline std::vector<std::u16string> Items(HWND w, int id) {
  std::vector<std::u16string> items;
  for (int i = 0, n = int(SendDlgItemMessageW(w, id, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[128] = {};
    SendDlgItemMessageW(w, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}
inline std::u16string Shown(HWND w, int id) {
  const LRESULT i = SendDlgItemMessageW(w, id, CB_GETCURSEL, 0, 0);
  if (i < 0) return u"";
  WCHAR text[128] = {};
  SendDlgItemMessageW(w, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
  return text;
}
// Chooses the combo item with that text as a person does (the owner is notified).
inline void Choose(HWND w, int id, const std::u16string& item) {
  const std::vector<std::u16string> items = Items(w, id);
  const auto at = std::find(items.begin(), items.end(), item);
  ASSERT_NE(at, items.end()) << Narrow(item);
  zplat::ChooseComboItem(GetDlgItem(w, id), int(at - items.begin()));
  zplat::PumpMessages();
}
inline bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id)) != FALSE;
}
inline void Picture(HWND window, const char* name) {
  InvalidateRect(window, nullptr, TRUE);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  const std::string path = std::string(DIALOGS_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str())) << path;
  EXPECT_GT(fs::file_size(path), 1000u) << path;
}
inline void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CLEAR, 0, 0);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

const WCHAR kPrinter[] = u"QN450-3";

class CopyProtectTest : public zplat::test::HostTest {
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
        .Write("ZEDQ_UIC.VDF", RulesCopy())
        .Write("ZEDQ_DEV.VDF", ModelCopy(kind_));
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
    // The simulated printer on the network; its web service lets the driver in.
    ASSERT_TRUE(devConfigure_("network", "1"));
    ASSERT_TRUE(devConfigure_("address", "192.0.2.40"));
    ASSERT_TRUE(devConfigure_("option.OpMachine", "QN450-3"));
    Set("reachable", "1");
    Set("auth", "Device");
    Set("credentialfree", "1");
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
    GetSheetWorkArea(&page_)->SheetDLNKCom = DLNKCom_Create();
  }
  void TearDown() override {
    if (context_) DLNKCom_Delete(static_cast<DLNKCom*>(GetSheetWorkArea(&page_)->SheetDLNKCom));
    printer_.reset();
    DestroyInfoIconTips();
    FreeComboTipTexts();
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
      ResetBuiltInOptionTables();  // the next test's model may be of the other kind
    }
    if (devConfigure_) devConfigure_("reset", "");
    if (oapConfigure_) oapConfigure_("reset", "");
    for (HMODULE m : {oap_, dev_})
      if (m) FreeLibrary(m);
    zplat::ResetUser();
    HostTest::TearDown();
  }
  void Set(const char* key, const char* value) { ASSERT_TRUE(oapConfigure_(key, value)) << key; }
  OEMDEV& oem() { return context_->Working.oem; }
  SheetWorkArea& work() { return *GetSheetWorkArea(&page_); }
  size_t Logged() const { return zplat::MessageBoxLog().size(); }
  std::u16string LastMessage(size_t before) const {
    const auto& log = zplat::MessageBoxLog();
    return log.size() > before ? log.back().text : u"(no message)";
  }
  // Prints the sample job with the printer's default settings whose copy-protect block (bytes
  // 3038 to 3347) is the sheet's; the printer file decoded.
  pxl::Document Print(const std::string& name) {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, printer_->get(), const_cast<LPWSTR>(kPrinter),
                                        reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_OUT_BUFFER));
    auto* doc = reinterpret_cast<DOCDMODE*>(dm.data());
    const size_t from = offsetof(OEMDEV, bCopyProtect), to = offsetof(OEMDEV, szCPFontName) + 64;
    std::memcpy(reinterpret_cast<BYTE*>(&doc->oem) + from, reinterpret_cast<const BYTE*>(&oem()) + from,
                to - from);
    DWORD sum = 0;
    for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
      DWORD word;
      std::memcpy(&word, reinterpret_cast<const BYTE*>(&doc->oem) + 4 * i, 4);
      sum += word;
    }
    doc->oem.dwCheckSum = sum;
    const fs::path dir = fs::path(HostRoot()) / name;
    fs::create_directories(dir);
    // The driver's own pattern needs the model copy in the printing driver's folder as well.
    const fs::path driver = dir / "driver";
    if (kind_ != Kind::Device) {
      fs::create_directories(driver);
      for (const fs::directory_entry& e : fs::directory_iterator(ZEDQ_BIN_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), driver / e.path().filename());
      const std::vector<uint8_t> model = ModelCopy(kind_), rules = RulesCopy();
      std::ofstream(driver / "ZEDQ_DEV.VDF", std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(model.data()), std::streamsize(model.size()));
      std::ofstream(driver / "ZEDQ_UIC.VDF", std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(rules.data()), std::streamsize(rules.size()));
      setenv("ZEDQ_DRIVER_DIR", driver.c_str(), 1);
    }
    std::ofstream(dir / "devmode.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(dm.data()), dm.size());
    const std::string prn = (dir / "out.prn").string();
    std::vector<std::string> args = {ZEDQ_PRINT_TOOL,
                                     "--devmode",
                                     (dir / "devmode.bin").string(),
                                     "-o",
                                     prn,
                                     std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (kind_ != Kind::Device) unsetenv("ZEDQ_DRIVER_DIR");
    std::ifstream err(dir / "stderr");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "zedq-print failed: " << std::string(std::istreambuf_iterator<char>(err), {});
    return pxl::decodeFile(prn);
  }

  Kind kind_ = Kind::Device;
  prctest::DriverFolder folder_;
  HMODULE anchor_ = nullptr, dev_ = nullptr, oap_ = nullptr;
  BOOL(WINAPI* devConfigure_)(const char*, const char*) = nullptr;
  BOOL(WINAPI* oapConfigure_)(const char*, const char*) = nullptr;
  std::unique_ptr<zplat::test::OpenedPrinter> printer_;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
};

}  // namespace cptest
