// A headless sheet context on a copy of the shipped model with copy protect switched on (the
// device's pattern with the built-in and device strings, or the driver's own pattern with the
// small string dialog), the simulated printer answering, and the helpers the copy-protect dialog
// tests share: combo items, pictures, typing, a job printed with the sheet's settings.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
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

#include "common/dialog_ui.h"
#include "common/sheet_fixture.h"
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
#include "common/model_override.h"

namespace cptest {

namespace fs = std::filesystem;

using drivercopy::InsertAfter;
using drivercopy::ModelText;
using drivercopy::Replace;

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
  return modeloverride::CompileEdited(rules, "ZEDQ_UIC.VDF");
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
  return modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
}

using dlgui::Enabled;
using dlgui::Items;
using dlgui::Narrow;
using dlgui::Shown;
using dlgui::Text;
using dlgui::TypeInto;
using sheetfixture::kPrinter;
// Chooses the combo item with that text as a person does (the owner is notified).
inline void Choose(HWND w, int id, const std::u16string& item) { sheetui::Pick(w, id, item); }
inline void Picture(HWND window, const char* name) { dlgui::Picture(window, name, 1000); }

class CopyProtectTest : public sheetfixture::HeadlessSheetTest {
 protected:
  void SetUp() override {
    StartHost(ICC_WIN95_CLASSES);
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Write("ZEDQ_UIC.VDF", RulesCopy())
        .Write("ZEDQ_DEV.VDF", ModelCopy(kind_));
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(OpenSheet());
    GetSheetWorkArea(&page_)->SheetDLNKCom = DLNKCom_Create();
  }
  void TearDown() override {
    if (context_) DLNKCom_Delete(static_cast<DLNKCom*>(GetSheetWorkArea(&page_)->SheetDLNKCom));
    HeadlessSheetTest::TearDown();
  }
  void Detached() override { ResetBuiltInOptionTables(); }  // the next test's model may be of the other kind
  // Prints the sample job with the printer's default settings whose copy-protect block (bytes
  // 3038 to 3347) is the sheet's; the printer file decoded.
  pxl::Document Print(const std::string& name) {
    const std::vector<BYTE> dm =
        WorkingDevMode(offsetof(OEMDEV, bCopyProtect), offsetof(OEMDEV, szCPFontName) + 64);
    const fs::path dir = fs::path(HostRoot()) / name;
    // The driver's own pattern needs the model copy in the printing driver's folder as well.
    fs::path driver;
    if (kind_ != Kind::Device) {
      driver = dir / "driver";
      drivercopy::CopyBuiltDriver(driver, {{"ZEDQ_DEV.VDF", ModelCopy(kind_)}, {"ZEDQ_UIC.VDF", RulesCopy()}});
    }
    return drivercopy::PrintWithDevMode(dm, dir, driver);
  }

  Kind kind_ = Kind::Device;
};

}  // namespace cptest
