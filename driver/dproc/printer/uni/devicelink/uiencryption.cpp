// Reading the cipher selection from the model data.
#include "devicelink/uiencryption.h"

#include "textmatch.h"

#include <cstring>

namespace {

constexpr UiEncryptionSettings kBuiltIn = {UI_CIPHER_NONE, 1, 0};
UiEncryptionSettings g_UiEncryption = kBuiltIn;

// A decimal number that fills the whole text (blanks before it and a sign allowed); FALSE for
// anything else, so that "12abc" or an empty value leaves the setting as it is.
BOOL ParseDecimal(const char* psz, INT* pOut) {
  while (*psz == ' ' || *psz == '\t') ++psz;
  bool bNegative = false;
  if (*psz == '+' || *psz == '-') bNegative = *psz++ == '-';
  if (*psz < '0' || *psz > '9') return FALSE;
  long long llValue = 0;
  for (; *psz >= '0' && *psz <= '9'; ++psz) {
    llValue = llValue * 10 + (*psz - '0');
    if (llValue > 0x7FFFFFFF) return FALSE;
  }
  while (*psz == ' ' || *psz == '\t') ++psz;
  if (*psz != '\0') return FALSE;
  *pOut = static_cast<INT>(bNegative ? -llValue : llValue);
  return TRUE;
}

}  // namespace

void LoadUIEncryptionSetting(ModelDataFile* pFile) {
  if (!pFile) return;
  DWORD dwSection = FindModelSection(pFile, "UI_Encryption");
  ModelSection section;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &section)) return;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) || info.dwCount == 0 ||
      info.dwArray == 0)
    return;
  // The first entry of the section is the table record {row count, offset of the rows}.
  DWORD dwTable = 0;
  DWORD adwTable[2] = {0, 0};
  if (!ReadModelDword(pFile, info.dwArray, &dwTable) || dwTable == 0 ||
      ReadModelFile(pFile, adwTable, sizeof adwTable, dwTable) != sizeof adwTable)
    return;
  DWORD dwCount = adwTable[0];
  const DWORD dwRows = adwTable[1];
  if (dwRows == 0) return;
  // No more rows than the file can hold from that offset.
  if (pFile->bSizeKnown) {
    DWORD dwRoom = dwRows < pFile->dwImageSize ? (pFile->dwImageSize - dwRows) / sizeof(UiEncryptionPair) : 0;
    if (dwCount > dwRoom) dwCount = dwRoom;
  }
  for (DWORD i = 0; i < dwCount; ++i) {
    UiEncryptionPair pair;
    DWORD dwAt = dwRows + i * static_cast<DWORD>(sizeof pair);
    if (dwAt < dwRows) break;  // past the 32-bit offsets
    if (ReadModelFile(pFile, &pair, sizeof pair, dwAt) != sizeof pair) break;
    pair.szName[sizeof pair.szName - 1] = '\0';
    pair.szValue[sizeof pair.szValue - 1] = '\0';
    INT nValue = 0;
    if (EqualNoCaseAscii(pair.szName, "Encryption")) {
      g_UiEncryption.nCipherMode = EqualNoCaseAscii(pair.szValue, "AES")   ? UI_CIPHER_AES
                                   : EqualNoCaseAscii(pair.szValue, "DES") ? UI_CIPHER_DES
                                                                           : UI_CIPHER_NONE;
    } else if (EqualNoCaseAscii(pair.szName, "EncKeyID")) {
      if (ParseDecimal(pair.szValue, &nValue) && nValue > 0) g_UiEncryption.nKeyId = nValue;
    } else if (EqualNoCaseAscii(pair.szName, "ModelID")) {
      if (ParseDecimal(pair.szValue, &nValue) && nValue > 0) g_UiEncryption.nModelId = nValue;
    }
  }
}

const UiEncryptionSettings* GetUiEncryptionSettings() {
  return &g_UiEncryption;
}

void ResetUiEncryptionSettings() {
  g_UiEncryption = kBuiltIn;
}
