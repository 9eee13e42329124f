// Fonts through FreeType: the face-name table that maps Windows face names to installed font files,
// realising a LOGFONTW for a DC, and the font queries (metrics, widths, glyph outlines and bitmaps,
// glyph indices, font tables, enumeration).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <sys/stat.h>

#include <zplat/gdi_test.h>

#include "gdi_internal.h"

namespace zgdi {
namespace {

// ---- The face-name table ----
struct FaceRow {
  // FindRow and EnumRows compare it with FaceEquals. More than one row can carry the same name,
  // since a test may add its own row beside a built-in one.
  std::u16string name;
  // File paths. An empty regular path marks the face as not installed, and the lookups pass over
  // such a row; an empty path for another style sends that style to the regular file.
  std::string regular, bold, italic, boldItalic;
  BYTE charSet = ANSI_CHARSET;  // covered besides ANSI_CHARSET
  BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  bool added = false;  // added by a test
};

// An empty path is answered without asking the file system. stat follows symbolic links, so a link
// to a regular file counts, while a directory does not.
bool FileExists(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Tries the directories in their listed order and takes the first hit, so a file in liberation2
// wins over one of the same name in liberation. The result is empty if no directory has it.
std::string Locate(const char* file) {
  static const char* dirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation",
                               "/usr/share/fonts/opentype/ipafont-gothic", "/usr/share/fonts/opentype/ipafont-mincho",
                               "/usr/share/fonts/truetype/ipafont-gothic", "/usr/share/fonts/truetype/ipafont-mincho",
                               "/usr/share/fonts/truetype/fonts-japanese-gothic", nullptr};
  for (int i = 0; dirs[i]; i++) {
    std::string p = std::string(dirs[i]) + "/" + file;
    if (FileExists(p)) return p;
  }
  return {};
}

// Builds the table on the first call and hands out the same vector afterwards, so fonts installed
// later are not noticed. Callers may change the vector, and adding or removing a row invalidates
// pointers to its elements.
std::vector<FaceRow>& Rows() {
  static std::vector<FaceRow> rows;
  static bool init = false;
  if (!init) {
    init = true;
    // Leaves charSet at ANSI_CHARSET. A style whose file is not found keeps an empty path, which
    // the lookups and RealizeLogFont check for.
    auto liberation = [](const char16_t* name, const char* fam, BYTE pitch) {
      std::string b = std::string("Liberation") + fam;
      FaceRow r;
      r.name = name;
      r.regular = Locate((b + "-Regular.ttf").c_str());
      r.bold = Locate((b + "-Bold.ttf").c_str());
      r.italic = Locate((b + "-Italic.ttf").c_str());
      r.boldItalic = Locate((b + "-BoldItalic.ttf").c_str());
      r.pitchAndFamily = pitch;
      rows.push_back(r);
    };
    // Gives a single file and no bold or italic paths, so a bold or italic request for these faces
    // is realised with the regular file.
    auto ipa = [](const char16_t* name, const char* file, BYTE pitch) {
      FaceRow r;
      r.name = name;
      r.regular = Locate(file);
      r.charSet = SHIFTJIS_CHARSET;
      r.pitchAndFamily = pitch;
      rows.push_back(r);
    };
    liberation(u"Arial", "Sans", VARIABLE_PITCH | FF_SWISS);
    liberation(u"Times New Roman", "Serif", VARIABLE_PITCH | FF_ROMAN);
    liberation(u"Courier New", "Mono", FIXED_PITCH | FF_MODERN);
    // The dialog and system faces of the window system look like Arial here.
    liberation(u"MS Shell Dlg", "Sans", VARIABLE_PITCH | FF_SWISS);
    liberation(u"MS Shell Dlg 2", "Sans", VARIABLE_PITCH | FF_SWISS);
    liberation(u"MS Sans Serif", "Sans", VARIABLE_PITCH | FF_SWISS);
    liberation(u"Tahoma", "Sans", VARIABLE_PITCH | FF_SWISS);
    liberation(u"System", "Sans", VARIABLE_PITCH | FF_SWISS);
    liberation(u"Courier", "Mono", FIXED_PITCH | FF_MODERN);
    ipa(u"MS Gothic", "ipag.ttf", FIXED_PITCH | FF_MODERN);
    // The same file under a second face name, so a request by either name finds it. EnumRows lists
    // the two as separate faces, because their names differ.
    ipa(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", "ipag.ttf", FIXED_PITCH | FF_MODERN);
    ipa(u"MS PGothic", "ipagp.ttf", VARIABLE_PITCH | FF_SWISS);
    ipa(u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", "ipagp.ttf", VARIABLE_PITCH | FF_SWISS);
    ipa(u"MS UI Gothic", "ipagp.ttf", VARIABLE_PITCH | FF_SWISS);
    ipa(u"MS Mincho", "ipam.ttf", FIXED_PITCH | FF_ROMAN);
    ipa(u"\uFF2D\uFF33 \u660E\u671D", "ipam.ttf", FIXED_PITCH | FF_ROMAN);
    ipa(u"MS PMincho", "ipamp.ttf", VARIABLE_PITCH | FF_ROMAN);
    ipa(u"\uFF2D\uFF33 \uFF30\u660E\u671D", "ipamp.ttf", VARIABLE_PITCH | FF_ROMAN);
  }
  return rows;
}

// Returns null if no installed row has the name. The pointer goes into Rows() and holds only until
// a row is added or removed.
const FaceRow* FindRow(const std::u16string& name) {
  // Rows added by tests win over built-in ones of the same name.
  const FaceRow* found = nullptr;
  // The first match is kept unless a later one was added by a test. Added rows are pushed at the
  // end, so the scan has to go on after a built-in match.
  for (const FaceRow& r : Rows())
    if (FaceEquals(r.name, name) && !r.regular.empty() && (!found || r.added)) found = &r;
  return found;
}

// ---- FreeType faces, one per file, kept for the life of the process ----
FT_Library Library() {
  // After a failed start the pointer is null again, so the next call makes another attempt.
  static FT_Library lib = nullptr;
  if (!lib && FT_Init_FreeType(&lib) != 0) lib = nullptr;
  return lib;
}

// Returns one shared FT_Face per path, so its size and transform are shared by fonts that use the
// same file, and code must call ApplySize before loading glyphs. A path that fails to open is not
// remembered and is tried again on the next call. The cache owns the faces; callers must not
// release them.
FT_Face FaceForFile(const std::string& path) {
  static std::map<std::string, FT_Face> faces;
  auto it = faces.find(path);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), path.c_str(), 0, &face) != 0) return nullptr;
  faces[path] = face;
  return face;
}

// Values are in font design units, upm of them to the em. winDescent counts downwards as a
// positive number, while hheaDescent keeps the sign of the table, normally negative below the
// baseline.
struct WinMetrics {
  double upm, winAscent, winDescent, lineGap, hheaAscent, hheaDescent, avgWidth;
};

WinMetrics MetricsOf(FT_Face f) {
  WinMetrics m{};
  // FreeType gives 0 units per em for a face that is not scalable. The substitute keeps the later
  // divisions by upm from dividing by zero.
  m.upm = f->units_per_EM ? f->units_per_EM : 2048;
  TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(f, FT_SFNT_OS2);
  TT_HoriHeader* hhea = (TT_HoriHeader*)FT_Get_Sfnt_Table(f, FT_SFNT_HHEA);
  m.hheaAscent = hhea ? hhea->Ascender : f->ascender;
  m.hheaDescent = hhea ? hhea->Descender : f->descender;
  m.lineGap = hhea ? hhea->Line_Gap : 0;
  // FreeType marks a missing OS/2 table with version 0xFFFF. The hhea values, or those of the face
  // itself, then stand in, with the sign of the descent turned round to suit winDescent.
  m.winAscent = (os2 && os2->version != 0xFFFF) ? os2->usWinAscent : m.hheaAscent;
  m.winDescent = (os2 && os2->version != 0xFFFF) ? os2->usWinDescent : -m.hheaDescent;
  // Half an em stands in for a missing or zero average, so the value stays usable as the divisor
  // for lfWidth.
  m.avgWidth = (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth) ? os2->xAvgCharWidth : m.upm / 2;
  return m;
}

// The character set is tested before pitch and family, so a Shift-JIS request gets MS Gothic even
// with FF_ROMAN. The low two bits of lfPitchAndFamily hold the pitch and the high four the family.
std::u16string DefaultFaceFor(const LOGFONTW& lf) {
  if (lf.lfCharSet == SHIFTJIS_CHARSET) return u"MS Gothic";
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return u"Courier New";
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return u"Times New Roman";
  return u"Arial";
}

// Cuts the name to cap - 1 units and ends it with a zero. cap must be at least 1, because cap - 1
// is unsigned and would wrap.
void CopyName(WCHAR* dst, size_t cap, const std::u16string& s) {
  size_t n = std::min(cap - 1, s.size());
  for (size_t i = 0; i < n; i++) dst[i] = s[i];
  dst[n] = 0;
}

LONG RoundL(double v) { return (LONG)std::lround(v); }
}  // namespace

void* FtLibrary() { return Library(); }

// Chooses the row, the style file and the character set. It sets neither size nor matrix;
// RealizeFont works those out from the DC. It fails if no row is installed or neither the style
// file nor the regular file opens.
bool RealizeLogFont(const LOGFONTW& lf, RealFont& rf) {
  rf.lf = lf;
  rf.requestedFace = ToU16(lf.lfFaceName, -1);
  const FaceRow* row = rf.requestedFace.empty() ? nullptr : FindRow(rf.requestedFace);
  // An empty requested name is not counted as a fallback, since the caller left the choice open.
  rf.fellBack = !row && !rf.requestedFace.empty();
  // The default face may itself be missing on this machine, so Arial is tried as the last resort.
  if (!row) row = FindRow(DefaultFaceFor(lf));
  if (!row) row = FindRow(u"Arial");
  if (!row) return false;
  rf.usedFace = row->name;
  rf.bold = lf.lfWeight >= FW_SEMIBOLD;
  rf.italic = lf.lfItalic != 0;
  // The regular file is the start and the fallback. With both bold and italic asked for and no
  // bold italic file, the regular file stays chosen, not the bold or the italic one.
  std::string path = row->regular;
  if (rf.bold && rf.italic && !row->boldItalic.empty())
    path = row->boldItalic;
  else if (rf.bold && !rf.italic && !row->bold.empty())
    path = row->bold;
  else if (rf.italic && !rf.bold && !row->italic.empty())
    path = row->italic;
  rf.path = path;
  rf.ftFace = FaceForFile(path);
  // A path in the table may still fail to open. The regular file then takes over, and rf.path is
  // changed with it so that it names the file really in use. rf.bold and rf.italic keep what was
  // asked for.
  if (!rf.ftFace) {
    rf.path = row->regular;
    rf.ftFace = FaceForFile(row->regular);
  }
  if (!rf.ftFace) return false;
  rf.pitchAndFamily = row->pitchAndFamily;
  // A requested set is kept if it is ANSI or the row's own; otherwise the row's set is used.
  // DEFAULT_CHARSET thus becomes SHIFTJIS_CHARSET for MS Gothic and ANSI_CHARSET for Arial.
  rf.charSet = (lf.lfCharSet == row->charSet || lf.lfCharSet == ANSI_CHARSET) ? lf.lfCharSet
               : row->charSet != ANSI_CHARSET                                ? row->charSet
                                                                             : ANSI_CHARSET;
  return true;
}

// Splits the way from logical units to device pixels into a whole pixel size, rf.ppem, and a
// matrix for what is left: turn, stretch and uneven scale. Text without these needs no matrix and
// can keep its hinting.
bool RealizeFont(DC* dc, RealFont& rf) {
  Font* font = FindAs<Font>(dc->st.font, kFont);
  if (!font || !RealizeLogFont(font->lf, rf)) return false;
  FT_Face face = (FT_Face)rf.ftFace;
  WinMetrics wm = MetricsOf(face);
  // Logical to device, linear part. The compatible graphics mode keeps glyphs upright.
  XformD dev = LogicalToDevice(dc);
  double l11, l12, l21, l22, s;
  // The advanced mode takes the whole linear part, with any rotation or shear. The other mode
  // takes just the two page scales, so the cross terms are zero.
  if (dc->st.graphicsMode == GM_ADVANCED) {
    l11 = dev.m11;
    l12 = dev.m12;
    l21 = dev.m21;
    l22 = dev.m22;
    s = (PageScaleY(dc) > 0 && (double)dc->st.viewportExt.cy / dc->st.windowExt.cy < 0) ? 1 : -1;
  } else {
    l11 = PageScaleX(dc);
    l12 = 0;
    l21 = 0;
    l22 = PageScaleY(dc);
    // Cancels the y flip made at the end. With both page scales 2 and no escapement, k is 2, a22
    // is -1, b22 is -2 and m22 becomes 1, an upright glyph.
    s = -1;
  }
  // The square root of the area scale, one factor for both axes. Scales of 4 and 1 give k = 2; the
  // size grows by 2 and the matrix keeps the remaining 2 and 0.5.
  double k = std::sqrt(std::fabs(l11 * l22 - l12 * l21));
  // A degenerate mapping has determinant 0, and k is a divisor below.
  if (k <= 0) k = 1;
  double em;
  // A negative height is the em itself, a positive one the whole cell of ascent plus descent. With
  // 2048 units per em and a cell of 2560, lfHeight 20 gives em 20 * 2048 / 2560 = 16, the same as
  // lfHeight -16. Zero asks for a cell of 16 device pixels, so its division by k cancels the
  // multiplication below.
  LONG h = rf.lf.lfHeight;
  if (h < 0)
    em = -h;
  else if (h > 0)
    em = h * wm.upm / (wm.winAscent + wm.winDescent);
  else
    em = 16 * wm.upm / (wm.winAscent + wm.winDescent) / k;
  rf.ppem = std::clamp(std::round(em * k), 1.0, 16384.0);  // no larger than the biggest Windows font
  rf.widthScale = 1;
  if (rf.lf.lfWidth > 0) {
    // lfWidth is the wanted average character width. If the natural average is 8 pixels and k is
    // 1, lfWidth 12 gives a widthScale of 1.5.
    double natural = wm.avgWidth * rf.ppem / wm.upm;
    if (natural > 0) rf.widthScale = rf.lf.lfWidth * k / natural;
  }
  // F = flip * L * diag(1, s) * R(escapement) * diag(widthScale, 1), then divided by k.
  double th = rf.lf.lfEscapement / 10.0 * M_PI / 180.0, c = std::cos(th), sn = std::sin(th);
  // lfEscapement is in tenths of a degree. The stretch is applied before the turn, so it follows
  // the baseline: at 900, c is about 0 and sn is 1, and widthScale lands in r21.
  double r11 = c * rf.widthScale, r12 = -sn, r21 = sn * rf.widthScale, r22 = c;  // R * W
  double a11 = r11, a12 = r12, a21 = s * r21, a22 = s * r22;                      // diag(1,s) * ...
  double b11 = l11 * a11 + l21 * a21, b12 = l11 * a12 + l21 * a22;               // L * ... (column form)
  double b21 = l12 * a11 + l22 * a21, b22 = l12 * a12 + l22 * a22;
  // ppem already contains k, so it is divided out here; otherwise the scale would be applied
  // twice.
  rf.m11 = b11 / k;
  rf.m12 = b12 / k;
  rf.m21 = -b21 / k;  // flip y: device y up
  rf.m22 = -b22 / k;
  // True if the matrix is the identity within rounding error from the sines and roots. ApplySize
  // then sets no transform, and GetGlyphOutlineW can load hinted glyphs.
  rf.plain = std::fabs(rf.m11 - 1) < 1e-9 && std::fabs(rf.m22 - 1) < 1e-9 && std::fabs(rf.m12) < 1e-9 &&
             std::fabs(rf.m21) < 1e-9;
  // These convert glyph pixels at ppem, measured before the matrix, back to logical units. Both
  // use k, because the uneven part of the scale sits in the matrix.
  rf.logPerDevX = 1 / k;
  rf.logPerDevY = 1 / k;
  return true;
}

// Must run before glyphs are loaded or AdvanceDevice is called, because the face is shared and may
// still have the size and matrix of another font.
void ApplySize(RealFont& rf, bool withTransform) {
  FT_Face face = (FT_Face)rf.ftFace;
  // A width of 0 tells FreeType to use the height for both directions.
  FT_Set_Pixel_Sizes(face, 0, (FT_UInt)rf.ppem);
  if (withTransform && !rf.plain) {
    // FreeType takes matrix entries as 16.16 fixed point, so 1.0 becomes 65536.
    FT_Matrix m{(FT_Fixed)std::lround(rf.m11 * 65536), (FT_Fixed)std::lround(rf.m12 * 65536),
                (FT_Fixed)std::lround(rf.m21 * 65536), (FT_Fixed)std::lround(rf.m22 * 65536)};
    FT_Set_Transform(face, &m, nullptr);
  } else {
    // The transform has to be cleared explicitly, since FreeType keeps the last one set on a face.
    FT_Set_Transform(face, nullptr, nullptr);
  }
}

// Looks up a single UTF-16 unit, so the halves of a surrogate pair are looked up separately. The
// result is 0, the missing-glyph index, if the font has no glyph for it.
UINT GlyphIndex(RealFont& rf, char16_t ch) { return FT_Get_Char_Index((FT_Face)rf.ftFace, ch); }

// The hinted advance of a glyph at a face's size, loaded once (faces live as long as the process).
struct AdvanceKey {
  FT_Face face;
  FT_Fixed xScale, yScale;
  FT_UShort xPpem, yPpem;
  UINT glyph;
  // Compares the fields in turn, as std::map needs a strict order. widthScale is not part of the
  // key because AdvanceDevice applies it after the lookup.
  bool operator<(const AdvanceKey& o) const {
    return std::tie(face, xScale, yScale, xPpem, yPpem, glyph) <
           std::tie(o.face, o.xScale, o.yScale, o.xPpem, o.yPpem, o.glyph);
  }
};

// Gives the advance in pixels along the unturned baseline, at the size now set on the face. The
// caller must have called ApplySize for this font first, since both the load and the cache key
// read that size.
double AdvanceDevice(RealFont& rf, UINT glyph) {
  // Allocated once and never deleted, so no destructor runs for it at process exit.
  static auto& advances = *new std::map<AdvanceKey, FT_Pos>;
  FT_Face face = (FT_Face)rf.ftFace;
  // FreeType transforms the advance along with the outline. Clearing the matrix keeps turned or
  // stretched values out of the cache.
  FT_Set_Transform(face, nullptr, nullptr);
  const FT_Size_Metrics& sm = face->size->metrics;
  AdvanceKey key{face, sm.x_scale, sm.y_scale, sm.x_ppem, sm.y_ppem, glyph};
  auto it = advances.find(key);
  if (it == advances.end()) {
    // A glyph that fails to load counts as zero wide and is not cached, so a later call tries it
    // again.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
    it = advances.emplace(key, face->glyph->advance.x).first;
  }
  // FreeType advances are in 1/64 pixel: 704 is 11 pixels. With a widthScale of 1.5 that makes
  // 16.5, rounded to 17.
  double adv = it->second / 64.0;
  return rf.widthScale != 1 ? std::round(adv * rf.widthScale) : adv;
}

// Fills the record in whole glyph pixels, scaled from design units, so ApplySize is not needed
// first. GetTextMetricsW turns the lengths into logical units afterwards.
void DeviceTextMetrics(RealFont& rf, TEXTMETRICW& tm) {
  FT_Face face = (FT_Face)rf.ftFace;
  WinMetrics wm = MetricsOf(face);
  double sc = rf.ppem / wm.upm;
  memset(&tm, 0, sizeof(tm));
  tm.tmAscent = RoundL(wm.winAscent * sc);
  tm.tmDescent = RoundL(wm.winDescent * sc);
  // Summed from the rounded parts, so height equals ascent plus descent exactly in pixels.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - (LONG)rf.ppem;
  // The line gap less the amount by which the win cell exceeds the hhea cell. A gap of 100, a win
  // cell of 2300 and an hhea cell of 2250 leave 50 units; a negative result becomes 0 on the next
  // line.
  double ext = wm.lineGap - ((wm.winAscent + wm.winDescent) - (wm.hheaAscent - wm.hheaDescent));
  tm.tmExternalLeading = std::max<LONG>(0, RoundL(ext * sc));
  tm.tmAveCharWidth = RoundL(wm.avgWidth * sc * rf.widthScale);
  tm.tmMaxCharWidth = RoundL((face->bbox.xMax - face->bbox.xMin) * sc * rf.widthScale);
  TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
  tm.tmWeight = (os2 && os2->usWeightClass) ? os2->usWeightClass : (rf.bold ? FW_BOLD : FW_NORMAL);
  if (rf.bold && tm.tmWeight < FW_SEMIBOLD) tm.tmWeight = FW_BOLD;  // asked bold, no bold file
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  // The first character is not reported below 0x1E: a table value of 0 becomes 0x1E, while 0x20
  // stays.
  tm.tmFirstChar = os2 ? (WCHAR)std::max<FT_UShort>(os2->usFirstCharIndex, 0x1E) : 0x20;
  tm.tmLastChar = os2 ? (WCHAR)os2->usLastCharIndex : 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  // Taken from the request and not from the file, so a face without an italic file still reports
  // italic if it was asked for.
  tm.tmItalic = rf.lf.lfItalic ? 255 : 0;
  tm.tmUnderlined = rf.lf.lfUnderline ? 255 : 0;
  tm.tmStruckOut = rf.lf.lfStrikeOut ? 255 : 0;
  // Either the file's own flag or the row's pitch is enough, so a table row can declare a face
  // fixed even if its file does not.
  bool fixed = FT_IS_FIXED_WIDTH(face) || (rf.pitchAndFamily & 3) == FIXED_PITCH;
  // TMPF_FIXED_PITCH set means a variable pitch font, as on Windows.
  tm.tmPitchAndFamily = (BYTE)((rf.pitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = rf.charSet;
}

// Returns the width in logical units. dc may be null, which leaves out the extra spacing. With
// glyphIndices set, s holds glyph indices and not characters. Advances are appended to adv without
// clearing it, so a caller wanting only this string passes an empty vector.
double StringWidth(DC* dc, RealFont& rf, const WCHAR* s, int n, bool glyphIndices, std::vector<double>* adv) {
  ApplySize(rf, false);
  double total = 0;
  for (int i = 0; i < n; i++) {
    UINT g = glyphIndices ? s[i] : GlyphIndex(rf, s[i]);
    // charExtra is added after the conversion, so it counts as logical units, once per character,
    // the last one included.
    double a = AdvanceDevice(rf, g) * rf.logPerDevX + (dc ? dc->st.charExtra : 0);
    if (adv) adv->push_back(a);
    total += a;
  }
  return total;
}

}  // namespace zgdi

using namespace zgdi;

namespace {
// Logical units from the realised size (glyph pixels).
LONG ToLogical(const RealFont& rf, double v) { return (LONG)std::lround(v * rf.logPerDevY); }

// The common start of the queries: finds the DC and realises its selected font. On false, rf may
// be partly filled and must not be used. The error code is set here only for a font that cannot be
// realised.
bool FontOf(HDC hdc, DC*& dc, RealFont& rf) {
  dc = FindDC(hdc);
  if (!dc) return false;
  if (!RealizeFont(dc, rf)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

// Splits a 16.16 number into a signed whole part, rounded down, and a fraction counted upwards
// from it. -1.5 is -98304, stored as value -2 and fract 0x8000.
FIXED ToFixed(double v) {
  int32_t f = (int32_t)std::lround(v * 65536);
  FIXED r;
  r.value = (SHORT)(f >> 16);
  r.fract = (WORD)(f & 0xFFFF);
  return r;
}

// The reverse of ToFixed: value -2 with fract 0x8000 gives (-131072 + 32768) / 65536 = -1.5.
double FromFixed(FIXED f) { return ((int32_t)f.value * 65536 + f.fract) / 65536.0; }
}  // namespace

ZPLAT_API BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!tm || !FontOf(hdc, dc, rf)) return FALSE;
  DeviceTextMetrics(rf, *tm);
  // Each length is converted and rounded by itself. With logPerDevY 0.5, an ascent of 15 becomes 8
  // and a height of 18 becomes 9.
  if (rf.logPerDevY != 1) {
    LONG* fields[] = {&tm->tmHeight,           &tm->tmAscent,        &tm->tmDescent,     &tm->tmInternalLeading,
                      &tm->tmExternalLeading,  &tm->tmAveCharWidth,  &tm->tmMaxCharWidth};
    for (LONG* f : fields) *f = ToLogical(rf, *f);
  }
  return TRUE;
}

ZPLAT_API INT WINAPI GetTextFaceW(HDC hdc, INT c, LPWSTR name) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return 0;
  // A null buffer asks for the length needed, with the closing zero counted.
  if (!name) return (INT)rf.usedFace.size() + 1;
  if (c <= 0) return 0;
  CopyName(name, (size_t)c, rf.usedFace);
  // The count includes the closing zero. For Arial and c = 4, the buffer gets three letters and a
  // zero, and the result is 4.
  return (INT)std::min<size_t>(rf.usedFace.size(), (size_t)c - 1) + 1;
}

// Builds the complete record with its strings in a local buffer and then copies out as much as the
// caller has room for.
ZPLAT_API UINT WINAPI GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICW potm) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return 0;
  FT_Face face = (FT_Face)rf.ftFace;
  std::u16string family = rf.usedFace, style, full;
  style = rf.bold ? (rf.italic ? u"Bold Italic" : u"Bold") : (rf.italic ? u"Italic" : u"Regular");
  full = family + (style == u"Regular" ? u"" : u" " + style);
  size_t base = sizeof(OUTLINETEXTMETRICW);
  // Room for the family name twice, the style and the full name, each with a closing zero and two
  // bytes per unit. Arial Bold needs 24 + 10 + 22 = 56 bytes after the record. This must agree
  // with the put calls below.
  size_t total = base + 2 * (family.size() + 1) * 2 + 2 * (style.size() + 1) + 2 * (full.size() + 1);
  if (!potm || cjCopy == 0) return (UINT)total;
  // Zero-filled, so fields of absent font tables read as 0 and the strings get their closing zeros
  // without being written.
  std::vector<uint8_t> buf(total, 0);
  OUTLINETEXTMETRICW* o = (OUTLINETEXTMETRICW*)buf.data();
  o->otmSize = (UINT)total;
  // This runs with ZGDI_LOCK already taken above and takes it again, so the lock has to allow
  // nesting on one thread.
  GetTextMetricsW(hdc, &o->otmTextMetrics);
  WinMetrics wm = MetricsOf(face);
  double sc = rf.ppem / wm.upm;
  // From design units to glyph pixels with sc, then to logical units.
  auto L = [&](double v) { return ToLogical(rf, v * sc); };
  TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
  TT_Postscript* post = (TT_Postscript*)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
  TT_HoriHeader* hhea = (TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
  TT_Header* head = (TT_Header*)FT_Get_Sfnt_Table(face, FT_SFNT_HEAD);
  if (os2 && os2->version != 0xFFFF) {
    memcpy(&o->otmPanoseNumber, os2->panose, 10);
    o->otmfsSelection = os2->fsSelection;
    o->otmfsType = os2->fsType;
    o->otmAscent = L(os2->sTypoAscender);
    o->otmDescent = L(os2->sTypoDescender);
    o->otmLineGap = (UINT)L(os2->sTypoLineGap);
    // The cap height and x-height fields exist from version 2 of the OS/2 table; older tables
    // report 0.
    o->otmsCapEmHeight = (UINT)L(os2->version >= 2 ? os2->sCapHeight : 0);
    o->otmsXHeight = (UINT)L(os2->version >= 2 ? os2->sxHeight : 0);
    o->otmptSubscriptSize = {L(os2->ySubscriptXSize), L(os2->ySubscriptYSize)};
    o->otmptSubscriptOffset = {L(os2->ySubscriptXOffset), L(os2->ySubscriptYOffset)};
    o->otmptSuperscriptSize = {L(os2->ySuperscriptXSize), L(os2->ySuperscriptYSize)};
    o->otmptSuperscriptOffset = {L(os2->ySuperscriptXOffset), L(os2->ySuperscriptYOffset)};
    o->otmsStrikeoutSize = (UINT)L(os2->yStrikeoutSize);
    o->otmsStrikeoutPosition = L(os2->yStrikeoutPosition);
  }
  if (hhea) {
    o->otmsCharSlopeRise = hhea->caret_Slope_Rise;
    o->otmsCharSlopeRun = hhea->caret_Slope_Run;
    o->otmMacAscent = L(hhea->Ascender);
    o->otmMacDescent = L(hhea->Descender);
    o->otmMacLineGap = (UINT)L(hhea->Line_Gap);
  }
  if (post) {
    // The post table holds degrees in 16.16 and the record wants tenths: -12 degrees is -786432,
    // which gives -120.
    o->otmItalicAngle = (INT)std::lround(post->italicAngle / 65536.0 * 10);
    o->otmsUnderscoreSize = L(post->underlineThickness);
    o->otmsUnderscorePosition = L(post->underlinePosition);
  }
  o->otmEMSquare = (UINT)wm.upm;
  // In the order left, top, right, bottom. With y pointing up, the top is yMax.
  o->otmrcFontBox = {L(face->bbox.xMin), L(face->bbox.yMax), L(face->bbox.xMax), L(face->bbox.yMin)};
  o->otmusMinimumPPEM = head ? head->Lowest_Rec_PPEM : 0;
  // The strings follow the record; the name fields hold their offsets from its start.
  size_t off = base;
  // Stores the current offset in the field, copies the text there and moves on past its closing
  // zero.
  auto put = [&](PSTR& field, const std::u16string& s) {
    field = (PSTR)(uintptr_t)off;
    memcpy(buf.data() + off, s.data(), s.size() * 2);
    off += (s.size() + 1) * 2;
  };
  put(o->otmpFamilyName, family);
  put(o->otmpFaceName, family);
  put(o->otmpStyleName, style);
  put(o->otmpFullName, full);
  // A short buffer gets the leading part of the record and the result is the number of bytes
  // copied.
  UINT n = (UINT)std::min<size_t>(cjCopy, total);
  memcpy(potm, buf.data(), n);
  return n;
}

ZPLAT_API BOOL WINAPI GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT out) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return FALSE;
  if (!out || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ApplySize(rf, false);
  // out[0] belongs to first, so the caller's array needs last - first + 1 entries. The DC's
  // charExtra is not included, unlike in StringWidth.
  for (UINT c = first; c <= last; c++)
    out[c - first] = (INT)std::lround(AdvanceDevice(rf, GlyphIndex(rf, (char16_t)c)) * rf.logPerDevX);
  return TRUE;
}

ZPLAT_API BOOL WINAPI GetCharWidthW(HDC hdc, UINT first, UINT last, LPINT out) {
  return GetCharWidth32W(hdc, first, last, out);
}

ZPLAT_API BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC out) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return FALSE;
  if (!out || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Also clears the transform, so the boxes below are measured on an upright glyph.
  ApplySize(rf, false);
  FT_Face face = (FT_Face)rf.ftFace;
  for (UINT c = first; c <= last; c++) {
    ABC& abc = out[c - first];
    UINT g = GlyphIndex(rf, (char16_t)c);
    if (FT_Load_Glyph(face, g, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
      // A glyph that cannot be loaded gets this placeholder, and the rest of the range is still
      // filled.
      abc = {0, 1, 0};
      continue;
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    double adv = face->glyph->advance.x / 64.0;
    LONG a, b;
    if (face->glyph->outline.n_points == 0) {
      a = 0;
      b = 1;  // an empty glyph has a one-pixel black box, as GetGlyphOutlineW says
    } else {
      // The box is in 1/64 pixel and is widened to whole pixels: xMin 70 gives a = 1, and xMax 500
      // gives 8, so b is 7.
      a = (LONG)std::floor(box.xMin / 64.0);
      b = (LONG)std::ceil(box.xMax / 64.0) - a;
    }
    double lp = rf.logPerDevX;
    abc.abcA = (INT)std::lround(a * lp);
    abc.abcB = (UINT)std::lround(b * lp);
    // C takes what is left of the rounded advance, so the three parts add up to it. An advance of
    // 9 with A 1 and B 7 leaves C 1.
    abc.abcC = (INT)std::lround(adv * lp) - abc.abcA - (INT)abc.abcB;
  }
  return TRUE;
}

ZPLAT_API DWORD WINAPI GetGlyphIndicesW(HDC hdc, LPCWSTR s, INT c, LPWORD out, DWORD fl) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return GDI_ERROR;
  if (!s || !out || c < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return GDI_ERROR;
  }
  // One index per UTF-16 unit. ApplySize is not needed, because the character map does not depend
  // on the size.
  for (INT i = 0; i < c; i++) {
    UINT g = GlyphIndex(rf, s[i]);
    // A missing glyph is reported as index 0, or as 0xFFFF if the caller asked for it to be
    // marked.
    out[i] = (WORD)(g == 0 && (fl & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : g);
  }
  return (DWORD)c;
}

// Copies part of a font table, or of the whole file if table is 0. The tag is reversed byte by
// byte: the letters of head, read as a little-endian DWORD, are 0x64616568 and become 0x68656164.
ZPLAT_API DWORD WINAPI GetFontData(HDC hdc, DWORD table, DWORD offset, PVOID buffer, DWORD cb) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return GDI_ERROR;
  FT_Face face = (FT_Face)rf.ftFace;
  // Windows gives the tag as its four characters in memory order; FreeType wants them big-endian.
  FT_ULong tag = table == 0 ? 0
                            : ((table & 0xFF) << 24) | (((table >> 8) & 0xFF) << 16) | (((table >> 16) & 0xFF) << 8) |
                                  ((table >> 24) & 0xFF);
  FT_ULong size = 0;
  // With a null buffer and a length of 0, FreeType only reports the full size. An offset equal to
  // the size is accepted and leaves nothing to copy.
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &size) != 0 || offset > size) return GDI_ERROR;
  DWORD avail = (DWORD)(size - offset);
  if (!buffer || cb == 0) return avail;
  FT_ULong n = std::min<DWORD>(cb, avail);
  // Must return before the next call, because FreeType takes a length of 0 as a question about the
  // size and not as an empty read.
  if (n == 0) return 0;
  if (FT_Load_Sfnt_Table(face, tag, offset, (FT_Byte*)buffer, &n) != 0) return GDI_ERROR;
  return (DWORD)n;
}

namespace {
// The outline of a loaded glyph in the native format: a polygon header per contour followed by
// line and quadratic spline records. Coordinates are 16.16 pixels relative to the origin, y up.
std::vector<uint8_t> NativeOutline(FT_Outline& ol) {
  std::vector<uint8_t> out;
  // From FreeType's 1/64 pixel to the 16.16 of the output.
  auto fx = [](FT_Pos v) { return ToFixed(v / 64.0); };
  int start = 0;
  for (int ci = 0; ci < ol.n_contours; ci++) {
    // contours holds the index of the last point of each contour, so the next contour starts one
    // after it. That is why start is moved on in both ways out of the loop body.
    int end = ol.contours[ci];
    int n = end - start + 1;
    if (n < 2) {
      start = end + 1;
      continue;
    }
    // Wraps the index in both directions: k = n is the first point and k = -1 the last.
    auto pt = [&](int k) { return ol.points[start + ((k % n) + n) % n]; };
    auto on = [&](int k) { return (FT_CURVE_TAG(ol.tags[start + ((k % n) + n) % n]) == FT_CURVE_TAG_ON); };
    // A polygon has to start on the curve, so the walk begins at the first on-curve point,
    // wherever it is in the contour.
    int first = -1;
    for (int k = 0; k < n; k++)
      if (on(k)) {
        first = k;
        break;
      }
    // The points after the start, in order, ending with the start point itself.
    std::vector<std::pair<FT_Vector, bool>> seq;
    FT_Vector startPt;
    if (first >= 0) {
      startPt = pt(first);
      for (int s = 1; s < n; s++) seq.push_back({pt(first + s), on(first + s)});
    } else {  // only control points: start half way between the last and the first
      // In TrueType outlines, two neighbouring control points imply an on-curve point midway
      // between them. That point serves as the start here.
      startPt = {(pt(n - 1).x + pt(0).x) / 2, (pt(n - 1).y + pt(0).y) / 2};
      for (int s = 0; s < n; s++) seq.push_back({pt(s), false});
    }
    // Closes the contour explicitly. It also ends a spline that is still open, since the start
    // counts as on the curve.
    seq.push_back({startPt, true});
    // Reserves the header, whose length is known only when the records are written. An index is
    // kept and not a pointer, because out may move as it grows.
    size_t headerAt = out.size();
    out.resize(out.size() + sizeof(TTPOLYGONHEADER));
    struct Rec {
      WORD type;
      std::vector<FT_Vector> pts;
    };
    std::vector<Rec> recs;
    bool splineOpen = false;  // a spline waits for the on-curve point that ends it
    // Neighbouring points of one kind share a record. The points on, off, off, on, on give a line
    // of 1 point, a spline of 3 that ends on the curve, and a new line of 1. The implied points
    // between control points are not written out.
    for (const auto& [p, isOn] : seq) {
      if (isOn) {
        if (splineOpen) {
          recs.back().pts.push_back(p);
          splineOpen = false;
        } else if (!recs.empty() && recs.back().type == TT_PRIM_LINE) {
          recs.back().pts.push_back(p);
        } else {
          recs.push_back({TT_PRIM_LINE, {p}});
        }
      } else if (splineOpen) {
        recs.back().pts.push_back(p);
      } else {
        recs.push_back({TT_PRIM_QSPLINE, {p}});
        splineOpen = true;
      }
    }
    for (const Rec& r : recs) {
      size_t at = out.size();
      // Two bytes of type, two of point count, then 8 bytes per point, so a spline of 3 points
      // takes 28 bytes. Fields are written with memcpy, as the byte vector is not typed storage
      // for them.
      out.resize(at + 4 + r.pts.size() * sizeof(POINTFX));
      WORD cpfx = (WORD)r.pts.size();
      memcpy(&out[at], &r.type, 2);
      memcpy(&out[at + 2], &cpfx, 2);
      for (size_t i = 0; i < r.pts.size(); i++) {
        POINTFX pf{fx(r.pts[i].x), fx(r.pts[i].y)};
        memcpy(&out[at + 4 + i * sizeof(POINTFX)], &pf, sizeof(pf));
      }
    }
    TTPOLYGONHEADER hdr;
    // Covers the header and the records of this contour, so a reader can step by cb to the next
    // polygon.
    hdr.cb = (DWORD)(out.size() - headerAt);
    hdr.dwType = TT_POLYGON_TYPE;
    hdr.pfxStart = {fx(startPt.x), fx(startPt.y)};
    memcpy(&out[headerAt], &hdr, sizeof(hdr));
    start = end + 1;
  }
  return out;
}
}  // namespace

ZPLAT_API DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, LPGLYPHMETRICS gm, DWORD cjBuffer, LPVOID buffer,
                                        const MAT2* mat) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!FontOf(hdc, dc, rf)) return GDI_ERROR;
  // The modifier flags are stripped so that the rest can be compared with the three supported
  // formats.
  UINT kind = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
  if (!mat || !gm || (kind != GGO_METRICS && kind != GGO_BITMAP && kind != GGO_NATIVE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return GDI_ERROR;
  }
  FT_Face face = (FT_Face)rf.ftFace;
  // Sets the size without the font's own matrix, because the combined matrix below already
  // contains it.
  ApplySize(rf, false);
  UINT glyph = (format & GGO_GLYPH_INDEX) ? ch : GlyphIndex(rf, (char16_t)ch);
  double e11 = FromFixed(mat->eM11), e12 = FromFixed(mat->eM12), e21 = FromFixed(mat->eM21), e22 = FromFixed(mat->eM22);
  bool identity = e11 == 1 && e12 == 0 && e21 == 0 && e22 == 1;
  // The matrix applies in the glyph's own space (x' = x*eM11 + y*eM21, y' = x*eM12 + y*eM22), before
  // the font's own turn and stretch.
  FT_Matrix m{(FT_Fixed)std::lround((rf.m11 * e11 + rf.m12 * e12) * 65536),
              (FT_Fixed)std::lround((rf.m11 * e21 + rf.m12 * e22) * 65536),
              (FT_Fixed)std::lround((rf.m21 * e11 + rf.m22 * e12) * 65536),
              (FT_Fixed)std::lround((rf.m21 * e21 + rf.m22 * e22) * 65536)};
  bool transformed = !identity || !rf.plain;
  FT_Int32 flags = FT_LOAD_NO_BITMAP;
  // Hinting fits outlines to the upright pixel grid, so it is left out for a glyph that is about
  // to be turned or stretched.
  if (transformed || (format & GGO_UNHINTED)) flags |= FT_LOAD_NO_HINTING;
  if (transformed) FT_Set_Transform(face, &m, nullptr);
  FT_Error err = FT_Load_Glyph(face, glyph, flags);
  // Done before the error check, so the shared face does not keep this matrix on either path. The
  // loaded glyph has already been transformed.
  FT_Set_Transform(face, nullptr, nullptr);
  if (err != 0) return GDI_ERROR;
  FT_GlyphSlot slot = face->glyph;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  bool empty = slot->outline.n_points == 0;
  GLYPHMETRICS g{};
  // Widened outwards to whole pixels, so the black box encloses the outline. The box is taken from
  // the control points and can be larger than the drawn shape.
  LONG xMin = (LONG)std::floor(box.xMin / 64.0), xMax = (LONG)std::ceil(box.xMax / 64.0);
  LONG yMin = (LONG)std::floor(box.yMin / 64.0), yMax = (LONG)std::ceil(box.yMax / 64.0);
  g.gmBlackBoxX = empty ? 1 : (UINT)std::max<LONG>(1, xMax - xMin);
  g.gmBlackBoxY = empty ? 1 : (UINT)std::max<LONG>(1, yMax - yMin);
  // The top left corner of the box relative to the origin, with y up, hence yMax.
  g.gmptGlyphOrigin = empty ? POINT{0, 0} : POINT{xMin, yMax};
  double ax = slot->advance.x / 64.0, ay = slot->advance.y / 64.0;
  if (!transformed && rf.widthScale == 1) {
    ax = std::round(ax);
    ay = std::round(ay);
  }
  g.gmCellIncX = (SHORT)std::lround(ax);
  g.gmCellIncY = (SHORT)std::lround(-ay);  // in device space, where y grows downwards
  if (kind == GGO_METRICS) {
    *gm = g;
    return 1;
  }
  if (kind == GGO_NATIVE) {
    std::vector<uint8_t> data = NativeOutline(slot->outline);
    *gm = g;
    // Without a buffer the result is the size needed. A buffer that is too small is refused
    // outright, not partly filled. A glyph without contours gives 0.
    if (!buffer || cjBuffer == 0) return (DWORD)data.size();
    if (cjBuffer < data.size()) return GDI_ERROR;
    memcpy(buffer, data.data(), data.size());
    return (DWORD)data.size();
  }
  // GGO_BITMAP: one bit per pixel, rows padded to DWORDs, top row first.
  if (empty) {
    *gm = g;
    return 0;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return GDI_ERROR;
  const FT_Bitmap& bm = slot->bitmap;
  // The rendered bitmap may differ in size from the box computed above, so the metrics are
  // replaced to match the bits that are returned.
  g.gmBlackBoxX = std::max<UINT>(1, bm.width);
  g.gmBlackBoxY = std::max<UINT>(1, bm.rows);
  g.gmptGlyphOrigin = {slot->bitmap_left, slot->bitmap_top};
  *gm = g;
  // Rows are rounded up to 4 bytes: a width of 33 gives (33 + 31) / 32 = 2 DWORDs, 8 bytes.
  DWORD stride = ((g.gmBlackBoxX + 31) / 32) * 4, size = stride * g.gmBlackBoxY;
  if (!buffer || cjBuffer == 0) return size;
  if (cjBuffer < size) return GDI_ERROR;
  memset(buffer, 0, size);
  for (unsigned r = 0; r < bm.rows; r++) {
    // With a negative pitch the rows are taken in reverse order, so the output still begins with
    // the top row.
    const uint8_t* src = bm.buffer + (bm.pitch >= 0 ? r * bm.pitch : (bm.rows - 1 - r) * -bm.pitch);
    // Copies just the bytes that hold pixels, 2 for a width of 10; the padding stays zero from the
    // memset.
    memcpy((uint8_t*)buffer + r * stride, src, std::min<DWORD>(stride, (bm.width + 7) / 8));
  }
  return size;
}

// ---- Enumeration ----
namespace {
struct EnumItem {
  // Points into Rows(), so it holds only while no row is added or removed.
  const FaceRow* row;
  std::string path;
  std::u16string style;
  BYTE charSet;
  bool bold, italic;
};

// Collects the matching combinations of face, character set and style first, then realises each
// and passes it to proc. An empty face lists the distinct names; DEFAULT_CHARSET accepts any
// character set. ex decides whether a face may appear once per character set.
int EnumRows(const std::u16string& face, BYTE charSet, bool allStyles, bool ex, FONTENUMPROCW proc, LPARAM lp) {
  std::vector<EnumItem> items;
  std::vector<std::u16string> seen;
  for (const FaceRow& r : Rows()) {
    if (r.regular.empty()) continue;
    if (!face.empty() && !FaceEquals(r.name, face)) continue;
    if (face.empty()) {
      // Names are listed once. For a name that has both a built-in and an added row, the first
      // installed one counts.
      if (std::any_of(seen.begin(), seen.end(), [&](const std::u16string& s) { return FaceEquals(s, r.name); }))
        continue;
      seen.push_back(r.name);
    }
    // The row's own set goes in before ANSI, because the older enumeration keeps only the first
    // entry.
    std::vector<BYTE> sets;
    if (r.charSet != ANSI_CHARSET) sets.push_back(r.charSet);
    sets.push_back(ANSI_CHARSET);
    if (charSet != DEFAULT_CHARSET) {
      if (std::find(sets.begin(), sets.end(), charSet) == sets.end()) continue;
      sets = {charSet};
    } else if (!ex) {
      // Leaves one set per face: Shift-JIS for MS Gothic, ANSI for Arial.
      sets.resize(1);
    }
    struct Style {
      const std::string* path;
      const char16_t* name;
      bool bold, italic;
    } styles[] = {{&r.regular, u"Regular", false, false},
                  {&r.bold, u"Bold", true, false},
                  {&r.italic, u"Italic", false, true},
                  {&r.boldItalic, u"Bold Italic", true, true}};
    // A named MS Gothic query with DEFAULT_CHARSET and ex gives two items, its two sets times its
    // single style; Arial with its four files gives four items of one set.
    for (BYTE cs : sets)
      for (const Style& st : styles) {
        if (st.path->empty()) continue;
        items.push_back({&r, *st.path, st.name, cs, st.bold, st.italic});
        // Stops after the first style with a file, which is the regular one, since rows without it
        // were skipped above.
        if (!allStyles) break;
      }
  }
  // Stays 1 if nothing matches, so an empty result is not reported as a stop by the callback.
  int result = 1;
  for (const EnumItem& it : items) {
    ENUMLOGFONTEXW elf{};
    NEWTEXTMETRICEXW ntm{};
    LOGFONTW& lf = elf.elfLogFont;
    RealFont rf;
    LOGFONTW req{};
    req.lfHeight = -16;
    req.lfWeight = it.bold ? FW_BOLD : FW_NORMAL;
    req.lfItalic = it.italic;
    req.lfCharSet = it.charSet;
    CopyName(req.lfFaceName, LF_FACESIZE, it.row->name);
    // A face whose files do not open is left out and the enumeration goes on.
    if (!RealizeLogFont(req, rf)) continue;
    TEXTMETRICW tm;
    DeviceTextMetrics(rf, tm);
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = tm.tmWeight;
    lf.lfItalic = it.italic ? 255 : 0;
    lf.lfCharSet = it.charSet;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = it.row->pitchAndFamily;
    CopyName(lf.lfFaceName, LF_FACESIZE, it.row->name);
    std::u16string full = it.row->name + (it.style == u"Regular" ? u"" : u" " + it.style);
    CopyName(elf.elfFullName, LF_FULLFACESIZE, full);
    CopyName(elf.elfStyle, LF_FACESIZE, it.style);
    CopyName(elf.elfScript, LF_FACESIZE, it.charSet == SHIFTJIS_CHARSET ? u"Japanese" : u"Western");
    // The new metric record begins with the same fields as TEXTMETRICW, so they can be copied as
    // one block.
    memcpy(&ntm.ntmTm, &tm, sizeof(tm));
    ntm.ntmTm.tmCharSet = it.charSet;
    ntm.ntmTm.ntmFlags = (it.bold ? NTM_BOLD : 0) | (it.italic ? NTM_ITALIC : 0) | (!it.bold && !it.italic ? NTM_REGULAR : 0);
    WinMetrics wm = MetricsOf((FT_Face)rf.ftFace);
    // These three sizes are in design units, unlike the pixel values copied above.
    ntm.ntmTm.ntmSizeEM = (UINT)wm.upm;
    ntm.ntmTm.ntmCellHeight = (UINT)(wm.winAscent + wm.winDescent);
    ntm.ntmTm.ntmAvgWidth = (UINT)wm.avgWidth;
    // Bit 0 is set for each face, and bit 17 is added for rows that cover Shift-JIS.
    ntm.ntmFontSig.fsCsb[0] = 1 | (it.row->charSet == SHIFTJIS_CHARSET ? 0x20000 : 0);
    // Both records begin with the plain type named in the cast, so the callback can cast them back
    // to the extended types. It runs while the calling function holds ZGDI_LOCK.
    result = proc((const LOGFONTW*)&elf, (const TEXTMETRICW*)&ntm, TRUETYPE_FONTTYPE, lp);
    // A result of 0 ends the enumeration and becomes the return value.
    if (result == 0) break;
  }
  return result;
}
}  // namespace

ZPLAT_API INT WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lf, FONTENUMPROCW proc, LPARAM lp, DWORD flags) {
  ZGDI_LOCK;
  if (!FindDC(hdc)) return 0;
  if (!lf || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string face = ToU16(lf->lfFaceName, -1);
  // Without a face name one style per face is listed; with one, the styles that have files.
  return EnumRows(face, lf->lfCharSet, !face.empty(), true, proc, lp);
}

ZPLAT_API INT WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lp) {
  ZGDI_LOCK;
  if (!FindDC(hdc)) return 0;
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string face = ToU16(family, -1);
  // Passes false for ex, so a face with two character sets is reported under its own set only.
  return EnumRows(face, DEFAULT_CHARSET, !face.empty(), false, proc, lp);
}

// ---- The table for tests ----
ZPLAT_API BOOL ZPlatGdiAddFaceMapping(LPCWSTR faceName, const char* regular, const char* bold, const char* italic,
                                      const char* boldItalic, BYTE charSet, BYTE pitchAndFamily) {
  ZGDI_LOCK;
  std::u16string name = ToU16(faceName, -1);
  // The name must fit LF_FACESIZE with its closing zero, and the regular file must open, which
  // also puts it in the face cache. The other styles are not checked here; RealizeLogFont turns to
  // the regular file if one does not open.
  if (name.empty() || name.size() >= LF_FACESIZE || !regular || !FaceForFile(regular)) return FALSE;
  auto& rows = Rows();
  // Drops an earlier added row of this name, so there is at most one per name. Built-in rows stay
  // and are only hidden by the new one.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const FaceRow& r) { return r.added && FaceEquals(r.name, name); }),
             rows.end());
  FaceRow r;
  r.name = name;
  r.regular = regular;
  r.bold = bold ? bold : "";
  r.italic = italic ? italic : "";
  r.boldItalic = boldItalic ? boldItalic : "";
  r.charSet = charSet;
  r.pitchAndFamily = pitchAndFamily;
  r.added = true;
  rows.push_back(r);
  return TRUE;
}

// Takes out just the row added by a test, after which a built-in row of that name is found again.
// Returns FALSE if there was none. The face opened for it stays in the cache.
ZPLAT_API BOOL ZPlatGdiRemoveFaceMapping(LPCWSTR faceName) {
  ZGDI_LOCK;
  std::u16string name = ToU16(faceName, -1);
  auto& rows = Rows();
  size_t before = rows.size();
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const FaceRow& r) { return r.added && FaceEquals(r.name, name); }),
             rows.end());
  return rows.size() != before;
}

// Reports which file and face the DC's font was realised with, so a test can tell a real match
// from a fallback.
ZPLAT_API BOOL ZPlatGdiGetFontMatch(HDC hdc, ZPLAT_FONT_MATCH* match) {
  ZGDI_LOCK;
  DC* dc;
  RealFont rf;
  if (!match || !FontOf(hdc, dc, rf)) return FALSE;
  memset(match, 0, sizeof(*match));
  CopyName(match->requestedFace, LF_FACESIZE, rf.requestedFace);
  CopyName(match->usedFace, LF_FACESIZE, rf.usedFace);
  // snprintf cuts a path that is too long and still ends it with a zero.
  snprintf(match->filePath, sizeof(match->filePath), "%s", rf.path.c_str());
  match->fellBack = rf.fellBack;
  return TRUE;
}
