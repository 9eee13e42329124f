// The key tables of the ciphers and their default key material. They are settings of the model
// data, read once while a module starts, so that no key is compiled into a module.
#include <cstring>

#include "devicelink/cipher/drivercipher.h"
#include "modeldata/modelfile.h"

namespace {

struct DriverCipherKeys {
  DesKeyRow aDes[DRIVER_KEY_TABLE_MAX_ROWS];
  INT nDes;
  AesKeyMaterialRow aAes[DRIVER_KEY_TABLE_MAX_ROWS];
  INT nAes;
  BYTE abDefaultMaterial[DRIVER_KEY_MATERIAL_SIZE];
  BOOL bHasDefaultMaterial;
};

DriverCipherKeys g_Keys;

// Storage position i holds key byte kOrder[i].
constexpr BYTE kDesOrder[DES_KEY_SIZE] = {5, 2, 7, 0, 3, 6, 1, 4};
constexpr BYTE kAesOrder[DRIVER_KEY_MATERIAL_SIZE] = {13, 6, 19, 2, 9, 16, 0, 11, 4, 18,
                                                      7,  14, 1, 10, 17, 5, 12, 3, 15, 8};

// The row lookup shared by both tables: rows up to the default row (key id -1); the first row of
// the key id; with a model id, the first row of that key id's run with the model id; otherwise the
// default row. Null when the answer would be a default row the table lacks.
template <typename Row>
const Row* FindRow(const Row* pRows, INT nRows, INT nKeyId, INT nModelId) {
  INT nEnd = 0;
  while (nEnd < nRows && pRows[nEnd].nKeyId != DRIVER_KEY_ID_DEFAULT) ++nEnd;
  const Row* pDefault = nEnd < nRows ? &pRows[nEnd] : nullptr;
  INT nFirst = 0;
  while (nFirst < nEnd && pRows[nFirst].nKeyId != nKeyId) ++nFirst;
  if (nFirst == nEnd) return pDefault;
  if (nModelId == 0) return &pRows[nFirst];
  for (INT i = nFirst; i < nEnd && pRows[i].nKeyId == nKeyId; ++i)
    if (pRows[i].nModelId == nModelId) return &pRows[i];
  return pDefault;
}

// Reads the rows of a raw section: one record of sizeof(Row) bytes per entry, up to and including
// the default row. Returns the count, or -1 when the section is missing.
template <typename Row>
INT ReadKeyRows(ModelDataFile* pFile, LPCSTR pszSection, Row* pRows) {
  const DWORD dwSection = FindModelSection(pFile, pszSection);
  ModelSection section;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &section)) return -1;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) || info.dwArray == 0) return 0;
  INT nRows = 0;
  for (DWORD i = 0; i < info.dwCount && nRows < DRIVER_KEY_TABLE_MAX_ROWS; ++i) {
    DWORD dwRecord = 0;
    if (!ReadModelDword(pFile, info.dwArray + i * 4, &dwRecord) || dwRecord == 0) break;
    Row row;
    if (ReadModelFile(pFile, &row, sizeof row, dwRecord) != sizeof row) break;
    pRows[nRows++] = row;
    WipeSecret(&row, sizeof row);
    if (pRows[nRows - 1].nKeyId == DRIVER_KEY_ID_DEFAULT) break;
  }
  return nRows;
}

// Reads "DefaultKeyMaterial" of the key/value section: {count, unused, first entry}, then 64-byte
// {name[32], value[32]} entries; the later of two entries wins. FALSE when the section or the name
// is missing or the value is not 20 characters.
BOOL ReadDefaultMaterial(ModelDataFile* pFile, BYTE abOut[DRIVER_KEY_MATERIAL_SIZE], BOOL* pSectionFound) {
  *pSectionFound = FALSE;
  const DWORD dwSection = FindModelSection(pFile, DRIVER_CIPHER_SECTION);
  ModelSection section;
  if (!dwSection || !ReadSectionHeader(pFile, dwSection, &section)) return FALSE;
  *pSectionFound = TRUE;
  ModelSectionInfo info = {};
  if (!ReadSectionInfo(pFile, dwSection + MODEL_SECTION_INFO_OFFSET, &info) || info.dwCount == 0 ||
      info.dwArray == 0)
    return FALSE;
  DWORD dwBlock = 0;
  DWORD adwHeader[3] = {0, 0, 0};
  if (!ReadModelDword(pFile, info.dwArray, &dwBlock) || dwBlock == 0 ||
      ReadModelFile(pFile, adwHeader, sizeof adwHeader, dwBlock) != sizeof adwHeader)
    return FALSE;
  BOOL bFound = FALSE;
  for (DWORD i = 0; i < adwHeader[0] && i < 4096; ++i) {
    const UINT64 qwAt = adwHeader[2] + static_cast<UINT64>(i) * 64;
    CHAR acEntry[64];
    if (qwAt > 0xFFFFFFFFu || ReadModelFile(pFile, acEntry, sizeof acEntry, static_cast<DWORD>(qwAt)) != sizeof acEntry)
      break;
    if (strncmp(acEntry, DEFAULT_KEY_MATERIAL_NAME, 32) == 0 && acEntry[sizeof DEFAULT_KEY_MATERIAL_NAME - 1] == '\0') {
      const CHAR* pValue = acEntry + 32;
      if (strnlen(pValue, 32) == DRIVER_KEY_MATERIAL_SIZE) {
        std::memcpy(abOut, pValue, DRIVER_KEY_MATERIAL_SIZE);
        bFound = TRUE;
      }
    }
    WipeSecret(acEntry, sizeof acEntry);
  }
  return bFound;
}

}  // namespace

void ShuffleDesKey(const BYTE abKey[DES_KEY_SIZE], BYTE abStored[DES_KEY_SIZE]) {
  for (INT i = 0; i < DES_KEY_SIZE; ++i) abStored[i] = abKey[kDesOrder[i]];
}

void UnshuffleDesKey(const BYTE abStored[DES_KEY_SIZE], BYTE abKey[DES_KEY_SIZE]) {
  for (INT i = 0; i < DES_KEY_SIZE; ++i) abKey[kDesOrder[i]] = abStored[i];
}

void ShuffleKeyMaterial(const BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE], BYTE abStored[DRIVER_KEY_MATERIAL_SIZE]) {
  for (INT i = 0; i < DRIVER_KEY_MATERIAL_SIZE; ++i) abStored[i] = abMaterial[kAesOrder[i]];
}

void UnshuffleKeyMaterial(const BYTE abStored[DRIVER_KEY_MATERIAL_SIZE], BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE]) {
  for (INT i = 0; i < DRIVER_KEY_MATERIAL_SIZE; ++i) abMaterial[kAesOrder[i]] = abStored[i];
}

const DesKeyRow* FindDesKey(INT nKeyId, INT nModelId) { return FindRow(g_Keys.aDes, g_Keys.nDes, nKeyId, nModelId); }

const AesKeyMaterialRow* FindAesKeyMaterial(INT nKeyId, INT nModelId) {
  return FindRow(g_Keys.aAes, g_Keys.nAes, nKeyId, nModelId);
}

BOOL SetDriverCipherKeys(const DesKeyRow* pDesRows, INT nDesRows, const AesKeyMaterialRow* pAesRows,
                         INT nAesRows, const CHAR* pszDefaultMaterial) {
  if (nDesRows < 0 || nDesRows > DRIVER_KEY_TABLE_MAX_ROWS || nAesRows < 0 || nAesRows > DRIVER_KEY_TABLE_MAX_ROWS ||
      (nDesRows > 0 && !pDesRows) || (nAesRows > 0 && !pAesRows))
    return FALSE;
  if (pszDefaultMaterial && strnlen(pszDefaultMaterial, DRIVER_KEY_MATERIAL_SIZE + 1) != DRIVER_KEY_MATERIAL_SIZE)
    return FALSE;
  ResetDriverCipherKeys();
  if (nDesRows) std::memcpy(g_Keys.aDes, pDesRows, sizeof(DesKeyRow) * static_cast<size_t>(nDesRows));
  if (nAesRows) std::memcpy(g_Keys.aAes, pAesRows, sizeof(AesKeyMaterialRow) * static_cast<size_t>(nAesRows));
  g_Keys.nDes = nDesRows;
  g_Keys.nAes = nAesRows;
  if (pszDefaultMaterial) {
    std::memcpy(g_Keys.abDefaultMaterial, pszDefaultMaterial, DRIVER_KEY_MATERIAL_SIZE);
    g_Keys.bHasDefaultMaterial = TRUE;
  }
  return TRUE;
}

BOOL LoadDriverCipherKeys(ModelDataFile* pFile) {
  if (!pFile) return FALSE;
  ResetDriverCipherKeys();
  const INT nDes = ReadKeyRows(pFile, DES_KEY_TABLE_SECTION, g_Keys.aDes);
  const INT nAes = ReadKeyRows(pFile, AES_KEY_TABLE_SECTION, g_Keys.aAes);
  g_Keys.nDes = nDes > 0 ? nDes : 0;
  g_Keys.nAes = nAes > 0 ? nAes : 0;
  BOOL bSection = FALSE;
  g_Keys.bHasDefaultMaterial = ReadDefaultMaterial(pFile, g_Keys.abDefaultMaterial, &bSection);
  return nDes >= 0 || nAes >= 0 || bSection;
}

void ResetDriverCipherKeys() {
  WipeSecret(&g_Keys, sizeof g_Keys);
}

BOOL GetDefaultKeyMaterial(BYTE pOut[DRIVER_KEY_MATERIAL_SIZE]) {
  if (!g_Keys.bHasDefaultMaterial) {
    std::memset(pOut, 0, DRIVER_KEY_MATERIAL_SIZE);
    return FALSE;
  }
  std::memcpy(pOut, g_Keys.abDefaultMaterial, DRIVER_KEY_MATERIAL_SIZE);
  return TRUE;
}
