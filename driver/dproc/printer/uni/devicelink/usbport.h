// Whether a print queue sits on a USB printer port, and the state of the queue that decides
// whether a conversation with the device over USB makes sense. The UI procedure module, the
// printer-interface module and the rendering core share it.
#pragma once

#include <windows.h>

// TRUE when a USB printer device present on the machine (enumerator "USBPRINT", case ignored)
// has the port name (case ignored) as the "PortName" of its hardware key. Windows NT 5.0 or later
// only.
BOOL FindUsbPrintPort(LPCWSTR pszPortName);
// 1 when the port is a USB printer port, else 0.
INT IsUsbPrinterPort(LPCWSTR pszPortName);
// TRUE when the queue's port (GetPrinterW level 5) is a USB printer port.
BOOL IsUsbPrinterQueue(HANDLE hPrinter);
// The queue's status and attributes (PRINTER_INFO_2) and whether it holds a job; any out may be
// null. FALSE when the printer information cannot be read.
BOOL GetQueueState(HANDLE hPrinter, DWORD* pdwStatus, DWORD* pdwAttributes, BOOL* pbHasJobs);
// 1 when the printer is on a USB printer port, else 0 (also when its information cannot be read).
INT IsPrinterOnUsbPort(HANDLE hPrinter);
