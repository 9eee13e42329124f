// The rendering side's model data (process-wide, reference counted), the job settings inside the
// device-mode object, paper arithmetic and page geometry.
#pragma once

#include "frame/rndpdev.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "settings/devoptions.h"

// Byte positions of the OEMDEV fields the frame reads and writes.
#define OEMDEV_SIZE 7664
#define OEM_nOrientation 72  // u8
#define OEM_nPaperSize 74    // s16
#define OEM_sizPaperCx 76    // s16, 0.1 mm
#define OEM_sizPaperCy 78
#define OEM_rcMargin 80           // 4 x s16: left, top, right, bottom
#define OEM_nCopies 630           // u16
#define OEM_bCollate 632          // u8
#define OEM_bNup 1403             // u8
#define OEM_nNup 1404             // u8
#define OEM_bStopBlankPaper 1410  // u8
#define OEM_nColorMode 3473       // u8
#define OEM_nResoH 3538           // s16
#define OEM_nResoV 3540
#define OEM_nResoHV 3542
#define OEM_nBitsPixel 3544         // s16
#define OEM_nCompressMode 3547      // u8
#define OEM_bChkBlankRatio 6866     // u8
#define OEM_LandscapeRotation 7538  // u8

BYTE OemU8(const BYTE* oem, DWORD at);
SHORT OemS16(const BYTE* oem, DWORD at);
void OemSetU8(BYTE* oem, DWORD at, BYTE v);
void OemSetS16(BYTE* oem, DWORD at, SHORT v);

// ---- model data ----
BOOL AttachModelData();
void DetachModelData();
LONG GetModelDataRefCount();
CMNDCDATA* GetRenderCmnDevCap();
// The paper id of the model's default input paper (0 when unknown).
SHORT GetDefaultPaperId();
// The model's default output method (the OutputMethod section's default entry).
BYTE GetDefaultOutputMethod();
// The model's device-option table (null when the model has none); lives with the model data.
const DevOptionEntry* GetRenderDevOptionTable();
// The module's own folder path with `fileName` put in place of its own name.
BOOL GetModuleSiblingPath(LPCWSTR fileName, WCHAR* out, DWORD capacity);
extern HINSTANCE g_hRndModule;

// ---- paper ----
DWORD TenthMmToDeviceDots(LONG length, LONG dpi);
const PaperSizeEntry* FindPaperRow(const CMNDCDATA* cap, LONG paperId);
void GetPrintableMarginsDots(const CMNDCDATA* cap, LONG dpi, LONG margins[4]);

// ---- geometry ----
void CalcSurfaceGeometry(SurfaceGeometry* out, BYTE* margins16, BYTE* devModeObject, LONG orientation);
// The geometry of the sheet the printer prints on (the output paper). A job paper the printer
// cannot output unchanged is first given the model's default paper as its output paper.
PageGeometry* CalcPageGeometry(PageGeometry* out, BYTE* devModeObject, LONG orientation);
// The binding edge as seen in an orientation on models with the four-edge binding rule.
LONG NormalizeBindingEdge(LONG orientation, BOOL flag, LONG edge);
// The page offset in dots of an image shift (0.1 mm, signed; a positive Y moves the image up).
void ImageShiftDots(LONG shiftX, LONG shiftY, LONG resoH, LONG* x, LONG* y);
// The page offset in dots of a binding margin (mm) on a binding edge: towards the edge on a front
// side, away from it on a back side. Answers the signed amount, 0 for an edge without an offset.
LONG BindingShiftDots(LONG edge, LONG amount, LONG resoH, BOOL backSide, LONG* x, LONG* y);

// ---- device mode ----
// Builds the job's device-mode object: the printer's stored default (or the defaults of the
// printer-interface module, or of the model data), the application's valid private settings and
// its public fields merged over it. FALSE when no usable settings could be made.
BOOL DevmodeGetMerged(BYTE* devModeObject, const DEVMODEW* appDevmode, HANDLE hPrinter, LPCWSTR printerName);
// The printer's default device mode with its device record from the "Private DevMode" chunks.
BOOL ReadPrinterDevModeObject(BYTE* devModeObject, HANDLE hPrinter, LPCWSTR printerName);
BOOL WritePrivateDevMode(BYTE* devModeObject, HANDLE hPrinter);
void DevmodeMergePublic(BYTE* devModeObject, const DEVMODEW* appDevmode, HANDLE hPrinter,
                        LPCWSTR printerName);
// The object's own DEVMODEW derived from its private settings (dmFields stays).
void ProjectPublicDevMode(BYTE* devModeObject, HANDLE hPrinter, LPCWSTR printerName);
// The printer name for a device name: mode 0 whole, 1 up to the first comma, 2 also after the
// last backslash; always terminated within `capacity` characters. Null when there is no name.
WCHAR* NormalizePrinterName(WCHAR* out, LPCWSTR name, DWORD capacity, DWORD mode);
// The size (0.1 mm) of a printer form the model does not list, asked from the printer-interface
// library's capability lists. FALSE when the printer does not know it.
BOOL LookupFormPaperSize(SHORT paperCode, BYTE* devModeObject, LONG* width, LONG* length,
                         LPCWSTR printerName);
BOOL DevmodeIsValid(const BYTE* devModeObject);
// Brings resolution, paper size and orientation into the ranges the rest of the core relies on.
void ClampJobSettings(BYTE* devModeObject);
BOOL DevmodeIsValidIgnoringChecksum(const BYTE* devModeObject);
BOOL IsOemDevChecksumValid(const BYTE* oem);
