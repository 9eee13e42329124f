// The spooler's store (printers, drivers, ports in HKEY_LOCAL_MACHINE), its first-use set-up,
// printer handles and the record writer.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <cstring>
#include <unordered_set>

#include <setupapi.h>
#include <winddiui.h>
#include <zplat/host.h>
#include <zplat/identity.h>
#include <zplat/paths.h>
#include <zplat/spooler.h>
#include <zplat/statefile.h>

#include "spooler_internal.h"

namespace zplat {

// Turns registry records under HKEY_LOCAL_MACHINE into Printer and Driver structures and back, and
// gives the spooler calls their lock, handles and output layout. A load takes a registry snapshot,
// asks a cache tied to the host root and hive state, and reads the key only on a miss. EnsureSetUp
// fills an empty store with ports, drivers and printers, and writes its mark last. Handles are
// pointers checked against a set of live ones. InfoWriter gathers fixed-size records and their
// variable data, then lays both out in the caller's buffer in one pass.
std::string DefaultDriverFolder() {
  // A variable that is set but empty counts as not set, so the search goes on to the library's own
  // location.
  if (const char* env = getenv("ZEDQ_DRIVER_DIR"); env && *env) return env;
  Dl_info info{};
  // The address of this function leads dladdr to the library that contains it, so the folder
  // follows the library wherever it is installed.
  if (dladdr(reinterpret_cast<void*>(&DefaultDriverFolder), &info) && info.dli_fname) {
    std::string lib = info.dli_fname;
    size_t slash = lib.rfind('/');
    // A library at /opt/z/lib/libx.so gives /opt/z/lib/../bin, which realpath turns into
    // /opt/z/bin. A path without a slash is taken as relative to the current folder.
    std::string folder = (slash == std::string::npos ? std::string(".") : lib.substr(0, slash)) + "/../bin";
    char resolved[PATH_MAX];
    // realpath fails when the folder does not exist; the unresolved path is then returned, so the
    // caller still gets a name to use or report.
    if (realpath(folder.c_str(), resolved)) return resolved;
    return folder;
  }
  return "bin";
}

namespace spool {

// Recursive because a thread that holds it in EnsureSetUp runs printer drivers, and these call
// back into spooler functions that lock it again.
std::recursive_mutex& SpoolLock() {
  static auto* lock = new std::recursive_mutex;  // never destroyed: calls may come at exit
  return *lock;
}

// With create, an existing key is opened and a missing one made; without it, a missing key comes
// back as an error and nothing is added to the store. The result is a registry error code, not the
// last error.
LONG OpenMachineKey(const std::u16string& path, bool create, RegKey* key) {
  SystemRegistryScope system;
  if (create)
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key->h,
                           nullptr);
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key->h);
}

// Reads a value of whatever type as raw bytes; callers that care about the form check the size
// themselves. On failure after the first read, out may already have been resized, but a missing
// value leaves it untouched.
bool ReadBinary(HKEY key, const char16_t* name, std::string* out) {
  SystemRegistryScope system;
  // Most values fit the first buffer; a larger one is read again at its size.
  BYTE small[512];
  DWORD size = sizeof small;
  LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, small, &size);
  if (rc == ERROR_SUCCESS) {
    out->assign(reinterpret_cast<const char*>(small), size);
    return true;
  }
  if (rc != ERROR_MORE_DATA) return false;
  // A loop, not a single second read, because the value may grow between the two calls. Each
  // ERROR_MORE_DATA leaves the newly needed size in size, and the next turn allocates that much.
  for (;;) {
    out->assign(size, '\0');
    rc = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out->data()), &size);
    if (rc == ERROR_SUCCESS) {
      // The value may also have shrunk since its size was asked, so the string is cut to the bytes
      // really read.
      out->resize(size);
      return true;
    }
    if (rc != ERROR_MORE_DATA) return false;
  }
}

// Leaves out untouched when the value is missing, so a default set by the caller survives.
// Trailing terminators are dropped, however many were stored, and an odd last byte is ignored by
// the division.
bool ReadSz(HKEY key, const char16_t* name, std::u16string* out) {
  std::string bytes;
  if (!ReadBinary(key, name, &bytes)) return false;
  out->assign(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  while (!out->empty() && out->back() == 0) out->pop_back();
  return true;
}

// Builds on ReadSz, which has already removed the closing terminators, so the last string ends at
// the end of the text instead of at a zero. Stored A, 0, B, 0, 0 arrives as A, 0, B and gives two
// strings. Empty strings between terminators are skipped.
bool ReadMultiSz(HKEY key, const char16_t* name, std::vector<std::u16string>* out) {
  std::u16string all;
  if (!ReadSz(key, name, &all)) return false;
  out->clear();
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(u'\0', start);
    if (end == std::u16string::npos) end = all.size();
    if (end > start) out->push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Checks only that the value has four bytes, not its registry type. On failure out keeps its
// value, which lets callers preset a default.
bool ReadDword(HKEY key, const char16_t* name, DWORD* out) {
  std::string bytes;
  if (!ReadBinary(key, name, &bytes) || bytes.size() != 4) return false;
  std::memcpy(out, bytes.data(), 4);
  return true;
}

LONG WriteBinaryTyped(HKEY key, const char16_t* name, DWORD type, const void* data, size_t size) {
  SystemRegistryScope system;
  return RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), DWORD(size));
}

// The stored size is in bytes and includes the terminator: "RAW" is written as (3 + 1) * 2 = 8
// bytes.
LONG WriteSz(HKEY key, const char16_t* name, const std::u16string& value, DWORD type) {
  return WriteBinaryTyped(key, name, type, value.c_str(), (value.size() + 1) * 2);
}

// Each string carries its own terminator and one more closes the list, so {"A", "B"} becomes five
// characters, 10 bytes. An empty list is stored as the closing terminator alone.
LONG WriteMultiSz(HKEY key, const char16_t* name, const std::vector<std::u16string>& values) {
  std::u16string all;
  for (const auto& v : values) all += v + u'\0';
  all += u'\0';
  return WriteBinaryTyped(key, name, REG_MULTI_SZ, all.data(), all.size() * 2);
}

LONG WriteDword(HKEY key, const char16_t* name, DWORD value) {
  return WriteBinaryTyped(key, name, REG_DWORD, &value, 4);
}

LONG WriteBinary(HKEY key, const char16_t* name, const std::string& value) {
  return WriteBinaryTyped(key, name, REG_BINARY, value.data(), value.size());
}

// RegDeleteKeyW refuses a key that still has subkeys, so the tree is removed from the leaves up.
// The first failure stops the work and is returned; subkeys deleted before it stay deleted.
LONG DeleteKeyTree(HKEY parent, const std::u16string& name) {
  SystemRegistryScope system;
  RegKey key;
  LONG rc = RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key.h);
  if (rc != ERROR_SUCCESS) return rc;
  for (;;) {
    WCHAR sub[256];
    DWORD cch = 256;
    // Always index 0: the subkey found is deleted before the next turn, and the remaining ones
    // move down. A rising index would skip some of them.
    if (RegEnumKeyExW(key.h, 0, sub, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if ((rc = DeleteKeyTree(key.h, sub)) != ERROR_SUCCESS) return rc;
  }
  return RegDeleteKeyW(parent, name.c_str());
}

std::u16string PrinterKeyPath(const std::u16string& name) {
  return std::u16string(kPrintersKey) + u"\\" + name;
}

namespace {

// Records read from the machine hive, kept for as long as the hive's stored state stays the same
// (MachineRegistryState): a printer's record is asked for by nearly every spooler call, and is read
// again only once some process, this one or another, has stored a change to the hive.
template <typename Record>
class HiveRecordCache {
 public:
  // The record kept for key in the hive's current state, or false.
  bool Find(const std::string& root, const RegistryState& state, const std::u16string& key, bool* found,
            Record* out) {
    // A private lock, since LoadPrinter and LoadDriver use the cache without taking SpoolLock
    // themselves.
    std::lock_guard<std::mutex> guard(lock_);
    if (root != root_ || state != state_) return false;
    auto it = entries_.find(key);
    // Two answers are kept apart here: the return value says whether the cache knows the key, and
    // found says whether the record exists. A missing printer is thus remembered too and not
    // looked up again in the same state.
    if (it == entries_.end()) return false;
    *found = it->second.first;
    if (*found) *out = it->second.second;
    return true;
  }
  // Keeps a record read in that state (found false: there is none).
  void Keep(const std::string& root, const RegistryState& state, const std::u16string& key, bool found,
            const Record& record) {
    std::lock_guard<std::mutex> guard(lock_);
    // All entries belong to one root and one state, so a change of either empties the map. A map
    // that has reached 256 entries is emptied as well, which bounds its memory at the cost of
    // reading records again.
    if (root != root_ || state != state_ || entries_.size() >= kMaxEntries) {
      entries_.clear();
      root_ = root;
      state_ = state;
    }
    entries_[key] = {found, record};
  }

 private:
  static constexpr size_t kMaxEntries = 256;
  std::mutex lock_;
  std::string root_;
  RegistryState state_;
  std::map<std::u16string, std::pair<bool, Record>> entries_;
};

// Never destroyed: calls may come at exit.
auto& gPrinterRecords = *new HiveRecordCache<Printer>;

// What the cache keeps for a driver. The folder is stored unresolved because the build's folder
// depends on the environment, which can change without any change to the hive; LoadDriver works it
// out at each call.
struct DriverRecord {
  Driver driver;             // its folder as stored (empty: none of its own)
  std::u16string subfolder;  // the model subfolder of the build's driver folder
};
auto& gDriverRecords = *new HiveRecordCache<DriverRecord>;
auto& gSetUpMarks = *new HiveRecordCache<bool>;

// Reads the record straight from the registry, without the cache. Only a missing key is a failure:
// values that cannot be read leave the defaults of a new Printer in place.
bool ReadPrinter(const std::u16string& name, Printer* p) {
  RegKey key;
  if (OpenMachineKey(PrinterKeyPath(name), false, &key) != ERROR_SUCCESS) return false;
  *p = Printer();
  // A record without a stored name takes the name of its key.
  if (!ReadSz(key.h, u"Name", &p->name)) p->name = name;
  ReadSz(key.h, u"Port", &p->port);
  ReadSz(key.h, u"Printer Driver", &p->driver);
  ReadSz(key.h, u"Share Name", &p->share);
  ReadSz(key.h, u"Description", &p->comment);
  ReadSz(key.h, u"Location", &p->location);
  ReadSz(key.h, u"Datatype", &p->datatype);
  ReadSz(key.h, u"Print Processor", &p->printProcessor);
  ReadSz(key.h, u"Parameters", &p->parameters);
  ReadSz(key.h, u"Separator File", &p->sepFile);
  ReadSz(key.h, u"ObjectGUID", &p->guid);
  ReadDword(key.h, u"Attributes", &p->attributes);
  ReadDword(key.h, u"Status", &p->status);
  ReadDword(key.h, u"Priority", &p->priority);
  ReadDword(key.h, u"Default Priority", &p->defaultPriority);
  ReadDword(key.h, u"StartTime", &p->startTime);
  ReadDword(key.h, u"UntilTime", &p->untilTime);
  ReadBinary(key.h, u"Default DevMode", &p->devmode);
  return true;
}

}  // namespace

// Fills p only when the printer exists; otherwise p keeps its old content. A backslash is refused
// because the name becomes part of a key path, where it would reach a subkey instead of a printer.
bool LoadPrinter(const std::u16string& name, Printer* p) {
  if (name.empty() || name.find(u'\\') != std::u16string::npos) return false;
  RegistrySnapshotScope snapshot;  // one state of the printer's record
  const std::string root = ZPlatHostRoot();
  RegistryState state;
  // When the state of the hive cannot be told, the cache is neither asked nor filled, and the
  // record is read from the registry.
  const bool keep = MachineRegistryState(&state);
  bool found = false;
  if (keep && gPrinterRecords.Find(root, state, name, &found, p)) return found;
  Printer record;
  found = ReadPrinter(name, &record);
  if (keep) gPrinterRecords.Keep(root, state, name, found, record);
  if (found) *p = std::move(record);
  return found;
}

// Writes the whole record, value by value, and stops at the first error; values written before it
// remain. With creating, the printer also gets its data key and a Security key that lets everyone
// print. A later store without creating leaves those two keys alone.
LONG StorePrinter(const Printer& p, bool creating) {
  RegKey key;
  LONG rc = OpenMachineKey(PrinterKeyPath(p.name), true, &key);
  if (rc != ERROR_SUCCESS) return rc;
  // The rows refer to the strings of p instead of copying them, which holds because the table does
  // not outlive this call.
  struct {
    const char16_t* name;
    const std::u16string& value;
  } strings[] = {{u"Name", p.name},
                 {u"Port", p.port},
                 {u"Printer Driver", p.driver},
                 {u"Share Name", p.share},
                 {u"Description", p.comment},
                 {u"Location", p.location},
                 {u"Datatype", p.datatype},
                 {u"Print Processor", p.printProcessor},
                 {u"Parameters", p.parameters},
                 {u"Separator File", p.sepFile},
                 {u"ObjectGUID", p.guid}};
  for (const auto& s : strings)
    if ((rc = WriteSz(key.h, s.name, s.value)) != ERROR_SUCCESS) return rc;
  struct {
    const char16_t* name;
    DWORD value;
  } dwords[] = {{u"Attributes", p.attributes}, {u"Status", p.status},
                {u"Priority", p.priority},     {u"Default Priority", p.defaultPriority},
                {u"StartTime", p.startTime},   {u"UntilTime", p.untilTime}};
  for (const auto& d : dwords)
    if ((rc = WriteDword(key.h, d.name, d.value)) != ERROR_SUCCESS) return rc;
  // An empty devmode is not written, so a value already in the store stays as it is.
  if (!p.devmode.empty()) {
    if ((rc = WriteBinary(key.h, u"Default DevMode", p.devmode)) != ERROR_SUCCESS) return rc;
  }
  if (creating) {
    RegKey data, security;
    if ((rc = OpenMachineKey(PrinterKeyPath(p.name) + u"\\" + kDataKey, true, &data)) != ERROR_SUCCESS)
      return rc;
    if ((rc = OpenMachineKey(PrinterKeyPath(p.name) + u"\\Security", true, &security)) != ERROR_SUCCESS)
      return rc;
    if ((rc = WriteDword(security.h, kEveryoneSid, PRINTER_ACCESS_USE | READ_CONTROL)) != ERROR_SUCCESS)
      return rc;
  }
  return ERROR_SUCCESS;
}

namespace {

// Reads the record as stored. The model subfolder is read only when the driver has no folder of
// its own, since an own folder takes precedence.
bool ReadDriver(const std::u16string& name, DriverRecord* r) {
  RegKey key;
  if (OpenMachineKey(std::u16string(kDriversKey) + u"\\" + name, false, &key) != ERROR_SUCCESS) return false;
  Driver* d = &r->driver;
  *r = DriverRecord();
  d->name = name;
  ReadSz(key.h, u"Driver", &d->driverFile);
  ReadSz(key.h, u"Configuration File", &d->configFile);
  ReadSz(key.h, u"Data File", &d->dataFile);
  ReadSz(key.h, u"Help File", &d->helpFile);
  ReadSz(key.h, u"Monitor", &d->monitor);
  ReadSz(key.h, u"Datatype", &d->datatype);
  ReadMultiSz(key.h, u"Dependent Files", &d->dependentFiles);
  ReadDword(key.h, u"Version", &d->version);
  if (!ReadSz(key.h, u"Directory", &d->folder)) d->folder.clear();
  if (d->folder.empty()) ReadSz(key.h, u"Model Subfolder", &r->subfolder);
  return true;
}

}  // namespace

bool LoadDriver(const std::u16string& name, Driver* d) {
  if (name.empty() || name.find(u'\\') != std::u16string::npos) return false;
  RegistrySnapshotScope snapshot;  // one state of the driver's record
  const std::string root = ZPlatHostRoot();
  RegistryState state;
  const bool keep = MachineRegistryState(&state);
  DriverRecord record;
  bool found = false;
  if (!keep || !gDriverRecords.Find(root, state, name, &found, &record)) {
    found = ReadDriver(name, &record);
    if (keep) gDriverRecords.Keep(root, state, name, found, record);
  }
  if (!found) return false;
  *d = std::move(record.driver);
  // A driver without a folder of its own is the build's driver, found beside the platform; one
  // that names a model subfolder is in that subfolder of the build's driver folder.
  if (d->folder.empty()) {
    std::string folder = DefaultDriverFolder();
    if (!record.subfolder.empty()) folder += "/" + Utf8FromUtf16(record.subfolder);
    d->folder = WindowsPathFromLinux(folder);
  }
  while (d->folder.size() > 3 && d->folder.back() == u'\\') d->folder.pop_back();
  return true;
}

// Searches the Ports subkey of each monitor in turn and returns the first monitor that has the
// port, or an empty string when none does or the name cannot be a key name.
std::u16string MonitorOfPort(const std::u16string& name) {
  RegKey monitors;
  if (name.empty() || name.find(u'\\') != std::u16string::npos ||
      OpenMachineKey(kMonitorsKey, false, &monitors) != ERROR_SUCCESS)
    return u"";
  SystemRegistryScope system;
  WCHAR monitor[256];
  for (DWORD i = 0;; ++i) {
    DWORD cch = 256;
    if (RegEnumKeyExW(monitors.h, i, monitor, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return u"";
    RegKey port;
    std::u16string path = std::u16string(monitor) + u"\\Ports\\" + name;
    if (RegOpenKeyExW(monitors.h, path.c_str(), 0, KEY_READ, &port.h) == ERROR_SUCCESS) return monitor;
  }
}

// The port of a USB printer device present on the machine (its hardware key's "PortName"), which
// the USB port monitor keeps while the device is there.
bool IsUsbDevicePort(const std::u16string& name) {
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD i = 0; !found && SetupDiEnumDeviceInfo(set, i, &data); ++i) {
    HKEY key = SetupDiOpenDevRegKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE, not null. Such a device has no key to
    // read, so the search moves on to the next one.
    if (key == static_cast<HKEY>(INVALID_HANDLE_VALUE)) continue;
    WCHAR port[261] = {};
    // The size offered leaves out the last character of the zeroed buffer, so the text is
    // terminated even if the stored value is not.
    DWORD cb = sizeof port - sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(key, u"PortName", nullptr, &type, reinterpret_cast<BYTE*>(port), &cb) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
      found = U16IEqual(U16(port), name);
    RegCloseKey(key);
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

bool PortExists(const std::u16string& name) {
  return !MonitorOfPort(name).empty() || (!name.empty() && IsUsbDevicePort(name));
}

// Copies the public part and the driver's private bytes after it: dmSize 220 with dmDriverExtra
// 100 gives 320 bytes. dmSize must reach at least past dmFields and may not exceed the structure
// known here. The caller must own readable memory for the whole sum.
bool TakeDevMode(const DEVMODEW* dm, std::string* bytes) {
  if (!dm) return false;
  if (dm->dmSize < offsetof(DEVMODEW, dmFields) + 4 || dm->dmSize > sizeof(DEVMODEW)) return false;
  bytes->assign(reinterpret_cast<const char*>(dm), size_t(dm->dmSize) + dm->dmDriverExtra);
  return true;
}

bool ActingUserIsAdministrator() {
  return ActingAccount().administrator;
}

// An administrator has full access whatever the store says. Others get the union of the masks
// stored for everyone and for their own account; without a Security key they get no rights.
ACCESS_MASK PrinterRights(const std::u16string& printer) {
  if (ActingUserIsAdministrator()) return PRINTER_ALL_ACCESS;
  RegKey security;
  ACCESS_MASK rights = 0;
  if (OpenMachineKey(PrinterKeyPath(printer) + u"\\Security", false, &security) == ERROR_SUCCESS) {
    DWORD mask = 0;
    if (ReadDword(security.h, kEveryoneSid, &mask)) rights |= mask;
    if (ReadDword(security.h, ActingAccount().sid.c_str(), &mask)) rights |= mask;
  }
  // Stored masks may name just the main right, so the rights that go with it are added:
  // administering brings full access, use brings READ_CONTROL.
  if (rights & PRINTER_ACCESS_ADMINISTER) rights |= PRINTER_ALL_ACCESS;
  if (rights & PRINTER_ACCESS_USE) rights |= READ_CONTROL;
  return rights;
}

// ---- Set-up ----

namespace {

// The host root whose set-up this process has seen through, read and written under SpoolLock. A
// different root makes EnsureSetUp go through the whole set-up path again.
std::string& gSetUpRoot = *new std::string;

void SetUpPorts() {
  for (const char16_t* port : {u"LPT1:", u"COM1:", u"FILE:"}) {
    RegKey key;
    OpenMachineKey(std::u16string(kMonitorsKey) + u"\\Local Port\\Ports\\" + port, true, &key);
  }
  RegKey tcp;
  if (OpenMachineKey(std::u16string(kMonitorsKey) + u"\\Standard TCP/IP Port\\Ports\\IP_192.168.1.20", true,
                     &tcp) == ERROR_SUCCESS) {
    WriteSz(tcp.h, u"HostName", u"192.168.1.20");
    WriteSz(tcp.h, u"IPAddress", u"192.168.1.20");
    WriteDword(tcp.h, u"PortNumber", 9100);
    WriteDword(tcp.h, u"Protocol", 1);
  }
}

// A driver of the build: the default one, or one whose model files are in `subfolder` of the
// build's driver folder (beside their own copy of the modules).
void SetUpDriver(const char16_t* name, const char16_t* subfolder) {
  RegKey key;
  if (OpenMachineKey(std::u16string(kDriversKey) + u"\\" + name, true, &key) != ERROR_SUCCESS) return;
  // No Directory value is written for a driver of the build. That absence is what makes LoadDriver
  // look in the build's folder, and in this subfolder if one is named.
  if (subfolder) WriteSz(key.h, u"Model Subfolder", subfolder);
  WriteSz(key.h, u"Driver", u"ZEDQ_RND.DLL");
  WriteSz(key.h, u"Configuration File", u"ZEDQ_UIC.DLL");
  WriteSz(key.h, u"Data File", u"ZEDQ_DEV.VDF");
  WriteSz(key.h, u"Help File", u"ZEDQ_BAS.CHM");
  WriteSz(key.h, u"Monitor", u"");
  WriteSz(key.h, u"Datatype", u"RAW");
  WriteMultiSz(
      key.h, u"Dependent Files",
      {u"ZEDQ_PRC.DLL", u"ZEDQ_JPG.DLL", u"ZEDQ_EXP.DLL", u"ZEDQ_FNT.DLL", u"ZEDQ_DLG.DLL", u"ZEDQ_IMG.DLL",
       u"ZEDQ_UIC.VDF", u"ZEDQ_BAS.VDF", u"ZEDQ_CMD.VDF", u"ZEDQ_DEV.DLL", u"ZEDQ_OAP.DLL", u"ZEDQ_BDC.DLL"});
  WriteDword(key.h, u"Version", 3);
}

void SetUpPrinter(const char16_t* name, const char16_t* driver) {
  Printer p;
  p.name = name;
  p.port = u"IP_192.168.1.20";
  p.driver = driver;
  p.datatype = u"RAW";
  p.printProcessor = u"winprint";
  p.attributes =
      PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST;
  StorePrinter(p, true);
}

}  // namespace

// The mark counts as present when it can be read as a DWORD; its value is not examined. A negative
// answer is cached too, and is dropped when the mark's own write changes the hive state.
bool SetUpDone() {
  RegistrySnapshotScope snapshot;
  const std::string root = ZPlatHostRoot();
  RegistryState state;
  const bool keep = MachineRegistryState(&state);
  bool done = false, kept = false;
  if (keep && gSetUpMarks.Find(root, state, u"", &done, &kept)) return done;
  RegKey print;
  DWORD version = 0;
  done = OpenMachineKey(kPrintKey, false, &print) == ERROR_SUCCESS &&
         ReadDword(print.h, u"ZedqSpoolerState", &version);
  if (keep) gSetUpMarks.Keep(root, state, u"", done, done);
  return done;
}

namespace {
// Set while the default printer's driver sets it up: the driver calls back into the spooler, and
// those calls find the host state as it is.
thread_local bool tSettingUp = false;
}  // namespace

// Checked at every call, so that a machine hive that had to be replaced because it was damaged is
// set up again.
void EnsureSetUp() {
  // Comes before everything else: during the driver events the mark is not yet written, so a call
  // from the driver would otherwise start the set-up again from within itself.
  if (tSettingUp) return;
  std::lock_guard<std::recursive_mutex> guard(SpoolLock());
  std::string root = ZPlatHostRoot();
  if (gSetUpRoot == root && SetUpDone()) return;
  StateLock lock(HostPath("spool/setup.lock"));
  // Asked again now that the lock file is held, because another process may have completed the
  // set-up while this one waited.
  bool fresh = !SetUpDone();
  if (fresh) {
    SetUpPorts();
    SetUpDriver(ZPLAT_DEFAULT_DRIVER, nullptr);
    SetUpPrinter(ZPLAT_DEFAULT_PRINTER, ZPLAT_DEFAULT_DRIVER);
    SetUpDriver(ZPLAT_SECOND_DRIVER, u"" ZPLAT_SECOND_DRIVER_SUBFOLDER);
    SetUpPrinter(ZPLAT_SECOND_PRINTER, ZPLAT_SECOND_DRIVER);
    RegKey forms;
    OpenMachineKey(kFormsKey, true, &forms);
  }
  MakeStateDirs(HostPath("spool/jobs"));
  // What runs that were killed left half written.
  for (const char* folder : {"registry", "registry/users", "identity", "spool"})
    RemoveAbandonedStateFiles(HostPath(folder));
  // Callers bind XcvDataW and the spooler-service calls at run time from the system folder.
  LinkSystemModule("WINSPOOL.DRV", reinterpret_cast<const void*>(&XcvDataW));
  LinkSystemModule("SPOOLSS.DLL", reinterpret_cast<const void*>(&RevertToPrinterSelf));
  if (fresh) {
    // The printers are installed as AddPrinterW installs one: each driver sets its printer up once
    // (its built-in watermarks and printer data). Their answers do not change the set-up, and the
    // set-up is marked done only after them, so that a run killed before is set up again.
    DWORD error = GetLastError();
    tSettingUp = true;
    ZPlatSendPrinterEvent(ZPLAT_DEFAULT_PRINTER, PRINTER_EVENT_INITIALIZE, 0);
    ZPlatSendPrinterEvent(ZPLAT_SECOND_PRINTER, PRINTER_EVENT_INITIALIZE, 0);
    tSettingUp = false;
    // The drivers may have changed the last error, so the value from before their calls is put
    // back.
    SetLastError(error);
    RegKey print;
    if (OpenMachineKey(kPrintKey, true, &print) != ERROR_SUCCESS ||
        WriteDword(print.h, u"ZedqSpoolerState", 1) != ERROR_SUCCESS)
      return;
  }
  // Reached only when the mark exists. After a failed write the root stays unrecorded, and the
  // next call tries the set-up again.
  gSetUpRoot = root;
}

// ---- Handles ----

namespace {
std::unordered_set<PrinterHandle*>& Handles() {
  static auto* handles = new std::unordered_set<PrinterHandle*>;
  return *handles;
}
}  // namespace

// The pointer is looked up in the set before it is read, so a closed or made-up handle is refused
// without touching its memory. On failure the last error is already set, and callers can return at
// once.
PrinterHandle* LookUpHandle(HANDLE h, bool printerOnly) {
  auto* p = static_cast<PrinterHandle*>(h);
  if (!p || !Handles().count(p) || (printerOnly && p->server)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p;
}

PrinterHandle* AddHandle() {
  auto* p = new PrinterHandle();
  Handles().insert(p);
  return p;
}

// Takes a handle that AddHandle made and frees it, so h must not be used afterwards. Once out of
// the set, the same value is refused by LookUpHandle.
void RemoveHandle(PrinterHandle* h) {
  Handles().erase(h);
  h->magic = 0;
  delete h;
}

// ---- Records ----

BYTE* InfoWriter::NewRecord() {
  // Appending may move the storage, so the pointer returned is good only until the next record is
  // added. Zero filling leaves unset fields null.
  records_.append(recordSize_, '\0');
  return reinterpret_cast<BYTE*>(records_.data() + records_.size() - recordSize_);
}

// Belongs to the record added last, so a record must exist first. The text is only queued here;
// the field gets its pointer in Emit, when the final address is known.
void InfoWriter::Str(size_t field, const std::u16string& s) {
  blobs_.push_back(
      Blob{Count() - 1, field, 2, std::string(reinterpret_cast<const char*>(s.c_str()), (s.size() + 1) * 2)});
}

void InfoWriter::MultiSz(size_t field, const std::vector<std::u16string>& list) {
  std::u16string all;
  for (const auto& s : list) all += s + u'\0';
  all += u'\0';
  blobs_.push_back(
      Blob{Count() - 1, field, 2, std::string(reinterpret_cast<const char*>(all.data()), all.size() * 2)});
}

void InfoWriter::Bytes(size_t field, const std::string& data) {
  // Empty data adds no blob, which leaves the pointer field null. Other data is aligned to 8
  // bytes, as it may hold structures.
  if (!data.empty()) blobs_.push_back(Blob{Count() - 1, field, 8, data});
}

// All or nothing: the needed size is reported in every case, but a buffer that is too small
// receives no data. No records at all is a success even without a buffer.
DWORD InfoWriter::Emit(LPBYTE out, DWORD cb, LPDWORD needed) {
  size_t total = records_.size();
  // Must follow the same steps as the copying loop below, or the reported size would not match
  // what is written. With one 40-byte record and a 6-byte string, the string ends at 46, and a
  // following 8-aligned blob starts at (46 + 7) / 8 * 8 = 48.
  for (const auto& b : blobs_) total = (total + b.align - 1) / b.align * b.align + b.data.size();
  *needed = DWORD(total);
  if (total == 0) return ERROR_SUCCESS;
  if (!out || cb < total) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(out, records_.data(), records_.size());
  size_t pos = records_.size();
  for (const auto& b : blobs_) {
    pos = (pos + b.align - 1) / b.align * b.align;
    std::memcpy(out + pos, b.data.data(), b.data.size());
    void* address = out + pos;
    // Writes the blob's address into its record in the caller's buffer. The copy in records_ is
    // left unpatched, so the pointers refer only to the caller's memory.
    std::memcpy(out + b.record * recordSize_ + b.field, &address, sizeof address);
    pos += b.data.size();
  }
  return ERROR_SUCCESS;
}

// A null buffer is accepted with a size of 0, which is how callers ask for the size they need.
DWORD CheckOutBuffer(LPBYTE buffer, DWORD cb, LPDWORD needed) {
  if (!needed) return RPC_X_NULL_REF_POINTER;
  if (!buffer && cb) return ERROR_INVALID_USER_BUFFER;
  return ERROR_SUCCESS;
}

std::u16string ComputerName() {
  WCHAR name[64];
  DWORD size = 64;
  if (GetComputerNameW(name, &size)) return std::u16string(name, size);
  return u"LOCALHOST";
}

}  // namespace spool
}  // namespace zplat
