// Text output: one run of text of the graphics engine becomes PCL XL: rectangles, text colour, the
// font (printer-resident, a resident font substituted for a TrueType font, or a TrueType font
// downloaded as a soft font within the font memory budget), character attributes, SetFont,
// SetCursor and one Text operator with the character codes and spacing.
#include <cstring>
#include <vector>

#include "frame/blankcheck.h"
#include "frame/device.h"
#include "frame/jobsettings.h"
#include "modeldata/cmndcdata.h"
#include "pclxl/drawhooks.h"
#include "pclxl/pxlbrush.h"
#include "pclxl/pxlpath.h"
#include "settings/oemdev.h"
#include "text/textfont.h"

#define TEXT_TAG POOL_TAG('T', 'x', 'O', 'u')

namespace {
WORD SymbolSetOfCharset(BYTE charset) {
  // 2 is SYMBOL_CHARSET and 128 is SHIFTJIS_CHARSET; the remaining charsets share one set.
  switch (charset) {
    case 2:
      return 621;
    case 128:
      return 619;
    default:
      return 629;
  }
}

// Zero-filled conversion of UTF-16 text into a code page; returns the byte length.
int WideToCodePage(const WCHAR* text, int count, CHAR* out, int outBytes, UINT codePage) {
  // Clearing comes before the argument checks, so a rejected call still leaves an empty string.
  // The conversion below gets one byte less than the buffer, which keeps the last byte as
  // terminator.
  std::memset(out, 0, (size_t)outBytes);
  if (!text || count <= 0 || outBytes <= 1) return 0;
  int n = WideCharToMultiByte(codePage, 0, text, count, out, outBytes - 1, nullptr, nullptr);
  return n > 0 ? n : 0;
}

BYTE Rop3OfMixByte(DWORD mixByte) {
  LONG code = RopFromMix((LONG)mixByte, TRUE);
  // The ROP3 index sits in bits 16 to 23, so 0x00CC0020 gives 0xCC. A mix without a code falls
  // back to 0xCC, a plain copy.
  return code < 0 ? 0xCC : (BYTE)(code >> 16);
}

// The glyph positions of the run: the STROBJ's own array, or the enumerated batches.
bool CollectGlyphs(STROBJ* pstro, std::vector<GLYPHPOS>* out) {
  DWORD n = pstro->cGlyphs;
  if (pstro->pgp) {
    out->assign(pstro->pgp, pstro->pgp + n);
    return true;
  }
  out->clear();
  out->reserve(n);
  STROBJ_vEnumStart(pstro);
  BOOL more;
  do {
    ULONG c = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &c, &batch);
    // The size test stops a batch from pushing the list past cGlyphs, since the later arrays are
    // sized by that count. Too few glyphs make the function return false.
    for (ULONG i = 0; i < c && batch && out->size() < n; ++i) out->push_back(batch[i]);
  } while (more && out->size() < n);
  return out->size() == n;
}

void PaintRectangle(RenderPdev* pdev, const RECTL* r, BRUSHOBJ* pbo, BYTE rop3, bool backgroundWatermark) {
  IsBrushDrawable(pdev, pbo);
  BrushSourceSet(pdev, pbo, 0, 1);
  if (backgroundWatermark)
    WriteSetROP(pdev, 168);
  else
    SetDrawRop(pdev, 0, rop3);
  PenSourceSet(pdev, nullptr, nullptr, nullptr, 1);
  SetFillModeCached(pdev, 1);
  // The rectangle is sent with 16-bit coordinates, so larger values are clamped to the nearest
  // limit instead of wrapping to the other side of the page.
  SHORT box[4] = {ClampToShort(r->left), ClampToShort(r->top), ClampToShort(r->right),
                  ClampToShort(r->bottom)};
  DrawRectangle(pdev, 2, box, 0);
}
}  // namespace

BOOL TextRender(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev))
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  JobBlock* job = &pdev->job;
  // Set before the discard test, so a page whose output is thrown away also counts as started.
  job->drawingStarted = 1;
  if (job->discardOutput || !IsOutputBand(pdev)) return TRUE;
  if (!pstro || !pfo || pstro->cGlyphs == 0) return TRUE;
  // Runs longer than a PCL XL array can hold are drawn by the engine, which hands the printed
  // run back to the image hooks.
  if (pstro->cGlyphs > 0xFFFF)
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);

  // 1. What the run needs.
  const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->devModeObject));
  TextJobState* ts = GetTextState(pdev);
  DevFontBlock* block = GetDevFontBlock(pdev);
  const DWORD n = pstro->cGlyphs;
  const DWORD codePage = STROBJ_dwGetCodePage(pstro);
  const BOOL glyphIndex = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
  const CMNDCDATA* cap = GetRenderCmnDevCap();
  const bool backgroundWatermark =
      cap && cap->Watermark_DrawType == 2 && job->watermarkDrawing && oem->WmkInfo.bBkGrnd;
  IFIMETRICS* engineIfi = FONTOBJ_pifi(pfo);
  const bool postScript =
      (pfo->flFontType & FO_POSTSCRIPT) || (engineIfi && (engineIfi->flInfo & FM_INFO_TECH_TYPE1));
  // The same realization can be used with different code pages, and its codes then mean different
  // characters. Adding the code page keeps their downloads apart; the resident route below
  // replaces the key with iUniq alone.
  DWORD key = pfo->iUniq + codePage;

  // 2. Clip. Without the clip's shape on the printer the engine draws the run within it.
  if (!ApplyClip(pdev, pco, nullptr))
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  // 3, 4. Extra and opaque rectangles.
  if (prclExtra) PaintRectangle(pdev, prclExtra, pboFore, Rop3OfMixByte(mix & 0xFF), backgroundWatermark);
  if (prclOpaque)
    PaintRectangle(pdev, prclOpaque, pboOpaque, Rop3OfMixByte((mix >> 8) & 0xFF), backgroundWatermark);
  // 5. Text colour.
  IsBrushDrawable(pdev, pboFore);
  BrushSourceSet(pdev, pboFore, 0, 3);
  if (backgroundWatermark)
    WriteSetROP(pdev, 168);
  else
    SetDrawRop(pdev, 0, 252);
  PenSourceSet(pdev, nullptr, nullptr, nullptr, 3);
  SetFillModeCached(pdev, 1);

  // 6. The font's route.
  const DWORD fontCount = DevFontCount(pdev);
  DevFontEntry* entry = nullptr;
  int residentIndex = -1;
  IFIMETRICS* metrics = nullptr;
  WORD symbolSet = 0;
  DWORD simState = 0, style = 0;
  bool vertical = false, download = false;
  CHAR family[64] = {};
  int familyBytes = 0;
  // iFace counts the printer fonts from 1, while the table is indexed from 0.
  if (pfo->iFace >= 1 && pfo->iFace <= fontCount && (pfo->flFontType & FO_TYPE_DEVICE)) {
    if (!block->table) return TRUE;
    residentIndex = (int)pfo->iFace - 1;
    entry = block->table + residentIndex;
    // Entries are packed at 74 bytes, so entry 1 starts at byte 74 and its pointer is unaligned;
    // hence the copy instead of a direct read.
    std::memcpy(&metrics, &entry->metrics, sizeof metrics);
    std::memcpy(&symbolSet, &entry->symbolSet, 2);
    key = pfo->iUniq;
  } else if ((pfo->flFontType & FO_TYPE_TRUETYPE) || postScript) {
    if (!engineIfi) return TRUE;
    // Metrics the engine hands over that cannot be read give the run nothing to print with.
    if (!IsReadableAddress(engineIfi, sizeof(IFIMETRICS))) return TRUE;
    metrics = engineIfi;
    const bool trueType = (pfo->flFontType & FO_TYPE_TRUETYPE) != 0;
    const BYTE charset = engineIfi->jWinCharSet;
    if (trueType) symbolSet = SymbolSetOfCharset(charset);
    bool simBold = (pfo->flFontType & FO_SIM_BOLD) != 0, simItalic = (pfo->flFontType & FO_SIM_ITALIC) != 0;
    // simState is what the engine asks to have simulated, while style is what the face itself
    // declares. The first drives the character attributes in step 13, the second only tells
    // downloaded faces apart.
    simState = simBold && simItalic ? 4 : simBold ? 1 : simItalic ? 2 : 0;
    bool selBold = (engineIfi->fsSelection & FM_SEL_BOLD) != 0,
         selItalic = (engineIfi->fsSelection & FM_SEL_ITALIC) != 0;
    style = selBold && selItalic ? 4 : selBold ? 1 : selItalic ? 2 : 0;
    // 7. The narrow family name.
    const WCHAR* wide =
        reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(engineIfi) + engineIfi->dpwszFamilyName);
    int wideLength = 0;
    while (wideLength < 32 && wide[wideLength]) ++wideLength;
    UINT cp = charset == 0 ? 1252 : charset == 128 ? 932 : CP_ACP;
    familyBytes = WideToCodePage(wide, wideLength, family, sizeof family, cp);
    // Windows marks the vertical variant of a face with a leading '@'.
    vertical = wide[0] == u'@';
    download = true;
    // 8. Substitution by a resident font.
    const WCHAR* text = pstro->pwszOrg;
    // Glyph-index text is excluded because its units are glyph numbers, which mean nothing in
    // another font.
    if (trueType && !postScript && oem->nTTFont == 0 && oem->SubFontEntryNum != 0 && !glyphIndex && text &&
        (codePage == 0 || codePage == 932 || codePage == 1252 || (engineIfi->flInfo & FM_INFO_DSIG))) {
      LONG checksum = 0;
      // The name is matched by the sum of its bytes, without the '@' of a vertical face. "Arial"
      // gives 65 + 114 + 105 + 97 + 108 = 489.
      for (int i = vertical ? 1 : 0; i < familyBytes; ++i) checksum += (BYTE)family[i];
      int found = -1;
      DWORD entries = oem->SubFontEntryNum < OEMDEV_FONT_PAIRS ? oem->SubFontEntryNum : OEMDEV_FONT_PAIRS;
      for (DWORD j = 0; j < entries; ++j)
        if (oem->SubTTFontNameNumber[j] == checksum) {
          found = (int)j;
          break;
        }
      // One character the resident font cannot show rejects the substitution for the whole run,
      // because a run is printed with a single font.
      bool fits = found >= 0;
      if (fits && codePage != 1252 && charset != 128 && charset != 2) {
        for (DWORD i = 0; i < n && fits; ++i) fits = text[i] <= 255;
      } else if (fits && charset == 128) {
        for (DWORD i = 0; i < n && fits; ++i) fits = ResidentRepertoireTest(text[i]) != 0;
      } else if (fits && charset == 2) {
        std::vector<CHAR> symbol(2 * (size_t)n + 1, 0);
        WideCharToMultiByte(42, 0, text, (int)n, symbol.data(), (int)(2 * n), nullptr, nullptr);
        // The buffer starts zeroed, so a zero byte here means the character got no symbol code.
        for (DWORD i = 0; i < n && fits; ++i) fits = symbol[i] != 0;
      }
      if (fits && oem->bySubPrnFontIndex[found] != 0) {
        int index = (oem->bySubPrnFontIndex[found] - 1) * 4 + ((simBold || selBold) ? 1 : 0) +
                    ((simItalic || selItalic) ? 2 : 0);
        DevFontEntry* candidate = index < DEVFONT_COUNT && block->table ? block->table + index : nullptr;
        IFIMETRICS* cm = nullptr;
        if (candidate) std::memcpy(&cm, &candidate->metrics, sizeof cm);
        // An entry whose resource is missing has null metrics, and one of another charset would
        // print wrong characters. In both cases download stays true and the TrueType font is sent.
        if (cm && cm->jWinCharSet == charset) {
          entry = candidate;
          residentIndex = index;
          metrics = cm;
          std::memcpy(&symbolSet, &entry->symbolSet, 2);
          download = false;
        }
      }
    }
  } else {
    return TRUE;
  }
  if (!metrics) return TRUE;
  // The geometry of the realization is in the units of the engine's own font (its transform maps
  // those), also when a resident font stands in for it.
  const SHORT unitsPerEm = engineIfi ? engineIfi->fwdUnitsPerEm : metrics->fwdUnitsPerEm;

  // 9. Angle.
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  XFORML xf{};
  LONG a = 0, b = 0, c = 0, d = 0;
  SHORT angle = 0;
  if (pxo) {
    XFORMOBJ_iGetXform(pxo, &xf);
    // The shift rounds towards minus infinity, so a tiny negative rest such as -0.5 becomes -1
    // instead of 0. That is why the tests below accept a pair of -1 as well as a pair of zeros.
    auto scaled = [unitsPerEm](FLOATL e) { return (LONG)(e * unitsPerEm * 256.0f) >> 8; };
    a = scaled(xf.eM11), b = scaled(xf.eM12), c = scaled(xf.eM21), d = scaled(xf.eM22);
    // With the diagonal gone the text stands at a quarter turn, and the sign of b tells down (270)
    // from up (90). Likewise a alone separates 0 from 180, which leaves the arctangent to slanted
    // text.
    if ((a == 0 && d == 0) || (a == -1 && d == -1))
      angle = b > 0 ? 270 : 90;
    else if ((b == 0 && c == 0) || (b == -1 && c == -1))
      angle = a > 0 ? 0 : 180;
    else
      angle = GetFontAngle(pfo, pxo, unitsPerEm);
  }

  std::vector<GLYPHPOS> glyphs;
  if (!CollectGlyphs(pstro, &glyphs) || glyphs.empty()) return TRUE;
  const WCHAR* text = pstro->pwszOrg;
  // The character code of each glyph: the source string's unit, or the glyph handle without one.
  std::vector<WORD> codes(n);
  // This pairs one source unit with each glyph, in the same order.
  for (DWORD i = 0; i < n; ++i) codes[i] = text ? (WORD)text[i] : (WORD)glyphs[i].hg;

  // 10. NewPath.
  WriteNewPath(pdev);

  // 11. Download.
  bool bitmap = oem->nFontDownLoad == 2;
  CHAR fontName[64] = {};
  if (download) {
    // These fonts go as images the engine renders with weight, slant, size and rotation already in
    // them. The printer's own attributes are made neutral, or they would be applied a second time.
    if (vertical || postScript) {
      bitmap = true;
      SetCharBoldValueCached(pdev, 0);
      SetCharShearCached(pdev, 0, 0);
      SetCharScaleCached(pdev, 1.0f, 1.0f);
      SetCharAngleCached(pdev, 0);
    }
    TrueTypeFile tt{nullptr, 0, 0};
    if (!bitmap) {
      ULONG size = 0;
      tt.data = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(pfo, &size));
      tt.size = size;
      // A collection holds several fonts behind one header. Its member has to be found first,
      // because the table lookups start at that font's own directory.
      if (tt.data && tt.size >= 4 && std::memcmp(tt.data, "ttcf", 4) == 0)
        tt.base = FindTtcFontOffset(pdev, pfo, tt.data, tt.size);
      // No mapped file, or one that fails the checks: the characters go as bitmaps.
      if (!tt.data || !TrueTypeFileUsable(pfo, tt)) bitmap = true;
    }
    // Fonts of bitmap characters are named by the realization; outline fonts by the face.
    const DWORD listStyle = bitmap ? 0 : style;
    const DWORD listFlag = bitmap ? 0 : (glyphIndex ? 1 : 0);
    CHAR baseName[64];
    FormatDownloadFontName(pdev, key, listStyle, listFlag, family, baseName);
    // Budget step.
    DWORD budget = job->fontMemoryBudget;
    // A budget of 0 means no limit, and the count is then kept at zero.
    if (budget) {
      DWORD estimate = 0;
      bool listed = IsFontDownloaded(pdev, baseName, 64, key, listStyle, listFlag, bitmap);
      if (!listed) {
        estimate = WriteSoftFontHeader(pdev, pfo, baseName, bitmap ? nullptr : &tt, bitmap, TRUE) + 3;
        if (!bitmap)
          estimate += DownloadGlyph(pdev, pfo, baseName, metrics->wcDefaultChar, 0, TRUE, tt, FALSE, TRUE);
        estimate += 1;
        // With a budget of 1000000, 900000 used and an estimate of 120000, the sum reaches the
        // limit. The printer's fonts are all removed to make room, and the count starts again.
        if (job->fontMemoryUsed + estimate >= budget) {
          RemoveAllDownloadedFonts(pdev);
          job->fontMemoryUsed = 0;
          estimate = 0;
          listed = false;
        }
      } else {
        FindOrAddDownloadedFont(pdev, baseName, 64, key, listStyle, listFlag, bitmap);  // makes it current
      }
      estimate += 3;
      for (DWORD i = 0; i < n; ++i) {
        // Test only: nothing is marked yet, so a new character that occurs three times is counted
        // three times. The estimate therefore errs on the high side.
        if (listed && TestAndMarkGlyph(pdev, pfo, baseName, codes[i], TRUE)) continue;
        estimate +=
            bitmap ? DownloadBitmapGlyph(pdev, &glyphs[i], pfo, baseName, codes[i], TRUE)
                   : DownloadGlyph(pdev, pfo, baseName, codes[i], glyphs[i].hg, FALSE, tt, glyphIndex, TRUE);
      }
      estimate += 1;
      // Second check, now with the characters included. It may remove the very font this run uses,
      // which is why the list is consulted again below.
      if (job->fontMemoryUsed + estimate >= budget) {
        RemoveAllDownloadedFonts(pdev);
        job->fontMemoryUsed = 0;
      }
    } else {
      job->fontMemoryUsed = 0;
    }
    // Returns whether the printer already has the font, and makes its record current. A font
    // dropped by the budget step is entered anew here and gets its header again.
    BOOL onPrinter = FindOrAddDownloadedFont(pdev, baseName, 64, key, listStyle, listFlag, bitmap);
    // A font that could not be listed is not sent: its name could not be kept unique. The engine
    // draws the run instead.
    if (ts->currentRecord == NO_INDEX)
      return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    // The record's name can differ from the base name, and characters sent under any other name
    // would not reach this font.
    std::memcpy(fontName, CurrentFontName(pdev, baseName), 64);
    if (!onPrinter) {
      // A character download must be closed before a font header begins.
      WriteEndChar(pdev);
      WriteSoftFontHeader(pdev, pfo, fontName, bitmap ? nullptr : &tt, bitmap, FALSE);
      if (!bitmap) {
        DownloadGlyph(pdev, pfo, fontName, metrics->wcDefaultChar, 0, TRUE, tt, FALSE, FALSE);
        WriteEndChar(pdev);
      }
    }
    for (DWORD i = 0; i < n; ++i) {
      // This call marks as well as tests, so a character repeated in the run is sent once.
      if (TestAndMarkGlyph(pdev, pfo, fontName, codes[i], FALSE)) continue;
      if (bitmap)
        DownloadBitmapGlyph(pdev, &glyphs[i], pfo, fontName, codes[i], FALSE);
      else
        DownloadGlyph(pdev, pfo, fontName, codes[i], glyphs[i].hg, FALSE, tt, glyphIndex, FALSE);
    }
    WriteEndChar(pdev);
  }
  // 12. Without a transform nothing more can be placed.
  if (!pxo) return TRUE;

  // 13. Character attributes.
  if (!bitmap) {
    bool bold, italic;
    if (!download) {
      int k = residentIndex % 4;
      // The remainder gives the place in the family's group of four: 1 bold, 2 italic, 3 both.
      // Simulation is added only where the entry asks for it.
      bold = (k == 1 || k == 3) && entry->boldSimulation;
      italic = (k == 2 || k == 3) && entry->italicSimulation;
    } else {
      bold = simState == 1 || simState == 4;
      italic = simState == 2 || simState == 4;
    }
    // Weight and slant of turned text are changed with the angle at zero; step 14 then sets the
    // final angle.
    if (angle != 0 && bold) SetCharAngleCached(pdev, 0);
    SetCharBoldValueCached(pdev, bold ? 0.015f : 0.0f);
    if (angle != 0 && italic) SetCharAngleCached(pdev, 0);
    SetCharShearCached(pdev, italic ? 0.31623f : 0.0f, 0.0f);
    float sx = 1.0f;
    bool scale = false;
    if (a && d) {
      // SetFont carries only a height, so the width goes as a ratio to it: 0.8 across and 1.0 down
      // gives 0.8. Both scaled values were tested as nonzero, which rules out division by zero. A
      // plain rotation leaves the ratio at 1.
      sx = xf.eM11 / xf.eM22;
      scale = true;
    } else if (b && c) {
      sx = (xf.eM12 < 0 ? -xf.eM12 : xf.eM12) / (xf.eM21 < 0 ? -xf.eM21 : xf.eM21);
      scale = true;
    }
    if (scale) SetCharScaleCached(pdev, sx, 1.0f);
  }
  // 14. Angle.
  SetCharAngleCached(pdev, download && bitmap ? 0 : angle);

  // 15. SetFont.
  CHAR selected[64] = {};
  if (download) {
    std::memcpy(selected, fontName, 64);
  } else if (vertical) {
    selected[0] = '@';
    // The '@' takes one of the 16 name characters, leaving 15 for the resident name.
    std::memcpy(selected + 1, entry->name, 15);
  } else {
    std::memcpy(selected, entry->name, 16);
  }
  bool changed = std::memcmp(ts->currentFontName, selected, 64) != 0;
  // iUniq changes with the realization, so equal key and name mean equal size too. An iUniq of 0
  // marks a font that must not be cached, so SetFont is then sent each time.
  if (ts->currentFontKey != key || pfo->iUniq == 0 || changed) {
    FontSelection sel{};
    std::memcpy(sel.name, selected, 64);
    LONG height = GetFontPixelHeight(pfo, pxo, unitsPerEm);
    // The size field is 16 bits wide and must not be zero, so the height is held between 1 and
    // 65535.
    sel.charSize = (WORD)(height > 0 ? (height > 0xFFFF ? 0xFFFF : height) : 1);
    sel.symbolSet = download ? 0 : symbolSet;
    WriteSetFont(pdev, &sel, FALSE);
    std::memcpy(ts->currentFontName, selected, 64);
  }
  ts->currentFontKey = key;

  // 16. Cursor at the first glyph.
  WriteSetCursor(pdev, glyphs[0].ptl.x, glyphs[0].ptl.y);

  // 17. Spacing.
  SHORT* spacing = BuildGlyphSpacing(pdev, pfo, pstro, angle);
  if (!spacing) return TRUE;

  // 18. Codes and Text.
  const WORD count = (WORD)n;
  // Soft-font characters are addressed by the same 16-bit codes they were downloaded under.
  if (download) {
    WriteText(pdev, 0, TRUE, glyphIndex, FALSE, codes.data(), spacing, spacing + n, count);
  } else {
    const BYTE charset = metrics->jWinCharSet;
    std::vector<WCHAR> units(codes.begin(), codes.end());
    if (charset == 0 || charset == 2) {
      std::vector<CHAR> bytes(2 * (size_t)n + 1, 0);
      // Both code pages give one byte per unit, so byte i stays paired with spacing entry i.
      WideToCodePage(units.data(), (int)n, bytes.data(), (int)bytes.size(), charset == 0 ? 1252 : 42);
      WriteText(pdev, 0, FALSE, glyphIndex, FALSE, bytes.data(), spacing, spacing + n, count);
    } else if (charset == 128) {
      bool narrow = true;
      // ASCII and half-width katakana take a single byte in code page 932 (U+FF71 becomes 0xB1). A
      // run made up only of these can go as bytes and still match the spacing count.
      for (WCHAR u : units) narrow = narrow && (u <= 0x7E || (u >= 0xFF61 && u <= 0xFF9F));
      if (narrow) {
        std::vector<CHAR> bytes(2 * (size_t)n + 1, 0);
        WideToCodePage(units.data(), (int)n, bytes.data(), (int)bytes.size(), 932);
        WriteText(pdev, 0, FALSE, glyphIndex, TRUE, bytes.data(), spacing, spacing + n, count);
      } else {
        std::vector<WORD> wide(n);
        for (DWORD i = 0; i < n; ++i) {
          CHAR out[4] = {};
          int k = WideToCodePage(&units[i], 1, out, sizeof out, 932);
          // The lead byte goes in the high half: U+3042 converts to 82 A0 and is sent as 0x82A0.
          // One-byte results are widened, so the run keeps one 16-bit code per glyph.
          wide[i] = k == 2 ? (WORD)(((BYTE)out[0] << 8) | (BYTE)out[1]) : (BYTE)out[0];
        }
        WriteText(pdev, 0, TRUE, glyphIndex, TRUE, wide.data(), spacing, spacing + n, count);
      }
    } else {
      WriteText(pdev, 0, TRUE, glyphIndex, FALSE, codes.data(), spacing, spacing + n, count);
    }
  }
  // The run's area counts for the blank-page check when it has ink.
  AddTextBlankCheckRect(pdev, reinterpret_cast<const WCHAR*>(codes.data()), n, pco, pstro);
  GlobalFreeMem(spacing);
  return TRUE;
}
