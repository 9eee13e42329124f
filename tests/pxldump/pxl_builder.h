// Builds printer files byte by byte for the reader's tests:
//
//   PxlBuilder b;
//   b.uel().pjl("@PJL ENTER LANGUAGE=PCLXL").header().openSession().beginPage();
//   b.u16xy(100, 100).attr("Point").op("SetCursor");
//   b.endPage().closeSession().uel();
//   pxl::Document doc = pxl::decode(b.bytes());
//
// Values are written low byte first; attributes and operators are named by their protocol names.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "pxldump/pxl.h"

class PxlBuilder {
 public:
  const std::vector<uint8_t>& bytes() const { return out_; }
  size_t size() const { return out_.size(); }

  PxlBuilder& raw(std::initializer_list<uint8_t> b) {
    out_.insert(out_.end(), b);
    return *this;
  }
  PxlBuilder& raw(const std::vector<uint8_t>& b) {
    out_.insert(out_.end(), b.begin(), b.end());
    return *this;
  }
  PxlBuilder& text(const std::string& s) {
    out_.insert(out_.end(), s.begin(), s.end());
    return *this;
  }
  PxlBuilder& uel() { return text("\x1B%-12345X"); }
  PxlBuilder& pjl(const std::string& line) { return text(line + "\r\n"); }
  PxlBuilder& header(const std::string& tail = "2;1;") { return text(") HP-PCL XL;" + tail + "\n"); }

  // Scalars, pairs and boxes: the tag, then the values.
  PxlBuilder& ub(uint8_t v) { return tag(0xC0).le(v, 1); }
  PxlBuilder& u16(uint16_t v) { return tag(0xC1).le(v, 2); }
  PxlBuilder& u32(uint32_t v) { return tag(0xC2).le(v, 4); }
  PxlBuilder& s16(int16_t v) { return tag(0xC3).le(uint16_t(v), 2); }
  PxlBuilder& s32(int32_t v) { return tag(0xC4).le(uint32_t(v), 4); }
  PxlBuilder& r32(float v) { return tag(0xC5).real(v); }
  PxlBuilder& ubxy(uint8_t x, uint8_t y) { return tag(0xD0).le(x, 1).le(y, 1); }
  PxlBuilder& u16xy(uint16_t x, uint16_t y) { return tag(0xD1).le(x, 2).le(y, 2); }
  PxlBuilder& s16xy(int16_t x, int16_t y) { return tag(0xD3).le(uint16_t(x), 2).le(uint16_t(y), 2); }
  PxlBuilder& r32xy(float x, float y) { return tag(0xD5).real(x).real(y); }
  PxlBuilder& u16box(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return tag(0xE1).le(a, 2).le(b, 2).le(c, 2).le(d, 2);
  }
  PxlBuilder& s16box(int16_t a, int16_t b, int16_t c, int16_t d) {
    return tag(0xE3).le(uint16_t(a), 2).le(uint16_t(b), 2).le(uint16_t(c), 2).le(uint16_t(d), 2);
  }
  // Arrays with a uint16 element count (or a ubyte count with shortCount).
  PxlBuilder& ubArray(const std::vector<uint8_t>& v, bool shortCount = false) {
    count(0xC8, v.size(), shortCount);
    return raw(v);
  }
  PxlBuilder& ubText(const std::string& s) { return ubArray(std::vector<uint8_t>(s.begin(), s.end())); }
  PxlBuilder& u16Array(const std::vector<uint16_t>& v, bool shortCount = false) {
    count(0xC9, v.size(), shortCount);
    for (uint16_t x : v) le(x, 2);
    return *this;
  }
  PxlBuilder& s16Array(const std::vector<int16_t>& v, bool shortCount = false) {
    count(0xCB, v.size(), shortCount);
    for (int16_t x : v) le(uint16_t(x), 2);
    return *this;
  }

  PxlBuilder& attr(const std::string& name) {
    auto id = pxl::attributeId(name);
    if (!id) throw std::invalid_argument("no attribute " + name);
    return attrId(uint8_t(*id));
  }
  PxlBuilder& attrId(uint8_t id) { return raw({0xF8, id}); }
  PxlBuilder& attrId16(uint16_t id) { return tag(0xF9).le(id, 2); }
  PxlBuilder& op(const std::string& name) {
    auto t = pxl::operatorTag(name);
    if (!t) throw std::invalid_argument("no operator " + name);
    return tag(*t);
  }
  // Embedded data with a one-byte (0xFB) or four-byte (0xFA) length.
  PxlBuilder& dataByte(const std::vector<uint8_t>& d) {
    raw({0xFB, uint8_t(d.size())});
    return raw(d);
  }
  PxlBuilder& dataLong(const std::vector<uint8_t>& d) {
    tag(0xFA).le(uint32_t(d.size()), 4);
    return raw(d);
  }

  // Frames of a well-formed job.
  PxlBuilder& openSession() {
    u16xy(600, 600)
        .attr("UnitsPerMeasure")
        .ub(0)
        .attr("Measure")
        .ub(2)
        .attr("ErrorReport")
        .op("BeginSession");
    return ub(0).attr("SourceType").ub(1).attr("DataOrg").op("OpenDataSource");
  }
  PxlBuilder& beginPage() { return ub(0).attr("Orientation").ub(2).attr("MediaSize").op("BeginPage"); }
  PxlBuilder& endPage() { return u16(1).attr("PageCopies").op("EndPage"); }
  PxlBuilder& closeSession() { return op("CloseDataSource").op("EndSession"); }
  // The attributes of BeginImage (BeginRastPattern adds its pattern id and persistence).
  PxlBuilder& rasterHead(uint8_t mapping, uint8_t depth, uint16_t width, uint16_t height, uint16_t destWidth,
                         uint16_t destHeight) {
    ub(mapping).attr("ColorMapping").ub(depth).attr("ColorDepth").u16(width).attr("SourceWidth");
    return u16(height).attr("SourceHeight").u16xy(destWidth, destHeight).attr("DestinationSize");
  }
  // The attributes of ReadImage and ReadRastPattern.
  PxlBuilder& blockHead(uint16_t startLine, uint16_t blockHeight, uint8_t compressMode) {
    return u16(startLine)
        .attr("StartLine")
        .u16(blockHeight)
        .attr("BlockHeight")
        .ub(compressMode)
        .attr("CompressMode");
  }

 private:
  PxlBuilder& tag(uint8_t t) {
    out_.push_back(t);
    return *this;
  }
  PxlBuilder& le(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  PxlBuilder& real(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return le(bits, 4);
  }
  void count(uint8_t arrayTag, size_t n, bool shortCount) {
    tag(arrayTag);
    if (shortCount) {
      tag(0xC0).le(uint32_t(n), 1);
    } else {
      tag(0xC1).le(uint32_t(n), 2);
    }
  }

  std::vector<uint8_t> out_;
};
