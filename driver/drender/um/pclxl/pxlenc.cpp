// PCL XL encoder: tables, typed value writers and the raster-image operators.
#include "pclxl/pxlenc.h"

namespace {
// Builds the operator table from runs of consecutive operator bytes.
struct OperatorTableBuilder {
  BYTE t[165];
  constexpr OperatorTableBuilder() : t{} {
    for (int i = 0; i < 165; ++i) t[i] = 0xFF;
    run(0, 0x41, 4);
    run(4, 0x46, 7);
    run(23, 0x4F, 3);
    run(27, 0x52, 2);
    run(30, 0x54, 2);
    run(41, 0x5B, 4);
    run(45, 0x60, 4);
    t[57] = 0x64;
    t[58] = 0x65;
    t[59] = 0x56;
    t[60] = 0x66;
    run(71, 0x67, 4);
    run(81, 0x6B, 2);
    run(84, 0x6D, 13);
    run(105, 0x7A, 4);
    run(109, 0x7F, 3);
    t[112] = 0x84;
    run(114, 0x85, 2);
    t[118] = 0x91;
    t[120] = 0x93;
    t[122] = 0x95;
    run(124, 0x96, 4);
    t[128] = 0x9B;
    t[129] = 0x9D;
    run(130, 0x9E, 6);
    run(142, 0xA8, 3);
    run(145, 0xB0, 3);
    run(153, 0xB3, 2);
    run(158, 0xB5, 2);
    run(161, 0xB8, 2);
    t[163] = 0x5F;
    t[164] = 0x46;
  }
  constexpr void run(int at, int first, int count) {
    for (int i = 0; i < count; ++i) t[at + i] = (BYTE)(first + i);
  }
};
constexpr OperatorTableBuilder kOperators;

void Put16(BYTE* p, WORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
void Put32(BYTE* p, DWORD v) {
  Put16(p, (WORD)v);
  Put16(p + 2, (WORD)(v >> 16));
}
DWORD FloatBits(float f) {
  DWORD bits;
  __builtin_memcpy(&bits, &f, 4);
  return bits;
}
void Tag(RenderPdev* pdev, BYTE index) {
  PxlWriteBytes(pdev, &DataTypeTags[index], 1);
}
void Value16(RenderPdev* pdev, WORD v) {
  BYTE b[2];
  Put16(b, v);
  PxlWriteBytes(pdev, b, 2);
}
void Value32(RenderPdev* pdev, DWORD v) {
  BYTE b[4];
  Put32(b, v);
  PxlWriteBytes(pdev, b, 4);
}
void ArrayHead(RenderPdev* pdev, BYTE arrayTag, WORD count) {
  Tag(pdev, arrayTag);
  Tag(pdev, TAG_uint16);
  Value16(pdev, count);
}
}  // namespace

const BYTE OperatorTable[165] = {
#define E(i) kOperators.t[i]
#define R10(b) E(b), E(b + 1), E(b + 2), E(b + 3), E(b + 4), E(b + 5), E(b + 6), E(b + 7), E(b + 8), E(b + 9)
    R10(0),   R10(10),  R10(20),  R10(30),  R10(40),  R10(50), R10(60), R10(70), R10(80), R10(90), R10(100),
    R10(110), R10(120), R10(130), R10(140), R10(150), E(160),  E(161),  E(162),  E(163),  E(164),
#undef R10
#undef E
};

const BYTE DataTypeTags[26] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xE0, 0xE1, 0xE2,
                               0xE3, 0xE4, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xFA, 0xFB, 0xF8, 0xF9, 0xC5, 0xD5};

int PxlOperator(RenderPdev* pdev, BYTE operatorNumber) {
  if (operatorNumber >= sizeof OperatorTable) return 0;
  PxlWriteBytes(pdev, &OperatorTable[operatorNumber], 1);
  return 1;
}

void PxlWriteUByte(RenderPdev* pdev, BYTE value, int asAttribute) {
  Tag(pdev, asAttribute ? TAG_attr_ubyte : TAG_ubyte);
  PxlWriteBytes(pdev, &value, 1);
}
void PxlWriteUInt16(RenderPdev* pdev, WORD value, int asAttribute) {
  Tag(pdev, asAttribute ? TAG_attr_uint16 : TAG_uint16);
  Value16(pdev, value);
}
void PxlWriteSInt16(RenderPdev* pdev, SHORT value) {
  Tag(pdev, TAG_sint16);
  Value16(pdev, (WORD)value);
}
void PxlWriteUInt32(RenderPdev* pdev, DWORD value) {
  Tag(pdev, TAG_uint32);
  Value32(pdev, value);
}
void PxlWriteReal32(RenderPdev* pdev, float value) {
  Tag(pdev, TAG_real32);
  Value32(pdev, FloatBits(value));
}
void PxlWriteUInt16XY(RenderPdev* pdev, WORD x, WORD y) {
  Tag(pdev, TAG_uint16_xy);
  Value16(pdev, x);
  Value16(pdev, y);
}
void PxlWriteSInt16XY(RenderPdev* pdev, SHORT x, SHORT y) {
  Tag(pdev, TAG_sint16_xy);
  Value16(pdev, (WORD)x);
  Value16(pdev, (WORD)y);
}
void PxlWriteReal32XY(RenderPdev* pdev, float x, float y) {
  PxlWriteReal32XYBits(pdev, FloatBits(x), FloatBits(y));
}
void PxlWriteReal32XYBits(RenderPdev* pdev, DWORD x, DWORD y) {
  Tag(pdev, TAG_real32_xy);
  Value32(pdev, x);
  Value32(pdev, y);
}
void PxlWriteUInt16Box(RenderPdev* pdev, WORD x1, WORD y1, WORD x2, WORD y2) {
  Tag(pdev, TAG_uint16_box);
  Value16(pdev, x1);
  Value16(pdev, y1);
  Value16(pdev, x2);
  Value16(pdev, y2);
}
void PxlWriteSInt16Box(RenderPdev* pdev, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  Tag(pdev, TAG_sint16_box);
  Value16(pdev, (WORD)x1);
  Value16(pdev, (WORD)y1);
  Value16(pdev, (WORD)x2);
  Value16(pdev, (WORD)y2);
}
void PxlWriteUByteArray(RenderPdev* pdev, const BYTE* bytes, WORD count) {
  ArrayHead(pdev, TAG_ubyte_array, count);
  if (count) PxlWriteBytes(pdev, bytes, count);
}
void PxlWriteUInt16Array(RenderPdev* pdev, const WORD* values, WORD count) {
  ArrayHead(pdev, TAG_uint16_array, count);
  for (WORD i = 0; i < count; ++i) Value16(pdev, values[i]);
}
void PxlWriteSInt16Array(RenderPdev* pdev, const SHORT* values, WORD count) {
  ArrayHead(pdev, TAG_sint16_array, count);
  for (WORD i = 0; i < count; ++i) Value16(pdev, (WORD)values[i]);
}

BYTE ImageDepthCode(DWORD code) {
  switch (code) {
    case 1:
      return 0;  // e1Bit
    case 2:
      return 1;  // e4Bit
    default:
      return 2;  // e8Bit (codes 3 and 5)
  }
}

void WriteBeginImage(RenderPdev* pdev, WORD sourceWidth, WORD sourceHeight, WORD depthCode, BYTE colorMapping,
                     const RECTL* destination) {
  PxlSeq s;
  s.ubyteAttr(colorMapping, 0x64);
  s.ubyteAttr(ImageDepthCode(depthCode), 0x62);
  s.uint16Attr(sourceWidth, 0x6C);
  s.uint16Attr(sourceHeight, 0x6B);
  s.uint16xyAttr((WORD)(destination->right - destination->left),
                 (WORD)(destination->bottom - destination->top), 0x67);
  s.op(OP_BeginImage);
  s.send(pdev);
}

void WriteReadImage(RenderPdev* pdev, const BYTE* data, WORD startLine, WORD blockHeight, DWORD byteCount,
                    BYTE compressMode) {
  PxlSeq s;
  s.uint16Attr(startLine, 0x6D);
  s.uint16Attr(blockHeight, 0x63);
  s.ubyteAttr(compressMode, 0x65);
  s.op(OP_ReadImage);
  s.dataLength(byteCount);
  s.send(pdev);
  if (byteCount && data) PxlWriteBytes(pdev, data, byteCount);
}

void WriteEndImage(RenderPdev* pdev) {
  PxlOperator(pdev, OP_EndImage);
}

DWORD MillionthsToReal32(LONG value) {
  if (value == 0) return 0;
  DWORD sign = value < 0 ? 0x80000000u : 0;
  ULONGLONG m = value < 0 ? (ULONGLONG)(-(LONGLONG)value) : (ULONGLONG)value;
  ULONGLONG i = m / 1000000, r = m % 1000000;
  // Significant bits collected high first; `count` of them, at most 64 kept.
  ULONGLONG bits = 0;
  int count = 0, intBits = 0, leadingZeros = 0;
  while (i >> intBits) ++intBits;
  bits = i;
  count = intBits;
  int produced = 0;
  bool started = intBits != 0;
  while (r != 0 && produced < 32) {
    r *= 2;
    int bit = 0;
    if (r >= 1000000) {
      bit = 1;
      r -= 1000000;
    }
    if (!started) {
      if (!bit) {
        ++leadingZeros;
        continue;
      }
      started = true;
    }
    bits = (bits << 1) | (ULONGLONG)bit;
    ++count;
    ++produced;
  }
  int exponent = intBits ? 126 + intBits : 126 - leadingZeros;
  // Keep 24 significant bits (the leading 1 and 23 mantissa bits); more than 24 rounds up.
  ULONGLONG mant;
  if (count > 24) {
    mant = (bits >> (count - 24)) + 1;
    if (mant >> 24) {
      mant >>= 1;
      ++exponent;
    }
  } else {
    mant = bits << (24 - count);
  }
  return sign | ((DWORD)exponent << 23) | ((DWORD)mant & 0x7FFFFF);
}
