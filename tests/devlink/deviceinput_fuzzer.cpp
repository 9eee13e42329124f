// libFuzzer target: outside input read by the device-acquire operations and the installer's
// personal-information import, over arbitrary bytes. The first byte picks the reader; the rest is
// the input.
//   0: a personal-information file read in code page 1252, then a key looked up
//   1: the same in UTF-8
//   2: the device's copy-protect list written into a copy-protect string list
//   3: the device's option answers compared with the selected machine
//   4: the device's overlay list converted into the sheet's device overlay table
//   5: the device's header/footer programs converted into the program table
#include <cstdint>
#include <cstring>
#include <vector>

#include "devicelink/deviceacquire.h"
#include "devicelink/personalinfo.h"
#include "modeldata/optionrows.h"
#include "overlay/devoverlay.h"

namespace {

std::vector<BYTE> Sized(const uint8_t* data, size_t size, size_t want) {
  std::vector<BYTE> bytes(want);
  std::memcpy(bytes.data(), data, size < want ? size : want);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x200000) return 0;
  const int kind = data[0] & 7;
  ++data;
  --size;
  switch (kind) {
    case 0:
    case 1: {
      PersonalInfoTextReader reader;
      LoadTextBytes(&reader, data, DWORD(size), kind == 0 ? 1252 : CP_UTF8);
      WCHAR out[81];
      for (const char16_t* key : {u"VEUserKey", u"VEUserName", u""})
        GetSectionValue(&reader, u"PersonalInfo", key, u"default", out, 81);
      WCHAR one[1];
      GetSectionValue(&reader, u"PersonalInfo", u"VEUserKey", u"default", one, 1);
      break;
    }
    case 2: {
      std::vector<BYTE> answer = Sized(data, size, sizeof(CopyProtectList));
      // Seventeen rows of 146 bytes, the first ones device rows, with names from the built-in copy.
      std::vector<BYTE> rows(17 * 146), builtIn(17 * 146);
      for (int i = 0; i < 12; ++i) {
        for (auto* v : {&rows, &builtIn}) {
          auto* row = reinterpret_cast<OptionEntry*>(&(*v)[i * 146]);
          std::memcpy(row->szKeyword, "CP", 3);
          (*v)[i * 146 + 144] = BYTE(i % 3 != 0);
        }
      }
      CopyProtectList list;
      std::memcpy(&list, answer.data(), sizeof list);
      MergeCopyProtectList(rows.data(), builtIn.data(), 17, &list);
      break;
    }
    case 3: {
      // The answers land on a few option rows; the table names the machine option.
      const size_t nRows = 4;
      std::vector<BYTE> answer = Sized(data, size, nRows * sizeof(OptionRequestRow));
      OptionEntry machines[3] = {};
      std::strcpy(machines[0].szKeyword, "QN450-3");
      std::strcpy(machines[1].szKeyword, "QN450-3X");
      DevOptionEntry table[2] = {};
      std::strcpy(table[0].head.szKeyword, "OpMachine");
      table[0].pValues = machines;
      DEVOPTION devOption{};
      devOption.anOptionValue[0] = size ? data[0] % 3 : 0;
      DeviceAcquireResult result{};
      result.nOptionCount = DWORD(nRows);
      result.pOptions = reinterpret_cast<OptionRequestRow*>(answer.data());
      DeviceMachineMatches(&devOption, table, &result);
      break;
    }
    case 4: {
      std::vector<BYTE> answer = Sized(data, size, DEVOVL_LIST_SIZE);
      std::vector<DeviceOverlaySlot> table(DEVOVL_COUNT);
      ConvertDeviceOverlayList(answer.data(), DWORD(answer.size()), table.data());
      break;
    }
    case 5: {
      std::vector<BYTE> answer = Sized(data, size, DEVHF_LIST_SIZE);
      ConvertDeviceHeaderFooterList(answer.data(), DWORD(answer.size()));
      for (int n = 1; n <= HF_PROGRAM_COUNT; ++n) {
        const HeaderFooterProgram* p = GetHeaderFooterProgram(n);
        WCHAR text[64] = {};
        BuildDateTimeFormatText(text, p->nDateId, p->nTimeId);
      }
      break;
    }
  }
  return 0;
}
