#include "pxldump/raster.h"

#include <algorithm>
#include <optional>
#include <string>

#include "raster_internal.h"

namespace pxl {

std::vector<uint8_t> unpackRle(const uint8_t* data, size_t length) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < length) {
    uint8_t control = data[i];
    if (control < 128) {
      size_t n = size_t(control) + 1;
      if (length - i - 1 < n) {
        throw RasterError(i, "run-length literal of " + std::to_string(n) + " bytes with " +
                                 std::to_string(length - i - 1) + " left");
      }
      out.insert(out.end(), data + i + 1, data + i + 1 + n);
      i += 1 + n;
    } else if (control > 128) {
      if (i + 1 >= length) throw RasterError(i, "run-length repeat without its byte");
      out.insert(out.end(), size_t(257 - control), data[i + 1]);
      i += 2;
    } else {
      ++i;  // 128: no operation
    }
  }
  return out;
}

std::vector<uint8_t> unpackRle(const std::vector<uint8_t>& data) {
  return unpackRle(data.data(), data.size());
}

void applyDeltaRow(const uint8_t* commands, size_t length, std::vector<uint8_t>& seed) {
  size_t i = 0;
  size_t position = 0;  // the byte after the last replaced one
  while (i < length) {
    size_t commandAt = i;
    uint8_t command = commands[i++];
    size_t count = size_t(command >> 5) + 1;
    size_t offset = command & 0x1F;
    if (offset == 31) {
      uint8_t more;
      do {
        if (i >= length)
          throw RasterError(commandAt, "delta-row offset continues past the end of the row data");
        more = commands[i++];
        offset += more;
      } while (more == 255);
    }
    if (length - i < count) {
      throw RasterError(commandAt, "delta-row command replaces " + std::to_string(count) + " bytes, " +
                                       std::to_string(length - i) + " left");
    }
    position += offset;
    if (position + count > seed.size()) {
      throw RasterError(commandAt, "delta-row replacement at byte " + std::to_string(position) + " of " +
                                       std::to_string(count) + " bytes passes the row end (" +
                                       std::to_string(seed.size()) + " bytes)");
    }
    std::copy(commands + i, commands + i + count, seed.begin() + position);
    position += count;
    i += count;
  }
}

std::vector<std::vector<uint8_t>> RasterDecoder::block(uint8_t compressMode, const uint8_t* data,
                                                       size_t length, uint32_t blockHeight,
                                                       uint32_t padBytes) {
  std::vector<std::vector<uint8_t>> rows;
  if (padBytes == 0) padBytes = 1;
  size_t padded = (rowBytes_ + padBytes - 1) / padBytes * padBytes;
  auto splitRows = [&](const uint8_t* bytes, size_t n, const char* what) {
    if (n != padded * blockHeight) {
      throw RasterError(0, std::to_string(n) + " bytes of " + what + " data for " +
                               std::to_string(blockHeight) + " rows of " + std::to_string(padded) +
                               " bytes (" + std::to_string(padded * blockHeight) + " expected)");
    }
    for (uint32_t r = 0; r < blockHeight; ++r) {
      seed_.assign(bytes + r * padded, bytes + r * padded + rowBytes_);
      rows.push_back(seed_);
    }
  };
  switch (compressMode) {
    case eNoCompression:
      splitRows(data, length, "uncompressed");
      break;
    case eRLECompression: {
      std::vector<uint8_t> out = unpackRle(data, length);
      splitRows(out.data(), out.size(), "decompressed run-length");
      break;
    }
    case eDeltaRowCompression: {
      size_t i = 0;
      for (uint32_t r = 0; r < blockHeight; ++r) {
        if (length - i < 2)
          throw RasterError(i, "delta-row data ends before row " + std::to_string(r) + " of " +
                                   std::to_string(blockHeight));
        size_t n = data[i] | data[i + 1] << 8;
        if (length - i - 2 < n) {
          throw RasterError(i, "delta-row row " + std::to_string(r) + " of " + std::to_string(n) +
                                   " bytes with " + std::to_string(length - i - 2) + " left");
        }
        try {
          applyDeltaRow(data + i + 2, n, seed_);
        } catch (const RasterError& e) {
          throw RasterError(i + 2 + e.offset, "row " + std::to_string(r) + ": " + e.what());
        }
        rows.push_back(seed_);
        i += 2 + n;
      }
      if (i != length) {
        throw RasterError(i, std::to_string(length - i) + " bytes of delta-row data left after " +
                                 std::to_string(blockHeight) + " rows");
      }
      break;
    }
    case eJPEGCompression:
      throw RasterError(0, "JPEG data is not decoded here");
    default:
      throw RasterError(0, "unknown CompressMode " + std::to_string(compressMode));
  }
  return rows;
}

namespace detail {

Raster describeRaster(const Operator& begin, int colorSpace) {
  Raster r;
  r.pattern = begin.name == "BeginRastPattern";
  r.offset = begin.offset;
  r.colorSpace = colorSpace;
  auto get = [&](std::string_view name) -> int64_t {
    std::optional<int64_t> v = intAttr(begin, name);
    if (!v && r.error.empty()) r.error = "no integer " + std::string(name);
    return v.value_or(0);
  };
  int64_t width = get("SourceWidth"), height = get("SourceHeight");
  int64_t mapping = get("ColorMapping"), depth = get("ColorDepth");
  r.width = uint32_t(std::max<int64_t>(width, 0));
  r.height = uint32_t(std::max<int64_t>(height, 0));
  r.colorMapping = uint8_t(mapping);
  r.colorDepth = uint8_t(depth);
  if (const Attribute* a = begin.find("DestinationSize")) {
    if (a->value.isInteger()) r.destinationSize = a->value.ints();
  }
  if (r.pattern && begin.has("PatternDefineID")) r.patternId = get("PatternDefineID");
  if (!r.error.empty()) return r;
  if (depth < 0 || depth > 2) {
    r.error = "unknown ColorDepth " + std::to_string(depth);
    return r;
  }
  if (mapping < 0 || mapping > 1) {
    r.error = "unknown ColorMapping " + std::to_string(mapping);
    return r;
  }
  uint32_t bits = depth == 0 ? 1 : depth == 1 ? 4 : 8;
  uint32_t components = mapping == 1 ? 1 : colorSpace == 1 ? 1 : (colorSpace == 2 || colorSpace == 6) ? 3 : 0;
  r.bitsPerPixel = bits * components;
  if ((uint64_t(r.width) * r.bitsPerPixel + 7) / 8 > kMaxRowBytes || r.height > kMaxRows) {
    r.error = "too large to decode (" + std::to_string(r.width) + " x " + std::to_string(r.height) + ")";
  }
  return r;
}

}  // namespace detail

std::vector<Raster> rasters(const PxlStream& stream) {
  using detail::intAttr;
  std::vector<Raster> out;
  detail::ColorTracker colors;
  std::optional<RasterDecoder> decoder;
  bool inside = false;
  for (const Operator& op : stream.ops) {
    if (op.name == "BeginPage") colors.reset();
    if (op.name == "PushGS") colors.push();
    if (op.name == "PopGS") colors.pop();
    if (op.name == "ExecStream") colors.streamRun();
    if (op.name == "SetColorSpace") {
      colors.set(int(intAttr(op, "ColorSpace").value_or(-1)));
    }
    if (op.name == "BeginImage" || op.name == "BeginRastPattern") {
      out.push_back(detail::describeRaster(op, colors.current()));
      decoder.reset();
      inside = true;
      Raster& r = out.back();
      if (r.error.empty()) r.rows.resize(r.height);
      if (r.error.empty() && r.bitsPerPixel) decoder.emplace((uint64_t(r.width) * r.bitsPerPixel + 7) / 8);
      if (r.error.empty() && !r.bitsPerPixel) r.error = "direct pixels in an unknown colour space";
    } else if ((op.name == "ReadImage" || op.name == "ReadRastPattern") && inside) {
      Raster& r = out.back();
      std::optional<int64_t> start = intAttr(op, "StartLine"), height = intAttr(op, "BlockHeight"),
                             mode = intAttr(op, "CompressMode");
      if (!start || !height || !mode || *height < 0) {
        if (r.error.empty())
          r.error = op.name + " at offset " + std::to_string(op.offset) + " lacks its line attributes";
        continue;
      }
      uint8_t m = uint8_t(*mode);
      r.compressModes.push_back(m);
      if (m == eJPEGCompression) {
        r.jpeg.push_back(op.data);
        continue;
      }
      if (!decoder || !r.error.empty()) continue;
      try {
        auto rows = decoder->block(m, op.data.data(), op.data.size(), uint32_t(*height),
                                   uint32_t(intAttr(op, "PadBytesMultiple").value_or(4)));
        int64_t line = *start;
        for (size_t k = 0; k < rows.size(); ++k) {
          int64_t at = line + int64_t(k);
          if (at >= 0 && uint64_t(at) < r.rows.size()) r.rows[size_t(at)] = std::move(rows[k]);
        }
      } catch (const RasterError& e) {
        r.error = op.name + " at offset " + std::to_string(op.offset) + ": " + e.what();
      }
    } else if (op.name == "EndImage" || op.name == "EndRastPattern") {
      inside = false;
      decoder.reset();
    }
  }
  return out;
}

std::vector<Raster> rasters(const Document& doc) {
  std::vector<Raster> out;
  for (const PxlStream& s : doc.pxl) {
    for (Raster& r : rasters(s)) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace pxl
