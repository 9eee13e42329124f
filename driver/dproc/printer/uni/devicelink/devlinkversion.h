// Which DevLink protocol version the configured machine speaks: the installable options OpMachine
// and OpMachinePhase select a row of the model's machine list, whose "DLNKVersion" item lists the
// machine's versions (one per hardware phase). Version 0 means the machine has no DevLink service
// and every caller skips device communication. Also the printer's stored driver user password
// ("DevLinkDrvUserPass"), which only some versions allow.
#pragma once

#include <windows.h>
#include <zedq/devicelibrary.h>

#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

// The printer data "DevLinkDrvUserPass": the enciphered password in bytes 0 to 72, one unused
// byte, the 16-bit cipher length at byte 74.
#define DEVLINK_DRV_USER_PASS_SIZE 76
#define DEVLINK_DRV_USER_PASS_LENGTH_OFFSET 74

// Equal apart from the case of ASCII letters over the whole of both texts (a prefix never
// matches); FALSE when either is null.
BOOL MatchDevLinkName(LPCSTR pszA, LPCSTR pszB);

// The values of the option "OpMachine" in the device-option table: their number (0 without the
// table or the option), the keyword and the display name of value nIndex (null when there is no
// such value).
LONG GetOpMachineCount(const DevOptionEntry* pTable);
LPCSTR GetOpMachineName(const DevOptionEntry* pTable, LONG nIndex);
LPCWSTR GetOpMachineDispName(const DevOptionEntry* pTable, LONG nIndex);
// The same for "OpMachinePhase".
LONG GetOpMachinePhaseCount(const DevOptionEntry* pTable);
LPCSTR GetOpMachinePhaseName(const DevOptionEntry* pTable, LONG nIndex);
LPCWSTR GetOpMachinePhaseDispName(const DevOptionEntry* pTable, LONG nIndex);

// The keyword of the value the device-option record selects for OpMachine / OpMachinePhase; null
// when an argument is null, the option is not in the table or the selection names no value.
LPCSTR GetSelectedOpMachine(const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
LPCSTR GetSelectedOpMachinePhase(const DEVOPTION* pDevOption, const DevOptionEntry* pTable);

// The "DLNKVersion" text of the first machine row named pszMachine, null when that row has none
// or no row has the name.
LPCSTR FindDLNKVersionList(const CMNDCDATA* pCmn, LPCSTR pszMachine);
// TRUE when the version list names more than one version. Tokens are separated by commas, with
// the spaces around each ignored; a piece with nothing but spaces is not a token.
BOOL HasMultipleDLNKVersions(LPCSTR pszList);
// The position of pszPhase among the values of OpMachinePhase; -1 for a null keyword, a table
// without the option or an unknown value.
LONG GetOpMachinePhaseIndex(const DevOptionEntry* pTable, LPCSTR pszPhase);

// The DevLink version of a machine in a given phase (pszPhase may be null): the version of the
// list's token at the phase's index (0 past the end of the list); a list of one token, or no
// phase, gives the first token's version. Tokens map to versions without regard to case; an
// unknown token, an unknown machine or a missing list gives 0.
double GetMachineDLNKVersion(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, LPCSTR pszMachine,
                             LPCSTR pszPhase);
// The version of the machine and phase the device-option record selects. 0: no DevLink
// communication for this printer.
double GetDeviceDLNKVersion(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable);
// The version of the machine a device reported in its answer to an option request: the values
// of the first rows named "OpMachine" and "OpMachinePhase" (case ignored), looked up in the given
// capability record and option table; 0 when no row names OpMachine.
double GetReportedDLNKVersionFrom(const CMNDCDATA* pCmn, const DevOptionEntry* pTable, LONG nRows,
                                  const OptionRequestRow* pRows);
// The same with the process's capability record and device-option table (ZEDQ_PRC only: it is
// built into the module's start-up library, which owns the table).
double GetReportedDLNKVersion(LONG nRows, const OptionRequestRow* pRows);

// FALSE for the versions that do not allow a driver user password (0, 3.0, 3.1, 3.3, 4.0, 51.1),
// TRUE for every other version.
BOOL AllowsDrvUserPass(double dVersion);

// Reads the printer data "DevLinkDrvUserPass" into a buffer of DEVLINK_DRV_USER_PASS_SIZE bytes
// (zeroed first, so a shorter value leaves zeros behind it). FALSE for a null handle or buffer,
// a missing value or one larger than the buffer; the value's type is not checked.
BOOL ReadDevLinkDrvUserPass(HANDLE hPrinter, BYTE* pBuffer);
// Stores the DEVLINK_DRV_USER_PASS_SIZE bytes as REG_BINARY; TRUE when written.
BOOL WriteDevLinkDrvUserPass(HANDLE hPrinter, const BYTE* pBuffer);
