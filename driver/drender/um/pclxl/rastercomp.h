// Row coders of raster data (images through ReadImage, raster patterns through ReadRastPattern) and
// the per-image decision how an image is coded: uncompressed or run-length rows, delta-row rows, or
// JPEG. The coders work in one pass into a buffer the caller allocates once per image or pattern.
#pragma once

#include "frame/rndpdev.h"
#include "modeldata/cmndcdata.h"

// PCL XL CompressMode values; a CompressMode attribute is always one of these four.
#define PXL_COMPRESS_NONE 0
#define PXL_COMPRESS_RLE 1
#define PXL_COMPRESS_JPEG 2
#define PXL_COMPRESS_DELTA_ROW 3

// JPEG sampling codes of the job: 0 2x2 chroma subsampling (16 x 16 pixel units), 1 2x1 (16 wide,
// 8 high), 2 none (8 x 8).
#define JPEG_SAMPLING_2X2 0
#define JPEG_SAMPLING_2X1 1
#define JPEG_SAMPLING_NONE 2

// Images whose setting asks for JPEG but are narrower than this are delta-row coded, unless the
// job's nCompressMode is 5 (JPEG for every image).
#define JPEG_MIN_WIDTH 1280

// Largest output of RleCompress for `length` source bytes. A literal run stops in front of a byte
// equal to its predecessor without joining the pair into a repeat, so rows like "a b b c c d d"
// cost one control byte per two source bytes: half the length again, plus the lone last byte.
#define RLE_COMPRESS_BOUND(length) ((length) + (length) / 2 + 2)
// Output of DeltaRowLiteral, and the largest output of DeltaRowCompress, for `length` bytes.
#define DELTA_ROW_LITERAL_SIZE(length) ((length) + ((length) + 7) / 8)

#pragma pack(push, 1)
// How one image is coded; filled by ChooseImageCompression.
struct ImageCompressionChoice {
  LONG mode;      // 0: the image emitter decides; 1: per row run-length or none; 2: JPEG; 3: delta-row
  BYTE quality;   // JPEG quality (mode 2 only, else 0)
  BYTE sampling;  // JPEG sampling code (mode 2 only, else 0)
  WORD reserved;
};
static_assert(sizeof(ImageCompressionChoice) == 8);
static_assert(offsetof(ImageCompressionChoice, quality) == 4 &&
              offsetof(ImageCompressionChoice, sampling) == 5);
#pragma pack(pop)

// What the choice reads of the job and the model, gathered by ChooseImageCompression.
struct ImageCompressionInputs {
  LONG setting;        // the job's compression setting: -1 unset, 0..3 a mode
  BYTE quality;        // JPEG quality of the job
  BYTE sampling;       // JPEG sampling code of the job
  BYTE nCompressMode;  // the job's nCompressMode as the user set it
  BOOL deltaRowAvailable;
};

// PackBits run-length coding of `length` bytes (PCL XL eRLECompression). Returns the bytes
// written; 0 when `out` or `src` is missing or `length` is 0. `out` holds RLE_COMPRESS_BOUND(length).
DWORD RleCompress(BYTE* out, const BYTE* src, DWORD length);

// Delta-row coding of `row` as replacements only, correct against any seed row: 0xE0 and 8 bytes
// per full group, then ((r - 1) << 5) and the r remaining bytes. Returns DELTA_ROW_LITERAL_SIZE.
DWORD DeltaRowLiteral(const BYTE* row, BYTE* out, DWORD length);

// Delta-row coding of `row` against `seed` (both `length` bytes). Returns the bytes written, 0 for
// equal rows; never more than DELTA_ROW_LITERAL_SIZE(length). Neither delta-row coder writes the
// 16-bit row length that precedes each row in the stream; the caller puts it in front.
DWORD DeltaRowCompress(const BYTE* row, const BYTE* seed, BYTE* out, DWORD length);

// The model allows delta-row coding when its PCL XL stream class is above 2 or its revision above
// 0. Without model data the stream header says class 3, so delta-row is allowed then too.
BOOL IsDeltaRowAvailable(const CMNDCDATA* cap);

// The decision for one image of `width` x `height` pixels from already gathered inputs.
void ChooseCompressionFromInputs(const ImageCompressionInputs* in, LONG width, LONG height,
                                 ImageCompressionChoice* choice);

// The decision for one image from the device context's job settings and the model data; mode 1
// without a device context. `pso` and `origin` are not used. Writes nothing to the stream.
void ChooseImageCompression(RenderPdev* pdev, SURFOBJ* pso, const POINTL* origin, LONG width, LONG height,
                            ImageCompressionChoice* choice);
