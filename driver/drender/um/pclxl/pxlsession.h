// Session, page and stream operators of the PCL XL stream. The operator encoder fills these in;
// until then they write nothing, so the frame's sequencing runs with the stream header only.
#pragma once

#include "frame/rndpdev.h"

void WriteBeginSession(RenderPdev* pdev);
void WriteOpenDataSource(RenderPdev* pdev);
void WriteBeginPageCurrent(RenderPdev* pdev);
void WriteEndPageCurrent(RenderPdev* pdev);
void WriteCloseDataSource(RenderPdev* pdev);
void WriteEndSession(RenderPdev* pdev);
