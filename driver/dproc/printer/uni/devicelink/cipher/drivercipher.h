// The driver's ciphers: DES in ECB mode with PKCS#5 padding and keys from a key table, AES-256 in
// CBC mode whose key and IV are derived with SHA-256 from 20 bytes of key material, and SHA-256.
// They protect the passwords and keys the driver stores and the values the rendering core
// enciphers into the job header. Other code goes through the credential layer
// (credentialcipher.h), not through these primitives.
//
// Linked into ZEDQ_PRC and ZEDQ_RND (all of it) and ZEDQ_UIC (the deciphering side); a text
// enciphered by one module is deciphered by another, so every module loads the same key tables.
//
// No call allocates memory or keeps state between calls; keys, schedules and chaining values live
// on the caller's stack and are wiped before the call returns.
#pragma once

#include <windows.h>

#include <cstddef>

struct ModelDataFile;

#define DES_BLOCK_SIZE 8
#define DES_KEY_SIZE 8
#define AES_BLOCK_SIZE 16
#define AES_MAX_ROUND_KEY_WORDS 60
#define DRIVER_KEY_MATERIAL_SIZE 20
#define SHA256_DIGEST_SIZE 32
#define SHA256_BLOCK_SIZE 64

// ---------------------------------------------------------------------------------------------
// Key tables. The rows live in the model data, never in the code (see LoadDriverCipherKeys). Each
// key is kept in its table's storage order and put back in order only inside a call.

#pragma pack(push, 1)
struct DesKeyRow {
  INT32 nKeyId;  // -1: the default row that ends the table
  INT32 nModelId;
  BYTE abKey[DES_KEY_SIZE];  // storage order
};
static_assert(sizeof(DesKeyRow) == 16);
static_assert(offsetof(DesKeyRow, nModelId) == 4);
static_assert(offsetof(DesKeyRow, abKey) == 8);

struct AesKeyMaterialRow {
  INT32 nKeyId;  // -1: the default row that ends the table
  INT32 nModelId;
  BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE];  // storage order
};
static_assert(sizeof(AesKeyMaterialRow) == 28);
static_assert(offsetof(AesKeyMaterialRow, nModelId) == 4);
static_assert(offsetof(AesKeyMaterialRow, abMaterial) == 8);
#pragma pack(pop)

#define DRIVER_KEY_TABLE_MAX_ROWS 256
#define DRIVER_KEY_ID_DEFAULT (-1)

// Where the key settings live: the model-description file ZEDQ_DEV.VDF in the driver folder, which
// every module opens at start-up. Its sections:
//   "DES_KeyTable"  kind raw:16, one DesKeyRow per entry, ended by the row with key id -1
//   "AES_KeyTable"  kind raw:28, one AesKeyMaterialRow per entry, ended by the row with key id -1
//   "DriverCipher"  kind keyvalue, "DefaultKeyMaterial" = 20 characters of AES key material used
//                   with key id 0 when the caller gives none
#define DRIVER_CIPHER_KEY_FILE u"ZEDQ_DEV.VDF"
#define DES_KEY_TABLE_SECTION "DES_KeyTable"
#define AES_KEY_TABLE_SECTION "AES_KeyTable"
#define DRIVER_CIPHER_SECTION "DriverCipher"
#define DEFAULT_KEY_MATERIAL_NAME "DefaultKeyMaterial"

// Reads the three sections of the open model file into the module's tables, replacing what was
// loaded before. Rows after the default row are ignored; a table without a default row gives a
// key only for the ids it lists. Returns FALSE when the file is null or holds none of the three.
// Called once by each module's start-up, before any other thread runs.
BOOL LoadDriverCipherKeys(ModelDataFile* pFile);
// Sets the tables directly (rows in storage order; pszDefaultMaterial: 20 characters or null).
// Counts above DRIVER_KEY_TABLE_MAX_ROWS or below 0 are refused with FALSE and change nothing.
BOOL SetDriverCipherKeys(const DesKeyRow* pDesRows, INT nDesRows, const AesKeyMaterialRow* pAesRows,
                         INT nAesRows, const CHAR* pszDefaultMaterial);
// Forgets every key (a module's detach).
void ResetDriverCipherKeys();
// The configured default AES key material into pOut; FALSE (and pOut zeroed) when none is set.
BOOL GetDefaultKeyMaterial(BYTE pOut[DRIVER_KEY_MATERIAL_SIZE]);

// The row for (key id, model id): the first row of the key id; with model id 0 that row, else
// the first row of the key id's run of rows with the model id; when there is no such row, the
// default row. Null when that is missing too.
const DesKeyRow* FindDesKey(INT nKeyId, INT nModelId);
const AesKeyMaterialRow* FindAesKeyMaterial(INT nKeyId, INT nModelId);

// The fixed storage orders of the two tables (tools and tests write rows with the Shuffle forms).
void ShuffleDesKey(const BYTE abKey[DES_KEY_SIZE], BYTE abStored[DES_KEY_SIZE]);
void UnshuffleDesKey(const BYTE abStored[DES_KEY_SIZE], BYTE abKey[DES_KEY_SIZE]);
void ShuffleKeyMaterial(const BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE], BYTE abStored[DRIVER_KEY_MATERIAL_SIZE]);
void UnshuffleKeyMaterial(const BYTE abStored[DRIVER_KEY_MATERIAL_SIZE], BYTE abMaterial[DRIVER_KEY_MATERIAL_SIZE]);

// ---------------------------------------------------------------------------------------------
// Buffer operations, in place.

// Enciphers every whole block of the first nLength bytes and a final block of PKCS#5 padding
// (8 - nLength % 8 bytes of that value). The buffer must hold the result: nLength rounded up to
// the next multiple of 8, or 8 more when it already is one. 0 when no key is configured for the
// ids or nLength is negative.
INT DesEncryptBuffer(BYTE* pBuffer, INT nLength, INT nKeyId, INT nModelId);
// Deciphers the whole blocks of nLength bytes. When the last deciphered byte m is 1 to 8, a zero
// byte is written where the padding begins (m bytes before the end of the last block). Returns
// the number of bytes deciphered; 0, with nothing changed, when nLength is below 8 or no key is
// configured.
INT DesDecryptBuffer(BYTE* pBuffer, INT nLength, INT nKeyId, INT nModelId);

// Pads to (nLength / 16 + 1) * 16 bytes with n = 16 - nLength % 16 bytes of value n - 1 and
// enciphers in CBC mode. Key material: the table row's when nKeyId is not 0, else the 20 bytes of
// pKeyMaterial. The AES key is SHA-256 of material bytes 0 to 9, the IV the first 16 bytes of
// SHA-256 of bytes 10 to 19. Returns the padded length; 0 for a null buffer or material, a
// negative length or a missing table key.
INT AesEncryptBuffer(BYTE* pBuffer, INT nLength, const BYTE* pKeyMaterial, INT nKeyId, INT nModelId);
// Deciphers every whole block; the last byte v counts v + 1 bytes of padding, which are zeroed.
// Returns nLength - v - 1; 0, with nothing cleared, when v + 1 exceeds nLength, nLength is below
// 16, or the buffer, material or table key is missing.
INT AesDecryptBuffer(BYTE* pBuffer, INT nLength, const BYTE* pKeyMaterial, INT nKeyId, INT nModelId);

// ---------------------------------------------------------------------------------------------
// SHA-256, whole or in pieces.

struct Sha256Context {
  UINT32 aState[8];
  UINT64 qwBitCount;
  BYTE abBlock[SHA256_BLOCK_SIZE];
  UINT32 nBlockUsed;
};

void Sha256Init(Sha256Context* pContext);
void Sha256Update(Sha256Context* pContext, const void* pData, size_t nLength);
void Sha256Final(Sha256Context* pContext, BYTE abDigest[SHA256_DIGEST_SIZE]);
BYTE* Sha256Digest(const void* pData, size_t nLength, BYTE abDigest[SHA256_DIGEST_SIZE]);

// ---------------------------------------------------------------------------------------------
// Block functions (the buffer operations are built on them).

struct DesSchedule {
  BYTE abSubkey[16][8];  // per round, the six key bits of each S-box
};
// bDecrypt stores the subkeys in reverse order. The key's parity bits are ignored.
void DesSetKey(DesSchedule* pSchedule, const BYTE abKey[DES_KEY_SIZE], BOOL bDecrypt);
void DesCryptBlock(const DesSchedule* pSchedule, BYTE abBlock[DES_BLOCK_SIZE]);

struct AesSchedule {
  UINT32 adwRoundKey[AES_MAX_ROUND_KEY_WORDS];
  INT nRounds;
};
// Key sizes 16, 24 and 32 give 10, 12 and 14 rounds; any other size returns 1 and no schedule.
INT AesSetEncryptKey(AesSchedule* pSchedule, const BYTE* pKey, INT nKeyBytes);
// Turns an encryption schedule into that of the equivalent inverse cipher.
void AesSetDecryptKey(AesSchedule* pSchedule);
void AesEncryptBlock(const AesSchedule* pSchedule, const BYTE abIn[AES_BLOCK_SIZE], BYTE abOut[AES_BLOCK_SIZE]);
void AesDecryptBlock(const AesSchedule* pSchedule, const BYTE abIn[AES_BLOCK_SIZE], BYTE abOut[AES_BLOCK_SIZE]);
// Whole blocks in place; abChain is the IV on entry and the last cipher block on return.
void AesCbcEncrypt(const AesSchedule* pSchedule, BYTE* pData, size_t nBlocks, BYTE abChain[AES_BLOCK_SIZE]);
void AesCbcDecrypt(const AesSchedule* pSchedule, BYTE* pData, size_t nBlocks, BYTE abChain[AES_BLOCK_SIZE]);

// Overwrites secret bytes so that the compiler cannot drop the stores.
void WipeSecret(void* pData, size_t nLength);
