// libFuzzer target: any bytes decode into a document with problems, never a crash, an exception or an
// unbounded allocation; the text form and the raster decoding run on whatever was decoded.
#include <cstddef>
#include <cstdint>

#include "pxldump/pxl.h"
#include "pxldump/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pxl::Document doc = pxl::decode(data, size);
  pxl::FormatOptions options;
  options.hexData = true;
  (void)pxl::format(doc, options);
  (void)pxl::rasters(doc);
  return 0;
}
