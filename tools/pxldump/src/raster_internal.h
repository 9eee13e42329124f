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
// A stream run by ExecStream may change the colour space and push or pop states of its own, so after
// one the colour space is unknown and a PopGS on an empty stack is not taken as a fault.
class ColorTracker {
 public:
  void reset() {
    current_ = -1;
    saved_.clear();
    streamRun_ = false;
  }
  void push() { saved_.push_back(current_); }
  // False when nothing was saved that could be restored.
  bool pop() {
    if (saved_.empty()) {
      current_ = -1;
      return streamRun_;
    }
    current_ = saved_.back();
    saved_.pop_back();
    return true;
  }
  void set(int space) { current_ = space; }
  void streamRun() {
    current_ = -1;
    streamRun_ = true;
  }
  int current() const { return current_; }

 private:
  int current_ = -1;
  std::vector<int> saved_;
  bool streamRun_ = false;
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
