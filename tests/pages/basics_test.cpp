// The Basics page of the shipped driver on the headless printing-preferences sheet, driven as a
// person drives it (DocumentPropertiesW with a prompt, clicks, picks and typing): changes reach the
// returned device mode and the printed job, the settings rules refuse forbidden choices with the
// model's message and the page goes back, values out of range keep the user on the page with the
// page's own message, Default and Cancel, a picture of the page, and how fast the page opens.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <commctrl.h>
#include <prsht.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>
#include <vdfc/layout.h>

#include "common/driver_copy.h"
#include "common/run_program.h"
#include "common/sheet_ui.h"
#include "pages/pageadapters.h"
#include "settings/oemdev.h"
#include "sheetcontext/sheetcontext.h"
#include "common/sanitizer.h"

using namespace sheetui;

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

LPWSTR Name() {
  return const_cast<LPWSTR>(ZPLAT_DEFAULT_PRINTER);
}

const DOCDMODE& Doc(const std::vector<BYTE>& v) {
  return *reinterpret_cast<const DOCDMODE*>(v.data());
}
DOCDMODE& Doc(std::vector<BYTE>& v) {
  return *reinterpret_cast<DOCDMODE*>(v.data());
}

// The private record's checksum after a test changed its fields.
void Reseal(std::vector<BYTE>& v) {
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(&Doc(v).oem) + 4 * i, 4);
    sum += word;
  }
  Doc(v).oem.dwCheckSum = sum;
}

// The sheet behind a page window and its working settings.
SheetContext* ContextOf(HWND page) {
  auto* pPage = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return pPage ? reinterpret_cast<SheetContext*>(pPage->lParam) : nullptr;
}
const OEMDEV& WorkingOf(HWND page) {
  return ContextOf(page)->pWorking->oem;
}

void SetCheck(HWND page, int id, bool on) {
  SendMessageW(GetDlgItem(page, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The rules of the pages' tests besides the shipped ones, with their messages.
const char kDependentRules[] =
    "# A proof print is one collated set: choosing it turns collation on and greys it out.\n"
    "rule dependent\n"
    "  target Collate CollateOff\n"
    "  result Collate CollateOn\n"
    "  term JobRetention JobRetentionProof compare=eq\n"
    "  term Collate CollateOff compare=eq\n"
    "  postfix 0 1 and end\n"
    "  action change param=251\n"
    "  action grey\n\n";
const char kAvailabilityRules[] =
    "# Transparencies do not feed from the paper trays.\n"
    "rule availability\n"
    "  target MediaType -\n"
    "  result MediaType MediaTransparency\n"
    "  term InTray InTray1 compare=eq\n"
    "  term InTray InTray2 compare=eq\n"
    "  postfix 0 1 or end\n"
    "  action forbid param=206\n\n";
const char kFollowUpRules[] =
    "# A proof print: the hint line tells that the other copies wait on the printer.\n"
    "rule followup\n"
    "  target JobRetention -\n"
    "  result JobRetention -\n"
    "  term JobRetention JobRetentionProof compare=eq\n"
    "  postfix 0 end\n"
    "  action recheck param=212\n\n";

// A driver folder of the test program's own: the built modules with the shipped model and the test
// rules above (made once, removed when the tests end).
fs::path g_driverFolder;

const fs::path& DriverFolder() {
  if (!g_driverFolder.empty()) return g_driverFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Option availability", kDependentRules);
  InsertBefore(rules, "# --- Follow-up checks", kAvailabilityRules);
  InsertBefore(rules, "# --- Never evaluated", kFollowUpRules);
  // The rules name the proof print by a job-retention row of its output method.
  InsertAfter(model, "  entry JobRetentionOn \"On\" id=1 jobtext=ON",
              "  entry JobRetentionProof \"Proof Print\" id=4 jobtext=PROOF\n");
  InsertAfter(model, "section HintStr",
              "  entry Hint_212 \"A proof print holds the remaining copies on the printer until you release "
              "them.\"\n");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_206 \"Transparencies can only be fed from the Bypass Tray or Trays 3 and 4.\"\n");
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_251 \"- Collate will be turned on: a proof print is one collated set.\\\\n\"\n");
  // The page's own paper type list: one paper type for the job (the shipped model sets it per tray).
  drivercopy::UnsetFeatures(model, {"MediaTypeDetail", "PaperSourceTraySetting"});
  g_driverFolder = drivercopy::MakeDriverCopy("basics", rules, model);
  return g_driverFolder;
}

// The same driver on a model that offers no My Tab page: the pages refresh themselves when shown.
fs::path g_noMyTabFolder;

const fs::path& NoMyTabFolder() {
  if (!g_noMyTabFolder.empty()) return g_noMyTabFolder;
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc"), model = ModelText("ZEDQ_DEV.vdfsrc");
  InsertBefore(rules, "# --- Follow-up checks", kAvailabilityRules);
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_206 \"Transparencies can only be fed from the Bypass Tray or Trays 3 and 4.\"\n");
  const size_t at = model.find("  set MyTab_Open on\n");
  EXPECT_NE(std::string::npos, at);
  if (at != std::string::npos) model.replace(at, std::strlen("  set MyTab_Open on\n"), "  set MyTab_Open off\n");
  drivercopy::UnsetFeatures(model, {"MediaTypeDetail", "PaperSourceTraySetting"});
  g_noMyTabFolder = drivercopy::MakeDriverCopy("basics-nomytab", rules, model);
  return g_noMyTabFolder;
}

class BasicsPageTest : public drivercopy::DriverCopyTest<DriverFolder, &g_driverFolder> {
 protected:
  static std::vector<BYTE> Default() {
    std::vector<BYTE> dm(DOCDMODE_SIZE, 0);
    EXPECT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                        nullptr, DM_OUT_BUFFER));
    return dm;
  }
  // Opens the sheet on `in`, runs the steps on the Basics page and ends the sheet with `button`
  // (0: the steps end it). The result of DocumentPropertiesW.
  static LONG Run(const std::vector<BYTE>& in, std::vector<BYTE>& out, std::function<void(HWND, HWND)> steps,
                  int button = IDOK, DWORD extraMode = 0) {
    if (out.size() != DOCDMODE_SIZE) out.assign(DOCDMODE_SIZE, 0);
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, u"Basic");
      ASSERT_NE(nullptr, page);
      steps(sheet, page);
      if (button) zplat::Click(GetDlgItem(sheet, button));
    });
    return DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                               reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in.data())),
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER | extraMode);
  }
  // Runs a program; its exit status and standard error.
  std::pair<int, std::string> Program(std::vector<std::string> args) {
    return runprogram::Run(std::move(args), HostRoot() + "/program.err");
  }
};

// What a person changes on the page, the record the sheet gives back, and what the printer
// receives for it.
TEST_F(BasicsPageTest, ScriptedChangesReachTheDeviceModeAndThePrintedJob) {
  std::vector<BYTE> in = Default(), out;
  ASSERT_EQ(IDOK, Run(in, out, [](HWND, HWND page) {
              Click(page, 1023);  // Landscape
              Pick(page, 1000, u"A5");
              Pick(page, 1006, u"Tray 2");
              Pick(page, 1003, u"Thick 1");
              Type(page, 1011, u"3");
              Click(page, 1193);  // Paper Option1 on
              Pick(page, 1138, u"Proof Print");
            }));
  const OEMDEV& oem = Doc(out).oem;
  EXPECT_EQ(2, oem.nOrientation);
  EXPECT_EQ(11, oem.nPaperSize);
  EXPECT_EQ(1480, oem.sizPaper.cx);
  EXPECT_EQ(2100, oem.sizPaper.cy);
  EXPECT_EQ(258, oem.nDefaultSource);
  EXPECT_EQ(2, oem.nMediaType);
  EXPECT_EQ(3, oem.nCopies);
  EXPECT_EQ(1, oem.bPaperOption1);
  EXPECT_EQ(4, oem.nOutputMethod);  // proof print
  const DEVMODEW& dm = Doc(out).dm;
  EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);
  EXPECT_EQ(DMPAPER_A5, dm.dmPaperSize);
  EXPECT_EQ(3, dm.dmCopies);
  EXPECT_EQ(258, dm.dmDefaultSource);

  // The record prints: the job header and the pages carry the changes.
  const fs::path devmode = fs::path(HostRoot()) / "basics.bin", prn = fs::path(HostRoot()) / "basics.prn";
  std::ofstream(devmode, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
  auto [status, err] = Program({ZEDQ_PRINT_TOOL, "--devmode", devmode.string(), "-o", prn.string(),
                                std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
  ASSERT_EQ(0, status) << err;
  pxl::Document doc = pxl::decodeFile(prn.string());
  ASSERT_TRUE(doc.ok()) << doc.problemText();
  EXPECT_EQ(std::optional<std::string>("PROOF"), doc.pjlSet("HOLD"));
  EXPECT_EQ(std::optional<std::string>("LANDSCAPE"), doc.pjlSet("ORIENTATION"));
  EXPECT_EQ(std::optional<std::string>("A5"), doc.pjlSet("PAPER"));
  EXPECT_EQ(std::optional<std::string>("TRAY2"), doc.pjlSet("MEDIASOURCE"));
  EXPECT_EQ(std::optional<std::string>("THICK1"), doc.pjlSet("MEDIATYPE"));
  EXPECT_EQ(std::optional<std::string>("ON"), doc.pjlSet("PAPEROPTION1"));
  const pxl::Operator& begin = doc.first("BeginPage");
  EXPECT_EQ(1, begin.integer("Orientation")) << pxl::formatOperator(begin);  // landscape
  EXPECT_EQ(16, begin.integer("MediaSize")) << pxl::formatOperator(begin);   // eA5Paper
  EXPECT_EQ("Thick 1", begin.text("MediaType")) << pxl::formatOperator(begin);
  for (const pxl::Operator* end : doc.all("EndPage")) EXPECT_EQ(3, end->integer("PageCopies"));
}

// Cancel leaves the caller's device mode and the printer's stored settings as they were, whatever
// was changed on the page.
TEST_F(BasicsPageTest, CancelLeavesTheInputAndTheStoredSettingsUnchanged) {
  std::vector<BYTE> in = Default();
  Doc(in).oem.nCopies = Doc(in).dm.dmCopies = 7;
  Reseal(in);
  const std::vector<BYTE> given = in;
  std::vector<BYTE> out(DOCDMODE_SIZE, 0xAB);
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [](HWND, HWND page) {
                            Click(page, 1023);
                            Pick(page, 1000, u"A3");
                            Type(page, 1011, u"12");
                          },
                          IDCANCEL));
  EXPECT_EQ(given, in);
  EXPECT_EQ(std::vector<BYTE>(DOCDMODE_SIZE, 0xAB), out);
  const std::vector<BYTE> stored = Default();
  EXPECT_EQ(1, Doc(stored).oem.nOrientation);
  EXPECT_NE(8, Doc(stored).oem.nPaperSize);
  EXPECT_EQ(1, Doc(stored).oem.nCopies);
}

// The settings rules on the page: a choice the rules refuse shows the model's message and the page
// and the record go back to what they were; a choice the rules accept stays.
TEST_F(BasicsPageTest, RefusedChoicesShowTheModelsMessageAndThePageGoesBack) {
  struct Case {
    const char* what;
    std::function<void(DOCDMODE&)> start;  // the starting settings
    int control;
    std::u16string choice;
    int answer;                                 // the answer to the rules' message
    std::u16string message;                     // a part of the message text
    std::u16string shownAfter;                  // what the control shows afterwards
    std::function<bool(const OEMDEV&)> record;  // the returned record
  };
  const Case cases[] = {
      {"transparencies only from the bypass tray",
       [](DOCDMODE& d) { d.oem.nDefaultSource = d.dm.dmDefaultSource = 257; }, 1003, u"Transparency", IDOK,
       u"Transparencies can only be fed from the Bypass Tray or Trays 3 and 4.", u"Plain",
       [](const OEMDEV& o) { return o.nMediaType == 1 && o.nDefaultSource == 257; }},
      {"declining the change for envelopes", [](DOCDMODE& d) { d.oem.bStaple = 1, d.oem.nStapleMode = 3; },
       1003, u"Envelope", IDNO, u"Staple will be turned off for envelopes and labels.", u"Plain",
       [](const OEMDEV& o) { return o.nMediaType == 1 && o.bStaple == 1 && o.nStapleMode == 3; }},
      {"accepting the change for envelopes", [](DOCDMODE& d) { d.oem.bStaple = 1, d.oem.nStapleMode = 3; },
       1003, u"Envelope", IDYES, u"Staple will be turned off for envelopes and labels.", u"Envelope",
       [](const OEMDEV& o) { return o.nMediaType == 6 && o.bStaple == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zplat::ResetUser();
    std::vector<BYTE> in = Default(), out;
    c.start(Doc(in));
    Reseal(in);
    std::u16string shown;
    zplat::PushMessageBoxAnswer(c.answer);
    ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
                Pick(page, c.control, c.choice);
                shown = Shown(page, c.control);
              }));
    const auto& boxes = zplat::MessageBoxLog();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::u16string::npos, boxes[0].text.find(c.message)) << Narrow(boxes[0].text);
    EXPECT_EQ(c.shownAfter, shown);
    EXPECT_TRUE(c.record(Doc(out).oem)) << "media " << Doc(out).oem.nMediaType << " staple "
                                        << +Doc(out).oem.bStaple << "/" << +Doc(out).oem.nStapleMode;
  }
}

// The zoom in automatic mode follows the papers (the document's printable area fitted onto the
// output paper's, 100 for twice the document paper); Manual puts a stored automatic zoom outside the
// model's range back to 100.
TEST_F(BasicsPageTest, ZoomFollowsThePapersAndManualStartsInRange) {
  struct Case {
    const char* what;
    BYTE scaleAuto;
    SHORT scale;
    std::function<void(HWND)> steps;
    LONG low, high;  // the zoom the page shows and returns
  };
  const Case cases[] = {
      {"A4 onto A3", 1, 100, [](HWND page) { Pick(page, 1000, u"A4"), Pick(page, 1040, u"A3"); }, 140, 143},
      {"A3 onto A4", 1, 100, [](HWND page) { Pick(page, 1000, u"A3"), Pick(page, 1040, u"A4"); }, 69, 71},
      {"twice the original size", 1, 100,
       [](HWND page) { Pick(page, 1000, u"A4"), Pick(page, 1040, u"Twice the Original Size"); }, 100, 100},
      {"manual after an automatic 12 %", 1, 12, [](HWND page) { Click(page, 1228); }, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zplat::ResetUser();
    std::vector<BYTE> in = Default(), out;
    Doc(in).oem.bScaleAuto = c.scaleAuto;
    Doc(in).oem.nScale = Doc(in).dm.dmScale = c.scale;
    Reseal(in);
    std::u16string shown;
    ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
                c.steps(page);
                shown = Text(GetDlgItem(page, 1033));
              }));
    const LONG scale = Doc(out).oem.nScale;
    EXPECT_GE(scale, c.low);
    EXPECT_LE(scale, c.high);
    EXPECT_EQ(std::to_string(scale), Narrow(shown));
  }
}

// Zoom and copies outside the model's range keep the user on the page with the page's own message
// and the range; the value is checked when the page is left, not while it is typed.
TEST_F(BasicsPageTest, ValuesOutOfRangeKeepThePageWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(HWND)> type;
    int focus;
    std::u16string message;
  };
  const Case cases[] = {
      {"copies", [](HWND page) { Type(page, 1011, u"0"); }, 1011,
       u"The value you entered is out of range. \nEnter a number of copies from 1 to 9999."},
      {"zoom", [](HWND page) { Click(page, 1228), Type(page, 1033, u"401"); }, 1033,
       u"The value you entered is out of range. \nEnter a zoom from 25 to 400 percent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zplat::ResetUser();
    std::vector<BYTE> in = Default(), out;
    HWND stayed = nullptr, basics = nullptr;
    int focus = 0;
    size_t boxesWhileTyping = 99;
    zplat::PushMessageBoxAnswer(IDOK);
    ASSERT_EQ(IDCANCEL, Run(
                            in, out,
                            [&](HWND sheet, HWND page) {
                              basics = page;
                              c.type(page);
                              boxesWhileTyping = zplat::MessageBoxLog().size();
                              ShowPage(sheet, u"Layout");
                              stayed = PropSheet_GetCurrentPageHwnd(sheet);
                              focus = GetDlgCtrlID(GetFocus());
                            },
                            IDCANCEL));
    EXPECT_EQ(0u, boxesWhileTyping);
    const auto& boxes = zplat::MessageBoxLog();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(c.message, boxes[0].text);
    EXPECT_EQ(basics, stayed);
    EXPECT_EQ(c.focus, focus);
  }
}

// Leaving the page stores the check boxes it re-reads in their order: collate, then (after the
// output method, which needs a selection) the paper options. The offset box is stored by its click
// only.
TEST_F(BasicsPageTest, LeavingThePageStoresTheCheckBoxesInOrder) {
  std::vector<BYTE> in = Default(), out;
  const OEMDEV defaults = Doc(in).oem;
  struct Seen {
    HWND stayed = nullptr;
    BYTE collate = 0, offset = 0, option1 = 0, option2 = 0;
  } refused{}, left{};
  HWND basics = nullptr;
  ASSERT_EQ(IDOK, Run(in, out, [&](HWND sheet, HWND page) {
              basics = page;
              SetCheck(page, 1014, !defaults.bCollate);
              SetCheck(page, 1018, !defaults.bJobOffset);
              SetCheck(page, 1193, !defaults.bPaperOption1);
              // An output method list without a selection keeps the page: collate is stored by
              // then, the paper options are not.
              HWND methods = GetDlgItem(page, 1138);
              const LRESULT method = SendMessageW(methods, CB_GETCURSEL, 0, 0);
              SendMessageW(methods, CB_SETCURSEL, WPARAM(-1), 0);
              ShowPage(sheet, u"Layout");
              const OEMDEV& o = WorkingOf(page);
              refused = {PropSheet_GetCurrentPageHwnd(sheet), o.bCollate, o.bJobOffset, o.bPaperOption1,
                         o.bPaperOption2};
              SendMessageW(methods, CB_SETCURSEL, WPARAM(method), 0);
              ShowPage(sheet, u"Layout");
              const OEMDEV& o2 = WorkingOf(page);
              left = {PropSheet_GetCurrentPageHwnd(sheet), o2.bCollate, o2.bJobOffset, o2.bPaperOption1,
                      o2.bPaperOption2};
            }));
  EXPECT_EQ(basics, refused.stayed);
  EXPECT_EQ(!defaults.bCollate, refused.collate);
  EXPECT_EQ(defaults.bPaperOption1, refused.option1);
  EXPECT_EQ(defaults.bJobOffset, refused.offset);
  EXPECT_NE(basics, left.stayed);
  EXPECT_EQ(!defaults.bCollate, left.collate);
  EXPECT_EQ(!defaults.bPaperOption1, left.option1);
  EXPECT_EQ(defaults.bPaperOption2, left.option2);
  EXPECT_EQ(defaults.bJobOffset, left.offset);
  EXPECT_EQ(defaults.bJobOffset, Doc(out).oem.bJobOffset);
  EXPECT_EQ(!defaults.bPaperOption1, Doc(out).oem.bPaperOption1);
}

// On a sheet that carries My Tab the stand-alone page records where its catalogue controls lie, for
// the My Tab menu of a right click on the page.
TEST_F(BasicsPageTest, TheStandAlonePageRecordsItsControlPlacesForMyTab) {
  std::vector<BYTE> in = Default(), out;
  bool carriesMyTab = false;
  std::vector<LONG> ids;
  RECT paperPlace{-1, -1, -1, -1}, paperRecorded{};
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND, HWND page) {
                            SheetWorkArea& area = ContextOf(page)->UiData.WorkArea;
                            carriesMyTab = area.MyTabShown != 0;
                            const PageControlRect* rows = area.PageControlRects[0];  // Basics: the first page
                            for (const PageControlRect* r = rows; r && r->lControlId; ++r) {
                              ids.push_back(r->lControlId);
                              if (r->lControlId == 1000) paperRecorded = r->rc;
                            }
                            GetWindowRect(GetDlgItem(page, 1000), &paperPlace);
                            MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&paperPlace), 2);
                          },
                          IDCANCEL));
  ASSERT_TRUE(carriesMyTab);
  EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), 1000));
  EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), 1011));
  EXPECT_EQ(
      (std::vector<LONG>{paperPlace.left, paperPlace.top, paperPlace.right, paperPlace.bottom}),
      (std::vector<LONG>{paperRecorded.left, paperRecorded.top, paperRecorded.right, paperRecorded.bottom}));
}

// Default puts every control of the page back to the printer's defaults; on a page that already
// shows them it changes nothing.
TEST_F(BasicsPageTest, DefaultPutsThePageBackToTheDefaults) {
  std::vector<BYTE> in = Default(), out;
  const OEMDEV defaults = Doc(in).oem;
  struct Seen {
    bool portrait, collate;
    std::u16string paper, source, copies;
  } seen{}, first{};
  ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
              first = {Checked(page, 1020), Checked(page, 1014), Shown(page, 1000), Shown(page, 1006),
                       Text(GetDlgItem(page, 1011))};
              Click(page, 1023);
              Pick(page, 1000, u"A3");
              Pick(page, 1006, u"Tray 3");
              Type(page, 1011, u"25");
              Click(page, 1014);
              Click(page, 1032);
              seen = {Checked(page, 1020), Checked(page, 1014), Shown(page, 1000), Shown(page, 1006),
                      Text(GetDlgItem(page, 1011))};
            }));
  EXPECT_TRUE(seen.portrait);
  EXPECT_EQ(defaults.bCollate != 0, seen.collate);
  EXPECT_EQ(first.paper, seen.paper);
  EXPECT_EQ(u"Auto Select", seen.source);
  EXPECT_EQ(u"1", seen.copies);
  const OEMDEV& o = Doc(out).oem;
  EXPECT_EQ(defaults.nOrientation, o.nOrientation);
  EXPECT_EQ(defaults.nPaperSize, o.nPaperSize);
  EXPECT_EQ(defaults.nDefaultSource, o.nDefaultSource);
  EXPECT_EQ(defaults.nCopies, o.nCopies);
  EXPECT_EQ(defaults.bCollate, o.bCollate);

  // Already at the defaults: Default does not tell the sheet about a change (so Apply stays
  // disabled and the sheet ends as cancelled).
  zplat::ResetUser();
  bool applyBefore = true, applyAfter = true;
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND sheet, HWND page) {
                            Click(page, 1032);
                            zplat::Click(GetDlgItem(sheet, 0x3021));  // Apply
                            zplat::PumpMessages();
                            applyBefore = IsWindowEnabled(GetDlgItem(sheet, 0x3021));
                            Click(page, 1032);
                            applyAfter = IsWindowEnabled(GetDlgItem(sheet, 0x3021));
                          },
                          IDCANCEL));
  EXPECT_FALSE(applyBefore);
  EXPECT_FALSE(applyAfter);
}

// What the rules show on the page: a proof print turns collation on after the model's question and
// greys the check box out, the hint line says why the copies wait, and the Collate information
// icon shows while stapling holds collation on.
TEST_F(BasicsPageTest, RulesGreyControlsAndShowIconsAndTheHintLine) {
  std::vector<BYTE> in = Default(), out;
  Doc(in).oem.bCollate = Doc(in).dm.dmCollate = 0;
  Reseal(in);
  struct {
    bool collateBefore = true, collateEnabledBefore = false, collate = false, collateEnabled = true;
    bool hintShown = false;
    std::u16string hint;
  } seen;
  zplat::PushMessageBoxAnswer(IDYES);
  ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
              seen.collateBefore = Checked(page, 1014);
              seen.collateEnabledBefore = IsWindowEnabled(GetDlgItem(page, 1014));
              Pick(page, 1138, u"Proof Print");
              seen.collate = Checked(page, 1014);
              seen.collateEnabled = IsWindowEnabled(GetDlgItem(page, 1014));
              seen.hintShown = IsWindowVisible(GetDlgItem(page, 1016));
              seen.hint = Text(GetDlgItem(page, 1016));
            }));
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::u16string::npos,
            boxes[0].text.find(u"Collate will be turned on: a proof print is one collated set."))
      << Narrow(boxes[0].text);
  EXPECT_FALSE(seen.collateBefore);
  EXPECT_TRUE(seen.collateEnabledBefore);
  EXPECT_TRUE(seen.collate);
  EXPECT_FALSE(seen.collateEnabled);
  EXPECT_TRUE(seen.hintShown);
  EXPECT_NE(std::u16string::npos, seen.hint.find(u"A proof print holds the remaining copies on the printer"))
      << Narrow(seen.hint);
  EXPECT_EQ(4, Doc(out).oem.nOutputMethod);
  EXPECT_EQ(1, Doc(out).oem.bCollate);

  // Stapling holds collation on: the Collate icon says so.
  zplat::ResetUser();
  in = Default();
  Doc(in).oem.bStaple = 1;
  Doc(in).oem.nStapleMode = 3;
  Reseal(in);
  bool iconShown = false;
  ASSERT_EQ(
      IDCANCEL,
      Run(
          in, out, [&](HWND, HWND page) { iconShown = IsWindowVisible(GetDlgItem(page, 1111)); }, IDCANCEL));
  EXPECT_TRUE(iconShown);
}

// A user without the right to change the document settings finds the page's controls disabled,
// also after the page refreshes them; the information buttons stay usable.
TEST_F(BasicsPageTest, WithoutPermissionThePageIsLocked) {
  std::vector<BYTE> in = Default(), out;
  const int locked[] = {1000, 1040, 1020, 1023, 1006, 1003, 1011, 1014, 1227, 1228, 1138, 1032};
  std::vector<int> enabledAtStart, enabledAfterRefresh;
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND sheet, HWND page) {
                            for (int id : locked)
                              if (IsWindowEnabled(GetDlgItem(page, id))) enabledAtStart.push_back(id);
                            ShowPage(sheet, u"Layout");
                            page = ShowPage(sheet, u"Basic");
                            for (int id : locked)
                              if (IsWindowEnabled(GetDlgItem(page, id))) enabledAfterRefresh.push_back(id);
                          },
                          IDCANCEL, DM_NOPERMISSION));
  EXPECT_EQ(std::vector<int>{}, enabledAtStart);
  EXPECT_EQ(std::vector<int>{}, enabledAfterRefresh);

  // With the right, the same controls are enabled.
  zplat::ResetUser();
  enabledAtStart.clear();
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND, HWND page) {
                            for (int id : locked)
                              if (IsWindowEnabled(GetDlgItem(page, id))) enabledAtStart.push_back(id);
                          },
                          IDCANCEL));
  EXPECT_EQ(std::vector<int>(std::begin(locked), std::end(locked)), enabledAtStart);
}

// The User Setting and Authentication/Department buttons open their dialogs; an output method that
// holds the job behind a password asks for the missing password and is not taken without one.
TEST_F(BasicsPageTest, TheUserAndAuthenticationDialogsOpenFromThePage) {
  std::vector<BYTE> in = Default(), out;
  // Without a stored password the method is not taken (before the first run stores one for this user).
  ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
              zplat::PushDialogScript([&](HWND dlg) { Click(dlg, IDCANCEL); });
              Pick(page, 1138, u"Secure Print");
              EXPECT_EQ(Shown(page, 1138), u"Print");
            }));
  EXPECT_EQ(+Doc(out).oem.nOutputMethod, 0);

  bool lockedJobName = false, passwordOffered = false;
  ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
              ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, 1285)));
              ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, 2170)));
              zplat::PushDialogScript([&](HWND dlg) {
                Click(dlg, 1416);
                Type(dlg, 1417, u"Budget");
                Click(dlg, IDOK);
              });
              Click(page, 1285);
              // "Secure Print" keeps jobs behind a password: the dialog asks for it alone.
              zplat::PushDialogScript([&](HWND dlg) {
                lockedJobName = !IsWindowEnabled(GetDlgItem(dlg, 1417));
                passwordOffered = IsWindowEnabled(GetDlgItem(dlg, 2027)) != FALSE;
                Type(dlg, 2027, u"13572468");
                Click(dlg, IDOK);
              });
              Pick(page, 1138, u"Secure Print");
              EXPECT_EQ(Shown(page, 1138), u"Secure Print");
              zplat::PushDialogScript([&](HWND dlg) {
                Type(dlg, 1870, u"sales");
                Type(dlg, 2029, u"4711");
                Click(dlg, IDOK);
              });
              Click(page, 2170);
            }));
  EXPECT_TRUE(lockedJobName);
  EXPECT_TRUE(passwordOffered);
  const OEMDEV& oem = Doc(out).oem;
  EXPECT_EQ(+oem.nJobNameMode, 1);
  EXPECT_EQ(std::u16string(oem.szJobName), u"Budget");
  EXPECT_EQ(+oem.nOutputMethod, 3);
  EXPECT_GT(+oem.nSecurePrintPassLen, 0);
  EXPECT_EQ(memmem(oem.abySecurePrintPass, sizeof oem.abySecurePrintPass, "13572468", 8), nullptr);
  EXPECT_EQ(std::u16string(oem.szDepartmentName), u"sales");
  EXPECT_EQ(memmem(oem.abyDepartmentPass, sizeof oem.abyDepartmentPass, "4711", 4), nullptr);
}

// With ZEDQ_DEBUG the sheet's events and the rules' answers are traced while a person types the
// secure-print and department passwords; the trace holds no part of either.
TEST_F(BasicsPageTest, TheTraceFollowsThePageAndKeepsThePasswordsOut) {
  std::vector<BYTE> in = Default(), out;
  setenv("ZEDQ_DEBUG", "all", 1);
  const size_t from = zplat::DebugOutputLog().size();
  const int rc = Run(in, out, [&](HWND, HWND page) {
    zplat::PushDialogScript([&](HWND dlg) {
      Type(dlg, 2027, u"Kq7Zx4Vw");
      Click(dlg, IDOK);
    });
    Pick(page, 1138, u"Secure Print");
    zplat::PushDialogScript([&](HWND dlg) {
      Type(dlg, 1870, u"sales");
      Type(dlg, 2029, u"Jm4Yp9");
      Click(dlg, IDOK);
    });
    Click(page, 2170);
  });
  unsetenv("ZEDQ_DEBUG");
  ASSERT_EQ(rc, IDOK);
  ASSERT_EQ(+Doc(out).oem.nOutputMethod, 3);
  std::string trace;
  const auto& log = zplat::DebugOutputLog();
  for (size_t i = from; i < log.size(); ++i) trace.append(log[i].begin(), log[i].end());
  EXPECT_NE(trace.find("zedq sheet: Prc_DocPaper1Proc "), std::string::npos) << trace;
  EXPECT_NE(trace.find(": control 1138, notification "), std::string::npos) << trace;
  EXPECT_NE(trace.find(": applied\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("zedq rules: check: control 1138, mode 0"), std::string::npos) << trace;
  EXPECT_NE(trace.find("zedq rules: answer: OK\n"), std::string::npos) << trace;
  for (const std::string secret : {"Kq7Zx4Vw", "Jm4Yp9"})
    for (size_t i = 0; i + 3 <= secret.size(); ++i)
      EXPECT_EQ(trace.find(secret.substr(i, 3)), std::string::npos) << secret.substr(i, 3) << " in\n"
                                                                    << trace;
}

// The authentication icon stands beside the Authentication/Department button on a model that offers
// the button, as the other information icons of the page do.
// The Store Job list, as tall as its pictured items make it, ends above the buttons under it; the
// Zoom field, narrowed by its up-down (twice: the template's automatic buddy and the page's own),
// still shows the largest zoom whole.
TEST_F(BasicsPageTest, TheStoreJobListAndTheZoomFieldKeepClearOfTheirNeighbours) {
  std::vector<BYTE> in = Default(), out;
  RECT list = {}, userSetting = {}, edit = {}, spin = {};
  int upper = 0, textWidth = 0;
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND, HWND page) {
                            GetWindowRect(GetDlgItem(page, 1138), &list);
                            GetWindowRect(GetDlgItem(page, 1285), &userSetting);
                            HWND field = GetDlgItem(page, 1033);
                            GetClientRect(field, &edit);
                            GetWindowRect(GetDlgItem(page, 1206), &spin);
                            int lower = 0;
                            SendDlgItemMessageW(page, 1206, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                                                reinterpret_cast<LPARAM>(&upper));
                            upper = std::max(upper, lower);
                            const std::string digits = std::to_string(upper);
                            const std::u16string text(digits.begin(), digits.end());
                            HDC dc = GetDC(field);
                            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(field, WM_GETFONT, 0, 0)));
                            SIZE size = {};
                            GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
                            SelectObject(dc, old);
                            ReleaseDC(field, dc);
                            textWidth = size.cx;
                          },
                          IDCANCEL));
  EXPECT_LE(list.bottom, userSetting.top) << "the Store Job list runs under User Setting...";
  EXPECT_GE(upper, 100);
  EXPECT_GE(edit.right - 4, textWidth) << "the largest zoom is cut";
}

TEST_F(BasicsPageTest, TheAuthenticationIconIsOfferedWithItsButton) {
  std::vector<BYTE> in = Default(), out;
  bool button = false, icon = false;
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND, HWND page) {
                            button = IsWindowVisible(GetDlgItem(page, 2170));
                            icon = IsWindowVisible(GetDlgItem(page, 2504));
                          },
                          IDCANCEL));
  EXPECT_TRUE(button);
  EXPECT_TRUE(icon);
}

// A page that hosts the full-bleed check box (2500, which the Basics template itself does not
// have): the box shows the record's field at activation, a click stores it under the rules and
// tells the sheet, Default takes the default record's value, and OK keeps what the box shows.
TEST_F(BasicsPageTest, AHostedFullBleedBoxEditsItsField) {
  std::vector<BYTE> in = drivercopy::DevModeWith(Name(), [](OEMDEV& o) { o.nFullBleed = 0; }), out;
  const std::vector<BYTE> defaults = Default();
  struct {
    bool shownBefore = true, shownOn = false, applyBefore = true, applyAfter = false;
    WORD afterClick = 0, afterDefault = 0;
  } seen;
  ASSERT_EQ(IDOK, Run(in, out, [&](HWND sheet, HWND page) {
              // Made while another page is shown, checked against the field: activation shows the field.
              ShowPage(sheet, u"Layout");
              HWND box = CreateWindowExW(0, u"BUTTON", u"Full Bleed", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10,
                                         10, 80, 12, page, reinterpret_cast<HMENU>(2500), nullptr, nullptr);
              ASSERT_NE(nullptr, box);
              SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
              ShowPage(sheet, u"Basic");
              seen.shownBefore = Checked(page, 2500);
              seen.applyBefore = IsWindowEnabled(GetDlgItem(sheet, 0x3021));
              Click(page, 2500);
              seen.afterClick = WorkingOf(page).nFullBleed;
              seen.shownOn = Checked(page, 2500);
              seen.applyAfter = IsWindowEnabled(GetDlgItem(sheet, 0x3021));
              Click(page, 1032);  // Default
              seen.afterDefault = WorkingOf(page).nFullBleed;
              SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);  // leaving the page stores what the box shows
            }));
  EXPECT_FALSE(seen.shownBefore);
  EXPECT_FALSE(seen.applyBefore);
  EXPECT_EQ(1, seen.afterClick);
  EXPECT_TRUE(seen.shownOn);
  EXPECT_TRUE(seen.applyAfter);
  EXPECT_EQ(Doc(defaults).oem.nFullBleed, seen.afterDefault);
  EXPECT_EQ(1, Doc(out).oem.nFullBleed);
}

// Full bleed is off in the default record, and a record stored before the field existed (its
// bytes there were 00 05) loads and shows the box unchecked, which OK then stores.
TEST_F(BasicsPageTest, FullBleedIsOffByDefaultAndInRecordsStoredBeforeTheField) {
  EXPECT_EQ(0, Doc(Default()).oem.nFullBleed);
  for (WORD stored : {WORD{0}, WORD{0x0500}}) {
    SCOPED_TRACE(stored);
    std::vector<BYTE> in = drivercopy::DevModeWith(Name(), [&](OEMDEV& o) { o.nFullBleed = stored; }), out;
    bool shown = true;
    ASSERT_EQ(IDOK, Run(in, out, [&](HWND sheet, HWND page) {
                ShowPage(sheet, u"Layout");
                ASSERT_NE(nullptr, CreateWindowExW(0, u"BUTTON", u"Full Bleed", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                                   10, 10, 80, 12, page, reinterpret_cast<HMENU>(2500), nullptr,
                                                   nullptr));
                ShowPage(sheet, u"Basic");
                shown = Checked(page, 2500);
              }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(0, Doc(out).oem.nFullBleed);
  }
}

// The tooltip windows of the sheet (the pages' rules tips and those of their information icons; a
// tooltip window is owned by the top-level window of the page that makes it).
int SheetTooltips(HWND sheet) {
  struct Count {
    HWND sheet;
    int n;
  } count{sheet, 0};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Count*>(lp);
        WCHAR cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (std::u16string(cls) == u"tooltips_class32" && GetWindow(h, GW_OWNER) == c->sheet) ++c->n;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.n;
}

// Going back and forth between the tabs makes no further tooltip windows: the Basics and Quality
// pages keep the ones they were made with.
TEST_F(BasicsPageTest, SwitchingTabsMakesNoNewTooltipWindows) {
  std::vector<BYTE> in = Default(), out;
  int first = -1, last = -1;
  ASSERT_EQ(IDCANCEL, Run(
                          in, out,
                          [&](HWND sheet, HWND) {
                            ASSERT_NE(nullptr, ShowPage(sheet, u"Quality"));
                            ShowPage(sheet, u"Basic");
                            first = SheetTooltips(sheet);
                            for (int i = 0; i < 3; ++i) {
                              ShowPage(sheet, u"Quality");
                              ShowPage(sheet, u"Basic");
                            }
                            last = SheetTooltips(sheet);
                          },
                          IDCANCEL));
  EXPECT_GT(first, 0);
  EXPECT_EQ(first, last);
}

class BasicsWithoutMyTabTest : public drivercopy::DriverCopyTest<NoMyTabFolder, &g_noMyTabFolder> {};

// On a sheet without a My Tab page the Basics page refreshes itself when shown: its lists and values
// are there, the rules refuse a forbidden choice with the model's message, and going back and
// forth between the tabs makes no further tooltip windows.
TEST_F(BasicsWithoutMyTabTest, ThePageRefreshesItselfWhenShown) {
  std::vector<BYTE> in(DOCDMODE_SIZE, 0), out;
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(in.data()), nullptr,
                                      DM_OUT_BUFFER));
  Doc(in).oem.nDefaultSource = Doc(in).dm.dmDefaultSource = 257;  // Tray 1
  Reseal(in);
  bool myTab = true;
  int first = -1, last = -1;
  std::u16string paper, shownAfter;
  zplat::PushMessageBoxAnswer(IDOK);
  ASSERT_EQ(IDOK, drivercopy::RunDocumentSheet(Name(), in, u"Basic", [&](HWND sheet, HWND page) {
              myTab = false;
              for (int i = 0; i < 8; ++i) myTab = myTab || TabTitle(sheet, i) == u"My Tab";
              ASSERT_NE(nullptr, ShowPage(sheet, u"Quality"));
              ShowPage(sheet, u"Basic");
              first = SheetTooltips(sheet);
              for (int i = 0; i < 3; ++i) {
                ShowPage(sheet, u"Quality");
                ShowPage(sheet, u"Basic");
              }
              last = SheetTooltips(sheet);
              paper = Shown(page, 1000);
              Pick(page, 1003, u"Transparency");
              shownAfter = Shown(page, 1003);
              zplat::Click(GetDlgItem(sheet, IDOK));
            }, &out));
  EXPECT_FALSE(myTab);
  EXPECT_GT(first, 0);
  EXPECT_EQ(first, last);
  EXPECT_FALSE(paper.empty());
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::u16string::npos, boxes[0].text.find(u"Transparencies can only be fed")) << Narrow(boxes[0].text);
  EXPECT_EQ(u"Plain", shownAfter);
  EXPECT_EQ(1, Doc(out).oem.nMediaType);
}

// Each output method of the list sends the job its name says: chosen on the page (Secure Print
// asks for its password), printed by zedq-print and read back from the job header.
TEST_F(BasicsPageTest, EachOutputMethodSendsItsOwnJob) {
  struct Case {
    const char16_t* method;
    int value;              // the output method the settings keep
    bool asksPassword;      // the User Setting dialog opens for the password
    const char* hold;       // the job header's retention
    const char* holdType;   // its HOLDTYPE, nullptr: none
    const char* attribute;  // its JOBATTR, nullptr: none
    bool password;          // HOLDPASSWORD carries the enciphered password
  } cases[] = {
      {u"Print", 0, false, "OFF", nullptr, "OUTPUT=NORMAL", false},
      {u"Secure Print", 3, true, "ON", "PRIVATE", "OUTPUT=SECURE", true},
      {u"Proof Print", 4, false, "PROOF", nullptr, nullptr, false},
      {u"Save in User Box", 5, false, "BOX", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.method));
    zplat::ResetUser();
    std::vector<BYTE> in = Default(), out;
    size_t dialogs = 0;
    ASSERT_EQ(IDOK, Run(in, out, [&](HWND, HWND page) {
                if (c.asksPassword)
                  zplat::PushDialogScript([&](HWND dlg) {
                    Type(dlg, 2027, u"24681357");
                    Click(dlg, IDOK);
                  });
                const size_t before = zplat::DialogLog().size();
                Pick(page, 1138, c.method);
                dialogs = zplat::DialogLog().size() - before;
                EXPECT_EQ(Shown(page, 1138), c.method);
              }));
    EXPECT_EQ(c.asksPassword ? 1u : 0u, dialogs);
    const OEMDEV& oem = Doc(out).oem;
    EXPECT_EQ(c.value, +oem.nOutputMethod);

    const fs::path devmode = fs::path(HostRoot()) / "method.bin", prn = fs::path(HostRoot()) / "method.prn";
    std::ofstream(devmode, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(out.data()), out.size());
    auto [status, err] = Program({ZEDQ_PRINT_TOOL, "--devmode", devmode.string(), "-o", prn.string(),
                                  std::string(ZEDQ_SOURCE_DIR) + "/examples/sample.job"});
    ASSERT_EQ(0, status) << err;
    pxl::Document doc = pxl::decodeFile(prn.string());
    ASSERT_TRUE(doc.ok()) << doc.problemText();
    const std::string header = drivercopy::PjlText(doc);
    EXPECT_EQ(std::optional<std::string>(c.hold), doc.pjlSet("HOLD")) << header;
    EXPECT_EQ(c.holdType ? std::optional<std::string>(c.holdType) : std::nullopt, doc.pjlSet("HOLDTYPE"))
        << header;
    EXPECT_EQ(c.attribute ? std::optional<std::string>(c.attribute) : std::nullopt, doc.pjlSet("JOBATTR"))
        << header;
    const std::optional<std::string> password = doc.pjlSet("HOLDPASSWORD");
    EXPECT_EQ(c.password, password.has_value()) << header;
    if (password) {
      EXPECT_GE(password->size(), 32u) << *password;
      EXPECT_EQ(std::string::npos, password->find_first_not_of("0123456789ABCDEF")) << *password;
      EXPECT_EQ(std::string::npos, header.find("24681357")) << header;
    }
  }
}

// The page of the shipped model as a picture beside the test program.
TEST_F(BasicsPageTest, PictureOfThePage) {
  std::vector<BYTE> in = Default(), out;
  bool written = false;
  Run(
      in, out,
      [&](HWND sheet, HWND) {
        InvalidateRect(sheet, nullptr, TRUE);
        EnumChildWindows(
            sheet, [](HWND child, LPARAM) { return InvalidateRect(child, nullptr, TRUE); }, 0);
        zplat::PumpMessages();
        written = ZPlatGdiWritePng(zplat::WindowSurface(sheet), BASICS_OUTPUT_DIR "/basics-page.png");
      },
      IDCANCEL);
  EXPECT_TRUE(written);
  EXPECT_GT(fs::file_size(BASICS_OUTPUT_DIR "/basics-page.png"), 1000u);
}

// Both sheets of the printer carry its name in the title bar, as the printer folder shows them.
TEST_F(BasicsPageTest, BothSheetsAreNamedAfterThePrinter) {
  std::vector<BYTE> in = Default(), out;
  std::u16string title;
  Run(
      in, out,
      [&](HWND sheet, HWND) {
        WCHAR text[200] = {};
        GetWindowTextW(sheet, text, 200);
        title = (const char16_t*)text;
      },
      IDCANCEL);
  EXPECT_EQ(title, std::u16string(ZPLAT_DEFAULT_PRINTER) + u" Printing Preferences");

  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(Name(), &printer, nullptr));
  zplat::PushDialogScript([](HWND sheet) { zplat::Click(GetDlgItem(sheet, IDCANCEL)); });
  ZPlatPrinterProperties(nullptr, printer);
  ClosePrinter(printer);
  ASSERT_FALSE(zplat::DialogLog().empty());
  EXPECT_EQ(zplat::DialogLog().back().title, std::u16string(ZPLAT_DEFAULT_PRINTER) + u" Properties");
}

// Opening the printing preferences and showing the Basics page takes less than 100 ms: the best of
// ten runs, counted as the processor time this process spends (the sheet runs on this thread), so
// that other programs busy on the machine do not decide; the wall-clock time is recorded beside it.
TEST_F(BasicsPageTest, TheSheetOpensOnTheBasicsPageInUnder100ms) {
#if defined(ZEDQ_TEST_ASAN)
  GTEST_SKIP() << "timed in the optimised build only";
#endif
  std::vector<BYTE> in = Default(), out(DOCDMODE_SIZE, 0);
  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
  };
  double best = 1e9, bestWall = 1e9;
  for (int run = 0; run < 10; ++run) {
    const double cpuStart = cpuMs();
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    zplat::PushDialogScript([&](HWND sheet) {
      HWND page = ShowPage(sheet, u"Basic");
      shown = page && SendMessageW(GetDlgItem(page, 1000), CB_GETCURSEL, 0, 0) >= 0;
      zplat::Click(GetDlgItem(sheet, IDCANCEL));
    });
    DocumentPropertiesW(nullptr, nullptr, Name(), reinterpret_cast<DEVMODEW*>(out.data()),
                        reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(shown);
    best = std::min(best, cpuMs() - cpuStart);
    bestWall = std::min(bestWall, wall);
  }
  RecordProperty("best_cpu_ms", std::to_string(best));
  RecordProperty("best_wall_ms", std::to_string(bestWall));
  EXPECT_LT(best, 100.0) << "wall clock " << bestWall << " ms";
}

}  // namespace
