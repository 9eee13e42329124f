#include "devicelink/devlinkversion.h"

#include <cstddef>
#include <cstring>

#include <winspool.h>

#include "modeldata/optionrows.h"
#include "textmatch.h"

namespace {

constexpr char kOpMachine[] = "OpMachine";
constexpr char kOpMachinePhase[] = "OpMachinePhase";
constexpr char kVersionKey[] = "DLNKVersion";

struct VersionToken {
  const char* pszToken;
  double dVersion;
};

const VersionToken kVersionTokens[] = {
    {"VERSION_INVALIDATE", 0.0}, {"VERSION_3_0", 3.0},     {"VERSION_3_1", 3.1}, {"VERSION_3_3", 3.3},
    {"VERSION_4_0", 4.0},        {"VERSION_51_1", 51.1},   {"VERSION_4_2", 4.2}, {"VERSION_5_0", 5.0},
    {"VERSION_5_21", 5.21},      {"VERSION_5_211", 5.211},
};

// The versions whose machines take no driver user password.
const double kNoDrvUserPassVersions[] = {0.0, 3.0, 3.1, 3.3, 4.0, 51.1};

// The value list of the named option; null without the table or the option.
const OptionEntry* OptionValues(const DevOptionEntry* pTable, LPCSTR pszOption) {
  if (!pTable) return nullptr;
  for (const DevOptionEntry* row = pTable; row->head.szKeyword[0]; ++row)
    if (MatchDevLinkName(row->head.szKeyword, pszOption)) return row->pValues;
  return nullptr;
}

LONG CountValues(const DevOptionEntry* pTable, LPCSTR pszOption) {
  const OptionEntry* values = OptionValues(pTable, pszOption);
  LONG n = 0;
  while (values && values[n].szKeyword[0]) ++n;
  return n;
}

// Value row nIndex of the option, walked to so that an index past the list gives null.
const OptionEntry* ValueAt(const DevOptionEntry* pTable, LPCSTR pszOption, LONG nIndex) {
  const OptionEntry* values = OptionValues(pTable, pszOption);
  if (!values || nIndex < 0) return nullptr;
  for (LONG k = 0; values[k].szKeyword[0]; ++k)
    if (k == nIndex) return &values[k];
  return nullptr;
}

LPCSTR ValueName(const DevOptionEntry* pTable, LPCSTR pszOption, LONG nIndex) {
  const OptionEntry* row = ValueAt(pTable, pszOption, nIndex);
  return row ? row->szKeyword : nullptr;
}

LPCWSTR ValueDispName(const DevOptionEntry* pTable, LPCSTR pszOption, LONG nIndex) {
  const OptionEntry* row = ValueAt(pTable, pszOption, nIndex);
  if (!row) return nullptr;
  // The packed row keeps its name at an even offset, so the text is aligned for its units.
  return reinterpret_cast<LPCWSTR>(reinterpret_cast<const BYTE*>(row) + offsetof(OptionEntry, szName));
}

// One token of a version list: [begin, end) with the surrounding spaces cut.
struct Token {
  const char* pBegin;
  const char* pEnd;
};

// The next non-blank token of the list from *ppCursor on; false at the end of the list.
bool NextToken(const char** ppCursor, Token* pToken) {
  const char* p = *ppCursor;
  while (*p) {
    const char* piece = p;
    while (*p && *p != ',') ++p;
    const char* end = p;
    if (*p == ',') ++p;
    while (piece < end && *piece == ' ') ++piece;
    while (end > piece && end[-1] == ' ') --end;
    if (piece < end) {
      *pToken = {piece, end};
      *ppCursor = p;
      return true;
    }
  }
  *ppCursor = p;
  return false;
}

double TokenVersion(const Token& token) {
  size_t length = static_cast<size_t>(token.pEnd - token.pBegin);
  for (const VersionToken& row : kVersionTokens) {
    if (strlen(row.pszToken) != length) continue;
    size_t i = 0;
    while (i < length && LowerAsciiChar(token.pBegin[i]) == LowerAsciiChar(row.pszToken[i])) ++i;
    if (i == length) return row.dVersion;
  }
  return 0.0;
}

// A name field of an option request row, which need not be terminated, as a terminated text.
void CopyRowText(const CHAR (&field)[32], CHAR (&out)[33]) {
  memcpy(out, field, sizeof field);
  out[32] = 0;
}

}  // namespace

BOOL MatchDevLinkName(LPCSTR pszA, LPCSTR pszB) {
  if (!pszA || !pszB) return FALSE;
  return EqualNoCaseAscii(pszA, pszB) ? TRUE : FALSE;
}

LONG GetOpMachineCount(const DevOptionEntry* pTable) {
  return CountValues(pTable, kOpMachine);
}

LPCSTR GetOpMachineName(const DevOptionEntry* pTable, LONG nIndex) {
  return ValueName(pTable, kOpMachine, nIndex);
}

LPCWSTR GetOpMachineDispName(const DevOptionEntry* pTable, LONG nIndex) {
  return ValueDispName(pTable, kOpMachine, nIndex);
}

LONG GetOpMachinePhaseCount(const DevOptionEntry* pTable) {
  return CountValues(pTable, kOpMachinePhase);
}

LPCSTR GetOpMachinePhaseName(const DevOptionEntry* pTable, LONG nIndex) {
  return ValueName(pTable, kOpMachinePhase, nIndex);
}

LPCWSTR GetOpMachinePhaseDispName(const DevOptionEntry* pTable, LONG nIndex) {
  return ValueDispName(pTable, kOpMachinePhase, nIndex);
}

LPCSTR GetSelectedOpMachine(const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  return GetSelectedDevOptionValue(pTable, pDevOption, kOpMachine);
}

LPCSTR GetSelectedOpMachinePhase(const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  return GetSelectedDevOptionValue(pTable, pDevOption, kOpMachinePhase);
}

LPCSTR FindDLNKVersionList(const CMNDCDATA* pCmn, LPCSTR pszMachine) {
  if (!pCmn || !pszMachine) return nullptr;
  const auto* rows = static_cast<const MachineInfoRow*>(pCmn->pMachineInfo);
  if (!rows) return nullptr;
  for (LONG r = 0; r < pCmn->nMachineInfoCount && rows[r].szMachine[0]; ++r) {
    if (!MatchDevLinkName(rows[r].szMachine, pszMachine)) continue;
    const MachineInfoItem* items = rows[r].pItems;
    for (LONG k = 0; items && k < rows[r].nItemCount && items[k].szKey[0]; ++k)
      if (MatchDevLinkName(items[k].szKey, kVersionKey)) return items[k].szValue;
    return nullptr;
  }
  return nullptr;
}

BOOL HasMultipleDLNKVersions(LPCSTR pszList) {
  if (!pszList) return FALSE;
  Token token;
  int n = 0;
  while (n < 2 && NextToken(&pszList, &token)) ++n;
  return n > 1 ? TRUE : FALSE;
}

LONG GetOpMachinePhaseIndex(const DevOptionEntry* pTable, LPCSTR pszPhase) {
  if (!pszPhase) return -1;
  const OptionEntry* values = OptionValues(pTable, kOpMachinePhase);
  for (LONG k = 0; values && values[k].szKeyword[0]; ++k)
    if (MatchDevLinkName(values[k].szKeyword, pszPhase)) return k;
  return -1;
}

double GetMachineDLNKVersion(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, LPCSTR pszMachine,
                             LPCSTR pszPhase) {
  if (!pCmn || !pszMachine) return 0.0;
  LONG nPhase = pszPhase ? GetOpMachinePhaseIndex(pTable, pszPhase) : -1;
  LPCSTR pszList = FindDLNKVersionList(pCmn, pszMachine);
  if (!pszList) return 0.0;
  // The first token answers for a single-version list and for a machine without a phase;
  // otherwise the token at the phase's position, 0 when the list is shorter.
  bool bSingle = !HasMultipleDLNKVersions(pszList);
  LONG nWanted = (bSingle || nPhase < 0) ? 0 : nPhase;
  Token token;
  for (LONG i = 0; NextToken(&pszList, &token); ++i)
    if (i == nWanted) return TokenVersion(token);
  return 0.0;
}

double GetDeviceDLNKVersion(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption,
                            const DevOptionEntry* pTable) {
  return GetMachineDLNKVersion(pCmn, pTable, GetSelectedOpMachine(pDevOption, pTable),
                               GetSelectedOpMachinePhase(pDevOption, pTable));
}

double GetReportedDLNKVersionFrom(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, LONG nRows,
                                  const OptionRequestRow* pRows) {
  if (!pRows || nRows <= 0) return 0.0;
  CHAR szMachine[33], szPhase[33];
  bool bMachine = false, bPhase = false;
  for (LONG i = 0; i < nRows && !(bMachine && bPhase); ++i) {
    CHAR szName[33];
    CopyRowText(pRows[i].szName, szName);
    if (!bMachine && MatchDevLinkName(szName, kOpMachine)) {
      CopyRowText(pRows[i].szValue, szMachine);
      bMachine = true;
    } else if (!bPhase && MatchDevLinkName(szName, kOpMachinePhase)) {
      CopyRowText(pRows[i].szValue, szPhase);
      bPhase = true;
    }
  }
  if (!bMachine) return 0.0;
  return GetMachineDLNKVersion(pCmn, pTable, szMachine, bPhase ? szPhase : nullptr);
}

BOOL AllowsDrvUserPass(double dVersion) {
  for (double v : kNoDrvUserPassVersions)
    if (dVersion == v) return FALSE;
  return TRUE;
}

BOOL ReadDevLinkDrvUserPass(HANDLE hPrinter, BYTE* pBuffer) {
  if (!hPrinter || !pBuffer) return FALSE;
  memset(pBuffer, 0, DEVLINK_DRV_USER_PASS_SIZE);
  DWORD dwType = 0, cbNeeded = 0;
  return GetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), &dwType, pBuffer,
                         DEVLINK_DRV_USER_PASS_SIZE, &cbNeeded) == ERROR_SUCCESS
             ? TRUE
             : FALSE;
}

BOOL WriteDevLinkDrvUserPass(HANDLE hPrinter, const BYTE* pBuffer) {
  if (!hPrinter || !pBuffer) return FALSE;
  return SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"DevLinkDrvUserPass"), REG_BINARY,
                         const_cast<LPBYTE>(pBuffer), DEVLINK_DRV_USER_PASS_SIZE) == ERROR_SUCCESS
             ? TRUE
             : FALSE;
}
