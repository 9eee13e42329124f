// ZEDQ_JPG.DLL loaded the way the rendering core loads it for each JPEG image: LoadLibraryW from
// the driver folder, Jpeg_EncodeStart bound by name, two calls, FreeLibrary.
#include <gtest/gtest.h>

#include <windows.h>
#include <zplat/paths.h>

#include <cstdio>
#include <set>
#include <string>

#include "jpeg_encoder.h"
#include "jpeg_test_support.h"

namespace {

const std::string kModule = std::string(ZEDQ_BIN_DIR) + "/ZEDQ_JPG.DLL";

struct LoadedEncoder {
  HMODULE module = nullptr;
  PFN_Jpeg_EncodeStart encode = nullptr;
  LoadedEncoder() {
    module = LoadLibraryW(zplat::WindowsPathFromLinux(kModule).c_str());
    if (module)
      encode = reinterpret_cast<PFN_Jpeg_EncodeStart>(
          reinterpret_cast<void*>(GetProcAddress(module, "Jpeg_EncodeStart")));
  }
  ~LoadedEncoder() {
    if (module) FreeLibrary(module);
  }
};

}  // namespace

TEST(JpegModule, EncodesThroughTheExportLikeTheCoreItself) {
  for (int image = 0; image < 2; ++image) {  // loaded and freed around each image
    LoadedEncoder jpg;
    ASSERT_NE(jpg.module, nullptr) << GetLastError();
    ASSERT_NE(jpg.encode, nullptr);
    jpegtest::Bitmap bitmap = jpegtest::MakeScene(150 + image, 61, image ? 32 : 24, 1, image);
    std::vector<uint8_t> viaModule = jpegtest::EncodeTwoPass(jpg.encode, bitmap, 80, 0);
    EXPECT_EQ(viaModule, jpegtest::EncodeTwoPass(ljpeg::EncodeJpegImage, bitmap, 80, 0));
    jpegtest::Decoded d = jpegtest::Decode(viaModule);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, 150u + image);
    // Errors come back through the export as well.
    JpegEncodeParams p = jpegtest::ParamsFor(bitmap, 80, 0);
    p.width = 0;
    EXPECT_EQ(jpg.encode(&p, 0), 0x2030);
  }
}

TEST(JpegModule, ExportsOnlyItsEntryPoints) {
  LoadedEncoder jpg;
  ASSERT_NE(jpg.module, nullptr);
  for (const char* inner :
       {"EncodeJpegImage", "ValidateEncodeParams", "RunSizePass", "WriteJpegStream", "InitMemoryStream",
        "ForwardDct8x8", "_ZN5ljpeg15EncodeJpegImageEP16JpegEncodeParamsh"}) {
    EXPECT_EQ(GetProcAddress(jpg.module, inner), nullptr) << inner;
  }
}

TEST(JpegModule, ImportsNoAllocator) {
  // The encoder keeps everything in the call's frame: the module references no allocation
  // function at all.
  std::string command = "nm -D --undefined-only '" + kModule + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> imports;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string s(line);
    size_t at = s.find(" U ");
    if (at == std::string::npos) continue;
    std::string name = s.substr(at + 3);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    name = name.substr(0, name.find('@'));
    imports.insert(name);
  }
  pclose(pipe);
  ASSERT_FALSE(imports.empty()) << "nm listed nothing for " << kModule;
  for (const char* allocator :
       {"malloc", "calloc", "realloc", "free", "posix_memalign", "aligned_alloc", "_Znwm", "_Znam", "_ZdlPv",
        "HeapAlloc", "GlobalAlloc", "LocalAlloc", "VirtualAlloc"}) {
    EXPECT_EQ(imports.count(allocator), 0u) << allocator;
  }
}
