// Accessors of the decoded form.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "pxldump/pxl.h"

namespace pxl {
namespace {

const char* const kElemNames[] = {"ubyte", "uint16", "uint32", "sint16", "sint32", "real32"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string Value::typeName() const {
  std::string name = kElemNames[size_t(elem) < 6 ? size_t(elem) : 0];
  switch (shape) {
    case Shape::Scalar:
      return name;
    case Shape::XY:
      return name + "_xy";
    case Shape::Box:
      return name + "_box";
    case Shape::Array:
      return name + "_array";
  }
  return name;
}

int64_t Value::integer(size_t i) const {
  if (!isInteger()) throw std::out_of_range(typeName() + " value is not an integer");
  if (i >= numbers.size()) {
    throw std::out_of_range(typeName() + " value has no element " + std::to_string(i));
  }
  return int64_t(numbers[i]);
}

double Value::real(size_t i) const {
  if (i >= numbers.size()) {
    throw std::out_of_range(typeName() + " value has no element " + std::to_string(i));
  }
  return numbers[i];
}

std::vector<int64_t> Value::ints() const {
  if (!isInteger()) throw std::out_of_range(typeName() + " value is not an integer");
  std::vector<int64_t> out;
  for (double d : numbers) out.push_back(int64_t(d));
  return out;
}

std::vector<uint8_t> Value::bytes() const {
  if (elem != Elem::UByte) throw std::out_of_range(typeName() + " value does not hold bytes");
  std::vector<uint8_t> out;
  for (double d : numbers) out.push_back(uint8_t(d));
  return out;
}

std::string Value::text() const {
  if (elem != Elem::UByte && elem != Elem::UInt16) {
    throw std::out_of_range(typeName() + " value does not hold text");
  }
  std::string out;
  for (double d : numbers) out.push_back(char(uint32_t(d) < 256 ? uint32_t(d) : '?'));
  return out;
}

const Attribute* Operator::find(std::string_view attrName) const {
  for (const Attribute& a : attrs) {
    if (a.name == attrName) return &a;
  }
  return nullptr;
}

const Attribute* Operator::find(uint16_t id) const {
  for (const Attribute& a : attrs) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

const Value& Operator::value(std::string_view attrName) const {
  const Attribute* a = find(attrName);
  if (!a) {
    throw std::out_of_range(name + " at offset " + std::to_string(offset) + " has no attribute " +
                            std::string(attrName));
  }
  return a->value;
}

std::vector<std::string> Operator::attrNames() const {
  std::vector<std::string> out;
  for (const Attribute& a : attrs) out.push_back(a.name);
  return out;
}

std::vector<std::pair<int32_t, int32_t>> Operator::points() const {
  const Attribute* type = find("PointType");
  const Attribute* count = find("NumberOfPoints");
  if (!hasData || !type || !count || type->value.numbers.empty() || count->value.numbers.empty()) {
    throw std::out_of_range(name + " at offset " + std::to_string(offset) + " has no point data");
  }
  int64_t t = type->value.integer(), n = count->value.integer();
  size_t size = t <= 1 ? 1 : 2;
  if (t < 0 || t > 3 || n < 0 || data.size() != size_t(n) * 2 * size) {
    throw std::out_of_range(name + " at offset " + std::to_string(offset) +
                            ": point data does not match its attributes");
  }
  auto coordinate = [&](size_t i) -> int32_t {
    const uint8_t* p = data.data() + i * size;
    switch (t) {
      case 0:
        return p[0];
      case 1:
        return int8_t(p[0]);
      case 2:
        return uint16_t(p[0] | p[1] << 8);
      default:
        return int16_t(uint16_t(p[0] | p[1] << 8));
    }
  };
  std::vector<std::pair<int32_t, int32_t>> out;
  for (size_t i = 0; i < size_t(n); ++i) out.emplace_back(coordinate(2 * i), coordinate(2 * i + 1));
  return out;
}

std::string PxlStream::opNames() const {
  std::string out;
  for (const Operator& op : ops) out += (out.empty() ? "" : " ") + op.name;
  return out;
}

std::string Document::problemText() const {
  std::string out;
  for (const Problem& p : problems) out += "offset " + std::to_string(p.offset) + ": " + p.message + "\n";
  return out;
}

std::vector<const Operator*> Document::ops() const {
  std::vector<const Operator*> out;
  for (const PxlStream& s : pxl) {
    for (const Operator& op : s.ops) out.push_back(&op);
  }
  return out;
}

std::string Document::opNames() const {
  std::string out;
  for (const Operator* op : ops()) out += (out.empty() ? "" : " ") + op->name;
  return out;
}

std::vector<const Operator*> Document::all(std::string_view opName) const {
  std::vector<const Operator*> out;
  for (const Operator* op : ops()) {
    if (op->name == opName) out.push_back(op);
  }
  return out;
}

const Operator& Document::first(std::string_view opName) const {
  for (const Operator* op : ops()) {
    if (op->name == opName) return *op;
  }
  throw std::out_of_range("no operator " + std::string(opName) + " in the document");
}

const NamedStream& Document::stream(std::string_view name) const {
  const NamedStream* found = nullptr;
  for (const PxlStream& s : pxl) {
    for (const NamedStream& n : s.streams) {
      if (n.name == name) found = &n;
    }
  }
  if (!found || found->decoded.empty()) {
    throw std::out_of_range("no stream \"" + std::string(name) + "\" is defined in the document");
  }
  return *found;
}

std::vector<std::string> Document::pjlLines() const {
  std::vector<std::string> out;
  for (const PjlLine& l : pjl) out.push_back(l.text);
  return out;
}

std::optional<std::string> Document::pjlSet(std::string_view name) const {
  std::optional<std::string> value;
  std::string wanted = lower(name);
  for (const PjlLine& l : pjl) {
    std::string text = trim(l.text.substr(4));  // after "@PJL"
    if (lower(text.substr(0, 4)) != "set ") continue;
    std::string rest = text.substr(4);
    size_t eq = rest.find('=');
    if (eq == std::string::npos) continue;
    if (lower(trim(rest.substr(0, eq))) != wanted) continue;
    std::string v = trim(rest.substr(eq + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    value = v;
  }
  return value;
}

}  // namespace pxl
