// Internals of the raster decoding shared with the structure checker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pxldump/raster.h"

namespace pxl::detail {

// The colour space of the graphics state, saved by PushGS and restored by PopGS; reset by BeginPage.
class ColorTracker {
 public:
  void reset() {
    current_ = -1;
    saved_.clear();
  }
  void push() { saved_.push_back(current_); }
  bool pop() {
    if (saved_.empty()) {
      current_ = -1;
      return false;
    }
    current_ = saved_.back();
    saved_.pop_back();
    return true;
  }
  void set(int space) { current_ = space; }
  int current() const { return current_; }

 private:
  int current_ = -1;
  std::vector<int> saved_;
};

// An integer attribute, when present with at least one integral element.
inline std::optional<int64_t> intAttr(const Operator& op, std::string_view name) {
  const Attribute* a = op.find(name);
  if (!a || a->value.numbers.empty() || !a->value.isInteger()) return std::nullopt;
  return a->value.integer();
}

// A name attribute (ubyte or uint16 array), or nothing for a value of another type.
inline std::optional<std::string> textAttr(const Operator& op, std::string_view name) {
  const Attribute* a = op.find(name);
  if (!a || (a->value.elem != Elem::UByte && a->value.elem != Elem::UInt16)) return std::nullopt;
  return a->value.text();
}

// Largest raster the decoders accept: rows of at most 64 MB, at most a million rows.
constexpr uint64_t kMaxRowBytes = uint64_t(1) << 26;
constexpr uint32_t kMaxRows = 1000000;

// The geometry of an image or raster pattern from its Begin operator and the colour space in
// force; `error` says what makes its rows undecodable.
Raster describeRaster(const Operator& begin, int colorSpace);

}  // namespace pxl::detail
