// Fuzzer of the TrueType reader: any bytes as a font file (or a collection) are measured for the
// soft-font header and their characters without reading outside the data.
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/textfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  std::vector<BYTE> file(data, data + size);
  DWORD base = 0;
  if (std::memcmp(data, "ttcf", 4) == 0) base = FindTtcMember(file.data(), (DWORD)size, u"Face", 0);
  TrueTypeFile tt{file.data(), (DWORD)size, base};
  FONTOBJ fo{};
  WriteGlobalTrueTypeSegment(nullptr, &fo, tt, TRUE);
  if (TrueTypeFileUsable(&fo, tt)) {
    static const WORD kCodes[] = {0x0000, 0x0020, 0x0041, 0x00E9, 0x3042, 0xFF61, 0xFFFF};
    for (WORD code : kCodes) {
      DownloadGlyph(nullptr, &fo, "F", code, code, FALSE, tt, FALSE, TRUE);
      DownloadGlyph(nullptr, &fo, "F", code, code, FALSE, tt, TRUE, TRUE);
    }
  }
  if (auto* cache = static_cast<FontTableCache*>(fo.pvConsumer)) {
    GlobalFreeMem(cache->cmapCopy);
    GlobalFreeMem(cache);
  }
  return 0;
}
