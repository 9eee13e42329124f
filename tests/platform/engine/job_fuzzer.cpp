// libFuzzer target: the job description parser and its PPM and BMP image readers. The input is a
// job text, optionally followed by a NUL byte and the bytes of an image file that the text (and a
// fixed job that draws it as an image and a pattern brush) can name as "i.img". Names with a slash
// are skipped, so that a job reads nothing outside its own folder.
#include <stdlib.h>
#include <unistd.h>

#include <zplat/engine_host.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/fuzz_folder.h"

namespace {

std::string g_folder;

void Parse(const std::string& text) {
  zplat::engine::JobError error;
  auto job = zplat::engine::ParseJob(text, "fuzz.job", g_folder, &error);
  if (!job && (error.line < 0 || error.reason.empty())) __builtin_trap();  // every refusal says why
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = fuzzsupport::ProcessFolder("job_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20) || g_folder.empty()) return 0;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t textSize = nul ? size_t(nul - data) : size;
  std::string text(reinterpret_cast<const char*>(data), textSize);
  if (text.find('/') != std::string::npos) return 0;
  const std::string image = g_folder + "/i.img";
  unlink(image.c_str());
  if (nul) {
    if (FILE* f = std::fopen(image.c_str(), "wb")) {
      std::fwrite(nul + 1, 1, size - textSize - 1, f);
      std::fclose(f);
    }
    Parse(
        "page\nimage i.img 0 0\nimage i.img 10 10 -7 5 mode=halftone rop=0xCC\nbrush pattern i.img\nrect 0 0 "
        "8 8\nend\n");
  }
  Parse(text);
  return 0;
}
