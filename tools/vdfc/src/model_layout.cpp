// The "model" layout: the text form of ZEDQ_DEV.VDF and ZEDQ_BAS.VDF (model/README.md).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "model_fields.h"
#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace vdfc {
namespace model {

namespace {

// Converts between the text form of a model and its file bytes. A Compiler goes through the
// document line by line and builds a ModelFile, using setKind, addEntry, setField and addKeyValue
// to check and store values; write then makes the bytes, and a checksum goes into the first word
// unless the text gives one. The other way, read rebuilds the model and print writes it as text
// that the Compiler accepts. The Compiler remembers the current section and entry, so the order of
// lines matters. Values that print leaves out are mostly zeros, which compiling fills in again.
std::string kindNames() {
  std::string names;
  for (const RecordKind& k : recordKinds())
    names += (names.empty() ? "" : ", ") + std::string(k.name) + (k.code == kKindRaw ? ":N" : "");
  return names;
}

// btext is put in by hand because it belongs to the entry and is in no kind's field list.
std::string fieldNames(const RecordKind& k) {
  std::string names = "btext";
  for (const FieldDef& f : k.fields) names += std::string(", ") + f.name;
  return names;
}

// Writes in place, so the field must already be known to lie inside the record; in setField that
// is settled by claim.
void put32(std::vector<uint8_t>& rec, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const std::vector<uint8_t>& rec, uint32_t at) {
  return uint32_t(rec[at]) | uint32_t(rec[at + 1]) << 8 | uint32_t(rec[at + 2]) << 16 | uint32_t(rec[at + 3]) << 24;
}

// Reserves bytes of the record for one field and fails if they are outside it, in the string
// offsets or already taken. It has to run before the bytes are written, as it is the only bounds
// check setField makes.
void claim(const Section& s, Entry& e, uint32_t at, uint32_t size, const std::string& name, int line,
           const ValueReader& r) {
  // Added in 64 bits, because an offset such as 0xFFFFFFFE plus 4 would wrap to 2 and look as if
  // it were inside.
  if (uint64_t(at) + size > s.recordSize)
    r.fail(line, "field " + name + " (bytes " + std::to_string(at) + " to " + std::to_string(uint64_t(at) + size - 1) +
                     ") lies outside the " + std::to_string(s.recordSize) + "-byte record of section \"" + s.name +
                     "\"");
  if (s.kind->head && at < 12)
    r.fail(line, "field " + name + " overlaps the record's string offsets (bytes 0 to 11); give the key, the text "
                     "and btext= instead");
  for (const auto& [start, given] : e.given) {
    // Two half-open spans overlap when each starts before the other ends. With id at 12 to 15
    // given, u16@14 is refused since 14 < 16 and 12 < 16, while u16@16 passes.
    if (at < start + given.first && start < at + size)
      r.fail(line, "field " + name + " overlaps the field " + given.second + " given before");
  }
  e.given[at] = {size, name};
}

}  // namespace

void setKind(Section& s, const std::string& spec, int line, const ValueReader& r) {
  std::string name = spec;
  uint32_t size = 0;
  size_t colon = spec.find(':');
  if (colon != std::string::npos) {
    name = spec.substr(0, colon);
    // Wrapping the digits in a Value lets r.integer do the parsing and report errors with the
    // right line.
    Value v;
    v.word = spec.substr(colon + 1);
    v.line = line;
    size = static_cast<uint32_t>(r.integer(v, "record size", 1, 1 << 20));
  }
  const RecordKind* kind = findKind(name);
  if (!kind) r.fail(line, "unknown kind \"" + spec + "\" (kinds: " + kindNames() + ")");
  // The two sides must agree: raw with a size, any other kind without one.
  if ((kind->code == kKindRaw) != (colon != std::string::npos))
    r.fail(line, kind->code == kKindRaw ? "kind raw needs its record size: raw:N"
                                        : "only kind raw takes a record size");
  // Entries get their record buffer at the kind's size when they are added, so a later change
  // would leave them with the wrong length.
  if (!s.entries.empty() || !s.keyValues.empty()) r.fail(line, "the kind of a section must be set before its entries");
  s.kind = kind;
  s.recordSize = kind->code == kKindRaw ? size : kind->size;
}

// The returned reference is good until the next entry is added to the section, which may move the
// vector's contents.
Entry& addEntry(Section& s, std::optional<std::string> key, std::optional<std::u16string> text, int line,
                const ValueReader& r) {
  if (holdsKeyValues(*s.kind))
    r.fail(line, "section \"" + s.name + "\" is of kind " + s.kind->name + ": write its pairs as set KEY VALUE");
  Entry e;
  e.key = std::move(key);
  e.text = std::move(text);
  // The record has its full size from the start and is all zero, so setField can write in place
  // and a field that is not given stays zero.
  e.record.assign(s.recordSize, 0);
  e.line = line;
  s.entries.push_back(std::move(e));
  return s.entries.back();
}

// Takes a field by name, with position and type from the kind, or as TYPE@OFFSET, with both from
// the text. Either way claim comes before the write, so the two forms cannot overwrite each other
// within an entry.
void setField(const Section& s, Entry& e, const Field& f, const ValueReader& r) {
  const std::string& name = f.name;
  if (!f.at) {
    if (name == "btext") {
      // btext has no place in the record, so it is noted under an offset no record reaches, with
      // length 0. That catches a second btext without ever colliding with a real field.
      if (e.given.count(0xFFFFFFFF)) r.fail(f.line, "field btext given twice");
      e.given[0xFFFFFFFF] = {0, "btext"};
      e.byteText = f.value.isAbsent() ? std::nullopt : std::optional<std::string>(r.bytes(f.value, "btext"));
      return;
    }
    if (s.recordSize == 0)
      r.fail(f.line, "section \"" + s.name + "\" of kind " + s.kind->name +
                         " has no records; its entries take a key, a text and btext= only");
    const FieldDef* def = nullptr;
    for (const FieldDef& d : s.kind->fields) {
      if (name == d.name) def = &d;
    }
    if (!def)
      r.fail(f.line, "kind " + std::string(s.kind->name) + " has no field \"" + name + "\" (fields: " +
                         fieldNames(*s.kind) + "; or TYPE@OFFSET= with TYPE i32, u32, u16, u8, hex)");
    claim(s, e, def->offset, def->size(), name, f.line, r);
    const char* what = def->name;
    switch (def->type) {
      case FieldType::I32:
      case FieldType::U32: put32(e.record, def->offset, static_cast<uint32_t>(r.i32(f.value, what))); break;
      case FieldType::I32List: {
        std::vector<int32_t> values = r.list(f.value, what, def->count);
        // A list shorter than the field leaves the remaining words zero.
        for (size_t i = 0; i < values.size(); ++i)
          put32(e.record, def->offset + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(values[i]));
        break;
      }
      case FieldType::Chars: {
        std::string text = r.bytes(f.value, what);
        // One byte is kept for the terminator: the 128-byte jobtext takes at most 127 characters.
        // The terminator itself is already there, as the record starts zeroed.
        if (text.size() >= def->count)
          r.fail(f.line, std::string(what) + " holds at most " + std::to_string(def->count - 1) + " characters, \"" +
                             text + "\" has " + std::to_string(text.size()));
        std::memcpy(&e.record[def->offset], text.data(), text.size());
        break;
      }
      case FieldType::ByteString:
        // Only the string is kept here, since its offset is unknown until write lays out the
        // section. An absent value adds nothing and leaves the offset 0.
        if (!f.value.isAbsent()) e.pointers[def->offset] = r.bytes(f.value, what);
        break;
      case FieldType::Utf16String:
        if (!f.value.isAbsent()) e.pointers[def->offset] = r.utf16(f.value, what);
        break;
    }
    return;
  }
  if (s.recordSize == 0)
    r.fail(f.line, "section \"" + s.name + "\" of kind " + s.kind->name + " has no records to write " + name + "@ into");
  uint32_t at = *f.at;
  std::string label = name + "@" + std::to_string(at);
  if (name == "hex") {
    std::vector<uint8_t> bytes = r.hex(f.value, label.c_str());
    claim(s, e, at, static_cast<uint32_t>(bytes.size()), label, f.line, r);
    // Skipped for empty hex, which may be given right at the end of the record, where there is no
    // element to take the address of.
    if (!bytes.empty()) std::memcpy(&e.record[at], bytes.data(), bytes.size());
    return;
  }
  uint32_t size = name == "i32" || name == "u32" ? 4 : name == "u16" ? 2 : name == "u8" ? 1 : 0;
  if (size == 0) r.fail(f.line, "unknown field type \"" + name + "@\" (types: i32, u32, u16, u8, hex)");
  // The limits admit both signed and unsigned spellings of the same bits: u8@20=-1 and u8@20=255
  // both store FF.
  int64_t v = size == 4 ? r.i32(f.value, label.c_str())
                        : r.integer(f.value, label.c_str(), size == 2 ? -32768 : -128, size == 2 ? 65535 : 255);
  claim(s, e, at, size, label, f.line, r);
  // Stores the low bytes first, so the value -2 as u16 becomes FE FF.
  for (uint32_t i = 0; i < size; ++i) e.record[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

// Repeats the 31-character limit that write enforces, but here the error can name the line of the
// pair instead of that of its section.
void addKeyValue(Section& s, const std::string& key, const std::string& value, int line, const ValueReader& r) {
  if (!holdsKeyValues(*s.kind))
    r.fail(line, "section \"" + s.name + "\" is of kind " + s.kind->name +
                     "; set lines belong in a keyvalue section or a pairs section");
  if (key.empty()) r.fail(line, "a key/value pair needs a key");
  if (key.size() > 31) r.fail(line, "key \"" + key + "\" is longer than 31 characters");
  if (value.size() > 31) r.fail(line, "value \"" + value + "\" of key " + key + " is longer than 31 characters");
  s.keyValues.push_back({key, value});
}

namespace {

// ---------------------------------------------------------------------------------------------
// Compiling

class Compiler {
 public:
  explicit Compiler(const Document& doc) : doc_(doc), r_(doc.file) {}

  ModelFile run(size_t firstLine) {
    // Starts at firstLine because the layout line has been dealt with by then; one met in the loop
    // is an error.
    for (size_t i = firstLine; i < doc_.lines.size(); ++i) line(doc_.lines[i]);
    // Moves the model out, after which section_ and entry_ no longer point at anything usable. A
    // Compiler is good for one run.
    return std::move(model_);
  }

 private:
  void line(const Line& l) {
    // A line with fields only continues the latest entry, which lets long entries spread over
    // several lines.
    if (l.args.empty()) {
      if (!entry_) r_.fail(l.line, "fields without an entry line in front of them");
      for (const Field& f : l.fields) setField(*section_, *entry_, f, r_);
      return;
    }
    const Value& head = l.args[0];
    // A quoted first word is never a keyword; it is blanked here and ends in the error below.
    std::string word = head.quoted ? std::string() : head.word;
    if (word == "header") {
      header(l);
    } else if (word == "section") {
      section(l);
    } else if (word == "entry") {
      entry(l);
    } else if (word == "range") {
      range(l);
    } else if (word == "editrule") {
      editRule(l);
    } else if (word == "set") {
      set(l);
    } else if (word == "layout") {
      r_.fail(l.line, "\"layout\" belongs on the first line only");
    } else {
      r_.fail(l.line, "unknown line \"" + (head.quoted ? std::string("\"...\"") : head.word) +
                          "\" (expected header, section, entry, range, editrule or set)");
    }
  }

  void expectArgs(const Line& l, size_t min, size_t max, const char* usage) {
    if (l.args.size() < min || l.args.size() > max) r_.fail(l.line, std::string("usage: ") + usage);
  }

  void onlyFields(const Line& l, std::initializer_list<const char*> names) {
    for (const Field& f : l.fields) {
      // Fields in the TYPE@OFFSET form are refused too, since only entries have a record to write
      // into.
      bool ok = !f.at && std::any_of(names.begin(), names.end(), [&](const char* n) { return f.name == n; });
      if (!ok) {
        std::string list;
        for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        r_.fail(f.line, "\"" + l.args[0].word + "\" has no field \"" + f.name + "\" (fields: " + list + ")");
      }
    }
  }

  void header(const Line& l) {
    expectArgs(l, 1, 1, "header [word0=N] [end=N]");
    onlyFields(l, {"word0", "end"});
    if (!model_.sections.empty()) r_.fail(l.line, "the header line must come before the first section");
    if (const Field* f = l.field("word0")) {
      model_.word0 = static_cast<uint32_t>(r_.i32(f->value, "word0"));
      // Noted separately from the value, so that an explicit word0=0 also keeps the checksum from
      // being written.
      model_.word0Given = true;
    }
    if (const Field* f = l.field("end")) model_.end = static_cast<uint32_t>(r_.integer(f->value, "end", 0, UINT32_MAX));
  }

  void section(const Line& l) {
    expectArgs(l, 2, 2, "section NAME [kind=K] [flags=N] [default=KEY|#N|none]");
    onlyFields(l, {"kind", "flags", "default"});
    Section s;
    s.name = r_.bytes(l.args[1], "section name");
    s.line = l.line;
    const Field* kind = l.field("kind");
    if (kind) {
      setKind(s, r_.word(kind->value, "kind"), kind->line, r_);
    } else {
      // Without kind= the section name decides, and a name that is not in the table becomes a
      // plain items section.
      s.kind = &defaultKindFor(s.name);
      s.recordSize = s.kind->size;
    }
    if (const Field* f = l.field("flags")) s.flags = static_cast<uint32_t>(r_.i32(f->value, "flags"));
    if (const Field* f = l.field("default")) {
      s.defaultLine = f->line;
      std::string d = r_.bytes(f->value, "default");
      // Only unquoted text has a special meaning: none is no default and #3 is the entry with
      // index 3, counted from 0. Quoted, both are ordinary keys, and so is a lone #. Whether the
      // entry exists is checked by write, as the entries come later.
      if (!f->value.quoted && d == "none") {
        s.defaultIndex = kDefaultNone;
      } else if (!f->value.quoted && d.size() > 1 && d[0] == '#') {
        Value v;
        v.word = d.substr(1);
        v.line = f->line;
        s.defaultIndex = static_cast<int>(r_.integer(v, "default", 0, INT32_MAX));
      } else {
        s.defaultKey = d;
      }
    }
    model_.sections.push_back(std::move(s));
    // Taken anew after each push_back, which may move the sections. entry_ would then point into
    // old storage and is cleared with it.
    section_ = &model_.sections.back();
    entry_ = nullptr;
  }

  void needSection(const Line& l) {
    if (!section_) r_.fail(l.line, "\"" + l.args[0].word + "\" outside a section");
  }

  void entry(const Line& l) {
    expectArgs(l, 2, 3, "entry KEY [TEXT] [btext=...] [fields...]  (KEY or TEXT - for none)");
    needSection(l);
    std::optional<std::string> key;
    if (!l.args[1].isAbsent()) key = r_.bytes(l.args[1], "entry key");
    std::optional<std::u16string> text;
    if (l.args.size() > 2 && !l.args[2].isAbsent()) text = r_.utf16(l.args[2], "entry text");
    // Adding an entry may move the earlier ones, so entry_ is replaced at once and older pointers
    // are not kept.
    entry_ = &addEntry(*section_, std::move(key), std::move(text), l.line, r_);
    for (const Field& f : l.fields) setField(*section_, *entry_, f, r_);
  }

  void range(const Line& l) {
    expectArgs(l, 1, 1, "range min=N max=N default=N [head=HEX]");
    needSection(l);
    onlyFields(l, {"min", "max", "default", "head"});
    // A second range would silently replace the first.
    if (section_->range) r_.fail(l.line, "section \"" + section_->name + "\" already has a range");
    Range range;
    const char* names[] = {"min", "max", "default"};
    int32_t* targets[] = {&range.minimum, &range.maximum, &range.defaultValue};
    for (int i = 0; i < 3; ++i) {
      const Field* f = l.field(names[i]);
      if (!f) r_.fail(l.line, std::string("range needs ") + names[i] + "=");
      *targets[i] = r_.i32(f->value, names[i]);
    }
    if (const Field* f = l.field("head")) {
      std::vector<uint8_t> head = r_.hex(f->value, "head");
      if (head.size() > range.head.size()) r_.fail(f->line, "head holds at most 36 bytes");
      std::copy(head.begin(), head.end(), range.head.begin());
    }
    section_->range = range;
    // The entry ends here, so a field line after the range is an error and does not reach back to
    // an earlier entry. The editrule and set lines do the same.
    entry_ = nullptr;
  }

  // editrule [check=N caption=N text=N format=N inchformat=N] [lengthcheck=N lengthcaption=N
  //          lengthtext=N lengthformat=N lengthextra=N] [letters_kind=N letters=BYTES]
  //          [digits_kind=N digits=BYTES] [others_kind=N others=TEXT] [wide_kind=N wide=HEX]
  void editRule(const Line& l) {
    expectArgs(l, 1, 1, "editrule FIELD=VALUE ...");
    needSection(l);
    onlyFields(l, {"check", "caption", "text", "format", "inchformat", "lengthcheck", "lengthcaption", "lengthtext",
                   "lengthformat", "lengthextra", "letters_kind", "letters", "digits_kind", "digits", "others_kind",
                   "others", "wide_kind", "wide"});
    // The rule is stored behind the range record, and write leaves it out when there is no range.
    if (!section_->range) r_.fail(l.line, "editrule needs the section's range line before it");
    if (section_->editRule) r_.fail(l.line, "section \"" + section_->name + "\" already has an edit-field rule");
    EditRule rule;
    const char* messages[] = {"check", "caption", "text", "format", "inchformat"};
    const char* length[] = {"lengthcheck", "lengthcaption", "lengthtext", "lengthformat", "lengthextra"};
    for (int i = 0; i < 5; ++i) {
      // Messages and lengths that are not given keep the values a new EditRule starts with.
      if (const Field* f = l.field(messages[i])) rule.messages[i] = r_.i32(f->value, messages[i]);
      if (const Field* f = l.field(length[i])) rule.length[i] = r_.i32(f->value, length[i]);
    }
    const char* kinds[] = {"letters_kind", "digits_kind", "others_kind", "wide_kind"};
    const char* chars[] = {"letters", "digits", "others", "wide"};
    // The order letters, digits, others, wide is the order of the blocks in the file, so the index
    // k must mean the same here, in write and in print.
    for (int k = 0; k < 4; ++k) {
      if (const Field* f = l.field(kinds[k])) rule.classes[k].kind = r_.i32(f->value, kinds[k]);
      const Field* f = l.field(chars[k]);
      if (!f) continue;
      std::vector<uint8_t>& out = rule.classes[k].chars;
      if (k == 2) {
        // Stored as two bytes per character, low byte first, so U+20AC becomes AC 20. write halves
        // the byte count for this block.
        for (char16_t c : r_.utf16(f->value, chars[k])) {
          out.push_back(static_cast<uint8_t>(c & 0xFF));
          out.push_back(static_cast<uint8_t>(c >> 8));
        }
      } else if (k == 3) {
        out = r_.hex(f->value, chars[k]);
        if (out.size() % 2) r_.fail(f->line, "wide holds two-byte codes: an even number of bytes");
      } else {
        const std::string b = r_.bytes(f->value, chars[k]);
        out.assign(b.begin(), b.end());
      }
    }
    section_->editRule = rule;
    entry_ = nullptr;
  }

  void set(const Line& l) {
    expectArgs(l, 3, 3, "set KEY VALUE");
    needSection(l);
    if (!l.fields.empty()) r_.fail(l.fields.front().line, "set takes a key and a value, no fields");
    addKeyValue(*section_, r_.bytes(l.args[1], "key"), r_.bytes(l.args[2], "value"), l.line, r_);
    entry_ = nullptr;
  }

  const Document& doc_;
  ValueReader r_;
  ModelFile model_;
  // Points into model_.sections and is null until the first section line.
  Section* section_ = nullptr;
  // The entry that field lines go to; null whenever the last line with a keyword was not an entry.
  Entry* entry_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Printing

std::string number(int32_t v) { return std::to_string(v); }

std::string hexNumber(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

// Tells whether a text field can be shown as a string without losing bytes: the text must end
// inside the field and be followed by zeros only. The four bytes 41 00 42 00 fail, as the 42 would
// vanish. It looks at where the zeros are, not at the characters.
bool printableChars(const std::vector<uint8_t>& rec, uint32_t at, uint32_t n) {
  uint32_t len = 0;
  while (len < n && rec[at + len]) ++len;
  if (len == n) return false;  // no terminator inside the field
  for (uint32_t i = len; i < n; ++i) {
    if (rec[at + i]) return false;
  }
  return true;
}

// Named fields are printed first and their bytes marked; what is left over and not zero comes out
// as hex, so no record byte is dropped unseen.
void printEntry(std::string& out, const Section& s, const Entry& e) {
  out += "  entry ";
  out += e.key ? quoteBytes(*e.key) : "-";
  if (e.text) {
    out += " " + quoteUtf16(*e.text);
  } else if (e.byteText || s.kind->head) {
    // Holds the place of the missing text. Without texts, an entry of a kind with no head is
    // printed with its key alone.
    out += " -";
  }
  if (e.byteText) out += " btext=" + quoteBytes(*e.byteText);
  std::vector<bool> printed(e.record.size(), false);
  if (s.kind->head) {
    // The string offsets are shown as key, btext and text, and the compiler refuses fields in
    // these bytes.
    std::fill(printed.begin(), printed.begin() + 12, true);
  }
  std::vector<std::string> fields;
  for (const FieldDef& f : s.kind->fields) {
    std::string text;
    switch (f.type) {
      case FieldType::I32:
        // A zero leaves text empty, and the field is then not printed, because compiling gives
        // zero for it anyway.
        if (int32_t v = static_cast<int32_t>(get32(e.record, f.offset))) text = number(v);
        break;
      case FieldType::U32:
        if (uint32_t v = get32(e.record, f.offset)) text = hexNumber(v);
        break;
      case FieldType::I32List: {
        // Only zeros at the end of the list are cut, since inner ones hold their places: 5,0,7,0,0
        // is printed as 5,0,7.
        uint32_t n = f.count;
        while (n > 0 && get32(e.record, f.offset + 4 * (n - 1)) == 0) --n;
        for (uint32_t i = 0; i < n; ++i)
          text += (i ? "," : "") + number(static_cast<int32_t>(get32(e.record, f.offset + 4 * i)));
        break;
      }
      case FieldType::Chars:
        if (e.record[f.offset] && printableChars(e.record, f.offset, f.count)) {
          text = quoteBytes(reinterpret_cast<const char*>(&e.record[f.offset]));
        } else if (e.record[f.offset]) {
          continue;  // left to the hex pass
        }
        break;
      case FieldType::ByteString:
      case FieldType::Utf16String: {
        auto it = e.pointers.find(f.offset);
        if (it == e.pointers.end()) continue;  // absent, or a raw offset left to the hex pass
        text = std::holds_alternative<std::string>(it->second) ? quoteBytes(std::get<std::string>(it->second))
                                                                : quoteUtf16(std::get<std::u16string>(it->second));
        break;
      }
    }
    // Also done for fields that turn out empty. The early exits above skip it on purpose, so that
    // their bytes stay open for the hex pass.
    std::fill(printed.begin() + f.offset, printed.begin() + f.offset + f.size(), true);
    if (text.empty()) continue;
    // id stays on the entry line; the other fields get lines of their own, which the compiler adds
    // to the same entry.
    if (std::string(f.name) == "id") {
      out += " id=" + text;
    } else {
      fields.push_back(std::string(f.name) + "=" + text);
    }
  }
  // Bytes that no named field shows.
  for (size_t i = 0; i < e.record.size();) {
    if (printed[i] || e.record[i] == 0) {
      ++i;
      continue;
    }
    size_t end = i;
    size_t lastNonZero = i;
    // A run goes on over one or two zero bytes and ends at the third or at a printed byte. For 01
    // 00 00 02 at 16 followed by zeros, lastNonZero moves from 16 to 19 and the loop stops at 23.
    while (end < e.record.size() && !printed[end] && end - lastNonZero < 4) {
      if (e.record[end]) lastNonZero = end;
      ++end;
    }
    fields.push_back("hex@" + std::to_string(i) + "=" + hexString(&e.record[i], lastNonZero + 1 - i));
    // Resumes behind the last byte printed, not at end, so zeros looked at in vain are simply
    // skipped.
    i = lastNonZero + 1;
  }
  out += "\n";
  for (const std::string& f : fields) out += "    " + f + "\n";
}

}  // namespace

std::string print(const ModelFile& model, const std::vector<std::string>& notes) {
  std::string out = "layout model\n";
  for (const std::string& n : notes) out += "# note: " + n + "\n";
  if (model.word0Given || model.end) {
    out += "header";
    if (model.word0Given) out += " word0=" + hexNumber(model.word0);
    if (model.end) out += " end=" + std::to_string(*model.end);
    out += "\n";
  }
  for (const Section& s : model.sections) {
    out += "\nsection " + quoteBytes(s.name) + " kind=" + s.kind->name;
    if (s.kind->code == kKindRaw) out += ":" + std::to_string(s.recordSize);
    if (s.flags) out += " flags=" + hexNumber(s.flags);
    if (s.recordSize > 0) {
      // Resolves the first-entry default as write does, and the outcome is always spelled out for
      // sections with records.
      int def = s.defaultIndex == kDefaultFirst ? (s.entries.empty() ? -1 : 0) : s.defaultIndex;
      if (def < 0 || def >= static_cast<int>(s.entries.size())) {
        out += " default=none";
      } else {
        const std::optional<std::string>& key = s.entries[def].key;
        // A key stands for the first entry that has it. With keys A, B, A and default 2, printing
        // A would select entry 0, so #2 is written. An entry without a key is given by number as
        // well.
        auto first = std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.key == key; });
        if (key && first - s.entries.begin() == def) {
          out += " default=" + quoteBytes(*key);
        } else {
          out += " default=#" + std::to_string(def);
        }
      }
    }
    out += "\n";
    if (s.range) {
      out += "  range min=" + number(s.range->minimum) + " max=" + number(s.range->maximum) +
             " default=" + number(s.range->defaultValue);
      // An all-zero head is left out to keep the line short.
      if (std::any_of(s.range->head.begin(), s.range->head.end(), [](uint8_t b) { return b != 0; }))
        out += " head=" + hexString(s.range->head.data(), s.range->head.size());
      out += "\n";
    }
    if (s.range && s.editRule) {
      const EditRule& e = *s.editRule;
      out += "  editrule";
      const char* messages[] = {"check", "caption", "text", "format", "inchformat"};
      const char* length[] = {"lengthcheck", "lengthcaption", "lengthtext", "lengthformat", "lengthextra"};
      // The five messages are printed even when zero, the lengths only when they are not.
      for (int i = 0; i < 5; ++i) out += std::string(" ") + messages[i] + "=" + number(e.messages[i]);
      for (int i = 0; i < 5; ++i)
        if (e.length[i]) out += std::string(" ") + length[i] + "=" + number(e.length[i]);
      const char* kinds[] = {"letters_kind", "digits_kind", "others_kind", "wide_kind"};
      const char* chars[] = {"letters", "digits", "others", "wide"};
      for (int k = 0; k < 4; ++k) {
        const EditRuleClass& c = e.classes[k];
        if (c.kind) out += std::string(" ") + kinds[k] + "=" + number(c.kind);
        if (c.chars.empty()) continue;
        out += std::string(" ") + chars[k] + "=";
        if (k == 2) {
          std::u16string t;
          // Puts the byte pairs together again, low byte first, in reverse of what the editrule
          // line does.
          for (size_t i = 0; i + 1 < c.chars.size(); i += 2)
            t.push_back(static_cast<char16_t>(c.chars[i] | c.chars[i + 1] << 8));
          out += quoteUtf16(t);
        } else if (k == 3) {
          out += hexString(c.chars.data(), c.chars.size());
        } else {
          out += quoteBytes(std::string(c.chars.begin(), c.chars.end()));
        }
      }
      out += "\n";
    }
    for (const KeyValue& kv : s.keyValues) out += "  set " + quoteBytes(kv.key) + " " + quoteBytes(kv.value) + "\n";
    for (const Entry& e : s.entries) printEntry(out, s, e);
  }
  return out;
}

namespace {

class ModelLayout : public Layout {
 public:
  std::string_view name() const override { return "model"; }
  bool claimsFileName(std::string_view fileName) const override {
    std::string upper(fileName);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Compares the whole name in upper case, so a name with a directory in front does not match.
    return upper == "ZEDQ_DEV.VDF" || upper == "ZEDQ_BAS.VDF";
  }
  std::vector<uint8_t> compile(const Document& doc, size_t firstLine) const override {
    ModelFile model = Compiler(doc).run(firstLine);
    std::vector<uint8_t> bytes = write(model, doc.file).bytes;
    // Without a word of its own the file carries its checksum there, which the driver checks: a
    // changed byte that still reads as model data (a PJL text, a value) is found by it.
    if (!model.word0Given && bytes.size() >= 4) {
      // Computed after write has finished, because the sum depends on the complete file, including
      // the size in the second word.
      const uint32_t sum = commandChecksum(bytes);
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(sum >> (8 * i));
    }
    return bytes;
  }
  std::string dump(std::span<const uint8_t> bytes) const override {
    std::vector<std::string> notes;
    ModelFile model = read(bytes.data(), bytes.size(), &notes);
    // The first word is shown unless it is the file's checksum, which compiling gives again.
    model.word0Given = bytes.size() >= 4 && model.word0 != commandChecksum(bytes);
    std::string out = print(model, notes);
    if (model.word0 != 0 && model.word0Given)
      out.insert(out.find('\n') + 1, "# the checksum in the header does not match the file: it is damaged\n");
    return out;
  }
};

}  // namespace
}  // namespace model

const Layout& modelLayout() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const model::ModelLayout layout;
  return layout;
}

}  // namespace vdfc
