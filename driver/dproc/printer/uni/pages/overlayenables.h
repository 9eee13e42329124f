// The Overlay page's enabling rules as other pages call them (the My Tab page for the Overlay
// controls it hosts), apart from the page's control ids.
#pragma once

#include <windows.h>
#include <prsht.h>

// The page's enabling rules on a window (the My Tab page calls it for hosted Overlay controls).
void MyTabEnableWOControls(HWND hWnd, LPPROPSHEETPAGEW pPage);
