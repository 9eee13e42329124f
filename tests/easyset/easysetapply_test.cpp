// The sheet side of EasySets: list positions, applying a set to the open sheet, recognising the
// sheet's set, the sheet's list of sets and the lists a set carries.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "easyset/easysetapply.h"
#include "easyset/easysetcreate.h"
#include "easyset/easysetstore.h"
#include "colour/residentprofiles.h"
#include "easysetsheet_fixture.h"
#include "modeldata/capability.h"
#include "overlay/deviceformlist.h"

using easysetsheettest::EntryPtr;
using easysetsheettest::ListPtr;
using easysetsheettest::Text;

namespace {

// --- Positions (no sheet needed) ---------------------------------------------------------------

struct PositionCase {
  const char* what;
  LONG forms;
  DWORD shared, personal;
  BYTE overlay, switchOp;
  SHORT formPos;
  WORD wmkPos;
  // expected
  BYTE overlayAfter, switchOpAfter;
  SHORT formPosAfter;
  WORD wmkPosAfter;
  LONG result;
};

TEST(FixListPositions, BringsFormAndWatermarkPositionsIntoRange) {
  const PositionCase cases[] = {
      {"both in range", 3, 2, 1, 1, 2, 2, 2, 1, 2, 2, 2, 0},
      {"form past the end", 3, 2, 1, 1, 2, 3, 0, 1, 2, 0, 0, 0},
      {"negative form position", 3, 2, 1, 1, 2, -1, 0, 1, 2, 0, 0, 0},
      {"no forms: overlay off, host source cleared", 0, 2, 1, 1, 2, 2, 0, 0, 0, -1, 0, 0},
      {"no forms: device source kept", 0, 2, 1, 1, 3, 0, 0, 0, 3, -1, 0, 0},
      {"watermark on the last one", 1, 2, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0},
      {"watermark past shared + personal", 1, 2, 1, 0, 0, 0, 3, 0, 0, 0, 0, 1},
      {"no watermarks at all", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto oem = std::make_unique<OEMDEV>();
    std::memset(oem.get(), 0, sizeof(OEMDEV));
    oem->bOverlay = c.overlay;
    oem->nOverlay_Switch_op = c.switchOp;
    oem->nFormListPos = c.formPos;
    oem->wWmkListPos = c.wmkPos;
    EXPECT_EQ(FixListPositions(c.forms, c.shared, c.personal, oem.get()), c.result);
    EXPECT_EQ(+oem->bOverlay, +c.overlayAfter);
    EXPECT_EQ(+oem->nOverlay_Switch_op, +c.switchOpAfter);
    EXPECT_EQ(+oem->nFormListPos, +c.formPosAfter);
    EXPECT_EQ(+oem->wWmkListPos, +c.wmkPosAfter);
  }
  EXPECT_EQ(FixListPositions(1, 1, 1, nullptr), 0);
}

// --- Applying sets ---------------------------------------------------------------------------------

class EasySetApplyTest : public easysetsheettest::SheetFixture {
 protected:
  void TearDown() override {
    FreeSheetLists(&page_);
    SheetFixture::TearDown();
  }
  // A set made from the defaults with two settings changed: copies (read only with restore item
  // 1) and collation (always read).
  EasySetEntry* ChangedSet(const char16_t* name, const BYTE* restore) {
    OEMDEV o = *GetDefaultOemDev();
    o.nCopies = 6;
    o.bCollate = o.bCollate ? 0 : 1;
    EasySetEntry* e = CreateEasySetEntry(name, nullptr, restore, 0, 0, 0, printer_, u"QN450-3", &o, nullptr);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // The byte offsets where the sheet's settings differ from the copy.
  std::set<size_t> Changed(const OEMDEV& before) {
    std::set<size_t> at;
    const BYTE* a = reinterpret_cast<const BYTE*>(&before);
    const BYTE* b = reinterpret_cast<const BYTE*>(&oem());
    for (size_t i = 0; i < sizeof(OEMDEV); ++i)
      if (a[i] != b[i]) at.insert(i);
    return at;
  }
};

// Applying changes exactly the settings the set carries and its restore items let through, plus
// the record of where the settings came from.
TEST_F(EasySetApplyTest, ApplyingChangesExactlyTheSetsFields) {
  struct Case {
    const char* what;
    BYTE copiesItem;
  } cases[] = {{"copies not restored", 0}, {"copies restored", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    oem() = *GetDefaultOemDev();
    BYTE restore[8] = {};
    restore[EASYSET_RESTORE_COPIES] = c.copiesItem;
    EntryPtr set(ChangedSet(u"Two", restore));
    ASSERT_TRUE(set);
    set->kind = EASYSET_KIND_PERSONAL;
    const OEMDEV before = oem();
    // What the sheet should hold afterwards: the set's settings and the name of the set.
    OEMDEV want = before;
    want.bCollate = before.bCollate ? 0 : 1;
    if (c.copiesItem) want.nCopies = 6;
    want.nEasySetKind = EASYSET_SELECTION_PERSONAL;
    std::memset(want.szEasySetName, 0, sizeof want.szEasySetName);
    lstrcpyW(want.szEasySetName, u"Two");
    ASSERT_TRUE(ApplyEasySet(set.get(), &page_));
    std::set<size_t> expected;
    const BYTE* a = reinterpret_cast<const BYTE*>(&before);
    const BYTE* w = reinterpret_cast<const BYTE*>(&want);
    for (size_t i = 0; i < sizeof(OEMDEV); ++i)
      if (a[i] != w[i]) expected.insert(i);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Changed(before), expected);
  }
}

TEST_F(EasySetApplyTest, DefaultSetResetsTheOutputMethodOthersKeepIt) {
  const BYTE modelDefault = GetDefaultOemDev()->nOutputMethod;
  const BYTE other = BYTE(modelDefault == 1 ? 2 : 1);
  BYTE restore[8] = {};
  EntryPtr shared(ChangedSet(u"Shared One", restore));
  EntryPtr def(
      CreateEasySetEntry(u"Default", nullptr, restore, 1, 0, 0, printer_, u"QN450-3", &oem(), nullptr));
  ASSERT_TRUE(shared);
  ASSERT_TRUE(def);
  def->isDefault = 1;
  oem().nOutputMethod = other;
  ASSERT_TRUE(ApplyEasySet(shared.get(), &page_));
  EXPECT_EQ(+oem().nOutputMethod, +other);
  EXPECT_EQ(+oem().nEasySetKind, EASYSET_SELECTION_SHARED);
  EXPECT_EQ(Text(oem().szEasySetName, 32), u"Shared One");
  ASSERT_TRUE(ApplyEasySet(def.get(), &page_));
  EXPECT_EQ(+oem().nOutputMethod, +modelDefault);
  EXPECT_EQ(+oem().nEasySetKind, EASYSET_SELECTION_DEFAULT);
  EXPECT_EQ(Text(oem().szEasySetName, 32), u"");
}

// A set whose text cannot be read changes nothing, not even the settings read before the fault.
TEST_F(EasySetApplyTest, UnreadableSetChangesNothing) {
  BYTE restore[8] = {};
  restore[EASYSET_RESTORE_COPIES] = 1;
  restore[EASYSET_RESTORE_PER_PAGE] = 1;
  EntryPtr good(ChangedSet(u"Good", restore));
  ASSERT_TRUE(good);
  // The first per-page list announces more pages than any list may hold; its section comes after
  // the OEMDEV section, whose copies and collation have been read by then.
  std::u16string text(reinterpret_cast<const char16_t*>(good->text), good->header.textLength / 2);
  const size_t at = text.find(u"[InterSheet1]\r\n");
  ASSERT_NE(at, std::u16string::npos);
  ASSERT_LT(text.find(u"[OEMDEV]"), at);
  text.insert(at + 15, u"ISPerPageNum=10000\r\n");
  EasySetHeader header = good->header;
  header.textLength = DWORD(text.size() * 2);
  EntryPtr bad(AllocEasySetEntry(&header, text.data()));
  ASSERT_TRUE(bad);
  const OEMDEV before = oem();
  EXPECT_FALSE(ApplyEasySet(bad.get(), &page_));
  EXPECT_EQ(0, std::memcmp(&before, &oem(), sizeof(OEMDEV)));
  EXPECT_FALSE(ReadEasySetIntoOemDev(&page_, nullptr, &oem()));
  EXPECT_FALSE(ApplyEasySet(nullptr, &page_));
  // The same set whole applies.
  EXPECT_TRUE(ApplyEasySet(good.get(), &page_));
  EXPECT_EQ(+oem().nCopies, 6);
}

TEST_F(EasySetApplyTest, RestoreItemsDecideWhichSheetListsASetReplaces) {
  LoadSheetLists(&page_);
  SheetWorkArea* w = work();
  ASSERT_TRUE(w->InterSheetLists[0] != nullptr);
  ASSERT_TRUE(w->pPersonalWatermarks != nullptr);
  // The sheet's first per-page list and a personal watermark as the set records them.
  auto* list = static_cast<INTERSHEETLIST*>(w->InterSheetLists[0]);
  lstrcpyW(list->szName, u"FromSet");
  WatermarkRecord mine = {};
  std::strcpy(mine.szKey, "");
  lstrcpyW(mine.szWmkTitle, u"Mine");
  lstrcpyW(mine.szWmkStr, u"MINE");
  lstrcpyW(mine.szFontName, u"Arial");
  static_cast<WatermarkRecord*>(w->pPersonalWatermarks)[0] = mine;
  w->nPersonalWatermarks = 1;
  const BYTE listsOff[8] = {};
  BYTE listsOn[8] = {};
  listsOn[EASYSET_RESTORE_PER_PAGE] = 1;
  listsOn[EASYSET_RESTORE_WATERMARK] = 1;
  EntryPtr off(CreateEasySetEntry(u"Off", nullptr, listsOff, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
  EntryPtr on(CreateEasySetEntry(u"On", nullptr, listsOn, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
  ASSERT_TRUE(off);
  ASSERT_TRUE(on);
  // The sheet's lists change afterwards.
  lstrcpyW(list->szName, u"Changed");
  w->nPersonalWatermarks = 0;

  ASSERT_TRUE(ApplyEasySet(off.get(), &page_));
  EXPECT_EQ(Text(static_cast<INTERSHEETLIST*>(w->InterSheetLists[0])->szName, 17), u"Changed");
  EXPECT_EQ(+w->nPersonalWatermarks, 0u);

  ASSERT_TRUE(ApplyEasySet(on.get(), &page_));
  EXPECT_EQ(Text(static_cast<INTERSHEETLIST*>(w->InterSheetLists[0])->szName, 17), u"FromSet");
  ASSERT_EQ(+w->nPersonalWatermarks, 1u);
  EXPECT_EQ(Text(static_cast<WatermarkRecord*>(w->pPersonalWatermarks)[0].szWmkTitle, 32), u"Mine");
  // The order names every watermark the sheet now has.
  EXPECT_EQ(+w->nWatermarkOrder, w->nSharedWatermarks + w->nPersonalWatermarks);
}

// A set that restores its overlay forms on a model whose forms live on the device: the set's forms
// come back registered, and a set without forms switches the overlay off.
TEST_F(EasySetApplyTest, OverlayFormsOfASetAreRegisteredAgainOnDeviceFormModels) {
  const LONG savedType = g_pCmnDevCap->Overlay_DlgType;
  g_pCmnDevCap->Overlay_DlgType = 0;
  LoadSheetLists(&page_);
  SheetWorkArea* w = work();
  ASSERT_TRUE(w->pDeviceFormList != nullptr);
  DeviceFormEntry* e = AddDeviceFormEntry(w->pDeviceFormList, "FORM01", 0);
  ASSERT_NE(e, nullptr);
  std::strcpy(e->szFormName, "Letterhead");
  e->bRegistered = 1;
  BYTE overlayOn[8] = {};
  overlayOn[EASYSET_RESTORE_OVERLAY] = 1;
  EntryPtr withForm(
      CreateEasySetEntry(u"Form", nullptr, overlayOn, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
  ASSERT_TRUE(withForm);
  // The user unregisters the form and picks another one.
  e->bRegistered = 0;
  std::strcpy(e->szFormName, "Other");
  ASSERT_TRUE(ApplyEasySet(withForm.get(), &page_));
  e = GetDeviceFormListHead(w->pDeviceFormList);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->szName, "FORM01");
  EXPECT_STREQ(e->szFormName, "Letterhead");
  EXPECT_EQ(e->bRegistered, 1);
  EXPECT_EQ(e->pNext, nullptr);

  // A set made while the sheet had no forms empties the list and switches the overlay off.
  RemoveDeviceFormEntry(w->pDeviceFormList, e);
  EntryPtr noForm(
      CreateEasySetEntry(u"NoForm", nullptr, overlayOn, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
  ASSERT_TRUE(noForm);
  ASSERT_NE(AddDeviceFormEntry(w->pDeviceFormList, "FORM02", 0), nullptr);
  oem().bOverlay = 1;
  oem().nFormListPos = 0;
  ASSERT_TRUE(ApplyEasySet(noForm.get(), &page_));
  EXPECT_EQ(GetDeviceFormListHead(w->pDeviceFormList), nullptr);
  EXPECT_EQ(+oem().bOverlay, 0);
  EXPECT_EQ(+oem().nFormListPos, -1);
  g_pCmnDevCap->Overlay_DlgType = savedType;
}

// The shared watermarks of a set replace the sheet's only with "Sharing too." (the test user
// administers the printer); the order then names the watermarks the sheet has.
TEST_F(EasySetApplyTest, SharedWatermarksComeBackOnlyWithSharingToo) {
  LoadSheetLists(&page_);
  SheetWorkArea* w = work();
  ASSERT_TRUE(w->pSharedWatermarks != nullptr);
  auto* shared = static_cast<WatermarkRecord*>(w->pSharedWatermarks);
  WatermarkRecord stored = {};
  std::strcpy(stored.szKey, "STORED");
  lstrcpyW(stored.szWmkTitle, u"Stored");
  lstrcpyW(stored.szWmkStr, u"STORED");
  lstrcpyW(stored.szFontName, u"Arial");
  shared[0] = stored;
  shared[1] = stored;
  lstrcpyW(shared[1].szWmkTitle, u"Second");
  std::strcpy(shared[1].szKey, "SECOND");
  w->nSharedWatermarks = 2;
  const DWORD storedCount = w->nSharedWatermarks;
  const std::u16string storedTitle = Text(shared[0].szWmkTitle, 32);
  struct Case {
    const char* what;
    bool sharingToo;
    bool restored;
  } cases[] = {{"watermarks only", false, false}, {"watermarks and sharing too", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BYTE restore[8] = {};
    restore[EASYSET_RESTORE_WATERMARK] = 1;
    restore[EASYSET_RESTORE_SHARED_TOO] = c.sharingToo ? 1 : 0;
    EntryPtr set(
        CreateEasySetEntry(u"Marks", nullptr, restore, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_));
    ASSERT_TRUE(set);
    // The sheet's shared watermarks change after the set was made.
    lstrcpyW(shared[0].szWmkTitle, u"Edited");
    w->nSharedWatermarks = 1;
    ASSERT_TRUE(ApplyEasySet(set.get(), &page_));
    shared = static_cast<WatermarkRecord*>(w->pSharedWatermarks);
    EXPECT_EQ(+w->nSharedWatermarks, c.restored ? storedCount : 1u);
    EXPECT_EQ(Text(shared[0].szWmkTitle, 32), c.restored ? storedTitle : u"Edited");
    EXPECT_EQ(+w->nWatermarkOrder, w->nSharedWatermarks + w->nPersonalWatermarks);
    // Back to the stored state for the next case.
    lstrcpyW(shared[0].szWmkTitle, storedTitle.c_str());
    w->nSharedWatermarks = storedCount;
  }
}

TEST_F(EasySetApplyTest, SheetListsRoundTripThroughTheUserStores) {
  LoadSheetLists(&page_);
  SheetWorkArea* w = work();
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(w->InterSheetLists[n] != nullptr) << n;
  lstrcpyW(static_cast<INTERSHEETLIST*>(w->InterSheetLists[4])->szName, u"Saved five");
  // One simulation profile (the readers hand over room for 12).
  ASSERT_NE(+w->apStoredProfiles[1], nullptr);
  auto* simulation = static_cast<ResidentProfileEntry*>(w->apStoredProfiles[1]);
  lstrcpyW(simulation[0].szProfileName, u"Press");
  w->anPrinterProfileCount[1] = 1;
  SaveSheetLists(&page_);
  FreeSheetLists(&page_);
  EXPECT_EQ(+w->InterSheetLists[4], nullptr);
  EXPECT_EQ(+w->nPersonalWatermarks, 0u);
  LoadSheetLists(&page_);
  ASSERT_NE(+w->InterSheetLists[4], nullptr);
  EXPECT_EQ(Text(static_cast<INTERSHEETLIST*>(w->InterSheetLists[4])->szName, 17), u"Saved five");
  ASSERT_EQ(+w->anPrinterProfileCount[1], 1u);
  EXPECT_EQ(Text(static_cast<ResidentProfileEntry*>(w->apStoredProfiles[1])[0].szProfileName, 41), u"Press");
  EXPECT_EQ(+w->anPrinterProfileCount[0], 0u);
  // Loading again keeps the lists present.
  void* kept = w->InterSheetLists[4];
  LoadSheetLists(&page_);
  EXPECT_EQ(+w->InterSheetLists[4], kept);
}

// The middle-server record of the user is copied to the current job's record once per sheet, on
// models with interim authentication only.
TEST_F(EasySetApplyTest, MiddleServerRecordIsCopiedOncePerSheet) {
  WCHAR vendor[64];
  GetCompanyName(vendor, 64);
  std::vector<BYTE> first(INTERIM_UI_RECORD_SIZE, 0x11), second(INTERIM_UI_RECORD_SIZE, 0x22);
  std::vector<BYTE> got(INTERIM_UI_RECORD_SIZE);
  ASSERT_TRUE(WriteInterimUI(printer_, vendor, first.data()));
  const LONG saved = g_pCmnDevCap->InterimAuthenticSetting;
  struct Case {
    const char* what;
    LONG feature;
    bool copied;
  } cases[] = {{"model without interim authentication", 0, false}, {"model with it", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_pCmnDevCap->InterimAuthenticSetting = c.feature;
    FreeSheetLists(&page_);
    ASSERT_TRUE(WriteInterimUI(printer_, vendor, first.data()));
    std::vector<BYTE> none(INTERIM_UI_RECORD_SIZE, 0);
    ASSERT_TRUE(WriteInterimUITmp(printer_, vendor, none.data()));
    LoadSheetLists(&page_);
    // A later change of the stored record is not copied again for this sheet.
    ASSERT_TRUE(WriteInterimUI(printer_, vendor, second.data()));
    LoadSheetLists(&page_);
    ASSERT_TRUE(ReadInterimUITmp(printer_, vendor, got.data()));
    EXPECT_EQ(got, c.copied ? first : none);
  }
  g_pCmnDevCap->InterimAuthenticSetting = saved;
  DWORD count = 7;
  EXPECT_FALSE(ReadUpdateCount(printer_, vendor, &count));
  EXPECT_EQ(count, 7u);
}

// --- The sheet's list of sets -------------------------------------------------------------------

class EasySetListOfSheetTest : public EasySetApplyTest {
 protected:
  void SaveSets(std::initializer_list<std::pair<const char16_t*, LONG>> sets) {
    ListPtr list(CreateEasySetList());
    for (auto [name, kind] : sets) {
      BYTE restore[8] = {};
      EasySetEntry* e = ChangedSet(name, restore);
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(AppendEasySet(list.get(), e, kind));
    }
    WCHAR vendor[64];
    GetCompanyName(vendor, 64);
    ASSERT_TRUE(SaveSharedEasySets(list.get(), printer_));
    ASSERT_TRUE(SavePersonalEasySets(list.get(), vendor, u"QN450-3", driver_.c_str()));
  }
  std::vector<std::u16string> Names(const EasySetList* list) {
    std::vector<std::u16string> v;
    for (EasySetEntry* e = GetFirstEasySet(list); e; e = GetNextEasySet(e))
      v.push_back(Text(e->header.name, 32));
    return v;
  }
};

TEST_F(EasySetListOfSheetTest, ListHoldsDefaultSharedPersonalAndFindsTheSheetsSet) {
  SaveSets({{u"Shared", EASYSET_KIND_SHARED}, {u"Mine", EASYSET_KIND_PERSONAL}});
  // The sheet's settings came from the personal set and still match it.
  ListPtr probe(CreateEasySetList());
  WCHAR vendor[64];
  GetCompanyName(vendor, 64);
  LoadPersonalEasySets(vendor, u"QN450-3", driver_.c_str(), probe.get());
  ASSERT_EQ(CountEasySets(probe.get()), 1);
  ASSERT_TRUE(ApplyEasySet(GetFirstEasySet(probe.get()), &page_));
  EXPECT_TRUE(EasySetMatchesSheet(&page_, GetFirstEasySet(probe.get())));

  ListPtr list(LoadEasySetList(&page_, nullptr));
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(list.get()), (std::vector<std::u16string>{u"Default", u"Shared", u"Mine"}));
  EXPECT_EQ(GetFirstEasySet(list.get())->isDefault, 1);
  EXPECT_EQ(GetFirstEasySet(list.get())->header.protect, 1);
  ASSERT_NE(GetCurrentEasySet(list.get()), nullptr);
  EXPECT_EQ(Text(GetCurrentEasySet(list.get())->header.name, 32), u"Mine");
  EXPECT_EQ(GetCurrentEasySet(list.get())->kind, EASYSET_KIND_PERSONAL);

  // Copies are not restored by this set, so other copies still match; other collation does not
  // ("Untitled").
  oem().nCopies = 42;
  EXPECT_TRUE(EasySetMatchesSheet(&page_, GetCurrentEasySet(list.get())));
  oem().bCollate = oem().bCollate ? 0 : 1;
  EXPECT_FALSE(EasySetMatchesSheet(&page_, GetCurrentEasySet(list.get())));
  FindSheetEasySet(&page_, list.get(), TRUE);
  EXPECT_EQ(GetCurrentEasySet(list.get()), nullptr);
  // Kind 3 names none; a name of the wrong kind finds nothing.
  oem().nEasySetKind = EASYSET_SELECTION_NONE;
  SelectSheetEasySet(list.get(), &page_, FALSE);
  EXPECT_EQ(GetCurrentEasySet(list.get()), nullptr);
  oem().nEasySetKind = EASYSET_SELECTION_SHARED;
  SelectSheetEasySet(list.get(), &page_, FALSE);
  EXPECT_EQ(GetCurrentEasySet(list.get()), nullptr);
}

TEST_F(EasySetListOfSheetTest, SheetNamingADeletedSetOpensWithNoCurrentSet) {
  SaveSets({{u"Gone", EASYSET_KIND_PERSONAL}});
  oem().nEasySetKind = EASYSET_SELECTION_PERSONAL;
  lstrcpyW(oem().szEasySetName, u"Gone");
  SaveSets({});
  ListPtr list(LoadEasySetList(&page_, nullptr));
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(list.get()), (std::vector<std::u16string>{u"Default"}));
  EXPECT_EQ(GetCurrentEasySet(list.get()), nullptr);
}

}  // namespace
