// The ControlInfo record, its stored image and the values beside it.
#include "devicelink/controlinfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/userauthstore.h"

namespace {

// The largest kind sets this size: kind 7 needs 436 + 1026 + 20 choices of 200 bytes = 5462.
// Together with the offsets below it fixes the stored format, so a change makes existing copies
// unreadable unless the format version changes too.
constexpr size_t kItemImage = 5464;
constexpr size_t kBlobTag = 0;
constexpr size_t kBlobVersion = 8;
constexpr size_t kBlobRevision = 16;
constexpr size_t kBlobName = 20;
constexpr size_t kBlobCount = 52;
constexpr size_t kBlobItems = 56;
// 54696 - 56 leaves room for exactly 10 item images of 5464 bytes.
constexpr size_t kBlobScreen = 54696;
constexpr size_t kBlobScreenLength = 54746;
constexpr size_t kKindImage = 436;
// Two sealed fields: 49 bytes at 0 with the length at 50, and 145 bytes at 52 with the length at
// 198.
constexpr size_t kChoiceImage = 200;
constexpr char kTag[4] = {'V', 'E', 'C', 'I'};

template <typename T>
T Get(const BYTE* p, size_t offset) {
  // Copying through memcpy works at any alignment, which a cast pointer would not. Values are kept
  // in the machine's own byte order.
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
template <typename T>
void Put(BYTE* p, size_t offset, T v) {
  std::memcpy(p + offset, &v, sizeof v);
}

// The length of a text in a field of cbField bytes, which holds at most cbField - 1 of them.
size_t FieldText(const BYTE* pField, size_t cbField) {
  // The last byte of a field is never counted, so a 32-byte field without a terminator yields 31
  // bytes.
  return strnlen(reinterpret_cast<const char*>(pField), cbField - 1);
}

// One enciphered field of the image: a buffer of cbBuffer bytes at offset and its cipher length
// (signed 16-bit) at lengthAt.
struct Sealed {
  size_t offset;
  size_t cbBuffer;
  size_t lengthAt;
};

// Enciphers text (at most cbBuffer - 1 bytes of it) into the image's field.
void Seal(HANDLE hPrinter, BYTE* pImage, Sealed f, const char* text, size_t cbText) {
  CHAR* pBuffer = reinterpret_cast<CHAR*>(pImage + f.offset);
  // Clearing first gives the text its terminator and leaves no earlier bytes behind it.
  std::memset(pBuffer, 0, f.cbBuffer);
  // One byte is kept back so that the text stays zero-terminated; longer text is cut without
  // notice.
  if (cbText > f.cbBuffer - 1) cbText = f.cbBuffer - 1;
  std::memcpy(pBuffer, text, cbText);
  INT nLength = EncryptFixedKeyText(hPrinter, pBuffer, static_cast<INT>(f.cbBuffer));
  if (nLength <= 0) {
    // Nothing is kept in the clear when the text could not be enciphered.
    std::memset(pBuffer, 0, f.cbBuffer);
    nLength = 0;
  }
  // A length of 0 is what Open takes as an empty field. The largest buffer is 401 bytes, so the
  // length fits in a SHORT.
  Put<SHORT>(pImage, f.lengthAt, static_cast<SHORT>(nLength));
}

// A record text field (cbField bytes) enciphered into the image.
void SealField(HANDLE hPrinter, BYTE* pImage, Sealed f, const BYTE* pField, size_t cbField) {
  Seal(hPrinter, pImage, f, reinterpret_cast<const char*>(pField), FieldText(pField, cbField));
}

// Numbers are enciphered as decimal text. A 32-bit value needs at most 11 characters, as in
// -2147483648, so even the 17-byte buffers of kinds 3 and 4 hold it whole.
void SealNumber(HANDLE hPrinter, BYTE* pImage, Sealed f, long value) {
  char text[24];
  int n = std::snprintf(text, sizeof text, "%ld", value);
  Seal(hPrinter, pImage, f, text, n > 0 ? static_cast<size_t>(n) : 0);
}

// Deciphers an image field into a zero-filled record field of cbField bytes (at most cbField - 1
// bytes of text); the image is not changed.
void Open(HANDLE hPrinter, const BYTE* pImage, Sealed f, BYTE* pField, size_t cbField) {
  // The field is cleared before anything can return, so an empty or unusable image field always
  // gives an empty text.
  std::memset(pField, 0, cbField);
  CHAR work[402];  // the largest buffer is 401 bytes
  std::memset(work, 0, sizeof work);
  std::memcpy(work, pImage + f.offset, f.cbBuffer);
  INT nStored = Get<SHORT>(pImage, f.lengthAt);
  if (nStored <= 0) return;  // nothing was stored (or a corrupt length): the field stays empty
  // Limits a damaged length to the bytes that were really copied into work.
  if (nStored > static_cast<INT>(f.cbBuffer)) nStored = static_cast<INT>(f.cbBuffer);
  DecryptFixedKeyText(hPrinter, work, nStored, static_cast<INT>(f.cbBuffer));
  // work is one byte longer than the largest buffer, so this terminator always fits. The text's
  // length is then found by its zero byte, not taken from the stored cipher length.
  work[f.cbBuffer] = '\0';
  size_t n = strnlen(work, f.cbBuffer);
  // Keeps the last byte of the record field at the zero written above.
  if (n > cbField - 1) n = cbField - 1;
  std::memcpy(pField, work, n);
  std::memset(work, 0, sizeof work);
}

// An empty field reads as 0, so the caller cannot tell a stored 0 from a number that was never
// stored.
long OpenNumber(HANDLE hPrinter, const BYTE* pImage, Sealed f) {
  BYTE text[17];
  Open(hPrinter, pImage, f, text, sizeof text);
  return std::atol(reinterpret_cast<const char*>(text));
}

// With max 20, a count of -1 becomes 0 and 25 becomes 20. Loops over records and images rely on
// this, because the counts come from stored data.
LONG ClampCount(LONG n, LONG max) {
  return n < 0 ? 0 : (n > max ? max : n);
}

// A choice list: record count byte at recCount, choices from recCount + 1; image count byte at
// imgCount, choices at imgChoices.
void SealChoices(HANDLE hPrinter, BYTE* pImg, size_t imgCount, size_t imgChoices, const BYTE* pRec,
                 size_t recCount) {
  LONG n = ClampCount(pRec[recCount], MSITEM_MAX_CHOICES);
  // The count byte is stored as the record has it, while only n choices are written; OpenChoices
  // applies the limit again when reading.
  pImg[imgCount] = pRec[recCount];
  for (LONG c = 0; c < n; ++c) {
    const BYTE* choice = pRec + recCount + 1 + c * MSITEM_CHOICE_SIZE;
    // In kind 6, where choices start at 56, choice 2 begins at 456 of the kind data.
    size_t at = imgChoices + c * kChoiceImage;
    SealField(hPrinter, pImg, {at, 49, at + 50}, choice, 32);
    SealField(hPrinter, pImg, {at + 52, 145, at + 198}, choice + 32, 128);
  }
}

// Mirrors SealChoices. The count is limited before it is used and put into the record, so the
// record never claims more choices than were filled in.
void OpenChoices(HANDLE hPrinter, const BYTE* pImg, size_t imgCount, size_t imgChoices, BYTE* pRec,
                 size_t recCount) {
  BYTE count = pImg[imgCount];
  if (count > MSITEM_MAX_CHOICES) count = MSITEM_MAX_CHOICES;
  pRec[recCount] = count;
  for (LONG c = 0; c < count; ++c) {
    BYTE* choice = pRec + recCount + 1 + c * MSITEM_CHOICE_SIZE;
    size_t at = imgChoices + c * kChoiceImage;
    Open(hPrinter, pImg, {at, 49, at + 50}, choice, 32);
    Open(hPrinter, pImg, {at + 52, 145, at + 198}, choice + 32, 128);
  }
}

// The four-field date-and-time texts of kind 4: record offset, image buffer and length offsets.
struct DatePart {
  size_t record;
  size_t image;
};
// Each text takes 8 bytes of the record and 20 of the image: 17 of buffer, one unused and 2 of
// length at image + 18. The last entry ends at 50 in the record and 140 in the image, exactly
// where kind 4 goes on with its two plain bytes.
constexpr DatePart kDateParts[] = {{2, 20}, {10, 40}, {18, 60}, {26, 80}, {34, 100}, {42, 120}};

// Every offset and size here has to match OpenItem, which reads the same layout back. The image
// must arrive zeroed, as gaps and the unused part of the kind data are not written. Texts are
// enciphered, while single bytes, the kind and the limits stay plain.
void SealItem(HANDLE hPrinter, const BYTE* pItem, BYTE* pImg) {
  pImg[0] = pItem[MSITEM_BYTE];
  SealField(hPrinter, pImg, {1, 81, 82}, pItem + MSITEM_CAPTION, 64);
  SealField(hPrinter, pImg, {84, 273, 358}, pItem + MSITEM_DESCRIPTION, 256);
  SealField(hPrinter, pImg, {360, 49, 410}, pItem + MSITEM_ID, 32);
  pImg[412] = pItem[MSITEM_VISIBILITY];
  SealField(hPrinter, pImg, {414, 17, 432}, pItem + MSITEM_SHORT_TEXT, 8);
  pImg[434] = pItem[MSITEM_INPUT_MODE];
  const BYTE kind = pItem[MSITEM_KIND];
  pImg[435] = kind;
  // From here on offsets count from the start of the kind data, so {0, 401, 402} means byte 436 of
  // the item image.
  BYTE* k = pImg + kKindImage;
  switch (kind) {
    case 1: {
      const BYTE* d = pItem + MSITEM_KIND1;
      SealField(hPrinter, k, {0, 401, 402}, d, 256);
      std::memcpy(k + 404, d + 256, 4);  // entry mode, character class, minimum, maximum
      break;
    }
    case 2: {
      const BYTE* d = pItem + MSITEM_KIND2;
      // Only this first number is enciphered; the two bytes and the two 32-bit values after it are
      // copied plain.
      SealNumber(hPrinter, k, {0, 33, 34}, Get<INT32>(d, 0));
      k[36] = d[4];
      k[37] = d[5];
      Put<INT32>(k, 40, Get<INT32>(d, 8));
      Put<INT32>(k, 44, Get<INT32>(d, 12));
      break;
    }
    case 3: {
      const BYTE* d = pItem + MSITEM_KIND3;
      // The byte is stored as a number text, but OpenItem gives it back as 0 or 1 only.
      SealNumber(hPrinter, k, {0, 17, 18}, d[0]);
      SealField(hPrinter, k, {20, 49, 70}, d + 1, 32);
      SealField(hPrinter, k, {72, 49, 122}, d + 33, 32);
      break;
    }
    case 4: {
      const BYTE* d = pItem + MSITEM_KIND4;
      SealNumber(hPrinter, k, {0, 17, 18}, Get<INT16>(d, 0));
      for (const DatePart& p : kDateParts)
        SealField(hPrinter, k, {p.image, 17, p.image + 18}, d + p.record, 8);
      k[140] = d[50];
      k[141] = d[51];
      break;
    }
    case 5:
      SealField(hPrinter, k, {0, 401, 402}, pItem + MSITEM_KIND5, 256);
      break;
    case 6: {
      const BYTE* d = pItem + MSITEM_KIND6;
      SealField(hPrinter, k, {0, 49, 50}, d, 32);
      k[52] = d[32];
      SealChoices(hPrinter, k, 54, 56, d, 33);
      break;
    }
    case 7: {
      const BYTE* d = pItem + MSITEM_KIND7;
      k[0] = d[0];
      // Unlike the other fields, the 20 buffers lie back to back and their lengths follow as a
      // separate array: the buffers end at 981 and the lengths run from 982 to 1021. For n = 19
      // the buffer is at 932 and the length at 1020.
      for (size_t n = 0; n < 20; ++n)
        SealField(hPrinter, k, {1 + n * 49, 49, 982 + n * 2}, d + 1 + n * 32, 32);
      k[1022] = d[641];
      SealChoices(hPrinter, k, 1024, 1026, d, 642);
      break;
    }
    case 9:
    // Kinds 9 and 10 share one layout in the image and differ only in where their data starts in
    // the record.
    case 10: {
      const BYTE* d = pItem + (kind == 9 ? MSITEM_KIND9 : MSITEM_KIND10);
      SealField(hPrinter, k, {0, 401, 402}, d, 256);
      k[404] = d[256];
      SealField(hPrinter, k, {406, 49, 456}, d + 257, 32);
      SealField(hPrinter, k, {458, 33, 492}, d + 289, 16);
      std::memcpy(k + 494, d + 305, 3);  // character class, minimum, maximum
      break;
    }
    default:
      break;  // kind 8 and unknown kinds carry no data
  }
}

void OpenItem(HANDLE hPrinter, const BYTE* pImg, BYTE* pItem) {
  // Clears the whole item first, so the areas of the other kinds read as zero, and an unknown kind
  // keeps its number but has no data.
  std::memset(pItem, 0, CONTROL_INFO_ITEM_SIZE);
  pItem[MSITEM_BYTE] = pImg[0];
  Open(hPrinter, pImg, {1, 81, 82}, pItem + MSITEM_CAPTION, 64);
  Open(hPrinter, pImg, {84, 273, 358}, pItem + MSITEM_DESCRIPTION, 256);
  Open(hPrinter, pImg, {360, 49, 410}, pItem + MSITEM_ID, 32);
  pItem[MSITEM_VISIBILITY] = pImg[412];
  Open(hPrinter, pImg, {414, 17, 432}, pItem + MSITEM_SHORT_TEXT, 8);
  pItem[MSITEM_INPUT_MODE] = pImg[434];
  const BYTE kind = pImg[435];
  pItem[MSITEM_KIND] = kind;
  const BYTE* k = pImg + kKindImage;
  switch (kind) {
    case 1: {
      BYTE* d = pItem + MSITEM_KIND1;
      Open(hPrinter, k, {0, 401, 402}, d, 256);
      std::memcpy(d + 256, k + 404, 4);
      break;
    }
    case 2: {
      BYTE* d = pItem + MSITEM_KIND2;
      Put<INT32>(d, 0, static_cast<INT32>(OpenNumber(hPrinter, k, {0, 33, 34})));
      d[4] = k[36];
      d[5] = k[37];
      Put<INT32>(d, 8, Get<INT32>(k, 40));
      Put<INT32>(d, 12, Get<INT32>(k, 44));
      break;
    }
    case 3: {
      BYTE* d = pItem + MSITEM_KIND3;
      // Any value other than 0 comes back as 1, and an empty field as 0.
      d[0] = OpenNumber(hPrinter, k, {0, 17, 18}) != 0 ? 1 : 0;
      Open(hPrinter, k, {20, 49, 70}, d + 1, 32);
      Open(hPrinter, k, {72, 49, 122}, d + 33, 32);
      break;
    }
    case 4: {
      BYTE* d = pItem + MSITEM_KIND4;
      Put<INT16>(d, 0, static_cast<INT16>(OpenNumber(hPrinter, k, {0, 17, 18})));
      for (const DatePart& p : kDateParts) Open(hPrinter, k, {p.image, 17, p.image + 18}, d + p.record, 8);
      d[50] = k[140];
      d[51] = k[141];
      break;
    }
    case 5:
      Open(hPrinter, k, {0, 401, 402}, pItem + MSITEM_KIND5, 256);
      break;
    case 6: {
      BYTE* d = pItem + MSITEM_KIND6;
      Open(hPrinter, k, {0, 49, 50}, d, 32);
      d[32] = k[52];
      OpenChoices(hPrinter, k, 54, 56, d, 33);
      break;
    }
    case 7: {
      BYTE* d = pItem + MSITEM_KIND7;
      d[0] = k[0];
      for (size_t n = 0; n < 20; ++n) Open(hPrinter, k, {1 + n * 49, 49, 982 + n * 2}, d + 1 + n * 32, 32);
      d[641] = k[1022];
      OpenChoices(hPrinter, k, 1024, 1026, d, 642);
      break;
    }
    case 9:
    case 10: {
      // The kind picks the record area, as in SealItem; reading into the other area would leave
      // this kind's own data empty.
      BYTE* d = pItem + (kind == 9 ? MSITEM_KIND9 : MSITEM_KIND10);
      Open(hPrinter, k, {0, 401, 402}, d, 256);
      d[256] = k[404];
      Open(hPrinter, k, {406, 49, 456}, d + 257, 32);
      Open(hPrinter, k, {458, 33, 492}, d + 289, 16);
      std::memcpy(d + 305, k + 494, 3);
      break;
    }
    default:
      break;
  }
}

// On TRUE the caller owns the key and has to close it with RegCloseKey, as every caller below
// does.
BOOL OpenKey(HANDLE hPrinter, LPCWSTR pszVendor, HKEY* phKey) {
  return OpenMiddleServerKey(hPrinter, pszVendor, phKey);
}

}  // namespace

// Use this rather than the raw field: the record may hold a negative or too large count, which is
// clamped here to 0 to CONTROL_INFO_MAX_ITEMS. A null record counts as empty.
LONG GetControlInfoItemCount(const BYTE* pRecord) {
  return pRecord ? ClampCount(Get<INT16>(pRecord, CONTROL_INFO_COUNT), CONTROL_INFO_MAX_ITEMS) : 0;
}

// pRecord must not be null, and pBlob must have room for CONTROL_INFO_BLOB_SIZE bytes. The
// clearing below is what leaves unused items, gaps and text terminators as zeros.
void BuildControlInfoBlob(HANDLE hPrinter, DWORD dwRevision, const BYTE* pRecord, BYTE* pBlob) {
  std::memset(pBlob, 0, CONTROL_INFO_BLOB_SIZE);
  std::memcpy(pBlob + kBlobTag, kTag, sizeof kTag);
  Put<double>(pBlob, kBlobVersion, CONTROL_INFO_FORMAT_VERSION);
  Put<DWORD>(pBlob, kBlobRevision, dwRevision);
  // The name is stored as plain text, at most 31 bytes of it, unlike the item texts.
  std::memcpy(pBlob + kBlobName, pRecord + CONTROL_INFO_NAME, FieldText(pRecord + CONTROL_INFO_NAME, 32));
  // The record's count is kept unclamped, although no more than CONTROL_INFO_BLOB_ITEMS item
  // images are written.
  Put<INT16>(pBlob, kBlobCount, Get<INT16>(pRecord, CONTROL_INFO_COUNT));
  LONG n = ClampCount(Get<INT16>(pRecord, CONTROL_INFO_COUNT), CONTROL_INFO_BLOB_ITEMS);
  // The const_cast only satisfies ControlInfoItem's parameter; SealItem takes the item as const
  // and does not change it.
  for (LONG i = 0; i < n; ++i)
    SealItem(hPrinter, ControlInfoItem(const_cast<BYTE*>(pRecord), i), pBlob + kBlobItems + i * kItemImage);
  const BYTE* pScreen = pRecord + CONTROL_INFO_TRAILER;
  // All 48 bytes may be text here, because the 49-byte buffer still leaves room for a terminator.
  // FieldText would have stopped at 47.
  Seal(hPrinter, pBlob, {kBlobScreen, 49, kBlobScreenLength}, reinterpret_cast<const char*>(pScreen),
       strnlen(reinterpret_cast<const char*>(pScreen), 48));
}

// The size, tag and version are checked before the record is touched, so FALSE leaves it
// unchanged. With a null pRecord the call only tells whether the image is valid.
BOOL ParseControlInfoBlob(HANDLE hPrinter, const BYTE* pBlob, DWORD cbBlob, BYTE* pRecord) {
  if (!pBlob || cbBlob != CONTROL_INFO_BLOB_SIZE) return FALSE;
  if (std::memcmp(pBlob + kBlobTag, kTag, sizeof kTag) != 0) return FALSE;
  // An exact comparison of doubles works here because the image holds the very bits
  // BuildControlInfoBlob stored.
  if (Get<double>(pBlob, kBlobVersion) != CONTROL_INFO_FORMAT_VERSION) return FALSE;
  if (!pRecord) return TRUE;
  std::memset(pRecord + CONTROL_INFO_NAME, 0, CONTROL_INFO_NAME_SIZE);
  std::memcpy(pRecord + CONTROL_INFO_NAME, pBlob + kBlobName, FieldText(pBlob + kBlobName, 32));
  const INT16 count = Get<INT16>(pBlob, kBlobCount);
  // The stored count goes back unclamped. Item slots that get no image stay zeroed by the memset
  // below.
  Put<INT16>(pRecord, CONTROL_INFO_COUNT, count);
  std::memset(pRecord + CONTROL_INFO_ITEMS, 0,
              static_cast<size_t>(CONTROL_INFO_ITEM_SIZE) * CONTROL_INFO_MAX_ITEMS);
  LONG n = ClampCount(count, CONTROL_INFO_BLOB_ITEMS);
  for (LONG i = 0; i < n; ++i)
    OpenItem(hPrinter, pBlob + kBlobItems + i * kItemImage, ControlInfoItem(pRecord, i));
  std::memset(pRecord + CONTROL_INFO_TRAILER, 0, CONTROL_INFO_TRAILER_SIZE);
  Open(hPrinter, pBlob, {kBlobScreen, 49, kBlobScreenLength}, pRecord + CONTROL_INFO_TRAILER,
       CONTROL_INFO_SCREEN_ID_SIZE);
  return TRUE;
}

BOOL SaveControlInfo(HANDLE hPrinter, LPCWSTR pszVendor, DWORD dwRevision, const BYTE* pRecord) {
  if (!pRecord) return FALSE;
  // The image is more than 54 KB, so it is allocated instead of being placed on the stack.
  auto* pBlob = static_cast<BYTE*>(LocalAlloc(LPTR, CONTROL_INFO_BLOB_SIZE));
  if (!pBlob) return FALSE;
  HKEY hKey = nullptr;
  BOOL ok = FALSE;
  // The image is built only once the key is open, so nothing is enciphered when there is nowhere
  // to store it.
  if (OpenKey(hPrinter, pszVendor, &hKey)) {
    BuildControlInfoBlob(hPrinter, dwRevision, pRecord, pBlob);
    ok = RegSetValueExW(hKey, u"ControlInfo", 0, REG_BINARY, pBlob, CONTROL_INFO_BLOB_SIZE) == ERROR_SUCCESS;
    RegCloseKey(hKey);
  }
  LocalFree(pBlob);
  return ok;
}

// Succeeds only when a copy of the exact size is found and parsed. A null pRecord checks the
// stored copy without reading it out.
BOOL LoadControlInfo(HANDLE hPrinter, LPCWSTR pszVendor, BYTE* pRecord) {
  auto* pBlob = static_cast<BYTE*>(LocalAlloc(LPTR, CONTROL_INFO_BLOB_SIZE));
  if (!pBlob) return FALSE;
  HKEY hKey = nullptr;
  BOOL ok = FALSE;
  if (OpenKey(hPrinter, pszVendor, &hKey)) {
    // cb is the room in pBlob on the way in and the size of the value on the way out. A longer
    // value fails in the query and a shorter one at the size test.
    DWORD dwType = 0, cb = CONTROL_INFO_BLOB_SIZE;
    LONG rc = RegQueryValueExW(hKey, u"ControlInfo", nullptr, &dwType, pBlob, &cb);
    if (rc == ERROR_SUCCESS && cb == CONTROL_INFO_BLOB_SIZE) {
      ok = ParseControlInfoBlob(hPrinter, pBlob, cb, pRecord);
      // A copy of another format is as good as none; the next synchronisation fetches afresh.
      if (!ok) RegDeleteValueW(hKey, u"RenewalFlag");
    }
    RegCloseKey(hKey);
  }
  LocalFree(pBlob);
  return ok;
}

void DeleteControlInfo(HANDLE hPrinter, LPCWSTR pszVendor) {
  // The result is dropped: a value that was not there leaves the same state as one just deleted.
  DeleteMiddleServerValue(hPrinter, pszVendor, u"ControlInfo");
}

// *pdwValue is written only on success, so a default the caller put there survives a missing key
// or value.
BOOL ReadMiddleServerValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, DWORD* pdwValue) {
  if (!pdwValue) return FALSE;
  HKEY hKey = nullptr;
  if (!OpenKey(hPrinter, pszVendor, &hKey)) return FALSE;
  // Exactly 4 bytes of any type: "RenewalFlag" is stored as binary.
  DWORD dwValue = 0, cb = sizeof dwValue;
  LONG rc = RegQueryValueExW(hKey, pszName, nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cb);
  RegCloseKey(hKey);
  // A longer value fails with ERROR_MORE_DATA, and a shorter one leaves cb below 4.
  if (rc != ERROR_SUCCESS || cb != sizeof dwValue) return FALSE;
  *pdwValue = dwValue;
  return TRUE;
}

BOOL WriteMiddleServerValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName, DWORD dwValue) {
  HKEY hKey = nullptr;
  if (!OpenKey(hPrinter, pszVendor, &hKey)) return FALSE;
  // Written as REG_DWORD whatever type the value had before; ReadMiddleServerValue ignores the
  // type, so it reads both.
  LONG rc =
      RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

BOOL DeleteMiddleServerValue(HANDLE hPrinter, LPCWSTR pszVendor, LPCWSTR pszName) {
  HKEY hKey = nullptr;
  if (!OpenKey(hPrinter, pszVendor, &hKey)) return FALSE;
  LONG rc = RegDeleteValueW(hKey, pszName);
  RegCloseKey(hKey);
  // A value that does not exist also gives FALSE, so FALSE does not mean it is still there.
  return rc == ERROR_SUCCESS;
}

// Returns 1, 2 or 3 for the first option value that matches in this order, and 0 when none does.
WORD GetUserAuthMethod(const CMNDCDATA* pCmn, const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  const char* kOption = "DevUserAuthentication";
  if (MatchDevOptionValue(pDevOption, pTable, kOption, "DevUserAuthentic_Engin")) return 1;
  if (MatchDevOptionValue(pDevOption, pTable, kOption, "DevUserAuthentic_GeneralSV")) return 2;
  // The third method also needs InterimAuthenticSetting; with a null pCmn the result can only be
  // 0, 1 or 2.
  if (pCmn && pCmn->InterimAuthenticSetting &&
      MatchDevOptionValue(pDevOption, pTable, kOption, "DevUserAuthentic_InterSV"))
    return 3;
  return 0;
}

WORD IsAccountTrackSelected(const DEVOPTION* pDevOption, const DevOptionEntry* pTable) {
  // Tests for the disabled value only, so whatever does not match it, including an option that is
  // not found, counts as selected.
  return MatchDevOptionValue(pDevOption, pTable, "DevAccountTrack", "DevAccountTrack_Dis") ? 0 : 1;
}
