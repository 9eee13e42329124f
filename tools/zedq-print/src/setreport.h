// What became of each --set: the value the job was asked for, compared with the value the job
// printed with, and why they differ (the model's rules, the driver's fix-ups or the printer's
// installed options took it back, or a companion switch the value needs is off). Nothing a user
// asked for is dropped without a word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oemdevkeys.h"
#include "printable.h"

namespace zprint {

// Reads a whole number as written on the command line: decimal (leading zeros included), or
// hexadecimal after "0x"; an optional sign. False for anything else or a number out of range.
bool ParseWholeNumber(const std::string& text, int64_t* value);

// The switch a settings key's value needs before it has any effect ("bNup" for "nNup"), null when
// the key needs none.
const char* CompanionSwitch(const std::string& key);

class SetReport {
 public:
  // A --set as given and its field; the record holds the asked value.
  void Asked(const std::string& setting, const Field& field, const uint8_t* record);
  // After a step that may change the record: every asked setting that no longer holds its asked
  // value and has no reason yet gets `why`.
  void Step(const uint8_t* record, const std::string& why);
  // The lines to show for the record the job prints with: one per setting that did not reach the
  // job, one per value whose companion switch is off.
  std::vector<std::string> Lines(const uint8_t* record) const;
  // A key this model never prints, whatever its value, and why: every --set of it gets a line.
  void Unused(const std::string& key, const std::string& why) { unused_.push_back({key, why}); }

 private:
  std::vector<std::pair<std::string, std::string>> unused_;
  struct Entry {
    std::string setting;
    Field field;
    std::vector<uint8_t> asked;  // the field's bytes as asked
    std::string why;
  };
  std::vector<Entry> entries_;
};

}  // namespace zprint
