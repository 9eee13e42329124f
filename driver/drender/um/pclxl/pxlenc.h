// PCL XL encoder: the operator and data-type tables, the typed value writers (binary, low byte
// first) and the raster-image operators. Every byte goes through the one byte sink.
#pragma once

#include "frame/output.h"
#include "frame/rndpdev.h"

// Writer operator numbers (index into OperatorTable).
enum PxlOp : BYTE {
  OP_BeginSession = 0,
  OP_EndSession = 1,
  OP_BeginPage = 2,
  OP_EndPage = 3,
  OP_VendorUniqueLow = 4,
  OP_OpenDataSource = 6,
  OP_CloseDataSource = 7,
  OP_BeginFontHeader = 23,
  OP_ReadFontHeader = 24,
  OP_EndFontHeader = 25,
  OP_BeginChar = 27,
  OP_ReadChar = 28,
  OP_EndChar = 30,
  OP_RemoveFont = 31,
  OP_BeginStream = 41,
  OP_ReadStream = 42,
  OP_EndStream = 43,
  OP_ExecStream = 44,
  OP_PopGS = 45,
  OP_PushGS = 46,
  OP_SetClipReplace = 47,
  OP_SetBrushSource = 48,
  OP_SetCharAngle = 57,
  OP_SetCharScale = 58,
  OP_SetCharShear = 60,
  OP_SetClipIntersect = 71,
  OP_SetClipRectangle = 72,
  OP_SetClipToPage = 73,
  OP_SetColorSpace = 74,
  OP_SetCursor = 81,
  OP_SetCursorRel = 82,
  OP_SetFillMode = 85,
  OP_SetFont = 86,
  OP_SetLineDash = 87,
  OP_SetLineCap = 88,
  OP_SetLineJoin = 89,
  OP_SetPageDefaultCTM = 91,
  OP_SetPageOrigin = 92,
  OP_SetPageRotation = 93,
  OP_SetPageScale = 94,
  OP_SetPaintTxMode = 95,
  OP_SetPenSource = 96,
  OP_SetPenWidth = 105,
  OP_SetROP = 106,
  OP_SetSourceTxMode = 107,
  OP_SetCharBoldValue = 108,
  OP_SetClipMode = 109,
  OP_CloseSubPath = 112,
  OP_NewPath = 114,
  OP_PaintPath = 115,
  OP_BezierPath = 120,
  OP_BezierRelPath = 122,
  OP_LinePath = 128,
  OP_LineRelPath = 129,
  OP_Rectangle = 132,
  OP_RectanglePath = 133,
  OP_Text = 142,
  OP_BeginImage = 145,
  OP_ReadImage = 146,
  OP_EndImage = 147,
  OP_BeginRastPattern = 153,
  OP_ReadRastPattern = 154,
  OP_EndRastPattern = 158,
  OP_RemoveStream = 163,
  OP_VendorUnique = 164,
};

// Indexes into DataTypeTags.
enum PxlTagIndex : BYTE {
  TAG_ubyte,
  TAG_uint16,
  TAG_uint32,
  TAG_sint16,
  TAG_sint32,
  TAG_ubyte_xy,
  TAG_uint16_xy,
  TAG_uint32_xy,
  TAG_sint16_xy,
  TAG_sint32_xy,
  TAG_ubyte_box,
  TAG_uint16_box,
  TAG_uint32_box,
  TAG_sint16_box,
  TAG_sint32_box,
  TAG_ubyte_array,
  TAG_uint16_array,
  TAG_uint32_array,
  TAG_sint16_array,
  TAG_sint32_array,
  TAG_dataLength,
  TAG_dataLengthByte,
  TAG_attr_ubyte,
  TAG_attr_uint16,
  TAG_real32,
  TAG_real32_xy,
};

extern const BYTE OperatorTable[165];
extern const BYTE DataTypeTags[26];

int PxlOperator(RenderPdev* pdev, BYTE operatorNumber);
void PxlWriteUByte(RenderPdev* pdev, BYTE value, int asAttribute);
void PxlWriteUInt16(RenderPdev* pdev, WORD value, int asAttribute);
void PxlWriteSInt16(RenderPdev* pdev, SHORT value);
void PxlWriteUInt32(RenderPdev* pdev, DWORD value);
void PxlWriteReal32(RenderPdev* pdev, float value);
void PxlWriteUInt16XY(RenderPdev* pdev, WORD x, WORD y);
void PxlWriteSInt16XY(RenderPdev* pdev, SHORT x, SHORT y);
void PxlWriteReal32XY(RenderPdev* pdev, float x, float y);
void PxlWriteReal32XYBits(RenderPdev* pdev, DWORD x, DWORD y);
void PxlWriteUInt16Box(RenderPdev* pdev, WORD x1, WORD y1, WORD x2, WORD y2);
void PxlWriteSInt16Box(RenderPdev* pdev, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
void PxlWriteUByteArray(RenderPdev* pdev, const BYTE* bytes, WORD count);
void PxlWriteUInt16Array(RenderPdev* pdev, const WORD* values, WORD count);
void PxlWriteSInt16Array(RenderPdev* pdev, const SHORT* values, WORD count);

BYTE ImageDepthCode(DWORD code);
void WriteBeginImage(RenderPdev* pdev, WORD sourceWidth, WORD sourceHeight, WORD depthCode, BYTE colorMapping,
                     const RECTL* destination);
void WriteReadImage(RenderPdev* pdev, const BYTE* data, WORD startLine, WORD blockHeight, DWORD byteCount,
                    BYTE compressMode);
void WriteEndImage(RenderPdev* pdev);

// value / 1,000,000 as IEEE single bits, rounded up (away from zero) to 24 significant bits.
DWORD MillionthsToReal32(LONG value);

// Small helper to build a fixed operator sequence in a local buffer and hand it to the sink once.
struct PxlSeq {
  BYTE b[96];
  DWORD n = 0;
  void u8(BYTE v) { b[n++] = v; }
  void u16(WORD v) {
    b[n++] = (BYTE)v;
    b[n++] = (BYTE)(v >> 8);
  }
  void u32(DWORD v) {
    u16((WORD)v);
    u16((WORD)(v >> 16));
  }
  void tag(BYTE index) { u8(DataTypeTags[index]); }
  void attr(BYTE id) {
    tag(TAG_attr_ubyte);
    u8(id);
  }
  void op(BYTE number) { u8(OperatorTable[number]); }
  void ubyteAttr(BYTE v, BYTE id) {
    tag(TAG_ubyte);
    u8(v);
    attr(id);
  }
  void uint16Attr(WORD v, BYTE id) {
    tag(TAG_uint16);
    u16(v);
    attr(id);
  }
  void sint16Attr(SHORT v, BYTE id) {
    tag(TAG_sint16);
    u16((WORD)v);
    attr(id);
  }
  void uint16xyAttr(WORD x, WORD y, BYTE id) {
    tag(TAG_uint16_xy);
    u16(x);
    u16(y);
    attr(id);
  }
  void sint16xyAttr(SHORT x, SHORT y, BYTE id) {
    tag(TAG_sint16_xy);
    u16((WORD)x);
    u16((WORD)y);
    attr(id);
  }
  // Embedded-data length: one byte up to 255, else four.
  void dataLength(DWORD length) {
    if (length <= 255) {
      tag(TAG_dataLengthByte);
      u8((BYTE)length);
    } else {
      tag(TAG_dataLength);
      u32(length);
    }
  }
  void send(RenderPdev* pdev) {
    PxlWriteBytes(pdev, b, n);
    n = 0;
  }
};
