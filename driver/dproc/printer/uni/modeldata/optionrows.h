// Row layouts of the option tables and of the capability record's lists. The device-information
// library ZEDQ_DEV walks these rows through the capability record, so every layout is fixed: packed,
// little-endian, with its padding written out.
//
// Every row begins with the same head: row size, keyword, value, a second value (the rule-disabled
// flag of the built-in tables, 0 in the capability lists), icon id, two zero bytes and the display
// name at byte 48, which holds 48 units in 144-byte rows and 32 units in the narrower list rows. A
// table or list ends at its first row with an empty keyword.
#pragma once

#include <windows.h>

#include <cstddef>

#define OPTION_ICON_DEFAULT 32515  // the system's warning icon
#define OPTION_KEYWORD_SIZE 32     // 31 characters and the terminator
#define OPTION_NAME_SIZE 48        // display name of a full row (47 characters)
#define OPTION_SHORT_NAME_SIZE 32  // display name of a short row (31 characters)
#define OPTION_JOB_TEXT_SIZE 128   // job-header text (127 characters)

#pragma pack(push, 1)

// The 144-byte option row.
struct OptionEntry {
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nValue;
  LONG bRuleDisabled;
  WORD wIconId;
  WORD wIconPad;
  WCHAR szName[OPTION_NAME_SIZE];
};
static_assert(sizeof(OptionEntry) == 144);
static_assert(offsetof(OptionEntry, szKeyword) == 4);
static_assert(offsetof(OptionEntry, nValue) == 36);
static_assert(offsetof(OptionEntry, bRuleDisabled) == 40);
static_assert(offsetof(OptionEntry, wIconId) == 44);
static_assert(offsetof(OptionEntry, szName) == 48);

// The head of the rows with a 32-unit display name (112 bytes).
struct ShortOptionHead {
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nValue;
  LONG lSecond;
  WORD wIconId;
  WORD wIconPad;
  WCHAR szName[OPTION_SHORT_NAME_SIZE];
};
static_assert(sizeof(ShortOptionHead) == 112);
static_assert(offsetof(ShortOptionHead, szName) == 48);

// The head of the rows with a 48-unit display name (144 bytes).
struct FullOptionHead {
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nValue;
  LONG lSecond;
  WORD wIconId;
  WORD wIconPad;
  WCHAR szName[OPTION_NAME_SIZE];
};
static_assert(sizeof(FullOptionHead) == 144);
static_assert(offsetof(FullOptionHead, szName) == 48);

// 240 bytes: MediaType, MediaColor, Combination, OutputOrder, PerPageListPrintType,
// MediaPrePunched, PerPageListStaple.
struct OptionTextEntry {
  ShortOptionHead head;
  CHAR szJobText[OPTION_JOB_TEXT_SIZE];
};
static_assert(sizeof(OptionTextEntry) == 240);
static_assert(offsetof(OptionTextEntry, szJobText) == 112);

// 256 bytes: InTray.
struct InTrayEntry {
  ShortOptionHead head;
  CHAR szJobText[OPTION_JOB_TEXT_SIZE];
  BYTE abReserved[16];
};
static_assert(sizeof(InTrayEntry) == 256);
static_assert(offsetof(InTrayEntry, szJobText) == 112);

// 272 bytes: OutputTray, Folding, OutputMethod, OvlForm_Location, Prof_Location, OHP_Interleave,
// PaperArrangement.
struct OptionLongTextEntry {
  FullOptionHead head;
  CHAR szJobText[OPTION_JOB_TEXT_SIZE];
};
static_assert(sizeof(OptionLongTextEntry) == 272);
static_assert(offsetof(OptionLongTextEntry, szJobText) == 144);

// 288 bytes: Staple, HolePunch; the twelve values are filled by the start-up pass from built-in
// geometry tables.
struct FinishingEntry {
  ShortOptionHead head;
  CHAR szJobText[OPTION_JOB_TEXT_SIZE];
  LONG alValues[12];
};
static_assert(sizeof(FinishingEntry) == 288);
static_assert(offsetof(FinishingEntry, szJobText) == 112);
static_assert(offsetof(FinishingEntry, alValues) == 240);

// 1648 bytes: MediaWeight; the job-header text fills the last 128 bytes.
struct MediaWeightEntry {
  FullOptionHead head;
  BYTE abReserved[1376];
  CHAR szJobText[OPTION_JOB_TEXT_SIZE];
};
static_assert(sizeof(MediaWeightEntry) == 1648);
static_assert(offsetof(MediaWeightEntry, szJobText) == 1520);

// 122 bytes: Resolution. The id is the row's index in the list.
struct ResolutionEntry {
  ShortOptionHead head;
  WORD wResoH;  // dots per inch
  WORD wResoV;
  WORD wResoHV;     // the combined resolution value
  WORD wBitsPixel;  // 1 or 24
  WORD wDepth;      // 8 or 4
};
static_assert(sizeof(ResolutionEntry) == 122);
static_assert(offsetof(ResolutionEntry, wResoH) == 112);
static_assert(offsetof(ResolutionEntry, wBitsPixel) == 118);
static_assert(offsetof(ResolutionEntry, wDepth) == 120);

// 180 bytes: Collate (no display name).
struct CollateEntry {
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nValue;
  LONG lSecond;
  WORD wIconId;
  WORD wPad;
  LONG lValue;
  CHAR szText1[64];
  CHAR szText2[64];
};
static_assert(sizeof(CollateEntry) == 180);
static_assert(offsetof(CollateEntry, lValue) == 48);
static_assert(offsetof(CollateEntry, szText1) == 52);
static_assert(offsetof(CollateEntry, szText2) == 116);

// 156 bytes: TabPaperPaperSize; the values go to the tab-paper defaults.
struct TabPaperEntry {
  OptionEntry head;
  LONG alValues[3];
};
static_assert(sizeof(TabPaperEntry) == 156);
static_assert(offsetof(TabPaperEntry, alValues) == 144);

// 112 bytes: MediaTypeList_Tray.
struct MediaTypeListTrayEntry {
  ShortOptionHead head;
};
static_assert(sizeof(MediaTypeListTrayEntry) == 112);

struct DotSizeRow {  // the paper's size in dots at one resolution
  LONG lResolution;
  LONG lWidth;
  LONG lLength;
};
struct DotMarginRow {  // the paper's margins in dots at one resolution
  LONG lResolution;
  LONG alMargin[4];  // left, top, right, bottom
};
static_assert(sizeof(DotSizeRow) == 12);
static_assert(sizeof(DotMarginRow) == 20);

// 1268 bytes: PaperSize.
struct PaperSizeEntry {
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nPaperId;
  LONG lSecond;
  WORD wIconId;
  WORD wIconPad;
  WCHAR szName[OPTION_NAME_SIZE];
  WCHAR szNameCopy[OPTION_NAME_SIZE];
  WCHAR szSecondName[OPTION_NAME_SIZE];
  WCHAR szSecondNameCopy[OPTION_NAME_SIZE];
  CHAR szJobText[OPTION_JOB_TEXT_SIZE];
  LONG lWidth;  // 0.1 mm
  LONG lLength;
  LONG lDotSizeFlag;
  DotSizeRow aDotSize[6];  // a row with resolution 0 ends the table
  LONG lFlag124;
  LONG alValues128[2];
  LONG alMargin[4];  // 0.1 mm: left, top, right, bottom
  DotMarginRow aDotMargin[6];
  LONG alRect2[4];
  LONG lMarginFlag;
  LONG lDotMarginFlag;
  LONG lRect2Flag;
  LONG lFeedEdge;
  LONG lPrintPosition;
  LONG bHalfComplete;  // the half-size entry is complete
  CHAR szHalfKeyword[OPTION_KEYWORD_SIZE];
  LONG nHalfPaperId;
  LONG lHalfWidth;
  LONG lHalfLength;
  CHAR szHalfJobText[OPTION_JOB_TEXT_SIZE];
  LONG lFlag624;
  LONG alRows628[6][3];
  LONG alCountries[47];  // LOCALE_ICOUNTRY numbers; 0 ends the list
};
static_assert(sizeof(PaperSizeEntry) == 1268);
static_assert(offsetof(PaperSizeEntry, nPaperId) == 36);
static_assert(offsetof(PaperSizeEntry, szName) == 48);
static_assert(offsetof(PaperSizeEntry, szNameCopy) == 144);
static_assert(offsetof(PaperSizeEntry, szSecondName) == 240);
static_assert(offsetof(PaperSizeEntry, szSecondNameCopy) == 336);
static_assert(offsetof(PaperSizeEntry, szJobText) == 432);
static_assert(offsetof(PaperSizeEntry, lWidth) == 560);
static_assert(offsetof(PaperSizeEntry, lLength) == 564);
static_assert(offsetof(PaperSizeEntry, lDotSizeFlag) == 568);
static_assert(offsetof(PaperSizeEntry, aDotSize) == 572);
static_assert(offsetof(PaperSizeEntry, lFlag124) == 644);
static_assert(offsetof(PaperSizeEntry, alMargin) == 656);
static_assert(offsetof(PaperSizeEntry, aDotMargin) == 672);
static_assert(offsetof(PaperSizeEntry, alRect2) == 792);
static_assert(offsetof(PaperSizeEntry, lMarginFlag) == 808);
static_assert(offsetof(PaperSizeEntry, lFeedEdge) == 820);
static_assert(offsetof(PaperSizeEntry, lPrintPosition) == 824);
static_assert(offsetof(PaperSizeEntry, bHalfComplete) == 828);
static_assert(offsetof(PaperSizeEntry, szHalfKeyword) == 832);
static_assert(offsetof(PaperSizeEntry, nHalfPaperId) == 864);
static_assert(offsetof(PaperSizeEntry, szHalfJobText) == 876);
static_assert(offsetof(PaperSizeEntry, lFlag624) == 1004);
static_assert(offsetof(PaperSizeEntry, alRows628) == 1008);
static_assert(offsetof(PaperSizeEntry, alCountries) == 1080);

// 440 bytes: OutPaperSize.
struct OutPaperSizeEntry {
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nPaperId;
  LONG lSecond;
  WORD wIconId;
  WORD wIconPad;
  WCHAR szName[OPTION_NAME_SIZE];
  WCHAR szNameCopy[OPTION_NAME_SIZE];
  WCHAR szSecondName[OPTION_NAME_SIZE];
  WCHAR szSecondNameCopy[OPTION_NAME_SIZE];
  LONG lValue312;
  LONG lValue320;
};
static_assert(sizeof(OutPaperSizeEntry) == 440);
static_assert(offsetof(OutPaperSizeEntry, lValue312) == 432);

// MachineInfo: one row per machine type, each with its key/value items; the last row and the last
// item of each row are all zero.
struct MachineInfoItem {
  CHAR szKey[32];     // 31 characters
  CHAR szValue[128];  // 127 characters
};
static_assert(sizeof(MachineInfoItem) == 160);

struct MachineInfoRow {
  CHAR szMachine[32];  // 31 characters
  LONG nItemCount;     // items including the closing zero item
  MachineInfoItem* pItems;
};
static_assert(sizeof(MachineInfoRow) == 44);
static_assert(offsetof(MachineInfoRow, nItemCount) == 32);
static_assert(offsetof(MachineInfoRow, pItems) == 36);

#pragma pack(pop)
