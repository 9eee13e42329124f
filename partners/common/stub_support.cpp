#include "stub_support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <new>

namespace zedq_stub {
namespace {

struct Handed {
  void (*release)(void*);
};

struct State {
  std::mutex lock;
  std::map<std::string, std::string> settings;
  std::string log;
  std::map<std::string, unsigned> counts;
  std::map<void*, Handed> handed;
  std::vector<std::vector<uint8_t>*> kept;
};

State* gState = nullptr;
std::string gSection;

std::string Trim(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = text.find_last_not_of(" \t\r");
  return text.substr(b, e - b + 1);
}

DWORD Answer(const std::string& text, char* out, DWORD size) {
  if (out && size > 0) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return static_cast<DWORD>(text.size() + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void Attach(const char* section) {
  if (!gState) gState = new (std::nothrow) State;
  gSection = section ? section : "";
  if (const char* path = getenv("ZEDQ_DEVICE_SCRIPT")) {
    if (*path) LoadScript(path);
  }
}

bool LoadScript(const char* path) {
  if (!gState || !path) return false;
  std::ifstream in(path);
  if (!in) return false;
  std::vector<std::pair<std::string, std::string>> lines;
  std::string line, section;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = Trim(t.substr(1, t.size() - 2));
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (!section.empty() && !EqualNoCase(section, gSection)) continue;
    std::string key = Trim(t.substr(0, eq));
    if (!key.empty()) lines.emplace_back(key, Trim(t.substr(eq + 1)));
  }
  std::lock_guard<std::mutex> guard(gState->lock);
  for (auto& [key, value] : lines) gState->settings[key] = value;
  return true;
}

void Detach() {
  if (!gState) return;
  // Whatever the callers did not give back is released here, so an unload leaves nothing behind.
  for (auto& [p, h] : gState->handed) h.release(p);
  for (auto* bytes : gState->kept) delete bytes;
  delete gState;
  gState = nullptr;
}

BOOL Configure(const char* key, const char* value) {
  if (!gState || !key || !*key) return FALSE;
  if (strcmp(key, "script") == 0 && value) return LoadScript(value) ? TRUE : FALSE;
  std::lock_guard<std::mutex> guard(gState->lock);
  if (strcmp(key, "reset") == 0) {
    gState->settings.clear();
    gState->log.clear();
    gState->counts.clear();
    return TRUE;
  }
  if (value)
    gState->settings[key] = value;
  else
    gState->settings.erase(key);
  return TRUE;
}

DWORD Query(const char* key, char* out, DWORD size) {
  if (out && size > 0) out[0] = '\0';
  if (!gState || !key) return 0;
  std::lock_guard<std::mutex> guard(gState->lock);
  std::string k = key;
  if (k == "log") return Answer(gState->log, out, size);
  if (k == "open") return Answer(std::to_string(gState->handed.size()), out, size);
  if (k.compare(0, 6, "calls.") == 0) {
    auto it = gState->counts.find(k.substr(6));
    return Answer(std::to_string(it == gState->counts.end() ? 0u : it->second), out, size);
  }
  auto it = gState->settings.find(k);
  if (it == gState->settings.end()) return 0;
  return Answer(it->second, out, size);
}

bool Get(const std::string& key, std::string* value) {
  if (!gState) return false;
  std::lock_guard<std::mutex> guard(gState->lock);
  auto it = gState->settings.find(key);
  if (it == gState->settings.end()) return false;
  if (value) *value = it->second;
  return true;
}

int GetInt(const std::string& key, int fallback) {
  std::string v;
  return Get(key, &v) ? ParseInt(v, fallback) : fallback;
}

bool GetFlag(const std::string& key, bool fallback) {
  return GetInt(key, fallback ? 1 : 0) != 0;
}

std::vector<std::pair<std::string, std::string>> WithPrefix(const std::string& prefix) {
  std::vector<std::pair<std::string, std::string>> found;
  if (!gState) return found;
  std::lock_guard<std::mutex> guard(gState->lock);
  for (auto it = gState->settings.lower_bound(prefix);
       it != gState->settings.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    found.emplace_back(it->first.substr(prefix.size()), it->second);
  return found;
}

int Result(const char* name, int neutral) {
  return GetInt(std::string("result.") + name, neutral);
}

void Log(const char* name, const std::string& args) {
  if (!gState) return;
  std::lock_guard<std::mutex> guard(gState->lock);
  gState->log += name;
  gState->log += '(';
  gState->log += args;
  gState->log += ")\n";
  ++gState->counts[name];
}

void Count(const char* name) {
  if (!gState) return;
  std::lock_guard<std::mutex> guard(gState->lock);
  ++gState->counts[name];
}

void Track(void* p, void (*release)(void*)) {
  if (!gState || !p) return;
  std::lock_guard<std::mutex> guard(gState->lock);
  gState->handed[p] = Handed{release};
}

bool Untrack(void* p) {
  if (!gState || !p) return false;
  std::lock_guard<std::mutex> guard(gState->lock);
  return gState->handed.erase(p) != 0;
}

bool IsTracked(const void* p) {
  if (!gState || !p) return false;
  std::lock_guard<std::mutex> guard(gState->lock);
  return gState->handed.count(const_cast<void*>(p)) != 0;
}

const void* Keep(const std::vector<uint8_t>& bytes) {
  if (!gState) return nullptr;
  std::lock_guard<std::mutex> guard(gState->lock);
  // The same answer is the same block, as a library's own table is: a caller asking again and again
  // does not make the module grow.
  for (const auto* kept : gState->kept)
    if (*kept == bytes) return kept->data();
  auto* copy = new (std::nothrow) std::vector<uint8_t>(bytes);
  if (!copy) return nullptr;
  gState->kept.push_back(copy);
  return copy->data();
}

std::vector<uint8_t> ParseBytes(const std::string& value) {
  std::vector<uint8_t> bytes;
  if (value.compare(0, 5, "text:") == 0) {
    bytes.assign(value.begin() + 5, value.end());
    bytes.push_back(0);
    return bytes;
  }
  int high = -1;
  for (char c : value) {
    int d = HexDigit(c);
    if (d < 0) continue;  // blanks and separators between bytes
    if (high < 0) {
      high = d;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  return bytes;
}

bool ApplyBlob(const std::string& name, void* block, size_t size) {
  bool any = false;
  auto* out = static_cast<uint8_t*>(block);
  for (auto& [rest, value] : WithPrefix(name)) {
    size_t offset = 0;
    if (!rest.empty()) {
      if (rest[0] != '@') continue;  // another setting that merely starts with the same name
      offset = static_cast<size_t>(ParseInt(rest.substr(1), -1));
      if (rest.size() < 2 || offset == static_cast<size_t>(-1)) continue;
    }
    any = true;
    std::vector<uint8_t> bytes = ParseBytes(value);
    for (size_t i = 0; i < bytes.size() && offset + i < size; ++i) out[offset + i] = bytes[i];
  }
  return any;
}

std::string Narrow(const char16_t* text) {
  if (!text) return "(null)";
  std::string out;
  for (size_t i = 0; text[i]; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Quote(const char* text) {
  return text ? std::string(text) : std::string("(null)");
}

void CopyText(void* field, size_t capacity, const std::string& text) {
  if (!field || capacity == 0) return;
  auto* out = static_cast<char*>(field);
  memset(out, 0, capacity);
  memcpy(out, text.data(), text.size() < capacity - 1 ? text.size() : capacity - 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

int ParseInt(const std::string& text, int fallback) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  if (!*s) return fallback;
  char* end = nullptr;
  long long v = strtoll(s, &end, 0);
  if (end == s) return fallback;
  while (*end == ' ') ++end;
  if (*end) return fallback;
  return static_cast<int>(v);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void Put16(void* record, size_t offset, uint16_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, 2);
}
void Put32(void* record, size_t offset, uint32_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, 4);
}
void Put64(void* record, size_t offset, uint64_t value) {
  memcpy(static_cast<uint8_t*>(record) + offset, &value, 8);
}

}  // namespace zedq_stub
