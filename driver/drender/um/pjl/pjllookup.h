// Lookups of the start-job entries that combine the job settings (OEMDEV) with the model's option
// lists (CMNDCDATA): the edge that automatic binding resolves to, whether the print position may be
// set, the media of a paper source and the option rows of the job's media type and resolution.
#pragma once

#include <windows.h>

struct CMNDCDATA;
struct OEMDEV;

#define PJL_LEFT_BINDING 15
#define PJL_TOP_BINDING 17
#define PJL_JOB_SOURCE 0x7FFF  // "the job's own paper source"

// nAutoSourceId: the source id of the automatic tray (row 0 of the tray table).
BYTE ResolveAutoBinding(const CMNDCDATA* pCaps, SHORT nPaperCode, BYTE nOrientation, const OEMDEV* pOemDev);
BOOL PaperAllowsPrintPosition(const CMNDCDATA* pCaps, WORD nPaperCode, WORD nOutPaperCode);
WORD GetTrayMediaWeight(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId);
WORD GetTrayMediaColor(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId);
BYTE GetTrayPrePunched(SHORT nSourceId, const OEMDEV* pOemDev, LONG nAutoSourceId);
BOOL FindJobMediaTypeRow(const CMNDCDATA* pCaps, const OEMDEV* pOemDev, LONG nAutoSourceId, SHORT* pnRow);
BOOL FindResolutionRow(const CMNDCDATA* pCaps, const OEMDEV* pOemDev, SHORT* pnRow);
// The keyword of row n of the MediaType or Resolution list (null when there is no such row).
LPCSTR MediaTypeKeyword(const CMNDCDATA* pCaps, SHORT nRow);
LPCSTR ResolutionKeyword(const CMNDCDATA* pCaps, SHORT nRow);
