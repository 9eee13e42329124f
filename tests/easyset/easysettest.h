// Helpers of the EasySet tests: entries with a given name and text.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "easyset/easysetlist.h"

namespace easysettest {

// A valid header with the name and a text length.
inline EasySetHeader MakeHeader(const std::u16string& name, DWORD textLength) {
  EasySetHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(h.signature, "VEES", 4);
  h.versionnum = 1;
  std::memcpy(h.name, name.data(), std::min<size_t>(name.size(), 31) * sizeof(WCHAR));
  h.textLength = textLength;
  return h;
}

// A new entry block: text bytes fill, fill + 1, ... (mod 256).
inline EasySetEntry* MakeEntry(const std::u16string& name, DWORD textLength, BYTE fill) {
  EasySetHeader h = MakeHeader(name, textLength);
  std::vector<BYTE> text(textLength);
  for (DWORD i = 0; i < textLength; ++i) text[i] = BYTE(fill + i);
  EasySetEntry* p = AllocEasySetEntry(&h, text.data());
  EXPECT_NE(nullptr, p);
  return p;
}

}  // namespace easysettest
