// Output of a device context: the 512-byte buffer to WritePrinter and the one byte sink that every
// writer of the job header and the PCL XL stream uses.
#pragma once

#include "frame/rndpdev.h"

BOOL WriteOutput(RenderPdev* pdev, const void* bytes, DWORD length);
BOOL FlushOutput(RenderPdev* pdev);
// Appends to the recording store while pages are recorded, else writes to the output buffer.
void PxlWriteBytes(RenderPdev* pdev, const void* bytes, DWORD length);
// True when the document's output has failed (WritePrinter failure or an aborted document).
inline BOOL OutputFailed(const RenderPdev* pdev) {
  return (pdev->flags & PDEVF_WRITE_FAILED) != 0;
}
