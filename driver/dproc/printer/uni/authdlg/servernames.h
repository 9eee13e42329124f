// The device's names of its authentication servers: the authentication answer lists them, and
// the ServerSetting table shows them in place of the model's names.
#pragma once

#include <windows.h>

// Copies the device's names of its authentication servers (the authentication answer's list: a
// 16-bit count at byte 48, then 36-byte entries from byte 50 of server number and UTF-8 name) into
// the ServerSetting table; only the entries within cbAnswer count. The names stay for the process.
void ApplyDeviceServerNames(const BYTE* pAnswer, DWORD cbAnswer);
#define SERVER_LIST_COUNT_OFFSET 48
#define SERVER_LIST_ENTRIES_OFFSET 50
#define SERVER_LIST_ENTRY_SIZE 36
#define SERVER_LIST_NAME_SIZE 32
#define SERVER_TABLE_ROWS 20
// The byte behind a ServerSetting row's option part: 1 when the device named the row.
#define SERVER_ROW_DEVICE_NAMED 144
