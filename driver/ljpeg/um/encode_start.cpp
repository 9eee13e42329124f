// Jpeg_EncodeStart behind the export: validation, the size pass and the encode pass.
#include "jpeg_encoder.h"

namespace ljpeg {

// Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
uint32_t RowPitch(uint32_t width, uint32_t bitsPerPixel) {
  // 64-bit so that no width can wrap the product; validated widths give at most 262140.
  return static_cast<uint32_t>((uint64_t{width} * bitsPerPixel + 31) / 32 * 4);
}

// Stops at the first failed check and ORs its code into *status; *fetch is set only when the
// result is true.
bool ValidateEncodeParams(const JpegEncodeParams* params, uint16_t* status, FetchFn* fetch) {
  // The frame header holds 16-bit sizes: 65536 or more cannot be carried by the stream.
  if (params->width == 0 || params->height == 0 || params->width > 0xFFFF || params->height > 0xFFFF) {
    *status |= JPEG_ERR_SIZE;
    return false;
  }
  // ScaleQuantValue relies on this range: it divides 5000 by the quality below 50 and computes 200
  // - 2 * quality in unsigned arithmetic above. Sampling is checked even for 8-bit input, which
  // later ignores it.
  if (params->quality == 0 || params->quality > 100 || params->sampling > 2) {
    *status |= JPEG_ERR_PARAM;
    return false;
  }
  const bool blueFirst = params->pixelOrder == 1;
  switch (params->bitsPerPixel) {
    case 8:
      *fetch = FetchGray8;
      return true;
    case 16:
      *fetch = blueFirst ? FetchBgr16 : FetchRgb16;
      return true;
    case 24:
      *fetch = blueFirst ? FetchBgr24 : FetchRgb24;
      return true;
    case 32:
      *fetch = blueFirst ? FetchBgr32 : FetchRgb32;
      return true;
    default:
      *status |= JPEG_ERR_DEPTH;
      return false;
  }
}

bool SetupEncoder(JpegEncoder* e, const JpegEncodeParams* params, FetchFn fetch, ByteStream* input,
                  ByteStream* output, uint8_t passKind, uint16_t* status) {
  input->SetReadOrder(input, STREAM_LITTLE_ENDIAN);
  // Memory streams start little-endian, but markers and lengths go out through Write16 high byte
  // first: 0xFFD8 must be stored as FF D8.
  output->SetWriteOrder(output, STREAM_BIG_ENDIAN);

  e->input = input;
  e->output = output;
  e->status = status;
  e->passKind = passKind;
  e->quality = params->quality;
  e->inputBase = input->Tell(input);
  e->sourceWidth = params->width;
  e->sourceHeight = params->height;
  // Lossless, because validation has limited both sizes to 0xFFFF.
  e->frameWidth = static_cast<uint16_t>(params->width);
  e->frameHeight = static_cast<uint16_t>(params->height);
  e->rowPitch = RowPitch(params->width, params->bitsPerPixel);
  e->fetch = fetch;
  e->encodeBlock = EncodeBlock;
  e->mcusPerRow = 0;
  e->mcuCount = 0;
  e->mcusDone = 0;

  if (params->bitsPerPixel == 8) {
    e->componentCount = 1;
    e->mcuWidth = 8;
    e->mcuHeight = 8;
    e->subsample = nullptr;
  } else {
    e->componentCount = 3;
    switch (params->sampling) {
      case 0:
        e->mcuWidth = 16;
        e->mcuHeight = 16;
        e->subsample = Subsample2x2;
        break;
      case 1:
        e->mcuWidth = 16;
        e->mcuHeight = 8;
        e->subsample = Subsample2x1;
        break;
      default:
        e->mcuWidth = 8;
        e->mcuHeight = 8;
        e->subsample = Subsample1x1;
        break;
    }
  }
  // The table pointers stay null until WriteJpegStream builds the tables. Those tables are its
  // locals, so the pointers hold only while it runs.
  for (int i = 0; i < 3; ++i) {
    JpegComponent* c = &e->components[i];
    c->id = 0;
    c->h = 1;
    c->v = 1;
    c->dcPredictor = 0;
    c->dcTable = nullptr;
    c->acTable = nullptr;
    c->quantTable = nullptr;
  }
  // Only the first component is sampled more densely. A 16 x 16 MCU gives h = v = 2: four blocks
  // plus one for each of the other two components, 6 * 64 = 384 samples, which fills the MCU
  // buffer of EncodeMcus.
  e->components[0].h = static_cast<uint8_t>(e->mcuWidth / 8);
  e->components[0].v = static_cast<uint8_t>(e->mcuHeight / 8);
  return WriteJpegStream(e);
}

// Runs the whole encoder against the counting sink, so params->output is not touched; 0 means
// failure.
uint32_t RunSizePass(const JpegEncodeParams* params, FetchFn fetch, uint16_t* status) {
  ByteStream input, output;
  InitMemoryStream(&input, params->inputBytes, static_cast<uint8_t*>(const_cast<void*>(params->pixels)),
                   status);
  InitCountingSink(&output, status);
  JpegEncoder encoder;
  if (!SetupEncoder(&encoder, params, fetch, &input, &output, PASS_MEASURE, status)) return 0;
  return output.size;
}

uint32_t RunEncodePass(const JpegEncodeParams* params, FetchFn fetch, uint16_t* status) {
  ByteStream input, output;
  InitMemoryStream(&input, params->inputBytes, static_cast<uint8_t*>(const_cast<void*>(params->pixels)),
                   status);
  // On entry outputSize is the buffer's capacity.
  InitMemoryStream(&output, params->outputSize, static_cast<uint8_t*>(params->output), status);
  JpegEncoder encoder;
  if (!SetupEncoder(&encoder, params, fetch, &input, &output, PASS_ENCODE, status)) return 0;
  // The bytes written are in position; size still holds the capacity here.
  return output.position;
}

// A measuring call leaves the exact byte count in outputSize, which can serve unchanged as the
// capacity of a following encode call.
uint16_t EncodeJpegImage(JpegEncodeParams* params, uint8_t mode) {
  uint16_t status = JPEG_STATUS_BASE;
  if (params == nullptr) return status | JPEG_ERR_PARAM;
  FetchFn fetch = nullptr;
  if (!ValidateEncodeParams(params, &status, &fetch)) return status;
  uint32_t result;
  if (mode == JPEG_MODE_MEASURE) {
    result = RunSizePass(params, fetch, &status);
  } else if (mode == JPEG_MODE_ENCODE) {
    result = RunEncodePass(params, fetch, &status);
  } else {
    return status | JPEG_ERR_PARAM;
  }
  // A failed pass stores 0 here, overwriting the capacity, so it must be set again before another
  // encode. Rejected parameters or an unknown mode return earlier and leave it alone.
  params->outputSize = result;
  return result != 0 ? 0 : status;
}

}  // namespace ljpeg
