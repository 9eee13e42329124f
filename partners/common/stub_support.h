// Shared machinery of the partner stand-ins (ZEDQ_DEV, ZEDQ_OAP, ZEDQ_BDC): a settings table that
// tests fill through the module's Configure export, a call log and call counters that tests read
// through its Query export, and small helpers for the records the stand-ins fill.
//
// Each module links its own copy (hidden visibility), so every stand-in has its own settings and
// log. The state is created at process attach and freed at detach; between the two every function
// here is thread-safe.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zedq_stub {

// Creates and frees the module's state (called from DllMain). section names the module's part
// of a device script ("dev", "oap", "bdc"); the script the environment variable
// ZEDQ_DEVICE_SCRIPT names is loaded at attach.
void Attach(const char* section);
void Detach();

// Loads a device script: lines "key = value" (blanks around both trimmed), "# comment" lines and
// blank lines skipped, "[section]" headers; a line applies when it stands before any header or
// under the module's own section. FALSE when the file cannot be read (nothing is changed then).
bool LoadScript(const char* path);

// The Configure export: sets key to value; a null value removes the key; the key "reset" drops
// every setting, the log, the counters and whatever the module handed out; the key "script" loads
// the device script the value names (LoadScript).
BOOL Configure(const char* key, const char* value);

// The Query export: "log" gives the call log (one line per call), "calls.<EntryPoint>" the number
// of calls of that entry point, "open" the number of handles and answers handed out and not yet
// given back, any other key the setting's value. Returns the length the answer needs including its
// terminating zero (0 when there is no such setting); the answer is copied when it fits, else cut
// and terminated.
DWORD Query(const char* key, char* out, DWORD size);

// Reading settings.
bool Get(const std::string& key, std::string* value);
int GetInt(const std::string& key, int fallback);
bool GetFlag(const std::string& key, bool fallback);
// Every setting whose key starts with prefix, as (rest of the key, value) pairs, in key order.
std::vector<std::pair<std::string, std::string>> WithPrefix(const std::string& prefix);

// Result of an entry point: the setting "result.<name>" when present, else the neutral value.
int Result(const char* name, int neutral);

// Appends "<name>(<args>)" to the log and counts the call.
void Log(const char* name, const std::string& args);
// Counts a call without a log line (for entry points called for every window message).
void Count(const char* name);

// Handles and answers handed out to the caller, so that double frees, unknown handles and leaks
// show up: Track remembers p with the function that releases it, Untrack forgets it and tells
// whether it was known (the caller then releases it). Whatever is still tracked at detach is
// released there.
void Track(void* p, void (*release)(void*));
bool Untrack(void* p);
bool IsTracked(const void* p);

// Keeps a copy of the bytes alive until the module is detached and returns it (for answers the
// caller never gives back); bytes equal to a kept copy give that copy again.
const void* Keep(const std::vector<uint8_t>& bytes);

// Fills block (size bytes) from the settings "<name>" and "<name>@<offset>": the value is either
// "text:<characters>" (written with a terminating zero) or hexadecimal bytes (blanks allowed).
// Bytes beyond the block are dropped. Returns true when any such setting exists.
bool ApplyBlob(const std::string& name, void* block, size_t size);
// The bytes of one such value (hexadecimal or "text:").
std::vector<uint8_t> ParseBytes(const std::string& value);

// Text helpers.
std::string Narrow(const char16_t* text);                              // UTF-16 to UTF-8, "(null)" for null
std::string Quote(const char* text);                                   // the text, or "(null)"
void CopyText(void* field, size_t capacity, const std::string& text);  // cut, zero-filled
std::vector<std::string> Split(const std::string& text, char separator);
int ParseInt(const std::string& text, int fallback);  // decimal or 0x hexadecimal
bool EqualNoCase(const std::string& a, const std::string& b);
void Put16(void* record, size_t offset, uint16_t value);
void Put32(void* record, size_t offset, uint32_t value);
void Put64(void* record, size_t offset, uint64_t value);

}  // namespace zedq_stub
