// The dialog launcher and its template copy: the font rewrite against goldens, the My Tab hosting
// tag hidden while a dialog runs, the caption's help button by system version, damaged and missing
// templates, and the modeless dialogs.
#include <cstring>
#include <vector>

#include "common/sheet_context.h"
#include "dialogs_fixture.h"
#include "framework/dialoglaunch.h"
#include "pages/mytabhost.h"
#include "sheetcontext/sheetaccess.h"

namespace dialogstest {
namespace {

std::vector<BYTE> ResourceBytes(HMODULE m, int id) {
  HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(id), RT_DIALOG);
  if (!r) return {};
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
  return std::vector<BYTE>(p, p + SizeofResource(m, r));
}

// Little-endian builder of expected template bytes.
struct Bytes {
  std::vector<BYTE> v;
  Bytes& W(WORD w) {
    v.push_back(BYTE(w));
    v.push_back(BYTE(w >> 8));
    return *this;
  }
  Bytes& D(DWORD d) { return W(WORD(d)).W(WORD(d >> 16)); }
  Bytes& S(const char16_t* s) {
    for (; *s; ++s) W(*s);
    return W(0);
  }
  Bytes& Align() {
    while (v.size() % 4) v.push_back(0);
    return *this;
  }
};

using TemplateCopyTest = DialogsTest;

TEST_F(TemplateCopyTest, ShortFaceGrowsToTheGuiFontWithItemsMovedIntact) {
  // The GUI font is 11 pixels of "MS Shell Dlg": 165 twips, 8 points.
  WORD point = 0;
  WCHAR face[33];
  GetDialogFontInfo(&point, face, 33, nullptr);
  EXPECT_EQ(point, 8);
  EXPECT_EQ(std::u16string(face), u"MS Shell Dlg");
  WCHAR cut[5];
  GetDialogFontInfo(nullptr, cut, 5, nullptr);
  EXPECT_EQ(std::u16string(cut), u"MS S");

  const std::vector<BYTE> original = ResourceBytes(tdlg_, 403);
  ASSERT_FALSE(original.empty());
  const UINT need = LoadDialogTemplate(tdlg_, 403, nullptr, 0);
  EXPECT_EQ(need, original.size() * 2);
  std::vector<BYTE> copy(need, 0xEE);
  EXPECT_EQ(LoadDialogTemplate(tdlg_, 403, copy.data(), need - 1), need);
  EXPECT_EQ(copy[0], 0xEE) << "a short buffer is not written";
  ASSERT_EQ(LoadDialogTemplate(tdlg_, 403, copy.data(), need), need);

  Bytes golden;
  golden.D(WS_POPUP | WS_CAPTION | DS_SETFONT).D(0).W(1).W(0).W(0).W(120).W(60);
  golden.S(u"M")
      .S(u"TESTCLASS")  // the resource compiler writes class names in capitals
      .S(u"Short")
      .W(8)
      .S(u"MS Shell Dlg")
      .Align();
  golden.D(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON).D(0).W(10).W(40).W(50).W(14).W(IDOK);
  golden.W(0xFFFF).W(0x0080).S(u"OK").W(0);
  ASSERT_GE(copy.size(), golden.v.size());
  EXPECT_EQ(std::vector<BYTE>(copy.begin(), copy.begin() + golden.v.size()), golden.v);
  EXPECT_TRUE(IsDialogTemplateWellFormed(copy.data(), static_cast<DWORD>(golden.v.size())));
}

TEST_F(TemplateCopyTest, ExtendedFormTakesWeightItalicAndCharsetOfTheGuiFont) {
  LOGFONTW lf = {};
  GetDialogFontInfo(nullptr, nullptr, 0, &lf);
  const std::vector<BYTE> original = ResourceBytes(tdlg_, 402);
  ASSERT_GT(original.size(), 26u);
  std::vector<BYTE> copy(original.size() * 2);
  CopyDialogTemplate(original.data(), static_cast<DWORD>(original.size()), copy.data());
  // Same face length: only the point size, weight, italic flag and character set differ.
  std::vector<BYTE> expected = original;
  size_t font = 26 + 2 + 2 + (std::char_traits<char16_t>::length(u"ChkBlankRatio") + 1) * 2;
  const WORD was[2] = {9, 700};
  EXPECT_EQ(std::memcmp(&original[font], was, 4), 0) << "the template's own font fields";
  EXPECT_EQ(original[font + 4], 1);
  const WORD now[2] = {8, static_cast<WORD>(lf.lfWeight)};
  std::memcpy(&expected[font], now, 4);
  expected[font + 4] = lf.lfItalic;
  expected[font + 5] = lf.lfCharSet;
  EXPECT_EQ(std::vector<BYTE>(copy.begin(), copy.begin() + original.size()), expected);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST_F(TemplateCopyTest, WithoutFontOrDamagedTheCopyIsByteForByte) {
  for (int id : {404, 405}) {
    const std::vector<BYTE> original = ResourceBytes(tdlg_, id);
    ASSERT_FALSE(original.empty()) << id;
    std::vector<BYTE> copy(original.size() * 2);
    ASSERT_EQ(LoadDialogTemplate(tdlg_, id, copy.data(), static_cast<UINT>(copy.size())), copy.size());
    EXPECT_EQ(std::vector<BYTE>(copy.begin(), copy.begin() + original.size()), original) << id;
  }
  EXPECT_TRUE(IsDialogTemplateWellFormed(ResourceBytes(tdlg_, 404).data(), ResourceBytes(tdlg_, 404).size()));
  EXPECT_FALSE(
      IsDialogTemplateWellFormed(ResourceBytes(tdlg_, 405).data(), ResourceBytes(tdlg_, 405).size()));
  EXPECT_EQ(LoadDialogTemplate(tdlg_, 499, nullptr, 0), 0u);
}

// What a dialog procedure saw at WM_INITDIALOG.
struct Seen {
  LPARAM param = 0;
  DWORD tag = 0xFFFFFFFF;
  DWORD open = 0xFFFFFFFF;
  bool contextHelp = false;
  int nested = -1;  // id of a dialog to open from this one
  INT_PTR nestedResult = 0;
  DWORD tagAfterNested = 0xFFFFFFFF;
  DWORD openAfterNested = 0xFFFFFFFF;
};
Seen* gSeen[2];
int gDepth = 0;
MyTabHostRecord* gRecord = nullptr;
HMODULE gModule = nullptr;

INT_PTR CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_INITDIALOG) return FALSE;
  Seen* s = gSeen[gDepth++];
  s->param = lParam;
  if (gRecord) {
    s->tag = gRecord->dwTag;
    s->open = gRecord->dwPopupOpen;
  }
  s->contextHelp = (GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
  if (s->nested > 0) {
    s->nestedResult = MyDialogBox(gModule, dlg, s->nested, RecordingProc, lParam);
    s->tagAfterNested = gRecord->dwTag;
    s->openAfterNested = gRecord->dwPopupOpen;
  }
  return TRUE;
}

class LauncherTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    context_ = sheettest::NewSheetContext();
    page_ = sheettest::SheetPageOf(context_.get());
    record_ = {};
    record_.dwTag = MYTAB_HOST_TAG;
    GetSheetWorkArea(&page_)->pMyTabHost = &record_;
    gRecord = &record_;
    gModule = tdlg_;
    gDepth = 0;
    outer_ = inner_ = Seen();
    gSeen[0] = &outer_;
    gSeen[1] = &inner_;
  }
  void TearDown() override {
    gRecord = nullptr;
    DialogsTest::TearDown();
  }
  sheettest::SheetContextPtr context_;
  PROPSHEETPAGEW page_{};
  MyTabHostRecord record_{};
  Seen outer_, inner_;
};

TEST_F(LauncherTest, HostingTagHiddenWhileNestedDialogsRunAndRestoredAfter) {
  outer_.nested = 402;
  // The inner dialog is answered with OK, the outer one is left to the platform's Escape.
  auto step = [](HWND dlg) {
    WCHAR title[64];
    GetWindowTextW(dlg, title, 64);
    const bool inner = std::u16string(title) == u"ChkBlankRatio";
    WritePicture(dlg, inner ? "dialog_launcher_inner.png" : "dialog_launcher_outer.png");
    if (inner) EndDialog(dlg, IDOK);
  };
  zplat::PushDialogScript(step);
  zplat::PushDialogScript(step);
  const INT_PTR result = MyDialogBox(tdlg_, nullptr, 401, RecordingProc, reinterpret_cast<LPARAM>(&page_));
  EXPECT_EQ(result, IDCANCEL) << "the outer dialog is closed by Escape";
  EXPECT_EQ(outer_.param, reinterpret_cast<LPARAM>(&page_));
  EXPECT_EQ(outer_.tag, 0u);
  EXPECT_EQ(outer_.open, 1u);
  EXPECT_EQ(outer_.nestedResult, IDOK);
  EXPECT_EQ(inner_.tag, 0u);
  EXPECT_EQ(inner_.open, 1u);
  EXPECT_EQ(outer_.tagAfterNested, 0u) << "the inner call puts back the 0 it found";
  EXPECT_EQ(outer_.openAfterNested, 0u) << "the inner call clears the flag";
  EXPECT_EQ(record_.dwTag, MYTAB_HOST_TAG);
  EXPECT_EQ(record_.dwPopupOpen, 0u);
  // On a version-6 system the standard form loses the caption's help button, the extended keeps it.
  EXPECT_FALSE(outer_.contextHelp);
  EXPECT_TRUE(inner_.contextHelp);
}

TEST_F(LauncherTest, BeforeVersionSixTheTemplateIsUsedAsStored) {
  zplat::test::SetWindowsVersion(5, 1, 2600);
  EXPECT_EQ(MyDialogBox(tdlg_, nullptr, 401, RecordingProc, reinterpret_cast<LPARAM>(&page_)), IDCANCEL);
  EXPECT_TRUE(outer_.contextHelp);
}

TEST_F(LauncherTest, EasySetOptionRecordAndPagelessTemplates) {
  // Template 170's context is a record whose first field is the page; the procedure gets the record.
  struct {
    PROPSHEETPAGEW* page;
    int more;
  } record = {&page_, 5};
  EXPECT_EQ(MyDialogBox(tdlg_, nullptr, 170, RecordingProc, reinterpret_cast<LPARAM>(&record)), -1)
      << "the test module has no template 170";
  EXPECT_EQ(record_.dwTag, MYTAB_HOST_TAG);
  // Pageless templates never touch the record, even with a page as context.
  for (int id : {199, 2171, 2178, 3229}) {
    record_.dwPopupOpen = 7;
    MyDialogBox(tdlg_, nullptr, id, RecordingProc, reinterpret_cast<LPARAM>(&page_));
    EXPECT_EQ(record_.dwPopupOpen, 7u) << id;
  }
  record_.dwPopupOpen = 0;
}

TEST_F(LauncherTest, MissingOrDamagedTemplateFailsWithAnErrorAndRestoresTheTag) {
  for (int id : {405, 499}) {
    SetLastError(0);
    EXPECT_EQ(MyDialogBox(tdlg_, nullptr, id, RecordingProc, reinterpret_cast<LPARAM>(&page_)), -1) << id;
    EXPECT_NE(GetLastError(), 0u) << id;
    EXPECT_EQ(record_.dwTag, MYTAB_HOST_TAG) << id;
    EXPECT_EQ(record_.dwPopupOpen, 0u) << id;
  }
  EXPECT_EQ(outer_.param, 0) << "no procedure ran";
}

INT_PTR CALLBACK ModelessProc(HWND, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) gSeen[0]->param = lParam;
  return msg == WM_INITDIALOG;
}

TEST_F(LauncherTest, ModelessDialogFromTheTemplateModule) {
  HWND h = MyCreateDialog(nullptr, 211, ModelessProc, 42);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(outer_.param, 42);
  EXPECT_NE(GetDlgItem(h, 3166), nullptr);
  WCHAR text[32];
  GetDlgItemTextW(h, 3167, text, 32);
  EXPECT_EQ(std::u16string(text), u"Wait...");
  ShowWindow(h, SW_SHOW);
  WritePicture(h, "dialog_modeless_211.png");
  DestroyWindow(h);
  EXPECT_EQ(MyCreateDialog(nullptr, 499, ModelessProc, 0), nullptr);
}

// The launcher and the fax cover sheet popup under their export names of the module.
using LauncherExports = DialogsTest;
TEST_F(LauncherExports, MyDialogBoxAndTheFaxCoverSheetPopupThatOpensNothing) {
  std::u16string module = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_PRC.DLL");
  HMODULE prc = LoadLibraryW(module.c_str());
  ASSERT_NE(prc, nullptr);
  EXPECT_NE(GetProcAddress(prc, "MyDialogBox"), nullptr);
  auto fax = reinterpret_cast<INT_PTR(WINAPI*)(HWND, LPARAM)>(
      reinterpret_cast<void*>(GetProcAddress(prc, "FaxCoverSheet_PopupDialog")));
  ASSERT_NE(fax, nullptr);
  const size_t dialogs = zplat::DialogLog().size();
  EXPECT_EQ(fax(nullptr, 0), -1);
  EXPECT_EQ(zplat::DialogLog().size(), dialogs);
  FreeLibrary(prc);
}

}  // namespace
}  // namespace dialogstest
