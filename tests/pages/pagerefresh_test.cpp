// The refresh every document page runs when it becomes active, on a headless page of a sheet with
// the shipped model attached: the fix-ups it runs and reports, the staple and punch positions the
// binding edge excludes, the Easy Set mark of a change, and the My Tab child's guard.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "controls/controls_fixture.h"
#include "easyset/easysetlist.h"
#include "modeldata/optionrows.h"
#include "pages/pageadapters.h"
#include "pages/pagerefresh.h"
#include "settings/papergeometry.h"

namespace {

// The fields the fix-ups write and the Easy Set selection, as the sheet saw them when it heard of a
// change.
struct Seen {
  // The kind is captured before Recorder::Proc resets it, so it shows what the previous step left
  // rather than what the reporting step will do.
  BYTE binding, pageLayout, bookletOrder, layoutMode, stapleMode, punchNum, easySetKind;
  bool operator==(const Seen&) const = default;
};

// Stands in for the property sheet. A window procedure carries no object, so the log and the
// pointers it works on are static and shared by the tests in the process; SetUp empties and sets
// them.
struct Recorder {
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == PSM_CHANGED) {
      // PSM_CHANGED carries the page's window in wParam, so a pair reads as receiver, then sender.
      changes().push_back({h, reinterpret_cast<HWND>(w)});
      if (oem) {
        // The copy must be taken before the kind is overwritten below, otherwise each entry would
        // show 1.
        seen().push_back({oem->nBinding, oem->nPageLayout, oem->nBookletOrder, oem->nLayoutMode,
                          oem->nStapleMode, oem->nPunchNum, oem->nEasySetKind});
        // Named again, so that the next change shows whether this one was marked.
        oem->nEasySetKind = 1;
        // The selection is put back together with the kind. The name is not, so SetIsNamed can
        // still be false after a marked change.
        if (list) list->current = set;
      }
    }
    return DefWindowProcW(h, m, w, l);
  }
  static std::vector<std::pair<HWND, HWND>>& changes() {
    static std::vector<std::pair<HWND, HWND>> v;
    return v;
  }
  static std::vector<Seen>& seen() {
    static std::vector<Seen> v;
    return v;
  }
  // While this is null, handles are still logged but no settings are copied and nothing is
  // renamed. The first test relies on that to see the kind the refresh leaves.
  static inline OEMDEV* oem = nullptr;
  static inline EasySetList* list = nullptr;
  static inline EasySetEntry* set = nullptr;
};

// Returns the staple or punch table of the loaded model, or null when the model has none. The
// pointer is copied out bytewise from its offset, so the field's alignment and declared type do
// not matter. The table belongs to the model data; the helpers below edit it in place.
FinishingEntry* ListOf(bool punch) {
  void* p = nullptr;
  std::memcpy(&p,
              reinterpret_cast<const BYTE*>(g_pCmnDevCap) +
                  (punch ? offsetof(CMNDCDATA, pHolePunch) : offsetof(CMNDCDATA, pStaple)),
              sizeof p);
  return static_cast<FinishingEntry*>(p);
}

// The length is bounded by the array, so a keyword that fills it without a terminator is still
// read correctly.
std::string KeywordOf(const FinishingEntry& row) {
  return std::string(row.head.szKeyword, strnlen(row.head.szKeyword, sizeof row.head.szKeyword));
}

// The keywords of the rows whose mark is set.
std::set<std::string> Marked(bool punch) {
  std::set<std::string> out;
  // A row with an empty keyword ends the table. A null table gives an empty set.
  for (FinishingEntry* row = ListOf(punch); row && row->head.szKeyword[0]; ++row)
    if (row->head.lSecond) out.insert(KeywordOf(*row));
  return out;
}

// Sets the mark to any value, zero included. A keyword that is not in the table is passed over
// silently.
void SetMark(bool punch, const std::string& keyword, LONG mark) {
  for (FinishingEntry* row = ListOf(punch); row && row->head.szKeyword[0]; ++row)
    if (KeywordOf(*row) == keyword) row->head.lSecond = mark;
}

// The marks live in the model's tables, not in the page, so they carry over from one case to the
// next within a test unless cleared here.
void ClearMarks() {
  for (bool punch : {false, true})
    for (FinishingEntry* row = ListOf(punch); row && row->head.szKeyword[0]; ++row) row->head.lSecond = 0;
}

// Looks the setting's value up in the model, so the tests name a position by keyword. An unknown
// keyword fails the test but lets it run on with 0.
BYTE ValueOf(bool punch, const std::string& keyword) {
  for (FinishingEntry* row = ListOf(punch); row && row->head.szKeyword[0]; ++row)
    if (KeywordOf(*row) == keyword) return static_cast<BYTE>(row->head.nValue);
  ADD_FAILURE() << keyword;
  return 0;
}

// Builds a frame, a sheet inside it and a page inside the sheet. The frame and the sheet use
// Recorder::Proc, so whatever the page reports to its parent is logged. An Easy Set list with the
// one set "Office" is attached to the shared work area.
class PageRefreshTest : public controlstest::PageTest {
 public:
  void SetUp() override {
    PageTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Recorder::Proc;
    wc.lpszClassName = u"RefreshTestSheet";
    // The result is not checked: the class name and procedure are the same for each test, so one
    // registration in the process is enough.
    RegisterClassW(&wc);
    frame_ = CreateWindowExW(0, u"RefreshTestSheet", u"frame", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                             nullptr, nullptr);
    // A child of the frame, so destroying the frame in TearDown takes the sheet and its pages
    // along.
    sheet_ = CreateWindowExW(0, u"RefreshTestSheet", u"", WS_CHILD, 0, 0, 600, 400, frame_, nullptr, nullptr,
                             nullptr);
    std::vector<zplat::test::DialogItem> items = {
        {EASYSET_COMBO_ID, u"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, u"", 100, 80},
        {EASYSET_SAVE_ID, u"BUTTON", BS_PUSHBUTTON, u"Save", 40, 14},
        {EASYSET_EDIT_ID, u"BUTTON", BS_PUSHBUTTON, u"Edit", 40, 14},
        {HINT_ICON_ID, u"STATIC", SS_OWNERDRAW, u"", 10, 10},
        {HINT_TEXT_ID, u"EDIT", ES_READONLY | ES_MULTILINE, u"", 200, 20}};
    // Kept beyond this call because the Easy Set test creates two more dialogs from the same
    // template.
    template_ = zplat::test::DialogTemplate(WS_CHILD | DS_CONTROL, 300, 200, items);
    hPage_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), sheet_,
                                        controlstest::TestPageProc, reinterpret_cast<LPARAM>(&page_));
    ASSERT_NE(hPage_, nullptr);
    SetWindowLongPtrW(hPage_, GWLP_ID, 101);
    // The shipped model's default settings: portrait, left binding, nothing to fix.
    oem().nBinding = BINDING_LEFT;
    oem().nStapleMode = 0;
    oem().nPunchNum = 0;
    list_ = CreateEasySetList();
    EasySetHeader header{};
    // Four bytes are copied without a terminator. The zeroed header also leaves the name below
    // terminated after its six letters.
    std::memcpy(header.signature, EASYSET_SIGNATURE, 4);
    header.versionnum = EASYSET_VERSION;
    std::u16string name = u"Office";
    std::copy(name.begin(), name.end(), header.name);
    set_ = AllocEasySetEntry(&header, nullptr);
    // From here the entry is released with the list; set_ is only a reference to it and must not
    // be freed on its own.
    ASSERT_TRUE(AppendEasySet(list_, set_, EASYSET_KIND_SHARED));
    list_->current = set_;
    context_->UiData.WorkArea.pEasySetList = list_;
    NameTheSet();
    Recorder::oem = &oem();
    Recorder::list = list_;
    Recorder::set = set_;
    // The logs are static, so entries from an earlier test would otherwise still be there.
    Recorder::changes().clear();
    Recorder::seen().clear();
  }
  // The recorder lets go of the record and the list first, because messages sent while the windows
  // are destroyed still reach its procedure. The work area is detached before the list is freed,
  // and the page handle is cleared because its window went with the frame.
  void TearDown() override {
    Recorder::oem = nullptr;
    Recorder::list = nullptr;
    context_->UiData.WorkArea.pEasySetList = nullptr;
    DestroyEasySetList(list_);
    DestroyWindow(frame_);
    hPage_ = nullptr;
    PageTest::TearDown();
  }
  // The sheet's settings came from the set "Office".
  void NameTheSet() {
    oem().nEasySetKind = 1;
    std::u16string name = u"Office";
    // The whole array is cleared first, so the name is terminated and nothing of an earlier,
    // longer one remains.
    std::memset(oem().szEasySetName, 0, sizeof oem().szEasySetName);
    std::copy(name.begin(), name.end(), oem().szEasySetName);
    list_->current = set_;
  }
  // Kind, name and selection must all still point to the set. One letter is enough for the name,
  // because marking blanks all of it.
  bool SetIsNamed() {
    return oem().nEasySetKind == 1 && oem().szEasySetName[0] == u'O' && list_->current == set_;
  }
  // Two pages per sheet with a page order that does not exist.
  void TwoUpWithWrongOrder() {
    oem().bNup = 1;
    oem().nNup = 1;
    oem().nPageLayout = 9;
  }
  // A layout mode that the fix-up must move for the current orientation of the paper.
  BYTE WrongLayoutMode() {
    // The value depends on the orientation the paper resolves to: 2 when that is 1, otherwise 4. A
    // fixed value could already be right for the orientation and would then not be moved. Call
    // this after the orientation is set.
    return GetPaperOrientation(g_pCmnDevCap, oem().nOrientation, &oem()) == 1 ? 2 : 4;
  }
  // Returns an empty string when nothing is selected, since CB_GETCURSEL then gives -1.
  // CB_GETLBTEXT takes no buffer size, so item texts must stay below 64 characters.
  static std::u16string ComboText(HWND combo) {
    LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR buf[64] = {};
    if (sel >= 0) SendMessageW(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(buf));
    return buf;
  }

  HWND frame_ = nullptr;
  HWND sheet_ = nullptr;
  EasySetList* list_ = nullptr;
  EasySetEntry* set_ = nullptr;
};

// Each case breaks one setting and refreshes twice. With its bit in the mask the setting must
// move, with exactly one report; with every other bit but its own, setting, log and Easy Set must
// stay as they were.
TEST_F(PageRefreshTest, EachMaskedFixUpIsReportedAndMarksTheEasySet) {
  struct Case {
    const char* what;
    DWORD bit;
    bool fourBind;
    void (*wrong)(PageRefreshTest&);  // a setting this fix-up must move
    // Picks the one field that is compared before and after, so one loop serves all the cases.
    BYTE Seen::*field;
    bool restoresPaper;  // the selected set restores paper size and orientation
    bool marksEasySet;
  } cases[] = {
      {"binding on a four-position model", PAGE_FIX_BINDING, true,
       [](PageRefreshTest& t) { t.oem().nBinding = 200; }, &Seen::binding, false, true},
      {"page layout", PAGE_FIX_PAGE_LAYOUT, false, [](PageRefreshTest& t) { t.TwoUpWithWrongOrder(); },
       &Seen::pageLayout, false, true},
      {"booklet order", PAGE_FIX_BOOKLET_ORDER, false, [](PageRefreshTest& t) { t.oem().nBookletOrder = 0; },
       &Seen::bookletOrder, false, true},
      {"layout mode", PAGE_FIX_LAYOUT_MODE, false,
       [](PageRefreshTest& t) { t.oem().nLayoutMode = t.WrongLayoutMode(); }, &Seen::layoutMode, false, true},
      {"staple, set without paper", PAGE_FIX_STAPLE, false,
       [](PageRefreshTest& t) { t.oem().nStapleMode = ValueOf(false, "OneStapleRightTop"); },
       &Seen::stapleMode, false, false},
      {"staple, set with paper", PAGE_FIX_STAPLE, false,
       [](PageRefreshTest& t) { t.oem().nStapleMode = ValueOf(false, "OneStapleRightTop"); },
       &Seen::stapleMode, true, true},
      {"punch, set without paper", PAGE_FIX_PUNCH, false,
       [](PageRefreshTest& t) { t.oem().nPunchNum = ValueOf(true, "TwoHolesRight"); }, &Seen::punchNum, false,
       false},
      {"punch, set with paper", PAGE_FIX_PUNCH, false,
       [](PageRefreshTest& t) { t.oem().nPunchNum = ValueOf(true, "TwoHolesRight"); }, &Seen::punchNum, true,
       true},
  };
  const OEMDEV start = oem();
  // This belongs to the model data rather than to the settings record, so restoring the record
  // does not bring it back; it is put back after the loop.
  const LONG savedBindingEdge = g_pCmnDevCap->BindingEdge;
  for (const Case& c : cases) {
    for (bool masked : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (masked ? ", asked for" : ", not asked for"));
      oem() = start;
      NameTheSet();
      g_pCmnDevCap->BindingEdge = c.fourBind ? 1 : 0;
      // The flag sits in the set, which outlives the case, so it is written each time. For staple
      // and punch it decides whether the fix-up marks the Easy Set.
      set_->header.restore[EASYSET_RESTORE_PAPER_SIZE] = c.restoresPaper;
      // Must come after the record is restored, or the wrong value would be overwritten.
      c.wrong(*this);
      Recorder::oem = nullptr;  // keep the kind the refresh leaves
      Recorder::list = nullptr;
      Recorder::changes().clear();
      Seen before{oem().nBinding,    oem().nPageLayout, oem().nBookletOrder, oem().nLayoutMode,
                  oem().nStapleMode, oem().nPunchNum,   oem().nEasySetKind};
      // The two spool bits ride along in the first run, yet only one change is expected, which
      // shows that they report nothing here. The other run asks for the low eight bits without the
      // one under test.
      const DWORD mask = masked ? c.bit | PAGE_FIX_NUP_SPOOL | PAGE_FIX_BOOKLET_SPOOL : 0xFF & ~c.bit;
      EXPECT_EQ(1, PageSetActiveRefresh(hPage_, &page_, 101, 0, 1, mask));
      Seen after{oem().nBinding,    oem().nPageLayout, oem().nBookletOrder, oem().nLayoutMode,
                 oem().nStapleMode, oem().nPunchNum,   oem().nEasySetKind};
      if (masked) {
        EXPECT_NE(before.*c.field, after.*c.field);
        // Exactly one report, received by the sheet and naming the page as its sender.
        EXPECT_EQ((std::vector<std::pair<HWND, HWND>>{{sheet_, hPage_}}), Recorder::changes());
        EXPECT_EQ(c.marksEasySet, !SetIsNamed());
        if (c.marksEasySet) {
          EXPECT_EQ(3, oem().nEasySetKind);
          EXPECT_EQ(0, oem().szEasySetName[0]);
          EXPECT_EQ(nullptr, list_->current);
        }
      } else {
        EXPECT_EQ(before.*c.field, after.*c.field);
        EXPECT_TRUE(Recorder::changes().empty());
        EXPECT_TRUE(SetIsNamed());
      }
    }
  }
  g_pCmnDevCap->BindingEdge = savedBindingEdge;
}

// Breaks five settings at once and compares the recorder's copies taken at each report, which
// gives both the order of the fix-ups and what was already fixed at each point.
TEST_F(PageRefreshTest, FixUpsRunInTheirOrderEachReportedOnItsOwn) {
  TwoUpWithWrongOrder();
  oem().nBookletOrder = 0;
  oem().nLayoutMode = WrongLayoutMode();
  oem().nStapleMode = ValueOf(false, "OneStapleRightTop");
  oem().nPunchNum = ValueOf(true, "TwoHolesRight");
  // With this flag a staple or punch fix-up on its own does mark the Easy Set, as the test above
  // shows. That they do not do so here therefore comes from the fix-ups that ran before them.
  set_->header.restore[EASYSET_RESTORE_PAPER_SIZE] = 1;
  const OEMDEV start = oem();
  EXPECT_EQ(1, PageSetActiveRefresh(hPage_, &page_, 110, 0, 1, 0xFF));
  // A reference to the live record, while start is a copy taken after the settings were broken.
  const OEMDEV& end = oem();
  // Each report shows the fields fixed so far and the kind the previous step left (3 once marked).
  // The staple and punch fixes read the selected set after the layout fixes have marked the
  // settings as matching none, so they mark nothing more.
  std::vector<Seen> expected = {
      {start.nBinding, end.nPageLayout, start.nBookletOrder, start.nLayoutMode, start.nStapleMode,
       start.nPunchNum, 1},
      {start.nBinding, end.nPageLayout, end.nBookletOrder, start.nLayoutMode, start.nStapleMode,
       start.nPunchNum, 3},
      {start.nBinding, end.nPageLayout, end.nBookletOrder, end.nLayoutMode, start.nStapleMode,
       start.nPunchNum, 3},
      {start.nBinding, end.nPageLayout, end.nBookletOrder, end.nLayoutMode, end.nStapleMode, start.nPunchNum,
       3},
      {start.nBinding, end.nPageLayout, end.nBookletOrder, end.nLayoutMode, end.nStapleMode, end.nPunchNum,
       1},
  };
  // A step reports first and marks afterwards. Report one shows 1; the recorder writes 1 and the
  // page layout step then writes 3, which report two shows. Report four still shows the 3 left by
  // the layout mode step. The recorder writes 1 again and the staple step leaves it, so report
  // five and the end show 1.
  EXPECT_EQ(expected, Recorder::seen());
  EXPECT_EQ(1, end.nEasySetKind);
  for (const auto& [to, from] : Recorder::changes()) {
    EXPECT_EQ(sheet_, to);
    EXPECT_EQ(hPage_, from);
  }
}

// With a host record attached and either flag 0x02 or 0x10 set, the refresh must return 1 without
// touching settings, marks or sheet, although the mask asks for everything.
TEST_F(PageRefreshTest, TheMyTabChildRefreshingLeavesEverythingAsItWas) {
  MyTabHostRecord record{};
  // The record is on the stack, so the pointer has to be cleared again before the test ends.
  context_->UiData.WorkArea.pMyTabHost = &record;
  oem().nBookletOrder = 0;
  oem().nStapleMode = ValueOf(false, "OneStapleRightTop");
  // Each of the two flags alone, then both together.
  for (DWORD flags : {0x02u, 0x10u, 0x12u}) {
    SCOPED_TRACE(flags);
    record.dwFlags = flags;
    ClearMarks();
    SetMark(false, "TwoStaplesLeft", 5);  // a mark the refresh would clear
    const OEMDEV start = oem();
    EXPECT_EQ(1, PageSetActiveRefresh(hPage_, &page_, 101, 1, 1, 0xFF));
    // Comparing the whole record also catches a change to a field that this test did not break.
    EXPECT_EQ(0, std::memcmp(&start, &oem(), sizeof start));
    EXPECT_TRUE(Recorder::changes().empty());
    EXPECT_EQ((std::set<std::string>{"TwoStaplesLeft"}), Marked(false));
    EXPECT_TRUE(Marked(true).empty());
  }
  // Other flags do not stop the refresh.
  record.dwFlags = 0x01 | 0x04 | 0x08;
  EXPECT_EQ(1, PageSetActiveRefresh(hPage_, &page_, 101, 1, 1, 0xFF));
  EXPECT_NE(0, oem().nBookletOrder);
  // These are the positions excluded by left binding. TwoStaplesLeft, still marked from the last
  // round, is gone, so the old marks were cleared as well.
  EXPECT_EQ((std::set<std::string>{"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"}), Marked(false));
  context_->UiData.WorkArea.pMyTabHost = nullptr;
}

// In these arrays index 0 holds the staple keywords and index 1 the punch keywords. Left binding
// excludes the positions on the right and along the top.
const std::set<std::string> kLeftExcluded[2] = {
    {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"},
    {"TwoHolesRight", "TwoHolesTop", "ThreeHolesRight", "ThreeHolesTop", "FourHolesRight", "FourHolesTop"}};
const std::set<std::string> kRightExcluded[2] = {
    {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop"},
    {"TwoHolesLeft", "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft", "FourHolesTop"}};
// Top binding excludes both sides. The single corner staples, OneStapleLeftTop and
// OneStapleRightTop, stay available.
const std::set<std::string> kTopExcluded[2] = {{"TwoStaplesLeft", "TwoStaplesRight"},
                                               {"TwoHolesLeft", "TwoHolesRight", "ThreeHolesLeft",
                                                "ThreeHolesRight", "FourHolesLeft", "FourHolesRight"}};

// Calls the marking step directly. The control id selects the tables: 0 means both, a staple
// control only the staples, a punch control only the punches, and another id neither, though the
// page is still repainted.
TEST_F(PageRefreshTest, StaplePunchMarksFollowTheBindingEdge) {
  const std::set<std::string> none;
  struct Case {
    const char* what;
    BYTE binding;
    LONG controlId;
    const std::set<std::string>* staple;
    const std::set<std::string>* punch;
  } cases[] = {
      {"left, both lists", BINDING_LEFT, 0, &kLeftExcluded[0], &kLeftExcluded[1]},
      {"right, both lists", BINDING_RIGHT, 0, &kRightExcluded[0], &kRightExcluded[1]},
      {"top, both lists", BINDING_TOP, 0, &kTopExcluded[0], &kTopExcluded[1]},
      {"staple check box", BINDING_RIGHT, 1026, &kRightExcluded[0], &none},
      {"staple list", BINDING_TOP, 1047, &kTopExcluded[0], &none},
      {"punch check box", BINDING_LEFT, 1029, &none, &kLeftExcluded[1]},
      {"punch list", BINDING_RIGHT, 1050, &none, &kRightExcluded[1]},
      {"another control", BINDING_LEFT, 1046, &none, &none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed in each round because the marking step only adds; marks for the previous edge would
    // remain.
    ClearMarks();
    oem().nBinding = c.binding;
    // Drops any pending repaint, so an update region found afterwards can only come from the call.
    ValidateRect(hPage_, nullptr);
    EXPECT_EQ(1, MarkStaplePunchByBinding(hPage_, &page_, c.controlId));
    EXPECT_EQ(*c.staple, Marked(false));
    EXPECT_EQ(*c.punch, Marked(true));
    EXPECT_TRUE(GetUpdateRect(hPage_, nullptr, FALSE)) << "repainted";
  }

  // Automatic binding resolves to left or top by the output paper, never right.
  ClearMarks();
  oem().nBinding = BINDING_AUTO;
  MarkStaplePunchByBinding(hPage_, &page_, 0);
  // The expected edge is resolved from the same settings instead of being fixed, because it
  // depends on the model's output paper.
  LONG edge = GetBindingEdge(g_pCmnDevCap, oem().nOrientation, &oem());
  ASSERT_TRUE(edge == BINDING_LEFT || edge == BINDING_TOP) << edge;
  EXPECT_EQ(edge == BINDING_LEFT ? kLeftExcluded[0] : kTopExcluded[0], Marked(false));

  // Marks are only added: one set before stays, also under another edge; a keyword that differs
  // only in letter case is never marked.
  ClearMarks();
  // Left binding does not exclude this position, so the mark can only survive because the call
  // leaves existing marks alone.
  SetMark(false, "OneStapleLeftTop", 7);
  // Rewrites the keyword in the model's table: 13 letters and the terminator make the 14 bytes,
  // the same length as before. The row then no longer matches and is absent from the result below.
  for (FinishingEntry* row = ListOf(false); row->head.szKeyword[0]; ++row)
    if (KeywordOf(*row) == "TwoStaplesTop") std::memcpy(row->head.szKeyword, "twostaplestop", 14);
  oem().nBinding = BINDING_LEFT;
  MarkStaplePunchByBinding(hPage_, &page_, 0);
  EXPECT_EQ((std::set<std::string>{"OneStapleLeftTop", "OneStapleRightTop", "TwoStaplesRight"}),
            Marked(false));

  // A model with the four binding positions: nothing is marked, nothing repainted.
  ClearMarks();
  // The positions are excluded only on models where this is 0. The page is validated first, so the
  // missing update region shows that the call returned without repainting.
  g_pCmnDevCap->BindingEdge = 1;
  ValidateRect(hPage_, nullptr);
  EXPECT_EQ(1, MarkStaplePunchByBinding(hPage_, &page_, 0));
  EXPECT_TRUE(Marked(false).empty());
  EXPECT_TRUE(Marked(true).empty());
  EXPECT_FALSE(GetUpdateRect(hPage_, nullptr, FALSE));
  g_pCmnDevCap->BindingEdge = 0;
}

TEST_F(PageRefreshTest, ActivationClearsOldMarksBeforeMarkingTheEdge) {
  SetMark(false, "TwoStaplesLeft", 1);  // left by an earlier pass under top binding
  SetMark(true, "TwoHolesLeft", 1);
  oem().nBinding = BINDING_LEFT;
  PageSetActiveRefresh(hPage_, &page_, 110, 0, 1, 0xC3);
  // Neither old mark belongs to the left-edge sets, so equality shows both that they were cleared
  // and that the clearing came before the new marks.
  EXPECT_EQ(kLeftExcluded[0], Marked(false));
  EXPECT_EQ(kLeftExcluded[1], Marked(true));
}

TEST_F(PageRefreshTest, EasySetMarkOnThePageOrOnTheMyTabPage) {
  HWND combo = GetDlgItem(hPage_, EASYSET_COMBO_ID);
  HWND save = GetDlgItem(hPage_, EASYSET_SAVE_ID);
  // The inner call adds the text and returns its index, to which the set is attached as item data.
  SendMessageW(combo, CB_SETITEMDATA, SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"Office")), LPARAM(set_));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  // Disabled beforehand, so that finding it enabled proves the call did it.
  EnableWindow(save, FALSE);

  // Stand-alone: the record and the list no longer name the set; "Untitled" is added and chosen
  // once, and Save is offered.
  for (int round = 0; round < 2; ++round) {
    // The second round starts with "Untitled" already in the combo; the count must stay at 2,
    // "Office" and "Untitled".
    NameTheSet();
    MarkEasySetModified(hPage_, &oem());
    EXPECT_EQ(3, oem().nEasySetKind);
    EXPECT_TRUE(std::all_of(std::begin(oem().szEasySetName), std::end(oem().szEasySetName),
                            [](WCHAR c) { return c == 0; }));
    EXPECT_EQ(nullptr, list_->current);
    EXPECT_EQ(2, SendMessageW(combo, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(u"Untitled", ComboText(combo));
    // The added entry has no set attached, which tells it apart from a real one.
    EXPECT_EQ(0, SendMessageW(combo, CB_GETITEMDATA, SendMessageW(combo, CB_GETCURSEL, 0, 0), 0));
    EXPECT_TRUE(IsWindowEnabled(save));
  }
  EXPECT_TRUE(Recorder::changes().empty()) << "the caller reports its own change";

  // A dialog's own record is the one marked.
  OEMDEV copy = oem();
  // A kind that is neither the 1 of a named set nor the 3 of a marked one, so the change to 3 is
  // visible. The sheet's own record must keep its 1.
  copy.nEasySetKind = 2;
  NameTheSet();
  MarkEasySetModified(hPage_, &copy);
  EXPECT_EQ(3, copy.nEasySetKind);
  EXPECT_EQ(1, oem().nEasySetKind);

  // Hosted by My Tab: the My Tab page's combo shows it, not the hosted page's own.
  HWND myTab =
      CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), sheet_,
                                 controlstest::TestPageProc, reinterpret_cast<LPARAM>(&page_));
  // Created inside the My Tab page rather than the sheet, so its parent is the page whose combo
  // must show the change.
  HWND child = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), myTab,
                                          controlstest::TestPageProc, reinterpret_cast<LPARAM>(&page_));
  MyTabHostRecord record{};
  // The host record is filled with its tag before it is attached; its flags stay zero.
  record.dwTag = MYTAB_HOST_TAG;
  context_->UiData.WorkArea.pMyTabHost = &record;
  NameTheSet();
  MarkEasySetModified(child, &oem());
  EXPECT_EQ(3, oem().nEasySetKind);
  EXPECT_EQ(u"Untitled", ComboText(GetDlgItem(myTab, EASYSET_COMBO_ID)));
  // The child's combo is still empty, so -1 means that nothing was added or selected there.
  EXPECT_EQ(-1, SendMessageW(GetDlgItem(child, EASYSET_COMBO_ID), CB_GETCURSEL, 0, 0));
  context_->UiData.WorkArea.pMyTabHost = nullptr;

  // A window without a sheet behind it changes nothing.
  HWND bare = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  NameTheSet();
  MarkEasySetModified(bare, &oem());
  EXPECT_TRUE(SetIsNamed());
  DestroyWindow(bare);
}

}  // namespace
