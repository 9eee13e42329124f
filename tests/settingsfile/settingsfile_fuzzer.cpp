// libFuzzer target: arbitrary bytes as a settings file, through the settings text engine (load,
// write back, parse again: the text must come back the same) and through the reading of a
// whole-settings import and of an Easy Set text into a transfer record. One of the two records is
// then written out again, the one the input's length picks: writing a record writes every one of
// its keys whatever the input held, which costs more than all the reading, so it is done once.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <zplat/paths.h>

#include "common/fuzz_folder.h"
#include "easyset/settingsfile.h"

namespace {

std::u16string TextOf(const IniDoc* doc) {
  DWORD cb = 0;
  WCHAR* text = IniDoc_ToText(doc, &cb);
  if (!text) return u"";
  std::u16string out(text, cb / 2);
  GlobalFree(text);
  return out;
}

void ReadAndWriteBack(IniDoc* doc, BOOL whole, const BYTE* restore, bool writeBack) {
  OEMDEV oem;
  std::memset(&oem, 0, sizeof oem);
  SettingFileHeader record;
  std::memset(&record, 0, sizeof record);
  record.pOemDev = &oem;
  std::memcpy(record.header.restore, restore, 8);
  if (whole)
    AllSettingSections(SETTINGS_READ, doc, nullptr, &record);
  else
    EasySetSections(SETTINGS_READ, doc, nullptr, &record);
  IniDoc* out = writeBack ? IniDoc_Create() : nullptr;
  if (out) {
    if (whole)
      AllSettingSections(SETTINGS_WRITE, out, nullptr, &record);
    else
      WriteEasySetSections(out, nullptr, &record);
    IniDoc_Free(out);
  }
  FreeTransferLists(&record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) return 0;
  static const std::string folder = fuzzsupport::ProcessFolder("settingsfile_fuzzer");
  if (folder.empty()) return 0;
  const std::string path = folder + "/in.ini";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::u16string windowsPath = zplat::WindowsPathFromLinux(path);
  IniDoc* doc = IniDoc_LoadFile(windowsPath.c_str());
  if (!doc) return 0;
  // Written back and parsed again, a text gives itself.
  std::u16string text = TextOf(doc);
  if (!text.empty()) {
    IniDoc* again = IniDoc_FromText(text.data(), DWORD(text.size()));
    if (!again || TextOf(again) != text) __builtin_trap();
    IniDoc_Free(again);
  }
  const BYTE all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  const BYTE some[8] = {0, 1, 0, 1, 1, 1, 0, 0};
  ReadAndWriteBack(doc, TRUE, all, size % 2 == 0);
  ReadAndWriteBack(doc, FALSE, some, size % 2 == 1);
  IniDoc_Free(doc);
  return 0;
}
