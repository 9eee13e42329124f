// The device's header/footer programs as the driver keeps them: a process-wide table of 20
// entries; entry n - 1 is the program that nHFE_DevSetting n selects.
#pragma once

#include <windows.h>

#define HF_PROGRAM_COUNT 20
#define HF_ITEM_FLAGS 4  // user name, date and time, serial number, job number

#pragma pack(push, 1)
struct HeaderFooterProgram {
  BYTE bActive;
  WCHAR szName[32];
  SHORT nDateId;
  SHORT nTimeId;
  WCHAR szHeader[128];
  BYTE abHeaderItems[HF_ITEM_FLAGS];
  WCHAR szFooter[128];
  BYTE abFooterItems[HF_ITEM_FLAGS];
};
#pragma pack(pop)

extern HeaderFooterProgram g_HeaderFooterPrograms[HF_PROGRAM_COUNT];

// The program a 1-based program number selects, null outside 1..20.
const HeaderFooterProgram* GetHeaderFooterProgram(LONG lNumber);
