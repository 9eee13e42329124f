// The credential layer: how the driver enciphers and deciphers the secrets it keeps (passwords in
// the device mode and the user's registry, the web-service password in printer data, the
// middle-server answers, the printer-encryption passphrase) and the values the rendering core
// sends enciphered in the job header. The model data's "UI_Encryption" selection (read by
// LoadUIEncryptionSetting) chooses DES or AES and the key id and model id.
//
// Texts are zero-terminated byte strings (callers narrow wide text to the ANSI code page first)
// and are enciphered and deciphered in place. Stored forms are raw cipher bytes, never hex text;
// callers keep the enciphered length beside the field.
//
// ZEDQ_PRC links all of it; ZEDQ_RND the deciphering side, the fixed-key deciphering and the four
// password routines; ZEDQ_UIC the deciphering side only.
#pragma once

#include <windows.h>

// DES stored form: the text (its first 64 characters), "+" up to 64 bytes, enciphered with its
// padding block into 72 bytes; the field needs 73 bytes for the zero after them.
#define DES_PASSWORD_TEXT_MAX 64
#define DES_PASSWORD_CIPHER_SIZE 72
#define DES_PASSWORD_FIELD_SIZE 73
// DES device form of the job header: the text padded with "+" to 64 bytes, 64 cipher bytes sent.
#define DES_DEVICE_CIPHER_SIZE 64
#define DES_DEVICE_FIELD_MIN 72
// The per-printer key material: 20 upper-case hexadecimal digits and the zero.
#define PRINTER_KEY_MATERIAL_SIZE 21
#define PRINTER_KEY_VALUE_NAME u"InitDataBackup"
#define PRINTER_KEY_VALUE_SIZE 64

// The AES field size a text of nLength characters needs: the padded length.
#define AES_PASSWORD_CIPHER_SIZE(nLength) ((((nLength) / 16) + 1) * 16)

// ---------------------------------------------------------------------------------------------
// Password routines with an explicit key.

// Enciphers the text into the DES stored form (a text longer than 64 characters keeps its first
// 64). Returns 72; 0 with the text unchanged when the field is below 73 bytes or holds no
// terminator.
INT DesEncryptPassword(CHAR* pText, INT nSize, INT nKeyId, INT nModelId);
// Deciphers nStored bytes (at most nSize) of the DES stored form; the text ends at a zero byte and
// before the closing run of "+" padding (so a "+" inside a text survives, a "+" at its end does
// not). Every byte after the text up to nSize becomes zero. Returns the text length, 0 when
// nothing could be deciphered.
INT DesDecryptPassword(CHAR* pBuffer, INT nStored, INT nSize, INT nKeyId, INT nModelId);
// The job header's DES form, which the device deciphers and strips of its "+" padding: the text
// (its first 64 characters) padded with "+" to 64 bytes and enciphered; the 64 cipher bytes stay
// in the buffer followed by zero bytes. Returns 64; 0 with the text unchanged when the field is
// below 72 bytes or holds no terminator.
INT DesEncryptDeviceText(CHAR* pText, INT nSize, INT nKeyId, INT nModelId);

// Enciphers the text with AES. Key material: with key id 0 the one given (a text of at most 20
// characters, zero-filled) or, when null, the configured default material; with any other key id
// the table's. Returns the padded length; 0 with the text unchanged when the field is smaller than
// that, holds no terminator, or no key applies.
INT AesEncryptPassword(CHAR* pText, INT nSize, const CHAR* pszKeyMaterial, INT nKeyId, INT nModelId);
// Deciphers nStored bytes (at most nSize); the key is chosen as for enciphering. Returns the text
// length and writes a zero after it when there is room; 0 when nothing could be deciphered.
INT AesDecryptPassword(CHAR* pBuffer, INT nStored, INT nSize, const CHAR* pszKeyMaterial, INT nKeyId, INT nModelId);

// ---------------------------------------------------------------------------------------------
// Per-printer key material (used only when the configured key id is 0).

// Derives the 20 hexadecimal digits from the printer's "InitDataBackup" (at least 42 bytes):
// digit pair i is (value[i] + value[size - 1 - i]) mod 256, for i = 0 to 9. FALSE, with the output
// emptied, when the key id is not 0 or the value is missing or too short.
BOOL ReadPrinterKeyMaterial(HANDLE hPrinter, CHAR szMaterial[PRINTER_KEY_MATERIAL_SIZE]);
// Export of ZEDQ_PRC, called at printer-event initialisation: with key id 0, gives the printer 64
// random bytes as "InitDataBackup" when it has no usable value yet. With any other key id nothing.
void SetUIAesKeyInfo(HANDLE hPrinter);

// ---------------------------------------------------------------------------------------------
// The configured cipher. After each call, when the result r is above 0 and below nSize, byte r
// becomes zero. A null buffer gives 0. Without a cipher selection (UI_CIPHER_NONE): AES with key
// id 0 and the configured default key material; when the model file has none, the text as it
// stands (result: its length).

INT EncryptDriverText(HANDLE hPrinter, CHAR* pText, INT nSize);
INT DecryptDriverText(HANDLE hPrinter, CHAR* pBuffer, INT nStored, INT nSize);
// The same, except that in DES mode AES with the table material of key id 1 and model id 0 serves
// (the middle-server fields are too small for the 72-byte DES form).
INT EncryptFixedKeyText(HANDLE hPrinter, CHAR* pText, INT nSize);
INT DecryptFixedKeyText(HANDLE hPrinter, CHAR* pBuffer, INT nStored, INT nSize);

// The printer-encryption passphrase the device reported (at most 72 bytes are taken), enciphered
// with EncryptDriverText into the device mode's three fields: PrinterEncryptionKey (73 bytes) and
// PrinterEncryptionKeyLength get the cipher bytes and their count when enciphering succeeds;
// PrinterEncryptionOn becomes 1 for a user-defined key (key type 2) that was enciphered, else 0.
#define PRINTER_ENCRYPTION_KEY_FIELD_SIZE 73
#define PRINTER_KEY_TYPE_USER_DEFINED 2
void StorePrinterEncryptionKey(HANDLE hPrinter, const BYTE* pPassphrase, INT nLength, INT nKeyType, WORD* pwOn,
                               BYTE abKey[PRINTER_ENCRYPTION_KEY_FIELD_SIZE], WORD* pwKeyLength);

// ---------------------------------------------------------------------------------------------
// Cipher bytes as text for the job header: two upper-case hexadecimal digits per byte and a zero.
// Returns 2 * nLength; 0 (and an empty text when there is room for it) when nOutSize cannot hold
// 2 * nLength + 1 bytes. pOut must not overlap pCipher.
INT CipherBytesToHex(const BYTE* pCipher, INT nLength, CHAR* pOut, INT nOutSize);
