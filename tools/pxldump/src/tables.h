// Protocol tables shared by the decoder, the checker and the formatter.
#pragma once

#include <cstdint>

namespace pxl::detail {

// Where an operator may stand.
enum class Scope : uint8_t {
  Session,  // inside a session, inside or outside a page
  Page,     // inside a page (or a stream body)
  Special,  // the session and page operators, checked one by one
};

// Whether embedded data follows the operator.
enum class Data : uint8_t {
  None,
  Always,
  IfPoints,  // path operators: data when NumberOfPoints is given
  Optional,
};

struct OperatorInfo {
  uint8_t tag;
  const char* name;
  Scope scope;
  Data data;
  // Required attributes: items separated by blanks; an item is alternatives separated by '|', each
  // alternative attribute names joined by '+' (all needed); "A>B" means B is needed when A is given.
  const char* required;
};

struct EnumInfo {
  int64_t value;
  const char* name;
};

struct AttributeInfo {
  uint16_t id;
  const char* name;
  const EnumInfo* enums;  // ended by a row with a null name; null when the values are plain numbers
};

const OperatorInfo* findOperator(uint8_t tag);
const AttributeInfo* findAttribute(uint16_t id);

}  // namespace pxl::detail
