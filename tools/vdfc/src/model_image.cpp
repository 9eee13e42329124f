// Model-description files: laying a model out as bytes, and reading bytes back into a model.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "vdfc/error.h"
#include "vdfc/model.h"

namespace vdfc::model {

namespace {

// Turns a model held in memory into file bytes and parses such bytes back, using little-endian
// 32-bit words and offsets counted from the start of the file. write checks every section before
// it places one; within a section the fixed parts get their offsets first, then a StringPool
// numbers the strings, and only then are bytes filled in. A last pass links the sections. read
// follows those links with a Reader and collects notes on damage, where write throws. The two
// sides share the sizes below but spell out field positions separately, so a layout change has to
// be made in both.
constexpr uint32_t kHeaderSize = 8;
// A 32-byte name and five words: first item at 32, record size at 36, kind code with flag bits at
// 40, flags at 44, next section at 48. 32 + 5 * 4 = 52.
constexpr uint32_t kSectionSize = 52;
// Three words right behind the section record: entry count, offset of the default record, offset
// of the entry array.
constexpr uint32_t kInfoSize = 12;
// 36 head bytes followed by minimum, maximum and default value, 36 + 3 * 4 = 48.
constexpr uint32_t kRangeSize = 48;
// Offsets of the key, the byte text and the UTF-16 text, then the offset of the next item, which
// is 0 in the last one.
constexpr uint32_t kItemSize = 16;
// Two 32-byte halves, key then value, each zero-padded.
constexpr uint32_t kKeyValueSize = 64;
constexpr uint32_t kNameSize = 32;

// Shifting byte by byte gives the file's little-endian order on any host. The four bytes must
// already exist in out, as the vector is not grown here.
void put32(std::vector<uint8_t>& out, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies n bytes to out[at]; nothing for n 0 (the source may then be null).
void copyTo(std::vector<uint8_t>& out, size_t at, const void* src, size_t n) {
  if (n) std::memcpy(&out[at], src, n);
}

// Rounds v up to a multiple of to, so align(13, 4) is 16 and align(12, 4) stays 12.
uint32_t align(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strings of one section, each stored once.
class StringPool {
 public:
  // start is the file offset the pool's first byte will have. It must be final before the first
  // add, because the returned offsets are absolute and are not adjusted later.
  explicit StringPool(uint32_t start) : start_(start) {}

  // An absent string becomes offset 0, while a present but empty one is stored as a lone
  // terminator with a real offset. That is how reading tells the two apart.
  uint32_t add(const std::optional<std::string>& s) { return s ? add(*s) : 0; }
  uint32_t add(const std::optional<std::u16string>& s) { return s ? add(*s) : 0; }
  uint32_t add(const std::string& s) {
    auto it = bytes_.find(s);
    if (it != bytes_.end()) return it->second;
    uint32_t at = start_ + static_cast<uint32_t>(data_.size());
    data_.insert(data_.end(), s.begin(), s.end());
    data_.push_back(0);
    return bytes_[s] = at;
  }
  uint32_t add(const std::u16string& s) {
    auto it = wide_.find(s);
    if (it != wide_.end()) return it->second;
    // Keeps a UTF-16 string at an even distance from the start of the pool, so a byte string of
    // odd stored length is followed by one filler byte.
    if (data_.size() % 2) data_.push_back(0);
    uint32_t at = start_ + static_cast<uint32_t>(data_.size());
    for (char16_t c : s) {
      data_.push_back(static_cast<uint8_t>(c));
      data_.push_back(static_cast<uint8_t>(c >> 8));
    }
    data_.push_back(0);
    data_.push_back(0);
    // Byte and UTF-16 strings are remembered in separate maps, so the same text in both forms is
    // stored twice.
    return wide_[s] = at;
  }
  uint32_t add(const PointerValue& v) {
    return std::holds_alternative<std::string>(v) ? add(std::get<std::string>(v)) : add(std::get<std::u16string>(v));
  }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  uint32_t start_;
  std::vector<uint8_t> data_;
  std::map<std::string, uint32_t> bytes_;
  std::map<std::u16string, uint32_t> wide_;
};

// Rejects what cannot be laid out, so that write can later copy names, pairs and records without
// checking lengths again.
void checkSection(const Section& s, const std::string& file) {
  if (s.name.empty()) throw Error(file, s.line, "a section needs a name");
  // 31 characters at most, which leaves a zero byte in the 32-byte name field to end the name.
  if (s.name.size() >= kNameSize)
    throw Error(file, s.line, "section name \"" + s.name + "\" is longer than 31 characters");
  for (char c : s.name) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      throw Error(file, s.line, "section name \"" + s.name + "\" must be printable ASCII");
  }
  if (!s.kind) throw Error(file, s.line, "section \"" + s.name + "\" has no kind");
  bool records = s.recordSize > 0;
  if (s.kind->code == kKindRaw && s.recordSize == 0)
    throw Error(file, s.line, "section \"" + s.name + "\": a raw kind needs a record size (kind=raw:N)");
  if (holdsKeyValues(*s.kind) && !s.entries.empty())
    throw Error(file, s.entries.front().line, "section \"" + s.name + "\" holds key/value pairs (set), not entries");
  if (!holdsKeyValues(*s.kind) && !s.keyValues.empty())
    throw Error(file, s.line, "section \"" + s.name + "\" is not of kind keyvalue or pairs and cannot hold set lines");
  if (!records && (s.defaultKey || s.defaultIndex >= 0))
    throw Error(file, s.defaultLine ? s.defaultLine : s.line,
                "section \"" + s.name + "\" of kind " + s.kind->name + " has no records and so no default");
  for (const KeyValue& kv : s.keyValues) {
    if (kv.key.size() >= 32 || kv.value.size() >= 32)
      throw Error(file, s.line, "section \"" + s.name + "\": key/value texts hold at most 31 characters (\"" +
                                    kv.key + "\")");
  }
  for (const Entry& e : s.entries) {
    // A shorter record is accepted; its missing tail stays zero in the file.
    if (e.record.size() > s.recordSize)
      throw Error(file, e.line, "section \"" + s.name + "\": record larger than the kind's " +
                                    std::to_string(s.recordSize) + " bytes");
    for (const auto& [at, v] : e.pointers) {
      if (at + 4 > s.recordSize) throw Error(file, e.line, "section \"" + s.name + "\": string field outside the record");
    }
  }
}

// Gives the index of the default entry, or a negative number for no default. A default key wins
// over defaultIndex, and with repeated keys the first match counts. A result of 0 or more is below
// the entry count and comes only from a section with records, which write relies on when it
// indexes placed.records.
int resolveDefault(const Section& s, const std::string& file) {
  if (s.recordSize == 0) return -1;
  if (s.defaultKey) {
    for (size_t i = 0; i < s.entries.size(); ++i) {
      if (s.entries[i].key && *s.entries[i].key == *s.defaultKey) return static_cast<int>(i);
    }
    throw Error(file, s.defaultLine ? s.defaultLine : s.line,
                "section \"" + s.name + "\": default \"" + *s.defaultKey + "\" names no entry of the section");
  }
  // Falls back to no default when there is no first entry to take.
  if (s.defaultIndex == kDefaultFirst) return s.entries.empty() ? -1 : 0;
  if (s.defaultIndex >= static_cast<int>(s.entries.size()))
    throw Error(file, s.defaultLine ? s.defaultLine : s.line,
                "section \"" + s.name + "\": default #" + std::to_string(s.defaultIndex) + " but the section has " +
                    std::to_string(s.entries.size()) + " entries");
  return s.defaultIndex;
}

}  // namespace

Image write(const ModelFile& model, const std::string& file) {
  Image image;
  std::vector<uint8_t>& out = image.bytes;
  out.assign(kHeaderSize, 0);
  std::map<std::string, int> seen;
  for (const Section& s : model.sections) {
    checkSection(s, file);
    // Names are compared in lower case, so "Staple" and "STAPLE" clash. emplace leaves the earlier
    // entry alone, and it->second is therefore the line of the first definition.
    auto [it, fresh] = seen.emplace(lower(s.name), s.line);
    if (!fresh)
      throw Error(file, s.line, "section \"" + s.name + "\" is already defined (line " + std::to_string(it->second) +
                                    "); the driver would only ever find the first");
  }

  std::vector<uint32_t> sectionOffsets;
  for (const Section& s : model.sections) {
    int def = resolveDefault(s, file);
    PlacedSection placed;
    placed.name = s.name;
    // pos runs through the section's parts in file order. For an item16 section at 8 with two
    // entries and no range, the items sit at 72 and 88, the entry array at 104, the records at 112
    // and 128, and the strings start at 144.
    uint32_t base = align(static_cast<uint32_t>(out.size()), 4);
    placed.offset = base;
    sectionOffsets.push_back(base);
    uint32_t pos = base + kSectionSize + kInfoSize;
    if (s.range) {
      placed.range = pos;
      pos += kRangeSize;
      // editRule->size() has to cover what is written further down: four 8-byte block heads with
      // their characters, plus ten words. Character blocks can have any length, hence the rounding
      // before the items. A rule without a range gets no room at all.
      if (s.editRule) pos = align(pos + s.editRule->size(), 4);
    }
    const uint32_t n = static_cast<uint32_t>(s.entries.size());
    const bool keyValue = holdsKeyValues(*s.kind);
    // keyvalue tables are {count, 0, first}, pairs tables {count, first}.
    const uint32_t tableHead = s.kind->code == kKindPairs ? 8 : 12;
    if (n > 0) {
      placed.firstItem = pos;
      for (uint32_t i = 0; i < n; ++i) placed.items.push_back(pos + i * kItemSize);
      pos += n * kItemSize;
    }
    // Kinds without records have the item chain only, and their array offset stays 0.
    if (s.recordSize > 0 && n > 0) {
      placed.array = pos;
      pos = align(pos + 4 * n, 4);
      for (uint32_t i = 0; i < n; ++i) placed.records.push_back(pos + i * s.recordSize);
      pos += n * s.recordSize;
    }
    if (keyValue) {
      // The array here is a single word that points to the table, and the table starts right
      // behind it.
      placed.array = pos;
      placed.keyValueBlock = pos + 4;
      pos += 4 + tableHead + kKeyValueSize * static_cast<uint32_t>(s.keyValues.size());
    }

    // Created only now because everything in front of the strings has its final size. pos is not
    // moved again, so it is also where the pool is copied to at the end.
    StringPool pool(pos);
    struct Offsets {
      uint32_t key, byteText, text;
    };
    std::vector<Offsets> strings;
    std::vector<std::map<uint32_t, uint32_t>> pointerOffsets;
    for (const Entry& e : s.entries) {
      strings.push_back({pool.add(e.key), pool.add(e.byteText), pool.add(e.text)});
      std::map<uint32_t, uint32_t> p;
      for (const auto& [at, v] : e.pointers) p[at] = pool.add(v);
      pointerOffsets.push_back(std::move(p));
    }
    uint32_t end = align(pos + static_cast<uint32_t>(pool.data().size()), 4);
    // The zero fill supplies every byte not written below, such as name padding, the tails of
    // short texts and the alignment gap. The end is a multiple of 4, so the next section starts
    // there directly.
    out.resize(end, 0);

    // Section record and its information.
    copyTo(out, base, s.name.data(), s.name.size());
    put32(out, base + 32, placed.firstItem);
    put32(out, base + 36, s.recordSize);
    put32(out, base + 40,
          s.kind->code | (s.range ? kHasRangeFlag : 0) | (s.range && s.editRule ? kHasEditRuleFlag : 0));
    put32(out, base + 44, s.flags);
    // A key/value section counts as one entry, its table; the number of pairs is in the table's
    // own head.
    put32(out, base + kSectionSize, keyValue ? 1 : n);
    put32(out, base + kSectionSize + 4, def >= 0 ? placed.records[def] : 0);
    put32(out, base + kSectionSize + 8, placed.array);
    if (s.range) {
      copyTo(out, placed.range, s.range->head.data(), s.range->head.size());
      put32(out, placed.range + 36, static_cast<uint32_t>(s.range->minimum));
      put32(out, placed.range + 40, static_cast<uint32_t>(s.range->maximum));
      put32(out, placed.range + 44, static_cast<uint32_t>(s.range->defaultValue));
      if (s.editRule) {
        uint32_t at = placed.range + kRangeSize;
        // The four blocks follow each other without padding, so each position depends on the
        // lengths before it. readEditRule walks them in the same way.
        for (int k = 0; k < 4; ++k) {
          const EditRuleClass& c = s.editRule->classes[k];
          put32(out, at, static_cast<uint32_t>(c.kind));
          // Block 2 counts UTF-16 characters, the others bytes.
          put32(out, at + 4, static_cast<uint32_t>(k == 2 ? c.chars.size() / 2 : c.chars.size()));
          copyTo(out, at + 8, c.chars.data(), c.chars.size());
          at += 8 + static_cast<uint32_t>(c.chars.size());
        }
        for (int32_t v : s.editRule->messages) {
          put32(out, at, static_cast<uint32_t>(v));
          at += 4;
        }
        for (int32_t v : s.editRule->length) {
          put32(out, at, static_cast<uint32_t>(v));
          at += 4;
        }
      }
    }
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t at = placed.items[i];
      put32(out, at, strings[i].key);
      put32(out, at + 4, strings[i].byteText);
      put32(out, at + 8, strings[i].text);
      put32(out, at + 12, i + 1 < n ? placed.items[i + 1] : 0);
    }
    if (s.recordSize > 0) {
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = placed.records[i];
        put32(out, placed.array + 4 * i, at);
        const Entry& e = s.entries[i];
        copyTo(out, at, e.record.data(), e.record.size());
        // These kinds repeat the item's three offsets in bytes 0 to 11 of the record. They are
        // written after the record bytes and replace whatever those held there; readEntries
        // compares both copies.
        if (s.kind->head) {
          put32(out, at, strings[i].key);
          put32(out, at + 4, strings[i].byteText);
          put32(out, at + 8, strings[i].text);
        }
        // String fields also go in after the record copy, which would otherwise overwrite their
        // offsets with the entry's own bytes.
        for (const auto& [field, offset] : pointerOffsets[i]) put32(out, at + field, offset);
      }
    }
    if (keyValue) {
      uint32_t block = placed.keyValueBlock;
      put32(out, placed.array, block);
      put32(out, block, static_cast<uint32_t>(s.keyValues.size()));
      // The offset of the first pair is the last word of the table head: byte 8 of a 12-byte head,
      // byte 4 of an 8-byte one. It is 0 for a table without pairs.
      put32(out, block + tableHead - 4, s.keyValues.empty() ? 0 : block + tableHead);
      for (size_t i = 0; i < s.keyValues.size(); ++i) {
        uint32_t at = block + tableHead + static_cast<uint32_t>(i) * kKeyValueSize;
        copyTo(out, at, s.keyValues[i].key.data(), s.keyValues[i].key.size());
        copyTo(out, at + 32, s.keyValues[i].value.data(), s.keyValues[i].value.size());
      }
    }
    copyTo(out, pos, pool.data().data(), pool.data().size());
    image.sections.push_back(std::move(placed));
  }
  // Links are set once all sections are placed, since a section's successor has no offset while it
  // is being written. The last link is the file size, which read takes as the end.
  const uint32_t size = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < sectionOffsets.size(); ++i)
    put32(out, sectionOffsets[i] + 48, i + 1 < sectionOffsets.size() ? sectionOffsets[i + 1] : size);
  put32(out, 0, model.word0);
  put32(out, 4, model.end ? *model.end : size);
  return image;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size, std::vector<std::string>* notes) : data_(data), size_(size), notes_(notes) {}

  // Comparing length with size_ - at avoids the sum at + length, so large offsets from the file
  // cannot wrap around and pass.
  bool has(uint64_t at, uint64_t length) const { return at <= size_ && length <= size_ - at; }
  // Gives 0 outside the file. A caller that must tell a missing word from a stored zero has to ask
  // has() as well.
  uint32_t u32(uint64_t at) const { return has(at, 4) ? get32(data_ + at) : 0; }
  // Does no range check; callers test the span with has() first.
  const uint8_t* at(uint32_t offset) const { return data_ + offset; }
  size_t size() const { return size_; }

  void note(const std::string& text) {
    if (notes_) notes_->push_back(text);
  }

  // A NUL-terminated byte string; offset 0 is no string.
  std::optional<std::string> bytes(uint32_t offset, const std::string& where) {
    if (offset == 0) return std::nullopt;
    if (offset >= size_) {
      note(where + ": string offset " + std::to_string(offset) + " lies outside the file");
      return std::nullopt;
    }
    const uint8_t* p = data_ + offset;
    const void* nul = std::memchr(p, 0, size_ - offset);
    if (!nul) {
      note(where + ": string at " + std::to_string(offset) + " has no terminator");
      return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
  }

  std::optional<std::u16string> wide(uint32_t offset, const std::string& where) {
    if (offset == 0) return std::nullopt;
    std::u16string s;
    // The 64-bit position cannot wrap at the top of the 32-bit range, so a string that never ends
    // runs into the has() test and stops.
    for (uint64_t at = offset;; at += 2) {
      if (!has(at, 2)) {
        note(where + ": UTF-16 string at " + std::to_string(offset) + " has no terminator inside the file");
        return std::nullopt;
      }
      char16_t c = static_cast<char16_t>(data_[at] | data_[at + 1] << 8);
      if (c == 0) return s;
      s.push_back(c);
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  std::vector<std::string>* notes_;
};

// The edit-field rule behind a range record; nothing (with a note) when it does not fit the file.
std::optional<EditRule> readEditRule(Reader& r, uint32_t at, const std::string& name) {
  EditRule rule;
  uint64_t pos = at;
  for (int k = 0; k < 4; ++k) {
    if (!r.has(pos, 8)) {
      r.note("section \"" + name + "\": its edit-field rule lies outside the file");
      return std::nullopt;
    }
    EditRuleClass& c = rule.classes[k];
    c.kind = static_cast<int32_t>(r.u32(pos));
    // Block 2 counts two-byte characters. The product is taken in 64 bits, because a count of
    // 0x80000000 doubled would be 0 in 32 bits and slip past the check.
    const uint64_t n = static_cast<uint64_t>(r.u32(pos + 4)) * (k == 2 ? 2 : 1);
    if (!r.has(pos + 8, n)) {
      r.note("section \"" + name + "\": its edit-field rule lies outside the file");
      return std::nullopt;
    }
    c.chars.assign(r.at(static_cast<uint32_t>(pos + 8)), r.at(static_cast<uint32_t>(pos + 8)) + n);
    pos += 8 + n;
  }
  // Five message words and five length words, 40 bytes. A rule cut off here is dropped whole,
  // including the blocks already read.
  if (!r.has(pos, 40)) {
    r.note("section \"" + name + "\": its edit-field rule lies outside the file");
    return std::nullopt;
  }
  for (int i = 0; i < 5; ++i) rule.messages[i] = static_cast<int32_t>(r.u32(pos + 4 * i));
  for (int i = 0; i < 5; ++i) rule.length[i] = static_cast<int32_t>(r.u32(pos + 20 + 4 * i));
  return rule;
}

std::string fixedString(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

void readEntries(Reader& r, Section& s, uint32_t offset, uint32_t count, uint32_t arrayOffset, uint32_t defaultRecord) {
  const std::string where = "section \"" + s.name + "\"";
  // An entry count above a quarter of the file's bytes is cut down, which bounds the loop: a count
  // of 1000000 in a 400-byte file becomes 100.
  uint32_t cap = static_cast<uint32_t>(r.size() / 4);
  if (count > cap) {
    r.note(where + ": entry count " + std::to_string(count) + " cannot fit in the file; reading " + std::to_string(cap));
    count = cap;
  }
  uint32_t item = r.u32(offset + 32);
  // Once an item lies outside the file the chain is given up, but the loop goes on: records are
  // found through the array and can still be read, only without key and texts.
  bool chainOk = true;
  std::vector<uint32_t> records;
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    std::string ew = where + " entry " + std::to_string(i);
    uint32_t itemStrings[3] = {0, 0, 0};
    if (chainOk && !r.has(item, 16)) {
      r.note(ew + ": item at " + std::to_string(item) + " lies outside the file");
      chainOk = false;
    }
    if (chainOk) {
      for (int k = 0; k < 3; ++k) itemStrings[k] = r.u32(item + 4 * k);
      e.key = r.bytes(itemStrings[0], ew);
      e.byteText = r.bytes(itemStrings[1], ew);
      e.text = r.wide(itemStrings[2], ew);
      item = r.u32(item + 12);
    }
    if (s.recordSize > 0) {
      uint32_t rec = r.u32(uint64_t(arrayOffset) + 4 * uint64_t(i));
      if (!r.has(uint64_t(arrayOffset) + 4 * uint64_t(i), 4)) r.note(ew + ": entry array lies outside the file");
      // One offset per entry, even for an unreadable record, so that an index in records is also
      // an index in s.entries.
      records.push_back(rec);
      e.record.assign(s.recordSize, 0);
      if (r.has(rec, s.recordSize)) {
        std::memcpy(e.record.data(), r.at(rec), s.recordSize);
      } else {
        r.note(ew + ": record at " + std::to_string(rec) + " lies outside the file");
      }
      if (s.kind->head) {
        for (int k = 0; k < 3; ++k) {
          if (get32(&e.record[4 * k]) != itemStrings[k])
            r.note(ew + ": record string at byte " + std::to_string(4 * k) + " differs from the item's");
        }
        // The offsets are meaningless once the strings are held by the entry, and write makes new
        // ones. Left in place they would be stale numbers in the model.
        std::memset(e.record.data(), 0, 12);
      }
      for (const FieldDef& f : s.kind->fields) {
        if (f.type != FieldType::ByteString && f.type != FieldType::Utf16String) continue;
        // A string that can be read moves to e.pointers and its four bytes are cleared. If it
        // cannot be read, the raw offset stays in the record and is printed later as hex.
        uint32_t p = get32(&e.record[f.offset]);
        if (p == 0) continue;
        std::vector<std::string> before;
        if (f.type == FieldType::ByteString) {
          if (auto v = r.bytes(p, ew + " field " + f.name)) {
            e.pointers[f.offset] = *v;
            std::memset(&e.record[f.offset], 0, 4);
          }
        } else if (auto v = r.wide(p, ew + " field " + f.name)) {
          e.pointers[f.offset] = *v;
          std::memset(&e.record[f.offset], 0, 4);
        }
      }
    }
    s.entries.push_back(std::move(e));
  }
  if (s.recordSize > 0) {
    // Set explicitly so that a zero default offset reads as no default and not as the first entry.
    s.defaultIndex = kDefaultNone;
    if (defaultRecord != 0) {
      auto it = std::find(records.begin(), records.end(), defaultRecord);
      if (it != records.end()) {
        s.defaultIndex = static_cast<int>(it - records.begin());
      } else {
        r.note(where + ": the default record at " + std::to_string(defaultRecord) + " is none of the entries");
      }
    }
  }
}

}  // namespace

ModelFile read(const uint8_t* data, size_t size, std::vector<std::string>* notes) {
  Reader r(data, size, notes);
  ModelFile model;
  if (size < kHeaderSize) {
    r.note("the file is shorter than its 8-byte header");
    return model;
  }
  model.word0 = r.u32(0);
  uint32_t end = r.u32(4);
  // Kept only when it differs from the real size; without it write puts the new size there.
  if (end != size) model.end = end;
  std::set<uint32_t> visited;
  uint32_t offset = kHeaderSize;
  // visited ends the walk when a link leads back to a section already read, which would otherwise
  // repeat for ever.
  while (r.has(offset, kSectionSize) && visited.insert(offset).second) {
    Section s;
    s.name = fixedString(r.at(offset), kNameSize);
    uint32_t recordSize = r.u32(offset + 36);
    uint32_t code = r.u32(offset + 40);
    const RecordKind* kind = findKindByCode(code & 0xFF);
    bool known = kind && (code & ~(0xFFu | kHasRangeFlag | kHasEditRuleFlag)) == 0 &&
                 (kind->code == kKindRaw ? recordSize > 0 && recordSize < (1u << 20) : recordSize == kind->size);
    // The stated kind is used only if its code, its flag bits and its record size all fit.
    // Otherwise the section name decides, the stated size is replaced, and the range and edit-rule
    // bits are dropped with the old code.
    if (!known) {
      kind = &defaultKindFor(s.name);
      recordSize = kind->size;
      code = kind->code;
    }
    s.kind = kind;
    s.recordSize = recordSize;
    s.flags = r.u32(offset + 44);
    uint32_t count = r.u32(offset + kSectionSize);
    uint32_t defaultRecord = r.u32(offset + kSectionSize + 4);
    uint32_t array = r.u32(offset + kSectionSize + 8);
    if (!r.has(offset + kSectionSize, kInfoSize)) {
      r.note("section \"" + s.name + "\": its information lies outside the file");
      count = 0;
    }
    if (code & kHasRangeFlag) {
      Range range;
      uint32_t at = offset + kSectionSize + kInfoSize;
      if (r.has(at, kRangeSize)) {
        std::memcpy(range.head.data(), r.at(at), range.head.size());
        range.minimum = static_cast<int32_t>(r.u32(at + 36));
        range.maximum = static_cast<int32_t>(r.u32(at + 40));
        range.defaultValue = static_cast<int32_t>(r.u32(at + 44));
        if (code & kHasEditRuleFlag) s.editRule = readEditRule(r, at + kRangeSize, s.name);
      } else {
        r.note("section \"" + s.name + "\": its range record lies outside the file");
      }
      // Set even when the range record is outside the file, so the section still counts as having
      // a range, with the values a new Range starts with.
      s.range = range;
    }
    if (holdsKeyValues(*kind)) {
      const uint32_t tableHead = kind->code == kKindPairs ? 8 : 12;
      uint32_t block = r.u32(array);
      uint32_t n = r.u32(block);
      uint32_t first = r.u32(uint64_t(block) + tableHead - 4);
      // The reads above give 0 for words outside the file, but a partly readable table head could
      // still yield a count, so the whole head is required here.
      if (count == 0 || !r.has(array, 4) || !r.has(block, tableHead)) n = 0;
      for (uint32_t i = 0; i < n; ++i) {
        uint64_t at = first + uint64_t(i) * kKeyValueSize;
        if (!r.has(at, kKeyValueSize)) {
          r.note("section \"" + s.name + "\": key/value entry " + std::to_string(i) + " lies outside the file");
          break;
        }
        // Takes at most 31 of the 32 bytes, so a text without a terminator still passes the length
        // check when the model is written again.
        s.keyValues.push_back({fixedString(r.at(static_cast<uint32_t>(at)), 31),
                               fixedString(r.at(static_cast<uint32_t>(at + 32)), 31)});
      }
    } else {
      readEntries(r, s, offset, count, array, defaultRecord);
    }
    model.sections.push_back(std::move(s));
    uint32_t next = r.u32(offset + 48);
    if (next == 0 || next >= size) break;
    offset = next;
  }
  return model;
}

}  // namespace vdfc::model
