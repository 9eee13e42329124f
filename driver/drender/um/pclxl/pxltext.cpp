// Font download and text operators, the cached character attributes and the TrueType table readers.
#include "pclxl/pxltext.h"

#include <cmath>
#include <cstring>

#include "frame/jobsettings.h"
#include "pclxl/pxlstate.h"

namespace {
// Attribute ids.
constexpr BYTE kCharAngle = 0xA1, kCharCode = 0xA2, kCharDataSize = 0xA3, kCharScale = 0xA4,
               kCharShear = 0xA5, kCharSize = 0xA6, kFontHeaderLength = 0xA7, kFontName = 0xA8,
               kFontFormat = 0xA9, kSymbolSet = 0xAA, kTextData = 0xAB, kXSpacingData = 0xAF,
               kYSpacingData = 0xB0, kCharBoldValue = 0xB1;

void Attr(RenderPdev* pdev, BYTE id) {
  BYTE b[2] = {DataTypeTags[TAG_attr_ubyte], id};
  PxlWriteBytes(pdev, b, 2);
}

WORD NameLength(const char* name) {
  WORD n = 0;
  while (name && n < 63 && name[n]) ++n;
  return n;
}

void FontNameAttr(RenderPdev* pdev, const char* name) {
  PxlWriteUByteArray(pdev, reinterpret_cast<const BYTE*>(name), NameLength(name));
  Attr(pdev, kFontName);
}

void AddSent(RenderPdev* pdev, DWORD bytes) {
  pdev->job.fontMemoryUsed += bytes;
}

void PutBE16(BYTE* p, WORD v) {
  p[0] = (BYTE)(v >> 8);
  p[1] = (BYTE)v;
}

WORD GetBE16(const BYTE* p) {
  return (WORD)((p[0] << 8) | p[1]);
}
DWORD GetBE32(const BYTE* p) {
  return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3];
}

bool SameFloat(float a, float b) {
  return !std::isnan(a) && !std::isnan(b) && a == b;
}
}  // namespace

TextJobState* GetTextState(RenderPdev* pdev) {
  return reinterpret_cast<TextJobState*>(reinterpret_cast<BYTE*>(&pdev->job) + 84);
}

// ---- soft fonts ----

void WriteBeginFontHeader(RenderPdev* pdev, const char* name) {
  AddSent(pdev, 7);
  FontNameAttr(pdev, name);
  PxlSeq s;
  s.ubyteAttr(0, kFontFormat);
  s.op(OP_BeginFontHeader);
  s.send(pdev);
}

void WriteReadFontHeader(RenderPdev* pdev, const BYTE* data, WORD length) {
  AddSent(pdev, length);
  PxlSeq s;
  s.uint16Attr(length, kFontHeaderLength);
  s.op(OP_ReadFontHeader);
  s.tag(TAG_dataLength);
  s.u32(length);
  s.send(pdev);
  if (length) PxlWriteBytes(pdev, data, length);
}

void WriteEndFontHeader(RenderPdev* pdev) {
  AddSent(pdev, 1);
  PxlOperator(pdev, OP_EndFontHeader);
}

void WriteBeginChar(RenderPdev* pdev, const char* name) {
  AddSent(pdev, 3);
  TextJobState* ts = GetTextState(pdev);
  if (ts->charGroupOpen) return;
  FontNameAttr(pdev, name);
  PxlOperator(pdev, OP_BeginChar);
  ts->charGroupOpen = 1;
}

DWORD ReadCharSize(DWORD length, BOOL isBitmap) {
  DWORD size = length + 10;
  DWORD prefix = (isBitmap && size < 256) ? 2 : 5;
  return 3 + 13 + prefix + size;
}

DWORD WriteReadChar(RenderPdev* pdev, const char* name, const BYTE* data, DWORD length, WORD code,
                    const GlyphDescriptor* glyph, const BitmapCharDescriptor* bitmap, BOOL isBitmap) {
  WriteBeginChar(pdev, name);
  DWORD size = length + 10;
  PxlSeq s;
  BYTE head[10] = {};
  if (!isBitmap) {
    bool special = glyph && (glyph->isDefault || glyph->isComponent);
    s.uint16Attr(special ? 0xFFFF : code, kCharCode);
    s.tag(TAG_uint32);
    s.u32(size);
    s.attr(kCharDataSize);
    s.op(OP_ReadChar);
    s.tag(TAG_dataLength);
    s.u32(size);
    s.send(pdev);
    head[0] = 1;
    head[1] = 1;
    PutBE16(head + 2, (WORD)(length + 8));
    if (glyph) {
      std::memcpy(head + 4, glyph->leftSideBearing, 2);
      std::memcpy(head + 6, glyph->advanceWidth, 2);
      PutBE16(head + 8, glyph->isDefault ? 0 : glyph->glyphId);
    }
    PxlWriteBytes(pdev, head, 10);
    if (length && data) PxlWriteBytes(pdev, data, length);
    AddSent(pdev, 13 + 5 + size);
    return 3 + 13 + 5 + size;
  }
  s.uint16Attr(code, kCharCode);
  s.tag(TAG_uint32);
  s.u32(size);
  s.attr(kCharDataSize);
  s.op(OP_ReadChar);
  s.dataLength(size);
  DWORD prefix = size < 256 ? 2 : 5;
  s.send(pdev);
  BitmapCharDescriptor b = bitmap ? *bitmap : BitmapCharDescriptor{};
  PutBE16(head + 2, (WORD)b.left);
  PutBE16(head + 4, (WORD)b.top);
  PutBE16(head + 6, b.width);
  PutBE16(head + 8, b.height);
  PxlWriteBytes(pdev, head, 10);
  // Each source row, widened with zero bytes to the padded row width.
  DWORD srcRow = (b.sourceWidth + 7u) / 8u;
  DWORD pad = b.width > b.sourceWidth ? (DWORD)(b.width - b.sourceWidth) / 8u : 0;
  DWORD rowOut = srcRow + pad;
  static const BYTE kZeros[64] = {};
  DWORD written = 0;
  for (DWORD y = 0; y < b.height && written + rowOut <= length; ++y) {
    if (data) PxlWriteBytes(pdev, data + (size_t)y * srcRow, srcRow);
    for (DWORD left = pad; left;) {
      DWORD n = left < sizeof kZeros ? left : (DWORD)sizeof kZeros;
      PxlWriteBytes(pdev, kZeros, n);
      left -= n;
    }
    written += rowOut;
  }
  // Whatever the descriptor leaves short of the announced length goes out as zeros.
  for (DWORD left = length - written; left;) {
    DWORD n = left < sizeof kZeros ? left : (DWORD)sizeof kZeros;
    PxlWriteBytes(pdev, kZeros, n);
    left -= n;
  }
  AddSent(pdev, 13 + prefix + size);
  return 3 + 13 + prefix + size;
}

void WriteEndChar(RenderPdev* pdev) {
  TextJobState* ts = GetTextState(pdev);
  if (!ts->charGroupOpen) return;
  PxlOperator(pdev, OP_EndChar);
  ts->charGroupOpen = 0;
  AddSent(pdev, 1);
}

void WriteRemoveFont(RenderPdev* pdev, const char* name) {
  FontNameAttr(pdev, name);
  PxlOperator(pdev, OP_RemoveFont);
}

// ---- character attributes ----

void SetCharScaleCached(RenderPdev* pdev, float x, float y) {
  TextJobState* ts = GetTextState(pdev);
  if (SameFloat(ts->charScale[0], x) && SameFloat(ts->charScale[1], y)) return;
  PxlWriteReal32XY(pdev, x, y);
  Attr(pdev, kCharScale);
  PxlOperator(pdev, OP_SetCharScale);
  ts->charScale[0] = x;
  ts->charScale[1] = y;
  ts->charAngle = -1;
}

void SetCharShearCached(RenderPdev* pdev, float x, float y) {
  TextJobState* ts = GetTextState(pdev);
  if (SameFloat(ts->charShear[0], x) && SameFloat(ts->charShear[1], y)) return;
  PxlWriteReal32XY(pdev, x, y);
  Attr(pdev, kCharShear);
  PxlOperator(pdev, OP_SetCharShear);
  ts->charShear[0] = x;
  ts->charShear[1] = y;
}

void SetCharBoldValueCached(RenderPdev* pdev, float v) {
  TextJobState* ts = GetTextState(pdev);
  if (SameFloat(ts->charBold, v)) return;
  PxlWriteReal32(pdev, v);
  Attr(pdev, kCharBoldValue);
  PxlOperator(pdev, OP_SetCharBoldValue);
  ts->charBold = v;
}

void SetCharAngleCached(RenderPdev* pdev, SHORT angle) {
  TextJobState* ts = GetTextState(pdev);
  if (ts->charAngle == angle && angle != -1) return;
  PxlSeq s;
  s.sint16Attr(angle, kCharAngle);
  s.op(OP_SetCharAngle);
  s.send(pdev);
  ts->charAngle = angle;
}

void ResetCharAttributeCache(RenderPdev* pdev, bool unknown) {
  TextJobState* ts = GetTextState(pdev);
  float v = unknown ? -1.0f : 0.0f;
  ts->charScale[0] = ts->charScale[1] = v;
  ts->charShear[0] = ts->charShear[1] = v;
  ts->charBold = v;
  ts->charAngle = unknown ? -1 : 0;
}

// ---- font selection and text ----

void WriteSetFont(RenderPdev* pdev, const FontSelection* font, BOOL isWide) {
  if (isWide) {
    WORD units[32];
    WORD n = 0;
    while (n < 32) {
      WORD u = (WORD)(font->name[2 * n] | (font->name[2 * n + 1] << 8));
      if (!u) break;
      units[n++] = u;
    }
    PxlWriteUInt16Array(pdev, units, n);
  } else {
    WORD n = 0;
    while (n < 64 && font->name[n]) ++n;
    PxlWriteUByteArray(pdev, font->name, n);
  }
  Attr(pdev, kFontName);
  PxlSeq s;
  s.uint16Attr(font->charSize, kCharSize);
  s.uint16Attr(font->symbolSet, kSymbolSet);
  s.op(OP_SetFont);
  s.send(pdev);
}

int HasNonZeroSpacing(WORD count, const SHORT* values) {
  if (!values) return 0;
  for (WORD i = 0; i < count; ++i)
    if (values[i]) return 1;
  return 0;
}

int TextHasInk(DWORD, BOOL isWide, BOOL noBlankTest, BOOL dbcs, const void* chars, WORD count) {
  if (noBlankTest) return 1;
  if (!chars) return 0;
  for (WORD i = 0; i < count; ++i) {
    if (isWide) {
      WORD c = static_cast<const WORD*>(chars)[i];
      if (c == 13 || c == 32) continue;
      if (dbcs && (c == 0x8140 || c == 0x0D0A)) continue;
      return 1;
    }
    BYTE c = static_cast<const BYTE*>(chars)[i];
    if ((c >= 9 && c <= 13) || c == 32) continue;
    return 1;
  }
  return 0;
}

void WriteText(RenderPdev* pdev, DWORD ignored, BOOL isWide, BOOL noBlankTest, BOOL dbcs, const void* chars,
               const SHORT* xSpacing, const SHORT* ySpacing, WORD count) {
  JobBlock* job = &pdev->job;
  if (OemU8(GetOemDev(pdev->devModeObject), OEM_bStopBlankPaper) && !(job->pageHasMarks & 1) &&
      !job->watermarkDrawing && TextHasInk(ignored, isWide, noBlankTest, dbcs, chars, count) &&
      !GetStateScalars(pdev)->brushWhite)
    job->pageHasMarks |= 1;
  if (isWide)
    PxlWriteUInt16Array(pdev, static_cast<const WORD*>(chars), count);
  else
    PxlWriteUByteArray(pdev, static_cast<const BYTE*>(chars), count);
  Attr(pdev, kTextData);
  if (count > 1) {
    if (HasNonZeroSpacing(count, xSpacing)) {
      PxlWriteSInt16Array(pdev, xSpacing, count);
      Attr(pdev, kXSpacingData);
    }
    if (HasNonZeroSpacing(count, ySpacing)) {
      PxlWriteSInt16Array(pdev, ySpacing, count);
      Attr(pdev, kYSpacingData);
    }
  }
  PxlOperator(pdev, OP_Text);
}

// ---- TrueType tables ----

DWORD FindTrueTypeTable(const BYTE* file, DWORD fileSize, DWORD base, DWORD tag, DWORD* length) {
  if (length) *length = 0;
  if (!file || base > fileSize || fileSize - base < 12) return 0;
  const BYTE* dir = file + base;
  DWORD n = GetBE16(dir + 4);
  if ((DWORD)(fileSize - base - 12) / 16 < n) return 0;
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* rec = dir + 12 + 16 * i;
    if (std::memcmp(rec, &tag, 4) != 0) continue;  // the tag's bytes are in file order
    DWORD offset = GetBE32(rec + 8), len = GetBE32(rec + 12);
    if (offset > fileSize || len > fileSize - offset) return 0;  // outside the file: absent
    if (length) *length = len;
    return offset;
  }
  return 0;
}

DWORD ReadTrueTypeTable(HDC hdc, const BYTE* file, DWORD fileSize, DWORD tag, DWORD offset, BYTE* dest,
                        DWORD length, DWORD base) {
  if (hdc && file) return 0;  // one source only
  if (hdc) {
    // The font selected into the device context; a table the font does not have reads as 0.
    const DWORD got = GetFontData(hdc, tag, offset, dest, length);
    return got == GDI_ERROR ? 0 : got;
  }
  if (!file) return 0;
  if (tag == 0) {
    if (!dest) return 0;
    if (base > fileSize || offset > fileSize - base || length > fileSize - base - offset) return 0;
    std::memcpy(dest, file + base + offset, length);
    return length;
  }
  DWORD tableLength = 0;
  DWORD at = FindTrueTypeTable(file, fileSize, base, tag, &tableLength);
  if (!tableLength) return 0;
  if (dest) {
    if (offset > tableLength || length > tableLength - offset) return 0;
    std::memcpy(dest, file + at + offset, length);
  }
  return tableLength;
}

DWORD GetFontHeaderTablesSize(HDC hdc, const BYTE* file, DWORD fileSize, DWORD base) {
  static const DWORD kTags[6] = {TrueTypeTag('c', 'v', 't', ' '), TrueTypeTag('f', 'p', 'g', 'm'),
                                 TrueTypeTag('g', 'd', 'i', 'r'), TrueTypeTag('h', 'e', 'a', 'd'),
                                 TrueTypeTag('m', 'a', 'x', 'p'), TrueTypeTag('p', 'r', 'e', 'p')};
  DWORD total = 0;
  for (DWORD tag : kTags)
    total += (ReadTrueTypeTable(hdc, file, fileSize, tag, 0, nullptr, 0, base) + 3) & ~3u;
  return total;
}

DWORD SwapBytes32(DWORD v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

DWORD IntHypot(LONG a, LONG b) {
  ULONGLONG x = (ULONGLONG)(a < 0 ? -(LONGLONG)a : (LONGLONG)a);
  ULONGLONG y = (ULONGLONG)(b < 0 ? -(LONGLONG)b : (LONGLONG)b);
  if (x == 0) return (DWORD)y;
  if (y == 0) return (DWORD)x;
  ULONGLONG sum = x * x + y * y;
  ULONGLONG r = (ULONGLONG)std::sqrt((double)sum);
  while (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  while (r * r < sum) ++r;
  return (DWORD)r;
}
