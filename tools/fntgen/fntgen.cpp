// fntgen: writes the font resources of ZEDQ_FNT.DLL (see driver/rindfnt/um/fontres.h and README.md)
// into a folder, with the resource script that names them:
//
//   fntgen OUTDIR KEY=FONTFILE...
//
// Keys: sans, sans-bold, sans-italic, sans-bolditalic, serif..., mono... (the Liberation fonts),
// gothic, pgothic, mincho, pmincho (the IPA fonts). The resident fonts keep the names the printer
// knows them by; their metrics are approximations: taken from the metric-compatible free font
// where one exists, scaled in width for the faces that have none, and plain uniform widths for the
// dingbat faces. Everything is scaled to a 1000-unit em.
//
// The double-byte glyph set covers every character of code page 932 that the printer's resident
// double-byte fonts carry; its handles are the characters' code page 932 codes, taken from the
// platform's code page tables, so that text converted with WideCharToMultiByte matches.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fontres.h"

namespace {

enum Source { kSans, kSerif, kMono, kGothic, kPGothic, kMincho, kPMincho };
enum Widths { kFromFont, kSymbolLike, kDingbat };

// A face of a family and its PCL XL name as the printer's resident fonts are named: the family's
// short name left-justified, the style suffix ("Bd", "It", "BdIt", "Rmn" ...) right-justified in
// the 16 characters, blanks between ("Arial         Bd"). A face the printer lacks takes the
// printer face it is simulated from and a simulation suffix after the 16 characters (" B", "  I",
// " BI").
struct FaceDef {
  const char* shortName;
  const char* style;
  const char* suffix;
};

struct FamilyDef {
  const char* name;
  BYTE charSet;
  BYTE pitchAndFamily;  // IFIMETRICS form: FIXED_PITCH 1 / VARIABLE_PITCH 2 | FF_*
  Source source;
  Widths widths;
  int widthPercent;       // horizontal scale of the source font's metrics
  bool sourceBold;        // the family's regular face is drawn from the bold source
  bool sourceItalic;      // ... from the italic source
  USHORT weights[4];      // usWinWeight of regular, bold, italic, bold italic
  const char* styles[4];  // style names
  FaceDef faces[4];
};

const BYTE kSwiss = 0x20 | VARIABLE_PITCH, kRoman = 0x10 | VARIABLE_PITCH, kScript = 0x40 | VARIABLE_PITCH,
           kDecorative = 0x50 | VARIABLE_PITCH, kModernFixed = 0x30 | FIXED_PITCH,
           kRomanFixed = 0x10 | FIXED_PITCH;
#define STD_STYLES \
  { "Regular", "Bold", "Italic", "Bold Italic" }
#define STD_WEIGHTS \
  { 400, 700, 400, 700 }
#define SIMULATED(n, style)                                \
  {                                                        \
    {n, style, ""}, {n, style, " B"}, {n, style, "  I"}, { \
      n, style, " BI"                                      \
    }                                                      \
  }

const FamilyDef kFamilies[32] = {
    {"ITC AvantGarde Book",
     0,
     kSwiss,
     kSans,
     kFromFont,
     106,
     false,
     false,
     {400, 600, 400, 600},
     {"Book", "Demi", "Book Oblique", "Demi Oblique"},
     {{"ITCAvantGard", "Bk", ""},
      {"ITCAvantGard", "Db", ""},
      {"ITCAvantGard", "BkOb", ""},
      {"ITCAvantGard", "DbOb", ""}}},
    {"Albertus Extra",
     0,
     kRoman,
     kSerif,
     kFromFont,
     104,
     true,
     false,
     {800, 800, 800, 800},
     STD_STYLES,
     SIMULATED("Albertus", "Xb")},
    {"Albertus Medium",
     0,
     kRoman,
     kSerif,
     kFromFont,
     100,
     false,
     false,
     {500, 700, 500, 700},
     STD_STYLES,
     SIMULATED("Albertus", "Md")},
    {"Antique Olive",
     0,
     kSwiss,
     kSans,
     kFromFont,
     108,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"AntiqOlive", "", ""},
      {"AntiqOlive", "Bd", ""},
      {"AntiqOlive", "It", ""},
      {"AntiqOlive", "Bd", "  I"}}},
    {"Arial",
     0,
     kSwiss,
     kSans,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"Arial", "", ""}, {"Arial", "Bd", ""}, {"Arial", "It", ""}, {"Arial", "BdIt", ""}}},
    {"ITC Bookman Light",
     0,
     kRoman,
     kSerif,
     kFromFont,
     112,
     false,
     false,
     {300, 600, 300, 600},
     {"Light", "Demi", "Light Italic", "Demi Italic"},
     {{"ITCBookman", "Lt", ""},
      {"ITCBookman", "Db", ""},
      {"ITCBookman", "LtIt", ""},
      {"ITCBookman", "DbIt", ""}}},
    {"Clarendon Condensed",
     0,
     kRoman,
     kSerif,
     kFromFont,
     80,
     true,
     false,
     {700, 700, 700, 700},
     STD_STYLES,
     SIMULATED("Clarendon", "CdBd")},
    {"CG Omega",
     0,
     kSwiss,
     kSans,
     kFromFont,
     95,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"CG Omega", "", ""}, {"CG Omega", "Bd", ""}, {"CG Omega", "It", ""}, {"CG Omega", "BdIt", ""}}},
    {"CG Times",
     0,
     kRoman,
     kSerif,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"CG Times", "", ""}, {"CG Times", "Bd", ""}, {"CG Times", "It", ""}, {"CG Times", "BdIt", ""}}},
    {"Coronet", 0, kScript, kSerif, kFromFont, 80, false, true, STD_WEIGHTS, STD_STYLES,
     SIMULATED("Coronet", "")},
    {"Courier",
     0,
     kModernFixed,
     kMono,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"Courier", "", ""}, {"Courier", "Bd", ""}, {"Courier", "It", ""}, {"Courier", "BdIt", ""}}},
    {"Courier PS",
     0,
     kModernFixed,
     kMono,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     {"Regular", "Bold", "Oblique", "Bold Oblique"},
     {{"CourierPS", "", ""}, {"CourierPS", "Bd", ""}, {"CourierPS", "Ob", ""}, {"CourierPS", "BdOb", ""}}},
    {"Garamond",
     0,
     kRoman,
     kSerif,
     kFromFont,
     96,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"Garamond", "Antiqua", ""},
      {"Garamond", "Hlb", ""},
      {"Garamond", "Krsv", ""},
      {"Garamond", "KrsvHlb", ""}}},
    {"Helvetica",
     0,
     kSwiss,
     kSans,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     {"Regular", "Bold", "Oblique", "Bold Oblique"},
     {{"Helvetica", "", ""}, {"Helvetica", "Bd", ""}, {"Helvetica", "Ob", ""}, {"Helvetica", "BdOb", ""}}},
    {"Helvetica Narrow",
     0,
     kSwiss,
     kSans,
     kFromFont,
     82,
     false,
     false,
     STD_WEIGHTS,
     {"Regular", "Bold", "Oblique", "Bold Oblique"},
     {{"Helvetica", "Nr", ""},
      {"Helvetica", "NrBd", ""},
      {"Helvetica", "NrOb", ""},
      {"Helvetica", "NrBdOb", ""}}},
    {"Letter Gothic",
     0,
     kModernFixed,
     kMono,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"LetterGothic", "", ""},
      {"LetterGothic", "Bd", ""},
      {"LetterGothic", "It", ""},
      {"LetterGothic", "Bd", "  I"}}},
    {"Marigold", 0, kScript, kSerif, kFromFont, 85, false, true, STD_WEIGHTS, STD_STYLES,
     SIMULATED("Marigold", "")},
    {"New Century Schoolbook",
     0,
     kRoman,
     kSerif,
     kFromFont,
     108,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"NwCentSchlbk", "Rmn", ""},
      {"NwCentSchlbk", "Bd", ""},
      {"NwCentSchlbk", "It", ""},
      {"NwCentSchlbk", "BdIt", ""}}},
    {"Palatino",
     0,
     kRoman,
     kSerif,
     kFromFont,
     103,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"Palatino", "Rmn", ""}, {"Palatino", "Bd", ""}, {"Palatino", "It", ""}, {"Palatino", "BdIt", ""}}},
    {"Symbol", SYMBOL_CHARSET, kDecorative, kSerif, kSymbolLike, 100, false, false, STD_WEIGHTS, STD_STYLES,
     SIMULATED("Symbol", "")},
    {"Symbol PS", SYMBOL_CHARSET, kDecorative, kSerif, kSymbolLike, 100, false, false, STD_WEIGHTS,
     STD_STYLES, SIMULATED("SymbolPS", "")},
    {"Times",
     0,
     kRoman,
     kSerif,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"Times", "Rmn", ""}, {"Times", "Bd", ""}, {"Times", "It", ""}, {"Times", "BdIt", ""}}},
    {"Times New Roman",
     0,
     kRoman,
     kSerif,
     kFromFont,
     100,
     false,
     false,
     STD_WEIGHTS,
     STD_STYLES,
     {{"TimesNewRmn", "", ""},
      {"TimesNewRmn", "Bd", ""},
      {"TimesNewRmn", "It", ""},
      {"TimesNewRmn", "BdIt", ""}}},
    {"Univers",
     0,
     kSwiss,
     kSans,
     kFromFont,
     102,
     false,
     false,
     {500, 700, 500, 700},
     {"Medium", "Bold", "Medium Italic", "Bold Italic"},
     {{"Univers", "Md", ""}, {"Univers", "Bd", ""}, {"Univers", "MdIt", ""}, {"Univers", "BdIt", ""}}},
    {"Univers Condensed",
     0,
     kSwiss,
     kSans,
     kFromFont,
     82,
     false,
     false,
     {500, 700, 500, 700},
     {"Medium", "Bold", "Medium Italic", "Bold Italic"},
     {{"Univers", "CdMd", ""},
      {"Univers", "CdBd", ""},
      {"Univers", "CdMdIt", ""},
      {"Univers", "CdBdIt", ""}}},
    {"Wingdings", SYMBOL_CHARSET, kDecorative, kSans, kDingbat, 100, false, false, STD_WEIGHTS, STD_STYLES,
     SIMULATED("Wingdings", "")},
    {"ITC Zapf Chancery",
     0,
     kScript,
     kSerif,
     kFromFont,
     86,
     false,
     true,
     {500, 700, 500, 700},
     STD_STYLES,
     SIMULATED("ZapfChancery", "MdIt")},
    {"ITC Zapf Dingbats", SYMBOL_CHARSET, kDecorative, kSans, kDingbat, 100, false, false, STD_WEIGHTS,
     STD_STYLES, SIMULATED("ZapfDingbats", "")},
    {"HGGothic-Bold",
     SHIFTJIS_CHARSET,
     kModernFixed,
     kGothic,
     kFromFont,
     100,
     false,
     false,
     {700, 700, 700, 700},
     STD_STYLES,
     SIMULATED("HGGothicB", "")},
    {"HGPGothic-Bold",
     SHIFTJIS_CHARSET,
     kSwiss,
     kPGothic,
     kFromFont,
     100,
     false,
     false,
     {700, 700, 700, 700},
     STD_STYLES,
     SIMULATED("HGPGothicB", "")},
    {"HGMincho-Light",
     SHIFTJIS_CHARSET,
     kRomanFixed,
     kMincho,
     kFromFont,
     100,
     false,
     false,
     {300, 300, 300, 300},
     STD_STYLES,
     SIMULATED("HGMinchoL", "")},
    {"HGPMincho-Light",
     SHIFTJIS_CHARSET,
     kRoman,
     kPMincho,
     kFromFont,
     100,
     false,
     false,
     {300, 300, 300, 300},
     STD_STYLES,
     SIMULATED("HGPMinchoL", "")},
};

const int kEm = 1000;
const BYTE kFirstChar = 0x20;
const BYTE kDefaultChar = 0x2E;
const BYTE kBreakChar = 0x20;

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "fntgen: %s\n", what.c_str());
  exit(1);
}

// ---------------------------------------------------------------------------------------------
// Source fonts.

FT_Library gFreeType;
std::map<std::string, FT_Face> gFonts;

FT_Face Font(const std::string& key) {
  auto it = gFonts.find(key);
  if (it == gFonts.end()) Fail("no font given for " + key);
  return it->second;
}

// The source font of a face: style 0 regular, 1 bold, 2 italic, 3 bold italic.
FT_Face SourceFace(const FamilyDef& f, int style) {
  static const char* const kStyleKeys[4] = {"", "-bold", "-italic", "-bolditalic"};
  switch (f.source) {
    case kGothic:
      return Font("gothic");
    case kPGothic:
      return Font("pgothic");
    case kMincho:
      return Font("mincho");
    case kPMincho:
      return Font("pmincho");
    default:
      break;
  }
  const char* base = f.source == kSans ? "sans" : f.source == kSerif ? "serif" : "mono";
  if (f.sourceBold) style |= 1;
  if (f.sourceItalic) style |= 2;
  return Font(std::string(base) + kStyleKeys[style]);
}

// A face is real unless its PCL name carries a simulation suffix; simulated faces take the
// metrics of the face the printer starts from (the family's regular one).
int SourceStyle(const FamilyDef& f, int faceIndex) {
  const char* suffix = f.faces[faceIndex].suffix;
  int style = faceIndex;
  if (strchr(suffix, 'B')) style &= ~1;
  if (strchr(suffix, 'I')) style &= ~2;
  return style;
}

struct Scale {
  double y;  // font units to the 1000-unit em
  double x;  // the same with the family's width factor
  int X(double v) const { return (int)std::lround(v * x); }
  int Y(double v) const { return (int)std::lround(v * y); }
};

int AdvanceOf(FT_Face face, FT_ULong unicode, const Scale& s) {
  FT_UInt glyph = FT_Get_Char_Index(face, unicode);
  if (!glyph) return -1;
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance)) return -1;
  return s.X((double)advance);
}

// The average character width of Latin text: the space and the lower-case letters weighted by
// their frequency in English (the classic definition of the average width of a text face).
int WeightedAverage(FT_Face face, const Scale& s) {
  static const int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                   56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
  int space = AdvanceOf(face, ' ', s);
  if (space < 0) return 0;
  long total = 166L * space;
  for (int i = 0; i < 26; ++i) {
    int w = AdvanceOf(face, 'a' + i, s);
    if (w < 0) return 0;
    total += (long)kWeights[i] * w;
  }
  return (int)((total + 500) / 1000);
}

// ---------------------------------------------------------------------------------------------
// One face's metrics.

struct FaceMetrics {
  BYTE lastChar;
  bool fixed;
  std::vector<WORD> widths;  // lastChar - kFirstChar + 1 entries
  IFIMETRICS ifi;
  std::vector<BYTE> ifiImage;  // IFIMETRICS and its names
  XLNameRecord name;
};

WCHAR CodeToUnicode(UINT codePage, int code) {
  CHAR bytes[1] = {(CHAR)code};
  WCHAR wc = 0;
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, 1, &wc, 1) != 1) return 0;
  return wc;
}

std::u16string Widen(const std::string& text, bool symbol) {
  std::u16string out;
  for (unsigned char c : text) out += (char16_t)(symbol ? 0xF000 + c : c);
  return out;
}

// The 16-character PCL XL name of a face: short name on the left, style suffix on the right (the
// two may touch: "ITCAvantGardBkOb").
std::string PclName(const FaceDef& face) {
  const std::string shortName = face.shortName, style = face.style;
  if (shortName.empty() || shortName.size() + style.size() > XLFONT_PCL_NAME)
    Fail("no room for the PCL XL name " + shortName + " " + style);
  return shortName + std::string(XLFONT_PCL_NAME - shortName.size() - style.size(), ' ') + style;
}

FaceMetrics MakeFace(const FamilyDef& f, int faceIndex) {
  FaceMetrics m;
  memset(&m.ifi, 0, sizeof(m.ifi));
  const bool bold = faceIndex & 1, italic = faceIndex & 2;
  const bool symbol = f.charSet == SYMBOL_CHARSET, dbcs = f.charSet == SHIFTJIS_CHARSET;
  FT_Face face = SourceFace(f, SourceStyle(f, faceIndex));
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  if (!os2 || !hhea || !post) Fail(std::string("font without OS/2, hhea or post table for ") + f.name);
  Scale s;
  s.y = (double)kEm / face->units_per_EM;
  s.x = s.y * f.widthPercent / 100.0;

  m.fixed = (f.pitchAndFamily & 0x0F) == FIXED_PITCH;
  m.lastChar = dbcs ? 0xDF : 0xFF;
  const UINT codePage = dbcs ? 932 : 1252;
  int defaultWidth = AdvanceOf(face, kDefaultChar, s);
  for (int code = kFirstChar; code <= m.lastChar; ++code) {
    int w = -1;
    if (f.widths == kDingbat) {
      w = code == 0x20 ? 278 : (f.name[0] == 'W' ? 890 : 790);
    } else {
      WCHAR wc = CodeToUnicode(codePage, code);
      if (wc) w = AdvanceOf(face, wc, s);
    }
    m.widths.push_back((WORD)(w < 0 ? defaultWidth : w));
  }
  const int spaceWidth = m.widths[0];
  const int maxWidth = *std::max_element(m.widths.begin(), m.widths.end());

  IFIMETRICS& ifi = m.ifi;
  ifi.lItalicAngle =
      italic ? (post->italicAngle ? (LONG)std::lround(post->italicAngle / 65536.0 * 10) : -120) : 0;
  ifi.lCharBias = symbol ? 0xF000 : 0;
  ifi.jWinCharSet = f.charSet;
  ifi.jWinPitchAndFamily = f.pitchAndFamily;
  ifi.usWinWeight = f.weights[faceIndex];
  ifi.flInfo = FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP |
               FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED;
  if (m.fixed)
    ifi.flInfo |= FM_INFO_OPTICALLY_FIXED_PITCH | (dbcs ? FM_INFO_DBCS_FIXED_PITCH : FM_INFO_CONSTANT_WIDTH);
  ifi.fsSelection = (USHORT)((italic ? FM_SEL_ITALIC : 0) | (bold ? FM_SEL_BOLD : 0));
  if (!ifi.fsSelection) ifi.fsSelection = FM_SEL_REGULAR;
  ifi.fsType = 0;
  ifi.fwdUnitsPerEm = kEm;
  ifi.fwdLowestPPEm = 6;
  ifi.fwdWinAscender = (FWORD)s.Y(os2->usWinAscent);
  ifi.fwdWinDescender = (FWORD)s.Y(os2->usWinDescent);
  ifi.fwdMacAscender = (FWORD)s.Y(hhea->Ascender);
  ifi.fwdMacDescender = (FWORD)s.Y(hhea->Descender);
  ifi.fwdMacLineGap = (FWORD)s.Y(hhea->Line_Gap);
  ifi.fwdTypoAscender = (FWORD)s.Y(os2->sTypoAscender);
  ifi.fwdTypoDescender = (FWORD)s.Y(os2->sTypoDescender);
  ifi.fwdTypoLineGap = (FWORD)s.Y(os2->sTypoLineGap);
  if (m.fixed) {
    // Fixed pitch: every single-byte character has the space's advance; double-byte characters
    // take the full em.
    ifi.fwdAveCharWidth = (FWORD)spaceWidth;
    ifi.fwdMaxCharInc = (FWORD)(dbcs ? std::max(kEm, spaceWidth) : spaceWidth);
  } else if (f.widths == kDingbat) {
    ifi.fwdAveCharWidth = (FWORD)m.widths[1];
    ifi.fwdMaxCharInc = (FWORD)maxWidth;
  } else if (dbcs) {
    // The printer measures every double-byte character (codes above 255) of a proportional face
    // by the average width; they are all full-width.
    ifi.fwdAveCharWidth = (FWORD)kEm;
    ifi.fwdMaxCharInc = (FWORD)std::max(maxWidth, kEm);
  } else {
    ifi.fwdAveCharWidth = (FWORD)WeightedAverage(face, s);
    ifi.fwdMaxCharInc = (FWORD)maxWidth;
  }
  ifi.fwdCapHeight =
      (FWORD)s.Y(os2->version >= 2 && os2->sCapHeight ? os2->sCapHeight : os2->sTypoAscender * 0.7);
  ifi.fwdXHeight = (FWORD)s.Y(os2->version >= 2 && os2->sxHeight ? os2->sxHeight : os2->sTypoAscender * 0.5);
  ifi.fwdSubscriptXSize = (FWORD)s.X(os2->ySubscriptXSize);
  ifi.fwdSubscriptYSize = (FWORD)s.Y(os2->ySubscriptYSize);
  ifi.fwdSubscriptXOffset = (FWORD)s.X(os2->ySubscriptXOffset);
  ifi.fwdSubscriptYOffset = (FWORD)s.Y(os2->ySubscriptYOffset);
  ifi.fwdSuperscriptXSize = (FWORD)s.X(os2->ySuperscriptXSize);
  ifi.fwdSuperscriptYSize = (FWORD)s.Y(os2->ySuperscriptYSize);
  ifi.fwdSuperscriptXOffset = (FWORD)s.X(os2->ySuperscriptXOffset);
  ifi.fwdSuperscriptYOffset = (FWORD)s.Y(os2->ySuperscriptYOffset);
  ifi.fwdUnderscoreSize = (FWORD)s.Y(post->underlineThickness);
  ifi.fwdUnderscorePosition = (FWORD)s.Y(post->underlinePosition);
  ifi.fwdStrikeoutSize = (FWORD)s.Y(os2->yStrikeoutSize);
  ifi.fwdStrikeoutPosition = (FWORD)s.Y(os2->yStrikeoutPosition);
  ifi.chFirstChar = kFirstChar;
  ifi.chLastChar = m.lastChar;
  ifi.chDefaultChar = kDefaultChar;
  ifi.chBreakChar = kBreakChar;
  if (symbol) {
    ifi.wcFirstChar = 0xF000 + kFirstChar;
    ifi.wcLastChar = (WCHAR)(0xF000 + m.lastChar);
    ifi.wcDefaultChar = 0xF000 + kDefaultChar;
    ifi.wcBreakChar = 0xF000 + kBreakChar;
  } else {
    ifi.wcFirstChar = kFirstChar;
    ifi.wcLastChar = dbcs ? 0xFFE5 : 0x2122;
    ifi.wcDefaultChar = kDefaultChar;
    ifi.wcBreakChar = kBreakChar;
  }
  ifi.ptlBaseline = {1, 0};
  ifi.ptlAspect = {1, 1};
  ifi.ptlCaret = italic ? POINTL{208, 1000} : POINTL{0, 1};
  ifi.rclFontBox = {s.X(face->bbox.xMin), s.Y(face->bbox.yMax), s.X(face->bbox.xMax), s.Y(face->bbox.yMin)};
  memcpy(ifi.achVendId, "NONE", 4);
  ifi.cKerningPairs = 0;
  ifi.ulPanoseCulture = 0;
  const BYTE family = f.pitchAndFamily & 0xF0;
  ifi.panose.bFamilyType = family == 0x40 ? 3 : family == 0x50 ? 5 : 2;
  ifi.panose.bSerifStyle = family == 0x20 ? 11 : family == 0x10 ? 2 : 0;
  ifi.panose.bWeight = (BYTE)(ifi.usWinWeight / 100 + 1);
  ifi.panose.bProportion = m.fixed ? 9 : 3;

  // The names follow the record: family, style, face, unique.
  const std::string style = f.styles[faceIndex];
  const std::string faceName = faceIndex == 0 ? std::string(f.name) : std::string(f.name) + " " + style;
  const std::string unique = "PCL XL " + PclName(f.faces[faceIndex]) + f.faces[faceIndex].suffix;
  const std::u16string names[4] = {Widen(f.name, symbol), Widen(style, symbol), Widen(faceName, symbol),
                                   Widen(unique, symbol)};
  size_t at = sizeof(IFIMETRICS);
  PTRDIFF* fields[4] = {&ifi.dpwszFamilyName, &ifi.dpwszStyleName, &ifi.dpwszFaceName, &ifi.dpwszUniqueName};
  std::vector<BYTE> strings;
  for (int i = 0; i < 4; ++i) {
    *fields[i] = (PTRDIFF)(at + strings.size());
    for (char16_t c : names[i]) {
      strings.push_back((BYTE)(c & 0xFF));
      strings.push_back((BYTE)(c >> 8));
    }
    strings.push_back(0);
    strings.push_back(0);
  }
  ifi.cjThis = (ULONG)(sizeof(IFIMETRICS) + strings.size());
  m.ifiImage.resize(sizeof(IFIMETRICS));
  memcpy(m.ifiImage.data(), &ifi, sizeof(IFIMETRICS));
  m.ifiImage.insert(m.ifiImage.end(), strings.begin(), strings.end());

  memset(&m.name, 0, sizeof(m.name));
  const std::string full = PclName(f.faces[faceIndex]) + f.faces[faceIndex].suffix;
  m.name.cchName = (WORD)full.size();
  memcpy(m.name.achName, full.data(), full.size());
  return m;
}

// ---------------------------------------------------------------------------------------------
// Resource images.

struct Writer {
  std::vector<BYTE> bytes;
  size_t Put(const void* p, size_t n) {
    size_t at = bytes.size();
    bytes.insert(bytes.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
    return at;
  }
  size_t PutString(const std::string& s) { return Put(s.c_str(), s.size() + 1); }
  void Align(size_t n) {
    while (bytes.size() % n) bytes.push_back(0);
  }
  template <typename T>
  void At(size_t offset, const T& value) {
    memcpy(bytes.data() + offset, &value, sizeof(T));
  }
};

std::vector<BYTE> MetricResource(const FaceMetrics& m) {
  Writer w;
  XLMetricHeader h;
  memset(&h, 0, sizeof(h));
  w.Put(&h, sizeof(h));
  h.cjHeader = sizeof(XLMetricHeader);
  h.dpIfiMetrics = (DWORD)w.Put(m.ifiImage.data(), m.ifiImage.size());
  w.Align(2);
  if (!m.fixed) h.dpWidthTable = (DWORD)w.Put(m.widths.data(), m.widths.size() * sizeof(WORD));
  h.dpNameRecord = (DWORD)w.Put(&m.name, sizeof(m.name));
  h.cjResource = (DWORD)w.bytes.size();
  w.At(0, h);
  return w.bytes;
}

std::vector<BYTE> PfmResource(const FamilyDef& f, int faceIndex, const FaceMetrics& m) {
  const IFIMETRICS& ifi = m.ifi;
  Writer w;
  XLPfmHeader h;
  memset(&h, 0, sizeof(h));
  w.Put(&h, sizeof(h));
  h.dfType = 0x0080;
  h.dfPoints = 72;
  h.dfVertRes = kEm;
  h.dfHorizRes = kEm;
  const int height = ifi.fwdWinAscender + ifi.fwdWinDescender;
  h.dfAscent = (WORD)ifi.fwdWinAscender;
  h.dfInternalLeading = (WORD)std::max(0, height - kEm);
  h.dfExternalLeading = (WORD)std::max(0, (int)ifi.fwdMacLineGap);
  h.dfItalic = (faceIndex & 2) ? 1 : 0;
  h.dfWeight = ifi.usWinWeight;
  h.dfCharSet = f.charSet;
  h.dfPixWidth = (WORD)(m.fixed ? ifi.fwdAveCharWidth : 0);
  h.dfPixHeight = (WORD)height;
  // The printer font metrics mark variable pitch with bit 0.
  h.dfPitchAndFamily = (BYTE)((f.pitchAndFamily & 0xF0) | (m.fixed ? 0 : 1));
  h.dfAvgWidth = (WORD)ifi.fwdAveCharWidth;
  h.dfMaxWidth = (WORD)ifi.fwdMaxCharInc;
  h.dfFirstChar = kFirstChar;
  h.dfLastChar = m.lastChar;
  h.dfDefaultChar = kDefaultChar - kFirstChar;
  h.dfBreakChar = kBreakChar - kFirstChar;
  std::vector<WORD> widths = m.widths;
  if (m.fixed) std::fill(widths.begin(), widths.end(), (WORD)ifi.fwdAveCharWidth);
  widths.push_back(0);
  w.Put(widths.data(), widths.size() * sizeof(WORD));
  XLPfmExtension x;
  memset(&x, 0, sizeof(x));
  size_t extension = w.Put(&x, sizeof(x));
  x.dfSizeFields = sizeof(XLPfmExtension);
  h.dfDevice = (DWORD)w.PutString("PCL XL");
  h.dfFace = (DWORD)w.PutString(f.name);
  x.dfDriverInfo = (DWORD)w.Put(m.name.achName, XLFONT_PCL_NAME);
  w.bytes.push_back(0);
  w.At(0, h);
  w.At(extension, x);
  return w.bytes;
}

// The double-byte repertoire: single-byte 0x20-0x7E and 0xA1-0xDF, double-byte JIS X 0208 rows,
// the special characters of row 13 and the two extension blocks; every character once, with the
// code that WideCharToMultiByte gives for it as its handle.
struct GlyphRun {
  WORD wcLow;
  std::vector<DWORD> handles;
};

std::vector<GlyphRun> DoubleByteRuns(size_t* glyphs) {
  std::vector<int> codes;
  for (int c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (int c = 0xA1; c <= 0xDF; ++c) codes.push_back(c);
  const int blocks[][2] = {
      {0x8140, 0x84BE}, {0x8740, 0x879C}, {0x889F, 0xEAA4}, {0xED40, 0xEEFC}, {0xFA40, 0xFC4B}};
  for (const auto& b : blocks)
    for (int c = b[0]; c <= b[1]; ++c)
      if ((c & 0xFF) >= 0x40 && (c & 0xFF) <= 0xFC && (c & 0xFF) != 0x7F) codes.push_back(c);
  std::map<WCHAR, DWORD> map;
  for (int code : codes) {
    CHAR bytes[2];
    int n = 0;
    if (code > 0xFF) bytes[n++] = (CHAR)(code >> 8);
    bytes[n++] = (CHAR)code;
    WCHAR wc = 0;
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, n, &wc, 1) != 1 || wc == 0) continue;
    if (map.count(wc)) continue;
    CHAR back[2] = {0, 0};
    int m = WideCharToMultiByte(932, 0, &wc, 1, back, 2, nullptr, nullptr);
    DWORD handle = m == 2 ? (DWORD)((BYTE)back[0] << 8 | (BYTE)back[1]) : m == 1 ? (BYTE)back[0] : code;
    map[wc] = handle;
  }
  std::vector<GlyphRun> runs;
  WCHAR previous = 0;
  for (const auto& [wc, handle] : map) {
    if (runs.empty() || wc != previous + 1) runs.push_back({wc, {}});
    runs.back().handles.push_back(handle);
    previous = wc;
  }
  *glyphs = map.size();
  return runs;
}

std::vector<BYTE> GlyphSet8(const std::vector<GlyphRun>& runs, size_t glyphs) {
  Writer w;
  XLGlyphSetHeader h = {(DWORD)(sizeof(XLGlyphSetHeader) + runs.size() * sizeof(XLGlyphRun8)), 0,
                        (DWORD)glyphs, (DWORD)runs.size()};
  w.Put(&h, sizeof(h));
  DWORD handleAt = h.cjThis;
  for (const GlyphRun& r : runs) {
    XLGlyphRun8 run = {r.wcLow, (WORD)r.handles.size(), handleAt};
    w.Put(&run, sizeof(run));
    handleAt += (DWORD)(r.handles.size() * sizeof(DWORD));
  }
  for (const GlyphRun& r : runs) w.Put(r.handles.data(), r.handles.size() * sizeof(DWORD));
  return w.bytes;
}

std::vector<BYTE> GlyphSet16(const std::vector<GlyphRun>& runs, size_t glyphs) {
  Writer w;
  XLGlyphSetHeader h = {0, 0, (DWORD)glyphs, (DWORD)runs.size()};
  w.Put(&h, sizeof(h));
  for (const GlyphRun& r : runs) {
    XLGlyphRun16 run = {r.wcLow, (WORD)r.handles.size(), 0, 0};
    w.Put(&run, sizeof(run));
  }
  for (const GlyphRun& r : runs) w.Put(r.handles.data(), r.handles.size() * sizeof(DWORD));
  h.cjThis = (DWORD)w.bytes.size();
  w.At(0, h);
  return w.bytes;
}

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0)
    Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: fntgen OUTDIR KEY=FONTFILE...");
  const std::string out = argv[1];
  if (FT_Init_FreeType(&gFreeType)) Fail("FreeType cannot start");
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    if (eq == std::string::npos) Fail("not KEY=FONTFILE: " + arg);
    FT_Face face;
    if (FT_New_Face(gFreeType, arg.substr(eq + 1).c_str(), 0, &face))
      Fail("cannot read the font " + arg.substr(eq + 1));
    gFonts[arg.substr(0, eq)] = face;
  }

  std::string script =
      "// Generated by fntgen: the font resources of ZEDQ_FNT.DLL.\n"
      "LANGUAGE 0x09, 0x01\n";
  for (int k = 0; k < 32; ++k) {
    for (int face = 0; face < 4; ++face) {
      const int id = k * 4 + face + 1;
      FaceMetrics m = MakeFace(kFamilies[k], face);
      char name[32];
      snprintf(name, sizeof(name), "pfm%03d.bin", id);
      WriteFile(out + "/" + name, PfmResource(kFamilies[k], face, m));
      script += std::to_string(id) + " 258 \"" + name + "\"\n";
      snprintf(name, sizeof(name), "ifi%03d.bin", id);
      WriteFile(out + "/" + name, MetricResource(m));
      script += std::to_string(id) + " 259 \"" + name + "\"\n";
    }
  }
  size_t glyphs = 0;
  std::vector<GlyphRun> runs = DoubleByteRuns(&glyphs);
  WriteFile(out + "/glyphset.bin", GlyphSet8(runs, glyphs));
  WriteFile(out + "/glyphset260.bin", GlyphSet16(runs, glyphs));
  script += "1 GLYPHSET \"glyphset.bin\"\n1 260 \"glyphset260.bin\"\n";
  WriteFile(out + "/fonts.rc", std::vector<BYTE>(script.begin(), script.end()));
  for (auto& [key, face] : gFonts) FT_Done_Face(face);
  FT_Done_FreeType(gFreeType);
  return 0;
}
