// Netbios of the network library (netapi32.dll): adapter enumeration, reset and adapter status for
// the one adapter a test may give (zplat/netbios.h).
#include <nb30.h>
#include <windows.h>
#include <zplat/netbios.h>

#include <cstring>
#include <mutex>

namespace {

constexpr UCHAR kLana = 0;
constexpr UCHAR kNrcBufLen = 0x01;
constexpr UCHAR kNrcIllCmd = 0x03;
constexpr UCHAR kNrcBridge = 0x23;

std::mutex& AdapterLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}
bool g_hasAdapter = false;
BYTE g_address[6] = {};

}  // namespace

ZPLAT_API void ZPlatSetNetbiosAdapter(const BYTE* address) {
  std::lock_guard<std::mutex> lock(AdapterLock());
  g_hasAdapter = address != nullptr;
  if (address) std::memcpy(g_address, address, sizeof g_address);
}

ZPLAT_API UCHAR WINAPI Netbios(NCB* block) {
  if (!block) return kNrcIllCmd;
  std::lock_guard<std::mutex> lock(AdapterLock());
  UCHAR rc = NRC_GOODRET;
  switch (block->ncb_command) {
    case NCBENUM: {
      if (!block->ncb_buffer || block->ncb_length < 1) {
        rc = kNrcBufLen;
        break;
      }
      auto* lanas = reinterpret_cast<LANA_ENUM*>(block->ncb_buffer);
      lanas->length = g_hasAdapter ? 1 : 0;
      if (g_hasAdapter && block->ncb_length >= 2) lanas->lana[0] = kLana;
      break;
    }
    case NCBRESET:
      rc = g_hasAdapter && block->ncb_lana_num == kLana ? NRC_GOODRET : kNrcBridge;
      break;
    case NCBASTAT:
      if (!g_hasAdapter || block->ncb_lana_num != kLana) {
        rc = kNrcBridge;
      } else if (!block->ncb_buffer || block->ncb_length < sizeof g_address) {
        rc = kNrcBufLen;
      } else {
        std::memset(block->ncb_buffer, 0, block->ncb_length);
        std::memcpy(block->ncb_buffer, g_address, sizeof g_address);
      }
      break;
    default:
      rc = kNrcIllCmd;
      break;
  }
  block->ncb_retcode = rc;
  block->ncb_cmd_cplt = rc;
  return rc;
}
