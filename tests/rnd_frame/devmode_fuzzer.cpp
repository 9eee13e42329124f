// libFuzzer target: the rendering core's device-mode intake. The device mode an application hands
// to CreateDC (any bytes, allocated at exactly the size its header declares) enables a device
// context, is checked and clamped on its own, and replaces the context's settings through
// DrvResetPDEV. Half of the inputs carry a matching checksum, so that the paths of valid device
// modes are reached as well.
#include <cstdint>
#include <cstring>
#include <vector>

#include "rnd_fuzz_support.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

// The device mode: the input, zero-padded to the size its header declares.
std::vector<BYTE> CallerDevMode(const uint8_t* data, size_t size) {
  std::vector<BYTE> dm(data, data + size);
  if (dm.size() < sizeof(DEVMODEW)) dm.resize(sizeof(DEVMODEW), 0);
  const DEVMODEW* header = reinterpret_cast<const DEVMODEW*>(dm.data());
  size_t declared = size_t(header->dmSize) + header->dmDriverExtra;
  if (declared > dm.size()) dm.resize(declared, 0);
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rndfuzz::SetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 3 * DOCDMODE_SIZE) return 0;
  const uint8_t flags = data[0];
  std::vector<BYTE> dm = CallerDevMode(data + 1, size - 1);
  auto* pdm = reinterpret_cast<DEVMODEW*>(dm.data());
  if ((flags & 1) && dm.size() >= DOCDMODE_SIZE) SetOemDevChecksum(&reinterpret_cast<DOCDMODE*>(pdm)->oem);

  // The checks on the caller's bytes as a device-mode object of the core.
  if (dm.size() >= DOCDMODE_SIZE) {
    std::vector<BYTE> object(dm.begin(), dm.begin() + DOCDMODE_SIZE);
    object.resize(DEVMODE_OBJECT_SIZE, 0);
    DevmodeIsValid(object.data());
    DevmodeIsValidIgnoringChecksum(object.data());
    ClampJobSettings(object.data());
  }

  RenderPdev* pdev = rndfuzz::Enable((flags & 2) ? nullptr : pdm);
  if (!pdev) return 0;
  if (flags & 2) {
    // The input replaces the settings of a context made from the printer's defaults.
    RenderPdev* next = rndfuzz::Enable(pdm);
    if (next) {
      DrvResetPDEV(reinterpret_cast<DHPDEV>(pdev), reinterpret_cast<DHPDEV>(next));
      rndfuzz::Disable(next);
    }
  }
  rndfuzz::Disable(pdev);
  return 0;
}
