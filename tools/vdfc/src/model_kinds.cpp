// Record kinds of the model-description files and the kind each section name is read with.
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "vdfc/model.h"

namespace vdfc::model {

// Holds the fixed catalogue of record kinds, with their codes, sizes and named fields, and maps
// section names to kinds. The catalogue is built once on first use and then only read, so the
// pointers and references handed out by the lookups stay valid. A kind is found by its name when
// text is compiled and by its code when a file is read; defaultKindFor steps in when neither
// settles it. FieldDef::size tells how many record bytes a field covers, which the overlap checks
// and the printing of leftover bytes depend on.
uint32_t FieldDef::size() const {
  switch (type) {
    case FieldType::I32List: return 4 * count;
    case FieldType::Chars: return count;
    default: return 4;
  }
}

namespace {

using T = FieldType;

// Shared by the kinds with a head: the first word behind the three string offsets in bytes 0 to
// 11.
const FieldDef kId{"id", 12, T::I32};

std::vector<RecordKind> makeKinds() {
  // Each kind gives name, code, record size, whether the record starts with the three string
  // offsets, and its fields. A field must end within the size, because printing reads it without a
  // check: jobtext of option ends at 20 + 128 = 148, exactly the record size. Bytes without a
  // field are allowed and are shown as hex. Codes must be distinct and fit in one byte, since
  // reading looks at the low byte only.
  return {
      {"items", kKindItems, 0, false, {}},
      {"item16", 2, 16, true, {kId}},
      {"rec28", 3, 28, true, {kId, {"v16", 16, T::I32}, {"v20", 20, T::I32}, {"v24", 24, T::I32}}},
      {"resolution",
       4,
       40,
       true,
       {kId,
        {"v16", 16, T::I32},
        {"reso_h", 20, T::I32},
        {"reso_v", 24, T::I32},
        {"reso_hv", 28, T::I32},
        {"bits_pixel", 32, T::I32},
        {"depth", 36, T::I32}}},
      {"option", 5, 148, true, {kId, {"v16", 16, T::I32}, {"jobtext", 20, T::Chars, 128}}},
      {"media",
       6,
       156,
       true,
       {kId, {"v16", 16, T::I32}, {"v20", 20, T::I32}, {"enable", 24, T::I32}, {"jobtext", 28, T::Chars, 128}}},
      {"collate",
       7,
       156,
       true,
       {kId,
        {"v16", 16, T::I32},
        {"v20", 20, T::I32},
        {"v24", 24, T::I32},
        {"text28", 28, T::Chars, 64},
        {"text92", 92, T::Chars, 64}}},
      {"outpaper",
       8,
       324,
       true,
       {kId,
        {"paper_id", 16, T::I32},
        {"name2", 308, T::Utf16String},
        {"v312", 312, T::I32},
        {"v316", 316, T::I32},
        {"v320", 320, T::I32}}},
      {"papersize",
       9,
       1136,
       true,
       {kId,
        {"paper_id", 16, T::I32},
        {"v20", 20, T::I32},
        {"width", 24, T::I32},
        {"length", 28, T::I32},
        {"max_width", 32, T::I32},
        {"max_length", 36, T::I32},
        {"dot_flag", 40, T::I32},
        {"dots", 44, T::I32List, 18},
        {"flag124", 124, T::I32},
        {"pair", 128, T::I32List, 2},
        {"margins", 136, T::I32List, 4},
        {"dot_margins", 152, T::I32List, 30},
        {"rect2", 272, T::I32List, 4},
        {"margin_flag", 288, T::I32},
        {"dot_margin_flag", 292, T::I32},
        {"rect2_flag", 296, T::I32},
        {"name2", 308, T::Utf16String},
        {"jobtext", 312, T::Chars, 128},
        {"feed_edge", 440, T::I32},
        {"print_pos", 448, T::I32},
        {"half_keyword", 452, T::Chars, 32},
        {"half_id", 484, T::I32},
        {"half_width", 488, T::I32},
        {"half_length", 492, T::I32},
        {"half_jobtext", 496, T::Chars, 128},
        {"flag624", 624, T::I32},
        {"rows", 628, T::I32List, 18},
        {"countries", 700, T::I32List, 47}}},
      {"watermark",
       10,
       80,
       true,
       {kId,
        {"title", 20, T::Utf16String},
        {"wm_text", 32, T::Utf16String},
        {"font", 44, T::Utf16String},
        {"style", 48, T::I32},
        {"size", 52, T::I32},
        {"color", 56, T::U32},
        {"angle", 60, T::I32},
        {"pos_x", 64, T::I32},
        {"pos_y", 68, T::I32},
        {"frame", 72, T::I32}}},
      {"keyvalue", kKindKeyValue, 0, false, {}},
      {"raw", kKindRaw, 0, false, {}},
      {"pairs", kKindPairs, 0, false, {}},
  };
}

struct NameKind {
  // Matched without regard to case by defaultKindFor.
  const char* section;
  // Must be spelled exactly like a name in makeKinds: the result of its lookup is dereferenced
  // without a test, so a misspelt kind would be a null pointer.
  const char* kind;
};

// The sections the driver reads with a record of a given size.
const NameKind kSectionKinds[] = {
    {"Text_Destination", "item16"}, {"Img_Destination", "item16"}, {"Graph_Destination", "item16"},
    {"NME_Density", "item16"}, {"Smoothing_op", "item16"}, {"Thinning_op", "item16"},
    {"BindingEdge_MFP", "item16"}, {"TabPaperPaperSize", "rec28"}, {"DeviceOption", "rec28"},
    {"Img_Edge", "rec28"}, {"Text_Edge", "rec28"}, {"Graph_Edge", "rec28"}, {"EdgeType", "rec28"},
    {"AutoTrapping", "rec28"}, {"RectOutMode", "rec28"}, {"ChkBlankRatio", "rec28"},
    {"AutoAcquisition", "rec28"}, {"EMFSpool", "rec28"}, {"EncryptionKey", "rec28"},
    {"ConfirmFaxNumber", "rec28"}, {"Overlay_Shared", "rec28"}, {"Resolution", "resolution"},
    {"OutputTray", "option"}, {"MediaWeight", "option"}, {"MediaColor", "option"},
    {"MediaPrePunched", "option"}, {"Staple", "option"}, {"HolePunch", "option"}, {"Folding", "option"},
    {"Combination", "option"}, {"OutputOrder", "option"}, {"PerPageListPrintType", "option"},
    {"PerPageListStaple", "option"}, {"Prof_Location", "option"}, {"OvlForm_Location", "option"},
    {"OutputMethod", "option"}, {"JobRetention", "option"}, {"OHP_Interleave", "option"},
    {"PaperArrangement", "option"}, {"DoubleSides", "option"}, {"SelectColor", "option"},
    {"InTray", "media"}, {"ALL_InTray", "media"}, {"MediaType", "media"}, {"Collate", "collate"},
    {"OutPaperSize", "outpaper"}, {"PaperSize", "papersize"}, {"Watermark", "watermark"},
    {"FeatureSetting", "keyvalue"}, {"UI_Encryption", "pairs"},
};

bool equalNoCase(std::string_view a, std::string_view b) {
  // The length test has to come first, because std::equal takes only the start of b and would run
  // past its end if b were shorter.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts keep bytes above 0x7F from reaching tolower as negative numbers, for which
           // its behaviour is undefined.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const std::vector<RecordKind>& recordKinds() {
  // Sections keep pointers to these elements, so the vector must not be changed after it is built.
  static const std::vector<RecordKind> kinds = makeKinds();
  return kinds;
}

// Case matters here, unlike for section names: "Items" finds nothing and gives null.
const RecordKind* findKind(std::string_view name) {
  for (const RecordKind& k : recordKinds()) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

// Expects the bare code; the caller masks the flag bits off first. An unknown code gives null, and
// read then falls back to the section name.
const RecordKind* findKindByCode(uint32_t code) {
  for (const RecordKind& k : recordKinds()) {
    if (code == k.code) return &k;
  }
  return nullptr;
}

// Always yields a kind, so a section can be set up from its name alone: "watermark" and
// "Watermark" both give the 80-byte watermark kind.
const RecordKind& defaultKindFor(std::string_view sectionName) {
  for (const NameKind& nk : kSectionKinds) {
    if (equalNoCase(sectionName, nk.section)) return *findKind(nk.kind);
  }
  return *findKind("items");
}

// Looks for the exact name, including case. The reference points into the image's own list and
// lasts only as long as that list is unchanged.
const PlacedSection& Image::section(std::string_view name) const {
  for (const PlacedSection& s : sections) {
    if (s.name == name) return s;
  }
  throw std::out_of_range("no section " + std::string(name));
}

}  // namespace vdfc::model
