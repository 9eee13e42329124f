// The credential layer over the driver ciphers.
#include "devicelink/cipher/credentialcipher.h"

#include <winspool.h>

#include <cstring>
#include <random>

#include "devicelink/cipher/drivercipher.h"
#include "devicelink/uiencryption.h"

namespace {

// The length of the zero-terminated text in a field of nSize bytes; -1 when the field holds no
// terminator.
INT TextLength(const CHAR* pText, INT nSize) {
  if (nSize <= 0) return -1;
  const size_t n = strnlen(pText, static_cast<size_t>(nSize));
  return n == static_cast<size_t>(nSize) ? -1 : static_cast<INT>(n);
}

// The 20 bytes of AES key material of one call: the table's (key id not 0; AesEncryptBuffer reads
// the row itself and only needs a non-null pointer), the text given, or the configured default.
BOOL ChooseKeyMaterial(const CHAR* pszGiven, INT nKeyId, BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE]) {
  std::memset(abMaterial, 0, DRIVER_KEY_MATERIAL_SIZE);
  if (nKeyId != 0) return TRUE;
  if (pszGiven) {
    std::memcpy(abMaterial, pszGiven, strnlen(pszGiven, DRIVER_KEY_MATERIAL_SIZE));
    return TRUE;
  }
  return GetDefaultKeyMaterial(abMaterial);
}

void EndAt(CHAR* pBuffer, INT nResult, INT nSize) {
  if (nResult > 0 && nResult < nSize) pBuffer[nResult] = '\0';
}

// The cipher of the model data's selection: UI_CIPHER_NONE, UI_CIPHER_DES or UI_CIPHER_AES.
INT StoredCipherMode() {
  const INT nMode = GetUiEncryptionSettings()->nCipherMode;
  return nMode == UI_CIPHER_DES || nMode == UI_CIPHER_AES ? nMode : UI_CIPHER_NONE;
}

// Without a cipher selection the model names no key rows. Secrets are still not kept in the clear
// when there is any key at all: AES under the configured default key material (key id 0), which
// needs no key-table row. Only a model file without even that material keeps them as they stand.
BOOL HasDefaultKeyMaterial() {
  BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE];
  const BOOL bHas = GetDefaultKeyMaterial(abMaterial);
  WipeSecret(abMaterial, sizeof abMaterial);
  return bHas;
}

INT EncryptWithMode(HANDLE hPrinter, CHAR* pText, INT nSize, INT nMode) {
  const UiEncryptionSettings* pSettings = GetUiEncryptionSettings();
  if (nMode == UI_CIPHER_DES) return DesEncryptPassword(pText, nSize, pSettings->nKeyId, pSettings->nModelId);
  if (nMode == UI_CIPHER_NONE) {
    if (HasDefaultKeyMaterial()) return AesEncryptPassword(pText, nSize, nullptr, 0, 0);
    const INT nLength = TextLength(pText, nSize);
    return nLength < 0 ? 0 : nLength;
  }
  CHAR szMaterial[PRINTER_KEY_MATERIAL_SIZE];
  const BOOL bMaterial = ReadPrinterKeyMaterial(hPrinter, szMaterial);
  const INT nResult =
      AesEncryptPassword(pText, nSize, bMaterial ? szMaterial : nullptr, pSettings->nKeyId, pSettings->nModelId);
  WipeSecret(szMaterial, sizeof szMaterial);
  return nResult;
}

INT DecryptWithMode(HANDLE hPrinter, CHAR* pBuffer, INT nStored, INT nSize, INT nMode) {
  const UiEncryptionSettings* pSettings = GetUiEncryptionSettings();
  if (nMode == UI_CIPHER_DES)
    return DesDecryptPassword(pBuffer, nStored, nSize, pSettings->nKeyId, pSettings->nModelId);
  if (nMode == UI_CIPHER_NONE) {
    if (HasDefaultKeyMaterial()) return AesDecryptPassword(pBuffer, nStored, nSize, nullptr, 0, 0);
    if (nSize <= 0) return 0;
    return static_cast<INT>(strnlen(pBuffer, static_cast<size_t>(nSize)));
  }
  CHAR szMaterial[PRINTER_KEY_MATERIAL_SIZE];
  const BOOL bMaterial = ReadPrinterKeyMaterial(hPrinter, szMaterial);
  const INT nResult = AesDecryptPassword(pBuffer, nStored, nSize, bMaterial ? szMaterial : nullptr,
                                         pSettings->nKeyId, pSettings->nModelId);
  WipeSecret(szMaterial, sizeof szMaterial);
  return nResult;
}

}  // namespace

namespace {

// The eight text blocks of the DES forms: the first 64 bytes of the text, then "+" up to byte 63.
// A text longer than 64 characters keeps only its first 64.
void DesTextBlocks(const CHAR* pText, INT nLength, BYTE abWork[DES_PASSWORD_CIPHER_SIZE]) {
  std::memset(abWork, 0, DES_PASSWORD_CIPHER_SIZE);
  const INT nKept = nLength < DES_PASSWORD_TEXT_MAX ? nLength : DES_PASSWORD_TEXT_MAX;
  std::memcpy(abWork, pText, static_cast<size_t>(nKept));
  std::memset(abWork + nKept, '+', static_cast<size_t>(DES_PASSWORD_TEXT_MAX - nKept));
}

}  // namespace

INT DesEncryptPassword(CHAR* pText, INT nSize, INT nKeyId, INT nModelId) {
  if (!pText || nSize < DES_PASSWORD_FIELD_SIZE) return 0;
  const INT nLength = TextLength(pText, nSize);
  if (nLength < 0) return 0;
  BYTE abWork[DES_PASSWORD_CIPHER_SIZE];
  DesTextBlocks(pText, nLength, abWork);
  const INT nResult = DesEncryptBuffer(abWork, DES_PASSWORD_TEXT_MAX, nKeyId, nModelId);
  if (nResult == DES_PASSWORD_CIPHER_SIZE) {
    std::memcpy(pText, abWork, DES_PASSWORD_CIPHER_SIZE);
    pText[DES_PASSWORD_CIPHER_SIZE] = '\0';
  }
  WipeSecret(abWork, sizeof abWork);
  return nResult == DES_PASSWORD_CIPHER_SIZE ? nResult : 0;
}

INT DesDecryptPassword(CHAR* pBuffer, INT nStored, INT nSize, INT nKeyId, INT nModelId) {
  if (!pBuffer || nStored <= 0 || nStored > nSize) return 0;
  if (DesDecryptBuffer(reinterpret_cast<BYTE*>(pBuffer), nStored, nKeyId, nModelId) == 0) return 0;
  // The text ends at a zero byte (the padding block's, or one written after the text by earlier
  // versions) and before the run of "+" that fills the text blocks; a "+" inside the text stays.
  INT nLength = 0;
  const INT nLimit = nSize < DES_PASSWORD_TEXT_MAX ? nSize : DES_PASSWORD_TEXT_MAX;
  while (nLength < nLimit && pBuffer[nLength] != '\0') ++nLength;
  while (nLength > 0 && pBuffer[nLength - 1] == '+') --nLength;
  std::memset(pBuffer + nLength, 0, static_cast<size_t>(nSize - nLength));
  return nLength;
}

INT DesEncryptDeviceText(CHAR* pText, INT nSize, INT nKeyId, INT nModelId) {
  if (!pText || nSize < DES_DEVICE_FIELD_MIN) return 0;
  const INT nLength = TextLength(pText, nSize);
  if (nLength < 0) return 0;
  BYTE abWork[DES_PASSWORD_CIPHER_SIZE];
  DesTextBlocks(pText, nLength, abWork);
  const INT nResult = DesEncryptBuffer(abWork, DES_PASSWORD_TEXT_MAX, nKeyId, nModelId);
  if (nResult == DES_PASSWORD_CIPHER_SIZE) {
    std::memcpy(pText, abWork, DES_DEVICE_CIPHER_SIZE);
    std::memset(pText + DES_DEVICE_CIPHER_SIZE, 0, static_cast<size_t>(nSize - DES_DEVICE_CIPHER_SIZE));
  }
  WipeSecret(abWork, sizeof abWork);
  return nResult == DES_PASSWORD_CIPHER_SIZE ? DES_DEVICE_CIPHER_SIZE : 0;
}

INT AesEncryptPassword(CHAR* pText, INT nSize, const CHAR* pszKeyMaterial, INT nKeyId, INT nModelId) {
  if (!pText) return 0;
  const INT nLength = TextLength(pText, nSize);
  if (nLength < 0 || nSize < AES_PASSWORD_CIPHER_SIZE(nLength)) return 0;
  BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE];
  INT nResult = 0;
  if (ChooseKeyMaterial(pszKeyMaterial, nKeyId, abMaterial))
    nResult = AesEncryptBuffer(reinterpret_cast<BYTE*>(pText), nLength, abMaterial, nKeyId, nModelId);
  WipeSecret(abMaterial, sizeof abMaterial);
  return nResult;
}

INT AesDecryptPassword(CHAR* pBuffer, INT nStored, INT nSize, const CHAR* pszKeyMaterial, INT nKeyId, INT nModelId) {
  if (!pBuffer || nStored <= 0 || nStored > nSize) return 0;
  BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE];
  INT nResult = 0;
  if (ChooseKeyMaterial(pszKeyMaterial, nKeyId, abMaterial))
    nResult = AesDecryptBuffer(reinterpret_cast<BYTE*>(pBuffer), nStored, abMaterial, nKeyId, nModelId);
  WipeSecret(abMaterial, sizeof abMaterial);
  EndAt(pBuffer, nResult, nSize);
  return nResult;
}

BOOL ReadPrinterKeyMaterial(HANDLE hPrinter, CHAR szMaterial[PRINTER_KEY_MATERIAL_SIZE]) {
  std::memset(szMaterial, 0, PRINTER_KEY_MATERIAL_SIZE);
  if (GetUiEncryptionSettings()->nKeyId != 0 || !hPrinter) return FALSE;
  WCHAR szName[] = PRINTER_KEY_VALUE_NAME;
  BYTE abValue[1024];
  DWORD dwType = 0, dwSize = 0;
  if (GetPrinterDataW(hPrinter, szName, &dwType, abValue, sizeof abValue, &dwSize) != ERROR_SUCCESS ||
      dwSize < 42 || dwSize > sizeof abValue) {
    WipeSecret(abValue, sizeof abValue);
    return FALSE;
  }
  BYTE abSums[10];
  for (DWORD i = 0; i < 10; ++i) abSums[i] = static_cast<BYTE>(abValue[i] + abValue[dwSize - 1 - i]);
  CipherBytesToHex(abSums, sizeof abSums, szMaterial, PRINTER_KEY_MATERIAL_SIZE);
  WipeSecret(abSums, sizeof abSums);
  WipeSecret(abValue, sizeof abValue);
  return TRUE;
}

void SetUIAesKeyInfo(HANDLE hPrinter) {
  if (GetUiEncryptionSettings()->nKeyId != 0 || !hPrinter) return;
  // A printer that has its material keeps it: new material would make every text enciphered with
  // the old one unreadable.
  CHAR szExisting[PRINTER_KEY_MATERIAL_SIZE];
  const BOOL bHas = ReadPrinterKeyMaterial(hPrinter, szExisting);
  WipeSecret(szExisting, sizeof szExisting);
  if (bHas) return;
  BYTE abValue[PRINTER_KEY_VALUE_SIZE];
  std::random_device random;
  for (INT i = 0; i < PRINTER_KEY_VALUE_SIZE; i += 4) {
    const UINT32 dw = random();
    std::memcpy(abValue + i, &dw, 4);
  }
  WCHAR szName[] = PRINTER_KEY_VALUE_NAME;
  SetPrinterDataW(hPrinter, szName, REG_BINARY, abValue, sizeof abValue);
  WipeSecret(abValue, sizeof abValue);
}

INT EncryptDriverText(HANDLE hPrinter, CHAR* pText, INT nSize) {
  if (!pText) return 0;
  const INT nResult = EncryptWithMode(hPrinter, pText, nSize, StoredCipherMode());
  EndAt(pText, nResult, nSize);
  return nResult;
}

INT DecryptDriverText(HANDLE hPrinter, CHAR* pBuffer, INT nStored, INT nSize) {
  if (!pBuffer) return 0;
  const INT nResult = DecryptWithMode(hPrinter, pBuffer, nStored, nSize, StoredCipherMode());
  EndAt(pBuffer, nResult, nSize);
  return nResult;
}

INT EncryptFixedKeyText(HANDLE hPrinter, CHAR* pText, INT nSize) {
  if (!pText) return 0;
  const INT nMode = StoredCipherMode();
  const INT nResult = nMode == UI_CIPHER_DES ? AesEncryptPassword(pText, nSize, nullptr, 1, 0)
                                             : EncryptWithMode(hPrinter, pText, nSize, nMode);
  EndAt(pText, nResult, nSize);
  return nResult;
}

INT DecryptFixedKeyText(HANDLE hPrinter, CHAR* pBuffer, INT nStored, INT nSize) {
  if (!pBuffer) return 0;
  const INT nMode = StoredCipherMode();
  const INT nResult = nMode == UI_CIPHER_DES ? AesDecryptPassword(pBuffer, nStored, nSize, nullptr, 1, 0)
                                             : DecryptWithMode(hPrinter, pBuffer, nStored, nSize, nMode);
  EndAt(pBuffer, nResult, nSize);
  return nResult;
}

void StorePrinterEncryptionKey(HANDLE hPrinter, const BYTE* pPassphrase, INT nLength, INT nKeyType, WORD* pwOn,
                               BYTE abKey[PRINTER_ENCRYPTION_KEY_FIELD_SIZE], WORD* pwKeyLength) {
  CHAR acWork[PRINTER_ENCRYPTION_KEY_FIELD_SIZE];
  std::memset(acWork, 0, sizeof acWork);
  if (pPassphrase && nLength > 0)
    std::memcpy(acWork, pPassphrase, static_cast<size_t>(nLength < DES_PASSWORD_CIPHER_SIZE ? nLength : DES_PASSWORD_CIPHER_SIZE));
  const INT nResult = EncryptDriverText(hPrinter, acWork, sizeof acWork);
  if (nResult > 0) {
    std::memcpy(abKey, acWork, static_cast<size_t>(nResult));
    *pwKeyLength = static_cast<WORD>(nResult);
  }
  // A failed encipherment switches printer encryption off and keeps the old key bytes.
  *pwOn = (nKeyType == PRINTER_KEY_TYPE_USER_DEFINED && nResult > 0) ? 1 : 0;
  WipeSecret(acWork, sizeof acWork);
}

INT CipherBytesToHex(const BYTE* pCipher, INT nLength, CHAR* pOut, INT nOutSize) {
  if (!pOut || nOutSize <= 0) return 0;
  pOut[0] = '\0';
  if (!pCipher || nLength <= 0 || nLength > (nOutSize - 1) / 2) return 0;
  static const char kDigits[] = "0123456789ABCDEF";
  for (INT i = 0; i < nLength; ++i) {
    pOut[2 * i] = kDigits[pCipher[i] >> 4];
    pOut[2 * i + 1] = kDigits[pCipher[i] & 15];
  }
  pOut[2 * nLength] = '\0';
  return 2 * nLength;
}
