// The resources of ZEDQ_FNT read the way their users read them: the rendering core maps the module
// with EngLoadModule and finds the metric resources (type 259, its IFIMETRICS, width table and
// PCL XL name record) and the double-byte glyph set (type 260, relocated into an FD_GLYPHSET) with
// EngFindResource; the font list reads the type-258 family names and character sets.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddi.h>
#include <zplat/paths.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "families.h"
#include "fontres.h"
#include "resident_names.h"

namespace {

template <typename T>
T At(const BYTE* p, size_t offset) {
  T v;
  memcpy(&v, p + offset, sizeof(T));
  return v;
}

class FontResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::u16string path = zplat::WindowsPathFromLinux(std::string(ZEDQ_BIN_DIR) + "/ZEDQ_FNT.DLL");
    module_ = EngLoadModule(reinterpret_cast<LPWSTR>(path.data()));
  }
  static void TearDownTestSuite() {
    EngFreeModule(module_);
    module_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(module_, nullptr); }

  static const BYTE* Find(int id, int type, ULONG* size) {
    return static_cast<const BYTE*>(EngFindResource(module_, id, type, size));
  }

  static HANDLE module_;
};
HANDLE FontResources::module_ = nullptr;

std::u16string WideAt(const BYTE* p, size_t offset, size_t limit) {
  std::u16string s;
  for (size_t at = offset; at + 1 < limit; at += 2) {
    char16_t c = At<char16_t>(p, at);
    if (!c) return s;
    s += c;
  }
  ADD_FAILURE() << "name without terminator";
  return s;
}

std::u16string Ascii16(const char* text) {
  std::u16string s;
  for (; *text; ++text) s += (char16_t)*text;
  return s;
}

// Ids 1 to 128 of types 258 and 259 exist and no id beyond; both glyph sets and the version
// information exist, all in language 1033.
TEST_F(FontResources, ModuleCarriesEveryResourceOnce) {
  for (int type : {XLFONT_RT_PFM, XLFONT_RT_METRICS}) {
    for (int id = 1; id <= 129; ++id) {
      ULONG size = 0;
      const BYTE* p = Find(id, type, &size);
      EXPECT_EQ(p != nullptr, id <= 128) << "type " << type << " id " << id;
      EXPECT_EQ(size != 0, id <= 128);
    }
  }
  ULONG size = 0;
  EXPECT_NE(Find(1, XLFONT_RT_GLYPHSET64, &size), nullptr);
  EXPECT_EQ(Find(2, XLFONT_RT_GLYPHSET64, &size), nullptr);
  EXPECT_NE(Find(1, 16 /* RT_VERSION */, &size), nullptr);
  HMODULE m = reinterpret_cast<HMODULE>(module_);
  EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(1), u"GLYPHSET"), nullptr);
  EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(1), u"glyphset"), nullptr);
  for (int type : {XLFONT_RT_PFM, XLFONT_RT_METRICS, XLFONT_RT_GLYPHSET64}) {
    EXPECT_NE(FindResourceExW(m, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(1), 1033), nullptr);
    EXPECT_EQ(FindResourceExW(m, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(1), 1041), nullptr)
        << "not neutral";
  }
}

// Every type-259 record: the 60-byte header, the IFIMETRICS image with its four names inside it,
// the width table of (chLastChar - chFirstChar + 1) widths for proportional faces directly followed
// by the name record, none for fixed-pitch faces; the family and character set of the face's
// family, symbol names in the private range.
TEST_F(FontResources, MetricRecordsHoldWhatTheResidentFontTableReads) {
  for (int id = 1; id <= 128; ++id) {
    SCOPED_TRACE("id " + std::to_string(id));
    const fnttest::Family& family = fnttest::kFamilies[(id - 1) / 4];
    ULONG size = 0;
    const BYTE* r = Find(id, XLFONT_RT_METRICS, &size);
    ASSERT_NE(r, nullptr);
    ASSERT_GE(size, sizeof(XLMetricHeader) + sizeof(IFIMETRICS));
    EXPECT_EQ(At<DWORD>(r, 0), 60u);
    DWORD ifiAt = At<DWORD>(r, 8), nameAt = At<DWORD>(r, 12), widthsAt = At<DWORD>(r, 20);
    ASSERT_LE(ifiAt + sizeof(IFIMETRICS), size);
    IFIMETRICS ifi = At<IFIMETRICS>(r, ifiAt);
    ASSERT_GE(ifi.cjThis, sizeof(IFIMETRICS));
    ASSERT_LE(ifiAt + ifi.cjThis, size);

    EXPECT_EQ(ifi.jWinCharSet, family.charSet);
    const bool symbol = family.charSet == SYMBOL_CHARSET;
    std::u16string names[4];
    PTRDIFF offsets[4] = {ifi.dpwszFamilyName, ifi.dpwszStyleName, ifi.dpwszFaceName, ifi.dpwszUniqueName};
    for (int i = 0; i < 4; ++i) {
      ASSERT_GE(offsets[i], (PTRDIFF)sizeof(IFIMETRICS));
      ASSERT_LT(offsets[i], (PTRDIFF)ifi.cjThis);
      names[i] = WideAt(r + ifiAt, offsets[i], ifi.cjThis);
      EXPECT_FALSE(names[i].empty());
      for (char16_t c : names[i]) EXPECT_EQ(c >= 0xF000, symbol) << "name " << i;
    }
    std::u16string familyName;
    for (char16_t c : names[0]) familyName += (char16_t)(symbol ? c & 0x0FFF : c);
    EXPECT_EQ(familyName, Ascii16(family.name));
    EXPECT_EQ(ifi.lCharBias, symbol ? 0xF000 : 0);

    EXPECT_EQ(ifi.fwdUnitsPerEm, 1000);
    EXPECT_LE(ifi.chFirstChar, ifi.chDefaultChar);
    EXPECT_LE(ifi.chDefaultChar, ifi.chLastChar);
    EXPECT_GT(ifi.rclFontBox.top, 0);
    EXPECT_LT(ifi.rclFontBox.bottom, 0);
    EXPECT_GT(ifi.fwdAveCharWidth, 0);
    EXPECT_GE(ifi.fwdMaxCharInc, ifi.fwdAveCharWidth);
    EXPECT_LT(ifi.fwdUnderscorePosition, 0);
    EXPECT_GT(ifi.fwdStrikeoutPosition, 0);
    EXPECT_EQ((ifi.fsSelection & FM_SEL_BOLD) != 0, (id - 1) % 4 == 1 || (id - 1) % 4 == 3);
    EXPECT_EQ((ifi.fsSelection & FM_SEL_ITALIC) != 0, (id - 1) % 4 >= 2);

    const bool fixed = (ifi.jWinPitchAndFamily & 0x0F) == FIXED_PITCH;
    ASSERT_NE(nameAt, 0u);
    if (fixed) {
      EXPECT_EQ(widthsAt, 0u);
      EXPECT_EQ(nameAt, ifiAt + ifi.cjThis + (ifi.cjThis % 2));
      EXPECT_NE(ifi.flInfo & FM_INFO_OPTICALLY_FIXED_PITCH, 0u);
    } else {
      ASSERT_NE(widthsAt, 0u);
      size_t count = ifi.chLastChar - ifi.chFirstChar + 1;
      ASSERT_LE(widthsAt + count * 2, size);
      EXPECT_EQ(nameAt, widthsAt + count * 2) << "the name record follows the widths directly";
      for (size_t c = 0; c < count; ++c) EXPECT_GT(At<WORD>(r, widthsAt + c * 2), 0) << "code " << c;
    }
    ASSERT_LE(nameAt + 26, size);
    EXPECT_EQ(At<WORD>(r, nameAt), 0);
  }
}

// The PCL XL name record of a face: the 16-character name and the simulation flags of its suffix.
struct PclName {
  std::string name;
  bool boldSim = false, italicSim = false;
};

PclName NameOf(const BYTE* r) {
  const BYTE* name = r + At<DWORD>(r, 12) + 6;
  return {std::string(reinterpret_cast<const char*>(name), 16), name[17] == 'B', name[18] == 'I'};
}

// The PCL XL names: 16 blank-padded characters; a face the printer lacks carries the suffix
// " B", "  I" or " BI" that sets name byte 17 to "B" (bold faces) and byte 18 to "I" (italic
// faces); every face the printer has is named once.
TEST_F(FontResources, NameRecordsGiveTheSixteenCharacterNameAndSimulationSuffix) {
  std::set<std::string> realNames;
  std::map<int, std::string> names;
  for (int id = 1; id <= 128; ++id) {
    SCOPED_TRACE("id " + std::to_string(id));
    ULONG size = 0;
    const BYTE* r = Find(id, XLFONT_RT_METRICS, &size);
    ASSERT_NE(r, nullptr);
    const BYTE* name = r + At<DWORD>(r, 12) + 6;
    const PclName n = NameOf(r);
    EXPECT_EQ(n.name.find('\0'), std::string::npos);
    EXPECT_NE(n.name[0], ' ');
    int k = (id - 1) % 4;
    EXPECT_TRUE(!n.boldSim || k == 1 || k == 3);
    EXPECT_TRUE(!n.italicSim || k >= 2);
    EXPECT_EQ(At<WORD>(r, At<DWORD>(r, 12) + 4), 16 + (n.italicSim ? 3 : n.boldSim ? 2 : 0));
    if (!n.boldSim && !n.italicSim) {
      EXPECT_EQ(name[16], 0);
      EXPECT_TRUE(realNames.insert(n.name).second) << n.name << " named twice";
    }
    names[id] = n.name + (n.boldSim ? "+B" : "") + (n.italicSim ? "+I" : "");
  }
  // A family with one face of its own, one with four, and mixed families.
  EXPECT_EQ(names[5], "Albertus      Xb");
  EXPECT_EQ(names[6], "Albertus      Xb+B");
  EXPECT_EQ(names[2], "ITCAvantGard  Db");
  EXPECT_EQ(names[17], "Arial           ");
  EXPECT_EQ(names[18], "Arial         Bd");
  EXPECT_EQ(names[19], "Arial         It");
  EXPECT_EQ(names[20], "Arial       BdIt");
  EXPECT_EQ(names[16], "AntiqOlive    Bd+I");
  EXPECT_EQ(names[42], "Courier       Bd");
  EXPECT_EQ(names[80], "Symbol          +B+I");
  EXPECT_EQ(names[90], "TimesNewRmn   Bd");
  EXPECT_EQ(names[113], "HGGothicB       ");
}

// Every single-byte face carries the name of a resident font of the printers, so that the printer
// selects it instead of its fallback face: the regular face names the family's own regular font;
// the bold, italic and bold italic faces name a font of that style or simulate what the named
// font lacks (and only that). Every resident font of the list is used by some face. The
// double-byte families keep the names of the model's faces.
TEST_F(FontResources, EverySingleByteFaceNamesAResidentFontOfItsStyle) {
  std::map<std::string, const fnttest::ResidentName*> list;
  for (const fnttest::ResidentName& n : fnttest::kResidentNames) {
    ASSERT_EQ(std::strlen(n.name), 16u) << n.name;
    list[n.name] = &n;
  }
  std::set<std::string> used;
  for (const fnttest::Family& family : fnttest::kFamilies) {
    const fnttest::ResidentName* regular = nullptr;
    for (int k = 0; k < 4; ++k) {
      const int id = family.firstId + k;
      SCOPED_TRACE(std::string(family.name) + ", id " + std::to_string(id));
      ULONG size = 0;
      const BYTE* r = Find(id, XLFONT_RT_METRICS, &size);
      ASSERT_NE(r, nullptr);
      const PclName n = NameOf(r);
      if (family.charSet == SHIFTJIS_CHARSET) {
        static const std::map<int, std::string> kDoubleByte = {{113, "HGGothicB       "},
                                                               {117, "HGPGothicB      "},
                                                               {121, "HGMinchoL       "},
                                                               {125, "HGPMinchoL      "}};
        EXPECT_EQ(n.name, kDoubleByte.at(family.firstId));
        continue;
      }
      auto it = list.find(n.name);
      ASSERT_NE(it, list.end()) << "\"" << n.name << "\" is not a resident font";
      const fnttest::ResidentName& listed = *it->second;
      used.insert(listed.name);
      if (k == 0) {
        EXPECT_FALSE(n.boldSim || n.italicSim);
        regular = &listed;
      }
      ASSERT_NE(regular, nullptr);
      // Simulation only adds what the named font lacks.
      EXPECT_TRUE(!n.boldSim || listed.weight <= regular->weight);
      EXPECT_TRUE(!n.italicSim || listed.italic == regular->italic);
      const bool bold = listed.weight > regular->weight || n.boldSim;
      const bool italic = listed.italic != regular->italic || n.italicSim;
      EXPECT_EQ(bold, (k & 1) != 0) << n.name;
      EXPECT_EQ(italic, (k & 2) != 0) << n.name;
    }
  }
  for (const fnttest::ResidentName& n : fnttest::kResidentNames)
    EXPECT_EQ(used.count(n.name), 1u) << "no face names " << n.name;
}

// Fixed pitch marks the faces whose widths the printer gives by the pitch alone: the Courier and
// Letter Gothic families and the two non-proportional double-byte families.
TEST_F(FontResources, FixedPitchFamilies) {
  std::set<int> fixedFamilies;
  for (int id = 1; id <= 128; ++id) {
    ULONG size = 0;
    const BYTE* r = Find(id, XLFONT_RT_METRICS, &size);
    ASSERT_NE(r, nullptr);
    IFIMETRICS ifi = At<IFIMETRICS>(r, At<DWORD>(r, 8));
    if ((ifi.jWinPitchAndFamily & 0x0F) == FIXED_PITCH) {
      fixedFamilies.insert((id - 1) / 4 + 1);
      if (ifi.jWinCharSet == SHIFTJIS_CHARSET) {
        EXPECT_NE(ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH, 0u) << id;
        EXPECT_EQ(ifi.fwdMaxCharInc, 1000) << id;
        EXPECT_EQ(ifi.fwdAveCharWidth, 500) << id;
      } else {
        EXPECT_NE(ifi.flInfo & FM_INFO_CONSTANT_WIDTH, 0u) << id;
        EXPECT_EQ(ifi.fwdAveCharWidth, ifi.fwdMaxCharInc) << id;
      }
    }
  }
  EXPECT_EQ(fixedFamilies, (std::set<int>{11, 12, 16, 29, 31}));
}

// Widths follow the metric-compatible free fonts: a few well-known advances of the Arial, Times
// New Roman and Courier faces in a 1000-unit em.
TEST_F(FontResources, WidthsOfMetricCompatibleFaces) {
  struct Case {
    int id;
    unsigned char code;
    int width;
  };
  const Case cases[] = {
      {17, ' ', 278},
      {17, 'A', 667},
      {17, 'a', 556},
      {17, 'W', 944},
      {18, 'A', 722},
      {18, 'i', 278},
      {89, 'A', 722},
      {89, 'a', 444},
      {90, 'a', 500},
      {91, 'A', 611},
      {17, 0x80, 556} /* euro sign */,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id) + " code " + std::to_string(c.code));
    ULONG size = 0;
    const BYTE* r = Find(c.id, XLFONT_RT_METRICS, &size);
    ASSERT_NE(r, nullptr);
    IFIMETRICS ifi = At<IFIMETRICS>(r, At<DWORD>(r, 8));
    EXPECT_EQ(At<WORD>(r, At<DWORD>(r, 20) + (c.code - ifi.chFirstChar) * 2), c.width);
  }
  ULONG size = 0;
  const BYTE* courier = Find(41, XLFONT_RT_METRICS, &size);
  ASSERT_NE(courier, nullptr);
  EXPECT_EQ(At<IFIMETRICS>(courier, At<DWORD>(courier, 8)).fwdAveCharWidth, 600);
}

// Type 258: dfCharSet at byte 19 and, at the offset in byte 39, the ANSI family name; the width
// table follows the 51-byte header.
TEST_F(FontResources, PrinterFontMetricsGiveFamilyNameAndCharacterSet) {
  for (int id = 1; id <= 128; ++id) {
    SCOPED_TRACE("id " + std::to_string(id));
    const fnttest::Family& family = fnttest::kFamilies[(id - 1) / 4];
    ULONG size = 0, size259 = 0;
    const BYTE* r = Find(id, XLFONT_RT_PFM, &size);
    const BYTE* m = Find(id, XLFONT_RT_METRICS, &size259);
    ASSERT_TRUE(r && m);
    ASSERT_GE(size, 51u);
    EXPECT_EQ(r[19], family.charSet);
    DWORD face = At<DWORD>(r, 39);
    ASSERT_LT(face, size);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(r + face), size - face), strlen(family.name));
    EXPECT_STREQ(reinterpret_cast<const char*>(r + face), family.name);
    IFIMETRICS ifi = At<IFIMETRICS>(m, At<DWORD>(m, 8));
    EXPECT_EQ(r[29], ifi.chFirstChar);
    EXPECT_EQ(r[30], ifi.chLastChar);
    EXPECT_EQ(At<WORD>(r, 17), ifi.usWinWeight);
    if (At<DWORD>(m, 20)) {
      EXPECT_EQ(At<WORD>(r, 51 + ('A' - 0x20) * 2), At<WORD>(m, At<DWORD>(m, 20) + ('A' - 0x20) * 2));
    }
  }
}

// The runs of a glyph set as (first character, handles).
struct GlyphRun {
  WORD wcLow;
  std::vector<DWORD> handles;
  bool operator==(const GlyphRun& o) const { return wcLow == o.wcLow && handles == o.handles; }
};

// Type 260 relocated as the resident-font table does: a copy with every run's handle pointer set
// to its array, the arrays back to back after the runs; then read back through the pointers.
std::vector<GlyphRun> RelocatedRuns(const BYTE* resource, ULONG size) {
  std::vector<BYTE> copy(resource, resource + size);
  auto* gs = reinterpret_cast<FD_GLYPHSET*>(copy.data());
  EXPECT_EQ(gs->cjThis, size);
  HGLYPH* next = reinterpret_cast<HGLYPH*>(copy.data() + 16 + gs->cRuns * sizeof(WCRUN));
  for (ULONG i = 0; i < gs->cRuns; ++i) {
    gs->awcrun[i].phg = next;
    next += gs->awcrun[i].cGlyphs;
  }
  EXPECT_EQ(reinterpret_cast<BYTE*>(next), copy.data() + size);
  std::vector<GlyphRun> runs;
  for (ULONG i = 0; i < gs->cRuns; ++i)
    runs.push_back({gs->awcrun[i].wcLow,
                    std::vector<DWORD>(gs->awcrun[i].phg, gs->awcrun[i].phg + gs->awcrun[i].cGlyphs)});
  return runs;
}

// The "GLYPHSET" resource with its 8-byte runs.
std::vector<GlyphRun> NamedRuns(const BYTE* r, ULONG size) {
  std::vector<GlyphRun> runs;
  DWORD cRuns = At<DWORD>(r, 12);
  for (DWORD i = 0; i < cRuns; ++i) {
    WORD low = At<WORD>(r, 16 + i * 8), count = At<WORD>(r, 18 + i * 8);
    DWORD handles = At<DWORD>(r, 20 + i * 8);
    EXPECT_LE(handles + count * 4u, size);
    GlyphRun run{low, {}};
    for (WORD k = 0; k < count; ++k) run.handles.push_back(At<DWORD>(r, handles + k * 4));
    runs.push_back(run);
  }
  return runs;
}

// Both glyph sets: 7,484 characters in 4,247 maximal runs; the "GLYPHSET" form 63,928 bytes with
// cjThis 33,992 and flAccel 0; type 260 the same runs and handles in the 16-byte-run form. Every
// handle is the character's code page 932 code.
TEST_F(FontResources, DoubleByteGlyphSetsCoverTheResidentRepertoire) {
  HMODULE m = reinterpret_cast<HMODULE>(module_);
  HRSRC found = FindResourceW(m, MAKEINTRESOURCEW(1), u"GLYPHSET");
  ASSERT_NE(found, nullptr);
  const BYTE* named = static_cast<const BYTE*>(LockResource(LoadResource(m, found)));
  ULONG namedSize = SizeofResource(m, found);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(namedSize, 63928u);
  EXPECT_EQ(At<DWORD>(named, 0), 33992u);
  EXPECT_EQ(At<DWORD>(named, 4), 0u);
  EXPECT_EQ(At<DWORD>(named, 8), 7484u);
  EXPECT_EQ(At<DWORD>(named, 12), 4247u);
  std::vector<GlyphRun> runs = NamedRuns(named, namedSize);

  ULONG size = 0;
  const BYTE* wide = Find(1, XLFONT_RT_GLYPHSET64, &size);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(At<DWORD>(wide, 4), 0u);
  EXPECT_EQ(At<DWORD>(wide, 8), 7484u);
  EXPECT_EQ(At<DWORD>(wide, 12), 4247u);
  EXPECT_EQ(size, 16u + 4247u * 16u + 7484u * 4u);
  EXPECT_TRUE(RelocatedRuns(wide, size) == runs);

  std::map<WCHAR, DWORD> handles;
  size_t below8000 = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    ASSERT_FALSE(runs[i].handles.empty());
    if (i) {
      EXPECT_GT(runs[i].wcLow, runs[i - 1].wcLow + runs[i - 1].handles.size()) << "runs are maximal";
    }
    for (size_t k = 0; k < runs[i].handles.size(); ++k) {
      WCHAR wc = (WCHAR)(runs[i].wcLow + k);
      DWORD h = runs[i].handles[k];
      handles[wc] = h;
      if (wc < 0x8000) ++below8000;
      CHAR bytes[2] = {(CHAR)(h > 0xFF ? h >> 8 : h), (CHAR)h};
      WCHAR back = 0;
      ASSERT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, h > 0xFF ? 2 : 1, &back, 1), 1);
      EXPECT_EQ(back, wc) << std::hex << h;
      CHAR out[2] = {0, 0};
      int n = WideCharToMultiByte(932, 0, &wc, 1, out, 2, nullptr, nullptr);
      EXPECT_EQ(n == 2 ? (DWORD)((BYTE)out[0] << 8 | (BYTE)out[1]) : (DWORD)(BYTE)out[0], h)
          << std::hex << (int)wc;
    }
  }
  EXPECT_EQ(handles.size(), 7484u);
  EXPECT_EQ(below8000, 4999u);
  EXPECT_EQ(handles.begin()->first, 0x20);
  EXPECT_EQ(handles.rbegin()->first, 0xFFE5);

  const std::pair<WCHAR, DWORD> present[] = {
      {0x0020, 0x20},   {0x005C, 0x5C},   {0x007E, 0x7E},   {0xFF61, 0xA1},   {0xFF9F, 0xDF},
      {0x3042, 0x82A0}, {0x4E9C, 0x889F}, {0x2460, 0x8740}, {0x2170, 0xFA40}, {0xFFE2, 0x81CA},
      {0x2235, 0x81E6}, {0xFFE4, 0xFA55}, {0x7E8A, 0xFA5C}, {0xFF5E, 0x8160}, {0x2225, 0x8161},
  };
  for (const auto& [wc, h] : present) {
    ASSERT_TRUE(handles.count(wc)) << std::hex << (int)wc;
    EXPECT_EQ(handles[wc], h) << std::hex << (int)wc;
  }
  for (WCHAR wc :
       {0x001F, 0x007F, 0x0080, 0x00A2, 0x00A5, 0x203E, 0x2016, 0x2212, 0x301C, 0xE000, 0xF8F0, 0xFFFF})
    EXPECT_FALSE(handles.count(wc)) << std::hex << (int)wc;
}

}  // namespace
