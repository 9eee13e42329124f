// The form-file dialogs as the printer-interface module and the overlay dialogs find them: by name
// in ZEDQ_PRC.DLL, driven as a user would (file chosen, name typed, questions answered).
#include <windows.h>
#include <commdlg.h>
#include <zplat/gdi_test.h>
#include <zplat/paths.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "overlay/formfile.h"
#include "overlay/formfiledlg.h"

namespace {

// Drives the exported GetFormFileName through its create, import and shared-folder modes. A test
// fills the request, queues the answers a user would give to file dialogs and message boxes, and
// then makes the call. A queued callback inspects or types into the open dialog, while the results
// are read from the request, the logs and the stored folder. Queued answers are used in order, so
// they must be pushed before the call and in the sequence in which the questions come up.
typedef BOOL(WINAPI* PFN_GetFormFileName)(FormFileNameRequest*);

std::u16string Text(HWND w) {
  // The buffer is zeroed and takes at most 511 characters and the zero, so a window without text
  // gives an empty string.
  WCHAR buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return buf;
}

// Returns a marker instead of failing: one if the key cannot be opened and another if the key is
// there but the value cannot be read. Tests can so tell that nothing was written from an empty
// folder.
std::u16string StoredInitialDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\Driver\\QN450-3", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return u"<no key>";
  WCHAR buf[MAX_PATH] = {};
  // One character is held back from the size, so the text ends in a zero even if the stored value
  // has none.
  DWORD type = 0, cb = sizeof buf - sizeof(WCHAR);
  LONG rc = RegQueryValueExW(key, u"FormInitialDir", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::u16string(buf) : u"<none>";
}

void WritePicture(HWND window, const char* name) {
  // The window is marked for redrawing and the messages are pumped first, so that the surface
  // holds the finished picture when it is read.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  zplat::PumpMessages();
  HDC surface = zplat::WindowSurface(window);
  ASSERT_NE(surface, nullptr);
  const std::string path = std::string(OVERLAY_OUTPUT_DIR) + "/" + name;
  ASSERT_TRUE(ZPlatGdiWritePng(surface, path.c_str())) << path;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

class FormFileDlgExportsTest : public zplat::test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
    prc_ = LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL").c_str());
    ASSERT_NE(nullptr, prc_);
    get_ = reinterpret_cast<PFN_GetFormFileName>(
        reinterpret_cast<void*>(GetProcAddress(prc_, "GetFormFileName")));
    ASSERT_NE(nullptr, get_);
    req_ = std::make_unique<FormFileNameRequest>();
    // With every field zero the request means create mode: no import, no shared folder, no
    // starting path and no owner window.
    std::memset(req_.get(), 0, sizeof(FormFileNameRequest));
    req_->pszVendor = u"Vendor";
    req_->pszPrinter = u"QN450-3";
    req_->pszDriver = u"Driver";
  }
  void TearDown() override {
    zplat::ResetUser();
    if (prc_) FreeLibrary(prc_);
    HostTest::TearDown();
  }
  HMODULE prc_ = nullptr;
  PFN_GetFormFileName get_ = nullptr;
  std::unique_ptr<FormFileNameRequest> req_;
};

// Gives screen coordinates, so that controls with different parent windows can be compared
// directly.
RECT ScreenRect(HWND w) {
  RECT rc{};
  GetWindowRect(w, &rc);
  return rc;
}

// The dialog as a person sees it: the standard controls of the Save As dialog with the form-name
// label and edit lined up under the file-type label and combo box, all inside the window.
void ExpectFormNameUnderFileType(HWND explorer, HWND child) {
  HWND typeLabel = GetDlgItem(explorer, 1089), typeCombo = GetDlgItem(explorer, 1136);
  HWND label = GetDlgItem(child, IDC_FORM_FILE_NAME_LABEL), edit = GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT);
  ASSERT_TRUE(typeLabel && typeCombo && label && edit);
  EXPECT_TRUE(IsWindowVisible(label) && IsWindowVisible(edit));
  const RECT tl = ScreenRect(typeLabel), tc = ScreenRect(typeCombo), l = ScreenRect(label),
             e = ScreenRect(edit);
  EXPECT_EQ(l.left, tl.left);
  EXPECT_EQ(e.left, tc.left);
  EXPECT_EQ(e.right - e.left, tc.right - tc.left);
  EXPECT_GE(e.top, tc.bottom) << "below the standard controls";
  RECT client{};
  GetClientRect(explorer, &client);
  // The client rectangle is converted to screen coordinates as two points, its top left and bottom
  // right corners, because the control rectangles are on the screen too.
  MapWindowPoints(explorer, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_LE(e.bottom, client.bottom) << "inside the window";
  EXPECT_LE(e.right, client.right);
}

TEST_F(FormFileDlgExportsTest, CreateModeTakesTheTypedNameOnlyOnSaveAndRemembersTheFolder) {
  EXPECT_FALSE(get_(nullptr));
  std::u16string label;
  bool editEnabled = false;
  // The callback runs while the dialog is open and writes to locals by reference, so the call that
  // shows the dialog must come while those locals still exist.
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\letter.QFM", [&](HWND explorer, HWND child) {
                                 ASSERT_NE(child, nullptr);
                                 label = Text(GetDlgItem(child, IDC_FORM_FILE_NAME_LABEL));
                                 editEnabled = IsWindowEnabled(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
                                 zplat::TypeText(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT),
                                                 u"A form name that is much longer than allowed");
                                 ExpectFormNameUnderFileType(explorer, child);
                                 // Without an owner: in front, but not kept above other windows.
                                 EXPECT_FALSE(GetWindowLongPtrW(explorer, GWL_EXSTYLE) & WS_EX_TOPMOST);
                                 EXPECT_EQ(GetForegroundWindow(), explorer);
                                 EXPECT_EQ(Text(GetDlgItem(explorer, 1152)), u"letter.QFM");
                                 EXPECT_EQ(Text(GetDlgItem(explorer, IDOK)), u"&Save");
                                 WritePicture(explorer, "form_file_create.png");
                               }});
  ASSERT_TRUE(get_(req_.get()));
  EXPECT_EQ(label, u"Form Name:");
  EXPECT_TRUE(editEnabled);
  EXPECT_EQ(std::u16string(req_->szFilePath), u"C:\\Forms\\letter.QFM");
  EXPECT_EQ(std::u16string(req_->szOvlFormName), u"A form name that is much longer");  // 31 characters
  // The folder is remembered with its trailing backslash and without the file name.
  EXPECT_EQ(StoredInitialDir(), u"C:\\Forms\\");
  const auto& log = zplat::CommonDialogLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, u"save");
  EXPECT_EQ(log.back().title, u"Create New Overlay Form File");
  EXPECT_TRUE(log.back().flags & OFN_OVERWRITEPROMPT);
  EXPECT_TRUE(log.back().flags & OFN_ENABLEHOOK);

  // Cancelled: 0, no name, the remembered folder stays.
  std::memset(req_->szOvlFormName, 0, sizeof req_->szOvlFormName);
  req_->szFilePath[0] = 0;
  zplat::PushFileDialogAnswer({false, u"", [&](HWND, HWND child) {
                                 // A name is typed before the cancel, so the empty result shows
                                 // that the edit is taken over only when the dialog is confirmed.
                                 zplat::TypeText(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT), u"Typed");
                               }});
  EXPECT_FALSE(get_(req_.get()));
  EXPECT_EQ(req_->szOvlFormName[0], 0);
  EXPECT_EQ(StoredInitialDir(), u"C:\\Forms\\");
}

TEST_F(FormFileDlgExportsTest, SharedModeAsksBeforeAFormLeavesTheSharedFolder) {
  req_->bSharedMode = 1;
  lstrcpynW(req_->szSharedFolder, u"\\\\srv\\ovl", 260);
  // Inside the shared folder: accepted without a question, nothing remembered.
  zplat::PushFileDialogAnswer({true, u"\\\\srv\\ovl\\a.QFM", nullptr});
  // Message boxes are counted from here, so the checks do not depend on what the log already
  // holds.
  const size_t boxes = zplat::MessageBoxLog().size();
  ASSERT_TRUE(get_(req_.get()));
  EXPECT_EQ(zplat::MessageBoxLog().size(), boxes);
  EXPECT_EQ(req_->bSharedMode, 1);
  // No choice outside the shared folder has been confirmed yet, so even the key is missing.
  EXPECT_EQ(StoredInitialDir(), u"<no key>");

  // Outside: message 440; No asks again, a shared choice is then accepted.
  req_->szFilePath[0] = 0;
  zplat::PushFileDialogAnswer({true, u"C:\\tmp\\a.QFM", nullptr});
  zplat::PushMessageBoxAnswer(IDNO);
  // The server name is in capitals here and in small letters in the request: the folder comparison
  // ignores letter case.
  zplat::PushFileDialogAnswer({true, u"\\\\SRV\\ovl\\b.QFM", nullptr});
  ASSERT_TRUE(get_(req_.get()));
  // Exactly one more box: the first choice raised the question and the second one did not.
  ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
  const auto& box = zplat::MessageBoxLog().back();
  EXPECT_EQ(box.caption, u"Information");
  EXPECT_NE(box.text.find(u"not the shared overlay folder"), std::u16string::npos);
  // The low four bits hold the set of buttons; icon and other options lie above them.
  EXPECT_EQ(box.type & 0xF, (UINT)MB_YESNO);
  EXPECT_EQ(std::u16string(req_->szFilePath), u"\\\\SRV\\ovl\\b.QFM");
  EXPECT_EQ(req_->bSharedMode, 1);

  // Yes keeps the outside choice and leaves shared mode; the folder is remembered.
  req_->szFilePath[0] = 0;
  zplat::PushFileDialogAnswer({true, u"C:\\tmp\\c.QFM", nullptr});
  zplat::PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(get_(req_.get()));
  // The shared-mode field is also a result: the caller learns from it that the chosen file is
  // outside the shared folder.
  EXPECT_EQ(req_->bSharedMode, 0);
  EXPECT_EQ(std::u16string(req_->szFilePath), u"C:\\tmp\\c.QFM");
  EXPECT_EQ(StoredInitialDir(), u"C:\\tmp\\");

  // Cancelled after a No: 0.
  req_->bSharedMode = 1;
  zplat::PushFileDialogAnswer({true, u"C:\\tmp\\d.QFM", nullptr});
  zplat::PushMessageBoxAnswer(IDNO);
  zplat::PushFileDialogAnswer({false, u"", nullptr});
  EXPECT_FALSE(get_(req_.get()));
}

void WriteBytes(const char16_t* path, const void* data, DWORD size) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, data, size, &written, nullptr);
  CloseHandle(f);
}

TEST_F(FormFileDlgExportsTest, ImportModeShowsTheSelectedFormsName) {
  CreateDirectoryW(u"C:\\Forms", nullptr);
  FormFileHeader header{};
  std::memcpy(&header.dwMagic, "QFM1", 4);
  header.wVersion = 1;
  header.wHeaderSize = 96;
  std::strcpy(header.szFormName, "Invoice");
  // Only the first 96 bytes of the structure are written, which is all a version 1 header has.
  // With the 64 zero bytes the file is 160 bytes long.
  std::string v1(reinterpret_cast<const char*>(&header), 96);
  v1 += std::string(64, '\0');
  WriteBytes(u"C:\\Forms\\invoice.QFM", v1.data(), (DWORD)v1.size());
  // The text begins like a form file, but at 15 bytes it is shorter than the smallest header. It
  // still has the right extension and so belongs in the file list.
  WriteBytes(u"C:\\Forms\\broken.QFM", "QFM2 not a form", 15);
  WriteBytes(u"C:\\Forms\\notes.txt", "text", 4);

  req_->bImport = 1;
  // This file is never created; the path only decides the folder in which the dialog opens.
  lstrcpynW(req_->szFilePath, u"C:\\Forms\\old.QFM", 260);
  std::u16string shown;
  // The flag starts as true, so the false expected later can only come from the callback.
  bool editEnabled = true;
  zplat::PushFileDialogAnswer(
      {true, u"C:\\Forms\\invoice.QFM", [&](HWND explorer, HWND child) {
         shown = Text(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
         editEnabled = IsWindowEnabled(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
         ExpectFormNameUnderFileType(explorer, child);
         // The folder of the given path, its form files (and nothing else)
         // with the chosen one selected, the file type.
         EXPECT_EQ(Text(GetDlgItem(explorer, 1137)), u"C:\\Forms");
         HWND list = GetDlgItem(explorer, 1120);
         std::vector<std::u16string> files;
         for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
           WCHAR item[MAX_PATH] = {};
           SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
           files.push_back(item);
         }
         EXPECT_EQ(files, (std::vector<std::u16string>{u"broken.QFM", u"invoice.QFM"}));
         // The index counts from 0, so 1 is invoice.QFM, behind broken.QFM.
         EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
         EXPECT_EQ(Text(GetDlgItem(explorer, 1152)), u"invoice.QFM");
         EXPECT_EQ(Text(GetDlgItem(explorer, 1136)), u"Form file(*.QFM)");
         EXPECT_FALSE(IsWindowVisible(GetDlgItem(explorer, 1040))) << "no read-only box";
         WritePicture(explorer, "form_file_import.png");
       }});
  ASSERT_TRUE(get_(req_.get()));
  EXPECT_EQ(shown, u"Invoice");
  // In import mode the name comes from the chosen file, so the edit only displays it and cannot be
  // typed in.
  EXPECT_FALSE(editEnabled);
  EXPECT_EQ(std::u16string(req_->szFilePath), u"C:\\Forms\\invoice.QFM");
  EXPECT_EQ(zplat::CommonDialogLog().back().kind, u"open");
  EXPECT_EQ(zplat::CommonDialogLog().back().title, u"Import Overlay Form File");
  EXPECT_TRUE(zplat::CommonDialogLog().back().flags & OFN_PATHMUSTEXIST);

  // A file that is no form leaves the edit as it was.
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\broken.QFM", [&](HWND, HWND child) {
                                 shown = Text(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
                               }});
  ASSERT_TRUE(get_(req_.get()));
  // The variable still held Invoice from the first dialog, so the empty text was really read from
  // the second one.
  EXPECT_EQ(shown, u"");
}

// The remembered folder lives in the per-user key, or on Windows NT 4.0 in the printer's section of
// VEFORM.INI in the Windows folder; the next dialog opens there, and without one at the root of the
// Windows folder's drive.
TEST_F(FormFileDlgExportsTest, TheRememberedFolderLivesInTheUserKeyOrOnNt4InTheIniFile) {
  WCHAR windows[MAX_PATH] = {};
  ASSERT_GE(GetWindowsDirectoryW(windows, MAX_PATH), 3u);
  const std::u16string ini = std::u16string(windows) + u"\\VEFORM.INI";
  // The first three characters are drive letter, colon and backslash, as in C:\.
  const std::u16string root = std::u16string(windows).substr(0, 3);
  auto iniValue = [&]() {
    WCHAR v[MAX_PATH] = {};
    // The default is returned only if the entry is missing. An entry with an empty value gives an
    // empty string, and the clean-up at the end of the loop depends on that difference.
    GetPrivateProfileStringW(u"QN450-3", u"FormInitialDir", u"<none>", v, MAX_PATH, ini.c_str());
    return std::u16string(v);
  };
  // Opens the dialog only to read the folder it shows, then cancels, so the remembered folder is
  // not changed by looking. The path is emptied first because a given path would decide the folder
  // instead.
  auto lookIn = [&]() {
    std::u16string shown;
    zplat::PushFileDialogAnswer(
        {false, u"", [&](HWND explorer, HWND) { shown = Text(GetDlgItem(explorer, 1137)); }});
    req_->szFilePath[0] = 0;
    EXPECT_FALSE(get_(req_.get()));
    return shown;
  };
  struct Os {
    DWORD major, minor, build;
    bool ini;
  } systems[] = {{4, 0, 1381, true}, {10, 0, 19045, false}};
  for (const Os& os : systems) {
    SCOPED_TRACE(os.major);
    zplat::test::SetWindowsVersion(os.major, os.minor, os.build);
    EXPECT_EQ(lookIn(), root) << "nothing remembered yet";
    lstrcpynW(req_->szFilePath, u"C:\\Forms\\letter.QFM", 260);
    zplat::PushFileDialogAnswer({true, u"C:\\Forms\\letter.QFM", nullptr});
    ASSERT_TRUE(get_(req_.get()));
    // Both stores are read for each system, which shows that the folder went to the right one and
    // that the other was left alone.
    EXPECT_EQ(iniValue(), os.ini ? u"C:\\Forms\\" : u"<none>");
    EXPECT_EQ(StoredInitialDir(), os.ini ? u"<no key>" : u"C:\\Forms\\");
    // The dialog shows the folder without the trailing backslash that is stored.
    EXPECT_EQ(lookIn(), u"C:\\Forms");
    // Forgotten again: the root of the Windows folder's drive.
    if (os.ini)
      WritePrivateProfileStringW(u"QN450-3", u"FormInitialDir", u"", ini.c_str());
    else
      RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Vendor\\Driver\\QN450-3");
    EXPECT_EQ(lookIn(), root);
    // A null value removes the entry itself. The empty one written above would make iniValue
    // return an empty string on the next system, where the missing-entry marker is expected.
    if (os.ini) WritePrivateProfileStringW(u"QN450-3", u"FormInitialDir", nullptr, ini.c_str());
  }
}

}  // namespace
