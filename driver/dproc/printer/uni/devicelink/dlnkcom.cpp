// The DLNKCom record and the printer-encryption block.
#include "devicelink/dlnkcom.h"

#include <cstring>

DLNKCom* DLNKCom_Create() {
  HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DLNKCom));
  if (!hMem) return nullptr;
  auto* pCom = static_cast<DLNKCom*>(GlobalLock(hMem));
  if (!pCom) {
    GlobalFree(hMem);
    return nullptr;
  }
  pCom->dwSize = DLNKCOM_SIZE;
  pCom->pConfigAnswer = pCom->abConfigAnswer;
  pCom->pAuthAnswer = pCom->abAuthAnswer;
  return pCom;
}

INT DLNKCom_Delete(DLNKCom* pCom) {
  if (!pCom) return 0;
  HGLOBAL hMem = GlobalHandle(pCom);
  if (hMem) {
    GlobalUnlock(hMem);
    GlobalFree(hMem);
  }
  return 1;
}

void DLNKCom_ClearCache(DLNKCom* pCom) {
  if (!pCom) return;
  pCom->bConfigCached = FALSE;
  pCom->bAuthCached = FALSE;
}

BOOL HasCachedDeviceAnswers(const DLNKCom* pCom) {
  return pCom && pCom->bConfigCached && pCom->bAuthCached;
}

namespace {
bool EqualNoCaseN(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

INT GetKeyTypeCode(const BYTE* pBlock) {
  if (!pBlock) return 0;
  static const char* const kNames[] = {"FactoryDefault", "UserDefined", "Unidentified"};
  const char* name = reinterpret_cast<const char*>(pBlock);
  size_t n = strnlen(name, PRINTER_ENCRYPTION_PASSPHRASE);
  for (int i = 0; i < 3; ++i)
    if (n == std::strlen(kNames[i]) && EqualNoCaseN(name, kNames[i], n)) return i + 1;
  return 0;
}

INT GetEncryptionPassphraseLength(const BYTE* pBlock) {
  if (!pBlock) return 0;
  return static_cast<INT>(strnlen(reinterpret_cast<const char*>(pBlock + PRINTER_ENCRYPTION_PASSPHRASE),
                                  PRINTER_ENCRYPTION_PASSPHRASE_MAX));
}
