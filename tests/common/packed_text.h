// Texts of packed records (fields that may sit at odd addresses), read through an aligned copy.
#pragma once

#include <cstring>
#include <string>

namespace packedtext {

// The text of a field of cb bytes, up to its terminator or its end.
inline std::u16string Read(const void* field, size_t cb) {
  std::u16string s(cb / sizeof(char16_t), u'\0');
  std::memcpy(s.data(), field, s.size() * sizeof(char16_t));
  s.resize(std::char_traits<char16_t>::length(s.c_str()));
  return s;
}

}  // namespace packedtext
