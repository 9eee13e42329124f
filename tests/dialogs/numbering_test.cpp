// The Numbering dialog, the page-number start dialog and the numbering, date, time and page edit
// dialog on a headless sheet with a model copy that offers them (the shipped model hides them) and
// a few rules of its own: each dialog driven as a person would, the rules' messages, the values
// they put back and the controls they grey, range messages, Default and Cancel, a picture of each
// dialog, the page-number samples under two locales, and the settings reaching the printed job.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <zplat/gdi_test.h>
#include <zplat/system.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/driver_copy.h"
#include "common/dialog_ui.h"
#include "common/sheet_fixture.h"
#include "dialogs/datetimedlgs.h"
#include "dialogs/numberingdlgs.h"
#include "driver_folder.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include <pxldump/pxl.h>
#include "framework/queries.h"
#include "settings/combotips.h"
#include "settings/hintline.h"
#include "settings/pagehints.h"
#include "settings/ruleenv.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"
#include "startup.h"
#include <vdfc/layout.h>
#include "common/model_override.h"

namespace {

using drivercopy::InsertAfter;
using drivercopy::InsertBefore;
using drivercopy::ModelText;

namespace fs = std::filesystem;

// The texts of the three dialogs and their lists, the date formats, and the range messages.
const char kSections[] =
    "section Dlg_NumberingEdit\n"
    "  entry Dlg_NumberingEdit \"Numbering\"\n"
    "  entry NME_Type \"&Type\"\n"
    "  entry NME_PagetoPrint \"&Pages\"\n"
    "  entry NME_StartNumber \"&Start Number\"\n"
    "  entry NME_StartNumberRange \"(%d to %d)\"\n"
    "  entry NME_Color \"&Colour\"\n"
    "section NME_Type kind=item16 default=NME_Type_Stamp\n"
    "  entry NME_Type_Stamp \"Stamp\"\n"
    "  entry NME_Type_WM \"Watermark\"\n"
    "section NME_PagetoPrint kind=item16 default=NME_PTP_AllPages\n"
    "  entry NME_PTP_AllPages \"All Pages\"\n"
    "  entry NME_PTP_1stPageOnly \"First Page Only\"\n"
    "section NME_Color kind=item16 default=NME_Color_Black\n"
    "  entry NME_Color_Black \"Black\"\n"
    "  entry NME_Color_Red \"Red\"\n"
    "  entry NME_Color_Blue \"Blue\"\n"
    "section Dlg_PageNumStartNum\n"
    "  entry Dlg_PageNumStartNum \"Page Number Format\"\n"
    "  entry DPE_PN_PageNumFormat \"&Format\"\n"
    "  entry DPE_PN_ChapterNum \"&Chapter Number\"\n"
    "  entry DPE_PN_ChapterNumRange \"(1 to 100)\"\n"
    "  entry DPE_PN_Preview \"Sample\"\n"
    "  entry DPE_PN_ChapterPreview \"Chapter Pages\"\n"
    "  entry DPE_PageNumStartNum \"Own First Number\"\n"
    "  entry DPE_PageNumStartNumRange \"(own range)\"\n"
    "section DPE_PN_Preview\n"
    "  entry DPE_PN_Preview_PageNum \"Total\"\n"
    "section DPE_PN_PageNumFormat kind=item16 default=DPE_PN_PageNum_Pn\n"
    "  entry DPE_PN_PageNum_Pn \"Pn\"\n"
    "  entry DPE_PN_PageNum_n_n \"n/Total\"\n"
    "  entry DPE_PN_PageNum_n \"n\"\n"
    "  entry DPE_PN_PageNum_-n- \"-n-\"\n"
    "  entry DPE_PN_PageNum_n-n \"Chapter-n\"\n"
    "section Dlg_DateTimePageEdit\n"
    "  entry Dlg_DateTimePageEdit \"Numbering / Date / Time / Page Edit\"\n"
    "  entry DPE_Numbering \"&Numbering\"\n"
    "  entry DPE_NumberingStartNum \"Start Number\"\n"
    "  entry DPE_NumberingStartNumRange \"(1 to 9999)\"\n"
    "  entry DPE_NumberingDensity \"Density\"\n"
    "  entry DPE_NumberingTextSize \"Text Size\"\n"
    "  entry DPE_DateTime \"&Date / Time\"\n"
    "  entry DPE_DateTimeFormat \"Format\"\n"
    "  entry DPE_DateTimeEdit \"Date &Edit...\"\n"
    "  entry DPE_DateTimePosition \"Position\"\n"
    "  entry DPE_PageNumber \"&Page Number\"\n"
    "  entry DPE_PageNumStartNum \"First &Number\"\n"
    "  entry DPE_PageNumStartNumRange \"(1 to 9999)\"\n"
    "  entry DPE_PageNumPosition \"Position\"\n"
    "section DPE_NumberingDensity kind=item16 default=DPE_NumDensity_Normal\n"
    "  entry DPE_NumDensityg_Dark \"Dark\"\n"
    "  entry DPE_NumDensity_Normal \"Normal\"\n"
    "  entry DPE_NumDensity_Light \"Light\"\n"
    "section DPE_NumberingTextSize kind=item16 default=DPE_NumberingTextSizeN\n"
    "  entry DPE_NumberingTextSizeL \"Large\"\n"
    "  entry DPE_NumberingTextSizeN \"Normal\"\n"
    "  entry DPE_NumberingTextSizeS \"Small\"\n"
    "section DPE_DateTimePosition kind=item16 default=DPE_DateTimeTopLeft\n"
    "  entry DPE_DateTimeTopLeft \"Top Left\"\n"
    "  entry DPE_DateTimeTop \"Top\"\n"
    "  entry DPE_DateTimeTopRight \"Top Right\"\n"
    "  entry DPE_DateTimeLeft \"Left\"\n"
    "  entry DPE_DateTimeCenter \"Centre\"\n"
    "  entry DPE_DateTimeRight \"Right\"\n"
    "  entry DPE_DateTimeBottomLeft \"Bottom Left\"\n"
    "  entry DPE_DateTimeBottom \"Bottom\"\n"
    "  entry DPE_DateTimeBottomRight \"Bottom Right\"\n"
    "section DPE_PageNumPosition kind=item16 default=DPE_PageNumBottom\n"
    "  entry DPE_PageNumTopLeft \"Top Left\"\n"
    "  entry DPE_PageNumTop \"Top\"\n"
    "  entry DPE_PageNumTopRight \"Top Right\"\n"
    "  entry DPE_PageNumLeft \"Left\"\n"
    "  entry DPE_PageNumCenter \"Centre\"\n"
    "  entry DPE_PageNumRight \"Right\"\n"
    "  entry DPE_PageNumBottomLeft \"Bottom Left\"\n"
    "  entry DPE_PageNumBottom \"Bottom\"\n"
    "  entry DPE_PageNumBottomRight \"Bottom Right\"\n"
    "section DateFormat kind=item16 default=DateFormat_YYMMDD\n"
    "  entry DateFormat_YYMMDD \"[YY/MM/DD]\"\n"
    "  entry DateFormat_MDDYYYY \"[M/DD/YYYY]\"\n"
    "  entry DateFormat_MMDDYY \"[MM/DD/YY]\"\n"
    "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
    "  entry TimeFormat_HMMI \"[H:MM]\"\n"
    "  entry TimeFormat_HHMM \"[HH:MM]\"\n";

// A watermark number is refused on the first page only, and page numbers beside it; with a watermark number
// the pages are all pages and greyed; page numbers with the chapter are the only ones that use the chapter
// number, and the total-pages format is refused while a chapter is used. A number above 100 is printed on
// all pages; a chapter above 50 greys the kind of number.
const char kRules[] =
    "rule dependent\n"
    "  target NME_PagetoPrint -\n"
    "  result NME_PagetoPrint NME_PTP_AllPages\n"
    "  term NME_Type NME_Type_WM compare=eq\n"
    "  postfix 0 end\n"
    "  action change param=292\n"
    "  action grey\n\n"
    "rule dependent\n"
    "  target NME_PagetoPrint -\n"
    "  result NME_PagetoPrint NME_PTP_AllPages\n"
    "  term NME_StartNumber 100 compare=gt\n"
    "  postfix 0 end\n"
    "  action change param=295\n\n"
    "rule dependent\n"
    "  target NME_Type -\n"
    "  result NME_Type -\n"
    "  term DPE_PN_ChapterNum 50 compare=gt\n"
    "  postfix 0 end\n"
    "  action grey\n\n"
    "rule dependent\n"
    "  target DPE_PN_ChapterNum -\n"
    "  result DPE_PN_ChapterNum -\n"
    "  term DPE_PN_PageNumFormat DPE_PN_PageNum_n-n compare=ne\n"
    "  postfix 0 end\n"
    "  action grey\n\n";
// Each rule refuses its target value while its term holds, and the param number picks the text
// shown: 291 leads to the entry Cst_291 that ModelCopy adds. For example, with NME_PTP_1stPageOnly
// stored, choosing NME_Type_WM meets the first rule and is refused. The numbers here and the Cst_
// entries have to be changed together.
const char kAvailability[] =
    "rule availability\n"
    "  target NME_Type NME_Type_WM\n"
    "  result NME_Type NME_Type_WM\n"
    "  term NME_PagetoPrint NME_PTP_1stPageOnly compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=291\n\n"
    "rule availability\n"
    "  target DPE_PN_PageNumFormat DPE_PN_PageNum_n_n\n"
    "  result DPE_PN_PageNumFormat DPE_PN_PageNum_n_n\n"
    "  term DPE_PN_ChapterNum - compare=ne\n"
    "  postfix 0 end\n"
    "  action forbid param=293\n\n"
    "rule availability\n"
    "  target DPE_PageNumber DPE_PageNumberON\n"
    "  result DPE_PageNumber DPE_PageNumberON\n"
    "  term NME_Type NME_Type_WM compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=294\n\n"
    "rule availability\n"
    "  target DPE_DateTime DPE_DateTimeON\n"
    "  result DPE_DateTime DPE_DateTimeON\n"
    "  term DPE_PN_PageNumFormat DPE_PN_PageNum_-n- compare=eq\n"
    "  postfix 0 end\n"
    "  action forbid param=296\n\n";

// The model copy with the date and page dialog of the given layout ("TYPE4": numbering, date and
// page numbers in one dialog; "TYPE1": the date and page dialog that opens the page-number start dialog).
std::string ModelCopy(bool bSwitches, const char* pszDateTimeLayout = "TYPE4") {
  // Starts from the shipped model's source text and edits it in memory, so the tests follow
  // changes to the shipped model. With bSwitches false the two NumberDlg features are taken out
  // and not set again below, which is what hides the kind and colour rows of the Numbering dialog.
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  if (!bSwitches) drivercopy::UnsetFeatures(model, {"NumberDlg_Type", "NumberDlg_Color"});
  drivercopy::SetFeatures(model,
              std::string("  set DateTimePage Enable\n  set HeaderFooterNumber Number\n  set "
                          "DateTimePage_DlgType ") +
                  pszDateTimeLayout + "\n  set PageNumberType TYPE2\n" +
                  (bSwitches ? "  set NumberDlg_Type Enable\n  set NumberDlg_Color Enable\n" : ""));
  // The backslashes pass through two readers: four in this literal become two in the model source,
  // and the tests expect a single line break in the message shown. The two %d take the limits of
  // the range, so Msg_096 ends as "Enter a first number from 1 to 9999."
  InsertAfter(model, "section MessageStr",
              "  entry Msg_096 \"\\\\nEnter a first number from %d to %d.\"\n"
              "  entry Msg_098 \"\\\\nEnter a page number from %d to %d.\"\n"
              "  entry Msg_099 \"\\\\nEnter a numbering start from %d to %d.\"\n");
  // The Cst_ numbers are the param values of the forbid actions in kAvailability; the tests look
  // for these very sentences in the message log.
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_291 \"A watermark number cannot be printed on the first page only.\"\n"
              "  entry Cst_293 \"The total-pages format needs no chapter.\"\n"
              "  entry Cst_294 \"Page numbers cannot be printed with a watermark number.\"\n"
              "  entry Cst_296 \"A date cannot be printed beside -n- page numbers.\"\n");
  // The Chg_ numbers belong to the change actions in kRules, 292 and 295. Of these two, the
  // first-number test below reads back the text of 295.
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_292 \"- A watermark number is printed on every page.\\\\n\"\n"
              "  entry Chg_295 \"- A number above 100 is printed on all pages.\\\\n\"\n");
  return model + "\n" + kSections;
}

// The two comment headings in the shipped rule source serve as anchors, so rewording them there
// affects this function. The dependent rules go in front of the availability heading and the
// forbidding ones in front of the follow-up checks, which places each block at the end of the
// section of its own kind.
std::string RulesCopy() {
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc");
  InsertBefore(rules, "# --- Option availability", kRules);
  InsertBefore(rules, "# --- Follow-up checks", kAvailability);
  return rules;
}

using dlgui::Enabled;
using dlgui::Narrow;
using dlgui::Shown;
using dlgui::Text;
using dlgui::TypeInto;
using dlgui::Visible;
// The combo opens its list with the down-arrow key, as every combo of the sheet does.
bool ExtendedUi(HWND w, int id) {
  // A control that does not exist answers 0 as well, so a wrong id shows up as a failed
  // expectation and not as a pass.
  return SendDlgItemMessageW(w, id, CB_GETEXTENDEDUI, 0, 0) != 0;
}
// Joins the rows with a bar, so a single comparison checks the texts, their order and their
// number. A missing or empty combo gives an empty string. CB_GETLBTEXT is not told the size of the
// buffer, so row texts must stay below 128 characters.
std::u16string Items(HWND w, int id) {
  std::u16string all;
  for (int i = 0, n = int(SendDlgItemMessageW(w, id, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    WCHAR sz[128] = {};
    SendDlgItemMessageW(w, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
    all += (i ? u"|" : u"") + std::u16string(sz);
  }
  return all;
}
// Finds a row by the value stored with it and not by its place, because the two can differ: in the
// position lists value 3 is Top Right, which is row 2 counted from 0. Each row's item data points
// to its OptionEntry; rows without data, or an error reply, are skipped before the pointer is
// used. Returns -1 if no row has the value.
int IndexOfValue(HWND w, int id, LONG value) {
  for (int i = 0, n = int(SendDlgItemMessageW(w, id, CB_GETCOUNT, 0, 0)); i < n; ++i) {
    const LRESULT d = SendDlgItemMessageW(w, id, CB_GETITEMDATA, i, 0);
    if (d && d != CB_ERR && reinterpret_cast<const OptionEntry*>(d)->nValue == value) return i;
  }
  return -1;
}
// Chooses through the test kit because a bare CB_SETCURSEL sends no change notice, and then the
// dialog would neither store the value nor run its rules. The pump lets the dialog handle what it
// posted, so callers can check settings on the next line. The ASSERT leaves just this helper: the
// calling script goes on after a failure.
void Choose(HWND w, int id, LONG value) {
  const int i = IndexOfValue(w, id, value);
  ASSERT_GE(i, 0) << "no row " << value << " in " << id;
  zplat::ChooseComboItem(GetDlgItem(w, id), i);
  zplat::PumpMessages();
}
void Picture(HWND dialog, const char* name) { dlgui::Picture(dialog, name, 1000); }

// Sets up a sheet on a folder with the edited model and rules. The tests share one pattern: fill
// the working settings, queue a script, then call the function that opens the dialog. The script
// runs inside that call, so it must be pushed first, and its results are checked after the call
// returns: 1 for OK, 2 for Cancel. A script may end with the dialog still open; the call then
// returns as after Cancel.
class NumberingDialogsTest : public sheetfixture::HeadlessSheetTest {
 protected:
  void SetUp() override { Start(true); }
  // The order matters: the host comes first, then the texts are edited and compiled into the
  // folder, and the sheet is opened last, because it works from the files found there. Changing
  // model_ or rules_ after this has no effect on the open sheet.
  void Start(bool bSwitches, const char* pszDateTimeLayout = "TYPE4") {
    StartHost(ICC_WIN95_CLASSES);
    model_ = ModelCopy(bSwitches, pszDateTimeLayout);
    if (!bSwitches) {
      // A model that offers the plain Numbering dialog only: no kind and colour rows, no range text.
      const std::string range = "  entry NME_StartNumberRange \"(%d to %d)\"\n";
      // The string must match its line in kSections to the letter. If it did not, find would
      // return npos and erase would throw, so every test of the derived class would fail at start.
      model_.erase(model_.find(range), range.size());
    }
    // Kept as a member, like model_, because PrintedPjl compiles the same text again for the
    // printing driver.
    rules_ = RulesCopy();
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.DLL")
        .Copy("ZEDQ_OAP.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Write("ZEDQ_UIC.VDF", modeloverride::CompileEdited(rules_, "ZEDQ_UIC.VDF"))
        .Write("ZEDQ_DEV.VDF", modeloverride::CompileEdited(model_, "ZEDQ_DEV.VDF"));
    // Opened after the folder is complete; the edited files written above must already be in
    // place.
    OpenSheet();
  }
  // Returns a reference into the working settings, the block the dialogs read and write. Tests can
  // thus prepare a state without any dialog and see what a dialog has stored while it is still
  // open.
  DATETIMEPAGENO& dtp() { return context_->Working.oem.DateTimePageNo; }

  // The job printed with the working settings on a driver folder with this model copy: its PJL.
  std::string PrintedPjl(const std::string& name) {
    // Each caller passes its own name, so the jobs of different tests do not share a folder.
    const fs::path dir = fs::path(HostRoot()) / name;
    const fs::path driver = dir / "driver";
    // The printing side gets its own copy of the built driver with the two edited files put in.
    // Without them it would work from the shipped model, which does not offer these settings.
    drivercopy::CopyBuiltDriver(driver, {{"ZEDQ_UIC.VDF", modeloverride::CompileEdited(rules_, "ZEDQ_UIC.VDF")},
                                         {"ZEDQ_DEV.VDF", modeloverride::CompileEdited(model_, "ZEDQ_DEV.VDF")}});
    const std::vector<BYTE> dm = WorkingDevMode(0, sizeof(OEMDEV));
    pxl::Document printed = drivercopy::PrintWithDevMode(dm, dir, driver);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a string. The problem is recorded, and the caller's searches
    // then fail with the text that was found.
    EXPECT_TRUE(printed.ok()) << printed.problemText();
    return drivercopy::PjlText(printed);
  }

  std::string model_, rules_;
};

// --- The Numbering dialog ----------------------------------------------------------------------

TEST_F(NumberingDialogsTest, NumberingDialogShowsTheModelsListsStoresAChoiceAndPrintsIt) {
  // Numbering has to be on for the printed job to carry it; the dialog itself changes the number's
  // details. The 7 below is a value the test can recognise in the box when the dialog opens.
  oem().bNumbering = 1;
  oem().nNumberingStartNum = 7;
  std::u16string types, pages, colours, range, start, caption;
  // Each flag starts as the opposite of what is expected later. If the script did not run, the
  // expectations after the call would fail instead of passing on the starting values.
  bool densityShown = true, typeShown = false, colourShown = false, arrowKeyLists = false;
  zplat::PushDialogScript([&](HWND d) {
    arrowKeyLists = ExtendedUi(d, 1706) && ExtendedUi(d, 1708) && ExtendedUi(d, 1039);
    WCHAR title[64] = {};
    GetWindowTextW(d, title, 64);
    caption = title;
    types = Items(d, 1706);
    pages = Items(d, 1708);
    colours = Items(d, 1039);
    range = Text(d, 1716);
    start = Text(d, 1714);
    densityShown = Visible(d, 2342);
    typeShown = Visible(d, 1706);
    colourShown = Visible(d, 1039);
    // The combos write to the working settings as soon as a row is chosen, while the first number
    // waits for OK. The checks up to the typed 42 pin down this difference, which Cancel and the
    // range check depend on.
    Choose(d, 1039, 2);  // blue, stored at once
    // The unary plus turns the field into an int value. gtest takes its arguments by reference and
    // would print a BYTE as a character; the plus avoids both a reference into the settings
    // structure and an unreadable failure message.
    EXPECT_EQ(2, +oem().nNumberingColor);
    TypeInto(d, 1714, u"4x");  // letters are cut at once; the number waits for OK
    EXPECT_EQ(u"4", Text(d, 1714));
    EXPECT_EQ(7, +oem().nNumberingStartNum);
    TypeInto(d, 1714, u"42");
    Picture(d, "numbering-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenNumberingDlg(nullptr, &page_));
  EXPECT_EQ(u"Numbering", caption);
  EXPECT_EQ(u"Stamp|Watermark", types);
  EXPECT_EQ(u"All Pages|First Page Only", pages);
  EXPECT_EQ(u"Black|Red|Blue", colours);
  // The model's text is "(%d to %d)", so this also proves that the dialog fills in its limits.
  EXPECT_EQ(u"(1 to 9999)", range);
  EXPECT_EQ(u"7", start);
  EXPECT_FALSE(densityShown);
  EXPECT_TRUE(typeShown);
  EXPECT_TRUE(colourShown);
  EXPECT_TRUE(arrowKeyLists);
  EXPECT_EQ(42, +oem().nNumberingStartNum);
  EXPECT_EQ(2, +oem().nNumberingColor);

  // The printed job carries the number's settings.
  const std::string pjl = PrintedPjl("numbering");
  // No test step sets the pages, so ALLPAGES comes from the default. The number 42 and the blue
  // colour, value 2, come from the script, which shows the whole way from the control to the job.
  EXPECT_NE(pjl.find("@PJL SET NUMBERING=ALLPAGES"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET NUMBERINGSTART=42"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET NUMBERINGCOLOR=BLUE"), std::string::npos) << pjl;
}

TEST_F(NumberingDialogsTest, NumberingRulesRefuseGreyAndPutBack) {
  // Starts in the state that forbids the watermark number, so the first choice in the script runs
  // into rule 291 without further steps.
  oem().nNumberingMode = 1;  // first page only
  oem().nNumberingType = 0;
  std::u16string refused, typeAfterRefusal;
  bool greyed = false, ungreyed = false;
  zplat::PushDialogScript([&](HWND d) {
    // A watermark number on the first page only: the model's message, the stamp again.
    const size_t before = Logged();
    // The log position is taken just before this choice, so LastMessage looks at what the choice
    // itself caused. The refusal must undo both sides: the list shows Stamp again and the stored
    // type is 0.
    Choose(d, 1706, 1);
    refused = LastMessage(before);
    typeAfterRefusal = Shown(d, 1706);
    EXPECT_EQ(0, +oem().nNumberingType);
    // A refused choice must not leave the effects of an accepted one: the rule that greys the
    // pages applies to the watermark type, which was not stored.
    EXPECT_TRUE(Enabled(d, 1708));
    // All pages first, then the watermark number: the rules grey the pages.
    Choose(d, 1708, 0);
    EXPECT_EQ(0, +oem().nNumberingMode);
    // The same choice as before is now accepted, because the pages are 0, all pages. It then meets
    // the dependent rule with message 292, whose second action greys the pages list.
    Choose(d, 1706, 1);
    EXPECT_EQ(1, +oem().nNumberingType);
    greyed = !Enabled(d, 1708);
    // Going back to the stamp shows that greying is worked out afresh when the rules run and does
    // not stick. The choice after it selects the watermark again, so that OK has a changed type to
    // keep.
    Choose(d, 1706, 0);
    ungreyed = Enabled(d, 1708);
    Choose(d, 1706, 1);
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenNumberingDlg(nullptr, &page_));
  EXPECT_NE(refused.find(u"A watermark number cannot be printed on the first page only."),
            std::u16string::npos)
      << Narrow(refused);
  EXPECT_EQ(u"Stamp", typeAfterRefusal);
  EXPECT_TRUE(greyed);
  EXPECT_TRUE(ungreyed);
  EXPECT_EQ(1, +oem().nNumberingType);
  EXPECT_EQ(0, +oem().nNumberingMode);
}

TEST_F(NumberingDialogsTest, NumberingRangeDefaultCancelAndReadOnly) {
  // Both values differ from the defaults, so Default has something to change, 30 to 1 and 2 to 0,
  // and Cancel has something to bring back.
  oem().nNumberingStartNum = 30;
  oem().nNumberingColor = 2;
  OEMDEV before;
  // Copied byte by byte, because the comparison at the end is byte by byte too. A plain assignment
  // need not copy the padding between fields, and memcmp would then see differences that mean
  // nothing.
  std::memcpy(&before, &oem(), sizeof before);
  std::u16string message;
  bool stayed = false;
  std::u16string afterDefault;
  ULONG_PTR helpTopic = 0;
  zplat::PushDialogScript([&](HWND d) {
    // 0 lies just below the range 1 to 9999, and it consists of digits, so it gets into the box
    // and is stopped at OK.
    TypeInto(d, 1714, u"0");
    const size_t n = Logged();
    zplat::Click(GetDlgItem(d, IDOK));
    message = LastMessage(n);
    // A refused OK must leave the dialog open with the focus on the number to be corrected;
    // IsWindow alone would not show the second part.
    stayed = IsWindow(d) && GetFocus() == GetDlgItem(d, 1714);
    zplat::Click(GetDlgItem(d, 1032));
    afterDefault = Text(d, 1714);
    const size_t helps = zplat::HelpLog().size();
    zplat::Click(GetDlgItem(d, 9));
    // The log is read only if it has grown. Otherwise an entry left from earlier could be taken
    // for the topic, or back() called on an empty log.
    if (zplat::HelpLog().size() > helps) helpTopic = zplat::HelpLog().back().data;
    EXPECT_EQ(0, +oem().nNumberingColor);
    // Changes one more setting after Default, so that Cancel has to undo both the values Default
    // stored and a choice made by hand.
    Choose(d, 1708, 1);
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenNumberingDlg(nullptr, &page_));
  EXPECT_EQ(u"The value you entered is out of range. \nEnter a first number from 1 to 9999.", message);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(u"1", afterDefault);
  EXPECT_EQ(5441u, helpTopic);
  // Compares the whole settings block and not just the fields touched, so a side effect of the
  // rules on some other setting would be caught as well.
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before)) << "Cancel left changes behind";

  // A sheet that may not change document settings: every setting control is greyed.
  context_->dwPermission = 0;
  std::vector<int> enabled;
  // Collects the ids that are still enabled; an empty list is the pass. The script presses no
  // button, and the result of the call below is not checked.
  zplat::PushDialogScript([&](HWND d) {
    for (int id : {1706, 1708, 1039, 1714, 1715, 1032})
      if (Enabled(d, id)) enabled.push_back(id);
  });
  OpenNumberingDlg(nullptr, &page_);
  EXPECT_TRUE(enabled.empty()) << enabled.size();
}

TEST_F(NumberingDialogsTest, NumberingLeavingTheFirstNumberAsksTheRulesAndADeclineKeepsTheFocus) {
  oem().nNumberingStartNum = 500;  // a number above 100: printed on all pages
  oem().nNumberingMode = 1;
  // 9 is neither of the two values used for the pages, 0 and 1, so a variable the script did not
  // set cannot pass.
  BYTE pagesAtStart = 9, pagesAfterNo = 9;
  std::u16string question, shownAfterYes;
  bool focusBackAfterNo = false, focusLeftAfterYes = false;
  zplat::PushDialogScript([&](HWND d) {
    // The state put in before, number 500 with first page only, breaks rule 295. The run of the
    // rules at opening has already changed the pages from 1 to 0 by the time the script starts.
    pagesAtStart = oem().nNumberingMode;  // the opening rule run applied it without asking
    Choose(d, 1708, 1);                   // a change of the pages alone does not concern the rule
    // The number is still 500, yet the pages stay at 1: a change of the target alone does not set
    // off the rule; leaving the number box does. This restores the conflict needed for the
    // question that follows.
    EXPECT_EQ(1, +oem().nNumberingMode);
    // Leaving the first number: the rule's question; No keeps the pages and the focus in the box.
    SetFocus(GetDlgItem(d, 1714));
    const size_t n = Logged();
    // The answer has to be queued before the focus moves, because the question comes up while the
    // focus change is being handled and the script cannot step in then.
    zplat::PushMessageBoxAnswer(IDNO);
    SetFocus(GetDlgItem(d, 1708));
    // Moving the focus is what makes the dialog look at the number. The pump handles whatever it
    // posted in reply, so the pages and the focus are read once things have settled.
    zplat::PumpMessages();
    question = LastMessage(n);
    pagesAfterNo = oem().nNumberingMode;
    focusBackAfterNo = GetFocus() == GetDlgItem(d, 1714);
    // Yes takes the rule's pages and does not pull the focus back.
    zplat::PushMessageBoxAnswer(IDYES);
    // The same move as after No, from the same box, so the answer is the only difference. Now the
    // list shows All Pages and the focus is free to leave.
    SetFocus(GetDlgItem(d, 1708));
    zplat::PumpMessages();
    shownAfterYes = Shown(d, 1708);
    focusLeftAfterYes = GetFocus() != GetDlgItem(d, 1714);
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenNumberingDlg(nullptr, &page_));
  EXPECT_EQ(0, pagesAtStart);
  EXPECT_NE(question.find(u"A number above 100 is printed on all pages."), std::u16string::npos)
      << Narrow(question);
  EXPECT_EQ(1, pagesAfterNo);
  EXPECT_TRUE(focusBackAfterNo);
  EXPECT_EQ(u"All Pages", shownAfterYes);
  EXPECT_TRUE(focusLeftAfterYes);
}

TEST_F(NumberingDialogsTest, NumberingDefaultRunsTheRulesOnlyWhenItChangedAValue) {
  // The five fields are set from the default settings and not from literals, so the first press of
  // Default finds nothing to change whatever the defaults are. Leaving one out could make that
  // press run the rules and spoil the first half of the test.
  const OEMDEV& d = *GetDefaultOemDev();
  oem().nNumberingType = d.nNumberingType;
  oem().nNumberingColor = d.nNumberingColor;
  oem().nNumberingMode = d.nNumberingMode;
  oem().nNumberingStartNum = d.nNumberingStartNum;
  oem().nNumberingDensity = d.nNumberingDensity;
  bool greyedAfterEqualDefault = true, greyedAfterChangingDefault = false;
  zplat::PushDialogScript([&](HWND w) {
    ASSERT_TRUE(Enabled(w, 1706));
    // A chapter above 50 greys the kind whenever the rules run; Default with the values already
    // the defaults does not run them.
    dtp().nPN_ChapterNum = 60;
    // With a chapter of 60, above the limit of 50 in kRules, any run of the rules would grey the
    // type list. The list staying enabled thus shows that no run took place.
    zplat::Click(GetDlgItem(w, 1032));
    greyedAfterEqualDefault = !Enabled(w, 1706);
    // Written straight to the settings, so no control notice runs the rules. Default now has a
    // colour to put back, runs the rules, and the chapter of 60 set earlier greys the list.
    oem().nNumberingColor = 2;
    zplat::Click(GetDlgItem(w, 1032));
    greyedAfterChangingDefault = !Enabled(w, 1706);
    zplat::Click(GetDlgItem(w, IDCANCEL));
  });
  EXPECT_EQ(2, OpenNumberingDlg(nullptr, &page_));
  EXPECT_FALSE(greyedAfterEqualDefault);
  EXPECT_TRUE(greyedAfterChangingDefault);
}

// Replaces SetUp instead of adding to it: calling the base version as well would start a second
// host and sheet on top of the first.
class NumberingWithoutSwitchesTest : public NumberingDialogsTest {
 protected:
  void SetUp() override { Start(false); }
};

TEST_F(NumberingWithoutSwitchesTest, HiddenKindAndColourRowsStillStopOkOnAnUnknownValue) {
  oem().nNumberingType = 9;  // no row
  bool typeShown = true, colourShown = true, stayed = false;
  // The expected range text is empty, so an empty start value would pass even if the script had
  // not run; this marker prevents that.
  std::u16string range = u"(not read)";
  zplat::PushDialogScript([&](HWND d) {
    range = Text(d, 1716);
    typeShown = Visible(d, 1706);
    colourShown = Visible(d, 1039);
    zplat::Click(GetDlgItem(d, IDOK));
    // The type list is hidden but still checked at OK. Value 9 belongs to no row, so nothing is
    // selected, OK is refused and the focus goes to the hidden list. The script ends there, which
    // is why the call returns 2 although no Cancel was pressed.
    stayed = IsWindow(d) && GetFocus() == GetDlgItem(d, 1706);
  });
  EXPECT_EQ(2, OpenNumberingDlg(nullptr, &page_));
  EXPECT_FALSE(typeShown);
  EXPECT_FALSE(colourShown);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(u"", range);  // the empty text is the format too
}

// --- The page-number start dialog ---------------------------------------------------------------

TEST_F(NumberingDialogsTest, PageNumberSamplesFollowTheFormatTableUnderEnglishAndJapaneseLocales) {
  struct Case {
    BYTE format;
    LONG chapter, start;
    const char16_t* sample;
  };
  // Formats 0 to 4 are the five rows of DPE_PN_PageNumFormat; 7 belongs to no row and must look
  // like format 0. Format 1 takes the word Total from the model and not a page count. In format 4
  // the chapter comes first: chapter 3 and start 12 give 3-12. The last case is the longest, with
  // both numbers at their upper limits.
  const Case kCases[] = {{0, 3, 12, u"P12"},           {1, 3, 12, u"12/Total"}, {2, 3, 12, u"12"},
                         {3, 3, 12, u"-12-"},          {4, 3, 12, u"3-12"},     {7, 3, 12, u"P12"},
                         {4, 100, 99999, u"100-99999"}};
  // The limits are shared by the whole program and not part of the sheet, so they outlast a test.
  // Each test that opens the start dialog sets both for itself; here the upper one is raised to
  // fit the case that starts at 99999.
  PageNumStartNumLimits[0] = 1;
  PageNumStartNumLimits[1] = 99999;
  // 0x0409 is US English and 0x0411 Japanese. The same table is used for both, so a sample that
  // changed with the locale would fail.
  for (LCID lcid : {LCID(0x0409), LCID(0x0411)}) {
    ZPlatSetLocale(lcid);
    for (const Case& c : kCases) {
      dtp().bPN_PageNumFormat = c.format;
      dtp().nPN_ChapterNum = c.chapter;
      dtp().nPN_StartNum = c.start;
      WCHAR text[64] = {};
      // Called directly first, then compared through the dialog below, so a failure tells whether
      // the formatting or the display is at fault.
      FormatPageNumberPreview(&oem(), text, 64);
      EXPECT_EQ(std::u16string(c.sample), std::u16string(text))
          << "format " << int(c.format) << " locale " << lcid;
      // The start dialog shows the same sample.
      std::u16string shown;
      // Closed with Cancel, so opening the dialog stores nothing. One script is queued for each
      // case, since each opening uses up one.
      zplat::PushDialogScript([&](HWND d) {
        shown = Text(d, 2560);
        zplat::Click(GetDlgItem(d, IDCANCEL));
      });
      EXPECT_EQ(2, OpenPageNumStartNumDlg(nullptr, &page_));
      EXPECT_EQ(std::u16string(c.sample), shown) << "format " << int(c.format) << " locale " << lcid;
    }
  }
  // The locale is not reset by the loop, so the English one is put back for the tests that follow.
  ZPlatSetLocale(0x0409);
}

TEST_F(NumberingDialogsTest, PageNumberStartDialogEditsFormatChapterAndStartAndPrintsThem) {
  PageNumStartNumLimits[0] = 1;
  PageNumStartNumLimits[1] = 9999;
  dtp().bPageNo = 1;
  // Format 4 is the one format that uses the chapter. With any other value the last rule in kRules
  // would grey the chapter box that this script needs.
  dtp().bPN_PageNumFormat = 4;
  dtp().nPN_ChapterNum = 3;
  dtp().nPN_StartNum = 12;
  const WCHAR chapters[] = u"1,5,9";
  // sizeof counts the terminator too: five characters and the zero make 12 bytes, so the field
  // ends properly whatever it held before.
  std::memcpy(oem().szChapterPage, chapters, sizeof chapters);
  std::u16string formats, first, after101, after10, afterStart, chapterList, chapterMessage;
  bool chapterFocus = false, arrowKeyList = false;
  zplat::PushDialogScript([&](HWND d) {
    arrowKeyList = ExtendedUi(d, 2553);
    formats = Items(d, 2553);
    first = Text(d, 2560);
    chapterList = Text(d, 2562);
    // Setting the text directly reaches the box as a paste would, past any filter on typed keys.
    // The value 101 is one above the upper limit, so the stored chapter and the sample both stay
    // at 3.
    SetDlgItemTextW(d, 2555, u"101");  // pasted, outside 1 to 100: nothing changes
    zplat::PumpMessages();
    after101 = Text(d, 2560);
    EXPECT_EQ(3, +dtp().nPN_ChapterNum);
    // OK refuses it with the chapter range (its own message, not the device password text).
    const size_t n = Logged();
    // The stored chapter is still the valid 3, so a refusal here shows that OK reads the box
    // itself and not the stored value.
    zplat::Click(GetDlgItem(d, IDOK));
    chapterMessage = LastMessage(n);
    chapterFocus = IsWindow(d) && GetFocus() == GetDlgItem(d, 2555);
    // A valid chapter is taken over at once, without OK: the sample changes from 3-12 to 10-12.
    // The start number typed next turns it into 10-25.
    SetDlgItemTextW(d, 2555, u"10");
    zplat::PumpMessages();
    after10 = Text(d, 2560);
    TypeInto(d, 2241, u"25");
    afterStart = Text(d, 2560);
    Picture(d, "page-number-start-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenPageNumStartNumDlg(nullptr, &page_));
  EXPECT_EQ(u"Pn|n/Total|n|-n-|Chapter-n", formats);
  EXPECT_TRUE(arrowKeyList);
  EXPECT_EQ(u"3-12", first);
  EXPECT_EQ(u"1,5,9", chapterList);
  EXPECT_EQ(u"3-12", after101);
  EXPECT_EQ(u"The value you entered is out of range. \nEnter a chapter number from 1 to 100.",
            chapterMessage);
  EXPECT_TRUE(chapterFocus);
  EXPECT_EQ(u"10-12", after10);
  EXPECT_EQ(u"10-25", afterStart);
  EXPECT_EQ(10, +dtp().nPN_ChapterNum);
  EXPECT_EQ(25, +dtp().nPN_StartNum);

  const std::string pjl = PrintedPjl("pagenumbers");
  // The job names the format N-N for value 4 and carries chapter 10, the last valid entry and not
  // the 101 that was refused.
  EXPECT_NE(pjl.find("@PJL SET DPEPAGEFORMAT=N-N"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET DPECHAPTER=10"), std::string::npos) << pjl;
}

TEST_F(NumberingDialogsTest, PageNumberStartRulesGreyTheChapterRefuseAFormatAndCancelRestores) {
  PageNumStartNumLimits[0] = 1;
  PageNumStartNumLimits[1] = 9999;
  dtp().bPN_PageNumFormat = 4;
  dtp().nPN_ChapterNum = 3;
  dtp().nPN_StartNum = 12;
  const WCHAR chapters[] = u"2,4";
  std::memcpy(oem().szChapterPage, chapters, sizeof chapters);
  // Taken after all preparation, including the chapter pages, because the list is cleared while
  // the dialog is open and Cancel has to bring it back.
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  std::u16string listAfterGrey, refused, formatAfterRefusal, okMessage;
  bool listEnabledAfterGrey = true, chapterGreyed = false, stayed = false;
  std::vector<LONG> defaults;
  std::u16string defaultSample;
  zplat::PushDialogScript([&](HWND d) {
    // "-n-" needs no chapter: the rules grey it, the chapter pages are cleared and greyed.
    Choose(d, 2553, 3);
    EXPECT_EQ(3, +dtp().bPN_PageNumFormat);
    chapterGreyed = !Enabled(d, 2555);
    listAfterGrey = Text(d, 2562);
    listEnabledAfterGrey = Enabled(d, 2562);
    // "n/Total" is forbidden while a chapter is set: the message, the format put back.
    const size_t n = Logged();
    // The chapter box is grey at this point but the chapter itself is still set, and that is what
    // the term of rule 293 looks at. So the format is refused and goes back to 3, the one chosen
    // just before, and not to the 4 the dialog opened with.
    Choose(d, 2553, 1);
    refused = LastMessage(n);
    formatAfterRefusal = Shown(d, 2553);
    EXPECT_EQ(3, +dtp().bPN_PageNumFormat);
    // A start number outside the range stops OK with the range message.
    TypeInto(d, 2241, u"0");
    const size_t m = Logged();
    zplat::Click(GetDlgItem(d, IDOK));
    okMessage = LastMessage(m);
    stayed = IsWindow(d) && GetFocus() == GetDlgItem(d, 2241);
    // A valid number that differs from the one at opening, so both Default and Cancel have a typed
    // value to replace.
    TypeInto(d, 2241, u"77");
    // Default: the three fields from the default settings, the sample with them, no rule run.
    zplat::Click(GetDlgItem(d, 1032));
    // Read inside the script, because Cancel puts the old values back before the call returns.
    defaults = {dtp().bPN_PageNumFormat, dtp().nPN_ChapterNum, dtp().nPN_StartNum};
    defaultSample = Text(d, 2560);
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenPageNumStartNumDlg(nullptr, &page_));
  EXPECT_TRUE(chapterGreyed);
  EXPECT_EQ(u"", listAfterGrey);
  EXPECT_FALSE(listEnabledAfterGrey);
  EXPECT_NE(refused.find(u"The total-pages format needs no chapter."), std::u16string::npos)
      << Narrow(refused);
  EXPECT_EQ(u"-n-", formatAfterRefusal);
  EXPECT_EQ(u"The value you entered is out of range. \nEnter a page number from 1 to 9999.", okMessage);
  EXPECT_TRUE(stayed);
  const DATETIMEPAGENO& d = GetDefaultOemDev()->DateTimePageNo;
  // The extra parentheses are needed: without them the preprocessor would take the commas inside
  // the braces as separators between macro arguments.
  EXPECT_EQ((std::vector<LONG>{d.bPN_PageNumFormat, d.nPN_ChapterNum, d.nPN_StartNum}), defaults);
  WCHAR sample[64] = {};
  // The expected sample is made by the same function from the default settings, so the test holds
  // for any defaults. It works on a copy, so the shared default block is not handed to the
  // function.
  OEMDEV expected = *GetDefaultOemDev();
  FormatPageNumberPreview(&expected, sample, 64);
  EXPECT_EQ(std::u16string(sample), defaultSample);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before)) << "Cancel left changes behind";
}

// The page-number start dialog opens from the date and page dialog of the first layout and labels its
// first number with that dialog's texts, in place of its own.
class PageNumberStartFromTheDatePageDialogTest : public NumberingDialogsTest {
 protected:
  // The model is fixed before the sheet opens, so another layout needs its own fixture. TYPE1 is
  // the layout in which the date and page dialog opens the page-number start dialog.
  void SetUp() override { Start(true, "TYPE1"); }
};

TEST_F(PageNumberStartFromTheDatePageDialogTest, FirstNumberLabelsAreTheDatePageDialogs) {
  PageNumStartNumLimits[0] = 1;
  PageNumStartNumLimits[1] = 9999;
  std::u16string label, range, chapterLabel;
  zplat::PushDialogScript([&](HWND d) {
    // Both sections in kSections define DPE_PageNumStartNum and its range, with different wording
    // on purpose. "Own First Number" or "(own range)" here would mean that the texts came from the
    // start dialog's own section.
    label = Text(d, 1606);
    range = Text(d, 1392);
    chapterLabel = Text(d, 2554);
    Picture(d, "page-number-start-dialog-from-date-page.png");
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenPageNumStartNumDlg(nullptr, &page_));
  EXPECT_EQ(u"First &Number", label);
  EXPECT_EQ(u"(1 to 9999)", range);
  EXPECT_EQ(u"&Chapter Number", chapterLabel);  // its own texts for the rest
}

// --- The numbering, date, time and page edit dialog ---------------------------------------------

TEST_F(NumberingDialogsTest, NumberingDatePageDialogEnablesGroupsStoresAtOkAndPrints) {
  // All three groups start switched off, so the script can see each one greyed and then switch it
  // on. The positions start at 1 and 8, which differ from the 3 and 9 chosen later.
  dtp().bNumberingPRN = 0;
  dtp().bDateTime = 0;
  dtp().bPageNo = 0;
  dtp().nNM_StartNumPRN = 1;
  dtp().nNM_DensityPRN = 1;
  dtp().nNM_TextSizePRN = 1;
  dtp().nDT_Position = 1;
  dtp().nPN_PrintNumPos = 8;
  dtp().nPN_StartNum = 1;
  // Together these three fields give the sample MM/DD/YY H:MM that is checked after the dialog has
  // closed.
  oem().DPE_DateTime.wDateFormat = 2;
  oem().DPE_DateTime.bTimeFormat = 1;
  oem().DPE_DateTime.wTimeFormat = 1;
  std::u16string caption, sample, densities, sizes, positions;
  bool numberingOffGreys = false, numberingOnEnables = false, dateGroupOff = false, arrowKeyLists = false;
  zplat::PushDialogScript([&](HWND d) {
    arrowKeyLists = ExtendedUi(d, 2605) && ExtendedUi(d, 2607) && ExtendedUi(d, 2066) && ExtendedUi(d, 2082);
    WCHAR title[64] = {};
    GetWindowTextW(d, title, 64);
    caption = title;
    sample = Text(d, 2059);
    densities = Items(d, 2605);
    sizes = Items(d, 2607);
    positions = Items(d, 2082);
    // The state at opening comes from the stored switches: a group that is off has its controls
    // greyed before anyone clicks anything.
    numberingOffGreys = !Enabled(d, 1714) && !Enabled(d, 2605) && !Enabled(d, 2607);
    dateGroupOff = !Enabled(d, 2060) && !Enabled(d, 2066);
    // The check box is the switch for its group. It stores its state at once, which the next line
    // checks, and enables the three numbering controls.
    zplat::Click(GetDlgItem(d, 2602));
    EXPECT_EQ(1, +dtp().bNumberingPRN);
    numberingOnEnables = Enabled(d, 1714) && Enabled(d, 2605) && Enabled(d, 2607);
    TypeInto(d, 1714, u"500");
    // Unlike in the Numbering dialog, a valid first number is stored while it is being typed and
    // does not wait for OK.
    EXPECT_EQ(500, +dtp().nNM_StartNumPRN);
    Choose(d, 2607, 2);  // small: stored by OK
    Choose(d, 2605, 0);  // dark
    zplat::Click(GetDlgItem(d, 2237));
    Choose(d, 2066, 3);
    zplat::Click(GetDlgItem(d, 2239));
    // This box can be filled only now: the click on 2239 just before has switched the page-number
    // group on.
    TypeInto(d, 2241, u"8");
    Choose(d, 2082, 9);
    Picture(d, "numbering-date-page-dialog.png");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  // OK must carry over what the combos still hold. The checks below cover all three groups, so a
  // group forgotten when storing would show up.
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_EQ(u"Numbering / Date / Time / Page Edit", caption);
  EXPECT_EQ(u"MM/DD/YY H:MM", sample);
  EXPECT_EQ(u"Dark|Normal|Light", densities);
  EXPECT_TRUE(arrowKeyLists);
  EXPECT_EQ(u"Large|Normal|Small", sizes);
  EXPECT_EQ(u"Top Left|Top|Top Right|Left|Centre|Right|Bottom Left|Bottom|Bottom Right", positions);
  EXPECT_TRUE(numberingOffGreys);
  EXPECT_TRUE(numberingOnEnables);
  EXPECT_TRUE(dateGroupOff);
  EXPECT_EQ(1, +dtp().bNumberingPRN);
  EXPECT_EQ(500, +dtp().nNM_StartNumPRN);
  EXPECT_EQ(2, +dtp().nNM_TextSizePRN);
  EXPECT_EQ(0, +dtp().nNM_DensityPRN);
  EXPECT_EQ(1, +dtp().bDateTime);
  EXPECT_EQ(3, +dtp().nDT_Position);
  EXPECT_EQ(1, +dtp().bPageNo);
  EXPECT_EQ(8, +dtp().nPN_StartNum);
  EXPECT_EQ(9, +dtp().nPN_PrintNumPos);

  const std::string pjl = PrintedPjl("numbering-date-page");
  EXPECT_NE(pjl.find("@PJL SET DPENUMBERING=ON"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET DPENUMBERINGSTART=500"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET DPENUMBERINGSIZE=SMALL"), std::string::npos) << pjl;
  // The job does not use the stored number here: Dark is stored as 0 and printed as 3. A change to
  // either side of that table would show in this line.
  EXPECT_NE(pjl.find("@PJL SET DPENUMBERINGDENSITY=3"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET DPEPAGESTARTNUMBER=8"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET DPEDATETIME=ON"), std::string::npos) << pjl;
  // Value 3 is the third position, Top Right, and value 9 the last, Bottom Right; the job spells
  // them out instead of giving the number.
  EXPECT_NE(pjl.find("@PJL SET DPEDATEPOSITION=TOPRIGHT"), std::string::npos) << pjl;
  EXPECT_NE(pjl.find("@PJL SET DPEPAGEPOSITION=BOTTOMRIGHT"), std::string::npos) << pjl;
}

TEST_F(NumberingDialogsTest, NumberingDatePageRangesDefaultsCancelReadOnlyAndHelp) {
  // Numbering off with 0 typed: OK succeeds and the first number is the default one.
  dtp().bNumberingPRN = 1;
  dtp().nNM_StartNumPRN = 40;
  dtp().nNM_DensityPRN = 1;
  dtp().nNM_TextSizePRN = 1;
  dtp().nDT_Position = 1;
  dtp().nPN_PrintNumPos = 1;
  dtp().bPageNo = 1;
  dtp().nPN_StartNum = 5;
  std::u16string pageMessage;
  bool stayedOnPage = false;
  zplat::PushDialogScript([&](HWND d) {
    // The 0 is typed while numbering is still on, and the click that follows switches it off. A
    // box whose group is off is not checked at OK, so this 0 must not stop the dialog.
    TypeInto(d, 1714, u"0");
    zplat::Click(GetDlgItem(d, 2602));
    TypeInto(d, 2241, u"0");
    const size_t n = Logged();
    // The page number is 0 too, but its group is on. The message names the page number, which
    // shows that the numbering box was passed over and not merely checked later.
    zplat::Click(GetDlgItem(d, IDOK));
    pageMessage = LastMessage(n);
    stayedOnPage = IsWindow(d) && GetFocus() == GetDlgItem(d, 2241);
    TypeInto(d, 2241, u"6");
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_EQ(u"The value you entered is out of range. \nEnter a page number from 1 to 9999.", pageMessage);
  EXPECT_TRUE(stayedOnPage);
  EXPECT_EQ(0, +dtp().bNumberingPRN);
  // The 0 in the switched-off box is replaced by the default start number, so neither the invalid
  // entry nor the old 40 stays in the settings.
  EXPECT_EQ(+GetDefaultOemDev()->DateTimePageNo.nNM_StartNumPRN, +dtp().nNM_StartNumPRN);
  EXPECT_EQ(6, +dtp().nPN_StartNum);

  // Default puts the block's defaults back (the date format stays); Cancel undoes everything.
  oem().DPE_DateTime.wDateFormat = 2;
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  BYTE numberingAfterDefault = 9;
  WORD dateFormatAfterDefault = 0;
  zplat::PushDialogScript([&](HWND d) {
    // Numbering was left off by the first part, so this click switches it on and gives Default
    // something to undo.
    zplat::Click(GetDlgItem(d, 2602));
    zplat::Click(GetDlgItem(d, 1032));
    numberingAfterDefault = dtp().bNumberingPRN;
    // The date format lies outside the block that Default resets, so it must still be the 2 set
    // above.
    dateFormatAfterDefault = oem().DPE_DateTime.wDateFormat;
    zplat::Click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(2, OpenPageEditDlg(nullptr, &page_));
  EXPECT_EQ(+GetDefaultOemDev()->DateTimePageNo.bNumberingPRN, numberingAfterDefault);
  EXPECT_EQ(2, dateFormatAfterDefault);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before)) << "Cancel left changes behind";

  // Read-only sheet with the date on: the settings are greyed, Date Edit stays; help on the
  // Numbering box is topic 4551 every time.
  context_->dwPermission = 0;
  // With the date off the edit button would be greyed for that reason alone; switching it on
  // leaves the missing permission as the one thing that could grey it.
  dtp().bDateTime = 1;
  folder_.Write("ZEDQ_BAS.HLP", {1, 2, 3});  // the help file of systems before Vista
  // Version 5.1 is before Vista, so the help file written above is the kind in use and the request
  // carries a table of topics.
  zplat::test::SetWindowsVersion(5, 1, 2600);
  std::vector<int> enabled;
  bool dateEdit = false;
  std::vector<ULONG_PTR> topics;
  zplat::PushDialogScript([&](HWND d) {
    for (int id : {2602, 1714, 2605, 2607, 2237, 2066, 2239, 2241, 2082, 1032})
      if (Enabled(d, id)) enabled.push_back(id);
    dateEdit = Enabled(d, 2060);
    // Asked twice, because the topic must not depend on an earlier request.
    for (int i = 0; i < 2; ++i) {
      const size_t n = zplat::HelpLog().size();
      zplat::RequestHelp(GetDlgItem(d, 2602));
      // A request that logs nothing adds no topic, so the size check after the call reports it
      // instead of an old entry being read again.
      if (zplat::HelpLog().size() <= n) continue;
      // The help request hands over the dialog's table of control and topic pairs.
      const auto* table = reinterpret_cast<const DWORD*>(zplat::HelpLog().back().data);
      // The table is a run of pairs, control id and topic, that ends with a zero id; hence the
      // steps of two.
      for (; table && table[0]; table += 2)
        if (table[0] == 2602) topics.push_back(table[1]);
    }
  });
  OpenPageEditDlg(nullptr, &page_);
  EXPECT_TRUE(enabled.empty()) << enabled.size();
  EXPECT_TRUE(dateEdit);
  ASSERT_EQ(2u, topics.size());
  for (ULONG_PTR t : topics) EXPECT_EQ(4551u, static_cast<UINT>(t));
}

// The date and page-number boxes are checked by the rules as this dialog's own controls: a refused
// change puts its own box and field back and leaves the other group alone.
TEST_F(NumberingDialogsTest, NumberingDatePageRuleRefusalPutsTheCheckBack) {
  oem().nNumberingType = 1;     // a watermark number refuses page numbers
  dtp().bPN_PageNumFormat = 3;  // -n- page numbers refuse the date
  dtp().bPageNo = 0;
  dtp().nPN_StartNum = 3;
  dtp().bDateTime = 0;
  std::u16string refused, dateRefused;
  bool checked = true, startGreyed = false, dateChecked = true, dateGroupGreyed = false;
  zplat::PushDialogScript([&](HWND d) {
    size_t before = Logged();
    // The click ticks the box first and the rules object afterwards, so the refusal has to take
    // back the tick, the stored switch and the enabled start number.
    zplat::Click(GetDlgItem(d, 2239));
    refused = LastMessage(before);
    checked = SendDlgItemMessageW(d, 2239, BM_GETCHECK, 0, 0) == BST_CHECKED;
    startGreyed = !Enabled(d, 2241);
    // Set directly, past the rule that has just refused it, so the other group holds a value that
    // could be lost. If undoing the date change reset too much, the check after the click would
    // find 0.
    dtp().bPageNo = 1;
    before = Logged();
    zplat::Click(GetDlgItem(d, 2237));
    dateRefused = LastMessage(before);
    dateChecked = SendDlgItemMessageW(d, 2237, BM_GETCHECK, 0, 0) == BST_CHECKED;
    dateGroupGreyed = !Enabled(d, 2060) && !Enabled(d, 2066);
    EXPECT_EQ(1, +dtp().bPageNo);
    // Puts the switch back in line with the unticked box before OK, so the final values show what
    // the two refusals left behind.
    dtp().bPageNo = 0;
    zplat::Click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_NE(refused.find(u"Page numbers cannot be printed with a watermark number."), std::u16string::npos)
      << Narrow(refused);
  EXPECT_FALSE(checked);
  EXPECT_TRUE(startGreyed);
  EXPECT_EQ(0, +dtp().bPageNo);
  // The start number came through the refused click unchanged, although its box was greyed again.
  EXPECT_EQ(3, +dtp().nPN_StartNum);
  EXPECT_NE(dateRefused.find(u"A date cannot be printed beside -n- page numbers."), std::u16string::npos)
      << Narrow(dateRefused);
  EXPECT_FALSE(dateChecked);
  EXPECT_TRUE(dateGroupGreyed);
  EXPECT_EQ(0, +dtp().bDateTime);
}

}  // namespace
