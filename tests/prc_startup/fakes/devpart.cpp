// A device-information library with three of its 29 entry points.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int DrawLogoImage() {
  return 1;
}
EXPORT int DDProc_DeviceCapabilities() {
  return 1;
}
EXPORT const void* DDProc_FeatureNameItemTable() {
  return nullptr;
}
