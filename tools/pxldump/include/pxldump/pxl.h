// Reader of printer files: the PJL around a job and the PCL XL stream (binary, low byte first).
//
//   pxl::Document doc = pxl::decodeFile("job.prn");
//   EXPECT_TRUE(doc.ok()) << doc.problemText();
//   EXPECT_EQ(doc.opNames(), "BeginSession OpenDataSource BeginPage ... EndSession");
//   const pxl::Operator& page = doc.first("BeginPage");
//   EXPECT_EQ(page.integer("Orientation"), 0);
//   EXPECT_EQ(page.ints("CustomMediaSize"), (std::vector<int64_t>{2100, 2970}));
//   EXPECT_EQ(doc.pjlSet("COPIES"), "2");
//
// Decoding never throws: everything wrong with the input is a Problem with the byte offset where
// it was found. The accessors of Operator and Value throw std::out_of_range for an attribute that
// is absent or a value of another shape, so a test fails with a message instead of reading junk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pxl {

// Element types of values, numbered like the scalar data-type tags (0xC0 + element).
enum class Elem : uint8_t { UByte = 0, UInt16 = 1, UInt32 = 2, SInt16 = 3, SInt32 = 4, Real32 = 5 };
enum class Shape : uint8_t { Scalar, XY, Box, Array };

struct Value {
  uint8_t tag = 0;  // the data-type tag as it stood in the stream (0xC0 ubyte ... 0xE5 real32_box)
  Elem elem = Elem::UByte;
  Shape shape = Shape::Scalar;
  uint8_t lengthTag = 0;        // arrays: 0xC0 or 0xC1, the type of the element count
  std::vector<double> numbers;  // 1 scalar, 2 xy, 4 box, n array elements (every value is exact)
  size_t offset = 0;

  std::string typeName() const;  // "ubyte", "sint16_xy", "uint16_array" ...
  size_t size() const { return numbers.size(); }
  bool isInteger() const { return elem != Elem::Real32; }
  int64_t integer(size_t i = 0) const;  // throws for a real32 or a missing element
  double real(size_t i = 0) const;
  std::vector<int64_t> ints() const;
  std::vector<uint8_t> bytes() const;  // ubyte values (throws for other element types)
  std::string text() const;            // ubyte or uint16 array as text (uint16 units below 256)
};

struct Attribute {
  uint16_t id = 0;
  bool idIsUInt16 = false;  // written with attr_uint16 (0xF9)
  std::string name;         // protocol name, or "Attribute0xNN" when unknown
  Value value;
  size_t offset = 0;  // offset of the attribute id tag
};

struct Operator {
  uint8_t tag = 0;
  std::string name;  // protocol name, or "Operator0xNN"
  size_t offset = 0;
  std::vector<Attribute> attrs;
  bool hasData = false;
  uint8_t dataTag = 0;  // 0xFA (32-bit length) or 0xFB (8-bit length)
  uint32_t dataLength = 0;
  size_t dataOffset = 0;  // offset of the first data byte
  std::vector<uint8_t> data;

  const Attribute* find(std::string_view attrName) const;
  const Attribute* find(uint16_t id) const;
  bool has(std::string_view attrName) const { return find(attrName) != nullptr; }
  const Value& value(std::string_view attrName) const;  // throws std::out_of_range when absent
  int64_t integer(std::string_view attrName) const { return value(attrName).integer(); }
  double real(std::string_view attrName) const { return value(attrName).real(); }
  std::vector<int64_t> ints(std::string_view attrName) const { return value(attrName).ints(); }
  std::string text(std::string_view attrName) const { return value(attrName).text(); }
  std::vector<std::string> attrNames() const;  // in stream order
  // The points in the embedded data of a path operator (LinePath, LineRelPath, BezierPath,
  // BezierRelPath), read by its PointType: eUByte, eSByte (one byte each coordinate), eUInt16 or
  // eSInt16 (two bytes). Throws std::out_of_range when the operator has no such point data.
  std::vector<std::pair<int32_t, int32_t>> points() const;
};

struct Problem {
  size_t offset = 0;
  std::string message;
};

struct PjlLine {
  size_t offset = 0;
  std::string text;  // without the line end
};

// A stream defined with BeginStream / ReadStream... / EndStream; its body (the ReadStream data
// joined) is decoded as a PCL XL stream of its own. Offsets inside `ops` are offsets in the file.
struct PxlStream;
struct NamedStream {
  std::string name;
  size_t offset = 0;  // BeginStream
  std::vector<uint8_t> body;
  std::vector<PxlStream> decoded;  // one element (a vector because PxlStream is incomplete here)
};

struct PxlStream {
  size_t offset = 0;  // the stream header, or the first operator of a stream body without header
  bool hasHeader = false;
  char binding = 0;  // ')' binary low byte first
  std::string streamClass, revision, comment;
  std::vector<Operator> ops;
  std::vector<NamedStream> streams;  // definitions in this stream, in order

  std::string opNames() const;
};

struct Document {
  std::vector<PjlLine> pjl;  // every PJL line of the file, in order
  size_t uelCount = 0;       // universal exit language sequences seen
  std::vector<PxlStream> pxl;
  std::vector<Problem> problems;

  bool ok() const { return problems.empty(); }
  std::string problemText() const;  // one line per problem: "offset N: message"

  // Every operator of every top-level PCL XL stream, in order (the bodies of named streams are in
  // `stream(name)`).
  std::vector<const Operator*> ops() const;
  std::string opNames() const;  // the operator names joined by single spaces
  std::vector<const Operator*> all(std::string_view opName) const;
  const Operator& first(std::string_view opName) const;  // throws std::out_of_range
  size_t count(std::string_view opName) const { return all(opName).size(); }
  // The last definition of a named stream (throws std::out_of_range when none).
  const NamedStream& stream(std::string_view name) const;
  const PxlStream& streamBody(std::string_view name) const { return stream(name).decoded.at(0); }

  std::vector<std::string> pjlLines() const;
  // Value of the last "@PJL SET name=value" (name compared without regard to case, value without
  // surrounding blanks and quotes), or nothing.
  std::optional<std::string> pjlSet(std::string_view name) const;
};

Document decode(const uint8_t* bytes, size_t length);
Document decode(const std::vector<uint8_t>& bytes);
Document decode(std::string_view bytes);
Document decodeFile(const std::string& path);  // a file that cannot be read is a problem at offset 0
// Reads a file without keeping its operators, in memory bounded by the largest operator: each
// top-level operator is checked as it is read, handed to `onOperator` and dropped. The document
// holds the PJL lines, the problems and the named streams' definitions; its streams hold no
// operators.
Document scanFile(const std::string& path, const std::function<void(const Operator&)>& onOperator);
// A piece of a PCL XL stream as one writer produces it (for example "0xD1 ... 0xF8 0x67"): operators
// with an optional stream header in front and no PJL. Each operator is checked on its own (required
// attributes, types, embedded data); sessions, pages and Begin/Read/End groups are not required.
Document decodeFragment(const std::vector<uint8_t>& bytes);

struct FormatOptions {
  bool hexData = false;  // data bytes of embedded blocks in hex below their operator
  bool offsets = false;  // each line prefixed by its byte offset
};
std::string format(const Document& doc, const FormatOptions& options = {});
std::string formatOperator(const Operator& op);  // "SetBrushSource RGBColor=ubyte_array[3] {255,0,0}"
std::string formatValue(uint16_t attrId, const Value& value);

// Protocol tables.
const char* operatorName(uint8_t tag);  // nullptr for an unknown tag
std::optional<uint8_t> operatorTag(std::string_view name);
const char* attributeName(uint16_t id);  // nullptr when unknown
std::optional<uint16_t> attributeId(std::string_view name);
const char* enumName(uint16_t attrId, int64_t value);  // nullptr when the value has no name

}  // namespace pxl
