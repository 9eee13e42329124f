// The device installation functions over the host state's device list ("devices.ini").
#include <setupapi.h>
#include <windows.h>
#include <zplat/devices.h>
#include <zplat/host.h>
#include <zplat/registry.h>
#include <zplat/statefile.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "u16.h"

namespace {

using zplat::FromUtf8;
using zplat::ToUtf8;
using zplat::U16;
using zplat::U16IEqual;

// Bounds of what the device file may give: longer texts are cut, further devices ignored.
constexpr size_t kMaxText = 1024;
constexpr size_t kMaxDevices = 4096;
constexpr size_t kMaxParameters = 64;

struct Device {
  std::u16string instanceId, enumerator, className, description, hardwareId;
  std::vector<std::pair<std::u16string, std::u16string>> parameters;
};

struct DeviceSet {
  std::vector<Device> devices;
};

std::mutex g_lock;
std::set<const DeviceSet*> g_sets;

std::string DeviceFilePath() {
  return zplat::HostPath("devices.ini");
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::u16string Text(const std::string& utf8) {
  std::u16string t = FromUtf8(utf8.size() > kMaxText ? utf8.substr(0, kMaxText) : utf8);
  if (t.size() > kMaxText) t.resize(kMaxText);
  // A zero would end the text early where it is handed over.
  for (auto& c : t)
    if (c == 0) c = u'?';
  return t;
}

std::vector<Device> ParseDevices(const std::string& data) {
  std::vector<Device> devices;
  Device* current = nullptr;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string line = Trim(data.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      current = nullptr;
      size_t close = line.find(']');
      if (close == std::string::npos) continue;
      std::u16string id = Text(Trim(line.substr(1, close - 1)));
      if (id.empty() || devices.size() >= kMaxDevices) continue;
      devices.push_back(Device{});
      current = &devices.back();
      current->instanceId = id;
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::u16string value = Text(Trim(line.substr(eq + 1)));
    std::u16string k = FromUtf8(key);
    if (U16IEqual(k, u"Enumerator"))
      current->enumerator = value;
    else if (U16IEqual(k, u"Class"))
      current->className = value;
    else if (U16IEqual(k, u"Description"))
      current->description = value;
    else if (U16IEqual(k, u"HardwareId"))
      current->hardwareId = value;
    else if (key.size() > 6 && U16IEqual(k.substr(0, 6), u"Param.") &&
             current->parameters.size() < kMaxParameters) {
      std::u16string name = Text(key.substr(6));
      bool replaced = false;
      for (auto& p : current->parameters)
        if (U16IEqual(p.first, name)) {
          p.second = value;
          replaced = true;
        }
      if (!replaced) current->parameters.emplace_back(name, value);
    }
  }
  // A device without an enumerator is not a present device.
  std::vector<Device> present;
  for (auto& d : devices)
    if (!d.enumerator.empty()) present.push_back(std::move(d));
  return present;
}

std::vector<Device> LoadDevices() {
  std::string data;
  if (!zplat::ReadStateFile(DeviceFilePath(), &data)) return {};
  return ParseDevices(data);
}

bool StoreDevices(const std::vector<Device>& devices) {
  std::string out = "; Devices present on the machine (see <zplat/devices.h>).\n";
  for (const auto& d : devices) {
    out += "[" + ToUtf8(d.instanceId) + "]\n";
    out += "Enumerator = " + ToUtf8(d.enumerator) + "\n";
    if (!d.className.empty()) out += "Class = " + ToUtf8(d.className) + "\n";
    if (!d.description.empty()) out += "Description = " + ToUtf8(d.description) + "\n";
    if (!d.hardwareId.empty()) out += "HardwareId = " + ToUtf8(d.hardwareId) + "\n";
    for (const auto& p : d.parameters) out += "Param." + ToUtf8(p.first) + " = " + ToUtf8(p.second) + "\n";
  }
  return zplat::WriteStateFile(DeviceFilePath(), out);
}

// Class GUIDs of the setup classes the stand-in knows.
struct ClassRow {
  const char16_t* name;
  GUID guid;
};
const ClassRow kClasses[] = {
    {u"Printer", {0x4d36e979, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}}},
    {u"USB", {0x36fc9e60, 0xc465, 0x11cf, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}}},
    {u"Ports", {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}}},
    {u"Net", {0x4d36e972, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}}},
};

GUID ClassGuidOf(const std::u16string& className) {
  for (const auto& row : kClasses)
    if (U16IEqual(className, row.name)) return row.guid;
  return GUID{};
}

DeviceSet* SetOf(HDEVINFO h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_sets.find(static_cast<const DeviceSet*>(h));
  return it == g_sets.end() ? nullptr : const_cast<DeviceSet*>(*it);
}

// The device of a set that DeviceInfoData names (DevInst is its position + 1).
const Device* DeviceOf(HDEVINFO h, PSP_DEVINFO_DATA data) {
  DeviceSet* set = SetOf(h);
  if (!set || h == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return nullptr;
  }
  if (data->DevInst == 0 || data->DevInst > set->devices.size()) {
    SetLastError(ERROR_NO_SUCH_DEVINST);
    return nullptr;
  }
  return &set->devices[data->DevInst - 1];
}

size_t FindDevice(const std::vector<Device>& devices, const std::u16string& id) {
  for (size_t i = 0; i < devices.size(); ++i)
    if (U16IEqual(devices[i].instanceId, id)) return i;
  return devices.size();
}

}  // namespace

HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* ClassGuid, LPCWSTR Enumerator, HWND, DWORD Flags) {
  bool allClasses = (Flags & DIGCF_ALLCLASSES) != 0;
  if (!allClasses && !ClassGuid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto* set = new DeviceSet;
  std::u16string enumerator = U16(Enumerator);
  for (auto& d : LoadDevices()) {
    if (!allClasses) {
      GUID g = ClassGuidOf(d.className);
      if (std::memcmp(&g, ClassGuid, sizeof g) != 0) continue;
    }
    if (!enumerator.empty() && !U16IEqual(enumerator, d.enumerator)) continue;
    set->devices.push_back(std::move(d));
  }
  std::lock_guard<std::mutex> guard(g_lock);
  g_sets.insert(set);
  return set;
}

BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                                  PSP_DEVINFO_DATA DeviceInfoData) {
  DeviceSet* set = SetOf(DeviceInfoSet);
  if (!set) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!DeviceInfoData || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (MemberIndex >= set->devices.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  DeviceInfoData->ClassGuid = ClassGuidOf(set->devices[MemberIndex].className);
  DeviceInfoData->DevInst = MemberIndex + 1;
  DeviceInfoData->Reserved = 0;
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                              DWORD Property, PDWORD PropertyRegDataType,
                                              PBYTE PropertyBuffer, DWORD PropertyBufferSize,
                                              PDWORD RequiredSize) {
  const Device* d = DeviceOf(DeviceInfoSet, DeviceInfoData);
  if (!d) return FALSE;
  const std::u16string* text = nullptr;
  DWORD type = REG_SZ;
  switch (Property) {
    case SPDRP_ENUMERATOR_NAME:
      text = &d->enumerator;
      break;
    case SPDRP_CLASS:
      text = &d->className;
      break;
    case SPDRP_DEVICEDESC:
      text = &d->description;
      break;
    case SPDRP_HARDWAREID:
      text = &d->hardwareId;
      type = REG_MULTI_SZ;
      break;
    default:
      SetLastError(ERROR_INVALID_REG_PROPERTY);
      return FALSE;
  }
  if (text->empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::u16string value = *text;
  value.push_back(u'\0');
  if (type == REG_MULTI_SZ) value.push_back(u'\0');
  DWORD cb = DWORD(value.size() * sizeof(char16_t));
  if (RequiredSize) *RequiredSize = cb;
  if (PropertyRegDataType) *PropertyRegDataType = type;
  if (!PropertyBuffer || PropertyBufferSize < cb) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(PropertyBuffer, value.data(), cb);
  return TRUE;
}

HKEY WINAPI SetupDiOpenDevRegKey(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Scope, DWORD,
                                 DWORD KeyType, REGSAM samDesired) {
  const Device* d = DeviceOf(DeviceInfoSet, DeviceInfoData);
  if (!d) return static_cast<HKEY>(INVALID_HANDLE_VALUE);
  if (Scope != DICS_FLAG_GLOBAL || KeyType != DIREG_DEV) {
    SetLastError(ERROR_INVALID_FLAGS);
    return static_cast<HKEY>(INVALID_HANDLE_VALUE);
  }
  std::u16string path = u"SYSTEM\\CurrentControlSet\\Enum\\" + d->instanceId + u"\\Device Parameters";
  {
    // The hardware key mirrors the device file: written as the system, fresh at every open.
    zplat::SystemRegistryScope system;
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr);
    if (rc != ERROR_SUCCESS) {
      SetLastError(DWORD(rc));
      return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    }
    for (const auto& p : d->parameters)
      RegSetValueExW(key, p.first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(p.second.c_str()),
                     DWORD((p.second.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, samDesired, &key);
  if (rc != ERROR_SUCCESS) {
    SetLastError(DWORD(rc));
    return static_cast<HKEY>(INVALID_HANDLE_VALUE);
  }
  return key;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_sets.find(static_cast<const DeviceSet*>(DeviceInfoSet));
  if (it == g_sets.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete *it;
  g_sets.erase(it);
  return TRUE;
}

BOOL ZPlatAddDevice(const WCHAR* instanceId, const WCHAR* enumerator, const WCHAR* className,
                    const WCHAR* description) {
  if (!instanceId || !*instanceId || !enumerator || !*enumerator) return FALSE;
  zplat::StateLock lock(DeviceFilePath() + ".lock");
  auto devices = LoadDevices();
  Device d;
  d.instanceId = U16(instanceId);
  d.enumerator = U16(enumerator);
  d.className = U16(className);
  d.description = U16(description);
  size_t at = FindDevice(devices, d.instanceId);
  if (at < devices.size())
    devices[at] = d;
  else
    devices.push_back(d);
  return StoreDevices(devices);
}

BOOL ZPlatSetDeviceParameter(const WCHAR* instanceId, const WCHAR* name, const WCHAR* value) {
  if (!instanceId || !name || !*name) return FALSE;
  zplat::StateLock lock(DeviceFilePath() + ".lock");
  auto devices = LoadDevices();
  size_t at = FindDevice(devices, U16(instanceId));
  if (at == devices.size()) return FALSE;
  auto& params = devices[at].parameters;
  std::u16string n = U16(name);
  for (size_t i = 0; i < params.size(); ++i)
    if (U16IEqual(params[i].first, n)) {
      params.erase(params.begin() + long(i));
      break;
    }
  if (value) params.emplace_back(n, U16(value));
  return StoreDevices(devices);
}

BOOL ZPlatAddUsbPrinterDevice(const WCHAR* instanceId, const WCHAR* portName) {
  return ZPlatAddDevice(instanceId, u"USBPRINT", u"Printer", u"USB printing support") &&
         ZPlatSetDeviceParameter(instanceId, u"PortName", portName);
}

BOOL ZPlatRemoveDevice(const WCHAR* instanceId) {
  if (!instanceId) return FALSE;
  zplat::StateLock lock(DeviceFilePath() + ".lock");
  auto devices = LoadDevices();
  size_t at = FindDevice(devices, U16(instanceId));
  if (at == devices.size()) return FALSE;
  devices.erase(devices.begin() + long(at));
  return StoreDevices(devices);
}

void ZPlatClearDevices(void) {
  zplat::StateLock lock(DeviceFilePath() + ".lock");
  StoreDevices({});
}
