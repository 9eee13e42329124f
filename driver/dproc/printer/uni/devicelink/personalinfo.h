// A small reader of INI-style text files that returns the value of one key of one section exactly
// as the file holds it, in the characters of the code page it was read with. The personal-
// information import takes the user password through it so that the password reaches the cipher
// with the file's own characters.
#pragma once

#include <windows.h>

// Files larger than this are not read (the personal-information file is a few lines).
#define PERSONAL_INFO_FILE_MAX_BYTES (1024u * 1024u)
// Keys and values are kept to at most this many characters.
#define PERSONAL_INFO_TEXT_MAX 259

// One line of the file without its line end: a zeroed copy of length + 1 characters.
class TextLine {
 public:
  TextLine() = default;
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;
  ~TextLine();

  WCHAR* text = nullptr;
  TextLine* next = nullptr;
};

// The lines of one file in file order; a fresh reader has none.
class PersonalInfoTextReader {
 public:
  PersonalInfoTextReader() = default;
  PersonalInfoTextReader(const PersonalInfoTextReader&) = delete;
  PersonalInfoTextReader& operator=(const PersonalInfoTextReader&) = delete;
  ~PersonalInfoTextReader();

  TextLine* first = nullptr;
  TextLine* last = nullptr;
};

// Reads the whole file, converts it with the code page (no byte-order mark is recognised: it
// becomes part of the first line) and appends its lines, split at every carriage return directly
// followed by a line feed. TRUE when the whole file was read, converted and split; FALSE for a file
// that cannot be opened or read, is empty or too large, is not valid in the code page, or when a
// line cannot be allocated (the lines appended so far stay).
BOOL LoadTextFile(PersonalInfoTextReader* pReader, LPCWSTR pszFile, UINT codePage);
// The same for text already in memory (the file's bytes).
BOOL LoadTextBytes(PersonalInfoTextReader* pReader, const BYTE* pBytes, DWORD cb, UINT codePage);

// The value of the key in the first section of that name (section and key compared without regard
// to case), searched from the section line through the key lines that follow it; the search ends at
// the end of the file, a non-empty section line, a comment line or any line without "=" (an empty
// line too). The value is taken without its surrounding blanks and without enclosing double quotes.
// Returns the length put into pOut: the value, or the default when the section has no such key
// (each cut to cchOut - 1 characters and terminated). 0 without touching pOut when pOut is null or
// the section is not in the file.
DWORD GetSectionValue(const PersonalInfoTextReader* pReader, LPCWSTR pszSection, LPCWSTR pszKey,
                      LPCWSTR pszDefault, WCHAR* pOut, DWORD cchOut);
