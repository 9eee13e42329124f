// The detail dialogs of the Layout page on the shipped driver's prompted sheet, with a model copy
// that offers binding margins, image shift, print position, tab image shift and the driver's
// booklets, and a few rules of its own: each dialog is opened from its page button and driven as a
// person would, the rules' messages, refused and greyed controls, range messages, what OK leaves in
// the device mode, Cancel leaving the settings as they were, and a picture of each dialog.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

extern char** environ;

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

std::string ModelText(const char* file) {
  std::ifstream in(fs::path(ZEDQ_SOURCE_DIR) / "model" / "QN450-3" / file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void InsertAfter(std::string& text, const std::string& after, const std::string& addition) {
  const size_t at = text.find("\n" + after + "\n");
  ASSERT_NE(std::string::npos, at) << after;
  text.insert(at + after.size() + 2, addition);
}
void InsertBefore(std::string& text, const std::string& before, const std::string& addition) {
  const size_t at = text.find(before);
  ASSERT_NE(std::string::npos, at) << before;
  text.insert(at, addition);
}

// On A5 paper the back edge position, inch image shifts and right-bound booklets are refused;
// stretching the binding margin takes the back margin from the front and greys the choice.
const char kRules[] =
    "rule dependent\n"
    "  target BindShift_Same BindShift_SameOFF\n"
    "  result BindShift_Same BindShift_SameON\n"
    "  term BindShift_Mode BindShift_Auto compare=eq\n"
    "  postfix 0 end\n"
    "  action change param=252\n"
    "  action grey\n\n";
const char kAvailability[] =
    "rule availability\n"
    "  target PrintPosition PrnPos_BackEdge\n"
    "  result PrintPosition PrnPos_BackEdge\n"
    "  term PaperSize A5 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=207\n\n"
    "rule availability\n"
    "  target ImgShiftPrn_Unit ImgShiftPrn_Inch\n"
    "  result ImgShiftPrn_Unit ImgShiftPrn_Inch\n"
    "  term PaperSize A5 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=208\n\n"
    "rule availability\n"
    "  target BookletBinding -\n"
    "  result BookletBinding BookletRight\n"
    "  term PaperSize A5 compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=209\n\n";

fs::path g_driverFolder;

const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string pattern = (fs::temp_directory_path() / "zedq-layoutdlg-driver-XXXXXX").string();
  g_driverFolder = mkdtemp(pattern.data());
  for (const auto& entry : fs::directory_iterator(ZEDQ_BIN_DIR))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), g_driverFolder / entry.path().filename());
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Option availability", kRules);
  InsertBefore(rules, "# --- Follow-up checks", kAvailability);
  InsertAfter(model, "section FeatureSetting",
              "  set BindingShift Enable\n  set ImageShift Enable\n  set ImageShiftPrint Driver\n"
              "  set PrintPosition Enable\n  set TABImageShift Enable\n  set BookletPrint Driver\n");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_207 \"A5 paper cannot be printed at the back edge.\"\n"
              "  entry Cst_208 \"Image shifts on A5 paper are set in millimetres.\"\n"
              "  entry Cst_209 \"Booklets of A5 paper open to the left.\"\n");
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_252 \"- The back side will take the front side's margin.\\\\n\"\n");
  for (const auto& [name, text] : {std::pair{"ZEDQ_UIC.VDF", rules}, std::pair{"ZEDQ_DEV.VDF", model}}) {
    std::vector<uint8_t> bytes = vdfc::compileText(text, name);
    std::ofstream(g_driverFolder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return g_driverFolder;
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
std::u16string Items(HWND w, int id) {
  std::u16string all;
  HWND combo = GetDlgItem(w, id);
  for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR sz[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
    all += (i ? u"|" : u"") + std::u16string(sz);
  }
  return all;
}
// Types into an edit: the old text selected and replaced, key by key.
void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  zplat::TypeText(edit, text);
  zplat::PumpMessages();
}

// Clicks the page's button; the steps act on the dialog it opens (they end it or the platform
// presses Escape). The dialog's result.
INT_PTR LayoutDialogsTestDialog(HWND page, int button, const std::function<void(HWND dialog)>& steps) {
  const size_t before = zplat::DialogLog().size();
  zplat::PushDialogScript([&](HWND dialog) { steps(dialog); });
  zplat::Click(GetDlgItem(page, button));
  zplat::PumpMessages();
  const auto& log = zplat::DialogLog();
  EXPECT_GT(log.size(), before) << "button " << button << " opened no dialog";
  return log.size() > before ? log.back().result : -1;
}

class LayoutDialogsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    setenv("ZEDQ_DRIVER_DIR", DriverFolder().c_str(), 1);
  }
  void TearDown() override {
    zplat::ResetUser();
    unsetenv("ZEDQ_DRIVER_DIR");
    HostTest::TearDown();
  }
  static void TearDownTestSuite() {
    if (!g_driverFolder.empty()) fs::remove_all(g_driverFolder);
    g_driverFolder.clear();
  }

  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& edit = nullptr) {
    std::vector<BYTE> v(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(v.data()),
                                        nullptr, DM_OUT_BUFFER));
    if (!edit) return v;
    auto* dm = reinterpret_cast<DOCDMODE*>(v.data());
    edit(dm->oem);
    dm->dm.dmFields &= ~DWORD(DM_ORIENTATION | DM_DUPLEX | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                              DM_MEDIATYPE | DM_FORMNAME);
    DWORD sum = 0;
    for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
      DWORD word;
      std::memcpy(&word, reinterpret_cast<const BYTE*>(&dm->oem) + 4 * i, 4);
      sum += word;
    }
    dm->oem.dwCheckSum = sum;
    return v;
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // The sheet on `in` with the Layout page shown; the steps end the sheet.
  static LONG Run(const std::vector<BYTE>& in, const std::function<void(HWND sheet, HWND page)>& steps,
                  std::vector<BYTE>* out) {
    out->assign(DOCDMODE_SIZE, 0xAB);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, u"Layout");
      ASSERT_NE(nullptr, page);
      steps(sheet, page);
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out->data()),
                               reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in.data())),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }

  static INT_PTR Dialog(HWND page, int button, const std::function<void(HWND dialog)>& steps) {
    return LayoutDialogsTestDialog(page, button, steps);
  }

  static void Picture(HWND dialog, const char* name) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zplat::PumpMessages();
    const std::string path = std::string(LAYOUT_OUTPUT_DIR) + "/" + name;
    EXPECT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(dialog), path.c_str())) << path;
  }

  static std::u16string LastMessage(size_t logged) {
    const auto& log = zplat::MessageBoxLog();
    return log.size() > logged ? log.back().text : u"(no message)";
  }

  pxl::Document Print(const std::vector<BYTE>& dm, const std::string& name) {
    const fs::path dir = fs::path(HostRoot()) / name;
    fs::create_directories(dir);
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
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "zedq-print failed";
    return pxl::decodeFile(prn);
  }
};

}  // namespace

namespace {

constexpr SHORT kA5 = 11;

// Cancel after changes leaves the working settings byte for byte as they were before the dialog.
void ExpectCancelKeeps(HWND page, int button, const std::function<void(HWND dialog)>& changes) {
  OEMDEV before;
  std::memcpy(&before, &WorkingOf(page), sizeof before);
  OEMDEV during{};
  const INT_PTR r = LayoutDialogsTestDialog(page, button, [&](HWND d) {
    changes(d);
    std::memcpy(&during, &WorkingOf(page), sizeof during);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(2, r) << button;
  EXPECT_NE(0, std::memcmp(&before, &during, sizeof before)) << button << ": the changes changed nothing";
  EXPECT_EQ(0, std::memcmp(&before, &WorkingOf(page), sizeof before)) << button;
}

}  // namespace

// Print position: the back edge is refused on A5 paper with the rule's message and the buttons go
// back; on A4 the centre is taken, the job asks the printer for it, and Cancel keeps what was there.
TEST_F(LayoutDialogsTest, PrintPosition) {
  std::vector<BYTE> out;
  size_t logged = zplat::MessageBoxLog().size();
  INT_PTR result = 0;
  bool topKept = false;
  BYTE duringRefusal = 9;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nPaperSize = kA5; }),
                      [&](HWND sheet, HWND page) {
                        ASSERT_TRUE(Visible(page, 1204));
                        result = Dialog(page, 1204, [&](HWND d) {
                          EXPECT_EQ(u"Print Position Setting", Text(d));
                          EXPECT_TRUE(Checked(d, 1892));
                          Click(d, 1894);
                          topKept = Checked(d, 1892) && !Checked(d, 1894);
                          duringRefusal = WorkingOf(page).nPrintPosition;
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_TRUE(topKept);
  EXPECT_EQ(0, duringRefusal);
  ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
  EXPECT_NE(LastMessage(logged).find(u"A5 paper cannot be printed at the back edge."), std::u16string::npos)
      << Narrow(LastMessage(logged));
  EXPECT_EQ(0, Oem(out).nPrintPosition);

  logged = zplat::MessageBoxLog().size();
  ASSERT_EQ(IDOK, Run(
                      Start(),
                      [&](HWND sheet, HWND page) {
                        ExpectCancelKeeps(page, 1204, [&](HWND d) { Click(d, 1894); });
                        result = Dialog(page, 1204, [&](HWND d) {
                          Click(d, 1893);
                          EXPECT_TRUE(Checked(d, 1893));
                          Picture(d, "print-position-dialog.png");
                          Click(d, IDOK);
                        });
                        Click(sheet, IDOK);
                      },
                      &out));
  EXPECT_EQ(1, result);
  EXPECT_EQ(logged, zplat::MessageBoxLog().size());
  EXPECT_EQ(1, Oem(out).nPrintPosition);
  pxl::Document doc = Print(out, "printposition");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::string pjl;
  for (const std::string& line : doc.pjlLines()) pjl += line + "\n";
  EXPECT_NE(pjl.find("@PJL SET PRINTPOSITION=CENTER"), std::string::npos) << pjl;
}
