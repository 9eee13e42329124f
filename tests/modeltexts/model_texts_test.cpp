// Every text a shipped model's pages and dialogs ask for is in the model. On a fresh host, the
// printing preferences and the printer properties of the model's printer are opened as a person
// trying everything would use them: every page is shown, every list tried item by item, every
// radio button and check box clicked (and the page gone through again while a box is switched),
// every field emptied, every button of a page pressed, and every dialog that opens is gone through
// the same way (its own "..." buttons once more) and then left with OK, its fields empty, and
// cancelled when it stays open; the Color Adjust dialog, which no control opens, is opened over the
// pages too. On a sheet with My Tab, a control of each other page is put on My Tab with its right-click
// menu, and My Tab is gone through again with the groups it then hosts. The printing preferences are
// opened once more for a person who chose to print as a recorded user and has not entered the name yet.
//
// The UI procedure module keeps a record of the model texts it asked for and did not find
// (message-table entries, display strings drawn by code, option-list names); that record must stay
// empty. No message box may come up without a caption or a text, and no label may read as an
// internal name.
//
// A further shipped model joins the check with one more printer name in the list at the end.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>
#include <gtest/gtest.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>
#include <zplat/user.h>

#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/driver_copy.h"
#include "common/sheet_ui.h"
#include "settings/oemdev.h"

namespace {

using sheetui::Narrow;

using PFN_Misses = DWORD(WINAPI*)(LPSTR, DWORD, BOOL);
using PFN_OpenColorAdjust = INT_PTR(WINAPI*)(HWND, PROPSHEETPAGEW*);

std::u16string ClassOf(HWND w) {
  WCHAR name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

bool Usable(HWND w) {
  return IsWindowVisible(w) && IsWindowEnabled(w);
}

// What a person can work in a window: its controls, and those of the child dialogs it hosts (the
// My Tab page hosts the other pages' groups in one).
std::vector<HWND> Controls(HWND window) {
  std::vector<HWND> all;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const std::u16string cls = ClassOf(c);
    if (cls == u"#32770") {
      if (IsWindowVisible(c))
        for (HWND inner : Controls(c)) all.push_back(inner);
    } else {
      all.push_back(c);
    }
  }
  return all;
}

LONG_PTR ButtonKind(HWND w) {
  return GetWindowLongPtrW(w, GWL_STYLE) & 0x0F;
}

class ModelTextsTest : public zplat::test::HostTest, public ::testing::WithParamInterface<const char16_t*> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    zplat::ResetUser();
  }
  void TearDown() override {
    if (prc_) FreeLibrary(prc_);
    zplat::ResetUser();
    HostTest::TearDown();
  }

  // Goes through a window as a person trying everything would: every item of each list, each
  // radio button, each field emptied and left, the buttons (on a page every one, on a dialog those
  // that open a further dialog, "..."); and each check box switched, the window gone through once
  // more while it is switched (what it enables), and switched back.
  void GoThrough(HWND window, bool page, bool nested = false) {
    if (!nested) NoteInternalLabels(window);
    for (HWND c : Controls(window)) {
      if (!IsWindow(window)) return;
      if (!IsWindow(c) || !Usable(c)) continue;
      const std::u16string cls = ClassOf(c);
      const int id = GetDlgCtrlID(c);
      if (cls == u"ComboBox") {
        const LRESULT was = SendMessageW(c, CB_GETCURSEL, 0, 0);
        const int n = int(SendMessageW(c, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n && IsWindow(c) && Usable(c); ++i) Act([&] { zplat::ChooseComboItem(c, i); });
        if (IsWindow(c) && Usable(c) && was >= 0) Act([&] { zplat::ChooseComboItem(c, int(was)); });
      } else if (cls == u"Edit" && !(GetWindowLongPtrW(c, GWL_STYLE) & ES_READONLY)) {
        const std::u16string was = sheetui::Text(c);
        Act([&] {
          SetFocus(c);
          SendMessageW(c, EM_SETSEL, 0, -1);
          SendMessageW(c, WM_CLEAR, 0, 0);
          SetFocus(window);
        });
        if (IsWindow(c) && Usable(c)) Act([&] {
          SetFocus(c);
          zplat::TypeText(c, was);
          SetFocus(window);
        });
      } else if (cls == u"Button") {
        const LONG_PTR kind = ButtonKind(c);
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE) {
          Act([&] { zplat::Click(c); });
          if (!nested && IsWindow(window)) GoThrough(window, page, true);
          if (IsWindow(c) && Usable(c)) Act([&] { zplat::Click(c); });
        } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
          if (SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED) continue;
          HWND was = nullptr;
          for (HWND r : Controls(window))
            if (ClassOf(r) == u"Button" && GetParent(r) == GetParent(c) &&
                (ButtonKind(r) == BS_RADIOBUTTON || ButtonKind(r) == BS_AUTORADIOBUTTON) &&
                SendMessageW(r, BM_GETCHECK, 0, 0) == BST_CHECKED)
              was = r;
          Act([&] { zplat::Click(c); });
          if (was && IsWindow(was) && Usable(was)) Act([&] { zplat::Click(was); });
        } else if ((kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW) && id != IDOK &&
                   id != IDCANCEL && id != 9) {
          const std::u16string text = sheetui::Text(c);
          const bool opener = text.size() >= 3 && text.compare(text.size() - 3, 3, u"...") == 0;
          if (page || opener) Act([&] { zplat::Click(c); });
        }
      }
    }
  }

  // Leaves the dialog as a hasty person would before OK: the last choice of every radio group taken
  // and every field empty, so that OK checks what is missing.
  static void Unsettle(HWND dialog) {
    for (HWND c : Controls(dialog)) {
      if (!IsWindow(dialog)) return;
      if (!IsWindow(c) || !Usable(c)) continue;
      const std::u16string cls = ClassOf(c);
      if (cls == u"Button" && (ButtonKind(c) == BS_RADIOBUTTON || ButtonKind(c) == BS_AUTORADIOBUTTON))
        Act([&] { zplat::Click(c); });
    }
    for (HWND c : Controls(dialog))
      if (IsWindow(c) && Usable(c) && ClassOf(c) == u"Edit" && !(GetWindowLongPtrW(c, GWL_STYLE) & ES_READONLY))
        Act([&] {
          SetFocus(c);
          SendMessageW(c, EM_SETSEL, 0, -1);
          SendMessageW(c, WM_CLEAR, 0, 0);
        });
  }

  // Labels that read as internal names: words run together ("TrailMark", "DevStatus"), a count
  // glued to its word ("2Colors") or a number glued to a word ("Option1"); product names written
  // as one word are no such label.
  // A dialog's title counts as a label: one its template names by an internal name
  // ("Dlg_ShareNumber") until the model's text replaces it.
  void NoteInternalLabels(HWND window) {
    static const std::regex internal(R"([a-z][A-Z]|\b[0-9][A-Z]|[a-z][0-9]\b)");
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) {
      const std::string title = Narrow(sheetui::Text(window));
      if (title.find('_') != std::string::npos || std::regex_search(title, internal))
        internalLabels_.insert("title \"" + title + "\"");
    }
    for (HWND c : Controls(window)) {
      const std::u16string cls = ClassOf(c);
      if (!IsWindowVisible(c) || (cls != u"Static" && cls != u"Button")) continue;
      std::string text = Narrow(sheetui::Text(c));
      for (const char* product : {"TrueType", "PowerPoint"})
        for (size_t at; (at = text.find(product)) != std::string::npos;) text.replace(at, std::strlen(product), "Product");
      if (std::regex_search(text, internal)) internalLabels_.insert("\"" + text + "\" (" + std::to_string(GetDlgCtrlID(c)) + ")");
    }
  }

  static void Act(const std::function<void()>& act) {
    act();
    zplat::PumpMessages();
  }

  // The step for every modal dialog that comes up: gone through once, then OK (which checks what
  // the fields hold) and, when it stays open, Cancel (the platform presses Escape for a dialog that
  // stays open even then).
  void PushDialogSteps(int count) {
    for (int i = 0; i < count; ++i)
      zplat::PushDialogScript([this](HWND dialog) {
        if (++depth_ <= 3 && !IsSheet(dialog)) {
          GoThrough(dialog, false);
          Unsettle(dialog);
        }
        --depth_;
        HWND ok = GetDlgItem(dialog, IDOK);
        if (IsWindow(dialog) && ok && Usable(ok)) Act([&] { zplat::Click(ok); });
        if (IsWindow(dialog)) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      });
  }

  static bool IsSheet(HWND dialog) { return SendMessageW(dialog, PSM_GETTABCONTROL, 0, 0) != 0; }

  // Every page of the sheet in turn; the Color Adjust dialog over the first; then Cancel.
  void GoThroughSheet(HWND sheet) {
    HWND tab = PropSheet_GetTabControl(sheet);
    const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_GT(pages, 0);
    for (int i = 0; i < pages && IsWindow(sheet); ++i) {
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
      zplat::PumpMessages();
      HWND page = PropSheet_GetCurrentPageHwnd(sheet);
      if (!page) continue;
      pageTitles_.insert(Narrow(sheetui::TabTitle(sheet, i)));
      GoThrough(page, true);
      if (i == 0 && openColorAdjust_) {
        auto* record = reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
        if (record) openColorAdjust_(page, record);
        zplat::PumpMessages();
      }
    }
    GoThroughMyTabMenu(sheet, pages);
    if (IsWindow(sheet)) zplat::Click(GetDlgItem(sheet, IDCANCEL));
  }

  static size_t MenusShown() {
    size_t n = 0;
    for (const auto& r : zplat::CommonDialogLog())
      if (r.kind == u"menu") ++n;
    return n;
  }

  // The My Tab menu of a right click on each other page (a control of each page put on My Tab's left
  // column with it), then My Tab gone through again with the groups it now hosts.
  void GoThroughMyTabMenu(HWND sheet, int pages) {
    int myTab = -1;
    for (int i = 0; i < pages; ++i)
      if (Narrow(sheetui::TabTitle(sheet, i)) == "My Tab") myTab = i;
    if (myTab < 0) return;
    bool pending = false;  // an answer pushed that no menu took yet
    for (int i = 0; i < pages && IsWindow(sheet); ++i) {
      if (i == myTab) continue;
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
      zplat::PumpMessages();
      HWND page = PropSheet_GetCurrentPageHwnd(sheet);
      if (!page) continue;
      for (HWND c : Controls(page)) {
        if (!IsWindow(c) || !Usable(c) || ClassOf(c) != u"Button") continue;
        const size_t before = MenusShown();
        if (!pending) zplat::PushMenuAnswer(902);  // Add to the left column
        pending = true;
        Act([&] { zplat::RightClick(c); });
        if (MenusShown() == before) continue;  // no menu here: the answer waits for the next one
        pending = false;
        const auto& shown = zplat::CommonDialogLog();
        for (auto r = shown.rbegin(); r != shown.rend(); ++r)
          if (r->kind == u"menu") {
            bool anyText = false;
            for (const std::u16string& item : r->menuItems) anyText = anyText || !item.empty();
            if (!anyText) bare_ += "[My Tab menu on " + Narrow(sheetui::TabTitle(sheet, i)) + " without texts] ";
            break;
          }
        menusOnPages_++;
        break;
      }
    }
    if (!IsWindow(sheet)) return;
    SendMessageW(sheet, PSM_SETCURSEL, WPARAM(myTab), 0);
    zplat::PumpMessages();
    if (HWND page = PropSheet_GetCurrentPageHwnd(sheet)) GoThrough(page, true);
  }

  // Message boxes shown so far that have no caption or no text.
  void NoteBareMessageBoxes() {
    for (const zplat::MessageBoxRecord& box : zplat::MessageBoxLog())
      if (box.caption.empty() || box.text.empty()) bare_ += "[" + Narrow(box.caption) + "|" + Narrow(box.text) + "] ";
  }

  std::string Misses() {
    std::string text(1 << 16, '\0');
    const DWORD n = misses_(text.data(), DWORD(text.size()), FALSE);
    text.resize(n < text.size() ? n : text.size() - 1);
    return text;
  }

  HMODULE prc_ = nullptr;
  PFN_Misses misses_ = nullptr;
  PFN_OpenColorAdjust openColorAdjust_ = nullptr;
  int depth_ = 0;
  int menusOnPages_ = 0;
  std::set<std::string> pageTitles_;
  std::string bare_;
  std::set<std::string> internalLabels_;
};

TEST_P(ModelTextsTest, EveryTextThePagesAndDialogsAskForIsInTheModel) {
  // Every shipped model is installed as a printer of its own on a fresh host.
  std::u16string name = GetParam();
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &admin));

  // The printer-interface module of the printer, and its UI procedure module beside it, held for
  // the whole run so that its record covers both sheets from its start-up pass on.
  HMODULE uic = nullptr;
  auto printerProperties = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
      ZPlatGetPrinterInterfaceProc(printer, "PrinterProperties", &uic));
  ASSERT_NE(nullptr, printerProperties);
  WCHAR path[MAX_PATH] = {};
  ASSERT_TRUE(GetModuleFileNameW(uic, path, MAX_PATH));
  std::u16string prcPath = path;
  prcPath = prcPath.substr(0, prcPath.find_last_of(u"\\/") + 1) + u"ZEDQ_PRC.DLL";
  prc_ = LoadLibraryW(prcPath.c_str());
  ASSERT_NE(nullptr, prc_);
  misses_ = reinterpret_cast<PFN_Misses>(reinterpret_cast<void*>(GetProcAddress(prc_, "ZedqDebug_MissingModelTexts")));
  openColorAdjust_ =
      reinterpret_cast<PFN_OpenColorAdjust>(reinterpret_cast<void*>(GetProcAddress(prc_, "OpenColorAdjustTabDlg")));
  ASSERT_NE(nullptr, misses_);

  zplat::PushMessageBoxAnswer(IDCANCEL);
  // The printing preferences.
  zplat::PushDialogScript([this](HWND sheet) { GoThroughSheet(sheet); });
  PushDialogSteps(3000);
  std::vector<BYTE> devmode(size_t(DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0)), 0);
  ASSERT_GE(devmode.size(), sizeof(DEVMODEW));
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  ASSERT_EQ(IDOK, DocumentPropertiesW(nullptr, printer, name.data(), dm, nullptr, DM_OUT_BUFFER));
  EXPECT_EQ(IDCANCEL, DocumentPropertiesW(nullptr, printer, name.data(), dm, dm,
                                          DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
  const size_t documentPages = pageTitles_.size();
  EXPECT_GE(documentPages, 4u);
  EXPECT_GT(menusOnPages_, 0) << "no page offered the My Tab menu";
  // Once more for a person who chose to print as a recorded user and has not entered the name yet
  // (the user's stored authentication) on a printer whose administrator has switched the device's
  // user authentication on: the first page warns about it.
  {
    typedef BOOL(WINAPI * PFN_Reset)(BYTE*, HANDLE, LPCWSTR);
    auto reset = reinterpret_cast<PFN_Reset>(reinterpret_cast<void*>(GetProcAddress(uic, "_UdcResetSelfDMode")));
    ASSERT_NE(nullptr, reset);
    std::vector<BYTE> object(9688, 0);
    ASSERT_TRUE(reset(object.data(), printer, name.c_str()));
    std::vector<BYTE> record(object.begin() + 7904, object.begin() + 7904 + DEVDMODE_SIZE);
    reinterpret_cast<DEVOPTION*>(record.data() + 132)->anOptionValue[7] = 1;  // "DevUserAuthentication": by the device
    // The device record counts only beside a stored default device mode.
    PRINTER_INFO_8W info8{dm};
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&info8), 0));
    for (DWORD total = 0, chunk = 1; total < DEVDMODE_SIZE; ++chunk) {
      WCHAR value[32];
      wsprintfW(value, u"Private DevMode%02d", chunk);
      const DWORD n = DEVDMODE_SIZE - total < 1024 ? DEVDMODE_SIZE - total : 1024;
      ASSERT_EQ(DWORD(ERROR_SUCCESS), SetPrinterDataW(printer, value, REG_BINARY, record.data() + total, n));
      total += n;
    }
  }
  auto companyName = reinterpret_cast<void(WINAPI*)(LPWSTR, DWORD)>(
      reinterpret_cast<void*>(GetProcAddress(prc_, "GetCompanyName")));
  ASSERT_NE(nullptr, companyName);
  WCHAR vendor[128] = {};
  companyName(vendor, 128);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), DWORD(info.size()), &needed));
  const auto* printerInfo = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  const std::u16string key = u"Software\\" + std::u16string(vendor) + u"\\" + printerInfo->pDriverName + u"\\" +
                             printerInfo->pPrinterName + u"\\Authentication";
  HKEY hKey = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr));
  const DWORD recorded = 1;
  RegSetValueExW(hKey, u"UserType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&recorded), sizeof recorded);
  RegCloseKey(hKey);
  NoteBareMessageBoxes();
  zplat::ResetUser();
  size_t shownAtOpening = 0;
  zplat::PushDialogScript([&](HWND sheet) {
    shownAtOpening = zplat::MessageBoxLog().size();
    GoThroughSheet(sheet);
  });
  PushDialogSteps(3000);
  EXPECT_EQ(IDCANCEL, DocumentPropertiesW(nullptr, printer, name.data(), dm, dm,
                                          DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER));
  EXPECT_EQ(1u, shownAtOpening) << "the warning that no user is set";

  // The printer properties.
  NoteBareMessageBoxes();
  zplat::ResetUser();
  zplat::PushDialogScript([this](HWND sheet) { GoThroughSheet(sheet); });
  PushDialogSteps(3000);
  printerProperties(nullptr, printer);
  EXPECT_GT(pageTitles_.size(), documentPages);
  if (uic) FreeLibrary(uic);
  ClosePrinter(printer);

  EXPECT_EQ("", Misses()) << "texts asked for and not found in the model of " << Narrow(name)
                          << " (pages gone through: " << pageTitles_.size() << ")";
  NoteBareMessageBoxes();
  std::string labels;
  for (const std::string& l : internalLabels_) labels += l + " ";
  EXPECT_EQ("", labels) << "labels that read as internal names";
  EXPECT_EQ("", bare_) << "message boxes without a caption or a text";
}

// The shipped models, by the name of their printer on a fresh host.
INSTANTIATE_TEST_SUITE_P(ShippedModels, ModelTextsTest, ::testing::Values(u"QN450-3", u"QN650-3"));

}  // namespace
