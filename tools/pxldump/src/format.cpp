// Text form of a decoded document: PJL lines and PCL XL streams in file order, one operator a
// line, then the problems.
#include <charconv>
#include <cstdio>
#include <set>

#include "pxldump/pxl.h"

namespace pxl {
namespace {

// Attributes whose ubyte arrays are names or text, shown as text as well.
const std::set<std::string> kTextAttributes = {"FontName", "StreamName", "MediaType", "CommentData",
                                               "TextData"};

std::string number(const Value& v, double d) {
  if (v.elem != Elem::Real32) return std::to_string(int64_t(d));
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, float(d));
  return std::string(buf, res.ptr);
}

std::string offsetPrefix(const FormatOptions& o, size_t offset) {
  if (!o.offsets) return "";
  char buf[24];
  std::snprintf(buf, sizeof buf, "%8zu  ", offset);
  return buf;
}

void hexLines(std::string& out, const std::string& indent, const std::vector<uint8_t>& data) {
  for (size_t i = 0; i < data.size(); i += 16) {
    out += indent + "    ";
    for (size_t k = i; k < data.size() && k < i + 16; ++k) {
      char b[4];
      std::snprintf(b, sizeof b, "%02X", data[k]);
      out += (k > i ? " " : "") + std::string(b);
    }
    out += "\n";
  }
}

void formatStream(std::string& out, const PxlStream& s, const FormatOptions& o, const std::string& indent) {
  if (s.hasHeader) {
    out += offsetPrefix(o, s.offset) + indent + "PCL XL stream: binding '" + std::string(1, s.binding) +
           "' class " + s.streamClass + " revision " + s.revision +
           (s.comment.empty() ? "" : " comment \"" + s.comment + "\"") + "\n";
  } else if (s.binding) {
    out += offsetPrefix(o, s.offset) + indent + "PCL XL stream: binding '" + std::string(1, s.binding) +
           "' (not decoded)\n";
  }
  const std::string opIndent = indent + "  ";
  size_t nextNamed = 0;
  for (const Operator& op : s.ops) {
    out += offsetPrefix(o, op.offset) + opIndent + formatOperator(op) + "\n";
    if (o.hexData && op.hasData) hexLines(out, opIndent, op.data);
    if (op.name == "EndStream" && nextNamed < s.streams.size() && s.streams[nextNamed].offset < op.offset) {
      const NamedStream& n = s.streams[nextNamed++];
      out += opIndent + "stream \"" + n.name + "\" (" + std::to_string(n.body.size()) + " bytes):\n";
      if (!n.decoded.empty()) formatStream(out, n.decoded[0], o, opIndent + "  ");
    }
  }
}

}  // namespace

std::string formatValue(uint16_t attrId, const Value& v) {
  std::string out = v.typeName();
  if (v.shape == Shape::Array) out += "[" + std::to_string(v.numbers.size()) + "]";
  out += " ";
  if (v.shape == Shape::Scalar) {
    out += v.numbers.empty() ? "?" : number(v, v.numbers[0]);
    if (!v.numbers.empty() && v.isInteger()) {
      if (const char* e = enumName(attrId, int64_t(v.numbers[0]))) out += std::string(" (") + e + ")";
    }
    return out;
  }
  out += "{";
  for (size_t i = 0; i < v.numbers.size(); ++i) out += (i ? "," : "") + number(v, v.numbers[i]);
  out += "}";
  const char* name = attributeName(attrId);
  if (v.shape == Shape::Array && name && kTextAttributes.count(name) &&
      (v.elem == Elem::UByte || v.elem == Elem::UInt16)) {
    std::string text;
    for (double d : v.numbers) {
      uint32_t c = uint32_t(d);
      if (c == '"' || c == '\\') text += '\\';
      if (c >= 0x20 && c < 0x7F) {
        text += char(c);
      } else {
        char b[12];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        text += b;
      }
    }
    out += " \"" + text + "\"";
  }
  return out;
}

std::string formatOperator(const Operator& op) {
  std::string out = op.name;
  for (const Attribute& a : op.attrs) out += " " + a.name + "=" + formatValue(a.id, a.value);
  if (op.hasData) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "0x%02X", op.dataTag);
    out += " [data " + std::to_string(op.dataLength) + " bytes, " + tag + "]";
  }
  return out;
}

std::string format(const Document& doc, const FormatOptions& options) {
  std::string out;
  size_t p = 0, s = 0;
  while (p < doc.pjl.size() || s < doc.pxl.size()) {
    if (s == doc.pxl.size() || (p < doc.pjl.size() && doc.pjl[p].offset < doc.pxl[s].offset)) {
      out += offsetPrefix(options, doc.pjl[p].offset) + doc.pjl[p].text + "\n";
      ++p;
    } else {
      formatStream(out, doc.pxl[s++], options, "");
    }
  }
  if (doc.problems.empty()) {
    out += "no problems\n";
  } else {
    out += std::to_string(doc.problems.size()) + (doc.problems.size() == 1 ? " problem:\n" : " problems:\n");
    out += doc.problemText();
  }
  return out;
}

}  // namespace pxl
