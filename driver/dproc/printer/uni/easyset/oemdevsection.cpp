// The DriverInfo, EasySetName and OEMDEV sections of a settings text.
#include "easyset/oemdevsection.h"

#include <cstring>

#include "devicelink/cipher/credentialcipher.h"
#include "modeldata/capability.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"
#include "settings/papergeometry.h"

namespace {

const WCHAR kOemDev[] = u"OEMDEV";
const WCHAR kDriverInfo[] = u"DriverInfo";
const WCHAR kEasySetName[] = u"EasySetName";
// The enciphered user and department passwords of the record, as hexadecimal text.
const WCHAR kEnciphered[] = u"EncipheredKeys";

// The record's password fields. Their stored form is enciphered: the cipher bytes, zeros, and the
// cipher's length in the field's last byte. A field whose last byte is zero holds its password in
// clear, as records of earlier versions do; it is enciphered when it next passes through a
// settings text. A settings text carries each password only enciphered, in its own section; the
// OEMDEV key is written empty, so a reader that knows only that key takes no password.
struct SecretField {
  WORD offset;
  WORD size;
  const WCHAR* key;
};
const SecretField kSecretFields[] = {
    {offsetof(OEMDEV, szVEUserKey), sizeof(OEMDEV::szVEUserKey), u"szVEUserKey"},
    {offsetof(OEMDEV, szVESectionKey), sizeof(OEMDEV::szVESectionKey), u"szVESectionKey"},
};

const SecretField* SecretFieldAt(WORD offset) {
  for (const SecretField& f : kSecretFields)
    if (f.offset == offset) return &f;
  return nullptr;
}

void WipeBytes(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  while (n--) *b++ = 0;
}

// The cipher bytes of a field into pOut (at least f.size bytes); a clear password is enciphered
// first. 0 for an empty field, -1 when the password cannot be enciphered.
INT FieldCipher(const SecretField& f, const BYTE* field, BYTE* pOut) {
  const BYTE length = field[f.size - 1];
  if (length) {
    if (length >= f.size) return -1;
    std::memcpy(pOut, field, length);
    return length;
  }
  if (!field[0]) return 0;
  CHAR work[80] = {};
  std::memcpy(work, field, f.size - 1);
  const INT n = EncryptFixedKeyText(nullptr, work, f.size - 1);
  const bool fits = n > 0 && n < f.size;
  if (fits) std::memcpy(pOut, work, size_t(n));
  WipeBytes(work, sizeof work);
  return fits ? n : -1;
}

// Puts n cipher bytes into the field in its stored form.
void StoreCipher(const SecretField& f, BYTE* field, const BYTE* pCipher, INT n) {
  WipeBytes(field, f.size);
  std::memcpy(field, pCipher, size_t(n));
  field[f.size - 1] = BYTE(n);
}

int HexDigit(CHAR c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}


void CopyCut(WCHAR* pDest, DWORD cchDest, const WCHAR* pSource) {
  std::memset(pDest, 0, cchDest * sizeof(WCHAR));
  for (DWORD i = 0; i + 1 < cchDest && pSource[i]; ++i) pDest[i] = pSource[i];
}

bool IsColorAdjustType2(const CMNDCDATA* cmn) {
  return cmn && cmn->Dlg_ColorAdjust == 1 && cmn->Dlg_ColorAdjust_Type == 2;
}

// The name up to the "[%d]" of an array row: rows of one prefix are written entry by entry.
DWORD ArrayPrefixLength(const char* name) {
  const char* mark = std::strstr(name, "[%d]");
  return mark ? DWORD(mark - name) : 0;
}

bool SameArray(const OemDevKeyRow* a, const OemDevKeyRow* b) {
  if (!a->count || !b->name || !b->count || a->count != b->count) return false;
  DWORD n = ArrayPrefixLength(a->name);
  return n && n == ArrayPrefixLength(b->name) && std::strncmp(a->name, b->name, n) == 0 &&
         a->name[n + 4] == '.' && b->name[n + 4] == '.';
}

struct Transfer {
  BOOL write;
  IniDoc* doc;
  LONG mode;
  BYTE* record;
  const BYTE* restore;
  const FixSettingList* fixList;
  const CMNDCDATA* cmn;
  SectionOutcome outcome;

  bool Restored(int item) const { return restore && restore[item]; }

  bool Carried(const OemDevKeyRow* row) const {
    switch (row->gate) {
      case OEMDEV_GATE_EASYSET:
        return mode == OEMDEV_SECTION_EASYSET;
      case OEMDEV_GATE_WHOLE:
        return mode == OEMDEV_SECTION_WHOLE;
      case OEMDEV_GATE_TYPE2:
        return IsColorAdjustType2(cmn);
      case OEMDEV_GATE_FLAG0:
        return write || Restored(0);
      case OEMDEV_GATE_FLAG1:
        return write || Restored(1);
      case OEMDEV_GATE_FLAG2:
        return write || Restored(2);
      case OEMDEV_GATE_FIXLIST:
        return write || !fixList || !IsInFixSettingList(fixList, "SelectColor");
      default:
        return true;
    }
  }

  // The media rule: with the paper types kept per source and not restored, the document's media
  // type follows the record's own entry for the source the text selects.
  bool MediaRuleApplies() const {
    const OEMDEV* oem = reinterpret_cast<const OEMDEV*>(record);
    return !write && !Restored(2) && cmn && !cmn->MediaTypeDetail && cmn->PaperSourceTraySetting &&
           oem->nDefaultSource != 7;
  }

  void One(const OemDevKeyRow* row, DWORD n) {
    WCHAR key[80];
    if (!FormatOemDevKey(row, n, key, 80)) return;
    BYTE* field = record + row->offset + DWORD(row->stride) * n;
    if (row->gate == OEMDEV_GATE_MEDIA && MediaRuleApplies()) {
      OEMDEV* oem = reinterpret_cast<OEMDEV*>(record);
      LONG index = GetTrayInfoIndex(cmn, oem->nDefaultSource, oem);
      if (index >= 0 && index < 10) oem->nMediaType = oem->PTInfoEach[index].nPaperType2;
      return;
    }
    if (write) {
      switch (row->kind) {
        case OEMDEV_FIELD_WCHAR: {
          WCHAR text[1024] = {};
          DWORD cap = row->capacity < 1024 ? row->capacity : 1024;
          std::memcpy(text, field, (cap - 1) * sizeof(WCHAR));
          outcome.Take(IniDoc_SetString(doc, kOemDev, key, text));
          break;
        }
        case OEMDEV_FIELD_CHAR: {
          CHAR text[1024] = {};
          DWORD cap = row->capacity < 1024 ? row->capacity : 1024;
          // A password goes only enciphered, into its own section (Secrets).
          if (!SecretFieldAt(row->offset)) std::memcpy(text, field, cap - 1);
          outcome.Take(IniDoc_SetStringA(doc, kOemDev, key, text));
          break;
        }
        default:
          outcome.Take(IniDoc_SetInt(doc, kOemDev, key, ReadOemDevFieldValue(field, row->kind)));
      }
      return;
    }
    if (!IniDoc_HasValue(doc, kOemDev, key)) return;
    switch (row->kind) {
      case OEMDEV_FIELD_WCHAR: {
        WCHAR text[1024];
        std::memcpy(text, field, row->capacity * sizeof(WCHAR));
        BOOL ok = IniDoc_GetString(doc, kOemDev, key, text, row->capacity);
        if (ok) std::memcpy(field, text, row->capacity * sizeof(WCHAR));
        outcome.Take(ok);
        break;
      }
      case OEMDEV_FIELD_CHAR: {
        // Read aside first: a value that does not fit leaves the field as it was.
        CHAR text[1024] = {};
        BOOL ok = IniDoc_GetStringA(doc, kOemDev, key, text, row->capacity);
        if (ok) std::memcpy(field, text, row->capacity);
        outcome.Take(ok);
        break;
      }
      default: {
        LONG value = 0;
        BOOL ok = IniDoc_GetInt(doc, kOemDev, key, &value);
        if (ok) WriteOemDevFieldValue(field, row->kind, value);
        outcome.Take(ok);
      }
    }
  }

  // The passwords: written enciphered into their section; read from it, or, from a text of an
  // earlier version that has them in clear under the OEMDEV key, enciphered as they are taken.
  // A password that cannot be enciphered is not kept, and the transfer reports the failure.
  void Secrets() {
    for (const SecretField& f : kSecretFields) {
      BYTE* field = record + f.offset;
      BYTE cipher[80] = {};
      if (write) {
        const INT n = FieldCipher(f, field, cipher);
        if (n < 0) {
          SetLastError(ERROR_INVALID_DATA);
          outcome.Take(FALSE);
        } else if (n > 0) {
          CHAR hex[2 * 80 + 1] = {};
          CipherBytesToHex(cipher, n, hex, sizeof hex);
          outcome.Take(IniDoc_SetStringA(doc, kEnciphered, f.key, hex));
        }
      } else if (IniDoc_HasValue(doc, kEnciphered, f.key)) {
        CHAR hex[2 * 80 + 1] = {};
        BOOL ok = IniDoc_GetStringA(doc, kEnciphered, f.key, hex, sizeof hex);
        const size_t digits = ok ? std::strlen(hex) : 0;
        INT n = 0;
        ok = ok && digits % 2 == 0 && digits / 2 < f.size;
        for (size_t i = 0; ok && i < digits; i += 2) {
          const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
          ok = high >= 0 && low >= 0;
          cipher[n++] = BYTE(high << 4 | low);
        }
        if (ok && n > 0) {
          StoreCipher(f, field, cipher, n);
        } else if (ok) {
          WipeBytes(field, f.size);
        } else {
          SetLastError(ERROR_INVALID_DATA);
          outcome.Take(FALSE);
        }
      } else if (!field[f.size - 1]) {
        const INT n = FieldCipher(f, field, cipher);
        if (n > 0) {
          StoreCipher(f, field, cipher, n);
        } else if (n < 0) {
          WipeBytes(field, f.size);
          SetLastError(ERROR_INVALID_DATA);
          outcome.Take(FALSE);
        }
      }
      WipeBytes(cipher, sizeof cipher);
    }
  }
};

}  // namespace

BOOL TransferDriverInfoSection(BOOL bWrite, IniDoc* pDoc, const EasySetPresetRow* pPreset,
                               EasySetHeader* pHeader, LONG* pFallback) {
  DWORD entry = GetLastError();
  if (!pDoc || !pHeader) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct StringKey {
    LPCWSTR section;
    LPCWSTR key;
    WCHAR* field;
    DWORD capacity;
  };
  // Copies: the header is packed, so its text fields are read and written by copy.
  WCHAR model[37], version[16], system[32], language[8], name[32], comment[256];
  std::memcpy(model, pHeader->model, sizeof model);
  std::memcpy(version, pHeader->version, sizeof version);
  std::memcpy(system, pHeader->system, sizeof system);
  std::memcpy(language, pHeader->language, sizeof language);
  std::memcpy(name, pHeader->name, sizeof name);
  std::memcpy(comment, pHeader->comment, sizeof comment);
  const StringKey keys[] = {
      {kDriverInfo, u"model", model, 37},       {kDriverInfo, u"version", version, 16},
      {kDriverInfo, u"versionnum", nullptr, 0}, {kDriverInfo, u"system", system, 32},
      {kDriverInfo, u"language", language, 8},  {kEasySetName, u"name", name, 32},
      {kEasySetName, u"comment", comment, 256},
  };
  SectionOutcome outcome;
  for (const StringKey& k : keys) {
    if (bWrite) {
      if (k.field) {
        WCHAR text[257] = {};
        std::memcpy(text, k.field, (k.capacity - 1) * sizeof(WCHAR));
        outcome.Take(IniDoc_SetString(pDoc, k.section, k.key, text));
      } else {
        outcome.Take(IniDoc_SetInt(pDoc, k.section, k.key, LONG(pHeader->versionnum)));
      }
      continue;
    }
    if (!IniDoc_HasValue(pDoc, k.section, k.key)) continue;
    if (k.field) {
      outcome.Take(IniDoc_GetString(pDoc, k.section, k.key, k.field, k.capacity));
    } else {
      LONG value = 0;
      BOOL ok = IniDoc_GetInt(pDoc, k.section, k.key, &value);
      if (ok) pHeader->versionnum = DWORD(value);
      outcome.Take(ok);
    }
  }
  if (pFallback) *pFallback = 0;
  if (!bWrite && pPreset) {
    WCHAR presetText[256];
    std::memcpy(presetText, pPreset->szName, sizeof pPreset->szName);
    presetText[31] = 0;
    if (!name[0] && presetText[0]) {
      CopyCut(name, 32, presetText);
      if (pFallback) *pFallback = 1;
    }
    std::memcpy(presetText, pPreset->szComment, sizeof pPreset->szComment);
    presetText[255] = 0;
    if (!comment[0] && presetText[0]) {
      CopyCut(comment, 256, presetText);
      if (pFallback) *pFallback = 1;
    }
  }
  if (!bWrite) {
    std::memcpy(pHeader->model, model, sizeof model);
    std::memcpy(pHeader->version, version, sizeof version);
    std::memcpy(pHeader->system, system, sizeof system);
    std::memcpy(pHeader->language, language, sizeof language);
    std::memcpy(pHeader->name, name, sizeof name);
    std::memcpy(pHeader->comment, comment, sizeof comment);
  }
  return outcome.Finish(entry);
}

BOOL TransferOemDevSection(BOOL bWrite, IniDoc* pDoc, LONG mode, OEMDEV* pOemDev, const BYTE* pRestore,
                           const FixSettingList* pFixList) {
  DWORD entry = GetLastError();
  if (!pDoc || !pOemDev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Transfer t{bWrite, pDoc, mode, reinterpret_cast<BYTE*>(pOemDev), pRestore, pFixList, g_pCmnDevCap, {}};
  // A TYPE2 copy protect that the device applies by itself is written as off.
  const BYTE keptCopyProtect = pOemDev->bCopyProtect;
  const BYTE keptCopyProtectOp = pOemDev->nCSE_CopyProtectOp;
  if (bWrite && t.cmn && t.cmn->CopyProtect == 2 && keptCopyProtect && keptCopyProtectOp == 2)
    pOemDev->bCopyProtect = 0;
  for (const OemDevKeyRow* row = OemDevKeyTable; row->name;) {
    if (!row->count) {
      if (t.Carried(row)) t.One(row, 0);
      ++row;
      continue;
    }
    // An array: the rows of one prefix entry by entry, each lone array whole.
    const OemDevKeyRow* end = row + 1;
    while (SameArray(row, end)) ++end;
    for (DWORD n = 0; n < row->count; ++n)
      for (const OemDevKeyRow* r = row; r < end; ++r)
        if (t.Carried(r)) t.One(r, n);
    row = end;
  }
  t.Secrets();
  if (!bWrite && (pOemDev->nOutPaperSize == 356 || pOemDev->nOutPaperSize == 357)) {
    SIZE16 size = pOemDev->sizPaper;
    pOemDev->sizOutPaper = size;
  }
  if (bWrite) {
    pOemDev->bCopyProtect = keptCopyProtect;
    pOemDev->nCSE_CopyProtectOp = keptCopyProtectOp;
  }
  return t.outcome.Finish(entry);
}
