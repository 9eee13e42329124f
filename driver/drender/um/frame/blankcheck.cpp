// The blank-page check.
#include "frame/blankcheck.h"

#include <cstring>

#include "frame/jobsettings.h"
#include "pclxl/pxlstate.h"
#include "settings/oemdev.h"

namespace {
const DWORD kRectTag = POOL_TAG('D', 'b', 'l', 'k');

const OEMDEV* JobOem(RenderPdev* pdev) {
  return reinterpret_cast<const OEMDEV*>(GetOemDev(pdev->pDevMode));
}

DWORD CountBits(BYTE b) {
  DWORD n = 0;
  for (; b; b &= (BYTE)(b - 1)) ++n;
  return n;
}

bool IsBlankChar(WCHAR c) {
  return c == 0x20 || c == 0x09 || c == 0xA0 || c == 0x3000 || c == 0;
}
}  // namespace

BlankCheckRects* GetBlankCheckRects(RenderPdev* pdev) {
  return reinterpret_cast<BlankCheckRects*>(reinterpret_cast<BYTE*>(&pdev->job) + 916);
}

BOOL IsBlankCheckOn(RenderPdev* pdev) {
  if (!pdev || !pdev->pDevMode) return FALSE;
  const OEMDEV* oem = JobOem(pdev);
  const DEVOPTION* dev = reinterpret_cast<const DEVOPTION*>(pdev->pDevMode + 7904 + 132);
  if (dev->nEMFSpool) return FALSE;
  if (oem->bCreateForm || oem->nOverlay_Switch_op == 1) return FALSE;
  return oem->bChkBlankRatio != 0;
}

BOOL AddBlankCheckRect(RenderPdev* pdev, const RECTL* rect) {
  if (!rect || !IsBlankCheckOn(pdev)) return FALSE;
  BlankCheckRects* list = GetBlankCheckRects(pdev);
  if (list->count == list->capacity) {
    // Grows by doubling: a page of many small drawings stays linear.
    DWORD grown = list->capacity ? list->capacity * 2 : 16;
    if (grown > 0x7FFFFFF) {
      list->lost = 1;
      return FALSE;
    }
    RECTL* rects = static_cast<RECTL*>(GlobalAllocZero(sizeof(RECTL) * (size_t)grown, kRectTag));
    if (!rects) {
      list->lost = 1;  // the page can no longer be measured: it must not look emptier than it is
      return FALSE;
    }
    if (list->count) std::memcpy(rects, list->rects, sizeof(RECTL) * list->count);
    GlobalFreeMem(list->rects);
    list->rects = rects;
    list->capacity = grown;
  }
  RECTL r = *rect;
  if (pdev->banding) {
    // A band's drawings come in band coordinates: the page is measured in page coordinates.
    r.left += pdev->bandOrigin.x;
    r.right += pdev->bandOrigin.x;
    r.top += pdev->bandOrigin.y;
    r.bottom += pdev->bandOrigin.y;
  }
  list->rects[list->count++] = r;
  return TRUE;
}

BOOL IntersectDrawRect(RECTL* out, const RECTL* a, const RECTL* b) {
  std::memset(out, 0, sizeof *out);
  LONG left = a->left > b->left ? a->left : b->left;
  LONG top = a->top > b->top ? a->top : b->top;
  LONG right = a->right < b->right ? a->right : b->right;
  LONG bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
  if (left >= right || top >= bottom) return FALSE;
  *out = {left, top, right, bottom};
  return TRUE;
}

void AddTextBlankCheckRect(RenderPdev* pdev, const WCHAR* chars, ULONG count, CLIPOBJ* pco, STROBJ* pstro) {
  if (!IsBlankCheckOn(pdev)) return;
  bool ink = false;
  for (ULONG i = 0; chars && i < count && !ink; ++i) ink = !IsBlankChar(chars[i]);
  if (!ink || !StateMarksPage(pdev, 0)) return;
  RECTL r{};
  if (pco && pstro) {
    if (!IntersectDrawRect(&r, &pco->rclBounds, &pstro->rclBkGround)) return;
  } else if (pco) {
    r = pco->rclBounds;
  } else if (pstro) {
    r = pstro->rclBkGround;
  }
  AddBlankCheckRect(pdev, &r);
}

void ClearBlankCheckRects(RenderPdev* pdev) {
  BlankCheckRects* list = GetBlankCheckRects(pdev);
  GlobalFreeMem(list->rects);
  list->rects = nullptr;
  list->count = 0;
  list->capacity = 0;
  list->lost = 0;
}

BOOL ComputePdevPageCoverage(RenderPdev* pdev) {
  JobBlock* job = &pdev->job;
  if (!IsBlankCheckOn(pdev) || job->pageSegmentCount == 0 || !job->pageSegments) {
    ClearBlankCheckRects(pdev);
    return TRUE;
  }
  // An empty page that blank-page removal dropped left no segment: the last one is another page's.
  BOOL stored = !(JobOem(pdev)->bStopBlankPaper && !job->pageHasMarks);
  PageSegment* last = &job->pageSegments[job->pageSegmentCount - 1];
  BlankCheckRects* list = GetBlankCheckRects(pdev);
  // A banding surface holds one band: the page is the whole printable area.
  LONG w = pdev->banding ? pdev->wholePageBand.printWidth : pdev->surfaceWidth;
  LONG h = pdev->banding ? pdev->wholePageBand.printHeight : pdev->surfaceHeight;
  BOOL answer = TRUE;
  float ratio = 1.0f;  // unmeasurable pages count as covered, never as blank
  if (!list->lost && w > 0 && h > 0) {
    SIZEL size{w, h};
    HBITMAP bitmap = EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* so = bitmap ? EngLockSurface(reinterpret_cast<HSURF>(bitmap)) : nullptr;
    if (so) {
      BRUSHOBJ brush{};
      brush.iSolidColor = 0xFFFFFF;
      for (DWORD i = 0; i < list->count; ++i) {
        RECTL r = list->rects[i];
        RECTL page{0, 0, w, h};
        RECTL inside;
        if (!IntersectDrawRect(&inside, &r, &page)) continue;
        EngBitBlt(so, nullptr, nullptr, nullptr, nullptr, &inside, nullptr, nullptr, &brush, nullptr, 0xFFFF);
      }
      ULONGLONG set = 0;
      const LONG rowBytes = ((w + 31) / 32) * 4;
      const BYTE* bits = static_cast<const BYTE*>(so->pvScan0);
      for (LONG y = 0; y < h && bits; ++y) {
        const BYTE* row = bits + (LONGLONG)y * so->lDelta;
        for (LONG x = 0; x < rowBytes; ++x) set += CountBits(row[x]);
      }
      ratio = (float)((double)set / ((double)w * (double)h));
      EngUnlockSurface(so);
    }
    if (bitmap && !EngDeleteSurface(reinterpret_cast<HSURF>(bitmap))) answer = FALSE;
  }
  if (stored) last->ticket.coverageRatio = ratio;
  ClearBlankCheckRects(pdev);
  return answer;
}

BOOL ComputePageCoverage(SURFOBJ* pso) {
  RenderPdev* pdev = GetSurfacePdev(pso);
  if (!IsValidPdev(pdev)) return FALSE;
  return ComputePdevPageCoverage(pdev);
}
