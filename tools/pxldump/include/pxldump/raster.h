// Decompression of PCL XL raster data (ReadImage and ReadRastPattern blocks), so that tests can
// compare the image a printer would build with the pixels that were drawn.
//
//   for (const pxl::Raster& img : pxl::rasters(doc)) {
//     EXPECT_EQ(img.width, 16u);
//     EXPECT_EQ(img.rows[0], (std::vector<uint8_t>{0xF0, 0xF0}));
//   }
//
// Rows are returned without their padding: rowBytes = ceil(width x bits per pixel / 8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pxldump/pxl.h"

namespace pxl {

enum CompressMode : uint8_t {
  eNoCompression = 0,
  eRLECompression = 1,
  eJPEGCompression = 2,
  eDeltaRowCompression = 3,
};

// Thrown by the decoders for malformed data; `offset` is the offset inside the data given.
struct RasterError : std::runtime_error {
  RasterError(size_t offset, const std::string& message) : std::runtime_error(message), offset(offset) {}
  size_t offset;
};

// Run-length (PackBits) data: a control byte n of 0..127 copies the next n + 1 bytes, 129..255
// repeats the next byte 257 - n times, 128 is skipped.
std::vector<uint8_t> unpackRle(const uint8_t* data, size_t length);
std::vector<uint8_t> unpackRle(const std::vector<uint8_t>& data);

// One delta-row row (the commands only, without the 16-bit row length in front): each command byte
// holds the replaced byte count minus 1 in its upper 3 bits and the offset from the byte after the
// previous replacement in its lower 5; an offset field of 31 continues in the following bytes
// (each 255 adds 255 and continues, any other byte ends the offset). Applies the row to `seed`
// (which must have the row length) and leaves the decoded row in it.
void applyDeltaRow(const uint8_t* commands, size_t length, std::vector<uint8_t>& seed);

// Decodes the blocks of one image or raster pattern in order; keeps the seed row from block to
// block. Rows of eNoCompression and eRLECompression blocks are padded to `padBytes` (4 unless a
// ReadImage says otherwise); delta-row rows are not padded.
class RasterDecoder {
 public:
  explicit RasterDecoder(size_t rowBytes) : rowBytes_(rowBytes), seed_(rowBytes, 0) {}

  size_t rowBytes() const { return rowBytes_; }
  // Returns blockHeight rows of rowBytes each; throws RasterError when the data does not hold
  // exactly that many rows. eJPEGCompression data cannot be decoded here: throws.
  std::vector<std::vector<uint8_t>> block(uint8_t compressMode, const uint8_t* data, size_t length,
                                          uint32_t blockHeight, uint32_t padBytes = 4);

 private:
  size_t rowBytes_;
  std::vector<uint8_t> seed_;
};

// An image (BeginImage ... EndImage) or raster pattern (BeginRastPattern ... EndRastPattern) of a
// decoded document, with its rows decoded.
struct Raster {
  bool pattern = false;
  size_t offset = 0;  // the Begin operator
  uint32_t width = 0, height = 0;
  uint8_t colorMapping = 0;   // eDirectPixel 0, eIndexedPixel 1
  uint8_t colorDepth = 0;     // e1Bit 0, e4Bit 1, e8Bit 2
  int colorSpace = -1;        // of the graphics state at the Begin operator; -1 unknown
  uint32_t bitsPerPixel = 0;  // 0 when it depends on an unknown colour space
  int64_t patternId = 0;      // PatternDefineID of a raster pattern
  std::vector<int64_t> destinationSize;
  // Decoded rows, in StartLine order; a row no block sent stays empty.
  std::vector<std::vector<uint8_t>> rows;
  // Data of eJPEGCompression blocks, as sent.
  std::vector<std::vector<uint8_t>> jpeg;
  std::vector<uint8_t> compressModes;  // CompressMode of each block
  std::string error;                   // what could not be decoded, empty when all went well
};

// Every image and raster pattern of the document's top-level streams (`rasters(doc.streamBody(n))`
// for the body of a named stream).
std::vector<Raster> rasters(const Document& doc);
std::vector<Raster> rasters(const PxlStream& stream);

}  // namespace pxl
