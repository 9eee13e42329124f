// zedq-print: prints a job description through the driver into the file a printer would receive.
//
//   zedq-print [--printer NAME] [--settings FILE] [--set KEY=VALUE ...] -o FILE JOB
//
// The host state is set up on first use. The job's device mode is made as an application makes
// it (DocumentPropertiesW through the printer-interface module), the keys of a settings file
// given with --settings and then the settings given with --set are applied to its private settings record one
// by one, each tested against the model's rules, the driver merges the result, the printer-interface module's
// document events run around the job, and the engine host plays the job through the rendering core into the
// spooler. The bytes of the spooler job are written to FILE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include <zplat/engine_host.h>
#include <zplat/host.h>
#include <zplat/paths.h>
#include <zplat/readfile.h>
#include <zplat/spooler.h>
#include <zplat/user.h>

#include <pxldump/pxl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devmodefile.h"
#include "driverfiles.h"
#include "modelvalues.h"
#include "oemdevkeys.h"
#include "shares.h"
#include "trace.h"
#include "rulecheck.h"
#include "setreport.h"
#include "easyset/inidoc.h"
#include "easyset/oemdevsection.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

using namespace zprint;

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitPrint = 1;    // the job could not be printed
constexpr int kExitUsage = 2;    // wrong command line, unknown key, bad value, unreadable job
constexpr int kExitRefused = 3;  // the model's rules refuse a setting
// A device mode is its public part and at most 64 KB of driver data: a larger file is none.

struct Options {
  std::string printer;
  std::string output;
  std::string job;
  std::vector<std::string> settings;
  std::string devmode;  // a device mode file to start from (zedq-sheet's devmode.bin)
  std::string settingsFile;
  std::string formFile;  // the answer of a form-creation job's file dialog
  std::string formName;  // the form's name typed into that dialog
  std::vector<std::string> shares;  // --share values, \\SERVER\SHARE=FOLDER
  bool help = false;
  int progress = -1;  // -1: when stderr is a terminal
  bool quiet = false;
};

void PrintUsage(FILE* out) {
  fprintf(out,
          "usage: zedq-print [options] -o FILE JOB\n"
          "Prints the job description JOB (platform/engine/JOBS.md) through the driver and writes what\n"
          "the printer would receive (PJL job header, PCL XL, trailer) to FILE.\n"
          "\n"
          "options:\n"
          "  -o, --output FILE    the printer file to write (required)\n"
          "  --printer NAME       the printer to print on (default: the default printer)\n"
          "  --devmode FILE       starts from the device mode in FILE (as zedq-sheet writes it)\n"
          "  --settings FILE      takes the job's settings from the \"OEMDEV\" section of a settings\n"
          "                       file the driver exported; each key that differs from the job's\n"
          "                       value is applied as --set would apply it, before the --set options\n"
          "  --set KEY=VALUE      changes one setting of the job, by its settings-file key (below);\n"
          "                       may be given several times, applied in order\n"
          "  --form-file FILE     the form file a form-creation job (--set bCreateForm=1) saves: the\n"
          "                       answer of its file dialog (a path of this machine, or a network\n"
          "                       path \\\\SERVER\\SHARE\\NAME of a --share)\n"
          "  --form-name NAME     the name of that form, typed into the same dialog\n"
          "  --share \\\\SERVER\\SHARE=FOLDER\n"
          "                       the network folder reaches FOLDER of this machine for this run (the\n"
          "                       host state has no network); may be given several times\n"
          "  --progress           shows \"page n of m\" on stderr even when it is not a terminal\n"
          "  --no-progress        never shows progress\n"
          "  -q, --quiet          no progress and no summary line\n"
          "  -h, --help           this text, with the settings keys of the printer's model\n"
          "\n"
          "The host state folder is ZEDQ_HOST_ROOT, else ~/.zedq-host; it is set up on first use.\n"
          "Exit status: 0 printed, 1 the job failed, 2 wrong command line or job, 3 a setting refused by\n"
          "the model's rules.\n");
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
    } else if (a.rfind("--output=", 0) == 0) {
      o->output = a.substr(9);
    } else if (a == "--printer") {
      if (!next(&o->printer)) return false;
    } else if (a.rfind("--printer=", 0) == 0) {
      o->printer = a.substr(10);
    } else if (a == "--set") {
      std::string s;
      if (!next(&s)) return false;
      o->settings.push_back(s);
    } else if (a.rfind("--set=", 0) == 0) {
      o->settings.push_back(a.substr(6));
    } else if (a == "--devmode") {
      if (!next(&o->devmode)) return false;
    } else if (a.rfind("--devmode=", 0) == 0) {
      o->devmode = a.substr(10);
    } else if (a == "--settings") {
      if (!next(&o->settingsFile)) return false;
    } else if (a.rfind("--settings=", 0) == 0) {
      o->settingsFile = a.substr(11);
    } else if (a == "--form-file") {
      if (!next(&o->formFile)) return false;
    } else if (a == "--form-name") {
      if (!next(&o->formName)) return false;
    } else if (a == "--share") {
      std::string value;
      if (!next(&value)) return false;
      o->shares.push_back(value);
    } else if (a == "--progress") {
      o->progress = 1;
    } else if (a == "--no-progress") {
      o->progress = 0;
    } else if (a == "-q" || a == "--quiet") {
      o->quiet = true;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else if (o->job.empty()) {
      o->job = a;
    } else {
      *error = "more than one job given (" + o->job + ", " + a + ")";
      return false;
    }
  }
  if (o->help) return true;
  if (o->job.empty()) {
    *error = "no job given";
    return false;
  }
  if (o->output.empty()) {
    *error = "no output file given (-o FILE)";
    return false;
  }
  return true;
}

// ---- the printer ----

// A loaded module, freed on every way out (its detach releases what its attach allocated).
struct LoadedModule {
  HMODULE module = nullptr;
  LoadedModule() = default;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule() { Release(); }
  void Release() {
    if (module) FreeLibrary(module);
    module = nullptr;
  }
};

struct Printer {
  std::u16string name;
  HANDLE handle = nullptr;
  std::u16string driverPath;  // Windows path of the rendering core
  std::u16string configPath;  // Windows path of the printer interface module
  std::string driverFolder;   // Linux path of the driver folder
  ~Printer() {
    if (handle) ClosePrinter(handle);
  }
};

// A reference on a module for as long as it lives (none when the module does not load).
struct ModuleHold {
  HMODULE module;
  explicit ModuleHold(const std::u16string& path) : module(LoadLibraryW(path.c_str())) {}
  ~ModuleHold() {
    if (module) FreeLibrary(module);
  }
  ModuleHold(const ModuleHold&) = delete;
  ModuleHold& operator=(const ModuleHold&) = delete;
};

bool OpenNamedPrinter(const std::string& requested, Printer* p, std::string* error) {
  ZPlatHostRoot();  // sets up the host state folder on first use
  p->name = requested.empty() ? std::u16string(ZPLAT_DEFAULT_PRINTER) : zplat::Utf16FromUtf8(requested);
  if (!OpenPrinterW(p->name.data(), &p->handle, nullptr)) {
    *error = "there is no printer named \"" + Printable(zplat::Utf8FromUtf16(p->name)) + "\" (error " +
             std::to_string(GetLastError()) + ")";
    p->handle = nullptr;
    return false;
  }
  DWORD cb = 0;
  GetPrinterDriverW(p->handle, nullptr, 2, nullptr, 0, &cb);
  std::vector<BYTE> buf(cb ? cb : 1);
  if (!cb || !GetPrinterDriverW(p->handle, nullptr, 2, buf.data(), cb, &cb)) {
    *error = "the printer's driver is not known (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  p->driverPath = info->pDriverPath;
  if (info->pConfigFile) p->configPath = info->pConfigFile;
  std::string linux;
  if (zplat::LinuxPathFromWindows(info->pDriverPath, &linux) != ERROR_SUCCESS) {
    *error = "the printer's driver path cannot be read";
    return false;
  }
  p->driverFolder = linux.substr(0, linux.rfind('/'));
  return true;
}

// ---- settings ----

// The private settings record inside a document device mode.
uint8_t* PrivateRecord(std::vector<BYTE>& devmode) {
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  return devmode.data() + dm->dmSize + 4;
}

bool IsDriverDevmode(const std::vector<BYTE>& devmode) {
  if (devmode.size() < sizeof(DOCDMODE)) return false;
  const auto* d = reinterpret_cast<const DOCDMODE*>(devmode.data());
  return d->dm.dmSize == sizeof(DEVMODEW) && d->dm.dmDriverExtra == DOCDMODE_DRIVER_EXTRA &&
         d->DevModeSignature == DOCDMODE_SIGNATURE;
}

bool ParseInteger(const std::string& text, int64_t* value) {
  return ParseWholeNumber(text, value);
}

// Applies one KEY=VALUE to the record. Usage faults go to *error.
bool ApplySetting(const std::string& origin, const std::string& given, uint8_t* record,
                  const ModelValues& model, Field* field, std::string* error) {
  // The setting as shown in messages ("--set KEY=VALUE", or the settings file's key): control
  // characters escaped.
  const std::string setting = Printable(given);
  size_t eq = given.find('=');
  if (eq == std::string::npos || eq == 0) {
    *error = origin + setting + ": expected KEY=VALUE";
    return false;
  }
  std::string key = given.substr(0, eq), text = given.substr(eq + 1);
  if (!FindField(key, field)) {
    key = Printable(key);
    *error = origin + setting + ": there is no settings key \"" + key + "\" (zedq-print --help lists them)";
    return false;
  }
  FieldKind kind = field->row->kind;
  if (IsTextField(kind)) {
    std::string reason;
    if (!WriteText(record, *field, text, &reason)) {
      *error = origin + setting + ": " + reason;
      return false;
    }
    return true;
  }
  int64_t value = 0, low = 0, high = 0;
  FieldLimits(kind, &low, &high);
  if (!ParseInteger(text, &value)) {
    *error = origin + setting + ": \"" + Printable(text) + "\" is not a whole number";
    return false;
  }
  if (value < low || value > high) {
    *error = origin + setting + ": " + key + " holds " + FieldKindName(kind) + " values (" +
             std::to_string(low) + " to " + std::to_string(high) + ")";
    return false;
  }
  const AllowedValues* allowed = model.For(key);
  if (allowed && allowed->isRange && !allowed->Allows(value)) {
    *error = origin + setting + ": the model allows " + key + " from " + std::to_string(allowed->min) +
             " to " + std::to_string(allowed->max);
    return false;
  }
  if (allowed && !allowed->isRange && !allowed->values.empty() && !allowed->Allows(value)) {
    *error = origin + setting + ": the model offers no " + key + " " + std::to_string(value) + "; " + key +
             " takes " + allowed->Describe();
    return false;
  }
  WriteInteger(record, *field, value);
  return true;
}

// The settings of a settings file the driver exported, as KEY=VALUE in the file's key order: each
// key of its "OEMDEV" section whose value differs from the record's. The file must have been
// written for the printer's driver. Faults (an unreadable file, another driver, a key the record
// does not have) go to *error.
bool ReadSettingsFile(const std::string& path, const Printer& printer, const uint8_t* record,
                      std::vector<std::pair<std::string, std::string>>* out, std::string* error) {
  const std::string shown = "--settings " + Printable(path);
  std::u16string windowsPath = zplat::WindowsPathFromLinux(path);
  IniDoc* doc = IniDoc_LoadFile(windowsPath.c_str());
  if (!doc) {
    DWORD code = GetLastError();
    *error = shown + ": the file cannot be read as a settings file (" +
             (code == ERROR_FILE_TOO_LARGE ? std::string("it is larger than ") +
                                                 std::to_string(INI_FILE_MAX_BYTES / (1024 * 1024)) + " MiB"
                                           : "error " + std::to_string(code)) +
             ")";
    return false;
  }
  std::unique_ptr<IniDoc, void (*)(IniDoc*)> owned(doc, IniDoc_Free);
  if (!IniDoc_IsWhole(doc, u"CustomPaper")) {
    *error = shown + ": the file is cut short (its end is missing); export the settings again";
    return false;
  }
  EasySetHeader header = {};
  TransferDriverInfoSection(FALSE, doc, nullptr, &header, nullptr);
  WCHAR model[37];
  memcpy(model, header.model, sizeof model);
  model[36] = 0;
  DWORD cb = 0;
  GetPrinterDriverW(printer.handle, nullptr, 1, nullptr, 0, &cb);
  std::vector<BYTE> info(cb ? cb : sizeof(DRIVER_INFO_1W), 0);
  std::u16string driver;
  if (cb && GetPrinterDriverW(printer.handle, nullptr, 1, info.data(), cb, &cb))
    driver = reinterpret_cast<const DRIVER_INFO_1W*>(info.data())->pName;
  if (header.versionnum != 1 || !IniDoc_FindSection(doc, u"OEMDEV")) {
    *error = shown +
             ": not a settings file of this driver (no \"DriverInfo\" of version 1 or no \"OEMDEV\" section)";
    return false;
  }
  if (std::u16string(model) != driver) {
    *error = shown + ": the file was written for the driver \"" + Printable(zplat::Utf8FromUtf16(model)) +
             "\", not for this printer's \"" + Printable(zplat::Utf8FromUtf16(driver)) + "\"";
    return false;
  }
  const IniSection* section = IniDoc_FindSection(doc, u"OEMDEV");
  for (const IniLine* line = section->first; line; line = line->next) {
    if (line->kind != INI_LINE_KEY) continue;
    std::string key = zplat::Utf8FromUtf16(std::u16string(line->key, line->cchKey));
    Field field;
    if (!FindField(key, &field)) {
      *error = shown + ": its \"OEMDEV\" section has the key \"" + Printable(key) +
               "\", which the job's settings do not have";
      return false;
    }
  }
  for (const KeyRow& row : KeyRows()) {
    for (int n = 0; n < (row.count ? row.count : 1); ++n) {
      std::string key = row.name;
      if (row.count) key.replace(key.find("%d"), 2, std::to_string(n));
      std::u16string wideKey = zplat::Utf16FromUtf8(key);
      if (!IniDoc_HasValue(doc, u"OEMDEV", wideKey.c_str())) continue;
      Field field;
      FindField(key, &field);
      std::string value;
      if (IsTextField(row.kind)) {
        std::vector<WCHAR> text(INI_KEY_MAX + 1, 0);
        IniDoc_GetString(doc, u"OEMDEV", wideKey.c_str(), text.data(), DWORD(text.size()));
        value = zplat::Utf8FromUtf16(text.data());
        if (value == ReadText(record, field)) continue;
      } else {
        std::vector<WCHAR> text(INI_KEY_MAX + 1, 0);
        IniDoc_GetRaw(doc, u"OEMDEV", wideKey.c_str(), nullptr, text.data(), DWORD(text.size()));
        value = zplat::Utf8FromUtf16(text.data());
        int64_t number = 0;
        if (ParseInteger(value, &number) && number == ReadInteger(record, field)) continue;
      }
      out->push_back({"--settings " + Printable(path) + ": ", key + "=" + value});
    }
  }
  return true;
}

void PrintHelp(const Printer* printer, const ModelValues* model, const RuleCheck* rules) {
  PrintUsage(stdout);
  if (rules && !rules->available())
    printf(
        "\nThe model's rules are not checked: the settings module offers no rule engine yet, so a\n"
        "combination the property pages would refuse is printed as given.\n");
  printf("\nSettings keys (the private settings record of the job, as a settings file names them).\n");
  if (printer)
    printf(
        "Values the model of \"%s\" lists are shown after the key; the others take any value of\n"
        "their field.\n\n",
        zplat::Utf8FromUtf16(printer->name).c_str());
  for (const KeyRow& row : KeyRows()) {
    std::string name = row.name;
    if (row.count) {
      size_t at = name.find("%d");
      name.replace(at, 2, "0.." + std::to_string(row.count - 1));
    }
    std::string type = IsTextField(row.kind) ? std::string(FieldKindName(row.kind)) + ", up to " +
                                                   std::to_string(row.capacity - 1) +
                                                   (row.kind == FieldKind::WChar ? " characters" : " bytes")
                                             : FieldKindName(row.kind);
    const AllowedValues* allowed = model && !row.count ? model->For(row.name) : nullptr;
    if (allowed && (allowed->isRange || !allowed->values.empty()))
      printf("  %-40s %s: %s\n", name.c_str(), allowed->source.c_str(), allowed->Describe().c_str());
    else
      printf("  %-40s %s\n", name.c_str(), type.c_str());
  }
}

// ---- the job ----

// Counts the job's pages for the progress line (statements "page" at the start of a line).
int CountPages(const std::string& jobPath) {
  std::ifstream in(jobPath);
  std::string line;
  int pages = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "page") ++pages;
  }
  return pages;
}

// State the wrapped hooks of the rendering core reach (one job per process).
struct JobRun {
  PFN_DrvStartDoc startDoc = nullptr;
  PFN_DrvEndDoc endDoc = nullptr;
  PFN_DrvStartPage startPage = nullptr;
  PFN_DrvSendPage sendPage = nullptr;
  int pagesTotal = 0;
  int pagesDone = 0;
  bool progress = false;
  DWORD jobId = 0;
  DWORD hookError = 0;  // the last error of the first document or page hook that failed
};
JobRun g_run;

// Keeps the error a failed hook left (a full spool disk, a cancelled job) for the report.
BOOL Outcome(BOOL ok) {
  if (!ok && !g_run.hookError) g_run.hookError = GetLastError();
  return ok;
}

BOOL APIENTRY HookStartDoc(SURFOBJ* so, LPWSTR name, DWORD jobId) {
  return Outcome(g_run.startDoc ? g_run.startDoc(so, name, jobId) : TRUE);
}

BOOL APIENTRY HookEndDoc(SURFOBJ* so, FLONG fl) {
  return Outcome(g_run.endDoc ? g_run.endDoc(so, fl) : TRUE);
}

BOOL APIENTRY HookStartPage(SURFOBJ* so) {
  return Outcome(g_run.startPage ? g_run.startPage(so) : TRUE);
}

BOOL APIENTRY HookSendPage(SURFOBJ* so) {
  BOOL ok = Outcome(g_run.sendPage ? g_run.sendPage(so) : TRUE);
  ++g_run.pagesDone;
  if (g_run.progress) {
    fprintf(stderr, "\rpage %d of %d", g_run.pagesDone, g_run.pagesTotal);
    fflush(stderr);
  }
  return ok;
}

// The spooler port of the printer, remembering the job it started.
class SpoolerPort : public zplat::engine::PrinterPort {
 public:
  explicit SpoolerPort(std::unique_ptr<zplat::engine::PrinterPort> inner) : inner_(std::move(inner)) {}
  HANDLE Handle() override { return inner_->Handle(); }
  bool StartDocument(const std::u16string& name, DWORD* jobId) override {
    bool ok = inner_->StartDocument(name, jobId);
    if (ok) g_run.jobId = *jobId;
    return ok;
  }
  bool EndDocument(bool aborted) override { return inner_->EndDocument(aborted); }

 private:
  std::unique_ptr<zplat::engine::PrinterPort> inner_;
};

// The rendering core's hook table with the document and page hooks wrapped.
bool LoadRenderingCore(const std::u16string& path, HMODULE* module, std::vector<DRVFN>* table,
                       std::string* error) {
  HMODULE m = LoadLibraryW(path.c_str());
  if (!m) {
    *error = "the rendering core cannot be loaded (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  auto query = reinterpret_cast<PFN_QueryFunctionTblPtr>(
      reinterpret_cast<void (*)()>(GetProcAddress(m, "QueryFunctionTblPtr")));
  ULONG count = query ? query(nullptr, 0) : 0;
  if (!count || count > 4 * (INDEX_LAST + 1)) {
    *error = "the rendering core offers no hook table";
    FreeLibrary(m);
    return false;
  }
  table->resize(count);
  ULONG got = query(table->data(), count);
  if (!got || got > count) {
    *error = "the rendering core's hook table cannot be read (error " + std::to_string(GetLastError()) + ")";
    FreeLibrary(m);
    return false;
  }
  table->resize(got);
  for (DRVFN& fn : *table) {
    switch (fn.iFunc) {
      case INDEX_DrvStartDoc:
        g_run.startDoc = reinterpret_cast<PFN_DrvStartDoc>(fn.pfn);
        fn.pfn = reinterpret_cast<PFN>(&HookStartDoc);
        break;
      case INDEX_DrvEndDoc:
        g_run.endDoc = reinterpret_cast<PFN_DrvEndDoc>(fn.pfn);
        fn.pfn = reinterpret_cast<PFN>(&HookEndDoc);
        break;
      case INDEX_DrvStartPage:
        g_run.startPage = reinterpret_cast<PFN_DrvStartPage>(fn.pfn);
        fn.pfn = reinterpret_cast<PFN>(&HookStartPage);
        break;
      case INDEX_DrvSendPage:
        g_run.sendPage = reinterpret_cast<PFN_DrvSendPage>(fn.pfn);
        fn.pfn = reinterpret_cast<PFN>(&HookSendPage);
        break;
    }
  }
  *module = m;
  return true;
}

// Sheets of paper the printer file asks for. A page (BeginPage) starts a sheet unless it is the
// back side of a two-sided sheet: the duplex mode holds from the page that sets it, and without an
// explicit side the sides of a two-sided run alternate front and back. A sheet is printed as often
// as its front page's copy count says (EndPage PageCopies, else the job header's COPIES); the job
// header's QTY has the printer collate that many copies of the whole job, and the pages then carry
// that same count as their copy count. A booklet the printer makes (job header LAYOUT=BOOKLET)
// takes one sheet for every four pages.
struct OutputCounts {
  size_t sides = 0;
  size_t sheets = 0;
  bool readable = false;
  std::string problems;
  std::vector<int64_t> customSize;  // the first page's custom paper size in 0.1 mm, when it has one
  int64_t mediaSize = -1;           // the first page's listed paper (MediaSize), -1 when none
};

OutputCounts CountOutput(const std::string& path) {
  OutputCounts c;
  // What the counts need of each page, kept as the file is read (the operators are not kept).
  struct PageFacts {
    bool simplex = false, duplex = false, hasSide = false;
    int64_t side = 0;
    std::optional<int64_t> copies;  // its EndPage's PageCopies
  };
  std::vector<PageFacts> pageFacts;
  auto integer = [](const pxl::Operator* op, const char* name, int64_t fallback) {
    const pxl::Attribute* a = op ? op->find(name) : nullptr;
    return a && a->value.isInteger() && a->value.size() == 1 ? a->value.integer() : fallback;
  };
  size_t ended = 0;
  pxl::Document doc = pxl::scanFile(path, [&](const pxl::Operator& op) {
    if (op.name == "BeginPage") {
      PageFacts f;
      f.simplex = op.has("SimplexPageMode");
      f.duplex = op.has("DuplexPageMode");
      f.hasSide = op.has("DuplexPageSide");
      f.side = integer(&op, "DuplexPageSide", 0);
      pageFacts.push_back(f);
      if (pageFacts.size() == 1) c.mediaSize = integer(&op, "MediaSize", -1);
      if (pageFacts.size() == 1 && integer(&op, "CustomMediaSizeUnits", -1) == 2) {  // eTenthsOfAMillimeter
        const pxl::Attribute* size = op.find("CustomMediaSize");
        if (size && size->value.isInteger() && size->value.size() == 2) c.customSize = size->value.ints();
      }
    } else if (op.name == "EndPage") {
      if (ended < pageFacts.size() && op.has("PageCopies"))
        pageFacts[ended].copies = integer(&op, "PageCopies", 1);
      ++ended;
    }
  });
  c.readable = doc.ok();
  if (!doc.ok()) c.problems = doc.problemText();
  // A job the PJL header opens must be closed by the trailer, or the printer waits for the rest.
  std::vector<std::string> pjl = doc.pjlLines();
  bool opened =
      std::any_of(pjl.begin(), pjl.end(), [](const std::string& l) { return l.rfind("@PJL JOB", 0) == 0; });
  if (opened && (pjl.back().rfind("@PJL EOJ", 0) != 0)) {
    c.readable = false;
    c.problems += "the PJL job is not ended (no @PJL EOJ at the end of the file)\n";
  }
  auto pjlCount = [&](const char* name) {
    std::optional<std::string> v = doc.pjlSet(name);
    long n = v ? atol(v->c_str()) : 0;
    return size_t(n > 0 ? n : 1);
  };
  const int64_t defaultCopies = int64_t(pjlCount("COPIES"));
  const size_t collated = doc.pjlSet("QTY") ? pjlCount("QTY") : 1;
  std::optional<std::string> layout = doc.pjlSet("LAYOUT");
  const bool deviceBooklet = layout && *layout == "BOOKLET";
  bool duplex = false, frontOpen = false;
  size_t perSet = 0;
  for (const PageFacts& page : pageFacts) {
    ++c.sides;
    if (page.simplex) duplex = false;
    if (page.duplex) duplex = true;
    bool startsSheet;
    if (!duplex) {
      startsSheet = true;
      frontOpen = false;
    } else if (page.hasSide) {
      startsSheet = page.side == 0;
      frontOpen = startsSheet;
    } else {
      startsSheet = !frontOpen;
      frontOpen = startsSheet;
    }
    if (!startsSheet) continue;
    int64_t copies = page.copies.value_or(defaultCopies);
    if (collated > 1 && copies == int64_t(collated)) copies = 1;  // the collation count, not more copies
    perSet += size_t(copies > 0 ? copies : 1);
  }
  if (deviceBooklet) perSet = (c.sides + 3) / 4;
  c.sheets = perSet * collated;
  return c;
}

// Two names of one file (the job given as its own output).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa = {};
  struct stat sb = {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool WriteAll(int fd, const char* data, size_t length) {
  while (length) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= size_t(n);
  }
  return true;
}

// Copies the spooler job's data to the printer file, a block at a time. A regular file (or a new
// one) is written beside its place and renamed over it once it is whole, so that a failed write
// (a full disk) leaves the previous file as it was; a device or pipe is written to directly.
bool WritePrinterFile(const std::string& from, const std::string& to, size_t* bytes, std::string* error) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *error = "the spooler job's data cannot be read: " + std::string(strerror(errno));
    return false;
  }
  std::string target = to;
  struct stat st = {};
  bool exists = stat(to.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    close(in);
    *error = "cannot write " + to + ": it is a folder";
    return false;
  }
  bool direct = exists && !S_ISREG(st.st_mode);
  if (exists && !direct) {
    // A symbolic link: the file it names is replaced, not the link.
    if (char* real = realpath(to.c_str(), nullptr)) {
      target = real;
      free(real);
    }
  }
  std::string temp;
  int out;
  if (direct) {
    out = open(to.c_str(), O_WRONLY | O_CLOEXEC);
  } else {
    temp = target + ".XXXXXX";
    out = mkstemp(temp.data());
    if (out >= 0) {
      mode_t mask = umask(0);
      umask(mask);
      fchmod(out, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    }
  }
  int failure = out < 0 ? errno : 0;
  std::vector<char> block(1 << 16);
  *bytes = 0;
  while (!failure) {
    ssize_t n = read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(in);
      close(out);
      if (!direct) unlink(temp.c_str());
      *error = "the spooler job's data cannot be read: " + std::string(strerror(errno));
      return false;
    }
    if (n == 0) break;
    if (!WriteAll(out, block.data(), size_t(n))) failure = errno ? errno : EIO;
    *bytes += size_t(n);
  }
  close(in);
  if (out >= 0) {
    if (!failure && !direct && fsync(out) != 0) failure = errno;
    if (close(out) != 0 && !failure) failure = errno;
  }
  if (!failure && !direct && rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  if (!failure) return true;
  if (!direct && out >= 0) unlink(temp.c_str());
  *error = "cannot write " + to + ": " + strerror(failure) +
           (direct   ? ""
            : exists ? " (the previous file is left as it was)"
                     : " (nothing was written)");
  return false;
}

int Fail(int status, const std::string& message) {
  if (g_run.progress && g_run.pagesDone) fputc('\n', stderr);
  fprintf(stderr, "zedq-print: %s\n", message.c_str());
  return status;
}

}  // namespace

static int RunTool(int argc, char** argv) {
  auto started = std::chrono::steady_clock::now();
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) {
    fprintf(stderr, "zedq-print: %s\n", error.c_str());
    PrintUsage(stderr);
    return kExitUsage;
  }

  if (!o.help && SameFile(o.job, o.output))
    return Fail(kExitUsage, "the output file " + o.output + " is the job file itself");

  Printer printer;
  ZPlatHostRoot();  // sets up the host state folder on first use
  for (const std::string& share : o.shares)
    if (!zprint::MapShare(share, &error)) return Fail(kExitUsage, error);
  if (!OpenNamedPrinter(o.printer, &printer, &error)) {
    if (o.help) {
      PrintHelp(nullptr, nullptr, nullptr);
      return kExitOk;
    }
    return Fail(kExitPrint, error);
  }
  ModelValues model;
  bool haveModel = model.Load(printer.driverFolder, &error);
  RuleCheck rules(printer.driverFolder, printer.handle);
  if (o.help) {
    PrintHelp(&printer, haveModel ? &model : nullptr, &rules);
    return kExitOk;
  }
  std::string fileError;
  if (!CheckDriverFiles(printer.handle, &fileError)) return Fail(kExitPrint, fileError);
  if (!haveModel) return Fail(kExitPrint, error);
  // The printer's interface module stays loaded for the whole run, as a print host keeps the driver
  // it prints with: each spooler call below finds it started instead of loading and starting it
  // anew. Taken after the driver files are found whole.
  ModuleHold heldInterface(printer.configPath);

  zplat::engine::JobError jobError;
  std::shared_ptr<const zplat::engine::Job> job = zplat::engine::ParseJobFile(o.job, &jobError);
  if (!job) return Fail(kExitUsage, jobError.ToString());

  // The device mode, as an application asks for it.
  LONG size = DocumentPropertiesW(nullptr, printer.handle, printer.name.data(), nullptr, nullptr, 0);
  if (size < LONG(sizeof(DEVMODEW))) return Fail(kExitPrint, "the driver gives no device mode");
  std::vector<BYTE> devmode(size_t(size), 0);
  if (DocumentPropertiesW(nullptr, printer.handle, printer.name.data(),
                          reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, DM_OUT_BUFFER) != IDOK)
    return Fail(kExitPrint,
                "the driver does not give its device mode (error " + std::to_string(GetLastError()) + ")");
  if (!IsDriverDevmode(devmode)) return Fail(kExitPrint, "the driver's device mode is not of this driver");
  if (!o.devmode.empty()) {
    // The given device mode, merged by the driver over its own as an application's would be.
    std::vector<BYTE> given;
    std::string why;
    if (!ReadDevmodeFile(o.devmode, &given, &why)) {
      if (!why.empty())
        return Fail(kExitUsage, "--devmode " + Printable(o.devmode) + ": cannot read the file: " + why);
      return Fail(kExitUsage, "--devmode " + Printable(o.devmode) + ": not a device mode file");
    }
    // A device mode of this driver whose settings no longer match their checksum would be replaced
    // by the driver's defaults without a word: the job would not print with the settings asked for.
    if (IsDriverDevmode(given) &&
        CalcOemDevChecksum(reinterpret_cast<const OEMDEV*>(PrivateRecord(given))) !=
            reinterpret_cast<const OEMDEV*>(PrivateRecord(given))->dwCheckSum)
      return Fail(kExitUsage, "--devmode " + Printable(o.devmode) +
                                  ": the device mode is damaged (its settings do not match their checksum)");
    if (!MergeDevmode(printer.handle, printer.name.data(), given, &devmode))
      return Fail(kExitPrint, "the driver does not take the device mode of " + Printable(o.devmode));
  }

  // The settings, one by one, each tested against the model's rules: the settings file's first.
  std::vector<std::pair<std::string, std::string>> given;  // where each comes from, KEY=VALUE
  if (!o.settingsFile.empty() &&
      !ReadSettingsFile(o.settingsFile, printer, PrivateRecord(devmode), &given, &error))
    return Fail(kExitUsage, error);
  for (const std::string& setting : o.settings) given.push_back({"--set ", setting});
  std::vector<Field> changed;
  SetReport report;
  if (model.SwitchEnabled("MediaTypeDetail"))
    report.Unused("nMediaType",
                  "this printer takes the paper type of the tray the job is printed from, "
                  "PTInfoAuto.nPaperType2 for Auto Select and PTInfoEach[N].nPaperType2 for the tray "
                  "PTInfoEach[N].nValue names");
  for (const auto& [origin, setting] : given) {
    uint8_t* record = PrivateRecord(devmode);
    std::vector<uint8_t> before(record, record + OEMDEV_SIZE);
    Field field;
    if (!ApplySetting(origin, setting, record, model, &field, &error)) return Fail(kExitUsage, error);
    report.Asked(setting, field, record);
    RuleVerdict verdict = rules.Check(field, before, record);
    if (verdict.refused)
      return Fail(kExitRefused, origin + Printable(setting) + " is refused: " + verdict.message);
    if (!o.quiet)
      for (const std::string& note : verdict.notes)
        fprintf(stderr, "zedq-print: %s%s: %s\n", origin.c_str(), Printable(setting).c_str(), note.c_str());
    report.Step(record, "the model's rules changed it with " + origin + Printable(setting) +
                            (verdict.notes.empty() ? std::string() : " (" + verdict.notes.back() + ")"));
    changed.push_back(field);
  }
  if (!changed.empty()) {
    // The driver merges the changed record and derives the public fields from it, as it does for a
    // device mode that comes back from its property sheet.
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    dm->dmFields &= ~DWORD(DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                           DM_COLLATE | DM_DUPLEX | DM_COLOR | DM_DEFAULTSOURCE | DM_MEDIATYPE |
                           DM_PRINTQUALITY | DM_YRESOLUTION | DM_SCALE);
    SetOemDevChecksum(reinterpret_cast<OEMDEV*>(PrivateRecord(devmode)));
    std::vector<BYTE> merged(devmode.size(), 0);
    if (DocumentPropertiesW(
            nullptr, printer.handle, printer.name.data(), reinterpret_cast<DEVMODEW*>(merged.data()),
            reinterpret_cast<DEVMODEW*>(devmode.data()), DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK)
      return Fail(kExitPrint,
                  "the driver does not take the settings (error " + std::to_string(GetLastError()) + ")");
    report.Step(PrivateRecord(merged),
                "the driver's fix-ups or the printer's installed options do not allow it");
    devmode.swap(merged);
  }

  // The printer-interface module's document events run around the printer DC of the job, as GDI
  // raises them for an application: the engine host makes the DC with the job's device mode.
  LoadedModule uic;
  // A form-creation job asks for its form file in a file dialog: answered with --form-file.
  if (!o.formFile.empty()) {
    zplat::FileDialogAnswer answer;
    // A network path (\\SERVER\SHARE\...) is the answer as it stands; any other is a path of
    // this machine.
    if (o.formFile.rfind("\\\\", 0) == 0) {
      answer.path = zplat::Utf16FromUtf8(o.formFile);
    } else {
      const std::string form = std::filesystem::absolute(o.formFile).lexically_normal().string();
      answer.path = zplat::WindowsPathFromLinux(form);
    }
    const std::u16string name = zplat::Utf16FromUtf8(o.formName);
    answer.act = [name](HWND, HWND child) {
      if (child && !name.empty()) zplat::TypeText(GetDlgItem(child, 1281), name);
    };
    zplat::PushFileDialogAnswer(answer);
  }
  auto documentEvent = reinterpret_cast<zplat::engine::DocumentEventProc>(
      ZPlatGetPrinterInterfaceProc(printer.handle, "DrvDocumentEvent", &uic.module));

  // The job through the rendering core.
  LoadedModule core;
  std::vector<DRVFN> table;
  if (!LoadRenderingCore(printer.driverPath, &core.module, &table, &error)) return Fail(kExitPrint, error);
  std::unique_ptr<zplat::engine::PrinterPort> inner = zplat::engine::OpenSpoolerPort(printer.name, &error);
  if (!inner) return Fail(kExitPrint, "the printer cannot be opened for the job: " + error);
  SpoolerPort port(std::move(inner));
  g_run.pagesTotal = CountPages(o.job);
  g_run.progress = !o.quiet && (o.progress == 1 || (o.progress == -1 && isatty(STDERR_FILENO)));
  zplat::engine::PlayResult result;
  {
    zplat::engine::HostOptions hostOptions;
    hostOptions.deviceName = printer.name;
    hostOptions.printer = &port;
    hostOptions.documentEvent = documentEvent;
    hostOptions.eventPrinter = printer.handle;
    hostOptions.driverName = printer.driverPath;
    zplat::engine::DriverHost host(hostOptions);
    if (!host.UseTable(table.data(), ULONG(table.size())))
      return Fail(kExitPrint, "the hook table is not usable");
    zplat::engine::PlayOptions play;
    play.devmode = reinterpret_cast<const DEVMODEW*>(devmode.data());
    result = zplat::engine::PlayJob(host, *job, play);
    // The device mode the job was printed with: the module may have replaced it when the DC was
    // made. Every setting that did not reach the job is named, with the value the job got and why.
    if (const DEVMODEW* used = host.devmode()) {
      const auto* b = reinterpret_cast<const BYTE*>(used);
      std::vector<BYTE> r(b, b + used->dmSize + used->dmDriverExtra);
      if (IsDriverDevmode(r)) {
        devmode.swap(r);
        report.Step(PrivateRecord(devmode), "the driver changed it when the job started");
      }
    }
    if (IsDriverDevmode(devmode))
      for (const std::string& line : report.Lines(PrivateRecord(devmode)))
        fprintf(stderr, "zedq-print: %s\n", line.c_str());
  }
  core.Release();
  uic.Release();
  if (g_run.progress && g_run.pagesDone) fputc('\n', stderr);
  g_run.progress = false;

  if (!result.ok && (g_run.hookError == ERROR_DISK_FULL || g_run.hookError == ERROR_HANDLE_DISK_FULL))
    return Fail(kExitPrint, "the job failed after " + std::to_string(result.pages) +
                                " page(s): the disk of the spool folder is full (" +
                                zplat::HostPath("spool") + ")");
  if (!result.ok) {
    std::string why;
    for (const std::string& e : result.errors) why += "\n  " + e;
    return Fail(kExitPrint, "the job failed after " + std::to_string(result.pages) + " page(s):" + why);
  }
  if (!g_run.jobId) return Fail(kExitPrint, "the spooler started no job");
  // The printer file is checked before it is written: a damaged one would stop the printer.
  const std::string spooled = zplat::JobDataPath(g_run.jobId);
  OutputCounts counts = CountOutput(spooled);
  if (!counts.readable) {
    std::string problems = counts.problems;
    if (!problems.empty() && problems.back() == '\n') problems.pop_back();
    return Fail(kExitPrint,
                "the printer file the driver made is damaged; " + o.output + " is not written:\n" + problems);
  }
  // A user-defined paper the printer cannot take is printed on the nearest size it can: the size
  // used is told.
  const auto* settings = reinterpret_cast<const OEMDEV*>(PrivateRecord(devmode));
  if (!o.quiet && counts.customSize.size() == 2 && settings->nPaperSize == 256 &&
      (counts.customSize[0] != settings->sizPaper.cx || counts.customSize[1] != settings->sizPaper.cy))
    fprintf(stderr,
            "zedq-print: the paper is %.1f x %.1f mm, the nearest size the printer takes (asked for %.1f x "
            "%.1f mm)\n",
            counts.customSize[0] / 10.0, counts.customSize[1] / 10.0, settings->sizPaper.cx / 10.0,
            settings->sizPaper.cy / 10.0);
  // A user-defined paper beyond the sizes the printer takes as they are (a large custom paper) is
  // printed on an output paper; without one chosen (nOutPaperSize "same as the paper") the driver
  // takes the printer's default paper: said, with the setting that chooses it.
  if (!o.quiet && settings->nPaperSize == 256 && counts.mediaSize >= 0 &&
      (settings->nOutPaperSize == 356 || settings->nOutPaperSize == 357)) {
    const char* name = pxl::enumName(0x25, counts.mediaSize);  // MediaSize
    fprintf(stderr,
            "zedq-print: the paper of %.1f x %.1f mm is a large custom paper, which the printer prints only on "
            "an output paper; nOutPaperSize names none, so the job is printed on the default paper (%s): set "
            "nOutPaperSize to the paper to print on\n",
            settings->sizPaper.cx / 10.0, settings->sizPaper.cy / 10.0,
            name ? name : std::to_string(counts.mediaSize).c_str());
  }
  size_t bytes = 0;
  if (!WritePrinterFile(spooled, o.output, &bytes, &error)) return Fail(kExitPrint, error);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!o.quiet)
    printf("%s: %d page%s, %zu sheet%s, %zu bytes, %.2f s\n", o.output.c_str(), result.pages,
           result.pages == 1 ? "" : "s", counts.sheets, counts.sheets == 1 ? "" : "s", bytes, seconds);
  return kExitOk;
}

int main(int argc, char** argv) {
  const int status = RunTool(argc, argv);
  zprint::ShowTrace();
  return status;
}
