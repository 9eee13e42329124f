// The network address of a print queue's device, found from what the spooler knows about the
// queue's port: the port monitor's own answer, the registry keys of the common port monitors, the
// shape of the port name (IPP URL or UNC path) and, when allowed, the address stored earlier as the
// printer data "IPAddress". Nothing here talks to the device.
#pragma once

#include <windows.h>

// The address as ANSI text (CP_ACP) in pszOut. TRUE with the text and *pcbLength = bytes written
// with the terminator; TRUE with ERROR_INSUFFICIENT_BUFFER and *pcbLength = bytes needed when it
// does not fit (pszOut untouched); FALSE when nothing was found. pcbLength may be null.
BOOL QueryPrinterIpAddressByHandle(HANDLE hPrinter, BOOL bUseFallback, LPCWSTR pszPrinterName, LPSTR pszOut,
                                   DWORD cbOut, DWORD* pcbLength);
// The same for a printer name, with the printer-data fallback.
BOOL QueryPrinterIpAddress(LPCWSTR pszPrinterName, LPSTR pszOut, DWORD cbOut, DWORD* pcbLength);

// Finds the address (without the fallback) and stores it as the printer data "IPAddress" (REG_SZ);
// TRUE when written.
BOOL StorePrinterIPAddress(LPCWSTR pszPrinterName);
