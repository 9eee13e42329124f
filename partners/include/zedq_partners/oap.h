// ZEDQ_OAP.DLL, the device web-service client of the driver family: the signatures of its 19
// entry points as the driver binds them by name (all or none), the sizes and field offsets of the
// records that cross its boundary, and the test-control exports of the stand-in
// (partners/README.md).
//
// Results are 32-bit codes: 0 success, 4 failure whose text DLNKGetErrorDetail gives, any other
// value failure without text. "handle" is the library session of DLNKAccessInit.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// ConfigurationCheckAnswer (filled by DLNKConfigurationCheck).
enum : size_t {
  kOapConfigAnswerSize = 344,
  kOapConfigPort = 0,             // unsigned 16-bit
  kOapConfigSsl = 2,              // 8-bit
  kOapConfigRefused = 3,          // 8-bit
  kOapConfigDriverPassword = 16,  // unsigned 32-bit
};
// AuthCapabilityAnswer (filled by DLNKGetAuthCapability).
enum : size_t {
  kOapAuthAnswerSize = 808,
  kOapAuthType = 16,             // ASCII: "None", "Server", "Device", "MiddleServer"
  kOapAuthAccountTrack = 770,    // ASCII: "None", "AccountPassword", "Password", "OnWithUserAuthentication"
  kOapAuthCredentialFree = 802,  // 8-bit
  kOapAuthRevision = 804,        // unsigned 32-bit ControlInfo revision
};
// Output blocks of the getters.
enum : size_t {
  kOapEncryptionBlockSize = 64,   // type name at 0, passphrase at 32
  kOapHeaderFooterSize = 20004,   // DLNKGetDevicePermanentSetting kind 5
  kOapCopyProtectListSize = 388,  // DLNKGetFileInfo kind 6
  kOapProfileListSize = 5364,     // DLNKGetFileInfo kind 8
  kOapOverlayListSize = 18404,    // DLNKGetFileInfo kind 9
  kOapControlInfoSize = 903772,   // DLNKGetMiddleServerSetting
};

#pragma pack(push, 1)
struct OapLoginRequest {
  uint32_t userKind;  // 0 registered user, 2 otherwise
  uint32_t pad0;
  const char* userName;  // UTF-8
  const char* userPassword;
  const char* accountName;
  const char* accountPassword;
  uint16_t serverNumber;
  uint8_t pad1[6];
  const char* empty;
};
struct OapLoginItem {
  const char* name;
  uint16_t valueCount;  // 0 or 1
  uint8_t pad[6];
  const char* values[20];
};
// Ten items of 176 bytes behind a 16-byte head make 1,776 bytes; a list allocated with fewer bytes
// cannot hold ten items.
struct OapLoginItemList {
  const char* name;
  uint16_t count;  // at most 10
  uint8_t pad[6];
  OapLoginItem items[10];
};
#pragma pack(pop)
static_assert(sizeof(OapLoginRequest) == 56 && offsetof(OapLoginRequest, serverNumber) == 40 &&
              offsetof(OapLoginRequest, empty) == 48);
static_assert(sizeof(OapLoginItem) == 176 && offsetof(OapLoginItem, values) == 16);
static_assert(sizeof(OapLoginItemList) == 1776 && offsetof(OapLoginItemList, items) == 16);

typedef INT(WINAPI* PFN_DLNKConfigurationCheck)(double deviceVersion, double clientVersion, const char* host,
                                                void* answer);
typedef void(WINAPI* PFN_DLNKAccessWarmUp)(void);
typedef void*(WINAPI* PFN_DLNKAccessInit)(double deviceVersion, void* reserved1, void* reserved2,
                                          const char* host, WORD port, BYTE ssl);
typedef void(WINAPI* PFN_DLNKAccessEnd)(void* handle);
typedef const char*(WINAPI* PFN_DLNKGetErrorDetail)(void* handle);
typedef INT(WINAPI* PFN_DLNKGetAuthCapability)(void* handle, void* answer);
// The records (an OapLoginRequest and OapLoginItemList, the request words of a file list) are
// passed untyped: the driver calls these through its own view of the records.
typedef INT(WINAPI* PFN_DLNKLogin)(void* handle, const void* request, const void* interimEntries,
                                   const void* items);
typedef void(WINAPI* PFN_DLNKLogout)(void* handle);
typedef INT(WINAPI* PFN_DLNKGetDeviceInfo)(void* handle, void* out);
typedef INT(WINAPI* PFN_DLNKGetDeviceInfoDetail)(void* handle, void* out);
typedef INT(WINAPI* PFN_DLNKGetPrinterEncryptionSetting)(void* handle, void* block);
typedef INT(WINAPI* PFN_DLNKGetDevicePermanentSetting)(void* handle, DWORD kind, void* block);
typedef INT(WINAPI* PFN_DLNKGetFileInfo)(void* handle, DWORD kind, const void* request, void* list);
typedef INT(WINAPI* PFN_DLNKGetMiddleServerSetting)(void* handle, const char* language, void* controlInfo);
typedef INT(WINAPI* PFN_DLNKGetAbbrConfiguration)(void* handle, void* out);
typedef INT(WINAPI* PFN_DLNKGetAbbr)(void* handle, void* out);
typedef INT(WINAPI* PFN_DLNKGetPrinterEncryptionSettingForDriver)(void* handle, const char* driverPassword,
                                                                  void* block);
typedef INT(WINAPI* PFN_DLNKGetDevicePermanentSettingForDriver)(void* handle, const char* driverPassword,
                                                                DWORD kind, void* block);
typedef INT(WINAPI* PFN_DLNKGetFileInfoForDriver)(void* handle, const char* driverPassword, DWORD kind,
                                                  const void* request, void* list);

// Test control of the stand-in (partners/README.md).
typedef BOOL(WINAPI* PFN_ZedqOapStub_Configure)(const char* key, const char* value);
typedef DWORD(WINAPI* PFN_ZedqOapStub_Query)(const char* key, char* out, DWORD size);

}  // extern "C"
