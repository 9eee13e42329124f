// Internals of the raster decoding shared with the structure checker.
#pragma once

#include <cstdint>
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

// The geometry of an image or raster pattern from its Begin operator and the colour space in
// force; `error` says what makes its rows undecodable.
Raster describeRaster(const Operator& begin, int colorSpace);

}  // namespace pxl::detail
