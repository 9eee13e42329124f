// Lexer of the text form and the conversions of its values.
#include "vdfc/source.h"

#include <cstdio>

#include "vdfc/error.h"

namespace vdfc {

// Turns source text into a Document of lines, each with positional args and name=value fields, and
// converts single values on request. The lexer keeps a quoted string as code points with an
// escaped flag and a bare word as raw text, so the target type is chosen later, when ValueReader
// is asked for bytes, UTF-16, numbers or hex. Each value carries its line number, which lets those
// later conversions still report where it stood. The free functions at the end go the other way,
// from data to text. Line::field returns the first field of that name with no '@' offset, or null.
const Field* Line::field(std::string_view name) const {
  for (const Field& f : fields) {
    if (f.name == name && !f.at) return &f;
  }
  return nullptr;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// '#' starts a comment only where a word could start; inside a word (default=#2) it is a character.
bool isWordChar(char c) { return !isSpace(c) && c != '\n' && c != '"' && c != '='; }

// Returns -1 for a non-digit, which callers test before using the result. Decimal parsing shares
// it and rejects a to f by comparing with the base.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Lexer {
 public:
  Lexer(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  Document run() {
    Document doc;
    doc.file = file_;
    while (pos_ < text_.size()) {
      Line line;
      // Taken before lexing, because lexLine has already advanced lineNo_ when it returns at a
      // newline.
      line.line = lineNo_;
      lexLine(line);
      // Blank and comment-only lines are dropped, but they were counted, so the line numbers of
      // later entries still match the text.
      if (!line.args.empty() || !line.fields.empty()) doc.lines.push_back(std::move(line));
    }
    return doc;
  }

 private:
  [[noreturn]] void fail(const std::string& message) { throw Error(file_, lineNo_, message); }

  // Consumes one line including its newline, or stops at the end of the text. Whether a word is an
  // argument or a field name is known only after reading it, from an '=' that touches its end: "a
  // b=1" gives the argument a and the field b.
  void lexLine(Line& line) {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++pos_;
        ++lineNo_;
        return;
      }
      if (isSpace(c)) {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '"') {
        line.args.push_back(quoted());
      } else if (c == '=') {
        fail("'=' without a field name in front of it");
      } else {
        // The branches above have taken blanks, newline, '#', '"' and '=', so at least one
        // character is consumed here and the loop moves on.
        std::string word = bareWord();
        if (pos_ < text_.size() && text_[pos_] == '=') {
          ++pos_;
          line.fields.push_back(field(word));
        } else {
          Value v;
          v.word = word;
          v.line = lineNo_;
          line.args.push_back(std::move(v));
        }
      }
    }
  }

  std::string bareWord() {
    size_t start = pos_;
    while (pos_ < text_.size() && isWordChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // Called with pos_ just past the '='. The spec is the text before it, split at the first '@':
  // "size@0x10=4" gives the name size, the offset 16 and the value 4.
  Field field(const std::string& spec) {
    Field f;
    f.line = lineNo_;
    size_t at = spec.find('@');
    f.name = spec.substr(0, at);
    if (f.name.empty()) fail("field \"" + spec + "\" has no name");
    if (at != std::string::npos) {
      std::string off = spec.substr(at + 1);
      char* end = nullptr;
      // Base 0 lets the prefix choose the radix: 16, 0x10 and 020 are the same offset. An empty
      // offset is tested separately because end stays null then and must not be dereferenced.
      unsigned long long v = off.empty() ? 0 : std::strtoull(off.c_str(), &end, 0);
      if (off.empty() || *end != '\0' || v > 0xFFFFFFFFull) fail("field \"" + spec + "\": bad byte offset after '@'");
      f.at = static_cast<uint32_t>(v);
    }
    // The value must touch the '='. Otherwise "a= b" would read as a field with an empty value and
    // a stray argument b.
    if (pos_ >= text_.size() || isSpace(text_[pos_]) || text_[pos_] == '\n')
      fail("field \"" + spec + "\" has no value after '='");
    if (text_[pos_] == '"') {
      f.value = quoted();
    } else {
      f.value.word = bareWord();
      f.value.line = lineNo_;
      // Also catches "a==b", where bareWord stops at once and returns an empty word.
      if (pos_ < text_.size() && text_[pos_] == '=') fail("field \"" + spec + "\": unexpected '=' in its value");
    }
    return f;
  }

  // Expects pos_ on the opening quote and leaves it after the closing one. The contents are stored
  // as code points, and nothing is yet decided about their final encoding.
  Value quoted() {
    Value v;
    v.quoted = true;
    v.line = lineNo_;
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') fail("string not terminated on its line");
      unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        break;
      }
      if (c == '\\') {
        ++pos_;
        if (pos_ >= text_.size()) fail("string not terminated on its line");
        char e = text_[pos_++];
        switch (e) {
          // The flag marks characters given by number or control escape. An escaped quote or
          // backslash stands for the plain ASCII character, so it stays false. ValueReader relies
          // on the flag: bytes accepts values up to 0xFF only when it is set, and utf16 writes a
          // flagged value as one unit.
          case '"': v.chars.push_back({'"', false}); break;
          case '\\': v.chars.push_back({'\\', false}); break;
          case 'n': v.chars.push_back({'\n', true}); break;
          case 'r': v.chars.push_back({'\r', true}); break;
          case 't': v.chars.push_back({'\t', true}); break;
          case 'x': v.chars.push_back({hexEscape(2), true}); break;
          case 'u': v.chars.push_back({hexEscape(4), true}); break;
          default: fail(std::string("unknown escape \\") + e + " in a string");
        }
        continue;
      }
      v.chars.push_back({utf8CodePoint(), false});
    }
    // Prevents "ab"cd or "a""b" from silently becoming two values. Blanks, a newline or the end of
    // the text may follow.
    if (pos_ < text_.size() && (isWordChar(text_[pos_]) || text_[pos_] == '"' || text_[pos_] == '='))
      fail("a string must be followed by a blank");
    return v;
  }

  // Reads exactly the given number of digits, so the character after them is never absorbed: \x414
  // is 'A' followed by the character 4.
  uint32_t hexEscape(int digits) {
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
      int d = pos_ < text_.size() ? hexDigit(text_[pos_]) : -1;
      if (d < 0) fail(digits == 2 ? "\\x needs two hexadecimal digits" : "\\u needs four hexadecimal digits");
      value = value * 16 + d;
      ++pos_;
    }
    return value;
  }

  // Decodes one UTF-8 sequence strictly and advances past it. E2 82 AC has a lead byte announcing
  // two more bytes; its low bits give 2, then 0x82, then 0x20AC.
  uint32_t utf8CodePoint() {
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) fail("the source is not valid UTF-8");
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++pos_;
    for (int i = 0; i < extra; ++i) {
      if (pos_ >= text_.size() || (static_cast<unsigned char>(text_[pos_]) >> 6) != 2)
        fail("the source is not valid UTF-8");
      cp = (cp << 6) | (static_cast<unsigned char>(text_[pos_++]) & 0x3F);
    }
    // Refuses overlong forms, values above 0x10FFFF and encoded surrogates. C0 80, for instance,
    // would decode to 0, which needs only one byte.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      fail("the source is not valid UTF-8");
    return cp;
  }

  std::string_view text_;
  // Held by reference, as text_ is a view: both must outlive the lexer. parseSource meets this by
  // using a temporary within one call.
  const std::string& file_;
  size_t pos_ = 0;
  int lineNo_ = 1;
};

}  // namespace

Document parseSource(std::string_view text, const std::string& fileName) { return Lexer(text, fileName).run(); }

void ValueReader::fail(int line, const std::string& message) const { throw Error(file_, line, message); }

// A bare word is returned as written, non-ASCII included, while a quoted one must pass the checks
// in bytes.
std::string ValueReader::word(const Value& v, const char* what) const {
  if (!v.quoted) return v.word;
  return bytes(v, what);
}

std::string ValueReader::bytes(const Value& v, const char* what) const {
  if (!v.quoted) {
    for (char c : v.word) {
      if (static_cast<unsigned char>(c) > 0x7F)
        fail(v.line, std::string(what) + ": a byte string holds ASCII; write other bytes as \\xNN");
    }
    return v.word;
  }
  std::string out;
  for (const SourceChar& c : v.chars) {
    if (c.escaped ? c.value > 0xFF : c.value > 0x7F)
      fail(v.line, std::string(what) + ": a byte string holds ASCII; write other bytes as \\xNN");
    if (c.value == 0) fail(v.line, std::string(what) + ": a string cannot hold a NUL");
    out.push_back(static_cast<char>(c.value));
  }
  return out;
}

std::u16string ValueReader::utf16(const Value& v, const char* what) const {
  if (!v.quoted) return utf8ToUtf16(v.word);
  std::u16string out;
  for (const SourceChar& c : v.chars) {
    if (c.value == 0) fail(v.line, std::string(what) + ": a string cannot hold a NUL");
    if (c.escaped || c.value < 0x10000) {
      out.push_back(static_cast<char16_t>(c.value));
    } else {
      // Splits into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
      // lower ten bits 0x200 give DE00.
      uint32_t u = c.value - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
    }
  }
  return out;
}

int64_t ValueReader::integer(const Value& v, const char* what, int64_t min, int64_t max) const {
  // A quoted value becomes empty text and so fails the digit test below, even if the string
  // contains digits.
  std::string text = v.quoted ? std::string() : v.word;
  bool negative = !text.empty() && text[0] == '-';
  std::string digits = negative ? text.substr(1) : text;
  int base = 10;
  // The sign was removed first, so -0x10 is -16. A bare "0x" is too short for the prefix and fails
  // as decimal at the x.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  bool ok = !digits.empty() && digits.size() <= 20;
  uint64_t value = 0;
  for (char c : digits) {
    int d = hexDigit(c);
    if (d < 0 || d >= base) {
      ok = false;
      break;
    }
    value = value * base + d;
    // Checked after each digit, so value * base stays far below the 64-bit limit and the later
    // negation cannot overflow. Magnitudes above 2^40 are refused whatever min and max allow.
    if (value > (1ull << 40)) {
      ok = false;
      break;
    }
  }
  if (!ok) fail(v.line, std::string(what) + ": \"" + (v.quoted ? std::string("string") : v.word) + "\" is not a number");
  int64_t result = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  if (result < min || result > max)
    fail(v.line, std::string(what) + ": " + std::to_string(result) + " is out of range (" + std::to_string(min) +
                     " to " + std::to_string(max) + ")");
  return result;
}

// Accepts both the signed and the unsigned 32-bit range and keeps the bit pattern: 4294967295,
// 0xFFFFFFFF and -1 all yield -1.
int32_t ValueReader::i32(const Value& v, const char* what) const {
  return static_cast<int32_t>(static_cast<uint32_t>(integer(v, what, INT32_MIN, UINT32_MAX)));
}

std::vector<int32_t> ValueReader::list(const Value& v, const char* what, size_t maxCount) const {
  std::vector<int32_t> out;
  if (v.quoted) fail(v.line, std::string(what) + ": a list is written as numbers separated by commas");
  size_t start = 0;
  while (true) {
    size_t comma = v.word.find(',', start);
    Value part;
    part.word = v.word.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    part.line = v.line;
    // An empty part, as in "1,,2" or after a trailing comma, fails in integer as not a number. The
    // result therefore has at least one element: "1,-2,0x10" gives 1, -2, 16.
    out.push_back(i32(part, what));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (out.size() > maxCount)
    fail(v.line, std::string(what) + ": " + std::to_string(out.size()) + " values, the field holds " +
                     std::to_string(maxCount));
  return out;
}

std::vector<uint8_t> ValueReader::hex(const Value& v, const char* what) const {
  std::vector<uint8_t> out;
  if (v.quoted || v.word.size() % 2 != 0)
    fail(v.line, std::string(what) + ": bytes are written as an even number of hexadecimal digits");
  // The even length checked above makes i + 1 valid. "0aFF" gives 10 and 255, and an empty word
  // gives no bytes.
  for (size_t i = 0; i < v.word.size(); i += 2) {
    int hi = hexDigit(v.word[i]), lo = hexDigit(v.word[i + 1]);
    if (hi < 0 || lo < 0) fail(v.line, std::string(what) + ": \"" + v.word + "\" is not hexadecimal");
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string quoteBytes(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    // Without the unsigned conversion a byte such as 0xFF could be sign-extended and print as more
    // than two digits.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      // Two digits always, matching hexEscape(2): byte 1 followed by 'A' is written \x01A and
      // reads back as the same two characters.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string quoteUtf16(std::u16string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t u = text[i];
    char buf[16];
    // A complete pair is passed on as two units so that it becomes one four-byte UTF-8 sequence;
    // the extra ++i skips its second half.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // An unpaired surrogate has no valid UTF-8 form and the lexer would refuse it as raw bytes,
      // so it is written as an escape.
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else if (u == '"' || u == '\\') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u < 0x20 || u == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += utf16ToUtf8(text.substr(i, 1));
    }
  }
  return out + "\"";
}

// Lowercase, high digit first, two digits per byte, which is the form ValueReader::hex reads. A
// size of 0 gives an empty string without touching data.
std::string hexString(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
    cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    // The test on i keeps a sequence cut off at the end of the text from reading beyond it.
    for (int k = 0; k < extra && i < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Reverses the surrogate split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An
      // unpaired surrogate skips this and takes the three-byte branch; quoteUtf16 escapes those
      // before calling here.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace vdfc
