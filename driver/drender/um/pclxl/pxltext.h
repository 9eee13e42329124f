// Font download and text operators of the PCL XL stream: soft-font headers and characters, font
// removal, the cached character attributes, SetFont and Text; the TrueType table readers the font
// code uses; and the text state the text subsystem keeps in the JobBlock.
#pragma once

#include "pclxl/pxlenc.h"

struct DownloadedFont;

#pragma pack(push, 1)
// Text state and the font-download list header (JobBlock bytes 84 to 207).
struct TextJobState {
  DownloadedFont* list;  // 84: the download list, null when absent
  WORD count;            // 92: records in use (at most 200)
  WORD ring;             // 94: slot the next new record takes once the list is full
  WORD currentRecord;    // 96: 0xFFFF none
  WORD currentSubFont;   // 98: 0xFFFF none
  WORD capacity;         // 100: records allocated
  WORD reserved102;
  DWORD currentFontKey;      // 104: font key of the last SetFont
  CHAR currentFontName[64];  // 108: FontName of the last SetFont, zero-padded
  DWORD charGroupOpen;       // 172: a BeginChar is open
  float charScale[2];        // 176
  float charShear[2];        // 184
  float charBold;            // 192
  SHORT charAngle;           // 196: -1 unknown
  DWORD carriedBytes;        // 198: font bytes sent, kept across a replaced device context
  BYTE reserved202[6];
};
static_assert(sizeof(TextJobState) == 124);

// A TrueType character as it goes to WriteReadChar: metrics as stored in the font (big-endian).
struct GlyphDescriptor {
  BYTE leftSideBearing[2];
  BYTE advanceWidth[2];
  DWORD isDefault;    // the font's default character (CharCode 0xFFFF, glyph id 0)
  DWORD isComponent;  // a component of a composite glyph (CharCode 0xFFFF)
  WORD glyphId;
};

// A bitmap character: width is the padded row width in bits, sourceWidth the pixel width of the
// source rows ((sourceWidth + 7) / 8 bytes each).
struct BitmapCharDescriptor {
  SHORT left;
  SHORT top;
  WORD width;
  WORD height;
  WORD sourceWidth;
};

// The font selected with SetFont.
struct FontSelection {
  BYTE name[64];  // byte text, or UTF-16 text when written wide
  WORD charSize;
  WORD symbolSet;
};
#pragma pack(pop)

TextJobState* GetTextState(RenderPdev* pdev);

// Makes a four-letter TrueType tag in the form table readers take it: the characters in file
// order read as a little-endian 32-bit value.
constexpr DWORD TrueTypeTag(char a, char b, char c, char d) {
  return (DWORD)(BYTE)a | ((DWORD)(BYTE)b << 8) | ((DWORD)(BYTE)c << 16) | ((DWORD)(BYTE)d << 24);
}

// Soft-font writers; each adds the bytes it sends to the JobBlock's font memory counter.
void WriteBeginFontHeader(RenderPdev* pdev, const char* name);
void WriteReadFontHeader(RenderPdev* pdev, const BYTE* data, WORD length);
void WriteEndFontHeader(RenderPdev* pdev);
void WriteBeginChar(RenderPdev* pdev, const char* name);
// Returns the number of bytes the character takes in the stream (written and counted).
DWORD WriteReadChar(RenderPdev* pdev, const char* name, const BYTE* data, DWORD length, WORD code,
                    const GlyphDescriptor* glyph, const BitmapCharDescriptor* bitmap, BOOL isBitmap);
// Bytes WriteReadChar would send for a character of `length` data bytes (nothing is written).
DWORD ReadCharSize(DWORD length, BOOL isBitmap);
void WriteEndChar(RenderPdev* pdev);
void WriteRemoveFont(RenderPdev* pdev, const char* name);

// Character attributes: each writes only a change against the cache.
void SetCharScaleCached(RenderPdev* pdev, float x, float y);
void SetCharShearCached(RenderPdev* pdev, float x, float y);
void SetCharBoldValueCached(RenderPdev* pdev, float v);
void SetCharAngleCached(RenderPdev* pdev, SHORT angle);
// Cached attributes after a page start or a full font removal: 0 (or -1, "send again").
void ResetCharAttributeCache(RenderPdev* pdev, bool unknown);

void WriteSetFont(RenderPdev* pdev, const FontSelection* font, BOOL isWide);
void WriteText(RenderPdev* pdev, DWORD ignored, BOOL isWide, BOOL noBlankTest, BOOL dbcs, const void* chars,
               const SHORT* xSpacing, const SHORT* ySpacing, WORD count);
int TextHasInk(DWORD ignored, BOOL isWide, BOOL noBlankTest, BOOL dbcs, const void* chars, WORD count);
int HasNonZeroSpacing(WORD count, const SHORT* values);

// TrueType tables of a font file of fileSize bytes whose member font's offset table starts at
// `base` (0 for a plain font; a collection member's offset otherwise). Every read is checked
// against the file: a table or range outside it reads as absent (0).
//   tag 0: copies `length` raw bytes from file + base + offset; returns length (0 without dest).
//   else: returns the table's length (0 when absent or outside the file) and, with dest, copies
//   `length` bytes from the table's start + offset (0 when that range leaves the table).
// With a device context and no file the table comes from the context's selected font (GetFontData,
// its failure read as 0); with both a context and a file the answer is 0.
DWORD ReadTrueTypeTable(HDC hdc, const BYTE* file, DWORD fileSize, DWORD tag, DWORD offset, BYTE* dest,
                        DWORD length, DWORD base);
// Offset of a table in the file (0 when absent), with its length.
DWORD FindTrueTypeTable(const BYTE* file, DWORD fileSize, DWORD base, DWORD tag, DWORD* length);
// Sum of the lengths of "cvt ", "fpgm", "gdir", "head", "maxp" and "prep", each rounded up to 4.
DWORD GetFontHeaderTablesSize(HDC hdc, const BYTE* file, DWORD fileSize, DWORD base);
DWORD SwapBytes32(DWORD value);
DWORD IntHypot(LONG a, LONG b);
