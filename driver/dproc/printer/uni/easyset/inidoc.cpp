// The settings text engine.
#include "easyset/inidoc.h"

#include <cstdlib>
#include <cstring>

namespace {

// A document's sections, lines and key indexes are its own: they are taken from the C heap (one
// allocation each), not as global memory blocks, since nothing outside this file ever sees or frees
// them. A document holds hundreds of them and a settings record writes every one of its keys.
void* NewBlock(SIZE_T cb) {
  return std::calloc(1, cb);
}
void FreeBlock(void* block) {
  std::free(block);
}

// The key index of a section: an open-addressed table of the section's key lines, one for each key
// (the first line that has it), found by a hash of the key. Its slots follow it in its block.
struct KeyIndex {
  DWORD capacity;  // a power of two, at least twice the count
  DWORD count;
};

IniLine** Slots(KeyIndex* index) {
  return reinterpret_cast<IniLine**>(reinterpret_cast<BYTE*>(index) + sizeof(KeyIndex));
}

DWORD HashKey(const WCHAR* key, DWORD cch) {
  DWORD h = 2166136261u;
  for (DWORD i = 0; i < cch; ++i) h = (h ^ key[i]) * 16777619u;
  return h;
}

KeyIndex* IndexOf(const IniSection* section) {
  return static_cast<KeyIndex*>(section->keyIndex);
}

void DropIndex(IniSection* section) {
  FreeBlock(section->keyIndex);
  section->keyIndex = nullptr;
}

// The slot of the key: its line, or the empty slot where it would go.
IniLine** SlotOf(KeyIndex* index, const WCHAR* key, DWORD cch) {
  const DWORD mask = index->capacity - 1;
  for (DWORD at = HashKey(key, cch) & mask;; at = (at + 1) & mask) {
    IniLine** slot = Slots(index) + at;
    if (!*slot || ((*slot)->cchKey == cch && std::memcmp((*slot)->key, key, cch * sizeof(WCHAR)) == 0))
      return slot;
  }
}

KeyIndex* NewIndex(DWORD capacity) {
  auto* index = static_cast<KeyIndex*>(
      NewBlock(sizeof(KeyIndex) + SIZE_T(capacity) * sizeof(IniLine*)));
  if (index) index->capacity = capacity;
  return index;
}

// Adds a key line unless the index has a line of its key already; false when memory runs out.
bool AddToIndex(KeyIndex** pIndex, IniLine* line) {
  KeyIndex* index = *pIndex;
  if (2 * (SIZE_T(index->count) + 1) > index->capacity) {
    if (index->capacity > 0x40000000u) return false;
    KeyIndex* grown = NewIndex(index->capacity * 2);
    if (!grown) return false;
    for (DWORD i = 0; i < index->capacity; ++i)
      if (IniLine* l = Slots(index)[i]) *SlotOf(grown, l->key, l->cchKey) = l;
    grown->count = index->count;
    FreeBlock(index);
    *pIndex = index = grown;
  }
  IniLine** slot = SlotOf(index, line->key, line->cchKey);
  if (!*slot) {
    *slot = line;
    ++index->count;
  }
  return true;
}

// Builds the index of a section that has none; false (and no index) when memory runs out.
bool BuildIndex(IniSection* section) {
  if (section->keyIndex) return true;
  KeyIndex* index = NewIndex(16);
  if (!index) return false;
  for (IniLine* l = section->first; l; l = l->next)
    if (l->kind == INI_LINE_KEY && !AddToIndex(&index, l)) {
      FreeBlock(index);
      return false;
    }
  section->keyIndex = index;
  return true;
}

// A key line added at the end of an indexed section: found unless an earlier line has its key.
void IndexAppended(IniSection* section, IniLine* line) {
  KeyIndex* index = IndexOf(section);
  if (!index || line->kind != INI_LINE_KEY) return;
  if (AddToIndex(&index, line))
    section->keyIndex = index;
  else
    DropIndex(section);  // lookups walk the lines again
}

bool IsBlank(WCHAR c) {
  return c == u' ' || c == u'\t';
}

DWORD Length(LPCWSTR p) {
  DWORD n = 0;
  while (p[n]) ++n;
  return n;
}

bool SameText(const WCHAR* a, DWORD cchA, LPCWSTR b) {
  DWORD cchB = Length(b);
  return cchA == cchB && std::memcmp(a, b, cchA * sizeof(WCHAR)) == 0;
}

// Keeps the thread's last error of the entry unless the operation fails.
class LastErrorKeeper {
 public:
  LastErrorKeeper() : entry_(GetLastError()) {}
  void Restore() const { SetLastError(entry_); }

 private:
  DWORD entry_;
};

template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// One zero-filled block for a line and its three strings, the strings left for the caller to fill.
IniLine* AllocLine(LONG kind, DWORD cchRaw, DWORD cchKey, DWORD cchValue) {
  SIZE_T cb = sizeof(IniLine) + (SIZE_T(cchRaw) + cchKey + cchValue + 3) * sizeof(WCHAR);
  BYTE* block = static_cast<BYTE*>(NewBlock(cb));
  if (!block) return nullptr;
  IniLine* line = reinterpret_cast<IniLine*>(block);
  line->kind = kind;
  line->raw = reinterpret_cast<WCHAR*>(block + sizeof(IniLine));
  line->cchRaw = cchRaw;
  line->key = line->raw + cchRaw + 1;
  line->cchKey = cchKey;
  line->value = line->key + cchKey + 1;
  line->cchValue = cchValue;
  return line;
}

IniLine* NewLine(const WCHAR* raw, DWORD cchRaw, LONG kind, const WCHAR* key, DWORD cchKey,
                 const WCHAR* value, DWORD cchValue) {
  IniLine* line = AllocLine(kind, cchRaw, cchKey, cchValue);
  if (!line) return nullptr;
  if (cchRaw) std::memcpy(line->raw, raw, cchRaw * sizeof(WCHAR));
  if (cchKey) std::memcpy(line->key, key, cchKey * sizeof(WCHAR));
  if (cchValue) std::memcpy(line->value, value, cchValue * sizeof(WCHAR));
  return line;
}

// The line "key=value" as a set operation writes it (the key and value kept cut to their limits).
IniLine* NewKeyLine(const WCHAR* key, DWORD cchKey, const WCHAR* value, DWORD cchValue) {
  const DWORD cchKeyKept = cchKey > INI_KEY_MAX ? INI_KEY_MAX : cchKey;
  const DWORD cchValueKept = cchValue > INI_KEY_MAX ? INI_KEY_MAX : cchValue;
  IniLine* line = AllocLine(INI_LINE_KEY, cchKey + 1 + cchValue, cchKeyKept, cchValueKept);
  if (!line) return nullptr;
  std::memcpy(line->raw, key, cchKey * sizeof(WCHAR));
  line->raw[cchKey] = u'=';
  std::memcpy(line->raw + cchKey + 1, value, cchValue * sizeof(WCHAR));
  std::memcpy(line->key, key, cchKeyKept * sizeof(WCHAR));
  std::memcpy(line->value, value, cchValueKept * sizeof(WCHAR));
  return line;
}

IniSection* NewSection(const WCHAR* name, DWORD cchName) {
  BYTE* block =
      static_cast<BYTE*>(NewBlock(sizeof(IniSection) + (SIZE_T(cchName) + 1) * sizeof(WCHAR)));
  if (!block) return nullptr;
  IniSection* section = reinterpret_cast<IniSection*>(block);
  section->name = reinterpret_cast<WCHAR*>(block + sizeof(IniSection));
  section->cchName = cchName;
  if (cchName) std::memcpy(section->name, name, cchName * sizeof(WCHAR));
  return section;
}

void AppendSection(IniDoc* doc, IniSection* section) {
  section->previous = doc->last;
  if (doc->last)
    doc->last->next = section;
  else
    doc->first = section;
  doc->last = section;
}

void AppendLine(IniSection* section, IniLine* line) {
  line->previous = section->last;
  if (section->last)
    section->last->next = line;
  else
    section->first = line;
  section->last = line;
  IndexAppended(section, line);
}

// A section header: trimmed, "[" first and a "]" with at least one character before it.
bool ParseHeader(const WCHAR* p, DWORD n, const WCHAR** name, DWORD* cchName) {
  DWORD b = 0, e = n;
  while (b < e && IsBlank(p[b])) ++b;
  while (e > b && IsBlank(p[e - 1])) --e;
  if (e - b < 3 || p[b] != u'[') return false;
  for (DWORD i = b + 1; i < e; ++i) {
    if (p[i] != u']') continue;
    if (i == b + 1) return false;
    *name = p + b + 1;
    *cchName = i - b - 1 > INI_SECTION_NAME_MAX ? INI_SECTION_NAME_MAX : i - b - 1;
    return true;
  }
  return false;
}

IniLine* ParseLine(const WCHAR* p, DWORD n) {
  DWORD b = 0;
  while (b < n && IsBlank(p[b])) ++b;
  if (b < n && p[b] == u';') return NewLine(p, n, INI_LINE_COMMENT, nullptr, 0, nullptr, 0);
  if (n == 0) return NewLine(p, n, INI_LINE_OTHER, nullptr, 0, nullptr, 0);
  DWORD eq = 0;
  while (eq < n && p[eq] != u'=') ++eq;
  if (eq == n) {  // no "=": the whole line, untrimmed, is the key
    DWORD cchKey = n > INI_KEY_MAX ? INI_KEY_MAX : n;
    return NewLine(p, n, INI_LINE_KEY, p, cchKey, nullptr, 0);
  }
  DWORD kb = 0, ke = eq;
  while (kb < ke && IsBlank(p[kb])) ++kb;
  while (ke > kb && IsBlank(p[ke - 1])) --ke;
  if (ke == kb) return NewLine(p, n, INI_LINE_OTHER, nullptr, 0, nullptr, 0);
  DWORD vb = eq + 1, ve = n;
  while (vb < ve && IsBlank(p[vb])) ++vb;
  while (ve > vb && IsBlank(p[ve - 1])) --ve;
  DWORD cchKey = ke - kb > INI_KEY_MAX ? INI_KEY_MAX : ke - kb;
  DWORD cchValue = ve - vb > INI_KEY_MAX ? INI_KEY_MAX : ve - vb;
  return NewLine(p, n, INI_LINE_KEY, p + kb, cchKey, p + vb, cchValue);
}

bool AddParsedLine(IniDoc* doc, const WCHAR* p, DWORD n) {
  const WCHAR* name = nullptr;
  DWORD cchName = 0;
  if (ParseHeader(p, n, &name, &cchName)) {
    IniSection* section = NewSection(name, cchName);
    if (!section) return false;
    AppendSection(doc, section);
    return true;
  }
  if (!doc->last) {
    IniSection* unnamed = NewSection(nullptr, 0);
    if (!unnamed) return false;
    AppendSection(doc, unnamed);
  }
  IniLine* line = ParseLine(p, n);
  if (!line) return false;
  AppendLine(doc->last, line);
  return true;
}

const IniLine* FindValueLine(const IniDoc* doc, LPCWSTR section, LPCWSTR key) {
  return IniDoc_FindKey(IniDoc_FindSection(doc, section), key);
}

bool ValidName(LPCWSTR p) {
  return p && p[0];
}

}  // namespace

IniDoc* IniDoc_Create() {
  IniDoc* doc = static_cast<IniDoc*>(GlobalAlloc(GPTR, sizeof(IniDoc)));
  return doc;
}

void IniDoc_Free(IniDoc* pDoc) {
  if (!pDoc) return;
  DWORD entry = GetLastError();
  for (IniSection* s = pDoc->first; s;) {
    for (IniLine* l = s->first; l;) {
      IniLine* next = l->next;
      FreeBlock(l);
      l = next;
    }
    IniSection* next = s->next;
    DropIndex(s);
    FreeBlock(s);
    s = next;
  }
  GlobalFree(pDoc);
  SetLastError(entry);
}

IniDoc* IniDoc_FromText(const WCHAR* pText, DWORD cch) {
  if (!pText || !cch) return Fail<IniDoc*>(ERROR_INVALID_PARAMETER, nullptr);
  LastErrorKeeper keep;
  IniDoc* doc = IniDoc_Create();
  if (!doc) return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  DWORD start = 0;
  for (DWORD i = 0; i + 1 < cch; ++i) {
    if (pText[i] != u'\r' || pText[i + 1] != u'\n') continue;
    if (!AddParsedLine(doc, pText + start, i - start)) {
      IniDoc_Free(doc);
      return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    start = i + 2;
    ++i;
  }
  if (start < cch && !AddParsedLine(doc, pText + start, cch - start)) {
    IniDoc_Free(doc);
    return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  doc->lastLineOpen = start < cch ? TRUE : FALSE;
  keep.Restore();
  return doc;
}

IniDoc* IniDoc_FromBuffer(const void* pText, DWORD cb) {
  if (!pText || cb / 2 == 0) return Fail<IniDoc*>(ERROR_INVALID_PARAMETER, nullptr);
  // The stored text need not be aligned for WCHAR: parse a copy that is.
  WCHAR* copy = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, (cb / 2) * sizeof(WCHAR)));
  if (!copy) return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  std::memcpy(copy, pText, (cb / 2) * sizeof(WCHAR));
  IniDoc* doc = IniDoc_FromText(copy, cb / 2);
  DWORD error = GetLastError();
  GlobalFree(copy);
  SetLastError(error);
  return doc;
}

BOOL ReadFileFully(HANDLE hFile, void* pBuffer, DWORD cb) {
  BYTE* p = static_cast<BYTE*>(pBuffer);
  while (cb) {
    DWORD got = 0;
    if (!ReadFile(hFile, p, cb, &got, nullptr)) return FALSE;
    if (!got) return Fail<BOOL>(ERROR_HANDLE_EOF, FALSE);
    p += got;
    cb -= got;
  }
  return TRUE;
}

BOOL WriteFileFully(HANDLE hFile, const void* pBuffer, DWORD cb) {
  const BYTE* p = static_cast<const BYTE*>(pBuffer);
  while (cb) {
    DWORD put = 0;
    if (!WriteFile(hFile, p, cb, &put, nullptr)) return FALSE;
    if (!put) return Fail<BOOL>(ERROR_WRITE_FAULT, FALSE);
    p += put;
    cb -= put;
  }
  return TRUE;
}

IniDoc* IniDoc_LoadFile(LPCWSTR pszPath) {
  if (!ValidName(pszPath)) return Fail<IniDoc*>(ERROR_INVALID_PARAMETER, nullptr);
  LastErrorKeeper keep;
  HANDLE file = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // Only a file on a disk has an end and a size to check: a device or a pipe is refused.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return Fail<IniDoc*>(ERROR_INVALID_FUNCTION, nullptr);
  }
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file, &size)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    return Fail<IniDoc*>(error, nullptr);
  }
  if (size.QuadPart > LONGLONG(INI_FILE_MAX_BYTES)) {
    CloseHandle(file);
    return Fail<IniDoc*>(ERROR_FILE_TOO_LARGE, nullptr);
  }
  DWORD cb = DWORD(size.QuadPart);
  BYTE* bytes = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, cb ? cb : 1));
  if (!bytes) {
    CloseHandle(file);
    return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  if (!ReadFileFully(file, bytes, cb)) {
    DWORD error = GetLastError();
    GlobalFree(bytes);
    CloseHandle(file);
    return Fail<IniDoc*>(error, nullptr);
  }
  CloseHandle(file);
  DWORD skip = (cb >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
  const char* utf8 = reinterpret_cast<const char*>(bytes + skip);
  int cch = cb - skip ? MultiByteToWideChar(CP_UTF8, 0, utf8, int(cb - skip), nullptr, 0) : 0;
  if (cch <= 0) {
    DWORD error = cb - skip ? GetLastError() : DWORD(ERROR_INVALID_PARAMETER);
    GlobalFree(bytes);
    return Fail<IniDoc*>(error ? error : ERROR_INVALID_DATA, nullptr);
  }
  WCHAR* text = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, SIZE_T(cch) * sizeof(WCHAR)));
  if (!text) {
    GlobalFree(bytes);
    return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  cch = MultiByteToWideChar(CP_UTF8, 0, utf8, int(cb - skip), text, cch);
  GlobalFree(bytes);
  DWORD used = 0;
  while (cch > 0 && used < DWORD(cch) && text[used]) ++used;  // the text ends at its first zero
  // Lines that end with LF alone, in a file without a single CR LF: LF is its line end.
  bool crlf = false, lf = false;
  for (DWORD i = 0; i < used && !crlf; ++i) {
    if (text[i] != u'\n') continue;
    lf = true;
    crlf = i > 0 && text[i - 1] == u'\r';
  }
  if (lf && !crlf) {
    DWORD lines = 0;
    for (DWORD i = 0; i < used; ++i) lines += text[i] == u'\n';
    WCHAR* wide = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, (SIZE_T(used) + lines) * sizeof(WCHAR)));
    if (!wide) {
      GlobalFree(text);
      return Fail<IniDoc*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    DWORD out = 0;
    for (DWORD i = 0; i < used; ++i) {
      if (text[i] == u'\n') wide[out++] = u'\r';
      wide[out++] = text[i];
    }
    GlobalFree(text);
    text = wide;
    used = out;
  }
  IniDoc* doc = IniDoc_FromText(text, used);
  DWORD error = GetLastError();
  GlobalFree(text);
  if (!doc) return Fail<IniDoc*>(error, nullptr);
  keep.Restore();
  return doc;
}

WCHAR* IniDoc_ToText(const IniDoc* pDoc, DWORD* pcb) {
  if (pcb) *pcb = 0;
  if (!pDoc) return Fail<WCHAR*>(ERROR_INVALID_PARAMETER, nullptr);
  LastErrorKeeper keep;
  // Two passes: the size, then the text.
  SIZE_T cch = 0;
  WCHAR* out = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    SIZE_T at = 0;
    auto put = [&](const WCHAR* p, SIZE_T n) {
      if (out && n) std::memcpy(out + at, p, n * sizeof(WCHAR));
      at += n;
    };
    static const WCHAR kCrLf[2] = {u'\r', u'\n'};
    LONG lastKind = 0;
    for (const IniSection* s = pDoc->first; s; s = s->next) {
      if (s->cchName) {
        put(u"[", 1);
        put(s->name, s->cchName);
        put(u"]", 1);
        put(kCrLf, 2);
      }
      for (const IniLine* l = s->first; l; l = l->next) {
        put(l->raw, l->cchRaw);
        put(kCrLf, 2);
        lastKind = l->kind;
      }
      if (s->next && lastKind == INI_LINE_KEY) put(kCrLf, 2);
    }
    if (pass == 0) {
      cch = at;
      if (cch > 0x7FFFFFFF / sizeof(WCHAR)) return Fail<WCHAR*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
      out = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, cch ? cch * sizeof(WCHAR) : sizeof(WCHAR)));
      if (!out) return Fail<WCHAR*>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
  }
  if (pcb) *pcb = DWORD(cch * sizeof(WCHAR));
  keep.Restore();
  return out;
}

BOOL IniDoc_SaveFile(const IniDoc* pDoc, LPCWSTR pszPath) {
  if (!pDoc || !ValidName(pszPath)) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  LastErrorKeeper keep;
  DWORD cbText = 0;
  WCHAR* text = IniDoc_ToText(pDoc, &cbText);
  if (!text) return FALSE;
  if (!cbText) {
    GlobalFree(text);
    return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  int cb = WideCharToMultiByte(CP_UTF8, 0, text, int(cbText / 2), nullptr, 0, nullptr, nullptr);
  BYTE* utf8 = cb > 0 ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(cb) + 3)) : nullptr;
  if (!utf8) {
    DWORD error = cb > 0 ? DWORD(ERROR_NOT_ENOUGH_MEMORY) : GetLastError();
    GlobalFree(text);
    return Fail<BOOL>(error, FALSE);
  }
  utf8[0] = 0xEF, utf8[1] = 0xBB, utf8[2] = 0xBF;
  cb = WideCharToMultiByte(CP_UTF8, 0, text, int(cbText / 2), reinterpret_cast<char*>(utf8 + 3), cb, nullptr,
                           nullptr);
  GlobalFree(text);
  if (cb <= 0) {
    DWORD error = GetLastError();
    GlobalFree(utf8);
    return Fail<BOOL>(error, FALSE);
  }
  // Written whole under a name of its own beside the file, then renamed over it.
  DWORD cchPath = Length(pszPath);
  static const WCHAR kSuffix[] = u".~new";
  WCHAR* temp =
      static_cast<WCHAR*>(GlobalAlloc(GPTR, (SIZE_T(cchPath) + sizeof kSuffix / sizeof(WCHAR)) * 2));
  if (!temp) {
    GlobalFree(utf8);
    return Fail<BOOL>(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  std::memcpy(temp, pszPath, cchPath * sizeof(WCHAR));
  std::memcpy(temp + cchPath, kSuffix, sizeof kSuffix);
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  BOOL ok = file != INVALID_HANDLE_VALUE;
  DWORD error = ok ? 0 : GetLastError();
  if (ok) {
    ok = WriteFileFully(file, utf8, DWORD(cb) + 3);
    if (!ok) error = GetLastError();
    if (!CloseHandle(file) && ok) {
      ok = FALSE;
      error = GetLastError();
    }
    if (ok && !MoveFileExW(temp, pszPath, MOVEFILE_REPLACE_EXISTING)) {
      ok = FALSE;
      error = GetLastError();
    }
    if (!ok) DeleteFileW(temp);
  }
  GlobalFree(temp);
  GlobalFree(utf8);
  if (!ok) return Fail<BOOL>(error ? error : ERROR_WRITE_FAULT, FALSE);
  keep.Restore();
  return TRUE;
}

IniSection* IniDoc_FindSection(const IniDoc* pDoc, LPCWSTR pszName) {
  if (!pDoc || !pszName) return nullptr;
  for (IniSection* s = pDoc->first; s; s = s->next)
    if (SameText(s->name, s->cchName, pszName)) return s;
  return nullptr;
}

IniLine* IniDoc_FindKey(const IniSection* pSection, LPCWSTR pszKey) {
  if (!pSection || !pszKey) return nullptr;
  const DWORD cchKey = Length(pszKey);
  // The index belongs to the section's own bookkeeping, not to its content: a lookup may make it.
  IniSection* section = const_cast<IniSection*>(pSection);
  if (BuildIndex(section)) return *SlotOf(IndexOf(section), pszKey, cchKey);
  for (IniLine* l = pSection->first; l; l = l->next)
    if (l->kind == INI_LINE_KEY && l->cchKey == cchKey &&
        std::memcmp(l->key, pszKey, cchKey * sizeof(WCHAR)) == 0)
      return l;
  return nullptr;
}

BOOL IniDoc_HasValue(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey) {
  if (!pDoc) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  const IniLine* line = FindValueLine(pDoc, pszSection, pszKey);
  return line && line->cchValue ? TRUE : FALSE;
}

BOOL IniDoc_GetRaw(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, WCHAR* pDest,
                   DWORD cchDest) {
  if (!ValidName(pszSection) || !ValidName(pszKey) || !pDest || !cchDest)
    return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  std::memset(pDest, 0, SIZE_T(cchDest) * sizeof(WCHAR));
  const IniLine* line = FindValueLine(pDoc, pszSection, pszKey);
  const WCHAR* from = nullptr;
  DWORD n = 0;
  if (line && line->cchValue) {
    from = line->value;
    n = line->cchValue;
  } else if (pszDefault) {
    from = pszDefault;
    n = Length(pszDefault);
  }
  if (n > cchDest - 1) n = cchDest - 1;
  if (n) std::memcpy(pDest, from, n * sizeof(WCHAR));
  return TRUE;
}

BOOL IniDoc_SetRaw(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue) {
  if (!pDoc || !ValidName(pszSection) || !ValidName(pszKey) || !ValidName(pszValue))
    return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  LastErrorKeeper keep;
  IniSection* section = IniDoc_FindSection(pDoc, pszSection);
  if (!section) {
    DWORD cchName = Length(pszSection);
    section = NewSection(pszSection, cchName > INI_SECTION_NAME_MAX ? INI_SECTION_NAME_MAX : cchName);
    if (!section) return Fail<BOOL>(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    AppendSection(pDoc, section);
  }
  IniLine* line = NewKeyLine(pszKey, Length(pszKey), pszValue, Length(pszValue));
  if (!line) return Fail<BOOL>(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  IniLine* old = IniDoc_FindKey(section, pszKey);
  if (!old) {
    AppendLine(section, line);
  } else {
    line->previous = old->previous;
    line->next = old->next;
    if (old->previous)
      old->previous->next = line;
    else
      section->first = line;
    if (old->next)
      old->next->previous = line;
    else
      section->last = line;
    // The new line has the old one's key: it takes the old one's slot.
    if (KeyIndex* index = IndexOf(section)) *SlotOf(index, old->key, old->cchKey) = line;
    FreeBlock(old);
  }
  keep.Restore();
  return TRUE;
}

BOOL IniDoc_GetInt(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LONG* pValue) {
  if (!pValue) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  WCHAR text[64];
  if (!IniDoc_GetRaw(pDoc, pszSection, pszKey, u"0", text, 64)) return FALSE;
  const WCHAR* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  DWORD value = 0;  // wraps modulo 2^32 like the field it goes into
  while (*p >= u'0' && *p <= u'9') value = value * 10 + DWORD(*p++ - u'0');
  *pValue = LONG(negative ? 0u - value : value);
  return TRUE;
}

BOOL IniDoc_SetInt(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LONG value) {
  WCHAR text[16];
  WCHAR* p = text + 15;
  *p = 0;
  DWORD magnitude = value < 0 ? 0u - DWORD(value) : DWORD(value);
  do {
    *--p = WCHAR(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--p = u'-';
  return IniDoc_SetRaw(pDoc, pszSection, pszKey, p);
}

void IniDecodeString(const WCHAR* pRaw, DWORD cchRaw, WCHAR* pDest, DWORD cchDest) {
  if (!pDest || !cchDest) return;
  std::memset(pDest, 0, SIZE_T(cchDest) * sizeof(WCHAR));
  DWORD b = 0, e = cchRaw;
  if (e && pRaw[0] == u'"') {
    b = 1;
    if (cchRaw >= 2 && pRaw[e - 1] == u'"') --e;
  }
  DWORD out = 0;
  for (DWORD i = b; i < e && out < cchDest - 1; ++i) {
    WCHAR c = pRaw[i];
    if (c != u'\\') {
      pDest[out++] = c;
      continue;
    }
    if (++i >= e) break;  // a backslash at the very end is dropped
    switch (pRaw[i]) {
      case u'"':
        pDest[out++] = u'"';
        break;
      case u'\'':
        pDest[out++] = u'\'';
        break;
      case u'\\':
        pDest[out++] = u'\\';
        break;
      case u'n':
        pDest[out++] = u'\n';
        break;
      case u'r':
        pDest[out++] = u'\r';
        break;
      default:  // an unknown escape drops both characters
        break;
    }
  }
}

BOOL IniDoc_GetString(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, WCHAR* pDest, DWORD cchDest) {
  if (!pDest || !cchDest) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  WCHAR raw[INI_KEY_MAX + 1];
  if (!IniDoc_GetRaw(pDoc, pszSection, pszKey, nullptr, raw, INI_KEY_MAX + 1)) return FALSE;
  DWORD n = Length(raw);
  if (!n) return TRUE;
  IniDecodeString(raw, n, pDest, cchDest);
  return TRUE;
}

WCHAR* IniQuoteString(LPCWSTR pszValue) {
  DWORD n = pszValue ? Length(pszValue) : 0;
  WCHAR* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (SIZE_T(n) * 2 + 3) * sizeof(WCHAR)));
  if (!out) return nullptr;
  DWORD at = 0;
  out[at++] = u'"';
  for (DWORD i = 0; i < n; ++i) {
    WCHAR c = pszValue[i];
    switch (c) {
      case u'\n':
        out[at++] = u'\\', out[at++] = u'n';
        break;
      case u'\r':
        out[at++] = u'\\', out[at++] = u'r';
        break;
      case u'"':
      case u'\'':
      case u'\\':
        out[at++] = u'\\', out[at++] = c;
        break;
      default:
        out[at++] = c;
    }
  }
  out[at++] = u'"';
  return out;
}

BOOL IniDoc_SetString(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue) {
  if (!pszValue) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  WCHAR* quoted = IniQuoteString(pszValue);
  if (!quoted) return Fail<BOOL>(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  BOOL ok = IniDoc_SetRaw(pDoc, pszSection, pszKey, quoted);
  DWORD error = GetLastError();
  GlobalFree(quoted);
  SetLastError(error);
  return ok;
}

BOOL IniDoc_GetStringA(const IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, CHAR* pDest, DWORD cbDest) {
  if (!pDest || !cbDest) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  LastErrorKeeper keep;
  WCHAR wide[INI_KEY_MAX + 1] = {};
  if (!IniDoc_GetString(pDoc, pszSection, pszKey, wide, INI_KEY_MAX + 1)) return FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, pDest, int(cbDest), nullptr, nullptr);
  if (n <= 0) return Fail<BOOL>(ERROR_INSUFFICIENT_BUFFER, FALSE);
  keep.Restore();
  return TRUE;
}

BOOL IniDoc_SetStringA(IniDoc* pDoc, LPCWSTR pszSection, LPCWSTR pszKey, LPCSTR pszValue) {
  if (!pszValue) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  int n = MultiByteToWideChar(CP_ACP, 0, pszValue, -1, nullptr, 0);
  if (n <= 0) return FALSE;
  WCHAR* wide = static_cast<WCHAR*>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(WCHAR)));
  if (!wide) return Fail<BOOL>(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  MultiByteToWideChar(CP_ACP, 0, pszValue, -1, wide, n);
  BOOL ok = IniDoc_SetString(pDoc, pszSection, pszKey, wide);
  DWORD error = GetLastError();
  GlobalFree(wide);
  SetLastError(error);
  return ok;
}

BOOL IniDoc_IsWhole(const IniDoc* pDoc, LPCWSTR pszLastSection) {
  if (!pDoc) return Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  if (pDoc->lastLineOpen || (pszLastSection && !IniDoc_FindSection(pDoc, pszLastSection)))
    return Fail<BOOL>(ERROR_INVALID_DATA, FALSE);
  return TRUE;
}

void IniDoc_KeepSections(IniDoc* pDoc, const LPCWSTR* pNames) {
  if (!pDoc || !pNames) return;
  DWORD entry = GetLastError();
  auto listed = [pNames](const IniSection* s) {
    for (const LPCWSTR* p = pNames; *p; ++p)
      if (s->cchName == DWORD(lstrlenW(*p)) && std::memcmp(s->name, *p, s->cchName * sizeof(WCHAR)) == 0)
        return true;
    return false;
  };
  for (IniSection* s = pDoc->first; s;) {
    IniSection* nextSection = s->next;
    if (s->cchName && listed(s)) {
      for (IniLine* l = s->first; l;) {
        IniLine* next = l->next;
        if (l->kind != INI_LINE_KEY) {
          (l->previous ? l->previous->next : s->first) = l->next;
          (l->next ? l->next->previous : s->last) = l->previous;
          FreeBlock(l);
        }
        l = next;
      }
    } else {
      for (IniLine* l = s->first; l;) {
        IniLine* next = l->next;
        FreeBlock(l);
        l = next;
      }
      (s->previous ? s->previous->next : pDoc->first) = s->next;
      (s->next ? s->next->previous : pDoc->last) = s->previous;
      DropIndex(s);
      FreeBlock(s);
    }
    s = nextSection;
  }
  SetLastError(entry);
}
