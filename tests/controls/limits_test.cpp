// The bounds of the numeric controls, the duplex names of the image module, and the shipped
// model's edit-field rules with the compiler statement that writes them.
#include <stdexcept>

#include "controllimits.h"
#include "controls_fixture.h"
#include "modeldata/capability.h"
#include "optionnames.h"
#include "settings/editfields.h"
#include "vdfc/layout.h"
#include "common/model_override.h"

namespace controlstest {
namespace {

// Holds the numeric bounds, duplex names and edit-field rules to fixed expected values. The
// getters in the tables answer from the global g_pCmnDevCap, so the tests steer them by clearing
// that pointer or writing its fields. Edit-field rules are found by control id or by keyword. The
// last test needs no page: it compiles a rule statement to bytes, dumps and recompiles them, then
// walks the blocks by offset.
class Limits : public PageTest {};

TEST_F(Limits, GettersOfTheShippedModel) {
  // Zoom gives 25 and 400 with or without a record, so a null pointer here would let some rows
  // pass on the built-in ranges; the test stops first.
  ASSERT_NE(g_pCmnDevCap, nullptr);
  struct Case {
    const char* name;
    LONG (*getter)();
    LONG value;
  };
  const Case cases[] = {
      {"zoom min", GetZoomMin, 25},
      {"zoom max", GetZoomMax, 400},
      {"start number min", GetNmeStartNumberMin, 1},
      {"start number max", GetNmeStartNumberMax, 9999},
      {"density min", GetDnstDensityMin, -3},
      {"density max", GetDnstDensityMax, 3},
      {"numbering start max", GetDpeNumberingStartNumMax, 9999},
      {"numbering start min", GetDpeNumberingStartNumMin, 1},
      {"chapter max", GetChapterNumberMax, 100},
      {"share number min", GetCpeStartNumberMin, 1},
      {"share number max", GetCpeStartNumberMax, 9999},
      {"binding shift front min", GetBindShiftFrontMin, 0},
      {"binding shift front max (the model's)", GetBindShiftFrontMax, 30},
      {"binding shift back max", GetBindShiftBackMax, 30},
      {"image shift front h min (the model's x 10)", GetImgShiftPrnFrontHMin, -500},
      {"image shift back v max", GetImgShiftPrnBackVMax, 500},
      {"tab image shift: the built-in range without a section", GetTabImageShiftMin, 100},
      {"divide finish", GetDivideFinishMax, 9999},
      {"tab image shift min", GetTabImageShiftMin, 100},
      {"tab image shift max", GetTabImageShiftMax, 150},
      {"perfect binding width min", GetPBSpinWidthMin, 10},
      {"perfect binding width max", GetPBSpinWidthMax, 300},
      {"adjust tab brightness", GetAdjTabBrightnessMin, -9},
      {"adjust tab chroma", GetAdjTabChromaMax, 9},
      {"adjust tab contrast", GetAdjTabContrastMin, -9},
      {"surface density min", GetDevOvlSurfaceDensityMin, 20},
      {"back density max", GetDevOvlBackDensityMax, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(c.getter(), c.value) << c.name;
  EXPECT_EQ(GetSheetMaxCopies(&page_), 9999);
}

// Without a capability record (no model file could be read) the bounds are those of a model
// without the ranges: the built-in ranges where there are some (zoom 25 to 400, not 0 to 0).
TEST_F(Limits, WithoutACapabilityRecordTheBuiltInRangesStand) {
  // The pointer is global, so it is put back at the end. The checks in between are EXPECT, which
  // does not return early; a failing ASSERT would skip the restore.
  CMNDCDATA* saved = g_pCmnDevCap;
  g_pCmnDevCap = nullptr;
  struct Case {
    const char* name;
    LONG (*getter)();
    LONG value;
  };
  // Density is the contrast to the other rows: the shipped model gives 3, and with nothing built
  // in the answer falls to 0.
  const Case cases[] = {
      {"zoom min", GetZoomMin, 25},
      {"zoom max", GetZoomMax, 400},
      {"page number start page min", GetPageNumStartPageMin, 1},
      {"page number start page max", GetPageNumStartPageMax, 99999},
      {"page number start min", GetDpePageNumStartNumMin, 1},
      {"page number start max", GetDpePageNumStartNumMax, 99999},
      {"numbering start min", GetDpeNumberingStartNumMin, 1},
      {"numbering start max", GetDpeNumberingStartNumMax, 9999},
      {"chapter min", GetChapterNumberMin, 1},
      {"chapter max", GetChapterNumberMax, 100},
      {"density: no built-in range", GetDnstDensityMax, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.getter(), c.value) << c.name;
  EXPECT_EQ(GetSheetMaxCopies(&page_), 9999);
  g_pCmnDevCap = saved;
}

// A stepped bound is the stored value cut to a multiple of the step: -7 with step 5 gives -5,
// where rounding down would give -10. A step of 0 must hand back the stored value, since it cannot
// divide.
TEST_F(Limits, SteppedBoundsTruncateTowardZero) {
  struct Case {
    LONG stored;
    LONG step;
    LONG result;
  };
  const Case cases[] = {{-7, 5, -5}, {7, 5, 5}, {-100, 30, -90}, {100, 30, 90}, {-7, 0, -7}, {9, 1, 9}, {4, 5, 0}};
  for (const Case& c : cases) {
    g_pCmnDevCap->nColAdjBrightnessMin = c.stored;
    g_pCmnDevCap->nColAdjContrastMax = c.stored;
    g_pCmnDevCap->nDnstDensityMin = c.stored;
    EXPECT_EQ(GetColAdjBrightnessMinStep(c.step), c.result) << c.stored << " step " << c.step;
    EXPECT_EQ(GetColAdjContrastMaxStep(c.step), c.result) << c.stored << " step " << c.step;
    EXPECT_EQ(GetDnstDensityMinStep(c.step), c.result) << c.stored << " step " << c.step;
  }
}

// The loaders return the number of characters written without the terminator, 4 for None. The size
// passed in counts the terminator, so 7 leaves room for 6 characters.
TEST_F(Limits, DuplexNamesComeFromTheImageModule) {
  WCHAR buf[32] = {};
  EXPECT_EQ(LoadDuplexNoneText(nullptr, buf, 32), 4);
  EXPECT_EQ(std::u16string(buf), u"None");
  EXPECT_EQ(LoadDuplexNoTumbleText(nullptr, buf, 32), 14);
  EXPECT_EQ(std::u16string(buf), u"DuplexNoTumble");
  EXPECT_EQ(LoadDuplexTumbleText(nullptr, buf, 32), 12);
  EXPECT_EQ(std::u16string(buf), u"DuplexTumble");
  // A short buffer takes what fits, terminated.
  EXPECT_EQ(LoadDuplexTumbleText(nullptr, buf, 7), 6);
  // The buffer still held DuplexTumble, so only a terminator written at index 6 makes it read as
  // Duplex.
  EXPECT_EQ(std::u16string(buf), u"Duplex");
}

TEST_F(Limits, ShippedEditFieldRules) {
  const EditFieldRule* copies = FindEditFieldRule(1011);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(copies->lTextKind, EDIT_TEXT_CHARS);
  EXPECT_EQ(copies->lMaxLength, 4);
  EXPECT_EQ(copies->lMinValue, 1);
  EXPECT_EQ(copies->lMaxValue, 9999);
  EXPECT_EQ(copies->lCheckKind, EDIT_CHECK_LEAVING);
  const EditFieldRule* width = FindEditFieldRule(1555);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->lCheckKind, EDIT_CHECK_LEAVING);
  EXPECT_EQ(width->lMinValue, 1000);  // the model's custom paper range
  // The job name: file-name characters are refused, ANSI bytes counted up to 31.
  EXPECT_EQ(CheckTextByKeyword("JobNameCustom", u"Quarterly report", 80), 1);
  EXPECT_EQ(CheckTextByKeyword("JobNameCustom", u"Q3/Q4", 80), 0);
  // Thirty-two one-byte characters are one over the rule's 31, and are refused although the last
  // argument is 80.
  EXPECT_EQ(CheckTextByKeyword("JobNameCustom", std::u16string(32, u'a').c_str(), 80), 0);
  // Three characters fit the length of 4, so it is the letter that gets this refused.
  EXPECT_EQ(CheckTextByKeyword("Copies", u"12a", 80), 0);
  EXPECT_EQ(CheckTextByKeyword("Copies", u"12", 80), 1);
  ASSERT_NE(FindEditFieldRule(1678), nullptr);
  EXPECT_EQ(FindEditFieldRule(1678)->lCheckKind, EDIT_CHECK_NONE);
}

TEST(EditRuleStatement, CompilesDumpsAndCompilesAgain) {
  const std::string source =
      "layout model\n"
      "section Copies\n"
      "  range min=1 max=99 default=1 head=650000000100000002000000\n"
      "  editrule check=113 caption=50 text=51 format=52 inchformat=53 lengthcheck=114 lengthcaption=50 "
      "lengthtext=54 lengthformat=55 lengthextra=7 letters_kind=107 letters=\"xy\" digits_kind=108 digits=\"9\" "
      "others_kind=107 others=\"-\\u00e9\" wide_kind=108 wide=82a0\n"
      "section After\n"
      "  entry K \"T\"\n";
  const std::vector<uint8_t> bytes = modeloverride::CompileEdited(source, "rule");
  const std::string dumped = vdfc::dumpBytes(bytes, "x.vdf", "model");
  EXPECT_NE(dumped.find("editrule check=113"), std::string::npos) << dumped;
  EXPECT_NE(dumped.find("others=\"-\xc3\xa9\""), std::string::npos) << dumped;
  // The dump may spell things differently from the source; equal bytes prove that it lost nothing.
  EXPECT_EQ(modeloverride::CompileEdited(dumped, "dump"), bytes);

  // The blocks behind the range record: letters, digits, others (UTF-16), wide, messages, length.
  const auto find = [&](const std::string& name) {
    // The loop bound keeps the byte after the name readable, and requiring a zero there stops a
    // match on the start of a longer name. Offset 0 doubles as "not found", which the caller
    // asserts against.
    for (size_t i = 0; i + name.size() < bytes.size(); ++i)
      if (std::equal(name.begin(), name.end(), bytes.begin() + static_cast<long>(i)) && bytes[i + name.size()] == 0)
        return i;
    return size_t(0);
  };
  const size_t section = find("Copies");
  ASSERT_NE(section, 0u);
  const auto u32 = [&](size_t at) {
    // Little-endian, low byte first; each byte is widened to unsigned before its shift so that the
    // top bit never lands in a signed int.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  };
  // The range record starts 64 bytes after the start of the section name and is 48 bytes long; the
  // rule's blocks follow it without padding.
  size_t at = section + 64 + 48;
  EXPECT_EQ(u32(section + 64 + 36), 1u);
  EXPECT_EQ(u32(section + 64 + 40), 99u);
  EXPECT_EQ(u32(at), 107u);
  EXPECT_EQ(u32(at + 4), 2u);
  EXPECT_EQ(bytes[at + 8], 'x');
  // Kind and length take 4 bytes each and xy takes 2, so the next block is 10 on; the one-digit
  // block then takes 9.
  at += 10;
  EXPECT_EQ(u32(at), 108u);
  at += 9;
  EXPECT_EQ(u32(at + 4), 2u);  // two UTF-16 characters
  EXPECT_EQ(bytes[at + 10], 0xe9);
  // Two characters of 2 bytes after the 8-byte head make 12. This length counts characters, while
  // the wide block's counts bytes.
  at += 12;
  EXPECT_EQ(u32(at + 4), 2u);  // two bytes, one double-byte code
  at += 10;
  EXPECT_EQ(u32(at), 113u);
  // The fields check, caption, text, format and inchformat fill 5 x 4 = 20 bytes; four length
  // fields take 16 more, which puts lengthextra at 36.
  EXPECT_EQ(u32(at + 20), 114u);
  EXPECT_EQ(u32(at + 36), 7u);

  // A rule needs its range first; a wide list holds whole codes.
  EXPECT_THROW(modeloverride::CompileEdited("layout model\nsection C\n  editrule check=113\n", "no range"), std::exception);
  EXPECT_THROW(modeloverride::CompileEdited("layout model\nsection C\n  range min=0 max=0 default=0\n  editrule wide=82\n",
                                 "odd"),
               std::exception);
}

}  // namespace
}  // namespace controlstest
