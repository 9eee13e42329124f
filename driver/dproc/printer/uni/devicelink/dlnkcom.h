// The DLNKCom record: the device's configuration-check and authentication-capability answers,
// kept across the DevLink sessions of one property sheet or one print job so that each is asked of
// the device at most once. The UI core holds it and passes it back to every device call.
#pragma once

#include <windows.h>

#include <cstddef>

#include "devicelink/devlinkbind.h"

#define DLNKCOM_SIZE 1192

struct DLNKCom {
  DWORD dwSize;  // DLNKCOM_SIZE
  BOOL bConfigCached;
  BYTE* pConfigAnswer;  // points at abConfigAnswer
  BOOL bAuthCached;
  BYTE* pAuthAnswer;  // points at abAuthAnswer
  BYTE abConfigAnswer[DLNK_CONFIG_ANSWER_SIZE];
  BYTE abAuthAnswer[DLNK_AUTH_ANSWER_SIZE];
  BYTE abReserved[8];
};
static_assert(sizeof(DLNKCom) == DLNKCOM_SIZE);
static_assert(offsetof(DLNKCom, pAuthAnswer) == 24);
static_assert(offsetof(DLNKCom, abConfigAnswer) == 32);

// The printer-encryption block the device getters fill: the key-type name at 0 and the passphrase
// at 32, of which at most 20 characters are used.
#define PRINTER_ENCRYPTION_BLOCK_SIZE 64
#define PRINTER_ENCRYPTION_PASSPHRASE 32
#define PRINTER_ENCRYPTION_PASSPHRASE_MAX 20

// A zeroed record with both answer pointers set; null when out of memory.
DLNKCom* DLNKCom_Create();
// 0 for null; else frees the record and returns 1.
INT DLNKCom_Delete(DLNKCom* pCom);
// Forgets both cached answers, so that the next session asks the device afresh.
void DLNKCom_ClearCache(DLNKCom* pCom);
// TRUE when the record exists and holds both answers.
BOOL HasCachedDeviceAnswers(const DLNKCom* pCom);

// The key type of a printer-encryption block (the block starts with the key-type name):
// "FactoryDefault" 1, "UserDefined" 2, "Unidentified" 3, compared without regard to case; anything
// else or null 0. The name is read only within its 32 bytes.
INT GetKeyTypeCode(const BYTE* pBlock);
// The passphrase's length within its field (at most PRINTER_ENCRYPTION_PASSPHRASE_MAX).
INT GetEncryptionPassphraseLength(const BYTE* pBlock);
