// The PJL job header on the rendering side: a device context's command lists and the two entry
// points of job sequencing. The command lists live in RenderPdev::commandLists (0 BeginPage,
// 1 start commands, 2 end commands).
#pragma once

#include "frame/rndpdev.h"
#include "pjl/pjlcmd.h"

// At the enabling of a device context: reads ZEDQ_CMD.VDF beside the rendering module. FALSE, with
// the reason as the last error (ERROR_FILE_NOT_FOUND, ERROR_FILE_CORRUPT), when the file cannot be
// read or is damaged: no job header could be made from it.
BOOL LoadPdevCommandData(RenderPdev* pdev, LPCWSTR pszModulePath);
// At its disabling: frees the lists.
void FreePdevCommandData(RenderPdev* pdev);
// Before the PCL XL stream: clears the collate copy count and sends the job header.
void BeginPjlJob(RenderPdev* pdev);
// After the PCL XL session: sends the trailer.
void EndPjlJob(RenderPdev* pdev);
