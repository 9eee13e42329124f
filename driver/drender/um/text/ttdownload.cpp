// TrueType fonts as PCL XL soft fonts: the header segments (BR, GT, GC, null), the member font of a
// collection, and the characters: TrueType outlines with their metrics (format 1, class 1) read
// from the font file the engine maps, or bitmaps the engine renders (format 0). Font files come
// from applications: every offset and length is checked against the file before it is used, and
// a file that fails the checks is downloaded with bitmap characters instead.
#include <cstring>

#include "frame/jobsettings.h"
#include "text/textfont.h"

// Reads a mapped TrueType file and sends it to the printer piece by piece. The table cache is the
// gate: the first call validates the directory, loca, glyf and cmap and stores the verdict on the
// FONTOBJ, and later lookups depend on those checks. A character code becomes a glyph through the
// copied cmap, loca gives its outline, and the outline goes out with its metrics, followed by the
// components of a composite. Bitmap characters bypass the file and use the engine's rendered
// glyph. Size-only passes share the same paths but write nothing.
#define TT_TAG POOL_TAG('T', 't', 'C', 'h')

namespace {
// TrueType and the soft-font segments are big-endian. These helpers check no bounds, so the caller
// must have done so.
WORD Be16(const BYTE* p) {
  return (WORD)((p[0] << 8) | p[1]);
}
DWORD Be32(const BYTE* p) {
  return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3];
}
void PutBe16(BYTE* p, WORD v) {
  p[0] = (BYTE)(v >> 8);
  p[1] = (BYTE)v;
}
void PutBe32(BYTE* p, DWORD v) {
  PutBe16(p, (WORD)(v >> 16));
  PutBe16(p + 2, (WORD)v);
}

// The order here fixes both the directory records and the data of the GT segment.
const DWORD kHeaderTags[6] = {TrueTypeTag('c', 'v', 't', ' '), TrueTypeTag('f', 'p', 'g', 'm'),
                              TrueTypeTag('g', 'd', 'i', 'r'), TrueTypeTag('h', 'e', 'a', 'd'),
                              TrueTypeTag('m', 'a', 'x', 'p'), TrueTypeTag('p', 'r', 'e', 'p')};

// Gives the table's offset from the start of the file, not from the member's base; 0 means the
// table is absent.
DWORD Table(const TrueTypeFile& tt, DWORD tag, DWORD* length) {
  return FindTrueTypeTable(tt.data, tt.size, tt.base, tag, length);
}

// Every directory record of the member font lies inside the file.
bool DirectoryInFile(const TrueTypeFile& tt) {
  // The base is compared before it is subtracted, because the unsigned difference would otherwise
  // wrap to a huge size.
  if (!tt.data || tt.base > tt.size || tt.size - tt.base < 12) return false;
  const BYTE* dir = tt.data + tt.base;
  DWORD n = Be16(dir + 4);
  // Dividing the remaining space avoids the overflow that multiplying the record count could
  // bring.
  if ((tt.size - tt.base - 12) / 16 < n) return false;
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* rec = dir + 12 + 16 * i;
    DWORD offset = Be32(rec + 8), len = Be32(rec + 12);
    // In a file of 1000 bytes, offset 900 with length 200 fails because only 100 bytes remain.
    // Adding the two instead could wrap past 32 bits.
    if (offset > tt.size || len > tt.size - offset) return false;
  }
  return true;
}

// Writes a font-header piece of any length as ReadFontHeader blocks of at most 65532 bytes.
void WriteHeaderPiece(RenderPdev* pdev, const BYTE* data, DWORD length) {
  while (length) {
    // 100000 bytes go as 65532 and 34468. The limit fits the WORD length and is a multiple of 4.
    WORD n = (WORD)(length > 65532 ? 65532 : length);
    WriteReadFontHeader(pdev, data, n);
    data += n;
    length -= n;
  }
}

void WriteZeroPiece(RenderPdev* pdev, DWORD length) {
  static const BYTE kZeros[1024] = {};
  while (length) {
    WORD n = (WORD)(length > sizeof kZeros ? sizeof kZeros : length);
    WriteReadFontHeader(pdev, kZeros, n);
    length -= n;
  }
}

// A code unit in the encoding of a format-4 subtable: Shift-JIS (2) or the ANSI double-byte code
// page (5) for codes above 126.
WORD EncodeForCmap(WORD code, WORD encoding) {
  // Codes up to 126 are the same in these encodings, and other encodings are looked up by the unit
  // itself.
  if (code <= 126 || (encoding != 2 && encoding != 5)) return code;
  WCHAR wc = code;
  CHAR out[4] = {};
  int n = WideCharToMultiByte(encoding == 2 ? 932 : CP_ACP, 0, &wc, 1, out, sizeof out, nullptr, nullptr);
  if (n == 1) return (BYTE)out[0];
  if (n == 2) return (WORD)(((BYTE)out[0] << 8) | (BYTE)out[1]);
  return 0;
}

// Left side bearing and advance of a glyph: hmtx for the glyph (the last advance for glyphs past
// numberOfHMetrics), else the glyph header's xMin and xMax.
void GlyphMetrics(const FontTableCache* c, const TrueTypeFile& tt, WORD glyph, const BYTE* header,
                  DWORD headerLength, GlyphDescriptor* d) {
  std::memset(d->leftSideBearing, 0, 2);
  std::memset(d->advanceWidth, 0, 2);
  // Fallback values come first: xMin from byte 2 and xMax from byte 6 of the glyph header. They
  // stay in place when hmtx is missing or too short. The bytes are copied unswapped, since file
  // and descriptor are both big-endian.
  if (header && headerLength >= 10) {
    std::memcpy(d->leftSideBearing, header + 2, 2);
    std::memcpy(d->advanceWidth, header + 6, 2);
  }
  DWORD hmtxLength = 0;
  DWORD hmtx = Table(tt, TrueTypeTag('h', 'm', 't', 'x'), &hmtxLength);
  // Checking the full array of 4-byte records once covers both reads below.
  if (!hmtx || !c->numberOfHMetrics || (DWORD)c->numberOfHMetrics * 4 > hmtxLength) return;
  if (glyph < c->numberOfHMetrics) {
    std::memcpy(d->advanceWidth, tt.data + hmtx + 4 * glyph, 2);
    std::memcpy(d->leftSideBearing, tt.data + hmtx + 4 * glyph + 2, 2);
    return;
  }
  std::memcpy(d->advanceWidth, tt.data + hmtx + 4 * (c->numberOfHMetrics - 1), 2);
  // After the full records only 2-byte bearings follow. With 3 records, glyph 5 has its bearing at
  // 3 * 4 + 2 * 2 = 16.
  DWORD at = (DWORD)c->numberOfHMetrics * 4 + 2 * (DWORD)(glyph - c->numberOfHMetrics);
  if (at + 2 <= hmtxLength) std::memcpy(d->leftSideBearing, tt.data + hmtx + at, 2);
}

// Sends (or counts) one glyph's data as a character.
DWORD SendGlyph(RenderPdev* pdev, const FontTableCache* c, const TrueTypeFile& tt, const CHAR* name,
                WORD code, WORD glyph, BOOL isDefault, BOOL isComponent, BOOL sizeOnly, const BYTE** dataOut,
                DWORD* lengthOut) {
  DWORD offset = 0, length = 0;
  const BYTE* data = nullptr;
  // A failed or empty loca entry leaves data null, and the character is then sent without an
  // outline, as for a space.
  if (ReadLocaEntry(c, tt, glyph, &offset, &length) && length) data = tt.data + c->glyfOffset + offset;
  if (!data) length = 0;
  // The outline is handed back before the size-only return, because the caller needs it in both
  // passes to walk a composite.
  if (dataOut) *dataOut = data;
  if (lengthOut) *lengthOut = length;
  if (sizeOnly) return ReadCharSize(length, FALSE);
  GlyphDescriptor d{};
  GlyphMetrics(c, tt, glyph, data, length, &d);
  if (!data) std::memset(d.advanceWidth, 0, 2), std::memset(d.leftSideBearing, 0, 2);
  d.isDefault = isDefault;
  d.isComponent = isComponent;
  d.glyphId = glyph;
  return WriteReadChar(pdev, name, data, length, code, &d, nullptr, FALSE);
}
}  // namespace

// ---- the per-font cache ----

FontTableCache* GetFontTableCache(FONTOBJ* pfo, const TrueTypeFile& tt) {
  if (!pfo) return nullptr;
  auto* c = static_cast<FontTableCache*>(pfo->pvConsumer);
  // The verdict is kept for the life of the block: a file found unusable is not parsed again, and
  // tt is not looked at on later calls.
  if (c) return c->tablesChecked == 1 ? c : nullptr;
  c = static_cast<FontTableCache*>(GlobalAllocZero(sizeof(FontTableCache), TT_TAG));
  if (!c) return nullptr;
  c->inUse = 1;
  // Marked unusable in advance, so each early return below leaves the right verdict behind.
  c->tablesChecked = 2;
  pfo->pvConsumer = c;
  if (!DirectoryInFile(tt)) return nullptr;
  DWORD len = 0;
  // head, maxp, hhea.
  DWORD head = Table(tt, TrueTypeTag('h', 'e', 'a', 'd'), &len);
  if (!head || len < 54) return nullptr;
  c->indexToLocFormat = Be16(tt.data + head + 50);
  DWORD maxp = Table(tt, TrueTypeTag('m', 'a', 'x', 'p'), &len);
  if (!maxp || len < 6) return nullptr;
  c->numGlyphs = Be16(tt.data + maxp + 4);
  DWORD hhea = Table(tt, TrueTypeTag('h', 'h', 'e', 'a'), &len);
  // hhea may be missing. The count then stays 0 and the metrics come from the glyph header.
  if (hhea && len >= 36) c->numberOfHMetrics = Be16(tt.data + hhea + 34);
  c->hmtxOffset = Table(tt, TrueTypeTag('h', 'm', 't', 'x'), &len);
  // loca and glyf.
  DWORD locaLength = 0, glyfLength = 0;
  c->locaOffset = Table(tt, TrueTypeTag('l', 'o', 'c', 'a'), &locaLength);
  c->glyfOffset = Table(tt, TrueTypeTag('g', 'l', 'y', 'f'), &glyfLength);
  DWORD entry = c->indexToLocFormat ? 4 : 2;
  // loca has one entry more than there are glyphs, because a glyph ends where the next begins. A
  // font of 100 glyphs in the short format needs 101 entries, 202 bytes. ReadLocaEntry relies on
  // this check when it reads entry glyph + 1.
  if (!c->locaOffset || !c->glyfOffset || locaLength / entry < (DWORD)c->numGlyphs + 1) return nullptr;
  // cmap: the first format-4 subtable, copied.
  DWORD cmapLength = 0;
  DWORD cmap = Table(tt, TrueTypeTag('c', 'm', 'a', 'p'), &cmapLength);
  if (!cmap || cmapLength < 4) return nullptr;
  const BYTE* cm = tt.data + cmap;
  DWORD records = Be16(cm + 2);
  if ((cmapLength - 4) / 8 < records) return nullptr;
  for (DWORD i = 0; i < records; ++i) {
    DWORD sub = Be32(cm + 4 + 8 * i + 4);
    // Other formats are skipped, and the 14 bytes are the fixed part in front of the segment
    // arrays.
    if (sub > cmapLength || cmapLength - sub < 14 || Be16(cm + sub) != 4) continue;
    DWORD subLength = Be16(cm + sub + 2);
    WORD segX2 = Be16(cm + sub + 6);
    // The fixed part, the padding word and four arrays must fit: 10 segments give segX2 = 20 and
    // at least 16 + 80 = 96 bytes. A format-4 subtable that fails makes the file unusable; no
    // later one is tried.
    if (subLength > cmapLength - sub || subLength < 16 + 4u * segX2 || (segX2 & 1)) return nullptr;
    // Owned by the cache block through inUse, and released with it.
    c->cmapCopy = static_cast<BYTE*>(GlobalAllocZero(subLength, TT_TAG));
    if (!c->cmapCopy) return nullptr;
    std::memcpy(c->cmapCopy, cm + sub, subLength);
    c->cmapLength = (WORD)subLength;
    c->cmapOffset = cmap;
    c->cmapEncoding = Be16(cm + 4 + 8 * i + 2);
    c->segCount = segX2 / 2;
    c->segBytes = segX2;
    c->endOffset = 14;
    // A padding word follows the end codes. For segX2 = 20 the end codes start at 14, the start
    // codes at 36 and the deltas at 56.
    c->startOffset = (WORD)(14 + segX2 + 2);
    c->deltaOffset = (WORD)(c->startOffset + segX2);
    break;
  }
  if (!c->cmapCopy) return nullptr;
  c->filled = 1;
  c->tablesChecked = 1;
  return c;
}

BOOL TrueTypeFileUsable(FONTOBJ* pfo, const TrueTypeFile& tt) {
  return GetFontTableCache(pfo, tt) != nullptr;
}

WORD LookupCmapFormat4(const BYTE* cmap, DWORD cmapLength, WORD segCount, WORD segBytes, WORD startOffset,
                       WORD endOffset, WORD deltaOffset, WORD encoding, WORD code) {
  if (!cmap) return 0;
  code = EncodeForCmap(code, encoding);
  DWORD rangeOffset = (DWORD)deltaOffset + segBytes;
  // The range offsets are the last of the four arrays, so this one test covers the reads of the
  // others as well.
  if (rangeOffset + segBytes > cmapLength) return 0;
  for (WORD i = 0; i < segCount; ++i) {
    WORD end = Be16(cmap + endOffset + 2 * i);
    // Segments are sorted by end code, so the first one that reaches the code is the only
    // candidate. If it starts above the code, the code lies in a gap and has no glyph.
    if (code > end) continue;
    WORD start = Be16(cmap + startOffset + 2 * i);
    if (code < start) return 0;
    WORD delta = Be16(cmap + deltaOffset + 2 * i);
    WORD range = Be16(cmap + rangeOffset + 2 * i);
    // The sum is taken modulo 65536, which lets a delta act as a negative number: code 65 with
    // delta 65507 gives glyph 36.
    if (range == 0) return (WORD)(code + delta);
    // The stored offset counts from its own position in the array. With rangeOffset 76, segment 1,
    // range 30 and the fourth code of the segment, the glyph is at 76 + 2 + 30 + 6 = 114.
    DWORD at = rangeOffset + 2 * i + range + 2 * (DWORD)(code - start);
    if (at + 2 > cmapLength) return 0;
    WORD glyph = Be16(cmap + at);
    // A stored 0 means no glyph and must not have the delta added.
    return glyph ? (WORD)(glyph + delta) : 0;
  }
  return 0;
}

BOOL ReadLocaEntry(const FontTableCache* c, const TrueTypeFile& tt, WORD glyph, DWORD* offset,
                   DWORD* length) {
  *offset = *length = 0;
  if (!c || glyph >= c->numGlyphs) return FALSE;
  const BYTE* loca = tt.data + c->locaOffset;
  DWORD a, b;
  if (c->indexToLocFormat) {
    a = Be32(loca + 4 * glyph);
    b = Be32(loca + 4 * glyph + 4);
  } else {
    // The short format stores half the offset, so an entry of 300 means byte 600.
    a = 2u * Be16(loca + 2 * glyph);
    b = 2u * Be16(loca + 2 * glyph + 2);
  }
  DWORD glyfLength = 0;
  Table(tt, TrueTypeTag('g', 'l', 'y', 'f'), &glyfLength);
  // On failure both outputs keep the zeros set at the top, so callers can use them without a
  // second test.
  if (b < a || b > glyfLength) return FALSE;  // outside glyf: read as an empty glyph
  *offset = a;
  *length = b - a;
  return TRUE;
}

DWORD DownloadGlyph(RenderPdev* pdev, FONTOBJ* pfo, const CHAR* name, WORD code, HGLYPH hg, BOOL isDefault,
                    const TrueTypeFile& tt, BOOL glyphIndex, BOOL sizeOnly) {
  FontTableCache* c = GetFontTableCache(pfo, tt);
  if (!c) return 0;
  WORD glyph;
  if (glyphIndex) {
    // In glyph-index text the code already is the glyph number.
    glyph = code;
  } else {
    glyph = LookupCmapFormat4(c->cmapCopy, c->cmapLength, c->segCount, c->segBytes, c->startOffset,
                              c->endOffset, c->deltaOffset, c->cmapEncoding, code);
    // Without a cmap entry the low word of the engine's glyph handle is taken as the glyph number.
    // The default character has no handle and falls back to glyph 0.
    if (!glyph) glyph = isDefault ? 0 : (WORD)hg;
  }
  if (glyph >= c->numGlyphs) return 0;
  const BYTE* data = nullptr;
  DWORD length = 0;
  DWORD total = SendGlyph(pdev, c, tt, name, code, glyph, isDefault, FALSE, sizeOnly, &data, &length);
  // The header starts with the contour count, and a negative count marks a composite.
  if (!data || length < 10 || (SHORT)Be16(data) >= 0) return total;
  // Composite glyph: each component (one level) goes as a character of its own.
  DWORD at = 10;
  for (;;) {
    // Each turn advances by at least 6 bytes and needs 4 to be left, so a damaged record list
    // still ends the loop.
    if (at + 4 > length) break;
    WORD flags = Be16(data + at), component = Be16(data + at + 2);
    if (component < c->numGlyphs)
      total += SendGlyph(pdev, c, tt, name, code, component, isDefault, TRUE, sizeOnly, nullptr, nullptr);
    // Flags and glyph number take 4 bytes, the two arguments 4 or 2 and the optional scale 2, 4 or
    // 8. Flags 0x0021 mean word arguments and another record to follow, so the step is 8 bytes.
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008)
      at += 2;
    else if (flags & 0x0040)
      at += 4;
    else if (flags & 0x0080)
      at += 8;
    if (!(flags & 0x0020)) break;
  }
  return total;
}

DWORD DownloadBitmapGlyph(RenderPdev* pdev, GLYPHPOS* gp, FONTOBJ* pfo, const CHAR* name, WORD code,
                          BOOL sizeOnly) {
  if (!gp || !pfo) return 0;
  HGLYPH hg = gp->hg;
  GLYPHDATA* gd = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) == 0 || !gd ||
      !gd->gdf.pgb)
    return 0;
  const GLYPHBITS* gb = gd->gdf.pgb;
  LONG cx = gb->sizlBitmap.cx > 0 ? gb->sizlBitmap.cx : 0, cy = gb->sizlBitmap.cy > 0 ? gb->sizlBitmap.cy : 0;
  // The row is widened to a multiple of 32 pixels, and 0xFFE0 is the largest such width that still
  // fits the WORD in the descriptor.
  if (cx > 0xFFE0 || cy > 0xFFFF) return 0;
  DWORD row = (((DWORD)cx + 31) / 32) * 4;
  DWORD size = row * (DWORD)cy;
  if (sizeOnly) return ReadCharSize(size, TRUE);
  // The engine's y origin grows downwards and the descriptor's upwards, so a top edge at -30 is
  // sent as 30. The widened width and the true one both go along: 64 and 33 for a glyph 33 pixels
  // wide.
  BitmapCharDescriptor b{(SHORT)gb->ptlOrigin.x, (SHORT)-gb->ptlOrigin.y, (WORD)(row * 8), (WORD)cy,
                         (WORD)cx};
  return WriteReadChar(pdev, name, gb->aj, size, code, nullptr, &b, TRUE);
}

// ---- header segments ----

void WriteBitmapResolutionSegment(RenderPdev* pdev) {
  const BYTE* oem = GetOemDev(pdev->devModeObject);
  // Segments start with two id bytes and a 4-byte length that does not count these six. Here 4
  // covers the two resolution values.
  BYTE seg[10] = {'B', 'R', 0, 0, 0, 4};
  PutBe16(seg + 6, (WORD)OemS16(oem, OEM_nResoH));
  PutBe16(seg + 8, (WORD)OemS16(oem, OEM_nResoV));
  WriteReadFontHeader(pdev, seg, sizeof seg);
}

void WriteGalleyCharSegment(RenderPdev* pdev) {
  // Length 6 for the six bytes after the segment head. The 12 bytes in all are what the header's
  // size pass adds.
  static const BYTE seg[12] = {'G', 'C', 0, 0, 0, 6, 0, 0, 0xFF, 0xFF, 0, 0};
  WriteReadFontHeader(pdev, seg, sizeof seg);
}

void WriteNullSegment(RenderPdev* pdev) {
  // Id 0xFFFF with length zero closes the segment list, so it must be the last one written.
  static const BYTE seg[6] = {0xFF, 0xFF, 0, 0, 0, 0};
  WriteReadFontHeader(pdev, seg, sizeof seg);
}

DWORD WriteGlobalTrueTypeSegment(RenderPdev* pdev, FONTOBJ*, const TrueTypeFile& tt, BOOL sizeOnly) {
  if (!DirectoryInFile(tt)) return 0;
  DWORD total = GetFontHeaderTablesSize(nullptr, tt.data, tt.size, tt.base);
  if (!total) return 0;
  // Segment head, table header, six records of 16 bytes, then the padded tables. Both passes
  // return this same number.
  DWORD result = 6 + 12 + 96 + total;
  if (sizeOnly) return result;
  BYTE head[6] = {'G', 'T'};
  // The length leaves out the 6-byte head: 12 + 96 = 108 plus the tables.
  PutBe32(head + 2, total + 108);
  WriteReadFontHeader(pdev, head, 6);
  BYTE table[12];
  std::memcpy(table, tt.data + tt.base, 12);  // the directory check made sure these bytes exist
  // The file's own header is reused with its version bytes, but the table count must match the six
  // records written here.
  PutBe16(table + 4, 6);
  PutBe16(table + 6, 96);
  PutBe16(table + 10, 0);
  WriteReadFontHeader(pdev, table, 12);
  BYTE dir[96] = {};
  // Offsets count from the table header, so the first table lies at 108, right after the
  // directory.
  DWORD offset = 108, lengths[6], offsets[6];
  for (int i = 0; i < 6; ++i) {
    offsets[i] = Table(tt, kHeaderTags[i], &lengths[i]);
    // An absent table keeps its record with the tag, while offset and length stay zero.
    if (!offsets[i]) lengths[i] = 0;
    BYTE* rec = dir + 16 * i;
    std::memcpy(rec, &kHeaderTags[i], 4);
    if (lengths[i]) {
      PutBe32(rec + 8, offset);
      PutBe32(rec + 12, lengths[i]);
      // Tables are padded to 4 bytes: one of 150 bytes takes 152, so after a start at 108 the next
      // begins at 260.
      offset += (lengths[i] + 3) & ~3u;
    }
  }
  WriteReadFontHeader(pdev, dir, 96);
  // The data must follow in directory order and with the same padding, or the offsets just written
  // would point to the wrong bytes.
  for (int i = 0; i < 6; ++i) {
    if (!lengths[i]) continue;
    DWORD padded = (lengths[i] + 3) & ~3u;
    WriteHeaderPiece(pdev, tt.data + offsets[i], lengths[i]);
    WriteZeroPiece(pdev, padded - lengths[i]);
  }
  return result;
}

DWORD FindTtcFontOffset(RenderPdev*, FONTOBJ* pfo, const BYTE* file, DWORD size) {
  IFIMETRICS* ifi = pfo ? FONTOBJ_pifi(pfo) : nullptr;
  const WCHAR* family =
      ifi ? reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)
          : nullptr;
  // Without metrics the family is null, and the first member is chosen.
  return FindTtcMember(file, size, family, ifi ? ifi->jWinCharSet : 0);
}

DWORD FindTtcMember(const BYTE* file, DWORD size, const WCHAR* key, BYTE charset) {
  // 12 bytes of collection header and one member offset are the least that can be read.
  if (!file || size < 16) return 0;
  DWORD count = Be32(file + 8);
  if (count > 32) count = 32;
  // The count comes from the file, so it is cut to the offsets the file has room for.
  if ((size - 12) / 4 < count) count = (size - 12) / 4;
  DWORD first = count ? Be32(file + 12) : 0;
  if (first > size) first = 0;
  if (!key) return first;
  DWORD keyLength = 0;
  while (keyLength < 32 && key[keyLength]) ++keyLength;
  // A collection can name its family in several languages. The record must be in a language that
  // fits the charset, since the engine's family name is compared with that spelling.
  auto accepted = [charset](WORD lang) {
    switch (lang) {
      case 0x409:
      case 0x809:
        return charset == 0;
      case 0x40C:
      case 0x407:
      case 0x410:
      case 0xC0A:
      case 0x405:
      case 0x40E:
      case 0x415:
      case 0x816:
      case 0x41B:
      case 0x406:
      case 0x41D:
      case 0x40B:
      case 0x814:
      case 0x413:
      case 0x418:
        return true;
      case 0x411:
        return charset == 128;
      case 0x804:
      case 0x1004:
        return charset == 134;
      case 0x404:
      case 0xC04:
      case 0x1404:
        return charset == 136;
      case 0x412:
        return charset == 129 || charset == 130;
      case 0x40D:
        return charset == 177;
      case 0x419:
        return charset == 204;
      case 0x3801:
        return charset == 178;
      default:
        return false;
    }
  };
  for (DWORD m = 0; m < count; ++m) {
    DWORD base = Be32(file + 12 + 4 * m);
    TrueTypeFile tt{file, size, base};
    // A damaged member is passed over, and the others can still match.
    if (!DirectoryInFile(tt)) continue;
    DWORD nameLength = 0;
    DWORD name = Table(tt, TrueTypeTag('n', 'a', 'm', 'e'), &nameLength);
    if (!name || nameLength < 6) continue;
    const BYTE* nt = file + name;
    DWORD records = Be16(nt + 2), strings = Be16(nt + 4);
    if ((nameLength - 6) / 12 < records) continue;
    for (DWORD r = 0; r < records; ++r) {
      const BYTE* rec = nt + 6 + 12 * r;
      // Platform 3, encoding 1 and name id 1 select the Windows Unicode family name.
      if (Be16(rec) != 3 || Be16(rec + 2) != 1 || Be16(rec + 6) != 1 || !accepted(Be16(rec + 4))) continue;
      DWORD length = Be16(rec + 8), at = strings + Be16(rec + 10);
      if (length > 64) length = 64;
      // String offsets count from the name table's string area, so the end is tested against that
      // table and not against the file.
      if (at > nameLength || length > nameLength - at) break;
      bool equal = length / 2 == keyLength;
      for (DWORD k = 0; equal && k < length / 2; ++k) equal = Be16(nt + at + 2 * k) == key[k];
      if (equal) return base;
      // The first accepted record decides for its member; without a match the search moves on to
      // the next member.
      break;
    }
  }
  return first;
}
