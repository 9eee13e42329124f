// The module's one export.
#include "jpeg_encoder.h"
#include "zedq/export.h"

ZEDQ_EXPORT uint16_t Jpeg_EncodeStart(JpegEncodeParams* params, uint8_t mode) {
  return ljpeg::EncodeJpegImage(params, mode);
}
