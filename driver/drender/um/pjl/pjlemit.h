// The start-job and end-job emitters: which commands of the command lists a job sends, and in which
// order. The command data file decides which commands exist and their order; the emitters decide
// per entry which variant the job's settings select, and expand it (pjltemplate.h).
#pragma once

#include <windows.h>

#include "pjl/pjlcmd.h"
#include "pjl/pjltemplate.h"
#include "settings/oemdev.h"

struct CMNDCDATA;
struct OEMDEV;
struct DEVOPTION;
struct DevOptionEntry;
struct ColorSettingEntry;

// What the start-job walk reads besides the command list. The rendering core fills it from its
// device context; the per-user device options are already applied to pDevOption.
// Passwords are withheld (SecPassword, PublicUserPassword, RecipientPassword, DepartmentPassword not
// sent) when both the model's HardeningSecurityMode switch and nPrinterHardSecurityMode are nonzero.
typedef BOOL (*PjlDevOptionMatch)(const DEVOPTION* pDevOption, const DevOptionEntry* pTable, LPCSTR pszOption,
                                  LPCSTR pszValue);

struct PjlStartJobInputs {
  const OEMDEV* pOemDev;
  const DEVOPTION* pDevOption;
  const DevOptionEntry* pDevOptionTable;
  PjlDevOptionMatch pfnMatchDevOption;  // MatchDevOptionValue; null: no option has any value
  const CMNDCDATA* pCaps;
  // The DEVOPTION word HardSecurityMode of the printer's own device options, taken before the
  // per-user block replaced them: with the model's hardening-security switch it decides whether the
  // stored passwords are withheld.
  SHORT nPrinterHardSecurityMode;
  BOOL bCollateRequested;     // the job asks for collated copies
  BOOL bDriverSeparatorPage;  // separator sheets are on and made by the driver
  WORD* pCollateCopies;       // out: the collate copy count when CollateON is sent
  // The server-defined input controls of the job (the 4472-byte record: signed 16-bit count at 36,
  // ten 440-byte controls from 40) and the device context's current-control index, followed by a
  // 16-bit word, which the interim value formatters read. Either may be null.
  const BYTE* pInterimRecord;
  SHORT* pInterimIndex;
  // The device context's colour-setting lists (null: no colour map): the colour-matching entries
  // of a job that does not use custom colour send the variants its mode's list names.
  const ColorSettingEntry* pColorSettings;
  // The job's per-user page list (may be null) and the device context's chapter page list, which
  // the chapter entry points at it when it sends its chapter variant.
  void* pPageList;
  void** ppChapterPageList;
};

// One colour-matching mode's list: its name ("Color_Auto", "Color_Photo", ...) and its rows, each a
// start-command entry name and the variant to send for it, ended by a row with an empty name. A
// list of lists ends with an entry whose name is empty.
#pragma pack(push, 1)
struct ColorSettingEntry {
  CHAR szName[CMD_NAME_SIZE];
  SettingRow* pRows;
};
#pragma pack(pop)
static_assert(sizeof(ColorSettingEntry) == 40);
#define PJL_INTERIM_CONTROLS 10
#define PJL_INTERIM_CONTROL_SIZE 440

void EmitPjlStartJob(PjlJob* pJob, const CommandEntry* pList, const PjlStartJobInputs* pIn);
// Sends the "EndJob" variant of every entry named "Trailer", in list order.
void EmitPjlEndJob(PjlJob* pJob, const CommandEntry* pList);
// Sends the variant of that name of the entry at nIndex.
void EmitColAdjBrightness(PjlJob* pJob, const CommandEntry* pList, INT nIndex);
void EmitColAdjContrast(PjlJob* pJob, const CommandEntry* pList, INT nIndex);
// The language variant of NonUI2 for a language id, null when the id has none.
LPCSTR PjlLanguageVariant(LONG nLanguageId);
