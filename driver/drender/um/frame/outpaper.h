// The job paper and the output paper of the rendering side: their frames, the zoom between them,
// the default output paper and the resolution that keeps a page below 32768 dots.
#pragma once

#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

const OutPaperSizeEntry* FindOutPaperRow(const CMNDCDATA* cap, LONG paperId);
// Size and margins (0.1 mm) of the job paper (output 0) or the output paper (output 1); FALSE when
// a listed paper has no row (the size is filled all the same).
BOOL GetPaperFrame(BOOL output, const CMNDCDATA* cap, const OEMDEV* oem, LONG size[2], LONG margins[4]);
// The zoom (percent) at which the job paper's printable area fits the output paper's.
BOOL CalcOutputZoom(const CMNDCDATA* cap, const OEMDEV* oem, LONG* percent);
BOOL NeedsOutputPaper(const CMNDCDATA* cap, const OEMDEV* oem);
void ApplyDefaultOutPaper(SHORT defaultPaperId, const CMNDCDATA* cap, OEMDEV* oem);
// Falls back to 600 dpi (or the first model resolution at which the page fits) when the paper is
// 32768 dots or more in either direction at the job's resolution.
void ClampResolution(const CMNDCDATA* cap, DEVMODEW* dm, OEMDEV* oem);
BOOL GetOutPaperGeometry(const CMNDCDATA* cap, const OEMDEV* oem, LONG size[2], LONG margins[4]);
BOOL IsOutPaperUnscaled(const CMNDCDATA* cap, const OEMDEV* oem);

// The sheet a page is printed on: size and margins (0.1 mm) with the paper row's dot margin table
// and the values behind it (the layout of the imposed paper).
typedef ImposedPaper PaperGeometryRecord;
static_assert(sizeof(PaperGeometryRecord) == 172);
// The output paper's row: its keyword, code (free sizes answer 256), geometry and row; FALSE when no
// paper row answers. Every output may be null; present ones are cleared first.
BOOL GetOutPaperEntry(const CMNDCDATA* cap, const OEMDEV* oem, LPCSTR* keyword, LONG* code,
                      PaperGeometryRecord* geometry, const PaperSizeEntry** row);
// The same for a recorded page: the context's settings with the ticket applied.
struct RenderPdev;
struct JobTicket;
BOOL GetTicketOutPaperEntry(const CMNDCDATA* cap, RenderPdev* pdev, const JobTicket* ticket, LPCSTR* keyword,
                            LONG* code, PaperGeometryRecord* geometry, const PaperSizeEntry** row);
