// Basics of the device context: validation, accessors, zeroed memory and integer helpers.
#include "frame/rndpdev.h"

BOOL IsValidPdev(const void* pdev) {
  if (!pdev) return FALSE;
  const RenderPdev* p = static_cast<const RenderPdev*>(pdev);
  return p->signature == PDEV_SIGNATURE && p->size == PDEV_SIZE && p->signature2 == PDEV_SIGNATURE;
}

BYTE* GetPdevDevMode(RenderPdev* pdev) {
  return pdev->pDevMode;
}
JobBlock* GetJobBlock(RenderPdev* pdev) {
  return &pdev->job;
}
DeviceMetrics* GetDeviceMetrics(RenderPdev* pdev) {
  return &pdev->metrics;
}
WCHAR* GetDeviceInfo(RenderPdev* pdev) {
  return pdev->printerName;
}

DWORD GetPdevJobId(RenderPdev* pdev) {
  return pdev->jobId != 0 ? pdev->jobId : pdev->job.lastJobId;
}

RenderPdev* GetSurfacePdev(SURFOBJ* pso) {
  return pso ? reinterpret_cast<RenderPdev*>(pso->dhpdev) : nullptr;
}

void* GlobalAllocZero(size_t bytes, DWORD tag) {
  (void)tag;
  return reinterpret_cast<void*>(GlobalAlloc(GMEM_ZEROINIT, bytes));
}

void GlobalFreeMem(void* p) {
  if (p) GlobalFree(reinterpret_cast<HGLOBAL>(p));
}

DWORD MulDivU32(DWORD a, DWORD b, DWORD c) {
  return c ? (DWORD)((ULONGLONG)a * b / c) : 0;
}
DWORD MulDivCeilU32(DWORD a, DWORD b, DWORD c) {
  return c ? (DWORD)(((ULONGLONG)a * b + c - 1) / c) : 0;
}
LONG MulDivS32(LONG a, LONG b, LONG c) {
  return c ? (LONG)((LONGLONG)a * b / c) : 0;
}
LONG MulDivRoundS32(LONG a, LONG b, LONG c) {
  return c ? (LONG)(((LONGLONG)a * b + c / 2) / c) : 0;
}
ULONGLONG MulDivRoundU64(ULONGLONG a, ULONGLONG b, ULONGLONG c) {
  return c ? (a * b + c / 2) / c : 0;
}
DWORD DivRoundUp(DWORD a, DWORD b) {
  return b ? (DWORD)(((ULONGLONG)a + b - 1) / b) : 0;
}

LONG RoundUpMultiple(LONG a, LONG b, LONG c) {
  if (b <= 0 || c <= 0) return 0;
  LONG q = (a + b - 1) / b;
  return c * ((q + c - 1) / c);
}

DWORD RgbToGray(RenderPdev* pdev, DWORD r, DWORD g, DWORD b) {
  (void)pdev;
  return (30 * (r & 0xFF) + 59 * (g & 0xFF) + 11 * (b & 0xFF)) / 100;
}
