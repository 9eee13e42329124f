// zedq-sheet: opens a printer's printing-preferences sheet (or its printer-properties sheet)
// headless, plays a script of what a person does on it and writes a picture after each step, the
// messages shown and the resulting settings (README.md beside the tool).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>
#include <zplat/gdi_test.h>
#include <zplat/host.h>
#include <zplat/paths.h>
#include <zplat/readfile.h>
#include <zplat/spooler.h>
#include <zplat/user.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driverfiles.h"
#include "oemdevkeys.h"
#include "printable.h"
#include "script.h"
#include "shares.h"
#include "trace.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

namespace fs = std::filesystem;
using zsheet::Step;
using zsheet::Verb;

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;
// The largest script and device mode read: far above what a person writes or a driver gives.
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr size_t kMaxDevmodeBytes = 1u << 20;

struct Options {
  std::string printer;
  std::string script;
  std::string output;
  std::string devmodeIn;
  std::string dialog;  // a dialog of the driver opened alone, by its export name
  std::vector<std::string> shares;  // --share values, \\SERVER\SHARE=FOLDER
  bool printerSheet = false;
  bool help = false;
};

void PrintUsage(FILE* out) {
  fprintf(out,
          "usage: zedq-sheet [options] -o FOLDER SCRIPT\n"
          "Opens the printing-preferences sheet of a printer headless, plays SCRIPT (what a person\n"
          "does: tools/zedq-sheet/README.md) and writes into FOLDER a picture after each step\n"
          "(step-NN.png), the messages shown (messages.txt), the resulting device mode (devmode.bin,\n"
          "for zedq-print --devmode) and its settings keys (settings.txt, KEY=VALUE).\n"
          "\n"
          "options:\n"
          "  -o, --output FOLDER  where the pictures and results go (made when missing)\n"
          "  --printer NAME       the printer (default: the default printer)\n"
          "  --printer-sheet      the printer-properties sheet instead of the printing preferences\n"
          "  --dialog NAME        one dialog of the driver instead of a sheet: Popup_UserAuthenticDlg or\n"
          "                       Popup_MiddleServerAuthenticDlg (the print-time authentication dialogs)\n"
          "  --devmode FILE       the device mode the sheet starts from (a devmode.bin of an earlier run)\n"
          "  --share \\\\SERVER\\SHARE=FOLDER\n"
          "                       the network folder reaches FOLDER of this machine for this run (the\n"
          "                       host state has no network); may be given several times\n"
          "  -h, --help           this text\n"
          "\n"
          "Exit status: 0 the script ran, 1 the sheet could not be opened or a file not written,\n"
          "2 wrong command line or script (the script's line and what is wrong are shown).\n");
}

bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
    } else if (a == "--printer") {
      if (!next(&o->printer)) return false;
    } else if (a == "--devmode") {
      if (!next(&o->devmodeIn)) return false;
    } else if (a == "--dialog") {
      if (!next(&o->dialog)) return false;
    } else if (a == "--printer-sheet") {
      o->printerSheet = true;
    } else if (a == "--share") {
      std::string value;
      if (!next(&value)) return false;
      o->shares.push_back(value);
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else if (o->script.empty()) {
      o->script = a;
    } else {
      *error = "more than one script given (" + o->script + ", " + a + ")";
      return false;
    }
  }
  if (o->help) return true;
  if (!o->dialog.empty() && o->printerSheet) {
    *error = "--dialog and --printer-sheet open different windows: give one of them";
    return false;
  }
  if (!o->dialog.empty() && o->dialog != "Popup_UserAuthenticDlg" &&
      o->dialog != "Popup_MiddleServerAuthenticDlg") {
    *error = "--dialog " + o->dialog +
             ": not a dialog the tool opens (Popup_UserAuthenticDlg, Popup_MiddleServerAuthenticDlg)";
    return false;
  }
  if (o->script.empty()) {
    *error = "no script given";
    return false;
  }
  if (o->output.empty()) {
    *error = "no output folder given (-o FOLDER)";
    return false;
  }
  return true;
}

std::string U8(const std::u16string& s) {
  return zplat::Utf8FromUtf16(s);
}

std::u16string WindowText(HWND h) {
  WCHAR text[512] = {};
  GetWindowTextW(h, text, 512);
  return text;
}

// A label as a person reads it: without the mnemonic ampersands and a closing colon.
std::string Plain(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') out += text[++i];
      continue;
    }
    out += text[i];
  }
  while (!out.empty() && (out.back() == u':' || out.back() == u' ')) out.pop_back();
  std::string u = U8(out);
  for (char& c : u) c = char(std::tolower(static_cast<unsigned char>(c)));
  return u;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ClassOf(HWND h) {
  WCHAR name[64] = {};
  GetClassNameW(h, name, 64);
  return Lower(U8(name));
}

// The runner: plays the steps on the window in front (the sheet, or a dialog opened from it).
class Runner {
 public:
  Runner(std::vector<Step> steps, fs::path out) : steps_(std::move(steps)), out_(std::move(out)) {}
  ~Runner() {
    for (HMODULE module : addedModules_) FreeLibrary(module);
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Called by the window system for each modal window that comes up: the sheet first, then every
  // dialog a step opens. Plays steps on it until it closes or the script ends.
  void RunOn(HWND dialog) {
    Picture(dialog, "");  // the window as it opened
    while (!failed_ && next_ < steps_.size() && Alive(dialog)) {
      const Step& s = steps_[next_++];
      // A file dialog the step opens is answered by the "file" step right after it.
      const Step* file =
          next_ < steps_.size() && steps_[next_].verb == Verb::File ? &steps_[next_++] : nullptr;
      const size_t dialogsBefore = zplat::CommonDialogLog().size();
      if (file) PushFileAnswer(*file);
      if (!Execute(s, dialog)) {
        failed_ = true;
        break;
      }
      if (file && zplat::CommonDialogLog().size() == dialogsBefore) {
        failed_ = !Fail(*file, "no file dialog is shown to answer");
        break;
      }
      zplat::PumpMessages();
      if (Alive(dialog)) Picture(dialog, s.verb == Verb::Picture ? s.value : "");
    }
    if (failed_ && Alive(dialog)) Press(dialog, IDCANCEL);  // nothing half done: the sheet is cancelled
    if (!failed_ && next_ >= steps_.size() && Alive(dialog))
      Note("the script ended with \"" + U8(WindowText(dialog)) + "\" open: it is cancelled");
  }

  // A message box: noted, answered by an "answer" step right after the step that caused it, else
  // with its default button.
  int AnswerMessageBox(const zplat::MessageBoxRecord& box) {
    int answer = DefaultButton(box.type);
    std::string how = "default";
    const std::string at = Where();
    if (next_ < steps_.size() && steps_[next_].verb == Verb::Answer) {
      answer = zsheet::AnswerId(steps_[next_].value);
      how = "line " + std::to_string(steps_[next_].line);
      ++next_;
    }
    messages_.push_back(at + "message box \"" + U8(box.caption) + "\": " + U8(box.text) + " [answered " +
                        ButtonName(answer) + ", " + how + "]");
    return answer;
  }

  bool failed() const { return failed_; }
  // The first step that was never played because the sheet had closed before it; null when none.
  const Step* Unplayed() const { return !failed_ && next_ < steps_.size() ? &steps_[next_] : nullptr; }
  const std::string& error() const { return error_; }
  const std::vector<std::string>& messages() const { return messages_; }
  bool picturesFailed() const { return picturesFailed_; }

 private:
  // A window steps can act on: shown, and not a dialog that has been ended (a dialog may show
  // itself again as it is ended; it is closed all the same).
  static bool Alive(HWND h) { return IsWindow(h) && IsWindowVisible(h) && !zplat::DialogEnded(h); }

  static int DefaultButton(UINT type) {
    static const int kButtons[][3] = {{IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},
                                      {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                      {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
    UINT kind = type & MB_TYPEMASK;
    UINT def = (type & MB_DEFMASK) >> 8;
    if (kind > 5) kind = 0;
    return kButtons[kind][def > 2 ? 0 : def];
  }
  static std::string ButtonName(int id) {
    switch (id) {
      case IDOK:
        return "OK";
      case IDCANCEL:
        return "Cancel";
      case IDYES:
        return "Yes";
      case IDNO:
        return "No";
      case IDABORT:
        return "Abort";
      case IDRETRY:
        return "Retry";
      case IDIGNORE:
        return "Ignore";
    }
    return std::to_string(id);
  }

  // The step being played, as messages name it.
  std::string Where() const {
    const Step* s = next_ > 0 && next_ <= steps_.size() ? &steps_[next_ - 1] : nullptr;
    return s ? "line " + std::to_string(s->line) + ": " : std::string("opening: ");
  }
  void Note(const std::string& text) { messages_.push_back(Where() + text); }
  bool Fail(const Step& s, const std::string& what) {
    // A typed text is never shown: it may be a password.
    const std::string step = s.verb == Verb::Type ? "type " + s.control + " <text not shown>" : s.text;
    error_ = std::to_string(s.line) + ": " + what + " (" + step + ")";
    return false;
  }

  static bool IsSheet(HWND dialog) { return SendMessageW(dialog, PSM_GETTABCONTROL, 0, 0) != 0; }

  // The windows a step may name: the current page's controls first, then the window's own.
  static std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> out;
    auto add = [&](HWND parent) {
      for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    };
    // A dialog whose pages are child dialogs (the Color Adjust dialog): the visible pages' controls.
    if (!IsSheet(dialog))
      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == "#32770" && IsWindowVisible(c)) add(c);
    if (IsSheet(dialog))
      if (HWND page = PropSheet_GetCurrentPageHwnd(dialog)) {
        add(page);
        // A page that holds a child dialog (My Tab's groups of the other pages): its controls too.
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          if (ClassOf(c) == "#32770") add(c);
      }
    add(dialog);
    return out;
  }

  // A control by its id, by its own text, or by the label in front of it (the nearest control after
  // the label that is not itself a label).
  HWND Find(HWND dialog, const std::string& name, std::string* why) {
    std::vector<HWND> all = Controls(dialog);
    char* end = nullptr;
    long id = std::strtol(name.c_str(), &end, 10);
    if (!name.empty() && *end == 0) {
      HWND found = nullptr;  // a shown control first: the one a person sees
      for (HWND c : all)
        if (GetDlgCtrlID(c) == id && (!found || (!IsWindowVisible(found) && IsWindowVisible(c)))) found = c;
      if (found) return found;
      *why = "there is no control " + name + " on \"" + U8(WindowText(dialog)) + "\"" + PageName(dialog);
      return nullptr;
    }
    const std::string want = Plain(zplat::Utf16FromUtf8(name));
    HWND found = nullptr;  // a shown control first: the one a person sees
    for (size_t i = 0; i < all.size() && !(found && IsWindowVisible(found)); ++i) {
      if (Plain(WindowText(all[i])) != want) continue;
      HWND c = nullptr;
      if (ClassOf(all[i]) != "static") {
        c = all[i];
      } else {
        for (size_t j = i + 1; j < all.size() && GetParent(all[j]) == GetParent(all[i]) && !c; ++j)
          if (ClassOf(all[j]) != "static") c = all[j];
      }
      if (c && (!found || IsWindowVisible(c))) found = c;
    }
    if (found) return found;
    *why = "there is no control labelled \"" + name + "\" on \"" + U8(WindowText(dialog)) + "\"" +
           PageName(dialog);
    return nullptr;
  }

  // A person cannot act on a control that is not shown.
  static std::string Hidden(const Step& s, HWND dialog) {
    return "\"" + s.control + "\" is hidden: it is not shown on \"" + U8(WindowText(dialog)) + "\"" +
           PageName(dialog) + ", so it cannot be used";
  }

  // Chooses the tab of a dialog's tab control by its title, as a click on it does.
  bool PickTab(const Step& s, HWND tab) {
    const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    std::string titles;
    for (int i = 0; i < count; ++i) {
      const std::string title = TabTitle(tab, i);
      if (Plain(zplat::Utf16FromUtf8(title)) == Plain(zplat::Utf16FromUtf8(s.value))) {
        SendMessageW(tab, TCM_SETCURSEL, WPARAM(i), 0);
        NMHDR header{tab, UINT_PTR(GetDlgCtrlID(tab)), UINT(TCN_SELCHANGE)};
        SendMessageW(GetParent(tab), WM_NOTIFY, header.idFrom, LPARAM(&header));
        return true;
      }
      titles += (i ? ", \"" : "\"") + title + "\"";
    }
    return Fail(s, "\"" + s.control + "\" has no tab \"" + s.value + "\" (its tabs: " + titles + ")");
  }

  static std::string PageName(HWND dialog) {
    if (!IsSheet(dialog)) return "";
    HWND tab = PropSheet_GetTabControl(dialog);
    int i = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    return " (page \"" + TabTitle(tab, i) + "\")";
  }
  static std::string TabTitle(HWND tab, int i) {
    WCHAR text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(tab, TCM_GETITEMW, WPARAM(i), LPARAM(&item));
    return U8(text);
  }

  static void Press(HWND dialog, int id) {
    if (HWND button = GetDlgItem(dialog, id)) {
      zplat::Click(button);
    } else {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      zplat::PumpMessages();
    }
  }

  // The answer of the file dialog: the path (a Windows path, or a path of this machine) and, when
  // given, the name typed into the dialog's own name field (control 1901).
  void PushFileAnswer(const Step& s) {
    zplat::FileDialogAnswer answer;
    const bool windows = (s.value.size() > 1 && s.value[1] == ':') || s.value.rfind("\\\\", 0) == 0;
    answer.path =
        windows ? zplat::Utf16FromUtf8(s.value)
                : zplat::WindowsPathFromLinux(fs::absolute(fs::path(s.value)).lexically_normal().string());
    if (!s.control.empty()) {
      const std::u16string name = zplat::Utf16FromUtf8(s.control);
      answer.act = [name](HWND, HWND child) {
        if (child) SetDlgItemTextW(child, 1901, name.c_str());
      };
    }
    messages_.push_back("line " + std::to_string(s.line) + ": file dialog answered with " + U8(answer.path));
    zplat::PushFileDialogAnswer(answer);
  }

  bool Execute(const Step& s, HWND dialog) {
    std::string why;
    switch (s.verb) {
      case Verb::Page: {
        if (!IsSheet(dialog)) return Fail(s, "\"" + U8(WindowText(dialog)) + "\" has no pages");
        HWND tab = PropSheet_GetTabControl(dialog);
        int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        int index = -1;
        char* end = nullptr;
        long n = std::strtol(s.value.c_str(), &end, 10);
        if (*end == 0 && n >= 1 && n <= count) index = int(n - 1);
        std::string titles;
        for (int i = 0; i < count && index < 0; ++i)
          if (Plain(zplat::Utf16FromUtf8(TabTitle(tab, i))) == Plain(zplat::Utf16FromUtf8(s.value)))
            index = i;
        if (index < 0) {
          for (int i = 0; i < count; ++i) titles += (i ? ", \"" : "\"") + TabTitle(tab, i) + "\"";
          return Fail(s, "there is no page \"" + s.value + "\" (the pages: " + titles + ")");
        }
        if (!SendMessageW(dialog, PSM_SETCURSEL, WPARAM(index), 0))
          Note("the page \"" + TabTitle(tab, index) + "\" cannot be shown now");
        return true;
      }
      case Verb::Pick: {
        HWND c = Find(dialog, s.control, &why);
        if (!c) return Fail(s, why);
        if (!IsWindowVisible(c)) return Fail(s, Hidden(s, dialog));
        const std::string kind = ClassOf(c);
        const bool combo = kind == "combobox";
        if (kind == "systabcontrol32") return PickTab(s, c);
        if (!combo && kind != "listbox")
          return Fail(s, "\"" + s.control + "\" is not a combo box or list box");
        if (!IsWindowEnabled(c)) return Fail(s, "\"" + s.control + "\" is greyed out");
        std::u16string item = zplat::Utf16FromUtf8(s.value);
        LRESULT index = SendMessageW(c, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, WPARAM(-1),
                                     LPARAM(item.c_str()));
        // A row of a list box with columns ("name<TAB>value") is named by its first column.
        for (LRESULT i = 0, n = combo ? 0 : SendMessageW(c, LB_GETCOUNT, 0, 0); index < 0 && i < n; ++i) {
          WCHAR text[256] = {};
          SendMessageW(c, LB_GETTEXT, WPARAM(i), LPARAM(text));
          std::u16string first(text);
          const size_t tab = first.find(u'\t');
          if (tab == std::u16string::npos) continue;
          first.resize(tab);
          if (lstrcmpiW(first.c_str(), item.c_str()) == 0) index = i;
        }
        if (index < 0) {
          std::string items;
          LRESULT count = SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
          for (LRESULT i = 0; i < count; ++i) {
            WCHAR text[256] = {};
            SendMessageW(c, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(i), LPARAM(text));
            items += (i ? ", \"" : "\"") + U8(text) + "\"";
          }
          return Fail(s, "\"" + s.control + "\" has no item \"" + s.value + "\" (its items: " + items + ")");
        }
        if (combo)
          zplat::ChooseComboItem(c, int(index));
        else
          zplat::ChooseListItem(c, int(index));
        return true;
      }
      case Verb::Click: {
        HWND c = Find(dialog, s.control, &why);
        if (!c) return Fail(s, why);
        if (!IsWindowVisible(c)) return Fail(s, Hidden(s, dialog));
        if (!IsWindowEnabled(c)) return Fail(s, "\"" + s.control + "\" is greyed out");
        zplat::Click(c);
        return true;
      }
      case Verb::Type: {
        HWND c = Find(dialog, s.control, &why);
        if (!c) return Fail(s, why);
        if (!IsWindowVisible(c)) return Fail(s, Hidden(s, dialog));
        if (ClassOf(c) != "edit") return Fail(s, "\"" + s.control + "\" is not a text field");
        if (!IsWindowEnabled(c)) return Fail(s, "\"" + s.control + "\" is greyed out");
        SetFocus(c);
        SendMessageW(c, EM_SETSEL, 0, -1);
        zplat::TypeText(c, zplat::Utf16FromUtf8(s.value));
        // Leaving the field, as a person does before the next step.
        SetFocus(nullptr);
        return true;
      }
      case Verb::Answer:
        return Fail(s, "no message box is shown to answer");
      case Verb::File:
        return Fail(s, "no file dialog is shown to answer");
      case Verb::Ok:
        Press(dialog, IDOK);
        return true;
      case Verb::Cancel:
        Press(dialog, IDCANCEL);
        return true;
      case Verb::Apply:
        if (!IsSheet(dialog)) return Fail(s, "\"" + U8(WindowText(dialog)) + "\" has no Apply button");
        SendMessageW(dialog, PSM_APPLY, 0, 0);
        return true;
      case Verb::Picture:
        return true;
      case Verb::AddPage:
        return AddPage(dialog, s);
      case Verb::OpenDialog:
        return OpenDialog(dialog, s);
    }
    return true;
  }

  // Opens a dialog of the driver that no control of the sheet opens (the Color Adjust dialog) over
  // the current page, with that page's record, through the export of ZEDQ_PRC that bears its
  // opener's name; the next steps act on it until it closes.
  bool OpenDialog(HWND dialog, const Step& s) {
    if (!IsSheet(dialog)) return Fail(s, "\"" + U8(WindowText(dialog)) + "\" has no pages");
    HWND page = PropSheet_GetCurrentPageHwnd(dialog);
    auto* record = page ? reinterpret_cast<PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
    WCHAR path[MAX_PATH] = {};
    if (!record || !record->hInstance || !GetModuleFileNameW(record->hInstance, path, MAX_PATH))
      return Fail(s, "the current page is not one of the driver's");
    std::u16string prcPath = path;
    prcPath = prcPath.substr(0, prcPath.find_last_of(u"\\/") + 1) + u"ZEDQ_PRC.DLL";
    HMODULE prc = LoadLibraryW(prcPath.c_str());
    using PFN_Open = INT_PTR(WINAPI*)(HWND, PROPSHEETPAGEW*);
    auto pfn = prc ? reinterpret_cast<PFN_Open>(GetProcAddress(prc, "OpenColorAdjustTabDlg")) : nullptr;
    if (!pfn) {
      if (prc) FreeLibrary(prc);
      return Fail(s, "the driver has no Color Adjust dialog");
    }
    const INT_PTR result = pfn(page, record);
    FreeLibrary(prc);
    if (result < 0) Note("the Color Adjust dialog could not be opened");
    return true;
  }

  // Registers one of the driver's pages that the printing preferences leave out (the Initialize or
  // the Version page) with the open sheet, by the name of its page procedure, on the sheet's own
  // context; the new page's tab comes last.
  bool AddPage(HWND dialog, const Step& s) {
    if (!IsSheet(dialog)) return Fail(s, "\"" + U8(WindowText(dialog)) + "\" has no pages");
    std::string name = s.value;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool initialize = name == "initialize";
    // A page of the driver that has been shown holds the sheet's page record; one is shown when
    // none has been yet, and the page in front is shown again afterwards.
    const PROPSHEETPAGEW* first = nullptr;
    HWND tab = PropSheet_GetTabControl(dialog);
    const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    const int front = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    for (int pass = 0; pass < 2 && !first; ++pass)
      for (int i = 0; i < count && !first; ++i) {
        if (pass) SendMessageW(dialog, PSM_SETCURSEL, WPARAM(i), 0);
        HWND page = reinterpret_cast<HWND>(SendMessageW(dialog, PSM_INDEXTOHWND, WPARAM(i), 0));
        if (page) first = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
      }
    if (front >= 0 && int(SendMessageW(tab, TCM_GETCURSEL, 0, 0)) != front)
      SendMessageW(dialog, PSM_SETCURSEL, WPARAM(front), 0);
    WCHAR path[MAX_PATH] = {};
    if (!first || !first->hInstance || !GetModuleFileNameW(first->hInstance, path, MAX_PATH))
      return Fail(s, "the sheet's pages are not the driver's");
    std::u16string prcPath = path;
    prcPath = prcPath.substr(0, prcPath.find_last_of(u"\\/") + 1) + u"ZEDQ_PRC.DLL";
    HMODULE prc = LoadLibraryW(prcPath.c_str());
    const char* proc = initialize ? "Prc_DocInitializeProc" : "Prc_DocVersionProc";
    auto pfn = prc ? reinterpret_cast<DLGPROC>(GetProcAddress(prc, proc)) : nullptr;
    if (!pfn) {
      if (prc) FreeLibrary(prc);
      return Fail(s, std::string("the driver has no page procedure ") + proc);
    }
    addedModules_.push_back(prc);
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    page.hInstance = first->hInstance;
    page.pszTemplate = MAKEINTRESOURCEW(initialize ? 161 : 106);
    page.pfnDlgProc = pfn;
    page.lParam = first->lParam;
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    if (!handle || !SendMessageW(dialog, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) {
      if (handle) DestroyPropertySheetPage(handle);
      return Fail(s, "the sheet did not take the page");
    }
    return true;
  }

  static BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
    InvalidateRect(child, nullptr, TRUE);
    return TRUE;
  }

  void Picture(HWND dialog, const std::string& name) {
    // The window and every control in it drawn afresh.
    InvalidateRect(dialog, nullptr, TRUE);
    EnumChildWindows(dialog, InvalidateChild, 0);
    zplat::PumpMessages();
    HDC surface = zplat::WindowSurface(dialog);
    char file[32];
    std::snprintf(file, sizeof file, "step-%02d.png", picture_++);
    for (const std::string& f : {std::string(file), name.empty() ? std::string() : name + ".png"}) {
      if (f.empty()) continue;
      if (!surface || !ZPlatGdiWritePng(surface, (out_ / f).c_str())) picturesFailed_ = true;
    }
  }

  std::vector<Step> steps_;
  fs::path out_;
  size_t next_ = 0;
  int picture_ = 0;
  bool failed_ = false;
  bool picturesFailed_ = false;
  std::string error_;
  std::vector<std::string> messages_;
  std::vector<HMODULE> addedModules_;  // ZEDQ_PRC, held while pages it added may run
};

int Fail(int code, const std::string& message) {
  fprintf(stderr, "zedq-sheet: %s\n", zprint::Printable(message).c_str());
  return code;
}

// Reads a script or a device mode: a regular file of at most `limit` bytes; *why says what is wrong.
bool ReadFile(const std::string& path, size_t limit, std::string* text, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!zplat::ReadRegularFile(path, limit, &bytes, why)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

// Written beside its place and renamed over it.
bool WriteFile(const fs::path& path, const void* data, size_t size) {
  fs::path temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

// Every settings key of the private record with its value, one KEY=VALUE a line.
std::string SettingsText(const uint8_t* record, const uint8_t* before, std::vector<std::string>* changed) {
  std::string text;
  for (const zprint::KeyRow& row : zprint::KeyRows()) {
    const int count = row.count ? row.count : 1;
    for (int i = 0; i < count; ++i) {
      zprint::Field f;
      f.row = &row;
      f.offset = row.offset + i * row.stride;
      char key[96];
      std::snprintf(key, sizeof key, row.name, i);
      f.key = row.count ? key : row.name;
      std::string value = zprint::IsTextField(row.kind) ? zprint::ReadText(record, f)
                                                        : std::to_string(zprint::ReadInteger(record, f));
      std::string old = zprint::IsTextField(row.kind) ? zprint::ReadText(before, f)
                                                      : std::to_string(zprint::ReadInteger(before, f));
      text += f.key + "=" + value + "\n";
      if (value != old) changed->push_back(f.key + ": " + old + " -> " + value);
    }
  }
  return text;
}

// The printer's device options (its stored device record), zero when it has none.
DEVOPTION ReadDeviceOptions(HANDLE printer) {
  std::vector<BYTE> dev(sizeof(DEVDMODE), 0);
  DWORD type = 0, cb = 0;
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode01"), &type, dev.data(), 1024, &cb);
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"Private DevMode02"), &type, dev.data() + 1024,
                  DWORD(dev.size() - 1024), &cb);
  DEVOPTION options;
  memcpy(&options, dev.data() + offsetof(DEVDMODE, DevOption), sizeof options);
  return options;
}

// One of the driver's print-time dialogs on the device mode's private record, as the printer
// interface opens it at the start of a job: IDOK when the user confirmed (the record then holds
// what was entered), IDCANCEL, or -1 with the reason.
LONG RunDialog(const std::string& name, HANDLE printer, std::vector<BYTE>& devmode, std::string* error) {
  DWORD cb = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &cb);
  std::vector<BYTE> info(cb ? cb : 1);
  if (!cb || !GetPrinterDriverW(printer, nullptr, 2, info.data(), cb, &cb)) {
    *error = "the printer's driver is not known";
    return -1;
  }
  std::u16string path = reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pConfigFile;
  path = path.substr(0, path.rfind(u'\\') + 1) + u"ZEDQ_PRC.DLL";
  HMODULE prc = LoadLibraryW(path.c_str());
  typedef INT(WINAPI * PFN_Popup)(void** record);
  auto pfn = prc ? reinterpret_cast<PFN_Popup>(GetProcAddress(prc, name.c_str())) : nullptr;
  if (!pfn) {
    if (prc) FreeLibrary(prc);
    *error = "the printer's driver has no dialog " + name;
    return -1;
  }
  OEMDEV* oem = reinterpret_cast<OEMDEV*>(devmode.data() + offsetof(DOCDMODE, oem));
  DEVOPTION options = ReadDeviceOptions(printer);
  HANDLE handle = printer;
  void* record[5] = {oem, &options, &handle, nullptr, nullptr};
  INT answer = pfn(record);
  FreeLibrary(prc);
  if (answer != 1) return IDCANCEL;
  // The record's checksum: the wrapping sum of its words before the checksum itself.
  DWORD sum = 0;
  for (int i = 0; i < OEMDEV_CHECKSUM_WORDS; ++i) {
    DWORD word;
    memcpy(&word, reinterpret_cast<const BYTE*>(oem) + 4 * i, 4);
    sum += word;
  }
  oem->dwCheckSum = sum;
  return IDOK;
}

int Run(const Options& o) {
  std::string scriptText;
  std::string why;
  if (!ReadFile(o.script, kMaxScriptBytes, &scriptText, &why))
    return Fail(kExitUsage, "cannot read the script " + o.script + ": " + why);
  std::vector<Step> steps;
  std::string error;
  if (!zsheet::ParseScript(scriptText, &steps, &error)) return Fail(kExitUsage, o.script + ":" + error);
  fs::path out(o.output);
  std::error_code ec;
  fs::create_directories(out, ec);
  if (!fs::is_directory(out)) return Fail(kExitFailed, "cannot make the folder " + o.output);

  ZPlatHostRoot();  // sets up the host state folder on first use
  for (const std::string& share : o.shares)
    if (!zprint::MapShare(share, &error)) return Fail(kExitUsage, error);
  std::u16string name =
      o.printer.empty() ? std::u16string(ZPLAT_DEFAULT_PRINTER) : zplat::Utf16FromUtf8(o.printer);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), &printer, o.printerSheet ? &admin : nullptr) &&
      !OpenPrinterW(name.data(), &printer, nullptr))
    return Fail(kExitFailed, "there is no printer named \"" + U8(name) + "\"");
  // The driver's files that are there, checked as zedq-print checks them: a damaged module would
  // otherwise show as a sheet without its controls or a wrong message. (A module the sheet needs
  // and that is missing is named when it is loaded.)
  std::string fileError;
  if (!zprint::CheckDriverFiles(printer, &fileError, false)) {
    ClosePrinter(printer);
    return Fail(kExitFailed, fileError);
  }

  // The device mode the sheet starts from: the printer's, or the one given.
  LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  if (size < LONG(sizeof(DEVMODEW))) {
    ClosePrinter(printer);
    return Fail(kExitFailed, "the printer's driver gives no device mode");
  }
  std::vector<BYTE> devmode(size_t(size), 0);
  std::vector<BYTE> given;
  if (!o.devmodeIn.empty()) {
    std::string bytes;
    if (!ReadFile(o.devmodeIn, kMaxDevmodeBytes, &bytes, &why)) {
      ClosePrinter(printer);
      return Fail(kExitUsage, "cannot read the device mode " + o.devmodeIn + ": " + why);
    }
    if (bytes.size() < sizeof(DEVMODEW)) {
      ClosePrinter(printer);
      return Fail(kExitUsage, o.devmodeIn + " is not a device mode");
    }
    given.assign(bytes.begin(), bytes.end());
    const auto* dm = reinterpret_cast<const DEVMODEW*>(given.data());
    if (dm->dmSize != sizeof(DEVMODEW) || size_t(dm->dmSize) + dm->dmDriverExtra > given.size()) {
      ClosePrinter(printer);
      return Fail(kExitUsage, o.devmodeIn + " is not a device mode");
    }
    // A device mode of this driver whose settings no longer match their checksum would be replaced
    // by the driver's defaults without a word: the sheet would not start from the settings given.
    const auto* doc = reinterpret_cast<const DOCDMODE*>(given.data());
    if (given.size() >= sizeof(DOCDMODE) && dm->dmDriverExtra == DOCDMODE_DRIVER_EXTRA &&
        doc->DevModeSignature == DOCDMODE_SIGNATURE && CalcOemDevChecksum(&doc->oem) != doc->oem.dwCheckSum) {
      ClosePrinter(printer);
      return Fail(kExitUsage, o.devmodeIn + " is damaged (its settings do not match their checksum)");
    }
  }
  if (DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(devmode.data()),
                          given.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(given.data()),
                          DM_OUT_BUFFER | (given.empty() ? 0 : DM_IN_BUFFER)) != IDOK) {
    ClosePrinter(printer);
    return Fail(kExitFailed, "the printer's driver does not give its device mode");
  }
  const std::vector<BYTE> before = devmode;

  Runner runner(steps, out);
  zplat::PushDialogScript([&](HWND dialog) { runner.RunOn(dialog); });
  // The script's steps after the sheet: every dialog a step opens is played on in turn.
  for (size_t i = 0; i < steps.size(); ++i)
    zplat::PushDialogScript([&](HWND dialog) { runner.RunOn(dialog); });
  for (size_t i = 0; i < steps.size() + 8; ++i)
    zplat::PushMessageBoxHandler(
        [&](const zplat::MessageBoxRecord& box) { return runner.AnswerMessageBox(box); });

  LONG result = 0;
  if (!o.dialog.empty()) {
    result = RunDialog(o.dialog, printer, devmode, &error);
    if (result < 0) {
      ClosePrinter(printer);
      return Fail(kExitFailed, error);
    }
  } else if (o.printerSheet) {
    // The printer's interface module opens its printer sheet, as from the printer folder.
    HMODULE module = nullptr;
    const bool hasSheet = ZPlatGetPrinterInterfaceProc(printer, "PrinterProperties", &module) != nullptr;
    if (module) FreeLibrary(module);
    result = !hasSheet ? -1 : ZPlatPrinterProperties(nullptr, printer) ? IDOK : IDCANCEL;
    if (DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(devmode.data()),
                            nullptr, DM_OUT_BUFFER) != IDOK)
      result = -1;
  } else {
    DEVMODEW* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    result = DocumentPropertiesW(nullptr, printer, name.data(), dm, dm,
                                 DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }
  ClosePrinter(printer);

  std::string messages;
  for (const std::string& m : runner.messages()) messages += zprint::PrintableLines(m) + "\n";
  if (!WriteFile(out / "messages.txt", messages.data(), messages.size()))
    return Fail(kExitFailed, "cannot write " + (out / "messages.txt").string());
  if (runner.failed()) return Fail(kExitUsage, o.script + ":" + runner.error());
  if (const Step* s = runner.Unplayed())
    return Fail(kExitUsage, o.script + ":" + std::to_string(s->line) +
                                ": the sheet is already closed: this step and those after it were not played (" +
                                s->text + ")");
  if (result < 0) return Fail(kExitFailed, "the sheet could not be opened");
  if (runner.picturesFailed()) return Fail(kExitFailed, "a picture could not be written to " + o.output);

  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  const size_t used = std::min(devmode.size(), size_t(dm->dmSize) + dm->dmDriverExtra);
  if (!WriteFile(out / "devmode.bin", devmode.data(), used))
    return Fail(kExitFailed, "cannot write " + (out / "devmode.bin").string());
  std::vector<std::string> changed;
  std::string settings;
  if (used >= DOCDMODE_SIZE) {
    settings = SettingsText(devmode.data() + offsetof(DOCDMODE, oem), before.data() + offsetof(DOCDMODE, oem),
                            &changed);
  }
  if (!WriteFile(out / "settings.txt", settings.data(), settings.size()))
    return Fail(kExitFailed, "cannot write " + (out / "settings.txt").string());
  printf("%s: %s\n",
         !o.dialog.empty() ? o.dialog.c_str()
         : o.printerSheet  ? "printer properties"
                           : "printing preferences",
         result == IDOK ? "OK" : "cancelled");
  for (const std::string& c : changed) printf("  %s\n", c.c_str());
  return kExitOk;
}

}  // namespace

static int RunTool(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) {
    fprintf(stderr, "zedq-sheet: %s\n", zprint::Printable(error).c_str());
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (o.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  return Run(o);
}

int main(int argc, char** argv) {
  const int status = RunTool(argc, argv);
  zprint::ShowTrace();
  return status;
}
