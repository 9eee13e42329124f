// The constraint engine runs on a headless document page: a dialog window that is never shown,
// whose DWLP_USER holds a property-sheet page whose lParam is the sheet context with the job's
// private record as its working record. The window's id is the page the changed setting belongs
// to, and the control id names the setting, as the page's own control would. Message boxes the
// engine shows are answered by their default button (a change the rules propose is taken) and read
// back from the platform's log for their texts.
#include "rulecheck.h"

#include <prsht.h>
#include <zplat/paths.h>
#include <zplat/user.h>

#include <cstdlib>
#include <cstring>

#include "sheetcontext/sheetcontext.h"

namespace zprint {

namespace {

// Results of the constraint engine.
constexpr LONG kAllowed = 199;
constexpr LONG kDeclined = 100;
constexpr LONG kForbidden = 101;

// The page (dialog id) and control that stand for a settings key on the document pages.
struct KeyControl {
  const char* key;
  LONG dialogId;
  WORD controlId;
};
const KeyControl kControls[] = {
    {"nPaperSize", 100, 1000},     {"nOutPaperSize", 100, 1040}, {"nMediaType", 100, 1003},
    {"nDefaultSource", 100, 1006}, {"nCopies", 100, 1011},       {"bCollate", 100, 1014},
    {"bNup", 101, 1779},           {"nNup", 101, 1025},          {"bLayout", 101, 1296},
    {"nLayoutMode", 101, 1031},    {"nDuplex", 101, 1286},       {"nBinding", 101, 1046},
    {"bStaple", 110, 1026},        {"nStapleMode", 110, 1047},   {"bPunch", 110, 1029},
    {"nPunchNum", 110, 1050},      {"nOutBin", 110, 1179},       {"bFolding", 110, 1037},
    {"nFoldingMode", 110, 1053},   {"nColorMode", 105, 1833},    {"byResolution", 105, 1013},
    {"bTonerSave", 105, 1009},     {"bWmk", 104, 1208},          {"bOverlay", 104, 1205},
    // On models with media per tray the paper type is the tray's, set in the tray paper dialogs.
    {"PTInfoAuto.nPaperType2", 164, 1003},
};
constexpr LONG kTrayPaperDialog = 130;  // PTInfoEach[n].nPaperType2, the paper type of tray n
constexpr LONG kFirstPage = 100;
constexpr WORD kPortraitControl = 1020, kLandscapeControl = 1023;

// A message box text on one line: line breaks become spaces, the ends are trimmed.
std::string OneLine(const std::u16string& text) {
  std::string s = zplat::Utf8FromUtf16(text), out;
  for (char c : s) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The printer's installed options and device settings as its printer sheet stored them (the
// private device record in chunks of 1024 bytes, "Private DevMode01" onwards); FALSE when a chunk
// is missing or short.
BOOL ReadPrinterDevRecord(HANDLE hPrinter, DEVDMODE* pOut) {
  std::vector<BYTE> bytes(sizeof(DEVDMODE));
  DWORD done = 0;
  for (int i = 1; done < sizeof(DEVDMODE); ++i) {
    WCHAR name[32];
    wsprintfW(name, u"Private DevMode%02d", i);
    const DWORD want = sizeof(DEVDMODE) - done < 1024 ? DWORD(sizeof(DEVDMODE) - done) : 1024;
    DWORD type = 0, got = 0;
    if (GetPrinterDataW(hPrinter, name, &type, bytes.data() + done, want, &got) != ERROR_SUCCESS ||
        got != want)
      return FALSE;
    done += want;
  }
  memcpy(pOut, bytes.data(), sizeof(DEVDMODE));
  return TRUE;
}

}  // namespace

RuleCheck::RuleCheck(const std::string& driverFolder, HANDLE hPrinter) {
  std::u16string path = zplat::WindowsPathFromLinux(driverFolder + "/ZEDQ_PRC.DLL");
  module_ = LoadLibraryW(path.c_str());
  if (!module_) return;
  doConstraints_ = reinterpret_cast<PFN_DoConstraints>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, "DoConstraints")));
  if (!doConstraints_) return;
  sheet_ = static_cast<SheetContext*>(calloc(1, sizeof(SheetContext)));
  page_ = static_cast<PROPSHEETPAGEW*>(calloc(1, sizeof(PROPSHEETPAGEW)));
  if (!sheet_ || !page_) return;
  sheet_->pSelf = sheet_->pSelfTrailer = sheet_;
  sheet_->cbSize = sizeof(SheetContext);
  sheet_->wKind = 0;
  sheet_->dwSheetKind = SHEET_KIND_DOCUMENT;
  sheet_->hPrinter = hPrinter;
  sheet_->pWorking = &sheet_->Working;
  // The rules on installed options (a stapler unit that is not installed turns stapling off) see
  // the printer's own.
  if (hPrinter) ReadPrinterDevRecord(hPrinter, &sheet_->Working.dev);
  page_->dwSize = sizeof(PROPSHEETPAGEW);
  page_->lParam = reinterpret_cast<LPARAM>(sheet_);
  window_ = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window_) return;
  SetWindowLongPtrW(window_, DWLP_USER, reinterpret_cast<LONG_PTR>(page_));
  available_ = true;
}

RuleCheck::~RuleCheck() {
  if (window_) DestroyWindow(window_);
  free(page_);
  free(sheet_);
  if (module_) FreeLibrary(module_);
}

LONG RuleCheck::Run(WORD controlId, LONG dialogId, RuleVerdict* verdict) {
  size_t logged = zplat::MessageBoxLog().size();
  SetWindowLongPtrW(window_, GWLP_ID, dialogId);
  LONG result = doConstraints_(0, window_, nullptr, controlId, -1, 0);
  const std::vector<zplat::MessageBoxRecord>& log = zplat::MessageBoxLog();
  for (size_t i = logged; i < log.size(); ++i) {
    std::string text = OneLine(log[i].text);
    if (text.empty()) continue;
    if (result == kForbidden || result == kDeclined)
      verdict->message = text;  // the warning (or the declined question) is the last box
    else
      verdict->notes.push_back(text);
  }
  return result;
}

RuleVerdict RuleCheck::Check(const Field& field, const std::vector<uint8_t>& before, uint8_t* record) {
  RuleVerdict verdict;
  if (!available_) return verdict;
  if (!initialised_) {
    // The page's first pass, as a page makes it when it opens: the rules bring the settings that
    // follow others in line with the record before any change.
    memcpy(&sheet_->Working.oem, before.data(), sizeof(OEMDEV));
    Run(0, kFirstPage, &verdict);
    verdict.notes.clear();
    initialised_ = true;
  } else {
    memcpy(&sheet_->Working.oem, before.data(), sizeof(OEMDEV));
  }
  // The working record before the change (as the rules left it), then the change itself.
  std::vector<uint8_t> working(reinterpret_cast<uint8_t*>(&sheet_->Working.oem),
                               reinterpret_cast<uint8_t*>(&sheet_->Working.oem) + sizeof(OEMDEV));
  memcpy(reinterpret_cast<uint8_t*>(&sheet_->Working.oem) + field.offset, record + field.offset,
         size_t(FieldSize(*field.row)));
  LONG dialogId = kFirstPage;
  WORD controlId = 0;
  for (const KeyControl& k : kControls) {
    if (field.key == k.key) {
      dialogId = k.dialogId;
      controlId = k.controlId;
    }
  }
  if (field.key.rfind("PTInfoEach[", 0) == 0 && field.key.size() > 12 &&
      field.key.compare(field.key.size() - 12, 12, ".nPaperType2") == 0) {
    dialogId = kTrayPaperDialog;
    controlId = 1003;
  }
  if (field.key == "nOrientation")
    controlId = ReadInteger(record, field) == 2 ? kLandscapeControl : kPortraitControl;
  LONG result = Run(controlId, dialogId, &verdict);
  if (result == kForbidden || result == kDeclined) {
    verdict.refused = true;
    if (verdict.message.empty())
      verdict.message = result == kForbidden ? "the model's rules forbid this combination"
                                             : "the change the model's rules ask for was declined";
    memcpy(record, working.data(), sizeof(OEMDEV));
    return verdict;
  }
  // The page's pass after the change, as the page makes it when it is shown again: a setting the
  // rules tie to something else (stapling without a stapler unit installed on the printer) is put
  // back in line, as the page would have greyed it out.
  if (controlId) Run(0, dialogId, &verdict);
  memcpy(record, &sheet_->Working.oem, sizeof(OEMDEV));
  return verdict;
}

}  // namespace zprint
