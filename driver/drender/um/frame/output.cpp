// The output buffer to the spooler and the byte sink.
#include "frame/output.h"

#include <cstring>

#include "frame/pagestore.h"

namespace {
// Returns null while pool slot 10 is empty; WriteOutput takes that as having no buffer and writes
// directly.
BYTE* OutputData(RenderPdev* pdev) {
  return pdev->poolSlots[10] ? pdev->poolSlots[10] + 1024 : nullptr;
}

// WritePrinter until everything is written, a call fails or the document already failed.
void WriteDirect(RenderPdev* pdev, const BYTE* bytes, DWORD length) {
  // WritePrinter may accept only part of the bytes, so the loop moves on by what it reports. A
  // success that reports zero bytes counts as a failure, otherwise the loop would never end.
  while (length && !(pdev->flags & PDEVF_WRITE_FAILED)) {
    DWORD written = 0;
    if (!WritePrinter(pdev->hPrinter, const_cast<BYTE*>(bytes), length, &written) || written == 0 ||
        written > length) {
      pdev->flags |= PDEVF_WRITE_FAILED;
      break;
    }
    pdev->flags |= PDEVF_OUTPUT_WRITTEN;
    bytes += written;
    length -= written;
  }
}
}  // namespace

BOOL FlushOutput(RenderPdev* pdev) {
  DWORD held = pdev->outputHeld;
  if (held == 0) return OutputFailed(pdev) ? FALSE : TRUE;
  // Cleared before the write, so bytes whose write fails are dropped and not sent again by the
  // next flush.
  pdev->outputHeld = 0;
  if (pdev->job.discardOutput) {
    pdev->flags |= PDEVF_OUTPUT_WRITTEN;
    return TRUE;
  }
  if (!OutputFailed(pdev)) WriteDirect(pdev, OutputData(pdev), held);
  return OutputFailed(pdev) ? FALSE : TRUE;
}

BOOL WriteOutput(RenderPdev* pdev, const void* bytes, DWORD length) {
  if (length == 0) return TRUE;
  DWORD capacity = pdev->outputCapacity;
  BYTE* data = OutputData(pdev);
  // A block larger than the buffer bypasses it. The held bytes are flushed first to keep the
  // stream in order.
  if (!data || length > capacity) {
    FlushOutput(pdev);
    if (pdev->job.discardOutput) {
      pdev->flags |= PDEVF_OUTPUT_WRITTEN;
      return TRUE;
    }
    WriteDirect(pdev, static_cast<const BYTE*>(bytes), length);
    return OutputFailed(pdev) ? FALSE : TRUE;
  }
  // With capacity 512, 500 bytes held and 12 arriving, the 500 go out and the 12 are then held.
  if (pdev->outputHeld + length >= capacity) FlushOutput(pdev);
  std::memcpy(data + pdev->outputHeld, bytes, length);
  pdev->outputHeld += length;
  return TRUE;
}

void PxlWriteBytes(RenderPdev* pdev, const void* bytes, DWORD length) {
  if (!pdev || !bytes || length == 0) return;
  JobBlock* job = &pdev->job;
  if (job->recordPages && job->recordStore) {
    AppendPageStore(job->recordStore, bytes, length);
    return;
  }
  WriteOutput(pdev, bytes, length);
}
