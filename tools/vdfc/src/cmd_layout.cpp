// The "command" layout: the text form of the command data file ZEDQ_CMD.VDF, which holds the PJL
// templates of the job header and trailer, the page-start overrides, the job-header cipher ids and
// the file's version (model/README.md, "Command data file").
//
//   layout command
//   header word0=N end=N                    # optional: the header's two words (without one, the
//                                           # first word is the file's checksum, commandChecksum)
//   section PJL_StartCommand                # a template section (any name but the two below)
//     entry NonUI1
//       variant StartJob pjl="\x1b%-12345X@PJL\r\n"   # stored as a quoted template with escapes
//       variant Comment pjl="@PJL COMMENT X\r\n" omit # ... followed by /OMIT
//       variant Tray1 "1"                   # stored exactly as written
//       variant Odd hex=4142 | hex=-        # stored bytes exactly (no terminator added)
//   section PJL_Encryption                  # key/value section
//     set EncKeyID 1
//   section Version                         # chained section of UTF-16 values
//     item Ver_Command "1.00"
#include <cstring>
#include <map>
#include <set>

#include <zedq/crc32.h>

#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace vdfc {

uint32_t commandChecksum(std::span<const uint8_t> bytes) { return zedq::DataFileChecksum(bytes.data(), bytes.size()); }

uint32_t rulesChecksum(std::span<const uint8_t> bytes) {
  return zedq::DataFileChecksumAt(bytes.data(), bytes.size(), 8);
}

namespace {

constexpr uint32_t kSectionSize = 40;
constexpr uint32_t kTableHeadSize = 8;
constexpr uint32_t kItemSize = 40;
constexpr uint32_t kValueSize = 44;
constexpr uint32_t kKeyValueSize = 64;
constexpr uint32_t kChainItemSize = 16;
constexpr size_t kNameMax = 31;

enum class Kind { Template, KeyValue, Chained };

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The readers tell the kinds apart by the section name; so does the layout.
Kind kindOf(std::string_view name) {
  if (sameIgnoringCase(name, "PJL_Encryption")) return Kind::KeyValue;
  if (sameIgnoringCase(name, "Version")) return Kind::Chained;
  return Kind::Template;
}

// A template in its canonical stored form: the text quoted, with the escapes the expander reads.
std::string encodeTemplate(std::string_view text, bool omit) {
  std::string out = "\"";
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      static const char digits[] = "0123456789ABCDEF";
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
  if (omit) out += "/OMIT";
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The text of a stored template when the data is exactly the canonical form of one.
bool decodeCanonicalTemplate(std::string_view data, std::string& text, bool& omit) {
  if (data.size() < 2 || data[0] != '"') return false;
  std::string out;
  size_t i = 1;
  for (; i < data.size() && data[i] != '"'; ++i) {
    if (data[i] != '\\') {
      out += data[i];
      continue;
    }
    if (++i >= data.size()) return false;
    char e = data[i];
    if (e == 'r') out += '\r';
    else if (e == 'n') out += '\n';
    else if (e == 'x' && i + 2 < data.size()) {
      out += static_cast<char>(hexValue(data[i + 1]) << 4 | hexValue(data[i + 2]));
      i += 2;
    } else out += e;
  }
  if (i >= data.size()) return false;
  std::string_view rest = data.substr(i + 1);
  if (rest != "" && rest != "/OMIT") return false;
  omit = rest == "/OMIT";
  if (out.find('\0') != std::string::npos) return false;
  if (encodeTemplate(out, omit) != data) return false;
  text = out;
  return true;
}

struct Variant {
  std::string name;
  std::vector<uint8_t> data;  // exactly as stored, terminator included
};
struct Entry {
  std::string name;
  std::vector<Variant> variants;
};
struct Section {
  std::string name;
  Kind kind = Kind::Template;
  std::vector<Entry> entries;                               // template sections
  std::vector<std::pair<std::string, std::string>> values;  // key/value sections
  std::vector<std::pair<std::string, std::u16string>> items;  // chained sections
};

class Writer {
 public:
  uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
  uint32_t reserve(uint32_t n) {
    uint32_t at = size();
    bytes.resize(bytes.size() + n, 0);
    return at;
  }
  void put32(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void putName(uint32_t at, const std::string& name, size_t width) { std::memcpy(&bytes[at], name.data(), std::min(name.size(), width - 1)); }
  uint32_t append(const std::vector<uint8_t>& data) {
    uint32_t at = size();
    bytes.insert(bytes.end(), data.begin(), data.end());
    align();
    return at;
  }
  uint32_t appendString(const std::string& s) {
    std::vector<uint8_t> data(s.begin(), s.end());
    data.push_back(0);
    return append(data);
  }
  uint32_t appendUtf16(const std::u16string& s) {
    std::vector<uint8_t> data;
    for (char16_t c : s) {
      data.push_back(static_cast<uint8_t>(c));
      data.push_back(static_cast<uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return append(data);
  }
  void align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> layoutFile(const std::vector<Section>& sections, std::optional<uint32_t> word0,
                                std::optional<uint32_t> end) {
  Writer w;
  w.reserve(8);
  w.put32(0, word0.value_or(0));
  std::vector<uint32_t> nextFields;
  for (const Section& s : sections) {
    uint32_t rec = w.reserve(kSectionSize + kTableHeadSize);
    if (!nextFields.empty()) w.put32(nextFields.back(), rec);
    nextFields.push_back(rec + 36);
    w.putName(rec, s.name, 32);
    uint32_t head = rec + kSectionSize;
    if (s.kind == Kind::Template) {
      w.put32(head, static_cast<uint32_t>(s.entries.size()));
      uint32_t table = w.reserve(static_cast<uint32_t>(s.entries.size() * 4));
      w.put32(head + 4, s.entries.empty() ? 0 : table);
      for (size_t i = 0; i < s.entries.size(); ++i) {
        const Entry& e = s.entries[i];
        uint32_t item = w.reserve(kItemSize);
        w.put32(table + static_cast<uint32_t>(i * 4), item);
        w.putName(item, e.name, 32);
        w.put32(item + 32, static_cast<uint32_t>(e.variants.size()));
        uint32_t link = item + 36;
        for (const Variant& v : e.variants) {
          uint32_t value = w.reserve(kValueSize);
          w.put32(link, value);
          link = value + 40;
          w.putName(value, v.name, 32);
          w.put32(value + 32, static_cast<uint32_t>(v.data.size()));
          w.put32(value + 36, v.data.empty() ? 0 : w.append(v.data));
        }
      }
    } else if (s.kind == Kind::KeyValue) {
      w.put32(head, 1);
      uint32_t table = w.reserve(4);
      w.put32(head + 4, table);
      uint32_t list = w.reserve(8);
      w.put32(table, list);
      w.put32(list, static_cast<uint32_t>(s.values.size()));
      uint32_t entries = w.reserve(static_cast<uint32_t>(s.values.size() * kKeyValueSize));
      w.put32(list + 4, entries);
      for (size_t i = 0; i < s.values.size(); ++i) {
        w.putName(entries + static_cast<uint32_t>(i * kKeyValueSize), s.values[i].first, 32);
        w.putName(entries + static_cast<uint32_t>(i * kKeyValueSize) + 32, s.values[i].second, 32);
      }
    } else {
      w.put32(head, static_cast<uint32_t>(s.items.size()));
      uint32_t link = rec + 32;
      for (const auto& [key, value] : s.items) {
        uint32_t item = w.reserve(kChainItemSize);
        w.put32(link, item);
        link = item + 12;
        w.put32(item, w.appendString(key));
        w.put32(item + 8, w.appendUtf16(value));
      }
    }
  }
  uint32_t chainEnd = end.value_or(w.size());
  // The last section's next offset is the end of the chain, where every reader stops.
  if (!nextFields.empty()) w.put32(nextFields.back(), chainEnd);
  w.put32(4, chainEnd);
  // Without a word of its own the file carries its checksum there.
  if (!word0) w.put32(0, commandChecksum(w.bytes));
  return w.bytes;
}

class CommandLayout : public Layout {
 public:
  std::string_view name() const override { return "command"; }
  bool claimsFileName(std::string_view fileName) const override { return sameIgnoringCase(fileName, "ZEDQ_CMD.VDF"); }

  std::vector<uint8_t> compile(const Document& doc, size_t firstLine) const override {
    ValueReader r(doc.file);
    std::vector<Section> sections;
    std::optional<uint32_t> word0, end;
    std::set<std::string> sectionNames;
    for (size_t i = firstLine; i < doc.lines.size(); ++i) {
      const Line& line = doc.lines[i];
      if (line.args.empty() || line.args[0].quoted) r.fail(line.line, "a line begins with header, section, entry, variant, set or item");
      const std::string verb = line.args[0].word;
      auto needArgs = [&](size_t n, const char* form) {
        if (line.args.size() != n) r.fail(line.line, std::string("expected ") + form);
      };
      auto name = [&](const Value& v, const char* what) {
        std::string s = r.word(v, what);
        if (s.empty()) r.fail(line.line, std::string(what) + " is empty");
        if (s.size() > kNameMax) r.fail(line.line, std::string(what) + " \"" + s + "\" is longer than 31 characters");
        return s;
      };
      auto onlyFields = [&](std::initializer_list<const char*> allowed) {
        for (const Field& f : line.fields) {
          bool ok = false;
          for (const char* a : allowed) ok = ok || (f.name == a && !f.at);
          if (!ok) r.fail(f.line, "unknown field " + f.name + " on a " + verb + " line");
        }
      };
      if (verb == "header") {
        needArgs(1, "header word0=N end=N");
        onlyFields({"word0", "end"});
        if (const Field* f = line.field("word0")) word0 = static_cast<uint32_t>(r.i32(f->value, "word0"));
        if (const Field* f = line.field("end")) end = static_cast<uint32_t>(r.i32(f->value, "end"));
      } else if (verb == "section") {
        needArgs(2, "section NAME");
        onlyFields({});
        Section s;
        s.name = name(line.args[1], "section name");
        s.kind = kindOf(s.name);
        std::string lower;
        for (char c : s.name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!sectionNames.insert(lower).second) r.fail(line.line, "section \"" + s.name + "\" is given twice");
        sections.push_back(std::move(s));
      } else {
        if (sections.empty()) r.fail(line.line, "\"" + verb + "\" before the first section");
        Section& s = sections.back();
        if (verb == "entry") {
          if (s.kind != Kind::Template) r.fail(line.line, "section \"" + s.name + "\" holds no entries");
          needArgs(2, "entry NAME");
          onlyFields({});
          s.entries.push_back(Entry{name(line.args[1], "entry name"), {}});
        } else if (verb == "variant") {
          if (s.kind != Kind::Template || s.entries.empty()) r.fail(line.line, "a variant belongs to an entry");
          onlyFields({"pjl", "hex"});
          if (line.args.size() < 2) r.fail(line.line, "expected variant NAME ...");
          Variant v;
          v.name = name(line.args[1], "variant name");
          const Field* pjl = line.field("pjl");
          const Field* hex = line.field("hex");
          bool omit = false;
          size_t extra = 2;
          if (line.args.size() > 2 && !line.args.back().quoted && line.args.back().word == "omit") {
            omit = true;
            extra = 3;
          }
          if (pjl) {
            if (line.args.size() != extra) r.fail(line.line, "expected variant NAME pjl=TEXT [omit]");
            std::string text = r.bytes(pjl->value, "pjl");
            std::string data = encodeTemplate(text, omit);
            v.data.assign(data.begin(), data.end());
            v.data.push_back(0);
          } else if (hex) {
            if (line.args.size() != 2) r.fail(line.line, "expected variant NAME hex=BYTES");
            if (!hex->value.isAbsent()) v.data = r.hex(hex->value, "hex");
          } else {
            if (line.args.size() != 3) r.fail(line.line, "expected variant NAME TEXT, pjl=TEXT [omit] or hex=BYTES");
            std::string text = r.bytes(line.args[2], "variant text");
            v.data.assign(text.begin(), text.end());
            v.data.push_back(0);
          }
          s.entries.back().variants.push_back(std::move(v));
        } else if (verb == "set") {
          if (s.kind != Kind::KeyValue) r.fail(line.line, "section \"" + s.name + "\" holds no key/value pairs");
          needArgs(3, "set KEY VALUE");
          onlyFields({});
          std::string value = r.word(line.args[2], "value");
          if (value.size() > kNameMax) r.fail(line.line, "a value holds at most 31 characters");
          s.values.emplace_back(name(line.args[1], "key"), value);
        } else if (verb == "item") {
          if (s.kind != Kind::Chained) r.fail(line.line, "section \"" + s.name + "\" holds no chained items");
          needArgs(3, "item KEY TEXT");
          onlyFields({});
          s.items.emplace_back(r.word(line.args[1], "key"), r.utf16(line.args[2], "text"));
        } else {
          r.fail(line.line, "unknown statement \"" + verb + "\"");
        }
      }
    }
    return layoutFile(sections, word0, end);
  }

  std::string dump(std::span<const uint8_t> bytes) const override {
    std::string out = "layout command\n";
    auto get32 = [&](uint32_t at, uint32_t& v) {
      if (uint64_t(at) + 4 > bytes.size()) return false;
      v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
      return true;
    };
    auto name = [&](uint32_t at) {
      std::string s;
      for (uint32_t i = 0; i < 32 && at + i < bytes.size() && bytes[at + i]; ++i) s += static_cast<char>(bytes[at + i]);
      return s;
    };
    auto cString = [&](uint32_t at) {
      std::string s;
      for (uint32_t i = at; i < bytes.size() && bytes[i]; ++i) s += static_cast<char>(bytes[i]);
      return s;
    };
    auto wString = [&](uint32_t at) {
      std::u16string s;
      for (uint32_t i = at; uint64_t(i) + 1 < bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (!c) break;
        s += c;
      }
      return s;
    };
    uint32_t word0 = 0, end = 0;
    if (!get32(0, word0) || !get32(4, end)) return out + "# the file is shorter than its 8-byte header\n";
    std::vector<Section> sections;
    for (uint32_t at = 8; at < end && uint64_t(at) + kSectionSize + kTableHeadSize <= bytes.size();) {
      Section s;
      s.name = name(at);
      s.kind = kindOf(s.name);
      uint32_t first = 0, next = 0, count = 0, table = 0;
      get32(at + 32, first);
      get32(at + 36, next);
      get32(at + 40, count);
      get32(at + 44, table);
      if (s.kind == Kind::Template) {
        for (uint32_t i = 0; i < count && i < bytes.size() / 4; ++i) {
          uint32_t item = 0, values = 0, link = 0;
          if (!get32(table + i * 4, item) || uint64_t(item) + kItemSize > bytes.size()) break;
          Entry e{name(item), {}};
          get32(item + 32, values);
          get32(item + 36, link);
          for (uint32_t k = 0; k < values && uint64_t(link) + kValueSize <= bytes.size() && k < bytes.size() / kValueSize; ++k) {
            Variant v{name(link), {}};
            uint32_t length = 0, data = 0;
            get32(link + 32, length);
            get32(link + 36, data);
            if (uint64_t(data) + length <= bytes.size()) v.data.assign(bytes.begin() + data, bytes.begin() + data + length);
            e.variants.push_back(std::move(v));
            get32(link + 40, link);
          }
          s.entries.push_back(std::move(e));
        }
      } else if (s.kind == Kind::KeyValue) {
        uint32_t list = 0, n = 0, entries = 0;
        if (count > 0 && get32(table, list) && get32(list, n) && get32(list + 4, entries)) {
          for (uint32_t i = 0; i < n && uint64_t(entries) + (i + 1) * uint64_t(kKeyValueSize) <= bytes.size(); ++i)
            s.values.emplace_back(name(entries + i * kKeyValueSize), name(entries + i * kKeyValueSize + 32));
        }
      } else {
        uint32_t link = first;
        for (uint32_t i = 0; i < count && uint64_t(link) + kChainItemSize <= bytes.size() && i < bytes.size() / kChainItemSize; ++i) {
          uint32_t key = 0, value = 0;
          get32(link, key);
          get32(link + 8, value);
          s.items.emplace_back(cString(key), wString(value));
          get32(link + 12, link);
        }
      }
      sections.push_back(std::move(s));
      if (next <= at) break;  // a chain that points backwards ends here
      at = next;
    }
    // Header words that the layout would not give by itself.
    std::vector<uint8_t> plain = layoutFile(sections, std::nullopt, std::nullopt);
    uint32_t plainWord0 = 0;
    std::memcpy(&plainWord0, plain.data(), 4);
    const bool ownHeader = word0 != plainWord0 || end != plain.size();
    if (word0 != 0 && word0 != commandChecksum(bytes))
      out += "# the checksum in the header does not match the file: it is damaged\n";
    if (ownHeader) out += "header word0=" + std::to_string(word0) + " end=" + std::to_string(end) + "\n";
    for (const Section& s : sections) {
      out += "section " + quoteIfNeeded(s.name) + "\n";
      for (const Entry& e : s.entries) {
        out += "  entry " + quoteIfNeeded(e.name) + "\n";
        for (const Variant& v : e.variants) out += "    variant " + quoteIfNeeded(v.name) + " " + variantText(v.data) + "\n";
      }
      for (const auto& [key, value] : s.values) out += "  set " + quoteIfNeeded(key) + " " + quoteBytes(value) + "\n";
      for (const auto& [key, value] : s.items) out += "  item " + quoteIfNeeded(key) + " " + quoteUtf16(value) + "\n";
    }
    if (layoutFile(sections, ownHeader ? std::optional<uint32_t>(word0) : std::nullopt,
                   ownHeader ? std::optional<uint32_t>(end) : std::nullopt) !=
        std::vector<uint8_t>(bytes.begin(), bytes.end()))
      out += "# the file is not laid out as vdfc lays it out: compiling this text gives other bytes\n";
    return out;
  }

 private:
  static std::string quoteIfNeeded(const std::string& s) {
    bool bare = !s.empty() && s != "-";
    for (char c : s) bare = bare && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
    return bare ? s : quoteBytes(s);
  }
  static std::string variantText(const std::vector<uint8_t>& data) {
    if (data.empty() || data.back() != 0 || std::memchr(data.data(), 0, data.size() - 1))
      return "hex=" + (data.empty() ? std::string("-") : hexString(data.data(), data.size()));
    std::string_view body(reinterpret_cast<const char*>(data.data()), data.size() - 1);
    std::string text;
    bool omit = false;
    if (decodeCanonicalTemplate(body, text, omit)) return "pjl=" + quoteBytes(text) + (omit ? " omit" : "");
    return quoteBytes(body);
  }
};

}  // namespace

const Layout& commandLayout() {
  static const CommandLayout layout;
  return layout;
}

}  // namespace vdfc
