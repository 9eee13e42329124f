// EasySet records, the list of one sheet and the combo-box tooltip texts.
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "easyset/easysetlist.h"
#include "easysettest.h"

using easysettest::MakeEntry;

namespace {

// The header is a stored format, so its layout is pinned byte by byte. Moving or resizing a field
// would make sets that are already saved unreadable.
TEST(EasySetRecords, HeaderAndEntryFieldsSitAtTheirStoredOffsets) {
  EasySetEntry* p = MakeEntry(u"Name", 6, 0x41);
  p->kind = 1;
  // The two bytes of each value differ, so a wrong byte order or a shift by one byte shows: 0x0102
  // must be stored as 02 01.
  p->header.protect = 0x0102;
  p->header.iconOn = 0x0304;
  p->header.iconIndex = 0x0506;
  p->header.restore[7] = 1;
  p->header.comment[255] = 0x0708;
  p->header.model[36] = 0x090a;
  p->header.version[15] = 0x0b0c;
  p->header.system[31] = 0x0d0e;
  p->header.language[7] = 0x0f10;
  const BYTE* h = reinterpret_cast<const BYTE*>(&p->header);
  // The offsets follow from the field sizes in two-byte characters: the name at 8 has 32, so the
  // comment starts at 72; that has 256, so the model starts at 584; 37 more lead to 658, 16 to
  // 690, 32 to 754 and 8 to 770. Writing the last element of an array shows its full length. The
  // eight restore bytes then end at 778, where the protect flag begins.
  struct Case {
    size_t offset;
    std::vector<BYTE> bytes;
  } cases[] = {
      {0, {'V', 'E', 'E', 'S'}},
      {4, {1, 0, 0, 0}},
      {8, {'N', 0, 'a', 0}},
      {72 + 255 * 2, {0x08, 0x07}},
      {584 + 36 * 2, {0x0a, 0x09}},
      {658 + 15 * 2, {0x0c, 0x0b}},
      {690 + 31 * 2, {0x0e, 0x0d}},
      {754 + 7 * 2, {0x10, 0x0f}},
      {770 + 7, {1}},
      {778, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0, 0, 0, 0}},
      {788, {6, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(0, std::memcmp(h + c.offset, c.bytes.data(), c.bytes.size())) << "offset " << c.offset;
  // What other code reads through the entry pointer alone: the kind and the protect flag.
  const BYTE* e = reinterpret_cast<const BYTE*>(p);
  LONG kind;
  SHORT protect;
  // The bytes are copied out, not read through a cast pointer, so neither alignment nor the
  // field's type matters. The header starts 8 bytes into the entry, which puts the protect flag at
  // 8 + 778 = 786.
  std::memcpy(&kind, e + 4, 4);
  std::memcpy(&protect, e + 786, 2);
  EXPECT_EQ(1, kind);
  EXPECT_EQ(0x0102, protect);
  // The text follows the record in the same block.
  EXPECT_EQ(e + 824, p->text);
  // MakeEntry fills the text with rising bytes from the given start, so byte 5 is 0x46.
  EXPECT_EQ(0x41 + 5, p->text[5]);
  // Entry and text share one block, so a single GlobalFree releases both.
  GlobalFree(p);
}

// The four signature bytes must match exactly, in case and order, and the version must be 1: both
// 0 and 2 are refused. A null header is invalid, not an error.
TEST(EasySetRecords, HeaderValidity) {
  EasySetEntry* p = MakeEntry(u"A", 0, 0);
  struct Case {
    const char* signature;
    DWORD version;
    BOOL valid;
  } cases[] = {
      {"VEES", 1, TRUE}, {"VEEs", 1, FALSE}, {"SEEV", 1, FALSE}, {"VEES", 0, FALSE}, {"VEES", 2, FALSE}};
  for (const Case& c : cases) {
    // Only the four characters are copied; the signature field has no terminator.
    std::memcpy(p->header.signature, c.signature, 4);
    p->header.versionnum = c.version;
    EXPECT_EQ(c.valid, IsValidEasySetHeader(&p->header)) << c.signature << " " << c.version;
  }
  EXPECT_FALSE(IsValidEasySetHeader(nullptr));
  GlobalFree(p);
}

TEST(EasySetRecords, CopyHasItsOwnTextAndTheSameFields) {
  EasySetEntry* p = MakeEntry(u"Copy me", 300, 0x5a);
  p->isDefault = 1;
  p->kind = 1;
  EasySetEntry* q = CopyEasySet(p);
  ASSERT_NE(nullptr, q);
  // The copy's text pointer must lead into its own block, directly behind the record, not to the
  // original's text.
  EXPECT_EQ(reinterpret_cast<BYTE*>(q + 1), q->text);
  // The comparison stops before the text pointer, the one field that has to differ between the
  // two. It covers only what is declared ahead of that pointer.
  EXPECT_EQ(0, std::memcmp(p, q, offsetof(EasySetEntry, text)));
  EXPECT_EQ(0, std::memcmp(p->text, q->text, 300));
  GlobalFree(p);  // the copy does not depend on the original
  // The pattern wraps at 256: 0x5a + 299 is 389, which leaves 133 (0x85) in a byte. Reading it
  // after the original is freed shows that the copy stands alone.
  EXPECT_EQ(BYTE(0x5a + 299), q->text[299]);
  GlobalFree(q);
  EXPECT_EQ(nullptr, CopyEasySet(nullptr));
}

// Both variables are shared by the whole process, so a test that changes one has to put it back.
TEST(EasySetRecords, ProcessWideStateStartsEmpty) {
  EXPECT_EQ(-1, EditEasySetSelIndex);
  for (BYTE b : CurrentRestoreItems) EXPECT_EQ(0, b);
}

class EasySetListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = CreateEasySetList();
    ASSERT_NE(nullptr, list_);
  }
  void TearDown() override { DestroyEasySetList(list_); }
  // The list owns the entry from here on and frees it in TearDown. The returned pointer is for
  // comparing only and must not be freed.
  EasySetEntry* Add(const char16_t* name, LONG kind, LONG isDefault = 0) {
    EasySetEntry* p = MakeEntry(name, 4, 0);
    p->isDefault = isDefault;
    EXPECT_TRUE(AppendEasySet(list_, p, kind));
    return p;
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> v;
    for (EasySetEntry* p = GetFirstEasySet(list_); p; p = GetNextEasySet(p)) v.emplace_back(p->header.name);
    return v;
  }
  EasySetList* list_ = nullptr;
};

// The idle selection is -1 because 0 is a real position, the first row of the combo box.
TEST_F(EasySetListTest, NewListIsEmptyWithAnIdleComboTip) {
  EXPECT_EQ(nullptr, GetFirstEasySet(list_));
  EXPECT_EQ(nullptr, GetCurrentEasySet(list_));
  EXPECT_EQ(0, CountEasySets(list_));
  EasySetComboTip* tip = GetEasySetComboTip(list_);
  ASSERT_EQ(&list_->comboTip, tip);
  EXPECT_EQ(-1, tip->lastSelection);
  EXPECT_EQ(nullptr, tip->texts);
  EXPECT_EQ(nullptr, tip->hTooltip);
}

TEST_F(EasySetListTest, AppendRefusesInvalidEntriesAndChangesNothing) {
  Add(u"First", EASYSET_KIND_SHARED);
  EasySetEntry* bad = MakeEntry(u"Bad", 0, 0);
  bad->header.signature[0] = 'X';
  EXPECT_FALSE(AppendEasySet(list_, bad, EASYSET_KIND_PERSONAL));
  // The signature is repaired so that the version alone is wrong in the second attempt.
  bad->header.signature[0] = 'V';
  bad->header.versionnum = 2;
  EXPECT_FALSE(AppendEasySet(list_, bad, EASYSET_KIND_PERSONAL));
  // The refused calls asked for the personal kind, yet the entry still has kind 0: the check comes
  // before any field is written.
  EXPECT_EQ(0, bad->kind);
  EXPECT_FALSE(AppendEasySet(nullptr, bad, 0));
  EXPECT_FALSE(AppendEasySet(list_, nullptr, 0));
  EXPECT_EQ(1, CountEasySets(list_));
  EXPECT_EQ(list_->head, list_->tail);
  // A refused entry stays with the caller, who has to free it.
  GlobalFree(bad);
}

TEST_F(EasySetListTest, AppendSetsKindClearsLinksAndKeepsOrder) {
  EasySetEntry* stale = MakeEntry(u"Second", 0, 0);
  // Links that point nowhere would crash a walk through the list if Append left them in. The entry
  // goes in between two others, so both of its links are checked.
  stale->previous = stale->next = reinterpret_cast<EasySetEntry*>(0x10);  // left over from a copy
  EasySetEntry* first = Add(u"First", EASYSET_KIND_SHARED, 1);
  ASSERT_TRUE(AppendEasySet(list_, stale, EASYSET_KIND_PERSONAL));
  EasySetEntry* third = Add(u"Third", EASYSET_KIND_SHARED);
  EXPECT_EQ(EASYSET_KIND_PERSONAL, stale->kind);
  EXPECT_EQ(first, stale->previous);
  EXPECT_EQ(third, stale->next);
  EXPECT_EQ(nullptr, first->previous);
  EXPECT_EQ(nullptr, third->next);
  EXPECT_EQ(third, list_->tail);
  EXPECT_EQ((std::vector<std::u16string>{u"First", u"Second", u"Third"}), Names());
}

// The counts go by kind: for {0, 0, 1, 0, 1} the three zeros, Default included, are shared and the
// two ones personal, five in all.
TEST_F(EasySetListTest, CountsTakeTheDefaultSetAsShared) {
  struct Case {
    std::vector<LONG> kinds;  // the first one is the Default set
    LONG all, shared, personal;
  } cases[] = {
      {{}, 0, 0, 0},
      {{0}, 1, 1, 0},
      {{0, 1, 1}, 3, 1, 2},
      {{0, 0, 1, 0, 1}, 5, 3, 2},
  };
  for (const Case& c : cases) {
    // Each case starts from an emptied list, which also puts Clear to use on lists of different
    // lengths.
    ClearEasySetList(list_);
    for (size_t i = 0; i < c.kinds.size(); ++i) Add(u"Set", c.kinds[i], i == 0);
    EXPECT_EQ(c.all, CountEasySets(list_));
    EXPECT_EQ(c.shared, CountSharedEasySets(list_));
    EXPECT_EQ(c.personal, CountPersonalEasySets(list_));
  }
  EXPECT_EQ(0, CountEasySets(nullptr));
  EXPECT_EQ(0, CountSharedEasySets(nullptr));
  EXPECT_EQ(0, CountPersonalEasySets(nullptr));
}

TEST_F(EasySetListTest, FindComparesNameExactlyAndKind) {
  EasySetEntry* shared = Add(u"Office", EASYSET_KIND_SHARED);
  EasySetEntry* personal = Add(u"Office", EASYSET_KIND_PERSONAL);
  EasySetEntry* draft = Add(u"Draft", EASYSET_KIND_PERSONAL);
  // With its terminator, a name of 31 characters fills the 32-character field completely. The last
  // case below asks for 32 characters with the same beginning and must find nothing, so the
  // comparison may not stop at the end of the stored name.
  EasySetEntry* full = Add(u"0123456789012345678901234567890", EASYSET_KIND_SHARED);  // 31 characters
  struct Case {
    const char16_t* name;
    LONG kind;
    EasySetEntry* found;
  } cases[] = {
      {u"Office", 0, shared},
      {u"Office", 1, personal},
      {u"office", 0, nullptr},
      {u"OFFICE", 1, nullptr},
      {u"Offic", 0, nullptr},
      {u"Office ", 0, nullptr},
      {u"Draft", 1, draft},
      {u"Draft", 0, nullptr},
      {u"", 0, nullptr},
      {u"0123456789012345678901234567890", 0, full},
      {u"01234567890123456789012345678901", 0, nullptr},
  };
  // The same name can exist once as shared and once as personal, and the kind decides which one is
  // found. No match on case, prefix or trailing space is accepted.
  for (const Case& c : cases)
    EXPECT_EQ(c.found, FindEasySet(list_, c.name, c.kind)) << std::string(c.name, c.name + 1) << c.kind;
  EXPECT_EQ(nullptr, FindEasySet(nullptr, u"Office", 0));
  EXPECT_EQ(nullptr, FindEasySet(list_, nullptr, 0));
}

TEST_F(EasySetListTest, PositionsAndSelection) {
  EasySetEntry* a = Add(u"A", 0, 1);
  EasySetEntry* b = Add(u"B", 0);
  EasySetEntry* c = Add(u"C", 1);
  struct Case {
    LONG position;
    EasySetEntry* entry;
  } cases[] = {{0, a}, {1, b}, {2, c}, {3, nullptr}, {-1, nullptr}, {-5, nullptr}, {1000, nullptr}};
  for (const Case& k : cases) {
    EXPECT_EQ(k.entry, GetEasySetAt(list_, k.position)) << k.position;
    // B is made current before each case, so a position outside the list is seen to clear the
    // selection: for 3 the current set goes from B to null.
    SelectEasySetAt(list_, 1);
    EXPECT_EQ(k.entry, SelectEasySetAt(list_, k.position)) << k.position;
    EXPECT_EQ(k.entry, GetCurrentEasySet(list_)) << k.position;
  }
  EXPECT_EQ(nullptr, GetEasySetAt(nullptr, 0));
  EXPECT_EQ(nullptr, SelectEasySetAt(nullptr, 0));
  EXPECT_EQ(nullptr, GetNextEasySet(nullptr));
  EXPECT_EQ(nullptr, GetFirstEasySet(nullptr));
}

TEST_F(EasySetListTest, SelectingAnEntryOutsideTheListKeepsCurrent) {
  Add(u"A", 0);
  EasySetEntry* b = Add(u"B", 1);
  ASSERT_TRUE(SelectEasySet(list_, b));
  EXPECT_EQ(b, GetCurrentEasySet(list_));
  // Membership goes by address, not contents: an equal copy outside the list is refused. Unlike a
  // bad position in SelectEasySetAt, a refused entry leaves the current one as it was.
  EasySetEntry* copy = CopyEasySet(b);  // same contents, not in the list
  EXPECT_FALSE(SelectEasySet(list_, copy));
  EXPECT_FALSE(SelectEasySet(list_, nullptr));
  EXPECT_FALSE(SelectEasySet(nullptr, b));
  EXPECT_EQ(b, GetCurrentEasySet(list_));
  GlobalFree(copy);
}

TEST_F(EasySetListTest, ClearFreesEntriesAndForgetsCurrent) {
  Add(u"A", 0);
  SelectEasySetAt(list_, 0);
  ClearEasySetList(list_);
  EXPECT_EQ(nullptr, list_->head);
  EXPECT_EQ(nullptr, list_->tail);
  EXPECT_EQ(nullptr, GetCurrentEasySet(list_));
  // Clearing empties the list but keeps the list object, which takes new entries at once.
  Add(u"B", 1);  // still usable
  EXPECT_EQ(1, CountEasySets(list_));
  DestroyEasySetList(nullptr);
  ClearEasySetList(nullptr);
}

TEST_F(EasySetListTest, ComboTipTextsNewestFirstAndResetFreesThem) {
  EasySetComboTip* tip = GetEasySetComboTip(list_);
  WCHAR* first = AddComboTipText(tip, 2, 256);
  ASSERT_NE(nullptr, first);
  // The room asked for does not include the terminator: 256 characters give 257 zeroed ones, hence
  // the <= in the loop.
  for (int i = 0; i <= 256; ++i) ASSERT_EQ(0, first[i]) << i;
  std::memcpy(first, u"old", sizeof u"old");
  // Asking for 3 leaves room for exactly "abc" and its terminator, which the copy below writes in
  // full.
  WCHAR* other = AddComboTipText(tip, 0, 3);
  std::memcpy(other, u"abc", sizeof u"abc");
  WCHAR* second = AddComboTipText(tip, 2, 256);
  std::memcpy(second, u"new", sizeof u"new");
  // Two texts exist for selection 2 and the later one wins. The older stays in the list until the
  // reset.
  EXPECT_EQ(second, FindComboTipText(tip, 2));
  EXPECT_EQ(std::u16string(u"abc"), std::u16string(FindComboTipText(tip, 0)));
  EXPECT_EQ(nullptr, FindComboTipText(tip, 1));
  EXPECT_EQ(nullptr, FindComboTipText(static_cast<const EasySetComboTip*>(nullptr), 2));

  tip->lastSelection = 4;
  // The reset frees the texts, so first, other and second must not be used after it.
  ResetComboTip(tip);
  EXPECT_EQ(nullptr, tip->texts);
  EXPECT_EQ(nullptr, FindComboTipText(tip, 2));
  EXPECT_EQ(-1, tip->lastSelection);
  // Usable again after the reset.
  ASSERT_NE(nullptr, AddComboTipText(tip, 7, 10));
  EXPECT_NE(nullptr, FindComboTipText(tip, 7));
}

// InitComboTip differs from ResetComboTip in that texts already handed out stay valid; only the
// window, the timer and the last selection are forgotten.
TEST_F(EasySetListTest, InitComboTipKeepsTheTextsButClearsTheTracking) {
  EasySetComboTip* tip = GetEasySetComboTip(list_);
  WCHAR* text = AddComboTipText(tip, 1, 8);
  tip->hCombo = reinterpret_cast<HWND>(0x20);
  tip->timerId = 9;
  tip->lastSelection = 3;
  InitComboTip(tip);
  EXPECT_EQ(text, FindComboTipText(tip, 1));
  EXPECT_EQ(nullptr, tip->hCombo);
  EXPECT_EQ(0u, tip->timerId);
  EXPECT_EQ(-1, tip->lastSelection);
}

TEST_F(EasySetListTest, ResetKillsTheTimerAndDestroysTheTooltip) {
  // Real windows are needed, since the reset works on a live timer and a live tooltip. "#32770" is
  // the system's own dialog class, so nothing has to be registered first.
  HWND hDialog =
      CreateWindowExW(0, u"#32770", u"page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND hTooltip =
      CreateWindowExW(0, u"#32770", u"tip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, hDialog);
  ASSERT_NE(nullptr, hTooltip);
  ASSERT_NE(0u, SetTimer(hDialog, 77, 1000, nullptr));
  EasySetComboTip* tip = GetEasySetComboTip(list_);
  tip->hDialog = hDialog;
  tip->timerId = 77;
  tip->hTooltip = hTooltip;
  ResetComboTip(tip);
  // KillTimer fails when the window has no timer with that ID, so a FALSE here shows that the
  // reset already removed it.
  EXPECT_FALSE(KillTimer(hDialog, 77));  // already killed
  EXPECT_FALSE(IsWindow(hTooltip));
  EXPECT_EQ(nullptr, tip->hTooltip);
  EXPECT_EQ(nullptr, tip->hDialog);
  // The reset only forgets the dialog window, which does not belong to it. The test created the
  // window and destroys it.
  DestroyWindow(hDialog);
}

TEST(EasySetIcons, NoIconStripGivesNoIcons) {
  // Without a loaded image module, and with ZEDQ_IMG when it has no icon strip, there are none.
  EXPECT_EQ(0, GetEasySetIconCount());
}

}  // namespace
