// Internals of the decoder shared by the scanner and the structure checker.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pxldump/pxl.h"
#include "raster_internal.h"

namespace pxl::detail {

// Maps offsets in a buffer to offsets in the file: a stream body is joined from the data of
// several ReadStream blocks, each chunk {body offset, file offset}. Empty: the buffer is the file.
struct OffsetMap {
  std::vector<std::pair<size_t, size_t>> chunks;
  size_t operator()(size_t bodyOffset) const;
};

std::string hex(unsigned value);

class Scanner;
struct GroupInfo;

// The structure checks of one stream, operator by operator (check.cpp): what is open (session,
// data source, page, a Begin/Read/End group, a stream definition) and the graphics state.
class StreamCheck {
 public:
  StreamCheck(Scanner& scanner, PxlStream& stream, bool isBody);
  void check(const Operator& op);
  void finish(size_t endOffset);

 private:
  void report(size_t offset, const std::string& message);
  void nesting(size_t offset, const std::string& message);

  Scanner& s_;
  PxlStream& stream_;
  bool isBody_;
  bool session_, dataSource_, page_;
  size_t sessionAt_ = 0, pageAt_ = 0, openAt_ = 0;  // offsets of the operators that opened them
  const GroupInfo* open_ = nullptr;
  ColorTracker colors_;           // the colour space, saved by PushGS
  std::optional<Raster> raster_;  // the open image or raster pattern
  std::optional<RasterDecoder> decoder_;
  NamedStream named_;  // the stream being defined
  OffsetMap namedMap_;
};

class Scanner {
 public:
  Scanner(Document& doc, const uint8_t* buf, size_t end, OffsetMap map, std::string prefix)
      : doc_(doc), buf_(buf), end_(end), map_(std::move(map)), prefix_(std::move(prefix)) {}

  // The whole file: UELs, PJL lines and PCL XL streams.
  void scanFile(size_t pos);
  // The body of a named stream: an optional stream header, then operators.
  void decodeBody(const std::vector<uint8_t>& body, PxlStream& out);
  // A fragment: decoded like a body, checked operator by operator only.
  void decodeFragment(const std::vector<uint8_t>& bytes, PxlStream& out) {
    fragment_ = true;
    decodeBody(bytes, out);
  }
  // Top-level operators are checked as they are read and handed to `sink` one by one, then
  // dropped: the streams of the document keep no operators.
  void streamTo(const std::function<void(const Operator&)>* sink, const std::function<void(size_t)>* done) {
    sink_ = sink;
    done_ = done;
  }

 private:
  friend class StreamCheck;
  void problem(size_t bodyOffset, const std::string& message);
  bool looksLikeHeader(size_t pos) const;
  size_t header(size_t pos, PxlStream& stream, bool& stop);
  size_t tokens(size_t pos, std::vector<Operator>& ops);
  size_t skipToUel(size_t pos) const;
  // Structure checks of one decoded stream (check.cpp); bodies of named streams are decoded and
  // checked from here when their EndStream is reached.
  void checkStream(PxlStream& stream, bool isBody);
  // Streaming: checks and hands over the operators before the last one (its embedded data may
  // still follow), or all of them.
  void handOver(std::vector<Operator>& ops, bool all);

  Document& doc_;
  const uint8_t* buf_;
  size_t end_;
  OffsetMap map_;
  std::string prefix_;  // put in front of every problem message (names the stream body)
  bool topLevel_ = true;
  bool lastStopped_ = false;       // the tokenizer stopped at a tag it does not know
  bool lastWasOperator_ = false;   // the last token was an operator (embedded data may follow)
  std::set<std::string> defined_;  // named streams defined so far and not removed
  int depth_ = 0;                  // how deep this body lies in stream definitions
  bool fragment_ = false;          // a fragment: no checks of nesting and order
  const std::function<void(const Operator&)>* sink_ = nullptr;
  const std::function<void(size_t)>* done_ = nullptr;  // streaming: the bytes before this are read
  StreamCheck* live_ = nullptr;  // streaming: the check of the top-level stream being read
  size_t lastOpOffset_ = 0;      // streaming: the offset of the last operator handed over
};

}  // namespace pxl::detail
