// Image jobs for the raster output: test images written as BMP files, jobs played through
// ZEDQ_RND.DLL by the engine host with job settings changed in the device mode, and the images of
// the output decoded back into RGB pixels.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <zplat/engine_host.h>
#include <zplat/spooler.h>
#include <zplat/testkit.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pxldump/pxl.h"
#include "pxldump/raster.h"

namespace rastertest {


// A test image: indexed (1, 4, 8 bits, with a palette) or direct (24, 32 bits).
struct TestImage {
  int width = 0, height = 0, bpp = 24;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint32_t> pixels;   // palette index, or 0xRRGGBB; top row first
  uint32_t Rgb(int x, int y) const {
    uint32_t v = pixels[(size_t)y * width + x];
    return bpp <= 8 ? palette[v] : v;
  }
};

// Deterministic content: indexed images cycle through their palette in bands and noise; direct
// images mix smooth ramps with hard edges.
TestImage MakeImage(int width, int height, int bpp, uint32_t seed = 1);
// A one-bit mask: 1 (draw) inside a centred disc.
TestImage MakeDiscMask(int width, int height);
// Stored bottom row first, as most DIBs are, unless topDown (a BMP of negative height).
void WriteBmp(const std::string& path, const TestImage& image, bool topDown = false);

// One image of the output as RGB pixels (0xRRGGBB, top row first), with how it was coded.
struct DecodedImage {
  pxl::Raster raster;
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;
  std::string error;
};
std::vector<DecodedImage> DecodeImages(const pxl::Document& doc);
std::vector<DecodedImage> DecodeImages(const pxl::PxlStream& stream);

struct PlayedJob {
  std::string bytes;
  zplat::engine::PlayResult result;
  pxl::Document doc;
};

// Plays the page bodies (one page each) on the default printer with the job settings changed by
// `edit` (the OEMDEV bytes of the printer's default device mode) and decodes what the printer
// would receive. Images are named relative to `dir`.
class ImageJobs : public zplat::test::HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Dir() const { return dir_; }
  std::string Image(const std::string& name, const TestImage& image, bool topDown = false);
  PlayedJob Play(const std::string& pageBody, const std::function<void(BYTE* oem)>& edit = nullptr);

 private:
  HMODULE core_ = nullptr;
  std::string dir_;
};

// The operators between the last BeginPage and EndPage, joined by spaces.
std::string PageOps(const pxl::Document& doc);
// The OEMDEV checksum after an edit.
void FixChecksum(BYTE* oem);

}  // namespace rastertest
