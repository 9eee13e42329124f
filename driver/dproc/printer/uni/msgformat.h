// Formatting of model-data texts used as formats. The model file is outside input: a text may hold
// any placeholder, so each one is checked against the argument the caller passes for it. A
// placeholder whose argument is missing or of another kind is copied as it stands.
#pragma once

#include <windows.h>

enum FormatArgKind { FORMAT_ARG_NUMBER, FORMAT_ARG_STRING };

struct FormatArg {
  FormatArgKind kind;
  LONG lNumber;      // FORMAT_ARG_NUMBER
  LPCWSTR pszText;   // FORMAT_ARG_STRING; null formats as an empty text
};

// Writes the format with its arguments into out (at most outSize - 1 characters, always
// terminated when outSize > 0). Understood: %% and %[-][0][width][l|h]d, i, u, x, X, c with a number
// argument, and %[-][width][l|h]s, S with a string argument; widths above 64 are cut to 64.
// Returns the number of characters written.
int FormatModelText(LPWSTR pszOut, int cchOut, LPCWSTR pszFormat, const FormatArg* pArgs, int cArgs);
