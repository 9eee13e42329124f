// Paper codes of the private settings record turned into model rows, sizes, margins, the paper
// really printed on, imposed pages and the automatic zoom; and the orientation and binding rules
// that depend on N-up, booklet and combination. Pure functions over the capability record and the
// caller's record; the rendering core links them too.
#pragma once

#include <windows.h>

#include "modeldata/capability.h"
#include "settings/oemdev.h"

#define PAPER_USER 256
#define OUTPAPER_SAME_356 356
#define OUTPAPER_SAME 357
#define OUTPAPER_TWICE 358
#define PAPER_FORM_BIT 0x1000

#define BINDING_AUTO 14
#define BINDING_LEFT 15
#define BINDING_RIGHT 16
#define BINDING_TOP 17

// Codes without a row of their own: the user size, the custom papers and the spooler's forms.
BOOL IsCustomOrFormCode(LONG nCode);
BOOL HasNoPaperRow(LONG nCode);

// --- Units --------------------------------------------------------------------------------------
// 32-bit products and quotients truncated toward zero: a*b/c; (a*b + c/2)/c; (a*b + c - 1)/c.
LONG MulDivDown(LONG a, LONG b, LONG c);
LONG MulDivRound(LONG a, LONG b, LONG c);
LONG MulDivUp(LONG a, LONG b, LONG c);
// 0.1 mm to 1/100 and 1/1000 inch: rounded, and rounded up or down for range limits.
LONG TenthMmToHundredthInch(LONG x);
LONG TenthMmToHundredthInchUp(LONG x);
LONG TenthMmToHundredthInchDown(LONG x);
LONG TenthMmToThousandthInch(LONG x);
LONG TenthMmToThousandthInchUp(LONG x);
LONG TenthMmToThousandthInchDown(LONG x);
// x/100 rounded; 0.1 mm to 0.1 inch and back, rounded.
LONG RoundHundredth(LONG x);
LONG TenthMmToTenthInch(LONG x);
LONG TenthInchToTenthMm(LONG x);
// 1/1000 inch to 0.1 mm, rounded.
LONG ThousandthInchToTenthMm(LONG x);

const PaperSizeEntry* FindPaperSizeRow(const CMNDCDATA* pCmn, LONG nCode);
LONG FindDoubleSizePaper(const CMNDCDATA* pCmn, LONG nCode);
SHORT ResolveOutPaperSize(const CMNDCDATA* pCmn, LONG nInCode, LONG nOutCode);
SHORT GetEffectiveOutPaperSize(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);
BOOL GetOutPaperDimensions(const CMNDCDATA* pCmn, const OEMDEV* pOemDev, LONG* pWidth, LONG* pLength);
LONG* GetDefaultPaperMargins(const CMNDCDATA* pCmn, LONG pMargins[4]);
BOOL GetPaperGeometry(const CMNDCDATA* pCmn, const OEMDEV* pOemDev, LONG nCode, BOOL bOutput, LONG* pWidth,
                      LONG* pLength, LONG pMargins[4]);
BOOL IsDeviceBookletImposition(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);

// The page of an imposed layout (172 bytes).
#pragma pack(push, 1)
struct ImposedPaper {
  LONG lWidth;
  LONG lLength;
  LONG alMargin[4];
  DotMarginRow aDotMargin[6];
  LONG alRect2[4];
  LONG lMarginFlag;
  LONG lDotMarginFlag;
  LONG lRect2Flag;
};
#pragma pack(pop)
static_assert(sizeof(ImposedPaper) == 172);

BOOL GetImposedPaperRow(const CMNDCDATA* pCmn, LONG nCode, BOOL bExplicitOutput, const OEMDEV* pOemDev,
                        LPCSTR* ppszKeyword, SHORT* pnCode, ImposedPaper* pPaper, LPCSTR* ppszJobText);
BOOL GetImposedPaperInfo(const CMNDCDATA* pCmn, const OEMDEV* pOemDev, LPCSTR* ppszKeyword, SHORT* pnCode,
                         ImposedPaper* pPaper, LPCSTR* ppszJobText);
// The zoom at which the printable area of the input paper fits that of the output paper, kept
// within the model's zoom range; 100 when a geometry is unknown or a printable area is empty.
SHORT CalcAutoZoom(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);

// --- Orientation and binding rules -----------------------------------------------------------

// The N-up kind: nNup when N-up is on, else 0; the poster kinds 7, 8 and 9 count as 0.
LONG GetNupKind(const OEMDEV* pOemDev);
LONG IsPaperLandscape(const OEMDEV* pOemDev);
LONG GetNupOrderGroup(const OEMDEV* pOemDev);
// The orientation of the printed sheet: turned a quarter for booklets the driver imposes; left as
// given for N-up kinds above 5; else turned for 2-up and 6-up and once more by the layout
// imposition (which does not turn posters).
BYTE GetPaperOrientation(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev);
// The same without the layout turn.
BYTE GetNupPaperOrientation(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev);
LONG GetAutoBindingEdge(const CMNDCDATA* pCmn, LONG nCode, LONG nPrintedOrientation, const OEMDEV* pOemDev);
LONG GetBindingEdge(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev);
BOOL IsLongEdgeBinding(const CMNDCDATA* pCmn, LONG nOrientation, const OEMDEV* pOemDev);
BOOL IsDuplexLongEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);
BOOL IsDuplexShortEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);
// Booklets (print sides 3 or 4) bound on a long, respectively short, edge.
BOOL IsBookletLongEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);
BOOL IsBookletShortEdge(const CMNDCDATA* pCmn, const OEMDEV* pOemDev);
BOOL AdjustBindingEdge(const CMNDCDATA* pCmn, OEMDEV* pOemDev);

// --- Paper sources ----------------------------------------------------------------------------

// Tray id that stands for the document's own paper source (nDefaultSource).
#define TRAY_DOCUMENT_SOURCE 0x7FFF

// The media type a paper source carries: the automatic tray (the first row of the tray keyword
// table) gives PTInfoAuto's type when the model sets media per source (MediaTypeDetail), else
// the document's nMediaType; another tray gives the type of the first PTInfoEach entry for it,
// 0 when none has it.
SHORT GetTrayMediaType(const CMNDCDATA* pCmn, SHORT nTrayId, const OEMDEV* pOemDev);
// The PTInfoEach entry of a paper source (0 to 9): 10 for the automatic tray and for a tray
// without an entry; TRAY_DOCUMENT_SOURCE stands for nDefaultSource.
LONG GetTrayInfoIndex(const CMNDCDATA* pCmn, SHORT nTrayId, const OEMDEV* pOemDev);
