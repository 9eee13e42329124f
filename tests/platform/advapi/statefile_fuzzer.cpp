// libFuzzer target: the readers of the host state files. The first byte picks the file the rest
// of the input becomes: the machine hive (as it is, or with a header that matches its payload, so
// that the key records behind the checksum are parsed), the current user's hive, the list of
// users, a spooler job record, a profile file, or the machine's device list. The file is then read
// through the calls that read it (the registry walked key by key, the user name, the printer's jobs,
// every profile section, every device's properties and hardware key), and the state as it was
// before is put back for the next input.
#include "common/fuzz_modules.h"
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <windows.h>
#include <setupapi.h>
#include <winreg.h>
#include <winspool.h>
#include <zplat/host.h>
#include <zplat/statefile.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/fuzz_folder.h"

namespace {

std::string g_machineHive, g_userHivePath, g_userHive, g_users;

std::string Contents(const std::string& path) {
  std::string data;
  zplat::ReadStateFile(path, &data);
  return data;
}

void Restore(const std::string& path, const std::string& data) {
  unlink((path + ".damaged").c_str());
  if (data.empty())
    unlink(path.c_str());
  else
    zplat::WriteStateFile(path, data);
}

// A hive file whose header (magic, checksum, size) matches the payload.
std::string HiveWithHeader(const uint8_t* payload, size_t size) {
  std::string out("ZQREGHV1", 8);
  uint32_t crc = zplat::StateCrc32(payload, size), zero = 0;
  uint64_t length = size;
  out.append(reinterpret_cast<const char*>(&crc), 4);
  out.append(reinterpret_cast<const char*>(&zero), 4);
  out.append(reinterpret_cast<const char*>(&length), 8);
  out.append(reinterpret_cast<const char*>(payload), size);
  return out;
}

void WalkKey(HKEY key, int depth) {
  DWORD subkeys = 0, values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  for (DWORD i = 0; i < values && i < 64; ++i) {
    WCHAR name[256];
    DWORD cch = 256, type = 0, cb = 0;
    if (RegEnumValueW(key, i, name, &cch, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) continue;
    std::vector<BYTE> data(cb ? cb : 1);
    DWORD cbData = cb;
    RegQueryValueExW(key, name, nullptr, &type, data.data(), &cbData);
  }
  if (depth >= 6) return;
  for (DWORD i = 0; i < subkeys && i < 32; ++i) {
    WCHAR name[256];
    DWORD cch = 256;
    if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      WalkKey(sub, depth + 1);
      RegCloseKey(sub);
    }
  }
}

void WalkRoot(HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, u"", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  WalkKey(key, 0);
  RegCloseKey(key);
}

void ReadJobs() {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer, nullptr)) return;
  DWORD needed = 0, count = 0;
  EnumJobsW(printer, 0, 16, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  EnumJobsW(printer, 0, 16, 1, buffer.data(), needed, &needed, &count);
  std::vector<BYTE> job(4096);
  GetJobW(printer, 1, 1, job.data(), DWORD(job.size()), &needed);
  ClosePrinter(printer);
}

void ReadProfile(const std::u16string& file) {
  WCHAR sections[4096];
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", sections, 4096, file.c_str());
  for (DWORD at = 0; at < n && sections[at];) {
    const WCHAR* section = sections + at;
    WCHAR body[4096];
    GetPrivateProfileSectionW(section, body, 4096, file.c_str());
    WCHAR keys[4096];
    DWORD k = GetPrivateProfileStringW(section, nullptr, u"", keys, 4096, file.c_str());
    for (DWORD kat = 0; kat < k && keys[kat];) {
      WCHAR value[512];
      GetPrivateProfileStringW(section, keys + kat, u"-", value, 512, file.c_str());
      while (kat < k && keys[kat]) ++kat;
      ++kat;
    }
    while (at < n && sections[at]) ++at;
    ++at;
  }
}

// Every device of the list: its properties (the size asked first) and its hardware key walked.
void ReadDevices() {
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA data = {};
  data.cbSize = sizeof data;
  for (DWORD i = 0; i < 64 && SetupDiEnumDeviceInfo(set, i, &data); ++i) {
    for (DWORD property : {SPDRP_ENUMERATOR_NAME, SPDRP_CLASS, SPDRP_DEVICEDESC, SPDRP_HARDWAREID}) {
      DWORD needed = 0, type = 0;
      SetupDiGetDeviceRegistryPropertyW(set, &data, property, &type, nullptr, 0, &needed);
      std::vector<BYTE> buffer(needed ? needed : 1);
      SetupDiGetDeviceRegistryPropertyW(set, &data, property, &type, buffer.data(), needed, &needed);
    }
    HKEY key = SetupDiOpenDevRegKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key && key != static_cast<HKEY>(INVALID_HANDLE_VALUE)) {
      WalkKey(key, 6);
      RegCloseKey(key);
    }
  }
  SetupDiDestroyDeviceInfoList(set);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string root = fuzzsupport::ProcessFolder("statefile_fuzz");
  if (!root.empty()) setenv("ZEDQ_HOST_ROOT", root.c_str(), 1);
  setenv("ZEDQ_DRIVER_DIR", ZEDQ_BIN_DIR, 1);
  // The default printer's driver sets it up on first use: its modules are held loaded, so that
  // freeing them does not take libFuzzer's coverage counters with them.
  fuzzsupport::KeepDriverModulesLoaded();
  // The host state set up as on first use: the printer, the user and his hive.
  HANDLE printer = nullptr;
  if (OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer, nullptr)) ClosePrinter(printer);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS)
    RegCloseKey(key);
  WCHAR user[256];
  DWORD cch = 256;
  GetUserNameW(user, &cch);
  g_machineHive = Contents(zplat::HostPath("registry/machine.hive"));
  g_users = Contents(zplat::HostPath("identity/users"));
  if (DIR* dir = opendir(zplat::HostPath("registry/users").c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".hive") == 0)
        g_userHivePath = zplat::HostPath("registry/users/" + n);
    }
    closedir(dir);
  }
  if (!g_userHivePath.empty()) g_userHive = Contents(g_userHivePath);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t kind = data[0] % 8;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (kind) {
    case 0:
    case 1: {  // the machine hive
      const std::string path = zplat::HostPath("registry/machine.hive");
      zplat::WriteStateFile(path, kind == 0 ? bytes : HiveWithHeader(data + 1, size - 1));
      WalkRoot(HKEY_LOCAL_MACHINE);
      Restore(path, g_machineHive);
      break;
    }
    case 2: {  // the current user's hive
      if (g_userHivePath.empty()) break;
      zplat::WriteStateFile(g_userHivePath, HiveWithHeader(data + 1, size - 1));
      WalkRoot(HKEY_CURRENT_USER);
      Restore(g_userHivePath, g_userHive);
      break;
    }
    case 3: {  // the list of users
      const std::string path = zplat::HostPath("identity/users");
      zplat::WriteStateFile(path, bytes);
      WCHAR user[256];
      DWORD cch = 256;
      GetUserNameW(user, &cch);
      Restore(path, g_users);
      break;
    }
    case 4: {  // a job record of the spooler
      const std::string path = zplat::HostPath("spool/jobs/1.job");
      zplat::MakeStateDirs(zplat::HostPath("spool/jobs"));
      zplat::WriteStateFile(path, bytes);
      ReadJobs();
      Restore(path, "");
      break;
    }
    case 7: {  // the machine's device list
      const std::string path = zplat::HostPath("devices.ini");
      zplat::WriteStateFile(path, bytes);
      ReadDevices();
      Restore(path, "");
      Restore(zplat::HostPath("registry/machine.hive"), g_machineHive);
      break;
    }
    default: {  // a profile file of the Windows folder
      const std::string path = zplat::HostPath("windows/fuzz.ini");
      zplat::WriteStateFile(path, bytes);
      ReadProfile(u"fuzz.ini");
      Restore(path, "");
      break;
    }
  }
  return 0;
}
