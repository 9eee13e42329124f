// The colour-profile download tool: an outside program of the driver family that the colour
// dialogs offer to start. Its file name comes from the model ("TRProfDL.EXE" unless the model
// names another) and its folder only from its App Paths registration in the 32-bit registry view.
#pragma once

#include <windows.h>

// Characters the callers reserve for the tool's full path.
#define DLMANAGER_PATH_SIZE 520

// The tool's file name as the model gives it, converted from the ANSI code page, or the default
// name when the model leaves it empty; empty when the model's name does not fit cchOut characters.
void GetDLManagerFileName(LPWSTR pszOut, DWORD cchOut);
// The tool's full path: the registered folder, a backslash unless it ends in one, and the file
// name. Empty when the tool is not registered, when its registration names no folder, or when
// the path does not fit cchOut characters.
void GetDLManagerPath(LPWSTR pszOut, DWORD cchOut);
// TRUE when the tool's file exists at its registered path.
BOOL IsInstalledDLManager();
// Starts the tool: 1 when the model offers none (nothing is started), 0 when it is not installed
// or could not be started, else nonzero. The driver does not wait for it.
BOOL RunDLManager();
