// A device web-service client that lacks one of its 19 entry points (DLNKGetAbbr, which the driver
// never calls): the driver must not bind it at all.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int DLNKConfigurationCheck() {
  return 0;
}
EXPORT void DLNKAccessWarmUp() {}
EXPORT void* DLNKAccessInit() {
  return nullptr;
}
EXPORT void DLNKAccessEnd() {}
EXPORT const char* DLNKGetErrorDetail() {
  return "";
}
EXPORT int DLNKGetAuthCapability() {
  return 0;
}
EXPORT int DLNKLogin() {
  return 0;
}
EXPORT void DLNKLogout() {}
EXPORT int DLNKGetDeviceInfo() {
  return 0;
}
EXPORT int DLNKGetDeviceInfoDetail() {
  return 0;
}
EXPORT int DLNKGetPrinterEncryptionSetting() {
  return 0;
}
EXPORT int DLNKGetDevicePermanentSetting() {
  return 0;
}
EXPORT int DLNKGetFileInfo() {
  return 0;
}
EXPORT int DLNKGetMiddleServerSetting() {
  return 0;
}
EXPORT int DLNKGetAbbrConfiguration() {
  return 0;
}
EXPORT int DLNKGetPrinterEncryptionSettingForDriver() {
  return 0;
}
EXPORT int DLNKGetDevicePermanentSettingForDriver() {
  return 0;
}
EXPORT int DLNKGetFileInfoForDriver() {
  return 0;
}
