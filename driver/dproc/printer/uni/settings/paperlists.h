// The papers a printer offers besides the model's: up to ten custom papers of the printer data
// "CustomPaperData" and, when the printer's settings allow it, the spooler's forms; and the public
// paper list (model papers, custom papers, accepted forms) that capability answers and the merge of
// application device modes enumerate.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

// Reads "CustomPaperData" into the buffer (zeroed first). Only a binary value of exactly 1002
// bytes is taken; entries that are not usable (code outside 512..522, no positive size, unterminated
// name) are dropped and the count is kept within 0..10. 1 when a value was taken.
BOOL ReadCustomPaperData(HANDLE hPrinter, CustomPaperData* pData);
// Stores the data when it is valid as a whole (count 0..10, every entry in use valid); 0 otherwise,
// so that a bad buffer never replaces good stored data.
BOOL WriteCustomPaperData(HANDLE hPrinter, const CustomPaperData* pData);
BOOL IsValidCustomPaperEntry(const CustomPaperEntry* pEntry);

// 1 when a spooler form may be offered as a paper; *pFits (optional) tells whether its size lies in
// the custom range or the long-length range.
BOOL IsUsableServerForm(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const CustomPaperData* pCustom,
                        const FORM_INFO_1W* pForm, LONG* pFits, const DEVOPTION* pDevOption);

// The context of a public paper list question.
struct PaperListContext {
  const CMNDCDATA* pCmn;
  const DevOptionEntry* pDevOptionTable;
  const OEMDEV* pOemDev;        // its size fields and printer handle
  const DEVOPTION* pDevOption;  // null: no forms are offered
  HANDLE hPrinterOverride;      // used instead of the record's printer handle when not null
};
LONG GetPublicPaperCount(const PaperListContext& ctx);
LONG GetPublicPaperCode(const PaperListContext& ctx, LONG i);  // past the end: the record's paper
BOOL GetPublicPaperName(const PaperListContext& ctx, LONG i, WCHAR* pszName, LONG cchName);
BOOL GetPublicPaperSize(const PaperListContext& ctx, LONG i, LONG* pWidth, LONG* pLength);
BOOL GetPublicPaperMargins(const PaperListContext& ctx, LONG i, LONG pMargins[4]);
LONG FindPublicPaperIndex(const PaperListContext& ctx, LONG nCode);  // -1 when none

// --- Paper lists of a property sheet ------------------------------------------------------------

#pragma pack(push, 1)
struct PaperListEntry {  // 188 bytes; the head has the shape of an option row
  DWORD dwSize;
  CHAR szKeyword[OPTION_KEYWORD_SIZE];
  LONG nPaperId;
  DWORD dwSecond;
  WORD wIconId;
  WORD wIconPad;
  WCHAR szName[OPTION_NAME_SIZE];
  LONG nCode;
  LONG nWidth;  // 0.1 mm
  LONG nLength;
  LONG nWidthFine;  // micrometres
  LONG nLengthFine;
  LONG alMargin[4];
  WORD wUnit;
  WORD wPad2;
  LONG bFitsUserRange;  // forms only: the size lies in the custom or the long-length range
};
#pragma pack(pop)
static_assert(sizeof(PaperListEntry) == 188);
static_assert(offsetof(PaperListEntry, szName) == 48);
static_assert(offsetof(PaperListEntry, nCode) == 144);
static_assert(offsetof(PaperListEntry, alMargin) == 164);
static_assert(offsetof(PaperListEntry, wUnit) == 180);
static_assert(offsetof(PaperListEntry, bFitsUserRange) == 184);

// The input list: model papers, stored custom papers no longer than the installed options allow,
// and (when asked) the usable spooler forms. The rows are allocated with LocalAlloc, one zeroed row
// after the last; the count, or 0 and a null list on failure.
LONG BuildPaperList(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, LPCWSTR pszPrinterName,
                    const CustomPaperData* pCustom, BOOL bServerForms, PaperListEntry** ppList,
                    const DEVOPTION* pDevOption);
// The output list: the model's output papers, the custom papers and the input list's forms that
// fit the custom ranges.
LONG BuildOutPaperList(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, const CustomPaperData* pCustom,
                       const PaperListEntry* pInList, PaperListEntry** ppList, const DEVOPTION* pDevOption);

// The size in micrometres of a paper code as a sheet's list (pList, nCount rows) gives it: custom
// papers and forms from the list (a code the list does not have leaves the outputs and still
// answers 1), the user size from its inch fields when they lead back to the stored size, model
// papers from their row. 0 without a list or for a model code without a row.
BOOL GetListPaperSize(const CMNDCDATA* pCmn, const PaperListEntry* pList, LONG nCount, const OEMDEV* pOemDev,
                      LONG nCode, BOOL bOutput, LONG* pWidth, LONG* pLength);
