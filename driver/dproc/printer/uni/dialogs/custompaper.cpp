// The printer's custom papers: unit converters, printable width and the save step with its forms.
#include "dialogs/custompaper.h"

#include <winspool.h>

#include <cstring>

#include "devicelink/devlinkversion.h"
#include "modeldata/modelfile.h"
#include "modeldata/optionrows.h"
#include "settings/paperlists.h"
#include "settings/papergeometry.h"
#include "settings/sheetpaperlists.h"
#include "sheetcontext/sheetaccess.h"
#include "startpass.h"

// Converts paper sizes between micrometres, millimetres and inch fractions, checks a custom paper
// entry, and saves a printer's custom papers together with their spooler forms.
// BeginCustomPaperEdit fills the sheet's record and keeps a second copy as the state at opening.
// SaveCustomPapers then hands the edited entries and that copy to SaveCustomPaperRecord, which
// writes the record first and changes the forms only after the write has succeeded. The printable
// width it refreshes on the way lives in g_pCmnDevCap, shared by the whole process.
LONG MulDivRoundSat(LONG a, LONG b, LONG c) {
  if (!c) return 0;
  // Adding c / 2 rounds positive values to nearest: 210000 micrometres x 10 + 127 = 2100127, and
  // divided by 254 that gives 8268 thousandths of an inch.
  const INT64 sum = INT64(a) * b + c / 2;
  const LONG kept = LONG(UINT32(UINT64(sum / c)));
  // 10000000 x 254 = 2540000000 does not fit a LONG; its low 32 bits read as -1754967296, so the
  // flipped sign yields 2147483647.
  if (a > 0 && kept < 0) return 2147483647;
  if (a < 0 && kept > 0) return -2147483647 - 1;
  return kept;
}

LONG MicronsToMm(LONG x) {
  return MulDivRound(x, 1, 1000);
}
// One hundredth of an inch is 254 micrometres. The Up variant suits lower limits and the Down
// variant upper ones, so that a rounded limit stays inside the real range.
LONG MicronsToHundredthInchUp(LONG x) {
  return MulDivUp(x, 1, 254);
}
LONG MicronsToHundredthInchDown(LONG x) {
  return MulDivDown(x, 1, 254);
}
LONG MicronsToHundredthInch(LONG x) {
  return MulDivRound(x, 1, 254);
}
LONG HundredthInchToMicrons(LONG x) {
  return MulDivRound(x, 254, 1);
}
// A thousandth of an inch is 25.4 micrometres, so the ratio is kept in whole numbers as 10 / 254.
LONG MicronsToThousandthInchUp(LONG x) {
  return MulDivUp(x, 10, 254);
}
LONG MicronsToThousandthInchDown(LONG x) {
  return MulDivDown(x, 10, 254);
}
LONG HundredthInchToMicronsSat(LONG x) {
  return MulDivRoundSat(x, 254, 1);
}
LONG MicronsToThousandthInch(LONG x) {
  return MulDivRoundSat(x, 10, 254);
}
LONG ThousandthInchToMicrons(LONG x) {
  return MulDivRoundSat(x, 254, 10);
}

DWORD CheckCustomPaperEntry(const CustomPaperEntry* pEntry) {
  if (!pEntry) return ERROR_INVALID_PARAMETER;
  CustomPaperEntry e;
  std::memcpy(&e, pEntry, sizeof e);
  bool terminated = false;
  // The terminator has to lie inside the field, because the save step hands szName to the spooler
  // as a zero-terminated string.
  for (WCHAR c : e.szName)
    if (!c) {
      terminated = true;
      break;
    }
  if (!terminated || !e.szName[0]) return ERROR_INVALID_FORM_NAME;
  // Right and bottom are positions measured from the left and top paper edge, not margins: a
  // 210000 wide paper with left 5000 and right 205000 has 5 mm on both sides.
  if (e.nWidth <= 0 || e.nLength <= 0 || e.nLeft < 0 || e.nTop < 0 || e.nRight <= e.nLeft ||
      e.nBottom <= e.nTop || e.nRight > e.nWidth || e.nBottom > e.nLength)
    return ERROR_INVALID_FORM_SIZE;
  if (e.nCode < CUSTOM_PAPER_FIRST_CODE || e.nCode > CUSTOM_PAPER_LAST_CODE) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

namespace {

// The first n characters of both texts agree, ASCII letters compared without regard to case.
bool SameAsciiNoCase(const CHAR* a, const CHAR* b, LONG n) {
  auto lower = [](CHAR c) { return c >= 'A' && c <= 'Z' ? CHAR(c - 'A' + 'a') : c; };
  for (LONG i = 0; i < n; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

void UpdatePrintableWidth(const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  CMNDCDATA* cmn = g_pCmnDevCap;
  LPCSTR machine = GetSelectedOpMachine(pDevOption, pTable);
  if (!cmn || !machine) return;
  const auto* rows = static_cast<const MachineInfoRow*>(cmn->pMachineInfo);
  const LONG machineLength = LONG(strnlen(machine, OPTION_KEYWORD_SIZE));
  static const char kKey[] = "PrintableWidth";
  const int keyLength = int(sizeof kKey - 1);
  for (LONG r = 0; rows && r < cmn->nMachineInfoCount && rows[r].szMachine[0]; ++r) {
    // The extra zeroed character terminates a name that fills its whole field; key and value below
    // get the same treatment.
    CHAR name[sizeof rows[r].szMachine + 1] = {};
    std::memcpy(name, rows[r].szMachine, sizeof rows[r].szMachine);
    const LONG nameLength = lstrlenA(name);
    // Comparing over the shorter length lets either name be a prefix of the other, so a row "AB"
    // matches a machine "ABC" and the reverse. The search goes on to later rows when a matching
    // row holds no width item.
    const LONG shorter = nameLength < machineLength ? nameLength : machineLength;
    if (!SameAsciiNoCase(name, machine, shorter)) continue;
    const MachineInfoItem* items = rows[r].pItems;
    for (LONG k = 0; items && k < rows[r].nItemCount && items[k].szKey[0]; ++k) {
      CHAR key[sizeof items[k].szKey + 1] = {};
      std::memcpy(key, items[k].szKey, sizeof items[k].szKey);
      // The key needs to begin with "PrintableWidth"; whatever follows it is ignored.
      if (lstrlenA(key) < keyLength || !SameAsciiNoCase(key, kKey, keyLength)) continue;
      CHAR value[sizeof items[k].szValue + 1] = {};
      std::memcpy(value, items[k].szValue, sizeof items[k].szValue);
      cmn->nDevInfo_PrintableWidth = StrToIntSigned(value);
      return;
    }
  }
}

namespace {

// Deletes the spooler's form of that name when the spooler knows one.
void DeleteFormIfPresent(HANDLE hPrinter, const WCHAR* pszName) {
  WCHAR name[sizeof(CustomPaperEntry::szName) / sizeof(WCHAR) + 1] = {};
  std::memcpy(name, pszName, sizeof(CustomPaperEntry::szName));
  DWORD needed = 0;
  // Cleared so that an error left by an earlier call is not taken for the answer of GetFormW.
  SetLastError(ERROR_SUCCESS);
  // Asked without a buffer, GetFormW fails with ERROR_INSUFFICIENT_BUFFER for a form that exists,
  // which is enough to know it can be deleted.
  BOOL ok = GetFormW(hPrinter, name, 1, nullptr, 0, &needed);
  const DWORD error = GetLastError();
  if (ok || error == ERROR_INSUFFICIENT_BUFFER || error == ERROR_SUCCESS) DeleteFormW(hPrinter, name);
}

}  // namespace

BOOL SaveCustomPaperRecord(HANDLE hPrinter, const CustomPaperData* pAtOpen, const CustomPaperEntry* pEntries,
                           LONG nEntries, const DEVOPTION* pDevOption, const DevOptionEntry* pTable,
                           CustomPaperData* pSheetCopy) {
  // Zero entries are valid, even with a null pointer: this stores an empty record and removes the
  // forms of the old papers.
  if (!hPrinter || nEntries < 0 || nEntries > CUSTOM_PAPER_COUNT || (nEntries && !pEntries)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CustomPaperData record;
  // Unused slots are written to the printer as zeros rather than stack contents.
  std::memset(&record, 0, sizeof record);
  for (LONG i = 0; i < nEntries; ++i) {
    if (DWORD error = CheckCustomPaperEntry(&pEntries[i])) {
      SetLastError(error);
      return FALSE;
    }
    std::memcpy(&record.Entry[i], &pEntries[i], sizeof(CustomPaperEntry));
    for (LONG j = 0; j < i; ++j)
      if (record.Entry[j].nCode == record.Entry[i].nCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
  }
  record.nCount = SHORT(nEntries);
  if (!WriteCustomPaperData(hPrinter, &record)) {
    // A FALSE result has to carry an error code, so a write that failed without setting one is
    // reported as a write fault.
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  if (pSheetCopy) std::memcpy(pSheetCopy, &record, sizeof record);

  if (pAtOpen) {
    CustomPaperData old;
    std::memcpy(&old, pAtOpen, sizeof old);
    // The old record was not checked like the new entries, so its count is brought into the bounds
    // of the array.
    const LONG count = old.nCount < 0 ? 0 : old.nCount > CUSTOM_PAPER_COUNT ? CUSTOM_PAPER_COUNT : old.nCount;
    // The old forms go before the new ones are added, since a paper that kept its name would
    // otherwise meet its own former form.
    for (LONG i = 0; i < count; ++i) DeleteFormIfPresent(hPrinter, old.Entry[i].szName);
  }
  // Has to precede the loop, which cuts the imageable areas to this width.
  UpdatePrintableWidth(pDevOption, pTable);
  const CMNDCDATA* cmn = g_pCmnDevCap;
  for (LONG i = 0; i < record.nCount; ++i) {
    const CustomPaperEntry& e = record.Entry[i];
    FORM_INFO_1W form;
    std::memset(&form, 0, sizeof form);
    form.Flags = FORM_USER;
    form.pName = const_cast<LPWSTR>(e.szName);
    // Spooler forms are measured in thousandths of a millimetre, the unit of the entries, so no
    // conversion is needed.
    form.Size.cx = e.nWidth;
    form.Size.cy = e.nLength;
    form.ImageableArea.left = e.nLeft;
    form.ImageableArea.top = e.nTop;
    form.ImageableArea.right = e.nRight;
    form.ImageableArea.bottom = e.nBottom;
    // A machine that prints narrower than the paper: the form's area spans the printable width.
    if (cmn && cmn->CustomPaperType == 3 && cmn->nDevInfo_PrintableWidth > 0 &&
        INT64(cmn->nDevInfo_PrintableWidth) * 100 < e.nWidth) {
      form.ImageableArea.left = 0;
      // A printable width of 2000 (200 mm) on a 210000 wide paper gives right = 200000. The
      // product fits a LONG because the 64-bit test above found it smaller than nWidth.
      form.ImageableArea.right = cmn->nDevInfo_PrintableWidth * 100;
    }
    AddFormW(hPrinter, 1, reinterpret_cast<LPBYTE>(&form));
  }
  // Drops what the form calls left behind, as SaveCustomPapers passes the last error on to its
  // caller.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL BeginCustomPaperEdit(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* lists = GetSheetPaperLists(pPage);
  if (!lists) return FALSE;
  ReadCustomPaperData(GetSheetPrinter(pPage), &lists->CustomPaperBuf);
  EndCustomPaperEdit(pPage);
  auto* copy = static_cast<CustomPaperData*>(LocalAlloc(LPTR, sizeof(CustomPaperData)));
  if (copy) std::memcpy(copy, &lists->CustomPaperBuf, sizeof(CustomPaperData));
  // May be null when memory ran out; the save step then leaves the old forms undeleted.
  lists->pCustomPaperAtOpen = copy;
  return TRUE;
}

void EndCustomPaperEdit(LPPROPSHEETPAGEW pPage) {
  SheetPaperLists* lists = GetSheetPaperLists(pPage);
  if (!lists || !lists->pCustomPaperAtOpen) return;
  LocalFree(lists->pCustomPaperAtOpen);
  // Clearing the pointer makes a repeated call harmless; the save step and the closing dialog both
  // end the edit.
  lists->pCustomPaperAtOpen = nullptr;
}

BOOL SaveCustomPapers(HWND, LPPROPSHEETPAGEW pPage, const CustomPaperEntry* pEntries, LONG nEntries) {
  SheetPaperLists* lists = GetSheetPaperLists(pPage);
  if (!lists) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL ok = SaveCustomPaperRecord(
      GetSheetPrinter(pPage), lists->pCustomPaperAtOpen, pEntries,
      nEntries > CUSTOM_PAPER_COUNT ? CUSTOM_PAPER_COUNT : nEntries, GetSheetDevOption(pPage),
      static_cast<const DevOptionEntry*>(GetDevOptionTable()), &lists->CustomPaperBuf);
  // Kept across the freeing of the copy, which may change the last error. The copy is freed after
  // a failed save too, so a dialog that stays open has to call BeginCustomPaperEdit again.
  const DWORD error = GetLastError();
  EndCustomPaperEdit(pPage);
  SetLastError(error);
  return ok;
}
