// The printer port on the platform spooler: the printer handle the driver writes to with
// WritePrinter, and the spooler job of each document. The spooler's functions are bound at run time
// (winspool.drv), as the engine has no link-time dependency on the spooler.
#include <libloaderapi.h>
#include <winbase.h>
#include <winspool.h>
#include <zplat/engine_host.h>

#include <vector>

namespace zplat::engine {

namespace {

typedef BOOL(WINAPI* PFN_OpenPrinterW)(LPWSTR, LPHANDLE, LPPRINTER_DEFAULTSW);
typedef BOOL(WINAPI* PFN_ClosePrinter)(HANDLE);
typedef DWORD(WINAPI* PFN_StartDocPrinterW)(HANDLE, DWORD, LPBYTE);
typedef BOOL(WINAPI* PFN_EndDocPrinter)(HANDLE);
typedef BOOL(WINAPI* PFN_SetJobW)(HANDLE, DWORD, DWORD, LPBYTE, DWORD);

class SpoolerPort : public PrinterPort {
 public:
  SpoolerPort(HMODULE spooler, HANDLE printer) : spooler_(spooler), printer_(printer) {
    auto get = [&](const char* n) { return reinterpret_cast<void (*)()>(GetProcAddress(spooler_, n)); };
    close_ = reinterpret_cast<PFN_ClosePrinter>(get("ClosePrinter"));
    start_ = reinterpret_cast<PFN_StartDocPrinterW>(get("StartDocPrinterW"));
    end_ = reinterpret_cast<PFN_EndDocPrinter>(get("EndDocPrinter"));
    setJob_ = reinterpret_cast<PFN_SetJobW>(get("SetJobW"));
  }
  ~SpoolerPort() override {
    if (inDoc_ && end_) end_(printer_);
    if (close_) close_(printer_);
    FreeLibrary(spooler_);
  }
  HANDLE Handle() override { return printer_; }
  bool StartDocument(const std::u16string& name, DWORD* jobId) override {
    *jobId = 0;
    if (!start_ || inDoc_) return false;
    std::u16string n = name;
    DOC_INFO_1W di{n.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD id = start_(printer_, 1, reinterpret_cast<LPBYTE>(&di));
    if (!id) return false;
    *jobId = id;
    jobs_.push_back(id);
    inDoc_ = true;
    return true;
  }
  bool EndDocument(bool aborted) override {
    if (!inDoc_ || !end_) return false;
    inDoc_ = false;
    // An aborted document is deleted with its spooler job, as AbortPrinter does: nothing of it
    // reaches the printer. The driver has marked it aborted (ED_ABORTDOC) already.
    if (aborted && setJob_ && !jobs_.empty()) setJob_(printer_, jobs_.back(), 0, nullptr, JOB_CONTROL_DELETE);
    return end_(printer_) != FALSE;
  }

 private:
  HMODULE spooler_;
  HANDLE printer_;
  PFN_ClosePrinter close_ = nullptr;
  PFN_StartDocPrinterW start_ = nullptr;
  PFN_EndDocPrinter end_ = nullptr;
  PFN_SetJobW setJob_ = nullptr;
  bool inDoc_ = false;

 public:
  std::vector<DWORD> jobs_;
};

}  // namespace

std::vector<DWORD> SpoolerJobs(const PrinterPort* port) {
  auto* spooler = dynamic_cast<const SpoolerPort*>(port);
  return spooler ? spooler->jobs_ : std::vector<DWORD>();
}

DWORD LastSpoolerJob(const PrinterPort* port) {
  std::vector<DWORD> jobs = SpoolerJobs(port);
  return jobs.empty() ? 0 : jobs.back();
}

std::unique_ptr<PrinterPort> OpenSpoolerPort(const std::u16string& printerName, std::string* error) {
  HMODULE spooler = LoadLibraryW(u"winspool.drv");
  auto open = spooler ? reinterpret_cast<PFN_OpenPrinterW>(
                            reinterpret_cast<void (*)()>(GetProcAddress(spooler, "OpenPrinterW")))
                      : nullptr;
  if (!open) {
    if (error) *error = "the spooler is not available";
    if (spooler) FreeLibrary(spooler);
    return nullptr;
  }
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  if (!open(name.data(), &printer, nullptr) || !printer) {
    if (error) *error = "the printer cannot be opened (error " + std::to_string(GetLastError()) + ")";
    FreeLibrary(spooler);
    return nullptr;
  }
  return std::make_unique<SpoolerPort>(spooler, printer);
}

}  // namespace zplat::engine
