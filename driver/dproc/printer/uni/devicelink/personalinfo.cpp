// The personal-information text reader (see personalinfo.h).
#include "devicelink/personalinfo.h"

#include <cstring>
#include <new>

namespace {

// Loads an INI-style text into a linked list of lines and looks up single values in it. The file
// loader reads all bytes and hands them to the memory loader, which converts them and appends one
// node per line; lookups then only walk that list. The reader owns the nodes and each node owns
// its text. Loading twice into one reader appends, so the earlier lines are searched first.
bool IsBlank(WCHAR c) {
  return c == u' ' || c == u'\t';
}

const WCHAR* SkipBlanks(const WCHAR* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// A section line: after leading blanks "[" and a later "]" on the same line; the name lies between.
bool IsSectionLine(const WCHAR* line, const WCHAR** ppName, DWORD* pcchName) {
  const WCHAR* p = SkipBlanks(line);
  if (*p != u'[') return false;
  // The first "]" ends the name and the rest of the line is ignored; "[]" counts as a section line
  // with a name of length 0.
  const WCHAR* end = p + 1;
  while (*end && *end != u']') ++end;
  if (*end != u']') return false;
  *ppName = p + 1;
  *pcchName = DWORD(end - p - 1);
  return true;
}

// A counted text against a terminated one, without regard to case.
bool EqualNoCase(const WCHAR* a, DWORD cchA, const WCHAR* b) {
  // Comparing lengths first also bounds the copy. The copy is needed because the counted text lies
  // inside a line and has no zero of its own.
  if (cchA != DWORD(lstrlenW(b)) || cchA > PERSONAL_INFO_TEXT_MAX) return false;
  WCHAR copy[PERSONAL_INFO_TEXT_MAX + 1];
  std::memcpy(copy, a, cchA * sizeof(WCHAR));
  copy[cchA] = 0;
  return lstrcmpiW(copy, b) == 0;
}

// Copies at most cchOut - 1 characters and the zero; the length copied.
DWORD CopyCut(WCHAR* pOut, DWORD cchOut, const WCHAR* pText, DWORD cch) {
  // cchOut must be at least 1, since 0 would wrap around; GetSectionValue turns 0 away beforehand.
  if (cch > cchOut - 1) cch = cchOut - 1;
  if (cch) std::memcpy(pOut, pText, cch * sizeof(WCHAR));
  pOut[cch] = 0;
  return cch;
}

bool AppendLine(PersonalInfoTextReader* pReader, const WCHAR* pText, DWORD cch) {
  TextLine* pLine = new (std::nothrow) TextLine;
  if (!pLine) return false;
  pLine->text = new (std::nothrow) WCHAR[SIZE_T(cch) + 1]();
  if (!pLine->text) {
    delete pLine;
    return false;
  }
  if (cch) std::memcpy(pLine->text, pText, cch * sizeof(WCHAR));
  if (pReader->last)
    pReader->last->next = pLine;
  else
    pReader->first = pLine;
  pReader->last = pLine;
  return true;
}

}  // namespace

TextLine::~TextLine() {
  delete[] text;
}

PersonalInfoTextReader::~PersonalInfoTextReader() {
  for (TextLine* p = first; p;) {
    // A node does not delete its successor, so the link is read before the node goes.
    TextLine* next = p->next;
    delete p;
    p = next;
  }
  first = last = nullptr;
}

BOOL LoadTextBytes(PersonalInfoTextReader* pReader, const BYTE* pBytes, DWORD cb, UINT codePage) {
  if (!pReader || !pBytes || cb == 0 || cb > PERSONAL_INFO_FILE_MAX_BYTES) return FALSE;
  WCHAR* text = new (std::nothrow) WCHAR[SIZE_T(cb) + 1]();
  if (!text) return FALSE;
  // Bytes that are not valid in the code page fail the load rather than turning into other
  // characters of a password.
  int cch = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(pBytes),
                                int(cb), text, int(cb));
  BOOL ok = cch > 0;
  DWORD start = 0;
  // For "a=1\r\nb" the break at i = 3 appends "a=1" and sets start to 5; "b" is appended after the
  // loop. A lone carriage return or line feed stays in its line.
  for (DWORD i = 0; ok && i + 1 < DWORD(cch); ++i) {
    if (text[i] != u'\r' || text[i + 1] != u'\n') continue;
    ok = AppendLine(pReader, text + start, i - start);
    start = i + 2;
    ++i;
  }
  // Text that ends with a line break leaves start equal to cch, so no empty last line is added.
  if (ok && start < DWORD(cch)) ok = AppendLine(pReader, text + start, DWORD(cch) - start);
  delete[] text;
  return ok;
}

BOOL LoadTextFile(PersonalInfoTextReader* pReader, LPCWSTR pszFile, UINT codePage) {
  if (!pReader || !pszFile) return FALSE;
  HANDLE hFile = CreateFileW(pszFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  LARGE_INTEGER size = {};
  BOOL ok = GetFileSizeEx(hFile, &size) && size.QuadPart > 0 &&
            size.QuadPart <= LONGLONG(PERSONAL_INFO_FILE_MAX_BYTES);
  const DWORD cb = ok ? DWORD(size.QuadPart) : 0;
  BYTE* bytes = ok ? new (std::nothrow) BYTE[cb] : nullptr;
  DWORD got = 0;
  while (bytes && got < cb) {
    DWORD n = 0;
    // A read may deliver less than asked for, hence the loop; zero bytes means the file ended
    // early, and the length test below then fails the load.
    if (!ReadFile(hFile, bytes + got, cb - got, &n, nullptr) || n == 0) break;
    got += n;
  }
  ok = bytes && got == cb && LoadTextBytes(pReader, bytes, cb, codePage);
  delete[] bytes;
  CloseHandle(hFile);
  return ok;
}

DWORD GetSectionValue(const PersonalInfoTextReader* pReader, LPCWSTR pszSection, LPCWSTR pszKey,
                      LPCWSTR pszDefault, WCHAR* pOut, DWORD cchOut) {
  if (!pReader || !pszSection || !pszKey || !pOut || cchOut == 0) return 0;
  const TextLine* line = pReader->first;
  for (; line; line = line->next) {
    const WCHAR* name;
    DWORD cch;
    if (IsSectionLine(line->text, &name, &cch) && EqualNoCase(name, cch, pszSection)) break;
  }
  if (!line) return 0;
  for (line = line->next; line; line = line->next) {
    const WCHAR* p = SkipBlanks(line->text);
    const WCHAR* name;
    DWORD cchName;
    if (*p == u';' || (IsSectionLine(p, &name, &cchName) && cchName)) break;
    const WCHAR* eq = p;
    while (*eq && *eq != u'=') ++eq;
    if (!*eq) break;
    DWORD cchKey = DWORD(eq - p);
    while (cchKey && IsBlank(p[cchKey - 1])) --cchKey;
    // A longer key is compared by its first 259 characters only.
    if (cchKey > PERSONAL_INFO_TEXT_MAX) cchKey = PERSONAL_INFO_TEXT_MAX;
    if (!EqualNoCase(p, cchKey, pszKey)) continue;
    const WCHAR* v = SkipBlanks(eq + 1);
    DWORD n = DWORD(lstrlenW(v));
    while (n && IsBlank(v[n - 1])) --n;
    // Blanks went before the quotes, so blanks inside quotes survive: "\" ab \"" shrinks from 6
    // characters to the 4 of " ab ". A single quote character alone is kept.
    if (n >= 2 && v[0] == u'"' && v[n - 1] == u'"') {
      ++v;
      n -= 2;
    }
    if (n > PERSONAL_INFO_TEXT_MAX) n = PERSONAL_INFO_TEXT_MAX;
    return CopyCut(pOut, cchOut, v, n);
  }
  // The section exists but the key does not. A null default gives an empty text and 0.
  return CopyCut(pOut, cchOut, pszDefault ? pszDefault : u"", pszDefault ? DWORD(lstrlenW(pszDefault)) : 0);
}
