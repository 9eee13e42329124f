// The date stamp dialogs on a headless sheet with a model copy that switches the date, time and
// page-number printing on and names the formats, lists and texts: the date and time format
// dialog, the date, time and page edit dialogs of both layouts, the samples of the formats under
// an English and a Japanese locale, the settings rules' answers, and the chosen settings in the
// printed job.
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
#include "driver_folder.h"
#include "framework/queries.h"
#include "modeldata/capability.h"
#include "modeldata/optiontables.h"
#include <pxldump/pxl.h>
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

// The format names as the model writes them: the first and the last character frame the pattern.
const char kEnglishFormats[] =
    "section DateFormat kind=item16 default=DateFormat_YYMMDD\n"
    "  entry DateFormat_YYMMDD \"(YY/MM/DD)\"\n"
    "  entry DateFormat_DDMYYYY \"(DD/M/YYYY)\"\n"
    "  entry DateFormat_MDDYYYY \"(M/DD/YYYY)\"\n"
    "  entry DateFormat_DDMMYY \"(DD/MM/YY)\"\n"
    "  entry DateFormat_MMDDYY \"(MM/DD/YY)\"\n"
    "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
    "  entry TimeFormat_HMMI \"(H:MM)\"\n"
    "  entry TimeFormat_HHMM \"(HH:MM)\"\n";
// The same in a Japanese model: corner brackets around year, month, day, hour and minute marks.
const char kJapaneseFormats[] =
    "section DateFormat kind=item16 default=DateFormat_YYMMDD\n"
    "  entry DateFormat_YYMMDD \"\\u300CYY\\u5E74MM\\u6708DD\\u65E5\\u300D\"\n"
    "  entry DateFormat_DDMYYYY \"\\u300CDD\\u65E5M\\u6708YYYY\\u5E74\\u300D\"\n"
    "  entry DateFormat_MDDYYYY \"\\u300CM\\u6708DD\\u65E5YYYY\\u5E74\\u300D\"\n"
    "  entry DateFormat_DDMMYY \"\\u300CDD\\u65E5MM\\u6708YY\\u5E74\\u300D\"\n"
    "  entry DateFormat_MMDDYY \"\\u300CMM\\u6708DD\\u65E5YY\\u5E74\\u300D\"\n"
    "section TimeFormat kind=item16 default=TimeFormat_HMMI\n"
    "  entry TimeFormat_HMMI \"\\u300CH\\u6642MM\\u5206\\u300D\"\n"
    "  entry TimeFormat_HHMM \"\\u300CHH\\u6642MM\\u5206\\u300D\"\n";

// Labels, list rows and preview word of the dialogs, in the order the lists show them. A row's
// place here is not in general the stored number. The colour, position and cover lists store
// one-based numbers, so Blue gives 4 and Bottom Right gives 9, while the skip list stores None as
// 0 and First and Last Page as 2. The tests pick rows by these exact texts, so a reworded entry
// must be changed in them as well.
const char kSections[] =
    "section Dlg_DateTimeFormat\n"
    "  entry Dlg_DateTimeFormat \"Date / Time Format\"\n"
    "  entry DateFormat \"Date Format\"\n"
    "  entry TimeFormat \"Print Time\"\n"
    "  entry DateTimePreview \"Sample\"\n"
    "section Dlg_DateTimePageEdit\n"
    "  entry Dlg_DateTimePageEdit \"Date / Time / Page Edit\"\n"
    "  entry DPE_DateTime \"Print Date\"\n"
    "  entry DPE_DateTimeFormat \"Format\"\n"
    "  entry DPE_DateTimeEdit \"Date Edit...\"\n"
    "  entry DPE_DateTimePagetoPrint \"Pages\"\n"
    "  entry DPE_DateTimeColor \"Colour\"\n"
    "  entry DPE_DateTimePosition \"Position\"\n"
    "  entry DPE_PageNumber \"Print Page Numbers\"\n"
    "  entry DPE_PageNumStartPage \"Start Page\"\n"
    "  entry DPE_PageNumStartPageRange \"(1-99999)\"\n"
    "  entry DPE_PageNumStartNum \"Start Number\"\n"
    "  entry DPE_PageNumStartNumRange \"(1-9999)\"\n"
    "  entry DPE_PageNumPrintCover \"Number the Covers\"\n"
    "  entry DPE_PageNumSkipPages \"Skip\"\n"
    "  entry DPE_PageNumColor \"Colour\"\n"
    "  entry DPE_PageNumPosition \"Position\"\n"
    "  entry DPE_PageNumStartNum2 \"Format\"\n"
    "  entry DPE_PageNumStartNum2Edit \"Format...\"\n"
    "section DPE_PN_Preview\n"
    "  entry DPE_PN_Preview_PageNum \"pages\"\n"
    "section DPE_DateTimePagetoPrint kind=item16 default=DPE_DateTimeAllPages\n"
    "  entry DPE_DateTimeAllPages \"All Pages\"\n"
    "  entry DPE_DateTime1stPageOnly \"First Page Only\"\n"
    "section DPE_DateTimeColor kind=item16 default=DPE_DateTimeBlack\n"
    "  entry DPE_DateTimeBlack \"Black\"\n"
    "  entry DPE_DateTimeRed \"Red\"\n"
    "  entry DPE_DateTimeGreen \"Green\"\n"
    "  entry DPE_DateTimeBlue \"Blue\"\n"
    "  entry DPE_DateTimeYellow \"Yellow\"\n"
    "  entry DPE_DateTimeMagenta \"Magenta\"\n"
    "  entry DPE_DateTimeCyan \"Cyan\"\n"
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
    "section DPE_PageNumPrintCover kind=item16 default=DPE_PageNumPrintFBCover\n"
    "  entry DPE_PageNumPrintFBCover \"Front and Back Cover\"\n"
    "  entry DPE_PageNumPrintBCover \"Back Cover\"\n"
    "section DPE_PageNumSkipPages kind=item16 default=DPE_PageNumSkipNoPages\n"
    "  entry DPE_PageNumSkipNoPages \"None\"\n"
    "  entry DPE_PageNumSkip1st \"First Page\"\n"
    "  entry DPE_PageNumSkip1stLast \"First and Last Page\"\n"
    "section DPE_PageNumColor kind=item16 default=DPE_PageNumBlack\n"
    "  entry DPE_PageNumBlack \"Black\"\n"
    "  entry DPE_PageNumRed \"Red\"\n"
    "  entry DPE_PageNumGreen \"Green\"\n"
    "  entry DPE_PageNumBlue \"Blue\"\n"
    "  entry DPE_PageNumYellow \"Yellow\"\n"
    "  entry DPE_PageNumMagenta \"Magenta\"\n"
    "  entry DPE_PageNumCyan \"Cyan\"\n"
    "section DPE_PageNumPosition kind=item16 default=DPE_PageNumBottom\n"
    "  entry DPE_PageNumTopLeft \"Top Left\"\n"
    "  entry DPE_PageNumTop \"Top\"\n"
    "  entry DPE_PageNumTopRight \"Top Right\"\n"
    "  entry DPE_PageNumLeft \"Left\"\n"
    "  entry DPE_PageNumCenter \"Centre\"\n"
    "  entry DPE_PageNumRight \"Right\"\n"
    "  entry DPE_PageNumBottomLeft \"Bottom Left\"\n"
    "  entry DPE_PageNumBottom \"Bottom\"\n"
    "  entry DPE_PageNumBottomRight \"Bottom Right\"\n";

// Selects which layout the copied model asks for. The defaults lead to template 2055 with the
// start-number row; a null dialog type leads to the short template 191, and page number type TYPE2
// swaps the start-number row for the format row.
struct ModelSetup {
  const char* pszDlgType = "TYPE1";  // null: the switch absent
  // A null here only omits the set line, so a value already in the model text would stay;
  // ModelCopy unsets a feature only for the dialog type.
  const char* pszPageNumberType = "TYPE1";
  // Swaps the date and time format names only; labels, colours and positions stay English, because
  // kSections is appended in both cases.
  bool bJapanese = false;
};

// Edits the text of the shipped model source in memory and compiles the result, so the tests run
// on a real model file with the date features switched on. The returned bytes are what Start
// writes into the driver folder.
std::vector<uint8_t> ModelCopy(const ModelSetup& s) {
  std::string model = ModelText("ZEDQ_DEV.vdfsrc");
  std::string features = "  set DateTimePage Enable\n  set DateTimePageColor TypeColor\n";
  if (s.pszDlgType) features += std::string("  set DateTimePage_DlgType ") + s.pszDlgType + "\n";
  if (s.pszPageNumberType) features += std::string("  set PageNumberType ") + s.pszPageNumberType + "\n";
  // Leaving out the set line would keep any value the source already has, so the feature is
  // removed explicitly to get a model without the switch.
  if (!s.pszDlgType) drivercopy::UnsetFeatures(model, {"DateTimePage_DlgType"});
  drivercopy::SetFeatures(model, features);
  // The %d pairs are filled with the limits at run time, which turns the first text into "Enter a
  // start page from 1 to 99999." Four backslashes in the literal leave two in the model text, to
  // be read by the model compiler and not by C++.
  InsertAfter(model, "section MessageStr",
              "  entry Msg_097 \"\\\\nEnter a start page from %d to %d.\"\n"
              "  entry Msg_098 \"\\\\nEnter a start number from %d to %d.\"\n");
  // The numbers 240 to 243 tie these texts to the rules of RulesCopy: "action change param=240"
  // shows Chg_240, and "action forbid param=241" shows Cst_241. Renumbering one side alone breaks
  // the link.
  InsertAfter(model, "section ChgMessageStr",
              "  entry Chg_240 \"- Page numbers will be printed in black.\\\\n\"\n");
  InsertAfter(model, "section CstMessageStr",
              "  entry Cst_241 \"A yellow date cannot be printed on the first page only.\"\n"
              "  entry Cst_242 \"A date cannot be printed with a watermark.\"\n"
              "  entry Cst_243 \"Page numbers cannot be printed with a watermark.\"\n");
  // The leading newline keeps the first appended section header from joining the last line of the
  // model text.
  model += "\n" + std::string(s.bJapanese ? kJapaneseFormats : kEnglishFormats) + kSections;
  return modeloverride::CompileEdited(model, "ZEDQ_DEV.VDF");
}

// Rules of the copy: a yellow date is forbidden on the first page only; a red date prints the page numbers in
// black and greys their colour; neither the date nor page numbers go with a watermark.
std::vector<uint8_t> RulesCopy() {
  // Places the test rules by searching for two comment lines of the rule source, so those comments
  // serve as anchors and cannot be reworded there without changing the calls here.
  std::string rules = ModelText("ZEDQ_UIC.vdfsrc");
  // A dependent rule changes another setting instead of refusing the choice. With the date colour
  // set to red, a page-number colour of 4 (blue) becomes 1 (black), message 240 is shown and the
  // colour list is greyed.
  InsertBefore(rules, "# --- Option availability",
               "rule dependent\n"
               "  target DPE_PageNumColor -\n"
               "  result DPE_PageNumColor DPE_PageNumBlack\n"
               "  term DPE_DateTimeColor DPE_DateTimeRed compare=eq\n"
               "  postfix 0 end\n"
               "  action change param=240\n"
               "  action grey\n\n");
  // Each of these rules forbids one value while its term holds. The choice just made is taken back
  // and the other setting stays: picking yellow with First Page Only stored leaves the previous
  // colour in place.
  InsertBefore(rules, "# --- Follow-up checks",
               "rule availability\n"
               "  target DPE_DateTimeColor DPE_DateTimeYellow\n"
               "  result DPE_DateTimeColor DPE_DateTimeYellow\n"
               "  term DPE_DateTimePagetoPrint DPE_DateTime1stPageOnly compare=eq\n"
               "  postfix 0 end\n"
               "  action forbid param=241\n\n"
               "rule availability\n"
               "  target DPE_DateTime DPE_DateTimeON\n"
               "  result DPE_DateTime DPE_DateTimeON\n"
               "  term Watermark WatermarkON compare=eq\n"
               "  postfix 0 end\n"
               "  action forbid param=242\n\n"
               "rule availability\n"
               "  target DPE_PageNumber DPE_PageNumberON\n"
               "  result DPE_PageNumber DPE_PageNumberON\n"
               "  term Watermark WatermarkON compare=eq\n"
               "  postfix 0 end\n"
               "  action forbid param=243\n\n");
  return modeloverride::CompileEdited(rules, "ZEDQ_UIC.VDF");
}

using dlgui::Click;
using dlgui::Enabled;
using dlgui::Items;
using dlgui::Picture;
using dlgui::Pick;
using dlgui::Shown;
using dlgui::Text;
using dlgui::TypeInto;
using dlgui::Visible;

// Fixture for the dialog tests. Each test sets fields of the working settings through oem(),
// queues a script that will drive the dialog, and then calls the modal open function, which
// returns only after the script has closed the dialog. Results are copied into locals inside the
// script and checked afterwards, when the window is gone.
class DateTimeDialogTest : public sheetfixture::HeadlessSheetTest {
 protected:
  // Derived fixtures override this and call Start with their own setup instead of calling the base
  // version, so the host and the sheet are started once per test.
  void SetUp() override { Start(ModelSetup{}); }
  void Start(const ModelSetup& setup) {
    StartHost(ICC_WIN95_CLASSES);
    // The rule and model files are written from the edited bytes and the others are copied as they
    // are. All of them have to be in the folder before OpenSheet, so that the sheet works from the
    // edited copies.
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_BAS.VDF")
        .Copy("ZEDQ_CMD.VDF")
        .Write("ZEDQ_UIC.VDF", RulesCopy())
        .Write("ZEDQ_DEV.VDF", ModelCopy(setup));
    OpenSheet();
  }

  // The working settings' date block and format printed through zedq-print; the job's PJL lines.
  std::string PrintedPjl(const std::string& name) {
    // The two offsets mark a byte range from the start of the date block to the end of the printed
    // date's format. It relies on DPE_DateTime lying after DateTimePageNo in OEMDEV; reordering
    // those members would break the range.
    const std::vector<BYTE> dm = WorkingDevMode(offsetof(OEMDEV, DateTimePageNo),
                                                offsetof(OEMDEV, DPE_DateTime) + sizeof(DATETIMEFORMAT));
    pxl::Document job = drivercopy::PrintWithDevMode(dm, fs::path(HostRoot()) / name);
    // EXPECT is needed here because the ASSERT macros return without a value and cannot be used in
    // a function that returns a string.
    EXPECT_TRUE(job.ok()) << job.problemText();
    return drivercopy::PjlText(job);
  }

  // With a watermark on the rules refuse the Date and the Page Number check boxes of the
  // dialog of either layout: each box flips back, a message names the conflict and no setting changes.
  void ExpectDateAndPageNumberChecksRefused() {
    // Turns on the condition of rules 242 and 243. Both boxes start unchecked below, so each click
    // in the script is an attempt to switch the setting on.
    oem().bWmk = 1;
    oem().DateTimePageNo.bDateTime = 0;
    oem().DateTimePageNo.bPageNo = 0;
    oem().DateTimePageNo.bPN_PrintCoverCK = 0;  // OK of the short layout stores it unchecked
    OEMDEV before;
    // A raw copy of the whole record lets the final memcmp catch a change in any field, including
    // fields this test does not name.
    std::memcpy(&before, &oem(), sizeof before);
    std::u16string dateMessages, pageMessages;
    // Start values are the opposite of what is expected, so the checks fail if the script never
    // runs.
    bool dateChecked = true, pageChecked = true, datePagesOn = true, startPageOn = true;
    // One answer for each refused check box. They are queued before the dialog opens because the
    // message boxes come up inside the clicks.
    zplat::PushMessageBoxAnswer(IDOK);
    zplat::PushMessageBoxAnswer(IDOK);
    zplat::PushDialogScript([&](HWND d) {
      // Remembers the length of the message log, so that MessagesSince returns only the text
      // raised by the next click and the two refusals can be told apart.
      size_t n = Logged();
      Click(d, 2237);
      dateMessages = MessagesSince(n);
      dateChecked = SendDlgItemMessageW(d, 2237, BM_GETCHECK, 0, 0) == BST_CHECKED;
      // The page list 2238 follows the date box and the start page 2240 follows the page-number
      // box. Both must still be disabled after the refusal, which shows that the dependent
      // controls were not left switched on.
      datePagesOn = Enabled(d, 2238);
      n = Logged();
      Click(d, 2239);
      pageMessages = MessagesSince(n);
      pageChecked = SendDlgItemMessageW(d, 2239, BM_GETCHECK, 0, 0) == BST_CHECKED;
      startPageOn = Enabled(d, 2240);
      // Closing with OK rather than Cancel makes the dialog store its controls, so the byte
      // comparison also proves that storing the unchecked state changes nothing.
      Click(d, IDOK);
    });
    EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
    EXPECT_NE(std::u16string::npos, dateMessages.find(u"A date cannot be printed with a watermark."))
        << std::string(dateMessages.begin(), dateMessages.end());
    EXPECT_NE(std::u16string::npos, pageMessages.find(u"Page numbers cannot be printed with a watermark."))
        << std::string(pageMessages.begin(), pageMessages.end());
    EXPECT_FALSE(dateChecked);
    EXPECT_FALSE(pageChecked);
    EXPECT_FALSE(datePagesOn);
    EXPECT_FALSE(startPageOn);
    EXPECT_EQ(0, +oem().DateTimePageNo.bDateTime);
    EXPECT_EQ(0, +oem().DateTimePageNo.bPageNo);
    EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
  }
};

// --- Samples of the formats ----------------------------------------------------------------------

struct SampleRow {
  // Stored date id, which is not the row number of the list: the second row, DD/M/YYYY, has id 3,
  // and the third, M/DD/YYYY, has id 1.
  WORD wDate;
  BOOL bTime;
  // Time id, 1 for H:MM and 2 for HH:MM. It counts only when bTime is set; the rows without time
  // carry an id as well, to show that it is ignored.
  WORD wTime;
  // Expected text without the framing characters: the model's "(YY/MM/DD)" gives the sample
  // YY/MM/DD.
  const char16_t* pszEnglish;
  const char16_t* pszJapanese;
};
// The rows follow the order of the format list, and each of the five date ids appears once without
// and once with a time. Date and time are joined by one space.
const SampleRow kSamples[] = {
    {0, FALSE, 1, u"YY/MM/DD", u"YY\u5E74MM\u6708DD\u65E5"},
    {3, FALSE, 1, u"DD/M/YYYY", u"DD\u65E5M\u6708YYYY\u5E74"},
    {1, FALSE, 2, u"M/DD/YYYY", u"M\u6708DD\u65E5YYYY\u5E74"},
    {4, FALSE, 2, u"DD/MM/YY", u"DD\u65E5MM\u6708YY\u5E74"},
    {2, FALSE, 1, u"MM/DD/YY", u"MM\u6708DD\u65E5YY\u5E74"},
    {0, TRUE, 1, u"YY/MM/DD H:MM", u"YY\u5E74MM\u6708DD\u65E5 H\u6642MM\u5206"},
    {3, TRUE, 2, u"DD/M/YYYY HH:MM", u"DD\u65E5M\u6708YYYY\u5E74 HH\u6642MM\u5206"},
    {1, TRUE, 1, u"M/DD/YYYY H:MM", u"M\u6708DD\u65E5YYYY\u5E74 H\u6642MM\u5206"},
    {4, TRUE, 1, u"DD/MM/YY H:MM", u"DD\u65E5MM\u6708YY\u5E74 H\u6642MM\u5206"},
    {2, TRUE, 2, u"MM/DD/YY HH:MM", u"MM\u6708DD\u65E5YY\u5E74 HH\u6642MM\u5206"},
};

// The page-number samples of the five page-number formats, chapter 3, start number 12.
struct PageNumberRow {
  BYTE bFormat;
  const char16_t* pszSample;
};
// Format 1 takes its word from the model's DPE_PN_Preview_PageNum entry, and format 4 puts the
// chapter before the number. Format 9 has no sample of its own and falls back to that of format 0.
const PageNumberRow kPageNumbers[] = {{0, u"P12"},  {1, u"12/pages"}, {2, u"12"},
                                      {3, u"-12-"}, {4, u"3-12"},     {9, u"P12"}};

// Checks the sample builders directly, without a dialog. The flag names the language of the
// model's format names, not that of the current locale; callers set the locale first.
void ExpectSamples(bool bJapanese) {
  for (const SampleRow& r : kSamples) {
    // The question mark makes a call that reports success without writing anything show up in the
    // comparison.
    WCHAR out[64] = {u'?', 0};
    ASSERT_TRUE(BuildDateTimeSample(r.wDate, r.bTime, r.wTime, out, 64)) << r.wDate;
    EXPECT_EQ(std::u16string(bJapanese ? r.pszJapanese : r.pszEnglish), std::u16string(out))
        << "date " << r.wDate << " time " << r.bTime << "/" << r.wTime;
  }
  // An id without a row leaves the output as it was.
  WCHAR out[64] = u"kept";
  // Date id 7 has no row. The next call has a valid date but time id 5, which fails because the
  // time is requested; a missing half fails the whole sample and no partial text is written.
  EXPECT_FALSE(BuildDateTimeSample(7, FALSE, 1, out, 64));
  EXPECT_FALSE(BuildDateTimeSample(0, TRUE, 5, out, 64));
  EXPECT_EQ(std::u16string(u"kept"), std::u16string(out));
  // A short buffer is cut, never overrun.
  WCHAR shortOut[6] = {};
  ASSERT_TRUE(BuildDateTimeSample(0, TRUE, 1, shortOut, 6));
  // Six characters hold five plus the terminator. The full sample is longer in both models, 13
  // characters in the English one (YY/MM/DD H:MM), so the cut is reached either way.
  EXPECT_EQ(5u, std::u16string(shortOut).size());
  OEMDEV o = {};
  o.DateTimePageNo.nPN_StartNum = 12;
  o.DateTimePageNo.nPN_ChapterNum = 3;
  for (const PageNumberRow& r : kPageNumbers) {
    // Only the format changes between rounds; start number 12 and chapter 3 stay, so for example
    // format 3 gives -12- and format 4 gives 3-12.
    o.DateTimePageNo.bPN_PageNumFormat = r.bFormat;
    WCHAR text[64] = {};
    FormatPageNumberPreview(&o, text, 64);
    EXPECT_EQ(std::u16string(r.pszSample), std::u16string(text)) << int(r.bFormat);
  }
}

// The same English samples are expected under locale 0x0409 (US English) and 0x0411 (Japanese),
// which shows that the text comes from the model and does not follow the user's locale.
TEST_F(DateTimeDialogTest, SamplesOfEveryFormatUnderEnglishAndJapaneseLocales) {
  for (LCID lcid : {LCID(0x0409), LCID(0x0411)}) {
    zplat::test::SetLocale(lcid);
    ExpectSamples(false);
  }
}

// Opens the sheet on the model with Japanese format names, leaving the other settings of
// ModelSetup at their defaults.
class JapaneseModelTest : public DateTimeDialogTest {
 protected:
  void SetUp() override {
    ModelSetup s;
    s.bJapanese = true;
    Start(s);
  }
};

TEST_F(JapaneseModelTest, SamplesOfAJapaneseModelUnderEnglishAndJapaneseLocales) {
  for (LCID lcid : {LCID(0x0411), LCID(0x0409)}) {
    zplat::test::SetLocale(lcid);
    ExpectSamples(true);
  }
  // The format dialog shows the Japanese sample.
  zplat::test::SetLocale(0x0411);
  // Date id 2 with time id 2 is the last row of kSamples, so the dialog must show the same text
  // that the direct call produced.
  oem().DPE_DateTime.wDateFormat = 2;
  oem().DPE_DateTime.bTimeFormat = 1;
  oem().DPE_DateTime.wTimeFormat = 2;
  work().DateTimeDlgTarget = DATETIME_EDIT_TARGET_PAGE_EDIT;
  std::u16string sample;
  zplat::PushDialogScript([&](HWND d) {
    sample = Text(d, 2089);
    // The dialog font of a Japanese system, so that the picture shows the Japanese names.
    HFONT font =
        CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, u"MS UI Gothic");
    // Walks the direct child windows of the dialog and sets the font on each. WM_SETFONT does not
    // pass ownership, so the font has to live until the controls are done with it and is deleted
    // by the script after the OK click.
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Picture(d, "datetime-format-japanese.png");
    Click(d, IDOK);
    DeleteObject(font);
  });
  EXPECT_EQ(1, OpenDateTimeDlg(nullptr, &page_));
  EXPECT_EQ(std::u16string(u"MM\u6708DD\u65E5YY\u5E74 HH\u6642MM\u5206"), sample);
}

// --- The date and time format dialog -------------------------------------------------------------

TEST_F(DateTimeDialogTest, TheFormatDialogEditsTheChosenRecordOnly) {
  // The member pointers let one script run for both users of the dialog. DateTimeDlgTarget decides
  // which record is edited; the second pointer names the record that must stay as it was.
  struct Case {
    BYTE target;
    DATETIMEFORMAT OEMDEV::*edited;
    DATETIMEFORMAT OEMDEV::*untouched;
  };
  for (const Case& c :
       {Case{DATETIME_EDIT_TARGET_PAGE_EDIT, &OEMDEV::DPE_DateTime, &OEMDEV::CP_DateTime},
        Case{DATETIME_EDIT_TARGET_COPY_PROTECT, &OEMDEV::CP_DateTime, &OEMDEV::DPE_DateTime}}) {
    SCOPED_TRACE(int(c.target));
    // The values are date id, time flag and time id. Both records start alike, so an edit that
    // went to the wrong one shows in the comparison with the saved copy.
    oem().DPE_DateTime = {0, 0, 1};
    oem().CP_DateTime = {0, 0, 1};
    const DATETIMEFORMAT other = oem().*c.untouched;
    work().DateTimeDlgTarget = c.target;
    std::vector<std::u16string> dates, times;
    std::u16string before, afterDate, afterTime, afterOff, caption;
    bool timeListOnAtStart = true, timeListOnWithTime = false, timeListOnAfterOff = true;
    zplat::PushDialogScript([&](HWND d) {
      WCHAR title[64] = {};
      GetWindowTextW(d, title, 64);
      caption = title;
      dates = Items(d, 2085);
      times = Items(d, 2087);
      before = Text(d, 2089);
      timeListOnAtStart = Enabled(d, 2087);
      // Each step reads the sample at once, since it has to follow the controls before OK.
      // DD/M/YYYY appears first, then HH:MM is added, and unchecking the time drops it again and
      // greys the time list.
      Pick(d, 2085, u"(DD/M/YYYY)");
      afterDate = Text(d, 2089);
      Click(d, 2086);
      timeListOnWithTime = Enabled(d, 2087);
      Pick(d, 2087, u"(HH:MM)");
      afterTime = Text(d, 2089);
      Picture(d, c.target == 1 ? "datetime-format-copyprotect.png" : "datetime-format.png");
      Click(d, 2086);
      afterOff = Text(d, 2089);
      timeListOnAfterOff = Enabled(d, 2087);
      // Checking the time again without another pick proves that the list kept its choice while
      // disabled: the stored time id is still 2.
      Click(d, 2086);
      Click(d, IDOK);
    });
    // The open functions return 1 after OK and 2 after Cancel.
    EXPECT_EQ(1, OpenDateTimeDlg(nullptr, &page_));
    EXPECT_EQ(u"Date / Time Format", caption);
    EXPECT_EQ((std::vector<std::u16string>{u"(YY/MM/DD)", u"(DD/M/YYYY)", u"(M/DD/YYYY)", u"(DD/MM/YY)",
                                           u"(MM/DD/YY)"}),
              dates);
    EXPECT_EQ((std::vector<std::u16string>{u"(H:MM)", u"(HH:MM)"}), times);
    EXPECT_EQ(u"YY/MM/DD", before);
    EXPECT_FALSE(timeListOnAtStart);
    EXPECT_EQ(u"DD/M/YYYY", afterDate);
    EXPECT_TRUE(timeListOnWithTime);
    EXPECT_EQ(u"DD/M/YYYY HH:MM", afterTime);
    EXPECT_EQ(u"DD/M/YYYY", afterOff);
    EXPECT_FALSE(timeListOnAfterOff);
    const DATETIMEFORMAT edited = oem().*c.edited, kept = oem().*c.untouched;
    // Unary plus turns the field into a temporary value, because the macro takes its arguments by
    // reference, and a byte-sized field would otherwise be printed as a character.
    EXPECT_EQ(3, +edited.wDateFormat);
    EXPECT_EQ(1, +edited.bTimeFormat);
    EXPECT_EQ(2, +edited.wTimeFormat);
    EXPECT_EQ(0, std::memcmp(&other, &kept, sizeof kept));
  }
}

TEST_F(DateTimeDialogTest, FormatDialogCancelDefaultAndAStoredIdWithoutRow) {
  work().DateTimeDlgTarget = DATETIME_EDIT_TARGET_PAGE_EDIT;
  // A stored id without a row: no selection, OK stays open with the focus on that list.
  oem().DPE_DateTime = {9, 1, 1};
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  bool stayed = false, focusOnDate = false;
  std::u16string afterDefault;
  DATETIMEFORMAT defaulted = {};
  zplat::PushDialogScript([&](HWND d) {
    // CB_GETCURSEL gives -1 when nothing is selected. The list is left empty instead of jumping to
    // the first row, which would silently replace the stored id 9.
    EXPECT_EQ(-1, int(SendDlgItemMessageW(d, 2085, CB_GETCURSEL, 0, 0)));
    Click(d, IDOK);
    stayed = IsWindow(d) != FALSE;
    focusOnDate = GetFocus() == GetDlgItem(d, 2085);
    Pick(d, 2085, u"(MM/DD/YY)");
    // Button 1032 is Default. It writes to the working settings at once, which is why the record
    // is read here while the dialog is still open; the Cancel that follows must undo that write
    // too.
    Click(d, 1032);
    afterDefault = Text(d, 2089);
    defaulted = oem().DPE_DateTime;
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(2, OpenDateTimeDlg(nullptr, &page_));
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focusOnDate);
  const DATETIMEFORMAT d = GetDefaultOemDev()->DPE_DateTime;
  EXPECT_EQ(+d.wDateFormat, +defaulted.wDateFormat);
  EXPECT_EQ(+d.bTimeFormat, +defaulted.bTimeFormat);
  EXPECT_EQ(u"YY/MM/DD", afterDefault);
  // Cancel puts back every byte of the settings.
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

TEST_F(DateTimeDialogTest, FormatDialogWithReadOnlySettings) {
  // With permission 0 the settings can be looked at but not changed.
  context_->dwPermission = 0;
  work().DateTimeDlgTarget = DATETIME_EDIT_TARGET_PAGE_EDIT;
  std::vector<int> enabled;
  zplat::PushDialogScript([&](HWND d) {
    // The ids that are still enabled are collected in the order of this list. Only 1, 2 and 9, the
    // standard OK, Cancel and Help ids, may remain.
    for (int id : {2084, 2085, 2086, 2087, 2088, 2089, 1032, 1, 2, 9})
      if (Enabled(d, id)) enabled.push_back(id);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(2, OpenDateTimeDlg(nullptr, &page_));
  EXPECT_EQ((std::vector<int>{1, 2, 9}), enabled);
}

// --- The date, time and page edit dialogs --------------------------------------------------------

TEST_F(DateTimeDialogTest, TheTemplateFollowsTheModelsType) {
  // Pairs of dialog type and template id. Types 1 and 4 have templates of their own; the others
  // tried here, including 255, fall back to 191.
  const std::pair<LONG, LONG> cases[] = {{0, 191}, {1, 2055}, {2, 191}, {3, 191}, {4, 224}, {255, 191}};
  for (const auto& [type, id] : cases) EXPECT_EQ(id, PageEditTemplateId(type)) << type;
}

TEST_F(DateTimeDialogTest, TheFullDialogShowsStoresAndPrintsTheDateAndPageNumbers) {
  oem().DateTimePageNo.bDateTime = 0;
  oem().DateTimePageNo.bPageNo = 0;
  oem().DateTimePageNo.bPN_PrintCoverCK = 0;
  oem().DPE_DateTime = {0, 0, 1};
  LONG dialogId = 0;
  bool dateControlsOffAtStart = false, dateControlsOnAfterCheck = false, formatRowHidden = false;
  std::vector<std::u16string> positions, covers;
  std::u16string sample, sampleAfterEdit, filtered;
  INT_PTR nested = 0;
  zplat::PushDialogScript([&](HWND d) {
    dialogId = LONG(GetWindowLongPtrW(d, GWLP_ID));
    // With both check boxes off, the controls of the date part and of the page-number part must
    // all be disabled; the same groups are read again after the two clicks.
    dateControlsOffAtStart = !Enabled(d, 2059) && !Enabled(d, 2060) && !Enabled(d, 2238) &&
                             !Enabled(d, 2064) && !Enabled(d, 2066) && !Enabled(d, 2240) && !Enabled(d, 2082);
    // Page number type TYPE1 shows the start-number edit 2241 and hides the three controls of the
    // format row. PageNumberFormatLayoutTest checks the reverse.
    formatRowHidden = !Visible(d, 2548) && !Visible(d, 2549) && !Visible(d, 2550) && Visible(d, 2241);
    positions = Items(d, 2066);
    covers = Items(d, 1051);
    sample = Text(d, 2059);
    Click(d, 2237);
    Click(d, 2239);
    dateControlsOnAfterCheck = Enabled(d, 2059) && Enabled(d, 2060) && Enabled(d, 2238) && Enabled(d, 2064) &&
                               Enabled(d, 2066) && Enabled(d, 2240) && Enabled(d, 2241) && Enabled(d, 2082);
    // The format dialog opened from here edits the printed date's format.
    zplat::PushDialogScript([&](HWND f) {
      Pick(f, 2085, u"(M/DD/YYYY)");
      Click(f, 2086);
      Click(f, IDOK);
    });
    // This click opens the format dialog modally, so it returns only after the inner script has
    // pressed OK. The inner script must therefore be queued before the click.
    Click(d, 2060);
    sampleAfterEdit = Text(d, 2059);
    Pick(d, 2238, u"First Page Only");
    Pick(d, 2066, u"Bottom Right");
    Pick(d, 2064, u"Blue");
    Pick(d, 2082, u"Top");
    // Letters typed into a start field are cut off.
    TypeInto(d, 2240, u"12a");
    filtered = Text(d, 2240);
    TypeInto(d, 2241, u"7");
    // Check box 2077 switches the cover numbering on, and list 1051 then chooses the covers; they
    // are stored apart, in bPN_PrintCoverCK and nPN_PrintCover.
    Click(d, 2077);
    Pick(d, 1051, u"Back Cover");
    // The list is dropped down only for the picture and closed again before OK.
    SendDlgItemMessageW(d, 2066, CB_SHOWDROPDOWN, TRUE, 0);
    Picture(d, "datetime-page-edit-2055.png");
    SendDlgItemMessageW(d, 2066, CB_SHOWDROPDOWN, FALSE, 0);
    Click(d, IDOK);
  });
  nested = OpenPageEditDlg(nullptr, &page_);
  EXPECT_EQ(1, nested);
  EXPECT_EQ(2055, dialogId);
  EXPECT_TRUE(dateControlsOffAtStart);
  EXPECT_TRUE(formatRowHidden);
  EXPECT_TRUE(dateControlsOnAfterCheck);
  EXPECT_EQ((std::vector<std::u16string>{u"Top Left", u"Top", u"Top Right", u"Left", u"Centre", u"Right",
                                         u"Bottom Left", u"Bottom", u"Bottom Right"}),
            positions);
  EXPECT_EQ((std::vector<std::u16string>{u"Front and Back Cover", u"Back Cover"}), covers);
  EXPECT_EQ(u"YY/MM/DD", sample);
  EXPECT_EQ(u"M/DD/YYYY H:MM", sampleAfterEdit);
  EXPECT_EQ(u"12", filtered);
  // The expected numbers follow from the picks: First Page Only is 2, Bottom Right 9, Blue 4, Back
  // Cover 2 and Top 2. The start page is 12, since the typed "12a" lost its letter.
  const DATETIMEPAGENO b = oem().DateTimePageNo;
  EXPECT_EQ(1, +b.bDateTime);
  EXPECT_EQ(2, +b.nDT_PagetoPrint);
  EXPECT_EQ(9, +b.nDT_Position);
  EXPECT_EQ(4, +b.nDT_Color);
  EXPECT_EQ(1, +b.bPageNo);
  EXPECT_EQ(12, +b.nPN_StartPage);
  EXPECT_EQ(7, +b.nPN_StartNum);
  EXPECT_EQ(1, +b.bPN_PrintCoverCK);
  EXPECT_EQ(2, +b.nPN_PrintCover);
  EXPECT_EQ(2, +b.nPN_PrintNumPos);
  const DATETIMEFORMAT f = oem().DPE_DateTime;
  EXPECT_EQ(1, +f.wDateFormat);
  EXPECT_EQ(1, +f.bTimeFormat);

  // What the dialog set reaches the printed job.
  const std::string pjl = PrintedPjl("datetime");
  // Traces the stored numbers into the job: date id 1 prints as DATE2 and time id 1 as TIME1,
  // while the choice of covers ends up in the value of DPEPAGENUMBER.
  for (const char* line :
       {"@PJL SET DPEDATETIME=ON", "@PJL SET DPEDATE=DATE2", "@PJL SET DPETIME=TIME1",
        "@PJL SET DPEDATEPAGES=FIRST", "@PJL SET DPEDATEPOSITION=BOTTOMRIGHT", "@PJL SET DPEDATECOLOR=BLUE",
        "@PJL SET DPEPAGENUMBER=BACKCOVER", "@PJL SET DPEPAGESTART=12", "@PJL SET DPEPAGESTARTNUMBER=7",
        "@PJL SET DPEPAGEPOSITION=TOP"})
    EXPECT_NE(std::string::npos, pjl.find(line)) << line << "\n" << pjl;
}

TEST_F(DateTimeDialogTest, TheRulesForbidAYellowDateAndGreyThePageNumberColourOfARedOne) {
  oem().DateTimePageNo.bDateTime = 1;
  oem().DateTimePageNo.bPageNo = 1;
  // The date is already limited to the first page, which is the condition of rule 241, so picking
  // yellow is refused at once. The page-number colour starts at 4 so that the change to black, 1,
  // can be seen.
  oem().DateTimePageNo.nDT_PagetoPrint = 2;
  oem().DateTimePageNo.nDT_Color = 1;
  oem().DateTimePageNo.nPN_PrintNumColor = 4;
  std::u16string yellowMessages, redMessages, shownAfterYellow, numberColourShown, dateColourShown;
  SHORT afterYellow = 0;
  bool numberColourOnAtStart = false, numberColourGreyed = false;
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([&](HWND d) {
    numberColourOnAtStart = Enabled(d, 2080);
    size_t before = Logged();
    Pick(d, 2064, u"Yellow");
    yellowMessages = MessagesSince(before);
    // Read straight after the pick, because the pick of red later overwrites it. The setting and
    // the text shown in the list are both checked: a refusal must restore the two together.
    afterYellow = oem().DateTimePageNo.nDT_Color;
    shownAfterYellow = Shown(d, 2064);
    before = Logged();
    Pick(d, 2064, u"Red");
    redMessages = MessagesSince(before);
    numberColourShown = Shown(d, 2080);
    dateColourShown = Shown(d, 2064);
    // The colour list 2080 has to be greyed together with its neighbour 2079, following the grey
    // action of the dependent rule.
    numberColourGreyed = !Enabled(d, 2080) && !Enabled(d, 2079);
    Picture(d, "datetime-page-edit-rules.png");
    Click(d, IDOK);
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_TRUE(numberColourOnAtStart);
  EXPECT_NE(std::u16string::npos,
            yellowMessages.find(u"A yellow date cannot be printed on the first page only."))
      << std::string(yellowMessages.begin(), yellowMessages.end());
  EXPECT_EQ(1, afterYellow);
  EXPECT_EQ(u"Black", shownAfterYellow);
  EXPECT_NE(std::u16string::npos, redMessages.find(u"Page numbers will be printed in black."));
  EXPECT_EQ(u"Black", numberColourShown);
  EXPECT_EQ(u"Red", dateColourShown);
  EXPECT_TRUE(numberColourGreyed);
  EXPECT_EQ(2, +oem().DateTimePageNo.nDT_Color);
  EXPECT_EQ(1, +oem().DateTimePageNo.nPN_PrintNumColor);
}

TEST_F(DateTimeDialogTest, TheRulesRefuseTheDateAndPageNumberChecks) {
  ExpectDateAndPageNumberChecksRefused();
}

TEST_F(DateTimeDialogTest, OkRefusesStartValuesOutsideTheRangeAndCancelRestores) {
  oem().DateTimePageNo.bPageNo = 1;
  oem().DateTimePageNo.nPN_StartPage = 5;
  OEMDEV before;
  std::memcpy(&before, &oem(), sizeof before);
  std::u16string warning;
  bool stayed = false, focusOnStart = false;
  zplat::PushMessageBoxAnswer(IDOK);
  zplat::PushDialogScript([&](HWND d) {
    // Zero is just below the lowest start page, 1. Page numbers are on, so OK checks the field,
    // shows the range message, keeps the dialog open and moves the focus to the edit.
    TypeInto(d, 2240, u"0");
    const size_t n = Logged();
    Click(d, IDOK);
    warning = MessagesSince(n);
    stayed = IsWindow(d) != FALSE;
    focusOnStart = GetFocus() == GetDlgItem(d, 2240);
    // Makes one more change after the refused OK, so that Cancel has something to undo besides the
    // typed zero.
    Click(d, 2237);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(2, OpenPageEditDlg(nullptr, &page_));
  EXPECT_NE(std::u16string::npos, warning.find(u"The value you entered is out of range."))
      << std::string(warning.begin(), warning.end());
  EXPECT_NE(std::u16string::npos, warning.find(u"Enter a start page from 1 to 99999."));
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focusOnStart);
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof before));
}

TEST_F(DateTimeDialogTest, ReadOnlySettingsAndDefault) {
  context_->dwPermission = 0;
  oem().DateTimePageNo.bDateTime = 1;
  oem().DateTimePageNo.bPageNo = 1;
  std::vector<int> enabled;
  zplat::PushDialogScript([&](HWND d) {
    for (int id : {2237, 2238, 2064, 2066, 2239, 2240, 2241, 2077, 1051, 2080, 2082, 1032, 2060, 1, 2, 9})
      if (Enabled(d, id)) enabled.push_back(id);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(2, OpenPageEditDlg(nullptr, &page_));
  // The Date Edit button stays: the format dialog disables its own controls.
  EXPECT_EQ((std::vector<int>{2060, 1, 2, 9}), enabled);

  // The second half runs in the same sheet with permission restored. Default followed by OK must
  // replace the date block with the default settings, yet leave the separate date format record
  // alone.
  context_->dwPermission = 1;
  oem().DateTimePageNo.nDT_Position = 3;
  oem().DateTimePageNo.nPN_StartNum = 44;
  oem().DPE_DateTime.wDateFormat = 4;
  zplat::PushDialogScript([&](HWND d) {
    Click(d, 1032);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  const DATETIMEPAGENO& d = GetDefaultOemDev()->DateTimePageNo;
  EXPECT_EQ(+d.bDateTime, +oem().DateTimePageNo.bDateTime);
  EXPECT_EQ(+d.nDT_Position, +oem().DateTimePageNo.nDT_Position);
  EXPECT_EQ(+d.nPN_StartNum, +oem().DateTimePageNo.nPN_StartNum);
  // Default leaves the date format alone.
  EXPECT_EQ(4, +oem().DPE_DateTime.wDateFormat);
}

// Uses a model without the dialog type feature, which leads to template 191.
class PlainLayoutTest : public DateTimeDialogTest {
 protected:
  void SetUp() override {
    ModelSetup s;
    s.pszDlgType = nullptr;
    Start(s);
  }
};

TEST_F(PlainLayoutTest, WithoutTheSwitchTheShortDialogSkipsPagesAndResetsAStartPageOfZero) {
  oem().DateTimePageNo.bPageNo = 1;
  // In this layout list 1051 holds the pages to skip and stores them in nPN_PrintCover, counted
  // from zero: First and Last Page, the third row, is stored as 2.
  oem().DateTimePageNo.nPN_PrintCover = 0;
  oem().nEasySetKind = 1;
  LONG dialogId = 0;
  std::vector<std::u16string> skips;
  std::u16string startAfterUncheck;
  bool hasColour = true;
  zplat::PushDialogScript([&](HWND d) {
    dialogId = LONG(GetWindowLongPtrW(d, GWLP_ID));
    skips = Items(d, 1051);
    hasColour = GetDlgItem(d, 2064) != nullptr;
    // Zero is out of range, so unchecking the page numbers puts the default start page back in the
    // edit. They are then checked again, and OK stores that default without a range message.
    TypeInto(d, 2240, u"0");
    Click(d, 2239);
    startAfterUncheck = Text(d, 2240);
    Click(d, 2239);
    Pick(d, 1051, u"First and Last Page");
    Picture(d, "datetime-page-edit-191.png");
    Click(d, IDOK);
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_EQ(191, dialogId);
  EXPECT_FALSE(hasColour);
  EXPECT_EQ((std::vector<std::u16string>{u"None", u"First Page", u"First and Last Page"}), skips);
  // Unchecking with 0 in the start page puts the default back and marks the settings changed.
  const LONG defaultStart = GetDefaultOemDev()->DateTimePageNo.nPN_StartPage;
  // The edit text has 16-bit characters, so it is widened one by one to match to_wstring; that is
  // enough for digits.
  EXPECT_EQ(std::to_wstring(defaultStart), std::wstring(startAfterUncheck.begin(), startAfterUncheck.end()));
  EXPECT_EQ(3, +oem().nEasySetKind);
  EXPECT_EQ(2, +oem().DateTimePageNo.nPN_PrintCover);
  EXPECT_EQ(defaultStart, +oem().DateTimePageNo.nPN_StartPage);
}

// Repeats the refusal checks on template 191, which shares the check box ids of the full dialog
// but is laid out differently.
TEST_F(PlainLayoutTest, TheRulesRefuseTheDateAndPageNumberChecks) {
  ExpectDateAndPageNumberChecksRefused();
}

// Uses page number type TYPE2, where the start number is edited in a dialog of its own and the
// page edit dialog only shows a sample of it.
class PageNumberFormatLayoutTest : public DateTimeDialogTest {
 protected:
  void SetUp() override {
    ModelSetup s;
    s.pszPageNumberType = "TYPE2";
    Start(s);
  }
};

TEST_F(PageNumberFormatLayoutTest, TheFormatRowTakesThePlaceOfTheStartNumber) {
  oem().DateTimePageNo.bPageNo = 1;
  oem().DateTimePageNo.bPN_PageNumFormat = 3;
  oem().DateTimePageNo.nPN_StartNum = 8;
  bool startRowHidden = false, formatRowShown = false;
  std::u16string formatSample, sampleAfterStart;
  LONG startDialog = 0;
  int low = 0, high = 0;
  zplat::PushDialogScript([&](HWND d) {
    // The edit 2241 still exists in this layout and is merely hidden, so code that reads it would
    // find a control and a value the user cannot see.
    startRowHidden = !Visible(d, 1606) && !Visible(d, 2241) && !Visible(d, 1378) && !Visible(d, 1392);
    formatRowShown = Visible(d, 2548) && Visible(d, 2549) && Visible(d, 2550);
    formatSample = Text(d, 2549);
    // The format button opens the page number start dialog with the start-number range.
    zplat::PushDialogScript([&](HWND n) {
      startDialog = LONG(GetWindowLongPtrW(n, GWLP_ID));
      // UDM_GETRANGE32 writes the limits of the spin control through the two pointers, the lower
      // one by wParam and the upper one by lParam.
      SendDlgItemMessageW(n, 1378, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                          reinterpret_cast<LPARAM>(&high));
      TypeInto(n, 2241, u"15");
      Click(n, IDOK);
    });
    Click(d, 2550);
    sampleAfterStart = Text(d, 2549);
    // A start number the edit cannot hold is neither checked nor stored by OK.
    oem().DateTimePageNo.nPN_StartNum = 123456;
    // Default resets the start number in the layout with a start-number row but leaves it alone
    // here: 123456 survives this click and the OK below, although it lies far above the limit of
    // 9999.
    Click(d, 1032);
    Picture(d, "datetime-page-edit-2055-format.png");
    Click(d, IDOK);
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_TRUE(startRowHidden);
  EXPECT_TRUE(formatRowShown);
  EXPECT_EQ(u"-8-", formatSample);
  EXPECT_EQ(2551, startDialog);
  EXPECT_EQ(1, low);
  EXPECT_EQ(9999, high);
  EXPECT_EQ(u"-15-", sampleAfterStart);
  // The limits table must agree with the range read from the spin control above, since both
  // describe the same start number.
  EXPECT_EQ(1, PageNumStartNumLimits[0]);
  EXPECT_EQ(9999, PageNumStartNumLimits[1]);
  EXPECT_EQ(123456, +oem().DateTimePageNo.nPN_StartNum);
}

// With the start number edited only through the page number start dialog, switching page numbers
// off does not judge the hidden start-number edit: the number chosen in that dialog stays.
TEST_F(PageNumberFormatLayoutTest, PageNumbersOffKeepTheStartNumberOfTheFormatDialog) {
  oem().DateTimePageNo.bPageNo = 1;
  oem().DateTimePageNo.nPN_StartNum = 0;  // outside the range, as a stored setting may be
  zplat::PushDialogScript([&](HWND d) {
    zplat::PushDialogScript([&](HWND n) {
      TypeInto(n, 2241, u"15");
      Click(n, IDOK);
    });
    // The order matters: the inner dialog first stores 15, and only then are the page numbers
    // switched off. A check of the hidden edit at that point could replace the 15 just chosen.
    Click(d, 2550);
    Click(d, 2239);
    Click(d, IDOK);
  });
  EXPECT_EQ(1, OpenPageEditDlg(nullptr, &page_));
  EXPECT_EQ(0, +oem().DateTimePageNo.bPageNo);
  EXPECT_EQ(15, +oem().DateTimePageNo.nPN_StartNum);
}

}  // namespace
