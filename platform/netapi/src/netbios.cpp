// Netbios of the network library (netapi32.dll): adapter enumeration, reset and adapter status.
// The machine has one adapter when ZPLAT_NETBIOS_ADAPTER holds its address as twelve hexadecimal
// digits, else none (NCBENUM lists no adapter).
#include <nb30.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UCHAR kLana = 0;
constexpr UCHAR kNrcBufLen = 0x01;
constexpr UCHAR kNrcIllCmd = 0x03;
constexpr UCHAR kNrcBridge = 0x23;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The configured adapter address; false when there is none.
bool AdapterAddress(BYTE address[6]) {
  const char* text = getenv("ZPLAT_NETBIOS_ADAPTER");
  if (!text || std::strlen(text) != 12) return false;
  for (int i = 0; i < 6; ++i) {
    int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    address[i] = BYTE(high << 4 | low);
  }
  return true;
}

}  // namespace

ZPLAT_API UCHAR WINAPI Netbios(NCB* block) {
  if (!block) return kNrcIllCmd;
  BYTE address[6];
  const bool adapter = AdapterAddress(address);
  UCHAR rc = NRC_GOODRET;
  switch (block->ncb_command) {
    case NCBENUM: {
      if (!block->ncb_buffer || block->ncb_length < 1) {
        rc = kNrcBufLen;
        break;
      }
      auto* lanas = reinterpret_cast<LANA_ENUM*>(block->ncb_buffer);
      lanas->length = adapter ? 1 : 0;
      if (adapter && block->ncb_length >= 2) lanas->lana[0] = kLana;
      break;
    }
    case NCBRESET:
      rc = adapter && block->ncb_lana_num == kLana ? NRC_GOODRET : kNrcBridge;
      break;
    case NCBASTAT:
      if (!adapter || block->ncb_lana_num != kLana) {
        rc = kNrcBridge;
      } else if (!block->ncb_buffer || block->ncb_length < sizeof address) {
        rc = kNrcBufLen;
      } else {
        std::memset(block->ncb_buffer, 0, block->ncb_length);
        std::memcpy(block->ncb_buffer, address, sizeof address);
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
