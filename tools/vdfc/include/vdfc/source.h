// The line-oriented text form shared by every data-file layout.
//
// A source is a sequence of lines. '#' starts a comment (outside quotes). A line holds words,
// quoted strings and fields:
//   section "PaperSize" kind=papersize default=A4     # words, then fields name=value
//   entry A4 "A4" id=9 width=2100 margins=42,42,42,42
//   i32@120=5 hex@888=0a0b                            # fields that address a byte offset
// Quoted strings take the escapes \" \\ \n \r \t \xNN (one byte or one UTF-16 unit) and \uXXXX
// (one UTF-16 unit). A bare '-' stands for "no string". Each layout gives the lines its meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdfc {

// One character of a quoted string: a Unicode code point written literally, or an escaped unit.
struct SourceChar {
  uint32_t value;
  bool escaped;
};

struct Value {
  bool quoted = false;
  std::string word;               // the bare word (when not quoted)
  std::vector<SourceChar> chars;  // the string (when quoted)
  int line = 0;

  bool isAbsent() const { return !quoted && word == "-"; }
};

struct Field {
  std::string name;
  std::optional<uint32_t> at;  // name@offset
  Value value;
  int line = 0;
};

struct Line {
  int line = 0;
  std::vector<Value> args;  // words and strings, in order
  std::vector<Field> fields;

  const Field* field(std::string_view name) const;
};

struct Document {
  std::string file;  // for messages
  std::vector<Line> lines;
};

// Splits a source into lines; throws Error on a lexical fault (unterminated string, bad escape,
// bad field syntax).
Document parseSource(std::string_view text, const std::string& fileName);

// Conversions of values, each throwing Error with the value's line when the value does not fit.
class ValueReader {
 public:
  explicit ValueReader(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void fail(int line, const std::string& message) const;
  std::string word(const Value& v, const char* what) const;         // a bare word or quoted ASCII
  std::string bytes(const Value& v, const char* what) const;        // byte string (ASCII and \xNN)
  std::u16string utf16(const Value& v, const char* what) const;     // UTF-16 text
  int64_t integer(const Value& v, const char* what, int64_t min, int64_t max) const;
  int32_t i32(const Value& v, const char* what) const;  // -2^31 .. 2^32-1, stored as 32 bits
  std::vector<int32_t> list(const Value& v, const char* what, size_t maxCount) const;
  std::vector<uint8_t> hex(const Value& v, const char* what) const;
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// Text output helpers used by the dumpers.
std::string quoteBytes(std::string_view bytes);
std::string quoteUtf16(std::u16string_view text);
std::string hexString(const uint8_t* data, size_t size);

// UTF-8 <-> UTF-16 for texts that the tools print and read.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace vdfc
