// Text: TrueType fonts realised through FreeType as FONTOBJ (metrics, transform, glyph bitmaps and
// outlines, the font file), strings as STROBJ with glyph positions, and EngTextOut.
#include <libloaderapi.h>
#include <winbase.h>
#include <wingdi.h>
#include <zplat/gdi_test.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

#include "engine_internal.h"

namespace zeng {

namespace {

std::mutex gFontLock;
std::unordered_set<const void*> gFonts;  // live fonts and text runs
std::atomic<ULONG> gFontUniq{1};

struct GlyphEntry {
  GLYPHDATA gd{};
  GLYPHDEF def{};
  std::vector<uint8_t> bits;  // GLYPHBITS record
  Path* path = nullptr;
};

// The font file for a face name comes from the GDI font mapper (gdi32.dll, bound at run time):
// a font made from a LOGFONTW is selected into a memory DC and the mapper tells which file it used.
typedef HDC(WINAPI* PFN_CreateCompatibleDC)(HDC);
typedef BOOL(WINAPI* PFN_DeleteDC)(HDC);
typedef HGDIOBJ(WINAPI* PFN_SelectObject)(HDC, HGDIOBJ);
typedef BOOL(WINAPI* PFN_DeleteObject)(HGDIOBJ);
typedef HFONT(WINAPI* PFN_CreateFontIndirectW)(const LOGFONTW*);
typedef BOOL(WINAPI* PFN_GetFontMatch)(HDC, ZPLAT_FONT_MATCH*);

bool MapFace(const std::u16string& face, LONG em, bool bold, bool italic, std::string* path,
             std::string* error) {
  static HMODULE gdi = LoadLibraryW(u"gdi32.dll");
  auto get = [&](const char* n) {
    return gdi ? reinterpret_cast<void (*)()>(GetProcAddress(gdi, n)) : nullptr;
  };
  auto createDC = reinterpret_cast<PFN_CreateCompatibleDC>(get("CreateCompatibleDC"));
  auto deleteDC = reinterpret_cast<PFN_DeleteDC>(get("DeleteDC"));
  auto select = reinterpret_cast<PFN_SelectObject>(get("SelectObject"));
  auto deleteObject = reinterpret_cast<PFN_DeleteObject>(get("DeleteObject"));
  auto createFont = reinterpret_cast<PFN_CreateFontIndirectW>(get("CreateFontIndirectW"));
  auto match = reinterpret_cast<PFN_GetFontMatch>(get("ZPlatGdiGetFontMatch"));
  if (!createDC || !deleteDC || !select || !deleteObject || !createFont || !match) {
    *error = "the GDI font mapper is not available";
    return false;
  }
  LOGFONTW lf{};
  lf.lfHeight = -em;
  lf.lfWeight = bold ? 700 : 400;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, face.data(), n * sizeof(WCHAR));
  HDC dc = createDC(nullptr);
  HFONT font = createFont(&lf);
  ZPLAT_FONT_MATCH m{};
  bool ok = false;
  if (dc && font) {
    HGDIOBJ old = select(dc, font);
    ok = match(dc, &m) && m.filePath[0];
    select(dc, old);
  }
  if (font) deleteObject(font);
  if (dc) deleteDC(dc);
  if (!ok) {
    *error = "no font file for the face";
    return false;
  }
  *path = m.filePath;
  return true;
}

}  // namespace

// A realised face: the FreeType face of one font file at one size, angle and simulation, its
// metrics and the glyphs made from it so far. Realising the same face again (the next page's
// fonts) takes the realisation already made, as GDI keeps its realisations, so that a font file
// is read and a glyph rendered once per process.
struct Realisation {
  std::mutex lock;  // the face and the glyph cache
  std::shared_ptr<const std::vector<uint8_t>> file;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::vector<uint8_t> ifi;  // IFIMETRICS with its names behind it
  double xform[4] = {};      // notional to device: m11, m12, m21, m22
  LONG em = 0;
  double angle = 0;  // radians, counter-clockwise
  bool simBold = false, simItalic = false;
  BYTE charSet = 0;
  std::map<HGLYPH, GlyphEntry> cache;
  std::unordered_map<char32_t, HGLYPH> indices;  // glyph index by character
  // The same for the low glyph indices and characters, looked up by position (entries of the map
  // do not move; 0 marks one not looked up yet).
  std::vector<GlyphEntry*> lowGlyphs = std::vector<GlyphEntry*>(kLowCount, nullptr);
  std::vector<HGLYPH> lowIndices = std::vector<HGLYPH>(kLowCount, kNoIndex);
  static constexpr size_t kLowCount = 1024;
  static constexpr HGLYPH kNoIndex = ~HGLYPH{0};
  ~Realisation() {
    for (auto& [hg, e] : cache)
      if (e.path) EngDeletePath(&e.path->po);
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

struct Font {
  FONTOBJ fo{};
  uint32_t magic = kMagicFont;
  std::shared_ptr<Realisation> real;
  FT_Face face = nullptr;  // real->face
  Xform xform;
  LONG em = 0;
  double angle = 0;
  bool simBold = false, simItalic = false;
  BYTE charSet = 0;
};

struct TextRun {
  STROBJ so{};
  uint32_t magic = kMagicString;
  Font* font = nullptr;
  std::u16string text;
  std::vector<GLYPHPOS> gp;
  size_t enumPos = 0;
};

namespace {
constexpr ULONG kBatch = 32;  // glyph positions per STROBJ_bEnum batch for long strings

void TrackFont(const void* p) {
  std::lock_guard<std::mutex> g(gFontLock);
  gFonts.insert(p);
}
void UntrackFont(const void* p) {
  std::lock_guard<std::mutex> g(gFontLock);
  gFonts.erase(p);
}
bool LiveFont(const void* p) {
  std::lock_guard<std::mutex> g(gFontLock);
  return gFonts.count(p) != 0;
}

Font* FontFromObj(FONTOBJ* fo) {
  auto* f = reinterpret_cast<Font*>(fo);
  if (!f || !LiveFont(f) || f->magic != kMagicFont) return nullptr;
  return f;
}

TextRun* RunFromObj(STROBJ* so) {
  auto* r = reinterpret_cast<TextRun*>(so);
  if (!r || !LiveFont(r) || r->magic != kMagicString) return nullptr;
  return r;
}

void BuildIfi(Realisation* f, const std::u16string& family) {
  FT_Face face = f->face;
  std::u16string style =
      face->style_name ? std::u16string(face->style_name, face->style_name + std::strlen(face->style_name))
                       : u"Regular";
  std::u16string full = family + u" " + style;
  size_t names = (family.size() + 1 + style.size() + 1 + full.size() + 1 + full.size() + 1) * 2;
  f->ifi.assign(sizeof(IFIMETRICS) + names, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(f->ifi.data());
  ifi->cjThis = (ULONG)f->ifi.size();
  size_t off = sizeof(IFIMETRICS);
  auto put = [&](const std::u16string& s) {
    PTRDIFF at = (PTRDIFF)off;
    std::memcpy(f->ifi.data() + off, s.c_str(), (s.size() + 1) * 2);
    off += (s.size() + 1) * 2;
    return at;
  };
  ifi->dpwszFamilyName = put(family);
  ifi->dpwszStyleName = put(style);
  ifi->dpwszFaceName = put(full);
  ifi->dpwszUniqueName = put(full);
  ifi->jWinCharSet = f->charSet;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) || f->simBold;
  bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) || f->simItalic;
  ifi->jWinPitchAndFamily = FT_IS_FIXED_WIDTH(face) ? 0x31 : 0x22;
  ifi->usWinWeight = bold ? 700 : 400;
  ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_RETURNS_OUTLINES |
                FM_INFO_RETURNS_BITMAPS | FM_INFO_1BPP | FM_INFO_RIGHT_HANDED |
                (FT_IS_FIXED_WIDTH(face) ? FM_INFO_CONSTANT_WIDTH : 0);
  ifi->fsSelection = (USHORT)((bold ? FM_SEL_BOLD : 0) | (italic ? FM_SEL_ITALIC : 0) |
                              (!bold && !italic ? FM_SEL_REGULAR : 0));
  ifi->fsType = os2 ? os2->fsType : 0;
  ifi->fwdUnitsPerEm = (FWORD)face->units_per_EM;
  ifi->fwdLowestPPEm = 8;
  ifi->fwdWinAscender = (FWORD)(os2 ? os2->usWinAscent : face->ascender);
  ifi->fwdWinDescender = (FWORD)(os2 ? os2->usWinDescent : -face->descender);
  ifi->fwdMacAscender = (FWORD)face->ascender;
  ifi->fwdMacDescender = (FWORD)face->descender;
  ifi->fwdMacLineGap = (FWORD)(face->height - face->ascender + face->descender);
  ifi->fwdTypoAscender = (FWORD)(os2 ? os2->sTypoAscender : face->ascender);
  ifi->fwdTypoDescender = (FWORD)(os2 ? os2->sTypoDescender : face->descender);
  ifi->fwdTypoLineGap = (FWORD)(os2 ? os2->sTypoLineGap : 0);
  ifi->fwdAveCharWidth = (FWORD)(os2 ? os2->xAvgCharWidth : face->max_advance_width / 2);
  ifi->fwdMaxCharInc = (FWORD)face->max_advance_width;
  ifi->fwdCapHeight = (FWORD)(os2 && os2->version >= 2 ? os2->sCapHeight : face->ascender * 7 / 10);
  ifi->fwdXHeight = (FWORD)(os2 && os2->version >= 2 ? os2->sxHeight : face->ascender / 2);
  if (os2) {
    ifi->fwdSubscriptXSize = os2->ySubscriptXSize;
    ifi->fwdSubscriptYSize = os2->ySubscriptYSize;
    ifi->fwdSubscriptXOffset = os2->ySubscriptXOffset;
    ifi->fwdSubscriptYOffset = os2->ySubscriptYOffset;
    ifi->fwdSuperscriptXSize = os2->ySuperscriptXSize;
    ifi->fwdSuperscriptYSize = os2->ySuperscriptYSize;
    ifi->fwdSuperscriptXOffset = os2->ySuperscriptXOffset;
    ifi->fwdSuperscriptYOffset = os2->ySuperscriptYOffset;
    ifi->fwdStrikeoutSize = os2->yStrikeoutSize;
    ifi->fwdStrikeoutPosition = os2->yStrikeoutPosition;
    std::memcpy(&ifi->panose, os2->panose, sizeof(ifi->panose));
    std::memcpy(ifi->achVendId, os2->achVendID, 4);
  }
  ifi->fwdUnderscoreSize = (FWORD)face->underline_thickness;
  ifi->fwdUnderscorePosition = (FWORD)face->underline_position;
  ifi->chFirstChar = 0x20;
  ifi->chLastChar = 0xFF;
  ifi->chDefaultChar = '.';
  ifi->chBreakChar = ' ';
  ifi->wcFirstChar = 0x20;
  ifi->wcLastChar = 0xFFFF;
  ifi->wcDefaultChar = 0x25A1;
  ifi->wcBreakChar = 0x20;
  ifi->ptlBaseline = {1, 0};
  ifi->ptlAspect = {1, 1};
  ifi->ptlCaret = {0, 1};
  ifi->rclFontBox = {(LONG)face->bbox.xMin, (LONG)face->bbox.yMax, (LONG)face->bbox.xMax,
                     (LONG)face->bbox.yMin};
}

GlyphEntry* Glyph(Font* font, HGLYPH hg) {
  Realisation* f = font->real.get();
  std::lock_guard<std::mutex> hold(f->lock);
  if (hg < Realisation::kLowCount && f->lowGlyphs[hg]) return f->lowGlyphs[hg];
  auto it = f->cache.find(hg);
  if (it != f->cache.end()) {
    if (hg < Realisation::kLowCount) f->lowGlyphs[hg] = &it->second;
    return &it->second;
  }
  if (FT_Load_Glyph(f->face, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return nullptr;
  FT_GlyphSlot slot = f->face->glyph;
  if (f->simBold) FT_Outline_Embolden(&slot->outline, f->em * 2);
  GlyphEntry e;
  // Outline (FO_PATHOBJ): device coordinates relative to the glyph origin, y down, 28.4.
  Path* path = NewPath();
  struct Ctx {
    Path* p;
    FT_Vector last;
  } ctx{path, {0, 0}};
  auto fx = [](const FT_Vector* v) { return POINTFIX{(FIX)(v->x / 4), (FIX)(-v->y / 4)}; };
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* u) {
    auto* c = static_cast<Ctx*>(u);
    if (c->p->open) c->p->Close();
    c->p->MoveTo(POINTFIX{(FIX)(to->x / 4), (FIX)(-to->y / 4)});
    c->last = *to;
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* u) {
    auto* c = static_cast<Ctx*>(u);
    c->p->LineTo(POINTFIX{(FIX)(to->x / 4), (FIX)(-to->y / 4)});
    c->last = *to;
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* ctl, const FT_Vector* to, void* u) {
    auto* c = static_cast<Ctx*>(u);
    FT_Vector c1{c->last.x + 2 * (ctl->x - c->last.x) / 3, c->last.y + 2 * (ctl->y - c->last.y) / 3};
    FT_Vector c2{to->x + 2 * (ctl->x - to->x) / 3, to->y + 2 * (ctl->y - to->y) / 3};
    c->p->BezierTo(POINTFIX{(FIX)(c1.x / 4), (FIX)(-c1.y / 4)}, POINTFIX{(FIX)(c2.x / 4), (FIX)(-c2.y / 4)},
                   POINTFIX{(FIX)(to->x / 4), (FIX)(-to->y / 4)});
    c->last = *to;
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
    auto* c = static_cast<Ctx*>(u);
    c->p->BezierTo(POINTFIX{(FIX)(c1->x / 4), (FIX)(-c1->y / 4)},
                   POINTFIX{(FIX)(c2->x / 4), (FIX)(-c2->y / 4)},
                   POINTFIX{(FIX)(to->x / 4), (FIX)(-to->y / 4)});
    c->last = *to;
    return 0;
  };
  (void)fx;
  FT_Outline_Decompose(&slot->outline, &funcs, &ctx);
  if (path->open) path->Close();
  e.path = path;
  // Advance in device space (y down).
  double adx = slot->advance.x / 64.0, ady = -slot->advance.y / 64.0;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) {
    EngDeletePath(&path->po);
    return nullptr;
  }
  const FT_Bitmap& bm = slot->bitmap;
  LONG w = (LONG)bm.width, h = (LONG)bm.rows;
  LONG rowBytes = (w + 7) / 8;
  e.bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(1, (size_t)rowBytes * h), 0);
  auto* gb = reinterpret_cast<GLYPHBITS*>(e.bits.data());
  gb->ptlOrigin = {slot->bitmap_left, -slot->bitmap_top};
  gb->sizlBitmap = {w, h};
  for (LONG y = 0; y < h; ++y)
    std::memcpy(gb->aj + (size_t)y * rowBytes, bm.buffer + (ptrdiff_t)y * bm.pitch, (size_t)rowBytes);
  e.gd.hg = hg;
  e.gd.fxD = (FIX)std::lround(std::hypot(adx, ady) * 16);
  e.gd.fxA = (FIX)std::lround(slot->metrics.horiBearingX / 4.0);
  e.gd.fxAB = (FIX)std::lround((slot->metrics.horiBearingX + slot->metrics.width) / 4.0);
  e.gd.fxInkTop = (FIX)(-slot->bitmap_top * 16);
  e.gd.fxInkBottom = (FIX)((h - slot->bitmap_top) * 16);
  e.gd.rclInk = {slot->bitmap_left, -slot->bitmap_top, slot->bitmap_left + w, h - slot->bitmap_top};
  e.gd.ptqD.x.QuadPart = (LONGLONG)(adx * 4294967296.0);
  e.gd.ptqD.y.QuadPart = (LONGLONG)(ady * 4294967296.0);
  auto ins = f->cache.emplace(hg, std::move(e));
  GlyphEntry* g = &ins.first->second;
  g->gd.gdf.pgb = reinterpret_cast<GLYPHBITS*>(g->bits.data());
  g->def.pgb = g->gd.gdf.pgb;
  return g;
}

HGLYPH GlyphIndex(Font* font, char32_t cp) {
  Realisation* f = font->real.get();
  std::lock_guard<std::mutex> g(f->lock);
  if (cp < Realisation::kLowCount && f->lowIndices[cp] != Realisation::kNoIndex) return f->lowIndices[cp];
  auto it = f->indices.find(cp);
  if (it != f->indices.end()) return it->second;
  HGLYPH hg = FT_Get_Char_Index(f->face, cp);
  f->indices.emplace(cp, hg);
  if (cp < Realisation::kLowCount) f->lowIndices[cp] = hg;
  return hg;
}

}  // namespace

namespace {

// Font files read once per process (read again when the file changes). The bytes live as long as
// a realisation or a font uses them.
struct FileEntry {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  struct timespec mtime {};
  std::weak_ptr<const std::vector<uint8_t>> bytes;
};

std::shared_ptr<const std::vector<uint8_t>> ReadFontFile(const std::string& path) {
  static std::mutex& lock = *new std::mutex;
  static auto& files = *new std::map<std::string, FileEntry>;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  std::lock_guard<std::mutex> g(lock);
  FileEntry& e = files[path];
  std::shared_ptr<const std::vector<uint8_t>> known = e.bytes.lock();
  if (known && e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size &&
      e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return known;
  std::erase_if(files, [&](const auto& kv) { return kv.first != path && kv.second.bytes.expired(); });
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto bytes = std::make_shared<std::vector<uint8_t>>((size_t)st.st_size);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), (std::streamsize)bytes->size())) return nullptr;
  e.dev = st.st_dev;
  e.ino = st.st_ino;
  e.size = st.st_size;
  e.mtime = st.st_mtim;
  e.bytes = bytes;
  return bytes;
}

// The realisations kept for reuse: the most recently used ones, in use or not.
constexpr size_t kKeptRealisations = 32;

struct RealisationKey {
  std::u16string face;
  std::string path;
  const void* file;
  LONG em, angleTenths;
  bool bold, italic;
  bool operator==(const RealisationKey&) const = default;
};

std::shared_ptr<Realisation> Realise(const RealisationKey& key,
                                     const std::shared_ptr<const std::vector<uint8_t>>& file,
                                     std::string* error) {
  // Never destroyed, so that the glyphs' paths are not released while the process exits.
  static std::mutex& lock = *new std::mutex;
  static auto& kept =
      *new std::vector<std::pair<RealisationKey, std::shared_ptr<Realisation>>>;  // most recent last
  {
    std::lock_guard<std::mutex> g(lock);
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (it->first == key) {
        auto found = *it;
        kept.erase(it);
        kept.push_back(found);
        return found.second;
      }
  }
  auto f = std::make_shared<Realisation>();
  f->file = file;
  if (FT_Init_FreeType(&f->lib) ||
      FT_New_Memory_Face(f->lib, f->file->data(), (FT_Long)f->file->size(), 0, &f->face) ||
      !FT_IS_SCALABLE(f->face)) {
    *error = "the font file " + key.path + " is not a TrueType font";
    return nullptr;
  }
  f->em = std::max<LONG>(1, key.em);
  // Faces that carry kana are the Japanese (Shift-JIS) faces.
  f->charSet = FT_Get_Char_Index(f->face, 0x3042) ? 128 : 0;
  f->simBold = key.bold && !(f->face->style_flags & FT_STYLE_FLAG_BOLD);
  f->simItalic = key.italic && !(f->face->style_flags & FT_STYLE_FLAG_ITALIC);
  f->angle = key.angleTenths * M_PI / 1800.0;
  FT_Set_Pixel_Sizes(f->face, 0, (FT_UInt)f->em);
  double c = std::cos(f->angle), s = std::sin(f->angle), shear = f->simItalic ? 0.2 : 0.0;
  FT_Matrix m;
  m.xx = (FT_Fixed)std::lround(c * 65536);
  m.xy = (FT_Fixed)std::lround((c * shear - s) * 65536);
  m.yx = (FT_Fixed)std::lround(s * 65536);
  m.yy = (FT_Fixed)std::lround((s * shear + c) * 65536);
  FT_Set_Transform(f->face, &m, nullptr);
  // Notional (design units, y down) to device: scale, then the rotation.
  double k = (double)f->em / f->face->units_per_EM;
  f->xform[0] = k * c;
  f->xform[1] = -k * s;
  f->xform[2] = k * s;
  f->xform[3] = k * c;
  BuildIfi(f.get(), key.face);
  std::lock_guard<std::mutex> g(lock);
  kept.emplace_back(key, f);
  if (kept.size() > kKeptRealisations) kept.erase(kept.begin());
  return f;
}

}  // namespace

Font* NewFont(const std::u16string& face, LONG emPixels, LONG angleTenths, bool bold, bool italic, LONG dpi,
              std::string* error) {
  std::string path, err;
  if (!MapFace(face, emPixels, bold, italic, &path, &err)) {
    if (error) *error = err;
    return nullptr;
  }
  std::shared_ptr<const std::vector<uint8_t>> file = ReadFontFile(path);
  if (!file) {
    if (error) *error = "the font file " + path + " cannot be read";
    return nullptr;
  }
  std::shared_ptr<Realisation> real =
      Realise({face, path, file.get(), emPixels, angleTenths, bold, italic}, file, &err);
  if (!real) {
    if (error) *error = err;
    return nullptr;
  }
  auto f = std::make_unique<Font>();
  f->real = real;
  f->face = real->face;
  f->em = real->em;
  f->angle = real->angle;
  f->simBold = real->simBold;
  f->simItalic = real->simItalic;
  f->charSet = real->charSet;
  f->xform.m11 = real->xform[0];
  f->xform.m12 = real->xform[1];
  f->xform.m21 = real->xform[2];
  f->xform.m22 = real->xform[3];
  const double k = (double)f->em / f->face->units_per_EM;
  FONTOBJ& fo = f->fo;
  fo.iUniq = gFontUniq++;
  fo.iFace = 0;
  fo.cxMax = (ULONG)std::lround((f->face->bbox.xMax - f->face->bbox.xMin) * k);
  fo.flFontType = FO_TYPE_TRUETYPE | (f->simBold ? FO_SIM_BOLD : 0) | (f->simItalic ? FO_SIM_ITALIC : 0) |
                  (f->charSet == 128 ? FO_DBCS_FONT : 0);
  fo.iTTUniq = (ULONG_PTR)fo.iUniq;
  fo.sizLogResPpi = {dpi, dpi};
  fo.ulStyleSize = (ULONG)std::lround(f->em * 72.0 / std::max<LONG>(dpi, 1));
  Font* out = f.release();
  TrackFont(out);
  return out;
}

void DeleteFont(Font* f) {
  if (!f) return;
  UntrackFont(f);
  f->magic = 0;
  delete f;
}

FONTOBJ* FontObject(Font* f) {
  return f ? &f->fo : nullptr;
}

TextRun* NewTextRun(Font* f, const std::u16string& text, LONG x, LONG y, bool glyphIndex) {
  if (!f || text.empty()) return nullptr;
  auto* r = new TextRun();
  r->font = f;
  r->text = text;
  double px = x, py = y;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);  // one glyph for the pair
    HGLYPH hg = GlyphIndex(f, cp);
    GlyphEntry* g = Glyph(f, hg);
    GLYPHPOS gp{hg, g ? &g->def : nullptr, {(LONG)std::lround(px), (LONG)std::lround(py)}};
    r->gp.push_back(gp);
    if (g) {
      px += g->gd.ptqD.x.QuadPart / 4294967296.0;
      py += g->gd.ptqD.y.QuadPart / 4294967296.0;
    }
  }
  r->so.cGlyphs = (ULONG)r->gp.size();
  r->so.flAccel = SO_FLAG_DEFAULT_PLACEMENT | (f->angle == 0 ? SO_HORIZONTAL : 0);
  r->so.pgp = r->gp.size() <= kBatch ? r->gp.data() : nullptr;
  if (glyphIndex) {
    r->so.flAccel |= SO_GLYPHINDEX_TEXTOUT;
    r->text.clear();
    for (const GLYPHPOS& g : r->gp) r->text += (char16_t)g.hg;
  }
  r->so.pwszOrg = r->text.data();
  // Background rectangle: the text cell from ascent to descent along the run, rotated.
  double asc = (double)f->face->ascender * f->em / f->face->units_per_EM;
  double desc = (double)-f->face->descender * f->em / f->face->units_per_EM;
  double len = std::hypot(px - x, py - y), c = std::cos(f->angle), s = std::sin(f->angle);
  double cx[4] = {0, len, len, 0}, cy[4] = {-asc, -asc, desc, desc};
  double l = 1e18, t = 1e18, rr = -1e18, b = -1e18;
  for (int i = 0; i < 4; ++i) {
    double dx = x + cx[i] * c + cy[i] * s, dy = y - cx[i] * s + cy[i] * c;
    l = std::min(l, dx), rr = std::max(rr, dx), t = std::min(t, dy), b = std::max(b, dy);
  }
  r->so.rclBkGround = {(LONG)std::floor(l), (LONG)std::floor(t), (LONG)std::ceil(rr), (LONG)std::ceil(b)};
  TrackFont(r);
  return r;
}

void DeleteTextRun(TextRun* r) {
  if (!r) return;
  UntrackFont(r);
  r->magic = 0;
  delete r;
}

STROBJ* TextRunObject(TextRun* r) {
  return r ? &r->so : nullptr;
}

void OffsetTextRun(TextRun* r, LONG dx, LONG dy) {
  if (!r) return;
  for (GLYPHPOS& g : r->gp) g.ptl.x += dx, g.ptl.y += dy;
  r->so.rclBkGround.left += dx;
  r->so.rclBkGround.right += dx;
  r->so.rclBkGround.top += dy;
  r->so.rclBkGround.bottom += dy;
}

}  // namespace zeng

using namespace zeng;

ZPLAT_API ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg,
                                            PVOID* ppvGlyph) {
  Font* f = FontFromObj(pfo);
  if (!f || !phg || !ppvGlyph || cGlyph == 0 || (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ)) return 0;
  GlyphEntry* g = Glyph(f, phg[0]);
  if (!g) return 0;
  if (iMode == FO_PATHOBJ)
    g->gd.gdf.ppo = &g->path->po;
  else
    g->gd.gdf.pgb = reinterpret_cast<GLYPHBITS*>(g->bits.data());
  *ppvGlyph = &g->gd;
  return 1;
}

ZPLAT_API IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo) {
  Font* f = FontFromObj(pfo);
  return f ? reinterpret_cast<IFIMETRICS*>(f->real->ifi.data()) : nullptr;
}

ZPLAT_API XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  Font* f = FontFromObj(pfo);
  return f ? &f->xform.xo : nullptr;
}

ZPLAT_API PVOID APIENTRY FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  Font* f = FontFromObj(pfo);
  if (!f) {
    if (pcjFile) *pcjFile = 0;
    return nullptr;
  }
  // The engine hands the font file out read-only, as the mapped view of the file.
  if (pcjFile) *pcjFile = (ULONG)f->real->file->size();
  return const_cast<uint8_t*>(f->real->file->data());
}

ZPLAT_API ULONG APIENTRY FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg) {
  Font* f = FontFromObj(pfo);
  if (!f) return 0;
  ULONG n = (ULONG)f->face->num_glyphs;
  if (phg)
    for (ULONG i = 0; i < n; ++i) phg[i] = i;
  return n;
}

ZPLAT_API void APIENTRY STROBJ_vEnumStart(STROBJ* pstro) {
  if (TextRun* r = RunFromObj(pstro)) r->enumPos = 0;
}

ZPLAT_API BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  TextRun* r = RunFromObj(pstro);
  if (!r || !pc || !ppgpos) return FALSE;
  size_t left = r->gp.size() - std::min(r->enumPos, r->gp.size());
  ULONG n = (ULONG)std::min<size_t>(left, r->so.pgp ? left : kBatch);
  *pc = n;
  *ppgpos = n ? &r->gp[r->enumPos] : nullptr;
  r->enumPos += n;
  return r->enumPos < r->gp.size();
}

ZPLAT_API BOOL APIENTRY STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  return STROBJ_bEnum(pstro, pc, ppgpos);
}

ZPLAT_API DWORD APIENTRY STROBJ_dwGetCodePage(STROBJ* pstro) {
  TextRun* r = RunFromObj(pstro);
  return r && r->font->charSet == 128 ? 932 : 1252;
}

ZPLAT_API BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                   RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                   MIX mix) {
  if (!pso || !pstro || !pboFore) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (prclOpaque && pboOpaque && !PaintCover(pso, pco, Region(*prclOpaque), pboOpaque, pptlOrg, R2_COPYPEN))
    return FALSE;
  // Glyph pixels: the engine's positions, the glyph bits from the font (or those of the STROBJ).
  Font* f = FontFromObj(pfo);
  std::vector<RECTL> extra;
  std::map<LONG, std::vector<Span>> rows;
  // Only glyphs that reach the visible part of the surface are rasterised: a run may hold far more
  // glyphs than a page can show.
  RECTL visible{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    visible.left = std::max(visible.left, pco->rclBounds.left);
    visible.top = std::max(visible.top, pco->rclBounds.top);
    visible.right = std::min(visible.right, pco->rclBounds.right);
    visible.bottom = std::min(visible.bottom, pco->rclBounds.bottom);
  }
  STROBJ_vEnumStart(pstro);
  ULONG c;
  GLYPHPOS* gp;
  BOOL more;
  do {
    more = STROBJ_bEnum(pstro, &c, &gp);
    if (!gp && pstro->pgp) {
      gp = pstro->pgp;
      c = pstro->cGlyphs;
      more = FALSE;
    }
    for (ULONG i = 0; gp && i < c; ++i) {
      const GLYPHBITS* gb = nullptr;
      if (f) {
        GlyphEntry* g = Glyph(f, gp[i].hg);
        gb = g ? reinterpret_cast<const GLYPHBITS*>(g->bits.data()) : nullptr;
      } else if (gp[i].pgdf) {
        gb = gp[i].pgdf->pgb;
      }
      if (!gb) continue;
      LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
      LONG ox = gp[i].ptl.x + gb->ptlOrigin.x, oy = gp[i].ptl.y + gb->ptlOrigin.y;
      if (ox >= visible.right || oy >= visible.bottom || (LONGLONG)ox + gb->sizlBitmap.cx <= visible.left ||
          (LONGLONG)oy + gb->sizlBitmap.cy <= visible.top)
        continue;
      for (LONG y = 0; y < gb->sizlBitmap.cy; ++y) {
        if (oy + y < visible.top || oy + y >= visible.bottom) continue;
        // Runs of set bits become one span each.
        for (LONG x = 0; x < gb->sizlBitmap.cx;) {
          if (!(gb->aj[(size_t)y * rowBytes + x / 8] & (0x80 >> (x & 7)))) {
            ++x;
            continue;
          }
          LONG start = x;
          while (x < gb->sizlBitmap.cx && (gb->aj[(size_t)y * rowBytes + x / 8] & (0x80 >> (x & 7)))) ++x;
          rows[oy + y].push_back({ox + start, ox + x});
        }
      }
    }
  } while (more);
  STROBJ_vEnumStart(pstro);
  if (prclExtra)
    for (const RECTL* r = prclExtra; r->left != r->right || r->top != r->bottom; ++r) extra.push_back(*r);
  Region cover;
  if (!rows.empty()) {
    LONG top = rows.begin()->first, bottom = rows.rbegin()->first + 1;
    std::vector<std::vector<Span>> v((size_t)(bottom - top));
    for (auto& [y, spans] : rows) v[(size_t)(y - top)] = std::move(spans);
    cover = Region::FromRows(top, v);
  }
  if (!extra.empty()) {
    std::vector<RECTL> all = extra;
    for (const RECTL& r : cover.Rects()) all.push_back(r);
    cover = Region::FromRects(all);
  }
  if (cover.Empty()) return TRUE;
  return PaintCover(pso, pco, cover, pboFore, pptlOrg, mix & 0xFF);
}
