// The sunken frame around the preview pictures.
#pragma once

#include <windows.h>

// Dark strokes along the top and left edges, light strokes along the bottom and right edges.
void DrawSunkenFrame(HDC hdc, const RECT* pRect);
