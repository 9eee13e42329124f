// Paper-size lists of the capability record: PaperSize (with the user-paper limits and default
// margins of its UserPaper row) and OutPaperSize.
#include <cstring>

#include "modeldata/capability.h"
#include "modeldata/capread.h"

using namespace capread;

namespace {

// Turns one raw record into a list row. The row must arrive zeroed, because every block whose flag
// is 0 is skipped here and keeps whatever the row already held.
void FillPaperRow(ModelDataFile* file, const PaperSizeRecord& rec, PaperSizeEntry& row) {
  ReadKeyword(file, rec.head.dwKeyword, row.szKeyword, OPTION_KEYWORD_SIZE);
  row.nPaperId = rec.lPaperId;
  row.wIconId = OPTION_ICON_DEFAULT;
  ReadText(file, rec.head.dwDisplay, row.szName, OPTION_NAME_SIZE);
  // Duplicates the finished field, so it has to come after ReadText has filled szName; the second
  // name below follows the same order.
  std::memcpy(row.szNameCopy, row.szName, sizeof row.szName);
  ReadText(file, rec.dwSecondName, row.szSecondName, OPTION_NAME_SIZE);
  std::memcpy(row.szSecondNameCopy, row.szSecondName, sizeof row.szSecondName);
  CopyChars(row.szJobText, sizeof row.szJobText, rec.szJobText, sizeof rec.szJobText);
  row.lWidth = rec.lWidth;
  row.lLength = rec.lLength;
  row.lDotSizeFlag = rec.lDotSizeFlag;
  // The flag itself is stored even when it is 0, while the values are copied only when it is
  // nonzero. The size comes from the row's array, so row and record arrays must keep matching
  // layouts.
  if (rec.lDotSizeFlag != 0) std::memcpy(row.aDotSize, rec.alDotSize, sizeof row.aDotSize);
  row.lFlag124 = rec.lFlag124;
  if (rec.lFlag124 != 0) std::memcpy(row.alValues128, rec.alValues128, sizeof row.alValues128);
  if (rec.lMarginFlag != 0) std::memcpy(row.alMargin, rec.alMargin, sizeof row.alMargin);
  if (rec.lDotMarginFlag != 0) std::memcpy(row.aDotMargin, rec.alDotMargin, sizeof row.aDotMargin);
  if (rec.lRect2Flag != 0) std::memcpy(row.alRect2, rec.alRect2, sizeof row.alRect2);
  row.lMarginFlag = rec.lMarginFlag;
  row.lDotMarginFlag = rec.lDotMarginFlag;
  row.lRect2Flag = rec.lRect2Flag;
  row.lFeedEdge = rec.lFeedEdge;
  row.lPrintPosition = rec.lPrintPosition;
  CopyChars(row.szHalfKeyword, sizeof row.szHalfKeyword, rec.szHalfKeyword, sizeof rec.szHalfKeyword);
  row.nHalfPaperId = rec.lHalfPaperId;
  row.lHalfWidth = rec.lHalfWidth;
  row.lHalfLength = rec.lHalfLength;
  CopyChars(row.szHalfJobText, sizeof row.szHalfJobText, rec.szHalfJobText, sizeof rec.szHalfJobText);
  row.lFlag624 = rec.lFlag624;
  if (rec.lFlag624 != 0) std::memcpy(row.alRows628, rec.alRows628, sizeof row.alRows628);
  std::memcpy(row.alCountries, rec.alCountries, sizeof row.alCountries);
  // Judged on the row's copied values, so it must stay after the half-size fields are filled. One
  // gap is enough to clear it: a half keyword, job text, id and width with a length of 0 give
  // false.
  row.bHalfComplete = row.szHalfKeyword[0] != '\0' && row.szHalfJobText[0] != '\0' && row.nHalfPaperId != 0 &&
                      row.lHalfWidth != 0 && row.lHalfLength != 0;
}

// The record's ordinary width and length serve as the lower limits here, and its separate maximum
// fields as the upper ones. A margin whose flag is 0 leaves the value already in data unchanged.
void FillUserPaperLimits(const PaperSizeRecord& rec, CMNDCDATA* data) {
  data->nPaperLimitMinWidth = rec.lWidth;
  data->nPaperLimitMinLength = rec.lLength;
  data->nPaperLimitMaxWidth = rec.lMaxWidth;
  data->nPaperLimitMaxLength = rec.lMaxLength;
  if (rec.lMarginFlag != 0) std::memcpy(data->rcDefaultMargin, rec.alMargin, sizeof data->rcDefaultMargin);
  if (rec.lDotMarginFlag != 0)
    std::memcpy(data->DefaultResoMargin, rec.alDotMargin, sizeof data->DefaultResoMargin);
  if (rec.lRect2Flag != 0) std::memcpy(data->rcDefaultMargin2, rec.alRect2, sizeof data->rcDefaultMargin2);
}

}  // namespace

void LoadPaperSizeList(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "PaperSize", sizeof(PaperSizeRecord), &entries)) return;
  DWORD count = entries.info.dwCount;
  // One row more than the count is reserved for the end marker: 3 entries take 4 rows, with
  // rows[3] closing the list. The count was already bounded by FindSectionEntries, so adding 1
  // cannot wrap.
  auto* rows = static_cast<PaperSizeEntry*>(AllocRows(count + 1, sizeof(PaperSizeEntry)));
  if (!rows) return;
  // Set only once the allocation has succeeded; a missing section or failed allocation leaves the
  // field as it was.
  pData->pPaperSize = rows;
  DWORD i = 0;
  for (; i < count; ++i) {
    rows[i].dwSize = sizeof(PaperSizeEntry);
    DWORD offset = 0;
    // An unreadable offset ends the list early, and i stays on this row, which then becomes the
    // end marker.
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    PaperSizeRecord rec;
    std::memset(&rec, 0, sizeof rec);
    // An unreadable record does not end the list. Its row stays in place with only dwSize set, so
    // later rows keep the index of their entry.
    if (!ReadPaperSizeRecord(pFile, offset, &rec)) continue;
    FillPaperRow(pFile, rec, rows[i]);
    // Uses the keyword just stored in the row, so it must follow FillPaperRow. If several rows
    // match, the limits of the last one remain.
    if (EqualNoCase(rows[i].szKeyword, "UserPaper")) FillUserPaperLimits(rec, pData);
  }
  // Here i is either count, the spare row, or the row where the loop broke off. Both hold nothing
  // but zeros apart from dwSize.
  rows[i].dwSize = sizeof(PaperSizeEntry);
}

// Follows the same pattern as LoadPaperSizeList, including the spare end row, but fills its rows
// inline and derives no limits from them.
void LoadOutPaperSizeList(ModelDataFile* pFile, CMNDCDATA* pData) {
  if (!pData) return;
  SectionEntries entries;
  if (!FindSectionEntries(pFile, "OutPaperSize", sizeof(OutPaperRecord), &entries)) return;
  DWORD count = entries.info.dwCount;
  auto* rows = static_cast<OutPaperSizeEntry*>(AllocRows(count + 1, sizeof(OutPaperSizeEntry)));
  if (!rows) return;
  pData->pOutPaperSize = rows;
  DWORD i = 0;
  for (; i < count; ++i) {
    OutPaperSizeEntry& row = rows[i];
    row.dwSize = sizeof(OutPaperSizeEntry);
    DWORD offset = 0;
    if (!EntryOffset(pFile, entries, i, &offset)) break;
    OutPaperRecord rec = {};
    // Skipping leaves a blank row with its dwSize set, whereas the break above shortens the list.
    if (!ReadOutPaperRecord(pFile, offset, &rec)) continue;
    ReadKeyword(pFile, rec.head.dwKeyword, row.szKeyword, OPTION_KEYWORD_SIZE);
    row.nPaperId = rec.lPaperId;
    row.wIconId = OPTION_ICON_DEFAULT;
    ReadText(pFile, rec.head.dwDisplay, row.szName, OPTION_NAME_SIZE);
    std::memcpy(row.szNameCopy, row.szName, sizeof row.szName);
    ReadText(pFile, rec.dwSecondName, row.szSecondName, OPTION_NAME_SIZE);
    std::memcpy(row.szSecondNameCopy, row.szSecondName, sizeof row.szSecondName);
    row.lValue312 = rec.lValue312;
    row.lValue320 = rec.lValue320;
  }
  rows[i].dwSize = sizeof(OutPaperSizeEntry);
}
