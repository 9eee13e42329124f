// zedq-gallery: opens the printing-preferences sheet and the printer-properties sheet of the
// printer of every model the build ships (the default driver folder and each model folder in it),
// headless, on a fresh host state of its own with a fixed user and computer name, and writes a
// picture of every page, of every dialog a push button of a page opens (and the dialogs its own
// buttons open, and each of its tabs), of the Color Adjust dialog and of the sign-in dialog a job
// opens at print time, with an HTML page (index.html) showing them all (README.md, "Pictures of the
// sheets").
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/gdi_test.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/system.h>
#include <zplat/user.h>

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

// The fixed host state every picture is taken on.
constexpr WCHAR kUser[] = u"User";
constexpr WCHAR kComputer[] = u"OFFICE-PC";
// The Settings page's check box that has the sign-in dialog shown at print time.
constexpr int kPopupAtPrintTime = 2190;

std::string U8(const std::u16string& s) {
  return zplat::Utf8FromUtf16(s);
}

std::u16string WindowText(HWND h) {
  WCHAR text[512] = {};
  GetWindowTextW(h, text, 512);
  return text;
}

std::string ClassOf(HWND h) {
  WCHAR name[64] = {};
  GetClassNameW(h, name, 64);
  std::string s = U8(name);
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A label as a person reads it: without mnemonic ampersands, a closing colon or dots.
std::string Label(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out += text[++i];
      continue;
    }
    out += text[i];
  }
  while (!out.empty() && (out.back() == u':' || out.back() == u' ' || out.back() == u'.')) out.pop_back();
  return U8(out);
}

// A file-name part: lower-case letters and digits, anything else one '-'.
std::string Slug(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80) {
      out += char(std::tolower(u));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "x" : out;
}

std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TabTitle(HWND tab, int i) {
  WCHAR text[128] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 128;
  SendMessageW(tab, TCM_GETITEMW, WPARAM(i), LPARAM(&item));
  return U8(text);
}

struct Shot {
  std::string model, sheet, page, dialog;  // as the index names them (dialog empty for a page)
  std::string file;                        // MODEL/NAME.png under the output folder
};

struct Options {
  std::string output;
  std::string only;  // MODEL/NAME: that one picture only (no index)
  bool list = false;
  bool help = false;
};

void PrintUsage(FILE* out) {
  fprintf(out,
          "usage: zedq-gallery [--only MODEL/NAME | --list] -o FOLDER\n"
          "Writes a picture of every page of the printing-preferences and printer-properties sheets\n"
          "of every installed model, and of every dialog the pages' buttons open (with the dialogs\n"
          "their own buttons open and each of their tabs) and of the sign-in dialog a job opens, into\n"
          "FOLDER/MODEL/, with FOLDER/index.html showing them all. It runs on a fresh host state of its own.\n"
          "\n"
          "options:\n"
          "  -o, --output FOLDER  where the pictures go (made when missing)\n"
          "  --only MODEL/NAME    write only that picture (MODEL/NAME.png), no index\n"
          "  --list               print the names of the pictures (MODEL/NAME), write none\n"
          "  -h, --help           this text\n"
          "\n"
          "Exit status: 0 done, 1 a sheet could not be opened or a file not written, 2 wrong command line.\n");
}

bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string* into) {
      if (i + 1 >= argc) {
        *error = a + " needs a value";
        return false;
      }
      *into = argv[++i];
      return true;
    };
    if (a == "-h" || a == "--help") {
      o->help = true;
    } else if (a == "-o" || a == "--output") {
      if (!next(&o->output)) return false;
    } else if (a == "--only") {
      if (!next(&o->only)) return false;
    } else if (a == "--list") {
      o->list = true;
    } else {
      *error = "unknown argument " + a;
      return false;
    }
  }
  if (!o->help && !o->list && o->output.empty()) {
    *error = "no output folder given (-o FOLDER)";
    return false;
  }
  return true;
}

// Walks one sheet: every page in tab order, then on every page every shown push button in turn,
// each dialog it opens pictured as it came up and then cancelled. A greyed button is pictured too
// when the setting that enables it can be made (the check box before it, or a change for the Easy
// Set's Save...), and that setting is put back afterwards. Inside a dialog the same is done for its
// buttons (dialogs opened from dialogs, two levels deep) and for every tab of its tab controls.
// Message boxes a button shows are answered with Cancel (or No), file dialogs are cancelled.
class Walker {
 public:
  Walker(const Options& o, std::string model, std::string sheet, std::vector<Shot>* shots)
      : o_(o), model_(std::move(model)), sheet_(std::move(sheet)), shots_(shots) {}

  void OnDialog(HWND dialog) {
    if (depth_ == 0 && pending_.name.empty()) {
      ++depth_;
      WalkSheet(dialog);
      --depth_;
      return;
    }
    if (pending_.name.empty()) return;
    // A dialog a button opened: its picture, its tabs and buttons, then the platform cancels it.
    const Opened opened = pending_;
    pending_ = {};
    const std::string caption = opened.from.empty() ? Label(WindowText(dialog)) + " (" + opened.label + ")"
                                                    : opened.from + " > " + Label(WindowText(dialog)) + " (" +
                                                          opened.label + ")";
    Picture(dialog, opened.name, pageTitle_, caption);
    if (done_) return;
    ++depth_;
    WalkDialog(dialog, opened.name, caption);
    --depth_;
  }

  // Opens a dialog of the driver that no button of a page opens (the Color Adjust dialog) over the
  // page of that title, through the export of ZEDQ_PRC that bears its opener's name.
  void OpenByExport(HWND sheet, const std::string& pageSlug, const char* exportName, const std::string& name,
                    const std::string& label) {
    HWND tab = PropSheet_GetTabControl(sheet);
    const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count && !done_; ++i) {
      if (Slug(Label(zplat::Utf16FromUtf8(TabTitle(tab, i)))) != pageSlug) continue;
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
      zplat::PumpMessages();
      HWND page = PropSheet_GetCurrentPageHwnd(sheet);
      auto* record = page ? reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
      WCHAR path[MAX_PATH] = {};
      if (!record || !record->hInstance || !GetModuleFileNameW(record->hInstance, path, MAX_PATH)) return;
      std::u16string prcPath = path;
      prcPath = prcPath.substr(0, prcPath.find_last_of(u"\\/") + 1) + u"ZEDQ_PRC.DLL";
      HMODULE prc = LoadLibraryW(prcPath.c_str());
      using PFN_Open = INT_PTR(WINAPI*)(HWND, PROPSHEETPAGEW*);
      auto open = prc ? reinterpret_cast<PFN_Open>(GetProcAddress(prc, exportName)) : nullptr;
      if (open) {
        pageName_ = names_[size_t(i)];
        pageTitle_ = titles_[size_t(i)];
        pending_ = {pageName_ + "--" + name, label, ""};
        // Walked as a dialog of a page is: the dialogs of its buttons two levels down.
        --depth_;
        open(page, record);
        zplat::PumpMessages();
        ++depth_;
        pending_ = {};
      }
      if (prc) FreeLibrary(prc);
      return;
    }
  }

  // Runs `job`, which plays a job on the printer as an application prints: the sign-in dialog it
  // opens is pictured, with its tabs and the dialogs of its buttons, as a dialog of a page is, and
  // then cancelled, so nothing is printed.
  void OpenByJob(const std::function<void()>& job, const std::string& name, const std::string& label) {
    depth_ = 1;
    pageName_ = name;
    pageTitle_ = "at print time";
    pending_ = {name, label, ""};
    job();
    pending_ = {};
    depth_ = 0;
  }

  static int AnswerMessageBox(const zplat::MessageBoxRecord& box) {
    switch (box.type & MB_TYPEMASK) {
      case MB_OKCANCEL:
      case MB_RETRYCANCEL:
      case MB_YESNOCANCEL:
        return IDCANCEL;
      case MB_YESNO:
        return IDNO;
      case MB_ABORTRETRYIGNORE:
        return IDABORT;
    }
    return IDOK;
  }

  bool failed() const { return failed_; }
  bool done() const { return done_; }

 private:
  // A dialog a button is about to open: its picture's name, the button's label, and the dialog the
  // button is on (empty for a page).
  struct Opened {
    std::string name, label, from;
  };
  static constexpr int kDeepest = 3;  // the sheet, a dialog of a page, and two levels of dialogs in it

  static BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
    InvalidateRect(child, nullptr, TRUE);
    return TRUE;
  }

  static bool IsPushButton(HWND c) {
    if (ClassOf(c) != "button") return false;
    const LONG kind = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
  }

  // The push buttons of a page or dialog (and of the shown dialogs it holds, as My Tab and the
  // tabbed dialogs do), in z-order.
  static std::vector<HWND> Buttons(HWND page) {
    std::vector<HWND> out;
    auto add = [&](HWND parent) {
      for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsPushButton(c)) out.push_back(c);
    };
    add(page);
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (ClassOf(c) == "#32770" && IsWindowVisible(c)) add(c);
    return out;
  }

  // The setting that shows a hidden button or enables a greyed one, and how it is put back: some
  // come with one of their page's choices (Booklet Setting... with the Booklet layout, the ICM
  // Setting... with ICM colour matching); the Easy Set's Save... is enabled once a setting
  // differs from the set (the orientation); else the check box just before the button enables it.
  struct Enabler {
    std::function<void()> set, undo;
  };
  struct Choice {
    int button, control;  // the button, and the combo or list box whose item shows it
    const char16_t* item;
  };
  static constexpr Choice kChoices[] = {{1128, 1286, u"Booklet"}, {1007, 1028, u"ICM"}};
  static Enabler Choose(HWND control, const char16_t* item) {
    const bool combo = ClassOf(control) == "combobox";
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return {};
    const int was = int(SendMessageW(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    const int want =
        int(SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(item)));
    if (want < 0 || was < 0 || want == was) return {};
    auto pick = [control, combo](int i) {
      if (!IsWindow(control)) return;
      if (combo)
        zplat::ChooseComboItem(control, i);
      else
        zplat::ChooseListItem(control, i);
    };
    return {[pick, want] { pick(want); }, [pick, was] { pick(was); }};
  }
  static Enabler EnablerOf(HWND button) {
    HWND parent = GetParent(button);
    const int id = GetDlgCtrlID(button);
    for (const Choice& c : kChoices)
      if (c.button == id)
        if (HWND control = GetDlgItem(parent, c.control)) return Choose(control, c.item);
    if (!IsWindowVisible(button)) return {};
    auto click = [](HWND c) {
      return [c] {
        if (IsWindow(c) && IsWindowVisible(c)) zplat::Click(c);
      };
    };
    if (id == 1133) {
      HWND portrait = GetDlgItem(parent, 1020), landscape = GetDlgItem(parent, 1023);
      if (portrait && landscape && IsWindowEnabled(landscape) &&
          SendMessageW(portrait, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return {click(landscape), click(portrait)};
      return {};
    }
    HWND c = button;
    for (int i = 0; i < 4 && (c = GetWindow(c, GW_HWNDPREV)); ++i) {
      if (ClassOf(c) != "button" || !IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
      const LONG kind = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
      if ((kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) && SendMessageW(c, BM_GETCHECK, 0, 0) == BST_UNCHECKED)
        return {click(c), click(c)};
    }
    return {};
  }

  // Clicks every push button of a page or dialog that opens something, as a person would; `from`
  // names the dialog the buttons are on (empty for a page).
  void WalkButtons(HWND window, const std::string& prefix, const std::string& from) {
    for (HWND b : Buttons(window)) {
      if (done_ || !IsWindow(window) || !IsWindowVisible(window) || zplat::DialogEnded(window)) break;
      if (!IsWindow(b)) continue;
      const int id = GetDlgCtrlID(b);
      // OK, Cancel, Help and Close end a dialog or open no window.
      if (!from.empty() && (id == IDOK || id == IDCANCEL || id == IDHELP || id == 9)) continue;
      const std::string label = Label(WindowText(b));
      const std::string name = prefix + "--" + std::to_string(id) + "-" + Slug(label);
      if (from.empty() && std::find(clicked_.begin(), clicked_.end(), name.substr(prefix.size())) != clicked_.end())
        continue;  // a button every page carries (the Easy Set area's) is pictured on the first page only
      Enabler enabler;
      if (!IsWindowVisible(b) || !IsWindowEnabled(b)) {
        enabler = EnablerOf(b);
        if (!enabler.set) continue;
        enabler.set();
        zplat::PumpMessages();
        if (!IsWindow(b) || !IsWindowVisible(b) || !IsWindowEnabled(b)) {
          enabler.undo();
          zplat::PumpMessages();
          continue;
        }
      }
      if (from.empty()) clicked_.push_back(name.substr(prefix.size()));
      pending_ = {name, label, from};
      zplat::Click(b);
      zplat::PumpMessages();
      pending_ = {};
      if (enabler.undo) {
        enabler.undo();
        zplat::PumpMessages();
      }
    }
  }

  // A dialog a button opened: its buttons (while not too deep), then every other tab of its tab
  // controls, chosen as a click on the tab does, each pictured with the buttons it shows.
  void WalkDialog(HWND dialog, const std::string& name, const std::string& caption) {
    const bool deeper = depth_ < kDeepest;
    if (deeper) WalkButtons(dialog, name, caption);
    std::vector<HWND> tabs;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (ClassOf(c) == "systabcontrol32" && IsWindowVisible(c)) tabs.push_back(c);
    for (HWND tab : tabs) {
      const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
      const int first = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
      for (int i = 0; i < count && !done_; ++i) {
        if (i == first || !IsWindow(tab) || zplat::DialogEnded(dialog)) continue;
        NMHDR changing{tab, UINT_PTR(GetDlgCtrlID(tab)), UINT(TCN_SELCHANGING)};
        if (SendMessageW(GetParent(tab), WM_NOTIFY, changing.idFrom, LPARAM(&changing))) continue;
        SendMessageW(tab, TCM_SETCURSEL, WPARAM(i), 0);
        NMHDR change{tab, UINT_PTR(GetDlgCtrlID(tab)), UINT(TCN_SELCHANGE)};
        SendMessageW(GetParent(tab), WM_NOTIFY, change.idFrom, LPARAM(&change));
        zplat::PumpMessages();
        const std::string title = TabTitle(tab, i);
        const std::string tabName = name + "--tab-" + Slug(Label(zplat::Utf16FromUtf8(title)));
        Picture(dialog, tabName, pageTitle_, caption + ", tab " + title);
        if (deeper && !done_) WalkButtons(dialog, tabName, caption + ", tab " + title);
      }
    }
  }

  void WalkSheet(HWND sheet) {
    HWND tab = PropSheet_GetTabControl(sheet);
    const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    titles_.clear();
    names_.clear();
    for (int i = 0; i < count; ++i) {
      titles_.push_back(TabTitle(tab, i));
      char number[16];
      std::snprintf(number, sizeof number, "%02d", i + 1);
      names_.push_back(sheet_ + "-" + number + "-" + Slug(Label(zplat::Utf16FromUtf8(titles_.back()))));
    }
    for (int i = 0; i < count && !done_; ++i) {
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
      zplat::PumpMessages();
      Picture(sheet, names_[size_t(i)], titles_[size_t(i)], "");
    }
    for (int i = 0; i < count && !done_; ++i) {
      if (!IsWindow(sheet) || !IsWindowVisible(sheet)) break;
      SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
      zplat::PumpMessages();
      HWND page = PropSheet_GetCurrentPageHwnd(sheet);
      if (!page) continue;
      pageName_ = names_[size_t(i)];
      pageTitle_ = titles_[size_t(i)];
      WalkButtons(page, pageName_, "");
    }
    // The Color Adjust dialog, which no button of the pages opens.
    if (sheet_ == "preferences" && !done_ && IsWindow(sheet))
      OpenByExport(sheet, "quality", "OpenColorAdjustTabDlg", "color-adjust", "Color Adjust");
    // The sheet is left open: the platform cancels it, so nothing is changed.
  }

  void Picture(HWND window, const std::string& name, const std::string& page, const std::string& dialog) {
    Shot shot{model_, sheet_, page, dialog, model_ + "/" + name + ".png"};
    const std::string id = model_ + "/" + name;
    if (!o_.only.empty() && o_.only != id) return;
    if (o_.list) {
      printf("%s\n", id.c_str());
      return;
    }
    InvalidateRect(window, nullptr, TRUE);
    EnumChildWindows(window, InvalidateChild, 0);
    zplat::PumpMessages();
    HDC surface = zplat::WindowSurface(window);
    const fs::path file = fs::path(o_.output) / shot.file;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!surface || !ZPlatGdiWritePng(surface, file.c_str())) {
      fprintf(stderr, "zedq-gallery: cannot write %s\n", file.c_str());
      failed_ = true;
    }
    shots_->push_back(shot);
    if (!o_.only.empty()) done_ = true;
  }

  const Options& o_;
  std::string model_, sheet_;
  std::vector<Shot>* shots_;
  int depth_ = 0;
  std::vector<std::string> titles_, names_;  // the sheet's pages
  std::string pageName_, pageTitle_;
  Opened pending_;
  std::vector<std::string> clicked_;  // the page buttons clicked so far, by id and label
  bool failed_ = false;
  bool done_ = false;
};

// Where the modal windows go: the walker of the sheet being walked, or a step that sets a printer
// up (scripts left over from an earlier sheet included).
std::function<void(HWND)> gOnDialog;

// The models the build ships, by their printers' names: the model of the default printer's driver
// folder, then every subfolder of it that holds a model's description (a further model's driver
// folder, whose printer bears the folder's name).
std::vector<std::u16string> Printers() {
  std::vector<std::u16string> out{ZPLAT_DEFAULT_PRINTER};
  const fs::path folder = zplat::DefaultDriverFolder();
  std::vector<std::string> more;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_directory() && fs::exists(entry.path() / "ZEDQ_DEV.VDF"))
      more.push_back(entry.path().filename().string());
  std::sort(more.begin(), more.end());
  for (const std::string& m : more) out.push_back(zplat::Utf16FromUtf8(m));
  return out;
}

// Every modal window and message box from here on goes to gOnDialog and the walker's answers.
void PushScripts() {
  for (int i = 0; i < 2048; ++i) {
    zplat::PushDialogScript([](HWND dialog) {
      if (gOnDialog) gOnDialog(dialog);
    });
    zplat::PushMessageBoxHandler(&Walker::AnswerMessageBox);
  }
}

// One sheet of one printer walked; false when it could not be opened.
bool WalkOne(const Options& o, const std::u16string& printerName, bool printerSheet, std::vector<Shot>* shots,
             bool* failed, bool* done) {
  const std::string model = U8(printerName);
  Walker walker(o, model, printerSheet ? "printer" : "preferences", shots);
  if (!o.only.empty() && o.only.rfind(model + "/" + (printerSheet ? "printer-" : "preferences-"), 0) != 0)
    return true;
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), &printer, printerSheet ? &admin : nullptr)) {
    fprintf(stderr, "zedq-gallery: there is no printer \"%s\" for the model's driver folder\n", model.c_str());
    return false;
  }
  // Every modal window goes to the walker of the sheet being walked (scripts left over from an
  // earlier sheet included).
  gOnDialog = [&walker](HWND dialog) { walker.OnDialog(dialog); };
  PushScripts();
  bool opened = true;
  if (printerSheet) {
    // The printer's interface module opens its printer sheet, as from the printer folder.
    HMODULE module = nullptr;
    opened = ZPlatGetPrinterInterfaceProc(printer, "PrinterProperties", &module) != nullptr;
    if (module) FreeLibrary(module);
    if (opened) ZPlatPrinterProperties(nullptr, printer);
  } else {
    LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size < LONG(sizeof(DEVMODEW))) {
      opened = false;
    } else {
      std::vector<BYTE> devmode(size_t(size), 0);
      auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
      opened = DocumentPropertiesW(nullptr, printer, name.data(), dm, nullptr, DM_OUT_BUFFER) == IDOK &&
               DocumentPropertiesW(nullptr, printer, name.data(), dm, dm,
                                   DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) >= 0;
    }
  }
  ClosePrinter(printer);
  gOnDialog = nullptr;
  if (walker.failed()) *failed = true;
  if (walker.done()) *done = true;
  return opened;
}

// The page of a sheet with that title, shown (null when the sheet has none).
HWND ShowPage(HWND sheet, const std::string& title) {
  HWND tab = PropSheet_GetTabControl(sheet);
  const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (Label(zplat::Utf16FromUtf8(TabTitle(tab, i))) != title) continue;
    SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0);
    zplat::PumpMessages();
    return PropSheet_GetCurrentPageHwnd(sheet);
  }
  return nullptr;
}

// Sets the printer up through its printer sheet, as an administrator does: on the Configure page
// the installed option `option` takes `value`, on the Settings page the check box `check` is
// ticked, and OK stores them. False when the model has no such option, value or check box.
bool SetUpPrinter(const std::u16string& printerName, const std::u16string& option, const std::u16string& value,
                  int check) {
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), &printer, &admin)) return false;
  bool done = false, first = true;
  gOnDialog = [&](HWND sheet) {
    if (!first) return;  // the dialogs its changes open (none expected) are cancelled
    first = false;
    HWND page = ShowPage(sheet, "Configure");
    HWND list = page ? GetDlgItem(page, 1078) : nullptr;
    HWND values = page ? GetDlgItem(page, 1081) : nullptr;
    if (!list || !values) return;
    const int rows = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    int row = -1;
    for (int i = 0; i < rows && row < 0; ++i) {
      WCHAR text[256] = {};
      SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
      const std::u16string line = text;
      if (line.substr(0, line.find(u'\t')) == option) row = i;
    }
    if (row < 0) return;
    zplat::ChooseListItem(list, row);
    const LRESULT item = SendMessageW(values, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(value.c_str()));
    if (item < 0 || !IsWindowEnabled(values)) return;
    zplat::ChooseComboItem(values, int(item));
    page = ShowPage(sheet, "Settings");
    HWND box = page ? GetDlgItem(page, check) : nullptr;
    if (!box || !IsWindowVisible(box) || !IsWindowEnabled(box)) return;
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) zplat::Click(box);
    zplat::PumpMessages();
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) return;
    PropSheet_PressButton(sheet, PSBTN_OK);
    zplat::PumpMessages();
    done = zplat::DialogEnded(sheet) || !IsWindow(sheet);
  };
  HMODULE module = nullptr;
  if (ZPlatGetPrinterInterfaceProc(printer, "PrinterProperties", &module)) ZPlatPrinterProperties(nullptr, printer);
  if (module) FreeLibrary(module);
  gOnDialog = nullptr;
  ClosePrinter(printer);
  return done;
}

// Prints a one-page job on the printer as an application does: the printer-interface module's
// document events around the rendering core on the engine host. Whatever dialog the job opens goes
// to gOnDialog.
void PrintJob(const std::u16string& printerName) {
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return;
  DWORD cb = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &cb);
  std::vector<BYTE> driver(cb ? cb : 1);
  const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  std::vector<BYTE> devmode(size > 0 ? size_t(size) : 1, 0);
  HMODULE uic = nullptr;
  zplat::engine::JobError error;
  auto job = zplat::engine::ParseJob("document \"Sign-in\"\npage\ntext 300 400 \"Hello\"\nend\n", "sign-in.job",
                                     "", &error);
  std::string why;
  std::unique_ptr<zplat::engine::PrinterPort> port = zplat::engine::OpenSpoolerPort(name, &why);
  if (job && port && GetPrinterDriverW(printer, nullptr, 2, driver.data(), cb, &cb) && size >= LONG(sizeof(DEVMODEW)) &&
      DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr,
                          DM_OUT_BUFFER) == IDOK) {
    const std::u16string core = reinterpret_cast<DRIVER_INFO_2W*>(driver.data())->pDriverPath;
    zplat::engine::HostOptions o;
    o.deviceName = name;
    o.printer = port.get();
    o.documentEvent = reinterpret_cast<zplat::engine::DocumentEventProc>(
        ZPlatGetPrinterInterfaceProc(printer, "DrvDocumentEvent", &uic));
    o.eventPrinter = printer;
    o.driverName = core;
    if (o.documentEvent) {
      zplat::engine::DriverHost host(o);
      zplat::engine::PlayOptions play;
      play.devmode = reinterpret_cast<const DEVMODEW*>(devmode.data());
      if (host.LoadModule(core)) zplat::engine::PlayJob(host, *job, play);
    }
  }
  port.reset();
  if (uic) FreeLibrary(uic);
  ClosePrinter(printer);
}

// The sign-in dialog a job opens on a printer whose users sign in at print time (its installed
// user authentication on, and the dialog asked for at print time): the printer is set so, a job
// is printed and the dialog pictured. Nothing for a model without that setting.
void PictureSignIn(const Options& o, const std::u16string& printerName, std::vector<Shot>* shots, bool* failed,
                   bool* done) {
  const std::string model = U8(printerName);
  if (!o.only.empty() && o.only.rfind(model + "/print-time-", 0) != 0) return;
  if (!SetUpPrinter(printerName, u"User Authentication", u"By the Device", kPopupAtPrintTime)) return;
  Walker walker(o, model, "print-time", shots);
  gOnDialog = [&walker](HWND dialog) { walker.OnDialog(dialog); };
  walker.OpenByJob([&] { PrintJob(printerName); }, "print-time-user-authentication", "User Authentication");
  gOnDialog = nullptr;
  if (walker.failed()) *failed = true;
  if (walker.done()) *done = true;
}

std::string SheetTitle(const std::string& sheet) {
  if (sheet == "printer") return "Printer properties";
  if (sheet == "print-time") return "At print time";
  return "Printing preferences";
}

bool WriteIndex(const fs::path& folder, const std::vector<Shot>& shots) {
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Driver sheets and dialogs</title>\n"
      "<style>body{font-family:sans-serif}figure{display:inline-block;vertical-align:top;margin:8px}"
      "figcaption{font-size:small;max-width:520px}img{border:1px solid #888}</style></head><body>\n"
      "<h1>Driver sheets and dialogs</h1>\n";
  std::string model, sheet;
  for (const Shot& s : shots) {
    if (s.model != model) {
      html += "<h2>" + Html(s.model) + "</h2>\n";
      model = s.model;
      sheet.clear();
    }
    if (s.sheet != sheet) {
      html += "<h3>" + Html(SheetTitle(s.sheet)) + "</h3>\n";
      sheet = s.sheet;
    }
    std::string where = SheetTitle(s.sheet);
    where[0] = char(std::tolower(static_cast<unsigned char>(where[0])));
    const std::string caption = Html(s.model) + " &middot; " + Html(where) +
                                (s.sheet == "print-time" ? "" : " &middot; page " + Html(s.page)) +
                                (s.dialog.empty() ? "" : " &middot; dialog " + Html(s.dialog));
    html += "<figure><img src=\"" + Html(s.file) + "\" alt=\"" + Html(s.file) + "\"><figcaption>" + caption +
            "<br><code>" + Html(s.file) + "</code></figcaption></figure>\n";
  }
  html += "</body></html>\n";
  std::ofstream out(folder / "index.html", std::ios::binary | std::ios::trunc);
  out << html;
  return bool(out);
}

// A fresh host state of the tool's own: the printers as a new machine installs them, a fixed user
// (an administrator, so that the printer sheet's pages can be changed) and computer name. Removed
// at the end.
class TemporaryHost {
 public:
  TemporaryHost() {
    char path[] = "/tmp/zedq-gallery-XXXXXX";
    if (mkdtemp(path)) root_ = path;
    if (!root_.empty()) setenv("ZEDQ_HOST_ROOT", root_.c_str(), 1);
  }
  ~TemporaryHost() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  bool ok() const { return !root_.empty(); }

 private:
  std::string root_;
};

int Run(const Options& o) {
  TemporaryHost host;
  if (!host.ok()) {
    fprintf(stderr, "zedq-gallery: cannot make a host state folder under /tmp\n");
    return kExitFailed;
  }
  // Nothing from the caller's environment reaches the pictures: no simulated printer, the machine's
  // own network adapter name unused.
  unsetenv("ZEDQ_DEVICE_SCRIPT");
  unsetenv("ZPLAT_NETBIOS_ADAPTER");
  ZPlatHostRoot();
  ZPlatSetComputerName(kComputer);
  ZPlatAddUser(kUser, TRUE);
  ZPlatSetCurrentUser(kUser);
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  const std::vector<std::u16string> printers = Printers();
  if (printers.empty()) {
    fprintf(stderr, "zedq-gallery: the host state has no printers\n");
    return kExitFailed;
  }
  std::vector<Shot> shots;
  bool failed = false, done = false;
  for (const std::u16string& p : printers) {
    for (bool printerSheet : {false, true}) {
      if (done) break;
      if (!WalkOne(o, p, printerSheet, &shots, &failed, &done)) {
        fprintf(stderr, "zedq-gallery: the %s of \"%s\" could not be opened\n",
                printerSheet ? "printer-properties sheet" : "printing preferences", U8(p).c_str());
        failed = true;
      }
    }
  }
  // The sign-in dialog a job opens, last: it changes the printers' settings.
  for (const std::u16string& p : printers) {
    if (done) break;
    PictureSignIn(o, p, &shots, &failed, &done);
  }
  if (failed) return kExitFailed;
  if (o.list) return kExitOk;
  if (!o.only.empty()) {
    if (!done) {
      fprintf(stderr, "zedq-gallery: there is no picture %s (--list names them)\n", o.only.c_str());
      return kExitUsage;
    }
    return kExitOk;
  }
  if (!WriteIndex(o.output, shots)) {
    fprintf(stderr, "zedq-gallery: cannot write %s/index.html\n", o.output.c_str());
    return kExitFailed;
  }
  printf("%zu pictures of %zu models: %s/index.html\n", shots.size(), printers.size(), o.output.c_str());
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) {
    fprintf(stderr, "zedq-gallery: %s\n", error.c_str());
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (o.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  return Run(o);
}
