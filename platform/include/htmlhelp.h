// HTML help (platform/user). Calls are recorded (zplat/user.h); nothing is opened. Drivers bind
// HtmlHelpW at run time by name, as the function lives in a library of its own on Windows.
#pragma once

#include "windef.h"
#include "winerror.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_CLOSE_ALL 0x0012
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011

ZPLAT_API HWND WINAPI HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData);
