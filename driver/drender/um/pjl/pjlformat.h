// The value formatters of the PJL job header: one function per placeholder name, turning one job
// setting (or a value of the running system) into the exact text the printer expects.
//
// Formatters read the job through a PjlFormatContext that the rendering core fills from its device
// context (pjljob.cpp); tests fill it by hand. A formatter answers 0 to drop its whole command (no
// value), else 1 with the value in its buffer (which may be empty). Every formatter except
// "UserName" and "JobName" answers only without the placeholder's "API" prefix.
//
// Safety: the expander removes quotes and control bytes from every value whose row is not flagged
// PJLF_MODEL_TEXT (texts from outside the driver: document and user names, the user's own texts,
// the middle server's answers), and never names a secret in a log. The formatters add two rules:
//   - a stored secret whose deciphering fails gives no value (the command is dropped), never the
//     undeciphered bytes;
//   - a per-page or input-control value whose context is missing or out of range gives no value.
#pragma once

#include <windows.h>

#include <cstddef>

#include "pjl/pjltemplate.h"
#include "settings/oemdev.h"

struct CMNDCDATA;
struct OEMDEV;
struct DEVOPTION;
struct DEVDMODE;
struct DevOptionEntry;
struct TrayKeywordRow;

#pragma pack(push, 1)

// One entry of the per-user page list (578 bytes).
struct InterSheetPage {
  WCHAR szPageNumber[33];  // comma-separated pages and ranges
  LONG nPrintType;         // 66
  LONG nPaperSource;       // 70: 32767 the job's own source
  SHORT nStaple;           // 74: 255 as the job, 1 the job's mode, 261..266 a mode of its own
  SHORT nHolePunch;        // 76: 255 as the job, 1 the job's punch number
  LONG fgStapleEnd;        // 78: 1 at the end of a stapled set
  LONG fgUseTabPaper;      // 82
  WCHAR szTabText[241];    // 86: TabText.szText
  LONG nIndex;             // 568
  SHORT nInsertPages;      // 572
  BYTE abyReserved574[4];
};
static_assert(sizeof(InterSheetPage) == 578);
static_assert(offsetof(InterSheetPage, nPrintType) == 66);
static_assert(offsetof(InterSheetPage, nPaperSource) == 70);
static_assert(offsetof(InterSheetPage, nStaple) == 74);
static_assert(offsetof(InterSheetPage, nHolePunch) == 76);
static_assert(offsetof(InterSheetPage, fgStapleEnd) == 78);
static_assert(offsetof(InterSheetPage, fgUseTabPaper) == 82);
static_assert(offsetof(InterSheetPage, szTabText) == 86);
static_assert(offsetof(InterSheetPage, nIndex) == 568);
static_assert(offsetof(InterSheetPage, nInsertPages) == 572);

// The per-user page list (82 bytes), followed in memory by its entries.
struct INTERSHEETLIST {
  BYTE abyReserved0[34];
  LONG nPageCount;           // 34
  InterSheetPage* pPages;    // 38
  LONG anTabSetting[4];      // 46
  LONG nTabCount;            // 62: the fifth value of the tab setting data
  BYTE abyReserved66[16];
};
static_assert(sizeof(INTERSHEETLIST) == 82);
static_assert(offsetof(INTERSHEETLIST, nPageCount) == 34);
static_assert(offsetof(INTERSHEETLIST, pPages) == 38);
static_assert(offsetof(INTERSHEETLIST, nTabCount) == 62);

#pragma pack(pop)

// The PJL value state of the device context (its bytes at 31048): the page list the start-job
// emitter points at when it sends the chapter variant, and the per-page context of the per-page
// formatters (the current entry, and one text and one print kind per entry).
struct PjlValueState {
  const INTERSHEETLIST* pPageList;  // 0
  SHORT nCurrentEntry;              // 8
  SHORT nReserved10;
  DWORD dwReserved12;
  const CHAR* const* ppEntryTexts;  // 16
  const LONG* pEntryKinds;          // 24
};
static_assert(offsetof(PjlValueState, nCurrentEntry) == 8);
static_assert(offsetof(PjlValueState, ppEntryTexts) == 16);
static_assert(offsetof(PjlValueState, pEntryKinds) == 24);

// The server-defined input controls (the 4472-byte record kept by the device context).
#define PJL_INTERIM_COUNT_OFFSET 36
#define PJL_INTERIM_FIRST_CONTROL 40
#define PJL_INTERIM_CONTROL_BYTES 440
#define PJL_INTERIM_MAX_CONTROLS 10
#define PJL_INTERIM_SCREEN_ID 4440

// Deciphers nStored bytes of a stored field in place (buffer of nSize bytes); gives the plain
// text's length, 0 when nothing could be deciphered.
typedef INT (*PjlDecipher)(HANDLE hPrinter, CHAR* pBuffer, INT nStored, INT nSize);
// The output paper's size and margins in 0.1 mm; FALSE when no paper row answers.
typedef BOOL (*PjlOutPaperGeometry)(const CMNDCDATA* pCaps, const OEMDEV* pOemDev, LONG size[2], LONG margins[4]);

struct PjlFormatContext {
  OEMDEV* pOemDev;                 // the job settings ("CP_Pattern" writes nStampType into them)
  const DEVDMODE* pDevRecord;      // the printer's device record: host name, access number
  const DEVOPTION* pDevOption;     // the job's device options (after the per-user block)
  const CMNDCDATA* pCaps;          // the model's switches and option lists
  const DevOptionEntry* pDevOptionTable;
  const TrayKeywordRow* pTrays;    // the known paper sources; row 0 is the automatic source
  HANDLE hPrinter;
  DWORD dwJobId;                   // the spooler's job id
  const WCHAR* pszDocumentName;    // the spooled document's name
  const CHAR* pszDriverJobId;      // the UI core's job id (27 bytes)
  LONG bDriverBooklet;             // booklets are imposed by the driver
  PjlOutPaperGeometry pfnOutPaperGeometry;
  PjlValueState* pState;           // page list and per-page context; null: none
  const BYTE* pInterimRecord;      // the input controls; null: none
  const SHORT* pInterimIndex;      // the current input control; null: none
  PjlDecipher pfnDecryptDriverText;    // stored secrets (DecryptDriverText)
  PjlDecipher pfnDecryptFixedKeyText;  // input-control values (DecryptFixedKeyText)
};

// The formatters of every placeholder name, ended by a row with a null name. "PPSIndex" matches
// any name that begins with it (PJLF_NAME_PREFIX).
const PjlFormatterRow* PjlValueFormatterTable();

// The families, each ended by a null name (PjlValueFormatterTable joins them).
extern const PjlFormatterRow g_PjlJobFormatters[];
extern const PjlFormatterRow g_PjlPaperFormatters[];
extern const PjlFormatterRow g_PjlFinishFormatters[];
extern const PjlFormatterRow g_PjlMarkFormatters[];
extern const PjlFormatterRow g_PjlCopyProtectFormatters[];
extern const PjlFormatterRow g_PjlPageFormatters[];
extern const PjlFormatterRow g_PjlInputFormatters[];

// --- Helpers shared by the formatter families ----------------------------------------------------

const PjlFormatContext* PjlContextOf(const PjlJob* pJob);
// The opening of a formatter that reads the job's settings: no value (0) for the programming
// interface or a job without settings; otherwise `ctx` and `oem` name them.
#define SETTINGS_ONLY(job, bApi)                       \
  const PjlFormatContext* ctx = PjlContextOf(job);     \
  if ((bApi) || !ctx || !ctx->pOemDev) return 0;       \
  OEMDEV* oem = ctx->pOemDev;                          \
  (void)oem
// The value copy of a finished ANSI text; 1.
INT PjlPutText(LPCSTR pszText, INT bUtf8, CHAR* pOut, INT nLimit, BOOL bModelText = FALSE);
// "%d" of a signed value through the value copy; 1.
INT PjlPutNumber(LONG nValue, INT bUtf8, CHAR* pOut, INT nLimit);
// A UTF-16 setting of at most nChars characters (it need not be terminated) as UTF-8 or ANSI; 1, or
// 0 when the ANSI conversion has no work memory.
INT PjlPutWide(const WCHAR* pszText, size_t nChars, INT bUtf8, CHAR* pOut, INT nLimit);

// The characters of a UTF-16 field up to its first zero, at most nMax.
size_t PjlWideLength(const WCHAR* pszText, size_t nMax);

// The model's option lists with a job-header text per row.
enum PjlOptionList {
  PJL_LIST_INTRAY,
  PJL_LIST_MEDIATYPE,
  PJL_LIST_MEDIAWEIGHT,
  PJL_LIST_MEDIACOLOR,
  PJL_LIST_OUTPUTTRAY,
  PJL_LIST_PAPERARRANGEMENT,
};
// The job-header text of the first row of the list whose id is nId into pszOut (129 bytes; empty
// when no row has it). FALSE when no row has it; *pbHasList tells whether the model has the list.
BOOL PjlListText(const CMNDCDATA* pCaps, PjlOptionList nList, LONG nId, CHAR* pszOut, BOOL* pbHasList = nullptr);
// The known paper source with that id: its row, or null (rows with an empty keyword end the table).
const TrayKeywordRow* PjlTrayRow(const TrayKeywordRow* pTrays, LONG nSourceId);
LONG PjlAutoSourceId(const TrayKeywordRow* pTrays);
// The id of the known source with that keyword, or -1.
LONG PjlTraySourceId(const TrayKeywordRow* pTrays, LPCSTR pszKeyword);
// The binding edge of the job: automatic binding resolved; 'R' right, 'T' top, 'L' left.
CHAR PjlBindingSide(const PjlFormatContext* pCtx);
