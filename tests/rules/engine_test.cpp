// The constraint engine on a headless page of a property sheet, with the shipped model and rules
// attached in this process: forbidden selections refused with the model's message, proposed
// changes applied or declined by the answer to the question, greyed controls, information icons
// and the built-in rules.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/sheet_context.h"
#include "driver_folder.h"
#include "messagetables.h"
#include "settings/engine.h"
#include "settings/infoicons.h"
#include "settings/optionlookup.h"
#include "settings/pagehints.h"
#include "settings/ruleeval.h"
#include "settings/ruleenv.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetcontext.h"
#include "startpass.h"
#include "startup.h"
#include "vdfc/layout.h"
#include "zplat/paths.h"
#include "common/model_override.h"

namespace {

using prctest::DriverFolder;

class EngineTest : public zplat::test::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    folder_.CopyFake("anchor", "ZEDQ_PRC.DLL")
        .Copy("ZEDQ_IMG.DLL")
        .Copy("ZEDQ_DLG.DLL")
        .Copy("ZEDQ_DEV.VDF")
        .Copy("ZEDQ_BAS.VDF");
    if (RulesSource().empty())
      folder_.Copy("ZEDQ_UIC.VDF");
    else
      folder_.Write("ZEDQ_UIC.VDF", modeloverride::CompileEdited(RulesSource()));
    anchor_ = LoadLibraryW(folder_.WinPath("ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(anchor_, nullptr);
    ASSERT_TRUE(ProcessAttachDetach(anchor_, DLL_PROCESS_ATTACH, nullptr));
    ASSERT_NE(g_pFeatureControlTable, nullptr);
    ASSERT_NE(GetDefaultOemDev(), nullptr);
    // The rules on the job's one paper type (the shipped model sets the paper per tray).
    g_pCmnDevCap->MediaTypeDetail = 0;
    context_ = sheettest::NewSheetContext();
    context_->Working.oem = *GetDefaultOemDev();
    if (GetDefaultDevOption()) context_->Working.dev.DevOption = *GetDefaultDevOption();
    context_->Working.dev.DevOption.nDisplayConstMsg = 1;
    page_ = sheettest::SheetPageOf(context_.get());
    hPage_ =
        CreateWindowExW(0, u"#32770", u"page", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hPage_, nullptr);
    SetWindowLongPtrW(hPage_, DWLP_USER, reinterpret_cast<LONG_PTR>(&page_));
  }
  // The rules of the test's driver folder: the shipped file unless a fixture writes its own.
  virtual std::string RulesSource() const { return ""; }
  void TearDown() override {
    if (hPage_) DestroyWindow(hPage_);
    if (anchor_) {
      ProcessAttachDetach(anchor_, DLL_PROCESS_DETACH, nullptr);
      FreeLibrary(anchor_);
    }
    zplat::ResetUser();
    HostTest::TearDown();
  }

  // The page as the template of a dialog id, with child controls of the given ids.
  void Page(LONG dialogId, std::initializer_list<std::pair<LONG, const char16_t*>> controls = {}) {
    SetWindowLongPtrW(hPage_, GWLP_ID, dialogId);
    for (const auto& [id, cls] : controls)
      CreateWindowExW(0, cls, u"",
                      WS_CHILD | WS_VISIBLE | (cls == std::u16string(u"BUTTON") ? BS_AUTOCHECKBOX : 0), 0, 0,
                      20, 20, hPage_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  LONG Value(const char16_t* feature, const char* option) {
    OptionEntry* p = FindFeatureOption(feature, option);
    EXPECT_NE(p, nullptr) << option;
    return p ? p->nValue : -1;
  }
  LONG Run(WORD ctl) { return DoConstraintsImpl(0, hPage_, nullptr, ctl, -1, 0); }
  // Staple ticked at that position, the copies collated as stapling wants them.
  void StapleAt(const char* position) {
    oem().bStaple = 1;
    oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", position));
    oem().bCollate = static_cast<BYTE>(Value(u"Collate", "CollateOn"));
  }
  OEMDEV& oem() { return context_->Working.oem; }
  DEVOPTION& dev() { return context_->Working.dev.DevOption; }
  const InfoIconEntry* Icon(LONG id) {
    for (const InfoIconEntry* p = InfoIconTable; p->lControlId; ++p)
      if (p->lControlId == id) return p;
    return nullptr;
  }

  DriverFolder folder_;
  HMODULE anchor_ = nullptr;
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
  HWND hPage_ = nullptr;
};

const std::u16string kWarnHead = u"This setting cannot be selected: \n";
const std::u16string kChangeHead = u"The following settings will be changed: \n";

TEST_F(EngineTest, ChangesAgainstTheShippedRules) {
  struct Case {
    const char* name;
    LONG dialog;
    WORD control;
    std::function<void(EngineTest&)> before;  // the settings before the page initialises
    std::function<void(EngineTest&)> change;  // the change the page stores
    std::vector<int> answers;
    LONG result;
    std::vector<std::pair<UINT, std::u16string>> boxes;  // style and text asked
    std::function<void(EngineTest&)> check;
  };
  const Case cases[] = {
      {"punching on A5 is refused",
       110,
       1029,
       [](EngineTest& t) { t.oem().nPaperSize = static_cast<SHORT>(t.Value(u"PaperSize", "A5")); },
       [](EngineTest& t) { t.oem().bPunch = static_cast<BYTE>(t.Value(u"HolePunch", "HolePunchON")); },
       {},
       CONSTRAINT_FORBIDDEN,
       {{MB_ICONWARNING, kWarnHead + u"Hole punching is not available for A5 and Statement paper."}},
       nullptr},
      {"a punch kind kept on A5 while punching is off is allowed",
       110,
       1050,
       [](EngineTest& t) { t.oem().nPaperSize = static_cast<SHORT>(t.Value(u"PaperSize", "A5")); },
       [](EngineTest& t) { t.oem().nPunchNum = static_cast<BYTE>(t.Value(u"HolePunch_op", "TwoHolesLeft")); },
       {},
       CONSTRAINT_OK,
       {},
       nullptr},
      {"half fold on A4 is refused",
       110,
       1053,
       nullptr,
       [](EngineTest& t) { t.oem().nFoldingMode = static_cast<BYTE>(t.Value(u"Folding_op", "FoldHalf")); },
       {},
       CONSTRAINT_FORBIDDEN,
       {{MB_ICONWARNING, kWarnHead + u"Half fold needs A3 or Ledger paper."}},
       nullptr},
      {"folding turns stapling off after Yes",
       110,
       1037,
       [](EngineTest& t) { t.StapleAt("TwoStaplesLeft"); },
       [](EngineTest& t) { t.oem().bFolding = static_cast<BYTE>(t.Value(u"Folding", "FoldingON")); },
       {IDYES},
       CONSTRAINT_OK,
       {{MB_YESNO | MB_ICONQUESTION,
         kChangeHead + u"- Staple will be turned off: folded sets are not stapled. \n"}},
       [](EngineTest& t) { EXPECT_EQ(t.oem().bStaple, t.Value(u"Staple", "StapleOFF")); }},
      {"never-evaluated rules add nothing: a half fold on A3 only turns stapling off",
       110,
       1037,
       [](EngineTest& t) {
         t.oem().nPaperSize = static_cast<SHORT>(t.Value(u"PaperSize", "A3"));
         t.oem().nFoldingMode = static_cast<BYTE>(t.Value(u"Folding_op", "FoldHalf"));
         t.StapleAt("TwoStaplesLeft");
       },
       [](EngineTest& t) { t.oem().bFolding = static_cast<BYTE>(t.Value(u"Folding", "FoldingON")); },
       {IDYES},
       CONSTRAINT_OK,
       {{MB_YESNO | MB_ICONQUESTION,
         kChangeHead + u"- Staple will be turned off: folded sets are not stapled. \n"}},
       [](EngineTest& t) { EXPECT_EQ(t.oem().bStaple, t.Value(u"Staple", "StapleOFF")); }},
      {"folding keeps stapling after No",
       110,
       1037,
       [](EngineTest& t) { t.StapleAt("TwoStaplesLeft"); },
       [](EngineTest& t) { t.oem().bFolding = static_cast<BYTE>(t.Value(u"Folding", "FoldingON")); },
       {IDNO},
       CONSTRAINT_DECLINED,
       {{MB_YESNO | MB_ICONQUESTION,
         kChangeHead + u"- Staple will be turned off: folded sets are not stapled. \n"}},
       [](EngineTest& t) { EXPECT_EQ(t.oem().bStaple, t.Value(u"Staple", "StapleON")); }},
      {"without constraint messages the change is applied unasked",
       110,
       1037,
       [](EngineTest& t) {
         t.StapleAt("TwoStaplesLeft");
         t.dev().nDisplayConstMsg = 0;
       },
       [](EngineTest& t) { t.oem().bFolding = static_cast<BYTE>(t.Value(u"Folding", "FoldingON")); },
       {},
       CONSTRAINT_OK,
       {},
       [](EngineTest& t) { EXPECT_EQ(t.oem().bStaple, t.Value(u"Staple", "StapleOFF")); }},
      {"ticking Staple with its list on Off takes the first position",
       110,
       1026,
       [](EngineTest& t) { t.oem().bCollate = static_cast<BYTE>(t.Value(u"Collate", "CollateOn")); },
       [](EngineTest& t) { t.oem().bStaple = static_cast<BYTE>(t.Value(u"Staple", "StapleON")); },
       {IDYES},
       CONSTRAINT_OK,
       {{MB_YESNO | MB_ICONQUESTION,
         kChangeHead + u"- Staple will be set to 1 Staple Left: a ticked Staple needs a position. \n"}},
       [](EngineTest& t) { EXPECT_EQ(t.oem().nStapleMode, t.Value(u"Staple_op", "OneStapleLeftTop")); }},
      {"a position kept while Staple is off moves no tray",
       110,
       1179,
       [](EngineTest& t) { t.oem().nStapleMode = static_cast<BYTE>(t.Value(u"Staple_op", "TwoStaplesLeft")); },
       [](EngineTest& t) { t.oem().nOutBin = static_cast<SHORT>(t.Value(u"OutputTray", "OutputTrayInner")); },
       {},
       CONSTRAINT_OK,
       {},
       [](EngineTest& t) { EXPECT_EQ(t.oem().nOutBin, t.Value(u"OutputTray", "OutputTrayInner")); }},
      {"two messages of one change are asked once each",
       100,
       1003,
       [](EngineTest& t) {
         t.StapleAt("TwoStaplesLeft");
         t.oem().bPunch = 1;
         t.oem().nPunchNum = static_cast<BYTE>(t.Value(u"HolePunch_op", "TwoHolesLeft"));
       },
       [](EngineTest& t) { t.oem().nMediaType = static_cast<SHORT>(t.Value(u"MediaType", "MediaLabels")); },
       {IDYES},
       CONSTRAINT_OK,
       {{MB_YESNO | MB_ICONQUESTION, kChangeHead +
                                         u"- Staple will be turned off for envelopes and labels. \n\r\n"
                                         u"- Hole Punch will be turned off for envelopes and labels. \n"}},
       [](EngineTest& t) {
         EXPECT_EQ(t.oem().bStaple, t.Value(u"Staple", "StapleOFF"));
         EXPECT_EQ(t.oem().bPunch, t.Value(u"HolePunch", "HolePunchOFF"));
       }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    Page(c.dialog);
    if (c.before) c.before(*this);
    ASSERT_EQ(Run(0), CONSTRAINT_OK);  // the page initialises: nothing is asked
    ASSERT_TRUE(zplat::MessageBoxLog().empty());
    c.change(*this);
    for (int a : c.answers) zplat::PushMessageBoxAnswer(a);
    EXPECT_EQ(Run(c.control), c.result);
    const auto& log = zplat::MessageBoxLog();
    ASSERT_EQ(log.size(), c.boxes.size());
    for (size_t i = 0; i < log.size(); ++i) {
      EXPECT_EQ(log[i].type, c.boxes[i].first);
      EXPECT_EQ(log[i].caption, u"Printing Preferences");
      EXPECT_EQ(log[i].text, c.boxes[i].second);
    }
    if (c.check) c.check(*this);
  }
}

TEST_F(EngineTest, RulesGreyOutControlsAndShowInformationIcons) {
  Page(110, {{1026, u"BUTTON"}, {1037, u"BUTTON"}, {1014, u"BUTTON"}, {1111, u"STATIC"}});
  HWND staple = GetDlgItem(hPage_, 1026);
  oem().bCollate = static_cast<BYTE>(Value(u"Collate", "CollateOff"));
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  EXPECT_TRUE(IsWindowEnabled(staple));
  ASSERT_NE(Icon(1111), nullptr);
  EXPECT_FALSE(Icon(1111)->bOn);

  // Stapling collates: the question, then Collate on with its icon and reason.
  oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "TwoStaplesLeft"));
  oem().bStaple = 1;
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(1026), CONSTRAINT_OK);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            kChangeHead + u"- Collate will be turned on: stapled copies are collated. \n");
  EXPECT_EQ(oem().bCollate, Value(u"Collate", "CollateOn"));
  EXPECT_EQ(SendMessageW(GetDlgItem(hPage_, 1014), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(Icon(1111)->bOn);
  EXPECT_EQ(std::u16string(Icon(1111)->szText),
            u"This setting was changed because:\r\nStapled copies are always collated.");
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(hPage_, 1111), GWL_STYLE) & WS_VISIBLE);

  // Folding greys the Staple check box out (and unticks it after Yes); unfolding enables it again.
  oem().bFolding = 1;
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(1037), CONSTRAINT_OK);
  EXPECT_FALSE(IsWindowEnabled(staple));
  EXPECT_EQ(oem().bStaple, 0);
  EXPECT_EQ(IsControlGreyed(110, 1026, g_pFeatureControlTable), 1);
  EXPECT_FALSE(Icon(1111)->bOn);  // no stapling: no reason to collate
  oem().bFolding = 0;
  EXPECT_EQ(Run(1037), CONSTRAINT_OK);
  EXPECT_TRUE(IsWindowEnabled(staple));
  EXPECT_EQ(IsControlGreyed(110, 1026, g_pFeatureControlTable), 0);
}

TEST_F(EngineTest, UnavailableOptionsAreMarkedAndFreedAgain) {
  Page(100);
  OptionEntry* fourHoles = FindFeatureOption(u"HolePunch", "HolePunchON");
  OptionEntry* halfFold = FindFeatureOption(u"Folding_op", "FoldHalf");
  ASSERT_NE(fourHoles, nullptr);
  ASSERT_NE(halfFold, nullptr);
  oem().nPaperSize = static_cast<SHORT>(Value(u"PaperSize", "A5"));
  EXPECT_EQ(Run(0), CONSTRAINT_OK);
  EXPECT_EQ(+fourHoles->bRuleDisabled, 1);
  EXPECT_EQ(+halfFold->bRuleDisabled, 1);
  oem().nPaperSize = static_cast<SHORT>(Value(u"PaperSize", "A3"));
  EXPECT_EQ(Run(1000), CONSTRAINT_OK);
  EXPECT_EQ(+fourHoles->bRuleDisabled, 0);
  EXPECT_EQ(+halfFold->bRuleDisabled, 0);
}

TEST_F(EngineTest, BuiltInPosterRules) {
  ASSERT_NE(g_pCmnDevCap, nullptr);
  g_pCmnDevCap->Poster = 1;
  Page(101);
  oem().bScaleAuto = 0;
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  // Poster kinds of N-up are marked unavailable while zoom is manual.
  OptionEntry* poster = FindFeatureOption(u"Nup_op", "2x2");
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(+poster->bRuleDisabled, 1);

  // Choosing a poster kind with manual zoom is refused.
  oem().bNup = 1;
  oem().nNup = 7;
  EXPECT_EQ(Run(1025), CONSTRAINT_FORBIDDEN);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text, kWarnHead + u"Poster printing needs Zoom set to Auto.");

  // Turning N-up on with a poster kind and manual zoom: one page per sheet, after Yes.
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(1779), CONSTRAINT_OK);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 2u);
  EXPECT_EQ(zplat::MessageBoxLog()[1].text,
            u"The following settings will be changed:\r\n- Pages per Sheet will be set to 1 for poster "
            u"printing. \n");
  EXPECT_EQ(oem().nNup, 1);
}

TEST_F(EngineTest, BuiltInStapleRulesFollowTheBindingEdge) {
  // Two staples at the left edge while the binding is on the right: refused with the model's text.
  Page(110);
  oem().nBinding = 16;
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  oem().bStaple = 1;
  oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "TwoStaplesLeft"));
  EXPECT_EQ(Run(1047), CONSTRAINT_FORBIDDEN);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            kWarnHead + u"This finishing is not available at the left edge for this binding position.");

  // Moving the binding to the right with the staples on the left: the staples follow, after Yes.
  oem().nBinding = 15;
  Page(101);
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  oem().nBinding = 16;
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(1046), CONSTRAINT_OK);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 2u);
  EXPECT_EQ(zplat::MessageBoxLog()[1].text,
            kChangeHead + u"\r\n- Two staples will move to the left edge for this binding position. \n");
  EXPECT_EQ(oem().nStapleMode, 6);
}

TEST_F(EngineTest, TwoSidedPrintingRules) {
  // Transparencies print on one side: the question, then one-sided after Yes.
  Page(100);
  oem().nDuplex = static_cast<BYTE>(Value(u"DoubleSides", "Duplex"));
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  oem().nMediaType = static_cast<SHORT>(Value(u"MediaType", "MediaTransparency"));
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(1003), CONSTRAINT_OK);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            kChangeHead + u"- 2-Sided Printing will be turned off for this paper type. \n");
  EXPECT_EQ(oem().nDuplex, Value(u"DoubleSides", "Simplex"));

  // User-defined paper: two-sided printing is refused; the two rules that forbid it share one
  // message, which is listed once.
  oem().nMediaType = static_cast<SHORT>(Value(u"MediaType", "MediaPlain"));
  oem().nPaperSize = 256;
  oem().sizInUserDefPaperMM.cx = 2100;
  oem().sizInUserDefPaperMM.cy = 2970;
  ASSERT_EQ(Run(1000), CONSTRAINT_OK);
  Page(101);
  oem().nDuplex = static_cast<BYTE>(Value(u"DoubleSides", "Duplex"));
  EXPECT_EQ(Run(1286), CONSTRAINT_FORBIDDEN);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 2u);
  EXPECT_EQ(zplat::MessageBoxLog()[1].text,
            kWarnHead + u"2-Sided Printing is not available for user-defined paper.");
  // A size of the paper list's own (A4) allows it again.
  oem().nDuplex = static_cast<BYTE>(Value(u"DoubleSides", "Simplex"));
  oem().nPaperSize = static_cast<SHORT>(Value(u"PaperSize", "A4"));
  ASSERT_EQ(Run(1000), CONSTRAINT_OK);
  oem().nDuplex = static_cast<BYTE>(Value(u"DoubleSides", "Duplex"));
  EXPECT_EQ(Run(1286), CONSTRAINT_OK);
  EXPECT_EQ(zplat::MessageBoxLog().size(), 2u);
}

TEST_F(EngineTest, PaperSettingDialogJudgesWithTheMediaItOpenedWith) {
  struct Case {
    const char* name;
    bool sourceChanged;
    WORD control;
    bool asked;
  } cases[] = {
      {"media changed, same tray: judged with the new media", false, 1003, true},
      {"media changed after the tray: judged with the media the dialog opened with", true, 1003, false},
      {"the tray itself changed: no change message", true, 1006, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    Page(130, {{1848, u"LISTBOX"}});
    StapleAt("TwoStaplesLeft");
    oem().nMediaType = static_cast<SHORT>(Value(u"MediaType", "MediaPlain"));
    ASSERT_EQ(Run(0), CONSTRAINT_OK);
    PaperSettingSavedSource = oem().nDefaultSource;
    PaperSettingSavedMediaType = oem().nMediaType;
    if (c.sourceChanged) oem().nDefaultSource = static_cast<SHORT>(Value(u"InTray", "InTray1"));
    oem().nMediaType = static_cast<SHORT>(Value(u"MediaType", "MediaLabels"));
    zplat::PushMessageBoxAnswer(IDYES);
    EXPECT_EQ(Run(c.control), CONSTRAINT_OK);
    EXPECT_EQ(zplat::MessageBoxLog().size(), c.asked ? 1u : 0u);
    EXPECT_EQ(oem().bStaple, c.asked ? Value(u"Staple", "StapleOFF") : Value(u"Staple", "StapleON"));
  }
  PaperSettingSavedSource = 0;
  PaperSettingSavedMediaType = 0;
}

TEST_F(EngineTest, FollowUpRulesCollectPageHints) {
  auto hints = [](DWORD dialog) {
    std::vector<LONG> list;
    for (const PageHintEntry* e = PageHintTable; e->dwDialogId; ++e) {
      if (e->dwDialogId != dialog || !e->dwActive) continue;
      const LONG* p = static_cast<const LONG*>(GlobalLock(e->hHintList));
      if (p) list.assign(p, p + e->dwCount);
      GlobalUnlock(e->hHintList);
    }
    return list;
  };
  Page(100);
  // Heavy paper on both sides: the hint of the re-checked rule on the pages of the media control.
  oem().nMediaType = static_cast<SHORT>(Value(u"MediaType", "MediaThick2"));
  oem().nDuplex = static_cast<BYTE>(Value(u"DoubleSides", "Duplex"));
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  EXPECT_EQ(hints(100), std::vector<LONG>{205});
  EXPECT_EQ(hints(101), std::vector<LONG>{});
  oem().nDuplex = static_cast<BYTE>(Value(u"DoubleSides", "Simplex"));
  ASSERT_EQ(Run(1286), CONSTRAINT_OK);
  EXPECT_EQ(hints(100), std::vector<LONG>{});
}

TEST_F(EngineTest, CustomPapersOfTheSheetAreJudgedByTheirOwnSizes) {
  // The printer's custom papers: one wider than an A4 length, one narrow.
  zplat::test::OpenedPrinter printer(PRINTER_ACCESS_ADMINISTER);
  CustomPaperData data;
  memset(&data, 0, sizeof data);
  data.nCount = 2;
  auto custom = [](CustomPaperEntry& e, SHORT code, LONG w, LONG l) {
    memset(&e, 0, sizeof e);
    e.szName[0] = u'C';
    e.nCode = code;
    e.nWidth = w;
    e.nLength = l;
    e.nRight = w;
    e.nBottom = l;
  };
  custom(data.Entry[0], 512, 300000, 400000);  // micrometres
  custom(data.Entry[1], 513, 150000, 200000);
  ASSERT_TRUE(WriteCustomPaperData(printer, &data));
  context_->hPrinter = printer;
  PagePaperListsProc(nullptr, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&page_));
  const DWORD built = GetSheetPaperLists(&page_)->bPaperListsBuilt;
  ASSERT_EQ(built, 1u);

  struct Case {
    SHORT paper;
    LONG result;
  } cases[] = {{512, CONSTRAINT_FORBIDDEN}, {513, CONSTRAINT_OK}};
  for (const Case& c : cases) {
    Page(110);
    oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "StapleOff"));
    oem().nPaperSize = c.paper;
    ASSERT_EQ(Run(0), CONSTRAINT_OK);
    oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "TwoStaplesLeft"));
    EXPECT_EQ(Run(1047), c.result) << c.paper;
  }
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            kWarnHead + u"Two staples at the left edge are not available for paper wider than 297 mm.");
  HWND page = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&page_));
  PagePaperListsProc(page, WM_DESTROY, 0, 0);
  DestroyWindow(page);
}

TEST_F(EngineTest, FixedSettingsAreForcedAndLocked) {
  Page(110, {{1026, u"BUTTON"}});
  SheetRuleFields* fields = GetSheetRuleFields(&page_);
  ASSERT_NE(fields, nullptr);
  fields->FixSettings.nCount = 1;
  strcpy(fields->FixSettings.Entry[0].szFeature, "Staple");
  strcpy(fields->FixSettings.Entry[0].szValue, "StapleON");
  StapleAt("TwoStaplesLeft");
  oem().bStaple = 0;
  // The page's initialisation forces the printer's value and locks the control.
  EXPECT_EQ(Run(0), CONSTRAINT_OK);
  EXPECT_EQ(oem().bStaple, Value(u"Staple", "StapleON"));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage_, 1026)));
  // A dependent rule whose result is a fixed feature proposes nothing: folding leaves the staples.
  oem().bFolding = 1;
  EXPECT_EQ(Run(1037), CONSTRAINT_OK);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
  EXPECT_EQ(oem().bStaple, Value(u"Staple", "StapleON"));
}

TEST_F(EngineTest, ModesAndPagesWithoutSheet) {
  Page(110);
  oem().nPaperSize = static_cast<SHORT>(Value(u"PaperSize", "A5"));
  EXPECT_EQ(DoConstraintsImpl(1, hPage_, nullptr, 0, -1, 0), 0);
  EXPECT_EQ(DoConstraintsImpl(7, hPage_, nullptr, 0, -1, 0), 0);
  HWND bare = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(DoConstraintsImpl(0, bare, nullptr, 0, -1, 0), 0);
  DestroyWindow(bare);
  EXPECT_EQ(DoConstraintsImpl(0, nullptr, nullptr, 0, -1, 0), 0);
  EXPECT_TRUE(zplat::MessageBoxLog().empty());
}

// The module as a caller outside the pages uses it: ZEDQ_PRC.DLL from the build's driver folder,
// its own default settings, a sheet context on the heap and a headless page, DoConstraints by name.
TEST(DoConstraintsExport, ChangesThroughTheModule) {
  zplat::test::FreshHostRoot root;
  zplat::ResetUser();
  typedef LONG(WINAPI * PFN_DoConstraints)(LONG, HWND, HWND, WORD, LONG, ULONGLONG);
  typedef BOOL(WINAPI * PFN_ResetDocDMode)(DEVMODEW*, OEMDEV*, ULONGLONG, LPCWSTR);
  typedef BOOL(WINAPI * PFN_ResetDevDMode)(DEVDMODE*, void*, void*);
  const std::u16string path = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL");
  HMODULE prc = LoadLibraryW(path.c_str());
  ASSERT_NE(prc, nullptr);
  auto doConstraints = reinterpret_cast<PFN_DoConstraints>(GetProcAddress(prc, "DoConstraints"));
  auto resetDoc = reinterpret_cast<PFN_ResetDocDMode>(GetProcAddress(prc, "Prc_ResetDocDMode"));
  auto resetDev = reinterpret_cast<PFN_ResetDevDMode>(GetProcAddress(prc, "Prc_ResetDevDMode"));
  ASSERT_NE(doConstraints, nullptr);
  ASSERT_NE(resetDoc, nullptr);
  ASSERT_NE(resetDev, nullptr);

  sheettest::SheetContextPtr context = sheettest::NewSheetContext();
  ASSERT_TRUE(resetDoc(nullptr, &context->Working.oem, 0, nullptr));
  // The sheet context is packed: the device record is reset in an aligned copy.
  std::unique_ptr<DEVDMODE> dev(new DEVDMODE());
  ASSERT_TRUE(resetDev(dev.get(), nullptr, nullptr));
  memcpy(&context->Working.dev, dev.get(), sizeof(DEVDMODE));
  context->Working.dev.DevOption.nDisplayConstMsg = 1;
  PROPSHEETPAGEW page = sheettest::SheetPageOf(context.get());
  HWND hPage = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hPage, nullptr);
  SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(&page));
  OEMDEV& oem = context->Working.oem;

  // A5 paper (id 11), then Hole Punch ticked: refused.
  SetWindowLongPtrW(hPage, GWLP_ID, 100);
  oem.nPaperSize = 11;
  EXPECT_EQ(doConstraints(0, hPage, nullptr, 1000, -1, 0), CONSTRAINT_OK);
  SetWindowLongPtrW(hPage, GWLP_ID, 110);
  oem.bPunch = 1;
  EXPECT_EQ(doConstraints(0, hPage, nullptr, 1029, -1, 0), CONSTRAINT_FORBIDDEN);
  oem.bPunch = 0;  // the caller restores its value
  // Labels turn stapling (two staples left, id 5, collated) off once the question is answered Yes.
  oem.nStapleMode = 5;
  oem.bCollate = 1;
  oem.bStaple = 1;
  EXPECT_EQ(doConstraints(0, hPage, nullptr, 1026, -1, 0), CONSTRAINT_OK);
  SetWindowLongPtrW(hPage, GWLP_ID, 100);
  oem.nMediaType = oem.PTInfoAuto.nPaperType2 = 8;  // labels, in the automatic tray the job prints from
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(doConstraints(0, hPage, nullptr, 1003, -1, 0), CONSTRAINT_OK);
  EXPECT_EQ(oem.bStaple, 0);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 2u);  // the refusal and the question for the labels
  EXPECT_EQ(zplat::MessageBoxLog()[0].type, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            kWarnHead + u"Hole punching is not available for A5 and Statement paper.");
  EXPECT_EQ(zplat::MessageBoxLog()[1].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(zplat::MessageBoxLog()[1].text,
            kChangeHead + u"- Staple will be turned off for envelopes and labels. \n");
  EXPECT_EQ(doConstraints(1, hPage, nullptr, 0, -1, 0), 0);

  DestroyWindow(hPage);
  FreeLibrary(prc);
  zplat::ResetUser();
}

// The shipped rules on the printer's installed units: without the Stapler Unit (or the Punch Kit)
// the page's pass turns stapling (punching) off and greys its check box out; with it installed both
// stay as they are and the check box is enabled.
TEST_F(EngineTest, StaplingAndPunchingFollowTheInstalledUnits) {
  Page(110, {{1026, u"BUTTON"}, {1047, u"COMBOBOX"}, {1029, u"BUTTON"}, {1050, u"COMBOBOX"}});
  struct Case {
    const char* option;
    LONG row;  // the option's row of the model's installable options
    WORD control;
    const char16_t* feature;
    const char* on;
    const char* off;
    BYTE OEMDEV::*field;
  };
  const Case cases[] = {
      {"OpStaplerUnit", 2, 1026, u"Staple", "StapleON", "StapleOFF", &OEMDEV::bStaple},
      {"OpPunchKit", 3, 1029, u"HolePunch", "HolePunchON", "HolePunchOFF", &OEMDEV::bPunch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    for (bool installed : {false, true}) {
      const std::string value = std::string(installed ? "Ena" : "Dis") + c.option;
      const OptionEntry* row =
          FindFeatureOption(std::u16string(c.option, c.option + strlen(c.option)).c_str(), value.c_str());
      ASSERT_NE(row, nullptr) << value;
      dev().anOptionValue[c.row] = row->nValue;
      oem().*c.field = static_cast<BYTE>(Value(c.feature, c.on));
      oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "TwoStaplesLeft"));
      oem().nPunchNum = static_cast<BYTE>(Value(u"HolePunch_op", "TwoHolesLeft"));
      oem().bCollate = 1;
      EnableWindow(GetDlgItem(hPage_, c.control), TRUE);
      EXPECT_EQ(Run(0), CONSTRAINT_OK);
      EXPECT_EQ(oem().*c.field, static_cast<BYTE>(Value(c.feature, installed ? c.on : c.off))) << value;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(hPage_, c.control)) != FALSE, installed) << value;
      dev().anOptionValue[c.row] = GetDefaultDevOption()->anOptionValue[c.row];
    }
  }
}

// Rules on the printer's installable options, changed on its Configure page.
class DeviceOptionRulesTest : public EngineTest {
 protected:
  std::string RulesSource() const override {
    return "layout rules\n"
           "version \"test\"\n"
           "rule dependent\n"
           "  target Staple_op -\n"
           "  result Staple_op StapleOff\n"
           "  term OpStaplerUnit DisOpStaplerUnit compare=eq\n"
           "  postfix 0 end\n"
           "  action change param=205\n";
  }
};

TEST_F(DeviceOptionRulesTest, RemovingTheStaplerTurnsStaplingOff) {
  context_->wKind = 0x100;  // the printer's sheet
  Page(102);
  oem().nStapleMode = static_cast<BYTE>(Value(u"Staple_op", "TwoStaplesLeft"));
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  const OptionEntry* removed = FindFeatureOption(u"OpStaplerUnit", "DisOpStaplerUnit");
  ASSERT_NE(removed, nullptr);
  // The stapler unit is the third installable option of the model.
  LONG value;
  memcpy(&value, &removed->nValue, sizeof value);
  dev().anOptionValue[2] = value;
  zplat::PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(DoConstraintsImpl(0, hPage_, nullptr, 1081, 2, 0), CONSTRAINT_OK);
  ASSERT_EQ(zplat::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zplat::MessageBoxLog()[0].text,
            kChangeHead + u"- Staple will be turned off for envelopes and labels. \n");
  EXPECT_EQ(oem().nStapleMode, Value(u"Staple_op", "StapleOff"));
}

// Rules on each kind of feature whose options come from the feature option map or a capability
// list of short rows: check boxes (on/off tables), the orientation radio buttons, the two-sided
// list and a resolution after the first one. Each kind has a rule that forbids a selection and one
// that changes another setting.
class FeatureKindRulesTest : public EngineTest {
 protected:
  std::string RulesSource() const override {
    return R"(layout rules
version "test"
rule dependent
  target GlossyMode -
  result GlossyMode GlossyModeOFF
  term TonerSave TonerSaveON compare=eq
  postfix 0 end
  action change param=201
rule dependent
  target Rotate180 -
  result Rotate180 Rotate180OFF
  term Orientation Landscape compare=eq
  postfix 0 end
  action change param=202
rule dependent
  target SaveBlankPaper -
  result SaveBlankPaper SaveBlankPaperOFF
  term DoubleSides Booklet compare=eq
  postfix 0 end
  action change param=203
rule dependent
  target TonerSave -
  result TonerSave TonerSaveOFF
  term Resolution 1200dpi compare=eq
  postfix 0 end
  action change param=204
rule availability
  target Overlay -
  result Overlay OverlayON
  term Watermark WatermarkON compare=eq
  postfix 0 end
  action forbid param=201
rule availability
  target Orientation Landscape
  result Orientation Landscape
  term Nup NupON compare=eq
  postfix 0 end
  action forbid param=202
rule availability
  target DoubleSides -
  result DoubleSides Booklet
  term Staple StapleON compare=eq
  postfix 0 end
  action forbid param=203
rule availability
  target Resolution -
  result Resolution 1200dpi
  term TonerSave TonerSaveON compare=eq
  postfix 0 end
  action forbid param=204
)";
  }
};

TEST_F(FeatureKindRulesTest, EachKindForbidsAndChanges) {
  struct Case {
    const char* name;
    LONG dialog;
    WORD control;
    std::function<void(FeatureKindRulesTest&)> before;  // the settings before the page initialises
    std::function<void(FeatureKindRulesTest&)> change;  // the change the page stores
    LONG result;
    std::function<LONG(FeatureKindRulesTest&)> changed;  // the setting a Yes changes
    LONG expected;
  };
  const Case cases[] = {
      {"on/off: a watermark forbids the overlay", 104, 1205, [](auto& t) { t.oem().bWmk = 1; },
       [](auto& t) { t.oem().bOverlay = 1; }, CONSTRAINT_FORBIDDEN, nullptr, 0},
      {"on/off: toner saving turns glossy mode off", 105, 1009, [](auto& t) { t.oem().bGlossyMode = 1; },
       [](auto& t) { t.oem().bTonerSave = 1; }, CONSTRAINT_OK,
       [](auto& t) { return LONG{t.oem().bGlossyMode}; }, 0},
      {"orientation: N-up forbids landscape", 100, 1023, [](auto& t) { t.oem().bNup = 1; },
       [](auto& t) { t.oem().nOrientation = 2; }, CONSTRAINT_FORBIDDEN, nullptr, 0},
      {"orientation: landscape turns the rotation off", 100, 1023, [](auto& t) { t.oem().bRotate180 = 1; },
       [](auto& t) { t.oem().nOrientation = 2; }, CONSTRAINT_OK,
       [](auto& t) { return LONG{t.oem().bRotate180}; }, 0},
      {"two-sided: stapling forbids the booklet", 101, 1286, [](auto& t) { t.oem().bStaple = 1; },
       [](auto& t) { t.oem().nDuplex = 3; }, CONSTRAINT_FORBIDDEN, nullptr, 0},
      {"two-sided: a booklet turns blank-page saving off", 101, 1286,
       [](auto& t) { t.oem().bStopBlankPaper = 1; }, [](auto& t) { t.oem().nDuplex = 3; }, CONSTRAINT_OK,
       [](auto& t) { return LONG{t.oem().bStopBlankPaper}; }, 0},
      {"resolution: toner saving forbids 1200 dpi", 105, 1013, [](auto& t) { t.oem().bTonerSave = 1; },
       [](auto& t) { t.oem().byResolution = static_cast<BYTE>(t.Value(u"Resolution", "1200dpi")); },
       CONSTRAINT_FORBIDDEN, nullptr, 0},
      {"resolution: 1200 dpi turns toner saving off", 105, 1013, [](auto& t) { t.oem().bTonerSave = 0; },
       [](auto& t) {
         t.oem().byResolution = static_cast<BYTE>(t.Value(u"Resolution", "1200dpi"));
         t.oem().bTonerSave = 1;
       },
       CONSTRAINT_OK, [](auto& t) { return LONG{t.oem().bTonerSave}; }, 0},
  };
  ASSERT_EQ(Value(u"Resolution", "1200dpi"), 1);
  ASSERT_EQ(Value(u"Orientation", "Landscape"), 2);
  ASSERT_EQ(Value(u"DoubleSides", "Booklet"), 3);
  ASSERT_EQ(Value(u"TonerSave", "TonerSaveON"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oem() = *GetDefaultOemDev();
    Page(c.dialog);
    c.before(*this);
    ASSERT_EQ(Run(0), CONSTRAINT_OK);
    c.change(*this);
    if (c.changed) zplat::PushMessageBoxAnswer(IDYES);
    const size_t boxes = zplat::MessageBoxLog().size();
    EXPECT_EQ(Run(c.control), c.result);
    EXPECT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
    if (c.changed) {
      EXPECT_EQ(c.changed(*this), c.expected);
    }
  }
}

// The binding icons explain a booklet only while the rules leave the two-sided table's "Booklet"
// row available: stapling makes it unavailable (the fixture's rule) and the icons say nothing.
TEST_F(FeatureKindRulesTest, BindingIconsFollowTheBookletRow) {
  ASSERT_NE(g_pCmnDevCap, nullptr);
  g_pCmnDevCap->BookletPrint = 1;
  Page(101, {{2223, u"STATIC"}, {2224, u"STATIC"}});
  oem().nDuplex = 3;
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  ASSERT_NE(Icon(2224), nullptr);
  EXPECT_TRUE(Icon(2223)->bOn);
  EXPECT_TRUE(Icon(2224)->bOn);
  oem().bStaple = 1;
  ASSERT_EQ(Run(0), CONSTRAINT_OK);
  EXPECT_NE(+FindFeatureOption(u"DoubleSides", "Booklet")->bRuleDisabled, 0);
  EXPECT_FALSE(Icon(2223)->bOn);
  EXPECT_FALSE(Icon(2224)->bOn);
}

// The shipped rules evaluated by the engine over the sheet's own settings: for each scenario, which
// rules hold.
TEST_F(EngineTest, ShippedRulesHoldInTheirScenarios) {
  Page(110);
  ASSERT_EQ(Run(0), CONSTRAINT_OK);  // binds every feature to this sheet's records
  auto set = [&](const char16_t* feature, const char* option) {
    for (LONG i = 0; g_pFeatureControlTable[i].szFeature[0]; ++i) {
      const FeatureControlRow& r = g_pFeatureControlTable[i];
      if (std::u16string(r.szFeature) != feature) continue;
      WriteBoundField(r.lFieldType, r.pBoundField, Value(feature, option));
      return;
    }
    ADD_FAILURE() << option;
  };
  const std::pair<const char16_t*, const char*> baseline[] = {{u"OutputTray", "OutputTrayAuto"},
                                                              {u"Staple", "StapleOFF"},
                                                              {u"Staple_op", "StapleOff"},
                                                              {u"HolePunch", "HolePunchOFF"},
                                                              {u"HolePunch_op", "HolePunchOff"},
                                                              {u"Folding", "FoldingOFF"},
                                                              {u"Folding_op", "FoldLetter"},
                                                              {u"DoubleSides", "Simplex"},
                                                              {u"MediaType", "MediaPlain"},
                                                              {u"Combination_op", "TwoInOne"},
                                                              {u"Nup_op", "2up"},
                                                              {u"SelectColor", "SelectColorAuto"},
                                                              {u"PaperSize", "A3"},
                                                              {u"Collate", "CollateOff"},
                                                              {u"Resolution", "600dpi"},
                                                              {u"OpStaplerUnit", "EnaOpStaplerUnit"},
                                                              {u"OpPunchKit", "EnaOpPunchKit"},
                                                              {u"OpSaddleKit", "EnaOpSaddleKit"}};
  struct Case {
    std::vector<std::pair<const char16_t*, const char*>> settings;
    std::set<LONG> holding;
  } cases[] = {
      // Plain A3: nothing holds.
      {{}, {}},
      // A4 (not foldable paper) gives the half-fold availability rule.
      {{{u"PaperSize", "A4"}}, {18}},
      // Stapling, punching and folding count while their check box is ticked; a position kept in
      // the list of an unticked box counts for nothing.
      {{{u"Staple", "StapleON"}, {u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {0, 7}},
      {{{u"Staple", "StapleON"}, {u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayFinisher1"}}, {7}},
      {{{u"Staple", "StapleON"}, {u"Staple_op", "TwoStaplesLeft"}, {u"Collate", "CollateOn"}}, {}},
      {{{u"Staple_op", "TwoStaplesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {}},
      {{{u"Staple", "StapleON"}, {u"Collate", "CollateOn"}}, {11}},
      {{{u"HolePunch", "HolePunchON"}, {u"HolePunch_op", "TwoHolesLeft"}, {u"OutputTray", "OutputTrayInner"}},
       {1}},
      {{{u"HolePunch_op", "TwoHolesLeft"}, {u"OutputTray", "OutputTrayInner"}}, {}},
      {{{u"HolePunch", "HolePunchON"}}, {12}},
      {{{u"Folding", "FoldingON"}}, {2}},
      {{{u"Folding_op", "FoldHalf"}}, {}},
      {{{u"MediaType", "MediaTransparency"}}, {3, 17}},
      {{{u"MediaType", "MediaEnvelope"}}, {3, 4, 5}},
      {{{u"MediaType", "MediaLabels"}}, {4, 5}},
      // 2 Repeat is not a booklet: it leaves the print sides alone.
      {{{u"Combination_op", "TwoRepeat"}}, {}},
      {{{u"Nup_op", "16up"}}, {6}},
      {{{u"Nup_op", "16up"}, {u"SelectColor", "SelectColorMono"}}, {}},
      {{{u"PaperSize", "A5"}}, {16, 18}},
      {{{u"PaperSize", "Ledger"}}, {}},
      {{{u"MediaType", "MediaThick2"}, {u"DoubleSides", "Duplex"}}, {20}},
      {{{u"Resolution", "1200dpi"}}, {8}},
      {{{u"SelectColor", "2Color"}}, {21}},
      // The printer without its Stapler Unit, Punch Kit or Saddle Kit.
      {{{u"OpStaplerUnit", "DisOpStaplerUnit"}}, {9}},
      {{{u"OpPunchKit", "DisOpPunchKit"}}, {10}},
      {{{u"OpSaddleKit", "DisOpSaddleKit"}}, {19}},
  };
  for (const Case& c : cases) {
    for (const auto& [feature, option] : baseline) set(feature, option);
    for (const auto& [feature, option] : c.settings) set(feature, option);
    std::set<LONG> held;
    for (LONG r = 0; r < g_RuleFileHeader.lRuleCount; ++r) {
      if (g_pConstraintRules[r].dwKind == RULE_KIND_NEVER) continue;
      LONG truth = 0;
      EXPECT_EQ(EvaluateRule(hPage_, 0, r, -1, 0, nullptr, &truth), static_cast<DWORD>(RULE_STATUS_EVALUATED))
          << r;
      if (truth) held.insert(r);
    }
    EXPECT_EQ(held, c.holding) << (c.settings.empty() ? "plain A3" : c.settings[0].second);
  }
}

}  // namespace
