// Shell: ShellExecuteW (platform/user). Headless: calls are recorded (zplat/user.h), nothing runs.
#pragma once

#include "windef.h"
#include "winerror.h"

ZPLAT_API HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                         LPCWSTR lpDirectory, INT nShowCmd);
