// Printers: handles, information levels, printer data, drivers, ports and printer security.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <libloaderapi.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/statefile.h>

#include "spooler_internal.h"

#include <winddiui.h>

using namespace zplat;
using namespace zplat::spool;

namespace {

#define PRINTER_ENUM_ICON8 0x00040000

using Guard = std::lock_guard<std::recursive_mutex>;

// Generic bits are replaced by specific ones, and bits that are already specific pass through
// unchanged. On a server, GENERIC_WRITE and GENERIC_EXECUTE give no more than SERVER_READ, so
// GENERIC_READ | GENERIC_WRITE there still comes out as SERVER_READ. On a printer the same request
// comes out as PRINTER_READ | PRINTER_WRITE.
ACCESS_MASK MapPrinterAccess(ACCESS_MASK a, bool server) {
  ACCESS_MASK r = a & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if (a & GENERIC_READ) r |= server ? SERVER_READ : PRINTER_READ;
  if (a & (GENERIC_WRITE | GENERIC_EXECUTE)) r |= server ? SERVER_READ : PRINTER_WRITE;
  if (a & GENERIC_ALL) r |= server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
  return r;
}

// What a name given to OpenPrinter stands for: the server (no name, or "\\\\<this computer>"), a
// printer ("name" or "\\\\<this computer>\\name") or a port monitor (",XcvPort <port>",
// ",XcvMonitor <monitor>", also after "\\\\<this computer>\\").
struct ParsedName {
  // Also true for port monitor names, which are told apart from the plain server by a non-empty
  // xcvMonitor. While it is true, printer stays empty.
  bool server = false;
  std::u16string printer, xcvPort, xcvMonitor;
};

// Strips this computer's prefix, then tries the special forms before the plain printer name. For a
// computer named PC, "\\PC\Laser" has its next backslash at index 4, so "PC" is compared and
// "Laser" is left over. A true result does not mean that the printer exists: OpenPrinterInternal
// finds that out through LoadPrinter.
bool ParsePrinterName(const std::u16string* given, ParsedName* out) {
  std::u16string name = given ? *given : std::u16string();
  // A bare "\\" is too short to name a computer. It skips this block and is refused further down
  // because of its backslashes.
  if (name.size() > 2 && name[0] == u'\\' && name[1] == u'\\') {
    size_t slash = name.find(u'\\', 2);
    if (!U16IEqual(name.substr(2, slash == std::u16string::npos ? std::u16string::npos : slash - 2),
                   ComputerName()))
      return false;
    // "\\PC" and "\\PC\" both leave an empty name here, which the next test takes as the server.
    name = slash == std::u16string::npos ? std::u16string() : name.substr(slash + 1);
  }
  if (name.empty()) {
    out->server = true;
    return true;
  }
  const std::u16string port = u",XcvPort ", monitor = u",XcvMonitor ";
  // The prefix must match exactly, including case and the trailing space. The monitor is looked up
  // from the port, and a port for which no monitor is found makes the name invalid.
  if (name.compare(0, port.size(), port) == 0) {
    out->server = true;
    out->xcvPort = name.substr(port.size());
    out->xcvMonitor = MonitorOfPort(out->xcvPort);
    return !out->xcvMonitor.empty();
  }
  if (name.compare(0, monitor.size(), monitor) == 0) {
    RegKey key;
    out->server = true;
    out->xcvMonitor = name.substr(monitor.size());
    // The monitor name becomes one component of a registry path, so a backslash in it would reach
    // a deeper key. The name counts as valid when the monitor's key can be opened.
    return out->xcvMonitor.find(u'\\') == std::u16string::npos &&
           OpenMachineKey(std::u16string(kMonitorsKey) + u"\\" + out->xcvMonitor, false, &key) ==
               ERROR_SUCCESS;
  }
  const std::u16string csr = u"CSR|";
  if (name.compare(0, csr.size(), csr) == 0) {
    // A client-side rendering connection, "CSR|server\printer": the printer its connection record
    // (the DsSpooler key of the rendering provider) names serves it here.
    const size_t slash = name.find(u'\\', csr.size());
    // Both halves must be present. In "CSR|srv\Laser" the backslash is at index 7, so the server
    // is the three characters from index 4 and the queue starts at index 8. A backslash at index 4
    // would mean an empty server, and one at the very end an empty queue.
    if (slash == std::u16string::npos || slash == csr.size() || slash + 1 >= name.size()) return false;
    const std::u16string server = name.substr(csr.size(), slash - csr.size());
    const std::u16string queue = name.substr(slash + 1);
    if (queue.find_first_of(u"\\,!") != std::u16string::npos) return false;
    RegKey key;
    std::u16string local;
    // The name read from the connection record passes the same character test as a name given
    // directly, so a record cannot lead to a server, a port monitor or another connection.
    if (OpenMachineKey(u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side "
                       u"Rendering Print Provider\\Servers\\" +
                           server + u"\\Printers\\" + queue + u"\\DsSpooler",
                       false, &key) != ERROR_SUCCESS ||
        !ReadSz(key.h, u"printerName", &local) || local.empty() ||
        local.find_first_of(u"\\,!") != std::u16string::npos)
      return false;
    out->printer = local;
    return true;
  }
  // What is left must be a plain local printer name. These three characters are also refused by
  // ValidNewPrinterName when a printer is created.
  if (name.find_first_of(u"\\,!") != std::u16string::npos) return false;
  out->printer = name;
  return true;
}

// The longest name accepted has 219 UTF-16 units.
bool ValidNewPrinterName(const std::u16string& name) {
  return !name.empty() && name.size() < 220 && name.find_first_of(u"\\,!") == std::u16string::npos;
}

// Shared end of OpenPrinterW and OpenPrinterA. The name is parsed, the acting user's rights are
// found, the request is weighed against them and the device mode is checked. The handle is made
// last, so a refused call has no handle to undo and leaves *phPrinter null.
BOOL OpenPrinterInternal(const std::u16string* name, LPHANDLE phPrinter, ACCESS_MASK desired,
                         const DEVMODEW* dm) {
  if (!phPrinter) return Result(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  EnsureSetUp();
  Guard guard(SpoolLock());
  ParsedName parsed;
  Printer printer;
  ACCESS_MASK rights;
  if (!ParsePrinterName(name, &parsed)) return Result(ERROR_INVALID_PRINTER_NAME);
  bool server = parsed.server;
  if (server) {
    // The server has two levels of rights: full access for an administrator, reading for everyone
    // else. Port monitor handles take this branch too, because their names are parsed with server
    // set.
    rights = ActingUserIsAdministrator() ? SERVER_ALL_ACCESS : SERVER_READ;
    if (!desired) desired = SERVER_ACCESS_ENUMERATE;
  } else {
    if (!LoadPrinter(parsed.printer, &printer)) return Result(ERROR_INVALID_PRINTER_NAME);
    rights = PrinterRights(printer.name);
    // A caller that asks for nothing gets the right to print and no more. Such a handle cannot
    // change printer data or settings later, even when an administrator opened it.
    if (!desired) desired = PRINTER_ACCESS_USE;
  }
  // MAXIMUM_ALLOWED takes whatever rights the user has, so the test below cannot refuse it. With
  // an explicit request, one bit outside the user's rights refuses the whole open; the request is
  // not trimmed to what would be granted.
  ACCESS_MASK wanted = desired & MAXIMUM_ALLOWED ? rights : MapPrinterAccess(desired, server);
  if (wanted & ~rights) return Result(ERROR_ACCESS_DENIED);
  std::string devmode;
  if (dm && !TakeDevMode(dm, &devmode)) return Result(ERROR_INVALID_PARAMETER);
  PrinterHandle* h = AddHandle();
  h->server = server;
  // The name comes from the loaded printer rather than from the caller's text, which may have
  // carried a computer prefix or been a "CSR|" connection. For server handles no printer was
  // loaded, so no name is set.
  h->name = printer.name;
  h->xcvPort = parsed.xcvPort;
  h->xcvMonitor = parsed.xcvMonitor;
  // The granted mask is kept with the handle, and DeletePrinter, SetPrinterW and the data calls
  // test this copy. What was asked for at opening therefore decides what the handle can do.
  h->access = wanted;
  h->devmode = devmode;
  *phPrinter = h;
  return Result(ERROR_SUCCESS);
}

// Writes one level 2 record. Numbers go straight into the record, while text and the device mode
// go through the writer by field offset. The job count is passed in because it is not part of the
// stored printer.
void FillInfo2(InfoWriter& w, const Printer& p, DWORD jobs) {
  auto* r = w.New<PRINTER_INFO_2W>();
  r->Attributes = p.attributes;
  r->Priority = p.priority;
  r->DefaultPriority = p.defaultPriority;
  r->StartTime = p.startTime;
  r->UntilTime = p.untilTime;
  r->Status = p.status;
  r->cJobs = jobs;
  w.Str(offsetof(PRINTER_INFO_2W, pPrinterName), p.name);
  w.Str(offsetof(PRINTER_INFO_2W, pShareName), p.share);
  w.Str(offsetof(PRINTER_INFO_2W, pPortName), p.port);
  w.Str(offsetof(PRINTER_INFO_2W, pDriverName), p.driver);
  w.Str(offsetof(PRINTER_INFO_2W, pComment), p.comment);
  w.Str(offsetof(PRINTER_INFO_2W, pLocation), p.location);
  w.Bytes(offsetof(PRINTER_INFO_2W, pDevMode), p.devmode);
  w.Str(offsetof(PRINTER_INFO_2W, pSepFile), p.sepFile);
  w.Str(offsetof(PRINTER_INFO_2W, pPrintProcessor), p.printProcessor);
  w.Str(offsetof(PRINTER_INFO_2W, pDatatype), p.datatype);
  w.Str(offsetof(PRINTER_INFO_2W, pParameters), p.parameters);
}

// The per-user device mode of a printer lives in the acting user's hive.
const char16_t kPerUserKey[] = u"Printers\\DevModePerUser";

// Gives an empty string when the user's hive or the key cannot be opened, so the caller sees "no
// device mode of one's own" rather than an error. The hive handle is a plain HKEY, so it has to be
// closed by hand on the way out.
std::string PerUserDevMode(const std::u16string& printer) {
  SystemRegistryScope system;
  HKEY root = nullptr;
  std::string data;
  if (RegOpenCurrentUser(KEY_READ, &root) != ERROR_SUCCESS) return data;
  RegKey key;
  if (RegOpenKeyExW(root, kPerUserKey, 0, KEY_READ, &key.h) == ERROR_SUCCESS)
    ReadBinary(key.h, printer.c_str(), &data);
  RegCloseKey(root);
  return data;
}

// Stores the device mode under a value named after the printer. A null devmode removes that value
// instead, which is how SetPrinterW at level 9 clears the user's setting.
DWORD SetPerUserDevMode(const std::u16string& printer, const std::string* devmode) {
  SystemRegistryScope system;
  HKEY root = nullptr;
  LONG rc = RegOpenCurrentUser(KEY_ALL_ACCESS, &root);
  if (rc != ERROR_SUCCESS) return DWORD(rc);
  RegKey key;
  rc = RegCreateKeyExW(root, kPerUserKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.h, nullptr);
  if (rc == ERROR_SUCCESS) {
    // Clearing a setting that was not there counts as success, so a caller may clear it twice.
    if (devmode)
      rc = WriteBinary(key.h, printer.c_str(), *devmode);
    else if ((rc = RegDeleteValueW(key.h, printer.c_str())) == ERROR_FILE_NOT_FOUND)
      rc = ERROR_SUCCESS;
  }
  RegCloseKey(root);
  return DWORD(rc);
}

// Makes the identifier SetPrinterW stores when a printer is published. The text has 32 hex digits,
// 4 dashes and 2 braces, 38 characters in all, and with its terminator fits the 40-byte buffer.
std::u16string NewGuidText() {
  unsigned char b[16];
  FILE* f = fopen("/dev/urandom", "rb");
  // If the device cannot be opened or gives fewer than 16 bytes, the whole array is filled from
  // rand(), so no byte is left uninitialised. The file may be open on either path, hence the test
  // before fclose.
  if (!f || fread(b, 1, 16, f) != 16) {
    for (int i = 0; i < 16; ++i) b[i] = static_cast<unsigned char>(rand());
  }
  if (f) fclose(f);
  char text[40];
  snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
           b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return FromUtf8(text);
}

// Opens a key of a printer's data: "PrinterDriverData" for the plain calls, any key for the Ex ones.
LONG OpenDataKey(const PrinterHandle* h, const std::u16string& keyName, bool create, RegKey* key) {
  // An empty key name would lead to the printer's own key, where its settings are kept, instead of
  // a data key below it. Backslashes after the first character are let through and reach nested
  // keys.
  if (keyName.empty() || keyName[0] == u'\\') return ERROR_INVALID_PARAMETER;
  return OpenMachineKey(PrinterKeyPath(h->name) + u"\\" + keyName, create, key);
}

// Common reader for GetPrinterDataW and GetPrinterDataExW. The result is the returned code; the
// last error is not set here. Type and size are reported even when the buffer is too small: for a
// 10-byte value and nSize 4, *pcbNeeded becomes 10, ERROR_MORE_DATA is returned and pData is left
// alone.
DWORD GetData(HANDLE hPrinter, const std::u16string& keyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
              DWORD nSize, LPDWORD pcbNeeded) {
  if (!pcbNeeded) return RPC_X_NULL_REF_POINTER;
  // A null buffer is accepted with size zero, which is how a caller asks for the size.
  if (!pData && nSize) return ERROR_INVALID_USER_BUFFER;
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  RegKey key;
  LONG rc = OpenDataKey(h, keyName, false, &key);
  // A data key that cannot be opened looks to the caller like a missing value. A malformed key
  // name is the one failure that keeps its own code.
  if (rc != ERROR_SUCCESS) return rc == ERROR_INVALID_PARAMETER ? DWORD(rc) : ERROR_FILE_NOT_FOUND;
  std::string data;
  DWORD type = 0;
  {
    SystemRegistryScope system;
    DWORD size = 0;
    // The first query finds the type and the size, the second fetches the bytes into a string of
    // that size. The caller's buffer is not touched until the whole value has been read.
    if ((rc = RegQueryValueExW(key.h, pValueName, nullptr, &type, nullptr, &size)) != ERROR_SUCCESS)
      return DWORD(rc);
    data.resize(size);
    if ((rc = RegQueryValueExW(key.h, pValueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                               &size)) != ERROR_SUCCESS)
      return DWORD(rc);
  }
  if (pType) *pType = type;
  *pcbNeeded = DWORD(data.size());
  // An empty value succeeds even with nSize 0, because 0 is not less than 0. The copy is then
  // skipped, as pData may be null.
  if (nSize < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(pData, data.data(), data.size());
  return ERROR_SUCCESS;
}

// A data key of a printer for a change, which needs the right to administer the printer
// (the caller holds the spooler lock).
DWORD OpenDataKeyForChange(HANDLE hPrinter, const std::u16string& keyName, bool create, RegKey* key) {
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  // The test is on the access the handle was opened with, so a caller who may administer the
  // printer still has to ask for that right in OpenPrinter.
  if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  LONG rc = OpenDataKey(h, keyName, create, key);
  // When the key may be created, a failure is a real error and is passed on. When it is merely
  // opened, failures become ERROR_FILE_NOT_FOUND, as in GetData, except for a malformed key name.
  return rc == ERROR_SUCCESS || create || rc == ERROR_INVALID_PARAMETER ? DWORD(rc) : ERROR_FILE_NOT_FOUND;
}

// Common writer for SetPrinterDataW and SetPrinterDataExW. It takes the lock that
// OpenDataKeyForChange expects to be held, and creates the data key if this is the first value in
// it. A null pData with cbData 0 is accepted and stores an empty value.
DWORD SetData(HANDLE hPrinter, const std::u16string& keyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
              DWORD cbData) {
  if (!pData && cbData) return ERROR_INVALID_PARAMETER;
  EnsureSetUp();
  Guard guard(SpoolLock());
  RegKey key;
  DWORD rc = OpenDataKeyForChange(hPrinter, keyName, true, &key);
  if (rc != ERROR_SUCCESS) return rc;
  SystemRegistryScope system;
  return DWORD(RegSetValueExW(key.h, pValueName, 0, Type, pData, cbData));
}

}  // namespace

// A null name is passed on as null, and ParsePrinterName treats it like an empty one: both open
// the server. RAW, in any case, is the one data type accepted as a default; leaving it null is
// fine too.
ZPLAT_API BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  std::u16string name = U16(pPrinterName);
  if (pDefault && pDefault->pDatatype && !U16IEqual(U16(pDefault->pDatatype), u"RAW"))
    return Result(ERROR_INVALID_DATATYPE);
  return OpenPrinterInternal(pPrinterName ? &name : nullptr, phPrinter,
                             pDefault ? pDefault->DesiredAccess : 0, pDefault ? pDefault->pDevMode : nullptr);
}

// Converts the ANSI name and data type to UTF-16 and then follows the same path as OpenPrinterW.
ZPLAT_API BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault) {
  std::u16string name = AnsiToU16(pPrinterName);
  if (pDefault && pDefault->pDatatype && !U16IEqual(AnsiToU16(pDefault->pDatatype), u"RAW"))
    return Result(ERROR_INVALID_DATATYPE);
  return OpenPrinterInternal(pPrinterName ? &name : nullptr, phPrinter,
                             pDefault ? pDefault->DesiredAccess : 0, pDefault ? pDefault->pDevMode : nullptr);
}

ZPLAT_API BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  Guard guard(SpoolLock());
  // The lookup passes false, as XcvDataW does for port monitor handles, which are opened with
  // server set. The calls that need a printer use the default instead.
  PrinterHandle* h = LookUpHandle(hPrinter, false);
  if (!h) return FALSE;
  // This has to come before RemoveHandle, because EndDocPrinter is given the same handle and must
  // still find it. Its result is ignored, so the handle is closed either way.
  if (h->jobId) EndDocPrinter(hPrinter);  // a document left open is finished, not lost
  RemoveHandle(h);
  return Result(ERROR_SUCCESS);
}

namespace {

// Does the creation for AddPrinterW and ZPlatAddPrinter, both of which call it with the spooler
// lock held. Each check comes before StorePrinter, so a refused request leaves nothing stored.
// Name, driver and port are required; the other strings may be null.
DWORD CreatePrinter(const PRINTER_INFO_2W* info) {
  if (!info || !info->pPrinterName || !info->pDriverName || !info->pPortName) return ERROR_INVALID_PARAMETER;
  Printer p, existing;
  Driver driver;
  p.name = U16(info->pPrinterName);
  if (!ValidNewPrinterName(p.name)) return ERROR_INVALID_PRINTER_NAME;
  if (LoadPrinter(p.name, &existing)) return ERROR_PRINTER_ALREADY_EXISTS;
  if (!LoadDriver(U16(info->pDriverName), &driver)) return ERROR_UNKNOWN_PRINTER_DRIVER;
  if (!PortExists(U16(info->pPortName))) return ERROR_UNKNOWN_PORT;
  if (info->pDatatype && !U16IEqual(U16(info->pDatatype), u"RAW")) return ERROR_INVALID_DATATYPE;
  if (info->pDevMode && !TakeDevMode(info->pDevMode, &p.devmode)) return ERROR_INVALID_PARAMETER;
  // The driver's name is taken from the loaded driver, not from the caller's spelling.
  p.driver = driver.name;
  p.port = U16(info->pPortName);
  p.share = U16(info->pShareName);
  p.comment = U16(info->pComment);
  p.location = U16(info->pLocation);
  p.sepFile = U16(info->pSepFile);
  p.parameters = U16(info->pParameters);
  p.printProcessor = info->pPrintProcessor ? U16(info->pPrintProcessor) : u"winprint";
  p.datatype = u"RAW";
  // The local attribute is added whatever the caller passes; SetPrinterW does the same, so it
  // cannot be switched off there either.
  p.attributes = info->Attributes | PRINTER_ATTRIBUTE_LOCAL;
  // A priority left at zero is stored as 1, which lets ZPlatAddPrinter pass a record it has not
  // filled in.
  p.priority = info->Priority ? info->Priority : 1;
  p.defaultPriority = info->DefaultPriority;
  p.startTime = info->StartTime;
  p.untilTime = info->UntilTime;
  // The true marks a new printer; SetPrinterW passes false when it stores one that already exists.
  return DWORD(StorePrinter(p, true));
}

}  // namespace

// Checks the request, creates the printer and opens it under the lock, then lets the driver
// initialise it after the lock is released. A null result can come from the creation or from the
// opening.
ZPLAT_API HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  EnsureSetUp();
  HANDLE h = nullptr;
  {
    Guard guard(SpoolLock());
    DWORD rc = ERROR_SUCCESS;
    // A null name, an empty one and this computer's own name mean the same server. Other computers
    // are refused.
    if (pName && *pName && !U16IEqual(U16(pName), u"\\\\" + ComputerName()))
      rc = ERROR_INVALID_NAME;
    else if (Level != 2)
      rc = ERROR_INVALID_LEVEL;
    else if (!ActingUserIsAdministrator())
      rc = ERROR_ACCESS_DENIED;
    else
      rc = CreatePrinter(reinterpret_cast<PRINTER_INFO_2W*>(pPrinter));
    if (rc != ERROR_SUCCESS) {
      SetLastError(rc);
      return nullptr;
    }
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // OpenPrinterW takes the spooler lock again on this thread, which works because the mutex is
    // recursive. If the opening fails, h stays null and the driver event below is skipped.
    OpenPrinterW(reinterpret_cast<PRINTER_INFO_2W*>(pPrinter)->pPrinterName, &h, &defaults);
  }
  // As on Windows, the new printer's driver sets it up once (outside the spooler's lock: the
  // driver calls back into the spooler). Its answer does not change the result.
  if (h) {
    // The driver's code may change the last error, so the value left by the opening is put back
    // afterwards.
    DWORD error = GetLastError();
    ZPlatSendPrinterEvent(reinterpret_cast<PRINTER_INFO_2W*>(pPrinter)->pPrinterName,
                          PRINTER_EVENT_INITIALIZE, 0);
    SetLastError(error);
  }
  return h;
}

// A shorter way to add a printer: it opens no handle and sends no driver event. A null driver
// means the default driver. The zeroed record leaves the optional strings null, so CreatePrinter
// fills in its own defaults.
ZPLAT_API BOOL ZPlatAddPrinter(const WCHAR* name, const WCHAR* driver, const WCHAR* port, DWORD attributes) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name);
  info.pDriverName = const_cast<LPWSTR>(driver ? driver : ZPLAT_DEFAULT_DRIVER);
  Printer def;
  // Without a port the new printer shares the default printer's port, or uses LPT1: if that
  // printer cannot be loaded. The string must outlive the CreatePrinter call, because info points
  // into it.
  std::u16string defaultPort = LoadPrinter(ZPLAT_DEFAULT_PRINTER, &def) ? def.port : u"LPT1:";
  info.pPortName = const_cast<LPWSTR>(port ? port : defaultPort.c_str());
  info.Attributes = attributes;
  return Result(CreatePrinter(&info));
}

ZPLAT_API BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  // The DELETE right must have been granted when the handle was opened.
  if (!(h->access & DELETE)) return Result(ERROR_ACCESS_DENIED);
  RegKey printers;
  DWORD rc = DWORD(OpenMachineKey(kPrintersKey, false, &printers));
  // Removes the printer's key with everything below it, including its data and security keys. The
  // handle is not removed, so the caller still has to call ClosePrinter.
  if (rc == ERROR_SUCCESS) rc = DWORD(DeleteKeyTree(printers.h, h->name));
  // The key is already gone, for example because the printer was deleted through another handle.
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_INVALID_PRINTER_NAME;
  return Result(rc);
}

// Loads the printer afresh, builds one record of the asked level in an InfoWriter and lets Emit
// deliver it with the needed size. Settings changed through another handle are therefore seen
// here.
ZPLAT_API BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                  LPDWORD pcbNeeded) {
  DWORD rc = CheckOutBuffer(pPrinter, cbBuf, pcbNeeded);
  if (rc != ERROR_SUCCESS) return Result(rc);
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  Printer p;
  if (!LoadPrinter(h->name, &p)) return Result(ERROR_INVALID_PRINTER_NAME);
  // Record size by level. A zero marks a level that is not supported: 0, 3 and 6. The bound is
  // tested before the table is read, so a level of 10 or more does not index past its end.
  size_t sizes[] = {0,
                    sizeof(PRINTER_INFO_1W),
                    sizeof(PRINTER_INFO_2W),
                    0,
                    sizeof(PRINTER_INFO_4W),
                    sizeof(PRINTER_INFO_5W),
                    0,
                    sizeof(PRINTER_INFO_7W),
                    sizeof(PRINTER_INFO_8W),
                    sizeof(PRINTER_INFO_9W)};
  if (Level >= 10 || !sizes[Level]) return Result(ERROR_INVALID_LEVEL);
  InfoWriter w(sizes[Level]);
  switch (Level) {
    case 1: {
      auto* r = w.New<PRINTER_INFO_1W>();
      r->Flags = PRINTER_ENUM_ICON8;
      // The description joins name, driver and location with commas. With an empty location the
      // last comma stays, as in "Laser,Generic,".
      w.Str(offsetof(PRINTER_INFO_1W, pDescription), p.name + u"," + p.driver + u"," + p.location);
      w.Str(offsetof(PRINTER_INFO_1W, pName), p.name);
      w.Str(offsetof(PRINTER_INFO_1W, pComment), p.comment);
      break;
    }
    case 2: {
      DWORD jobs = QueuedJobCount(p.name);
      FillInfo2(w, p, jobs);
      break;
    }
    case 4: {
      auto* r = w.New<PRINTER_INFO_4W>();
      r->Attributes = p.attributes;
      w.Str(offsetof(PRINTER_INFO_4W, pPrinterName), p.name);
      break;
    }
    case 5: {
      auto* r = w.New<PRINTER_INFO_5W>();
      r->Attributes = p.attributes;
      // Both timeouts are fixed values in milliseconds, 15 and 45 seconds, and are not part of the
      // stored printer.
      r->DeviceNotSelectedTimeout = 15000;
      r->TransmissionRetryTimeout = 45000;
      w.Str(offsetof(PRINTER_INFO_5W, pPrinterName), p.name);
      w.Str(offsetof(PRINTER_INFO_5W, pPortName), p.port);
      break;
    }
    case 7: {
      auto* r = w.New<PRINTER_INFO_7W>();
      // There is no separate published flag: a printer counts as published when it has an
      // identifier.
      r->dwAction = p.guid.empty() ? DSPRINT_UNPUBLISH : DSPRINT_PUBLISH;
      if (!p.guid.empty()) w.Str(offsetof(PRINTER_INFO_7W, pszObjectGUID), p.guid);
      break;
    }
    // The records of levels 8 and 9 hold a single device mode pointer, hence offset 0. Level 8
    // gives the printer's shared device mode, level 9 the acting user's own.
    case 8:
      w.NewRecord();
      w.Bytes(0, p.devmode);
      break;
    case 9:
      w.NewRecord();
      w.Bytes(0, PerUserDevMode(p.name));
      break;
  }
  return Result(w.Emit(pPrinter, cbBuf, pcbNeeded));
}

// Fetches the wide level 1 record into a temporary buffer, converts its three strings and lays out
// the ANSI record by hand.
ZPLAT_API BOOL WINAPI GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                  LPDWORD pcbNeeded) {
  if (Level != 1) return Result(ERROR_INVALID_LEVEL);
  DWORD rc = CheckOutBuffer(pPrinter, cbBuf, pcbNeeded);
  if (rc != ERROR_SUCCESS) return Result(rc);
  DWORD needed = 0;
  // This call is meant to fail: ERROR_INSUFFICIENT_BUFFER means that needed now holds the size. A
  // different error is a real one and stays as the last error. The lock is not held between the
  // two calls, so the second can fail too if the printer has changed meanwhile.
  GetPrinterW(hPrinter, 1, nullptr, 0, &needed);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return FALSE;
  std::string wide(needed, '\0');
  if (!GetPrinterW(hPrinter, 1, reinterpret_cast<BYTE*>(wide.data()), needed, &needed)) return FALSE;
  auto* w1 = reinterpret_cast<PRINTER_INFO_1W*>(wide.data());
  std::string desc = U16ToAnsi(U16(w1->pDescription)), name = U16ToAnsi(U16(w1->pName)),
              comment = U16ToAnsi(U16(w1->pComment));
  // The 3 is for the terminators. With the description "A,B,", the name "A" and no comment, the
  // text takes 4 + 1 + 0 + 3 = 8 bytes after the structure.
  DWORD total = DWORD(sizeof(PRINTER_INFO_1A) + desc.size() + name.size() + comment.size() + 3);
  *pcbNeeded = total;
  if (!pPrinter || cbBuf < total) return Result(ERROR_INSUFFICIENT_BUFFER);
  auto* a = reinterpret_cast<PRINTER_INFO_1A*>(pPrinter);
  a->Flags = w1->Flags;
  char* pos = reinterpret_cast<char*>(pPrinter) + sizeof(PRINTER_INFO_1A);
  // The strings are packed right behind the structure, each with its terminator, and the record's
  // pointers lead into the caller's own buffer. The bytes written add up to total.
  for (auto [field, text] : {std::pair<LPSTR*, std::string*>{&a->pDescription, &desc},
                             {&a->pName, &name},
                             {&a->pComment, &comment}}) {
    std::memcpy(pos, text->c_str(), text->size() + 1);
    *field = pos;
    pos += text->size() + 1;
  }
  return Result(ERROR_SUCCESS);
}

// Level 0 carries out a command; the other levels change settings. Apart from level 9, a change
// loads the whole printer, alters the copy and stores it again, with the lock held throughout so
// that two changes cannot overwrite each other.
ZPLAT_API BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  if (Level == 0) {
    if (Command != PRINTER_CONTROL_PAUSE && Command != PRINTER_CONTROL_RESUME)
      return Result(ERROR_INVALID_PARAMETER);
    if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return Result(ERROR_ACCESS_DENIED);
    Printer p;
    if (!LoadPrinter(h->name, &p)) return Result(ERROR_INVALID_PRINTER_NAME);
    // Pausing is one bit in the stored status, so pausing twice or resuming a running printer
    // changes nothing.
    if (Command == PRINTER_CONTROL_PAUSE)
      p.status |= PRINTER_STATUS_PAUSED;
    else
      p.status &= ~DWORD(PRINTER_STATUS_PAUSED);
    return Result(StorePrinter(p, false));
  }
  if (Level != 2 && Level != 7 && Level != 8 && Level != 9) return Result(ERROR_INVALID_LEVEL);
  if (!pPrinter || Command) return Result(ERROR_INVALID_PARAMETER);
  // Level 9 needs no administrator right, because it writes to the acting user's own hive and not
  // to the printer.
  if (Level != 9 && !(h->access & PRINTER_ACCESS_ADMINISTER)) return Result(ERROR_ACCESS_DENIED);
  Printer p;
  if (!LoadPrinter(h->name, &p)) return Result(ERROR_INVALID_PRINTER_NAME);
  switch (Level) {
    case 2: {
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(pPrinter);
      Driver driver;
      // A printer cannot be renamed here. A name that differs just in case is accepted, but the
      // stored spelling stays as it was.
      if (info->pPrinterName && !U16IEqual(U16(info->pPrinterName), p.name))
        return Result(ERROR_NOT_SUPPORTED);
      if (info->pDriverName && !LoadDriver(U16(info->pDriverName), &driver))
        return Result(ERROR_UNKNOWN_PRINTER_DRIVER);
      if (info->pPortName && !PortExists(U16(info->pPortName))) return Result(ERROR_UNKNOWN_PORT);
      if (info->pDatatype && !U16IEqual(U16(info->pDatatype), u"RAW")) return Result(ERROR_INVALID_DATATYPE);
      if (info->pDevMode && !TakeDevMode(info->pDevMode, &p.devmode)) return Result(ERROR_INVALID_PARAMETER);
      // A null string pointer means "leave as it is", but the numbers below have no such mark and
      // are taken as given. A caller that zeroes the record to change just the comment also sets
      // the priority and both times to 0, so it should start from the record GetPrinterW returns.
      if (info->pDriverName) p.driver = driver.name;
      if (info->pPortName) p.port = U16(info->pPortName);
      if (info->pShareName) p.share = U16(info->pShareName);
      if (info->pComment) p.comment = U16(info->pComment);
      if (info->pLocation) p.location = U16(info->pLocation);
      if (info->pSepFile) p.sepFile = U16(info->pSepFile);
      if (info->pPrintProcessor) p.printProcessor = U16(info->pPrintProcessor);
      if (info->pParameters) p.parameters = U16(info->pParameters);
      p.attributes = info->Attributes | PRINTER_ATTRIBUTE_LOCAL;
      p.priority = info->Priority;
      p.defaultPriority = info->DefaultPriority;
      p.startTime = info->StartTime;
      p.untilTime = info->UntilTime;
      return Result(StorePrinter(p, false));
    }
    case 7: {
      auto* info = reinterpret_cast<PRINTER_INFO_7W*>(pPrinter);
      switch (info->dwAction) {
        // Publishing draws a new identifier even if the printer has one, so the old one is no
        // longer valid. An update keeps the present identifier and draws one just when there is
        // none.
        case DSPRINT_PUBLISH:
        case DSPRINT_REPUBLISH:
          p.guid = NewGuidText();
          break;
        case DSPRINT_UPDATE:
          if (p.guid.empty()) p.guid = NewGuidText();
          break;
        case DSPRINT_UNPUBLISH:
          p.guid.clear();
          break;
        default:
          return Result(ERROR_INVALID_PARAMETER);
      }
      return Result(StorePrinter(p, false));
    }
    case 8: {
      auto* info = reinterpret_cast<PRINTER_INFO_8W*>(pPrinter);
      if (!TakeDevMode(info->pDevMode, &p.devmode)) return Result(ERROR_INVALID_PARAMETER);
      return Result(StorePrinter(p, false));
    }
    // The level test above lets nothing but level 9 arrive here. A null device mode removes the
    // user's own setting. The printer itself is not stored again.
    default: {
      auto* info = reinterpret_cast<PRINTER_INFO_9W*>(pPrinter);
      std::string devmode;
      if (info->pDevMode && !TakeDevMode(info->pDevMode, &devmode)) return Result(ERROR_INVALID_PARAMETER);
      return Result(SetPerUserDevMode(p.name, info->pDevMode ? &devmode : nullptr));
    }
  }
}

ZPLAT_API DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                       DWORD nSize, LPDWORD pcbNeeded) {
  return GetData(hPrinter, kDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

// The caller names the key, which may be a nested one. A null or empty name is not replaced by the
// default key.
ZPLAT_API DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                         LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  return GetData(hPrinter, U16(pKeyName), pValueName, pType, pData, nSize, pcbNeeded);
}

ZPLAT_API DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                                       DWORD cbData) {
  return SetData(hPrinter, kDataKey, pValueName, Type, pData, cbData);
}

ZPLAT_API DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                         LPBYTE pData, DWORD cbData) {
  return SetData(hPrinter, U16(pKeyName), pValueName, Type, pData, cbData);
}

// Walks the values of the printer's default data key by index. Indexes refer to the registry's
// present order, so adding or deleting values during a walk can shift them.
ZPLAT_API DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                        LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData,
                                        LPDWORD pcbData) {
  if (!pcbValueName || !pcbData) return RPC_X_NULL_REF_POINTER;
  if ((!pValueName && cbValueName) || (!pData && cbData)) return ERROR_INVALID_USER_BUFFER;
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return ERROR_INVALID_HANDLE;
  RegKey key;
  // A printer without a data key is treated as one with no values, which ends the caller's loop
  // normally.
  if (OpenDataKey(h, kDataKey, false, &key) != ERROR_SUCCESS) return ERROR_NO_MORE_ITEMS;
  SystemRegistryScope system;
  // The counts start at zero, so if this query fails the size query below answers that there are
  // no items.
  DWORD values = 0, maxName = 0, maxData = 0;
  RegQueryInfoKeyW(key.h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &maxName, &maxData,
                   nullptr, nullptr);
  // Both sizes must be zero for the size query. If the longest name has 5 characters, it answers
  // (5 + 1) * 2 = 12 bytes for the name.
  if (cbValueName == 0 && cbData == 0) {
    // The size query: the largest name (in bytes, with its terminator) and the largest data.
    if (dwIndex >= values) return ERROR_NO_MORE_ITEMS;
    *pcbValueName = (maxName + 1) * 2;
    *pcbData = maxData;
    return ERROR_SUCCESS;
  }
  std::u16string name(maxName + 1, u'\0');
  std::string data(maxData, '\0');
  // The length passed in counts the terminator, while the one that comes back does not. This is
  // why 1 is added again when the size is reported in bytes.
  DWORD cch = maxName + 1, size = maxData, type = 0;
  LONG rc = RegEnumValueW(key.h, dwIndex, name.data(), &cch, nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &size);
  if (rc != ERROR_SUCCESS) return DWORD(rc);
  *pcbValueName = (cch + 1) * 2;
  *pcbData = size;
  // Both buffers must be large enough. The needed sizes are already written and neither buffer has
  // been touched, so the caller can enlarge them and repeat the same index.
  if (cbValueName < *pcbValueName || cbData < size) return ERROR_MORE_DATA;
  std::memcpy(pValueName, name.data(), *pcbValueName);
  if (size) std::memcpy(pData, data.data(), size);
  if (pType) *pType = type;
  return ERROR_SUCCESS;
}

ZPLAT_API DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  RegKey key;
  // Passing false keeps the deletion from creating the key; a missing key is reported as
  // ERROR_FILE_NOT_FOUND.
  DWORD rc = OpenDataKeyForChange(hPrinter, kDataKey, false, &key);
  if (rc != ERROR_SUCCESS) return rc;
  SystemRegistryScope system;
  return DWORD(RegDeleteValueW(key.h, pValueName));
}

// ---- Drivers ----

namespace {

// Tells three cases apart: a null or the spooler's own environment is accepted, a known Windows
// environment that has no drivers here gives ERROR_UNKNOWN_PRINTER_DRIVER, and other text is not
// an environment at all.
DWORD CheckEnvironment(LPWSTR pEnvironment) {
  if (!pEnvironment || U16IEqual(U16(pEnvironment), kEnvironment)) return ERROR_SUCCESS;
  for (const char16_t* known : {u"Windows NT x86", u"Windows 4.0", u"Windows IA64", u"Windows ARM64"})
    if (U16IEqual(U16(pEnvironment), known)) return ERROR_UNKNOWN_PRINTER_DRIVER;
  return ERROR_INVALID_ENVIRONMENT;
}

// An empty file name stays empty, so that a driver without a help file, say, does not report its
// bare folder as that file.
std::u16string InFolder(const Driver& d, const std::u16string& file) {
  return file.empty() ? std::u16string() : d.folder + u"\\" + file;
}

}  // namespace

// Goes from the handle to the printer, and from the printer's driver name to the driver, reading
// both anew. The files are stored as bare names and reported with the driver's folder in front.
ZPLAT_API BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                        DWORD cbBuf, LPDWORD pcbNeeded) {
  DWORD rc = CheckOutBuffer(pDriverInfo, cbBuf, pcbNeeded);
  if (rc != ERROR_SUCCESS) return Result(rc);
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hPrinter);
  if (!h) return FALSE;
  if (Level < 1 || Level > 3) return Result(ERROR_INVALID_LEVEL);
  if ((rc = CheckEnvironment(pEnvironment)) != ERROR_SUCCESS) return Result(rc);
  Printer p;
  Driver d;
  if (!LoadPrinter(h->name, &p)) return Result(ERROR_INVALID_PRINTER_NAME);
  if (!LoadDriver(p.driver, &d)) return Result(ERROR_UNKNOWN_PRINTER_DRIVER);
  InfoWriter w(Level == 1   ? sizeof(DRIVER_INFO_1W)
               : Level == 2 ? sizeof(DRIVER_INFO_2W)
                            : sizeof(DRIVER_INFO_3W));
  if (Level == 1) {
    w.NewRecord();
    w.Str(offsetof(DRIVER_INFO_1W, pName), d.name);
  } else {
    auto* r = w.New<DRIVER_INFO_3W>();  // levels 2 and 3 share their first fields
    r->cVersion = d.version;
    w.Str(offsetof(DRIVER_INFO_3W, pName), d.name);
    w.Str(offsetof(DRIVER_INFO_3W, pEnvironment), kEnvironment);
    w.Str(offsetof(DRIVER_INFO_3W, pDriverPath), InFolder(d, d.driverFile));
    w.Str(offsetof(DRIVER_INFO_3W, pDataFile), InFolder(d, d.dataFile));
    w.Str(offsetof(DRIVER_INFO_3W, pConfigFile), InFolder(d, d.configFile));
    // At level 2 the record is just as large as DRIVER_INFO_2W, so the fields beyond it may be set
    // in this branch alone.
    if (Level == 3) {
      w.Str(offsetof(DRIVER_INFO_3W, pHelpFile), InFolder(d, d.helpFile));
      std::vector<std::u16string> files;
      for (const auto& f : d.dependentFiles) files.push_back(InFolder(d, f));
      w.MultiSz(offsetof(DRIVER_INFO_3W, pDependentFiles), files);
      w.Str(offsetof(DRIVER_INFO_3W, pMonitorName), d.monitor);
      w.Str(offsetof(DRIVER_INFO_3W, pDefaultDataType), d.datatype);
    }
  }
  return Result(w.Emit(pDriverInfo, cbBuf, pcbNeeded));
}

ZPLAT_API BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                 LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded) {
  DWORD rc = CheckOutBuffer(pDriverDirectory, cbBuf, pcbNeeded);
  if (rc != ERROR_SUCCESS) return Result(rc);
  if (pName && *pName && !U16IEqual(U16(pName), u"\\\\" + ComputerName())) return Result(ERROR_INVALID_NAME);
  if (Level != 1) return Result(ERROR_INVALID_LEVEL);
  if ((rc = CheckEnvironment(pEnvironment)) != ERROR_SUCCESS)
    return Result(rc == ERROR_UNKNOWN_PRINTER_DRIVER ? DWORD(ERROR_SUCCESS) : rc);
  EnsureSetUp();
  // Version-3 drivers live in the subfolder "3", which is the build's driver folder.
  std::string folder = HostPath("spool/drivers/x64");
  // The folder and its link are prepared before the buffer is tested, so even a size query leaves
  // them in place.
  MakeStateDirs(folder);
  std::string link = folder + "/3", target = DefaultDriverFolder();
  char current[4096];
  // readlink adds no terminator, so the text is built from the returned length. A negative result
  // means that the link is missing or is not a link. A link that already leads to the right folder
  // is left alone; one that leads elsewhere is replaced.
  ssize_t n = readlink(link.c_str(), current, sizeof current - 1);
  if (n < 0 || std::string(current, size_t(n)) != target) {
    unlink(link.c_str());
    symlink(target.c_str(), link.c_str());
  }
  std::u16string path = WindowsPathFromLinux(folder);
  *pcbNeeded = DWORD((path.size() + 1) * 2);
  if (!pDriverDirectory || cbBuf < *pcbNeeded) return Result(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, path.c_str(), *pcbNeeded);
  return Result(ERROR_SUCCESS);
}

// ---- Ports ----

ZPLAT_API BOOL WINAPI EnumPortsW(LPWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded,
                                 LPDWORD pcReturned) {
  DWORD rc = CheckOutBuffer(pPort, cbBuf, pcbNeeded);
  // An error from the buffer check takes precedence over a missing count pointer.
  if (rc != ERROR_SUCCESS || !pcReturned) return Result(rc != ERROR_SUCCESS ? rc : RPC_X_NULL_REF_POINTER);
  *pcReturned = 0;
  if (pName && *pName && !U16IEqual(U16(pName), u"\\\\" + ComputerName())) return Result(ERROR_INVALID_NAME);
  if (Level != 1 && Level != 2) return Result(ERROR_INVALID_LEVEL);
  EnsureSetUp();
  Guard guard(SpoolLock());
  InfoWriter w(Level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W));
  RegKey monitors;
  if (OpenMachineKey(kMonitorsKey, false, &monitors) == ERROR_SUCCESS) {
    SystemRegistryScope system;
    WCHAR monitor[256], port[256];
    // The outer loop walks the monitors and the inner one the keys below each monitor's Ports key,
    // so ports are listed grouped by monitor. Registry key names have at most 255 characters, so
    // 256 leaves room for the terminator.
    for (DWORD i = 0;; ++i) {
      DWORD cch = 256;
      if (RegEnumKeyExW(monitors.h, i, monitor, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      RegKey ports;
      // A monitor without a Ports key has nothing to list, and the walk goes on to the next one.
      if (RegOpenKeyExW(monitors.h, (std::u16string(monitor) + u"\\Ports").c_str(), 0, KEY_READ, &ports.h) !=
          ERROR_SUCCESS)
        continue;
      bool network = U16IEqual(monitor, u"Standard TCP/IP Port");
      for (DWORD j = 0;; ++j) {
        // RegEnumKeyExW overwrites the length with that of the name it returns, so it must be set
        // back before each call. Otherwise a short name would make the next longer one fail and
        // end the list early.
        cch = 256;
        if (RegEnumKeyExW(ports.h, j, port, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (Level == 1) {
          w.NewRecord();
          w.Str(offsetof(PORT_INFO_1W, pName), port);
        } else {
          auto* r = w.New<PORT_INFO_2W>();
          r->fPortType = PORT_TYPE_WRITE | PORT_TYPE_READ | (network ? PORT_TYPE_NET_ATTACHED : 0);
          w.Str(offsetof(PORT_INFO_2W, pPortName), port);
          w.Str(offsetof(PORT_INFO_2W, pMonitorName), monitor);
          w.Str(offsetof(PORT_INFO_2W, pDescription), monitor);
        }
      }
    }
  }
  rc = w.Emit(pPort, cbBuf, pcbNeeded);
  // The count is reported when the records were delivered; with a buffer that is too small it
  // stays 0.
  if (rc == ERROR_SUCCESS) *pcReturned = DWORD(w.Count());
  return Result(rc);
}

// ---- Security and the printer-interface module ----

ZPLAT_API BOOL ZPlatSetPrinterAccess(const WCHAR* printerName, const WCHAR* userName, ACCESS_MASK access) {
  EnsureSetUp();
  Guard guard(SpoolLock());
  Printer p;
  if (!LoadPrinter(U16(printerName), &p)) return Result(ERROR_INVALID_PRINTER_NAME);
  std::u16string sid;
  // Account names are compared without regard to case. An unknown user leaves sid empty and ends
  // in ERROR_NONE_MAPPED.
  for (const auto& a : AllAccounts())
    if (U16IEqual(a.name, U16(userName))) sid = a.sid;
  if (sid.empty()) return Result(ERROR_NONE_MAPPED);
  RegKey security;
  // The printer's Security key holds one value per user, named by the user's SID, with the access
  // mask as its number. It is created with the first entry.
  DWORD rc = DWORD(OpenMachineKey(PrinterKeyPath(p.name) + u"\\Security", true, &security));
  if (rc != ERROR_SUCCESS) return Result(rc);
  SystemRegistryScope system;
  // A mask of 0 removes the user's entry instead of storing a zero, and removing one that does not
  // exist succeeds.
  if (access)
    rc = DWORD(WriteDword(security.h, sid.c_str(), access));
  else if ((rc = DWORD(RegDeleteValueW(security.h, sid.c_str()))) == ERROR_FILE_NOT_FOUND)
    rc = ERROR_SUCCESS;
  return Result(rc);
}

// Finds the configuration module of the printer's driver, loads it and looks up one exported
// function. On success the caller owns the reference in *module and must free it when done with
// the function. On failure *module is null and nothing stays loaded.
ZPLAT_API FARPROC ZPlatGetPrinterInterfaceProc(HANDLE hPrinter, const char* exportName, HMODULE* module) {
  if (module) *module = nullptr;
  if (!exportName || !module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD needed = 0;
  // A size query that is expected to fail with ERROR_INSUFFICIENT_BUFFER, as in GetPrinterA.
  GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &needed);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return nullptr;
  std::string buffer(needed, '\0');
  if (!GetPrinterDriverW(hPrinter, nullptr, 2, reinterpret_cast<BYTE*>(buffer.data()), needed, &needed))
    return nullptr;
  // The strings of the record lie inside buffer, so buffer has to live until LoadLibraryW has read
  // the path.
  auto* info = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data());
  HMODULE m = LoadLibraryW(info->pConfigFile);
  if (!m) return nullptr;
  FARPROC proc = GetProcAddress(m, exportName);
  if (!proc) {
    // FreeLibrary may change the last error, so the reason is saved first. If there was none, a
    // fixed code is set so that the caller does not see a failure without an error.
    DWORD error = GetLastError();
    FreeLibrary(m);
    SetLastError(error ? error : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  *module = m;
  return proc;
}

// ---- Port monitors and the spooler service ----

ZPLAT_API BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                               PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded,
                               PDWORD pdwStatus) {
  // Two results are kept apart: the return value says whether the call itself was valid, and
  // *pdwStatus carries the monitor's answer. A caller has to look at both, since an unanswered
  // question still returns TRUE.
  if (!pszDataName || !pcbOutputNeeded || !pdwStatus || (!pOutputData && cbOutputData) ||
      (!pInputData && cbInputData))
    return Result(ERROR_INVALID_PARAMETER);
  EnsureSetUp();
  Guard guard(SpoolLock());
  PrinterHandle* h = LookUpHandle(hXcv, false);
  if (!h) return FALSE;
  // Handles of printers and of the plain server have no monitor to ask.
  if (h->xcvMonitor.empty()) return Result(ERROR_INVALID_HANDLE);
  // The standard TCP/IP monitor answers the address of its ports; the web-services monitor
  // answers the device id of its ports (the value "DeviceID" of the port's key) and no address;
  // other questions and other monitors have no answer (status ERROR_INVALID_PARAMETER, nothing
  // to read).
  std::u16string answer;
  bool known = false;
  // Questions are answered for a handle opened on one port. A handle opened with ",XcvMonitor "
  // has no port and falls through to the unknown case.
  if (!h->xcvPort.empty()) {
    RegKey port;
    bool opened =
        OpenMachineKey(std::u16string(kMonitorsKey) + u"\\" + h->xcvMonitor + u"\\Ports\\" + h->xcvPort,
                       false, &port) == ERROR_SUCCESS;
    // The port's IPAddress value is preferred, and HostName is read when the first one cannot be.
    if (opened && U16IEqual(U16(pszDataName), u"IPAddress") &&
        U16IEqual(h->xcvMonitor, u"Standard TCP/IP Port"))
      known = ReadSz(port.h, u"IPAddress", &answer) || ReadSz(port.h, u"HostName", &answer);
    else if (opened && U16IEqual(U16(pszDataName), u"DeviceID") && U16IEqual(h->xcvMonitor, u"WSD Port"))
      known = ReadSz(port.h, u"DeviceID", &answer);
  }
  if (!known) {
    *pcbOutputNeeded = 0;
    *pdwStatus = ERROR_INVALID_PARAMETER;
    return Result(ERROR_SUCCESS);
  }
  DWORD bytes = DWORD((answer.size() + 1) * sizeof(WCHAR));
  *pcbOutputNeeded = bytes;
  // The needed size includes the terminator and is in bytes: an answer of 8 characters needs 18. A
  // null buffer of size 0 also ends here, since even an empty answer needs 2 bytes, so the copy
  // below has a real buffer.
  if (cbOutputData < bytes) {
    *pdwStatus = ERROR_INSUFFICIENT_BUFFER;
    return Result(ERROR_SUCCESS);
  }
  std::memcpy(pOutputData, answer.c_str(), bytes);
  *pdwStatus = ERROR_SUCCESS;
  return Result(ERROR_SUCCESS);
}

// Stops the impersonation on this thread and returns the client's token, which the caller hands to
// ImpersonatePrinterClient to resume it. The token must be taken before RevertToSelf, because
// afterwards the thread no longer has one.
ZPLAT_API HANDLE WINAPI RevertToPrinterSelf(void) {
  HANDLE client = nullptr;
  // The TRUE has the token opened with the process's own rights rather than the client's. If no
  // token can be opened, null is returned with the last error cleared, and the thread is left as
  // it was.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, &client)) {
    SetLastError(ERROR_SUCCESS);
    return nullptr;
  }
  RevertToSelf();
  return client;
}

ZPLAT_API BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken) {
  // Token objects live as long as the process, so there is nothing to close here.
  return ImpersonateLoggedOnUser(hToken);
}
