// libFuzzer target: the model-file reader and the readers built on it (version strings, feature
// switches, the capability record with its lists, the media-type index, the colour option tables)
// over arbitrary file contents, with the file read into memory and, for the same bytes of a small
// file, read from the file itself.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/fuzz_folder.h"
#include "modeldata/capability.h"
#include "modeldata/featureset.h"
#include "modeldata/mediaindex.h"
#include "modeldata/optiontables.h"
#include "modeldata/versions.h"
#include "walk_model.h"

constexpr size_t kFileWalkLimit = 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::ProcessFolder("modeldata_fuzz") + "/input.vdf";
  static const std::u16string wpath(path.begin(), path.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  ModelDataFile* file = OpenModelFile(reinterpret_cast<LPCWSTR>(wpath.c_str()));
  if (!file) return 0;
  modeldata_test::WalkModelFile(file);
  CMNDCDATA record = {};
  LoadFeatureSettings(file, &record, FEATURE_PASS_UI_MODULE);
  ReadMyTabSwitches(file, &record);
  LoadModelVersions(file);
  CMNDCDATA* capability = Load_CmnDevCap(file);
  FreeMediaTypeIndex(LoadMediaTypeIndex(file, capability));
  Delete_CmnDevCap(capability);
  LoadColourOptionTables(file);
  for (int kind : {1, 2, 4}) LoadDestinationProfiles(file, kind);
  ResetBuiltInOptionTables();
  LoadCommandVersionFrom(reinterpret_cast<LPCWSTR>(wpath.c_str()));  // the same bytes as a command file
  // The same walk with every read going to the file: a seek and a read per record, which costs a
  // large file thousands of system calls, so only for small files (the file reads differ from the
  // image reads only in how they reach the bytes and where they stop).
  if (file->pImage && size <= kFileWalkLimit) {
    HeapFree(GetProcessHeap(), 0, file->pImage);
    file->pImage = nullptr;
    modeldata_test::WalkModelFile(file);
    Delete_CmnDevCap(Load_CmnDevCap(file, FEATURE_PASS_OTHER_MODULE));
  }
  CloseModelFile(file);
  return 0;
}
