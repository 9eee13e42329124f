// The Finish and Cover Page pages of the shipped driver, driven headless as a person uses them: the
// printing preferences are opened with DocumentPropertiesW and a prompt, the steps act on the
// pages' controls, and what OK gives back is printed with zedq-print and read back. Also the staple
// and punch positions each binding edge excludes (and the positions that replace them), the rules
// on the pages (a forbidden choice with its message, a change the rules make and grey, a declined
// change), the count of the divided output, Default and the booklet coupling of the cover trays.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"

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

// Test rules: separator pages are refused on Ledger paper; a front cover on a 2-sided job asks to
// print on one side.
const char kDependent[] =
    "rule dependent\n"
    "  target DoubleSides -\n"
    "  result DoubleSides Simplex\n"
    "  term FrontCover FrontCoverON compare=eq\n"
    "  term DoubleSides Duplex compare=eq\n"
    "  postfix 0 1 and end\n"
    "  action change param=253\n\n";
const char kAvailability[] =
    "rule availability\n"
    "  target SeparatePage SeparatePageON\n"
    "  result SeparatePage SeparatePageON\n"
    "  term PaperSize Ledger compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=210\n\n";

fs::path g_driverFolder;

// The shipped driver with a model copy that also offers the finishing switches, perfect binding,
// transparency interleave and booklets made by the driver, and the test rules.
const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Option availability", kDependent);
  InsertBefore(rules, "# --- Follow-up checks", kAvailability);
  drivercopy::SetFeatures(
      model,
      "  set CenterStaple Enable\n  set CenterErase Enable\n  set Trim Enable\n  set DivideOutput Enable\n"
      "  set OutputOrder Enable\n  set PileMode Enable\n  set Tandem Enable\n  set PerfectBinding Enable\n"
      "  set OHP_Interleave Enable\n  set OHP_Interleave_op Enable\n  set BookletPrint Driver\n");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_210 \"Separator pages are not printed on Ledger paper.\"\n");
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_253 \"- 2-Sided Printing will be turned off for the front cover.\\\\n\"\n");
  g_driverFolder = drivercopy::MakeDriverCopy("finish", rules, model);
  return g_driverFolder;
}

class FinishCoverTest : public drivercopy::DriverCopyTest<DriverFolder, &g_driverFolder> {
 protected:

  // The driver's device mode, changed by `edit` (the checksum made whole again and the public
  // twins left out, so that the private fields count).
  static std::vector<BYTE> Start(const std::function<void(OEMDEV&)>& edit = nullptr) {
    return drivercopy::DevModeWith(Name(), edit);
  }
  static const OEMDEV& Oem(const std::vector<BYTE>& v) {
    return reinterpret_cast<const DOCDMODE*>(v.data())->oem;
  }

  // Opens the sheet on `in`, shows the page with that tab title, runs the steps on it; the device
  // mode OK gives back and the result of the call.
  LONG Run(const std::vector<BYTE>& in, const std::u16string& title,
           const std::function<void(HWND sheet, HWND page)>& steps, std::vector<BYTE>* out) {
    return drivercopy::RunDocumentSheet(Name(), in, title, steps, out);
  }
  static void Pick(HWND page, int id, const std::u16string& text) {
    sheetui::PickExact(page, id, text);
  }
  static std::u16string Items(HWND page, int id) { return sheetui::ItemsJoined(page, id); }
  static std::u16string Chosen(HWND page, int id) { return sheetui::ChosenOrNone(page, id); }
  // The keywords of the list's rows that carry the unavailable mark.
  static std::set<std::string> Marked(HWND page, int id) {
    std::set<std::string> marked;
    HWND combo = GetDlgItem(page, id);
    for (int i = 0, n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
      const BYTE* row = reinterpret_cast<const BYTE*>(SendMessageW(combo, CB_GETITEMDATA, i, 0));
      if (!row) continue;
      LONG mark = 0;
      std::memcpy(&mark, row + offsetof(ShortOptionHead, lSecond), sizeof mark);
      if (mark) marked.insert(reinterpret_cast<const char*>(row + offsetof(ShortOptionHead, szKeyword)));
    }
    return marked;
  }
  static void Type(HWND page, int id, const std::u16string& text) {
    HWND edit = GetDlgItem(page, id);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    zplat::TypeText(edit, text);
  }
  // The texts of the message boxes shown since then, each followed by "|".
  static std::u16string MessagesSince(size_t before) {
    std::u16string all;
    const auto& log = zplat::MessageBoxLog();
    for (size_t i = before; i < log.size(); ++i) all += log[i].text + u"|";
    return all;
  }
  static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)); }
  static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)); }
  static bool Checked(HWND page, int id) {
    return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static std::u16string Text(HWND page, int id) {
    WCHAR sz[512] = {};
    GetDlgItemTextW(page, id, sz, 512);
    return sz;
  }
  static void Picture(HWND sheet, HWND page, const char* name) {
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zplat::PumpMessages();
    const std::string path = std::string(FINISH_OUTPUT_DIR) + "/" + name;
    EXPECT_TRUE(ZPlatGdiWritePng(zplat::WindowSurface(sheet), path.c_str()));
  }

  // Prints the sample job with the device mode through zedq-print; the decoded printer file.
  pxl::Document Print(const std::vector<BYTE>& dm, const std::string& name) {
    return drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
  }
};

}  // namespace

// Finishing chosen on the page reaches the record OK gives back and the printed job's header.
TEST_F(FinishCoverTest, FinishingChoicesReachTheJobHeader) {
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        EXPECT_EQ(110, GetWindowLongPtrW(page, GWLP_ID));
                        // The lists wait for their check boxes.
                        EXPECT_FALSE(Enabled(page, 1047));
                        EXPECT_FALSE(Enabled(page, 1050));
                        EXPECT_FALSE(Enabled(page, 1184));
                        zplat::Click(GetDlgItem(page, 1026));
                        EXPECT_TRUE(Enabled(page, 1047));
                        Pick(page, 1047, u"2 Staples Left");
                        zplat::Click(GetDlgItem(page, 1029));
                        Pick(page, 1050, u"3 Holes Left");
                        Pick(page, 1179, u"Finisher Tray 2");
                        Pick(page, 1144, u"Reverse");
                        zplat::Click(GetDlgItem(page, 1182));
                        EXPECT_TRUE(Enabled(page, 1184));
                        Type(page, 1184, u"5");
                        zplat::Click(GetDlgItem(page, 1044));
                        Picture(sheet, page, "finish-page.png");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(1, +o.bStaple);
  EXPECT_EQ(5, +o.nStapleMode);  // TwoStaplesLeft
  EXPECT_EQ(1, +o.bPunch);
  EXPECT_EQ(7, +o.nPunchNum);  // ThreeHolesLeft
  EXPECT_EQ(3, +o.nOutBin);
  EXPECT_EQ(1, +o.nOutputMode);
  EXPECT_EQ(1, +o.bPageLoop);
  EXPECT_EQ(5, +o.nPageLoopNum);
  EXPECT_EQ(1, +o.bTrim);

  pxl::Document doc = Print(out, "finish-job");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::string header;
  for (const std::string& line : doc.pjlLines()) header += line + "\n";
  EXPECT_EQ(std::optional<std::string>("LEFT2"), doc.pjlSet("STAPLE")) << header;
  EXPECT_EQ(std::optional<std::string>("3"), doc.pjlSet("PUNCH")) << header;
  EXPECT_EQ(std::optional<std::string>("FINISHERTRAY2"), doc.pjlSet("OUTBIN")) << header;
  EXPECT_EQ(std::optional<std::string>("5"), doc.pjlSet("DIVIDEFINISH")) << header;
}

// The cover sheets chosen on the Cover Page page reach the record OK gives back and the printed
// job: the driver makes the covers and the separator page, so they are extra pages of the job.
TEST_F(FinishCoverTest, CoverChoicesReachThePageSequence) {
  const std::vector<BYTE> plain = Start();
  const pxl::Document before = Print(plain, "cover-plain");
  ASSERT_TRUE(before.ok()) << before.problemText();
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      plain, u"Cover Page",
                      [&](HWND sheet, HWND page) {
                        EXPECT_EQ(112, GetWindowLongPtrW(page, GWLP_ID));
                        EXPECT_FALSE(Enabled(page, 1305));
                        EXPECT_FALSE(Enabled(page, 1311));
                        zplat::Click(GetDlgItem(page, 1148));
                        EXPECT_TRUE(Enabled(page, 1305));
                        EXPECT_EQ(u"Blank|Printed, 1-Sided|Printed, 2-Sided", Items(page, 1305));
                        Pick(page, 1305, u"Printed, 1-Sided");
                        Pick(page, 1311, u"Tray 2");
                        zplat::Click(GetDlgItem(page, 1150));
                        Pick(page, 1314, u"Blank");
                        Pick(page, 1316, u"Tray 3");
                        zplat::Click(GetDlgItem(page, 1149));
                        EXPECT_EQ(u"Before Each Job|Before Each Copy|After Each Copy", Items(page, 1317));
                        Pick(page, 1317, u"Before Each Job");
                        Picture(sheet, page, "cover-page.png");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  const OEMDEV& o = Oem(out);
  EXPECT_EQ(1, +o.bFrontCover);
  EXPECT_EQ(2, +o.nFrontCoverMode);
  EXPECT_EQ(258, +o.nFrontCoverTray);  // the tray keyword table's id of Tray 2
  EXPECT_EQ(1, +o.bBackCover);
  EXPECT_EQ(1, +o.nBackCoverMode);
  EXPECT_EQ(259, +o.nBackCoverTray);
  EXPECT_EQ(1, +o.CoverPrinter.bSeparator);
  EXPECT_EQ(1, +o.CoverPrinter.nSeparatorMode);

  const pxl::Document doc = Print(out, "cover-job");
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  std::string pages;
  for (const pxl::Operator* begin : doc.all("BeginPage")) pages += pxl::formatOperator(*begin) + "\n";
  std::string plainPages;
  for (const pxl::Operator* begin : before.all("BeginPage")) plainPages += pxl::formatOperator(*begin) + "\n";
  // The separator page first, then the document with its first page printed on the front cover
  // from Tray 2, then the blank back cover from Tray 3.
  const auto begins = doc.all("BeginPage");
  ASSERT_EQ(before.count("BeginPage") + 2, begins.size()) << plainPages << "---\n" << pages;
  const auto plainBegins = before.all("BeginPage");
  EXPECT_EQ(plainBegins[0]->integer("MediaSource"), begins[0]->integer("MediaSource")) << pages;
  EXPECT_EQ(5, begins[1]->integer("MediaSource")) << pages;                // eLowerCassette: Tray 2
  EXPECT_EQ(4, begins.back()->integer("MediaSource")) << pages;            // eUpperCassette: Tray 3
  EXPECT_EQ(std::optional<std::string>("OFF"), doc.pjlSet("FRONTCOVER"));  // made by the driver
}

// Each binding edge marks the staple positions and punch kinds it excludes (the warning icon of
// the lists), and a position it excludes is replaced by the same count on the allowed edge when
// the page opens; the printed job staples and punches at the replacement.
TEST_F(FinishCoverTest, StapleAndPunchPositionsFollowTheBindingEdge) {
  struct Case {
    BYTE edge;
    BYTE staple, punch;  // chosen before the page opens: positions the edge excludes
    std::set<std::string> stapleMarks, punchMarks;
    std::u16string stapleShown, punchShown;
    BYTE stapleAfter, punchAfter;
    const char* stapleJob;
  };
  const Case cases[] = {
      {15,
       4,
       6,
       {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"},
       {"TwoHolesRight", "TwoHolesTop", "ThreeHolesRight", "ThreeHolesTop", "FourHolesRight", "FourHolesTop"},
       u"1 Staple Left",
       u"2 Holes Left",
       3,
       4,
       "LEFTTOP"},
      {16,
       5,
       7,
       {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop"},
       {"TwoHolesLeft", "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft", "FourHolesTop"},
       u"2 Staples Right",
       u"3 Holes Right",
       6,
       8,
       "RIGHT2"},
      {17,
       6,
       10,
       {"TwoStaplesLeft", "TwoStaplesRight"},
       {"TwoHolesLeft", "TwoHolesRight", "ThreeHolesLeft", "ThreeHolesRight", "FourHolesLeft",
        "FourHolesRight"},
       u"2 Staples Top",
       u"4 Holes Top",
       7,
       12,
       "TOP2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.edge));
    std::vector<BYTE> out;
    std::set<std::string> stapleMarks, punchMarks;
    std::u16string stapleShown, punchShown;
    ASSERT_EQ(IDOK, Run(
                        Start([&](OEMDEV& o) {
                          o.nBinding = c.edge;
                          o.bStaple = 1;
                          o.nStapleMode = c.staple;
                          o.bPunch = 1;
                          o.nPunchNum = c.punch;
                          o.nOutBin = 2;
                        }),
                        u"Finishing",
                        [&](HWND sheet, HWND page) {
                          stapleMarks = Marked(page, 1047);
                          punchMarks = Marked(page, 1050);
                          stapleShown = Chosen(page, 1047);
                          punchShown = Chosen(page, 1050);
                          if (c.edge == 15) Picture(sheet, page, "finish-page-left-binding.png");
                          zplat::Click(GetDlgItem(sheet, IDOK));
                        },
                        &out));
    EXPECT_EQ(c.stapleMarks, stapleMarks);
    EXPECT_EQ(c.punchMarks, punchMarks);
    EXPECT_EQ(Narrow(c.stapleShown), Narrow(stapleShown));
    EXPECT_EQ(Narrow(c.punchShown), Narrow(punchShown));
    EXPECT_EQ(c.stapleAfter, +Oem(out).nStapleMode);
    EXPECT_EQ(c.punchAfter, +Oem(out).nPunchNum);
    const pxl::Document doc = Print(out, "binding-" + std::to_string(c.edge));
    EXPECT_EQ(std::optional<std::string>(c.stapleJob), doc.pjlSet("STAPLE"));
  }
}

// The rules on the Finish page: a forbidden fold is refused with the model's message and put back;
// on A3 ticking Fold turns stapling off and greys its check box after the change message, and the
// half fold is taken.
TEST_F(FinishCoverTest, RulesRefuseAndChangeFinishing) {
  std::vector<BYTE> out;
  std::u16string refusal, change, foldItems, foldShown, foldAfterRefusal;
  bool stapleCheckedAfterFold = true, stapleEnabledAfterFold = true;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        zplat::Click(GetDlgItem(page, 1037));
                        EXPECT_TRUE(Enabled(page, 1053));
                        foldItems = Items(page, 1053);
                        foldShown = Chosen(page, 1053);
                        size_t before = zplat::MessageBoxLog().size();
                        Pick(page, 1053, u"Bi-Fold");
                        if (zplat::MessageBoxLog().size() > before)
                          refusal = zplat::MessageBoxLog().back().text;
                        foldAfterRefusal = Chosen(page, 1053);
                        zplat::Click(GetDlgItem(page, 1037));  // Fold off again
                        // On A3 the half fold is taken, and stapling goes.
                        HWND basics = ShowPage(sheet, u"Basic");
                        Pick(basics, 1000, u"A3");
                        page = ShowPage(sheet, u"Finishing");
                        EXPECT_TRUE(Enabled(page, 1026));
                        zplat::Click(GetDlgItem(page, 1026));
                        Pick(page, 1047, u"2 Staples Left");
                        before = zplat::MessageBoxLog().size();
                        zplat::PushMessageBoxAnswer(IDYES);
                        zplat::Click(GetDlgItem(page, 1037));
                        if (zplat::MessageBoxLog().size() > before)
                          change = zplat::MessageBoxLog().back().text;
                        // The rule unticks Staple and greys it; its list waits for the box.
                        stapleCheckedAfterFold = Checked(page, 1026);
                        stapleEnabledAfterFold = Enabled(page, 1026);
                        EXPECT_FALSE(Enabled(page, 1047));
                        Pick(page, 1053, u"Bi-Fold");
                        EXPECT_EQ(u"Bi-Fold", Chosen(page, 1053));
                        Picture(sheet, page, "finish-page-rules.png");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  // The fold is turned on by its check box: the list holds the folds only, a letter fold first.
  EXPECT_EQ("Bi-Fold|Tri-Fold", Narrow(foldItems));
  EXPECT_EQ("Tri-Fold", Narrow(foldShown));
  EXPECT_EQ("Tri-Fold", Narrow(foldAfterRefusal));
  EXPECT_NE(std::u16string::npos, refusal.find(u"Half fold needs A3 or Ledger paper.")) << Narrow(refusal);
  EXPECT_NE(std::u16string::npos, change.find(u"Staple will be turned off")) << Narrow(change);
  EXPECT_FALSE(stapleCheckedAfterFold);
  EXPECT_FALSE(stapleEnabledAfterFold);
  EXPECT_EQ(1, +Oem(out).bFolding);
  EXPECT_EQ(0, +Oem(out).nFoldingMode);
  EXPECT_EQ(0, +Oem(out).bStaple);
  const pxl::Document doc = Print(out, "fold-job");
  EXPECT_EQ(std::optional<std::string>("NONE"), doc.pjlSet("STAPLE"));
  EXPECT_EQ(std::optional<std::string>("HALFFOLDIN"), doc.pjlSet("FOLD"));
}

// Each fold of the list prints the fold its name says, and only while Fold is ticked.
TEST_F(FinishCoverTest, EachFoldPrintsTheFoldItsNameSays) {
  struct Case {
    const char* name;
    bool tick;               // Fold ticked on the page
    const char16_t* choice;  // the row picked, nullptr: the list as it stands
    BYTE mode;               // the fold kind kept
    const char* fold;        // the job header's FOLD
  } cases[] = {
      {"Bi-Fold", true, u"Bi-Fold", 0, "HALFFOLDIN"},
      {"Tri-Fold", true, u"Tri-Fold", 5, "LETTERFOLDIN"},
      {"Fold ticked, list untouched", true, nullptr, 5, "LETTERFOLDIN"},
      {"Fold not ticked", false, nullptr, 5, "OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zplat::ResetUser();
    std::vector<BYTE> out;
    ASSERT_EQ(IDOK, Run(
                        Start(), u"Basic",
                        [&](HWND sheet, HWND basics) {
                          Pick(basics, 1000, u"A3");
                          HWND page = ShowPage(sheet, u"Finishing");
                          if (c.tick) zplat::Click(GetDlgItem(page, 1037));
                          if (c.choice) Pick(page, 1053, c.choice);
                          zplat::Click(GetDlgItem(sheet, IDOK));
                        },
                        &out));
    EXPECT_EQ(c.tick ? 1 : 0, +Oem(out).bFolding);
    EXPECT_EQ(c.mode, +Oem(out).nFoldingMode);
    const pxl::Document doc = Print(out, std::string("fold-") + std::to_string(&c - cases));
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    EXPECT_EQ(std::optional<std::string>(c.fold), doc.pjlSet("FOLD")) << drivercopy::PjlText(doc);
  }
}

// Stapling and punching are on while their check box is ticked: a position kept in the list of an
// unticked box moves no tray and forces no collation, a ticked box with its list on "Off" takes
// the first position with the rule's message, and punching cannot be ticked on A5.
TEST_F(FinishCoverTest, TheCheckBoxesTurnStaplingAndPunchingOn) {
  // Staple unticked with a position kept: the Inner Tray and uncollated copies are taken.
  {
    std::vector<BYTE> out;
    const size_t before = zplat::MessageBoxLog().size();
    std::u16string trayShown;
    bool collate = true;
    ASSERT_EQ(IDOK, Run(
                        Start([](OEMDEV& o) {
                          o.bStaple = 1;
                          o.nStapleMode = 5;
                          o.nOutBin = 2;
                          o.bCollate = 1;
                        }),
                        u"Finishing",
                        [&](HWND sheet, HWND page) {
                          zplat::Click(GetDlgItem(page, 1026));  // Staple off
                          Pick(page, 1179, u"Inner Tray");
                          trayShown = Chosen(page, 1179);
                          HWND basics = ShowPage(sheet, u"Basic");
                          zplat::Click(GetDlgItem(basics, 1014));  // Collate off
                          collate = Checked(basics, 1014);
                          zplat::Click(GetDlgItem(sheet, IDOK));
                        },
                        &out));
    EXPECT_EQ("", Narrow(MessagesSince(before)));
    EXPECT_EQ("Inner Tray", Narrow(trayShown));
    EXPECT_FALSE(collate);
    EXPECT_EQ(0, +Oem(out).bStaple);
    EXPECT_EQ(1, +Oem(out).nOutBin);
    EXPECT_EQ(0, +Oem(out).bCollate);
    const pxl::Document doc = Print(out, "staple-unticked");
    EXPECT_EQ(std::optional<std::string>("NONE"), doc.pjlSet("STAPLE"));
    EXPECT_EQ(std::optional<std::string>("INNERTRAY"), doc.pjlSet("OUTBIN")) << drivercopy::PjlText(doc);
  }
  // Staple or Hole Punch ticked with the list on "Off": the first position, said by the rule.
  struct Case {
    const char* name;
    int check, list;
    const char16_t* message;
    const char16_t* shown;
    const char* key;
    const char* job;
  } cases[] = {
      {"staple", 1026, 1047, u"Staple will be set to 1 Staple Left", u"1 Staple Left", "STAPLE", "LEFTTOP"},
      {"punch", 1029, 1050, u"Hole Punch will be set to 2 Holes Left", u"2 Holes Left", "PUNCH", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zplat::ResetUser();
    std::vector<BYTE> out;
    std::u16string shown;
    zplat::PushMessageBoxAnswer(IDYES);
    ASSERT_EQ(IDOK, Run(
                        Start(), u"Finishing",
                        [&](HWND sheet, HWND page) {
                          EXPECT_EQ(u"Off", Chosen(page, c.list));
                          zplat::Click(GetDlgItem(page, c.check));
                          shown = Chosen(page, c.list);
                          zplat::Click(GetDlgItem(sheet, IDOK));
                        },
                        &out));
    EXPECT_NE(std::u16string::npos, MessagesSince(0).find(c.message)) << Narrow(MessagesSince(0));
    EXPECT_EQ(Narrow(c.shown), Narrow(shown));
    const pxl::Document doc = Print(out, std::string("ticked-") + c.name);
    EXPECT_EQ(std::optional<std::string>(c.job), doc.pjlSet(c.key)) << drivercopy::PjlText(doc);
  }
  // On A5 Hole Punch is refused with the model's message and stays unticked.
  zplat::ResetUser();
  std::vector<BYTE> out;
  bool punchChecked = true;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Basic",
                      [&](HWND sheet, HWND basics) {
                        Pick(basics, 1000, u"A5");
                        HWND page = ShowPage(sheet, u"Finishing");
                        zplat::Click(GetDlgItem(page, 1029));
                        punchChecked = Checked(page, 1029);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_NE(std::u16string::npos, MessagesSince(0).find(u"Hole punching is not available for A5 and Statement paper."))
      << Narrow(MessagesSince(0));
  EXPECT_FALSE(punchChecked);
  EXPECT_EQ(0, +Oem(out).bPunch);
}

// The count of the divided output: typed counts are stored at once, the up-down stops at the
// range, and leaving the page with a count out of range warns and keeps the page; unchecking
// divided output puts the default count back.
TEST_F(FinishCoverTest, DividedOutputCountIsCheckedWhenThePageIsLeft) {
  std::vector<BYTE> out;
  std::u16string warning;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        zplat::Click(GetDlgItem(page, 1182));
                        Type(page, 1184, u"0");
                        const size_t before = zplat::MessageBoxLog().size();
                        SendMessageW(sheet, PSM_SETCURSEL, 0, 0);  // to the first tab
                        zplat::PumpMessages();
                        EXPECT_EQ(page, PropSheet_GetCurrentPageHwnd(sheet));
                        ASSERT_EQ(before + 1, zplat::MessageBoxLog().size());
                        warning = zplat::MessageBoxLog().back().text;
                        Type(page, 1184, u"9998");
                        NMUPDOWN step{};
                        step.hdr.hwndFrom = GetDlgItem(page, 1185);
                        step.hdr.idFrom = 1185;
                        step.hdr.code = UDN_DELTAPOS;
                        step.iPos = 9998;
                        step.iDelta = 5;
                        SendMessageW(page, WM_NOTIFY, 1185, reinterpret_cast<LPARAM>(&step));
                        zplat::PumpMessages();
                        EXPECT_EQ(u"9999", Text(page, 1184));
                        Type(page, 1184, u"12");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_NE(std::u16string::npos, warning.find(u"from 1 to 9999")) << Narrow(warning);
  EXPECT_EQ(1, +Oem(out).bPageLoop);
  EXPECT_EQ(12, +Oem(out).nPageLoopNum);
  EXPECT_EQ(std::optional<std::string>("12"), Print(out, "divide-job").pjlSet("DIVIDEFINISH"));

  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        zplat::Click(GetDlgItem(page, 1182));
                        Type(page, 1184, u"0");
                        zplat::Click(GetDlgItem(page, 1182));  // off: the count goes back
                        EXPECT_EQ(u"1", Text(page, 1184));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(0, +Oem(out).bPageLoop);
  EXPECT_EQ(1, +Oem(out).nPageLoopNum);
}

// The up-down's "I just wrote the count" mark lives in the sheet's edit-flags word, bit 0, which
// the detail dialogs' up-downs share: a step sets it (here with the buddy gone, so no text
// arrives to clear it), the edit's next change clears it and leaves the up-down where it was, and
// a later typed count moves the up-down again. A new sheet starts without the mark.
TEST_F(FinishCoverTest, UpDownMarkIsTheSheetsEditFlag) {
  auto flags = [](HWND page) {
    auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
    return reinterpret_cast<SheetContext*>(pPage->lParam)->UiData.WorkArea.DlgEditFlags;
  };
  std::vector<BYTE> out;
  DWORD afterStep = 0, afterType = 1, nextSheet = 1;
  LRESULT keptPosition = -1, movedPosition = -1;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        zplat::Click(GetDlgItem(page, 1182));
                        HWND spin = GetDlgItem(page, 1185);
                        HWND edit = reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0));
                        SendMessageW(spin, UDM_SETBUDDY, 0, 0);
                        NMUPDOWN step{};
                        step.hdr.hwndFrom = spin;
                        step.hdr.idFrom = 1185;
                        step.hdr.code = UDN_DELTAPOS;
                        step.iPos = 1;
                        step.iDelta = 1;
                        SendMessageW(page, WM_NOTIFY, 1185, reinterpret_cast<LPARAM>(&step));
                        afterStep = flags(page);
                        SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
                        Type(page, 1184, u"6");
                        afterType = flags(page);
                        keptPosition = LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0));
                        Type(page, 1184, u"7");
                        movedPosition = LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0));
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(1u, afterStep & 1u);
  EXPECT_EQ(0u, afterType & 1u);
  EXPECT_EQ(1, keptPosition);
  EXPECT_EQ(7, movedPosition);
  EXPECT_EQ(7, +Oem(out).nPageLoopNum);
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        nextSheet = flags(page);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(0u, nextSheet & 1u);
}

// Default puts the page's fields back and says nothing when they already are the defaults; the
// Perfect Binding Setting button waits for perfect binding and opens its dialog.
TEST_F(FinishCoverTest, DefaultAndPerfectBinding) {
  std::vector<BYTE> out;
  INT_PTR dialog = -1;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Finishing",
                      [&](HWND sheet, HWND page) {
                        zplat::Click(GetDlgItem(page, 1026));
                        zplat::Click(GetDlgItem(page, 1044));
                        zplat::Click(GetDlgItem(page, 1032));
                        EXPECT_FALSE(Checked(page, 1026));
                        EXPECT_FALSE(Checked(page, 1044));
                        EXPECT_FALSE(Enabled(page, 2305));
                        zplat::Click(GetDlgItem(page, 2304));
                        ASSERT_TRUE(Enabled(page, 2305));
                        const size_t opened = zplat::DialogLog().size();
                        zplat::PushDialogScript([&](HWND d) { zplat::Click(GetDlgItem(d, IDOK)); });
                        zplat::Click(GetDlgItem(page, 2305));
                        zplat::PumpMessages();
                        if (zplat::DialogLog().size() > opened) dialog = zplat::DialogLog().back().result;
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(IDOK, dialog);
  EXPECT_EQ(0, +Oem(out).bStaple);
  EXPECT_EQ(0, +Oem(out).bTrim);
  EXPECT_EQ(1, +Oem(out).bPerfectBinding);
}

// The rules on the Cover Page page: a front cover on a 2-sided job asks to print on one side, and
// declining keeps everything as it was (no change reported: the Easy Set choice stays); separator
// pages on Ledger paper are refused with the model's message.
TEST_F(FinishCoverTest, CoverRulesAskAndRefuse) {
  std::vector<BYTE> out;
  std::u16string question, refusal, easySetBefore, easySetAfter;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) { o.nDuplex = 2; }), u"Cover Page",
                      [&](HWND sheet, HWND page) {
                        easySetBefore = Chosen(page, 1132);
                        size_t before = zplat::MessageBoxLog().size();
                        zplat::PushMessageBoxAnswer(IDNO);
                        zplat::Click(GetDlgItem(page, 1148));
                        if (zplat::MessageBoxLog().size() > before)
                          question = zplat::MessageBoxLog().back().text;
                        EXPECT_FALSE(Checked(page, 1148));
                        EXPECT_FALSE(Enabled(page, 1305));
                        easySetAfter = Chosen(page, 1132);
                        HWND basics = ShowPage(sheet, u"Basic");
                        Pick(basics, 1000, u"Ledger");
                        page = ShowPage(sheet, u"Cover Page");
                        before = zplat::MessageBoxLog().size();
                        zplat::Click(GetDlgItem(page, 1149));
                        if (zplat::MessageBoxLog().size() > before)
                          refusal = zplat::MessageBoxLog().back().text;
                        EXPECT_FALSE(Checked(page, 1149));
                        EXPECT_FALSE(Enabled(page, 1317));
                        Picture(sheet, page, "cover-page-rules.png");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_NE(std::u16string::npos, question.find(u"2-Sided Printing will be turned off for the front cover"))
      << Narrow(question);
  EXPECT_EQ(Narrow(easySetBefore), Narrow(easySetAfter));
  EXPECT_NE(std::u16string::npos, refusal.find(u"Separator pages are not printed on Ledger paper."))
      << Narrow(refusal);
  EXPECT_EQ(0, +Oem(out).bFrontCover);
  EXPECT_EQ(2, +Oem(out).nDuplex);
  EXPECT_EQ(0, +Oem(out).CoverPrinter.bSeparator);
}

// In a booklet the back cover follows the front cover's tray, and its tray list is greyed while
// both covers are on; Default puts every cover choice back.
TEST_F(FinishCoverTest, BookletCouplesTheCoverTraysAndDefaultRestores) {
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Layout",
                      [&](HWND sheet, HWND layout) {
                        Pick(layout, 1286, u"Booklet");
                        HWND page = ShowPage(sheet, u"Cover Page");
                        // The transparency interleave group of this model shows its kind list.
                        EXPECT_TRUE(Visible(page, 1214));
                        EXPECT_TRUE(Visible(page, 1320));
                        zplat::Click(GetDlgItem(page, 1150));
                        Pick(page, 1316, u"Tray 4");
                        zplat::Click(GetDlgItem(page, 1148));
                        Pick(page, 1311, u"Tray 3");
                        EXPECT_EQ(u"Tray 3", Chosen(page, 1316));
                        EXPECT_FALSE(Enabled(page, 1316));
                        EXPECT_TRUE(Enabled(page, 1314));
                        zplat::Click(GetDlgItem(page, 1032));
                        EXPECT_FALSE(Checked(page, 1148));
                        EXPECT_FALSE(Checked(page, 1150));
                        EXPECT_FALSE(Enabled(page, 1311));
                        zplat::Click(GetDlgItem(page, 1148));
                        Pick(page, 1311, u"Tray 2");
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_EQ(1, +Oem(out).bFrontCover);
  EXPECT_EQ(0, +Oem(out).bBackCover);
  EXPECT_EQ(258, +Oem(out).nFrontCoverTray);
  EXPECT_EQ(258, +Oem(out).nBackCoverTray);  // follows the front cover in a booklet
  EXPECT_EQ(3, +Oem(out).nDuplex);
}

// Each cover group's tray label greys and comes back with its tray list as the group's box is
// ticked and cleared, the transparency interleave's label too.
TEST_F(FinishCoverTest, TrayLabelsGreyWithTheirLists) {
  struct Group {
    int box, tray, label;
  };
  const Group groups[] = {{1148, 1311, 1308}, {1150, 1316, 1315}, {1149, 1327, 1156}, {1214, 1322, 1321}};
  std::vector<BYTE> out;
  ASSERT_EQ(IDOK, Run(
                      Start(), u"Layout",
                      [&](HWND sheet, HWND) {
                        HWND page = ShowPage(sheet, u"Cover Page");
                        for (const Group& g : groups) {
                          SCOPED_TRACE(g.label);
                          ASSERT_TRUE(Visible(page, g.label));
                          ASSERT_FALSE(Checked(page, g.box));
                          EXPECT_FALSE(Enabled(page, g.tray));
                          EXPECT_FALSE(Enabled(page, g.label));
                          zplat::Click(GetDlgItem(page, g.box));
                          EXPECT_TRUE(Enabled(page, g.tray));
                          EXPECT_TRUE(Enabled(page, g.label));
                          zplat::Click(GetDlgItem(page, g.box));
                          EXPECT_FALSE(Enabled(page, g.tray));
                          EXPECT_FALSE(Enabled(page, g.label));
                        }
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
}

// Settings stored while the fold list still had its "Off" row (fold kind 0, now the half fold) open
// on the page, show a fold and leave the page; unticked, nothing is folded.
TEST_F(FinishCoverTest, SettingsStoredWithTheOldFoldDefaultLeaveThePage) {
  std::vector<BYTE> out;
  HWND finishing = nullptr, after = nullptr;
  ASSERT_EQ(IDOK, Run(
                      Start([](OEMDEV& o) {
                        o.bFolding = 0;
                        o.nFoldingMode = 0;
                      }),
                      u"Finishing",
                      [&](HWND sheet, HWND page) {
                        finishing = page;
                        ShowPage(sheet, u"Basic");
                        after = PropSheet_GetCurrentPageHwnd(sheet);
                        zplat::Click(GetDlgItem(sheet, IDOK));
                      },
                      &out));
  EXPECT_NE(finishing, after);
  const pxl::Document doc = Print(out, "stored-fold");
  EXPECT_EQ(std::optional<std::string>("OFF"), doc.pjlSet("FOLD"));
}
