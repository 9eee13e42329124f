// The Edit Easy Set dialog driven as a person would: names refused (empty, too long, in use),
// reordering, renaming and deleting stored by OK, Cancel leaving the sheet's list, the stores and
// the settings as they were, the protected Default set, and a picture of each setting-list tab.
#include <commctrl.h>
#include <zplat/gdi_test.h>

#include <filesystem>

#include "easyset/easysetapply.h"
#include "easyset/easysetcreate.h"
#include "easyset/easyseteditdlg.h"
#include "easyset/easysetstore.h"
#include "easyset/settinglist.h"
#include "easysetsheet_fixture.h"
#include "startup.h"

namespace easysetsheettest {
namespace {

// The erase flag on the dialog and on each direct child makes the message pump repaint the whole
// window, so the picture holds no stale pixels. The size check catches an image file that was
// opened but hardly written. An ASSERT here leaves only this helper, and the calling test goes on.
void WritePicture(HWND dialog, const std::string& name) {
  InvalidateRect(dialog, nullptr, TRUE);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    InvalidateRect(c, nullptr, TRUE);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(dialog);
  ASSERT_NE(surface, nullptr) << name;
  const std::string path = std::string(EASYSET_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
  EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
}

// The dialog keeps an EasySetEditItem pointer as the item data of each list row, and the name is
// read from that working entry, not from the sheet's list. The index must exist: LB_GETITEMDATA
// answers LB_ERR (-1) for others, which would pass the null test and be followed as a pointer.
std::u16string ItemName(HWND dlg, int i) {
  const auto* item = reinterpret_cast<const EasySetEditItem*>(
      SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETITEMDATA, i, 0));
  return item && item->entry ? Text(item->entry->header.name, 32) : u"";
}

// The names are copied out in list order, so the result stays valid after the list is destroyed.
// Stored() depends on that.
std::vector<std::u16string> Names(const EasySetList* list) {
  std::vector<std::u16string> names;
  for (const EasySetEntry* e = GetFirstEasySet(list); e; e = GetNextEasySet(e))
    names.push_back(Text(e->header.name, 32));
  return names;
}

// GetDlgItemTextW cuts longer text to 299 characters and a terminator, which is ample for the
// fields compared here.
std::u16string Field(HWND dlg, int id) {
  WCHAR text[300] = {};
  GetDlgItemTextW(dlg, id, text, 300);
  return text;
}

// Each test queues its dialog script, message box answers and file dialog answers, then calls
// Run(), which comes back with the button that closed the dialog. What the dialog did to the sheet
// is checked after that through list(), oem() and Stored().
class EditEasySetTest : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    // A fatal failure inside the base SetUp leaves only that function, so it has to be looked for
    // here before the page and printer are used.
    if (HasFatalFailure()) return;
    // The setting list uses a tab control and a list view, whose window classes must be registered
    // before a dialog containing them can be created.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    ASSERT_NE(GetDlgResInst(), nullptr);
    // The Default set and three personal sets, stored as the sheet's list.
    EasySetList* list = LoadEasySetList(&page_, nullptr);
    ASSERT_NE(list, nullptr);
    const BYTE restore[8] = {};
    // Appending in this order gives the positions that the tests count on: Default 0, Alpha 1,
    // Beta 2, Gamma 3.
    for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) {
      EasySetEntry* e =
          CreateEasySetEntry(name, u"comment", restore, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_);
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(AppendEasySet(list, e, EASYSET_KIND_PERSONAL));
    }
    // The list has to be attached before Store(), which saves whatever list() returns.
    work()->pEasySetList = list;
    Store();
  }
  // This also runs after a SetUp that failed halfway, hence the check of work(). The list pointer
  // is cleared once its list is destroyed, so the later steps cannot meet a freed list.
  void TearDown() override {
    if (work() && work()->pEasySetList) {
      DestroyEasySetList(work()->pEasySetList);
      work()->pEasySetList = nullptr;
    }
    FreeSheetLists(&page_);  // the per-sheet state the dialog made, as the sheet frees it at its end
    SheetFixture::TearDown();
  }

  // The pointer is fetched from the work area at each call, so the helpers follow along when a
  // test puts another list in its place.
  EasySetList* list() { return work()->pEasySetList; }
  // The personal store and the order, as OK stores them.
  void Store() {
    WCHAR vendor[64] = {}, driver[MAX_PATH] = {};
    GetCompanyName(vendor, 64);
    lstrcpynW(driver, driver_.c_str(), MAX_PATH);
    // The sets and their order are saved by separate calls. Both are needed for Stored() to give
    // back the same sequence as the sheet.
    ASSERT_TRUE(SavePersonalEasySets(list(), vendor, u"QN450-3", driver));
    ASSERT_TRUE(SaveEasySetOrder(list(), vendor, u"QN450-3", driver));
  }
  // The sets as the stores give them back.
  std::vector<std::u16string> Stored() {
    // A fresh list is loaded from the stores instead of looking at the sheet's own, so a change
    // that reached only memory would not show up here.
    ListPtr stored(LoadEasySetList(&page_, nullptr));
    return Names(stored.get());
  }

  // The result is the ID of the closing button, IDOK or IDCANCEL in these tests. Scripts and
  // answers must be queued beforehand.
  INT_PTR Run() { return OpenEasySetEditDlg(nullptr, &page_); }

  // A click on the list item; the dialog follows the selection once the list box has drawn it.
  static void Choose(HWND dlg, int i) {
    zplat::ChooseListItem(GetDlgItem(dlg, IDC_EASYSET_EDIT_LIST), i);
    zplat::PumpMessages();
  }
  // The old text is selected and cleared, then the new name goes in as typed input. This matters
  // for the length test: an edit control's limit holds for typing but not for text set by a
  // message. An empty name leaves the field cleared.
  static void TypeName(HWND dlg, const std::u16string& name) {
    HWND edit = GetDlgItem(dlg, IDC_EASYSET_EDIT_NAME);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    if (!name.empty()) zplat::TypeText(edit, name);
    zplat::PumpMessages();
  }
  // The pump lets the dialog finish what the click set off before the next check reads its
  // controls.
  static void Click(HWND dlg, int id) {
    zplat::Click(GetDlgItem(dlg, id));
    zplat::PumpMessages();
  }
};

TEST_F(EditEasySetTest, OpensOnTheCurrentSetWithTheSetsInOrderAndCancelChangesNothing) {
  SelectEasySetAt(list(), 2);  // Beta
  // A full copy of the settings is taken before the dialog opens, to be compared byte for byte
  // after Cancel.
  const OEMDEV before = oem();
  const std::vector<std::u16string> stored = Stored();
  zplat::PushDialogScript([&](HWND dlg) {
    ASSERT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(ItemName(dlg, 0), u"Default");
    EXPECT_EQ(ItemName(dlg, 3), u"Gamma");
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Field(dlg, IDC_EASYSET_EDIT_NAME), u"Beta");
    EXPECT_EQ(Field(dlg, IDC_EASYSET_EDIT_COMMENT), u"comment");
    // 20 personal sets minus three, and 30 shared minus the Default set with administration rights.
    EXPECT_NE(Field(dlg, IDC_EASYSET_EDIT_REMAINING).find(u"46"), std::u16string::npos)
        << zplat::Utf8FromUtf16(Field(dlg, IDC_EASYSET_EDIT_REMAINING));
    // The setting list starts hidden.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_EASYSET_EDIT_TABS)));
    // Edits of every kind, then Cancel.
    TypeName(dlg, u"Renamed");
    // Leaving the renamed set is allowed, as "Renamed" is not in use. Gamma is then at position 3,
    // moves up to 2 and is deleted from there.
    Choose(dlg, 3);
    Click(dlg, IDC_EASYSET_EDIT_UP);
    // The answer must be waiting before the click, because the question comes up while the click
    // is being handled.
    zplat::PushMessageBoxAnswer(IDYES);
    Click(dlg, IDC_EASYSET_EDIT_DELETE);
    // The dialog's list drops from four to three while the sheet's list is later found complete:
    // the dialog edits a working copy.
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 3);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(Names(list()), (std::vector<std::u16string>{u"Default", u"Alpha", u"Beta", u"Gamma"}));
  // The current set is still Beta although the selection in the dialog moved on to Gamma.
  EXPECT_EQ(Text(GetCurrentEasySet(list())->header.name, 32), u"Beta");
  EXPECT_EQ(Stored(), stored);
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0) << "the sheet's settings byte for byte";
  // The index is process-wide, and closing the dialog has to set it back to -1, its value when no
  // set is being edited.
  EXPECT_EQ(EditEasySetSelIndex, -1);
}

TEST_F(EditEasySetTest, NamesThatAreEmptyTooLongOrInUseAreRefused) {
  // The log is process-wide, so the tests count from its size at the start instead of expecting it
  // to be empty.
  const size_t boxes = zplat::MessageBoxLog().size();
  zplat::PushDialogScript([&](HWND dlg) {
    Choose(dlg, 1);
    ASSERT_EQ(EditEasySetSelIndex, 1);
    // Empty: the list, Up, Down and OK are disabled while the name is empty; Import stays where it
    // is without a word.
    TypeName(dlg, u"");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_LIST)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_UP)));
    // The command is sent straight to the dialog, so its handler is tried whatever state the
    // button is in.
    SendMessageW(dlg, WM_COMMAND, IDC_EASYSET_EDIT_IMPORT, 0);
    EXPECT_EQ(zplat::MessageBoxLog().size(), boxes);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_EASYSET_EDIT_NAME));
    // Too long: the field takes 30 characters.
    TypeName(dlg, u"0123456789012345678901234567890123456789");
    // Of the 40 characters typed, the first 30 stay: the digits 0 to 9 three times over. The list
    // row below follows the field at once.
    EXPECT_EQ(Field(dlg, IDC_EASYSET_EDIT_NAME), u"012345678901234567890123456789");
    EXPECT_EQ(ItemName(dlg, 1), u"012345678901234567890123456789");
    // In use by another personal set: the message, and the selection stays on the set.
    TypeName(dlg, u"Beta");
    // Typing a taken name brings no message by itself. The check comes on leaving the set: the
    // move from 1 to 3 is refused, the selection returns to 1 and the name field gets the focus.
    Choose(dlg, 3);
    EXPECT_EQ(EditEasySetSelIndex, 1);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_EASYSET_EDIT_NAME));
    ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
    const auto& box = zplat::MessageBoxLog().back();
    EXPECT_EQ(box.caption, u"Printing Preferences");
    EXPECT_EQ(box.text, u"The name \"Beta\" is already in use. \nEnter another name.");
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // The name of the shared Default set is free for a personal set; OK takes it.
    TypeName(dlg, u"Default");
    // Names clash only within one kind. The shared Default and a personal Default can stand side
    // by side, so OK closes the dialog without a second message.
    Click(dlg, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  // The second "Default" is the former Alpha, still at position 1.
  EXPECT_EQ(Names(list()), (std::vector<std::u16string>{u"Default", u"Default", u"Beta", u"Gamma"}));
  EXPECT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
}

TEST_F(EditEasySetTest, ReorderRenameAndDeleteAreStoredByOk) {
  zplat::PushDialogScript([&](HWND dlg) {
    Choose(dlg, 3);  // Gamma up to the second place
    // Two moves take Gamma from 3 to 1 and push the others down: Default, Gamma, Alpha, Beta. That
    // is why Beta is chosen at 3 and Alpha at 2 below.
    Click(dlg, IDC_EASYSET_EDIT_UP);
    Click(dlg, IDC_EASYSET_EDIT_UP);
    EXPECT_EQ(EditEasySetSelIndex, 1);
    EXPECT_EQ(ItemName(dlg, 1), u"Gamma");
    Choose(dlg, 3);  // Beta becomes Delta
    TypeName(dlg, u"Delta");
    EXPECT_EQ(ItemName(dlg, 3), u"Delta") << "the list shows the name while it is typed";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_DOWN))) << "the last item";
    Choose(dlg, 2);  // Alpha: kept on No, deleted on Yes
    // Each click on Delete uses up one queued answer: No leaves all four rows, Yes removes Alpha.
    zplat::PushMessageBoxAnswer(IDNO);
    Click(dlg, IDC_EASYSET_EDIT_DELETE);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 4);
    zplat::PushMessageBoxAnswer(IDYES);
    Click(dlg, IDC_EASYSET_EDIT_DELETE);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 3);
    // The selection keeps its index, and Delta has moved from 3 to 2, so the name field now shows
    // Delta.
    EXPECT_EQ(EditEasySetSelIndex, 2) << "the item that took the deleted one's place";
    EXPECT_EQ(Field(dlg, IDC_EASYSET_EDIT_NAME), u"Delta");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  const auto& boxes = zplat::MessageBoxLog();
  // Without two entries in the log, the size() - 2 in the next check would wrap around to a huge
  // index.
  ASSERT_GE(boxes.size(), 2u);
  // Both clicks must have asked the same question, naming the same set.
  EXPECT_EQ(boxes[boxes.size() - 2].text, boxes.back().text);
  EXPECT_NE(boxes.back().text.find(u"Alpha"), std::u16string::npos);
  EXPECT_EQ(boxes.back().type & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
  const std::vector<std::u16string> want = {u"Default", u"Gamma", u"Delta"};
  EXPECT_EQ(Names(list()), want);
  EXPECT_EQ(Stored(), want) << "personal store and order";
  // The renamed set's text names it too.
  const EasySetEntry* delta = GetNextEasySet(GetNextEasySet(GetFirstEasySet(list())));
  // Each set also carries its name inside its settings text, so a rename has to rewrite that text
  // as well as the header.
  EXPECT_NE(SetText(delta).find(u"Delta"), std::u16string::npos);
}

TEST_F(EditEasySetTest, DeletingTheOnlySetLeavesOkUsableAndStoresTheEmptyList) {
  // A sheet whose list holds one personal set and no Default set.
  EasySetList* only = CreateEasySetList();
  // The list is built by hand because a loaded one would bring the Default set along, and the test
  // needs a list that deletion can empty.
  ASSERT_NE(only, nullptr);
  const BYTE restore[8] = {};
  EasySetEntry* e = CreateEasySetEntry(u"Solo", u"", restore, 0, 0, 0, printer_, u"QN450-3", &oem(), &page_);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(AppendEasySet(only, e, EASYSET_KIND_PERSONAL));
  // The fixture's list is destroyed before its pointer is replaced. TearDown then frees the new
  // list in its stead.
  DestroyEasySetList(work()->pEasySetList);
  work()->pEasySetList = only;
  zplat::PushDialogScript([&](HWND dlg) {
    ASSERT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 1);
    zplat::PushMessageBoxAnswer(IDYES);
    Click(dlg, IDC_EASYSET_EDIT_DELETE);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 0);
    // With sets in the list an empty name field disables OK, but with no set left that rule must
    // not apply, or the deletion could not be confirmed.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK))) << "nothing is left that needs a name";
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_IMPORT)))
        << "an empty list can be filled again";
    Click(dlg, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(GetFirstEasySet(list()), nullptr);
}

TEST_F(EditEasySetTest, TheDefaultSetCanBeMovedButNotChanged) {
  zplat::PushDialogScript([&](HWND dlg) {
    // Default stands first, so Up is off because of its position while the other six controls are
    // off because the set is protected. Down stays on, since order is not part of the set's
    // contents.
    Choose(dlg, 0);
    for (int id :
         {IDC_EASYSET_EDIT_NAME, IDC_EASYSET_EDIT_COMMENT, IDC_EASYSET_EDIT_DELETE, IDC_EASYSET_EDIT_OPTION,
          IDC_EASYSET_EDIT_EXPORT, IDC_EASYSET_EDIT_SHARING, IDC_EASYSET_EDIT_UP})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_DOWN)));
    Click(dlg, IDC_EASYSET_EDIT_DOWN);
    // A personal set with administration rights may be shared.
    Choose(dlg, 2);
    // After the move the order is Alpha, Default, Beta, Gamma, so position 2 is Beta, an ordinary
    // personal set.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_DELETE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_EASYSET_EDIT_SHARING)));
    Click(dlg, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(Names(list()), (std::vector<std::u16string>{u"Alpha", u"Default", u"Beta", u"Gamma"}));
}

TEST_F(EditEasySetTest, TheSettingListShowsEachTabOfTheSelectedSet) {
  zplat::PushDialogScript([&](HWND dlg) {
    WritePicture(dlg, "dialog_easyset_edit.png");
    // The same button shows the setting list and, at the end of the test, hides it again.
    Click(dlg, IDC_EASYSET_EDIT_SETTINGS);
    HWND tab = GetDlgItem(dlg, IDC_EASYSET_EDIT_TABS);
    HWND rows = GetDlgItem(dlg, IDC_EASYSET_EDIT_SETTING_LIST);
    ASSERT_TRUE(IsWindowVisible(tab));
    RECT ok{}, tabRect{};
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    GetWindowRect(tab, &tabRect);
    // Both rectangles are in screen coordinates, so they can be compared directly.
    EXPECT_GT(ok.top, tabRect.bottom) << "OK moved below the setting list";
    Choose(dlg, 1);
    for (int i = 0; i < SETTING_LIST_TAB_COUNT; ++i) {
      // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE. The notification is therefore
      // built and sent by hand, otherwise the rows would stay those of the earlier tab.
      SendMessageW(tab, TCM_SETCURSEL, i, 0);
      NMHDR note = {tab, IDC_EASYSET_EDIT_TABS, static_cast<UINT>(TCN_SELCHANGE)};
      SendMessageW(dlg, WM_NOTIFY, IDC_EASYSET_EDIT_TABS, reinterpret_cast<LPARAM>(&note));
      // Each tab must have at least one row for the chosen set. The pictures count from 1, so tab
      // index 0 goes to the file ending in tab1.
      EXPECT_GT(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 0) << i;
      WritePicture(dlg, "dialog_easyset_edit_tab" + std::to_string(i + 1) + ".png");
    }
    Click(dlg, IDC_EASYSET_EDIT_SETTINGS);
    EXPECT_FALSE(IsWindowVisible(tab));
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(EditEasySetTest, AnExportedSetComesBackByImportAsANewPersonalSetAtTheEnd) {
  zplat::FileDialogAnswer exported;
  exported.path = folder_.WinPath("gamma.QES");
  // File dialog answers are used in the order queued: this one for Export, the next for Import,
  // both with the same path so that the import reads what the export wrote.
  zplat::PushFileDialogAnswer(exported);
  zplat::FileDialogAnswer imported;
  imported.path = folder_.WinPath("gamma.QES");
  // The import file dialog has a child window with its own name and comment fields, under the same
  // IDs as in the Edit dialog. Their text replaces what the file says, so Gamma comes back as
  // "Imported".
  imported.act = [](HWND, HWND child) {
    SetDlgItemTextW(child, IDC_EASYSET_EDIT_NAME, u"Imported");
    SetDlgItemTextW(child, IDC_EASYSET_EDIT_COMMENT, u"from a file");
  };
  zplat::PushFileDialogAnswer(imported);
  const size_t boxes = zplat::MessageBoxLog().size();
  zplat::PushDialogScript([&](HWND dlg) {
    Choose(dlg, 3);
    Click(dlg, IDC_EASYSET_EDIT_EXPORT);
    Click(dlg, IDC_EASYSET_EDIT_IMPORT);
    ASSERT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(ItemName(dlg, 4), u"Imported");
    EXPECT_EQ(EditEasySetSelIndex, 4);
    EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(Field(dlg, IDC_EASYSET_EDIT_NAME), u"Imported");
    EXPECT_EQ(Field(dlg, IDC_EASYSET_EDIT_COMMENT), u"from a file");
    // With four personal sets there are 20 - 4 = 16 personal places and 30 - 1 = 29 shared ones,
    // 45 together, one less than before the import.
    EXPECT_NE(Field(dlg, IDC_EASYSET_EDIT_REMAINING).find(u"45"), std::u16string::npos)
        << zplat::Utf8FromUtf16(Field(dlg, IDC_EASYSET_EDIT_REMAINING));
    const auto* item = reinterpret_cast<const EasySetEditItem*>(
        SendDlgItemMessageW(dlg, IDC_EASYSET_EDIT_LIST, LB_GETITEMDATA, 4, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->entry->kind, EASYSET_KIND_PERSONAL);
    // The unary plus hands the macro a plain int value instead of a reference to the structure's
    // field.
    EXPECT_EQ(+item->entry->header.iconOn, 0);
    EXPECT_EQ(+item->entry->header.protect, 0);
    EXPECT_EQ(item->current, 0);
    EXPECT_NE(EasySetEditItemRecord(item), nullptr) << "the setting list can show it";
    Click(dlg, IDOK);
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(zplat::MessageBoxLog().size(), boxes);
  const std::vector<std::u16string> want = {u"Default", u"Alpha", u"Beta", u"Gamma", u"Imported"};
  EXPECT_EQ(Names(list()), want);
  // The new set must be in the personal store and also last in the stored order.
  EXPECT_EQ(Stored(), want);
}

TEST_F(EditEasySetTest, AnExportThatCannotBeWrittenIsToldAndTheFileDialogComesBack) {
  // The first file lies in a folder that does not exist; the second answer cancels.
  zplat::FileDialogAnswer missing;
  missing.path = u"C:\\no such folder\\alpha.QES";
  zplat::PushFileDialogAnswer(missing);
  zplat::FileDialogAnswer cancel;
  // The second file dialog is cancelled, which ends the attempt to export. The Edit dialog stays
  // open and is closed by its own Cancel.
  cancel.ok = false;
  zplat::PushFileDialogAnswer(cancel);
  const size_t boxes = zplat::MessageBoxLog().size();
  const size_t dialogs = zplat::CommonDialogLog().size();
  zplat::PushDialogScript([&](HWND dlg) {
    Choose(dlg, 1);
    Click(dlg, IDC_EASYSET_EDIT_EXPORT);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(Run(), IDCANCEL);
  // Only the failed write is reported; cancelling the second file dialog adds no message.
  ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
  const auto& box = zplat::MessageBoxLog().back();
  EXPECT_EQ(box.text, u"The Easy Set cannot be exported to this file.");
  EXPECT_EQ(box.caption, u"Edit Easy Set");
  EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(zplat::CommonDialogLog().size(), dialogs + 2) << "the file dialog came back once";
}

}  // namespace
}  // namespace easysetsheettest
