// The cipher selection of the stored secrets: the model data's section "UI_Encryption" chooses no
// cipher, DES or AES, and the key id and model id of the key tables. Each module that keeps
// enciphered texts reads it once while it starts, so that all of them agree on the cipher.
#pragma once

#include <windows.h>

#include "modeldata/modelfile.h"

#define UI_CIPHER_NONE 0
#define UI_CIPHER_DES 1
#define UI_CIPHER_AES 2

struct UiEncryptionSettings {
  INT nCipherMode;  // UI_CIPHER_*; built-in none
  INT nKeyId;       // built-in 1
  INT nModelId;     // built-in 0
};

// One row of the section's table.
#pragma pack(push, 1)
struct UiEncryptionPair {
  CHAR szName[32];
  CHAR szValue[32];
};
#pragma pack(pop)
static_assert(sizeof(UiEncryptionPair) == 64);

// Reads "UI_Encryption" of the open model file: "Encryption" "AES" gives AES, "DES" DES, any other
// value no cipher; "EncKeyID" and "ModelID" (decimal) are taken when greater than 0. Names and
// values match whole, ignoring case; a later row wins. A missing section or a null file changes
// nothing.
void LoadUIEncryptionSetting(ModelDataFile* pFile);
const UiEncryptionSettings* GetUiEncryptionSettings();
// Back to the built-in selection (a module's detach).
void ResetUiEncryptionSettings();
