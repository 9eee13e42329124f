// The Other, Version and Initialize pages of the driver with their dialogs, driven headless as a
// person uses them: the printing preferences opened by DocumentPropertiesW with a prompt, the
// Initialize and Version pages added to the open sheet by their export names (the printing
// preferences leave them out), boxes clicked, text typed, message boxes answered, then OK; what OK
// gives back is checked and printed with zedq-print. The model copy offers e-mail notification and
// has a test rule: the blank-page check is refused while the rectangle output mode is off.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <windows.h>
#include <prsht.h>
#include <winddiui.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/packed_text.h"
#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

extern char** environ;

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

// Template 187 (Other), 161 (Initialize) and the setting dialogs.
enum : int {
  kExcel = 2263,
  kPpt = 2261,
  kPrintPreview = 3297,
  kEmailNotify = 1218,
  kEmailAddress = 1880,
  kEmailIcon = 2501,
  kRectOut = 2527,
  kBlankIcon = 2596,
  kBlankCheck = 2597,
  kBlankRatio = 2598,
  kVersion = 1865,
  kDefault = 1032,
  kAttestation = 1866,
  kAttestationSetting = 1867,
  kDepartment = 1229,
  kDepartmentSetting = 1220,
  kAccessLabel = 1868,
  kAccessNumber = 1875,
  kAccessRange = 1869,
  kEmailSetting = 1233,
  kPublicUser = 1871,
  kRecordUser = 1872,
  kUserName = 1874,
  kUserPass = 2028,
  kDeptName = 1870,
  kDeptPass = 2029,
};

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

const char kRules[] =
    "rule availability\n"
    "  target ChkBlankRatio ChkBlankRatioON\n"
    "  result ChkBlankRatio ChkBlankRatioON\n"
    "  term RectOutMode RectOutModeOFF compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=290\n\n";

fs::path g_driverFolder;

const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Option availability", kRules);
  drivercopy::SetFeatures(model, "  set EmailNotify Enable\n");
  // A printer that checks its users and counts their departments.
  drivercopy::Replace(model, "default=DevUserAuthentic_Dis", "default=DevUserAuthentic_Engin");
  drivercopy::Replace(model, "default=DevAccountTrack_Dis", "default=DevAccountTrack_Ena");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_290 \"The blank-page check needs the rectangle output mode.\"\n");
  g_driverFolder = drivercopy::MakeDriverCopy("otherpages", rules, model);
  return g_driverFolder;
}

const OEMDEV& WorkingOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return reinterpret_cast<SheetContext*>(pPage->lParam)->pWorking->oem;
}
bool Enabled(HWND w, int id) {
  return IsWindowEnabled(GetDlgItem(w, id)) != FALSE;
}
bool Visible(HWND w, int id) {
  return IsWindowVisible(GetDlgItem(w, id)) != FALSE;
}
void TypeInto(HWND w, int id, const std::u16string& text) {
  HWND edit = GetDlgItem(w, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  if (text.empty())
    SendMessageW(edit, WM_CLEAR, 0, 0);  // the selection deleted
  else
    zplat::TypeText(edit, text);
  zplat::PumpMessages();
}
bool ChangeReported(HWND sheet) {
  return IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)) != FALSE;
}
std::u16string LastMessage() {
  const auto& log = zplat::MessageBoxLog();
  return log.empty() ? u"" : log.back().text;
}
BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
  InvalidateRect(child, nullptr, TRUE);
  return TRUE;
}
// The window and every control in it drawn afresh, written as a picture beside the test program.
void Snap(HWND window, const char* name) {
  InvalidateRect(window, nullptr, TRUE);
  EnumChildWindows(window, InvalidateChild, 0);
  zplat::PumpMessages();
  const std::string path = std::string(OTHER_OUTPUT_DIR) + "/" + name;
  EXPECT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str())) << path;
}

// Clicks the window's button; the steps act on the dialog it opens. The dialog's result.
INT_PTR OpenDialog(HWND window, int button, const std::function<void(HWND dialog)>& steps) {
  const size_t before = zplat::DialogLog().size();
  zplat::PushDialogScript([&](HWND dialog) { steps(dialog); });
  zplat::Click(GetDlgItem(window, button));
  zplat::PumpMessages();
  const auto& log = zplat::DialogLog();
  EXPECT_GT(log.size(), before) << "button " << button << " opened no dialog";
  return log.size() > before ? log.back().result : -1;
}

// Adds the driver's page of that template to the open sheet by the name of its page procedure, on
// the sheet's own context (the page record of a shown page of the driver); the new page shown.
HWND AddDriverPage(HWND sheet, int templateId, const char* proc, const std::u16string& title) {
  HWND other = ShowPage(sheet, u"Other");
  const auto* first = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(other, DWLP_USER));
  if (!first) return nullptr;
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(first->hInstance, path, MAX_PATH);
  std::u16string prcPath = path;
  prcPath = prcPath.substr(0, prcPath.find_last_of(u"\\/") + 1) + u"ZEDQ_PRC.DLL";
  HMODULE prc = GetModuleHandleW(prcPath.c_str());
  if (!prc) prc = LoadLibraryW(prcPath.c_str());
  PROPSHEETPAGEW page = {};
  page.dwSize = sizeof page;
  page.hInstance = first->hInstance;
  page.pszTemplate = MAKEINTRESOURCEW(templateId);
  page.pfnDlgProc = reinterpret_cast<DLGPROC>(GetProcAddress(prc, proc));
  page.lParam = first->lParam;
  if (!page.pfnDlgProc) return nullptr;
  SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(CreatePropertySheetPageW(&page)));
  zplat::PumpMessages();
  return ShowPage(sheet, title);
}

class OtherPagesTest : public drivercopy::DriverCopyTest<DriverFolder, &g_driverFolder> {
 protected:

  // Opens the printing preferences, runs the steps on the sheet and presses `button`; the device
  // mode OK gave back.
  static std::vector<BYTE> Run(const std::function<void(HWND sheet)>& steps, int button = IDOK,
                               LONG* result = nullptr, const std::function<void(OEMDEV&)>& edit = nullptr,
                               DWORD extraMode = 0) {
    std::vector<BYTE> in(DOCDMODE_SIZE, 0), out(DOCDMODE_SIZE, 0xAB);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(in.data()),
                                        nullptr, DM_OUT_BUFFER));
    if (edit) {
      auto* dm = reinterpret_cast<DOCDMODE*>(in.data());
      edit(dm->oem);
      DWORD sum = 0;
      for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
        DWORD word;
        std::memcpy(&word, reinterpret_cast<const BYTE*>(&dm->oem) + 4 * i, 4);
        sum += word;
      }
      dm->oem.dwCheckSum = sum;
    }
    zplat::PushDialogScript([&](HWND sheet) {
      steps(sheet);
      zplat::Click(GetDlgItem(sheet, button));
    });
    const LONG rc = DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                                        reinterpret_cast<DEVMODEW*>(in.data()),
                                        DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER | extraMode);
    if (result) *result = rc;
    return out;
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // Prints the sample job with the device mode; the job's PJL lines.
  std::string PrintPjl(const std::vector<BYTE>& dm, const std::string& name) {
    const fs::path dir = fs::path(HostRoot()) / name;
    fs::create_directories(dir);
    std::ofstream(dir / "devmode.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(dm.data()), std::streamsize(dm.size()));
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
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "zedq-print failed";
    std::string all;
    for (const std::string& line : pxl::decodeFile(prn).pjlLines()) all += line + "\n";
    return all;
  }
};

// What the model offers is shown; the Excel job control waits for the Explorer process; the
// e-mail address follows its check box.
TEST_F(OtherPagesTest, TheOtherPageShowsWhatTheModelOffers) {
  Run(
      [&](HWND sheet) {
        HWND page = ShowPage(sheet, u"Other");
        ASSERT_NE(nullptr, page);
        for (int id :
             {kPpt, kEmailNotify, kEmailAddress, kRectOut, kBlankCheck, kBlankRatio, kVersion, kDefault})
          EXPECT_TRUE(Visible(page, id)) << id;
        EXPECT_FALSE(Visible(page, kPrintPreview));
        EXPECT_TRUE(Visible(page, kExcel));
        EXPECT_FALSE(Enabled(page, kExcel)) << "an application is not the Explorer process";
        EXPECT_FALSE(Enabled(page, kEmailAddress)) << "notification is off";
        EXPECT_FALSE(Enabled(page, kBlankRatio)) << "the blank-page check is off";
        EXPECT_EQ(2, SendDlgItemMessageW(page, kBlankRatio, CB_GETCOUNT, 0, 0));
        zplat::Click(GetDlgItem(page, kEmailNotify));
        EXPECT_TRUE(Enabled(page, kEmailAddress));
        TypeInto(page, kEmailAddress, u"desk@example.com");
        Snap(sheet, "other-page.png");
      },
      IDCANCEL);
}

// A change the model's rules refuse: the model's message, the value put back, nothing reported.
TEST_F(OtherPagesTest, ARefusedBlankPageCheckIsPutBack) {
  const std::vector<BYTE> out = Run([&](HWND sheet) {
    HWND page = ShowPage(sheet, u"Other");
    ASSERT_NE(nullptr, page);
    zplat::Click(GetDlgItem(page, kRectOut));  // the rectangle output mode off
    EXPECT_EQ(0, +WorkingOf(page).bRectOutMode);
    const size_t logged = zplat::MessageBoxLog().size();
    zplat::Click(GetDlgItem(page, kBlankCheck));
    ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
    EXPECT_NE(std::u16string::npos,
              LastMessage().find(u"The blank-page check needs the rectangle output mode."))
        << Narrow(LastMessage());
    EXPECT_EQ(0, +WorkingOf(page).bChkBlankRatio);
    EXPECT_FALSE(Checked(page, kBlankCheck));
    EXPECT_FALSE(Enabled(page, kBlankRatio));
    // With the mode back on the check is taken and its ratio list opens up.
    zplat::Click(GetDlgItem(page, kRectOut));
    zplat::Click(GetDlgItem(page, kBlankCheck));
    EXPECT_EQ(1, +WorkingOf(page).bChkBlankRatio);
    EXPECT_TRUE(Enabled(page, kBlankRatio));
    EXPECT_TRUE(Pick(page, kBlankRatio, u"50%"));
    EXPECT_EQ(50, +WorkingOf(page).nChkBlankRatio);
  });
  EXPECT_EQ(1, +Oem(out).bChkBlankRatio);
  EXPECT_EQ(50, +Oem(out).nChkBlankRatio);
}

// Notification without an address, or with an address that is not one, keeps the page in front
// with the warning; a good address and the switches reach the printed job.
TEST_F(OtherPagesTest, TheNotificationAddressIsCheckedAndPrinted) {
  struct Case {
    std::u16string address;
    const char16_t* message;  // null: accepted
  } cases[] = {
      {u"", u"Enter the e-mail address for the notification."},
      {u"@example.com", u"The e-mail address is not valid."},
      {u"desk@", u"The e-mail address is not valid."},
      {u"a@b@example.com", u"The e-mail address is not valid."},
      {u"deskexample.com", u"The e-mail address is not valid."},
      {u"desk@example.com", nullptr},
  };
  const std::vector<BYTE> out = Run([&](HWND sheet) {
    HWND page = ShowPage(sheet, u"Other");
    ASSERT_NE(nullptr, page);
    zplat::Click(GetDlgItem(page, kEmailNotify));
    EXPECT_TRUE(ChangeReported(sheet));
    for (const Case& c : cases) {
      TypeInto(page, kEmailAddress, c.address);
      const size_t logged = zplat::MessageBoxLog().size();
      HWND now = ShowPage(sheet, u"Quality");
      if (c.message) {
        ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size()) << Narrow(c.address);
        EXPECT_NE(std::u16string::npos, LastMessage().find(c.message)) << Narrow(LastMessage());
        EXPECT_EQ(page, PropSheet_GetCurrentPageHwnd(sheet)) << "the page stays in front";
      } else {
        EXPECT_EQ(logged, zplat::MessageBoxLog().size()) << Narrow(LastMessage());
        EXPECT_NE(page, now);
      }
    }
  });
  EXPECT_EQ(1, +Oem(out).bEmailNotify);
  EXPECT_EQ(u"desk@example.com",
            std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(&Oem(out)) +
                                                             offsetof(OEMDEV, szEmailAddress))));
  const std::string pjl = PrintPjl(out, "notify");
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET NOTIFY=\"desk@example.com\"")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET RECTOUT=ON")) << pjl;
}

// The rectangle output mode switched off on the page reaches the job; Default puts it back.
TEST_F(OtherPagesTest, RectangleOutputModeAndDefault) {
  const std::vector<BYTE> off = Run([&](HWND sheet) {
    HWND page = ShowPage(sheet, u"Other");
    zplat::Click(GetDlgItem(page, kRectOut));
    zplat::Click(GetDlgItem(page, kPpt));
  });
  EXPECT_EQ(0, +Oem(off).bRectOutMode);
  EXPECT_NE(std::string::npos, PrintPjl(off, "rectoff").find("@PJL SET RECTOUT=OFF"));
  const std::vector<BYTE> reset = Run([&](HWND sheet) {
    HWND page = ShowPage(sheet, u"Other");
    zplat::Click(GetDlgItem(page, kRectOut));
    zplat::Click(GetDlgItem(page, kEmailNotify));
    TypeInto(page, kEmailAddress, u"desk@example.com");
    zplat::Click(GetDlgItem(page, kDefault));
    EXPECT_TRUE(Checked(page, kRectOut));
    EXPECT_FALSE(Checked(page, kEmailNotify));
    EXPECT_EQ(u"", Text(GetDlgItem(page, kEmailAddress)));
    EXPECT_FALSE(Enabled(page, kEmailAddress));
  });
  EXPECT_EQ(1, +Oem(reset).bRectOutMode);
  EXPECT_EQ(0, +Oem(reset).bEmailNotify);
}

// The Version dialog from the Other page: the driver's name and version, the version box with one
// line per label of the model, the notices; Close ends it. The Version page shows the same.
TEST_F(OtherPagesTest, VersionDialogAndVersionPage) {
  Run(
      [&](HWND sheet) {
        HWND page = ShowPage(sheet, u"Other");
        ASSERT_NE(nullptr, page);
        const INT_PTR result = OpenDialog(page, kVersion, [&](HWND dialog) {
          EXPECT_EQ(u"Version", Text(dialog));
          EXPECT_NE(u"", Text(GetDlgItem(dialog, 1225)));
          EXPECT_EQ(0u, Text(GetDlgItem(dialog, 1170)).find(u"Version "));
          const std::u16string box = Text(GetDlgItem(dialog, 2227));
          EXPECT_EQ(0u, box.find(u"Core\t: 2.05.167-0.12a\r\nSub-module\t: 1.0.0.0\r\nModel data\t: "))
              << Narrow(box);
          EXPECT_EQ(u"All rights reserved.", Text(GetDlgItem(dialog, 1174)));
          Snap(dialog, "version-dialog.png");
          zplat::Click(GetDlgItem(dialog, 2265));
        });
        EXPECT_EQ(IDOK, result);
        HWND version = AddDriverPage(sheet, 106, "Prc_DocVersionProc", u"Version");
        ASSERT_NE(nullptr, version);
        // No model section names the page's labels: the box has three lines with empty labels.
        EXPECT_EQ(0u, Text(GetDlgItem(version, 2227)).find(u"\t: 2.05.167-0.12a\r\n\t: 1.0.0.0\r\n\t: "))
            << Narrow(Text(GetDlgItem(version, 2227)));
        Snap(sheet, "version-page.png");
      },
      IDCANCEL);
}

// Access numbers are refused only when the page is left; a refused one keeps the page in front.
TEST_F(OtherPagesTest, InitializeAccessNumbers) {
  struct Case {
    std::u16string digits;
    bool accepted;
  } cases[] = {{u"", true},     {u"0000", false}, {u"0001", false}, {u"2", false},
               {u"123", false}, {u"0002", true},  {u"9999", true}};
  const std::vector<BYTE> out = Run([&](HWND sheet) {
    HWND page = AddDriverPage(sheet, 161, "Prc_DocInitializeProc", u"Initialize");
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(Enabled(page, kAccessNumber)) << "department administration is off";
    EXPECT_TRUE(Enabled(page, kAccessLabel));
    EXPECT_TRUE(Enabled(page, kAccessRange));
    EXPECT_FALSE(Enabled(page, kAttestationSetting));
    EXPECT_FALSE(Enabled(page, kDepartmentSetting));
    zplat::Click(GetDlgItem(page, kAttestation));
    EXPECT_TRUE(Enabled(page, kAttestationSetting));
    zplat::Click(GetDlgItem(page, kDepartment));
    EXPECT_EQ(1, +WorkingOf(page).bAccountTrackOn);
    EXPECT_TRUE(Enabled(page, kAccessNumber));
    EXPECT_TRUE(Enabled(page, kDepartmentSetting));
    for (const Case& c : cases) {
      TypeInto(page, kAccessNumber, c.digits);
      const size_t logged = zplat::MessageBoxLog().size();
      HWND now = ShowPage(sheet, u"Other");
      if (c.accepted) {
        EXPECT_EQ(logged, zplat::MessageBoxLog().size()) << Narrow(c.digits);
        EXPECT_NE(page, now);
        ShowPage(sheet, u"Initialize");
      } else {
        ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size()) << Narrow(c.digits);
        EXPECT_NE(std::u16string::npos, LastMessage().find(u"Enter an access number of four digits"))
            << Narrow(LastMessage());
        EXPECT_EQ(page, PropSheet_GetCurrentPageHwnd(sheet)) << Narrow(c.digits);
      }
    }
    Snap(sheet, "initialize-page.png");
  });
  EXPECT_STREQ("9999", Oem(out).szAccessNumber);
  EXPECT_EQ(1, +Oem(out).bUserAuthentication);
  EXPECT_EQ(1, +Oem(out).bAccountTrackOn);
}

// The attestation and department dialogs: the user kind greys the name and password; the passwords
// are masked in the dialog and stored only enciphered; Cancel puts everything back; OK reports a
// change. The user and department reach the printed job.
TEST_F(OtherPagesTest, AttestationAndDepartmentDialogs) {
  const std::vector<BYTE> out = Run([&](HWND sheet) {
    HWND page = AddDriverPage(sheet, 161, "Prc_DocInitializeProc", u"Initialize");
    ASSERT_NE(nullptr, page);
    zplat::Click(GetDlgItem(page, kAttestation));
    zplat::Click(GetDlgItem(page, kDepartment));
    // Cancel: the kind changed in the dialog goes back with everything else.
    EXPECT_EQ(IDCANCEL, OpenDialog(page, kAttestationSetting, [&](HWND dialog) {
                EXPECT_FALSE(Enabled(dialog, kUserName)) << "a public user has no name";
                zplat::Click(GetDlgItem(dialog, kRecordUser));
                EXPECT_TRUE(Enabled(dialog, kUserName));
                EXPECT_EQ(1, +WorkingOf(page).nUserType);
                TypeInto(dialog, kUserName, u"mallory");
                zplat::Click(GetDlgItem(dialog, IDCANCEL));
              }));
    EXPECT_EQ(0, +WorkingOf(page).nUserType);
    EXPECT_EQ(IDOK, OpenDialog(page, kAttestationSetting, [&](HWND dialog) {
                zplat::Click(GetDlgItem(dialog, kRecordUser));
                TypeInto(dialog, kUserName, u"alice");
                TypeInto(dialog, kUserPass, u"s3cret");
                EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, kUserPass), GWL_STYLE) & ES_PASSWORD);
                Snap(dialog, "attestation-dialog.png");
                zplat::Click(GetDlgItem(dialog, IDOK));
              }));
    EXPECT_EQ(IDOK, OpenDialog(page, kDepartmentSetting, [&](HWND dialog) {
                TypeInto(dialog, kDeptName, u"Sales");
                TypeInto(dialog, kDeptPass, u"4321");
                EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, kDeptPass), GWL_STYLE) & ES_PASSWORD);
                Snap(dialog, "department-dialog.png");
                zplat::Click(GetDlgItem(dialog, IDOK));
              }));
    // Shown again, the stored password comes back deciphered into the masked edit.
    OpenDialog(page, kAttestationSetting, [&](HWND dialog) {
      EXPECT_EQ(u"alice", Text(GetDlgItem(dialog, kUserName)));
      EXPECT_EQ(u"s3cret", Text(GetDlgItem(dialog, kUserPass)));
      EXPECT_TRUE(Checked(dialog, kRecordUser));
      zplat::Click(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_TRUE(ChangeReported(sheet));
  });
  const OEMDEV& oem = Oem(out);
  EXPECT_EQ(1, +oem.nUserType);
  const std::string bytes(reinterpret_cast<const char*>(&oem), sizeof oem);
  EXPECT_EQ(std::string::npos, bytes.find("s3cret")) << "the password is stored in the clear";
  EXPECT_EQ(std::string::npos, bytes.find("4321")) << "the password is stored in the clear";
  SHORT length = 0;
  std::memcpy(&length, reinterpret_cast<const BYTE*>(&oem) + offsetof(OEMDEV, nUserPassLen), sizeof length);
  EXPECT_GT(length, 0);
  const std::string pjl = PrintPjl(out, "attestation");
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET USERAUTH=ON")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET AUTHUSER=\"alice\"")) << pjl;
  EXPECT_NE(std::string::npos, pjl.find("@PJL SET ACCOUNT=\"Sales\"")) << pjl;
  EXPECT_EQ(std::string::npos, pjl.find("s3cret")) << pjl;
}

// The Email Setting dialog refuses what is not one address and an empty one while notification
// is on; Cancel takes a refused address back out of the settings.
TEST_F(OtherPagesTest, EmailSettingDialog) {
  const std::vector<BYTE> out = Run([&](HWND sheet) {
    HWND page = AddDriverPage(sheet, 161, "Prc_DocInitializeProc", u"Initialize");
    ASSERT_NE(nullptr, page);
    zplat::Click(GetDlgItem(page, kEmailNotify));
    EXPECT_TRUE(Enabled(page, kEmailSetting));
    EXPECT_EQ(IDCANCEL, OpenDialog(page, kEmailSetting, [&](HWND dialog) {
                TypeInto(dialog, kEmailAddress, u"x@y@z");
                const size_t logged = zplat::MessageBoxLog().size();
                zplat::Click(GetDlgItem(dialog, IDOK));
                ASSERT_EQ(logged + 1, zplat::MessageBoxLog().size());
                EXPECT_NE(std::u16string::npos, LastMessage().find(u"The e-mail address is not valid."));
                TypeInto(dialog, kEmailAddress, u"");
                zplat::Click(GetDlgItem(dialog, IDOK));
                ASSERT_EQ(logged + 2, zplat::MessageBoxLog().size());
                EXPECT_NE(std::u16string::npos, LastMessage().find(u"Enter the e-mail address"))
                    << Narrow(LastMessage());
                zplat::Click(GetDlgItem(dialog, IDCANCEL));
              }));
    EXPECT_EQ(IDOK, OpenDialog(page, kEmailSetting, [&](HWND dialog) {
                TypeInto(dialog, kEmailAddress, u"desk@example.com");
                Snap(dialog, "email-dialog.png");
                zplat::Click(GetDlgItem(dialog, IDOK));
              }));
  });
  EXPECT_EQ(u"desk@example.com",
            std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(&Oem(out)) +
                                                             offsetof(OEMDEV, szEmailAddress))));
}

// A watermark makes the blank-page check unusable on Windows Vista and later (its icon shown, the
// check and its ratio greyed), not on earlier systems; a sheet that may not change the document's
// settings greys every control of the page, the Excel job control included outside Explorer.
TEST_F(OtherPagesTest, BlankPageCheckWithAWatermarkAndALockedSheet) {
  auto watermark = [](OEMDEV& oem) { oem.bWmk = 1; };
  for (const DWORD major : {6u, 5u}) {
    zplat::test::SetWindowsVersion(major, 1, major == 6 ? 7601 : 2600);
    Run(
        [&](HWND sheet) {
          HWND page = ShowPage(sheet, u"Other");
          ASSERT_NE(nullptr, page);
          EXPECT_EQ(major == 6, Visible(page, kBlankIcon)) << major;
          EXPECT_EQ(major != 6, Enabled(page, kBlankCheck)) << major;
          EXPECT_FALSE(Enabled(page, kBlankRatio));
          if (major == 6) Snap(sheet, "other-page-watermark.png");
        },
        IDCANCEL, nullptr, watermark);
  }
  Run(
      [&](HWND sheet) {
        HWND page = ShowPage(sheet, u"Other");
        ASSERT_NE(nullptr, page);
        for (int id :
             {kExcel, kPpt, kEmailNotify, kEmailAddress, kRectOut, kBlankCheck, kBlankRatio, kDefault})
          EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, kVersion));
      },
      IDCANCEL, nullptr, nullptr, DM_NOPERMISSION);
}

// A model without e-mail notification (the shipped one without its switch): the row is hidden
// and the rows below it move up into its place.
TEST_F(OtherPagesTest, WithoutNotificationTheRowsBelowMoveUp) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  drivercopy::UnsetFeatures(model, {"EmailNotify"});
  const fs::path folder = drivercopy::MakeDriverCopy("otherpages-nomail", ModelText("ZEDQ_UIC.vdfsrc"), model);
  setenv("ZEDQ_DRIVER_DIR", folder.c_str(), 1);
  Run(
      [&](HWND sheet) {
        HWND page = ShowPage(sheet, u"Other");
        ASSERT_NE(nullptr, page);
        for (int id : {kEmailNotify, kEmailAddress, kEmailIcon}) EXPECT_FALSE(Visible(page, id)) << id;
        RECT ppt, rect;
        GetWindowRect(GetDlgItem(page, kPpt), &ppt);
        GetWindowRect(GetDlgItem(page, kRectOut), &rect);
        RECT units = {0, 0, 0, 16};
        MapDialogRect(page, &units);
        EXPECT_EQ(units.bottom, rect.top - ppt.top) << "Rect Out takes the e-mail row right under PowerPoint";
      },
      IDCANCEL);
  fs::remove_all(folder);
}

}  // namespace

// Default on the Initialize page puts back the access number and the three switches and leaves the
// user kind, the names and the passwords; Default in the setting dialogs puts back the user kind,
// the names and the passwords of the sheet's defaults.
TEST_F(OtherPagesTest, DefaultOnTheInitializePageAndInItsDialogs) {
  Run([&](HWND sheet) {
    HWND page = AddDriverPage(sheet, 161, "Prc_DocInitializeProc", u"Initialize");
    ASSERT_NE(nullptr, page);
    zplat::Click(GetDlgItem(page, kAttestation));
    zplat::Click(GetDlgItem(page, kDepartment));
    zplat::Click(GetDlgItem(page, kEmailNotify));
    TypeInto(page, kAccessNumber, u"1234");
    EXPECT_EQ(IDOK, OpenDialog(page, kAttestationSetting, [&](HWND dialog) {
                zplat::Click(GetDlgItem(dialog, kRecordUser));
                TypeInto(dialog, kUserName, u"bob");
                TypeInto(dialog, kUserPass, u"pw12");
                zplat::Click(GetDlgItem(dialog, IDOK));
              }));
    EXPECT_EQ(IDOK, OpenDialog(page, kDepartmentSetting, [&](HWND dialog) {
                TypeInto(dialog, kDeptName, u"Ops");
                TypeInto(dialog, kDeptPass, u"77");
                zplat::Click(GetDlgItem(dialog, IDOK));
              }));
    zplat::Click(GetDlgItem(page, kDefault));
    const OEMDEV& oem = WorkingOf(page);
    EXPECT_STREQ("", oem.szAccessNumber);
    EXPECT_EQ(u"", Text(GetDlgItem(page, kAccessNumber)));
    EXPECT_EQ(0, +oem.bUserAuthentication);
    EXPECT_EQ(0, +oem.bAccountTrackOn);
    EXPECT_EQ(0, +oem.bEmailNotify);
    EXPECT_FALSE(Checked(page, kAttestation));
    EXPECT_EQ(1, +oem.nUserType) << "the user kind stays";
    EXPECT_EQ(u"bob", packedtext::Read(oem.szUserName, sizeof oem.szUserName));
    EXPECT_EQ(u"Ops", packedtext::Read(oem.szDepartmentName, sizeof oem.szDepartmentName));
    zplat::Click(GetDlgItem(page, kAttestation));
    zplat::Click(GetDlgItem(page, kDepartment));
    OpenDialog(page, kAttestationSetting, [&](HWND dialog) {
      EXPECT_EQ(u"pw12", Text(GetDlgItem(dialog, kUserPass)));
      zplat::Click(GetDlgItem(dialog, kDefault));
      EXPECT_TRUE(Checked(dialog, kPublicUser));
      EXPECT_FALSE(Enabled(dialog, kUserName));
      EXPECT_EQ(u"", Text(GetDlgItem(dialog, kUserName)));
      EXPECT_EQ(u"", Text(GetDlgItem(dialog, kUserPass)));
      EXPECT_EQ(0, +WorkingOf(page).nUserType);
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    OpenDialog(page, kDepartmentSetting, [&](HWND dialog) {
      EXPECT_EQ(u"77", Text(GetDlgItem(dialog, kDeptPass)));
      zplat::Click(GetDlgItem(dialog, kDefault));
      EXPECT_EQ(u"", Text(GetDlgItem(dialog, kDeptName)));
      EXPECT_EQ(u"", Text(GetDlgItem(dialog, kDeptPass)));
      zplat::Click(GetDlgItem(dialog, IDOK));
    });
    SHORT userLength = 1, deptLength = 1;
    std::memcpy(&userLength, reinterpret_cast<const BYTE*>(&WorkingOf(page)) + offsetof(OEMDEV, nUserPassLen),
                sizeof userLength);
    std::memcpy(&deptLength,
                reinterpret_cast<const BYTE*>(&WorkingOf(page)) + offsetof(OEMDEV, nDepartmentPassLen),
                sizeof deptLength);
    EXPECT_EQ(u"", packedtext::Read(WorkingOf(page).szUserName, sizeof(WCHAR) * 81));
    EXPECT_EQ(u"", packedtext::Read(WorkingOf(page).szDepartmentName, sizeof(WCHAR) * 13));
    OpenDialog(page, kAttestationSetting, [&](HWND dialog) {
      EXPECT_EQ(u"", Text(GetDlgItem(dialog, kUserPass)));
      zplat::Click(GetDlgItem(dialog, IDCANCEL));
    });
  });
}

// Every control the page templates list is there, the frames and separators too.
TEST_F(OtherPagesTest, TemplatesHoldTheirFramesAndSeparators) {
  Run([&](HWND sheet) {
    HWND other = ShowPage(sheet, u"Other");
    ASSERT_NE(nullptr, other);
    for (int id : {1199, 1069, 1074}) EXPECT_NE(nullptr, GetDlgItem(other, id)) << id;
    HWND page = AddDriverPage(sheet, 161, "Prc_DocInitializeProc", u"Initialize");
    ASSERT_NE(nullptr, page);
    for (int id : {1199, 1069, 1135, 1074}) EXPECT_NE(nullptr, GetDlgItem(page, id)) << id;
  });
}
