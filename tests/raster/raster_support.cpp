/*
 * Builds synthetic test images, writes them as BMP files, plays render jobs that use them and
 * turns the images of the output back into RGB pixels for comparison. A test creates pixels with
 * the two generators, stores them through the fixture in its own directory, and names the stored
 * file in the page body it plays. Playing starts from the printer's default device mode, applies
 * the caller's edit, and returns the raw bytes together with their decoded document. That document
 * then goes to the image decoder or to the operator listing. The fixture's setup must have run
 * first, because it provides the image directory and the module handle the core library relies on.
 */
#include "raster_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/render_job.h"
#include "frame/jobsettings.h"
#include "settings/oemdevcore.h"

namespace rastertest {

namespace {
// Scrambles the bits without any state, so the same position and seed give the same noise on every
// run. Zero maps to zero.
uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352D;
  v ^= v >> 15;
  v *= 0x846CA68B;
  v ^= v >> 16;
  return v;
}
void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace

TestImage MakeImage(int width, int height, int bpp, uint32_t seed) {
  TestImage img;
  img.width = width;
  img.height = height;
  img.bpp = bpp;
  if (bpp <= 8) {
    size_t entries = size_t(1) << bpp;
    for (size_t i = 0; i < entries; ++i) {
      uint32_t c = Mix(uint32_t(i) * 2654435761u + seed) & 0xFFFFFF;
      // With 1 bit per pixel these two fixed entries are the whole palette, so the seed then
      // affects only the noisy rows.
      if (i == 0) c = 0xFFFFFF;  // white, so that rows have runs of white
      if (i == 1) c = 0x000000;
      img.palette.push_back(c);
    }
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t v;
      if (bpp <= 8) {
        uint32_t entries = 1u << bpp;
        // Bands of one entry, some noisy rows, and white margins.
        if (x < width / 8 || y % 7 == 0)
          v = 0;
        else if (y % 5 == 1)
          v = Mix(uint32_t(x * 31 + y * 977) + seed) % entries;
        else
          v = uint32_t((x / 3 + y / 4) % entries);
      } else {
        // Dividing by width - 1 makes the last column reach exactly 255; the max keeps a
        // one-pixel-wide image from dividing by zero.
        uint32_t r = uint32_t(x * 255 / std::max(1, width - 1));
        uint32_t g = uint32_t(y * 255 / std::max(1, height - 1));
        uint32_t b = ((x / 8 + y / 8) % 2) ? 0xC0 : 0x20;
        if (x > width / 2 && y > height / 2) r = g = b = 0xFF;  // a white corner
        // About one pixel in 16 gets a changed blue. This comes after the white corner is set, so
        // the corner is not uniform: some of its pixels become 0xFFFFEE.
        if ((Mix(uint32_t(x + y * width) + seed) & 15) == 0) b ^= 0x11;
        v = (r << 16) | (g << 8) | b;
      }
      img.pixels.push_back(v);
    }
  return img;
}

TestImage MakeDiscMask(int width, int height) {
  TestImage m;
  m.width = width;
  m.height = height;
  m.bpp = 1;
  m.palette = {0x000000, 0xFFFFFF};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Distances are taken from pixel centres, and the radius stops one pixel short of the edge.
      // For 10 x 10 the radius is 4, and row 0 lies 4.5 from the centre, so the border stays 0.
      double dx = x + 0.5 - width / 2.0, dy = y + 0.5 - height / 2.0;
      double r = std::min(width, height) / 2.0 - 1;
      m.pixels.push_back(dx * dx + dy * dy <= r * r ? 1 : 0);
    }
  return m;
}

void WriteBmp(const std::string& path, const TestImage& image, bool topDown) {
  const int bpp = image.bpp;
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take (120
  // + 31) / 32 * 4 = 16.
  const uint32_t stride = ((uint32_t(image.width) * bpp + 31) / 32) * 4;
  const uint32_t colors = bpp <= 8 ? (1u << bpp) : 0;
  const uint32_t offset = 14 + 40 + colors * 4;
  std::string s;
  s += "BM";
  Put32(s, offset + stride * image.height);
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, image.width);
  Put32(s, topDown ? uint32_t(-image.height) : uint32_t(image.height));  // negative: top row first
  Put16(s, 1);
  Put16(s, bpp);
  Put32(s, 0);
  Put32(s, stride * image.height);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, colors);
  Put32(s, 0);
  for (uint32_t i = 0; i < colors; ++i) {
    // A palette shorter than the declared colour count is filled up with black, since the pixel
    // offset in the header already counts every entry.
    uint32_t c = i < image.palette.size() ? image.palette[i] : 0;
    s += char(c & 0xFF);
    s += char((c >> 8) & 0xFF);
    s += char((c >> 16) & 0xFF);
    s += char(0);
  }
  for (int i = 0; i < image.height; ++i) {
    const int y = topDown ? i : image.height - 1 - i;
    std::string row(stride, '\0');
    for (int x = 0; x < image.width; ++x) {
      uint32_t v = image.pixels[(size_t)y * image.width + x];
      switch (bpp) {
        case 1:
          // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1. The row starts zeroed,
          // so only set pixels need writing.
          if (v) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
          break;
        case 4:
          row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
          break;
        case 8:
          row[x] = char(v);
          break;
        default: {
          size_t at = size_t(x) * (bpp / 8);
          row[at] = char(v & 0xFF);
          row[at + 1] = char((v >> 8) & 0xFF);
          row[at + 2] = char((v >> 16) & 0xFF);
          if (bpp == 32) row[at + 3] = 0;
        }
      }
    }
    s += row;
  }
  std::ofstream(path, std::ios::binary) << s;
}

namespace {
// Takes the rasters by value because each one is moved into its result. Pattern rasters are left
// out, so result indexes count only the other images.
std::vector<DecodedImage> Decode(const std::vector<const pxl::Operator*>& ops, std::vector<pxl::Raster> rasters) {
  std::vector<DecodedImage> out;
  for (pxl::Raster& r : rasters) {
    if (r.pattern) continue;
    DecodedImage d;
    d.width = r.width;
    d.height = r.height;
    // The colour space and palette in force at BeginImage.
    const pxl::Operator* space = nullptr;
    // The scan does not stop at the first match: the last SetColorSpace listed before the raster
    // wins.
    for (const pxl::Operator* op : ops)
      if (op->offset < r.offset && op->name == "SetColorSpace") space = op;
    int colorSpace = space ? (int)space->integer("ColorSpace") : -1;
    std::vector<uint8_t> palette;
    if (space && space->has("PaletteData")) palette = space->value("PaletteData").bytes();
    d.error = r.error;
    // JPEG data is handed over undecoded: rgb stays empty and the caller works from the raster
    // itself.
    if (!r.jpeg.empty()) {
      d.raster = r;
      out.push_back(d);
      continue;
    }
    const int depth = r.colorDepth == 0 ? 1 : r.colorDepth == 1 ? 4 : 8;
    const bool indexed = r.colorMapping == 1;
    // An error, whether already set on the raster or found here, ends the decoding. After a
    // missing row, rgb holds just the rows before it, so check error before indexing by width and
    // height.
    for (uint32_t y = 0; y < r.height && d.error.empty(); ++y) {
      if (y >= r.rows.size() || r.rows[y].empty()) {
        d.error = "row " + std::to_string(y) + " missing";
        break;
      }
      const std::vector<uint8_t>& row = r.rows[y];
      for (uint32_t x = 0; x < r.width; ++x) {
        uint32_t rgb = 0;
        if (indexed) {
          uint32_t v = depth == 8 ? row[x]
                       : depth == 4 ? ((x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4)
                                    : (row[x / 8] >> (7 - x % 8)) & 1;
          // Gray palettes hold one byte per entry, others three: index 2 reads bytes 6 to 8. An
          // index beyond the palette decodes as black.
          if (colorSpace == 1) {
            uint32_t g = v < palette.size() ? palette[v] : 0;
            rgb = g << 16 | g << 8 | g;
          } else if (3 * v + 2 < palette.size()) {
            rgb = uint32_t(palette[3 * v]) << 16 | uint32_t(palette[3 * v + 1]) << 8 | palette[3 * v + 2];
          }
        } else if (colorSpace == 1) {
          uint32_t g = row[x];
          rgb = g << 16 | g << 8 | g;
        } else {
          rgb = uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
        }
        d.rgb.push_back(rgb);
      }
    }
    d.raster = std::move(r);
    out.push_back(std::move(d));
  }
  return out;
}
}  // namespace

std::vector<DecodedImage> DecodeImages(const pxl::Document& doc) {
  return Decode(doc.ops(), pxl::rasters(doc));
}

std::vector<DecodedImage> DecodeImages(const pxl::PxlStream& stream) {
  std::vector<const pxl::Operator*> ops;
  for (const pxl::Operator& op : stream.ops) ops.push_back(&op);
  return Decode(ops, pxl::rasters(stream));
}

void FixChecksum(BYTE* oem) {
  SetOemDevChecksum(reinterpret_cast<OEMDEV*>(oem));
}

void ImageJobs::SetUp() {
  HostTest::SetUp();
  // The core library in this process finds its model data beside the module g_hRndModule names.
  core_ = LoadLibraryW(rendertest::DriverBinPath(u"ZEDQ_FNT.DLL").c_str());
  // A failure here leaves SetUp at once, with dir_ still empty; TearDown still runs, hence its
  // null check on core_.
  ASSERT_NE(core_, nullptr);
  g_hRndModule = reinterpret_cast<HINSTANCE>(core_);
  dir_ = HostRoot() + "/images";
  std::filesystem::create_directories(dir_);
}

void ImageJobs::TearDown() {
  // Cleared before the library is freed, so the global does not keep a handle to an unloaded
  // module.
  g_hRndModule = nullptr;
  if (core_) FreeLibrary(core_);
  HostTest::TearDown();
}

// Returns the bare name, which is what a page body needs, as Play passes dir_ along with the job.
std::string ImageJobs::Image(const std::string& name, const TestImage& image, bool topDown) {
  WriteBmp(dir_ + "/" + name, image, topDown);
  return name;
}

PlayedJob ImageJobs::Play(const std::string& pageBody, const std::function<void(BYTE* oem)>& edit) {
  PlayedJob out;
  std::vector<BYTE> devmode(DEVMODE_OBJECT_SIZE);
  HANDLE printer = nullptr;
  // The checks in this function are EXPECT ones because ASSERT cannot be used in a function that
  // returns a value; after a failure the job is still played.
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"QN450-3"), &printer, nullptr));
  EXPECT_TRUE(AttachModelData());
  EXPECT_TRUE(ReadPrinterDevModeObject(devmode.data(), printer, u"QN450-3"));
  DetachModelData();
  ClosePrinter(printer);
  if (edit) {
    edit(GetOemDev(devmode.data()));
    // Must follow the edit, as the checksum covers the changed settings.
    FixChecksum(GetOemDev(devmode.data()));
  }
  rendertest::RenderedJob played =
      rendertest::PlayRenderJob("document \"Images\"\npage\n" + pageBody + "\nend\n", dir_,
                                reinterpret_cast<const DEVMODEW*>(devmode.data()));
  out.result = std::move(played.result);
  out.bytes = std::move(played.bytes);
  EXPECT_TRUE(out.result.ok);
  for (const std::string& e : out.result.errors) ADD_FAILURE() << e;
  out.doc = pxl::decode(out.bytes);
  EXPECT_TRUE(out.doc.ok()) << out.doc.problemText();
  return out;
}

std::string PageOps(const pxl::Document& doc) {
  std::string all = doc.opNames();
  size_t from = all.rfind("BeginPage ");
  size_t to = all.rfind(" EndPage");
  // Without a complete page the whole operator list is returned, which shows up readably in a
  // failed comparison.
  if (from == std::string::npos || to == std::string::npos || to < from) return all;
  // Skips the 10 characters of "BeginPage ": from "BeginPage A B EndPage" the result is "A B".
  from += 10;
  return all.substr(from, to - from);
}

}  // namespace rastertest
