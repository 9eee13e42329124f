// The host form list: loading from the per-user store, the shared folder, saving with the shared
// forms numbered first, damaged stored values and the NT 4.0 INI store.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zplat/registry.h>

#include "overlay/formlist.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

struct ListDeleter {
  void operator()(FormList* l) const {
    if (l) FreeFormList(l);
  }
};
using ListPtr = std::unique_ptr<FormList, ListDeleter>;

ListPtr Load() {
  return ListPtr(LoadFormList(kVendor, kPrinter, kDriver));
}

std::vector<std::u16string> Paths(FormListEntry* e) {
  std::vector<std::u16string> out;
  for (; e; e = e->pNext) out.push_back(e->pszPath);
  return out;
}

// Walks the part backwards too, so that broken back links show.
std::vector<std::u16string> PathsBackwards(FormListEntry* tail) {
  std::vector<std::u16string> out;
  for (FormListEntry* e = tail; e; e = e->pPrev) out.insert(out.begin(), e->pszPath);
  return out;
}

class FormListTest : public OverlayTest {};

TEST_F(FormListTest, LoadSkipsNetworkPathsMissingValuesAndFilesThatAreNotForms) {
  WriteForm(u"C:\\forms\\a.qfm", "A");
  WriteForm(u"C:\\forms\\b.qfm", "B");
  WriteBytes(u"C:\\forms\\bad.qfm", std::vector<BYTE>(300, 'x'));
  SetDword(u"FormCount", 6);
  SetText(u"Form1", u"C:\\forms\\a.qfm");
  SetText(u"Form2", u"\\\\server\\share\\net.qfm");
  SetText(u"Form3", u"C:\\forms\\bad.qfm");
  // Form4 missing
  SetText(u"Form5", u"");
  SetText(u"Form6", u"C:\\forms\\b.qfm");
  ListPtr l = Load();
  ASSERT_TRUE(l);
  EXPECT_EQ(0, l->bIniMode);
  EXPECT_EQ((std::vector<std::u16string>{u"C:\\forms\\a.qfm", u"C:\\forms\\b.qfm"}),
            Paths(GetFormListHead(l.get())));
  EXPECT_EQ(Paths(GetFormListHead(l.get())), PathsBackwards(l->pOwnTail));
  EXPECT_EQ(nullptr, GetSharedFormListHead(l.get()));
  FormListEntry* a = GetFormListHead(l.get());
  EXPECT_EQ(0, a->bShared);
  EXPECT_STREQ("A", a->Header.szFormName);
  EXPECT_EQ(reinterpret_cast<BYTE*>(a) + 252, reinterpret_cast<BYTE*>(a->pszPath));
}

TEST_F(FormListTest, NothingStoredGivesAnEmptyListAndCreatesTheKey) {
  ListPtr l = Load();
  ASSERT_TRUE(l);
  EXPECT_EQ(nullptr, GetFormListHead(l.get()));
  HKEY h = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &h));
  if (h) RegCloseKey(h);
  EXPECT_EQ(nullptr, GetFormListHead(nullptr));
  EXPECT_EQ(nullptr, GetSharedFormListHead(nullptr));
  EXPECT_EQ(nullptr, LoadFormList(nullptr, kPrinter, kDriver));
}

TEST_F(FormListTest, AddAndRemoveKeepBothLinksOfThePart) {
  for (const char16_t* p : {u"C:\\f\\1.qfm", u"C:\\f\\2.qfm", u"C:\\f\\3.qfm"}) WriteForm(p);
  ListPtr l = Load();
  ASSERT_TRUE(l);
  FormListEntry* e1 = AddFormListEntry(l.get(), u"C:\\f\\1.qfm");
  FormListEntry* e2 = AddFormListEntry(l.get(), u"C:\\f\\2.qfm");
  FormListEntry* e3 = AddFormListEntry(l.get(), u"C:\\f\\3.qfm");
  ASSERT_TRUE(e1 && e2 && e3);
  EXPECT_EQ(nullptr, AddFormListEntry(l.get(), u"C:\\f\\missing.qfm"));
  EXPECT_EQ(nullptr, AddFormListEntry(nullptr, u"C:\\f\\1.qfm"));
  EXPECT_EQ(nullptr, AddFormListEntry(l.get(), nullptr));
  EXPECT_TRUE(RemoveFormListEntry(l.get(), e2));
  EXPECT_EQ((std::vector<std::u16string>{u"C:\\f\\1.qfm", u"C:\\f\\3.qfm"}), PathsBackwards(l->pOwnTail));
  EXPECT_TRUE(RemoveFormListEntry(l.get(), e3));
  EXPECT_EQ(e1, l->pOwnTail);
  EXPECT_TRUE(RemoveFormListEntry(l.get(), e1));
  EXPECT_EQ(nullptr, l->pOwnHead);
  EXPECT_EQ(nullptr, l->pOwnTail);
  EXPECT_FALSE(RemoveFormListEntry(l.get(), nullptr));
  EXPECT_FALSE(RemoveFormListEntry(nullptr, e1));
}

TEST_F(FormListTest, SharedFolderScanLeavesOutOwnFormsFoldersAndBadFiles) {
  WriteForm(u"C:\\shared\\one.qfm");
  WriteForm(u"C:\\shared\\Two.QFM");
  WriteForm(u"C:\\shared\\mine.qfm");
  WriteForm(u"C:\\shared\\other.txt");
  WriteBytes(u"C:\\shared\\broken.qfm", HeaderBytes(3, "x"));
  CreateDirectoryW(u"C:\\shared\\dir.qfm", nullptr);
  ListPtr l = Load();
  ASSERT_TRUE(l);
  ASSERT_TRUE(AddFormListEntry(l.get(), u"C:\\shared\\mine.qfm"));
  // The own entry is matched without regard to case.
  l->pOwnHead->pszPath[3] = u'S';
  EXPECT_EQ(2, ScanSharedFormFolder(l.get(), u"C:\\shared"));
  std::vector<std::u16string> shared = Paths(GetSharedFormListHead(l.get()));
  std::sort(shared.begin(), shared.end());
  EXPECT_EQ((std::vector<std::u16string>{u"C:\\shared\\Two.QFM", u"C:\\shared\\one.qfm"}), shared);
  for (FormListEntry* e = GetSharedFormListHead(l.get()); e; e = e->pNext) EXPECT_EQ(1, e->bShared);
  // A second scan rebuilds the part; a trailing backslash is not doubled.
  EXPECT_EQ(2, ScanSharedFormFolder(l.get(), u"C:\\shared\\"));
  EXPECT_EQ(2u, PathsBackwards(l->pSharedTail).size());
  EXPECT_EQ(0, ScanSharedFormFolder(l.get(), u""));
  EXPECT_EQ(0, ScanSharedFormFolder(l.get(), nullptr));
  EXPECT_EQ(2u, Paths(GetSharedFormListHead(l.get())).size()) << "an empty folder name changes nothing";
  ClearSharedFormList(l.get());
  EXPECT_EQ(nullptr, GetSharedFormListHead(l.get()));
  EXPECT_EQ(nullptr, l->pSharedTail);
}

TEST_F(FormListTest, SaveNumbersTheSharedFormsFirstAndDeletesStaleValues) {
  WriteForm(u"C:\\shared\\s1.qfm");
  WriteForm(u"C:\\forms\\own.qfm");
  SetDword(u"FormCount", 5);
  for (DWORD i = 1; i <= 5; ++i) SetText(FormName(i).c_str(), u"C:\\old\\x.qfm");
  SetText(u"FormInitialDir", u"C:\\forms");
  ListPtr l = Load();
  ASSERT_TRUE(l);
  ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\shared\\s1.qfm"));
  ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\shared\\s1.qfm"));
  ASSERT_TRUE(AddFormListEntry(l.get(), u"C:\\forms\\own.qfm"));
  ASSERT_TRUE(SaveFormList(l.get()));
  EXPECT_EQ(u"C:\\shared\\s1.qfm", GetText(u"Form1"));
  EXPECT_EQ(u"C:\\shared\\s1.qfm", GetText(u"Form2"));
  EXPECT_EQ(2u, GetDword(u"SharedFormCount"));
  EXPECT_EQ(u"C:\\forms\\own.qfm", GetText(u"Form3"));
  EXPECT_EQ(3u, GetDword(u"FormCount"));
  EXPECT_FALSE(Exists(u"Form4"));
  EXPECT_FALSE(Exists(u"Form5"));
  EXPECT_EQ(u"C:\\forms", GetText(u"FormInitialDir"));

  // Loaded again, the stored shared forms come back as own forms (the folder scan adds the
  // shared part), and saving without a scan writes them as own forms.
  l.reset();
  ListPtr again = Load();
  ASSERT_TRUE(again);
  EXPECT_EQ(3u, Paths(GetFormListHead(again.get())).size());
  ASSERT_TRUE(SaveFormList(again.get()));
  EXPECT_EQ(0u, GetDword(u"SharedFormCount"));
  EXPECT_EQ(3u, GetDword(u"FormCount"));
}

TEST_F(FormListTest, SaveThroughAKeyThatCannotBeWrittenReportsFailure) {
  WriteForm(u"C:\\forms\\own.qfm");
  SetDword(u"FormCount", 4);
  ListPtr l = Load();
  ASSERT_TRUE(l);
  ASSERT_TRUE(AddFormListEntry(l.get(), u"C:\\forms\\own.qfm"));
  ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\forms\\own.qfm"));
  HKEY readOnly = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &readOnly));
  std::swap(readOnly, l->hKey);
  EXPECT_EQ(0, SaveSharedFormList(l.get()));
  EXPECT_FALSE(SaveFormList(l.get()));
  std::swap(readOnly, l->hKey);
  RegCloseKey(readOnly);
  EXPECT_EQ(4u, GetDword(u"FormCount"));
  EXPECT_FALSE(Exists(u"Form1"));
  EXPECT_FALSE(Exists(u"SharedFormCount"));
}

// A shared form that cannot be written stops the save: the own forms are not renumbered under the
// old "SharedFormCount", so a document that selected its own form by position still prints it.
TEST_F(FormListTest, AFailedSharedFormWriteKeepsTheFormADocumentSelected) {
  WriteForm(u"C:\\shared\\s1.qfm");
  WriteForm(u"C:\\shared\\s2.qfm");
  WriteForm(u"C:\\forms\\own.qfm");
  ListPtr l = Load();
  ASSERT_TRUE(l);
  ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\shared\\s1.qfm"));
  ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\shared\\s2.qfm"));
  ASSERT_TRUE(AddFormListEntry(l.get(), u"C:\\forms\\own.qfm"));
  ASSERT_TRUE(SaveFormList(l.get()));
  // A document prints the own form: position 2, behind the two shared ones.
  ASSERT_EQ(u"C:\\forms\\own.qfm", GetText(FormName(3).c_str()));
  ZPlatFailRegistryValueWrites(u"Form2", ERROR_CANTWRITE);
  EXPECT_EQ(0, SaveSharedFormList(l.get()));
  EXPECT_FALSE(SaveFormList(l.get()));
  ZPlatFailRegistryValueWrites(nullptr, 0);
  EXPECT_EQ(2u, GetDword(u"SharedFormCount"));
  EXPECT_EQ(3u, GetDword(u"FormCount"));
  EXPECT_EQ(u"C:\\shared\\s1.qfm", GetText(u"Form1"));
  EXPECT_EQ(u"C:\\shared\\s2.qfm", GetText(u"Form2"));
  EXPECT_EQ(u"C:\\forms\\own.qfm", GetText(u"Form3"));
}

// On Windows NT 4.0 an INI file that cannot be written is a failed save, not a success.
TEST_F(FormListTest, AnIniFileThatCannotBeWrittenIsReportedNotTakenForSaved) {
  zplat::test::SetWindowsVersion(4, 0, 1381);
  WriteForm(u"C:\\forms\\a.qfm");
  WriteForm(u"C:\\shared\\s.qfm");
  WCHAR ini[MAX_PATH];
  ASSERT_TRUE(BuildFormListIniPath(ini, MAX_PATH));
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "with a shared form" : "own forms only");
    DeleteFileW(ini);
    RemoveDirectoryW(ini);
    ListPtr l = Load();
    ASSERT_TRUE(l);
    ASSERT_TRUE(AddFormListEntry(l.get(), u"C:\\forms\\a.qfm"));
    if (shared) ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\shared\\s.qfm"));
    // A folder where the file should be: every write to it fails.
    ASSERT_TRUE(CreateDirectoryW(ini, nullptr));
    EXPECT_EQ(0, SaveSharedFormList(l.get()));
    EXPECT_FALSE(SaveFormList(l.get()));
    ASSERT_TRUE(RemoveDirectoryW(ini));
    EXPECT_TRUE(SaveFormList(l.get()));
    EXPECT_EQ(shared ? 2u : 1u, GetPrivateProfileIntW(kPrinter, u"FormCount", 0, ini));
  }
}

TEST_F(FormListTest, DamagedStoredValuesAreCutOrIgnored) {
  WriteForm(u"C:\\forms\\ok.qfm");
  struct Case {
    const char* what;
    std::vector<WCHAR> data;  // stored as it is, no zero added
    DWORD type;
    bool loads;
  };
  auto text = [](const std::u16string& s, bool zero) {
    std::vector<WCHAR> v(s.begin(), s.end());
    if (zero) v.push_back(0);
    return v;
  };
  std::u16string longPath = u"C:\\forms\\" + std::u16string(600, u'a') + u".qfm";
  const Case cases[] = {
      {"a path stored without its zero", text(u"C:\\forms\\ok.qfm", false), REG_SZ, true},
      {"a path followed by junk after its zero", text(std::u16string(u"C:\\forms\\ok.qfm\0junk", 20), false),
       REG_SZ, true},
      {"a path of 600 characters without a zero", text(longPath, false), REG_SZ, false},
      {"an empty value", {}, REG_SZ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDword(u"FormCount", 1);
    SetRaw(u"Form1", c.type, c.data.data(), static_cast<DWORD>(c.data.size() * sizeof(WCHAR)));
    ListPtr l = Load();
    ASSERT_TRUE(l);
    EXPECT_EQ(c.loads ? 1u : 0u, Paths(GetFormListHead(l.get())).size());
  }

  // The reader itself cuts at 519 characters and never writes past its buffer.
  SetRaw(u"Form1", REG_SZ, longPath.data(), static_cast<DWORD>(longPath.size() * sizeof(WCHAR)));
  std::vector<WCHAR> buf(FORM_LIST_VALUE_CHARS + 8, u'#');
  HKEY h = UserKey();
  EXPECT_TRUE(ReadStoredText(h, u"Form1", buf.data(), FORM_LIST_VALUE_CHARS + 1));
  EXPECT_EQ(longPath.substr(0, FORM_LIST_VALUE_CHARS), std::u16string(buf.data()));
  for (size_t i = FORM_LIST_VALUE_CHARS + 1; i < buf.size(); ++i) EXPECT_EQ(u'#', buf[i]);
  EXPECT_FALSE(ReadStoredText(h, u"NoSuchValue", buf.data(), 4));
  EXPECT_EQ(0, buf[0]);
  RegCloseKey(h);
}

TEST_F(FormListTest, DamagedCountsReadNothing) {
  WriteForm(u"C:\\forms\\ok.qfm");
  SetText(u"Form1", u"C:\\forms\\ok.qfm");
  struct Case {
    const char* what;
    std::vector<BYTE> count;
    size_t loaded;
  };
  const Case cases[] = {
      {"a count of 1", {1, 0, 0, 0}, 1},
      {"a count of two bytes", {1, 0}, 0},
      {"a count of eight bytes", {1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"a huge count", {0xFF, 0xFF, 0xFF, 0x7F}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRaw(u"FormCount", REG_DWORD, c.count.data(), static_cast<DWORD>(c.count.size()));
    ListPtr l = Load();
    ASSERT_TRUE(l);
    EXPECT_EQ(c.loaded, Paths(GetFormListHead(l.get())).size());
  }
}

TEST_F(FormListTest, WindowsNT4KeepsTheListInTheIniFile) {
  zplat::test::SetWindowsVersion(4, 0, 1381);
  WriteForm(u"C:\\forms\\a.qfm");
  WriteForm(u"C:\\forms\\b.qfm");
  WriteForm(u"C:\\shared\\s.qfm");
  WCHAR ini[MAX_PATH];
  ASSERT_TRUE(BuildFormListIniPath(ini, MAX_PATH));
  WCHAR win[MAX_PATH];
  GetWindowsDirectoryW(win, MAX_PATH);
  EXPECT_EQ(std::u16string(win) + u"\\VEFORM.INI", std::u16string(ini));
  // The section is the printer name as passed, backslashes included.
  WritePrivateProfileStringW(kPrinter, u"FormCount", u"4", ini);
  WritePrivateProfileStringW(kPrinter, u"Form1", u"C:\\forms\\a.qfm", ini);
  WritePrivateProfileStringW(kPrinter, u"Form2", u"\\\\server\\x.qfm", ini);
  WritePrivateProfileStringW(kPrinter, u"Form3", u"C:\\forms\\b.qfm", ini);
  WritePrivateProfileStringW(kPrinter, u"Form4", u"C:\\forms\\b.qfm", ini);
  WritePrivateProfileStringW(kPrinter, u"FormInitialDir", u"C:\\forms", ini);
  ListPtr l = Load();
  ASSERT_TRUE(l);
  EXPECT_EQ(1, l->bIniMode);
  EXPECT_EQ(nullptr, l->hKey);
  EXPECT_EQ(3u, Paths(GetFormListHead(l.get())).size());
  RemoveFormListEntry(l.get(), l->pOwnTail);
  ASSERT_TRUE(AddSharedFormEntry(l.get(), u"C:\\shared\\s.qfm"));
  EXPECT_TRUE(SaveFormList(l.get()));
  auto key = [&](LPCWSTR name) {
    WCHAR buf[300];
    GetPrivateProfileStringW(kPrinter, name, u"<none>", buf, 300, ini);
    return std::u16string(buf);
  };
  EXPECT_EQ(u"C:\\shared\\s.qfm", key(u"Form1"));
  EXPECT_EQ(u"C:\\forms\\a.qfm", key(u"Form2"));
  EXPECT_EQ(u"C:\\forms\\b.qfm", key(u"Form3"));
  EXPECT_EQ(u"<none>", key(u"Form4"));
  EXPECT_EQ(u"1", key(u"SharedFormCount"));
  EXPECT_EQ(u"3", key(u"FormCount"));
  EXPECT_EQ(u"C:\\forms", key(u"FormInitialDir"));
  // Nothing went to the registry.
  HKEY h = nullptr;
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &h));
}

}  // namespace
}  // namespace overlaytest
