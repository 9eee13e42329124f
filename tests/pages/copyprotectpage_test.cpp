// The copy-protect dialog of a model whose driver draws the pattern, opened from the
// Watermarks/Forms page of the headless printing-preferences sheet and driven as a person does:
// effect, placement, pattern, colour, a custom text and its size chosen by clicking, OK, and the
// job that zedq-print makes of the resulting device mode carries the PJL values and the pattern
// stream. Also the custom text's checks, the colour the colour mode refuses, Cancel and Default.
// The shipped model leaves copy protect to the device, so a model copy makes it the driver's.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/packed_text.h"
#include "common/run_program.h"
#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"
#include "common/model_override.h"

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

constexpr int kCopyProtect = 1164, kCopyProtectSetting = 1166;
constexpr int kEffect = 2151, kPlacement = 2153, kPattern = 2155, kColour = 2157, kString = 2129,
              kText = 1678, kFont = 1350, kSize = 2142, kDefault = 1032;
const char16_t kPageTitle[] = u"Watermarks/Forms";
constexpr int kBlackAndWhite = 2;  // the item of the Quality page's colour mode list

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}

// The texts of the dialog and of its lists on a model whose driver draws the pattern.
const char kDriverSections[] =
    "section Dlg_CopyProtectDrvEdit\n"
    "  entry Dlg_CopyProtectDrvEdit \"Copy Protect Setting\"\n"
    "  entry CPDE_Effect \"Effect\"\n"
    "  entry CPDE_Placement \"Placement\"\n"
    "  entry CPDE_Pattern \"Pattern\"\n"
    "  entry CPDE_Color \"Colour\"\n"
    "  entry CPDE_String \"Text\"\n"
    "  entry CPDE_Font \"Font\"\n"
    "  entry CPDE_TextSize \"Text Size\"\n"
    "  entry Default \"Default\"\n"
    "section CPDE_Effect kind=item16 default=CPDE_EmbossText\n"
    "  entry CPDE_EmbossText \"Embossed Text\"\n"
    "  entry CPDE_EmbossBackground \"Embossed Background\"\n"
    "section CPDE_Placement kind=item16 default=CPDE_Front\n"
    "  entry CPDE_Front \"Over the Page\"\n"
    "  entry CPDE_Back \"Under the Page\"\n"
    "section CPDE_TextSize kind=item16 default=CPDE_TextSize_Normal\n"
    "  entry CPDE_TextSize_Small \"Small\"\n"
    "  entry CPDE_TextSize_Normal \"Normal\"\n"
    "  entry CPDE_TextSize_Large \"Large\"\n";

fs::path g_driverFolder, g_stringKindFolder;

// A driver folder whose model leaves the pattern to the driver (made once, removed when the tests
// end): the string list with its custom row, the pattern rows of this kind, the dialog's texts and
// the message of an empty custom text.
// With the third dialog kind (the shipped model's) the Setting button opens the string dialog.
const fs::path& DriverFolder(bool bStringKind = false) {
  fs::path& folder = bStringKind ? g_stringKindFolder : g_driverFolder;
  if (!folder.empty()) return folder;
  std::string pattern = (fs::temp_directory_path() / "zedq-copyprotect-driver-XXXXXX").string();
  folder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  Replace(model, "set CopyProtect Enable", "set CopyProtect Driver");
  if (!bStringKind) Replace(model, "set CopyProtect_DlgType TYPE3", "set CopyProtect_DlgType TYPE1");
  Replace(model, "  entry CPDE_String4 \"Internal Use Only\"\n",
          "  entry CPDE_String4 \"Internal Use Only\"\n  entry CPDE_Custom \"Custom Text\"\n");
  Replace(model,
          "section CPDE_Pattern kind=item16 default=CPDE_Pattern1\n"
          "  entry CPDE_Pattern1 \"Pattern 1\"\n"
          "  entry CPDE_Pattern2 \"Pattern 2\"\n"
          "  entry CPDE_Pattern3 \"Pattern 3\"\n",
          "section CPDE_Pattern kind=item16 default=CPDE_Pattern1\n"
          "  entry CPDE_Pattern1 \"Diagonal Lines\"\n"
          "  entry CPDE_Pattern2 \"Crossed Diagonals\"\n"
          "  entry CPDE_Pattern3 \"Horizontal Lines\"\n");
  InsertAfter(model, "section MessageStr", "  entry Msg_032 \"Enter the text to print.\"\n");
  model += "\n" + std::string(kDriverSections);
  std::vector<uint8_t> bytes = modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
  std::ofstream(folder / "ZEDQ_DEV.VDF", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return folder;
}

SheetContext* ContextOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}
OEMDEV WorkingOf(HWND page) {
  OEMDEV oem;
  std::memcpy(&oem, &ContextOf(page)->pWorking->oem, sizeof oem);
  return oem;
}
OEMDEV OemOf(const std::vector<BYTE>& dm) {
  OEMDEV oem;
  std::memcpy(&oem, dm.data() + sizeof(DEVMODEW) + 4, sizeof oem);
  return oem;
}

bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id)) != FALSE;
}

std::vector<std::u16string> Items(HWND w, int id) {
  std::vector<std::u16string> out;
  HWND combo = GetDlgItem(w, id);
  for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

std::u16string EditText(HWND w, int id) {
  WCHAR text[64] = {};
  GetDlgItemTextW(w, id, text, 64);
  return text;
}

bool WritePicture(HWND window, const std::string& name) {
  InvalidateRect(window, nullptr, TRUE);
  EnumChildWindows(
      window, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(COPYPROTECT_OUTPUT_DIR) + "/" + name;
  return ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str()) && fs::file_size(path) > 1000u;
}

class CopyProtectPageTest : public zplat::test::HostTest {
 protected:
  virtual bool StringKind() const { return false; }
  void SetUp() override {
    setenv("ZEDQ_DRIVER_DIR", DriverFolder(StringKind()).c_str(), 1);
    HostTest::SetUp();
    zplat::ResetUser();
    ASSERT_TRUE(ZPlatSendPrinterEvent(Name(), PRINTER_EVENT_INITIALIZE, 0));
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
    unsetenv("ZEDQ_DRIVER_DIR");
  }
  static void TearDownTestSuite() {
    for (fs::path* folder : {&g_driverFolder, &g_stringKindFolder}) {
      if (!folder->empty()) fs::remove_all(*folder);
      folder->clear();
    }
  }
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  // The sheet opened on the default settings (with changes of its own), the steps run on it,
  // ended with the button.
  static LONG Prompt(std::vector<BYTE>& out, std::function<void(HWND sheet)> steps,
                     std::function<void(OEMDEV&)> start = nullptr) {
    std::vector<BYTE> in = Default();
    if (start) {
      OEMDEV oem = OemOf(in);
      start(oem);
      std::memcpy(in.data() + sizeof(DEVMODEW) + 4, &oem, sizeof oem);
      BYTE* raw = in.data() + sizeof(DEVMODEW) + 4;
      DWORD sum = 0;
      for (size_t i = 0; i + 1 < OEMDEV_SIZE / 4; ++i) {
        DWORD w;
        std::memcpy(&w, raw + 4 * i, 4);
        sum += w;
      }
      std::memcpy(raw + OEMDEV_SIZE - 4, &sum, 4);
    }
    zplat::PushDialogScript([&](HWND sheet) {
      steps(sheet);
      zplat::Click(GetDlgItem(sheet, IDOK));
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                               reinterpret_cast<DEVMODEW*>(in.data()),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }
  // The page with Copy Protect switched on, and the dialog opened from its Setting button with
  // the steps run on it.
  static HWND OpenDialog(HWND sheet, std::function<void(HWND dialog)> steps) {
    HWND page = ShowPage(sheet, kPageTitle);
    EXPECT_NE(nullptr, page);
    if (!page) return nullptr;
    EXPECT_FALSE(Enabled(page, kCopyProtectSetting));
    Click(page, kCopyProtect);
    EXPECT_TRUE(Enabled(page, kCopyProtectSetting));
    bool opened = false;
    zplat::PushDialogScript([&](HWND dialog) {
      opened = GetDlgItem(dialog, kText) != nullptr;
      steps(dialog);
    });
    Click(page, kCopyProtectSetting);
    EXPECT_TRUE(opened) << "no copy-protect dialog";
    return page;
  }

  int Run(std::vector<std::string> args, std::string* errText) {
    auto [status, err] = runprogram::Run(std::move(args), HostRoot() + "/run.err");
    *errText = err;
    return status;
  }
  // zedq-print's job of the device mode: its bytes.
  std::string Print(const std::vector<BYTE>& devmode) {
    const fs::path file = fs::path(HostRoot()) / "copyprotect.bin";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(devmode.data()), devmode.size());
    const fs::path prn = fs::path(HostRoot()) / "copyprotect.prn";
    std::string err;
    EXPECT_EQ(0, Run({ZEDQ_PRINT_TOOL, "--devmode", file.string(), "-o", prn.string(),
                      std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"},
                     &err))
        << err;
    return ReadAll(prn);
  }
};

// The whole path: clicked settings, OK on the dialog and on the sheet, and the printed job.
TEST_F(CopyProtectPageTest, SettingsMadeInTheDialogComeOutAsPjlValuesAndThePatternStream) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  OEMDEV working{};
  std::vector<std::u16string> strings, patterns;
  bool textEnabledAtStart = true, textEnabledForCustom = false, textFocused = false;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = OpenDialog(sheet, [&](HWND dialog) {
                strings = Items(dialog, kString);
                patterns = Items(dialog, kPattern);
                textEnabledAtStart = Enabled(dialog, kText);
                Pick(dialog, kEffect, u"Embossed Background");
                Pick(dialog, kPlacement, u"Under the Page");
                Pick(dialog, kPattern, u"Horizontal Lines");
                Pick(dialog, kColour, u"Magenta");
                Pick(dialog, kString, u"Custom Text");
                textEnabledForCustom = Enabled(dialog, kText);
                textFocused = GetFocus() == GetDlgItem(dialog, kText);
                Type(dialog, kText, u"DO NOT COPY");
                Pick(dialog, kSize, u"Large");
                EXPECT_TRUE(WritePicture(dialog, "copyprotect-driver-dialog.png"));
                zplat::Click(GetDlgItem(dialog, IDOK));
              });
              ASSERT_NE(nullptr, page);
              working = WorkingOf(page);
              EXPECT_TRUE(WritePicture(sheet, "copyprotect-overlay-page.png"));
            }));
  EXPECT_EQ(strings, (std::vector<std::u16string>{u"Copy Prohibited", u"Confidential", u"Copy",
                                                  u"Internal Use Only", u"Custom Text"}));
  EXPECT_EQ(patterns,
            (std::vector<std::u16string>{u"Diagonal Lines", u"Crossed Diagonals", u"Horizontal Lines"}));
  EXPECT_FALSE(textEnabledAtStart);
  EXPECT_TRUE(textEnabledForCustom);
  EXPECT_TRUE(textFocused);
  EXPECT_EQ(1, working.bCopyProtect);
  EXPECT_EQ(1, working.nPattern);
  EXPECT_EQ(1, working.nCPE_CP_Placement);
  EXPECT_EQ(3, working.nBackPattern);
  EXPECT_EQ(6, +working.nCPE_CP_Color);
  EXPECT_EQ(100, working.nFixedStamp);
  EXPECT_EQ(0, working.nStampType);
  EXPECT_EQ(3, working.nPatternSize);
  EXPECT_EQ(u"DO NOT COPY", packedtext::Read(working.szCPText, sizeof working.szCPText));

  const OEMDEV result = OemOf(out);
  EXPECT_EQ(u"DO NOT COPY", packedtext::Read(result.szCPText, sizeof result.szCPText));
  EXPECT_EQ(6, +result.nCPE_CP_Color);

  const std::string bytes = Print(out);
  for (const char* line :
       {"@PJL SET COPYPROTECT=ON", "@PJL SET CPPATTERNSIZE=LARGE", "@PJL SET CPEFFECT=EFFECT2",
        "@PJL SET CPCOMPOSITION=COMPOSITION2", "@PJL SET CPCOLOR=MAGENTA"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  pxl::Document doc = pxl::decode(bytes);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  // The pattern lies under the page: every page runs its stream right after BeginPage, before the
  // page's own drawing.
  ASSERT_NO_THROW(doc.streamBody("CP0"));
  for (const pxl::PxlStream& stream : doc.pxl) {
    const std::vector<pxl::Operator>& ops = stream.ops;
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].name != "BeginPage") continue;
      size_t first = ops.size();
      for (size_t k = i + 1; k < ops.size() && ops[k].name != "EndPage"; ++k)
        if (ops[k].name == "ExecStream" && ops[k].has("StreamName") && ops[k].text("StreamName") == "CP0") {
          first = k;
          break;
        }
      ASSERT_LT(first, ops.size()) << "page at op " << i;
      for (size_t k = i + 1; k < first; ++k)
        EXPECT_TRUE(ops[k].name != "Rectangle" && ops[k].name != "Text" && ops[k].name != "BeginImage")
            << ops[k].name << " before the pattern";
    }
  }
  // The stream's image is drawn in magenta.
  bool magenta = false;
  for (const pxl::Operator& op : doc.streamBody("CP0").ops)
    if (op.has("PaletteData") &&
        op.value("PaletteData").ints() == std::vector<int64_t>{255, 0, 255, 255, 255, 255})
      magenta = true;
  EXPECT_TRUE(magenta) << pxl::format(doc);
}

// What the pattern list draws for one of its items on white: the picture's box (left of the
// text) and, per row of the box, whether the whole row is ink.
struct PatternPicture {
  RECT box = {40, 32, -1, -1};
  bool grey = true;  // every picture pixel in the grey of a monochrome pattern
  std::vector<bool> fullRows;
};
PatternPicture DrawPatternItem(HWND dialog, int index) {
  PatternPicture seen;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 200, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, surface);
  RECT all = {0, 0, 200, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_COMBOBOX;
  item.CtlID = kPattern;
  item.itemID = static_cast<UINT>(index);
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = GetDlgItem(dialog, kPattern);
  item.hDC = dc;
  item.rcItem = all;
  item.itemData = static_cast<ULONG_PTR>(SendDlgItemMessageW(dialog, kPattern, CB_GETITEMDATA, index, 0));
  SendMessageW(dialog, WM_DRAWITEM, kPattern, reinterpret_cast<LPARAM>(&item));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 40; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        seen.box = {std::min<LONG>(seen.box.left, x), std::min<LONG>(seen.box.top, y),
                    std::max<LONG>(seen.box.right, x + 1), std::max<LONG>(seen.box.bottom, y + 1)};
        seen.grey = seen.grey && GetPixel(dc, x, y) == RGB(128, 128, 128);
      }
  for (int y = seen.box.top; y < seen.box.bottom; ++y) {
    bool full = true;
    for (int x = seen.box.left; x < seen.box.right; ++x)
      full = full && GetPixel(dc, x, y) != RGB(255, 255, 255);
    seen.fullRows.push_back(full);
  }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return seen;
}

// The pattern list shows each row's picture of the device library in a 28-pixel square, in grey:
// the horizontal lines of row 3 as whole rows of ink, the diagonal lines of row 1 never so.
TEST_F(CopyProtectPageTest, ThePatternListShowsThePictureOfEachPattern) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  PatternPicture diagonal, horizontal;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              OpenDialog(sheet, [&](HWND dialog) {
                diagonal = DrawPatternItem(dialog, 0);
                horizontal = DrawPatternItem(dialog, 2);
                zplat::Click(GetDlgItem(dialog, IDCANCEL));
              });
            }));
  for (const PatternPicture* p : {&diagonal, &horizontal}) {
    EXPECT_EQ(28, p->box.right - p->box.left);
    EXPECT_EQ(28, p->box.bottom - p->box.top);
    EXPECT_TRUE(p->grey);
  }
  EXPECT_EQ(std::count(diagonal.fullRows.begin(), diagonal.fullRows.end(), true), 0);
  EXPECT_GT(std::count(horizontal.fullRows.begin(), horizontal.fullRows.end(), true), 0);
  EXPECT_GT(std::count(horizontal.fullRows.begin(), horizontal.fullRows.end(), false), 0);
}

// The custom text: OK with an empty one shows the model's message and keeps the dialog with the
// focus in the edit; another string disables the edit without clearing it, and OK stores the
// edit's text all the same. A saved font that is no longer installed leaves the font list without
// a selection and keeps the saved face.
TEST_F(CopyProtectPageTest, TheCustomTextIsCheckedAndStoredWithItsFont) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  OEMDEV working{};
  std::u16string message, fontShown = u"?";
  bool stayed = false, focused = false, disabledKept = false;
  ASSERT_EQ(IDOK, Prompt(
                      out,
                      [&](HWND sheet) {
                        HWND page = OpenDialog(sheet, [&](HWND dialog) {
                          fontShown = Shown(dialog, kFont);
                          Pick(dialog, kString, u"Custom Text");
                          Type(dialog, kText, u"");
                          const size_t before = zplat::MessageBoxLog().size();
                          zplat::PushMessageBoxAnswer(IDOK);
                          zplat::Click(GetDlgItem(dialog, IDOK));
                          zplat::PumpMessages();
                          if (zplat::MessageBoxLog().size() > before)
                            message = zplat::MessageBoxLog().back().text;
                          stayed = IsWindow(dialog) && IsWindowVisible(dialog);
                          focused = GetFocus() == GetDlgItem(dialog, kText);
                          Type(dialog, kText, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
                          Pick(dialog, kString, u"Confidential");
                          disabledKept = !Enabled(dialog, kText) &&
                                         EditText(dialog, kText).substr(0, 10) == u"ABCDEFGHIJ";
                          zplat::Click(GetDlgItem(dialog, IDOK));
                        });
                        ASSERT_NE(nullptr, page);
                        working = WorkingOf(page);
                      },
                      [](OEMDEV& oem) {
                        const char16_t face[] = u"Gone Face";
                        std::memcpy(oem.szCPFontName, face, sizeof face);
                      }));
  EXPECT_EQ(u"Enter the text to print.", message);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_TRUE(disabledKept);
  EXPECT_EQ(u"", fontShown);
  EXPECT_EQ(2, working.nFixedStamp);
  // The model's rule lets the edit take more; the setting keeps 31 characters.
  EXPECT_EQ(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", packedtext::Read(working.szCPText, sizeof working.szCPText));
  EXPECT_EQ(u"Gone Face", packedtext::Read(working.szCPFontName, sizeof working.szCPFontName));
}

// In grey (colour mode 1) the rules refuse a magenta pattern: their message, the colour stays
// black and shows so, and the magenta and cyan rows carry the rule mark; Cancel then puts back
// what the dialog changed, Default the defaults of its fields.
TEST_F(CopyProtectPageTest, AColourTheRulesRefuseIsTakenBackAndCancelRestores) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  std::u16string message, shown;
  OEMDEV afterCancel{}, afterDefault{};
  bool marked = false;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              // Printing in grey, chosen on the Quality page.
              HWND quality = ShowPage(sheet, u"Quality");
              ASSERT_NE(nullptr, quality);
              zplat::ChooseComboItem(GetDlgItem(quality, 1833), kBlackAndWhite);
              zplat::PumpMessages();
              ASSERT_EQ(1, WorkingOf(quality).nColorMode);
              HWND page = OpenDialog(sheet, [&](HWND dialog) {
                const size_t before = zplat::MessageBoxLog().size();
                zplat::PushMessageBoxAnswer(IDOK);
                Pick(dialog, kColour, u"Magenta");
                for (size_t i = before; i < zplat::MessageBoxLog().size(); ++i)
                  message += zplat::MessageBoxLog()[i].text;
                shown = Shown(dialog, kColour);
                EXPECT_TRUE(WritePicture(dialog, "copyprotect-driver-grey.png"));
                const LRESULT data = SendDlgItemMessageW(dialog, kColour, CB_GETITEMDATA, 1, 0);
                marked = data && data != CB_ERR && reinterpret_cast<const OptionEntry*>(data)->bRuleDisabled;
                Pick(dialog, kSize, u"Small");
                Pick(dialog, kEffect, u"Embossed Background");
                zplat::Click(GetDlgItem(dialog, IDCANCEL));
              });
              ASSERT_NE(nullptr, page);
              afterCancel = WorkingOf(page);
              zplat::PushDialogScript([&](HWND dialog) {
                Pick(dialog, kEffect, u"Embossed Background");
                Pick(dialog, kString, u"Custom Text");
                Type(dialog, kText, u"Mine");
                zplat::Click(GetDlgItem(dialog, kDefault));
                zplat::PumpMessages();
                zplat::Click(GetDlgItem(dialog, IDOK));
              });
              Click(page, kCopyProtectSetting);
              afterDefault = WorkingOf(page);
            }));
  EXPECT_NE(std::u16string::npos, message.find(u"Copy protect colour cannot be changed in this colour mode."))
      << message.size();
  EXPECT_EQ(u"Black", shown);
  EXPECT_TRUE(marked);
  EXPECT_EQ(1, +afterCancel.nCPE_CP_Color);
  EXPECT_EQ(1, afterCancel.nPatternSize);
  EXPECT_EQ(0, afterCancel.nPattern);
  EXPECT_EQ(1, afterCancel.bCopyProtect);  // the page's own setting
  EXPECT_EQ(0, afterDefault.nPattern);
  EXPECT_EQ(1, afterDefault.nFixedStamp);
  EXPECT_EQ(u"", packedtext::Read(afterDefault.szCPText, sizeof afterDefault.szCPText));
}

// Settings without any print item: the dialog opens with the text item switched on, and Cancel
// takes that back too, as the person made no change.
TEST_F(CopyProtectPageTest, CancelUndoesTheTextItemTheDialogSwitchedOnWhenItOpened) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  OEMDEV afterCancel{};
  bool textOn = false;
  ASSERT_EQ(IDOK, Prompt(
                      out,
                      [&](HWND sheet) {
                        HWND page = OpenDialog(sheet, [&](HWND dialog) {
                          textOn = Enabled(dialog, kString);
                          zplat::Click(GetDlgItem(dialog, IDCANCEL));
                        });
                        ASSERT_NE(nullptr, page);
                        afterCancel = WorkingOf(page);
                      },
                      [](OEMDEV& o) {
                        o.bStamp = 0;
                        o.nFixedStamp = 3;
                        o.bTimeDate = o.bSerialNo = o.bDistributionNumber = o.bJobNumber = 0;
                      }));
  EXPECT_TRUE(textOn);
  EXPECT_EQ(0, afterCancel.bStamp);
  EXPECT_EQ(3, afterCancel.nFixedStamp);
  EXPECT_EQ(0, OemOf(out).bStamp);
}

// The third dialog kind: the Setting button opens the copy-protect string dialog instead.
class CopyProtectStringKindTest : public CopyProtectPageTest {
 protected:
  bool StringKind() const override { return true; }
};

TEST_F(CopyProtectStringKindTest, TheSettingButtonOpensTheStringDialog) {
  std::vector<BYTE> out(DOCDMODE_SIZE, 0);
  bool stringDialog = false, driverDialog = true;
  ASSERT_EQ(IDOK, Prompt(out, [&](HWND sheet) {
              HWND page = ShowPage(sheet, kPageTitle);
              ASSERT_NE(nullptr, page);
              Click(page, kCopyProtect);
              zplat::PushDialogScript([&](HWND dialog) {
                stringDialog = GetDlgItem(dialog, 2367) != nullptr;
                driverDialog = GetDlgItem(dialog, kText) != nullptr;
                zplat::Click(GetDlgItem(dialog, IDCANCEL));
              });
              Click(page, kCopyProtectSetting);
            }));
  EXPECT_TRUE(stringDialog);
  EXPECT_FALSE(driverDialog);
}

}  // namespace
