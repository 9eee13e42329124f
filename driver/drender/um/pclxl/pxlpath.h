// PCL XL paths and clipping: engine paths (28.4 fixed point) as path operators, rectangles, and
// the clip operators with the page clip.
#pragma once

#include "pclxl/pxlstate.h"

#define MARK_CLOSESUBPATH 0x4
#define MARK_PAINTPATH 0x8
#define MARK_BEZIERPATH 0x20
#define MARK_LINEPATH 0x40
#define MARK_BEZIERRELPATH 0x80
#define MARK_LINERELPATH 0x100
#define MARK_RECTANGLEPATH 0x400
#define MARK_CLIPRECTANGLEPATH 0x800
#define MARK_RECTANGLE 0x1000

struct PxlPoint {
  SHORT x, y;
};

void WriteNewPath(RenderPdev* pdev);
void WritePaintPath(RenderPdev* pdev);
void WriteCloseSubPath(RenderPdev* pdev);
void SetCursorToPoint(RenderPdev* pdev, int flag, const PxlPoint* points);
void WriteLinePath(RenderPdev* pdev, WORD count, const PxlPoint* points);
void WriteBezierPath(RenderPdev* pdev, WORD count, const PxlPoint* points);
void WriteLineRelPath(RenderPdev* pdev, WORD count, const PxlPoint* points, BYTE pointType);
void WriteBezierRelPath(RenderPdev* pdev, WORD count, const PxlPoint* points, BYTE pointType);
void WriteRectanglePath(RenderPdev* pdev, WORD count, const SHORT* box);
void WriteRectangle(RenderPdev* pdev, WORD count, const SHORT* box);
void WriteClipRectanglePath(RenderPdev* pdev, WORD count, const WORD* box, int mark);
int DrawRectangle(RenderPdev* pdev, WORD count, const SHORT* box, int addToPath);

// Writes the path; in clip mode 1 also makes it the clip (nothing when it equals the saved clip
// path). Returns 0 when the path could not be converted, so that the caller lets the engine draw.
int PathToPclXl(RenderPdev* pdev, PATHOBJ* path, int clipMode);
int PathFitsRelative(PATHOBJ* path);

void WriteSetClipReplace(RenderPdev* pdev, BYTE region);
void WriteSetClipIntersect(RenderPdev* pdev, BYTE region);
void WriteSetClipToPage(RenderPdev* pdev);
void WriteSetClipMode(RenderPdev* pdev, BYTE mode);
void WriteSetClipRectangle(RenderPdev* pdev, BYTE region, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
void WriteSetClipRectangleU(RenderPdev* pdev, BYTE region, WORD x1, WORD y1, WORD x2, WORD y2);
void SetClipModeCached(RenderPdev* pdev, BYTE mode);
void ClipReplaceWithPath(RenderPdev* pdev, BYTE region);
void ClipToRectangle(RenderPdev* pdev, BYTE region, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
void ClipToRectangleU(RenderPdev* pdev, BYTE region, WORD x1, WORD y1, WORD x2, WORD y2);
void SetupPageClip(RenderPdev* pdev);
void IntersectPrintableArea(RenderPdev* pdev, BYTE region);
void ClearSavedClipPath(RenderPdev* pdev);
// Frees what the state cache and the saved clip path hold. For the last device context of a job
// only: a context that replaced another carries the same allocations in its copied JobBlock.
void FreePxlState(RenderPdev* pdev);

// A device coordinate from 28.4 fixed point, limited to -32767 .. 32767.
SHORT FixToDevice(LONG fix);
SHORT ClampToShort(LONG v);

// The records of an engine path copied out (flags, count, points in 28.4 fixed point), so that a
// path is converted whole before anything is written.
struct PathRecord {
  FLONG flags;
  ULONG count;
  POINTFIX* points;
};
struct PathCopy {
  ULONG count;
  PathRecord* records;
};
// FALSE when memory for the copy could not be had (nothing is kept then).
BOOL CopyEnginePath(PATHOBJ* path, PathCopy* copy);
void FreePathCopy(PathCopy* copy);
// PathToPclXl over records already copied; the copy is consumed in clip mode (kept as the saved
// clip path) and left to the caller otherwise. Returns 0 on a failed allocation before any output.
int WritePathCopy(RenderPdev* pdev, PathCopy* copy, int clipMode);
// 1 when every point of the path lies inside the signed 16-bit device range.
int PathInDeviceRange(PATHOBJ* path);
