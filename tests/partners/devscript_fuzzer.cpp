// libFuzzer target: the device script of the simulated printer (ZEDQ_DEVICE_SCRIPT, loaded through
// the stand-ins' "script" control). The input is the script file. ZEDQ_DEV and ZEDQ_OAP of the
// driver folder load it, and then answer what the driver asks of a printer: installed options and
// trays over the network and USB, consumables, the supplies item list, overlays, colour profiles,
// and the web service's configuration, authentication, login, encryption, header and footer, file
// lists and ControlInfo. Every answer is written into a buffer of exactly the size the driver
// gives, and every handle and answer handed out is given back, so that nothing stays open. Time-outs
// the script asks for are taken out again (they only wait).
#include <stdlib.h>

#include <windows.h>
#include <zplat/paths.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/fuzz_folder.h"
#include "zedq_partners/dev.h"
#include "zedq_partners/oap.h"

namespace {

typedef BOOL(WINAPI* PFN_Configure)(const char* key, const char* value);
typedef DWORD(WINAPI* PFN_Query)(const char* key, char* out, DWORD size);

struct Stub {
  HMODULE module = nullptr;
  PFN_Configure configure = nullptr;
  PFN_Query query = nullptr;
  template <typename F>
  F Bind(const char* name) const {
    F f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!f) abort();
    return f;
  }
  void Load(const char* fileName, const char* prefix) {
    module = LoadLibraryW(zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/" + fileName).c_str());
    if (!module) abort();  // the driver folder is not in place
    configure = Bind<PFN_Configure>((std::string(prefix) + "_Configure").c_str());
    query = Bind<PFN_Query>((std::string(prefix) + "_Query").c_str());
  }
  int Open() const {
    char text[32] = {};
    query("open", text, sizeof text);
    return atoi(text);
  }
};

Stub g_dev, g_oap;
std::string g_path;
const char* const kAddress = "192.0.2.10";
const char* const kOptions[] = {"OpHDD", "OpMachine", "OpPunchKit", "OpFinisher", "OpMemory", "OpDuplex"};
const char* const kTrays[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayMP"};
const char* const kOapCalls[] = {"DLNKConfigurationCheck",
                                 "DLNKAccessInit",
                                 "DLNKGetAuthCapability",
                                 "DLNKLogin",
                                 "DLNKGetPrinterEncryptionSetting",
                                 "DLNKGetDevicePermanentSetting",
                                 "DLNKGetFileInfo",
                                 "DLNKGetMiddleServerSetting",
                                 "DLNKGetPrinterEncryptionSettingForDriver",
                                 "DLNKGetDevicePermanentSettingForDriver",
                                 "DLNKGetFileInfoForDriver"};

template <typename T>
std::vector<T> Rows(const char* const* names, size_t count) {
  std::vector<T> rows(count);
  for (size_t i = 0; i < count; ++i) std::strncpy(reinterpret_cast<char*>(&rows[i]), names[i], 31);
  return rows;
}

void AskDevice() {
  g_dev.Bind<PFN_MIB_IsAccessOK>("MIB_IsAccessOK")(kAddress);
  g_dev.Bind<PFN_MIB_IsModelOK>("MIB_IsModelOK")(kAddress);
  auto options = Rows<OptionRequestRow>(kOptions, std::size(kOptions));
  g_dev.Bind<PFN_MIB_OptionRequest>("MIB_OptionRequest")(kAddress, DWORD(options.size()), options.data());
  std::vector<DevConsumableRow> supplies(12);
  g_dev.Bind<PFN_MIB_MrkSupRequest>("MIB_MrkSupRequest")(kAddress, DWORD(supplies.size()), supplies.data());
  const auto* items = static_cast<const DevSupplyItemRow*>(g_dev.Bind<PFN_GET_MrkSupItemList>("GET_MrkSupItemList")());
  for (int i = 0; items && items[i].kind >= 0 && items[i].kind <= 3; ++i) (void)std::strlen(items[i].key);
  for (DWORD kind = 0; kind < 2; ++kind) {
    auto* overlays = static_cast<DevOverlayAnswer*>(g_dev.Bind<PFN_MIB_OverlayRequest>("MIB_OverlayRequest")(kAddress, kind));
    if (overlays)
      for (uint32_t i = 0; i < overlays->count; ++i) (void)std::strlen(overlays->records[i].name);
    g_dev.Bind<PFN_MIB_FreeOverlayInfo>("MIB_FreeOverlayInfo")(overlays);
  }
  auto* profiles = static_cast<DevProfileInfo*>(g_dev.Bind<PFN_MIB_ProfileRequest>("MIB_ProfileRequest")(kAddress));
  g_dev.Bind<PFN_MIB_FreeProfileInfo>("MIB_FreeProfileInfo")(profiles);
  char address[64];
  DWORD length = 0;
  g_dev.Bind<PFN_DDProc_GetPrinterIPAddress>("DDProc_GetPrinterIPAddress")(u"QN450-3", nullptr, address,
                                                                           sizeof address, &length);
  g_dev.Bind<PFN_DDProc_IsEnableBdcLib>("DDProc_IsEnableBdcLib")();
  auto trays = Rows<TrayRequestRow>(kTrays, std::size(kTrays));
  INT answered = 0;
  g_dev.Bind<PFN_DDProc_GetPrinterInfo_MIB2>("DDProc_GetPrinterInfo_MIB2")(
      1, 0, kAddress, &answered, DWORD(options.size()), options.data(), DWORD(trays.size()), trays.data());
  HANDLE status = g_dev.Bind<PFN_DDProc_GetPrinterStatus_USB>("DDProc_GetPrinterStatus_USB")(nullptr);
  if (status && g_dev.Bind<PFN_DDProc_IsSupportModel_USB>("DDProc_IsSupportModel_USB")(nullptr, status)) {
    g_dev.Bind<PFN_DDProc_OptionRequest_USB>("DDProc_OptionRequest_USB")(nullptr, status, DWORD(options.size()),
                                                                         options.data());
    g_dev.Bind<PFN_DDProc_InputTrayStatus_USB>("DDProc_InputTrayStatus_USB")(nullptr, status, DWORD(trays.size()),
                                                                             trays.data());
  }
  g_dev.Bind<PFN_DDProc_DeletePrinterStatus_USB>("DDProc_DeletePrinterStatus_USB")(status);
}

void AskWebService() {
  std::vector<uint8_t> config(kOapConfigAnswerSize);
  g_oap.Bind<PFN_DLNKConfigurationCheck>("DLNKConfigurationCheck")(2.0, 2.0, kAddress, config.data());
  void* session = g_oap.Bind<PFN_DLNKAccessInit>("DLNKAccessInit")(2.0, nullptr, nullptr, kAddress, 80, 0);
  (void)std::strlen(g_oap.Bind<PFN_DLNKGetErrorDetail>("DLNKGetErrorDetail")(session));
  if (!session) return;
  std::vector<uint8_t> auth(kOapAuthAnswerSize);
  g_oap.Bind<PFN_DLNKGetAuthCapability>("DLNKGetAuthCapability")(session, auth.data());
  OapLoginRequest request{};
  request.userName = "user";
  request.userPassword = "password";
  request.accountName = "";
  request.accountPassword = "";
  request.empty = "";
  g_oap.Bind<PFN_DLNKLogin>("DLNKLogin")(session, &request, nullptr, nullptr);
  std::vector<uint8_t> encryption(kOapEncryptionBlockSize);
  g_oap.Bind<PFN_DLNKGetPrinterEncryptionSetting>("DLNKGetPrinterEncryptionSetting")(session, encryption.data());
  g_oap.Bind<PFN_DLNKGetPrinterEncryptionSettingForDriver>("DLNKGetPrinterEncryptionSettingForDriver")(
      session, "password", encryption.data());
  std::vector<uint8_t> headerFooter(kOapHeaderFooterSize);
  g_oap.Bind<PFN_DLNKGetDevicePermanentSetting>("DLNKGetDevicePermanentSetting")(session, 5, headerFooter.data());
  g_oap.Bind<PFN_DLNKGetDevicePermanentSettingForDriver>("DLNKGetDevicePermanentSettingForDriver")(
      session, "password", 5, headerFooter.data());
  const struct {
    DWORD kind;
    size_t size;
  } lists[] = {{6, kOapCopyProtectListSize}, {8, kOapProfileListSize}, {9, kOapOverlayListSize}};
  for (const auto& l : lists) {
    std::vector<uint8_t> list(l.size);
    const DWORD request3[3] = {0, 0, 20};
    g_oap.Bind<PFN_DLNKGetFileInfo>("DLNKGetFileInfo")(session, l.kind, request3, list.data());
    g_oap.Bind<PFN_DLNKGetFileInfoForDriver>("DLNKGetFileInfoForDriver")(session, "password", l.kind, request3,
                                                                         list.data());
  }
  // Almost a megabyte: allocated once at its exact size (a fresh one would be mapped anew each time).
  static std::vector<uint8_t> controlInfo(kOapControlInfoSize);
  g_oap.Bind<PFN_DLNKGetMiddleServerSetting>("DLNKGetMiddleServerSetting")(session, "en", controlInfo.data());
  g_oap.Bind<PFN_DLNKLogout>("DLNKLogout")(session);
  g_oap.Bind<PFN_DLNKAccessEnd>("DLNKAccessEnd")(session);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = fuzzsupport::ProcessFolder("devscript_fuzz");
  if (folder.empty()) abort();
  setenv("ZEDQ_HOST_ROOT", folder.c_str(), 1);
  unsetenv("ZEDQ_DEVICE_SCRIPT");
  g_path = folder + "/device.ini";
  g_dev.Load("ZEDQ_DEV.DLL", "ZedqDevStub");
  g_oap.Load("ZEDQ_OAP.DLL", "ZedqOapStub");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  for (const Stub* stub : {&g_dev, &g_oap}) {
    stub->configure("reset", "");
    if (!stub->configure("script", g_path.c_str())) __builtin_trap();  // the file is there
  }
  for (const char* call : kOapCalls) g_oap.configure((std::string("timeout.") + call).c_str(), nullptr);
  AskDevice();
  AskWebService();
  if (g_dev.Open() != 0 || g_oap.Open() != 0) __builtin_trap();  // everything handed out came back
  // What the stand-ins keep until the next reset is let go now, so that no input looks as if it
  // leaked (libFuzzer would then search the whole heap after it).
  for (const Stub* stub : {&g_dev, &g_oap}) stub->configure("reset", "");
  return 0;
}
