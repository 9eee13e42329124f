// Text and fonts of the rendering core: the printer-resident font table and the engine's font
// queries, the resident double-byte repertoire, the download list with its font memory budget, the
// TrueType soft-font download, glyph spacing and angles, and text output.
#pragma once

#include "frame/rndpdev.h"
#include "pclxl/pxltext.h"

#define DEVFONT_COUNT 128
#define DOWNLOAD_LIST_FIRST 20
#define DOWNLOAD_LIST_MAX 200
#define NO_INDEX 0xFFFF

#pragma pack(push, 1)
// One printer-resident font (74 bytes, packed back to back in a 128-entry table).
struct DevFontEntry {
  IFIMETRICS* metrics;    // 0: own patched copy, null when the resource is missing
  FD_GLYPHSET* glyphSet;  // 8
  FLOATL transform[4];    // 16: XFORML of the last QueryDevFontData realization
  BYTE reserved32[8];     // 32
  WORD widthTableSize;    // 40
  WORD* widthTable;       // 42 (unaligned)
  CHAR name[20];          // 50: 16-character PCL XL name, zero at byte 66
  WORD symbolSet;         // 70
  BYTE boldSimulation;    // 72
  BYTE italicSimulation;  // 73
};
static_assert(sizeof(DevFontEntry) == 74);
static_assert(offsetof(DevFontEntry, glyphSet) == 8 && offsetof(DevFontEntry, transform) == 16 &&
              offsetof(DevFontEntry, widthTableSize) == 40 && offsetof(DevFontEntry, widthTable) == 42 &&
              offsetof(DevFontEntry, name) == 50 && offsetof(DevFontEntry, symbolSet) == 70 &&
              offsetof(DevFontEntry, boldSimulation) == 72 && offsetof(DevFontEntry, italicSimulation) == 73);

// The device context's resident-font block (64 bytes at RenderPdev byte 29984).
struct DevFontBlock {
  BYTE shared;  // 1: the table's fonts are the driver's shared set (see LoadDeviceFontModule)
  BYTE reserved1[47];
  WORD state;  // 48
  BYTE reserved50[6];
  DevFontEntry* table;  // 56
};
static_assert(sizeof(DevFontBlock) == 64 && offsetof(DevFontBlock, table) == 56);

// Sub-font of a downloaded font: which character codes were sent (8204 bytes).
struct SubFontBlock {
  DWORD key;         // font key for bitmap characters, 0 for outline characters
  DWORD style;       // outline: 0, 1 bold, 2 italic, 4 bold italic
  DWORD glyphIndex;  // outline: characters sent for glyph-index text
  DWORD sent[2048];  // code c is bit 31 - (c mod 32) of word c / 32
};
static_assert(sizeof(SubFontBlock) == 8204);

// One soft font on the printer (80 bytes).
struct DownloadedFont {
  CHAR name[64];
  WORD subCount;
  BYTE reserved66[6];
  SubFontBlock** subs;
};
static_assert(sizeof(DownloadedFont) == 80);

// Per-font block on FONTOBJ pvConsumer: the cmap copy and the table offsets of the font file.
struct FontTableCache {
  DWORD filled;           // 0: head and maxp values read
  DWORD inUse;            // 4: the block owns its cmap copy (released by DrvDestroyFont)
  BYTE* cmapCopy;         // 8
  WORD segCount;          // 16
  WORD segBytes;          // 18
  WORD startOffset;       // 20
  WORD endOffset;         // 22
  WORD deltaOffset;       // 24
  WORD indexToLocFormat;  // 26
  WORD numGlyphs;         // 28
  WORD cmapEncoding;      // 30
  DWORD cmapOffset;       // 32
  DWORD locaOffset;       // 36
  DWORD glyfOffset;       // 40
  DWORD hmtxOffset;       // 44
  WORD numberOfHMetrics;  // 48
  WORD cmapLength;        // 50
  DWORD tablesChecked;    // 52: 1 usable, 2 unusable
};
static_assert(sizeof(FontTableCache) == 56);
#pragma pack(pop)

// A font file in memory as the engine maps it: the whole file and the member's offset table.
struct TrueTypeFile {
  const BYTE* data;
  DWORD size;
  DWORD base;  // offset of the member font's offset table (0 for a plain font)
};

// ---- resident fonts (table, events, queries) ----
DevFontBlock* GetDevFontBlock(RenderPdev* pdev);
DWORD DevFontCount(RenderPdev* pdev);  // N from the OEMDEV count byte
const void* FindFontResource(RenderPdev* pdev, int id, int type, DWORD* size);
// The font module of a device context, loaded from its path. The first time the driver loads a
// module it keeps a reference of its own on it (so that its handle names the same file for as long)
// and the resident fonts built from it are built once and shared by every device context made from
// it: their metrics, glyph sets and widths depend only on the module's resources. A loader that gives
// every load a mapping of its own leaves each device context to build its own.
HANDLE LoadDeviceFontModule(LPCWSTR path);
// Lets go of the shared fonts and of the driver's references on the font modules once no device
// context's table holds them (the driver is disabled or unloaded).
void ReleaseSharedDevFonts();
BOOL BuildDevFontTable(RenderPdev* pdev);
void FreeDevFontTable(RenderPdev* pdev);
BOOL LoadDevFontEntry(RenderPdev* pdev, DevFontEntry* entry, WORD index);
PIFIMETRICS QueryDevFont(RenderPdev* pdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID QueryDevFontTree(RenderPdev* pdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG QueryDevFontData(RenderPdev* pdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                      ULONG cjSize);
LONG GetDevCharWidth(RenderPdev* pdev, ULONG iFace, ULONG code);

// ---- repertoire ----
DWORD ResidentRepertoireTest(WORD unit);
DWORD ResidentRepertoireTestLow(WORD unit);

// ---- download list and budget ----
BOOL CreateDownloadList(RenderPdev* pdev);   // frees an older list without RemoveFont first
void DiscardDownloadList(RenderPdev* pdev);  // frees the list without RemoveFont
void RemoveAllDownloadedFonts(RenderPdev* pdev);
// Moves the download list (the fonts stay on the printer) to a context that continues the session.
void CarryDownloadList(RenderPdev* from, RenderPdev* to);
DWORD ReadFontMemoryBudget(RenderPdev* pdev);
BOOL FormatDownloadFontName(RenderPdev* pdev, DWORD key, DWORD style, DWORD glyphIndex, const CHAR* family,
                            CHAR* out);
BOOL IsFontDownloaded(RenderPdev* pdev, const CHAR* name, DWORD cb, DWORD key, DWORD style, DWORD glyphIndex,
                      BOOL bitmap);
BOOL FindOrAddDownloadedFont(RenderPdev* pdev, const CHAR* name, DWORD cb, DWORD key, DWORD style,
                             DWORD glyphIndex, BOOL bitmap);
BOOL AddDownloadedFont(RenderPdev* pdev, const CHAR* name, DWORD cb, DWORD key, DWORD style, DWORD glyphIndex,
                       WORD record, BOOL bitmap);
BOOL TestAndMarkGlyph(RenderPdev* pdev, FONTOBJ* pfo, const CHAR* name, WORD code, BOOL testOnly);
// The printer name of the current record (the run's font), else the base name.
const CHAR* CurrentFontName(RenderPdev* pdev, const CHAR* base);

// ---- TrueType soft fonts ----
FontTableCache* GetFontTableCache(FONTOBJ* pfo, const TrueTypeFile& tt);
BOOL TrueTypeFileUsable(FONTOBJ* pfo, const TrueTypeFile& tt);
void WriteBitmapResolutionSegment(RenderPdev* pdev);
DWORD WriteGlobalTrueTypeSegment(RenderPdev* pdev, FONTOBJ* pfo, const TrueTypeFile& tt, BOOL sizeOnly);
void WriteGalleyCharSegment(RenderPdev* pdev);
void WriteNullSegment(RenderPdev* pdev);
DWORD FindTtcFontOffset(RenderPdev* pdev, FONTOBJ* pfo, const BYTE* file, DWORD size);
// The member of a collection whose Windows family name (for the charset's languages) is `family`;
// the first member when none is.
DWORD FindTtcMember(const BYTE* file, DWORD size, const WCHAR* family, BYTE charset);
WORD LookupCmapFormat4(const BYTE* cmap, DWORD cmapLength, WORD segCount, WORD segBytes, WORD startOffset,
                       WORD endOffset, WORD deltaOffset, WORD encoding, WORD code);
BOOL ReadLocaEntry(const FontTableCache* cache, const TrueTypeFile& tt, WORD glyph, DWORD* offset,
                   DWORD* length);
// Stream bytes of the character(s) (counted or, in size-only mode, estimated).
DWORD DownloadGlyph(RenderPdev* pdev, FONTOBJ* pfo, const CHAR* name, WORD code, HGLYPH hg, BOOL isDefault,
                    const TrueTypeFile& tt, BOOL glyphIndex, BOOL sizeOnly);
DWORD DownloadBitmapGlyph(RenderPdev* pdev, GLYPHPOS* gp, FONTOBJ* pfo, const CHAR* name, WORD code,
                          BOOL sizeOnly);

// ---- geometry and header framing ----
SHORT* BuildGlyphSpacing(RenderPdev* pdev, FONTOBJ* pfo, STROBJ* pstro, SHORT angle);
LONG GetFontPixelHeight(FONTOBJ* pfo, XFORMOBJ* pxo, SHORT units);
SHORT GetFontAngle(FONTOBJ* pfo, XFORMOBJ* pxo, SHORT units);
SHORT FontAngleOfVector(LONG x, LONG y);
DWORD WriteSoftFontHeader(RenderPdev* pdev, FONTOBJ* pfo, const CHAR* name, const TrueTypeFile* tt,
                          BOOL bitmap, BOOL sizePass);

// ---- text output ----
BOOL TextRender(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
