// The keys of the private settings record, in the order a settings file writes them, as the
// driver's key table gives them.
#include "oemdevkeys.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "easyset/oemdevkeys.h"

namespace zprint {

namespace {
// The driver's key table is the one list of the record's keys; the tool takes its rows as they
// stand.
std::vector<KeyRow> BuildRows() {
  std::vector<KeyRow> rows;
  for (const OemDevKeyRow* r = OemDevKeyTable; r->name; ++r) {
    FieldKind kind = FieldKind::S32;
    switch (r->kind) {
      case OEMDEV_FIELD_U8:
        kind = FieldKind::U8;
        break;
      case OEMDEV_FIELD_S8:
        kind = FieldKind::S8;
        break;
      case OEMDEV_FIELD_U16:
        kind = FieldKind::U16;
        break;
      case OEMDEV_FIELD_S16:
        kind = FieldKind::S16;
        break;
      case OEMDEV_FIELD_WCHAR:
        kind = FieldKind::WChar;
        break;
      case OEMDEV_FIELD_CHAR:
        kind = FieldKind::Char;
        break;
      default:
        break;
    }
    rows.push_back(KeyRow{r->name, r->offset, r->stride, r->count, kind, r->capacity, r->gate, r});
  }
  return rows;
}
const std::vector<KeyRow> kRows = BuildRows();
}  // namespace

const std::vector<KeyRow>& KeyRows() {
  return kRows;
}

namespace {
// "PTInfoEach[3].nValue" against the row name "PTInfoEach[%d].nValue": the index, or -1.
int MatchIndexed(const std::string& key, const char* pattern, int count) {
  const char* mark = strstr(pattern, "%d");
  size_t head = size_t(mark - pattern);
  std::string tail = mark + 2;
  if (key.size() <= head + tail.size() || key.compare(0, head, pattern, head) != 0 ||
      key.compare(key.size() - tail.size(), tail.size(), tail) != 0)
    return -1;
  std::string digits = key.substr(head, key.size() - head - tail.size());
  if (digits.empty() || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < count ? n : -1;
}
}  // namespace

bool FindField(const std::string& key, Field* out) {
  for (const KeyRow& row : kRows) {
    if (row.count == 0) {
      if (key == row.name) {
        *out = Field{&row, key, row.offset};
        return true;
      }
      continue;
    }
    int n = MatchIndexed(key, row.name, row.count);
    if (n >= 0) {
      *out = Field{&row, key, row.offset + n * row.stride};
      return true;
    }
  }
  return false;
}

void FieldLimits(FieldKind kind, int64_t* low, int64_t* high) {
  switch (kind) {
    case FieldKind::U8:
      *low = 0, *high = 255;
      break;
    case FieldKind::S8:
      *low = -128, *high = 127;
      break;
    case FieldKind::U16:
      *low = 0, *high = 65535;
      break;
    case FieldKind::S16:
      *low = -32768, *high = 32767;
      break;
    case FieldKind::S32:
      *low = INT32_MIN, *high = INT32_MAX;
      break;
    default:
      *low = *high = 0;
  }
}

bool IsTextField(FieldKind kind) {
  return kind == FieldKind::WChar || kind == FieldKind::Char;
}

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
      return "uint8";
    case FieldKind::S8:
      return "int8";
    case FieldKind::U16:
      return "uint16";
    case FieldKind::S16:
      return "int16";
    case FieldKind::S32:
      return "int32";
    case FieldKind::WChar:
      return "text";
    case FieldKind::Char:
      return "ANSI text";
  }
  return "";
}

namespace {
int Width(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
    case FieldKind::S8:
      return 1;
    case FieldKind::U16:
    case FieldKind::S16:
      return 2;
    default:
      return 4;
  }
}
}  // namespace

int FieldSize(const KeyRow& row) {
  if (row.kind == FieldKind::WChar) return 2 * row.capacity;
  if (row.kind == FieldKind::Char) return row.capacity;
  return Width(row.kind);
}

int64_t ReadInteger(const uint8_t* record, const Field& field) {
  return ReadOemDevFieldValue(record + field.offset, field.row->source->kind);
}

void WriteInteger(uint8_t* record, const Field& field, int64_t value) {
  WriteOemDevFieldValue(record + field.offset, field.row->source->kind, LONG(value));
}

bool WriteText(uint8_t* record, const Field& field, const std::string& utf8, std::string* reason) {
  const int capacity = field.row->capacity;
  std::u16string wide(utf8.size() + 1, u'\0');
  int n = utf8.empty() ? 0
                       : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()),
                                             wide.data(), int(wide.size()));
  if (!utf8.empty() && n <= 0) {
    *reason = "the text is not valid UTF-8";
    return false;
  }
  wide.resize(size_t(n));
  uint8_t* p = record + field.offset;
  if (field.row->kind == FieldKind::WChar) {
    if (int(wide.size()) + 1 > capacity) {
      *reason = "the text is longer than " + std::to_string(capacity - 1) + " characters";
      return false;
    }
    memset(p, 0, size_t(capacity) * 2);
    for (size_t i = 0; i < wide.size(); ++i) {
      p[2 * i] = uint8_t(wide[i]);
      p[2 * i + 1] = uint8_t(wide[i] >> 8);
    }
    return true;
  }
  std::string narrow(wide.size() * 2 + 1, '\0');
  BOOL usedDefault = FALSE;
  int m = wide.empty() ? 0
                       : WideCharToMultiByte(1252, 0, wide.data(), int(wide.size()), narrow.data(),
                                             int(narrow.size()), nullptr, &usedDefault);
  if ((!wide.empty() && m <= 0) || usedDefault) {
    *reason = "the text has characters outside the Windows-1252 code page";
    return false;
  }
  narrow.resize(size_t(m));
  if (int(narrow.size()) + 1 > capacity) {
    *reason = "the text is longer than " + std::to_string(capacity - 1) + " bytes";
    return false;
  }
  memset(p, 0, size_t(capacity));
  memcpy(p, narrow.data(), narrow.size());
  return true;
}

std::string ReadText(const uint8_t* record, const Field& field) {
  const uint8_t* p = record + field.offset;
  std::u16string wide;
  if (field.row->kind == FieldKind::WChar) {
    for (int i = 0; i < field.row->capacity; ++i) {
      char16_t c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
      if (!c) break;
      wide += c;
    }
  } else {
    int len = 0;
    while (len < field.row->capacity && p[len]) ++len;
    if (len == 0) return "";
    wide.resize(size_t(len));
    int n = MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(p), len, wide.data(), len);
    wide.resize(size_t(n > 0 ? n : 0));
  }
  if (wide.empty()) return "";
  std::string out(wide.size() * 3, '\0');
  int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), int(out.size()), nullptr,
                              nullptr);
  out.resize(size_t(m > 0 ? m : 0));
  return out;
}

}  // namespace zprint
