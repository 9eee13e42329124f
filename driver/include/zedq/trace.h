// The opt-in trace: what the driver decided, for whoever has to find out why a job or a sheet came
// out as it did. The environment variable ZEDQ_DEBUG names the categories, separated by commas:
//   pjl    every command of the PJL job header as it is written;
//   rules  what the settings rules decided: the change asked about, a refusal, a dependent change
//          and the answer;
//   sheet  the property pages' events: created, activated, left, applied, cancelled, destroyed,
//          and the control that sent a command (its id and notification, never its text);
//   all    every category.
// Without ZEDQ_DEBUG nothing is traced. Lines go to the debug output (OutputDebugStringA), each
// beginning "zedq <category>: ".
//
// A trace never holds a secret (a password, a PIN, a user-authentication or encipher key, in any
// form, plain or enciphered): whoever writes a line leaves secrets out or writes kTraceMasked in
// their place. The PJL trace masks the value of every placeholder that is a secret or enciphered.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zedq {

enum TraceCategory : unsigned {
  kTracePjl = 0x1,
  kTraceRules = 0x2,
  kTraceSheet = 0x4,
};

// What a trace line shows in place of a secret, whatever its length.
constexpr const char kTraceMasked[] = "***";

// The categories ZEDQ_DEBUG names (TraceCategory bits); 0 when it is not set. Unknown words are
// ignored; case does not matter.
inline unsigned TraceCategoriesOf(const char* value) {
  unsigned bits = 0;
  for (const char* p = value; p && *p;) {
    while (*p == ',' || *p == ' ' || *p == '\t') ++p;
    char word[16] = {};
    size_t n = 0;
    for (; *p && *p != ',' && *p != ' ' && *p != '\t'; ++p)
      if (n + 1 < sizeof word) word[n++] = static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    if (n + 1 >= sizeof word) continue;
    const auto is = [&](const char* name) { return std::strcmp(word, name) == 0; };
    if (is("pjl"))
      bits |= kTracePjl;
    else if (is("rules"))
      bits |= kTraceRules;
    else if (is("sheet"))
      bits |= kTraceSheet;
    else if (is("all"))
      bits |= kTracePjl | kTraceRules | kTraceSheet;
  }
  return bits;
}

// Whether the category is traced; read from the environment each time, so a process can turn the
// trace on and off while it runs. Cheap when ZEDQ_DEBUG is not set.
inline bool TraceOn(unsigned category) {
  return (TraceCategoriesOf(std::getenv("ZEDQ_DEBUG")) & category) != 0;
}

inline const char* TraceCategoryName(unsigned category) {
  return category == kTracePjl ? "pjl" : category == kTraceRules ? "rules" : "sheet";
}

// Writes one line of the category when it is traced (printf format; the line is cut at 1 KB). The
// last error is kept: a trace never changes what a caller reads after a failed call.
__attribute__((format(printf, 2, 3))) inline void Trace(unsigned category, const char* format, ...) {
  if (!TraceOn(category)) return;
  const DWORD error = GetLastError();
  char line[1024];
  int n = std::snprintf(line, sizeof line, "zedq %s: ", TraceCategoryName(category));
  if (n < 0) n = 0;
  va_list args;
  va_start(args, format);
  std::vsnprintf(line + n, sizeof line - static_cast<size_t>(n) - 1, format, args);
  va_end(args);
  size_t end = std::strlen(line);
  line[end] = '\n';
  line[end + 1] = 0;
  OutputDebugStringA(line);
  SetLastError(error);
}

}  // namespace zedq
