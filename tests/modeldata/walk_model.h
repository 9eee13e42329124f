// Reads everything a model file offers through the reader, the way the driver's readers walk it:
// every section of the chain by name, its item chain, its entry array with the record kind of the
// section, strings, defaults and range records. Used on corrupt files by the tests and the fuzzer;
// the result only keeps the reads from being optimised away.
#pragma once

#include <cstring>

#include "modeldata/modelfile.h"

namespace modeldata_test {

inline DWORD ReadRecordOfSize(ModelDataFile* file, DWORD offset, DWORD size) {
  union {
    ModelRecord28 r28;
    ResolutionRecord reso;
    OptionRecord option;
    MediaRecord media;
    OutPaperRecord outPaper;
    PaperSizeRecord paper;
    ModelItem item;
  } u;
  std::memset(&u, 0, sizeof(u));
  BOOL ok = FALSE;
  DWORD extra = 0;
  switch (size) {
    case 16: ok = ReadModelItem(file, offset, &u.item); break;
    case 28: ok = ReadOptionRecord28(file, offset, &u.r28); break;
    case 40: ok = ReadResolutionRecord(file, offset, &u.reso); break;
    case 148: ok = ReadOptionRecord(file, offset, &u.option); break;
    case 156: ok = ReadMediaRecord(file, offset, &u.media); break;
    case 324:
      ok = ReadOutPaperRecord(file, offset, &u.outPaper);
      if (ok) {
        WCHAR name[MODEL_STRING_SIZE];
        extra += ReadModelWString(file, u.outPaper.dwSecondName, name);
      }
      break;
    case 1136:
      ok = ReadPaperSizeRecord(file, offset, &u.paper);
      if (ok) {
        WCHAR name[MODEL_STRING_SIZE];
        extra += ReadModelWString(file, u.paper.dwSecondName, name);
      }
      break;
  }
  if (!ok) return 0;
  ModelOptionRecord head;
  std::memcpy(&head, &u, sizeof(head));
  CHAR keyword[MODEL_STRING_SIZE];
  WCHAR display[MODEL_STRING_SIZE];
  extra += ReadModelString(file, head.dwKeyword, keyword);
  extra += ReadModelWString(file, head.dwDisplay, display);
  return 1 + extra + static_cast<DWORD>(head.lValue);
}

inline DWORD WalkModelFile(ModelDataFile* file) {
  static const char* const kNames[] = {"Version", "Resolution", "PaperSize", "InTray", "OutPaperSize",
                                       "Collate", "OutputTray", "TabPaperPaperSize", "NME_Density",
                                       "FeatureSetting", "Copies", "A", "B", "C", "D", "E"};
  static const DWORD kSizes[] = {16, 28, 40, 148, 156, 324, 1136};
  DWORD sum = 0;
  for (const char* name : kNames) {
    DWORD offset = FindModelSection(file, name);
    ModelSection section;
    if (!ReadSectionHeader(file, offset, &section)) continue;
    ModelSectionInfo info = {};
    if (!ReadSectionInfo(file, offset + MODEL_SECTION_INFO_OFFSET, &info)) continue;
    // The item chain.
    DWORD item = section.dwFirstItem;
    for (DWORD i = 0; i < info.dwCount; ++i) {
      ModelItem it = {};
      if (!ReadModelItem(file, item, &it)) break;
      CHAR key[MODEL_STRING_SIZE];
      WCHAR text[MODEL_STRING_SIZE];
      CHAR bounded[260];
      WCHAR wbounded[32];
      sum += ReadModelString(file, it.dwKey, key);
      sum += ReadModelWString(file, it.dwWText, text);
      sum += ReadBoundedString(file, it.dwKey, bounded, sizeof bounded);
      sum += ReadBoundedWString(file, it.dwWText, wbounded, 32);
      sum += static_cast<DWORD>(ParseFirstNumber(bounded));
      SHORT first = 0, second = 0;
      ParseTwoNumbers(bounded, &first, &second);
      sum += static_cast<DWORD>(first + second);
      item = it.dwNext;
    }
    // The entry array, read with every record size.
    for (DWORD i = 0; i < info.dwCount; ++i) {
      DWORD record = 0;
      if (!ReadModelDword(file, info.dwArray + 4 * i, &record)) break;
      for (DWORD size : kSizes) sum += ReadRecordOfSize(file, record, size);
    }
    LONG range[3] = {0, 0, 0};
    if (ReadRangeRecord(file, offset + MODEL_RANGE_RECORD_OFFSET, range)) sum += static_cast<DWORD>(range[2]);
    CHAR key[32];
    sum += GetSectionDefaultKey(file, name, key, sizeof key);
  }
  return sum;
}

}  // namespace modeldata_test
