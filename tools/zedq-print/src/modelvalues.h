// The values the model offers for the settings keys that one of its lists or ranges governs: the
// lists and ranges are read from the model description file of the printer's driver folder
// (ZEDQ_DEV.VDF); lists the model does not carry come from the driver's built-in option tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zprint {

struct AllowedValue {
  int64_t value = 0;
  std::string keyword;
  std::string text;  // the model's display text (may be empty)
};

struct AllowedValues {
  std::string source;  // the model list or range, e.g. "DoubleSides"
  bool isRange = false;
  int64_t min = 0, max = 0, def = 0;  // ranges
  std::vector<AllowedValue> values;   // lists, in the model's order
  std::string defaultKeyword;
  // Whether `value` is one of the list's values or inside the range.
  bool Allows(int64_t value) const;
  std::string Describe() const;  // "1 (1-Sided), 2 (2-Sided (Long Edge)), ..." or "1 to 9999"
};

class ModelValues {
 public:
  // Reads the model file of a driver folder (Linux path). False with a reason when it cannot.
  bool Load(const std::string& driverFolder, std::string* error);
  // The values of a key, or null for a key that no model list governs.
  const AllowedValues* For(const std::string& key) const;
  // Whether the model's feature switch is "Enable" (written in any letter case).
  bool SwitchEnabled(const std::string& key) const;

 private:
  std::map<std::string, AllowedValues> byKey_;
  std::map<std::string, std::string> switches_;  // FeatureSetting: key -> value
};

}  // namespace zprint
