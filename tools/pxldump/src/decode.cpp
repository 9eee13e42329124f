// The file scanner (UEL, PJL lines, PCL XL stream headers) and the PCL XL tokenizer, which turns
// the binary stream into operators with their attributes and embedded data.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

#include "decode_internal.h"
#include "tables.h"

namespace pxl {
namespace detail {
namespace {

constexpr char kUel[] = "\x1B%-12345X";
constexpr size_t kUelLength = 9;
constexpr char kHeaderName[] = " HP-PCL XL;";

bool startsWith(const uint8_t* p, size_t left, const char* text) {
  size_t n = std::strlen(text);
  return left >= n && std::memcmp(p, text, n) == 0;
}

bool isWhiteSpace(uint8_t b) {
  return b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20;
}

size_t elemSize(Elem e) {
  switch (e) {
    case Elem::UByte:
      return 1;
    case Elem::UInt16:
    case Elem::SInt16:
      return 2;
    default:
      return 4;
  }
}

// Reads one element, low byte first.
double readElem(const uint8_t* p, Elem e) {
  switch (e) {
    case Elem::UByte:
      return p[0];
    case Elem::UInt16:
      return uint16_t(p[0] | p[1] << 8);
    case Elem::SInt16:
      return int16_t(uint16_t(p[0] | p[1] << 8));
    case Elem::UInt32:
      return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    case Elem::SInt32:
      return int32_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24));
    case Elem::Real32: {
      uint32_t bits = uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
  }
  return 0;
}

bool isArrayTag(uint8_t t) {
  return t >= 0xC8 && t <= 0xCD;
}

bool isValueTag(uint8_t t) {
  if (isArrayTag(t)) return true;
  uint8_t g = t & 0xF0;
  return (t & 0x0F) <= 5 && (g == 0xC0 || g == 0xD0 || g == 0xE0);
}

}  // namespace

size_t OffsetMap::operator()(size_t bodyOffset) const {
  if (chunks.empty()) return bodyOffset;
  size_t best = 0;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].first <= bodyOffset) best = i;
  }
  return chunks[best].second + (bodyOffset - chunks[best].first);
}

void Scanner::problem(size_t bodyOffset, const std::string& message) {
  doc_.problems.push_back({map_(bodyOffset), prefix_ + message});
}

size_t Scanner::header(size_t pos, PxlStream& stream, bool& stop) {
  stop = false;
  stream.offset = map_(pos);
  const uint8_t* p = buf_ + pos;
  size_t left = end_ - pos;
  stream.binding = char(p[0]);
  if (p[0] == '(') {
    problem(pos, "big-endian binding '(' is not supported; the stream is not decoded");
    stop = true;
    return pos;
  }
  if (p[0] == '\'') {
    problem(pos, "ASCII binding is not supported; the stream is not decoded");
    stop = true;
    return pos;
  }
  size_t lf = 0;
  while (lf < left && lf < 512 && p[lf] != '\n') ++lf;
  if (lf == left || p[lf] != '\n') {
    problem(pos, "stream header is not ended by a line feed");
    stop = true;
    return pos;
  }
  stream.hasHeader = true;
  std::string fields(reinterpret_cast<const char*>(p) + std::strlen(kHeaderName) + 1,
                     lf - std::strlen(kHeaderName) - 1);
  size_t s1 = fields.find(';');
  stream.streamClass = fields.substr(0, s1);
  if (s1 != std::string::npos) {
    size_t s2 = fields.find(';', s1 + 1);
    stream.revision = fields.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
    if (s2 != std::string::npos) stream.comment = fields.substr(s2 + 1);
  }
  auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(stream.streamClass) || !digits(stream.revision)) {
    problem(pos, "stream header \"" + std::string(reinterpret_cast<const char*>(p), lf) +
                     "\" does not give a numeric class and revision");
  }
  return pos + lf + 1;
}

bool Scanner::looksLikeHeader(size_t pos) const {
  if (pos >= end_) return false;
  uint8_t b = buf_[pos];
  return (b == ')' || b == '(' || b == '\'') && startsWith(buf_ + pos + 1, end_ - pos - 1, kHeaderName);
}

size_t Scanner::tokens(size_t pos, std::vector<Operator>& ops) {
  std::vector<Attribute> attrs;
  std::optional<Value> value;
  size_t valuePos = 0;  // where the pending value began (in this buffer)
  auto need = [&](size_t at, size_t n, const std::string& what) {
    if (end_ - at >= n) return true;
    problem(at, "truncated " + what + ": " + std::to_string(n) + " bytes needed, " +
                    std::to_string(end_ - at) + " left");
    return false;
  };
  auto flushValue = [&](const std::string& why) {
    if (value) {
      problem(valuePos, "value " + value->typeName() + " " + why);
      value.reset();
    }
  };
  while (pos < end_) {
    uint8_t t = buf_[pos];
    if (isWhiteSpace(t)) {
      ++pos;
      continue;
    }
    if (t == 0x1B && topLevel_) break;
    if (isValueTag(t)) {
      flushValue("is not followed by an attribute id");
      Value v;
      v.tag = t;
      v.offset = map_(pos);
      v.elem = Elem(isArrayTag(t) ? t - 0xC8 : t & 0x0F);
      size_t count = 1;
      size_t at = pos + 1;
      if (isArrayTag(t)) {
        v.shape = Shape::Array;
        if (!need(at, 1, v.typeName() + " length")) return end_;
        v.lengthTag = buf_[at];
        if (v.lengthTag == 0xC0) {
          if (!need(at + 1, 1, v.typeName() + " length")) return end_;
          count = buf_[at + 1];
          at += 2;
        } else if (v.lengthTag == 0xC1) {
          if (!need(at + 1, 2, v.typeName() + " length")) return end_;
          count = buf_[at + 1] | buf_[at + 2] << 8;
          at += 3;
        } else {
          problem(at, v.typeName() + " length must be a ubyte (0xC0) or uint16 (0xC1), found tag " +
                          hex(v.lengthTag));
          return end_;
        }
      } else if ((t & 0xF0) == 0xD0) {
        v.shape = Shape::XY;
        count = 2;
      } else if ((t & 0xF0) == 0xE0) {
        v.shape = Shape::Box;
        count = 4;
      }
      size_t size = elemSize(v.elem);
      if (!need(at, count * size, v.typeName())) return end_;
      v.numbers.reserve(count);
      for (size_t i = 0; i < count; ++i) v.numbers.push_back(readElem(buf_ + at + i * size, v.elem));
      valuePos = pos;
      pos = at + count * size;
      value = std::move(v);
      continue;
    }
    if (t == 0xF8 || t == 0xF9) {
      size_t n = t == 0xF8 ? 1 : 2;
      if (!need(pos + 1, n, "attribute id")) return end_;
      size_t idPos = pos;
      Attribute a;
      a.offset = map_(pos);
      a.idIsUInt16 = t == 0xF9;
      a.id = t == 0xF8 ? buf_[pos + 1] : uint16_t(buf_[pos + 1] | buf_[pos + 2] << 8);
      const char* name = attributeName(a.id);
      a.name = name ? name : "Attribute" + hex(a.id);
      if (!name) problem(pos, "unknown attribute id " + hex(a.id));
      pos += 1 + n;
      if (!value) {
        problem(idPos, "attribute " + a.name + " has no value before it");
        continue;
      }
      for (const Attribute& prev : attrs) {
        if (prev.id == a.id) problem(idPos, "attribute " + a.name + " given twice");
      }
      a.value = std::move(*value);
      value.reset();
      attrs.push_back(std::move(a));
      continue;
    }
    if (t == 0xFA || t == 0xFB) {
      size_t n = t == 0xFA ? 4 : 1;
      if (!need(pos + 1, n, "embedded data length")) return end_;
      uint32_t length = t == 0xFB ? buf_[pos + 1]
                                  : uint32_t(buf_[pos + 1] | buf_[pos + 2] << 8 | buf_[pos + 3] << 16 |
                                             uint32_t(buf_[pos + 4]) << 24);
      size_t start = pos + 1 + n;
      if (end_ - start < length) {
        problem(pos, "truncated embedded data: " + std::to_string(length) + " bytes announced, " +
                         std::to_string(end_ - start) + " left");
        return end_;
      }
      bool attached = false;
      if (!ops.empty() && attrs.empty() && !value && !ops.back().hasData && lastWasOperator_) {
        const OperatorInfo* info = findOperator(ops.back().tag);
        if (info && info->data != Data::None) {
          Operator& op = ops.back();
          op.hasData = true;
          op.dataTag = t;
          op.dataLength = length;
          op.dataOffset = map_(start);
          op.data.assign(buf_ + start, buf_ + start + length);
          attached = true;
        }
      }
      if (!attached) {
        flushValue("is not followed by an attribute id");
        problem(pos, "embedded data of " + std::to_string(length) +
                         " bytes does not follow an operator that takes data");
      }
      pos = start + length;
      lastWasOperator_ = false;
      continue;
    }
    const OperatorInfo* info = findOperator(t);
    if (!info) {
      problem(pos, "unknown tag " + hex(t) + "; decoding of this stream stops here");
      lastStopped_ = true;
      return pos;
    }
    flushValue(std::string("is not followed by an attribute id (before ") + info->name + ")");
    Operator op;
    op.tag = t;
    op.name = info->name;
    op.offset = map_(pos);
    op.attrs = std::move(attrs);
    attrs.clear();
    ops.push_back(std::move(op));
    lastWasOperator_ = true;
    ++pos;
    if (live_) handOver(ops, false);
    continue;
  }
  // A value or attribute list left without its operator means the stream was cut short.
  flushValue("at the end of the stream has no attribute id and no operator");
  if (!attrs.empty())
    problem(end_ > pos ? pos : end_, "attributes at the end of the stream have no operator (truncated)");
  return pos;
}

void Scanner::scanFile(size_t pos) {
  while (pos < end_) {
    const uint8_t* p = buf_ + pos;
    size_t left = end_ - pos;
    if (startsWith(p, left, kUel)) {
      ++doc_.uelCount;
      pos += kUelLength;
      continue;
    }
    if (p[0] == '\r' || p[0] == '\n') {
      ++pos;
      continue;
    }
    if (startsWith(p, left, "@PJL")) {
      size_t n = 0;
      while (n < left && p[n] != '\n' && p[n] != 0x1B) ++n;
      std::string text(reinterpret_cast<const char*>(p), n);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      doc_.pjl.push_back({pos, text});
      if (n == left || p[n] != '\n') problem(pos, "PJL line is not ended by a line feed");
      pos += n < left && p[n] == '\n' ? n + 1 : n;
      continue;
    }
    if (looksLikeHeader(pos)) {
      PxlStream stream;
      bool stop = false;
      size_t next = header(pos, stream, stop);
      if (!stop) {
        lastStopped_ = false;
        lastWasOperator_ = false;
        std::optional<StreamCheck> live;
        if (sink_) {
          live.emplace(*this, stream, false);
          live_ = &*live;
          lastOpOffset_ = 0;
        }
        next = tokens(next, stream.ops);
        if (live_) handOver(stream.ops, true);
        checkStream(stream, false);
        doc_.pxl.push_back(std::move(stream));
        if (next < end_ && buf_[next] == 0x1B && !startsWith(buf_ + next, end_ - next, kUel)) {
          problem(next, "escape byte that does not start a universal exit language sequence");
          ++next;
        }
        if (!lastStopped_) {
          pos = next;
          continue;
        }
      } else {
        doc_.pxl.push_back(std::move(stream));
      }
      pos = skipToUel(next);
      continue;
    }
    problem(pos, "unexpected byte " + hex(p[0]) + " outside PJL and PCL XL; skipped up to the next UEL");
    pos = skipToUel(pos + 1);
  }
}

void Scanner::handOver(std::vector<Operator>& ops, bool all) {
  size_t n = all ? ops.size() : ops.empty() ? 0 : ops.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    live_->check(ops[i]);
    (*sink_)(ops[i]);
    lastOpOffset_ = ops[i].offset;
  }
  ops.erase(ops.begin(), ops.begin() + std::ptrdiff_t(n));
  // Everything before the operator still open has been read (its data is copied).
  if (done_ && n && !ops.empty()) (*done_)(ops.front().offset);
}

size_t Scanner::skipToUel(size_t pos) const {
  for (; pos < end_; ++pos) {
    if (startsWith(buf_ + pos, end_ - pos, kUel)) return pos;
  }
  return end_;
}

void Scanner::decodeBody(const std::vector<uint8_t>& body, PxlStream& out) {
  buf_ = body.data();
  end_ = body.size();
  topLevel_ = false;
  size_t pos = 0;
  out.offset = map_(0);
  if (looksLikeHeader(0)) {
    bool stop = false;
    pos = header(0, out, stop);
    if (stop) return;
  }
  lastStopped_ = false;
  lastWasOperator_ = false;
  tokens(pos, out.ops);
  checkStream(out, true);
}

std::string hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, value > 0xFF ? "0x%04X" : "0x%02X", value);
  return text;
}

}  // namespace detail

Document decode(const uint8_t* bytes, size_t length) {
  Document doc;
  detail::Scanner scanner(doc, bytes, length, detail::OffsetMap{}, "");
  scanner.scanFile(0);
  return doc;
}

Document decode(const std::vector<uint8_t>& bytes) {
  return decode(bytes.data(), bytes.size());
}

Document decode(std::string_view bytes) {
  return decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

Document decodeFragment(const std::vector<uint8_t>& bytes) {
  Document doc;
  doc.pxl.resize(1);
  detail::Scanner scanner(doc, nullptr, 0, detail::OffsetMap{}, "");
  scanner.decodeFragment(bytes, doc.pxl[0]);
  return doc;
}

Document scanFile(const std::string& path, const std::function<void(const Operator&)>& onOperator) {
  Document doc;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st = {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    doc.problems.push_back({0, "cannot read " + path});
    return doc;
  }
  size_t size = size_t(st.st_size);
  void* map = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  close(fd);
  if (size && map == MAP_FAILED) {
    doc.problems.push_back({0, "cannot read " + path});
    return doc;
  }
  if (map) madvise(map, size, MADV_SEQUENTIAL);
  // The pages of the file already read are given back as the scan goes on, so that the memory the
  // mapping holds stays bounded too.
  const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
  size_t released = 0;
  std::function<void(size_t)> done = [&](size_t offset) {
    size_t upTo = offset / pageSize * pageSize;
    if (upTo >= released + (256u << 10)) {
      madvise(static_cast<uint8_t*>(map) + released, upTo - released, MADV_DONTNEED);
      released = upTo;
    }
  };
  detail::Scanner scanner(doc, static_cast<const uint8_t*>(map), size, detail::OffsetMap{}, "");
  scanner.streamTo(&onOperator, &done);
  scanner.scanFile(0);
  if (map) munmap(map, size);
  return doc;
}

Document decodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Document doc;
    doc.problems.push_back({0, "cannot read " + path});
    return doc;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes);
}

}  // namespace pxl
