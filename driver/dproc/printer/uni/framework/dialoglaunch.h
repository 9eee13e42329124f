// Starting ZEDQ_PRC's dialogs from the templates of ZEDQ_DLG: the modal launcher, the modeless
// counterpart, and the template copy whose font is replaced by the system's GUI font.
#pragma once

#include <windows.h>

// The size a copy of template id of module needs (twice the resource's size); 0 when the module
// has no such template or it cannot be loaded. With a buffer of at least that size the template
// is copied into it with its font rewritten.
UINT LoadDialogTemplate(HINSTANCE hModule, int nTemplateId, void* pBuffer, UINT cbBuffer);
// Copies cbResource bytes of a template into pBuffer (room for twice that) and rewrites its font
// by the template's form.
void CopyDialogTemplate(const void* pResource, DWORD cbResource, void* pBuffer);
// Rewrite of the font fields of a copy (room for twice cbTemplate) from the unchanged template:
// standard and extended form. A template without DS_SETFONT, or one whose fields run past its
// size, leaves the copy as it is.
void SetTemplateFont(BYTE* pCopy, const BYTE* pTemplate, DWORD cbTemplate);
void SetTemplateFontEx(BYTE* pCopy, const BYTE* pTemplate, DWORD cbTemplate);
// The GUI font's face (cut to cchFace with its terminator), point size and, when asked, LOGFONTW.
void GetDialogFontInfo(WORD* pwPointSize, LPWSTR pszFace, int cchFace, LOGFONTW* pLogFont);
// TRUE when a template in either form, with all its items, lies within cbTemplate bytes.
BOOL IsDialogTemplateWellFormed(const BYTE* pTemplate, DWORD cbTemplate);

// A modeless dialog from the ZEDQ_DLG template of that id; NULL when it cannot be created.
HWND MyCreateDialog(HWND hParent, int nTemplateId, DLGPROC pfnProc, LPARAM lParam);

// The modal launcher of every detail dialog: the template of hModule, the sheet's My Tab hosting
// tag hidden while the dialog runs. The result of EndDialog; -1 when the dialog cannot be created.
INT_PTR WINAPI MyDialogBox(HINSTANCE hModule, HWND hParent, int nTemplateId, DLGPROC pfnProc,
                           LPARAM lContext);
