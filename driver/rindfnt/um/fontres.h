// Layouts of the resources of ZEDQ_FNT.DLL and of the records its exports use. The resources are
// written by tools/fntgen at build time and read by this module (the font list), by the rendering
// core (the resident-font table) and by the tests. Little-endian, byte-packed.
//
//   type 258, ids 1..128   XLPfmHeader, width table, XLPfmExtension, device name, face name,
//                          PCL XL name (the printer font metrics in their resource form)
//   type 259, ids 1..128   XLMetricHeader, IFIMETRICS with its names, width table, XLNameRecord
//   "GLYPHSET", id 1       XLGlyphSetHeader, XLGlyphRun8[cRuns], 32-bit handles
//   type 260, id 1         the same glyph set in the engine's 64-bit form: XLGlyphSetHeader,
//                          16-byte WCRUN records (phg 0: the reader points them at the handles),
//                          32-bit handles
//   RT_VERSION, id 1
//
// Font ids run from 1 to 128, four per family: 4k + 1 regular, + 2 bold, + 3 italic, + 4 bold
// italic. Every resource has language 1033.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <cstddef>

#define XLFONT_RT_PFM 258
#define XLFONT_RT_METRICS 259
#define XLFONT_RT_GLYPHSET64 260
#define XLFONT_GLYPHSET_TYPE u"GLYPHSET"
#define XLFONT_LANGUAGE 1033
#define XLFONT_COUNT 128
#define XLFONT_FACES_PER_FAMILY 4

#define XLFONT_NAME_BYTES 64  // XLFontEntry name: 32 UTF-16 units or 32 ANSI bytes
#define XLFONT_ANSI_NAME_MAX 32
#define XLFONT_FILTER_NAME 32  // XLUserFontItem name: 31 characters and a zero
#define XLFONT_PCL_NAME 16     // the PCL XL font name, blank-padded

#pragma pack(push, 1)

// Type 258: the Windows 3.1 printer font metrics header from dfType on. Offsets are from the start
// of the resource. Metrics are in a 1000-unit em (dfPoints 72 at 1000 dots per inch).
struct XLPfmHeader {
  WORD dfType;
  WORD dfPoints;
  WORD dfVertRes;
  WORD dfHorizRes;
  WORD dfAscent;
  WORD dfInternalLeading;
  WORD dfExternalLeading;
  BYTE dfItalic;
  BYTE dfUnderline;
  BYTE dfStrikeOut;
  WORD dfWeight;
  BYTE dfCharSet;
  WORD dfPixWidth;  // the width of every character of a fixed-pitch font, else 0
  WORD dfPixHeight;
  BYTE dfPitchAndFamily;  // bit 0 set: variable pitch
  WORD dfAvgWidth;
  WORD dfMaxWidth;
  BYTE dfFirstChar;
  BYTE dfLastChar;
  BYTE dfDefaultChar;  // relative to dfFirstChar
  BYTE dfBreakChar;    // relative to dfFirstChar
  WORD dfWidthBytes;
  DWORD dfDevice;  // offset of the device name
  DWORD dfFace;    // offset of the face (family) name
  DWORD dfBitsPointer;
  DWORD dfBitsOffset;
  // followed by the width table: WORD[dfLastChar - dfFirstChar + 2]
};
static_assert(sizeof(XLPfmHeader) == 51);
static_assert(offsetof(XLPfmHeader, dfWeight) == 17);
static_assert(offsetof(XLPfmHeader, dfCharSet) == 19);
static_assert(offsetof(XLPfmHeader, dfPitchAndFamily) == 24);
static_assert(offsetof(XLPfmHeader, dfFirstChar) == 29);
static_assert(offsetof(XLPfmHeader, dfDevice) == 35);
static_assert(offsetof(XLPfmHeader, dfFace) == 39);

struct XLPfmExtension {
  WORD dfSizeFields;  // 30
  DWORD dfExtMetricsOffset;
  DWORD dfExtentTable;
  DWORD dfOriginTable;
  DWORD dfPairKernTable;
  DWORD dfTrackKernTable;
  DWORD dfDriverInfo;  // offset of the 16-character PCL XL font name and a zero
  DWORD dfReserved;
};
static_assert(sizeof(XLPfmExtension) == 30);

// Type 259: header of the metrics for the graphics engine.
struct XLMetricHeader {
  DWORD cjHeader;      // 0: 60
  DWORD cjResource;    // 4: size of the whole resource
  DWORD dpIfiMetrics;  // 8: offset of the IFIMETRICS image (its cjThis counts its names)
  DWORD dpNameRecord;  // 12: offset of the XLNameRecord, 0 = none
  DWORD dwReserved16;
  DWORD dpWidthTable;  // 20: offset of WORD[chLastChar - chFirstChar + 1], 0 = none (fixed pitch)
  DWORD adwReserved[9];
};
static_assert(sizeof(XLMetricHeader) == 60);
static_assert(offsetof(XLMetricHeader, dpIfiMetrics) == 8);
static_assert(offsetof(XLMetricHeader, dpNameRecord) == 12);
static_assert(offsetof(XLMetricHeader, dpWidthTable) == 20);

// The PCL XL font name of a face: 16 characters as the printer's resident font is named (short
// family name on the left, style suffix on the right: "Arial         Bd"), then " B", "  I" or
// " BI" when the printer has no face of that style and must simulate bold (name byte 17 "B") or
// italic (name byte 18 "I").
struct XLNameRecord {
  DWORD dwReserved;  // 0
  WORD cchName;      // 16, or 18/19 with a simulation suffix
  CHAR achName[20];  // zero-padded
  WORD wReserved;
};
static_assert(sizeof(XLNameRecord) == 28);
static_assert(offsetof(XLNameRecord, achName) == 6);

// The glyph sets of the double-byte faces: runs of consecutive UTF-16 values; each glyph handle
// is the character's code page 932 code (lead byte x 256 + trail byte for double-byte codes).
struct XLGlyphSetHeader {
  DWORD cjThis;  // "GLYPHSET": header and runs; type 260: the whole resource
  DWORD flAccel;
  DWORD cGlyphsSupported;
  DWORD cRuns;
};
static_assert(sizeof(XLGlyphSetHeader) == 16);

struct XLGlyphRun8 {  // a run of the "GLYPHSET" resource
  WORD wcLow;
  WORD cGlyphs;
  DWORD dpHandles;  // offset of the run's first handle from the start of the resource
};
static_assert(sizeof(XLGlyphRun8) == 8);

struct XLGlyphRun16 {  // a run of the type-260 resource: the engine's WCRUN
  WORD wcLow;
  WORD cGlyphs;
  DWORD dwPad;
  ULONGLONG phg;  // 0 in the resource
};
static_assert(sizeof(XLGlyphRun16) == 16);
static_assert(offsetof(XLGlyphRun16, phg) == 8);

// An item of the model-data section "XLUserDeviceFont".
struct XLUserFontItem {
  CHAR szName[XLFONT_FILTER_NAME];  // ANSI family name
  DWORD dwEnabled;                  // 0 takes the family out of the font list
};
static_assert(sizeof(XLUserFontItem) == 36);
static_assert(offsetof(XLUserFontItem, dwEnabled) == 32);

// One listed family.
struct XLFontEntry {
  WORD wFamily;                    // 1-based family number (font id / 4 + 1)
  BYTE abName[XLFONT_NAME_BYTES];  // ANSI or UTF-16 family name, zero-filled
  WORD wCharSet;
};
static_assert(sizeof(XLFontEntry) == 68);
static_assert(offsetof(XLFontEntry, abName) == 2);
static_assert(offsetof(XLFontEntry, wCharSet) == 66);

#pragma pack(pop)
