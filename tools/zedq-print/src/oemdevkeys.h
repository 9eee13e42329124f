// The settings keys of the private settings record: one key per field, named as the "OEMDEV"
// section of a settings file names it, with the field's byte offset, width and signedness. Keys
// with an index ("PTInfoEach[3].nValue", "SubTTFontName[12]") stand for one field per entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OemDevKeyRow;

namespace zprint {

enum class FieldKind { U8, S8, U16, S16, S32, WChar, Char };

struct KeyRow {
  const char* name;  // with "%d" in place of the index for indexed keys
  int offset;        // of entry 0, in the 7664-byte record
  int stride;        // bytes between entries (indexed keys)
  int count;         // entries (indexed keys), 0 for a single field
  FieldKind kind;
  int capacity;                  // characters (WChar) or bytes (Char), including the terminating zero
  int gate;                      // when a settings file carries the key (OemDevKeyGate of the driver's table)
  const ::OemDevKeyRow* source;  // the driver's row
};

const std::vector<KeyRow>& KeyRows();

// One field of the record, resolved from a key as written on the command line.
struct Field {
  const KeyRow* row = nullptr;
  std::string key;  // the key with its index filled in
  int offset = 0;
};

// Finds a key (exact spelling, case included). False when the record has no such key.
bool FindField(const std::string& key, Field* out);

// The smallest and largest value an integer field holds.
void FieldLimits(FieldKind kind, int64_t* low, int64_t* high);
bool IsTextField(FieldKind kind);
// The bytes a field takes in the record.
int FieldSize(const KeyRow& row);
const char* FieldKindName(FieldKind kind);  // "uint8", "int16", "text[32]" is built by the caller

// Reads an integer field of the record as a signed value of its own signedness.
int64_t ReadInteger(const uint8_t* record, const Field& field);
// Stores an integer that has been checked against FieldLimits.
void WriteInteger(uint8_t* record, const Field& field, int64_t value);
// Stores a text (UTF-8 on the command line): UTF-16 for wide fields, bytes in the 1252 code page
// for narrow ones. False with a reason when it does not fit or cannot be converted.
bool WriteText(uint8_t* record, const Field& field, const std::string& utf8, std::string* reason);
std::string ReadText(const uint8_t* record, const Field& field);

}  // namespace zprint
