// Codes an A4 page at 600 dpi (4960 x 7016 pixels, 24-bit) for a photograph-like and a text-like
// page, each as one image, with each method:
//   none       uncompressed rows
//   rle        per row the smaller of run-length and uncompressed (choice mode 1)
//   delta-row  every row against the previous one, with its 16-bit length (choice mode 3)
//   jpeg       the whole page through the JPEG encoder module's encoder (choice mode 2)
//   auto       the image emitter itself on a device context in memory: it makes the choice from
//              the job settings and the model and writes BeginImage, ReadImage blocks and EndImage;
//              once with the job's compression unset and once with JPEG asked for
// Reports the output bytes per page and the megapixels coded per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "frame/blankcheck.h"
#include "frame/jobsettings.h"
#include "frame/pagestore.h"
#include "jpeg_encoder.h"
#include "pclxl/pxlimage.h"
#include "pclxl/pxlpath.h"
#include "pclxl/rastercomp.h"
#include "rastercomp/raster_images.h"

namespace {

constexpr uint32_t kWidth = 4960, kHeight = 7016;
constexpr size_t kRowBytes = size_t(kWidth) * 3;  // already a multiple of 4: no padding
constexpr BYTE kJpegQuality = 80;                  // nJpegCompressRatio of the JPEG runs
constexpr BYTE kJpegSampling = JPEG_SAMPLING_2X2;  // nJpegSamplingRate 2 (any value but 0 and 1)

enum Page { kPhotograph = 0, kText = 1 };
enum Method { kNone = 0, kRle = 1, kJpeg = 2, kDeltaRow = 3, kAutoUnset = 10, kAutoJpeg = 11 };

// The page's rows, top row first.
const std::vector<uint8_t>& PageRows(int kind) {
  static std::vector<uint8_t> pages[2];
  std::vector<uint8_t>& page = pages[kind];
  if (page.empty()) {
    page.resize(kRowBytes * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
      if (kind == kPhotograph)
        rastertest::PhotographRow(kWidth, kHeight, y, &page[y * kRowBytes]);
      else
        rastertest::TextRow(kWidth, y, &page[y * kRowBytes]);
    }
  }
  return page;
}

size_t CodeRows(const std::vector<uint8_t>& page, int method, std::vector<uint8_t>& out) {
  size_t total = 0;
  const uint8_t* seed = nullptr;
  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint8_t* row = &page[y * kRowBytes];
    switch (method) {
      case kNone:
        std::copy(row, row + kRowBytes, out.begin());
        total += kRowBytes;
        break;
      case kRle:
        total += std::min<size_t>(RleCompress(out.data(), row, (DWORD)kRowBytes), kRowBytes);
        break;
      case kDeltaRow:
        // The first row of an image goes out as a literal, as the emitter sends it.
        total += 2 + (seed ? DeltaRowCompress(row, seed, out.data() + 2, (DWORD)kRowBytes)
                           : DeltaRowLiteral(row, out.data() + 2, (DWORD)kRowBytes));
        seed = row;
        break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  return total;
}

// The encoder wants its rows bottom-up: the page is handed over as a bottom-up copy.
size_t CodeJpeg(const std::vector<uint8_t>& bottomUp, std::vector<uint8_t>& out) {
  JpegEncodeParams p = {};
  p.pixels = bottomUp.data();
  p.inputBytes = (uint32_t)bottomUp.size();
  p.width = kWidth;
  p.height = kHeight;
  p.stride = (uint32_t)kRowBytes;
  p.bitsPerPixel = 24;
  p.quality = kJpegQuality;
  p.sampling = kJpegSampling;
  p.pixelOrder = 1;  // blue first, as the engine's 24-bit bitmaps
  if (ljpeg::EncodeJpegImage(&p, JPEG_MODE_MEASURE) != 0) return 0;
  if (out.size() < p.outputSize) out.resize(p.outputSize);
  p.output = out.data();
  if (ljpeg::EncodeJpegImage(&p, JPEG_MODE_ENCODE) != 0) return 0;
  return p.outputSize;
}

// The image emitter on a device context in memory whose output goes into a page store; the
// bytes of the page store are the bytes the printer would receive for the image.
size_t EmitAuto(SURFOBJ* so, int method) {
  // The emitter loads the JPEG encoder module from the folder of the rendering core's module; the
  // benchmark has the core linked in and names a module of the driver folder as the core's.
  static HMODULE driverFolderModule = [] {
    std::u16string path = u"Z:";
    for (char c : std::string(ZEDQ_BIN_DIR)) path += c == '/' ? u'\\' : char16_t(c);
    HMODULE m = LoadLibraryW((path + u"\\ZEDQ_JPG.DLL").c_str());
    g_hRndModule = reinterpret_cast<HINSTANCE>(m);
    return m;
  }();
  if (method == kAutoJpeg && !driverFolderModule) return 0;
  std::vector<BYTE> storage(sizeof(RenderPdev) + 16, 0);
  RenderPdev* pdev = reinterpret_cast<RenderPdev*>(storage.data());
  pdev->signature = pdev->signature2 = PDEV_SIGNATURE;
  pdev->size = PDEV_SIZE;
  pdev->pDevMode = pdev->devModeObject;
  pdev->job.compressionMethod = -1;
  if (method == kAutoJpeg) {
    // The job settings of nCompressMode 4 (JPEG) as the job start reads them.
    GetOemDev(pdev->devModeObject)[OEM_nCompressMode] = 4;
    pdev->job.compressionMethod = PXL_COMPRESS_JPEG;
    pdev->job.jpegRatio = kJpegQuality;
    pdev->job.jpegSampling = kJpegSampling;
  }
  PageStore* store = CreatePageStore(1, PAGESTORE_MEMORY);
  if (!store) return 0;
  pdev->job.recordPages = 1;
  pdev->job.recordStore = store;
  RECTL dest = {0, 0, (LONG)kWidth, (LONG)kHeight};
  size_t bytes = ImageEmit(pdev, nullptr, so, kWidth, kHeight, nullptr, &dest, nullptr, 0, 0)
                     ? GetPageStoreSize(store)
                     : 0;
  ClearBlankCheckRects(pdev);
  FreePxlState(pdev);
  FreePageStore(store);
  return bytes;
}

// A bottom-up 24-bit engine bitmap holding the page, as applications' device-independent
// bitmaps arrive.
struct PageBitmap {
  HBITMAP handle = nullptr;
  SURFOBJ* so = nullptr;
  explicit PageBitmap(const std::vector<uint8_t>& rows) {
    SIZEL size = {(LONG)kWidth, (LONG)kHeight};
    handle = EngCreateBitmap(size, (LONG)kRowBytes, BMF_24BPP, 0, nullptr);
    if (!handle) return;
    so = EngLockSurface(reinterpret_cast<HSURF>(handle));
    EngUnlockSurface(so);
    for (uint32_t y = 0; y < kHeight; ++y)
      std::memcpy(static_cast<BYTE*>(so->pvScan0) + (ptrdiff_t)y * so->lDelta, &rows[y * kRowBytes], kRowBytes);
  }
  ~PageBitmap() {
    if (handle) EngDeleteSurface(reinterpret_cast<HSURF>(handle));
  }
};

const char* MethodName(int method) {
  switch (method) {
    case kNone: return "none";
    case kRle: return "rle";
    case kDeltaRow: return "delta-row";
    case kJpeg: return "jpeg";
    case kAutoUnset: return "auto (compression unset)";
    case kAutoJpeg: return "auto (JPEG asked for)";
  }
  return "?";
}

void BM_CodePage(benchmark::State& state) {
  const int kind = (int)state.range(0), method = (int)state.range(1);
  const std::vector<uint8_t>& page = PageRows(kind);
  // One output buffer per image, as the emitter allocates it: six times the padded row.
  std::vector<uint8_t> out(6 * kRowBytes);
  std::vector<uint8_t> bottomUp;
  if (method == kJpeg) {
    bottomUp.resize(page.size());
    for (uint32_t y = 0; y < kHeight; ++y)
      std::memcpy(&bottomUp[(kHeight - 1 - y) * kRowBytes], &page[y * kRowBytes], kRowBytes);
  }
  std::unique_ptr<PageBitmap> bitmap;
  if (method >= kAutoUnset) {
    bitmap = std::make_unique<PageBitmap>(page);
    if (!bitmap->so) {
      state.SkipWithError("no bitmap");
      return;
    }
  }
  size_t bytes = 0;
  for (auto _ : state) {
    if (method == kJpeg)
      bytes = CodeJpeg(bottomUp, out);
    else if (method >= kAutoUnset)
      bytes = EmitAuto(bitmap->so, method);
    else
      bytes = CodeRows(page, method, out);
    benchmark::DoNotOptimize(bytes);
  }
  if (!bytes) state.SkipWithError("the coder wrote nothing");
  state.SetLabel(std::string(kind == kPhotograph ? "photograph " : "text ") + MethodName(method));
  state.counters["bytes_per_page"] = double(bytes);
  state.counters["ratio"] = double(bytes) / double(page.size());
  state.counters["Mpixel_per_s"] =
      benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_CodePage)
    ->ArgsProduct({{kPhotograph, kText}, {kNone, kRle, kDeltaRow, kJpeg, kAutoUnset, kAutoJpeg}})
    ->ArgNames({"page", "method"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
