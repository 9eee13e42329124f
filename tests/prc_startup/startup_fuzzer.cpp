// libFuzzer target: the start-up pass's readers of the other services (cipher selection,
// authentication messages, installer messages) over arbitrary model-file contents, once from the
// file's image in memory and once with every read going to the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/fuzz_folder.h"
#include "devicelink/authmessages.h"
#include "devicelink/uiencryption.h"
#include "easyset/sprinstmsg.h"

namespace {

void RunReaders(ModelDataFile* file) {
  LoadUIEncryptionSetting(file);
  ResetUiEncryptionSettings();
  LoadAuthMessages(file);
  FreeAuthMessages();
  LoadSprinstErrMsgs(file);
  FreeSprinstErrMsgs();
}

}  // namespace

constexpr size_t kFileWalkLimit = 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::ProcessFolder("prc_startup_fuzz") + "/input.vdf";
  static const std::u16string wpath(path.begin(), path.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  ModelDataFile* file = OpenModelFile(reinterpret_cast<LPCWSTR>(wpath.c_str()));
  if (!file) return 0;
  RunReaders(file);
  // The same readers with every read going to the file: a seek and a read per record, so only
  // for small files (the file reads differ from the image reads only in how they reach the bytes).
  if (file->pImage && size <= kFileWalkLimit) {
    HeapFree(GetProcessHeap(), 0, file->pImage);
    file->pImage = nullptr;
    RunReaders(file);
  }
  CloseModelFile(file);
  return 0;
}
