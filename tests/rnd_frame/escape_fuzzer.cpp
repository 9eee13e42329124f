// libFuzzer target: the escape input buffers of the rendering core. An input is a run of escapes
// sent to one device context: for each, a code chosen from the codes the core answers, the sizes
// of its input and output buffers (allocated at exactly that size, so that any read or write
// beyond them is caught), and the input bytes. Record escapes may take the context's own current
// record with the input bytes mixed in, so that the checks behind the header and checksum are
// reached too.
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/escapes.h"
#include "rnd_fuzz_support.h"
#include "settings/oemdev.h"
#include "settings/oemdevcore.h"

namespace {

// The installer escapes (10000 to 10004) are left out: they read and write the files their input
// names.
const ULONG kCodes[] = {ESC_QUERYESCSUPPORT,
                        ESC_SETCOPYCOUNT,
                        0x10001,
                        0x10004,
                        0x10005,
                        0x20001,
                        0x20002,
                        0x20004,
                        0x20009,
                        0x2000A,
                        0x2000D,
                        0x2000F,
                        0x20010,
                        0x20011,
                        0x20012,
                        0x20013,
                        0x20014,
                        0x20015,
                        0x20016,
                        0x30002,
                        0x30003,
                        0x30004,
                        0x30005,
                        0x30006,
                        0x30007,
                        0x30008,
                        0x3000C,
                        0x3000D,
                        0x3000E,
                        0x30011,
                        0x30012,
                        0x30013,
                        0x30014,
                        0x30015,
                        0x30018,
                        0x30019,
                        0x3001A,
                        0x3001B,
                        0x3001C,
                        0x40001,
                        0x40002,
                        0x40003,
                        0x40004,
                        0x40005,
                        0x40010,
                        0x40020,
                        0x60001,
                        0x60002,
                        0x60003,
                        0x60004,
                        0x70001,
                        0x12345};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
constexpr int kMaxEscapes = 24;

uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// The context's own record of the code's kind, or null for codes that take no such record.
const BYTE* OwnRecord(RenderPdev* pdev, ULONG code, size_t* size) {
  switch (code) {
    case 0x30015:
    case 0x40004:
    case 0x40010:
      *size = OEMDEV_SIZE;
      return GetOemDev(pdev->pDevMode);
    case 0x40020:
      *size = DEVOPTION_SIZE;
      return pdev->pDevMode + 7904 + 132;  // where the core keeps the job's DEVOPTION
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rndfuzz::SetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  RenderPdev* pdev = rndfuzz::Enable(nullptr);
  if (!pdev) return 0;
  size_t at = 0;
  for (int n = 0; n < kMaxEscapes && size - at >= 5; ++n) {
    const uint8_t pick = data[at];
    const ULONG code = kCodes[(pick & 0x3F) % kCodeCount];
    size_t cjIn = Le16(data + at + 1);
    const size_t cjOut = Le16(data + at + 3);
    at += 5;
    if (cjIn > size - at) cjIn = size - at;
    std::vector<BYTE> in(data + at, data + at + cjIn);
    at += cjIn;
    // 0x40: the own record with the input bytes mixed in; 0x80: a matching checksum.
    size_t recordSize = 0;
    const BYTE* own = OwnRecord(pdev, code, &recordSize);
    if (own && (pick & 0x40)) {
      std::vector<BYTE> mixed(own, own + recordSize);
      for (size_t i = 0; i < in.size(); ++i) mixed[i % recordSize] ^= in[i];
      in = std::move(mixed);
    }
    if ((pick & 0x80) && in.size() >= OEMDEV_SIZE) SetOemDevChecksum(reinterpret_cast<OEMDEV*>(in.data()));
    std::vector<BYTE> out(cjOut, 0);
    RenderEscape(pdev, code, ULONG(in.size()), in.empty() ? nullptr : in.data(), ULONG(out.size()),
                 out.empty() ? nullptr : out.data());
  }
  if (!IsValidPdev(pdev)) __builtin_trap();
  rndfuzz::Disable(pdev);
  return 0;
}
