// The colour dialogs of the Quality page on the shipped driver's prompted sheet: the Color
// Adjustment dialog of the shipped model (brightness, contrast and density) and, on a model copy
// with the two-row kind and a rule on the ICM intent, the two-row dialog, the ICM Setting dialog and
// the Color Setting dialog with the download tool. Each dialog is opened from its page button and
// driven as a person would; what OK leaves reaches the printed job's PJL header; a picture of each.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"
#include "common/model_override.h"

extern char** environ;

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

// With the host handling ICM, the Graphics intent is refused.
const char kAvailability[] =
    "rule availability\n"
    "  target ICM_Intent ICM_Graphics\n"
    "  result ICM_Intent ICM_Graphics\n"
    "  term ICM_Method ICM_Host compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=213\n\n";

fs::path g_modelCopy;

// A driver folder whose model has the two-row Color Adjustment dialog, the single-list profile
// management and the rule above.
const fs::path& ModelCopyFolder() {
  if (!g_modelCopy.empty()) return g_modelCopy;
  std::string pattern = (fs::temp_directory_path() / "zedq-colourdlg-driver-XXXXXX").string();
  g_modelCopy = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), g_modelCopy / entry.path().filename());
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Follow-up checks", kAvailability);
  const size_t type = model.find("  set Dlg_ColorAdjust TYPE3\n");
  EXPECT_NE(std::string::npos, type);
  model.replace(type, std::strlen("  set Dlg_ColorAdjust TYPE3\n"),
                "  set Dlg_ColorAdjust Enable\n  set ColorProfile_MgrType TYPE4\n");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_213 \"With ICM handled by the host, Graphics cannot be chosen.\"\n");
  for (const auto& [name, text] : {std::pair{"ZEDQ_UIC.VDF", rules}, std::pair{"ZEDQ_DEV.VDF", model}}) {
    std::vector<uint8_t> bytes = modeloverride::CompileEdited(text, name);
    std::ofstream(g_modelCopy / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return g_modelCopy;
}

const OEMDEV& WorkingOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return reinterpret_cast<SheetContext*>(pPage->lParam)->pWorking->oem;
}

bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id));
}
bool Visible(HWND w, int id) {
  return IsWindowVisible(GetDlgItem(w, id));
}
std::u16string ItemText(HWND w, int id) {
  return Text(GetDlgItem(w, id));
}
RECT Place(HWND d, int id) {
  RECT rc = {};
  GetWindowRect(GetDlgItem(d, id), &rc);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}
LRESULT SliderPos(HWND d, int id) {
  return SendMessageW(GetDlgItem(d, id), TBM_GETPOS, 0, 0);
}
// Moves the slider as a drag would and tells the dialog.
void Slide(HWND d, int id, int pos) {
  HWND slider = GetDlgItem(d, id);
  SendMessageW(slider, TBM_SETPOS, TRUE, pos);
  SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(slider));
  zplat::PumpMessages();
}
void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

// Chooses the list box item with that text, as a click would.
bool ChooseMatch(HWND page, const std::u16string& item) {
  HWND list = GetDlgItem(page, 1028);
  for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    if (item == text) {
      zplat::ChooseListItem(list, i);
      zplat::PumpMessages();
      return true;
    }
  }
  return false;
}

INT_PTR OpenFromPage(HWND page, int button, const std::function<void(HWND dialog)>& steps) {
  const size_t before = zplat::DialogLog().size();
  zplat::PushDialogScript([&](HWND dialog) { steps(dialog); });
  zplat::Click(GetDlgItem(page, button));
  zplat::PumpMessages();
  const auto& log = zplat::DialogLog();
  EXPECT_GT(log.size(), before) << "button " << button << " opened no dialog";
  return log.size() > before ? log.back().result : -1;
}

class ColourDialogsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  }
  void TearDown() override {
    zplat::ResetUser();
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }
  static void TearDownTestSuite() {
    if (!g_modelCopy.empty()) fs::remove_all(g_modelCopy);
    g_modelCopy.clear();
  }
  static void UseModelCopy() { setenv("ZEDQ_DRIVER_DIR", ModelCopyFolder().c_str(), 1); }

  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& edit = nullptr) {
    return drivercopy::DevModeWith(Name(), edit);
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // The sheet on `in` with the Quality page shown; the steps end the sheet.
  static LONG Run(const std::vector<BYTE>& in, const std::function<void(HWND sheet, HWND page)>& steps,
                  std::vector<BYTE>* out) {
    out->assign(DOCDMODE_SIZE, 0xAB);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, u"Quality");
      ASSERT_NE(nullptr, page);
      steps(sheet, page);
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out->data()),
                               reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in.data())),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }

  static void Picture(HWND dialog, const char* name) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zplat::PumpMessages();
    const std::string path = std::string(COLOUR_OUTPUT_DIR) + "/" + name;
    EXPECT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
  }

  static std::u16string LastMessage(size_t logged) {
    const auto& log = zplat::MessageBoxLog();
    return log.size() > logged ? log.back().text : u"(no message)";
  }

  pxl::Document Print(const std::vector<BYTE>& dm, const std::string& name) {
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
  }
};

constexpr int kColorAdjust = 1295, kSetting = 1007;

// The shipped model's three-row dialog: the limits of the model's ranges, a typed brightness kept
// to a multiple of five with the slider following, a slider drag written into the edit, a value out
// of range refused at OK with its message, and the values printed in the job's PJL header.
TEST_F(ColourDialogsTest, ColorAdjustmentSettingsReachThePrintedJob) {
  std::vector<BYTE> out;
  INT_PTR result = 0;
  std::u16string caption, limits, message;
  LRESULT sliderAfterTyping = 99;
  signed char typedStored = 99, draggedStored = 99, contrastWhileOut = 0;
  std::u16string draggedText;
  bool stayed = false, focusOnContrast = false;
  size_t logged = zplat::MessageBoxLog().size();
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Visible(page, kColorAdjust));
                        result = OpenFromPage(page, kColorAdjust, [&](HWND d) {
                          caption = Text(d);
                          for (int id : {1456, 1457, 1462, 1463, 2358, 2359})
                            limits += ItemText(d, id) + u" ";
                          EXPECT_TRUE(Visible(d, 2360));
                          TypeInto(d, 1453, u"-7");
                          typedStored = WorkingOf(page).nMonoBrightness;
                          sliderAfterTyping = SliderPos(d, 1733);
                          Slide(d, 1733, 2);
                          draggedText = ItemText(d, 1453);
                          draggedStored = WorkingOf(page).nMonoBrightness;
                          TypeInto(d, 1459, u"150");
                          contrastWhileOut = WorkingOf(page).nMonoContrast;
                          Click(d, IDOK);
                          stayed = IsWindowVisible(d);
                          focusOnContrast = GetFocus() == GetDlgItem(d, 1459);
                          message = LastMessage(logged);
                          TypeInto(d, 1459, u"-25");
                          TypeInto(d, 2360, u"2");
                          Picture(d, "color-adjustment-225.png");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Color Adjustment", caption);
  EXPECT_EQ(u"-100 +100 -100 +100 -3 +3 ", limits);
  EXPECT_EQ(-5, typedStored);
  EXPECT_EQ(-1, sliderAfterTyping);
  EXPECT_EQ(u"10", draggedText);
  EXPECT_EQ(10, draggedStored);
  EXPECT_EQ(15, contrastWhileOut);  // "15" was the last value in range
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focusOnContrast);
  EXPECT_NE(message.find(u"Enter a contrast from -100 to 100."), std::u16string::npos) << Narrow(message);
  EXPECT_EQ(10, Oem(out).nMonoBrightness);
  EXPECT_EQ(-25, Oem(out).nMonoContrast);
  EXPECT_EQ(2, Oem(out).nMonoDensity);

  pxl::Document doc = Print(out, "coladj");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(doc.pjlSet("BRIGHTNESS").value_or(""), "+2");
  EXPECT_EQ(doc.pjlSet("CONTRAST").value_or(""), "-5");
  EXPECT_EQ(doc.pjlSet("DENSITYLEVEL").value_or(""), "+2");
}

// Default takes the default settings' values back; Cancel leaves the settings as they were.
TEST_F(ColourDialogsTest, ColorAdjustmentDefaultAndCancel) {
  std::vector<BYTE> out;
  std::u16string shownAfterDefault;
  signed char afterDefault = 99;
  OEMDEV before{}, during{};
  INT_PTR cancelled = 0;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nMonoBrightness = 20; }),
                      [&](HWND sheet, HWND page) {
                        OpenFromPage(page, kColorAdjust, [&](HWND d) {
                          EXPECT_EQ(u"20", ItemText(d, 1453));
                          EXPECT_EQ(4, SliderPos(d, 1733));
                          Click(d, 1032);
                          shownAfterDefault = ItemText(d, 1453);
                          afterDefault = WorkingOf(page).nMonoBrightness;
                          Click(d, IDOK);
                        });
                        std::memcpy(&before, &WorkingOf(page), sizeof before);
                        cancelled = OpenFromPage(page, kColorAdjust, [&](HWND d) {
                          TypeInto(d, 1453, u"35");
                          Slide(d, 1734, -3);
                          TypeInto(d, 2360, u"-1");
                          std::memcpy(&during, &WorkingOf(page), sizeof during);
                          Click(d, IDCANCEL);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(u"0", shownAfterDefault);
  EXPECT_EQ(0, afterDefault);
  EXPECT_EQ(2, cancelled);
  EXPECT_EQ(35, during.nMonoBrightness);
  EXPECT_EQ(-15, during.nMonoContrast);
  EXPECT_EQ(-1, during.nMonoDensity);
  EXPECT_EQ(0, std::memcmp(&before, &Oem(out), offsetof(OEMDEV, dwCheckSum)));
}

// The two-row dialog of a model without the three-row kind: the density row hidden, brightness and
// contrast in the two upper rows and the dialog closed up below them.
TEST_F(ColourDialogsTest, TheTwoRowDialogClosesUp) {
  UseModelCopy();
  std::vector<BYTE> out;
  INT_PTR result = 0;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        result = OpenFromPage(page, kColorAdjust, [&](HWND d) {
                          for (int id : {2357, 2363, 2358, 2359, 2362, 2360, 2361, 2366})
                            EXPECT_FALSE(Visible(d, id)) << id;
                          EXPECT_TRUE(Visible(d, 1453));
                          const RECT density = Place(d, 2360), brightness = Place(d, 1453),
                                     contrast = Place(d, 1459), line = Place(d, 1069), ok = Place(d, IDOK);
                          const LONG pitch = contrast.top - brightness.top;
                          EXPECT_EQ(density.top, brightness.top);
                          EXPECT_GT(pitch, 0);
                          EXPECT_LT(line.top - Place(d, 2365).bottom, pitch);
                          RECT client = {};
                          GetClientRect(d, &client);
                          EXPECT_LT(client.bottom - ok.bottom, pitch);
                          TypeInto(d, 1453, u"12");
                          EXPECT_EQ(10, WorkingOf(page).nMonoBrightness);
                          EXPECT_EQ(u"12", ItemText(d, 1453));
                          Picture(d, "color-adjustment-197.png");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(10, Oem(out).nMonoBrightness);
}

// ICM Setting: method 1 shows as handled by the host and is stored as 2 at OK; the Graphics intent
// refused by the rule with its message, the previous intent kept and checked; from Vista on the
// printer methods are greyed; Default and Cancel.
TEST_F(ColourDialogsTest, IcmSetting) {
  UseModelCopy();
  std::vector<BYTE> out;
  INT_PTR result = 0, cancelled = 0;
  bool hostShown = false, picturesShown = false, printerGreyed = false, calibGreyed = false;
  bool picturesKept = false;
  BYTE methodAfterOk = 0;
  BYTE intentAfterRefusal = 0, intentAfterProof = 0, intentDuringCancel = 0;
  size_t logged = zplat::MessageBoxLog().size();
  std::u16string message;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.ColorICM.nMethod = 1;
                        o.ColorICM.nIntent = 2;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(ChooseMatch(page, u"ICM"));
                        // Method 1 (none) shows as handled by the host; OK stores the host.
                        OpenFromPage(page, kSetting, [&](HWND d) {
                          EXPECT_EQ(u"ICM Setting", Text(d));
                          hostShown = Checked(d, 1355);
                          picturesShown = Checked(d, 1358);
                          Click(d, IDOK);
                        });
                        methodAfterOk = WorkingOf(page).ColorICM.nMethod;
                        result = OpenFromPage(page, kSetting, [&](HWND d) {
                          printerGreyed = !Enabled(d, 1356);
                          calibGreyed = !Enabled(d, 1357);
                          logged = zplat::MessageBoxLog().size();
                          Click(d, 1359);
                          message = LastMessage(logged);
                          picturesKept = Checked(d, 1358) && !Checked(d, 1359);
                          intentAfterRefusal = WorkingOf(page).ColorICM.nIntent;
                          Click(d, 1360);
                          intentAfterProof = WorkingOf(page).ColorICM.nIntent;
                          Picture(d, "icm-setting.png");
                          Click(d, IDOK);
                        });
                        cancelled = OpenFromPage(page, kSetting, [&](HWND d) {
                          EXPECT_TRUE(Checked(d, 1360));
                          Click(d, 1361);
                          intentDuringCancel = WorkingOf(page).ColorICM.nIntent;
                          Click(d, IDCANCEL);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_TRUE(hostShown);
  EXPECT_TRUE(picturesShown);
  EXPECT_EQ(2, methodAfterOk);
  EXPECT_TRUE(printerGreyed);
  EXPECT_TRUE(calibGreyed);
  EXPECT_NE(message.find(u"With ICM handled by the host, Graphics cannot be chosen."), std::u16string::npos)
      << Narrow(message);
  EXPECT_TRUE(picturesKept);
  EXPECT_EQ(2, intentAfterRefusal);
  EXPECT_EQ(3, intentAfterProof);
  EXPECT_EQ(2, cancelled);
  EXPECT_EQ(4, intentDuringCancel);
  EXPECT_EQ(2, Oem(out).ColorICM.nMethod);
  EXPECT_EQ(3, Oem(out).ColorICM.nIntent);
}

// OK in a colour dialog tells the sheet of a change and leaves the Easy Set the settings came from,
// even when nothing was edited in the dialog: the Easy Set list shows "Untitled" afterwards and the
// record names no set.
TEST_F(ColourDialogsTest, OkInAColourDialogMarksTheEasySetModified) {
  struct Case {
    const char* name;
    bool modelCopy;
    int button;
    BYTE colorMatch;  // 7 (ICM): Setting... opens the ICM Setting dialog
  };
  for (const Case& c : {Case{"ICM Setting", true, kSetting, 7}, Case{"Color Adjustment (three rows)", false, kColorAdjust, 0},
                        Case{"Color Adjustment (two rows)", true, kColorAdjust, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case on a host state of its own: the printer's set-up stores the default settings of
    // the driver it was set up with, which a case with another driver folder would not match.
    zplat::test::FreshHostRoot host;
    if (c.modelCopy)
      UseModelCopy();
    else
      setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
    std::vector<BYTE> out;
    INT_PTR result = 0;
    bool applyBefore = true, applyAfter = false;
    std::u16string easySetBefore, easySetAfter;
    ASSERT_EQ(IDOK, Run(
                        Start([&](OEMDEV& o) { o.nColorMatch = c.colorMatch ? c.colorMatch : o.nColorMatch; }),
                        [&](HWND sheet, HWND page) {
                          easySetBefore = ChosenOrNone(page, 1132);
                          applyBefore = Enabled(sheet, 0x3021);
                          result = OpenFromPage(page, c.button, [](HWND d) { Click(d, IDOK); });
                          easySetAfter = ChosenOrNone(page, 1132);
                          applyAfter = Enabled(sheet, 0x3021);
                          Click(sheet, IDOK);
                        },
                        &out));
    EXPECT_EQ(1, result);
    if (!c.colorMatch) EXPECT_NE(u"Untitled", easySetBefore);  // the defaults' set
    EXPECT_FALSE(applyBefore);
    EXPECT_EQ(u"Untitled", easySetAfter);
    EXPECT_TRUE(applyAfter);
    EXPECT_EQ(3, Oem(out).nEasySetKind);  // no Easy Set names the settings
  }
}

// Before Vista every method may be chosen, and a stored printer method shows its button.
TEST_F(ColourDialogsTest, IcmMethodsBeforeVista) {
  UseModelCopy();
  zplat::test::SetWindowsVersion(5, 1, 2600);
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.ColorICM.nMethod = 3;
                        o.ColorICM.nIntent = 1;
                      }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(ChooseMatch(page, u"ICM"));
                        OpenFromPage(page, kSetting, [&](HWND d) {
                          EXPECT_TRUE(Checked(d, 1356));
                          EXPECT_TRUE(Checked(d, 1359));
                          EXPECT_TRUE(Enabled(d, 1356));
                          EXPECT_TRUE(Enabled(d, 1357));
                          Click(d, 1357);
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(4, Oem(out).ColorICM.nMethod);
}

// Color Setting: the device library's dialog with the driver's Download Manager button. Without the
// tool the warning is shown and the dialog stays; with it the tool is started without arguments.
// A colour matching other than ICM and Custom opens nothing.
TEST_F(ColourDialogsTest, ColorSettingStartsTheDownloadTool) {
  const fs::path tools = fs::path(HostRoot()) / "windows" / "system32";  // tools run only from there
  fs::create_directories(tools);
  std::vector<BYTE> out;
  INT_PTR result = 0;
  std::u16string caption, missing;
  bool stayed = false;
  std::string record;
  size_t logged = 0, dialogs = 0, afterAuto = 0;
  ASSERT_EQ(IDOK,
            Run(
                Start(),
                [&](HWND sheet, HWND page) {
                  dialogs = zplat::DialogLog().size();
                  zplat::Click(GetDlgItem(page, kSetting));
                  zplat::PumpMessages();
                  afterAuto = zplat::DialogLog().size();
                  ASSERT_TRUE(ChooseMatch(page, u"Custom"));
                  result = OpenFromPage(page, kSetting, [&](HWND d) {
                    caption = Text(d);
                    logged = zplat::MessageBoxLog().size();
                    Click(d, 1393);
                    missing = LastMessage(logged);
                    stayed = IsWindowVisible(d);
                    // The tool installed and registered: it starts.
                    fs::copy_file(fs::path(ZEDQ_BIN_DIR) / "TRProfDL.EXE", tools / "TRProfDL.EXE");
                    HKEY key = nullptr;
                    const std::u16string folder = zplat::WindowsPathFromLinux(tools.string());
                    RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                    u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App "
                                    u"Paths\\TRProfDL.EXE",
                                    0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
                    RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                   DWORD(folder.size() + 1) * 2);
                    RegCloseKey(key);
                    logged = zplat::MessageBoxLog().size();
                    Click(d, 1393);
                    EXPECT_EQ(logged, zplat::MessageBoxLog().size());
                    for (int i = 0; i < 1000 && record.find("cwd=") == std::string::npos; ++i) {
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      std::ifstream in(tools / "TRProfDL.EXE.started");
                      record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    }
                    Picture(d, "color-setting.png");
                    Click(d, IDOK);
                  });
                  Click(sheet, IDOK);
                },
                &out));
  EXPECT_EQ(dialogs, afterAuto) << "Setting opened a dialog for the Auto colour matching";
  EXPECT_EQ(1, result);
  EXPECT_EQ(u"Color Setting", caption);
  EXPECT_NE(missing.find(u"The download tool is not installed."), std::u16string::npos) << Narrow(missing);
  EXPECT_TRUE(stayed);
  const std::string toolPath =
      zplat::Utf8FromUtf16(zplat::WindowsPathFromLinux(tools.string()) + u"\\TRProfDL.EXE");
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  EXPECT_EQ("argv0=" + toolPath + "\nargc=0\ncwd=" + cwd + "\n", record);
  EXPECT_EQ(8, Oem(out).nColorMatch);
}

// --- Color Profile Management ---------------------------------------------------------------------

using PFN_Configure = BOOL (*)(const char*, const char*);

// The stand-in device library the driver loaded, scripted with the file's lines.
void ScriptDevice(const std::string& script) {
  HMODULE dev =
      LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_DEV.DLL").c_str());
  ASSERT_NE(nullptr, dev);
  auto configure =
      reinterpret_cast<PFN_Configure>(reinterpret_cast<void*>(GetProcAddress(dev, "ZedqDevStub_Configure")));
  ASSERT_NE(nullptr, configure);
  configure("reset", "");
  if (!script.empty()) {
    const fs::path file = fs::temp_directory_path() / ("colourdlg-dev-" + std::to_string(getpid()) + ".ini");
    std::ofstream(file) << script;
    EXPECT_TRUE(configure("script", file.c_str()));
    fs::remove(file);
  }
  FreeLibrary(dev);
}

const char kDeviceProfiles[] =
    "[dev]\n"
    "network = 1\n"
    "profiles.rgb = Scanner RGB|scan.icc|ProfLocationDevice|6;Web Colours|web.icc|ProfLocationDevice|6\n"
    "profiles.simulation = Press Proof|press.icc|ProfLocationDevice|10\n"
    "profiles.destination = Coated Paper|coated.icc|ProfLocationDevice|10\n";

SheetWorkArea& WorkAreaOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return reinterpret_cast<SheetContext*>(pPage->lParam)->UiData.WorkArea;
}

// The page inside the profile management frame.
HWND ProfilePage(HWND frame) {
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, 1538)) return child;
  return nullptr;
}

std::vector<std::string> Rows(HWND page, int list) {
  std::vector<std::string> rows;
  HWND lv = GetDlgItem(page, list);
  for (int r = 0, n = int(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0)); r < n; ++r) {
    std::string row;
    for (int c = 0; c < 3; ++c) {
      WCHAR text[64] = {};
      LVITEMW item = {};
      item.iSubItem = c;
      item.pszText = text;
      item.cchTextMax = 64;
      SendMessageW(lv, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
      row += (c ? "|" : "") + Narrow(text);
    }
    rows.push_back(row);
  }
  return rows;
}

void SelectListRow(HWND page, int list, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(GetDlgItem(page, list), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  zplat::PumpMessages();
}

// Changes the frame's tab as a click on it would: asked first, refused when the page says so.
bool ChooseTab(HWND frame, int tab) {
  HWND tabs = GetDlgItem(frame, 1531);
  NMHDR hdr = {tabs, 1531, UINT(TCN_SELCHANGING)};
  SendMessageW(frame, WM_NOTIFY, 1531, reinterpret_cast<LPARAM>(&hdr));
  if (GetWindowLongPtrW(frame, DWLP_MSGRESULT)) return false;
  SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
  hdr.code = UINT(TCN_SELCHANGE);
  SendMessageW(frame, WM_NOTIFY, 1531, reinterpret_cast<LPARAM>(&hdr));
  zplat::PumpMessages();
  return true;
}

// The profile management opened from the Color Setting dialog, with the profiles the simulated
// printer reports: a device profile moved to the driver's list (its file name locked), a new entry
// whose empty or duplicate file name locks OK and the tabs, a device profile removed back to the
// printer's list after the question, the lists stored at OK and shown again at the next opening;
// Cancel keeps the stored lists.
TEST_F(ColourDialogsTest, ProfileManagementWithTheDevicesProfiles) {
  std::vector<BYTE> out;
  INT_PTR managed = 0, cancelled = 0;
  std::vector<std::string> tabs, availBefore, availAfterAdd, driverAfterAdd, simulationAvail,
      driverAfterRemove, availAfterRemove, driverReopened, driverAfterCancel;
  bool fileLocked = false, profileOpen = false, okWhileEmpty = true, tabWhileEmpty = true,
       okWhileDuplicate = true, tabRefused = false, okWhenValid = false;
  std::u16string question;
  LONG storedCount = -1;
  std::u16string storedFile;
  ASSERT_EQ(IDOK,
            Run(
                Start(),
                [&](HWND sheet, HWND page) {
                  ScriptDevice(kDeviceProfiles);
                  ASSERT_TRUE(ChooseMatch(page, u"Custom"));
                  OpenFromPage(page, kSetting, [&](HWND setting) {
                    managed = OpenFromPage(setting, 1528, [&](HWND frame) {
                      HWND p = ProfilePage(frame);
                      ASSERT_NE(nullptr, p);
                      HWND tabCtl = GetDlgItem(frame, 1531);
                      for (int i = 0, n = int(SendMessageW(tabCtl, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
                        WCHAR text[64] = {};
                        TCITEMW item = {};
                        item.mask = TCIF_TEXT;
                        item.pszText = text;
                        item.cchTextMax = 64;
                        SendMessageW(tabCtl, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                        tabs.push_back(Narrow(text));
                      }
                      availBefore = Rows(p, 1533);
                      SelectListRow(p, 1533, 0);
                      Click(p, 1534);
                      availAfterAdd = Rows(p, 1533);
                      driverAfterAdd = Rows(p, 1538);
                      fileLocked = !Enabled(p, 1543);
                      profileOpen = Enabled(p, 1545);
                      Click(p, 1540);
                      okWhileEmpty = Enabled(frame, IDOK);
                      tabWhileEmpty = Enabled(frame, 1531);
                      tabRefused = !ChooseTab(frame, 1);
                      TypeInto(p, 1543, u"mine.icc");
                      TypeInto(p, 1545, u"My Profile");
                      zplat::ChooseComboItem(GetDlgItem(p, 1624), 1);  // Printer
                      zplat::PumpMessages();
                      TypeInto(p, 1543, u"WEB.ICC");  // the printer's web.icc, other case
                      okWhileDuplicate = Enabled(frame, IDOK);
                      TypeInto(p, 1543, u"mine.icc");
                      okWhenValid = Enabled(frame, IDOK) && Enabled(frame, 1531);
                      Picture(frame, "profile-management.png");
                      EXPECT_TRUE(ChooseTab(frame, 1));
                      simulationAvail = Rows(p, 1533);
                      EXPECT_TRUE(ChooseTab(frame, 0));
                      // The device row goes back to the printer's list after the question.
                      SelectListRow(p, 1538, 0);
                      const size_t logged = zplat::MessageBoxLog().size();
                      zplat::PushMessageBoxAnswer(IDYES);
                      Click(p, 1536);
                      question = LastMessage(logged);
                      driverAfterRemove = Rows(p, 1538);
                      availAfterRemove = Rows(p, 1533);
                      Click(frame, IDOK);
                    });
                    const SheetWorkArea& w = WorkAreaOf(page);
                    storedCount = LONG(w.anPrinterProfileCount[0]);
                    if (storedCount > 0) {
                      WCHAR file[41];
                      std::memcpy(file, static_cast<const BYTE*>(w.apStoredProfiles[0]) + 82, sizeof file);
                      storedFile = file;
                    }
                    OpenFromPage(setting, 1528, [&](HWND frame) {
                      HWND p = ProfilePage(frame);
                      driverReopened = Rows(p, 1538);
                      SelectListRow(p, 1533, 0);
                      Click(p, 1535);
                      Click(frame, IDCANCEL);
                    });
                    cancelled = zplat::DialogLog().back().result;
                    OpenFromPage(setting, 1528, [&](HWND frame) {
                      driverAfterCancel = Rows(ProfilePage(frame), 1538);
                      Click(frame, IDCANCEL);
                    });
                    Click(setting, IDOK);
                  });
                  ScriptDevice("");
                  Click(sheet, IDOK);
                },
                &out));
  EXPECT_EQ((std::vector<std::string>{"RGB Color", "Simulation", "Destination"}), tabs);
  EXPECT_EQ((std::vector<std::string>{"scan.icc|Scanner RGB|Printer", "web.icc|Web Colours|Printer"}),
            availBefore);
  EXPECT_EQ((std::vector<std::string>{"web.icc|Web Colours|Printer"}), availAfterAdd);
  EXPECT_EQ((std::vector<std::string>{"scan.icc|Scanner RGB|Printer"}), driverAfterAdd);
  EXPECT_TRUE(fileLocked);
  EXPECT_TRUE(profileOpen);
  EXPECT_FALSE(okWhileEmpty);
  EXPECT_FALSE(tabWhileEmpty);
  EXPECT_TRUE(tabRefused);
  EXPECT_FALSE(okWhileDuplicate);
  EXPECT_TRUE(okWhenValid);
  EXPECT_EQ((std::vector<std::string>{"press.icc|Press Proof|Printer"}), simulationAvail);
  EXPECT_NE(question.find(u"scan.icc"), std::u16string::npos) << Narrow(question);
  EXPECT_EQ((std::vector<std::string>{"mine.icc|My Profile|Printer"}), driverAfterRemove);
  EXPECT_EQ((std::vector<std::string>{"web.icc|Web Colours|Printer", "scan.icc|Scanner RGB|Printer"}),
            availAfterRemove);
  EXPECT_EQ(1, managed);
  EXPECT_EQ(1, storedCount);
  EXPECT_EQ(u"mine.icc", storedFile);
  EXPECT_EQ((std::vector<std::string>{"mine.icc|My Profile|Printer"}), driverReopened);
  EXPECT_EQ(2, cancelled);
  EXPECT_EQ(driverReopened, driverAfterCancel);
}

// One row of a profile list drawn by the page into a bitmap of the row's size: its pixels, row by row.
struct DrawnRow {
  int width = 0;
  std::vector<COLORREF> px;
  COLORREF At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
  // How many pixels of that colour lie in the columns [left, right).
  int Count(COLORREF c, int left, int right) const {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = left; x < right && x < width; ++x) n += At(x, y) == c;
    return n;
  }
};
DrawnRow DrawListRow(HWND page, int list, int row, bool selected) {
  DrawnRow out;
  out.width = 320;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateCompatibleBitmap(GetDC(nullptr), out.width, 16);
  HGDIOBJ old = SelectObject(dc, surface);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_LISTVIEW;
  item.CtlID = UINT(list);
  item.itemID = UINT(row);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = selected ? ODS_SELECTED : 0;
  item.hwndItem = GetDlgItem(page, list);
  item.hDC = dc;
  item.rcItem = RECT{0, 0, out.width, 16};
  SendMessageW(page, WM_DRAWITEM, WPARAM(list), reinterpret_cast<LPARAM>(&item));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < out.width; ++x) out.px.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return out;
}
int ColumnWidth(HWND page, int list, int column) {
  return int(SendMessageW(GetDlgItem(page, list), LVM_GETCOLUMNWIDTH, column, 0));
}

// The page draws the rows of both lists itself: 16-pixel rows; the background by selection and by
// whether the list is enabled; the printer icon on available rows and on driver rows that are on the
// printer, not on a row made with New; the location text in its column in the colour of the row's
// state. The frame finds its page through the sheet's work area while it is open.
TEST_F(ColourDialogsTest, ProfileRowsAreDrawnByThePage) {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW),
                 inactive = GetSysColor(COLOR_INACTIVECAPTION), face = GetSysColor(COLOR_BTNFACE),
                 highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT), text = GetSysColor(COLOR_WINDOWTEXT),
                 gray = GetSysColor(COLOR_GRAYTEXT);
  ASSERT_EQ(4u, (std::set<COLORREF>{highlight, window, inactive, face}).size());
  std::vector<BYTE> out;
  HWND pageInArea = nullptr, frameHeld = nullptr, profilePage = nullptr;
  void* areaAfterClose = reinterpret_cast<void*>(1);
  int availRowHeight = 0, driverRowHeight = 0;
  DrawnRow available, deviceRow, newRow, newRowSelected, disabledSelected, disabledPlain;
  int col1Left = 0, col2Left = 0, col2Right = 0;
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        ScriptDevice(kDeviceProfiles);
                        ASSERT_TRUE(ChooseMatch(page, u"Custom"));
                        OpenFromPage(page, kSetting, [&](HWND setting) {
                          OpenFromPage(setting, 1528, [&](HWND frame) {
                            HWND p = ProfilePage(frame);
                            ASSERT_NE(nullptr, p);
                            frameHeld = frame;
                            profilePage = p;
                            pageInArea = WorkAreaOf(page).hProfilePage;
                            auto rowHeight = [&](int list) {
                              RECT r = {LVIR_BOUNDS};
                              SendMessageW(GetDlgItem(p, list), LVM_GETITEMRECT, 0,
                                           reinterpret_cast<LPARAM>(&r));
                              return int(r.bottom - r.top);
                            };
                            availRowHeight = rowHeight(1533);
                            available = DrawListRow(p, 1533, 0, false);
                            SelectListRow(p, 1533, 0);
                            Click(p, 1534);  // scan.icc into the driver's list: on the printer
                            driverRowHeight = rowHeight(1538);
                            Click(p, 1540);  // a row made by hand
                            TypeInto(p, 1543, u"mine.icc");
                            deviceRow = DrawListRow(p, 1538, 0, true);
                            newRow = DrawListRow(p, 1538, 1, false);
                            newRowSelected = DrawListRow(p, 1538, 1, true);
                            col1Left = ColumnWidth(p, 1538, 0);
                            col2Left = col1Left + ColumnWidth(p, 1538, 1);
                            col2Right = col2Left + ColumnWidth(p, 1538, 2);
                            Picture(frame, "profile-management-rows.png");
                            EnableWindow(GetDlgItem(p, 1538), FALSE);
                            disabledSelected = DrawListRow(p, 1538, 0, true);
                            disabledPlain = DrawListRow(p, 1538, 1, false);
                            EnableWindow(GetDlgItem(p, 1538), TRUE);
                            Click(frame, IDCANCEL);
                          });
                          areaAfterClose = WorkAreaOf(page).hProfilePage;
                          Click(setting, IDCANCEL);
                        });
                        ScriptDevice("");
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_NE(nullptr, frameHeld);
  EXPECT_EQ(profilePage, pageInArea);
  EXPECT_EQ(nullptr, areaAfterClose);
  EXPECT_EQ(16, availRowHeight);
  EXPECT_EQ(16, driverRowHeight);
  ASSERT_GT(col2Right, col2Left);
  const int last = 319;
  // Backgrounds: the far end of each row shows the fill alone.
  EXPECT_EQ(window, available.At(last, 8));
  EXPECT_EQ(highlight, deviceRow.At(last, 8));
  EXPECT_EQ(window, newRow.At(last, 8));
  EXPECT_EQ(inactive, disabledSelected.At(last, 8));
  EXPECT_EQ(face, disabledPlain.At(last, 8));
  // The printer icon: drawn on available rows and on the device row, not on the row made with New.
  EXPECT_LT(available.Count(window, 0, 16), 16 * 16);
  EXPECT_LT(deviceRow.Count(highlight, 0, 16), 16 * 16);
  EXPECT_EQ(16 * 16, newRow.Count(window, 0, 16));
  EXPECT_EQ(16 * 16, newRowSelected.Count(highlight, 0, 16));
  // The location text stands in column 2, in the colour of the row's state.
  EXPECT_GT(deviceRow.Count(highlightText, col2Left, col2Right), 0);
  EXPECT_GT(newRow.Count(text, col2Left, col2Right), 0);
  EXPECT_GT(disabledPlain.Count(gray, col2Left, col2Right), 0);
  EXPECT_EQ(0, disabledPlain.Count(text, col2Left, col2Right));
  // Each text stands under its own header: the profile name starts at column 1's left edge and the
  // location text keeps clear of it.
  int firstNameX = -1;
  for (int x = col1Left; x < col2Left && firstNameX < 0; ++x)
    for (int y = 0; y < 16; ++y)
      if (deviceRow.At(x, y) == highlightText) {
        firstNameX = x;
        break;
      }
  EXPECT_GE(firstNameX, col1Left);
  EXPECT_LT(firstNameX, col1Left + 8) << "the profile name is drawn off its column";
}

// The hint line of the profile page follows the edit: a new row's empty file name shows the hint,
// a valid unique name takes the line away again, and a duplicate brings it back.
TEST_F(ColourDialogsTest, ProfileHintLineFollowsTheEdit) {
  std::vector<BYTE> out;
  std::u16string hintEmpty, hintDuplicate;
  RECT placeEmpty = {}, placeValid = {}, placeDuplicate = {}, iconValid = {};
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        ScriptDevice(kDeviceProfiles);
                        ASSERT_TRUE(ChooseMatch(page, u"Custom"));
                        OpenFromPage(page, kSetting, [&](HWND setting) {
                          OpenFromPage(setting, 1528, [&](HWND frame) {
                            HWND p = ProfilePage(frame);
                            ASSERT_NE(nullptr, p);
                            SelectListRow(p, 1533, 1);
                            Click(p, 1534);  // web.icc on the printer
                            Click(p, 1540);
                            hintEmpty = ItemText(p, 1016);
                            placeEmpty = Place(p, 1016);
                            TypeInto(p, 1543, u"mine.icc");
                            placeValid = Place(p, 1016);
                            iconValid = Place(p, 1015);
                            zplat::ChooseComboItem(GetDlgItem(p, 1624), 1);  // Printer
                            zplat::PumpMessages();
                            TypeInto(p, 1543, u"Web.icc");
                            hintDuplicate = ItemText(p, 1016);
                            placeDuplicate = Place(p, 1016);
                            Click(frame, IDCANCEL);
                          });
                          Click(setting, IDCANCEL);
                        });
                        ScriptDevice("");
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_FALSE(hintEmpty.empty());
  EXPECT_GT(placeEmpty.right - placeEmpty.left, 0);
  EXPECT_EQ(0, placeValid.right - placeValid.left) << "the hint line stays after the name became valid";
  EXPECT_EQ(0, iconValid.right - iconValid.left);
  EXPECT_FALSE(hintDuplicate.empty());
  EXPECT_NE(hintEmpty, hintDuplicate);
  EXPECT_EQ(placeEmpty.right - placeEmpty.left, placeDuplicate.right - placeDuplicate.left);
}

// The single-list profile management (profile-manager kind 4): frame with the RGB Color and
// Simulation tabs, a page without the printer's list, a row made with New on the Simulation tab
// stored into the simulation list at OK, the RGB source list left as it was.
TEST_F(ColourDialogsTest, SingleListProfileManagement) {
  UseModelCopy();
  std::vector<BYTE> out;
  std::vector<std::string> tabs, simulationRows;
  bool noAvailableList = false;
  INT_PTR managed = 0;
  LONG rgbBefore = -2, rgbCount = -1, simulationBefore = -2, simulationCount = -1;
  std::u16string storedFile;
  ASSERT_EQ(IDOK,
            Run(
                Start(),
                [&](HWND sheet, HWND page) {
                  ScriptDevice(kDeviceProfiles);
                  ASSERT_TRUE(ChooseMatch(page, u"Custom"));
                  rgbBefore = LONG(WorkAreaOf(page).anPrinterProfileCount[0]);
                  simulationBefore = LONG(WorkAreaOf(page).anPrinterProfileCount[1]);
                  OpenFromPage(page, kSetting, [&](HWND setting) {
                    managed = OpenFromPage(setting, 1528, [&](HWND frame) {
                      HWND p = ProfilePage(frame);
                      ASSERT_NE(nullptr, p);
                      noAvailableList = GetDlgItem(p, 1533) == nullptr && GetDlgItem(p, 1534) == nullptr;
                      HWND tabCtl = GetDlgItem(frame, 1531);
                      for (int i = 0, n = int(SendMessageW(tabCtl, TCM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
                        WCHAR text[64] = {};
                        TCITEMW item = {};
                        item.mask = TCIF_TEXT;
                        item.pszText = text;
                        item.cchTextMax = 64;
                        SendMessageW(tabCtl, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                        tabs.push_back(Narrow(text));
                      }
                      EXPECT_TRUE(ChooseTab(frame, 1));
                      Click(p, 1540);
                      TypeInto(p, 1543, u"proof.icc");
                      TypeInto(p, 1545, u"Proof");
                      simulationRows = Rows(p, 1538);
                      Picture(frame, "profile-management-single.png");
                      Click(frame, IDOK);
                    });
                    const SheetWorkArea& w = WorkAreaOf(page);
                    rgbCount = LONG(w.anPrinterProfileCount[0]);
                    simulationCount = LONG(w.anPrinterProfileCount[1]);
                    if (simulationCount > 0) {
                      WCHAR file[41];
                      // The entry added last (172 bytes an entry; the file name at 82).
                      std::memcpy(
                          file,
                          static_cast<const BYTE*>(w.apStoredProfiles[1]) + 172 * (simulationCount - 1) + 82,
                          sizeof file);
                      storedFile = file;
                    }
                    Click(setting, IDCANCEL);
                  });
                  ScriptDevice("");
                  Click(sheet, IDOK);
                },
                &out));
  EXPECT_TRUE(noAvailableList);
  EXPECT_EQ((std::vector<std::string>{"RGB Color", "Simulation"}), tabs);
  ASSERT_EQ(1u, simulationRows.size());
  EXPECT_EQ(0u, simulationRows[0].find("proof.icc|Proof|")) << simulationRows[0];
  EXPECT_EQ(1, managed);
  EXPECT_EQ(rgbBefore, rgbCount);
  EXPECT_EQ(simulationBefore + 1, simulationCount);
  EXPECT_EQ(u"proof.icc", storedFile);
}

}  // namespace
