#include "trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <zplat/user.h>

namespace zprint {

void ShowTrace() {
  if (!std::getenv("ZEDQ_DEBUG")) return;
  for (const std::u16string& line : zplat::DebugOutputLog()) {
    if (line.compare(0, 5, u"zedq ") != 0) continue;
    std::string text;
    for (char16_t c : line) text += c < 0x80 ? static_cast<char>(c) : '?';
    fputs(text.c_str(), stderr);
  }
}

}  // namespace zprint
