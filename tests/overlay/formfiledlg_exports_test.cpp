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

#include "overlay/formfile.h"
#include "overlay/formfiledlg.h"

namespace {

typedef BOOL(WINAPI* PFN_GetFormFileName)(FormFileNameRequest*);

std::u16string Text(HWND w) {
  WCHAR buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return buf;
}

std::u16string StoredInitialDir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\Driver\\QN450-3", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return u"<no key>";
  WCHAR buf[MAX_PATH] = {};
  DWORD type = 0, cb = sizeof buf - sizeof(WCHAR);
  LONG rc = RegQueryValueExW(key, u"FormInitialDir", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::u16string(buf) : u"<none>";
}

void WritePicture(HWND window, const char* name) {
  InvalidateRect(window, nullptr, TRUE);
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

TEST_F(FormFileDlgExportsTest, CreateModeTakesTheTypedNameOnlyOnSaveAndRemembersTheFolder) {
  EXPECT_FALSE(get_(nullptr));
  std::u16string label;
  bool editEnabled = false;
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\letter.QFM", [&](HWND explorer, HWND child) {
                                 ASSERT_NE(child, nullptr);
                                 label = Text(GetDlgItem(child, IDC_FORM_FILE_NAME_LABEL));
                                 editEnabled = IsWindowEnabled(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
                                 zplat::TypeText(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT),
                                                 u"A form name that is much longer than allowed");
                                 WritePicture(explorer, "form_file_create.png");
                               }});
  ASSERT_TRUE(get_(req_.get()));
  EXPECT_EQ(label, u"Form Name:");
  EXPECT_TRUE(editEnabled);
  EXPECT_EQ(std::u16string(req_->szFilePath), u"C:\\Forms\\letter.QFM");
  EXPECT_EQ(std::u16string(req_->szOvlFormName), u"A form name that is much longer");  // 31 characters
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
  const size_t boxes = zplat::MessageBoxLog().size();
  ASSERT_TRUE(get_(req_.get()));
  EXPECT_EQ(zplat::MessageBoxLog().size(), boxes);
  EXPECT_EQ(req_->bSharedMode, 1);
  EXPECT_EQ(StoredInitialDir(), u"<no key>");

  // Outside: message 440; No asks again, a shared choice is then accepted.
  req_->szFilePath[0] = 0;
  zplat::PushFileDialogAnswer({true, u"C:\\tmp\\a.QFM", nullptr});
  zplat::PushMessageBoxAnswer(IDNO);
  zplat::PushFileDialogAnswer({true, u"\\\\SRV\\ovl\\b.QFM", nullptr});
  ASSERT_TRUE(get_(req_.get()));
  ASSERT_EQ(zplat::MessageBoxLog().size(), boxes + 1);
  const auto& box = zplat::MessageBoxLog().back();
  EXPECT_EQ(box.caption, u"Overlay Form");
  EXPECT_NE(box.text.find(u"not the shared overlay folder"), std::u16string::npos);
  EXPECT_EQ(box.type & 0xF, (UINT)MB_YESNO);
  EXPECT_EQ(std::u16string(req_->szFilePath), u"\\\\SRV\\ovl\\b.QFM");
  EXPECT_EQ(req_->bSharedMode, 1);

  // Yes keeps the outside choice and leaves shared mode; the folder is remembered.
  req_->szFilePath[0] = 0;
  zplat::PushFileDialogAnswer({true, u"C:\\tmp\\c.QFM", nullptr});
  zplat::PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(get_(req_.get()));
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
  std::string v1(reinterpret_cast<const char*>(&header), 96);
  v1 += std::string(64, '\0');
  WriteBytes(u"C:\\Forms\\invoice.QFM", v1.data(), (DWORD)v1.size());
  WriteBytes(u"C:\\Forms\\broken.QFM", "QFM2 not a form", 15);

  req_->bImport = 1;
  lstrcpynW(req_->szFilePath, u"C:\\Forms\\old.QFM", 260);
  std::u16string shown;
  bool editEnabled = true;
  zplat::PushFileDialogAnswer({true, u"C:\\Forms\\invoice.QFM", [&](HWND explorer, HWND child) {
                                 shown = Text(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
                                 editEnabled = IsWindowEnabled(GetDlgItem(child, IDC_FORM_FILE_NAME_EDIT));
                                 WritePicture(explorer, "form_file_import.png");
                               }});
  ASSERT_TRUE(get_(req_.get()));
  EXPECT_EQ(shown, u"Invoice");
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
  EXPECT_EQ(shown, u"");
}

}  // namespace
