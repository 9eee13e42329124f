// ZEDQ_DEV.DLL, the device-information library of the driver family: the records that cross its
// boundary untyped, and the test-control exports of the stand-in (see partners/README.md). The
// function types of its 29 entry points, and the option and tray request rows typed in them, are
// the driver's own (zedq/devicelibrary.h): the stand-in defines each entry point with that type.
#pragma once

#include <windows.h>
#include <zedq/devicelibrary.h>

#include <cstdint>

extern "C" {

// One row of the consumables request (twelve per request).
#pragma pack(push, 1)
struct DevConsumableRow {
  char name[32];    // "Consumable1" ... "Consumable12"
  int32_t kind;     // 0 not shown, 1 level, 2 status, 3 not fitted
  int32_t level;    // percent (kind 1) or status number (kind 2)
  uint32_t colour;  // COLORREF of the bar (kind 1)
};
#pragma pack(pop)
static_assert(sizeof(DevConsumableRow) == 44);
static_assert(offsetof(DevConsumableRow, kind) == 32 && offsetof(DevConsumableRow, colour) == 40);

// One row of the supplies item list of GET_MrkSupItemList (80 bytes); the list ends with a row
// whose kind is not 0 to 3.
struct DevSupplyItemRow {
  char key[32];
  int32_t kind;
  int32_t indent;
  uint8_t reserved[40];
};
static_assert(sizeof(DevSupplyItemRow) == 80);
static_assert(offsetof(DevSupplyItemRow, kind) == 32 && offsetof(DevSupplyItemRow, indent) == 36);

// The overlay answer of MIB_OverlayRequest.
struct DevOverlayRecord {
  char formName[128];
  char name[128];
  char location[32];
};
static_assert(sizeof(DevOverlayRecord) == 288);
struct DevOverlayAnswer {
  uint32_t count;
  DevOverlayRecord* records;
};
static_assert(sizeof(DevOverlayAnswer) == 16 && offsetof(DevOverlayAnswer, records) == 8);

// The profile answer of MIB_ProfileRequest.
struct DevProfileEntry {
  char name[128];
  char fileName[128];
  char location[32];
  uint32_t profileClass;  // 6 RGB source profile, 10 printer profile
};
static_assert(sizeof(DevProfileEntry) == 292);
struct DevProfileInfo {
  uint32_t rgbCount;
  DevProfileEntry* rgb;
  uint32_t simulationCount;
  DevProfileEntry* simulation;
  uint32_t destinationCount;
  DevProfileEntry* destination;
};
static_assert(sizeof(DevProfileInfo) == 48);
static_assert(offsetof(DevProfileInfo, simulationCount) == 16 && offsetof(DevProfileInfo, destination) == 40);

// The printer figure request block the driver passes to DrawPrinterView (packed, little-endian).
constexpr size_t kPrinterViewRequestSize = 177;
// Its fields, by byte offset: the view kind (1 document, 0 device), the device-option table and
// record, the chosen input tray's keyword, the output-tray flags (12, from 49), centre staple,
// trim, the folding-mode flags (from 109) and folding on; every flag is 32 bits.
constexpr size_t kPrinterViewKind = 0, kPrinterViewOptionTable = 1, kPrinterViewDevOption = 9,
                 kPrinterViewInputTray = 17, kPrinterViewOutputTrays = 49, kPrinterViewCentreStaple = 97,
                 kPrinterViewTrim = 125, kPrinterViewFoldingOn = 173;
// The device-option table the request points to: rows of 152 bytes (keyword of 32 characters at 4,
// pointer to the value rows at 144), ended by a row with an empty keyword; value rows of 144 bytes
// (keyword at 4) ended the same way. The record keeps the chosen value's index of row i as a
// 32-bit number at 696 + 4 i (64 rows at most).
constexpr size_t kDevOptionRowSize = 152, kDevOptionRowValues = 144, kDevOptionValueRowSize = 144,
                 kDevOptionKeyword = 4, kDevOptionKeywordSize = 32, kDevOptionChosenValues = 696,
                 kDevOptionMaxRows = 64;

// Test control of the stand-in (partners/README.md).
typedef BOOL(WINAPI* PFN_ZedqDevStub_Configure)(const char* key, const char* value);
typedef DWORD(WINAPI* PFN_ZedqDevStub_Query)(const char* key, char* out, DWORD size);

}  // extern "C"
