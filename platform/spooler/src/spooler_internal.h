// Internal parts of the spooler: its registry layout, printer handles and the writer that lays out
// the variable-length records (PRINTER_INFO_*, DRIVER_INFO_*, FORM_INFO_1W, JOB_INFO_*, PORT_INFO_*)
// the Get and Enum calls return.
#pragma once

#include <winbase.h>
#include <winreg.h>
#include <winspool.h>
#include <zplat/registry.h>

#include <mutex>
#include <string>
#include <vector>

#include "u16.h"

namespace zplat::spool {

// Registry layout below HKEY_LOCAL_MACHINE (the same places Windows keeps them).
inline constexpr const char16_t* kPrintKey = u"System\\CurrentControlSet\\Control\\Print";
inline constexpr const char16_t* kPrintersKey = u"System\\CurrentControlSet\\Control\\Print\\Printers";
inline constexpr const char16_t* kMonitorsKey = u"System\\CurrentControlSet\\Control\\Print\\Monitors";
inline constexpr const char16_t* kFormsKey = u"System\\CurrentControlSet\\Control\\Print\\Forms";
inline constexpr const char16_t* kDriversKey =
    u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
inline constexpr const char16_t* kEnvironment = u"Windows x64";
inline constexpr const char16_t* kDataKey = u"PrinterDriverData";
inline constexpr const char16_t* kEveryoneSid = u"S-1-1-0";

std::recursive_mutex& SpoolLock();

// Sets up the host state's spooler on first use (ports, the driver, the default printer).
void EnsureSetUp();

// A registry key closed at the end of its scope.
struct RegKey {
  HKEY h = nullptr;
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() {
    if (h) RegCloseKey(h);
  }
};

LONG OpenMachineKey(const std::u16string& path, bool create, RegKey* key);
bool ReadSz(HKEY key, const char16_t* name, std::u16string* out);
bool ReadMultiSz(HKEY key, const char16_t* name, std::vector<std::u16string>* out);
bool ReadDword(HKEY key, const char16_t* name, DWORD* out);
bool ReadBinary(HKEY key, const char16_t* name, std::string* out);
LONG WriteSz(HKEY key, const char16_t* name, const std::u16string& value, DWORD type = REG_SZ);
LONG WriteMultiSz(HKEY key, const char16_t* name, const std::vector<std::u16string>& values);
LONG WriteDword(HKEY key, const char16_t* name, DWORD value);
LONG WriteBinary(HKEY key, const char16_t* name, const std::string& value);
LONG DeleteKeyTree(HKEY parent, const std::u16string& name);

struct Printer {
  std::u16string name, port, driver, share, comment, location, datatype, printProcessor, parameters, sepFile,
      guid;
  DWORD attributes = 0, status = 0, priority = 1, defaultPriority = 0, startTime = 0, untilTime = 0;
  std::string devmode;  // the printer's default device mode (empty: none)
};

bool LoadPrinter(const std::u16string& name, Printer* printer);
LONG StorePrinter(const Printer& printer, bool creating);
std::u16string PrinterKeyPath(const std::u16string& name);

struct Driver {
  std::u16string name, folder, driverFile, configFile, dataFile, helpFile, monitor, datatype;
  std::vector<std::u16string> dependentFiles;
  DWORD version = 3;
};
bool LoadDriver(const std::u16string& name, Driver* driver);
bool PortExists(const std::u16string& name);
// The monitor a port belongs to (empty when the port does not exist).
std::u16string MonitorOfPort(const std::u16string& port);

// Whether a device mode given by a caller is well formed; its bytes (dmSize + dmDriverExtra).
bool TakeDevMode(const DEVMODEW* dm, std::string* bytes);

// Access of the acting user to a printer.
ACCESS_MASK PrinterRights(const std::u16string& printer);
bool ActingUserIsAdministrator();

constexpr uint32_t kPrinterMagic = 0x52544E50;  // "PNTR"

struct PrinterHandle {
  uint32_t magic = kPrinterMagic;
  bool server = false;        // a server or port-monitor handle, not a printer
  std::u16string name;        // the printer's own spelling
  std::u16string xcvPort;     // a ",XcvPort" handle: the port
  std::u16string xcvMonitor;  // a ",XcvPort" or ",XcvMonitor" handle: the monitor
  ACCESS_MASK access = 0;
  std::string devmode;  // from PRINTER_DEFAULTS, used for jobs
  // The document being spooled through this handle.
  DWORD jobId = 0;
  int fd = -1;
  bool inPage = false;
};

// The handle behind a HANDLE, or NULL with ERROR_INVALID_HANDLE set.
PrinterHandle* LookUpHandle(HANDLE h, bool printerOnly = true);
void RemoveHandle(PrinterHandle* h);
PrinterHandle* AddHandle();

// Lays out records of fixed size followed by the strings and device modes they point to.
class InfoWriter {
 public:
  explicit InfoWriter(size_t recordSize) : recordSize_(recordSize) {}
  // A new zeroed record; fill its fixed fields, then name its pointer fields with Str/Bytes.
  BYTE* NewRecord();
  template <typename T>
  T* New() {
    return reinterpret_cast<T*>(NewRecord());
  }
  void Str(size_t fieldOffset, const std::u16string& s);
  void MultiSz(size_t fieldOffset, const std::vector<std::u16string>& list);
  void Bytes(size_t fieldOffset, const std::string& data);  // nothing (NULL) when empty
  size_t Count() const { return records_.size() / recordSize_; }
  // Copies everything to the caller's buffer: ERROR_SUCCESS, or ERROR_INSUFFICIENT_BUFFER with the
  // size needed in *needed.
  DWORD Emit(LPBYTE out, DWORD cb, LPDWORD needed);

 private:
  struct Blob {
    size_t record, field, align;
    std::string data;
  };
  size_t recordSize_;
  std::string records_;
  std::vector<Blob> blobs_;
};

// The argument checks every Get/Enum call makes on its out-buffer and size arguments.
DWORD CheckOutBuffer(LPBYTE buffer, DWORD cb, LPDWORD needed);

// Sets the last error from a Windows code and answers TRUE only for ERROR_SUCCESS.
inline BOOL Result(DWORD rc) {
  SetLastError(rc);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

std::u16string ComputerName();

// The number of jobs in a printer's queue (those EnumJobsW lists).
DWORD QueuedJobCount(const std::u16string& printer);

}  // namespace zplat::spool
