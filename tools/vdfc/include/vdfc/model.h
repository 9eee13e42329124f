// The model-description files ZEDQ_DEV.VDF and ZEDQ_BAS.VDF ("layout model").
//
// File layout (all numbers little-endian, all offsets absolute):
//   header      8 bytes: word 0, end of the section chain
//   section    52 bytes: name char[32], first item, record size, kind code, flags, next section
//   info       12 bytes behind the section: entry count, default record, entry array
//   range      48 bytes at section + 64 in a range section: 36 bytes, minimum, maximum, default
//   items      16 bytes each: key, byte text, UTF-16 text, next item
//   array      one 32-bit record offset per entry
//   records    of the section's kind; the first 16 bytes of every kind with a head are keyword,
//              byte text, UTF-16 text (the item's strings) and the 32-bit id
//   key/value  one array entry pointing to {count, 0, first}, then 64-byte {key[32], value[32]}
//   pairs      one array entry pointing to {count, first}, then 64-byte {name[32], value[32]}
// Section bytes 36 and 40 are not read by the driver; vdfc keeps the record size and its kind code
// there so that --dump can print every record by its field names.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vdfc::model {

enum class FieldType { I32, U32, I32List, Chars, ByteString, Utf16String };

struct FieldDef {
  const char* name;
  uint32_t offset;
  FieldType type;
  uint32_t count = 1;  // list elements, or the bytes of a Chars field (terminator included)

  uint32_t size() const;
};

// A kind of entry record. Kinds with a head share the item's strings at record bytes 0, 4 and 8
// and keep the id at byte 12.
struct RecordKind {
  const char* name;
  uint32_t code;  // kept in section byte 40
  uint32_t size;  // 0: the section has items only (no entry array); raw kinds: set per section
  bool head;
  std::vector<FieldDef> fields;  // behind the head
};

constexpr uint32_t kKindItems = 1;
constexpr uint32_t kKindKeyValue = 11;
constexpr uint32_t kKindRaw = 12;
constexpr uint32_t kKindPairs = 13;
constexpr uint32_t kHasRangeFlag = 0x100;  // or-ed into the kind code of a section with a range
constexpr uint32_t kHasEditRuleFlag = 0x200;  // ... and of a section with an edit-field rule behind it

// Kinds written with set lines (keyvalue and pairs): one array entry pointing to a table of
// 64-byte {key[32], value[32]} pairs.
inline bool holdsKeyValues(const RecordKind& k) { return k.code == kKindKeyValue || k.code == kKindPairs; }

const std::vector<RecordKind>& recordKinds();
const RecordKind* findKind(std::string_view name);
const RecordKind* findKindByCode(uint32_t code);
// The kind a section has when its source names none (by the section names the driver reads).
const RecordKind& defaultKindFor(std::string_view sectionName);

using PointerValue = std::variant<std::string, std::u16string>;

struct Entry {
  std::optional<std::string> key;       // item byte 0 (and record byte 0)
  std::optional<std::string> byteText;  // item byte 4 (and record byte 4)
  std::optional<std::u16string> text;   // item byte 8 (and record byte 8)
  std::vector<uint8_t> record;          // the record's bytes apart from string offsets
  std::map<uint32_t, PointerValue> pointers;  // string fields behind the head, by record offset
  std::map<uint32_t, std::pair<uint32_t, std::string>> given;  // bytes set so far: offset -> size, field
  int line = 0;
};

struct KeyValue {
  std::string key;
  std::string value;
};

struct Range {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t defaultValue = 0;
  std::array<uint8_t, 36> head{};
};

constexpr int kDefaultFirst = -2;  // the first entry (when there is one)
constexpr int kDefaultNone = -1;   // default record offset 0

// The blocks of an edit-field rule that stand right behind the range record: four character-class
// blocks {kind, count, characters} (letters and digits as bytes, other characters below 256 as UTF-16,
// wide characters as two-byte codes), the message block and the length-test block.
struct EditRuleClass {
  int32_t kind = 0;
  std::vector<uint8_t> chars;  // the bytes as they stand in the file
};
struct EditRule {
  std::array<EditRuleClass, 4> classes;
  std::array<int32_t, 5> messages{};  // check kind, caption, text, range format, inch range format
  std::array<int32_t, 5> length{};    // length-test kind, caption, text, format, one more value
  uint32_t size() const {
    uint32_t n = 40;
    for (const EditRuleClass& c : classes) n += 8 + static_cast<uint32_t>(c.chars.size());
    return n;
  }
};

struct Section {
  std::string name;
  uint32_t flags = 0;
  const RecordKind* kind = nullptr;
  uint32_t recordSize = 0;  // the kind's size, or the raw size
  std::vector<Entry> entries;
  int defaultIndex = kDefaultFirst;
  std::optional<std::string> defaultKey;  // when set: the first entry with that key
  int defaultLine = 0;
  std::optional<Range> range;
  std::optional<EditRule> editRule;  // only behind a range
  std::vector<KeyValue> keyValues;
  int line = 0;
};

struct ModelFile {
  uint32_t word0 = 0;
  bool word0Given = false;  // the source names word0 (a dump does unless word0 is the file's checksum)
  std::optional<uint32_t> end;  // header byte 4; the file size when not set
  std::vector<Section> sections;
};

// Where the writer put things, for tests that patch a built file.
struct PlacedSection {
  std::string name;
  uint32_t offset = 0;
  uint32_t firstItem = 0;
  uint32_t array = 0;
  uint32_t range = 0;
  std::vector<uint32_t> items;
  std::vector<uint32_t> records;
  uint32_t keyValueBlock = 0;  // keyvalue: {count, 0, first}; pairs: {count, first}
};

struct Image {
  std::vector<uint8_t> bytes;
  std::vector<PlacedSection> sections;

  const PlacedSection& section(std::string_view name) const;  // throws std::out_of_range
};

// Checks a model (names, sizes, defaults) and lays it out; throws Error (file as given, line of
// the offending section or entry).
Image write(const ModelFile& model, const std::string& file = "<model>");
// Reads a file back; never fails: what cannot be read is left out and described in notes.
ModelFile read(const uint8_t* data, size_t size, std::vector<std::string>* notes);

// Source text of a model, as --dump prints it.
std::string print(const ModelFile& model, const std::vector<std::string>& notes);

}  // namespace vdfc::model
