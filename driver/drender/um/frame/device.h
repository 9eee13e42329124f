// Hooks and internal steps of the device context, surface, job-state events and sequencing.
#pragma once

#include "frame/rndpdev.h"

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                              ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                              LPWSTR pwszDeviceName, HANDLE hDriver);
void APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
void APIENTRY DrvDisablePDEV(DHPDEV dhpdev);
HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev);
void APIENTRY DrvDisableSurface(DHPDEV dhpdev);
BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl);
BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL APIENTRY DrvStartPage(SURFOBJ* pso);
BOOL APIENTRY DrvSendPage(SURFOBJ* pso);
BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl);

BOOL JobStateEvent(RenderPdev* pdev, BYTE* devModeObject, DWORD event);
void ReportRenderError(RenderPdev* pdev, DWORD code, DWORD detail);
void BuildBandTable(RenderPdev* pdev, LONG n, SIZEL* size, LONG* rowLength);
BYTE* GetPoolSlot(RenderPdev* pdev, DWORD index);
BOOL IsOutputBand(RenderPdev* pdev);
void PageToBandPoint(RenderPdev* pdev, POINTL* out, const POINTL* in);

BOOL JobStart(RenderPdev* pdev);
void PageStart(RenderPdev* pdev);
void PageEnd(RenderPdev* pdev);
void JobEnd(RenderPdev* pdev);
void TransferJobState(RenderPdev* oldPdev, RenderPdev* newPdev);
// The print-time user, account and copy-protect settings of a running job, into a new context.
void CopyPrintTimeAuth(RenderPdev* oldPdev, RenderPdev* newPdev);
void CarrySessionState(RenderPdev* oldPdev, RenderPdev* newPdev);
void FillGdiInfo(RenderPdev* pdev, GDIINFO* gdi);
void FillDevInfo(RenderPdev* pdev, DEVINFO* di);
// Nonzero when the process is the 32-bit print host (SPLWOW64.EXE).
BOOL IsSplWow64Host();
// Sets the job's output method from the user's per-printer "OutputMethod" key (created with the
// model default when missing); failures leave the settings as they are.
void ApplyUserOutputMethod(HANDLE hPrinter, BYTE* devModeObject);
