// Template expansion, placeholder resolution and the value helpers of the formatters.
#include "pjl/pjltemplate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <zedq/textfit.h>
#include <zedq/trace.h>

#include "devicelink/cipher/credentialcipher.h"
#include "devicelink/cipher/drivercipher.h"
#include "modeldata/cmndcdata.h"
#include "modeldata/optionrows.h"
#include "settings/devoptions.h"
#include "settings/oemdev.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;  // any other character counts as 0
}

bool startsIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char a = (*text >= 'a' && *text <= 'z') ? char(*text - 32) : *text;
    char b = (*prefix >= 'a' && *prefix <= 'z') ? char(*prefix - 32) : *prefix;
    if (a != b) return false;
  }
  return true;
}

// The position of the template's closing quote (the unescaped one that ends the text), or null.
const char* closingQuote(const char* t) {
  if (*t == '"') ++t;
  for (; *t; ++t) {
    if (*t == '\\') {
      if (!t[1]) return nullptr;
      if (t[1] == 'x') {
        if (!t[2]) return nullptr;
        t += t[3] ? 3 : 2;
        continue;
      }
      ++t;
    } else if (*t == '"') {
      return t;
    }
  }
  return nullptr;
}

const PjlFormatterRow* findFormatter(const PjlFormatterRow* rows, const char* name) {
  if (!rows) return nullptr;
  for (const PjlFormatterRow* r = rows; r->pszName; ++r) {
    if (std::strcmp(r->pszName, name) == 0) return r;
  }
  // Names that carry a number after a known prefix ("PPSIndex3").
  for (const PjlFormatterRow* r = rows; r->pszName; ++r) {
    if ((r->dwFlags & PJLF_NAME_PREFIX) && std::strncmp(r->pszName, name, std::strlen(r->pszName)) == 0) return r;
  }
  return nullptr;
}

struct WorkAreas {
  char* unescaped = nullptr;
  char* value = nullptr;
  char* command = nullptr;
  ~WorkAreas() {
    if (value) WipeSecret(value, PJL_VALUE_CAPACITY + 1);
    if (command) WipeSecret(command, PJL_COMMAND_CAPACITY);
    std::free(unescaped);
    std::free(value);
    std::free(command);
  }
};

}  // namespace

INT UnescapeTemplate(LPCSTR pszSource, CHAR* pDest, INT nCapacity) {
  if (!pszSource || !pDest || nCapacity <= 0) return 0;
  const char* s = pszSource;
  if (*s == '"') ++s;
  INT n = 0;
  while (*s && n < nCapacity) {
    char c = *s++;
    if (c == '"') break;
    if (c != '\\') {
      pDest[n++] = c;
      continue;
    }
    char e = *s;
    if (!e) break;  // a backslash at the very end ends the text
    ++s;
    switch (e) {
      case 'n': pDest[n++] = '\n'; break;
      case 'r': pDest[n++] = '\r'; break;
      case 'x': {
        char hi = *s ? *s++ : 0;
        char lo = *s ? *s++ : 0;
        pDest[n++] = static_cast<char>(hexDigit(hi) << 4 | hexDigit(lo));
        break;
      }
      default: pDest[n++] = e; break;  // \" \\ and any other character stand for themselves
    }
  }
  return n;
}

BOOL TemplateHasOmit(LPCSTR pszTemplate) {
  if (!pszTemplate) return FALSE;
  const char* q = closingQuote(pszTemplate);
  if (!q) return FALSE;
  const char* slash = std::strchr(q + 1, '/');
  return slash && std::strncmp(slash, "/OMIT", 5) == 0;
}

INT ResolvePjlPlaceholder(PjlJob* pJob, LPCSTR pszText, CHAR* pValue, INT nCapacity, INT* pnLength, INT* pnCipher) {
  *pnLength = 0;
  *pnCipher = PJL_CIPHER_NONE;
  const char* pct = std::strchr(pszText, '%');
  if (!pct || std::strncmp(pct, "%s{", 3) != 0) return 1;
  const char* p = pct + 3;
  INT bApi = startsIgnoringCase(p, "API") ? 1 : 0;
  const char* open = std::strchr(p, '(');
  if (!open) return 0;
  const char* close = std::strchr(open + 1, ')');
  if (!close || close - open - 1 >= 32) return 0;
  char name[32] = {};
  std::memcpy(name, open + 1, close - open - 1);
  const char* c1 = std::strchr(close + 1, ',');
  if (!c1) return 0;
  const char* c2 = std::strchr(c1 + 1, ',');
  if (!c2 || c2 - c1 - 1 >= 4) return 0;
  char maxText[4] = {};
  std::memcpy(maxText, c1 + 1, c2 - c1 - 1);
  INT bUtf8 = startsIgnoringCase(c2 + 1, "UTF8") ? 1 : 0;
  const char* c3 = std::strchr(c2 + 1, ',');
  if (!c3) return 0;
  INT cipher = startsIgnoringCase(c3 + 1, "DES") ? PJL_CIPHER_DES : startsIgnoringCase(c3 + 1, "AES") ? PJL_CIPHER_AES : 0;
  if (!std::strchr(c3 + 1, '}')) return 0;
  *pnCipher = cipher;

  // maxlen: blanks, an optional sign, digits; a negative value counts as the capacity.
  LONG maxlen = 0;
  {
    const char* m = maxText;
    while (*m == ' ' || *m == '\t') ++m;
    bool negative = *m == '-';
    if (*m == '-' || *m == '+') ++m;
    for (; *m >= '0' && *m <= '9'; ++m) maxlen = maxlen * 10 + (*m - '0');
    if (negative) maxlen = -maxlen;
  }
  DWORD limit = static_cast<DWORD>(maxlen) < static_cast<DWORD>(nCapacity) ? static_cast<DWORD>(maxlen) : nCapacity;

  const PjlFormatterRow* row = findFormatter(pJob->pFormatters, name);
  if (!row) return 1;  // an unknown name gives an empty value
  pJob->pszPlaceholderName = name;
  INT result = row->pfnFormat(pJob, bApi, bUtf8, cipher, pValue, static_cast<INT>(limit));
  pJob->pszPlaceholderName = nullptr;
  if (!result) return 0;
  pValue[nCapacity] = 0;
  INT length = static_cast<INT>(std::strlen(pValue));

  // The model's cipher, not the placeholder, decides whether a value is enciphered. A device whose
  // model enciphers nothing can only take a password as it stands, so it goes plain (through the
  // same quote and control-byte filter as every other outside text, and never into a log).
  bool enciphering = cipher != PJL_CIPHER_NONE && (pJob->cipher.nMachineEncryption == PJL_MACHINE_ENCRYPTION_AES ||
                                                   pJob->cipher.nMachineEncryption == PJL_MACHINE_ENCRYPTION_DES);
  if (enciphering) {
    length = EncryptPjlValue(&pJob->cipher, cipher, pValue, static_cast<INT>(limit));
    if (length <= 0) {
      WipeSecret(pValue, nCapacity + 1);
      length = 0;
    } else {
      char* hex = static_cast<char*>(std::calloc(PJL_VALUE_CAPACITY, 1));
      INT hexLength = hex ? CipherBytesToHex(reinterpret_cast<const BYTE*>(pValue), length, hex, PJL_VALUE_CAPACITY) : 0;
      // A cipher text is sent whole or not at all: a part of it cannot be deciphered by the device.
      if (static_cast<DWORD>(maxlen) < static_cast<DWORD>(nCapacity) && hexLength > maxlen) hexLength = 0;
      std::memset(pValue, 0, nCapacity + 1);
      if (hexLength > 0) std::memcpy(pValue, hex, hexLength);
      length = hexLength;
      if (hex) WipeSecret(hex, PJL_VALUE_CAPACITY);
      std::free(hex);
    }
  }
  if (!enciphering && !(row->dwFlags & PJLF_MODEL_TEXT)) length = SanitizePjlValue(pValue, length);
  if (static_cast<DWORD>(maxlen) < static_cast<DWORD>(nCapacity) && length > maxlen) {
    length = maxlen;
    pValue[length] = 0;
  }
  *pnLength = length;
  return result;
}

namespace {

// Whether the placeholder at pct names a formatter of a secret.
bool placeholderIsSecret(const PjlJob* pJob, const char* pct) {
  const char* open = std::strchr(pct, '(');
  const char* close = open ? std::strchr(open + 1, ')') : nullptr;
  if (!close || close - open - 1 >= 32) return false;
  char name[32] = {};
  std::memcpy(name, open + 1, close - open - 1);
  const PjlFormatterRow* row = findFormatter(pJob->pFormatters, name);
  return row && (row->dwFlags & PJLF_SECRET);
}

// One trace line per line of the command, bytes outside printable ASCII as \xHH.
void traceCommand(const std::string& command) {
  std::string line;
  auto flush = [&] {
    if (!line.empty()) zedq::Trace(zedq::kTracePjl, "%s", line.c_str());
    line.clear();
  };
  for (unsigned char c : command) {
    if (c == '\r') continue;
    if (c == '\n') {
      flush();
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      line += hex;
    } else {
      line += static_cast<char>(c);
    }
  }
  flush();
}

}  // namespace

INT ExpandPjlTemplate(PjlJob* pJob, LPCSTR pszTemplate) {
  if (!pJob || !pszTemplate) return 0;
  if (!*pszTemplate) return 1;
  WorkAreas w;
  w.unescaped = static_cast<char*>(std::calloc(PJL_UNESCAPED_CAPACITY + 1, 1));
  w.value = static_cast<char*>(std::calloc(PJL_VALUE_CAPACITY + 1, 1));
  w.command = static_cast<char*>(std::calloc(PJL_COMMAND_CAPACITY, 1));
  if (!w.unescaped || !w.value || !w.command) return 0;
  UnescapeTemplate(pszTemplate, w.unescaped, PJL_UNESCAPED_CAPACITY);
  bool omit = TemplateHasOmit(pszTemplate);

  // The unescaped text may hold zero bytes from \x00; it ends at the first one.
  const char* t = w.unescaped;
  size_t used = 0;
  auto append = [&](const char* data, size_t n) {
    if (used + n > PJL_COMMAND_CAPACITY - 1) return false;
    std::memcpy(w.command + used, data, n);
    used += n;
    return true;
  };
  // The command as the trace shows it: the same text with every secret value masked.
  const bool tracing = zedq::TraceOn(zedq::kTracePjl);
  std::string traced;
  INT result = 1;
  for (;;) {
    const char* pct = std::strchr(t, '%');
    if (!pct || std::strncmp(pct + 1, "s{", 2) != 0) {
      // No placeholder from here on: the rest is literal.
      if (!append(t, std::strlen(t))) return 0;
      if (tracing) traced.append(t);
      break;
    }
    if (!append(t, pct - t)) return 0;
    if (tracing) traced.append(t, pct - t);
    std::memset(w.value, 0, PJL_VALUE_CAPACITY + 1);
    INT length = 0, cipher = 0;
    result = ResolvePjlPlaceholder(pJob, pct, w.value, PJL_VALUE_CAPACITY, &length, &cipher);
    if (!result) return 0;
    if (omit && length == 0) return result;  // dropped by /OMIT: nothing is written
    if (!append(w.value, length)) return 0;
    if (tracing) {
      if (cipher != PJL_CIPHER_NONE || placeholderIsSecret(pJob, pct))
        traced.append(zedq::kTraceMasked);
      else
        traced.append(w.value, length);
    }
    const char* brace = std::strchr(pct, '}');
    if (!brace) return 0;
    t = brace + 1;
  }
  if (used && pJob->pfnSink) pJob->pfnSink(pJob->pSinkContext, reinterpret_cast<const BYTE*>(w.command), static_cast<DWORD>(used));
  if (tracing && used) traceCommand(traced);
  return result ? result : 1;
}

INT EncryptPjlValue(const PjlCipherSettings* pCipher, INT nCipher, CHAR* pValue, INT nSize) {
  if (!pValue || !pCipher) return 0;
  INT length = static_cast<INT>(strnlen(pValue, nSize > 0 ? nSize : 0));
  INT result = 0;
  if (pCipher->nMachineEncryption == PJL_MACHINE_ENCRYPTION_AES) {
    INT keyId = pCipher->nAesKeyId, modelId = pCipher->nAesModelId;
    CHAR passphrase[PRINTER_ENCRYPTION_KEY_FIELD_SIZE + 1] = {};
    const CHAR* material = nullptr;
    if (pCipher->bPassphraseEnabled && pCipher->pStoredPassphrase && pCipher->nStoredPassphraseLength > 0) {
      std::memcpy(passphrase, pCipher->pStoredPassphrase, PRINTER_ENCRYPTION_KEY_FIELD_SIZE);
      INT stored = pCipher->nStoredPassphraseLength;
      if (stored > PRINTER_ENCRYPTION_KEY_FIELD_SIZE) stored = PRINTER_ENCRYPTION_KEY_FIELD_SIZE;
      if (DecryptDriverText(pCipher->hPrinter, passphrase, stored, PRINTER_ENCRYPTION_KEY_FIELD_SIZE) > 0 && passphrase[0]) {
        material = passphrase;
        keyId = 0;
      }
    }
    result = AesEncryptPassword(pValue, nSize, material, keyId, modelId);
    WipeSecret(passphrase, sizeof passphrase);
  } else if (pCipher->nMachineEncryption == PJL_MACHINE_ENCRYPTION_DES) {
    result = DesEncryptDeviceText(pValue, nSize, pCipher->nDesKeyId, pCipher->nDesModelId);
  } else {
    return length;
  }
  if (result > 0 && result < nSize) pValue[result] = 0;
  return result;
}

// Key ids and model ids by machine type; the keys they select are the driver cipher's key tables in
// the model data. Machine types without a row use the command file's ids.
const PjlKeyRow g_PjlAesKeyIds[] = {{"QN450-3", 1, 0}, {"QN450", 1, 0}, {nullptr, 0, 0}};
const PjlKeyRow g_PjlDesKeyIds[] = {{"QN450-3", 1, 0}, {"QN450", 1, 0}, {nullptr, 0, 0}};

namespace {

// Whether two names agree over the length of the shorter one, case ignored.
bool agreeOverShorter(const char* a, const char* b) {
  size_t n = std::min(std::strlen(a), std::strlen(b));
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void PjlMachineKeyName(const MachineInfoRow* pMachines, LONG nMachines, LPCSTR pszMachineType, CHAR* pszOut, INT nSize) {
  if (!pszOut || nSize <= 0) return;
  pszOut[0] = 0;
  if (!pszMachineType) return;
  const char* name = pszMachineType;
  for (LONG i = 0; pMachines && i < nMachines && pMachines[i].szMachine[0]; ++i) {
    if (!agreeOverShorter(pMachines[i].szMachine, pszMachineType)) continue;
    const MachineInfoItem* items = pMachines[i].pItems;
    const MachineInfoItem* found = nullptr;
    for (LONG k = 0; items && k < pMachines[i].nItemCount && items[k].szKey[0] && !found; ++k)
      if (startsIgnoringCase(items[k].szKey, "EncryptionKey")) found = &items[k];
    if (found) {
      name = found->szValue;
      break;
    }
  }
  lstrcpynA(pszOut, name, nSize);
}

void PjlCipherKeyFor(const PjlKeyRow* pTable, LPCSTR pszMachineType, INT* pnKeyId, INT* pnModelId) {
  *pnKeyId = GetPjlKeyId();
  *pnModelId = GetPjlModelId();
  if (!pTable || !pszMachineType || !*pszMachineType) return;
  for (; pTable->pszMachine; ++pTable) {
    if (agreeOverShorter(pTable->pszMachine, pszMachineType)) {
      *pnKeyId = pTable->nKeyId;
      *pnModelId = pTable->nModelId;
      return;
    }
  }
}

void PjlCipherKeyForDevice(const PjlKeyRow* pTable, const DEVOPTION* pDevOption,
                           const DevOptionEntry* pOptions, const CMNDCDATA* pCaps, INT* pnKeyId,
                           INT* pnModelId) {
  LPCSTR machine = GetSelectedDevOptionValue(pOptions, pDevOption, "OpMachine");
  CHAR name[sizeof(MachineInfoItem::szValue)] = {};
  if (machine)
    PjlMachineKeyName(pCaps ? static_cast<const MachineInfoRow*>(pCaps->pMachineInfo) : nullptr,
                      pCaps ? pCaps->nMachineInfoCount : 0, machine, name, sizeof name);
  PjlCipherKeyFor(pTable, name, pnKeyId, pnModelId);
}

INT SanitizePjlValue(CHAR* pValue, INT nLength) {
  INT out = 0;
  for (INT i = 0; i < nLength; ++i) {
    unsigned char c = static_cast<unsigned char>(pValue[i]);
    if (c == '"' || c < 0x20 || c == 0x7F) continue;
    pValue[out++] = pValue[i];
  }
  for (INT i = out; i < nLength; ++i) pValue[i] = 0;
  return out;
}

INT PjlWideToCodePage(LPCWSTR pszText, INT nChars, CHAR* pOut, INT nSize, UINT nCodePage) {
  if (!pOut || nSize <= 0) return 0;
  std::memset(pOut, 0, nSize);
  if (!pszText || nChars <= 0) return 1;
  char* work = static_cast<char*>(std::calloc(static_cast<size_t>(nChars) * 3 + 1, 1));
  if (!work) return 0;
  int n = WideCharToMultiByte(nCodePage, 0, pszText, nChars, work, nChars * 3, nullptr, nullptr);
  if (n > 0) {
    // What fits, never the first bytes of a character whose last bytes do not.
    INT copy = zedq::FitBytes(work, n, nSize, nCodePage);
    std::memcpy(pOut, work, copy);
    if (copy < nSize) pOut[copy] = 0;
  }
  std::free(work);
  return 1;
}

INT PjlWideToUtf8(LPCWSTR pszText, INT nChars, CHAR* pOut, INT nSize) {
  if (!PjlWideToCodePage(pszText, nChars, pOut, nSize, CP_UTF8) && pOut && nSize > 0) pOut[0] = 0;
  return 1;
}

INT CopyPjlValue(LPCSTR pszValue, INT bUtf8, CHAR* pOut, INT nLimit, BOOL bModelText) {
  if (!pOut || nLimit <= 0 || !pszValue) return 1;
  INT length = 0;
  if (bUtf8) {
    WCHAR* wide = static_cast<WCHAR*>(std::calloc(512, sizeof(WCHAR)));
    if (wide) {
      int chars = MultiByteToWideChar(CP_ACP, 0, pszValue, -1, wide, 511);
      if (chars > 0 && wide[chars - 1] == 0) --chars;
      if (chars > 0) {
        char* work = static_cast<char*>(std::calloc(static_cast<size_t>(chars) * 3 + 1, 1));
        if (work) {
          int n = WideCharToMultiByte(CP_UTF8, 0, wide, chars, work, chars * 3, nullptr, nullptr);
          length = n > 0 ? (n < nLimit ? n : nLimit) : 0;
          std::memcpy(pOut, work, length);
          std::free(work);
        }
      }
      std::free(wide);
    }
  } else {
    length = static_cast<INT>(std::strlen(pszValue));
    if (length > nLimit) length = nLimit;
    std::memcpy(pOut, pszValue, length);
  }
  if (length < nLimit) pOut[length] = 0;
  if (bModelText) {
    for (INT i = 0; i + 1 < length; ++i) {
      if (pOut[i] == '\\' && pOut[i + 1] == '\\') {
        pOut[i] = '\r';
        pOut[i + 1] = '\n';
        ++i;
      }
    }
  }
  return 1;
}

INT FormatDateStamp(PjlJob* pJob, INT bApi, INT bUtf8, INT nCipher, CHAR* pValue, INT nLimit) {
  if (!bApi) return 0;
  SYSTEMTIME now;
  GetLocalTime(&now);
  CHAR text[16];
  wsprintfA(text, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
  return CopyPjlValue(text, bUtf8, pValue, nLimit, FALSE);
}
