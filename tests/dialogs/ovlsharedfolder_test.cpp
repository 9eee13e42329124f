// The Overlay Shared Folder dialog of ZEDQ_DLG driven as a person would: a folder typed or chosen in
// the folder browser, OK refused for a folder that is not a network folder or is not there, OK
// taken for a shared folder that can be written, Cancel putting the folder and the settings back.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <shlobj.h>
#include <zplat/shares.h>

#include "controls/controls_fixture.h"
#include "dialogs_fixture.h"
#include "framework/dialoglaunch.h"
#include "framework/overlayfolder.h"
#include "modeldata/capability.h"
#include "overlay/ovlsharedfolder.h"
#include "sheetcontext/sheetaccess.h"

namespace dialogstest {
namespace {

class OvlSharedFolderTest : public controlstest::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    ASSERT_NE(g_pCmnDevCap, nullptr);
    savedSwitch_ = g_pCmnDevCap->Overlay_Shared;
    g_pCmnDevCap->Overlay_Shared = 1;
    dev().nOverlayShared = 1;
    SetPath(u"\\\\srv\\old");
    std::filesystem::create_directories(HostRoot() + "/drive_c/shares/ovl");
    ASSERT_TRUE(ZPlatMapNetworkShare(u"\\\\srv\\ovl", u"C:\\shares\\ovl"));
  }
  void TearDown() override {
    ZPlatUnmapNetworkShares();
    if (g_pCmnDevCap) g_pCmnDevCap->Overlay_Shared = savedSwitch_;
    PageTest::TearDown();
  }
  DEVOPTION& dev() { return context_->Working.dev.DevOption; }
  void SetPath(const std::u16string& path) {
    std::memset(dev().szOverlaySharedPath, 0, sizeof dev().szOverlaySharedPath);
    std::copy(path.begin(), path.end(), dev().szOverlaySharedPath);
  }
  std::u16string Path() { return dev().szOverlaySharedPath; }
  INT_PTR Run() { return OpenOverlaySharedFolderDlg(nullptr, &page_); }
  static void Type(HWND dlg, const std::u16string& text) {
    SetDlgItemTextW(dlg, IDC_OVL_SHARED_FOLDER_EDIT, u"");
    zplat::TypeText(GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_EDIT), text);
  }
  LONG savedSwitch_ = 0;
};

TEST_F(OvlSharedFolderTest, OkRefusesAFolderThatIsNoWritableNetworkFolderAndStaysOpen) {
  // Each refused folder shows its message under caption 1 and leaves the dialog open; a network
  // folder that is there and can be written closes it with 1.
  struct Refusal {
    const char16_t* typed;
    const char16_t* text;
  } refusals[] = {
      {u"C:\\shares\\ovl", u"must be a network folder"},  // a drive letter
      {u"\\\\", u"must be a network folder"},             // two backslashes alone
      {u"\\", u"must be a network folder"},
      {u"\\\\srv\\missing", u"was not found"},  // not on the network
      {u"\\\\srv\\ro", u"cannot be written"},   // there, but no file can be made in it
  };
  // A share where the probe file cannot be made: a folder of that name is in its way.
  std::filesystem::create_directories(HostRoot() + "/drive_c/shares/ro/~wr@tst~.tmp");
  ASSERT_TRUE(ZPlatMapNetworkShare(u"\\\\srv\\ro", u"C:\\shares\\ro"));
  std::u16string shownAtStart;
  zplat::PushDialogScript([&](HWND dlg) {
    shownAtStart = Text(GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_EDIT));
    for (const Refusal& r : refusals) {
      Type(dlg, r.typed);
      zplat::Click(GetDlgItem(dlg, IDOK));
      EXPECT_TRUE(IsWindow(dlg)) << zplat::Utf8FromUtf16(r.typed);
      EXPECT_EQ(Path(), r.typed) << "the typed folder goes into the device option";
    }
    // The same share with the model's shared-folder switch off is not found either.
    g_pCmnDevCap->Overlay_Shared = 0;
    Type(dlg, u"\\\\srv\\ovl");
    zplat::Click(GetDlgItem(dlg, IDOK));
    EXPECT_TRUE(IsWindow(dlg));
    g_pCmnDevCap->Overlay_Shared = 1;
    WritePicture(dlg, "dialog_ovl_shared_folder.png");
    Type(dlg, u"\\\\SRV\\ovl");
    zplat::Click(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(shownAtStart, u"\\\\srv\\old");
  EXPECT_EQ(Path(), u"\\\\SRV\\ovl");
  EXPECT_EQ(+dev().nOverlaySharedStatus, OVERLAY_FOLDER_WRITABLE);
  const auto& boxes = zplat::MessageBoxLog();
  ASSERT_EQ(boxes.size(), std::size(refusals) + 1);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const char16_t* want = i < std::size(refusals) ? refusals[i].text : u"was not found";
    EXPECT_NE(boxes[i].text.find(want), std::u16string::npos)
        << i << ": " << zplat::Utf8FromUtf16(boxes[i].text);
    EXPECT_EQ(boxes[i].caption, u"Printing Preferences");
    EXPECT_EQ(boxes[i].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  }
}

TEST_F(OvlSharedFolderTest, BrowsingFillsTheFolderAndCancelPutsFolderAndSettingsBack) {
  const OEMDEV before = oem();
  const std::u16string chosen = u"\\\\srv\\ovl\\" + std::u16string(80, u'w') + u"\\forms";
  zplat::PushFolderAnswer({true, chosen});
  std::u16string shown;
  zplat::PushDialogScript([&](HWND dlg) {
    oem().nCopies = 42;  // a change made while the dialog is open
    zplat::Click(GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_BROWSE));
    shown = Text(GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_EDIT));
    EXPECT_EQ(Path(), chosen);
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(shown, chosen);
  EXPECT_EQ(Path(), u"\\\\srv\\old");
  EXPECT_EQ(std::memcmp(&before, &oem(), sizeof(OEMDEV)), 0);
  const auto& log = zplat::CommonDialogLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, u"folder");
  EXPECT_EQ(log.back().flags, static_cast<DWORD>(BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT));
  // The status text: the chosen folder cut from its end to fit the browser, then "...".
  const std::u16string& status = log.back().status;
  ASSERT_GT(status.size(), 3u);
  EXPECT_EQ(status.substr(status.size() - 3), u"...");
  EXPECT_EQ(chosen.compare(0, status.size() - 3, status, 0, status.size() - 3), 0);
  EXPECT_LT(status.size(), chosen.size());

  // A folder browser that is cancelled changes nothing; Escape is Cancel.
  zplat::PushFolderAnswer({false, u""});
  zplat::PushDialogScript([&](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_BROWSE));
    EXPECT_EQ(Text(GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_EDIT)), u"\\\\srv\\old");
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(Path(), u"\\\\srv\\old");
}

TEST_F(OvlSharedFolderTest, StatusTextIsCutOnlyWhenItDoesNotFit) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  WCHAR out[300];
  ShortenFolderStatusText(dc, u"\\\\srv\\ovl", OVL_SHARED_FOLDER_STATUS_WIDTH, out, 300);
  EXPECT_EQ(std::u16string(out), u"\\\\srv\\ovl");
  const std::u16string longPath = u"\\\\srv\\" + std::u16string(200, u'x');
  ShortenFolderStatusText(dc, longPath.c_str(), OVL_SHARED_FOLDER_STATUS_WIDTH, out, 300);
  std::u16string text(out);
  ASSERT_GT(text.size(), 3u);
  SIZE size{};
  GetTextExtentPoint32W(dc, out, lstrlenW(out) - 3, &size);
  EXPECT_LT(size.cx, OVL_SHARED_FOLDER_STATUS_WIDTH);
  EXPECT_EQ(text.substr(text.size() - 3), u"...");
  ShortenFolderStatusText(dc, u"", OVL_SHARED_FOLDER_STATUS_WIDTH, out, 300);
  EXPECT_EQ(out[0], 0);
  ReleaseDC(nullptr, dc);
}

TEST_F(OvlSharedFolderTest, HelpShowsTheDialogTopicAndTheControlTopics) {
  // The older help file, where a control's help is shown too.
  zplat::test::SetWindowsVersion(5, 1, 2600);
  { std::ofstream(folder_.Path() / "ZEDQ_BAS.HLP") << "help"; }
  const size_t helps = zplat::HelpLog().size();
  zplat::PushDialogScript([](HWND dlg) {
    zplat::Click(GetDlgItem(dlg, 9));
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.hItemHandle = GetDlgItem(dlg, IDC_OVL_SHARED_FOLDER_EDIT);
    SendMessageW(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    zplat::Click(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Run(), IDCANCEL);
  const auto& log = zplat::HelpLog();
  ASSERT_EQ(log.size(), helps + 2);
  EXPECT_EQ(log[helps].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(log[helps].data, static_cast<ULONG_PTR>(OVL_SHARED_FOLDER_HELP_TOPIC));
  EXPECT_EQ(log[helps + 1].command, static_cast<UINT>(HELP_WM_HELP));
  const auto* ids = reinterpret_cast<const DWORD*>(log[helps + 1].data);
  ASSERT_NE(ids, nullptr);
  std::vector<std::pair<DWORD, DWORD>> pairs;
  for (; ids[0]; ids += 2) pairs.emplace_back(ids[0], ids[1]);
  const std::vector<std::pair<DWORD, DWORD>> want = {{3291, 8093},      {3292, 8094},      {3290, DWORD(-1)},
                                                     {1015, DWORD(-1)}, {1016, DWORD(-1)}, {1069, DWORD(-1)}};
  EXPECT_EQ(pairs, want);
}

}  // namespace
}  // namespace dialogstest
