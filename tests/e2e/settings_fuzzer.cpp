// libFuzzer target: what zedq-print makes of its settings. The first byte picks the part: the
// `--set KEY=VALUE` lines (each one resolved to its settings key, index included, checked against
// the field's limits and the model's values, and stored into the private settings record, which is
// allocated at exactly its size), or the model file the allowed values are read from (the input
// as the driver folder's ZEDQ_DEV.VDF).
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fuzz_folder.h"
#include "modelvalues.h"
#include "oemdevkeys.h"
#include "settings/oemdev.h"

namespace {

zprint::ModelValues* g_model = nullptr;
std::string g_folder;

void ApplyLine(const std::string& setting, std::vector<uint8_t>& record) {
  size_t eq = setting.find('=');
  if (eq == std::string::npos || eq == 0) return;
  std::string key = setting.substr(0, eq), text = setting.substr(eq + 1);
  zprint::Field field;
  if (!zprint::FindField(key, &field)) return;
  if (field.offset < 0 || field.offset + zprint::FieldSize(*field.row) > int(record.size())) __builtin_trap();
  if (zprint::IsTextField(field.row->kind)) {
    std::string reason;
    if (zprint::WriteText(record.data(), field, text, &reason)) (void)zprint::ReadText(record.data(), field);
    return;
  }
  int64_t low = 0, high = 0;
  zprint::FieldLimits(field.row->kind, &low, &high);
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || errno || *end || value < low || value > high) return;
  if (const zprint::AllowedValues* allowed = g_model->For(key)) {
    (void)allowed->Describe();
    if (!allowed->Allows(value)) return;
  }
  zprint::WriteInteger(record.data(), field, value);
  if (zprint::ReadInteger(record.data(), field) != value) __builtin_trap();  // what is stored reads back
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = fuzzsupport::ProcessFolder("settings_fuzz");
  g_model = new zprint::ModelValues;
  std::string error;
  g_model->Load(ZEDQ_BIN_DIR, &error);  // the shipped model's values
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {  // the model file the values come from
    if (g_folder.empty()) return 0;
    if (FILE* f = std::fopen((g_folder + "/ZEDQ_DEV.VDF").c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    zprint::ModelValues model;
    std::string error;
    if (model.Load(g_folder, &error))
      for (const zprint::KeyRow& row : zprint::KeyRows())
        if (const zprint::AllowedValues* v = model.For(row.name)) (void)v->Describe();
    return 0;
  }
  std::vector<uint8_t> record(OEMDEV_SIZE, 0);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ApplyLine(text.substr(start, end - start), record);
    start = end + 1;
  }
  return 0;
}
