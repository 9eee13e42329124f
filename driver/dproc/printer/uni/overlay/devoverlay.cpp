// The device overlay table and the header/footer programs read from the printer.
#include "overlay/devoverlay.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "devicelink/deviceacquireops.h"
#include "dialogstrings.h"
#include "modeldata/optiontables.h"
#include "sheetcontext/sheetaccess.h"
#include "starttables.h"

namespace {

#define DEVOVL_INFO_DLG_ID 3108

// Pairs a keyword from a device record with the key of its display text. Each table ends with a
// null keyword, which is what stops LookUp.
struct KeywordRow {
  const char* pszKeyword;
  const char* pszDisplayKey;
};

// Two keywords name the unknown text outright; a keyword missing from the table gets the same text
// from LookUp.
const KeywordRow kPaper[] = {
    {"A3", "DevOvlDLNK_A3"},
    {"B4", "DevOvlDLNK_B4"},
    {"A4", "DevOvlDLNK_A4"},
    {"B5", "DevOvlDLNK_B5"},
    {"A5", "DevOvlDLNK_A5"},
    {"B6", "DevOvlDLNK_B6"},
    {"A6", "DevOvlDLNK_A6"},
    {"Fls1", "DevOvlDLNK_8x13"},
    {"Fls2", "DevOvlDLNK_8qtr13"},
    {"Fls3", "DevOvlDLNK_8half13"},
    {"Fls4", "DevOvlDLNK_220330mm"},
    {"Fls5", "DevOvlDLNK_8half13half"},
    {"Fls6", "DevOvlDLNK_8hq13qtr"},
    {"In11x17", "DevOvlDLNK_11x17inch"},
    {"In8_1_2x14", "DevOvlDLNK_8half14"},
    {"In8_1_2x11", "DevOvlDLNK_8half11"},
    {"In7_1_4x10_1_2", "DevOvlDLNK_7qtr10half"},
    {"In5_1_2x8_1_2", "DevOvlDLNK_5half8half"},
    {"JapanesePostCard", "DevOvlDLNK_JpnPostcard"},
    {"PostCard4x6", "DevOvlDLNK_4x6Postcard"},
    {"8K_3", "DevOvlDLNK_8K"},
    {"16K_3", "DevOvlDLNK_16K"},
    {"PhotoE", "DevOvlDLNK_E_Size"},
    {"PhotoL", "DevOvlDLNK_L_Sise"},
    {"9x13", "DevOvlDLNK_9cm13cm"},
    {"10x15", "DevOvlDLNK_10cm15cm"},
    {"13x18", "DevOvlDLNK_13cm18cm"},
    {"In4x6", "DevOvlDLNK_4x6inch"},
    {"In3x5", "DevOvlDLNK_3x5inch"},
    {"In225x325", "DevOvlDLNK__2qtr13qtr1"},
    {"Custom", "DevOvlDLNK_UserPaper"},
    {"Unknown", "DevOvl_Unknown"},
    {"Unidentified", "DevOvl_Unknown"},
    {nullptr, nullptr},
};
const KeywordRow kOrientation[] = {
    {"Sef", "DevOvlDLNK_Landscape"},
    {"Lef", "DevOvlDLNK_Portrait"},
    {"Unidentified", "DevOvl_Unknown"},
    {nullptr, nullptr},
};
const KeywordRow kColour[] = {
    {"Black", "DevOvlDLNK_Black"},
    {"FullColor", "DevOvlDLNK_FullColor"},
    {"Unidentified", "DevOvl_Unknown"},
    {nullptr, nullptr},
};
const KeywordRow kResolution[] = {
    {"Dpi600x600", "DevOvlDLNK_600dpi"},
    {"Unidentified", "DevOvl_Unknown"},
    {nullptr, nullptr},
};

const DispStringRow* InfoRows() {
  return FindDialogDispStrings(DEVOVL_INFO_DLG_ID);
}

// A fixed-width text field of a device record, always terminated.
template <size_t N>
void Field(const BYTE* pRecord, size_t offset, char (&out)[N]) {
  // Copies one byte less than the array holds: a char[33] takes 32 bytes from the record, and the
  // last byte is the terminator for a field filled to its full width.
  std::memcpy(out, pRecord + offset, N - 1);
  out[N - 1] = 0;
}

// Folds ASCII letters alone, so the result does not depend on the user's locale. It ends early at
// a common terminator, and n limits the comparison when there is none.
bool EqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
  return true;
}

void LookUp(const KeywordRow* pTable, const char* pszKeyword, LPWSTR pszOut) {
  // The default key stands when the loop finds no match, so an unfamiliar keyword shows as unknown
  // instead of empty.
  const char* key = "DevOvl_Unknown";
  for (const KeywordRow* r = pTable; r->pszKeyword; ++r)
    if (EqualNoCase(r->pszKeyword, pszKeyword, 32)) {
      key = r->pszDisplayKey;
      break;
    }
  CopyDispStringByKey(InfoRows(), key, pszOut, DEVOVL_TEXT);
}

// The model's name of a number 1..100 (the display name of its "DevOvlDevSetting" row).
void ModelName(int nNumber, LPWSTR pszOut) {
  // Cleared before the checks, so a missing table or a number beyond its rows gives an empty name.
  std::memset(pszOut, 0, DEVOVL_TEXT * sizeof(WCHAR));
  const BuiltInOptionTable* t = FindBuiltInOptionTable("DevOvlSurfaceSelName");
  if (!t || nNumber < 1 || static_cast<DWORD>(nNumber) > CountOptionRows(t)) return;
  // Numbers count from 1 and rows from 0: number 1 is row 0.
  const OptionEntry* row = OptionTableRow(t, static_cast<DWORD>(nNumber - 1));
  WCHAR name[OPTION_NAME_SIZE];
  std::memcpy(name, row->szName, sizeof name);
  name[OPTION_NAME_SIZE - 1] = 0;
  lstrcpynW(pszOut, name, DEVOVL_TEXT);
}

// UTF-8 of at most cbIn bytes (or up to its zero) into at most cchOut - 1 units.
void FromUtf8(const BYTE* pIn, size_t cbIn, LPWSTR pszOut, int cchOut) {
  // The zeroed copy ends the text even when the input field has no terminator. Input beyond 1023
  // bytes is dropped.
  char text[1024] = {};
  if (cbIn >= sizeof text) cbIn = sizeof text - 1;
  std::memcpy(text, pIn, cbIn);
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  WCHAR wide[1024] = {};
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 1023);
  // The output may be a field of a packed record: copy bytewise.
  if (cchOut > 1024) cchOut = 1024;
  // Cuts the converted text to the caller's size. The copy below then writes the full cchOut
  // units, with zeros after the text.
  wide[cchOut - 1] = 0;
  std::memcpy(pszOut, wide, cchOut * sizeof(WCHAR));
}

bool IsOn(const BYTE* pRecord, size_t offset) {
  // The terminator is part of the test, so a longer word that begins with "On" does not count.
  return pRecord[offset] == 'O' && pRecord[offset + 1] == 'n' && pRecord[offset + 2] == 0;
}

// The display name of a row without its first and last characters (the delimiters).
void AppendInner(LPWSTR pszOut, const OptionEntry* pRow, bool bCutLast) {
  WCHAR name[OPTION_NAME_SIZE];
  std::memcpy(name, pRow->szName, sizeof name);
  name[OPTION_NAME_SIZE - 1] = 0;
  int n = lstrlenW(name);
  // A name shorter than two characters has no delimiters to cut and adds nothing.
  if (n < 2) return;
  // Without bCutLast the closing delimiter stays in the output; BuildDateTimeFormatText relies on
  // this and removes it at the end.
  name[bCutLast ? n - 1 : n] = 0;
  lstrcatW(pszOut, name + 1);
}

const OptionEntry* FindRow(const char* pszTable, LONG nId) {
  const BuiltInOptionTable* t = FindBuiltInOptionTable(pszTable);
  if (!t) return nullptr;
  for (DWORD i = 0, n = CountOptionRows(t); i < n; ++i) {
    const OptionEntry* row = OptionTableRow(t, i);
    if (row->nValue == nId) return row;
  }
  return nullptr;
}

}  // namespace

void CopyDispStringByKey(const DispStringRow* pRows, LPCSTR pszKey, LPWSTR pszOut, DWORD cchOut) {
  if (!pszOut || !cchOut) return;
  // Clearing first means that missing rows, a null key or a key without a match all leave an empty
  // text.
  std::memset(pszOut, 0, cchOut * sizeof(WCHAR));
  if (!pRows || !pszKey) return;
  for (const DispStringRow* r = pRows; r->szKey[0]; ++r) {
    if (lstrcmpiA(r->szKey, pszKey) != 0) continue;
    WCHAR text[DISP_STRING_TEXT];
    std::memcpy(text, r->szText, sizeof text);
    text[DISP_STRING_TEXT - 1] = 0;
    lstrcpynW(pszOut, text, static_cast<int>(cchOut));
    return;
  }
}

DeviceOverlaySlot* GetDeviceOverlayTable(LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!w) return nullptr;
  // GPTR zeroes the new table, so its slots start as not filled and with empty texts. Later calls
  // for the same sheet return the same block.
  if (!w->pDeviceOverlayTable)
    w->pDeviceOverlayTable = GlobalAlloc(GPTR, sizeof(DeviceOverlaySlot) * DEVOVL_COUNT);
  return static_cast<DeviceOverlaySlot*>(w->pDeviceOverlayTable);
}

const DeviceOverlaySlot* GetDeviceOverlaySlot(LPPROPSHEETPAGEW pPage, int nNumber) {
  if (nNumber < 1 || nNumber > DEVOVL_COUNT) return nullptr;
  DeviceOverlaySlot* t = GetDeviceOverlayTable(pPage);
  return t ? &t[nNumber - 1] : nullptr;
}

// Besides setting the texts, this clears bFilled. ConvertDeviceOverlayList never clears that flag,
// so without a reset a number filled by an earlier read would keep its old data when the device no
// longer reports it.
void ResetDeviceOverlayTable(HWND, LPPROPSHEETPAGEW pPage) {
  DeviceOverlaySlot* t = GetDeviceOverlayTable(pPage);
  if (!t) return;
  for (int i = 0; i < DEVOVL_COUNT; ++i) {
    DeviceOverlaySlot& s = t[i];
    std::memset(&s, 0, sizeof s);
    ModelName(i + 1, s.szName);
    for (LPWSTR text : {s.szPaper, s.szOrientation, s.szColour, s.szDate, s.szResolution})
      CopyDispStringByKey(InfoRows(), "DevOvl_Unknown", text, DEVOVL_TEXT);
  }
}

// Works in two passes: the device's records fill the slots they name, then each slot still not
// filled gets the model name and the "off" texts. The table should have been reset before.
void ConvertDeviceOverlayList(const BYTE* pList, DWORD cbList, DeviceOverlaySlot* pTable) {
  if (!pList || !pTable || cbList < DEVOVL_LIST_SIZE) return;
  SHORT nCount;
  std::memcpy(&nCount, pList, sizeof nCount);
  // The answer has room for 100 records whatever count the device states.
  const int n = nCount < DEVOVL_COUNT ? nCount : DEVOVL_COUNT;
  for (int i = 0; i < n; ++i) {
    // Records start after the 4 header bytes: record 0 at 4, record 1 at 188. The hundredth ends
    // at 4 + 100 * 184 = 18404, exactly the size checked above.
    const BYTE* r = pList + 4 + static_cast<size_t>(i) * DEVOVL_RECORD_SIZE;
    LONG nNumber;
    std::memcpy(&nNumber, r, sizeof nNumber);
    // The range check keeps the table index within 0..99. A record whose byte 4 is zero is skipped
    // too, and its slot is then treated like one the device did not mention.
    if (nNumber <= 0 || nNumber > DEVOVL_COUNT || r[4] == 0) continue;
    // The slot follows from the number in the record, not from the record's position. If a number
    // occurs twice, the later record overwrites the earlier one.
    DeviceOverlaySlot& s = pTable[nNumber - 1];
    s.bFilled = 1;
    WCHAR name[DEVOVL_TEXT] = {};
    FromUtf8(r + 5, 32, name, DEVOVL_TEXT - 1);
    std::memset(s.szName, 0, sizeof s.szName);
    // The star marks a name that came from the device; names from the model get none here. It
    // takes one unit, which leaves 47 for the name and its terminator.
    s.szName[0] = u'*';
    lstrcpynW(s.szName + 1, name, DEVOVL_TEXT - 1);
    // Each buffer is one byte larger than its field, as Field needs. The offsets run on without
    // overlap: 37 + 32 = 69, 69 + 32 = 101, 136 + 8 = 144, 144 + 8 = 152 and 152 + 32 = 184, the
    // end of the record.
    char paper[33], orientation[33], colour[33], month[9], day[9], resolution[33];
    Field(r, 37, paper);
    Field(r, 69, orientation);
    Field(r, 101, colour);
    Field(r, 136, month);
    Field(r, 144, day);
    Field(r, 152, resolution);
    LookUp(kPaper, paper, s.szPaper);
    LookUp(kOrientation, orientation, s.szOrientation);
    LookUp(kColour, colour, s.szColour);
    SHORT nYear;
    std::memcpy(&nYear, r + 134, sizeof nYear);
    // The date needs all three parts. Year 2024 with month "5" and day "7" gives "2024/5/7"; if
    // one part is missing the unknown text is shown.
    if (nYear != 0 && month[0] && day[0]) {
      char date[64];
      std::snprintf(date, sizeof date, "%d/%s/%s", nYear, month, day);
      std::memset(s.szDate, 0, sizeof s.szDate);
      MultiByteToWideChar(CP_ACP, 0, date, -1, s.szDate, DEVOVL_TEXT - 1);
    } else {
      CopyDispStringByKey(InfoRows(), "DevOvl_Unknown", s.szDate, DEVOVL_TEXT);
    }
    LookUp(kResolution, resolution, s.szResolution);
  }
  // After an answer, an unfilled slot means the device did not report that number, so it reads
  // "off" and no longer the "unknown" left by the reset.
  for (int i = 0; i < DEVOVL_COUNT; ++i) {
    DeviceOverlaySlot& s = pTable[i];
    if (s.bFilled) continue;
    ModelName(i + 1, s.szName);
    for (LPWSTR text : {s.szPaper, s.szOrientation, s.szColour, s.szDate, s.szResolution})
      CopyDispStringByKey(InfoRows(), "DevOvl_OFF", text, DEVOVL_TEXT);
  }
}

// The result is the fixed slot count, also when nothing could be converted, so it does not tell
// whether the device answered.
LONG BuildDeviceOverlayTable(HWND, LPPROPSHEETPAGEW pPage) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  DeviceOverlaySlot* t = GetDeviceOverlayTable(pPage);
  if (w && t)
    ConvertDeviceOverlayList(static_cast<const BYTE*>(w->DevOverlayListBuffer), w->DevOverlayListBufferSize,
                             t);
  return DEVOVL_COUNT;
}

BOOL FetchDeviceOverlays(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bReport) {
  // The reset comes before the checks and the read, so after a failure the table shows the unknown
  // texts and not the previous answer.
  ResetDeviceOverlayTable(hWnd, pPage);
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!w || !w->DevOverlayListBuffer || w->DevOverlayListBufferSize < DLNK_SIZEOF_OVERLAYLIST) return FALSE;
  auto* pCom = static_cast<DLNKCom*>(w->SheetDLNKCom);
  // Both calls take the same arguments; bReport selects the variant that reports every failure.
  const BOOL bRead = bReport ? AcquireDeviceOverlaysNotify(hWnd, GetSheetPrinter(pPage), pCom,
                                                           GetSheetDevOption(pPage), GetSheetOemDev(pPage), w)
                             : AcquireDeviceOverlays(hWnd, GetSheetPrinter(pPage), pCom,
                                                     GetSheetDevOption(pPage), GetSheetOemDev(pPage), w);
  if (!bRead) return FALSE;
  BuildDeviceOverlayTable(hWnd, pPage);
  return TRUE;
}

// Nothing is cleared beforehand: a failed read returns before the conversion, and the programs
// shown so far stay.
BOOL LoadDeviceHeaderFooter(HWND hWnd, LPPROPSHEETPAGEW pPage, BOOL bReport) {
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!w || !w->DevHeaderFooterBuffer || w->DevHeaderFooterBufferSize < DLNK_SIZEOF_HEADERFOOTER)
    return FALSE;
  auto* pCom = static_cast<DLNKCom*>(w->SheetDLNKCom);
  const BOOL bRead = bReport
                         ? AcquireDeviceHeaderFooterNotify(hWnd, GetSheetPrinter(pPage), pCom,
                                                           GetSheetDevOption(pPage), GetSheetOemDev(pPage), w)
                         : AcquireDeviceHeaderFooter(hWnd, GetSheetPrinter(pPage), pCom,
                                                     GetSheetDevOption(pPage), GetSheetOemDev(pPage), w);
  if (!bRead) return FALSE;
  // Must be set before the next call, which returns at once while the flag is 0.
  w->DevHeaderFooterFetched = 1;
  LoadDeviceHeaderFooterPrograms(hWnd, pPage);
  return TRUE;
}

void DecodeHeaderFooterProgram(const BYTE* r, HeaderFooterProgram* e) {
  if (!r || !e) return;
  // The field offsets join up: 34 + 326 = 360, 360 + 32 = 392, 392 + 32 = 424 and 424 + 160 = 584,
  // where the header flags start.
  FromUtf8(r + 34, 326, e->szName, 32);
  char date[33], time[33];
  Field(r, 360, date);
  Field(r, 392, time);
  static const char* const kDates[] = {"Date1", "Date2", "Date3", "Date4", "Date5"};
  SHORT nDate = 0;
  // The id is the position in the list, so "Date3" gives 2. A text that matches none leaves 0, the
  // same id as "Date1".
  for (SHORT i = 0; i < 5; ++i)
    if (std::strcmp(date, kDates[i]) == 0) nDate = i;
  // Time ids start at 1 because 0 means no time, which is how BuildDateTimeFormatText reads it.
  const SHORT nTime = std::strcmp(time, "Time1") == 0 ? 1 : std::strcmp(time, "Time2") == 0 ? 2 : 0;
  std::memcpy(&e->nDateId, &nDate, sizeof nDate);
  std::memcpy(&e->nTimeId, &nTime, sizeof nTime);
  WCHAR text[128];
  FromUtf8(r + 424, 160, text, 128);
  std::memcpy(e->szHeader, text, sizeof text);
  FromUtf8(r + 712, 160, text, 128);
  std::memcpy(e->szFooter, text, sizeof text);
  for (int i = 0; i < HF_ITEM_FLAGS; ++i) {
    // Flags lie 32 bytes apart. The header's have 584 to 712, where the footer text starts, and
    // the footer's have 872 to the record's end at 1000: room for four each.
    e->abHeaderItems[i] = IsOn(r, 584 + 32 * static_cast<size_t>(i)) ? 1 : 0;
    e->abFooterItems[i] = IsOn(r, 872 + 32 * static_cast<size_t>(i)) ? 1 : 0;
  }
}

BOOL ConvertDeviceHeaderFooterList(const BYTE* pList, DWORD cbList) {
  if (!pList || cbList < DEVHF_LIST_SIZE) return FALSE;
  // The program list's rows get their model names and marks back first.
  const BuiltInOptionTable* t = FindBuiltInOptionTable("HFE_SelectDevSetting");
  const OptionEntry145* spare = GetHeaderFooterDevSettingSpare();
  // Undoes the renaming of an earlier read, so a row whose program is gone or switched off shows
  // its model name again.
  if (t && spare) std::memcpy(t->pRows, spare, 21 * sizeof(OptionEntry145));
  SHORT nCount;
  std::memcpy(&nCount, pList, sizeof nCount);
  const BOOL bNone = nCount <= 0;
  const DWORD nRows = t ? CountOptionRows(t) : 0;
  bool bRename = t != nullptr;
  // Both limits apply: the device's count may exceed the program table, and a zero or negative
  // count converts nothing.
  for (int i = 0; i < nCount && i < HF_PROGRAM_COUNT; ++i) {
    const BYTE* r = pList + 4 + static_cast<size_t>(i) * DEVHF_RECORD_SIZE;
    HeaderFooterProgram& e = g_HeaderFooterPrograms[i];
    // Cleared before the test, so a record that is not "On" leaves the program inactive and its
    // row with the restored name.
    e.bActive = 0;
    if (!IsOn(r, 0)) continue;
    e.bActive = 1;
    DecodeHeaderFooterProgram(r, &e);
    if (!bRename) continue;
    if (static_cast<DWORD>(i) >= nRows) {
      // The model's list can have fewer rows than there are programs. Renaming then stops for
      // good, while the remaining records are still decoded.
      bRename = false;
      continue;
    }
    auto* row = reinterpret_cast<OptionEntry145*>(OptionTableRow(t, static_cast<DWORD>(i)));
    WCHAR name[OPTION_NAME_SIZE] = {};
    WCHAR full[32];
    std::memcpy(full, e.szName, sizeof full);
    // The program name may be longer than a row name, so it is cut to OPTION_NAME_SIZE - 1
    // characters. The buffer starts zeroed, so the copy into the row leaves no remains of the old
    // name.
    lstrcpynW(name, full, OPTION_NAME_SIZE);
    std::memcpy(row->head.szName, name, sizeof name);
    // Marks the row as holding a device program; restoring the spare rows above puts the model's
    // own mark back.
    row->abExtra[0] = 1;
  }
  return bNone;
}

void LoadDeviceHeaderFooterPrograms(HWND, LPPROPSHEETPAGEW pPage) {
  // The answer is valid once a device read filled it (the sheet's opening talk or a later read).
  SheetWorkArea* w = pPage ? GetSheetWorkArea(pPage) : nullptr;
  if (!w || !w->DevHeaderFooterBuffer || !w->DevHeaderFooterFetched) return;
  if (w->DevHeaderFooterBufferSize < DEVHF_LIST_SIZE) return;
  const BOOL bNone = ConvertDeviceHeaderFooterList(static_cast<const BYTE*>(w->DevHeaderFooterBuffer),
                                                   w->DevHeaderFooterBufferSize);
  // Set from the device's count: 1 when it was zero or negative. A positive count whose records
  // are all off still gives 0.
  w->DevHFProgramsNone = bNone ? 1 : 0;
  w->DevHFProgramsKnown = 1;  // the preview pane shows the programs from now on
}

void BuildDateTimeFormatText(LPWSTR pszOut, SHORT nDateId, SHORT nTimeId) {
  if (!pszOut) return;
  // Both rows are looked up before the output is touched, so a missing row leaves the caller's
  // text as it was.
  const OptionEntry* date = FindRow("DateFormat", nDateId);
  if (!date) return;
  const OptionEntry* time = nullptr;
  if (nTimeId != 0) {
    time = FindRow("TimeFormat", nTimeId);
    if (!time) return;
  }
  std::memset(pszOut, 0, 32 * sizeof(WCHAR));
  AppendInner(pszOut, date, true);
  lstrcatW(pszOut, u" ");
  if (time) AppendInner(pszOut, time, false);
  const int n = lstrlenW(pszOut);
  // Drops one last character in either case. With the names "<D>" and "<T>" the text is "D T>" and
  // becomes "D T"; without a time it is "D " and loses the space.
  if (n > 0) pszOut[n - 1] = 0;
}
