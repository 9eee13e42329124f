// Texts of the start-up pass that are neither display-string rows nor option names: the
// copyright notices of the Version dialog, the name of the overlay list's entry without overlay
// and the page-number preview text; and the printer binding-edge lists named from the model.
#pragma once

#include <windows.h>

#include "modeldata/cmndcdata.h"
#include "modeldata/modelfile.h"

#define COPYRIGHT_NOTICES 3
#define COPYRIGHT_NOTICE_SIZE 91  // 90 characters and the terminator

// Notice line 0, 1 or 2 of the Version dialog (empty until the model names it); null otherwise.
LPCWSTR GetCopyrightNotice(int nLine);
// The overlay list's name for no overlay ("<None>", or the last text of the model's "Overlay").
LPCWSTR GetNoOverlayName();
// The text of the page-number preview (empty until the model names it).
LPCWSTR GetPageNumberPreviewText();

// "Dlg_VersionInfo": items whose key begins with "Copyright1", "Copyright2" or "Copyright3" (case
// ignored) set the first, second or third notice line (90 characters, the rest zeroed).
void LoadVersionNoticeTexts(ModelDataFile* pFile);
// The portrait and landscape binding-edge lists are emptied, then filled from the entries of
// "BindingEdge_PRN_Portrait" and "BindingEdge_PRN_Landscape" (only their known keywords, at most
// four rows each); a missing section leaves its list empty.
void LoadBindingEdgeNames(ModelDataFile* pFile);
// The page-number preview text ("DPE_PN_Preview") and the name for no overlay ("Overlay").
void LoadStartTexts(ModelDataFile* pFile);
// Every text above back to its built-in value.
void ResetStartTexts();
