// Structure checks of a decoded PCL XL stream: required attributes, the nesting of sessions,
// pages and the Begin/Read/End groups, and the lengths of embedded data against the attributes
// that announce them.
#include <cmath>
#include <optional>
#include <string_view>

#include "decode_internal.h"
#include "pxldump/raster.h"
#include "raster_internal.h"
#include "tables.h"

namespace pxl::detail {
namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    size_t end = text.find(sep);
    std::string_view part = text.substr(0, end);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

// The missing attributes of an operator by its table row; empty when all are there.
std::vector<std::string> missingAttributes(const Operator& op, const OperatorInfo& info) {
  std::vector<std::string> missing;
  for (std::string_view item : split(info.required, ' ')) {
    size_t arrow = item.find('>');
    if (arrow != std::string_view::npos) {
      if (op.has(item.substr(0, arrow)) && !op.has(item.substr(arrow + 1))) {
        missing.push_back(std::string(item.substr(arrow + 1)) + " (needed with " +
                          std::string(item.substr(0, arrow)) + ")");
      }
      continue;
    }
    bool satisfied = false;
    for (std::string_view alternative : split(item, '|')) {
      bool all = true;
      for (std::string_view name : split(alternative, '+')) all = all && op.has(name);
      satisfied = satisfied || all;
    }
    if (!satisfied)
      missing.push_back(item.find_first_of("|+") == std::string_view::npos ? std::string(item)
                                                                           : "one of " + std::string(item));
  }
  return missing;
}

// Stream definitions inside stream bodies are decoded down to this depth.
constexpr int kMaxStreamDepth = 8;

// Attributes that are counts, sizes, codes or ids: an integer scalar. The checks below read them.
const char* const kIntegerAttributes[] = {
    "StartLine",        "BlockHeight",      "CompressMode",     "SourceWidth",     "SourceHeight",
    "ColorMapping",     "ColorDepth",       "ColorSpace",       "PaletteDepth",    "NumberOfPoints",
    "PointType",        "StreamDataLength", "FontHeaderLength", "CharDataSize",    "DataOrg",
    "PadBytesMultiple", "BlockByteLength",  "PatternDefineID",  "PatternSelectID", "PageCopies",
};
// Attributes that are names: a ubyte or uint16 array.
const char* const kNameAttributes[] = {"StreamName", "FontName"};

// What is wrong with the type of an attribute, or nothing.
std::optional<std::string> typeFault(const Attribute& a) {
  const Value& v = a.value;
  for (const char* name : kIntegerAttributes) {
    if (a.name == name && (v.shape != Shape::Scalar || !v.isInteger())) {
      return a.name + " must be an integer scalar, not " + v.typeName();
    }
  }
  for (const char* name : kNameAttributes) {
    if (a.name == name && (v.shape != Shape::Array || (v.elem != Elem::UByte && v.elem != Elem::UInt16))) {
      return a.name + " must be a ubyte or uint16 array, not " + v.typeName();
    }
  }
  return std::nullopt;
}

}  // namespace

enum class Group { None, Stream, Image, RastPattern, FontHeader, Char };

struct GroupInfo {
  Group group;
  const char* begin;
  const char* read;
  const char* end;
};

const GroupInfo kGroups[] = {
    {Group::Stream, "BeginStream", "ReadStream", "EndStream"},
    {Group::Image, "BeginImage", "ReadImage", "EndImage"},
    {Group::RastPattern, "BeginRastPattern", "ReadRastPattern", "EndRastPattern"},
    {Group::FontHeader, "BeginFontHeader", "ReadFontHeader", "EndFontHeader"},
    {Group::Char, "BeginChar", "ReadChar", "EndChar"},
};

static const GroupInfo* groupOf(const std::string& name, int which) {
  for (const GroupInfo& g : kGroups) {
    const char* n = which == 0 ? g.begin : which == 1 ? g.read : g.end;
    if (name == n) return &g;
  }
  return nullptr;
}

StreamCheck::StreamCheck(Scanner& scanner, PxlStream& stream, bool isBody)
    : s_(scanner), stream_(stream), isBody_(isBody), session_(isBody), dataSource_(isBody), page_(isBody) {}

void StreamCheck::report(size_t offset, const std::string& message) {
  s_.doc_.problems.push_back({offset, s_.prefix_ + message});
}

// Faults of nesting and order, which a fragment of a stream is not checked for.
void StreamCheck::nesting(size_t offset, const std::string& message) {
  if (!s_.fragment_) report(offset, message);
}

namespace {
std::string at(size_t offset) {
  return " (at offset " + std::to_string(offset) + ")";
}
}  // namespace

void StreamCheck::check(const Operator& op) {
  const OperatorInfo* info = findOperator(op.tag);
  if (!info) return;

  for (const std::string& m : missingAttributes(op, *info)) report(op.offset, op.name + " lacks " + m);
  for (const Attribute& a : op.attrs) {
    if (std::optional<std::string> fault = typeFault(a)) report(a.value.offset, op.name + ": " + *fault);
  }

  // Embedded data where the operator needs it.
  bool needsData = info->data == Data::Always || (info->data == Data::IfPoints && op.has("NumberOfPoints"));
  if (needsData && !op.hasData) report(op.offset, op.name + " is not followed by its embedded data");
  if (info->data == Data::IfPoints && op.hasData && !op.has("NumberOfPoints")) {
    report(op.dataOffset, op.name + " has embedded data but no NumberOfPoints");
  }

  // Begin / Read / End groups.
  const GroupInfo* begins = groupOf(op.name, 0);
  const GroupInfo* reads = groupOf(op.name, 1);
  const GroupInfo* ends = groupOf(op.name, 2);
  if (open_ && reads != open_ && ends != open_) {
    nesting(op.offset, op.name + " inside " + open_->begin + at(openAt_) + "; only " + open_->read + " and " +
                           open_->end + " may follow it");
  }
  if (!open_ && (reads || ends)) {
    const GroupInfo* g = reads ? reads : ends;
    nesting(op.offset, op.name + " without " + g->begin);
  }

  // Sessions and pages.
  if (op.name == "BeginSession") {
    if (isBody_)
      nesting(op.offset, "BeginSession inside a stream body");
    else if (session_)
      nesting(op.offset, "BeginSession inside the session opened" + at(sessionAt_));
    session_ = true;
    sessionAt_ = op.offset;
  } else if (op.name == "EndSession") {
    if (isBody_)
      nesting(op.offset, "EndSession inside a stream body");
    else if (!session_)
      nesting(op.offset, "EndSession without BeginSession");
    else if (page_)
      nesting(op.offset, "EndSession while the page begun" + at(pageAt_) + " is open");
    if (!isBody_ && session_ && dataSource_) nesting(op.offset, "EndSession while the data source is open");
    session_ = dataSource_ = page_ = false;
  } else if (op.name == "OpenDataSource") {
    if (!session_)
      nesting(op.offset, "OpenDataSource outside a session");
    else if (dataSource_)
      nesting(op.offset, "OpenDataSource while a data source is open");
    auto org = intAttr(op, "DataOrg");
    if (org && *org != 1) {
      report(op.offset, "DataOrg " + std::to_string(*org) + " does not match the low-byte-first binding");
    }
    dataSource_ = true;
  } else if (op.name == "CloseDataSource") {
    if (!dataSource_ || isBody_)
      nesting(op.offset, "CloseDataSource without an open data source");
    else if (page_)
      nesting(op.offset, "CloseDataSource while the page begun" + at(pageAt_) + " is open");
    dataSource_ = false;
  } else if (op.name == "BeginPage") {
    if (isBody_)
      nesting(op.offset, "BeginPage inside a stream body");
    else if (!session_)
      nesting(op.offset, "BeginPage outside a session");
    else if (!dataSource_)
      nesting(op.offset, "BeginPage without an open data source");
    if (page_ && !isBody_) nesting(op.offset, "BeginPage inside the page begun" + at(pageAt_));
    page_ = true;
    pageAt_ = op.offset;
    colors_.reset();
  } else if (op.name == "EndPage") {
    if (isBody_)
      nesting(op.offset, "EndPage inside a stream body");
    else if (!page_)
      nesting(op.offset, "EndPage without BeginPage");
    page_ = isBody_;
  } else if (info->scope == Scope::Page && !page_) {
    nesting(op.offset, op.name + " outside a page");
  } else if (info->scope == Scope::Session && !session_) {
    nesting(op.offset, op.name + " outside a session");
  }

  // Graphics state.
  if (op.name == "PushGS") colors_.push();
  if (op.name == "PopGS" && !colors_.pop() && !isBody_)
    nesting(op.offset, "PopGS without PushGS on this page");
  if (op.name == "SetColorSpace") colors_.set(int(intAttr(op, "ColorSpace").value_or(-1)));
  if (op.name == "ExecStream") colors_.streamRun();

  // Stream definitions and their use.
  if (op.name == "ReadStream" && op.hasData) {
    auto length = intAttr(op, "StreamDataLength");
    if (length && uint64_t(*length) != op.dataLength) {
      report(op.dataOffset, "ReadStream data of " + std::to_string(op.dataLength) +
                                " bytes, StreamDataLength says " + std::to_string(*length));
    }
  }
  if (op.name == "BeginStream") {
    named_ = NamedStream{};
    namedMap_ = OffsetMap{};
    named_.offset = op.offset;
    named_.name = textAttr(op, "StreamName").value_or("");
  } else if (op.name == "ReadStream" && open_ == reads && reads) {
    namedMap_.chunks.push_back({named_.body.size(), op.dataOffset});
    named_.body.insert(named_.body.end(), op.data.begin(), op.data.end());
  } else if (op.name == "EndStream" && open_ == ends && ends) {
    named_.decoded.resize(1);
    Scanner body(s_.doc_, nullptr, 0, namedMap_, s_.prefix_ + "in stream \"" + named_.name + "\": ");
    body.depth_ = s_.depth_ + 1;
    if (named_.body.empty()) {
      report(op.offset, "stream \"" + named_.name + "\" has no data");
    } else if (body.depth_ > kMaxStreamDepth) {
      report(op.offset, "stream \"" + named_.name + "\" is defined inside " +
                            std::to_string(kMaxStreamDepth) + " other definitions; its body is not decoded");
    } else {
      body.decodeBody(named_.body, named_.decoded[0]);
    }
    s_.defined_.insert(named_.name);
    stream_.streams.push_back(std::move(named_));
    named_ = NamedStream{};
  } else if (op.name == "ExecStream" || op.name == "RemoveStream") {
    std::optional<std::string> name = textAttr(op, "StreamName");
    if (name && !isBody_ && !s_.defined_.count(*name)) {
      nesting(op.offset, op.name + " of stream \"" + *name + "\", which is not defined");
    }
    if (name && op.name == "RemoveStream") s_.defined_.erase(*name);
  }

  // Images and raster_ patterns.
  if (begins && (begins->group == Group::Image || begins->group == Group::RastPattern)) {
    raster_ = describeRaster(op, colors_.current());
    decoder_.reset();
    // A missing attribute has been reported above.
    if (!raster_->error.empty() && raster_->error.rfind("no integer", 0) != 0)
      report(op.offset, op.name + ": " + raster_->error);
    else if (raster_->bitsPerPixel)
      decoder_.emplace((uint64_t(raster_->width) * raster_->bitsPerPixel + 7) / 8);
  } else if (reads && raster_ && (reads->group == Group::Image || reads->group == Group::RastPattern) &&
             open_ == reads) {
    auto start = intAttr(op, "StartLine"), height = intAttr(op, "BlockHeight"),
         mode = intAttr(op, "CompressMode");
    if (start && height && *start + *height > int64_t(raster_->height)) {
      report(op.offset, op.name + " lines " + std::to_string(*start) + " to " +
                            std::to_string(*start + *height - 1) + " beyond SourceHeight " +
                            std::to_string(raster_->height));
    }
    if (mode && (*mode < 0 || *mode > 3))
      report(op.offset, op.name + " with unknown CompressMode " + std::to_string(*mode));
    auto blockBytes = intAttr(op, "BlockByteLength");
    if (blockBytes && op.hasData && uint64_t(*blockBytes) != op.dataLength) {
      report(op.dataOffset, op.name + " data of " + std::to_string(op.dataLength) +
                                " bytes, BlockByteLength says " + std::to_string(*blockBytes));
    }
    if (mode && *mode == eJPEGCompression) {
      if (op.hasData && (op.data.size() < 2 || op.data[0] != 0xFF || op.data[1] != 0xD8)) {
        report(op.dataOffset, op.name + " JPEG data does not begin with a start-of-image marker");
      }
    } else if (mode && height && decoder_ && op.hasData && *mode >= 0 && *mode <= 3 && *height >= 0) {
      uint32_t pad = uint32_t(intAttr(op, "PadBytesMultiple").value_or(4));
      try {
        decoder_->block(uint8_t(*mode), op.data.data(), op.data.size(), uint32_t(*height), pad);
      } catch (const RasterError& e) {
        report(op.dataOffset + e.offset, op.name + " data: " + e.what());
      }
    }
  }
  if (ends && (ends->group == Group::Image || ends->group == Group::RastPattern)) {
    raster_.reset();
    decoder_.reset();
  }

  // Fonts and characters.
  if (op.name == "ReadFontHeader" && op.hasData) {
    auto length = intAttr(op, "FontHeaderLength");
    if (length && uint64_t(*length) != op.dataLength) {
      report(op.dataOffset, "ReadFontHeader data of " + std::to_string(op.dataLength) +
                                " bytes, FontHeaderLength says " + std::to_string(*length));
    }
  }
  if (op.name == "ReadChar" && op.hasData) {
    auto size = intAttr(op, "CharDataSize");
    if (size && uint64_t(*size) != op.dataLength) {
      report(op.dataOffset, "ReadChar data of " + std::to_string(op.dataLength) +
                                " bytes, CharDataSize says " + std::to_string(*size));
    }
  }

  // Path points.
  if (info->data == Data::IfPoints && op.hasData) {
    auto count = intAttr(op, "NumberOfPoints"), type = intAttr(op, "PointType");
    if (count && type) {
      int64_t pointBytes = *type <= 1 ? 2 : *type <= 3 ? 4 : 0;
      if (!pointBytes) {
        report(op.offset, op.name + " with unknown PointType " + std::to_string(*type));
      } else if (uint64_t(*count * pointBytes) != op.dataLength) {
        report(op.dataOffset, op.name + " data of " + std::to_string(op.dataLength) + " bytes for " +
                                  std::to_string(*count) + " points of " + std::to_string(pointBytes) +
                                  " bytes");
      }
      if ((op.name == "BezierPath" || op.name == "BezierRelPath") && *count % 3 != 0) {
        report(op.offset, op.name + " with " + std::to_string(*count) + " points, not a multiple of 3");
      }
    }
  }

  // Update the open_ group last, so that the checks above see the group the operator is in.
  if (begins && !open_) {
    open_ = begins;
    openAt_ = op.offset;
  } else if (ends && open_ == ends) {
    open_ = nullptr;
    openAt_ = 0;
  }
}

void StreamCheck::finish(size_t endOffset) {
  if (open_) nesting(endOffset, std::string("stream ends inside ") + open_->begin + at(openAt_));
  if (!isBody_) {
    if (page_) nesting(endOffset, "stream ends inside the page begun" + at(pageAt_));
    if (session_)
      nesting(endOffset, "stream ends inside the session begun" + at(sessionAt_) + " (no EndSession)");
  }
}

void Scanner::checkStream(PxlStream& stream, bool isBody) {
  if (live_) {  // streaming: the operators have been checked as they were read
    StreamCheck* check = live_;
    live_ = nullptr;
    check->finish(stream.ops.empty() ? lastOpOffset_ ? lastOpOffset_ : stream.offset
                                     : stream.ops.back().offset);
    return;
  }
  StreamCheck check(*this, stream, isBody);
  for (const Operator& op : stream.ops) check.check(op);
  check.finish(stream.ops.empty() ? stream.offset : stream.ops.back().offset);
}

}  // namespace pxl::detail
