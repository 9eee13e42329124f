// The Easy Set area of the shipped driver's pages on the headless printing-preferences sheet, driven
// as a person drives it: the current settings saved from the Basics page as a set, the set chosen
// on a fresh sheet and printed by zedq-print, the Save dialog's refusals of bad names, the
// "Untitled" item after a change, and pictures of a page with its area and of the Save dialog.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>

#include "common/sheet_ui.h"
#include "common/run_program.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

using namespace sheetui;

namespace {

namespace fs = std::filesystem;

constexpr int kCombo = 1132, kSave = 1133, kEdit = 1134;
constexpr int kName = 1901, kComment = 1906, kSharing = 1904, kIconOn = 1902, kIconCombo = 1903;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

const DOCDMODE& Doc(const std::vector<BYTE>& v) {
  return *reinterpret_cast<const DOCDMODE*>(v.data());
}

SheetContext* ContextOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}
const OEMDEV& WorkingOf(HWND page) {
  return ContextOf(page)->pWorking->oem;
}

// The set name the settings record names (copied out of the packed record).
std::u16string SetName(const OEMDEV& oem) {
  WCHAR name[33] = {};
  std::memcpy(name, reinterpret_cast<const BYTE*>(&oem) + offsetof(OEMDEV, szEasySetName), 64);
  return name;
}

// The texts of the combo's items in order.
std::vector<std::u16string> Items(HWND page, int id) {
  std::vector<std::u16string> out;
  HWND combo = GetDlgItem(page, id);
  const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    WCHAR text[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

void TypeInto(HWND dlg, int id, const std::u16string& text) {
  SetDlgItemTextW(dlg, id, u"");
  zplat::TypeText(GetDlgItem(dlg, id), text);
  zplat::PumpMessages();
}

bool WritePicture(HWND window, const std::string& name) {
  InvalidateRect(window, nullptr, TRUE);
  EnumChildWindows(
      window, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
  zplat::PumpMessages();
  const std::string path = std::string(EASYSET_OUTPUT_DIR) + "/" + name;
  return ZPlatGdiWritePng(zplat::WindowSurface(window), path.c_str()) && fs::file_size(path) > 1000u;
}

// The Save dialog's answer: name, comment, then OK.
std::function<void(HWND)> SaveAs(const std::u16string& name, const std::u16string& comment,
                                 const std::string& picture = "") {
  return [=](HWND dlg) {
    TypeInto(dlg, kName, name);
    TypeInto(dlg, kComment, comment);
    if (!picture.empty()) {
      EXPECT_TRUE(WritePicture(dlg, picture));
    }
    Click(dlg, IDOK);
  };
}

class EasySetAreaTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
  }
  void TearDown() override {
    zplat::ResetUser();
    HostTest::TearDown();
  }
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  // The sheet opened on `in`: the script acts on it (the steps of nested dialogs pushed after it
  // follow), then the button ends it.
  static LONG Run(const std::vector<BYTE>& in, std::vector<BYTE>& out, std::function<void(HWND)> act,
                  int button, std::vector<std::function<void(HWND)>> nested = {}) {
    out.assign(DOCDMODE_SIZE, 0);
    std::vector<BYTE> copy = in;
    zplat::PushDialogScript([act, button](HWND sheet) {
      act(sheet);
      zplat::Click(GetDlgItem(sheet, button));
    });
    for (auto& step : nested) zplat::PushDialogScript(step);
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                               reinterpret_cast<DEVMODEW*>(copy.data()),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }
  pxl::Document Print(const std::vector<BYTE>& devmode) {
    const fs::path file = fs::path(HostRoot()) / "easyset.bin", prn = fs::path(HostRoot()) / "easyset.prn";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(devmode.data()), devmode.size());
    std::vector<std::string> args = {ZEDQ_PRINT_TOOL, "--devmode",
                                     file.string(),   "-o",
                                     prn.string(),    std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"};
    auto [status, err] = runprogram::Run(std::move(args), HostRoot() + "/print.err");
    EXPECT_EQ(0, status) << err;
    return pxl::decodeFile(prn.string());
  }
  // Tray 2 on the Basics page, black and white at 1200 dpi on the Quality page, then the Save
  // button of the Basics page.
  static void ChangeAndSave(HWND sheet) {
    HWND basics = ShowPage(sheet, u"Basic");
    ASSERT_NE(nullptr, basics);
    Pick(basics, 1006, u"Tray 2");
    HWND quality = ShowPage(sheet, u"Quality");
    ASSERT_NE(nullptr, quality);
    Pick(quality, 1833, u"Black and White");
    Pick(quality, 1013, u"1200 dpi");
    basics = ShowPage(sheet, u"Basic");
    EXPECT_EQ(u"Untitled", Shown(basics, kCombo));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(basics, kSave)));
    Click(basics, kSave);
  }
};

TEST_F(EasySetAreaTest, ASetSavedOnTheBasicsPageIsAppliedOnAFreshSheetAndPrinted) {
  std::vector<BYTE> out;
  std::vector<std::u16string> afterSave;
  BYTE kindAfterSave = 0;
  std::u16string nameAfterSave;
  ASSERT_EQ(IDOK, Run(Default(), out,
                      [&](HWND sheet) {
                        ChangeAndSave(sheet);
                        HWND basics = PropSheet_GetCurrentPageHwnd(sheet);
                        afterSave = Items(basics, kCombo);
                        EXPECT_EQ(u"Office B/W", Shown(basics, kCombo));
                        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(basics, kSave)));
                        kindAfterSave = WorkingOf(basics).nEasySetKind;
                        nameAfterSave = SetName(WorkingOf(basics));
                        // Every other page shows the new set too.
                        EXPECT_EQ(u"Office B/W", Shown(ShowPage(sheet, u"Layout"), kCombo));
                      },
                      IDOK, {SaveAs(u"Office B/W", u"Tray 2, black and white")}));
  EXPECT_EQ((std::vector<std::u16string>{u"Default", u"Office B/W"}), afterSave);
  EXPECT_NE(3, kindAfterSave);
  EXPECT_EQ(u"Office B/W", nameAfterSave);
  EXPECT_EQ(u"Office B/W", SetName(Doc(out).oem));

  // A fresh sheet on the defaults: choosing the set brings its settings back on every page.
  std::vector<BYTE> applied;
  std::u16string source, colour;
  ASSERT_EQ(IDOK, Run(
                      Default(), applied,
                      [&](HWND sheet) {
                        HWND basics = ShowPage(sheet, u"Basic");
                        EXPECT_EQ(u"Default", Shown(basics, kCombo));
                        Pick(basics, kCombo, u"Office B/W");
                        source = Shown(basics, 1006);
                        colour = Shown(ShowPage(sheet, u"Quality"), 1833);
                        EXPECT_EQ(u"Office B/W", Shown(PropSheet_GetCurrentPageHwnd(sheet), kCombo));
                      },
                      IDOK));
  EXPECT_EQ(u"Tray 2", source);
  EXPECT_EQ(u"Black and White", colour);
  pxl::Document doc = Print(applied);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(std::optional<std::string>("TRAY2"), doc.pjlSet("MEDIASOURCE"));
  EXPECT_EQ(std::optional<std::string>("BLACK"), doc.pjlSet("COLORMODE"));
  EXPECT_EQ(std::optional<std::string>("1200"), doc.pjlSet("RESOLUTION"));
}

TEST_F(EasySetAreaTest, AChangeAfterApplyingShowsUntitledAndChoosingUntitledAppliesNothing) {
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK,
            Run(Default(), out, [](HWND sheet) { ChangeAndSave(sheet); }, IDOK, {SaveAs(u"Tray 2", u"")}));
  std::vector<BYTE> changed;
  ASSERT_EQ(IDOK, Run(
                      Default(), changed,
                      [&](HWND sheet) {
                        HWND basics = ShowPage(sheet, u"Basic");
                        Pick(basics, kCombo, u"Tray 2");
                        EXPECT_NE(3, +WorkingOf(basics).nEasySetKind);
                        // A change on another page: every page's combo shows "Untitled", Save is offered.
                        HWND layout = ShowPage(sheet, u"Layout");
                        Pick(layout, 1286, u"2-Sided");
                        EXPECT_EQ(u"Untitled", Shown(layout, kCombo));
                        basics = ShowPage(sheet, u"Basic");
                        EXPECT_EQ(u"Untitled", Shown(basics, kCombo));
                        EXPECT_EQ(3, +WorkingOf(basics).nEasySetKind);
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(basics, kSave)));
                        // "Untitled" is the last item; choosing it keeps the settings as they are.
                        const std::vector<std::u16string> items = Items(basics, kCombo);
                        ASSERT_FALSE(items.empty());
                        EXPECT_EQ(u"Untitled", items.back());
                        const OEMDEV before = WorkingOf(basics);
                        Pick(basics, kCombo, u"Untitled");
                        EXPECT_EQ(0, std::memcmp(&before, &WorkingOf(basics), sizeof(OEMDEV)));
                        EXPECT_EQ(u"Untitled", Items(basics, kCombo).back());
                        EXPECT_EQ(u"Untitled", Shown(basics, kCombo));
                      },
                      IDOK));
  EXPECT_EQ(3, +Doc(changed).oem.nEasySetKind);
}

TEST_F(EasySetAreaTest, SaveRefusesAnEmptyOrTakenNameAndStaysOpen) {
  std::vector<BYTE> out;
  std::vector<zplat::MessageBoxRecord> shown;
  bool stayedEmpty = false, stayedTaken = false;
  int tooLong = 0;
  auto save = [&](HWND dlg) {
    const size_t logged = zplat::MessageBoxLog().size();
    TypeInto(dlg, kName, u"");
    Click(dlg, IDOK);
    stayedEmpty = IsWindow(dlg) && IsWindowVisible(dlg);
    // "Default" is a shared set: the same name refused while Sharing is checked, accepted as a
    // personal set; the case counts.
    TypeInto(dlg, kName, u"Default");
    if (IsWindowEnabled(GetDlgItem(dlg, kSharing))) {
      SendDlgItemMessageW(dlg, kSharing, BM_SETCHECK, BST_CHECKED, 0);
      Click(dlg, IDOK);
      stayedTaken = IsWindow(dlg) && IsWindowVisible(dlg);
    } else {
      stayedTaken = true;  // the set can only be personal: the shared name is free
    }
    for (size_t i = logged; i < zplat::MessageBoxLog().size(); ++i)
      shown.push_back(zplat::MessageBoxLog()[i]);
    // A name longer than 30 characters is cut while it is typed.
    TypeInto(dlg, kName, std::u16string(40, u'x'));
    tooLong = GetWindowTextLengthW(GetDlgItem(dlg, kName));
    TypeInto(dlg, kName, u"default");
    Click(dlg, IDOK);
  };
  std::vector<std::u16string> items;
  ASSERT_EQ(IDOK, Run(Default(), out,
                      [&](HWND sheet) {
                        ChangeAndSave(sheet);
                        items = Items(PropSheet_GetCurrentPageHwnd(sheet), kCombo);
                      },
                      IDOK, {save}));
  EXPECT_TRUE(stayedEmpty);
  EXPECT_TRUE(stayedTaken);
  EXPECT_EQ(30, tooLong);
  ASSERT_GE(shown.size(), 1u);
  EXPECT_NE(std::u16string::npos, shown[0].text.find(u"Enter a name for the Easy Set."))
      << Narrow(shown[0].text);
  EXPECT_EQ(u"Printing Preferences", shown[0].caption);
  EXPECT_TRUE(shown[0].type & MB_ICONWARNING);
  if (shown.size() > 1) {
    EXPECT_NE(std::u16string::npos, shown[1].text.find(u"The name \"Default\" is already in use."))
        << Narrow(shown[1].text);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"Default", u"default"}), items);
}

// Selects the set of that name in the Edit dialog's list; false when it has none.
bool SelectInEditList(HWND dlg, const std::u16string& name) {
  HWND list = GetDlgItem(dlg, 1907);
  const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    WCHAR text[64] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    if (name == text) {
      zplat::ChooseListItem(list, i);
      zplat::PumpMessages();
      return true;
    }
  }
  return false;
}

TEST_F(EasySetAreaTest, ASetExportedAndImportedInTheEditDialogIsAppliedAndPrinted) {
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(Default(), out, [](HWND sheet) { ChangeAndSave(sheet); }, IDOK,
                      {SaveAs(u"Office B/W", u"Tray 2, black and white")}));
  fs::create_directories(fs::path(HostRoot()) / "drive_c" / "sets");
  std::ofstream(fs::path(HostRoot()) / "drive_c" / "sets" / "damaged.QES", std::ios::binary)
      << "\x01 not a set";

  // Edit: export the set, delete it, import the file under another name; a damaged file is refused
  // inside the file dialog and adds nothing.
  zplat::FileDialogAnswer exportTo;
  exportTo.path = u"C:\\sets\\office";
  zplat::PushFileDialogAnswer(exportTo);
  zplat::FileDialogAnswer damaged;
  damaged.path = u"C:\\sets\\damaged.QES";
  zplat::PushFileDialogAnswer(damaged);
  zplat::FileDialogAnswer importFrom;
  importFrom.path = u"C:\\sets\\office.QES";
  importFrom.act = [](HWND, HWND child) { SetDlgItemTextW(child, kName, u"Imported"); };
  zplat::PushFileDialogAnswer(importFrom);
  std::vector<std::u16string> listAfterDamaged, comboAfter;
  std::u16string damagedMessage;
  auto edit = [&](HWND dlg) {
    ASSERT_TRUE(SelectInEditList(dlg, u"Office B/W"));
    Click(dlg, 1912);  // Export...
    zplat::PushMessageBoxAnswer(IDYES);
    Click(dlg, 1910);  // Delete
    const size_t logged = zplat::MessageBoxLog().size();
    Click(dlg, 1911);  // Import...: the damaged file
    if (zplat::MessageBoxLog().size() > logged) damagedMessage = zplat::MessageBoxLog()[logged].text;
    HWND list = GetDlgItem(dlg, 1907);
    for (int i = 0, n = int(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i) {
      WCHAR text[64] = {};
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      listAfterDamaged.push_back(text);
    }
    Click(dlg, 1911);  // Import...: the exported file
    Click(dlg, IDOK);
  };
  std::vector<BYTE> edited;
  ASSERT_EQ(IDOK, Run(Default(), edited,
                      [&](HWND sheet) {
                        HWND basics = ShowPage(sheet, u"Basic");
                        Click(basics, kEdit);
                        comboAfter = Items(basics, kCombo);
                      },
                      IDOK, {edit}));
  EXPECT_TRUE(fs::exists(fs::path(HostRoot()) / "drive_c" / "sets" / "office.QES"));
  EXPECT_NE(std::u16string::npos, damagedMessage.find(u"cannot be imported")) << Narrow(damagedMessage);
  EXPECT_EQ((std::vector<std::u16string>{u"Default"}), listAfterDamaged);
  ASSERT_FALSE(comboAfter.empty());
  EXPECT_EQ(u"Default", comboAfter[0]);
  EXPECT_NE(comboAfter.end(), std::find(comboAfter.begin(), comboAfter.end(), u"Imported"));
  EXPECT_EQ(comboAfter.end(), std::find(comboAfter.begin(), comboAfter.end(), u"Office B/W"));

  // The imported set on a fresh sheet, printed.
  std::vector<BYTE> applied;
  ASSERT_EQ(IDOK, Run(
                      Default(), applied,
                      [&](HWND sheet) {
                        HWND basics = ShowPage(sheet, u"Basic");
                        Pick(basics, kCombo, u"Imported");
                        EXPECT_EQ(u"Tray 2", Shown(basics, 1006));
                      },
                      IDOK));
  pxl::Document doc = Print(applied);
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(std::optional<std::string>("TRAY2"), doc.pjlSet("MEDIASOURCE"));
  EXPECT_EQ(std::optional<std::string>("BLACK"), doc.pjlSet("COLORMODE"));
  EXPECT_EQ(std::optional<std::string>("1200"), doc.pjlSet("RESOLUTION"));
}

// OK in the Edit dialog stores the sets at once; a Cancel that reaches the dialog before it has
// closed does not leave the page's combo with the sets the dialog replaced (they are freed), and
// choosing in the combo then applies a set the sheet holds.
TEST_F(EasySetAreaTest, TheComboFollowsAnEditOkEvenWhenACancelFollowsBeforeTheDialogCloses) {
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(Default(), out, [](HWND sheet) { ChangeAndSave(sheet); }, IDOK,
                      {SaveAs(u"Office B/W", u"Tray 2, black and white")}));
  auto edit = [&](HWND dlg) {
    ASSERT_TRUE(SelectInEditList(dlg, u"Office B/W"));
    zplat::PushMessageBoxAnswer(IDYES);
    Click(dlg, 1910);  // Delete
    Click(dlg, IDOK);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  std::vector<std::u16string> comboAfter;
  std::u16string shownAfterChoosing;
  std::vector<BYTE> edited;
  ASSERT_EQ(IDOK, Run(Default(), edited,
                      [&](HWND sheet) {
                        HWND basics = ShowPage(sheet, u"Basic");
                        Click(basics, kEdit);
                        comboAfter = Items(basics, kCombo);
                        zplat::ChooseComboItem(GetDlgItem(basics, kCombo), 0);
                        zplat::PumpMessages();
                        shownAfterChoosing = Shown(basics, kCombo);
                      },
                      IDOK, {edit}));
  EXPECT_EQ((std::vector<std::u16string>{u"Default"}), comboAfter);
  EXPECT_EQ(u"Default", shownAfterChoosing);
}

TEST_F(EasySetAreaTest, PicturesOfThePageAreaAndTheSaveDialog) {
  std::vector<BYTE> out;
  bool page = false;
  auto saveStep = SaveAs(u"Picture", u"A set saved for its picture", "easyset-save-dialog.png");
  ASSERT_EQ(IDOK, Run(Default(), out,
                      [&](HWND sheet) {
                        ChangeAndSave(sheet);
                        page = WritePicture(sheet, "easyset-basics-page.png");
                      },
                      IDOK, {saveStep}));
  EXPECT_TRUE(page);
  EXPECT_TRUE(fs::exists(std::string(EASYSET_OUTPUT_DIR) + "/easyset-save-dialog.png"));
}

}  // namespace
