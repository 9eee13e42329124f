// Dialog templates written at run time: a classic DLGTEMPLATE header with DS_SETFONT and one
// DLGITEMTEMPLATE record per control, each appended after the previous one into a buffer the
// caller sized and zeroed. Every appender returns the position after its record.
//
// A class or title argument whose bits 16 to 31 are all zero is written in ordinal form
// (0xFFFF and the value), any other as a zero-terminated UTF-16 string.
#pragma once

#include <windows.h>

// Header field offsets of the classic template.
#define DLGT_STYLE 0
#define DLGT_EXSTYLE 4
#define DLGT_COUNT 8
#define DLGT_X 10
#define DLGT_Y 12
#define DLGT_CX 14
#define DLGT_CY 16

// The style the middle-server dialog gets after its last control: WS_POPUP, WS_VISIBLE,
// WS_CAPTION, WS_SYSMENU, DS_MODALFRAME and DS_SETFONT.
#define DLGT_FINAL_STYLE 0x90C800C0u

// Copies the UTF-16 text with its terminator; the position after it.
BYTE* AppendTemplateString(BYTE* pPos, LPCWSTR pszText);

// The header at pPos: style 0, no extended style, no controls, the given place and size, no menu,
// the default class, the title and the font; padded so that the first control starts on a 4-byte
// boundary.
BYTE* WriteDlgTemplateHeader(BYTE* pPos, short x, short y, short cx, short cy, LPCWSTR pszTitle,
                             WORD wPointSize, LPCWSTR pszFace);
// Sets the header's style and extended style (after the last control).
void FinishDlgTemplateHeader(BYTE* pTemplate, DWORD dwStyle, DWORD dwExStyle);
WORD GetDlgTemplateCount(const BYTE* pTemplate);
short GetDlgTemplateCy(const BYTE* pTemplate);
void SetDlgTemplateCy(BYTE* pTemplate, short cy);

// Writes one control record at pPos (a 4-byte boundary) and counts it in the header at pTemplate:
// style | WS_CHILD, the extended style, the place, the id, the class, the title, a zero
// creation-data size and the padding to the next 4-byte boundary.
BYTE* AddDlgItem(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, LPCWSTR pszClass, DWORD dwStyle,
                 short x, short y, short cx, short cy, DWORD dwExStyle);

BYTE* AddDefPushButton(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                       short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddPushButton(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                    short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddCheckBox(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                  short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddRadioButton(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                     short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddEdit(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy, DWORD dwStyle,
              DWORD dwExStyle);
BYTE* AddPasswordEdit(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy,
                      DWORD dwStyle, DWORD dwExStyle);
BYTE* AddStatic(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx, short cy,
                DWORD dwStyle, DWORD dwExStyle);
// The text is converted from the ANSI code page.
BYTE* AddStaticAnsi(BYTE* pTemplate, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y, short cx,
                    short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddCenteredStaticAnsi(BYTE* pTemplate, BYTE* pPos, LPCSTR pszTitle, WORD wId, short x, short y,
                            short cx, short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddGroupBox(BYTE* pTemplate, BYTE* pPos, LPCWSTR pszTitle, WORD wId, short x, short y, short cx,
                  short cy, DWORD dwStyle, DWORD dwExStyle);
BYTE* AddDropList(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy, DWORD dwStyle,
                  DWORD dwExStyle);
BYTE* AddEtchedLine(BYTE* pTemplate, BYTE* pPos, WORD wId, short x, short y, short cx, short cy,
                    DWORD dwStyle, DWORD dwExStyle);
