// The "rules" layout: the text form of the settings rules file ZEDQ_UIC.VDF.
//
//   layout rules
//   version "1.0.0" [key=Ver_Cst]          # header bytes 48 (key) and 112 (text)
//   checksum N                              # optional: header byte 8 (without it, the file's
//                                           #   checksum, rulesChecksum; 0: the file carries none)
//   rule dependent                          # kind: dependent 1022, availability 1023,
//                                           #   followup 1024, never 1025, or a number
//     target Staple StapleOff [compare=N]   # feature and option (UTF-16, 31 characters; - none)
//     result Staple StapleOff [compare=N]
//     term Nup 2up compare=eq               # eq ne lt gt le ge (1005 1006 1009 1010 1011 1013)
//     postfix 0 1 and end                   # term indexes, and 1003, or 1004, end 1017, numbers
//     action change param=12                # grey 1028, change 1029, forbid 1030, icon 1031,
//                                           #   recheck 1032, or a number
//
// File: a 240-byte header {rules, terms, tokens, actions: count, offset, 0}, key char[64], text
// char[128], the rule block's third word holding the checksum; then the 292-byte rule records, the 132-byte terms, the 32-bit tokens and the 8-byte
// actions of all rules in rule order, each block behind the one before.
#include <algorithm>
#include <cstring>
#include <cctype>
#include <optional>
#include <utility>

#include "vdfc/error.h"
#include "vdfc/layout.h"

namespace vdfc {
namespace {

constexpr uint32_t kHeaderSize = 240;
constexpr uint32_t kRuleSize = 292;
constexpr uint32_t kTermSize = 132;
constexpr uint32_t kActionSize = 8;
constexpr size_t kNameUnits = 31;

struct Term {
  std::u16string feature, option;
  uint32_t compare = 0;
};
struct Rule {
  uint32_t kind = 0;
  Term target, result;
  std::vector<Term> terms;
  std::vector<int32_t> postfix;
  std::vector<std::pair<uint32_t, int32_t>> actions;
};
struct RulesFile {
  std::string key = "Ver_Cst";
  std::string version;
  std::optional<uint32_t> checksum;  // the word at byte 8 as given; none: the file's checksum
  std::vector<Rule> rules;
};

const std::vector<std::pair<const char*, uint32_t>> kKinds = {
    {"dependent", 1022}, {"availability", 1023}, {"followup", 1024}, {"never", 1025}};
const std::vector<std::pair<const char*, uint32_t>> kCompares = {
    {"eq", 1005}, {"ne", 1006}, {"lt", 1009}, {"gt", 1010}, {"le", 1011}, {"ge", 1013}};
const std::vector<std::pair<const char*, uint32_t>> kTokens = {{"and", 1003}, {"or", 1004}, {"end", 1017}};
const std::vector<std::pair<const char*, uint32_t>> kActions = {
    {"grey", 1028}, {"change", 1029}, {"forbid", 1030}, {"icon", 1031}, {"recheck", 1032}};

std::string nameOf(const std::vector<std::pair<const char*, uint32_t>>& names, uint32_t v) {
  for (const auto& [n, code] : names)
    if (code == v) return n;
  return std::to_string(v);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(std::span<const uint8_t> b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}

void putTerm(std::vector<uint8_t>& b, size_t at, const Term& t) {
  for (size_t i = 0; i < t.feature.size(); ++i) {
    b[at + 2 * i] = static_cast<uint8_t>(t.feature[i]);
    b[at + 2 * i + 1] = static_cast<uint8_t>(t.feature[i] >> 8);
  }
  for (size_t i = 0; i < t.option.size(); ++i) {
    b[at + 64 + 2 * i] = static_cast<uint8_t>(t.option[i]);
    b[at + 64 + 2 * i + 1] = static_cast<uint8_t>(t.option[i] >> 8);
  }
  put32(b, at + 128, t.compare);
}

std::u16string getName(std::span<const uint8_t> b, size_t at) {
  std::u16string s;
  for (size_t i = 0; i < 32; ++i) {
    char16_t c = static_cast<char16_t>(b[at + 2 * i] | b[at + 2 * i + 1] << 8);
    if (!c) break;
    s += c;
  }
  return s;
}
Term getTerm(std::span<const uint8_t> b, size_t at) { return Term{getName(b, at), getName(b, at + 64), get32(b, at + 128)}; }

std::vector<uint8_t> layoutFile(const RulesFile& f) {
  size_t terms = 0, tokens = 0, actions = 0;
  for (const Rule& r : f.rules) {
    terms += r.terms.size();
    tokens += r.postfix.size();
    actions += r.actions.size();
  }
  const size_t ruleAt = kHeaderSize, termAt = ruleAt + f.rules.size() * kRuleSize,
               tokenAt = termAt + terms * kTermSize, actionAt = tokenAt + tokens * 4;
  std::vector<uint8_t> b(actionAt + actions * kActionSize, 0);
  const size_t counts[4] = {f.rules.size(), terms, tokens, actions};
  const size_t offsets[4] = {ruleAt, termAt, tokenAt, actionAt};
  for (int i = 0; i < 4; ++i) {
    put32(b, 12 * i, static_cast<uint32_t>(counts[i]));
    put32(b, 12 * i + 4, static_cast<uint32_t>(offsets[i]));
  }
  std::memcpy(&b[48], f.key.data(), std::min<size_t>(f.key.size(), 63));
  std::memcpy(&b[112], f.version.data(), std::min<size_t>(f.version.size(), 127));
  size_t t = termAt, k = tokenAt, a = actionAt;
  for (size_t i = 0; i < f.rules.size(); ++i) {
    const Rule& r = f.rules[i];
    size_t at = ruleAt + i * kRuleSize;
    put32(b, at, r.kind);
    b[at + 4] = static_cast<uint8_t>(r.terms.size());
    put32(b, at + 12, static_cast<uint32_t>(r.postfix.size()));
    putTerm(b, at + 20, r.target);
    putTerm(b, at + 152, r.result);
    b[at + 284] = static_cast<uint8_t>(r.actions.size());
    for (const Term& term : r.terms) putTerm(b, std::exchange(t, t + kTermSize), term);
    for (int32_t token : r.postfix) put32(b, std::exchange(k, k + 4), static_cast<uint32_t>(token));
    for (const auto& [code, param] : r.actions) {
      put32(b, a, code);
      put32(b, a + 4, static_cast<uint32_t>(param));
      a += kActionSize;
    }
  }
  put32(b, 8, f.checksum ? *f.checksum : rulesChecksum(b));
  return b;
}

class RulesLayout : public Layout {
 public:
  std::string_view name() const override { return "rules"; }
  bool claimsFileName(std::string_view fileName) const override {
    std::string upper;
    for (char c : fileName) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "ZEDQ_UIC.VDF";
  }

  std::vector<uint8_t> compile(const Document& doc, size_t firstLine) const override {
    ValueReader r(doc.file);
    RulesFile f;
    bool haveVersion = false;
    for (size_t i = firstLine; i < doc.lines.size(); ++i) {
      const Line& line = doc.lines[i];
      std::string what = r.word(line.args.at(0), "statement");
      auto args = [&](size_t n) {
        if (line.args.size() != n + 1) r.fail(line.line, "\"" + what + "\" takes " + std::to_string(n) + " value(s)");
      };
      auto allowFields = [&](std::initializer_list<const char*> names) {
        for (const Field& field : line.fields) {
          bool known = false;
          for (const char* n : names) known = known || field.name == n;
          if (!known || field.at) r.fail(field.line, "\"" + what + "\" has no field \"" + field.name + "\"");
        }
      };
      auto needRule = [&]() -> Rule& {
        if (f.rules.empty()) r.fail(line.line, "\"" + what + "\" must follow a \"rule\" line");
        return f.rules.back();
      };
      if (what == "version") {
        args(1);
        allowFields({"key"});
        if (haveVersion) r.fail(line.line, "a second \"version\" line");
        haveVersion = true;
        f.version = r.bytes(line.args[1], "version text");
        if (f.version.size() > 127) r.fail(line.line, "the version text is longer than 127 bytes");
        if (const Field* key = line.field("key")) {
          f.key = r.bytes(key->value, "version key");
          if (f.key.size() > 63) r.fail(line.line, "the version key is longer than 63 bytes");
        }
      } else if (what == "checksum") {
        args(1);
        allowFields({});
        if (f.checksum) r.fail(line.line, "a second \"checksum\" line");
        f.checksum = static_cast<uint32_t>(r.integer(line.args[1], "checksum", 0, UINT32_MAX));
      } else if (what == "rule") {
        args(1);
        allowFields({});
        Rule rule;
        rule.kind = code(r, line.args[1], kKinds, "rule kind");
        f.rules.push_back(std::move(rule));
      } else if (what == "target" || what == "result" || what == "term") {
        args(2);
        allowFields({"compare"});
        Rule& rule = needRule();
        Term t{text(r, line.args[1], "feature"), text(r, line.args[2], "option"), 0};
        if (const Field* c = line.field("compare")) t.compare = code(r, c->value, kCompares, "comparison");
        if (what == "target") rule.target = t;
        else if (what == "result") rule.result = t;
        else {
          if (!line.field("compare")) r.fail(line.line, "a term needs compare=");
          if (rule.terms.size() == 255) r.fail(line.line, "a rule holds at most 255 terms");
          rule.terms.push_back(t);
        }
      } else if (what == "postfix") {
        allowFields({});
        Rule& rule = needRule();
        for (size_t k = 1; k < line.args.size(); ++k)
          rule.postfix.push_back(static_cast<int32_t>(code(r, line.args[k], kTokens, "postfix token")));
      } else if (what == "action") {
        args(1);
        allowFields({"param"});
        Rule& rule = needRule();
        if (rule.actions.size() == 255) r.fail(line.line, "a rule holds at most 255 actions");
        int32_t param = 0;
        if (const Field* p = line.field("param")) param = r.i32(p->value, "param");
        rule.actions.emplace_back(code(r, line.args[1], kActions, "action"), param);
      } else {
        r.fail(line.line, "unknown statement \"" + what + "\" (version, checksum, rule, target, result, term, postfix, action)");
      }
    }
    // The driver finds each kind's rules as one run, so the file holds them grouped: the kinds in
    // the order they first appear, each kind's rules in the order written (rules appended to a
    // file join the rules of their kind).
    std::vector<uint32_t> kindOrder;
    for (const Rule& rule : f.rules)
      if (std::find(kindOrder.begin(), kindOrder.end(), rule.kind) == kindOrder.end())
        kindOrder.push_back(rule.kind);
    std::stable_sort(f.rules.begin(), f.rules.end(), [&](const Rule& a, const Rule& b) {
      return std::find(kindOrder.begin(), kindOrder.end(), a.kind) <
             std::find(kindOrder.begin(), kindOrder.end(), b.kind);
    });
    return layoutFile(f);
  }

  std::string dump(std::span<const uint8_t> b) const override {
    std::string out = "layout rules\n";
    if (b.size() < kHeaderSize) return out + "# the file is shorter than its 240-byte header\n";
    RulesFile f;
    f.key = cString(b, 48, 64);
    f.version = cString(b, 112, 128);
    out += "version " + quoteBytes(f.version) + (f.key == "Ver_Cst" ? "" : " key=" + quoteBytes(f.key)) + "\n";
    // The word at byte 8 is shown unless it is the file's checksum, which compiling gives again.
    if (const uint32_t word = get32(b, 8); word != rulesChecksum(b)) {
      f.checksum = word;
      if (word != 0) out += "# the checksum in the header does not match the file: it is damaged\n";
      out += "checksum " + std::to_string(word) + "\n";
    }
    int32_t counts[4];
    uint32_t offsets[4];
    for (int i = 0; i < 4; ++i) {
      counts[i] = static_cast<int32_t>(get32(b, 12 * i));
      offsets[i] = get32(b, 12 * i + 4);
    }
    const uint32_t sizes[4] = {kRuleSize, kTermSize, 4, kActionSize};
    const char* names[4] = {"rule", "term", "token", "action"};
    for (int i = 0; i < 4; ++i) {
      if (counts[i] < 0 || offsets[i] + uint64_t(counts[i]) * sizes[i] > b.size()) {
        out += "# the " + std::string(names[i]) + " block (" + std::to_string(counts[i]) + " at " +
               std::to_string(offsets[i]) + ") lies outside the file\n";
        return out;
      }
    }
    uint64_t t = 0, k = 0, a = 0;
    for (int32_t i = 0; i < counts[0]; ++i) {
      size_t at = offsets[0] + size_t(i) * kRuleSize;
      Rule rule;
      rule.kind = get32(b, at);
      rule.target = getTerm(b, at + 20);
      rule.result = getTerm(b, at + 152);
      uint32_t nt = b[at + 4], np = get32(b, at + 12), na = b[at + 284];
      if (t + nt > uint32_t(counts[1]) || k + np > uint32_t(counts[2]) || a + na > uint32_t(counts[3])) {
        out += "# rule " + std::to_string(i) + " counts more items than the blocks hold\n";
        return out;
      }
      for (uint32_t j = 0; j < nt; ++j) rule.terms.push_back(getTerm(b, offsets[1] + (t + j) * kTermSize));
      for (uint32_t j = 0; j < np; ++j) rule.postfix.push_back(static_cast<int32_t>(get32(b, offsets[2] + (k + j) * 4)));
      for (uint32_t j = 0; j < na; ++j) {
        size_t p = offsets[3] + (a + j) * kActionSize;
        rule.actions.emplace_back(get32(b, p), static_cast<int32_t>(get32(b, p + 4)));
      }
      t += nt;
      k += np;
      a += na;
      out += "rule " + nameOf(kKinds, rule.kind) + "\n";
      out += "  target " + termText(rule.target, true) + "\n";
      out += "  result " + termText(rule.result, true) + "\n";
      for (const Term& term : rule.terms) out += "  term " + termText(term, false) + "\n";
      if (!rule.postfix.empty()) {
        out += "  postfix";
        for (int32_t token : rule.postfix)
          out += " " + (token >= 0 && token < 1000 ? std::to_string(token) : nameOf(kTokens, uint32_t(token)));
        out += "\n";
      }
      for (const auto& [c, p] : rule.actions)
        out += "  action " + nameOf(kActions, c) + (p ? " param=" + std::to_string(p) : "") + "\n";
      f.rules.push_back(std::move(rule));
    }
    if (layoutFile(f) != std::vector<uint8_t>(b.begin(), b.end()))
      out += "# the file is not laid out as vdfc lays it out: compiling this text gives other bytes\n";
    return out;
  }

 private:
  static uint32_t code(const ValueReader& r, const Value& v, const std::vector<std::pair<const char*, uint32_t>>& names,
                       const char* what) {
    if (!v.quoted)
      for (const auto& [n, c] : names)
        if (v.word == n) return c;
    return static_cast<uint32_t>(r.integer(v, what, INT32_MIN, UINT32_MAX));
  }
  static std::u16string text(const ValueReader& r, const Value& v, const char* what) {
    if (v.isAbsent()) return {};
    std::u16string s = v.quoted ? r.utf16(v, what) : utf8ToUtf16(r.word(v, what));
    if (s.size() > kNameUnits) r.fail(v.line, std::string("the ") + what + " is longer than 31 characters");
    if (s.find(u'\0') != std::u16string::npos) r.fail(v.line, std::string("the ") + what + " holds a zero");
    return s;
  }
  static std::string cString(std::span<const uint8_t> b, size_t at, size_t max) {
    std::string s;
    for (size_t i = 0; i < max && b[at + i]; ++i) s += static_cast<char>(b[at + i]);
    return s;
  }
  static std::string word(const std::u16string& s) {
    if (s.empty()) return "-";
    bool bare = s != u"-";
    for (char16_t c : s) bare = bare && c < 0x80 && (std::isalnum(c) || c == '_' || c == '.');
    return bare ? utf16ToUtf8(s) : quoteUtf16(s);
  }
  static std::string termText(const Term& t, bool optionalCompare) {
    std::string s = word(t.feature) + " " + word(t.option);
    if (!optionalCompare || t.compare) s += " compare=" + nameOf(kCompares, t.compare);
    return s;
  }
};

}  // namespace

const Layout& rulesLayout() {
  static const RulesLayout layout;
  return layout;
}

}  // namespace vdfc
